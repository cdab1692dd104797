#include "foundation/CString.h"

#include <gtest/gtest.h>

TEST(CString, Utf8AndLatin1Conversions)
{
    CString s = CString::FromUtf8("caf\xC3\xA9 \xC5\x81");
    EXPECT_EQ(s.GetLength(), 6);
    EXPECT_EQ(s[3], 0xE9);
    EXPECT_EQ(s[5], 0x141);
    EXPECT_EQ(s.ToUtf8(), "caf\xC3\xA9 \xC5\x81");
    EXPECT_EQ(s.ToLatin1(), std::string("caf\xE9 \x41"));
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
    EXPECT_EQ(s.Left(-1), CString());
    EXPECT_EQ(s.Mid(100), CString());
    EXPECT_EQ(s.Find(u'\\'), 7);
    EXPECT_EQ(s.Find(CString("book")), 12);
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
    EXPECT_EQ(s.Replace(CString(" "), CString("--")), 1);
    EXPECT_EQ(s, "x--y");
    s.Insert(0, u'>');
    s.Delete(1, 1);
    EXPECT_EQ(s, ">--y");
    EXPECT_EQ(s.Remove(u'-'), 2);
    s.MakeUpper();
    EXPECT_EQ(s, ">Y");
}


TEST(CString, FormatTable)
{
    auto f = [](const CString& fmt, auto... args) { return CString::Formatted(fmt, args...); };
    EXPECT_EQ(f("%d|%5d|%-5d|%05d", 42, 42, 42, -42), "42|   42|42   |-0042");
    EXPECT_EQ(f("%03ld", 7L), "007");
    EXPECT_EQ(f("%x %X %08x", 255, 255, -1), "ff FF ffffffff");
    EXPECT_EQ(f("%lf", 1.5), "1.500000");
    EXPECT_EQ(f("%.2f|%6.1f|%+.0f", 2.345, -1.25, 2.5), "2.35|  -1.2|+2");
    EXPECT_EQ(f("%s, %s", CString("Doe"), "Jane"), "Doe, Jane");
    EXPECT_EQ(f("%-6s|%.2s", CString("ab"), CString("xyz")), "ab    |xy");
    EXPECT_EQ(f("%c%c", u'A', 'b'), "Ab");
    EXPECT_EQ(f("100%%"), "100%");
    EXPECT_EQ(f("%e", 12345.678), "1.234568e+04");
    EXPECT_EQ(f("%g", 0.0001), "0.0001");
    EXPECT_EQ(f("%u", static_cast<unsigned>(4000000000u)), "4000000000");
    // Too few arguments leave the spec out rather than reading garbage.
    EXPECT_EQ(f("a%db"), "ab");
}
