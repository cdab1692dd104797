// The mark-data window reopens where the official left it, whole, in a real window under a
// window manager: on a second monitor it stays there, and the window manager's frame (title bar
// and borders) lies inside the screen as well as the client area. Each case keeps a screenshot
// under the build folder.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "program/CLiteMarkDataDlg.h"
#include "tests/program/FltkProgramFixture.h"
#include "tests/support/Rects.h"

// The toolkit's headers come last: X11 defines macros (None) that our names use.
#include "tests/support/FltkTestWindows.h"
#include "tests/support/ManagedScreen.h"

namespace {

using vxtest::Inside;
using vxtest::Pump;
using vxtest::RectText;
using vxtest::Settle;
using vxtest::Shoot;

CRect FrameOf(const vxtest::XClient::Window& w)
{
    return CRect(w.frameX, w.frameY, w.frameX + w.frameWidth, w.frameY + w.frameHeight);
}

struct Case {
    const char* name;
    CSize screen;                                 // the virtual server's screen
    std::vector<vxtest::XClient::Monitor> monitors; // empty: the screen is one monitor
    CRect saved;                                  // the client area the last run left
    CRect monitor;                                // where the whole window is to be
    bool keepsPlace;                              // at the saved top-left corner
    const char* shot;
};

class FltkWindowPlacement : public vxtest::FltkProgramFixture, protected vxtest::ManagedScreen {
protected:
    void SetUp() override
    {
        FltkProgramFixture::SetUp();
        vxtest::AddLongJump(doc);
    }

    void SavePlacement(const CRect& client)
    {
        CWnd::Placement p;
        p.rcNormal = client;
        app.WriteProfileBinary(u"", u"WindowPlacement", PlacementBytes(p));
    }

    // The window as the server has it once the window manager has framed and placed it and the
    // window's own rectangle follows.
    std::optional<vxtest::XClient::Window> Placed(CLiteMarkDataDlg& dlg, vxtest::XClient& input)
    {
        const std::string caption = dlg.GetWindowText().ToUtf8();
        Pump(app, [&] {
            auto seen = input.Find(caption);
            CRect r;
            dlg.GetWindowRect(&r);
            return seen && seen->viewable && seen->frameWidth > seen->width && seen->x == r.left &&
                   seen->y + seen->height == r.bottom && seen->width == r.Width();
        });
        Settle(app);
        return input.Find(caption);
    }

    void Run(const Case& c)
    {
        VX_SCREEN_WITH_INPUT(x, input, c.screen.cx, c.screen.cy);
        if (!c.monitors.empty()) {
            ASSERT_TRUE(input.SetMonitors(c.monitors)) << "the server keeps no monitors";
        }
        VX_WINDOW_MANAGER(wm);
        m_input = &input;
        CFltkBackend backend;
        SavePlacement(c.saved);
        CLiteMarkDataDlg dlg;
        ASSERT_NO_FATAL_FAILURE(Open(dlg, doc));
        auto win = Placed(dlg, input);
        ASSERT_TRUE(win && win->viewable);
        Shoot(x, c.shot);
        const CRect frame = FrameOf(*win);
        EXPECT_TRUE(Inside(frame, c.monitor)) << "the whole window at " << RectText(frame) << ", not inside "
                                              << RectText(c.monitor);
        if (c.keepsPlace) {
            CRect r;
            dlg.GetWindowRect(&r);
            EXPECT_EQ(r.TopLeft(), c.saved.TopLeft()) << RectText(r);
        }
        dlg.DestroyWindow();
    }
};

// A window on the second monitor of two stays where it was.
TEST_F(FltkWindowPlacement, AWindowOnTheSecondMonitorReopensWhereItWas)
{
    Run({"second monitor",
         {3200, 1080},
         {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}},
         CRect(2000, 200, 2700, 600),
         CRect(1920, 0, 3200, 1024),
         true,
         "placement_second_monitor.ppm"});
}

// A window across both monitors, all of it on one or the other, stays where it was.
TEST_F(FltkWindowPlacement, AWindowAcrossTwoMonitorsReopensWhereItWas)
{
    Run({"across two monitors",
         {3200, 1080},
         {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}},
         CRect(1500, 200, 2200, 600),
         CRect(0, 0, 3200, 1024),
         true,
         "placement_across_monitors.ppm"});
}

// A window closed low on a wide screen reopens on a tall one laid out taller: all of it, the
// window manager's title bar included, lies on the screen.
TEST_F(FltkWindowPlacement, AWindowClosedLowOnAWideScreenFitsATallOneFrameIncluded)
{
    Run({"tall screen", {900, 1200}, {}, CRect(40, 640, 740, 1000), CRect(0, 0, 900, 1200), false,
         "placement_tall_screen.ppm"});
}

// The screen turns while the window is open low on it (the X server reports the change): the
// window, taller now, rises just so far that the window manager's frame stays on the screen.
TEST_F(FltkWindowPlacement, AWindowLowOnAWideScreenStaysWholeWhenTheScreenTurnsTall)
{
    // Room for both shapes on the virtual screen, which cannot change its own size.
    VX_MANAGED_SCREEN_OF_SIZE(x, input, 1280, 1280);
    CLiteMarkDataDlg dlg;
    ASSERT_NO_FATAL_FAILURE(Open(dlg, doc));
    const unsigned long xid = fl_xid(vxtest::WindowOf(&dlg));
    auto turn = [&](CSize screen, bool tall) {
        ASSERT_TRUE(input.AnnounceScreenSize(xid, screen.cx, screen.cy));
        ASSERT_TRUE(Pump(app, [&] {
            CRect r;
            dlg.GetWindowRect(&r);
            return GetSystemMetrics(SM_CXSCREEN) == screen.cx && GetSystemMetrics(SM_CYSCREEN) == screen.cy &&
                   (r.Height() > r.Width()) == tall;
        })) << "not laid out for the screen";
    };
    ASSERT_NO_FATAL_FAILURE(turn(CSize(1280, 1024), false));
    auto win = Placed(dlg, input);
    ASSERT_TRUE(win);
    // Low on the wide screen, its frame's bottom border on the screen's last row.
    const int border = win->frameY + win->frameHeight - (win->y + win->height);
    CRect r;
    dlg.GetWindowRect(&r);
    dlg.MoveWindow(100, 1024 - border - r.Height(), r.Width(), r.Height());
    win = Placed(dlg, input);
    ASSERT_TRUE(win);
    ASSERT_EQ(win->frameY + win->frameHeight, 1024) << RectText(FrameOf(*win));
    Shoot(x, "placement_turn_wide.ppm");

    ASSERT_NO_FATAL_FAILURE(turn(CSize(900, 1200), true));
    win = Placed(dlg, input);
    ASSERT_TRUE(win);
    Shoot(x, "placement_turn_tall.ppm");
    EXPECT_TRUE(Inside(FrameOf(*win), CRect(0, 0, 900, 1200))) << "the whole window at " << RectText(FrameOf(*win));
    EXPECT_EQ(win->frameY + win->frameHeight, 1200) << RectText(FrameOf(*win));
    EXPECT_EQ(win->x, 100);
    dlg.DestroyWindow();
}

} // namespace
