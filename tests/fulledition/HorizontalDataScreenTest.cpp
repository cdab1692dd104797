// The distance-event data screen driven headlessly: the grid filled for an athlete, the selection
// rule, the clock on the virtual clock, keypad entry, foul, pass, delete, conversion, the menu's
// rules and tips, and Close with its prompts, save and numbered backup.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/CDataEntryEngine.h"
#include "fulledition/AthleteDataScreen.h"
#include "fulledition/AthleteTimer.h"
#include "fulledition/CHorizontalDataDlg.h"
#include "tests/fulledition/DataScreenFixture.h"

namespace {

using Dlg = CHorizontalDataDlg;
using Cells = std::vector<std::string>;

// Same clock setup as the commands fixture: a 60-second athlete clock for each test, reset to 0
// afterwards. Open takes the athlete index within the first flight.
class HorizontalScreen : public vxtest::DataScreenFixture {
protected:
    HorizontalScreen() { AthleteTimerSeconds = 60; }
    ~HorizontalScreen() override { AthleteTimerSeconds = 0; }

    std::unique_ptr<Dlg> Open(int athlete = 0)
    {
        auto dlg = std::make_unique<Dlg>();
        dlg->m_pDoc = &doc;
        dlg->m_eventIndex = 0;
        dlg->m_roundIndex = 0;
        dlg->m_flightIndex = 0;
        dlg->m_athleteIndex = athlete;
        EXPECT_TRUE(dlg->Create(Dlg::IDD));
        return dlg;
    }
    CCellRange Selected(Dlg& dlg) { return dlg.Grid().GetSelectedCellRange(); }
};

// With two of six attempts stored, the grid has a header row plus one row per attempt: 7 rows. The
// wind column appears because this is a jump. Row 3, the next attempt, gets the number and the
// selection.
TEST_F(HorizontalScreen, JumperWithTwoMarksOpensOnTheNextAttempt)
{
    BuildFlight(EventLongJump, UnitsMetric, 2, "Long Jump Men");
    Flight().m_horizontal.m_prelimAttempts = 3;
    Flight().m_horizontal.m_finalAttempts = 3;
    Athlete().m_lastName = u"Smith";
    Athlete().m_firstName = u"Ann";
    Athlete().m_affiliation = u"Club";
    Athlete().m_jumpBoard = 1;
    ConfigRoot->AddLine(CString(u"Tacheon\\Control\\Boards\\1\\Offset:Float=0.5"));
    AddMarks(0, {7.25, MarkFoul});
    Athlete().m_marks[0].m_wind = 1.5;

    auto dlg = Open();
    EXPECT_EQ(dlg->GetWindowText(), CString(u"Long Jump Men - Smith,Ann"));
    EXPECT_EQ(dlg->GetDlgItemText(Dlg::IdStatus), CString(u"#1,Club"));
    // Board index 1 is shown as "Board 2" with the offset configured under Boards\1, +0.500.
    EXPECT_EQ(dlg->GetDlgItemText(Dlg::IdJumpBoard), CString(u"Board 2 (+0.500)"));
    CGridCtrl& grid = dlg->Grid();
    ASSERT_EQ(grid.GetRowCount(), 7);
    ASSERT_EQ(grid.GetColumnCount(), 3);
    EXPECT_EQ(Row(grid, 0), (Cells{"#", "Mark", "Wind"}));
    EXPECT_EQ(Row(grid, 1), (Cells{"1", "7.25", "+1.5"}));
    EXPECT_EQ(Row(grid, 2), (Cells{"2", "X", ""}));
    // The next attempt's row is numbered; later rows are blank.
    EXPECT_EQ(Row(grid, 3), (Cells{"3", " ", " "}));
    EXPECT_EQ(Row(grid, 4), (Cells{" ", " ", " "}));
    // Rows up to the next attempt may be selected; the next attempt's mark cell is.
    for (int row = 1; row <= 3; ++row)
        EXPECT_TRUE(Selectable(grid, row, 1)) << row;
    EXPECT_FALSE(Selectable(grid, 4, 1));
    EXPECT_EQ(Selected(*dlg), CCellRange(3, 1, 3, 1));
    EXPECT_EQ(grid.GetFocusCell(), CCellID(3, 1));
    EXPECT_TRUE(Shown(*dlg, Dlg::IdFoul));
    EXPECT_TRUE(Shown(*dlg, Dlg::IdPass));
    EXPECT_TRUE(Shown(*dlg, Dlg::IdJumpBoard));
    EXPECT_FALSE(Shown(*dlg, Dlg::IdLaser)); // no laser plug-in
    EXPECT_FALSE(Shown(*dlg, Dlg::IdWindGauge));
    // Opening the screen leaves the document's display units metric for a metric flight.
    EXPECT_EQ(doc.m_displayUnits, UnitsMetric);
}

// With last-first order switched off, the title joins first and last name with a comma. An empty
// first name leaves only the last name, with no comma.
TEST_F(HorizontalScreen, NameOrderFollowsTheSetting)
{
    BuildFlight(EventShotPut, UnitsMetric, 1, "Shot");
    Athlete().m_lastName = u"Smith";
    Athlete().m_firstName = u"Ann";
    ConfigRoot->AddLine(CString(u"General\\ShowNameLastFirst:Bool=0"));
    EXPECT_EQ(Open()->GetWindowText(), CString(u"Shot - Ann,Smith"));
    Athlete().m_firstName.Empty();
    EXPECT_EQ(Open()->GetWindowText(), CString(u"Shot - Smith"));
}

// A throw has no wind column and no jump board. Clicking a mark cell keeps it selected, clicking
// the number column clears the selection, and a row past the next attempt cannot be selected.
TEST_F(HorizontalScreen, ThrowHasTwoColumnsAndNoJumpBoard)
{
    BuildFlight(EventDiscusThrow, UnitsMetric, 1);
    Flight().m_horizontal.m_prelimAttempts = 3;
    AddMarks(0, {50.5});
    app.PretendWindLoaded();
    app.PretendTacheonLoaded();
    auto dlg = Open();
    CGridCtrl& grid = dlg->Grid();
    EXPECT_EQ(grid.GetColumnCount(), 2);
    EXPECT_FALSE(Shown(*dlg, Dlg::IdJumpBoard));
    EXPECT_TRUE(Shown(*dlg, Dlg::IdLaser));
    // A mark cell stays selected without changing the buttons; the number column clears it.
    ui.ClickCell(dlg.get(), Dlg::IdGrid, 1, 1);
    EXPECT_EQ(Selected(*dlg), CCellRange(1, 1, 1, 1));
    EXPECT_TRUE(Shown(*dlg, Dlg::IdLaser));
    EXPECT_FALSE(Shown(*dlg, Dlg::IdWindGauge));
    ui.ClickCell(dlg.get(), Dlg::IdGrid, 1, 0);
    EXPECT_FALSE(Selected(*dlg).IsValid());
    // A row beyond the next attempt cannot stay selected.
    ui.ClickCell(dlg.get(), Dlg::IdGrid, 4, 1);
    EXPECT_FALSE(Selected(*dlg).IsValid());
}

// The wind cell sets m_windSelected and swaps the foul, pass and laser buttons for the gauge. Once
// the wind plug-in is disabled in the configuration, the gauge stays hidden even on the wind cell.
TEST_F(HorizontalScreen, WindCellShowsTheWindButtons)
{
    BuildFlight(EventTripleJump, UnitsMetric, 1);
    Flight().m_horizontal.m_prelimAttempts = 3;
    AddMarks(0, {14.1});
    app.PretendWindLoaded();
    app.PretendTacheonLoaded();
    auto dlg = Open();
    ui.ClickCell(dlg.get(), Dlg::IdGrid, 1, 2);
    EXPECT_TRUE(dlg->m_windSelected);
    EXPECT_FALSE(Shown(*dlg, Dlg::IdFoul));
    EXPECT_FALSE(Shown(*dlg, Dlg::IdPass));
    EXPECT_FALSE(Shown(*dlg, Dlg::IdLaser));
    EXPECT_TRUE(Shown(*dlg, Dlg::IdWindGauge));
    ui.ClickCell(dlg.get(), Dlg::IdGrid, 1, 1);
    EXPECT_FALSE(dlg->m_windSelected);
    EXPECT_TRUE(Shown(*dlg, Dlg::IdLaser));
    EXPECT_FALSE(Shown(*dlg, Dlg::IdWindGauge));
    // A disabled gauge stays hidden.
    ConfigRoot->AddLine(CString(u"Wind\\DisablePlugin:Bool=1"));
    ui.ClickCell(dlg.get(), Dlg::IdGrid, 1, 2);
    EXPECT_FALSE(Shown(*dlg, Dlg::IdWindGauge));
}

// An athlete not checked in gets "DNS" in row 1, no entry buttons and no selection. Close still
// ends with IDOK, writes the data file and makes one backup.
TEST_F(HorizontalScreen, NoShowAthleteHasNothingToEnterButCloseStillSaves)
{
    BuildFlight(EventLongJump, UnitsMetric, 1);
    Athlete().m_status = StatusNotCheckedIn;
    auto dlg = Open();
    EXPECT_EQ(Row(dlg->Grid(), 1), (Cells{"", "DNS", ""}));
    EXPECT_FALSE(dlg->m_athletePresent);
    for (int id : {Dlg::IdEnter, Dlg::IdLaser, Dlg::IdFoul, Dlg::IdPass, Dlg::IdDelete, Dlg::IdWindGauge,
                   Dlg::IdJumpBoard, Dlg::IdClock})
        EXPECT_FALSE(Shown(*dlg, id)) << id;
    EXPECT_FALSE(Selected(*dlg).IsValid());
    ui.ChooseMenu(dlg.get(), AthleteData::CmdClose);
    EXPECT_EQ(dlg->ModalResult(), IDOK);
    EXPECT_TRUE(std::filesystem::exists(doc.GetDataFilePath()));
    EXPECT_EQ(Backups().size(), 1u);
}

// At 0.5 s "00:17" is shown on the default background. At 2.5 s "00:15" is shown in red, both
// inside and outside. At 17.5 s it reaches "00:00", where each half-second tick swaps the
// background and the text stays at zero.
TEST_F(HorizontalScreen, ClockCountsDownAndBlinksAtZero)
{
    BuildFlight(EventShotPut, UnitsMetric, 1);
    AthleteTimerSeconds = 17;
    auto dlg = Open();
    CButtonST& clock = dlg->Clock();
    ui.Advance(500);
    EXPECT_EQ(clock.GetWindowText(), CString(u"00:17"));
    EXPECT_EQ(clock.GetColor(CButtonST::BTNST_COLOR_BK_OUT), CLR_DEFAULT);
    ui.Advance(2000);
    EXPECT_EQ(clock.GetWindowText(), CString(u"00:15"));
    EXPECT_EQ(clock.GetColor(CButtonST::BTNST_COLOR_BK_OUT), RGB(255, 0, 0));
    EXPECT_EQ(clock.GetColor(CButtonST::BTNST_COLOR_BK_IN), RGB(255, 0, 0));
    ui.Advance(15000);
    EXPECT_EQ(clock.GetWindowText(), CString(u"00:00"));
    // At zero each tick flips between red and the face colour.
    const COLORREF before = clock.GetColor(CButtonST::BTNST_COLOR_BK_OUT);
    ui.Advance(500);
    const COLORREF after = clock.GetColor(CButtonST::BTNST_COLOR_BK_OUT);
    EXPECT_NE(before, after);
    ui.Advance(500);
    EXPECT_EQ(clock.GetColor(CButtonST::BTNST_COLOR_BK_OUT), before);
    EXPECT_EQ(clock.GetWindowText(), CString(u"00:00"));
}

// Remaining is the length minus the seconds since start, never below zero: 60 s started at 100
// gives 30 at 130 and 0 at 200. Text shows minutes and seconds with the minutes wrapping at 60:
// 3725 s is 62:05 and shows "02:05".
TEST_F(HorizontalScreen, ClockArithmetic)
{
    struct Case {
        int length;
        int64_t start, now, remaining;
        const char16_t* text;
    };
    const Case cases[] = {
        {60, 100, 100, 60, u"01:00"}, {60, 100, 130, 30, u"00:30"}, {60, 100, 200, 0, u"00:00"},
        {180, 0, 1, 179, u"02:59"},   {0, 5, 5, 0, u"00:00"},       {3725, 0, 0, 3725, u"02:05"},
    };
    for (const Case& c : cases) {
        const int64_t r = CAthleteClock::Remaining(c.length, c.start, c.now);
        EXPECT_EQ(r, c.remaining);
        EXPECT_EQ(CAthleteClock::Text(r), CString(c.text));
    }
    // The background turns red at 15 s or less and stays red down to 1. At 0 each call swaps red
    // and the default, and at 16 or more it is always the default.
    EXPECT_EQ(CAthleteClock::NextBackground(16, RGB(255, 0, 0)), CLR_DEFAULT);
    EXPECT_EQ(CAthleteClock::NextBackground(15, CLR_DEFAULT), RGB(255, 0, 0));
    EXPECT_EQ(CAthleteClock::NextBackground(1, RGB(255, 0, 0)), RGB(255, 0, 0));
    EXPECT_EQ(CAthleteClock::NextBackground(0, RGB(255, 0, 0)), CLR_DEFAULT);
    EXPECT_EQ(CAthleteClock::NextBackground(0, CLR_DEFAULT), RGB(255, 0, 0));
}

// A foul entered with row 4 selected is stored as the next attempt, attempt 2, and the selection
// moves to row 2. The document gets m_upNextDirty 1 and m_newMark 0. The log line names the event
// numbers, the athlete and the attempt.
TEST_F(HorizontalScreen, FoulBeyondTheMarksIsTheNextAttemptAndIsLogged)
{
    BuildFlight(EventLongJump, UnitsMetric, 1, "LJ");
    Flight().m_horizontal.m_prelimAttempts = 3;
    Athlete().m_firstName = u"Ann";
    Athlete().m_lastName = u"Smith";
    AddMarks(0, {6.5});
    auto dlg = Open();
    // Row 4 cannot be clicked into, so the selection is set as a caller would.
    dlg->Grid().SetSelectedRange(4, 1, 4, 1);
    ui.Click(dlg.get(), Dlg::IdFoul);
    ASSERT_EQ(Athlete().m_marks.GetSize(), 2);
    EXPECT_EQ(Athlete().m_marks[1].m_value, MarkFoul);
    EXPECT_EQ(Row(dlg->Grid(), 2), (Cells{"2", "X", ""}));
    EXPECT_EQ(Selected(*dlg), CCellRange(2, 1, 2, 1));
    EXPECT_EQ(doc.m_upNextDirty, 1);
    EXPECT_EQ(doc.m_newMark, 0);
    const auto log = Log();
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("(1, 1, 1 LJ) Ann Smith - Attempt 2: Mark (Manual): "), std::string::npos)
        << log.back();

    // A pass on the selected next row.
    ui.ClickCell(dlg.get(), Dlg::IdGrid, 3, 1);
    // A pass on row 3 becomes the third mark, shown as "-", and the athlete keeps competing.
    ui.Click(dlg.get(), Dlg::IdPass);
    ASSERT_EQ(Athlete().m_marks.GetSize(), 3);
    EXPECT_EQ(Athlete().m_marks[2].m_value, MarkPass);
    EXPECT_EQ(Row(dlg->Grid(), 3), (Cells{"3", "-", ""}));
    EXPECT_EQ(Athlete().m_status, StatusCompeting);
}

// With a final of three after three prelims and five marks, the prelim rows are locked and row 6
// is the next attempt. The sixth mark finishes the athlete, and deleting it returns the athlete to
// competing.
TEST_F(HorizontalScreen, LastFinalAttemptFinishesTheAthlete)
{
    BuildFlight(EventShotPut, UnitsMetric, 1);
    Flight().m_horizontal.m_prelimAttempts = 3;
    Flight().m_horizontal.m_finalAttempts = 3;
    Flight().m_horizontal.m_finalStarted = 1;
    AddMarks(0, {10, 11, 12, 13, 14});
    auto dlg = Open();
    // Only the final's rows are open; the next one is selected.
    EXPECT_FALSE(Selectable(dlg->Grid(), 3, 1));
    EXPECT_TRUE(Selectable(dlg->Grid(), 4, 1));
    EXPECT_EQ(Selected(*dlg), CCellRange(6, 1, 6, 1));
    ui.Click(dlg.get(), Dlg::IdFoul);
    EXPECT_EQ(Athlete().m_marks.GetSize(), 6);
    EXPECT_EQ(Athlete().m_status, StatusFinished);
    // Delete turns the finished athlete back into a competing one.
    ui.ClickCell(dlg.get(), Dlg::IdGrid, 6, 1);
    ui.Click(dlg.get(), Dlg::IdDelete);
    EXPECT_EQ(Athlete().m_marks.GetSize(), 5);
    EXPECT_EQ(Athlete().m_status, StatusCompeting);
}

// Delete acts only on the last mark. On a wind cell it clears just the wind to NoWind and keeps
// the selection. On a mark cell it removes the whole mark and blanks the row.
TEST_F(HorizontalScreen, DeleteClearsWindOrMarkAndOnlyTheLast)
{
    BuildFlight(EventLongJump, UnitsMetric, 1);
    Flight().m_horizontal.m_prelimAttempts = 3;
    AddMarks(0, {6.1, 6.2});
    Athlete().m_marks[1].m_wind = -0.4;
    auto dlg = Open();
    // Not the last mark.
    ui.ClickCell(dlg.get(), Dlg::IdGrid, 1, 1);
    ui.ExpectBox(IDOK, u"Only an athlete's last mark can be deleted.");
    ui.Click(dlg.get(), Dlg::IdDelete);
    EXPECT_EQ(Athlete().m_marks.GetSize(), 2);
    // The wind cell: only the wind goes.
    ui.ClickCell(dlg.get(), Dlg::IdGrid, 2, 2);
    ui.Click(dlg.get(), Dlg::IdDelete);
    ASSERT_EQ(Athlete().m_marks.GetSize(), 2);
    EXPECT_EQ(Athlete().m_marks[1].m_wind, NoWind);
    EXPECT_EQ(Athlete().m_marks[1].m_value, 6.2);
    EXPECT_EQ(Selected(*dlg), CCellRange(2, 2, 2, 2));
    // The mark cell: the mark goes.
    ui.ClickCell(dlg.get(), Dlg::IdGrid, 2, 1);
    ui.Click(dlg.get(), Dlg::IdDelete);
    EXPECT_EQ(Athlete().m_marks.GetSize(), 1);
    EXPECT_EQ(Row(dlg->Grid(), 2), (Cells{"2", " ", " "}));
    // Nothing selected: the official is asked for a selection.
    dlg->Grid().SetSelectedRange(-1, -1, -1, -1);
    // With the selection cleared to -1 everywhere, Delete only asks for a selection.
    ui.ExpectBox(IDOK, u"Please make a selection.");
    ui.Click(dlg.get(), Dlg::IdDelete);
}

// With no marks stored, row 1 is preselected. Keypad presses 1, 5, ., 2, 5, Enter store 15.25 as
// the first mark.
TEST_F(HorizontalScreen, KeypadEntersTheSelectedAttempt)
{
    BuildFlight(EventShotPut, UnitsMetric, 1);
    Flight().m_horizontal.m_prelimAttempts = 3;
    auto dlg = Open();
    EXPECT_EQ(Selected(*dlg), CCellRange(1, 1, 1, 1));
    ui.ExpectDialog(190, [this](CDialog& pad) {
        for (int key : {KeyDigit1, KeyDigit5, KeyPoint, KeyDigit2, KeyDigit5, KeyEnter})
            ui.Click(&pad, key);
    });
    ui.Click(dlg.get(), Dlg::IdEnter);
    ASSERT_EQ(Athlete().m_marks.GetSize(), 1);
    EXPECT_DOUBLE_EQ(Athlete().m_marks[0].m_value, 15.25);
    EXPECT_EQ(Row(dlg->Grid(), 1), (Cells{"1", "15.25"}));
    // The refresh after a mark keeps the entered cell selected.
    EXPECT_EQ(Selected(*dlg), CCellRange(1, 1, 1, 1));
}

// Converting sets display units to 1. 7.25 m is drawn black at weight 400, while 30 m is drawn red
// at weight 700. The toolbar button converts back to the identical metric text, and the selection
// survives both refreshes.
TEST_F(HorizontalScreen, ConvertShowsEnglishAndBackAndKeepsTheSelection)
{
    BuildFlight(EventLongJump, UnitsMetric, 1);
    Flight().m_horizontal.m_prelimAttempts = 3;
    // 7.25 m is in the jumps table; 30 m is not, so it is converted by formula.
    AddMarks(0, {7.25, 30.0});
    auto dlg = Open();
    ui.ClickCell(dlg.get(), Dlg::IdGrid, 1, 1);
    const std::string metric = dlg->Grid().GetItemText(1, 1).ToUtf8();
    ui.ChooseMenu(dlg.get(), AthleteData::CmdConvertMark);
    EXPECT_EQ(doc.m_displayUnits, 1);
    EXPECT_NE(dlg->Grid().GetItemText(1, 1).ToUtf8(), metric);
    EXPECT_EQ(dlg->Grid().GetItemFgColour(1, 1), RGB(0, 0, 0));
    EXPECT_EQ(dlg->Grid().GetItemWeight(1, 1), 400);
    EXPECT_EQ(dlg->Grid().GetItemFgColour(2, 1), RGB(255, 0, 0));
    EXPECT_EQ(dlg->Grid().GetItemWeight(2, 1), 700);
    EXPECT_EQ(Selected(*dlg), CCellRange(1, 1, 1, 1));
    ui.ClickToolbar(dlg.get(), AthleteData::CmdConvertMark);
    EXPECT_EQ(doc.m_displayUnits, 0);
    EXPECT_EQ(dlg->Grid().GetItemText(1, 1).ToUtf8(), metric);
    EXPECT_EQ(Selected(*dlg), CCellRange(1, 1, 1, 1));
}

// In an imperial flight, converting never turns a mark red, even one such as 300.
TEST_F(HorizontalScreen, EnglishFlightIsNeverRed)
{
    BuildFlight(EventLongJump, UnitsImperial, 1);
    AddMarks(0, {300.0});
    auto dlg = Open();
    ui.ChooseMenu(dlg.get(), AthleteData::CmdConvertMark);
    EXPECT_EQ(dlg->Grid().GetItemFgColour(1, 1), RGB(0, 0, 0));
}

// With no prelim attempts, the number column stays empty and no cell is preselected.
TEST_F(HorizontalScreen, WithoutAFinalTheNumbersStayEmptyAndNothingIsPreselected)
{
    BuildFlight(EventLongJump, UnitsMetric, 1);
    Flight().m_horizontal.m_prelimAttempts = 0;
    Flight().m_horizontal.m_finalAttempts = 6;
    AddMarks(0, {6.0});
    auto dlg = Open();
    EXPECT_EQ(Row(dlg->Grid(), 1)[0], "");
    EXPECT_FALSE(Selected(*dlg).IsValid());
}

// Return and Escape are swallowed: the screen stays shown and ModalResult keeps -1, meaning not
// ended.
TEST_F(HorizontalScreen, ReturnAndEscapeNeverEndTheScreen)
{
    BuildFlight(EventShotPut, UnitsMetric, 1);
    auto dlg = Open();
    ui.PressKey(dlg.get(), VK_RETURN);
    ui.PressKey(dlg.get(), VK_ESCAPE);
    EXPECT_TRUE(dlg->GetShownFlag());
    EXPECT_EQ(dlg->ModalResult(), -1);
}

// The window's close box ends with IDCANCEL and writes neither the data file nor a backup.
TEST_F(HorizontalScreen, CloseBoxEndsWithCancelAndSavesNothing)
{
    BuildFlight(EventShotPut, UnitsMetric, 1);
    auto dlg = Open();
    ui.CloseBox(dlg.get());
    EXPECT_EQ(dlg->ModalResult(), IDCANCEL);
    EXPECT_FALSE(std::filesystem::exists(doc.GetDataFilePath()));
    EXPECT_TRUE(Backups().empty());
}

// Closing the screen on the final flight copies the finalist's 12.5 back to athlete 0 of the first
// flight, matched by id and name. A second close writes a second numbered backup.
TEST_F(HorizontalScreen, CloseCopiesAFinalistsMarksBackAndWritesNumberedBackups)
{
    BuildFlight(EventShotPut, UnitsMetric, 1);
    Athlete().m_lastName = u"Smith";
    const int finalIndex = doc.GetRound(0, 0).AddFlight(FinalFlightNumber);
    CVXFlight& final = doc.GetFlight(0, 0, finalIndex);
    final.AddAthlete();
    CAthlete& finalist = final.m_athletes[0];
    finalist.m_id = u"1";
    finalist.m_lastName = u"Smith";
    finalist.m_status = StatusCompeting;
    CMark m;
    m.m_value = 12.5;
    finalist.m_marks.Add(m);
    auto dlg = std::make_unique<Dlg>();
    dlg->m_pDoc = &doc;
    dlg->m_eventIndex = dlg->m_roundIndex = 0;
    dlg->m_flightIndex = finalIndex;
    dlg->m_athleteIndex = 0;
    ASSERT_TRUE(dlg->Create(Dlg::IDD));
    ui.ClickToolbar(dlg.get(), AthleteData::CmdClose);
    ASSERT_EQ(doc.GetAthlete(0, 0, 0, 0).m_marks.GetSize(), 1);
    EXPECT_EQ(doc.GetAthlete(0, 0, 0, 0).m_marks[0].m_value, 12.5);
    EXPECT_EQ(dlg->ModalResult(), IDOK);

    // A second close writes the next numbered backup.
    auto again = Open();
    ui.ChooseMenu(again.get(), AthleteData::CmdClose);
    EXPECT_EQ(Backups().size(), 2u);
}

// Both athletes have four marks with the final started, so under rulebook 2 the close asks about
// reordering. Yes sets m_reorderAccepted and m_upNextDirty to 1, and No sets m_reorderAccepted to
// 0.
TEST_F(HorizontalScreen, CloseAsksToReorderAtTheFifthRoundUnderTheRulebook)
{
    BuildFlight(EventShotPut, UnitsMetric, 2);
    Flight().m_horizontal.m_prelimAttempts = 3;
    Flight().m_horizontal.m_finalAttempts = 3;
    Flight().m_horizontal.m_finalStarted = 1;
    Flight().m_references.Add(0);
    Flight().m_references.Add(1);
    AddMarks(0, {10, 11, 12, 13});
    AddMarks(1, {10, 11, 12, 13});
    ConfigRoot->AddLine(CString(u"General\\Rulebook:Int=2"));
    ui.ExpectBox(IDYES, u"Do you wish to reorder the competition list");
    ui.ChooseMenu(Open().get(), AthleteData::CmdClose);
    EXPECT_EQ(Flight().m_reorderAccepted, 1);
    EXPECT_EQ(doc.m_upNextDirty, 1);

    ui.ExpectBox(IDNO, u"Do you wish to reorder the competition list");
    ui.ChooseMenu(Open().get(), AthleteData::CmdClose);
    EXPECT_EQ(Flight().m_reorderAccepted, 0);

    // Under rulebook 0 nobody is asked and the flag is cleared.
    Flight().m_reorderAccepted = 1;
    ConfigRoot->AddLine(CString(u"General\\Rulebook:Int=0"));
    // Under rulebook 0 no box is scripted, and the close clears the flag set just before.
    ui.ChooseMenu(Open().get(), AthleteData::CmdClose);
    EXPECT_EQ(Flight().m_reorderAccepted, 0);
}

// Once the qualifier count of 1 is reached, the close reports it. Update mode 2 then asks about
// the remote database, and Yes sets both remote flags.
TEST_F(HorizontalScreen, CloseTellsWhenTheQualifiersAreReachedAndAsksForTheRemoteUpdate)
{
    BuildFlight(EventShotPut, UnitsMetric, 2);
    Flight().m_useQualifyingMark = 1;
    Flight().m_qualifyingAthletes = 1;
    Athlete(1).m_status = StatusQualified;
    AddMarks(0, {10});
    AddMarks(1, {11});
    ConfigRoot->AddLine(CString(u"Database\\UpdateMode:Int=2"));
    ui.ExpectBox(IDOK, u"The number of athletes specified to qualify has been reached.");
    ui.ExpectBox(IDYES, u"Do you wish to update the remote database?");
    ui.ChooseMenu(Open().get(), AthleteData::CmdClose);
    EXPECT_EQ(doc.m_remoteUpdateRequested, 1);
    EXPECT_EQ(doc.m_remoteUpdateConsidered, 1);

    // Mode 1 sets both flags without a question.
    doc.m_remoteUpdateRequested = doc.m_remoteUpdateConsidered = 0;
    Flight().m_useQualifyingMark = 0;
    ConfigRoot->AddLine(CString(u"Database\\UpdateMode:Int=1"));
    // Under update mode 1 no box is scripted, yet both flags are set again.
    ui.ChooseMenu(Open().get(), AthleteData::CmdClose);
    EXPECT_EQ(doc.m_remoteUpdateRequested, 1);
    EXPECT_EQ(doc.m_remoteUpdateConsidered, 1);
}

// Checks menu captions by position, the item texts and enabled states, and tooltips by command id.
// An unknown id such as 12345 yields an empty tooltip.
TEST_F(HorizontalScreen, MenuTextsRulesAndToolTips)
{
    BuildFlight(EventShotPut, UnitsMetric, 1);
    auto dlg = Open();
    CMenu* menu = dlg->GetMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetMenuString(0, MF_BYPOSITION), CString(u"Athlete"));
    EXPECT_EQ(menu->GetMenuString(3, MF_BYPOSITION), CString(u"Scoreboard"));
    const auto athlete = ui.OpenMenu(dlg.get(), 0);
    ASSERT_EQ(athlete.size(), 1u);
    EXPECT_EQ(athlete[0].text, CString(u"Close"));
    EXPECT_TRUE(athlete[0].enabled);
    const auto board = ui.OpenMenu(dlg.get(), 3);
    ASSERT_EQ(board.size(), 5u);
    EXPECT_EQ(board[3].text, CString(u"Initialize\tAlt+I"));
    // Initialize stays disabled because no scoreboard plug-in is loaded in this fixture.
    EXPECT_FALSE(board[3].enabled); // no scoreboard plug-in
    const auto options = ui.OpenMenu(dlg.get(), 2);
    EXPECT_EQ(options[1].text, CString(u"Mark conversion utility..."));
    EXPECT_FALSE(options[1].enabled);
    EXPECT_EQ(ui.ToolTip(dlg.get(), AthleteData::CmdClose), CString(u"Return to athlete list"));
    EXPECT_EQ(ui.ToolTip(dlg.get(), AthleteData::CmdSendMark), CString(u"Send the current mark to the scoreboard(s)"));
    EXPECT_EQ(ui.ToolTip(dlg.get(), 12345), CString());
}

} // namespace
