// The jump-off set-up: its event line and values, the distance selector behind the two buttons,
// and OK making the start height the first bar height.
#include <gtest/gtest.h>

#include "app/CDistanceSelectorDlg.h"
#include "fulledition/CSetupJumpOffDlg.h"
#include "tests/fulledition/SmallDialogsFixture.h"

namespace {

class SetupJumpOff : public vxtest::SmallDialogsFixture {
protected:
    SetupJumpOff()
    {
        e = AddEvent(EventHighJump, "High Jump", 3, 2, 0x4001);
        FillOrder(e, 0, 0);
        vertical().m_jumpOffStart = 1.9;
        vertical().m_jumpOffInterval = 0.02;
        dlg.m_pDoc = &doc;
        dlg.m_eventIndex = e;
        dlg.m_roundIndex = 0;
        dlg.m_flightIndex = 0;
    }
    // Returns the flight's height settings by reference, so tests change and read the document
    // directly.
    CVerticalEvent& vertical() { return doc.GetFlight(e, 0, 0).m_vertical; }

    int e = 0;
    CSetupJumpOffDlg dlg;
};

TEST_F(SetupJumpOff, ShowsTheEventLineAndTheValues)
{
    ui.ExpectDialog(CSetupJumpOffDlg::IDD, [&](CDialog& d) {
        EXPECT_EQ(d.GetWindowText(), CString("Set up Jump-Off"));
        // The event line ends in JO#2 for this flight. Start and interval show with two decimals.
        EXPECT_EQ(d.GetDlgItemText(1479), CString("High Jump (3,1,JO#2)"));
        EXPECT_EQ(d.GetDlgItemText(1366), CString("Start:"));
        EXPECT_EQ(d.GetDlgItemText(1368), CString("Interval:"));
        EXPECT_EQ(d.GetDlgItemText(1367), CString("1.90"));
        EXPECT_EQ(d.GetDlgItemText(1369), CString("0.02"));
        EXPECT_EQ(d.GetDlgItemText(IDOK), CString("OK"));
        ui.Click(&d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

TEST_F(SetupJumpOff, TheButtonsRunTheDistanceSelectorAndShowTheNewValues)
{
    ui.ExpectDialog(CSetupJumpOffDlg::IDD, [&](CDialog& d) {
        // The selector splits the start into metres (1071) and centimetres (1072). Choosing 1072
        // and one line up on scroll bar 1262 turns 90 into 91, so the start button then reads
        // 1.91.
        ui.ExpectDialog(CDistanceSelectorDlg::IDD, [&](CDialog& sel) {
            EXPECT_EQ(sel.GetDlgItemText(1071), CString("1"));
            EXPECT_EQ(sel.GetDlgItemText(1072), CString("90"));
            ui.Click(&sel, 1072);
            ui.Scroll(&sel, 1262, SB_LINEUP);
            ui.Click(&sel, IDOK);
        });
        ui.Click(&d, 1367);
        EXPECT_EQ(d.GetDlgItemText(1367), CString("1.91"));
        // The interval opens the same selector captioned Interval. One line up turns 0.02 into
        // 0.03.
        ui.ExpectDialog(CDistanceSelectorDlg::IDD, [&](CDialog& sel) {
            EXPECT_EQ(sel.GetWindowText(), CString("Interval"));
            ui.Scroll(&sel, 1262, SB_LINEUP);
            ui.Click(&sel, IDOK);
        });
        ui.Click(&d, 1369);
        EXPECT_EQ(d.GetDlgItemText(1369), CString("0.03"));
        // Cancel in the selector changes nothing.
        ui.ExpectDialog(CDistanceSelectorDlg::IDD, [&](CDialog& sel) {
            ui.Scroll(&sel, 1262, SB_LINEUP);
            ui.Click(&sel, IDCANCEL);
        });
        ui.Click(&d, 1369);
        EXPECT_EQ(d.GetDlgItemText(1369), CString("0.03"));
        ui.Click(&d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // OK writes both changed values back into the flight.
    EXPECT_DOUBLE_EQ(vertical().m_jumpOffStart, 1.91);
    EXPECT_DOUBLE_EQ(vertical().m_jumpOffInterval, 0.03);
}

TEST_F(SetupJumpOff, WithoutMarksTheStartHeightBecomesTheOnlyBarHeight)
{
    // With no marks recorded, OK replaces all the bar heights with the start height alone.
    vertical().m_barHeights.Add(1.8);
    vertical().m_barHeights.Add(1.85);
    ui.ExpectDialog(CSetupJumpOffDlg::IDD, [&](CDialog& d) { ui.Click(&d, IDOK); });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(vertical().m_barHeights.GetSize(), 1);
    EXPECT_DOUBLE_EQ(vertical().m_barHeights[0], 1.9);
}

TEST_F(SetupJumpOff, WithMarksOnlyTheFirstBarHeightChanges)
{
    vertical().m_barHeights.Add(1.8);
    vertical().m_barHeights.Add(1.85);
    // Once an athlete has a mark, only the first bar height is replaced: 1.80 becomes 1.90 and
    // 1.85 stays.
    doc.GetAthlete(e, 0, 0, 0).m_marks.Add(Height(1.8, AttemptClear));
    ui.ExpectDialog(CSetupJumpOffDlg::IDD, [&](CDialog& d) { ui.Click(&d, IDOK); });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(vertical().m_barHeights.GetSize(), 2);
    EXPECT_DOUBLE_EQ(vertical().m_barHeights[0], 1.9);
    EXPECT_DOUBLE_EQ(vertical().m_barHeights[1], 1.85);
}

TEST_F(SetupJumpOff, MarksWithoutBarHeightsAskForApplyAndKeepTheDialogOpen)
{
    // Marks with no bar heights make OK show the Apply message instead of ending. The dialog stays
    // visible, the close box then returns IDCANCEL, and no bar height is added.
    doc.GetAthlete(e, 0, 0, 1).m_marks.Add(Height(1.8, AttemptMiss));
    ui.ExpectDialog(CSetupJumpOffDlg::IDD, [&](CDialog& d) {
        ui.ExpectBox(IDOK, "Press the 'Apply' button to calculate the bar heights.");
        ui.Click(&d, IDOK);
        EXPECT_TRUE(d.IsWindowVisible());
        ui.CloseBox(&d);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(vertical().m_barHeights.GetSize(), 0);
}

} // namespace
