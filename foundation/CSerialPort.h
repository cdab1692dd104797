// The serial-port kit: one open serial device on termios, addressed by its COM number.
// A COM number maps to a device through a COMn link in the data folder's ports/ folder, else
// through the default table (COM1-32 /dev/ttyS0-31, COM33-64 /dev/ttyUSB0-31, COM65-96
// /dev/ttyACM0-31). Every failing platform call raises CSerialException, which says why in the
// terms an official acts on (SerialFailure). A line that is gone (an adapter pulled, a device
// switched off, the other side of a pseudo-terminal closed) raises it from Read and Write with
// SerialFailure::LineLost; reading nothing yet is no failure (Read returns 0), nor is a full
// line (Write returns fewer bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <string>

#include "foundation/CString.h"

struct termios;

// Why a serial port failed.
enum class SerialFailure : int {
    NoFailure = 0,
    NoDevice = 1,       // nothing there: unplugged, switched off, or no such port
    NoPermission = 2,   // the user may not use the device (not in the group that owns it)
    InUse = 3,          // another program holds the port
    SettingRefused = 4, // the device does not take the line settings (a rate, a size)
    LineLost = 5,       // the open line is gone
    NotSerial = 6,      // the device is no serial line
    Other = 7,
};

// What a failing call with this errno means, by what was being done ("open", "configure",
// "read", "write", ...).
SerialFailure SerialFailureOf(int error, const char* operation);

// A serial failure as a driver's link slot reports it (GetLinkError), apart from the numbered
// socket codes of a TCP link; and back (NoFailure for any other code).
constexpr int kSerialLinkErrorBase = 20000;
inline int SerialLinkErrorCode(SerialFailure failure)
{
    return failure == SerialFailure::NoFailure ? 0 : kSerialLinkErrorBase + static_cast<int>(failure);
}
inline SerialFailure SerialFailureOfLinkError(int code)
{
    const int n = code - kSerialLinkErrorBase;
    return n >= static_cast<int>(SerialFailure::NoDevice) && n <= static_cast<int>(SerialFailure::Other)
               ? static_cast<SerialFailure>(n)
               : SerialFailure::NoFailure;
}

class CSerialException : public std::exception {
public:
    // error: the errno value of the failing call; operation: what was being done. The failure is
    // worked out from both unless given.
    CSerialException(int error, const char* operation);
    CSerialException(int error, const char* operation, SerialFailure failure);

    int GetError() const { return m_error; }
    const char* GetOperation() const { return m_operation; }
    SerialFailure GetFailure() const { return m_failure; }
    // The open line is gone: nothing more will pass until the port is opened again.
    bool IsLineLost() const { return m_failure == SerialFailure::LineLost; }
    CString GetErrorMessage() const;
    const char* what() const noexcept override { return m_text.c_str(); }

private:
    int m_error;
    const char* m_operation;
    SerialFailure m_failure;
    std::string m_text;
};

class CSerialPort {
public:
    // Codes as the settings strings hold them.
    enum Parity { EvenParity = 0, MarkParity = 1, NoParity = 2, OddParity = 3, SpaceParity = 4 };
    enum StopBits { OneStopBit = 0, OnePointFiveStopBits = 1, TwoStopBits = 2 };
    enum FlowControl { NoFlowControl = 0, CtsRtsFlowControl = 1, XonXoffFlowControl = 5 };

    // Line settings of an open port. 1.5 stop bits are sent as two; the read-back state then says two.
    struct State {
        uint32_t BaudRate = 9600;
        uint8_t DataBits = 8;
        Parity parity = NoParity;
        StopBits stopBits = OneStopBit;
        FlowControl flow = NoFlowControl;
    };

    // Read: ReadInterval = kReadReturnsAtOnce with both read totals 0 returns at once with what has
    // arrived. Otherwise a read waits up to multiplier x count + constant ms for the whole count
    // (no limit when both are 0) and, with an interval set, ends when a gap between bytes exceeds it.
    // Write: waits up to multiplier x count + constant ms; with both 0 the wait is still bounded
    // (kUnlimitedWriteLimitMs plus twice the line time of the bytes) so a stalled line never hangs us.
    struct Timeouts {
        uint32_t ReadInterval = kReadReturnsAtOnce;
        uint32_t ReadTotalMultiplier = 0;
        uint32_t ReadTotalConstant = 0;
        uint32_t WriteTotalMultiplier = 0;
        uint32_t WriteTotalConstant = 0;
    };
    static constexpr uint32_t kReadReturnsAtOnce = 0xFFFFFFFFu;
    static constexpr int kUnlimitedWriteLimitMs = 3000;

    enum PurgeFlags { PurgeRx = 1, PurgeTx = 2, PurgeAll = 3 };

    class CSerialPortInfo; // an entry of the serial-port list

    CSerialPort() = default;
    ~CSerialPort();
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    // The device a COM number stands for (empty when the number has none).
    static std::filesystem::path DevicePath(int port);

    // True when the port opens for reading and writing, exclusively, as an existing serial device;
    // it is closed again at once and its settings are left alone.
    static bool Probe(int port);
    // True when a CSerialPort of this program has the port's device open (a running scoreboard):
    // Probe fails on it, for this program's own lock, though the device is there.
    static bool IsHeldHere(int port);
    // The COM number by which a CSerialPort of this program holds the device the port reaches (two
    // numbers may reach one device); 0 when one holds it by its path, -1 when none holds it.
    static int HeldHereAs(int port);

    // Opens COM port, exclusively, in raw mode with the given settings. The overlapped flag is
    // accepted for the callers' sake; every port here works the same way. Closes a port held before.
    void Open(int port, uint32_t baud = 9600, Parity parity = NoParity, uint8_t dataBits = 8,
              StopBits stopBits = OneStopBit, FlowControl flow = NoFlowControl, bool overlapped = false);
    // The same on a device path.
    void OpenDevice(const std::filesystem::path& device, uint32_t baud = 9600, Parity parity = NoParity,
                    uint8_t dataBits = 8, StopBits stopBits = OneStopBit, FlowControl flow = NoFlowControl);
    // What the line does not take before the port closes is discarded: a line held back by flow
    // control (an XOFF received, CTS low) would otherwise hold the close for the port's closing
    // wait (30 s by default). A line that takes bytes gets up to kCloseDrainMs to send its queue.
    void Close();
    static constexpr int kCloseDrainMs = 500;
    bool IsOpen() const { return m_fd >= 0; }
    int GetHandle() const { return m_fd; }
    int GetPortNumber() const { return m_port; }

    void GetState(State& state) const;
    void SetState(const State& state);
    void GetTimeouts(Timeouts& timeouts) const;
    void SetTimeouts(const Timeouts& timeouts);
    // Reads return at once with what has arrived.
    void Set0ReadTimeout();
    // Writes have no time-out of their own (the bounded default applies).
    void Set0WriteTimeout();
    // Both of the above.
    void Set0Timeout();

    // Returns the bytes read (0 when nothing came within the time-outs). A line that is gone
    // raises with SerialFailure::LineLost (after the bytes that came before it are returned).
    size_t Read(void* buffer, size_t count);
    // Returns the bytes written; fewer than count when the time-out passed first. A line that is
    // gone raises with SerialFailure::LineLost.
    size_t Write(const void* buffer, size_t count);
    // True when the open line is gone (hung up, unplugged, the other side closed); a silent line
    // is not. Reads nothing and never raises; false for a port not open.
    bool IsLineLost() const;
    // True when the line takes a byte now: false while flow control holds the output back (an
    // XOFF received, CTS low) and the output queue is full. Never waits; false for a port not open.
    bool IsWritable() const;
    void Purge(unsigned flags = PurgeAll);
    // Clears pending line errors; returns the error bits that were pending (none on this platform).
    uint32_t ClearError();
    // Bytes received and not yet read.
    size_t BytesWaiting() const;
    // Bytes written and not yet sent on the line (0 where the driver does not say, as on a
    // pseudo-terminal).
    size_t BytesQueued() const;

    // Puts the state into terminal attributes (raw mode, size, parity, stop bits, flow, speed);
    // raises for a size or rate the line cannot take. A rate without a standard speed constant
    // (14400, ...) leaves the speed as it was: opening and SetState set it afterwards through
    // the kernel's arbitrary-rate interface. Pure: touches no device.
    static void ApplyState(termios& tio, const State& state);
    // Whether the rate has a standard speed constant.
    static bool HasStandardRate(uint32_t rate);
    // The state that terminal attributes describe (rate 0 for a rate set the arbitrary way).
    static State StateOf(const termios& tio);

private:
    void OpenAs(const std::filesystem::path& device, const State& state, int port);
    void Configure(const State& state);
    void DiscardUnsent();
    void CheckOpen(const char* operation) const;

    int m_fd = -1;
    int m_port = 0;
    Timeouts m_timeouts;
};
