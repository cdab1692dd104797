/*
 * Drives OVBSections::Parse with a callback that fills one line per call and returns false at the
 * end, and checks the sections and pages it builds. The tests cover page numbers in ";;Name[n]"
 * headers and lines added to an existing page. They also cover case-sensitive headers, dropped
 * lines, and fallbacks where one section stands in for another and is freed once. They check what
 * is kept when reading throws. The last test checks KSparseArray's key order and lookup by key.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/scoreboard/OVBScript.h"

namespace {

void ParseText(OVBSections& s, const std::vector<std::string>& lines)
{
    size_t i = 0;
    // Returning false once every line is handed over is what ends the parse.
    s.Parse([&](CString& line) {
        if (i >= lines.size())
            return false;
        line = CString(lines[i++]);
        return true;
    });
}

std::vector<int> PageNumbers(const KSparseArray* section)
{
    std::vector<int> out;
    // A null section gives an empty list, so an absent section compares equal to {}.
    for (KListItem* p = section ? section->GetHead() : nullptr; p; p = p->GetNext())
        out.push_back(static_cast<OVBPage*>(p)->Number());
    return out;
}

std::vector<std::string> LinesOf(const OVBPage* page)
{
    std::vector<std::string> out;
    for (OVBLine* l = page ? page->FirstLine() : nullptr; l; l = OVBPage::NextLine(l))
        out.push_back(l->m_text.ToUtf8());
    return out;
}

TEST(ScriptParse, PagesInKeyOrderAndAppending)
{
    OVBSections s;
    // Results[2] appears twice: the second header adds "b2" to the page already made rather than
    // making another. Pages come out sorted by key, 1 then 2.
    ParseText(s, {";;Results[2]", "a2", ";;Results[1]", "a1", ";;Results[2]", "b2"});
    ASSERT_EQ((std::vector<int>{1, 2}), PageNumbers(s.Get(OVB_Results)));
    EXPECT_EQ((std::vector<std::string>{"a1"}), LinesOf(static_cast<OVBPage*>(s.Get(OVB_Results)->GetAt(1))));
    EXPECT_EQ((std::vector<std::string>{"a2", "b2"}), LinesOf(static_cast<OVBPage*>(s.Get(OVB_Results)->GetAt(2))));
}

TEST(ScriptParse, HeaderPageNumberForms)
{
    struct Case { const char* header; int page; };
    // A missing, empty, unclosed or non-numeric bracket gives page 0. Digits are read up to the
    // first non-digit, so "[12]tail" gives 12, and ";;Result[3]" still lands in Results.
    const Case cases[] = {
        {";;Results", 0}, {";;Results[0]", 0}, {";;Results[", 0}, {";;Results[]", 0},
        {";;Results[x]", 0}, {";;Results[12]tail", 12}, {";;Result[3]", 3},
    };
    for (const Case& c : cases) {
        OVBSections s;
        ParseText(s, {c.header, "xx"});
        ASSERT_NE(nullptr, s.Get(OVB_Results)) << c.header;
        EXPECT_EQ((std::vector<int>{c.page}), PageNumbers(s.Get(OVB_Results))) << c.header;
    }
}

TEST(ScriptParse, CaseMismatchedHeaderContinuesPreviousPage)
{
    OVBSections s;
    // "before any header" is kept nowhere. ";;message" is not a header, so "m2" goes on the
    // Message page. Neither ";comment" nor the one-character "x" is kept.
    ParseText(s, {"before any header", ";;Message", "m1", ";;message", "m2", ";comment", "x", "ok"});
    EXPECT_EQ((std::vector<std::string>{"m1", "m2", "ok"}), LinesOf(s.FirstPage(OVB_Message)));
}

TEST(ScriptParse, Fallbacks)
{
    OVBSections s;
    // ";;TimeOfDay" has no lines of its own. In the checks below, empty or absent sections take
    // the pointer of another section: TimeOfDay takes TimeRunning's, StartList and Started take
    // Results', and StartedTrailer takes StartListTrailer's. ResultsTrailer and MessageHeader get
    // nothing and stay null.
    ParseText(s, {";;TimeRunning", "t1", ";;TimeOfDay", ";;ResultsHeader", "h", ";;Results", "r", ";;StartListTrailer", "st"});
    EXPECT_EQ(s.Get(OVB_TimeRunning), s.Get(OVB_TimeOfDay));
    EXPECT_EQ(s.Get(OVB_ResultsHeader), s.Get(OVB_StartListHeader));
    EXPECT_EQ(s.Get(OVB_Results), s.Get(OVB_StartList));
    EXPECT_EQ(s.Get(OVB_Results), s.Get(OVB_Started));
    EXPECT_EQ(s.Get(OVB_ResultsHeader), s.Get(OVB_StartedHeader));
    EXPECT_NE(s.Get(OVB_ResultsTrailer), s.Get(OVB_StartListTrailer));
    EXPECT_EQ(s.Get(OVB_StartListTrailer), s.Get(OVB_StartedTrailer));
    EXPECT_EQ(nullptr, s.Get(OVB_ResultsTrailer));
    EXPECT_EQ(nullptr, s.Get(OVB_MessageHeader));
    // Fallbacks alias the same section pointer, so Clear must free each shared section only once.
    s.Clear(); // shared sections are freed once (checked by the sanitizers)
    EXPECT_EQ(nullptr, s.Get(OVB_Results));
}

TEST(ScriptParse, MissingTimeOfDayWithoutTimeRunningStaysMissing)
{
    OVBSections s;
    // Headers with no lines make no section, and without a TimeRunning section there is nothing to
    // fall back to.
    ParseText(s, {";;TimeOfDay[1]", ";;TimeOfDay[2]"});
    EXPECT_EQ(nullptr, s.Get(OVB_TimeOfDay));
}

TEST(ScriptParse, ShortLinesAndReadErrorKeepsPartialWithoutFallbacks)
{
    OVBSections s;
    int n = 0;
    // The fifth read throws. Parse passes the exception on and keeps the lines read so far. The
    // fallbacks are not set up, so StartList stays null.
    EXPECT_THROW(s.Parse([&](CString& line) {
        const char* lines[] = {";;Results", "x", "ab", "cd"};
        if (n == 4)
            throw std::runtime_error("read");
        line = CString(lines[n++]);
        return true;
    }), std::runtime_error);
    EXPECT_EQ((std::vector<std::string>{"ab", "cd"}), LinesOf(s.FirstPage(OVB_Results)));
    EXPECT_EQ(nullptr, s.Get(OVB_StartList));
}

TEST(SparseArray, CursorAndKeys)
{
    KSparseArray a;
    // Keys are added out of order, and iteration returns them sorted.
    for (int k : {5, 1, 3, 9})
        a.Add(new KSparseArrayItem(k));
    std::vector<int> keys;
    for (KListItem* p = a.GetHead(); p; p = p->GetNext())
        keys.push_back(static_cast<KSparseArrayItem*>(p)->m_key);
    EXPECT_EQ((std::vector<int>{1, 3, 5, 9}), keys);
    // GetAt looks up by key, not by position, so the absent keys 0, 10 and 4 give null.
    EXPECT_EQ(nullptr, a.GetAt(0));
    EXPECT_EQ(nullptr, a.GetAt(10));
    EXPECT_EQ(nullptr, a.GetAt(4));
    KListItem* three = a.GetAt(3);
    ASSERT_NE(nullptr, three);
    // Both IndexOf and GetIndex give the item's key, 3.
    EXPECT_EQ(3, a.IndexOf(three));
    EXPECT_EQ(3, three->GetIndex());
    EXPECT_EQ(9, static_cast<KSparseArrayItem*>(a.GetAt(9))->m_key);
    EXPECT_EQ(1, static_cast<KSparseArrayItem*>(a.GetAt(1))->m_key);
    delete a.GetAt(1); // the cursor item leaves; the cursor moves on safely
    EXPECT_EQ(5, static_cast<KSparseArrayItem*>(a.GetAt(5))->m_key);
    // The deleted item left the array, so the count drops from 4 to 3.
    EXPECT_EQ(3, a.GetCount());
    EXPECT_EQ(CString("KSparseArrayItem"), three->GetClassName());
}

} // namespace
