// The athlete-timer dialog: the lengths offered by event kind, the choice shown from the current
// length, Yes storing the chosen length and No leaving it.
#include <gtest/gtest.h>

#include "fulledition/AthleteTimer.h"
#include "fulledition/ResetAthleteTimerDlg.h"
#include "tests/fulledition/SmallDialogsFixture.h"

namespace {

// Resets the stored timer length at both ends of each test; the tests store lengths in it and read
// them back, so a value left by one test would reach the next.
class ResetAthleteTimer : public vxtest::SmallDialogsFixture {
protected:
    ResetAthleteTimer() { AthleteTimerSeconds = 0; }
    ~ResetAthleteTimer() override { AthleteTimerSeconds = 0; }

    // Casts the item to a button, so the id must name one; any state other than BST_CHECKED counts
    // as unchecked.
    static bool Checked(CDialog& d, int id) { return static_cast<CButton*>(d.GetDlgItem(id))->GetCheck() == BST_CHECKED; }
};

// Button ids do not follow the lengths in order: 1545 is 60 s, 1546 90 s, 1548 120 s, 1549 180 s
// and 1547 300 s.
TEST_F(ResetAthleteTimer, TextsAndButtonsFromTheStringsTable)
{
    const int e = AddEvent(EventHighJump, "High Jump", 3, 2);
    ResetAthleteTimerDlg dlg;
    dlg.m_pDoc = &doc;
    dlg.m_eventIndex = e;
    // AddEvent makes one round with one flight, so index 0 picks each.
    dlg.m_roundIndex = dlg.m_flightIndex = 0;
    // The handler is registered before DoModal and runs once the dialog is up; its clicks decide
    // what DoModal returns.
    ui.ExpectDialog(ResetAthleteTimerDlg::IDD, [&](CDialog& d) {
        EXPECT_EQ(d.GetWindowText(), CString("Reset Athlete Timer"));
        EXPECT_EQ(d.GetDlgItemText(1550), CString("Reset athlete timer?"));
        EXPECT_EQ(d.GetDlgItemText(1545), CString("1 Minute"));
        EXPECT_EQ(d.GetDlgItemText(1546), CString("1.5 Minutes"));
        EXPECT_EQ(d.GetDlgItemText(1548), CString("2 Minutes"));
        EXPECT_EQ(d.GetDlgItemText(1549), CString("3 Minutes"));
        EXPECT_EQ(d.GetDlgItemText(1547), CString("5 Minutes"));
        EXPECT_EQ(d.GetDlgItemText(IDOK), CString("Yes"));
        EXPECT_EQ(d.GetDlgItemText(IDCANCEL), CString("No"));
        // A height event offers every length.
        for (int id : {1545, 1546, 1548, 1549, 1547})
            EXPECT_TRUE(d.GetDlgItem(id)->IsWindowEnabled()) << id;
        ui.Click(&d, IDCANCEL);
    });
    // No closes the dialog, so DoModal reports IDCANCEL.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

// A pole vault offers all five lengths, so every button can be clicked; each pair is a button id
// and the seconds it stores.
TEST_F(ResetAthleteTimer, EachChoiceStoresItsLength)
{
    const int e = AddEvent(EventPoleVault, "Pole Vault", 4, 2);
    const std::pair<int, int> choices[] = {{1545, 60}, {1546, 90}, {1548, 120}, {1549, 180}, {1547, 300}};
    for (const auto& [id, seconds] : choices) {
        // Cleared before each round so a length stored by the previous button cannot make the
        // check pass.
        AthleteTimerSeconds = 0;
        ResetAthleteTimerDlg dlg;
        dlg.m_pDoc = &doc;
        dlg.m_eventIndex = e;
        dlg.m_roundIndex = dlg.m_flightIndex = 0;
        // The init-capture copies the id because a C++17 lambda cannot capture a structured
        // binding directly.
        ui.ExpectDialog(ResetAthleteTimerDlg::IDD, [&, id = id](CDialog& d) {
            ui.Click(&d, id);
            ui.Click(&d, IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        // The id is streamed so a failure names the button that stored the wrong length.
        EXPECT_EQ(AthleteTimerSeconds, seconds) << id;
    }
}

// A stored 180 s checks the three-minute button (1549) and leaves one minute (1545) unchecked.
TEST_F(ResetAthleteTimer, TheCurrentLengthIsSelectedAndNoKeepsIt)
{
    const int e = AddEvent(EventHighJump, "High Jump", 3, 2);
    AthleteTimerSeconds = 180;
    ResetAthleteTimerDlg dlg;
    dlg.m_pDoc = &doc;
    dlg.m_eventIndex = e;
    dlg.m_roundIndex = dlg.m_flightIndex = 0;
    ui.ExpectDialog(ResetAthleteTimerDlg::IDD, [&](CDialog& d) {
        EXPECT_TRUE(Checked(d, 1549));
        EXPECT_FALSE(Checked(d, 1545));
        // Choosing five minutes only moves the check; the length changes only on Yes.
        ui.Click(&d, 1547);
        ui.Click(&d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(AthleteTimerSeconds, 180);
}

// A long jump enables only 60 s (1545) and 120 s (1548), yet a stored 90 s still checks the
// disabled 1546.
TEST_F(ResetAthleteTimer, ALongJumpOffersOneAndTwoMinutesButStillShowsAStoredNinetySeconds)
{
    const int e = AddEvent(EventLongJump, "Long Jump", 5, 2);
    AthleteTimerSeconds = 90;
    ResetAthleteTimerDlg dlg;
    dlg.m_pDoc = &doc;
    dlg.m_eventIndex = e;
    dlg.m_roundIndex = dlg.m_flightIndex = 0;
    ui.ExpectDialog(ResetAthleteTimerDlg::IDD, [&](CDialog& d) {
        EXPECT_TRUE(d.GetDlgItem(1545)->IsWindowEnabled());
        EXPECT_TRUE(d.GetDlgItem(1548)->IsWindowEnabled());
        for (int id : {1546, 1549, 1547})
            EXPECT_FALSE(d.GetDlgItem(id)->IsWindowEnabled()) << id;
        EXPECT_TRUE(Checked(d, 1546));
        ui.Click(&d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Yes with the disabled 90 s button checked keeps 90 rather than switching to an enabled
    // length.
    EXPECT_EQ(AthleteTimerSeconds, 90);

    // A throw too; the two lengths it offers can be chosen.
    const int t = AddEvent(EventShotPut, "Shot Put", 6, 1);
    // A shot put, event 6 with one athlete, also leaves five minutes (1547) disabled; 1548 is one
    // it can choose.
    ResetAthleteTimerDlg shot;
    shot.m_pDoc = &doc;
    shot.m_eventIndex = t;
    shot.m_roundIndex = shot.m_flightIndex = 0;
    ui.ExpectDialog(ResetAthleteTimerDlg::IDD, [&](CDialog& d) {
        EXPECT_FALSE(d.GetDlgItem(1547)->IsWindowEnabled());
        ui.Click(&d, 1548);
        ui.Click(&d, IDOK);
    });
    EXPECT_EQ(shot.DoModal(), IDOK);
    // 1548 stores 120 seconds.
    EXPECT_EQ(AthleteTimerSeconds, 120);
}

// 45 s matches no button (PositionOfSeconds(45) is -1), so every button stays unchecked and Yes
// stores nothing.
TEST_F(ResetAthleteTimer, ALengthNoChoiceHasLeavesTheGroupEmptyAndYesKeepsIt)
{
    const int e = AddEvent(EventHighJump, "High Jump", 3, 2);
    AthleteTimerSeconds = 45;
    ResetAthleteTimerDlg dlg;
    dlg.m_pDoc = &doc;
    dlg.m_eventIndex = e;
    dlg.m_roundIndex = dlg.m_flightIndex = 0;
    ui.ExpectDialog(ResetAthleteTimerDlg::IDD, [&](CDialog& d) {
        for (int id : {1545, 1546, 1548, 1549, 1547})
            EXPECT_FALSE(Checked(d, id)) << id;
        ui.Click(&d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(AthleteTimerSeconds, 45);
}

TEST_F(ResetAthleteTimer, AFlightThatDoesNotExistIsAnInvalidArgument)
{
    const int e = AddEvent(EventHighJump, "High Jump", 3, 2);
    ResetAthleteTimerDlg dlg;
    dlg.m_pDoc = &doc;
    dlg.m_eventIndex = e;
    dlg.m_roundIndex = 0;
    dlg.m_flightIndex = 4;
    // Flight 4 does not exist in a one-flight round; the error box, acknowledged with OK, comes
    // with the dialog, which then still opens and is closed with No.
    ui.ExpectBox(IDOK, "Internal application error.");
    ui.ExpectDialog(ResetAthleteTimerDlg::IDD, [&](CDialog& d) { ui.Click(&d, IDCANCEL); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

// Positions 0 to 4 run 60, 90, 120, 180, 300 s; outside that range SecondsOfPosition gives -1, as
// PositionOfSeconds does for a length not in the list, e.g. 45.
TEST(ResetAthleteTimerPositions, LengthsAndPositions)
{
    EXPECT_EQ(ResetAthleteTimerDlg::SecondsOfPosition(0), 60);
    EXPECT_EQ(ResetAthleteTimerDlg::SecondsOfPosition(4), 300);
    EXPECT_EQ(ResetAthleteTimerDlg::SecondsOfPosition(-1), -1);
    EXPECT_EQ(ResetAthleteTimerDlg::SecondsOfPosition(5), -1);
    EXPECT_EQ(ResetAthleteTimerDlg::PositionOfSeconds(120), 2);
    EXPECT_EQ(ResetAthleteTimerDlg::PositionOfSeconds(45), -1);
}

} // namespace
