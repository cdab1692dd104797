/*
 * Parses a leading integer from text, clamping it to the int range.
 */
#include "foundation/DecimalText.h"

int ReadDecimal(const CString& text)
{
    const std::u16string& s = text.str();
    size_t i = 0;
    while (i < s.size() && (s[i] == u' ' || s[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        negative = s[i++] == u'-';
    long long value = 0;
    while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
        value = value * 10 + (s[i++] - u'0');
        // Clamping during the loop keeps long digit runs from overflowing; 2147483648 allows
        // -2147483648, and "+3000000000" ends as 2147483647.
        if (value > 2147483648LL)
            value = 2147483648LL;
    }
    if (negative)
        value = -value;
    if (value > 2147483647LL)
        value = 2147483647LL;
    return static_cast<int>(value);
}
