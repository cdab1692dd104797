// One scoreboard in results mode for the mark-data window's tests, built from a script in the
// test's folder and these settings, hosted as the program hosts it; and a board of that kind on a
// loopback peer, whose bytes show what a post put on the board.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/KRNode.h"
#include "links/CScoreboards.h"
#include "links/ScoreboardConfig.h"
#include "links/ScoreboardPosting.h"
#include "plugins/scoreboard/CVXScoreboard.h"
#include "tests/app/ShellApp.h"
#include "tests/support/FakeTcpPeer.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

namespace vxtest {

// The lines of a numbered board group in results mode showing the script b.ovb.
inline std::vector<std::string> ResultsBoardLines(int number)
{
    const std::string group = "Scoreboards\\" + std::to_string(number) + "\\";
    return {group + ":=", group + "MetricScript:String=b.ovb", group + "StandingsScript:String=b.ovb",
            group + "ResultsMode:Int=1", group + "ResultsAllow:Int=2"};
}

// Boards from these configuration lines with the script b.ovb in the test's folder, hosted as the
// program hosts them, the host's cycle run by the test.
class HostedBoards {
public:
    HostedBoards(ShellApp& app, const std::filesystem::path& dir, const std::string& script,
                 const std::vector<std::string>& lines)
    {
        WriteBytes(dir / "b.ovb", script);
        for (const std::string& line : lines)
            ConfigRoot->AddLine(CString::FromUtf8(line));
        LoadScoreboardConfig(CString::FromUtf8(dir.string()), ConfigRoot);
        app.PretendScoreboardLoaded();
        SetScoreboardPluginLoaded(true);
        theScoreboards = new CScoreboards(&Create, ConfigRoot, false);
    }
    ~HostedBoards()
    {
        CScoreboards::DeleteHost();
        ForgetScoreboardConfig();
        SetScoreboardPluginLoaded(false);
    }
    HostedBoards(const HostedBoards&) = delete;
    HostedBoards& operator=(const HostedBoards&) = delete;

private:
    static CVXScoreboardBase* Create(KRGroup* root, CString* folder, CScoreboardHost* host)
    {
        return new CVXScoreboard(root, folder ? *folder : CString(), host);
    }
};

class MarkDataBoard : public HostedBoards {
public:
    MarkDataBoard(ShellApp& app, const std::filesystem::path& dir, const std::string& script,
                  const std::vector<std::string>& settings)
        : HostedBoards(app, dir, script, WithSettings(settings))
    {
    }

    CVXScoreboard* Board() { return static_cast<CVXScoreboard*>(theScoreboards->m_objects.GetHead()); }

private:
    static std::vector<std::string> WithSettings(const std::vector<std::string>& settings)
    {
        std::vector<std::string> lines = ResultsBoardLines(1);
        lines.insert(lines.end(), settings.begin(), settings.end());
        return lines;
    }
};

// The board's output goes to this peer: it is built before the board, whose settings name its port.
struct LoopbackPeer {
    FakeTcpPeer m_peer;
};

// A board on a loopback peer whose results line reads "[ID][mark][wind]", with these settings
// besides.
class MarkDataBoardOnPeer : public LoopbackPeer, public MarkDataBoard {
public:
    MarkDataBoardOnPeer(ShellApp& app, const std::filesystem::path& dir, const std::vector<std::string>& settings = {})
        : MarkDataBoard(app, dir, ";;Results\n\\143[%s]\n\\146[%s]\n\\147[%s]\n", WithPort(settings, m_peer.Port()))
    {
    }
    // The same board with a results script of the test's own, and these settings besides.
    MarkDataBoardOnPeer(ShellApp& app, const std::filesystem::path& dir, const std::string& script,
                        const std::vector<std::string>& settings = {})
        : MarkDataBoard(app, dir, script, WithPort(settings, m_peer.Port()))
    {
    }

    // The line the board shows after the last post, once the host's cycle has sent it: true when
    // the peer received it.
    bool Shows(const std::string& line)
    {
        if (!m_peer.WaitForConnections(1))
            return false;
        theScoreboards->RunCycle(1000);
        return m_peer.Received().WaitForText(line, 3000);
    }

    // The board's last frame, once the host's cycle has sent the latest post, starts with this
    // (frames start with "<ID "): the board shows it, whatever it got before.
    bool LastFrameStartsWith(const std::string& frame)
    {
        if (!m_peer.WaitForConnections(1, 20000))
            return false;
        theScoreboards->RunCycle(1000);
        return WaitUntil(
            [&] {
                const std::string text = m_peer.Received().Text();
                const size_t at = text.rfind("<ID ");
                return at != std::string::npos && text.compare(at, frame.size(), frame) == 0;
            },
            20000);
    }

private:
    static std::vector<std::string> WithPort(std::vector<std::string> settings, int port)
    {
        settings.push_back("Scoreboards\\1\\SerialPort:String=-1,127.0.0.1," + std::to_string(port));
        return settings;
    }
};

// Several boards, each on a loopback peer of its own and with settings of its own besides results
// mode, all with one script; hosted as the program hosts them, the host's cycle run by the test.
class MarkDataBoardsOnPeers {
public:
    MarkDataBoardsOnPeers(ShellApp& app, const std::filesystem::path& dir, const std::string& script,
                          const std::vector<std::vector<std::string>>& settings)
    {
        std::vector<std::string> lines;
        for (size_t i = 0; i < settings.size(); ++i) {
            m_peers.push_back(std::make_unique<FakeTcpPeer>());
            const std::string group = "Scoreboards\\" + std::to_string(i + 1) + "\\";
            for (const std::string& line : ResultsBoardLines(static_cast<int>(i + 1)))
                lines.push_back(line);
            lines.push_back(group + "PageMode:Int=0");
            lines.push_back(group + "SerialPort:String=-1,127.0.0.1," + std::to_string(m_peers.back()->Port()));
            for (const std::string& line : settings[i])
                lines.push_back(group + line);
        }
        m_hosted = std::make_unique<HostedBoards>(app, dir, script, lines);
    }

    FakeTcpPeer& Peer(size_t board) { return *m_peers[board]; }
    std::string Received(size_t board) { return m_peers[board]->Received().Text(); }
    // One host cycle, once every board is connected: each board sends what the posts made since
    // the last cycle give it, in order.
    bool Cycle()
    {
        for (const auto& peer : m_peers)
            if (!peer->WaitForConnections(1))
                return false;
        theScoreboards->RunCycle(m_tick += 100);
        return true;
    }

private:
    std::vector<std::unique_ptr<FakeTcpPeer>> m_peers;
    std::unique_ptr<HostedBoards> m_hosted; // after the peers: the boards connect to them
    uint32_t m_tick = 1000;
};

} // namespace vxtest
