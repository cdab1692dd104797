/*
 * Keeps the bar heights, jump-off settings and alive ring of a height flight. The ring is a
 * circular doubly linked list of heap nodes; m_currentNode marks where walks start and m_lastNode
 * where new members go. The event owns the nodes: copying rebuilds the ring node by node, moving
 * hands the pointers over and empties the source, and the destructor frees them. m_ringCount
 * counts only members inserted or removed with counted set, while CountNodes walks every node.
 */
#include "model/CVerticalEvent.h"

#include <utility>

CVerticalEvent::CVerticalEvent(const CVerticalEvent& other)
    : m_ringCount(other.m_ringCount), m_aliveGroupSize(other.m_aliveGroupSize), m_stopAlive(other.m_stopAlive),
      m_jumpOffStart(other.m_jumpOffStart), m_jumpOffNext(other.m_jumpOffNext),
      m_jumpOffInterval(other.m_jumpOffInterval), m_barHeights(other.m_barHeights),
      m_loadScratch(other.m_loadScratch)
{
    CopyRingFrom(other);
}

// Takes the other's nodes and leaves it with an empty ring, so only this object frees them.
CVerticalEvent::CVerticalEvent(CVerticalEvent&& other) noexcept
    : m_ringCount(other.m_ringCount), m_aliveGroupSize(other.m_aliveGroupSize), m_stopAlive(other.m_stopAlive),
      m_jumpOffStart(other.m_jumpOffStart), m_jumpOffNext(other.m_jumpOffNext),
      m_jumpOffInterval(other.m_jumpOffInterval), m_barHeights(std::move(other.m_barHeights)),
      m_loadScratch(std::move(other.m_loadScratch)), m_currentNode(other.m_currentNode), m_lastNode(other.m_lastNode)
{
    other.m_currentNode = nullptr;
    other.m_lastNode = nullptr;
    other.m_ringCount = 0;
}

CVerticalEvent& CVerticalEvent::operator=(const CVerticalEvent& other)
{
    if (this == &other)
        return *this;
    m_ringCount = other.m_ringCount;
    m_aliveGroupSize = other.m_aliveGroupSize;
    m_stopAlive = other.m_stopAlive;
    m_jumpOffStart = other.m_jumpOffStart;
    m_jumpOffNext = other.m_jumpOffNext;
    m_jumpOffInterval = other.m_jumpOffInterval;
    m_barHeights = other.m_barHeights;
    m_loadScratch = other.m_loadScratch;
    // CopyRingFrom clears the ring first, which zeroes the count, so the count copied above is
    // saved and put back.
    int count = m_ringCount;
    CopyRingFrom(other);
    m_ringCount = count;
    return *this;
}

CVerticalEvent& CVerticalEvent::operator=(CVerticalEvent&& other) noexcept
{
    if (this == &other)
        return *this;
    // Frees this object's own nodes before taking over the other's pointers.
    ClearAliveRing();
    m_ringCount = other.m_ringCount;
    m_aliveGroupSize = other.m_aliveGroupSize;
    m_stopAlive = other.m_stopAlive;
    m_jumpOffStart = other.m_jumpOffStart;
    m_jumpOffNext = other.m_jumpOffNext;
    m_jumpOffInterval = other.m_jumpOffInterval;
    m_barHeights = std::move(other.m_barHeights);
    m_loadScratch = std::move(other.m_loadScratch);
    m_currentNode = other.m_currentNode;
    m_lastNode = other.m_lastNode;
    other.m_currentNode = nullptr;
    other.m_lastNode = nullptr;
    other.m_ringCount = 0;
    return *this;
}

CVerticalEvent::~CVerticalEvent() { ClearAliveRing(); }

void CVerticalEvent::CopyRingFrom(const CVerticalEvent& other)
{
    // Frees this ring, then rebuilds the other's nodes in order with current and last at the
    // corresponding places. The count is the caller's business.
    ClearAliveRing();
    if (!other.m_currentNode)
        return;
    const CAliveNode* node = other.m_currentNode;
    do {
        // Uncounted inserts as last rebuild the nodes in the source's order, starting from its
        // current node; the count is copied once at the end.
        CAliveNode* made = InsertMember(node->m_athlete, false, true);
        if (node == other.m_lastNode)
            m_lastNode = made;
        node = node->m_next;
    } while (node && node != other.m_currentNode);
    // InsertMember as last leaves the final node last; the source's last may be another one.
    if (other.m_lastNode) {
        CAliveNode* n = m_currentNode;
        const CAliveNode* o = other.m_currentNode;
        // Walks both rings in step, so the node matching the source's last one becomes last here;
        // e.g. a source ring A (current), B, C (last), D gives a copy whose third node is last.
        do {
            if (o == other.m_lastNode)
                m_lastNode = n;
            n = n->m_next;
            o = o->m_next;
        } while (o && o != other.m_currentNode);
    }
    m_ringCount = other.m_ringCount;
}

CAliveNode* CVerticalEvent::InsertMember(int16_t athlete, bool counted, bool asLast)
{
    auto* node = new CAliveNode;
    node->m_athlete = athlete;
    if (!m_currentNode) {
        node->m_next = node;
        node->m_prev = node;
        m_currentNode = node;
        m_lastNode = node;
    } else {
        // Without a last node, the node before current is used, so the new node sits at the ring's
        // end either way; e.g. ring A (current), B, C (last) plus D gives A, B, C, D with D last
        // when asLast is set, or D, A, B, C with D current when it is not.
        CAliveNode* last = m_lastNode ? m_lastNode : m_currentNode->m_prev;
        CAliveNode* current = m_currentNode;
        node->m_prev = last;
        node->m_next = current;
        last->m_next = node;
        current->m_prev = node;
        if (asLast)
            m_lastNode = node;
        else
            m_currentNode = node;
    }
    if (counted)
        ++m_ringCount;
    return node;
}

void CVerticalEvent::RemoveMember(CAliveNode* node, bool counted)
{
    if (!node || !m_currentNode)
        return;
    // A node linked to itself is the only one, so the ring becomes empty.
    if (node->m_next == node) {
        m_currentNode = nullptr;
        m_lastNode = nullptr;
    } else {
        node->m_prev->m_next = node->m_next;
        node->m_next->m_prev = node->m_prev;
        // Current and last move to the neighbouring nodes, so neither keeps pointing at the freed
        // node.
        if (node == m_currentNode)
            m_currentNode = node->m_next;
        if (node == m_lastNode)
            m_lastNode = node->m_prev;
    }
    delete node;
    if (counted)
        --m_ringCount;
}

void CVerticalEvent::ClearAliveRing()
{
    if (m_currentNode) {
        CAliveNode* node = m_currentNode->m_next;
        // Frees every node after current until the walk comes back round, also stopping at a null
        // link, then frees current itself.
        while (node && node != m_currentNode) {
            CAliveNode* next = node->m_next;
            delete node;
            node = next;
        }
        delete m_currentNode;
    }
    m_currentNode = nullptr;
    m_lastNode = nullptr;
    m_ringCount = 0;
}

void CVerticalEvent::Reset()
{
    // Unlike ClearBarHeights, Reset also restores the alive-group settings and empties the ring.
    m_barHeights.RemoveAll();
    m_jumpOffStart = 0;
    m_jumpOffNext = 0;
    m_jumpOffInterval = 0;
    m_aliveGroupSize = NoAliveGroup;
    m_stopAlive = 1;
    ClearAliveRing();
}

void CVerticalEvent::ClearBarHeights(bool keepJumpOffHeights)
{
    m_barHeights.RemoveAll();
    if (!keepJumpOffHeights) {
        m_jumpOffStart = 0;
        m_jumpOffNext = 0;
        m_jumpOffInterval = 0;
    }
}

CAliveNode* CVerticalEvent::FindMember(int16_t athlete) const
{
    CAliveNode* node = m_currentNode;
    if (!node)
        return nullptr;
    // Checks each node once, starting at current, and stops when the walk returns to it.
    do {
        if (node->m_athlete == athlete)
            return node;
        node = node->m_next;
    } while (node != m_currentNode);
    return nullptr;
}

int CVerticalEvent::CountNodes() const
{
    int n = 0;
    const CAliveNode* node = m_currentNode;
    if (!node)
        return 0;
    do {
        ++n;
        node = node->m_next;
    } while (node != m_currentNode);
    return n;
}
