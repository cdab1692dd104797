/*
 * Checks the scoreboard configuration loader against a registry built line by line in each test.
 * Loading counts the numbered groups under Scoreboards, adding a group picks the next free name
 * and fills in defaults, and the script list is filled from the .ovb files in the folder. TearDown
 * calls ForgetScoreboardConfig, so no test starts with the configuration left by the one before.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/KRNode.h"
#include "links/ScoreboardConfig.h"
#include "tests/support/TestFiles.h"

namespace {

class ScoreboardConfig : public ::testing::Test {
protected:
    void TearDown() override { ForgetScoreboardConfig(); }
    void Load(const std::vector<std::string>& groups)
    {
        // Both top groups go in first, then one empty group per given name; loading then runs
        // against the temporary folder.
        m_root.AddLine(CString("Scoreboard\\:="));
        m_root.AddLine(CString("Scoreboards\\:="));
        for (const std::string& g : groups)
            m_root.AddLine(CString("Scoreboards\\" + g + "\\:="));
        LoadScoreboardConfig(CString(m_dir.path().string()), &m_root);
    }
    KRegistry m_root;
    vxtest::TempDir m_dir;
};

TEST_F(ScoreboardConfig, NumberedGroupsAndAdd)
{
    Load({"1", "3"});
    EXPECT_EQ(2, CountScoreboardConfigs());
    EXPECT_EQ(CString("3"), ScoreboardConfigAt(1)->GetName());
    EXPECT_EQ(nullptr, ScoreboardConfigAt(2));
    // Groups 1 and 3 exist, so the new group is named 4, one past the highest, and not 2, which
    // would fill the gap.
    KRGroup* added = AddScoreboardConfig();
    ASSERT_NE(nullptr, added);
    EXPECT_EQ(CString("4"), added->GetName());
    EXPECT_EQ(3, CountScoreboardConfigs());
    EXPECT_EQ(CString("Scoreboard"), added->GetString(CString("Name")));
    EXPECT_EQ(CString("0,9600,8,N,1.0,0"), added->GetString(CString("SerialPort")));
    ASSERT_NE(nullptr, added->GetInt(CString("PageMax")));
    EXPECT_EQ(-1, added->GetInt(CString("PageMax"))->m_value);
    EXPECT_EQ(3000, added->GetInt(CString("AutoConvertWaitTime"))->m_value);
    EXPECT_EQ(1, added->GetBool(CString("OutputValidSim"))->m_value);
    EXPECT_EQ(21, added->GetChildCount());
}

TEST_F(ScoreboardConfig, HexadecimalNameCounts)
{
    // The name "0x10" is read as hexadecimal 16, so the next group added is 17.
    Load({"0x10"});
    EXPECT_EQ(1, CountScoreboardConfigs());
    EXPECT_EQ(CString("17"), AddScoreboardConfig()->GetName());
}

TEST_F(ScoreboardConfig, ScriptListAndHiddenGroups)
{
    // Written b first, yet listed a first, so the list is sorted. notes.txt is not counted because
    // it is not an .ovb file. The entry at index 1 is named "2", so the entries are named from 1.
    vxtest::WriteBytes(m_dir / "b.ovb", ";;Results\n");
    vxtest::WriteBytes(m_dir / "a.ovb", ";;Results\n");
    vxtest::WriteBytes(m_dir / "notes.txt", "x");
    Load({"1"});
    ASSERT_EQ(2, CountScoreboardScripts());
    EXPECT_EQ(CString("a.ovb"), ScoreboardScriptAt(0)->m_value);
    EXPECT_EQ(CString("2"), ScoreboardScriptAt(1)->GetName());
    EXPECT_EQ(nullptr, ScoreboardScriptAt(-1));
    KRGroup* scripts = m_root.GetGroup(CString("\\Scoreboards\\Scripts\\"));
    ASSERT_NE(nullptr, scripts);
    EXPECT_EQ(0u, scripts->GetState() & KRSTATE_SAVE);
    EXPECT_NE(0u, m_root.GetGroup(CString("\\Scoreboard\\"))->GetState() & KRSTATE_HIDDEN);
    EXPECT_EQ(1, CountScoreboardConfigs()); // "Scripts" is not a scoreboard

    // A rebuild after a file went keeps the old entry beyond the files now found.
    std::filesystem::remove(m_dir / "b.ovb");
    ForgetScoreboardConfig();
    LoadScoreboardConfig(CString(m_dir.path().string()), &m_root);
    EXPECT_EQ(2, CountScoreboardScripts());
    EXPECT_EQ(CString("a.ovb"), ScoreboardScriptAt(0)->m_value);
}

TEST_F(ScoreboardConfig, EmptyFolderAndMissingGroup)
{
    // A registry with no Scoreboards group at all: nothing is counted, and adding has no parent to
    // add to, so it returns null.
    KRegistry bare;
    LoadScoreboardConfig(CString(m_dir.path().string()), &bare);
    EXPECT_EQ(0, CountScoreboardScripts());
    EXPECT_EQ(0, CountScoreboardConfigs());
    EXPECT_EQ(nullptr, AddScoreboardConfig());
}

} // namespace
