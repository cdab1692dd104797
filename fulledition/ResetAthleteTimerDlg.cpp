/*
 * Builds and registers the reset dialog's template during static initialization, then maps the
 * dialog's radio group to timer lengths in both directions. OnInitDialog fills the texts from
 * configuration, disables the lengths a distance event cannot use, and selects the button for the
 * current AthleteTimerSeconds. OnOK writes the selected length back. The document and the three
 * indexes must be set before the dialog opens.
 */
#include "fulledition/ResetAthleteTimerDlg.h"

#include <iterator>
#include "foundation/CInvalidArgException.h"

#include "app/AppFonts.h"
#include "app/MarkDataShell.h"
#include "fulledition/AthleteTimer.h"
#include "model/CVextraDoc.h"

namespace {

// The radio controls in group order, with their lengths.
const struct {
    // Entries must follow the radio buttons' order in the template, because DDX_Radio counts
    // positions from IdOneMinute in that order, not by id value.
    int id;
    int seconds;
} Choices[] = {
    {ResetAthleteTimerDlg::IdOneMinute, 60},     {ResetAthleteTimerDlg::IdOneAndAHalf, 90},
    {ResetAthleteTimerDlg::IdTwoMinutes, 120},   {ResetAthleteTimerDlg::IdThreeMinutes, 180},
    {ResetAthleteTimerDlg::IdFiveMinutes, 300},
};

const bool Registered = [] {
    DialogTemplate t;
    t.id = ResetAthleteTimerDlg::IDD;
    t.caption = "Reset Athlete Timer";
    t.cx = 160;
    t.cy = 118;
    // The first radio carries WS_GROUP to start the group, and the Yes button's WS_GROUP ends it,
    // so the five radios form one group.
    t.items = {
        {ResetAthleteTimerDlg::IdQuestion, WndKind::Static, "Reset athlete timer?", 7, 7, 146, 12, SS_CENTER},
        {ResetAthleteTimerDlg::IdOneMinute, WndKind::RadioButton, "1 Minute", 40, 22, 90, 12,
         WS_GROUP | WS_TABSTOP | BS_AUTO},
        {ResetAthleteTimerDlg::IdOneAndAHalf, WndKind::RadioButton, "1.5 Minutes", 40, 36, 90, 12, BS_AUTO},
        {ResetAthleteTimerDlg::IdTwoMinutes, WndKind::RadioButton, "2 Minutes", 40, 50, 90, 12, BS_AUTO},
        {ResetAthleteTimerDlg::IdThreeMinutes, WndKind::RadioButton, "3 Minutes", 40, 64, 90, 12, BS_AUTO},
        {ResetAthleteTimerDlg::IdFiveMinutes, WndKind::RadioButton, "5 Minutes", 40, 78, 90, 12, BS_AUTO},
        {IDOK, WndKind::PushButton, "Yes", 24, 97, 50, 14, WS_TABSTOP | WS_GROUP},
        {IDCANCEL, WndKind::PushButton, "No", 86, 97, 50, 14, WS_TABSTOP},
    };
    // Item 6 is the Yes button, which becomes the default.
    t.items[6].defaultButton = true;
    CResources::AddDialog(t);
    return true;
}();

} // namespace

ResetAthleteTimerDlg::ResetAthleteTimerDlg(CWnd* parent) : CDialog(IDD, parent)
{
    (void)Registered;
}

int ResetAthleteTimerDlg::SecondsOfPosition(int position)
{
    // Rejects -1, the value when no radio is selected, and any position past the five choices.
    if (position < 0 || position >= static_cast<int>(std::size(Choices)))
        return -1;
    return Choices[position].seconds;
}

// Linear search: 90 seconds returns 1, and a length that is not listed, such as 45, returns -1.
int ResetAthleteTimerDlg::PositionOfSeconds(int seconds)
{
    for (int i = 0; i < static_cast<int>(std::size(Choices)); ++i)
        if (Choices[i].seconds == seconds)
            return i;
    return -1;
}

void ResetAthleteTimerDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IdOneMinute, m_length);
}

bool ResetAthleteTimerDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const CString base = u"\\Strings\\Dialogs\\ResetAthleteTimer\\";
    SetWindowText(ConfigText(base + u"Title", u"Reset Athlete Timer"));
    SetDlgItemText(IdQuestion, ConfigText(u"\\Strings\\Info\\ResetAthleteTimer", u"Reset athlete timer?"));
    SetDlgItemText(IdOneMinute, ConfigText(base + u"1Minute", u"1 Minute"));
    SetDlgItemText(IdOneAndAHalf, ConfigText(base + u"1MinuteAndAHalf", u"1.5 Minutes"));
    SetDlgItemText(IdTwoMinutes, ConfigText(base + u"2Minutes", u"2 Minutes"));
    SetDlgItemText(IdThreeMinutes, ConfigText(base + u"3Minutes", u"3 Minutes"));
    SetDlgItemText(IdFiveMinutes, ConfigText(base + u"5Minutes", u"5 Minutes"));
    SetDlgItemText(IDOK, ConfigText(u"\\Strings\\General\\Yes", u"Yes"));
    SetDlgItemText(IDCANCEL, ConfigText(u"\\Strings\\General\\No", u"No"));
    if (NormalFont.IsCreated())
        for (CWnd* child : Children())
            child->SetFont(&NormalFont);

    // Throws CInvalidArgException when no document was given, before any index is used.
    if (!m_pDoc)
        throw CInvalidArgException("no document");
    const CVXRound& round = m_pDoc->GetRound(m_eventIndex, m_roundIndex);
    m_pDoc->GetFlight(m_eventIndex, m_roundIndex, m_flightIndex);
    // A distance event offers only the one- and two-minute lengths.
    if (IsDistanceEvent(round.m_eventType))
        for (int id : {IdOneAndAHalf, IdThreeMinutes, IdFiveMinutes})
            if (CWnd* choice = GetDlgItem(id))
                choice->EnableWindow(false);

    // A stored length outside the five choices gives -1, so no radio starts selected;
    // UpdateData(false) then pushes m_length into the group.
    m_length = PositionOfSeconds(AthleteTimerSeconds);
    UpdateData(false);
    return true;
}

void ResetAthleteTimerDlg::OnOK()
{
    // If reading the controls fails, the dialog stays open.
    if (!UpdateData(true))
        return;
    const int seconds = SecondsOfPosition(m_length);
    // With no radio selected, m_length is -1, so the length stays as it was and the dialog still
    // closes with IDOK.
    if (seconds > 0)
        AthleteTimerSeconds = seconds;
    EndDialog(IDOK);
}
