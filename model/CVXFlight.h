// A flight: its athletes, the state of its horizontal or vertical competition and its up-next order.
#pragma once

#include <cstdint>

#include "foundation/CArrayEx.h"
#include "foundation/CSortedArray.h"
#include "foundation/CString.h"
#include "foundation/KMutex.h"
#include "model/CAthlete.h"
#include "model/CHorizontalEvent.h"
#include "model/CMark.h"
#include "model/CVerticalEvent.h"
#include "model/ModelArray.h"
#include "model/ModelCodes.h"

class CFileEx;
class CVXRound;
class CVextraDoc;

class CVXFlight {
public:
    CVXRound* m_round = nullptr; // owning round
    CLinkedArray<CAthlete, CVXFlight> m_athletes;
    CSortedArray<int> m_references;
    CHorizontalEvent m_horizontal;
    CVerticalEvent m_vertical;
    KMutex m_mutex;
    int m_number = 0;
    uint16_t m_units = UnitsMetric;
    int16_t m_current = UpNextNotSet;
    int16_t m_onDeck = UpNextNotSet;
    int16_t m_inTheHole = UpNextNotSet;
    int16_t m_temporaryUp = -1;
    uint8_t m_useQualifyingMark = 0;
    CMark m_qualifyingMark;
    int m_qualifyingAthletes = 0;
    int16_t m_jumpOffPlace = 0;
    uint8_t m_reorderAccepted = 0;
    uint8_t m_resultsLoaded = 0;
    CString m_resultsName;

    explicit CVXFlight(CVXRound* owner = nullptr, int number = 0);
    CVXFlight(const CVXFlight& other);
    CVXFlight(CVXFlight&& other) noexcept;
    CVXFlight& operator=(const CVXFlight& other);
    CVXFlight& operator=(CVXFlight&& other) noexcept;

    bool IsFinal() const { return m_number == FinalFlightNumber; }
    bool IsJumpOff() const { return IsJumpOffFlightNumber(m_number); }

    // Appends a new empty athlete; -1 when the flight is full.
    int AddAthlete();
    void RemoveAthlete(int index);
    int CountAthletes(int statusClass) const;
    void GetNumberText(CString* out) const;
    int SetNumberFromText(const CString& text);
    void SetResultsName(const CString& name) { m_resultsName = name; }
    // Fills refs (sized by the caller) with the references of the first n athletes that pass the
    // status class; returns how many were stored (n itself for class 0).
    int CollectAthleteRefs(CArrayEx<int>& refs, EventTypeCode code, int n, bool rank, int statusClass,
                           CVextraDoc* doc, int event, int round, int flight, bool finalOrder);

    void SaveTo(CFileEx& file) const;
    void LoadFrom(CFileEx& file);

    // Re-points every athlete at this flight.
    void RelinkChildren();
};

// Ascending flight number: the final and the jump-offs follow the ordinary flights.
int CompareFlightNumbers(const CVXFlight& a, const CVXFlight& b, intptr_t context1 = 0, intptr_t context2 = 0);
void LinkModelElement(CVXFlight& flight, CVXRound* owner);
