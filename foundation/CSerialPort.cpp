/*
 * Opens, configures and moves bytes over one serial device through POSIX termios, and turns every
 * failing call into a CSerialException whose SerialFailure comes from the errno and the name of
 * the operation. A COM number becomes a device path. OpenAs opens that path without blocking,
 * takes an exclusive flock, records the device in the process-wide held list and applies the line
 * State. Read and Write then loop over the non-blocking descriptor, using poll and the stored
 * Timeouts to decide how long to wait. Close drains or discards the unsent output, drops the
 * device from the held list and releases the descriptor; the destructor calls it.
 */
#include "foundation/CSerialPort.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "foundation/DataFolder.h"
#include "foundation/SerialLineRate.h"
#include "foundation/process/ProcessState.h"

// ---------------------------------------------------------------------------------------------
// CSerialException

SerialFailure SerialFailureOf(int error, const char* operation)
{
    // A null operation is treated as an empty name, so only the errno decides, and errors not
    // listed below fall to Other.
    const std::string what = operation ? operation : "";
    // Only these three names count as work on an open line; any other name, "open" included, maps
    // the device errors below to NoDevice instead.
    const bool onTheLine = what == "read" || what == "write" || what == "poll";
    switch (error) {
    case EIO:
    case ENXIO:
    case ENODEV:
    case EPIPE:
        // Once open, these are the line going away; before, there was nothing to open.
        return onTheLine ? SerialFailure::LineLost : SerialFailure::NoDevice;
    case ENOENT:
    case ENOTDIR:
        return SerialFailure::NoDevice;
    case EACCES:
    case EPERM:
        return SerialFailure::NoPermission;
    case EBUSY:
        return SerialFailure::InUse;
    case ENOTTY:
        return SerialFailure::NotSerial;
    default:
        break;
    }
    // An errno the switch does not know becomes SettingRefused when the step was applying
    // settings. For example, EINVAL from "configure" gives SettingRefused, while EINVAL from
    // "read" gives Other.
    if (what == "configure" || what == "set rate")
        return SerialFailure::SettingRefused;
    return SerialFailure::Other;
}

// Delegates with the failure worked out from the errno and the operation name, so both
// constructors fill the same fields.
CSerialException::CSerialException(int error, const char* operation)
    : CSerialException(error, operation, SerialFailureOf(error, operation))
{
}

// m_operation keeps the caller's pointer, not a copy, so the string must outlive the exception;
// every caller in this file passes a literal.
CSerialException::CSerialException(int error, const char* operation, SerialFailure failure)
    : m_error(error), m_operation(operation ? operation : ""), m_failure(failure)
{
    // The text returned by what() is built once here, so what() can stay noexcept. It reads as
    // "Serial port: <operation>: <system message>".
    m_text = std::string("Serial port: ") + m_operation + ": " + std::strerror(error);
}

CString CSerialException::GetErrorMessage() const
{
    // Unlike what(), this gives only the system's message for the errno, without the operation.
    return CString::FromUtf8(std::strerror(m_error));
}

// ---------------------------------------------------------------------------------------------
// CSerialPort

namespace {

struct BaudEntry {
    uint32_t rate;
    speed_t code;
};

// Maps the numeric rates that have a termios speed constant to that constant. Both lookups below
// walk this table in order.
constexpr BaudEntry kBaudTable[] = {
    {50, B50},         {75, B75},           {110, B110},         {134, B134},         {150, B150},
    {200, B200},       {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},     {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},   {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000}, {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

// Returns false for any rate not in the table, for example 14400; the caller then sets that rate
// the arbitrary way.
bool SpeedCode(uint32_t rate, speed_t& code)
{
    for (const BaudEntry& e : kBaudTable)
        if (e.rate == rate) {
            code = e.code;
            return true;
        }
    return false;
}

// A line rate read back this far from the one asked for is not the one asked for: more than a
// receiver tolerates.
constexpr double kRateTolerance = 0.03;

// Returns 0 for a speed code not in the table; StateOf passes that 0 on as the rate.
uint32_t SpeedRate(speed_t code)
{
    for (const BaudEntry& e : kBaudTable)
        if (e.code == code)
            return e.rate;
    return 0;
}

using Clock = std::chrono::steady_clock;

// Clamps the time left to between 0 and 2^30 ms so it fits the int that poll takes. A deadline
// already past gives 0, which callers treat as the time being up.
int MsLeft(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(std::min<long long>(left, 1 << 30));
}

// Waits until the descriptor is ready for the events or the time passes; -1 waits without limit.
bool WaitFor(int fd, short events, int ms)
{
    pollfd p{fd, events, 0};
    for (;;) {
        // A hang-up or an error also counts as ready here. The caller's next read, or its next
        // write, then meets the lost line.
        int r = ::poll(&p, 1, ms);
        if (r > 0)
            return true;
        if (r == 0)
            return false;
        if (errno != EINTR)
            throw CSerialException(errno, "poll");
    }
}

// A line that is gone reports a hang-up or an error to poll, also with nothing asked for.
bool HungUp(int fd)
{
    pollfd p{fd, 0, 0};
    int r;
    do {
        r = ::poll(&p, 1, 0);
    } while (r < 0 && errno == EINTR);
    // Any failure of poll other than EINTR reads as "not hung up", so this function never raises.
    return r > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// The devices this program's ports have open, by device number, in the one list of the process:
// a board opens its port in the scoreboard plug-in, the preferences ask in the program.
void NoteHeld(int fd, int port)
{
    struct stat st {};
    // Only character devices are recorded, by the device number from fstat, which is the same
    // number HeldHereAs gets through stat on the path.
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode))
        return;
    vx::process::NoteHeldDevice(fd, st.st_rdev, port);
}

void ForgetHeld(int fd)
{
    vx::process::ForgetHeldDevice(fd);
}

// The rate of an open line: the arbitrary-rate interface knows every rate, the constants the
// standard ones.
uint32_t LineRate(int fd, const termios& tio)
{
    // A nonzero answer from the arbitrary-rate query wins. Otherwise the output speed constant is
    // looked up in the table, which gives 0 when the constant is not there.
    const uint32_t rate = vx::SerialLineRate(fd);
    return rate != 0 ? rate : SpeedRate(::cfgetospeed(&tio));
}

} // namespace

CSerialPort::~CSerialPort()
{
    Close();
}

std::filesystem::path CSerialPort::DevicePath(int port)
{
    std::error_code ec;
    // symlink_status does not follow the link, so a COMn link that exists but points nowhere is
    // still returned, and the open then fails. When the status call reports an error, the default
    // table is used.
    std::filesystem::path link = vx::PortsFolder() / ("COM" + std::to_string(port));
    if (std::filesystem::symlink_status(link, ec).type() != std::filesystem::file_type::not_found && !ec)
        return link;
    // For example, COM1 maps to /dev/ttyS0, COM40 to /dev/ttyUSB7 (40 - 33) and COM70 to
    // /dev/ttyACM5. A port of 0, a negative port or one above 96 gives an empty path.
    if (port >= 1 && port <= 32)
        return "/dev/ttyS" + std::to_string(port - 1);
    if (port >= 33 && port <= 64)
        return "/dev/ttyUSB" + std::to_string(port - 33);
    if (port >= 65 && port <= 96)
        return "/dev/ttyACM" + std::to_string(port - 65);
    return {};
}

bool CSerialPort::Probe(int port)
{
    std::filesystem::path device = DevicePath(port);
    if (device.empty())
        return false;
    // O_NONBLOCK keeps the open from waiting on the line's carrier signal. O_NOCTTY keeps the
    // device from becoming the controlling terminal.
    int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    termios tio{};
    // flock locks belong to one open file description, so a port this process already holds fails
    // the probe as well. tcgetattr fails on a device that is not a terminal.
    bool ok = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::tcgetattr(fd, &tio) == 0;
    ::close(fd);
    return ok;
}

bool CSerialPort::IsHeldHere(int port)
{
    return HeldHereAs(port) >= 0;
}

int CSerialPort::HeldHereAs(int port)
{
    const std::filesystem::path device = DevicePath(port);
    struct stat st {};
    // stat follows links, so two COM numbers that reach one device give the same device number and
    // find the same held entry.
    if (device.empty() || ::stat(device.c_str(), &st) != 0 || !S_ISCHR(st.st_mode))
        return -1;
    return vx::process::HeldDevicePort(st.st_rdev);
}

void CSerialPort::Open(int port, uint32_t baud, Parity parity, uint8_t dataBits, StopBits stopBits,
                       FlowControl flow, bool /*overlapped*/)
{
    // Also closes here so that a failing path lookup still leaves the port closed.
    Close();
    std::filesystem::path device = DevicePath(port);
    if (device.empty())
        throw CSerialException(ENOENT, "open");
    OpenAs(device, State{baud, dataBits, parity, stopBits, flow}, port);
}

void CSerialPort::OpenDevice(const std::filesystem::path& device, uint32_t baud, Parity parity,
                             uint8_t dataBits, StopBits stopBits, FlowControl flow)
{
    // Port 0 marks a port opened by its path; that 0 is what HeldHereAs reports for such a holder.
    OpenAs(device, State{baud, dataBits, parity, stopBits, flow}, 0);
}

void CSerialPort::OpenAs(const std::filesystem::path& device, const State& state, int port)
{
    Close();
    int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw CSerialException(errno, "open");
    // Exclusive: the advisory lock also holds against privileged openers, which TIOCEXCL lets through.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // A lock held by someone else is reported as EBUSY, which SerialFailureOf maps to InUse.
        int e = errno == EWOULDBLOCK ? EBUSY : errno;
        ::close(fd);
        throw CSerialException(e, "open");
    }
    termios tio{};
    // On a device that is not a terminal this fails, typically with ENOTTY, which gives NotSerial.
    if (::tcgetattr(fd, &tio) != 0) {
        int e = errno;
        ::close(fd);
        throw CSerialException(e, "open");
    }
    ::ioctl(fd, TIOCEXCL);
    // m_fd is set before Configure because Configure works on m_fd, and the Close in the catch
    // needs it to release the descriptor and the held entry.
    m_fd = fd;
    NoteHeld(fd, port);
    m_port = port;
    // Each open starts from the default time-outs, where reads return at once, whatever the
    // previous port used.
    m_timeouts = Timeouts{};
    // The flush after configuring drops bytes that arrived under the old settings. Any failure
    // closes the port again before the exception goes on.
    try {
        Configure(state);
        ::tcflush(m_fd, TCIOFLUSH);
    } catch (...) {
        Close();
        throw;
    }
}

void CSerialPort::Close()
{
    if (m_fd >= 0) {
        // Runs while the descriptor is still open, because it polls the descriptor and may flush
        // it.
        DiscardUnsent();
        ForgetHeld(m_fd);
        ::ioctl(m_fd, TIOCNXCL);
        ::close(m_fd);
    }
    m_fd = -1;
    m_port = 0;
}

void CSerialPort::DiscardUnsent()
{
    // Waits in 5 ms steps for at most kCloseDrainMs, and only while the line both takes bytes and
    // still holds queued ones.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kCloseDrainMs);
    while (IsWritable() && BytesQueued() > 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!IsWritable() || BytesQueued() > 0)
        ::tcflush(m_fd, TCOFLUSH); // a line that is gone refuses it; it holds nothing either
}

void CSerialPort::CheckOpen(const char* operation) const
{
    // Every call on a closed port raises EBADF, which SerialFailureOf maps to Other for the
    // operation names used here.
    if (m_fd < 0)
        throw CSerialException(EBADF, operation);
}

bool CSerialPort::HasStandardRate(uint32_t rate)
{
    speed_t code;
    return SpeedCode(rate, code);
}

void CSerialPort::Configure(const State& state)
{
    termios tio{};
    // Reads the current attributes first, so the fields that ApplyState does not touch keep their
    // values.
    if (::tcgetattr(m_fd, &tio) != 0)
        throw CSerialException(errno, "configure");
    ApplyState(tio, state);
    if (::tcsetattr(m_fd, TCSANOW, &tio) != 0)
        throw CSerialException(errno, "configure");
    // A standard rate was already set through the speed constant in tcsetattr, so nothing more is
    // needed.
    if (HasStandardRate(state.BaudRate))
        return;
    // A rate without a constant goes through the arbitrary-rate interface; a device that cannot
    // take it refuses the call or reports another rate back.
    if (int error = vx::SetSerialLineRate(m_fd, state.BaudRate); error != 0)
        throw CSerialException(error, "set rate", SerialFailure::SettingRefused);
    const double back = vx::SerialLineRate(m_fd);
    // Accepts a rate read back within 3 percent of the one asked for. For 14400 that is 13968 to
    // 14832; 15000 read back would raise SettingRefused.
    if (back < state.BaudRate * (1.0 - kRateTolerance) || back > state.BaudRate * (1.0 + kRateTolerance))
        throw CSerialException(EINVAL, "set rate", SerialFailure::SettingRefused);
}

void CSerialPort::ApplyState(termios& tio, const State& state)
{
    speed_t speed = 0;
    const bool standardRate = SpeedCode(state.BaudRate, speed);
    // The rate-0 check comes after the lookup, which cannot find 0 in the table anyway, so a rate
    // of 0 always raises.
    if (state.BaudRate == 0)
        throw CSerialException(EINVAL, "configure");
    tcflag_t size;
    switch (state.DataBits) {
    case 5: size = CS5; break;
    case 6: size = CS6; break;
    case 7: size = CS7; break;
    case 8: size = CS8; break;
    default: throw CSerialException(EINVAL, "configure");
    }
    // This also rejects enum values outside the named range. OnePointFiveStopBits passes the check
    // and sets CSTOPB below, like two stop bits.
    if (state.parity < EvenParity || state.parity > SpaceParity || state.stopBits < OneStopBit ||
        state.stopBits > TwoStopBits)
        throw CSerialException(EINVAL, "configure");

    // Raw bytes both ways: no line editing, no translation, no signals.
    tio.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY | INPCK);
    tio.c_oflag &= ~OPOST;
    tio.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    tio.c_cflag |= CREAD | CLOCAL | size;
    switch (state.parity) {
    case EvenParity: tio.c_cflag |= PARENB; break;
    case OddParity: tio.c_cflag |= PARENB | PARODD; break;
    case MarkParity: tio.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case SpaceParity: tio.c_cflag |= PARENB | CMSPAR; break;
    case NoParity: break;
    }
    if (state.stopBits != OneStopBit)
        tio.c_cflag |= CSTOPB;
    if (state.flow == CtsRtsFlowControl)
        tio.c_cflag |= CRTSCTS;
    else if (state.flow == XonXoffFlowControl)
        tio.c_iflag |= IXON | IXOFF;
    // With VMIN and VTIME both 0, a read returns at once with whatever has arrived; Read does all
    // waiting itself through poll.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    // For a rate that is not standard, the speed fields keep the old value, and Configure sets the
    // rate afterwards.
    if (standardRate) {
        ::cfsetispeed(&tio, speed);
        ::cfsetospeed(&tio, speed);
    }
}

void CSerialPort::GetState(State& state) const
{
    CheckOpen("get state");
    termios tio{};
    if (::tcgetattr(m_fd, &tio) != 0)
        throw CSerialException(errno, "get state");
    state = StateOf(tio);
    // Replaces the table rate from StateOf, which is 0 for a rate set the arbitrary way, with the
    // line's actual rate.
    state.BaudRate = LineRate(m_fd, tio);
}

CSerialPort::State CSerialPort::StateOf(const termios& tio)
{
    State state;
    state.BaudRate = SpeedRate(::cfgetospeed(&tio));
    switch (tio.c_cflag & CSIZE) {
    case CS5: state.DataBits = 5; break;
    case CS6: state.DataBits = 6; break;
    case CS7: state.DataBits = 7; break;
    // CS8 and any unexpected size bits both read back as 8 data bits.
    default: state.DataBits = 8; break;
    }
    if (!(tio.c_cflag & PARENB))
        state.parity = NoParity;
    else if (tio.c_cflag & CMSPAR)
        state.parity = (tio.c_cflag & PARODD) ? MarkParity : SpaceParity;
    else
        state.parity = (tio.c_cflag & PARODD) ? OddParity : EvenParity;
    state.stopBits = (tio.c_cflag & CSTOPB) ? TwoStopBits : OneStopBit;
    if (tio.c_cflag & CRTSCTS)
        state.flow = CtsRtsFlowControl;
    else if (tio.c_iflag & (IXON | IXOFF))
        state.flow = XonXoffFlowControl;
    else
        state.flow = NoFlowControl;
    return state;
}

void CSerialPort::SetState(const State& state)
{
    CheckOpen("set state");
    Configure(state);
}

void CSerialPort::GetTimeouts(Timeouts& timeouts) const
{
    CheckOpen("get time-outs");
    timeouts = m_timeouts;
}

void CSerialPort::SetTimeouts(const Timeouts& timeouts)
{
    CheckOpen("set time-outs");
    m_timeouts = timeouts;
}

void CSerialPort::Set0ReadTimeout()
{
    CheckOpen("set time-outs");
    // Sets only the read fields, so any write time-outs already set stay as they were.
    m_timeouts.ReadInterval = kReadReturnsAtOnce;
    m_timeouts.ReadTotalMultiplier = 0;
    m_timeouts.ReadTotalConstant = 0;
}

void CSerialPort::Set0WriteTimeout()
{
    CheckOpen("set time-outs");
    m_timeouts.WriteTotalMultiplier = 0;
    m_timeouts.WriteTotalConstant = 0;
}

void CSerialPort::Set0Timeout()
{
    Set0ReadTimeout();
    Set0WriteTimeout();
}

size_t CSerialPort::Read(void* buffer, size_t count)
{
    CheckOpen("read");
    if (count == 0)
        return 0;
    auto* out = static_cast<uint8_t*>(buffer);
    const Timeouts& t = m_timeouts;
    // The "return at once" mode needs all three read fields exactly as Set0ReadTimeout leaves
    // them.
    const bool atOnce = t.ReadInterval == kReadReturnsAtOnce && t.ReadTotalMultiplier == 0 &&
                        t.ReadTotalConstant == 0;
    const bool hasTotal = t.ReadTotalMultiplier != 0 || t.ReadTotalConstant != 0;
    // The total budget is fixed at the start. For example, a multiplier of 10 and a constant of 50
    // for 20 bytes give 250 ms, whatever arrives meanwhile.
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(static_cast<uint64_t>(t.ReadTotalMultiplier) * count +
                                                 t.ReadTotalConstant);
    // An interval of 0 means no gap limit. kReadReturnsAtOnce combined with a nonzero total also
    // means no gap limit.
    const bool hasInterval = t.ReadInterval != 0 && t.ReadInterval != kReadReturnsAtOnce;

    size_t done = 0;
    for (;;) {
        ssize_t n = ::read(m_fd, out + done, count - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            if (done == count)
                return done;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // EAGAIN and EWOULDBLOCK fall through as "nothing yet"; any other errno is a real failure.
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            // A read the device fails is no "nothing yet": it raises, after what came before it.
            if (done > 0)
                return done;
            throw CSerialException(errno, "read");
        }
        // A raw port without data answers 0 or EAGAIN: "nothing yet". So does a line that hung
        // up, for ever; only the hang-up tells them apart.
        if (HungUp(m_fd)) {
            if (done > 0)
                return done;
            throw CSerialException(EIO, "read", SerialFailure::LineLost);
        }
        // In the at-once mode, the first empty read ends the call with whatever bytes came before
        // it.
        if (atOnce)
            return done;
        // A wait of -1 means poll waits without limit. That happens when no total is set and
        // either no interval is set or no byte has come yet.
        int wait = -1;
        if (hasTotal)
            wait = MsLeft(deadline);
        // The gap limit starts only after the first byte. For example, with an interval of 20 and
        // 100 ms left, each wait is 20 ms; once 15 ms are left, it is 15 ms.
        if (hasInterval && done > 0)
            wait = wait < 0 ? static_cast<int>(t.ReadInterval) : std::min<int>(wait, t.ReadInterval);
        if (wait == 0 || !WaitFor(m_fd, POLLIN, wait))
            return done;
    }
}

size_t CSerialPort::Write(const void* buffer, size_t count)
{
    CheckOpen("write");
    if (count == 0)
        return 0;
    const auto* in = static_cast<const uint8_t*>(buffer);
    // Computed in 64 bits, so a large count times the multiplier cannot overflow before the
    // constant is added.
    uint64_t limit = static_cast<uint64_t>(m_timeouts.WriteTotalMultiplier) * count + m_timeouts.WriteTotalConstant;
    if (limit == 0) {
        termios tio{};
        uint32_t rate = ::tcgetattr(m_fd, &tio) == 0 ? LineRate(m_fd, tio) : 0;
        if (rate == 0)
            rate = 1200;
        // Counts 11 bit times per byte, in ms, and doubles that. For example, 100 bytes at 9600
        // give 100 * 11 * 1000 / 9600 = 114 ms, so the limit is 3000 + 228 = 3228 ms. An unknown
        // rate counts as 1200.
        limit = kUnlimitedWriteLimitMs + 2 * (static_cast<uint64_t>(count) * 11 * 1000 / rate);
    }
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limit);
    size_t done = 0;
    while (done < count) {
        ssize_t n = ::write(m_fd, in + done, count - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // A line that hangs up while the write waits for room wakes the wait, and the next write
        // is refused with EIO: the line lost.
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            throw CSerialException(errno, "write");
        // When the deadline passes, the loop breaks and returns the partial count instead of
        // raising.
        int left = MsLeft(deadline);
        if (left == 0 || !WaitFor(m_fd, POLLOUT, left))
            break;
    }
    return done;
}

bool CSerialPort::IsLineLost() const
{
    return m_fd >= 0 && HungUp(m_fd);
}

bool CSerialPort::IsWritable() const
{
    if (m_fd < 0)
        return false;
    pollfd p{m_fd, POLLOUT, 0};
    int r;
    do {
        r = ::poll(&p, 1, 0);
    } while (r < 0 && errno == EINTR);
    // A poll error other than EINTR, or a line that reports only a hang-up, gives false.
    return r > 0 && (p.revents & POLLOUT) != 0;
}

void CSerialPort::Purge(unsigned flags)
{
    CheckOpen("purge");
    int which = -1;
    // PurgeAll is tested first because it has both bits set. Flags without either bit flush
    // nothing and do not raise.
    if ((flags & PurgeAll) == PurgeAll)
        which = TCIOFLUSH;
    else if (flags & PurgeRx)
        which = TCIFLUSH;
    else if (flags & PurgeTx)
        which = TCOFLUSH;
    if (which >= 0 && ::tcflush(m_fd, which) != 0)
        throw CSerialException(errno, "purge");
}

uint32_t CSerialPort::ClearError()
{
    CheckOpen("clear error");
    // Only checks that the port is open; no error bits are kept, so it always returns 0.
    return 0;
}

size_t CSerialPort::BytesQueued() const
{
    int n = 0;
    // Gives 0 for a closed port or a driver that does not answer, and never raises, so Close can
    // call it through DiscardUnsent.
    if (m_fd < 0 || ::ioctl(m_fd, TIOCOUTQ, &n) != 0)
        return 0;
    return n < 0 ? 0 : static_cast<size_t>(n);
}

size_t CSerialPort::BytesWaiting() const
{
    CheckOpen("query");
    int n = 0;
    // Unlike BytesQueued, a failed query raises here.
    if (::ioctl(m_fd, FIONREAD, &n) != 0)
        throw CSerialException(errno, "query");
    return n < 0 ? 0 : static_cast<size_t>(n);
}
