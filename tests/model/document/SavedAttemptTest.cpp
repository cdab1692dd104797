// An attempt kept before a run the official may not confirm, and put back after it.
#include <gtest/gtest.h>

#include "model/CAthlete.h"
#include "model/SavedAttempt.h"

namespace {

CMark MarkOf(double value, double wind)
{
    CMark mark;
    mark.m_value = value;
    mark.m_wind = wind;
    return mark;
}

// The kept mark comes back whole, and the marks the run appended go, whether the run changed the
// kept one or added one beyond the last.
TEST(SavedAttempt, PutBackRestoresTheMarkAndDropsTheMarksARunAdded)
{
    struct Case {
        const char* what;
        int index;
        int added;
    };
    const Case cases[] = {{"the mark changed", 0, 0}, {"the mark changed, two added", 0, 2},
                          {"one added after the last", 1, 1}, {"three added after the last", 1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CAthlete athlete;
        athlete.m_marks.Add(MarkOf(7.45, 1.2));
        SavedAttempt saved(athlete, c.index);
        ASSERT_TRUE(saved.IsKept());
        athlete.m_marks[0] = MarkOf(8.12, -0.5);
        for (int i = 0; i < c.added; ++i)
            athlete.m_marks.Add(MarkOf(6.0 + i, 0.1));
        saved.PutBack();
        ASSERT_EQ(athlete.m_marks.GetSize(), 1);
        if (c.index == 0) {
            EXPECT_DOUBLE_EQ(athlete.m_marks[0].m_value, 7.45);
            EXPECT_DOUBLE_EQ(athlete.m_marks[0].m_wind, 1.2);
        }
    }
    // Nothing kept: nothing happens.
    CAthlete athlete;
    athlete.m_marks.Add(MarkOf(7.45, 1.2));
    SavedAttempt none;
    EXPECT_FALSE(none.IsKept());
    athlete.m_marks.Add(CMark());
    none.PutBack();
    EXPECT_EQ(athlete.m_marks.GetSize(), 2);
}

} // namespace
