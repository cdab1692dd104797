// Polls a condition until it holds or the time runs out; for tests that wait on other threads
// or on the kernel. The time-out is a safety net, not a measured figure.
#pragma once

#include <chrono>
#include <thread>

namespace vxtest {

template <typename F>
bool WaitUntil(F condition, int timeoutMs = 5000)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace vxtest
