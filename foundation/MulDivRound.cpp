#include "foundation/MulDivRound.h"

int32_t MulDivRound(int32_t a, int32_t b, int32_t c)
{
    if (c == 0)
        return 0;
    // The product wraps at 32 bits; the division is done wide so INT_MIN / -1 stays defined.
    const int64_t product = static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
    const int64_t q = product / c;
    const int64_t r = product % c;
    return static_cast<int32_t>(r >= c / 2 ? q + 1 : q);
}
