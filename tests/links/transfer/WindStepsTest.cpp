// The wind machine against simulated gauges on loopback TCP: the reading run of each module type,
// the count-down of a timed reading, failures, and the sending run to a streaming gauge.
#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/CSerialPort.h"
#include "foundation/DataFolder.h"
#include "foundation/SocketError.h"
#include "plugins/wind/WindFrames.h"
#include "tests/support/FakeTcpPeer.h"
#include "tests/support/PtyPair.h"
#include "tests/support/OtherProgramHold.h"
#include "tests/links/transfer/TransferFixture.h"

namespace {

std::string Reply(const std::string& field) { return std::string("\x10") + "0013" + field + "\x04"; }
// What a command gauge hears when a run starts: reset, an interval of 5 s, start.
vxtest::PeerScript CommandGaugeStarts()
{
    vxtest::PeerScript script;
    script.Expect(wind::ResetFrame()).Expect(wind::IntervalFrame(5)).Expect(wind::StartFrame());
    return script;
}

std::string StreamFrame(const std::string& first, const std::string& second)
{
    return std::string("\x02") + "WG" + first + "," + second + "\x03";
}

class WindSteps : public vxtest::TransferFixture {
protected:
    WindSteps()
    {
        Round().m_eventType = EventLongJump;
        Mark().m_wind = NoWind;
    }
};

TEST_F(WindSteps, StreamingGaugeReadingAfterStart)
{
    vxtest::PeerScript script;
    script.Pause(300).Reply(StreamFrame("+01.20", "-00.50"));
    vxtest::FakeTcpPeer peer(script);
    WindAt(peer.Port(), 2);
    CTransferDlg dlg;
    Request(dlg, 0x80);
    ui.ExpectDialog(CTransferDlg::IDD, [&](CDialog& d) {
        EXPECT_EQ(d.GetDlgItemText(1071), CString("Start"));
        EXPECT_TRUE(d.GetDlgItem(1071)->GetShownFlag());
        ui.Advance(50);
        EXPECT_EQ(dlg.m_step, 11);
        EXPECT_EQ(d.GetDlgItemText(1061), CString("Press 'Start' to take measurement"));
        ui.Advance(500);
        EXPECT_EQ(dlg.m_step, 11); // waits for the official
        ui.Click(&d, 1071);
        EXPECT_FALSE(d.GetDlgItem(1071)->IsWindowEnabled());
        EXPECT_EQ(dlg.m_step, 14);
        EXPECT_TRUE(TickUntil(dlg));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(Mark().m_wind, 1.2);
    EXPECT_EQ(Mark().m_windDirection, 22);
    EXPECT_EQ(peer.Received().Size(), 0u); // a streaming gauge gets no commands
    EXPECT_TRUE(peer.WaitForNoClient());
}

TEST_F(WindSteps, CommandGaugeCountsTheIntervalDown)
{
    SetInt(u"\\Wind\\DefaultMode", 1);
    SetInt(u"\\Wind\\Interval", 5);
    vxtest::PeerScript script = CommandGaugeStarts();
    script.Expect(wind::OutputFrame()).Reply(Reply("+01.50"));
    vxtest::FakeTcpPeer peer(script);
    WindAt(peer.Port(), 1);
    Mark().m_windDirection = 180;
    CTransferDlg dlg;
    Request(dlg, 0x80);
    std::vector<std::string> shown;
    ui.ExpectDialog(CTransferDlg::IDD, [&](CDialog& d) {
        ui.Advance(50);
        ui.Click(&d, 1071);
        ui.Advance(150); // steps 14, 15, 16
        EXPECT_EQ(dlg.m_step, 12);
        EXPECT_TRUE(TickUntil(dlg, [&] {
            std::string text = d.GetDlgItemText(1393).ToUtf8();
            if (text.size() > 2 && text.substr(text.size() - 2) == " s" && (shown.empty() || shown.back() != text))
                shown.push_back(text);
            return false;
        }));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ASSERT_GE(shown.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 6),
              (std::vector<std::string>{"5 s", "4 s", "3 s", "2 s", "1 s", "0 s"}));
    EXPECT_DOUBLE_EQ(Mark().m_wind, 1.5);
    EXPECT_EQ(Mark().m_windDirection, -1); // a command gauge gives no direction
    EXPECT_TRUE(peer.Failures().empty());
}

TEST_F(WindSteps, RepeatModeMeasuresAgainUntilCancelled)
{
    SetInt(u"\\Wind\\DefaultMode", 2);
    vxtest::PeerScript script;
    script.Pause(200).Reply(StreamFrame("+01.00", "+00.00")).Pause(300).Reply(StreamFrame("+03.00", "+00.00"));
    vxtest::FakeTcpPeer peer(script);
    WindAt(peer.Port(), 2);
    CTransferDlg dlg;
    Request(dlg, 0x80);
    ui.ExpectDialog(CTransferDlg::IDD, [&](CDialog& d) {
        ui.Advance(50);
        ui.Click(&d, 1071);
        EXPECT_TRUE(TickUntil(dlg, [&] { return Mark().m_wind == 1.0; }));
        // A later reading rewrites the wind (the mean of the readings the window still holds).
        EXPECT_TRUE(TickUntil(dlg, [&] { return Mark().m_wind > 1.5; }));
        EXPECT_NE(dlg.m_step, 30);
        ui.ExpectBox(IDYES, "Are you sure?");
        ui.Click(&d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_GT(Mark().m_wind, 1.5); // a cancelled repeat run keeps its last reading
}

TEST_F(WindSteps, ControllerMeasuresAtOnceAndAsksAgainAfterABlankReading)
{
    vxtest::PeerScript script;
    script.Pause(100).Reply(Reply("      ")).Pause(100).Reply(Reply("-00.40"));
    vxtest::FakeTcpPeer peer(script);
    WindAt(peer.Port(), 3);
    CTransferDlg dlg;
    Request(dlg, 0x80);
    ui.ExpectDialog(CTransferDlg::IDD, [&](CDialog& d) {
        EXPECT_FALSE(d.GetDlgItem(1071)->GetShownFlag());
        ui.Advance(50);
        EXPECT_EQ(dlg.m_step, 14);
        EXPECT_EQ(d.GetDlgItemText(1061), CString("Waiting for wind reading from Orvo Wind Controller"));
        EXPECT_TRUE(TickUntil(dlg));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(Mark().m_wind, -0.4);
}

TEST_F(WindSteps, FailedReadingsEndAsFailuresAndLeaveTheWind)
{
    {
        vxtest::PeerScript script = CommandGaugeStarts();
        script.Reply(std::string("\x10") + "0014+01.00\x04"); // read after the output request
        vxtest::FakeTcpPeer peer(script);
        WindAt(peer.Port(), 1);
        CTransferDlg dlg;
        Request(dlg, 0x80);
        ui.ExpectDialog(CTransferDlg::IDD, [&](CDialog& d) {
            ui.Advance(50);
            ui.Click(&d, 1071);
            BoxEndsTheRun(dlg, "Improper data was received from the measuring device.");
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_DOUBLE_EQ(Mark().m_wind, NoWind);
    }
    {
        // A host that is no address fails at once: the connect-failure sentence of its code.
        WindAt(1950, 2);
        SetText(u"\\Wind\\Communication\\Network\\IPAddress", "not an address");
        CTransferDlg dlg;
        Request(dlg, 0x80);
        ui.ExpectBox(IDOK, "Invalid host address.");
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_DOUBLE_EQ(Mark().m_wind, NoWind);
    }
    {
        std::filesystem::create_directories(m_dir / "data" / "ports");
        std::filesystem::create_symlink(m_dir / "nothing-here", m_dir / "data" / "ports" / "COM9");
        SetInt(u"\\Wind\\Communication\\ConnectionType", 0);
        SetInt(u"\\Wind\\Communication\\Serial\\ComPort", 9);
        CTransferDlg dlg;
        Request(dlg, 0x80);
        ui.ExpectBox(IDOK, "Unable to open serial port");
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
}

// The plug-in is a module of its own: what it leaves in errno or in its own record of the last
// socket error does not reach the program, so the refusal has to come from the driver itself.
class ModuleWindDriver : public CVXWindDriver {
public:
    using CVXWindDriver::CVXWindDriver;
    bool IsOpen() override
    {
        const bool open = CVXWindDriver::IsOpen();
        errno = 0;
        vx::SetLastSocketError(0);
        return open;
    }
};

// A TCP gauge that refuses the connection: opening only starts it, and the refusal, once it is
// known, ends the run with the connect-failure report (not "Collecting..." until Cancel).
TEST_F(WindSteps, AGaugeThatRefusesTheConnectionIsReported)
{
    struct Case {
        const char* name;
        int moduleType;
        bool sending;
        bool ownModule = false; // the driver as a loaded plug-in: its errno stays its own
    };
    ModuleWindDriver moduleDriver(ConfigRoot, &m_windClock, &m_readings);
    for (const Case& c : {Case{"command gauge", 1, false}, Case{"streaming gauge", 2, false},
                          Case{"wind controller", 3, false}, Case{"sending to a streaming gauge", 2, true},
                          Case{"command gauge in a module of its own", 1, false, true}}) {
        SCOPED_TRACE(c.name);
        ui.ClearRecords();
        theWind = c.ownModule ? static_cast<CVXWind*>(&moduleDriver) : &m_wind;
        WindAt(vxtest::UnusedTcpPort(), c.moduleType);
        CTransferDlg dlg;
        Request(dlg, c.sending ? 0 : 0x80);
        dlg.m_sendingWind = c.sending;
        ui.ExpectDialog(CTransferDlg::IDD, [&](CDialog&) {
            BoxEndsTheRun(dlg, "The attempt to connect was rejected.");
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        ui.VerifyAllUsed();
        EXPECT_EQ(ui.Boxes().size(), 1u);
        EXPECT_DOUBLE_EQ(Mark().m_wind, NoWind);
    }
}

// A driver of an earlier library has no GetLinkError, and its IsOpen leaves TCP out: neither is
// called, and a gauge that refuses the connection leaves the run waiting, as the original steps
// leave it, until the official cancels. Ours is asked, and the refusal is reported.
class SlotCountingWind : public CVXWindDriver {
public:
    using CVXWindDriver::CVXWindDriver;
    bool IsOpen() override
    {
        ++calls;
        return CVXWindDriver::IsOpen();
    }
    int GetLinkError() override
    {
        ++calls;
        return CVXWindDriver::GetLinkError();
    }
    int calls = 0;
};

TEST_F(WindSteps, TheLinkIsAskedAboutOnlyOnADriverThatDeclaresTheLinkSlots)
{
    struct Case {
        const char* what;
        int contractLevel;
        bool reported;
    };
    for (const Case& c : {Case{"an earlier library", PLUGIN_CONTRACT_ORIGINAL, false},
                          Case{"ours", PLUGIN_CONTRACT_LINK, true}}) {
        SCOPED_TRACE(c.what);
        ui.ClearRecords();
        SlotCountingWind driver(ConfigRoot, &m_windClock, &m_readings);
        theWind = &driver;
        theWindContract = c.contractLevel;
        WindAt(vxtest::UnusedTcpPort(), 3);
        CTransferDlg dlg;
        Request(dlg, 0x80);
        ui.ExpectDialog(CTransferDlg::IDD, [&](CDialog& d) {
            if (c.reported) {
                ui.ExpectBox(IDOK, "The attempt to connect was rejected.");
                EXPECT_TRUE(TickUntil(dlg));
                return;
            }
            ui.Advance(3000);
            EXPECT_TRUE(ui.Boxes().empty());
            EXPECT_LT(dlg.ModalResult(), 0) << "the run ended at step " << dlg.m_step;
            ui.ExpectBox(IDYES, "Are you sure?");
            ui.Click(&d, IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        ui.VerifyAllUsed();
        EXPECT_EQ(ui.Boxes().size(), 1u);
        EXPECT_EQ(driver.calls > 0, c.reported) << driver.calls << " calls";
        EXPECT_DOUBLE_EQ(Mark().m_wind, NoWind);
        theWind = &m_wind;
    }
}

// A gauge that takes the connection and says nothing is no failure: the run waits for it until
// the official cancels.
TEST_F(WindSteps, AConnectedButSilentGaugeWaitsUntilCancelled)
{
    struct Case {
        int moduleType;
        std::vector<int> waitingSteps; // collect, then ask again and again
    };
    for (const Case& c : {Case{1, {12, 13, 17}}, Case{2, {12}}, Case{3, {12, 13, 17}}}) {
        SCOPED_TRACE(c.moduleType);
        ui.ClearRecords();
        vxtest::FakeTcpPeer peer(vxtest::PeerScript().Silence());
        WindAt(peer.Port(), c.moduleType);
        CTransferDlg dlg;
        Request(dlg, 0x80);
        ui.ExpectDialog(CTransferDlg::IDD, [&](CDialog& d) {
            ui.Advance(50);
            EXPECT_TRUE(peer.WaitForConnections(1));
            if (c.moduleType != 3) {
                ui.Advance(1000);
                EXPECT_EQ(dlg.m_step, 11);
                ui.Click(&d, 1071);
            }
            ui.Advance(5000);
            EXPECT_EQ(std::count(c.waitingSteps.begin(), c.waitingSteps.end(), dlg.m_step), 1)
                << "step " << dlg.m_step;
            EXPECT_TRUE(ui.Boxes().empty());
            ui.ExpectBox(IDYES, "Are you sure?");
            ui.Click(&d, IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(ui.Boxes().size(), 1u);
        EXPECT_DOUBLE_EQ(Mark().m_wind, NoWind);
    }
}

TEST_F(WindSteps, SendingRunShowsTheTypedWindOnAStreamingGauge)
{
    struct Case {
        double wind;
        const char* text;
    };
    for (const Case& c : {Case{1.5, "+01.50"}, Case{NoWind, "-00.00"}, Case{-0.3, "-00.30"}}) {
        SCOPED_TRACE(c.text);
        const std::string expected = wind::ShowWindFrame(c.text);
        vxtest::PeerScript script;
        script.Expect(expected);
        vxtest::FakeTcpPeer peer(script);
        WindAt(peer.Port(), 2);
        Mark().m_wind = c.wind;
        CTransferDlg dlg;
        Request(dlg, 0);
        dlg.m_sendingWind = 1;
        ui.ExpectDialog(CTransferDlg::IDD, [&](CDialog& d) {
            EXPECT_FALSE(d.GetDlgItem(1071)->GetShownFlag());
            EXPECT_EQ(d.GetDlgItemText(1061), CString("Sending Wind to Orvo Wind Controller"));
            EXPECT_TRUE(TickUntil(dlg));
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_TRUE(peer.WaitForScriptsCompleted(1));
        EXPECT_TRUE(peer.Failures().empty());
        EXPECT_DOUBLE_EQ(Mark().m_wind, c.wind);
    }
}

TEST_F(WindSteps, SendingRunToAnotherGaugeSendsNothing)
{
    vxtest::FakeTcpPeer peer;
    WindAt(peer.Port(), 1);
    Mark().m_wind = 1.5;
    CTransferDlg dlg;
    Request(dlg, 0);
    dlg.m_sendingWind = 1;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(peer.WaitForConnections(1));
    EXPECT_TRUE(peer.WaitForNoClient());
    EXPECT_EQ(peer.Received().Size(), 0u);
}

// The sending run on a serial line: the wind reaches the streaming gauge; a line lost before the
// sending step, or in that step's own write, ends the run with the box of a lost link, the wind as
// typed.
TEST_F(WindSteps, SendingRunOnASerialLineReportsALostLine)
{
    enum Lost { Never, BeforeTheStep, InTheWrite };
    struct Case {
        const char* what;
        Lost lost;
    };
    for (const Case& c : {Case{"line stays", Never}, Case{"lost before the sending step", BeforeTheStep},
                          Case{"lost in the sending step's write", InTheWrite}}) {
        SCOPED_TRACE(c.what);
        ui.ClearRecords();
        Mark().m_wind = 1.5;
        vxtest::PtyPair pty;
        WindOnPty(pty, 2);
        CTransferDlg dlg;
        Request(dlg, 0);
        dlg.m_sendingWind = 1;
        bool closed = false;
        auto closeOnce = [&] {
            if (!closed)
                pty.CloseMaster();
            closed = true;
        };
        if (c.lost == InTheWrite)
            m_transferClock.m_onSleep = [&] {
                if (dlg.m_step == 18)
                    closeOnce();
            };
        ui.ExpectDialog(CTransferDlg::IDD, [&](CDialog&) {
            if (c.lost == BeforeTheStep) {
                EXPECT_TRUE(TickUntil(dlg, [&] { return dlg.m_step == 18; }));
                closeOnce();
            }
            if (c.lost != Never)
                ui.ExpectBox(IDOK, "The connection to the device was lost.");
            EXPECT_TRUE(TickUntil(dlg));
        });
        EXPECT_EQ(dlg.DoModal(), c.lost == Never ? IDOK : IDCANCEL);
        m_transferClock.m_onSleep = nullptr;
        ui.VerifyAllUsed();
        EXPECT_EQ(closed, c.lost != Never);
        EXPECT_EQ(ui.Boxes().size(), c.lost == Never ? 0u : 1u);
        if (c.lost == Never) {
            EXPECT_EQ(pty.Read(), wind::ShowWindFrame("+01.50"));
        }
        EXPECT_DOUBLE_EQ(Mark().m_wind, 1.5);
    }
}

// A command gauge whose reading holds no number (noise, or the blanks of a gauge not ready) gives
// the improper-data box, and the wind stays as it was: over TCP and over a serial line.
TEST_F(WindSteps, AReadingWithoutANumberIsImproperDataAndKeepsTheWind)
{
    for (const std::string field : {"ZZ#$%!", "      "}) {
        for (bool serial : {false, true}) {
            SCOPED_TRACE(field + (serial ? " serial" : " TCP"));
            ui.ClearRecords();
            Mark().m_wind = 1.2;
            vxtest::PeerScript script = CommandGaugeStarts();
            script.Expect(wind::OutputFrame()).Reply(Reply(field));
            vxtest::FakeTcpPeer peer(script);
            vxtest::PtyPair pty;
            if (serial)
                WindOnPty(pty, 1);
            else
                WindAt(peer.Port(), 1);
            CTransferDlg dlg;
            Request(dlg, 0x80);
            ui.ExpectDialog(CTransferDlg::IDD, [&](CDialog& d) {
                ui.Advance(50);
                ui.Click(&d, 1071);
                std::string heard;
                BoxEndsTheRun(dlg, "Improper data was received from the measuring device.", [&] {
                    if (serial && heard.find(wind::OutputFrame()) == std::string::npos) {
                        heard += pty.Read(0, 0);
                        if (heard.find(wind::OutputFrame()) != std::string::npos)
                            pty.Write(Reply(field));
                    }
                    return false;
                });
            });
            EXPECT_EQ(dlg.DoModal(), IDCANCEL);
            ui.VerifyAllUsed();
            EXPECT_EQ(ui.Boxes().size(), 1u);
            EXPECT_DOUBLE_EQ(Mark().m_wind, 1.2);
        }
    }
}

// The gauge's serial line gone while a reading is under way ends the run with the box of a lost
// link within a few ticks, the wind as it was; a gauge that is there but silent is waited for
// until Cancel.
TEST_F(WindSteps, ALostSerialLineIsReportedAndASilentOneWaits)
{
    struct Case {
        const char* what;
        int moduleType;
        int lostAtStep; // 0: the line stays, silent
    };
    for (const Case& c : {Case{"command gauge requesting data", 1, 17}, Case{"command gauge collecting", 1, 12},
                          Case{"streaming gauge collecting", 2, 12}, Case{"controller", 3, 17},
                          Case{"waiting for Start", 1, 11}, Case{"silent command gauge", 1, 0},
                          Case{"silent streaming gauge", 2, 0}}) {
        SCOPED_TRACE(c.what);
        ui.ClearRecords();
        Mark().m_wind = 1.2;
        vxtest::PtyPair pty;
        WindOnPty(pty, c.moduleType);
        CTransferDlg dlg;
        Request(dlg, 0x80);
        uint64_t shownAfterMs = 0;
        ui.ExpectDialog(CTransferDlg::IDD, [&](CDialog& d) {
            ui.Advance(50);
            if (c.moduleType != 3 && c.lostAtStep != 11)
                ui.Click(&d, 1071);
            if (c.lostAtStep == 0) {
                ui.Advance(5000);
                EXPECT_TRUE(ui.Boxes().empty());
                EXPECT_LT(dlg.ModalResult(), 0);
                ui.ExpectBox(IDYES, "Are you sure?");
                ui.Click(&d, IDCANCEL);
                return;
            }
            EXPECT_TRUE(TickUntil(dlg, [&] { return dlg.m_step == c.lostAtStep; }));
            pty.CloseMaster();
            shownAfterMs = BoxEndsTheRun(dlg, "The connection to the device was lost.");
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        ui.VerifyAllUsed();
        EXPECT_EQ(ui.Boxes().size(), 1u);
        // Which line went: its port and the device its link leads to (a closed pair's link points at
        // "unplugged-COM6", where nothing is).
        if (c.lostAtStep != 0 && !ui.Boxes().empty()) {
            EXPECT_NE(ui.Boxes().back().text.ToUtf8().find("The connection to the device was lost. It was on serial "
                                                           "port COM6 (" +
                                                           (vx::PortsFolder() / "unplugged-COM6").string() + "): "),
                      std::string::npos)
                << ui.Boxes().back().text.ToUtf8();
        }
        EXPECT_LE(shownAfterMs, 1000u);
        EXPECT_DOUBLE_EQ(Mark().m_wind, 1.2);
    }
}

// A run that finds the gauge's serial line not open ends with a box rather than collecting from
// nothing until Cancel: Start clicked before the first tick has opened the line.
TEST_F(WindSteps, AStartBeforeTheLineIsOpenEndsTheRunWithABox)
{
    vxtest::PtyPair pty;
    WindOnPty(pty, 1);
    Mark().m_wind = 1.2;
    CTransferDlg dlg;
    Request(dlg, 0x80);
    ui.ExpectDialog(CTransferDlg::IDD, [&](CDialog& d) {
        ui.Click(&d, 1071);
        BoxEndsTheRun(dlg, CString()); // the box of a port that is not open, whatever its words
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ui.VerifyAllUsed();
    EXPECT_EQ(ui.Boxes().size(), 1u);
    EXPECT_DOUBLE_EQ(Mark().m_wind, 1.2);
    EXPECT_EQ(pty.Read(100), std::string()); // the gauge heard nothing
}

// A TCP gauge that drops the link while collecting and cannot be reached again has been lost: the
// box says so, not that a connection was rejected.
TEST_F(WindSteps, ATcpGaugeLostWhileCollectingIsReportedAsLost)
{
    vxtest::PeerScript script = CommandGaugeStarts();
    script.Pause(200).Hangup();
    vxtest::FakeTcpPeer peer(script);
    WindAt(peer.Port(), 1);
    Mark().m_wind = 1.2;
    CTransferDlg dlg;
    Request(dlg, 0x80);
    ui.ExpectDialog(CTransferDlg::IDD, [&](CDialog& d) {
        ui.Advance(50);
        EXPECT_TRUE(peer.WaitForConnections(1));
        peer.StopListening();
        ui.Click(&d, 1071);
        ui.ExpectBox(IDOK, "The connection to the device was lost.");
        EXPECT_TRUE(TickUntil(dlg));
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ui.VerifyAllUsed();
    EXPECT_EQ(ui.Boxes().size(), 1u);
    EXPECT_DOUBLE_EQ(Mark().m_wind, 1.2);
}

// A gauge's port that does not open says which port, which device and why; one at a rate without
// a speed constant reads.
TEST_F(WindSteps, ASerialPortThatDoesNotOpenSaysWhichAndWhy)
{
    vxtest::PtyPair pty;
    WindOnPty(pty, 1);
    const std::string start = "Unable to open serial port COM6 (" + pty.SlavePath() + "): ";
    {
        vxtest::OtherProgramHold other(pty.SlavePath());
        ASSERT_TRUE(other.Holds());
        CTransferDlg dlg;
        Request(dlg, 0x80);
        ui.ExpectBox(IDOK, CString::FromUtf8(start + "it is in use by another program."));
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
    {
        SetInt(u"\\Wind\\Communication\\Serial\\BaudRate", 0);
        CTransferDlg dlg;
        Request(dlg, 0x80);
        ui.ExpectBox(IDOK, CString::FromUtf8(start + "the device refuses the line settings (0 baud, 8 data bits)."));
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
    {
        std::filesystem::remove(vx::PortsFolder() / "COM6");
        std::filesystem::create_symlink(m_dir / "unplugged", vx::PortsFolder() / "COM6");
        CTransferDlg dlg;
        Request(dlg, 0x80);
        ui.ExpectBox(IDOK, CString::FromUtf8("Unable to open serial port COM6 (" + (m_dir / "unplugged").string() +
                                             "): there is no such device. Is the adapter plugged in and the "
                                             "device switched on?"));
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
    ui.VerifyAllUsed();
    EXPECT_EQ(ui.Boxes().size(), 3u);
    EXPECT_DOUBLE_EQ(Mark().m_wind, NoWind);

    vxtest::PtyPair gauge;
    WindOnPty(gauge, 1, 14400);
    CTransferDlg dlg;
    Request(dlg, 0x80);
    ui.ExpectDialog(CTransferDlg::IDD, [&](CDialog& d) {
        ui.Advance(50);
        ui.Click(&d, 1071);
        EXPECT_TRUE(TickUntil(dlg, [&] { return dlg.m_step == 12; }));
        gauge.Write(Reply("+01.50"));
        EXPECT_TRUE(TickUntil(dlg));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(Mark().m_wind, 1.5);
    EXPECT_TRUE(ui.Boxes().size() == 3u);
}

} // namespace
