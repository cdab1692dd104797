/*
 * Manages one non-blocking IPv4 socket described by a "mode,host,port" settings text: mode -1
 * connects as a TCP client, -2 listens for one TCP peer, and -3 sends UDP datagrams to the host.
 * Open parses and keeps the settings. CheckConnection, which each Send runs first, adopts a
 * waiting peer, reopens from the kept settings when no socket is left, and closes the socket when
 * a peek finds the peer gone. Send and Receive try once and, when short, wait through WaitReady
 * and try once more. WaitReady waits only while m_lastError holds a would-block error, so Connect
 * and Receive set it before waiting.
 */
#include "plugins/tacheon/CTacheonTcpSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

#include "foundation/DeviceWaits.h"

namespace {

// Field `index` of a comma-separated text.
CString Field(const CString& text, int index)
{
    // Skips `index` commas from the left: field 2 of "-1,host,5000" starts after the second comma
    // and is "5000". A text with too few commas gives an empty field, and the last field runs to
    // the end.
    int start = 0;
    for (int i = 0; i < index; ++i) {
        int comma = text.Find(u',', start);
        if (comma < 0)
            return CString();
        start = comma + 1;
    }
    int end = text.Find(u',', start);
    return end < 0 ? text.Mid(start) : text.Mid(start, end - start);
}

// Reads optional blanks, a sign and leading digits, and stops at the first other character: " -2"
// gives -2, "12ab" gives 12, an empty field gives 0. Once v reaches 100000000 no more digits are
// taken, so the size stays within 999999999.
long FieldNumber(const CString& text, int index)
{
    std::string s = Field(text, index).ToLatin1();
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    long v = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && v < 100000000)
        v = v * 10 + (s[i++] - '0');
    return negative ? -v : v;
}

} // namespace

bool CTacheonTcpSocket::WouldBlock(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK || error == EINPROGRESS;
}

// A null clock falls back to the system clock, so m_clock is never null.
CTacheonTcpSocket::CTacheonTcpSocket(IDeviceClock* clock) : m_clock(clock ? clock : &SystemDeviceClock()) {}

CTacheonTcpSocket::~CTacheonTcpSocket()
{
    Close();
    CloseListener();
}

void CTacheonTcpSocket::MakeNonBlocking(int fd)
{
    int flags = fcntl(fd, F_GETFL, 0);
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

bool CTacheonTcpSocket::Create(int mode)
{
    // Only -1 and -3 make a new socket, closing any open one first; any other mode leaves m_socket
    // as it is and only reports whether one exists.
    if (mode == -3 || mode == -1) {
        if (m_socket != -1)
            Close();
        m_socket = mode == -3 ? socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP)
                              : socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
        if (m_socket == -1)
            m_lastError = errno;
    }
    if (m_socket == -1)
        return false;
    if (m_needsNonBlocking) {
        MakeNonBlocking(m_socket);
        m_needsNonBlocking = false;
    }
    return true;
}

bool CTacheonTcpSocket::ResolveHost(const std::string& host, uint32_t* address)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* result = nullptr;
    // Name resolution is tried first, and only its first IPv4 result is used. An empty host skips
    // it, and a numeric text that resolution refused is parsed directly. The address stays in
    // network byte order.
    if (!host.empty() && getaddrinfo(host.c_str(), nullptr, &hints, &result) == 0 && result) {
        *address = reinterpret_cast<sockaddr_in*>(result->ai_addr)->sin_addr.s_addr;
        freeaddrinfo(result);
        return true;
    }
    in_addr parsed{};
    if (inet_pton(AF_INET, host.c_str(), &parsed) == 1) {
        *address = parsed.s_addr;
        return true;
    }
    m_lastError = EINVAL;
    return false;
}

bool CTacheonTcpSocket::Connect(const std::string& host, int port)
{
    if (m_socket == -1) {
        m_lastError = ENOTSOCK;
        return false;
    }
    uint32_t address = 0;
    if (!ResolveHost(host, &address))
        return false;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = address;
    // The socket is non-blocking, so connect normally fails with EINPROGRESS, and WaitReady then
    // waits up to 1000 ms for writability. An immediate refusal is no would-block error, so
    // WaitReady returns false at once and that error stays.
    if (connect(m_socket, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0)
        return true;
    m_lastError = errno;
    if (!WaitReady(true, true, 1000)) {
        if (WouldBlock(m_lastError))
            m_lastError = ETIMEDOUT;
        return false;
    }
    // A refused connection also wakes the wait: only a clean socket error means connected.
    int error = 0;
    socklen_t size = sizeof error;
    if (getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
        error = errno;
    if (error != 0) {
        m_lastError = error;
        return false;
    }
    return true;
}

int CTacheonTcpSocket::Open(const CString& settings)
{
    m_settings = settings;
    // Field 0 picks the mode; -2 makes no socket here because Listen opens its own listener.
    m_mode = static_cast<int>(FieldNumber(settings, 0));
    if (m_mode != -2 && !Create(m_mode)) {
        if (m_lastError != 0)
            return m_lastError;
    }
    m_host = Field(settings, 1).ToLatin1();
    // The port is cut to 16 bits, so 70000 becomes 4464.
    m_port = static_cast<uint16_t>(FieldNumber(settings, 2));
    if (m_mode == -1) {
        if (!Connect(m_host, m_port)) {
            int error = m_lastError;
            Close();
            m_lastError = error;
            return 1;
        }
    } else if (m_mode == -2) {
        if (!Listen(INT_MAX)) {
            CloseListener();
            return 1;
        }
    } else if (m_mode == -3) {
        // Broadcast is switched on only for this exact text, and Bind's result does not change the
        // 0 returned.
        if (m_host == "255.255.255.255") {
            int on = 1;
            setsockopt(m_socket, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
        }
        Bind(m_port);
    }
    return 0;
}

bool CTacheonTcpSocket::Bind(int port)
{
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(static_cast<uint16_t>(port));
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (m_socket == -1 || bind(m_socket, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        m_lastError = m_socket == -1 ? ENOTSOCK : errno;
        return false;
    }
    return true;
}

bool CTacheonTcpSocket::Accept()
{
    if (m_listener == -1)
        return true;
    // The listener is non-blocking, so with no peer waiting this returns -1 and the current socket
    // stays; a new peer replaces the current one.
    int peer = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (peer != -1) {
        Close();
        m_socket = peer;
        MakeNonBlocking(m_socket);
        m_needsNonBlocking = false;
    }
    return true;
}

bool CTacheonTcpSocket::Listen(int backlog)
{
    // Drops any peer socket and old listener first; the port comes from m_port as set by Open, not
    // from a parameter.
    Close();
    CloseListener();
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (m_listener == -1) {
        m_lastError = errno;
        return false;
    }
    MakeNonBlocking(m_listener);
    int on = 1;
    setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(m_port);
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(m_listener, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 || listen(m_listener, backlog) != 0) {
        m_lastError = errno;
        CloseListener();
        return false;
    }
    return true;
}

bool CTacheonTcpSocket::WaitReady(bool read, bool write, int timeoutMs)
{
    // Waits only when a socket exists and the last call ended in a would-block error; any other
    // error means waiting cannot help.
    if (m_socket == -1 || !WouldBlock(m_lastError))
        return false;
    // A close from outside ends the wait for the station, as it ends the driver's pauses.
    pollfd p[2]{};
    p[0].fd = m_socket;
    p[0].events = static_cast<short>((read ? POLLIN : 0) | (write ? POLLOUT : 0));
    p[1].fd = vx::DeviceWaitsEndedFd();
    p[1].events = POLLIN;
    int n;
    do {
        n = poll(p, 2, timeoutMs < 0 ? -1 : timeoutMs);
    } while (n < 0 && errno == EINTR);
    // Ready only if the socket itself woke, with error or hang-up events counting too; a wake by
    // the second descriptor alone gives false.
    return n > 0 && p[0].revents != 0;
}

bool CTacheonTcpSocket::CheckConnection()
{
    if (m_listener != -1)
        Accept();
    if (m_socket == -1) {
        // With no socket, the kept settings are opened again, so a lost link reconnects on the
        // next send.
        if (!m_settings.IsEmpty())
            return Open(m_settings) == 0;
        return false;
    }
    if (m_needsNonBlocking) {
        MakeNonBlocking(m_socket);
        m_needsNonBlocking = false;
    }
    pollfd p{};
    p.fd = m_socket;
    p.events = POLLIN;
    // UDP has no peer that can hang up, and an empty datagram would peek as 0 bytes, so only TCP
    // is checked.
    if (poll(&p, 1, 0) > 0 && m_mode != -3) {
        char byte;
        ssize_t n = recv(m_socket, &byte, 1, MSG_PEEK);
        if (n == 0 || (n < 0 && !WouldBlock(errno))) {
            m_lastError = n == 0 ? ECONNRESET : errno;
            Close();
            CloseListener();
            return false;
        }
    }
    return true;
}

int CTacheonTcpSocket::Send(const void* bytes, int length, int flags, int timeoutMs)
{
    (void)flags;
    if (!CheckConnection())
        return -1;
    const char* data = static_cast<const char*>(bytes);
    if (m_mode == -3) {
        uint32_t address = 0;
        if (!ResolveHost(m_host, &address))
            return -1;
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(m_port);
        to.sin_addr.s_addr = address;
        ssize_t n = sendto(m_socket, data, static_cast<size_t>(length), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&to),
                           sizeof to);
        if (n < 0)
            m_lastError = errno;
        return static_cast<int>(n);
    }
    ssize_t n = send(m_socket, data, static_cast<size_t>(length), MSG_NOSIGNAL);
    if (n < 0)
        m_lastError = errno;
    if (n >= length)
        return static_cast<int>(n);
    // A short or failed send waits once for room. If none comes, the clock sleeps the time-out and
    // the first result, possibly -1, is returned.
    if (!WaitReady(false, true, timeoutMs)) {
        m_clock->Sleep(timeoutMs);
        return static_cast<int>(n);
    }
    // Only what did not go out yet is sent again.
    int sent = n > 0 ? static_cast<int>(n) : 0;
    ssize_t rest = send(m_socket, data + sent, static_cast<size_t>(length - sent), MSG_NOSIGNAL);
    if (rest < 0) {
        m_lastError = errno;
        return sent > 0 ? sent : -1;
    }
    return sent + static_cast<int>(rest);
}

int CTacheonTcpSocket::SendText(const std::string& text)
{
    return Send(text.data(), static_cast<int>(text.size()), 0, 1000);
}

int CTacheonTcpSocket::Receive(void* bytes, int length, int flags, int timeoutMs)
{
    (void)flags;
    if (m_socket == -1 || length <= 0)
        return -1;
    char* data = static_cast<char*>(bytes);
    ssize_t first = recv(m_socket, data, static_cast<size_t>(length), 0);
    if (first < 0)
        m_lastError = errno;
    else
        m_lastError = EWOULDBLOCK; // a short read waits for the rest like a read that found nothing
    if (first >= length)
        return static_cast<int>(first);
    if (first == 0)
        return 0; // the peer closed the link
    // Waits once for more. With nothing more, a would-block state sleeps the time-out and the
    // first count, possibly -1, is returned. Example: asked for 8, got 3, then 5 more gives 8.
    if (!WaitReady(true, false, timeoutMs)) {
        if (WouldBlock(m_lastError))
            m_clock->Sleep(timeoutMs);
        return static_cast<int>(first);
    }
    int have = first > 0 ? static_cast<int>(first) : 0;
    ssize_t second = recv(m_socket, data + have, static_cast<size_t>(length - have), 0);
    if (second < 0) {
        m_lastError = errno;
        return first > 0 ? have : -1;
    }
    return have + static_cast<int>(second);
}

int CTacheonTcpSocket::ReadLine(char* buffer, int maximum, bool echo)
{
    if (!buffer || maximum <= 0)
        return -1;
    int count = 0;
    // One byte is kept for the terminator: maximum 5 holds at most 4 characters.
    while (count < maximum - 1) {
        char byte = 0;
        int n = Receive(&byte, 1, 0, 1000);
        if (n <= 0) {
            buffer[count] = 0;
            // A close gives 0 and a failed read -1, not the count; the bytes read so far are still
            // terminated in buffer.
            return n;
        }
        if (echo)
            Send(&byte, 1, 0, 1000);
        if (byte == '\n')
            break;
        if (byte != '\r')
            buffer[count++] = byte;
    }
    buffer[count] = 0;
    return count;
}

bool CTacheonTcpSocket::Shutdown(int how)
{
    return m_socket != -1 && shutdown(m_socket, how) == 0;
}

bool CTacheonTcpSocket::Close()
{
    if (m_socket != -1)
        close(m_socket);
    m_socket = -1;
    // Marks the next socket for the switch to non-blocking in Create or CheckConnection.
    m_needsNonBlocking = true;
    return true;
}

bool CTacheonTcpSocket::CloseListener()
{
    if (m_listener != -1)
        close(m_listener);
    m_listener = -1;
    return true;
}
