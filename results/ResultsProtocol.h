// The frames spoken with the results server: building a frame, turning characters into bytes and
// back for the code set in use, the two character scrambles both ends share, and cutting complete
// frames out of what has arrived. Nothing here does I/O.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/CString.h"

namespace results {

constexpr char16_t SOH = 0x01;
constexpr char16_t STX = 0x02;
constexpr char16_t ETX = 0x03;
constexpr char16_t EOT = 0x04;

// Code set of the link ("\Database\CharMode"): 0 one byte per character, 1 (and anything else)
// two bytes, little-endian.
constexpr int CharModeSingleByte = 0;
constexpr int CharModeUnicode = 1;

// Shared with the server: the hello reply's text arrives with every character raised by this
// amount; in the single-byte code set the start-list and results payloads travel with every
// character raised by the text offset (modulo 256, so that no character of ordinary text can
// turn into one of the four frame characters).
constexpr int HelloShift = 3;
constexpr int TextOffset = 0x7B;

// The hello frame, always written out whole.
constexpr const char16_t* HelloCommand = u"HVX";
constexpr const char16_t* HelloPayload = u"VextraLite Version: 1.92";

// A largest frame: a peer that sends more without ending its frame is cut off.
constexpr int MaxFrameChars = 1 << 20;

// "\Database\CharMode", read afresh at every use (0 without a configuration).
int CurrentCharMode();

// The whole frame as characters: SOH, command, optional ",PSZ=n", STX, payload, ETX, optional
// "CHK=%08lX", EOT. An empty payload gives SOH command STX ETX EOT whatever was asked.
CString BuildFrame(const CString& command, const CString& payload, bool withSize, bool withChecksum, int charMode);
// The size field's number and the checksum as the frame carries them.
int FrameSize(int payloadChars, int charMode);
uint32_t FrameChecksum(const CString& chars, int charMode);

// Characters as they go on the wire: one byte each in the single-byte code set (vx::SingleByte),
// else both bytes, low first.
std::string EncodeChars(const CString& chars, int charMode);

// The text offset of the single-byte code set, added to the byte each character goes out as
// (vx::SingleByte) or removed from a received one.
CString AddTextOffset(const CString& text);
CString RemoveTextOffset(const CString& text);
// Undoes the hello shift on every character.
CString UnshiftHello(const CString& text);

// Received bytes to characters. In the two-byte code set a byte left over from one piece is kept
// and paired with the first byte of the next, so a character split across two pieces survives.
class CReplyDecoder {
public:
    CString Decode(const char* bytes, int count, int charMode);
    void Reset() { m_pending = -1; }
    bool HasPendingByte() const { return m_pending >= 0; }

private:
    int m_pending = -1;
};

// Received characters, cut into frames. A frame ends at its EOT; it is taken out of the buffer
// before anyone handles it, and whatever followed it stays for the next frame.
class CReplyBuffer {
public:
    void Append(const CString& chars) { m_chars += chars; }
    // The oldest complete frame (everything up to and including the first EOT), removed from the
    // buffer; false when no EOT has arrived yet.
    bool TakeFrame(CString& frame);
    // More characters than any frame may hold, still without an EOT.
    bool Overflowed() const { return m_chars.GetLength() > MaxFrameChars; }
    void Clear() { m_chars.Empty(); }
    int GetLength() const { return m_chars.GetLength(); }
    const CString& Text() const { return m_chars; }

private:
    CString m_chars;
};

// Command of a received frame: the three characters after the first SOH (fewer when the text ends
// sooner), empty without SOH. True when the text holds an EOT.
bool FindReplyFrame(CString& command, const CString& buffer);

} // namespace results
