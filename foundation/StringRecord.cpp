// The string record of binary files: a tag, a length in characters, then the characters as
// UTF-16 units (tag 0x10010004) or, in files of the older form, as bytes (tag 0x00010004).
#include <algorithm>
#include <bit>
#include <string>
#include <vector>

#include "foundation/CFileEx.h"
#include "foundation/CStringEx.h"
#include "foundation/KX.h"

void CStringEx::Save(CFileEx& file) const
{
    file.WriteDword(RecordTag);
    file.WriteLong(GetLength());
    if constexpr (std::endian::native == std::endian::little) {
        if (!IsEmpty())
            file.Write(str().data(), str().size() * 2);
    } else {
        for (char16_t unit : str())
            file.WriteWord(unit);
    }
}

void CStringEx::Load(CFileEx& file)
{
    const uint32_t tag = file.ReadDword();
    const bool wide = (tag & 0x10000000u) != 0;
    if ((tag & ~0x10000000u) != RecordTagBytes)
        throw KXPersistent(KX_BAD_TAG);
    const int32_t length = file.ReadLong();
    Empty();
    if (length <= 0)
        return;
    // A damaged length must not make us allocate or read past what the file holds.
    const size_t count = static_cast<size_t>(length);
    file.RequireBytes(static_cast<uint64_t>(count) * (wide ? 2u : 1u));
    // The characters in one read, then put in place.
    std::u16string units(count, u'\0');
    if (wide) {
        uint8_t* bytes = reinterpret_cast<uint8_t*>(units.data());
        if (file.Read(bytes, count * 2) != count * 2)
            throw KX(KX_READ_FAILED);
        if constexpr (std::endian::native != std::endian::little) {
            for (size_t i = 0; i < count; ++i)
                units[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        }
    } else {
        std::vector<uint8_t> bytes(count);
        if (file.Read(bytes.data(), count) != count)
            throw KX(KX_READ_FAILED);
        std::copy(bytes.begin(), bytes.end(), units.begin());
    }
    str() = std::move(units);
}
