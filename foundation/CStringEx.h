// String helpers on top of CString: separated fields, numbers read off the front of the string,
// prefix comparisons and 8-bit conversions. No fields of its own, so any CString can be used as
// one. Indexes count UTF-16 units from 0.
#pragma once

#include <cstdint>

#include "foundation/CString.h"

class CFileEx;

class CStringEx : public CString {
public:
    using CString::CString;
    CStringEx() = default;
    CStringEx(const CString& s) : CString(s) {}
    CStringEx(CString&& s) : CString(std::move(s)) {}
    CStringEx& operator=(const CString& s)
    {
        CString::operator=(s);
        return *this;
    }
    CStringEx& operator=(CString&& s)
    {
        CString::operator=(std::move(s));
        return *this;
    }

    // The unit at the index, or 0 outside the string.
    char16_t CharAt(int index) const;
    void SkipLeft(CString& out, int n) const;
    void DropRight(CString& out, int n) const;
    // Cuts to the first n units when 0 <= n < length; returns the new length.
    int Truncate(int n);
    void Reverse(int start, int count);
    void CopyRangeTo(CString& other, int start, int count) const;
    void InsertString(int index, const CString& text);
    void InsertChars(char16_t ch, int index, int count);
    // "%lf": six decimals, locale-free.
    void AppendDouble(double value);

    // Field `index` (from 0) between separators; see the .cpp for quotes and the limit.
    // False, with out untouched, when the field is missing or empty.
    bool GetField(CString& out, int index, char16_t separator, char16_t quote = 0, int limit = 2147483647) const;

    // Read a number off the front of the string, removing what was read. No white space is skipped.
    bool ParseInt(int32_t& out, int base);
    bool ParseDouble(double& out);
    bool ParseFloat(float& out);

    // -1, 0 or 1 over the first n units (n < 0: whole strings); a string shorter than n
    // compares greater when it is the longer of the two.
    int CompareN(const CString& other, int n) const;
    int CompareNoCaseN(const CString& text, int n) const;

    // One byte a unit (vx::SingleByte) into buffer (maximum + 1 bytes, zero-terminated). With a null
    // buffer a new[]-ed copy of length + 1 bytes is returned; the caller delete[]s it.
    char* ToNarrow(char* buffer, int maximum) const;
    // Each byte of a zero-terminated 8-bit text as the character of the same value.
    void AppendNarrow(const char* bytes);

    // The string record of binary files: tag, length, units.
    void Load(CFileEx& file);
    void Save(CFileEx& file) const;

    static constexpr uint32_t RecordTag = 0x10010004;     // units are UTF-16
    static constexpr uint32_t RecordTagBytes = 0x00010004; // units are bytes
};
