/*
 * Holds a round's number, name, event type and flights, with the flight array kept sorted by
 * CompareFlightNumbers and told that this round is its owner. Flights link back to their round, so
 * every constructor, assignment and relink resets that owner to the object now holding them.
 * Flights enter through AddFlight, which enforces the per-round limit, and leave through
 * RemoveFlight after their athletes.
 */
#include "model/CVXRound.h"

#include <utility>

#include "model/CVXEvent.h"
#include "model/ModelLimits.h"
#include "model/NumberText.h"

CVXRound::CVXRound(CVXEvent* owner, int number) : m_number(number), m_event(owner), m_flights(CompareFlightNumbers)
{
    m_flights.SetOwner(this);
}

// The owning event is taken here; everything else, flights included, comes from the copy
// assignment.
CVXRound::CVXRound(const CVXRound& other) : m_event(other.m_event), m_flights(CompareFlightNumbers)
{
    m_flights.SetOwner(this);
    *this = other;
}

CVXRound::CVXRound(CVXRound&& other) noexcept
    : m_name(std::move(other.m_name)), m_number(other.m_number), m_eventType(other.m_eventType),
      m_event(other.m_event), m_flights(std::move(other.m_flights))
{
    // The moved array gets the comparator and owner again, so later sorted inserts and back links
    // use this round.
    m_flights.SetCompareFunction(CompareFlightNumbers);
    m_flights.SetOwner(this);
}

CVXRound& CVXRound::operator=(const CVXRound& other)
{
    if (this == &other)
        return *this;
    m_number = other.m_number;
    m_name = other.m_name;
    m_eventType = other.m_eventType;
    if (other.m_event)
        m_event = other.m_event;
    m_flights.RemoveAll();
    m_flights.Reserve(other.m_flights.GetSize());
    // Each source flight goes through AddFlight and then overwrites the new slot; a flight refused
    // at the limit (index -1) is left out.
    for (const CVXFlight& source : other.m_flights) {
        int index = AddFlight(source.m_number);
        if (index >= 0)
            m_flights[index] = source;
    }
    // Runs after the assignments, so every copied flight names this round as its owner.
    m_flights.SetOwner(this);
    return *this;
}

CVXRound& CVXRound::operator=(CVXRound&& other) noexcept
{
    if (this == &other)
        return *this;
    m_name = std::move(other.m_name);
    m_number = other.m_number;
    m_eventType = other.m_eventType;
    if (other.m_event)
        m_event = other.m_event;
    m_flights = std::move(other.m_flights);
    m_flights.SetCompareFunction(CompareFlightNumbers);
    m_flights.SetOwner(this);
    return *this;
}

int CVXRound::AddFlight(int number)
{
    if (m_flights.GetSize() >= MaxFlightsPerRound) {
        AlertModelLimit(u"TooManyFlights", u"A round can hold no more than 256 flights.");
        return -1;
    }
    return m_flights.InsertSorted(CVXFlight(this, number));
}

void CVXRound::RemoveFlight(int index)
{
    CVXFlight& flight = m_flights.GetAt(index);
    // Athletes go from last to first through RemoveAthlete before the flight itself leaves the
    // array.
    while (flight.m_athletes.GetSize() > 0)
        flight.RemoveAthlete(flight.m_athletes.GetSize() - 1);
    m_flights.RemoveAt(index);
}

void CVXRound::GetNumberText(CString* out) const { out->Format(u"%ld", m_number); }

int CVXRound::SetNumberFromText(const CString& text)
{
    m_number = NumberFromText(text);
    return m_number;
}

void CVXRound::RelinkChildren() { m_flights.SetOwner(this); }

void LinkModelElement(CVXRound& round, CVXEvent* owner)
{
    round.m_event = owner;
    round.m_flights.SetOwner(&round);
}

int CompareRoundNumbers(const CVXRound& a, const CVXRound& b, intptr_t, intptr_t)
{
    if (a.m_number == b.m_number)
        return 0;
    if (a.m_number == 0)
        return 1;
    if (b.m_number == 0)
        return -1;
    return a.m_number < b.m_number ? -1 : 1;
}
