/*
 * Drives a measuring instrument over either a TCP socket or a serial port, chosen by the settings
 * kept in m_link. Open connects or opens the port and clears the stored component, and the command
 * methods look up the model for m_laserType and pass its command text to SendCommand. The read
 * methods append whatever has arrived to m_buffer through ReceiveMore and parse the whole
 * collected reply on each call, so the host calls them repeatedly until the complete flag is set.
 * m_buffer holds both the outgoing command and the incoming reply, and every send clears it. A
 * link found lost is closed and its reason kept in m_linkError.
 */
#include "plugins/tacheon/CVXTacheonDriver.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/SocketError.h"
#include "plugins/tacheon/TacheonGeometry.h"
#include "plugins/tacheon/TacheonModels.h"
#include "plugins/tacheon/TacheonReplies.h"

namespace {

// The default sink: each message as one UTF-8 line on standard error.
void StderrSink(const CString& text)
{
    std::fprintf(stderr, "%s\n", text.ToUtf8().c_str());
}

// One sink shared by every driver in the process; SetMessageSink puts the default back for a null
// sink.
CVXTacheonDriver::MessageSink g_messageSink = &StderrSink;

// Flags are chars set to 1 or 0; a null flag pointer is skipped.
void SetFlag(char* flag, bool on)
{
    if (flag)
        *flag = on ? 1 : 0;
}

} // namespace

// The socket gets the same clock, so its sleeps and the driver's own run on one clock.
CVXTacheonDriver::CVXTacheonDriver(IDeviceClock* clock)
    : m_clock(clock ? clock : &SystemDeviceClock()), m_socket(m_clock)
{
}

CVXTacheonDriver::~CVXTacheonDriver()
{
    m_socket.Close();
    // An exception leaving a destructor would call std::terminate, so errors from the close are
    // swallowed.
    try {
        m_serial.Close();
    } catch (const std::exception&) {
    }
}

void CVXTacheonDriver::SetMessageSink(MessageSink sink)
{
    g_messageSink = sink ? sink : &StderrSink;
}

void CVXTacheonDriver::GetVersion(CString* out)
{
    if (out)
        *out = "1.20";
}

int CVXTacheonDriver::Open()
{
    int result = TACHEON_OK;
    m_linkError = 0;
    if (IsTcp()) {
        // Create(-1) closes any socket left from before and makes a new TCP one.
        if (!m_socket.Create(-1)) {
            // The program's connect-failure box reads why from the process's last socket error.
            vx::SetLastSocketError(m_socket.LastError());
            result = TACHEON_ERR_SOCKET;
        } else if (!m_socket.Connect(m_link.host.ToLatin1(), m_link.tcpPort)) {
            // The numbered socket code (connection refused 10061, ...); a failed connection always
            // reports one, even when the system gave no number.
            int error = m_socket.LastError() != 0 ? m_socket.LastError() : ECONNREFUSED;
            m_socket.Close();
            vx::SetLastSocketError(error);
            m_linkError = vx::SocketErrorCode(error);
            result = m_linkError;
        }
    } else {
        try {
            // The port is opened at 1200 baud and then moved to the configured rate and line
            // settings through SetState.
            m_serial.Open(m_link.portNumber, 1200, ParityFromCode(m_link.parity),
                          static_cast<uint8_t>(m_link.dataBits & 0xFF), StopBitsFromCode(m_link.stopBits),
                          FlowFromCode(m_link.flowControl), false);
            CSerialPort::State state;
            m_serial.GetState(state);
            state.BaudRate = static_cast<uint32_t>(m_link.baudRate);
            // The line as configured, whatever the device reported back (a pseudo-terminal
            // reports no parity).
            state.DataBits = static_cast<uint8_t>(m_link.dataBits & 0xFF);
            state.parity = ParityFromCode(m_link.parity);
            state.stopBits = StopBitsFromCode(m_link.stopBits);
            state.flow = FlowFromCode(m_link.flowControl);
            m_serial.SetState(state);
            m_serial.Set0Timeout();
        } catch (const CSerialException& e) {
            // Why, for the host's report: no device, no permission, in use, a setting refused.
            result = FailSerialOpen(e.GetFailure());
        } catch (const std::exception&) {
            result = FailSerialOpen(SerialFailure::Other);
        }
    }
    // The component is reset whatever the result, so values from an earlier session do not carry
    // over.
    m_component = CTacheonComponent();
    return result;
}

int CVXTacheonDriver::FailSerialOpen(SerialFailure failure)
{
    // The partly opened port is closed, and a failure of that close is ignored, so the first
    // reason is the one reported.
    m_linkError = SerialLinkErrorCode(failure);
    try {
        m_serial.Close();
    } catch (const std::exception&) {
    }
    return TACHEON_ERR_SERIAL;
}

// A station that hangs up takes the measurement with it: its socket is closed, so nothing more is
// sent or waited for, and the reason stays for the host's report. The next Open connects afresh.
void CVXTacheonDriver::LoseLink(int error)
{
    // 0 stands for a peer's close seen by ReceiveMore and is recorded as ECONNRESET.
    m_linkError = vx::SocketErrorCode(error != 0 ? error : ECONNRESET);
    m_socket.Close();
}

// The same for a serial line that is gone (unplugged, switched off, the other side closed).
void CVXTacheonDriver::LoseSerialLine()
{
    m_linkError = SerialLinkErrorCode(SerialFailure::LineLost);
    try {
        m_serial.Close();
    } catch (const std::exception&) {
    }
}

bool CVXTacheonDriver::CheckLinkAndDropIfLost()
{
    if (!IsTcp()) {
        // Returns whether the link is still open after a lost one has been closed.
        if (m_serial.IsOpen() && m_serial.IsLineLost())
            LoseSerialLine();
        return m_serial.IsOpen();
    }
    if (m_socket.IsOpen() && !m_socket.CheckConnection())
        LoseLink(m_socket.LastError());
    return m_socket.IsOpen();
}

void CVXTacheonDriver::Close()
{
    m_link.Close(*m_clock, 500, m_socket, m_serial);
}

void CVXTacheonDriver::SetConnectionType(const int* type)
{
    m_link.SetConnectionType(type);
}

void CVXTacheonDriver::SetSerialSettings(const int* port, const int* baud, const int* parity, const int* dataBits,
                                         const int* stopBits, int flow)
{
    m_link.SetSerialSettings(port, baud, parity, dataBits, stopBits, flow);
}

void CVXTacheonDriver::SetNetworkSettings(const CString* host, const int* port)
{
    m_link.SetNetworkSettings(host, port);
}

void CVXTacheonDriver::SetLaserType(int type)
{
    m_laserType = type;
}

int CVXTacheonDriver::GetLaserTypeFlags(int type)
{
    return tacheon::ModelFlags(type);
}

void CVXTacheonDriver::ClearReceiveBuffer()
{
    // Zeroes the bytes and the count, so the next read fills the buffer from its start.
    m_buffer.fill(0);
    m_count = 0;
}

void CVXTacheonDriver::SendCommand(std::string_view bytes)
{
    // The receive buffer doubles as the transmit buffer: unread reply bytes are dropped.
    ClearReceiveBuffer();
    // A command longer than the buffer is cut to its size; an empty command sends nothing.
    size_t n = std::min(bytes.size(), m_buffer.size());
    std::memcpy(m_buffer.data(), bytes.data(), n);
    if (n == 0)
        return;
    if (IsTcp()) {
        if (!m_socket.IsOpen())
            return;
        // The send first checks the link: a station that hung up closes the socket there.
        const int sent = m_socket.Send(m_buffer.data(), static_cast<int>(n), 0, m_linkTimeoutMs);
        // The link counts as lost when Send's own check closed the socket or the send failed with
        // a real error; a would-block failure only means nothing went out yet.
        if (!m_socket.IsOpen() || (sent < 0 && !CTacheonTcpSocket::WouldBlock(m_socket.LastError())))
            LoseLink(m_socket.LastError());
        return;
    }
    // Write errors other than a lost line are dropped.
    try {
        if (m_serial.IsOpen())
            m_serial.Write(m_buffer.data(), n);
    } catch (const CSerialException& e) {
        if (e.IsLineLost())
            LoseSerialLine();
    } catch (const std::exception&) {
    }
}

void CVXTacheonDriver::PurgeSerial()
{
    // Does nothing for TCP or a closed port, and purge errors are ignored.
    if (IsTcp() || !m_serial.IsOpen())
        return;
    try {
        m_serial.Purge(CSerialPort::PurgeAll);
    } catch (const std::exception&) {
    }
}

int CVXTacheonDriver::ReceiveMore()
{
    // Appends at m_count: with 10 bytes held and 5 arriving, m_count becomes 15. A full buffer
    // reads nothing and returns 0, as does any read of 0 or fewer bytes.
    int room = kBufferSize - m_count;
    if (room <= 0)
        return 0;
    int n = 0;
    if (IsTcp()) {
        if (m_socket.IsOpen()) {
            // Nothing at all (0) is the peer's close; a failure other than waiting is a lost link.
            n = m_socket.Receive(m_buffer.data() + m_count, room, 0, m_linkTimeoutMs);
            if (n == 0)
                LoseLink(0);
            else if (n < 0 && !CTacheonTcpSocket::WouldBlock(m_socket.LastError()))
                LoseLink(m_socket.LastError());
        }
    } else if (m_serial.IsOpen()) {
        // Serial errors other than a lost line go on to ReceiveForReader, which turns them into
        // its failed flag.
        try {
            n = static_cast<int>(m_serial.Read(m_buffer.data() + m_count, static_cast<size_t>(room)));
        } catch (const CSerialException& e) {
            // A line that is gone is no read failure: the link slot reports it.
            if (!e.IsLineLost())
                throw;
            LoseSerialLine();
            n = 0;
        }
    }
    if (n <= 0)
        return 0;
    if (n > room)
        n = room;
    m_count += n;
    return n;
}

int CVXTacheonDriver::ReceiveForReader(bool* failed)
{
    *failed = false;
    try {
        // Any standard exception sets failed, sends one message to the sink and counts as 0 bytes.
        return ReceiveMore();
    } catch (const std::exception&) {
        *failed = true;
        g_messageSink(CString("Serial Exception"));
        return 0;
    }
}

std::string_view CVXTacheonDriver::Received() const
{
    // Valid until the buffer next changes.
    return std::string_view(reinterpret_cast<const char*>(m_buffer.data()), static_cast<size_t>(m_count));
}

int CVXTacheonDriver::PowerOn()
{
    // Only the models with a wake-up command are woken.
    const tacheon::TacheonModel* model = tacheon::ModelOf(m_laserType);
    // Models without a wake-up command return 0 at once.
    if (!model || model->powerOn.empty())
        return 0;
    // Each ask sends, waits one second and takes a single read, so only what arrived within that
    // second counts as the reply.
    auto askAndRead = [&](std::string_view command) {
        SendCommand(command);
        m_clock->Sleep(1000);
        ClearReceiveBuffer();
        try {
            ReceiveMore();
        } catch (const std::exception&) {
        }
        return std::string(Received());
    };
    int result = 0;
    std::string reply = askAndRead(model->powerOn);
    // A '?' in the first reply leads straight to the next command. Otherwise the wake-up is sent
    // again, and only a reply holding "POW ON" goes on, after a purge; any other reply returns 1.
    if (reply.find('?') != std::string::npos) {
        askAndRead(model->powerOnNext);
    } else {
        reply = askAndRead(model->powerOn);
        if (reply.find("POW ON") != std::string::npos) {
            PurgeSerial();
            askAndRead(model->powerOnNext);
        } else {
            result = 1;
        }
    }
    ClearReceiveBuffer();
    return result;
}

int CVXTacheonDriver::ClearInstrument()
{
    // Waits two seconds before the purge. The clear command goes out five times in one write, the
    // purges do nothing over TCP, and the result is always 0.
    m_clock->Sleep(2000);
    PurgeSerial();
    const tacheon::TacheonModel* model = tacheon::ModelOf(m_laserType);
    if (model && !model->clear.empty()) {
        std::string five;
        for (int i = 0; i < 5; ++i)
            five += model->clear;
        SendCommand(five);
    }
    PurgeSerial();
    ClearReceiveBuffer();
    return 0;
}

// The member pointer picks which of the model's command texts is sent. An unknown model sends
// nothing, and the buffer is cleared and 0 returned either way.
int CVXTacheonDriver::SendModelCommand(std::string_view tacheon::TacheonModel::*command, bool purgeFirst)
{
    if (purgeFirst)
        PurgeSerial();
    if (const tacheon::TacheonModel* model = tacheon::ModelOf(m_laserType))
        SendCommand(model->*command);
    ClearReceiveBuffer();
    return 0;
}

int CVXTacheonDriver::TriggerDistance() { return SendModelCommand(&tacheon::TacheonModel::distance, true); }

// The acknowledgements skip the purge that the triggers do first.
int CVXTacheonDriver::SendAcknowledge() { return SendModelCommand(&tacheon::TacheonModel::ackDistance, false); }

int CVXTacheonDriver::SendText(const CString& text)
{
    const tacheon::TacheonModel* model = tacheon::ModelOf(m_laserType);
    // Text goes out only for models marked sendsText, as Latin-1 bytes.
    if (model && model->sendsText) {
        PurgeSerial();
        SendCommand(text.ToLatin1());
    }
    ClearReceiveBuffer();
    return 0;
}

int CVXTacheonDriver::ClearBuffer()
{
    ClearReceiveBuffer();
    return 0;
}

int CVXTacheonDriver::TriggerAngle() { return SendModelCommand(&tacheon::TacheonModel::angle, true); }

int CVXTacheonDriver::SendAcknowledge2() { return SendModelCommand(&tacheon::TacheonModel::ackAngle, false); }

namespace {

// Only the values present in the update overwrite the component, so a distance reply and an angle
// reply can fill one component between them.
void ApplyShot(CTacheonComponent& c, const tacheon::ShotUpdate& u)
{
    if (u.horizAngle)
        c.m_horizAngle = *u.horizAngle;
    if (u.vertAngle)
        c.m_vertAngle = *u.vertAngle;
    if (u.slopeDist)
        c.m_slopeDist = *u.slopeDist;
    if (u.horizDist)
        c.m_horizDist = *u.horizDist;
    if (u.heightDiff)
        c.m_heightDiff = *u.heightDiff;
}

} // namespace

// A reply that fills the whole buffer without being complete can never complete: it ends as a
// whole reply without a value, improper data.
void CVXTacheonDriver::EndIfBufferFull(tacheon::ReplyResult& r) const
{
    if (!r.complete && m_count >= kBufferSize) {
        r.complete = true;
        r.ok = false;
    }
}

int CVXTacheonDriver::ReadDistance(int units, int* count, char* complete, char* ok, double* value)
{
    // Both flags read false until the parse says otherwise.
    SetFlag(complete, false);
    SetFlag(ok, false);
    bool failed = false;
    int received = ReceiveForReader(&failed);
    // The count reports every byte held so far, not just the new ones.
    if (count)
        *count = m_count;
    if (failed)
        return TACHEON_ERR_SERIAL;
    // With no new bytes, 0 is returned without parsing, so the flags stay false and the value is
    // untouched.
    if (received == 0)
        return 0;
    // The whole collected reply is parsed again on each call, and value is written only for an ok
    // reply.
    tacheon::ReplyResult r = tacheon::ParseDistanceReply(m_laserType, Received(), units);
    EndIfBufferFull(r);
    ApplyShot(m_component, r.shot);
    SetFlag(complete, r.complete);
    SetFlag(ok, r.ok);
    if (r.ok && value)
        *value = r.distance;
    return r.code;
}

int CVXTacheonDriver::ReadAngle(int* count, char* complete, char* ok, int* angle)
{
    SetFlag(complete, false);
    SetFlag(ok, false);
    bool failed = false;
    // Unlike ReadDistance, the reply is parsed even when no new bytes came.
    ReceiveForReader(&failed);
    if (count)
        *count = m_count;
    if (failed)
        return TACHEON_ERR_SERIAL;
    tacheon::ReplyResult r = tacheon::ParseAngleReply(m_laserType, Received());
    EndIfBufferFull(r);
    ApplyShot(m_component, r.shot);
    SetFlag(complete, r.complete);
    SetFlag(ok, r.ok);
    if (r.ok && angle)
        *angle = r.angle;
    return r.code;
}

int CVXTacheonDriver::QueryUnits()
{
    const tacheon::TacheonModel* model = tacheon::ModelOf(m_laserType);
    if (model && !model->unitsQuery.empty())
        SendCommand(model->unitsQuery);
    ClearReceiveBuffer();
    return 0;
}

int CVXTacheonDriver::ReadUnits(int units, int* count, char* complete, char* ok)
{
    // The count is set before the early return as well.
    if (count)
        *count = m_count;
    // A model that is not asked for its units has nothing to read.
    const tacheon::TacheonModel* model = tacheon::ModelOf(m_laserType);
    if (!model || model->unitsQuery.empty()) {
        SetFlag(complete, true);
        SetFlag(ok, true);
        return 0;
    }
    SetFlag(complete, false);
    SetFlag(ok, false);
    bool failed = false;
    ReceiveForReader(&failed);
    if (count)
        *count = m_count;
    if (failed)
        return TACHEON_ERR_SERIAL;
    tacheon::ReplyResult r = tacheon::ParseUnitsReply(m_laserType, Received(), units);
    EndIfBufferFull(r);
    SetFlag(complete, r.complete);
    SetFlag(ok, r.ok);
    return r.code;
}

void CVXTacheonDriver::GetLaserTypeCount(int* out)
{
    if (out)
        *out = tacheon::kModelCount;
}

void CVXTacheonDriver::GetLaserTypeName(int type, CString* out)
{
    if (out)
        *out = CString::FromLatin1(tacheon::ModelName(type));
}

void CVXTacheonDriver::GetModeCount(int* out)
{
    if (out)
        *out = tacheon::kModeCount;
}

void CVXTacheonDriver::GetModeName(int mode, CString* out)
{
    if (out)
        *out = CString::FromLatin1(tacheon::ModeName(mode));
}

void CVXTacheonDriver::GetAngleDivisor(int* out)
{
    if (out)
        *out = tacheon::kAngleDivisor;
}

int CVXTacheonDriver::AngleBetween(int a, int b, int* out, int divisor)
{
    // The scratch lets callers pass a null out pointer; the result code comes from
    // tacheon::AngleBetween.
    int scratch = 0;
    return tacheon::AngleBetween(m_laserType, a, b, out ? out : &scratch, divisor);
}

int CVXTacheonDriver::PointToPointDistance(double a, double b, int angle, double* out)
{
    double scratch = 0;
    return tacheon::PointToPointDistance(a, b, angle, out ? out : &scratch);
}

int CVXTacheonDriver::TriangularDistance(double d1, double d2, double d3, int angle1, int angle2, int angle3,
                                         double* out)
{
    double scratch = 0;
    return tacheon::TriangularDistance(d1, d2, d3, angle1, angle2, angle3, out ? out : &scratch);
}

void CVXTacheonDriver::GetLastReply(CString* out)
{
    // The bytes held so far, read as Latin-1.
    if (out)
        *out = CString::FromLatin1(Received());
}

void CVXTacheonDriver::GetComponent(CTacheonComponent* out)
{
    // A copy of the values the distance and angle reads have gathered since the last Open.
    if (out)
        *out = m_component;
}
