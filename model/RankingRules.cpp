/*
 * Implements the rule helpers. It reads the rulebook from the configuration, cuts metric values to
 * hundredths and builds the fixed-width text that heights are compared by. It also decides when
 * count-back applies and walks two best-first value lists position by position.
 */
#include "model/RankingRules.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "foundation/KRNode.h"
#include "model/ModelServices.h"

namespace ranking {

// Falls back to NCAA when there is no configuration root or no rulebook entry.
int CurrentRulebook()
{
    if (const KRGroup* root = GetModelConfigRoot())
        if (const KRInt* node = root->GetInt(CString(u"\\General\\Rulebook")))
            return node->m_value;
    return RulebookNCAA;
}

double CutToHundredths(double value)
{
    // Truncates toward zero after the nudge: 7.259 gives 725.9005, which is cut to 725, so the
    // result is 7.25. A code of -1 gives -99.9995, cut to -99, so -0.99, which stays negative.
    return static_cast<int>((value + 0.000005) * 100) * 0.01;
}

HeightKey MakeHeightKey(double height)
{
    // "%06.2lf": two decimals, zero-padded to six characters after any sign. to_chars gives the
    // same digits as printf and never looks at the locale.
    HeightKey key{};
    char digits[40];
    // One char is held back for the NUL written at res.ptr. A failed conversion returns an empty
    // key.
    auto res = std::to_chars(digits, digits + sizeof(digits) - 1, height, std::chars_format::fixed, 2);
    if (res.ec != std::errc()) {
        key[0] = '\0';
        return key;
    }
    *res.ptr = '\0';
    size_t len = static_cast<size_t>(res.ptr - digits);
    const char* body = digits;
    size_t pos = 0;
    if (digits[0] == '-') {
        key[pos++] = '-';
        ++body;
        --len;
    }
    // 2.1 becomes "2.10", which is padded to "002.10". -1 becomes "-1.00", with one zero added
    // after the sign: "-01.00".
    size_t width = 6 - pos; // the sign counts towards the width
    for (size_t n = len; n < width; ++n)
        key[pos++] = '0';
    std::memcpy(key.data() + pos, body, len + 1);
    return key;
}

int CompareHeightTexts(double a, double b)
{
    HeightKey ka = MakeHeightKey(a);
    HeightKey kb = MakeHeightKey(b);
    return std::strcmp(ka.data(), kb.data());
}

bool CountsBack(int rulebook, int rankType)
{
    if (rankType != 4)
        return true;
    return !(rulebook == RulebookNCAA || rulebook == RulebookHighSchool);
}

Better CompareValueLists(const double* a, int g, const double* b, int c, bool metric, bool countBack)
{
    int positions = std::min(g, c);
    for (int i = 0; i < positions; ++i) {
        double va = a[i];
        double vb = b[i];
        if (metric) {
            va = CutToHundredths(va);
            vb = CutToHundredths(vb);
        }
        // Two codes end the comparison as equal at once, even with count-back. A 0 against a code
        // ranks above it through the final >.
        if (va < 0 && vb < 0)
            return Better::Equal;
        if (va > 0 && vb < 0)
            return Better::A;
        if (va < 0 && vb > 0)
            return Better::B;
        if (va == vb) {
            if (countBack)
                continue;
            return Better::Equal;
        }
        return va > vb ? Better::A : Better::B;
    }
    // Running out of shared positions is a tie, whatever g and c are.
    return Better::Equal;
}

} // namespace ranking
