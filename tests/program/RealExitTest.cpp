// The real program on a virtual X server, met as an official meets it: only its working window
// is on the screen (the hidden frame never shows), and a configuration that cannot be written at
// exit brings up its box, which waits for the official before the program ends.
#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/program/RealProgram.h"
#include "tests/support/FltkTestWindows.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/XClient.h"
#include "tests/support/XvfbDisplay.h"

namespace {

namespace fs = std::filesystem;

const char* const MainCaption = "VextraLite  v1.92";

TEST(RealExit, OnlyTheWorkingWindowShowsAndAFailedConfigurationWriteAtExitShowsItsBox)
{
    VX_SCREEN_WITH_INPUT(display, x, 1024, 768);
    vxtest::TempDir dir;
    pid_t child = vxtest::StartRealProgram(dir.path(), true);
    ASSERT_GT(child, 0);
    int status = 0;
    bool ended = false;
    auto exited = [&] {
        if (!ended && waitpid(child, &status, WNOHANG) == child)
            ended = true;
        return ended;
    };
    // A failing check leaves no program behind, waiting on a box.
    struct Reaper {
        std::function<bool()> exited;
        pid_t child;
        ~Reaper()
        {
            if (!exited()) {
                kill(child, SIGKILL);
                int s = 0;
                waitpid(child, &s, 0);
            }
        }
    } reaper{exited, child};

    // The splash pause comes first: allow for it.
    ASSERT_TRUE(vxtest::WaitUntil(
        [&] {
            auto w = x.Find(MainCaption);
            return (w && w->viewable) || exited();
        },
        30000));
    ASSERT_FALSE(ended);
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
    kill(child, SIGTERM);

    std::optional<vxtest::XClient::Window> box;
    ASSERT_TRUE(vxtest::WaitUntil(
        [&] {
            box.reset();
            for (const auto& w : x.Windows())
                if (w.viewable && w.width > 1 && w.height > 1 && w.name != MainCaption)
                    box = w;
            return box || exited();
        },
        30000));
    ASSERT_FALSE(ended) << "the program ended without showing the box";
    ASSERT_TRUE(box && box->viewable);
    // It waits for the official.
    vxtest::WaitUntil([] { return false; }, 1000);
    EXPECT_FALSE(exited());
    ASSERT_TRUE(display.Screenshot(shot)) << display.Error();
    vxtest::SaveShot(shot, "real_program_exit_box.ppm");
    EXPECT_GT(shot.CountDark(box->x, box->y, box->x + box->width, box->y + box->height), 20)
        << "the box shows no text";

    x.MoveMouse(box->x + box->width / 2, box->y + box->height / 2);
    vxtest::WaitUntil([] { return false; }, 200);
    x.Key("Return");
    ASSERT_TRUE(vxtest::WaitUntil(exited, 30000));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    vxtest::Bytes log = vxtest::ReadBytes(dir / "data" / "VextraLite.log");
    std::string text(log.begin(), log.end());
    EXPECT_NE(text.find(" Vextra Exited\r\n"), std::string::npos) << text;
}

} // namespace
