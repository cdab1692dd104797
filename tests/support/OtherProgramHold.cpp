/*
 * Opens the device without making it the controlling terminal and without blocking, then takes a
 * non-blocking exclusive flock on it; if the lock is refused, the descriptor is closed and Holds
 * reports false.
 */
#include "tests/support/OtherProgramHold.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vxtest {

OtherProgramHold::OtherProgramHold(const std::filesystem::path& device)
{
    m_fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

OtherProgramHold::~OtherProgramHold()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace vxtest
