// The laser plug-in's own socket: a non-blocking TCP client, TCP server (one listener, one peer) or
// UDP sender with bounded waits. The driver uses it as a TCP client.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/CString.h"
#include "plugins/api/DeviceClock.h"

class CTacheonTcpSocket {
public:
    explicit CTacheonTcpSocket(IDeviceClock* clock = nullptr);
    CTacheonTcpSocket(const CTacheonTcpSocket&) = delete;
    CTacheonTcpSocket& operator=(const CTacheonTcpSocket&) = delete;

    virtual ~CTacheonTcpSocket();
    // -1 TCP, -3 UDP; any other mode keeps the current socket. True when there is a socket.
    virtual bool Create(int mode);
    virtual bool Connect(const std::string& host, int port);
    // "mode,host,port": 0 success, 1 failure, or the error number when no socket could be made.
    virtual int Open(const CString& settings);
    virtual bool Bind(int port);
    virtual bool Accept();
    virtual bool Listen(int backlog);
    virtual int Send(const void* bytes, int length, int flags, int timeoutMs);
    virtual int SendText(const std::string& text);
    virtual int ReadLine(char* buffer, int maximum, bool echo);
    virtual bool Shutdown(int how);
    virtual bool Close();
    virtual bool CloseListener();

    // Up to `length` bytes; when fewer came, waits up to the time-out for the rest. The count received,
    // or -1 when no read succeeded.
    int Receive(void* bytes, int length, int flags, int timeoutMs);
    // False when the peer has gone (the socket is then closed).
    bool CheckConnection();
    bool WaitReady(bool read, bool write, int timeoutMs);

    bool IsOpen() const { return m_socket != -1; }
    // The error number of the last failed call (0 when none failed).
    int LastError() const { return m_lastError; }
    // The error only means nothing could be done yet (the link itself is fine).
    static bool WouldBlock(int error);
    int Mode() const { return m_mode; }

private:
    void MakeNonBlocking(int fd);
    bool ResolveHost(const std::string& host, uint32_t* address);

    IDeviceClock* m_clock;
    int m_socket = -1;
    int m_listener = -1;
    int m_mode = -1;
    std::string m_host;
    uint16_t m_port = 0;
    CString m_settings;
    bool m_needsNonBlocking = true;
    int m_lastError = 0;
};
