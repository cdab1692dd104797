#include <gtest/gtest.h>

#include <vector>

#include "model/RankingRules.h"

using namespace ranking;

TEST(RankingRules, CutToHundredthsTruncates)
{
    struct Case { double in, out; };
    const Case cases[] = {
        {7.456, 7.45}, {7.459, 7.45}, {8.12, 8.12}, {7.90, 7.90}, {0.0, 0.0},
        {2.999999, 3.00}, // the nudge lifts a value a hair below the hundredth
        {12.345, 12.34},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(CutToHundredths(c.in), c.out) << c.in;
    EXPECT_EQ(CutToHundredths(7.456), CutToHundredths(7.459));
}

TEST(RankingRules, HeightKeyIsPrintfSixWideTwoDecimals)
{
    struct Case { double in; const char* text; };
    const Case cases[] = {
        {2.1, "002.10"}, {2.15, "002.15"}, {0.0, "000.00"}, {78.5, "078.50"},
        {123.456, "123.46"}, {1000.0, "1000.00"}, {-1.5, "-01.50"}, {2.005, "002.00"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(MakeHeightKey(c.in).data(), c.text) << c.in;
}

TEST(RankingRules, HeightsCompareThroughTheirText)
{
    EXPECT_EQ(CompareHeightTexts(2.10, 2.1000000001), 0);
    EXPECT_LT(CompareHeightTexts(2.10, 2.15), 0);
    EXPECT_GT(CompareHeightTexts(2.20, 2.15), 0);
    // The text order, not the numeric one, decides past six characters.
    EXPECT_GT(CompareHeightTexts(999.0, 1000.0), 0);
}

TEST(RankingRules, CountBackByRulebookAndRankType)
{
    for (int type : {1, 2, 3, 5})
        for (int book : {0, 1, 2, 3})
            EXPECT_TRUE(CountsBack(book, type)) << type << " " << book;
    EXPECT_FALSE(CountsBack(RulebookNCAA, 4));
    EXPECT_FALSE(CountsBack(RulebookHighSchool, 4));
    EXPECT_TRUE(CountsBack(RulebookUSATF, 4));
    EXPECT_TRUE(CountsBack(RulebookWorldAthletics, 4));
}

TEST(RankingRules, ValueListComparison)
{
    struct Case {
        std::vector<double> a, b;
        bool metric, countBack;
        Better expected;
    };
    const Case cases[] = {
        {{8.12, 7.90}, {8.12, 8.01}, true, true, Better::B},     // count-back on the second mark
        {{8.12, 7.90}, {8.12, 8.01}, true, false, Better::Equal}, // no count-back
        {{7.456}, {7.459}, true, true, Better::Equal},           // equal to the hundredth
        {{7.456}, {7.459}, false, true, Better::B},              // imperial: no cut
        {{8.0, -4}, {8.0, 7.0}, true, true, Better::B},          // a foul loses to a mark
        {{-4, -3}, {-5, 7.0}, true, true, Better::Equal},        // both negative stops at once
        {{0, -4}, {-4, -4}, true, true, Better::A},              // 0 ranks above a code
        {{8.0, 7.0, 6.0}, {8.0, 7.0}, true, true, Better::Equal}, // only the common positions
        {{}, {}, true, true, Better::Equal},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(CompareValueLists(c.a.data(), int(c.a.size()), c.b.data(), int(c.b.size()), c.metric, c.countBack),
                  c.expected)
            << "case " << i;
    }
}
