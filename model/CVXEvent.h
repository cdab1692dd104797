// An event of the meeting: its rounds in round-number order and the text pairs kept with it.
#pragma once

#include <cstdint>

#include "foundation/CArrayEx.h"
#include "foundation/CSortedArray.h"
#include "foundation/CString.h"
#include "foundation/KMutex.h"
#include "model/CVXRound.h"
#include "model/ModelArray.h"

class CFileEx;

// Two texts kept with an event; the program gives them no meaning of its own.
class CEventRecord {
public:
    CString m_text1;
    CString m_text2;

    void SaveTo(CFileEx& file) const;
    void LoadFrom(CFileEx& file);
};

class CVXEvent {
public:
    int m_number = 0;
    CString m_name;
    int m_changeStamp = 0;
    KMutex m_mutex;
    CLinkedArray<CVXRound, CVXEvent> m_rounds;
    CArrayEx<CEventRecord> m_records;

    explicit CVXEvent(int number = 0);
    // A copy's stamp is 0.
    CVXEvent(const CVXEvent& other);
    CVXEvent(CVXEvent&& other) noexcept;
    CVXEvent& operator=(const CVXEvent& other);
    CVXEvent& operator=(CVXEvent&& other) noexcept;
    bool operator==(const CVXEvent& other) const { return m_number == other.m_number; }

    void GetNumberText(CString* out) const;
    int SetNumberFromText(const CString& text);
    int StampTick();
    // Inserts a round in number order with a first flight; returns the round's index, -1 when
    // the event is full.
    int AddRound(int roundNumber, int flightNumber);
    void RemoveRound(int index);
    int GetRoundCount() const { return m_rounds.GetSize(); }

    void SaveTo(CFileEx& file) const;
    void LoadFrom(CFileEx& file, bool preBuilt);

    void RelinkChildren();
};

class CVextraDoc;
void LinkModelElement(CVXEvent& event, CVextraDoc* owner);
