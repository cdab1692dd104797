/*
 * Drives a wind gauge over a serial or TCP link in one of two ways. For a command-driven module it
 * sends command frames and gathers one reply at a time in the receive buffer. For a streaming
 * module it passes raw bytes to the frame parser, which keeps partial frames between calls. Both
 * paths add readings to a window that averages them and drops old ones by clock tick. The module
 * type is read anew from the host's node at each call, and link failures are kept in m_linkError
 * for GetLinkError.
 */
#include "plugins/wind/CVXWindDriver.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "foundation/KRNode.h"
#include "foundation/SocketError.h"

namespace {

// The host passes optional char flags, so a null pointer is skipped and a set flag is stored as 1.
void SetFlag(char* flag, bool on)
{
    if (flag)
        *flag = on ? 1 : 0;
}

// Indexed by module type 0 to 3; GetModuleTypeName checks that range before indexing.
const char* const kModuleNameKeys[] = {
    "\\Strings\\Dialogs\\Preferences\\Wind\\Off",
    "\\Strings\\Dialogs\\Preferences\\Wind\\Standard",
    "\\Strings\\Dialogs\\Preferences\\Wind\\Orvo",
    "\\Strings\\Dialogs\\Preferences\\Wind\\OrvoController",
};

} // namespace

// A function-local static, built on first use and shared by every driver constructed without its
// own window.
wind::CWindReadings& CVXWindDriver::LibraryReadings()
{
    static wind::CWindReadings readings;
    return readings;
}

// A null clock or window is replaced at once, so m_clock and m_readings are never null afterwards;
// without a root the node stays null and ModuleType falls back to WIND_MODULE_OFF.
CVXWindDriver::CVXWindDriver(KRGroup* root, IDeviceClock* clock, wind::CWindReadings* readings)
    : m_clock(clock ? clock : &SystemDeviceClock()), m_readings(readings ? readings : &LibraryReadings()),
      m_root(root)
{
    // This also empties the shared library window for any other driver still using it.
    m_readings->Clear();
    if (m_root)
        m_moduleTypeNode = m_root->GetInt("\\Wind\\ModuleType");
}

CVXWindDriver::~CVXWindDriver()
{
    // Serial close may throw; the exception is swallowed because a destructor must not let it
    // escape.
    m_socket.Close();
    try {
        m_serial.Close();
    } catch (const std::exception&) {
    }
}

int CVXWindDriver::ModuleType() const
{
    // Reading the node's value here, rather than caching it, lets a change made by the host take
    // effect on the next call.
    return m_moduleTypeNode ? m_moduleTypeNode->m_value : WIND_MODULE_OFF;
}

void CVXWindDriver::GetVersion(CString* out)
{
    if (out)
        *out = "1.23";
}

int CVXWindDriver::Open()
{
    // Both link records are reset so that a failure or an up state from an earlier link is not
    // reported for this one.
    m_linkError = 0;
    m_linkWasUp = false;
    if (IsTcp()) {
        // A host text with a comma would add fields of its own to the settings text.
        bool hostOk = !m_link.host.IsEmpty() && m_link.host.Find(u',') < 0;
        // For host "gauge" and port 4001 this builds "-1,gauge,4001".
        CString settings = CString::Formatted("%ld,%s,%ld", -1L, m_link.host, static_cast<long>(m_link.tcpPort));
        if (hostOk && m_socket.Open(settings))
            return WIND_OK;
        // A rejected host, or a socket that reports no error, still yields a non-zero errno
        // (EINVAL), so RecordLinkError never records success for a failed open.
        int error = hostOk ? m_socket.GetLastError() : EINVAL;
        if (error == 0)
            error = EINVAL;
        return RecordLinkError(error);
    }
    try {
        // The port opens at 1200 baud; the configured baud rate, data bits and parity are then
        // applied through SetState.
        m_serial.Open(m_link.portNumber, 1200, DeviceLinkSettings::ParityFromCode(m_link.parity),
                      static_cast<uint8_t>(m_link.dataBits & 0xFF), DeviceLinkSettings::StopBitsFromCode(m_link.stopBits),
                      DeviceLinkSettings::FlowFromCode(m_link.flowControl), false);
        CSerialPort::State state;
        m_serial.GetState(state);
        state.BaudRate = static_cast<uint32_t>(m_link.baudRate);
        // The line as configured, whatever the device reported back (a pseudo-terminal reports no parity).
        state.DataBits = static_cast<uint8_t>(m_link.dataBits & 0xFF);
        state.parity = DeviceLinkSettings::ParityFromCode(m_link.parity);
        m_serial.SetState(state);
        m_serial.Set0Timeout();
    } catch (const CSerialException& e) {
        // Why, for the host's report: no device, no permission, in use, a setting refused.
        return FailSerialOpen(e.GetFailure());
    } catch (const std::exception&) {
        return FailSerialOpen(SerialFailure::Other);
    }
    return WIND_OK;
}

int CVXWindDriver::FailSerialOpen(SerialFailure failure)
{
    m_linkError = SerialLinkErrorCode(failure);
    // A second failure while closing is swallowed so that the open failure already kept is the one
    // reported.
    try {
        m_serial.Close();
    } catch (const std::exception&) {
    }
    return WIND_ERR_SERIAL;
}

// A serial line that is gone ends the link as a lost TCP link does: the port is closed, so no
// command goes into a dead line, and the reason stays for GetLinkError.
void CVXWindDriver::LoseSerialLine()
{
    m_linkError = SerialLinkErrorCode(SerialFailure::LineLost);
    try {
        m_serial.Close();
    } catch (const std::exception&) {
    }
}

// A TCP gauge is reached in the background (Open only starts the connection): the link counts as
// open while it is up or still on its way, and no longer once an attempt to reach the gauge has
// failed. That failure is kept for GetLinkError, for the connect-failure report.
bool CVXWindDriver::IsOpen()
{
    if (!IsTcp()) {
        // A lost line is closed here, so this call and later Send and Receive calls all see the
        // port as closed.
        if (m_serial.IsOpen() && m_serial.IsLineLost())
            LoseSerialLine();
        return m_serial.IsOpen();
    }
    // The poll must come before NoteLinkUp so that a connection completed by this poll counts as
    // having been up.
    m_socket.PollLink();
    NoteLinkUp();
    const int failure = m_socket.GetConnectError();
    if (m_socket.HasDataSocket() && failure == 0)
        return true;
    // Error precedence: the connect error, else the socket's last error, else ENOTCONN; ECONNRESET
    // overrides all of them once the link was up.
    int error = failure != 0 ? failure : m_socket.GetLastError();
    if (error == 0)
        error = ENOTCONN;
    // A gauge that was reached and then cannot be reached again has been lost, whatever its
    // reconnects are told.
    if (m_linkWasUp)
        error = ECONNRESET;
    RecordLinkError(error);
    return false;
}

void CVXWindDriver::NoteLinkUp()
{
    if (m_socket.GetState() == CWinTcpSocket::Connected)
        m_linkWasUp = true;
}

int CVXWindDriver::RecordLinkError(int error)
{
    // Sets the library-wide socket error as well as the driver's own numbered code.
    vx::SetLastSocketError(error);
    m_linkError = vx::SocketErrorCode(error);
    return m_linkError;
}

void CVXWindDriver::Close()
{
    m_link.Close(*m_clock, 100, m_socket, m_serial);
}

void CVXWindDriver::SetConnectionType(const int* type)
{
    m_link.SetConnectionType(type);
}

void CVXWindDriver::SetSerialSettings(const int* port, const int* baud, const int* parity, const int* dataBits,
                                      const int* stopBits, int flow)
{
    m_link.SetSerialSettings(port, baud, parity, dataBits, stopBits, flow);
}

void CVXWindDriver::SetNetworkSettings(const CString* host, const int* port)
{
    m_link.SetNetworkSettings(host, port);
}

void CVXWindDriver::SetModuleType(int type)
{
    m_moduleTypeSet = type;
}

void CVXWindDriver::GetModuleTypeCount(int* out)
{
    if (out)
        *out = 4;
}

void CVXWindDriver::GetModuleTypeName(int type, CString* out)
{
    if (!out)
        return;
    out->Empty();
    // A type outside 0 to 3, or a missing root, leaves the output empty.
    if (type < 0 || type > 3 || !m_root)
        return;
    if (KRString* node = m_root->GetStringNode(kModuleNameKeys[type]))
        out->Format("%s", node->m_value);
}

void CVXWindDriver::ClearReceiveBuffer()
{
    // Zeroing the whole array, including the extra byte, keeps GetLastReply's strnlen bounded.
    m_buffer.fill(0);
    m_count = 0;
}

void CVXWindDriver::Send(std::string_view bytes)
{
    // The receive buffer doubles as the transmit buffer: unread reply bytes are dropped.
    ClearReceiveBuffer();
    // Longer frames are cut to the buffer: 600 bytes become 512 bytes sent.
    size_t n = std::min(bytes.size(), static_cast<size_t>(kBufferSize));
    std::memcpy(m_buffer.data(), bytes.data(), n);
    if (n == 0)
        return;
    if (IsTcp()) {
        m_socket.Send(m_buffer.data(), static_cast<int>(n), 0, 1000);
        NoteLinkUp();
        return;
    }
    try {
        if (m_serial.IsOpen())
            m_serial.Write(m_buffer.data(), n);
    } catch (const CSerialException& e) {
        if (e.IsLineLost())
            LoseSerialLine();
    } catch (const std::exception&) {
    }
}

int CVXWindDriver::Receive(int offset, int room)
{
    // offset + room may not pass kBufferSize, so the terminating byte is never written; ReadWind
    // at m_count 500 asks for 12 bytes.
    if (room <= 0 || offset < 0 || offset + room > kBufferSize)
        return 0;
    int n = 0;
    if (IsTcp()) {
        n = m_socket.Receive(m_buffer.data() + offset, room);
        NoteLinkUp();
    } else {
        try {
            if (m_serial.IsOpen())
                n = static_cast<int>(m_serial.Read(m_buffer.data() + offset, static_cast<size_t>(room)));
        } catch (const CSerialException& e) {
            if (e.IsLineLost())
                LoseSerialLine();
            n = 0;
        } catch (const std::exception&) {
            n = 0;
        }
    }
    // Negative socket results count as 0 bytes, and no result is larger than the room asked for.
    return std::clamp(n, 0, room);
}

std::string_view CVXWindDriver::Received() const
{
    // Only the m_count bytes gathered by ReadWind; bytes read by ReadStream or ResetReadings are
    // not counted here.
    return std::string_view(reinterpret_cast<const char*>(m_buffer.data()), static_cast<size_t>(m_count));
}

void CVXWindDriver::ResetReadings()
{
    m_readings->Clear();
    // Drains any pending bytes; the count is discarded and the buffer is cleared below.
    Receive(0, kBufferSize);
    if (ModuleType() == WIND_MODULE_COMMAND)
        Send(wind::ResetFrame());
    // Each command method clears the buffer after sending, so the frame it sent is not taken as
    // the start of a reply.
    ClearReceiveBuffer();
    m_clock->Sleep(100);
}

void CVXWindDriver::SetInterval(int seconds)
{
    if (ModuleType() == WIND_MODULE_COMMAND)
        Send(wind::IntervalFrame(seconds));
    ClearReceiveBuffer();
    m_clock->Sleep(100);
}

void CVXWindDriver::StartMeasurement()
{
    if (ModuleType() == WIND_MODULE_COMMAND)
        Send(wind::StartFrame());
    ClearReceiveBuffer();
    m_clock->Sleep(100);
}

void CVXWindDriver::RequestOutput()
{
    if (ModuleType() == WIND_MODULE_COMMAND)
        Send(wind::OutputFrame());
    // Unlike the other commands, there is no pause here: the reply is awaited by ReadWind polling.
    ClearReceiveBuffer();
}

void CVXWindDriver::SendGw(const CString& text)
{
    if (ModuleType() == WIND_MODULE_STREAM)
        Send(wind::ShowWindFrame(text.ToLatin1()));
    ClearReceiveBuffer();
}

int CVXWindDriver::ReadStream(bool restart, char* complete)
{
    SetFlag(complete, false);
    int type = ModuleType();
    // These modules have no stream, so the call only paces the host and reports completion.
    if (type == WIND_MODULE_COMMAND || type == WIND_MODULE_CONTROLLER) {
        m_clock->Sleep(1000);
        SetFlag(complete, true);
        return WIND_OK;
    }
    if (type != WIND_MODULE_STREAM)
        return WIND_OK;
    if (restart)
        m_readings->Clear();
    // Reads from offset 0 without touching m_count; a frame split across calls survives in
    // m_stream's own text.
    int n = Receive(0, kBufferSize);
    // One tick stamps every frame decoded from this batch.
    uint32_t now = m_clock->Tick();
    std::vector<wind::CWindStream::Reading> frames;
    int code = m_stream.Feed(std::string_view(reinterpret_cast<const char*>(m_buffer.data()), static_cast<size_t>(n)),
                             frames);
    for (const wind::CWindStream::Reading& r : frames)
        m_readings->Add(r.first, r.second, now);
    if (m_readings->Count() > 0) {
        SetFlag(complete, true);
        // A restarting call keeps everything it just gathered; later calls prune by age.
        if (!restart)
            m_readings->Prune(m_clock->Tick());
    }
    return code;
}

int CVXWindDriver::ReadWind(int* count, char* complete, char* got, double* value)
{
    SetFlag(complete, false);
    SetFlag(got, false);
    if (count)
        *count = m_count;
    int type = ModuleType();
    if (type == WIND_MODULE_STREAM) {
        if (value)
            *value = m_readings->Average();
        SetFlag(complete, true);
        SetFlag(got, true);
        return WIND_OK;
    }
    if (type != WIND_MODULE_COMMAND && type != WIND_MODULE_CONTROLLER)
        return WIND_OK;

    auto averageAndPrune = [&] {
        if (value)
            *value = m_readings->Average();
        m_readings->Prune(m_clock->Tick());
    };
    // Appends after the bytes already gathered, so a reply may arrive over several calls.
    int n = Receive(m_count, kBufferSize - m_count);
    m_count += n;
    // At 512 bytes with no EOT, no room remains for the reply's end, so the bytes are discarded.
    if (m_count >= kBufferSize && Received().find(wind::EOT) == std::string_view::npos) {
        // A full buffer without a reply's end can never become a reply: improper data.
        SetFlag(complete, true);
        ClearReceiveBuffer();
        averageAndPrune();
        return WIND_ERR_REPLY;
    }
    // A controller's reading that came in one piece with the blank reply before it is still here.
    bool leftover = type == WIND_MODULE_CONTROLLER && Received().find(wind::EOT) != std::string_view::npos;
    if (n == 0 && !leftover) {
        averageAndPrune();
        return WIND_OK;
    }
    if (count)
        *count = m_count;
    std::string_view text = Received();
    size_t eot = text.find(wind::EOT);
    // No EOT yet: the reply is incomplete, so its bytes stay for the next call.
    if (eot == std::string_view::npos) {
        averageAndPrune();
        return WIND_OK;
    }
    bool gotValue = false;
    double number = 0;
    int code = wind::ParseReply(text, type, &gotValue, &number);
    SetFlag(complete, true);
    SetFlag(got, gotValue);
    // With the EOT at index 9 and m_count 25, ten bytes go, 15 move to the front and the rest are
    // zeroed.
    if (type == WIND_MODULE_CONTROLLER && !gotValue) {
        // A blank (or unreadable) reply goes; what came after it stays for the next call.
        int removed = static_cast<int>(eot) + 1;
        std::memmove(m_buffer.data(), m_buffer.data() + removed, static_cast<size_t>(m_count - removed));
        std::fill(m_buffer.begin() + (m_count - removed), m_buffer.begin() + kBufferSize, 0);
        m_count -= removed;
    } else if (gotValue) {
        m_readings->Add(number, m_clock->Tick());
    }
    averageAndPrune();
    return code;
}

void CVXWindDriver::GetDirection(int* out)
{
    // For other module types the output is left untouched.
    if (out && ModuleType() == WIND_MODULE_STREAM)
        *out = m_readings->Direction();
}

void CVXWindDriver::GetLastReply(CString* out)
{
    if (!out)
        return;
    const char* bytes = reinterpret_cast<const char*>(m_buffer.data());
    *out = CString::FromLatin1(std::string_view(bytes, strnlen(bytes, kBufferSize)));
}
