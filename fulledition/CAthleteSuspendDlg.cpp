/*
 * Shows how long one suspended athlete has been out and, on Yes, puts the athlete back into
 * competition. The opener sets the document and the event, round, flight and athlete indexes
 * before DoModal. OnInitDialog copies the athlete for display and starts a one-second timer, whose
 * ticks recompute the elapsed time from the copy's suspension stamp. OK writes to the document's
 * athlete, not to the copy, and both OK and Cancel stop the timer before closing.
 */
#include "fulledition/CAthleteSuspendDlg.h"

#include "app/AppFonts.h"
#include "app/MarkDataShell.h"
#include "foundation/CInvalidArgException.h"
#include "fulledition/AthleteNameText.h"
#include "fulledition/SecondsClock.h"
#include "model/CVextraDoc.h"

namespace {

const bool Registered = [] {
    DialogTemplate t;
    t.id = CAthleteSuspendDlg::IDD;
    t.caption = "Suspend Athlete";
    t.cx = 200;
    t.cy = 112;
    t.items = {
        {CAthleteSuspendDlg::IdName, WndKind::Edit, "", 7, 7, 186, 14, ES_READONLY | ES_CENTER | WS_BORDER},
        {CAthleteSuspendDlg::IdTimeLabel, WndKind::Static, "Time athlete has been suspended:", 7, 28, 186, 10,
         SS_CENTER},
        {CAthleteSuspendDlg::IdTime, WndKind::Edit, "", 70, 41, 60, 14, ES_READONLY | ES_CENTER | WS_BORDER},
        {CAthleteSuspendDlg::IdQuestion, WndKind::Static, "Continue and unsuspend athlete?", 7, 63, 186, 10,
         SS_CENTER},
        {IDOK, WndKind::PushButton, "Yes", 42, 86, 50, 15, WS_TABSTOP},
        {IDCANCEL, WndKind::PushButton, "No", 108, 86, 50, 15, WS_TABSTOP},
    };
    t.items[4].defaultButton = true;
    CResources::AddDialog(t);
    return true;
}();

} // namespace

CAthleteSuspendDlg::CAthleteSuspendDlg(CWnd* parent) : CDialog(IDD, parent)
{
    (void)Registered;
}

void CAthleteSuspendDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IdTime, m_time);
}

CString CAthleteSuspendDlg::FormatElapsed(int64_t seconds)
{
    // A suspension time ahead of the clock (the clock was set back) counts as just now.
    if (seconds < 0)
        seconds = 0;
    // Hours are dropped: 3725 seconds is 62 minutes and 5 seconds, and 62 % 60 gives "02:05".
    return CString::Formatted(u"%02d:%02d", static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
}

bool CAthleteSuspendDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Every later step reads the document, so opening without one stops here with an exception.
    if (!m_pDoc)
        throw CInvalidArgException("no document");
    m_pDoc->GetRound(m_eventIndex, m_roundIndex);
    CVXFlight& flight = m_pDoc->GetFlight(m_eventIndex, m_roundIndex, m_flightIndex);
    // The dialog keeps its own copy, so the clock keeps reading this suspension stamp even if the
    // document's athlete changes while the dialog is open.
    m_athlete = flight.m_athletes.GetAt(m_athleteIndex);

    SetWindowText(ConfigText(u"\\Strings\\Dialogs\\AthleteSuspend\\Title", u"Suspend Athlete"));
    SetDlgItemText(IDOK, ConfigText(u"\\Strings\\General\\Yes", u"Yes"));
    SetDlgItemText(IDCANCEL, ConfigText(u"\\Strings\\General\\No", u"No"));
    if (NormalFont.IsCreated())
        for (int id : {int(IdName), int(IdTimeLabel), int(IdQuestion), int(IdTime), int(IDOK), int(IDCANCEL)})
            if (CWnd* item = GetDlgItem(id))
                item->SetFont(&NormalFont);
    SetIcon(127, false);

    SetDlgItemText(IdName, AthleteNameText(m_athlete));
    SetDlgItemText(IdTimeLabel,
                   ConfigText(u"\\Strings\\Dialogs\\AthleteSuspend\\SuspendTimeHelp", u"Time athlete has been suspended") +
                       u":");
    SetDlgItemText(IdQuestion, ConfigText(u"\\Strings\\Dialogs\\AthleteSuspend\\SuspendTimeContinue",
                                          u"Continue and unsuspend athlete?"));
    ShowSuspendedTime();
    // The first value is shown at once above; the timer only refreshes it, once per 1000 ms.
    m_timer = SetTimer(TimerId, 1000);
    return true;
}

void CAthleteSuspendDlg::ShowSuspendedTime()
{
    m_time = FormatElapsed(NowSeconds() - m_athlete.m_suspendedAt);
    SetDlgItemText(IdTime, m_time);
}

void CAthleteSuspendDlg::OnTimer(UINT_PTR id)
{
    // Ticks from other timers, and ticks arriving after OK or Cancel cleared m_timer, change
    // nothing.
    if (id == m_timer && m_timer != 0)
        ShowSuspendedTime();
    CDialog::OnTimer(id);
}

void CAthleteSuspendDlg::OnOK()
{
    CAthlete& athlete = m_pDoc->GetAthlete(m_eventIndex, m_roundIndex, m_flightIndex, m_athleteIndex);
    // Clearing the stamp and raising both document flags marks the up-next order and the alive
    // group for update with the athlete competing again.
    athlete.m_status = StatusCompeting;
    athlete.m_suspendedAt = 0;
    m_pDoc->m_upNextDirty = 1;
    m_pDoc->m_aliveAdvance = 1;
    KillTimer(m_timer);
    m_timer = 0;
    EndDialog(IDOK);
}

void CAthleteSuspendDlg::OnCancel()
{
    KillTimer(m_timer);
    m_timer = 0;
    EndDialog(IDCANCEL);
}
