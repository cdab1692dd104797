/*
 * Registers dialog 140's template when the module loads, and runs the dialog that either adds an
 * athlete to a flight or edits one in place. The caller sets m_pDoc and the event, round and
 * flight indexes before DoModal; m_athleteIndex chooses the mode. OnInitDialog loads the
 * configured labels and, in edit mode, copies the athlete into the four strings. OnOK copies them
 * back, or appends a new athlete at the end of the flight.
 */
#include "fulledition/CAddEditAthleteDlg.h"

#include "foundation/CInvalidArgException.h"

#include "app/AppFonts.h"
#include "app/MarkDataShell.h"
#include "model/CVextraDoc.h"

namespace {

// Runs during static initialization. The constructor refers to Registered so the variable is kept
// in use.
const bool Registered = [] {
    DialogTemplate t;
    t.id = CAddEditAthleteDlg::IDD;
    t.caption = "Add/Edit Athlete";
    t.cx = 200;
    t.cy = 110;
    t.items = {
        {CAddEditAthleteDlg::IdIdLabel, WndKind::Static, "ID:", 7, 9, 55, 12, SS_RIGHT},
        {CAddEditAthleteDlg::IdId, WndKind::Edit, "", 66, 7, 127, 14, WS_TABSTOP | WS_BORDER},
        {CAddEditAthleteDlg::IdFirstLabel, WndKind::Static, "First Name:", 7, 27, 55, 12, SS_RIGHT},
        {CAddEditAthleteDlg::IdFirstName, WndKind::Edit, "", 66, 25, 127, 14, WS_TABSTOP | WS_BORDER},
        {CAddEditAthleteDlg::IdLastLabel, WndKind::Static, "Last Name:", 7, 45, 55, 12, SS_RIGHT},
        {CAddEditAthleteDlg::IdLastName, WndKind::Edit, "", 66, 43, 127, 14, WS_TABSTOP | WS_BORDER},
        {CAddEditAthleteDlg::IdAffiliationLabel, WndKind::Static, "Affiliation:", 7, 63, 55, 12, SS_RIGHT},
        {CAddEditAthleteDlg::IdAffiliation, WndKind::Edit, "", 66, 61, 127, 14, WS_TABSTOP | WS_BORDER},
        {IDOK, WndKind::PushButton, "OK", 40, 86, 50, 15, WS_TABSTOP},
        {IDCANCEL, WndKind::PushButton, "Cancel", 110, 86, 50, 15, WS_TABSTOP},
    };
    // Item 8 is the OK button, so Enter presses OK.
    t.items[8].defaultButton = true;
    CResources::AddDialog(t);
    return true;
}();

} // namespace

CAddEditAthleteDlg::CAddEditAthleteDlg(CWnd* parent) : CDialog(IDD, parent)
{
    (void)Registered;
}

void CAddEditAthleteDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IdId, m_idEdit);
    DDX_Control(pDX, IdFirstName, m_firstEdit);
    DDX_Control(pDX, IdLastName, m_lastEdit);
    DDX_Control(pDX, IdAffiliation, m_affiliationEdit);
    DDX_Text(pDX, IdId, m_id);
    DDX_Text(pDX, IdFirstName, m_firstName);
    DDX_Text(pDX, IdLastName, m_lastName);
    DDX_Text(pDX, IdAffiliation, m_affiliation);
}

bool CAddEditAthleteDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const CString base = u"\\Strings\\Dialogs\\AddAthlete\\";
    SetWindowText(ConfigText(base + u"Title", u"Add/Edit Athlete"));
    // The colon is appended after the configured text, so translations are written without one.
    SetDlgItemText(IdIdLabel, ConfigText(base + u"ID", u"ID") + u":");
    SetDlgItemText(IdFirstLabel, ConfigText(base + u"FirstName", u"First Name") + u":");
    SetDlgItemText(IdLastLabel, ConfigText(base + u"LastName", u"Last Name") + u":");
    SetDlgItemText(IdAffiliationLabel, ConfigText(base + u"Affiliation", u"Affiliation") + u":");
    SetDlgItemText(IDOK, ConfigText(u"\\Strings\\General\\OK", u"OK"));
    SetDlgItemText(IDCANCEL, ConfigText(u"\\Strings\\General\\Cancel", u"Cancel"));
    if (NormalFont.IsCreated())
        for (CWnd* child : Children())
            child->SetFont(&NormalFont);
    SetIcon(127, false);

    // In edit mode, a missing document throws before any lookup.
    if (m_athleteIndex != -1) {
        if (!m_pDoc)
            throw CInvalidArgException("no document");
        const CAthlete& athlete = m_pDoc->GetAthlete(m_eventIndex, m_roundIndex, m_flightIndex, m_athleteIndex);
        m_firstName = athlete.m_firstName;
        m_lastName = athlete.m_lastName;
        m_affiliation = athlete.m_affiliation;
        m_id = athlete.m_id;
        UpdateData(false);
    }
    return true;
}

void CAddEditAthleteDlg::OnOK()
{
    // When the exchange fails, the dialog stays open.
    if (!UpdateData(true))
        return;
    // An empty ID shows an alert and keeps the dialog open. The names and affiliation may be
    // empty.
    if (m_id.IsEmpty()) {
        ProgramAlert(u"EnterAthleteID", u"Please enter an ID for the athlete.", MB_OK);
        return;
    }
    if (!m_pDoc)
        throw CInvalidArgException("no document");
    if (m_athleteIndex == -1) {
        CVXFlight& flight = m_pDoc->GetFlight(m_eventIndex, m_roundIndex, m_flightIndex);
        const int index = flight.AddAthlete();
        if (index < 0)
            return; // the flight is full; the official has been told
        CAthlete& athlete = flight.m_athletes[index];
        athlete.m_id = m_id;
        athlete.m_firstName = m_firstName;
        athlete.m_lastName = m_lastName;
        athlete.m_affiliation = m_affiliation;
        athlete.m_addedLocally = 1;
        // The order is the flight's ClassAll count taken after the add, which places the new
        // athlete last.
        athlete.m_order = flight.CountAthletes(ClassAll);
        // Only an add marks the up-next list dirty; an edit of ID, names or affiliation does not.
        m_pDoc->m_upNextDirty = 1;
        AfxMessageBox(ConfigText(u"\\Strings\\Info\\AthleteAdded",
                                 u"The athlete was added to the END of the competition list."),
                      MB_OK | MB_ICONINFORMATION);
        EndDialog(IDOK);
        return;
    }
    CAthlete& athlete = m_pDoc->GetAthlete(m_eventIndex, m_roundIndex, m_flightIndex, m_athleteIndex);
    athlete.m_id = m_id;
    athlete.m_firstName = m_firstName;
    athlete.m_lastName = m_lastName;
    athlete.m_affiliation = m_affiliation;
    EndDialog(IDOK);
}

void CAddEditAthleteDlg::OnCancel()
{
    CDialog::OnCancel();
}
