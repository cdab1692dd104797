#include "foundation/CSerialPort.h"
#include "foundation/DataFolder.h"
#include "foundation/SerialPortList.h"
#include "foundation/SerialSettingsString.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <memory>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "foundation/SerialFailureText.h"
#include "foundation/SerialLineRate.h"

#include "tests/foundation/io/RateKeepingDriver.h"
#include "tests/support/PtyPair.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

namespace {

bool WaitUntilBytes(const CSerialPort& port, size_t count)
{
    return vxtest::WaitUntil([&] { return port.BytesWaiting() >= count; });
}

class SerialPortTest : public ::testing::Test {
protected:
    void SetUp() override { vx::SetDataFolderOverride(m_data.path()); }
    void TearDown() override { vx::SetDataFolderOverride({}); }
    // The pseudo-terminal linked as COM4, and the port opened on it at 9600 baud.
    void OpenCom4(CSerialPort& port)
    {
        m_pty.LinkAs(4, vx::PortsFolder());
        port.Open(4, 9600);
    }

    vxtest::TempDir m_data;
    vxtest::PtyPair m_pty;
};

struct LineCase {
    uint32_t baud;
    CSerialPort::Parity parity;
    uint8_t dataBits;
    CSerialPort::StopBits stopBits;
    CSerialPort::FlowControl flow;
    speed_t speed;
    tcflag_t size;
    tcflag_t parityBits; // PARENB, PARODD, CMSPAR as expected
    bool twoStops;
    bool rtsCts;
    bool xonXoff;
};

const LineCase kLineCases[] = {
    {9600, CSerialPort::NoParity, 8, CSerialPort::OneStopBit, CSerialPort::NoFlowControl, B9600, CS8, 0, false, false, false},
    {19200, CSerialPort::EvenParity, 7, CSerialPort::TwoStopBits, CSerialPort::CtsRtsFlowControl, B19200, CS7, PARENB, true, true, false},
    {1200, CSerialPort::OddParity, 7, CSerialPort::OneStopBit, CSerialPort::XonXoffFlowControl, B1200, CS7, PARENB | PARODD, false, false, true},
    {115200, CSerialPort::MarkParity, 8, CSerialPort::OneStopBit, CSerialPort::NoFlowControl, B115200, CS8, PARENB | PARODD | CMSPAR, false, false, false},
    {4800, CSerialPort::SpaceParity, 6, CSerialPort::OnePointFiveStopBits, CSerialPort::NoFlowControl, B4800, CS6, PARENB | CMSPAR, true, false, false},
    {38400, CSerialPort::NoParity, 5, CSerialPort::OneStopBit, CSerialPort::NoFlowControl, B38400, CS5, 0, false, false, false},
};

::testing::Message Describe(const LineCase& c)
{
    return ::testing::Message() << "baud " << c.baud << " parity " << c.parity << " bits " << int(c.dataBits)
                                << " stop " << c.stopBits << " flow " << c.flow;
}

TEST(SerialLineSettings, StateBecomesTerminalAttributesAndBack)
{
    for (const LineCase& c : kLineCases) {
        SCOPED_TRACE(Describe(c));
        termios tio{};
        tio.c_cflag = CS8 | PARENB | CSTOPB | CRTSCTS; // leftovers that must go
        tio.c_iflag = IXON | ICRNL;
        tio.c_lflag = ICANON | ECHO;
        CSerialPort::State state{c.baud, c.dataBits, c.parity, c.stopBits, c.flow};
        CSerialPort::ApplyState(tio, state);
        EXPECT_EQ(c.speed, cfgetospeed(&tio));
        EXPECT_EQ(c.speed, cfgetispeed(&tio));
        EXPECT_EQ(c.size, tio.c_cflag & CSIZE);
        EXPECT_EQ(c.parityBits, tio.c_cflag & (PARENB | PARODD | CMSPAR));
        EXPECT_EQ(c.twoStops, (tio.c_cflag & CSTOPB) != 0);
        EXPECT_EQ(c.rtsCts, (tio.c_cflag & CRTSCTS) != 0);
        EXPECT_EQ(c.xonXoff, (tio.c_iflag & IXON) != 0);
        EXPECT_EQ(c.xonXoff, (tio.c_iflag & IXOFF) != 0);
        EXPECT_EQ(0u, tio.c_lflag & (ICANON | ECHO | ISIG));
        EXPECT_EQ(0u, tio.c_iflag & (ICRNL | INLCR | IGNCR));
        EXPECT_NE(0u, tio.c_cflag & CLOCAL);
        EXPECT_NE(0u, tio.c_cflag & CREAD);

        CSerialPort::State back = CSerialPort::StateOf(tio);
        EXPECT_EQ(c.baud, back.BaudRate);
        EXPECT_EQ(c.dataBits, back.DataBits);
        EXPECT_EQ(c.parity, back.parity);
        // 1.5 stop bits go out as two.
        EXPECT_EQ(c.twoStops ? CSerialPort::TwoStopBits : CSerialPort::OneStopBit, back.stopBits);
        EXPECT_EQ(c.flow, back.flow);
    }
}

TEST(SerialLineSettings, SizesAndRatesTheLineCannotTakeAreRefused)
{
    for (uint8_t bits : {0, 4, 9}) {
        termios tio{};
        EXPECT_THROW(CSerialPort::ApplyState(tio, {9600, bits, CSerialPort::NoParity, CSerialPort::OneStopBit,
                                                  CSerialPort::NoFlowControl}),
                     CSerialException)
            << int(bits);
    }
    termios tio{};
    EXPECT_THROW(CSerialPort::ApplyState(tio, {0, 8, CSerialPort::NoParity, CSerialPort::OneStopBit,
                                              CSerialPort::NoFlowControl}),
                 CSerialException);
    // A rate without a speed constant is left to the arbitrary-rate interface of the open line.
    cfsetospeed(&tio, B9600);
    EXPECT_NO_THROW(CSerialPort::ApplyState(tio, {14400, 8, CSerialPort::NoParity, CSerialPort::OneStopBit,
                                                 CSerialPort::NoFlowControl}));
    EXPECT_EQ(B9600, cfgetospeed(&tio));
    EXPECT_FALSE(CSerialPort::HasStandardRate(14400));
    EXPECT_TRUE(CSerialPort::HasStandardRate(19200));
}

TEST_F(SerialPortTest, OpensThroughThePortsLinkWithTheLineSettings)
{
    m_pty.LinkAs(7, vx::PortsFolder());
    for (const LineCase& c : kLineCases) {
        SCOPED_TRACE(Describe(c));
        CSerialPort port;
        port.Open(7, c.baud, c.parity, c.dataBits, c.stopBits, c.flow);
        ASSERT_TRUE(port.IsOpen());
        EXPECT_EQ(7, port.GetPortNumber());
        // A pseudo-terminal keeps speed, stop bits, flow control and the parity kind, but always
        // reports 8 bits with parity off (the kernel forces these); the pure test above covers them.
        termios tio = m_pty.SlaveAttributes();
        EXPECT_EQ(c.speed, cfgetospeed(&tio));
        EXPECT_EQ(c.speed, cfgetispeed(&tio));
        EXPECT_EQ(c.parityBits & (PARODD | CMSPAR), tio.c_cflag & (PARODD | CMSPAR));
        EXPECT_EQ(c.twoStops, (tio.c_cflag & CSTOPB) != 0);
        EXPECT_EQ(c.rtsCts, (tio.c_cflag & CRTSCTS) != 0);
        EXPECT_EQ(c.xonXoff, (tio.c_iflag & IXON) != 0);
        EXPECT_EQ(c.xonXoff, (tio.c_iflag & IXOFF) != 0);
        EXPECT_EQ(0u, tio.c_lflag & (ICANON | ECHO | ISIG));
        EXPECT_EQ(0u, tio.c_oflag & OPOST);
        EXPECT_EQ(0u, tio.c_iflag & (ICRNL | INLCR | IGNCR));

        CSerialPort::State state;
        port.GetState(state);
        EXPECT_EQ(c.baud, state.BaudRate);
        EXPECT_EQ(c.flow, state.flow);
    }
}

TEST_F(SerialPortTest, StateWrittenBackChangesTheRate)
{
    m_pty.LinkAs(3, vx::PortsFolder());
    CSerialPort port;
    port.Open(3, 1200, CSerialPort::EvenParity, 7, CSerialPort::OneStopBit, CSerialPort::NoFlowControl);
    CSerialPort::State state;
    port.GetState(state);
    EXPECT_EQ(1200u, state.BaudRate);
    state.BaudRate = 57600;
    port.SetState(state);
    termios tio = m_pty.SlaveAttributes();
    EXPECT_EQ(B57600, cfgetospeed(&tio));
    EXPECT_EQ(B57600, cfgetispeed(&tio));
}

TEST_F(SerialPortTest, BytesPassBothWaysAndReadsReturnAtOnce)
{
    CSerialPort port;
    OpenCom4(port);
    port.Set0Timeout();
    char buf[64];
    EXPECT_EQ(0u, port.Read(buf, sizeof buf)); // nothing there: returns at once

    const std::string command = "\x02GET\r\n\x00\xFF";
    EXPECT_EQ(command.size(), port.Write(command.data(), command.size()));
    EXPECT_EQ(command, m_pty.ReadExactly(command.size()));

    m_pty.Write("12.34\r\n");
    ASSERT_TRUE(WaitUntilBytes(port, 7));
    size_t n = port.Read(buf, sizeof buf);
    EXPECT_EQ("12.34\r\n", std::string(buf, n));
}

TEST_F(SerialPortTest, ReadWaitsUpToItsTotalTimeoutForTheCount)
{
    CSerialPort port;
    OpenCom4(port);
    CSerialPort::Timeouts t;
    t.ReadInterval = 0;
    t.ReadTotalConstant = 5000;
    port.SetTimeouts(t);
    m_pty.Write("ABCD");
    char buf[4];
    EXPECT_EQ(4u, port.Read(buf, 4));
    EXPECT_EQ("ABCD", std::string(buf, 4));
}

TEST_F(SerialPortTest, ReadWithAnIntervalEndsAfterAGap)
{
    CSerialPort port;
    OpenCom4(port);
    CSerialPort::Timeouts t;
    t.ReadInterval = 20;
    port.SetTimeouts(t);
    CSerialPort::Timeouts back;
    port.GetTimeouts(back);
    EXPECT_EQ(20u, back.ReadInterval);
    m_pty.Write("AB");
    char buf[16];
    EXPECT_EQ(2u, port.Read(buf, sizeof buf));
    EXPECT_EQ("AB", std::string(buf, 2));
}

TEST_F(SerialPortTest, PurgeDropsWhatArrived)
{
    CSerialPort port;
    OpenCom4(port);
    m_pty.Write("stale reply");
    ASSERT_TRUE(WaitUntilBytes(port, 11));
    port.Purge(CSerialPort::PurgeAll);
    EXPECT_EQ(0u, port.BytesWaiting());
    char buf[16];
    EXPECT_EQ(0u, port.Read(buf, sizeof buf));
}

TEST_F(SerialPortTest, WriteToAStalledLineReturnsInsteadOfHanging)
{
    CSerialPort port;
    OpenCom4(port);
    CSerialPort::Timeouts t;
    t.WriteTotalConstant = 100;
    port.SetTimeouts(t);
    // Nobody reads the device side: the line fills up.
    std::string big(1 << 20, 'x');
    size_t written = port.Write(big.data(), big.size());
    EXPECT_LT(written, big.size());
}

// What a line held back still queues when its port closes is discarded, so the close never waits
// for it; a line that takes bytes keeps what was written. On a pseudo-terminal the queue is what
// has not reached the device side's own read buffer (4 KiB) yet.
TEST_F(SerialPortTest, ClosingDiscardsWhatAHeldLineStillQueues)
{
    constexpr size_t kDeviceBuffer = 4096;
    struct Case {
        const char* name;
        size_t bytes;
        bool held; // the line took no more
    };
    for (const Case& c : {Case{"a few bytes", 40, false}, Case{"more than the line takes", 1 << 20, true}}) {
        SCOPED_TRACE(c.name);
        vxtest::PtyPair device;
        device.LinkAs(5, vx::PortsFolder());
        CSerialPort port;
        port.Open(5, 9600);
        CSerialPort::Timeouts t;
        t.WriteTotalConstant = 100;
        port.SetTimeouts(t);
        const std::string bytes(c.bytes, 'x');
        const size_t written = port.Write(bytes.data(), bytes.size());
        ASSERT_EQ(c.held, written < bytes.size());
        port.Close();
        const std::string got = device.Read(c.held ? 300 : 2000, 20);
        if (c.held) {
            ASSERT_GT(written, 2 * kDeviceBuffer);
            EXPECT_LE(got.size(), kDeviceBuffer) << "of " << written << " written";
        } else {
            EXPECT_EQ(written, got.size());
        }
    }
}

TEST_F(SerialPortTest, AMissingDeviceRaisesTheException)
{
    std::filesystem::create_directories(vx::PortsFolder());
    std::filesystem::create_symlink(m_data / "no-such-device", vx::PortsFolder() / "COM9");
    CSerialPort port;
    try {
        port.Open(9, 9600);
        FAIL() << "opened a missing device";
    } catch (const CSerialException& e) {
        EXPECT_EQ(ENOENT, e.GetError());
        EXPECT_EQ(SerialFailure::NoDevice, e.GetFailure());
        EXPECT_FALSE(e.IsLineLost());
        EXPECT_FALSE(e.GetErrorMessage().IsEmpty());
    }
    EXPECT_FALSE(port.IsOpen());
    // A number beyond the default table has no device at all.
    EXPECT_THROW(port.Open(500, 9600), CSerialException);
    // A plain file is not a serial device.
    vxtest::WriteBytes(m_data / "plain", std::string("x"));
    std::filesystem::create_symlink(m_data / "plain", vx::PortsFolder() / "COM10");
    EXPECT_THROW(port.Open(10, 9600), CSerialException);
    EXPECT_FALSE(port.IsOpen());
}

TEST_F(SerialPortTest, AnOpenWithSettingsTheLineCannotTakeFails)
{
    m_pty.LinkAs(2, vx::PortsFolder());
    CSerialPort port;
    for (auto open : {std::function<void()>([&] { port.Open(2, 9600, CSerialPort::NoParity, 4); }),
                      std::function<void()>([&] { port.Open(2, 0); })}) {
        try {
            open();
            ADD_FAILURE() << "opened";
        } catch (const CSerialException& e) {
            EXPECT_EQ(SerialFailure::SettingRefused, e.GetFailure());
        }
        EXPECT_FALSE(port.IsOpen());
    }
}

TEST_F(SerialPortTest, APortIsHeldExclusively)
{
    m_pty.LinkAs(2, vx::PortsFolder());
    CSerialPort first;
    first.Open(2, 9600);
    CSerialPort second;
    try {
        second.Open(2, 9600);
        FAIL() << "a second open succeeded";
    } catch (const CSerialException& e) {
        EXPECT_EQ(EBUSY, e.GetError());
        EXPECT_EQ(SerialFailure::InUse, e.GetFailure());
    }
    first.Close();
    auto holder = std::make_unique<CSerialPort>();
    EXPECT_NO_THROW(holder->Open(2, 9600));
    EXPECT_THROW(second.Open(2, 9600), CSerialException);
    // Letting the object go frees the port as well.
    holder.reset();
    EXPECT_NO_THROW(second.Open(2, 9600));
}

// Two COM numbers may reach one device: the process knows which number its port holds it by.
TEST_F(SerialPortTest, ThePortsOfThisProcessSayByWhichNumberTheyHoldADevice)
{
    m_pty.LinkAs(5, vx::PortsFolder());
    m_pty.LinkAs(6, vx::PortsFolder());
    vxtest::PtyPair other;
    other.LinkAs(7, vx::PortsFolder());
    for (int port : {5, 6, 7})
        EXPECT_EQ(-1, CSerialPort::HeldHereAs(port)) << port;
    {
        CSerialPort board;
        board.Open(5, 9600);
        EXPECT_EQ(5, CSerialPort::HeldHereAs(5));
        EXPECT_EQ(5, CSerialPort::HeldHereAs(6));
        EXPECT_TRUE(CSerialPort::IsHeldHere(6));
        EXPECT_EQ(-1, CSerialPort::HeldHereAs(7));
        CSerialPort byPath;
        byPath.OpenDevice(other.SlavePath());
        EXPECT_EQ(0, CSerialPort::HeldHereAs(7));
    }
    for (int port : {5, 6, 7})
        EXPECT_EQ(-1, CSerialPort::HeldHereAs(port)) << port;
}

TEST_F(SerialPortTest, OperationsOnAClosedPortRaise)
{
    CSerialPort port;
    char buf[4];
    EXPECT_THROW(port.Read(buf, 4), CSerialException);
    EXPECT_THROW(port.Write("x", 1), CSerialException);
    EXPECT_THROW(port.Purge(), CSerialException);
    CSerialPort::State s;
    EXPECT_THROW(port.GetState(s), CSerialException);
}

TEST_F(SerialPortTest, ComNumbersMapToTheDefaultDevices)
{
    const std::pair<int, const char*> cases[] = {
        {1, "/dev/ttyS0"}, {32, "/dev/ttyS31"}, {33, "/dev/ttyUSB0"}, {64, "/dev/ttyUSB31"},
        {65, "/dev/ttyACM0"}, {96, "/dev/ttyACM31"}, {97, ""}, {0, ""}, {-1, ""},
    };
    for (const auto& [com, device] : cases)
        EXPECT_EQ(std::filesystem::path(device), CSerialPort::DevicePath(com)) << "COM" << com;
    // A link wins over the table.
    m_pty.LinkAs(1, vx::PortsFolder());
    EXPECT_EQ(vx::PortsFolder() / "COM1", CSerialPort::DevicePath(1));
}

TEST_F(SerialPortTest, OpenFromSettingsUsesTheFieldsAndSetsTheRateAfterwards)
{
    struct Case {
        const char* settings;
        speed_t speed;
        tcflag_t parityKind; // PARODD | CMSPAR as the pseudo-terminal keeps them
        bool twoStops;
        bool rtsCts;
        bool xonXoff;
    };
    // Any parity letter but N opens with even parity; 1.5 stop bits open with two.
    const Case cases[] = {
        {"6,19200,7,E,2.0,1", B19200, 0, true, true, false},
        {"6,9600,7,O,1.5,5", B9600, 0, true, false, true},
        {"6,4800,8,M,1.0,0", B4800, 0, false, false, false},
        {"6,115200,8,N,1.0,2", B115200, 0, false, false, false},
    };
    m_pty.LinkAs(6, vx::PortsFolder());
    CSerialPort port;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        OpenSerialPortFromSettings(port, CString(c.settings), false);
        ASSERT_TRUE(port.IsOpen());
        termios tio = m_pty.SlaveAttributes();
        EXPECT_EQ(c.speed, cfgetospeed(&tio));
        EXPECT_EQ(c.parityKind, tio.c_cflag & (PARODD | CMSPAR));
        EXPECT_EQ(c.twoStops, (tio.c_cflag & CSTOPB) != 0);
        EXPECT_EQ(c.rtsCts, (tio.c_cflag & CRTSCTS) != 0);
        EXPECT_EQ(c.xonXoff, (tio.c_iflag & IXON) != 0);
    }
    // Reopening on a port that is gone closes the old one and raises.
    EXPECT_THROW(OpenSerialPortFromSettings(port, CString("9,9600,8,N,1.0,0"), false), CSerialException);
    EXPECT_FALSE(port.IsOpen());
}

TEST_F(SerialPortTest, TheListHoldsThePortsThatOpen)
{
    vxtest::PtyPair com3, com129, com130, com132, held;
    m_pty.LinkAs(1, vx::PortsFolder());
    com3.LinkAs(3, vx::PortsFolder());
    held.LinkAs(4, vx::PortsFolder());
    com129.LinkAs(129, vx::PortsFolder());
    com130.LinkAs(130, vx::PortsFolder());
    com132.LinkAs(132, vx::PortsFolder());
    std::filesystem::create_symlink(m_data / "absent", vx::PortsFolder() / "COM2");
    // Held by another program: its exclusive lock, and none of this program's ports. (A port this
    // program holds is listed: SerialPortList.APortThisProgramHoldsIsListedWithItsDevice.)
    const int other = ::open(held.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(0, ::flock(other, LOCK_EX | LOCK_NB));
    termios set{};
    ASSERT_EQ(0, ::tcgetattr(other, &set));
    ::cfsetispeed(&set, B9600);
    ::cfsetospeed(&set, B9600);
    ASSERT_EQ(0, ::tcsetattr(other, TCSANOW, &set));

    FreeSerialPortList();
    EnumerateSerialPorts();
    EXPECT_EQ(0, SerialPortIndexOf(1));
    EXPECT_EQ(-1, SerialPortIndexOf(2));
    EXPECT_EQ(1, SerialPortIndexOf(3));
    EXPECT_EQ(-1, SerialPortIndexOf(4));
    EXPECT_EQ(1, SerialPortNumberAt(0));
    EXPECT_EQ(3, SerialPortNumberAt(1));
    EXPECT_EQ(0, SerialPortNumberAt(-1));
    EXPECT_EQ(0, SerialPortNumberAt(SerialPortList.GetCount()));
    // Past 128 the probe goes on only while ports keep opening.
    EXPECT_NE(-1, SerialPortIndexOf(129));
    EXPECT_NE(-1, SerialPortIndexOf(130));
    EXPECT_EQ(-1, SerialPortIndexOf(132));
    // Ascending order.
    for (int i = 1; i < SerialPortList.GetCount(); ++i)
        EXPECT_LT(SerialPortNumberAt(i - 1), SerialPortNumberAt(i));
    // Probing leaves a port's settings alone.
    termios tio = held.SlaveAttributes();
    EXPECT_EQ(B9600, cfgetospeed(&tio));

    // Probing again without freeing appends.
    const int count = SerialPortList.GetCount();
    EnumerateSerialPorts();
    EXPECT_EQ(2 * count, SerialPortList.GetCount());
    FreeSerialPortList();
    EXPECT_EQ(0, SerialPortList.GetCount());
    EXPECT_EQ(-1, SerialPortIndexOf(1));
    ::close(other);
}

// Rates without a speed constant (14400 is in the baud list) go through the arbitrary-rate
// interface; the line reports the rate back, and a standard rate set afterwards takes over again.
// A pseudo-terminal keeps whatever rate it is given; a driver that keeps another is played below.
TEST_F(SerialPortTest, RatesWithoutASpeedConstantAreSetOnTheLine)
{
    m_pty.LinkAs(5, vx::PortsFolder());
    for (uint32_t rate : {14400u, 28800u, 250000u}) {
        SCOPED_TRACE(rate);
        CSerialPort port;
        ASSERT_NO_THROW(port.Open(5, rate, CSerialPort::EvenParity, 7, CSerialPort::TwoStopBits));
        EXPECT_EQ(rate, vx::SerialLineRate(m_pty.MasterFd()));
        CSerialPort::State state;
        port.GetState(state);
        EXPECT_EQ(rate, state.BaudRate);
        EXPECT_EQ(CSerialPort::TwoStopBits, state.stopBits);
        // As the drivers do: opened at 1200, then the configured rate written back.
        port.Open(5, 1200);
        port.GetState(state);
        state.BaudRate = rate;
        port.SetState(state);
        EXPECT_EQ(rate, vx::SerialLineRate(m_pty.MasterFd()));
        state.BaudRate = 19200;
        port.SetState(state);
        termios tio = m_pty.SlaveAttributes();
        EXPECT_EQ(B19200, cfgetospeed(&tio));
        EXPECT_EQ(19200u, vx::SerialLineRate(m_pty.MasterFd()));
    }
}

// An adapter that runs the line at another rate than the one asked for reports that one back: the
// port is not opened at a rate the board cannot read, the official is told the rate was refused.
// A rate within what a receiver tolerates is taken.
TEST_F(SerialPortTest, ARateTheDriverDoesNotKeepIsRefused)
{
    m_pty.LinkAs(5, vx::PortsFolder());
    struct Case {
        uint32_t asked;
        uint32_t kept;
        bool opens;
    };
    const Case cases[] = {
        {14400, 19200, false}, {14400, 9600, false}, {250000, 230400, false},
        {14400, 14350, true},  {250000, 250000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.asked << " kept as " << c.kept);
        vxtest::LineRateKept driver(c.kept);
        CSerialPort port;
        try {
            port.Open(5, c.asked, CSerialPort::NoParity, 8);
            EXPECT_TRUE(c.opens) << "opened";
            CSerialPort::State state;
            port.GetState(state);
            EXPECT_EQ(c.kept, state.BaudRate);
        } catch (const CSerialException& e) {
            EXPECT_FALSE(c.opens) << e.what();
            EXPECT_EQ(SerialFailure::SettingRefused, e.GetFailure());
            EXPECT_FALSE(port.IsOpen());
        }
        // Written back after a standard-rate open, as the drivers do.
        port.Open(5, 1200);
        CSerialPort::State state;
        port.GetState(state);
        state.BaudRate = c.asked;
        if (c.opens) {
            EXPECT_NO_THROW(port.SetState(state));
        } else {
            try {
                port.SetState(state);
                ADD_FAILURE() << "rate taken";
            } catch (const CSerialException& e) {
                EXPECT_EQ(SerialFailure::SettingRefused, e.GetFailure());
            }
        }
    }
}

// A line that is gone is told apart from one that has nothing to say: reads of a silent line
// return nothing, reads and writes of a lost one raise with the line lost, and the bytes that came
// before the loss are read first.
TEST_F(SerialPortTest, ALostLineIsToldApartFromASilentOne)
{
    CSerialPort port;
    OpenCom4(port);
    port.Set0Timeout();
    char buf[64];
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(0u, port.Read(buf, sizeof buf));
    EXPECT_FALSE(port.IsLineLost());
    EXPECT_EQ(3u, port.Write("abc", 3));

    m_pty.Write("last");
    ASSERT_TRUE(WaitUntilBytes(port, 4));
    m_pty.CloseMaster();
    EXPECT_TRUE(port.IsLineLost());
    // What the line held may come first (the kernel may also have dropped it with the line).
    std::string before;
    try {
        const size_t n = port.Read(buf, sizeof buf);
        before.assign(buf, n);
    } catch (const CSerialException& e) {
        EXPECT_TRUE(e.IsLineLost()) << e.what();
    }
    EXPECT_TRUE(before.empty() || before == "last") << before;
    for (int i = 0; i < 2; ++i) {
        try {
            port.Read(buf, sizeof buf);
            ADD_FAILURE() << "a read of a lost line returned";
        } catch (const CSerialException& e) {
            EXPECT_TRUE(e.IsLineLost()) << e.what();
            EXPECT_EQ(SerialFailure::LineLost, e.GetFailure());
        }
    }
    try {
        port.Write("abc", 3);
        ADD_FAILURE() << "a write into a lost line returned";
    } catch (const CSerialException& e) {
        EXPECT_TRUE(e.IsLineLost()) << e.what();
    }
    // A read that waits is not held up by the lost line either.
    CSerialPort::Timeouts t;
    t.ReadInterval = 0;
    t.ReadTotalConstant = 5000;
    port.SetTimeouts(t);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(port.Read(buf, sizeof buf), CSerialException);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    port.Close();
    EXPECT_FALSE(port.IsLineLost());
}

// A read the device fails is never "nothing yet": it raises with the line lost, after the bytes
// that came before it. The device here is the master side of a pseudo-terminal, whose reads fail
// with EIO once its other side has closed (a lost tty line reads 0 and hangs up instead).
TEST_F(SerialPortTest, AReadTheDeviceFailsRaisesAndNeverReadsAsNothing)
{
    std::filesystem::create_directories(vx::PortsFolder());
    std::filesystem::create_symlink("/dev/ptmx", vx::PortsFolder() / "COM4");
    CSerialPort port;
    port.Open(4, 9600);
    port.Set0Timeout();
    const int master = port.GetHandle();
    ASSERT_EQ(0, ::unlockpt(master));
    char name[64] = {};
    ASSERT_EQ(0, ::ptsname_r(master, name, sizeof name));
    const int other = ::open(name, O_RDWR | O_NOCTTY);
    ASSERT_GE(other, 0) << std::strerror(errno);
    ASSERT_EQ(4, ::write(other, "last", 4));
    ASSERT_TRUE(WaitUntilBytes(port, 4));
    ::close(other);

    char buf[64];
    std::string before;
    try {
        before.assign(buf, port.Read(buf, sizeof buf));
    } catch (const CSerialException& e) {
        EXPECT_TRUE(e.IsLineLost()) << e.what();
    }
    EXPECT_TRUE(before.empty() || before == "last") << before;
    for (int i = 0; i < 2; ++i) {
        try {
            const size_t n = port.Read(buf, sizeof buf);
            ADD_FAILURE() << "a failed read returned " << n << " bytes";
        } catch (const CSerialException& e) {
            EXPECT_EQ(SerialFailure::LineLost, e.GetFailure()) << e.what();
        }
    }
}

// A write that waits for room on a stalled line ends when the line is lost, raising it, not when
// its time runs out: the hang-up wakes the wait, and the line refuses the next write.
TEST_F(SerialPortTest, AWriteWaitingForRoomRaisesOnceTheLineIsLost)
{
    CSerialPort port;
    OpenCom4(port);
    CSerialPort::Timeouts t;
    t.WriteTotalConstant = 60000;
    port.SetTimeouts(t);
    // Nobody reads the device side: the line fills up, and the device goes away once it holds bytes.
    const int master = m_pty.MasterFd();
    std::thread away([&] {
        vxtest::WaitUntil([&] {
            int waiting = 0;
            return ::ioctl(master, FIONREAD, &waiting) == 0 && waiting > 0;
        });
        m_pty.CloseMaster();
    });
    const std::string big(1 << 20, 'x');
    const auto start = std::chrono::steady_clock::now();
    try {
        const size_t n = port.Write(big.data(), big.size());
        ADD_FAILURE() << "a write into a lost line returned " << n << " bytes";
    } catch (const CSerialException& e) {
        EXPECT_EQ(SerialFailure::LineLost, e.GetFailure()) << e.what();
    }
    away.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

TEST(SerialFailures, ErrorsMeanWhatTheOfficialCanActOn)
{
    struct Case {
        int error;
        const char* operation;
        SerialFailure failure;
    };
    const Case cases[] = {
        {ENOENT, "open", SerialFailure::NoDevice},     {ENXIO, "open", SerialFailure::NoDevice},
        {ENODEV, "open", SerialFailure::NoDevice},     {EIO, "open", SerialFailure::NoDevice},
        {EACCES, "open", SerialFailure::NoPermission}, {EPERM, "open", SerialFailure::NoPermission},
        {EBUSY, "open", SerialFailure::InUse},         {ENOTTY, "open", SerialFailure::NotSerial},
        {EINVAL, "configure", SerialFailure::SettingRefused},
        {EINVAL, "set rate", SerialFailure::SettingRefused},
        {EIO, "read", SerialFailure::LineLost},        {ENXIO, "read", SerialFailure::LineLost},
        {EIO, "write", SerialFailure::LineLost},       {ENODEV, "write", SerialFailure::LineLost},
        {EINVAL, "open", SerialFailure::Other},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.failure, SerialFailureOf(c.error, c.operation)) << c.error << " " << c.operation;
        EXPECT_EQ(c.failure, CSerialException(c.error, c.operation).GetFailure());
        // As a driver's link slot reports it, and back.
        const int code = SerialLinkErrorCode(c.failure);
        EXPECT_EQ(c.failure, SerialFailureOfLinkError(code));
        EXPECT_NE(10054, code);
    }
    EXPECT_EQ(0, SerialLinkErrorCode(SerialFailure::NoFailure));
    for (int other : {0, 10054, 10061, 3000, 20000, 20008})
        EXPECT_EQ(SerialFailure::NoFailure, SerialFailureOfLinkError(other)) << other;
}

// The user is not in the group that owns the device: as root, a child process that has given up
// its rights tries the port.
TEST_F(SerialPortTest, APortTheUserMayNotUseSaysSo)
{
    ASSERT_EQ(0, ::chmod(m_pty.SlavePath().c_str(), 0600));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::getuid() == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(90);
        } else if (::chmod(m_pty.SlavePath().c_str(), 0) != 0) {
            ::_exit(91);
        }
        CSerialPort port;
        try {
            port.OpenDevice(m_pty.SlavePath(), 9600);
        } catch (const CSerialException& e) {
            ::_exit(static_cast<int>(e.GetFailure()));
        }
        ::_exit(99);
    }
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(static_cast<int>(SerialFailure::NoPermission), WEXITSTATUS(status));
}

// "Unable to open serial port" stays the start; the port, its device and the reason follow.
TEST_F(SerialPortTest, TheOpenFailureNamesThePortTheDeviceAndWhy)
{
    m_pty.LinkAs(7, vx::PortsFolder());
    EXPECT_EQ(std::filesystem::path(m_pty.SlavePath()), SerialDeviceShown(7));
    EXPECT_EQ(std::filesystem::path("/dev/ttyUSB0"), SerialDeviceShown(33));
    struct stat st {};
    ASSERT_EQ(0, ::stat(m_pty.SlavePath().c_str(), &st));
    // A device its group may read and write, as the distribution sets serial devices up.
    const group* dialout = ::getgrnam("dialout");
    ASSERT_NE(nullptr, dialout);
    ASSERT_EQ(0, ::chown(m_pty.SlavePath().c_str(), static_cast<uid_t>(-1), dialout->gr_gid));
    ASSERT_EQ(0, ::chmod(m_pty.SlavePath().c_str(), 0660));
    const std::string group = SerialDeviceGroup(m_pty.SlavePath());
    EXPECT_EQ("dialout", group);
    EXPECT_EQ("dialout", SerialDeviceGroup(m_data / "nothing"));

    const std::string start = "Unable to open serial port COM7 (" + m_pty.SlavePath() + "): ";
    struct Case {
        SerialFailure failure;
        std::string reason;
    };
    const Case cases[] = {
        {SerialFailure::NoDevice, "there is no such device. Is the adapter plugged in and the device switched on?"},
        {SerialFailure::NoPermission, "no permission to use it. The user must be in the group \"" + group +
                                          "\" that owns it (and log in again after joining it)."},
        {SerialFailure::InUse, "it is in use by another program."},
        {SerialFailure::SettingRefused, "the device refuses the line settings (14400 baud, 7 data bits)."},
        {SerialFailure::NotSerial, "it is not a serial device."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(start + c.reason, SerialOpenFailureText(7, c.failure, 14400, 7).ToUtf8());
    // A port this program holds itself names the holder.
    EXPECT_EQ(start + "it is in use by Scoreboard 1 (COM5) of this program.",
              SerialOpenFailureText(7, SerialFailure::InUse, 14400, 7, u"Scoreboard 1 (COM5) of this program")
                  .ToUtf8());
    EXPECT_EQ("Unable to open serial port COM7 (" + m_pty.SlavePath() + ")",
              SerialOpenFailureText(7, SerialFailure::Other, 9600, 8).ToUtf8());
    EXPECT_EQ("Unable to open serial port COM500: there is no such device. Is the adapter plugged in and the device "
              "switched on?",
              SerialOpenFailureText(500, SerialFailure::NoDevice, 9600, 8).ToUtf8());
}

// The group is named only where joining it helps: the group may read and write the device and is
// not root's. Otherwise the official learns that only the owner may use it and how to open it to
// the dialout group.
TEST_F(SerialPortTest, APermissionFailureNamesAGroupOnlyWhereJoiningItHelps)
{
    const group* dialout = ::getgrnam("dialout");
    ASSERT_NE(nullptr, dialout);
    const gid_t dialoutGid = dialout->gr_gid;
    const std::string ownerOnly = "Only its owner \"root\" may use it: give the group \"dialout\" read and write "
                                  "access to it (a udev rule with GROUP=\"dialout\", MODE=\"0660\") and put the user "
                                  "in that group (and log in again after joining it).";
    const std::string joinDialout =
        "The user must be in the group \"dialout\" that owns it (and log in again after joining it).";
    struct Case {
        mode_t mode;
        gid_t gid;
        std::string advice;
    };
    const Case cases[] = {
        {0600, 0, ownerOnly},          {0660, 0, ownerOnly},          {0600, dialoutGid, ownerOnly},
        {0640, dialoutGid, ownerOnly}, {0620, dialoutGid, ownerOnly}, {0660, dialoutGid, joinDialout},
        {0670, dialoutGid, joinDialout},
    };
    const std::filesystem::path device = m_data / "ttyUSB0";
    vxtest::WriteBytes(device, "");
    std::filesystem::create_directories(vx::PortsFolder());
    std::filesystem::create_symlink(device, vx::PortsFolder() / "COM33");
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::oct << c.mode << std::dec << " group " << c.gid);
        ASSERT_EQ(0, ::chown(device.c_str(), 0, c.gid));
        ASSERT_EQ(0, ::chmod(device.c_str(), c.mode));
        EXPECT_EQ(c.advice, SerialPermissionAdvice(device).ToUtf8());
        EXPECT_EQ("Unable to open serial port COM33 (" + device.string() + "): no permission to use it. " + c.advice,
                  SerialOpenFailureText(33, SerialFailure::NoPermission, 9600, 8).ToUtf8());
    }
    // A device that cannot be looked at: the group serial devices have on Debian.
    EXPECT_EQ("The user must be in the group \"dialout\" that owns the serial devices (and log in again after "
              "joining it).",
              SerialPermissionAdvice(m_data / "nothing").ToUtf8());
}

TEST(DataFolderTest, OverrideAndEnvironment)
{
    vx::SetDataFolderOverride("/some/where");
    EXPECT_EQ(std::filesystem::path("/some/where/ports"), vx::PortsFolder());
    vx::SetDataFolderOverride({});
    ::setenv("VX_DATA_FOLDER", "/from/env", 1);
    EXPECT_EQ(std::filesystem::path("/from/env"), vx::DataFolder());
    ::unsetenv("VX_DATA_FOLDER");
    ::setenv("XDG_DOCUMENTS_DIR", "/docs", 1);
    EXPECT_EQ(std::filesystem::path("/docs/Orvo/VextraLite"), vx::DataFolder());
    ::unsetenv("XDG_DOCUMENTS_DIR");
}

} // namespace
