// The height-event screen's commands that open other dialogs: depth on the distance selector,
// the athlete timer and athlete editing.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fulledition/AthleteDataScreen.h"
#include "fulledition/AthleteTimer.h"
#include "fulledition/CVerticalDataDlg.h"
#include "tests/fulledition/DataScreenFixture.h"

namespace {

using Dlg = CVerticalDataDlg;

// A pole vault flight of five athletes with one bar height of 4.00.
class VerticalCommands : public vxtest::DataScreenFixture {
protected:
    VerticalCommands()
    {
        BuildFlight(EventPoleVault, UnitsMetric, 5, "Pole Vault");
        Flight().m_vertical.m_barHeights.Add(4.00);
    }
    // Opening the screen sets the timer length (60 s for five athletes), so it is cleared after
    // each test.
    ~VerticalCommands() override { AthleteTimerSeconds = 0; }

    // Create makes the screen without a modal loop, so tests drive it by clicks while it stays
    // open.
    std::unique_ptr<Dlg> Open()
    {
        auto dlg = std::make_unique<Dlg>();
        dlg->m_pDoc = &doc;
        dlg->m_eventIndex = dlg->m_roundIndex = dlg->m_flightIndex = dlg->m_athleteIndex = 0;
        EXPECT_TRUE(dlg->Create(Dlg::IDD));
        return dlg;
    }
};

TEST_F(VerticalCommands, DepthIsChosenOnTheDistanceSelector)
{
    Athlete().m_depth = 0.40;
    auto dlg = Open();
    EXPECT_EQ(dlg->GetDlgItemText(Dlg::IdDepth), CString(u"Depth: 0.40"));
    // Dialog 200 is the distance selector; two line-up scrolls on 1262 change the centimetres, and
    // OK hands the new value back.
    ui.ExpectDialog(200, [this](CDialog& selector) {
        ui.Click(&selector, 1072); // the centimetres
        ui.Scroll(&selector, 1262, SB_LINEUP);
        ui.Scroll(&selector, 1262, SB_LINEUP);
        ui.Click(&selector, IDOK);
    });
    ui.Click(dlg.get(), Dlg::IdDepth);
    // Only that the depth changed is checked; the label must match FormatMark of whatever value
    // came back.
    EXPECT_NE(Athlete().m_depth, 0.40);
    CString expected;
    CMark depth;
    depth.m_value = Athlete().m_depth;
    depth.FormatMark(&expected, EventPoleVault, 0, 0, false, 1, false);
    EXPECT_EQ(dlg->GetDlgItemText(Dlg::IdDepth), CString(u"Depth: ") + expected);
}

TEST_F(VerticalCommands, ClockResetAndEditedAthlete)
{
    auto dlg = Open();
    // Five athletes left give the one-minute length on opening.
    EXPECT_EQ(AthleteTimerSeconds, 60);
    // Dialog 332 is the reset-timer dialog.
    ui.ExpectDialog(332, [this](CDialog& timer) {
        ui.Click(&timer, 1547); // five minutes
        ui.Click(&timer, IDOK);
    });
    ui.Click(dlg.get(), Dlg::IdClock);
    EXPECT_EQ(AthleteTimerSeconds, 300);
    // Advancing 500 ms lets the clock tick show the full new length, 300 s as 05:00.
    ui.Advance(500);
    EXPECT_EQ(dlg->Clock().GetWindowText(), CString(u"05:00"));
    EXPECT_EQ(CWnd::GetFocus(), dlg->GetDlgItem(Dlg::IdStatus));

    // The edited name is written last name first whatever the setting; the "," always.
    ConfigRoot->AddLine(CString(u"General\\ShowNameLastFirst:Bool=0"));
    // Dialog 140 edits the athlete; the title check shows 1130 takes the first name and 1129 the
    // last.
    ui.ExpectDialog(140, [this](CDialog& edit) {
        ui.Type(&edit, 1130, u"Ann");
        ui.Type(&edit, 1129, u"Jones");
        ui.Click(&edit, IDOK);
    });
    ui.ChooseMenu(dlg.get(), AthleteData::CmdEditAthlete);
    EXPECT_EQ(dlg->GetWindowText(), CString(u"Pole Vault - Jones,Ann"));
    // The status line shows the athlete id with a trailing comma.
    EXPECT_EQ(dlg->GetDlgItemText(Dlg::IdStatus), CString(u"#1,"));
}

} // namespace
