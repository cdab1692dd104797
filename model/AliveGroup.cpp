// Alive groups of height events: the ring of athletes who jump in turn at the current height,
// refilled when it runs empty and advanced as its members finish the height.
#include <algorithm>
#include <vector>

#include "model/CVXEvent.h"
#include "model/CVXFlight.h"
#include "model/CVXRound.h"
#include "model/CVextraDoc.h"
#include "model/ModelServices.h"
#include "model/Ranking.h"

namespace {

// The next node becomes current; the old current one is now the last.
void TurnRing(CVerticalEvent& v)
{
    // A ring with no current node has nothing to turn.
    if (!v.m_currentNode)
        return;
    v.m_lastNode = v.m_currentNode;
    v.m_currentNode = v.m_currentNode->m_next;
}

// Still has jumps to take at height h.
bool CanJumpAt(const CAthlete& a, int h)
{
    // h is the zero-based height index, m_attemptNumber - 1 in the callers. An athlete still jumps
    // there only without a clear in HasAttemptCode's sense and with fewer than three attempts.
    return !a.HasAttemptCode(h, AttemptClear, 3) && a.AttemptsAtHeight(h) < 3;
}

} // namespace

// Fills current, on deck and in the hole from the ring, starting at the current node. A ring of
// one leaves the other two Nobody; in a ring of two the third step wraps back to current, so in
// the hole is Nobody.
void CVextraDoc::UpNextFromAliveRing(int event, int round, int flight)
{
    CVXFlight& F = GetFlight(event, round, flight);
    const CVerticalEvent& v = F.m_vertical;
    const CAliveNode* node = v.m_currentNode;
    if (!node) {
        // With an empty ring, all three slots become Nobody if anyone in the order is checked in,
        // otherwise NotSet. The scan is capped by both the flight's count and the order's size.
        const int count = std::min(CountFlightAthletes(this, event, round, flight, ClassAll), m_order.GetSize());
        bool anyCheckedIn = false;
        for (int i = 0; i < count && !anyCheckedIn; ++i) {
            // The low 8 bits of an order entry hold the athlete index; empty slots and indexes
            // past the athlete array are skipped.
            const int index = m_order[i] & 0xFF;
            if (index != EmptyOrderSlot && index < F.m_athletes.GetSize() &&
                F.m_athletes[index].m_status != StatusNotCheckedIn)
                anyCheckedIn = true;
        }
        const int16_t none = anyCheckedIn ? UpNextNobody : UpNextNotSet;
        F.m_current = F.m_onDeck = F.m_inTheHole = none;
        return;
    }
    F.m_current = node->m_athlete;
    if (node->m_next == node) {
        F.m_onDeck = UpNextNobody;
        F.m_inTheHole = UpNextNobody;
        return;
    }
    F.m_onDeck = node->m_next->m_athlete;
    const CAliveNode* third = node->m_next->m_next;
    F.m_inTheHole = third == node ? UpNextNobody : third->m_athlete;
}

// Rebuilds the ring for height h. Each member except a temporarily-up node is removed, and an
// athlete whose status says he is in the group goes back to competing. Then up to m_aliveGroupSize
// of the first n athletes are inserted.
void CVextraDoc::RefillAliveGroup(int event, int round, int flight, int n)
{
    CVXFlight& F = GetFlight(event, round, flight);
    CVerticalEvent& v = F.m_vertical;
    if (v.m_aliveGroupSize == NoAliveGroup)
        return;
    const int h = m_attemptNumber - 1;

    // Empty the ring, keeping an athlete put up out of order.
    CAliveNode* temporary = F.m_temporaryUp >= 0 ? v.m_currentNode : nullptr;
    // Nodes are collected before any is removed, so RemoveMember never changes the links the walk
    // is following.
    std::vector<CAliveNode*> members;
    if (CAliveNode* start = v.m_currentNode) {
        CAliveNode* node = start;
        do {
            if (node != temporary)
                members.push_back(node);
            node = node->m_next;
        } while (node != start);
    }
    for (CAliveNode* node : members) {
        const int index = node->m_athlete;
        if (index >= 0 && index < F.m_athletes.GetSize() && F.m_athletes[index].m_status == StatusInAliveGroup)
            F.m_athletes[index].m_status = StatusCompeting;
        v.RemoveMember(node, true);
    }
    // The count restarts at zero even when the temporarily-up node stays, so it counts only the
    // members inserted below.
    v.m_ringCount = 0;
    if (!temporary)
        v.ClearAliveRing();

    const int last = std::min(n, F.m_athletes.GetSize());
    // Open means neither cleared nor passed at h.
    auto isOpen = [&](const CAthlete& a) {
        return !a.HasAttemptCode(h, AttemptClear, 3) && !a.HasAttemptCode(h, AttemptPass, 3);
    };
    bool suspendedOpen = false;
    bool competingOpen = false;
    for (int i = 0; i < last; ++i) {
        const CAthlete& a = F.m_athletes[i];
        if (a.m_status == StatusSuspended && isOpen(a))
            suspendedOpen = true;
        if (a.m_status == StatusCompeting && isOpen(a))
            competingOpen = true;
    }

    // Suspended athletes form the group only when no competing athlete is still open. Those beyond
    // the group size become competing.
    if (suspendedOpen && !competingOpen) {
        // Only suspended athletes still owe this height: they form the group.
        for (int i = 0; i < last; ++i) {
            CAthlete& a = F.m_athletes[i];
            if (a.m_status != StatusSuspended || !isOpen(a))
                continue;
            if (v.m_ringCount < v.m_aliveGroupSize) {
                v.InsertMember(static_cast<int16_t>(i), true, true);
                a.m_status = StatusInAliveGroup;
            } else {
                a.m_status = StatusCompeting;
            }
        }
        ModelAlert(CString(u"SuspendedAthletes"),
                   CString(u"One or more suspended athletes exist at the current bar height.  Their marks must be "
                           u"completed before the bar can move up."),
                   AlertOk);
    } else {
        // Only competing athletes with the fewest marks join, in array order. For example, with
        // marks 4, 3, 3, 5 and a group size of 2, the second and third athletes join. The minimum
        // counts every competing athlete, open or not.
        int fewest = -1;
        for (int i = 0; i < last; ++i) {
            const CAthlete& a = F.m_athletes[i];
            if (a.m_status == StatusCompeting && (fewest < 0 || a.m_marks.GetSize() < fewest))
                fewest = a.m_marks.GetSize();
        }
        for (int i = 0; i < last && v.m_ringCount < v.m_aliveGroupSize; ++i) {
            CAthlete& a = F.m_athletes[i];
            if (a.m_status == StatusCompeting && a.m_marks.GetSize() == fewest) {
                v.InsertMember(static_cast<int16_t>(i), true, true);
                a.m_status = StatusInAliveGroup;
            }
        }
    }

    // The up-next slots and the attempt number are refreshed after every refill.
    UpNextFromAliveRing(event, round, flight);
    UpdateAttemptNumber(event, round, flight, n);
}

// Handles a jump by athlete. It returns true only when a waiting competitor took over that
// athlete's node.
bool CVextraDoc::AdvanceAliveGroup(int event, int round, int flight, int athlete, int n)
{
    CVXFlight& F = GetFlight(event, round, flight);
    CVerticalEvent& v = F.m_vertical;
    auto refresh = [&]() {
        UpNextFromAliveRing(event, round, flight);
        UpdateAttemptNumber(event, round, flight, n);
    };
    // The group moves only while m_aliveAdvance is set and the ring is non-empty; otherwise only
    // the up-next slots and attempt number are refreshed.
    if (!v.m_currentNode || v.m_ringCount <= 0 || v.m_aliveGroupSize == NoAliveGroup || !m_aliveAdvance) {
        refresh();
        return false;
    }

    if (F.m_temporaryUp >= 0) {
        // The athlete put up out of order jumped: the group itself does not move.
        v.RemoveMember(v.m_currentNode, false);
        // The current node is the temporary one. After removing it, the group is advanced once
        // more with the flag forced on, then the flag is cleared.
        F.m_temporaryUp = -1;
        m_aliveAdvance = 1;
        AdvanceAliveGroup(event, round, flight, athlete, n);
        m_aliveAdvance = 0;
        refresh();
        return false;
    }

    const int h = m_attemptNumber - 1;
    CAliveNode* node = v.FindMember(static_cast<int16_t>(athlete));
    // An athlete outside the ring leaves the ring unchanged but still clears the flag.
    if (!node) {
        m_aliveAdvance = 0;
        refresh();
        return false;
    }

    bool replaced = false;
    CAthlete& x = F.m_athletes[athlete];
    // While the athlete can still jump at h, the ring turns only if he was the one up.
    if (x.m_status == StatusInAliveGroup && CanJumpAt(x, h)) {
        // Still jumping at this height: the next member is up.
        if (node == v.m_currentNode)
            TurnRing(v);
    } else {
        // Only a member of the group goes back to competing; a retired, qualified or finished
        // athlete keeps that status.
        if (x.m_status == StatusInAliveGroup)
            x.m_status = StatusCompeting;
        const bool wasCurrent = node == v.m_currentNode;
        const int last = std::min(n, F.m_athletes.GetSize());
        int successor = -1;
        // The first competing athlete who can still jump at h takes over the node in place,
        // keeping his turn in the ring.
        for (int i = 0; i < last; ++i) {
            const CAthlete& a = F.m_athletes[i];
            if (a.m_status == StatusCompeting && CanJumpAt(a, h)) {
                successor = i;
                break;
            }
        }
        if (successor >= 0) {
            node->m_athlete = static_cast<int16_t>(successor);
            F.m_athletes[successor].m_status = StatusInAliveGroup;
            replaced = true;
            if (wasCurrent)
                TurnRing(v);
        } else {
            // Removing the current node already makes the next one current.
            v.RemoveMember(node, true);
        }
        // If removing the node left the ring empty, a new group is drawn.
        if (!v.m_currentNode)
            RefillAliveGroup(event, round, flight, n);
    }
    m_aliveAdvance = 0;
    refresh();
    return replaced;
}

// Puts an athlete up out of order. A new node is inserted when nobody is temporarily up or the
// ring is empty; otherwise the temporary node's athlete is replaced. Refill and Advance rely on
// m_temporaryUp to recognise that node as the current one.
void CVextraDoc::SetTemporaryUp(int event, int round, int flight, int athlete)
{
    CVXFlight& F = GetFlight(event, round, flight);
    CVerticalEvent& v = F.m_vertical;
    if (F.m_temporaryUp < 0 || !v.m_currentNode)
        v.InsertMember(static_cast<int16_t>(athlete), false, false);
    else
        v.m_currentNode->m_athlete = static_cast<int16_t>(athlete);
    F.m_temporaryUp = static_cast<int16_t>(athlete);
}
