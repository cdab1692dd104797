// The real program on a virtual X server, met as an official meets it: only its working window
// is on the screen (the hidden frame never shows), and a configuration that cannot be written at
// exit brings up its box, which waits for the official before the program ends.
#include <optional>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "tests/program/RealProgram.h"
#include "tests/support/FltkTestWindows.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/XClient.h"
#include "tests/support/XvfbDisplay.h"

namespace {

namespace fs = std::filesystem;

using vxtest::MainCaption;

TEST(RealExit, OnlyTheWorkingWindowShowsAndAFailedConfigurationWriteAtExitShowsItsBox)
{
    VX_SCREEN_WITH_INPUT(display, x, 1024, 768);
    vxtest::TempDir dir;
    vxtest::RealProgram program(dir.path(), true);
    ASSERT_GT(program.Pid(), 0);
    ASSERT_TRUE(program.WaitForWindowOrEnd(x));
    ASSERT_FALSE(program.Ended());
    vxtest::WaitUntil([] { return false; }, 500);
    // Nothing else is mapped: no frame, not even a sliver of one.
    for (const auto& w : x.Windows()) {
        if (w.viewable) {
            EXPECT_EQ(w.name, MainCaption) << "a window at " << w.x << "," << w.y << " size " << w.width << "x"
                                           << w.height;
        }
    }
    vxtest::XvfbDisplay::Image shot;
    ASSERT_TRUE(display.Screenshot(shot)) << display.Error();
    vxtest::SaveShot(shot, "real_program_window.ppm");

    // The configuration file's place is taken by a folder: its write at exit fails.
    const fs::path cfg = dir / "data" / "VextraLite.cfg";
    fs::remove(cfg);
    fs::create_directories(cfg / "taken");
    program.Terminate();

    std::optional<vxtest::XClient::Window> box;
    ASSERT_TRUE(vxtest::WaitUntil(
        [&] {
            box.reset();
            for (const auto& w : x.Windows())
                if (w.viewable && w.width > 1 && w.height > 1 && w.name != MainCaption)
                    box = w;
            return box || program.Ended();
        },
        30000));
    ASSERT_FALSE(program.Ended()) << "the program ended without showing the box";
    ASSERT_TRUE(box && box->viewable);
    // It waits for the official.
    vxtest::WaitUntil([] { return false; }, 1000);
    EXPECT_FALSE(program.Ended());
    ASSERT_TRUE(display.Screenshot(shot)) << display.Error();
    vxtest::SaveShot(shot, "real_program_exit_box.ppm");
    EXPECT_GT(shot.CountDark(box->x, box->y, box->x + box->width, box->y + box->height), 20)
        << "the box shows no text";

    // Without a window manager the key goes to the window under the pointer, which has moved there
    // when MoveMouse returns.
    x.MoveMouse(box->x + box->width / 2, box->y + box->height / 2);
    x.Key("Return");
    ASSERT_TRUE(program.WaitForEnd());
    const int status = program.WaitStatus();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    vxtest::Bytes log = vxtest::ReadBytes(dir / "data" / "VextraLite.log");
    std::string text(log.begin(), log.end());
    EXPECT_NE(text.find(" Vextra Exited\r\n"), std::string::npos) << text;
}

} // namespace
