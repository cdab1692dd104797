// One scoreboard in results mode for the mark-data window's tests, built from a script in the
// test's folder and these settings, hosted as the program hosts it; and a board of that kind on a
// loopback peer, whose bytes show what a post put on the board.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/DataFolder.h"
#include "foundation/KRNode.h"
#include "links/CScoreboards.h"
#include "links/ScoreboardConfig.h"
#include "links/ScoreboardPosting.h"
#include "plugins/scoreboard/CVXScoreboard.h"
#include "tests/app/ShellApp.h"
#include "tests/support/FakeTcpPeer.h"
#include "tests/support/PtyPair.h"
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

// Four boards on one results line, "<ID>" then "[mark]": two that show a new mark only when it is
// sent (Manual), one on a serial adapter at COM7 and one on a network peer, and two on network
// peers, one showing each new mark by itself and one each next athlete. The host's cycle is run by
// the test; the Manual boards go away and come back as the test says.
class BoardsAwayAndBack {
public:
    enum { ManualSerial, ManualNetwork, AutoMark, AutoNext, Count };

    BoardsAwayAndBack(ShellApp& app, const std::filesystem::path& dir)
    {
        m_adapter = std::make_unique<PtyPair>();
        m_adapter->LinkAs(7, vx::PortsFolder());
        for (int board = ManualNetwork; board < Count; ++board)
            m_peers[board] = std::make_unique<FakeTcpPeer>();
        const char* own[Count] = {"SerialPort:String=7,9600,8,N,1.0,0", nullptr, "AutoDisplayMark:Bool=1",
                                  "AutoDisplayNext:Bool=1"};
        std::vector<std::string> lines;
        for (int board = 0; board < Count; ++board) {
            const std::string group = "Scoreboards\\" + std::to_string(board + 1) + "\\";
            for (const std::string& line : ResultsBoardLines(board + 1))
                lines.push_back(line);
            lines.push_back(group + "PageMode:Int=0");
            if (board != ManualSerial)
                lines.push_back(group + "SerialPort:String=-1,127.0.0.1," + std::to_string(m_peers[board]->Port()));
            if (own[board])
                lines.push_back(group + own[board]);
        }
        m_hosted = std::make_unique<HostedBoards>(app, dir, ";;Results\n\\143<%s>\n\\146[%s]\n", lines);
    }

    // A frame as the boards get it: no mark yet is a blank field 30 wide.
    static std::string Frame(const std::string& id, const std::string& mark)
    {
        return "<" + id + ">[" + (mark.empty() ? std::string(30, ' ') : mark) + "]";
    }
    bool Connected()
    {
        for (int board = ManualNetwork; board < Count; ++board)
            if (!m_peers[board]->WaitForConnections(1, 20000))
                return false;
        return true;
    }
    void Cycle() { theScoreboards->RunCycle(m_tick += 100); }
    // Cycles until every board's bytes end on its frame, then a few more; what each got meanwhile.
    std::vector<std::string> CycleUntilShown(const std::vector<std::string>& frames)
    {
        std::vector<std::string> got(Count);
        auto shown = [&] {
            bool all = true;
            for (int board = 0; board < Count; ++board) {
                got[board] += Take(board);
                all = all && got[board].ends_with(frames[board]);
            }
            return all;
        };
        EXPECT_TRUE(WaitUntil([&] {
            Cycle();
            return shown();
        }, 20000)) << "the boards got \"" << got[0] << "\", \"" << got[1] << "\", \"" << got[2] << "\", \""
                   << got[3] << "\"";
        for (int i = 0; i < 5; ++i)
            Cycle();
        shown();
        return got;
    }
    // The serial board's adapter pulled and the network board's peer gone; true once the host's
    // cycles found both out.
    bool ManualBoardsAway()
    {
        m_port = m_peers[ManualNetwork]->Port();
        m_adapter->Unplug(7, vx::PortsFolder());
        m_adapter.reset();
        m_peers[ManualNetwork].reset();
        return WaitUntil([&] {
            Cycle();
            return !Up(ManualSerial) && !Up(ManualNetwork);
        }, 20000);
    }
    // The adapter plugged in again, the peer back on its port.
    void ManualBoardsBack()
    {
        m_adapter = std::make_unique<PtyPair>();
        m_adapter->LinkAs(7, vx::PortsFolder());
        m_peers[ManualNetwork] = std::make_unique<FakeTcpPeer>(PeerScript(), m_port);
        m_got[ManualNetwork].clear();
        m_taken[ManualNetwork] = 0;
    }

private:
    // What the board got since the last call.
    std::string Take(int board)
    {
        if (board == ManualSerial) {
            if (!m_adapter)
                return "";
            m_got[board] += m_adapter->Read(0, 5);
        } else if (m_peers[board]) {
            m_got[board] = m_peers[board]->Received().Text();
        }
        std::string out = m_got[board].substr(m_taken[board]);
        m_taken[board] = m_got[board].size();
        return out;
    }
    static bool Up(int board)
    {
        ScoreboardLinkReport report;
        theScoreboards->GetLinkReport(ScoreboardConfigAt(board), report);
        return report.up;
    }

    std::unique_ptr<PtyPair> m_adapter;
    std::unique_ptr<FakeTcpPeer> m_peers[Count];
    uint16_t m_port = 0;
    std::string m_got[Count];
    size_t m_taken[Count] = {};
    uint32_t m_tick = 1000;
    std::unique_ptr<HostedBoards> m_hosted; // last: the host goes before its peers
};

} // namespace vxtest
