/*
 * Defines and drives the distance/height dialog, whose logic lives in the m_selection member. The
 * dialog template is registered once during static initialisation. OnInitDialog opens the
 * selection and titles and labels the window from it. The four digit-group buttons, the scroll bar
 * and OK then call into m_selection and redraw through ShowGroups. m_selection must be set up by
 * the opener before the dialog runs, because OnInitDialog reads its caption key, units and visible
 * groups.
 */
#include "app/CDistanceSelectorDlg.h"

#include "app/AppFonts.h"
#include "app/CVextraAppBase.h"
#include "app/MarkDataShell.h"

namespace {

// Holds the control IDs in the same order as m_groups, so index i ties the button in m_groups[i]
// to the ID GroupIds[i] in both DoDataExchange and ShowGroups.
const int GroupIds[4] = {CDistanceSelection::GroupWhole, CDistanceSelection::GroupSmall,
                         CDistanceSelection::GroupFraction, CDistanceSelection::GroupMillimetre};

// Runs once, while the namespace-scope constants are initialised, and adds dialog IDD to
// CResources; the value itself only exists so the constructor can refer to it.
const bool Registered = [] {
    DialogTemplate t;
    t.id = CDistanceSelectorDlg::IDD;
    t.caption = "Set Distance/Height";
    t.cx = 230;
    t.cy = 110;
    auto add = [&](int id, WndKind kind, const char* text, int x, int y, int cx, int cy, DWORD style = 0) {
        t.items.push_back({id, kind, text, x, y, cx, cy, style});
    };
    add(CDistanceSelection::GroupWhole, WndKind::IconButton, "0", 10, 10, 40, 40, WS_TABSTOP);
    add(CDistanceSelection::GroupSmall, WndKind::IconButton, "00", 60, 10, 40, 40, WS_TABSTOP);
    add(CDistanceSelection::GroupFraction, WndKind::IconButton, "0", 110, 10, 40, 40, WS_TABSTOP);
    // The fraction and millimetre buttons share one rectangle; ShowGroups decides which of them is
    // visible through IsGroupShown.
    add(CDistanceSelection::GroupMillimetre, WndKind::IconButton, "0", 110, 10, 40, 40, WS_TABSTOP);
    add(CDistanceSelectorDlg::IdWholeLabel, WndKind::Static, "Meters", 10, 54, 40, 10, SS_CENTER);
    add(CDistanceSelectorDlg::IdSmallLabel, WndKind::Static, "cm", 60, 54, 40, 10, SS_CENTER);
    add(CDistanceSelectorDlg::IdMillimetreLabel, WndKind::Static, "mm", 110, 54, 40, 10, SS_CENTER);
    add(CDistanceSelectorDlg::IdScroll, WndKind::ScrollBar, "", 160, 10, 12, 54, SBS_VERT);
    DlgItem ok{IDOK, WndKind::PushButton, "OK", 180, 10, 44, 15, WS_TABSTOP};
    ok.defaultButton = true;
    t.items.push_back(ok);
    add(IDCANCEL, WndKind::PushButton, "Cancel", 180, 30, 44, 15, WS_TABSTOP);
    CResources::AddDialog(t);
    return true;
}();

} // namespace

CDistanceSelectorDlg::CDistanceSelectorDlg(CWnd* parent) : CNotFullScreenDialog(IDD, parent)
{
    (void)Registered;
    // Sends a click on any ID from GroupWhole through GroupMillimetre to OnGroup with the ID,
    // which is then handed to the selection as the group to select.
    MapCommandRange(CDistanceSelection::GroupWhole, CDistanceSelection::GroupMillimetre, &CDistanceSelectorDlg::OnGroup);
    // Routes the selection's log lines to the shell's log, and drops them while MarkDataShell
    // returns null.
    m_selection.m_log = [](const CString& line) {
        if (CVextraAppBase* shell = MarkDataShell())
            shell->AppendLogLine(line);
    };
}

void CDistanceSelectorDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    for (int i = 0; i < 4; ++i)
        DDX_Control(pDX, GroupIds[i], m_groups[i]);
}

bool CDistanceSelectorDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Gives a first title before Open; the title is replaced further down once the selection can
    // supply its own caption key.
    SetWindowText(ConfigText(u"\\Strings\\Dialogs\\DistanceSelector\\Title", u"Set Distance/Height"));
    // Open has to come before GetCaptionKey, IsImperial and IsGroupShown, which all read the state
    // it prepares.
    m_selection.Open();
    CString key, fallback;
    m_selection.GetCaptionKey(&key, &fallback);
    SetWindowText(ConfigText(CString(u"\\Strings\\Dialogs\\DistanceSelector\\") + key, fallback));
    const bool imperial = m_selection.IsImperial();
    // Imperial mode renames the two unit labels (Feet/Inches instead of Meters/cm); the millimetre
    // label keeps its text in both modes.
    SetDlgItemText(IdWholeLabel, imperial ? ConfigText(u"\\Strings\\General\\Feet", u"Feet")
                                          : ConfigText(u"\\Strings\\General\\Meters", u"Meters"));
    SetDlgItemText(IdSmallLabel, imperial ? ConfigText(u"\\Strings\\General\\Inches", u"Inches")
                                          : ConfigText(u"\\Strings\\General\\Centimeters", u"cm"));
    SetDlgItemText(IdMillimetreLabel, ConfigText(u"\\Strings\\General\\Millimeters", u"mm"));
    // Only the whole and millimetre labels follow their groups' visibility; the small-unit label
    // is always left shown.
    if (CWnd* label = GetDlgItem(IdWholeLabel))
        label->ShowWindow(m_selection.IsGroupShown(CDistanceSelection::GroupWhole) ? SW_SHOW : SW_HIDE);
    if (CWnd* label = GetDlgItem(IdMillimetreLabel))
        label->ShowWindow(m_selection.IsGroupShown(CDistanceSelection::GroupMillimetre) ? SW_SHOW : SW_HIDE);
    if (NormalFont.IsCreated())
        for (CButtonST& group : m_groups)
            group.SetFont(&NormalFont);
    ShowGroups();
    return true;
}

void CDistanceSelectorDlg::ShowGroups()
{
    for (int i = 0; i < 4; ++i) {
        const int id = GroupIds[i];
        m_groups[i].ShowWindow(m_selection.IsGroupShown(id) ? SW_SHOW : SW_HIDE);
        m_groups[i].SetWindowText(m_selection.GetText(id));
        // The selected group is painted green in all three button states (hover, normal, focus),
        // so the highlight does not flicker as the mouse moves; other groups revert to the default
        // colour.
        const COLORREF bk = id == m_selection.GetSelected() ? RGB(0, 255, 0) : CLR_DEFAULT;
        m_groups[i].SetColor(CButtonST::BTNST_COLOR_BK_IN, bk);
        m_groups[i].SetColor(CButtonST::BTNST_COLOR_BK_OUT, bk);
        m_groups[i].SetColor(CButtonST::BTNST_COLOR_BK_FOCUS, bk);
    }
}

void CDistanceSelectorDlg::OnGroup(UINT id)
{
    m_selection.Select(static_cast<int>(id));
    ShowGroups();
}

// SB_LINEUP steps the selected value by +1 and SB_LINEDOWN by -1; any other scroll code changes
// nothing but still repaints the groups.
void CDistanceSelectorDlg::OnVScroll(UINT code, UINT, CWnd*)
{
    if (code == SB_LINEUP)
        m_selection.Step(+1);
    else if (code == SB_LINEDOWN)
        m_selection.Step(-1);
    ShowGroups();
}

void CDistanceSelectorDlg::OnOK()
{
    // Apply decides the dialog's answer: only CloseOk closes with IDOK, and every other result
    // closes with IDCANCEL.
    EndDialog(m_selection.Apply() == CDistanceSelection::CloseOk ? IDOK : IDCANCEL);
}
