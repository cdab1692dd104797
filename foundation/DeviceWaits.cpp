/*
 * Bounded sleeps that end early once the process-wide "waits ended" descriptor becomes readable.
 */
#include "foundation/DeviceWaits.h"

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <thread>

#include "foundation/process/ProcessState.h"

namespace vx {

bool DeviceWait(int ms)
{
    const int fd = process::DeviceWaitsEndedFd();
    // Without that descriptor the wait is a plain sleep, and it always reports true.
    if (fd == -1) {
        if (ms > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return true;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms > 0 ? ms : 0);
    for (;;) {
        // Rounded up and measured again after each interruption, so a signal never shortens the
        // wait; ms of 0 or less still polls once and reports an ended state.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
        pollfd p{};
        p.fd = fd;
        p.events = POLLIN;
        const int n = poll(&p, 1, left > 0 ? static_cast<int>(left) : 0);
        if (n > 0)
            return false;
        if (n == 0 || errno != EINTR)
            return true;
    }
}

int DeviceWaitsEndedFd() { return process::DeviceWaitsEndedFd(); }

void EndDeviceWaits() { process::EndDeviceWaits(); }

void RestoreDeviceWaits() { process::RestoreDeviceWaits(); }

} // namespace vx
