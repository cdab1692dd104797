// The real program's splash on a virtual X server under a window manager, start after start: it
// shows its bitmap as soon as it is mapped, and again after another window covered it and went,
// for as long as the start-up pause lasts.
#include <cstdio>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/ProgramArt.h"
#include "tests/program/RealProgram.h"
#include "tests/support/FltkTestWindows.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/XClient.h"
#include "tests/support/XvfbDisplay.h"

namespace {

using vxtest::MainCaption;
constexpr int kStarts = 4;

// The splash: the one viewable window of the bitmap's size.
std::optional<vxtest::XClient::Window> FindSplash(vxtest::XClient& x, int width, int height)
{
    for (const auto& w : x.Windows())
        if (w.viewable && w.width == width && w.height == height)
            return w;
    return std::nullopt;
}

struct Comparison {
    int bitmapPixels = 0; // pixels outside the text lines
    int bitmapMatches = 0;
    int textChanged = 0; // pixels of the text band that differ from the bitmap: the lines drawn
};

// The screen at the splash's place against the bitmap. The three text lines sit in a band near
// the bottom (from 232 down); everything else must be the bitmap's own pixels.
Comparison Compare(const vxtest::XvfbDisplay::Image& shot, const CImageData& bitmap, int left, int top)
{
    Comparison c;
    for (int y = 0; y < bitmap.height; ++y) {
        for (int x = 0; x < bitmap.width; ++x) {
            if (left + x < 0 || top + y < 0 || left + x >= shot.width || top + y >= shot.height)
                continue;
            const uint32_t p = bitmap.rgba[static_cast<size_t>(y) * bitmap.width + x];
            const uint32_t want = ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
            const bool same = shot.At(left + x, top + y) == want;
            const bool textBand = y >= 229 && x >= 5 && x < 290;
            if (textBand) {
                c.textChanged += same ? 0 : 1;
            } else {
                ++c.bitmapPixels;
                c.bitmapMatches += same ? 1 : 0;
            }
        }
    }
    return c;
}

bool Painted(const Comparison& c)
{
    return c.bitmapMatches >= c.bitmapPixels * 995 / 1000 && c.textChanged > 100;
}

// One look at the screen: the windows up just before the shot, and the splash's place on it.
struct Look {
    bool shotTaken = false;
    Comparison seen;
    std::optional<vxtest::XClient::Window> splashBefore; // the splash, as it was up before the shot
    bool mainBefore = false;                             // the working window was viewable then
};

// The screen at the splash's place, shot until it shows the bitmap with its text or the splash is
// gone (the pause over), at most for the time: what a loaded machine needs to paint, however long
// that takes. The windows are looked at before each shot, so that a shot with the bitmap shows the
// splash within the pause. The last shot is kept under the name.
Look LookAtTheSplash(vxtest::XvfbDisplay& display, vxtest::XClient& x, const CImageData& bitmap,
                     const vxtest::XClient::Window& splash, const std::string& name)
{
    Look look;
    vxtest::XvfbDisplay::Image shot;
    vxtest::WaitUntil(
        [&] {
            look.splashBefore = FindSplash(x, bitmap.width, bitmap.height);
            auto main = x.Find(MainCaption);
            look.mainBefore = main && main->viewable;
            look.shotTaken = display.Screenshot(shot);
            if (!look.shotTaken)
                return true;
            look.seen = Compare(shot, bitmap, splash.x, splash.y);
            return Painted(look.seen) || !look.splashBefore;
        },
        10000);
    if (look.shotTaken)
        vxtest::SaveShot(shot, name.c_str());
    return look;
}

void ExpectBitmap(const Comparison& c, const char* when)
{
    // A splash that was never painted shows the desktop or whatever covered it.
    EXPECT_GE(c.bitmapMatches, c.bitmapPixels * 995 / 1000)
        << when << ": " << c.bitmapMatches << " of " << c.bitmapPixels << " pixels are the bitmap's";
    EXPECT_GT(c.textChanged, 100) << when << ": the text lines are not drawn";
}

// What one start showed: whether the checks were all made within the pause.
enum class StartSeen { Checked, PauseRanOut };

// One start: the splash painted when mapped, and again after a window covered it and went, all
// within the pause. A machine too loaded to make the checks before the pause runs out tells so
// instead of failing; a splash that is not painted fails, whatever the time.
StartSeen CheckOneStart(vxtest::XvfbDisplay& display, vxtest::XClient& x, const CImageData& bitmap,
                        const std::string& name)
{
    vxtest::TempDir dir;
    // Killed at the end of each start, still in its pause.
    vxtest::RealProgram program(dir.path(), true);
    EXPECT_GT(program.Pid(), 0);
    if (program.Pid() <= 0)
        return StartSeen::Checked;

    std::optional<vxtest::XClient::Window> splash;
    const bool mapped = vxtest::WaitUntil(
        [&] {
            splash = FindSplash(x, bitmap.width, bitmap.height);
            return splash.has_value();
        },
        30000);
    EXPECT_TRUE(mapped) << "no splash was mapped";
    if (!mapped)
        return StartSeen::Checked;
    // Painted at once: with nothing else happening to it, while it is up.
    const Look first = LookAtTheSplash(display, x, bitmap, *splash, name + "_mapped.ppm");
    EXPECT_TRUE(first.shotTaken) << display.Error();
    if (!first.shotTaken)
        return StartSeen::Checked;
    if (!first.splashBefore)
        return StartSeen::PauseRanOut;
    ExpectBitmap(first.seen, "when mapped");

    // Another window over it (on the screen when Cover returns), then gone: the splash must
    // paint what it uncovers.
    const unsigned long cover =
        x.Cover(splash->x - 20, splash->y - 20, splash->width + 40, splash->height + 40, 0xFF00FF);
    EXPECT_NE(cover, 0u);
    if (cover == 0)
        return StartSeen::Checked;
    x.Uncover(cover);
    const Look second = LookAtTheSplash(display, x, bitmap, *splash, name + "_uncovered.ppm");
    EXPECT_TRUE(second.shotTaken) << display.Error();
    if (!second.shotTaken)
        return StartSeen::Checked;
    // All of this happened within the pause: up to the last shot the splash was still there,
    // the window not yet.
    const auto& still = second.splashBefore;
    if (!still)
        return StartSeen::PauseRanOut;
    ExpectBitmap(second.seen, "after being uncovered");
    EXPECT_EQ(still->x, splash->x);
    EXPECT_EQ(still->y, splash->y);
    EXPECT_FALSE(second.mainBefore);
    return StartSeen::Checked;
}

// A start whose pause ran out before the checks were made is taken again, this many times at most:
// a splash that is never painted, or not again once uncovered, keeps the pause running out and fails.
constexpr int kTriesForAStart = 4;

TEST(RealSplash, PaintsAtOnceAndRepaintsWhenUncoveredThroughThePauseEveryStart)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(display, x, wm, 1024, 768);
    const CImageData bitmap = DrawSplashBitmap();
    ASSERT_GT(bitmap.width, 0);

    for (int start = 1; start <= kStarts; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        StartSeen seen = StartSeen::PauseRanOut;
        for (int attempt = 1; attempt <= kTriesForAStart && seen == StartSeen::PauseRanOut; ++attempt) {
            seen = CheckOneStart(display, x, bitmap, "real_splash_" + std::to_string(start));
            if (seen == StartSeen::PauseRanOut)
                std::printf("start %d, try %d: the pause ended before the checks did\n", start, attempt);
            if (::testing::Test::HasFatalFailure())
                return;
        }
        ASSERT_EQ(seen, StartSeen::Checked) << "the pause ended before the checks did, " << kTriesForAStart
                                            << " times in a row";
    }
}

} // namespace
