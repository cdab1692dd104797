// The standings post: a round (or a jump-off, or the final) ranked and shown as standings.
#include "foundation/CSortedArray.h"
#include "links/CScoreboards.h"
#include "links/ScoreboardPosting.h"
#include "links/ScoreboardConfig.h"
#include "model/CVextraDoc.h"
#include "model/ModelServices.h"
#include "model/Ranking.h"

void PostStandingsToScoreboards(CVextraDoc& doc, int event, int round, int flight, uint8_t jumpOff)
{
    // Nothing is ranked or posted while no scoreboard is configured.
    if (CountScoreboardConfigs() == 0)
        return;
    CModelWaitCursor wait;
    CVXEvent& e = doc.GetEvent(event);
    CVXRound& r = doc.GetRound(event, round);
    CVXFlight& f = doc.GetFlight(event, round, flight);
    const EventTypeCode code = r.m_eventType;

    CSortedArray<int> refs;
    uint8_t flightFlag = 0;
    int rankType = RankPlaces;
    // A jump-off ranks the flight's own athletes by second places. The final flight lists its own
    // athletes in order. Any other flight lists every athlete of every non-final flight of the
    // round, each referenced by that flight's index fi, so the standings span the whole round.
    if (jumpOff) {
        const int n = CountFlightAthletes(&doc, event, round, flight, ClassAll);
        refs.SetSize(n);
        f.CollectAthleteRefs(refs, code, n, false, ClassAll, &doc, event, round, flight, false);
        rankType = RankSecondPlaces;
    } else if (f.m_number == FinalFlightNumber) {
        const int n = CountFlightAthletes(&doc, event, round, flight, ClassAll);
        for (int i = 0; i < n; ++i)
            refs.Add(MakeAthleteRef(event, round, flight, i));
        flightFlag = 1;
    } else {
        for (int fi = 0; fi < r.m_flights.GetSize(); ++fi) {
            const CVXFlight& other = r.m_flights[fi];
            if (other.m_number == FinalFlightNumber)
                continue;
            for (int i = 0; i < other.m_athletes.GetSize(); ++i)
                refs.Add(MakeAthleteRef(event, round, fi, i));
        }
        flightFlag = 1;
    }
    // With no athlete to show, ranking is skipped and flightFlag falls back to 0.
    if (refs.GetSize() > 0)
        RankAthleteRefs(refs, static_cast<unsigned>(refs.GetSize()), rankType, code, true, &doc, event, round, flight);
    else
        flightFlag = 0;

    // The event is stamped before the host check, so it is stamped even when no scoreboard host
    // exists.
    e.StampTick();
    CScoreboards* host = theScoreboards;
    if (!host)
        return;
    // No next athlete is named while standings are shown, and ForceResend follows the post.
    host->SetNextAthlete(-1);
    host->PostResults(&e, &r, &f, &refs, doc.m_displayUnits, doc.m_wholeInch, ScoreboardModeStandings, flightFlag, 1, 1, -1);
    host->ForceResend();
}
