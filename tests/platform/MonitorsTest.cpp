// A window is kept whole on the desktop's monitors: left where it is when every part of it is on
// some monitor, else moved as little as puts it on the monitor it covers most (or the nearest),
// its title bar first when it is larger. The monitors and the frame come from the backend.
#include <vector>

#include <gtest/gtest.h>

#include "platform/CWnd.h"
#include "platform/Monitors.h"
#include "tests/support/HeadlessTest.h"
#include "tests/support/Rects.h"

namespace {

using vxtest::RectText;

const CRect Primary(0, 0, 1920, 1080);
const CRect Second(1920, 0, 3200, 1024);
const CRect Above(0, -900, 1600, 0); // a third monitor above the primary
const std::vector<CRect> Two{Primary, Second};
const std::vector<CRect> Three{Primary, Second, Above};
// Monitors of no size, as a switched-off output may be reported: one beside the primary, one far
// from every real monitor.
const CRect NoSizeBeside(2100, 300, 2100, 300);
const CRect NoSizeFar(-5000, -5000, -5000, -5000);

struct Case {
    const char* name;
    std::vector<CRect> monitors;
    CRect window;
    CRect kept;
};

const Case Cases[] = {
    {"inside the primary", Two, CRect(100, 100, 900, 700), CRect(100, 100, 900, 700)},
    {"inside the second", Two, CRect(2000, 200, 2800, 800), CRect(2000, 200, 2800, 800)},
    {"across both", Two, CRect(1500, 200, 2300, 800), CRect(1500, 200, 2300, 800)},
    {"across both, below the second", Two, CRect(1500, 600, 2300, 1060), CRect(1120, 600, 1920, 1060)},
    {"mostly on the second, below it", Two, CRect(2100, 700, 2900, 1100), CRect(2100, 624, 2900, 1024)},
    {"past the desktop's right", Two, CRect(2900, 100, 3700, 500), CRect(2400, 100, 3200, 500)},
    {"off every monitor, right", Two, CRect(3400, 100, 4200, 500), CRect(2400, 100, 3200, 500)},
    {"off every monitor, left", Two, CRect(-1000, 100, -200, 500), CRect(0, 100, 800, 500)},
    {"above the primary", Two, CRect(100, -30, 900, 570), CRect(100, 0, 900, 600)},
    {"above the primary, on a third", Three, CRect(100, -30, 900, 570), CRect(100, -30, 900, 570)},
    {"taller than its monitor", Two, CRect(2000, 300, 2800, 1500), CRect(2000, 0, 2800, 1200)},
    {"wider than its monitor", Two, CRect(-100, 100, 2100, 500), CRect(0, 100, 2200, 500)},
    {"one monitor, low", {Primary}, CRect(100, 700, 900, 1200), CRect(100, 580, 900, 1080)},
    {"off to the right, on a monitor of no size", {Primary, NoSizeBeside}, CRect(2000, 100, 2800, 500),
     CRect(1120, 100, 1920, 500)},
    {"far away, beside a monitor of no size", {NoSizeFar, Primary}, CRect(-4800, -4800, -4000, -4400),
     CRect(0, 0, 800, 400)},
};

TEST(Monitors, AWindowIsKeptWholeOnTheMonitorsMovingOnlyWhenItWouldLeaveThem)
{
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RectText(KeepOnMonitors(c.window, c.monitors)), RectText(c.kept));
        EXPECT_EQ(OnMonitors(c.window, c.monitors), c.window == c.kept);
    }
}

class MonitorsOfTheBackend : public vxtest::HeadlessTest {};

TEST_F(MonitorsOfTheBackend, TheBackendsMonitorsAndFrameKeepTheWholeWindowOnThem)
{
    // One monitor, the screen, until the backend has more.
    ASSERT_EQ(DesktopMonitors().size(), 1u);
    EXPECT_EQ(RectText(DesktopMonitors()[0]), RectText(CRect(0, 0, 1920, 1080)));
    ui.SetMonitors(Two);
    ASSERT_EQ(DesktopMonitors().size(), 2u);
    EXPECT_EQ(RectText(DesktopMonitors()[1]), RectText(Second));
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
    // A monitor of no size is none.
    ui.SetMonitors({Primary, NoSizeBeside, Second});
    ASSERT_EQ(DesktopMonitors().size(), 2u);
    EXPECT_EQ(RectText(DesktopMonitors()[1]), RectText(Second));
    // The primary turns; the second stays.
    ui.SetScreenSize(CSize(1080, 1920));
    EXPECT_EQ(RectText(DesktopMonitors()[0]), RectText(CRect(0, 0, 1080, 1920)));
    EXPECT_EQ(RectText(DesktopMonitors()[1]), RectText(Second));
    ui.SetScreenSize(CSize(1920, 1080));

    ui.SetWindowFrame(CRect(2, 24, 2, 3));
    CWnd titled, plain, child;
    ASSERT_TRUE(titled.CreateEx(WndKind::Window, CString(u"t"), WS_POPUP | WS_CAPTION, CRect(0, 0, 80, 60), nullptr, 0));
    ASSERT_TRUE(plain.CreateEx(WndKind::Window, CString(u"p"), WS_POPUP, CRect(0, 0, 80, 60), nullptr, 0));
    ASSERT_TRUE(child.CreateEx(WndKind::Window, CString(), WS_CHILD, CRect(0, 0, 10, 10), &titled, 1));
    EXPECT_EQ(RectText(WindowFrameMargins(&titled)), RectText(CRect(2, 24, 2, 3)));
    EXPECT_EQ(RectText(WindowFrameMargins(&plain)), RectText(CRect()));
    EXPECT_EQ(RectText(WindowFrameMargins(&child)), RectText(CRect()));

    // A client area low on the second monitor rises until the frame's bottom border is on it; one
    // whose title bar is above the primary comes down until the title bar is on it.
    EXPECT_EQ(RectText(KeepWindowOnMonitors(&titled, CRect(2000, 900, 2800, 1024))),
              RectText(CRect(2000, 897, 2800, 1021)));
    EXPECT_EQ(RectText(KeepWindowOnMonitors(&titled, CRect(100, 10, 900, 500))),
              RectText(CRect(100, 24, 900, 514)));
    EXPECT_EQ(RectText(KeepWindowOnMonitors(&plain, CRect(100, 10, 900, 500))), RectText(CRect(100, 10, 900, 500)));
    child.DestroyWindow();
    titled.DestroyWindow();
    plain.DestroyWindow();
}

// Centred on the screen by its client area, a window with a title bar keeps the title bar on the
// screen; a child is centred in its parent as it is.
TEST_F(MonitorsOfTheBackend, ACentredWindowKeepsItsTitleBarOnTheScreen)
{
    ui.SetScreenSize(CSize(1024, 768));
    ui.SetWindowFrame(CRect(2, 24, 2, 3));
    CWnd titled, plain;
    ASSERT_TRUE(
        titled.CreateEx(WndKind::Window, CString(u"t"), WS_POPUP | WS_CAPTION, CRect(0, 0, 800, 760), nullptr, 0));
    ASSERT_TRUE(plain.CreateEx(WndKind::Window, CString(u"p"), WS_POPUP, CRect(0, 0, 800, 760), nullptr, 0));
    titled.CenterWindow();
    plain.CenterWindow();
    EXPECT_EQ(RectText(titled.PlaceInParent()), RectText(CRect(112, 24, 912, 784)));
    EXPECT_EQ(RectText(plain.PlaceInParent()), RectText(CRect(112, 4, 912, 764)));

    CWnd child;
    ASSERT_TRUE(child.CreateEx(WndKind::Window, CString(), WS_CHILD, CRect(0, 0, 800, 40), &plain, 1));
    child.CenterWindow();
    EXPECT_EQ(RectText(child.PlaceInParent()), RectText(CRect(0, 360, 800, 400)));
    child.DestroyWindow();
    titled.DestroyWindow();
    plain.DestroyWindow();
}

} // namespace
