// The host at exit, with the real plug-in library loaded as the program loads it: what was posted
// just before the host goes reaches every board that can be reached, and a board that cannot be
// reached holds the exit up only for a bounded time.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "app/PluginExports.h"
#include "foundation/DataFolder.h"
#include "foundation/KRNode.h"
#include "links/CScoreboards.h"
#include "links/PreferencesCommands.h"
#include "links/ScoreboardConfig.h"
#include "platform/DynamicLibrary.h"
#include "plugins/api/PluginExports.h"
#include "tests/plugins/scoreboard/ScoreboardFixture.h"
#include "tests/support/FakeTcpPeer.h"
#include "tests/support/FakeUdpReceiver.h"
#include "tests/support/PtyPair.h"
#include "tests/support/UnansweringPort.h"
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
    // A board refused first answers once its peer is there: what it owes still holds the exit.
    void ExpectItArrives(const std::function<void()>& raise, const std::string& frame, bool refusedFirst = false)
    {
        vxtest::WriteBytes(m_dir.path() / "board.ovb",
                           sbtest::kOneAthleteResultsScript +
                               ";;Initialization\n\\130I\n;;MessageHeader\n\\130[\n;;Message\n\\161{%s}\n"
                               ";;MessageTrailer\n\\130]\n");
        const uint16_t port = vxtest::UnusedTcpPort();
        AddBoard("-1,127.0.0.1," + std::to_string(port), {"MinUpdateDelay:Int=" + std::to_string(kDelayMs)});
        std::unique_ptr<vxtest::FakeTcpPeer> listening;
        if (!refusedFirst)
            listening = std::make_unique<vxtest::FakeTcpPeer>(vxtest::PeerScript{}, port);
        StartHost();
        if (refusedFirst) {
            ASSERT_TRUE(vxtest::WaitUntil(
                [] {
                    ScoreboardLinkReport report;
                    return theScoreboards->GetLinkReport(ScoreboardConfigAt(0), report) &&
                           report.fault == ScoreboardLinkRefused;
                },
                20000));
            listening = std::make_unique<vxtest::FakeTcpPeer>(vxtest::PeerScript{}, port);
        }
        vxtest::FakeTcpPeer& peer = *listening;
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

// Its peer refused it once, then answered: the board is no longer one whose side says no.
TEST_F(HostAtExitWithUpdateDelay, APostHeldBackStillReachesABoardRefusedBefore)
{
    ExpectItArrives([this] { Post105(); }, "H<105>T", true);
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

// Each kind of board in each state, and the last command before the exit: the exit waits only for
// a board that owes something and can still take it (a board held back by XOFF may be released, a
// board that does not answer yet may answer), and for no board that owes nothing, that is gone
// (pulled, no board connected), whose side says no (refused, a datagram no one receives) or that has
// no link at all (`<none>`, as the Scoreboard page's New leaves a board). A board that is up gets
// what it was owed before the host goes; an exit no board holds ends well under a second.
enum class State { SerialUp, SerialPulled, SerialHeld, ConnectUp, ConnectRefused, ConnectHanging, UdpUp,
                   UdpWithoutReceiver, ListenUp, ListenWithoutBoard, NoLink };
enum class Last { Find, Mark, Message, Initialize, PreferencesOk, Nothing };
struct HoldRow {
    const char* name;
    State state;
    bool holds; // with something owed
};
struct HoldLast {
    const char* name;
    Last last;
};
void PrintTo(const HoldRow& row, std::ostream* out) { *out << row.name; }
void PrintTo(const HoldLast& last, std::ostream* out) { *out << "last " << last.name; }

class HostAtExitHold : public HostAtExit, public ::testing::WithParamInterface<std::tuple<HoldRow, HoldLast>> {
protected:
    // The board's far end, as the state has it.
    struct Device {
        std::unique_ptr<vxtest::PtyPair> pty;
        std::unique_ptr<vxtest::FakeTcpPeer> peer;
        std::unique_ptr<vxtest::UnansweringPort> unanswering;
        std::unique_ptr<vxtest::FakeUdpReceiver> udp;
        std::unique_ptr<vxtest::FakeTcpClient> client;
        std::string fromPty;
        std::string Received()
        {
            if (pty)
                fromPty += pty->Read(50, 10);
            if (pty)
                return fromPty;
            if (peer)
                return peer->Received().Text();
            if (udp)
                return udp->Received().Text();
            if (client)
                return client->Received().Text();
            return std::string();
        }
    };

    void SetUp() override
    {
        HostAtExit::SetUp();
        vxtest::WriteBytes(m_dir.path() / "board.ovb",
                           sbtest::kOneAthleteResultsScript +
                               ";;Initialization\n\\130I\n;;MessageHeader\n\\130[\n;;Message\n\\161{%s}\n"
                               ";;MessageTrailer\n\\130]\n");
        vx::SetDataFolderOverride(m_data.path());
        ConfigRoot = &m_root;
        thePluginExports.CreateScoreboard = m_create;
    }
    void TearDown() override
    {
        HostAtExit::TearDown();
        thePluginExports.CreateScoreboard = nullptr;
        ConfigRoot = nullptr;
    }

    static ScoreboardLinkReport Report()
    {
        ScoreboardLinkReport report;
        theScoreboards->GetLinkReport(ScoreboardConfigAt(0), report);
        return report;
    }

    // The board set up, the host started, and the board in its state.
    void BoardIn(State state, Device& device)
    {
        const bool serial = state == State::SerialUp || state == State::SerialPulled || state == State::SerialHeld;
        std::string link;
        if (serial) {
            device.pty = std::make_unique<vxtest::PtyPair>();
            device.pty->LinkAs(7, vx::PortsFolder());
            link = state == State::SerialHeld ? "7,9600,8,N,1.0,5" : "7,9600,8,N,1.0,0";
        } else if (state == State::ConnectUp) {
            device.peer = std::make_unique<vxtest::FakeTcpPeer>();
            link = "-1,127.0.0.1," + std::to_string(device.peer->Port());
        } else if (state == State::ConnectRefused) {
            link = "-1,127.0.0.1," + std::to_string(vxtest::UnusedTcpPort());
        } else if (state == State::ConnectHanging) {
            device.unanswering = std::make_unique<vxtest::UnansweringPort>();
            ASSERT_NE(0, device.unanswering->Port());
            link = "-1,127.0.0.1," + std::to_string(device.unanswering->Port());
        } else if (state == State::UdpUp || state == State::UdpWithoutReceiver) {
            device.udp = std::make_unique<vxtest::FakeUdpReceiver>();
            link = "-3,127.0.0.1," + std::to_string(device.udp->Port());
            if (state == State::UdpWithoutReceiver)
                device.udp.reset();
        } else if (state == State::NoLink) {
            link = "0,9600,8,N,1.0,0"; // the link a new board has until one is chosen
        } else {
            link = "-2,127.0.0.1," + std::to_string(vxtest::UnusedTcpPort());
        }
        AddBoard(link, {"AutoDisplayMark:Bool=1", "AutoDisplayNext:Bool=0"});
        StartHost();
        auto* board = static_cast<CVXScoreboard*>(theScoreboards->m_objects.GetHead());
        switch (state) {
        case State::SerialUp:
        case State::ConnectUp:
        case State::UdpUp:
        case State::ListenWithoutBoard:
            break;
        case State::SerialPulled:
            ASSERT_TRUE(LinkUp(0));
            device.pty->Unplug(7, vx::PortsFolder());
            ASSERT_TRUE(vxtest::WaitUntil([] { return !Report().up && Report().outage > 0; }, 20000));
            break;
        case State::SerialHeld:
            ASSERT_TRUE(LinkUp(0));
            device.pty->Write("\x13"); // XOFF
            ASSERT_TRUE(vxtest::WaitUntil([&] { return !board->m_serialPort.IsWritable(); }, 20000));
            break;
        case State::ConnectRefused:
            ASSERT_TRUE(vxtest::WaitUntil([] { return Report().fault == ScoreboardLinkRefused; }, 20000));
            break;
        case State::ConnectHanging:
            break;
        case State::UdpWithoutReceiver:
        case State::NoLink:
            break;
        case State::ListenUp:
            device.client = std::make_unique<vxtest::FakeTcpClient>(board->m_socket.GetListenerPort());
            ASSERT_TRUE(device.client->IsConnected());
            break;
        }
        if (state == State::SerialUp || state == State::ConnectUp || state == State::UdpUp ||
            state == State::ListenUp) {
            ASSERT_TRUE(LinkUp(0));
        }
    }

    // The command, and the frame a board that is up gets for it ("" for none).
    std::string Command(Last last)
    {
        switch (last) {
        case Last::Find:
            PostAs("105", 0, ScoreboardShowAtOnce);
            return "H<105>T";
        case Last::Mark:
            PostAs("105", 1, ScoreboardShowBySettings);
            return "H<105>T";
        case Last::Message:
            theScoreboards->SetMessages(CString(u"FINAL"));
            theScoreboards->RequestMessage();
            return "[{FINAL}]";
        case Last::Initialize:
            theScoreboards->RequestInitialize();
            return "I";
        case Last::PreferencesOk:
            PostAs("105", 0, ScoreboardShowAtOnce);
            RebuildScoreboardSide(CString(m_dir.path().string()), true);
            return "H<105>T";
        case Last::Nothing:
            return "";
        }
        return "";
    }
    void PostAs(const char* id, uint8_t markFlag, uint8_t showNow)
    {
        m_c.Flight().m_athletes[0].m_id = id;
        CSortedArray<int> refs;
        refs.Add(0);
        theScoreboards->PostResults(&m_c.event, &m_c.Round(), &m_c.Flight(), &refs, 0, 0, ScoreboardModeResults, 0,
                                    markFlag, showNow, 0);
    }
    static constexpr uint32_t kHoldBoundMs = 4000;
    // An exit no board holds: the cycle that hands on the last command, and room for a loaded
    // machine; a board holding it would take the whole bound.
    static constexpr int kNotHeldMs = 1000;
};

TEST_P(HostAtExitHold, OnlyABoardThatCanStillTakeWhatItOwesHoldsTheExit)
{
    const HoldRow& row = std::get<0>(GetParam());
    const Last last = std::get<1>(GetParam()).last;
    Device device;
    ASSERT_NO_FATAL_FAILURE(BoardIn(row.state, device));
    const std::string frame = Command(last);
    const auto start = std::chrono::steady_clock::now();
    theScoreboards->SendPendingThenStop(kHoldBoundMs);
    const auto took = std::chrono::steady_clock::now() - start;
    CScoreboards::DeleteHost();
    // The bound counts the system's whole milliseconds: an exit held to it may end up to one
    // millisecond before the bound by this clock.
    const bool held = took >= std::chrono::milliseconds(kHoldBoundMs - 5);
    const bool holds = row.holds && last != Last::Nothing;
    EXPECT_EQ(holds, held) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    if (!holds) {
        EXPECT_LT(took, std::chrono::milliseconds(kNotHeldMs))
            << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    }
    // A board that is up had what it was owed before its host went (a listen board's board is let
    // go by the OK's host, and none comes back in the time).
    const bool up = row.state == State::SerialUp || row.state == State::ConnectUp || row.state == State::UdpUp ||
                    (row.state == State::ListenUp && last != Last::PreferencesOk);
    if (up && !frame.empty()) {
        EXPECT_TRUE(vxtest::WaitUntil(
            [&] {
                const std::string got = device.Received();
                return got.size() >= frame.size() && got.compare(got.size() - frame.size(), frame.size(), frame) == 0;
            },
            20000))
            << device.Received();
    }
}

const HoldRow kHoldRows[] = {
    {"SerialUp", State::SerialUp, false},
    {"SerialPulled", State::SerialPulled, false},
    {"SerialHeldByXoff", State::SerialHeld, true},
    {"ConnectUp", State::ConnectUp, false},
    {"ConnectRefused", State::ConnectRefused, false},
    {"ConnectHanging", State::ConnectHanging, true},
    {"UdpUp", State::UdpUp, false},
    {"UdpWithoutReceiver", State::UdpWithoutReceiver, false},
    {"ListenWithItsBoard", State::ListenUp, false},
    {"ListenWithoutBoard", State::ListenWithoutBoard, false},
    {"NoLink", State::NoLink, false},
};
const HoldLast kHoldLasts[] = {{"Find", Last::Find},
                               {"Mark", Last::Mark},
                               {"Message", Last::Message},
                               {"Initialize", Last::Initialize},
                               {"PreferencesOk", Last::PreferencesOk},
                               {"Nothing", Last::Nothing}};

INSTANTIATE_TEST_SUITE_P(BoardAndLastCommand, HostAtExitHold,
                         ::testing::Combine(::testing::ValuesIn(kHoldRows), ::testing::ValuesIn(kHoldLasts)),
                         [](const ::testing::TestParamInfo<HostAtExitHold::ParamType>& info) {
                             return std::string(std::get<0>(info.param).name) + "_Last" +
                                    std::get<1>(info.param).name;
                         });

} // namespace
