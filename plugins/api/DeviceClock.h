// Time as the device drivers see it: a 32-bit millisecond tick and a sleep. Drivers take the clock
// as a pointer so tests can run the waits and the age limits of readings on a virtual clock.
#pragma once

#include <chrono>
#include <cstdint>

#include "foundation/DeviceWaits.h"

class IDeviceClock {
public:
    virtual ~IDeviceClock() = default;
    // Milliseconds since an arbitrary start; wraps around like the platform tick.
    virtual uint32_t Tick() = 0;
    virtual void Sleep(int ms) = 0;
};

class CSystemDeviceClock : public IDeviceClock {
public:
    uint32_t Tick() override
    {
        using namespace std::chrono;
        return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
    // A close from outside ends the sleep: the program does not wait for the instrument to end.
    void Sleep(int ms) override
    {
        if (ms > 0)
            vx::DeviceWait(ms);
    }
};

// The clock a driver uses when it is given none. Each plug-in holds its own instance.
inline IDeviceClock& SystemDeviceClock()
{
    static CSystemDeviceClock clock;
    return clock;
}
