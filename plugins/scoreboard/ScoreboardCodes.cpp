/*
 * Runs the control codes in one script line and builds the text it makes. Plain characters go in
 * at a movable cursor, and a backslash with two lowercase hex digits goes in as one character. Any
 * other backslash is read as a letter, an optional lowercase modifier and a code, and handed to
 * Command. U and X set operands for the next command only. The ten registers are borrowed from the
 * caller, so their values carry over from line to line. The checksum helpers at the end are also
 * used by the F command.
 */
#include "plugins/scoreboard/ScoreboardCodes.h"

#include <algorithm>

#include "foundation/SingleByte.h"

namespace ScoreboardCodes {

namespace {

int HexDigit(char16_t ch)
{
    if (ch >= u'0' && ch <= u'9')
        return ch - u'0';
    if (ch >= u'a' && ch <= u'f')
        return ch - u'a' + 10;
    if (ch >= u'A' && ch <= u'F')
        return ch - u'A' + 10;
    return -1;
}

// Only lowercase digits make an inline escape, so in "\4F" the F breaks the escape and the
// backslash is read as a command.
bool IsLowerHex(char16_t ch) { return (ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'f'); }

// One line's interpreter state; the registers belong to the scoreboard and outlive it.
class Machine {
public:
    // m_out refers to the CString's own storage, so every edit lands directly in the caller's
    // built string.
    Machine(CString& out, int32_t (&regs)[kRegisterCount], bool singleByte)
        : m_out(out.str()), m_regs(regs), m_singleByte(singleByte)
    {
    }

    void Run(const CString& input);

private:
    std::u16string& m_out;
    int32_t (&m_regs)[kRegisterCount];
    const bool m_singleByte;
    // m_cursor is an index into m_out, always between 0 and Length(); m_u and m_x are -1 when
    // unset.
    int m_cursor = 0;
    int m_u = -1;
    int m_x = -1;
    bool m_halt = false;

    int Length() const { return static_cast<int>(m_out.size()); }
    // Registers outside R0-R9 read 0 and forget what is written to them.
    int32_t Get(int n) const { return n >= 0 && n < kRegisterCount ? m_regs[n] : 0; }
    void Set(int n, int32_t v)
    {
        if (n >= 0 && n < kRegisterCount)
            m_regs[n] = v;
    }
    bool USelectsRegister() const { return m_u >= 0 && m_u < kRegisterCount; }
    int Room() const { return std::max(0, kMaxOutput - Length()); }
    void InsertAtCursor(const std::u16string& text)
    {
        m_out.insert(static_cast<size_t>(m_cursor), text);
        m_cursor += static_cast<int>(text.size());
    }
    // Out-of-range reads give 0, so ReadNumber can read past the end without checking.
    char16_t CharAt(int i) const { return i >= 0 && i < Length() ? m_out[static_cast<size_t>(i)] : 0; }
    // Counts from the cursor to the end, capped by X when set: length 10, cursor 4, X 3 gives 3.
    int CountFromCursor() const
    {
        int m = Length() - m_cursor;
        if (m_x >= 0)
            m = std::min(m, m_x);
        return std::max(m, 0);
    }

    void Command(char16_t letter, char16_t modifier, int n);
    void Arithmetic(char16_t letter, int n);
    void WriteNumber(int n);
    void ReadNumber(int n);
    void Checksum(int n);
    void Halt(char16_t modifier, int n);
    void Digits(int n);
};

void Machine::Run(const CString& input)
{
    const int len = input.GetLength();
    int pos = 0;
    char16_t before = 0; // the plain character before this one, for its single-byte stand-in
    while (pos < len && !m_halt) {
        const char16_t ch = input.GetAt(pos);
        if (ch != u'\\') {
            // At the limit, plain characters are still consumed but dropped.
            if (Length() < kMaxOutput)
                InsertAtCursor(std::u16string(1, m_singleByte ? char16_t(vx::SingleByte(ch, before)) : ch));
            before = ch;
            ++pos;
            continue;
        }
        before = 0;
        // pos + 2 < len ensures both hex characters exist; "\1f" inserts the character 31.
        if (pos + 2 < len && IsLowerHex(input.GetAt(pos + 1)) && IsLowerHex(input.GetAt(pos + 2))) {
            const char16_t value = static_cast<char16_t>(HexDigit(input.GetAt(pos + 1)) * 16 + HexDigit(input.GetAt(pos + 2)));
            if (Length() < kMaxOutput)
                InsertAtCursor(std::u16string(1, value));
            pos += 3;
            continue;
        }
        ++pos; // the backslash
        // A trailing lone backslash ends the line.
        if (pos >= len)
            break;
        const char16_t letter = input.GetAt(pos++);
        char16_t modifier = 0;
        if (pos < len && input.GetAt(pos) >= u'a' && input.GetAt(pos) <= u'z')
            modifier = input.GetAt(pos++);
        int n = 0;
        // With no code after the letter, the letter and modifier are dropped and scanning resumes
        // at the unread character.
        if (!ParseCode(input, pos, n))
            continue;
        Command(letter, modifier, n);
    }
}

void Machine::Command(char16_t letter, char16_t modifier, int n)
{
    switch (letter) {
    case u'U':
        // U and X return early, so they survive to configure the next command.
        m_u = modifier == u'i' ? Get(n) : n;
        return;
    case u'X':
        m_x = modifier == u'i' ? Get(n) : n;
        return;
    case u'=': case u'+': case u'-': case u'*': case u'/': case u'#':
    case u'&': case u'|': case u'^': case u'<': case u'>': case u'~':
        Arithmetic(letter, n);
        break;
    case u'L': {
        // A U value outside 0-9 selects no register, so the count falls back to n; 0 means all the
        // way to the start (cursor 5, "\L0" gives cursor 0).
        int64_t count = USelectsRegister() ? Get(m_u) : n;
        if (count == 0)
            count = m_cursor;
        const int64_t d = std::clamp<int64_t>(count, 0, m_cursor);
        m_cursor -= static_cast<int>(d);
        break;
    }
    case u'R': {
        int64_t count = USelectsRegister() ? Get(m_u) : n;
        const int room = Length() - m_cursor;
        if (count == 0)
            count = room;
        const int64_t d = std::clamp<int64_t>(count, 0, room);
        m_cursor += static_cast<int>(d);
        break;
    }
    // B deletes before the cursor and moves it back. With X set, the count becomes Length - X:
    // length 12, X 8, cursor 12 deletes 4.
    case u'B': {
        int64_t count = USelectsRegister() ? Get(m_u) : n;
        if (count == 0)
            count = Length();
        if (m_x >= 0)
            count = static_cast<int64_t>(Length()) - m_x;
        const int64_t d = std::clamp<int64_t>(count, 0, m_cursor);
        m_cursor -= static_cast<int>(d);
        m_out.erase(static_cast<size_t>(m_cursor), static_cast<size_t>(d));
        break;
    }
    // D deletes after the cursor without moving it; a zero or negative result deletes nothing.
    case u'D': {
        int64_t count = USelectsRegister() ? Get(m_u) : n;
        if (count == 0)
            count = Length() - m_cursor;
        if (m_x >= 0)
            count = static_cast<int64_t>(Length()) - m_x;
        const int64_t w = std::min<int64_t>(count, Length() - m_cursor);
        if (w > 0)
            m_out.erase(static_cast<size_t>(m_cursor), static_cast<size_t>(w));
        break;
    }
    case u'I': {
        int64_t count = USelectsRegister() ? Get(m_u) : n;
        char16_t fill = u' ';
        if (modifier == u'c' && m_x >= 0)
            fill = static_cast<char16_t>(m_x);
        else if (modifier != u'c' && m_x >= 0)
            count = static_cast<int64_t>(m_x) - Length();
        count = std::clamp<int64_t>(count, 0, Room());
        m_out.insert(static_cast<size_t>(m_cursor), static_cast<size_t>(count), fill);
        break;
    }
    case u'O':
        WriteNumber(n);
        break;
    case u'S':
        ReadNumber(n);
        break;
    case u'F':
        Checksum(n);
        break;
    case u'H':
        Halt(modifier, n);
        break;
    case u'P':
        Digits(n);
        break;
    default:
        break;
    }
    // Every command except U and X clears both, unknown letters included.
    m_u = -1;
    m_x = -1;
}

// The operand comes from the register U selects, else X, else 1, so "\+3" adds 1 to R3. Unsigned
// casts make overflow wrap. Dividing by 0 gives 0, and so do # by 0 and # by -1. Shifts use only
// the low five bits.
void Machine::Arithmetic(char16_t letter, int n)
{
    const int32_t p = USelectsRegister() ? Get(m_u) : (m_x >= 0 ? m_x : 1);
    const int32_t r = Get(n);
    const uint32_t ur = static_cast<uint32_t>(r);
    const uint32_t up = static_cast<uint32_t>(p);
    int32_t v = r;
    switch (letter) {
    case u'=': v = p; break;
    case u'+': v = static_cast<int32_t>(ur + up); break;
    case u'-': v = static_cast<int32_t>(ur - up); break;
    case u'*': v = static_cast<int32_t>(ur * up); break;
    case u'/':
        if (p == 0)
            v = 0;
        else if (p == -1)
            v = static_cast<int32_t>(0u - ur); // INT_MIN / -1 wraps instead of trapping
        else
            v = r / p;
        break;
    case u'#':
        v = (p == 0 || p == -1) ? 0 : r % p;
        break;
    case u'&': v = r & p; break;
    case u'|': v = r | p; break;
    case u'^': v = r ^ p; break;
    case u'<': v = static_cast<int32_t>(ur << (up & 31u)); break;
    case u'>': v = r >> (up & 31u); break;
    case u'~': v = ~r; break;
    default: break;
    }
    Set(n, v);
}

// The width is X capped at 10, default 1. U 1 writes bytes high first, U 2-5 write decimal
// zero-padded to at least the width, and anything else writes bytes low first.
void Machine::WriteNumber(int n)
{
    const int w = m_x >= 0 ? std::min(m_x, 10) : 1;
    const int64_t value = Get(n);
    std::u16string text;
    auto byteAt = [&](int k) {
        const int shift = std::min(8 * k, 63);
        return static_cast<char16_t>(static_cast<uint64_t>(value >> shift) & 0xFFFFu);
    };
    switch (m_u) {
    case 1:
        for (int k = w - 1; k >= 0; --k)
            text.push_back(byteAt(k));
        break;
    case 2: case 3:
        text = CString::Formatted("%*.*d", w, w, static_cast<int32_t>(value)).str();
        break;
    case 4: case 5:
        text = CString::Formatted("%-*.*d", w, w, static_cast<int32_t>(value)).str();
        break;
    default:
        for (int k = 0; k < w; ++k)
            text.push_back(byteAt(k));
        break;
    }
    // If the whole text does not fit, nothing is written.
    if (static_cast<int>(text.size()) > Room())
        return;
    m_out.insert(static_cast<size_t>(m_cursor), text);
    // The cursor advances by the width, not by the length of the text.
    m_cursor += w;
}

// Reads at the cursor without moving it. U 1 reads up to 4 characters low byte first, U 2 high
// byte first: 0x01, 0x02 with U 2 and X 2 gives 258. Otherwise it reads a signed decimal of up to
// X (cap 10, default 1) characters.
void Machine::ReadNumber(int n)
{
    const int a = m_x >= 0 ? m_x : 1;
    if (m_u == 1 || m_u == 2) {
        const int m = std::min(a, 4);
        uint32_t v = 0;
        for (int k = 0; k < m; ++k) {
            const uint32_t ch = CharAt(m_cursor + k);
            const int shift = m_u == 1 ? 8 * k : 8 * (m - 1 - k);
            v |= ch << shift;
        }
        Set(n, static_cast<int32_t>(v));
        return;
    }
    const int m = std::min(a, 10);
    int i = m_cursor;
    const int end = std::min(Length(), m_cursor + std::max(m, 0));
    bool negative = false;
    if (i < end && (CharAt(i) == u'-' || CharAt(i) == u'+')) {
        negative = CharAt(i) == u'-';
        ++i;
    }
    uint32_t v = 0;
    bool any = false;
    for (; i < end && CharAt(i) >= u'0' && CharAt(i) <= u'9'; ++i) {
        v = v * 10u + static_cast<uint32_t>(CharAt(i) - u'0');
        any = true;
    }
    // Without a digit the register keeps its value.
    if (any)
        Set(n, static_cast<int32_t>(negative ? 0u - v : v));
}

// m is counted from the cursor (capped by X), and the helpers take the first m characters of the
// whole output. Rn seeds XOR, sum and the CRCs, and Rn+1 gives the CRC polynomial (it reads 0 when
// n is 9). The result replaces Rn.
void Machine::Checksum(int n)
{
    const int m = CountFromCursor();
    const CString text(m_out);
    switch (m_u) {
    case 1:
        Set(n, XorChecksum(text, m, Get(n)));
        break;
    case 2:
        Set(n, SumChecksum(text, m, Get(n)));
        break;
    case 3:
        Set(n, Crc16Reflected(text, m, static_cast<uint16_t>(Get(n)), static_cast<uint16_t>(Get(n + 1))));
        break;
    case 4:
        Set(n, static_cast<int32_t>(Crc32Reflected(text, m, static_cast<uint32_t>(Get(n)), static_cast<uint32_t>(Get(n + 1)))));
        break;
    default:
        Set(n, Crc16Xmodem(text, m));
        break;
    }
}

// Compares Rn with the U register, else X, else 0. Modifiers e, n, g, h, l and m test =, !=, >,
// >=, < and <=. With no or another modifier it never stops. A stop discards the rest of the input.
void Machine::Halt(char16_t modifier, int n)
{
    const int32_t v = USelectsRegister() ? Get(m_u) : (m_x >= 0 ? m_x : 0);
    const int32_t r = Get(n);
    bool stop = false;
    switch (modifier) {
    case u'e': stop = r == v; break;
    case u'n': stop = r != v; break;
    case u'g': stop = r > v; break;
    case u'h': stop = r >= v; break;
    case u'l': stop = r < v; break;
    case u'm': stop = r <= v; break;
    default: break;
    }
    if (stop)
        m_halt = true;
}

void Machine::Digits(int n)
{
    const int m = CountFromCursor();
    const size_t at = static_cast<size_t>(m_cursor);
    // Each character from the cursor becomes (R1 + i) << 4, plus the complement of its digit in
    // the low four bits (0 for a non-digit). R1 = 2 and "5" gives 42, and R1 then grows by m.
    if (n == 1) {
        const uint32_t base = static_cast<uint32_t>(Get(1));
        for (int i = 0; i < m; ++i) {
            const char16_t c = m_out[at + i];
            uint32_t v = (base + static_cast<uint32_t>(i)) << 4;
            if (c >= u'0' && c <= u'9')
                v |= ~static_cast<uint32_t>(c - u'0') & 0x0Fu;
            m_out[at + i] = static_cast<char16_t>(v & 0xFFFFu);
        }
        Set(1, static_cast<int32_t>(base + static_cast<uint32_t>(m)));
    } else if (n == 2) {
        static const char16_t kSegments[10] = {0x40, 0x79, 0x24, 0x30, 0x19, 0x12, 0x02, 0x78, 0x00, 0x18};
        for (int i = 0; i < m; ++i) {
            const char16_t c = m_out[at + i];
            m_out[at + i] = (c >= u'0' && c <= u'9') ? kSegments[c - u'0'] : char16_t(0xFF);
        }
    } else {
        // Any other code reverses the counted span in place.
        std::reverse(m_out.begin() + static_cast<std::ptrdiff_t>(at), m_out.begin() + static_cast<std::ptrdiff_t>(at + m));
    }
}

// Only the low byte of each character enters a checksum.
uint8_t ByteAt(const CString& text, int i) { return static_cast<uint8_t>(text.GetAt(i) & 0xFF); }
// Bounds count to the text, so a negative or oversized count cannot index past it.
int Clip(const CString& text, int count) { return std::clamp(count, 0, text.GetLength()); }

} // namespace

bool ParseCode(const CString& text, int& pos, int& value)
{
    const int len = text.GetLength();
    if (pos < 0 || pos >= len)
        return false;
    const char16_t ch = text.GetAt(pos);
    if (ch >= u'0' && ch <= u'9') {
        value = ch - u'0';
        ++pos;
        return true;
    }
    // A backslash with fewer than two characters after it is no code. One followed by two non-hex
    // characters still consumes three and gives -1, which reads as register value 0.
    if (ch != u'\\' || pos + 2 >= len)
        return false;
    const int hi = HexDigit(text.GetAt(pos + 1));
    const int lo = HexDigit(text.GetAt(pos + 2));
    value = (hi < 0 || lo < 0) ? -1 : hi * 16 + lo;
    pos += 3;
    return true;
}

void ApplyControlCodes(const CString& input, CString& output, int32_t (&registers)[kRegisterCount], bool singleByte)
{
    // Building in a fresh string keeps output's earlier text out of the cursor's reach.
    CString built;
    Machine machine(built, registers, singleByte);
    machine.Run(input);
    output += built;
}

int32_t XorChecksum(const CString& text, int count, int32_t start)
{
    uint32_t v = static_cast<uint32_t>(start);
    for (int i = 0, m = Clip(text, count); i < m; ++i)
        v ^= ByteAt(text, i);
    return static_cast<int32_t>(v);
}

int32_t SumChecksum(const CString& text, int count, int32_t start)
{
    uint32_t v = static_cast<uint32_t>(start);
    for (int i = 0, m = Clip(text, count); i < m; ++i)
        v += ByteAt(text, i);
    return static_cast<int32_t>(v);
}

// Shifts out the low bit first, so polynomial is expected in bit-reversed form.
uint16_t Crc16Reflected(const CString& text, int count, uint16_t start, uint16_t polynomial)
{
    uint16_t v = start;
    for (int i = 0, m = Clip(text, count); i < m; ++i) {
        v ^= ByteAt(text, i);
        for (int b = 0; b < 8; ++b)
            v = (v & 1u) ? static_cast<uint16_t>((v >> 1) ^ polynomial) : static_cast<uint16_t>(v >> 1);
    }
    return v;
}

uint32_t Crc32Reflected(const CString& text, int count, uint32_t start, uint32_t polynomial)
{
    uint32_t v = start;
    for (int i = 0, m = Clip(text, count); i < m; ++i) {
        v ^= ByteAt(text, i);
        for (int b = 0; b < 8; ++b)
            v = (v & 1u) ? (v >> 1) ^ polynomial : v >> 1;
    }
    return v;
}

// CRC-16/XMODEM: high bit first, polynomial 0x1021, start 0.
uint16_t Crc16Xmodem(const CString& text, int count)
{
    uint16_t v = 0;
    for (int i = 0, m = Clip(text, count); i < m; ++i) {
        v ^= static_cast<uint16_t>(ByteAt(text, i) << 8);
        for (int b = 0; b < 8; ++b)
            v = (v & 0x8000u) ? static_cast<uint16_t>((v << 1) ^ 0x1021u) : static_cast<uint16_t>(v << 1);
    }
    return v;
}

} // namespace ScoreboardCodes
