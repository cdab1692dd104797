// The set-up dialogs measuring with the simulated total station (loopback TCP, the real driver)
// through the transfer dialog: control points, a board offset and the test measurement.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "links/CSetupTacheonControlsDlg.h"
#include "links/CSetupTacheonDlg.h"
#include "tests/support/FakeTcpPeer.h"
#include "tests/links/transfer/TransferFixture.h"

namespace {

// The simulated instrument's model 1: "b" asks for a distance, "e" for the angles.
const std::string kDistance = "SLM +00013.000 HOM +00012.345 VEM -00001.200\n";
// Runs the control-point dialog and the set-up dialog's test measurement against a FakeTcpPeer
// that follows a scripted exchange. Each test scripts the replies with PeerScript, points the
// laser at the peer's port with LaserAt, and clicks Set or Test Measure. It then checks the dialog
// text, the stored configuration and document values, and the log. AngleReply pads whole degrees
// to four digits for values 10 to 999, for example 90 gives "HHD +0090.00.00", always with a
// vertical angle of 88 degrees. Hundredths reproduces the truncation the expected values need, and
// Messages strips the log prefix before the log is compared.
std::string AngleReply(int degrees)
{
    return "HHD +" + std::string(degrees < 100 ? "00" : "0") + std::to_string(degrees) + ".00.00 VVD +0088.00.00\n";
}
// Truncates toward zero at two decimals, for example 5.2739 gives 5.27, as the stored board offset
// is expected to be.
double Hundredths(double v) { return std::trunc(v * 100.0) / 100.0; }

std::vector<std::string> Messages(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        // Everything up to and including the first "M " is dropped, and a line without it is kept
        // whole, so the comparisons see only the message text.
        const size_t m = line.find("M ");
        out.push_back(m == std::string::npos ? line : line.substr(m + 2));
    }
    return out;
}

class SetupMeasure : public vxtest::TransferFixture {
protected:
    // Links the tacheon module to the app for each test; the destructor sets it back to null so
    // the link does not carry over.
    SetupMeasure() { app.m_tacheonModule = &app; }
    ~SetupMeasure() override { app.m_tacheonModule = nullptr; }

    // Runs the control-point dialog for the document's first flight.
    void Controls(std::function<void(CSetupTacheonControlsDlg&)> script)
    {
        // The script is registered before DoModal so that it runs on the open dialog; it must
        // close the dialog, and these tests do so with Escape.
        CSetupTacheonControlsDlg dlg;
        dlg.m_pDoc = &doc;
        ui.ExpectDialog(CSetupTacheonControlsDlg::IDD,
                        [&](CDialog& d) { script(static_cast<CSetupTacheonControlsDlg&>(d)); });
        dlg.DoModal();
    }
    static std::string Text(CDialog& dlg, int id) { return dlg.GetDlgItemText(id).ToUtf8(); }
};

TEST_F(SetupMeasure, SetMeasuresTheCircleCentreOfAThrow)
{
    vxtest::PeerScript script;
    // One Set costs a distance request ("b") followed by an angle request ("e"), in that order.
    script.Expect("b").Reply(kDistance).Expect("e").Reply(AngleReply(90));
    vxtest::FakeTcpPeer peer(script);
    LaserAt(peer.Port(), 1);
    Controls([&](CSetupTacheonControlsDlg& dlg) {
        // Before Set, the near point reads as zero.
        EXPECT_EQ(Text(dlg, CSetupTacheonControlsDlg::IdDistance), "0.000");
        ui.Click(&dlg, CSetupTacheonControlsDlg::IdSet);
        EXPECT_EQ(Text(dlg, CSetupTacheonControlsDlg::IdDistance), "12.345");
        EXPECT_EQ(Text(dlg, CSetupTacheonControlsDlg::IdAngle), "90 00'00\"");
        ui.PressKey(&dlg, VK_ESCAPE);
    });
    EXPECT_TRUE(peer.Failures().empty());
    // HOM is stored as the horizontal distance and VEM as the height difference. Angles are stored
    // as degrees times 3600, so 90 becomes 324000.
    EXPECT_DOUBLE_EQ(Float(u"\\Tacheon\\Control\\Near\\HorizDist"), 12.345);
    EXPECT_DOUBLE_EQ(Float(u"\\Tacheon\\Control\\Near\\HeightDiff"), -1.2);
    EXPECT_EQ(Int(u"\\Tacheon\\Control\\Near\\HorizAngle"), 90 * 3600);
    EXPECT_EQ(Int(u"\\Tacheon\\Control\\Near\\VertAngle"), 88 * 3600);
    // Only the near point, which is selected without any click, was measured, so the far point
    // stays at zero.
    EXPECT_DOUBLE_EQ(Float(u"\\Tacheon\\Control\\Far\\HorizDist"), 0.0);
    // The log shows the starting values, then the start, then the new values, then completion.
    EXPECT_EQ(Messages(Log()), (std::vector<std::string>{
                                   "Tacheon controls angle:0 00'00\"", "Tacheon controls distance:0.000",
                                   "Tacheon controls setup started", "Tacheon controls angle:90 00'00\"",
                                   "Tacheon controls distance:12.345", "Tacheon controls setup complete"}));
}

TEST_F(SetupMeasure, AJumpsFarPointAndASecondBoardsOffset)
{
    Round().m_eventType = EventLongJump;
    // A long jump with no radius (-1.0), and a near point 10 m away at 0 degrees.
    Flight().m_horizontal.m_circleRadius = -1.0;
    SetFloat(u"\\Tacheon\\Control\\Near\\HorizDist", 10.0);
    SetInt(u"\\Tacheon\\Control\\Near\\HorizAngle", 0);
    Controls([&](CSetupTacheonControlsDlg& dlg) {
        {
            // The far point: 12.345 m at 90 degrees.
            vxtest::PeerScript script;
            script.Expect("b").Reply(kDistance).Expect("e").Reply(AngleReply(90));
            vxtest::FakeTcpPeer peer(script);
            LaserAt(peer.Port(), 1);
            // Far is chosen before Set, so the reading goes to the far point and the near point
            // stays at 10 m.
            ui.Click(&dlg, CSetupTacheonControlsDlg::IdFar);
            ui.Click(&dlg, CSetupTacheonControlsDlg::IdSet);
            EXPECT_TRUE(peer.Failures().empty());
            EXPECT_EQ(Text(dlg, CSetupTacheonControlsDlg::IdDistance), "12.345");
            EXPECT_EQ(Text(dlg, CSetupTacheonControlsDlg::IdAngle), "90 00'00\"");
        }
        EXPECT_DOUBLE_EQ(Float(u"\\Tacheon\\Control\\Far\\HorizDist"), 12.345);
        EXPECT_EQ(Int(u"\\Tacheon\\Control\\Far\\HorizAngle"), 90 * 3600);
        EXPECT_DOUBLE_EQ(Float(u"\\Tacheon\\Control\\Near\\HorizDist"), 10.0);
        // Make the geometry simple: both points 10 m away, 90 degrees apart.
        SetFloat(u"\\Tacheon\\Control\\Far\\HorizDist", 10.0);
        {
            // Board 3 (list position 2) seen 12.345 m away at 45 degrees.
            vxtest::PeerScript script;
            script.Expect("b").Reply(kDistance).Expect("e").Reply(AngleReply(45));
            vxtest::FakeTcpPeer peer(script);
            LaserAt(peer.Port(), 1);
            // With a board selected, Set measures that board's offset instead of a control point.
            ui.Select(&dlg, CSetupTacheonControlsDlg::IdBoardList, 2);
            ui.Click(&dlg, CSetupTacheonControlsDlg::IdSet);
            EXPECT_TRUE(peer.Failures().empty());
            // The line through the two points lies 10/sqrt(2) = 7.071 m away along 45 degrees. The
            // offset is 12.345 - 7.071 = 5.274, cut to 5.27 and shown as 5.270.
            EXPECT_EQ(Text(dlg, CSetupTacheonControlsDlg::IdDistance), "5.270");
        }
        ui.PressKey(&dlg, VK_ESCAPE);
    });
    EXPECT_NEAR(GetJumpBoard(2)->GetFloat(u"Offset")->m_value, Hundredths(12.345 - 10.0 / std::sqrt(2.0)), 1e-9);
    // Only the selected board changes; board 1 keeps 0.
    EXPECT_DOUBLE_EQ(GetJumpBoard(1)->GetFloat(u"Offset")->m_value, 0.0);
    const auto log = Messages(Log());
    ASSERT_GE(log.size(), 4u);
    // The board measurement adds its own started and complete block at the end. Of the two value
    // lines between them, only the distance line is checked.
    EXPECT_EQ(log[log.size() - 4], "Tacheon controls setup started");
    EXPECT_EQ(log[log.size() - 2], "Tacheon controls distance:5.270");
    EXPECT_EQ(log.back(), "Tacheon controls setup complete");
}

TEST_F(SetupMeasure, TheTestMeasurementShowsTheMarkAndLeavesTheAttemptAsItWas)
{
    SetFloat(u"\\Tacheon\\Control\\Near\\HorizDist", 10.0);
    SetInt(u"\\Tacheon\\Control\\Near\\HorizAngle", 0);
    // The mark's values are set so the test can show that the test measurement leaves them
    // untouched.
    Mark().m_value = 51.5;
    Mark().m_wind = 1.2;
    Mark().m_laser[2].m_horizDist = 40.0;
    vxtest::PeerScript script;
    script.Expect("b").Reply(kDistance).Expect("e").Reply(AngleReply(90));
    vxtest::FakeTcpPeer peer(script);
    LaserAt(peer.Port(), 1);
    CSetupTacheonDlg dlg;
    dlg.m_pDoc = &doc;
    CString shown;
    ui.ExpectDialog(CSetupTacheonDlg::IDD, [&](CDialog& d) {
        ui.Click(&d, CSetupTacheonDlg::IdTestMeasure);
        shown = d.GetDlgItemText(CSetupTacheonDlg::IdTestResult);
        ui.Click(&d, CSetupTacheonDlg::IdFinish);
    });
    dlg.DoModal();
    EXPECT_TRUE(peer.Failures().empty());
    // sqrt(10^2 + 12.345^2) cut to hundredths, less the 1.25 m radius.
    EXPECT_EQ(shown, CString(u"14.63"));
    EXPECT_DOUBLE_EQ(Mark().m_value, 51.5);
    EXPECT_DOUBLE_EQ(Mark().m_wind, 1.2);
    EXPECT_DOUBLE_EQ(Mark().m_laser[2].m_horizDist, 40.0);
    // No angle is written into the laser slot either.
    EXPECT_EQ(Mark().m_laser[2].m_horizAngle, 0);
    // The measurement is logged as a mark of the first athlete's first attempt, though the attempt
    // keeps its own.
    const auto log = Messages(Log());
    const std::string logged = " - Attempt 1: Mark (Laser): 14.63";
    // Exactly one log line must end with the suffix and be longer than it, so some text comes
    // before the suffix. On failure, the whole log is printed.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [&](const std::string& line) {
                                return line.size() > logged.size() &&
                                       line.compare(line.size() - logged.size(), logged.size(), logged) == 0;
                            }),
              1)
        << ::testing::PrintToString(log);
}

TEST_F(SetupMeasure, AFailedTestMeasurementShowsNothing)
{
    Mark().m_value = 20.0;
    vxtest::PeerScript script;
    // The reply names HOM but carries no number, so the measurement fails after the distance
    // request, and no angle request is scripted.
    script.Expect("b").Reply("HOM \n");
    vxtest::FakeTcpPeer peer(script);
    LaserAt(peer.Port(), 1);
    CSetupTacheonDlg dlg;
    dlg.m_pDoc = &doc;
    ui.ExpectDialog(CSetupTacheonDlg::IDD, [&](CDialog& d) {
        // This is registered before the click: the failure raises a message box, which is answered
        // with IDOK.
        ui.ExpectBox(IDOK);
        ui.Click(&d, CSetupTacheonDlg::IdTestMeasure);
        EXPECT_EQ(d.GetDlgItemText(CSetupTacheonDlg::IdTestResult), CString());
        ui.Click(&d, CSetupTacheonDlg::IdFinish);
    });
    dlg.DoModal();
    // The mark keeps its value after the failure.
    EXPECT_DOUBLE_EQ(Mark().m_value, 20.0);
}

} // namespace
