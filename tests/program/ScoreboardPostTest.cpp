// The mark-data window hands each changed result to the scoreboard host, and its scoreboard
// commands reach the host.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/CDataEntryEngine.h"
#include "program/CLiteMarkDataDlg.h"
#include "links/CScoreboards.h"
#include "links/ScoreboardConfig.h"
#include "links/ScoreboardPosting.h"
#include "plugins/scoreboard/CVXScoreboard.h"
#include "tests/program/MarkDataFixture.h"
#include "tests/support/FakeTcpPeer.h"
#include "tests/support/HeadlessTest.h"
#include "tests/support/TestFiles.h"

namespace {

CVXScoreboardBase* CreateBoard(KRGroup* root, CString* folder, CScoreboardHost* host)
{
    return new CVXScoreboard(root, folder ? *folder : CString(), host);
}

class MarkDataScoreboard : public vxtest::MarkDataFixture {
protected:
    // One board in results mode, with a script in the program folder.
    MarkDataScoreboard() : MarkDataScoreboard(";;Results\n", {}) {}
    // The board with this script and these settings besides.
    MarkDataScoreboard(const std::string& script, const std::vector<std::string>& settings)
    {
        vxtest::WriteBytes(m_dir / "b.ovb", script);
        std::vector<std::string> lines = {"Scoreboards\\1\\:=", "Scoreboards\\1\\MetricScript:String=b.ovb",
                                          "Scoreboards\\1\\StandingsScript:String=b.ovb",
                                          "Scoreboards\\1\\ResultsMode:Int=1", "Scoreboards\\1\\ResultsAllow:Int=2"};
        lines.insert(lines.end(), settings.begin(), settings.end());
        for (const std::string& line : lines)
            ConfigRoot->AddLine(CString::FromUtf8(line));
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
    CVXScoreboard* Board() { return static_cast<CVXScoreboard*>(theScoreboards->m_objects.GetHead()); }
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

// Athlete 101's high jump stays his: another athlete found while the window shows the long jump
// reaches the boards without it, also when the high jump is shown and sent again.
TEST_F(MarkDataScoreboard, AnotherAthleteFoundIsPostedWithoutTheLastOnesResults)
{
    std::filesystem::create_directories(m_dir / "input");
    vxtest::WriteBytes(m_dir / "input" / "orvo.ppl", std::string("101,Ames,Al,A\r\n102,Baker,Bo,B\r\n"));
    ConfigRoot->AddLine(CString(u"General\\InputDirectory:String=") + CString::FromUtf8((m_dir / "input").string()));
    auto dlg = Open();
    ui.Select(dlg.get(), 1432, 1); // High Jump
    ui.Type(dlg.get(), 1090, u"101");
    ui.Click(dlg.get(), 1072);
    for (int button : {1448, 1448, 1447})
        ui.Click(dlg.get(), button);
    ASSERT_EQ(AttemptClear, theScoreboards->m_resultsFlight->m_athletes[0].m_marks[0].m_attempts[2]);

    ui.Select(dlg.get(), 1432, 2); // Long Jump
    ui.Type(dlg.get(), 1090, u"102");
    ui.Click(dlg.get(), 1072);
    auto expectEmpty = [](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_NE(nullptr, theScoreboards->m_resultsFlight);
        const CAthlete& posted = theScoreboards->m_resultsFlight->m_athletes[0];
        EXPECT_EQ(CString(u"102"), posted.m_id);
        EXPECT_EQ(CString(u"Baker"), posted.m_lastName);
        ASSERT_EQ(1, posted.m_marks.GetSize());
        for (int slot = 0; slot < 3; ++slot)
            EXPECT_EQ(0, posted.m_marks[0].m_attempts[slot]) << slot;
        EXPECT_EQ(0, posted.m_marks[0].m_value);
        EXPECT_EQ(NoWind, posted.m_marks[0].m_wind);
    };
    expectEmpty("found");

    ui.Select(dlg.get(), 1432, 1); // High Jump
    for (int col = 1; col <= 3; ++col)
        EXPECT_EQ("", dlg->Grid().GetItemText(1, col).ToUtf8()) << col;
    ui.ChooseMenu(dlg.get(), CLiteMarkDataDlg::CmdSendMark);
    EXPECT_EQ(1, Board()->m_showNow);
    expectEmpty("sent");
}

// A board that shows each new mark by itself, on a peer of the loopback interface.
struct LoopbackPeer {
    vxtest::FakeTcpPeer m_peer;
};

class MarkDataAutoDisplayBoard : protected LoopbackPeer, public MarkDataScoreboard {
protected:
    MarkDataAutoDisplayBoard()
        : MarkDataScoreboard(";;Results\n\\143<%s>\n",
                             {"Scoreboards\\1\\AutoDisplayMark:Bool=1",
                              "Scoreboards\\1\\SerialPort:String=-1,127.0.0.1," + std::to_string(m_peer.Port())})
    {
    }
};

// The first jump of the day, measured without a wind reading: the distance is a new mark and the
// board shows it.
TEST_F(MarkDataAutoDisplayBoard, AJumpConfirmedWithAnEmptyWindIsShown)
{
    ConfigRoot->AddLine(CString(u"General\\EnterWindWithMark:Bool=1"));
    auto dlg = Open();
    ui.Select(dlg.get(), 1432, 2); // Long Jump
    ui.Type(dlg.get(), 1090, u"42");
    EXPECT_EQ(0, Board()->m_markFlag);
    ui.ClickCell(dlg.get(), 1423, 1, 1);
    ui.ExpectDialog(190, [this](CDialog& pad) {
        for (int key : {KeyDigit7, KeyPoint, KeyDigit4, KeyDigit5, KeyEnter})
            ui.Click(&pad, key);
        EXPECT_EQ(pad.GetDlgItemText(PromptControl), CString(u"Enter Wind"));
        ui.Click(&pad, KeyEnter); // no wind reading
    });
    ui.Click(dlg.get(), 1425);
    ASSERT_NE(nullptr, theScoreboards->m_resultsFlight);
    const CMark& posted = theScoreboards->m_resultsFlight->m_athletes[0].m_marks[0];
    EXPECT_DOUBLE_EQ(7.45, posted.m_value);
    EXPECT_EQ(NoWind, posted.m_wind);
    EXPECT_EQ(1, Board()->m_markFlag);
    EXPECT_EQ(0, Board()->m_showNow);
    ASSERT_TRUE(m_peer.WaitForConnections(1));
    theScoreboards->RunCycle(1000);
    EXPECT_TRUE(m_peer.Received().WaitForText("<42>"));
}

} // namespace
