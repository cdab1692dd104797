// A virtual clock for device drivers: sleeps return at once and move the tick forward, and every
// sleep is recorded so tests can check the waits a driver asked for.
#pragma once

#include <cstdint>
#include <vector>

#include "plugins/api/DeviceClock.h"

namespace vxtest {

class FakeDeviceClock : public IDeviceClock {
public:
    explicit FakeDeviceClock(uint32_t start = 0) : m_now(start) {}
    uint32_t Tick() override { return m_now; }
    void Sleep(int ms) override
    {
        m_sleeps.push_back(ms);
        if (ms > 0)
            m_now += static_cast<uint32_t>(ms);
    }
    void Advance(uint32_t ms) { m_now += ms; }
    void Set(uint32_t now) { m_now = now; }
    const std::vector<int>& Sleeps() const { return m_sleeps; }
    void ClearSleeps() { m_sleeps.clear(); }

private:
    uint32_t m_now;
    std::vector<int> m_sleeps;
};

} // namespace vxtest
