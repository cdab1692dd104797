// The main of every test program: GoogleTest's own, with one listener more. Where every test must
// run (CI), a test that skips itself fails, so that a run cannot go green with tests missing.
#include <csignal>
#include <stdexcept>
#include <string>

#include <execinfo.h>
#include <unistd.h>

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

// Once the tests are done, the program's end (its statics, the X server and window manager it
// started) must not take long. One that hangs there says where, rather than sitting out the test
// runner's timeout with the tests' own output looking like a pass.
constexpr unsigned kEndSeconds = 60;

void EndTookTooLong(int)
{
    static const char said[] = "the test program did not end within 60 s of its last test; it was at:\n";
    (void)!write(STDERR_FILENO, said, sizeof said - 1);
    void* frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
    _exit(125);
}

void WatchTheEnd()
{
    struct sigaction a = {};
    a.sa_handler = EndTookTooLong;
    sigemptyset(&a.sa_mask);
    sigaction(SIGALRM, &a, nullptr);
    alarm(kEndSeconds);
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new SkipFailsWhereTestsMustRun);
    const int result = RUN_ALL_TESTS();
    WatchTheEnd();
    return result;
}
