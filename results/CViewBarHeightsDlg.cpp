/*
 * Shows a flight's bar heights and edits them, or sets one athlete's opening height, depending on
 * the document's opening-height flag. The add, delete and modify keys get drawn icons, and the
 * layout is registered as a dialog template. In plain mode, add and delete are refused when
 * SomeoneJumpedFrom finds marks at or past the height, while modify only asks for confirmation.
 * Edits go through the distance selector or straight into the flight, and each one refreshes the
 * list. In opening mode the keys are hidden, and OnOK rewrites the athlete's marks as passes up to
 * the chosen height, then clears the flag.
 */
#include "results/CViewBarHeightsDlg.h"

#include <algorithm>

#include "app/CDistanceSelectorDlg.h"
#include "model/CVextraDoc.h"
#include "model/Ranking.h"
#include "results/AdminDialogs.h"
#include "results/CCheckInRoundDlg.h"

namespace {

// A 32 x 32 key with a sign on it: plus, minus or a pencil stroke.
CImageData DrawKey(int sign)
{
    CImageData img;
    img.width = img.height = 32;
    img.rgba.assign(32 * 32, 0x00000000u);
    auto put = [&](int x, int y, uint32_t c) {
        if (x >= 0 && x < 32 && y >= 0 && y < 32)
            img.rgba[static_cast<size_t>(y) * 32 + x] = c;
    };
    // Outside the key stays fully transparent; the face with its one-pixel border spans pixels 2
    // to 29. Minus uses a different ink from plus, and the pencil stroke has its own colour.
    const uint32_t face = 0xFFE8E8E8u, edge = 0xFF606060u, ink = sign == 1 ? 0xFF2020C0u : 0xFF208020u;
    for (int y = 2; y < 30; ++y)
        for (int x = 2; x < 30; ++x)
            put(x, y, (x == 2 || y == 2 || x == 29 || y == 29) ? edge : face);
    // Strokes span pixels 8 to 23. The plus and minus bars are four pixels thick (rows or columns
    // 14 to 17), and the pencil puts three pixels per row along the diagonal from (8,23) to
    // (23,8).
    for (int k = 8; k < 24; ++k) {
        if (sign == 0) { // plus
            for (int w = 14; w < 18; ++w) {
                put(k, w, ink);
                put(w, k, ink);
            }
        } else if (sign == 1) { // minus
            for (int w = 14; w < 18; ++w)
                put(k, w, ink);
        } else { // pencil: a diagonal stroke
            for (int w = -1; w <= 1; ++w)
                put(k + w, 31 - k, 0xFF1060C0u);
        }
    }
    return img;
}

// Each icon id is registered with a function that draws it, then the layout is registered under
// IDD.
const bool Registered = [] {
    CResources::AddIcon(CViewBarHeightsDlg::IconAdd, [] { return DrawKey(0); });
    CResources::AddIcon(CViewBarHeightsDlg::IconDelete, [] { return DrawKey(1); });
    CResources::AddIcon(CViewBarHeightsDlg::IconModify, [] { return DrawKey(2); });
    DialogTemplate t;
    t.id = CViewBarHeightsDlg::IDD;
    t.caption = "Bar Heights";
    t.cx = 275;
    t.cy = 185;
    t.items.push_back({CViewBarHeightsDlg::IdList, WndKind::ListBox, "", 10, 10, 150, 165,
                       WS_TABSTOP | WS_BORDER | WS_VSCROLL});
    DlgItem add{CViewBarHeightsDlg::IdAdd, WndKind::IconButton, "", 172, 10, 32, 32, WS_TABSTOP};
    add.icon = CViewBarHeightsDlg::IconAdd;
    DlgItem del{CViewBarHeightsDlg::IdDelete, WndKind::IconButton, "", 172, 48, 32, 32, WS_TABSTOP};
    del.icon = CViewBarHeightsDlg::IconDelete;
    DlgItem mod{CViewBarHeightsDlg::IdModify, WndKind::IconButton, "", 172, 86, 32, 32, WS_TABSTOP};
    mod.icon = CViewBarHeightsDlg::IconModify;
    t.items.push_back(add);
    t.items.push_back(del);
    t.items.push_back(mod);
    DlgItem ok{IDOK, WndKind::PushButton, "OK", 215, 140, 50, 15, WS_TABSTOP};
    ok.defaultButton = true;
    t.items.push_back(ok);
    t.items.push_back({IDCANCEL, WndKind::PushButton, "Cancel", 215, 160, 50, 15, WS_TABSTOP});
    CResources::AddDialog(t);
    return true;
}();

// A height somebody has jumped at (or after) is neither added before nor deleted.
void AlertHeightJumped()
{
    AdminAlert(u"CantAddDeleteBarHeight",
               u"Unable to Add or Delete this bar height because one or more athlete's have jumped at or after "
               u"this bar height.",
               MB_OK | MB_ICONWARNING);
}

} // namespace

CViewBarHeightsDlg::CViewBarHeightsDlg(CWnd* parent) : CDialog(IDD, parent), m_parentWnd(parent)
{
    (void)Registered;
    MapCommand(IdAdd, &CViewBarHeightsDlg::OnAddHeight);
    MapCommand(IdDelete, &CViewBarHeightsDlg::OnDeleteHeight);
    MapCommand(IdModify, &CViewBarHeightsDlg::OnModifyHeight);
    MapControl(LBN_SELCHANGE, IdList, &CViewBarHeightsDlg::OnHeightSelect);
}

CViewBarHeightsDlg::~CViewBarHeightsDlg() = default;

void CViewBarHeightsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IdList, m_list);
    DDX_Control(pDX, IdAdd, m_add);
    DDX_Control(pDX, IdDelete, m_delete);
    DDX_Control(pDX, IdModify, m_modify);
}

bool CViewBarHeightsDlg::OpeningHeightMode() const { return m_pDoc->m_openingHeightEdit != 0; }

int CViewBarHeightsDlg::AthleteIndex() const
{
    // The parent passed to the constructor decides which document list m_athlete indexes.
    const bool checkIn = dynamic_cast<CCheckInRoundDlg*>(m_parentWnd) != nullptr;
    const int entry = checkIn ? m_pDoc->m_checkIn[m_athlete] : m_pDoc->m_order[m_athlete];
    return entry & 0xFF;
}

bool CViewBarHeightsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const bool opening = OpeningHeightMode();
    SetWindowText(opening ? AdminText(u"Dialogs\\ViewBarHeights\\SelectingOpeningHeight", u"Select Opening Height")
                          : AdminText(u"Dialogs\\ViewBarHeights\\Title", u"Bar Heights"));
    SetDlgItemText(IDOK, AdminText(u"General\\OK", u"OK"));
    SetDlgItemText(IDCANCEL, AdminText(u"General\\Cancel", u"Cancel"));
    GiveNormalFont(this, {IdList, IDOK, IDCANCEL});
    SetIcon(127, false);
    for (CButtonST* button : {&m_add, &m_delete, &m_modify}) {
        if (const CFont* font = GetFont())
            button->SetFont(font);
    }
    m_add.SetIcon(IconAdd);
    m_delete.SetIcon(IconDelete);
    m_modify.SetIcon(IconModify);

    FillList();
    if (opening) {
        for (CButtonST* button : {&m_add, &m_delete, &m_modify})
            button->ShowWindow(SW_HIDE);
        const CAthlete& athlete = m_pDoc->GetAthlete(m_eventIndex, m_roundIndex, m_flightIndex, AthleteIndex());
        // The first height at which the athlete has no mark.
        m_list.SetCurSel(athlete.m_marks.GetSize());
    } else {
        // Plain mode hides Cancel, leaving OK, which marks the up-next data as changed.
        m_list.SetCurSel(0);
        if (CWnd* cancel = GetDlgItem(IDCANCEL))
            cancel->ShowWindow(SW_HIDE);
    }
    return true;
}

// Each height is formatted as a mark of the round's event type in the flight's units, following
// the document's whole-inch setting.
void CViewBarHeightsDlg::FillList()
{
    const CVXRound& round = m_pDoc->GetRound(m_eventIndex, m_roundIndex);
    const CVXFlight& flight = m_pDoc->GetFlight(m_eventIndex, m_roundIndex, m_flightIndex);
    m_list.ResetContent();
    for (double height : flight.m_vertical.m_barHeights) {
        CMark mark;
        mark.m_value = height;
        CString text;
        mark.FormatMark(&text, round.m_eventType, flight.m_units, 0, m_pDoc->m_wholeInch != 0, 1, false);
        m_list.AddString(text);
    }
}

void CViewBarHeightsDlg::OnOK()
{
    // In plain mode OK only flags the up-next data as changed.
    if (!OpeningHeightMode()) {
        m_pDoc->m_upNextDirty = 1;
        EndDialog(IDOK);
        return;
    }
    const int i = m_list.GetCurSel();
    const int e = m_eventIndex, r = m_roundIndex, f = m_flightIndex;
    if (m_pDoc->FlightHasMarks(e, r, f, -1, true) && i < m_pDoc->m_attemptNumber - 1) {
        AdminAlert(u"CantChangeOpeningHeight",
                   u"Unable to change this athlete's opening height.  The height is either lower than the current "
                   u"bar height or that athlete has already recorded a jump.",
                   MB_OK | MB_ICONWARNING);
        // Left set, the flag would open the next bar-heights dialog in this mode.
        m_pDoc->m_openingHeightEdit = 0;
        EndDialog(IDOK);
        return;
    }
    const int a = AthleteIndex();
    CVXFlight& flight = m_pDoc->GetFlight(e, r, f);
    // Starting at the first height in a flight that has an alive group keeps the group. It is
    // refilled with every athlete when this athlete has no marks yet, and advancing is turned off.
    // Any other choice turns advancing on.
    if (flight.m_vertical.m_aliveGroupSize == NoAliveGroup || i != 0) {
        m_pDoc->m_aliveAdvance = 1;
    } else {
        if (!m_pDoc->FlightHasMarks(e, r, f, a, true))
            m_pDoc->RefillAliveGroup(e, r, f, flight.CountAthletes(ClassAll));
        m_pDoc->m_aliveAdvance = 0;
    }
    m_pDoc->m_upNextDirty = 1;
    // Passes at every height below the chosen one.
    CAthlete& athlete = m_pDoc->GetAthlete(e, r, f, a);
    athlete.m_marks.RemoveAll();
    for (int k = 0; k < i; ++k) {
        CMark pass;
        for (int32_t& code : pass.m_attempts)
            code = AttemptPass;
        athlete.m_marks.Add(pass);
    }
    m_pDoc->m_openingHeightEdit = 0;
    m_pDoc->SaveDataFile();
    EndDialog(IDOK);
}

void CViewBarHeightsDlg::OnCancel()
{
    // Cancel clears the opening-height flag too, so a later bar-heights dialog opens in plain
    // mode.
    if (m_pDoc && m_pDoc->m_openingHeightEdit)
        m_pDoc->m_openingHeightEdit = 0;
    CDialog::OnCancel();
}

bool CViewBarHeightsDlg::SomeoneJumpedFrom(int height, bool after)
{
    const CVXFlight& flight = m_pDoc->GetFlight(m_eventIndex, m_roundIndex, m_flightIndex);
    // Athletes are taken in competition order, each through the low byte of its order entry.
    const int count = CountFlightAthletes(m_pDoc, m_eventIndex, m_roundIndex, m_flightIndex, ClassAll);
    // The order list may be shorter than the flight, and holds empty slots.
    const int listed = std::min(count, m_pDoc->m_order.GetSize());
    for (int k = 0; k < listed; ++k) {
        const int index = m_pDoc->m_order[k] & 0xFF;
        if (index == EmptyOrderSlot)
            continue;
        const int marks = flight.m_athletes[index].m_marks.GetSize();
        if (marks == 0)
            continue;
        if (after ? height < marks - 1 : marks - 1 >= height)
            return true;
    }
    return false;
}

void CViewBarHeightsDlg::EditHeight(int mode, int index)
{
    CDistanceSelectorDlg selector(this);
    selector.m_selection.m_pDoc = m_pDoc;
    selector.m_selection.m_eventIndex = m_eventIndex;
    selector.m_selection.m_roundIndex = m_roundIndex;
    selector.m_selection.m_flightIndex = m_flightIndex;
    selector.m_selection.m_athleteIndex = 0;
    selector.m_selection.m_mode = mode;
    selector.m_selection.m_barHeightIndex = index;
    // The list is refilled only when the selector is confirmed; cancelling leaves it as shown.
    if (selector.DoModal() == IDOK)
        FillList();
}

void CViewBarHeightsDlg::OnAddHeight()
{
    // With nothing selected, the add goes at the last line. On an empty list s is -1, and any
    // athlete with a mark then blocks the add, since -1 < marks - 1 holds for one mark or more.
    int s = m_list.GetCurSel();
    if (s < 0)
        s = m_list.GetCount() - 1;
    if (SomeoneJumpedFrom(s, true)) {
        AlertHeightJumped();
        return;
    }
    EditHeight(CDistanceSelection::ModeAddHeight, s);
}

void CViewBarHeightsDlg::OnDeleteHeight()
{
    const int s = m_list.GetCurSel();
    if (s < 0) {
        AdminAlert(u"MakeSelection", u"Please make a selection.", MB_OK);
        return;
    }
    if (SomeoneJumpedFrom(s, false)) {
        AlertHeightJumped();
        return;
    }
    // Deletion needs a Yes to the confirmation, the first button of MB_YESNO.
    if (!IsFirstButton(AfxMessageBox(AdminText(u"Prompts\\AreYouSure", u"Are you sure?"), MB_YESNO | MB_ICONQUESTION)))
        return;
    // The height is removed from the flight directly and saved at once; after the refill nothing
    // is selected.
    m_pDoc->GetFlight(m_eventIndex, m_roundIndex, m_flightIndex).m_vertical.m_barHeights.RemoveAt(s);
    m_pDoc->SaveDataFile();
    FillList();
}

void CViewBarHeightsDlg::OnModifyHeight()
{
    const int s = m_list.GetCurSel();
    if (s < 0) {
        AdminAlert(u"MakeSelection", u"Please make a selection.", MB_OK);
        return;
    }
    // Unlike add and delete, a height already jumped may be modified once the official confirms.
    if (SomeoneJumpedFrom(s, false) &&
        !IsFirstButton(AdminAlert(u"ConfirmModifyBarHeight",
                                  u"An athlete has jumped at or after the bar height you have selected to modify.  "
                                  u"Continuing could make your results invalid.  Do you wish to continue?",
                                  MB_YESNO | MB_ICONQUESTION)))
        return;
    EditHeight(CDistanceSelection::ModeModifyHeight, s);
}

void CViewBarHeightsDlg::OnHeightSelect()
{
    if (OpeningHeightMode())
        return;
    // Plain mode enables the keys whenever a height is selected; opening mode leaves them hidden.
    for (CButtonST* button : {&m_add, &m_delete, &m_modify})
        button->EnableWindow(true);
}
