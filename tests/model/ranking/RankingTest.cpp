/*
 * Tests ranking of athlete references. Distance events rank by best mark, with count-back
 * depending on the rulebook, and final selection can cut or extend the number of finalists. Height
 * events rank by cleared height, then by misses. A jump-off flight's result is folded back into
 * the round's first flight, and helpers count athletes and update qualifying status. Each test
 * fills the fixture's flight, lets Rank reorder the references in place, then checks that order,
 * the m_place or m_secondPlace values written, doc.m_tiesFound and any alerts.
 */
#include <gtest/gtest.h>

#include "RankingFixture.h"
#include "model/RankingRules.h"

using namespace vxtest;

namespace {

class DistanceRanking : public CompetitionTest {
protected:
    void SetUp() override
    {
        CompetitionTest::SetUp();
        SetEvent(EventLongJump);
        Flight().m_horizontal.m_finalAttempts = 6; // no final: six attempts
    }
};

// The parameter is a rulebook number, applied by VX_USE_RULEBOOK, which fails the test when the
// model cannot take it.
class Rulebooks : public DistanceRanking, public ::testing::WithParamInterface<int> {};

} // namespace

TEST_P(Rulebooks, CountBackDecidesEqualBestMarks)
{
    VX_USE_RULEBOOK(GetParam());
    Flight().m_horizontal.m_prelimAttempts = 3;
    Flight().m_horizontal.m_finalAttempts = 3;
    AddThrower("A", {8.12, 7.90});
    AddThrower("B", {8.12, 8.01});
    CArrayEx<int> refs = Refs();
    Rank(refs, RankPlaces);
    // Both bests are 8.12, so the second marks decide: B's 8.01 beats A's 7.90 under every
    // rulebook, with no tie found. Places follow index order, so A reads 2 and B reads 1.
    EXPECT_EQ(Ids(refs), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(Places(), (std::vector<int>{2, 1}));
    EXPECT_EQ(doc.m_tiesFound, 0);

    // Without count-back only NCAA and High School see a tie.
    const int expected = (GetParam() == 0 || GetParam() == 3) ? 0 : 1;
    // A result of 1 means A ranks after B; 0 means the two are equal once count-back is switched
    // off.
    EXPECT_EQ(CompareHorizontalRank(MakeAthleteRef(0, 0, 0, 0), MakeAthleteRef(0, 0, 0, 1), RankNoCountBack, &doc),
              expected);
}

TEST_P(Rulebooks, PlacesWithTiesFoulsAndAbsentAthletes)
{
    VX_USE_RULEBOOK(GetParam());
    AddThrower("absent", {9.0}, StatusNotCheckedIn);
    AddThrower("fouls", {-4, -4, -3});
    AddThrower("t1", {7.9, 7.0});
    AddThrower("none", {});
    AddThrower("best", {8.0, -4});
    AddThrower("t2", {7.9, 7.0});
    AddThrower("last", {7.5});
    CArrayEx<int> refs = Refs();
    // Trace: best (8.0) is 1st; t1 and t2 tie at 7.9 then 7.0 for 2nd, which counts one tie; last
    // (7.5) is 4th, since the tie uses up 3rd. The athlete with only fouls, the one with no marks
    // and the absent one get place 0 and sort last in that order. ids[1] and ids[2] hold t1 and t2
    // in either order.
    Rank(refs, RankPlaces);

    std::vector<std::string> ids = Ids(refs);
    EXPECT_EQ(ids[0], "best");
    EXPECT_EQ(ids[3], "last");
    EXPECT_EQ(ids[4], "fouls");
    EXPECT_EQ(ids[5], "none");
    EXPECT_EQ(ids[6], "absent");
    EXPECT_EQ(Places(), (std::vector<int>{0, 0, 2, 0, 1, 2, 4}));
    EXPECT_EQ(doc.m_tiesFound, 1);
}

INSTANTIATE_TEST_SUITE_P(All, Rulebooks, ::testing::Values(0, 1, 2, 3));

TEST_F(DistanceRanking, MetricMarksCompareToTheHundredth)
{
    AddThrower("A", {7.456});
    AddThrower("B", {7.459});
    CArrayEx<int> refs = Refs();
    Rank(refs, RankPlaces);
    // 7.456 and 7.459 both cut to 7.45, so both place 1 and one tie is counted.
    EXPECT_EQ(Places(), (std::vector<int>{1, 1}));
    EXPECT_EQ(doc.m_tiesFound, 1);

    // Imperial marks (inches) are not cut.
    Flight().m_units = UnitsImperial;
    refs = Refs();
    Rank(refs, RankPlaces);
    EXPECT_EQ(Places(), (std::vector<int>{2, 1}));
    // m_tiesFound drops back to 0, so each Rank counts ties afresh rather than adding to the last
    // count.
    EXPECT_EQ(doc.m_tiesFound, 0);
}

TEST_F(DistanceRanking, EqualAthletesComeOutInQuicksortOrder)
{
    // Officials see the order of ties: the program's quicksort swaps the outer two of three.
    AddThrower("A", {7.0});
    AddThrower("B", {7.0});
    AddThrower("C", {7.0});
    CArrayEx<int> refs = Refs();
    Rank(refs, RankPlaces);
    EXPECT_EQ(Ids(refs), (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_EQ(Places(), (std::vector<int>{1, 1, 1}));
}

TEST_F(DistanceRanking, SecondPlacesCountOnlyThePreliminaryAttempts)
{
    Flight().m_horizontal.m_prelimAttempts = 3;
    Flight().m_horizontal.m_finalAttempts = 3;
    AddThrower("X", {7.0, 7.1, 7.2, 8.5});
    AddThrower("Y", {7.5, 7.0, 7.0, 7.6});
    CArrayEx<int> refs = Refs();
    // RankSecondPlaces reads only the three preliminary marks: Y's 7.5 beats X's 7.2. It writes
    // m_secondPlace and leaves m_place at 0.
    Rank(refs, RankSecondPlaces);
    EXPECT_EQ(Ids(refs), (std::vector<std::string>{"Y", "X"}));
    EXPECT_EQ(SecondPlaces(), (std::vector<int>{2, 1}));
    EXPECT_EQ(Places(), (std::vector<int>{0, 0}));

    refs = Refs();
    Rank(refs, RankPlaces);
    // RankPlaces reads every mark, so X's fourth mark of 8.5 puts X first.
    EXPECT_EQ(Ids(refs), (std::vector<std::string>{"X", "Y"}));
    EXPECT_EQ(Places(), (std::vector<int>{1, 2}));
}

TEST_F(DistanceRanking, FinalOrderIsWorstFirstOverFiveMarks)
{
    AddThrower("X", {7.0, 7.1, 7.2, 7.3, 7.4, 9.0});
    AddThrower("Y", {7.5});
    AddThrower("Z", {7.45, 7.0});
    CArrayEx<int> refs = Refs();
    // Worst first over the first five marks: X's 9.0 is sixth and ignored, giving X 7.4, Z 7.45, Y
    // 7.5. No places are written.
    Rank(refs, RankFinalOrder);
    EXPECT_EQ(Ids(refs), (std::vector<std::string>{"X", "Z", "Y"}));
    EXPECT_EQ(Places(), (std::vector<int>{0, 0, 0}));
}

TEST_F(DistanceRanking, InvalidReferencesSortLastEvenWorstFirst)
{
    AddThrower("A", {7.0});
    AddThrower("B", {8.0});
    CArrayEx<int> refs;
    refs.Add(-1);
    refs.Add(MakeAthleteRef(0, 0, 0, 1));
    refs.Add(MakeAthleteRef(0, 0, 0, 0));
    Rank(refs, RankFinalOrder);
    // Worst first still puts the invalid reference -1 last, where Ids prints "-".
    EXPECT_EQ(Ids(refs), (std::vector<std::string>{"A", "B", "-"}));
    EXPECT_EQ(CompareHorizontalRank(-1, -1, RankPlaces, &doc), 0);
    // Two invalid references compare equal, and an invalid one ranks after any valid one.
    EXPECT_GT(CompareHorizontalRank(-1, MakeAthleteRef(0, 0, 0, 0), RankFinalSelection, &doc), 0);
}

// Final selection ---------------------------------------------------------------------------

namespace {

class FinalSelection : public DistanceRanking {
protected:
    void SetUp() override
    {
        DistanceRanking::SetUp();
        Flight().m_horizontal.m_prelimAttempts = 3;
        Flight().m_horizontal.m_finalAttempts = 3;
    }
    // Rank may rewrite this number, so tests read it back after ranking.
    void SetFinalists(int k) { Flight().m_horizontal.m_athletesToFinal = static_cast<uint32_t>(k); }
    // Twelve athletes; the 8th and 9th best share 7.30 and differ only on their second mark.
    void TwelveWithTieAtTheCut()
    {
        const double bests[] = {8.0, 7.9, 7.8, 7.7, 7.6, 7.5, 7.4};
        for (int i = 0; i < 7; ++i)
            AddThrower("F" + std::to_string(i + 1), {bests[i], 6.0, 6.0});
        // F8 and F9 sit at indexes 7 and 8 with equal bests; F8's second mark 7.1 beats F9's 7.0
        // only when count-back applies.
        AddThrower("F8", {7.3, 7.1, 6.0});
        AddThrower("F9", {7.3, 7.0, 6.0});
        AddThrower("F10", {7.2});
        AddThrower("F11", {7.1});
        AddThrower("F12", {7.0});
    }
    // Rank leaves -1 in every entry it does not take to the final, so counting the non-negative
    // entries gives the number of finalists.
    int CountValid(const CArrayEx<int>& refs)
    {
        int n = 0;
        for (int r : refs)
            n += r >= 0 ? 1 : 0;
        return n;
    }
};

} // namespace

TEST_F(FinalSelection, TieAtTheCutWithoutCountBackTakesOneMore)
{
    VX_USE_RULEBOOK(ranking::RulebookNCAA);
    TwelveWithTieAtTheCut();
    SetFinalists(8);
    CArrayEx<int> refs = Refs();
    Rank(refs, RankFinalSelection);
    // Without count-back F8 and F9 stay tied at the cut, so both go on: the number rises from 8 to
    // 9, with one information alert.
    EXPECT_EQ(Flight().m_horizontal.m_athletesToFinal, 9u);
    EXPECT_EQ(CountValid(refs), 9);
    // Selected references come out worst first, F9 ahead of F8.
    EXPECT_EQ(Ids(refs, 9), (std::vector<std::string>{"F9", "F8", "F7", "F6", "F5", "F4", "F3", "F2", "F1"}));
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_EQ(alerts.texts[0], "The number of athletes initially specified to take to the final has changed.");
    EXPECT_EQ(alerts.styles[0], unsigned(AlertInformation));
    // Places count down from the worst.
    EXPECT_EQ(Athlete(0).m_place, 1);
    // F1 at index 0 places 1, F9 at index 8 places 9 and F12 at index 11 places 12, so athletes
    // left out of the final are placed too.
    EXPECT_EQ(Athlete(8).m_place, 9);
    EXPECT_EQ(Athlete(11).m_place, 12);
}

TEST_F(FinalSelection, TieAtTheCutWithCountBackKeepsTheNumber)
{
    VX_USE_RULEBOOK(ranking::RulebookUSATF);
    TwelveWithTieAtTheCut();
    SetFinalists(8);
    CArrayEx<int> refs = Refs();
    Rank(refs, RankFinalSelection);
    EXPECT_EQ(Flight().m_horizontal.m_athletesToFinal, 8u);
    // Count-back ranks F8 above F9, so F9 is cut, the number stays 8 and no alert is raised.
    EXPECT_EQ(Ids(refs, 8), (std::vector<std::string>{"F8", "F7", "F6", "F5", "F4", "F3", "F2", "F1"}));
    EXPECT_EQ(CountValid(refs), 8);
    EXPECT_TRUE(alerts.texts.empty());
}

TEST_F(FinalSelection, CutWithoutAlertsStillExtends)
{
    VX_USE_RULEBOOK(ranking::RulebookHighSchool);
    TwelveWithTieAtTheCut();
    SetFinalists(8);
    CArrayEx<int> refs = Refs();
    Rank(refs, RankFinalSelection, false);
    // With alerts off the tie still extends the number to 9; only the alert is skipped.
    EXPECT_EQ(Flight().m_horizontal.m_athletesToFinal, 9u);
    EXPECT_EQ(CountValid(refs), 9);
    EXPECT_TRUE(alerts.texts.empty());
}

TEST_F(FinalSelection, SmallFieldKeepsAthletesWithoutAValidMark)
{
    struct Case {
        int rulebook;
        int extraValid; // checked-in athletes beyond the eight below
        int finalists;
        unsigned k;
    };
    // Eight checked in (six valid, one with fouls only, one without marks) and one absent.
    const Case cases[] = {
        {ranking::RulebookUSATF, 0, 8, 8},          // small field: all eight go on
        {ranking::RulebookUSATF, 1, 7, 7},          // nine: the two without a mark drop out
        {ranking::RulebookWorldAthletics, 0, 8, 8},
        {ranking::RulebookNCAA, 1, 8, 8},           // NCAA counts nine as small: all nine stand, the worst is cut
        {ranking::RulebookHighSchool, 0, 6, 6},     // never a small field
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh event so athletes from the last case do not carry over; a
        // rulebook that cannot be set skips its case.
        doc.RemoveEvent(0);
        doc.AddEvent(1, 1, 1);
        SetEvent(EventLongJump);
        Flight().m_horizontal.m_prelimAttempts = 3;
        Flight().m_horizontal.m_finalAttempts = 3;
        if (!SetRulebook(c.rulebook))
            continue;
        // V0 to V5 hold 7.0 to 7.5 at indexes 0 to 5, the athlete with only fouls and the one
        // without marks sit at 6 and 7, the absent athlete at 8, and any W athletes with 6.5
        // follow.
        for (int i = 0; i < 6; ++i)
            AddThrower("V" + std::to_string(i), {7.0 + 0.1 * i});
        AddThrower("fouls", {-4, -4, -4});
        AddThrower("nomarks", {});
        AddThrower("absent", {8.5}, StatusNotCheckedIn);
        for (int i = 0; i < c.extraValid; ++i)
            AddThrower("W" + std::to_string(i), {6.5});
        SetFinalists(8);
        CArrayEx<int> refs = Refs();
        Rank(refs, RankFinalSelection, true);
        EXPECT_EQ(CountValid(refs), c.finalists) << c.rulebook << " +" << c.extraValid;
        EXPECT_EQ(Flight().m_horizontal.m_athletesToFinal, c.k) << c.rulebook << " +" << c.extraValid;
        for (int r : refs) {
            if (r >= 0) {
                EXPECT_NE(doc.ResolveAthleteRef(r)->m_id.ToUtf8(), "absent");
            }
        }
        // The absent athlete is never selected and never placed, in every case.
        EXPECT_EQ(Athlete(8).m_place, 0); // the absent athlete
    }
}

TEST_F(FinalSelection, SmallFieldPlacesOnlyValidMarks)
{
    VX_USE_RULEBOOK(ranking::RulebookUSATF);
    AddThrower("A", {7.0});
    AddThrower("fouls", {-4, -4, -4});
    AddThrower("B", {7.5});
    SetFinalists(8);
    CArrayEx<int> refs = Refs();
    Rank(refs, RankFinalSelection);
    // The whole small field goes on, so the number drops from 8 to 3. The references are worst
    // first with the foul-only athlete before A and B, but only valid marks get a place: A 2, B 1,
    // fouls 0.
    EXPECT_EQ(Ids(refs), (std::vector<std::string>{"fouls", "A", "B"}));
    EXPECT_EQ(Places(), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(Flight().m_horizontal.m_athletesToFinal, 3u);
}

TEST_F(FinalSelection, FewerValidMarksThanFinalistsLowersTheNumber)
{
    for (int i = 0; i < 5; ++i)
        AddThrower("V" + std::to_string(i), {7.0 + 0.1 * i});
    for (int i = 0; i < 7; ++i)
        AddThrower("X" + std::to_string(i), {-4, -4, -4});
    SetFinalists(8);
    CArrayEx<int> refs = Refs();
    Rank(refs, RankFinalSelection);
    // Only five athletes have a valid mark under the default rulebook from SetUp, so the number
    // falls from 8 to 5 with one information alert, and V0 to V4 come out worst first.
    EXPECT_EQ(Flight().m_horizontal.m_athletesToFinal, 5u);
    EXPECT_EQ(Ids(refs, 5), (std::vector<std::string>{"V0", "V1", "V2", "V3", "V4"}));
    EXPECT_EQ(CountValid(refs), 5);
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_EQ(alerts.styles[0], unsigned(AlertInformation));
}

TEST_F(FinalSelection, NoFinalistsSpecified)
{
    for (int i = 0; i < 10; ++i)
        AddThrower("V" + std::to_string(i), {7.0 + 0.1 * i});
    SetFinalists(0);
    CArrayEx<int> refs = Refs();
    Rank(refs, RankFinalSelection);
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_EQ(alerts.texts[0], "There are no athletes specified to take to the final.");
    // With alerts on, the alert is raised and all ten references stay valid.
    EXPECT_EQ(CountValid(refs), 10);

    // Without alerts nobody can go on, and nothing past the list is read.
    refs = Refs();
    Rank(refs, RankFinalSelection, false);
    EXPECT_EQ(CountValid(refs), 0);
}

TEST_F(FinalSelection, NobodyWithAValidMark)
{
    for (int i = 0; i < 10; ++i)
        AddThrower("X" + std::to_string(i), {-4});
    SetFinalists(8);
    CArrayEx<int> refs = Refs();
    Rank(refs, RankFinalSelection, false);
    // Nobody qualifies, yet m_athletesToFinal stays 8; only a count of valid marks above zero
    // lowers it, as in the test before.
    EXPECT_EQ(CountValid(refs), 0);
    EXPECT_EQ(Flight().m_horizontal.m_athletesToFinal, 8u);
}

// Height events -------------------------------------------------------------------------------

namespace {

constexpr int O = AttemptClear;
constexpr int X = AttemptMiss;
constexpr int P = AttemptPass;

class HeightRanking : public CompetitionTest {
protected:
    void SetUp() override
    {
        CompetitionTest::SetUp();
        SetEvent(EventHighJump);
        // Mark k of each jumper belongs to bar height k, from 2.00 at index 0 to 2.15 at index 3.
        SetHeights({2.00, 2.05, 2.10, 2.15});
    }
};

} // namespace

TEST_F(HeightRanking, MissesAtTheBestHeightThenInAll)
{
    AddJumper("A", {{O, 0, 0}, {O, 0, 0}, {X, O, 0}, {X, X, X}});
    AddJumper("B", {{O, 0, 0}, {O, 0, 0}, {O, 0, 0}, {X, X, X}});
    AddJumper("C", {{X, O, 0}, {O, 0, 0}, {O, 0, 0}, {X, X, X}});
    AddJumper("D", {{O, 0, 0}, {P, P, P}, {O, 0, 0}, {X, X, X}});
    AddJumper("E", {{X, X, X}});
    AddJumper("F", {{O, 0, 0}, {O, 0, 0}}, StatusNotCheckedIn);
    CArrayEx<int> refs = Refs();
    // Trace: B and D clear 2.10 with no misses there or before, so they tie for 1st, which counts
    // one tie; D's passes at 2.05 cost nothing. C cleared 2.10 cleanly but missed at 2.00, so it
    // is 3rd. A missed at 2.10, so it is 4th. E cleared nothing and F is absent, so both read
    // place 0.
    Rank(refs, RankPlaces);
    std::vector<std::string> ids = Ids(refs);
    EXPECT_EQ(ids[2], "C");
    EXPECT_EQ(ids[3], "A");
    EXPECT_EQ(ids[4], "E");
    EXPECT_EQ(ids[5], "F");
    EXPECT_EQ(Places(), (std::vector<int>{4, 1, 3, 1, 0, 0}));
    EXPECT_EQ(doc.m_tiesFound, 1);

    // The one with a miss at 2.10 ranks after the clean one.
    EXPECT_GT(CompareVerticalRank(MakeAthleteRef(0, 0, 0, 0), MakeAthleteRef(0, 0, 0, 1), &doc), 0);
    // Same attempts at the best height: fewer misses in all first.
    EXPECT_LT(CompareVerticalRank(MakeAthleteRef(0, 0, 0, 1), MakeAthleteRef(0, 0, 0, 2), &doc), 0);
}

TEST_F(HeightRanking, HigherClearedHeightWins)
{
    AddJumper("low", {{O, 0, 0}, {O, 0, 0}, {X, X, X}});
    AddJumper("high", {{X, X, O}, {X, X, O}, {X, X, O}});
    CArrayEx<int> refs = Refs();
    Rank(refs, RankPlaces);
    // high cleared every height only on its third attempt, yet its 2.10 beats low's 2.05; height
    // comes before misses.
    EXPECT_EQ(Ids(refs), (std::vector<std::string>{"high", "low"}));
    EXPECT_EQ(Places(), (std::vector<int>{2, 1}));
}

TEST_F(HeightRanking, TypeTwoOrdersWithoutWritingPlaces)
{
    AddJumper("low", {{O, 0, 0}, {X, X, X}});
    AddJumper("high", {{O, 0, 0}, {O, 0, 0}});
    CArrayEx<int> refs = Refs();
    Rank(refs, RankFinalSelection);
    EXPECT_EQ(Ids(refs), (std::vector<std::string>{"high", "low"}));
    // RankFinalSelection on a height event orders by height but writes no places.
    EXPECT_EQ(Places(), (std::vector<int>{0, 0}));
}

// Jump-offs -----------------------------------------------------------------------------------

namespace {

class JumpOff : public HeightRanking {
protected:
    // The round's first flight has P and Q tied for first; the jump-off flight holds copies of them.
    int MakeJumpOff(const std::vector<double>& heights, const std::vector<std::vector<Slots>>& marks,
                    const std::vector<int>& places)
    {
        // The jump-off flight is added after flight 0; each copy takes the ID of the first-flight
        // athlete at the same index, and m_references links the copy back to that index.
        const int j = Round().AddFlight(JumpOffFlag);
        SetHeights(heights, j);
        for (size_t i = 0; i < marks.size(); ++i) {
            const int index = AddJumper(Athlete(int(i)).m_id.ToUtf8(), marks[i], StatusCompeting, j);
            Athlete(index, j).m_place = places[i];
            Athlete(index, j).m_secondPlace = places[i];
            Flight(j).m_references.Add(int(i));
        }
        return j;
    }
};

} // namespace

TEST_F(JumpOff, WinnersHeightIsAppendedToTheFirstFlight)
{
    SetHeights({2.10, 2.15});
    AddJumper("P", {{O, 0, 0}, {O, 0, 0}});
    AddJumper("Q", {{O, 0, 0}, {O, 0, 0}});
    Athlete(0).m_secondPlace = 1;
    Athlete(1).m_secondPlace = 1;
    const int j = MakeJumpOff({2.20}, {{{O, 0, 0}}, {{X, 0, 0}}}, {1, 2});
    ASSERT_EQ(j, 1);

    CArrayEx<int> refs = Refs();
    refs.SetAt(0, MakeAthleteRef(0, 0, 0, 1));
    refs.SetAt(1, MakeAthleteRef(0, 0, 0, 0));
    // The references go in reversed so the result shows the ranking reorders them.
    Rank(refs, RankPlaces);

    const CArrayEx<double>& heights = Flight().m_vertical.m_barHeights;
    ASSERT_EQ(heights.GetSize(), 3);
    EXPECT_DOUBLE_EQ(heights[2], 2.20);
    ASSERT_EQ(Athlete(0).m_marks.GetSize(), 3);
    EXPECT_EQ(Athlete(0).m_marks[2].m_attempts[0], O);
    EXPECT_EQ(Athlete(0).m_marks[2].m_attempts[1], 0);
    EXPECT_EQ(Athlete(1).m_marks.GetSize(), 2);
    // 2.20 is appended as the third bar height, and only P gets a mark there, with just its first
    // slot set. Places and second places are copied from the jump-off as 1 and 2.
    EXPECT_EQ(Places(), (std::vector<int>{1, 2}));
    EXPECT_EQ(SecondPlaces(), (std::vector<int>{1, 2}));
    EXPECT_EQ(Ids(refs), (std::vector<std::string>{"P", "Q"}));
    EXPECT_TRUE(alerts.texts.empty());
}

TEST_F(JumpOff, HeightInsertedBetweenKeepsEveryMarkWithItsBar)
{
    SetHeights({2.10, 2.15, 2.25});
    AddJumper("P", {{O, 0, 0}, {O, 0, 0}, {X, X, X}});
    AddJumper("Q", {{O, 0, 0}, {O, 0, 0}, {X, X, X}});
    AddJumper("R", {{O, 0, 0}, {X, X, X}});
    AddJumper("S", {{O, 0, 0}, {P, P, P}, {X, X, X}});
    Athlete(0).m_secondPlace = 1;
    Athlete(1).m_secondPlace = 1;
    // A jump-off gives one attempt per height: only the first slot counts.
    MakeJumpOff({2.20}, {{{O, 0, 0}}, {{X, X, X}}}, {1, 2});

    CArrayEx<int> refs = Refs();
    // 2.20 goes in by height order between 2.15 and 2.25, not at the end.
    Rank(refs, RankPlaces);

    const CArrayEx<double>& heights = Flight().m_vertical.m_barHeights;
    ASSERT_EQ(heights.GetSize(), 4);
    EXPECT_DOUBLE_EQ(heights[2], 2.20);
    EXPECT_DOUBLE_EQ(heights[3], 2.25);
    auto slots = [&](int a, int m) {
        const CMark& mark = Athlete(a).m_marks[m];
        return Slots{mark.m_attempts[0], mark.m_attempts[1], mark.m_attempts[2]};
    };
    // P: the jump-off clear at the new height; the 2.25 misses moved up with their bar.
    ASSERT_EQ(Athlete(0).m_marks.GetSize(), 4);
    EXPECT_EQ(slots(0, 2), (Slots{O, 0, 0}));
    EXPECT_EQ(slots(0, 3), (Slots{X, X, X}));
    // Q and S went past 2.20 at 2.25: passed there.
    EXPECT_EQ(slots(1, 2), (Slots{P, P, P}));
    EXPECT_EQ(slots(1, 3), (Slots{X, X, X}));
    EXPECT_EQ(slots(3, 2), (Slots{P, P, P}));
    EXPECT_EQ(slots(3, 3), (Slots{X, X, X}));
    // R never reached it.
    EXPECT_EQ(Athlete(2).m_marks.GetSize(), 2);
    EXPECT_EQ(Athlete(0).m_place, 1);
    EXPECT_EQ(Athlete(1).m_place, 2);
}

TEST_F(JumpOff, PassesFillTheHeightsBetween)
{
    SetHeights({2.10, 2.15});
    AddJumper("P", {{O, 0, 0}});
    AddJumper("Q", {{O, 0, 0}});
    Athlete(0).m_secondPlace = 1;
    Athlete(1).m_secondPlace = 1;
    // P clears both jump-off heights; Q clears 2.20 and misses 2.25.
    MakeJumpOff({2.20, 2.25}, {{{O, 0, 0}, {O, 0, 0}}, {{O, 0, 0}, {X, X, X}}}, {1, 2});
    CArrayEx<int> refs = Refs();
    Rank(refs, RankPlaces);
    const CArrayEx<double>& heights = Flight().m_vertical.m_barHeights;
    ASSERT_EQ(heights.GetSize(), 4);
    EXPECT_DOUBLE_EQ(heights[3], 2.25);
    // P cleared 2.25 (index 3): 2.15 and 2.20 count as passed.
    ASSERT_EQ(Athlete(0).m_marks.GetSize(), 4);
    EXPECT_EQ(Athlete(0).m_marks[1].m_attempts[2], P);
    EXPECT_EQ(Athlete(0).m_marks[2].m_attempts[0], P);
    EXPECT_EQ(Athlete(0).m_marks[3].m_attempts[0], O);
    // Q's 2.20 entered the heights too (a height is added once) and Q got it as well.
    EXPECT_EQ(Athlete(1).m_marks.GetSize(), 3);
    EXPECT_EQ(Athlete(1).m_marks[2].m_attempts[0], O);
}

TEST_F(JumpOff, NotForFirstPlaceOnlyCopiesPlaces)
{
    SetHeights({2.10, 2.15});
    AddJumper("P", {{O, 0, 0}});
    AddJumper("Q", {{O, 0, 0}});
    Athlete(0).m_secondPlace = 3;
    Athlete(1).m_secondPlace = 3;
    MakeJumpOff({2.15}, {{{O, 0, 0}}, {{X, X, X}}}, {3, 4});
    CArrayEx<int> refs = Refs();
    Rank(refs, RankPlaces);
    // The tie is for third place, not first, so no height or mark is added and only places 3 and 4
    // are copied.
    EXPECT_EQ(Flight().m_vertical.m_barHeights.GetSize(), 2);
    EXPECT_EQ(Athlete(0).m_marks.GetSize(), 1);
    EXPECT_EQ(Places(), (std::vector<int>{3, 4}));
    EXPECT_EQ(SecondPlaces(), (std::vector<int>{3, 4}));
}

TEST_F(JumpOff, ReceivedJumpOffLeavesTheFlightAlone)
{
    SetHeights({2.10, 2.15});
    AddJumper("P", {{O, 0, 0}, {O, 0, 0}});
    AddJumper("Q", {{O, 0, 0}, {O, 0, 0}});
    Athlete(0).m_secondPlace = 1;
    Athlete(1).m_secondPlace = 1;
    const int j = MakeJumpOff({2.20}, {{{O, 0, 0}}, {{X, X, X}}}, {1, 2});
    // A reference of -1 leaves the copy without a link to the first flight, which raises the alert
    // below.
    Flight(j).m_references.SetAt(0, -1);
    CArrayEx<int> refs = Refs();
    Rank(refs, RankPlaces);
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_EQ(alerts.texts[0],
              "Once a jump-off has been Beamed, it cannot be continued or operated on the received device.");
    EXPECT_EQ(alerts.styles[0], unsigned(AlertInformation));
    EXPECT_EQ(Flight().m_vertical.m_barHeights.GetSize(), 2);
    EXPECT_EQ(Athlete(0).m_marks.GetSize(), 2);
    EXPECT_EQ(Places(), (std::vector<int>{1, 1})); // the placing itself still ran
}

TEST_F(JumpOff, RankingTheJumpOffFlightOrdersBySecondPlace)
{
    SetHeights({2.10});
    AddJumper("P", {{O, 0, 0}});
    AddJumper("Q", {{O, 0, 0}});
    AddJumper("R", {{O, 0, 0}});
    // R's copy has no marks and place 0; Q cleared 2.15 and P missed it.
    const int j = MakeJumpOff({2.15}, {{{X, X, X}}, {{O, 0, 0}}, {}}, {0, 1, 0});
    Athlete(0, j).m_secondPlace = 2;
    Athlete(0, j).m_place = 2;
    CArrayEx<int> refs = Refs(j);
    Rank(refs, RankSecondPlaces, true, j);
    // Ranked by second place, Q (1) leads P (2), and R with 0 goes last.
    EXPECT_EQ(Ids(refs), (std::vector<std::string>{"Q", "P", "R"}));
    EXPECT_EQ(SecondPlaces(j), (std::vector<int>{2, 1, 0}));
}

// Counting and the qualifying status ------------------------------------------------------------

TEST_F(DistanceRanking, CountingHelpers)
{
    AddThrower("A", {7.0}, StatusCompeting);
    AddThrower("B", {}, StatusNotCheckedIn);
    AddThrower("C", {}, StatusInAliveGroup);
    AddThrower("D", {}, StatusQualified);
    AddThrower("E", {}, StatusQualifiedAccepted);
    CArrayEx<int> refs = Refs();
    refs.Add(-1);
    // Over all six references the absent B and the -1 are not counted, leaving 4; the first two
    // references hold A and B, giving 1.
    EXPECT_EQ(CountCheckedIn(refs, 6, &doc), 4);
    EXPECT_EQ(CountCheckedIn(refs, 2, &doc), 1);
    // The count classes work on the flight's athletes by status, not on the references, so the -1
    // entry plays no part.
    EXPECT_EQ(CountFlightAthletes(&doc, 0, 0, 0, ClassAll), 5);
    EXPECT_EQ(CountFlightAthletes(&doc, 0, 0, 0, ClassCompeting), 2);
    EXPECT_EQ(CountFlightAthletes(&doc, 0, 0, 0, ClassAliveGroup), 1);
    EXPECT_EQ(CountFlightAthletes(&doc, 0, 0, 0, ClassQualified), 2);
    EXPECT_LT(CompareText(CString("abc"), CString("ABD")), 0);
    // CompareText ignores letter case.
    EXPECT_EQ(CompareText(CString("Abc"), CString("aBC")), 0);
}

TEST_F(DistanceRanking, QualifyingStatusOfDistanceAthletes)
{
    Flight().m_useQualifyingMark = 1;
    Flight().m_qualifyingMark.m_value = 7.50;
    Flight().m_horizontal.m_finalAttempts = 3;
    struct Case {
        std::vector<double> marks;
        uint32_t before, after;
    };
    const Case cases[] = {
        {{7.20, 7.50}, StatusCompeting, StatusQualified},
        {{7.20, -4}, StatusCompeting, StatusCompeting},
        {{7.20, -4, 7.49}, StatusCompeting, StatusFinished},
        {{7.20, -4, 7.49}, StatusQualified, StatusFinished},
        {{7.60}, StatusSuspended, StatusQualified},
        // A retired athlete or a no-show stays out, whatever the marks.
        {{7.60}, StatusRetired, StatusRetired},
        {{7.60}, StatusNotCheckedIn, StatusNotCheckedIn},
    };
    for (const Case& c : cases) {
        const int i = AddThrower("A", c.marks, c.before);
        doc.UpdateQualifiedStatus(0, 0, 0, i);
        EXPECT_EQ(Athlete(i).m_status, c.after) << i;
    }

    // Without a qualifying mark in force nothing changes.
    Flight().m_useQualifyingMark = 0;
    const int i = AddThrower("B", {9.0}, StatusCompeting);
    doc.UpdateQualifiedStatus(0, 0, 0, i);
    EXPECT_EQ(Athlete(i).m_status, uint32_t(StatusCompeting));
}

TEST_F(HeightRanking, QualifyingStatusOfHeightAthletes)
{
    Flight().m_useQualifyingMark = 1;
    Flight().m_qualifyingMark.m_value = 2.10;
    const int a = AddJumper("A", {{O, 0, 0}, {O, 0, 0}, {X, O, 0}});
    const int b = AddJumper("B", {{O, 0, 0}, {X, X, X}}, StatusInAliveGroup);
    doc.UpdateQualifiedStatus(0, 0, 0, a);
    doc.UpdateQualifiedStatus(0, 0, 0, b);
    // A cleared 2.10, the qualifying height, so it qualifies. B cleared only 2.00 and failed 2.05,
    // and ends competing instead of in the alive group.
    EXPECT_EQ(Athlete(a).m_status, uint32_t(StatusQualified));
    EXPECT_EQ(Athlete(b).m_status, uint32_t(StatusCompeting));
}

TEST_F(DistanceRanking, PlaceReachesEveryEntryOfTheSameAthleteOnceTheFinalStarted)
{
    CHorizontalEvent& h = Flight().m_horizontal;
    h.m_prelimAttempts = 3;
    h.m_finalAttempts = 3;
    h.m_finalStarted = 1;
    AddThrower("A", {7.0, 7.1, 7.2, 7.9});
    AddThrower("B", {7.5, 7.0, 7.0, 7.0});
    AddThrower("A", {}); // the same athlete entered twice
    CArrayEx<int> refs;
    refs.Add(MakeAthleteRef(0, 0, 0, 0));
    refs.Add(MakeAthleteRef(0, 0, 0, 1));
    Rank(refs, RankPlaces);
    // Index 2 is a second entry under the same ID, not in refs, yet it receives A's place 1
    // because the final has started. A ranks first on its fourth mark, 7.9.
    EXPECT_EQ(Places(), (std::vector<int>{1, 2, 1}));

    // Before the final the second entry keeps its own place.
    h.m_finalStarted = 0;
    // The second entry's place is reset by hand, so the 0 below shows Rank did not write it.
    Athlete(2).m_place = 0;
    refs.SetAt(0, MakeAthleteRef(0, 0, 0, 0));
    refs.SetAt(1, MakeAthleteRef(0, 0, 0, 1));
    Rank(refs, RankPlaces);
    EXPECT_EQ(Places(), (std::vector<int>{1, 2, 0}));
}

TEST_F(HeightRanking, ClearWithoutABarHeightRanksBelowEveryHeight)
{
    SetHeights({2.00});
    AddJumper("real", {{O, 0, 0}});
    AddJumper("stray", {{X, X, P}, {O, 0, 0}}); // a clear at an index past the bar heights
    CArrayEx<int> refs = Refs();
    // stray's clear at index 1 has no bar height above it, so it ranks below real's clear at 2.00.
    Rank(refs, RankPlaces);
    EXPECT_EQ(Ids(refs), (std::vector<std::string>{"real", "stray"}));
    EXPECT_EQ(Places(), (std::vector<int>{1, 2}));
}

TEST_F(FinalSelection, CollectedReferencesOfAFlightInItsFinal)
{
    for (int i = 0; i < 10; ++i)
        AddThrower("V" + std::to_string(i), {7.0 + 0.1 * i, 6.0, 6.0, 6.0 + 0.2 * (9 - i)});
    SetFinalists(3);
    Flight().m_horizontal.m_finalStarted = 1;
    CArrayEx<int> refs;
    refs.SetSize(10);
    // The return value counts every slot, 10, although only three hold a finalist.
    const int n = Flight().CollectAthleteRefs(refs, EventLongJump, 10, true, ClassAll, &doc, 0, 0, 0, true);
    EXPECT_EQ(n, 10);
    // The three best after the preliminaries, ordered for the final over their first five marks,
    // worst first; every mark counts once the final has started.
    EXPECT_EQ(Ids(refs, 3), (std::vector<std::string>{"V7", "V8", "V9"}));
    for (int i = 3; i < 10; ++i)
        EXPECT_EQ(refs[i], -1);
    EXPECT_TRUE(alerts.texts.empty());
}
