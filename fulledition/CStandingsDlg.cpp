/*
 * Shows standings for one flight in a grid, in three modes: plain standings, choosing an athlete
 * to add to a final, and choosing tied athletes for a jump-off. Plain standings switch between
 * flight and round views with the Flight/Event button. m_rows holds athlete refs in ranked order.
 * RebuildGrid sizes the grid and stores each row's index into m_rows as item data, and FillGrid
 * reads it back to write place, best mark, name and, for height events, attempts and misses.
 * Add-to-final mode ranks candidates through a scratch flight numbered 9999 in the screen round,
 * which RemoveTemporaryFlight deletes on close or cancel. Toolbar, menu and accelerator commands
 * are enabled from mode flags.
 */
#include "fulledition/CStandingsDlg.h"

#include <algorithm>

#include "app/AppFonts.h"
#include "app/CVextraAppBase.h"
#include "app/MarkDataShell.h"
#include "foundation/CInvalidArgException.h"
#include "foundation/CSortedArray.h"
#include "fulledition/FullEditionIcons.h"
#include "links/CScoreboardMessageDlg.h"
#include "links/CScoreboards.h"
#include "links/ScoreboardConfig.h"
#include "model/CVextraDoc.h"
#include "model/Ranking.h"
#include "platform/CWinApp.h"

namespace {

// White is the normal row background. Grey marks rows whose athlete is in m_jumpOffSelection.
const COLORREF White = RGB(255, 255, 255);
const COLORREF Grey = RGB(200, 200, 200);
// The longest tool tip the bar's buffer holds.
constexpr int TipLength = 79;

// Registers the icons first, then the dialog, menu, accelerator and toolbar, all under
// CStandingsDlg's ids, once during static initialization.
const bool Registered = [] {
    RegisterFullEditionIcons();
    DialogTemplate t;
    t.id = CStandingsDlg::IDD;
    t.caption = "Standings";
    t.cx = 520;
    t.cy = 258;
    t.style = WS_THICKFRAME;
    t.menuId = CStandingsDlg::MenuId;
    t.items = {
        {CStandingsDlg::IdGrid, WndKind::Grid, "", 7, 22, 505, 193, WS_TABSTOP | WS_BORDER},
        {CStandingsDlg::IdQualifiedCount, WndKind::Edit, "", 1, 220, 24, 15, ES_READONLY | WS_BORDER},
        {CStandingsDlg::IdQualifiedLabel, WndKind::Static, "", 28, 220, 65, 15},
        {CStandingsDlg::IdFlightEvent, WndKind::PushButton, "Flight/Event", 97, 220, 61, 15, WS_TABSTOP},
        {IDOK, WndKind::PushButton, "OK", 197, 235, 60, 15, WS_TABSTOP},
        {IDCANCEL, WndKind::PushButton, "Cancel", 261, 235, 60, 15, WS_TABSTOP},
        {CStandingsDlg::IdHeading, WndKind::Static, "", 394, 7, 118, 15},
    };
    // Index 4 is the OK button.
    t.items[4].defaultButton = true;
    CResources::AddDialog(t);

    CResources::AddMenu(
        CStandingsDlg::MenuId,
        {MenuPopup("&Standings", {MenuItem("&Convert", CStandingsDlg::CmdConvert), MenuSeparator(),
                                  MenuItem("C&lose", CStandingsDlg::CmdClose)}),
         MenuPopup("&Options", {MenuItem("&Setup jump off", CStandingsDlg::CmdSetupJumpOff)}),
         MenuPopup("S&coreboard", {MenuItem("S&end Standings to Scoreboard", CStandingsDlg::CmdSendStandings),
                                   MenuItem("Send &Message...", CStandingsDlg::CmdMessage), MenuSeparator(),
                                   MenuItem("&Initialize", CStandingsDlg::CmdInitialize),
                                   MenuItem("S&top", CStandingsDlg::CmdStop)})});
    CResources::AddAccelerators(CStandingsDlg::MenuId, {{'I', ACC_ALT, CStandingsDlg::CmdInitialize}});
    ToolbarTemplate bar;
    bar.id = CStandingsDlg::BarId;
    bar.imageCx = bar.imageCy = 64;
    // Buttons and icons pair up by position, so Close shows BackIconId.
    bar.buttons = {CStandingsDlg::CmdClose, CStandingsDlg::CmdConvert, CStandingsDlg::CmdSendStandings};
    // The convert and scoreboard pictures are the program's own, under their command ids.
    bar.icons = {BackIconId, 32874, 32876};
    CResources::AddToolbar(bar);
    return true;
}();

// Keys are given relative to "\\Strings\\". For example, u"General\\OK" looks up
// "\\Strings\\General\\OK" and falls back to the given text.
CString Text(const char16_t* key, const char16_t* fallback)
{
    return ConfigText(CString(u"\\Strings\\") + key, fallback);
}

// Accepts a null window, so GetDlgItem results can be passed straight in.
void SetFontOf(CWnd* wnd)
{
    if (wnd && NormalFont.IsCreated())
        wnd->SetFont(&NormalFont);
}

} // namespace

CStandingsDlg::CStandingsDlg(CWnd* parent) : CToolbarDialog(IDD, parent, BarId, TBD_POS_TOP)
{
    (void)Registered;
    m_accel.Load(MenuId);
    MapCommand(CmdClose, &CStandingsDlg::OnCloseCommand);
    MapCommand(CmdConvert, &CStandingsDlg::OnConvert);
    MapCommand(CmdSendStandings, &CStandingsDlg::OnSendStandings);
    MapCommand(CmdSetupJumpOff, &CStandingsDlg::OnSetupJumpOff);
    MapCommand(CmdMessage, &CStandingsDlg::OnMessage);
    MapCommand(CmdInitialize, &CStandingsDlg::OnInitialize);
    MapCommand(CmdStop, &CStandingsDlg::OnStop);
    MapCommand(IdFlightEvent, &CStandingsDlg::OnFlightEvent);
    MapNotify(NM_CLICK, IdGrid, &CStandingsDlg::OnGridClick);
    MapUpdate(CmdConvert, &CStandingsDlg::OnUpdateConvert);
    MapUpdate(CmdClose, &CStandingsDlg::OnUpdateClose);
    MapUpdate(CmdSetupJumpOff, &CStandingsDlg::OnUpdateSetupJumpOff);
    MapUpdate(CmdSendStandings, &CStandingsDlg::OnUpdateSendStandings);
    MapUpdate(CmdMessage, &CStandingsDlg::OnUpdateMessage);
    MapUpdate(CmdInitialize, &CStandingsDlg::OnUpdateInitialize);
    MapUpdate(CmdStop, &CStandingsDlg::OnUpdateStop);
}

void CStandingsDlg::DoDataExchange(CDataExchange* pDX)
{
    CToolbarDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IdGrid, m_grid);
    // m_qualified is a string. It reaches the read-only edit when UpdateData(false) runs at the
    // end of OnInitDialog.
    DDX_Text(pDX, IdQualifiedCount, m_qualified);
}

// Throws on a missing document. IsHeightRound and the other helpers do not check m_pDoc.
CVXFlight& CStandingsDlg::Flight()
{
    if (!m_pDoc)
        throw CInvalidArgException("no document");
    return m_pDoc->GetFlight(m_eventIndex, m_roundIndex, m_flightIndex);
}

bool CStandingsDlg::IsHeightRound()
{
    return IsHeightEvent(m_pDoc->GetRound(m_eventIndex, m_roundIndex).m_eventType);
}

bool CStandingsDlg::ScoreboardLoaded() const
{
    // With no shell, no scoreboard is loaded.
    CVextraAppBase* shell = MarkDataShell();
    return shell && shell->IsScoreboardLoaded();
}

bool CStandingsDlg::OnInitDialog()
{
    CToolbarDialog::OnInitDialog();
    // Flight view is the default; the mode branches and the round-standings test below may turn it
    // off.
    m_flightView = true;
    if (m_menu.LoadMenu(MenuId))
        SetMenu(&m_menu);
    CRect client;
    GetClientRect(&client);
    m_lastWidth = client.Width();
    m_lastHeight = client.Height();
    // Replaces the three top-level menu titles by position with configured text. DrawMenuBar then
    // repaints the bar.
    m_menu.ModifyMenu(0, MF_BYPOSITION | MF_STRING, 0, Text(u"MenuBar\\Standings\\Standings\\Title", u"Standings"));
    m_menu.ModifyMenu(1, MF_BYPOSITION | MF_STRING, 0, Text(u"MenuBar\\Standings\\Options\\Title", u"Options"));
    m_menu.ModifyMenu(2, MF_BYPOSITION | MF_STRING, 0, Text(u"MenuBar\\Standings\\Scoreboard\\Title", u"Scoreboard"));
    DrawMenuBar();

    if (!m_pDoc)
        throw CInvalidArgException("no document");
    const CVXEvent& event = m_pDoc->GetEvent(m_eventIndex);
    const CVXRound& round = m_pDoc->GetRound(m_eventIndex, m_roundIndex);
    CVXFlight& flight = Flight();
    const bool height = IsHeightEvent(round.m_eventType);

    SetDlgItemText(IdHeading,
                   height ? Text(u"Dialogs\\Standings\\BestHeightAttempts", u"Best Height Attempts") + u"/" : CString());
    SetDlgItemText(IDOK, Text(u"General\\OK", u"OK"));
    SetDlgItemText(IDCANCEL, Text(u"General\\Cancel", u"Cancel"));
    for (int id : {int(IDOK), int(IDCANCEL), int(IdQualifiedCount), int(IdQualifiedLabel), int(IdFlightEvent),
                   int(IdHeading)})
        SetFontOf(GetDlgItem(id));
    SetIcon(127, false);

    // Sets the document's display units to the flight's units, so marks first appear unconverted.
    // OnConvert toggles this document value afterwards.
    m_pDoc->m_displayUnits = flight.m_units;

    // Hides each listed control, skipping any id that has no window.
    auto hide = [this](std::initializer_list<int> ids) {
        for (int id : ids)
            if (CWnd* item = GetDlgItem(id))
                item->ShowWindow(SW_HIDE);
    };
    CString title;
    // Add-to-final shows only the grid and Flight/Event. Jump-off keeps OK and Cancel for
    // confirming a selection. Standings hides OK and Cancel and may show the qualified count.
    if (m_mode == ModeAddToFinal) {
        title = Text(u"Dialogs\\Standings\\AddAthleteToFinal", u"Add Athlete To Final");
        hide({IDCANCEL, IDOK, IdQualifiedCount, IdQualifiedLabel});
        m_sendEnabled = m_convertEnabled = false;
        m_flightView = false;
    } else if (m_mode == ModeJumpOff) {
        title = Text(u"Dialogs\\Standings\\SelectAthletesForJumpOff", u"Select Jump-Off Athletes");
        hide({IdQualifiedCount, IdQualifiedLabel});
        m_sendEnabled = m_convertEnabled = false;
        m_flightView = true;
        AfxMessageBox(Text(u"Dialogs\\Standings\\JumpOffHelp",
                           u"Select an athlete on the following screen to participate in a jump-off.  Athletes "
                           u"displayed in Bold will be added to the jump-off.  Athletes will compete in the jump-off in "
                           u"the order they are added."),
                      MB_OK | MB_ICONINFORMATION);
    } else {
        CString name;
        // For event 4, round 1, flight 2 named "Long Jump" this gives "(4, 1, 2) Long Jump". A
        // final shows "F" in place of the flight number.
        if (flight.IsFinal())
            name = CString::Formatted(u"(%ld, %ld, %c) %s", event.m_number, round.m_number, u'F', event.m_name);
        else if (flight.IsJumpOff())
            name = CString::Formatted(u"(%ld, %ld, %s %d) %s", event.m_number, round.m_number,
                                      Text(u"General\\JumpOff", u"Jump-Off"), flight.m_number - 0x3FFF, event.m_name);
        else
            name = CString::Formatted(u"(%ld, %ld, %ld) %s", event.m_number, round.m_number, flight.m_number,
                                      event.m_name);
        title = Text(u"Dialogs\\Standings\\Title", u"Standings") + u" - " + name;
        hide({IDOK, IDCANCEL});
        // Counts IsQualified athletes among the first n, bounded by the array size. This is the
        // number shown in the read-only edit.
        if (flight.m_useQualifyingMark) {
            SetDlgItemText(IdQualifiedLabel, Text(u"General\\Qualified", u"Qualified"));
            const int n = CountFlightAthletes(m_pDoc, m_eventIndex, m_roundIndex, m_flightIndex, ClassAll);
            long qualified = 0;
            for (int i = 0; i < n && i < flight.m_athletes.GetSize(); ++i)
                if (flight.m_athletes[i].IsQualified())
                    ++qualified;
            m_qualified = CString::Formatted(u"%ld", qualified);
        } else {
            hide({IdQualifiedCount, IdQualifiedLabel});
        }
        m_flightView = true;
    }
    SetWindowText(title);

    // The Flight/Event button is hidden for final flights and when FindFlightIndex returns -1 for
    // these indexes.
    if (flight.IsFinal() || m_pDoc->FindFlightIndex(m_flightIndex, m_eventIndex, m_roundIndex, 0, false) == -1)
        hide({IdFlightEvent});
    else
        SetDlgItemText(IdFlightEvent, Text(u"General\\Flight", u"Flight"));

    {
        CWaitCursor wait;
        if (m_mode == ModeAddToFinal) {
            CollectFinalCandidates();
        } else {
            const CVXFlight& f = Flight();
            // Finals, and flights whose finals have started after preliminary attempts, are ranked
            // by RankPlaces and shown in round view. FillGrid then reads m_place. Otherwise
            // RankSecondPlaces fills m_secondPlace.
            const bool roundStandings =
                f.IsFinal() || (f.m_horizontal.m_finalStarted && f.m_horizontal.m_prelimAttempts != 0);
            if (roundStandings)
                m_flightView = false;
            CollectFlightRows(roundStandings ? RankPlaces : RankSecondPlaces);
        }
        // RebuildGrid must run before FillGrid, because FillGrid finds each row's athlete through
        // the item data RebuildGrid stores.
        RebuildGrid(m_rows.GetSize());
        FillGrid();
    }
    UpdateData(false);
    // Set last, so OnSize ignores layout changes until the grid has been filled.
    m_ready = true;
    return true;
}

// Rows ------------------------------------------------------------------------------------------

void CStandingsDlg::CollectFlightRows(int rankType)
{
    // Sizes m_rows to n, lets the flight fill in its athlete refs, and then ranks them in place
    // with rankType.
    const EventTypeCode code = m_pDoc->GetRound(m_eventIndex, m_roundIndex).m_eventType;
    const int n = CountFlightAthletes(m_pDoc, m_eventIndex, m_roundIndex, m_flightIndex, ClassAll);
    m_rows.RemoveAll();
    m_rows.SetSize(n);
    Flight().CollectAthleteRefs(m_rows, code, n, false, ClassAll, m_pDoc, m_eventIndex, m_roundIndex, m_flightIndex,
                                false);
    RankAthleteRefs(m_rows, static_cast<unsigned>(n), rankType, code, true, m_pDoc, m_eventIndex, m_roundIndex,
                    m_flightIndex);
}

void CStandingsDlg::CollectRoundRows()
{
    CVXRound& round = m_pDoc->GetRound(m_eventIndex, m_roundIndex);
    m_rows.RemoveAll();
    // Collects every athlete of every non-final flight in the round. Each ref carries both the
    // flight index and the athlete index.
    for (int f = 0; f < round.m_flights.GetSize(); ++f) {
        const CVXFlight& flight = round.m_flights[f];
        if (flight.IsFinal())
            continue;
        for (int a = 0; a < flight.m_athletes.GetSize(); ++a)
            m_rows.Add(MakeAthleteRef(m_eventIndex, m_roundIndex, f, a));
    }
    // An empty round is not ranked, and ToggleView then leaves the grid as it was.
    if (m_rows.GetSize() > 0)
        RankAthleteRefs(m_rows, static_cast<unsigned>(m_rows.GetSize()), RankPlaces, round.m_eventType, true, m_pDoc,
                        m_eventIndex, m_roundIndex, m_flightIndex);
}

// Collects candidates from every event and round whose numbers match the screen's. Each
// candidate's ref goes into m_rows and a copy goes into the scratch flight, so ranking can run
// against a flight that holds all of them.
void CStandingsDlg::CollectFinalCandidates()
{
    m_rows.RemoveAll();
    const int eventNumber = m_pDoc->GetEvent(m_eventIndex).m_number;
    const int roundNumber = m_pDoc->GetRound(m_eventIndex, m_roundIndex).m_number;
    // When the screen round has more than one flight, the flight on screen is left out of the
    // candidates.
    const bool severalFlights = m_pDoc->GetRound(m_eventIndex, m_roundIndex).m_flights.GetSize() > 1;
    for (int e = 0; e < m_pDoc->m_events.GetSize(); ++e) {
        if (m_pDoc->m_events[e].m_number != eventNumber)
            continue;
        for (int r = 0; r < m_pDoc->m_events[e].m_rounds.GetSize(); ++r) {
            if (m_pDoc->m_events[e].m_rounds[r].m_number != roundNumber)
                continue;
            for (int f = 0; f < m_pDoc->GetRound(e, r).m_flights.GetSize(); ++f) {
                const bool screenRound = e == m_eventIndex && r == m_roundIndex;
                // The scratch flight itself never contributes.
                if (screenRound && f == m_tempFlight)
                    continue;
                if (m_pDoc->GetFlight(e, r, f).IsFinal())
                    continue;
                if (severalFlights && screenRound && f == m_flightIndex)
                    continue;
                // The scratch flight is created only when the first contributing flight is found,
                // so no scratch flight exists if nothing contributes. It takes its horizontal and
                // vertical settings from that first source.
                if (m_tempFlight < 0) {
                    CVXRound& screen = m_pDoc->GetRound(m_eventIndex, m_roundIndex);
                    // A negative index means the round could not take another flight. At this
                    // point m_rows is still empty and m_tempFlight stays negative, so nothing is
                    // ranked or later removed.
                    m_tempFlight = screen.AddFlight(9999);
                    if (m_tempFlight < 0)
                        return;
                    // Indexes at or after the scratch flight moved up by one.
                    if (m_flightIndex >= m_tempFlight)
                        ++m_flightIndex;
                    // The bound in the for condition is re-read each pass, so the grown flight
                    // list is still walked. For example, a scratch flight inserted at 1 while f is
                    // 2 moves the source to 3, and the loop continues from 4.
                    if (screenRound && f >= m_tempFlight)
                        ++f;
                    const CVXFlight& source = m_pDoc->GetFlight(e, r, f);
                    CVXFlight& scratch = m_pDoc->GetFlight(m_eventIndex, m_roundIndex, m_tempFlight);
                    scratch.m_horizontal = source.m_horizontal;
                    scratch.m_vertical = source.m_vertical;
                }
                const CVXFlight& source = m_pDoc->GetFlight(e, r, f);
                for (int a = 0; a < source.m_athletes.GetSize(); ++a) {
                    m_rows.Add(MakeAthleteRef(e, r, f, a));
                    CVXFlight& scratch = m_pDoc->GetFlight(m_eventIndex, m_roundIndex, m_tempFlight);
                    // A negative index from AddAthlete skips the copy, while the ref has already
                    // been added to m_rows.
                    const int copy = scratch.AddAthlete();
                    if (copy >= 0)
                        scratch.m_athletes[copy].CopyWithoutOwner(m_pDoc->GetFlight(e, r, f).m_athletes[a]);
                }
            }
        }
    }
    // The scratch flight's index is passed as the flight, so ranking sees the copied athletes of
    // all contributing flights together.
    if (m_tempFlight >= 0 && m_rows.GetSize() > 0)
        RankAthleteRefs(m_rows, static_cast<unsigned>(m_rows.GetSize()), RankPlaces,
                        m_pDoc->GetRound(m_eventIndex, m_roundIndex).m_eventType, true, m_pDoc, m_eventIndex,
                        m_roundIndex, m_tempFlight);
}

void CStandingsDlg::RemoveTemporaryFlight()
{
    if (m_tempFlight < 0)
        return;
    CVXRound& round = m_pDoc->GetRound(m_eventIndex, m_roundIndex);
    // Removes the flight only if the index is still in range and the flight is still numbered
    // 9999. Later flights shift down, so m_flightIndex moves back by one when it was past the
    // scratch flight.
    if (m_tempFlight < round.m_flights.GetSize() && round.m_flights[m_tempFlight].m_number == 9999) {
        round.RemoveFlight(m_tempFlight);
        if (m_flightIndex > m_tempFlight)
            --m_flightIndex;
    }
    m_tempFlight = -1;
}

// Grid ------------------------------------------------------------------------------------------

void CStandingsDlg::RebuildGrid(int rows)
{
    const bool height = IsHeightRound();
    m_grid.DeleteAllItems();
    m_grid.SetEditable(false);
    m_grid.SetRowCount(rows + 1);
    m_grid.SetColumnCount(height ? 4 : 3);
    m_grid.SetFixedRowCount(1);
    m_grid.SetFixedColumnCount(0);
    // Cells are selectable only in the two modes that pick athletes by clicking.
    m_grid.EnableSelection(m_mode == ModeAddToFinal || m_mode == ModeJumpOff);
    m_grid.SetGridLines(1); // horizontal lines only
    m_grid.SetFixedRowSelection(false);
    m_grid.SetFixedColumnSelection(false);
    m_grid.SetItemText(0, 0, Text(u"Dialogs\\Standings\\Place", u"Place"));
    m_grid.SetItemText(0, 1, Text(u"Dialogs\\Standings\\Mark", u"Mark"));
    m_grid.SetItemText(0, 2, Text(u"Dialogs\\Standings\\Name", u"Name"));
    if (height)
        m_grid.SetItemText(0, 3, Text(u"Dialogs\\Standings\\TotalMisses", u"Total Misses"));
    // Row r stores r - 1, and rows beyond m_rows store NoRow. Every column gets the value, so a
    // click on any cell finds its athlete.
    for (int row = 1; row <= rows; ++row)
        for (int col = 0; col < m_grid.GetColumnCount(); ++col)
            m_grid.SetItemData(row, col, row - 1 < m_rows.GetSize() ? row - 1 : NoRow);
}

// The ref's flight and athlete indexes are looked up in the screen's event and round.
CAthlete& CStandingsDlg::RowAthlete(int ref)
{
    return m_pDoc->GetAthlete(m_eventIndex, m_roundIndex, AthleteRefFlight(ref), AthleteRefAthlete(ref));
}

// Height events use the best cleared bar index in the athlete's own flight, giving NH when there
// is none or the index is past the heights. For other events, the number of attempts counted
// depends on the flight's preliminary count. With 3 preliminary and 3 final attempts, flight view
// before finals start counts 3, and any other view counts 6.
CString CStandingsDlg::BestMarkText(const CAthlete& athlete, int ref)
{
    if (athlete.m_status == StatusNotCheckedIn)
        return Text(u"MarkTypes\\NoShow", u"DNS");
    const CVXFlight& flight = Flight();
    const EventTypeCode code = m_pDoc->GetRound(m_eventIndex, m_roundIndex).m_eventType;
    CMark best;
    if (IsHeightEvent(code)) {
        int index = 0;
        const CVXFlight& own = m_pDoc->GetFlight(m_eventIndex, m_roundIndex, AthleteRefFlight(ref));
        if (!athlete.BestClearedHeight(&index) || index >= own.m_vertical.m_barHeights.GetSize())
            return Text(u"MarkTypes\\NoHeight", u"NH");
        best.m_value = own.m_vertical.m_barHeights[index];
    } else {
        const CString noMark = Text(u"MarkTypes\\NoMark", u"NM");
        if (athlete.m_marks.GetSize() == 0)
            return noMark;
        const CHorizontalEvent& scheme = flight.m_horizontal;
        int count = athlete.m_marks.GetSize();
        if (scheme.m_prelimAttempts != 0)
            count = (m_flightView && !scheme.m_finalStarted) ? scheme.m_prelimAttempts
                                                             : scheme.m_prelimAttempts + scheme.m_finalAttempts;
        if (count <= 0)
            return noMark;
        // The first collected value is used as the best. A pass, foul, no-mark or zero there gives
        // the no-mark text.
        CSortedArray<double> values;
        athlete.CollectMarkValues(count, values);
        if (values.GetSize() == 0)
            return noMark;
        best.m_value = values[0];
        if (best.m_value == MarkPass || best.m_value == MarkFoul || best.m_value == MarkNoMark || best.m_value == 0)
            return noMark;
    }
    // Converts only when the display unit differs from the flight's unit, so OnConvert changes
    // this text without touching the document's marks.
    if (m_pDoc->m_displayUnits != flight.m_units)
        best.ConvertUnits(m_pDoc->m_displayUnits == UnitsImperial ? 1 : 0, code);
    CString text;
    best.FormatMark(&text, code, m_pDoc->m_displayUnits, 0, m_pDoc->m_wholeInch != 0, 1, false);
    return text;
}

void CStandingsDlg::FillGrid()
{
    const CVXFlight& flight = Flight();
    const bool height = IsHeightRound();
    CRect client;
    m_grid.GetClientRect(&client);
    const int width = client.Width();
    // Widths are 10%, 40% and 50% for a 600-pixel grid, giving 60, 240 and 300. Height events
    // narrow the mark column to 25% and add a 25% misses column. ExpandColumnsToFit then sizes
    // them again.
    m_grid.SetColumnWidth(0, static_cast<int>(width * 0.1));
    m_grid.SetColumnWidth(1, static_cast<int>(width * (height ? 0.25 : 0.4)));
    m_grid.SetColumnWidth(2, static_cast<int>(width * 0.5));
    if (height)
        m_grid.SetColumnWidth(3, static_cast<int>(width * 0.25));

    for (int row = 1; row < m_grid.GetRowCount(); ++row) {
        // Column 0's item data holds the row's index into m_rows. NoRow and stale indexes are
        // skipped, which can happen after m_rows shrinks.
        const int index = static_cast<int>(m_grid.GetItemData(row, 0));
        if (index == NoRow || index < 0 || index >= m_rows.GetSize())
            continue;
        const int ref = m_rows[index];
        const CAthlete& athlete = RowAthlete(ref);
        bool chosen = false;
        // m_jumpOffSelection holds athlete indexes, not full refs, so only the athlete part of the
        // ref is compared.
        if (m_mode == ModeJumpOff)
            for (int i = 0; i < m_jumpOffSelection.GetSize(); ++i)
                chosen = chosen || m_jumpOffSelection[i] == AthleteRefAthlete(ref);
        for (int col = 0; col < m_grid.GetColumnCount(); ++col)
            m_grid.SetItemBkColour(row, col, chosen ? Grey : White);

        CString place;
        // With a qualifying mark, only qualified athletes get "Q" and no numeric place is shown.
        if (flight.m_useQualifyingMark) {
            if (athlete.m_status == StatusQualified)
                place = u"Q";
        } else {
            // Flight view shows the place within the flight (m_secondPlace). Round view shows
            // m_place. A value of zero or less leaves the cell blank.
            const long value = m_flightView ? athlete.m_secondPlace : athlete.m_place;
            if (value > 0)
                place = CString::Formatted(u"%ld", value);
        }
        m_grid.SetItemText(row, 0, place);
        m_grid.SetItemText(row, 1, BestMarkText(athlete, ref));
        m_grid.SetItemText(row, 2, athlete.m_lastName);
        if (height) {
            int attempts = 0, misses = 0;
            athlete.CountHeightMisses(&attempts, &misses);
            // Shows attempts then misses, for example "7/2".
            m_grid.SetItemText(row, 3, CString::Formatted(u"%ld/%ld", static_cast<long>(attempts),
                                                          static_cast<long>(misses)));
        }
    }
    SetFontOf(&m_grid);
    m_grid.ExpandColumnsToFit();
    m_grid.AutoSizeRows();
}

// Switching to round view ranks every non-final flight of the round. Switching back always ranks
// the flight by RankSecondPlaces, even for flights OnInitDialog showed in round view.
void CStandingsDlg::ToggleView()
{
    CWaitCursor wait;
    if (m_flightView) {
        m_flightView = false;
        SetDlgItemText(IdFlightEvent, Text(u"General\\Event", u"Event"));
        CollectRoundRows();
        if (m_rows.GetSize() > 0) {
            RebuildGrid(m_rows.GetSize());
            FillGrid();
        }
    } else {
        m_flightView = true;
        SetDlgItemText(IdFlightEvent, Text(u"General\\Flight", u"Flight"));
        CollectFlightRows(RankSecondPlaces);
        RebuildGrid(m_rows.GetSize());
        FillGrid();
    }
}

// Commands --------------------------------------------------------------------------------------

void CStandingsDlg::OnFlightEvent()
{
    ToggleView();
}

void CStandingsDlg::OnConvert()
{
    // Toggles the document's display unit between 1 and 0. Only the text is refilled; the rows and
    // their order stay the same.
    m_pDoc->m_displayUnits = m_pDoc->m_displayUnits == 1 ? 0 : 1;
    CWaitCursor wait;
    FillGrid();
}

void CStandingsDlg::OnGridClick(NMHDR* hdr, LRESULT*)
{
    const NM_GRIDVIEW* view = reinterpret_cast<const NM_GRIDVIEW*>(hdr);
    // Clicks on the heading row or outside the grid's rows are ignored.
    if (view->iRow < 1 || view->iRow >= m_grid.GetRowCount() || view->iColumn < 0)
        return;
    const int index = static_cast<int>(m_grid.GetItemData(view->iRow, view->iColumn));
    if (index == NoRow || index < 0 || index >= m_rows.GetSize())
        return;
    const int ref = m_rows[index];
    // In add-to-final mode, an athlete already in the flight's m_references is refused. Otherwise,
    // after confirmation, the ref is put first. A final also gets a copy of the athlete at the
    // front, with RelinkChildren called after the insert. The athletes-to-final count goes up by
    // one.
    if (m_mode == ModeAddToFinal) {
        CVXFlight& flight = Flight();
        for (int i = 0; i < flight.m_references.GetSize(); ++i)
            if (flight.m_references[i] == ref) {
                ProgramAlert(u"AthleteExistsInFinal", u"The selected athlete already exists in this final.",
                             MB_OK | MB_ICONINFORMATION);
                return;
            }
        if (AfxMessageBox(Text(u"Prompts\\AreYouSure", u"Are you sure?"), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        flight.m_references.InsertAt(0, ref);
        if (flight.IsFinal()) {
            CAthlete copy = RowAthlete(ref);
            flight.m_athletes.InsertAt(0, copy);
            flight.RelinkChildren();
        }
        flight.m_horizontal.m_athletesToFinal += 1;
        if (flight.m_athletes.GetSize() > 0)
            flight.m_athletes[0].m_status = StatusCompeting;
        ProgramAlert(u"AddAthleteToBeginning", u"The athlete was added to the BEGINNING of the competition list.",
                     MB_OK | MB_ICONINFORMATION);
    } else if (m_mode == ModeJumpOff) {
        // Clicking toggles the athlete: it is removed if already chosen, otherwise appended. The
        // selection keeps click order, which is the order CreateJumpOffFlight adds athletes.
        const int athlete = AthleteRefAthlete(ref);
        int found = -1;
        for (int i = 0; i < m_jumpOffSelection.GetSize() && found < 0; ++i)
            if (m_jumpOffSelection[i] == athlete)
                found = i;
        if (found >= 0)
            m_jumpOffSelection.RemoveAt(found);
        else
            m_jumpOffSelection.Add(athlete);
        FillGrid();
    }
}

void CStandingsDlg::OnSetupJumpOff()
{
    // Jump-off setup starts only when the document has recorded ties.
    if (!m_pDoc->m_tiesFound) {
        ProgramAlert(u"NoTies", u"There are no ties to break", MB_OK | MB_ICONINFORMATION);
        return;
    }
    m_mode = ModeJumpOff;
    SetWindowText(Text(u"Dialogs\\Standings\\SelectAthletesForJumpOff", u"Select Jump-Off Athletes"));
    for (int id : {int(IDOK), int(IDCANCEL)})
        if (CWnd* item = GetDlgItem(id))
            item->ShowWindow(SW_SHOW);
    for (int id : {int(IdQualifiedCount), int(IdQualifiedLabel), int(IdFlightEvent)})
        if (CWnd* item = GetDlgItem(id))
            item->ShowWindow(SW_HIDE);
    // Send, convert and close are disabled, and OK and Cancel are shown, so the official can only
    // confirm or cancel the selection.
    m_sendEnabled = m_convertEnabled = m_closeEnabled = false;
    m_grid.EnableSelection(true);
    AfxMessageBox(Text(u"Dialogs\\Standings\\JumpOffHelp",
                       u"Select an athlete on the following screen to participate in a jump-off.  Athletes displayed "
                       u"in Bold will be added to the jump-off.  Athletes will compete in the jump-off in the order they "
                       u"are added."),
                  MB_OK | MB_ICONINFORMATION);
}

void CStandingsDlg::OnOK()
{
    if (m_mode != ModeJumpOff)
        return;
    // A jump-off needs at least two athletes, and all of them must share the first one's
    // m_secondPlace.
    if (m_jumpOffSelection.GetSize() < 2) {
        ProgramAlert(u"MakeSelection", u"Please make a selection.", MB_OK | MB_ICONINFORMATION);
        return;
    }
    CVXFlight& flight = Flight();
    // The selection holds athlete indexes into the screen flight, so they are read from Flight().
    const int place = flight.m_athletes.GetAt(m_jumpOffSelection[0]).m_secondPlace;
    for (int i = 1; i < m_jumpOffSelection.GetSize(); ++i)
        if (flight.m_athletes.GetAt(m_jumpOffSelection[i]).m_secondPlace != place) {
            ProgramAlert(u"JumpOffBadPlaces",
                         u"The athletes selected to compete in a jump-off do not have the same place.",
                         MB_OK | MB_ICONWARNING);
            return;
        }
    CreateJumpOffFlight();
    ProgramAlert(u"JumpOffCompleteInfo",
                 u"A jump-off flight for the event, round has been created named 'Jump-Off#' (# is used in case there "
                 u"are multiple jump-off's per event).",
                 MB_OK | MB_ICONINFORMATION);
    EndDialog(IDOK);
}

void CStandingsDlg::CreateJumpOffFlight()
{
    CVXRound& round = m_pDoc->GetRound(m_eventIndex, m_roundIndex);
    // Counts the round's other jump-off flights, so the new flight is numbered JumpOffFlag plus
    // that count. With one existing jump-off it gets JumpOffFlag + 1.
    int jumpOffs = 0;
    for (int f = 0; f < round.m_flights.GetSize(); ++f)
        if (f != m_flightIndex && round.m_flights[f].IsJumpOff())
            ++jumpOffs;
    const int index = round.AddFlight(JumpOffFlag + jumpOffs);
    if (index < 0)
        return; // the round is full; the official has been told
    // The new flight may be inserted at or before the screen flight, so m_flightIndex is shifted
    // first to keep Flight() on the same flight.
    if (m_flightIndex >= index)
        ++m_flightIndex;
    CVXFlight& source = Flight();
    CVXFlight& jumpOff = m_pDoc->GetFlight(m_eventIndex, m_roundIndex, index);
    const int place = source.m_athletes.GetAt(m_jumpOffSelection[0]).m_secondPlace;
    jumpOff.m_jumpOffPlace = static_cast<int16_t>(place);

    // The start index comes from the first selected athlete's best cleared bar index plus one. A
    // best at index 4 starts the jump-off at heights[5].
    int next = 0;
    for (int i = 0; i < m_jumpOffSelection.GetSize(); ++i) {
        const CAthlete& tied = source.m_athletes.GetAt(m_jumpOffSelection[i]);
        const int a = jumpOff.AddAthlete();
        if (a < 0)
            break;
        CAthlete& copy = jumpOff.m_athletes[a];
        copy.CopyWithoutOwner(tied);
        // Each copy starts with no marks, competing, and both places set to the tied place.
        copy.m_marks.RemoveAll();
        copy.m_status = StatusCompeting;
        copy.m_place = copy.m_secondPlace = place;
        if (i == 0) {
            int best = 0;
            tied.BestClearedHeight(&best);
            next = best + 1;
        }
    }
    // References list the selected athletes' indexes in the source flight, in click order.
    for (int i = 0; i < m_jumpOffSelection.GetSize(); ++i)
        jumpOff.m_references.Add(m_jumpOffSelection[i]);

    jumpOff.m_units = source.m_units;
    const CArrayEx<double>& heights = source.m_vertical.m_barHeights;
    const double interval = source.m_vertical.m_jumpOffInterval;
    double start = 0;
    // With 5 heights and next = 5, the start is the last height plus the interval. With no heights
    // at all, the start stays 0.
    if (next < heights.GetSize())
        start = heights[next];
    else if (heights.GetSize() > 0)
        // The tied athletes cleared the last height of the progression: one interval higher.
        start = heights[heights.GetSize() - 1] + interval;
    jumpOff.m_vertical.m_jumpOffStart = start;
    jumpOff.m_vertical.m_jumpOffInterval = interval;
    // The next height is one interval above the start, and the bar list holds only the start
    // height.
    jumpOff.m_vertical.m_jumpOffNext = start + interval;
    jumpOff.m_vertical.m_barHeights.RemoveAll();
    jumpOff.m_vertical.m_barHeights.Add(start);
}

void CStandingsDlg::OnCloseCommand()
{
    // The scratch flight must go before the dialog ends; otherwise it stays in the round.
    RemoveTemporaryFlight();
    m_rows.RemoveAll();
    EndDialog(IDOK);
}

void CStandingsDlg::OnCancel()
{
    RemoveTemporaryFlight();
    EndDialog(IDCANCEL);
}

void CStandingsDlg::OnSendStandings()
{
    // Sending needs both the scoreboard plug-in and at least one scoreboard script. Each failure
    // is reported separately.
    if (!ScoreboardLoaded()) {
        ProgramAlert(u"PluginNotInstalled", u"The plug-in required to complete this operation has not been installed.",
                     MB_OK);
        return;
    }
    if (CountScoreboardScripts() == 0) {
        ProgramAlert(u"NoScoreboardScripts", u"No scoreboard scripts found.", MB_OK | MB_ICONINFORMATION);
        return;
    }
    CWaitCursor wait;
    // The last argument is 1 in flight view and 0 in round view.
    m_pDoc->SendStandingsToScoreboards(m_eventIndex, m_roundIndex, m_flightIndex, m_flightView ? 1 : 0);
}

void CStandingsDlg::OnMessage()
{
    CScoreboardMessageDlg message(this);
    message.DoModal();
}

void CStandingsDlg::OnInitialize()
{
    // Initialize and stop act only when the scoreboard object exists.
    if (theScoreboards)
        theScoreboards->RequestInitialize();
}

void CStandingsDlg::OnStop()
{
    if (theScoreboards)
        theScoreboards->ClearSnapshots();
}

// Menu states -----------------------------------------------------------------------------------

void CStandingsDlg::OnUpdateConvert(CCmdUI* ui)
{
    ui->SetText(Text(u"MenuBar\\Standings\\Standings\\Convert", u"Convert"));
    ui->Enable(m_convertEnabled);
}

void CStandingsDlg::OnUpdateClose(CCmdUI* ui)
{
    ui->SetText(Text(u"MenuBar\\Standings\\Standings\\Close", u"Close"));
    ui->Enable(m_closeEnabled);
}

void CStandingsDlg::OnUpdateSetupJumpOff(CCmdUI* ui)
{
    ui->SetText(Text(u"MenuBar\\Standings\\Options\\SetupJumpOff", u"Set up jump-off..."));
    // Jump-off setup is offered only for height events in plain standings mode.
    ui->Enable(IsHeightRound() && m_mode == ModeStandings);
}

void CStandingsDlg::OnUpdateSendStandings(CCmdUI* ui)
{
    ui->SetText(Text(u"MenuBar\\Standings\\Scoreboard\\SendStandings", u"Send standings to scoreboard..."));
    ui->Enable(ScoreboardLoaded() && m_sendEnabled);
}

void CStandingsDlg::OnUpdateMessage(CCmdUI* ui)
{
    ui->SetText(Text(u"MenuBar\\Standings\\Scoreboard\\Message", u"Send message..."));
    ui->Enable(ScoreboardLoaded());
}

void CStandingsDlg::OnUpdateInitialize(CCmdUI* ui)
{
    ui->SetText(Text(u"MenuBar\\Standings\\Scoreboard\\Initialize", u"Initialize") + u"\tAlt+I");
    // The label carries "\tAlt+I" to show the accelerator registered for this command.
    ui->Enable(m_mode == ModeStandings && ScoreboardLoaded());
}

void CStandingsDlg::OnUpdateStop(CCmdUI* ui)
{
    ui->SetText(Text(u"MenuBar\\Standings\\Scoreboard\\Stop", u"Stop"));
    ui->Enable(m_mode == ModeStandings && ScoreboardLoaded());
}

// Keys, tips and layout -------------------------------------------------------------------------

bool CStandingsDlg::PreTranslateMessage(MSG* msg)
{
    // Setting the key code to zero means the dialog no longer sees Return or Escape in this
    // key-down message.
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
        msg->wParam = 0;
    if (TranslateAccelerator(&m_accel, msg))
        return true;
    return CToolbarDialog::PreTranslateMessage(msg);
}

bool CStandingsDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    NMHDR* hdr = reinterpret_cast<NMHDR*>(lParam);
    // Tool-tip requests are answered here by command id; any other id gets empty text. The result
    // counts as handled either way.
    if (hdr && hdr->code == TTN_NEEDTEXT) {
        NMTTDISPINFO* info = reinterpret_cast<NMTTDISPINFO*>(hdr);
        switch (hdr->idFrom) {
        case CmdClose:
            info->text = Text(u"ToolTips\\Standings\\Back", u"Return to athlete list");
            break;
        case CmdConvert:
            info->text = Text(u"ToolTips\\Standings\\ConvertMark", u"Convert the current mark to English or Metric");
            break;
        case CmdSendStandings:
            info->text = Text(u"ToolTips\\Standings\\Display", u"Send the current standings to the scoreboard(s)");
            break;
        default:
            info->text.Empty();
            break;
        }
        // The text is cut to TipLength, so a 100-character translation keeps its first 79.
        if (info->text.GetLength() > TipLength)
            info->text = info->text.Left(TipLength);
        return true;
    }
    return CToolbarDialog::OnNotify(wParam, lParam, result);
}

// OK and Cancel move with both width and height changes. The Flight/Event button and the qualified
// controls move down only, and the heading moves right only. The grid grows or shrinks; other
// children stay put.
void CStandingsDlg::LayoutChild(CWnd* child, int dx, int dy)
{
    CRect place = child->PlaceInParent();
    const int id = child->GetDlgCtrlID();
    if (id == IDOK || id == IDCANCEL) {
        place.OffsetRect(dx, dy);
    } else if (id == IdFlightEvent || id == IdQualifiedCount || id == IdQualifiedLabel) {
        place.OffsetRect(0, dy);
    } else if (id == IdHeading) {
        place.OffsetRect(dx, 0);
    } else if (id == IdGrid) {
        // The grid is only moved, not resized, when it is 20 pixels or smaller and has drifted
        // past its template margin of 7 or is shrinking further. The width test works the same
        // way.
        const bool tooLow = place.Height() <= 20 && (place.top > 7 || dy <= 0);
        const bool tooNarrow = place.Width() <= 20 && (place.left < 7 || dx <= 0);
        if (tooLow || tooNarrow)
            place.OffsetRect(dx, dy);
        else
            place = CRect(place.left, place.top, place.right + dx, place.bottom + dy);
        child->MoveWindow(place, false);
        // Refilling recomputes the column widths from the grid's new width.
        FillGrid();
        return;
    } else {
        return;
    }
    child->MoveWindow(place, false);
}

void CStandingsDlg::OnSize(UINT type, int cx, int cy)
{
    CToolbarDialog::OnSize(type, cx, cy);
    if (!m_ready || cx <= 1 || cy <= 1)
        return;
    const int dx = cx - m_lastWidth;
    const int dy = cy - m_lastHeight;
    std::vector<CWnd*> children = Children();
    for (CWnd* child : children)
        LayoutChild(child, dx, dy);
    // The size is stored after every child has moved, so the next call measures from this layout.
    m_lastWidth = cx;
    m_lastHeight = cy;
    Invalidate();
}
