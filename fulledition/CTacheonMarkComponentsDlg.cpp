/*
 * Fills a read-only two-column grid with the parts of one total-station mark, with row names in
 * column 0 and formatted values in column 1. The caller sets m_pDoc and the event, round, flight,
 * athlete and mark indices before the dialog opens, and OnInitDialog throws when there is no
 * document. Control-point distances and angles come from configuration, the target's from the
 * mark's m_laser[2], and the last row is the mark's own value. The two calculated angles are
 * worked out by the theTacheon plugin and stay blank without it.
 */
#include "fulledition/CTacheonMarkComponentsDlg.h"

#include "app/AppFonts.h"
#include "app/MarkDataShell.h"
#include "app/PluginExports.h"
#include "foundation/CInvalidArgException.h"
#include "model/CVextraDoc.h"
#include "plugins/api/CVXTacheon.h"

namespace {

// Runs once at static initialisation and adds the template for IDD (the grid and an OK button, in
// dialog units) to the resources; the constructor names Registered so this runs before any dialog
// is built.
const bool Registered = [] {
    DialogTemplate t;
    t.id = CTacheonMarkComponentsDlg::IDD;
    t.caption = "Tacheon Mark Components";
    t.cx = 220;
    t.cy = 260;
    t.items = {
        {CTacheonMarkComponentsDlg::IdGrid, WndKind::Grid, "", 7, 7, 206, 222, WS_TABSTOP | WS_BORDER},
        {IDOK, WndKind::PushButton, "OK", 85, 238, 50, 15, WS_TABSTOP},
    };
    // The last item is the OK button, so it becomes the default button and Enter closes the
    // dialog.
    t.items.back().defaultButton = true;
    CResources::AddDialog(t);
    return true;
}();

// The order here fixes the row numbers OnInitDialog fills: rows 0-8 are distances in triples
// (control, control #2, target) for horizontal, slope and height difference, rows 9-14 measured
// angles, rows 15-16 calculated angles and row 17 the calculated distance.
const char* const RowNames[CTacheonMarkComponentsDlg::RowCount] = {
    "Horz Dist->Ctrl",    "Horz Dist->Ctrl#2",      "Horz Dist->Target",      "Slope Dist->Ctrl",
    "Slope Dist->Ctrl#2", "Slope Dist->Target",     "Ht Diff->Ctrl",          "Ht Diff->Ctrl#2",
    "Ht Diff->Target",    "Horz Ctrl Angle",        "Horz Ctrl#2 Angle",      "Horz Target Ctrl Angle",
    "Vert Ctrl Angle",    "Vert Ctrl#2 Angle",      "Vert Target Angle",      "Calc Angle Ctrl->Targ",
    "Calc Angle Ctrl#2->Targ", "Calculated Dist",
};

// Angle index of CMark::FormatComponentAngle for rows 9 to 14.
const int MeasuredAngle[6] = {0, 2, 4, 1, 3, 5};

} // namespace

CTacheonMarkComponentsDlg::CTacheonMarkComponentsDlg(CWnd* parent) : CDialog(IDD, parent)
{
    (void)Registered;
    // Copies the names into members so RowName can hand out a reference that lives as long as the
    // dialog.
    for (int row = 0; row < RowCount; ++row)
        m_rowNames[row] = CString(RowNames[row]);
}

void CTacheonMarkComponentsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IdGrid, m_grid);
}

bool CTacheonMarkComponentsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(ConfigText(u"\\Strings\\Dialogs\\TacheonComponents\\Title", u"Tacheon Mark Components"));
    if (CWnd* ok = GetDlgItem(IDOK)) {
        ok->SetWindowText(ConfigText(u"\\Strings\\General\\OK", u"OK"));
        if (NormalFont.IsCreated())
            ok->SetFont(&NormalFont);
    }
    SetIcon(127, false);

    // No fixed rows or columns, so every one of the RowCount rows is a data row; each cell's item
    // data is its row number.
    m_grid.SetRowCount(RowCount);
    m_grid.SetColumnCount(2);
    m_grid.SetFixedRowCount(0);
    m_grid.SetFixedColumnCount(0);
    m_grid.SetEditable(false);
    m_grid.EnableSelection(false);
    for (int row = 0; row < RowCount; ++row)
        for (int col = 0; col < 2; ++col) {
            m_grid.SetItemText(row, col, CString());
            m_grid.SetItemData(row, col, row);
        }

    // Checked only after the grid is set up; the indices themselves are passed on to the document
    // unchecked.
    if (!m_pDoc)
        throw CInvalidArgException("no document");
    const CVXRound& round = m_pDoc->GetRound(m_eventIndex, m_roundIndex);
    const CVXFlight& flight = m_pDoc->GetFlight(m_eventIndex, m_roundIndex, m_flightIndex);
    const CAthlete& athlete = m_pDoc->GetAthlete(m_eventIndex, m_roundIndex, m_flightIndex, m_athleteIndex);
    const CMark mark = athlete.m_marks.GetAt(m_markIndex);

    CRect client;
    m_grid.GetClientRect(&client);
    // A 65/35 split, e.g. a 300-pixel client gives 195 and 105; ExpandColumnsToFit at the end
    // widens them to the grid.
    m_grid.SetColumnWidth(0, client.Width() * 65 / 100);
    m_grid.SetColumnWidth(1, client.Width() * 35 / 100);

    // Wraps a raw distance in a scratch mark so it is formatted like a mark, in the round's event
    // type and the flight's units, with the same options for every row.
    auto distance = [&](double value) {
        CMark shown;
        shown.m_value = value;
        CString text;
        shown.FormatMark(&text, round.m_eventType, flight.m_units, 0, false, 2, false);
        return text;
    };
    const CString near = u"\\Tacheon\\Control\\Near\\";
    const CString far = u"\\Tacheon\\Control\\Far\\";
    const CTacheonComponent& target = mark.m_laser[2];
    // Indices 0-8 line up with rows 0-8; index 9, the mark's own value, goes to row 17. A missing
    // configuration value shows as 0.
    const double distances[10] = {
        ConfigFloat(near + u"HorizDist", 0), ConfigFloat(far + u"HorizDist", 0), target.m_horizDist,
        ConfigFloat(near + u"SlopeDist", 0), ConfigFloat(far + u"SlopeDist", 0), target.m_slopeDist,
        ConfigFloat(near + u"HeightDiff", 0), ConfigFloat(far + u"HeightDiff", 0), target.m_heightDiff,
        mark.m_value,
    };
    for (int i = 0; i < 9; ++i)
        m_grid.SetItemText(i, 1, distance(distances[i]));
    m_grid.SetItemText(17, 1, distance(distances[9]));

    // Instruments with a separate angle encoder give plain arc-seconds.
    const int flags = theTacheon ? theTacheon->GetLaserTypeFlags(ConfigInt(u"\\Tacheon\\LaserType", 1)) : 0;
    // With no plugin loaded the flags are 0, so style 3 is used.
    const int style = (flags & TACHEON_FLAG_ENCODER_ANGLE) ? 4 : 3;
    // MeasuredAngle reorders the angles: rows 9, 10 and 11 take angles 0, 2 and 4, and rows 12, 13
    // and 14 take angles 1, 3 and 5.
    for (int i = 0; i < 6; ++i) {
        CString text;
        mark.FormatComponentAngle(&text, style, MeasuredAngle[i]);
        m_grid.SetItemText(9 + i, 1, text);
    }

    // Rows 15 and 16 stay empty when the plugin is absent; otherwise the angle from the control
    // point to control #2 and to the target is computed with the plugin's divisor.
    if (theTacheon) {
        int divisor = 0;
        theTacheon->GetAngleDivisor(&divisor);
        const int nearAngle = ConfigInt(near + u"HorizAngle", 0);
        const int others[2] = {ConfigInt(far + u"HorizAngle", 0), target.m_horizAngle};
        for (int i = 0; i < 2; ++i) {
            CMark scratch;
            // The result goes into a scratch mark so the same angle formatter as rows 9-14 can
            // render it, always in style 3.
            theTacheon->AngleBetween(nearAngle, others[i], &scratch.m_laser[0].m_horizAngle, divisor);
            CString text;
            scratch.FormatComponentAngle(&text, 3, 0);
            m_grid.SetItemText(15 + i, 1, text);
        }
    }

    // Names are written after the values; the font is then applied before the columns and rows are
    // sized to the text.
    for (int row = 0; row < RowCount; ++row)
        m_grid.SetItemText(row, 0, m_rowNames[row]);
    if (NormalFont.IsCreated())
        m_grid.SetFont(&NormalFont);
    m_grid.ExpandColumnsToFit();
    m_grid.AutoSizeRows();
    return true;
}
