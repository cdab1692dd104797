// The limits of what a packed athlete reference can address; growth beyond them is refused.
#pragma once

#include "model/ModelCodes.h"

constexpr int MaxEventsPerDocument = 4096;

// Tells the official that a container is full.
void AlertModelLimit(const char16_t* key, const char16_t* fallback);
