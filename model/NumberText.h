// Event, round and flight numbers as the official types them.
#pragma once

#include <cstdint>

#include "foundation/CString.h"

// The decimal number at the start of the text (a sign, then digits); 0 without digits. A number
// beyond what the model's 32-bit field holds is read as the largest (or smallest) it holds, never
// wrapped into another.
int32_t NumberFromText(const CString& text);
