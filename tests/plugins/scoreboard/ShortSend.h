// One send of this test program cut short, as a link with room for only part of it would cut it.
// On every link a test can make, the kernel takes a send of two bytes whole or not at all, so this
// program puts a send() of its own in front of the C library's; it passes everything through
// unchanged except the one send it was told to cut.
#pragma once

#include <cstddef>
#include <string>

namespace sbtest {

// The next send() on the calling thread of exactly these bytes hands over only the first `keep`.
void CutNextSend(const std::string& bytes, size_t keep);
// Whether that send came (and was cut) since CutNextSend.
bool SendWasCut();

} // namespace sbtest
