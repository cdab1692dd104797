// The wind gauge and the total station on serial lines in the real mark-data window, under a
// window manager with real clicks and keys: each device is a simulated peer on a pseudo-terminal
// reached through a COMn link in the data folder's ports/ folder. A gauge's reply without a number
// gives a box and no wind; a station whose line closes while its reply is due gives a box within
// seconds, and the mark stays; a station at 14400 baud (a rate without a speed constant) measures.
// Keeps screenshots under the build folder.
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "app/CDataEntryDlg.h"
#include "app/PluginExports.h"
#include "foundation/DataFolder.h"
#include "foundation/KRNode.h"
#include "foundation/SerialLineRate.h"
#include "links/CTransferDlg.h"
#include "model/CVextraDoc.h"
#include "platform/CGridCtrl.h"
#include "platform/CWinApp.h"
#include "platform/PlainMessageBox.h"
#include "platform/fltk/FltkBackend.h"
#include "plugins/tacheon/CVXTacheonDriver.h"
#include "plugins/wind/CVXWindDriver.h"
#include "plugins/wind/WindFrames.h"
#include "program/CLiteMarkDataDlg.h"
#include "tests/program/FltkProgramFixture.h"
#include "tests/support/PtyPair.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/XClient.h"
#include "tests/support/XvfbDisplay.h"

// The toolkit's headers come last: X11 defines macros (None) that our names use.
#include "tests/support/FltkTestWindows.h"
#include "tests/support/ManagedScreen.h"
#include <FL/Fl.H>

namespace {

using vxtest::Modal;
using vxtest::ModalScript;
using vxtest::Pump;
using vxtest::Settle;
using vxtest::Shoot;

// Plays a device on the pseudo-terminal's master side in a thread of its own: waits until it
// hears the bytes, then does what the test asks (answer, or close the line).
class PtyDevice {
public:
    PtyDevice(vxtest::PtyPair& pty, std::string hear, std::function<void()> then)
        : m_thread([this, &pty, hear = std::move(hear), then = std::move(then)] {
              std::string heard;
              while (!m_stop && heard.find(hear) == std::string::npos)
                  heard += pty.Read(50, 10);
              if (!m_stop)
                  then();
              m_done = true;
          })
    {
    }
    ~PtyDevice()
    {
        m_stop = true;
        m_thread.join();
    }
    bool Done() const { return m_done; }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

class FltkSerialDevices : public vxtest::FltkLongJumpFixture, protected vxtest::ManagedScreen {
protected:
    void SetUp() override
    {
        FltkLongJumpFixture::SetUp();
        app.PretendTacheonLoaded();
        app.PretendWindLoaded();
        m_wind = std::make_unique<CVXWindDriver>(ConfigRoot);
        m_tacheon = std::make_unique<CVXTacheonDriver>();
        theWind = m_wind.get();
        theTacheon = m_tacheon.get();
        theWindContract = PLUGIN_CONTRACT_LINK; // our own drivers
        theTacheonContract = PLUGIN_CONTRACT_LINK;
    }
    void TearDown() override
    {
        theWind = nullptr;
        theTacheon = nullptr;
        theWindContract = PLUGIN_CONTRACT_ORIGINAL;
        theTacheonContract = PLUGIN_CONTRACT_ORIGINAL;
        m_wind.reset();
        m_tacheon.reset();
        FltkLongJumpFixture::TearDown();
    }
    void SetInt(const char16_t* path, int value) { ConfigRoot->GetInt(path)->m_value = value; }

    // The window open on the long jump with the jump's cell clicked: its Laser button, or null
    // when it never showed.
    CWnd* LaserShownFor(CLiteMarkDataDlg& dlg)
    {
        Open(dlg, doc);
        return ClickCell(dlg, 1, CLiteMarkDataDlg::IdLaser);
    }
    // A type 1 station on COM7 with both control points set and no jump-board question: a jump is
    // measured at once.
    void StationOnCom7(vxtest::PtyPair& pty, int baud = 9600)
    {
        pty.LinkAs(7, vx::PortsFolder());
        SetInt(u"\\Tacheon\\Communication\\ConnectionType", 7);
        SetInt(u"\\Tacheon\\Communication\\Serial\\ComPort", 7);
        SetInt(u"\\Tacheon\\Communication\\Serial\\BaudRate", baud);
        SetInt(u"\\Tacheon\\LaserType", 1);
        ConfigRoot->GetFloat(u"\\Tacheon\\Control\\Near\\HorizDist")->m_value = 10.0;
        ConfigRoot->GetFloat(u"\\Tacheon\\Control\\Far\\HorizDist")->m_value = 10.0;
        SetInt(u"\\Tacheon\\Control\\Far\\HorizAngle", 90 * 3600);
        ConfigRoot->GetBool(u"\\Tacheon\\PromptJump")->m_value = false;
    }

    std::unique_ptr<CVXWindDriver> m_wind;
    std::unique_ptr<CVXTacheonDriver> m_tacheon;
};

TEST_F(FltkSerialDevices, AGaugesReplyWithoutANumberGivesABoxAndNoWind)
{
    vxtest::PtyPair pty;
    pty.LinkAs(6, vx::PortsFolder());
    SetInt(u"\\Wind\\Communication\\ConnectionType", 6);
    SetInt(u"\\Wind\\Communication\\Serial\\ComPort", 6);
    SetInt(u"\\Wind\\ModuleType", WIND_MODULE_COMMAND);
    PtyDevice gauge(pty, wind::OutputFrame(),
                    [&] { pty.Write(std::string("\x10") + "0013ZZ#$%!" + "\x04"); });
    VX_MANAGED_SCREEN(x, input);
    CLiteMarkDataDlg dlg;
    Open(dlg, doc);
    CWnd* windButton = ClickCell(dlg, 2, CLiteMarkDataDlg::IdWind);
    ASSERT_TRUE(windButton) << "the Wind button never showed";
    ASSERT_EQ(dlg.Grid().GetItemText(1, 2).ToUtf8(), "+1.2");

    ModalScript start;
    ClickOnceShown<CTransferDlg>(start, CTransferDlg::IdStart);
    AnsweredBox report;
    AnswerTheBox(report, [&] { Shoot(x, "serial_gauge_garbage_box.ppm"); });
    // A keypad offering the garbage as a reading is the fault: it is shot and closed with Esc.
    ModalScript keypad;
    keypad.ready = [&] { return ModalWithKeyboard<CDataEntryDlg>() != nullptr; };
    keypad.run = [&] {
        Settle(app);
        Shoot(x, "serial_gauge_garbage_keypad.ppm");
        m_input->Key("Escape");
    };
    start.Arm();
    report.script.Arm();
    keypad.Arm();
    ClickMiddleOf(windButton);
    ASSERT_TRUE(Pump(app, [&] { return report.script.ran && !app.InnermostModal(); }, 20000))
        << "start " << start.ran << ", report " << report.script.ran;
    EXPECT_TRUE(gauge.Done());
    EXPECT_FALSE(keypad.ran) << "the keypad offered the reply as a reading";
    EXPECT_NE(report.text.ToUtf8().find("Improper data was received from the measuring device."), std::string::npos)
        << report.text.ToUtf8();
    Settle(app);
    // No keypad offered a reading: the wind is the one recorded before.
    EXPECT_DOUBLE_EQ(doc.GetAthlete(0, 0, 0, 0).m_marks[0].m_wind, 1.2);
    EXPECT_EQ(dlg.Grid().GetItemText(1, 2).ToUtf8(), "+1.2");
    Shoot(x, "serial_gauge_garbage_after.ppm");
    dlg.DestroyWindow();
    CFltkBackend::Flush();
}

TEST_F(FltkSerialDevices, AStationsLineClosedDuringAMeasurementGivesABoxWithinSeconds)
{
    vxtest::PtyPair pty;
    StationOnCom7(pty);
    std::atomic<int64_t> closedAt{0};
    PtyDevice station(pty, "b", [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        pty.CloseMaster();
        closedAt = std::chrono::steady_clock::now().time_since_epoch().count();
    });
    VX_MANAGED_SCREEN(x, input);
    CLiteMarkDataDlg dlg;
    CWnd* laser = LaserShownFor(dlg);
    ASSERT_TRUE(laser) << "the Laser button never showed";
    ASSERT_EQ(dlg.Grid().GetItemText(1, 1).ToUtf8(), "7.45");

    AnsweredBox report;
    AnswerTheBox(report, [&] { Shoot(x, "serial_station_line_closed_box.ppm"); });
    // A run still spinning 10 s after the line closed will not end by itself: Esc, and the
    // question it asks is the box the test reads.
    ModalScript giveUp;
    giveUp.ready = [&] {
        return Modal<CTransferDlg>() && closedAt.load() != 0 &&
               std::chrono::steady_clock::now().time_since_epoch().count() - closedAt.load() >
                   std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::seconds(10)).count();
    };
    giveUp.run = [&] { m_input->Key("Escape"); };
    report.script.Arm();
    giveUp.Arm();
    ClickMiddleOf(laser);
    ASSERT_TRUE(Pump(app, [&] { return report.script.ran && !app.InnermostModal(); }, 20000)) << "no report came";
    ASSERT_TRUE(station.Done());
    EXPECT_NE(report.text.ToUtf8().find("The connection to the device was lost."), std::string::npos)
        << report.text.ToUtf8();
    const auto closed = std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(closedAt.load()));
    EXPECT_LT(report.shownAt - closed, std::chrono::seconds(3));
    Settle(app);
    EXPECT_DOUBLE_EQ(doc.GetAthlete(0, 0, 0, 0).m_marks[0].m_value, 7.45);
    EXPECT_EQ(dlg.Grid().GetItemText(1, 1).ToUtf8(), "7.45");
    Shoot(x, "serial_station_line_closed_after.ppm");
    dlg.DestroyWindow();
    CFltkBackend::Flush();
}

TEST_F(FltkSerialDevices, AStationAt14400BaudMeasures)
{
    vxtest::PtyPair pty;
    StationOnCom7(pty, 14400);
    // The distance when it hears "b", the angle when it hears "e".
    std::atomic<uint32_t> rate{0};
    PtyDevice station(pty, "b", [&] {
        rate = vx::SerialLineRate(pty.MasterFd());
        pty.Write("SLM +00013.000 HOM +00012.345 VEM -00001.200\n");
        std::string heard;
        for (int i = 0; i < 100 && heard.find('e') == std::string::npos; ++i)
            heard += pty.Read(50, 10);
        if (heard.find('e') != std::string::npos)
            pty.Write("HHD +0090.00.00 VVD +0088.00.00\n");
    });
    VX_MANAGED_SCREEN(x, input);
    CLiteMarkDataDlg dlg;
    CWnd* laser = LaserShownFor(dlg);
    ASSERT_TRUE(laser) << "the Laser button never showed";
    ASSERT_EQ(dlg.Grid().GetItemText(1, 1).ToUtf8(), "7.45");
    // A box would be a failure: it is shot, read and answered so that the test ends.
    AnsweredBox report;
    AnswerTheBox(report, [&] { Shoot(x, "serial_station_14400_box.ppm"); });
    report.script.Arm();
    ClickMiddleOf(laser);
    ASSERT_TRUE(Pump(app, [&] { return !app.InnermostModal() && doc.GetAthlete(0, 0, 0, 0).m_marks[0].m_value != 7.45; },
                     20000) || report.script.ran)
        << "the measurement never ended";
    Settle(app);
    EXPECT_FALSE(report.script.ran) << report.text.ToUtf8();
    EXPECT_TRUE(station.Done());
    EXPECT_EQ(rate.load(), 14400u) << "the line's rate while the station was asked";
    const double measured = doc.GetAthlete(0, 0, 0, 0).m_marks[0].m_value;
    EXPECT_GT(measured, 0.0);
    EXPECT_NE(measured, 7.45);
    const std::string shown = dlg.Grid().GetItemText(1, 1).ToUtf8();
    EXPECT_FALSE(shown.empty());
    EXPECT_NE(shown, "7.45");
    Shoot(x, "serial_station_14400_after.ppm");
    dlg.DestroyWindow();
    CFltkBackend::Flush();
}

} // namespace
