/*
 * Runs the attempt-entry screen for one athlete in a vertical event: a grid with header rows, then
 * one row per bar height holding the height in column 0 and three attempt cells. Each cell's item
 * data packs a height index (read through IndexMask) with a selectable flag, and NoAttemptParam
 * marks an attempt cell that holds no attempt yet. Clearance, miss and pass buttons go through
 * RecordAttempt, which picks the cell, prepares the row, writes the code, may undo it for an
 * alive-group change, then redraws. Refresh rebuilds rows, fills text, posts to the scoreboards
 * and moves the selection. A timer runs the athlete clock, and closing saves the document.
 */
#include "fulledition/CVerticalDataDlg.h"

#include "app/AppFonts.h"
#include "app/CDistanceSelectorDlg.h"
#include "app/CVextraAppBase.h"
#include "app/MarkDataShell.h"
#include "fulledition/AthleteDataScreen.h"
#include "fulledition/AthleteTimer.h"
#include "fulledition/CVerticalPassPromptDlg.h"
#include "model/ConversionTables.h"
#include "model/Ranking.h"
#include "platform/CWinApp.h"

using namespace AthleteData;

namespace {

// Pairs each icon button with the icon it shows; the clock button has none. ExchangeIconButtons
// and SetUpAthleteDataScreen take all five.
const IconButton Buttons[5] = {
    {CVerticalDataDlg::IdClock, 0},  {CVerticalDataDlg::IdClearance, 257}, {CVerticalDataDlg::IdMiss, 258},
    {CVerticalDataDlg::IdPass, 262}, {CVerticalDataDlg::IdDelete, 260},
};

// Adds the screen's template, status line, clock, grid, four attempt buttons and a depth button,
// once at static initialisation, together with the shared athlete-data resources.
const bool Registered = [] {
    DialogTemplate t;
    t.id = CVerticalDataDlg::IDD;
    t.caption = "Vertical Data Entry";
    t.cx = 400;
    t.cy = 260;
    t.menuId = MenuId;
    AddScreenItem(t, CVerticalDataDlg::IdStatus, WndKind::Static, "", 2, 13, 261, 15);
    AddScreenItem(t, CVerticalDataDlg::IdClock, WndKind::IconButton, "0:00", 266, 0, 41, 24);
    AddScreenItem(t, CVerticalDataDlg::IdGrid, WndKind::Grid, "", 7, 26, 300, 200);
    AddScreenItem(t, CVerticalDataDlg::IdClearance, WndKind::IconButton, "", 320, 26, 40, 40, 257);
    AddScreenItem(t, CVerticalDataDlg::IdMiss, WndKind::IconButton, "", 320, 69, 40, 40, 258);
    AddScreenItem(t, CVerticalDataDlg::IdPass, WndKind::IconButton, "", 320, 112, 40, 40, 262);
    AddScreenItem(t, CVerticalDataDlg::IdDelete, WndKind::IconButton, "", 320, 155, 40, 40, 260);
    AddScreenItem(t, CVerticalDataDlg::IdDepth, WndKind::PushButton, "Depth", 2, 229, 95, 15);
    CResources::AddDialog(t);
    RegisterAthleteDataResources();
    return true;
}();

// Index() keeps only the low 31 bits of a cell's item data, so a flag stored beside the index does
// not change the index read back.
constexpr uint32_t IndexMask = 0x7FFFFFFFu;

} // namespace

// Update handlers fall into three groups: items always enabled, items never enabled, and
// scoreboard items enabled only while a scoreboard is loaded.
CVerticalDataDlg::CVerticalDataDlg(CWnd* parent) : CToolbarDialog(IDD, parent, ToolbarId, TBD_POS_TOP)
{
    (void)Registered;
    m_accel.Load(AcceleratorsId);
    MapCommand(IdClearance, &CVerticalDataDlg::OnClearance);
    MapCommand(IdMiss, &CVerticalDataDlg::OnMiss);
    MapCommand(IdPass, &CVerticalDataDlg::OnPass);
    MapCommand(IdDelete, &CVerticalDataDlg::OnDeleteAttempt);
    MapCommand(IdDepth, &CVerticalDataDlg::OnDepth);
    MapCommand(IdClock, &CVerticalDataDlg::OnResetClock);
    MapCommand(CmdEditAthlete, &CVerticalDataDlg::OnEditAthlete);
    MapCommand(CmdMarkConversion, &CVerticalDataDlg::OnMarkConversionUtility);
    MapCommand(CmdScoreboardMessage, &CVerticalDataDlg::OnScoreboardMessage);
    MapCommand(CmdClose, &CVerticalDataDlg::OnCloseScreen);
    MapCommand(CmdConvertMark, &CVerticalDataDlg::OnConvertMark);
    MapCommand(CmdConversionTable, &CVerticalDataDlg::OnConversionTable);
    MapCommand(CmdSendMark, &CVerticalDataDlg::OnSendMark);
    MapCommand(CmdScoreboardInitialize, &CVerticalDataDlg::OnScoreboardInitialize);
    MapCommand(CmdScoreboardStop, &CVerticalDataDlg::OnScoreboardStop);
    for (UINT id : {CmdClose, CmdConvertMark, CmdConversionTable, CmdEditAthlete})
        MapUpdate(id, &CVerticalDataDlg::OnUpdateAlways);
    // The menu's Laser Measure shares its id with the delete button: the item stays disabled, and
    // so does its key.
    for (UINT id : {CmdLaserMeasure, CmdTestLaser, CmdTestWind, CmdMarkConversion, CmdMarkComponents})
        MapUpdate(id, &CVerticalDataDlg::OnUpdateNever);
    for (UINT id : {CmdSendMark, CmdScoreboardInitialize, CmdScoreboardStop, CmdScoreboardMessage})
        MapUpdate(id, &CVerticalDataDlg::OnUpdateScoreboard);
}

void CVerticalDataDlg::DoDataExchange(CDataExchange* pDX)
{
    CToolbarDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IdGrid, m_grid);
    ExchangeIconButtons(pDX, m_buttons, Buttons, 5);
}

// Seconds on the athlete clock from the number still competing: one athlete gets 180 in high jump
// or 300 otherwise; two or three get 90 or 120; any other count, including 0, gets 60.
int CVerticalDataDlg::ClockSecondsFor(int competing, bool highJump)
{
    if (competing == 1)
        return highJump ? 180 : 300;
    if (competing == 2 || competing == 3)
        return highJump ? 90 : 120;
    return 60;
}

// True when the athlete's latest height is finished: it holds a clearance, or all three attempts
// are taken without the athlete being eliminated. No marks means false.
bool CVerticalDataDlg::LastHeightDone(const CAthlete& athlete)
{
    const int m = athlete.m_marks.GetSize();
    if (m == 0)
        return false;
    if (athlete.HasAttemptCode(m - 1, AttemptClear, 3))
        return true;
    return athlete.AttemptsAtHeight(m - 1) == 3 && !athlete.IsEliminated();
}

// Opening --------------------------------------------------------------------------------------

bool CVerticalDataDlg::OnInitDialog()
{
    // The title is set twice; the second call, with the event name and the athlete's name in the
    // configured order, is the one that stays.
    CToolbarDialog::OnInitDialog();
    SetWindowText(ConfigText(u"\\Strings\\Dialogs\\VerticalData\\Title", u"Vertical Data Entry"));
    SetUpAthleteDataScreen(*this, m_buttons, Buttons, 5, {int(IdStatus), int(IdDepth), int(IdClock)});

    const CAthlete& athlete = Athlete();
    const bool lastFirst = ConfigBool(u"\\General\\ShowNameLastFirst", true);
    SetWindowText(Event().m_name + u" - " +
                  CString::Formatted(u"%s,%s", lastFirst ? athlete.m_lastName : athlete.m_firstName,
                                     lastFirst ? athlete.m_firstName : athlete.m_lastName));
    m_statusText = AthleteStatusText(athlete);
    // Display units live in the document and are shared, so each opening starts in the flight's
    // own units.
    m_pDoc->m_displayUnits = Flight().m_units;
    if (athlete.m_status == StatusNotCheckedIn)
        m_athletePresent = false;
    // Builds and fills the grid and posts any pending mark before the controls below are hidden.
    Refresh(false, true);
    if (Athlete().m_status != StatusNotCheckedIn) {
        const int competing = CountFlightAthletes(m_pDoc, m_eventIndex, m_roundIndex, m_flightIndex, ClassCompeting);
        // AthleteTimerSeconds is set from the competing count at the moment the screen opens; it
        // is not recomputed as athletes drop out.
        AthleteTimerSeconds = ClockSecondsFor(competing, Round().m_eventType == EventHighJump);
        m_clockStart = AthleteClockNow();
        m_clockTimer = SetTimer(ClockTimerId, ClockPeriodMs);
    } else {
        for (int id : {int(IdClearance), int(IdMiss), int(IdPass), int(IdDelete), int(IdClock), int(IdDepth)})
            ShowControl(id, false);
    }
    if (Round().m_eventType == EventPoleVault)
        ShowDepth();
    else
        ShowControl(IdDepth, false);
    // An athlete not checked in gets no attempt buttons and no selection; in a jump-off only the
    // pass button is hidden.
    if (!m_athletePresent) {
        for (int id : {int(IdClearance), int(IdMiss), int(IdPass), int(IdDelete)})
            ShowControl(id, false);
        ClearGridSelection(m_grid);
    } else if (IsJumpOff()) {
        ShowControl(IdPass, false);
    }
    SetDlgItemText(IdStatus, m_statusText);
    return true;
}

void CVerticalDataDlg::ShowControl(int id, bool on) { ShowScreenControl(this, id, on); }

// The depth is stored in the flight's units and converted only when the display units differ, then
// formatted to one place with the document's whole-inch setting.
void CVerticalDataDlg::ShowDepth()
{
    const EventTypeCode code = Round().m_eventType;
    const int display = m_pDoc->m_displayUnits;
    CMark depth;
    depth.m_value = Athlete().m_depth;
    if (display != Flight().m_units)
        depth.ConvertUnits(display, code);
    CString text;
    depth.FormatMark(&text, code, display, 0, m_pDoc->m_wholeInch != 0, 1, false);
    SetDlgItemText(IdDepth,
                   CString::Formatted(u"%s: ", ConfigText(u"\\Strings\\Dialogs\\VerticalData\\Depth", u"Depth")) + text);
}

// Grid -----------------------------------------------------------------------------------------

uint32_t CVerticalDataDlg::Index(int row, int col) const
{
    return static_cast<uint32_t>(m_grid.GetItemData(row, col)) & IndexMask;
}

// Replaces the index while keeping the cell's selectable flag.
void CVerticalDataDlg::SetParam(int row, int col, uint32_t index)
{
    const uint32_t bit = static_cast<uint32_t>(m_grid.GetItemData(row, col)) & SelectableBit;
    m_grid.SetItemData(row, col, static_cast<LPARAM>(index | bit));
}

// Rows outside the grid are ignored, so Refresh may pass a row one past the end. Column 0 always
// loses the flag, so the bar-height cell never becomes selectable.
void CVerticalDataDlg::SetRowSelectable(int row, bool on)
{
    if (row < 0 || row >= m_grid.GetRowCount())
        return;
    for (int col = 0; col < m_grid.GetColumnCount(); ++col) {
        uint32_t p = static_cast<uint32_t>(m_grid.GetItemData(row, col));
        p = (on && col > 0) ? (p | SelectableBit) : (p & ~SelectableBit);
        m_grid.SetItemData(row, col, static_cast<LPARAM>(p));
    }
}

void CVerticalDataDlg::SelectCell(int row, int col) { SelectGridCell(m_grid, row, col); }

// Rows needed: outside a jump-off, with 5 bar heights and 2 marks, a finished last height gives 3
// rows (the next height opens) and an unfinished one gives 2; with marks at every bar height no
// extra row is added. In a jump-off a row is added whenever bar heights remain.
int CVerticalDataDlg::RebuildRows(bool keep)
{
    const CAthlete& athlete = Athlete();
    const int m = athlete.m_marks.GetSize();
    const int B = Flight().m_vertical.m_barHeights.GetSize();
    int heights;
    if (IsJumpOff())
        heights = m == 0 ? 1 : (m < B ? m + 1 : m);
    else if (m == 0)
        heights = 1;
    else if (m >= B)
        heights = m;
    else
        heights = LastHeightDone(athlete) ? m + 1 : m;
    // With keep set, the grid and its item data are left as they are and only the anchor row is
    // returned.
    if (!keep) {
        m_grid.DeleteAllItems();
        m_grid.SetEditable(false);
        m_grid.SetRowCount(heights + HeaderRows);
        m_grid.SetColumnCount(4);
        m_grid.SetFixedRowCount(HeaderRows);
        m_grid.SetFixedColumnCount(0);
        m_grid.EnableSelection(true);
        m_grid.SetListMode(false);
        // Column 0 holds the row's height index; attempt cells get that index only when the
        // athlete has a mark there, otherwise NoAttemptParam.
        for (int row = HeaderRows; row < m_grid.GetRowCount(); ++row) {
            const int index = row - HeaderRows;
            m_grid.SetItemData(row, 0, index);
            for (int col = 1; col < 4; ++col)
                m_grid.SetItemData(row, col, index < m ? static_cast<LPARAM>(index) : static_cast<LPARAM>(NoAttemptParam));
        }
    }
    // Row of the athlete's last mark: with HeaderRows of 1 and 3 marks that is row 3; with no
    // marks it is the first data row.
    return m == 0 ? HeaderRows : m + HeaderRows - 1;
}

void CVerticalDataDlg::FillGrid()
{
    if (NormalFont.IsCreated())
        m_grid.SetFont(&NormalFont);
    CRect client;
    m_grid.GetClientRect(&client);
    const int width = client.Width();
    const CString headers[4] = {ConfigText(u"\\Strings\\Dialogs\\VerticalData\\BarHeight", u"Bar Height"), u"1", u"2",
                                u"3"};
    // Bar height takes 55% and each attempt 15%, e.g. a 300-pixel client gives 165, 45, 45 and 45.
    const double shares[4] = {0.55, 0.15, 0.15, 0.15};
    for (int col = 0; col < 4; ++col) {
        m_grid.SetItemText(0, col, headers[col]);
        m_grid.SetColumnWidth(col, static_cast<int>(width * shares[col]));
    }

    const CAthlete& athlete = Athlete();
    const CVXFlight& flight = Flight();
    const EventTypeCode code = Round().m_eventType;
    const int display = m_pDoc->m_displayUnits;
    const int m = athlete.m_marks.GetSize();
    const int B = flight.m_vertical.m_barHeights.GetSize();
    const bool jumpOff = flight.IsJumpOff();
    const bool done = LastHeightDone(athlete);

    // Every data cell is first reset to empty black normal-weight text, so red bold from an
    // earlier unit conversion does not linger.
    for (int row = HeaderRows; row < m_grid.GetRowCount(); ++row)
        for (int col = 0; col < 4; ++col) {
            m_grid.SetItemText(row, col, CString());
            m_grid.SetItemFgColour(row, col, RGB(0, 0, 0));
            LOGFONT normal{};
            normal.lfWeight = 400;
            m_grid.SetItemFont(row, col, &normal);
        }
    // An athlete not checked in shows only the no-show text in the first row.
    if (athlete.m_status == StatusNotCheckedIn) {
        m_grid.SetItemText(HeaderRows, 0, ConfigText(u"\\Strings\\MarkTypes\\NoShow", u"DNS"));
    } else {
        for (int row = HeaderRows; row < m_grid.GetRowCount(); ++row) {
            for (int col = 0; col < 4; ++col) {
                const uint32_t index = Index(row, col);
                // Cells past the mark count are skipped; an index equal to the mark count reaches
                // only column 0, the next height's row.
                if (index == NoAttemptParam || static_cast<int>(index) > m)
                    continue;
                const int i = static_cast<int>(index);
                if (col == 0) {
                    // Outside a jump-off the height is shown for the first row, for rows with
                    // marks, and for the next row only once the last height is finished and bar
                    // heights remain. In a jump-off every row within the bar list is shown.
                    const bool shown = jumpOff ? i < B : (i == 0 || i < m || (i == m && m < B && done));
                    if (!shown)
                        continue;
                    CString text;
                    // A row past the bar list shows the no-height text instead of a value.
                    if (i >= B) {
                        text = ConfigText(u"\\Strings\\MarkTypes\\NoHeight", u"NH");
                    } else {
                        CMark bar;
                        bar.m_value = flight.m_vertical.m_barHeights[i];
                        bool fellBack = false;
                        if (display != flight.m_units) {
                            double inches = 0;
                            // A metric height above zero with no entry in the conversion table is
                            // shown converted but in red bold, to set it apart from table values.
                            fellBack = flight.m_units == UnitsMetric && bar.m_value > 0 &&
                                       !LookUpConversionTable(code, bar.m_value, &inches);
                            bar.ConvertUnits(display, code);
                        }
                        bar.FormatMark(&text, code, display, 0, m_pDoc->m_wholeInch != 0, 1, false);
                        if (fellBack) {
                            m_grid.SetItemFgColour(row, 0, RGB(255, 0, 0));
                            LOGFONT bold{};
                            bold.lfWeight = 700;
                            m_grid.SetItemFont(row, 0, &bold);
                        }
                    }
                    m_grid.SetItemText(row, 0, text);
                } else if (i < m) {
                    const int32_t attempt = athlete.m_marks[i].m_attempts[col - 1];
                    CString text;
                    // A zero code shows as empty; any nonzero code other than clear or miss is
                    // shown as a pass.
                    if (attempt == AttemptClear)
                        text = ConfigText(u"\\Strings\\MarkTypes\\Make", u"O");
                    else if (attempt == AttemptMiss)
                        text = ConfigText(u"\\Strings\\MarkTypes\\Miss", u"X");
                    else if (attempt != 0)
                        text = ConfigText(u"\\Strings\\MarkTypes\\Pass", u"-");
                    m_grid.SetItemText(row, col, text);
                }
            }
        }
    }
    // In a jump-off the second and third attempt columns are greyed.
    for (int row = HeaderRows; row < m_grid.GetRowCount(); ++row)
        for (int col = 2; col < 4; ++col)
            m_grid.SetItemBkColour(row, col, jumpOff ? RGB(200, 200, 200) : CLR_DEFAULT);
    m_grid.ExpandColumnsToFit();
    m_grid.AutoSizeRows();
}

// a is the row of the last mark from RebuildRows; keep decides whether the grid is rebuilt and
// post whether a new mark goes to the scoreboards.
void CVerticalDataDlg::Refresh(bool keep, bool post)
{
    const int a = RebuildRows(keep);
    FillGrid();
    if (post && m_pDoc->m_newMark)
        m_pDoc->SendMarkToScoreboards(m_pDoc->m_newMark, 0, m_eventIndex, m_roundIndex, m_flightIndex,
                                      m_athleteIndex);
    CAthlete& athlete = Athlete();
    const int m = athlete.m_marks.GetSize();
    const int B = Flight().m_vertical.m_barHeights.GetSize();
    // A finished athlete's last row stays selectable so an attempt there can still be deleted.
    if (athlete.m_status == StatusFinished)
        SetRowSelectable(a, true);
    if (athlete.m_status != StatusNotCheckedIn) {
        if (m == 0) {
            SetRowSelectable(HeaderRows, true);
            SelectCell(HeaderRows, 1);
        } else if ((IsJumpOff() && athlete.m_status != StatusFinished) || LastHeightDone(athlete)) {
            if (m == B) {
                SetRowSelectable(a, true);
            } else {
                SetRowSelectable(a + 1, true);
                SetRowSelectable(a, true);
                SelectCell(a + 1, 1);
            }
        } else {
            // Otherwise the current height stays open and the first empty slot is selected, e.g. X
            // X and an empty third slot selects column 3; an eliminated athlete gets no selection.
            SetRowSelectable(a, true);
            if (!athlete.IsEliminated()) {
                const CMark& last = athlete.m_marks[m - 1];
                for (int slot = 0; slot < 3; ++slot)
                    if (last.m_attempts[slot] == 0) {
                        SelectCell(a, slot + 1);
                        break;
                    }
            }
        }
        // With no new mark, the scoreboards are still sent this athlete's current state.
        if (post && !m_pDoc->m_newMark)
            m_pDoc->SendMarkToScoreboards(0, 0, m_eventIndex, m_roundIndex, m_flightIndex, m_athleteIndex);
    }
    m_grid.EnsureVisible(m_grid.GetRowCount() - 1, 0);
}

// Messages -------------------------------------------------------------------------------------

bool CVerticalDataDlg::PreTranslateMessage(MSG* msg)
{
    // The athlete-data keys get the message first; only when they don't handle it does the base
    // dialog see it.
    return TranslateAthleteDataKeys(this, m_accel, msg) || CToolbarDialog::PreTranslateMessage(msg);
}

bool CVerticalDataDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // Tool-tip requests are answered first; all other notifications go to the base dialog.
    return FillAthleteDataToolTip(lParam) || CToolbarDialog::OnNotify(wParam, lParam, result);
}

void CVerticalDataDlg::OnTimer(UINT_PTR id)
{
    // Other timers are ignored; each clock tick also rewrites the status line.
    if (id != ClockTimerId)
        return;
    TickAthleteClock(Clock(), m_clockStart);
    SetDlgItemText(IdStatus, m_statusText);
}

void CVerticalDataDlg::OnClose()
{
    // The close box ends the screen at once, without the close sequence.
    EndDialog(IDOK);
}

// Attempts -------------------------------------------------------------------------------------

void CVerticalDataDlg::LogAttempt(int height, int attempt, const char16_t* text)
{
    CVextraAppBase* shell = MarkDataShell();
    if (!shell)
        return;
    CMark bar;
    const CArrayEx<double>& heights = Flight().m_vertical.m_barHeights;
    // A height index past the bar list is logged with MarkNoMark as the bar.
    bar.m_value = height < heights.GetSize() ? heights[height] : MarkNoMark;
    // The bar height is stored in the flight's unit: the log formats it in that unit.
    shell->LogHeightAttempt(Event().m_number, Round().m_number, Flight().m_number, Event().m_name, Athlete(), bar,
                            attempt, text, Round().m_eventType, Flight().m_units, m_pDoc->m_wholeInch != 0);
}

// Ends alive groups when few athletes remain. The threshold is the flight's group size, or 9 under
// rulebook 0 and 12 under rulebook 1 when the stop-alive setting is on. E.g. stop-alive, rulebook
// 1 and 12 still competing ends them; 13 keeps them.
void CVerticalDataDlg::EndAliveGroupsIfFew()
{
    CVXFlight& flight = Flight();
    const int rulebook = ConfigInt(u"\\General\\Rulebook", 0);
    int threshold = flight.m_vertical.m_aliveGroupSize;
    if (flight.m_vertical.m_stopAlive && rulebook == 0)
        threshold = 9;
    else if (flight.m_vertical.m_stopAlive && rulebook == 1)
        threshold = 12;
    const int competing = CountFlightAthletes(m_pDoc, m_eventIndex, m_roundIndex, m_flightIndex, ClassCompeting);
    if (competing > threshold)
        return;
    ProgramAlert(u"EndOfAliveGroups", u"Vextra will now stop using 'alive' groups for the remainder of this flight.",
                 MB_ICONINFORMATION);
    // Clearing the group size and ring and setting every competing athlete to StatusCompeting
    // moves the whole flight out of alive-group order.
    flight.m_vertical.m_aliveGroupSize = NoAliveGroup;
    flight.m_vertical.ClearAliveRing();
    for (CAthlete& a : flight.m_athletes)
        if (a.IsCompeting())
            a.m_status = StatusCompeting;
}

// Each step may stop the entry; once a code is written, the flags are set before
// ConfirmAliveGroupChange, which resets them if the change is cancelled.
void CVerticalDataDlg::RecordAttempt(Kind kind)
{
    AttemptCell cell;
    if (!PickAttemptCell(kind, cell))
        return;
    AttemptUndo undo;
    if (!PrepareAttemptRow(kind, cell, undo))
        return;
    CMark& mark = cell.athlete->m_marks[cell.height];
    if (kind == Kind::Pass)
        WritePass(cell, mark, undo);
    else
        WriteClearanceOrMiss(kind, cell, mark, undo);

    m_pDoc->m_aliveAdvance = 1;
    m_pDoc->m_upNextDirty = 1;
    // With alive groups on, this flag lets PickAttemptCell refuse a second attempt on this visit
    // to the screen.
    m_attemptRecorded = true;
    ConfirmAliveGroupChange(cell, undo);
    ShowRecordedAttempt(kind, cell);
}

bool CVerticalDataDlg::PickAttemptCell(Kind kind, AttemptCell& cell)
{
    // Only the top-left cell of the selection counts.
    const CCellRange range = m_grid.GetSelectedCellRange();
    if (!range.IsValid() || !m_grid.IsValid(range.GetMinRow(), range.GetMinCol())) {
        ProgramAlert(u"MakeSelection", u"Please make a selection.", MB_OK);
        return false;
    }
    if (AliveGroupsOn() && m_attemptRecorded) {
        ProgramAlert(u"AliveOneMark",
                     u"When configured to use 'Alive' groups, one mark at a time must be entered per athlete.",
                     MB_OK | MB_ICONWARNING);
        return false;
    }
    const int r = range.GetMinRow();
    const int c = range.GetMinCol();
    // Column 0 holds the bar height and can't take an attempt.
    if (c == 0)
        return false;
    // An attempt cell only after the one before it at this height was taken.
    if ((c == 2 && Index(r, 1) == NoAttemptParam) || (c == 3 && Index(r, 2) == NoAttemptParam))
        return false;
    // The height comes from column 0 of the row, not from the selected cell.
    const int h = static_cast<int>(Index(r, 0));
    CAthlete& athlete = Athlete();
    const bool jumpOff = IsJumpOff();
    // A height that already holds a clearance takes no second one; an eliminated athlete takes
    // nothing outside a jump-off.
    if (kind == Kind::Clearance && athlete.HasAttemptCode(h, AttemptClear, 3))
        return false;
    if (athlete.IsEliminated() && !jumpOff)
        return false;
    // No attempt after a clearance at the same height: with O in the first slot, selecting column
    // 2 or 3 is refused.
    if (h < athlete.m_marks.GetSize())
        for (int slot = 0; slot < c - 1; ++slot)
            if (athlete.m_marks[h].m_attempts[slot] == AttemptClear)
                return false;
    cell = AttemptCell{&athlete, r, c, h, jumpOff};
    return true;
}

bool CVerticalDataDlg::PrepareAttemptRow(Kind kind, const AttemptCell& cell, AttemptUndo& undo)
{
    CAthlete& athlete = *cell.athlete;
    // The first attempt in a row with no mark appends an empty mark, remembered for undo, and ties
    // the cell to the height.
    if (Index(cell.row, cell.col) == NoAttemptParam && cell.col == 1) {
        athlete.m_marks.Add(CMark());
        undo.appended = true;
        SetParam(cell.row, cell.col, static_cast<uint32_t>(cell.height));
    }
    // The row names a height the athlete has no entry for.
    if (cell.height >= athlete.m_marks.GetSize())
        return false;
    // A clearance opens the row of the next height.
    if (kind == Kind::Clearance && !cell.jumpOff) {
        // The inserted row gets the next height's index in column 0 and no attempts; in a jump-off
        // no row is inserted because RebuildRows already adds one.
        undo.insertedRow = m_grid.InsertRow(CString());
        m_grid.SetItemData(undo.insertedRow, 0, cell.height + 1);
        for (int col = 1; col < 4; ++col)
            m_grid.SetItemData(undo.insertedRow, col, NoAttemptParam);
    }
    // Any attempt brings a suspended athlete back to competing.
    if (athlete.m_status == StatusSuspended)
        athlete.m_status = StatusCompeting;
    return true;
}

void CVerticalDataDlg::WriteClearanceOrMiss(Kind kind, const AttemptCell& cell, CMark& mark, AttemptUndo& undo)
{
    CAthlete& athlete = *cell.athlete;
    const bool jumpOff = cell.jumpOff;
    const int c = cell.col;
    // The slot is recorded first so a cancelled alive-group change can clear it.
    undo.slotsSet.push_back(c - 1);
    if (kind == Kind::Clearance) {
        mark.m_attempts[c - 1] = AttemptClear;
        // The log gets the attempt number 1 to 3, which is the grid column.
        LogAttempt(cell.height, c, u"O");
        if (Flight().m_useQualifyingMark)
            m_pDoc->UpdateQualifiedStatus(m_eventIndex, m_roundIndex, m_flightIndex, m_athleteIndex);
        if (jumpOff)
            athlete.m_status = StatusCompeting;
    } else {
        mark.m_attempts[c - 1] = AttemptMiss;
        LogAttempt(cell.height, c, u"X");
        // A miss that eliminates the athlete outside a jump-off finishes them.
        if (!jumpOff && athlete.IsEliminated())
            athlete.m_status = StatusFinished;
    }
}

bool CVerticalDataDlg::PassesWholeHeight(int col)
{
    const int rulebook = ConfigInt(u"\\General\\Rulebook", 0);
    // Under rulebooks 1 and 2 a pass on the first or second attempt always passes the whole
    // height; the message only informs and offers no choice.
    if (rulebook == 2 || rulebook == 1) {
        const bool wholeHeight = col != 3;
        if (wholeHeight)
            AfxMessageBox(ConfigText(u"\\Strings\\Prompts\\RulePassHeight",
                                     u"Due to the current rulebook settings, if the athlete passes this attempt, "
                                     u"they will not be allowed to jump again at the current bar height.  Do you "
                                     u"wish to Pass the entire height?"),
                          MB_OK);
        return wholeHeight;
    }
    // A pass on the third attempt leaves nothing else to pass at this height.
    if (col == 3)
        return true;
    CVerticalPassPromptDlg prompt(this);
    prompt.DoModal();
    // Any answer but the attempt button passes the whole height.
    return prompt.m_pressed != CVerticalPassPromptDlg::IdAttempt;
}

void CVerticalDataDlg::WritePass(const AttemptCell& cell, CMark& mark, AttemptUndo& undo)
{
    const bool wholeHeight = PassesWholeHeight(cell.col);
    CAthlete& athlete = *cell.athlete;
    if (athlete.m_status == StatusSuspended)
        athlete.m_status = StatusCompeting;
    if (!wholeHeight) {
        mark.m_attempts[cell.col - 1] = AttemptPass;
        undo.slotsSet.push_back(cell.col - 1);
        LogAttempt(cell.height, cell.col, u"P");
        return;
    }
    // A whole-height pass fills every empty slot: with X in the first slot, slots 2 and 3 become
    // passes logged as attempts 2 and 3, and their cells are tied to the height.
    for (int slot = 0; slot < 3; ++slot) {
        if (mark.m_attempts[slot] != 0)
            continue;
        mark.m_attempts[slot] = AttemptPass;
        undo.slotsSet.push_back(slot);
        LogAttempt(cell.height, slot + 1, u"P");
        SetParam(cell.row, slot + 1, static_cast<uint32_t>(cell.height));
    }
}

void CVerticalDataDlg::ConfirmAliveGroupChange(const AttemptCell& cell, const AttemptUndo& undo)
{
    CAthlete& athlete = *cell.athlete;
    const int h = cell.height;
    // Only an entry that finishes the athlete's height (a clearance, a third attempt or an
    // elimination) changes the alive group and needs confirming.
    if (!AliveGroupsOn() ||
        !(athlete.HasAttemptCode(h, AttemptClear, 3) || athlete.AttemptsAtHeight(h) == 3 || athlete.IsEliminated()))
        return;
    const int answer = ProgramAlert(u"AliveGroupChange", u"The mark entered will cause the 'alive' group to change.",
                                    MB_OKCANCEL | MB_ICONQUESTION);
    if (answer != IDCANCEL) {
        EndAliveGroupsIfFew();
        return;
    }
    // Cancelled: the attempt is taken back whole.
    m_pDoc->m_aliveAdvance = 0;
    m_pDoc->m_upNextDirty = 0;
    m_attemptRecorded = false;
    // An eliminated athlete goes back to the alive group when the entry is taken back.
    if (athlete.IsEliminated())
        athlete.m_status = StatusInAliveGroup;
    bool firstSet = false;
    for (int slot : undo.slotsSet) {
        athlete.m_marks[h].m_attempts[slot] = AttemptNotTaken;
        SetParam(cell.row, slot + 1, NoAttemptParam);
        firstSet = firstSet || slot == 0;
    }
    // The appended mark is removed only when its first slot was among those cleared, that is, when
    // the mark was new.
    if (undo.appended && firstSet)
        athlete.m_marks.RemoveAt(athlete.m_marks.GetSize() - 1);
    // A non-negative insertedRow means PrepareAttemptRow added a next-height row, which goes too.
    if (undo.insertedRow >= 0)
        m_grid.DeleteRow(undo.insertedRow);
}

void CVerticalDataDlg::ShowRecordedAttempt(Kind kind, const AttemptCell& cell)
{
    const bool jumpOff = cell.jumpOff;
    CAthlete& athlete = *cell.athlete;
    // Marks the attempt as new so Refresh posts it. A clearance keeps the grid because its next
    // row was already inserted; a miss or pass rebuilds it.
    m_pDoc->m_newMark = 1;
    Refresh(kind == Kind::Clearance, true);
    const int m = athlete.m_marks.GetSize();
    if (m > 0 && LastHeightDone(athlete)) {
        // Reaching the last bar height outside a jump-off brings an alert that more heights are
        // needed.
        if (m == Flight().m_vertical.m_barHeights.GetSize() && !jumpOff)
            ProgramAlert(u"EndOfBarHeights",
                         u"The end of the bar height progression has been reached.  More can be added in the event "
                         u"setup.",
                         MB_OK);
        else if (!jumpOff && m >= m_grid.GetRowCount())
            m_grid.EnsureVisible(m_grid.GetRowCount() - 1, 0);
    }
    // The selection goes back to the same column in the last mark's row.
    SelectCell(m > 0 ? m + HeaderRows - 1 : HeaderRows, cell.col);
}

void CVerticalDataDlg::OnClearance() { RecordAttempt(Kind::Clearance); }
void CVerticalDataDlg::OnMiss() { RecordAttempt(Kind::Miss); }
void CVerticalDataDlg::OnPass() { RecordAttempt(Kind::Pass); }

void CVerticalDataDlg::OnDeleteAttempt()
{
    const CCellRange range = m_grid.GetSelectedCellRange();
    if (!range.IsValid() || !m_grid.IsValid(range.GetMinRow(), range.GetMinCol())) {
        ProgramAlert(u"MakeSelection", u"Please make a selection.", MB_OK);
        return;
    }
    const int r = range.GetMinRow();
    const int c = range.GetMinCol();
    CAthlete& athlete = Athlete();
    const int m = athlete.m_marks.GetSize();
    // Nothing happens on the bar-height column, with no marks, or on an empty cell.
    if (c == 0 || m == 0 || Index(r, c) == NoAttemptParam)
        return;
    const int h = static_cast<int>(Index(r, 0));
    if (h >= m)
        return;
    m_attemptRecorded = false;
    CMark& mark = athlete.m_marks[h];
    // Only the latest attempt of the last height may go: with X O in the first two slots,
    // selecting column 1 is refused because slot 2 is taken.
    if (h != m - 1 || (c == 1 && (mark.m_attempts[1] != 0 || mark.m_attempts[2] != 0)) ||
        (c == 2 && mark.m_attempts[2] != 0)) {
        ProgramAlert(u"DeleteLastMark", u"Only an athlete's last mark can be deleted.", MB_OK);
        return;
    }
    const bool wasDone = LastHeightDone(athlete);
    // Removing an attempt may undo an elimination, so the athlete is competing again.
    if (athlete.IsEliminated())
        athlete.m_status = StatusCompeting;
    const bool jumpOff = IsJumpOff();
    if (!jumpOff && wasDone && r == m_grid.GetRowCount() - 2)
        m_grid.EnsureVisible(m_grid.GetRowCount() - 1, 0);
    const int rulebook = ConfigInt(u"\\General\\Rulebook", 0);
    // Under rulebooks 1 and 2, deleting a pass also clears passes in the earlier slots at this
    // height.
    if ((rulebook == 2 || rulebook == 1) && mark.m_attempts[c - 1] == AttemptPass) {
        ProgramAlert(u"RuleClearPass",
                     u"Due to the current rulebook settings, clearing a passed attempt will clear any previous and "
                     u"consecutive passes at this bar height.",
                     MB_OK);
        mark.m_attempts[c - 1] = AttemptNotTaken;
        for (int slot = c - 2; slot >= 0; --slot)
            if (mark.m_attempts[slot] == AttemptPass)
                mark.m_attempts[slot] = AttemptNotTaken;
    } else {
        mark.m_attempts[c - 1] = AttemptNotTaken;
    }
    // Every slot now untaken gets NoAttemptParam again so its cell reads as empty.
    for (int slot = 0; slot < 3; ++slot)
        if (mark.m_attempts[slot] == AttemptNotTaken)
            SetParam(r, slot + 1, NoAttemptParam);
    const int lastRow = m_grid.GetRowCount() - 1;
    // If the first attempt remains, deleting a second or third attempt removes the last row, which
    // a clearance had opened. If the height is now empty its mark is removed with the row below.
    if (mark.m_attempts[0] != AttemptNotTaken) {
        if ((c == 2 || c == 3) && r < lastRow)
            m_grid.DeleteRow(lastRow);
    } else {
        athlete.m_marks.RemoveAt(m - 1);
        if (r < lastRow)
            m_grid.DeleteRow(r + 1);
    }
    m_pDoc->m_upNextDirty = 1;
    m_pDoc->m_aliveAdvance = 1;
    // The new-mark flag is cleared and Refresh is told not to post, so the deletion is not sent to
    // the scoreboards.
    m_pDoc->m_newMark = 0;
    Refresh(true, false);
    SelectCell(r, c);
}

// Other commands -------------------------------------------------------------------------------

void CVerticalDataDlg::OnDepth()
{
    if (!m_athletePresent)
        return;
    // Opens the distance selector in depth mode for this athlete; only OK redraws the depth.
    CDistanceSelectorDlg selector(this);
    selector.m_selection.m_pDoc = m_pDoc;
    selector.m_selection.m_eventIndex = m_eventIndex;
    selector.m_selection.m_roundIndex = m_roundIndex;
    selector.m_selection.m_flightIndex = m_flightIndex;
    selector.m_selection.m_athleteIndex = m_athleteIndex;
    selector.m_selection.m_mode = CDistanceSelection::ModeDepth;
    if (selector.DoModal() == IDOK)
        ShowDepth();
}

void CVerticalDataDlg::OnResetClock()
{
    // The clock restarts only when the reset is confirmed.
    if (ResetAthleteClock(this, m_pDoc, m_eventIndex, m_roundIndex, m_flightIndex))
        m_clockStart = AthleteClockNow();
    if (CWnd* status = GetDlgItem(IdStatus))
        status->SetFocus();
}

void CVerticalDataDlg::OnEditAthlete()
{
    if (!EditAthlete(this, m_pDoc, m_eventIndex, m_roundIndex, m_flightIndex, m_athleteIndex))
        return;
    const CAthlete& athlete = Athlete();
    SetWindowText(Event().m_name + u" - " + CString::Formatted(u"%s,%s", athlete.m_lastName, athlete.m_firstName));
    m_statusText = CString::Formatted(u"#%s,%s", athlete.m_id, athlete.m_affiliation);
    SetDlgItemText(IdStatus, m_statusText);
}

void CVerticalDataDlg::OnMarkConversionUtility() { ShowMarkConversionUtility(this); }

void CVerticalDataDlg::OnConvertMark()
{
    // Toggles the shared display units: 1 becomes 0 and any other value 1. The grid is refilled
    // without rebuilding so item data and selection stay.
    m_pDoc->m_displayUnits = m_pDoc->m_displayUnits == 1 ? 0 : 1;
    const CCellRange range = m_grid.GetSelectedCellRange();
    {
        CWaitCursor wait;
        FillGrid();
    }
    m_grid.SetSelectedRange(range);
    if (Round().m_eventType == EventPoleVault)
        ShowDepth();
}

void CVerticalDataDlg::OnConversionTable() { ShowConversionTable(this, Round().m_eventType); }

void CVerticalDataDlg::OnSendMark()
{
    // Sends the athlete's current state with the present new-mark flag.
    m_pDoc->SendMarkToScoreboards(m_pDoc->m_newMark, 1, m_eventIndex, m_roundIndex, m_flightIndex, m_athleteIndex);
}

void CVerticalDataDlg::OnScoreboardMessage() { ShowScoreboardMessage(this); }
void CVerticalDataDlg::OnScoreboardInitialize() { InitializeScoreboards(); }
void CVerticalDataDlg::OnScoreboardStop() { StopScoreboards(); }

// Close ----------------------------------------------------------------------------------------

void CVerticalDataDlg::OnCloseScreen()
{
    CVXFlight& flight = Flight();
    const CAthlete& athlete = Athlete();
    // Runs the qualifying alert, then the remote-update check, stops the clock, saves the data and
    // backup files and ends the screen, in that order.
    AlertIfQualifyingReached(flight);
    // The round is complete when every athlete still in it is done with a height at least as
    // far up as this one's.
    ConsiderRemoteUpdate(m_pDoc, [&] {
        const int m = athlete.m_marks.GetSize();
        // No marks or a jump-off never counts as a completed round.
        if (m <= 0 || flight.IsJumpOff())
            return false;
        for (const CAthlete& a : flight.m_athletes) {
            if (a.m_status == StatusNotCheckedIn || a.m_status == StatusFinished)
                continue;
            const int n = a.m_marks.GetSize();
            // With this athlete at 3 marks, another with 2 marks, or whose third height has one
            // miss so far, keeps the round open.
            if (n < 1 || n < m || a.AttemptsAtHeight(n - 1) < 1 ||
                !(a.HasAttemptCode(n - 1, AttemptClear, 3) || a.AttemptsAtHeight(n - 1) == 3))
                return false;
        }
        return true;
    });
    StopAthleteClock(this, m_clockTimer);
    m_pDoc->SaveDataFile();
    m_pDoc->SaveBackupFile();
    EndDialog(IDOK);
}

// Command states --------------------------------------------------------------------------------

bool CVerticalDataDlg::ScoreboardLoaded() { return ScoreboardIsLoaded(); }

// Enabled state for the three groups mapped in the constructor.
void CVerticalDataDlg::OnUpdateAlways(CCmdUI* ui) { UpdateAthleteDataItem(ui, true); }
void CVerticalDataDlg::OnUpdateNever(CCmdUI* ui) { UpdateAthleteDataItem(ui, false); }
void CVerticalDataDlg::OnUpdateScoreboard(CCmdUI* ui) { UpdateAthleteDataItem(ui, ScoreboardLoaded()); }
