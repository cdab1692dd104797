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
    const int64_t limit = negative ? -least : most;
    int64_t value = 0;
    for (; pos < s.size() && s[pos] >= u'0' && s[pos] <= u'9'; ++pos)
        value = std::min(limit, value * 10 + (s[pos] - u'0'));
    return static_cast<int32_t>(negative ? -value : value);
}
