/*
 * Exercises CWindReadings, a fixed-capacity window of timed wind and cross readings. Add appends a
 * reading. Prune drops readings that are five seconds old or more from the front. Average and
 * Direction summarize what remains.
 */
#include <gtest/gtest.h>

#include "plugins/wind/WindReadings.h"

using namespace wind;

TEST(WindReadings, AverageOfTheWindComponent)
{
    CWindReadings r;
    EXPECT_EQ(r.Average(), 0.0);
    // Add with three arguments takes a wind value, a cross value and a tick; with two it takes a
    // wind value and a tick. Average uses only the wind values.
    r.Add(1.2, -0.5, 0);
    EXPECT_DOUBLE_EQ(r.Average(), 1.2);
    r.Add(2.0, 9.0, 0);
    r.Add(-0.5, 0);
    EXPECT_DOUBLE_EQ(r.Average(), (1.2 + 2.0 - 0.5) / 3);
}

TEST(WindReadings, AgeLimitIsFiveSeconds)
{
    CWindReadings r;
    r.Add(1.0, 1000);
    r.Add(2.0, 2000);
    r.Add(3.0, 3000);
    r.Prune(5999); // 4999 ms old: stays
    EXPECT_EQ(r.Count(), 3);
    r.Prune(6000); // 5000 ms old: dropped
    ASSERT_EQ(r.Count(), 2);
    EXPECT_EQ(r.Wind(0).value, 2.0);
    r.Prune(7999);
    EXPECT_EQ(r.Count(), 1);
    r.Prune(100000);
    EXPECT_EQ(r.Count(), 0);
}

TEST(WindReadings, AgeAcrossTheTickWrap)
{
    CWindReadings r;
    // Ages are taken as unsigned differences, so a tick after the counter wraps still gives a
    // small age.
    r.Add(1.0, 0xFFFFF000u);
    r.Prune(0x00000100u); // 4352 ms later
    EXPECT_EQ(r.Count(), 1);
    r.Prune(0x00000800u); // 6144 ms later
    EXPECT_EQ(r.Count(), 0);
}

TEST(WindReadings, PruneStopsAtTheFirstYoungerReading)
{
    CWindReadings r;
    r.Add(1.0, 1000);
    r.Add(2.0, 9000);
    r.Add(3.0, 1000); // out of order: older but behind a younger one
    // Prune only drops from the front, so the old reading behind the younger one stays.
    r.Prune(9500);
    ASSERT_EQ(r.Count(), 2);
    EXPECT_EQ(r.Wind(0).value, 2.0);
    EXPECT_EQ(r.Wind(1).value, 3.0);
}

TEST(WindReadings, FullWindowDropsTheOldest)
{
    CWindReadings r;
    // Once the window is full, each Add drops the oldest pair, so after kCapacity + 10 adds the
    // first entry holds value 10.
    for (int i = 0; i < CWindReadings::kCapacity + 10; ++i)
        r.Add(i, i, 0);
    EXPECT_EQ(r.Count(), CWindReadings::kCapacity);
    EXPECT_EQ(r.Wind(0).value, 10.0);
    EXPECT_EQ(r.Cross(0).value, 10.0);
    EXPECT_EQ(r.Wind(CWindReadings::kCapacity - 1).value, CWindReadings::kCapacity + 9.0);
}

TEST(WindReadings, Direction)
{
    struct Case {
        double first, second;
        int degrees;
    };
    // Direction is whole degrees computed from the last reading's two components; an empty window
    // and a 0,0 reading both give 0.
    const Case cases[] = {
        {1, 0, 0}, {1, 1, 316}, {1, -1, 44}, {0, 1, 271}, {0, -1, 89},
        {-1, 0, 181}, {3, 4, 307}, {-2, 1, 207}, {0, 0, 0},
    };
    for (const Case& c : cases) {
        CWindReadings r;
        r.Add(5, 5, 0); // only the last reading counts
        r.Add(c.first, c.second, 0);
        EXPECT_EQ(r.Direction(), c.degrees) << c.first << "," << c.second;
    }
    CWindReadings empty;
    EXPECT_EQ(empty.Direction(), 0);
}

TEST(WindReadings, ClearEmptiesBothArrays)
{
    CWindReadings r;
    r.Add(1, 2, 3);
    // Clear also zeroes the stored slots, so reading index 0 afterwards returns a zero value and
    // tick.
    r.Clear();
    EXPECT_EQ(r.Count(), 0);
    EXPECT_EQ(r.Wind(0).value, 0.0);
    EXPECT_EQ(r.Cross(0).tick, 0u);
}
