// Input bytes as the program's text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/CString.h"

namespace vxfuzz {

// Text from input bytes: 16-bit units (little-endian) when wide, else one character a byte.
inline CString TextOf(const uint8_t* data, size_t size, bool wide)
{
    std::u16string text;
    if (wide) {
        for (size_t i = 0; i + 1 < size; i += 2)
            text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    } else {
        for (size_t i = 0; i < size; ++i)
            text.push_back(static_cast<char16_t>(data[i]));
    }
    return CString(text);
}

} // namespace vxfuzz
