// Attempt scheme of a distance flight: preliminary attempts, the final, the throwing circle.
#pragma once

#include <cstdint>

#include "foundation/CArrayEx.h"
#include "foundation/CStringEx.h"

class CFileEx;

class CHorizontalEvent {
public:
    uint8_t m_imported = 0;
    int m_prelimAttempts = 0;      // 0: no final
    uint32_t m_athletesToFinal = 0;
    uint8_t m_finalStarted = 0;
    int m_finalAttempts = 0;       // without a final: all attempts of the event
    double m_circleRadius = -1.0;  // -1: not set
    CArrayEx<CStringEx> m_legacyTexts; // read from older records only; never written or copied

    CHorizontalEvent() = default;
    CHorizontalEvent(const CHorizontalEvent& other);
    CHorizontalEvent& operator=(const CHorizontalEvent& other);

    void Reset();
    // Attempts an athlete can have in the flight.
    int TotalAttempts() const { return m_prelimAttempts > 0 ? m_prelimAttempts + m_finalAttempts : m_finalAttempts; }

    void SaveTo(CFileEx& file) const;
    void LoadFrom(CFileEx& file);
};
