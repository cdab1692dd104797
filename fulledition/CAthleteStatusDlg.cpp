/*
 * Runs the modal dialog that changes one athlete's status: check-in or no show, suspend, set up,
 * opening height or jump board, and retire. The caller sets m_pDoc, the event, round and flight
 * indexes and m_orderEntry; AthleteIndex reads the athlete's index from that entry in the
 * document's order list. Most handlers first call TemporaryUpRefuses, which stops any change while
 * a height event has a user-set athlete up. Each handler then edits the athlete's status, sets
 * m_upNextDirty where it changed something, and recomputes the up-next order or the alive group.
 * Every handler ends the dialog with IDOK, whether or not anything changed.
 */
#include "fulledition/CAthleteStatusDlg.h"

#include "app/AppFonts.h"
#include "app/MarkDataShell.h"
#include "foundation/CInvalidArgException.h"
#include "fulledition/AthleteDataScreen.h"
#include "fulledition/AthleteNameText.h"
#include "fulledition/SecondsClock.h"
#include "fulledition/FullEditionIcons.h"
#include "model/CVextraDoc.h"
#include "model/Ranking.h"
#include "platform/CWinApp.h"
#include "results/CViewBarHeightsDlg.h"

namespace {

// The order matters: m_buttons[i] is bound to ButtonIds[i], the icon list in OnInitDialog uses the
// same order, and index 0 is the check-in button that OnInitDialog may hide.
const int ButtonIds[6] = {CAthleteStatusDlg::IdCheckIn,       CAthleteStatusDlg::IdSuspend,
                          CAthleteStatusDlg::IdSetUp,         CAthleteStatusDlg::IdOpeningHeight,
                          CAthleteStatusDlg::IdJumpBoard,     CAthleteStatusDlg::IdRetire};

// Registers the template during static initialization. The icons are registered first, before any
// picture is referenced.
const bool Registered = [] {
    RegisterFullEditionIcons();
    DialogTemplate t;
    t.id = CAthleteStatusDlg::IDD;
    t.caption = "Set Athlete Status";
    t.cx = 230;
    t.cy = 230;
    auto icon = [&](int id, int x, int y, int picture) {
        DlgItem item{id, WndKind::IconButton, "", x, y, 36, 28, WS_TABSTOP};
        item.icon = picture;
        t.items.push_back(item);
    };
    auto label = [&](int id, const char* text, int x, int y) {
        t.items.push_back({id, WndKind::Static, text, x, y, 170, 12});
    };
    t.items.push_back({CAthleteStatusDlg::IdName, WndKind::Edit, "", 7, 7, 216, 14,
                       ES_READONLY | ES_CENTER | WS_BORDER});
    icon(CAthleteStatusDlg::IdCheckIn, 10, 28, 206);
    label(CAthleteStatusDlg::IdCheckInLabel, "Check-in/No Show", 52, 37);
    icon(CAthleteStatusDlg::IdSuspend, 10, 60, 207);
    label(CAthleteStatusDlg::IdSuspendLabel, "Suspend", 52, 69);
    icon(CAthleteStatusDlg::IdSetUp, 10, 92, 208);
    label(CAthleteStatusDlg::IdSetUpLabel, "Set Athlete 'Up'", 52, 101);
    icon(CAthleteStatusDlg::IdOpeningHeight, 10, 124, 209);
    label(CAthleteStatusDlg::IdOpeningHeightLabel, "Set Opening Height", 52, 133);
    // The jump-board button shares the opening-height button's place: an event shows one of them.
    icon(CAthleteStatusDlg::IdJumpBoard, 10, 124, 210);
    label(CAthleteStatusDlg::IdJumpBoardLabel, "Select Jump Board", 52, 133);
    icon(CAthleteStatusDlg::IdRetire, 10, 156, 320);
    label(CAthleteStatusDlg::IdRetireLabel, "Retire from Competition", 52, 165);
    t.items.push_back({IDOK, WndKind::PushButton, "OK", 55, 205, 50, 15, WS_TABSTOP});
    t.items.back().defaultButton = true;
    t.items.push_back({IDCANCEL, WndKind::PushButton, "Cancel", 125, 205, 50, 15, WS_TABSTOP});
    CResources::AddDialog(t);
    return true;
}();

} // namespace

CAthleteStatusDlg::CAthleteStatusDlg(CWnd* parent) : CDialog(IDD, parent)
{
    (void)Registered;
    // Routes each icon button's click to its handler.
    MapCommand(IdCheckIn, &CAthleteStatusDlg::OnCheckInNoShow);
    MapCommand(IdSuspend, &CAthleteStatusDlg::OnSuspend);
    MapCommand(IdSetUp, &CAthleteStatusDlg::OnSetAthleteUp);
    MapCommand(IdOpeningHeight, &CAthleteStatusDlg::OnSetOpeningHeight);
    MapCommand(IdJumpBoard, &CAthleteStatusDlg::OnSelectJumpBoard);
    MapCommand(IdRetire, &CAthleteStatusDlg::OnRetire);
}

void CAthleteStatusDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IdName, m_name);
    for (int i = 0; i < 6; ++i)
        DDX_Control(pDX, ButtonIds[i], m_buttons[i]);
}

int CAthleteStatusDlg::AthleteIndex() const
{
    if (!m_pDoc)
        throw CInvalidArgException("no document");
    // Only the low 8 bits of the order entry are used. For example, 0x0305 gives athlete 5. Throws
    // before using the document when m_pDoc is null.
    return m_pDoc->m_order.GetAt(m_orderEntry) & 0xFF;
}

CAthlete& CAthleteStatusDlg::Athlete()
{
    const int athlete = AthleteIndex();
    // Looks the athlete up again on every call instead of keeping a reference.
    return m_pDoc->GetAthlete(m_eventIndex, m_roundIndex, m_flightIndex, athlete);
}

bool CAthleteStatusDlg::IsHeight() const
{
    // Does not check m_pDoc; callers reach it after Athlete() or OnInitDialog has already checked
    // it.
    return IsHeightEvent(m_pDoc->GetRound(m_eventIndex, m_roundIndex).m_eventType);
}

bool CAthleteStatusDlg::HasAliveGroups() const
{
    // Only height events can have alive groups; a flight whose group size is NoAliveGroup has
    // none.
    return IsHeight() && m_pDoc->GetFlight(m_eventIndex, m_roundIndex, m_flightIndex).m_vertical.m_aliveGroupSize !=
                             NoAliveGroup;
}

int CAthleteStatusDlg::FlightAthletes() const
{
    return CountFlightAthletes(m_pDoc, m_eventIndex, m_roundIndex, m_flightIndex, ClassAll);
}

bool CAthleteStatusDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const CString base = u"\\Strings\\Dialogs\\AthleteStatus\\";
    SetWindowText(ConfigText(base + u"Title", u"Set Athlete Status"));
    SetDlgItemText(IdCheckInLabel, ConfigText(base + u"CheckInNoShow", u"Check-in/No Show"));
    SetDlgItemText(IdSuspendLabel, ConfigText(base + u"Suspend", u"Suspend"));
    SetDlgItemText(IdSetUpLabel, ConfigText(base + u"SetAthleteUp", u"Set Athlete 'Up'"));
    SetDlgItemText(IdOpeningHeightLabel, ConfigText(base + u"SetOpeningHeight", u"Set Opening Height"));
    SetDlgItemText(IdJumpBoardLabel, ConfigText(base + u"SelectJumpBoard", u"Select Jump Board"));
    SetDlgItemText(IdRetireLabel, ConfigText(base + u"Retire", u"Retire from Competition"));
    SetDlgItemText(IDOK, ConfigText(u"\\Strings\\General\\OK", u"OK"));
    SetDlgItemText(IDCANCEL, ConfigText(u"\\Strings\\General\\Cancel", u"Cancel"));
    if (NormalFont.IsCreated())
        for (int id : {int(IdName), int(IdCheckInLabel), int(IdSuspendLabel), int(IdSetUpLabel),
                       int(IdOpeningHeightLabel), int(IdJumpBoardLabel), int(IdRetireLabel), int(IDOK), int(IDCANCEL)})
            if (CWnd* item = GetDlgItem(id))
                item->SetFont(&NormalFont);
    SetIcon(127, false);

    // The conditional throws when there is no document, before any other access to it.
    const CVXRound& round = m_pDoc ? m_pDoc->GetRound(m_eventIndex, m_roundIndex)
                                   : throw CInvalidArgException("no document");
    const CVXFlight& flight = m_pDoc->GetFlight(m_eventIndex, m_roundIndex, m_flightIndex);
    const CAthlete& athlete = Athlete();

    // The check-in button's picture depends on whether the athlete is still StatusNotCheckedIn.
    // The other five pictures are fixed.
    const int icons[6] = {athlete.m_status == StatusNotCheckedIn ? 205 : 206, 207, 208, 209, 210, 320};
    for (int i = 0; i < 6; ++i) {
        if (GetFont())
            m_buttons[i].SetFont(GetFont());
        m_buttons[i].SetIcon(icons[i]);
    }

    m_name = AthleteNameText(athlete);
    UpdateData(false);

    // Check-in is closed once the final of a flight with preliminary attempts has started.
    if (flight.m_horizontal.m_prelimAttempts != 0 && flight.m_horizontal.m_finalStarted)
        m_buttons[0].ShowWindow(SW_HIDE);
    const EventTypeCode code = round.m_eventType;
    const bool height = IsHeightEvent(code);
    // Jump events are those with the EventClassHorizontalJump bit set in the event code.
    const bool jump = (code & EventClassHorizontalJump) != 0;
    // The opening-height pair shows only for height events and the jump-board pair only for jump
    // events; an event that is neither shows neither in that shared place.
    for (int id : {int(IdOpeningHeight), int(IdOpeningHeightLabel)})
        if (CWnd* item = GetDlgItem(id))
            item->ShowWindow(height ? SW_SHOW : SW_HIDE);
    for (int id : {int(IdJumpBoard), int(IdJumpBoardLabel)})
        if (CWnd* item = GetDlgItem(id))
            item->ShowWindow(jump ? SW_SHOW : SW_HIDE);
    // Retiring is offered under every rulebook but High School.
    const int rulebook = ConfigInt(u"\\General\\Rulebook", 0);
    // When the key is unset, 0 applies and Retire is shown. Any value other than 0, 1 or 2 hides
    // it.
    const bool retire = rulebook == 0 || rulebook == 1 || rulebook == 2;
    for (int id : {int(IdRetire), int(IdRetireLabel)})
        if (CWnd* item = GetDlgItem(id))
            item->ShowWindow(retire ? SW_SHOW : SW_HIDE);
    return true;
}

bool CAthleteStatusDlg::TemporaryUpRefuses(unsigned boxIcon)
{
    // Refuses only in a height event whose flight has a temporary up, that is, m_temporaryUp of 0
    // or more.
    if (!IsHeight() || m_pDoc->GetFlight(m_eventIndex, m_roundIndex, m_flightIndex).m_temporaryUp < 0)
        return false;
    ProgramAlert(u"TempUpExists",
                 u"Vextra is unable to complete this action because the athlete that is 'Up' was set 'Up' by the user.",
                 MB_OK | boxIcon);
    // Ends the dialog itself and returns true, so the caller must return without making its
    // change. A boxIcon of 0 shows the alert without an icon.
    EndDialog(IDOK);
    return true;
}

void CAthleteStatusDlg::UpdateAliveGroup()
{
    if (!HasAliveGroups())
        return;
    CWaitCursor wait;
    const int n = FlightAthletes();
    // Before anyone in the flight has a mark, the whole group is refilled. After that, the group
    // is advanced only when this athlete is no longer competing; a competing athlete leaves it as
    // it is.
    if (!m_pDoc->FlightHasMarks(m_eventIndex, m_roundIndex, m_flightIndex, -1, false)) {
        m_pDoc->RefillAliveGroup(m_eventIndex, m_roundIndex, m_flightIndex, n);
    } else if (Athlete().m_status != StatusCompeting) {
        m_pDoc->m_aliveAdvance = 1;
        m_pDoc->AdvanceAliveGroup(m_eventIndex, m_roundIndex, m_flightIndex, AthleteIndex(), n);
    }
}

void CAthleteStatusDlg::OnCheckInNoShow()
{
    if (TemporaryUpRefuses(0))
        return;
    CAthlete& athlete = Athlete();
    if (athlete.m_status != StatusNotCheckedIn) {
        // An athlete without marks is set to no show without a prompt; otherwise the official must
        // confirm that the marks will be removed.
        const bool noShow =
            athlete.m_marks.GetSize() == 0 ||
            AfxMessageBox(ConfigText(u"\\Strings\\Prompts\\ConfirmNoShow",
                                     u"If this athlete is set to 'No Show', all of their marks will be lost.  Do you "
                                     u"want to continue?"),
                          MB_YESNO | MB_ICONQUESTION) == IDYES;
        if (noShow) {
            athlete.m_status = StatusNotCheckedIn;
            athlete.m_marks.RemoveAll();
            m_pDoc->m_upNextDirty = 1;
        }
    } else {
        athlete.m_status = StatusCompeting;
        m_pDoc->m_upNextDirty = 1;
    }
    // Runs even when the no show was declined and nothing changed.
    UpdateAliveGroup();
    EndDialog(IDOK);
}

void CAthleteStatusDlg::OnSuspend()
{
    if (TemporaryUpRefuses(MB_ICONWARNING))
        return;
    CAthlete& athlete = Athlete();
    // An athlete who has not checked in cannot be suspended; the dialog simply closes.
    if (athlete.m_status == StatusNotCheckedIn) {
        EndDialog(IDOK);
        return;
    }
    const bool aliveGroups = HasAliveGroups();
    if (aliveGroups && athlete.m_status == StatusInAliveGroup) {
        // The program's box answers its first button as yes.
        const int answer = ProgramAlert(u"AliveGroupChange", u"The mark entered will cause the 'alive' group to change.",
                                        MB_OKCANCEL | MB_ICONQUESTION);
        if (answer == IDOK || answer == IDYES) {
            m_pDoc->m_aliveAdvance = 1;
            athlete.m_status = StatusSuspended;
            athlete.m_suspendedAt = NowSeconds();
        } else {
            // When the official declines, the status stays as it was, but the up-next
            // recalculation below still runs.
            m_pDoc->m_aliveAdvance = 0;
        }
    } else {
        athlete.m_status = StatusSuspended;
        athlete.m_suspendedAt = NowSeconds();
    }

    m_pDoc->m_upNextDirty = 1;
    const int n = FlightAthletes();
    // Horizontal events and height events without groups update the up-next order with no athlete
    // forced (-1). Height events with groups advance the group once marks exist, and refill it
    // otherwise.
    if (!IsHeight()) {
        m_pDoc->UpdateUpNextHorizontal(-1, n, m_eventIndex, m_roundIndex, m_flightIndex);
    } else if (!aliveGroups) {
        m_pDoc->UpdateUpNextVertical(-1, n, m_eventIndex, m_roundIndex, m_flightIndex);
    } else if (m_pDoc->FlightHasMarks(m_eventIndex, m_roundIndex, m_flightIndex, -1, false)) {
        m_pDoc->AdvanceAliveGroup(m_eventIndex, m_roundIndex, m_flightIndex, AthleteIndex(), n);
    } else {
        m_pDoc->RefillAliveGroup(m_eventIndex, m_roundIndex, m_flightIndex, n);
    }
    EndDialog(IDOK);
}

void CAthleteStatusDlg::OnSetAthleteUp()
{
    CAthlete& athlete = Athlete();
    const int index = AthleteIndex();
    CVXFlight& flight = m_pDoc->GetFlight(m_eventIndex, m_roundIndex, m_flightIndex);
    const int temporaryUp = flight.m_temporaryUp;
    // Nothing to do for an athlete who has not checked in, or one who is already current while no
    // temporary up is set.
    if (athlete.m_status == StatusNotCheckedIn || (temporaryUp < 0 && flight.m_current == index)) {
        EndDialog(IDOK);
        return;
    }
    if (athlete.m_status == StatusSuspended)
        athlete.m_status = StatusCompeting;
    m_pDoc->m_upNextDirty = 1;

    const int n = FlightAthletes();
    // The athlete is forced to be next only when no temporary up exists.
    const int forced = temporaryUp < 0 ? index : -1;
    if (!IsHeight()) {
        m_pDoc->UpdateUpNextHorizontal(forced, n, m_eventIndex, m_roundIndex, m_flightIndex);
    } else if (!HasAliveGroups()) {
        m_pDoc->UpdateUpNextVertical(forced, n, m_eventIndex, m_roundIndex, m_flightIndex);
    } else {
        // SetTemporaryUp is skipped when the athlete already holds the temporary up.
        // m_aliveAdvance is cleared before the group advances.
        if (temporaryUp != index)
            m_pDoc->SetTemporaryUp(m_eventIndex, m_roundIndex, m_flightIndex, index);
        m_pDoc->m_aliveAdvance = 0;
        m_pDoc->AdvanceAliveGroup(m_eventIndex, m_roundIndex, m_flightIndex, index, n);
    }
    EndDialog(IDOK);
}

void CAthleteStatusDlg::OnSetOpeningHeight()
{
    // Unlike the jump-board path, this path does not check TemporaryUpRefuses first.
    OpeningHeightOrJumpBoard();
}

void CAthleteStatusDlg::OnSelectJumpBoard()
{
    if (TemporaryUpRefuses(MB_ICONWARNING))
        return;
    OpeningHeightOrJumpBoard();
}

void CAthleteStatusDlg::OpeningHeightOrJumpBoard()
{
    CAthlete& athlete = Athlete();
    if (athlete.m_status == StatusNotCheckedIn) {
        // Choosing an opening height or a jump board also checks the athlete in.
        athlete.m_status = StatusCompeting;
        m_pDoc->m_upNextDirty = 1;
    }
    if (IsHeight()) {
        // The flag is raised before the check and cleared again if the change is refused.
        m_pDoc->m_openingHeightEdit = 1;
        for (const CMark& mark : athlete.m_marks)
            for (int32_t attempt : mark.m_attempts)
                if (attempt != AttemptNotTaken && attempt != AttemptPass) {
                    ProgramAlert(u"CantChangeOpeningHeight",
                                 u"Unable to change this athlete's opening height.  The height is either lower than "
                                 u"the current bar height or that athlete has already recorded a jump.",
                                 MB_OK | MB_ICONWARNING);
                    m_pDoc->m_openingHeightEdit = 0;
                    EndDialog(IDOK);
                    return;
                }
        CViewBarHeightsDlg heights(this);
        heights.m_pDoc = m_pDoc;
        heights.m_eventIndex = m_eventIndex;
        heights.m_roundIndex = m_roundIndex;
        heights.m_flightIndex = m_flightIndex;
        heights.m_athlete = m_orderEntry;
        heights.DoModal();
    } else {
        ChooseJumpBoard(this, m_pDoc, m_eventIndex, m_roundIndex, m_flightIndex, m_orderEntry);
    }
    EndDialog(IDOK);
}

void CAthleteStatusDlg::OnRetire()
{
    if (TemporaryUpRefuses(0))
        return;
    CAthlete& athlete = Athlete();
    // A retired athlete is reinstated only after the official confirms; declining leaves the
    // athlete retired.
    if (athlete.m_status == StatusRetired) {
        if (ProgramAlert(u"UnretirePrompt", u"Do you wish to 'Unretire' this athlete?", MB_YESNO) == IDYES) {
            athlete.m_status = StatusCompeting;
            m_pDoc->m_upNextDirty = 1;
        }
    } else {
        athlete.m_status = StatusRetired;
        m_pDoc->m_upNextDirty = 1;
    }
    // Runs whether or not the status changed.
    UpdateAliveGroup();
    EndDialog(IDOK);
}
