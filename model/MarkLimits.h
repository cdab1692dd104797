// The longest mark and the highest bar any competition reaches, with wide room. A value beyond
// them is a slip (a foot mark read as metres, a stray station reading), never a result: the keypad
// and the station both refuse it.
#pragma once

#include "foundation/CString.h"
#include "model/ModelCodes.h"

constexpr double HorizontalJumpLimitMetres = 30.0;
constexpr double HeightLimitMetres = 10.0;
constexpr double ThrowLimitMetres = 150.0;

// The bound of the event's class in the units given (0 metres, 1 inches: the same length); 0 for a
// type of no class. Bar heights take a height event's type.
double MarkLimit(EventTypeCode type, int units);

// A distance or height above the bound; a special value (pass, foul, no mark) or 0 is not.
bool IsBeyondMarkLimit(double value, EventTypeCode type, int units);

// The bound as a mark is shown: "30.00 m", or feet and inches ("98'05\"").
CString MarkLimitText(EventTypeCode type, int units);
