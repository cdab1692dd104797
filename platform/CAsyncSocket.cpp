/*
 * Implements the non-blocking IPv4 stream socket on POSIX calls. Create opens the descriptor and
 * binds it when asked, Connect resolves the peer and starts the connect, and Send and Receive each
 * make one system call. PumpNotifications polls and turns readiness into OnConnect, OnReceive and
 * OnClose. Every failure goes through Fail, which stores the errno as the thread's last socket
 * error. The m_connecting flag, set by a pending Connect, switches the poll from waiting to read
 * to waiting to write.
 */
#include "platform/CAsyncSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "foundation/SocketError.h"

CAsyncSocket::~CAsyncSocket()
{
    if (m_socket >= 0)
        ::close(m_socket);
}

void CAsyncSocket::Fail(int err) { vx::SetLastSocketError(err); }

int CAsyncSocket::GetLastError() { return vx::LastSocketErrorCode(); }

bool CAsyncSocket::Create(UINT port, long events, const CString& address)
{
    // A second Create on an open socket fails with EISCONN and keeps the descriptor it has.
    if (m_socket >= 0) {
        Fail(EISCONN);
        return false;
    }
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        Fail(errno);
        return false;
    }
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(static_cast<uint16_t>(port));
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    // Only dotted IPv4 text is accepted here, because inet_pton does no name lookup; anything else
    // fails with EINVAL.
    if (!address.IsEmpty() && ::inet_pton(AF_INET, address.ToUtf8().c_str(), &local.sin_addr) != 1) {
        ::close(fd);
        Fail(EINVAL);
        return false;
    }
    // With neither a port nor an address given there is no bind, and the system picks the local
    // end at connect.
    if (port != 0 || !address.IsEmpty()) {
        if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
            Fail(errno);
            ::close(fd);
            return false;
        }
    }
    m_socket = fd;
    m_events = events;
    m_connecting = false;
    m_closeReported = false;
    return true;
}

bool CAsyncSocket::Connect(const CString& address, UINT port)
{
    if (m_socket < 0) {
        Fail(ENOTSOCK);
        return false;
    }
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(static_cast<uint16_t>(port));
    const std::string host = address.ToUtf8();
    // Dotted numbers are used as they are; other text goes through getaddrinfo, limited to IPv4,
    // and the first result is taken.
    if (::inet_pton(AF_INET, host.c_str(), &peer.sin_addr) != 1) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (host.empty() || ::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) {
            Fail(EINVAL);
            return false;
        }
        peer.sin_addr = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
        ::freeaddrinfo(found);
    }
    if (::connect(m_socket, reinterpret_cast<sockaddr*>(&peer), sizeof peer) == 0)
        return true;
    // A non-blocking connect normally ends here; it is stored as would-block, and the pump then
    // polls for writability to learn how it ended.
    if (errno == EINPROGRESS) {
        m_connecting = true;
        Fail(EWOULDBLOCK);
        return false;
    }
    Fail(errno);
    return false;
}

int CAsyncSocket::Send(const void* bytes, int length, int flags)
{
    if (m_socket < 0) {
        Fail(ENOTSOCK);
        return -1;
    }
    // With MSG_NOSIGNAL, a send on a connection the peer closed fails with EPIPE instead of
    // raising SIGPIPE.
    ssize_t n = ::send(m_socket, bytes, static_cast<size_t>(length), flags | MSG_NOSIGNAL);
    if (n < 0) {
        Fail(errno);
        return -1;
    }
    return static_cast<int>(n);
}

int CAsyncSocket::Receive(void* bytes, int length, int flags)
{
    if (m_socket < 0) {
        Fail(ENOTSOCK);
        return -1;
    }
    ssize_t n = ::recv(m_socket, bytes, static_cast<size_t>(length), flags);
    if (n < 0) {
        Fail(errno);
        return -1;
    }
    return static_cast<int>(n);
}

void CAsyncSocket::Close()
{
    if (m_socket >= 0)
        ::close(m_socket);
    // m_closeReported is left as it is; only Create clears it.
    m_socket = -1;
    m_connecting = false;
}

void CAsyncSocket::PumpNotifications(int waitMs)
{
    // A call made from inside a notification returns at once; the Guard below clears m_pumping on
    // every return path.
    if (m_pumping || m_socket < 0)
        return;
    m_pumping = true;
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{m_pumping};

    pollfd p{m_socket, static_cast<short>(m_connecting ? POLLOUT : POLLIN), 0};
    // A negative waitMs becomes 0, so the poll only checks and never blocks.
    if (::poll(&p, 1, waitMs < 0 ? 0 : waitMs) <= 0)
        return;
    if (m_connecting) {
        int err = 0;
        socklen_t len = sizeof err;
        ::getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &err, &len);
        m_connecting = false;
        if (err != 0)
            Fail(err);
        if (m_events & NotifyConnect)
            OnConnect(err == 0 ? 0 : vx::SocketErrorCode(err));
        // The OnConnect handler may have closed the socket, so it is checked before polling again.
        if (err != 0 || m_socket < 0)
            return;
        p = pollfd{m_socket, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0)
            return;
    }
    // Data first; a closed connection is told once everything before it has been read.
    for (int round = 0; round < 64 && m_socket >= 0; ++round) {
        char probe;
        // One byte is peeked without being consumed, so OnReceive reads the data itself. A handler
        // that reads only part of the data is called again, up to 64 rounds.
        ssize_t n = ::recv(m_socket, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n > 0) {
            // Without NotifyRead, waiting data ends the pump, and a close queued behind it is not
            // reported until the data has been read.
            if (!(m_events & NotifyRead))
                return;
            OnReceive(0);
            continue;
        }
        // n == 0 is an orderly close by the peer (code 0); any error other than would-block or
        // interrupted is reported with its code. EAGAIN means everything has been read and the
        // connection is still open.
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            const int err = n == 0 ? 0 : vx::SocketErrorCode(errno);
            // OnClose fires at most once between two Creates.
            if (!m_closeReported) {
                m_closeReported = true;
                if (m_events & NotifyClose)
                    OnClose(err);
            }
        }
        return;
    }
}
