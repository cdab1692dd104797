// Whether a test that cannot run here fails instead of being skipped. CTest counts a skipped test
// as passed, so a run that must show every test working (CI=true, or VX_TESTS_MUST_RUN=1 as
// tools/test.sh sets it) turns every skip into a failure that names the test.
#pragma once

#include <gtest/gtest.h>

namespace vxtest {

bool TestsMustRun();

} // namespace vxtest

// Ends the test as skipped, or as failed where every test must run; a reason may be streamed in.
#define VX_CANNOT_RUN_HERE()                                                                                          \
    return GTEST_MESSAGE_(::vxtest::TestsMustRun() ? "Failed: this test cannot run here, and every test must run"  \
                                                   : "Skipped",                                                       \
                          ::vxtest::TestsMustRun() ? ::testing::TestPartResult::kFatalFailure                        \
                                                   : ::testing::TestPartResult::kSkip)
