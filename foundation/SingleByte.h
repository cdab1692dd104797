// The byte a text character becomes wherever text goes out one byte a character: 8-bit text files,
// the log, the people file, and boards and the results server in their single-byte code set.
#pragma once

#include <cstdint>

namespace vx {

// A unit up to U+00FF is its own byte, as files and peers have always read it. Any other unit
// becomes a plain stand-in: the base letter where it has one (Š S, ć c, ț t, Ł L), else the plain
// letter names are spelt with in English (Ə A, ŋ n), Greek and Cyrillic letters as ICU spells them
// in Latin letters (Π P, Ж Z), a plain sign for common punctuation (dashes '-', curly and low
// quotes ' and "), otherwise '?' (CJK among them). A unit above U+00FF
// never becomes a control code (below 0x20, 0x7F or 0x80-0x9F), and every unit, half of a
// surrogate pair too, gives exactly one byte, so a count of characters stays a count of bytes.
uint8_t SingleByte(char16_t unit);

// The byte of a unit that follows `before` in a text: where the Latin spelling reads the letter
// otherwise after that one (the Greek υ alone is y, in ου, αυ, ευ it is u: Papadopoulos), that
// letter; else SingleByte(unit). Text goes out with this form, one byte a unit all the same.
uint8_t SingleByte(char16_t unit, char16_t before);

} // namespace vx
