/*
 * Runs the mark entry for one athlete in a horizontal event. A grid has one row per attempt,
 * holding the number, the mark and, for jumps, the wind. Buttons enter a mark on a keypad, take it
 * by laser or wind gauge through a transfer dialog, record a foul or pass, or delete the last
 * mark. Each grid cell's item data holds an attempt index or NoMarkParam together with
 * SelectableBit, and the handlers read that data rather than the cell text. After a mark changes,
 * the handlers call Refresh, which rebuilds or keeps the rows, fills their texts, sets which rows
 * may be chosen and selects the next cell. Closing copies a final's marks back to the athlete's
 * entry in a non-final flight, may ask to reorder, and saves the data.
 */
#include "fulledition/CHorizontalDataDlg.h"

#include "app/AppFonts.h"
#include "app/CDataEntryDlg.h"
#include "app/CVextraAppBase.h"
#include "app/JumpBoardLabel.h"
#include "app/MarkDataShell.h"
#include "foundation/KRNode.h"
#include "fulledition/AthleteDataScreen.h"
#include "fulledition/CTacheonMarkComponentsDlg.h"
#include "links/CTransferDlg.h"
#include "model/ConversionTables.h"
#include "model/JumpBoards.h"
#include "platform/CWinApp.h"

using namespace AthleteData;

namespace {

// Buttons of the member array, with their icons.
const IconButton Buttons[7] = {
    {CHorizontalDataDlg::IdClock, 0},      {CHorizontalDataDlg::IdEnter, 256}, {CHorizontalDataDlg::IdLaser, 259},
    {CHorizontalDataDlg::IdWindGauge, 319}, {CHorizontalDataDlg::IdFoul, 258},  {CHorizontalDataDlg::IdPass, 262},
    {CHorizontalDataDlg::IdDelete, 260},
};

const bool Registered = [] {
    DialogTemplate t;
    t.id = CHorizontalDataDlg::IDD;
    t.caption = "Horizontal Data Entry";
    t.cx = 407;
    t.cy = 260;
    t.menuId = MenuId;
    AddScreenItem(t, CHorizontalDataDlg::IdStatus, WndKind::Static, "", 2, 13, 261, 15);
    AddScreenItem(t, CHorizontalDataDlg::IdClock, WndKind::IconButton, "0:00", 267, 0, 41, 23);
    AddScreenItem(t, CHorizontalDataDlg::IdGrid, WndKind::Grid, "", 9, 28, 300, 200);
    AddScreenItem(t, CHorizontalDataDlg::IdEnter, WndKind::IconButton, "", 319, 28, 40, 40, 256);
    AddScreenItem(t, CHorizontalDataDlg::IdLaser, WndKind::IconButton, "", 320, 71, 40, 40, 259);
    // The wind gauge button sits where the laser button is; ShowMarkButtons and ShowWindButtons
    // never show the two together.
    AddScreenItem(t, CHorizontalDataDlg::IdWindGauge, WndKind::IconButton, "", 320, 71, 40, 40, 319);
    AddScreenItem(t, CHorizontalDataDlg::IdFoul, WndKind::IconButton, "", 362, 71, 40, 40, 258);
    AddScreenItem(t, CHorizontalDataDlg::IdPass, WndKind::IconButton, "", 362, 114, 40, 40, 262);
    AddScreenItem(t, CHorizontalDataDlg::IdDelete, WndKind::IconButton, "", 362, 157, 40, 40, 260);
    AddScreenItem(t, CHorizontalDataDlg::IdJumpBoard, WndKind::PushButton, "Jump Board", 3, 231, 139, 15);
    CResources::AddDialog(t);
    RegisterAthleteDataResources();
    return true;
}();

// Keeps the low 31 bits of a cell's data, the part compared with attempt indexes and NoMarkParam.
constexpr uint32_t IndexMask = 0x7FFFFFFFu;

uint32_t Param(const CGridCtrl& grid, int row, int col) { return static_cast<uint32_t>(grid.GetItemData(row, col)); }

// A test measurement's results after their heading from the screen's texts.
void ShowTestResults(const char16_t* key, const char16_t* heading, const CString& results)
{
    AfxMessageBox(ConfigText(CString(u"\\Strings\\Dialogs\\HorizontalData\\") + key, heading) + results,
                  MB_OK | MB_ICONINFORMATION);
}

// The keypad on one attempt of the screen's athlete.
void RunKeypad(CHorizontalDataDlg& screen, int attempt, bool startEmpty, bool windMode, bool windGauge)
{
    // The keypad gets the screen's document, its indexes and the attempt number, and runs modally,
    // so callers refresh the grid after it returns.
    CDataEntryDlg keypad(&screen);
    keypad.m_pDoc = screen.m_pDoc;
    keypad.m_eventIndex = screen.m_eventIndex;
    keypad.m_roundIndex = screen.m_roundIndex;
    keypad.m_flightIndex = screen.m_flightIndex;
    keypad.m_athleteIndex = screen.m_athleteIndex;
    keypad.m_markIndex = attempt;
    keypad.m_startEmpty = startEmpty;
    keypad.m_windMode = windMode;
    keypad.m_windGauge = windGauge;
    keypad.DoModal();
}

} // namespace

CHorizontalDataDlg::CHorizontalDataDlg(CWnd* parent) : CToolbarDialog(IDD, parent, ToolbarId, TBD_POS_TOP)
{
    (void)Registered;
    m_accel.Load(AcceleratorsId);
    // The laser and wind gauge buttons share OnMeasure; m_windSelected, set by clicking a mark or
    // wind cell, decides which reading is taken.
    MapNotify(NM_CLICK, IdGrid, &CHorizontalDataDlg::OnGridClick);
    MapCommand(IdEnter, &CHorizontalDataDlg::OnEnterMark);
    MapCommand(IdFoul, &CHorizontalDataDlg::OnFoul);
    MapCommand(IdPass, &CHorizontalDataDlg::OnPass);
    MapCommand(IdDelete, &CHorizontalDataDlg::OnDeleteMark);
    MapCommand(IdLaser, &CHorizontalDataDlg::OnMeasure);
    MapCommand(IdWindGauge, &CHorizontalDataDlg::OnMeasure);
    MapCommand(IdJumpBoard, &CHorizontalDataDlg::OnJumpBoard);
    MapCommand(IdClock, &CHorizontalDataDlg::OnResetClock);
    MapCommand(CmdEditAthlete, &CHorizontalDataDlg::OnEditAthlete);
    MapCommand(CmdMarkConversion, &CHorizontalDataDlg::OnMarkConversionUtility);
    MapCommand(CmdMarkComponents, &CHorizontalDataDlg::OnMarkComponents);
    MapCommand(CmdTestLaser, &CHorizontalDataDlg::OnTestLaser);
    MapCommand(CmdTestWind, &CHorizontalDataDlg::OnTestWind);
    MapCommand(CmdScoreboardMessage, &CHorizontalDataDlg::OnScoreboardMessage);
    MapCommand(CmdClose, &CHorizontalDataDlg::OnCloseScreen);
    MapCommand(CmdConvertMark, &CHorizontalDataDlg::OnConvertMark);
    MapCommand(CmdConversionTable, &CHorizontalDataDlg::OnConversionTable);
    MapCommand(CmdSendMark, &CHorizontalDataDlg::OnSendMark);
    MapCommand(CmdScoreboardInitialize, &CHorizontalDataDlg::OnScoreboardInitialize);
    MapCommand(CmdScoreboardStop, &CHorizontalDataDlg::OnScoreboardStop);
    // These commands are always enabled and mark conversion never is; the rest depend on the
    // event, the selection or a loaded scoreboard.
    for (UINT id : {CmdClose, CmdConvertMark, CmdConversionTable, CmdLaserMeasure, CmdEditAthlete, CmdTestLaser})
        MapUpdate(id, &CHorizontalDataDlg::OnUpdateAlways);
    MapUpdate(CmdMarkComponents, &CHorizontalDataDlg::OnUpdateMarkComponents);
    MapUpdate(CmdMarkConversion, &CHorizontalDataDlg::OnUpdateNever);
    MapUpdate(CmdTestWind, &CHorizontalDataDlg::OnUpdateTestWind);
    for (UINT id : {CmdSendMark, CmdScoreboardInitialize, CmdScoreboardStop, CmdScoreboardMessage})
        MapUpdate(id, &CHorizontalDataDlg::OnUpdateScoreboard);
}

void CHorizontalDataDlg::DoDataExchange(CDataExchange* pDX)
{
    CToolbarDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IdGrid, m_grid);
    ExchangeIconButtons(pDX, m_buttons, Buttons, 7);
}

// Opening --------------------------------------------------------------------------------------

bool CHorizontalDataDlg::OnInitDialog()
{
    CToolbarDialog::OnInitDialog();
    SetUpAthleteDataScreen(*this, m_buttons, Buttons, 7, {int(IdStatus), int(IdClock), int(IdJumpBoard)});

    SetWindowText(TitleText());
    m_statusText = AthleteStatusText(Athlete());
    // The display units start as the flight's own units each time the screen opens; OnConvertMark
    // toggles them later.
    m_pDoc->m_displayUnits = Flight().m_units;
    // The laser and wind gauge buttons stay hidden until Refresh selects an attempt and shows the
    // mark buttons.
    ShowControl(IdLaser, false);
    ShowControl(IdWindGauge, false);
    // An athlete who is not checked in gets a read-only screen: the grid shows DNS, and every
    // entry button and the clock are hidden.
    if (Athlete().m_status == StatusNotCheckedIn)
        m_athletePresent = false;
    Refresh(false, true);
    if (m_athletePresent) {
        if (IsJump())
            LabelJumpBoard();
        else
            ShowControl(IdJumpBoard, false);
        // The clock counts from the opening of the screen and is updated every ClockPeriodMs.
        m_clockStart = AthleteClockNow();
        m_clockTimer = SetTimer(ClockTimerId, ClockPeriodMs);
    } else {
        for (int id : {int(IdEnter), int(IdLaser), int(IdFoul), int(IdPass), int(IdDelete), int(IdWindGauge),
                       int(IdJumpBoard), int(IdClock)})
            ShowControl(id, false);
    }
    // A jump-off has no pass button.
    if (m_athletePresent && Flight().IsJumpOff())
        ShowControl(IdPass, false);
    m_windSelected = false;
    UpdateStatusLine();
    return true;
}

CString CHorizontalDataDlg::TitleText()
{
    const CAthlete& a = Athlete();
    const bool lastFirst = ConfigBool(u"\\General\\ShowNameLastFirst", true);
    // With ShowNameLastFirst on, a title reads "Event - Lastname,Firstname"; the comma appears
    // only when both names are present.
    const CString& first = lastFirst ? a.m_lastName : a.m_firstName;
    const CString& second = lastFirst ? a.m_firstName : a.m_lastName;
    CString name = first;
    if (!second.IsEmpty()) {
        if (!first.IsEmpty())
            name += u",";
        name += second;
    }
    return Event().m_name + u" - " + name;
}

CString CHorizontalDataDlg::JumpBoardText()
{
    return JumpBoardLabel(Athlete().m_jumpBoard, Round().m_eventType, Flight().m_units);
}

void CHorizontalDataDlg::LabelJumpBoard() { SetDlgItemText(IdJumpBoard, JumpBoardText()); }

void CHorizontalDataDlg::UpdateStatusLine() { SetDlgItemText(IdStatus, m_statusText); }

void CHorizontalDataDlg::ShowControl(int id, bool on) { ShowScreenControl(this, id, on); }

// Grid -----------------------------------------------------------------------------------------

void CHorizontalDataDlg::SetCellSelectable(int row, int col, bool on)
{
    if (!m_grid.IsValid(row, col))
        return;
    uint32_t p = Param(m_grid, row, col);
    // Only SelectableBit changes; the index part of the data is kept.
    p = on ? (p | SelectableBit) : (p & ~SelectableBit);
    m_grid.SetItemData(row, col, static_cast<LPARAM>(p));
}

void CHorizontalDataDlg::SetRowSelectable(int row, bool on)
{
    // Column 0, the attempt number, is never made selectable, so clicks there only clear the
    // selection.
    for (int col = 1; col < m_grid.GetColumnCount(); ++col)
        SetCellSelectable(row, col, on);
}

void CHorizontalDataDlg::SelectCell(int row, int col) { SelectGridCell(m_grid, row, col); }

int CHorizontalDataDlg::RebuildRows(bool keep)
{
    const CAthlete& athlete = Athlete();
    const int marks = athlete.m_marks.GetSize();
    if (!keep) {
        m_grid.DeleteAllItems();
        m_grid.SetEditable(false);
        // A full rebuild sizes the grid for every possible attempt; jumps get a wind column, while
        // throws get only the number and mark columns.
        m_grid.SetRowCount(HeaderRows + AttemptRows);
        m_grid.SetColumnCount(IsJump() ? 3 : 2);
        m_grid.SetFixedRowCount(HeaderRows);
        m_grid.SetFixedColumnCount(0);
        m_grid.EnableSelection(true);
        m_grid.SetListMode(false);
        m_grid.SetFixedRowSelection(false);
        m_grid.SetFixedColumnSelection(false);
        for (int i = 0; i < AttemptRows; ++i) {
            const int row = i + HeaderRows;
            // Column 0 always holds the attempt index; the mark and wind cells hold it only when
            // that attempt has a mark, and NoMarkParam otherwise.
            m_grid.SetItemData(row, 0, i);
            for (int col = 1; col < m_grid.GetColumnCount(); ++col)
                m_grid.SetItemData(row, col, i < marks ? static_cast<LPARAM>(i) : static_cast<LPARAM>(NoMarkParam));
        }
    }
    // The first attempt row stays selectable even with no marks, so a first mark can be entered.
    SetRowSelectable(HeaderRows, true);
    // Returns the row of the last mark, or the first attempt row when there are none: three marks
    // give row HeaderRows + 2.
    return marks > 0 ? marks + HeaderRows - 1 : HeaderRows;
}

void CHorizontalDataDlg::FillGrid()
{
    if (NormalFont.IsCreated())
        m_grid.SetFont(&NormalFont);
    CRect client;
    m_grid.GetClientRect(&client);
    const int width = client.Width();
    const CString headers[3] = {u"#", ConfigText(u"\\Strings\\Dialogs\\HorizontalData\\Mark", u"Mark"),
                                ConfigText(u"\\Strings\\Dialogs\\HorizontalData\\Wind", u"Wind")};
    // Columns take 15, 50 and 35 percent of the client width, e.g. 45, 150 and 105 pixels of 300;
    // a throw grid uses only the first two shares.
    const double shares[3] = {0.15, 0.50, 0.35};
    for (int col = 0; col < m_grid.GetColumnCount() && col < 3; ++col) {
        m_grid.SetItemText(0, col, headers[col]);
        m_grid.SetColumnWidth(col, static_cast<int>(width * shares[col]));
    }

    const CAthlete& athlete = Athlete();
    const CVXFlight& flight = Flight();
    const EventTypeCode code = Round().m_eventType;
    const int display = m_pDoc->m_displayUnits;
    const int marks = athlete.m_marks.GetSize();
    const int prelim = flight.m_horizontal.m_prelimAttempts;
    const int finals = flight.m_horizontal.m_finalAttempts;
    const bool started = flight.m_horizontal.m_finalStarted != 0;

    // Every attempt cell is reset to black, normal weight and empty before texts are written, so a
    // row whose mark was removed shows nothing.
    for (int row = HeaderRows; row < m_grid.GetRowCount(); ++row) {
        for (int col = 0; col < m_grid.GetColumnCount(); ++col) {
            m_grid.SetItemFgColour(row, col, RGB(0, 0, 0));
            LOGFONT normal{};
            normal.lfWeight = 400;
            m_grid.SetItemFont(row, col, &normal);
            m_grid.SetItemText(row, col, CString());
        }
    }
    if (athlete.m_status == StatusNotCheckedIn) {
        m_grid.SetItemText(HeaderRows, 1, ConfigText(u"\\Strings\\MarkTypes\\NoShow", u"DNS"));
    } else {
        for (int row = HeaderRows; row < m_grid.GetRowCount(); ++row) {
            for (int col = 0; col < m_grid.GetColumnCount(); ++col) {
                // The text comes from the cell's data, not from its row, so a cell still holding
                // NoMarkParam stays blank.
                const uint32_t param = Param(m_grid, row, col) & IndexMask;
                const int index = static_cast<int>(param);
                if (param == NoMarkParam || index > marks) {
                    m_grid.SetItemText(row, col, u" ");
                    continue;
                }
                if (col == 0) {
                    // Numbers count the attempts allowed so far. With 3 preliminary and 3 final
                    // attempts, rows 1 to 3 are numbered before the final starts and rows 1 to 6
                    // after it. With no preliminary attempts and no final started, no row is
                    // numbered.
                    const bool numbered = started ? index < prelim + finals : (prelim > 0 && index < prelim);
                    if (numbered)
                        m_grid.SetItemText(row, 0, CString::Formatted(u"%d", index + 1));
                    continue;
                }
                // The next attempt's row names no mark yet.
                if (index >= marks) {
                    m_grid.SetItemText(row, col, u" ");
                    continue;
                }
                const CMark& mark = athlete.m_marks[index];
                CString text;
                if (col == 1) {
                    if (mark.m_value != 0) {
                        CMark shown(mark);
                        bool fellBack = false;
                        // Marks are stored in the flight's units and converted only for showing.
                        if (display != flight.m_units) {
                            double inches = 0;
                            // A positive metric mark that the event's conversion table has no
                            // entry for is still converted, but shown red and bold.
                            fellBack = flight.m_units == UnitsMetric && shown.m_value > 0 &&
                                       !LookUpConversionTable(code, shown.m_value, &inches);
                            shown.ConvertUnits(display, code);
                        }
                        shown.FormatMark(&text, code, display, 0, m_pDoc->m_wholeInch != 0, 1, false);
                        if (fellBack) {
                            m_grid.SetItemFgColour(row, col, RGB(255, 0, 0));
                            LOGFONT bold{};
                            bold.lfWeight = 700;
                            m_grid.SetItemFont(row, col, &bold);
                        }
                    }
                } else {
                    // Only jumps reach this branch, since only their grid has a third column.
                    mark.FormatWind(&text, false, true, false);
                }
                m_grid.SetItemText(row, col, text);
            }
        }
    }
    m_grid.ExpandColumnsToFit();
    m_grid.AutoSizeRows();
}

void CHorizontalDataDlg::Refresh(bool keep, bool post)
{
    // With keep true, the rows and their cell data stay, so data a handler has just written
    // survives; with false, they are rebuilt from the marks.
    RebuildRows(keep);
    FillGrid();
    CAthlete& athlete = Athlete();
    const CVXFlight& flight = Flight();
    const int marks = athlete.m_marks.GetSize();
    if (athlete.m_status == StatusFinished && marks > 0)
        SetRowSelectable(marks + HeaderRows - 1, true);
    // An athlete who is not checked in gets no preselected cell and no scoreboard message.
    if (athlete.m_status == StatusNotCheckedIn)
        return;

    // From here, the selectable rows are exactly those from start up to end. With 3 preliminary
    // and 3 final attempts, the final started and 4 marks, these are attempts 4 and 5, the last
    // mark and the next one; before the final starts, they are the three preliminary rows.
    for (int row = HeaderRows; row < m_grid.GetRowCount(); ++row)
        SetRowSelectable(row, false);
    const int prelim = flight.m_horizontal.m_prelimAttempts;
    const int finals = flight.m_horizontal.m_finalAttempts;
    const bool started = flight.m_horizontal.m_finalStarted != 0;
    int end = marks < AttemptRows ? marks + 1 + HeaderRows : m_grid.GetRowCount();
    int start = HeaderRows;
    if (started && prelim > 0)
        start = prelim + HeaderRows;
    // With no preliminary attempts, once every final attempt is marked no further row opens.
    if (started && prelim <= 0 && marks == finals)
        end = finals + HeaderRows;
    if (!started && prelim > 0)
        end = prelim + HeaderRows;
    for (int row = start; row < end && row < m_grid.GetRowCount(); ++row)
        SetRowSelectable(row, true);

    // More attempts remain while the marks are below the preliminary count, or below preliminary
    // plus final attempts once the final has started.
    const bool mayGoOn = (started ? marks < prelim + finals : marks < prelim) &&
                         athlete.m_status != StatusNotCheckedIn && athlete.m_status != StatusFinished;
    if (mayGoOn || m_pDoc->m_newMark) {
        m_windSelected = false;
        int row;
        // The cursor goes to the first row when there are no marks. It goes back to the last mark
        // after a new mark or when the last mark has no value yet, and to the next attempt
        // otherwise.
        if (marks == 0)
            row = HeaderRows;
        else if (m_pDoc->m_newMark || athlete.m_marks[marks - 1].m_value == 0)
            row = marks + HeaderRows - 1;
        else
            row = marks + HeaderRows;
        SelectCell(row, 1);
        ShowMarkButtons();
    }
    // post is false for unit toggling and deletion, so those refreshes send nothing to the
    // scoreboards.
    if (post && ScoreboardLoaded())
        m_pDoc->SendMarkToScoreboards(m_pDoc->m_newMark, 0, m_eventIndex, m_roundIndex, m_flightIndex,
                                      m_athleteIndex);
    // m_newMark is used up here; FoulOrPass sets it just before refreshing.
    m_pDoc->m_newMark = 0;
}

// Buttons --------------------------------------------------------------------------------------

bool CHorizontalDataDlg::ScoreboardLoaded() { return ScoreboardIsLoaded(); }

bool CHorizontalDataDlg::LaserAvailable()
{
    CVextraAppBase* shell = MarkDataShell();
    // The laser counts as available only while its plugin is loaded and not disabled in the
    // settings.
    return shell && shell->IsTacheonLoaded() && !ConfigBool(u"\\Tacheon\\DisablePlugin", false);
}

bool CHorizontalDataDlg::WindGaugeAvailable()
{
    CVextraAppBase* shell = MarkDataShell();
    return shell && shell->IsWindLoaded() && !ConfigBool(u"\\Wind\\DisablePlugin", false);
}

void CHorizontalDataDlg::ShowMarkButtons()
{
    ShowControl(IdFoul, true);
    ShowControl(IdPass, true);
    ShowControl(IdLaser, LaserAvailable());
    ShowControl(IdWindGauge, false);
}

void CHorizontalDataDlg::ShowWindButtons()
{
    ShowControl(IdFoul, false);
    ShowControl(IdPass, false);
    ShowControl(IdLaser, false);
    ShowControl(IdWindGauge, WindGaugeAvailable());
}

// Messages -------------------------------------------------------------------------------------

bool CHorizontalDataDlg::PreTranslateMessage(MSG* msg)
{
    // The screen's accelerator keys are tried before normal dialog processing.
    return TranslateAthleteDataKeys(this, m_accel, msg) || CToolbarDialog::PreTranslateMessage(msg);
}

bool CHorizontalDataDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    return FillAthleteDataToolTip(lParam) || CToolbarDialog::OnNotify(wParam, lParam, result);
}

void CHorizontalDataDlg::OnTimer(UINT_PTR id)
{
    // Other timers are ignored and not passed on.
    if (id != ClockTimerId)
        return;
    TickAthleteClock(Clock(), m_clockStart);
    UpdateStatusLine();
}

void CHorizontalDataDlg::OnGridClick(NMHDR* hdr, LRESULT*)
{
    const NM_GRIDVIEW* view = reinterpret_cast<const NM_GRIDVIEW*>(hdr);
    const int row = view->iRow;
    const int col = view->iColumn;
    if (!m_grid.IsValid(row, col))
        return;
    const uint32_t param = Param(m_grid, row, col);
    // Clicks on the number column, on cells not marked selectable, or on a throw's wind column
    // clear the selection instead.
    if (col == 0 || !(param & SelectableBit) || (col == 2 && IsThrow())) {
        ClearGridSelection(m_grid);
        return;
    }
    // For jumps, the clicked column picks the button set and the mode that the enter, measure and
    // delete commands read.
    if (row >= HeaderRows && IsJump()) {
        if (col == 1) {
            ShowMarkButtons();
            m_windSelected = false;
        } else if (col == 2) {
            ShowWindButtons();
            m_windSelected = true;
        }
    }
}

// Commands -------------------------------------------------------------------------------------

bool CHorizontalDataDlg::CheckSelection(CCellRange* range)
{
    *range = m_grid.GetSelectedCellRange();
    // A selection that reaches past the grid is treated like no selection.
    if (!range->IsValid() || range->GetMaxRow() >= m_grid.GetRowCount() ||
        range->GetMaxCol() >= m_grid.GetColumnCount()) {
        ProgramAlert(u"MakeSelection", u"Please make a selection.", MB_OK);
        return false;
    }
    return true;
}

void CHorizontalDataDlg::CopyMarksBackFromFinal()
{
    // Only a final flight copies back. The marks replace those of the athlete that compares equal
    // in the first non-final flight where one is found.
    if (!Flight().IsFinal())
        return;
    const CAthlete& finalist = Athlete();
    CVXRound& round = Round();
    for (int f = 0; f < round.m_flights.GetSize(); ++f) {
        CVXFlight& flight = round.m_flights[f];
        if (flight.IsFinal())
            continue;
        for (int a = 0; a < flight.m_athletes.GetSize(); ++a) {
            if (flight.m_athletes[a] == finalist) {
                flight.m_athletes[a].m_marks.Copy(finalist.m_marks);
                return;
            }
        }
    }
}

void CHorizontalDataDlg::OnEnterMark()
{
    CCellRange range;
    if (!CheckSelection(&range))
        return;
    const int attempt = range.GetMinRow() - HeaderRows;
    const int col = range.GetMinCol();
    CAthlete& athlete = Athlete();
    // The keypad starts empty for an attempt with no mark yet, a wind cell with no wind, or a mark
    // cell whose value is 0.
    bool isNew = attempt >= athlete.m_marks.GetSize();
    if (!isNew) {
        const CMark& mark = athlete.m_marks[attempt];
        isNew = col == 2 ? mark.m_wind == NoWind : (col == 1 && mark.m_value == 0);
    }
    RunKeypad(*this, attempt, isNew, m_windSelected, false);
    // When the wind column is active, a gauge is available, a connection type is set and the
    // module type is 2, a keyed-in wind is also sent out through a transfer dialog.
    if (m_windSelected && WindGaugeAvailable() && ConfigInt(u"\\Wind\\Communication\\ConnectionType", 0) != 0 &&
        ConfigInt(u"\\Wind\\ModuleType", 2) == 2)
        SendWindToGauge(attempt);
    CopyMarksBackFromFinal();
    // A full rebuild is done, since the keypad may have added a mark.
    Refresh(false, true);
}

void CHorizontalDataDlg::InitTransfer(CTransferDlg& transfer, int attempt)
{
    transfer.m_pDoc = m_pDoc;
    transfer.m_eventIndex = m_eventIndex;
    transfer.m_roundIndex = m_roundIndex;
    transfer.m_flightIndex = m_flightIndex;
    transfer.m_athleteIndex = m_athleteIndex;
    transfer.m_attemptIndex = attempt;
}

void CHorizontalDataDlg::SendWindToGauge(int attempt)
{
    CTransferDlg transfer(this);
    InitTransfer(transfer, attempt);
    transfer.m_sendingWind = 1;
    transfer.m_mode = 0;
    transfer.DoModal();
}

void CHorizontalDataDlg::OnMeasure()
{
    CCellRange range;
    if (!CheckSelection(&range))
        return;
    if (m_windSelected && ConfigInt(u"\\Wind\\ModuleType", 2) == 0) {
        ProgramAlert(u"NoWindModuleSelected",
                     u"'Wind Module' is set to 'Off'.  Set 'Wind Module' (Preferences) in order to take a wind "
                     u"measurement",
                     MB_OK);
        return;
    }
    const int row = range.GetMinRow();
    if (range.GetMinCol() == 0)
        return;
    CAthlete& athlete = Athlete();
    const int measureType = ConfigInt(u"\\Tacheon\\MeasureType", 0);
    if (!m_windSelected) {
        // These checks only warn, and the measurement goes ahead; MeasureType 1 skips the circle,
        // board offset and control checks.
        if (IsThrow() && Flight().m_horizontal.m_circleRadius == -1 && measureType != 1)
            ProgramAlert(u"CircleRadiusNotSet", u"The throwing circle radius has not been set.", MB_OK);
        if (IsJump()) {
            if (ConfigBool(u"\\Tacheon\\PromptJump", true))
                OnJumpBoard();
            if (measureType != 1) {
                const int board = athlete.m_jumpBoard;
                // A numbered board needs its offset set; board 0 needs both the near and far
                // control distances instead.
                if (board != 0) {
                    const KRGroup* group = GetJumpBoard(board);
                    const KRFloat* offset = group ? group->GetFloat(u"Offset") : nullptr;
                    if (static_cast<float>(offset ? offset->m_value : 0.0) == 0.0f)
                        ProgramAlert(u"BoardOffsetNotSet",
                                     u"The offset distance from this board to board #1 has not been set.", MB_OK);
                } else if (ConfigFloat(u"\\Tacheon\\Control\\Near\\HorizDist", 0) == 0 ||
                           ConfigFloat(u"\\Tacheon\\Control\\Far\\HorizDist", 0) == 0) {
                    ProgramAlert(u"ControlsNotSet", u"The Tacheon controls have not been set.", MB_OK);
                }
            }
        }
    }
    // A mark cell still holding NoMarkParam means a new attempt, so an empty mark is appended and
    // its index used; otherwise the attempt comes from column 0.
    const bool isNew = (Param(m_grid, row, 1) & IndexMask) == NoMarkParam;
    int attempt;
    if (isNew) {
        attempt = athlete.m_marks.Add(CMark());
    } else {
        attempt = static_cast<int>(Param(m_grid, row, 0) & IndexMask);
    }
    // Until the refresh the row cannot be selected again.
    const LPARAM rowParam = m_grid.GetItemData(row, 0);
    for (int col = 1; col < m_grid.GetColumnCount(); ++col)
        m_grid.SetItemData(row, col, rowParam);
    // Declining the overwrite leaves the mark as it was.
    if (!isNew && ProgramAlert(u"MarkExists", u"Overwrite existing mark?", MB_YESNO) != IDYES)
        return;
    // A later row may have been selected: the attempt measured is the one named above.
    if (attempt >= athlete.m_marks.GetSize())
        return;
    CTransferDlg transfer(this);
    InitTransfer(transfer, attempt);
    transfer.m_boardNumber = athlete.m_jumpBoard;
    const bool wind = m_windSelected;
    if (wind) {
        // The old wind is cleared before a wind reading, so a cancelled reading leaves NoWind,
        // which the cancel path checks.
        athlete.m_marks[attempt].m_wind = NoWind;
        transfer.m_mode = TransferWindReading;
    } else {
        transfer.m_mode = TransferLaserMark;
    }
    // On cancel, an appended mark is removed again, and the mark cell (and a wind cell without
    // wind) goes back to NoMarkParam and selectable, so the attempt can be tried again.
    if (transfer.DoModal() != IDOK) {
        if (isNew && athlete.m_marks.GetSize() > 0)
            athlete.m_marks.RemoveAt(athlete.m_marks.GetSize() - 1);
        m_grid.SetItemData(row, 1, static_cast<LPARAM>(NoMarkParam | SelectableBit));
        if (m_grid.GetColumnCount() > 2 && attempt < athlete.m_marks.GetSize() &&
            athlete.m_marks[attempt].m_wind == NoWind)
            m_grid.SetItemData(row, 2, static_cast<LPARAM>(NoMarkParam | SelectableBit));
        return;
    }
    if (wind) {
        // After a wind reading, the keypad opens in wind mode with the gauge flag; the result may
        // then be sent on like a keyed-in wind.
        RunKeypad(*this, attempt, false, true, true);
        if (ConfigInt(u"\\Wind\\Communication\\ConnectionType", 0) != 0 && ConfigInt(u"\\Wind\\ModuleType", 2) == 2)
            SendWindToGauge(attempt);
    }
    CopyMarksBackFromFinal();
    // The rows are kept, so the cell data written above stays until the next full rebuild.
    Refresh(true, true);
}

void CHorizontalDataDlg::FoulOrPass(double value)
{
    CCellRange range;
    if (!CheckSelection(&range))
        return;
    CAthlete& athlete = Athlete();
    // A row past the marks records the next attempt, not the selected one: with 2 marks, choosing
    // the row of attempt 5 records attempt 3.
    int attempt = range.GetMinRow() - HeaderRows;
    if (attempt >= athlete.m_marks.GetSize()) {
        attempt = athlete.m_marks.GetSize();
        athlete.m_marks.Add(CMark());
    }
    CMark& mark = athlete.m_marks[attempt];
    mark.m_value = value;
    // The log formats the mark in the unit it is stored in, whatever the screen shows.
    if (CVextraAppBase* shell = MarkDataShell())
        shell->LogMark(Event().m_number, Round().m_number, Flight().m_number, Event().m_name, athlete, mark,
                       attempt + 1, Round().m_eventType, Flight().m_units, m_pDoc->m_wholeInch != 0, false);
    // The cells of the attempt now recorded hold its mark (the selected row may lie beyond it).
    const int row = attempt + HeaderRows;
    const LPARAM rowParam = m_grid.GetItemData(row, 0);
    const int col = range.GetMinCol() < 1 ? 1 : range.GetMinCol();
    // FillGrid reads the mark and wind cells' data, so copying the index there makes the new value
    // appear after the refresh.
    m_grid.SetItemData(row, col, rowParam);
    if (col + 1 < m_grid.GetColumnCount())
        m_grid.SetItemData(row, col + 1, rowParam);
    // m_newMark makes Refresh reselect this mark's row and send the mark to the scoreboards as
    // new.
    m_pDoc->m_newMark = 1;
    Refresh(true, true);
    const int marks = athlete.m_marks.GetSize();
    SelectCell(marks + HeaderRows - 1, 1);
    const CHorizontalEvent& h = Flight().m_horizontal;
    // The athlete is done once the final has started and the marks reach preliminary plus final
    // attempts, e.g. the sixth mark of 3 + 3; with a qualifying mark, the document sets the status
    // instead.
    if (h.m_finalAttempts != 0 && h.m_finalStarted && marks >= h.m_prelimAttempts + h.m_finalAttempts) {
        if (Flight().m_useQualifyingMark)
            m_pDoc->UpdateQualifiedStatus(m_eventIndex, m_roundIndex, m_flightIndex, m_athleteIndex);
        else
            athlete.m_status = StatusFinished;
    }
    m_pDoc->m_upNextDirty = 1;
}

void CHorizontalDataDlg::OnFoul() { FoulOrPass(MarkFoul); }
void CHorizontalDataDlg::OnPass() { FoulOrPass(MarkPass); }

void CHorizontalDataDlg::OnDeleteMark()
{
    CCellRange range;
    if (!CheckSelection(&range))
        return;
    CAthlete& athlete = Athlete();
    const int row = range.GetMinRow();
    const int col = range.GetMinCol();
    const int marks = athlete.m_marks.GetSize();
    // Nothing happens when there are no marks or the cell holds no mark.
    if (marks == 0 || (Param(m_grid, row, col) & IndexMask) == NoMarkParam)
        return;
    const int attempt = static_cast<int>(Param(m_grid, row, 0) & IndexMask);
    // Only the last attempt may be deleted: with 4 marks, only attempt index 3.
    if (attempt + 1 < marks) {
        ProgramAlert(u"DeleteLastMark", u"Only an athlete's last mark can be deleted.", MB_OK);
        return;
    }
    // A row past the marks (its number column) holds nothing to delete.
    if (attempt >= marks)
        return;
    // Deleting puts the athlete back to competing, even one whose last attempt made them finished.
    athlete.m_status = StatusCompeting;
    CMark& mark = athlete.m_marks[attempt];
    // In the wind column, only the wind is cleared and a measured mark stays; in the mark column,
    // value and wind are both cleared and the attempt is removed.
    if (!m_windSelected)
        mark.m_value = 0;
    mark.m_wind = NoWind;
    if (mark.m_value == 0) {
        for (int c = 1; c < m_grid.GetColumnCount(); ++c)
            m_grid.SetItemData(row, c, static_cast<LPARAM>(NoMarkParam | SelectableBit));
        athlete.m_marks.RemoveAt(attempt);
    }
    m_pDoc->m_upNextDirty = 1;
    Refresh(true, false);
    SelectCell(row, col);
}

void CHorizontalDataDlg::OnConvertMark()
{
    // Display units toggle between 1 and 0; any other value becomes 1.
    m_pDoc->m_displayUnits = m_pDoc->m_displayUnits == 1 ? 0 : 1;
    const CCellRange range = m_grid.GetSelectedCellRange();
    const CCellID focus = m_grid.GetFocusCell();
    {
        CWaitCursor wait;
        // A full rebuild refills every mark in the new units; the selection and focus saved above
        // are restored after it.
        Refresh(false, false);
    }
    m_grid.SetSelectedRange(range);
    m_grid.SetFocusCell(focus);
}

void CHorizontalDataDlg::OnConversionTable() { ShowConversionTable(this, Round().m_eventType); }

void CHorizontalDataDlg::OnSendMark()
{
    CCellRange range;
    if (!CheckSelection(&range))
        return;
    // The scoreboards are told whether the selected cell holds a mark.
    const bool hasMark = Athlete().m_marks.GetSize() > 0 &&
                         (Param(m_grid, range.GetMinRow(), range.GetMinCol()) & IndexMask) != NoMarkParam;
    m_pDoc->SendMarkToScoreboards(hasMark ? 1 : 0, 1, m_eventIndex, m_roundIndex, m_flightIndex, m_athleteIndex);
}

void CHorizontalDataDlg::OnTestLaser()
{
    CString text;
    m_pDoc->RunTestLaserTransfer(this, m_eventIndex, m_roundIndex, m_flightIndex, &text);
    ShowTestResults(u"TestMeasureResults", u"Test Laser Measure Results: ", text);
}

void CHorizontalDataDlg::OnTestWind()
{
    CString text;
    m_pDoc->RunTestWindTransfer(this, m_eventIndex, m_roundIndex, m_flightIndex, &text);
    ShowTestResults(u"TestWindResults", u"Test Wind Measure Results: ", text);
}

void CHorizontalDataDlg::OnScoreboardMessage() { ShowScoreboardMessage(this); }
void CHorizontalDataDlg::OnScoreboardInitialize() { InitializeScoreboards(); }
void CHorizontalDataDlg::OnScoreboardStop() { StopScoreboards(); }

void CHorizontalDataDlg::OnJumpBoard()
{
    if (ChooseJumpBoard(this, m_pDoc, m_eventIndex, m_roundIndex, m_flightIndex, m_athleteIndex))
        LabelJumpBoard();
}

void CHorizontalDataDlg::OnResetClock()
{
    // The clock restarts only when the reset is confirmed; focus goes to the status line either
    // way.
    if (ResetAthleteClock(this, m_pDoc, m_eventIndex, m_roundIndex, m_flightIndex)) {
        m_clockStart = AthleteClockNow();
        UpdateStatusLine();
    }
    if (CWnd* status = GetDlgItem(IdStatus))
        status->SetFocus();
}

void CHorizontalDataDlg::OnEditAthlete()
{
    // The title and status line are rebuilt only when the edit is accepted.
    if (!EditAthlete(this, m_pDoc, m_eventIndex, m_roundIndex, m_flightIndex, m_athleteIndex))
        return;
    SetWindowText(TitleText());
    m_statusText = AthleteStatusText(Athlete());
    UpdateStatusLine();
}

void CHorizontalDataDlg::OnMarkConversionUtility() { ShowMarkConversionUtility(this); }

void CHorizontalDataDlg::OnMarkComponents()
{
    CCellRange range;
    if (!CheckSelection(&range))
        return;
    if (m_windSelected)
        return;
    const int row = range.GetMinRow();
    if ((Param(m_grid, row, 1) & IndexMask) == NoMarkParam) {
        ProgramAlert(u"MakeSelection", u"Please make a selection.", MB_OK);
        return;
    }
    const int attempt = static_cast<int>(Param(m_grid, row, 0) & IndexMask);
    const CAthlete& athlete = Athlete();
    if (attempt >= athlete.m_marks.GetSize())
        return;
    const CMark& mark = athlete.m_marks[attempt];
    // Components are shown only for a real mark with laser readings. Pass, foul and no-mark values
    // are refused, and so are positive marks whose third reading is all zero.
    const bool special = mark.m_value == MarkPass || mark.m_value == MarkFoul || mark.m_value == MarkNoMark;
    const bool noThirdShot = mark.m_value > 0 && mark.m_laser[2].m_horizAngle == 0 && mark.m_laser[2].m_horizDist == 0;
    if (special || noThirdShot) {
        ProgramAlert(u"CantShowMarkComponents",
                     u"Mark components can only be displayed for a valid mark taken by Tacheon.", MB_OK);
        return;
    }
    CTacheonMarkComponentsDlg components(this);
    components.m_pDoc = m_pDoc;
    components.m_eventIndex = m_eventIndex;
    components.m_roundIndex = m_roundIndex;
    components.m_flightIndex = m_flightIndex;
    components.m_athleteIndex = m_athleteIndex;
    components.m_markIndex = attempt;
    components.DoModal();
}

// Close ----------------------------------------------------------------------------------------

void CHorizontalDataDlg::OnCloseScreen()
{
    CWaitCursor wait;
    CopyMarksBackFromFinal();
    CVXFlight& flight = Flight();
    CAthlete& athlete = Athlete();

    // The reorder question applies only with preliminary attempts and a started final;
    // m_reorderAccepted keeps the answer for the document.
    if (flight.m_horizontal.m_prelimAttempts > 0 && flight.m_horizontal.m_finalStarted) {
        const int rulebook = ConfigInt(u"\\General\\Rulebook", 0);
        // Other rulebooks, or ReorderAfter5 turned off, clear the flag; away from the document's
        // reorder point, the flag keeps its value.
        if ((rulebook == 2 || rulebook == 1) && ConfigBool(u"\\General\\ReorderAfter5", true)) {
            if (m_pDoc->IsReorderPoint(m_eventIndex, m_roundIndex, m_flightIndex)) {
                if (ProgramAlert(u"Reorder5thPrompt",
                                 u"Do you wish to reorder the competition list based on current rounds of "
                                 u"performances?",
                                 MB_YESNO) == IDYES) {
                    flight.m_reorderAccepted = 1;
                    m_pDoc->m_upNextDirty = 1;
                } else {
                    flight.m_reorderAccepted = 0;
                }
            }
        } else {
            flight.m_reorderAccepted = 0;
        }
    }

    AlertIfQualifyingReached(flight);

    // The round is complete when every athlete present has as many marks as this one.
    ConsiderRemoteUpdate(m_pDoc, [&] {
        // If this athlete has 3 marks, the round counts as complete only when every checked-in
        // athlete of the flight also has 3; with no marks, it never counts as complete.
        const int marks = athlete.m_marks.GetSize();
        bool roundComplete = marks > 0;
        for (const CAthlete& a : flight.m_athletes)
            if (a.m_status != StatusNotCheckedIn && a.m_marks.GetSize() != marks)
                roundComplete = false;
        return roundComplete;
    });

    // The clock stops before the data and backup files are saved and the screen closes.
    StopAthleteClock(this, m_clockTimer);
    m_pDoc->SaveDataFile();
    m_pDoc->SaveBackupFile();
    EndDialog(IDOK);
}

// Command states --------------------------------------------------------------------------------

void CHorizontalDataDlg::OnUpdateAlways(CCmdUI* ui) { UpdateAthleteDataItem(ui, true); }
void CHorizontalDataDlg::OnUpdateNever(CCmdUI* ui) { UpdateAthleteDataItem(ui, false); }

void CHorizontalDataDlg::OnUpdateTestWind(CCmdUI* ui)
{
    const EventTypeCode code = Round().m_eventType;
    // Test wind is enabled only for events in neither the vertical class nor the throw class.
    UpdateAthleteDataItem(ui, (code & (EventClassVertical | EventClassThrow)) == 0);
}

void CHorizontalDataDlg::OnUpdateScoreboard(CCmdUI* ui) { UpdateAthleteDataItem(ui, ScoreboardLoaded()); }

void CHorizontalDataDlg::OnUpdateMarkComponents(CCmdUI* ui)
{
    const CCellRange range = m_grid.GetSelectedCellRange();
    if (range.IsValid() && m_grid.IsValid(range.GetMinRow(), range.GetMinCol())) {
        const int attempt = range.GetMinRow() - HeaderRows;
        const CAthlete& athlete = Athlete();
        // An attempt whose value is 0 disables the command; otherwise it needs the mark column, an
        // available laser and MeasureType 0.
        if (attempt >= 0 && attempt < athlete.m_marks.GetSize() && athlete.m_marks[attempt].m_value == 0) {
            UpdateAthleteDataItem(ui, false);
            return;
        }
    }
    UpdateAthleteDataItem(ui, !m_windSelected && LaserAvailable() && ConfigInt(u"\\Tacheon\\MeasureType", 0) == 0);
}
