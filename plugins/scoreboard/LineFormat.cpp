/*
 * Builds the text of one scoreboard script line from the script's format and a single value, and
 * the text of the athlete timer. FormatLine walks the format one character at a time. It copies
 * plain text, turns "%%" into one '%', and replaces each "%[flags][width][.prec]s" with the value,
 * cut and padded. EscapeBackslashes serves FormatLine and its callers.
 */
#include "plugins/scoreboard/LineFormat.h"

#include "foundation/ControlCharacters.h"

namespace LineFormat {

CString EscapeBackslashes(const CString& value)
{
    // With no backslash the value is returned as it is, with no copy built character by character.
    if (value.Find(u'\\') < 0)
        return value;
    CString out;
    for (int i = 0; i < value.GetLength(); ++i) {
        if (value.GetAt(i) == u'\\')
            out += u"\\5c";
        else
            out.AppendChar(value.GetAt(i));
    }
    return out;
}

CString FormatLine(const CString& format, const CString& value, bool escapeValue)
{
    const std::u16string& f = format.str();
    const size_t n = f.size();
    std::u16string out;
    size_t i = 0;
    while (i < n) {
        if (f[i] != u'%') {
            out.push_back(f[i++]);
            continue;
        }
        if (i + 1 < n && f[i + 1] == u'%') {
            out.push_back(u'%');
            i += 2;
            continue;
        }
        // Try "%[flags][width][.prec]s"; on anything else the '%' is plain text.
        size_t j = i + 1;
        bool left = false;
        while (j < n && (f[j] == u'-' || f[j] == u'0' || f[j] == u' ' || f[j] == u'+' || f[j] == u'#')) {
            if (f[j] == u'-')
                left = true;
            ++j;
        }
        size_t width = 0;
        while (j < n && f[j] >= u'0' && f[j] <= u'9') {
            // Width and precision are capped at 4096, so a long digit run in a script cannot
            // overflow or ask for huge padding.
            width = std::min<size_t>(width * 10 + (f[j] - u'0'), 4096);
            ++j;
        }
        bool hasPrecision = false;
        size_t precision = 0;
        if (j < n && f[j] == u'.') {
            hasPrecision = true;
            ++j;
            while (j < n && f[j] >= u'0' && f[j] <= u'9') {
                precision = std::min<size_t>(precision * 10 + (f[j] - u'0'), 4096);
                ++j;
            }
        }
        // Only the '%' is emitted and i moves on by one, so any flags or digits after it are
        // copied as plain text by the following passes.
        if (j >= n || f[j] != u's') {
            out.push_back(u'%');
            ++i;
            continue;
        }
        // A value from outside never carries a control code of its own into the board's frame: the
        // script's codes are the only ones.
        std::u16string v = escapeValue ? vx::WithoutControlCharacters(value).str() : value.str();
        if (hasPrecision && v.size() > precision)
            v.resize(precision);
        // Padding is worked out before escaping, so "\5c" counts as one character: value "a\b" at
        // width 5 gets 2 spaces and becomes "  a\5cb".
        const size_t pad = width > v.size() ? width - v.size() : 0;
        if (escapeValue)
            v = EscapeBackslashes(CString(v)).str();
        // Without a '-' flag the padding goes on the left, as with printf.
        if (!left)
            out.append(pad, u' ');
        out += v;
        if (left)
            out.append(pad, u' ');
        i = j + 1;
    }
    return CString(std::move(out));
}

CString FormatTimer(int64_t seconds)
{
    // Hours are dropped by the modulo. For example, 3725 seconds gives minutes 2 and secs 5, so
    // the text is "    2:05    ". Under a minute, only the seconds are shown, as in 45 giving "
    // 45    ".
    const int64_t minutes = (seconds / 60) % 60;
    const int64_t secs = seconds % 60;
    if (minutes == 0)
        return CString::Formatted("      %2d    ", secs);
    return CString::Formatted("   %2d:%02d    ", minutes, secs);
}

} // namespace LineFormat
