/*
 * Sets and reads a serial line's rate through the termios2 ioctls, which accept any rate rather
 * than fixed codes.
 */
#include "foundation/SerialLineRate.h"

#include <asm/termbits.h>
#include <cerrno>
#include <sys/ioctl.h>

namespace vx {

int SetSerialLineRate(int fd, uint32_t rate)
{
    struct termios2 tio {};
    if (::ioctl(fd, TCGETS2, &tio) != 0)
        return errno;
    // Both the output and the input speed fields are cleared and set to BOTHER, so the kernel
    // takes c_ispeed and c_ospeed as given.
    tio.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
    tio.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    tio.c_ispeed = rate;
    tio.c_ospeed = rate;
    if (::ioctl(fd, TCSETS2, &tio) != 0)
        return errno;
    return 0;
}

uint32_t SerialLineRate(int fd)
{
    struct termios2 tio {};
    if (::ioctl(fd, TCGETS2, &tio) != 0)
        return 0;
    return tio.c_ospeed;
}

} // namespace vx
