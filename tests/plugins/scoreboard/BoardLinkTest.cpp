// A scoreboard on TCP whose board drops the link and comes back: the next frame reaches the board
// whole, and only whole, on the new connection.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "tests/plugins/scoreboard/ScoreboardFixture.h"
#include "tests/support/FakeTcpPeer.h"
#include "tests/support/WaitUntil.h"

using sbtest::Board;
using vxtest::FakeTcpPeer;
using vxtest::PeerScript;

namespace {

// One results frame: header, the athlete's number, trailer.
const std::string kResultsScript =
    ";;ResultsHeader\n" R"(\130H)" "\n;;ResultsTrailer\n" R"(\130T)" "\n;;Results\n" R"(\143<%s>)" "\n";
const std::string kFirstFrame = "H<41>T";
const std::string kNextFrame = "H<42>T";

struct LinkBreak {
    const char* name;
    PeerScript firstConnection; // what the board does with the first frame
    bool goneUntilAfterTheSend; // the board stops listening, and listens again after the next frame
};

// A results post of one athlete, shown at once.
struct Post {
    sbtest::Competition c {EventLongJump};
    CVXEvent event;

    Post() { c.Add("41", "N", "", "", {7.1}); }
    void Send(Board& board, const char* id, int stamp)
    {
        event = c.event;
        event.m_rounds[0].m_flights[0].m_athletes[0].m_id = id;
        event.m_changeStamp = stamp;
        board->SetEventContext(0, 1, 1, ScoreboardModeResults, 0, 0, 0);
        board.Show(&event, &event.m_rounds[0], &event.m_rounds[0].m_flights[0], {0});
    }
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
        Board board({{"metric.ovb", kResultsScript}},
                    {"SerialPort:String=-1,127.0.0.1," + std::to_string(port), "ResultsMode:Int=1",
                     "ResultsAllow:Int=2", "PageMode:Int=0"},
                    false);
        ASSERT_TRUE(vxtest::WaitUntil([&] { return board->m_socket.IsConnected(); }));
        Post post;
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
        EXPECT_FALSE(board->m_resendPending);
    }
}

// Whatever an update sends, a frame that went nowhere while the board was away reaches it whole
// once it listens again, and only once.
struct FrameKind {
    const char* name;
    std::string script;
    std::vector<std::string> settings;
    std::function<void(Board&, Post&)> request;
    std::string frame;
};

TEST(TransportBoardLink, EveryKindOfFrameReachesTheBoardThatComesBack)
{
    const FrameKind kinds[] = {
        {"initialisation", ";;Initialization\n" R"(\100INIT)" "\n", {},
         [](Board& b, Post&) { b->m_initRequested = 1; }, "INIT"},
        {"message", ";;MessageHeader\n" R"(\150[)" "\n;;MessageTrailer\n" R"(\150])" "\n", {},
         [](Board& b, Post&) { b->m_messagePending = 1; }, "[]"},
        {"athlete timer", ";;TimeRunning\n1[%s]\n", {"OutputAthleteTimer:Bool=1", "ResultsMode:Int=0"},
         [](Board& b, Post&) { b->SetAthleteTimer(65, 0, ScoreboardModeAthleteTimer); }, "[    1:05    ]"},
        {"results", kResultsScript, {"ResultsMode:Int=1", "ResultsAllow:Int=2", "PageMode:Int=0"},
         [](Board& b, Post& p) { p.Send(b, "42", 6); }, kNextFrame},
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

        Post post;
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
        EXPECT_FALSE(board->m_resendPending);
    }
}

} // namespace
