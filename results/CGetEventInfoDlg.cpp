/*
 * Lets the official choose what to load from the results server, and starts one transfer dialog
 * per request. The layout is registered once as a dialog template. DoDataExchange binds the
 * controls, OnInitDialog fills the schedule list from the document, and OnOK checks the fields and
 * turns either the selected schedule lines or the typed numbers into CTransferDlg runs. The All
 * box decides the mode: checked loads a whole event with flight 1, unchecked loads the typed or
 * listed flight.
 */
#include "results/CGetEventInfoDlg.h"

#include "foundation/CStringEx.h"
#include "links/CTransferDlg.h"
#include "model/CVextraDoc.h"
#include "results/AdminDialogs.h"

namespace {

// Runs once while the program initialises its statics, and registers the dialog's layout under
// IDD, the id the constructor passes to CDialog.
const bool Registered = [] {
    DialogTemplate t;
    t.id = CGetEventInfoDlg::IDD;
    t.caption = "Load Event";
    t.cx = 273;
    t.cy = 233;
    auto add = [&](int id, WndKind kind, const char* text, int x, int y, int cx, int cy, DWORD style = 0) {
        t.items.push_back({id, kind, text, x, y, cx, cy, style});
    };
    add(CGetEventInfoDlg::IdEventLabel, WndKind::Static, "Event #:", 10, 12, 45, 10);
    add(CGetEventInfoDlg::IdEvent, WndKind::Edit, "", 58, 10, 40, 14, WS_TABSTOP | WS_BORDER);
    add(CGetEventInfoDlg::IdRoundLabel, WndKind::Static, "Round #:", 10, 32, 45, 10);
    add(CGetEventInfoDlg::IdRound, WndKind::Edit, "", 58, 30, 40, 14, WS_TABSTOP | WS_BORDER);
    add(CGetEventInfoDlg::IdFlightLabel, WndKind::Static, "Flight #:", 10, 52, 45, 10);
    add(CGetEventInfoDlg::IdFlight, WndKind::Edit, "", 58, 50, 40, 14, WS_TABSTOP | WS_BORDER);
    add(CGetEventInfoDlg::IdAll, WndKind::CheckBox, "All", 106, 52, 40, 10, WS_TABSTOP);
    add(CGetEventInfoDlg::IdLoadSchedule, WndKind::PushButton, "Load Schedule", 180, 10, 83, 15, WS_TABSTOP);
    // Extended selection lets several schedule lines be picked; OnOK then runs one transfer per
    // selected line.
    add(CGetEventInfoDlg::IdSchedule, WndKind::ListBox, "", 10, 74, 253, 116,
        WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_EXTENDEDSEL);
    add(CGetEventInfoDlg::IdHelp, WndKind::Static, "Use CTRL or SHIFT to select multiple events", 10, 193, 253, 10);
    DlgItem ok{IDOK, WndKind::PushButton, "OK", 150, 210, 53, 15, WS_TABSTOP};
    ok.defaultButton = true;
    t.items.push_back(ok);
    add(IDCANCEL, WndKind::PushButton, "Cancel", 210, 210, 53, 15, WS_TABSTOP);
    CResources::AddDialog(t);
    return true;
}();

} // namespace

CGetEventInfoDlg::CGetEventInfoDlg(CWnd* parent) : CDialog(IDD, parent)
{
    (void)Registered;
    MapCommand(IdAll, &CGetEventInfoDlg::OnAll);
    MapCommand(IdLoadSchedule, &CGetEventInfoDlg::OnLoadSchedule);
    MapControl(LBN_SELCHANGE, IdSchedule, &CGetEventInfoDlg::OnScheduleSelect);
}

CGetEventInfoDlg::~CGetEventInfoDlg() = default;

void CGetEventInfoDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IdAll, m_all);
    DDX_Control(pDX, IdSchedule, m_schedule);
    DDX_Control(pDX, IdEvent, m_event);
    DDX_Control(pDX, IdFlight, m_flight);
    DDX_Control(pDX, IdRound, m_round);
}

bool CGetEventInfoDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(AdminText(u"Dialogs\\GetEventInfo\\Title", u"Load Event"));
    SetDlgItemText(IdRoundLabel, AdminText(u"Dialogs\\GetEventInfo\\RoundNumber", u"Round #") + u":");
    SetDlgItemText(IdFlightLabel, AdminText(u"Dialogs\\GetEventInfo\\FlightNumber", u"Flight #") + u":");
    SetDlgItemText(IdLoadSchedule, AdminText(u"Dialogs\\GetEventInfo\\LoadSchedule", u"Load Schedule"));
    SetDlgItemText(IdAll, AdminText(u"Dialogs\\GetEventInfo\\All", u"All"));
    SetDlgItemText(IdHelp, AdminText(u"Dialogs\\GetEventInfo\\Help", u"(Use CTRL or SHIFT keys to select multiple events)"));
    SetDlgItemText(IDOK, AdminText(u"General\\OK", u"OK"));
    SetDlgItemText(IDCANCEL, AdminText(u"General\\Cancel", u"Cancel"));
    GiveNormalFont(this, {IdEventLabel, IdRoundLabel, IdFlightLabel, IdHelp, IdEvent, IdRound, IdFlight, IdSchedule,
                          IdAll, IdLoadSchedule, IDOK, IDCANCEL});
    SetIcon(127, false);
    FillScheduleList();
    // All starts checked with the flight field disabled, the same state OnAll sets for a checked
    // box.
    m_all.SetCheck(BST_CHECKED);
    m_flight.EnableWindow(false);
    UpdateData(false);
    m_event.SetFocus();
    return false; // the focus was set here
}

// Only appends lines, so the list must be empty beforehand; OnLoadSchedule resets it before
// refilling. Each entry shows as name(event,round,flight), e.g. Heats(12,2,3), the form OnOK
// parses back.
void CGetEventInfoDlg::FillScheduleList()
{
    // An empty schedule gets one disabled placeholder line, which the range check in
    // OnScheduleSelect ignores.
    if (m_pDoc->m_schedule.GetSize() == 0) {
        m_schedule.AddString(AdminText(u"General\\NoData", u"*** No Data ***"));
        m_schedule.EnableWindow(false);
        return;
    }
    m_schedule.EnableWindow(true);
    for (const CEventInfo& entry : m_pDoc->m_schedule)
        m_schedule.AddString(CString::Formatted(u"%s(%ld,%ld,%ld)", entry.m_name, entry.m_eventNumber,
                                                entry.m_roundNumber, entry.m_flightNumber));
}

void CGetEventInfoDlg::OnAll()
{
    if (m_all.GetCheck() == BST_UNCHECKED) {
        m_flight.EnableWindow(true);
        m_flight.SetFocus();
    } else {
        m_flight.EnableWindow(false);
    }
}

void CGetEventInfoDlg::RunTransfer(int mode, int event, int round, int flight)
{
    CTransferDlg transfer(this);
    transfer.m_pDoc = m_pDoc;
    transfer.m_mode = mode;
    transfer.SetEventNumbers(event, round, flight, CString(), 0);
    transfer.DoModal();
}

void CGetEventInfoDlg::OnLoadSchedule()
{
    // The old schedule is discarded first, so after the transfer the list shows only what the
    // document then holds, or the placeholder.
    m_pDoc->m_schedule.RemoveAll();
    m_schedule.ResetContent();
    CTransferDlg transfer(this);
    transfer.m_pDoc = m_pDoc;
    transfer.m_mode = TransferLoadSchedule;
    transfer.DoModal();
    FillScheduleList();
}

void CGetEventInfoDlg::OnScheduleSelect()
{
    // The caret line is the one holding the focus, even when several lines are selected.
    const int line = m_schedule.GetCaretIndex();
    // The "no data" line stands for no entry.
    if (line < 0 || line >= m_pDoc->m_schedule.GetSize())
        return;
    const CEventInfo& entry = m_pDoc->m_schedule[line];
    m_event.SetWindowText(CString::Formatted(u"%ld", entry.m_eventNumber));
    m_round.SetWindowText(CString::Formatted(u"%ld", entry.m_roundNumber));
    m_flight.SetWindowText(CString::Formatted(u"%ld", entry.m_flightNumber));
    m_flight.EnableWindow(true);
    // Choosing a line switches to a single-flight request, so the listed flight number is used.
    m_all.SetCheck(BST_UNCHECKED);
    UpdateData(false);
}

void CGetEventInfoDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    const bool all = m_all.GetCheck() == BST_CHECKED;
    // Event and round must be typed even when schedule lines are selected; selecting a line fills
    // them. The flight is required only with All unchecked.
    if (m_event.GetWindowText().IsEmpty()) {
        AdminAlert(u"EnterEventNumber", u"Please enter an Event Number.", MB_OK);
        return;
    }
    if (m_round.GetWindowText().IsEmpty()) {
        AdminAlert(u"EnterRoundNumber", u"Please enter a Round Number.", MB_OK);
        return;
    }
    if (m_flight.GetWindowText().IsEmpty() && !all) {
        AdminAlert(u"EnterFlightNumber", u"Please enter a Flight Number.", MB_OK);
        return;
    }
    const int mode = all ? TransferLoadEvent : TransferLoadFlight;
    // Selected schedule lines take precedence: the typed numbers are then ignored, and each line
    // starts its own modal transfer, one after another.
    if (m_schedule.GetCount() > 0 && m_schedule.GetSelCount() > 0) {
        for (int line : m_schedule.SelectedIndexes()) {
            // The numbers stand in the line's last parentheses: "name(event,round,flight)".
            const CString text = m_schedule.GetText(line);
            const int open = text.ReverseFind(u'(');
            // Trace: for "Heats(12,2,3)" (length 13), open is 5, so Mid(6, 6) yields "12,2,3"; the
            // count drops both the "(" and the closing parenthesis.
            const CStringEx fields(text.Mid(open + 1, text.GetLength() - open - 2));
            // Fields that are missing or fail to parse stay 0.
            int numbers[3] = {0, 0, 0};
            for (int k = 0; k < 3; ++k) {
                CString field;
                if (fields.GetField(field, k, u',')) {
                    CStringEx number(field);
                    int32_t value = 0;
                    if (number.ParseInt(value, 10))
                        numbers[k] = value;
                }
            }
            // With All checked the listed flight is replaced by 1, as for typed requests.
            RunTransfer(mode, numbers[0], numbers[1], all ? 1 : numbers[2]);
        }
    } else {
        RunTransfer(mode, ReadDecimal(m_event.GetWindowText()), ReadDecimal(m_round.GetWindowText()),
                    all ? 1 : ReadDecimal(m_flight.GetWindowText()));
    }
    // The dialog closes only after every transfer has returned.
    EndDialog(IDOK);
}

void CGetEventInfoDlg::OnCancel() { CDialog::OnCancel(); }
