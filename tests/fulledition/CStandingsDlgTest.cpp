// The standings screen: the ranked grid of a flight and of its round, the units, the final and
// the jump-off selections, the scoreboard commands and the layout rule.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fulledition/CStandingsDlg.h"
#include "links/CScoreboards.h"
#include "links/ScoreboardConfig.h"
#include "links/ScoreboardPosting.h"
#include "plugins/scoreboard/CVXScoreboard.h"
#include "tests/fulledition/SmallDialogsFixture.h"
#include "tests/support/TestFiles.h"

namespace {

using Cells = std::vector<std::string>;

// Fixture helpers: build a long jump or a high jump flight, open the standings screen in a chosen
// mode, and read its grid.
class Standings : public vxtest::SmallDialogsFixture {
protected:
    // Opens the screen in a mode on the event's flight, runs the script, and closes it with the
    // Close command unless the script ended it.
    intptr_t Show(int e, int flight, int mode, const std::function<void(CStandingsDlg&)>& script, int round = 0)
    {
        // The script runs inside the modal loop. A ModalResult of -1 means the screen is still
        // open, so only then is the Close toolbar command clicked. DoModal's result is passed
        // back.
        CStandingsDlg dlg;
        dlg.m_pDoc = &doc;
        dlg.m_eventIndex = e;
        dlg.m_roundIndex = round;
        dlg.m_flightIndex = flight;
        dlg.m_mode = mode;
        ui.ExpectDialog(CStandingsDlg::IDD, [&](CDialog&) {
            script(dlg);
            if (dlg.ModalResult() == -1)
                ui.ClickToolbar(&dlg, CStandingsDlg::CmdClose);
        });
        return dlg.DoModal();
    }
    // Reads every column of one row as UTF-8, for comparison with a Cells literal.
    static Cells Row(CStandingsDlg& dlg, int row)
    {
        Cells cells;
        for (int col = 0; col < dlg.Grid().GetColumnCount(); ++col)
            cells.push_back(dlg.Grid().GetItemText(row, col).ToUtf8());
        return cells;
    }
    // The grid row that shows an athlete.
    static int RowOf(CStandingsDlg& dlg, const char* lastName)
    {
        // Row 0 holds the headings, so the search starts at row 1 and compares column 2, the Name
        // column. With no match it records a failure and still returns a usable row, 1.
        for (int row = 1; row < dlg.Grid().GetRowCount(); ++row)
            if (dlg.Grid().GetItemText(row, 2) == CString(lastName))
                return row;
        ADD_FAILURE() << "no row for " << lastName;
        return 1;
    }
    // Reads the control's shown flag, which the screen sets per mode.
    static bool Shown(CDialog& dlg, int id) { return dlg.GetDlgItem(id)->GetShownFlag(); }

    // A long jump flight: 7.00, 6.50 then a foul, fouls only, and an athlete not checked in.
    int LongJump(int flightNumber = 1)
    {
        const int e = AddEvent(EventLongJump, "Long Jump", 5, 4, flightNumber);
        CVXFlight& flight = doc.GetFlight(e, 0, 0);
        // Athlete 1 leads with 7.00 and athlete 0 follows with 6.50. Athlete 2 has no valid mark,
        // and athlete 3's status makes it show DNS.
        flight.m_horizontal.m_finalAttempts = 6;
        flight.m_athletes[0].m_marks.Add(Mark(6.5));
        flight.m_athletes[0].m_marks.Add(Mark(MarkFoul));
        flight.m_athletes[1].m_marks.Add(Mark(7.0));
        flight.m_athletes[2].m_marks.Add(Mark(MarkFoul));
        flight.m_athletes[2].m_marks.Add(Mark(MarkPass));
        flight.m_athletes[3].m_status = StatusNotCheckedIn;
        return e;
    }
    // A high jump flight: 1 and 2 tied at 1.85, 3 below them, 4 without a clearance.
    int HighJump()
    {
        const int e = AddEvent(EventHighJump, "High Jump", 3, 4);
        CVXFlight& flight = doc.GetFlight(e, 0, 0);
        // Four bar heights and a 0.02 interval, which the jump-off test reads back from the new
        // flight.
        for (double h : {1.80, 1.85, 1.90, 1.95})
            flight.m_vertical.m_barHeights.Add(h);
        flight.m_vertical.m_jumpOffInterval = 0.02;
        // Athletes 0 and 1 have identical records: a clear at 1.85 on the second attempt and three
        // misses at 1.90. So they tie for first.
        for (int a : {0, 1}) {
            flight.m_athletes[a].m_marks.Add(Height(1.80, AttemptClear));
            flight.m_athletes[a].m_marks.Add(Height(1.85, AttemptMiss, AttemptClear));
            flight.m_athletes[a].m_marks.Add(Height(1.90, AttemptMiss, AttemptMiss, AttemptMiss));
        }
        // Athlete 2 clears 1.80 at the second try and fails 1.85; athlete 3 clears nothing.
        flight.m_athletes[2].m_marks.Add(Height(1.80, AttemptMiss, AttemptClear));
        flight.m_athletes[2].m_marks.Add(Height(1.85, AttemptMiss, AttemptMiss, AttemptMiss));
        flight.m_athletes[3].m_marks.Add(Height(1.80, AttemptMiss, AttemptMiss, AttemptMiss));
        return e;
    }
};

TEST_F(Standings, AFlightRankedWithItsBestMarks)
{
    const int e = LongJump();
    // Display units are set to 1 before opening; the screen switches them to the flight's 0, as
    // the 7.00 shows.
    doc.m_displayUnits = 1;
    Show(e, 0, CStandingsDlg::ModeStandings, [&](CStandingsDlg& dlg) {
        EXPECT_EQ(dlg.GetWindowText(), CString("Standings - (5, 1, 1) Long Jump"));
        EXPECT_EQ(doc.m_displayUnits, 0); // the flight's units
        EXPECT_TRUE(dlg.IsFlightView());
        ASSERT_EQ(dlg.Grid().GetColumnCount(), 3);
        // Headings plus four rows ranked by best mark: 7.00 before 6.50, then the foul-only
        // athlete as NM and the one not checked in as DNS.
        ASSERT_EQ(dlg.Grid().GetRowCount(), 5);
        EXPECT_EQ(dlg.Grid().GetFixedRowCount(), 1);
        EXPECT_EQ(Row(dlg, 0), (Cells{"Place", "Mark", "Name"}));
        EXPECT_EQ(Row(dlg, 1), (Cells{"1", "7.00", "Last2"}));
        EXPECT_EQ(Row(dlg, 2), (Cells{"2", "6.50", "Last1"}));
        EXPECT_EQ(Row(dlg, 3)[1], "NM");
        EXPECT_EQ(Row(dlg, 3)[2], "Last3");
        EXPECT_EQ(Row(dlg, 4)[1], "DNS");
        // Places come from the second place field in the flight view.
        EXPECT_EQ(doc.GetAthlete(e, 0, 0, 1).m_secondPlace, 1);
        EXPECT_EQ(dlg.Grid().GetItemData(1, 0), 0);
        EXPECT_EQ(dlg.Grid().GetItemData(4, 2), 3);
        // Unselected cells have a white background.
        EXPECT_EQ(dlg.Grid().GetItemBkColour(2, 1), RGB(255, 255, 255));
        // In plain standings mode, OK, Cancel, the qualifier count and label, and the flight
        // button are hidden, and the heading text is empty.
        for (int id : {IDOK, IDCANCEL, 1085, 1377, 1071})
            EXPECT_FALSE(Shown(dlg, id)) << id;
        EXPECT_EQ(dlg.GetDlgItemText(1378), CString());
        EXPECT_FALSE(dlg.Grid().IsSelectable());
        // Clicks select nothing in this mode.
        ui.ClickCell(&dlg, 1199, 2, 1);
        // Rows() still holds the four athletes after the click.
        EXPECT_EQ(dlg.Rows().GetSize(), 4);
    });
}

TEST_F(Standings, ConvertShowsTheMarksInTheOtherUnits)
{
    const int e = LongJump();
    Show(e, 0, CStandingsDlg::ModeStandings, [&](CStandingsDlg& dlg) {
        // The toolbar button and the menu item run the same Convert command. It flips the
        // document's display units between 0 and 1 and refills the grid, so 7.00 reads 22'11.75"
        // and then 7.00 again.
        ui.ClickToolbar(&dlg, CStandingsDlg::CmdConvert);
        EXPECT_EQ(doc.m_displayUnits, 1);
        EXPECT_EQ(Row(dlg, 1)[1], "22'11.75\"");
        ui.ChooseMenu(&dlg, CStandingsDlg::CmdConvert);
        EXPECT_EQ(doc.m_displayUnits, 0);
        EXPECT_EQ(Row(dlg, 1)[1], "7.00");
    });
}

TEST_F(Standings, FlightAndRoundViews)
{
    const int e = LongJump(1);
    CVXRound& round = doc.GetRound(e, 0);
    // A second flight, number 2, gets athlete 11 with 6.80, so the round view mixes both flights.
    const int second = round.AddFlight(2);
    CVXFlight& other = round.m_flights[second];
    other.m_horizontal.m_finalAttempts = 6;
    AddAthlete(other, 11).m_marks.Add(Mark(6.8));
    Show(e, 0, CStandingsDlg::ModeStandings, [&](CStandingsDlg& dlg) {
        ASSERT_TRUE(Shown(dlg, 1071));
        EXPECT_EQ(dlg.GetDlgItemText(1071), CString("Flight"));
        // Button 1071 toggles the view; it reads Flight in the flight view and Event in the round
        // view.
        ui.Click(&dlg, 1071);
        EXPECT_FALSE(dlg.IsFlightView());
        EXPECT_EQ(dlg.GetDlgItemText(1071), CString("Event"));
        // The round view ranks all five athletes across both flights and stores the round place in
        // m_place, so the 6.80 athlete of flight 2 gets 2.
        ASSERT_EQ(dlg.Rows().GetSize(), 5);
        EXPECT_EQ(Row(dlg, 1), (Cells{"1", "7.00", "Last2"}));
        EXPECT_EQ(Row(dlg, 2), (Cells{"2", "6.80", "Last11"}));
        EXPECT_EQ(Row(dlg, 3), (Cells{"3", "6.50", "Last1"}));
        EXPECT_EQ(doc.GetAthlete(e, 0, second, 0).m_place, 2);
        ui.Click(&dlg, 1071);
        EXPECT_TRUE(dlg.IsFlightView());
        EXPECT_EQ(dlg.GetDlgItemText(1071), CString("Flight"));
        // Back in the flight view only the first flight's four rows remain, and 6.50 is second
        // again.
        EXPECT_EQ(dlg.Rows().GetSize(), 4);
        EXPECT_EQ(Row(dlg, 2), (Cells{"2", "6.50", "Last1"}));
    });
}

TEST_F(Standings, AFinalOpensInTheRoundViewWithoutTheFlightButton)
{
    const int e = LongJump(1);
    CVXRound& round = doc.GetRound(e, 0);
    // The final references two first-flight athletes, but the grid ranks the final's own athletes
    // 21 and 22.
    const int final = round.AddFlight(FinalFlightNumber);
    CVXFlight& f = round.m_flights[final];
    f.m_horizontal.m_finalAttempts = 3;
    AddAthlete(f, 21).m_marks.Add(Mark(5.0));
    AddAthlete(f, 22).m_marks.Add(Mark(5.5));
    f.m_references.Add(MakeAthleteRef(e, 0, 0, 0));
    f.m_references.Add(MakeAthleteRef(e, 0, 0, 1));
    // A final opens straight in the round view with the flight button hidden.
    Show(e, final, CStandingsDlg::ModeStandings, [&](CStandingsDlg& dlg) {
        EXPECT_EQ(dlg.GetWindowText(), CString("Standings - (5, 1, F) Long Jump"));
        EXPECT_FALSE(dlg.IsFlightView());
        EXPECT_FALSE(Shown(dlg, 1071));
        ASSERT_EQ(dlg.Rows().GetSize(), 2);
        EXPECT_EQ(Row(dlg, 1), (Cells{"1", "5.50", "Last22"}));
        EXPECT_EQ(Row(dlg, 2), (Cells{"2", "5.00", "Last21"}));
    });
}

TEST_F(Standings, AHeightFlightShowsBestHeightsAndMisses)
{
    const int e = HighJump();
    // A height event shows the 1378 heading and a Total Misses column. The tied athletes 0 and 1
    // both show place 1 at 1.85.
    Show(e, 0, CStandingsDlg::ModeStandings, [&](CStandingsDlg& dlg) {
        EXPECT_EQ(dlg.GetDlgItemText(1378), CString("Best Height Attempts/"));
        ASSERT_EQ(dlg.Grid().GetColumnCount(), 4);
        EXPECT_EQ(Row(dlg, 0), (Cells{"Place", "Mark", "Name", "Total Misses"}));
        // Attempts at the best height and the misses counted up to it.
        EXPECT_EQ(Row(dlg, 1)[0], "1");
        EXPECT_EQ(Row(dlg, 2)[0], "1");
        EXPECT_EQ(Row(dlg, 1)[1], "1.85");
        // "2/1" is two attempts at 1.85 and one miss up to it. Athlete 2 also reads 2/1 at 1.80,
        // because its three later misses at 1.85 are not counted.
        EXPECT_EQ(Row(dlg, 1)[3], "2/1");
        EXPECT_EQ(Row(dlg, 3), (Cells{"3", "1.80", "Last3", "2/1"}));
        // Athlete 3 never cleared a height, so the mark reads NH. The shared first place sets
        // doc.m_tiesFound.
        EXPECT_EQ(Row(dlg, 4)[1], "NH");
        EXPECT_TRUE(doc.m_tiesFound);
    });
}

TEST_F(Standings, AQualifyingMarkShowsQAndTheCount)
{
    const int e = LongJump();
    CVXFlight& flight = doc.GetFlight(e, 0, 0);
    // With the qualifying mark in use, the count field shows the one qualified athlete and that
    // row's place cell shows Q. The next row's place cell is empty.
    flight.m_useQualifyingMark = 1;
    flight.m_athletes[1].m_status = StatusQualified;
    Show(e, 0, CStandingsDlg::ModeStandings, [&](CStandingsDlg& dlg) {
        EXPECT_TRUE(Shown(dlg, 1085));
        EXPECT_EQ(dlg.GetDlgItemText(1377), CString("Qualified"));
        EXPECT_EQ(dlg.GetDlgItemText(1085), CString("1"));
        EXPECT_EQ(Row(dlg, 1)[0], "Q");
        EXPECT_EQ(Row(dlg, 2)[0], "");
    });
}

TEST_F(Standings, AddingAnAthleteToTheFinal)
{
    const int e = LongJump(1);
    CVXRound& round = doc.GetRound(e, 0);
    const int final = round.AddFlight(FinalFlightNumber);
    // The final references athlete 1 of flight 0 and holds one copy numbered 2. athletesToFinal
    // starts at 1.
    round.m_flights[final].m_references.Add(MakeAthleteRef(e, 0, 0, 1));
    AddAthlete(round.m_flights[final], 2);
    round.m_flights[final].m_horizontal.m_athletesToFinal = 1;
    const int flightsBefore = round.m_flights.GetSize();
    // Add-to-final mode makes the grid selectable. It also adds one scratch flight, numbered 9999,
    // to the round, holding a copy of each of the four listed athletes.
    Show(e, final, CStandingsDlg::ModeAddToFinal, [&](CStandingsDlg& dlg) {
        EXPECT_EQ(dlg.GetWindowText(), CString("Add Athlete To Final"));
        for (int id : {IDOK, IDCANCEL, 1085, 1377})
            EXPECT_FALSE(Shown(dlg, id)) << id;
        EXPECT_TRUE(dlg.Grid().IsSelectable());
        EXPECT_FALSE(dlg.IsFlightView());
        // The scratch flight holds a copy of every athlete listed.
        ASSERT_GE(dlg.TemporaryFlight(), 0);
        EXPECT_EQ(doc.GetRound(e, 0).m_flights.GetSize(), flightsBefore + 1);
        EXPECT_EQ(doc.GetFlight(e, 0, dlg.TemporaryFlight()).m_number, 9999);
        EXPECT_EQ(doc.GetFlight(e, 0, dlg.TemporaryFlight()).m_athletes.GetSize(), 4);
        ASSERT_EQ(dlg.Rows().GetSize(), 4);
        EXPECT_EQ(Row(dlg, 1)[2], "Last2");
        EXPECT_EQ(Row(dlg, 1)[0], "1");

        // Clicking the athlete the final already references only shows a message. Answering No to
        // the question leaves the single reference.
        ui.ExpectBox(IDOK, "The selected athlete already exists in this final.");
        ui.ClickCell(&dlg, 1199, 1, 2);
        ui.ExpectBox(IDNO, "Are you sure?");
        ui.ClickCell(&dlg, 1199, 2, 2);
        EXPECT_EQ(doc.GetFlight(e, 0, final).m_references.GetSize(), 1);
        // Yes inserts the reference and a competing copy of the athlete at index 0 of the final,
        // and raises athletesToFinal from 1 to 2.
        ui.ExpectBox(IDYES, "Are you sure?");
        ui.ExpectBox(IDOK, "The athlete was added to the BEGINNING of the competition list.");
        ui.ClickCell(&dlg, 1199, 2, 2);
        const CVXFlight& f = doc.GetFlight(e, 0, final);
        ASSERT_EQ(f.m_references.GetSize(), 2);
        EXPECT_EQ(f.m_references[0], MakeAthleteRef(e, 0, 0, 0));
        ASSERT_EQ(f.m_athletes.GetSize(), 2);
        EXPECT_EQ(f.m_athletes[0].m_lastName, CString("Last1"));
        EXPECT_EQ(f.m_athletes[0].m_status, StatusCompeting);
        EXPECT_EQ(f.m_horizontal.m_athletesToFinal, 2u);
    });
    // Close took the scratch flight out again.
    EXPECT_EQ(doc.GetRound(e, 0).m_flights.GetSize(), flightsBefore);
    // No flight with the scratch number remains in the round.
    for (int f = 0; f < doc.GetRound(e, 0).m_flights.GetSize(); ++f)
        EXPECT_NE(doc.GetFlight(e, 0, f).m_number, 9999);
}

TEST_F(Standings, CancelAlsoRemovesTheScratchFlight)
{
    const int e = LongJump(1);
    CVXRound& round = doc.GetRound(e, 0);
    const int final = round.AddFlight(FinalFlightNumber);
    const int flightsBefore = round.m_flights.GetSize();
    // The close box ends the screen with IDCANCEL, and the scratch flight is still removed.
    EXPECT_EQ(Show(e, final, CStandingsDlg::ModeAddToFinal, [&](CStandingsDlg& dlg) { ui.CloseBox(&dlg); }),
              IDCANCEL);
    EXPECT_EQ(doc.GetRound(e, 0).m_flights.GetSize(), flightsBefore);
}

TEST_F(Standings, SettingUpAJumpOffWithoutTiesSaysSo)
{
    const int e = LongJump();
    Show(e, 0, CStandingsDlg::ModeStandings, [&](CStandingsDlg& dlg) {
        // A long jump has no ties.
        EXPECT_FALSE(doc.m_tiesFound);
        // Not a height event: the menu item is disabled; the command still answers.
        auto options = ui.OpenMenu(&dlg, 1);
        ASSERT_EQ(options.size(), 1u);
        EXPECT_EQ(options[0].text, CString("Set up jump-off..."));
        EXPECT_FALSE(options[0].enabled);
        // Sent directly, the command only shows the message; the screen stays in standings mode
        // with OK hidden.
        ui.ExpectBox(IDOK, "There are no ties to break");
        dlg.SendMessage(WM_COMMAND, CStandingsDlg::CmdSetupJumpOff, 0);
        EXPECT_FALSE(Shown(dlg, IDOK));
    });
}

TEST_F(Standings, ChoosingTiedAthletesCreatesTheJumpOffFlight)
{
    const int e = HighJump();
    const intptr_t result = Show(e, 0, CStandingsDlg::ModeStandings, [&](CStandingsDlg& dlg) {
        // With the tied high jump the item is enabled. It switches this same screen into jump-off
        // selection, showing OK and Cancel, hiding the flight button, and disabling Convert and
        // Close.
        auto options = ui.OpenMenu(&dlg, 1);
        EXPECT_TRUE(options[0].enabled);
        ui.ExpectBox(IDOK, "Select an athlete on the following screen");
        ui.ChooseMenu(&dlg, CStandingsDlg::CmdSetupJumpOff);
        EXPECT_EQ(dlg.GetWindowText(), CString("Select Jump-Off Athletes"));
        EXPECT_TRUE(Shown(dlg, IDOK));
        EXPECT_TRUE(Shown(dlg, IDCANCEL));
        EXPECT_FALSE(Shown(dlg, 1071));
        auto standings = ui.OpenMenu(&dlg, 0);
        EXPECT_FALSE(standings[0].enabled); // Convert
        EXPECT_FALSE(standings[2].enabled); // Close

        // A second click takes the athlete out again.
        const int last1 = RowOf(dlg, "Last1"), last2 = RowOf(dlg, "Last2"), last3 = RowOf(dlg, "Last3");
        // A click on a row toggles that athlete. The row turns grey (200, 200, 200) when chosen
        // and white again on the second click.
        ui.ClickCell(&dlg, 1199, last1, 2);
        EXPECT_EQ(dlg.Grid().GetItemBkColour(last1, 0), RGB(200, 200, 200));
        EXPECT_EQ(dlg.Grid().GetItemBkColour(last2, 0), RGB(255, 255, 255));
        ui.ClickCell(&dlg, 1199, last1, 2);
        EXPECT_EQ(dlg.JumpOffSelection().GetSize(), 0);
        EXPECT_EQ(dlg.Grid().GetItemBkColour(last1, 0), RGB(255, 255, 255));

        // A lone chosen athlete is not enough, and OK asks for a selection.
        ui.ClickCell(&dlg, 1199, last2, 1);
        ui.ExpectBox(IDOK, "Please make a selection.");
        ui.Click(&dlg, IDOK);
        // Adding athlete 2, placed third, makes OK refuse because the places differ. Clicking it
        // again removes it before athlete 0 is added.
        ui.ClickCell(&dlg, 1199, last3, 1); // another place
        ui.ExpectBox(IDOK, "do not have the same place");
        ui.Click(&dlg, IDOK);
        ui.ClickCell(&dlg, 1199, last3, 1);
        ui.ClickCell(&dlg, 1199, last1, 1);
        ASSERT_EQ(dlg.JumpOffSelection().GetSize(), 2);
        // OK with the tied pair creates the jump-off flight and ends the screen with IDOK.
        ui.ExpectBox(IDOK, "A jump-off flight for the event, round has been created");
        ui.Click(&dlg, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    const CVXRound& round = doc.GetRound(e, 0);
    ASSERT_EQ(round.m_flights.GetSize(), 2);
    // The round's first jump-off is appended as flight 1 with number 0x4000 and jump-off place 1.
    const CVXFlight& jumpOff = round.m_flights[1];
    EXPECT_EQ(jumpOff.m_number, 0x4000);
    EXPECT_EQ(jumpOff.m_jumpOffPlace, 1);
    ASSERT_EQ(jumpOff.m_athletes.GetSize(), 2);
    // In the order they were chosen, without their marks.
    EXPECT_EQ(jumpOff.m_athletes[0].m_lastName, CString("Last2"));
    EXPECT_EQ(jumpOff.m_athletes[1].m_lastName, CString("Last1"));
    EXPECT_EQ(jumpOff.m_athletes[0].m_marks.GetSize(), 0);
    EXPECT_EQ(jumpOff.m_athletes[0].m_status, StatusCompeting);
    // The copies carry the shared place 1 in both place fields.
    EXPECT_EQ(jumpOff.m_athletes[1].m_place, 1);
    EXPECT_EQ(jumpOff.m_athletes[1].m_secondPlace, 1);
    // The references hold the athletes' indices in flight 0, in selection order: 1 then 0.
    ASSERT_EQ(jumpOff.m_references.GetSize(), 2);
    EXPECT_EQ(jumpOff.m_references[0], 1);
    EXPECT_EQ(jumpOff.m_references[1], 0);
    // The height after their best clearance, 1.85.
    EXPECT_DOUBLE_EQ(jumpOff.m_vertical.m_jumpOffStart, 1.90);
    EXPECT_DOUBLE_EQ(jumpOff.m_vertical.m_jumpOffInterval, 0.02);
    // The next height is the start plus the interval, 1.90 + 0.02 = 1.92, and the start is the
    // only bar height.
    EXPECT_DOUBLE_EQ(jumpOff.m_vertical.m_jumpOffNext, 1.92);
    ASSERT_EQ(jumpOff.m_vertical.m_barHeights.GetSize(), 1);
    EXPECT_DOUBLE_EQ(jumpOff.m_vertical.m_barHeights[0], 1.90);

    // A second jump-off of the round is numbered after the first.
    ui.ExpectBox(IDOK, "Select an athlete on the following screen");
    // ModeJumpOff opens straight into selection after the same prompt. Rows 1 and 2 hold the tied
    // pair.
    Show(e, 0, CStandingsDlg::ModeJumpOff, [&](CStandingsDlg& dlg) {
        EXPECT_EQ(dlg.GetWindowText(), CString("Select Jump-Off Athletes"));
        ui.ClickCell(&dlg, 1199, 1, 1);
        ui.ClickCell(&dlg, 1199, 2, 1);
        ui.ExpectBox(IDOK, "A jump-off flight");
        ui.Click(&dlg, IDOK);
    });
    // The second jump-off becomes flight 2 with the next number, 0x4001.
    ASSERT_EQ(doc.GetRound(e, 0).m_flights.GetSize(), 3);
    EXPECT_EQ(doc.GetRound(e, 0).m_flights[2].m_number, 0x4001);
}

TEST_F(Standings, MenuTextsTipsAndKeys)
{
    const int e = LongJump();
    Show(e, 0, CStandingsDlg::ModeStandings, [&](CStandingsDlg& dlg) {
        // The menu bar has three menus; the Scoreboard menu has five items.
        CMenu* bar = dlg.GetMenu();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->GetMenuString(0, MF_BYPOSITION), CString("Standings"));
        EXPECT_EQ(bar->GetMenuString(1, MF_BYPOSITION), CString("Options"));
        EXPECT_EQ(bar->GetMenuString(2, MF_BYPOSITION), CString("Scoreboard"));
        auto board = ui.OpenMenu(&dlg, 2);
        ASSERT_EQ(board.size(), 5u);
        EXPECT_EQ(board[0].text, CString("Send standings to scoreboard..."));
        EXPECT_EQ(board[1].text, CString("Send message..."));
        EXPECT_EQ(board[3].text, CString("Initialize\tAlt+I"));
        // Send message is disabled here.
        EXPECT_FALSE(board[1].enabled);
        // Without the scoreboard plug-in.
        EXPECT_FALSE(board[0].enabled);
        EXPECT_FALSE(board[3].enabled);
        EXPECT_FALSE(board[4].enabled);
        EXPECT_EQ(ui.ToolTip(&dlg, CStandingsDlg::CmdClose), CString("Return to athlete list"));
        EXPECT_EQ(ui.ToolTip(&dlg, CStandingsDlg::CmdConvert),
                  CString("Convert the current mark to English or Metric"));
        EXPECT_EQ(ui.ToolTip(&dlg, CStandingsDlg::CmdSendStandings),
                  CString("Send the current standings to the scoreboard(s)"));
        // Return and Escape do not end the screen.
        ui.PressKey(&dlg, VK_RETURN);
        ui.PressKey(&dlg, VK_ESCAPE);
        EXPECT_TRUE(dlg.IsWindowVisible());
        // The command itself tells why it cannot send.
        ui.ExpectBox(IDOK, "The plug-in required to complete this operation has not been installed.");
        dlg.SendMessage(WM_COMMAND, CStandingsDlg::CmdSendStandings, 0);
    });
}

TEST_F(Standings, ResizingMovesTheControls)
{
    const int e = LongJump();
    // Jump-off mode shows OK, so all four anchoring rules can be checked. The prompt box appears
    // even though this long jump has no ties.
    ui.ExpectBox(IDOK, "Select an athlete on the following screen");
    Show(e, 0, CStandingsDlg::ModeJumpOff, [&](CStandingsDlg& dlg) {
        const CRect grid = dlg.Grid().PlaceInParent();
        const CRect ok = dlg.GetDlgItem(IDOK)->PlaceInParent();
        const CRect flight = dlg.GetDlgItem(1071)->PlaceInParent();
        const CRect heading = dlg.GetDlgItem(1378)->PlaceInParent();
        CRect outer;
        dlg.GetWindowRect(&outer);
        // After growing by 60 x 30, the grid grows both ways and OK moves with the bottom-right
        // corner. The flight button only moves down and heading 1378 only moves right.
        dlg.MoveWindow(outer.left, outer.top, outer.Width() + 60, outer.Height() + 30);
        EXPECT_EQ(dlg.Grid().PlaceInParent(), CRect(grid.left, grid.top, grid.right + 60, grid.bottom + 30));
        CRect moved = ok;
        moved.OffsetRect(60, 30);
        EXPECT_EQ(dlg.GetDlgItem(IDOK)->PlaceInParent(), moved);
        moved = flight;
        moved.OffsetRect(0, 30);
        EXPECT_EQ(dlg.GetDlgItem(1071)->PlaceInParent(), moved);
        moved = heading;
        moved.OffsetRect(60, 0);
        EXPECT_EQ(dlg.GetDlgItem(1378)->PlaceInParent(), moved);
        ui.Click(&dlg, IDCANCEL);
    });
}

// The scoreboard side, with one board whose snapshot the test reads.
CVXScoreboardBase* CreateBoard(KRGroup* root, CString* folder, CScoreboardHost* host)
{
    // The factory handed to CScoreboards builds each board as a CVXScoreboard on the config root,
    // with an empty folder when none is given.
    return new CVXScoreboard(root, folder ? *folder : CString(), host);
}

class StandingsScoreboard : public Standings {
protected:
    // The plug-in is marked as loaded for these tests. The destructor deletes the host, forgets
    // the loaded config and clears the flag, so later tests run without a scoreboard.
    StandingsScoreboard()
    {
        app.PretendScoreboardLoaded();
        SetScoreboardPluginLoaded(true);
    }
    ~StandingsScoreboard() override
    {
        CScoreboards::DeleteHost();
        ForgetScoreboardConfig();
        SetScoreboardPluginLoaded(false);
    }
    void MakeBoards(bool withScript)
    {
        // The script file is written only on request. The config lines name it as board 1's metric
        // and standings script either way.
        if (withScript)
            vxtest::WriteBytes(m_dir / "s.ovb", ";;Standings\n");
        for (const char* line : {"Scoreboards\\1\\:=", "Scoreboards\\1\\MetricScript:String=s.ovb",
                                 "Scoreboards\\1\\StandingsScript:String=s.ovb", "Scoreboards\\1\\ResultsMode:Int=1",
                                 "Scoreboards\\1\\ResultsAllow:Int=2"})
            ConfigRoot->AddLine(CString(line));
        // The config is loaded from the test folder before the CScoreboards host is built over it.
        LoadScoreboardConfig(CString::FromUtf8(m_dir.path().string()), ConfigRoot);
        theScoreboards = new CScoreboards(&CreateBoard, ConfigRoot, false);
    }
};

TEST_F(StandingsScoreboard, WithoutScriptsNothingIsSent)
{
    MakeBoards(false);
    const int e = LongJump();
    Show(e, 0, CStandingsDlg::ModeStandings, [&](CStandingsDlg& dlg) {
        // Without the script file, sending shows a message and posts no standings flight.
        ui.ExpectBox(IDOK, "No scoreboard scripts found.");
        ui.ChooseMenu(&dlg, CStandingsDlg::CmdSendStandings);
    });
    EXPECT_EQ(theScoreboards->m_standingsFlight, nullptr);
}

TEST_F(StandingsScoreboard, SendingTheStandingsAndTheBoardCommands)
{
    MakeBoards(true);
    const int e = LongJump();
    Show(e, 0, CStandingsDlg::ModeStandings, [&](CStandingsDlg& dlg) {
        auto board = ui.OpenMenu(&dlg, 2);
        // With a script and the plug-in, the send, Initialize and last items are enabled.
        EXPECT_TRUE(board[0].enabled);
        EXPECT_TRUE(board[3].enabled);
        EXPECT_TRUE(board[4].enabled);
        // Sending posts a copy of the flight, not the document's own flight, with one reference
        // per ranked athlete.
        ui.ClickToolbar(&dlg, CStandingsDlg::CmdSendStandings);
        theScoreboards->RunCycle(1000); // the host hands the posts to the boards in its cycle
        ASSERT_NE(theScoreboards->m_standingsFlight, nullptr);
        EXPECT_NE(theScoreboards->m_standingsFlight, &doc.GetFlight(e, 0, 0));
        ASSERT_EQ(theScoreboards->m_standingsRefs.GetSize(), 4);
        // Ranked as the flight's standings: the 7.00 first.
        EXPECT_EQ(theScoreboards->m_standingsRefs[0], MakeAthleteRef(e, 0, 0, 1));
        // The 'I' key press with its modifier runs Initialize and sets the host's init request.
        ui.PressKey(&dlg, 'I', 4);
        EXPECT_TRUE(theScoreboards->m_initRequest);
        EXPECT_TRUE(board[1].enabled);
        // Dialog 209 takes the message text. The host returns what was typed, ending in CRLF.
        ui.ExpectDialog(209, [&](CDialog& message) {
            ui.Type(&message, 1085, u"Hello");
            ui.Click(&message, IDOK);
        });
        ui.ChooseMenu(&dlg, CStandingsDlg::CmdMessage);
        CString lines;
        theScoreboards->GetMessages(&lines);
        EXPECT_EQ(lines, CString("Hello\r\n"));
        // Stop clears the posted standings flight.
        ui.ChooseMenu(&dlg, CStandingsDlg::CmdStop);
        EXPECT_EQ(theScoreboards->m_standingsFlight, nullptr);
    });
}

} // namespace
