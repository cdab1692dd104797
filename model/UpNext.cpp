// Who is up, on deck and in the hole, and the attempt (or bar-height) number the flight is at.
#include <algorithm>

#include "model/CVXEvent.h"
#include "model/CVXFlight.h"
#include "model/CVXRound.h"
#include "model/CVextraDoc.h"
#include "model/ModelServices.h"
#include "model/Ranking.h"

namespace {

// Athlete indexes of the first n entries of the competition order, empty slots and entries past
// the flight's athletes left out.
std::vector<int> OrderedAthletes(const CSortedArray<int>& order, int n, const CVXFlight& flight)
{
    std::vector<int> out;
    const int last = std::min(n, order.GetSize());
    for (int i = 0; i < last; ++i) {
        // Only the low eight bits of an order entry are read as the athlete index.
        const int index = order[i] & 0xFF;
        if (index == EmptyOrderSlot || index >= flight.m_athletes.GetSize())
            continue;
        out.push_back(index);
    }
    return out;
}

// An index the search did not find: nobody, except that one never set stays unset.
int16_t NotFound(int16_t previous)
{
    // Keeps UpNextNotSet, so UpdateAttemptNumber can still report attempt 1 for a slot never
    // filled. Any other previous value becomes UpNextNobody.
    return previous == UpNextNotSet ? UpNextNotSet : UpNextNobody;
}

bool HasClearAt(const CAthlete& a, int h)
{
    return a.HasAttemptCode(h, AttemptClear, 3);
}

// The bar-height index an athlete is at: past its last height once that is cleared or has all
// three attempts, otherwise still at it.
int HeightIndexOf(const CAthlete& a)
{
    // With 3 marks, a clear or three attempts at index 2 puts the athlete at height 3, otherwise
    // at height 2. No marks means height 0.
    const int m = a.m_marks.GetSize();
    if (m == 0)
        return 0;
    if (HasClearAt(a, m - 1) || a.AttemptsAtHeight(m - 1) == 3)
        return m;
    return m - 1;
}

bool IsHeightCandidate(const CAthlete& a, int h)
{
    // True for an athlete who is competing, stands at exactly h, has not yet cleared it and has an
    // attempt left there.
    return a.m_status == StatusCompeting && HeightIndexOf(a) == h && !HasClearAt(a, h) && a.AttemptsAtHeight(h) < 3;
}

// Whether a suspended athlete is done with height h: cleared it, used or passed all three
// attempts, or is out.
bool HasCompletedHeight(const CAthlete& a, int h)
{
    return HasClearAt(a, h) || a.AttemptsAtHeight(h) == 3 || a.IsEliminated();
}

} // namespace

// Recomputes only while m_upNextDirty is set, and clears it afterwards. The attempt number is
// refreshed on every call that passes the n check. n = 0 returns 0 at once.
int CVextraDoc::UpdateUpNextHorizontal(int forcedAthlete, int n, int event, int round, int flight)
{
    if (n == 0)
        return 0;
    CModelWaitCursor wait;
    CVXFlight& F = GetFlight(event, round, flight);
    int considered = n;
    if (m_upNextDirty) {
        // A forced athlete becomes current and is set to competing before the scan, so the scan
        // goes on to fill on deck and in the hole.
        if (forcedAthlete >= 0) {
            F.m_current = static_cast<int16_t>(forcedAthlete);
            F.m_athletes[forcedAthlete].m_status = StatusCompeting;
        }
        const CHorizontalEvent& h = F.m_horizontal;
        const int P = h.m_prelimAttempts;
        int first = 0;
        int last = 0;
        // Sets the attempt window. A started final covers P to P + finalAttempts - 1 and only the
        // first m_athletesToFinal entries of the order. Prelims cover 0 to P - 1. With no prelims,
        // all final attempts count. Example: P = 3 and 3 final attempts, with the final started,
        // give attempts 3 to 5.
        if (P >= 1 && h.m_finalStarted) {
            first = P;
            last = P + h.m_finalAttempts - 1;
            considered = static_cast<int>(h.m_athletesToFinal);
        } else if (P >= 1) {
            last = P - 1;
        } else {
            last = h.m_finalAttempts - 1;
        }

        const std::vector<int> order = OrderedAthletes(m_order, considered, F);
        int current = forcedAthlete >= 0 ? forcedAthlete : -1;
        int onDeck = -1;
        int inTheHole = -1;
        // Earlier attempts are searched first, each in competition order, so anyone behind on
        // attempts comes up before those level with the leader. Example: order 4, 1, 7 with 1, 0
        // and 0 marks gives current 1 and on deck 7 at attempt 0, then athlete 4 in the hole at
        // attempt 1.
        for (int a = first; a <= last && (current < 0 || onDeck < 0 || inTheHole < 0); ++a) {
            for (int index : order) {
                const CAthlete& x = F.m_athletes[index];
                const int marks = x.m_marks.GetSize();
                // An athlete whose last mark is MarkNotEntered waits at every attempt number, so
                // it can match again at a later a. The index checks below keep one athlete from
                // filling two slots.
                const bool waiting = marks == a || (marks > 0 && x.m_marks[marks - 1].m_value == MarkNotEntered);
                const uint32_t s = x.m_status;
                if (!waiting || s == StatusNotCheckedIn || s == StatusSuspended || s == StatusQualified || s == StatusRetired)
                    continue;
                if (current < 0)
                    current = index;
                else if (onDeck < 0) {
                    if (index != current)
                        onDeck = index;
                } else if (inTheHole < 0) {
                    if (index != current && index != onDeck)
                        inTheHole = index;
                }
                if (current >= 0 && onDeck >= 0 && inTheHole >= 0)
                    break;
            }
        }
        // Slots the scan left empty become UpNextNobody, or stay UpNextNotSet if they were never
        // set.
        F.m_current = current >= 0 ? static_cast<int16_t>(current) : NotFound(F.m_current);
        F.m_onDeck = onDeck >= 0 ? static_cast<int16_t>(onDeck) : NotFound(F.m_onDeck);
        F.m_inTheHole = inTheHole >= 0 ? static_cast<int16_t>(inTheHole) : NotFound(F.m_inTheHole);
        m_upNextDirty = 0;
    }
    UpdateAttemptNumber(event, round, flight, considered);
    return m_attemptNumber;
}

int CVextraDoc::UpdateUpNextVertical(int forcedAthlete, int n, int event, int round, int flight)
{
    if (n == 0)
        return 0;
    CModelWaitCursor wait;
    CVXFlight& F = GetFlight(event, round, flight);
    if (m_upNextDirty) {
        if (forcedAthlete >= 0) {
            F.m_current = static_cast<int16_t>(forcedAthlete);
            F.m_athletes[forcedAthlete].m_status = StatusCompeting;
        } else {
            F.m_temporaryUp = -1;
        }

        const std::vector<int> order = OrderedAthletes(m_order, n, F);
        // Fewest attempts at h among the candidates not excluded, the earliest in the order
        // among equals.
        auto pick = [&](int h, int skip1, int skip2) {
            int best = -1;
            // Starts at 4, which is above the count of any candidate, since every candidate has
            // fewer than three attempts. A candidate with no attempt yet ends the search, because
            // nobody can have fewer. Example: order 2, 5 with 1 and 0 attempts picks 5.
            int fewest = 4;
            for (int index : order) {
                if (index == skip1 || index == skip2)
                    continue;
                const CAthlete& x = F.m_athletes[index];
                if (!IsHeightCandidate(x, h))
                    continue;
                const int attempts = x.AttemptsAtHeight(h);
                if (attempts < fewest) {
                    best = index;
                    fewest = attempts;
                    if (attempts == 0)
                        break;
                }
            }
            return best;
        };

        // The loop below runs up to and including highest, because an athlete past its last height
        // stands at index m, one beyond its marks.
        int highest = 0;
        for (int index : order)
            highest = std::max(highest, F.m_athletes[index].m_marks.GetSize());

        int current = forcedAthlete >= 0 ? forcedAthlete : -1;
        int onDeck = -1;
        int inTheHole = -1;
        int reached = -1;
        // Only the lowest height with a candidate is used: all three slots come from it and the
        // loop stops there. If on deck is empty, both later slots read UpNextNoneAtHeight. If no
        // height has a candidate, the slots end as UpNextNobody, apart from a forced current.
        for (int h = 0; h <= highest; ++h) {
            bool any = false;
            for (int index : order)
                if (IsHeightCandidate(F.m_athletes[index], h)) {
                    any = true;
                    break;
                }
            if (!any)
                continue;
            reached = h;
            if (current < 0)
                current = pick(h, -1, -1);
            onDeck = pick(h, current, -1);
            if (onDeck < 0) {
                onDeck = UpNextNoneAtHeight;
                inTheHole = UpNextNoneAtHeight;
                break;
            }
            inTheHole = pick(h, current, onDeck);
            if (inTheHole < 0)
                inTheHole = UpNextNoneAtHeight;
            break;
        }

        // A suspended athlete who still owes attempts at the height below holds the bar.
        if (reached >= 1) {
            // Looks only at suspended athletes with no marks past reached. One unfinished athlete
            // clears all three slots after a single warning.
            for (int index : order) {
                const CAthlete& x = F.m_athletes[index];
                if (x.m_status != StatusSuspended || x.m_marks.GetSize() > reached)
                    continue;
                if (!HasCompletedHeight(x, reached - 1)) {
                    ModelAlert(CString(u"SuspendedAthletes"),
                               CString(u"One or more suspended athletes exist at the current bar height.  Their marks "
                                       u"must be completed before the bar can move up."),
                               AlertWarning);
                    current = onDeck = inTheHole = UpNextNobody;
                    break;
                }
            }
        }

        // An unfilled slot here becomes UpNextNobody, not UpNextNotSet as in the horizontal
        // update.
        F.m_current = static_cast<int16_t>(current == -1 ? UpNextNobody : current);
        F.m_onDeck = static_cast<int16_t>(onDeck == -1 ? UpNextNobody : onDeck);
        F.m_inTheHole = static_cast<int16_t>(inTheHole == -1 ? UpNextNobody : inTheHole);
        m_upNextDirty = 0;
    }
    UpdateAttemptNumber(event, round, flight, n);
    return m_attemptNumber;
}

// For a horizontal flight the number is an attempt number, counted from the start of the final in
// a final flight. For a height flight it is the 1-based bar height the current athlete is at. A
// current value other than UpNextNotSet, UpNextNobody or an athlete index leaves m_attemptNumber
// unchanged.
void CVextraDoc::UpdateAttemptNumber(int event, int round, int flight, int n)
{
    CVXFlight& F = GetFlight(event, round, flight);
    const bool height = IsHeightEvent(GetRound(event, round).m_eventType);
    const CHorizontalEvent& hz = F.m_horizontal;
    const int c = F.m_current;

    if (c == UpNextNotSet) {
        m_attemptNumber = 1;
    } else if (c >= 0) {
        const CAthlete& a = F.m_athletes[c];
        const int m = a.m_marks.GetSize();
        if (!height) {
            // Example: P = 3 and 4 marks in a final flight give attempt 2. Outside a final, 4
            // marks give attempt 5.
            m_attemptNumber = F.IsFinal() ? m - hz.m_prelimAttempts + 1 : m + 1;
        } else if (m == 0) {
            m_attemptNumber = 1;
        } else if (F.IsJumpOff()) {
            m_attemptNumber = m + 1;
        } else if (m >= F.m_vertical.m_barHeights.GetSize()) {
            m_attemptNumber = m;
        } else if (HasClearAt(a, m - 1) || (a.AttemptsAtHeight(m - 1) == 3 && !a.IsEliminated())) {
            m_attemptNumber = m + 1;
        } else {
            m_attemptNumber = m;
        }
    } else if (c == UpNextNobody) {
        // A finished horizontal flight shows its last attempt. In a final flight that is the final
        // count; otherwise P = 3 with 3 final attempts gives 6 once the final has started, and 3
        // before.
        if (!height) {
            if (F.IsFinal())
                m_attemptNumber = hz.m_finalAttempts;
            else if (hz.m_prelimAttempts <= 0)
                // Without a final every attempt of the event belongs to one series: a finished
                // flight stands at its last attempt, not at 0.
                m_attemptNumber = hz.m_finalAttempts;
            else
                m_attemptNumber = hz.m_prelimAttempts + (hz.m_finalStarted ? hz.m_finalAttempts : 0);
        } else {
            // The largest mark count among the first n ordered athletes, and at least 1.
            int largest = 1;
            for (int index : OrderedAthletes(m_order, n, F))
                largest = std::max(largest, F.m_athletes[index].m_marks.GetSize());
            m_attemptNumber = largest;
        }
    }
}
