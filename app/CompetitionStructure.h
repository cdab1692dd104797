// Changing the competition structure by hand: a further round for an event, a further flight for
// a round, and a round's final built from the best athletes of all its flights. The view's Add
// Round and Add Flight commands call these; every question goes through the asker, so the
// operations run the same on screen and in tests.
#pragma once

#include <functional>

#include "foundation/CString.h"

class CVextraDoc;
class CVXRound;

// Shows a box (text, framework box style) and returns the button pressed (IDYES, IDOK, ...).
using StructureAsker = std::function<int(const CString& text, unsigned style)>;

// Asks "<event>: Add Round <n>?" and adds the round with a first flight numbered 1, copying the
// event type and the first flight's settings of round 0. The new round's index, or -1.
int AddRoundToEvent(CVextraDoc& doc, int event, const StructureAsker& ask);

// The number the round's next ordinary flight gets: its highest ordinary flight number plus one.
int NextFlightNumber(const CVXRound& round);

// Adds the round's next ordinary flight with the settings of the flight before it. Its index, or -1.
int AddFlightToRound(CVextraDoc& doc, int event, int round);

// Builds the round's final (flight FinalFlightNumber) from the selection of all its athletes;
// replaces an existing final on request. The final's index, or -1 when none was built.
int AddFinalToRound(CVextraDoc& doc, int event, int round, const StructureAsker& ask);
