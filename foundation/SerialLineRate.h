// The rate of an open serial line through the kernel's arbitrary-rate interface (termios2 with
// BOTHER), for the rates that have no standard speed constant (14400, ...). Kept in a file of its
// own: the kernel's terminal header cannot share a translation unit with <termios.h>.
#pragma once

#include <cstdint>

namespace vx {

// Sets the line's input and output rate to the value in bits per second; returns 0, or the errno
// of the call that failed.
int SetSerialLineRate(int fd, uint32_t rate);

// The output rate the line reports, in bits per second; 0 when it cannot be read.
uint32_t SerialLineRate(int fd);

} // namespace vx
