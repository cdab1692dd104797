// Text that goes out one byte a character: letters beyond Latin-1 as their base letters, never a
// control code.
#include "foundation/SingleByte.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/CString.h"
#include "foundation/CStringEx.h"

namespace {

std::string Narrow(const std::u16string& text)
{
    std::string out;
    for (char16_t unit : text)
        out.push_back(static_cast<char>(vx::SingleByte(unit)));
    return out;
}

struct NameCase {
    const char* name;
    std::u16string text;
    std::string bytes;
};

const NameCase NameCases[] = {
    {"Croatian", u"Šimić Đurđević", "Simic Durdevic"},
    {"Romanian, comma below", u"Ștefănescu Țuțea ăâîșț ȘȚ", "Stefanescu Tutea a\xE2\xEEst ST"},
    {"Romanian, cedilla", u"Şerban Ţepeş", "Serban Tepes"},
    {"Polish", u"Łukasz Żółć łż", "Lukasz Z\xF3lc lz"},
    {"Czech", u"Dvořák Řehoř Čech ěůň", "Dvor\xE1k Rehor Cech eun"},
    {"Turkish", u"Işık Ağaoğlu İnönü", "Isik Agaoglu In\xF6n\xFC"},
    {"Vietnamese", u"Nguyễn Thị Đặng Hương", "Nguyen Thi Dang Huong"},
    {"Vietnamese, two marks", u"Nguyễn Văn Lộc", "Nguyen Van Loc"},
    {"Azerbaijani schwa, as English spells it", u"Əliyev Məmmədov", "Aliyev Mammadov"},
    {"open o, ezh and eng", u"Ɔkyeame ɔ Ʒ ʒ Ŋ ŋ", "Okyeame o Z z N n"},
    {"dashes", u"1–2 — x", "1-2 - x"},
    {"curly quotes", u"‘Tom’ “Ann”", "'Tom' \"Ann\""},
    {"low quotes are quotes, not commas", u"„Dinamo” București ‚so‘", "\"Dinamo\" Bucuresti 'so'"},
    {"a fullwidth comma is a comma", u"Li，Wei", "Li,Wei"},
    {"Greek and Cyrillic as ICU spells them in Latin letters", u"Ωx Жy Ψ Щ", "Ox Zy P S"},
    {"CJK has no stand-in", u"李 伟", "? ?"},
    {"a surrogate pair is two units, two bytes", u"a😀b𝐀", "a??b??"},
    {"Latin-1 as it was", u"\u00ff\u00e9M\u00fcller \u00a0\u00c6", "\xFF\xE9M\xFCller \xA0\xC6"},
    {"control codes as they were", u"\x01\x02\x03\x1b\x7f\u0085\t", "\x01\x02\x03\x1B\x7F\x85\t"},
};

} // namespace

TEST(SingleByte, NamesTakeTheirBaseLetters)
{
    for (const NameCase& c : NameCases) {
        SCOPED_TRACE(c.name);
        const std::string got = Narrow(c.text);
        EXPECT_EQ(got, c.bytes);
        ASSERT_EQ(got.size(), c.text.size());
        for (size_t i = 0; i < c.text.size(); ++i) {
            const unsigned byte = static_cast<unsigned char>(got[i]);
            const bool printable = c.text[i] >= 0x20 && c.text[i] != 0x7F && (c.text[i] < 0x80 || c.text[i] > 0x9F);
            EXPECT_TRUE(!printable || byte >= 0x20) << "unit " << i << " gives " << byte;
        }
    }
}

// Every unit above U+00FF, assigned or not, gives a printable byte.
TEST(SingleByte, NoUnitAboveLatin1BecomesAControlCode)
{
    int standIns = 0;
    for (unsigned unit = 0x100; unit <= 0xFFFF; ++unit) {
        const unsigned byte = vx::SingleByte(static_cast<char16_t>(unit));
        const bool printable = (byte >= 0x20 && byte <= 0x7E) || byte >= 0xA0;
        ASSERT_TRUE(printable) << std::hex << "U+" << unit << " gives " << byte;
        if (byte != '?')
            ++standIns;
    }
    // The stand-ins come from the Unicode data, not from a handful of letters.
    EXPECT_GT(standIns, 1000);
    for (unsigned unit = 0xD800; unit <= 0xDFFF; ++unit)
        ASSERT_EQ(vx::SingleByte(static_cast<char16_t>(unit)), '?') << std::hex << unit;
}

TEST(SingleByte, UnitsUpToLatin1AreTheirOwnByte)
{
    for (unsigned unit = 0; unit <= 0xFF; ++unit)
        ASSERT_EQ(vx::SingleByte(static_cast<char16_t>(unit)), unit);
}

// Names as the single-byte outputs spell them: Greek and Cyrillic in Latin letters, a letter read
// in its place in the word (the Greek υ is u after ο, α, ε, ι), one byte a unit.
TEST(SingleByte, GreekAndCyrillicNamesAreSpeltInLatinLetters)
{
    const std::pair<std::u16string, std::string> names[] = {
        {u"Παπαδόπουλος", "Papadopoulos"},
        {u"ΠΑΠΑΔΟΠΟΥΛΟΣ", "PAPADOPOULOS"},
        {u"Γεώργιος Ευαγγέλου", "Georgios Euaggelou"},
        {u"Σπύρος Λύκος", "Spyros Lykos"},
        {u"Иванов", "Ivanov"},
        {u"Жуков", "Zukov"},
        {u"Иван Шевченко", "Ivan Sevcenko"},
        {u"Ελλάδα Россия", "Ellada Rossia"},
        {u"李伟 Li", "?? Li"},
    };
    for (const auto& [name, bytes] : names) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(CString(name).ToLatin1(), bytes);
        std::vector<char> buffer(name.size() + 1);
        EXPECT_EQ(std::string(CStringEx(CString(name)).ToNarrow(buffer.data(), static_cast<int>(name.size()))), bytes);
    }
    // A unit after a space or a Latin letter reads as it does alone.
    EXPECT_EQ(vx::SingleByte(u'υ', u'ο'), 'u');
    EXPECT_EQ(vx::SingleByte(u'υ', u' '), 'y');
    EXPECT_EQ(vx::SingleByte(u'υ', u'o'), 'y');
    EXPECT_EQ(vx::SingleByte(u'υ'), 'y');
}

// The conversions that hand out 8-bit text.
TEST(SingleByte, NarrowConversionsUseTheStandIns)
{
    const CString name(u"Šimić – ț");
    EXPECT_EQ(name.ToLatin1(), "Simic - t");
    char buffer[16];
    EXPECT_EQ(std::string(CStringEx(name).ToNarrow(buffer, 15)), "Simic - t");
    EXPECT_EQ(std::string(CStringEx(name).ToNarrow(buffer, 3)), "Sim");
}
