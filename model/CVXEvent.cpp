/*
 * Copies, moves, numbers and stamps an event, and adds and removes its rounds. Rounds sit in an
 * array sorted by round number whose owner is set to this event after every construction, copy and
 * move. That way, rounds carried over from another event belong to this one. Copy assignment
 * rebuilds the rounds through AddRound, so the round limit applies to copies as well.
 */
#include "model/CVXEvent.h"

#include <ctime>
#include <utility>

#include "model/ModelLimits.h"
#include "model/NumberText.h"

CVXEvent::CVXEvent(int number) : m_number(number), m_rounds(CompareRoundNumbers)
{
    m_rounds.SetOwner(this);
}

// The compare function and owner are set before the assignment, because the assignment inserts
// each round in sorted order.
CVXEvent::CVXEvent(const CVXEvent& other) : m_rounds(CompareRoundNumbers)
{
    m_rounds.SetOwner(this);
    *this = other;
}

// The mutex is not moved; the new event gets its own default one.
CVXEvent::CVXEvent(CVXEvent&& other) noexcept
    : m_number(other.m_number), m_name(std::move(other.m_name)), m_changeStamp(other.m_changeStamp),
      m_rounds(std::move(other.m_rounds)), m_records(std::move(other.m_records))
{
    m_rounds.SetCompareFunction(CompareRoundNumbers);
    m_rounds.SetOwner(this);
}

// The change stamp is not copied, so the target keeps its own stamp.
CVXEvent& CVXEvent::operator=(const CVXEvent& other)
{
    if (this == &other)
        return *this;
    m_name = other.m_name;
    m_number = other.m_number;
    // The rounds are replaced, so a copy refreshed from its source never accumulates rounds.
    m_rounds.RemoveAll();
    m_rounds.Reserve(other.m_rounds.GetSize());
    for (const CVXRound& source : other.m_rounds) {
        // Adds a round with a first flight numbered 1, then overwrites it with the source round.
        // When the event is full, AddRound returns -1 and that source round is dropped.
        int index = AddRound(source.m_number, 1);
        if (index >= 0)
            m_rounds[index] = source;
    }
    m_rounds.SetOwner(this);
    m_records = other.m_records;
    return *this;
}

CVXEvent& CVXEvent::operator=(CVXEvent&& other) noexcept
{
    if (this == &other)
        return *this;
    m_number = other.m_number;
    m_name = std::move(other.m_name);
    m_changeStamp = other.m_changeStamp;
    m_rounds = std::move(other.m_rounds);
    m_rounds.SetCompareFunction(CompareRoundNumbers);
    m_rounds.SetOwner(this);
    m_records = std::move(other.m_records);
    return *this;
}

void CVXEvent::GetNumberText(CString* out) const { out->Format(u"%ld", m_number); }

int CVXEvent::SetNumberFromText(const CString& text)
{
    m_number = NumberFromText(text);
    return m_number;
}

// Uses milliseconds on the monotonic clock, truncated to 32 bits, so the stamp wraps about every
// 49.7 days and can read as negative. Example: 5,000,000,000 ms becomes 705,032,704.
int CVXEvent::StampTick()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    long long ms = static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    m_changeStamp = static_cast<int>(static_cast<uint32_t>(ms));
    return m_changeStamp;
}

int CVXEvent::AddRound(int roundNumber, int flightNumber)
{
    if (m_rounds.GetSize() >= MaxRoundsPerEvent) {
        AlertModelLimit(u"TooManyRounds", u"An event can hold no more than 16 rounds.");
        return -1;
    }
    // Inserting can move existing rounds, so Relink runs after both the insert and the new round's
    // first flight.
    int index = m_rounds.InsertSorted(CVXRound(this, roundNumber));
    m_rounds[index].AddFlight(flightNumber);
    m_rounds.Relink();
    return index;
}

void CVXEvent::RemoveRound(int index)
{
    CVXRound& round = m_rounds.GetAt(index);
    // Removes the flights one at a time from the last, through the round's own RemoveFlight,
    // before the round itself is removed.
    while (round.m_flights.GetSize() > 0)
        round.RemoveFlight(round.m_flights.GetSize() - 1);
    m_rounds.RemoveAt(index);
}

void CVXEvent::RelinkChildren() { m_rounds.SetOwner(this); }

// The document pointer is ignored; only the rounds are re-owned by the event.
void LinkModelElement(CVXEvent& event, CVextraDoc*) { event.m_rounds.SetOwner(&event); }
