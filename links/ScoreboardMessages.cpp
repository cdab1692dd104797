/*
 * Splits a message text by scanning it once. Each CR or LF ends the current line, a CR LF or LF CR
 * pair is consumed as one break, and any text after the last break forms a final line.
 */
#include "links/ScoreboardMessages.h"

std::vector<CString> SplitMessageLines(const CString& text)
{
    std::vector<CString> lines;
    const int n = text.GetLength();
    int start = 0;
    int i = 0;
    while (i < n) {
        const char16_t ch = text.GetAt(i);
        if (ch != u'\r' && ch != u'\n') {
            ++i;
            continue;
        }
        lines.push_back(text.Mid(start, i - start));
        ++i;
        if (i < n) {
            const char16_t other = ch == u'\r' ? u'\n' : u'\r';
            if (text.GetAt(i) == other)
                ++i;
        }
        start = i;
    }
    if (start < n)
        lines.push_back(text.Mid(start));
    return lines;
}
