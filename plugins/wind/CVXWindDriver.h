// The wind driver behind the CVXWind interface: link settings, the serial or TCP link, the receive
// buffer, the stream of reading frames and the readings window. The module type is read from the
// host's configuration node at every call.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "foundation/CSerialPort.h"
#include "foundation/CWinTcpSocket.h"
#include "plugins/api/DeviceClock.h"
#include "plugins/api/DeviceLinkSettings.h"
#include "plugins/api/CVXWind.h"
#include "plugins/wind/WindFrames.h"
#include "plugins/wind/WindReadings.h"

class KRInt;

class CVXWindDriver : public CVXWind {
public:
    static constexpr int kBufferSize = 512;

    // root: the host's configuration root (may be null: the module type then reads 0).
    // readings: the window to use; the library-wide one when null.
    explicit CVXWindDriver(KRGroup* root, IDeviceClock* clock = nullptr, wind::CWindReadings* readings = nullptr);
    ~CVXWindDriver() override;

    void GetVersion(CString* out) override;
    int Open() override;
    // The serial port is open and its line not lost, or the TCP link is up or still connecting; a
    // failed link is recorded for GetLinkError (a serial one as SerialLinkErrorCode, a TCP link
    // that was up and is gone as lost, 10054).
    bool IsOpen() override;
    void Close() override;
    void SetConnectionType(const int* type) override;
    void SetSerialSettings(const int* port, const int* baud, const int* parity, const int* dataBits,
                           const int* stopBits, int flow) override;
    void SetNetworkSettings(const CString* host, const int* port) override;
    void SetModuleType(int type) override;
    void GetModuleTypeCount(int* out) override;
    void GetModuleTypeName(int type, CString* out) override;
    void ResetReadings() override;
    void SetInterval(int seconds) override;
    void StartMeasurement() override;
    void RequestOutput() override;
    int ReadStream(bool restart, char* complete) override;
    int ReadWind(int* count, char* complete, char* got, double* value) override;
    void GetDirection(int* out) override;
    void SendGw(const CString& text) override;
    void GetLastReply(CString* out) override;
    int GetLinkError() override { return m_linkError; }

    // The module type in force now (the host's node, 0 without one).
    int ModuleType() const;
    int GetReceiveCount() const { return m_count; }
    const wind::CWindReadings& Readings() const { return *m_readings; }
    bool IsSocketConnected() { return m_socket.IsConnected(); }

    // The window shared by every driver object of the library.
    static wind::CWindReadings& LibraryReadings();

private:
    bool IsTcp() const { return m_link.IsTcp(); }
    void ClearReceiveBuffer();
    // Writes a text; failures lose it silently.
    void Send(std::string_view bytes);
    // Receives at most `room` bytes at `offset`; failures count as nothing.
    int Receive(int offset, int room);
    std::string_view Received() const;
    // Keeps a link failure (an errno value) as its numbered socket code, and returns that code.
    int RecordLinkError(int error);
    // A serial open that failed: closes the port, keeps why, returns WIND_ERR_SERIAL.
    int FailSerialOpen(SerialFailure failure);
    // The serial line is gone: closes the port and keeps the reason.
    void LoseSerialLine();
    // Remembers that the TCP link has been up since Open.
    void NoteLinkUp();

    IDeviceClock* m_clock;
    wind::CWindReadings* m_readings;
    KRGroup* m_root;
    KRInt* m_moduleTypeNode = nullptr;
    DeviceLinkSettings m_link;
    wind::CWindStream m_stream;
    int m_moduleTypeSet = 0;
    CSerialPort m_serial;
    CWinTcpSocket m_socket;
    std::array<uint8_t, kBufferSize + 1> m_buffer{}; // and a terminating zero byte
    int m_count = 0;
    int m_linkError = 0; // numbered socket code (or serial link code) of the last link failure
    bool m_linkWasUp = false; // the TCP link has been up since Open
};
