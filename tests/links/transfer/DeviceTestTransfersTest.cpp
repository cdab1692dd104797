// The document's device tests: each measures into a scratch copy of the last event's first
// athlete and hands back text; a recorded mark never changes.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "foundation/CInvalidArgException.h"
#include "tests/support/FakeTcpPeer.h"
#include "tests/support/TestFiles.h"
#include "tests/links/transfer/TransferFixture.h"

namespace {

class DeviceTests : public vxtest::TransferFixture {
protected:
    DeviceTests()
    {
        // A recorded mark with its own shots and wind.
        Mark().m_value = 50.12;
        Mark().m_wind = 0.4;
        Mark().m_windDirection = 90;
        Mark().m_laser[2].m_horizDist = 51.0;
        SetFloat(u"\\Tacheon\\Control\\Near\\HorizDist", 10.0);
        m_recorded = Mark();
    }
    void ExpectRecordedMarkUnchanged()
    {
        EXPECT_DOUBLE_EQ(Mark().m_value, m_recorded.m_value);
        EXPECT_DOUBLE_EQ(Mark().m_wind, m_recorded.m_wind);
        EXPECT_EQ(Mark().m_windDirection, m_recorded.m_windDirection);
        EXPECT_DOUBLE_EQ(Mark().m_laser[2].m_horizDist, m_recorded.m_laser[2].m_horizDist);
        EXPECT_EQ(Mark().m_laser[2].m_horizAngle, m_recorded.m_laser[2].m_horizAngle);
        EXPECT_EQ(Athlete().m_marks.GetSize(), 1);
    }
    CMark m_recorded;
};

TEST_F(DeviceTests, LaserTestGivesTheMeasuredMarkAsText)
{
    vxtest::PeerScript script;
    script.Expect("b").Reply("SLM +00013.000 HOM +00012.345 VEM -00001.200\n").Expect("e").Reply(
        "HHD +0090.00.00 VVD +0088.00.00\n");
    vxtest::FakeTcpPeer peer(script);
    LaserAt(peer.Port(), 1);
    CString out;
    doc.RunTestLaserTransfer(nullptr, 0, 0, 0, &out);
    EXPECT_EQ(out, CString("14.630"));
    ExpectRecordedMarkUnchanged();
    EXPECT_EQ(doc.m_newMark, 0); // the scratch copy took the measurement's flags
}

// The scratch document a test measures into is never written: no file appears where the program
// runs (a scratch document has no folder of its own, so it would go to the working folder as the
// competition's file name).
TEST_F(DeviceTests, ALaserTestWritesNoDocumentFile)
{
    namespace fs = std::filesystem;
    vxtest::TempDir dir;
    const fs::path before = fs::current_path();
    fs::current_path(dir.path());
    vxtest::PeerScript script;
    script.Expect("b").Reply("SLM +00013.000 HOM +00012.345 VEM -00001.200\n").Expect("e").Reply(
        "HHD +0090.00.00 VVD +0088.00.00\n");
    vxtest::FakeTcpPeer peer(script);
    LaserAt(peer.Port(), 1);
    CString out;
    doc.RunTestLaserTransfer(nullptr, 0, 0, 0, &out);
    fs::current_path(before);
    EXPECT_EQ(out, CString("14.630"));
    std::string written;
    for (const fs::directory_entry& e : fs::directory_iterator(dir.path()))
        written += e.path().filename().string() + " ";
    EXPECT_EQ(written, "") << "the test wrote a file where the program runs";
}

TEST_F(DeviceTests, FailedLaserTestLeavesTheTextAlone)
{
    vxtest::PeerScript script;
    script.Expect("b").Reply("HOM \n");
    vxtest::FakeTcpPeer peer(script);
    LaserAt(peer.Port(), 1);
    ui.ExpectBox(IDOK, "Improper data");
    CString out("unchanged");
    doc.RunTestLaserTransfer(nullptr, 0, 0, 0, &out);
    EXPECT_EQ(out, CString("unchanged"));
    ExpectRecordedMarkUnchanged();
}

TEST_F(DeviceTests, WindTestGivesOneDecimal)
{
    // A controller measures without the Start button.
    vxtest::PeerScript controller;
    controller.Pause(100).Reply(std::string("\x10") + "0013+01.24\x04");
    vxtest::FakeTcpPeer gauge(controller);
    WindAt(gauge.Port(), 3);
    CString out;
    doc.RunTestWindTransfer(nullptr, 0, 0, 0, &out);
    EXPECT_EQ(out, CString("+1.2"));
    ExpectRecordedMarkUnchanged();
}

TEST_F(DeviceTests, FailedWindTestLeavesTheTextAlone)
{
    std::filesystem::create_directories(m_dir / "data" / "ports");
    std::filesystem::create_symlink(m_dir / "nothing-here", m_dir / "data" / "ports" / "COM9");
    SetInt(u"\\Wind\\Communication\\ConnectionType", 0);
    SetInt(u"\\Wind\\Communication\\Serial\\ComPort", 9);
    ui.ExpectBox(IDOK, "Unable to open serial port");
    CString out("unchanged");
    doc.RunTestWindTransfer(nullptr, 0, 0, 0, &out);
    EXPECT_EQ(out, CString("unchanged"));
    ExpectRecordedMarkUnchanged();
}

TEST_F(DeviceTests, TheLastEventNeedsARoundAFlightAndAnAthlete)
{
    CString out;
    doc.AddEvent(8, 1, 1); // the last event: its flight has no athlete
    EXPECT_THROW(doc.RunTestLaserTransfer(nullptr, 0, 0, 0, &out), CInvalidArgException);
    EXPECT_THROW(doc.RunTestWindTransfer(nullptr, 0, 0, 0, &out), CInvalidArgException);
    CVextraDoc empty;
    EXPECT_THROW(empty.RunTestWindTransfer(nullptr, 0, 0, 0, &out), CInvalidArgException);
    EXPECT_TRUE(ui.Dialogs().empty());
}

} // namespace
