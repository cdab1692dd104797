/*
 * Reads typed decimal text as the model's 32-bit number in two ways. The lenient reader takes the
 * number at the start and clamps it; the strict reader rejects any text it could not store
 * exactly. Both add up digits in 64 bits, so comparing against the 32-bit limit cannot itself
 * overflow.
 */
#include "model/NumberText.h"

#include <algorithm>
#include <limits>

int32_t NumberFromText(const CString& text)
{
    const std::u16string& s = text.str();
    size_t pos = 0;
    bool negative = false;
    if (pos < s.size() && (s[pos] == u'-' || s[pos] == u'+')) {
        negative = s[pos] == u'-';
        ++pos;
    }
    constexpr int64_t most = std::numeric_limits<int32_t>::max();
    constexpr int64_t least = std::numeric_limits<int32_t>::min();
    // For a minus sign the limit is 2147483648, one past the positive maximum. So "-2147483648" is
    // read exactly, "-99999999999" clamps to it, and "12ab" gives 12 because reading stops at the
    // first non-digit.
    const int64_t limit = negative ? -least : most;
    int64_t value = 0;
    for (; pos < s.size() && s[pos] >= u'0' && s[pos] <= u'9'; ++pos)
        value = std::min(limit, value * 10 + (s[pos] - u'0'));
    return static_cast<int32_t>(negative ? -value : value);
}

bool WholeNumberFromText(const CString& text, int32_t* value)
{
    CString trimmed = text;
    trimmed.Trim();
    const std::u16string& s = trimmed.str();
    size_t pos = 0;
    const bool negative = !s.empty() && s[0] == u'-';
    if (pos < s.size() && (s[pos] == u'-' || s[pos] == u'+'))
        ++pos;
    // An empty text passes this test, skips the loop and stores 0.
    if (pos == s.size() && !s.empty())
        return false; // a sign alone
    constexpr int64_t most = std::numeric_limits<int32_t>::max();
    // The sign was already consumed above, so a negative text may reach 2147483648 before the cast
    // gives the 32-bit minimum.
    const int64_t limit = negative ? most + 1 : most;
    int64_t number = 0;
    for (; pos < s.size(); ++pos) {
        if (s[pos] < u'0' || s[pos] > u'9')
            return false;
        number = number * 10 + (s[pos] - u'0');
        if (number > limit)
            return false;
    }
    *value = static_cast<int32_t>(negative ? -number : number);
    return true;
}
