// The laser set-up dialog without an instrument: the event line, the throw radius (defaults,
// the throw list, the distance selector), the jump layout, the buttons that open the other
// dialogs, and how it ends.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "links/CSetupTacheonControlsDlg.h"
#include "links/CSetupTacheonDlg.h"
#include "links/CSetupTacheonHelpDlg.h"
#include "tests/links/lasersetup/LaserSetupFixture.h"

namespace {

// Opens the laser set-up dialog on the fixture's document with no instrument. The tests check what
// it shows, how the circle radius is chosen and stored, and how a long jump rearranges the
// controls. They also check which dialogs its buttons open and what DoModal returns for each way
// out. Run registers a script and returns DoModal's result. Radius reads flight 0's stored radius
// straight from the document, so tests check both the text and the stored value after each action.
// RadiusText formats expected values through CMark::FormatMark, so imperial expectations come from
// that formatter rather than a fixed string. A radius of -1.0 marks a flight without one.
class SetupTacheon : public vxtest::LaserSetupFixture {
protected:
    // The event name appears in the event line both dialogs show, for example "Throws Men
    // (3,1,1)".
    SetupTacheon() { doc.GetEvent(0).m_name = u"Throws Men"; }
    intptr_t Run(std::function<void(CSetupTacheonDlg&)> script)
    {
        CSetupTacheonDlg dlg;
        dlg.m_pDoc = &doc;
        ui.ExpectDialog(CSetupTacheonDlg::IDD, [&](CDialog& d) { script(static_cast<CSetupTacheonDlg&>(d)); });
        return dlg.DoModal();
    }
    double Radius() { return doc.GetFlight(0, 0, 0).m_horizontal.m_circleRadius; }
    static CString RadiusText(double value, int units)
    {
        CMark mark;
        mark.m_value = value;
        CString text;
        mark.FormatMark(&text, EventDiscusThrow, units, 0, false, 2, false);
        return text;
    }
    static bool Shown(CDialog& dlg, int id) { return dlg.GetDlgItem(id)->GetShownFlag(); }
    // The top edge as PlaceInParent reports it, used to check whether controls share a row.
    static int Top(CDialog& dlg, int id) { return dlg.GetDlgItem(id)->PlaceInParent().top; }
};

TEST_F(SetupTacheon, DiscusWithoutRadiusOpensWithItsDefault)
{
    SetEventType(EventDiscusThrow);
    Run([&](CSetupTacheonDlg& dlg) {
        EXPECT_EQ(dlg.GetWindowText(), CString(u"Set up Tacheon"));
        EXPECT_EQ(dlg.GetDlgItemText(CSetupTacheonDlg::IdEventLine), CString(u"Throws Men (3,1,1)"));
        EXPECT_EQ(dlg.GetDlgItemText(CSetupTacheonDlg::IdRadiusLabel), CString(u"Circle Radius:"));
        EXPECT_EQ(dlg.GetDlgItemText(CSetupTacheonDlg::IdRadius), CString(u"1.250"));
        EXPECT_EQ(dlg.GetDlgItemText(CSetupTacheonDlg::IdFinish), CString(u"OK"));
        EXPECT_EQ(ListTexts(dlg.GetDlgItem(CSetupTacheonDlg::IdThrowList)),
                  (std::vector<std::string>{"Shot Put", "Hammer Throw", "Discus Throw", "Javelin Throw",
                                            "Weight Throw"}));
        // The default radius fills the field but selects nothing in the throw list.
        EXPECT_EQ(dlg.m_throwList.GetCurSel(), -1);
        EXPECT_FALSE(Shown(dlg, CSetupTacheonDlg::IdBack));
        EXPECT_TRUE(Shown(dlg, CSetupTacheonDlg::IdSetControls));
        EXPECT_EQ(dlg.GetIconId(false), 127);
        ui.Click(&dlg, CSetupTacheonDlg::IdFinish);
    });
    // The default is stored in the flight, not only shown.
    EXPECT_DOUBLE_EQ(Radius(), 1.25);

    // An imperial flight stores and shows the inch equivalent.
    doc.GetFlight(0, 0, 0).m_horizontal.m_circleRadius = -1.0;
    // In imperial units the stored value is 1.25 m passed through CMark::ConvertUnits, and the
    // text is formatted for imperial units.
    SetUnits(UnitsImperial);
    CString shown;
    Run([&](CSetupTacheonDlg& dlg) {
        shown = dlg.GetDlgItemText(CSetupTacheonDlg::IdRadius);
        // The dialog is closed with Escape, yet the default is still stored, as the check below
        // shows.
        ui.PressKey(&dlg, VK_ESCAPE);
    });
    CMark inches;
    inches.m_value = 1.25;
    inches.ConvertUnits(1, EventOtherThrow);
    EXPECT_DOUBLE_EQ(Radius(), inches.m_value);
    EXPECT_EQ(shown, RadiusText(inches.m_value, UnitsImperial));
}

TEST_F(SetupTacheon, ASetRadiusIsKeptAndAnEventWithoutDefaultShowsNotSet)
{
    SetEventType(EventDiscusThrow);
    // A radius that is already set is shown with three decimals and is not replaced by the
    // default.
    doc.GetFlight(0, 0, 0).m_horizontal.m_circleRadius = 1.3;
    Run([&](CSetupTacheonDlg& dlg) {
        EXPECT_EQ(dlg.GetDlgItemText(CSetupTacheonDlg::IdRadius), CString(u"1.300"));
        ui.Click(&dlg, CSetupTacheonDlg::IdFinish);
    });
    EXPECT_DOUBLE_EQ(Radius(), 1.3);

    SetEventType(EventOtherThrow);
    doc.GetFlight(0, 0, 0).m_horizontal.m_circleRadius = -1.0;
    Run([&](CSetupTacheonDlg& dlg) {
        // Other throws have no default, so the field reads "Not Set" and the flight keeps -1.0.
        EXPECT_EQ(dlg.GetDlgItemText(CSetupTacheonDlg::IdRadius), CString(u"Not Set"));
        ui.Click(&dlg, CSetupTacheonDlg::IdFinish);
    });
    EXPECT_DOUBLE_EQ(Radius(), -1.0);
}

TEST_F(SetupTacheon, TheThrowListSetsTheRadius)
{
    SetEventType(EventShotPut);
    // Radii by list position, in the list's order: Shot Put, Hammer Throw, Discus Throw, Javelin
    // Throw, Weight Throw. For example, position 3 gives 8.0 m.
    const double radius[5] = {1.067, 1.067, 1.25, 8.0, 1.067};
    for (int units : {UnitsMetric, UnitsImperial}) {
        SetUnits(units);
        Run([&](CSetupTacheonDlg& dlg) {
            // The order is mixed, so each pick must overwrite the previous radius rather than
            // match a leftover value.
            for (int i : {3, 0, 2, 1, 4}) {
                ui.Select(&dlg, CSetupTacheonDlg::IdThrowList, i);
                CMark expected;
                expected.m_value = radius[i];
                if (units == UnitsImperial)
                    expected.ConvertUnits(1, EventOtherThrow);
                EXPECT_DOUBLE_EQ(Radius(), expected.m_value) << i;
                EXPECT_EQ(dlg.GetDlgItemText(CSetupTacheonDlg::IdRadius), RadiusText(expected.m_value, units));
            }
            ui.Click(&dlg, CSetupTacheonDlg::IdFinish);
        });
    }
    // Picking from the throw list writes nothing to the log.
    EXPECT_TRUE(LogMessages().empty());
}

TEST_F(SetupTacheon, TheRadiusButtonRunsTheDistanceSelector)
{
    SetEventType(EventDiscusThrow);
    Run([&](CSetupTacheonDlg& dlg) {
        ui.Select(&dlg, CSetupTacheonDlg::IdThrowList, 2);
        EXPECT_EQ(dlg.GetDlgItemText(CSetupTacheonDlg::IdRadius), CString(u"1.250"));
        // The distance selector is expected under id 200. Its script raises the metres from 1 to 2
        // and confirms, so 1.25 becomes 2.25.
        ui.ExpectDialog(200, [&](CDialog& selector) {
            ui.Scroll(&selector, 1262, SB_LINEUP); // metres 1 -> 2
            ui.Click(&selector, IDOK);
        });
        ui.Click(&dlg, CSetupTacheonDlg::IdRadius);
        EXPECT_DOUBLE_EQ(Radius(), 2.25);
        EXPECT_EQ(dlg.GetDlgItemText(CSetupTacheonDlg::IdRadius), CString(u"2.250"));
        // A radius chosen with the selector clears the throw list's selection.
        EXPECT_EQ(dlg.m_throwList.GetCurSel(), -1);

        // Cancel changes nothing.
        ui.Select(&dlg, CSetupTacheonDlg::IdThrowList, 3);
        ui.ExpectDialog(200, [&](CDialog& selector) {
            ui.Scroll(&selector, 1262, SB_LINEUP);
            ui.PressKey(&selector, VK_ESCAPE);
        });
        ui.Click(&dlg, CSetupTacheonDlg::IdRadius);
        // Escape in the selector keeps both the 8.0 from position 3 and the selection.
        EXPECT_DOUBLE_EQ(Radius(), 8.0);
        EXPECT_EQ(dlg.m_throwList.GetCurSel(), 3);
        ui.Click(&dlg, CSetupTacheonDlg::IdFinish);
    });
    EXPECT_FALSE(LogMessages().empty()); // the selector logs the change
}

TEST_F(SetupTacheon, ALongJumpHidesTheRadiusAndMovesSetControlsUp)
{
    SetEventType(EventLongJump);
    doc.GetFlight(0, 0, 0).m_horizontal.m_circleRadius = -1.0;
    Run([&](CSetupTacheonDlg& dlg) {
        // A long jump hides the radius label, the radius field and the throw list.
        for (int id : {CSetupTacheonDlg::IdRadiusLabel, CSetupTacheonDlg::IdRadius, CSetupTacheonDlg::IdThrowList})
            EXPECT_FALSE(Shown(dlg, id)) << id;
        // Set Controls moves up into the throw list's row. Test Measure follows 20 dialog units
        // below it, and the test result sits on Test Measure's row.
        EXPECT_EQ(Top(dlg, CSetupTacheonDlg::IdSetControls), Top(dlg, CSetupTacheonDlg::IdThrowList));
        EXPECT_EQ(Top(dlg, CSetupTacheonDlg::IdTestMeasure) - Top(dlg, CSetupTacheonDlg::IdSetControls),
                  DialogUnitsToPixelsY(126) - DialogUnitsToPixelsY(106));
        EXPECT_EQ(Top(dlg, CSetupTacheonDlg::IdTestResult), Top(dlg, CSetupTacheonDlg::IdTestMeasure));
        EXPECT_TRUE(Shown(dlg, CSetupTacheonDlg::IdSetControls));
        ui.Click(&dlg, CSetupTacheonDlg::IdFinish);
    });
    // No default radius is written for a jump.
    EXPECT_DOUBLE_EQ(Radius(), -1.0);

    // With MeasureType set to 1, Set Controls is hidden while Test Measure stays visible.
    ConfigRoot->GetInt(u"\\Tacheon\\MeasureType")->m_value = 1;
    Run([&](CSetupTacheonDlg& dlg) {
        EXPECT_FALSE(Shown(dlg, CSetupTacheonDlg::IdSetControls));
        EXPECT_TRUE(Shown(dlg, CSetupTacheonDlg::IdTestMeasure));
        ui.Click(&dlg, CSetupTacheonDlg::IdFinish);
    });
}

TEST_F(SetupTacheon, FinishAndEscapeEndWithCancelAndBackWithOk)
{
    // Finish ends the dialog with IDCANCEL, as Escape does; Back ends it with IDOK.
    EXPECT_EQ(Run([&](CSetupTacheonDlg& dlg) { ui.Click(&dlg, CSetupTacheonDlg::IdFinish); }), IDCANCEL);
    EXPECT_EQ(Run([&](CSetupTacheonDlg& dlg) { ui.PressKey(&dlg, VK_ESCAPE); }), IDCANCEL);
    EXPECT_EQ(Run([&](CSetupTacheonDlg& dlg) {
                  // Back is hidden when the dialog opens (see the discus test), so the script
                  // shows it before clicking.
                  dlg.GetDlgItem(CSetupTacheonDlg::IdBack)->ShowWindow(SW_SHOW);
                  ui.Click(&dlg, CSetupTacheonDlg::IdBack);
              }),
              IDOK);
}

TEST_F(SetupTacheon, SetControlsAndHelpOpenTheirDialogs)
{
    Run([&](CSetupTacheonDlg& dlg) {
        ui.ExpectDialog(CSetupTacheonControlsDlg::IDD, [&](CDialog& controls) {
            // The controls dialog shows the same event line as the set-up dialog.
            EXPECT_EQ(controls.GetDlgItemText(CSetupTacheonControlsDlg::IdEventLine), CString(u"Throws Men (3,1,1)"));
            ui.PressKey(&controls, VK_ESCAPE);
        });
        ui.Click(&dlg, CSetupTacheonDlg::IdSetControls);
        // No pictures in the test's program folder: the viewer says so and closes.
        ui.ExpectBox(IDOK, u"No Tacheon help files were found in the Help directory.");
        // The box is expected before Help is clicked; the viewer finds no pictures and closes
        // after the alert.
        ui.Click(&dlg, CSetupTacheonDlg::IdHelp);
        ui.Click(&dlg, CSetupTacheonDlg::IdFinish);
    });
}

TEST_F(SetupTacheon, IndexesThatNameNoFlightRaiseTheFrameworksError)
{
    CSetupTacheonDlg dlg;
    dlg.m_pDoc = &doc;
    // The document has no flight 3. The framework's error box is expected, and the dialog still
    // opens and ends with IDCANCEL on Escape.
    dlg.m_flight = 3;
    ui.ExpectBox(IDOK, u"Internal application error.");
    ui.ExpectDialog(CSetupTacheonDlg::IDD, [&](CDialog& d) { ui.PressKey(&d, VK_ESCAPE); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

} // namespace
