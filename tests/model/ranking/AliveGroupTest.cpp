/*
 * Exercises the alive group of a height event. The group is a ring of linked nodes holding up to
 * m_aliveGroupSize counted members, filled from the athletes with the fewest marks and turned as
 * members clear, miss or leave. It can also carry a temporary node in front of the current one for
 * an athlete put up out of turn. Each test builds the ring through MakeRing or RefillAliveGroup,
 * acts through the document, then reads back the ring, the ring count, every status and the
 * current, on-deck and in-the-hole indexes.
 */
#include <gtest/gtest.h>

#include "RankingFixture.h"
#include "tests/support/TestFiles.h"

using namespace vxtest;

namespace {

// Attempt codes for the three slots of a mark, so slot lists read like a scoreboard.
constexpr int O = AttemptClear;
constexpr int X = AttemptMiss;

class AliveGroup : public CompetitionTest {
protected:
    void SetUp() override
    {
        CompetitionTest::SetUp();
        SetEvent(EventHighJump);
        SetHeights({2.00, 2.05, 2.10});
        Flight().m_vertical.m_aliveGroupSize = 3;
        // Refills in these tests leave this at 1; only the test whose ring runs empty expects 2
        // afterwards.
        doc.m_attemptNumber = 1;
    }
    void AddAthletes(int count)
    {
        for (int i = 0; i < count; ++i) {
            AddJumper("A" + std::to_string(i), {});
            doc.m_order.Add(i);
        }
    }
    // Puts the athletes into the ring in this order, as counted members in the alive group.
    void MakeRing(const std::vector<int>& members)
    {
        for (int i : members) {
            Flight().m_vertical.InsertMember(static_cast<int16_t>(i), true, true);
            // The document gives this status to athletes it brings into the ring, so a hand-built
            // ring matches one it made.
            Athlete(i).m_status = StatusInAliveGroup;
        }
    }
    // The ring from its current node, the temporary node included.
    std::vector<int> Ring()
    {
        std::vector<int> out;
        const CVerticalEvent& v = Flight().m_vertical;
        // With no ring the result is empty; otherwise the walk starts at the current node, which
        // is the temporary node when one is set.
        const CAliveNode* node = v.m_currentNode;
        if (!node)
            return out;
        do {
            out.push_back(node->m_athlete);
            node = node->m_next;
        } while (node != v.m_currentNode && out.size() < 300);
        EXPECT_EQ(v.m_lastNode->m_next, v.m_currentNode);
        return out;
    }
    std::vector<int> Indexes()
    {
        const CVXFlight& F = Flight();
        return {F.m_current, F.m_onDeck, F.m_inTheHole};
    }
    std::vector<uint32_t> Statuses()
    {
        std::vector<uint32_t> out;
        for (const CAthlete& a : Flight().m_athletes)
            out.push_back(a.m_status);
        return out;
    }
    bool Advance(int athlete, int n)
    {
        // With the request off, AdvanceAliveGroup moves nothing; every advancing call shown here
        // leaves it at 0 again.
        doc.m_aliveAdvance = 1;
        return doc.AdvanceAliveGroup(0, 0, 0, athlete, n);
    }
};

} // namespace

TEST_F(AliveGroup, RefillTakesTheFewestMarksInIndexOrder)
{
    AddAthletes(6);
    AddSlots(1, {O, 0, 0});
    // Only athlete 1 has a mark, so the three with fewest marks in index order are 0, 2 and 3.
    // They become current, on deck and in the hole, and the others keep status 1, as in the test
    // without groups.
    doc.RefillAliveGroup(0, 0, 0, 6);
    EXPECT_EQ(Ring(), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(Flight().m_vertical.m_ringCount, 3);
    EXPECT_EQ(Statuses(), (std::vector<uint32_t>{2, 1, 2, 2, 1, 1}));
    EXPECT_EQ(Indexes(), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(doc.m_attemptNumber, 1);
}

TEST_F(AliveGroup, RefillEmptiesTheOldGroupFirst)
{
    AddAthletes(5);
    MakeRing({3, 4});
    AddSlots(3, {O, 0, 0});
    AddSlots(4, {O, 0, 0});
    // Members 3 and 4 leave the ring first and go back to status 1, while the unmarked 0, 1 and 2
    // fill it.
    doc.RefillAliveGroup(0, 0, 0, 5);
    EXPECT_EQ(Ring(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Statuses(), (std::vector<uint32_t>{2, 2, 2, 1, 1}));
}

TEST_F(AliveGroup, RefillOffWithoutAliveGroups)
{
    AddAthletes(3);
    Flight().m_vertical.m_aliveGroupSize = NoAliveGroup;
    doc.RefillAliveGroup(0, 0, 0, 3);
    EXPECT_TRUE(Ring().empty());
    EXPECT_EQ(Statuses(), (std::vector<uint32_t>{1, 1, 1}));
}

TEST_F(AliveGroup, SuspendedAthletesFormTheGroupWhenOnlyTheyOweTheHeight)
{
    AddAthletes(4);
    Flight().m_vertical.m_aliveGroupSize = 1;
    AddSlots(0, {O, 0, 0});
    AddSlots(1, {AttemptPass, AttemptPass, AttemptPass});
    Athlete(2).m_status = StatusSuspended;
    Athlete(3).m_status = StatusSuspended;
    // Athlete 0 has cleared 2.00 and 1 has passed it, so only the suspended 2 and 3 owe the
    // height. The first of them forms a group of one, an AlertOk message is raised, and on deck
    // and in the hole read -2.
    doc.RefillAliveGroup(0, 0, 0, 4);
    EXPECT_EQ(Ring(), (std::vector<int>{2}));
    EXPECT_EQ(Statuses(), (std::vector<uint32_t>{1, 1, 2, 1}));
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_EQ(alerts.styles[0], unsigned(AlertOk));
    EXPECT_EQ(Indexes(), (std::vector<int>{2, -2, -2}));
}

TEST_F(AliveGroup, ClearingMemberIsReplacedAndTheRingTurns)
{
    AddAthletes(9);
    MakeRing({4, 7, 2});
    AddSlots(4, {O, 0, 0});
    // 4 clears, so it leaves as StatusCompeting and 0, the lowest index among the unmarked
    // outsiders, joins at the back. The ring turns to 7, the count stays 3 and the call returns
    // true.
    EXPECT_TRUE(Advance(4, 9));
    EXPECT_EQ(Ring(), (std::vector<int>{7, 2, 0}));
    EXPECT_EQ(Athlete(4).m_status, uint32_t(StatusCompeting));
    EXPECT_EQ(Athlete(0).m_status, uint32_t(StatusInAliveGroup));
    EXPECT_EQ(Indexes(), (std::vector<int>{7, 2, 0}));
    EXPECT_EQ(doc.m_aliveAdvance, 0);
    EXPECT_EQ(Flight().m_vertical.m_ringCount, 3);
}

TEST_F(AliveGroup, MissingMemberStaysAndTheNextIsUp)
{
    AddAthletes(9);
    MakeRing({4, 7, 2});
    AddSlots(4, {X, 0, 0});
    // A first-attempt miss keeps 4 in the group but sends it to the back, and the call returns
    // false.
    EXPECT_FALSE(Advance(4, 9));
    EXPECT_EQ(Ring(), (std::vector<int>{7, 2, 4}));
    EXPECT_EQ(Athlete(4).m_status, uint32_t(StatusInAliveGroup));
    EXPECT_EQ(doc.m_aliveAdvance, 0);

    // A member who is not up jumps: the ring stays where it is.
    AddSlots(2, {X, 0, 0});
    EXPECT_FALSE(Advance(2, 9));
    EXPECT_EQ(Ring(), (std::vector<int>{7, 2, 4}));
}

TEST_F(AliveGroup, ThirdMissLeavesTheGroup)
{
    AddAthletes(4);
    MakeRing({0, 1, 2});
    AddSlots(0, {X, X, X});
    Athlete(0).m_status = StatusFinished;
    // 0 is finished after three misses; 3 is the only outsider, so 3 takes 0's node and the ring
    // turns to 1.
    EXPECT_TRUE(Advance(0, 4));
    EXPECT_EQ(Ring(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Athlete(0).m_status, uint32_t(StatusFinished));
}

TEST_F(AliveGroup, RetiredOrQualifiedAthleteKeepsTheStatus)
{
    AddAthletes(5);
    MakeRing({0, 1, 2});
    Athlete(1).m_status = StatusRetired;
    // 1 is not up, so the ring does not turn, yet the call still returns true.
    EXPECT_TRUE(Advance(1, 5));
    EXPECT_EQ(Athlete(1).m_status, uint32_t(StatusRetired));
    EXPECT_EQ(Ring(), (std::vector<int>{0, 3, 2})); // the newcomer takes the leaver's place

    Athlete(2).m_status = StatusQualified;
    EXPECT_TRUE(Advance(2, 5));
    EXPECT_EQ(Athlete(2).m_status, uint32_t(StatusQualified));
    EXPECT_EQ(Ring(), (std::vector<int>{0, 3, 4}));
}

TEST_F(AliveGroup, WithoutReplacementTheNodeGoesAndTheLastOneRefills)
{
    AddAthletes(3);
    MakeRing({0, 1});
    Athlete(2).m_status = StatusSuspended;
    // With 2 suspended nobody can come in, so 0's node is removed and the ring shrinks to one
    // counted member.
    AddSlots(0, {O, 0, 0});
    EXPECT_FALSE(Advance(0, 3));
    EXPECT_EQ(Ring(), (std::vector<int>{1}));
    EXPECT_EQ(Flight().m_vertical.m_ringCount, 1);
    EXPECT_EQ(Indexes(), (std::vector<int>{1, -2, -2}));

    // Back from suspension, 2 takes the place of 1 once 1 has cleared.
    Athlete(2).m_status = StatusCompeting;
    AddSlots(1, {O, 0, 0});
    EXPECT_TRUE(Advance(1, 3));
    EXPECT_EQ(Ring(), (std::vector<int>{2}));

    // The last member clears: the ring runs empty and is filled again for the next height.
    AddSlots(2, {X, O, 0});
    EXPECT_FALSE(Advance(2, 3));
    EXPECT_EQ(Ring(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Statuses(), (std::vector<uint32_t>{2, 2, 2}));
    EXPECT_EQ(Indexes(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(doc.m_attemptNumber, 2);
}

TEST_F(AliveGroup, NoAdvanceWithoutTheRequest)
{
    AddAthletes(4);
    MakeRing({0, 1, 2});
    AddSlots(0, {O, 0, 0});
    doc.m_aliveAdvance = 0;
    // Athlete 0 has cleared, but with the request off nothing moves.
    EXPECT_FALSE(doc.AdvanceAliveGroup(0, 0, 0, 0, 4));
    EXPECT_EQ(Ring(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Indexes(), (std::vector<int>{0, 1, 2}));

    // An athlete outside the group: only the request is dropped.
    EXPECT_FALSE(Advance(3, 4));
    EXPECT_EQ(doc.m_aliveAdvance, 0);
    EXPECT_EQ(Ring(), (std::vector<int>{0, 1, 2}));
}

TEST_F(AliveGroup, TemporaryUpJumpsWithoutMovingTheGroup)
{
    AddAthletes(9);
    MakeRing({4, 7, 2});
    // The temporary node for 5 goes in front of the current 4 without adding to m_ringCount.
    // UpNextFromAliveRing then puts 5 up, with 4 and 7 behind.
    doc.SetTemporaryUp(0, 0, 0, 5);
    EXPECT_EQ(Ring(), (std::vector<int>{5, 4, 7, 2}));
    EXPECT_EQ(Flight().m_temporaryUp, 5);
    EXPECT_EQ(Flight().m_vertical.m_ringCount, 3);
    doc.UpNextFromAliveRing(0, 0, 0);
    EXPECT_EQ(Indexes(), (std::vector<int>{5, 4, 7}));

    // Another athlete put up instead takes the same node.
    doc.SetTemporaryUp(0, 0, 0, 6);
    EXPECT_EQ(Ring(), (std::vector<int>{6, 4, 7, 2}));

    AddSlots(6, {O, 0, 0});
    // The temporary athlete's clear removes only its node. m_temporaryUp returns to -1, 4 is
    // current again without a turn, and the call returns false.
    EXPECT_FALSE(Advance(6, 9));
    EXPECT_EQ(Ring(), (std::vector<int>{4, 7, 2}));
    EXPECT_EQ(Flight().m_temporaryUp, -1);
    EXPECT_EQ(Flight().m_vertical.m_ringCount, 3);
    EXPECT_EQ(doc.m_aliveAdvance, 0);
    EXPECT_EQ(Indexes(), (std::vector<int>{4, 7, 2}));
}

TEST_F(AliveGroup, RefillKeepsTheTemporaryNode)
{
    AddAthletes(5);
    MakeRing({3, 4});
    doc.SetTemporaryUp(0, 0, 0, 2);
    AddSlots(3, {O, 0, 0});
    AddSlots(4, {O, 0, 0});
    doc.RefillAliveGroup(0, 0, 0, 5);
    // The temporary node for 2 stays in front while 2 also fills a counted place, so 2 appears
    // twice and the count is still 3.
    EXPECT_EQ(Ring(), (std::vector<int>{2, 0, 1, 2}));
    EXPECT_EQ(Flight().m_vertical.m_ringCount, 3);
}

TEST_F(AliveGroup, IndexesFromTheRing)
{
    AddAthletes(3);
    for (int i = 0; i < 3; ++i)
        Athlete(i).m_status = StatusNotCheckedIn;
    doc.UpNextFromAliveRing(0, 0, 0);
    EXPECT_EQ(Indexes(), (std::vector<int>{-1, -1, -1}));

    Athlete(1).m_status = StatusCompeting;
    doc.UpNextFromAliveRing(0, 0, 0);
    // Nobody checked in gives -1 in all three indexes; a competing athlete with an empty ring
    // gives -2.
    EXPECT_EQ(Indexes(), (std::vector<int>{-2, -2, -2}));

    MakeRing({1});
    doc.UpNextFromAliveRing(0, 0, 0);
    EXPECT_EQ(Indexes(), (std::vector<int>{1, -2, -2}));

    MakeRing({2});
    doc.UpNextFromAliveRing(0, 0, 0);
    EXPECT_EQ(Indexes(), (std::vector<int>{1, 2, -2}));
}

TEST_F(AliveGroup, RingWithTemporaryUpSurvivesTheDocumentFile)
{
    AddAthletes(9);
    MakeRing({4, 7, 2});
    doc.SetTemporaryUp(0, 0, 0, 5);
    doc.UpNextFromAliveRing(0, 0, 0);

    vxtest::TempDir tmp;
    doc.SetDataFolder(tmp.path().string());
    // Saving and loading go through files in a temporary folder, so everything checked below is
    // read back from disk.
    ASSERT_TRUE(doc.SaveDataFile());

    CVextraDoc loaded;
    loaded.SetDataFolder(tmp.path().string());
    ASSERT_TRUE(loaded.LoadDataFile());
    CVXFlight& F = loaded.GetFlight(0, 0, 0);
    EXPECT_EQ(F.m_temporaryUp, 5);
    EXPECT_EQ(F.m_vertical.m_ringCount, 3);
    std::vector<int> ring;
    const CAliveNode* node = F.m_vertical.m_currentNode;
    ASSERT_NE(node, nullptr);
    do {
        ring.push_back(node->m_athlete);
        node = node->m_next;
    } while (node != F.m_vertical.m_currentNode && ring.size() < 20);
    EXPECT_EQ(ring, (std::vector<int>{5, 4, 7, 2}));
    EXPECT_EQ((std::vector<int>{F.m_current, F.m_onDeck, F.m_inTheHole}), (std::vector<int>{5, 4, 7}));

    // The loaded flight goes on where it stopped: the temporary jump leaves the group as it was.
    loaded.m_order.Copy(doc.m_order);
    loaded.m_attemptNumber = 1;
    loaded.GetAthlete(0, 0, 0, 5).m_marks.Add(CMark());
    loaded.m_aliveAdvance = 1;
    EXPECT_FALSE(loaded.AdvanceAliveGroup(0, 0, 0, 5, 9));
    EXPECT_EQ(F.m_temporaryUp, -1);
    EXPECT_EQ((std::vector<int>{F.m_current, F.m_onDeck, F.m_inTheHole}), (std::vector<int>{4, 7, 2}));
}
