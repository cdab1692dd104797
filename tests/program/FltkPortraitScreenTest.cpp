// The mark-data window on a screen taller than wide, in a real window under a window manager:
// every control lies inside the window and the window on the screen, and a real click on Foul
// records the foul. A change of the screen's size reported by the X server (RandR) lays the
// window out again while it is open. Each case keeps screenshots under the build folder.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/CVextraDoc.h"
#include "program/CLiteMarkDataDlg.h"
#include "tests/program/FltkProgramFixture.h"
#include "tests/support/Rects.h"

// The toolkit's headers come last: X11 defines macros (None) that our names use.
#include "tests/support/FltkTestWindows.h"
#include "tests/support/ManagedScreen.h"

namespace {

using vxtest::Inside;
using vxtest::Middle;
using vxtest::OnScreen;
using vxtest::Pump;
using vxtest::RectText;
using vxtest::Settle;
using vxtest::Shoot;
using vxtest::WindowOf;

CRect RectOf(const vxtest::XClient::Window& w) { return CRect(w.x, w.y, w.x + w.width, w.y + w.height); }

class FltkPortraitScreen : public vxtest::FltkProgramFixture, protected vxtest::ManagedScreen {
protected:
    void SetUp() override
    {
        FltkProgramFixture::SetUp();
        vxtest::AddLongJump(doc);
    }

    // The window as the server has it (its client area, menu bar included), once the window
    // manager has placed it and the window's own rectangle follows.
    std::optional<vxtest::XClient::Window> Placed(CLiteMarkDataDlg& dlg, vxtest::XClient& input)
    {
        const std::string caption = dlg.GetWindowText().ToUtf8();
        std::optional<vxtest::XClient::Window> seen;
        Pump(app, [&] {
            seen = input.Find(caption);
            CRect r;
            dlg.GetWindowRect(&r);
            return seen && seen->viewable && seen->x == r.left && seen->y + seen->height == r.bottom &&
                   seen->width == r.Width();
        });
        Settle(app);
        return input.Find(caption);
    }

    // Every shown control inside the window, the window inside the screen.
    void ExpectAllReachable(CLiteMarkDataDlg& dlg, const vxtest::XClient::Window& win, CSize screen)
    {
        const CRect window = RectOf(win);
        EXPECT_TRUE(Inside(window, CRect(0, 0, screen.cx, screen.cy))) << "window at " << RectText(window);
        for (CWnd* c : dlg.Children()) {
            if (!c->GetShownFlag())
                continue;
            EXPECT_TRUE(Inside(OnScreen(c), window))
                << "control " << c->GetDlgCtrlID() << " at " << RectText(OnScreen(c)) << " outside the window at "
                << RectText(window);
        }
    }

    // The Mark group under the Athlete group (tall or square screen), or beside it (wide screen).
    static bool LaidOutTall(CLiteMarkDataDlg& dlg)
    {
        const CRect group = dlg.GetDlgItem(1450)->PlaceInParent();
        const CRect athlete = dlg.GetDlgItem(1436)->PlaceInParent();
        return group.TopLeft() == CPoint(athlete.left, athlete.bottom);
    }
    static bool LaidOutWide(CLiteMarkDataDlg& dlg)
    {
        const CRect group = dlg.GetDlgItem(1450)->PlaceInParent();
        const CRect athlete = dlg.GetDlgItem(1436)->PlaceInParent();
        return group.left > athlete.right && group.top < athlete.top;
    }

    // A real click on the entry button, and the first mark afterwards.
    double ClickAndRead(CLiteMarkDataDlg& dlg, vxtest::XClient& input, int button, double expected)
    {
        CPoint at = Middle(dlg.GetDlgItem(button));
        input.Click(at.x, at.y);
        Pump(app, [&] { return doc.GetAthlete(0, 0, 0, 0).m_marks[0].m_value == expected; });
        Settle(app);
        return doc.GetAthlete(0, 0, 0, 0).m_marks[0].m_value;
    }
};

TEST_F(FltkPortraitScreen, AFoulIsRecordedWithAClickOnATallScreen)
{
    VX_MANAGED_SCREEN_OF_SIZE(x, input, 900, 1200);
    CLiteMarkDataDlg dlg;
    ASSERT_NO_FATAL_FAILURE(Open(dlg, doc));
    auto win = Placed(dlg, input);
    ASSERT_TRUE(win && win->viewable);
    EXPECT_TRUE(LaidOutTall(dlg));
    EXPECT_LT(win->width, win->height) << "the window keeps the wide layout's shape";
    ExpectAllReachable(dlg, *win, CSize(900, 1200));
    Shoot(x, "portrait_open.ppm");

    EXPECT_EQ(ClickAndRead(dlg, input, CLiteMarkDataDlg::IdFoul, MarkFoul), MarkFoul);
    EXPECT_EQ(dlg.Grid().GetItemText(1, 1).ToUtf8(), "X");
    Shoot(x, "portrait_foul_clicked.ppm");
    dlg.DestroyWindow();
}

// The X server reports new screen sizes (as when a screen is turned): the window follows each,
// stays whole on the screen, and its buttons still take real clicks.
TEST_F(FltkPortraitScreen, TheWindowFollowsAScreenChangeTheServerReports)
{
    // Room for both shapes on the virtual screen, which cannot change its own size.
    VX_MANAGED_SCREEN_OF_SIZE(x, input, 1200, 1200);
    CLiteMarkDataDlg dlg;
    ASSERT_NO_FATAL_FAILURE(Open(dlg, doc));
    auto win = Placed(dlg, input);
    ASSERT_TRUE(win && win->viewable);
    EXPECT_TRUE(LaidOutTall(dlg)) << "square screen";
    const CRect tall = RectOf(*win);

    struct Step {
        const char* name;
        CSize screen;
        bool wide;
        int button;
        double value;
        const char* shot;
    };
    const Step steps[] = {
        {"turned wide", {1200, 900}, true, CLiteMarkDataDlg::IdFoul, MarkFoul, "portrait_server_wide.ppm"},
        {"turned tall", {900, 1200}, false, CLiteMarkDataDlg::IdClear, 0.0, "portrait_server_tall.ppm"},
        {"tall again, a foul", {900, 1200}, false, CLiteMarkDataDlg::IdFoul, MarkFoul, "portrait_server_foul.ppm"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(input.AnnounceScreenSize(fl_xid(WindowOf(&dlg)), s.screen.cx, s.screen.cy));
        EXPECT_TRUE(Pump(app, [&] {
            return GetSystemMetrics(SM_CXSCREEN) == s.screen.cx && GetSystemMetrics(SM_CYSCREEN) == s.screen.cy;
        })) << "the toolkit never read the new size";
        EXPECT_TRUE(Pump(app, [&] { return s.wide ? LaidOutWide(dlg) : LaidOutTall(dlg); }))
            << "the window was not laid out again";
        win = Placed(dlg, input);
        ASSERT_TRUE(win);
        if (s.wide) {
            EXPECT_GT(win->width, win->height);
            EXPECT_GT(win->width, tall.Width());
        } else {
            EXPECT_EQ(win->width, tall.Width());
            EXPECT_EQ(win->height, tall.Height());
        }
        ExpectAllReachable(dlg, *win, s.screen);
        EXPECT_EQ(ClickAndRead(dlg, input, s.button, s.value), s.value);
        Shoot(x, s.shot);
    }
    dlg.DestroyWindow();
}

} // namespace
