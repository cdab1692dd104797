// The main of every test program: GoogleTest's own, with one listener more. Where every test must
// run (CI), a test that skips itself fails, so that a run cannot go green with tests missing.
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/MustRun.h"

namespace {

// A failure cannot be reported from inside the report of the skip (GoogleTest holds its lock
// there), so the skip throws: GoogleTest unwinds out of the report and fails the test with the
// exception's text, as it does for any exception a test lets out.
class SkipFailsWhereTestsMustRun : public ::testing::EmptyTestEventListener {
    void OnTestPartResult(const ::testing::TestPartResult& result) override
    {
        if (result.skipped() && vxtest::TestsMustRun())
            throw std::runtime_error(std::string("skipped, but every test must run here: ") + result.message());
    }
};

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new SkipFailsWhereTestsMustRun);
    return RUN_ALL_TESTS();
}
