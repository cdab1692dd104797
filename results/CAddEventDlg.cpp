/*
 * Creates an event by hand from a chosen type, a number and a name, or completes an existing event
 * number with its missing round 1 or flight 1. The dialog template is registered during static
 * initialization, and the constructor refers to that registration. OnInitDialog fills the type
 * list in TypeLines order, so a list line maps back to its event type through TypeCodeOfLine. OnOK
 * validates the fields, searches the document by number and records the index of whatever it
 * created for the caller. The caller must set m_pDoc before DoModal, because OnOK reads it without
 * a check.
 */
#include "results/CAddEventDlg.h"

#include "model/CVextraDoc.h"
#include "results/AdminDialogs.h"
#include "results/EventSearch.h"

namespace {

// One line of the type list: the configuration key, its fallback text, and the code stored on the
// new event's first round.
struct EventTypeLine {
    const char16_t* key;
    const char16_t* text;
    EventTypeCode code;
};

const EventTypeLine TypeLines[CAddEventDlg::TypeCount] = {
    {u"EventTypes\\PoleVault", u"Pole Vault", EventPoleVault},
    {u"EventTypes\\HighJump", u"High Jump", EventHighJump},
    {u"EventTypes\\LongJump", u"Long Jump", EventLongJump},
    {u"EventTypes\\TripleJump", u"Triple Jump", EventTripleJump},
    {u"EventTypes\\ShotPut", u"Shot Put", EventShotPut},
    {u"EventTypes\\HammerThrow", u"Hammer Throw", EventHammerThrow},
    {u"EventTypes\\DiscusThrow", u"Discus Throw", EventDiscusThrow},
    {u"EventTypes\\JavelinThrow", u"Javelin Throw", EventJavelinThrow},
    {u"EventTypes\\WeightThrow", u"Weight Throw", EventWeightThrow},
};

// Builds and registers the dialog template once, before any dialog is constructed; the bool only
// carries the lambda's run.
const bool Registered = [] {
    DialogTemplate t;
    t.id = CAddEventDlg::IDD;
    t.caption = "Create New Event";
    t.cx = 304;
    t.cy = 227;
    // Appends one control; plain labels leave style at 0.
    auto add = [&](int id, WndKind kind, const char* text, int x, int y, int cx, int cy, DWORD style = 0) {
        t.items.push_back({id, kind, text, x, y, cx, cy, style});
    };
    add(CAddEventDlg::IdSelectLabel, WndKind::Static, "Select Event:", 10, 8, 130, 10);
    add(CAddEventDlg::IdTypeList, WndKind::ListBox, "", 10, 20, 130, 150, WS_TABSTOP | WS_BORDER | WS_VSCROLL);
    add(CAddEventDlg::IdNumberLabel, WndKind::Static, "Event #:", 155, 8, 70, 10);
    add(CAddEventDlg::IdNumber, WndKind::Edit, "", 155, 20, 70, 14, WS_TABSTOP | WS_BORDER);
    add(CAddEventDlg::IdNameLabel, WndKind::Static, "Event Name:", 155, 42, 140, 10);
    add(CAddEventDlg::IdName, WndKind::Edit, "", 155, 54, 140, 48, WS_TABSTOP | WS_BORDER | ES_MULTILINE);
    add(CAddEventDlg::IdHelp, WndKind::Static, "(Round #1 and Heat/Flight #1 will be automatically created)", 10,
        180, 285, 12);
    DlgItem ok{IDOK, WndKind::PushButton, "OK", 180, 203, 50, 15, WS_TABSTOP};
    ok.defaultButton = true;
    t.items.push_back(ok);
    add(IDCANCEL, WndKind::PushButton, "Cancel", 240, 203, 50, 15, WS_TABSTOP);
    CResources::AddDialog(t);
    return true;
}();

} // namespace

CAddEventDlg::CAddEventDlg(CWnd* parent) : CDialog(IDD, parent) { (void)Registered; }

CAddEventDlg::~CAddEventDlg() = default;

// Any line outside the table, such as -1 for no selection, falls back to EventOtherThrow.
EventTypeCode CAddEventDlg::TypeCodeOfLine(int line)
{
    if (line >= 0 && line < TypeCount)
        return TypeLines[line].code;
    return EventOtherThrow;
}

void CAddEventDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IdTypeList, m_typeList);
    DDX_Control(pDX, IdName, m_name);
    DDX_Control(pDX, IdNumber, m_number);
}

bool CAddEventDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(AdminText(u"Dialogs\\AddEvent\\Title", u"Create New Event"));
    // The colon is appended after the lookup, so configured label texts are stored without it.
    SetDlgItemText(IdSelectLabel, AdminText(u"Dialogs\\AddEvent\\SelectEvent", u"Select Event") + u":");
    SetDlgItemText(IdNumberLabel, AdminText(u"Dialogs\\AddEvent\\EventNumber", u"Event #") + u":");
    SetDlgItemText(IdNameLabel, AdminText(u"Dialogs\\AddEvent\\EventName", u"Event Name") + u":");
    SetDlgItemText(IdHelp, AdminText(u"Dialogs\\AddEvent\\Help",
                                     u"(Round #1 and Heat/Flight #1 will automatically be created)"));
    SetDlgItemText(IDOK, AdminText(u"General\\OK", u"OK"));
    SetDlgItemText(IDCANCEL, AdminText(u"General\\Cancel", u"Cancel"));
    GiveNormalFont(this, {IdSelectLabel, IdTypeList, IdNumberLabel, IdNumber, IdNameLabel, IdName, IdHelp, IDOK,
                          IDCANCEL});
    SetIcon(127, false);
    // Each type shows its configured name or its fallback, in table order.
    for (const EventTypeLine& line : TypeLines)
        m_typeList.AddString(AdminText(line.key, line.text));
    m_number.SetFocus();
    // Returning false keeps the framework from moving the focus away from the number field.
    return false; // the focus was set here
}

void CAddEventDlg::OnOK()
{
    // A failed data exchange leaves the dialog open with nothing changed.
    if (!UpdateData(true))
        return;
    // A negative selection means no type was picked.
    const int line = m_typeList.GetCurSel();
    if (line < 0) {
        AdminAlert(u"SelectEventType", u"Please select an event type.", MB_OK);
        return;
    }
    const CString numberText = m_number.GetWindowText();
    if (numberText.IsEmpty()) {
        AdminAlert(u"EnterEventNumber", u"Please enter an Event Number.", MB_OK);
        return;
    }
    if (m_name.GetWindowText().IsEmpty()) {
        AdminAlert(u"EnterEventName", u"Please enter an Event Name.", MB_OK);
        return;
    }

    // A CVXEvent built only from the number is the search key, so events are matched by number
    // alone.
    const int number = ReadDecimal(numberText);
    CVXEvent* found = FindEvent(m_pDoc->m_events, CVXEvent(number));
    if (!found) {
        // A negative index means nothing was added; the dialog then stays open.
        const int e = m_pDoc->AddEvent(number, 1, 1);
        if (e < 0)
            return; // the document is full; the official has been told
        m_eventIndex = e;
        CVXEvent& event = m_pDoc->GetEvent(e);
        event.m_name = m_name.GetWindowText();
        // Index 0 is the round the event was just created with.
        event.m_rounds[0].m_eventType = TypeCodeOfLine(line);
    } else {
        // For an existing number, only the missing piece is added: round 1 if absent, otherwise
        // flight 1 of round 1. The number is rejected only when both already exist. m_eventIndex
        // stays -1 on this path, and only m_roundIndex or m_flightIndex is set.
        const int round = FindRoundNumber(*found, 1);
        if (round < 0) {
            const int r = found->AddRound(1, 1);
            if (r < 0)
                return; // the event is full; the official has been told
            m_roundIndex = r;
        } else if (FindFlightNumber(found->m_rounds[round], 1) < 0) {
            const int f = found->m_rounds[round].AddFlight(1);
            if (f < 0)
                return; // the round is full; the official has been told
            m_flightIndex = f;
        } else {
            AdminAlert(u"EventNumberExists",
                       u"An event with that event number already exists.  Please choose another.", MB_OK);
            return;
        }
    }
    // Reached only after an event, a round or a flight was added.
    EndDialog(IDOK);
}

void CAddEventDlg::OnCancel() { CDialog::OnCancel(); }
