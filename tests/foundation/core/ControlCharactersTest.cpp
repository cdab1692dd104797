// Text from outside loses its control characters before a board line, a log line or an edit.
#include "foundation/ControlCharacters.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(ControlCharacters, SeparatorsBecomeBlanksAndTheRestIsDropped)
{
    const struct {
        std::u16string in;
        std::u16string out;
    } cases[] = {
        {u"Ctl\x03X\x1bY", u"CtlXY"},
        {u"Ann\tMarie", u"Ann Marie"},
        {u"a\r\nb\vc\fd", u"a  b c d"},
        {u"Club\x7f One", u"Club One"},
        {std::u16string(u"\0x", 2), u"x"},
        {u"\\5c M\u00fcller \u0085 \u00a0 \u041f", u"\\5c M\u00fcller \u0085 \u00a0 \u041f"}, // above U+007F as it is
        {u"", u""},
    };
    for (const auto& c : cases) {
        const CString out = vx::WithoutControlCharacters(CString(c.in));
        EXPECT_EQ(out.str(), c.out) << CString(c.in).ToUtf8();
        for (char16_t ch : out.str())
            EXPECT_TRUE(ch >= 0x20 && ch != 0x7F);
    }
}

} // namespace
