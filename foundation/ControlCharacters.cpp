/*
 * Removes C0 control characters and DEL from text, turning tab and line breaks into spaces; for
 * example "a\tb\x01c" becomes "a bc".
 */
#include "foundation/ControlCharacters.h"

namespace vx {

namespace {

bool IsControl(char16_t ch) { return ch < 0x20 || ch == 0x7F; }
bool IsSeparator(char16_t ch) { return ch == u'\t' || ch == u'\n' || ch == u'\v' || ch == u'\f' || ch == u'\r'; }

} // namespace

CString WithoutControlCharacters(const CString& text)
{
    const std::u16string& in = text.str();
    bool any = false;
    for (char16_t ch : in)
        any = any || IsControl(ch);
    // Text without control characters comes back as it is, with no new string built.
    if (!any)
        return text;
    std::u16string out;
    out.reserve(in.size());
    for (char16_t ch : in) {
        if (!IsControl(ch))
            out.push_back(ch);
        else if (IsSeparator(ch))
            out.push_back(u' ');
    }
    return CString(std::move(out));
}

} // namespace vx
