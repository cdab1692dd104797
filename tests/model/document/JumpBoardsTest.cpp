// Jump boards in the configuration tree, and the model's texts read from it.
#include <gtest/gtest.h>

#include "foundation/BuiltInDefaults.h"
#include "foundation/KRNode.h"
#include "model/CMark.h"
#include "model/CVextraDoc.h"
#include "model/JumpBoards.h"
#include "model/ModelServices.h"

namespace {

// Builds the default configuration tree and makes it the model's root. TearDown undoes this in
// reverse, dropping the cached board group before deleting the tree it was taken from.
class ConfiguredModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        KRRegisterTypes();
        RegisterJumpBoardDefaults();
        root = new KRegistry(DefaultConfigLines());
        SetModelConfigRoot(root);
    }
    void TearDown() override
    {
        ForgetJumpBoardGroup();
        SetModelConfigRoot(nullptr);
        delete root;
        KRUnregisterTypes();
    }
    KRegistry* root = nullptr;
};

// The board count is 0 until the group is cached. After caching, the built-in configuration gives
// six boards, "Board 1" to "Board 6", with Offset 0, and indexes outside 0 to 5 return null.
TEST_F(ConfiguredModel, BuiltInBoards)
{
    EXPECT_EQ(CountJumpBoards(), 0); // not cached yet
    ASSERT_NE(CacheJumpBoardGroup(), nullptr);
    EXPECT_EQ(CountJumpBoards(), 6);
    KRGroup* first = GetJumpBoard(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetString(u"Name"), CString(u"Board 1"));
    ASSERT_NE(first->GetFloat(u"Offset"), nullptr);
    EXPECT_EQ(first->GetFloat(u"Offset")->m_value, 0.0);
    EXPECT_EQ(GetJumpBoard(5)->GetString(u"Name"), CString(u"Board 6"));
    EXPECT_EQ(GetJumpBoard(6), nullptr);
    EXPECT_EQ(GetJumpBoard(-1), nullptr);
    ForgetJumpBoardGroup();
    EXPECT_EQ(CountJumpBoards(), 0);
    EXPECT_EQ(GetJumpBoard(0), nullptr);
}

// Only child groups whose names read as numbers count as boards. Here that is "0", "1" and "0x1F";
// "Pit" is skipped, and "Note" is a value, not a group.
TEST_F(ConfiguredModel, GroupsNotNamedByANumberAreSkipped)
{
    KRegistry own;
    // Each parent group gets its own line ending in ":=" before any board line beneath it.
    own.AddLine(CString(u"Tacheon\\:="), nullptr);
    own.AddLine(CString(u"Tacheon\\Control\\:="), nullptr);
    own.AddLine(CString(u"Tacheon\\Control\\Boards\\:="), nullptr);
    for (const char16_t* line : {u"Tacheon\\Control\\Boards\\0\\:=", u"Tacheon\\Control\\Boards\\Pit\\:=",
                                 u"Tacheon\\Control\\Boards\\1\\:=", u"Tacheon\\Control\\Boards\\Note:String=x",
                                 u"Tacheon\\Control\\Boards\\0x1F\\:="}) {
        CString text(line);
        own.AddLine(text, nullptr);
    }
    CacheJumpBoardGroup(&own);
    EXPECT_EQ(CountJumpBoards(), 3);
    ASSERT_NE(GetJumpBoard(1), nullptr);
    EXPECT_EQ(GetJumpBoard(1)->GetName(), CString(u"1"));
    EXPECT_EQ(GetJumpBoard(2)->GetName(), CString(u"0x1F"));
    // Passing a null tree explicitly yields a null group.
    EXPECT_EQ(CacheJumpBoardGroup(nullptr), nullptr);
}

// A foul formats as "X" under the built-in texts. Once Strings\MarkTypes\Foul is added to the
// root, the next FormatMark gives "F", so the text is looked up at each call.
TEST_F(ConfiguredModel, MarkTextsComeFromTheConfiguration)
{
    CMark m;
    m.m_value = MarkFoul;
    CString out;
    m.FormatMark(&out, EventLongJump, 0, 0, false, 1, false);
    EXPECT_EQ(out, CString(u"X"));
    CString line(u"Strings\\MarkTypes\\Foul:String=F");
    root->AddLine(line, nullptr);
    m.FormatMark(&out, EventLongJump, 0, 0, false, 1, false);
    EXPECT_EQ(out, CString(u"F"));
    // A key missing from the tree returns the default passed in, 7 here.
    EXPECT_EQ(ModelInt(u"\\General\\Missing", 7), 7);
}

// Each loop adds the Rulebook line again with a new value, and ModelInt returns that latest value.
// m_wholeInch stays 0 until ReadRulebookFlag runs, and then becomes 1 only for rulebooks 0 and 3.
TEST_F(ConfiguredModel, WholeInchFlagFollowsTheRulebook)
{
    root->AddLine(CString(u"General\\:="), nullptr);
    for (int rulebook : {0, 1, 2, 3}) {
        root->AddLine(CString::Formatted(u"General\\Rulebook:Int=%d", rulebook), nullptr);
        EXPECT_EQ(ModelInt(u"\\General\\Rulebook", 7), rulebook);
        CVextraDoc doc;
        EXPECT_EQ(doc.m_wholeInch, 0); // until the preferences are confirmed
        doc.ReadRulebookFlag();
        EXPECT_EQ(doc.m_wholeInch, rulebook == 0 || rulebook == 3 ? 1 : 0) << rulebook;
    }
}

} // namespace
