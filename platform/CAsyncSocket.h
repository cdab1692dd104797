// The framework's asynchronous TCP socket: a non-blocking stream socket whose owner learns of a
// finished connect, waiting data and a closed connection through the virtual notifications.
// Notifications are delivered on the UI thread by PumpNotifications, which the window that runs
// the conversation calls from its message handling (between two ticks of its timer); a
// notification never arrives in the middle of another call on the socket.
//
// Failures are results (false or -1); the errno of the last failed call is kept as the thread's
// last socket error (foundation/SocketError.h), and GetLastError gives its numbered code.
#pragma once

#include "foundation/CString.h"
#include "platform/WinTypes.h"

class CAsyncSocket {
public:
    // Notification kinds asked for at creation.
    enum : long { NotifyRead = 0x01, NotifyWrite = 0x02, NotifyOob = 0x04, NotifyAccept = 0x08,
                  NotifyConnect = 0x10, NotifyClose = 0x20, NotifyAll = 0x3F };

    CAsyncSocket() = default;
    CAsyncSocket(const CAsyncSocket&) = delete;
    CAsyncSocket& operator=(const CAsyncSocket&) = delete;
    virtual ~CAsyncSocket();

    // A stream socket bound to the local port (0: any) and address (empty: any).
    bool Create(UINT port = 0, long events = NotifyAll, const CString& address = CString());
    // Starts connecting to the address text (dotted numbers or a host name) and port. True when
    // connected at once; false otherwise, with GetLastError() 10035 (would block) while the
    // connect is still pending: OnConnect tells how it ended.
    bool Connect(const CString& address, UINT port);
    // One send or receive call on the non-blocking socket: the bytes moved, 0 when the peer
    // closed (receive), or -1 (GetLastError() 10035 when it would have to wait).
    int Send(const void* bytes, int length, int flags = 0);
    int Receive(void* bytes, int length, int flags = 0);
    virtual void Close();
    bool IsOpen() const { return m_socket >= 0; }
    // True while PumpNotifications is delivering: the socket must not be deleted now.
    bool InNotification() const { return m_pumping; }

    // Delivers what is due now, in this order: the end of a pending connect (OnConnect with 0 or
    // the error code), waiting data (OnReceive, repeated while data keeps waiting, a few times at
    // most), a connection closed by the peer (OnClose, once). When nothing is due it waits up to
    // waitMs for something. Safe against the socket being closed by a notification.
    void PumpNotifications(int waitMs = 0);

    // The numbered code of the thread's last socket error (10061 refused, 10035 would block, ...).
    static int GetLastError();

protected:
    virtual void OnReceive(int /*errorCode*/) {}
    virtual void OnSend(int /*errorCode*/) {}
    virtual void OnConnect(int /*errorCode*/) {}
    virtual void OnClose(int /*errorCode*/) {}

    int m_socket = -1;

private:
    void Fail(int err);

    long m_events = NotifyAll;
    bool m_connecting = false;
    bool m_closeReported = false;
    bool m_pumping = false;
};
