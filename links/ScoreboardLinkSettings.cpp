/*
 * Converts a scoreboard's link between its settings string and the ScoreboardLinkSettings fields,
 * and maps the page's list positions and edit texts to stored values. Parse and Format pick the
 * string form by link type: -1, -2 and -3 use the socket form, and zero or above uses the serial
 * form. The baud mapping uses kBaudRates, whose position 5 (9600) serves for every rate that is
 * not listed. The text helpers read numbers from edit texts and convert between seconds and
 * milliseconds.
 */
#include "links/ScoreboardLinkSettings.h"

#include <cmath>

#include "foundation/CStringEx.h"
#include "foundation/SerialSettingsString.h"
#include "foundation/SocketSettingsString.h"

namespace {

constexpr int kBaudRates[] = {300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600, 115200};
constexpr int kBaudCount = static_cast<int>(sizeof kBaudRates / sizeof kBaudRates[0]);
constexpr int kDefaultBaudPosition = 5;

CString SkipBlanks(const CString& text)
{
    CString rest(text);
    rest.TrimLeft();
    return rest;
}

} // namespace

CString LinkAddressText(const CString& field)
{
    uint32_t address = 0;
    bool readable = false;
    // Only an address that reads back well-formed is rewritten in dotted form; any other text is
    // returned exactly as typed.
    SocketAddressFromText(field, address, &readable);
    CString text;
    if (readable && AppendSocketAddress(text, address))
        return text;
    return field;
}

void ScoreboardLinkSettings::ReadDefaults(const CString& serialDefault, const CString& networkDefault)
{
    // Field 0 of the serial default lands in type, so reading the defaults also sets the link
    // type.
    ParseSerialPortNumber(serialDefault, type);
    ParseSerialBaudRate(serialDefault, baud);
    int bits = 8;
    ParseSerialDataBits(serialDefault, bits);
    dataBits = static_cast<uint8_t>(bits);
    ParseSerialParity(serialDefault, parity);
    ParseSerialStopBits(serialDefault, stopBits);
    ParseSerialFlowControl(serialDefault, flow);
    CString field;
    // Field 1 (counting from 0) of the socket string is the address.
    CStringEx(networkDefault).GetField(field, 1, u',');
    address = LinkAddressText(field);
    ParseSocketPort(networkDefault, port);
}

bool ScoreboardLinkSettings::Parse(const CString& text)
{
    int kind = 0;
    ParseSocketType(text, kind);
    // The three network kinds load only the address and port; the serial fields keep their working
    // values for a later switch back to serial.
    if (kind == -1 || kind == -2 || kind == -3) {
        type = kind;
        CString field;
        CStringEx(text).GetField(field, 1, u',');
        address = LinkAddressText(field);
        ParseSocketPort(text, port);
        return true;
    }
    // Any other negative kind fails without touching a field. A non-negative kind is read as a
    // serial string, whose field 0 gives the port number.
    if (kind < 0)
        return false;
    ParseSerialPortNumber(text, type);
    ParseSerialBaudRate(text, baud);
    // Read through an int because dataBits is a uint8_t.
    int bits = 8;
    ParseSerialDataBits(text, bits);
    dataBits = static_cast<uint8_t>(bits);
    ParseSerialParity(text, parity);
    ParseSerialStopBits(text, stopBits);
    ParseSerialFlowControl(text, flow);
    return true;
}

bool ScoreboardLinkSettings::Format(CString& out) const
{
    if (type == -1 || type == -2 || type == -3) {
        uint32_t value = 0;
        bool readable = false;
        SocketAddressFromText(address, value, &readable);
        // A readable address is formatted normally; otherwise the typed text is written between
        // the type and the port.
        if (readable) {
            FormatSocketSettings(out, type, value, port);
        } else {
            // Kept as typed (without field separators or line breaks): the driver refuses it.
            CString kept(address);
            // Stripping commas keeps the string at three fields: a typed "10,0.0.5" is written as
            // "100.0.5".
            kept.Remove(u',');
            kept.Remove(u'\r');
            kept.Remove(u'\n');
            AppendSocketType(out, type);
            out += u',';
            out += kept;
            out += u',';
            AppendSocketPort(out, port);
        }
        return true;
    }
    if (type < 0)
        return false;
    FormatSerialSettings(out, type, baud, dataBits, parity, stopBits, flow);
    return true;
}

int BaudPosition(int baud)
{
    // Linear search over the rates: 19200 gives 7, and an unlisted 1000 gives 5.
    for (int i = 0; i < kBaudCount; ++i)
        if (kBaudRates[i] == baud)
            return i;
    return kDefaultBaudPosition;
}

int BaudAtPosition(int position)
{
    // Out-of-range positions, including -1 for no selection, read as 9600.
    if (position < 0 || position >= kBaudCount)
        return kBaudRates[kDefaultBaudPosition];
    return kBaudRates[position];
}

int DataBitsPosition(int dataBits) { return dataBits == 7 ? 0 : 1; }
int DataBitsAtPosition(int position) { return position == 0 ? 7 : 8; }
// These two-entry lists do not round-trip every code: parity 1 shows at position 1 and saves as 0,
// and stop bits 1 shows at position 1 and saves as 2.
int ParityPosition(int parity) { return parity == 2 ? 0 : 1; }
int ParityAtPosition(int position) { return position == 0 ? 2 : 0; }
int StopBitsPosition(int stopBits) { return stopBits == 0 ? 0 : 1; }
int StopBitsAtPosition(int position) { return position == 0 ? 0 : 2; }

int FlowPosition(int flow)
{
    if (flow == 0)
        return 0;
    // Codes 5 and 3 both show at position 2, which saves back as 5.
    return flow == 1 ? 1 : 2;
}

int FlowAtPosition(int position)
{
    if (position == 0)
        return 0;
    return position == 1 ? 1 : 5;
}

int LinkTypeFromEntry(int position, const CString& text, const CString& connect, const CString& listen,
                      const CString& udp)
{
    // Position 0 means no link, whatever its text says.
    if (position == 0)
        return 0;
    if (text == connect)
        return -1;
    if (text == listen)
        return -2;
    if (text == udp)
        return -3;
    // "COM12" gives Mid(3) = "12", which is 12; "AB" gives 0, and so does a text whose tail does
    // not parse.
    if (text.GetLength() < 3)
        return 0;
    CStringEx number(text.Mid(3));
    int32_t value = 0;
    if (!number.ParseInt(value, 10))
        return 0;
    return value;
}

int LeadingInt(const CString& text)
{
    CStringEx rest(SkipBlanks(text));
    int32_t value = 0;
    if (!rest.ParseInt(value, 10))
        return 0;
    return value;
}

double LeadingDouble(const CString& text)
{
    CStringEx rest(SkipBlanks(text));
    double value = 0.0;
    if (!rest.ParseDouble(value))
        return 0.0;
    return value;
}

int SecondsTextToMs(const CString& text)
{
    // The product is rounded when it lies within 1e-6 of a whole number and cut toward zero
    // otherwise. For example, "1.2345" gives 1234.5, which is cut to 1234, and "-0.5" gives -500.
    const double ms = LeadingDouble(text) * 1000.0;
    const double whole = std::nearbyint(ms);
    double result = std::fabs(ms - whole) < 1e-6 ? whole : std::trunc(ms);
    // Clamped so that the cast to int stays in range: "3000000" seconds gives 2147483647.
    if (result > 2147483647.0)
        result = 2147483647.0;
    if (result < -2147483648.0)
        result = -2147483648.0;
    return static_cast<int>(result);
}

CString MsToSecondsText(int ms)
{
    const double seconds = ms / 1000.0;
    // 5000 gives "5.0", 2750 gives "2.75" and 1234 gives "1.234"; the tests use the remainder, so
    // negative values follow the same cases.
    if (ms % 100 == 0)
        return CString::Formatted(u"%.1lf", seconds);
    if (ms % 10 == 0)
        return CString::Formatted(u"%.2lf", seconds);
    return CString::Formatted(u"%.3lf", seconds);
}
