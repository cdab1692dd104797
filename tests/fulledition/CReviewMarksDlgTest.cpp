// The review-marks dialog: caption with the flight's label, the grid's headings and cells for
// throws, jumps and height events, and the resize rule.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fulledition/CReviewMarksDlg.h"
#include "tests/fulledition/SmallDialogsFixture.h"

namespace {

// Fixture helpers for the review grid: open the dialog on one flight, and read whole rows.
class ReviewMarks : public vxtest::SmallDialogsFixture {
protected:
    // Opens the dialog on the event's first flight, runs check on it, and closes it with OK.
    void Review(int e, int flight, const std::function<void(CReviewMarksDlg&)>& check)
    {
        // The dialog looks at round 0 and the given flight index. check runs while the dialog is
        // open, before OK ends it.
        CReviewMarksDlg dlg;
        dlg.m_pDoc = &doc;
        dlg.m_eventIndex = e;
        dlg.m_roundIndex = 0;
        dlg.m_flightIndex = flight;
        ui.ExpectDialog(CReviewMarksDlg::IDD, [&](CDialog& d) {
            check(dlg);
            ui.Click(&d, IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
    }
    // Reads every column of one row as UTF-8, so a whole row can be compared with a Cells literal.
    static std::vector<std::string> Row(CReviewMarksDlg& dlg, int row)
    {
        std::vector<std::string> cells;
        for (int col = 0; col < dlg.Grid().GetColumnCount(); ++col)
            cells.push_back(dlg.Grid().GetItemText(row, col).ToUtf8());
        return cells;
    }
    using Cells = std::vector<std::string>;
};

TEST_F(ReviewMarks, FlightLabels)
{
    // The label puts the flight number in brackets and F for the final. For 0x4001 it uses the
    // jump-off text followed by 2.
    EXPECT_EQ(CReviewMarksDlg::FlightLabel(u"Discus", 3, u"Jump-Off"), CString("Discus(3)"));
    EXPECT_EQ(CReviewMarksDlg::FlightLabel(u"Discus", FinalFlightNumber, u"Jump-Off"), CString("Discus(F)"));
    EXPECT_EQ(CReviewMarksDlg::FlightLabel(u"High Jump", 0x4001, u"Jump-Off"), CString("High Jump(Jump-Off 2)"));
}

TEST_F(ReviewMarks, AThrowShowsSixAttemptsAndLeavesMissingOnesEmpty)
{
    const int e = AddEvent(EventShotPut, "Shot Put", 7, 2, 2);
    CAthlete& first = doc.GetAthlete(e, 0, 0, 0);
    first.m_marks.Add(Mark(12.345));
    first.m_marks.Add(Mark(MarkFoul));
    first.m_marks.Add(Mark(13.1));
    // A throw gets six attempt columns after the athlete column. 12.345 shows as 12.34, a foul
    // shows X, and 13.1 is padded to 13.10. Attempts not yet taken stay empty, as does the whole
    // row of the athlete without marks.
    Review(e, 0, [&](CReviewMarksDlg& dlg) {
        EXPECT_EQ(dlg.GetWindowText(), CString("Review Marks - Shot Put(2)"));
        ASSERT_EQ(dlg.Grid().GetRowCount(), 3);
        EXPECT_EQ(dlg.Grid().GetFixedRowCount(), 1);
        EXPECT_EQ(dlg.Grid().GetFixedColumnCount(), 1);
        EXPECT_FALSE(dlg.Grid().IsEditable());
        EXPECT_EQ(Row(dlg, 0), (Cells{"Athlete", "1", "2", "3", "4", "5", "6"}));
        EXPECT_EQ(Row(dlg, 1), (Cells{"#1-Last1", "12.34", "X", "13.10", "", "", ""}));
        EXPECT_EQ(Row(dlg, 2), (Cells{"#2-Last2", "", "", "", "", "", ""}));
        // Headings are centred and marks are right-aligned.
        EXPECT_EQ(dlg.Grid().GetItemFormat(0, 1) & DT_CENTER, DT_CENTER);
        EXPECT_EQ(dlg.Grid().GetItemFormat(1, 1) & DT_RIGHT, DT_RIGHT);
    });
}

TEST_F(ReviewMarks, AJumpShowsEachMarkWithItsWind)
{
    const int e = AddEvent(EventLongJump, "Long Jump", 5, 1, FinalFlightNumber);
    // A final counts its finalists by its reference list.
    doc.GetFlight(e, 0, 0).m_references.Add(MakeAthleteRef(e, 0, 0, 0));
    CAthlete& first = doc.GetAthlete(e, 0, 0, 0);
    first.m_marks.Add(Mark(7.02, 1.5));
    first.m_marks.Add(Mark(MarkPass));
    // A jump has a mark column and a wind column per attempt, 13 in all. A pass shows "-" with
    // wind -0.0, and unused attempts stay empty.
    Review(e, 0, [&](CReviewMarksDlg& dlg) {
        EXPECT_EQ(dlg.GetWindowText(), CString("Review Marks - Long Jump(F)"));
        ASSERT_EQ(dlg.Grid().GetColumnCount(), 13);
        EXPECT_EQ(Row(dlg, 0), (Cells{"Athlete", "1", "Wind", "2", "Wind", "3", "Wind", "4", "Wind", "5", "Wind", "6",
                                      "Wind"}));
        EXPECT_EQ(Row(dlg, 1), (Cells{"#1-Last1", "7.02", "+1.5", "-", "-0.0", "", "", "", "", "", "", "", ""}));
    });
}

TEST_F(ReviewMarks, AHeightEventShowsTheBarHeightsAndTheAttemptCodes)
{
    // The height columns come from the flight's bar heights. Each cell joins the attempt codes:
    // pass '-', miss X, clear O, so a miss then a clear reads XO.
    const int e = AddEvent(EventHighJump, "High Jump", 3, 2, 0x4001);
    CVXFlight& flight = doc.GetFlight(e, 0, 0);
    flight.m_vertical.m_barHeights.Add(1.8);
    flight.m_vertical.m_barHeights.Add(1.85);
    flight.m_vertical.m_barHeights.Add(1.9);
    CAthlete& first = doc.GetAthlete(e, 0, 0, 0);
    first.m_marks.Add(Height(1.8, AttemptPass));
    first.m_marks.Add(Height(1.85, AttemptMiss, AttemptClear));
    first.m_marks.Add(Height(1.9, AttemptMiss, AttemptMiss, AttemptMiss));
    // The second athlete only has the first height, so the later cells stay empty.
    doc.GetAthlete(e, 0, 0, 1).m_marks.Add(Height(1.8, AttemptClear));
    Review(e, 0, [&](CReviewMarksDlg& dlg) {
        EXPECT_EQ(dlg.GetWindowText(), CString("Review Marks - High Jump(Jump-Off 2)"));
        EXPECT_EQ(Row(dlg, 0), (Cells{"Athlete", "1.80", "1.85", "1.90"}));
        EXPECT_EQ(Row(dlg, 1), (Cells{"#1-Last1", "-", "XO", "XXX"}));
        EXPECT_EQ(Row(dlg, 2), (Cells{"#2-Last2", "O", "", ""}));
    });
}

// Each column is first sized to its widest text (with the cell margins), then widened to fill
// the grid: the spare width is shared, so no column ends narrower than its text, and the wide
// names keep a wider column than the marks.
TEST_F(ReviewMarks, ColumnsAreSizedToTheirTextThenFillTheGrid)
{
    const int e = AddEvent(EventLongJump, "Long Jump", 3, 1);
    // The long last name makes column 0 much wider than any mark column.
    doc.GetAthlete(e, 0, 0, 0).m_lastName = CString("Vanderhoogenband-Ekwueme");
    doc.GetAthlete(e, 0, 0, 0).m_marks.Add(Mark(7.02, 1.5));
    Review(e, 0, [&](CReviewMarksDlg& dlg) {
        CGridCtrl& grid = dlg.Grid();
        CBackend* backend = CWinApp::Current()->Backend();
        ASSERT_NE(backend, nullptr);
        const LOGFONT lf = grid.GetFont() ? grid.GetFont()->Log() : LOGFONT();
        int total = 0;
        for (int col = 0; col < grid.GetColumnCount(); ++col) {
            total += grid.GetColumnWidth(col);
            for (int row = 0; row < grid.GetRowCount(); ++row) {
                const CString text = grid.GetItemText(row, col);
                // For every row, each column must be at least as wide as its text extent in the
                // grid font plus 6 pixels of margin.
                EXPECT_GE(grid.GetColumnWidth(col), backend->TextExtent(text, lf).cx + 6)
                    << text.ToUtf8() << " in column " << col;
            }
        }
        CRect client;
        grid.GetClientRect(&client);
        // After the fill, the widths add up exactly to the grid's client width.
        EXPECT_EQ(total, client.Width());
        EXPECT_GT(grid.GetColumnWidth(0), grid.GetColumnWidth(1));
        // Column 1 holds 7.02 and column 3 only its heading "2". Their widths differ by exactly
        // the difference between those text extents, so both columns got the same share of the
        // spare width.
        EXPECT_EQ(grid.GetColumnWidth(1) - grid.GetColumnWidth(3),
                  backend->TextExtent(CString("7.02"), lf).cx - backend->TextExtent(CString("2"), lf).cx);
    });
}

TEST_F(ReviewMarks, BarHeightsFollowTheDisplayUnits)
{
    const int e = AddEvent(EventPoleVault, "Pole Vault", 4, 1);
    doc.GetFlight(e, 0, 0).m_vertical.m_barHeights.Add(5.0);
    // Display units 1 shows the 5.0 m bar in feet and inches. 5.0 m is 196.85 in, or 16 ft 4.85
    // in, and it shows as 16'04.75".
    doc.m_displayUnits = 1;
    Review(e, 0, [&](CReviewMarksDlg& dlg) {
        EXPECT_EQ(dlg.Grid().GetItemText(0, 1), CString("16'04.75\""));
    });
}

TEST_F(ReviewMarks, ResizingGrowsTheGridAndMovesOk)
{
    const int e = AddEvent(EventShotPut, "Shot Put", 7, 2);
    Review(e, 0, [&](CReviewMarksDlg& dlg) {
        // Growing the window by 100 x 40 grows the grid by the same amounts. OK keeps its width,
        // moves down 40, and is placed with its left edge at half the new client width.
        CRect grid = dlg.Grid().PlaceInParent();
        CRect ok = dlg.GetDlgItem(IDOK)->PlaceInParent();
        CRect outer;
        dlg.GetWindowRect(&outer);
        dlg.MoveWindow(outer.left, outer.top, outer.Width() + 100, outer.Height() + 40);
        CRect client;
        dlg.GetClientRect(&client);
        EXPECT_EQ(dlg.Grid().PlaceInParent(), CRect(grid.left, grid.top, grid.right + 100, grid.bottom + 40));
        CRect movedOk = dlg.GetDlgItem(IDOK)->PlaceInParent();
        EXPECT_EQ(movedOk.left, client.Width() / 2);
        EXPECT_EQ(movedOk.top, ok.top + 40);
        EXPECT_EQ(movedOk.Width(), ok.Width());
        // The columns follow the grid's width.
        int total = 0;
        for (int col = 0; col < dlg.Grid().GetColumnCount(); ++col)
            total += dlg.Grid().GetColumnWidth(col);
        CRect gridClient;
        dlg.Grid().GetClientRect(&gridClient);
        // The columns are refitted to the grid's new width, allowing one pixel of rounding loss
        // per column.
        EXPECT_GE(total, gridClient.Width() - dlg.Grid().GetColumnCount());
    });
}

TEST_F(ReviewMarks, AnEventThatDoesNotExistIsAnInvalidArgument)
{
    CReviewMarksDlg dlg;
    dlg.m_pDoc = &doc;
    // The document has no event at index 2. The error box appears, yet the dialog still opens and
    // OK closes it.
    dlg.m_eventIndex = 2;
    dlg.m_roundIndex = 0;
    dlg.m_flightIndex = 0;
    ui.ExpectBox(IDOK, "Internal application error.");
    ui.ExpectDialog(CReviewMarksDlg::IDD, [&](CDialog& d) { ui.Click(&d, IDOK); });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

} // namespace
