// Writes the table behind vx::SingleByte: for every UTF-16 unit above U+00FF that has a plain
// single-byte stand-in, that byte. Letters take the base letter of their compatibility
// decomposition (NFKD: Š S, ǅ D, ﬁ f); Greek and Cyrillic letters the base letter of the first
// character of ICU's Greek-Latin and Cyrillic-Latin (Π P, ό o, Ж Z, И I); what has none, and most
// punctuation, takes the first character of ICU's Latin-ASCII transliteration (Ł L, đ d, ı i, en
// dash '-', curly quotes ' and "). A few units take their stand-in from own_stand_ins.h instead
// (Ə A, low quotes as quotes, not commas). Units with none of these are left out of the table and
// go out as '?'.
//
// Beside it, the pairs where a letter reads otherwise after the one before it, as those
// transliterations read it in a word (the Greek υ is y alone but u in ου, αυ, ευ: Papadopoulos).
//
//     vx_make_single_byte_table OUTPUT
#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/uclean.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <unicode/uversion.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "own_stand_ins.h"

namespace {

// A byte that prints: never a control code (C0, DEL or C1), so no stand-in can frame, end or
// scramble what a peer receives.
bool PrintableLatin1(UChar32 c) { return (c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF); }
bool PrintableAscii(UChar32 c) { return c >= 0x20 && c <= 0x7E; }
bool AsciiLetter(UChar32 c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The blocks whose letters ICU spells in Latin letters for us (Greek and Coptic, Greek Extended;
// Cyrillic, Cyrillic Supplement).
bool IsGreek(UChar32 c) { return (c >= 0x0370 && c <= 0x03FF) || (c >= 0x1F00 && c <= 0x1FFF); }
bool IsCyrillic(UChar32 c) { return c >= 0x0400 && c <= 0x052F; }

const OwnStandIn* OwnStandInOf(UChar32 c)
{
    for (const OwnStandIn& own : kOwnStandIns)
        if (own.unit == c)
            return &own;
    return nullptr;
}

int Fail(const char* what, UErrorCode error)
{
    std::fprintf(stderr, "vx_make_single_byte_table: %s: %s\n", what, u_errorName(error));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    UErrorCode error = U_ZERO_ERROR;
    const icu::Normalizer2* nfkd = icu::Normalizer2::getNFKDInstance(error);
    if (U_FAILURE(error))
        return Fail("NFKD", error);
    std::unique_ptr<icu::Transliterator> toAscii(
        icu::Transliterator::createInstance("Latin-ASCII", UTRANS_FORWARD, error));
    if (U_FAILURE(error) || !toAscii)
        return Fail("Latin-ASCII transliterator", error);

    std::unique_ptr<icu::Transliterator> fromGreek(
        icu::Transliterator::createInstance("Greek-Latin", UTRANS_FORWARD, error));
    if (U_FAILURE(error) || !fromGreek)
        return Fail("Greek-Latin transliterator", error);
    std::unique_ptr<icu::Transliterator> fromCyrillic(
        icu::Transliterator::createInstance("Cyrillic-Latin", UTRANS_FORWARD, error));
    if (U_FAILURE(error) || !fromCyrillic)
        return Fail("Cyrillic-Latin transliterator", error);

    // The plain letter at the start of a Latin spelling: its NFKD base letter (ó o, Ž Z), or none.
    auto baseLetter = [&](const icu::UnicodeString& latin) -> UChar32 {
        if (latin.isEmpty())
            return -1;
        icu::UnicodeString decomposed;
        UErrorCode e = U_ZERO_ERROR;
        nfkd->normalize(latin, decomposed, e);
        const UChar32 first = U_SUCCESS(e) && !decomposed.isEmpty() ? decomposed.char32At(0) : -1;
        return AsciiLetter(first) ? first : -1;
    };
    auto transliterator = [&](UChar32 c) -> icu::Transliterator* {
        if (IsGreek(c))
            return fromGreek.get();
        if (IsCyrillic(c))
            return fromCyrillic.get();
        return nullptr;
    };
    auto spelt = [&](icu::Transliterator* t, const icu::UnicodeString& text) {
        icu::UnicodeString latin(text);
        t->transliterate(latin);
        return latin;
    };

    std::vector<std::pair<char16_t, unsigned>> table;
    for (UChar32 c = 0x100; c <= 0xFFFF; ++c) {
        if (U16_IS_SURROGATE(c))
            continue; // half a character has no stand-in of its own
        const icu::UnicodeString unit(c);
        icu::UnicodeString decomposed;
        UErrorCode e = U_ZERO_ERROR;
        nfkd->normalize(unit, decomposed, e);
        if (U_FAILURE(e))
            return Fail("NFKD normalize", e);
        UChar32 byte = -1;
        if (const OwnStandIn* own = OwnStandInOf(c)) {
            byte = static_cast<unsigned char>(own->byte);
        } else if (!decomposed.isEmpty() && PrintableLatin1(decomposed.char32At(0))) {
            byte = decomposed.char32At(0);
        } else if (icu::Transliterator* t = transliterator(c); t && baseLetter(spelt(t, unit)) >= 0) {
            byte = baseLetter(spelt(t, unit));
        } else {
            icu::UnicodeString ascii(unit);
            toAscii->transliterate(ascii);
            if (!ascii.isEmpty() && PrintableAscii(ascii.char32At(0)))
                byte = ascii.char32At(0);
        }
        if (byte >= 0)
            table.emplace_back(static_cast<char16_t>(c), static_cast<unsigned>(byte));
    }
    if (table.empty()) {
        u_cleanup();
        std::fprintf(stderr, "vx_make_single_byte_table: ICU gave no stand-ins at all\n");
        return 1;
    }
    std::vector<unsigned> byteOf(0x10000, '?');
    for (const auto& [unit, byte] : table)
        byteOf[unit] = byte;
    auto tableByte = [&](UChar32 c) { return byteOf[static_cast<size_t>(c)]; };

    // Letter pairs of one script whose second letter reads otherwise after the first: the
    // spelling of the pair is the first one's spelling and then a letter other than the second
    // one's stand-in.
    std::vector<UChar32> letters;
    for (UChar32 c = 0x100; c <= 0xFFFF; ++c)
        if (transliterator(c) && u_isalpha(c) && tableByte(c) != '?')
            letters.push_back(c);
    struct Pair {
        char16_t before;
        char16_t unit;
        unsigned byte;
    };
    std::vector<Pair> pairs;
    for (UChar32 before : letters) {
        icu::Transliterator* t = transliterator(before);
        const icu::UnicodeString alone = spelt(t, icu::UnicodeString(before));
        for (UChar32 c : letters) {
            if (transliterator(c) != t)
                continue;
            icu::UnicodeString both(before);
            both.append(c);
            const icu::UnicodeString latin = spelt(t, both);
            if (!latin.startsWith(alone) || latin.length() <= alone.length())
                continue;
            const UChar32 letter = baseLetter(latin.tempSubString(alone.length()));
            if (letter >= 0 && static_cast<unsigned>(letter) != tableByte(c))
                pairs.push_back({static_cast<char16_t>(before), static_cast<char16_t>(c), static_cast<unsigned>(letter)});
        }
    }
    u_cleanup();
    // A last entry past every unit, so the array is never empty.
    pairs.push_back({0xFFFF, 0xFFFF, '?'});

    // Written beside the output and renamed, so an interrupted run never leaves half a table.
    const std::filesystem::path out(argv[1]);
    std::filesystem::path temp = out;
    temp += ".part";
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        f << "// Generated by vx_make_single_byte_table from ICU " << U_ICU_VERSION << " (Unicode "
          << U_UNICODE_VERSION << "); do not edit.\n";
        f << "constexpr int kStandInCount = " << table.size() << ";\n";
        f << "constexpr char16_t kStandInUnits[kStandInCount] = {";
        for (size_t i = 0; i < table.size(); ++i) {
            char text[16];
            std::snprintf(text, sizeof text, "%s0x%04X,", i % 12 == 0 ? "\n    " : " ", table[i].first);
            f << text;
        }
        f << "\n};\nconstexpr unsigned char kStandInBytes[kStandInCount] = {";
        for (size_t i = 0; i < table.size(); ++i) {
            char text[16];
            std::snprintf(text, sizeof text, "%s0x%02X,", i % 16 == 0 ? "\n    " : " ", table[i].second);
            f << text;
        }
        f << "\n};\n";
        f << "struct StandInPair {\n    char16_t before;\n    char16_t unit;\n    unsigned char byte;\n};\n";
        f << "constexpr int kStandInPairCount = " << pairs.size() << ";\n";
        f << "constexpr StandInPair kStandInPairs[kStandInPairCount] = {";
        for (size_t i = 0; i < pairs.size(); ++i) {
            char text[48];
            std::snprintf(text, sizeof text, "%s{0x%04X, 0x%04X, 0x%02X},", i % 4 == 0 ? "\n    " : " ",
                          pairs[i].before, pairs[i].unit, pairs[i].byte);
            f << text;
        }
        f << "\n};\n";
        if (!f) {
            std::fprintf(stderr, "vx_make_single_byte_table: cannot write %s\n", temp.c_str());
            return 1;
        }
    }
    std::error_code renameError;
    std::filesystem::rename(temp, out, renameError);
    if (renameError) {
        std::fprintf(stderr, "vx_make_single_byte_table: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
