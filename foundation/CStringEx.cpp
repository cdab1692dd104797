#include "foundation/CStringEx.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <limits>
#include <string>
#include <system_error>

#include "foundation/SingleByte.h"

char16_t CStringEx::CharAt(int index) const
{
    return index >= 0 && index < GetLength() ? str()[index] : 0;
}

void CStringEx::SkipLeft(CString& out, int n) const
{
    const int len = GetLength();
    n = std::clamp(n, 0, len);
    out = CString(std::u16string_view(str()).substr(n));
}

void CStringEx::DropRight(CString& out, int n) const
{
    const int len = GetLength();
    n = std::clamp(n, 0, len);
    out = CString(std::u16string_view(str()).substr(0, len - n));
}

int CStringEx::Truncate(int n)
{
    if (n >= 0 && n < GetLength())
        str().resize(n);
    return GetLength();
}

void CStringEx::Reverse(int start, int count)
{
    const int len = GetLength();
    if (start < 0 || start >= len || count <= 0)
        return;
    const int end = start + std::min(count, len - start);
    std::reverse(str().begin() + start, str().begin() + end);
}

void CStringEx::CopyRangeTo(CString& other, int start, int count) const
{
    const int len = GetLength();
    if (start < 0 || start >= len || count <= 0)
        return;
    other.Append(c_str() + start, std::min(count, len - start));
}

void CStringEx::InsertString(int index, const CString& text)
{
    if (index < 0)
        return;
    if (index >= GetLength())
        str() += text.str();
    else
        str().insert(index, text.str());
}

void CStringEx::InsertChars(char16_t ch, int index, int count)
{
    if (index < 0 || count <= 0)
        return;
    index = std::min(index, GetLength());
    str().insert(static_cast<size_t>(index), static_cast<size_t>(count), ch);
}

void CStringEx::AppendDouble(double value)
{
    AppendFormat("%lf", value);
}

// Fields start after the previous separator and end before the next one (or at the end); empty
// fields count. When a quote character is given and a field begins, after blanks, with it, the
// field runs to the first later quote that is followed only by blanks and then a separator or
// the end; separators inside do not split and the blanks around the quotes are dropped. Without
// such a closing quote the field is read plainly. A field starting at or beyond the limit is
// missing; otherwise it is cut at the limit.
bool CStringEx::GetField(CString& out, int index, char16_t separator, char16_t quote, int limit) const
{
    if (index < 0)
        return false;
    const std::u16string& s = str();
    const int len = GetLength();
    auto isBlank = [&](char16_t c) { return c != separator && IsSpaceChar(c); };

    int start = 0;
    for (int field = 0;; ++field) {
        int textBegin = start;
        int textEnd = -1;
        int next = -1; // position of the separator that ends this field, -1 at the end

        if (quote != 0) {
            int p = start;
            while (p < len && isBlank(s[p]))
                ++p;
            if (p < len && s[p] == quote) {
                for (int q = p + 1; q < len && textEnd < 0; ++q) {
                    if (s[q] != quote)
                        continue;
                    int k = q + 1;
                    while (k < len && isBlank(s[k]))
                        ++k;
                    if (k == len || s[k] == separator) {
                        textBegin = p + 1;
                        textEnd = q;
                        next = k < len ? k : -1;
                    }
                }
            }
        }
        if (textEnd < 0) {
            size_t found = s.find(separator, static_cast<size_t>(start));
            next = found == std::u16string::npos ? -1 : static_cast<int>(found);
            textEnd = next < 0 ? len : next;
        }

        if (field == index) {
            if (start >= limit)
                return false;
            textEnd = std::min(textEnd, limit);
            if (textEnd <= textBegin)
                return false;
            out = CString(std::u16string_view(s).substr(textBegin, textEnd - textBegin));
            return true;
        }
        if (next < 0)
            return false;
        start = next + 1;
    }
}

bool CStringEx::ParseInt(int32_t& out, int base)
{
    std::u16string& s = str();
    size_t pos = 0;
    bool digitRead = false;
    bool negative = false;

    if (base <= 0) {
        if (!s.empty() && s[0] == u'0') {
            ++pos;
            if (pos < s.size() && (s[pos] == u'x' || s[pos] == u'X')) {
                ++pos;
                base = 16;
            } else {
                base = 8;
                digitRead = true; // the '0' itself
            }
        } else {
            base = 10;
        }
    }
    if (base == 10 && pos < s.size() && (s[pos] == u'-' || s[pos] == u'+')) {
        negative = s[pos] == u'-';
        ++pos;
    }
    // 32-bit arithmetic that wraps rather than checks, done unsigned to stay defined.
    uint32_t value = 0;
    while (pos < s.size()) {
        const char16_t c = s[pos];
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            break;
        if (base == 8 && digit > 7)
            break;
        value = value * static_cast<uint32_t>(base) + static_cast<uint32_t>(digit);
        digitRead = true;
        ++pos;
    }
    s.erase(0, pos);
    if (!digitRead)
        return false;
    out = static_cast<int32_t>(negative ? 0u - value : value);
    return true;
}

namespace {

template <typename T>
bool ParseDecimal(std::u16string& s, T& out)
{
    size_t pos = 0;
    bool negative = false;
    bool digitRead = false;
    if (pos < s.size() && (s[pos] == u'-' || s[pos] == u'+')) {
        negative = s[pos] == u'-';
        ++pos;
    }
    // The whole part is converted at once, correctly rounded. Digit by digit (value x 10 + digit)
    // gives the same number while it stays exact, but past 2^53 each step rounds again, and a
    // number written back with all its digits would read as another one.
    T value = 0;
    const size_t wholeStart = pos;
    while (pos < s.size() && s[pos] >= u'0' && s[pos] <= u'9')
        ++pos;
    if (pos > wholeStart) {
        const std::string whole(s.begin() + static_cast<std::ptrdiff_t>(wholeStart),
                                s.begin() + static_cast<std::ptrdiff_t>(pos));
        if (std::from_chars(whole.data(), whole.data() + whole.size(), value).ec == std::errc::result_out_of_range)
            value = std::numeric_limits<T>::infinity();
        digitRead = true;
    }
    if (pos < s.size() && s[pos] == u'.') {
        ++pos;
        T scale = 1;
        while (pos < s.size() && s[pos] >= u'0' && s[pos] <= u'9') {
            scale /= 10;
            value += static_cast<T>(s[pos] - u'0') * scale;
            digitRead = true;
            ++pos;
        }
    }
    s.erase(0, pos);
    if (!digitRead)
        return false;
    out = negative ? -value : value;
    return true;
}

// Shared by both comparisons: the length rule first, then unit by unit.
template <typename Fold>
int CompareUnits(const std::u16string& a, const std::u16string& b, int n, Fold fold)
{
    const int la = static_cast<int>(a.size());
    const int lb = static_cast<int>(b.size());
    if ((n < 0 || la < n || lb < n) && la != lb)
        return la > lb ? 1 : -1;
    const int count = n < 0 ? la : std::min({n, la, lb});
    for (int i = 0; i < count; ++i) {
        const int x = fold(a[i]);
        const int y = fold(b[i]);
        if (x != y)
            return x > y ? 1 : -1;
    }
    return 0;
}

} // namespace

bool CStringEx::ParseDouble(double& out)
{
    return ParseDecimal(str(), out);
}

bool CStringEx::ParseFloat(float& out)
{
    return ParseDecimal(str(), out);
}

int CStringEx::CompareN(const CString& other, int n) const
{
    return CompareUnits(str(), other.str(), n, [](char16_t c) { return static_cast<int>(c); });
}

int CStringEx::CompareNoCaseN(const CString& text, int n) const
{
    // The C library's single-byte rule: only A-Z fold; then the low byte as a signed char.
    return CompareUnits(str(), text.str(), n, [](char16_t c) {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + 32);
        return static_cast<int>(static_cast<int8_t>(c & 0xFF));
    });
}

char* CStringEx::ToNarrow(char* buffer, int maximum) const
{
    const int len = GetLength();
    // A negative maximum only makes sense when the buffer is ours to size.
    const int count = maximum < 0 ? (buffer ? 0 : len) : std::min(len, maximum);
    if (!buffer)
        buffer = new char[static_cast<size_t>(len) + 1];
    for (int i = 0; i < count; ++i)
        buffer[i] = static_cast<char>(vx::SingleByte(str()[i], i > 0 ? str()[i - 1] : char16_t(0)));
    buffer[count] = 0;
    return buffer;
}

void CStringEx::AppendNarrow(const char* bytes)
{
    if (!bytes)
        return;
    for (; *bytes; ++bytes)
        AppendChar(static_cast<unsigned char>(*bytes));
}
