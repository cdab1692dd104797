// The window of recent wind readings: a bounded list of (value, tick) pairs for the wind component
// and the cross component, with the average, the five-second age limit and the direction.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace wind {

class CWindReadings {
public:
    static constexpr int kCapacity = 512;
    static constexpr uint32_t kMaxAgeSeconds = 5;

    struct Entry {
        double value = 0;
        uint32_t tick = 0;
    };

    void Clear();
    int Count() const { return m_count; }
    // A reading of the wind component alone (command gauge, controller).
    void Add(double wind, uint32_t tick);
    // A reading of both components (streaming gauge).
    void Add(double wind, double cross, uint32_t tick);
    // Mean of the wind components held; 0.0 when empty.
    double Average() const;
    // Drops the leading readings that are five seconds old or older at `now`.
    void Prune(uint32_t now);
    // Whole degrees 0..359 from the last reading's two components; 0 when both are 0 or empty.
    int Direction() const;

    const Entry& Wind(int i) const { return m_wind[static_cast<std::size_t>(i)]; }
    const Entry& Cross(int i) const { return m_cross[static_cast<std::size_t>(i)]; }

private:
    void MakeRoom();

    std::array<Entry, kCapacity> m_wind{};
    std::array<Entry, kCapacity> m_cross{};
    int m_count = 0;
};

} // namespace wind
