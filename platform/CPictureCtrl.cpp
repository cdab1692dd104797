/*
 * Identifies a BMP or JPEG from its leading bytes and keeps the whole file in memory for the
 * backend to draw. Load reads a file and hands the bytes to LoadFromBytes, which runs Probe and
 * stores bytes, format and size only on success. Each load first clears the previous picture
 * through FreeData, so a failed load leaves the control empty. Every change of content is
 * announced with Changed(ChangeContent).
 */
#include "platform/CPictureCtrl.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

// Assembles a little-endian 32-bit value from four bytes, so the caller must have checked that
// at+3 is in range; the bytes 0x28,0,0,0 give 40.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

} // namespace

bool CPictureCtrl::Probe(const std::vector<uint8_t>& b, Format& format, int& width, int& height)
{
    format = Format::None;
    width = height = 0;
    if (b.size() >= 26 && b[0] == 'B' && b[1] == 'M') {
        uint32_t headerSize = Le32(b, 14);
        // A 12-byte core header stores width and height as unsigned 16-bit values at offsets 18
        // and 20. The longer headers store signed 32-bit values there, and a negative height (rows
        // stored top-down) is made positive by abs.
        if (headerSize == 12) {
            width = b[18] | (b[19] << 8);
            height = b[20] | (b[21] << 8);
        } else if (headerSize >= 40 && b.size() >= 26) {
            width = static_cast<int32_t>(Le32(b, 18));
            height = std::abs(static_cast<int32_t>(Le32(b, 22)));
        } else {
            return false;
        }
        if (width <= 0 || height <= 0)
            return false;
        format = Format::Bmp;
        return true;
    }
    if (b.size() >= 4 && b[0] == 0xFF && b[1] == 0xD8) {
        // Walk the segments to the frame header (SOF0..SOF15 but DHT, JPG and DAC).
        size_t i = 2;
        while (i + 4 <= b.size()) {
            if (b[i] != 0xFF)
                return false;
            uint8_t marker = b[i + 1];
            // Fill bytes 0xFF in front of a marker are skipped one at a time.
            if (marker == 0xFF) {
                ++i;
                continue;
            }
            // Markers without a length field (SOI, RST0..RST7, TEM) are stepped over by their two
            // bytes alone.
            if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
                i += 2;
                continue;
            }
            // The segment length is big-endian and counts its own two bytes but not the marker; a
            // segment running past the end of the buffer rejects the file.
            size_t len = (b[i + 2] << 8) | b[i + 3];
            if (len < 2 || i + 2 + len > b.size())
                return false;
            if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
                if (len < 7)
                    return false;
                // The frame header holds the precision at i+4, then height and width as big-endian
                // 16-bit values; requiring len of at least 7 keeps i+8 inside the buffer.
                height = (b[i + 5] << 8) | b[i + 6];
                width = (b[i + 7] << 8) | b[i + 8];
                if (width <= 0 || height <= 0)
                    return false;
                format = Format::Jpeg;
                return true;
            }
            // Reaching the scan data or the end of the image before any frame header leaves no
            // size to read.
            if (marker == 0xDA || marker == 0xD9)
                return false;
            i += 2 + len;
        }
    }
    return false;
}

bool CPictureCtrl::Load(const CString& path)
{
    FreeData();
    std::ifstream in(path.ToUtf8(), std::ios::binary);
    if (!in)
        return false;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!LoadFromBytes(bytes))
        return false;
    // Set only after LoadFromBytes, because its FreeData empties m_path; pictures given as bytes
    // keep an empty path.
    m_path = path;
    Changed(ChangeContent);
    return true;
}

bool CPictureCtrl::LoadFromBytes(const std::vector<uint8_t>& bytes)
{
    FreeData();
    Format f;
    int w, h;
    if (!Probe(bytes, f, w, h))
        return false;
    m_bytes = bytes;
    m_format = f;
    m_width = w;
    m_height = h;
    Changed(ChangeContent);
    return true;
}

void CPictureCtrl::FreeData()
{
    // Announces a change only if a picture was shown, so clearing an already empty control stays
    // silent.
    bool had = HasPicture();
    m_bytes.clear();
    m_path.Empty();
    m_format = Format::None;
    m_width = m_height = 0;
    if (had)
        Changed(ChangeContent);
}
