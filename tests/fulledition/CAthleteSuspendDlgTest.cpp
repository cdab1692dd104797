// The suspension dialog: the time since the suspension counted on the virtual clock, Yes
// unsuspending the athlete in the document, No changing nothing.
#include <gtest/gtest.h>

#include "fulledition/CAthleteSuspendDlg.h"
#include "fulledition/SecondsClock.h"
#include "tests/fulledition/SmallDialogsFixture.h"

namespace {

constexpr int64_t Base = 1800000000; // a moment in 2027

// Fixture: a pole vault event whose athlete at index 1 of flight 0 is suspended 3725 seconds
// before Base, with the dialog aimed at that athlete.
class AthleteSuspend : public vxtest::SmallDialogsFixture {
protected:
    AthleteSuspend()
    {
        // The seconds source is Base plus the whole seconds of the virtual UI clock, so ui.Advance
        // moves the dialog's count. At the start the elapsed time is Base - (Base - 3725) = 3725
        // s, which shows as 02:05.
        SetNowSecondsSource([this] { return Base + static_cast<int64_t>(ui.NowMs() / 1000); });
        e = AddEvent(EventPoleVault, "Pole Vault", 4, 3);
        CAthlete& athlete = doc.GetAthlete(e, 0, 0, 1);
        athlete.m_status = StatusSuspended;
        athlete.m_suspendedAt = Base - 3725;
        // Both document flags start at 0, so a test can tell whether Yes set them to 1.
        doc.m_upNextDirty = 0;
        doc.m_aliveAdvance = 0;
        dlg.m_pDoc = &doc;
        dlg.m_eventIndex = e;
        dlg.m_roundIndex = 0;
        dlg.m_flightIndex = 0;
        dlg.m_athleteIndex = 1;
    }
    // The lambda captures this fixture, so the source is reset to nullptr before the fixture is
    // destroyed.
    ~AthleteSuspend() override { SetNowSecondsSource(nullptr); }

    int e = 0;
    CAthleteSuspendDlg dlg;
};

// The minutes wrap at the hour and negative values clamp. 3605 s is 1 h 0 min 5 s, so it shows
// 00:05. 3725 s is 62 min 5 s, so it shows 02:05. -30 shows 00:00.
TEST(AthleteSuspendTime, MinutesWithinTheHourAndSeconds)
{
    EXPECT_EQ(CAthleteSuspendDlg::FormatElapsed(0), CString("00:00"));
    EXPECT_EQ(CAthleteSuspendDlg::FormatElapsed(59), CString("00:59"));
    EXPECT_EQ(CAthleteSuspendDlg::FormatElapsed(3599), CString("59:59"));
    EXPECT_EQ(CAthleteSuspendDlg::FormatElapsed(3605), CString("00:05"));
    EXPECT_EQ(CAthleteSuspendDlg::FormatElapsed(3725), CString("02:05"));
    EXPECT_EQ(CAthleteSuspendDlg::FormatElapsed(-30), CString("00:00"));
}

TEST_F(AthleteSuspend, CountsEverySecondAndYesUnsuspends)
{
    ui.ExpectDialog(CAthleteSuspendDlg::IDD, [&](CDialog& d) {
        EXPECT_EQ(d.GetWindowText(), CString("Suspend Athlete"));
        EXPECT_EQ(d.GetDlgItemText(1372), CString("Last2, First2"));
        EXPECT_EQ(d.GetDlgItemText(1370), CString("Time athlete has been suspended:"));
        EXPECT_EQ(d.GetDlgItemText(1371), CString("Continue and unsuspend athlete?"));
        EXPECT_EQ(d.GetDlgItemText(IDOK), CString("Yes"));
        EXPECT_EQ(d.GetDlgItemText(IDCANCEL), CString("No"));
        EXPECT_EQ(d.GetDlgItemText(1085), CString("02:05"));
        // One virtual second moves 3725 to 3726 s (02:06). 57 more seconds make 3783 s, which is
        // 63 min 3 s and shows 03:03.
        ui.Advance(1000);
        EXPECT_EQ(d.GetDlgItemText(1085), CString("02:06"));
        ui.Advance(57000);
        EXPECT_EQ(d.GetDlgItemText(1085), CString("03:03"));
        // The dialog shows its copy: a change in the document does not move its clock.
        doc.GetAthlete(e, 0, 0, 1).m_suspendedAt = Base;
        ui.Advance(1000);
        EXPECT_EQ(d.GetDlgItemText(1085), CString("03:04"));
        // Yes is clicked while the dialog is still running in its modal loop.
        ui.Click(&d, IDOK);
    });
    // Yes returns IDOK and puts the athlete back to competing with the suspension time cleared. It
    // also sets both document flags to 1, and no timer is left running.
    EXPECT_EQ(dlg.DoModal(), IDOK);
    const CAthlete& athlete = doc.GetAthlete(e, 0, 0, 1);
    EXPECT_EQ(athlete.m_status, StatusCompeting);
    EXPECT_EQ(athlete.m_suspendedAt, 0);
    EXPECT_EQ(doc.m_upNextDirty, 1);
    EXPECT_EQ(doc.m_aliveAdvance, 1);
    EXPECT_FALSE(app.HasTimers());
}

TEST_F(AthleteSuspend, NoAndTheCloseBoxChangeNothing)
{
    // With last-first display switched off, the name reads "First2 Last2" instead of "Last2,
    // First2".
    ConfigRoot->AddLine(u"General\\ShowNameLastFirst:Bool=0");
    ui.ExpectDialog(CAthleteSuspendDlg::IDD, [&](CDialog& d) {
        EXPECT_EQ(d.GetDlgItemText(1372), CString("First2 Last2"));
        ui.Advance(2000);
        ui.Click(&d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_FALSE(app.HasTimers());

    // A second dialog checks the close box. Both No and the close box return IDCANCEL, and the
    // athlete and the flags stay as the fixture set them.
    CAthleteSuspendDlg again;
    again.m_pDoc = &doc;
    again.m_eventIndex = e;
    again.m_roundIndex = again.m_flightIndex = 0;
    again.m_athleteIndex = 1;
    ui.ExpectDialog(CAthleteSuspendDlg::IDD, [&](CDialog& d) { ui.CloseBox(&d); });
    EXPECT_EQ(again.DoModal(), IDCANCEL);
    const CAthlete& athlete = doc.GetAthlete(e, 0, 0, 1);
    EXPECT_EQ(athlete.m_status, StatusSuspended);
    EXPECT_EQ(athlete.m_suspendedAt, Base - 3725);
    EXPECT_EQ(doc.m_upNextDirty, 0);
    EXPECT_EQ(doc.m_aliveAdvance, 0);
    EXPECT_FALSE(app.HasTimers());
}

TEST_F(AthleteSuspend, AnAthleteThatDoesNotExistIsAnInvalidArgument)
{
    // No athlete exists at index 3. The dialog shows the internal error box first, still opens,
    // and Cancel ends it.
    dlg.m_athleteIndex = 3;
    ui.ExpectBox(IDOK, "Internal application error.");
    ui.ExpectDialog(CAthleteSuspendDlg::IDD, [&](CDialog& d) { ui.Click(&d, IDCANCEL); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

} // namespace
