// Conversion tables, unit conversion and the texts of marks, winds and angles.
#include <cmath>

#include <gtest/gtest.h>

#include "model/CMark.h"
#include "model/ConversionTables.h"

namespace {

struct Row {
    EventTypeCode code;
    double metres;
    double inches;
};

// Every row the table rules name, including the two rows that differ from their rule.
const Row SampleRows[] = {
    {EventLongJump, 4.00, 157.50},   {EventLongJump, 4.01, 158.00},   {EventLongJump, 4.44, 174.75},
    {EventLongJump, 8.95, 352.50},   {EventLongJump, 25.99, 1023.25}, {EventTripleJump, 25.63, 1009.00},
    {EventShotPut, 4.44, 174.75},    {EventWeightThrow, 8.95, 352.50},
    {EventHighJump, 1.00, 39.25},    {EventHighJump, 1.02, 40.00},    {EventPoleVault, 2.45, 96.50},
    {EventPoleVault, 6.99, 275.25},  {EventHighJump, 5.56, 219.00},
    {EventDiscusThrow, 15.00, 590},  {EventHammerThrow, 15.01, 591},  {EventJavelinThrow, 15.03, 591},
    {EventOtherThrow, 15.24, 600},   {EventDiscusThrow, 103.99, 4094}, {0, 15.00, 590},
};

// Each sample row must be found, and its inches are compared exactly: the expected values are
// whole or quarter inches, which a double holds without error. The event code is printed in hex
// when a row fails.
TEST(ConversionTables, SampleRows)
{
    for (const Row& r : SampleRows) {
        double inches = -1;
        ASSERT_TRUE(LookUpConversionTable(r.code, r.metres, &inches)) << r.metres;
        EXPECT_EQ(inches, r.inches) << std::hex << r.code << std::dec << " " << r.metres;
    }
}

// Checks each table's row count, first and last key, a step of one centimetre per row and inches
// that never decrease. The counts follow from the ranges; for example, jumps run from 4.00 to
// 25.99, so (25.99 - 4.00) * 100 + 1 = 2200 rows.
TEST(ConversionTables, SizesAndRanges)
{
    struct Expect {
        ConversionTableKind kind;
        int rows;
        double first, last;
    } expects[] = {{ConversionJumps, 2200, 4.00, 25.99},
                   {ConversionHeights, 600, 1.00, 6.99},
                   {ConversionThrows, 8900, 15.00, 103.99}};
    for (const auto& e : expects) {
        int n = 0;
        const ConversionRow* rows = GetConversionTable(e.kind, &n);
        ASSERT_EQ(n, e.rows);
        EXPECT_EQ(rows[0].metres, e.first);
        EXPECT_EQ(rows[n - 1].metres, e.last);
        for (int i = 1; i < n; ++i) {
            // The difference is scaled and rounded because neighbouring metre keys such as 4.01
            // and 4.00 do not differ by exactly 0.01 in binary.
            ASSERT_EQ(std::round((rows[i].metres - rows[i - 1].metres) * 100), 1.0) << i;
            ASSERT_LE(rows[i - 1].inches, rows[i].inches) << i;
        }
    }
}

TEST(ConversionTables, RowsFollowTheirRules)
{
    int n = 0;
    const ConversionRow* jumps = GetConversionTable(ConversionJumps, &n);
    for (int i = 0; i < n; ++i) {
        // This is the inch length of the centimetre value plus half a centimetre. For example,
        // 4.44 gives 444.5 / 2.54 = 175.0 exactly, and its row holds 174.75, the quarter strictly
        // below.
        double exact = (std::round(jumps[i].metres * 100) + 0.5) / 2.54;
        double q = jumps[i].inches;
        // Every jump row is a whole number of quarter inches.
        EXPECT_EQ(std::fmod(q, 0.25), 0.0);
        // 25.63 gives about 2563.5 / 2.54 = 1009.252, so the rule would give 1009.25. The row
        // holds 1009.00, which SampleRows pins, so the row is exempt from the two bounds.
        if (jumps[i].metres == 25.63)
            continue;
        // Largest quarter strictly below: within one quarter and below (4.44 sits exactly on 175).
        EXPECT_LT(q, exact + 1e-9) << jumps[i].metres;
        // Together with the previous check, this places q in the quarter just below exact, with
        // 1e-9 of slack for rounding error in the division.
        EXPECT_GE(q + 0.25, exact - 1e-9) << jumps[i].metres;
    }
    const ConversionRow* throws = GetConversionTable(ConversionThrows, &n);
    // Rows 254 apart differ by 2.54 m, which is exactly 100 inches, so their inch values must
    // differ by exactly 100.
    for (int i = 0; i + 254 < n; ++i)
        EXPECT_EQ(throws[i + 254].inches, throws[i].inches + 100) << throws[i].metres;
    for (int i = 0; i < n; ++i) {
        // For throws the row is the whole inch at or just above the exact value. For example,
        // 15.00 gives 1500 / 2.54 = 590.55, so 590 or 591 passes, and the table holds 590.
        double exact = std::round(throws[i].metres * 100) / 2.54;
        EXPECT_TRUE(throws[i].inches == std::floor(exact) || throws[i].inches == std::floor(exact) + 1)
            << throws[i].metres;
    }
}

// The metre value is rounded to the centimetre before the lookup, so 7.456 finds the 7.46 row.
// Values outside a table's range miss, and so does NaN: 3.99 and 26.00 for jumps, 14.99 for
// discus, and 7.0 above the height table's 6.99.
TEST(ConversionTables, LookUpRoundsToTheHundredthAndMissesOutsideTheTable)
{
    double inches = 0;
    EXPECT_TRUE(LookUpConversionTable(EventLongJump, 7.456, &inches));
    double row = 0;
    LookUpConversionTable(EventLongJump, 7.46, &row);
    EXPECT_EQ(inches, row);
    EXPECT_FALSE(LookUpConversionTable(EventLongJump, 3.99, &inches));
    EXPECT_FALSE(LookUpConversionTable(EventLongJump, 26.00, &inches));
    EXPECT_FALSE(LookUpConversionTable(EventDiscusThrow, 14.99, &inches));
    EXPECT_FALSE(LookUpConversionTable(EventHighJump, 7.0, &inches));
    EXPECT_FALSE(LookUpConversionTable(EventHighJump, NAN, &inches));
}

// Builds a mark with only its value set, so the other fields keep their defaults.
CMark MarkOf(double value)
{
    CMark m;
    m.m_value = value;
    return m;
}

// Direction 1 takes the table row when one exists. Outside the table it adds a fraction of a
// centimetre that depends on the event and the value, as the cases list. Negative codes and 0 stay
// unchanged. Direction 0 turns 100 into 2.54, the metres of 100 inches. Direction 2 leaves -3
// alone.
TEST(ConvertUnits, TableFormulaAndSpecialValues)
{
    struct Case {
        EventTypeCode code;
        int direction;
        double in, out;
    } cases[] = {
        {EventLongJump, 1, 4.44, 174.75},
        {EventHighJump, 1, 5.56, 219.00},
        {EventTripleJump, 1, 25.63, 1009.00},
        {EventDiscusThrow, 1, 14.99, (1499 + 1.0) / 2.54},
        {EventHighJump, 1, 0.50, (50 + 0.2) / 2.54},
        {EventOtherThrow, 1, 10.00, (1000 + 0.2) / 2.54},
        {EventLongJump, 1, 3.00, (300 + 0.5) / 2.54},
        {0, 1, 14.00, (1400 + 1.0) / 2.54},
        {EventLongJump, 1, -4, -4},
        {EventLongJump, 1, 0, 0},
        {EventLongJump, 0, 100, 100.0 / 1000 * 2.54 * 10},
        {EventLongJump, 2, -3, -3},
    };
    for (const Case& c : cases) {
        CMark m = MarkOf(c.in);
        m.ConvertUnits(c.direction, c.code);
        // A near-equal comparison, because the expected values are quotients and not exact
        // quarters.
        EXPECT_DOUBLE_EQ(m.m_value, c.out) << c.in;
    }
}

// Negative values are codes: -3 gives "-", -4 gives "X", and -5 gives "NM", or "NH" for high jump.
// The metric cases fit rounding to one digit beyond the precision and then cutting that digit off:
// 7.499 becomes 7.500 and then "7.5", while 7.49 becomes "7.4". Imperial splits feet and inches,
// and the inch fraction drops to a quarter: 243.8 gives 20 feet 3.75 inches. Style 1 uses a dash
// and style 2 pads.
TEST(FormatMark, Table)
{
    struct Case {
        double value;
        EventTypeCode code;
        int units, style;
        bool wholeInch;
        int precision;
        bool noTrailingSpace;
        const char* text;
    } cases[] = {
        {-3, EventLongJump, 0, 0, false, 1, false, "-"},
        {-4, EventLongJump, 1, 0, false, 1, false, "X"},
        {-5, EventLongJump, 0, 0, false, 1, false, "NM"},
        {-5, EventHighJump, 0, 0, false, 1, false, "NH"},
        {7.456, EventLongJump, 0, 0, false, 1, false, "7.45"},
        {7.456, EventLongJump, 0, 0, false, 0, false, "7.4"},
        {7.49, EventLongJump, 0, 0, false, 0, false, "7.4"},
        {7.499, EventLongJump, 0, 0, false, 0, false, "7.5"},
        {7.44, EventLongJump, 0, 0, false, 0, false, "7.4"},
        {7.4567, EventLongJump, 0, 0, false, 2, false, "7.456"},
        {7.45, EventLongJump, 0, 2, false, 1, false, "7.45 "},
        {7.45, EventLongJump, 0, 2, false, 1, true, "7.45"},
        {0, EventLongJump, 0, 0, false, 1, false, "0.00"},
        {243.5, EventLongJump, 1, 0, false, 1, false, "20'03.50\""},
        {243.5, EventLongJump, 1, 1, false, 1, false, "20-03.50"},
        {243, EventLongJump, 1, 2, false, 1, false, "20'03   \""},
        {243, EventLongJump, 1, 0, false, 1, false, "20'03\""},
        {243, EventLongJump, 1, 1, false, 1, false, "20-03"},
        {243.8, EventLongJump, 1, 0, false, 1, false, "20'03.75\""},
        {243.3, EventLongJump, 1, 0, false, 1, false, "20'03.25\""},
        {243.2, EventLongJump, 1, 0, false, 1, false, "20'03\""},
        {(1499 + 1.0) / 2.54, EventDiscusThrow, 1, 0, false, 1, false, "49'02.50\""},
        {1250.30, EventDiscusThrow, 1, 0, false, 1, false, "104'02.25\""},
        {1250.30, EventDiscusThrow, 1, 0, true, 1, false, "104'02\""},
        {1199.80, EventDiscusThrow, 1, 0, true, 1, false, "99'11.75\""},
        {1199.80, EventDiscusThrow, 1, 0, false, 1, false, "99'11.75\""},
    };
    for (const auto& c : cases) {
        // Starts from a non-empty text, so each case also shows that the call replaces the output
        // rather than appending to it.
        CString out(u"old");
        MarkOf(c.value).FormatMark(&out, c.code, c.units, c.style, c.wholeInch, c.precision, c.noTrailingSpace);
        EXPECT_EQ(out.ToUtf8(), c.text) << c.value << " style " << c.style;
    }
}

// The sign is always written, and a value that rounds to zero gets "+" (-0.004 gives "+0.0").
// Two-digit output cuts rather than rounds, so 1.999 gives "+1.99". Padding widens the whole part
// to two digits. With the empty flag, -6 writes nothing.
TEST(FormatWind, Table)
{
    struct Case {
        double wind;
        bool two, empty, padded;
        const char* text;
    } cases[] = {
        {-6, false, false, false, "-0.0"},   {-6, true, false, false, "-0.00"}, {-6, true, false, true, "-00.00"},
        {-6, false, true, false, ""},        {-0.004, false, false, false, "+0.0"},
        {-0.004, true, false, false, "+0.00"}, {1.999, true, false, false, "+1.99"},
        {1.2, false, false, false, "+1.2"},  {-1.2, false, false, false, "-1.2"},
        {2.5, true, false, true, "+02.50"},  {-2.5, true, false, true, "-02.50"},
        {2.5, false, false, true, "+2.5"},   {0, false, false, false, "+0.0"},
        {12.34, true, false, true, "+12.34"}, {-0.01, true, false, false, "-0.01"},
        // Worked out in single precision: 0.29 stays 0.29 (in double it would cut to 0.28).
        {0.29, true, false, false, "+0.29"}, {-0.29, true, false, false, "-0.29"},
        {0.57, true, false, false, "+0.57"},
    };
    for (const auto& c : cases) {
        CMark m;
        m.m_wind = c.wind;
        CString out(u"old");
        m.FormatWind(&out, c.two, c.empty, c.padded);
        EXPECT_EQ(out.ToUtf8(), c.text) << c.wind;
    }
}

// Angles are whole arc seconds, and the index picks the laser (index / 2) and its horizontal or
// vertical angle. For example, -3723 = -(3600 + 2 * 60 + 3) gives "-1 02'03\"", index 1 is laser
// 0's vertical 324000 = 90 * 3600, and index 4 is laser 2's horizontal 1295999. Style 4 writes the
// raw signed seconds. Index 6, past the three lasers, and style 5 both write nothing.
TEST(FormatComponentAngle, Styles)
{
    CMark m;
    m.m_laser[0].m_horizAngle = -3723;
    m.m_laser[0].m_vertAngle = 324000;
    m.m_laser[1].m_vertAngle = 0;
    m.m_laser[2].m_horizAngle = 1295999;
    struct Case {
        int style, index;
        const char* text;
    } cases[] = {
        {3, 0, "-1 02'03\""}, {4, 0, "-3723"},        {3, 1, "90 00'00\""}, {4, 1, "+324000"},
        {4, 3, "+0"},         {3, 4, "359 59'59\""}, {3, 6, ""},           {5, 0, ""},
    };
    for (const auto& c : cases) {
        CString out(u"old");
        m.FormatComponentAngle(&out, c.style, c.index);
        EXPECT_EQ(out.ToUtf8(), c.text) << c.style << "/" << c.index;
    }
}

// With mode 0 a larger value sorts first (negative result), 0 sorts ahead of -4, and -3 and -4
// compare equal. Mode 2 reverses the order.
TEST(CompareMarkValues, Order)
{
    EXPECT_LT(CompareMarkValues(8.0, 7.0, 0), 0);
    EXPECT_GT(CompareMarkValues(7.0, 8.0, 0), 0);
    EXPECT_LT(CompareMarkValues(0.0, -4.0, 0), 0);
    EXPECT_LT(CompareMarkValues(1.0, 0.0, 0), 0);
    EXPECT_EQ(CompareMarkValues(-3.0, -4.0, 0), 0);
    EXPECT_EQ(CompareMarkValues(7.0, 7.0, 0), 0);
    EXPECT_GT(CompareMarkValues(8.0, 7.0, 2), 0);
}

// The copy constructor copies everything except the attempt number, which restarts at 1.
// Assignment also copies the rest and keeps the target's own attempt number.
TEST(CMarkCopy, AttemptNumberIsNotCopied)
{
    CMark a;
    a.m_attemptNumber = 4;
    a.m_value = 7.1;
    a.m_windDirection = 90;
    a.m_laser[2].m_slopeDist = 3.5;
    CMark b(a);
    EXPECT_EQ(b.m_attemptNumber, 1);
    EXPECT_EQ(b.m_value, 7.1);
    EXPECT_EQ(b.m_windDirection, 90);
    EXPECT_EQ(b.m_laser[2].m_slopeDist, 3.5);
    CMark c;
    c.m_attemptNumber = 3;
    c = a;
    EXPECT_EQ(c.m_attemptNumber, 3);
    EXPECT_EQ(c.m_laser[2].m_slopeDist, 3.5);
}

} // namespace

namespace {

// Reads feet, then a dash or apostrophe, then inches. A lone number is inches, and unreadable text
// sets 0. The cases keep .25, .50 and .75 but drop .30 and .74 to the whole inch, and "-5" reads
// as 5 inches.
TEST(ParseMark, Imperial)
{
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"20-03.30", 243},  {"20'03.75", 243.75}, {"03.50", 3.5},   {"20-03.25", 243.25},
        {"20'", 240},       {"-5", 5},            {"abc", 0},       {"20-xx", 240},
        {"104'02.50\"", 1250.5}, {"7", 7},        {"0-11.74", 11},
    };
    for (const auto& c : cases) {
        CMark m;
        m.m_value = 99;
        // The value is preset to 99 so that the "abc" case shows the imperial parse resets the
        // value to 0 rather than keeping it.
        m.ParseMark(CString(c.text), 1);
        EXPECT_DOUBLE_EQ(m.m_value, c.value) << c.text;
    }
}

// Unlike the imperial parse, unreadable metric text leaves the previous value in place.
TEST(ParseMark, MetricReadsADecimalNumberOrKeepsTheValue)
{
    CMark m;
    m.ParseMark(CString(u"7.45"), 0);
    EXPECT_NEAR(m.m_value, 7.45, 1e-12);
    m.ParseMark(CString(u"abc"), 0);
    EXPECT_NEAR(m.m_value, 7.45, 1e-12);
    m.ParseMark(CString(u"12."), 0);
    EXPECT_EQ(m.m_value, 12);
}

// "-0.0" always becomes NoWind, whatever the value was before, while "-0.00" stays a signed zero.
// Unreadable text or a lone "-" keeps the old wind.
TEST(ParseWind, Table)
{
    struct Case {
        const char* text;
        double before, after;
    } cases[] = {
        {"-0.0", 1.0, NoWind}, {"-0.0", -6, NoWind}, {"+1.2", 0, 1.2},   {"-1.5", 0, -1.5},
        {"0.0", 1.0, 0.0},     {"abc", 2.0, 2.0},    {"-", 2.0, 2.0},    {"1.7", 0, 1.7},
        {"-0.00", 1.0, -0.0},
    };
    for (const auto& c : cases) {
        CMark m;
        m.m_wind = c.before;
        m.ParseWind(CString(c.text));
        EXPECT_NEAR(m.m_wind, c.after, 1e-12) << c.text;
    }
}

// The text a default mark's wind formats to must parse back to NoWind, even over a set wind of 3.
TEST(ParseWind, NoWindRoundTrip)
{
    CMark m;
    CString text;
    m.FormatWind(&text, false, false, false);
    CMark back;
    back.m_wind = 3;
    back.ParseWind(text);
    EXPECT_EQ(back.m_wind, NoWind);
}

} // namespace
