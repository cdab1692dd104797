/*
 * Headless tests of the round check-in dialog. Each test builds one round in the fixture's
 * document, with two flights of two athletes each. Run points the dialog at that round and queues
 * a script, which the headless backend plays once the dialog is shown. Scripts click grid cells
 * and buttons, answer the message boxes they expect, and read the grid through Rows. After the
 * dialog closes, the tests check athletes' statuses and marks, flight positions and document
 * flags. Grid, Rows and Shown look up live controls, so they are called only inside a script.
 */
#include <gtest/gtest.h>

#include "links/CSelectJumpBoardDlg.h"
#include "results/CCheckInRoundDlg.h"
#include "results/CViewBarHeightsDlg.h"
#include "tests/results/eventadmin/EventAdminFixture.h"

namespace {

// A round of two flights (numbered 1 and 2) with two athletes each.
class CheckIn : public vxtest::EventAdminFixture {
protected:
    CheckIn()
    {
        // e keeps the event's index for every lookup below; the round is always index 0.
        e = doc.AddEvent(8, 1, 1);
        doc.GetRound(e, 0).AddFlight(2);
        Athlete(0, "Smith", "Ann", "Oslo");
        Athlete(0, "Brown", "Carl", "Bergen");
        // The lower-case "adams" is listed first in the grid, ahead of "Brown", so the expected
        // order shows the sort ignores case.
        Athlete(1, "adams", "Zoe", "Malmo");
        Athlete(1, "Young", "Bob", "Turku");
        // Long jump is the default type, so the jump board button is shown unless a test calls
        // SetType.
        SetType(EventLongJump);
    }
    void SetType(EventTypeCode code) { doc.GetRound(e, 0).m_eventType = code; }
    CAthlete& Athlete(int flight, const char* last, const char* first, const char* affiliation)
    {
        CVXFlight& f = doc.GetFlight(e, 0, flight);
        // AddAthlete returns the new athlete's index, so athletes are indexed within their flight
        // in the order added.
        CAthlete& a = f.m_athletes[f.AddAthlete()];
        a.m_lastName = CString(last);
        a.m_firstName = CString(first);
        a.m_affiliation = CString(affiliation);
        return a;
    }
    // By the constructor's order, At(0,0) is Smith, At(0,1) Brown, At(1,0) adams and At(1,1)
    // Young.
    CAthlete& At(int flight, int athlete) { return doc.GetAthlete(e, 0, flight, athlete); }
    int Run(CCheckInRoundDlg& dlg, std::function<void(CDialog&)> script)
    {
        dlg.m_pDoc = &doc;
        dlg.m_eventIndex = e;
        dlg.m_roundIndex = 0;
        // The expectation must be queued before DoModal, since the backend plays the script when a
        // dialog with this id is shown.
        ui.ExpectDialog(CCheckInRoundDlg::IDD, std::move(script));
        return static_cast<int>(dlg.DoModal());
    }
    static CGridCtrl& Grid(CDialog& d) { return *static_cast<CGridCtrl*>(CHeadlessBackend::Item(&d, CCheckInRoundDlg::IdGrid)); }
    static std::vector<std::string> Rows(CDialog& d)
    {
        std::vector<std::string> rows;
        CGridCtrl& grid = Grid(d);
        for (int r = 0; r < grid.GetRowCount(); ++r) {
            std::string line;
            for (int c = 0; c < grid.GetColumnCount(); ++c)
                line += (c ? "|" : "") + grid.GetItemText(r, c).ToUtf8();
            rows.push_back(line);
        }
        return rows;
    }
    static bool Shown(CDialog& d, int id) { return CHeadlessBackend::Item(&d, id)->IsWindowVisible(); }

    int e = -1;
};

TEST_F(CheckIn, ListsTheRoundSortedByNameWithFlightNumbers)
{
    // Only Brown is checked in, so his is the one athlete row without an "X" in the first column.
    At(0, 1).m_status = StatusCompeting;
    CCheckInRoundDlg dlg;
    EXPECT_EQ(Run(dlg, [&](CDialog& d) {
                  EXPECT_EQ(d.GetWindowText(), CString("Athlete Check-In"));
                  // Rows are sorted by "last,first"; F# shows 1 for flight index 0 and 2 for index
                  // 1.
                  EXPECT_EQ(Rows(d), (std::vector<std::string>{"|Name|Affil|F#", "X|adams,Zoe|Malmo|2",
                                                               "|Brown,Carl|Bergen|1", "X|Smith,Ann|Oslo|1",
                                                               "X|Young,Bob|Turku|2"}));
                  EXPECT_EQ(Grid(d).GetFixedRowCount(), 1);
                  EXPECT_EQ(Grid(d).GetFixedColumnCount(), 0);
                  EXPECT_EQ(Grid(d).GetItemData(3, 2), 2);
                  CRect client;
                  Grid(d).GetClientRect(&client);
                  // The name column takes 47% of the grid's client width, rounded down; a
                  // 400-pixel grid gives 400*47/100 = 188.
                  EXPECT_EQ(Grid(d).GetColumnWidth(1), client.Width() * 47 / 100);
                  ui.Click(&d, IDOK);
              }),
              IDOK);
    // The check-in list follows the grid's order: its first entry is adams (flight index 1,
    // athlete 0) and its fourth is Young (flight 1, athlete 1).
    ASSERT_EQ(doc.m_checkIn.GetSize(), 4);
    EXPECT_EQ(doc.m_checkIn[0], MakeAthleteRef(e, 0, 1, 0));
    EXPECT_EQ(doc.m_checkIn[3], MakeAthleteRef(e, 0, 1, 1));
}

TEST_F(CheckIn, TheButtonsFollowTheEventType)
{
    struct Case {
        EventTypeCode code;
        bool height;
        bool board;
    };
    // Vertical events show only the opening height button, horizontal jumps only the jump board
    // button, and throws neither.
    for (const Case& c : {Case{EventLongJump, false, true}, Case{EventTripleJump, false, true},
                          Case{EventHighJump, true, false}, Case{EventPoleVault, true, false},
                          Case{EventShotPut, false, false}, Case{EventJavelinThrow, false, false}}) {
        SCOPED_TRACE(c.code);
        SetType(c.code);
        CCheckInRoundDlg dlg;
        Run(dlg, [&](CDialog& d) {
            EXPECT_EQ(Shown(d, CCheckInRoundDlg::IdOpeningHeight), c.height);
            EXPECT_EQ(Shown(d, CCheckInRoundDlg::IdJumpBoard), c.board);
            ui.Click(&d, IDOK);
        });
    }
}

TEST_F(CheckIn, ClickingToggles)
{
    CMark mark;
    mark.m_value = 6.1;
    At(0, 0).m_status = StatusCompeting;
    At(0, 0).m_marks.Add(mark);
    CCheckInRoundDlg dlg;
    Run(dlg, [&](CDialog& d) {
        // Brown has no marks: in, then out again at once.
        ui.ClickCell(&d, CCheckInRoundDlg::IdGrid, 2, 1);
        EXPECT_EQ(At(0, 1).m_status, StatusCompeting);
        EXPECT_EQ(Grid(d).GetItemText(2, 0), CString());
        EXPECT_EQ(doc.m_upNextDirty, 1);
        // A click anywhere in the row toggles the athlete, not just the name cell.
        ui.ClickCell(&d, CCheckInRoundDlg::IdGrid, 2, 3);
        EXPECT_EQ(At(0, 1).m_status, StatusNotCheckedIn);
        EXPECT_EQ(Grid(d).GetItemText(2, 0), CString("X"));

        // Smith has marks: asked; Cancel keeps everything.
        ui.ExpectBox(IDCANCEL, u"If this athlete is set to 'No Show', all of their marks will be lost.");
        // Row 3 is Smith (At(0,0)), who has a mark, so a box asks before the mark is dropped.
        ui.ClickCell(&d, CCheckInRoundDlg::IdGrid, 3, 1);
        EXPECT_EQ(At(0, 0).m_status, StatusCompeting);
        EXPECT_EQ(At(0, 0).m_marks.GetSize(), 1);
        // The Yes answer removes the mark as well as checking Smith out.
        ui.ExpectBox(IDYES, u"If this athlete is set to 'No Show'");
        ui.ClickCell(&d, CCheckInRoundDlg::IdGrid, 3, 1);
        EXPECT_EQ(At(0, 0).m_status, StatusNotCheckedIn);
        EXPECT_EQ(At(0, 0).m_marks.GetSize(), 0);
        EXPECT_EQ(Grid(d).GetItemText(3, 0), CString("X"));

        // The header row stands for nobody.
        ui.ClickCell(&d, CCheckInRoundDlg::IdGrid, 0, 1);
        // Row 1 (adams) is the athlete the header row's click could have hit by an off-by-one, and
        // stays unchecked.
        EXPECT_EQ(At(1, 0).m_status, StatusNotCheckedIn);
        ui.Click(&d, IDOK);
    });
}

TEST_F(CheckIn, HeightRoundsGuardTheUpAthleteAndTheAliveGroup)
{
    SetType(EventHighJump);
    CMark mark;
    mark.m_attempts[0] = AttemptClear;
    At(0, 0).m_status = StatusCompeting;
    At(0, 0).m_marks.Add(mark);
    // With a temporary "Up" set on Smith's flight, checking him out is refused with an OK-only box
    // and his status stays.
    doc.GetFlight(e, 0, 0).m_temporaryUp = 1;
    doc.m_aliveAdvance = 0;
    CCheckInRoundDlg dlg;
    Run(dlg, [&](CDialog& d) {
        ui.ExpectBox(IDOK, u"the athlete that is 'Up' was set 'Up' by the user.");
        ui.ClickCell(&d, CCheckInRoundDlg::IdGrid, 3, 1);
        EXPECT_EQ(At(0, 0).m_status, StatusCompeting);
        // Clearing the temporary Up (-1) lets the No Show go through; with an alive group set, the
        // document's alive advance goes from 0 to 1.
        doc.GetFlight(e, 0, 0).m_temporaryUp = -1;
        doc.GetFlight(e, 0, 0).m_vertical.m_aliveGroupSize = 4;
        ui.ExpectBox(IDYES, u"'No Show'");
        ui.ClickCell(&d, CCheckInRoundDlg::IdGrid, 3, 1);
        EXPECT_EQ(At(0, 0).m_status, StatusNotCheckedIn);
        EXPECT_EQ(doc.m_aliveAdvance, 1);
        ui.Click(&d, IDOK);
    });
}

TEST_F(CheckIn, AllAndClear)
{
    CMark mark;
    mark.m_value = 5.5;
    // Young has a mark, so the Clear below has something to drop.
    At(1, 1).m_marks.Add(mark);
    for (int f = 0; f < 2; ++f) {
        CVXFlight& flight = doc.GetFlight(e, 0, f);
        // Each flight is given a current, on-deck and in-the-hole position and a started final, so
        // the test can see Clear reset them.
        flight.m_current = 0;
        flight.m_onDeck = 1;
        flight.m_inTheHole = 0;
        flight.m_horizontal.m_finalStarted = 1;
    }
    doc.m_attemptNumber = 4;
    CCheckInRoundDlg dlg;
    Run(dlg, [&](CDialog& d) {
        // All checks everyone in without asking, clearing the "X" in rows 1 to 4 and marking the
        // up-next list dirty.
        ui.Click(&d, CCheckInRoundDlg::IdAll);
        for (int r = 1; r <= 4; ++r)
            EXPECT_EQ(Grid(d).GetItemText(r, 0), CString());
        EXPECT_EQ(At(1, 0).m_status, StatusCompeting);
        EXPECT_EQ(doc.m_upNextDirty, 1);

        ui.ExpectBox(IDCANCEL, u"This will cause all athletes to be set to 'No Show'.");
        // Cancel on the warning leaves every status as it was.
        ui.Click(&d, CCheckInRoundDlg::IdClear);
        EXPECT_EQ(At(1, 0).m_status, StatusCompeting);

        ui.ExpectBox(IDYES, u"This will cause all athletes to be set to 'No Show'.");
        ui.Click(&d, CCheckInRoundDlg::IdClear);
        for (int r = 1; r <= 4; ++r)
            EXPECT_EQ(Grid(d).GetItemText(r, 0), CString("X"));
        ui.Click(&d, IDOK);
    });
    // These document changes are checked after OK: marks gone, flight positions back to -1, final
    // not started, attempt number back to 1 from 4.
    EXPECT_EQ(At(1, 1).m_marks.GetSize(), 0);
    for (int f = 0; f < 2; ++f) {
        const CVXFlight& flight = doc.GetFlight(e, 0, f);
        EXPECT_EQ(flight.m_current, -1);
        EXPECT_EQ(flight.m_onDeck, -1);
        EXPECT_EQ(flight.m_inTheHole, -1);
        EXPECT_EQ(flight.m_horizontal.m_finalStarted, 0);
    }
    EXPECT_EQ(doc.m_attemptNumber, 1);
}

TEST_F(CheckIn, OpeningHeightButton)
{
    SetType(EventHighJump);
    CCheckInRoundDlg dlg;
    Run(dlg, [&](CDialog& d) {
        // Neither flight has heights yet.
        ui.ExpectBox(IDOK, u"The event has not been set up.");
        // With no bar heights in either flight, the button only reports that the event is not set
        // up.
        ui.Click(&d, CCheckInRoundDlg::IdOpeningHeight);
        for (int f = 0; f < 2; ++f)
            for (double h : {2.00, 2.05, 2.10})
                doc.GetFlight(e, 0, f).m_vertical.m_barHeights.Add(h);

        ui.ExpectBox(IDOK, u"Please make a selection.");
        // With heights but no focused grid cell, the user is asked to pick an athlete.
        ui.Click(&d, CCheckInRoundDlg::IdOpeningHeight);

        // Young (flight 2, athlete 1) is up out of order: refused, but checked in.
        Grid(d).SetFocusCell(4, 1);
        doc.GetFlight(e, 0, 1).m_temporaryUp = 0;
        ui.ExpectBox(IDOK, u"set 'Up' by the user");
        ui.Click(&d, CCheckInRoundDlg::IdOpeningHeight);
        // The athlete is checked in even though the opening height change is refused.
        EXPECT_EQ(At(1, 1).m_status, StatusCompeting);
        doc.GetFlight(e, 0, 1).m_temporaryUp = -1;

        // A recorded miss: refused.
        CMark miss;
        miss.m_attempts[0] = AttemptMiss;
        At(1, 1).m_marks.Add(miss);
        // A recorded miss blocks the change, and the document's opening-height edit flag stays 0.
        ui.ExpectBox(IDOK, u"Unable to change this athlete's opening height.");
        ui.Click(&d, CCheckInRoundDlg::IdOpeningHeight);
        EXPECT_EQ(doc.m_openingHeightEdit, 0);

        // Passes only: the bar heights open for Young; the third height is chosen.
        At(1, 1).m_marks[0].m_attempts[0] = AttemptPass;
        ui.ExpectDialog(CViewBarHeightsDlg::IDD, [&](CDialog& heights) {
            EXPECT_EQ(heights.GetWindowText(), CString("Select Opening Height"));
            // The height list opens with entry 1 already selected; the script then picks entry 2.
            EXPECT_EQ(static_cast<CListBox*>(CHeadlessBackend::Item(&heights, CViewBarHeightsDlg::IdList))->GetCurSel(), 1);
            ui.Select(&heights, CViewBarHeightsDlg::IdList, 2);
            ui.Click(&heights, IDOK);
        });
        ui.Click(&d, CCheckInRoundDlg::IdOpeningHeight);
        ui.Click(&d, IDOK);
    });
    // Young ends with two marks, the pass plus one added by the chosen height; adams is untouched.
    EXPECT_EQ(At(1, 1).m_marks.GetSize(), 2);
    EXPECT_EQ(At(1, 0).m_marks.GetSize(), 0);
    EXPECT_EQ(doc.m_openingHeightEdit, 0);
}

TEST_F(CheckIn, JumpBoardButton)
{
    CCheckInRoundDlg dlg;
    Run(dlg, [&](CDialog& d) {
        // The first listed flight (adams: flight 2) has no attempts set up.
        ui.ExpectBox(IDOK, u"The event has not been set up.");
        // With no cell focused, the button looks at the first listed athlete's flight, which has
        // no final attempts yet.
        ui.Click(&d, CCheckInRoundDlg::IdJumpBoard);
        // Giving flight index 1 six final attempts sets up the flight of adams and Young.
        doc.GetFlight(e, 0, 1).m_horizontal.m_finalAttempts = 6;

        ui.ExpectBox(IDOK, u"Please make a selection.");
        // With that flight set up, the button now asks for a selection instead.
        ui.Click(&d, CCheckInRoundDlg::IdJumpBoard);

        // Smith's flight is not set up either: checked in, then refused.
        Grid(d).SetFocusCell(3, 1);
        ui.ExpectBox(IDOK, u"The event has not been set up.");
        ui.Click(&d, CCheckInRoundDlg::IdJumpBoard);
        EXPECT_EQ(At(0, 0).m_status, StatusCompeting);

        // Young (flight 2, athlete 1): the chooser opens for him and stores the board.
        Grid(d).SetFocusCell(4, 2);
        ui.ExpectDialog(CSelectJumpBoardDlg::IDD, [&](CDialog& chooser) {
            auto& board = static_cast<CSelectJumpBoardDlg&>(chooser);
            EXPECT_EQ(board.m_flight, 1);
            EXPECT_EQ(board.m_athlete, 3);
            ui.Select(&chooser, CSelectJumpBoardDlg::IdList, 2);
            ui.Click(&chooser, IDOK);
        });
        ui.Click(&d, CCheckInRoundDlg::IdJumpBoard);
        EXPECT_EQ(Grid(d).GetItemText(4, 0), CString());
        ui.Click(&d, IDOK);
    });
    EXPECT_EQ(At(1, 1).m_status, StatusCompeting);
    // The board stored is the chooser's list selection, 2; adams keeps 0, and the up-next list is
    // marked dirty.
    EXPECT_EQ(At(1, 1).m_jumpBoard, 2);
    EXPECT_EQ(At(1, 0).m_jumpBoard, 0);
    EXPECT_EQ(doc.m_upNextDirty, 1);
}

} // namespace
