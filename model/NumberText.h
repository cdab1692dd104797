// Event, round and flight numbers as the official types them.
#pragma once

#include <cstdint>

#include "foundation/CString.h"

// The decimal number at the start of the text (a sign, then digits); 0 without digits. A number
// beyond what the model's 32-bit field holds is read as the largest (or smallest) it holds, never
// wrapped into another.
int32_t NumberFromText(const CString& text);

// The text as the whole number the model's 32-bit field stores, blanks around it allowed and an
// empty text 0. False for a text that field cannot hold as typed (letters, a fraction, a number
// beyond its range): stored, it would become another number than the one shown.
bool WholeNumberFromText(const CString& text, int32_t* value);
