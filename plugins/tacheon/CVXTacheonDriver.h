// The laser driver behind the CVXTacheon interface: link settings, the serial or TCP link, the
// receive buffer and the current laser shot. The model tables and reply rules do the rest.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "foundation/CSerialPort.h"
#include "model/CTacheonComponent.h"
#include "plugins/api/DeviceClock.h"
#include "plugins/api/DeviceLinkSettings.h"
#include "plugins/tacheon/CTacheonTcpSocket.h"
#include "plugins/api/CVXTacheon.h"

namespace tacheon {
struct TacheonModel;
struct ReplyResult;
}

class CVXTacheonDriver : public CVXTacheon {
public:
    static constexpr int kBufferSize = 512;
    // Where the driver's one message ("Serial Exception") goes; stderr unless replaced.
    using MessageSink = void (*)(const CString& text);

    explicit CVXTacheonDriver(IDeviceClock* clock = nullptr);
    ~CVXTacheonDriver() override;

    void GetVersion(CString* out) override;
    int Open() override;
    void Close() override;
    void SetConnectionType(const int* type) override;
    void SetSerialSettings(const int* port, const int* baud, const int* parity, const int* dataBits,
                           const int* stopBits, int flow) override;
    void SetNetworkSettings(const CString* host, const int* port) override;
    void SetLaserType(int type) override;
    int GetLaserTypeFlags(int type) override;
    int PowerOn() override;
    int ClearInstrument() override;
    int TriggerDistance() override;
    int SendAcknowledge() override;
    int SendText(const CString& text) override;
    int ClearBuffer() override;
    int TriggerAngle() override;
    int SendAcknowledge2() override;
    int ReadDistance(int units, int* count, char* complete, char* ok, double* value) override;
    int ReadAngle(int* count, char* complete, char* ok, int* angle) override;
    int QueryUnits() override;
    int ReadUnits(int units, int* count, char* complete, char* ok) override;
    void GetLaserTypeCount(int* out) override;
    void GetLaserTypeName(int type, CString* out) override;
    void GetModeCount(int* out) override;
    void GetModeName(int mode, CString* out) override;
    void GetAngleDivisor(int* out) override;
    int AngleBetween(int a, int b, int* out, int divisor) override;
    int PointToPointDistance(double a, double b, int angle, double* out) override;
    int TriangularDistance(double d1, double d2, double d3, int angle1, int angle2, int angle3,
                           double* out) override;
    void GetLastReply(CString* out) override;
    void GetComponent(CTacheonComponent* out) override;
    // The link is up and the station has not hung up, or the serial line is there (a link that is
    // gone is dropped here, and GetLinkError says why).
    bool CheckLinkAndDropIfLost() override;
    int GetLinkError() override { return m_linkError; }

    // How long a socket send or receive waits for the instrument (1000 ms unless a test shortens it).
    void SetLinkTimeout(int ms) { m_linkTimeoutMs = ms; }
    static void SetMessageSink(MessageSink sink);
    // The line settings' codes as the serial kit takes them.
    static CSerialPort::Parity ParityFromCode(int code) { return DeviceLinkSettings::ParityFromCode(code); }
    static CSerialPort::StopBits StopBitsFromCode(int code) { return DeviceLinkSettings::StopBitsFromCode(code); }
    static CSerialPort::FlowControl FlowFromCode(int code) { return DeviceLinkSettings::FlowFromCode(code); }

    int GetLaserType() const { return m_laserType; }
    int GetReceiveCount() const { return m_count; }
    bool IsSerialOpen() const { return m_serial.IsOpen(); }
    bool IsSocketOpen() const { return m_socket.IsOpen(); }

private:
    bool IsTcp() const { return m_link.IsTcp(); }
    void ClearReceiveBuffer();
    // Writes a command; serial failures lose the command rather than leave the plug-in.
    void SendCommand(std::string_view bytes);
    // One of the model's command strings, after a purge when asked; then the receive buffer is cleared.
    int SendModelCommand(std::string_view tacheon::TacheonModel::*command, bool purgeFirst);
    void PurgeSerial();
    // Appends what has arrived; throws CSerialException from the serial kit.
    int ReceiveMore();
    // ReceiveMore for the readers: a serial failure is shown and counts as nothing received.
    int ReceiveForReader(bool* failed);
    std::string_view Received() const;
    // A full buffer without a complete reply: complete, without a value.
    void EndIfBufferFull(tacheon::ReplyResult& r) const;
    // The station hung up or the link failed (an errno value; 0: the peer closed it).
    void LoseLink(int error);
    // The serial line is gone: closes the port and keeps the reason.
    void LoseSerialLine();
    // A serial open that failed: closes the port, keeps why, returns TACHEON_ERR_SERIAL.
    int FailSerialOpen(SerialFailure failure);

    IDeviceClock* m_clock;
    DeviceLinkSettings m_link;
    CSerialPort m_serial;
    CTacheonTcpSocket m_socket;
    int m_laserType = 0;
    std::array<uint8_t, kBufferSize> m_buffer{};
    int m_count = 0;
    CTacheonComponent m_component;
    int m_linkTimeoutMs = 1000;
    int m_linkError = 0; // numbered socket code (or serial link code) of the link's last failure since Open
};
