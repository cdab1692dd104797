/*
 * Asks whether the chosen round gets a further flight or its final, and shows the event name, the
 * round number and the number the next flight would get. The dialog itself changes nothing: each
 * button stores its id in m_choice and closes with IDOK, and the caller adds what was chosen. The
 * caller must set m_pDoc, m_eventIndex and m_roundIndex before DoModal, because OnInitDialog reads
 * them at once.
 */
#include "results/CAddFlightDlg.h"

#include "app/CompetitionStructure.h"
#include "foundation/CInvalidArgException.h"
#include "model/CVextraDoc.h"
#include "results/AdminDialogs.h"

namespace {

const bool Registered = [] {
    DialogTemplate t;
    t.id = CAddFlightDlg::IDD;
    t.caption = "Add Flight";
    t.cx = 275;
    t.cy = 89;
    // Id -1: the picture is never addressed by the code.
    t.items.push_back({-1, WndKind::Picture, "", 7, 7, 40, 40});
    t.items.push_back({CAddFlightDlg::IdInfo, WndKind::Static, "EventName: RoundName: Flight#", 55, 10, 213, 30,
                       SS_CENTER});
    DlgItem flight{CAddFlightDlg::IdAddFlight, WndKind::PushButton, "Add Flight", 55, 62, 65, 16, WS_TABSTOP};
    flight.defaultButton = true;
    t.items.push_back(flight);
    t.items.push_back({CAddFlightDlg::IdAddFinal, WndKind::PushButton, "Add Final", 129, 62, 65, 16, WS_TABSTOP});
    t.items.push_back({IDCANCEL, WndKind::PushButton, "Cancel", 203, 62, 65, 16, WS_TABSTOP});
    CResources::AddDialog(t);
    return true;
}();

} // namespace

CAddFlightDlg::CAddFlightDlg(CWnd* parent) : CNotFullScreenDialog(IDD, parent)
{
    (void)Registered;
    MapCommand(IdAddFlight, &CAddFlightDlg::OnAddFlight);
    MapCommand(IdAddFinal, &CAddFlightDlg::OnAddFinal);
}

bool CAddFlightDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const CString addFlight = AdminText(u"General\\AddFlight", u"Add Flight");
    SetWindowText(addFlight);
    SetDlgItemText(IdAddFlight, AdminText(u"Buttons\\AddFlight", u"Add Flight"));
    SetDlgItemText(IdAddFinal, AdminText(u"Buttons\\AddFinal", u"Add Final"));
    SetDlgItemText(IDCANCEL, AdminText(u"General\\Cancel", u"Cancel"));
    GiveNormalFont(this, {IdInfo, IdAddFlight, IdAddFinal, IDCANCEL});
    SetIcon(127, false);

    const CVXEvent& event = m_pDoc->GetEvent(m_eventIndex);
    const CVXRound& round = m_pDoc->GetRound(m_eventIndex, m_roundIndex);
    // The info text needs a round with at least one flight; with none, initialisation throws
    // rather than showing the dialog.
    if (round.GetFlightCount() == 0)
        throw CInvalidArgException("round without flights");
    // The number the caller's Add Flight will give the new flight.
    SetDlgItemText(IdInfo, CString::Formatted(u"%s:\n%s %d: %s %d", event.m_name,
                                              AdminText(u"General\\Round", u"Round"), round.m_number, addFlight,
                                              NextFlightNumber(round)));
    // Height events have no final to add, so only Add Flight and Cancel stay visible.
    if (IsHeightEvent(round.m_eventType)) {
        if (CWnd* final = GetDlgItem(IdAddFinal))
            final->ShowWindow(SW_HIDE);
    }
    return true;
}

void CAddFlightDlg::OnAddFlight()
{
    // Both choices close with IDOK; only Cancel leaves m_choice at -1.
    m_choice = IdAddFlight;
    EndDialog(IDOK);
}

void CAddFlightDlg::OnAddFinal()
{
    m_choice = IdAddFinal;
    EndDialog(IDOK);
}
