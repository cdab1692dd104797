// The laser mark components: the control points from the configuration now, the target shot and
// the measured angles from the mark, the calculated angles from the driver, in the flight's unit.
#include <string>

#include <gtest/gtest.h>

#include "app/PluginExports.h"
#include "fulledition/CTacheonMarkComponentsDlg.h"
#include "tests/fulledition/FakeLaserDriver.h"
#include "tests/fulledition/SmallDialogsFixture.h"

namespace {

// Each test starts with the fake laser driver installed, near and far control points in the
// configuration, and a discus event whose athlete 1 holds two marks. The dialog is pointed at the
// second mark, the one that carries laser readings.
class TacheonMarkComponents : public vxtest::SmallDialogsFixture {
protected:
    TacheonMarkComponents()
    {
        // The driver is a member, so the destructor resets this global to keep later tests from
        // reaching a destroyed object.
        theTacheon = &driver;
        // The angles are arc seconds: 3600 shows as "1 00'00\"" in row 9 and 7200 as "2 00'00\""
        // in row 10.
        for (const char* line : {"Tacheon\\LaserType:Int=3", "Tacheon\\Control\\Near\\HorizDist:Float=12.5",
                                 "Tacheon\\Control\\Far\\HorizDist:Float=14.25",
                                 "Tacheon\\Control\\Near\\SlopeDist:Float=12.6",
                                 "Tacheon\\Control\\Far\\SlopeDist:Float=14.3",
                                 "Tacheon\\Control\\Near\\HeightDiff:Float=0.125",
                                 "Tacheon\\Control\\Far\\HeightDiff:Float=0.5",
                                 "Tacheon\\Control\\Near\\HorizAngle:Int=3600",
                                 "Tacheon\\Control\\Far\\HorizAngle:Int=7200"})
            ConfigRoot->AddLine(CString(line));
        e = AddEvent(EventDiscusThrow, "Discus", 9, 2);
        CMark mark = Mark(52.347);
        // Laser 0's vertical angle of 324000 shows as "90 00'00\"" in row 12, and laser 1's -61
        // shows as "-0 01'01\"" in row 13.
        mark.m_laser[0].m_horizAngle = 3600;
        mark.m_laser[0].m_vertAngle = 324000;
        mark.m_laser[1].m_horizAngle = 7200;
        mark.m_laser[1].m_vertAngle = -61;
        // The target's readings fill rows 2, 5, 8, 11 and 14; 60.0009 rounds to "60.000" and 12345
        // becomes "3 25'45\"".
        mark.m_laser[2].m_horizAngle = 12345;
        mark.m_laser[2].m_vertAngle = 90061;
        mark.m_laser[2].m_slopeDist = 60.1234;
        mark.m_laser[2].m_horizDist = 60.0009;
        mark.m_laser[2].m_heightDiff = 0.25;
        // The plain mark takes index 0, so the laser mark lands at index 1, the index the dialog
        // is given below.
        doc.GetAthlete(e, 0, 0, 1).m_marks.Add(Mark(40.0));
        doc.GetAthlete(e, 0, 0, 1).m_marks.Add(mark);
        dlg.m_pDoc = &doc;
        dlg.m_eventIndex = e;
        dlg.m_roundIndex = 0;
        dlg.m_flightIndex = 0;
        dlg.m_athleteIndex = 1;
        dlg.m_markIndex = 1;
    }
    ~TacheonMarkComponents() override { theTacheon = nullptr; }

    std::string Value(int row) { return dlg.Grid().GetItemText(row, 1).ToUtf8(); }
    // The expectation has to be registered before DoModal, because DoModal does not return until
    // the handler clicks OK.
    void Show(const std::function<void()>& check)
    {
        ui.ExpectDialog(CTacheonMarkComponentsDlg::IDD, [&](CDialog& d) {
            check();
            ui.Click(&d, IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
    }

    vxtest::FakeLaserDriver driver;
    int e = 0;
    CTacheonMarkComponentsDlg dlg;
};

// With divisor 2, calculated angle row 15 reads "0 30'00\"", where the default driver in the
// encoder test gives "1 00'00\"".
TEST_F(TacheonMarkComponents, EveryRowInMetres)
{
    driver.divisor = 2;
    Show([&] {
        EXPECT_EQ(dlg.GetWindowText(), CString("Tacheon Mark Components"));
        ASSERT_EQ(dlg.Grid().GetRowCount(), 18);
        ASSERT_EQ(dlg.Grid().GetColumnCount(), 2);
        EXPECT_EQ(dlg.Grid().GetFixedRowCount(), 0);
        EXPECT_EQ(dlg.Grid().GetFixedColumnCount(), 0);
        EXPECT_EQ(dlg.Grid().GetItemText(0, 0), CString("Horz Dist->Ctrl"));
        EXPECT_EQ(dlg.Grid().GetItemText(11, 0), CString("Horz Target Ctrl Angle"));
        EXPECT_EQ(dlg.Grid().GetItemText(17, 0), CString("Calculated Dist"));
        // The value cell's item data equals its row number.
        EXPECT_EQ(dlg.Grid().GetItemData(5, 1), 5);
        const char* expected[18] = {
            "12.500", "14.250", "60.000", "12.600", "14.300", "60.123", "0.125", "0.500", "0.250",
            "1 00'00\"", "2 00'00\"", "3 25'45\"", "90 00'00\"", "-0 01'01\"", "25 01'01\"",
            "0 30'00\"", "1 12'52\"", "52.347",
        };
        for (int row = 0; row < 18; ++row)
            EXPECT_EQ(Value(row), expected[row]) << dlg.RowName(row).ToUtf8();
        // The driver is queried with LaserType 3 from the configuration.
        EXPECT_EQ(driver.lastLaserType, 3);
    });
}

// With the encoder flag, measured angles show as signed raw arc seconds.
TEST_F(TacheonMarkComponents, AnEncoderModelShowsArcSeconds)
{
    driver.flags = TACHEON_FLAG_ENCODER_ANGLE;
    Show([&] {
        EXPECT_EQ(Value(9), "+3600");
        EXPECT_EQ(Value(13), "-61");
        EXPECT_EQ(Value(11), "+12345");
        // The calculated angles stay in degrees, minutes and seconds.
        EXPECT_EQ(Value(15), "1 00'00\"");
    });
}

// The line is added after the fixture has built the mark and before the dialog opens, so the
// control rows are read from the configuration when the dialog is shown.
TEST_F(TacheonMarkComponents, TheControlPointsAreTheOnesConfiguredNow)
{
    ConfigRoot->AddLine(u"Tacheon\\Control\\Near\\HorizDist:Float=20");
    Show([&] { EXPECT_EQ(Value(0), "20.000"); });
}

// Imperial values are inches: 150.5 becomes 12 ft 6.5 in, and 2061 becomes 171 ft 9 in.
TEST_F(TacheonMarkComponents, AnImperialFlightShowsFeetAndInches)
{
    doc.GetFlight(e, 0, 0).m_units = UnitsImperial;
    ConfigRoot->AddLine(u"Tacheon\\Control\\Near\\HorizDist:Float=150.5");
    doc.GetAthlete(e, 0, 0, 1).m_marks[1].m_value = 2061;
    Show([&] {
        EXPECT_EQ(Value(0), "12'06.50\"");
        EXPECT_EQ(Value(17), "171'09\"");
    });
}

// Only indices 0 and 1 exist, so index 2 raises the error box, which is answered with OK.
TEST_F(TacheonMarkComponents, AMarkThatDoesNotExistIsAnInvalidArgument)
{
    dlg.m_markIndex = 2;
    ui.ExpectBox(IDOK, "Internal application error.");
    Show([] {});
}

} // namespace
