// The three built-in metres-to-inches tables (jumps, heights, throws).
#pragma once

#include "model/ModelCodes.h"

struct ConversionRow {
    double metres;
    double inches;
};

enum ConversionTableKind { ConversionJumps = 0, ConversionHeights = 1, ConversionThrows = 2 };

// The table used for an event type.
ConversionTableKind ConversionTableFor(EventTypeCode code);
// The rows of a table, metres ascending in steps of 0.01 without gaps.
const ConversionRow* GetConversionTable(ConversionTableKind kind, int* rowCount);

// Looks the metres (rounded to the hundredth) up in the event's table.
bool LookUpConversionTable(EventTypeCode code, double metres, double* inches);
