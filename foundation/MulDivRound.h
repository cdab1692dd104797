#pragma once

#include <cstdint>

// a * b / c with a 32-bit product, rounded: up when the remainder reaches half of c (both
// truncated toward zero), so a negative product never rounds up. c = 0 gives 0.
int32_t MulDivRound(int32_t a, int32_t b, int32_t c);
