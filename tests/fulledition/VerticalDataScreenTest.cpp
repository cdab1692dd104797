// The height-event data screen driven headlessly: bar-height rows and attempt cells, the
// selection rule, the clock length by athletes left, clearance, miss and pass with the rulebook's
// pass rules and the pass prompt, alive groups, delete, depth, conversion and Close.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fulledition/AthleteDataScreen.h"
#include "fulledition/AthleteTimer.h"
#include "fulledition/CVerticalDataDlg.h"
#include "fulledition/CVerticalPassPromptDlg.h"
#include "tests/fulledition/DataScreenFixture.h"

namespace {

using Dlg = CVerticalDataDlg;
using Cells = std::vector<std::string>;

// Opening the screen sets the timer length, so it is cleared after each test.
class VerticalScreen : public vxtest::DataScreenFixture {
protected:
    ~VerticalScreen() override { AthleteTimerSeconds = 0; }

    // A high jump (or pole vault) flight of n athletes with bar heights 1.80, 1.85, 1.90 m.
    void BuildHeights(EventTypeCode type, int athletes, std::vector<double> heights = {1.80, 1.85, 1.90})
    {
        // The flight is named "High Jump" for either event kind.
        BuildFlight(type, UnitsMetric, athletes, "High Jump");
        for (double h : heights)
            Flight().m_vertical.m_barHeights.Add(h);
    }
    // Appends one mark; its index in m_marks pairs it with the bar height of the same index, and 0
    // is an attempt not yet taken.
    void AddHeight(int athlete, int a1, int a2 = 0, int a3 = 0)
    {
        CMark m;
        m.m_attempts[0] = a1;
        m.m_attempts[1] = a2;
        m.m_attempts[2] = a3;
        Athlete(athlete).m_marks.Add(m);
    }
    std::unique_ptr<Dlg> Open(int athlete = 0)
    {
        auto dlg = std::make_unique<Dlg>();
        dlg->m_pDoc = &doc;
        dlg->m_eventIndex = dlg->m_roundIndex = dlg->m_flightIndex = 0;
        dlg->m_athleteIndex = athlete;
        EXPECT_TRUE(dlg->Create(Dlg::IDD));
        return dlg;
    }
    // The buttons act on the selected cell, so the cell is clicked first.
    void Press(Dlg& dlg, int row, int col, int button)
    {
        ui.ClickCell(&dlg, Dlg::IdGrid, row, col);
        ui.Click(&dlg, button);
    }
    // The three attempt codes of the athlete's mark at that height index.
    std::vector<int> Codes(int athlete, int height)
    {
        const CMark& m = Athlete(athlete).m_marks[height];
        return {m.m_attempts[0], m.m_attempts[1], m.m_attempts[2]};
    }
    CCellRange Selected(Dlg& dlg) { return dlg.Grid().GetSelectedCellRange(); }
};

// With no marks the grid is the header row plus 1.80 only, the selection is on its first attempt,
// the height column cannot be selected, a high jump hides depth, and five athletes give 60 s.
TEST_F(VerticalScreen, AthleteWithoutMarksOpensOnTheFirstHeight)
{
    BuildHeights(EventHighJump, 5);
    Athlete().m_lastName = u"Smith";
    Athlete().m_firstName = u"Ann";
    auto dlg = Open();
    EXPECT_EQ(dlg->GetWindowText(), CString(u"High Jump - Smith,Ann"));
    EXPECT_EQ(dlg->GetDlgItemText(Dlg::IdStatus), CString(u"#1"));
    CGridCtrl& grid = dlg->Grid();
    ASSERT_EQ(grid.GetRowCount(), 2);
    ASSERT_EQ(grid.GetColumnCount(), 4);
    EXPECT_EQ(Row(grid, 0), (Cells{"Bar Height", "1", "2", "3"}));
    EXPECT_EQ(Row(grid, 1), (Cells{"1.80", "", "", ""}));
    EXPECT_EQ(Selected(*dlg), CCellRange(1, 1, 1, 1));
    EXPECT_TRUE(Selectable(grid, 1, 1));
    EXPECT_FALSE(Selectable(grid, 1, 0));
    EXPECT_FALSE(Shown(*dlg, Dlg::IdDepth));
    EXPECT_EQ(AthleteTimerSeconds, 60);
}

// One athlete left gets 180 s in high jump and 300 s in pole vault; three in high jump get 90 s,
// two in pole vault 120 s, four 60 s.
TEST_F(VerticalScreen, ClockLengthFollowsTheAthletesLeft)
{
    struct Case {
        EventTypeCode type;
        int athletes;
        int seconds;
        const char16_t* shown;
    };
    const Case cases[] = {
        {EventHighJump, 1, 180, u"03:00"}, {EventPoleVault, 1, 300, u"05:00"}, {EventHighJump, 3, 90, u"01:30"},
        {EventPoleVault, 2, 120, u"02:00"}, {EventPoleVault, 4, 60, u"01:00"},
    };
    for (const Case& c : cases) {
        // Closing the document and dropping its events lets each case build its own flight at
        // event index 0.
        doc.OnCloseDocument();
        doc.m_events.RemoveAll();
        BuildHeights(c.type, c.athletes);
        auto dlg = Open();
        EXPECT_EQ(AthleteTimerSeconds, c.seconds) << c.athletes;
        // The first tick shows the whole length (the virtual clock has not left the start second).
        while (AthleteClockNow() != dlg->m_clockStart)
            dlg->m_clockStart = AthleteClockNow();
        // The timer message makes the screen redraw the time left, shown as minutes and seconds,
        // e.g. 90 s as 01:30.
        dlg->SendMessage(WM_TIMER, AthleteData::ClockTimerId);
        EXPECT_EQ(dlg->Clock().GetWindowText(), CString(c.shown)) << c.athletes;
    }
    // With no athletes left the length falls to 60 s.
    EXPECT_EQ(Dlg::ClockSecondsFor(0, true), 60);
}

// After two misses the selection waits on attempt 3 of 1.80.
TEST_F(VerticalScreen, ClearanceAfterTwoMissesAddsTheNextHeight)
{
    BuildHeights(EventHighJump, 5);
    AddHeight(0, AttemptMiss, AttemptMiss);
    auto dlg = Open();
    EXPECT_EQ(Row(dlg->Grid(), 1), (Cells{"1.80", "X", "X", ""}));
    EXPECT_EQ(Selected(*dlg), CCellRange(1, 3, 1, 3));
    ui.Click(dlg.get(), Dlg::IdClearance);
    EXPECT_EQ(Codes(0, 0), (std::vector<int>{AttemptMiss, AttemptMiss, AttemptClear}));
    ASSERT_EQ(dlg->Grid().GetRowCount(), 3);
    EXPECT_EQ(Row(dlg->Grid(), 1), (Cells{"1.80", "X", "X", "O"}));
    EXPECT_EQ(Row(dlg->Grid(), 2)[0], "1.85");
    EXPECT_TRUE(Selectable(dlg->Grid(), 2, 1));
    // The selection ends on the column used, in the last mark's row.
    EXPECT_EQ(Selected(*dlg), CCellRange(1, 3, 1, 3));
    // The clearance marks the document as having a new mark and a changed up-next list, and the
    // screen as having recorded an attempt.
    EXPECT_EQ(doc.m_newMark, 1);
    EXPECT_EQ(doc.m_upNextDirty, 1);
    EXPECT_TRUE(dlg->m_attemptRecorded);
    const auto log = Log();
    ASSERT_FALSE(log.empty());
    // The log line names the height and attempt number with the code written.
    EXPECT_NE(log.back().find("Height 1.80, Attempt 3: O"), std::string::npos) << log.back();

    // The next height's first attempt.
    Press(*dlg, 2, 1, Dlg::IdMiss);
    // A miss in the new row opens a second mark, one per height reached.
    ASSERT_EQ(Athlete().m_marks.GetSize(), 2);
    EXPECT_EQ(Codes(0, 1), (std::vector<int>{AttemptMiss, 0, 0}));
    EXPECT_EQ(Selected(*dlg), CCellRange(2, 1, 2, 1));
}

// Conversion sets the document's display units to 1.
TEST_F(VerticalScreen, LogShowsTheHeightInTheFlightsUnitWhateverTheScreenShows)
{
    BuildHeights(EventHighJump, 5);
    auto dlg = Open();
    ui.ChooseMenu(dlg.get(), AthleteData::CmdConvertMark);
    EXPECT_EQ(doc.m_displayUnits, 1);
    // The selection survives the conversion.
    EXPECT_EQ(Selected(*dlg), CCellRange(1, 1, 1, 1));
    ui.Click(dlg.get(), Dlg::IdMiss);
    const auto log = Log();
    ASSERT_FALSE(log.empty());
    // The log still writes the metric 1.80.
    EXPECT_NE(log.back().find("Height 1.80, Attempt 1: X"), std::string::npos) << log.back();
}

// The third miss finishes and eliminates the athlete.
TEST_F(VerticalScreen, ThirdMissFinishesAndDeletingItRevives)
{
    BuildHeights(EventHighJump, 5);
    AddHeight(0, AttemptMiss, AttemptMiss);
    auto dlg = Open();
    ui.Click(dlg.get(), Dlg::IdMiss);
    EXPECT_EQ(Athlete().m_status, StatusFinished);
    EXPECT_TRUE(Athlete().IsEliminated());
    // Nothing more may be recorded.
    Press(*dlg, 1, 3, Dlg::IdClearance);
    // A clearance after elimination leaves attempt 3 a miss.
    EXPECT_EQ(Codes(0, 0)[2], AttemptMiss);
    // Only the last attempt can go.
    ui.ExpectBox(IDOK, u"Only an athlete's last mark can be deleted.");
    // Attempt 2 is not the last recorded, so Delete there only raises the expected box; attempt 3
    // then goes and the athlete competes again.
    Press(*dlg, 1, 2, Dlg::IdDelete);
    Press(*dlg, 1, 3, Dlg::IdDelete);
    EXPECT_EQ(Codes(0, 0), (std::vector<int>{AttemptMiss, AttemptMiss, 0}));
    EXPECT_EQ(Athlete().m_status, StatusCompeting);
    EXPECT_EQ(Selected(*dlg), CCellRange(1, 3, 1, 3));
    // Deleting the first attempt removes the height entry.
    Press(*dlg, 1, 2, Dlg::IdDelete);
    // Deleting attempt 2 and then 1 empties the mark, so the athlete has no marks and row 1 is
    // blank again.
    Press(*dlg, 1, 1, Dlg::IdDelete);
    EXPECT_EQ(Athlete().m_marks.GetSize(), 0);
    EXPECT_EQ(Row(dlg->Grid(), 1), (Cells{"1.80", "", "", ""}));
}

// Rulebook 1 shows a notice, then writes a pass into all three attempts and moves on to 1.85.
TEST_F(VerticalScreen, PassUnderTheRulebookPassesTheWholeHeightAfterTheNotice)
{
    BuildHeights(EventHighJump, 5);
    ConfigRoot->AddLine(CString(u"General\\Rulebook:Int=1"));
    auto dlg = Open();
    ui.ExpectBox(IDOK, u"if the athlete passes this attempt");
    ui.Click(dlg.get(), Dlg::IdPass);
    ASSERT_EQ(Athlete().m_marks.GetSize(), 1);
    EXPECT_EQ(Codes(0, 0), (std::vector<int>{AttemptPass, AttemptPass, AttemptPass}));
    EXPECT_EQ(Row(dlg->Grid(), 1), (Cells{"1.80", "-", "-", "-"}));
    EXPECT_EQ(Row(dlg->Grid(), 2)[0], "1.85");
}

// No rulebook line is set here, so the pass prompt asks; Attempt passes only the selected attempt.
TEST_F(VerticalScreen, PassPromptDecidesUnderOtherRulebooks)
{
    BuildHeights(EventHighJump, 5);
    auto dlg = Open();
    ui.ExpectDialog(CVerticalPassPromptDlg::IDD, [this](CDialog& prompt) {
        EXPECT_EQ(prompt.GetDlgItemText(CVerticalPassPromptDlg::IdAttempt), CString(u"Attempt"));
        EXPECT_EQ(prompt.GetDlgItemText(CVerticalPassPromptDlg::IdHeight), CString(u"Height"));
        EXPECT_EQ(prompt.GetDlgItemText(CVerticalPassPromptDlg::IdText),
                  CString(u"Do you wish to pass this attempt or pass all remaining attempts at this bar height?"));
        ui.Click(&prompt, CVerticalPassPromptDlg::IdAttempt);
    });
    ui.Click(dlg.get(), Dlg::IdPass);
    EXPECT_EQ(Codes(0, 0), (std::vector<int>{AttemptPass, 0, 0}));
    EXPECT_EQ(Selected(*dlg), CCellRange(1, 1, 1, 1));

    // Closing the prompt without a button passes the rest of the height.
    ui.ExpectDialog(CVerticalPassPromptDlg::IDD, [this](CDialog& prompt) { ui.CloseBox(&prompt); });
    // With attempt 1 passed, closing the prompt with its close box passes attempts 2 and 3 as
    // well.
    Press(*dlg, 1, 2, Dlg::IdPass);
    EXPECT_EQ(Codes(0, 0), (std::vector<int>{AttemptPass, AttemptPass, AttemptPass}));
}

// Under rulebook 2, deleting attempt 3's pass shows the notice and clears the passes before it.
TEST_F(VerticalScreen, DeletingAPassUnderTheRulebookClearsTheEarlierPasses)
{
    BuildHeights(EventHighJump, 5);
    AddHeight(0, AttemptPass, AttemptPass, AttemptPass);
    ConfigRoot->AddLine(CString(u"General\\Rulebook:Int=2"));
    auto dlg = Open();
    ui.ExpectBox(IDOK, u"clearing a passed attempt will clear any previous");
    Press(*dlg, 1, 3, Dlg::IdDelete);
    // The height's entry went with its first attempt.
    EXPECT_EQ(Athlete().m_marks.GetSize(), 0);
    // With the mark gone the grid returns to the header and 1.80.
    EXPECT_EQ(dlg->Grid().GetRowCount(), 2);
}

// Groups of three with stopAlive 0; athlete 0 has two misses while in the group.
TEST_F(VerticalScreen, AliveGroupsTakeOneAttemptAVisitAndCanBeDeclined)
{
    BuildHeights(EventHighJump, 12);
    Flight().m_vertical.m_aliveGroupSize = 3;
    Flight().m_vertical.m_stopAlive = 0;
    AddHeight(0, AttemptMiss, AttemptMiss);
    Athlete().m_status = StatusInAliveGroup;
    auto dlg = Open();
    // The third miss ends the athlete's visit to the group: declined, nothing changes.
    ui.ExpectBox(IDCANCEL, u"cause the 'alive' group to change");
    // The box is answered with Cancel, so the miss is not written, the status stays and up-next is
    // not marked dirty.
    ui.Click(dlg.get(), Dlg::IdMiss);
    EXPECT_EQ(Codes(0, 0), (std::vector<int>{AttemptMiss, AttemptMiss, 0}));
    EXPECT_EQ(Athlete().m_status, StatusInAliveGroup);
    EXPECT_FALSE(dlg->m_attemptRecorded);
    EXPECT_EQ(doc.m_upNextDirty, 0);

    // A first attempt at a new height changes nothing about the group; a second one is refused.
    AddHeight(1, 0);
    Athlete(1).m_marks.RemoveAll();
    // Athlete 1, with no marks, may take the first attempt at 1.80.
    auto other = Open(1);
    ui.Click(other.get(), Dlg::IdMiss);
    EXPECT_TRUE(other->m_attemptRecorded);
    ui.ExpectBox(IDOK, u"one mark at a time must be entered per athlete");
    // A second attempt in the same group visit raises the box and is not written.
    Press(*other, 1, 2, Dlg::IdMiss);
    EXPECT_EQ(Codes(1, 0), (std::vector<int>{AttemptMiss, 0, 0}));
}

// With stopAlive 1 and five athletes all in the group, one clearance raises the two boxes in this
// order.
TEST_F(VerticalScreen, FewAthletesLeftEndAliveGroups)
{
    BuildHeights(EventHighJump, 5);
    Flight().m_vertical.m_aliveGroupSize = 3;
    Flight().m_vertical.m_stopAlive = 1;
    for (int i = 0; i < 5; ++i)
        Athlete(i).m_status = StatusInAliveGroup;
    auto dlg = Open();
    ui.ExpectBox(IDOK, u"cause the 'alive' group to change");
    ui.ExpectBox(IDOK, u"stop using 'alive' groups");
    ui.Click(dlg.get(), Dlg::IdClearance);
    // The group size becomes NoAliveGroup and every athlete competes again.
    EXPECT_EQ(Flight().m_vertical.m_aliveGroupSize, NoAliveGroup);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Athlete(i).m_status, StatusCompeting) << i;
}

// Only 1.80 and 1.85; a clearance at 1.80 puts the selection on 1.85's first attempt.
TEST_F(VerticalScreen, LastHeightOfTheProgressionIsAnnounced)
{
    BuildHeights(EventHighJump, 5, {1.80, 1.85});
    AddHeight(0, AttemptClear);
    auto dlg = Open();
    EXPECT_EQ(Selected(*dlg), CCellRange(2, 1, 2, 1));
    ui.ExpectBox(IDOK, u"The end of the bar height progression has been reached.");
    // Clearing the last height raises the notice and still records the mark.
    ui.Click(dlg.get(), Dlg::IdClearance);
    EXPECT_EQ(Athlete().m_marks.GetSize(), 2);
    // The row added for the next height stays blank and out of play.
    ASSERT_EQ(dlg->Grid().GetRowCount(), 4);
    EXPECT_EQ(Row(dlg->Grid(), 3), (Cells{"", "", "", ""}));
    EXPECT_FALSE(Selectable(dlg->Grid(), 3, 1));
    EXPECT_TRUE(Selectable(dlg->Grid(), 2, 1));
    // Opened again, the athlete who cleared the last height gets no further row.
    auto again = Open();
    // Reopened, the grid has the header and the two heights with 1.85 selectable.
    EXPECT_EQ(again->Grid().GetRowCount(), 3);
    EXPECT_TRUE(Selectable(again->Grid(), 2, 1));
}

TEST_F(VerticalScreen, JumpOffGridGreysTheSecondAndThirdAttempts)
{
    BuildHeights(EventHighJump, 2);
    // A jump-off flight: the flag ORed with flight number 1, heights 1.90 then 1.88, one athlete.
    const int jumpOff = doc.GetRound(0, 0).AddFlight(JumpOffFlag | 1);
    CVXFlight& flight = doc.GetFlight(0, 0, jumpOff);
    flight.m_vertical.m_barHeights.Add(1.90);
    flight.m_vertical.m_barHeights.Add(1.88);
    flight.AddAthlete();
    flight.m_athletes[0].m_id = u"1";
    flight.m_athletes[0].m_status = StatusCompeting;
    auto dlg = std::make_unique<Dlg>();
    dlg->m_pDoc = &doc;
    dlg->m_eventIndex = dlg->m_roundIndex = 0;
    dlg->m_flightIndex = jumpOff;
    dlg->m_athleteIndex = 0;
    ASSERT_TRUE(dlg->Create(Dlg::IDD));
    // Pass is hidden, and attempts 2 and 3 are greyed with RGB(200, 200, 200).
    EXPECT_FALSE(Shown(*dlg, Dlg::IdPass));
    EXPECT_EQ(dlg->Grid().GetItemBkColour(1, 2), RGB(200, 200, 200));
    EXPECT_EQ(dlg->Grid().GetItemBkColour(1, 3), RGB(200, 200, 200));
    EXPECT_NE(dlg->Grid().GetItemBkColour(1, 1), RGB(200, 200, 200));
    // A single miss moves the athlete on to 1.88.
    ui.Click(dlg.get(), Dlg::IdMiss);
    // Each attempt moves on to the next height.
    ASSERT_EQ(dlg->Grid().GetRowCount(), 3);
    EXPECT_EQ(Row(dlg->Grid(), 2)[0], "1.88");
    EXPECT_TRUE(Selectable(dlg->Grid(), 2, 1));
}

// Pole vault shows depth.
TEST_F(VerticalScreen, DepthShowsForPoleVaultOnly)
{
    BuildHeights(EventPoleVault, 5);
    Athlete().m_depth = 0.45;
    auto dlg = Open();
    EXPECT_TRUE(Shown(*dlg, Dlg::IdDepth));
    EXPECT_EQ(dlg->GetDlgItemText(Dlg::IdDepth), CString(u"Depth: 0.45"));
    // Converted with the marks.
    ui.ChooseMenu(dlg.get(), AthleteData::CmdConvertMark);
    EXPECT_NE(dlg->GetDlgItemText(Dlg::IdDepth), CString(u"Depth: 0.45"));
    EXPECT_NE(Row(dlg->Grid(), 1)[0], "1.80");
    // Converting twice brings depth and heights back to the metric text.
    ui.ChooseMenu(dlg.get(), AthleteData::CmdConvertMark);
    EXPECT_EQ(dlg->GetDlgItemText(Dlg::IdDepth), CString(u"Depth: 0.45"));
    EXPECT_EQ(Row(dlg->Grid(), 1)[0], "1.80");

    // An athlete not checked in shows DNS in the height column, hides depth, clearance and clock,
    // and has no selection.
    Athlete().m_status = StatusNotCheckedIn;
    auto absent = Open();
    EXPECT_FALSE(Shown(*absent, Dlg::IdDepth));
    EXPECT_FALSE(Shown(*absent, Dlg::IdClearance));
    EXPECT_FALSE(Shown(*absent, Dlg::IdClock));
    EXPECT_EQ(Row(absent->Grid(), 1)[0], "DNS");
    EXPECT_FALSE(Selected(*absent).IsValid());
}

TEST_F(VerticalScreen, CloseSavesWithABackupAndTheCloseBoxDoesNot)
{
    BuildHeights(EventHighJump, 5);
    auto quick = Open();
    // The close box ends the screen with IDOK but writes no data file.
    ui.CloseBox(quick.get());
    EXPECT_EQ(quick->ModalResult(), IDOK);
    EXPECT_FALSE(std::filesystem::exists(doc.GetDataFilePath()));

    auto dlg = Open();
    // The Close command saves the data file and makes one backup.
    ui.ChooseMenu(dlg.get(), AthleteData::CmdClose);
    EXPECT_EQ(dlg->ModalResult(), IDOK);
    EXPECT_TRUE(std::filesystem::exists(doc.GetDataFilePath()));
    EXPECT_EQ(Backups().size(), 1u);
}

// Update mode 2; both athletes cleared 1.80, so the height is complete and Close asks about the
// remote update.
TEST_F(VerticalScreen, CloseAsksForTheRemoteUpdateWhenTheHeightIsComplete)
{
    BuildHeights(EventHighJump, 2);
    AddHeight(0, AttemptClear);
    AddHeight(1, AttemptMiss, AttemptClear);
    ConfigRoot->AddLine(CString(u"Database\\UpdateMode:Int=2"));
    ui.ExpectBox(IDNO, u"Do you wish to update the remote database?");
    ui.ChooseMenu(Open().get(), AthleteData::CmdClose);
    // Answering No records that the update was considered but not requested.
    EXPECT_EQ(doc.m_remoteUpdateRequested, 0);
    EXPECT_EQ(doc.m_remoteUpdateConsidered, 1);
    // An athlete still at the height: no question.
    doc.m_remoteUpdateConsidered = 0;
    // Athlete 1's clearance becomes a miss, so athlete 1 is still at 1.80 and Close asks nothing.
    Athlete(1).m_marks[0].m_attempts[1] = AttemptMiss;
    ui.ChooseMenu(Open().get(), AthleteData::CmdClose);
    EXPECT_EQ(doc.m_remoteUpdateConsidered, 0);
}

TEST_F(VerticalScreen, MenuDisablesTheDistanceCommands)
{
    BuildHeights(EventHighJump, 5);
    auto dlg = Open();
    // The first item of menu 1 is Laser Measure with Alt+R, disabled for a height event.
    const auto mark = ui.OpenMenu(dlg.get(), 1);
    ASSERT_GE(mark.size(), 1u);
    EXPECT_EQ(mark[0].text, CString(u"Laser Measure\tAlt+R"));
    EXPECT_FALSE(mark[0].enabled);
    // Alt+R would reach the delete button's id: it is refused like its menu item.
    AddHeight(0, AttemptMiss);
    // Alt+R with a miss recorded leaves that mark in place.
    ui.PressKey(dlg.get(), 'R', 4);
    EXPECT_EQ(Athlete().m_marks.GetSize(), 1);
    // The convert command's tooltip.
    EXPECT_EQ(ui.ToolTip(dlg.get(), AthleteData::CmdConvertMark),
              CString(u"Convert the current mark to English or Metric"));
}

} // namespace
