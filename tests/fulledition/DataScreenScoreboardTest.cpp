// Both data screens post the athlete's result to the scoreboard host, which sends it to a board
// listening on the loopback interface; their clocks run the boards' athlete timers; the send,
// stop and initialise commands reach the host.
#include <gtest/gtest.h>

#include "fulledition/AthleteDataScreen.h"
#include "fulledition/AthleteTimer.h"
#include "fulledition/CHorizontalDataDlg.h"
#include "fulledition/CVerticalDataDlg.h"
#include "links/CScoreboards.h"
#include "links/ScoreboardConfig.h"
#include "links/ScoreboardPosting.h"
#include "plugins/scoreboard/CVXScoreboard.h"
#include "tests/fulledition/DataScreenFixture.h"
#include "tests/support/FakeTcpPeer.h"

namespace {

CVXScoreboardBase* CreateBoard(KRGroup* root, CString* folder, CScoreboardHost* host)
{
    return new CVXScoreboard(root, folder ? *folder : CString(), host);
}

class DataScreenScoreboard : public vxtest::DataScreenFixture {
protected:
    DataScreenScoreboard()
    {
        vxtest::WriteBytes(m_dir / "b.ovb", std::string(";;Initialization\n\\100I\n"
                                                        ";;ResultsHeader\n\\132H%s|\n"
                                                        ";;Results\n\\143<%s>\n"));
        const std::string address = "-1,127.0.0.1," + std::to_string(m_peer.Port());
        for (std::string line : {std::string("Scoreboards\\1\\:="), std::string("Scoreboards\\1\\MetricScript:String=b.ovb"),
                                 std::string("Scoreboards\\1\\EnglishScript:String=b.ovb"),
                                 std::string("Scoreboards\\1\\StandingsScript:String=b.ovb"),
                                 std::string("Scoreboards\\1\\ResultsMode:Int=1"),
                                 std::string("Scoreboards\\1\\ResultsAllow:Int=2"),
                                 std::string("Scoreboards\\1\\PageMode:Int=0"),
                                 std::string("Scoreboards\\1\\AutoDisplayMark:Bool=1"),
                                 "Scoreboards\\1\\SerialPort:String=" + address,
                                 // A second board shows the athlete timer instead of results.
                                 std::string("Scoreboards\\2\\:="), std::string("Scoreboards\\2\\MetricScript:String=b.ovb"),
                                 std::string("Scoreboards\\2\\ResultsMode:Int=1"),
                                 std::string("Scoreboards\\2\\OutputAthleteTimer:Bool=1")})
            ConfigRoot->AddLine(CString::FromUtf8(line));
        LoadScoreboardConfig(CString::FromUtf8(m_dir.path().string()), ConfigRoot);
        app.PretendScoreboardLoaded();
        SetScoreboardPluginLoaded(true);
        theScoreboards = new CScoreboards(&CreateBoard, ConfigRoot, false);
    }
    ~DataScreenScoreboard() override
    {
        CScoreboards::DeleteHost();
        ForgetScoreboardConfig();
        SetScoreboardPluginLoaded(false);
        AthleteTimerSeconds = 0;
    }
    CVXScoreboard* Board() { return static_cast<CVXScoreboard*>(theScoreboards->m_objects.GetHead()); }
    CVXScoreboard* TimerBoard() { return static_cast<CVXScoreboard*>(theScoreboards->m_objects.GetHead()->GetNext()); }
    template <class Dlg>
    std::unique_ptr<Dlg> Open()
    {
        auto dlg = std::make_unique<Dlg>();
        dlg->m_pDoc = &doc;
        dlg->m_eventIndex = dlg->m_roundIndex = dlg->m_flightIndex = dlg->m_athleteIndex = 0;
        EXPECT_TRUE(dlg->Create(Dlg::IDD));
        return dlg;
    }

    vxtest::FakeTcpPeer m_peer;
    uint32_t m_tick = 1000;
};

TEST_F(DataScreenScoreboard, DistanceScreenPostsEachResultAndRunsTheTimer)
{
    BuildFlight(EventLongJump, UnitsMetric, 1, "LJ");
    Athlete().m_id = u"11";
    Flight().m_horizontal.m_prelimAttempts = 3;
    ASSERT_EQ(2, theScoreboards->m_objects.GetCount());
    AthleteTimerSeconds = 45;
    auto dlg = Open<CHorizontalDataDlg>();
    theScoreboards->RunCycle(m_tick += 100); // the host hands the posts to the boards in its cycle
    // Opening hands the athlete to the boards at once.
    ASSERT_NE(nullptr, theScoreboards->m_resultsFlight);
    EXPECT_EQ(0, Board()->m_markFlag);
    ASSERT_TRUE(m_peer.WaitForConnections(1));
    ui.Click(dlg.get(), CHorizontalDataDlg::IdFoul);
    theScoreboards->RunCycle(m_tick += 100); // the host hands the posts to the boards in its cycle
    ASSERT_NE(nullptr, theScoreboards->m_resultsFlight);
    EXPECT_NE(&Flight(), theScoreboards->m_resultsFlight);
    ASSERT_EQ(1, theScoreboards->m_resultsFlight->m_athletes[0].m_marks.GetSize());
    EXPECT_EQ(MarkFoul, theScoreboards->m_resultsFlight->m_athletes[0].m_marks[0].m_value);
    EXPECT_EQ(1, Board()->m_markFlag);
    // The board shows the entered mark.
    theScoreboards->RunCycle(m_tick += 100);
    EXPECT_TRUE(m_peer.Received().WaitForText("HLJ|<11>"));

    // The clock hands each tick's time left to the boards; Close sets it back to 0.
    ui.Advance(3000);
    EXPECT_EQ(TimerBoard()->m_timerValue[0], 42);
    EXPECT_EQ(TimerBoard()->m_timerValue[1], 0);
    ui.ChooseMenu(dlg.get(), AthleteData::CmdClose);
    EXPECT_EQ(TimerBoard()->m_timerValue[0], 0);
}

TEST_F(DataScreenScoreboard, DistanceScreenSendStopAndInitialize)
{
    BuildFlight(EventShotPut, UnitsMetric, 1, "SP");
    auto dlg = Open<CHorizontalDataDlg>();
    const auto menu = ui.OpenMenu(dlg.get(), 3);
    ASSERT_EQ(menu.size(), 5u);
    EXPECT_TRUE(menu[0].enabled);
    EXPECT_TRUE(menu[3].enabled);
    ui.ChooseMenu(dlg.get(), AthleteData::CmdScoreboardStop);
    EXPECT_EQ(nullptr, theScoreboards->m_resultsFlight);
    // Send needs a selection.
    ui.ClickCell(dlg.get(), CHorizontalDataDlg::IdGrid, 1, 1);
    ui.ClickToolbar(dlg.get(), AthleteData::CmdSendMark);
    theScoreboards->RunCycle(m_tick += 100); // the host hands the posts to the boards in its cycle
    ASSERT_NE(nullptr, theScoreboards->m_resultsFlight);
    EXPECT_EQ(1, Board()->m_showNow);
    EXPECT_EQ(0, Board()->m_markFlag); // the selected cell holds no mark
    ui.ChooseMenu(dlg.get(), AthleteData::CmdScoreboardInitialize);
    EXPECT_TRUE(theScoreboards->m_initRequest);
    ui.ExpectDialog(209, [this](CDialog& message) { ui.Click(&message, IDOK); });
    ui.ChooseMenu(dlg.get(), AthleteData::CmdScoreboardMessage);
}

TEST_F(DataScreenScoreboard, HeightScreenPostsEveryAttempt)
{
    BuildFlight(EventHighJump, UnitsMetric, 5, "HJ");
    Athlete().m_id = u"22";
    Flight().m_vertical.m_barHeights.Add(1.80);
    auto dlg = Open<CVerticalDataDlg>();
    theScoreboards->RunCycle(m_tick += 100); // the host hands the posts to the boards in its cycle
    ASSERT_NE(nullptr, theScoreboards->m_resultsFlight);
    EXPECT_EQ(0, Board()->m_markFlag);
    ui.Click(dlg.get(), CVerticalDataDlg::IdMiss);
    theScoreboards->RunCycle(m_tick += 100); // the host hands the posts to the boards in its cycle
    ASSERT_NE(nullptr, theScoreboards->m_resultsFlight);
    ASSERT_EQ(1, theScoreboards->m_resultsFlight->m_athletes[0].m_marks.GetSize());
    EXPECT_EQ(AttemptMiss, theScoreboards->m_resultsFlight->m_athletes[0].m_marks[0].m_attempts[0]);
    EXPECT_EQ(1, Board()->m_markFlag);
    ASSERT_TRUE(m_peer.WaitForConnections(1));
    theScoreboards->RunCycle(m_tick += 100);
    EXPECT_TRUE(m_peer.Received().WaitForText("HHJ|<22>"));
    // Send needs no selection.
    dlg->Grid().SetSelectedRange(-1, -1, -1, -1);
    ui.ChooseMenu(dlg.get(), AthleteData::CmdSendMark);
    theScoreboards->RunCycle(m_tick += 100); // the host hands the posts to the boards in its cycle
    EXPECT_EQ(1, Board()->m_showNow);
    ui.Advance(1000);
    EXPECT_EQ(TimerBoard()->m_timerValue[0], 59);
    ui.ExpectDialog(209, [this](CDialog& message) { ui.Click(&message, IDOK); });
    ui.ChooseMenu(dlg.get(), AthleteData::CmdScoreboardMessage);
}

} // namespace
