// What every loaded or imported document must satisfy: each index names an athlete or "none", and
// its saved bytes load whole and save the same bytes again.
#pragma once

#include <vector>

#include "foundation/KX.h"
#include "fuzz/FuzzTarget.h"
#include "model/CVextraDoc.h"
#include "model/DocumentStream.h"

namespace vxfuzz {

inline std::vector<uint8_t> Save(const CVextraDoc& doc)
{
    CDocumentStream out;
    doc.SaveTo(out);
    return out.GetData();
}

// The stored codes (not set, none left, none at this height) or an athlete of the flight.
inline bool IndexOk(int index, int athletes)
{
    return (index >= UpNextNoneAtHeight && index <= UpNextNotSet) || (index >= 0 && index < athletes);
}

inline void CheckIndexes(CVextraDoc& doc)
{
    for (CVXEvent& e : doc.m_events)
        for (CVXRound& r : e.m_rounds)
            for (CVXFlight& f : r.m_flights) {
                const int athletes = f.m_athletes.GetSize();
                VX_FUZZ_CHECK(IndexOk(f.m_current, athletes));
                VX_FUZZ_CHECK(IndexOk(f.m_onDeck, athletes));
                VX_FUZZ_CHECK(IndexOk(f.m_inTheHole, athletes));
                VX_FUZZ_CHECK(f.m_temporaryUp == -1 || (f.m_temporaryUp >= 0 && f.m_temporaryUp < athletes));
                if (CAliveNode* start = f.m_vertical.m_currentNode) {
                    CAliveNode* node = start;
                    do {
                        VX_FUZZ_CHECK(node->m_athlete >= 0 && node->m_athlete < athletes);
                        node = node->m_next;
                    } while (node != start);
                }
                for (int ref : f.m_references)
                    VX_FUZZ_CHECK(ref == NoAthleteRef || ref >= 0);
            }
}

inline void CheckRoundTrip(const std::vector<uint8_t>& saved)
{
    CVextraDoc back;
    {
        CDocumentStream in(saved);
        try {
            back.LoadFrom(in);
        } catch (const KX&) {
            VX_FUZZ_CHECK(!"a saved document loads whole");
        }
        VX_FUZZ_CHECK(in.GetBytesLeft() == 0);
    }
    back.SortRoundsAndFlights();
    back.CheckLoadedIndexes();
    CheckIndexes(back);
    VX_FUZZ_CHECK(Save(back) == saved);
}

} // namespace vxfuzz
