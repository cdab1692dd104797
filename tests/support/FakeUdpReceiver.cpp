/*
 * Binds a UDP socket, then a background thread polls it and records each datagram as one chunk of
 * m_received. The destructor stops and joins that thread before closing the socket. Datagrams
 * copies the chunks out, and WaitForDatagrams polls their count.
 */
#include "tests/support/FakeUdpReceiver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/support/WaitUntil.h"

namespace vxtest {

FakeUdpReceiver::FakeUdpReceiver(uint16_t port, const std::string& address)
{
    m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        throw std::runtime_error("socket failed");
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    if (::inet_pton(AF_INET, address.c_str(), &a.sin_addr) != 1 ||
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(m_fd);
        throw std::runtime_error("cannot bind the UDP receiver");
    }
    // With port 0 the kernel chose the port, so it is read back from the bound socket.
    socklen_t len = sizeof a;
    ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
    m_port = ntohs(a.sin_port);
    m_thread = std::thread([this] { Run(); });
}

FakeUdpReceiver::~FakeUdpReceiver()
{
    // The socket is closed only after the join, because Run polls it until it sees this flag.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    ::close(m_fd);
}

void FakeUdpReceiver::Run()
{
    while (!m_stop) {
        pollfd p{m_fd, POLLIN, 0};
        // The 10 ms timeout bounds how long the destructor waits for the thread.
        if (::poll(&p, 1, 10) <= 0)
            continue;
        // The buffer holds the largest possible datagram, so none is cut short.
        char buf[65536];
        ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
        if (n > 0)
            m_received.Add(buf, static_cast<size_t>(n));
    }
}

std::vector<std::string> FakeUdpReceiver::Datagrams() const
{
    std::vector<std::string> out;
    for (const auto& c : m_received.Chunks())
        out.push_back(c.bytes);
    return out;
}

bool FakeUdpReceiver::WaitForDatagrams(size_t count, int timeoutMs) const
{
    return WaitUntil([&] { return m_received.Chunks().size() >= count; }, timeoutMs);
}

} // namespace vxtest
