/*
 * Checks in every athlete of one round. OnInitDialog rebuilds the document's m_checkIn list with a
 * packed reference for each athlete of each flight and sorts it by name. Each grid row r from 1 on
 * stores r-1 as item data, an index into that list. Every handler goes back through that index, so
 * the list must stay unchanged while the dialog is open. Grid clicks toggle one athlete, All and
 * Clear set everyone, and the two icon buttons open the jump-board chooser or the bar heights for
 * the focused athlete. Each of these actions sets m_upNextDirty, and each then refills the grid
 * except for an early exit. The caller sets m_pDoc, m_eventIndex and m_roundIndex.
 */
#include "results/CCheckInRoundDlg.h"

#include "app/AppFonts.h"
#include "foundation/CInvalidArgException.h"
#include "links/CSelectJumpBoardDlg.h"
#include "model/CVextraDoc.h"
#include "platform/CWinApp.h"
#include "results/AdminDialogs.h"
#include "results/CViewBarHeightsDlg.h"

namespace {

// Both icon buttons share one position; OnInitDialog hides at least one of them, so they never
// overlap on screen.
const bool Registered = [] {
    DialogTemplate t;
    t.id = CCheckInRoundDlg::IDD;
    t.caption = "Athlete Check-In";
    t.cx = 388;
    t.cy = 262;
    t.items.push_back({CCheckInRoundDlg::IdGrid, WndKind::Grid, "", 7, 7, 374, 220, WS_TABSTOP | WS_BORDER});
    DlgItem height{CCheckInRoundDlg::IdOpeningHeight, WndKind::IconButton, "", 7, 233, 24, 24, WS_TABSTOP};
    height.icon = CCheckInRoundDlg::IconOpeningHeight;
    DlgItem board{CCheckInRoundDlg::IdJumpBoard, WndKind::IconButton, "", 7, 233, 24, 24, WS_TABSTOP};
    board.icon = CCheckInRoundDlg::IconJumpBoard;
    t.items.push_back(height);
    t.items.push_back(board);
    t.items.push_back({CCheckInRoundDlg::IdAll, WndKind::PushButton, "All", 200, 238, 55, 15, WS_TABSTOP});
    t.items.push_back({CCheckInRoundDlg::IdClear, WndKind::PushButton, "Clear", 263, 238, 55, 15, WS_TABSTOP});
    DlgItem ok{IDOK, WndKind::PushButton, "OK", 326, 238, 55, 15, WS_TABSTOP};
    ok.defaultButton = true;
    t.items.push_back(ok);
    CResources::AddDialog(t);
    return true;
}();

// True once any mark holds an attempt other than not taken or pass, so an athlete who only passed
// has recorded nothing.
bool HasRecordedAttempt(const CAthlete& athlete)
{
    for (const CMark& mark : athlete.m_marks) {
        for (int32_t code : mark.m_attempts) {
            if (code != AttemptNotTaken && code != AttemptPass)
                return true;
        }
    }
    return false;
}

} // namespace

CCheckInRoundDlg::CCheckInRoundDlg(CWnd* parent) : CDialog(IDD, parent)
{
    (void)Registered;
    MapCommand(IdAll, &CCheckInRoundDlg::OnAll);
    MapCommand(IdClear, &CCheckInRoundDlg::OnClear);
    MapCommand(IdJumpBoard, &CCheckInRoundDlg::OnJumpBoard);
    MapCommand(IdOpeningHeight, &CCheckInRoundDlg::OnOpeningHeight);
}

CCheckInRoundDlg::~CCheckInRoundDlg() = default;

void CCheckInRoundDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IdGrid, m_grid);
    DDX_Control(pDX, IdOpeningHeight, m_openingHeight);
    DDX_Control(pDX, IdJumpBoard, m_jumpBoard);
}

bool CCheckInRoundDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The icon buttons first take the dialog's own font, which GiveNormalFont below may replace.
    for (CButtonST* button : {&m_openingHeight, &m_jumpBoard}) {
        if (const CFont* font = GetFont())
            button->SetFont(font);
    }
    m_openingHeight.SetIcon(IconOpeningHeight);
    m_jumpBoard.SetIcon(IconJumpBoard);
    SetWindowText(AdminText(u"Dialogs\\CheckInRound\\Title", u"Athlete Check-In"));
    SetDlgItemText(IdAll, AdminText(u"Dialogs\\CheckInRound\\All", u"All"));
    SetDlgItemText(IdClear, AdminText(u"Dialogs\\CheckInRound\\Clear", u"Clear"));
    SetDlgItemText(IDOK, AdminText(u"General\\OK", u"OK"));
    GiveNormalFont(this, {IdOpeningHeight, IdJumpBoard, IdAll, IdClear, IDOK});
    SetIcon(127, false);

    m_pEvent = &m_pDoc->GetEvent(m_eventIndex);
    m_pRound = &m_pDoc->GetRound(m_eventIndex, m_roundIndex);

    // The event class bits choose the visible button: horizontal jumps show the jump board,
    // vertical events the opening height, and other events neither.
    const EventTypeCode code = m_pRound->m_eventType;
    if (code & EventClassHorizontalJump) {
        m_openingHeight.ShowWindow(SW_HIDE);
    } else if (code & EventClassVertical) {
        m_jumpBoard.ShowWindow(SW_HIDE);
    } else {
        m_openingHeight.ShowWindow(SW_HIDE);
        m_jumpBoard.ShowWindow(SW_HIDE);
    }

    // The list is shared through the document, and the jump-board chooser reads its entries from
    // it, so it is rebuilt from scratch on each opening.
    CSortedArray<int>& list = m_pDoc->m_checkIn;
    list.RemoveAll();
    for (int f = 0; f < m_pRound->GetFlightCount(); ++f) {
        const int athletes = m_pRound->m_flights[f].CountAthletes(ClassAll);
        for (int a = 0; a < athletes; ++a)
            list.Add(MakeAthleteRef(m_eventIndex, m_roundIndex, f, a));
    }
    {
        CWaitCursor wait;
        if (list.GetSize() > 0) {
            list.SetCompareFunction(CompareAthleteNames);
            // The document pointer travels to the sort as an integer argument, and the sort runs
            // only on a non-empty list.
            list.QuickSort(reinterpret_cast<intptr_t>(m_pDoc), 0);
        }
    }
    SetUpGrid();
    FillGrid();
    return true;
}

// One fixed header row plus one row per entry; with 5 entries, rows 1 to 5 carry item data 0 to 4
// in all four columns.
void CCheckInRoundDlg::SetUpGrid()
{
    const int count = m_pDoc->m_checkIn.GetSize();
    m_grid.DeleteAllItems();
    m_grid.SetRowCount(count + 1);
    m_grid.SetColumnCount(4);
    m_grid.SetFixedRowCount(1);
    m_grid.SetFixedColumnCount(0);
    for (int row = 1; row < m_grid.GetRowCount(); ++row) {
        for (int col = 0; col < 4; ++col) {
            m_grid.SetItemData(row, col, row - 1 < count ? row - 1 : NoEntry);
            // Texts are cleared here; FillGrid writes them.
            m_grid.SetItemText(row, col, CString());
        }
    }
}

// Resolves a list index to its athlete through the flight and athlete numbers packed in the
// reference.
CAthlete& CCheckInRoundDlg::EntryAthlete(int entry)
{
    const AthleteRef ref = m_pDoc->m_checkIn[entry];
    return m_pDoc->GetAthlete(m_eventIndex, m_roundIndex, AthleteRefFlight(ref), AthleteRefAthlete(ref));
}

// Rewrites the header and every row from the document; each action calls it after changing
// statuses.
void CCheckInRoundDlg::FillGrid()
{
    m_grid.SetItemText(0, 0, CString());
    m_grid.SetItemText(0, 1, AdminText(u"Dialogs\\CheckInRound\\Name", u"Name"));
    m_grid.SetItemText(0, 2, AdminText(u"Dialogs\\CheckInRound\\Affil", u"Affil"));
    m_grid.SetItemText(0, 3, AdminText(u"Dialogs\\CheckInRound\\Flight", u"F#"));
    CRect client;
    m_grid.GetClientRect(&client);
    const int width = client.Width();
    // Column widths are percentages of the client width: 400 pixels give 32, 188, 140 and 40.
    const int percent[4] = {8, 47, 35, 10};
    for (int col = 0; col < 4; ++col)
        m_grid.SetColumnWidth(col, width * percent[col] / 100);

    const int count = m_pDoc->m_checkIn.GetSize();
    for (int entry = 0; entry < count; ++entry) {
        const int row = entry + 1;
        const AthleteRef ref = m_pDoc->m_checkIn[entry];
        const CAthlete& athlete = EntryAthlete(entry);
        const CVXFlight& flight = m_pDoc->GetFlight(m_eventIndex, m_roundIndex, AthleteRefFlight(ref));
        // An "X" in the first column marks an athlete who is not checked in.
        const CString texts[4] = {
            athlete.m_status == StatusNotCheckedIn ? CString(u"X") : CString(),
            CString::Formatted(u"%s,%s", athlete.m_lastName, athlete.m_firstName),
            athlete.m_affiliation,
            CString::Formatted(u"%ld", flight.m_number),
        };
        for (int col = 0; col < 4; ++col) {
            // Cells marked NoEntry stay blank.
            if (m_grid.GetItemData(row, col) != NoEntry)
                m_grid.SetItemText(row, col, texts[col]);
        }
    }
    if (NormalFont.IsCreated())
        m_grid.SetFont(&NormalFont);
    m_grid.Refresh();
}

// Only clicks from the grid are taken here, and the click is reported as handled; every other
// notification goes to the base class.
bool CCheckInRoundDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->code == NM_CLICK && header->idFrom == IdGrid) {
        OnGridClick(reinterpret_cast<const NM_GRIDVIEW*>(header)->iRow);
        if (result)
            *result = 0;
        return true;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

void CCheckInRoundDlg::OnGridClick(int row)
{
    // The header row and the space below the last row stand for no athlete.
    if (row < m_grid.GetFixedRowCount() || row >= m_grid.GetRowCount())
        return;
    // Column 0's item data is the list index, and a value outside the list throws.
    const LPARAM data = m_grid.GetItemData(row, 0);
    if (data < 0 || data >= m_pDoc->m_checkIn.GetSize())
        throw CInvalidArgException("check-in row without an entry");
    const int entry = static_cast<int>(data);
    const AthleteRef ref = m_pDoc->m_checkIn[entry];
    CAthlete& athlete = EntryAthlete(entry);
    CVXFlight& flight = m_pDoc->GetFlight(m_eventIndex, m_roundIndex, AthleteRefFlight(ref));
    const bool height = IsHeightEvent(m_pRound->m_eventType);
    // Toggle: an athlete who is not checked in becomes competing. A checked-in athlete without
    // marks becomes a no show at once. With marks, a height flight with a temporary up blocks the
    // change; otherwise the change waits for confirmation and then erases the marks.
    if (athlete.m_status != StatusNotCheckedIn) {
        if (athlete.m_marks.GetSize() == 0) {
            athlete.m_status = StatusNotCheckedIn;
        } else if (height && flight.m_temporaryUp >= 0) {
            AdminAlert(u"TempUpExists",
                       u"Vextra is unable to complete this action because the athlete that is 'Up' was set 'Up' by "
                       u"the user.",
                       MB_OK | MB_ICONWARNING);
        } else if (IsFirstButton(AfxMessageBox(AdminText(u"Prompts\\ConfirmNoShow",
                                                         u"If this athlete is set to 'No Show', all of their marks "
                                                         u"will be lost.  Do you want to continue?"),
                                               MB_OKCANCEL | MB_ICONQUESTION))) {
            athlete.m_status = StatusNotCheckedIn;
            athlete.m_marks.RemoveAll();
            // Only height flights with an alive group size raise m_aliveAdvance.
            if (height && flight.m_vertical.m_aliveGroupSize != NoAliveGroup)
                m_pDoc->m_aliveAdvance = 1;
        }
    } else {
        athlete.m_status = StatusCompeting;
    }
    // The grid is refilled and the dirty flag set after every click, including the alert and
    // declined paths that changed nothing.
    FillGrid();
    m_grid.RedrawRow(row);
    m_pDoc->m_upNextDirty = 1;
}

void CCheckInRoundDlg::OnAll()
{
    // Marks are kept; only statuses change.
    for (int entry = 0; entry < m_pDoc->m_checkIn.GetSize(); ++entry)
        EntryAthlete(entry).m_status = StatusCompeting;
    m_pDoc->m_upNextDirty = 1;
    FillGrid();
}

void CCheckInRoundDlg::OnClear()
{
    // Confirmed, this sets every athlete to no show and erases their marks. It resets each
    // flight's up, on deck and in the hole positions, clears its final-started flag and sets the
    // attempt number back to 1.
    const CString question = AdminText(u"Alerts\\ClearRoundCheckIn",
                                       u"This will cause all athletes to be set to 'No Show'.  Any starting bar "
                                       u"heights for high jump or pole vault will be lost.  Do you wish to continue?");
    if (!IsFirstButton(AfxMessageBox(question, MB_OKCANCEL | MB_ICONQUESTION)))
        return;
    for (int entry = 0; entry < m_pDoc->m_checkIn.GetSize(); ++entry) {
        CAthlete& athlete = EntryAthlete(entry);
        athlete.m_status = StatusNotCheckedIn;
        athlete.m_marks.RemoveAll();
    }
    m_pDoc->m_upNextDirty = 1;
    for (int f = 0; f < m_pRound->GetFlightCount(); ++f) {
        CVXFlight& flight = m_pRound->m_flights[f];
        flight.m_current = UpNextNotSet;
        flight.m_onDeck = UpNextNotSet;
        flight.m_inTheHole = UpNextNotSet;
        flight.m_horizontal.m_finalStarted = 0;
    }
    m_pDoc->m_attemptNumber = 1;
    FillGrid();
}

int CCheckInRoundDlg::FocusEntry() const
{
    const CCellID cell = m_grid.GetFocusCell();
    if (!cell.IsValid() || cell.row < m_grid.GetFixedRowCount() || cell.row >= m_grid.GetRowCount())
        return -1;
    // Every cell of a row carries the same list index, so any focused column resolves.
    const LPARAM data = m_grid.GetItemData(cell.row, cell.col);
    if (data < 0 || data >= m_pDoc->m_checkIn.GetSize())
        return -1;
    return static_cast<int>(data);
}

bool CCheckInRoundDlg::FlightNotSetUp(int f)
{
    // Distance events need final attempts set, and height events need at least one bar height; any
    // other event type always counts as set up.
    const CVXFlight& flight = m_pDoc->GetFlight(m_eventIndex, m_roundIndex, f);
    const EventTypeCode code = m_pRound->m_eventType;
    const bool notSetUp = (IsDistanceEvent(code) && flight.m_horizontal.m_finalAttempts == 0) ||
                          (IsHeightEvent(code) && flight.m_vertical.m_barHeights.GetSize() == 0);
    if (notSetUp)
        AdminAlert(u"EventNotSetup", u"The event has not been set up.", MB_OK);
    return notSetUp;
}

void CCheckInRoundDlg::OnJumpBoard()
{
    // The round is checked on its first listed flight before anything else.
    if (IsDistanceEvent(m_pRound->m_eventType) && m_pDoc->m_checkIn.GetSize() > 0 &&
        FlightNotSetUp(AthleteRefFlight(m_pDoc->m_checkIn[0])))
        return;
    // The first entry's flight is checked before the selection, so an unset flight stops even
    // without a selection.
    const int entry = FocusEntry();
    if (entry < 0) {
        AdminAlert(u"MakeSelection", u"Please make a selection.", MB_OK);
        return;
    }
    const AthleteRef ref = m_pDoc->m_checkIn[entry];
    // The athlete is checked in before the flight check, so they stay competing even when the
    // chooser then does not open.
    EntryAthlete(entry).m_status = StatusCompeting;
    if (FlightNotSetUp(AthleteRefFlight(ref)))
        return;
    CSelectJumpBoardDlg chooser(this);
    chooser.m_pDoc = m_pDoc;
    chooser.m_event = m_eventIndex;
    chooser.m_round = m_roundIndex;
    chooser.m_flight = AthleteRefFlight(ref);
    chooser.m_athlete = entry; // read through the check-in list: the chooser's parent is this dialog
    chooser.DoModal();
    FillGrid();
    m_pDoc->m_upNextDirty = 1;
}

void CCheckInRoundDlg::OnOpeningHeight()
{
    // Same order as OnJumpBoard: first the first entry's flight, then the selection, check-in, the
    // athlete's flight and a temporary up.
    if (IsHeightEvent(m_pRound->m_eventType) && m_pDoc->m_checkIn.GetSize() > 0 &&
        FlightNotSetUp(AthleteRefFlight(m_pDoc->m_checkIn[0])))
        return;
    const int entry = FocusEntry();
    if (entry < 0) {
        AdminAlert(u"MakeSelection", u"Please make a selection.", MB_OK);
        return;
    }
    const AthleteRef ref = m_pDoc->m_checkIn[entry];
    CAthlete& athlete = EntryAthlete(entry);
    athlete.m_status = StatusCompeting;
    const int f = AthleteRefFlight(ref);
    if (FlightNotSetUp(f))
        return;
    if (m_pDoc->GetFlight(m_eventIndex, m_roundIndex, f).m_temporaryUp >= 0) {
        AdminAlert(u"TempUpExists",
                   u"Vextra is unable to complete this action because the athlete that is 'Up' was set 'Up' by the "
                   u"user.",
                   MB_OK | MB_ICONWARNING);
        return;
    }
    // The flag is raised before the attempt check; only the recorded-attempt path below lowers it
    // again here.
    m_pDoc->m_openingHeightEdit = 1;
    if (HasRecordedAttempt(athlete)) {
        // Left set, the flag would turn the next bar-heights dialog into this mode.
        m_pDoc->m_openingHeightEdit = 0;
        AdminAlert(u"CantChangeOpeningHeight",
                   u"Unable to change this athlete's opening height.  The height is either lower than the current "
                   u"bar height or that athlete has already recorded a jump.",
                   MB_OK | MB_ICONWARNING);
        return;
    }
    CViewBarHeightsDlg heights(this);
    heights.m_pDoc = m_pDoc;
    heights.m_eventIndex = m_eventIndex;
    heights.m_roundIndex = m_roundIndex;
    heights.m_flightIndex = f;
    // The bar-heights dialog gets the list index, not the athlete's index within its flight.
    heights.m_athlete = entry;
    heights.DoModal();
    FillGrid();
    m_pDoc->m_upNextDirty = 1;
}
