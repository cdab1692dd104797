#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "foundation/DataFolder.h"
#include "foundation/SerialPortList.h"
#include "tests/plugins/scoreboard/ScoreboardFixture.h"
#include "tests/support/FakeTcpPeer.h"
#include "tests/support/FakeUdpReceiver.h"
#include "tests/support/MadeUpIdentities.h"
#include "tests/support/PtyPair.h"
#include "tests/support/UnansweringPort.h"
#include "tests/support/WaitUntil.h"

using sbtest::Board;
using sbtest::kOneAthleteResultsScript;
using sbtest::OneAthletePost;
using sbtest::OwnDataFolder;

namespace {

// An initialise request renders these bytes: text, a CR and a byte above 0x7F.
const std::string kInitScript = ";;Initialization\n" R"(\100AB\0d\c8)" "\n";
const std::string kInitBytes = "AB\r\xC8";

void Initialize(Board& board, uint32_t tick = 1000)
{
    board->m_initRequested = 1;
    board.Step(tick);
}

TEST(Transport, TcpClientSendsExactBytes)
{
    vxtest::FakeTcpPeer peer;
    Board board({{"metric.ovb", kInitScript}}, {"SerialPort:String=-1,127.0.0.1," + std::to_string(peer.Port())}, false);
    EXPECT_EQ(-1, board->m_transport);
    ASSERT_TRUE(peer.WaitForConnections(1));
    ASSERT_TRUE(vxtest::WaitUntil([&] { return board->m_socket.IsConnected(); }));
    Initialize(board);
    ASSERT_TRUE(peer.Received().WaitForSize(kInitBytes.size()));
    EXPECT_EQ(kInitBytes, peer.Received().Text());
}

TEST(Transport, TcpServerListensBeforeItsFirstPeer)
{
    const uint16_t port = vxtest::UnusedTcpPort();
    Board board({{"metric.ovb", kInitScript}}, {"SerialPort:String=-2,," + std::to_string(port)}, false);
    EXPECT_TRUE(board->m_socket.HasListener());
    vxtest::FakeTcpClient client(port);
    ASSERT_TRUE(client.IsConnected());
    ASSERT_TRUE(vxtest::WaitUntil([&] { return board->m_socket.IsConnected(); }));
    Initialize(board);
    ASSERT_TRUE(client.Received().WaitForSize(kInitBytes.size()));
    EXPECT_EQ(kInitBytes, client.Received().Text());
}

// A listening board keeps the address of the default network board (the page writes one for every
// link kind): whatever it says, the board that connects is the one served.
TEST(Transport, TcpServerServesTheBoardThatConnectsWhateverAddressItKeeps)
{
    const uint16_t port = vxtest::UnusedTcpPort();
    Board board({{"metric.ovb", kInitScript}}, {"SerialPort:String=-2,192.168.1.30," + std::to_string(port)}, false);
    vxtest::FakeTcpClient client(port, "127.0.0.1", "127.0.0.1");
    ASSERT_TRUE(client.IsConnected());
    ASSERT_TRUE(vxtest::WaitUntil([&] { return board->m_socket.IsConnected(); }));
    Initialize(board);
    ASSERT_TRUE(client.Received().WaitForSize(kInitBytes.size()));
    EXPECT_EQ(kInitBytes, client.Received().Text());
    EXPECT_FALSE(client.PeerClosed());
}

TEST(Transport, UdpSendsEachCharacterAsADatagram)
{
    vxtest::FakeUdpReceiver receiver;
    Board board({{"metric.ovb", kInitScript}}, {"SerialPort:String=-3,127.0.0.1," + std::to_string(receiver.Port())},
                false);
    Initialize(board);
    ASSERT_TRUE(receiver.WaitForDatagrams(4));
    EXPECT_EQ((std::vector<std::string>{"A", "B", "\r", "\xC8"}), receiver.Datagrams());
}

TEST(Transport, SerialPortOverPseudoTerminal)
{
    OwnDataFolder folder;
    vxtest::PtyPair pty;
    pty.LinkAs(7, vx::PortsFolder());
    {
        Board board({{"metric.ovb", kInitScript}}, {"SerialPort:String=7,19200,8,N,1.0,0", "CharMode:Int=1"}, false);
        ASSERT_TRUE(board->m_serialPort.IsOpen());
        Initialize(board);
        EXPECT_EQ(std::string("A\0B\0\r\0\xC8\0", 8), pty.ReadExactly(8));
    }
}

TEST(Transport, ChangingTheSettingReopensTheLink)
{
    vxtest::FakeUdpReceiver first;
    vxtest::FakeUdpReceiver second;
    Board board({{"metric.ovb", kInitScript}}, {"SerialPort:String=-3,127.0.0.1," + std::to_string(first.Port())},
                false);
    KRString* node = board.Group()->GetStringNode(CString("SerialPort"));
    ASSERT_NE(nullptr, node);
    node->Set(CString("-3,127.0.0.1," + std::to_string(second.Port())));
    Initialize(board);
    ASSERT_TRUE(second.WaitForDatagrams(4));
    EXPECT_EQ(0u, first.Received().Size());
}

TEST(Transport, NoLinkNoOutput)
{
    Board board({{"metric.ovb", kInitScript}}, {"SerialPort:String=0,9600,8,N,1.0,0"}, false);
    EXPECT_FALSE(board->IsLinkOpen());
    Initialize(board);
    EXPECT_EQ(1, board->m_initRequested); // nothing was done
}

TEST(Transport, ResultLostWhileLinkDownIsSentWhenItIsBack)
{
    const uint16_t port = vxtest::UnusedTcpPort();
    Board board({{"metric.ovb", ";;Results\n" R"(\143<%s>)" "\n"}},
                {"SerialPort:String=-1,127.0.0.1," + std::to_string(port), "ResultsMode:Int=1", "ResultsAllow:Int=2",
                 "PageMode:Int=0"},
                false);
    sbtest::Competition c(EventLongJump);
    c.Add("42", "N", "", "", {7.1});
    CVXEvent event = c.event;
    event.m_changeStamp = 5;
    board->SetEventContext(0, 1, 1, ScoreboardModeResults, 0, 0, 0);
    board.Show(&event, &event.m_rounds[0], &event.m_rounds[0].m_flights[0], {0});
    board.Step(1000);
    EXPECT_TRUE(board->m_link.ResendPending());
    vxtest::FakeTcpPeer peer({}, port);
    uint32_t tick = 1100;
    ASSERT_TRUE(vxtest::WaitUntil([&] {
        board.Step(tick += 100);
        return peer.Received().Size() >= 4;
    }));
    EXPECT_EQ("<42>", peer.Received().Text());
    EXPECT_FALSE(board->m_link.ResendPending());
}


std::vector<std::string> SerialBoardSettings(int com)
{
    return {"SerialPort:String=" + std::to_string(com) + ",9600,8,N,1.0,0", "ResultsMode:Int=1",
            "ResultsAllow:Int=2", "PageMode:Int=0"};
}

// Steps the board 100 ms at a time until the device has count bytes or the host time passes.
std::string StepUntilReceived(Board& board, uint32_t& tick, vxtest::PtyPair& pty, size_t count, uint32_t hostMs)
{
    std::string got;
    for (const uint32_t end = tick + hostMs; got.size() < count && static_cast<int32_t>(end - tick) > 0;) {
        board.Step(tick += 100);
        got += pty.Read(20, 5);
    }
    return got;
}

// The host's tick: milliseconds of the steady clock, as the board's waits count them.
uint32_t HostTickNow()
{
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// A board switched off (its connection attempts go unanswered) for 40 s and on again: it is told
// "timed out" while off, and once it listens it is connected and gets the latest within seconds,
// not when the system would next try the attempt it began while the board was off.
TEST(Transport, ANetworkBoardThatAnswersAgainAfterALongSilenceGetsTheLatestWithinSeconds)
{
    auto off = std::make_unique<vxtest::UnansweringPort>();
    const uint16_t port = off->Port();
    ASSERT_NE(0, port);
    Board board({{"metric.ovb", kOneAthleteResultsScript}},
                {"SerialPort:String=-1,127.0.0.1," + std::to_string(port), "ResultsMode:Int=1", "ResultsAllow:Int=2",
                 "PageMode:Int=0"},
                false);
    OneAthletePost post;
    post.Send(board, "41", 5);
    const auto offSince = std::chrono::steady_clock::now();
    bool toldTimedOut = false;
    while (std::chrono::steady_clock::now() - offSince < std::chrono::seconds(40)) {
        board.Step(HostTickNow());
        ScoreboardLinkReport report;
        board->GetLinkReport(&report);
        ASSERT_FALSE(report.up);
        toldTimedOut = toldTimedOut || report.fault == ScoreboardLinkTimedOut;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(toldTimedOut);

    off.reset();
    vxtest::FakeTcpPeer on({}, port); // switched on again
    const auto onSince = std::chrono::steady_clock::now();
    EXPECT_TRUE(vxtest::WaitUntil(
        [&] {
            board.Step(HostTickNow());
            return on.Received().Text() == "H<41>T";
        },
        10000))
        << "the board got: " << on.Received().Text();
    EXPECT_LT(std::chrono::steady_clock::now() - onSince, std::chrono::seconds(10));
    EXPECT_EQ(1, on.Connections());
}

// A device switched on at this COM number: a new pseudo-terminal linked under it.
std::unique_ptr<vxtest::PtyPair> DeviceAt(int com)
{
    auto pty = std::make_unique<vxtest::PtyPair>();
    pty->LinkAs(com, vx::PortsFolder());
    return pty;
}
// The board gets the athlete's result whole, then its device is switched off and the board
// updates once more.
void ShownThenSwitchedOff(Board& board, OneAthletePost& post, uint32_t& tick, std::unique_ptr<vxtest::PtyPair>& pty,
                          const std::string& id)
{
    post.Send(board, id.c_str(), 5);
    board.Step(tick);
    const std::string frame = "H<" + id + ">T";
    ASSERT_EQ(frame, pty->ReadExactly(frame.size()));
    pty.reset();
    board.Step(tick += 100);
}

// The line is lost (the adapter pulled, the board off): the port is closed and no longer written
// to. A device at the same COM number is opened again within a few seconds, and gets the latest
// result whole, once.
TEST(Transport, ASerialBoardWhoseLineWasLostComesBackWithTheLatestResult)
{
    OwnDataFolder folder;
    auto pty = DeviceAt(7);
    {
        Board board({{"metric.ovb", kOneAthleteResultsScript}}, SerialBoardSettings(7), false);
        ASSERT_TRUE(board->m_serialPort.IsOpen());
        EXPECT_TRUE(sbtest::LinkUp(*board));
        OneAthletePost post;
        uint32_t tick = 1000;
        ASSERT_NO_FATAL_FAILURE(ShownThenSwitchedOff(board, post, tick, pty, "41"));
        EXPECT_FALSE(board->m_serialPort.IsOpen());
        EXPECT_FALSE(sbtest::LinkUp(*board));
        post.Send(board, "42", 6);
        post.Send(board, "43", 7);
        for (int i = 0; i < 5; ++i) {
            board.Step(tick += 100);
            EXPECT_FALSE(board->m_serialPort.IsOpen());
        }

        pty = DeviceAt(7);
        const std::string got = StepUntilReceived(board, tick, *pty, 6, 5000);
        EXPECT_EQ("H<43>T", got);
        EXPECT_TRUE(board->m_serialPort.IsOpen());
        EXPECT_TRUE(sbtest::LinkUp(*board));
        // Only once.
        for (int i = 0; i < 5; ++i)
            board.Step(tick += 100);
        EXPECT_EQ("", pty->Read(50));
        EXPECT_FALSE(board->m_link.ResendPending());
    }
}

// A serial board whose device is not there at start opens once it appears.
TEST(Transport, ASerialBoardAbsentAtStartOpensOnceItsDeviceAppears)
{
    OwnDataFolder folder;
    {
        // No link and past the default table: COM120 has no device.
        Board board({{"metric.ovb", kOneAthleteResultsScript}}, SerialBoardSettings(120), false);
        EXPECT_FALSE(board->m_serialPort.IsOpen());
        EXPECT_FALSE(sbtest::LinkUp(*board));
        OneAthletePost post;
        uint32_t tick = 1000;
        post.Send(board, "41", 5);
        for (int i = 0; i < 30; ++i)
            board.Step(tick += 100);
        EXPECT_FALSE(board->m_serialPort.IsOpen());

        vxtest::PtyPair pty;
        pty.LinkAs(120, vx::PortsFolder());
        EXPECT_EQ("H<41>T", StepUntilReceived(board, tick, pty, 6, 5000));
        EXPECT_TRUE(sbtest::LinkUp(*board));
    }
}

// The line is lost while a frame goes out (the board stopped reading, then was switched off): the
// frame stops when the line takes nothing, the next update finds the line gone and closes the
// port, and the frame goes again whole to the device that comes back.
TEST(Transport, ASerialLineLostDuringAFrameClosesThePortAndTheFrameGoesAgainWhole)
{
    OwnDataFolder folder;
    auto pty = DeviceAt(7);
    {
        Board board({{"metric.ovb", kOneAthleteResultsScript}}, SerialBoardSettings(7), false);
        ASSERT_TRUE(board->m_serialPort.IsOpen());
        // Far more than the line holds while nobody reads it (a pseudo-terminal holds some 20 KB).
        std::string number(60000, 'n');
        for (size_t i = 0; i < number.size(); i += 7)
            number[i] = static_cast<char>('a' + (i / 7) % 26);
        const std::string frame = "H<" + number + ">T";
        OneAthletePost post;
        post.Send(board, number.c_str(), 5);
        std::thread off([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            pty.reset();
        });
        uint32_t tick = 1000;
        const auto start = std::chrono::steady_clock::now();
        board.Step(tick);
        // Ended by the stall, not by the write time-out of a line that moves.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
        EXPECT_FALSE(sbtest::LinkUp(*board));
        off.join();
        board.Step(tick += 100);
        EXPECT_FALSE(board->m_serialPort.IsOpen());
        EXPECT_TRUE(board->m_link.ResendPending());

        vxtest::PtyPair back;
        back.LinkAs(7, vx::PortsFolder());
        std::atomic<bool> done{false};
        std::string got;
        std::thread reader([&] {
            got = back.ReadExactly(frame.size(), 15000);
            done = true;
        });
        for (int i = 0; i < 200 && !done; ++i) {
            board.Step(tick += 100);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        reader.join();
        EXPECT_EQ(frame.size(), got.size());
        EXPECT_TRUE(got == frame) << "not the frame whole";
        EXPECT_FALSE(board->m_link.ResendPending());
    }
}

// Switched off and on with nothing posted meanwhile: the board shows nothing after it is back on,
// so it gets the latest result again, once.
TEST(Transport, ASerialBoardSwitchedOffAndOnGetsItsLatestResultAgain)
{
    OwnDataFolder folder;
    auto pty = DeviceAt(7);
    {
        Board board({{"metric.ovb", kOneAthleteResultsScript}}, SerialBoardSettings(7), false);
        OneAthletePost post;
        uint32_t tick = 1000;
        ASSERT_NO_FATAL_FAILURE(ShownThenSwitchedOff(board, post, tick, pty, "41"));
        ASSERT_FALSE(sbtest::LinkUp(*board));
        pty = DeviceAt(7);
        EXPECT_EQ("H<41>T", StepUntilReceived(board, tick, *pty, 6, 2000));
        for (int i = 0; i < 5; ++i)
            board.Step(tick += 100);
        EXPECT_EQ("", pty->Read(50));
    }
}

// The result of one athlete, and a message as "[" and "]" around its lines.
const std::string kMessageScript = kOneAthleteResultsScript + ";;MessageHeader\n\\150[\n;;MessageTrailer\n\\150]\n";

// A message requested while the board was away comes after the result posted before it: the
// board back gets the message and ends on it, not on the older result.
TEST(Transport, ABoardBackEndsOnWhatWasSentLast)
{
    OwnDataFolder folder;
    auto pty = DeviceAt(7);
    {
        Board board({{"metric.ovb", kMessageScript}}, SerialBoardSettings(7), false);
        OneAthletePost post;
        uint32_t tick = 1000;
        ASSERT_NO_FATAL_FAILURE(ShownThenSwitchedOff(board, post, tick, pty, "41"));
        post.Send(board, "42", 6); // posted while away, then the message
        board.Step(tick += 100);
        board->m_messagePending = 1;
        board.Step(tick += 100);
        pty = DeviceAt(7);
        std::string got = StepUntilReceived(board, tick, *pty, 2, 2000);
        for (int i = 0; i < 10; ++i) {
            board.Step(tick += 100);
            got += pty->Read(20, 5);
        }
        EXPECT_EQ("[]", got);
    }
}

// The paging of a new group: one athlete a page, a page every 5 s.
const std::vector<std::string> kNewGroupPaging = {"ResultsMode:Int=1", "ResultsAllow:Int=2", "PageMode:Int=1",
                                                  "PageSize:Int=1", "PageMax:Int=-1", "PageTime:Int=5000"};

// Two serial boards on the message script, at COM7 (the one that stays) and COM8 (the one pulled
// and plugged back), stepped together on the host's 100 ms cycle.
struct StayedAndAway {
    explicit StayedAndAway(const std::vector<std::string>& paging)
        : stayed(DeviceAt(7)), away(DeviceAt(8)), first({{"metric.ovb", kMessageScript}}, On(paging, 7), false),
          second({{"metric.ovb", kMessageScript}}, On(paging, 8), false)
    {
    }
    static std::vector<std::string> On(std::vector<std::string> settings, int com)
    {
        std::erase_if(settings, [](const std::string& line) { return line.starts_with("SerialPort:"); });
        settings.push_back("SerialPort:String=" + std::to_string(com) + ",9600,8,N,1.0,0");
        return settings;
    }
    void Cycle()
    {
        tick += 100;
        first.Step(tick);
        second.Step(tick);
    }

    OwnDataFolder folder;
    std::unique_ptr<vxtest::PtyPair> stayed, away;
    Board first, second;
    uint32_t tick = 1000;
};

// Two boards show a result; one is switched off, a message goes out, and the board comes back. It
// gets the message and, like the board that stayed, keeps it: no page turn brings the older result
// back on it alone. With the paging of a new group (a page every 5 s) and without paging, with a
// result posted while the board was away or not, and with the board switched off only after both
// showed the message.
TEST(Transport, ABoardBackAfterAMessageEndsOnTheMessageAsTheBoardThatStayed)
{
    struct Case {
        const char* name;
        std::vector<std::string> paging;
        bool postedWhileAway;
        bool offAfterMessage = false;
    };
    const std::vector<std::string>& newGroupPaging = kNewGroupPaging;
    const Case cases[] = {
        {"timed paging", newGroupPaging, false},
        {"timed paging, a result posted while away", newGroupPaging, true},
        {"no paging", SerialBoardSettings(0), false},
        {"no paging, a result posted while away", SerialBoardSettings(0), true},
        {"timed paging, off after the message", newGroupPaging, false, true},
        {"no paging, off after the message", SerialBoardSettings(0), false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        StayedAndAway boards(k.paging);
        std::unique_ptr<vxtest::PtyPair>& stayed = boards.stayed;
        std::unique_ptr<vxtest::PtyPair>& away = boards.away;
        Board& first = boards.first;
        Board& second = boards.second;
        uint32_t& tick = boards.tick;
        ASSERT_TRUE(sbtest::LinkUp(*first));
        ASSERT_TRUE(sbtest::LinkUp(*second));
        auto cycle = [&] { boards.Cycle(); };
        OneAthletePost post;
        auto postBoth = [&](const char* id, int stamp) {
            post.Send(first, id, stamp);
            second->SetEventContext(0, 1, 1, ScoreboardModeResults, 0, 0, 0);
            second.Show(&post.event, &post.event.m_rounds[0], &post.event.m_rounds[0].m_flights[0], {0});
        };
        postBoth("41", 5);
        cycle();
        ASSERT_EQ("H<41>T", stayed->ReadExactly(6));
        ASSERT_EQ("H<41>T", away->ReadExactly(6));

        auto message = [&] {
            first->m_messagePending = 1;
            second->m_messagePending = 1;
            cycle();
        };
        if (k.offAfterMessage) {
            message();
            ASSERT_EQ("[]", stayed->ReadExactly(2));
            ASSERT_EQ("[]", away->ReadExactly(2));
            cycle();
        }
        away.reset();
        cycle();
        ASSERT_FALSE(sbtest::LinkUp(*second));
        std::string shownByStayed;
        if (k.postedWhileAway) {
            postBoth("42", 6);
            cycle();
            shownByStayed = "H<42>T";
        }
        if (!k.offAfterMessage) {
            message();
            shownByStayed += "[]";
            EXPECT_EQ(shownByStayed, stayed->ReadExactly(shownByStayed.size()));
        }

        away = DeviceAt(8);
        std::string back;
        for (const uint32_t end = tick + 5000; back.size() < 2 && static_cast<int32_t>(end - tick) > 0;) {
            cycle();
            back += away->Read(20, 5);
        }
        EXPECT_EQ("[]", back);
        // Past two page times: neither board gets anything more.
        for (int i = 0; i < 120; ++i)
            cycle();
        EXPECT_EQ("", away->Read(50)) << "the board that came back";
        EXPECT_EQ("", stayed->Read(50)) << "the board that stayed";
    }
}

// Two boards page three athletes; one is pulled for a few page times and plugged back. It comes
// back on what the board that stayed shows, once, and from then on turns its pages with it.
// Back between two page turns, after several, with a result posted while it was away, and with a
// message requested while it was away, which the board that stayed covers at its next page turn.
TEST(Transport, ABoardBackPagesInStepWithTheBoardThatStayed)
{
    struct Case {
        const char* name;
        int awayCycles;       // 100 ms each
        int postAfterCycles;  // into the time away; -1: no post
        int messageAfterCycles = -1;
    };
    const Case cases[] = {
        {"back between the second and third page turn", 120, -1},
        {"back after three page turns", 170, -1},
        {"a result posted while away", 140, 70},
        {"a message while away, a page turn after it", 120, -1, 80},
        {"a message while away, back before the next page turn", 120, -1, 105},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        StayedAndAway boards(kNewGroupPaging);
        std::unique_ptr<vxtest::PtyPair>& stayed = boards.stayed;
        std::unique_ptr<vxtest::PtyPair>& away = boards.away;
        Board& first = boards.first;
        Board& second = boards.second;
        ASSERT_TRUE(sbtest::LinkUp(*first));
        ASSERT_TRUE(sbtest::LinkUp(*second));
        auto cycle = [&] { boards.Cycle(); };
        sbtest::Competition c(EventLongJump);
        for (const char* id : {"0", "1", "2"})
            c.Add(id, "N", "", "", {7.1});
        CVXEvent event = c.event;
        auto postBoth = [&](int stamp) {
            event.m_changeStamp = stamp;
            for (Board* b : {&first, &second}) {
                (*b)->SetEventContext(0, 1, 1, ScoreboardModeResults, 0, 0, 0);
                b->Show(&event, &event.m_rounds[0], &event.m_rounds[0].m_flights[0], {0, 1, 2});
            }
        };
        postBoth(5);
        cycle();
        ASSERT_EQ("H<0>T", stayed->ReadExactly(5));
        ASSERT_EQ("H<0>T", away->ReadExactly(5));

        // Every frame of the board that stayed restarts its page time.
        std::string showing = "H<0>T";
        auto cycleStayedSent = [&] {
            const uint32_t pageTimeBefore = first->m_nextPageTime;
            cycle();
            if (first->m_nextPageTime == pageTimeBefore)
                return false;
            showing = stayed->ReadExactly(5, 20000);
            return true;
        };

        away.reset();
        int turnsAway = 0;
        for (int i = 0; i < k.awayCycles; ++i) {
            if (i == k.postAfterCycles)
                postBoth(6);
            if (i == k.messageAfterCycles) {
                first->m_messagePending = 1;
                second->m_messagePending = 1;
                ASSERT_FALSE(cycleStayedSent());
                showing = stayed->ReadExactly(2, 20000);
                ASSERT_EQ("[]", showing);
                continue;
            }
            turnsAway += cycleStayedSent() ? 1 : 0;
        }
        ASSERT_FALSE(sbtest::LinkUp(*second));
        ASSERT_GE(turnsAway, 2);

        away = DeviceAt(8);
        ASSERT_FALSE(cycleStayedSent()) << "the case brings the board back between two page turns";
        ASSERT_TRUE(sbtest::LinkUp(*second));
        ASSERT_EQ(showing, away->ReadExactly(showing.size(), 20000)) << "on return";
        for (int turn = 1; turn <= 3; ++turn) {
            while (!cycleStayedSent())
                EXPECT_EQ("", away->Read(0, 5)) << "before turn " << turn;
            ASSERT_EQ(5u, showing.size()) << "turn " << turn;
            ASSERT_EQ(showing, away->ReadExactly(5, 20000)) << "turn " << turn;
        }
        EXPECT_EQ("", away->Read(50)) << "the board that came back";
        EXPECT_EQ("", stayed->Read(50)) << "the board that stayed";
    }
}

// Adapters renumbered: the board's adapter pulled, the station's plugged back in under the board's
// number. The board leaves that line alone and counts as not reachable; its own adapter, back
// under any device name, is opened and gets the latest result.
TEST(Transport, ASerialBoardComesBackToItsOwnAdapterOnly)
{
    OwnDataFolder folder;
    vxtest::MadeUpIdentities udev;
    auto pty = std::make_unique<vxtest::PtyPair>();
    udev.Give(*pty, "usb-FTDI_Board_A1");
    pty->LinkAs(33, vx::PortsFolder());
    {
        Board board({{"metric.ovb", kOneAthleteResultsScript}}, SerialBoardSettings(33), false);
        ASSERT_TRUE(sbtest::LinkUp(*board));
        OneAthletePost post;
        uint32_t tick = 1000;
        ASSERT_NO_FATAL_FAILURE(ShownThenSwitchedOff(board, post, tick, pty, "106"));

        vxtest::PtyPair station;
        udev.Give(station, "usb-Prolific_Station_S9");
        station.LinkAs(33, vx::PortsFolder());
        EXPECT_EQ("", StepUntilReceived(board, tick, station, 1, 3000));
        EXPECT_FALSE(board->m_serialPort.IsOpen());
        EXPECT_TRUE(CSerialPort::Probe(33)) << "the station's line stays free for the station";
        ScoreboardLinkReport report;
        board->GetLinkReport(&report);
        EXPECT_FALSE(report.up);
        EXPECT_EQ(ScoreboardLinkOtherDevice, report.fault);
        EXPECT_EQ("id:usb-FTDI_Board_A1", std::string(report.identity));
        EXPECT_EQ("id:usb-Prolific_Station_S9", std::string(report.found));

        vxtest::PtyPair back;
        udev.Give(back, "usb-FTDI_Board_A1");
        back.LinkAs(33, vx::PortsFolder());
        EXPECT_EQ("H<106>T", StepUntilReceived(board, tick, back, 7, 3000));
        EXPECT_TRUE(sbtest::LinkUp(*board));
    }
}

// A board with XON/XOFF flow control that stops reading: the frame stops soon at the first
// character the line does not take, later updates do not wait on the line at all, and the board
// counts as not reachable. Reading again, it gets the result whole.
TEST(Transport, AStalledSerialBoardHoldsNothingUpAndGetsTheLatestWholeOnceItReads)
{
    OwnDataFolder folder;
    vxtest::PtyPair pty;
    pty.LinkAs(7, vx::PortsFolder());
    Board board({{"metric.ovb", kOneAthleteResultsScript}},
                {"SerialPort:String=7,9600,8,N,1.0,5", "ResultsMode:Int=1", "ResultsAllow:Int=2", "PageMode:Int=0"},
                false);
    ASSERT_TRUE(sbtest::LinkUp(*board));
    pty.Write("\x13"); // XOFF
    // The line stops once the board's side has taken the XOFF in.
    ASSERT_TRUE(vxtest::WaitUntil([&] { return !board->m_serialPort.IsWritable(); }));
    OneAthletePost post;
    uint32_t tick = 1000;
    post.Send(board, "41", 5);
    auto start = std::chrono::steady_clock::now();
    board.Step(tick);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
    EXPECT_FALSE(sbtest::LinkUp(*board));
    ScoreboardLinkReport report;
    board->GetLinkReport(&report);
    EXPECT_EQ(ScoreboardLinkStalled, report.fault);
    for (int i = 0; i < 5; ++i) {
        start = std::chrono::steady_clock::now();
        board.Step(tick += 100);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500)) << i;
        EXPECT_FALSE(sbtest::LinkUp(*board));
    }
    // Nor are new posts tried on the line while it takes nothing: each would hold the host, and the
    // window posting to it, for a write's whole wait.
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < 8; ++i) {
        post.Send(board, "41", 6 + i);
        board.Step(tick += 100);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start,
              std::chrono::milliseconds(8 * CVXScoreboard::kStallWriteMs / 2));
    EXPECT_FALSE(sbtest::LinkUp(*board));
    EXPECT_EQ("", pty.Read(100, 20));
    pty.Write("\x11"); // XON
    EXPECT_EQ("H<41>T", StepUntilReceived(board, tick, pty, 6, 3000));
    EXPECT_TRUE(sbtest::LinkUp(*board));
}

} // namespace
