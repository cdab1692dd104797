// The rows the conversion-table dialog shows: the built-in metres-to-inches table of an event
// type, one row a line, as a metric and an imperial mark text.
#pragma once

#include "foundation/CString.h"
#include "model/ModelCodes.h"

// Rows of the event type's table: 600 (heights), 2200 (jumps, shot, weight) or 8900 (throws).
int ConversionRowCount(EventTypeCode code);
// Column 0: the metres ("7.45"); column 1: the inches as feet and inches ("24'05.50\"");
// any other column or row: empty.
CString ConversionCellText(EventTypeCode code, int row, int column);
