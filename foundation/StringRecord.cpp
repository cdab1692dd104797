// The string record of binary files: a tag, a length in characters, then the characters as
// UTF-16 units (tag 0x10010004) or, in files of the older form, as bytes (tag 0x00010004).
#include "foundation/CFileEx.h"
#include "foundation/CStringEx.h"
#include "foundation/KX.h"

void CStringEx::Save(CFileEx& file) const
{
    file.WriteDword(RecordTag);
    file.WriteLong(GetLength());
    for (char16_t unit : str())
        file.WriteWord(unit);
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
    file.RequireBytes(static_cast<uint64_t>(length) * (wide ? 2u : 1u));
    std::u16string units;
    units.reserve(static_cast<size_t>(length));
    for (int32_t i = 0; i < length; ++i)
        units.push_back(wide ? file.ReadWord() : file.ReadByte());
    str() = std::move(units);
}
