/*
 * Returns seconds from the settable source function when one is set, otherwise from std::time.
 */
#include "fulledition/SecondsClock.h"

#include <ctime>

namespace {

std::function<int64_t()>& Source()
{
    static std::function<int64_t()> source;
    return source;
}

} // namespace

int64_t NowSeconds()
{
    if (Source())
        return Source()();
    return static_cast<int64_t>(std::time(nullptr));
}

void SetNowSecondsSource(std::function<int64_t()> source)
{
    Source() = std::move(source);
}
