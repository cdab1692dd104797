/*
 * Implements a per-user single-instance guard using two files in one folder. An exclusive flock on
 * a lock file decides which process came first, and a Unix stream socket carries one-line ACTIVATE
 * requests from later starts to that first process. PreviousInstanceRunning must take the lock
 * before TrackFirstInstanceRunning will bind the socket and start the listener thread. That thread
 * runs Listen until StopTracking writes to the stop pipe. A later start calls
 * ActivatePreviousInstance, which retries connecting until its deadline, sends the request and
 * waits for the fixed reply. The folder comes from a process-wide override, XDG_RUNTIME_DIR or a
 * temp-folder fallback, and the latter two are checked to be private.
 */
#include "platform/CInstanceChecker.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Serialises reads and writes of the process-wide folder override; an empty value means no
// override.
std::mutex g_overrideLock;
std::string g_override;

// ReadLine stops once the buffered line has reached this size without a newline, so one request
// cannot make the buffer grow without limit.
constexpr size_t kMaxRequest = 8192;
// The activating side compares the received line plus a newline against this exact text, so both
// sides must share it.
const char kReply[] = "OK\n";

// A folder that is a real directory of this user, closed to everybody else.
bool IsPrivateFolder(const std::string& folder)
{
    struct stat st {};
    if (lstat(folder.c_str(), &st) != 0)
        return false;
    // Zero group and other permission bits means only the owner can use the folder; lstat does not
    // follow links, so a symlink never passes S_ISDIR.
    return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

void CloseFd(int& fd)
{
    if (fd >= 0)
        close(fd);
    // Resetting to -1 makes repeated calls harmless and keeps the fd >= 0 test meaningful for
    // ownership.
    fd = -1;
}

bool FillAddress(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    // The memset leaves a terminating zero only if the path is shorter than sun_path, so a path of
    // exactly that size is refused; an empty path means no folder was found.
    if (path.empty() || path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    return true;
}

int RemainingMs(std::chrono::steady_clock::time_point end)
{
    // Clamped to zero because a negative timeout would make poll wait forever.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

bool SendAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would
        // end the process.
        ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Reads up to and including the first line end, within the time left; false on anything else.
bool ReadLine(int fd, std::string& line, std::chrono::steady_clock::time_point end)
{
    line.clear();
    char buffer[512];
    // Each pass polls with the time left before the shared deadline, so the whole line, not each
    // single read, is bounded by the deadline.
    while (line.size() < kMaxRequest) {
        pollfd p{fd, POLLIN, 0};
        int ready = poll(&p, 1, RemainingMs(end));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        line.append(buffer, static_cast<size_t>(n));
        if (auto at = line.find('\n'); at != std::string::npos) {
            // Bytes after the first newline are dropped; one connection carries one request line.
            line.resize(at);
            return true;
        }
    }
    return false;
}

} // namespace

// The UTF-8 name becomes the stem of both the .lock and .sock file names, e.g. "a/b" gives
// "a_b.lock".
CInstanceChecker::CInstanceChecker(const CString& name) : m_name(name.ToUtf8())
{
    // The name becomes a file name: keep it to one path component.
    for (char& c : m_name) {
        if (c == '/')
            c = '_';
    }
}

CInstanceChecker::~CInstanceChecker()
{
    // The listener thread uses m_stopPipe and m_handler, so it is joined before the members go;
    // the lock is released last.
    StopTracking();
    CloseFd(m_lockFd);
}

std::string CInstanceChecker::RuntimeFolder()
{
    {
        std::lock_guard<std::mutex> hold(g_overrideLock);
        // A non-empty override is returned without the privacy check.
        if (!g_override.empty())
            return g_override;
    }
    // XDG_RUNTIME_DIR is used only when it is set, non-empty and private to this user.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime && IsPrivateFolder(runtime))
        return runtime;
    std::string temp = "/tmp";
    if (const char* t = std::getenv("TMPDIR"); t && *t)
        temp = t;
    std::string folder = temp + "/vextralite-" + std::to_string(getuid());
    // The result of mkdir is not checked: an existing folder is fine, and IsPrivateFolder decides.
    // E.g. with TMPDIR unset and uid 1000 this gives /tmp/vextralite-1000.
    mkdir(folder.c_str(), 0700);
    return IsPrivateFolder(folder) ? folder : std::string();
}

void CInstanceChecker::SetRuntimeFolderOverride(const std::string& folder)
{
    std::lock_guard<std::mutex> hold(g_overrideLock);
    g_override = folder;
}

std::string CInstanceChecker::LockPath() const
{
    std::string folder = RuntimeFolder();
    return folder.empty() ? std::string() : folder + "/" + m_name + ".lock";
}

std::string CInstanceChecker::SocketPath() const
{
    std::string folder = RuntimeFolder();
    return folder.empty() ? std::string() : folder + "/" + m_name + ".sock";
}

bool CInstanceChecker::PreviousInstanceRunning()
{
    // This object already holds the lock, so it is the first instance.
    if (m_lockFd >= 0)
        return false;
    std::string path = LockPath();
    if (path.empty())
        return false; // no safe place for the guard: run unguarded rather than not at all
    // O_NOFOLLOW refuses a symlink at the lock path; the file holds no data, only the flock.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    // The lock is non-blocking: EWOULDBLOCK means another process holds it, while any other error
    // counts as no previous instance so the program still starts.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        close(fd);
        return err == EWOULDBLOCK;
    }
    // Kept open until the destructor, because closing the descriptor releases the flock.
    m_lockFd = fd;
    return false;
}

bool CInstanceChecker::ActivatePreviousInstance(const CString& fileName, int timeoutMs)
{
    sockaddr_un address;
    if (!FillAddress(SocketPath(), address))
        return false;
    std::string request = "ACTIVATE " + fileName.ToUtf8();
    // A line break in the file name would split the request, so each one becomes a space.
    for (char& c : request) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    request += '\n';
    // One deadline covers both the connect retries and the wait for the reply.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The first instance answers only once its window exists: keep trying until the time is up.
    for (;;) {
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        // Connect fails until the first instance has bound and is listening, which is the case the
        // retry loop waits out.
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
            std::string reply;
            // ReadLine strips the newline, so it is added back before the comparison with kReply.
            bool ok = SendAll(fd, request) && ReadLine(fd, reply, end) && reply + "\n" == kReply;
            close(fd);
            return ok;
        }
        close(fd);
        if (RemainingMs(end) <= 0)
            return false;
        // Waits 50 ms between attempts, or less near the end; e.g. with 30 ms left it sleeps 30
        // ms, and a further failure then returns false.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(50, RemainingMs(end))));
    }
}

bool CInstanceChecker::TrackFirstInstanceRunning(ActivateHandler handler)
{
    // Requires the lock and no listener already running; a second call while tracking returns
    // false.
    if (m_lockFd < 0 || m_thread.joinable())
        return false;
    sockaddr_un address;
    std::string path = SocketPath();
    if (!FillAddress(path, address))
        return false;
    // The lock is ours, so a socket file left there belongs to an instance that has ended.
    unlink(path.c_str());
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // The process-wide umask is set so the socket file is owner-only from the moment bind creates
    // it, and it is restored right after.
    mode_t old = umask(077);
    int bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    umask(old);
    // The stop pipe lets StopTracking wake Listen's blocking poll; the backlog is 4 pending
    // connections.
    if (bound != 0 || listen(fd, 4) != 0 || pipe2(m_stopPipe, O_CLOEXEC) != 0) {
        close(fd);
        return false;
    }
    m_listenFd = fd;
    m_handler = std::move(handler);
    // The thread captures this, so StopTracking (also run by the destructor) must join it before
    // the object goes.
    m_thread = std::thread([this, fd] { Listen(fd); });
    return true;
}

void CInstanceChecker::StopTracking()
{
    if (!m_thread.joinable())
        return;
    char stop = 1;
    // One byte makes the pipe's read end readable, which ends Listen; an interrupted write is
    // retried.
    while (write(m_stopPipe[1], &stop, 1) < 0 && errno == EINTR) {
    }
    m_thread.join();
    CloseFd(m_listenFd);
    CloseFd(m_stopPipe[0]);
    CloseFd(m_stopPipe[1]);
    // The socket file is removed only after the thread has stopped, while the lock stays held.
    std::string path = SocketPath();
    if (!path.empty())
        unlink(path.c_str());
}

void CInstanceChecker::Listen(int listenFd)
{
    for (;;) {
        pollfd p[2] = {{listenFd, POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
        // Blocks with no timeout; only a stop-pipe event or a poll error other than EINTR ends the
        // thread.
        int ready = poll(p, 2, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        // The stop request is checked before any accept, so a pending connection is not served
        // once stopping.
        if (ready < 0 || (p[1].revents & (POLLIN | POLLHUP)))
            return;
        if (!(p[0].revents & POLLIN))
            continue;
        int peer = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer < 0)
            continue;
        // Only this user's own processes may bring the window forward.
        ucred cred {};
        socklen_t size = sizeof(cred);
        // SO_PEERCRED gives the connecting process's uid; connections from any other uid are
        // closed without a reply.
        if (getsockopt(peer, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0 || cred.uid != getuid()) {
            close(peer);
            continue;
        }
        std::string line;
        // Each client gets 2000 ms to send its line, and clients are served one at a time.
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(2000);
        const std::string verb = "ACTIVATE ";
        if (ReadLine(peer, line, end) && line.compare(0, verb.size(), verb) == 0) {
            // The reply is sent and the connection closed before the handler runs, so the
            // activating process does not wait on it; a failed send is ignored.
            SendAll(peer, kReply);
            close(peer);
            // The handler gets everything after the verb, e.g. "ACTIVATE /a b.txt" yields "/a
            // b.txt", and an empty name arrives empty.
            if (m_handler)
                m_handler(CString::FromUtf8(line.substr(verb.size())));
            continue;
        }
        close(peer);
    }
}
