/*
 * Checks the readers and writers for the comma-separated serial and socket settings strings. Each
 * reader picks one field out of the string, reports whether that field was valid, and writes a
 * default value when it was not. Each writer turns the values back into text, so each table row is
 * checked in both directions. The serial cases sit in a shared table; the socket cases sit inside
 * their own test.
 */
#include "foundation/SerialSettingsString.h"
#include "foundation/SocketSettingsString.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

namespace {

// One row per input: the value each reader should give, whether that reader should succeed, and
// the text the writer should produce from those values.
struct SerialCase {
    const char* text;
    int port, baud, dataBits, parity, stopBits, flow;
    bool okPort, okBaud, okBits, okParity, okStop, okFlow;
    const char* written;
};

// Parity codes: 0 E, 1 M, 2 N, 3 O, 4 S. Stop-bit codes: 0 1.0, 1 1.5, 2 2.0.
const SerialCase kSerialCases[] = {
    {"3,19200,7,e,2.0,1", 3, 19200, 7, 0, 2, 1, true, true, true, true, true, true, "3,19200,7,E,2.0,1"},
    {"0,9600,N,8,1.0,5", 0, 9600, 8, 2, 0, 5, true, true, false, false, true, true, "0,9600,8,N,1.0,5"},
    {"1,9600,9,N,1.0,0", 1, 9600, 8, 2, 0, 0, true, true, false, true, true, true, "1,9600,8,N,1.0,0"},
    {"1,9600,8,N,1.25,0", 1, 9600, 8, 2, 0, 0, true, true, true, true, false, true, "1,9600,8,N,1.0,0"},
    {"1,9600,8,N,1.0,2", 1, 9600, 8, 2, 0, 0, true, true, true, true, true, false, "1,9600,8,N,1.0,0"},
    {"12,4800,4,  odd ,1.5,0", 12, 4800, 4, 3, 1, 0, true, true, true, true, true, true, "12,4800,4,O,1.5,0"},
    {"2,1200,5,mark,2,5", 2, 1200, 5, 1, 2, 5, true, true, true, true, true, true, "2,1200,5,M,2.0,5"},
    {"2,1200,6,Space,1,1", 2, 1200, 6, 4, 0, 1, true, true, true, true, true, true, "2,1200,6,S,1.0,1"},
    {"0x10,010,8,X,3.0,", 16, 8, 8, 2, 0, 0, true, true, true, false, false, false, "16,8,8,N,1.0,0"},
    {"", 0, 9600, 8, 2, 0, 0, false, false, false, false, false, false, "0,9600,8,N,1.0,0"},
    {",,,,,", 0, 9600, 8, 2, 0, 0, false, false, false, false, false, false, "0,9600,8,N,1.0,0"},
    {"-3,127.0.0.1,1950", -3, 127, 8, 2, 0, 0, true, true, false, false, false, false, "-3,127,8,N,1.0,0"},
    {" 5,9600", 0, 9600, 8, 2, 0, 0, false, true, false, false, false, false, "0,9600,8,N,1.0,0"},
    {"7,9600,8,  ,1.0,0", 7, 9600, 8, 2, 0, 0, true, true, true, false, true, true, "7,9600,8,N,1.0,0"},
};

TEST(SerialSettingsString, ReadsEachFieldAndWritesThemBack)
{
    // The rows show the fallback values when a reader fails: port 0, baud 9600, 8 data bits,
    // parity code 2 (N), stop code 0 (1.0) and flow 0. Flow codes 0, 1 and 5 are accepted, while 2
    // is refused.
    for (const SerialCase& c : kSerialCases) {
        SCOPED_TRACE(c.text);
        CString s(c.text);
        // Starting at -99 shows that every reader writes its output even when it returns false.
        int port = -99, baud = -99, bits = -99, parity = -99, stop = -99, flow = -99;
        EXPECT_EQ(c.okPort, ParseSerialPortNumber(s, port));
        EXPECT_EQ(c.okBaud, ParseSerialBaudRate(s, baud));
        EXPECT_EQ(c.okBits, ParseSerialDataBits(s, bits));
        EXPECT_EQ(c.okParity, ParseSerialParity(s, parity));
        EXPECT_EQ(c.okStop, ParseSerialStopBits(s, stop));
        EXPECT_EQ(c.okFlow, ParseSerialFlowControl(s, flow));
        EXPECT_EQ(c.port, port);
        EXPECT_EQ(c.baud, baud);
        EXPECT_EQ(c.dataBits, bits);
        EXPECT_EQ(c.parity, parity);
        EXPECT_EQ(c.stopBits, stop);
        EXPECT_EQ(c.flow, flow);
        CString out;
        FormatSerialSettings(out, port, baud, bits, parity, stop, flow);
        EXPECT_EQ(CString(c.written), out) << out.ToUtf8();
    }
}

// The writer appends rather than replaces, so the leading "x" stays. Values outside their accepted
// set become empty fields, but port and baud are written as given, even -1 and 0.
TEST(SerialSettingsString, WritersLeaveOutValuesOutsideTheirSet)
{
    CString out("x");
    FormatSerialSettings(out, 4, 2400, 9, 5, 3, 2);
    EXPECT_EQ(CString("x4,2400,,,,"), out);
    out = "";
    FormatSerialSettings(out, -1, 0, 3, -1, -1, 4);
    EXPECT_EQ(CString("-1,0,,,,"), out);
}

// Unlike the settings writer, FormatComPortName replaces the old text.
TEST(SerialSettingsString, ComPortNames)
{
    CString name("old");
    FormatComPortName(3, name);
    EXPECT_EQ(CString("COM3"), name);
    FormatComPortName(128, name);
    EXPECT_EQ(CString("COM128"), name);
}

// Gives the address in the same network byte order that inet_pton stores in s_addr, which is the
// order the socket readers are expected to produce.
uint32_t Ip(const char* dotted)
{
    in_addr a{};
    inet_pton(AF_INET, dotted, &a);
    return a.s_addr;
}

// readable is separate from okAddress: a field can be read successfully yet hold text that is no
// address.
struct SocketCase {
    const char* text;
    int type;
    uint32_t address;
    uint16_t port;
    bool okType, okAddress, readable, okPort;
    const char* written;
};

TEST(SocketSettingsString, ReadsEachFieldAndWritesThemBack)
{
    const SocketCase cases[] = {
        {"-1,192.168.1.20,1950", -1, Ip("192.168.1.20"), 1950, true, true, true, true, "-1,192.168.1.20,1950"},
        {"-1,10.0.0.1,70000", -1, Ip("10.0.0.1"), 4464, true, true, true, true, "-1,10.0.0.1,4464"},
        {"-3,,4000", -3, 0, 4000, true, false, false, true, "-3,0.0.0.0,4000"},
        {"-2,0,0x50", -2, 0, 80, true, true, true, true, "-2,0.0.0.0,80"},
        {"-3,255.255.255.255,9", -3, 0xFFFFFFFFu, 9, true, true, true, true, "-3,255.255.255.255,9"},
        // Text that is no address reads as the "none" address: the reader still says true.
        {"-3,scoreboard.local,9", -3, 0xFFFFFFFFu, 9, true, true, false, true, "-3,255.255.255.255,9"},
        {"-1,127.1,-1", -1, Ip("127.0.0.1"), 65535, true, true, true, true, "-1,127.0.0.1,65535"},
        {"", 0, 0, 0, false, false, false, false, "0,0.0.0.0,0"},
        {"x,1.2.3.4", 0, Ip("1.2.3.4"), 0, false, true, true, false, "0,1.2.3.4,0"},
    };
    for (const SocketCase& c : cases) {
        SCOPED_TRACE(c.text);
        CString s(c.text);
        int type = -99;
        // Non-zero starting values show that a failed reader writes 0.
        uint32_t address = 7;
        uint16_t port = 7;
        // readable starts as the opposite of the expected value, so the check proves the reader
        // set it.
        bool readable = !c.readable;
        EXPECT_EQ(c.okType, ParseSocketType(s, type));
        EXPECT_EQ(c.okAddress, ParseSocketAddress(s, address, 1, &readable));
        EXPECT_EQ(c.okPort, ParseSocketPort(s, port));
        EXPECT_EQ(c.type, type);
        EXPECT_EQ(c.address, address);
        EXPECT_EQ(c.readable, readable);
        EXPECT_EQ(c.port, port);
        CString out;
        FormatSocketSettings(out, type, address, port);
        EXPECT_EQ(CString(c.written), out) << out.ToUtf8();
    }
}

TEST(SocketSettingsString, AddressFromText)
{
    uint32_t a = 1;
    // The cast selects the char16_t overload; a null pointer gives false.
    EXPECT_FALSE(SocketAddressFromText(static_cast<const char16_t*>(nullptr), a));
    bool readable = false;
    EXPECT_TRUE(SocketAddressFromText(u"10.1.2.3", a, &readable));
    EXPECT_TRUE(readable);
    EXPECT_EQ(Ip("10.1.2.3"), a);
    // Only the first 31 characters count.
    EXPECT_TRUE(SocketAddressFromText(CString("10.1.2.3") + CString(u' ', 23) + CString("junk"), a, &readable));
    EXPECT_TRUE(readable);
    // The call still returns true, but readable turns false and the address becomes all ones.
    EXPECT_TRUE(SocketAddressFromText(u"no address", a, &readable));
    EXPECT_FALSE(readable);
    EXPECT_EQ(0xFFFFFFFFu, a);
}

} // namespace
