// An athlete's attempt as it stood before a run that may not end with the official's OK (a
// measurement, a reading, a keypad opened on it): put back whole, and a mark the run added goes.
#pragma once

#include "model/CMark.h"

class CAthlete;

class SavedAttempt {
public:
    SavedAttempt() = default;
    // Keeps the athlete's mark at the index (or that there was none).
    SavedAttempt(CAthlete& athlete, int index);

    // The mark as it was; marks the run appended are dropped. Nothing happens when nothing was kept.
    void PutBack();
    bool IsKept() const { return m_athlete != nullptr; }

private:
    CAthlete* m_athlete = nullptr;
    int m_index = -1;
    int m_marksBefore = 0;
    CMark m_mark;
};
