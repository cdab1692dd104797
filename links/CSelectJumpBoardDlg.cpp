/*
 * Lets the official pick an athlete's jump board from a list. A dialog template with a list box
 * and an OK button is registered once at static initialization. OnInitDialog fills the list from
 * the jump boards and selects the athlete's current one, and OnOK writes the chosen index back.
 * FindAthlete resolves the athlete both use, mapping through the check-in list when the check-in
 * dialog is the parent.
 */
#include "links/CSelectJumpBoardDlg.h"

#include "app/AppFonts.h"
#include "app/MarkDataShell.h"
#include "foundation/CInvalidArgException.h"
#include "foundation/KRNode.h"
#include "model/CVextraDoc.h"
#include "model/JumpBoards.h"

namespace {

// Runs once at static initialization, and the constructor names Registered so each dialog refers
// to this registration.
const bool Registered = [] {
    DialogTemplate t;
    t.id = CSelectJumpBoardDlg::IDD;
    t.caption = "Select Jump Board";
    t.cx = 160;
    t.cy = 126;
    t.items.push_back({CSelectJumpBoardDlg::IdList, WndKind::ListBox, "", 7, 7, 146, 92,
                       WS_TABSTOP | WS_BORDER | WS_VSCROLL});
    DlgItem ok{IDOK, WndKind::PushButton, "OK", 55, 105, 50, 14, WS_TABSTOP};
    ok.defaultButton = true;
    t.items.push_back(ok);
    CResources::AddDialog(t);
    return true;
}();

} // namespace

CSelectJumpBoardDlg::CSelectJumpBoardDlg(CWnd* parent) : CDialog(IDD, parent) { (void)Registered; }

void CSelectJumpBoardDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IdList, m_list);
}

bool CSelectJumpBoardDlg::ParentIsCheckIn() const
{
    return m_pParentWnd && m_pParentWnd->Kind() == WndKind::Dialog &&
           static_cast<const CDialog*>(m_pParentWnd)->TemplateId() == CheckInDialogId;
}

CAthlete& CSelectJumpBoardDlg::FindAthlete()
{
    // OnInitDialog and OnOK both reach the athlete through here, so a dialog without a document
    // throws instead of showing or saving.
    if (!m_pDoc)
        throw CInvalidArgException("no document");
    int athlete = m_athlete;
    // Under the check-in dialog, m_athlete is a position in the check-in list, and that entry's
    // low eight bits give the athlete index.
    if (ParentIsCheckIn())
        athlete = m_pDoc->m_checkIn.GetAt(m_athlete) & 0xFF;
    return m_pDoc->GetAthlete(m_event, m_round, m_flight, athlete);
}

bool CSelectJumpBoardDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(ConfigText(u"\\Strings\\Dialogs\\SelectJumpBoard\\Title", u"Select Jump Board"));
    SetWindowText(ConfigText(u"\\Strings\\Dialogs\\SelectJumpBoard\\Message", u"Select Jump Board"));
    SetDlgItemText(IDOK, ConfigText(u"\\Strings\\General\\OK", u"OK"));
    if (NormalFont.IsCreated()) {
        m_list.SetFont(&NormalFont);
        if (CWnd* ok = GetDlgItem(IDOK))
            ok->SetFont(&NormalFont);
    }
    SetIcon(127, false);

    const CAthlete& athlete = FindAthlete();
    const uint32_t eventType = m_pDoc->GetRound(m_event, m_round).m_eventType;
    const int units = m_pDoc->GetFlight(m_event, m_round, m_flight).m_units;
    const int boards = CountJumpBoards();
    for (int n = 0; n < boards; ++n) {
        const KRGroup* board = GetJumpBoard(n);
        CString item = board->GetString(u"Name");
        // The first board is listed by name alone, and each later one adds its offset, so board B
        // with offset text 0.30 reads "B (+0.30)".
        if (n > 0) {
            CMark offset;
            if (const KRFloat* value = board->GetFloat(u"Offset"))
                offset.m_value = value->m_value;
            CString text;
            offset.FormatMark(&text, eventType, units, 0, false, 2, false);
            item += u" (+" + text + u")";
        }
        m_list.AddString(item);
    }
    // An out-of-range board, such as -1, or 3 when there are three boards, leaves nothing
    // selected.
    m_list.SetCurSel(athlete.m_jumpBoard >= 0 && athlete.m_jumpBoard < m_list.GetCount() ? athlete.m_jumpBoard : -1);
    return true;
}

void CSelectJumpBoardDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    FindAthlete().m_jumpBoard = static_cast<int16_t>(m_list.GetCurSel());
    EndDialog(IDOK);
}
