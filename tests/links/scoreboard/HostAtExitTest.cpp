// The host at exit, with the real plug-in library loaded as the program loads it: what was posted
// just before the host goes reaches every board that can be reached, and a board that cannot be
// reached holds the exit up only for a bounded time.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "foundation/DataFolder.h"
#include "links/CScoreboards.h"
#include "links/ScoreboardConfig.h"
#include "platform/DynamicLibrary.h"
#include "plugins/api/PluginExports.h"
#include "tests/plugins/scoreboard/ScoreboardFixture.h"
#include "tests/support/FakeTcpPeer.h"
#include "tests/support/PtyPair.h"
#include "tests/support/WaitUntil.h"

namespace {

class HostAtExit : public ::testing::Test {
protected:
    void SetUp() override
    {
        void* library = LoadDynamicLibrary(VX_PROGRAM_DIR "/libVXScoreboard.so");
        ASSERT_NE(nullptr, library);
        m_create = reinterpret_cast<CreateScoreboardExport>(FindLibrarySymbol(library, "CreateScoreboard"));
        ASSERT_NE(nullptr, m_create);
        vxtest::WriteBytes(m_dir.path() / "board.ovb", sbtest::kOneAthleteResultsScript);
        m_root.AddLine(CString("Scoreboards\\:="));
        m_c.event.m_name = "LJ";
        m_c.Add("104", "D", "", "", {6.9});
    }
    void TearDown() override
    {
        CScoreboards::DeleteHost();
        ForgetScoreboardConfig();
        vx::SetDataFolderOverride({});
    }
    // A results board on this link, showing each post at once; more settings may follow.
    void AddBoard(const std::string& link, const std::vector<std::string>& more = {})
    {
        const std::string prefix = "Scoreboards\\" + std::to_string(++m_boards) + "\\";
        for (const std::string& line :
             {std::string(":="), std::string("MetricScript:String=board.ovb"), std::string("ResultsMode:Int=1"),
              std::string("ResultsAllow:Int=2"), std::string("PageMode:Int=0"), "SerialPort:String=" + link})
            m_root.AddLine(CString(prefix + line));
        for (const std::string& line : more)
            m_root.AddLine(CString(prefix + line));
    }
    // A results board on a TCP link to the port.
    void AddBoard(uint16_t port) { AddBoard("-1,127.0.0.1," + std::to_string(port)); }
    // The program's host, its thread running.
    void StartHost()
    {
        LoadScoreboardConfig(CString(m_dir.path().string()), &m_root);
        theScoreboards = new CScoreboards(m_create, &m_root);
        ASSERT_EQ(m_boards, theScoreboards->m_objects.GetCount());
    }
    // A serial board on COM7, its line the pseudo-terminal, and a board on the peer; the host
    // started. The plug-in finds the line in the ports folder of a data folder of the test's own:
    // the data folder is one per process.
    void StartSerialAndNetworkBoards(const std::string& serialLink, vxtest::PtyPair& pty, vxtest::FakeTcpPeer& peer)
    {
        vx::SetDataFolderOverride(m_data.path());
        pty.LinkAs(7, vx::PortsFolder());
        AddBoard(serialLink);
        AddBoard(peer.Port());
        StartHost();
        ASSERT_TRUE(peer.WaitForConnections(1));
    }
    // Whether the board at this index has its link up, once it has or when the time ran out.
    // The exit, with a bound far beyond any wait for a board: how long it took.
    static std::chrono::steady_clock::duration Exit()
    {
        const auto start = std::chrono::steady_clock::now();
        theScoreboards->SendPendingThenStop(kBoundMs);
        const auto took = std::chrono::steady_clock::now() - start;
        CScoreboards::DeleteHost();
        return took;
    }
    static constexpr uint32_t kBoundMs = 20000;
    static bool LinkUp(int board)
    {
        return vxtest::WaitUntil(
            [board] {
                ScoreboardLinkReport report;
                return theScoreboards->GetLinkReport(ScoreboardConfigAt(board), report) && report.up;
            },
            20000);
    }
    // 105 posted, then the exit: the board on the peer gets it, and the exit is held no longer than
    // the bound, with room for one cycle's sends and a loaded machine.
    void PostAndExitWithinTheBound(vxtest::FakeTcpPeer& peer)
    {
        Post105();
        const auto start = std::chrono::steady_clock::now();
        CScoreboards::SendPendingAndDeleteHost();
        const auto took = std::chrono::steady_clock::now() - start;
        ASSERT_TRUE(peer.WaitForNoClient(20000));
        EXPECT_EQ("H<105>T", peer.Received().Text());
        EXPECT_LT(took, std::chrono::milliseconds(CScoreboards::kExitSendMs + 8000));
    }
    // 105 typed over 104 and stored: the post the closing window makes.
    void Post105() { Post("105"); }
    void Post(const char* id)
    {
        m_c.Flight().m_athletes[0].m_id = id;
        CSortedArray<int> refs;
        refs.Add(0);
        theScoreboards->PostResults(&m_c.event, &m_c.Round(), &m_c.Flight(), &refs, 0, 0, ScoreboardModeResults, 0, 1,
                                    1, 0);
    }

    CreateScoreboardExport m_create = nullptr;
    vxtest::TempDir m_dir;
    vxtest::TempDir m_data;
    KRegistry m_root;
    sbtest::Competition m_c {EventLongJump};
    int m_boards = 0;
};

TEST_F(HostAtExit, APostMadeJustBeforeTheHostGoesReachesTheBoard)
{
    vxtest::FakeTcpPeer peer;
    AddBoard(peer.Port());
    StartHost();
    ASSERT_TRUE(peer.WaitForConnections(1));
    ASSERT_TRUE(LinkUp(0));
    Post105();
    CScoreboards::SendPendingAndDeleteHost();
    EXPECT_EQ(nullptr, theScoreboards);
    ASSERT_TRUE(peer.WaitForNoClient(20000));
    EXPECT_EQ("H<105>T", peer.Received().Text());
}

// The second board's port takes no connection: the first board still gets the result, and the
// exit waits for the second only a little longer than the bound.
TEST_F(HostAtExit, ABoardThatCannotBeReachedHoldsTheExitOnlyForTheBound)
{
    vxtest::FakeTcpPeer peer;
    AddBoard(vxtest::UnusedTcpPort());
    AddBoard(peer.Port());
    StartHost();
    ASSERT_TRUE(peer.WaitForConnections(1));
    ASSERT_TRUE(LinkUp(1));
    ASSERT_NO_FATAL_FAILURE(PostAndExitWithinTheBound(peer));
}

// A serial board with XON/XOFF flow control that stopped reading: the exit gives it up after the
// bound, and the board on the network gets the result.
TEST_F(HostAtExit, AStalledSerialBoardHoldsTheExitOnlyForTheBound)
{
    vxtest::PtyPair pty;
    vxtest::FakeTcpPeer peer;
    ASSERT_NO_FATAL_FAILURE(StartSerialAndNetworkBoards("7,9600,8,N,1.0,5", pty, peer));
    auto* serial = static_cast<CVXScoreboard*>(theScoreboards->m_objects.GetHead());
    // The plug-in opened the line behind COM7: a line never opened is not writable either.
    ASSERT_TRUE(vxtest::WaitUntil([&] { return serial->m_serialPort.IsOpen(); }, 20000));
    pty.Write("\x13"); // XOFF
    ASSERT_TRUE(vxtest::WaitUntil([&] { return !serial->m_serialPort.IsWritable(); }, 20000));
    ASSERT_TRUE(LinkUp(1));
    ASSERT_NO_FATAL_FAILURE(PostAndExitWithinTheBound(peer));
    EXPECT_EQ("", pty.Read(100, 20));
}

// A board whose minimum update delay holds its updates back when the host is asked to go: what
// was handed to it but not sent yet (a post, a message request, an initialise request) still
// reaches it before the host goes, as the host's wait asks each board what it has pending.
class HostAtExitWithUpdateDelay : public HostAtExit {
protected:
    void ExpectItArrives(const std::function<void()>& raise, const std::string& frame)
    {
        vxtest::WriteBytes(m_dir.path() / "board.ovb",
                           sbtest::kOneAthleteResultsScript +
                               ";;Initialization\n\\130I\n;;MessageHeader\n\\130[\n;;Message\n\\161{%s}\n"
                               ";;MessageTrailer\n\\130]\n");
        vxtest::FakeTcpPeer peer;
        AddBoard("-1,127.0.0.1," + std::to_string(peer.Port()), {"MinUpdateDelay:Int=" + std::to_string(kDelayMs)});
        StartHost();
        ASSERT_TRUE(peer.WaitForConnections(1));
        ASSERT_TRUE(LinkUp(0));
        // 104 goes out as the delay lets an update through: the next one is a whole delay away.
        Post("104");
        ASSERT_TRUE(vxtest::WaitUntil([&] { return peer.Received().Text() == "H<104>T"; }, 20000))
            << peer.Received().Text();
        raise();
        theScoreboards->SendPendingThenStop(20000);
        CScoreboards::DeleteHost();
        ASSERT_TRUE(peer.WaitForNoClient(20000));
        EXPECT_EQ("H<104>T" + frame, peer.Received().Text());
    }
    static constexpr int kDelayMs = 2000;
};

TEST_F(HostAtExitWithUpdateDelay, APostHeldBackStillReachesTheBoard)
{
    ExpectItArrives([this] { Post105(); }, "H<105>T");
}

TEST_F(HostAtExitWithUpdateDelay, AMessageHeldBackStillReachesTheBoard)
{
    ExpectItArrives(
        [] {
            theScoreboards->SetMessages(CString(u"FINAL"));
            theScoreboards->RequestMessage();
        },
        "[{FINAL}]");
}

TEST_F(HostAtExitWithUpdateDelay, AnInitialisationHeldBackStillReachesTheBoard)
{
    ExpectItArrives([] { theScoreboards->RequestInitialize(); }, "I");
}

// A serial board whose adapter was pulled holds nothing to send: the exit does not wait for it,
// and the board on the network gets the result.
TEST_F(HostAtExit, AnUnpluggedSerialBoardHoldsTheExitNotAtAll)
{
    vxtest::PtyPair pty;
    vxtest::FakeTcpPeer peer;
    ASSERT_NO_FATAL_FAILURE(StartSerialAndNetworkBoards("7,9600,8,N,1.0,0", pty, peer));
    ASSERT_TRUE(LinkUp(0));
    ASSERT_TRUE(LinkUp(1));
    pty.Unplug(7, vx::PortsFolder());
    ASSERT_TRUE(vxtest::WaitUntil([] {
        ScoreboardLinkReport report;
        return theScoreboards->GetLinkReport(ScoreboardConfigAt(0), report) && !report.up && report.outage > 0;
    }, 20000));
    Post105();
    const auto took = Exit();
    ASSERT_TRUE(peer.WaitForNoClient(20000));
    EXPECT_EQ("H<105>T", peer.Received().Text());
    EXPECT_LT(took, std::chrono::milliseconds(kBoundMs / 2));
}

// A board with nothing owed holds no exit: a listen board no board has connected to (none may come
// in the time), also after a post the board on the peer gets; a board the program connects to
// that does not answer, with nothing posted.
class HostAtExitNothingOwed : public HostAtExit {};

TEST_F(HostAtExitNothingOwed, AListenBoardWithNoBoardConnectedHoldsTheExitNotAtAll)
{
    vxtest::FakeTcpPeer peer;
    AddBoard("-2,127.0.0.1," + std::to_string(vxtest::UnusedTcpPort()));
    AddBoard(peer.Port());
    StartHost();
    ASSERT_TRUE(peer.WaitForConnections(1));
    ASSERT_TRUE(LinkUp(1));
    Post105();
    EXPECT_LT(Exit(), std::chrono::milliseconds(kBoundMs / 2));
    ASSERT_TRUE(peer.WaitForNoClient(20000));
    EXPECT_EQ("H<105>T", peer.Received().Text());
}

TEST_F(HostAtExitNothingOwed, ABoardThatDoesNotAnswerWithNothingPostedHoldsTheExitNotAtAll)
{
    AddBoard(vxtest::UnusedTcpPort());
    StartHost();
    ASSERT_TRUE(vxtest::WaitUntil([] {
        ScoreboardLinkReport report;
        return theScoreboards->GetLinkReport(ScoreboardConfigAt(0), report) && report.outage > 0;
    }, 20000));
    EXPECT_LT(Exit(), std::chrono::milliseconds(kBoundMs / 2));
}

} // namespace
