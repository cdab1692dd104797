// The real program killed the moment after a result was recorded, as a crash or a power cut would
// end it: the document on disk holds the result, and the program started again shows it.
#include <csignal>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "tests/program/RealProgram.h"
#include "tests/program/RealWindowButtons.h"
#include "tests/support/FltkTestWindows.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/XClient.h"
#include "tests/support/XvfbDisplay.h"

namespace {

using vxtest::MainCaption;

TEST(RealKill, AResultRecordedBeforeAKillIsThereAfterARestart)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(display, input, wm, 1024, 768);
    vxtest::TempDir dir;
    vxtest::XvfbDisplay::Image shot;
    {
        vxtest::RealProgram program(dir.path(), true);
        ASSERT_TRUE(program.WaitUntilWorking(input));
        auto win = input.Find(MainCaption);
        ASSERT_TRUE(win && win->viewable);
        // The athlete ID field has the focus when the window opens.
        input.Type("101");
        ASSERT_NO_FATAL_FAILURE(vxtest::ClickFoulButton(display, input, *win, dir / "data", "real_kill_foul.ppm"));
        kill(program.Pid(), SIGKILL);
        ASSERT_TRUE(program.WaitForEnd());
        EXPECT_TRUE(WIFSIGNALED(program.WaitStatus()));
    }
    vxtest::ExpectFoulOnDisk(dir / "data", CString(u"101"));

    vxtest::RealProgram again(dir.path(), true);
    ASSERT_TRUE(again.WaitUntilWorking(input));
    ASSERT_TRUE(display.Screenshot(shot)) << display.Error();
    vxtest::SaveShot(shot, "real_kill_restart.ppm");
    again.Terminate();
    ASSERT_TRUE(again.WaitForEnd());
    vxtest::ExpectFoulOnDisk(dir / "data", CString(u"101"));
}

} // namespace
