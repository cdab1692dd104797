// One athlete of a flight, with one mark per attempt (distance events) or per bar height
// (height events).
#pragma once

#include <cstdint>
#include <ctime>

#include "foundation/CArrayEx.h"
#include "foundation/CSortedArray.h"
#include "foundation/CString.h"
#include "model/CMark.h"
#include "model/ModelCodes.h"

class CFileEx;
class CVXFlight;
class CVextraDoc;

class CAthlete {
public:
    int m_place = 0;
    int m_secondPlace = 0;
    CString m_id;
    int m_order = 0;
    CString m_lastName;
    CString m_firstName;
    CString m_affiliation;
    uint32_t m_status = StatusNotCheckedIn; // AthleteStatus
    double m_depth = 0;
    int m_reserved = 0;
    int64_t m_suspendedAt;  // seconds since 1970
    int16_t m_jumpBoard = 0;
    CVXFlight* m_flight = nullptr; // owning flight
    int m_addedLocally = 0;
    CArrayEx<CMark> m_marks;

    explicit CAthlete(CVXFlight* owner = nullptr);
    CAthlete(const CAthlete& other);
    CAthlete(CAthlete&& other) noexcept;
    // The owner link is taken only when the source has one.
    CAthlete& operator=(const CAthlete& other);
    CAthlete& operator=(CAthlete&& other) noexcept;
    // Everything but the owner link.
    void CopyWithoutOwner(const CAthlete& other);
    // Same ID, last name, first name and affiliation (exact).
    bool operator==(const CAthlete& other) const;

    bool IsCompeting() const;
    bool IsInAliveGroup() const { return m_status == StatusInAliveGroup; }
    bool IsQualified() const { return m_status == StatusQualified || m_status == StatusQualifiedAccepted; }
    // Index of the highest mark with a clear in any slot; false and 0 when none.
    bool BestClearedHeight(int* index) const;
    bool HasAttemptCode(int markIndex, int code, int n) const;
    int AttemptsAtHeight(int markIndex) const;
    void CountHeightMisses(int* attempts, int* misses) const;
    bool IsEliminated() const;
    // The values of the first n marks, padded with 0 to n, best first.
    void CollectMarkValues(int n, CSortedArray<double>& out) const;

    void SaveTo(CFileEx& file) const;
    void LoadFrom(CFileEx& file);

    // 1980-01-01 01:01:01 local time, the "never" of suspension times.
    static int64_t DefaultSuspensionTime();
};

void LinkModelElement(CAthlete& athlete, CVXFlight* owner);

// Compare callbacks of the sorted arrays: names (last, then first, without regard to case) of two
// references, the document passed as context1; ascending start order of two athletes.
int CompareAthleteNames(const int& a, const int& b, intptr_t doc, intptr_t context2);
int CompareAthleteOrder(const CAthlete& a, const CAthlete& b, intptr_t context1 = 0, intptr_t context2 = 0);
// Mark values best first (context1 is the mode of CompareMarkValues).
int CompareMarkValueElements(const double& a, const double& b, intptr_t mode, intptr_t context2);
