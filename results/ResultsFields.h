// Reading the comma-separated lines of the results-server payloads: all fields of a line at once
// (with the same quote rule as CStringEx::GetField), numbers, and the event-code table.
#pragma once

#include <vector>

#include "foundation/CString.h"
#include "model/ModelCodes.h"

namespace results {

// Every field of the line, split at commas; a field that begins (after blanks) with a double
// quote runs to the closing quote that is followed only by blanks and then a comma or the end.
std::vector<CString> SplitFields(const CString& line);
// The field, or an empty text when the line has fewer fields.
CString FieldAt(const std::vector<CString>& fields, size_t index);
// A decimal number that starts with a digit or a sign; false otherwise.
bool ReadNumber(const CString& field, int& value);
// Athlete number fields: the low 16 bits, 0 when not a number.
int ReadShortNumber(const CString& field);
// Event type of a start-list event code ("LJ1", "DT1", ...; case ignored), 0 for any other text.
EventTypeCode EventTypeForCode(const CString& code);
// The throwing-circle radius (metres) that a type code sets, or a negative value for none.
double CircleRadiusForType(EventTypeCode type);
// The lines of a payload: each ends at a line feed (not included); what follows the last line
// feed is not a line. ends[i] is the number of characters up to and including line i's feed.
std::vector<CString> PayloadLines(const CString& payload, std::vector<int>* ends = nullptr);

} // namespace results
