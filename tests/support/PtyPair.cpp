/*
 * Creates a pseudo-terminal, keeps its master here and hands out the slave through COMn symlinks.
 * Write and the two reads move bytes through the non-blocking master, waiting with poll. Each link
 * made by LinkAs is remembered, so CloseMaster, Unplug and the destructor can repoint any still
 * leading here before the master closes.
 */
#include "tests/support/PtyPair.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <stdlib.h>
#include <unistd.h>

namespace vxtest {

PtyPair::PtyPair()
{
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    // grantpt and unlockpt must both succeed before the slave can be opened by its path.
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
        throw std::runtime_error("cannot make a pseudo-terminal");
    char name[128];
    if (::ptsname_r(m_master, name, sizeof name) != 0)
        throw std::runtime_error("no pseudo-terminal name");
    m_slavePath = name;
    // A non-blocking master keeps Write and the reads from hanging; they wait with poll instead.
    int flags = ::fcntl(m_master, F_GETFL, 0);
    ::fcntl(m_master, F_SETFL, flags | O_NONBLOCK);
}

PtyPair::~PtyPair()
{
    UnplugLinks();
    if (m_master >= 0)
        ::close(m_master);
}

void PtyPair::UnplugLinks()
{
    for (const std::filesystem::path& link : m_links) {
        std::error_code ec;
        if (std::filesystem::read_symlink(link, ec) != m_slavePath || ec)
            continue; // another pair took the number since, or the link is gone
        std::filesystem::remove(link, ec);
        std::filesystem::create_symlink(link.parent_path() / ("unplugged-" + link.filename().string()), link, ec);
    }
    m_links.clear();
}

std::filesystem::path PtyPair::LinkAs(int comNumber, const std::filesystem::path& portsFolder) const
{
    std::filesystem::create_directories(portsFolder);
    std::filesystem::path link = portsFolder / ("COM" + std::to_string(comNumber));
    std::error_code ec;
    // A link left by an earlier pair is removed first, since create_symlink fails on an existing
    // path; that call throws on failure.
    std::filesystem::remove(link, ec);
    std::filesystem::create_symlink(m_slavePath, link);
    m_links.push_back(link);
    return link;
}

void PtyPair::Write(const std::string& bytes)
{
    size_t done = 0;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (done < bytes.size()) {
        ssize_t n = ::write(m_master, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            throw std::runtime_error("pseudo-terminal write failed");
        if (std::chrono::steady_clock::now() > end)
            throw std::runtime_error("pseudo-terminal write stalled");
        // While the buffer is full, waits up to 10 ms for room before trying again; the
        // five-second limit counts from the start of the call.
        pollfd p{m_master, POLLOUT, 0};
        ::poll(&p, 1, 10);
    }
}

std::string PtyPair::Read(int timeoutMs, int settleMs)
{
    std::string out;
    // The first poll waits the full timeout; after a chunk arrives, later polls wait only
    // settleMs, so 20 ms of silence ends the read.
    int wait = timeoutMs;
    for (;;) {
        pollfd p{m_master, POLLIN, 0};
        int r = ::poll(&p, 1, wait);
        // A timeout, an error, or a hang-up without data ends the read with what was gathered so
        // far, which may be empty.
        if (r <= 0 || !(p.revents & POLLIN))
            return out;
        char buf[4096];
        ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n <= 0)
            return out;
        out.append(buf, static_cast<size_t>(n));
        wait = settleMs;
    }
}

std::string PtyPair::ReadExactly(size_t count, int timeoutMs)
{
    std::string out;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (out.size() < count) {
        // The time left is recomputed on each pass, so repeated short polls never exceed the
        // overall timeout.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            break;
        pollfd p{m_master, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) <= 0)
            continue;
        if (!(p.revents & POLLIN)) {
            // Nobody holds the slave side yet: the master reports a hang-up until someone does.
            ::usleep(1000);
            continue;
        }
        char buf[4096];
        // Asks for no more than is still missing, so bytes past count stay in the pseudo-terminal
        // for a later read.
        ssize_t n = ::read(m_master, buf, count - out.size() < sizeof buf ? count - out.size() : sizeof buf);
        if (n > 0)
            out.append(buf, static_cast<size_t>(n));
    }
    return out;
}

void PtyPair::CloseMaster()
{
    UnplugLinks();
    if (m_master >= 0)
        ::close(m_master);
    m_master = -1;
}

void PtyPair::Unplug(int comNumber, const std::filesystem::path& portsFolder)
{
    const std::string name = "COM" + std::to_string(comNumber);
    const std::filesystem::path link = portsFolder / name;
    std::error_code ec;
    std::filesystem::remove(link, ec);
    // This link is repointed first, throwing on failure; CloseMaster's own pass then skips it,
    // because it no longer reads back as the slave path.
    std::filesystem::create_symlink(portsFolder / ("unplugged-" + name), link);
    CloseMaster();
}

termios PtyPair::SlaveAttributes() const
{
    // Termios requests on the master side act on the slave.
    termios tio{};
    if (::tcgetattr(m_master, &tio) != 0)
        throw std::runtime_error("tcgetattr failed");
    return tio;
}

} // namespace vxtest
