// Finding an event of the competition by its number.
#pragma once

#include "foundation/CArrayEx.h"
#include "model/CVXEvent.h"

// The first event of the array with the same event number as the given one, or null.
CVXEvent* FindEvent(CArrayEx<CVXEvent>& events, const CVXEvent& event);
// The index of a round or flight with that number, or -1.
int FindRoundNumber(const CVXEvent& event, int number);
int FindFlightNumber(const CVXRound& round, int number);
