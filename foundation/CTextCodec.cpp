/*
 * Reading pulls raw units through ReadRawChar (a held-back byte, a UTF-16 unit in either byte
 * order, or byte-order-mark detection). ReadChar then folds line ends, using m_partner to swallow
 * the second half of a CR LF or LF CR pair. PeekAvailable holds one folded character so callers
 * can test for end of input without losing it, and a KX thrown by the port counts as that end.
 * Writing runs WriteText, then WriteChar, then EmitUnit, and an undecided write side is settled
 * from the read side on its first unit.
 */
#include "foundation/CTextCodec.h"

#include "foundation/KX.h"
#include "foundation/SingleByte.h"

namespace {

// A NUL counts as a member of every non-empty set.
bool InSet(char16_t ch, const CString& set)
{
    // An empty set matches nothing, not even NUL; with the set "," a NUL matches.
    return !set.IsEmpty() && (ch == 0 || set.Find(ch) >= 0);
}

} // namespace

void CTextCodec::SetReadLineMode(uint32_t mode)
{
    // Only bits 0-3 change: a word of 0x31 set to LineCRLF becomes 0x34.
    m_readMode = (m_readMode & ~0x0Fu) | (mode & 0x0F);
    // Cleared so an expected half-pair from the old mode is not swallowed.
    m_partner = 0;
    switch (mode & 0x0F) {
    case LineCR:
    case LineCRLF:
        m_lineEnd = u'\r';
        break;
    case LineLF:
    case LineLFCR:
        m_lineEnd = u'\n';
        break;
    default:
        // LineAuto leaves no line-end character, so ReadChar takes it from the first CR or LF
        // read.
        m_lineEnd = 0;
        break;
    }
}

void CTextCodec::ResetReadState()
{
    m_partner = 0;
    m_peeked = 0;
    m_hasPeeked = false;
    m_hasPendingRaw = false;
}

void CTextCodec::CopySettingsFrom(const CTextCodec& other)
{
    m_lineEnd = other.m_lineEnd;
    m_readMode = other.m_readMode;
    m_writeMode = other.m_writeMode;
    m_swap = other.m_swap;
}

uint8_t CTextCodec::ReadRawByte(Port& port)
{
    uint8_t b;
    port.ReadRaw(&b, 1);
    return b;
}

char16_t CTextCodec::ReadRawChar(Port& port)
{
    if (m_hasPendingRaw) {
        m_hasPendingRaw = false;
        return m_pendingRaw;
    }
    switch (GetReadCharMode()) {
    case Char16: {
        uint8_t b[2];
        port.ReadRaw(b, 2);
        // With m_swap 0 the bytes 41 00 give 0x0041; with m_swap 1 the bytes 00 41 do.
        return m_swap ? static_cast<char16_t>((b[0] << 8) | b[1]) : static_cast<char16_t>((b[1] << 8) | b[0]);
    }
    case CharDetect: {
        const uint8_t b1 = ReadRawByte(port);
        // Any other first byte settles 8-bit text at once.
        if (b1 != 0xFF && b1 != 0xFE) {
            SetReadCharMode(Char8);
            return b1;
        }
        uint8_t b2;
        try {
            b2 = ReadRawByte(port);
        } catch (const KX&) {
            // A one-byte file: the byte is its only character.
            SetReadCharMode(Char8);
            return b1;
        }
        if ((b1 == 0xFF && b2 == 0xFE) || (b1 == 0xFE && b2 == 0xFF)) {
            SetReadCharMode(Char16);
            m_swap = b1 == 0xFE ? 1 : 0;
            // The mark FE FF sets m_swap to 1.
            return ReadRawChar(port); // the mark itself is no character
        }
        SetReadCharMode(Char8);
        // For a file starting FF 41, FF is returned now and 41 on the next call.
        m_pendingRaw = b2;
        m_hasPendingRaw = true;
        return b1;
    }
    default:
        return ReadRawByte(port);
    }
}

char16_t CTextCodec::ReadChar(Port& port)
{
    if (m_hasPeeked) {
        m_hasPeeked = false;
        return m_peeked;
    }
    for (;;) {
        const char16_t ch = ReadRawChar(port);
        // In auto mode "a\r\nb" gives 'a', then '\n' (mode LineCR, partner LF), then the LF turns
        // the mode into LineCRLF and is dropped, then 'b'.
        if (m_partner != 0 && ch == m_partner) {
            // The second half of a two-character line end: fixes the pair and is swallowed.
            m_partner = 0;
            if (GetReadLineMode() == LineCR)
                m_readMode = (m_readMode & ~0x0Fu) | LineCRLF;
            else if (GetReadLineMode() == LineLF)
                m_readMode = (m_readMode & ~0x0Fu) | LineLFCR;
            continue;
        }
        // Any other character cancels the expectation, so a lone CR followed by text keeps LineCR.
        m_partner = 0;
        if (GetReadLineMode() == LineAuto) {
            if (ch == u'\n') {
                m_readMode = (m_readMode & ~0x0Fu) | LineLF;
                m_lineEnd = u'\n';
                m_partner = u'\r';
            } else if (ch == u'\r') {
                m_readMode = (m_readMode & ~0x0Fu) | LineCR;
                m_lineEnd = u'\r';
                m_partner = u'\n';
            }
        }
        // A bare CR in LineCRLF still yields '\n'; the partner only makes a following LF vanish.
        if (m_lineEnd != 0 && ch == m_lineEnd) {
            if (GetReadLineMode() == LineCRLF)
                m_partner = u'\n';
            else if (GetReadLineMode() == LineLFCR)
                m_partner = u'\r';
            return u'\n';
        }
        return ch;
    }
}

bool CTextCodec::PeekAvailable(Port& port)
{
    if (!m_hasPeeked) {
        try {
            m_peeked = ReadChar(port);
            m_hasPeeked = true;
        } catch (const KX&) {
        }
    }
    return m_hasPeeked;
}

int CTextCodec::ReadUntil(Port& port, CString& out, const CString& delimiters, const CString& restart, const CString& skip)
{
    for (;;) {
        // Cutting back to this length drops a restarted line while keeping what out held before
        // the call.
        const int base = out.GetLength();
        bool first = true;
        bool skipLine = false;
        for (;;) {
            if (!PeekAvailable(port)) {
                if (skipLine)
                    out.str().resize(base);
                return -1;
            }
            const char16_t ch = ReadChar(port);
            if (first) {
                first = false;
                skipLine = InSet(ch, restart);
            }
            if (InSet(ch, delimiters)) {
                // Returns the delimiter; at end of input -1 is returned and a partly read line
                // that is not being skipped stays in out.
                if (!skipLine)
                    return ch;
                out.str().resize(base);
                break; // start over with the next line
            }
            // Tested after delimiters, so a character in both sets ends the read.
            if (InSet(ch, skip))
                continue;
            out.AppendChar(ch);
        }
    }
}

int CTextCodec::Skip(Port& port, int count)
{
    int dropped = 0;
    // A negative count drops to end of input; a CR LF pair counts as one.
    while ((count < 0 || dropped < count) && PeekAvailable(port)) {
        ReadChar(port);
        ++dropped;
    }
    return dropped;
}

void CTextCodec::SettleWriteCharMode()
{
    if (GetWriteCharMode() != CharDetect)
        return;
    uint32_t mode = GetReadCharMode();
    if (mode == CharDetect)
        mode = m_flavour == Flavour::File ? Char16 : Char8;
    SetWriteCharMode(mode);
}

void CTextCodec::EmitUnit(Port& port, char16_t ch)
{
    SettleWriteCharMode();
    if (GetWriteCharMode() == Char16) {
        uint8_t b[2];
        // Only the stream writes in the swapped order; the file always writes the low byte first.
        if (m_flavour == Flavour::Stream && m_swap) {
            b[0] = static_cast<uint8_t>(ch >> 8);
            b[1] = static_cast<uint8_t>(ch & 0xFF);
        } else {
            b[0] = static_cast<uint8_t>(ch & 0xFF);
            b[1] = static_cast<uint8_t>(ch >> 8);
        }
        port.WriteRaw(b, 2);
    } else {
        const uint8_t b = vx::SingleByte(ch);
        port.WriteRaw(&b, 1);
    }
}

int CTextCodec::WriteChar(Port& port, char16_t ch)
{
    if (ch != u'\n') {
        EmitUnit(port, ch);
        return 1;
    }
    if (GetWriteLineMode() == LineAuto) {
        const uint32_t read = GetReadLineMode();
        // Reading LineLF makes writing LF; if reading is still undecided, CR LF is used.
        SetWriteLineMode(read >= LineCR && read <= LineLFCR ? read : LineCRLF);
    }
    switch (GetWriteLineMode()) {
    case LineCR:
        EmitUnit(port, u'\r');
        return 1;
    case LineCRLF:
        EmitUnit(port, u'\r');
        EmitUnit(port, u'\n');
        return 2;
    case LineLFCR:
        EmitUnit(port, u'\n');
        EmitUnit(port, u'\r');
        return 2;
    default:
        EmitUnit(port, u'\n');
        return 1;
    }
}

int CTextCodec::WriteText(Port& port, const CString& text)
{
    int written = 0;
    // Counts units written, so "a\n" under LineCRLF gives 3.
    for (char16_t ch : text.str())
        written += WriteChar(port, ch);
    return written;
}

int CTextCodec::WriteBOM(Port& port)
{
    SettleWriteCharMode();
    if (GetWriteCharMode() != Char16)
        return 0;
    // Written as FF FE, or FE FF by a stream with m_swap set; 8-bit output writes nothing and
    // returns 0.
    EmitUnit(port, 0xFEFF);
    return 1;
}
