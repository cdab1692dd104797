/*
 * Checks CStringEx through table-driven gtest cases. The areas covered are indexing and slicing,
 * in-place edits, number formatting and parsing, comma-separated field lookup, bounded comparison
 * and 8-bit conversion. Each parse or field case starts its output at a sentinel value, so a
 * failed call can be seen to leave it untouched. The parse tables also check the text left in the
 * string, because the parsers remove what they read. Out-of-range positions are tried on purpose:
 * they read as 0 or change nothing rather than failing.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "foundation/CStringEx.h"

namespace {

// A quote character of 0 means the GetField cases read with no quoting at all.
const char16_t kNone = 0;
// The largest int, so the limit never cuts a field short.
const int kNoLimit = 2147483647;

} // namespace

TEST(CStringExTest, CharAtAndPieces)
{
    CStringEx s("abcdef");
    EXPECT_EQ(s.CharAt(0), u'a');
    EXPECT_EQ(s.CharAt(5), u'f');
    // Positions outside 0 to length-1, on either side, read as 0.
    EXPECT_EQ(s.CharAt(6), 0);
    EXPECT_EQ(s.CharAt(-1), 0);

    CString out("x");
    // SkipLeft replaces out rather than appending to it, so the "x" is gone and out holds what
    // follows the first 2 characters. A count past the length leaves out empty.
    s.SkipLeft(out, 2);
    EXPECT_EQ(out, "cdef");
    s.SkipLeft(out, 9);
    EXPECT_EQ(out, "");
    // DropRight keeps all but the last n characters, so dropping the whole length of 6 gives an
    // empty result.
    s.DropRight(out, 2);
    EXPECT_EQ(out, "abcd");
    s.DropRight(out, 6);
    EXPECT_EQ(out, "");

    CString copy("<");
    // CopyRangeTo appends to copy instead of replacing it, and clips the count at the end: from 4
    // with a count of 10, only "ef" is added.
    s.CopyRangeTo(copy, 4, 10);
    EXPECT_EQ(copy, "<ef");
    // A start at the length, or below zero, appends nothing, so copy stays "<ef".
    s.CopyRangeTo(copy, 6, 1);
    s.CopyRangeTo(copy, -1, 1);
    EXPECT_EQ(copy, "<ef");
}

TEST(CStringExTest, EditingInPlace)
{
    CStringEx s("abcdef");
    // Truncate returns the resulting length. A length at or past the current one, or a negative
    // one, leaves the text as it is.
    EXPECT_EQ(s.Truncate(6), 6);
    EXPECT_EQ(s.Truncate(-1), 6);
    EXPECT_EQ(s.Truncate(4), 4);
    EXPECT_EQ(s, "abcd");

    // Reverse takes a start and a count, so (1, 2) swaps "bc" in "abcd". A count past the end is
    // clipped, so (2, 100) reverses just "db".
    s.Reverse(1, 2);
    EXPECT_EQ(s, "acbd");
    s.Reverse(2, 100);
    EXPECT_EQ(s, "acdb");
    // A start at the length, or a negative start, changes nothing.
    s.Reverse(4, 1);
    s.Reverse(-1, 2);
    EXPECT_EQ(s, "acdb");

    s.InsertString(1, "XY");
    EXPECT_EQ(s, "aXYcdb");
    // An index past the length appends, and a negative index is ignored.
    s.InsertString(99, "!");
    EXPECT_EQ(s, "aXYcdb!");
    s.InsertString(-1, "?");
    EXPECT_EQ(s, "aXYcdb!");

    CStringEx t("ab");
    // The arguments are the character, the index and the count: three '-' go in at position 1.
    t.InsertChars(u'-', 1, 3);
    EXPECT_EQ(t, "a---b");
    t.InsertChars(u'+', 50, 2);
    EXPECT_EQ(t, "a---b++");
    t.InsertChars(u'*', -1, 2);
    EXPECT_EQ(t, "a---b++");
}

TEST(CStringExTest, AppendDoubleHasSixDecimals)
{
    // AppendDouble writes six decimals and rounds the seventh, so 1234567.1234567 ends in .123457.
    const struct {
        double value;
        const char* text;
    } cases[] = {{0, "0.000000"}, {1.5, "1.500000"}, {-2.25, "-2.250000"}, {1234567.1234567, "1234567.123457"}};
    for (const auto& c : cases) {
        CStringEx s("=");
        s.AppendDouble(c.value);
        EXPECT_EQ(s, CString("=") + c.text);
    }
}

TEST(CStringExTest, GetFieldTable)
{
    struct Case {
        const char16_t* text;
        int index;
        char16_t quote;
        int limit;
        bool found;
        const char16_t* field;
    };
    // An empty field counts as not found. A quoted field loses the blanks around its quotes, while
    // an unquoted field keeps them, as index 0 without a quote shows. In "Int,1,,=5" the '=' sits
    // at 7: field 2 is empty and field 3 would start at the limit, so neither is found.
    const Case cases[] = {
        {u"a,,c", 0, kNone, kNoLimit, true, u"a"},
        {u"a,,c", 1, kNone, kNoLimit, false, nullptr},
        {u"a,,c", 2, kNone, kNoLimit, true, u"c"},
        {u"a,,c", 3, kNone, kNoLimit, false, nullptr},
        {u"a,,c", -1, kNone, kNoLimit, false, nullptr},
        {u"", 0, kNone, kNoLimit, false, nullptr},
        {u"a,", 1, kNone, kNoLimit, false, nullptr},
        {u" \"x,y\" ,z", 0, u'"', kNoLimit, true, u"x,y"},
        {u" \"x,y\" ,z", 1, u'"', kNoLimit, true, u"z"},
        // Without the quote character the same text splits at every comma.
        {u" \"x,y\" ,z", 0, kNone, kNoLimit, true, u" \"x"},
        {u" \"x,y\" ,z", 1, kNone, kNoLimit, true, u"y\" "},
        // A quote inside the field that is not followed by a separator does not close it.
        {u"\"a\"b\",c", 0, u'"', kNoLimit, true, u"a\"b"},
        {u"\"a\"b\",c", 1, u'"', kNoLimit, true, u"c"},
        // Never closed: read plainly, quote included.
        {u"\"ab,c", 0, u'"', kNoLimit, true, u"\"ab"},
        {u"\"ab,c", 1, u'"', kNoLimit, true, u"c"},
        {u"\"\",x", 0, u'"', kNoLimit, false, nullptr},
        {u"p, \"q\"", 1, u'"', kNoLimit, true, u"q"},
        // The limit: the configuration tree passes the position of the first '='.
        {u"Int,1,,=5", 0, kNone, 7, true, u"Int"},
        {u"Int,1,,=5", 1, kNone, 7, true, u"1"},
        {u"Int,1,,=5", 2, kNone, 7, false, nullptr},
        {u"Int,1,,=5", 3, kNone, 7, false, nullptr},
        {u"Int,12=5,x", 1, kNone, 6, true, u"12"},
        {u"Int,12=5,x", 2, kNone, 6, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.text).ToUtf8() + " #" + std::to_string(c.index));
        CStringEx s(c.text);
        // Out is preset so that every false result is also checked to leave it alone, including
        // for empty fields such as index 1 of "a,,c".
        CString out("unchanged");
        EXPECT_EQ(s.GetField(out, c.index, u',', c.quote, c.limit), c.found);
        EXPECT_EQ(out, c.found ? CString(c.field) : CString("unchanged"));
    }
}

TEST(CStringExTest, ParseIntTable)
{
    struct Case {
        const char* text;
        int base;
        bool ok;
        int32_t value;
        const char* rest;
    };
    // Base 0 picks the base from the prefix: 0x or 0X means hex and a leading 0 means octal, so
    // "08" reads only the 0 and leaves "8". A sign is taken in bases 0 and 10 but not in 16.
    // Leading blanks are not skipped. A failure can still use up text: "0x" and "+" leave nothing
    // behind.
    const Case cases[] = {
        {"0x1F", 0, true, 31, ""},
        {"0X1fz", 0, true, 31, "z"},
        {"017", 0, true, 15, ""},
        {"0", 0, true, 0, ""},
        {"08", 0, true, 0, "8"},
        {"0x", 0, false, 0, ""},
        {"-17", 0, true, -17, ""},
        {"-017", 0, true, -17, ""},
        {"+", 0, false, 0, ""},
        {" 5", 0, false, 0, " 5"},
        {"42,9600", 10, true, 42, ",9600"},
        {"-5", 10, true, -5, ""},
        {"-5", 16, false, 0, "-5"},
        {"ff", 16, true, 255, ""},
        {"ff", 10, false, 0, "ff"},
        {"4294967297", 10, true, 1, ""}, // 32-bit wrap, no overflow check
        {"", 10, false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " base " + std::to_string(c.base));
        CStringEx s(c.text);
        int32_t out = 12345;
        EXPECT_EQ(s.ParseInt(out, c.base), c.ok);
        EXPECT_EQ(out, c.ok ? c.value : 12345);
        // The string keeps only the part that was not read.
        EXPECT_EQ(s, c.rest);
    }
}

TEST(CStringExTest, ParseDoubleAndFloatTable)
{
    struct Case {
        const char* text;
        bool ok;
        double value;
        const char* rest;
    };
    // No exponent is read, so "1e3" gives 1 and leaves "e3". A trailing point is accepted, as in
    // "12.". A lone point or a lone sign fails, yet is still used up.
    const Case cases[] = {
        {"-.5", true, -0.5, ""},
        {"12.", true, 12, ""},
        {"1e3", true, 1, "e3"},
        {"+3.25x", true, 3.25, "x"},
        {"0.125,1", true, 0.125, ",1"},
        {".", false, 0, ""},
        {"-", false, 0, ""},
        {"abc", false, 0, "abc"},
        {" 1", false, 0, " 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CStringEx s(c.text);
        double d = 99;
        EXPECT_EQ(s.ParseDouble(d), c.ok);
        EXPECT_DOUBLE_EQ(d, c.ok ? c.value : 99);
        EXPECT_EQ(s, c.rest);

        // ParseFloat runs on a fresh copy because ParseDouble has already consumed s.
        CStringEx t(c.text);
        float f = 99;
        EXPECT_EQ(t.ParseFloat(f), c.ok);
        EXPECT_FLOAT_EQ(f, c.ok ? static_cast<float>(c.value) : 99.0f);
        EXPECT_EQ(t, c.rest);
    }
}

TEST(CStringExTest, ParseDoubleReadsEveryWholeNumberItsOwnDigitsWrite)
{
    // Past 2^53 a digit-by-digit sum rounds at every step; the whole part must read as the number
    // whose digits it is, so that a value written with "%f" reads back as itself.
    struct Case {
        const char* text;
        double value;
    };
    // 9007199254740993 is 2^53 + 1, which no double can hold, so it reads as the nearest value,
    // 2^53. Each row's expected value is a double, and the whole part must land on it exactly.
    const Case cases[] = {
        {"9007199254740993", 9007199254740992.0},
        {"12187727783245615104.000000", 12187727783245615104.0},
        {"012187727783245614648", 12187727783245615104.0},
        {"-12187727783245617152.5", -12187727783245617152.0},
        {"123456789012345678901234567890", 123456789012345678901234567890.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CStringEx s(c.text);
        double d = 0;
        ASSERT_TRUE(s.ParseDouble(d));
        EXPECT_EQ(d, c.value);
        // Writing the value with "%f" and parsing it again must give the same double, so write and
        // read agree on large whole numbers.
        const CString written = CString::Formatted(u"%f", d);
        CStringEx again(written);
        double back = 0;
        ASSERT_TRUE(again.ParseDouble(back));
        EXPECT_EQ(back, d) << written.ToUtf8();
    }
    // Four hundred nines are past the range of a double: the parse still succeeds and gives
    // infinity.
    CStringEx huge(CString(std::u16string(400, u'9')));
    double d = 0;
    ASSERT_TRUE(huge.ParseDouble(d));
    EXPECT_EQ(d, std::numeric_limits<double>::infinity());
}

TEST(CStringExTest, CompareNTable)
{
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int n;
        int result;
        int noCase;
    };
    // With n = -1 the whole strings are compared. When either string is shorter than n and their
    // lengths differ, the longer one is greater, so "General\\Rulebook" against "general" gives 1
    // even though 'G' sorts before 'g'. With n = 7 only 7 characters count, and 'G' < 'g' gives
    // -1.
    const Case cases[] = {
        {u"General\\Rulebook", u"general", 7, -1, 0},
        {u"General\\Rulebook", u"general", -1, 1, 1},
        {u"abc", u"abd", 2, 0, 0},
        {u"abc", u"abd", 3, -1, -1},
        {u"abc", u"ABC", -1, 1, 0},
        {u"abc", u"abc", -1, 0, 0},
        // Shorter than n: the longer string is the greater, whatever its characters.
        {u"b", u"ab", 5, -1, -1},
        {u"ab", u"b", 5, 1, 1},
        {u"ab", u"ab", 5, 0, 0},
        {u"ab", u"ac", 5, -1, -1},
        // Unsigned 16-bit units for the plain compare; signed low bytes for the other.
        {u"\u00e9", u"a", 1, 1, -1},
        {u"\u0141", u"a", 1, 1, -1}, // folded before the low byte is taken
        {u"", u"", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.a).ToUtf8() + " / " + CString(c.b).ToUtf8() + " n=" + std::to_string(c.n));
        EXPECT_EQ(CStringEx(c.a).CompareN(CString(c.b), c.n), c.result);
        // é against 'a' shows the difference: the plain compare gives 1, since 0xE9 > 0x61 as
        // unsigned units, while the no-case compare gives -1, since that low byte is negative when
        // read as signed.
        EXPECT_EQ(CStringEx(c.a).CompareNoCaseN(CString(c.b), c.n), c.noCase);
    }
}

TEST(CStringExTest, NarrowConversions)
{
    // U+00E9 is its own byte; U+0141 goes out as its base letter L, not as its low byte.
    CStringEx s(u"\u00e9\u0141z");
    char buffer[8];
    std::memset(buffer, 'Q', sizeof buffer);
    // ToNarrow returns the buffer it was given, and the size is a character count with a
    // terminator written after it, so the buffer needs one byte more.
    EXPECT_EQ(s.ToNarrow(buffer, 7), buffer);
    EXPECT_EQ(std::string(buffer), "\xE9Lz");

    std::memset(buffer, 'Q', sizeof buffer);
    // With a size of 2 the third character is cut, and the terminator lands at buffer[2] over the
    // 'Q' fill.
    s.ToNarrow(buffer, 2);
    EXPECT_EQ(std::string(buffer), "\xE9L");

    // Given no buffer, ToNarrow allocates one for the caller to free with delete[], which is why
    // it goes into unique_ptr<char[]>.
    std::unique_ptr<char[]> owned(s.ToNarrow(nullptr, 100));
    EXPECT_EQ(std::string(owned.get()), "\xE9Lz");

    CStringEx t("<");
    // Each byte becomes the code point of the same value, so 0xFF becomes U+00FF.
    t.AppendNarrow("\xE9\xFF" "a");
    EXPECT_EQ(t, CString(u"<\u00e9\u00ffa"));
    // A null pointer appends nothing, so the length stays at 4.
    t.AppendNarrow(nullptr);
    EXPECT_EQ(t.GetLength(), 4);
}
