// A round of an event: its event type and its flights, kept in flight-number order.
#pragma once

#include <cstdint>

#include "foundation/CString.h"
#include "foundation/KMutex.h"
#include "model/CVXFlight.h"
#include "model/ModelArray.h"
#include "model/ModelCodes.h"

class CFileEx;
class CVXEvent;

class CVXRound {
public:
    CString m_name;
    int m_number = 0;
    EventTypeCode m_eventType = 0;
    CVXEvent* m_event = nullptr; // owning event
    KMutex m_mutex;
    CLinkedArray<CVXFlight, CVXRound> m_flights;

    explicit CVXRound(CVXEvent* owner = nullptr, int number = 0);
    CVXRound(const CVXRound& other);
    CVXRound(CVXRound&& other) noexcept;
    CVXRound& operator=(const CVXRound& other);
    CVXRound& operator=(CVXRound&& other) noexcept;

    // Inserts a new flight in number order; returns its index, -1 when the round is full.
    int AddFlight(int number);
    void RemoveFlight(int index);
    int GetFlightCount() const { return m_flights.GetSize(); }
    void GetNumberText(CString* out) const;
    int SetNumberFromText(const CString& text);

    void SaveTo(CFileEx& file) const;
    void LoadFrom(CFileEx& file, bool preBuilt);

    void RelinkChildren();
};

// Round number 0 after every other number, otherwise ascending.
int CompareRoundNumbers(const CVXRound& a, const CVXRound& b, intptr_t context1 = 0, intptr_t context2 = 0);
void LinkModelElement(CVXRound& round, CVXEvent* owner);
