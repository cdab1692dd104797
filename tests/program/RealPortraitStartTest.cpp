// The real program started on a screen taller than wide, under a window manager: its window fits
// the screen, taller than wide, and a real click on the Foul button it shows records the foul in
// the document the program writes when it ends.
#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "model/CVextraDoc.h"
#include "model/ModelCodes.h"
#include "tests/program/RealProgram.h"
#include "tests/support/FltkTestWindows.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/XClient.h"
#include "tests/support/XvfbDisplay.h"

namespace {

const char* const MainCaption = "VextraLite  v1.92";

// The middle of the foul button's red cross: the red pixels in the lower half of the window
// (the tool bar's red letters are at its top).
std::optional<CPoint> FoulCross(const vxtest::XvfbDisplay::Image& shot, const vxtest::XClient::Window& w)
{
    int left = w.x + w.width, top = w.y + w.height, right = -1, bottom = -1, count = 0;
    for (int y = w.y + w.height / 2; y < std::min(shot.height, w.y + w.height); ++y)
        for (int x = std::max(0, w.x); x < std::min(shot.width, w.x + w.width); ++x) {
            const uint32_t p = shot.At(x, y);
            const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            if (r < 170 || g > 90 || b > 90)
                continue;
            ++count;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
        }
    if (count < 20)
        return std::nullopt;
    return CPoint((left + right) / 2, (top + bottom) / 2);
}

TEST(RealPortraitStart, AFoulClickedOnATallScreenIsInTheDocumentAtTheEnd)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(display, input, wm, 900, 1200);
    vxtest::TempDir dir;
    const pid_t child = vxtest::StartRealProgram(dir.path(), true);
    ASSERT_GT(child, 0);
    int status = 0;
    bool ended = false;
    auto exited = [&] {
        if (!ended && waitpid(child, &status, WNOHANG) == child)
            ended = true;
        return ended;
    };
    // A failing check leaves no program behind.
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
    } reaper {exited, child};

    // The splash pause comes first: allow for it.
    ASSERT_TRUE(vxtest::WaitUntil(
        [&] {
            auto w = input.Find(MainCaption);
            return (w && w->viewable) || exited();
        },
        30000));
    ASSERT_FALSE(ended);
    vxtest::WaitUntil([] { return false; }, 1000);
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
    std::optional<CPoint> foul = FoulCross(shot, *win);
    ASSERT_TRUE(foul) << "no foul button in the lower half of the window";
    input.Click(foul->x, foul->y);
    vxtest::WaitUntil([] { return false; }, 1000);
    ASSERT_TRUE(display.Screenshot(shot)) << display.Error();
    vxtest::SaveShot(shot, "real_portrait_foul.ppm");

    // The program ends as asked, writing its document.
    kill(child, SIGTERM);
    ASSERT_TRUE(vxtest::WaitUntil(exited, 30000));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    CVextraDoc back;
    back.SetDataFolder((dir / "data").string());
    ASSERT_TRUE(back.LoadDataFile());
    ASSERT_GT(back.m_events.GetSize(), 0);
    ASSERT_GT(back.GetFlight(0, 0, 0).m_athletes.GetSize(), 0);
    const CAthlete& athlete = back.GetAthlete(0, 0, 0, 0);
    ASSERT_GT(athlete.m_marks.GetSize(), 0);
    EXPECT_EQ(athlete.m_marks[0].m_value, MarkFoul);
}

} // namespace
