// The program's string: UTF-16 code units, with the operations the rest of the code expects of a
// platform string. Lengths and indexes count 16-bit units.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class CString;

namespace vxfmt {

// One argument of a printf-style format, captured with its type so nothing passes through C varargs.
struct Arg {
    enum class Kind { Signed, Unsigned, Floating, Text, Char, Pointer };
    Kind kind = Kind::Signed;
    int64_t i = 0;
    uint64_t u = 0;
    double d = 0;
    int bytes = 4; // width of an integer argument, for %x of a negative value
    std::u16string_view text;
    std::u16string owned; // text converted from UTF-8
    const void* ptr = nullptr;
};

template <typename T>
Arg MakeArg(const T& v);

// Formats with the printf rules the program uses: flags "-+ #0", width and precision (or '*'),
// length prefixes (h, l, ll, I64, L, z) and the types d i u x X o c s S f F e E g G p %.
// Floating point output never depends on the process locale.
std::u16string FormatArgs(std::u16string_view format, const std::vector<Arg>& args);

} // namespace vxfmt

class CString {
public:
    using Char = char16_t;

    CString() = default;
    CString(const char16_t* text);
    CString(const char16_t* text, int length);
    CString(std::u16string text) : m_s(std::move(text)) {}
    CString(std::u16string_view text) : m_s(text) {}
    // Source literals are UTF-8.
    CString(const char* utf8);
    CString(const std::string& utf8);
    CString(char16_t ch, int repeat = 1);
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(const char16_t* text);
    CString& operator=(const char* utf8);
    CString& operator=(char16_t ch);

    // Conversions. FromLatin1: each byte as the unit of the same value. ToLatin1: one byte a unit,
    // vx::SingleByte (a unit up to U+00FF as itself, any other as its plain stand-in).
    static CString FromUtf8(std::string_view utf8);
    static CString FromLatin1(std::string_view bytes);
    std::string ToUtf8() const;
    std::string ToLatin1() const;

    int GetLength() const { return static_cast<int>(m_s.size()); }
    bool IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }
    char16_t GetAt(int index) const;
    void SetAt(int index, char16_t ch);
    char16_t operator[](int index) const { return GetAt(index); }
    const char16_t* c_str() const { return m_s.c_str(); }
    operator const char16_t*() const { return m_s.c_str(); }
    const std::u16string& str() const { return m_s; }
    std::u16string& str() { return m_s; }
    std::u16string_view view() const { return m_s; }

    CString& operator+=(const CString& other);
    CString& operator+=(const char16_t* text);
    CString& operator+=(const char* utf8);
    CString& operator+=(char16_t ch);
    CString& operator+=(char ch);
    void Append(const char16_t* text, int length);
    void AppendChar(char16_t ch) { m_s.push_back(ch); }

    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, const char16_t* b);
    friend CString operator+(const char16_t* a, const CString& b);
    friend CString operator+(const CString& a, const char* b);
    friend CString operator+(const char* a, const CString& b);
    friend CString operator+(const CString& a, char16_t b);

    friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
    friend bool operator==(const CString& a, const char16_t* b) { return a.m_s == b; }
    friend bool operator==(const CString& a, const char* b) { return a == CString(b); }
    friend std::strong_ordering operator<=>(const CString& a, const CString& b) { return a.m_s <=> b.m_s; }

    // <0, 0, >0 by 16-bit unit values; the NoCase forms fold ASCII and Latin-1 letters.
    int Compare(const CString& other) const;
    int CompareNoCase(const CString& other) const;

    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString SpanIncluding(const CString& set) const;
    CString SpanExcluding(const CString& set) const;

    // -1 when not found.
    int Find(char16_t ch, int start = 0) const;
    int Find(const CString& sub, int start = 0) const;
    int ReverseFind(char16_t ch) const;
    int FindOneOf(const CString& set) const;

    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();
    CString& Trim();
    CString& Trim(char16_t ch);
    CString& Trim(const CString& set);
    CString& TrimLeft();
    CString& TrimLeft(char16_t ch);
    CString& TrimLeft(const CString& set);
    CString& TrimRight();
    CString& TrimRight(char16_t ch);
    CString& TrimRight(const CString& set);

    int Replace(char16_t oldCh, char16_t newCh);
    int Replace(const CString& oldText, const CString& newText);
    int Remove(char16_t ch);
    int Insert(int index, char16_t ch);
    int Insert(int index, const CString& text);
    int Delete(int index, int count = 1);

    static char16_t ToUpperChar(char16_t ch);
    static char16_t ToLowerChar(char16_t ch);
    static bool IsSpaceChar(char16_t ch);

    template <typename... Args>
    void Format(const CString& format, const Args&... args)
    {
        m_s = vxfmt::FormatArgs(format.view(), {vxfmt::MakeArg(args)...});
    }
    template <typename... Args>
    void AppendFormat(const CString& format, const Args&... args)
    {
        m_s += vxfmt::FormatArgs(format.view(), {vxfmt::MakeArg(args)...});
    }
    template <typename... Args>
    static CString Formatted(const CString& format, const Args&... args)
    {
        CString s;
        s.Format(format, args...);
        return s;
    }

private:
    std::u16string m_s;
};

template <>
struct std::hash<CString> {
    size_t operator()(const CString& s) const noexcept { return std::hash<std::u16string>()(s.str()); }
};

namespace vxfmt {

template <typename T>
Arg MakeArg(const T& v)
{
    Arg a;
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, char16_t> || std::is_same_v<D, char> || std::is_same_v<D, wchar_t>) {
        a.kind = Arg::Kind::Char;
        a.i = static_cast<int64_t>(static_cast<std::make_unsigned_t<D>>(v));
        a.u = static_cast<uint64_t>(a.i);
        a.bytes = sizeof(D);
    } else if constexpr (std::is_same_v<D, bool>) {
        a.kind = Arg::Kind::Signed;
        a.i = v ? 1 : 0;
        a.u = static_cast<uint64_t>(a.i);
    } else if constexpr (std::is_enum_v<D>) {
        a.kind = Arg::Kind::Signed;
        a.i = static_cast<int64_t>(v);
        a.u = static_cast<uint64_t>(a.i);
        a.bytes = sizeof(D);
    } else if constexpr (std::is_integral_v<D> && std::is_signed_v<D>) {
        a.kind = Arg::Kind::Signed;
        a.i = v;
        a.u = static_cast<uint64_t>(static_cast<std::make_unsigned_t<D>>(v));
        a.bytes = sizeof(D);
    } else if constexpr (std::is_integral_v<D>) {
        a.kind = Arg::Kind::Unsigned;
        a.u = v;
        a.i = static_cast<int64_t>(v);
        a.bytes = sizeof(D);
    } else if constexpr (std::is_floating_point_v<D>) {
        a.kind = Arg::Kind::Floating;
        a.d = static_cast<double>(v);
    } else if constexpr (std::is_base_of_v<CString, D>) {
        a.kind = Arg::Kind::Text;
        a.text = v.view();
    } else if constexpr (std::is_same_v<D, std::u16string> || std::is_same_v<D, std::u16string_view>) {
        a.kind = Arg::Kind::Text;
        a.text = v;
    } else if constexpr (std::is_same_v<D, const char16_t*> || std::is_same_v<D, char16_t*>) {
        a.kind = Arg::Kind::Text;
        const char16_t* p = v; // an array argument decays here, so the null test is meaningful
        a.text = p ? std::u16string_view(p) : std::u16string_view(u"(null)");
    } else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
        a.kind = Arg::Kind::Text;
        const char* p = v;
        a.owned = CString::FromUtf8(p ? std::string_view(p) : std::string_view("(null)")).str();
    } else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) {
        a.kind = Arg::Kind::Text;
        a.owned = CString::FromUtf8(v).str();
    } else if constexpr (std::is_pointer_v<D>) {
        a.kind = Arg::Kind::Pointer;
        a.ptr = static_cast<const void*>(v);
        a.u = reinterpret_cast<uintptr_t>(v);
    } else {
        static_assert(sizeof(T) == 0, "type cannot be formatted");
    }
    return a;
}

} // namespace vxfmt
