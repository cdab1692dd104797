// A scoreboard on TCP whose board drops the link and comes back: the next frame reaches the board
// whole, and only whole, on the new connection.
#include <gtest/gtest.h>

#include <functional>
#include <chrono>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <vector>

#include "tests/plugins/scoreboard/ScoreboardFixture.h"
#include "tests/plugins/scoreboard/ShortSend.h"
#include "tests/support/FakeTcpPeer.h"
#include "tests/support/WaitUntil.h"

using sbtest::Board;
using sbtest::kOneAthleteResultsScript;
using sbtest::OneAthletePost;
using vxtest::FakeTcpClient;
using vxtest::FakeTcpPeer;
using vxtest::PeerScript;

namespace {

const std::string kFirstFrame = "H<41>T";
const std::string kNextFrame = "H<42>T";

struct LinkBreak {
    const char* name;
    PeerScript firstConnection; // what the board does with the first frame
    bool goneUntilAfterTheSend; // the board stops listening, and listens again after the next frame
};

TEST(TransportBoardLink, NextFrameReachesTheBoardWholeAfterItDropsTheLink)
{
    const LinkBreak breaks[] = {
        {"closes before the send", PeerScript().Expect(kFirstFrame).Hangup(), false},
        {"answers, closes, and its answer is never read", PeerScript().Reply("\x06").Expect(kFirstFrame).Hangup(),
         false},
        {"resets before the send", PeerScript().Expect(kFirstFrame).Reset(), false},
        {"answers, then resets", PeerScript().Reply("\x06").Expect(kFirstFrame).Reset(), false},
        {"is gone during the send and back later", PeerScript().Expect(kFirstFrame).Hangup(), true},
    };
    for (const LinkBreak& b : breaks) {
        SCOPED_TRACE(b.name);
        auto peer = std::make_unique<FakeTcpPeer>(b.firstConnection);
        peer->SetLaterScript(PeerScript());
        const uint16_t port = peer->Port();
        Board board({{"metric.ovb", kOneAthleteResultsScript}},
                    {"SerialPort:String=-1,127.0.0.1," + std::to_string(port), "ResultsMode:Int=1",
                     "ResultsAllow:Int=2", "PageMode:Int=0"},
                    false);
        ASSERT_TRUE(vxtest::WaitUntil([&] { return board->m_socket.IsConnected(); }));
        OneAthletePost post;
        uint32_t tick = 1000;
        post.Send(board, "41", 5);
        board.Step(tick);
        ASSERT_TRUE(peer->WaitForScriptsCompleted(1));
        ASSERT_TRUE(peer->WaitForNoClient());
        EXPECT_EQ(kFirstFrame, peer->ReceivedOn(1));
        EXPECT_TRUE(peer->Failures().empty());

        int connection = 2;
        if (b.goneUntilAfterTheSend)
            peer.reset();
        post.Send(board, "42", 6);
        board.Step(tick += 100);
        if (b.goneUntilAfterTheSend) {
            for (int i = 0; i < 5; ++i)
                board.Step(tick += 100);
            peer = std::make_unique<FakeTcpPeer>(PeerScript(), port);
            connection = 1;
        }
        EXPECT_TRUE(vxtest::WaitUntil([&] {
            board.Step(tick += 100);
            return peer->ReceivedOn(connection).size() >= kNextFrame.size();
        }));
        // A few more cycles: nothing more may follow the frame.
        for (int i = 0; i < 5; ++i)
            board.Step(tick += 100);
        EXPECT_EQ(kNextFrame, peer->ReceivedOn(connection));
        EXPECT_FALSE(board->m_link.ResendPending());
    }
}

// Whatever an update sends, a frame that went nowhere while the board was away reaches it whole
// once it listens again, and only once.
struct FrameKind {
    const char* name;
    std::string script;
    std::vector<std::string> settings;
    std::function<void(Board&, OneAthletePost&)> request;
    std::string frame;
};

TEST(TransportBoardLink, EveryKindOfFrameReachesTheBoardThatComesBack)
{
    const FrameKind kinds[] = {
        {"initialisation", ";;Initialization\n" R"(\100INIT)" "\n", {},
         [](Board& b, OneAthletePost&) { b->m_initRequested = 1; }, "INIT"},
        {"message", ";;MessageHeader\n" R"(\150[)" "\n;;MessageTrailer\n" R"(\150])" "\n", {},
         [](Board& b, OneAthletePost&) { b->m_messagePending = 1; }, "[]"},
        {"athlete timer", ";;TimeRunning\n1[%s]\n", {"OutputAthleteTimer:Bool=1", "ResultsMode:Int=0"},
         [](Board& b, OneAthletePost&) { b->SetAthleteTimer(65, 0, ScoreboardModeAthleteTimer); }, "[    1:05    ]"},
        {"results", kOneAthleteResultsScript, {"ResultsMode:Int=1", "ResultsAllow:Int=2", "PageMode:Int=0"},
         [](Board& b, OneAthletePost& p) { p.Send(b, "42", 6); }, kNextFrame},
    };
    for (const FrameKind& k : kinds) {
        SCOPED_TRACE(k.name);
        auto peer = std::make_unique<FakeTcpPeer>();
        const uint16_t port = peer->Port();
        std::vector<std::string> settings = k.settings;
        settings.push_back("SerialPort:String=-1,127.0.0.1," + std::to_string(port));
        Board board({{"metric.ovb", k.script}}, settings, false);
        ASSERT_TRUE(vxtest::WaitUntil([&] { return board->m_socket.IsConnected(); }));
        ASSERT_TRUE(peer->WaitForConnections(1));
        peer.reset();

        OneAthletePost post;
        uint32_t tick = 1000;
        k.request(board, post);
        for (int i = 0; i < 5; ++i)
            board.Step(tick += 100);
        peer = std::make_unique<FakeTcpPeer>(PeerScript(), port);
        EXPECT_TRUE(vxtest::WaitUntil([&] {
            board.Step(tick += 100);
            return peer->ReceivedOn(1).size() >= k.frame.size();
        }));
        for (int i = 0; i < 5; ++i)
            board.Step(tick += 100);
        EXPECT_EQ(k.frame, peer->ReceivedOn(1));
        EXPECT_FALSE(board->m_link.ResendPending());
    }
}

// A frame long enough for a board to act while it goes out (the plug-in writes a character at a
// time): 'H', the athlete's number of this many letters, 'T'. No other 'H' is in it, so what a
// board got splits into frames at every 'H'. Kept well below what a link takes in before the board
// acknowledges it (about 64 KB on loopback): a longer frame would never go out whole.
struct LongFrame {
    std::string number;
    std::string bytes;

    explicit LongFrame(int letters)
    {
        for (int i = 0; i < letters; ++i)
            number += static_cast<char>('a' + i % 26);
        bytes = "H<" + number + ">T";
    }
};

std::vector<std::string> Pieces(const std::string& stream)
{
    std::vector<std::string> pieces;
    size_t begin = 0;
    while (begin < stream.size()) {
        size_t end = stream.find('H', begin + 1);
        if (end == std::string::npos)
            end = stream.size();
        pieces.push_back(stream.substr(begin, end - begin));
        begin = end;
    }
    return pieces;
}

std::string Describe(const std::vector<std::string>& pieces, size_t i)
{
    return "piece " + std::to_string(i + 1) + " of " + std::to_string(pieces.size()) + ", " +
           std::to_string(pieces[i].size()) + " bytes beginning \"" + pieces[i].substr(0, 8) + "\"";
}

::testing::AssertionResult OnlyWholeFrames(const std::string& stream, const LongFrame& frame)
{
    if (stream.empty())
        return ::testing::AssertionFailure() << "nothing arrived";
    const std::vector<std::string> pieces = Pieces(stream);
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i] != frame.bytes)
            return ::testing::AssertionFailure() << Describe(pieces, i) << ", is not the whole frame";
    }
    return ::testing::AssertionSuccess();
}

// Frames cut short, each one a head of the frame with nothing missing inside it, then the frame.
::testing::AssertionResult HeadsThenTheWholeFrame(const std::string& stream, const LongFrame& frame)
{
    const std::vector<std::string> pieces = Pieces(stream);
    if (pieces.empty() || pieces.back() != frame.bytes)
        return ::testing::AssertionFailure() << "the whole frame did not come last";
    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
        if (pieces[i].size() >= frame.bytes.size() || frame.bytes.compare(0, pieces[i].size(), pieces[i]) != 0)
            return ::testing::AssertionFailure() << Describe(pieces, i) << ", is not the head of the frame";
    }
    return ::testing::AssertionSuccess();
}

// Runs updates until the board has a whole frame (or the wait runs out), then a few more: nothing
// may follow it.
template <typename Received>
bool StepUntilWholeFrame(Board& board, uint32_t& tick, const LongFrame& frame, Received received)
{
    const bool whole = vxtest::WaitUntil(
        [&] {
            board.Step(tick += 100);
            const std::string stream = received();
            return stream.size() >= frame.bytes.size() &&
                   stream.compare(stream.size() - frame.bytes.size(), std::string::npos, frame.bytes) == 0;
        },
        5000);
    for (int i = 0; i < 3; ++i)
        board.Step(tick += 100);
    return whole;
}

const std::vector<std::string> kResultsAtOnce = {"ResultsMode:Int=1", "ResultsAllow:Int=2", "PageMode:Int=0"};

std::vector<std::string> Settings(const std::string& link)
{
    std::vector<std::string> settings = kResultsAtOnce;
    settings.push_back("SerialPort:String=" + link);
    return settings;
}

// The board resets the link while a frame comes: the frame stops there, and the connection the
// plug-in makes next carries whole frames from its first byte on. What this guards is the hold-back:
// no more of the cut frame goes out, on the new connection either, and the frame goes again whole.
// It does not reach a reconnect inside a character's send: a client's new connection is never up
// in the poll that starts it, so no byte of that character can reach it (a server taking a newer
// peer can, and the next test covers that).
TEST(TransportBoardLink, TheConnectionAfterAResetInTheMiddleOfAFrameCarriesOnlyWholeFrames)
{
    const LongFrame frame(20000);
    int cut = 0;
    for (int round = 0; round < 10 && cut < 4; ++round) {
        SCOPED_TRACE(round);
        FakeTcpPeer peer(PeerScript().Expect(frame.bytes.substr(0, 100)).Reset());
        peer.SetLaterScript(PeerScript());
        Board board({{"metric.ovb", kOneAthleteResultsScript}}, Settings("-1,127.0.0.1," + std::to_string(peer.Port())), false);
        ASSERT_TRUE(vxtest::WaitUntil([&] { return board->m_socket.IsConnected(); }));
        OneAthletePost post;
        uint32_t tick = 1000;
        post.Send(board, frame.number.c_str(), 5);
        board.Step(tick);
        ASSERT_TRUE(peer.WaitForScriptsCompleted(1));
        if (!board->m_link.ResendPending())
            continue; // the whole frame went before the reset
        ++cut;
        EXPECT_TRUE(StepUntilWholeFrame(board, tick, frame, [&] { return peer.ReceivedOn(2); }));
        EXPECT_TRUE(OnlyWholeFrames(peer.ReceivedOn(2), frame));
        EXPECT_EQ(2, peer.Connections());
    }
    EXPECT_GE(cut, 4) << "too few resets came while a frame went out";
}

// A board that serves: a newer peer replaces the one a frame is going to. It gets whole frames only,
// and no stray character of the frame that was going out when it came. That character would go
// only now and then (when the peer is taken inside a character's send), so many peers come.
TEST(TransportBoardLink, APeerTakenInTheMiddleOfAFrameGetsOnlyWholeFrames)
{
    Board board({{"metric.ovb", kOneAthleteResultsScript}}, Settings("-2,,0"), false);
    const uint16_t port = board->m_socket.GetListenerPort();
    ASSERT_NE(0, port);
    auto current = std::make_unique<FakeTcpClient>(port);
    ASSERT_TRUE(vxtest::WaitUntil([&] { return board->m_socket.IsConnected(); }));
    const LongFrame frame(5000);
    OneAthletePost post;
    uint32_t tick = 1000;
    int taken = 0;
    for (int round = 0; round < 80 && taken < 40; ++round) {
        SCOPED_TRACE(round);
        const size_t before = current->Received().Size();
        post.Send(board, frame.number.c_str(), 10 + round);
        std::unique_ptr<FakeTcpClient> next;
        std::thread newcomer([&] {
            // Comes once the frame is on its way to the current peer.
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (current->Received().Size() <= before && std::chrono::steady_clock::now() < end)
                std::this_thread::yield();
            next = std::make_unique<FakeTcpClient>(port);
        });
        const unsigned link = board->m_socket.GetLinkCount();
        board.Step(tick += 100);
        newcomer.join();
        ASSERT_TRUE(next->IsConnected());
        // A newcomer that came after the frame is taken by a later update and gets nothing before
        // the next post: that round shows nothing here.
        if (board->m_socket.GetLinkCount() != link) {
            ++taken;
            StepUntilWholeFrame(board, tick, frame, [&] { return next->Received().Text(); });
            ASSERT_TRUE(OnlyWholeFrames(next->Received().Text(), frame)) << "newcomer " << taken;
        }
        current = std::move(next);
    }
    EXPECT_GE(taken, 40) << "too few peers came while a frame went out";
}

// A board that stops reading in the middle of a frame: the character that finds the link full
// does not go out, and neither does any after it on that link, though the link has room again
// when the board reads on. The board gets the frame's head, then the whole frame.
TEST(TransportBoardLink, ABoardThatFallsBehindGetsNothingAfterACharacterThatDidNotGoOut)
{
    FakeTcpPeer peer(PeerScript().Hold(5));
    peer.SetReceiveBuffer(2048);
    Board board({{"metric.ovb", kOneAthleteResultsScript}}, Settings("-1,127.0.0.1," + std::to_string(peer.Port())), false);
    ASSERT_TRUE(vxtest::WaitUntil([&] { return board->m_socket.IsConnected(); }));
    ASSERT_TRUE(peer.WaitForConnections(1));
    // Little room on either side, and every character out at once: the link is full after a few
    // kilobytes, long before the frame's end.
    int small = 4096;
    ASSERT_TRUE(board->m_socket.SetOption(SOL_SOCKET, SO_SNDBUF, &small, sizeof small));
    board->m_socket.SetNoDelay(true);
    const LongFrame frame(30000);
    OneAthletePost post;
    uint32_t tick = 1000;
    post.Send(board, frame.number.c_str(), 5);
    board.Step(tick);
    ASSERT_TRUE(board->m_link.ResendPending()) << "the link never filled";
    ASSERT_TRUE(peer.WaitForScriptsCompleted(1));
    // Room enough now for the whole frame at once.
    int large = 1 << 20;
    ASSERT_TRUE(board->m_socket.SetOption(SOL_SOCKET, SO_SNDBUF, &large, sizeof large));
    board->m_socket.SetNoDelay(false);
    EXPECT_TRUE(StepUntilWholeFrame(board, tick, frame, [&] { return peer.ReceivedOn(1); }));
    EXPECT_TRUE(HeadsThenTheWholeFrame(peer.ReceivedOn(1), frame));
    EXPECT_EQ(1, peer.Connections());
    EXPECT_TRUE(peer.Failures().empty());
}

// Two bytes a character, and the link takes only the first byte of one: that character has not
// gone out. The frame stops there and goes again whole, rather than counting as sent with a byte
// missing from it (the cut is ShortSend's: a real link takes two bytes whole or not at all).
TEST(TransportBoardLink, ACharacterOfTwoBytesGoesOutOnlyWhenBothBytesDo)
{
    struct Cut {
        const char* name;
        char character; // of "H<41>T"
    };
    auto wide = [](const std::string& text) {
        std::string bytes;
        for (char c : text)
            bytes += std::string{c, '\0'};
        return bytes;
    };
    for (const Cut& c : {Cut{"in the middle of the frame", '4'}, Cut{"the frame's last character", 'T'}}) {
        SCOPED_TRACE(c.name);
        FakeTcpPeer peer;
        std::vector<std::string> settings = Settings("-1,127.0.0.1," + std::to_string(peer.Port()));
        settings.push_back("CharMode:Int=1");
        Board board({{"metric.ovb", kOneAthleteResultsScript}}, settings, false);
        ASSERT_TRUE(vxtest::WaitUntil([&] { return board->m_socket.IsConnected(); }));
        OneAthletePost post;
        uint32_t tick = 1000;
        sbtest::CutNextSend(std::string{c.character, '\0'}, 1);
        post.Send(board, "41", 5);
        board.Step(tick);
        ASSERT_TRUE(sbtest::SendWasCut());
        EXPECT_TRUE(board->m_link.ResendPending());
        const std::string head = kFirstFrame.substr(0, kFirstFrame.find(c.character));
        const std::string expected = wide(head) + c.character + wide(kFirstFrame);
        EXPECT_TRUE(vxtest::WaitUntil([&] {
            board.Step(tick += 100);
            return peer.Received().Size() >= expected.size();
        }));
        for (int i = 0; i < 3; ++i)
            board.Step(tick += 100);
        EXPECT_EQ(expected, peer.Received().Text());
        EXPECT_FALSE(board->m_link.ResendPending());
    }
}

} // namespace
