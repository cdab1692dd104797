// The list of serial ports: which tty devices stand for a line, COM numbers shown with their
// device, and a line found lost when its device hangs up.
#include "foundation/CSerialPort.h"
#include "foundation/DataFolder.h"
#include "foundation/SerialPortList.h"

#include <gtest/gtest.h>
#include <memory>

#include "tests/support/PtyPair.h"
#include "tests/support/TestFiles.h"

namespace {

class SerialPortList : public ::testing::Test {
protected:
    void SetUp() override { vx::SetDataFolderOverride(m_data.path()); }
    void TearDown() override
    {
        FreeSerialPortList();
        SetTtyDeviceLister(nullptr);
        vx::SetDataFolderOverride({});
    }
    vxtest::TempDir m_data;
};

TEST(SerialDevices, OnlyATtyWithALineBehindItCounts)
{
    struct Case {
        const char* what;
        TtyDevice device;
        bool counts;
    };
    const Case cases[] = {
        {"a USB adapter", {"ttyUSB0", "/dev/ttyUSB0", "ftdi_sio", true, -1}, true},
        {"a USB modem-class device", {"ttyACM0", "/dev/ttyACM0", "cdc_acm", true, -1}, true},
        {"a UART that answered (16550A)", {"ttyS0", "/dev/ttyS0", "serial", true, 4}, true},
        {"a UART that answered, newer kernels", {"ttyS0", "/dev/ttyS0", "port", true, 4}, true},
        {"an 8250 port no UART answered", {"ttyS1", "/dev/ttyS1", "serial8250", true, 0}, false},
        {"the same on newer kernels", {"ttyS5", "/dev/ttyS5", "port", true, 0}, false},
        {"a virtual console", {"tty1", "/dev/tty1", "", false, -1}, false},
        {"no device node", {"ttyUSB3", "", "ftdi_sio", true, -1}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.counts, HasSerialDevice(c.device)) << c.what;
}

// What udev on this machine says: taken apart as the list takes it (each tty with a node).
TEST(SerialDevices, TheSystemListsItsTtyDevices)
{
    const std::vector<TtyDevice> devices = CTtyDeviceList::List();
    ASSERT_FALSE(devices.empty()) << "udev listed no tty device";
    bool console = false;
    for (const TtyDevice& d : devices) {
        EXPECT_FALSE(d.name.empty());
        if (d.name == "tty1") {
            console = true;
            EXPECT_EQ("/dev/tty1", d.node);
            EXPECT_FALSE(HasSerialDevice(d)) << "a virtual console is no line";
        }
    }
    EXPECT_TRUE(console);
}

std::vector<TtyDevice> NoUartAtTtyS0()
{
    return {{"ttyS0", "/dev/ttyS0", "serial8250", true, 0}, {"tty1", "/dev/tty1", "", false, -1}};
}

TEST_F(SerialPortList, APortWithoutADeviceBehindItIsNotListedAndALinkAlwaysIs)
{
    SetTtyDeviceLister(&NoUartAtTtyS0);
    vxtest::PtyPair com2, com40;
    com2.LinkAs(2, vx::PortsFolder());
    com40.LinkAs(40, vx::PortsFolder());
    RefreshSerialPortList();
    EXPECT_EQ(-1, SerialPortIndexOf(1)) << "ttyS0 with no UART behind it";
    EXPECT_EQ(0, SerialPortIndexOf(2));
    EXPECT_EQ(1, SerialPortIndexOf(40));
    EXPECT_EQ(2, ::SerialPortList.GetCount());

    // A link counts wherever it points, the default table's device too.
    com2.LinkAs(1, vx::PortsFolder());
    RefreshSerialPortList();
    EXPECT_EQ(0, SerialPortIndexOf(1));
}

TEST_F(SerialPortList, EachPortIsShownWithItsDevice)
{
    SetTtyDeviceLister(&NoUartAtTtyS0);
    vxtest::PtyPair com33;
    com33.LinkAs(33, vx::PortsFolder());
    RefreshSerialPortList();
    CString label;
    FormatComPortLabel(33, label);
    EXPECT_EQ(CString::FromUtf8("COM33 (" + com33.SlavePath().substr(5) + ")"), label);
    // Not listed: by its number alone.
    FormatComPortLabel(34, label);
    EXPECT_EQ(CString(u"COM34"), label);

    struct Back {
        const char16_t* text;
        int port;
    };
    for (const Back& b : {Back{u"COM33 (ttyUSB0)", 33}, Back{u"COM33", 33}, Back{u"COM7 (pts/3)", 7},
                          Back{u"COM", 0}, Back{u"COMx", 0}, Back{u"COM3x", 0}, Back{u"<none>", 0},
                          Back{u"network (connect)", 0}, Back{u"", 0}})
        EXPECT_EQ(b.port, ComPortOfLabel(CString(b.text))) << CString(b.text).ToUtf8();
}

// A port this program holds open (a running scoreboard's) fails the exclusive probe, yet its device
// is there: it is listed, with its device, like every other port; and again once let go.
TEST_F(SerialPortList, APortThisProgramHoldsIsListedWithItsDevice)
{
    SetTtyDeviceLister(&NoUartAtTtyS0);
    vxtest::PtyPair com5, com6;
    com5.LinkAs(5, vx::PortsFolder());
    com6.LinkAs(6, vx::PortsFolder());
    CSerialPort board;
    board.Open(5, 9600);
    ASSERT_FALSE(CSerialPort::Probe(5)) << "the program's own lock";
    RefreshSerialPortList();
    EXPECT_EQ(0, SerialPortIndexOf(5));
    EXPECT_EQ(1, SerialPortIndexOf(6));
    CString label;
    FormatComPortLabel(5, label);
    EXPECT_EQ(CString::FromUtf8("COM5 (" + com5.SlavePath().substr(5) + ")"), label);

    // Only the device held counts.
    EXPECT_FALSE(CSerialPort::IsHeldHere(6));
    board.Close();
    EXPECT_FALSE(CSerialPort::IsHeldHere(5));
    RefreshSerialPortList();
    EXPECT_EQ(0, SerialPortIndexOf(5));
}

TEST_F(SerialPortList, AHungUpLineIsLost)
{
    auto pty = std::make_unique<vxtest::PtyPair>();
    pty->LinkAs(5, vx::PortsFolder());
    CSerialPort port;
    port.Open(5, 9600);
    EXPECT_FALSE(port.IsLineLost());
    pty.reset(); // the device's side closed: the line hangs up
    EXPECT_TRUE(port.IsLineLost());
    port.Close();
    EXPECT_FALSE(port.IsLineLost());
}

} // namespace
