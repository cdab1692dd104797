// Reading a number field of a dialog the way its edit text is typed.
#pragma once

#include "foundation/CString.h"

// Leading blanks, an optional sign and the digits up to the first other character; 0 when there
// are none, and clamped to the int range.
int ReadDecimal(const CString& text);
