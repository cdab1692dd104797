// Formatting of a script line around its one field value. The script's text is data, never a
// printf format: only string conversions "%[-0 +#][width][.prec]s" and "%%" are understood;
// anything else after a '%' is copied as it stands.
#pragma once

#include <cstdint>

#include "foundation/CString.h"

namespace LineFormat {

// Places value into every string conversion of format. With escapeValue set, each backslash of
// the value (after its precision cut) is written as the control-code escape "\5c", so a value
// from outside can never run control codes, and the value's own control characters are taken out
// first (vx::WithoutControlCharacters); widths still count the value's own characters.
CString FormatLine(const CString& format, const CString& value, bool escapeValue);

// Each backslash as "\5c".
CString EscapeBackslashes(const CString& value);

// The athlete-timer text of a number of seconds.
CString FormatTimer(int64_t seconds);

} // namespace LineFormat
