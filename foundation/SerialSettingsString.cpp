/*
 * Reads and writes the comma-separated serial settings string one field at a time and opens a port
 * from it. Each Parse function stores its default before reading, so a caller may ignore the
 * result and still hold a usable value. Each Append function returns true whatever it appended, so
 * FormatSerialSettings leaves an empty field for a value outside its set.
 * OpenSerialPortFromSettings runs all six readers, then makes one Open call and one state update.
 */
#include "foundation/SerialSettingsString.h"

#include "foundation/CStringEx.h"

namespace {

// A parity code is its letter's index here, E 0, M 1, N 2, O 3, S 4, shared by reader and writer.
constexpr char16_t kParityLetters[] = u"EMNOS";

// The field's text, or false when it is missing or empty.
bool Field(const CString& settings, int index, CStringEx& out)
{
    return CStringEx(settings).GetField(out, index, u',', 0, 2147483647);
}

bool FieldInt(const CString& settings, int index, int32_t& out)
{
    CStringEx field;
    if (!Field(settings, index, field))
        return false;
    return field.ParseInt(out, 0);
}

} // namespace

bool ParseSerialPortNumber(const CString& settings, int& out, int index)
{
    out = 0;
    int32_t v;
    if (!FieldInt(settings, index, v))
        return false;
    out = v;
    return true;
}

bool ParseSerialBaudRate(const CString& settings, int& out, int index)
{
    out = 9600;
    int32_t v;
    if (!FieldInt(settings, index, v))
        return false;
    out = v;
    return true;
}

bool ParseSerialDataBits(const CString& settings, int& out, int index)
{
    out = 8;
    int32_t v;
    // A width outside 4 to 8, such as 9 or 3, returns false with 8 kept.
    if (!FieldInt(settings, index, v) || v < 4 || v > 8)
        return false;
    out = v;
    return true;
}

bool ParseSerialParity(const CString& settings, int& out, int index)
{
    out = CSerialPort::NoParity;
    CStringEx field;
    if (!Field(settings, index, field))
        return false;
    // Trimmed so " e" still finds its letter; only the first character is read, case folded, so
    // "Even" gives 0.
    field.Trim();
    if (field.IsEmpty())
        return false;
    char16_t letter = CString::ToUpperChar(field.GetAt(0));
    for (int code = 0; kParityLetters[code]; ++code)
        if (kParityLetters[code] == letter) {
            out = code;
            return true;
        }
    return false;
}

bool ParseSerialStopBits(const CString& settings, int& out, int index)
{
    out = CSerialPort::OneStopBit;
    CStringEx field;
    if (!Field(settings, index, field))
        return false;
    double v;
    // Compared exactly: "2" and "2.0" both give two stop bits, while "1.25" is refused.
    if (!field.ParseDouble(v))
        return false;
    if (v == 1.0)
        out = CSerialPort::OneStopBit;
    else if (v == 1.5)
        out = CSerialPort::OnePointFiveStopBits;
    else if (v == 2.0)
        out = CSerialPort::TwoStopBits;
    else
        return false;
    return true;
}

bool ParseSerialFlowControl(const CString& settings, int& out, int index)
{
    out = CSerialPort::NoFlowControl;
    int32_t v;
    // Only the three flow codes pass; 2 returns false and leaves no flow control.
    if (!FieldInt(settings, index, v) || (v != 0 && v != 1 && v != 5))
        return false;
    out = v;
    return true;
}

bool AppendSerialPortNumber(CString& out, int port)
{
    out.AppendFormat("%d", port);
    return true;
}

bool AppendSerialBaudRate(CString& out, int baud)
{
    out.AppendFormat("%d", baud);
    return true;
}

bool AppendSerialDataBits(CString& out, int dataBits)
{
    // One digit, u'0' plus the width, so 7 appends '7'. A width of 9 appends nothing, and a string
    // like "3,19200,,E,..." later reads back as 8 data bits.
    if (dataBits >= 4 && dataBits <= 8)
        out += static_cast<char16_t>(u'0' + dataBits);
    return true;
}

bool AppendSerialParity(CString& out, int parity)
{
    // Indexes the parity letters, so 4 appends 'S'.
    if (parity >= 0 && parity <= 4)
        out += kParityLetters[parity];
    return true;
}

bool AppendSerialStopBits(CString& out, int stopBits)
{
    // Indexed by stop-bit code; these are texts ParseSerialStopBits accepts back.
    static const char* const texts[] = {"1.0", "1.5", "2.0"};
    if (stopBits >= 0 && stopBits <= 2)
        out += texts[stopBits];
    return true;
}

bool AppendSerialFlowControl(CString& out, int flow)
{
    if (flow == 0 || flow == 1 || flow == 5)
        out.AppendFormat("%d", flow);
    return true;
}

void FormatSerialSettings(CString& out, int port, int baud, int dataBits, int parity, int stopBits, int flow)
{
    AppendSerialPortNumber(out, port);
    out += u',';
    AppendSerialBaudRate(out, baud);
    out += u',';
    AppendSerialDataBits(out, dataBits);
    out += u',';
    AppendSerialParity(out, parity);
    out += u',';
    AppendSerialStopBits(out, stopBits);
    out += u',';
    AppendSerialFlowControl(out, flow);
}

void FormatComPortName(int port, CString& out)
{
    out.Format("COM%d", port);
}

void OpenSerialPortFromSettings(CSerialPort& port, const CString& settings, bool overlapped)
{
    int number, baud, dataBits, parity, stopBits, flow;
    // The results are ignored because each reader keeps its default. "3" alone opens port 3 with
    // 9600 baud, 8 bits, no parity, one stop bit and no flow control.
    ParseSerialPortNumber(settings, number);
    ParseSerialBaudRate(settings, baud);
    ParseSerialDataBits(settings, dataBits);
    ParseSerialParity(settings, parity);
    ParseSerialStopBits(settings, stopBits);
    ParseSerialFlowControl(settings, flow);

    port.Close();
    // The settings' rate is applied afterwards through the port's state, not through Open.
    port.Open(number, 1200, parity == CSerialPort::NoParity ? CSerialPort::NoParity : CSerialPort::EvenParity,
              static_cast<uint8_t>(dataBits),
              stopBits == CSerialPort::OneStopBit ? CSerialPort::OneStopBit : CSerialPort::TwoStopBits,
              flow == 1 ? CSerialPort::CtsRtsFlowControl
                        : (flow == 5 ? CSerialPort::XonXoffFlowControl : CSerialPort::NoFlowControl),
              overlapped);
    CSerialPort::State state;
    // Read, change only BaudRate, write back: every other state field stays as Open set it.
    port.GetState(state);
    state.BaudRate = static_cast<uint32_t>(baud);
    port.SetState(state);
}
