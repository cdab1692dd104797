#include "foundation/SingleByte.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace vx {

namespace {

// kStandInUnits (sorted) and kStandInBytes, and kStandInPairs (sorted by the unit before, then
// the unit), written at build time by tools/unicode from ICU.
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

uint8_t SingleByte(char16_t unit, char16_t before)
{
    if (unit > 0xFF && before > 0xFF) {
        const StandInPair* end = std::end(kStandInPairs);
        const StandInPair* at =
            std::lower_bound(std::begin(kStandInPairs), end, std::pair(before, unit), [](const StandInPair& p, auto key) {
                return p.before != key.first ? p.before < key.first : p.unit < key.second;
            });
        if (at != end && at->before == before && at->unit == unit)
            return at->byte;
    }
    return SingleByte(unit);
}

} // namespace vx
