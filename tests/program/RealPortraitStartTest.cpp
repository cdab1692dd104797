// The real program started on a screen taller than wide, under a window manager: its window fits
// the screen, taller than wide, and a real click on the Foul button it shows records the foul in
// the document the program writes when it ends.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "model/CVextraDoc.h"
#include "model/ModelCodes.h"
#include "tests/program/RealProgram.h"
#include "tests/program/RealWindowButtons.h"
#include "tests/support/FltkTestWindows.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/XClient.h"
#include "tests/support/XvfbDisplay.h"

namespace {

using vxtest::MainCaption;

TEST(RealPortraitStart, AFoulClickedOnATallScreenIsInTheDocumentAtTheEnd)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(display, input, wm, 900, 1200);
    vxtest::TempDir dir;
    vxtest::RealProgram program(dir.path(), true);
    ASSERT_TRUE(program.WaitUntilWorking(input));
    auto win = input.Find(MainCaption);
    ASSERT_TRUE(win && win->viewable);
    EXPECT_GE(win->x, 0);
    EXPECT_GE(win->y, 0);
    EXPECT_LE(win->x + win->width, 900);
    EXPECT_LE(win->y + win->height, 1200);
    EXPECT_LT(win->width, win->height) << "the window keeps the wide layout";

    vxtest::XvfbDisplay::Image shot;
    ASSERT_TRUE(display.Screenshot(shot)) << display.Error();
    vxtest::SaveShot(shot, "real_portrait_open.ppm");
    ASSERT_NO_FATAL_FAILURE(vxtest::ClickFoulButton(display, input, *win, dir / "data", "real_portrait_foul.ppm"));

    // The program ends as asked, writing its document.
    program.Terminate();
    ASSERT_TRUE(program.WaitForEnd());
    const int status = program.WaitStatus();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    vxtest::ExpectFoulOnDisk(dir / "data", CString());
}

} // namespace
