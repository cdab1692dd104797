// The wind driver against simulated gauges: a scripted peer on loopback TCP for each module type,
// and one exchange per module type over a pseudo-terminal standing in for the serial cable.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <termios.h>

#include "foundation/CSerialPort.h"
#include "foundation/DataFolder.h"
#include "foundation/SerialLineRate.h"
#include "foundation/KRNode.h"
#include "foundation/SocketError.h"
#include "plugins/wind/CVXWindDriver.h"
#include "tests/support/FakeDeviceClock.h"
#include "tests/support/FakeTcpPeer.h"
#include "tests/support/PtyPair.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

using namespace wind;

namespace {

// Wraps a value field in the command gauge's reply framing with a fixed "0013" header;
// CommandGaugeReplyThatDoesNotParse swaps it for "0014" to get a reply the driver rejects.
std::string Reply(const std::string& field)
{
    return std::string("\x10") + "0013" + field + "\x04";
}

// Builds one streaming-gauge frame holding two comma-separated fields. The first becomes the wind
// value ("+01.20" reads as 1.2); GetDirection is derived from the pair, giving 22 for ("+01.20",
// "-00.50") and 316 for ("+01.00", "+01.00").
std::string StreamFrame(const std::string& first, const std::string& second)
{
    return std::string("\x02") + "WG" + first + "," + second + "\x03";
}

// Fixture with a registry holding the Wind group, the module type and the four type names. Tests
// pick a module type by writing m_node->m_value; the driver reads it again on each call. The fake
// clock starts at 100000 ms and m_readings is shared, so checks after a driver is gone still see
// what it stored.
class WindTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KRRegisterTypes();
        for (const char* group : {"Wind\\:=", "Strings\\:=", "Strings\\Dialogs\\:=", "Strings\\Dialogs\\Preferences\\:=",
                                  "Strings\\Dialogs\\Preferences\\Wind\\:="})
            m_root.AddLine(group);
        m_root.AddLine("Wind\\ModuleType:Int=0");
        m_root.AddLine("Strings\\Dialogs\\Preferences\\Wind\\Off:String=Off");
        m_root.AddLine("Strings\\Dialogs\\Preferences\\Wind\\Standard:String=AER-Breeze");
        m_root.AddLine("Strings\\Dialogs\\Preferences\\Wind\\Orvo:String=AER-Orvo");
        m_root.AddLine("Strings\\Dialogs\\Preferences\\Wind\\OrvoController:String=AER-Orvo Controller");
        m_node = m_root.GetInt("\\Wind\\ModuleType");
        // Every test writes through m_node, so a missing node must stop the test here rather than
        // crash it.
        ASSERT_NE(m_node, nullptr);
    }

    // A connection type of -1 selects TCP (serial tests pass the port number instead). Open can
    // return 0 while the connect is still pending, so this waits until both the peer has seen the
    // connection and the driver reports its socket connected.
    void Connect(CVXWindDriver& w, const vxtest::FakeTcpPeer& peer)
    {
        int connection = -1, port = peer.Port();
        CString host("127.0.0.1");
        w.SetConnectionType(&connection);
        w.SetNetworkSettings(&host, &port);
        ASSERT_EQ(w.Open(), 0);
        ASSERT_TRUE(peer.WaitForConnections(1));
        ASSERT_TRUE(vxtest::WaitUntil([&] { return w.IsSocketConnected(); }));
    }

    // The defaults are sentinels: -1 and -99 left in place show that ReadWind never wrote that
    // field.
    struct Read {
        int code = -1;
        bool complete = false, got = false;
        double value = -99;
        int count = -1;
    };

    // Polls ReadWind until a read completes or reports an error. The value is reset to -99 on
    // every pass so an earlier pass cannot leave a stale number behind. The WaitUntil result is
    // ignored, so on a timeout the last attempt is returned as it stands.
    Read ReadWindUntilComplete(CVXWindDriver& w)
    {
        Read r;
        vxtest::WaitUntil([&] {
            char complete = 0, got = 0;
            r.value = -99;
            r.code = w.ReadWind(&r.count, &complete, &got, &r.value);
            r.complete = complete;
            r.got = got;
            return complete || r.code != 0;
        });
        return r;
    }
    // A gauge on loopback TCP that answers one output request with these bytes: what the driver read.
    Read ReadOneReply(const std::string& reply)
    {
        vxtest::PeerScript script;
        script.Expect(OutputFrame()).Reply(reply);
        vxtest::FakeTcpPeer peer(script);
        CVXWindDriver w(&m_root, &m_clock, &m_readings);
        Connect(w, peer);
        w.RequestOutput();
        return ReadWindUntilComplete(w);
    }

    KRegistry m_root;
    KRInt* m_node = nullptr;
    vxtest::FakeDeviceClock m_clock{100000};
    CWindReadings m_readings;
};

} // namespace

TEST_F(WindTest, NamesVersionAndModuleTypeFromTheConfiguration)
{
    CVXWindDriver w(&m_root, &m_clock, &m_readings);
    CString s;
    w.GetVersion(&s);
    // The version and the type count are fixed; names come from the registry strings in SetUp, and
    // an index outside 0..3 clears the name to empty.
    EXPECT_EQ(s, "1.23");
    int n = 0;
    w.GetModuleTypeCount(&n);
    EXPECT_EQ(n, 4);
    const char* names[] = {"Off", "AER-Breeze", "AER-Orvo", "AER-Orvo Controller"};
    for (int t = 0; t < 4; ++t) {
        w.GetModuleTypeName(t, &s);
        EXPECT_EQ(s, names[t]);
    }
    s = "x";
    w.GetModuleTypeName(4, &s);
    EXPECT_EQ(s, "");
    s = "x";
    w.GetModuleTypeName(-1, &s);
    EXPECT_EQ(s, "");
    EXPECT_EQ(w.ModuleType(), 0);
    m_node->m_value = 2;
    EXPECT_EQ(w.ModuleType(), 2);
    // ModuleType reads the registry node on each call, so SetModuleType does not change what it
    // returns.
    w.SetModuleType(3); // stored only
    EXPECT_EQ(w.ModuleType(), 2);
}

TEST_F(WindTest, CommandGaugeRun)
{
    m_node->m_value = 1;
    vxtest::PeerScript script;
    // The peer expects the commands in this order: reset, interval 5, start, then the output
    // request, which is the only one that gets a reply.
    script.Expect(ResetFrame()).Expect(IntervalFrame(5)).Expect(StartFrame()).Expect(OutputFrame()).Reply(
        Reply("+01.50"));
    vxtest::FakeTcpPeer peer(script);
    CVXWindDriver w(&m_root, &m_clock, &m_readings);
    Connect(w, peer);
    w.ResetReadings();
    w.SetInterval(5);
    w.StartMeasurement();
    char complete = 0;
    EXPECT_EQ(w.ReadStream(false, &complete), 0);
    EXPECT_TRUE(complete);
    // All command waits go through the fake clock, so the run takes no real time; the expected
    // record is three 100 ms waits and then one 1000 ms wait.
    EXPECT_EQ(m_clock.Sleeps(), (std::vector<int>{100, 100, 100, 1000}));
    w.RequestOutput();
    Read r = ReadWindUntilComplete(w);
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.got);
    EXPECT_DOUBLE_EQ(r.value, 1.5);
    EXPECT_EQ(r.count, 12);
    int direction = -1;
    w.GetDirection(&direction);
    // Left at the caller's -1 because only a streaming gauge reports a direction.
    EXPECT_EQ(direction, -1); // only the streaming gauge gives one
    EXPECT_TRUE(peer.Failures().empty());
}

TEST_F(WindTest, CommandGaugeAveragesTheLastFiveSeconds)
{
    m_node->m_value = 1;
    vxtest::PeerScript script;
    // Two output requests, answered 1.00 and then 3.00, feed the averaging window.
    script.Expect(OutputFrame()).Reply(Reply("+01.00")).Expect(OutputFrame()).Reply(Reply("+03.00"));
    vxtest::FakeTcpPeer peer(script);
    CVXWindDriver w(&m_root, &m_clock, &m_readings);
    Connect(w, peer);
    w.RequestOutput();
    EXPECT_DOUBLE_EQ(ReadWindUntilComplete(w).value, 1.0);
    m_clock.Advance(4999);
    w.RequestOutput();
    // The window keeps readings younger than 5000 ms: at 4999 ms both count, (1.0 + 3.0) / 2 =
    // 2.0.
    EXPECT_DOUBLE_EQ(ReadWindUntilComplete(w).value, 2.0); // the first is 4999 ms old: kept
    EXPECT_EQ(m_readings.Count(), 2);
    m_clock.Advance(1);
    char complete = 1, got = 1;
    double value = 0;
    int count = 0;
    // The average is taken before the 5000 ms old reading is dropped; the next call no longer sees it.
    EXPECT_EQ(w.ReadWind(&count, &complete, &got, &value), 0);
    EXPECT_DOUBLE_EQ(value, 2.0);
    EXPECT_EQ(m_readings.Count(), 1);
    EXPECT_EQ(w.ReadWind(&count, &complete, &got, &value), 0);
    EXPECT_DOUBLE_EQ(value, 3.0);
}

TEST_F(WindTest, CommandGaugeReplyThatDoesNotParse)
{
    m_node->m_value = 1;
    // Only the header differs from a good reply, and that alone rejects it: the read is complete,
    // nothing is got and nothing is stored.
    Read r = ReadOneReply(std::string("\x10") + "0014+01.00\x04");
    EXPECT_EQ(r.code, WIND_ERR_REPLY);
    EXPECT_TRUE(r.complete);
    EXPECT_FALSE(r.got);
    EXPECT_EQ(m_readings.Count(), 0);
}

TEST_F(WindTest, ControllerAsksAgainAfterABlankReading)
{
    m_node->m_value = 3;
    vxtest::PeerScript script;
    // Module type 3 needs no request: the peer sends unprompted. The blank reply comes first, then
    // after a 50 ms pause a real reading, so the first read and the second are kept apart.
    script.Reply(Reply("      ")).Pause(50).Reply(Reply("-00.40"));
    vxtest::FakeTcpPeer peer(script);
    CVXWindDriver w(&m_root, &m_clock, &m_readings);
    Connect(w, peer);
    Read r = ReadWindUntilComplete(w);
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.complete);
    EXPECT_FALSE(r.got);
    // For the controller a blank reply is no error (code 0, complete, not got), unlike the command
    // gauge, and it is consumed.
    EXPECT_EQ(w.GetReceiveCount(), 0); // the blank reply is gone
    r = ReadWindUntilComplete(w);
    EXPECT_TRUE(r.got);
    EXPECT_DOUBLE_EQ(r.value, -0.4);
}

TEST_F(WindTest, ControllerReadingRightBehindTheBlankOneIsKept)
{
    m_node->m_value = 3;
    vxtest::PeerScript script;
    // The blank reply and a real reading arrive in one write; removing the blank one must leave
    // the reading behind it in the buffer.
    script.Reply(Reply("      ") + Reply("+02.10"));
    vxtest::FakeTcpPeer peer(script);
    CVXWindDriver w(&m_root, &m_clock, &m_readings);
    Connect(w, peer);
    // Reads until the blank reply has been handled; the next read must then find the reading that
    // came with it.
    ASSERT_TRUE(vxtest::WaitUntil([&] {
        char c = 0, g = 0;
        double v = 0;
        int n = 0;
        w.ReadWind(&n, &c, &g, &v);
        return c != 0;
    }));
    Read r = ReadWindUntilComplete(w);
    EXPECT_TRUE(r.got);
    EXPECT_DOUBLE_EQ(r.value, 2.1);
}

TEST_F(WindTest, StreamingGaugeRun)
{
    m_node->m_value = 2;
    vxtest::PeerScript script;
    const std::string frame = StreamFrame("+01.20", "-00.50");
    // The gauge sends junk first, then the frame cut inside its first field, with 40 ms between
    // the pieces; the driver must skip the junk and join the frame across reads.
    script.ReplySplit({"junk", frame.substr(0, 9), frame.substr(9)}, 40);
    vxtest::FakeTcpPeer peer(script);
    CVXWindDriver w(&m_root, &m_clock, &m_readings);
    Connect(w, peer);
    w.ResetReadings();
    w.SetInterval(5);
    w.StartMeasurement();
    EXPECT_EQ(peer.Received().Size(), 0u); // the streaming gauge gets no commands
    char complete = 0;
    ASSERT_TRUE(vxtest::WaitUntil([&] {
        w.ReadStream(false, &complete);
        return complete != 0;
    }));
    // One complete frame stores exactly one reading.
    ASSERT_EQ(m_readings.Count(), 1);
    Read r = ReadWindUntilComplete(w);
    EXPECT_TRUE(r.got);
    EXPECT_DOUBLE_EQ(r.value, 1.2);
    int direction = -1;
    w.GetDirection(&direction);
    EXPECT_EQ(direction, 22);
}

TEST_F(WindTest, StreamingGaugeRestartKeepsOnlyThisRead)
{
    m_node->m_value = 2;
    vxtest::PeerScript script;
    // Two frames arrive together, then a third after a 100 ms pause, so the restart read below can
    // only get the third.
    script.Reply(StreamFrame("+01.00", "+00.00") + StreamFrame("+03.00", "+00.00"))
        .Pause(100)
        .Reply(StreamFrame("+05.00", "+00.00"));
    vxtest::FakeTcpPeer peer(script);
    CVXWindDriver w(&m_root, &m_clock, &m_readings);
    Connect(w, peer);
    char complete = 0;
    // Waits until both early frames are in the window before the read that should drop them.
    ASSERT_TRUE(vxtest::WaitUntil([&] {
        w.ReadStream(true, &complete);
        return m_readings.Count() == 2;
    }));
    ASSERT_TRUE(vxtest::WaitUntil([&] {
        w.ReadStream(true, &complete);
        return complete != 0;
    }));
    // With the restart flag, only the reading taken in this read stays in the window: one reading,
    // averaging 5.0.
    EXPECT_EQ(m_readings.Count(), 1);
    EXPECT_DOUBLE_EQ(m_readings.Average(), 5.0);
}

TEST_F(WindTest, ShowWindGoesOnlyToTheStreamingGauge)
{
    // The module type is read when SendGw is called, so only the second call, made as type 2,
    // sends a frame.
    vxtest::FakeTcpPeer peer;
    CVXWindDriver w(&m_root, &m_clock, &m_readings);
    Connect(w, peer);
    m_node->m_value = 1;
    w.SendGw("+09.99");
    m_node->m_value = 2;
    w.SendGw("+01.50");
    ASSERT_TRUE(peer.Received().WaitForSize(ShowWindFrame("+01.50").size()));
    EXPECT_EQ(peer.Received().Text(), ShowWindFrame("+01.50"));
}

TEST_F(WindTest, ModuleOffAndMissingNodeDoNothing)
{
    vxtest::FakeTcpPeer peer;
    KRegistry empty;
    // Three ways of having no gauge: module type 0, a registry without the Wind node, and no
    // registry at all. Each still opens, sends nothing over the connection, reports no completed
    // read and leaves the caller's value untouched.
    for (KRGroup* root : {static_cast<KRGroup*>(&m_root), static_cast<KRGroup*>(&empty), static_cast<KRGroup*>(nullptr)}) {
        CVXWindDriver w(root, &m_clock, &m_readings);
        int connection = -1, port = peer.Port();
        CString host("127.0.0.1");
        w.SetConnectionType(&connection);
        w.SetNetworkSettings(&host, &port);
        ASSERT_EQ(w.Open(), 0);
        EXPECT_EQ(w.ModuleType(), 0);
        w.ResetReadings();
        w.SetInterval(5);
        w.StartMeasurement();
        w.RequestOutput();
        w.SendGw("+01.00");
        char complete = 1, got = 1;
        EXPECT_EQ(w.ReadStream(true, &complete), 0);
        EXPECT_FALSE(complete);
        double value = 7;
        int count = 0;
        complete = 1;
        EXPECT_EQ(w.ReadWind(&count, &complete, &got, &value), 0);
        EXPECT_FALSE(complete);
        EXPECT_FALSE(got);
        EXPECT_EQ(value, 7);
        w.Close();
    }
    EXPECT_EQ(peer.Received().Size(), 0u);
}

TEST_F(WindTest, FailedTcpOpensGiveTheSocketCode)
{
    CVXWindDriver w(&m_root, &m_clock, &m_readings);
    int connection = -1, port = 1950;
    CString host("not an address");
    w.SetConnectionType(&connection);
    w.SetNetworkSettings(&host, &port);
    // A host that is not an address fails Open with a socket code, which GetLinkError also
    // reports.
    EXPECT_EQ(w.Open(), 10022);
    EXPECT_EQ(w.GetLinkError(), 10022);
    CString injected("127.0.0.1,5");
    w.SetNetworkSettings(&injected, &port);
    // A host string holding a comma fails with the same code rather than connecting to the part
    // before the comma.
    EXPECT_EQ(w.Open(), 10022);

    vxtest::TempDir data;
    // The data folder override points the ports folder into an empty temporary directory, so
    // serial port 9 has no device behind it.
    vx::SetDataFolderOverride(data.path());
    int serial = 9, baud = 9600, parity = 2, bits = 8, stop = 0;
    w.SetConnectionType(&serial);
    w.SetSerialSettings(&serial, &baud, &parity, &bits, &stop, 0);
    EXPECT_EQ(w.Open(), WIND_ERR_SERIAL);
    // A failed serial open leaves the driver closed.
    EXPECT_FALSE(w.IsOpen());
    vx::SetDataFolderOverride({});
}

// Open only starts a TCP connection. A gauge that refuses it is no longer open once that is known,
// with the refusal as the driver's link error; a gauge that is there stays open however long it is silent, also when
// it drops the link and takes the next connection, until it is gone.
TEST_F(WindTest, TcpLinkIsOpenUntilTheGaugeCannotBeReached)
{
    int connection = -1;
    CString host("127.0.0.1");
    // Waits until the driver stops being open and returns its link error then; 0 if it stays open
    // for the whole wait.
    auto refusal = [](CVXWindDriver& w) {
        int error = 0;
        const bool seen = vxtest::WaitUntil([&] {
            if (w.IsOpen())
                return false;
            error = w.GetLinkError();
            return true;
        });
        return seen ? error : 0;
    };
    {
        CVXWindDriver w(&m_root, &m_clock, &m_readings);
        int port = vxtest::UnusedTcpPort();
        w.SetConnectionType(&connection);
        w.SetNetworkSettings(&host, &port);
        const int opened = w.Open();
        EXPECT_TRUE(opened == 0 || opened == 10061) << opened; // pending, or refused at once
        // Either way, the driver ends up closed with the refusal code, and the last socket error
        // code agrees.
        EXPECT_EQ(10061, refusal(w));
        EXPECT_EQ(10061, vx::LastSocketErrorCode());
    }
    m_node->m_value = WIND_MODULE_STREAM;
    vxtest::PeerScript first;
    // The first connection is hung up at once and every later one gets a silent script, so the
    // driver has to reconnect on its own and then hear nothing.
    first.Hangup();
    vxtest::FakeTcpPeer peer(first);
    peer.SetLaterScript(vxtest::PeerScript().Silence());
    CVXWindDriver w(&m_root, &m_clock, &m_readings);
    Connect(w, peer);
    EXPECT_TRUE(vxtest::WaitUntil([&] {
        // The hangup and the reconnect must never make the driver report itself closed.
        EXPECT_TRUE(w.IsOpen());
        return peer.Connections() >= 2 && w.IsSocketConnected();
    }));
    // Fifty silent reads complete nothing, raise no error and leave the link open.
    for (int i = 0; i < 50; ++i) {
        char complete = 1;
        EXPECT_EQ(w.ReadStream(false, &complete), 0);
        EXPECT_FALSE(complete);
        EXPECT_TRUE(w.IsOpen());
    }
    // Stopping the listener before dropping the client makes every reconnect attempt fail, yet the
    // error reported is the lost link, not the refused reconnect.
    peer.StopListening();
    peer.DropClient();
    // The gauge was reached and is gone: its link is lost, whatever the attempts to reach it
    // again are told.
    EXPECT_EQ(10054, refusal(w));
    w.Close();
}

TEST_F(WindTest, OneExchangePerModuleTypeOverSerial)
{
    vxtest::TempDir data;
    vx::SetDataFolderOverride(data.path());
    struct SerialCase {
        int type, baud, parity, stopBits, flow;
        speed_t speed;
        tcflag_t parityKind;
        bool twoStops;
    };
    // Each case lists the module type, rate, parity setting, stop-bit setting and flow setting,
    // then the termios results expected. Parity 3 gives PARODD, 2 gives no parity flags, 1 gives
    // PARODD with CMSPAR; stop setting 2 sets CSTOPB; flow 1 sets CRTSCTS.
    const SerialCase cases[] = {
        {1, 9600, 3, 0, 0, B9600, PARODD, false},
        {2, 19200, 2, 2, 1, B19200, 0, true},
        {3, 4800, 1, 0, 0, B4800, PARODD | CMSPAR, false},
    };
    for (const SerialCase& c : cases) {
        SCOPED_TRACE(c.type);
        m_node->m_value = c.type;
        vxtest::PtyPair pty;
        int com = 6, bits = 8;
        // The pseudo-terminal's slave appears as this port number inside the ports folder, where
        // the driver looks for it.
        pty.LinkAs(com, vx::PortsFolder());
        CVXWindDriver w(&m_root, &m_clock, &m_readings);
        w.SetConnectionType(&com);
        w.SetSerialSettings(&com, &c.baud, &c.parity, &bits, &c.stopBits, c.flow);
        ASSERT_EQ(w.Open(), 0);
        EXPECT_TRUE(w.IsOpen());
        termios tio = pty.SlaveAttributes();
        EXPECT_EQ(cfgetospeed(&tio), c.speed);
        EXPECT_EQ(tio.c_cflag & (PARODD | CMSPAR), c.parityKind);
        EXPECT_EQ((tio.c_cflag & CSTOPB) != 0, c.twoStops);
        EXPECT_EQ((tio.c_cflag & CRTSCTS) != 0, c.flow == 1);
        // Type 1 answers only after an output request; type 2 streams unprompted and also gives a
        // direction; type 3 sends its reading unprompted.
        if (c.type == 1) {
            w.RequestOutput();
            EXPECT_EQ(pty.ReadExactly(OutputFrame().size()), OutputFrame());
            pty.Write(Reply("+01.50"));
        } else if (c.type == 2) {
            pty.Write(StreamFrame("+01.00", "+01.00"));
            char complete = 0;
            ASSERT_TRUE(vxtest::WaitUntil([&] {
                w.ReadStream(true, &complete);
                return complete != 0;
            }));
            int direction = -1;
            w.GetDirection(&direction);
            EXPECT_EQ(direction, 316);
        } else {
            pty.Write(Reply("+01.50"));
        }
        Read r = ReadWindUntilComplete(w);
        EXPECT_TRUE(r.got);
        EXPECT_DOUBLE_EQ(r.value, c.type == 2 ? 1.0 : 1.5);
        w.Close();
        EXPECT_FALSE(w.IsOpen());
    }
    vx::SetDataFolderOverride({});
}

// A value field without a number is improper data, not a reading of 0: noise, or the blanks of a
// command gauge that is not ready. On both transports; nothing goes into the readings window.
TEST_F(WindTest, AValueFieldWithoutANumberIsImproperData)
{
    vxtest::TempDir data;
    vx::SetDataFolderOverride(data.path());
    m_node->m_value = WIND_MODULE_COMMAND;
    // Both garbage and blanks must be rejected by the command gauge, whereas the controller
    // accepts a blank reply without error.
    for (const std::string field : {"ZZ#$%!", "      "}) {
        SCOPED_TRACE(field);
        {
            Read r = ReadOneReply(Reply(field));
            EXPECT_EQ(r.code, WIND_ERR_REPLY);
            EXPECT_FALSE(r.got);
            EXPECT_EQ(m_readings.Count(), 0);
        }
        {
            vxtest::PtyPair pty;
            int com = 6, baud = 9600, parity = 2, bits = 8, stop = 0;
            pty.LinkAs(com, vx::PortsFolder());
            CVXWindDriver w(&m_root, &m_clock, &m_readings);
            w.SetConnectionType(&com);
            w.SetSerialSettings(&com, &baud, &parity, &bits, &stop, 0);
            ASSERT_EQ(w.Open(), 0);
            w.RequestOutput();
            EXPECT_EQ(pty.ReadExactly(OutputFrame().size()), OutputFrame());
            pty.Write(Reply(field));
            Read r = ReadWindUntilComplete(w);
            EXPECT_EQ(r.code, WIND_ERR_REPLY);
            EXPECT_FALSE(r.got);
            EXPECT_EQ(m_readings.Count(), 0);
            w.Close();
        }
    }
    vx::SetDataFolderOverride({});
}

// A buffer filled without a reply's end can never hold a reply: improper data, not a wait.
TEST_F(WindTest, AFullBufferWithoutAReplysEndIsImproperData)
{
    m_node->m_value = WIND_MODULE_COMMAND;
    // A header followed by 5000 digits and no end byte fills the driver's buffer; the read is
    // completed as an error instead of waiting on.
    Read r = ReadOneReply(std::string("\x10") + "0013+" + std::string(5000, '1'));
    EXPECT_EQ(r.code, WIND_ERR_REPLY);
    EXPECT_TRUE(r.complete);
    EXPECT_FALSE(r.got);
}

// The gauge's serial line gone (the adapter pulled, the other side of the pseudo-terminal closed):
// the link is no longer open and says why, however it was found (a poll, a read, a command written
// into the dead line), and no more commands go out. A line that is there but silent stays open.
TEST_F(WindTest, ALostSerialLineIsNoLongerOpen)
{
    vxtest::TempDir data;
    vx::SetDataFolderOverride(data.path());
    enum How { Polled, Read, Written };
    // Polled: the loss is found by IsOpen itself. Read: a stream read finds it. Written: the
    // output request writes into the dead line. The streaming type is used for the read case, the
    // command type for the other two.
    for (How how : {Polled, Read, Written}) {
        SCOPED_TRACE(how);
        m_node->m_value = how == Read ? WIND_MODULE_STREAM : WIND_MODULE_COMMAND;
        vxtest::PtyPair pty;
        int com = 5, baud = 9600, parity = 2, bits = 8, stop = 0;
        pty.LinkAs(com, vx::PortsFolder());
        CVXWindDriver w(&m_root, &m_clock, &m_readings);
        w.SetConnectionType(&com);
        w.SetSerialSettings(&com, &baud, &parity, &bits, &stop, 0);
        ASSERT_EQ(w.Open(), 0);
        // Twenty reads on a silent line keep it open with no link error.
        for (int i = 0; i < 20; ++i) {
            char complete = 1;
            w.ReadStream(true, &complete);
            ASSERT_TRUE(w.IsOpen());
        }
        EXPECT_EQ(w.GetLinkError(), 0);
        pty.CloseMaster();
        if (how == Read) {
            char complete = 1;
            EXPECT_EQ(w.ReadStream(true, &complete), 0);
            EXPECT_FALSE(complete);
        } else if (how == Written) {
            w.RequestOutput();
        }
        // In the polled case nothing has touched the line yet, so the error is still 0 until
        // IsOpen below finds the loss and records it.
        EXPECT_EQ(w.GetLinkError(), how == Polled ? 0 : SerialLinkErrorCode(SerialFailure::LineLost));
        EXPECT_FALSE(w.IsOpen());
        // Once recorded, the line-lost error stays for the host to report.
        EXPECT_EQ(w.GetLinkError(), SerialLinkErrorCode(SerialFailure::LineLost));
        w.RequestOutput(); // nothing to write into
        EXPECT_FALSE(w.IsOpen());
        // The next run opens afresh.
        EXPECT_EQ(w.Open(), WIND_ERR_SERIAL);
    }
    vx::SetDataFolderOverride({});
}

// A serial open that fails keeps why, for the host's report: no device behind the number, the
// port held by another program, a rate the line does not take. Every rate offered is set, also
// the one without a speed constant.
TEST_F(WindTest, SerialOpensSayWhyTheyFailAndSetEveryOfferedRate)
{
    vxtest::TempDir data;
    vx::SetDataFolderOverride(data.path());
    vxtest::PtyPair pty;
    int com = 4, parity = 2, bits = 8, stop = 0;
    pty.LinkAs(com, vx::PortsFolder());
    CVXWindDriver w(&m_root, &m_clock, &m_readings);
    w.SetConnectionType(&com);
    // The rate is read back from the master side of the pseudo-terminal, so each value, 14400
    // included, must reach the line itself.
    for (int baud : {300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600, 115200}) {
        SCOPED_TRACE(baud);
        w.SetSerialSettings(&com, &baud, &parity, &bits, &stop, 0);
        ASSERT_EQ(w.Open(), 0);
        EXPECT_EQ(vx::SerialLineRate(pty.MasterFd()), static_cast<uint32_t>(baud));
        w.Close();
    }
    int baud = 9600;
    {
        // Another holder of the port makes the open fail as in use; it releases the port at the
        // closing brace, so the opens below can succeed.
        CSerialPort other;
        other.Open(com, 9600);
        w.SetSerialSettings(&com, &baud, &parity, &bits, &stop, 0);
        EXPECT_EQ(w.Open(), WIND_ERR_SERIAL);
        EXPECT_EQ(w.GetLinkError(), SerialLinkErrorCode(SerialFailure::InUse));
    }
    // A rate of 0 is refused by the line.
    baud = 0;
    w.SetSerialSettings(&com, &baud, &parity, &bits, &stop, 0);
    EXPECT_EQ(w.Open(), WIND_ERR_SERIAL);
    EXPECT_EQ(w.GetLinkError(), SerialLinkErrorCode(SerialFailure::SettingRefused));
    int missing = 9;
    // COM9 links to a path that does not exist, like an adapter that has been pulled.
    std::filesystem::create_symlink(data.path() / "unplugged", vx::PortsFolder() / "COM9");
    baud = 9600;
    w.SetSerialSettings(&missing, &baud, &parity, &bits, &stop, 0);
    EXPECT_EQ(w.Open(), WIND_ERR_SERIAL);
    EXPECT_EQ(w.GetLinkError(), SerialLinkErrorCode(SerialFailure::NoDevice));
    // After the failures, good settings open again and the link error is cleared to 0.
    w.SetSerialSettings(&com, &baud, &parity, &bits, &stop, 0);
    EXPECT_EQ(w.Open(), 0);
    EXPECT_EQ(w.GetLinkError(), 0);
    w.Close();
    vx::SetDataFolderOverride({});
}
