// Stand-ins that the generator takes before asking ICU, each with its reason. Kept short: only what
// the Unicode data lacks or gets wrong for text that goes out one byte a character.
#pragma once

#include <unicode/umachine.h>

struct OwnStandIn {
    UChar32 unit;
    char byte;
};

constexpr OwnStandIn kOwnStandIns[] = {
    // Letters of names that have no decomposition and that ICU's Latin-ASCII leaves out, as the
    // plain letter the names are spelt with in English: the schwa of Azerbaijani (Əliyev, Aliyev),
    // the open o and the ezh of West African and Sami alphabets. (ICU has Ŋ ŋ as N n itself.)
    {0x018F, 'A'}, // Ə LATIN CAPITAL LETTER SCHWA
    {0x0259, 'a'}, // ə LATIN SMALL LETTER SCHWA
    {0x0186, 'O'}, // Ɔ LATIN CAPITAL LETTER OPEN O
    {0x0254, 'o'}, // ɔ LATIN SMALL LETTER OPEN O
    {0x01B7, 'Z'}, // Ʒ LATIN CAPITAL LETTER EZH
    {0x0292, 'z'}, // ʒ LATIN SMALL LETTER EZH
    // Low quotation marks open a quote (German „so“, Polish „tak”): ICU makes them commas, which
    // would split a comma-separated field in two; they stand in as the quotes they are.
    {0x201E, '"'},  // „ DOUBLE LOW-9 QUOTATION MARK
    {0x201A, '\''}, // ‚ SINGLE LOW-9 QUOTATION MARK
};
