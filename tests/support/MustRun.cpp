/*
 * Either CI or VX_TESTS_MUST_RUN set to exactly "true" or "1" makes every test required to run;
 * "yes" or "TRUE" does not.
 */
#include "tests/support/MustRun.h"

#include <cstdlib>
#include <cstring>

namespace vxtest {

namespace {

bool Set(const char* name)
{
    const char* value = std::getenv(name);
    return value && (std::strcmp(value, "true") == 0 || std::strcmp(value, "1") == 0);
}

} // namespace

bool TestsMustRun()
{
    return Set("CI") || Set("VX_TESTS_MUST_RUN");
}

} // namespace vxtest
