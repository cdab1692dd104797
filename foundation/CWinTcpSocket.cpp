/*
 * Runs one IPv4 link on POSIX sockets: Open parses the settings text and calls Connect for a
 * client or UDP sender, or Listen for a server. PollLink keeps the link current, and Send and
 * Receive reach it through IsConnected. It accepts a waiting peer, settles a pending connect
 * through CheckLink, and then reconnects a client or drops the link. After Connect or accept the
 * data socket is non-blocking, so every wait is a poll bounded by the configured time-outs. Fail
 * records each errno, and m_linkCount rises with every new data socket, which lets SendOnLink
 * refuse a link the owner has not seen.
 */
#include "foundation/CWinTcpSocket.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "foundation/SocketError.h"
#include "foundation/SocketSettingsString.h"
#include "foundation/process/ProcessState.h"

namespace {

// Reads the status flags and sets or clears only O_NONBLOCK, so the other flags survive; false
// when either fcntl call fails, with errno left for the caller.
bool SetNonBlocking(int fd, bool nonBlocking)
{
    int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags < 0)
        return false;
    flags = nonBlocking ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return ::fcntl(fd, F_SETFL, flags) == 0;
}

// Zero-time or bounded poll of one descriptor; returns the reported events (0 on time-out).
short PollOnce(int fd, short events, int ms)
{
    pollfd p{fd, events, 0};
    for (;;) {
        int r = ::poll(&p, 1, ms);
        if (r > 0)
            return p.revents;
        if (r == 0)
            return 0;
        // An interrupted poll is retried with the same ms; any other failure is reported as
        // POLLERR, so callers handle it like a socket error.
        if (errno != EINTR)
            return POLLERR;
    }
}

} // namespace

void CWinTcpSocket::Fail(int err)
{
    // Only records the error, on the object for GetLastError and for the thread; link state is
    // left to the caller.
    m_lastError = err;
    vx::SetLastSocketError(err);
}

CWinTcpSocket::CWinTcpSocket()
{
    // Paired with the -1 in the destructor, so GetLiveCount reports the objects alive in the
    // process.
    vx::process::CountSocket(+1);
}

CWinTcpSocket::~CWinTcpSocket()
{
    CloseDataSocket();
    m_state = Closed;
    m_address = 0;
    m_port = 0;
    // The listener goes too: left open it would hold the port for the rest of the process.
    CloseListener();
    vx::process::CountSocket(-1);
}

int CWinTcpSocket::GetLiveCount()
{
    return vx::process::LiveSocketCount();
}

void CWinTcpSocket::CloseDataSocket()
{
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
    m_blocking = true; // a new socket starts out blocking
    // Bytes of an unfinished line from the old link must not become the start of a line on the
    // next one; the listener is left alone.
    m_partialLine.clear();
}

bool CWinTcpSocket::Open(const CString& settings)
{
    int type;
    ParseSocketType(settings, type);
    m_type = type;
    m_connectError = 0;
    // A listener left from an earlier server set-up would otherwise keep taking peers.
    CloseListener();
    uint32_t address = 0;
    uint16_t port = 0;
    bool readable = false;
    // Field 1 of the comma-separated text is the address and field 2 the port; readable tells
    // whether the address text parsed.
    const bool hasAddress = ParseSocketAddress(settings, address, 1, &readable);
    const bool hasPort = ParseSocketPort(settings, port, 2);
    // Text that is no address is an error, never "everyone": it would otherwise read as the
    // all-ones broadcast address.
    const bool badAddress = hasAddress && !readable;
    switch (type) {
    case TcpClient:
        if (!hasAddress || !hasPort)
            return false;
        if (badAddress) {
            Fail(EINVAL);
            return false;
        }
        return Connect(address, port);
    case TcpServer:
        if (!hasPort)
            return false;
        if (badAddress) {
            Fail(EINVAL);
            return false;
        }
        // The address is left from other link kinds (the page keeps one for every group): a
        // listening board serves whoever connects.
        return Listen(port);
    case Udp: {
        // A missing or zero address means broadcast, so a UDP sender needs only a port.
        if (!hasAddress || address == 0)
            address = kBroadcast;
        else if (badAddress) {
            Fail(EINVAL);
            return false;
        }
        if (!hasPort || port == 0)
            return false;
        bool ok = Connect(address, port);
        int on = 1;
        // Set after Connect has made the socket; when Connect failed there is no socket and
        // SetOption just returns false.
        SetOption(SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        return ok;
    }
    default:
        return false;
    }
}

bool CWinTcpSocket::Connect(uint32_t address, uint16_t port)
{
    CloseDataSocket();
    // A new attempt: what ended the one before says nothing about this one.
    m_connectError = 0;
    int kind;
    if (m_type == Udp)
        kind = SOCK_DGRAM;
    else if (m_type == TcpClient)
        kind = SOCK_STREAM;
    else
        return false;
    // SOCK_CLOEXEC keeps the descriptor out of any child process.
    m_socket = ::socket(AF_INET, kind | SOCK_CLOEXEC, 0);
    if (m_socket < 0) {
        Fail(errno);
        return false;
    }
    // Counted as soon as the socket exists, before the connect outcome is known, so a reconnect
    // also changes GetLinkCount.
    ++m_linkCount;
    // Without SO_BROADCAST the kernel refuses datagrams to the all-ones address.
    if (m_type == Udp && address == kBroadcast) {
        int on = 1;
        ::setsockopt(m_socket, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    }
    ApplyNoDelay();
    m_state = Connecting;
    // The peer is kept so PollLink can reconnect and SendNow can address each datagram.
    m_address = address;
    m_port = port;
    // Non-blocking, so connect returns at once and PollLink finds the result later.
    SetBlocking(false);

    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    // The address is already in network byte order; only the port is converted.
    peer.sin_addr.s_addr = address;
    peer.sin_port = htons(port);
    if (::connect(m_socket, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0) {
        m_state = Connected;
        m_connectError = 0;
        return true;
    }
    // The attempt is pending; the poll finds out how it ends. A refused attempt stays "connecting"
    // so the poll sees it fail and a client tries again.
    if (errno == EINPROGRESS || errno == EWOULDBLOCK || errno == EAGAIN)
        return true;
    m_connectError = errno;
    Fail(errno);
    return false;
}

bool CWinTcpSocket::Listen(uint16_t port)
{
    CloseDataSocket();
    CloseListener();
    // Non-blocking, so AcceptPending returns at once when no peer waits.
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_listener < 0) {
        Fail(errno);
        return false;
    }
    int on = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = htons(port);
    // Port 0 lets the system choose one, which GetListenerPort reports; the backlog is 5.
    if (::bind(m_listener, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
        ::listen(m_listener, 5) != 0) {
        Fail(errno);
        CloseListener();
        return false;
    }
    return true;
}

uint16_t CWinTcpSocket::GetListenerPort() const
{
    if (m_listener < 0)
        return 0;
    sockaddr_in local{};
    socklen_t len = sizeof local;
    if (::getsockname(m_listener, reinterpret_cast<sockaddr*>(&local), &len) != 0)
        return 0;
    return ntohs(local.sin_port);
}

void CWinTcpSocket::AcceptPending()
{
    // Takes at most one peer per poll; with none waiting accept4 fails and the current link stays
    // as it is.
    int peer = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (peer < 0)
        return;
    CloseDataSocket();
    m_socket = peer;
    ++m_linkCount;
    m_state = Connected;
    // Zero address and port keep PollLink from reconnecting an accepted link; when it fails it is
    // closed, and the listener waits for the next peer.
    m_address = 0;
    m_port = 0;
    m_blocking = false;
    ApplyNoDelay();
}

bool CWinTcpSocket::CheckLink()
{
    if (m_state == Connecting) {
        // A zero-time poll: writable means the connect finished, and SO_ERROR gives the result of
        // a connect that failed.
        short ev = PollOnce(m_socket, POLLOUT, 0);
        int err = 0;
        socklen_t len = sizeof err;
        if (::getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &err, &len) != 0)
            err = errno;
        if (err != 0 || (ev & (POLLERR | POLLHUP))) {
            // A hang-up with no recorded error is counted as a refusal.
            m_connectError = err != 0 ? err : ECONNREFUSED;
            Fail(m_connectError);
            return false;
        }
        if (ev & POLLOUT) {
            m_state = Connected;
            m_connectError = 0;
        }
        // Neither error nor writable: the attempt is still under way and the link is not yet up.
        return true;
    }
    // Connected: is the peer still there? A reset shows as an error even when bytes the owner
    // never reads lie in front of it, where the peek below would only see the bytes.
    short ev = PollOnce(m_socket, POLLIN, 0);
    if (ev == 0)
        return true;
    if (ev & (POLLERR | POLLHUP)) {
        int err = 0;
        socklen_t len = sizeof err;
        if (::getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err == 0)
            err = ECONNRESET;
        Fail(err);
        return false;
    }
    char probe;
    // A read of 0 bytes from the peek is an orderly close, reported below as ECONNRESET.
    ssize_t n = ::recv(m_socket, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n > 0)
        return true;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return true;
    Fail(n == 0 ? ECONNRESET : errno);
    return false;
}

bool CWinTcpSocket::PollLink()
{
    if (m_listener >= 0)
        AcceptPending();
    if (m_socket < 0 || m_state == Closed)
        return false;
    const bool wasPending = m_state == Connecting;
    if (!CheckLink()) {
        // Only a link with a remembered peer can retry, so this covers a client with reconnect on
        // and never an accepted peer.
        if (m_reconnect && m_address != 0 && m_port != 0) {
            const int ended = m_connectError;
            // Connect closes the failed socket and starts a new one.
            Connect(m_address, m_port);
            // The caller of this poll learns how the attempt it found ended; the next poll that
            // finds the new attempt still under way clears it.
            if (m_connectError == 0 && m_state != Connected)
                m_connectError = ended;
        } else {
            // The listener stays open, so a server takes its next peer on a later poll.
            CloseDataSocket();
            m_state = Closed;
            m_address = 0;
            m_port = 0;
        }
    } else if (wasPending && m_state == Connecting) {
        // Still under way: a peer that refused before may now be one that never answers.
        m_connectError = 0;
    }
    return m_state == Connected;
}

bool CWinTcpSocket::WaitReady(short events, int ms) const
{
    // An error or hang-up counts as ready, so the recv that follows reports the failure at once
    // instead of waiting it out.
    return (PollOnce(m_socket, events, ms) & (events | POLLERR | POLLHUP)) != 0;
}

int CWinTcpSocket::Send(const void* bytes, int length, int /*flags*/, int timeoutMs)
{
    if (m_socket < 0 || length < 0)
        return -1;
    // UDP sends whenever a socket exists and skips the poll; streams poll first, which may
    // reconnect or switch to a newer peer.
    if (m_type != Udp && !IsConnected())
        return -1;
    return SendNow(bytes, length, timeoutMs);
}

int CWinTcpSocket::SendOnLink(unsigned link, const void* bytes, int length, int timeoutMs)
{
    // For example, if the owner last read link 3 and an accept has since made it 4, sends naming 3
    // return -1.
    if (m_socket < 0 || length < 0 || link != m_linkCount)
        return -1;
    if (m_type != Udp && m_state != Connected)
        return -1;
    return SendNow(bytes, length, timeoutMs);
}

// One send on the data socket as it is. A datagram may wait up to timeoutMs for room; a stream
// waits only for the send time-out.
int CWinTcpSocket::SendNow(const void* bytes, int length, int timeoutMs)
{
    if (m_type == Udp) {
        // timeoutMs 0 sends without waiting for room.
        if (timeoutMs != 0 && !(PollOnce(m_socket, POLLOUT, timeoutMs) & POLLOUT))
            return -1;
        sockaddr_in peer{};
        peer.sin_family = AF_INET;
        peer.sin_addr.s_addr = m_address;
        peer.sin_port = htons(m_port);
        ssize_t n = ::sendto(m_socket, bytes, static_cast<size_t>(length), MSG_NOSIGNAL,
                             reinterpret_cast<const sockaddr*>(&peer), sizeof peer);
        if (n < 0) {
            Fail(errno);
            return -1;
        }
        return static_cast<int>(n);
    }
    // The stream waits only for m_sendTimeout, and a wait that finds no room returns 0, not an
    // error.
    if (m_sendTimeout > 0 && !(PollOnce(m_socket, POLLOUT, m_sendTimeout) & POLLOUT))
        return 0;
    // MSG_DONTWAIT keeps the call from blocking, and MSG_NOSIGNAL turns a closed peer into EPIPE
    // instead of SIGPIPE; the count may be less than length.
    ssize_t n = ::send(m_socket, bytes, static_cast<size_t>(length), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n >= 0)
        return static_cast<int>(n);
    if (errno == EAGAIN || errno == EWOULDBLOCK)
        return 0;
    Fail(errno);
    return -1;
}

int CWinTcpSocket::SendText(const char* text)
{
    if (!text)
        return -1;
    // The 1000 ms applies only to a datagram; a stream send uses m_sendTimeout.
    return Send(text, static_cast<int>(std::strlen(text)), 0, 1000);
}

int CWinTcpSocket::Receive(void* buffer, int size)
{
    if (!IsConnected())
        return -1;
    if (size <= 0)
        return 0;
    // A receive time-out of 0 skips the wait, and the read returns 0 when nothing has arrived.
    if (m_receiveTimeout > 0 && !WaitReady(POLLIN, m_receiveTimeout))
        return 0;
    ssize_t n = ::recv(m_socket, buffer, static_cast<size_t>(size), MSG_DONTWAIT);
    if (n > 0)
        return static_cast<int>(n);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return 0;
    // 0 bytes read means the peer closed, and it is reported as ECONNRESET with -1.
    Fail(n == 0 ? ECONNRESET : errno);
    return -1;
}

int CWinTcpSocket::ReadLine(char* buffer, int maximum, bool echo)
{
    if (!buffer || maximum <= 0)
        return -1;
    for (;;) {
        // maximum - 1 leaves room for the NUL; a full buffer ends the line without LF, so "abcd\n"
        // with maximum 4 returns "abc", then "d".
        if (static_cast<int>(m_partialLine.size()) >= maximum - 1)
            break;
        char c;
        int r = Receive(&c, 1);
        // 0 (nothing yet) or -1 leaves the bytes read so far in m_partialLine for the next call.
        if (r <= 0)
            return r;
        if (echo)
            Send(&c, 1, 0, 0);
        if (c == '\n')
            break;
        if (c == '\r')
            continue;
        m_partialLine.push_back(c);
    }
    int count = static_cast<int>(m_partialLine.size());
    // An empty line, such as "\r\n", returns 0 and leaves buffer unwritten.
    if (count > 0) {
        std::memcpy(buffer, m_partialLine.data(), static_cast<size_t>(count));
        buffer[count] = '\0';
    }
    m_partialLine.clear();
    return count;
}

int CWinTcpSocket::Close()
{
    // The listener stays open; CloseListener or the destructor closes it.
    CloseDataSocket();
    m_blocking = true;
    m_connectError = 0;
    m_state = Closed;
    m_address = 0;
    m_port = 0;
    return 0;
}

void CWinTcpSocket::CloseListener()
{
    if (m_listener >= 0)
        ::close(m_listener);
    m_listener = -1;
}

void CWinTcpSocket::SetNoDelay(bool on)
{
    if (on == m_noDelay)
        return;
    // Remembered, so Connect and AcceptPending apply it to every later socket.
    m_noDelay = on;
    if (m_socket >= 0)
        ApplyNoDelay();
}

void CWinTcpSocket::ApplyNoDelay()
{
    if (m_socket < 0 || m_type == Udp)
        return;
    int on = m_noDelay ? 1 : 0;
    ::setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

void CWinTcpSocket::SetBlocking(bool on)
{
    if (m_socket < 0 || on == m_blocking)
        return;
    // m_blocking changes only when fcntl succeeds; Send and Receive pass MSG_DONTWAIT whatever it
    // says.
    if (SetNonBlocking(m_socket, !on))
        m_blocking = on;
    else
        Fail(errno);
}

bool CWinTcpSocket::GetOption(int level, int option, void* value, int* length) const
{
    if (m_socket < 0 || !length || *length < 0)
        return false;
    // length is in and out: the buffer size going in, the size written coming out.
    socklen_t len = static_cast<socklen_t>(*length);
    if (::getsockopt(m_socket, level, option, value, &len) != 0)
        return false;
    *length = static_cast<int>(len);
    return true;
}

bool CWinTcpSocket::SetOption(int level, int option, const void* value, int length)
{
    if (m_socket < 0 || length < 0)
        return false;
    return ::setsockopt(m_socket, level, option, value, static_cast<socklen_t>(length)) == 0;
}

bool CWinTcpSocket::Shutdown(int how)
{
    if (m_socket < 0)
        return false;
    return ::shutdown(m_socket, how) == 0;
}
