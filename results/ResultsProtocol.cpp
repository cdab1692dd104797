/*
 * Frames to and from the results server pass through here in both directions, in the code set that
 * CurrentCharMode reads. Outgoing, BuildFrame assembles the characters and EncodeChars turns them
 * into bytes in that same mode. Incoming, each received piece goes through one CReplyDecoder. It
 * must stay the same object across pieces so that a split two-byte character survives. The pieces
 * then go into a CReplyBuffer, from which TakeFrame cuts complete frames in arrival order.
 * AddTextOffset, RemoveTextOffset and UnshiftHello map characters one to one and keep lengths.
 */
#include "results/ResultsProtocol.h"

#include "foundation/KRNode.h"
#include "foundation/SingleByte.h"

namespace results {

int CurrentCharMode()
{
    // Without a configuration or that node, the single-byte code set is used.
    if (ConfigRoot) {
        if (KRInt* node = ConfigRoot->GetInt(CString(u"\\Database\\CharMode")))
            return node->m_value;
    }
    return CharModeSingleByte;
}

int FrameSize(int payloadChars, int charMode)
{
    // Single-byte mode gives the characters plus 3; any other mode gives twice the characters plus
    // 3. For example, 10 characters give 13 or 23.
    return charMode == CharModeSingleByte ? payloadChars + 3 : 2 * payloadChars + 3;
}

uint32_t FrameChecksum(const CString& chars, int charMode)
{
    // The single-byte code set counts the bytes that go out; the others keep their low (and high)
    // bytes, as the server counts them.
    uint32_t sum = 0;
    // In two-byte mode 0x0141 adds 0x41 + 0x01 = 66. Modes other than 0 and 1 count only the low
    // byte.
    for (char16_t c : chars.str()) {
        sum += charMode == CharModeSingleByte ? vx::SingleByte(c) : static_cast<uint32_t>(c & 0xFF);
        if (charMode == CharModeUnicode)
            sum += static_cast<uint32_t>(c >> 8);
    }
    return sum;
}

CString BuildFrame(const CString& command, const CString& payload, bool withSize, bool withChecksum, int charMode)
{
    CString frame;
    frame += SOH;
    frame += command;
    if (payload.IsEmpty()) {
        frame += STX;
        frame += ETX;
        frame += EOT;
        return frame;
    }
    // The size counts only the payload, in the code set's units.
    if (withSize)
        frame.AppendFormat(u",PSZ=%d", FrameSize(payload.GetLength(), charMode));
    frame += STX;
    frame += payload;
    frame += ETX;
    if (withChecksum) {
        frame += u"CHK=";
        // The checksum covers every character built so far, from SOH through "CHK=", so "CHK="
        // must be appended first for the counts to match.
        frame.AppendFormat(u"%08lX", FrameChecksum(frame, charMode));
    }
    frame += EOT;
    return frame;
}

std::string EncodeChars(const CString& chars, int charMode)
{
    std::string bytes;
    bytes.reserve(static_cast<size_t>(chars.GetLength()) * (charMode == CharModeSingleByte ? 1 : 2));
    for (char16_t c : chars.str()) {
        if (charMode == CharModeSingleByte) {
            bytes.push_back(static_cast<char>(vx::SingleByte(c)));
        } else {
            bytes.push_back(static_cast<char>(c & 0xFF));
            bytes.push_back(static_cast<char>(c >> 8));
        }
    }
    return bytes;
}

CString AddTextOffset(const CString& text)
{
    CString out = text;
    // Each character is first narrowed to its single byte and then raised modulo 256.
    // RemoveTextOffset lowers modulo 256, so the two undo each other on byte values.
    for (char16_t& c : out.str())
        c = static_cast<char16_t>((vx::SingleByte(c) + TextOffset) & 0xFF);
    return out;
}

CString RemoveTextOffset(const CString& text)
{
    CString out = text;
    for (char16_t& c : out.str())
        c = static_cast<char16_t>((c - TextOffset) & 0xFF);
    return out;
}

CString UnshiftHello(const CString& text)
{
    CString out = text;
    // Characters are lowered in 16 bits, with no modulo 256, unlike RemoveTextOffset.
    for (char16_t& c : out.str())
        c = static_cast<char16_t>(c - HelloShift);
    return out;
}

CString CReplyDecoder::Decode(const char* bytes, int count, int charMode)
{
    CString out;
    if (count <= 0)
        return out;
    if (charMode == CharModeSingleByte) {
        // A byte left over from two-byte mode is dropped when a single-byte piece arrives.
        m_pending = -1;
        for (int i = 0; i < count; ++i)
            out += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]));
        return out;
    }
    int i = 0;
    // Trace: {0x41} then {0x00,0x42,0x00}. The first call yields nothing and keeps 0x41; the
    // second yields 'A' from 0x41 and 0x00, then 'B'.
    if (m_pending >= 0) {
        out += static_cast<char16_t>(m_pending | (static_cast<unsigned char>(bytes[0]) << 8));
        m_pending = -1;
        i = 1;
    }
    for (; i + 1 < count; i += 2)
        out += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                     (static_cast<unsigned char>(bytes[i + 1]) << 8));
    // An odd byte at the end waits for the next piece.
    if (i < count)
        m_pending = static_cast<unsigned char>(bytes[i]);
    return out;
}

bool CReplyBuffer::TakeFrame(CString& frame)
{
    // Only the first EOT counts; later frames stay for the next call.
    int end = m_chars.Find(EOT);
    if (end < 0)
        return false;
    frame = m_chars.Left(end + 1);
    m_chars = m_chars.Mid(end + 1);
    return true;
}

bool FindReplyFrame(CString& command, const CString& buffer)
{
    CString found;
    int soh = buffer.Find(SOH);
    if (soh >= 0)
        found = buffer.Mid(soh + 1, 3);
    // The command is set only when an EOT is present, and it is empty when there was no SOH.
    if (buffer.Find(EOT) < 0)
        return false;
    command = found;
    return true;
}

} // namespace results
