// Whether the scoreboard plug-in is bound: set by the plug-in binding at start-up, read by the
// posting operations of the document.
#pragma once

#include <cstdint>

class CVextraDoc;

void SetScoreboardPluginLoaded(bool loaded);
bool IsScoreboardPluginLoaded();

// One athlete's confirmed result to every scoreboard.
void PostMarkToScoreboards(CVextraDoc& doc, uint8_t markFlag, uint8_t showNow, int event, int round, int flight,
                           int athlete);
// A round, jump-off or final ranked and shown as standings.
void PostStandingsToScoreboards(CVextraDoc& doc, int event, int round, int flight, uint8_t jumpOff);
