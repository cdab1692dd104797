/*
 * Shows every athlete's marks for one flight in a read-only grid. The columns depend on the event:
 * one per bar height for height events, twelve (mark and wind pairs) for horizontal jumps, and six
 * otherwise. m_pDoc and the three indexes must be set before the dialog opens, or OnInitDialog
 * throws. OnInitDialog titles the window with FlightLabel's text and then calls FillGrid. OnSize
 * stretches the grid, rebuilds it so column widths follow the new size, and moves OK. It keeps the
 * last client size so each call works from the change since the previous one.
 */
#include "fulledition/CReviewMarksDlg.h"

#include "foundation/CInvalidArgException.h"

#include "app/AppFonts.h"
#include "app/MarkDataShell.h"
#include "model/CVextraDoc.h"
#include "model/Ranking.h"
#include "platform/CWinApp.h"

namespace {

// WS_THICKFRAME makes the dialog resizable, which is why OnSize relays out the grid and the OK
// button.
const bool Registered = [] {
    DialogTemplate t;
    t.id = CReviewMarksDlg::IDD;
    t.caption = "Review Marks";
    t.cx = 432;
    t.cy = 220;
    t.style = WS_THICKFRAME;
    t.items = {
        {CReviewMarksDlg::IdGrid, WndKind::Grid, "", 7, 7, 418, 183, WS_TABSTOP | WS_BORDER},
        {IDOK, WndKind::PushButton, "OK", 191, 198, 50, 15, WS_TABSTOP},
    };
    // Index 1 is the OK button; it is the only default button.
    t.items[1].defaultButton = true;
    CResources::AddDialog(t);
    return true;
}();

// Works on a copy so that converting for display never changes the document's mark. Only positive
// values are converted; zero or negative values are formatted exactly as stored.
CString MarkText(const CMark& mark, EventTypeCode code, int flightUnits, const CVextraDoc& doc)
{
    CMark shown = mark;
    // Values are kept in the flight's unit; the grid shows the document's display unit.
    if (shown.m_value > 0 && doc.m_displayUnits != flightUnits)
        shown.ConvertUnits(doc.m_displayUnits == UnitsImperial ? 1 : 0, code);
    CString text;
    // The text uses the document's display unit and whole-inch setting, so it matches the
    // converted value above.
    shown.FormatMark(&text, code, doc.m_displayUnits, 0, doc.m_wholeInch != 0, 1, false);
    return text;
}

} // namespace

CReviewMarksDlg::CReviewMarksDlg(CWnd* parent) : CDialog(IDD, parent)
{
    (void)Registered;
}

void CReviewMarksDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Attaches m_grid to the IdGrid control, so the grid calls in FillGrid and OnSize act on the
    // dialog's window.
    DDX_Control(pDX, IdGrid, m_grid);
}

// The final test comes before the jump-off test. A final gives "Name(F)". A number that
// IsJumpOffFlightNumber accepts shows the number minus 0x3FFF, so 0x4001 with "Jump-Off" gives
// "Name(Jump-Off 2)". Any other number is shown as is, so flight 3 gives "Name(3)".
CString CReviewMarksDlg::FlightLabel(const CString& eventName, int flightNumber, const CString& jumpOffText)
{
    if (IsFinalFlightNumber(flightNumber))
        return CString::Formatted(u"%s(%c)", eventName, u'F');
    if (IsJumpOffFlightNumber(flightNumber))
        return CString::Formatted(u"%s(%s %d)", eventName, jumpOffText, flightNumber - 0x3FFF);
    return CString::Formatted(u"%s(%d)", eventName, flightNumber);
}

bool CReviewMarksDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CWnd* ok = GetDlgItem(IDOK)) {
        ok->SetWindowText(ConfigText(u"\\Strings\\Dialogs\\General\\OK", u"OK"));
        if (NormalFont.IsCreated())
            ok->SetFont(&NormalFont);
    }
    // The starting client size is the base from which the first OnSize measures its width and
    // height change.
    CRect client;
    GetClientRect(&client);
    m_lastWidth = client.Width();
    m_lastHeight = client.Height();
    SetIcon(127, false);

    // Throws before any document lookup, so m_pDoc must be set by the caller.
    if (!m_pDoc)
        throw CInvalidArgException("no document");
    const CVXEvent& event = m_pDoc->GetEvent(m_eventIndex);
    m_pDoc->GetRound(m_eventIndex, m_roundIndex);
    const CVXFlight& flight = m_pDoc->GetFlight(m_eventIndex, m_roundIndex, m_flightIndex);

    const CString label = FlightLabel(event.m_name, flight.m_number,
                                      ConfigText(u"\\Strings\\Dialogs\\Athletes\\JumpOff", u"Jump-Off"));
    SetWindowText(ConfigText(u"\\Strings\\Dialogs\\ReviewMarks\\Title", u"Review Marks") + u" - " + label);

    {
        // The wait cursor lasts only while the grid is being built.
        CWaitCursor wait;
        FillGrid();
    }
    // Focus is set to the grid explicitly, so OnInitDialog returns false to keep the dialog from
    // moving focus to the first control.
    m_grid.SetFocus();
    // m_ready is set last, so size messages that arrive during creation are ignored until the grid
    // has been filled once.
    m_ready = true;
    return false;
}

void CReviewMarksDlg::FillGrid()
{
    CVXRound& round = m_pDoc->GetRound(m_eventIndex, m_roundIndex);
    CVXFlight& flight = m_pDoc->GetFlight(m_eventIndex, m_roundIndex, m_flightIndex);
    const EventTypeCode code = round.m_eventType;
    const bool vertical = IsHeightEvent(code);
    const bool jump = (code & EventClassHorizontalJump) != 0;
    const int athletes = CountFlightAthletes(m_pDoc, m_eventIndex, m_roundIndex, m_flightIndex, ClassAll);
    // Height events get one column per bar height in the flight. Horizontal jumps get 12, which is
    // six attempts each with a wind column. Other events get six.
    const int markColumns = vertical ? flight.m_vertical.m_barHeights.GetSize() : jump ? 12 : 6;

    m_grid.DeleteAllItems();
    m_grid.SetEditable(false);
    // The extra row and column hold the fixed heading row and the athlete-name column.
    m_grid.SetRowCount(athletes + 1);
    m_grid.SetColumnCount(markColumns + 1);
    m_grid.SetFixedRowCount(1);
    m_grid.SetFixedColumnCount(1);

    CRect client;
    m_grid.GetClientRect(&client);
    // Starting widths are 20% and 10% of the grid's client width, so a 400-pixel grid gives 80 and
    // 40. AutoSizeColumns and ExpandColumnsToFit at the end then size the columns again.
    const int wideColumn = client.Width() * 20 / 100;
    const int narrowColumn = client.Width() * 10 / 100;

    const CString windText = ConfigText(u"\\Strings\\Dialogs\\ReviewMarks\\Wind", u"Wind");
    m_grid.SetItemText(0, 0, ConfigText(u"\\Strings\\Dialogs\\ReviewMarks\\Athlete", u"Athlete"));
    m_grid.SetColumnWidth(0, wideColumn);
    for (int col = 1; col <= markColumns; ++col) {
        CString heading;
        if (vertical) {
            CMark bar;
            bar.m_value = flight.m_vertical.m_barHeights[col - 1];
            heading = MarkText(bar, code, flight.m_units, *m_pDoc);
        } else if (jump) {
            // Odd columns show the attempt number (col + 1) / 2 and even columns show the wind
            // heading. Column 3 gives "2" and column 4 gives "Wind".
            heading = (col % 2 == 1) ? CString::Formatted(u"%d", (col + 1) / 2) : windText;
        } else {
            heading = CString::Formatted(u"%d", col);
        }
        m_grid.SetItemText(0, col, heading);
        m_grid.SetColumnWidth(col, narrowColumn);
    }
    for (int col = 0; col <= markColumns; ++col)
        m_grid.SetItemFormat(0, col, DT_CENTER | DT_VCENTER | DT_SINGLELINE);

    const CString make = ConfigText(u"\\Strings\\MarkTypes\\Make", u"O");
    const CString miss = ConfigText(u"\\Strings\\MarkTypes\\Miss", u"X");
    const CString pass = ConfigText(u"\\Strings\\MarkTypes\\Pass", u"-");
    // Bounded by both the counted athletes and the array size, so a count larger than the array
    // never indexes past it.
    for (int i = 0; i < athletes && i < flight.m_athletes.GetSize(); ++i) {
        const CAthlete& athlete = flight.m_athletes[i];
        const int row = i + 1;
        m_grid.SetItemText(row, 0, CString::Formatted(u"#%s-%s", athlete.m_id, athlete.m_lastName));
        const int marks = athlete.m_marks.GetSize();
        int next = 0;
        // next walks the athlete's marks and col walks the columns. The loop stops when either
        // runs out: marks beyond the columns are not shown, and missing marks leave the cells
        // blank.
        for (int col = 1; col <= markColumns && next < marks; ++col) {
            const CMark& mark = athlete.m_marks[next];
            if (vertical) {
                CString codes;
                // Each attempt adds its configured symbol. Codes other than clear, miss and pass
                // add nothing, so a bar with three misses reads "XXX" with the default strings.
                for (int32_t attempt : mark.m_attempts) {
                    if (attempt == AttemptClear)
                        codes += make;
                    else if (attempt == AttemptMiss)
                        codes += miss;
                    else if (attempt == AttemptPass)
                        codes += pass;
                }
                m_grid.SetItemText(row, col, codes);
                ++next;
            } else if (jump) {
                m_grid.SetItemText(row, col, MarkText(mark, code, flight.m_units, *m_pDoc));
                m_grid.SetItemFormat(row, col, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
                // Marks land only on odd columns (1, 3, … 11). With 12 columns the wind column col
                // + 1 always exists.
                if (col + 1 <= markColumns) {
                    CString wind;
                    mark.FormatWind(&wind, false, false, false);
                    m_grid.SetItemText(row, col + 1, wind);
                    m_grid.SetItemFormat(row, col + 1, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
                }
                // This extra step skips the wind column, so mark n (counting from zero) goes to
                // column 2n + 1 and its wind to 2n + 2.
                ++col;
                ++next;
            } else {
                m_grid.SetItemText(row, col, MarkText(mark, code, flight.m_units, *m_pDoc));
                m_grid.SetItemFormat(row, col, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
                ++next;
            }
        }
    }

    if (NormalFont.IsCreated())
        m_grid.SetFont(&NormalFont);
    // Column widths end up from content and the grid's width rather than the percentages set
    // earlier.
    m_grid.AutoSizeColumns();
    m_grid.ExpandColumnsToFit();
    m_grid.AutoSizeRows();
}

void CReviewMarksDlg::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    // Ignores sizes before initialization has finished and degenerate sizes such as a minimized
    // window.
    if (!m_ready || cx <= 1 || cy <= 1)
        return;
    const int dx = cx - m_lastWidth;
    const int dy = cy - m_lastHeight;
    CRect grid = m_grid.PlaceInParent();
    // A grid 20 pixels or smaller in either direction is only moved, by half the width change and
    // all of the height change. A larger grid grows or shrinks by the full change.
    if (grid.Height() <= 20 || grid.Width() <= 20)
        grid.OffsetRect(dx / 2, dy);
    else
        grid = CRect(grid.left, grid.top, grid.right + dx, grid.bottom + dy);
    m_grid.MoveWindow(grid, false);
    // Refilling recomputes the column widths from the grid's new client width.
    FillGrid();
    if (CWnd* ok = GetDlgItem(IDOK)) {
        CRect place = ok->PlaceInParent();
        // OK's left edge goes to half the client width and moves down by the height change. For
        // example, widening the client to 600 puts it at x = 300.
        ok->MoveWindow(cx / 2, place.top + dy, place.Width(), place.Height(), false);
    }
    Invalidate();
    // The new size is stored after layout, so the next call measures from this size.
    m_lastWidth = cx;
    m_lastHeight = cy;
}
