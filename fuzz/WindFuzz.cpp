// Wind-gauge replies of every module type and the streaming gauge's frames: any bytes parse
// without harm, a reading comes only from a field with a digit in it, frames read the same whether they arrive whole or in pieces, and the readings
// they give keep the averaging window's values finite and the direction in range.
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include "fuzz/FuzzTarget.h"
#include "plugins/api/CVXWind.h"
#include "plugins/wind/WindFrames.h"
#include "plugins/wind/WindReadings.h"

VX_FUZZ_TARGET(wind)
{
    vxfuzz::Input input(data, size);
    const size_t piece = 1 + input.Byte() % 64;
    const std::string text = input.RestText();

    for (int type = WIND_MODULE_OFF; type <= WIND_MODULE_CONTROLLER + 1; ++type) {
        bool got = false;
        double value = 0;
        const int code = wind::ParseReply(text, type, &got, &value);
        if (code == 0 && got)
            VX_FUZZ_CHECK(std::isfinite(value));
        // A reading comes only from a value field that holds a digit.
        if (code == 0 && got) {
            const size_t dle = text.find('\x10');
            const size_t tag = text.find("0013", dle + 1);
            const std::string_view field = std::string_view(text).substr(tag + 4, 6);
            VX_FUZZ_CHECK(field.find_first_of("0123456789") != std::string_view::npos);
        }
        // The driver parses what has arrived so far: every prefix too.
        for (size_t n = 0; n < text.size() && n < 256; ++n)
            wind::ParseReply(std::string_view(text).substr(0, n), type, &got, &value);
    }
    CStringEx number(CString::FromLatin1(text));
    double value = 0;
    wind::ParseNumber(number, &value);

    std::vector<wind::CWindStream::Reading> whole;
    wind::CWindStream one;
    one.Feed(text, whole);
    VX_FUZZ_CHECK(one.Text().size() <= wind::CWindStream::kMaxText);
    std::vector<wind::CWindStream::Reading> pieces;
    wind::CWindStream many;
    for (size_t at = 0; at < text.size(); at += piece)
        many.Feed(std::string_view(text).substr(at, piece), pieces);
    VX_FUZZ_CHECK(many.Text().size() <= wind::CWindStream::kMaxText);
    VX_FUZZ_CHECK(whole.size() == pieces.size());
    for (size_t i = 0; i < whole.size() && i < pieces.size(); ++i) {
        VX_FUZZ_CHECK(std::memcmp(&whole[i], &pieces[i], sizeof whole[i]) == 0);
    }

    wind::CWindReadings readings;
    uint32_t tick = 0;
    for (const auto& r : whole) {
        readings.Add(r.first, r.second, tick += 300);
        readings.Prune(tick);
        VX_FUZZ_CHECK(readings.Count() <= wind::CWindReadings::kCapacity);
        const int direction = readings.Direction();
        VX_FUZZ_CHECK(direction >= 0 && direction <= 359);
        if (std::isfinite(r.first) && std::isfinite(r.second))
            VX_FUZZ_CHECK(std::isfinite(readings.Average()));
    }
}
