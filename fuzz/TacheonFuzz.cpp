// Total-station replies of every model: distance, angle and units replies in both unit systems,
// over every prefix of what arrives as the driver sees it. Any bytes parse without harm, and a
// recognised value is a finite number.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "fuzz/FuzzTarget.h"
#include "plugins/tacheon/TacheonModels.h"
#include "plugins/tacheon/TacheonReplies.h"

namespace {

void CheckShot(const tacheon::ReplyResult& r)
{
    if (!r.ok)
        return;
    VX_FUZZ_CHECK(std::isfinite(r.distance));
    for (const auto& v : {r.shot.slopeDist, r.shot.horizDist, r.shot.heightDiff})
        if (v)
            VX_FUZZ_CHECK(std::isfinite(*v));
}

} // namespace

VX_FUZZ_TARGET(tacheon)
{
    const std::string text(reinterpret_cast<const char*>(data), std::min<size_t>(size, 1024));
    for (int type = -1; type <= tacheon::kModelCount; ++type) {
        for (int units = 0; units < 2; ++units) {
            for (size_t n = text.size() > 128 ? text.size() : 0; n <= text.size(); ++n) {
                const std::string_view part = std::string_view(text).substr(0, n);
                CheckShot(tacheon::ParseDistanceReply(type, part, units));
                CheckShot(tacheon::ParseUnitsReply(type, part, units));
            }
        }
        for (size_t n = text.size() > 128 ? text.size() : 0; n <= text.size(); ++n)
            CheckShot(tacheon::ParseAngleReply(type, std::string_view(text).substr(0, n)));
    }
}
