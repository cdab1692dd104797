/*
 * Builds an RGB PNG in memory and writes it in one go. The clipped pixels become unfiltered
 * scanlines, zlib packs them, and each of the three chunks gets its length, type and CRC.
 */
#include "tests/support/PngFile.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <vector>

#include <zlib.h>

namespace vxtest {

namespace {

// Appends v most significant byte first, as PNG lengths, sizes and CRCs need.
void Be32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(static_cast<uint8_t>(v >> s));
}

void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    Be32(out, static_cast<uint32_t>(data.size()));
    // The CRC covers the type and the data but not the length, so it counts from after the four
    // length bytes.
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
    Be32(out, static_cast<uint32_t>(crc));
}

} // namespace

bool SavePng(const XvfbDisplay::Image& image, int left, int top, int right, int bottom, const std::string& path)
{
    left = std::max(0, left);
    top = std::max(0, top);
    right = std::min(image.width, right);
    bottom = std::min(image.height, bottom);
    // An empty rectangle, or one wholly outside the image, writes nothing; e.g. left=-5 and
    // right=3 on a 10-wide image keeps columns 0 to 2.
    if (right <= left || bottom <= top)
        return false;
    const int w = right - left, h = bottom - top;
    std::vector<uint8_t> raw;
    // Each row is one filter byte plus three bytes per pixel: a 4x2 cut reserves 2*(1+12)=26
    // bytes.
    raw.reserve(static_cast<size_t>(h) * (1 + 3 * w));
    for (int y = top; y < bottom; ++y) {
        raw.push_back(0); // no filter
        for (int x = left; x < right; ++x) {
            // Bits 16-23, 8-15 and 0-7 of the pixel become red, green and blue; the top byte is
            // dropped.
            uint32_t p = image.At(x, y);
            raw.push_back(static_cast<uint8_t>(p >> 16));
            raw.push_back(static_cast<uint8_t>(p >> 8));
            raw.push_back(static_cast<uint8_t>(p));
        }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK)
        return false;
    packed.resize(packedSize);

    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    Be32(header, static_cast<uint32_t>(w));
    Be32(header, static_cast<uint32_t>(h));
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8-bit RGB, no interlace
    Chunk(file, "IHDR", header);
    Chunk(file, "IDAT", packed);
    Chunk(file, "IEND", {});
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    return static_cast<bool>(out);
}

} // namespace vxtest
