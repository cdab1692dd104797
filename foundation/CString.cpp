/*
 * Implements CString, a UTF-16 string held in m_s, along with the printf-style formatter
 * FormatArgs. Narrow text is decoded as UTF-8, and bytes that do not form a valid sequence are
 * kept as their Latin-1 characters. ToUtf8 re-encodes the text and joins surrogate pairs; ToLatin1
 * passes each unit through vx::SingleByte together with the unit before it. Case mapping covers
 * only ASCII and the Latin-1 letter ranges. FormatArgs scans the format once and parses each
 * conversion into a Conversion, taking arguments in order from an ArgCursor, '*' widths and
 * precisions included. It then calls the appender chosen by the type letter, which builds the text
 * and pads it.
 */
#include "foundation/CString.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <stdexcept>

#include "foundation/SingleByte.h"

namespace {

const std::u16string_view kWhiteSpace = u" \t\r\n\v\f";

// The lead byte gives the payload bits and the number of continuation bytes; for example 0xC3 0xA9
// gives cp = (0x03 << 6) | 0x29 = 0xE9.
void AppendUtf8(std::u16string& out, std::string_view in)
{
    size_t i = 0;
    while (i < in.size()) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        uint32_t cp;
        int extra;
        if (c < 0x80) {
            cp = c;
            extra = 0;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            // Not UTF-8: keep the byte as its Latin-1 character rather than losing it.
            out.push_back(c);
            ++i;
            continue;
        }
        // The whole sequence must lie inside the input. A truncated or broken sequence keeps only
        // its lead byte as Latin-1, and decoding restarts at the very next byte, so the bytes that
        // follow are examined again.
        bool ok = i + static_cast<size_t>(extra) < in.size();
        for (int k = 1; ok && k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(in[i + k]);
            if ((cc & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(c);
            ++i;
            continue;
        }
        i += extra + 1;
        // A code point beyond 0xFFFF becomes a surrogate pair: U+1F600 minus 0x10000 is 0xF600,
        // which gives 0xD83D and 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
}

bool InSet(char16_t ch, std::u16string_view set) { return set.find(ch) != std::u16string_view::npos; }

} // namespace

CString::CString(const char16_t* text) : m_s(text ? text : u"") {}
// A null pointer or a length that is not positive gives an empty string.
CString::CString(const char16_t* text, int length) : m_s(text && length > 0 ? std::u16string(text, length) : std::u16string()) {}
CString::CString(const char* utf8)
{
    if (utf8)
        AppendUtf8(m_s, utf8);
}
CString::CString(const std::string& utf8) { AppendUtf8(m_s, utf8); }
// A repeat count that is not positive gives an empty string.
CString::CString(char16_t ch, int repeat) : m_s(repeat > 0 ? static_cast<size_t>(repeat) : 0, ch) {}

CString& CString::operator=(const char16_t* text)
{
    m_s = text ? text : u"";
    return *this;
}
CString& CString::operator=(const char* utf8)
{
    m_s.clear();
    if (utf8)
        AppendUtf8(m_s, utf8);
    return *this;
}
CString& CString::operator=(char16_t ch)
{
    m_s.assign(1, ch);
    return *this;
}

CString CString::FromUtf8(std::string_view utf8)
{
    CString s;
    AppendUtf8(s.m_s, utf8);
    return s;
}

// Each byte becomes the UTF-16 unit with the same value, unlike the char* constructors, which
// decode UTF-8.
CString CString::FromLatin1(std::string_view bytes)
{
    CString s;
    s.m_s.reserve(bytes.size());
    for (char c : bytes)
        s.m_s.push_back(static_cast<unsigned char>(c));
    return s;
}

std::string CString::ToUtf8() const
{
    std::string out;
    out.reserve(m_s.size());
    for (size_t i = 0; i < m_s.size(); ++i) {
        uint32_t cp = m_s[i];
        // Only a high surrogate followed by a low one is joined; an unpaired surrogate is encoded
        // on its own in the three-byte branch.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < m_s.size() && m_s[i + 1] >= 0xDC00 && m_s[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (m_s[i + 1] - 0xDC00);
            ++i;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::string CString::ToLatin1() const
{
    std::string out;
    out.reserve(m_s.size());
    char16_t before = 0;
    for (char16_t c : m_s) {
        // The previous unit goes in alongside the current one and starts as 0 for the first unit.
        out.push_back(static_cast<char>(vx::SingleByte(c, before)));
        before = c;
    }
    return out;
}

char16_t CString::GetAt(int index) const
{
    // Out-of-range indexes throw std::out_of_range rather than being clamped as in Left, Mid and
    // Find.
    if (index < 0 || index >= GetLength())
        throw std::out_of_range("CString index");
    return m_s[index];
}

void CString::SetAt(int index, char16_t ch)
{
    if (index < 0 || index >= GetLength())
        throw std::out_of_range("CString index");
    m_s[index] = ch;
}

CString& CString::operator+=(const CString& other)
{
    m_s += other.m_s;
    return *this;
}
CString& CString::operator+=(const char16_t* text)
{
    if (text)
        m_s += text;
    return *this;
}
CString& CString::operator+=(const char* utf8)
{
    if (utf8)
        AppendUtf8(m_s, utf8);
    return *this;
}
CString& CString::operator+=(char16_t ch)
{
    m_s.push_back(ch);
    return *this;
}
CString& CString::operator+=(char ch)
{
    // The char is widened through unsigned char, so bytes 0x80..0xFF become U+0080..U+00FF and not
    // sign-extended values.
    m_s.push_back(static_cast<unsigned char>(ch));
    return *this;
}
void CString::Append(const char16_t* text, int length)
{
    if (text && length > 0)
        m_s.append(text, length);
}

CString operator+(const CString& a, const CString& b) { return CString(a.m_s + b.m_s); }
CString operator+(const CString& a, const char16_t* b)
{
    CString r(a);
    r += b;
    return r;
}
CString operator+(const char16_t* a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}
CString operator+(const CString& a, const char* b)
{
    CString r(a);
    r += b;
    return r;
}
CString operator+(const char* a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}
CString operator+(const CString& a, char16_t b)
{
    CString r(a);
    r += b;
    return r;
}

int CString::Compare(const CString& other) const
{
    // std::u16string::compare orders by unit value; its result is reduced to -1, 0 or 1.
    int c = m_s.compare(other.m_s);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CString::CompareNoCase(const CString& other) const
{
    // Units are compared after ToLowerChar. When one string is a prefix of the other, the shorter
    // one sorts first.
    size_t n = std::min(m_s.size(), other.m_s.size());
    for (size_t i = 0; i < n; ++i) {
        char16_t a = ToLowerChar(m_s[i]);
        char16_t b = ToLowerChar(other.m_s[i]);
        if (a != b)
            return a < b ? -1 : 1;
    }
    if (m_s.size() == other.m_s.size())
        return 0;
    return m_s.size() < other.m_s.size() ? -1 : 1;
}

CString CString::Left(int count) const
{
    if (count <= 0)
        return CString();
    // substr stops at the end of the string, so a count past the length returns the whole string.
    return CString(m_s.substr(0, static_cast<size_t>(count)));
}

CString CString::Right(int count) const
{
    if (count <= 0)
        return CString();
    if (count >= GetLength())
        return *this;
    // "abcde".Right(2) takes substr(3), which is "de".
    return CString(m_s.substr(m_s.size() - count));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const
{
    if (first < 0)
        first = 0;
    // A negative first is clamped to 0 without shortening count, so Mid(-2, 3) on "abcde" gives
    // "abc"; an over-long count stops at the end.
    if (first >= GetLength() || count <= 0)
        return CString();
    return CString(m_s.substr(first, static_cast<size_t>(count)));
}

CString CString::SpanIncluding(const CString& set) const
{
    size_t i = 0;
    while (i < m_s.size() && InSet(m_s[i], set.m_s))
        ++i;
    return CString(m_s.substr(0, i));
}

CString CString::SpanExcluding(const CString& set) const
{
    size_t i = 0;
    while (i < m_s.size() && !InSet(m_s[i], set.m_s))
        ++i;
    return CString(m_s.substr(0, i));
}

int CString::Find(char16_t ch, int start) const
{
    if (start < 0)
        start = 0;
    // A start equal to the length finds nothing here, whereas the substring Find below allows it,
    // so an empty sub is found at the end.
    if (start >= GetLength())
        return -1;
    size_t p = m_s.find(ch, start);
    return p == std::u16string::npos ? -1 : static_cast<int>(p);
}

int CString::Find(const CString& sub, int start) const
{
    if (start < 0)
        start = 0;
    if (start > GetLength())
        return -1;
    size_t p = m_s.find(sub.m_s, start);
    return p == std::u16string::npos ? -1 : static_cast<int>(p);
}

int CString::ReverseFind(char16_t ch) const
{
    size_t p = m_s.rfind(ch);
    return p == std::u16string::npos ? -1 : static_cast<int>(p);
}

int CString::FindOneOf(const CString& set) const
{
    size_t p = m_s.find_first_of(set.m_s);
    return p == std::u16string::npos ? -1 : static_cast<int>(p);
}

char16_t CString::ToUpperChar(char16_t c)
{
    // Beyond ASCII, units 0xE0..0xFE shift down by 32 except 0xF7; ToLowerChar mirrors this for
    // 0xC0..0xDE except 0xD7.
    if (c >= u'a' && c <= u'z')
        return c - 32;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return c - 32;
    return c;
}

char16_t CString::ToLowerChar(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 32;
    return c;
}

bool CString::IsSpaceChar(char16_t ch) { return InSet(ch, kWhiteSpace); }

CString& CString::MakeUpper()
{
    for (auto& c : m_s)
        c = ToUpperChar(c);
    return *this;
}

CString& CString::MakeLower()
{
    for (auto& c : m_s)
        c = ToLowerChar(c);
    return *this;
}

CString& CString::MakeReverse()
{
    std::reverse(m_s.begin(), m_s.end());
    return *this;
}

// The right side is trimmed first, so the left pass works on the shorter string; the result is the
// same either way.
CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char16_t ch) { return TrimRight(ch).TrimLeft(ch); }
CString& CString::Trim(const CString& set) { return TrimRight(set).TrimLeft(set); }
CString& CString::TrimLeft() { return TrimLeft(CString(std::u16string(kWhiteSpace))); }
CString& CString::TrimLeft(char16_t ch) { return TrimLeft(CString(ch)); }
CString& CString::TrimLeft(const CString& set)
{
    size_t i = 0;
    while (i < m_s.size() && InSet(m_s[i], set.m_s))
        ++i;
    m_s.erase(0, i);
    return *this;
}
CString& CString::TrimRight() { return TrimRight(CString(std::u16string(kWhiteSpace))); }
CString& CString::TrimRight(char16_t ch) { return TrimRight(CString(ch)); }
CString& CString::TrimRight(const CString& set)
{
    size_t n = m_s.size();
    while (n > 0 && InSet(m_s[n - 1], set.m_s))
        --n;
    m_s.resize(n);
    return *this;
}

int CString::Replace(char16_t oldCh, char16_t newCh)
{
    int n = 0;
    for (auto& c : m_s)
        if (c == oldCh) {
            c = newCh;
            ++n;
        }
    return n;
}

// An empty pattern would match everywhere, so it replaces nothing. Matches do not overlap:
// replacing "aa" with "b" in "aaa" gives "ba".
int CString::Replace(const CString& oldText, const CString& newText)
{
    if (oldText.IsEmpty())
        return 0;
    int n = 0;
    std::u16string out;
    size_t pos = 0;
    for (;;) {
        size_t p = m_s.find(oldText.m_s, pos);
        if (p == std::u16string::npos)
            break;
        out.append(m_s, pos, p - pos);
        out += newText.m_s;
        pos = p + oldText.m_s.size();
        ++n;
    }
    // m_s is rebuilt only when at least one match was found.
    if (n) {
        out.append(m_s, pos, std::u16string::npos);
        m_s.swap(out);
    }
    return n;
}

int CString::Remove(char16_t ch)
{
    size_t before = m_s.size();
    m_s.erase(std::remove(m_s.begin(), m_s.end(), ch), m_s.end());
    return static_cast<int>(before - m_s.size());
}

int CString::Insert(int index, char16_t ch) { return Insert(index, CString(ch)); }

// The index is clamped into 0..length, so an insert always lands somewhere; the new length is
// returned.
int CString::Insert(int index, const CString& text)
{
    if (index < 0)
        index = 0;
    if (index > GetLength())
        index = GetLength();
    m_s.insert(static_cast<size_t>(index), text.m_s);
    return GetLength();
}

int CString::Delete(int index, int count)
{
    if (index < 0)
        index = 0;
    // erase stops at the end of the string, so Delete(3, 100) on "abcde" leaves "abc".
    if (count > 0 && index < GetLength())
        m_s.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

// ---------------------------------------------------------------------------------------------
// printf-style formatting

namespace vxfmt {
namespace {

// A width or precision of -1 means it was not given; type is the letter that ends the conversion.
struct Conversion {
    bool left = false, plus = false, space = false, alt = false, zero = false;
    int width = -1;
    int precision = -1;
    char16_t type = 0;
};

// Pads body out to the width. Left justification wins over the zero flag, which applies only to
// numbers: "-42" at width 6 with zero becomes "-00042".
void Pad(std::u16string& out, const std::u16string& body, const Conversion& sp, bool numeric)
{
    int w = sp.width;
    int len = static_cast<int>(body.size());
    if (w <= len) {
        out += body;
        return;
    }
    int fill = w - len;
    if (sp.left) {
        out += body;
        out.append(fill, u' ');
    } else if (sp.zero && numeric) {
        // Zeros go after the sign and any 0x prefix.
        size_t lead = 0;
        if (!body.empty() && (body[0] == u'-' || body[0] == u'+' || body[0] == u' '))
            lead = 1;
        if (body.size() >= lead + 2 && body[lead] == u'0' && (body[lead + 1] == u'x' || body[lead + 1] == u'X'))
            lead += 2;
        out.append(body, 0, lead);
        out.append(fill, u'0');
        out.append(body, lead, std::u16string::npos);
    } else {
        out.append(fill, u' ');
        out += body;
    }
}

std::u16string Widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// A floating argument is truncated toward zero through int64_t before integer formatting.
std::u16string FormatInteger(const Arg& a, const Conversion& sp)
{
    bool neg = false;
    uint64_t mag;
    char t = static_cast<char>(sp.type);
    bool isSignedType = (t == 'd' || t == 'i');
    uint64_t u = a.u;
    if (a.kind == Arg::Kind::Floating)
        u = static_cast<uint64_t>(static_cast<int64_t>(a.d));
    if (isSignedType) {
        int64_t v = (a.kind == Arg::Kind::Unsigned) ? static_cast<int64_t>(a.u) : a.i;
        if (a.kind == Arg::Kind::Floating)
            v = static_cast<int64_t>(a.d);
        neg = v < 0;
        mag = neg ? (0 - static_cast<uint64_t>(v)) : static_cast<uint64_t>(v);
    } else {
        // Unsigned conversions of a signed value show its two's complement at the argument's width.
        mag = u;
        // A 4-byte argument keeps only its low 32 bits, so an a.u of 0xFFFFFFFFFFFFFFFF prints as
        // ffffffff with %x.
        if (a.bytes < 8 && a.kind != Arg::Kind::Floating)
            mag &= (uint64_t(1) << (a.bytes * 8)) - 1;
    }
    int base = 10;
    bool upper = false;
    if (t == 'x' || t == 'X' || t == 'p') {
        base = 16;
        upper = (t == 'X');
    } else if (t == 'o') {
        base = 8;
    }
    std::string digits;
    // Zero with precision 0 yields no digits at all, as in C printf.
    if (mag == 0) {
        if (sp.precision != 0)
            digits = "0";
    } else {
        while (mag) {
            int d = static_cast<int>(mag % base);
            digits.push_back(static_cast<char>(d < 10 ? '0' + d : (upper ? 'A' : 'a') + d - 10));
            mag /= base;
        }
        std::reverse(digits.begin(), digits.end());
    }
    // Precision is a minimum digit count: 42 with %.5d gives "00042".
    if (sp.precision > 0 && static_cast<int>(digits.size()) < sp.precision)
        digits.insert(0, sp.precision - digits.size(), '0');
    std::string prefix;
    if (isSignedType) {
        if (neg)
            prefix = "-";
        else if (sp.plus)
            prefix = "+";
        else if (sp.space)
            prefix = " ";
    } else if (sp.alt && base == 16 && u != 0) {
        // The hex prefix uses u, the value before masking, so zero never gets "0x"; octal adds one
        // leading 0 only when the digits do not already start with one.
        prefix = upper ? "0X" : "0x";
    } else if (sp.alt && base == 8 && (digits.empty() || digits[0] != '0')) {
        prefix = "0";
    }
    return Widen(prefix + digits);
}

std::u16string FormatFloating(double v, const Conversion& sp)
{
    char t = static_cast<char>(sp.type);
    // Precision defaults to 6; for %g a precision of 0 is treated as 1.
    int prec = sp.precision < 0 ? 6 : sp.precision;
    bool upper = (t == 'E' || t == 'G' || t == 'F');
    std::string body;
    // signbit catches -0.0 and a NaN whose sign bit is set, so both print with a leading '-'.
    bool neg = std::signbit(v);
    double mag = neg ? -v : v;
    if (std::isnan(v)) {
        body = upper ? "NAN" : "nan";
    } else if (std::isinf(v)) {
        body = upper ? "INF" : "inf";
    } else {
        char buf[512];
        std::to_chars_result r;
        if (t == 'e' || t == 'E') {
            r = std::to_chars(buf, buf + sizeof buf, mag, std::chars_format::scientific, prec);
        } else if (t == 'g' || t == 'G') {
            r = std::to_chars(buf, buf + sizeof buf, mag, std::chars_format::general, prec == 0 ? 1 : prec);
        } else {
            r = std::to_chars(buf, buf + sizeof buf, mag, std::chars_format::fixed, prec);
        }
        // A to_chars failure shows as "?" instead of throwing.
        if (r.ec != std::errc())
            body = "?";
        else
            body.assign(buf, r.ptr);
        if (upper)
            for (auto& c : body)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // With '#', a fixed result that has no point gets one: 3.0 with %#.0f gives "3.".
        if (sp.alt && body.find('.') == std::string::npos && (t == 'f' || t == 'F'))
            body += '.';
    }
    std::string prefix;
    if (neg)
        prefix = "-";
    else if (sp.plus)
        prefix = "+";
    else if (sp.space)
        prefix = " ";
    return Widen(prefix + body);
}

// Hands out the arguments in order; one asked for past the end is null.
class ArgCursor {
public:
    explicit ArgCursor(const std::vector<Arg>& args) : m_args(args) {}
    const Arg* Take() { return m_next < m_args.size() ? &m_args[m_next++] : nullptr; }

private:
    const std::vector<Arg>& m_args;
    size_t m_next = 0;
};

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

void ParseFlags(std::u16string_view f, size_t& i, Conversion& sp)
{
    for (; i < f.size(); ++i) {
        char16_t fl = f[i];
        if (fl == u'-')
            sp.left = true;
        else if (fl == u'+')
            sp.plus = true;
        else if (fl == u' ')
            sp.space = true;
        else if (fl == u'#')
            sp.alt = true;
        else if (fl == u'0')
            sp.zero = true;
        else
            break;
    }
}

void ParseWidth(std::u16string_view f, size_t& i, Conversion& sp, ArgCursor& args)
{
    if (i < f.size() && f[i] == u'*') {
        const Arg* w = args.Take();
        // A negative '*' width means left justification with its magnitude; a missing argument
        // gives width 0.
        int wv = w ? static_cast<int>(w->i) : 0;
        if (wv < 0) {
            sp.left = true;
            wv = -wv;
        }
        sp.width = wv;
        ++i;
        return;
    }
    while (i < f.size() && IsDigit(f[i])) {
        // A leading '0' has already been consumed as a flag by ParseFlags, so only the remaining
        // digits build the width.
        sp.width = (sp.width < 0 ? 0 : sp.width) * 10 + (f[i] - u'0');
        ++i;
    }
}

void ParsePrecision(std::u16string_view f, size_t& i, Conversion& sp, ArgCursor& args)
{
    if (i >= f.size() || f[i] != u'.')
        return;
    ++i;
    sp.precision = 0;
    if (i < f.size() && f[i] == u'*') {
        const Arg* p = args.Take();
        // A bare '.' gives precision 0, and a negative '*' precision counts as not given (-1).
        sp.precision = p ? static_cast<int>(p->i) : 0;
        if (sp.precision < 0)
            sp.precision = -1;
        ++i;
        return;
    }
    while (i < f.size() && IsDigit(f[i])) {
        sp.precision = sp.precision * 10 + (f[i] - u'0');
        ++i;
    }
}

// Length prefixes carry no meaning here: the argument knows its own type.
void SkipLengthPrefixes(std::u16string_view f, size_t& i)
{
    while (i < f.size()) {
        char16_t l = f[i];
        // The loop consumes runs such as "ll" or "I64" in one pass.
        if (l == u'h' || l == u'l' || l == u'L' || l == u'z' || l == u'j' || l == u't' || l == u'q') {
            ++i;
        } else if (l == u'I' && i + 2 < f.size() && f[i + 1] == u'6' && f[i + 2] == u'4') {
            i += 3;
        } else if (l == u'I' && i + 2 < f.size() && f[i + 1] == u'3' && f[i + 2] == u'2') {
            i += 3;
        } else {
            break;
        }
    }
}

// Reads the conversion after a '%' up to its type letter; false when the format ends first.
bool ParseConversion(std::u16string_view f, size_t& i, Conversion& sp, ArgCursor& args)
{
    ParseFlags(f, i, sp);
    ParseWidth(f, i, sp, args);
    ParsePrecision(f, i, sp, args);
    SkipLengthPrefixes(f, i);
    if (i >= f.size())
        return false;
    sp.type = f[i++];
    return true;
}

void AppendInteger(std::u16string& out, const Arg& a, const Conversion& sp)
{
    Conversion s2 = sp;
    // A precision turns off zero padding, so 5 with %08.3d becomes five spaces followed by "005".
    if (sp.precision >= 0)
        s2.zero = false;
    Pad(out, FormatInteger(a, s2), s2, true);
}

void AppendPointer(std::u16string& out, const Arg& a, const Conversion& sp)
{
    Conversion s2 = sp;
    // %p always asks for the hex prefix, although zero still gets none, and it is padded with the
    // caller's own flags.
    s2.alt = true;
    Pad(out, FormatInteger(a, s2), sp, true);
}

void AppendFloating(std::u16string& out, const Arg& a, const Conversion& sp)
{
    // Integer arguments are converted to double, so %f accepts any numeric argument.
    double v = a.kind == Arg::Kind::Floating ? a.d
               : a.kind == Arg::Kind::Unsigned ? static_cast<double>(a.u)
                                               : static_cast<double>(a.i);
    Pad(out, FormatFloating(v, sp), sp, true);
}

void AppendChar(std::u16string& out, const Arg& a, const Conversion& sp)
{
    // Only the low 16 bits are kept, so exactly one UTF-16 unit is written.
    Pad(out, std::u16string(1, static_cast<char16_t>(a.u & 0xFFFF)), sp, false);
}

void AppendText(std::u16string& out, const Arg& a, const Conversion& sp)
{
    std::u16string_view t;
    std::u16string conv;
    if (a.kind == Arg::Kind::Text) {
        // A non-empty owned string takes precedence over the text view.
        t = a.owned.empty() ? a.text : std::u16string_view(a.owned);
    } else {
        // A number given for %s is shown as a number rather than read as a pointer.
        Conversion ds;
        ds.type = a.kind == Arg::Kind::Floating ? u'g' : u'd';
        conv = a.kind == Arg::Kind::Floating ? FormatFloating(a.d, ds) : FormatInteger(a, ds);
        t = conv;
    }
    // Precision cuts text by UTF-16 units, which can split a surrogate pair.
    if (sp.precision >= 0 && static_cast<size_t>(sp.precision) < t.size())
        t = t.substr(0, sp.precision);
    Pad(out, std::u16string(t), sp, false);
}

using Appender = void (*)(std::u16string&, const Arg&, const Conversion&);

Appender AppenderFor(char16_t type)
{
    switch (type) {
    case u'd':
    case u'i':
    case u'u':
    case u'x':
    case u'X':
    case u'o':
        return AppendInteger;
    case u'p':
        return AppendPointer;
    case u'f':
    case u'F':
    case u'e':
    case u'E':
    case u'g':
    case u'G':
        return AppendFloating;
    case u'c':
    case u'C':
        return AppendChar;
    case u's':
    case u'S':
        return AppendText;
    default:
        return nullptr;
    }
}

} // namespace

std::u16string FormatArgs(std::u16string_view f, const std::vector<Arg>& args)
{
    std::u16string out;
    ArgCursor cursor(args);
    size_t i = 0;
    while (i < f.size()) {
        char16_t c = f[i];
        if (c != u'%') {
            out.push_back(c);
            ++i;
            continue;
        }
        size_t start = i++;
        // "%%" writes one '%' and takes no argument.
        if (i < f.size() && f[i] == u'%') {
            out.push_back(u'%');
            ++i;
            continue;
        }
        Conversion sp;
        if (!ParseConversion(f, i, sp, cursor)) {
            // An unfinished conversion is copied verbatim from its '%' to the end of the format,
            // which stops the scan.
            out.append(f.substr(start));
            break;
        }
        // An unknown type stays in the output as written; a missing argument leaves the conversion out.
        Appender append = AppenderFor(sp.type);
        // Arguments for '*' were already taken while parsing, even when the type turns out to be
        // unknown, so later conversions receive later arguments.
        if (!append)
            out.append(f.substr(start, i - start));
        else if (const Arg* a = cursor.Take())
            append(out, *a, sp);
    }
    return out;
}

} // namespace vxfmt
