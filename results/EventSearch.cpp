/*
 * Linear searches over the model: the first match wins, and the caller gets a pointer into the
 * array or an index, with null or -1 when nothing matches.
 */
#include "results/EventSearch.h"

CVXEvent* FindEvent(CArrayEx<CVXEvent>& events, const CVXEvent& event)
{
    for (CVXEvent& candidate : events) {
        // Matching uses CVXEvent's own equality operator.
        if (candidate == event)
            return &candidate;
    }
    return nullptr;
}

int FindRoundNumber(const CVXEvent& event, int number)
{
    for (int i = 0; i < event.m_rounds.GetSize(); ++i) {
        if (event.m_rounds[i].m_number == number)
            return i;
    }
    return -1;
}

int FindFlightNumber(const CVXRound& round, int number)
{
    for (int i = 0; i < round.m_flights.GetSize(); ++i) {
        if (round.m_flights[i].m_number == number)
            return i;
    }
    return -1;
}
