#include "RankingFixture.h"

namespace vxtest {

bool SetRulebook(int rulebook)
{
    // The model reads the built-in default (NCAA) until a configuration root can be given to it.
    return rulebook == 0;
}

} // namespace vxtest
