#include "foundation/SingleByte.h"

#include <algorithm>
#include <iterator>

namespace vx {

namespace {

// kStandInUnits (sorted) and kStandInBytes, written at build time by tools/unicode from ICU.
#include "foundation/SingleByteTable.inc"

} // namespace

uint8_t SingleByte(char16_t unit)
{
    if (unit <= 0xFF)
        return static_cast<uint8_t>(unit);
    const char16_t* end = std::end(kStandInUnits);
    const char16_t* at = std::lower_bound(std::begin(kStandInUnits), end, unit);
    if (at != end && *at == unit)
        return kStandInBytes[at - std::begin(kStandInUnits)];
    return '?';
}

} // namespace vx
