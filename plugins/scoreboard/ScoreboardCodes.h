// The control-code language of scoreboard script lines: an insertion cursor, ten registers that
// persist per scoreboard, editing, numbers written as bytes or digits, checksums, a conditional
// stop and digit encodings. Pure text in, text out; the driver sends what comes out.
#pragma once

#include <cstdint>

#include "foundation/CString.h"

namespace ScoreboardCodes {

constexpr int kRegisterCount = 10;
// The output never grows beyond this many characters: a register used as a fill count must not
// exhaust memory.
constexpr int kMaxOutput = 65535;

// Reads one code at pos: a decimal digit (0-9) or a backslash and two characters read as a
// hexadecimal number (0-255, or -1 when they are not hexadecimal digits). Advances pos past what
// it read; false (pos unchanged) when no code starts there.
bool ParseCode(const CString& text, int& pos, int& value);

// Runs the control codes of input, appending the built text to output (the caller empties it).
// singleByte: the board takes one byte a character (CharMode 0), so the line's text goes in as the
// bytes it will go out as (vx::SingleByte) and the checksums and read-backs see what the board
// gets. What the codes make (escapes, numbers, digit codes, fills) is a byte already and is left as
// it is: a number's byte keeps its low 8 bits whatever the character's value.
void ApplyControlCodes(const CString& input, CString& output, int32_t (&registers)[kRegisterCount],
                       bool singleByte = false);

// Checksums over the low bytes of the first count characters of text.
int32_t XorChecksum(const CString& text, int count, int32_t start);
int32_t SumChecksum(const CString& text, int count, int32_t start);
uint16_t Crc16Reflected(const CString& text, int count, uint16_t start, uint16_t polynomial);
uint32_t Crc32Reflected(const CString& text, int count, uint32_t start, uint32_t polynomial);
uint16_t Crc16Xmodem(const CString& text, int count);

} // namespace ScoreboardCodes
