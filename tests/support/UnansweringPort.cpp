/*
 * Binds a loopback listener with a backlog of 0 that never accepts, then connects one filler
 * client to it. Port reports a port only when that connect succeeded.
 */
#include "tests/support/UnansweringPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vxtest {

UnansweringPort::UnansweringPort(uint16_t port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    socklen_t len = sizeof a;
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int on = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // On a failed bind or listen the constructor returns early, leaving m_full false, so Port
    // gives 0.
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(m_listener, 0) != 0)
        return;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&a), &len);
    // getsockname reads back the port the system chose when 0 was asked for.
    m_port = ntohs(a.sin_port);
    m_filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    m_full = ::connect(m_filler, reinterpret_cast<sockaddr*>(&a), len) == 0;
}

UnansweringPort::~UnansweringPort()
{
    if (m_filler >= 0)
        ::close(m_filler);
    if (m_listener >= 0)
        ::close(m_listener);
}

} // namespace vxtest
