/*
 * Copies, compares and queries a single athlete, and supplies the compare callbacks used by the
 * model's sorted arrays. The copy constructor and copy assignment both go through
 * CopyWithoutOwner, which copies every field except the flight link. The constructor argument or
 * the assignment rule decides that link separately. The height-event queries read the three
 * attempt slots of each mark and walk the marks from the last one backwards. IsCompeting also
 * consults the owning flight's attempt scheme and reference list, so its answer depends on
 * m_flight pointing at the flight that holds this athlete.
 */
#include "model/CAthlete.h"

#include <utility>

#include "model/CVXFlight.h"
#include "model/CVextraDoc.h"

int64_t CAthlete::DefaultSuspensionTime()
{
    // Worked out once: every new athlete needs it, and the time-zone look-up is not cheap.
    static const int64_t value = [] {
        // tm_year counts from 1900 and tm_mon from 0, so these fields describe 1 January 1980 at
        // 01:01:01.
        std::tm t{};
        t.tm_year = 80;
        t.tm_mon = 0;
        t.tm_mday = 1;
        t.tm_hour = 1;
        t.tm_min = 1;
        t.tm_sec = 1;
        // With -1, mktime decides for itself whether daylight saving applies, so the result is
        // right in any local zone.
        t.tm_isdst = -1;
        return static_cast<int64_t>(std::mktime(&t));
    }();
    return value;
}

// A new athlete starts with the "never" suspension time and whatever owner is given, which may be
// null.
CAthlete::CAthlete(CVXFlight* owner) : m_suspendedAt(DefaultSuspensionTime()), m_flight(owner) {}

// Unlike copy assignment, the constructor takes the source's link even when it is null.
CAthlete::CAthlete(const CAthlete& other) : m_flight(other.m_flight)
{
    CopyWithoutOwner(other);
}

// Moves the strings and the mark array; the owner link is always taken, unlike in move assignment.
CAthlete::CAthlete(CAthlete&& other) noexcept
    : m_place(other.m_place), m_secondPlace(other.m_secondPlace), m_id(std::move(other.m_id)),
      m_order(other.m_order), m_lastName(std::move(other.m_lastName)), m_firstName(std::move(other.m_firstName)),
      m_affiliation(std::move(other.m_affiliation)), m_status(other.m_status), m_depth(other.m_depth),
      m_reserved(other.m_reserved), m_suspendedAt(other.m_suspendedAt), m_jumpBoard(other.m_jumpBoard),
      m_flight(other.m_flight), m_addedLocally(other.m_addedLocally), m_marks(std::move(other.m_marks))
{
}

// Keeping the target's link when the source has none lets a detached athlete be assigned into a
// flight's slot without unlinking that slot.
CAthlete& CAthlete::operator=(const CAthlete& other)
{
    if (this != &other) {
        CopyWithoutOwner(other);
        if (other.m_flight)
            m_flight = other.m_flight;
    }
    return *this;
}

// Follows the same owner rule as copy assignment; the source's strings and marks are left in their
// moved-from state.
CAthlete& CAthlete::operator=(CAthlete&& other) noexcept
{
    if (this != &other) {
        m_place = other.m_place;
        m_secondPlace = other.m_secondPlace;
        m_id = std::move(other.m_id);
        m_order = other.m_order;
        m_lastName = std::move(other.m_lastName);
        m_firstName = std::move(other.m_firstName);
        m_affiliation = std::move(other.m_affiliation);
        m_status = other.m_status;
        m_depth = other.m_depth;
        m_reserved = other.m_reserved;
        m_suspendedAt = other.m_suspendedAt;
        m_jumpBoard = other.m_jumpBoard;
        if (other.m_flight)
            m_flight = other.m_flight;
        m_addedLocally = other.m_addedLocally;
        m_marks = std::move(other.m_marks);
    }
    return *this;
}

void CAthlete::CopyWithoutOwner(const CAthlete& other)
{
    if (this == &other)
        return;
    m_place = other.m_place;
    m_secondPlace = other.m_secondPlace;
    m_id = other.m_id;
    m_order = other.m_order;
    m_lastName = other.m_lastName;
    m_firstName = other.m_firstName;
    m_affiliation = other.m_affiliation;
    m_status = other.m_status;
    m_depth = other.m_depth;
    m_reserved = other.m_reserved;
    m_suspendedAt = other.m_suspendedAt;
    m_jumpBoard = other.m_jumpBoard;
    m_addedLocally = other.m_addedLocally;
    // Clears the marks first so that the copy replaces the target's marks rather than appending to
    // them.
    m_marks.RemoveAll();
    for (const CMark& mark : other.m_marks) {
        // A whole athlete is copied: its marks keep their attempt numbers.
        int i = m_marks.Add(mark);
        // CMark's copy constructor resets the attempt number to 1, so an element built by Add may
        // have lost it; this restores the source's number.
        m_marks[i].m_attemptNumber = mark.m_attemptNumber;
    }
}

// Place, order, status, marks and owner are ignored. IsCompeting relies on this to find the
// athlete among the flight's athletes by value rather than by address.
bool CAthlete::operator==(const CAthlete& other) const
{
    return m_id == other.m_id && m_lastName == other.m_lastName && m_firstName == other.m_firstName &&
           m_affiliation == other.m_affiliation;
}

// Each listed status returns false, and the alive group or an unknown status returns true. Only
// StatusCompeting goes on to the flight check below.
bool CAthlete::IsCompeting() const
{
    switch (m_status) {
    case StatusNotCheckedIn:
    case StatusSuspended:
    case StatusQualified:
    case StatusQualifiedAccepted:
    case StatusRetired:
    case StatusFinished:
        return false;
    case StatusCompeting:
        break;
    default:
        return true; // in the alive group, or an unknown status
    }
    const CVXFlight* flight = m_flight;
    // Without a flight, in the final, with no preliminary attempts, or before the final has
    // started, a competing status is enough.
    if (!flight || flight->IsFinal() || flight->m_horizontal.m_prelimAttempts <= 0 ||
        !flight->m_horizontal.m_finalStarted)
        return true;
    // Once a flight with preliminaries has started its final, a competing athlete still counts
    // only if a non-negative reference names an equal athlete in this flight.
    for (int ref : flight->m_references) {
        int index = AthleteRefAthlete(ref);
        if (ref >= 0 && index < flight->m_athletes.GetSize() && flight->m_athletes[index] == *this)
            return true;
    }
    return false;
}

// Example: if slots clear at marks 0 and 1 and mark 2 holds only misses, the scan from the end
// stops at mark 1 and returns true with index 1.
bool CAthlete::BestClearedHeight(int* index) const
{
    for (int i = m_marks.GetSize() - 1; i >= 0; --i) {
        const CMark& m = m_marks[i];
        if (m.m_attempts[0] == AttemptClear || m.m_attempts[1] == AttemptClear || m.m_attempts[2] == AttemptClear) {
            if (index)
                *index = i;
            return true;
        }
    }
    if (index)
        *index = 0;
    return false;
}

// A pass is recognised only in the third slot, and n is ignored for it. For any other code the
// first n slots are searched, capped at 3, so an n of 0 or less gives false.
bool CAthlete::HasAttemptCode(int markIndex, int code, int n) const
{
    if (markIndex < 0 || markIndex >= m_marks.GetSize())
        return false;
    const CMark& m = m_marks[markIndex];
    if (code == AttemptPass)
        return m.m_attempts[2] == AttemptPass;
    for (int i = 0; i < n && i < 3; ++i)
        if (m.m_attempts[i] == code)
            return true;
    return false;
}

// Counts every non-zero slot, so passes count as well as clears and misses.
int CAthlete::AttemptsAtHeight(int markIndex) const
{
    if (markIndex < 0 || markIndex >= m_marks.GetSize())
        return 0;
    const CMark& m = m_marks[markIndex];
    int n = 0;
    for (int slot : m.m_attempts)
        if (slot != 0)
            ++n;
    return n;
}

// attempts counts the clears and misses at the best cleared height, leaving passes out. misses
// counts the misses at every height up to and including that one. Example: slots {miss, clear},
// {clear}, {miss, miss, miss} give best index 1, attempts 1 and misses 1, and the later misses are
// ignored. With no clear at all, both are 0.
void CAthlete::CountHeightMisses(int* attempts, int* misses) const
{
    int best = 0;
    int a = 0, x = 0;
    if (BestClearedHeight(&best)) {
        for (int slot : m_marks[best].m_attempts)
            if (slot == AttemptClear || slot == AttemptMiss)
                ++a;
        for (int i = 0; i <= best; ++i)
            for (int slot : m_marks[i].m_attempts)
                if (slot == AttemptMiss)
                    ++x;
    }
    if (attempts)
        *attempts = a;
    if (misses)
        *misses = x;
}

// Reads the slots backwards from the last one. A clear ends the search, and empty slots and passes
// do not break the run. Example: {clear, miss, miss} followed by {miss} gives three misses in a
// row across the two heights, so the athlete is eliminated.
bool CAthlete::IsEliminated() const
{
    int missesInRow = 0;
    for (int i = m_marks.GetSize() - 1; i >= 0; --i) {
        for (int slot = 2; slot >= 0; --slot) {
            int code = m_marks[i].m_attempts[slot];
            if (code == AttemptClear)
                return false;
            if (code == AttemptMiss && ++missesInRow == 3)
                return true;
        }
    }
    return false;
}

void CAthlete::CollectMarkValues(int n, CSortedArray<double>& out) const
{
    out.RemoveAll();
    for (int i = 0; i < n; ++i)
        out.Add(i < m_marks.GetSize() ? m_marks[i].m_value : 0.0);
    if (out.GetSize() >= 2) {
        out.SetCompareFunction(CompareMarkValueElements);
        out.QuickSort(0, 0);
    }
}

// Sets only the owner pointer and touches nothing else.
void LinkModelElement(CAthlete& athlete, CVXFlight* owner) { athlete.m_flight = owner; }

int CompareAthleteNames(const int& a, const int& b, intptr_t doc, intptr_t)
{
    auto* document = reinterpret_cast<CVextraDoc*>(doc);
    const CAthlete* x = document ? document->ResolveAthleteRef(a) : nullptr;
    const CAthlete* y = document ? document->ResolveAthleteRef(b) : nullptr;
    // A reference that cannot be resolved, or a missing document, sorts after every resolved
    // athlete, and two unresolved references compare equal. Example: if x resolves and y does not,
    // the result is -1.
    if (!x || !y)
        return x ? -1 : (y ? 1 : 0);
    int r = x->m_lastName.CompareNoCase(y->m_lastName);
    if (r == 0)
        r = x->m_firstName.CompareNoCase(y->m_firstName);
    return r;
}

int CompareAthleteOrder(const CAthlete& a, const CAthlete& b, intptr_t, intptr_t)
{
    // Equal start orders give 0, so a tie leaves the placement to the sort.
    return a.m_order < b.m_order ? -1 : (a.m_order > b.m_order ? 1 : 0);
}

int CompareMarkValueElements(const double& a, const double& b, intptr_t mode, intptr_t)
{
    // Adapts the array's callback signature by passing context1 on as the int mode.
    return CompareMarkValues(a, b, static_cast<int>(mode));
}
