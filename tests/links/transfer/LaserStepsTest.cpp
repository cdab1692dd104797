// The laser machine against a simulated total station on loopback TCP: the driver is the real one,
// the instrument a scripted peer, the dialog's ticks run on the virtual clock.
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include "foundation/CSerialPort.h"
#include "foundation/DataFolder.h"
#include "model/MarkLimits.h"
#include "platform/DynamicLibrary.h"
#include "tests/support/FakeTcpPeer.h"
#include "tests/support/OtherProgramHold.h"
#include "tests/support/PtyPair.h"
#include "tests/support/WaitUntil.h"
#include "tests/links/transfer/TransferFixture.h"

namespace {

// Pentax DA-020F (type 1): "b" asks for a distance, "e" for an angle; nothing is acknowledged.
const std::string kDistance = "SLM +00013.000 HOM +00012.345 VEM -00001.200\n";
std::string AngleReply(int degrees) { return "HHD +" + std::string(degrees < 100 ? "00" : "0") + std::to_string(degrees) + ".00.00 VVD +0088.00.00\n"; }

double Hundredths(double v) { return std::trunc(v * 100.0) / 100.0; }

std::string Message(const std::string& line)
{
    size_t m = line.find("M ");
    return m == std::string::npos ? line : line.substr(m + 2);
}

// A mark measured before, with its shots: what a failed measurement must leave alone.
CMark RecordedMark()
{
    CMark m;
    m.m_value = 10.5;
    m.m_wind = 1.2;
    for (int i = 0; i < 3; ++i) {
        m.m_laser[i].m_horizAngle = 1000 * (i + 1);
        m.m_laser[i].m_vertAngle = 2000 * (i + 1);
        m.m_laser[i].m_slopeDist = 3.5 * (i + 1);
        m.m_laser[i].m_horizDist = 4.5 * (i + 1);
        m.m_laser[i].m_heightDiff = -0.5 * (i + 1);
    }
    return m;
}

void ExpectSameMark(const CMark& actual, const CMark& expected)
{
    EXPECT_DOUBLE_EQ(actual.m_value, expected.m_value);
    EXPECT_DOUBLE_EQ(actual.m_wind, expected.m_wind);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(actual.m_laser[i].m_horizAngle, expected.m_laser[i].m_horizAngle);
        EXPECT_EQ(actual.m_laser[i].m_vertAngle, expected.m_laser[i].m_vertAngle);
        EXPECT_DOUBLE_EQ(actual.m_laser[i].m_slopeDist, expected.m_laser[i].m_slopeDist);
        EXPECT_DOUBLE_EQ(actual.m_laser[i].m_horizDist, expected.m_laser[i].m_horizDist);
        EXPECT_DOUBLE_EQ(actual.m_laser[i].m_heightDiff, expected.m_laser[i].m_heightDiff);
    }
}

class LaserSteps : public vxtest::TransferFixture {
protected:
    LaserSteps()
    {
        SetFloat(u"\\Tacheon\\Control\\Near\\HorizDist", 10.0);
        SetFloat(u"\\Tacheon\\Control\\Near\\HeightDiff", -1.5);
        SetInt(u"\\Tacheon\\Control\\Near\\HorizAngle", 0);
        SetInt(u"\\Tacheon\\Control\\Near\\VertAngle", 88 * 3600);
        SetFloat(u"\\Tacheon\\Control\\Near\\SlopeDist", 10.1);
    }
    void MakeLongJump()
    {
        Round().m_eventType = EventLongJump;
        Flight().m_horizontal.m_circleRadius = -1.0;
        SetFloat(u"\\Tacheon\\Control\\Far\\HorizDist", 10.0);
        SetFloat(u"\\Tacheon\\Control\\Far\\HeightDiff", -1.4);
        SetInt(u"\\Tacheon\\Control\\Far\\HorizAngle", 90 * 3600);
        SetInt(u"\\Tacheon\\Control\\Far\\VertAngle", 89 * 3600);
        SetFloat(u"\\Tacheon\\Control\\Far\\SlopeDist", 10.2);
    }
    // Lines in the log so far (none before the first one is written).
    size_t LogLines() const { return std::filesystem::exists(CString(app.GetLogPath()).ToUtf8()) ? Log().size() : 0; }
    // Plays the type 1 station on the pseudo-terminal from a dialog script's ticks: what it hears
    // is answered from the table ("b" the distance, "e" the angle); a missing answer is silence.
    struct PtyStation {
        PtyStation(vxtest::PtyPair& p, std::map<std::string, std::string> a) : pty(p), answers(std::move(a)) {}
        vxtest::PtyPair& pty;
        std::map<std::string, std::string> answers;
        std::string heard;
        bool Answer()
        {
            std::string now = pty.Read(0, 0);
            for (char c : now) {
                heard += c;
                auto it = answers.find(std::string(1, c));
                if (it != answers.end())
                    pty.Write(it->second);
            }
            return false;
        }
    };
    int Measure(int mode = 0x20, int board = 0)
    {
        CTransferDlg dlg;
        Request(dlg, mode);
        dlg.m_boardNumber = board;
        return static_cast<int>(dlg.DoModal());
    }
};

TEST_F(LaserSteps, ThrowMeasuredWithItsShotsAndLogLine)
{
    vxtest::PeerScript script;
    script.Expect("b").Reply(kDistance).Expect("e").Reply(AngleReply(90));
    vxtest::FakeTcpPeer peer(script);
    LaserAt(peer.Port(), 1);
    EXPECT_EQ(Measure(), IDOK);
    EXPECT_TRUE(peer.Failures().empty());

    // Law of cosines from the circle centre, cut to hundredths, less the circle radius.
    const double expected = Hundredths(std::sqrt(10.0 * 10.0 + 12.345 * 12.345)) - 1.25;
    EXPECT_NEAR(Mark().m_value, expected, 1e-9);
    EXPECT_NEAR(Mark().m_value, 14.63, 1e-9);
    const CTacheonComponent& landing = Mark().m_laser[2];
    EXPECT_DOUBLE_EQ(landing.m_horizDist, 12.345);
    EXPECT_DOUBLE_EQ(landing.m_heightDiff, -1.2);
    EXPECT_EQ(landing.m_horizAngle, 90 * 3600);
    EXPECT_EQ(landing.m_vertAngle, 88 * 3600);
    const CTacheonComponent& centre = Mark().m_laser[0];
    EXPECT_DOUBLE_EQ(centre.m_horizDist, 10.0);
    EXPECT_DOUBLE_EQ(centre.m_heightDiff, -1.5);
    EXPECT_EQ(centre.m_vertAngle, 88 * 3600);
    EXPECT_DOUBLE_EQ(Mark().m_laser[1].m_horizDist, 0.0); // a throw has no far point
    EXPECT_EQ(doc.m_newMark, 1);
    EXPECT_EQ(doc.m_upNextDirty, 1);
    auto log = Log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(Message(log.back()), "(7, 1, 1 Discus Men) Ann Smith - Attempt 1: Mark (Laser): 14.63");
    EXPECT_TRUE(peer.WaitForNoClient()); // the link is closed at the end
}

TEST_F(LaserSteps, JumpAddsTheAthletesBoardOffset)
{
    MakeLongJump();
    ConfigRoot->GetFloat(u"\\Tacheon\\Control\\Boards\\3\\Offset")->m_value = 1.5;
    // Near point at 0 degrees, far point at 90 degrees, both 10 m away: the take-off line is
    // x + y = 10; the landing 12.345 m away at 45 degrees lies 12.345 - 10 / sqrt(2) from it.
    const double perpendicular = Hundredths(12.345 - 10.0 / std::sqrt(2.0));
    for (int board : {0, 3}) {
        SCOPED_TRACE(board);
        vxtest::PeerScript script;
        script.Expect("b").Reply(kDistance).Expect("e").Reply(AngleReply(45));
        vxtest::FakeTcpPeer peer(script);
        LaserAt(peer.Port(), 1);
        EXPECT_EQ(Measure(0x20, board), IDOK);
        EXPECT_NEAR(Mark().m_value, board ? perpendicular + 1.5 : perpendicular, 1e-9);
        EXPECT_DOUBLE_EQ(Mark().m_laser[1].m_horizDist, 10.0);
        EXPECT_DOUBLE_EQ(Mark().m_laser[1].m_heightDiff, -1.4);
        EXPECT_EQ(Mark().m_laser[1].m_horizAngle, 90 * 3600);
        EXPECT_EQ(Mark().m_laser[1].m_vertAngle, 89 * 3600);
    }
    EXPECT_NEAR(perpendicular, 5.27, 1e-9);
}

TEST_F(LaserSteps, PointToPointTakesTheInstrumentsDistanceAsItIs)
{
    SetInt(u"\\Tacheon\\MeasureType", 1);
    vxtest::PeerScript script;
    script.Expect("b").Reply(kDistance);
    vxtest::FakeTcpPeer peer(script);
    LaserAt(peer.Port(), 1);
    EXPECT_EQ(Measure(), IDOK);
    EXPECT_DOUBLE_EQ(Mark().m_value, 12.345); // neither cut nor reduced by the circle radius
    EXPECT_TRUE(peer.WaitForNoClient());
    EXPECT_EQ(peer.Received().Text(), "b"); // no angle asked
}

TEST_F(LaserSteps, EncoderModelSwitchesLinksAndClearsTheInstrumentAtTheEnd)
{
    // Leica TCRA703 (type 0): the angle comes over a separate encoder link; after the run the
    // instrument is cleared over its own link again.
    SetInt(u"\\Tacheon\\MeasureType", 1);
    vxtest::PeerScript script;
    script.Pause(100).Reply("31..00+00012345 \r\n");
    vxtest::FakeTcpPeer laser(script);
    vxtest::FakeTcpPeer encoder;
    LaserAt(laser.Port(), 0);
    SetInt(u"\\Tacheon\\Encoder\\Communication\\ConnectionType", -1);
    SetText(u"\\Tacheon\\Encoder\\Communication\\Network\\IPAddress", "127.0.0.1");
    SetInt(u"\\Tacheon\\Encoder\\Communication\\Network\\Port", encoder.Port());
    EXPECT_EQ(Measure(), IDOK);
    EXPECT_DOUBLE_EQ(Mark().m_value, 12.345);
    EXPECT_TRUE(encoder.WaitForConnections(1));
    EXPECT_TRUE(laser.WaitForConnections(2));
    EXPECT_TRUE(vxtest::WaitUntil([&] { return laser.Received().Text() == "g\rb\rb\rb\rb\rb\r"; }))
        << laser.Received().Text();
}

TEST_F(LaserSteps, NegativeMarkIsAnnouncedAndBecomesZero)
{
    Flight().m_horizontal.m_circleRadius = 20.0;
    vxtest::PeerScript script;
    script.Expect("b").Reply(kDistance).Expect("e").Reply(AngleReply(90));
    vxtest::FakeTcpPeer peer(script);
    LaserAt(peer.Port(), 1);
    ui.ExpectBox(IDOK, "An invalid distance was measured with Tacheon.");
    EXPECT_EQ(Measure(), IDOK);
    EXPECT_DOUBLE_EQ(Mark().m_value, 0.0);
}

TEST_F(LaserSteps, RefusedAngleIsAskedAgain)
{
    // Sokkia SET5x (type 6): acknowledges with DC2, refuses an angle with NAK.
    vxtest::PeerScript script;
    script.Expect("Eb\r\n")
        .Reply("Eb 0 01,a,b,c,12.345,x\r\n")
        .Expect("\x12\r\n")
        .Expect("Ee\r\n")
        .Reply("\x15")
        .Expect("\x12\r\n")
        .Expect("Ee\r\n")
        .Reply("Ee,a,b,c,90.0000,090.0000\r\n");
    vxtest::FakeTcpPeer peer(script);
    LaserAt(peer.Port(), 6);
    EXPECT_EQ(Measure(), IDOK);
    EXPECT_TRUE(peer.WaitForScriptsCompleted(1));
    EXPECT_TRUE(peer.Failures().empty());
    EXPECT_EQ(Mark().m_laser[2].m_horizAngle, 90 * 3600);
    EXPECT_NEAR(Mark().m_value, 14.63, 1e-9);
}

// A distance no competition reaches is a reading gone wrong: the run ends with improper data, the
// mark stays as it was and nothing is logged. (99999.999 m at 45 degrees from the jump's control
// points was once recorded as a 99992.92 m jump.)
TEST_F(LaserSteps, MarkBeyondEveryCompetitionIsImproperData)
{
    struct Case {
        const char* what;
        EventTypeCode type;
        int units;
        bool pointToPoint;
        std::string distance;
    };
    const Case cases[] = {
        {"long jump, 99999.999 m", EventLongJump, 0, false, "SLM +99999.999 HOM +99999.999 VEM -00001.200\n"},
        {"long jump, 37.08 m", EventLongJump, 0, false, "SLM +00037.100 HOM +00037.100 VEM -00001.200\n"},
        {"throw, 150.01 m", EventDiscusThrow, 0, true, "SLM +00150.010 HOM +00150.010 VEM -00001.200\n"},
        {"throw, 492 ft 2 in", EventHammerThrow, 1, true, "SLF +00492.0200 HOF +00492.0200 VEF -00001.0000\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Round().m_eventType = c.type;
        if (c.type == EventLongJump)
            MakeLongJump();
        Flight().m_units = static_cast<uint16_t>(c.units);
        SetInt(u"\\Tacheon\\MeasureType", c.pointToPoint ? 1 : 0);
        Mark() = RecordedMark();
        vxtest::PeerScript script;
        script.Expect("b").Reply(c.distance);
        if (!c.pointToPoint)
            script.Expect("e").Reply(AngleReply(45));
        vxtest::FakeTcpPeer peer(script);
        LaserAt(peer.Port(), 1);
        ui.ExpectBox(IDOK, "Improper data was received from the measuring device.");
        EXPECT_EQ(Measure(), IDCANCEL);
        ExpectSameMark(Mark(), RecordedMark());
        EXPECT_TRUE(peer.WaitForNoClient());
        EXPECT_EQ(LogLines(), 0u);
    }
}

// The bound in feet is the same length as the one in metres, not one cut down to the quarter inch:
// a throw measured from the circle centre as 5905.51 in (149.99995 m, shown as 492'01.50") is a
// mark, recorded and logged.
TEST_F(LaserSteps, AThrowJustShortOfTheBoundInFeetIsRecorded)
{
    Flight().m_units = 1;
    Flight().m_horizontal.m_circleRadius = -1.0;
    SetInt(u"\\Tacheon\\MeasureType", 0);
    SetFloat(u"\\Tacheon\\Control\\Near\\HorizDist", 109.5);
    vxtest::PeerScript script;
    // 492 ft 0 in and 8 sixteenths at 90 degrees from the centre.
    script.Expect("b").Reply("SLF +00492.0008 HOF +00492.0008 VEF -00001.0000\n").Expect("e").Reply(AngleReply(90));
    vxtest::FakeTcpPeer peer(script);
    LaserAt(peer.Port(), 1);
    EXPECT_EQ(Measure(), IDOK);
    EXPECT_TRUE(peer.Failures().empty());
    EXPECT_TRUE(ui.Boxes().empty());
    EXPECT_NEAR(Mark().m_value, 5905.51, 1e-9);
    EXPECT_LT(Mark().m_value * 0.0254, ThrowLimitMetres);
    const auto log = Log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(Message(log.back()), "(7, 1, 1 Discus Men) Ann Smith - Attempt 1: Mark (Laser): 492'01.50\"");
}

TEST_F(LaserSteps, FailuresAreReportedAndLeaveTheMarkAlone)
{
    struct Case {
        const char* what;
        std::string reply;
        const char* box;
    };
    const Case cases[] = {
        {"tag without number (code 10)", "HOM \n", "Improper data was received from the measuring device."},
        {"instrument error", "j\n", "Improper data was received from the measuring device."},
        {"other unit system", "SLF +00012.0600\n", "The software and laser are setup for different measurement systems."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mark() = CMark();
        vxtest::PeerScript script;
        script.Expect("b").Reply(c.reply);
        vxtest::FakeTcpPeer peer(script);
        LaserAt(peer.Port(), 1);
        ui.ExpectBox(IDOK, c.box);
        EXPECT_EQ(Measure(), IDCANCEL);
        EXPECT_DOUBLE_EQ(Mark().m_value, 0.0);
        EXPECT_TRUE(peer.WaitForNoClient());
    }
    EXPECT_TRUE(Log().empty());
}

TEST_F(LaserSteps, ConnectionRefused)
{
    Mark() = RecordedMark();
    LaserAt(vxtest::UnusedTcpPort(), 1);
    ui.ExpectBox(IDOK, "The attempt to connect was rejected.");
    EXPECT_EQ(Measure(), IDCANCEL);
    EXPECT_EQ(ui.Boxes().size(), 1u);
    ExpectSameMark(Mark(), RecordedMark());
}

// A station that takes the command and then hangs up (or resets the link) is reported as soon as
// that is known, not waited for with a turning spinner until Cancel; the mark stays as it was, also
// when the distance had come. The next measurement connects again and asks the station again.
TEST_F(LaserSteps, StationThatHangsUpIsReportedAndAskedAgainNextTime)
{
    struct Case {
        const char* what;
        vxtest::PeerScript script;
    };
    const Case cases[] = {
        {"hangs up after the distance command", vxtest::PeerScript().Expect("b").Hangup()},
        {"resets the link after the distance command", vxtest::PeerScript().Expect("b").Reset()},
        {"hangs up after the distance, on the angle command",
         vxtest::PeerScript().Expect("b").Reply(kDistance).Expect("e").Hangup()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.ClearRecords();
        Mark() = RecordedMark();
        const size_t logLines = LogLines();
        vxtest::FakeTcpPeer peer(c.script);
        peer.SetLaterScript(vxtest::PeerScript().Expect("b").Reply(kDistance).Expect("e").Reply(AngleReply(90)));
        LaserAt(peer.Port(), 1);
        CTransferDlg dlg;
        Request(dlg, 0x20);
        uint64_t shownAfterMs = 0;
        ui.ExpectDialog(CTransferDlg::IDD, [&](CDialog&) {
            shownAfterMs = BoxEndsTheRun(dlg, "The connection to the device was lost.");
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        ui.VerifyAllUsed();
        ASSERT_EQ(ui.Boxes().size(), 1u);
        EXPECT_LE(shownAfterMs, 1000u); // a few ticks, not a wait for Cancel
        ExpectSameMark(Mark(), RecordedMark());
        EXPECT_EQ(LogLines(), logLines);

        EXPECT_EQ(Measure(), IDOK);
        EXPECT_TRUE(peer.WaitForConnections(2));
        EXPECT_EQ(peer.ReceivedOn(2), "be");
        EXPECT_NEAR(Mark().m_value, 14.63, 1e-9);
    }
}

// A driver of an earlier library has no link slots: they are never called, and a station that
// hangs up leaves the run waiting, as the reads leave it, until the official cancels. Ours are
// asked, and the lost link is reported.
class SlotCountingTacheon : public CVXTacheonDriver {
public:
    using CVXTacheonDriver::CVXTacheonDriver;
    bool CheckLinkAndDropIfLost() override
    {
        ++calls;
        return CVXTacheonDriver::CheckLinkAndDropIfLost();
    }
    int GetLinkError() override
    {
        ++calls;
        return CVXTacheonDriver::GetLinkError();
    }
    int calls = 0;
};

TEST_F(LaserSteps, TheLinkSlotsAreCalledOnlyOnADriverThatDeclaresThem)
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
        Mark() = RecordedMark();
        SlotCountingTacheon driver(&m_laserClock);
        driver.SetLinkTimeout(10);
        theTacheon = &driver;
        theTacheonContract = c.contractLevel;
        vxtest::FakeTcpPeer peer(vxtest::PeerScript().Expect("b").Hangup());
        LaserAt(peer.Port(), 1);
        CTransferDlg dlg;
        Request(dlg, 0x20);
        ui.ExpectDialog(CTransferDlg::IDD, [&](CDialog& d) {
            if (c.reported) {
                ui.ExpectBox(IDOK, "The connection to the device was lost.");
                EXPECT_TRUE(TickUntil(dlg));
                return;
            }
            EXPECT_TRUE(TickUntil(dlg, [&] { return dlg.m_step == 23; }));
            EXPECT_TRUE(peer.WaitForNoClient());
            ui.Advance(2000);
            EXPECT_EQ(dlg.m_step, 23);
            EXPECT_TRUE(ui.Boxes().empty());
            ui.ExpectBox(IDYES, "Are you sure?");
            ui.Click(&d, IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        ui.VerifyAllUsed();
        EXPECT_EQ(ui.Boxes().size(), 1u);
        EXPECT_EQ(driver.calls > 0, c.reported) << driver.calls << " calls";
        ExpectSameMark(Mark(), RecordedMark());
        theTacheon = &m_tacheon;
    }
}

// A station that is connected but slow is no lost link: the run waits for it, however long, until
// the official cancels, and the mark stays as it was.
TEST_F(LaserSteps, SlowStationIsWaitedForUntilCancelled)
{
    m_tacheon.SetLinkTimeout(10);
    struct Case {
        const char* what;
        vxtest::PeerScript script;
        int step;
    };
    const Case cases[] = {
        {"half a distance reply, then nothing",
         vxtest::PeerScript().Expect("b").Reply("SLM +00013.000 HOM +000").Silence(), 23},
        {"the distance, then nothing for the angle",
         vxtest::PeerScript().Expect("b").Reply(kDistance).Expect("e").Silence(), 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.ClearRecords();
        Mark() = RecordedMark();
        vxtest::FakeTcpPeer peer(c.script);
        LaserAt(peer.Port(), 1);
        CTransferDlg dlg;
        Request(dlg, 0x20);
        ui.ExpectDialog(CTransferDlg::IDD, [&](CDialog& d) {
            EXPECT_TRUE(TickUntil(dlg, [&] { return dlg.m_step == c.step; }));
            ui.Advance(2000);
            EXPECT_EQ(dlg.m_step, c.step);
            EXPECT_TRUE(ui.Boxes().empty());
            EXPECT_TRUE(peer.HasClient());
            ui.ExpectBox(IDYES, "Are you sure?");
            ui.Click(&d, IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(ui.Boxes().size(), 1u);
        EXPECT_TRUE(peer.WaitForNoClient());
        EXPECT_DOUBLE_EQ(Mark().m_value, RecordedMark().m_value);
    }
}

TEST_F(LaserSteps, SerialPortThatDoesNotOpen)
{
    std::filesystem::create_directories(m_dir / "data" / "ports");
    std::filesystem::create_symlink(m_dir / "nothing-here", m_dir / "data" / "ports" / "COM7");
    SetInt(u"\\Tacheon\\Communication\\ConnectionType", 0);
    SetInt(u"\\Tacheon\\Communication\\Serial\\ComPort", 7);
    ui.ExpectBox(IDOK, "Unable to open serial port");
    EXPECT_EQ(Measure(), IDCANCEL);
}

TEST_F(LaserSteps, SilentInstrumentWaitsUntilCancelled)
{
    m_tacheon.SetLinkTimeout(10);
    vxtest::PeerScript script;
    script.Expect("b").Silence();
    vxtest::FakeTcpPeer peer(script);
    LaserAt(peer.Port(), 1);
    CTransferDlg dlg;
    Request(dlg, 0x20);
    ui.ExpectDialog(CTransferDlg::IDD, [&](CDialog& d) {
        ui.Advance(1000);
        EXPECT_EQ(dlg.m_step, 23);
        EXPECT_EQ(d.GetDlgItemText(1393).GetLength(), 1); // the spinner turns
        ui.ExpectBox(IDYES, "Are you sure?");
        ui.Click(&d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(peer.WaitForNoClient());
    EXPECT_DOUBLE_EQ(Mark().m_value, 0.0);
}

TEST_F(LaserSteps, ReportShownOnceWhileTicksArrive)
{
    vxtest::PeerScript script;
    script.Expect("b").Reply("HOM \n");
    vxtest::FakeTcpPeer peer(script);
    LaserAt(peer.Port(), 1);
    // The box stays open for two seconds of ticks.
    ui.ExpectBox(IDOK, "Improper data", 2000);
    EXPECT_EQ(Measure(), IDCANCEL);
    EXPECT_EQ(ui.Boxes().size(), 1u);
}

TEST_F(LaserSteps, ThrowMeasuredInAnyAngleUnitGivesTheSameMark)
{
    // Leica TPS300/700 (type 3): units query, then word 32 and word 21. The circle centre 6.9 m
    // from the instrument at direction 0, the landing 57.421 m away at 444444.4" (137.17421 gon):
    // a throw of 60.24 m. Read as degrees-minutes-seconds the gon word was 494262" and 61.41 m.
    SetFloat(u"\\Tacheon\\Control\\Near\\HorizDist", 6.9);
    double misread = 0;
    m_tacheon.SetLaserType(3);
    m_tacheon.PointToPointDistance(6.9, 57.421, 494262, &misread);
    EXPECT_NEAR(Hundredths(misread) - 1.25, 61.41, 1e-9);

    struct Case {
        const char* what;
        std::string distance, angle;
    };
    const Case cases[] = {
        {"degrees-minutes-seconds", "32..10+00057421 \r\n", "21.324+12327244 \r\n"},
        {"gon", "32..10+00057421 \r\n", "21.322+13717421 \r\n"},
        {"decimal degrees", "32..10+00057421 \r\n", "21.323+12345679 \r\n"},
        {"mil", "32..10+00057421 \r\n", "21.325+21947873 \r\n"},
        {"GSI-16 words opening their blocks, gon", "*32..10+0000000000057421 \r\n",
         "*21.322+0000000013717421 \r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mark() = CMark();
        vxtest::PeerScript script;
        script.Expect("CONF/41\r\n")
            .Reply("0041,0000\r\n")
            .Expect("GET/M/WI32\r\n")
            .Reply(c.distance)
            .Expect("GET/M/WI21\r\n")
            .Reply(c.angle);
        vxtest::FakeTcpPeer peer(script);
        LaserAt(peer.Port(), 3);
        EXPECT_EQ(Measure(), IDOK);
        EXPECT_TRUE(peer.Failures().empty());
        EXPECT_EQ(Mark().m_laser[2].m_horizAngle, 444444);
        EXPECT_DOUBLE_EQ(Mark().m_laser[2].m_horizDist, 57.421);
        EXPECT_NEAR(Mark().m_value, 60.24, 1e-9);
    }
}

TEST_F(LaserSteps, AngleInAUnitNotReadOrImpossibleLeavesTheMarkAlone)
{
    struct Case {
        const char* what;
        int type;
        std::string command, reply;
        const char* box;
    };
    const std::string gowin = "C067\x03\r\n";
    const std::string ack = std::string("\x06") + "006\x03\r\n";
    const Case cases[] = {
        {"GSI unit 6", 3, "GET/M/WI21\r\n", "21.326+13717421 \r\n",
         "The software and laser are setup for different measurement systems."},
        {"GSI 60 minutes", 3, "GET/M/WI21\r\n", "21.324+13760000 \r\n",
         "Improper data was received from the measuring device."},
        {"unit letter x", 7, gowin, ack + "R" + std::string(18, '.') + "1360970x\r\n",
         "The software and laser are setup for different measurement systems."},
        {"Pentax 60 seconds", 1, "e", "HHD +0123.45.60\n", "Improper data was received from the measuring device."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mark() = CMark();
        vxtest::PeerScript script;
        if (c.type == 3)
            script.Expect("CONF/41\r\n").Reply("0041,0000\r\n").Expect("GET/M/WI32\r\n").Reply("32..10+00057421 \r\n");
        else if (c.type == 7)
            script.Expect(gowin).Reply(ack + "R 00057421m\r\n");
        else
            script.Expect("b").Reply(kDistance);
        script.Expect(c.command).Reply(c.reply);
        vxtest::FakeTcpPeer peer(script);
        LaserAt(peer.Port(), c.type);
        ui.ExpectBox(IDOK, c.box);
        EXPECT_EQ(Measure(), IDCANCEL);
        EXPECT_DOUBLE_EQ(Mark().m_value, 0.0);
        EXPECT_TRUE(peer.WaitForNoClient());
    }
    EXPECT_TRUE(Log().empty());
}

TEST_F(LaserSteps, ControlPointsOfAJumpGoIntoTheConfiguration)
{
    MakeLongJump();
    SetFloat(u"\\Tacheon\\Control\\Far\\HorizDist", 0);
    {
        // The far point, no board: distance, then angle, and the run ends.
        vxtest::PeerScript script;
        script.Expect("b").Reply(kDistance).Expect("e").Reply(AngleReply(90));
        vxtest::FakeTcpPeer peer(script);
        LaserAt(peer.Port(), 1);
        CTransferDlg dlg;
        Request(dlg, 0x40);
        dlg.m_athleteIndex = -1;
        dlg.m_nearPoint = 0;
        doc.m_displayUnits = 1; // becomes the flight's (metric) units
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_DOUBLE_EQ(Float(u"\\Tacheon\\Control\\Far\\HorizDist"), 12.345);
        EXPECT_DOUBLE_EQ(Float(u"\\Tacheon\\Control\\Far\\HeightDiff"), -1.2);
        EXPECT_EQ(Int(u"\\Tacheon\\Control\\Far\\HorizAngle"), 90 * 3600);
        EXPECT_EQ(Int(u"\\Tacheon\\Control\\Far\\VertAngle"), 88 * 3600);
        EXPECT_DOUBLE_EQ(Float(u"\\Tacheon\\Control\\Near\\HorizDist"), 10.0); // untouched
        EXPECT_EQ(doc.m_displayUnits, 0);
        EXPECT_DOUBLE_EQ(Mark().m_value, 0.0);
    }
    SetFloat(u"\\Tacheon\\Control\\Far\\HorizDist", 10.0);
    SetInt(u"\\Tacheon\\Control\\Far\\HorizAngle", 90 * 3600);
    {
        // Board 2's offset: the board measured like a landing, its perpendicular distance stored.
        vxtest::PeerScript script;
        script.Expect("b").Reply(kDistance).Expect("e").Reply(AngleReply(45));
        vxtest::FakeTcpPeer peer(script);
        LaserAt(peer.Port(), 1);
        CTransferDlg dlg;
        Request(dlg, 0x40);
        dlg.m_boardNumber = 2;
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_NEAR(ConfigRoot->GetFloat(u"\\Tacheon\\Control\\Boards\\2\\Offset")->m_value,
                    Hundredths(12.345 - 10.0 / std::sqrt(2.0)), 1e-9);
        EXPECT_DOUBLE_EQ(Float(u"\\Tacheon\\Control\\Far\\HorizDist"), 10.0);
    }
    EXPECT_TRUE(Log().empty());
}

} // namespace

namespace {

// The station's serial line gone while its reply is due gives the box of a lost link within a few
// ticks, not an empty status line and a turning spinner until Cancel; the mark stays as it was. A
// station that is there but silent is waited for until Cancel.
TEST_F(LaserSteps, ALostSerialLineIsReportedAndASilentOneWaits)
{
    struct Case {
        const char* what;
        std::map<std::string, std::string> answers;
        int lostAtStep; // 0: the line stays, silent
    };
    const Case cases[] = {
        {"the distance is due", {}, 23},
        {"the angle is due", {{"b", kDistance}}, 25},
        {"silent", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.ClearRecords();
        Mark() = RecordedMark();
        const size_t logLines = LogLines();
        vxtest::PtyPair pty;
        LaserOnPty(pty, 1);
        PtyStation station{pty, c.answers};
        CTransferDlg dlg;
        Request(dlg, 0x20);
        uint64_t shownAfterMs = 0;
        ui.ExpectDialog(CTransferDlg::IDD, [&](CDialog& d) {
            if (c.lostAtStep == 0) {
                EXPECT_TRUE(TickUntil(dlg, [&] { return dlg.m_step == 23; }));
                ui.Advance(3000);
                EXPECT_EQ(dlg.m_step, 23);
                EXPECT_TRUE(ui.Boxes().empty());
                ui.ExpectBox(IDYES, "Are you sure?");
                ui.Click(&d, IDCANCEL);
                return;
            }
            EXPECT_TRUE(TickUntil(dlg, [&] { return station.Answer() || dlg.m_step == c.lostAtStep; }));
            ui.Advance(200);
            EXPECT_EQ(dlg.m_step, c.lostAtStep);
            pty.CloseMaster();
            shownAfterMs = BoxEndsTheRun(dlg, "The connection to the device was lost.");
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        ui.VerifyAllUsed();
        EXPECT_EQ(ui.Boxes().size(), 1u);
        // Which line went: its port and the device its link leads to (a closed pair's link points at
        // "unplugged-COM7", where nothing is).
        if (c.lostAtStep != 0 && !ui.Boxes().empty()) {
            EXPECT_NE(ui.Boxes().back().text.ToUtf8().find("The connection to the device was lost. It was on serial "
                                                           "port COM7 (" +
                                                           (vx::PortsFolder() / "unplugged-COM7").string() + "): "),
                      std::string::npos)
                << ui.Boxes().back().text.ToUtf8();
        }
        EXPECT_LE(shownAfterMs, 1000u);
        ExpectSameMark(Mark(), RecordedMark());
        EXPECT_EQ(LogLines(), logLines);
    }
}

// An encoder model whose encoder line does not open says which port, which device and why, as the
// station's own line does, whether the station is on a serial line or TCP and in either measure
// type; the mark stays as it was and nothing is logged.
TEST_F(LaserSteps, AnEncoderLineThatDoesNotOpenSaysWhichAndWhy)
{
    struct Case {
        const char* what;
        bool stationSerial;
        int measureType;
        bool encoderInUse; // else its device is missing
        int contractLevel = PLUGIN_CONTRACT_LINK;
    };
    const Case cases[] = {
        {"station serial, triangulated, encoder in use", true, 0, true},
        {"station serial, point to point, encoder unplugged", true, 1, false},
        {"station on TCP, point to point, encoder in use", false, 1, true},
        // A driver of an earlier library cannot say why: the port and device are still named.
        {"earlier library, point to point, encoder in use", true, 1, true, PLUGIN_CONTRACT_ORIGINAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.ClearRecords();
        Mark() = RecordedMark();
        const size_t logLines = LogLines();
        SetInt(u"\\Tacheon\\MeasureType", c.measureType);
        theTacheonContract = c.contractLevel;
        vxtest::PtyPair station;
        vxtest::PtyPair encoder;
        vxtest::FakeTcpPeer peer(vxtest::PeerScript().Pause(100).Reply("31..00+00012345 \r\n"));
        if (c.stationSerial)
            LaserOnPty(station, 0);
        else
            LaserAt(peer.Port(), 0);
        PtyStation answering{station, {{"g", "31..00+00012345 \r\n"}}};
        encoder.LinkAs(8, vx::PortsFolder());
        SetInt(u"\\Tacheon\\Encoder\\Communication\\ConnectionType", 8);
        SetInt(u"\\Tacheon\\Encoder\\Communication\\Serial\\ComPort", 8);
        std::optional<vxtest::OtherProgramHold> other;
        std::string expected;
        if (c.encoderInUse) {
            other.emplace(encoder.SlavePath());
            ASSERT_TRUE(other->Holds());
            expected = "Unable to open serial port COM8 (" + encoder.SlavePath() + ")";
            if (c.contractLevel == PLUGIN_CONTRACT_LINK)
                expected += ": it is in use by another program.";
        } else {
            std::filesystem::remove(vx::PortsFolder() / "COM8");
            std::filesystem::create_symlink(m_dir / "unplugged", vx::PortsFolder() / "COM8");
            expected = "Unable to open serial port COM8 (" + (m_dir / "unplugged").string() +
                       "): there is no such device. Is the adapter plugged in and the device switched on?";
        }
        CTransferDlg dlg;
        Request(dlg, 0x20);
        ui.ExpectDialog(CTransferDlg::IDD, [&](CDialog&) {
            BoxEndsTheRun(dlg, CString::FromUtf8(expected), [&] { return c.stationSerial && answering.Answer(); });
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        ui.VerifyAllUsed();
        EXPECT_EQ(ui.Boxes().size(), 1u);
        ExpectSameMark(Mark(), RecordedMark());
        EXPECT_EQ(LogLines(), logLines);
        theTacheonContract = PLUGIN_CONTRACT_LINK;
    }
}

// A reply too long for the driver's buffer (a 5000-digit distance, no line end) ends the run with
// the improper-data box, as a garbled short reply does: over a serial line and over TCP.
TEST_F(LaserSteps, AReplyTooLongForTheDriverIsImproperData)
{
    const std::string endless = "HOM +" + std::string(5000, '1');
    for (bool serial : {true, false}) {
        SCOPED_TRACE(serial ? "serial" : "TCP");
        ui.ClearRecords();
        Mark() = RecordedMark();
        vxtest::PtyPair pty;
        vxtest::FakeTcpPeer peer(vxtest::PeerScript().Expect("b").Reply(endless).Silence());
        if (serial)
            LaserOnPty(pty, 1);
        else
            LaserAt(peer.Port(), 1);
        PtyStation station{pty, {{"b", endless}}};
        CTransferDlg dlg;
        Request(dlg, 0x20);
        ui.ExpectDialog(CTransferDlg::IDD, [&](CDialog&) {
            BoxEndsTheRun(dlg, "Improper data was received from the measuring device.",
                          [&] { return serial && station.Answer(); });
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        ui.VerifyAllUsed();
        EXPECT_EQ(ui.Boxes().size(), 1u);
        ExpectSameMark(Mark(), RecordedMark());
    }
}

// A station at 14400 baud (a rate without a speed constant) measures; a port that does not open
// says which port, which device and why.
TEST_F(LaserSteps, EveryOfferedRateMeasuresAndAPortThatDoesNotOpenSaysWhy)
{
    {
        vxtest::PtyPair pty;
        LaserOnPty(pty, 1, 14400);
        PtyStation station{pty, {{"b", kDistance}, {"e", AngleReply(90)}}};
        CTransferDlg dlg;
        Request(dlg, 0x20);
        ui.ExpectDialog(CTransferDlg::IDD, [&](CDialog&) { EXPECT_TRUE(TickUntil(dlg, [&] { return station.Answer(); })); });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(station.heard, "be");
        EXPECT_NEAR(Mark().m_value, 14.63, 1e-9);
    }
    Mark() = RecordedMark();
    vxtest::PtyPair pty;
    LaserOnPty(pty, 1);
    {
        vxtest::OtherProgramHold other(pty.SlavePath());
        ASSERT_TRUE(other.Holds());
        ui.ExpectBox(IDOK, CString::FromUtf8("Unable to open serial port COM7 (" + pty.SlavePath() +
                                             "): it is in use by another program."));
        EXPECT_EQ(Measure(), IDCANCEL);
    }
    std::filesystem::remove(vx::PortsFolder() / "COM7");
    std::filesystem::create_symlink(m_dir / "unplugged", vx::PortsFolder() / "COM7");
    ui.ExpectBox(IDOK, CString::FromUtf8("Unable to open serial port COM7 (" + (m_dir / "unplugged").string() +
                                         "): there is no such device. Is the adapter plugged in and the device "
                                         "switched on?"));
    EXPECT_EQ(Measure(), IDCANCEL);
    ui.VerifyAllUsed();
    ExpectSameMark(Mark(), RecordedMark());
}

// While it lives, the process has no file descriptor left: its soft limit is the lowest free one.
class NoFreeDescriptor {
public:
    NoFreeDescriptor()
    {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        const int lowest = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ::close(lowest);
        rlimit none = m_saved;
        none.rlim_cur = static_cast<rlim_t>(lowest);
        ::setrlimit(RLIMIT_NOFILE, &none);
    }
    ~NoFreeDescriptor() { ::setrlimit(RLIMIT_NOFILE, &m_saved); }
    NoFreeDescriptor(const NoFreeDescriptor&) = delete;
    NoFreeDescriptor& operator=(const NoFreeDescriptor&) = delete;

private:
    rlimit m_saved {};
};

// The station's socket cannot be made inside the plug-in library, loaded as the program loads it:
// the box says why, from the error the plug-in met, which the program reads as the process's.
TEST_F(LaserSteps, AStationSocketThePlugInCannotMakeSaysWhy)
{
    void* library = LoadDynamicLibrary(VX_PROGRAM_DIR "/libVXTacheon.so");
    ASSERT_NE(nullptr, library);
    auto create = reinterpret_cast<CreateTacheonExport>(FindLibrarySymbol(library, "CreateTacheon"));
    auto destroy = reinterpret_cast<DeleteTacheonExport>(FindLibrarySymbol(library, "DeleteTacheon"));
    ASSERT_TRUE(create && destroy);
    CVXTacheon* station = create(ConfigRoot);
    ASSERT_NE(nullptr, station);
    theTacheon = station;
    Mark() = RecordedMark();
    LaserAt(vxtest::UnusedTcpPort(), 1);
    CTransferDlg dlg;
    Request(dlg, 0x20);
    ui.ExpectDialog(CTransferDlg::IDD, [&](CDialog&) {
        {
            NoFreeDescriptor none;
            EXPECT_TRUE(TickUntil(dlg, [&] { return dlg.m_step == TransferStepReport; })) << dlg.m_step;
        }
        BoxEndsTheRun(dlg, u"No more file descriptors are available.");
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    theTacheon = &m_tacheon;
    destroy(station);
    ui.VerifyAllUsed();
    ExpectSameMark(Mark(), RecordedMark());
}

} // namespace
