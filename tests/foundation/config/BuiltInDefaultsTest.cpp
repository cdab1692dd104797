/*
 * Checks the built-in configuration table that DefaultConfigLines returns: its top-level groups
 * and their order, that each of its lines builds a node, which subgroups exist, what the Strings
 * group holds and how it is written out, and where tables added through RegisterDefaultLines and
 * RegisterDefaultStringLines are placed. The fixture registers the node types before every test.
 * Each test then builds a KRegistry from the table and reads nodes back by backslash paths. Small
 * helpers collect emitted lines, read a fixture file from the source tree, and count the groups
 * and values under a group.
 */
#include "foundation/BuiltInDefaults.h"
#include "foundation/KRNode.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

class Defaults : public ::testing::Test {
protected:
    // Runs before each test, so every test starts from the same registration no matter which tests
    // ran earlier.
    void SetUp() override { KRRegisterTypes(); }
};

// EmitLines callback: context is the std::vector<std::string> handed to EmitLines with it, and
// each line is appended as UTF-8 in the order it is emitted.
void Collect(const CString& line, void* context)
{
    static_cast<std::vector<std::string>*>(context)->push_back(line.ToUtf8());
}

std::vector<std::string> ReadFixture(const char* name)
{
    // The path is built on VX_SOURCE_DIR, so fixtures come from the source tree; a file that
    // cannot be opened gives an empty vector, which the caller's size assertion then reports.
    std::ifstream in(std::string(VX_SOURCE_DIR) + "/tests/foundation/config/fixtures/" + name);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Depth-first walk over GetFirstChild and NextSibling. It counts every nested group and every
// non-group node, but not the group passed in. For example, a group holding one subgroup with two
// values gives groups 1 and values 2.
void CountTree(const KRGroup& g, int& groups, int& values)
{
    for (const KRNode* c = g.GetFirstChild(); c; c = KRGroup::NextSibling(c)) {
        if (c->IsGroup()) {
            ++groups;
            CountTree(*static_cast<const KRGroup*>(c), groups, values);
        } else {
            ++values;
        }
    }
}

} // namespace

TEST_F(Defaults, TableBeginsWithTheTopLevelGroupsInOrder)
{
    // The table is null-terminated: its first ten entries are the top-level group lines in this
    // order, and the entry at DefaultConfigLineCount() is nullptr.
    const char16_t* const* table = DefaultConfigLines();
    const char* expected[] = {"General\\:=", "Serial\\:=", "Database\\:=", "Scoreboard\\:=", "Tacheon\\:=",
                              "Wind\\:=", "Event\\:=", "Language\\:=", "Scoreboards\\:=", "Strings\\:="};
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(CString(table[i]), CString(expected[i])) << i;
    EXPECT_EQ(table[DefaultConfigLineCount()], nullptr);

    // Building a tree from the table must keep the same order among the root's children.
    KRegistry root(table);
    std::vector<std::string> top;
    for (const KRNode* c = root.GetFirstChild(); c; c = KRGroup::NextSibling(c))
        top.push_back(c->GetName().ToUtf8());
    EXPECT_EQ(top, (std::vector<std::string> {"General", "Serial", "Database", "Scoreboard", "Tacheon", "Wind", "Event",
                                              "Language", "Scoreboards", "Strings"}));
}

TEST_F(Defaults, EveryBuiltInLinePlacesANode)
{
    KRegistry root;
    const char16_t* const* table = DefaultConfigLines();
    // AddLine returns nullptr for a line it cannot place, so each failure names the offending
    // line.
    for (size_t i = 0; table[i]; ++i)
        EXPECT_NE(root.AddLine(CString(table[i])), nullptr) << CString(table[i]).ToUtf8();
}

TEST_F(Defaults, SubgroupsOfTheSettingsGroups)
{
    KRegistry root(DefaultConfigLines());
    const char* paths[] = {
        "\\Database\\Communication\\Serial\\", "\\Database\\Communication\\Network\\",
        "\\Tacheon\\Communication\\Serial\\", "\\Tacheon\\Communication\\Network\\", "\\Tacheon\\Control\\Near\\",
        "\\Tacheon\\Control\\Far\\", "\\Tacheon\\Control\\Boards\\0\\", "\\Tacheon\\Control\\Boards\\5\\",
        "\\Tacheon\\Encoder\\Communication\\Serial\\", "\\Tacheon\\Encoder\\Communication\\Network\\",
        "\\Wind\\Communication\\Serial\\", "\\Wind\\Communication\\Network\\", "\\Language\\Choices\\",
    };
    for (const char* p : paths)
        EXPECT_NE(root.GetGroup(CString(p)), nullptr) << p;
    // Board groups run from 0 to 5, so 6 must be missing; Choices and Scoreboards exist but are
    // empty.
    EXPECT_EQ(root.GetGroup(CString("\\Tacheon\\Control\\Boards\\6\\")), nullptr);
    EXPECT_EQ(root.GetGroup(CString("\\Language\\Choices\\"))->GetChildCount(), 0);
    EXPECT_EQ(root.GetGroup(CString("\\Scoreboards\\"))->GetChildCount(), 0);
}

TEST_F(Defaults, StringsGroupHoldsEveryKeyOnceWithTheLaterTextOfDuplicates)
{
    KRegistry root(DefaultConfigLines());
    const KRGroup* strings = root.GetGroup(CString("\\Strings\\"));
    ASSERT_NE(strings, nullptr);
    // Expected totals: 92 subgroups and 653 values, which are the table's 651 keys plus two alert
    // texts.
    int groups = 0, values = 0;
    CountTree(*strings, groups, values);
    EXPECT_EQ(groups, 92);
    EXPECT_EQ(values, 651 + 2) << "the table's keys and our two alert texts";

    // The table has 654 + 2 ":String=" lines but the tree only 653 values, because three lines
    // repeat a key already placed and one node per key is kept, holding the text of the later
    // line.
    size_t textLines = 0;
    for (size_t i = 0; i < DefaultStringLineCount; ++i)
        textLines += CString(DefaultStringLines[i]).Find(CString(":String=")) >= 0 ? 1 : 0;
    EXPECT_EQ(textLines, 654u + 2u);

    // Texts must match exactly, including spaces at either end (" Standings Script") and the
    // spellings the table itself uses.
    const std::pair<const char*, const char*> texts[] = {
        {"\\Strings\\General\\OK", "OK"},
        {"\\Strings\\Alerts\\EnterValidID", "Enter a valid athlete ID"},
        {"\\Strings\\Alerts\\DeleteLastMark", "Only an athlete's last mark can be deleted."},
        {"\\Strings\\Dialogs\\Preferences\\Scoreboard\\Settings", "Settings..."},
        {"\\Strings\\Dialogs\\HorizontalData\\TestMeasureResults", "Test Laser Measure Results: "},
        {"\\Strings\\Dialogs\\Preferences\\Scoreboard\\StandingsScript", " Standings Script"},
        {"\\Strings\\Dialogs\\Setup\\Attempts\\QualfyingAthletes", "Qualifying Athletes"},
        {"\\Strings\\Dialogs\\Preferences\\General\\Restart", "*Vextra must be restarted for changes to take affect."},
        {"\\Strings\\Serial\\BaudRates\\115200", "115200"},
        {"\\Strings\\MarkTypes\\Foul", "X"},
        {"\\Strings\\Alerts\\ConnectFailed", "Cannot connect to server.  Error = "},
        {"\\Strings\\Alerts\\ErrWriteRegistry", "Error writing registry file."},
        {"\\Strings\\Alerts\\ErrWriteReg", "Error writing registry file."},
    };
    for (const auto& [path, text] : texts)
        EXPECT_EQ(root.GetString(CString(path)).ToUtf8(), text) << path;

    // Keys the table does not hold stay empty.
    EXPECT_EQ(root.GetStringNode(CString("\\Strings\\Alerts\\AthleteGetData")), nullptr);
    // No Strings\Scoreboards group is built from the table.
    EXPECT_EQ(root.GetGroup(CString("\\Strings\\Scoreboards\\")), nullptr);
}

TEST_F(Defaults, EveryAlertHasAText)
{
    KRegistry root(DefaultConfigLines());
    const KRGroup* alerts = root.GetGroup(CString("\\Strings\\Alerts\\"));
    ASSERT_NE(alerts, nullptr);
    // 118 alerts from the table plus the two added texts.
    EXPECT_EQ(alerts->GetChildCount(), 118 + 2);
    for (const KRNode* c = alerts->GetFirstChild(); c; c = KRGroup::NextSibling(c)) {
        // ASSERT stops the loop at the first non-String child, before the static_cast to KRString
        // could be applied to it.
        ASSERT_EQ(c->GetTypeName(), CString("String"));
        EXPECT_FALSE(static_cast<const KRString*>(c)->m_value.IsEmpty()) << c->GetName().ToUtf8();
    }
}

TEST_F(Defaults, StringsGroupWrittenOutMatchesTheFixtureLineByLine)
{
    KRegistry root(DefaultConfigLines());
    std::vector<std::string> lines;
    // With an empty prefix, the lines are written relative to the Strings group.
    root.GetGroup(CString("\\Strings\\"))->EmitLines(&Collect, &lines, CString());
    const std::vector<std::string> expected = ReadFixture("StringsWritten.txt");
    // 1 + 92 + 653 lines: one for the Strings group itself, one per subgroup and one per value,
    // matching CountTree's totals.
    ASSERT_EQ(expected.size(), 1u + 92u + 653u);
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
}

namespace {

// The test below compares table entries by pointer, so the registry holds these arrays' own
// pointers; they have static storage and outlive their registration.
const char16_t* const kExtraSettings[] = {
    u"General\\Rulebook:Int=0",
    u"Tacheon\\Control\\Near\\SlopeDist:Float=0",
};
const char16_t* const kMoreSettings[] = {
    u"General\\Rulebook:Int=3",
};
const char16_t* const kExtraTexts[] = {
    u"Strings\\General\\OK:String=Okay",
};

} // namespace

TEST_F(Defaults, RegisteredTablesSitBetweenTheGroupsAndTheTexts)
{
    // kExtraSettings is registered twice but counted once: 2 + 1 + 1 = 4 new lines, so a repeated
    // registration of the same array adds nothing.
    const size_t before = DefaultConfigLineCount();
    RegisterDefaultLines(kExtraSettings, std::size(kExtraSettings));
    RegisterDefaultLines(kMoreSettings, std::size(kMoreSettings));
    RegisterDefaultLines(kExtraSettings, std::size(kExtraSettings));
    RegisterDefaultStringLines(kExtraTexts, std::size(kExtraTexts));
    EXPECT_EQ(DefaultConfigLineCount(), before + 4);

    const char16_t* const* table = DefaultConfigLines();
    // Setting tables go straight after the DefaultGroupLineCount group lines, in registration
    // order, ahead of the built-in texts. kExtraSettings takes +0 and +1, kMoreSettings +2, and
    // DefaultStringLines[0] moves to +3. Added text tables go at the very end.
    EXPECT_EQ(table[DefaultGroupLineCount], kExtraSettings[0]);
    EXPECT_EQ(table[DefaultGroupLineCount + 2], kMoreSettings[0]);
    EXPECT_EQ(table[DefaultGroupLineCount + 3], DefaultStringLines[0]);
    EXPECT_EQ(table[DefaultConfigLineCount() - 1], kExtraTexts[0]);

    // Later lines win: Rulebook 3 from kMoreSettings overrides 0 from kExtraSettings, and "Okay",
    // placed after the built-in texts, replaces "OK".
    KRegistry root(table);
    EXPECT_EQ(root.GetInt(CString("\\General\\Rulebook"))->m_value, 3);
    EXPECT_NE(root.GetFloat(CString("\\Tacheon\\Control\\Near\\SlopeDist")), nullptr);
    EXPECT_EQ(root.GetString(CString("\\Strings\\General\\OK")), CString("Okay"));

    // Unregistering each array by its pointer restores the original count, so later tests see only
    // the built-in table.
    UnregisterDefaultLines(kExtraSettings);
    UnregisterDefaultLines(kMoreSettings);
    UnregisterDefaultLines(kExtraTexts);
    EXPECT_EQ(DefaultConfigLineCount(), before);
}
