// The distance-event screen's commands that open other dialogs: measurement through the transfer
// dialog (its outcome scripted), the jump-board chooser, the athlete timer, athlete editing, the
// mark components and the mark conversion utility.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/CDataEntryEngine.h"
#include "fulledition/AthleteDataScreen.h"
#include "fulledition/AthleteTimer.h"
#include "fulledition/CHorizontalDataDlg.h"
#include "links/CTransferDlg.h"
#include "tests/fulledition/DataScreenFixture.h"

namespace {

using Dlg = CHorizontalDataDlg;
using Cells = std::vector<std::string>;

// Fixture for the commands that open other dialogs. The constructor gives every test a 60-second
// athlete clock, and the destructor sets it back to 0 so later tests do not inherit it.
class HorizontalCommands : public vxtest::DataScreenFixture {
protected:
    HorizontalCommands() { AthleteTimerSeconds = 60; }
    ~HorizontalCommands() override { AthleteTimerSeconds = 0; }

    // Opens the screen on the first event, round, flight and athlete of doc. A failed Create is
    // recorded as a test failure, but the dialog is still returned.
    std::unique_ptr<Dlg> Open()
    {
        auto dlg = std::make_unique<Dlg>();
        dlg->m_pDoc = &doc;
        dlg->m_eventIndex = dlg->m_roundIndex = dlg->m_flightIndex = dlg->m_athleteIndex = 0;
        EXPECT_TRUE(dlg->Create(Dlg::IDD));
        return dlg;
    }
    // The next transfer dialog: checks its request, then ends as a measurement would.
    void ExpectTransfer(int mode, int attempt, bool ok, double value = 0)
    {
        // The scripted handler checks the requested mode and attempt index. On success it writes
        // value into the existing attempt: into m_wind for a wind reading, otherwise into m_value.
        // An index at or past the end of the marks is not written here.
        ui.ExpectDialog(CTransferDlg::IDD, [this, mode, attempt, ok, value](CDialog& d) {
            auto& transfer = static_cast<CTransferDlg&>(d);
            EXPECT_EQ(transfer.m_mode, mode);
            EXPECT_EQ(transfer.m_attemptIndex, attempt);
            if (ok && attempt < Athlete().m_marks.GetSize()) {
                if (mode == TransferWindReading)
                    Athlete().m_marks[attempt].m_wind = value;
                else
                    Athlete().m_marks[attempt].m_value = value;
            }
            // Ends the transfer dialog as the screen expects: IDOK for a completed measurement,
            // IDCANCEL for an abandoned one.
            transfer.EndDialog(ok ? IDOK : IDCANCEL);
        });
    }
    CCellRange Selected(Dlg& dlg) { return dlg.Grid().GetSelectedCellRange(); }
};

// With one mark stored, the screen opens on row 2's mark cell. The laser reading for attempt index
// 1 becomes the second mark, shown as "16.20".
TEST_F(HorizontalCommands, MeasuringANewThrowStoresTheMark)
{
    BuildFlight(EventShotPut, UnitsMetric, 1);
    Flight().m_horizontal.m_prelimAttempts = 3;
    Flight().m_horizontal.m_circleRadius = 1.067;
    AddMarks(0, {15.0});
    app.PretendTacheonLoaded();
    auto dlg = Open();
    EXPECT_EQ(Selected(*dlg), CCellRange(2, 1, 2, 1));
    ExpectTransfer(TransferLaserMark, 1, true, 16.2);
    ui.Click(dlg.get(), Dlg::IdLaser);
    ASSERT_EQ(Athlete().m_marks.GetSize(), 2);
    EXPECT_EQ(Row(dlg->Grid(), 2), (Cells{"2", "16.20"}));
}

// With no circle radius set, the warning box is acknowledged and the command still reaches the
// transfer dialog. Cancelling it leaves exactly one mark.
TEST_F(HorizontalCommands, CancelledMeasurementOfANewAttemptLeavesTheMarks)
{
    BuildFlight(EventShotPut, UnitsMetric, 1);
    Flight().m_horizontal.m_prelimAttempts = 3;
    // No circle radius: the official is warned and the command goes on.
    AddMarks(0, {15.0});
    auto dlg = Open();
    ui.ExpectBox(IDOK, u"The throwing circle radius has not been set.");
    ExpectTransfer(TransferLaserMark, 1, false);
    ui.ChooseMenu(dlg.get(), AthleteData::CmdLaserMeasure);
    // The grid's item data for the cell afterwards marks it as selectable again.
    EXPECT_EQ(Athlete().m_marks.GetSize(), 1);
    // The row's mark cell may be selected again.
    EXPECT_EQ(dlg->Grid().GetItemData(2, 1), static_cast<LPARAM>(9999u | 0x80000000u));
}

// Re-measuring attempt 0 first asks for confirmation. Answering No keeps 15.0 and locks the row
// until the next refresh. Answering Yes lets the transfer replace the mark with 15.5.
TEST_F(HorizontalCommands, AnExistingMarkIsOverwrittenOnlyWhenTheOfficialSaysSo)
{
    BuildFlight(EventShotPut, UnitsMetric, 1);
    Flight().m_horizontal.m_prelimAttempts = 3;
    Flight().m_horizontal.m_circleRadius = 1.067;
    AddMarks(0, {15.0});
    auto dlg = Open();
    ui.ClickCell(dlg.get(), Dlg::IdGrid, 1, 1);
    ui.ExpectBox(IDNO, u"Overwrite existing mark?");
    ui.PressKey(dlg.get(), 'R', 4); // Alt+R
    EXPECT_EQ(Athlete().m_marks[0].m_value, 15.0);
    // Until the next refresh the row cannot be selected.
    EXPECT_FALSE(Selectable(dlg->Grid(), 1, 1));

    ui.ExpectBox(IDYES, u"Overwrite existing mark?");
    ExpectTransfer(TransferLaserMark, 0, true, 15.5);
    // The selection is set directly because the locked row cannot be clicked into.
    dlg->Grid().SetSelectedRange(1, 1, 1, 1);
    ui.ChooseMenu(dlg.get(), AthleteData::CmdLaserMeasure);
    EXPECT_EQ(Athlete().m_marks[0].m_value, 15.5);
    EXPECT_EQ(Row(dlg->Grid(), 1), (Cells{"1", "15.50"}));
}

// Dialog 197 is the board chooser; picking entry 2 in control 1247 stores m_jumpBoard 2. The label
// shows index plus one, "Board 3", with an offset of +0.000 since none is configured for it.
TEST_F(HorizontalCommands, JumpMeasurementAsksForTheBoardThenWarnsOfAMissingOffset)
{
    BuildFlight(EventLongJump, UnitsMetric, 1);
    Flight().m_horizontal.m_prelimAttempts = 3;
    auto dlg = Open();
    ui.ExpectDialog(197, [this](CDialog& chooser) {
        ui.Select(&chooser, 1247, 2);
        ui.Click(&chooser, IDOK);
    });
    ui.ExpectBox(IDOK, u"The offset distance from this board to board #1 has not been set.");
    ExpectTransfer(TransferLaserMark, 0, false);
    ui.ChooseMenu(dlg.get(), AthleteData::CmdLaserMeasure);
    EXPECT_EQ(Athlete().m_jumpBoard, 2);
    EXPECT_EQ(dlg->GetDlgItemText(Dlg::IdJumpBoard), CString(u"Board 3 (+0.000)"));

    // Board 1 without control points, and no prompt for the board.
    Athlete().m_jumpBoard = 0;
    // Turns off the board prompt. With board index 0 no offset is needed, so the missing control
    // points warning comes up instead.
    ConfigRoot->AddLine(CString(u"Tacheon\\PromptJump:Bool=0"));
    ui.ExpectBox(IDOK, u"The Tacheon controls have not been set.");
    ExpectTransfer(TransferLaserMark, 0, false);
    ui.ChooseMenu(dlg.get(), AthleteData::CmdLaserMeasure);
    EXPECT_EQ(Athlete().m_marks.GetSize(), 0);
}

// Clicking the wind cell of row 1 shows the gauge button. After the overwrite is confirmed, the
// transfer writes 1.7 into attempt 0's wind and the keypad (dialog 190) confirms it with Enter.
// The log's last line must record "+1.7".
TEST_F(HorizontalCommands, WindMeasurementReadsTheGaugeThenConfirmsOnTheKeypad)
{
    BuildFlight(EventLongJump, UnitsMetric, 1);
    Flight().m_horizontal.m_prelimAttempts = 3;
    AddMarks(0, {7.0});
    Athlete().m_marks[0].m_wind = 0.3;
    app.PretendWindLoaded();
    auto dlg = Open();
    ui.ClickCell(dlg.get(), Dlg::IdGrid, 1, 2);
    ASSERT_TRUE(Shown(*dlg, Dlg::IdWindGauge));
    ui.ExpectBox(IDYES, u"Overwrite existing mark?");
    ExpectTransfer(TransferWindReading, 0, true, 1.7);
    ui.ExpectDialog(190, [this](CDialog& pad) { ui.Click(&pad, KeyEnter); });
    ui.Click(dlg.get(), Dlg::IdWindGauge);
    EXPECT_DOUBLE_EQ(Athlete().m_marks[0].m_wind, 1.7);
    const auto log = Log();
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("Wind (Wind Gauge): +1.7"), std::string::npos) << log.back();

    // With the wind module off, nothing is measured.
    ConfigRoot->AddLine(CString(u"Wind\\ModuleType:Int=0"));
    ui.ClickCell(dlg.get(), Dlg::IdGrid, 1, 2);
    // With the wind module off, only the warning box is scripted, so no transfer dialog may open.
    ui.ExpectBox(IDOK, u"'Wind Module' is set to 'Off'.");
    ui.Click(dlg.get(), Dlg::IdWindGauge);
}

// With the wind connection type set to -1, the typed value "+1.20" from the keypad is passed on to
// a transfer dialog. That dialog carries m_sendingWind 1, mode 0 and attempt 0, and 1.2 is stored
// as the wind.
TEST_F(HorizontalCommands, TypedWindIsSentToTheGaugeWhenItTakesOne)
{
    BuildFlight(EventLongJump, UnitsMetric, 1);
    Flight().m_horizontal.m_prelimAttempts = 3;
    AddMarks(0, {7.0});
    app.PretendWindLoaded();
    ConfigRoot->AddLine(CString(u"Wind\\Communication\\ConnectionType:Int=-1"));
    auto dlg = Open();
    ui.ClickCell(dlg.get(), Dlg::IdGrid, 1, 2);
    ui.ExpectDialog(190, [this](CDialog& pad) {
        for (int key : {KeyPlus, KeyDigit1, KeyPoint, KeyDigit2, KeyDigit0, KeyEnter})
            ui.Click(&pad, key);
    });
    ui.ExpectDialog(CTransferDlg::IDD, [](CDialog& d) {
        auto& transfer = static_cast<CTransferDlg&>(d);
        EXPECT_EQ(transfer.m_sendingWind, 1);
        EXPECT_EQ(transfer.m_mode, 0);
        EXPECT_EQ(transfer.m_attemptIndex, 0);
        transfer.EndDialog(IDOK);
    });
    ui.Click(dlg.get(), Dlg::IdEnter);
    EXPECT_DOUBLE_EQ(Athlete().m_marks[0].m_wind, 1.2);
}

// After 10 s of the 60-second clock, "00:50" is shown. Dialog 332 then sets two minutes through
// button 1548. Half a second later "02:00" is shown, so the clock restarts from the new length,
// and focus goes back to the status line.
TEST_F(HorizontalCommands, ClockResetTakesTheNewLength)
{
    BuildFlight(EventShotPut, UnitsMetric, 1);
    auto dlg = Open();
    ui.Advance(10000);
    EXPECT_EQ(dlg->Clock().GetWindowText(), CString(u"00:50"));
    ui.ExpectDialog(332, [this](CDialog& timer) {
        ui.Click(&timer, 1548); // two minutes
        ui.Click(&timer, IDOK);
    });
    ui.Click(dlg.get(), Dlg::IdClock);
    EXPECT_EQ(AthleteTimerSeconds, 120);
    ui.Advance(500);
    EXPECT_EQ(dlg->Clock().GetWindowText(), CString(u"02:00"));
    EXPECT_EQ(CWnd::GetFocus(), dlg->GetDlgItem(Dlg::IdStatus));
}

// Dialog 140 edits the athlete: control 1129 takes the last name and 1131 the affiliation.
// Afterwards the window title reads "Shot - Jones,Ann" and the status line "#1,Club".
TEST_F(HorizontalCommands, EditedAthleteRenamesTheWindow)
{
    BuildFlight(EventShotPut, UnitsMetric, 1, "Shot");
    Athlete().m_lastName = u"Smith";
    Athlete().m_firstName = u"Ann";
    auto dlg = Open();
    ui.ExpectDialog(140, [this](CDialog& edit) {
        ui.Type(&edit, 1129, u"Jones");
        ui.Type(&edit, 1131, u"Club");
        ui.Click(&edit, IDOK);
    });
    ui.ChooseMenu(dlg.get(), AthleteData::CmdEditAthlete);
    EXPECT_EQ(Athlete().m_lastName, CString(u"Jones"));
    EXPECT_EQ(dlg->GetWindowText(), CString(u"Shot - Jones,Ann"));
    EXPECT_EQ(dlg->GetDlgItemText(Dlg::IdStatus), CString(u"#1,Club"));
}

// Only the third mark carries laser data, through a horizontal angle on its third laser reading.
// Rows 1 (a foul) and 2 (no laser data) get the refusal box, and row 3 opens dialog 227.
TEST_F(HorizontalCommands, MarkComponentsOnlyForAMeasuredMark)
{
    BuildFlight(EventShotPut, UnitsMetric, 1);
    Flight().m_horizontal.m_prelimAttempts = 3;
    AddMarks(0, {MarkFoul, 15.0, 16.0});
    Athlete().m_marks[2].m_laser[2].m_horizAngle = 1000;
    app.PretendTacheonLoaded();
    auto dlg = Open();
    // The menu item follows the laser and the selected attempt.
    dlg->Grid().SetSelectedRange(3, 1, 3, 1);
    // Item 3 of menu 2 is enabled for measure type 0 and disabled for type 1.
    EXPECT_TRUE(ui.OpenMenu(dlg.get(), 2)[3].enabled);
    ConfigRoot->AddLine(CString(u"Tacheon\\MeasureType:Int=1"));
    EXPECT_FALSE(ui.OpenMenu(dlg.get(), 2)[3].enabled);
    ConfigRoot->AddLine(CString(u"Tacheon\\MeasureType:Int=0"));

    for (int row : {1, 2}) {
        dlg->Grid().SetSelectedRange(row, 1, row, 1);
        ui.ExpectBox(IDOK, u"Mark components can only be displayed for a valid mark taken by Tacheon.");
        ui.ChooseMenu(dlg.get(), AthleteData::CmdMarkComponents);
    }
    dlg->Grid().SetSelectedRange(3, 1, 3, 1);
    ui.ExpectDialog(227, [this](CDialog& d) { ui.Click(&d, IDOK); });
    ui.ChooseMenu(dlg.get(), AthleteData::CmdMarkComponents);
}

} // namespace

namespace {

// Still uses the HorizontalCommands fixture from the namespace above. A cancelled transfer still
// produces the test results box. Test wind is offered only while the round is a jump, and
// switching the round to javelin disables item 3 of menu 1.
TEST_F(HorizontalCommands, DeviceTestsShowTheirResultsAndTestWindOnlyForJumps)
{
    BuildFlight(EventLongJump, UnitsMetric, 1);
    auto dlg = Open();
    const auto mark = ui.OpenMenu(dlg.get(), 1);
    EXPECT_TRUE(mark[1].enabled); // test laser
    EXPECT_TRUE(mark[3].enabled); // test wind, a jump
    ui.ExpectDialog(CTransferDlg::IDD, [](CDialog& d) { d.EndDialog(IDCANCEL); });
    ui.ExpectBox(IDOK, u"Test Laser Measure Results: ");
    ui.ChooseMenu(dlg.get(), AthleteData::CmdTestLaser);
    ui.ExpectDialog(CTransferDlg::IDD, [](CDialog& d) { d.EndDialog(IDCANCEL); });
    ui.ExpectBox(IDOK, u"Test Wind Measure Results: ");
    // 'W' with modifier 4 runs test wind from the keyboard, in the same way as the Alt+R press
    // above.
    ui.PressKey(dlg.get(), 'W', 4);

    doc.GetRound(0, 0).m_eventType = EventJavelinThrow;
    EXPECT_FALSE(ui.OpenMenu(dlg.get(), 1)[3].enabled);
}

} // namespace
