/*
 * Keeps the most recent readings, oldest first, in two parallel fixed arrays that share one count,
 * so index i of m_wind and m_cross is the same reading. Both Add overloads go through MakeRoom,
 * which drops the oldest reading once all kCapacity slots are used. Prune drops readings by age
 * from the front, and Average and Direction read what remains.
 */
#include "plugins/wind/WindReadings.h"

#include <cmath>

namespace wind {

void CWindReadings::Clear()
{
    m_wind.fill(Entry());
    m_cross.fill(Entry());
    m_count = 0;
}

void CWindReadings::MakeRoom()
{
    // A full window gives up its oldest reading.
    if (m_count < kCapacity)
        return;
    // Shifts every entry down one place: with 512 held, entries 1..511 move to 0..510 and the
    // count becomes 511, so the caller writes at index 511.
    for (int i = 1; i < kCapacity; ++i) {
        m_wind[static_cast<size_t>(i - 1)] = m_wind[static_cast<size_t>(i)];
        m_cross[static_cast<size_t>(i - 1)] = m_cross[static_cast<size_t>(i)];
    }
    --m_count;
}

void CWindReadings::Add(double wind, uint32_t tick)
{
    MakeRoom();
    m_wind[static_cast<size_t>(m_count)] = {wind, tick};
    ++m_count;
}

void CWindReadings::Add(double wind, double cross, uint32_t tick)
{
    MakeRoom();
    m_wind[static_cast<size_t>(m_count)] = {wind, tick};
    m_cross[static_cast<size_t>(m_count)] = {cross, tick};
    ++m_count;
}

double CWindReadings::Average() const
{
    if (m_count == 0)
        return 0.0;
    double sum = 0;
    for (int i = 0; i < m_count; ++i)
        sum += m_wind[static_cast<size_t>(i)].value;
    return sum / m_count;
}

void CWindReadings::Prune(uint32_t now)
{
    int k = 0;
    // The unsigned subtraction keeps the age right across a tick wraparound, and the division
    // truncates: 4999 ms counts as 4 s and is kept, 5000 ms as 5 s and is dropped. Only the
    // leading run of old readings is removed.
    while (k < m_count && (now - m_wind[static_cast<size_t>(k)].tick) / 1000 >= kMaxAgeSeconds)
        ++k;
    if (k == 0)
        return;
    for (int i = k; i < m_count; ++i) {
        m_wind[static_cast<size_t>(i - k)] = m_wind[static_cast<size_t>(i)];
        m_cross[static_cast<size_t>(i - k)] = m_cross[static_cast<size_t>(i)];
    }
    m_count -= k;
}

int CWindReadings::Direction() const
{
    double a = 0, b = 0;
    if (m_count > 0) {
        a = m_wind[static_cast<size_t>(m_count - 1)].value;
        b = m_cross[static_cast<size_t>(m_count - 1)].value;
    }
    a /= 100;
    b /= 100;
    if (a == 0 && b == 0)
        return 0;
    // This factor (not -180/pi) with the truncation is what the gauge's readers expect at the
    // multiples of 45 degrees.
    int d = static_cast<int>(std::atan2(b, a) * -57.29577951289617);
    if (d < 0)
        d += 360;
    return d;
}

} // namespace wind
