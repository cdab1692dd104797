// One network link of a device: a TCP client that reconnects by itself, a TCP server that serves
// one peer at a time, or a UDP sender. Nothing here blocks the caller for long and nothing throws:
// failures are results (false, 0 or -1). Addresses are IPv4 in network byte order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/CString.h"

class CWinTcpSocket {
public:
    enum Type { TcpClient = -1, TcpServer = -2, Udp = -3 };
    enum State { Closed = 0, Connecting = 1, Connected = 2 };
    static constexpr uint32_t kBroadcast = 0xFFFFFFFFu;

    CWinTcpSocket();
    CWinTcpSocket(const CWinTcpSocket&) = delete;
    CWinTcpSocket& operator=(const CWinTcpSocket&) = delete;
    virtual ~CWinTcpSocket();

    // Reads one line (up to LF) one byte at a time; CR and LF are not stored. buffer holds maximum
    // bytes, the text is NUL-terminated. A line that is not complete yet stays in the object for the
    // next call, which then returns 0 (nothing yet) or -1 (link lost).
    virtual int ReadLine(char* buffer, int maximum, bool echo);

    // Opens from a socket settings text "type,address,port".
    bool Open(const CString& settings);
    bool Connect(uint32_t address, uint16_t port);
    bool Listen(uint16_t port);
    // The poll that keeps the link current: a server takes a peer that is waiting (a newer one
    // replaces the one it had), a link or connection attempt that failed is dropped or, for a
    // client, tried again. Returns whether the link is up afterwards; callers that poll for the
    // work alone call it by this name.
    bool PollLink();
    // Whether the link is up: answering takes a poll.
    bool IsConnected() { return PollLink(); }
    // Polls the link first (IsConnected: a client may reconnect, a server take a newer peer),
    // then sends on whatever link that leaves.
    int Send(const void* bytes, int length, int flags, int timeoutMs);
    // Sends only on the link the owner names (a GetLinkCount() value) and only while it is up;
    // never polls, reconnects or accepts, so nothing goes to a link the owner has not seen yet.
    // -1 when that link is gone or down, else as Send.
    int SendOnLink(unsigned link, const void* bytes, int length, int timeoutMs);
    int SendText(const char* text);
    int Receive(void* buffer, int size);
    int Close();
    void CloseListener();

    void SetNoDelay(bool on);
    void ApplyNoDelay();
    void SetBlocking(bool on);
    bool GetOption(int level, int option, void* value, int* length) const;
    bool SetOption(int level, int option, const void* value, int length);
    bool Shutdown(int how);
    static bool IsStreamType(int type) { return type == TcpClient || type == TcpServer; }

    // Accessors for owners and tests.
    void SetType(int type) { m_type = type; }
    int GetType() const { return m_type; }
    int GetState() const { return m_state; }
    uint32_t GetPeerAddress() const { return m_address; }
    uint16_t GetPeerPort() const { return m_port; }
    void SetReconnect(bool on) { m_reconnect = on; }
    void SetReceiveTimeout(int ms) { m_receiveTimeout = ms; }
    void SetSendTimeout(int ms) { m_sendTimeout = ms; }
    bool HasDataSocket() const { return m_socket >= 0; }
    bool HasListener() const { return m_listener >= 0; }
    // Counts the data sockets this object has made or accepted: a change tells an owner that what
    // it sends now goes to another link than before.
    unsigned GetLinkCount() const { return m_linkCount; }
    // The local port of the listener (useful when it listens on port 0), or 0.
    uint16_t GetListenerPort() const;
    // The errno of the last failed platform call (0 when none yet); the thread's last socket
    // error (SocketError.h) is set as well.
    int GetLastError() const { return m_lastError; }
    // The errno that ended the latest connection attempt (refused, unreachable, timed out), as the
    // latest poll found it: cleared by the first poll that finds the next attempt still under way,
    // once a link is up, and after Open or Close. It lets an owner tell a peer that refuses from
    // one that never answers, and either from a link that is slow to come up.
    int GetConnectError() const { return m_connectError; }

    static int GetLiveCount();

private:
    void Fail(int err);
    void CloseDataSocket();
    void AcceptPending();
    bool CheckLink();
    bool WaitReady(short events, int ms) const;
    int SendNow(const void* bytes, int length, int timeoutMs);

    int m_socket = -1;
    int m_listener = -1;
    int m_state = Closed;
    bool m_noDelay = false;
    int m_type = TcpClient;
    uint32_t m_address = 0;
    uint16_t m_port = 0;
    bool m_blocking = true;
    bool m_reconnect = true;
    int m_receiveTimeout = 0;
    int m_sendTimeout = 0;
    int m_lastError = 0;
    int m_connectError = 0;
    unsigned m_linkCount = 0;
    std::string m_partialLine;
};
