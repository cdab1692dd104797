// The laser driver against simulated instruments: a scripted peer on loopback TCP for each family
// of models, and one exchange per family over a pseudo-terminal standing in for the serial cable.
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <termios.h>

#include "foundation/DataFolder.h"
#include "foundation/DeviceWaits.h"
#include "foundation/SerialLineRate.h"
#include "plugins/tacheon/CVXTacheonDriver.h"
#include "tests/support/FakeDeviceClock.h"
#include "tests/support/FakeTcpPeer.h"
#include "tests/support/PtyPair.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

namespace {

// Checks the driver's exchanges with simulated stations. Each test sets a model type and a link,
// triggers a measurement, then polls the driver's read calls until a reply is complete or a code
// comes back, and compares the code, flags, value and kept shot. TCP tests use a scripted peer
// that expects exact command bytes and answers with fixed replies, some of them split. Serial
// tests drive a pseudo-terminal linked as port 5 under a temporary data folder. kAck starts the
// replies of types 5 and 7, and type 5 also sends it for both acknowledge calls.
const std::string kAck = std::string("\x06") + "006\x03\r\n";

// Collects one read's results. A value or angle of -1 shows an output the driver left untouched,
// because the loops preset their locals to -1 before each call.
struct Outcome {
    int code = -1;
    bool complete = false;
    bool ok = false;
    double value = -1;
    int angle = -1;
};

// Reads until the reply is complete or a code comes back; each read waits at most the link
// time-out for the instrument, so the loop is bounded.
Outcome ReadDistanceUntilDone(CVXTacheon& t, int units, int attempts = 100)
{
    // Holds only the last attempt, so if every attempt returns code 0 without completing, complete
    // stays false and the caller sees an unfinished read.
    Outcome o;
    for (int i = 0; i < attempts; ++i) {
        // Fresh outputs on each attempt, so flags from an earlier partial read cannot leak into
        // the next one.
        int count = 0;
        char complete = 0, ok = 0;
        double value = -1;
        o.code = t.ReadDistance(units, &count, &complete, &ok, &value);
        o.complete = complete;
        o.ok = ok;
        o.value = value;
        // A non-zero code ends the loop even while the reply is incomplete, so a refusal such as
        // 2016 is returned at once instead of being polled again.
        if (complete || o.code != 0)
            break;
    }
    return o;
}

// Same loop as ReadDistanceUntilDone for angles; a refused reading shows as the preset angle of
// -1.
Outcome ReadAngleUntilDone(CVXTacheon& t, int attempts = 100)
{
    Outcome o;
    for (int i = 0; i < attempts; ++i) {
        int count = 0;
        char complete = 0, ok = 0;
        int angle = -1;
        o.code = t.ReadAngle(&count, &complete, &ok, &angle);
        o.complete = complete;
        o.ok = ok;
        o.angle = angle;
        if (complete || o.code != 0)
            break;
    }
    return o;
}

// After a lost link the next Open connects again, and the station's second connection measures.
void ExpectTheNextOpenMeasures(CVXTacheonDriver& t, const vxtest::FakeTcpPeer& peer)
{
    // ASSERT here only returns from this helper, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test.
    ASSERT_EQ(t.Open(), 0);
    EXPECT_EQ(t.GetLinkError(), 0);
    EXPECT_TRUE(t.IsSocketOpen());
    t.TriggerDistance();
    Outcome o = ReadDistanceUntilDone(t, 0);
    EXPECT_TRUE(o.ok);
    EXPECT_DOUBLE_EQ(o.value, 12.345);
    // Connection 2 is the reconnect, where the peer's later script answers "b" with the 12.345
    // reply.
    EXPECT_EQ(peer.ReceivedOn(2), "b");
}

// Fixture whose Connect points a driver at a loopback peer. m_clock is the fake clock the drivers
// here are built with, so their pauses can be read back through Sleeps.
class TacheonOverTcp : public ::testing::Test {
protected:
    void Connect(CVXTacheonDriver& t, const vxtest::FakeTcpPeer& peer, int type, int linkTimeoutMs = 200)
    {
        // Connection -1 selects the network settings; the serial tests pass the port number here
        // instead.
        int connection = -1;
        int port = peer.Port();
        CString host("127.0.0.1");
        t.SetConnectionType(&connection);
        t.SetNetworkSettings(&host, &port);
        t.SetLaserType(type);
        // The link time-out bounds each read's wait for the station. Tests shorten it (10 or 50
        // ms) to make silent reads quick, or lengthen it (1000 or 5000 ms) where a wait must last
        // long enough to be observed.
        t.SetLinkTimeout(linkTimeoutMs);
        ASSERT_EQ(t.Open(), 0);
        // Waiting for the accept makes the peer's script start on this connection before any
        // command is triggered.
        ASSERT_TRUE(peer.WaitForConnections(1));
    }
    vxtest::FakeDeviceClock m_clock;
};

// One scripted distance read. type is the model index, command is the exact bytes the peer
// expects, and replyParts is the reply as sent in pieces. units is the unit asked of ReadDistance,
// followed by the expected code, flags and value, which is -1 where the driver must leave it
// untouched.
struct DistanceExchange {
    const char* what;
    int type;
    std::string command;
    std::vector<std::string> replyParts;
    int units;
    int code;
    bool complete, ok;
    double value;
};

// 123°45'30" in whole seconds: 123×3600 + 45×60 + 30 = 445530, the angle that most angle replies
// below encode.
const int kAngle = 123 * 3600 + 45 * 60 + 30;

} // namespace

TEST_F(TacheonOverTcp, DistanceExchangesPerFamily)
{
    // Per family: a metric read, an imperial read whose reply arrives in pieces, and the refusals.
    // With units 1, a reply of 12.500 is expected as 150.0, which is 12.5 × 12. The GSI-16 case
    // reads 00021470 as 21.47, with the same three decimals as 00012345 → 12.345. A units mismatch
    // gives 2005 for most families, but GSI gives code 0 with ok false.
    const DistanceExchange cases[] = {
        {"Leica word 31 metric", 0, "g\r", {"31..00+00012345 \r\n"}, 0, 0, true, true, 12.345},
        {"Leica word 31 split", 0, "g\r", {"31..01+000", "12500 \r", "\n"}, 1, 0, true, true, 150.0},
        {"Leica units mismatch", 0, "g\r", {"31..01+00012500 \r\n"}, 0, 2005, true, false, -1},
        {"Pentax metric", 1, "b", {"HOM +00012.345\n"}, 0, 0, true, true, 12.345},
        {"Pentax imperial split", 2, "b", {"HOF +0001", "2.0609\n"}, 1, 0, true, true, 150.5},
        {"Pentax error", 1, "b", {"j\n"}, 0, 2008, true, false, -1},
        {"Pentax no tag", 2, "b", {"ABC\n"}, 0, 2014, true, false, -1},
        {"Pentax units mismatch", 1, "b", {"SLF +00012.0600\n"}, 0, 2005, true, false, -1},
        {"GSI metric", 3, "GET/M/WI32\r\n", {"32..10+00012345 \r\n"}, 0, 0, true, true, 12.345},
        {"GSI imperial split", 3, "GET/M/WI32\r\n", {"32..11+0001", "2500 \r\n"}, 1, 0, true, true, 150.0},
        {"GSI tilt", 3, "GET/M/WI32\r\n", {"@W158\r\n"}, 0, 2015, true, false, -1},
        {"GSI mismatch gives no value", 3, "GET/M/WI32\r\n", {"32..11+00012500 \r\n"}, 0, 0, true, false, -1},
        {"GSI-16 opening a block, split", 3, "GET/M/WI32\r\n", {"*32..10+00000000", "00021470 \r\n"}, 0, 0, true,
         true, 21.47},
        {"Sokkia metric", 4, "Eb\r\n", {"Eb 0 01,a,b,c,12.345,x\r\n"}, 0, 0, true, true, 12.345},
        {"Sokkia imperial split", 6, "Eb\r\n", {"Eb 1 01,a,", "b,c,12.500,x\r\n"}, 1, 0, true, true, 150.0},
        {"Sokkia error", 6, "Eb\r\n", {"E114\r\n"}, 0, 2008, true, false, -1},
        {"Sokkia units mismatch", 4, "Eb\r\n", {"Eb 1 01,a,b,c,12.345,x\r\n"}, 0, 2005, true, false, -1},
        {"GoWin metric", 5, "C067\x03\r\n", {kAck + "R 00012345m\r\n"}, 0, 0, true, true, 12.345},
        {"South imperial split", 7, "C067\x03\r\n", {kAck, "R 00012065i\r\n"}, 1, 0, true, true, 150.5},
        {"GoWin feet asked metric", 5, "C067\x03\r\n", {kAck + "R 00012345f\r\n"}, 0, 2005, true, false, -1},
        {"GoWin no tag", 5, "C067\x03\r\n", {kAck + "E\r\n"}, 0, 2014, true, false, -1},
        {"Mato metric", 8, "\x11\r\n", {"0010000 0900000 1234530\r\n"}, 0, 0, true, true, 10.0},
        {"Mato imperial split", 8, "\x11\r\n", {"0010000 09000", "00 1234530\r\n"}, 1, 0, true, true, 393.5},
    };
    for (const DistanceExchange& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh peer and driver per case, so no reply bytes or shot state carry over.
        vxtest::PeerScript script;
        // ReplySplit sends the parts separately, 30 apart, so the driver must join partial reads
        // into one reply.
        script.Expect(c.command).ReplySplit(c.replyParts, 30);
        vxtest::FakeTcpPeer peer(script);
        CVXTacheonDriver t(&m_clock);
        Connect(t, peer, c.type);
        EXPECT_EQ(t.TriggerDistance(), 0);
        Outcome o = ReadDistanceUntilDone(t, c.units);
        EXPECT_EQ(o.code, c.code);
        EXPECT_EQ(o.complete, c.complete);
        EXPECT_EQ(o.ok, c.ok);
        // Refused cases expect -1 because the value output keeps its preset.
        EXPECT_NEAR(o.value, c.value, 1e-9);
        EXPECT_TRUE(peer.Failures().empty());
        std::string all;
        for (const std::string& p : c.replyParts)
            all += p;
        CString last;
        t.GetLastReply(&last);
        // The last reply is the whole reply joined across reads, not only its last piece.
        EXPECT_EQ(last.ToLatin1(), all);
        t.Close();
    }
}

// An angle read in the unit its reply states, or refused with no angle: the caller's value and the
// shot's vertical angle stay as they were.
TEST_F(TacheonOverTcp, AngleExchangesPerFamily)
{
    // Same layout as DistanceExchange, but with one unsplit reply and an angle in whole seconds.
    struct AngleExchange {
        int type;
        std::string command, reply;
        int code;
        bool ok;
        int angle;
    };
    const AngleExchange cases[] = {
        {1, "e", "HHD +0123.45.30\n", 0, true, kAngle},
        {3, "GET/M/WI21\r\n", "21.324+12345300 \r\n", 0, true, kAngle},
        // 137.50926 gon and 137.5093 gon, cut to whole seconds.
        {3, "GET/M/WI21\r\n", "*21.322+0000000013750926 \r\n", 0, true, kAngle},
        {7, "C067\x03\r\n", kAck + "R" + std::string(18, '.') + "1375093g\r\n", 0, true, kAngle},
        {4, "Ee\r\n", "Ee,a,b,c,90.0000,123.4530\r\n", 0, true, kAngle},
        {5, "C067\x03\r\n", kAck + "R" + std::string(18, '.') + "1234530\r\n", 0, true, kAngle},
        {8, "\x11\r\n", "0010000 0900000 1234530\r\n", 0, true, kAngle},
        // Refused: a unit no reading takes, and 60 minutes (no angle at all).
        {3, "GET/M/WI21\r\n", "21.326+13717421 \r\n", 2005, false, -1},
        {5, "C067\x03\r\n", kAck + "R" + std::string(18, '.') + "1360970x\r\n", 2005, false, -1},
        {3, "GET/M/WI21\r\n", "21.324+13760000 \r\n", 0, false, -1},
    };
    for (const AngleExchange& c : cases) {
        // Traced by the reply text, since these cases carry no label.
        SCOPED_TRACE(c.reply);
        vxtest::PeerScript script;
        script.Expect(c.command).Reply(c.reply);
        vxtest::FakeTcpPeer peer(script);
        CVXTacheonDriver t(&m_clock);
        Connect(t, peer, c.type);
        EXPECT_EQ(t.TriggerAngle(), 0);
        Outcome o = ReadAngleUntilDone(t);
        EXPECT_EQ(o.code, c.code);
        EXPECT_TRUE(o.complete);
        EXPECT_EQ(o.ok, c.ok);
        EXPECT_EQ(o.angle, c.angle);
        EXPECT_TRUE(peer.Failures().empty());
        // On a refusal, the kept shot's vertical angle must still be the 0 that a fresh driver
        // starts with.
        if (!c.ok) {
            CTacheonComponent shot;
            t.GetComponent(&shot);
            EXPECT_EQ(shot.m_vertAngle, 0);
        }
    }
}

// Type 6: the first angle request is refused, and the read returns 2016 without completing.
// SendAcknowledge then sends the bytes the script expects next, and a second trigger gets the
// angle, which also becomes the shot's vertical angle.
TEST_F(TacheonOverTcp, RefusedAngleIsAskedAgainAndAcknowledged)
{
    vxtest::PeerScript script;
    script.Expect("Ee\r\n").Reply("\x15").Expect("\x12\r\n").Expect("Ee\r\n").Reply("Ee,a,b,c,90.0000,123.4530\r\n");
    vxtest::FakeTcpPeer peer(script);
    CVXTacheonDriver t(&m_clock);
    Connect(t, peer, 6);
    t.TriggerAngle();
    Outcome o = ReadAngleUntilDone(t);
    EXPECT_EQ(o.code, 2016);
    EXPECT_FALSE(o.complete);
    t.SendAcknowledge();
    t.TriggerAngle();
    o = ReadAngleUntilDone(t);
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(o.angle, kAngle);
    CTacheonComponent shot;
    t.GetComponent(&shot);
    EXPECT_EQ(shot.m_vertAngle, kAngle);
    // Only a completed script shows that every expected command arrived; without this wait, the
    // failures check could pass early.
    EXPECT_TRUE(peer.WaitForScriptsCompleted(1));
    EXPECT_TRUE(peer.Failures().empty());
}

// Type 1: one distance reply carries slope, horizontal and height words, but only horizontal and
// height reach the shot while slope stays 0. The angle reply holds only the vertical angle, so
// ReadAngle gives 0 while the shot keeps 89°59'50" = 323990 seconds. Close then Open empties the
// shot.
TEST_F(TacheonOverTcp, ShotCollectsDistanceAndHeightAndOpenResetsIt)
{
    vxtest::PeerScript script;
    script.Expect("b").Reply("SLM +00013.000 HOM +00012.345 VEM -00001.200\n").Expect("e").Reply(
        "VVD +0089.59.50\n");
    vxtest::FakeTcpPeer peer(script);
    CVXTacheonDriver t(&m_clock);
    Connect(t, peer, 1);
    t.TriggerDistance();
    Outcome o = ReadDistanceUntilDone(t, 0);
    EXPECT_TRUE(o.ok);
    EXPECT_DOUBLE_EQ(o.value, 12.345);
    t.TriggerAngle();
    o = ReadAngleUntilDone(t);
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(o.angle, 0); // only the vertical angle came
    CTacheonComponent shot;
    t.GetComponent(&shot);
    EXPECT_DOUBLE_EQ(shot.m_horizDist, 12.345);
    EXPECT_DOUBLE_EQ(shot.m_heightDiff, -1.2);
    EXPECT_EQ(shot.m_slopeDist, 0.0);
    EXPECT_EQ(shot.m_vertAngle, 89 * 3600 + 59 * 60 + 50);
    t.Close();
    // Open alone resets the shot; no new reading is taken before the check.
    ASSERT_EQ(t.Open(), 0);
    t.GetComponent(&shot);
    EXPECT_EQ(shot.m_horizDist, 0.0);
    EXPECT_EQ(shot.m_vertAngle, 0);
}

// After a finished reply, another read with no new bytes returns 0 and clears both flags, though
// they were preset to 1. It leaves the value untouched and still reports count 15, the length of
// "HOM +00012.345\n" (4 + 10 + 1).
TEST_F(TacheonOverTcp, SecondReadWithNothingNewLeavesFlagsFalse)
{
    vxtest::PeerScript script;
    script.Expect("b").Reply("HOM +00012.345\n");
    vxtest::FakeTcpPeer peer(script);
    CVXTacheonDriver t(&m_clock);
    Connect(t, peer, 1);
    t.TriggerDistance();
    ASSERT_TRUE(ReadDistanceUntilDone(t, 0).ok);
    int count = 0;
    char complete = 1, ok = 1;
    double value = -1;
    EXPECT_EQ(t.ReadDistance(0, &count, &complete, &ok, &value), 0);
    EXPECT_FALSE(complete);
    EXPECT_FALSE(ok);
    EXPECT_EQ(value, -1);
    EXPECT_EQ(count, 15);
}

// Type 3: QueryUnits sends the units query, and ReadUnits with unit 0 ends complete and ok yet
// returns 2005. SendText writes the text bare. ClearInstrument writes its clear five times in one
// write and pauses 2000 once, and Close pauses 500 last.
TEST_F(TacheonOverTcp, CommandsAcknowledgementsAndTexts)
{
    vxtest::PeerScript script;
    // Type 3: units query, text, clear (five times in one write), then a GoWin-style sequence.
    script.Expect("CONF/41\r\n").Reply("0041,0003\r\n").Expect("a").Expect("b\r\nb\r\nb\r\nb\r\nb\r\n");
    vxtest::FakeTcpPeer peer(script);
    CVXTacheonDriver t(&m_clock);
    Connect(t, peer, 3);
    t.QueryUnits();
    int count = 0;
    char complete = 0, ok = 0;
    int code = -1;
    // ReadUnits is polled up to 50 times until the reply completes.
    for (int i = 0; i < 50 && !complete; ++i)
        code = t.ReadUnits(0, &count, &complete, &ok);
    EXPECT_EQ(code, 2005);
    EXPECT_TRUE(complete);
    EXPECT_TRUE(ok);
    t.SendText("a");
    // Cleared so that only ClearInstrument's pauses are compared.
    m_clock.ClearSleeps();
    t.ClearInstrument();
    EXPECT_EQ(m_clock.Sleeps(), std::vector<int>{2000});
    EXPECT_TRUE(peer.WaitForScriptsCompleted(1));
    EXPECT_TRUE(peer.Failures().empty());
    t.Close();
    EXPECT_EQ(m_clock.Sleeps().back(), 500);
}

// Type 5 sends nothing for SendText or QueryUnits, and sends kAck for each acknowledge call. Its
// ReadUnits reports complete and ok at once with code 0, though no reply came.
TEST_F(TacheonOverTcp, ModelsThatTakeNoTextGetNothing)
{
    // A peer with no script only records what it receives.
    vxtest::FakeTcpPeer peer;
    CVXTacheonDriver t(&m_clock);
    Connect(t, peer, 5);
    t.SendText("a");
    t.QueryUnits();
    t.SendAcknowledge();
    t.SendAcknowledge2();
    // Waits for two kAcks' worth of bytes; any text or query bytes would show up in the comparison
    // below.
    ASSERT_TRUE(vxtest::WaitUntil([&] { return peer.Received().Size() >= 2 * kAck.size(); }));
    EXPECT_EQ(peer.Received().Text(), kAck + kAck);
    int count = 0;
    char complete = 0, ok = 0;
    EXPECT_EQ(t.ReadUnits(1, &count, &complete, &ok), 0);
    EXPECT_TRUE(complete && ok);
}

// Type 3 sends its wake-up, accepts any answer and follows with the setting command. Type 0 sends
// its wake-up again after a wrong answer and, on "POW ON\r", follows with "o\r"; two wrong answers
// give 1. A type 4 driver returns 0 without any link.
TEST_F(TacheonOverTcp, PowerOn)
{
    {
        vxtest::PeerScript script;
        script.Expect("a\r\n").Reply("?\r\n").Expect("SET/36/1\r\n");
        vxtest::FakeTcpPeer peer(script);
        CVXTacheonDriver t(&m_clock);
        // A 1000 ms link time-out, so each wake-up reply is waited for long enough.
        Connect(t, peer, 3, 1000);
        EXPECT_EQ(t.PowerOn(), 0);
        EXPECT_TRUE(peer.WaitForScriptsCompleted(1));
        EXPECT_TRUE(peer.Failures().empty());
    }
    {
        vxtest::PeerScript script;
        script.Expect("a\r").Reply("x").Expect("a\r").Reply("POW ON\r").Expect("o\r");
        vxtest::FakeTcpPeer peer(script);
        CVXTacheonDriver t(&m_clock);
        Connect(t, peer, 0, 1000);
        EXPECT_EQ(t.PowerOn(), 0);
        EXPECT_TRUE(peer.WaitForScriptsCompleted(1));
        EXPECT_TRUE(peer.Failures().empty());
    }
    {
        vxtest::PeerScript script;
        script.Expect("a\r").Reply("x").Expect("a\r").Reply("y");
        vxtest::FakeTcpPeer peer(script);
        CVXTacheonDriver t(&m_clock);
        Connect(t, peer, 0, 1000);
        EXPECT_EQ(t.PowerOn(), 1);
    }
    // Never opened, and given no link settings.
    CVXTacheonDriver other(&m_clock);
    other.SetLaserType(4);
    EXPECT_EQ(other.PowerOn(), 0);
}

// A refused port gives 10061, leaves no socket, makes the link check false and keeps the code. An
// empty host gives 10022. A serial port that is not linked under an empty data folder gives 2000.
TEST_F(TacheonOverTcp, FailedOpensNeverReportSuccess)
{
    CVXTacheonDriver t(&m_clock);
    int connection = -1;
    // A port with no listener, so the connect is refused.
    int port = vxtest::UnusedTcpPort();
    CString host("127.0.0.1");
    t.SetConnectionType(&connection);
    t.SetNetworkSettings(&host, &port);
    EXPECT_EQ(t.Open(), 10061); // connection refused
    EXPECT_FALSE(t.IsSocketOpen());
    EXPECT_FALSE(t.CheckLinkAndDropIfLost());
    EXPECT_EQ(t.GetLinkError(), 10061);

    CString noHost("");
    t.SetNetworkSettings(&noHost, &port);
    EXPECT_EQ(t.Open(), 10022); // invalid host address

    vxtest::TempDir data;
    // The empty temporary folder holds no port 7 for the serial open.
    vx::SetDataFolderOverride(data.path());
    int serial = 7, baud = 9600, parity = 2, bits = 8, stop = 0;
    t.SetConnectionType(&serial);
    t.SetSerialSettings(&serial, &baud, &parity, &bits, &stop, 0);
    EXPECT_EQ(t.Open(), 2000);
    // Cleared so that later tests see the normal data folder.
    vx::SetDataFolderOverride({});
}

// A station that hangs up or resets the link is gone: the driver closes its socket and keeps the
// reason, and the next Open reaches the station again. One that is silent stays open.
TEST_F(TacheonOverTcp, StationThatHangsUpClosesTheLinkUntilTheNextOpen)
{
    // script runs on the first connection; the later script set below answers the reconnect.
    struct Case {
        const char* what;
        vxtest::PeerScript script;
        bool read; // the hang-up is found by a read (else by the link check alone)
    };
    // A hang-up and a reset both end as link error 10054. The third case skips the read to show
    // that the link check alone finds the loss.
    const Case cases[] = {
        {"hang-up found by a read", vxtest::PeerScript().Expect("b").Hangup(), true},
        {"reset found by a read", vxtest::PeerScript().Expect("b").Reset(), true},
        {"hang-up found by the link check", vxtest::PeerScript().Expect("b").Hangup(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vxtest::FakeTcpPeer peer(c.script);
        peer.SetLaterScript(vxtest::PeerScript().Expect("b").Reply("HOM +00012.345\n"));
        CVXTacheonDriver t(&m_clock);
        // A 50 ms link time-out keeps each of up to 20 reads short.
        Connect(t, peer, 1, 50);
        // The link is up before the trigger, so the later false comes from the hang-up.
        EXPECT_TRUE(t.CheckLinkAndDropIfLost());
        t.TriggerDistance();
        // The peer has dropped the client before the driver looks.
        ASSERT_TRUE(peer.WaitForNoClient());
        if (c.read) {
            Outcome o = ReadDistanceUntilDone(t, 0, 20);
            EXPECT_EQ(o.code, 0); // no device error: the link's own failure
            EXPECT_FALSE(o.complete);
        }
        // Polled, since the loss may reach the driver only after the peer's close arrives.
        EXPECT_TRUE(vxtest::WaitUntil([&] { return !t.CheckLinkAndDropIfLost(); }));
        EXPECT_FALSE(t.IsSocketOpen());
        EXPECT_EQ(t.GetLinkError(), 10054);

        ASSERT_NO_FATAL_FAILURE(ExpectTheNextOpenMeasures(t, peer));
        t.Close();
        // A deliberate close clears the kept reason.
        EXPECT_EQ(t.GetLinkError(), 0); // closed on purpose
    }
    // A silent peer: reads with a 10 ms time-out never complete, yet the link check stays true and
    // no error is kept, so silence alone does not drop the link.
    vxtest::FakeTcpPeer silent(vxtest::PeerScript().Silence());
    CVXTacheonDriver t(&m_clock);
    Connect(t, silent, 1, 10);
    t.TriggerDistance();
    for (int i = 0; i < 20; ++i) {
        EXPECT_FALSE(ReadDistanceUntilDone(t, 0, 1).complete);
        EXPECT_TRUE(t.CheckLinkAndDropIfLost());
    }
    EXPECT_EQ(t.GetLinkError(), 0);
}

// The read or the send that finds the station gone drops the link itself and keeps the reason,
// without the link check: a host with no link slots to call never asks. The next Open connects
// again.
TEST_F(TacheonOverTcp, TheReadOrSendThatFindsTheStationGoneDropsTheLink)
{
    // script runs on the first connection; the later script answers "b" on the reconnect.
    struct Case {
        const char* what;
        vxtest::PeerScript script;
        bool bySend; // found by the next command sent, else by the next read
    };
    const Case cases[] = {
        {"hang-up found by a read", vxtest::PeerScript().Expect("b").Hangup(), false},
        {"reset found by a read", vxtest::PeerScript().Expect("b").Reset(), false},
        {"hang-up found by a send", vxtest::PeerScript().Expect("b").Hangup(), true},
        {"reset found by a send", vxtest::PeerScript().Expect("b").Reset(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vxtest::FakeTcpPeer peer(c.script);
        peer.SetLaterScript(vxtest::PeerScript().Expect("b").Reply("HOM +00012.345\n"));
        CVXTacheonDriver t(&m_clock);
        // A read waits this long for the station, so the hang-up is seen within that one read.
        Connect(t, peer, 1, 1000);
        EXPECT_EQ(t.TriggerDistance(), 0);
        ASSERT_TRUE(peer.WaitForNoClient());
        if (c.bySend) {
            // A send checks without waiting: the station's close has to be here first.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            // This second trigger meets the closed socket and drops the link while still returning
            // 0.
            EXPECT_EQ(t.TriggerDistance(), 0);
        } else {
            int count = 0;
            char complete = 0, ok = 0;
            double value = -1;
            EXPECT_EQ(t.ReadDistance(0, &count, &complete, &ok, &value), 0); // no device error
            EXPECT_FALSE(complete);
            EXPECT_FALSE(ok);
        }
        // Dropped by the read or the send itself, with no link check called.
        EXPECT_FALSE(t.IsSocketOpen());
        EXPECT_EQ(t.GetLinkError(), 10054);
        // Nothing more goes out on the dropped link.
        EXPECT_EQ(t.TriggerDistance(), 0);
        // Connection 1 saw only the first "b", so the trigger after the drop wrote nothing.
        EXPECT_EQ(peer.ReceivedOn(1), "b");

        ASSERT_NO_FATAL_FAILURE(ExpectTheNextOpenMeasures(t, peer));
        t.Close();
    }
}

// A driver built without a clock and never opened. It has nine types (0 to 8) and two modes, and
// out-of-range indexes give empty names. With a full circle of 1296000 seconds, type 4 measures
// across zero from 1296000 - 1000 to 1000 as 2000, and type 8 gives 1296000 - 1000000 = 296000 for
// 0 to 1000000. 324000 seconds is 90°, so sides 3 and 4 give 5.
TEST(TacheonDriver, ListsAndGeometryFollowTheLaserType)
{
    CVXTacheonDriver t;
    CString s;
    t.GetVersion(&s);
    EXPECT_EQ(s, "1.20");
    int n = 0;
    t.GetLaserTypeCount(&n);
    EXPECT_EQ(n, 9);
    t.GetLaserTypeName(7, &s);
    EXPECT_EQ(s, "South Station NTS-352R");
    t.GetLaserTypeName(9, &s);
    EXPECT_EQ(s, "");
    t.GetModeCount(&n);
    EXPECT_EQ(n, 2);
    t.GetModeName(1, &s);
    EXPECT_EQ(s, "Point To Point");
    t.GetModeName(2, &s);
    EXPECT_EQ(s, "");
    t.GetAngleDivisor(&n);
    EXPECT_EQ(n, 8000);
    EXPECT_EQ(t.GetLaserTypeFlags(0), 15);
    EXPECT_EQ(t.GetLaserTypeFlags(3), 0);
    int angle = 0;
    t.SetLaserType(4);
    t.AngleBetween(1296000 - 1000, 1000, &angle, 8000);
    EXPECT_EQ(angle, 2000);
    t.SetLaserType(8);
    t.AngleBetween(0, 1000000, &angle, 8000);
    EXPECT_EQ(angle, 296000);
    double d = 0;
    EXPECT_EQ(t.TriangularDistance(5, 5, 7, 0, 10, 10, &d), 2003);
    EXPECT_EQ(t.PointToPointDistance(3, 4, 324000, &d), 0);
    EXPECT_NEAR(d, 5.0, 1e-6);
}

namespace {

// The system's clock, noting when the driver is in one of its pauses.
class NotedSystemClock : public IDeviceClock {
public:
    uint32_t Tick() override { return SystemDeviceClock().Tick(); }
    // Counts sleepers around a real sleep, so another thread can see that the driver is inside a
    // pause.
    void Sleep(int ms) override
    {
        ++m_sleeping;
        SystemDeviceClock().Sleep(ms);
        --m_sleeping;
    }
    bool Sleeping() const { return m_sleeping > 0; }

private:
    // Atomic because the test thread reads it while the window thread sleeps.
    std::atomic<int> m_sleeping{0};
};

} // namespace

// A close from outside while the driver waits for a silent station on the window's thread (its
// clearing and wake-up pauses, the wait for a reply) ends the wait at once: the call returns long
// before the wait was over, so the program can end. Once the waits are restored they last again.
TEST_F(TacheonOverTcp, ACloseFromOutsideEndsTheWaitsForTheStationAtOnce)
{
    // call runs on a separate thread, standing in for the window's work.
    struct Case {
        const char* what;
        int type;
        int linkTimeoutMs;
        std::function<void(CVXTacheonDriver&)> call;
        // The wait is the clock's from its start (else the link's first): the close comes once
        // the driver is in it.
        bool clockFirst;
    };
    // Clearing and wake-up use type 0 with 1000 ms; the read uses type 1 with 5000 ms, so a full
    // wait would far exceed the 1000 ms the test allows.
    const Case cases[] = {
        {"clearing", 0, 1000, [](CVXTacheonDriver& t) { t.ClearInstrument(); }, true},
        {"wake-up, unanswered", 0, 1000, [](CVXTacheonDriver& t) { t.PowerOn(); }, true},
        {"reply: the link's wait, then the clock's", 1, 5000,
         [](CVXTacheonDriver& t) {
             int count = 0;
             char complete = 0, ok = 0;
             double value = 0;
             t.ReadDistance(0, &count, &complete, &ok, &value);
         },
         false},
    };
    using Clock = std::chrono::steady_clock;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vxtest::FakeTcpPeer peer(vxtest::PeerScript().Silence());
        NotedSystemClock clock;
        CVXTacheonDriver t(&clock);
        ASSERT_NO_FATAL_FAILURE(Connect(t, peer, c.type, c.linkTimeoutMs));
        // started and done are shared with the window thread. returned is written before done is
        // set, so reading it after the join is ordered.
        std::atomic<bool> started{false}, done{false};
        Clock::time_point returned;
        std::thread window([&] {
            started = true;
            c.call(t);
            returned = Clock::now();
            done = true;
        });
        // For the clock-first cases the close must come once the driver is sleeping; for the read,
        // once the thread has started.
        ASSERT_TRUE(vxtest::WaitUntil([&] { return c.clockFirst ? clock.Sleeping() : started.load(); }));
        const Clock::time_point asked = Clock::now();
        // Ends the device waits from a thread other than the one waiting.
        vx::EndDeviceWaits();
        // Allows up to 20000 ms, so the thread can be joined even if the call does not return
        // early.
        const bool ended = vxtest::WaitUntil([&] { return done.load(); }, 20000);
        window.join();
        // Restored before the assertions, since a failed ASSERT returns early and would leave the
        // waits ended for later tests.
        vx::RestoreDeviceWaits();
        ASSERT_TRUE(ended);
        // Measured from the close, not from the start of the call.
        EXPECT_LT(returned - asked, std::chrono::milliseconds(1000));
    }
    const Clock::time_point before = Clock::now();
    // After the restore, a 50 ms wait runs its full length and reports true.
    EXPECT_TRUE(vx::DeviceWait(50));
    EXPECT_GE(Clock::now() - before, std::chrono::milliseconds(50));
}

// ---- serial: one exchange per family over a pseudo-terminal --------------------------------------

namespace {

// Each test gets a fresh temporary data folder, so the ports it links live there and vanish with
// it.
class TacheonOverSerial : public ::testing::Test {
protected:
    void SetUp() override { vx::SetDataFolderOverride(m_data.path()); }
    // Cleared after each test.
    void TearDown() override { vx::SetDataFolderOverride({}); }

    vxtest::TempDir m_data;
    vxtest::FakeDeviceClock m_clock;
};

// Serial reads are polled against WaitUntil's deadline instead of a count of attempts; the outcome
// is the last read, even if the deadline passes.
Outcome ReadDistanceOverSerial(CVXTacheon& t, int units)
{
    Outcome o;
    vxtest::WaitUntil([&] {
        int count = 0;
        char complete = 0, ok = 0;
        double value = -1;
        o.code = t.ReadDistance(units, &count, &complete, &ok, &value);
        o.complete = complete;
        o.ok = ok;
        o.value = value;
        return complete || o.code != 0;
    });
    return o;
}

} // namespace

// The codes as pinned here: parity 0 even, 1 mark, 2 none, 3 odd, 4 space, and anything else none.
// Stop bits 0 give one, and 1 and 2 give two. Flow 1 gives RTS/CTS, 5 gives XON/XOFF, and 2 gives
// none.
TEST(TacheonSerialSettings, CodesAreTheSettingsCodes)
{
    EXPECT_EQ(CVXTacheonDriver::ParityFromCode(0), CSerialPort::EvenParity);
    EXPECT_EQ(CVXTacheonDriver::ParityFromCode(1), CSerialPort::MarkParity);
    EXPECT_EQ(CVXTacheonDriver::ParityFromCode(2), CSerialPort::NoParity);
    EXPECT_EQ(CVXTacheonDriver::ParityFromCode(3), CSerialPort::OddParity);
    EXPECT_EQ(CVXTacheonDriver::ParityFromCode(4), CSerialPort::SpaceParity);
    EXPECT_EQ(CVXTacheonDriver::ParityFromCode(9), CSerialPort::NoParity);
    EXPECT_EQ(CVXTacheonDriver::StopBitsFromCode(0), CSerialPort::OneStopBit);
    EXPECT_EQ(CVXTacheonDriver::StopBitsFromCode(1), CSerialPort::TwoStopBits);
    EXPECT_EQ(CVXTacheonDriver::StopBitsFromCode(2), CSerialPort::TwoStopBits);
    EXPECT_EQ(CVXTacheonDriver::FlowFromCode(1), CSerialPort::CtsRtsFlowControl);
    EXPECT_EQ(CVXTacheonDriver::FlowFromCode(5), CSerialPort::XonXoffFlowControl);
    EXPECT_EQ(CVXTacheonDriver::FlowFromCode(2), CSerialPort::NoFlowControl);
}

TEST_F(TacheonOverSerial, OneExchangePerFamilyWithTheLineSettings)
{
    // The settings in the driver's codes, followed by the termios bits the line must then carry.
    struct SerialCase {
        int type;
        int baud, parity, dataBits, stopBits, flow;
        speed_t speed;
        tcflag_t parityBits;
        bool twoStops, rtsCts;
        std::string command, reply;
        double value;
    };
    // Parity code 0 sets PARENB alone (even), 3 adds PARODD, and 1 (mark) adds PARODD and CMSPAR.
    // Stop codes 1 and 2 both give CSTOPB, and flow 1 gives CRTSCTS.
    const SerialCase cases[] = {
        {0, 9600, 0, 7, 2, 0, B9600, PARENB, true, false, "g\r", "31..00+00012345 \r\n", 12.345},
        {1, 4800, 2, 8, 0, 0, B4800, 0, false, false, "b", "HOM +00012.345\n", 12.345},
        {3, 19200, 3, 7, 0, 1, B19200, PARENB | PARODD, false, true, "GET/M/WI32\r\n",
         "32..10+00012345 \r\n", 12.345},
        {3, 9600, 2, 8, 0, 0, B9600, 0, false, false, "GET/M/WI32\r\n", "*32..10+0000000000021470 \r\n", 21.47},
        {4, 1200, 2, 8, 1, 0, B1200, 0, true, false, "Eb\r\n", "Eb 0 01,a,b,c,12.345,x\r\n", 12.345},
        {5, 38400, 1, 8, 0, 0, B38400, PARENB | PARODD | CMSPAR, false, false, "C067\x03\r\n", kAck + "R 00012345m\r\n", 12.345},
        {8, 9600, 2, 8, 0, 0, B9600, 0, false, false, "\x11\r\n", "0010000 0900000 1234530\r\n", 10.0},
    };
    for (const SerialCase& c : cases) {
        SCOPED_TRACE(c.type);
        vxtest::PtyPair pty;
        int com = 5;
        // Makes the pseudo-terminal reachable as port 5 under the temporary ports folder.
        pty.LinkAs(com, vx::PortsFolder());
        CVXTacheonDriver t(&m_clock);
        t.SetConnectionType(&com);
        // com serves as both the connection type and the port number.
        t.SetSerialSettings(&com, &c.baud, &c.parity, &c.dataBits, &c.stopBits, c.flow);
        t.SetLaserType(c.type);
        ASSERT_EQ(t.Open(), 0);
        ASSERT_TRUE(t.IsSerialOpen());
        termios tio = pty.SlaveAttributes();
        EXPECT_EQ(cfgetospeed(&tio), c.speed);
        // A pseudo-terminal always reports 8 bits without parity but keeps the parity kind.
        EXPECT_EQ(tio.c_cflag & (PARODD | CMSPAR), c.parityBits & (PARODD | CMSPAR));
        EXPECT_EQ((tio.c_cflag & CSTOPB) != 0, c.twoStops);
        EXPECT_EQ((tio.c_cflag & CRTSCTS) != 0, c.rtsCts);

        t.TriggerDistance();
        // Reads exactly the command's bytes, so the reply is written only after the whole command
        // has come.
        EXPECT_EQ(pty.ReadExactly(c.command.size()), c.command);
        pty.Write(c.reply);
        Outcome o = ReadDistanceOverSerial(t, 0);
        EXPECT_EQ(o.code, 0);
        EXPECT_TRUE(o.complete);
        EXPECT_TRUE(o.ok);
        EXPECT_NEAR(o.value, c.value, 1e-9);
        t.Close();
        EXPECT_FALSE(t.IsSerialOpen());
    }
}

namespace {

// The station on a pseudo-terminal at COM5, as this model.
void OpenOnPty(CVXTacheonDriver& t, vxtest::PtyPair& pty, int type, int baud = 9600)
{
    // Fixed line settings: 8 data bits, parity code 2 (none), stop code 0 and no flow control.
    int com = 5, parity = 2, bits = 8, stop = 0;
    pty.LinkAs(com, vx::PortsFolder());
    t.SetConnectionType(&com);
    t.SetSerialSettings(&com, &baud, &parity, &bits, &stop, 0);
    t.SetLaserType(type);
    ASSERT_EQ(t.Open(), 0);
}

} // namespace

// A reply that fills the whole receive buffer without its line end (a 5000-digit distance) can
// never complete: the read ends as a whole reply without a value, for distance, angle and units.
TEST_F(TacheonOverSerial, AReplyTooLongForTheBufferEndsWithoutAValue)
{
    // 5005 bytes with no line end, read as a distance (type 1), an angle (type 1) and units (type
    // 3).
    const std::string endless = "SLM +" + std::string(5000, '1');
    for (int read = 0; read < 3; ++read) {
        SCOPED_TRACE(read);
        vxtest::PtyPair pty;
        CVXTacheonDriver t(&m_clock);
        OpenOnPty(t, pty, read == 2 ? 3 : 1);
        pty.Write(endless);
        int count = 0;
        // ok is preset to 1 to show that the read clears it.
        char complete = 0, ok = 1;
        int code = -1;
        ASSERT_TRUE(vxtest::WaitUntil([&] {
            double value = 0;
            int angle = 0;
            code = read == 0   ? t.ReadDistance(0, &count, &complete, &ok, &value)
                   : read == 1 ? t.ReadAngle(&count, &complete, &ok, &angle)
                               : t.ReadUnits(0, &count, &complete, &ok);
            return complete != 0 || code != 0;
        }));
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(complete);
        EXPECT_FALSE(ok);
        // count stops at the buffer size.
        EXPECT_EQ(count, CVXTacheonDriver::kBufferSize);
        t.Close();
    }
}

// The station's serial line gone: the link is no longer there and says why, whether a poll, a read
// or a command written into the dead line finds it; nothing reads as a serial failure of the read.
// A line that is there but silent stays.
TEST_F(TacheonOverSerial, ALostLineEndsTheLink)
{
    // Polled finds the loss by the link check alone, Read by a read, and Written by a trigger.
    enum How { Polled, Read, Written };
    for (How how : {Polled, Read, Written}) {
        SCOPED_TRACE(how);
        vxtest::PtyPair pty;
        CVXTacheonDriver t(&m_clock);
        OpenOnPty(t, pty, 1);
        // Twenty reads on the live but silent line neither fail nor drop it.
        for (int i = 0; i < 20; ++i) {
            EXPECT_EQ(ReadDistanceUntilDone(t, 0, 1).code, 0);
            ASSERT_TRUE(t.CheckLinkAndDropIfLost());
        }
        EXPECT_EQ(t.GetLinkError(), 0);
        // Closing the master end is the lost line.
        pty.CloseMaster();
        if (how == Read) {
            Outcome o = ReadDistanceUntilDone(t, 0, 1);
            EXPECT_EQ(o.code, 0);
            EXPECT_FALSE(o.complete);
        } else if (how == Written) {
            t.TriggerDistance();
        }
        // Read and Written must already have closed the port; Polled leaves it open until the
        // check below.
        if (how != Polled) {
            EXPECT_FALSE(t.IsSerialOpen());
        }
        EXPECT_FALSE(t.CheckLinkAndDropIfLost());
        EXPECT_EQ(t.GetLinkError(), SerialLinkErrorCode(SerialFailure::LineLost));
        EXPECT_FALSE(t.IsSerialOpen());
        // Must not fail with no port open.
        t.TriggerDistance(); // nothing to write into
    }
}

// Every rate the baud list offers is set on the line, also the one without a speed constant; a
// serial open that fails keeps why.
TEST_F(TacheonOverSerial, EveryOfferedRateIsSetAndAFailedOpenSaysWhy)
{
    // One pseudo-terminal is reused for every rate, with a fresh driver each time.
    vxtest::PtyPair pty;
    for (int baud : {300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600, 115200}) {
        SCOPED_TRACE(baud);
        CVXTacheonDriver t(&m_clock);
        OpenOnPty(t, pty, 1, baud);
        // Read back from the master end. 14400 has no termios speed constant, and it is checked
        // the same way.
        EXPECT_EQ(vx::SerialLineRate(pty.MasterFd()), static_cast<uint32_t>(baud));
        t.TriggerDistance();
        EXPECT_EQ(pty.ReadExactly(1), "b");
        pty.Write("HOM +00012.345\n");
        Outcome o = ReadDistanceOverSerial(t, 0);
        EXPECT_TRUE(o.ok);
        EXPECT_NEAR(o.value, 12.345, 1e-9);
        t.Close();
    }
    // Holding port 5 open elsewhere makes the driver's open fail as in use. Once it is released,
    // the same driver opens and clears the kept reason.
    CSerialPort other;
    other.Open(5, 9600);
    CVXTacheonDriver t(&m_clock);
    int com = 5, baud = 9600, parity = 2, bits = 8, stop = 0;
    t.SetConnectionType(&com);
    t.SetSerialSettings(&com, &baud, &parity, &bits, &stop, 0);
    EXPECT_EQ(t.Open(), TACHEON_ERR_SERIAL);
    EXPECT_EQ(t.GetLinkError(), SerialLinkErrorCode(SerialFailure::InUse));
    other.Close();
    EXPECT_EQ(t.Open(), 0);
    EXPECT_EQ(t.GetLinkError(), 0);
}
