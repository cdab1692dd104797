/*
 * Drives a simulated board through time to check which results pages it sends and when. Paging
 * builds a long-jump competition whose athlete i has i as the field the \143 lines print and a
 * mark of 7.00 plus i hundredths unless firstMarks replaces it, and Post hands the board every
 * athlete in order. Each Step moves the board to a tick in milliseconds and Take returns what it
 * sent since the last Take, so each expectation covers one interval. kFrame wraps every sent page
 * in H and T, and Settings fixes the page time at 5000 and the conversion wait at 3000.
 */
#include <gtest/gtest.h>

#include <map>

#include "tests/plugins/scoreboard/ScoreboardFixture.h"

using sbtest::Board;
using sbtest::Competition;

namespace {

const std::string kFrame = ";;ResultsHeader\n" R"(\130H)" "\n;;ResultsTrailer\n" R"(\130T)" "\n";

struct Paging {
    Competition c {EventLongJump};
    CVXEvent event;
    CVXRound round;
    CVXFlight flight;

    // Marks differ by a hundredth so each athlete's result is distinct; firstMarks replaces the
    // first entries' marks, as with MarkFoul or MarkNoMark.
    explicit Paging(int athletes, std::vector<double> firstMarks = {})
    {
        for (int i = 0; i < athletes; ++i) {
            std::vector<double> marks {7.0 + i / 100.0};
            if (i < static_cast<int>(firstMarks.size()))
                marks = {firstMarks[i]};
            c.Add(std::to_string(i).c_str(), "N", "", "", marks);
        }
        event = c.event;
        round = c.Round();
        flight = c.Flight();
        // A later test raises this stamp to tell the board the same event has new results.
        event.m_changeStamp = 1000;
    }
    // Units 0 picks the metric script, and the board gets every athlete's index in flight order.
    void Post(Board& b, int units = 0, uint8_t markFlag = 1)
    {
        b->SetEventContext(units, markFlag, 1, ScoreboardModeResults, 0, 0, 0);
        std::vector<int> refs;
        for (int i = 0; i < flight.m_athletes.GetSize(); ++i)
            refs.push_back(i);
        b.Show(&event, &round, &flight, refs);
    }
};

std::vector<std::string> Settings(std::vector<std::string> extra)
{
    std::vector<std::string> s = {"ResultsMode:Int=1", "ResultsAllow:Int=2", "PageMode:Int=1", "PageSize:Int=1",
                                  "PageTime:Int=5000", "AutoConvertWaitTime:Int=3000", "EnglishScript:String=english.ovb"};
    s.insert(s.end(), extra.begin(), extra.end());
    return s;
}

// One athlete a page: athlete 0 at 10000, nothing at 12000, then the next athlete every 5000,
// wrapping back to athlete 0 at 25000.
TEST(Paging, CyclesAthletesEveryPageTime)
{
    Paging p(3);
    Board b({{"metric.ovb", kFrame + ";;Results\n" R"(\143<%s>)" "\n"}}, Settings({}));
    p.Post(b);
    b.Step(10000);
    EXPECT_EQ("H<0>T", b.Take());
    b.Step(12000);
    EXPECT_EQ("", b.Take());
    b.Step(15000);
    EXPECT_EQ("H<1>T", b.Take());
    b.Step(20000);
    EXPECT_EQ("H<2>T", b.Take());
    b.Step(25000);
    EXPECT_EQ("H<0>T", b.Take());
}

// The new stamp at 16000 resends the athlete on show and restarts the page time, so athlete 2
// waits until 21000 rather than 20000.
TEST(Paging, ChangedResultsStayOnTheShownAthleteAndRestartThePageTime)
{
    Paging p(3);
    Board b({{"metric.ovb", kFrame + ";;Results\n" R"(\143<%s>)" "\n"}}, Settings({}));
    p.Post(b);
    b.Step(10000);
    b.Step(15000);
    EXPECT_EQ("H<0>TH<1>T", b.Take());
    p.event.m_changeStamp = 1001; // the host posts new results of the same event
    b.Step(16000);
    EXPECT_EQ("H<1>T", b.Take());
    b.Step(20000);
    EXPECT_EQ("", b.Take());
    b.Step(21000);
    EXPECT_EQ("H<2>T", b.Take());
}

// In standings mode an athlete without a mark is shown from the StartList section, so S5 goes out,
// not R5.
TEST(Paging, StandingsShowTheStartListUntilTheFirstMark)
{
    Competition c(EventLongJump);
    c.Add("5", "N", "", "");
    Board b({{"standings.ovb", kFrame + ";;Results\n" R"(\143R%s)" "\n;;StartList\n" R"(\143S%s)" "\n"}},
            Settings({"StandingsScript:String=standings.ovb"}));
    b->SetEventContext(0, 1, 1, ScoreboardModeStandings, 0, 0, 0);
    b.Show(&c.event, &c.Round(), &c.Flight(), {0});
    b.Step(10000);
    EXPECT_EQ("HS5T", b.Take());
}

// Results[1] is sent first though Results[2] stands first in the script, and the two alternate
// every page time.
TEST(Paging, TwoPagesAlternateForOneAthlete)
{
    Paging p(1);
    Board b({{"metric.ovb", kFrame + ";;Results[2]\n" R"(\143B%s)" "\n;;Results[1]\n" R"(\143A%s)" "\n"}}, Settings({}));
    p.Post(b);
    std::string seen;
    for (uint32_t t = 10000; t <= 25000; t += 5000) {
        b.Step(t);
        seen += b.Take() + "|";
    }
    EXPECT_EQ("HA0T|HB0T|HA0T|HB0T|", seen);
}

// A result the message came before (both handed to the board in one update) counts as shown on
// the page it would have had: the board stays on the message for a page time and then goes on
// with the page after it, as a board that showed the result before the message does. Each board's
// frames are given with the tick they went out at.
TEST(Paging, AResultBehindAMessageCountsAsShownOnItsPage)
{
    const std::string script = kFrame + ";;Results[2]\n" R"(\143B%s)" "\n;;Results[1]\n" R"(\143A%s)" "\n"
                               ";;MessageHeader\n" R"(\130[)" "\n;;MessageTrailer\n" R"(\130])" "\n";
    // The shown board sends page A at 10000 before the message; the behind board sends the message
    // as its first frame and then B at 15200, never A, as the shown board goes on to B at 15000.
    Paging p(1);
    Board shown({{"metric.ovb", script}}, Settings({}));
    Board behind({{"metric.ovb", script}}, Settings({}));
    std::map<Board*, std::string> seen;
    auto step = [&](Board& b, uint32_t t) {
        b.Step(t);
        const std::string sent = b.Take();
        if (!sent.empty())
            seen[&b] += std::to_string(t) + ":" + sent + " ";
    };
    p.Post(shown);
    step(shown, 10000);
    p.Post(behind);
    for (Board* b : {&shown, &behind})
        (*b)->m_messagePending = 1;
    for (uint32_t t = 10100; t <= 20200; t += 100) {
        step(shown, t);
        step(behind, t);
    }
    EXPECT_EQ("10000:HA0T 10100:[] 15000:HB0T 20000:HA0T ", seen[&shown]);
    EXPECT_EQ("10100:[] 15200:HB0T 20200:HA0T ", seen[&behind]);
}

// With one athlete and one page a turn has nothing new to send; InvalidateDisplay makes the next
// step send the same page again.
TEST(Paging, RepostOfSameStampDoesNotResendUntilTurn)
{
    Paging p(1);
    Board b({{"metric.ovb", kFrame + ";;Results\n" R"(\143<%s>)" "\n"}}, Settings({}));
    p.Post(b);
    b.Step(10000);
    EXPECT_EQ("H<0>T", b.Take());
    // One page, one athlete: a turn changes nothing, so nothing is sent again.
    b.Step(15000);
    EXPECT_EQ("", b.Take());
    b->InvalidateDisplay();
    b.Step(15100);
    EXPECT_EQ("H<0>T", b.Take());
}

// Once the paging ended on the converted page, a forced resend shows that page again and the board
// owes nothing after it (an exit would otherwise wait for it).
TEST(Paging, AutoConvertShowsOtherUnitsOnceAfterWaitAndAgainOnAResend)
{
    // The converted page waits the full 3000 after the metric one, so nothing at 12900 and the
    // English page at 13000, after which nothing more goes out up to 40000.
    Paging p(1);
    Board b({{"metric.ovb", kFrame + ";;Results\n" R"(\146M%s)" "\n"},
             {"english.ovb", kFrame + ";;Results\n" R"(\146E%s)" "\n"}},
            Settings({"AutoConvert:Bool=1"}));
    p.Post(b);
    b.Step(10000);
    EXPECT_EQ("HM7.00 T", b.Take());
    b.Step(12900);
    EXPECT_EQ("", b.Take());
    b.Step(13000);
    EXPECT_EQ("HE22'11.75\"T", b.Take());
    for (uint32_t t = 13100; t <= 40000; t += 100)
        b.Step(t);
    EXPECT_EQ("", b.Take());
    EXPECT_EQ(3, b->m_loadedKind);
    EXPECT_FALSE(b->HasPendingOutput());
    b->InvalidateDisplay();
    b.Step(40100);
    EXPECT_EQ("HE22'11.75\"T", b.Take());
    EXPECT_FALSE(b->HasPendingOutput());
    for (uint32_t t = 40200; t <= 60000; t += 100)
        b.Step(t);
    EXPECT_EQ("", b.Take());
}

TEST(Paging, FoulIsNotConverted)
{
    // A foul shows as X and the board never turns to the converted script; the loaded kind stays 2
    // here, where the converted case reaches 3.
    Paging p(1, {MarkFoul});
    Board b({{"metric.ovb", kFrame + ";;Results\n" R"(\146M%s)" "\n"},
             {"english.ovb", kFrame + ";;Results\n" R"(\146E%s)" "\n"}},
            Settings({"AutoConvert:Bool=1"}));
    p.Post(b);
    b.Step(10000);
    EXPECT_EQ("HMXT", b.Take());
    for (uint32_t t = 10100; t <= 40000; t += 100)
        b.Step(t);
    EXPECT_EQ("", b.Take());
    EXPECT_EQ(2, b->m_loadedKind);
}

TEST(Paging, UntimedSendsOncePerPostAndConvertsAfterWait)
{
    // Without page mode every athlete goes into one frame once per post, and the converted frame
    // follows the 3000 wait, here at the 13100 step.
    Paging p(2);
    Board b({{"metric.ovb", kFrame + ";;Results\n" R"(\143M%s)" "\n"},
             {"english.ovb", kFrame + ";;Results\n" R"(\143E%s)" "\n"}},
            Settings({"PageMode:Int=0", "AutoConvert:Bool=1"}));
    p.Post(b);
    b.Step(10000);
    EXPECT_EQ("HM0M1T", b.Take());
    b.Step(10100);
    EXPECT_EQ("", b.Take());
    b.Step(13100);
    EXPECT_EQ("HE0E1T", b.Take());
    b.Step(20000);
    EXPECT_EQ("", b.Take());
}

TEST(Paging, ResultsNeedTheirDisplaySetting)
{
    // With AutoDisplayMark off this post sends nothing, even at the board's first step.
    Paging p(1);
    Board b({{"metric.ovb", kFrame + ";;Results\n" R"(\143<%s>)" "\n"}}, Settings({"AutoDisplayMark:Bool=0"}));
    b->SetEventContext(0, 1, 0, ScoreboardModeResults, 0, 0, 0); // a new mark, not shown at once
    b.Show(&p.event, &p.round, &p.flight, {0});
    b.Step(10000);
    EXPECT_EQ("", b.Take());
}

TEST(Paging, StartListWhenShownAthleteHasNoMark)
{
    // In results mode an athlete whose mark is MarkNoMark is also shown from the StartList
    // section.
    Paging p(1, {MarkNoMark});
    Board b({{"metric.ovb", kFrame + ";;Results\n" R"(\143R%s)" "\n;;StartList\n" R"(\143S%s)" "\n"}}, Settings({}));
    p.Post(b);
    b.Step(10000);
    EXPECT_EQ("HS0T", b.Take());
}

} // namespace
