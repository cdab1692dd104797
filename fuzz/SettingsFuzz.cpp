// The serial and socket settings strings of the device links: any text reads without harm, and
// the values read, written back out, read again as the same values.
#include "foundation/SerialSettingsString.h"
#include "foundation/SocketSettingsString.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/FuzzText.h"

VX_FUZZ_TARGET(settings)
{
    vxfuzz::Input input(data, size);
    // The low bit of the first byte decides whether the rest of the input is read as wide or
    // narrow text.
    const bool wide = input.Byte() & 1;
    const CString text = vxfuzz::TextOf(input.Rest(), input.RestSize(), wide);

    // Each serial value parsed from arbitrary text is formatted into a new string and parsed
    // again, and each must come back unchanged. This requires the formatter to express any value
    // the parser can yield.
    int port, baud, dataBits, parity, stopBits, flow;
    ParseSerialPortNumber(text, port);
    ParseSerialBaudRate(text, baud);
    ParseSerialDataBits(text, dataBits);
    ParseSerialParity(text, parity);
    ParseSerialStopBits(text, stopBits);
    ParseSerialFlowControl(text, flow);
    CString serial;
    FormatSerialSettings(serial, port, baud, dataBits, parity, stopBits, flow);
    int v;
    ParseSerialPortNumber(serial, v);
    VX_FUZZ_CHECK(v == port);
    ParseSerialBaudRate(serial, v);
    VX_FUZZ_CHECK(v == baud);
    ParseSerialDataBits(serial, v);
    VX_FUZZ_CHECK(v == dataBits);
    ParseSerialParity(serial, v);
    VX_FUZZ_CHECK(v == parity);
    ParseSerialStopBits(serial, v);
    VX_FUZZ_CHECK(v == stopBits);
    ParseSerialFlowControl(serial, v);
    VX_FUZZ_CHECK(v == flow);
    CString name;
    // The port parsed from arbitrary text is also formatted as a port name, so that code runs on
    // any value.
    FormatComPortName(port, name);

    int type;
    uint32_t address;
    uint16_t socketPort;
    bool readable = false;
    ParseSocketType(text, type);
    // This first parse passes 1 and a readable flag; the re-parse below uses the call's default
    // arguments.
    ParseSocketAddress(text, address, 1, &readable);
    ParseSocketPort(text, socketPort);
    CString socket;
    FormatSocketSettings(socket, type, address, socketPort);
    ParseSocketType(socket, v);
    VX_FUZZ_CHECK(v == type);
    uint32_t a;
    ParseSocketAddress(socket, a);
    VX_FUZZ_CHECK(a == address);
    uint16_t p;
    ParseSocketPort(socket, p);
    VX_FUZZ_CHECK(p == socketPort);
    // The text is also read as a bare address; only that the call completes is checked.
    SocketAddressFromText(text, a, &readable);
}
