// The ranking sorts from values taken once per athlete; the order must be exactly the one the
// quicksort gives when it compares the references themselves, ties included.
#include <gtest/gtest.h>

#include <random>

#include "RankingFixture.h"
#include "foundation/CSortedArray.h"
#include "model/RankingDetail.h"

using namespace vxtest;

namespace {

// Fixture that fills the current flight with random athletes, so both sorts face statuses, empty
// mark lists and many equal values.
class SortEquivalence : public CompetitionTest {
protected:
    // Adds 60 athletes, about one in ten not checked in, each with 0 to 7 marks. Distance marks
    // are -4.0, -3.0 or 0.0 for picks 0 to 2. Otherwise they are metres/100 plus 0.003*(r-5), so
    // r=3..9 shifts 7.05 to between 7.044 and 7.062.
    void Fill(bool distance, std::mt19937& random)
    {
        std::uniform_int_distribution<int> marks(0, 7);
        std::uniform_int_distribution<int> pick(0, 9);
        std::uniform_int_distribution<int> metres(700, 712); // a narrow band: many ties
        for (int i = 0; i < 60; ++i) {
            const uint32_t status = pick(random) == 0 ? StatusNotCheckedIn : StatusCompeting;
            const int a = AddAthlete("A" + std::to_string(i), status);
            const int count = marks(random);
            for (int m = 0; m < count; ++m) {
                CMark mark;
                if (distance) {
                    const int r = pick(random);
                    mark.m_value = r == 0 ? -4.0 : r == 1 ? -3.0 : r == 2 ? 0.0 : metres(random) / 100.0 + 0.003 * (r - 5);
                } else {
                    for (int k = 0; k < 3; ++k) {
                        const int r = pick(random);
                        // Picks 0-3 clear, 4-6 miss, 7 pass and 8-9 leave the slot 0, so many
                        // heights stay unfinished.
                        mark.m_attempts[k] = r < 4 ? AttemptClear : r < 7 ? AttemptMiss : r < 8 ? AttemptPass : 0;
                    }
                }
                Athlete(a).m_marks.Add(mark);
            }
        }
    }
};

} // namespace

TEST_F(SortEquivalence, SameOrderAsComparingReferences)
{
    // A fixed seed makes every run build the same athletes, so a failing combination can be
    // reproduced.
    std::mt19937 random(11);
    for (int round = 0; round < 6; ++round) {
        // Even rounds use distance and odd rounds use height. Rounds 4 and 5 switch to imperial
        // units, and round 2 has no preliminary attempts.
        const bool distance = round % 2 == 0;
        doc.RemoveEvent(0);
        doc.AddEvent(1, 1, 1);
        SetEvent(distance ? EventShotPut : EventPoleVault);
        Flight().m_units = round < 4 ? UnitsMetric : UnitsImperial;
        Flight().m_horizontal.m_prelimAttempts = round == 2 ? 0 : 3;
        Flight().m_horizontal.m_finalAttempts = 3;
        SetHeights({1.0, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6});
        Fill(distance, random);

        for (int book = 0; book < 4; ++book) {
            ASSERT_TRUE(SetRulebook(book));
            for (int type = 1; type <= 5; ++type) {
                ranking::RankContext ctx;
                ctx.doc = &doc;
                ctx.rankType = type;
                ctx.rulebook = book;

                CArrayEx<int> refs = Refs();
                // A -1 reference at position 7 makes both sorts place an entry that is not an
                // athlete.
                refs.InsertAt(7, -1);
                CSortedArray<int> plain(distance ? ranking::SortHorizontal : ranking::SortVertical);
                plain.Copy(refs);
                // The quicksort gets the rank context through its integer parameter and compares
                // the references with it.
                plain.QuickSort(reinterpret_cast<intptr_t>(&ctx), 0);

                // Sorts the whole range in place, from index 0 to the last one.
                ranking::SortByRank(refs, 0, refs.GetSize() - 1, distance, ctx);
                ASSERT_EQ(refs.GetSize(), plain.GetSize());
                // Compares element by element, and the message names the round, rulebook and rank
                // type that failed.
                for (int i = 0; i < refs.GetSize(); ++i)
                    ASSERT_EQ(refs[i], plain[i]) << "round " << round << " book " << book << " type " << type
                                                 << " at " << i;
            }
        }
    }
}
