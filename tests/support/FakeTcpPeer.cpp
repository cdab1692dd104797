/*
 * Provides scripted TCP endpoints on loopback for tests. A PeerScript is a list of steps built by
 * chaining calls. FakeTcpPeer listens on its own thread and accepts one connection at a time. It
 * runs the first script on connection 1 and, if set, the later script on every later one,
 * recording received bytes overall, per connection, and in a pending buffer that Expect steps
 * consume. FakeTcpClient connects out and records what comes back until the peer closes; test
 * threads read both through locked or atomic fields while the background threads work.
 */
#include "tests/support/FakeTcpPeer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vxtest {

namespace {

// Poll slice in milliseconds; it bounds how long the threads take to notice m_stop, a drop request
// or a stop-listening request.
constexpr int kSliceMs = 10;

// Escapes every byte outside printable ASCII, and the backslash itself, as \xHH, so failure texts
// stay readable and unambiguous; e.g. "OK\r\n" becomes "OK\x0D\x0A".
std::string Printable(const std::string& bytes)
{
    std::string out;
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

// Loops over partial sends and retries on EINTR; MSG_NOSIGNAL makes a send to a closed peer fail
// instead of raising SIGPIPE.
bool SendAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Parses any IPv4 text address and throws on text that is not one; port 0 leaves the choice to
// bind.
sockaddr_in Loopback(const std::string& address, uint16_t port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    if (::inet_pton(AF_INET, address.c_str(), &a.sin_addr) != 1)
        throw std::runtime_error("bad address " + address);
    return a;
}

} // namespace

// ---------------------------------------------------------------------------------------------

PeerScript& PeerScript::Expect(std::string bytes, int timeoutMs)
{
    m_steps.push_back({Step::Expect, std::move(bytes), timeoutMs});
    return *this;
}

PeerScript& PeerScript::Reply(std::string bytes)
{
    m_steps.push_back({Step::Reply, std::move(bytes), 0});
    return *this;
}

// Pauses go only between parts, so three parts become Reply, Pause, Reply, Pause, Reply.
PeerScript& PeerScript::ReplySplit(const std::vector<std::string>& parts, int gapMs)
{
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            Pause(gapMs);
        Reply(parts[i]);
    }
    return *this;
}

PeerScript& PeerScript::Pause(int ms)
{
    m_steps.push_back({Step::Pause, {}, ms});
    return *this;
}

// The step keeps quietMs in its ms field and the overall limit in timeoutMs.
PeerScript& PeerScript::Hold(int quietMs, int timeoutMs)
{
    m_steps.push_back({Step::Hold, {}, quietMs});
    m_steps.back().timeoutMs = timeoutMs;
    return *this;
}

PeerScript& PeerScript::Silence()
{
    m_steps.push_back({Step::Silence, {}, 0});
    return *this;
}

PeerScript& PeerScript::Hangup()
{
    m_steps.push_back({Step::Hangup, {}, 0});
    return *this;
}

PeerScript& PeerScript::Reset()
{
    m_steps.push_back({Step::Reset, {}, 0});
    return *this;
}

// ---------------------------------------------------------------------------------------------

FakeTcpPeer::FakeTcpPeer(PeerScript script, uint16_t port) : m_script(std::move(script))
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0)
        throw std::runtime_error("socket failed");
    int on = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // Port 0 lets the system choose; getsockname reads the chosen port back, and the thread starts
    // only after the listener and m_port are ready.
    sockaddr_in a = Loopback("127.0.0.1", port);
    // On failure the socket is closed before throwing, since the destructor does not run for a
    // constructor that throws.
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(m_listener, 8) != 0) {
        ::close(m_listener);
        throw std::runtime_error("cannot listen on the loopback port");
    }
    socklen_t len = sizeof a;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&a), &len);
    m_port = ntohs(a.sin_port);
    m_thread = std::thread([this] { Run(); });
}

FakeTcpPeer::~FakeTcpPeer()
{
    // The thread notices m_stop within one slice; the listener is closed only after the join.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listener >= 0)
        ::close(m_listener);
}

bool FakeTcpPeer::WaitForConnections(int count, int timeoutMs) const
{
    return WaitUntil([&] { return m_connections.load() >= count; }, timeoutMs);
}

bool FakeTcpPeer::WaitForNoClient(int timeoutMs) const
{
    return WaitUntil([&] { return !m_hasClient.load(); }, timeoutMs);
}

bool FakeTcpPeer::WaitForScriptsCompleted(int count, int timeoutMs) const
{
    return WaitUntil([&] { return m_completed.load() >= count; }, timeoutMs);
}

// Connections count from 1; any number outside those seen gives an empty string.
std::string FakeTcpPeer::ReceivedOn(int connection) const
{
    std::lock_guard<std::mutex> hold(m_perConnectionLock);
    if (connection < 1 || connection > static_cast<int>(m_perConnection.size()))
        return {};
    return m_perConnection[static_cast<size_t>(connection - 1)];
}

void FakeTcpPeer::SetReceiveBuffer(int bytes)
{
    // A connection takes its buffer, and the window it offers, from the listener.
    ::setsockopt(m_listener, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
}

void FakeTcpPeer::SetLaterScript(PeerScript script)
{
    std::lock_guard<std::mutex> hold(m_clientLock);
    m_laterScript = std::move(script);
    m_hasLaterScript = true;
}

// Connection 1 always gets the constructor's script; later ones get the later script once it is
// set, and the first script otherwise.
const PeerScript& FakeTcpPeer::ScriptFor(int connection)
{
    std::lock_guard<std::mutex> hold(m_clientLock);
    return connection > 1 && m_hasLaterScript ? m_laterScript : m_script;
}

std::vector<std::string> FakeTcpPeer::Failures() const
{
    std::lock_guard<std::mutex> hold(m_failLock);
    return m_failures;
}

void FakeTcpPeer::Fail(const std::string& text)
{
    std::lock_guard<std::mutex> hold(m_failLock);
    m_failures.push_back(text);
}

// Shares m_clientLock with Reply steps and with the close in Run, so these bytes never interleave
// with a Reply step's bytes and never go to a descriptor being closed; false when no client is
// connected.
bool FakeTcpPeer::SendToClient(const std::string& bytes)
{
    std::lock_guard<std::mutex> hold(m_clientLock);
    return m_client >= 0 && SendAll(m_client, bytes);
}

// The flag is polled by every waiting step and by the trailing read, which then return so Run
// closes the connection; this call then waits, with the default timeout, until the client is gone.
void FakeTcpPeer::DropClient()
{
    m_dropRequest = true;
    WaitForNoClient();
}

void FakeTcpPeer::StopListening()
{
    m_stopListening = true;
    // A shut-down listener refuses new connects at once; the thread closes it.
    ::shutdown(m_listener, SHUT_RDWR);
}

// Reads for ms milliseconds, or until stop, drop or client gone when ms is negative; the do-while
// makes even a zero wait poll once. Every byte goes to m_received, to this connection's buffer and
// to m_pending, which only this thread touches.
void FakeTcpPeer::ReadWhileWaiting(int fd, int ms, bool& peerGone)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
        if (m_stop || m_dropRequest)
            return;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, kSliceMs) > 0) {
            char buf[4096];
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) {
                if (n < 0 && errno == EINTR)
                    continue;
                peerGone = true;
                return;
            }
            m_received.Add(buf, static_cast<size_t>(n));
            {
                std::lock_guard<std::mutex> hold(m_perConnectionLock);
                m_perConnection.back().append(buf, static_cast<size_t>(n));
            }
            m_pending.append(buf, static_cast<size_t>(n));
        }
    } while (ms < 0 || std::chrono::steady_clock::now() < end);
}

// Returns false when the connection should be closed at once (hang-up, client gone, stop).
bool FakeTcpPeer::RunScript(int fd)
{
    bool peerGone = false;
    for (const PeerScript::Step& step : ScriptFor(m_connections.load()).Steps()) {
        switch (step.kind) {
        case PeerScript::Step::Expect: {
            auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(step.ms);
            // Reads in slices until enough bytes for the comparison are pending or step.ms has
            // passed.
            while (m_pending.size() < step.bytes.size()) {
                if (peerGone || m_stop || m_dropRequest || std::chrono::steady_clock::now() >= end) {
                    Fail("expected \"" + Printable(step.bytes) + "\" but got \"" + Printable(m_pending) + "\"" +
                         (peerGone ? " and the client left" : ""));
                    // After a timeout the failure is recorded and the rest of the script is
                    // skipped, but the connection stays open unless the client left or a stop or
                    // drop was asked.
                    return !peerGone && !m_stop && !m_dropRequest;
                }
                ReadWhileWaiting(fd, kSliceMs, peerGone);
            }
            // Only a prefix of the pending bytes is compared, so extra bytes stay for the next
            // Expect; a mismatch is recorded and the rest of the script skipped while the
            // connection stays open.
            if (m_pending.compare(0, step.bytes.size(), step.bytes) != 0) {
                Fail("expected \"" + Printable(step.bytes) + "\" but got \"" +
                     Printable(m_pending.substr(0, step.bytes.size())) + "\"");
                return true;
            }
            m_pending.erase(0, step.bytes.size());
            break;
        }
        case PeerScript::Step::Reply: {
            std::lock_guard<std::mutex> hold(m_clientLock);
            if (!SendAll(fd, step.bytes))
                return false;
            m_replied.Add(step.bytes.data(), step.bytes.size());
            break;
        }
        case PeerScript::Step::Pause:
            ReadWhileWaiting(fd, step.ms, peerGone);
            if (peerGone || m_stop || m_dropRequest)
                return false;
            break;
        // Reads nothing and watches the kernel's unread count (FIONREAD); it ends once that count
        // is above zero and has not changed for step.ms, taken as the sender having stalled
        // against a full link. A count still zero or still changing at timeoutMs records a
        // failure, and the script goes on.
        case PeerScript::Step::Hold: {
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(step.timeoutMs);
            auto quietSince = std::chrono::steady_clock::now();
            int waiting = 0;
            for (;;) {
                if (m_stop || m_dropRequest)
                    return false;
                const auto now = std::chrono::steady_clock::now();
                int n = 0;
                ::ioctl(fd, FIONREAD, &n);
                if (n != waiting) {
                    waiting = n;
                    quietSince = now;
                } else if (n > 0 && now - quietSince >= std::chrono::milliseconds(step.ms)) {
                    break;
                }
                if (now >= end) {
                    Fail("held " + std::to_string(step.timeoutMs) + " ms and the sender never filled the link");
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            break;
        }
        // Silence ends the script but keeps reading until the client leaves.
        case PeerScript::Step::Silence:
            ++m_completed;
            return true;
        case PeerScript::Step::Hangup:
            ++m_completed;
            return false;
        // Run closes with a zero linger, which sends a reset.
        case PeerScript::Step::Reset:
            m_resetRequest = true;
            ++m_completed;
            return false;
        }
    }
    // m_completed counts only scripts that reach their end or a Silence, Hangup or Reset step;
    // failed Expects do not count.
    ++m_completed;
    return true;
}

void FakeTcpPeer::Run()
{
    while (!m_stop) {
        if (m_stopListening) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kSliceMs));
            continue;
        }
        pollfd p{m_listener, POLLIN, 0};
        if (::poll(&p, 1, kSliceMs) <= 0 || m_stopListening)
            continue;
        int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // Per-connection state is reset first, and the per-connection buffer is added before
        // m_connections rises, so ReceivedOn(n) exists once WaitForConnections(n) returns.
        m_pending.clear();
        m_dropRequest = false;
        m_resetRequest = false;
        {
            std::lock_guard<std::mutex> hold(m_perConnectionLock);
            m_perConnection.emplace_back();
        }
        {
            std::lock_guard<std::mutex> hold(m_clientLock);
            m_client = fd;
        }
        m_hasClient = true;
        ++m_connections;
        // The script choice reads m_connections after the increment, so the first connection gets
        // script 1.
        if (RunScript(fd)) {
            bool peerGone = false;
            ReadWhileWaiting(fd, -1, peerGone);
        }
        {
            std::lock_guard<std::mutex> hold(m_clientLock);
            if (m_resetRequest) {
                // Closing with a zero linger time sends a reset.
                linger now{1, 0};
                ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &now, sizeof now);
            }
            ::close(fd);
            m_client = -1;
        }
        // m_hasClient goes false last, so WaitForNoClient and DropClient return only after the
        // socket is closed.
        m_dropRequest = false;
        m_hasClient = false;
    }
}

// ---------------------------------------------------------------------------------------------

FakeTcpClient::FakeTcpClient(uint16_t port, const std::string& address, const std::string& localAddress)
{
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        throw std::runtime_error("socket failed");
    // An empty localAddress leaves the local address to connect; otherwise it is bound with port
    // 0.
    if (!localAddress.empty()) {
        sockaddr_in local = Loopback(localAddress, 0);
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
            throw std::runtime_error("cannot bind the client to " + localAddress);
    }
    sockaddr_in peer = Loopback(address, port);
    // A connect failure is not thrown; it is kept in m_connectOk, after which Send returns false
    // and Run exits at once.
    m_connectOk = ::connect(m_fd, reinterpret_cast<sockaddr*>(&peer), sizeof peer) == 0;
    m_thread = std::thread([this] { Run(); });
}

FakeTcpClient::~FakeTcpClient()
{
    Close();
}

void FakeTcpClient::Run()
{
    if (!m_connectOk)
        return;
    while (!m_stop) {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, kSliceMs) <= 0)
            continue;
        char buf[4096];
        ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
        if (n < 0 && errno == EINTR)
            continue;
        // End of stream or a hard error marks the peer closed and ends the reading thread.
        if (n <= 0) {
            m_peerClosed = true;
            return;
        }
        m_received.Add(buf, static_cast<size_t>(n));
    }
}

bool FakeTcpClient::Send(const std::string& bytes)
{
    return m_fd >= 0 && m_connectOk && SendAll(m_fd, bytes);
}

bool FakeTcpClient::WaitForPeerClosed(int timeoutMs) const
{
    return WaitUntil([&] { return m_peerClosed.load(); }, timeoutMs);
}

// Can run again from the destructor: the join happens only while joinable, and the descriptor is
// closed only while not -1.
void FakeTcpClient::Close()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

// Binds port 0 to learn a port the system considers free, then releases it, so the number is only
// known to have been free at that moment.
uint16_t UnusedTcpPort()
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = Loopback("127.0.0.1", 0);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

} // namespace vxtest
