// The mark-data window hands each changed result to the scoreboard host, and its scoreboard
// commands reach the host.
#include <gtest/gtest.h>

#include "program/CLiteMarkDataDlg.h"
#include "links/CScoreboards.h"
#include "links/ScoreboardConfig.h"
#include "links/ScoreboardPosting.h"
#include "plugins/scoreboard/CVXScoreboard.h"
#include "tests/program/MarkDataFixture.h"
#include "tests/support/HeadlessTest.h"
#include "tests/support/TestFiles.h"

namespace {

CVXScoreboardBase* CreateBoard(KRGroup* root, CString* folder, CScoreboardHost* host)
{
    return new CVXScoreboard(root, folder ? *folder : CString(), host);
}

class MarkDataScoreboard : public vxtest::MarkDataFixture {
protected:
    MarkDataScoreboard()
    {
        // One board in results mode, with a script in the program folder.
        vxtest::WriteBytes(m_dir / "b.ovb", ";;Results\n");
        for (const char* line : {"Scoreboards\\1\\:=", "Scoreboards\\1\\MetricScript:String=b.ovb",
                                 "Scoreboards\\1\\StandingsScript:String=b.ovb", "Scoreboards\\1\\ResultsMode:Int=1",
                                 "Scoreboards\\1\\ResultsAllow:Int=2"})
            ConfigRoot->AddLine(CString(line));
        LoadScoreboardConfig(CString::FromUtf8(m_dir.path().string()), ConfigRoot);
        app.PretendScoreboardLoaded();
        SetScoreboardPluginLoaded(true);
        theScoreboards = new CScoreboards(&CreateBoard, ConfigRoot, false);
    }
    ~MarkDataScoreboard() override
    {
        CScoreboards::DeleteHost();
        ForgetScoreboardConfig();
        SetScoreboardPluginLoaded(false);
    }
};

TEST_F(MarkDataScoreboard, AFoulReachesTheHostAsTheAthletesResult)
{
    auto dlg = Open();
    ASSERT_EQ(1, theScoreboards->m_objects.GetCount());
    ui.Type(dlg.get(), 1090, u"42");
    ui.ClickCell(dlg.get(), 1423, 1, 1);
    ui.Click(dlg.get(), 1427); // Foul
    ASSERT_NE(nullptr, theScoreboards->m_resultsFlight);
    ASSERT_EQ(1, theScoreboards->m_resultsRefs.GetSize());
    EXPECT_EQ(0, theScoreboards->m_resultsRefs[0]);
    // The snapshot is a copy taken after the fields were stored.
    EXPECT_NE(&doc.GetFlight(0, 0, 0), theScoreboards->m_resultsFlight);
    EXPECT_EQ(CString(u"42"), theScoreboards->m_resultsFlight->m_athletes[0].m_id);
    EXPECT_EQ(MarkFoul, theScoreboards->m_resultsFlight->m_athletes[0].m_marks[0].m_value);
}

TEST_F(MarkDataScoreboard, SendStopAndInitializeCommands)
{
    auto dlg = Open();
    // Opening shows the athlete on the boards at once.
    ASSERT_NE(nullptr, theScoreboards->m_resultsFlight);
    ui.ChooseMenu(dlg.get(), CLiteMarkDataDlg::CmdScoreboardStop);
    EXPECT_EQ(nullptr, theScoreboards->m_resultsFlight);

    // A header click is no selection: the send asks for one and posts nothing.
    ui.ClickCell(dlg.get(), 1423, 0, 1);
    ui.ExpectBox(IDOK, u"Please make a selection.");
    ui.ChooseMenu(dlg.get(), CLiteMarkDataDlg::CmdSendMark);
    EXPECT_EQ(nullptr, theScoreboards->m_resultsFlight);

    ui.ClickCell(dlg.get(), 1423, 1, 1);
    ui.ChooseMenu(dlg.get(), CLiteMarkDataDlg::CmdSendMark);
    ASSERT_NE(nullptr, theScoreboards->m_resultsFlight);
    auto* board = static_cast<CVXScoreboard*>(theScoreboards->m_objects.GetHead());
    EXPECT_EQ(1, board->m_showNow);

    ui.ChooseMenu(dlg.get(), CLiteMarkDataDlg::CmdScoreboardInitialize);
    EXPECT_TRUE(theScoreboards->m_initRequest);
}

} // namespace
