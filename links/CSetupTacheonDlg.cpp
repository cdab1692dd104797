/*
 * Prepares the current event for laser measuring, reading and writing the flight found by m_event,
 * m_round and m_flight in the document. For jumps the radius row and throw list are hidden and the
 * buttons below take their place. For other events the list offers throw kinds, each with a
 * radius. The flight's circle radius uses -1 as "unset", and initialisation fills an unset radius
 * from the event's default. The other buttons open the control-point dialog, the distance
 * selector, the help pager or a device test whose result is only displayed. Back returns IDOK and
 * Finish or Cancel return IDCANCEL.
 */
#include "links/CSetupTacheonDlg.h"

#include "app/AppFonts.h"
#include "app/CDistanceSelectorDlg.h"
#include "app/MarkDataShell.h"
#include "foundation/CInvalidArgException.h"
#include "links/CSetupTacheonControlsDlg.h"
#include "links/CSetupTacheonHelpDlg.h"
#include "links/DeviceTestTransfers.h"
#include "model/CVextraDoc.h"

namespace {

// Builds the template at static initialisation; Back is created hidden and Finish is the default
// button.
const bool Registered = [] {
    DialogTemplate t;
    t.id = CSetupTacheonDlg::IDD;
    t.caption = "Set up Tacheon";
    t.cx = 200;
    t.cy = 188;
    auto add = [&](int id, WndKind kind, const char* text, int x, int y, int cx, int cy, DWORD style = 0) {
        t.items.push_back({id, kind, text, x, y, cx, cy, style});
    };
    add(CSetupTacheonDlg::IdEventLine, WndKind::Static, "Event Name", 7, 7, 186, 12, SS_CENTER);
    add(CSetupTacheonDlg::IdRadiusLabel, WndKind::Static, "Circle Radius:", 7, 26, 80, 10);
    add(CSetupTacheonDlg::IdRadius, WndKind::PushButton, "Will show Radius", 90, 23, 103, 15, WS_TABSTOP);
    add(CSetupTacheonDlg::IdThrowList, WndKind::ListBox, "", 7, 44, 186, 56, WS_TABSTOP | WS_BORDER | WS_VSCROLL);
    add(CSetupTacheonDlg::IdSetControls, WndKind::PushButton, "Set Control(s)", 7, 106, 94, 15, WS_TABSTOP);
    add(CSetupTacheonDlg::IdTestMeasure, WndKind::PushButton, "Test Measurement", 7, 126, 94, 15, WS_TABSTOP);
    add(CSetupTacheonDlg::IdTestResult, WndKind::Edit, "", 107, 126, 86, 15, WS_BORDER | ES_READONLY);
    DlgItem back{CSetupTacheonDlg::IdBack, WndKind::PushButton, "Back", 7, 166, 50, 15, WS_TABSTOP};
    back.hidden = true;
    t.items.push_back(back);
    DlgItem finish{CSetupTacheonDlg::IdFinish, WndKind::PushButton, "Finish", 75, 166, 50, 15, WS_TABSTOP};
    finish.defaultButton = true;
    t.items.push_back(finish);
    add(CSetupTacheonDlg::IdHelp, WndKind::PushButton, "?", 170, 166, 23, 15, WS_TABSTOP);
    CResources::AddDialog(t);
    return true;
}();

// Row n is list position n and pairs with ThrowRadius[n]: each row holds a key under
// "\Strings\EventTypes\" and the fallback text. Picking Discus Throw (row 2) therefore stores
// 1.25.
const char16_t* const ThrowKeys[5][2] = {
    {u"ShotPut", u"Shot Put"},         {u"HammerThrow", u"Hammer Throw"},   {u"DiscusThrow", u"Discus Throw"},
    {u"JavelinThrow", u"Javelin Throw"}, {u"WeightThrow", u"Weight Throw"},
};
// The radius in metres of each entry of the throw list.
const double ThrowRadius[5] = {1.067, 1.067, 1.25, 8.0, 1.067};

// Reads a caption under "\Strings\Dialogs\Setup\Tacheon\", falling back to the given text.
CString SetupText(const char16_t* key, const char16_t* fallback)
{
    return ConfigText(CString(u"\\Strings\\Dialogs\\Setup\\Tacheon\\") + key, fallback);
}

} // namespace

// Referencing Registered ties the template's initialiser to this constructor. The maps send the
// throw list's selection change and each button to its handler.
CSetupTacheonDlg::CSetupTacheonDlg(CWnd* parent) : CDialog(IDD, parent)
{
    (void)Registered;
    MapControl(LBN_SELCHANGE, IdThrowList, &CSetupTacheonDlg::OnSelChangeThrowList);
    MapCommand(IdRadius, &CSetupTacheonDlg::OnRadius);
    MapCommand(IdSetControls, &CSetupTacheonDlg::OnSetControls);
    MapCommand(IdTestMeasure, &CSetupTacheonDlg::OnTestMeasure);
    MapCommand(IdHelp, &CSetupTacheonDlg::OnHelp);
    MapCommand(IdBack, &CSetupTacheonDlg::OnBack);
    MapCommand(IdFinish, &CSetupTacheonDlg::OnFinish);
}

void CSetupTacheonDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IdThrowList, m_throwList);
}

// Throws on a missing document; StoreRadius, ShowRadius and OnInitDialog all depend on it.
CVXRound& CSetupTacheonDlg::Round()
{
    if (!m_pDoc)
        throw CInvalidArgException("no document");
    return m_pDoc->GetRound(m_event, m_round);
}

CVXFlight& CSetupTacheonDlg::Flight()
{
    if (!m_pDoc)
        throw CInvalidArgException("no document");
    return m_pDoc->GetFlight(m_event, m_round, m_flight);
}

// Gives the same radius as ThrowRadius for each throw kind, so a seeded radius matches what
// picking that kind from the list would store; for example, EventHammerThrow gives 1.067. The -1
// result matches the flight's "unset" value, and OnInitDialog never stores it.
double CSetupTacheonDlg::DefaultCircleRadius(uint32_t eventType)
{
    switch (eventType) {
    case EventDiscusThrow:
        return 1.25;
    case EventHammerThrow:
    case EventShotPut:
    case EventWeightThrow:
        return 1.067;
    case EventJavelinThrow:
        return 8.0;
    default:
        return -1.0;
    }
}

// The numbers shown are the event's, round's and flight's m_number fields, not the indexes passed
// in; an event named "Shot Put" with numbers 3, 1 and 2 gives "Shot Put (3,1,2)". Throws without a
// document.
CString CSetupTacheonDlg::EventLine(CVextraDoc* doc, int event, int round, int flight)
{
    if (!doc)
        throw CInvalidArgException("no document");
    const CVXEvent& e = doc->GetEvent(event);
    return CString::Formatted(u"%s (%d,%d,%d)", e.m_name, e.m_number, doc->GetRound(event, round).m_number,
                              doc->GetFlight(event, round, flight).m_number);
}

bool CSetupTacheonDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(SetupText(u"Title", u"Set up Tacheon"));
    SetDlgItemText(IdRadiusLabel, SetupText(u"CircleRadius", u"Circle Radius") + u":");
    SetDlgItemText(IdSetControls, SetupText(u"SetControls", u"Set Control(s)"));
    SetDlgItemText(IdTestMeasure, SetupText(u"TestMeasure", u"Test Measurement"));
    SetDlgItemText(IdBack, SetupText(u"Back", u"Back"));
    SetDlgItemText(IdFinish, ConfigText(u"\\Strings\\General\\OK", u"OK"));
    if (NormalFont.IsCreated())
        for (int id : {IdRadiusLabel, IdThrowList, IdRadius, IdSetControls, IdTestMeasure, IdTestResult, IdBack,
                       IdFinish, IdHelp, IdEventLine})
            if (CWnd* item = GetDlgItem(id))
                item->SetFont(&NormalFont);
    SetIcon(127, false);
    SetDlgItemText(IdEventLine, EventLine(m_pDoc, m_event, m_round, m_flight));

    // The test is on the horizontal-jump class bit, so every jump kind takes this branch.
    if (Round().m_eventType & EventClassHorizontalJump) {
        for (int id : {IdRadiusLabel, IdRadius, IdThrowList})
            GetDlgItem(id)->ShowWindow(SW_HIDE);
        // "Set Control(s)" and what follows it take the list's place.
        const int up = GetDlgItem(IdSetControls)->PlaceInParent().top - m_throwList.PlaceInParent().top;
        for (int id : {IdSetControls, IdTestMeasure, IdTestResult}) {
            CWnd* item = GetDlgItem(id);
            CRect r = item->PlaceInParent();
            r.OffsetRect(0, -up);
            item->MoveWindow(r);
        }
    } else {
        for (const auto& entry : ThrowKeys)
            m_throwList.AddString(ConfigText(CString(u"\\Strings\\EventTypes\\") + entry[0], entry[1]));
        // Only an unset radius is seeded, so a radius chosen earlier survives reopening the
        // dialog.
        if (Flight().m_horizontal.m_circleRadius == -1.0) {
            const double radius = DefaultCircleRadius(Round().m_eventType);
            if (radius != -1.0)
                StoreRadius(radius);
        }
        ShowRadius();
    }
    // Measure type 1 hides Set Control(s); OnSetControls also refuses any non-zero type, so hidden
    // or not, it does nothing then.
    if (ConfigInt(u"\\Tacheon\\MeasureType", 0) == 1)
        GetDlgItem(IdSetControls)->ShowWindow(SW_HIDE);
    GetDlgItem(IdBack)->ShowWindow(SW_HIDE);
    return true;
}

// In an imperial flight the metric value is converted before it is stored, so m_circleRadius is
// always in the flight's units, as ShowRadius expects.
void CSetupTacheonDlg::StoreRadius(double metres)
{
    CMark radius;
    radius.m_value = metres;
    if (Flight().m_units == UnitsImperial)
        radius.ConvertUnits(1, EventOtherThrow);
    Flight().m_horizontal.m_circleRadius = radius.m_value;
}

// The radius button shows "Not Set" for -1; any other value is formatted with the flight's units
// and the document's whole-inch flag.
void CSetupTacheonDlg::ShowRadius()
{
    const double radius = Flight().m_horizontal.m_circleRadius;
    if (radius == -1.0) {
        SetDlgItemText(IdRadius, SetupText(u"NotSet", u"Not Set"));
        return;
    }
    CMark mark;
    mark.m_value = radius;
    CString text;
    mark.FormatMark(&text, Round().m_eventType, Flight().m_units, 0, m_pDoc->m_wholeInch != 0, 2, false);
    SetDlgItemText(IdRadius, text);
}

// The bounds keep the index inside ThrowRadius's five entries; -1 means no selection.
void CSetupTacheonDlg::OnSelChangeThrowList()
{
    const int sel = m_throwList.GetCurSel();
    if (sel < 0 || sel >= 5)
        return;
    StoreRadius(ThrowRadius[sel]);
    ShowRadius();
}

// The distance selector edits the radius itself. On OK the button is redrawn and the list
// selection is cleared, since the radius no longer comes from a list entry; any other result
// leaves everything as it was.
void CSetupTacheonDlg::OnRadius()
{
    CDistanceSelectorDlg selector(this);
    selector.m_selection.m_pDoc = m_pDoc;
    selector.m_selection.m_eventIndex = m_event;
    selector.m_selection.m_roundIndex = m_round;
    selector.m_selection.m_flightIndex = m_flight;
    selector.m_selection.m_mode = CDistanceSelection::ModeCircleRadius;
    if (selector.DoModal() != IDOK)
        return;
    ShowRadius();
    m_throwList.SetCurSel(-1);
}

// Opens the controls dialog on the same event, round and flight only when the measure type is 0.
void CSetupTacheonDlg::OnSetControls()
{
    if (ConfigInt(u"\\Tacheon\\MeasureType", 0) != 0)
        return;
    CSetupTacheonControlsDlg controls(this);
    controls.m_pDoc = m_pDoc;
    controls.m_event = m_event;
    controls.m_round = m_round;
    controls.m_flight = m_flight;
    controls.DoModal();
}

// Passes only the event and round; the help pager picks its pictures from the round's event type.
void CSetupTacheonDlg::OnHelp()
{
    CSetupTacheonHelpDlg help(this);
    help.m_pDoc = m_pDoc;
    help.m_event = m_event;
    help.m_round = m_round;
    help.DoModal();
}

void CSetupTacheonDlg::OnTestMeasure()
{
    if (!m_pDoc)
        throw CInvalidArgException("no document");
    // A test never changes a recorded attempt, not even for a moment on disk: it measures into a
    // scratch copy of the last event's first athlete, as the document's device tests do, so that
    // nothing it measures is stored, or posted, whatever way its run ends.
    CMark measured;
    if (!MeasureLaserDeviceTest(*m_pDoc, this, &measured))
        return;
    // The scratch measurement belongs to the document's last event, round 0 and flight 0; that
    // flight's units are the units the measured value is in.
    const int event = m_pDoc->m_events.GetSize() - 1;
    const CVXFlight& flight = m_pDoc->GetFlight(event, 0, 0);
    const EventTypeCode code = m_pDoc->GetRound(event, 0).m_eventType;
    const int display = m_pDoc->m_displayUnits;
    // The value is in the flight's units; shown in the display units as the grid shows it.
    if (display != flight.m_units && measured.m_value > 0)
        measured.ConvertUnits(display, code);
    CString text;
    measured.FormatMark(&text, code, display, 0, m_pDoc->m_wholeInch != 0, 1, false);
    SetDlgItemText(IdTestResult, text);
}

// Back ends with IDOK, while Finish and Cancel both end with IDCANCEL, so the caller can tell Back
// apart from the other two.
void CSetupTacheonDlg::OnBack() { EndDialog(IDOK); }

void CSetupTacheonDlg::OnFinish() { EndDialog(IDCANCEL); }

void CSetupTacheonDlg::OnCancel() { EndDialog(IDCANCEL); }
