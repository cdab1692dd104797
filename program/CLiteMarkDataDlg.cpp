#include "program/CLiteMarkDataDlg.h"

#include <algorithm>
#include <cstring>

#include "app/AppFonts.h"
#include "program/CAboutDlg.h"
#include "app/CConversionDlg.h"
#include "app/CDataEntryDlg.h"
#include "program/CLiteMarkDataSetAttemptNumberDlg.h"
#include "program/CPeopleFile.h"
#include "program/CVextraApp.h"
#include "program/MarkDataQuestions.h"
#include "app/CVextraAppBase.h"
#include "app/JumpBoardLabel.h"
#include "app/MarkDataShell.h"
#include "foundation/KRNode.h"
#include "foundation/KX.h"
#include "links/CPreferencesSheet.h"
#include "links/CScoreboardMessageDlg.h"
#include "links/CScoreboards.h"
#include "links/CSelectJumpBoardDlg.h"
#include "links/CSetupTacheonDlg.h"
#include "links/CTransferDlg.h"
#include "links/PreferencesCommands.h"
#include "links/ScoreboardConfig.h"
#include "model/JumpBoards.h"
#include "model/MarkLimits.h"
#include "model/NumberText.h"
#include "platform/CWinApp.h"
#include "platform/Monitors.h"

namespace {

// The nine entry buttons and their icons, in the order of the member array.
// The label stands in for the icon's picture until the icons are drawn.
struct EntryButton {
    int id;
    int icon;
    int x, y;
    const char* label;
};
const EntryButton EntryButtons[9] = {
    {CLiteMarkDataDlg::IdEnter, 256, 309, 77, "Enter"},      {CLiteMarkDataDlg::IdLaser, 259, 363, 77, "Laser"},
    {CLiteMarkDataDlg::IdWind, 319, 363, 77, "Wind"},        {CLiteMarkDataDlg::IdFoul, 258, 419, 77, "Foul"},
    {CLiteMarkDataDlg::IdPass, 262, 474, 77, "Pass"},        {CLiteMarkDataDlg::IdMake, 257, 363, 77, "Make"},
    {CLiteMarkDataDlg::IdMiss, 258, 419, 77, "Miss"},        {CLiteMarkDataDlg::IdPassHeight, 262, 474, 77, "Pass"},
    {CLiteMarkDataDlg::IdClear, 260, 419, 141, "Clear"},
};

// The eight edit fields, in the order of the member array.
const int EditIds[8] = {1085, 1086, 1087, 1088, 1090, 1091, 1092, 1089};

// Controls that the portrait layout moves, in the order of the saved layout: the Mark group and
// everything inside it.
const int LayoutControls[CLiteMarkDataDlg::LayoutControlCount] = {1450, 1423, 1425, 1426, 1430, 1447,
                                                                  1448, 1427, 1428, 1449, 1429, 1538};

struct Captioned {
    int id;
    const char16_t* key;
    const char16_t* fallback;
};
const Captioned Captions[] = {
    {1435, u"Event", u"Event"},
    {1437, u"EventNum", u"Event #:"},
    {1438, u"RoundNum", u"Round #:"},
    {1439, u"FlightNum", u"Flight#:"},
    {1440, u"EventName", u"Event Name:"},
    {1441, u"Measure", u"Measure:"},
    {1433, u"Metric", u"Metric"},
    {1434, u"English", u"English"},
    {1071, u"SetupLaser", u"Setup Laser..."},
    {1442, u"EventType", u"Event Type:"},
    {1436, u"Athlete", u"Athlete"},
    {1443, u"ID", u"ID:"},
    {1072, u"FindID", u"Find"},
    {1073, u"AddAthlete", u"Add"},
    {1444, u"LastName", u"Last Name:"},
    {1445, u"FirstName", u"First Name:"},
    {1446, u"Affil", u"Affiliation:"},
    {1450, u"Mark", u"Mark"},
};

const char16_t* const EventTypeKeys[9][2] = {
    {u"PoleVault", u"Pole Vault"},     {u"HighJump", u"High Jump"},     {u"LongJump", u"Long Jump"},
    {u"TripleJump", u"Triple Jump"},   {u"ShotPut", u"Shot Put"},       {u"HammerThrow", u"Hammer Throw"},
    {u"DiscusThrow", u"Discus Throw"}, {u"JavelinThrow", u"Javelin Throw"}, {u"WeightThrow", u"Weight Throw"},
};

bool g_placementRestored = false;

// Counts a command while it runs, also when it ends with an exception.
class CommandRunning {
public:
    explicit CommandRunning(int& depth) : m_depth(depth) { ++m_depth; }
    ~CommandRunning() { --m_depth; }
    CommandRunning(const CommandRunning&) = delete;
    CommandRunning& operator=(const CommandRunning&) = delete;

private:
    int& m_depth;
};

const bool Registered = [] {
    DialogTemplate t;
    t.id = CLiteMarkDataDlg::IDD;
    t.caption = "Vextra Lite";
    t.cx = 541;
    t.cy = 278;
    t.menuId = 139;
    auto add = [&](int id, WndKind kind, const char* text, int x, int y, int cx, int cy, DWORD style = 0) {
        t.items.push_back({id, kind, text, x, y, cx, cy, style});
    };
    add(1435, WndKind::GroupBox, "Event", 7, 3, 285, 148);
    add(1437, WndKind::Static, "Event #:", 11, 15, 75, 15);
    add(1085, WndKind::Edit, "", 90, 14, 50, 14, WS_TABSTOP | WS_BORDER);
    add(1438, WndKind::Static, "Round #:", 11, 35, 75, 15);
    add(1086, WndKind::Edit, "", 90, 34, 50, 15, WS_TABSTOP | WS_BORDER);
    add(1439, WndKind::Static, "Flight#:", 11, 55, 75, 15);
    add(1087, WndKind::Edit, "", 90, 54, 50, 15, WS_TABSTOP | WS_BORDER);
    add(1440, WndKind::Static, "Event Name:", 11, 75, 75, 15);
    add(1088, WndKind::Edit, "", 90, 74, 195, 15, WS_TABSTOP | WS_BORDER);
    add(1441, WndKind::Static, "Measure:", 11, 95, 75, 15);
    add(1433, WndKind::RadioButton, "Metric", 93, 95, 88, 15, WS_GROUP | WS_TABSTOP);
    add(1434, WndKind::RadioButton, "English", 93, 112, 88, 15);
    add(1071, WndKind::PushButton, "Setup Laser...", 188, 94, 100, 14, WS_TABSTOP);
    add(1442, WndKind::Static, "Event Type:", 11, 131, 75, 16);
    add(1432, WndKind::ComboBox, "", 94, 129, 180, 143, WS_TABSTOP | WS_VSCROLL);
    add(1436, WndKind::GroupBox, "Athlete", 7, 158, 285, 94);
    add(1443, WndKind::Static, "ID:", 11, 172, 75, 15);
    add(1090, WndKind::Edit, "", 90, 169, 80, 15, WS_TABSTOP | WS_BORDER);
    add(1072, WndKind::PushButton, "Find", 182, 169, 50, 15, WS_TABSTOP);
    add(1073, WndKind::PushButton, "Add", 238, 169, 48, 15, WS_TABSTOP);
    add(1444, WndKind::Static, "Last Name:", 11, 192, 75, 15);
    add(1091, WndKind::Edit, "", 90, 189, 115, 15, WS_TABSTOP | WS_BORDER);
    add(1445, WndKind::Static, "First Name:", 11, 214, 75, 15);
    add(1092, WndKind::Edit, "", 90, 211, 117, 15, WS_TABSTOP | WS_BORDER);
    add(1446, WndKind::Static, "Affiliation:", 11, 234, 75, 15);
    add(1089, WndKind::Edit, "", 90, 231, 195, 15, WS_TABSTOP | WS_BORDER);
    add(1450, WndKind::GroupBox, "Mark", 296, 3, 238, 224);
    add(1423, WndKind::Grid, "", 302, 17, 227, 51, WS_TABSTOP | WS_BORDER);
    for (const EntryButton& b : EntryButtons) {
        DlgItem item{b.id, WndKind::IconButton, b.label, b.x, b.y, 48, 48, WS_TABSTOP};
        item.icon = b.icon;
        t.items.push_back(item);
    }
    add(1538, WndKind::PushButton, "Jump Board", 345, 204, 139, 15, WS_TABSTOP);
    CResources::AddDialog(t);

    CResources::AddMenu(
        139, {MenuPopup("&File", {MenuItem("E&xit", CLiteMarkDataDlg::CmdExit)}),
              MenuPopup("&Mark", {MenuItem("&Laser Measure", CLiteMarkDataDlg::IdLaser),
                                  MenuItem("&Test Laser Measurement", CLiteMarkDataDlg::CmdTestLaser), MenuSeparator(),
                                  MenuItem("Test &Wind Measurement", CLiteMarkDataDlg::CmdTestWind), MenuSeparator(),
                                  MenuItem("C&onversion Table...", CLiteMarkDataDlg::CmdConversionTable)}),
              MenuPopup("O&ptions", {MenuItem("&Preferences...", CLiteMarkDataDlg::CmdPreferences)}),
              MenuPopup("&Scoreboard",
                        {MenuItem("S&end Mark to Scoreboard", CLiteMarkDataDlg::CmdSendMark),
                         MenuItem("Send &Message", CLiteMarkDataDlg::CmdScoreboardMessage), MenuSeparator(),
                         MenuItem("&Initialize", CLiteMarkDataDlg::CmdScoreboardInitialize),
                         MenuItem("S&top", CLiteMarkDataDlg::CmdScoreboardStop)}),
              MenuPopup("&Help", {MenuItem("&About Vextra Lite...", CLiteMarkDataDlg::CmdAbout)})});
    CResources::AddAccelerators(139, {{'T', ACC_ALT, CLiteMarkDataDlg::CmdTestLaser},
                                      {'W', ACC_ALT, CLiteMarkDataDlg::CmdTestWind},
                                      {'O', ACC_ALT, CLiteMarkDataDlg::CmdPreferences},
                                      {'R', ACC_ALT, CLiteMarkDataDlg::IdLaser},
                                      {'I', ACC_ALT, CLiteMarkDataDlg::CmdScoreboardInitialize}});
    ToolbarTemplate bar;
    bar.id = 263;
    bar.imageCx = bar.imageCy = 64;
    bar.buttons = {CLiteMarkDataDlg::CmdConvertMark, 0, CLiteMarkDataDlg::CmdSendMark, CLiteMarkDataDlg::CmdPreferences};
    // The pictures are registered under their command ids.
    bar.icons = {CLiteMarkDataDlg::CmdConvertMark, 0, CLiteMarkDataDlg::CmdSendMark, CLiteMarkDataDlg::CmdPreferences};
    CResources::AddToolbar(bar);
    return true;
}();

void PutLong(std::vector<uint8_t>& out, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
}

int32_t GetLong(const std::vector<uint8_t>& in, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | in[at + i];
    return static_cast<int32_t>(v);
}

} // namespace

const uint32_t CLiteMarkDataDlg::EventTypeCodes[9] = {EventPoleVault, EventHighJump,   EventLongJump,
                                                      EventTripleJump, EventShotPut,   EventHammerThrow,
                                                      EventDiscusThrow, EventJavelinThrow, EventWeightThrow};

std::vector<uint8_t> PlacementBytes(const CWnd::Placement& p)
{
    std::vector<uint8_t> out;
    for (int32_t v : {static_cast<int32_t>(p.length), static_cast<int32_t>(p.flags), static_cast<int32_t>(p.showCmd),
                      p.ptMin.x, p.ptMin.y, p.ptMax.x, p.ptMax.y, p.rcNormal.left, p.rcNormal.top, p.rcNormal.right,
                      p.rcNormal.bottom})
        PutLong(out, v);
    return out;
}

bool PlacementFromBytes(const std::vector<uint8_t>& bytes, CWnd::Placement* p)
{
    if (bytes.size() != 44 || GetLong(bytes, 0) != 44)
        return false;
    p->length = 44;
    p->flags = static_cast<uint32_t>(GetLong(bytes, 4));
    p->showCmd = static_cast<uint32_t>(GetLong(bytes, 8));
    p->ptMin = CPoint(GetLong(bytes, 12), GetLong(bytes, 16));
    p->ptMax = CPoint(GetLong(bytes, 20), GetLong(bytes, 24));
    p->rcNormal = CRect(GetLong(bytes, 28), GetLong(bytes, 32), GetLong(bytes, 36), GetLong(bytes, 40));
    return true;
}

void CLiteMarkDataDlg::ForgetPlacementRestored() { g_placementRestored = false; }

CLiteMarkDataDlg::CLiteMarkDataDlg(CWnd* parent) : CToolbarDialog(IDD, parent, 263, TBD_POS_ANY)
{
    (void)Registered;
    m_accel.Load(139);
    MapNotify(NM_CLICK, IdGrid, &CLiteMarkDataDlg::OnGridClick);
    MapCommand(IdEnter, &CLiteMarkDataDlg::OnEnterMark);
    MapCommand(IdLaser, &CLiteMarkDataDlg::OnLaserMeasure);
    MapCommand(IdWind, &CLiteMarkDataDlg::OnLaserMeasure);
    MapCommand(CmdTestLaser, &CLiteMarkDataDlg::OnTestLaser);
    MapCommand(CmdTestWind, &CLiteMarkDataDlg::OnTestWind);
    MapCommand(IdFoul, &CLiteMarkDataDlg::OnFoul);
    MapCommand(IdPass, &CLiteMarkDataDlg::OnPass);
    MapCommand(IdMake, &CLiteMarkDataDlg::OnMake);
    MapCommand(IdMiss, &CLiteMarkDataDlg::OnMiss);
    MapCommand(IdPassHeight, &CLiteMarkDataDlg::OnPassHeight);
    MapCommand(IdClear, &CLiteMarkDataDlg::OnClear);
    MapCommand(IdFind, &CLiteMarkDataDlg::OnFindAthlete);
    MapCommand(IdAdd, &CLiteMarkDataDlg::AppendAthleteToPeopleFile);
    MapCommand(IdJumpBoard, &CLiteMarkDataDlg::OnJumpBoard);
    MapCommand(IdSetupLaser, &CLiteMarkDataDlg::OnSetupLaser);
    MapCommand(IdMetric, &CLiteMarkDataDlg::OnMetric);
    MapCommand(IdEnglish, &CLiteMarkDataDlg::OnEnglish);
    MapControl(CBN_SELCHANGE, IdEventType, &CLiteMarkDataDlg::OnSelChangeEventType);
    MapCommand(CmdConvertMark, &CLiteMarkDataDlg::OnConvertMark);
    MapCommand(CmdConversionTable, &CLiteMarkDataDlg::OnConversionTable);
    MapCommand(CmdExit, &CLiteMarkDataDlg::OnExit);
    MapCommand(CmdAbout, &CLiteMarkDataDlg::OnAbout);
    MapCommand(CmdSendMark, &CLiteMarkDataDlg::OnSendMarkToScoreboard);
    MapCommand(CmdScoreboardInitialize, &CLiteMarkDataDlg::OnScoreboardInitialize);
    MapCommand(CmdScoreboardStop, &CLiteMarkDataDlg::OnScoreboardStop);
    MapCommand(CmdPreferences, &CLiteMarkDataDlg::OnPreferences);
    MapCommand(CmdScoreboardMessage, &CLiteMarkDataDlg::OnScoreboardMessage);
    MapMessage(WM_DISPLAYCHANGE, &CLiteMarkDataDlg::OnDisplayChange);
    MapUpdate(CmdExit, &CLiteMarkDataDlg::OnUpdateExit);
    MapUpdate(IdLaser, &CLiteMarkDataDlg::OnUpdateLaser);
    MapUpdate(CmdTestLaser, &CLiteMarkDataDlg::OnUpdateTestLaser);
    MapUpdate(CmdTestWind, &CLiteMarkDataDlg::OnUpdateTestWind);
    MapUpdate(CmdPreferences, &CLiteMarkDataDlg::OnUpdatePreferences);
    MapUpdate(CmdSendMark, &CLiteMarkDataDlg::OnUpdateSendMark);
    MapUpdate(CmdScoreboardInitialize, &CLiteMarkDataDlg::OnUpdateInitialize);
    MapUpdate(CmdScoreboardStop, &CLiteMarkDataDlg::OnUpdateStop);
    MapUpdate(CmdScoreboardMessage, &CLiteMarkDataDlg::OnUpdateMessage);
}

void CLiteMarkDataDlg::DoDataExchange(CDataExchange* pDX)
{
    CToolbarDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IdGrid, m_grid);
    for (int i = 0; i < 8; ++i)
        DDX_Control(pDX, EditIds[i], m_edits[i]);
    for (int i = 0; i < 9; ++i)
        DDX_Control(pDX, EntryButtons[i].id, m_buttons[i]);
    DDX_Control(pDX, IdEventType, m_eventTypeList);
    DDX_Radio(pDX, IdMetric, m_units);
}

CString CLiteMarkDataDlg::Caption(const char16_t* key, const char16_t* fallback)
{
    return ConfigText(CString(u"\\Strings\\Dialogs\\LiteMarkData\\") + key, fallback);
}

bool CLiteMarkDataDlg::OnInitDialog()
{
    CToolbarDialog::OnInitDialog();
    if (CVextraApp* app = dynamic_cast<CVextraApp*>(AfxGetApp()))
        app->SetActivateWindow(this);
    if (CMenu* menu = TemplateMenu())
        SetMenu(menu);
    for (int i = 0; i < 9; ++i)
        m_buttons[i].SetIcon(EntryButtons[i].icon);
    SetIcon(127, false);
    SetWindowText(CString::Formatted(u"%s  v%s%s", VextraProgramName, VextraVersion, VextraVersionSuffix));
    for (const Captioned& c : Captions)
        SetDlgItemText(c.id, Caption(c.key, c.fallback));
    SetDlgItemText(IdJumpBoard, Caption(u"JumpBoard", u"Jump Board") + u"...");
    if (NormalFont.IsCreated()) {
        for (const Captioned& c : Captions)
            if (CWnd* w = GetDlgItem(c.id))
                w->SetFont(&NormalFont);
        for (int id : {int(IdJumpBoard), int(IdEventType), int(IdGrid), 1085, 1086, 1087, 1088, 1090, 1091, 1092,
                       1089})
            if (CWnd* w = GetDlgItem(id))
                w->SetFont(&NormalFont);
    }

    const bool eventMade = m_pDoc->m_events.GetSize() == 0;
    if (eventMade) {
        m_pDoc->AddEvent(1, 1, 1);
        m_pDoc->GetRound(0, 0).m_eventType = EventDiscusThrow;
        m_pDoc->GetFlight(0, 0, 0).m_units = UnitsMetric;
        m_pDoc->GetFlight(0, 0, 0).m_vertical.m_barHeights.Add(1.0);
    }
    Flight().m_horizontal.m_finalAttempts = 1;
    SetDlgItemText(IdEventNumber, CString::Formatted(u"%ld", Event().m_number));
    SetDlgItemText(IdRoundNumber, CString::Formatted(u"%ld", Round().m_number));
    SetDlgItemText(IdFlightNumber, CString::Formatted(u"%ld", Flight().m_number));
    SetDlgItemText(IdEventName, Event().m_name);
    if (Flight().m_athletes.GetSize() == 0)
        Flight().AddAthlete();
    SetDlgItemText(IdAthleteId, Athlete().m_id);
    SetDlgItemText(IdLastName, Athlete().m_lastName);
    SetDlgItemText(IdFirstName, Athlete().m_firstName);
    SetDlgItemText(IdAffiliation, Athlete().m_affiliation);
    if (Athlete().m_marks.GetSize() == 0)
        Athlete().m_marks.Add(CMark());
    Athlete().m_status = StatusCompeting;

    m_pDoc->m_displayUnits = Flight().m_units;
    m_units = Flight().m_units == UnitsImperial ? 1 : 0;
    // Slots over a bar of 0 in the document were made at a height cleared before: which one is
    // not kept.
    {
        const CArrayEx<double>& heights = Flight().m_vertical.m_barHeights;
        const bool cleared = heights.GetSize() == 0 || heights[0] == 0;
        m_slotsHeight = SlotsHeight();
        if (cleared && AnySlotTaken(Athlete().m_marks[0]))
            m_slotsHeight.kind = SlotsHeight::Kind::Unknown;
    }

    m_eventTypeList.ResetContent();
    for (const auto& entry : EventTypeKeys)
        m_eventTypeList.AddString(ConfigText(CString(u"\\Strings\\EventTypes\\") + entry[0], entry[1]));
    SelectEventTypeInList();
    // An event the document holds has the radius its commands gave it (its type, its units, the
    // laser set-up): a start stores nothing, and in feet it would take the inches for metres again.
    if (eventMade)
        SetDefaultCircleRadius();

    RefreshGrid();
    PostAfterStart();
    m_windSelected = false;

    // The template's size, before a placement from an earlier run (perhaps on a turned screen)
    // changes it.
    {
        CRect client;
        GetClientRect(&client);
        m_templateSize = CSize(client.Width(), client.Height());
    }
    bool placed = false;
    if (!g_placementRestored && !GetShownFlag()) {
        g_placementRestored = true;
        std::vector<uint8_t> bytes;
        Placement placement;
        if (CWinApp* app = AfxGetApp())
            if (app->GetProfileBinary(u"", u"WindowPlacement", bytes) && PlacementFromBytes(bytes, &placement))
                placed = SetWindowPlacement(&placement);
    }

    for (int i = 0; i < LayoutControlCount; ++i)
        if (CWnd* w = GetDlgItem(LayoutControls[i]))
            m_savedLayout[i] = w->PlaceInParent();
    m_templateExtent = ControlsExtent();
    m_layoutSaved = true;

    SendMessage(WM_DISPLAYCHANGE);
    // A window not placed by the official is centred on the screen at the size its layout took,
    // as the template's size was.
    if (!placed && !GetShownFlag()) {
        CRect client;
        GetClientRect(&client);
        if (client.Width() != m_templateSize.cx || client.Height() != m_templateSize.cy)
            CenterWindow();
    }
    UpdateData(false);
    if (CWnd* id = GetDlgItem(IdAthleteId))
        id->SetFocus();
    return false;
}

// Grid ------------------------------------------------------------------------------------------

void CLiteMarkDataDlg::ResetGrid()
{
    m_grid.DeleteAllItems();
    m_grid.SetRowCount(2);
    m_grid.SetColumnCount(IsHeight() ? 4 : 3);
    m_grid.SetFixedRowCount(1);
    m_grid.SetFixedColumnCount(0);
    m_grid.SetSelectedRange(-1, -1, -1, -1);
    m_grid.SetFocusCell(-1, -1);
    for (int col = 0; col < m_grid.GetColumnCount(); ++col) {
        m_grid.SetItemText(1, col, CString());
        m_grid.SetItemData(1, col, 0);
    }
    MarkRowCurrent(1, true);
}

void CLiteMarkDataDlg::FillGrid()
{
    const EventTypeCode code = Round().m_eventType;
    CRect client;
    m_grid.GetClientRect(&client);
    const int width = client.Width();
    struct Column {
        CString header;
        double share;
    };
    std::vector<Column> columns;
    if (IsHeight()) {
        columns = {{ConfigText(u"\\Strings\\Dialogs\\VerticalData\\BarHeight", u"Bar Height"), 0.55},
                   {u"1", 0.15},
                   {u"2", 0.15},
                   {u"3", 0.15}};
    } else {
        columns = {{u"#", 0.15},
                   {ConfigText(u"\\Strings\\Dialogs\\HorizontalData\\Mark", u"Mark"), 0.5},
                   {ConfigText(u"\\Strings\\Dialogs\\HorizontalData\\Wind", u"Wind"), 0.35}};
    }
    for (size_t col = 0; col < columns.size(); ++col) {
        m_grid.SetItemText(0, static_cast<int>(col), columns[col].header);
        m_grid.SetColumnWidth(static_cast<int>(col), static_cast<int>(width * columns[col].share));
    }

    const int i = 0; // the data row's attempt
    CAthlete& athlete = Athlete();
    const bool hasMark = i < athlete.m_marks.GetSize();
    const int display = m_pDoc->m_displayUnits;
    if (IsHeight()) {
        CString text;
        const CArrayEx<double>& heights = Flight().m_vertical.m_barHeights;
        if (i < heights.GetSize())
            text = BarHeightText(heights[i]);
        m_grid.SetItemText(1, 0, text);
        for (int slot = 0; slot < 3; ++slot) {
            CString mark;
            const int32_t value = hasMark ? athlete.m_marks[i].m_attempts[slot] : 0;
            if (value == AttemptClear)
                mark = ConfigText(u"\\Strings\\MarkTypes\\Make", u"O");
            else if (value == AttemptMiss)
                mark = ConfigText(u"\\Strings\\MarkTypes\\Miss", u"X");
            else if (value == AttemptPass)
                mark = ConfigText(u"\\Strings\\MarkTypes\\Pass", u"-");
            m_grid.SetItemText(1, slot + 1, mark);
        }
    } else {
        CString number, mark, wind;
        if (hasMark) {
            number.Format(u"%d", athlete.m_marks[0].m_attemptNumber);
            CMark shown(athlete.m_marks[i]);
            if (display != m_units)
                shown.ConvertUnits(display, code);
            shown.FormatMark(&mark, code, display, 0, false, 1, true);
            if (IsThrow())
                wind = u"N/A";
            else
                athlete.m_marks[i].FormatWind(&wind, false, false, false);
        }
        m_grid.SetItemText(1, 0, number);
        m_grid.SetItemText(1, 1, mark);
        m_grid.SetItemText(1, 2, wind);
    }
    for (int col = 0; col < m_grid.GetColumnCount(); ++col)
        m_grid.SetItemData(1, col, i);
    m_grid.ExpandColumnsToFit();
    m_grid.AutoSizeRows();
}

void CLiteMarkDataDlg::MarkRowCurrent(int row, bool on)
{
    for (int col = 0; col < m_grid.GetColumnCount(); ++col) {
        uint32_t data = static_cast<uint32_t>(m_grid.GetItemData(row, col));
        data = on ? (data | CurrentRowBit) : (data & ~CurrentRowBit);
        m_grid.SetItemData(row, col, static_cast<LPARAM>(data));
    }
}

void CLiteMarkDataDlg::SelectCell(int row, int col)
{
    m_grid.SetSelectedRange(row, col, row, col);
    m_grid.SetFocusCell(row, col);
}

void CLiteMarkDataDlg::RefreshAfterMark()
{
    RefreshGrid();
    // A mark reaches a board that does not show each new mark by itself only when it is sent.
    PostToBoards(m_pDoc->m_newMark, ScoreboardShowBySettings);
}

void CLiteMarkDataDlg::RefreshGrid()
{
    ResetGrid();
    FillGrid();
    MarkRowCurrent(1, true);
    SelectEntryCell();
    UpdateEntryButtons();
}

void CLiteMarkDataDlg::SelectEntryCell()
{
    m_windSelected = false;
    int col = 1;
    if (IsHeight() && Athlete().m_marks.GetSize() > 0) {
        // The first slot still free; once the athlete is done with the height, the bar height. The
        // window never picks a slot that holds an attempt, nor one after an O or a -: the second
        // click of a double click neither overwrites an attempt nor records one more.
        const CMark& last = Athlete().m_marks[Athlete().m_marks.GetSize() - 1];
        col = 0;
        if (!HeightFinished(last))
            for (int slot = 2; slot >= 0; --slot)
                if (last.m_attempts[slot] == AttemptNotTaken)
                    col = slot + 1;
    }
    SelectCell(1, col);
}

int CLiteMarkDataDlg::SelectedAttempt(int* column)
{
    const CCellRange range = m_grid.GetSelectedCellRange();
    if (!range.IsValid() || range.GetMaxRow() >= m_grid.GetRowCount() || range.GetMaxCol() >= m_grid.GetColumnCount())
        return -1;
    if (column)
        *column = range.GetMinCol();
    return range.GetMinRow() - 1;
}

// Model binding ---------------------------------------------------------------------------------

bool CLiteMarkDataDlg::RefusesTypedNumbers()
{
    const struct {
        int edit, label;
        int32_t stored;
    } fields[] = {{IdEventNumber, 1437, Event().m_number},
                  {IdRoundNumber, 1438, Round().m_number},
                  {IdFlightNumber, 1439, Flight().m_number}};
    for (const auto& field : fields) {
        const CString typed = GetDlgItemText(field.edit);
        int32_t number = 0;
        if (WholeNumberFromText(typed, &number))
            continue;
        // Stored, it would be another number than the one shown: refused, the stored one shown.
        AfxMessageBox(NumberNotStoredAlert(typed, GetDlgItemText(field.label)), MB_OK | MB_ICONWARNING);
        SetDlgItemText(field.edit, CString::Formatted(u"%ld", field.stored));
        return true;
    }
    return false;
}

void CLiteMarkDataDlg::StoreEventFields()
{
    // Blanks typed around a number are no part of it.
    const auto typed = [this](int id) { return GetDlgItemText(id).Trim(); };
    Event().SetNumberFromText(typed(IdEventNumber));
    Round().SetNumberFromText(typed(IdRoundNumber));
    Flight().SetNumberFromText(typed(IdFlightNumber));
    Event().m_name = GetDlgItemText(IdEventName);
}

CLiteMarkDataDlg::TypedId CLiteMarkDataDlg::AskWhomTheTypedIdNames()
{
    const CString id = GetDlgItemText(IdAthleteId);
    // A blank ID names nobody: a result stored or posted under it is no one's.
    if (RefusesTypedId(id, Athlete().m_id)) {
        ProgramAlert(u"EnterValidID", u"Enter a valid athlete ID", MB_OK);
        return TypedId::NotStored;
    }
    if (!AsksIfNextAthlete(id, Athlete()))
        return TypedId::ShownAthlete;
    const int answer = AfxMessageBox(NextAthleteQuestion(id), MarkDataQuestionType);
    if (answer == IDYES)
        return TypedId::NextAthlete;
    if (answer == IDNO)
        return TypedId::ShownAthlete;
    // Cancel, Esc or the box closed: the shown athlete's ID again, nothing stored.
    SetDlgItemText(IdAthleteId, Athlete().m_id);
    return TypedId::NotStored;
}

void CLiteMarkDataDlg::StoreAthleteFields()
{
    UpdateData(true);
    CAthlete& athlete = Athlete();
    athlete.m_id = GetDlgItemText(IdAthleteId);
    athlete.m_lastName = GetDlgItemText(IdLastName);
    athlete.m_firstName = GetDlgItemText(IdFirstName);
    athlete.m_affiliation = GetDlgItemText(IdAffiliation);
}

namespace {

// What the boards show of the edits: the athlete's ID and names and the event's numbers and name.
struct PostedFields {
    CString id, last, first, affiliation, eventName;
    int event = 0, round = 0, flight = 0;
    bool operator==(const PostedFields&) const = default;
};

} // namespace

bool CLiteMarkDataDlg::StoreFields(StorePost post)
{
    if (RefusesTypedNumbers())
        return false;
    const TypedId named = AskWhomTheTypedIdNames();
    if (named == TypedId::NotStored)
        return false;
    if (named == TypedId::NextAthlete) {
        // Find stores the fields and posts the athlete it starts.
        StartNextAthlete();
        return true;
    }
    auto shown = [this] {
        const CAthlete& a = Athlete();
        return PostedFields{a.m_id, a.m_lastName, a.m_firstName, a.m_affiliation, Event().m_name,
                            Event().m_number, Round().m_number, Flight().m_number};
    };
    const PostedFields before = shown();
    // A typed ID corrects who made the attempt the window shows: that stays, and only the class
    // not shown (kept for the athlete named before) goes. An athlete without an ID yet who is given
    // one keeps everything: the official named whoever jumped.
    if (NamesAnotherAthlete(GetDlgItemText(IdAthleteId)))
        EmptyAttempts(EventClasses::NotShown);
    StoreAthleteFields();
    StoreEventFields();
    // Whatever the command does next, and however its questions are answered, the boards name
    // the athlete and the event the document holds.
    if (!(shown() == before) && post == StorePost::AtOnce)
        PostShownAthleteAtOnce();
    return true;
}

bool CLiteMarkDataDlg::NamesAnotherAthlete(const CString& id)
{
    const CString& stored = Athlete().m_id;
    return id != stored && !stored.IsEmpty();
}

void CLiteMarkDataDlg::EmptyAttempts(EventClasses classes)
{
    CAthlete& athlete = Athlete();
    const bool height = IsHeight();
    const bool shownClassToo = classes == EventClasses::Both;
    for (int i = 0; i < athlete.m_marks.GetSize(); ++i) {
        CMark& mark = athlete.m_marks[i];
        if (shownClassToo || height) {
            mark.m_value = 0;
            mark.m_wind = NoWind;
            mark.m_windDirection = -1;
        }
        if (shownClassToo || !height)
            for (int32_t& slot : mark.m_attempts)
                slot = AttemptNotTaken;
    }
    FillGrid();
    MarkRowCurrent(1, true);
}

void CLiteMarkDataDlg::SelectEventTypeInList()
{
    int entry = 6; // Discus Throw for an unknown code
    for (int i = 0; i < 9; ++i)
        if (EventTypeCodes[i] == Round().m_eventType)
            entry = i;
    m_eventTypeList.SetCurSel(entry);
    UpdateEntryButtons();
}

void CLiteMarkDataDlg::ApplyEventType()
{
    const int sel = m_eventTypeList.GetCurSel();
    Round().m_eventType = sel >= 0 && sel < 9 ? EventTypeCodes[sel] : EventOtherThrow;
    RefreshGrid();
    SetDefaultCircleRadius();
    // The boards show the other class's results (a height's slots, a distance) as the window does.
    // No attempt is recorded: the one shown is still the one made, as after a change of units.
    PostToBoards(ShownAttemptHoldsResult() ? 1 : 0, ScoreboardShowAtOnce);
}

void CLiteMarkDataDlg::SetDefaultCircleRadius()
{
    double& radius = Flight().m_horizontal.m_circleRadius;
    switch (Round().m_eventType) {
    case EventDiscusThrow:
        radius = 1.25;
        break;
    case EventHammerThrow:
    case EventShotPut:
    case EventWeightThrow:
        radius = 1.067;
        break;
    case EventJavelinThrow:
        radius = 8.0;
        break;
    default:
        break;
    }
    if (radius != -1 && Flight().m_units == UnitsImperial) {
        CMark converted;
        converted.m_value = radius;
        converted.ConvertUnits(1, EventOtherThrow);
        radius = converted.m_value;
    }
}

void CLiteMarkDataDlg::UpdateEntryButtons()
{
    auto show = [this](int id, bool on) {
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(on ? SW_SHOW : SW_HIDE);
    };
    CVextraAppBase* shell = MarkDataShell();
    if (IsHeight()) {
        for (int id : {IdEnter, IdPass, IdFoul, IdWind, IdLaser, IdSetupLaser, IdJumpBoard})
            show(id, false);
        for (int id : {IdMiss, IdMake, IdPassHeight})
            show(id, true);
        return;
    }
    for (int id : {IdEnter, IdPass, IdFoul})
        show(id, true);
    for (int id : {IdMiss, IdMake, IdPassHeight})
        show(id, false);
    const bool laser = shell && shell->IsTacheonLoaded() && !ConfigBool(u"\\Tacheon\\DisablePlugin", false) &&
                       !m_windSelected;
    show(IdLaser, laser);
    show(IdSetupLaser, laser);
    if (IsJump()) {
        UpdateJumpBoardLabel();
        show(IdJumpBoard, true);
        show(IdWind, shell && shell->IsWindLoaded() && !ConfigBool(u"\\Wind\\DisablePlugin", false) && m_windSelected);
    } else {
        show(IdWind, false);
        show(IdJumpBoard, false);
    }
}

void CLiteMarkDataDlg::OnJumpBoard()
{
    // The board chosen is the shown athlete's.
    if (!StoreFields())
        return;
    CSelectJumpBoardDlg dlg(this);
    dlg.m_pDoc = m_pDoc;
    dlg.m_event = dlg.m_round = dlg.m_flight = dlg.m_athlete = 0;
    if (dlg.DoModal() == IDOK)
        UpdateJumpBoardLabel();
}

void CLiteMarkDataDlg::OnSetupLaser()
{
    // The set-up and its test measurement are the event's and the athlete's the window shows.
    if (!StoreFields())
        return;
    CSetupTacheonDlg dlg(this);
    dlg.m_pDoc = m_pDoc;
    dlg.m_event = dlg.m_round = dlg.m_flight = 0;
    dlg.DoModal();
}

void CLiteMarkDataDlg::UpdateJumpBoardLabel()
{
    const int board = m_pDoc->GetAthlete(0, 0, 0, 0).m_jumpBoard;
    // Without such a board the button keeps its text.
    if (!GetJumpBoard(board))
        return;
    SetDlgItemText(IdJumpBoard, JumpBoardLabel(board, Round().m_eventType, Flight().m_units));
}

// Placement and layout --------------------------------------------------------------------------

LRESULT CLiteMarkDataDlg::OnDisplayChange(WPARAM, LPARAM)
{
    if (!m_layoutSaved)
        return 0;
    const int cx = GetSystemMetrics(SM_CXSCREEN);
    const int cy = GetSystemMetrics(SM_CYSCREEN);
    if (cx > cy) {
        for (int i = 0; i < LayoutControlCount; ++i)
            if (CWnd* w = GetDlgItem(LayoutControls[i]))
                w->MoveWindow(m_savedLayout[i], true);
        ResizeClient(m_templateSize);
        return 0;
    }
    CWnd* group = GetDlgItem(IdMarkGroup);
    CWnd* athlete = GetDlgItem(IdAthleteGroup);
    if (!group || !athlete)
        return 0;
    const CRect g = group->PlaceInParent();
    const CRect a = athlete->PlaceInParent();
    const int dx = a.left - g.left;
    const int dy = a.bottom - g.top;
    for (int id : LayoutControls) {
        if (CWnd* w = GetDlgItem(id)) {
            CRect r = w->PlaceInParent();
            r.OffsetRect(dx, dy);
            w->MoveWindow(r, true);
        }
    }
    // The window takes the size that holds the moved controls, with the margins the template
    // keeps at its right and bottom: narrower and taller.
    const CRect extent = ControlsExtent();
    ResizeClient(CSize(m_templateSize.cx + extent.right - m_templateExtent.right,
                       m_templateSize.cy + extent.bottom - m_templateExtent.bottom));
    return 0;
}

CRect CLiteMarkDataDlg::ControlsExtent() const
{
    CRect extent;
    bool first = true;
    for (CWnd* c : Children()) {
        if (c->Kind() == WndKind::ToolBar)
            continue;
        const CRect r = c->PlaceInParent();
        if (first) {
            extent = r;
            first = false;
            continue;
        }
        extent.left = std::min(extent.left, r.left);
        extent.top = std::min(extent.top, r.top);
        extent.right = std::max(extent.right, r.right);
        extent.bottom = std::max(extent.bottom, r.bottom);
    }
    return extent;
}

void CLiteMarkDataDlg::ResizeClient(CSize size)
{
    CRect r = PlaceInParent();
    r.right = r.left + size.cx;
    r.bottom = r.top + size.cy;
    r = KeepWindowOnMonitors(this, r);
    if (r == PlaceInParent())
        return;
    MoveWindow(r, true);
    // A docked tool bar spans the new width (or height) again.
    RepositionBars(this);
}

void CLiteMarkDataDlg::OnClose()
{
    // Closing stores the fields as every storing command does, so it asks the same question;
    // Cancel keeps the window open. What it stores reaches the boards.
    if (!StoreFields())
        return;
    // On disk before the frame closes, as after any command.
    SaveChangedDocument();
    Placement placement;
    if (GetWindowPlacement(&placement))
        if (CWinApp* app = AfxGetApp())
            app->WriteProfileBinary(u"", u"WindowPlacement", PlacementBytes(placement));
    if (CWnd* frame = AfxGetMainWnd())
        if (frame != this)
            frame->PostMessage(WM_CLOSE);
    EndDialog(IDOK);
}

bool CLiteMarkDataDlg::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
        msg->wParam = 0;
    if (TranslateAccelerator(&m_accel, msg))
        return true;
    return CDialog::PreTranslateMessage(msg);
}

bool CLiteMarkDataDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    bool handled;
    {
        CommandRunning running(m_commandDepth);
        handled = CToolbarDialog::OnCommand(wParam, lParam);
    }
    // Once, when a command ends; not for a notification no command answers (a key typed in an
    // edit). Exit has closed (and written) the document.
    if (handled && m_commandDepth == 0 && LOWORD(wParam) != CmdExit)
        SaveChangedDocument();
    return handled;
}

void CLiteMarkDataDlg::SaveChangedDocument()
{
    // A document closed under the window holds no event: never written over the saved one.
    if (m_pDoc && m_pDoc->m_events.GetSize() > 0)
        m_pDoc->SaveDataFileIfChanged();
}

bool CLiteMarkDataDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    NMHDR* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr && hdr->code == TTN_NEEDTEXT) {
        NMTTDISPINFO* info = reinterpret_cast<NMTTDISPINFO*>(hdr);
        switch (hdr->idFrom) {
        case CmdConvertMark:
            info->text = ConfigText(u"\\Strings\\ToolTips\\Marks\\ConvertMark", u"");
            break;
        case CmdSendMark:
            info->text = ConfigText(u"\\Strings\\ToolTips\\Marks\\Display", u"");
            break;
        case CmdPreferences:
            info->text = ConfigText(u"\\Strings\\ToolTips\\Event\\Settings", u"");
            break;
        case CmdBack:
            info->text = ConfigText(u"\\Strings\\ToolTips\\Marks\\Back", u"");
            break;
        default:
            info->text.Empty();
            break;
        }
        return true;
    }
    bool handled;
    {
        CommandRunning running(m_commandDepth);
        handled = CDialog::OnNotify(wParam, lParam, result);
    }
    // A click in the grid may have set a bar height or an attempt number.
    if (handled && m_commandDepth == 0 && hdr && hdr->idFrom == IdGrid)
        SaveChangedDocument();
    return handled;
}

// Commands --------------------------------------------------------------------------------------

void CLiteMarkDataDlg::OnGridClick(NMHDR* hdr, LRESULT* result)
{
    const NM_GRIDVIEW* view = reinterpret_cast<const NM_GRIDVIEW*>(hdr);
    const int row = view->iRow;
    const int col = view->iColumn;
    if (col == 0 && row >= 1) {
        if (!IsHeight()) {
            CLiteMarkDataSetAttemptNumberDlg attempt(this);
            attempt.m_pDoc = m_pDoc;
            if (attempt.DoModal() == IDOK) {
                FillGrid();
                MarkRowCurrent(1, true);
                SelectEntryCell();
            }
        } else {
            CDataEntryDlg keypad(this);
            keypad.m_pDoc = m_pDoc;
            keypad.m_eventIndex = keypad.m_roundIndex = keypad.m_flightIndex = keypad.m_athleteIndex = 0;
            keypad.m_markIndex = 0;
            keypad.m_startEmpty = false;
            keypad.m_windMode = m_windSelected;
            keypad.m_barHeightMode = true;
            const CArrayEx<double>& heights = Flight().m_vertical.m_barHeights;
            keypad.m_mark.m_value = heights.GetSize() > 0 ? heights[0] : 0;
            if (keypad.DoModal() == IDOK) {
                const bool changed = SetBarHeight(keypad.GetMark().m_value);
                FillGrid();
                MarkRowCurrent(1, true);
                // The boards show the height with the results; no mark is new.
                if (changed && m_slotsHeight.kind == SlotsHeight::Kind::Known)
                    PostKeptSlotsAtOnce();
                else if (changed)
                    PostShownAthleteAtOnce();
                SelectEntryCell();
            }
        }
    }
    if (!m_grid.IsValid(row, col))
        return;
    const uint32_t data = static_cast<uint32_t>(m_grid.GetItemData(row, col));
    if (col == 2 && IsThrow()) {
        m_grid.SetSelectedRange(-1, -1, -1, -1);
        m_grid.SetFocusCell(-1, -1);
    } else if (!(data & CurrentRowBit)) {
        m_grid.SetSelectedRange(-1, -1, -1, -1);
        m_grid.SetFocusCell(-1, -1);
    } else if (IsJump()) {
        if (row >= 1 && col == 1)
            m_windSelected = false;
        else if (row >= 1 && col == 2)
            m_windSelected = true;
        UpdateEntryButtons();
    }
    (void)result;
}

bool CLiteMarkDataDlg::SetBarHeight(double height)
{
    CArrayEx<double>& heights = Flight().m_vertical.m_barHeights;
    if (heights.GetSize() == 0)
        heights.Add(0);
    const double before = heights[0];
    if (height == before)
        return false;
    // The slots and the post are the shown athlete's: an ID typed over them is asked about first,
    // and Cancel leaves the bar as it was. The store posts the bar as it was, so whatever is
    // answered below, the boards hold what the document holds.
    if (!StoreFields())
        return false;
    // After the athlete is done with a height the window cannot tell a raise from a corrected
    // slip: a raise starts with three attempts, a correction keeps what was made at it. Cancel
    // keeps the height.
    const bool elsewhere = before == 0 && SlotsMadeElsewhere(m_slotsHeight, height, Flight().m_units,
                                                             Round().m_eventType, m_pDoc->m_wholeInch != 0);
    if (ClassifyBarHeightChange(before, height, Athlete(), elsewhere) == BarHeightChange::AskIfNew) {
        const CAthlete& athlete = Athlete();
        const CString question = NewBarHeightQuestion(
            BarHeightText(height), AthleteNameForQuestion(athlete.m_id, athlete.m_firstName, athlete.m_lastName));
        const int answer = AfxMessageBox(question, MarkDataQuestionType);
        if (answer == IDYES) {
            for (int32_t& slot : Athlete().m_marks[0].m_attempts)
                slot = AttemptNotTaken;
        } else if (answer != IDNO) {
            return false;
        }
    }
    // A 0 typed clears the bar as a change of units does: the slots stay with the height before.
    // The height they were made at, typed again over the cleared bar, is still that height; any
    // other is the one they now stand at.
    if (height == 0 && before != 0)
        KeepSlotsHeight(before);
    else if (before != 0 || elsewhere || m_slotsHeight.kind != SlotsHeight::Kind::Known)
        m_slotsHeight = SlotsHeight();
    heights[0] = height;
    return true;
}

void CLiteMarkDataDlg::KeepSlotsHeight(double height)
{
    m_slotsHeight = ShownAttemptHoldsResult() ? SlotsHeightWhenCleared(m_slotsHeight, height, Flight().m_units)
                                              : SlotsHeight();
}

CString CLiteMarkDataDlg::BarHeightText(double height)
{
    const EventTypeCode code = Round().m_eventType;
    const int display = m_pDoc->m_displayUnits;
    CMark bar;
    bar.m_value = height;
    if (display != Flight().m_units)
        bar.ConvertUnits(display, code);
    CString text;
    bar.FormatMark(&text, code, display, 0, m_pDoc->m_wholeInch != 0, 1, false);
    return text;
}

void CLiteMarkDataDlg::StartNextAthlete()
{
    // The athlete starts as after Find. The command goes on at the cell the official chose (mark or
    // wind); in a height event at his first slot, which Find selects.
    int col = 1;
    SelectedAttempt(&col);
    const bool wind = m_windSelected;
    OnFindAthlete();
    if (!IsHeight()) {
        SelectCell(1, col);
        m_windSelected = wind;
        UpdateEntryButtons();
    }
}

void CLiteMarkDataDlg::OnEnterMark()
{
    int col = -1;
    const int attempt = SelectedAttempt(&col);
    if (attempt < 0) {
        ProgramAlert(u"MakeSelection", u"Please make a selection.", MB_OK);
        return;
    }
    // The athlete the window shows is the one whose attempt is checked, and the log line names
    // the athlete and the event as the window shows them.
    if (!StoreFields())
        return;
    CAthlete& athlete = Athlete();
    const bool exists = attempt < athlete.m_marks.GetSize();
    if (col != 2 && exists &&
        (athlete.m_marks[attempt].m_value == MarkPass || athlete.m_marks[attempt].m_value == MarkFoul)) {
        ProgramAlert(u"ClearData", u"This data must be cleared before inputting/editing new data.", MB_OK);
        return;
    }
    CDataEntryDlg keypad(this);
    keypad.m_pDoc = m_pDoc;
    keypad.m_eventIndex = keypad.m_roundIndex = keypad.m_flightIndex = keypad.m_athleteIndex = 0;
    keypad.m_markIndex = attempt;
    keypad.m_windMode = m_windSelected;
    if (m_windSelected)
        keypad.m_startEmpty = !exists || athlete.m_marks[attempt].m_wind == NoWind;
    else
        keypad.m_startEmpty = !exists || athlete.m_marks[0].m_value == 0;
    // The post says a mark is new only when this keypad recorded one.
    m_pDoc->m_newMark = 0;
    const bool wind = m_windSelected;
    keypad.DoModal();
    // The boards get what the keypad stored before the gauge is shown it: that run may hang on a
    // slow link or be ended by a close from outside.
    RefreshAfterMark();
    if (wind)
        SendWindToGauge(attempt);
}

void CLiteMarkDataDlg::SendWindToGauge(int attempt)
{
    CVextraAppBase* shell = MarkDataShell();
    if (!shell || !shell->IsWindLoaded() || ConfigBool(u"\\Wind\\DisablePlugin", false) ||
        ConfigInt(u"\\Wind\\Communication\\ConnectionType", 0) == 0 || ConfigInt(u"\\Wind\\ModuleType", 2) != 2)
        return;
    CTransferDlg transfer(this);
    transfer.m_pDoc = m_pDoc;
    transfer.m_eventIndex = transfer.m_roundIndex = transfer.m_flightIndex = transfer.m_athleteIndex = 0;
    transfer.m_attemptIndex = attempt;
    transfer.m_sendingWind = 1;
    transfer.DoModal();
}

void CLiteMarkDataDlg::OnLaserMeasure()
{
    int col = -1;
    const int attempt = SelectedAttempt(&col);
    if (attempt < 0) {
        ProgramAlert(u"MakeSelection", u"Please make a selection.", MB_OK);
        return;
    }
    if (ConfigInt(u"\\Wind\\ModuleType", 2) == 0) {
        ProgramAlert(u"NoWindModuleSelected",
                     u"'Wind Module' is set to 'Off'.  Set 'Wind Module' (Preferences) in order to take a wind measurement",
                     MB_OK);
        return;
    }
    if (col <= 0)
        return;
    // The measurement is the shown athlete's, logged with the event as the window shows it.
    if (!StoreFields())
        return;
    const bool pointToPoint = ConfigInt(u"\\Tacheon\\MeasureType", 0) == 1;
    CAthlete& athlete = Athlete();
    if (IsThrow()) {
        if (Flight().m_horizontal.m_circleRadius == -1.0 && !pointToPoint && !m_windSelected)
            ProgramAlert(u"CircleRadiusNotSet", u"The throwing circle radius has not been set.", MB_OK);
    } else {
        if (!m_windSelected && ConfigBool(u"\\Tacheon\\PromptJump", true))
            OnJumpBoard();
        if (!pointToPoint && !m_windSelected && athlete.m_jumpBoard == 0 &&
            (ConfigFloat(u"\\Tacheon\\Control\\Near\\HorizDist", 0) == 0 ||
             ConfigFloat(u"\\Tacheon\\Control\\Far\\HorizDist", 0) == 0))
            ProgramAlert(u"ControlsNotSet", u"The Tacheon controls have not been set.", MB_OK);
    }
    const bool hasMark = athlete.m_marks.GetSize() > 0;
    if (!m_windSelected && hasMark &&
        (athlete.m_marks[0].m_value == MarkPass || athlete.m_marks[0].m_value == MarkFoul)) {
        ProgramAlert(u"ClearData", u"This data must be cleared before inputting/editing new data.",
                     MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Only a measurement that goes ahead takes the cells out of the current row: refused here,
    // they stay selectable.
    const int row = attempt + 1;
    m_grid.SetItemData(row, 1, 0);
    m_grid.SetItemData(row, 2, 0);
    CTransferDlg transfer(this);
    transfer.m_pDoc = m_pDoc;
    transfer.m_eventIndex = transfer.m_roundIndex = transfer.m_flightIndex = transfer.m_athleteIndex = 0;
    transfer.m_attemptIndex = 0;
    transfer.m_boardNumber = athlete.m_jumpBoard;
    // A reading the official does not confirm leaves the mark as it was (a laser run puts its own
    // mark back).
    SavedAttempt before;
    if (m_windSelected) {
        before = SavedAttempt(athlete, 0);
        if (hasMark)
            athlete.m_marks[0].m_wind = NoWind;
        transfer.m_mode = TransferWindReading;
    } else {
        transfer.m_mode = TransferLaserMark;
    }
    if (transfer.DoModal() != IDOK) {
        before.PutBack();
        ShowUnconfirmedAttempt();
        return;
    }
    if (m_windSelected) {
        // The official sees the measured wind on the keypad and confirms it; Esc there refuses it.
        CDataEntryDlg keypad(this);
        keypad.m_pDoc = m_pDoc;
        keypad.m_eventIndex = keypad.m_roundIndex = keypad.m_flightIndex = keypad.m_athleteIndex = 0;
        keypad.m_markIndex = 0;
        keypad.m_windMode = true;
        keypad.m_startEmpty = false;
        keypad.m_windGauge = true;
        if (keypad.DoModal() != IDOK) {
            before.PutBack();
            ShowUnconfirmedAttempt();
            return;
        }
        // Posted before the gauge is shown it, as a typed wind.
        RefreshAfterMark();
        SendWindToGauge(0);
        return;
    }
    // The run posted the mark it stored, however it ended.
    RefreshGrid();
}

void CLiteMarkDataDlg::ShowUnconfirmedAttempt()
{
    // The cells show what the document holds, their blank value again, still in the current row,
    // and the selection stays; nothing is posted.
    FillGrid();
    MarkRowCurrent(1, true);
    const LPARAM blank = static_cast<LPARAM>(CurrentRowBit | BlankCellData);
    m_grid.SetItemData(1, 1, blank);
    if (Athlete().m_marks.GetSize() == 0 || Athlete().m_marks[0].m_wind == NoWind)
        m_grid.SetItemData(1, 2, blank);
}

void CLiteMarkDataDlg::OnTestLaser()
{
    // The log line names the event and the athlete the window shows.
    if (!StoreFields())
        return;
    CString text;
    m_pDoc->RunTestLaserTransfer(this, 0, 0, 0, &text);
    AfxMessageBox(ConfigText(u"\\Strings\\Dialogs\\HorizontalData\\TestMeasureResults", u"Test Laser Measure Results: ") +
                      text,
                  MB_OK | MB_ICONINFORMATION);
}

void CLiteMarkDataDlg::OnTestWind()
{
    CString text;
    m_pDoc->RunTestWindTransfer(this, 0, 0, 0, &text);
    AfxMessageBox(ConfigText(u"\\Strings\\Dialogs\\HorizontalData\\TestWindResults", u"Test Wind Measure Results: ") + text,
                  MB_OK | MB_ICONINFORMATION);
}

void CLiteMarkDataDlg::OnSendMarkToScoreboard()
{
    int col = -1;
    if (SelectedAttempt(&col) < 0) {
        ProgramAlert(u"MakeSelection", u"Please make a selection.", MB_OK);
        return;
    }
    if (!StoreFields(StorePost::ByTheCommand))
        return;
    const uint32_t data = static_cast<uint32_t>(m_grid.GetItemData(1, col)) & ~CurrentRowBit;
    const bool hasMark = Athlete().m_marks.GetSize() > 0 && data != BlankCellData;
    // On disk before any board shows it.
    SaveChangedDocument();
    m_pDoc->SendMarkToScoreboards(hasMark ? 1 : 0, ScoreboardShowAtOnce, 0, 0, 0, 0);
}

void CLiteMarkDataDlg::OnScoreboardInitialize()
{
    if (theScoreboards)
        theScoreboards->RequestInitialize();
}

void CLiteMarkDataDlg::OnScoreboardStop()
{
    if (theScoreboards)
        theScoreboards->ClearSnapshots();
}

void CLiteMarkDataDlg::OnScoreboardMessage()
{
    CScoreboardMessageDlg dlg(this);
    dlg.DoModal();
}

void CLiteMarkDataDlg::OnFoul()
{
    const int attempt = SelectedAttempt();
    if (attempt < 0) {
        ProgramAlert(u"MakeSelection", u"Please make a selection.", MB_OK);
        return;
    }
    if (!StoreFields())
        return;
    CAthlete& athlete = Athlete();
    while (athlete.m_marks.GetSize() <= attempt)
        athlete.m_marks.Add(CMark());
    athlete.m_marks[attempt].m_value = MarkFoul;
    // A foul is a new result, as a pass is: boards that show each new mark show it.
    m_pDoc->m_newMark = 1;
    RefreshAfterMark();
    SelectCell(1, 1);
}

void CLiteMarkDataDlg::OnPass()
{
    int attempt = SelectedAttempt();
    if (attempt < 0) {
        ProgramAlert(u"MakeSelection", u"Please make a selection.", MB_OK);
        return;
    }
    if (!StoreFields())
        return;
    CAthlete& athlete = Athlete();
    if (attempt >= athlete.m_marks.GetSize())
        attempt = athlete.m_marks.Add(CMark());
    athlete.m_marks[attempt].m_value = MarkPass;
    m_pDoc->m_newMark = 1;
    RefreshAfterMark();
    SelectCell(1, 1);
}

void CLiteMarkDataDlg::HeightAttempt(int32_t code)
{
    int col = -1;
    // The bar-height column names no attempt slot. Once the shown athlete is done it is selected:
    // the next athlete's ID typed then is asked about first, and Yes selects his first slot.
    auto slotSelected = [this, &col] { return SelectedAttempt(&col) >= 0 && col >= 1 && col <= 3; };
    if (!slotSelected() && !AsksIfNextAthlete(GetDlgItemText(IdAthleteId), Athlete())) {
        ProgramAlert(u"MakeSelection", u"Please make a selection.", MB_OK);
        return;
    }
    if (!StoreFields())
        return;
    if (!slotSelected()) {
        ProgramAlert(u"MakeSelection", u"Please make a selection.", MB_OK);
        return;
    }
    // The first slot taken over a bar of 0 is taken where no height is set.
    if (!ShownAttemptHoldsResult())
        m_slotsHeight = SlotsHeight();
    CAthlete& athlete = Athlete();
    if (athlete.m_marks.GetSize() == 0)
        athlete.m_marks.Add(CMark());
    athlete.m_marks[0].m_attempts[col - 1] = code;
    m_pDoc->m_newMark = 1;
    RefreshAfterMark();
    const CCellRange range = m_grid.GetSelectedCellRange();
    if (range.IsValid())
        SelectCell(1, range.GetMinCol());
}

void CLiteMarkDataDlg::OnMake() { HeightAttempt(AttemptClear); }
void CLiteMarkDataDlg::OnMiss() { HeightAttempt(AttemptMiss); }
void CLiteMarkDataDlg::OnPassHeight() { HeightAttempt(AttemptPass); }

void CLiteMarkDataDlg::OnClear()
{
    int col = -1;
    if (SelectedAttempt(&col) < 0 || (IsHeight() && col < 1)) {
        ProgramAlert(u"MakeSelection", u"Please make a selection.", MB_OK);
        return;
    }
    if (!StoreFields())
        return;
    // The next athlete starts empty already; the selection is his first slot.
    ClearAttempt(false);
    // The boards stop showing what was cleared.
    PostShownAthleteAtOnce();
}

void CLiteMarkDataDlg::PostToBoards(uint8_t markFlag, uint8_t showNow)
{
    if (!ScoreboardLoaded() || CountScoreboardConfigs() == 0)
        return;
    // No board shows what the document file does not hold: a kill or a power cut while the command
    // goes on (its keypad, a box, a station's reading) loses nothing a board showed.
    SaveChangedDocument();
    m_pDoc->SendMarkToScoreboards(markFlag, showNow, 0, 0, 0, 0);
}

void CLiteMarkDataDlg::PostShownAthleteAtOnce()
{
    // Shown at once, as the scoreboard command does: without a new mark only a board that shows
    // the next athlete by itself would take the post, and the others would keep what is gone.
    PostToBoards(0, ScoreboardShowAtOnce);
}

void CLiteMarkDataDlg::PostKeptSlotsAtOnce()
{
    // Only the bar under them changed: the attempt shown is still the one they were made with, as
    // after a start, not the one after it.
    PostToBoards(ShownAttemptHoldsResult() ? 1 : 0, ScoreboardShowAtOnce);
}

void CLiteMarkDataDlg::PostAfterStart()
{
    // The boards may still show what they had before the program ended, by a kill or a power cut
    // too: the document's athlete replaces it.
    PostToBoards(ShownAttemptHoldsResult() ? 1 : 0, ScoreboardShowIfAutomatic);
}

bool CLiteMarkDataDlg::ShownAttemptHoldsResult()
{
    const CAthlete& athlete = Athlete();
    if (athlete.m_marks.GetSize() == 0)
        return false;
    const CMark& mark = athlete.m_marks[0];
    if (IsHeight())
        return AnySlotTaken(mark);
    return mark.m_value != 0;
}

void CLiteMarkDataDlg::ClearAttempt(bool allSlots)
{
    CAthlete& athlete = Athlete();
    if (athlete.m_marks.GetSize() == 0)
        return;
    CMark& mark = athlete.m_marks[0];
    if (IsHeight()) {
        int from = 0;
        if (!allSlots) {
            int col = 1;
            SelectedAttempt(&col);
            from = std::max(0, col - 1);
        }
        for (int slot = from; slot < 3; ++slot)
            mark.m_attempts[slot] = AttemptNotTaken;
    } else {
        if (!m_windSelected)
            mark.m_value = 0;
        mark.m_wind = NoWind;
    }
    RefreshGrid();
}

void CLiteMarkDataDlg::OnConvertMark()
{
    m_pDoc->m_displayUnits = m_pDoc->m_displayUnits == 1 ? 0 : 1;
    CWaitCursor wait;
    FillGrid();
    MarkRowCurrent(1, true);
    // The entry cell, as after any other command: the mark's (the entry buttons then the mark's,
    // not the wind's), or in a height event the first free slot or the bar height.
    SelectEntryCell();
    UpdateEntryButtons();
}

void CLiteMarkDataDlg::SetUnits(int units)
{
    // A click on the radio that is already checked (or Space on it) changes nothing: only a change
    // of units discards the entered value.
    if (units == m_units && Flight().m_units == units)
        return;
    // The value discarded and the post are the shown athlete's.
    const int before = m_units;
    if (!StoreFields()) {
        m_units = before;
        UpdateData(false);
        return;
    }
    // The value goes, not converted: a recorded result is discarded only when the official says
    // so. The ID's question (above) came first; No and Cancel, the default, keep.
    if (ShownAttemptHoldsResult()) {
        const CAthlete& athlete = Athlete();
        const CString unitsName = GetDlgItemText(units == 1 ? IdEnglish : IdMetric);
        const CString name = AthleteNameForQuestion(athlete.m_id, athlete.m_firstName, athlete.m_lastName);
        const int answer = AfxMessageBox(
            IsHeight() ? DiscardBarHeightQuestion(unitsName, name) : DiscardResultQuestion(unitsName, name),
            MarkDataQuestionType);
        if (answer != IDYES) {
            m_units = before;
            UpdateData(false);
            return;
        }
    }
    // The slots kept belong to the height cleared under them.
    if (IsHeight() && Flight().m_vertical.m_barHeights.GetSize() > 0 && Flight().m_vertical.m_barHeights[0] != 0)
        KeepSlotsHeight(Flight().m_vertical.m_barHeights[0]);
    Flight().m_units = static_cast<uint16_t>(units);
    m_pDoc->m_displayUnits = units;
    if (Flight().m_vertical.m_barHeights.GetSize() > 0)
        Flight().m_vertical.m_barHeights[0] = 0;
    if (Athlete().m_marks.GetSize() > 0)
        Athlete().m_marks[0].m_value = 0;
    FillGrid();
    MarkRowCurrent(1, true);
    m_units = units;
    SetDefaultCircleRadius();
    // The discarded value leaves the boards too; a height's slots stay.
    if (IsHeight())
        PostKeptSlotsAtOnce();
    else
        PostShownAthleteAtOnce();
}

void CLiteMarkDataDlg::OnMetric() { SetUnits(0); }
void CLiteMarkDataDlg::OnEnglish() { SetUnits(1); }

void CLiteMarkDataDlg::OnSelChangeEventType()
{
    // An ID typed while the other class was shown corrects that class's attempt: asked first, as
    // every step that stores does.
    if (!StoreFields()) {
        SelectEventTypeInList();
        return;
    }
    // A mark kept across the change must be one the new type can have.
    const int sel = m_eventTypeList.GetCurSel();
    const EventTypeCode type = sel >= 0 && sel < 9 ? EventTypeCodes[sel] : EventOtherThrow;
    if (Athlete().m_marks.GetSize() > 0 && IsBeyondMarkLimit(Athlete().m_marks[0].m_value, type, Flight().m_units)) {
        AfxMessageBox(CString::Formatted(ConfigText(u"\\Strings\\Alerts\\MarkBeyondLimit",
                                                    u"No competition has a mark beyond %s.  Check the mark and its units."),
                                         MarkLimitText(type, Flight().m_units)),
                      MB_OK);
        SelectEventTypeInList();
        return;
    }
    m_windSelected = false;
    ApplyEventType();
}

void CLiteMarkDataDlg::OnConversionTable()
{
    CConversionDlg dlg(this);
    dlg.m_eventType = Round().m_eventType;
    dlg.DoModal();
}

void CLiteMarkDataDlg::OnExit()
{
    if (CWnd* frame = AfxGetMainWnd())
        if (frame != this)
            frame->SendMessage(WM_CLOSE);
}

// The settings the scoreboard side was built from may have changed: it is built again.
void CLiteMarkDataDlg::OnPreferences()
{
    CPreferencesSheet sheet(u"Options", m_pDoc, this);
    if (sheet.DoModal() != IDOK)
        return;
    CVextraAppBase* shell = MarkDataShell();
    RebuildScoreboardSide(shell ? shell->GetAppFolder() : CString(), shell && shell->IsScoreboardLoaded());
    SavePreferencesConfiguration();
}

void CLiteMarkDataDlg::OnAbout()
{
    CAboutDlg about(MarkDataShell(), this);
    about.DoModal();
}

// People file -----------------------------------------------------------------------------------

void CLiteMarkDataDlg::OnFindAthlete()
{
    // A blank ID is refused before anything changes.
    if (IsBlankId(GetDlgItemText(IdAthleteId))) {
        ProgramAlert(u"EnterValidID", u"Enter a valid athlete ID", MB_OK);
        return;
    }
    if (RefusesTypedNumbers())
        return;
    bool fromFile = true;
    if (ConfigRoot)
        if (const KRInt* source = ConfigRoot->GetInt(u"\\Database\\DataSource"))
            fromFile = source->m_value != 1;
    SetDlgItemText(IdLastName, CString());
    SetDlgItemText(IdFirstName, CString());
    SetDlgItemText(IdAffiliation, CString());
    try {
        FindAthleteInPeopleFile(fromFile);
    } catch (const KX&) {
    }
    // Another athlete found starts with no results at all (in either class); the same one keeps
    // what the event type does not show. Found, he is the athlete shown: no question.
    if (NamesAnotherAthlete(GetDlgItemText(IdAthleteId)))
        EmptyAttempts(EventClasses::Both);
    StoreAthleteFields();
    StoreEventFields();
    ClearAttempt(true);
    // Every board shows whom Find started, whether or not a mark was recorded before.
    PostShownAthleteAtOnce();
}

void CLiteMarkDataDlg::FindAthleteInPeopleFile(bool fromFile)
{
    UpdateData(true);
    const CString id = GetDlgItemText(IdAthleteId);
    if (id.IsEmpty()) {
        ProgramAlert(u"EnterValidID", u"Enter a valid athlete ID", MB_OK);
        return;
    }
    CWaitCursor wait;
    CString last, first, affiliation;
    CPeopleFile::Result result = CPeopleFile::NotFound;
    // The serial-port source has no athletes in this edition: every ID is "not found".
    if (fromFile)
        result = CPeopleFile(ConfigText(u"\\General\\InputDirectory", u"")).Find(id, &last, &first, &affiliation);
    if (result == CPeopleFile::CannotOpen) {
        ProgramAlert(u"NoPeopleFile", u"Unable to open Orvo.ppl", MB_OK);
        return;
    }
    if (result == CPeopleFile::Found) {
        SetDlgItemText(IdLastName, last);
        SetDlgItemText(IdFirstName, first);
        SetDlgItemText(IdAffiliation, affiliation);
        UpdateData(false);
    } else {
        ProgramAlert(u"AthleteNotInPPL", u"Athlete was not found in the orvo.ppl file.", MB_OK);
    }
}

void CLiteMarkDataDlg::AppendAthleteToPeopleFile()
{
    UpdateData(true);
    const CString id = GetDlgItemText(IdAthleteId);
    if (IsBlankId(id)) {
        ProgramAlert(u"EnterValidID", u"Enter a valid athlete ID", MB_OK);
        return;
    }
    CWaitCursor wait;
    CPeopleFile people(ConfigText(u"\\General\\InputDirectory", u""));
    if (people.Add(id, GetDlgItemText(IdLastName), GetDlgItemText(IdFirstName), GetDlgItemText(IdAffiliation),
                   ConfigInt(u"\\Database\\CharMode", 0)) == CPeopleFile::CannotOpen)
        ProgramAlert(u"NoPeopleFile", u"Unable to open Orvo.ppl", MB_OK);
}

// Command states --------------------------------------------------------------------------------

bool CLiteMarkDataDlg::ScoreboardLoaded()
{
    CVextraAppBase* shell = MarkDataShell();
    return shell && shell->IsScoreboardLoaded();
}

void CLiteMarkDataDlg::OnUpdateExit(CCmdUI* ui)
{
    ui->SetText(ConfigText(u"\\Strings\\MenuBar\\File\\Exit", u"Exit"));
    CVextraAppBase* shell = MarkDataShell();
    ui->Enable(!(shell && shell->m_autorun));
}

void CLiteMarkDataDlg::OnUpdateLaser(CCmdUI* ui)
{
    ui->SetText(ConfigText(u"\\Strings\\MenuBar\\AthleteData\\Mark\\LaserMeasure", u"Laser Measure") + u"\tAlt+R");
    ui->Enable(!IsHeight());
}

void CLiteMarkDataDlg::OnUpdateTestLaser(CCmdUI* ui)
{
    ui->SetText(ConfigText(u"\\Strings\\MenuBar\\AthleteData\\Mark\\TestLaserMeasure", u"Test Laser Measurement") +
                u"\tAlt+T");
    ui->Enable(!IsHeight());
}

void CLiteMarkDataDlg::OnUpdateTestWind(CCmdUI* ui)
{
    ui->SetText(ConfigText(u"\\Strings\\MenuBar\\AthleteData\\Mark\\TestWindMeasure", u"Test Wind Measurement") +
                u"\tAlt+W");
    ui->Enable(!IsHeight() && !IsThrow());
}

void CLiteMarkDataDlg::OnUpdatePreferences(CCmdUI* ui)
{
    ui->SetText(ConfigText(u"\\Strings\\MenuBar\\Options\\Preferences", u"Preferences...") + u"\tAlt+O");
    ui->Enable(true);
}

void CLiteMarkDataDlg::OnUpdateSendMark(CCmdUI* ui)
{
    ui->SetText(ConfigText(u"\\Strings\\MenuBar\\AthleteData\\Scoreboard\\SendMark", u"Send mark to scoreboard"));
    ui->Enable(ScoreboardLoaded());
}

void CLiteMarkDataDlg::OnUpdateInitialize(CCmdUI* ui)
{
    ui->SetText(ConfigText(u"\\Strings\\MenuBar\\AthleteData\\Scoreboard\\Initialize", u"Initialize") + u"\tAlt+I");
    ui->Enable(ScoreboardLoaded());
}

void CLiteMarkDataDlg::OnUpdateStop(CCmdUI* ui)
{
    ui->SetText(ConfigText(u"\\Strings\\MenuBar\\AthleteData\\Scoreboard\\Stop", u"Stop"));
    ui->Enable(ScoreboardLoaded());
}

void CLiteMarkDataDlg::OnUpdateMessage(CCmdUI* ui)
{
    ui->SetText(ConfigText(u"\\Strings\\MenuBar\\AthleteData\\Scoreboard\\Message", u"Scoreboard message..."));
    ui->Enable(ScoreboardLoaded());
}
