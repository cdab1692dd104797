/*
 * Shows and resets the total station's control-point readings for the current event, and for a
 * horizontal jump each further board's offset. The readings live in the configuration tree under
 * "\Tacheon\Control\Near" or "...\Far"; PointGroup picks the branch from m_near, and throws always
 * use Near. The board list's selection decides what shows: position 0, or no selection, shows the
 * control point's angle and horizontal distance, while a later position shows that board's offset.
 * Set runs the transfer dialog in laser-control mode and then redraws; Reset zeroes values in
 * memory; only OK writes the configuration out. Round and Flight throw without a document, so
 * m_pDoc and the indexes must be set before DoModal.
 */
#include "links/CSetupTacheonControlsDlg.h"

#include <iterator>

#include "app/AppFonts.h"
#include "app/CVextraAppBase.h"
#include "app/MarkDataShell.h"
#include "foundation/BuiltInDefaults.h"
#include "foundation/CInvalidArgException.h"
#include "foundation/KRNode.h"
#include "links/CSetupTacheonDlg.h"
#include "links/CTransferDlg.h"
#include "model/CVextraDoc.h"
#include "model/JumpBoards.h"

namespace {

// Each line gives a key under Tacheon, a type after the colon and a starting value of zero; the
// keys cover the measure type and five readings for each of the two points.
const char16_t* const kControlDefaults[] = {
    u"Tacheon\\MeasureType:Int=0",
    u"Tacheon\\Control\\Near\\HorizAngle:Int=0",
    u"Tacheon\\Control\\Near\\VertAngle:Int=0",
    u"Tacheon\\Control\\Near\\SlopeDist:Float=0",
    u"Tacheon\\Control\\Near\\HorizDist:Float=0",
    u"Tacheon\\Control\\Near\\HeightDiff:Float=0",
    u"Tacheon\\Control\\Far\\HorizAngle:Int=0",
    u"Tacheon\\Control\\Far\\VertAngle:Int=0",
    u"Tacheon\\Control\\Far\\SlopeDist:Float=0",
    u"Tacheon\\Control\\Far\\HorizDist:Float=0",
    u"Tacheon\\Control\\Far\\HeightDiff:Float=0",
};

// A namespace-scope object that hands the default lines over when this file's statics are
// initialised.
const DefaultLinesRegistration kRegistration(kControlDefaults, std::size(kControlDefaults));

// Builds the dialog template during static initialisation. The rows below the list sit at fixed
// positions, and OnInitDialog moves them up when the list is not wanted.
const bool Registered = [] {
    DialogTemplate t;
    t.id = CSetupTacheonControlsDlg::IDD;
    t.caption = "Set Tacheon Control(s)";
    t.cx = 200;
    t.cy = 144;
    auto add = [&](int id, WndKind kind, const char* text, int x, int y, int cx, int cy, DWORD style = 0) {
        t.items.push_back({id, kind, text, x, y, cx, cy, style});
    };
    add(CSetupTacheonControlsDlg::IdEventLine, WndKind::Static, "Event Name", 7, 7, 186, 12, SS_CENTER);
    add(CSetupTacheonControlsDlg::IdBoardList, WndKind::ListBox, "", 7, 22, 186, 42,
        WS_TABSTOP | WS_BORDER | WS_VSCROLL);
    add(CSetupTacheonControlsDlg::IdNear, WndKind::IconButton, "Near", 7, 68, 60, 16, WS_TABSTOP);
    add(CSetupTacheonControlsDlg::IdFar, WndKind::IconButton, "Far", 73, 68, 60, 16, WS_TABSTOP);
    add(CSetupTacheonControlsDlg::IdDistanceLabel, WndKind::Static, "Laser to Board:", 7, 90, 110, 10);
    add(CSetupTacheonControlsDlg::IdDistance, WndKind::Edit, "", 120, 88, 73, 14, WS_BORDER | ES_READONLY);
    add(CSetupTacheonControlsDlg::IdAngleLabel, WndKind::Static, "Angle:", 7, 108, 110, 10);
    add(CSetupTacheonControlsDlg::IdAngle, WndKind::Edit, "", 120, 106, 73, 14, WS_BORDER | ES_READONLY);
    add(CSetupTacheonControlsDlg::IdSet, WndKind::PushButton, "Set", 7, 124, 50, 15, WS_TABSTOP);
    add(CSetupTacheonControlsDlg::IdReset, WndKind::PushButton, "Reset", 63, 124, 50, 15, WS_TABSTOP);
    DlgItem ok{IDOK, WndKind::PushButton, "OK", 143, 124, 50, 15, WS_TABSTOP};
    t.items.push_back(ok);
    CResources::AddDialog(t);
    return true;
}();

// Looks up a caption under the controls dialog's strings branch, so "Near" reads
// "\Strings\Dialogs\Setup\Tacheon\Controls\Near"; the fallback is used when the tree has no text
// there.
CString ControlsText(const char16_t* key, const char16_t* fallback)
{
    return ConfigText(CString(u"\\Strings\\Dialogs\\Setup\\Tacheon\\Controls\\") + key, fallback);
}

CString InfoText(const char16_t* key, const char16_t* fallback)
{
    return ConfigText(CString(u"\\Strings\\Info\\") + key, fallback);
}

// Both return nullptr when there is no configuration root; OnReset checks the result before
// writing through it.
KRInt* IntNode(const CString& path) { return ConfigRoot ? ConfigRoot->GetInt(path) : nullptr; }
KRFloat* FloatNode(const CString& path) { return ConfigRoot ? ConfigRoot->GetFloat(path) : nullptr; }

} // namespace

void RegisterTacheonControlDefaults() { RegisterDefaultLines(kControlDefaults, std::size(kControlDefaults)); }

// Referencing Registered ties the template's initialiser to this constructor. The maps route the
// two point buttons, the list's selection change and Set and Reset to their handlers.
CSetupTacheonControlsDlg::CSetupTacheonControlsDlg(CWnd* parent) : CDialog(IDD, parent)
{
    (void)Registered;
    MapCommand(IdNear, &CSetupTacheonControlsDlg::OnNear);
    MapCommand(IdFar, &CSetupTacheonControlsDlg::OnFar);
    MapControl(LBN_SELCHANGE, IdBoardList, &CSetupTacheonControlsDlg::OnSelChangeBoardList);
    MapCommand(IdSet, &CSetupTacheonControlsDlg::OnSet);
    MapCommand(IdReset, &CSetupTacheonControlsDlg::OnReset);
}

void CSetupTacheonControlsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IdBoardList, m_boardList);
    DDX_Control(pDX, IdNear, m_nearButton);
    DDX_Control(pDX, IdFar, m_farButton);
}

// Throws when the document is missing instead of dereferencing null; every display method reaches
// the event type or units through this or Flight.
CVXRound& CSetupTacheonControlsDlg::Round()
{
    if (!m_pDoc)
        throw CInvalidArgException("no document");
    return m_pDoc->GetRound(m_event, m_round);
}

CVXFlight& CSetupTacheonControlsDlg::Flight()
{
    if (!m_pDoc)
        throw CInvalidArgException("no document");
    return m_pDoc->GetFlight(m_event, m_round, m_flight);
}

// Both test class bits of the round's event type, so an event outside both classes is neither a
// jump nor a throw.
bool CSetupTacheonControlsDlg::IsJump() { return (Round().m_eventType & EventClassHorizontalJump) != 0; }
bool CSetupTacheonControlsDlg::IsThrow() { return (Round().m_eventType & EventClassThrow) != 0; }

// A throw shows Near even when m_near is false; for a jump m_near decides, so pressing Far
// switches the keys read to "\Tacheon\Control\Far\...".
CString CSetupTacheonControlsDlg::PointGroup() { return m_near || IsThrow() ? u"Near" : u"Far"; }

// Logging quietly does nothing when no shell is available.
void CSetupTacheonControlsDlg::Log(const CString& line)
{
    if (CVextraAppBase* shell = MarkDataShell())
        shell->AppendLogLine(line);
}

// Formats a distance as the event's marks are formatted: by the round's event type, in the
// flight's units, and with the document's whole-inch flag.
CString CSetupTacheonControlsDlg::DistanceText(double value)
{
    CMark mark;
    mark.m_value = value;
    CString text;
    mark.FormatMark(&text, Round().m_eventType, Flight().m_units, 0, m_pDoc->m_wholeInch != 0, 2, false);
    return text;
}

// Only the stored horizontal angle is read. It is placed in the first laser component of a scratch
// mark so the mark's own angle formatter produces the text, which is shown and also logged.
void CSetupTacheonControlsDlg::ShowAngle()
{
    CMark mark;
    mark.m_laser[0].m_horizAngle =
        ConfigInt(CString(u"\\Tacheon\\Control\\") + PointGroup() + u"\\HorizAngle", 0);
    CString text;
    mark.FormatComponentAngle(&text, 3, 0);
    SetDlgItemText(IdAngle, text);
    Log(InfoText(u"LaserControlsAngle", u"Tacheon controls angle") + u":" + text);
}

// Shows the chosen point's horizontal distance, with 0 when the key is absent, and logs the same
// text.
void CSetupTacheonControlsDlg::ShowDistance()
{
    const CString text =
        DistanceText(ConfigFloat(CString(u"\\Tacheon\\Control\\") + PointGroup() + u"\\HorizDist", 0.0));
    SetDlgItemText(IdDistance, text);
    Log(InfoText(u"LaserControlsDist", u"Tacheon controls distance") + u":" + text);
}

// Out-of-range positions are ignored. A board with no Offset value shows as 0 rather than failing.
void CSetupTacheonControlsDlg::ShowBoard(int board)
{
    if (board >= CountJumpBoards())
        return;
    const KRFloat* offset = GetJumpBoard(board)->GetFloat(u"Offset");
    const CString text = DistanceText(offset ? offset->m_value : 0.0);
    SetDlgItemText(IdDistance, text);
    Log(InfoText(u"LaserControlsDist", u"Tacheon controls distance") + u":" + text);
}

// A selection of 0 means the first board, whose distance is the control point's own; -1, as for a
// throw whose list is empty and hidden, falls into the same case. For example, position 2 shows
// board 2's offset.
void CSetupTacheonControlsDlg::ShowDistanceOrBoard()
{
    const int position = m_boardList.GetCurSel();
    if (position <= 0)
        ShowDistance();
    else
        ShowBoard(position);
}

// Paints the chosen point's button in m_highlight for the three background states (out, pressed,
// focused) and returns the other to the default, so exactly one button stands out.
void CSetupTacheonControlsDlg::SetHighlight()
{
    const COLORREF nearColour = m_near ? m_highlight : CLR_DEFAULT;
    const COLORREF farColour = m_near ? CLR_DEFAULT : m_highlight;
    for (int index : {CButtonST::BTNST_COLOR_BK_OUT, CButtonST::BTNST_COLOR_BK_IN, CButtonST::BTNST_COLOR_BK_FOCUS}) {
        m_nearButton.SetColor(index, nearColour);
        m_farButton.SetColor(index, farColour);
    }
}

// Returns false only where it has moved focus to a point button itself, so the framework keeps
// that focus; all other paths return true.
bool CSetupTacheonControlsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(ControlsText(u"Title", u"Set Tacheon Control(s)"));
    SetDlgItemText(IdNear, ControlsText(u"Near", u"Near"));
    SetDlgItemText(IdFar, ControlsText(u"Far", u"Far"));
    SetDlgItemText(IdDistanceLabel, IsJump() ? ControlsText(u"LaserToBoard", u"Laser to Board") + u":"
                                             : ControlsText(u"LaserToCircleCenter", u"Laser to Circle Center") + u":");
    SetDlgItemText(IdAngleLabel, ControlsText(u"Angle", u"Angle") + u":");
    SetDlgItemText(IdSet, ControlsText(u"Set", u"Set"));
    SetDlgItemText(IdReset, ControlsText(u"Reset", u"Reset"));
    SetDlgItemText(IDOK, ConfigText(u"\\Strings\\General\\OK", u"OK"));
    if (NormalFont.IsCreated())
        for (CWnd* child : Children())
            child->SetFont(&NormalFont);
    SetIcon(127, false);
    SetDlgItemText(IdEventLine, CSetupTacheonDlg::EventLine(m_pDoc, m_event, m_round, m_flight));

    // Throws use a single point and no boards, so the list and the Near/Far buttons are hidden.
    if (IsThrow())
        for (int id : {IdBoardList, IdNear, IdFar})
            GetDlgItem(id)->ShowWindow(SW_HIDE);
    ShowAngle();
    ShowDistance();
    // For events that are not jumps, the distance and angle rows and the Set/Reset row move up by
    // the gap between the distance label and the list. With the template's positions, 90 against
    // 22 gives a shift of 68.
    if (!IsJump()) {
        const int up = GetDlgItem(IdDistanceLabel)->PlaceInParent().top - m_boardList.PlaceInParent().top;
        for (int id : {IdDistanceLabel, IdDistance, IdAngleLabel, IdAngle, IdSet, IdReset}) {
            CWnd* item = GetDlgItem(id);
            CRect r = item->PlaceInParent();
            r.OffsetRect(0, -up);
            item->MoveWindow(r);
        }
    } else if (CountJumpBoards() > 0) {
        for (int n = 0; n < CountJumpBoards(); ++n)
            m_boardList.AddString(GetJumpBoard(n)->GetString(u"Name"));
        m_boardList.SetCurSel(0);
        (m_near ? m_nearButton : m_farButton).SetFocus();
        SetHighlight();
        return false;
    }
    return true;
}

// Switches to the near point and redraws both readings and the highlight; OnFar is its mirror.
void CSetupTacheonControlsDlg::OnNear()
{
    m_near = true;
    ShowAngle();
    ShowDistance();
    SetHighlight();
}

void CSetupTacheonControlsDlg::OnFar()
{
    m_near = false;
    ShowAngle();
    ShowDistance();
    SetHighlight();
}

// The first board is measured from the control points, so it shows the point buttons and angle. A
// later board shows only its offset from the first, under a label such as "Board 1 To Board 3:"
// built from the two boards' names.
void CSetupTacheonControlsDlg::OnSelChangeBoardList()
{
    const int position = m_boardList.GetCurSel();
    if (position < 0)
        return;
    const bool firstBoard = position == 0;
    if (!firstBoard) {
        CString label = GetJumpBoard(0)->GetString(u"Name");
        label += u" " + ConfigText(u"\\Strings\\Dialogs\\General\\To", u"To") + u" ";
        label += GetJumpBoard(position)->GetString(u"Name") + u":";
        SetDlgItemText(IdDistanceLabel, label);
        ShowBoard(position);
    } else {
        SetDlgItemText(IdDistanceLabel, ControlsText(u"LaserToBoard", u"Laser to Board") + u":");
    }
    for (int id : {IdNear, IdFar, IdAngleLabel, IdAngle})
        GetDlgItem(id)->ShowWindow(firstBoard ? SW_SHOW : SW_HIDE);
    if (firstBoard) {
        ShowAngle();
        ShowDistance();
    }
}

// Set needs the measuring plug-in. A further board is measured against board 1, so both points'
// horizontal distances must be non-zero first; zero is the unset default from kControlDefaults.
void CSetupTacheonControlsDlg::OnSet()
{
    CVextraAppBase* shell = MarkDataShell();
    if (!shell || !shell->IsTacheonLoaded()) {
        ProgramAlert(u"PluginNotInstalled",
                     u"The plug-in required to complete this operation has not been installed.",
                     CVextraAppBase::BoxOk);
        return;
    }
    Log(InfoText(u"LaserControlsStart", u"Tacheon controls setup started"));
    const int position = m_boardList.GetCurSel();
    if (IsJump() && position > 0 &&
        (ConfigFloat(u"\\Tacheon\\Control\\Near\\HorizDist", 0.0) == 0.0 ||
         ConfigFloat(u"\\Tacheon\\Control\\Far\\HorizDist", 0.0) == 0.0)) {
        ProgramAlert(u"BoardControlsNotSet", u"The Board #1 controls have not been set.", CVextraAppBase::BoxOk);
        Log(InfoText(u"LaserControlsEnd", u"Tacheon controls setup complete"));
        return;
    }
    CTransferDlg transfer(this);
    transfer.m_pDoc = m_pDoc;
    transfer.m_eventIndex = m_event;
    transfer.m_roundIndex = m_round;
    transfer.m_flightIndex = m_flight;
    transfer.m_mode = TransferLaserControl;
    transfer.m_nearPoint = m_near ? 1 : 0;
    // Throws and an empty selection both measure board 0; otherwise the list position is the board
    // number, so position 2 measures board 2.
    transfer.m_boardNumber = IsThrow() || position < 0 ? 0 : position;
    transfer.DoModal();
    // Redraws whatever the transfer's result, so values it changed show at once.
    ShowAngle();
    ShowDistanceOrBoard();
    Log(InfoText(u"LaserControlsEnd", u"Tacheon controls setup complete"));
}

// For a further board, only that board's offset is zeroed. Otherwise all five readings of the
// current point are zeroed, and keys missing from the tree are skipped. The changes stay in memory
// until OK saves them.
void CSetupTacheonControlsDlg::OnReset()
{
    const int position = m_boardList.GetCurSel();
    if (position > 0) {
        if (KRGroup* board = GetJumpBoard(position))
            if (KRFloat* offset = board->GetFloat(u"Offset"))
                offset->m_value = 0.0;
        ShowBoard(position);
    } else {
        const CString group = CString(u"\\Tacheon\\Control\\") + PointGroup() + u"\\";
        for (const char16_t* key : {u"HorizAngle", u"VertAngle"})
            if (KRInt* node = IntNode(group + key))
                node->Set(0);
        for (const char16_t* key : {u"SlopeDist", u"HorizDist", u"HeightDiff"})
            if (KRFloat* node = FloatNode(group + key))
                node->m_value = 0.0;
    }
    ShowAngle();
    ShowDistanceOrBoard();
    Log(InfoText(u"LaserControlsReset", u"Tacheon controls reset"));
}

// An alert is raised when there is no shell or saving fails, but the dialog closes with IDOK
// either way.
void CSetupTacheonControlsDlg::OnOK()
{
    CVextraAppBase* shell = MarkDataShell();
    if (!shell || !shell->SaveConfiguration())
        ProgramAlert(u"ErrWriteReg", u"", CVextraAppBase::BoxOk);
    EndDialog(IDOK);
}
