// The document's posts to the scoreboards; they need the scoreboard plug-in bound at start-up.
#pragma once

#include <cstdint>

#include "app/PluginExports.h"

class CVextraDoc;

// One athlete's confirmed result to every scoreboard.
void PostMarkToScoreboards(CVextraDoc& doc, uint8_t markFlag, uint8_t showNow, int event, int round, int flight,
                           int athlete);
// A round, jump-off or final ranked and shown as standings.
void PostStandingsToScoreboards(CVextraDoc& doc, int event, int round, int flight, uint8_t jumpOff);
