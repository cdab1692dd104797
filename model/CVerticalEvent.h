// Bar heights, jump-off heights and the alive ring of a height flight.
#pragma once

#include <cstdint>

#include "foundation/CArrayEx.h"
#include "model/ModelCodes.h"

class CFileEx;

// One member of the alive ring.
struct CAliveNode {
    int16_t m_athlete = -1;
    CAliveNode* m_next = nullptr;
    CAliveNode* m_prev = nullptr;
};

class CVerticalEvent {
public:
    int m_ringCount = 0;               // counted members of the ring
    int m_aliveGroupSize = NoAliveGroup;
    uint8_t m_stopAlive = 1;
    double m_jumpOffStart = 0;
    double m_jumpOffNext = 0;
    double m_jumpOffInterval = 0;
    CArrayEx<double> m_barHeights;     // ascending, in the flight's unit
    CArrayEx<int16_t> m_loadScratch;
    CAliveNode* m_currentNode = nullptr;
    CAliveNode* m_lastNode = nullptr;

    CVerticalEvent() = default;
    CVerticalEvent(const CVerticalEvent& other);
    CVerticalEvent(CVerticalEvent&& other) noexcept;
    CVerticalEvent& operator=(const CVerticalEvent& other);
    CVerticalEvent& operator=(CVerticalEvent&& other) noexcept;
    ~CVerticalEvent();

    // Links a node for the athlete after the last node and before the current one; it becomes
    // the last node (asLast) or the current node.
    CAliveNode* InsertMember(int16_t athlete, bool counted, bool asLast);
    void RemoveMember(CAliveNode* node, bool counted);
    void ClearAliveRing();
    void Reset();
    void ClearBarHeights(bool keepJumpOffHeights);
    // The node of an athlete, walking from the current node; null when absent.
    CAliveNode* FindMember(int16_t athlete) const;
    // Number of nodes in the ring, the temporary one included.
    int CountNodes() const;

    // temporaryUp: the flight's m_temporaryUp; a temporary current node is not written.
    void SaveTo(CFileEx& file, int16_t temporaryUp) const;
    void LoadFrom(CFileEx& file);

private:
    void CopyRingFrom(const CVerticalEvent& other);
};
