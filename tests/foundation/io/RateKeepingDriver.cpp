// The test program's own ioctl, found before the C library's: it passes every call on, changing
// only the rate of a termios2 being set while a kept rate is asked for. Apart from <termios.h>,
// whose declarations clash with the kernel's terminal header.
#include "tests/foundation/io/RateKeepingDriver.h"

#include <asm/termbits.h>
#include <atomic>
#include <cstdarg>
#include <dlfcn.h>
#include <sys/ioctl.h>

namespace {

std::atomic<uint32_t> keptRate{0};

using IoctlFunction = int (*)(int, unsigned long, ...);

IoctlFunction RealIoctl()
{
    static const auto real = reinterpret_cast<IoctlFunction>(::dlsym(RTLD_NEXT, "ioctl"));
    return real;
}

} // namespace

namespace vxtest {

void KeepLineRate(uint32_t rate) { keptRate = rate; }

} // namespace vxtest

extern "C" int ioctl(int fd, unsigned long request, ...) noexcept
{
    va_list args;
    va_start(args, request);
    void* arg = va_arg(args, void*);
    va_end(args);
    const uint32_t kept = keptRate;
    if (kept != 0 && arg && (request == TCSETS2 || request == TCSETSW2 || request == TCSETSF2)) {
        termios2 changed = *static_cast<const termios2*>(arg);
        if ((changed.c_cflag & CBAUD) == BOTHER) {
            changed.c_ispeed = kept;
            changed.c_ospeed = kept;
            return RealIoctl()(fd, request, &changed);
        }
    }
    return RealIoctl()(fd, request, arg);
}
