/*
 * Fills refs with athlete references for the first n athlete slots of this flight, keeping only
 * those of the requested status class, and can rank them for a distance event's final. refs grows
 * to at least n; matches are packed at the front, and the returned count tells how many are valid.
 */
#include "model/CVXFlight.h"
#include "model/Ranking.h"

int CVXFlight::CollectAthleteRefs(CArrayEx<int>& refs, EventTypeCode code, int n, bool rank, int statusClass,
                                  CVextraDoc* doc, int event, int round, int flight, bool finalOrder)
{
    if (n < 0)
        n = 0;
    if (refs.GetSize() < n)
        refs.SetSize(n);
    int stored = 0;
    for (int i = 0; i < n; ++i) {
        bool take = statusClass == ClassAll;
        if (!take && i < m_athletes.GetSize()) {
            const CAthlete& a = m_athletes[i];
            take = (statusClass == ClassCompeting && a.IsCompeting()) ||
                   (statusClass == ClassAliveGroup && a.IsInAliveGroup()) ||
                   (statusClass == ClassQualified && a.IsQualified());
        }
        if (take)
            refs[stored++] = MakeAthleteRef(event, round, flight, i);
    }
    // With ClassAll, every index below n is taken, even past the last athlete. Ranking happens
    // only once the final has started with preliminary attempts, and selection ranking only
    // outside the final.
    if (statusClass != ClassAll)
        n = stored;
    if (rank && IsDistanceEvent(code) && m_horizontal.m_prelimAttempts > 0 && m_horizontal.m_finalStarted) {
        if (!IsFinal())
            RankAthleteRefs(refs, static_cast<unsigned>(n), RankFinalSelection, code, statusClass == ClassAll, doc,
                            event, round, flight);
        if (finalOrder)
            RankAthleteRefs(refs, static_cast<unsigned>(n), RankFinalOrder, code, true, doc, event, round, flight);
    }
    return n;
}
