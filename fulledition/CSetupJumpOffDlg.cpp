/*
 * Edits the jump-off start height and interval of one height event's flight. The two buttons show
 * the current values, formatted in the flight's own units. Pressing either button opens
 * CDistanceSelectorDlg in a jump-off mode on the same document and indexes, and both buttons are
 * refreshed when it returns IDOK. OnOK writes the start height into the flight's bar heights. It
 * stays open only when the flight has marks but no bar heights while a jump-off value is positive.
 */
#include "fulledition/CSetupJumpOffDlg.h"

#include "foundation/CInvalidArgException.h"

#include "app/AppFonts.h"
#include "app/CDistanceSelectorDlg.h"
#include "app/MarkDataShell.h"
#include "model/CVextraDoc.h"

namespace {

const bool Registered = [] {
    DialogTemplate t;
    t.id = CSetupJumpOffDlg::IDD;
    t.caption = "Set up Jump-Off";
    t.cx = 180;
    t.cy = 100;
    t.items = {
        {CSetupJumpOffDlg::IdEventLine, WndKind::Static, "", 7, 7, 166, 12, SS_CENTER},
        {CSetupJumpOffDlg::IdStartLabel, WndKind::Static, "Start:", 7, 28, 60, 12, SS_RIGHT},
        {CSetupJumpOffDlg::IdStart, WndKind::PushButton, "", 72, 25, 80, 16, WS_TABSTOP},
        {CSetupJumpOffDlg::IdIntervalLabel, WndKind::Static, "Interval:", 7, 50, 60, 12, SS_RIGHT},
        {CSetupJumpOffDlg::IdInterval, WndKind::PushButton, "", 72, 47, 80, 16, WS_TABSTOP},
        {IDOK, WndKind::PushButton, "OK", 65, 75, 50, 15, WS_TABSTOP},
    };
    t.items.back().defaultButton = true;
    CResources::AddDialog(t);
    return true;
}();

} // namespace

CSetupJumpOffDlg::CSetupJumpOffDlg(CWnd* parent) : CDialog(IDD, parent)
{
    (void)Registered;
    // Commands are mapped in the constructor, before the window exists, so the buttons are routed
    // from the moment the dialog is created.
    MapCommand(IdStart, &CSetupJumpOffDlg::OnStart);
    MapCommand(IdInterval, &CSetupJumpOffDlg::OnInterval);
}

void CSetupJumpOffDlg::DoDataExchange(CDataExchange* pDX)
{
    // No fields are exchanged. The buttons' text comes from ShowValues reading the document.
    CDialog::DoDataExchange(pDX);
}

bool CSetupJumpOffDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Keys are built from this prefix. For example, "Title" becomes
    // "\\Strings\\Dialogs\\Setup\\JumpOff\\Title".
    const CString base = u"\\Strings\\Dialogs\\Setup\\JumpOff\\";
    SetWindowText(ConfigText(base + u"Title", u"Set up Jump-Off"));
    SetDlgItemText(IdStartLabel, ConfigText(base + u"Start", u"Start") + u":");
    SetDlgItemText(IdIntervalLabel, ConfigText(base + u"Interval", u"Interval") + u":");
    SetDlgItemText(IDOK, ConfigText(u"\\Strings\\General\\OK", u"OK"));
    if (NormalFont.IsCreated())
        for (int id : {int(IdStartLabel), int(IdStart), int(IdIntervalLabel), int(IdInterval), int(IDOK)})
            if (CWnd* item = GetDlgItem(id))
                item->SetFont(&NormalFont);
    SetIcon(127, false);

    // Throws before any document lookup, so m_pDoc must be set before the dialog opens.
    if (!m_pDoc)
        throw CInvalidArgException("no document");
    const CVXEvent& event = m_pDoc->GetEvent(m_eventIndex);
    const CVXRound& round = m_pDoc->GetRound(m_eventIndex, m_roundIndex);
    const CVXFlight& flight = m_pDoc->GetFlight(m_eventIndex, m_roundIndex, m_flightIndex);
    // The last field is the flight number minus 0x3FFF. Event 4, round 1 and flight number 0x4000
    // give "Name (4,1,JO#1)".
    SetDlgItemText(IdEventLine, CString::Formatted(u"%s (%d,%d,JO#%d)", event.m_name, event.m_number, round.m_number,
                                                   flight.m_number - 0x3FFF));
    if (NormalFont.IsCreated())
        if (CWnd* line = GetDlgItem(IdEventLine))
            line->SetFont(&NormalFont);
    ShowValues();
    return true;
}

void CSetupJumpOffDlg::ShowValues()
{
    const CVXRound& round = m_pDoc->GetRound(m_eventIndex, m_roundIndex);
    const CVXFlight& flight = m_pDoc->GetFlight(m_eventIndex, m_roundIndex, m_flightIndex);
    // Wraps each height in a CMark so FormatMark can produce its text in the flight's units and
    // whole-inch setting. No display-unit conversion is done here.
    auto text = [&](double value) {
        CMark mark;
        mark.m_value = value;
        CString out;
        mark.FormatMark(&out, round.m_eventType, flight.m_units, 0, m_pDoc->m_wholeInch != 0, 1, false);
        return out;
    };
    SetDlgItemText(IdStart, text(flight.m_vertical.m_jumpOffStart));
    SetDlgItemText(IdInterval, text(flight.m_vertical.m_jumpOffInterval));
}

void CSetupJumpOffDlg::RunSelector(int mode)
{
    CDistanceSelectorDlg selector(this);
    selector.m_selection.m_pDoc = m_pDoc;
    selector.m_selection.m_eventIndex = m_eventIndex;
    selector.m_selection.m_roundIndex = m_roundIndex;
    selector.m_selection.m_flightIndex = m_flightIndex;
    selector.m_selection.m_mode = mode;
    // Only an IDOK result re-reads the flight's values. On cancel the buttons keep their previous
    // text.
    if (selector.DoModal() == IDOK)
        ShowValues();
}

void CSetupJumpOffDlg::OnStart()
{
    RunSelector(CDistanceSelection::ModeJumpOffStart2);
}

void CSetupJumpOffDlg::OnInterval()
{
    RunSelector(CDistanceSelection::ModeJumpOffInterval2);
}

void CSetupJumpOffDlg::OnOK()
{
    // If the data exchange fails, the dialog stays open and nothing in the flight changes.
    if (!UpdateData(true))
        return;
    CVXFlight& flight = m_pDoc->GetFlight(m_eventIndex, m_roundIndex, m_flightIndex);
    CVerticalEvent& heights = flight.m_vertical;
    // When marks already exist, only the first bar height is replaced, so the heights already
    // jumped stay in place. Without marks, the progression is reset to just the start height.
    if (m_pDoc->FlightHasMarks(m_eventIndex, m_roundIndex, m_flightIndex, -1, false)) {
        if (heights.m_barHeights.GetSize() > 0)
            heights.m_barHeights[0] = heights.m_jumpOffStart;
    } else {
        heights.m_barHeights.RemoveAll();
        heights.m_barHeights.Add(heights.m_jumpOffStart);
    }
    // An empty list is possible only in the marks branch. Closing is then refused if any jump-off
    // value is positive, and allowed if all three are zero or less.
    if (heights.m_barHeights.GetSize() == 0 &&
        (heights.m_jumpOffStart > 0 || heights.m_jumpOffNext > 0 || heights.m_jumpOffInterval > 0)) {
        ProgramAlert(u"ApplyBarHeights", u"Press the 'Apply' button to calculate the bar heights.", MB_OK);
        return;
    }
    EndDialog(IDOK);
}
