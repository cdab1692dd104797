// A serial driver that keeps a rate of its own: some adapters take any rate through the
// arbitrary-rate interface but run the line at the nearest one they can make, and report that one
// back. A pseudo-terminal keeps every rate, so the test program stands in for such a driver.
#pragma once

#include <cstdint>

namespace vxtest {

// From now on every rate set through the arbitrary-rate interface becomes this one (0: the rate
// asked for, as a pseudo-terminal keeps it).
void KeepLineRate(uint32_t rate);

// Keeps the rate while in scope, then lets every rate through again.
class LineRateKept {
public:
    explicit LineRateKept(uint32_t rate) { KeepLineRate(rate); }
    ~LineRateKept() { KeepLineRate(0); }
    LineRateKept(const LineRateKept&) = delete;
    LineRateKept& operator=(const LineRateKept&) = delete;
};

} // namespace vxtest
