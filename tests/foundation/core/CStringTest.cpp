/*
 * Checks the base CString class: UTF-8 and Latin-1 conversion, slicing and searching, in-place
 * edits, and the printf-style Formatted function. FormatTable covers everyday conversions and
 * FormatCornerTable the rare ones, each comparing the result against the expected text. The tables
 * show that Formatted converts each argument to the type its conversion asks for. A conversion
 * left without an argument is dropped, and one it does not know is copied as written.
 */
#include "foundation/CString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

TEST(CString, Utf8AndLatin1Conversions)
{
    // The six characters come from eight bytes: é and Ł are each two UTF-8 bytes that decode to
    // one 16-bit unit.
    CString s = CString::FromUtf8("caf\xC3\xA9 \xC5\x81");
    EXPECT_EQ(s.GetLength(), 6);
    EXPECT_EQ(s[3], 0xE9);
    EXPECT_EQ(s[5], 0x141);
    EXPECT_EQ(s.ToUtf8(), "caf\xC3\xA9 \xC5\x81");
    // Beyond Latin-1 a letter goes out as its base letter, never as its low byte (Ł is not 0x41 'A').
    EXPECT_EQ(s.ToLatin1(), std::string("caf\xE9 L"));
    // Latin-1 bytes map to the code points of the same value.
    EXPECT_EQ(CString::FromLatin1("\xE9").GetAt(0), 0xE9);
    // A stray byte that is not UTF-8 survives as its Latin-1 character.
    EXPECT_EQ(CString::FromUtf8("a\xFF").GetAt(1), 0xFF);
}

TEST(CString, Pieces)
{
    CString s(u"General\\Rulebook");
    EXPECT_EQ(s.Left(7), CString("General"));
    EXPECT_EQ(s.Mid(8), CString("Rulebook"));
    EXPECT_EQ(s.Mid(8, 4), CString("Rule"));
    EXPECT_EQ(s.Right(4), CString("book"));
    // A negative count, or a start past the end, gives an empty string instead of failing.
    EXPECT_EQ(s.Left(-1), CString());
    EXPECT_EQ(s.Mid(100), CString());
    EXPECT_EQ(s.Find(u'\\'), 7);
    EXPECT_EQ(s.Find(CString("book")), 12);
    // In "General\\Rulebook" the last 'e' is at 11, inside "Rulebook".
    EXPECT_EQ(s.ReverseFind(u'e'), 11);
    EXPECT_EQ(s.Find(u'z'), -1);
    EXPECT_EQ(CString("GENERAL").CompareNoCase(CString("general")), 0);
    EXPECT_LT(CString("a").Compare(CString("b")), 0);
}

TEST(CString, Editing)
{
    CString s("  x y  ");
    s.Trim();
    EXPECT_EQ(s, "x y");
    // Replace returns how many replacements were made: one blank here.
    EXPECT_EQ(s.Replace(CString(" "), CString("--")), 1);
    EXPECT_EQ(s, "x--y");
    s.Insert(0, u'>');
    s.Delete(1, 1);
    EXPECT_EQ(s, ">--y");
    // Remove returns how many characters it took out.
    EXPECT_EQ(s.Remove(u'-'), 2);
    s.MakeUpper();
    EXPECT_EQ(s, ">Y");
}


TEST(CString, FormatTable)
{
    auto f = [](const CString& fmt, auto... args) { return CString::Formatted(fmt, args...); };
    // With "%05d" on -42 the sign comes first, then zeros pad the result out to the width of 5.
    EXPECT_EQ(f("%d|%5d|%-5d|%05d", 42, 42, 42, -42), "42|   42|42   |-0042");
    EXPECT_EQ(f("%03ld", 7L), "007");
    EXPECT_EQ(f("%x %X %08x", 255, 255, -1), "ff FF ffffffff");
    EXPECT_EQ(f("%lf", 1.5), "1.500000");
    // -1.25 with one decimal gives -1.2, and 2.5 with none gives +2: exact halves round to even
    // here.
    EXPECT_EQ(f("%.2f|%6.1f|%+.0f", 2.345, -1.25, 2.5), "2.35|  -1.2|+2");
    // %s takes both a CString and a plain char pointer.
    EXPECT_EQ(f("%s, %s", CString("Doe"), "Jane"), "Doe, Jane");
    EXPECT_EQ(f("%-6s|%.2s", CString("ab"), CString("xyz")), "ab    |xy");
    EXPECT_EQ(f("%c%c", u'A', 'b'), "Ab");
    EXPECT_EQ(f("100%%"), "100%");
    EXPECT_EQ(f("%e", 12345.678), "1.234568e+04");
    EXPECT_EQ(f("%g", 0.0001), "0.0001");
    EXPECT_EQ(f("%u", static_cast<unsigned>(4000000000u)), "4000000000");
    // Too few arguments leave the conversion out rather than reading garbage.
    EXPECT_EQ(f("a%db"), "ab");
}

// The rarer corners of the formatter: star widths, length prefixes, alternate forms, text for numbers
// and conversions that are unknown or cut off, which stay in the output as written.
TEST(CString, FormatCornerTable)
{
    auto f = [](const CString& fmt, auto... args) { return CString::Formatted(fmt, args...); };
    // NaN and infinity print as nan and inf, and in capitals under %F. They take the width and
    // flags like other text.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A negative star width left-justifies, so -4 on 9 gives "9   ". A negative star precision is
    // ignored, so "%.*s" prints all of "abc". When only the width is supplied, the conversion has
    // no value and is dropped. Unknown conversions such as %I6d or %y, and those cut off at the
    // end, are copied as written without using up an argument: the %d after the two %y still gets
    // 4.
    const struct {
        CString got;
        const char* want;
    } cases[] = {
        {f("%*d|%-*d|%*d|", 5, 42, 3, 7, -4, 9), "   42|7  |9   |"},
        {f("%.*f|%.*s|%.*s", 2, 3.14159, 2, CString("abc"), -1, CString("abc")), "3.14|ab|abc"},
        {f("%*d", 3), ""},
        {f("%I64d %I32d %hd %zu %jd %td %qd %Lf %lld", 1, 2, 3, 4, 5, 6, 7, 1.0, 8), "1 2 3 4 5 6 7 1.000000 8"},
        {f("%I6d", 1), "%I6d"},
        {f("%y|%-5y|%d", 4), "%y|%-5y|4"},
        {f("abc%-5"), "abc%-5"},
        {f("x%.2l", 1), "x%.2l"},
        {f("%o|%#o|%#x|%#X|%#o|%#x", 8, 8, 255, 255, 0, 0), "10|010|0xff|0XFF|0|0"},
        {f("%#08x|%08X", 255, 255), "0x0000ff|000000FF"},
        {f("% d|%+d|% d|%+u", 5, 5, -5, 5u), " 5|+5|-5|5"},
        {f("%.3d|%08.3d|%.0d|%-08d|", 7, 7, 0, 7), "007|     007||7       |"},
        {f("%u|%x|%x", -1, static_cast<short>(-1), static_cast<int64_t>(-1)), "4294967295|ffff|ffffffffffffffff"},
        {f("%d|%f|%x", 2.7, 3, 255.9), "2|3.000000|ff"},
        {f("%s|%s|%5s|%S", 42, 1.5, -3, CString("w")), "42|1.5|   -3|w"},
        {f("%E|%G|%F|%g", 12345.678, 0.00001, 1.5, 100000000.0), "1.234568E+04|1E-05|1.500000|1e+08"},
        {f("%f|%F|%+f|%5f|%-5F|", nan, inf, -inf, inf, nan), "nan|INF|-inf|  inf|NAN  |"},
        {f("%#.0f|%.0f|%#.1e", 3.0, 3.0, 3.0), "3.|3|3.0e+00"},
        {f("%010.2f|%+06.1f|% f", -3.5, 2.25, 1.0), "-000003.50|+002.2| 1.000000"},
        {f("%C|%5c|%-3c|", u'z', 'a', 'b'), "z|    a|b  |"},
        {f("%p|%8p", reinterpret_cast<const void*>(0x2a), reinterpret_cast<const void*>(0x2a)), "0x2a|    0x2a"},
        {f("%%%d%%%", 1), "%1%%"},
    };
    // The arguments follow the conversion's type: 2.7 with %d prints 2, 3 with %f prints 3.000000,
    // and a short -1 with %x prints ffff because the argument keeps its own width. A trailing lone
    // '%' stays in the output.
    for (const auto& c : cases)
        EXPECT_EQ(c.got.ToUtf8(), c.want);
}
