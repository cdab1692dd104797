// The real program on a virtual X server: it starts, shows its window, and ends cleanly when
// asked to close.
#include <cstdio>
#include <string>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "tests/program/RealProgram.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/XvfbDisplay.h"

namespace {

namespace fs = std::filesystem;

std::string RunCommand(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

TEST(RealStart, ShowsItsWindowAndExitsCleanlyWhenClosed)
{
    VX_SCREEN(display, 1024, 768);
    vxtest::TempDir dir;
    const fs::path runtime = dir / "run";
    const fs::path data = dir / "data";
    vxtest::RealProgram program(dir.path(), false);
    ASSERT_GE(program.Pid(), 0);
    // The splash pause comes first: allow for it.
    const bool shown = vxtest::WaitUntil(
        [&] {
            std::string info = RunCommand("xwininfo -name '" + std::string(vxtest::MainCaption) + "' 2>/dev/null");
            return info.find("IsViewable") != std::string::npos;
        },
        30000);
    EXPECT_TRUE(shown);
    program.Terminate();
    ASSERT_TRUE(program.WaitForEnd());
    const int status = program.WaitStatus();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    vxtest::Bytes log = vxtest::ReadBytes(data / "VextraLite.log");
    std::string text(log.begin(), log.end());
    EXPECT_NE(text.find(" Vextra Started\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" Vextra Exited\r\n"), std::string::npos) << text;
    EXPECT_TRUE(fs::exists(data / "VextraLite.cfg"));
    // The instance guard's socket is gone with the program.
    EXPECT_FALSE(fs::exists(runtime / "{5B7E2C61-0F3A-4D9E-A1B4-7C26E8F95D03}.sock"));
}

} // namespace
