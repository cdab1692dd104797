// The wall clock in seconds since 1970, as the suspension times are kept. Tests put their own
// clock in its place.
#pragma once

#include <cstdint>
#include <functional>

int64_t NowSeconds();
// An empty function restores the system clock.
void SetNowSecondsSource(std::function<int64_t()> source);
