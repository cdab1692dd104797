/*
 * Checks how the document picks who is current, on deck and in the hole, and which attempt or
 * bar-height number it reports. UpNext fills the competition order and marks the up-next state
 * dirty before each update call. DistanceUpNext sets up a shot put with three final attempts, and
 * HeightUpNext sets up a high jump over three bar heights. The tests read the three slots back
 * from the flight. In the expected values, distance events leave an unfilled slot at -1 and height
 * events at -3, while a flight with nobody left shows -2.
 */
#include <gtest/gtest.h>

#include "RankingFixture.h"

using namespace vxtest;

namespace {

// Single-letter aliases let a height's three attempt slots read as a row such as {X, O, 0}.
constexpr int O = AttemptClear;
constexpr int X = AttemptMiss;
constexpr int P = AttemptPass;

class UpNext : public CompetitionTest {
protected:
    // The competition order: athlete indexes as the screens fill it.
    void SetOrder(const std::vector<int>& indexes)
    {
        // Clears the order first so entries from an earlier setup do not remain.
        doc.m_order.RemoveAll();
        for (int i : indexes)
            doc.m_order.Add(i);
    }
    std::vector<int> Indexes(int f = 0)
    {
        const CVXFlight& F = Flight(f);
        return {F.m_current, F.m_onDeck, F.m_inTheHole};
    }
    // Sets the dirty flag because the update searches only when it is set, as
    // NothingDirtyNothingSearched shows.
    int Horizontal(int forced, int n)
    {
        doc.m_upNextDirty = 1;
        return doc.UpdateUpNextHorizontal(forced, n, 0, 0, 0);
    }
    int Vertical(int forced, int n, int f = 0)
    {
        doc.m_upNextDirty = 1;
        return doc.UpdateUpNextVertical(forced, n, 0, 0, f);
    }
};

class DistanceUpNext : public UpNext {
protected:
    void SetUp() override
    {
        UpNext::SetUp();
        SetEvent(EventShotPut);
        Flight().m_horizontal.m_finalAttempts = 3;
    }
};

} // namespace

// C and D have no marks, so they come first in order. A and B each have one mark, and A, earlier
// in the order, takes the third slot. The return value 1 is the attempt number, and the flag is
// cleared.
TEST_F(DistanceUpNext, FewestAttemptsFirstInCompetitionOrder)
{
    AddThrower("A", {7.0});
    AddThrower("B", {-4});
    AddThrower("C", {});
    AddThrower("D", {});
    SetOrder({0, 1, 2, 3});
    EXPECT_EQ(Horizontal(-1, 4), 1);
    EXPECT_EQ(Indexes(), (std::vector<int>{2, 3, 0}));
    EXPECT_EQ(doc.m_upNextDirty, 0);
}

// The 255 entry matches no athlete and is skipped. The remaining athletes follow the order 3, 1,
// 0, not their indexes.
TEST_F(DistanceUpNext, OrderDecidesNotTheIndex)
{
    AddThrower("A", {});
    AddThrower("B", {});
    AddThrower("C", {});
    AddThrower("D", {});
    SetOrder({3, 255, 1, 0, 2});
    Horizontal(-1, 5);
    EXPECT_EQ(Indexes(), (std::vector<int>{3, 1, 0}));
}

// Not-checked-in, suspended, qualified and retired athletes get no slot. Only A and B remain, so
// the hole is -1.
TEST_F(DistanceUpNext, StatusesThatDoNotJump)
{
    AddThrower("absent", {}, StatusNotCheckedIn);
    AddThrower("suspended", {}, StatusSuspended);
    AddThrower("qualified", {}, StatusQualified);
    AddThrower("retired", {}, StatusRetired);
    AddThrower("A", {});
    AddThrower("B", {7.0});
    SetOrder({0, 1, 2, 3, 4, 5});
    Horizontal(-1, 6);
    EXPECT_EQ(Indexes(), (std::vector<int>{4, 5, -1}));
}

// A's trailing 0 mark counts as an attempt still to enter. A therefore goes first despite being
// last in the order.
TEST_F(DistanceUpNext, MarkNotYetEnteredIsUpAgain)
{
    AddThrower("A", {7.0, 0});
    AddThrower("B", {7.0});
    AddThrower("C", {7.0});
    SetOrder({1, 2, 0});
    Horizontal(-1, 3);
    EXPECT_EQ(Indexes(), (std::vector<int>{0, 1, 2}));
}

// Forcing index 2 puts C up although C is suspended and has more marks. C is set to competing, and
// the result 3 follows from C's two marks.
TEST_F(DistanceUpNext, ForcedAthleteIsUpAndCompeting)
{
    AddThrower("A", {});
    AddThrower("B", {});
    AddThrower("C", {7.0, 7.0}, StatusSuspended);
    SetOrder({0, 1, 2});
    EXPECT_EQ(Horizontal(2, 3), 3);
    EXPECT_EQ(Indexes(), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(Athlete(2).m_status, uint32_t(StatusCompeting));
}

// All three attempts are done and there is no final, so every slot empties and the number stays at
// 3.
TEST_F(DistanceUpNext, NobodyLeft)
{
    AddThrower("A", {7.0, 7.1, 7.2});
    AddThrower("B", {7.0, 7.1, 7.2});
    SetOrder({0, 1});
    Flight().m_current = 1;
    Flight().m_onDeck = -1;
    Flight().m_inTheHole = 0;
    // A finished flight without a final stands at its last attempt.
    EXPECT_EQ(Horizontal(-1, 2), 3);
    EXPECT_EQ(Indexes(), (std::vector<int>{-2, -1, -2}));
}

// Only the two finalists are searched once the final has started. X, with three marks, comes
// before Y with four. Z gets no slot, and the number is 4.
TEST_F(DistanceUpNext, FinalConsidersOnlyTheFinalists)
{
    CHorizontalEvent& h = Flight().m_horizontal;
    h.m_prelimAttempts = 3;
    h.m_finalAttempts = 3;
    h.m_athletesToFinal = 2;
    h.m_finalStarted = 1;
    AddThrower("X", {7.0, 7.1, 7.2});
    AddThrower("Y", {7.0, 7.1, 7.2, 7.3});
    AddThrower("Z", {6.0, 6.1, 6.2}); // not a finalist: third in the order
    SetOrder({0, 1, 2});
    EXPECT_EQ(Horizontal(-1, 3), 4);
    EXPECT_EQ(Indexes(), (std::vector<int>{0, 1, -1}));
}

// With the flag clear, the call returns only the current athlete's next attempt, A's second. The
// call with n=0 returns 0 and leaves the flag set.
TEST_F(DistanceUpNext, NothingDirtyNothingSearched)
{
    AddThrower("A", {7.0});
    AddThrower("B", {});
    SetOrder({0, 1});
    Flight().m_current = 0;
    doc.m_upNextDirty = 0;
    EXPECT_EQ(doc.UpdateUpNextHorizontal(-1, 2, 0, 0, 0), 2); // only the attempt number is worked out
    EXPECT_EQ(Flight().m_current, 0);
    doc.m_upNextDirty = 1;
    EXPECT_EQ(doc.UpdateUpNextHorizontal(-1, 0, 0, 0, 0), 0);
    EXPECT_EQ(doc.m_upNextDirty, 1);
}

// A has two marks. With no one current the number is 1, and with A current it is 3. With nobody
// left it is the last attempt: 3 before the final, 6 once it has started or when there are no
// prelims.
TEST_F(DistanceUpNext, AttemptNumbers)
{
    CHorizontalEvent& h = Flight().m_horizontal;
    AddThrower("A", {7.0, 7.1});
    SetOrder({0});
    struct Case {
        int prelim, finals;
        bool started;
        int current;
        int expected;
    };
    const Case cases[] = {
        {0, 6, false, -1, 1},
        {0, 6, false, 0, 3},
        {3, 3, false, -2, 3},
        {3, 3, true, -2, 6},
        {0, 6, false, -2, 6}, // without a final: the event's last attempt, never 0
    };
    for (const Case& c : cases) {
        h.m_prelimAttempts = c.prelim;
        h.m_finalAttempts = c.finals;
        h.m_finalStarted = c.started ? 1 : 0;
        Flight().m_current = static_cast<int16_t>(c.current);
        doc.UpdateAttemptNumber(0, 0, 0, 1);
        EXPECT_EQ(doc.m_attemptNumber, c.expected) << c.prelim << "/" << c.finals << " current " << c.current;
    }

    // The final flight counts its own attempts.
    const int f = Round().AddFlight(FinalFlightNumber);
    Flight(f).m_horizontal.m_prelimAttempts = 3;
    Flight(f).m_horizontal.m_finalAttempts = 3;
    AddThrower("A", {7.0, 7.1, 7.2, 7.3}, StatusCompeting, f);
    Flight(f).m_current = 0;
    doc.UpdateAttemptNumber(0, 0, f, 1);
    EXPECT_EQ(doc.m_attemptNumber, 2);
    Flight(f).m_current = -2;
    doc.UpdateAttemptNumber(0, 0, f, 1);
    EXPECT_EQ(doc.m_attemptNumber, 3);
}

// Height events -------------------------------------------------------------------------------

namespace {

class HeightUpNext : public UpNext {
protected:
    void SetUp() override
    {
        UpNext::SetUp();
        SetEvent(EventHighJump);
        SetHeights({2.00, 2.05, 2.10});
    }
};

} // namespace

// B has no attempt at 2.00 and goes before A, who already missed once there. The bar-height number
// is 1.
TEST_F(HeightUpNext, FewestAttemptsAtTheHeightFirst)
{
    AddJumper("A", {{X, 0, 0}});
    AddJumper("B", {});
    SetOrder({0, 1});
    EXPECT_EQ(Vertical(-1, 2), 1);
    EXPECT_EQ(Indexes(), (std::vector<int>{1, 0, -3}));
}

// Only athletes with jumps left at 2.00 count. C has none used, then A and D each have one miss,
// in order. "done" cleared the height, and B waits with two misses because the slots are full.
TEST_F(HeightUpNext, ThreeAtTheLowestHeightWithJumpsLeft)
{
    AddJumper("A", {{X, 0, 0}});
    AddJumper("B", {{X, X, 0}});
    AddJumper("done", {{O, 0, 0}});
    AddJumper("C", {});
    AddJumper("D", {{X, 0, 0}});
    SetOrder({0, 1, 2, 3, 4});
    Vertical(-1, 5);
    EXPECT_EQ(Indexes(), (std::vector<int>{3, 0, 4}));
}

// At 2.00 everyone has cleared, passed or is out, so the bar moves to 2.05 and the number is 2. A
// and B have no attempts there yet, and C has one miss.
TEST_F(HeightUpNext, BarMovesUpWhenTheHeightIsDone)
{
    AddJumper("A", {{O, 0, 0}});
    AddJumper("B", {{P, P, P}});
    AddJumper("out", {{X, X, X}}, StatusFinished);
    AddJumper("C", {{X, O, 0}, {X, 0, 0}});
    SetOrder({0, 1, 2, 3});
    EXPECT_EQ(Vertical(-1, 4), 2);
    EXPECT_EQ(Indexes(), (std::vector<int>{0, 1, 3}));
}

// B cleared 2.05, so only A still jumps at that height and the other two slots are -3.
TEST_F(HeightUpNext, AloneAtTheHeight)
{
    AddJumper("A", {{O, 0, 0}, {X, 0, 0}});
    AddJumper("B", {{O, 0, 0}, {O, 0, 0}});
    SetOrder({0, 1});
    Vertical(-1, 2);
    EXPECT_EQ(Indexes(), (std::vector<int>{0, -3, -3}));
}

// With everyone finished, all slots are -2, the number stays at the last height reached, and the
// temporary-up value resets to -1.
TEST_F(HeightUpNext, NobodyLeftAndTheBarHeightNumber)
{
    AddJumper("A", {{O, 0, 0}, {X, X, X}}, StatusFinished);
    AddJumper("B", {{O, 0, 0}, {O, 0, 0}, {X, X, X}}, StatusFinished);
    SetOrder({0, 1});
    Flight().m_temporaryUp = 1;
    EXPECT_EQ(Vertical(-1, 2), 3);
    EXPECT_EQ(Indexes(), (std::vector<int>{-2, -2, -2}));
    EXPECT_EQ(Flight().m_temporaryUp, -1);
}

// Forcing the suspended B makes B current and competing, and the temporary-up value stays 1.
TEST_F(HeightUpNext, ForcedAthleteKeepsTheTemporaryUp)
{
    AddJumper("A", {});
    AddJumper("B", {}, StatusSuspended);
    AddJumper("C", {});
    SetOrder({0, 1, 2});
    Flight().m_temporaryUp = 1;
    Vertical(1, 3);
    EXPECT_EQ(Indexes(), (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(Flight().m_temporaryUp, 1);
    EXPECT_EQ(Athlete(1).m_status, uint32_t(StatusCompeting));
}

// A suspended athlete who still owes attempts at 2.00 blocks the move to 2.05. Every slot becomes
// -2 and one warning is raised; otherwise A and B continue at 2.05 with no alert.
TEST_F(HeightUpNext, SuspendedAthleteOwingTheHeightBelowHoldsTheBar)
{
    struct Case {
        std::vector<Slots> marks;
        bool holds;
    };
    const Case cases[] = {
        {{}, true},                         // never jumped 2.00
        {{{X, 0, 0}}, true},                // one miss at 2.00, two attempts still owed
        {{{O, 0, 0}}, false},               // cleared 2.00
        {{{P, P, P}}, false},               // passed 2.00
        {{{X, X, P}}, false},               // all three attempts used
        {{{O, 0, 0}, {X, 0, 0}}, false},    // already at 2.05 with the others
    };
    for (const Case& c : cases) {
        // The event is rebuilt for each case so athletes and alerts from the previous case do not
        // carry over.
        doc.RemoveEvent(0);
        doc.AddEvent(1, 1, 1);
        SetEvent(EventHighJump);
        SetHeights({2.00, 2.05, 2.10});
        alerts.texts.clear();
        AddJumper("A", {{O, 0, 0}});
        AddJumper("B", {{X, O, 0}});
        AddJumper("S", c.marks, StatusSuspended);
        SetOrder({0, 1, 2});
        Vertical(-1, 3);
        if (c.holds) {
            EXPECT_EQ(Indexes(), (std::vector<int>{-2, -2, -2})) << c.marks.size();
            ASSERT_EQ(alerts.texts.size(), 1u);
            EXPECT_EQ(alerts.texts[0], "One or more suspended athletes exist at the current bar height.  Their marks "
                                       "must be completed before the bar can move up.");
            EXPECT_EQ(alerts.styles[0], unsigned(AlertWarning));
        } else {
            EXPECT_EQ(Indexes(), (std::vector<int>{0, 1, -3})) << c.marks.size();
            EXPECT_TRUE(alerts.texts.empty());
        }
    }
}

TEST_F(HeightUpNext, BarHeightNumbers)
{
    struct Case {
        std::vector<Slots> marks;
        int expected;
    };
    const Case cases[] = {
        {{}, 1},
        {{{X, 0, 0}}, 1},
        {{{X, O, 0}}, 2},
        {{{P, P, P}}, 2},
        {{{O, 0, 0}, {X, X, X}}, 2},                   // out: stays at its last height
        {{{O, 0, 0}, {O, 0, 0}, {O, 0, 0}}, 3},        // past the last bar height
    };
    SetOrder({0});
    for (const Case& c : cases) {
        // Each case leaves A as the only athlete at index 0. An unfinished height keeps the
        // number, while a cleared, passed or completed height advances it. An athlete who is out
        // stays at the last height.
        Flight().m_athletes.RemoveAll();
        AddJumper("A", c.marks);
        Flight().m_current = 0;
        doc.UpdateAttemptNumber(0, 0, 0, 1);
        EXPECT_EQ(doc.m_attemptNumber, c.expected) << c.marks.size();
    }
    // In a jump-off every mark is a new height.
    const int j = Round().AddFlight(JumpOffFlag);
    AddJumper("A", {{X, 0, 0}}, StatusCompeting, j);
    Flight(j).m_current = 0;
    doc.UpdateAttemptNumber(0, 0, j, 1);
    EXPECT_EQ(doc.m_attemptNumber, 2);
}
