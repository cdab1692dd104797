// The conversion table of a throw under a window manager, driven by real key presses and mouse
// actions: every one of its 8900 rows can be reached, down to 103.99 m at the bottom. Each case
// keeps a screenshot under the build folder.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppFonts.h"
#include "app/CConversionDlg.h"
#include "platform/CListCtrl.h"
#include "platform/CWinApp.h"
#include "platform/fltk/FltkBackend.h"
#include "tests/app/ShellApp.h"
#include "tests/support/ConfigHome.h"
#include "tests/support/PngFile.h"
#include "tests/support/TestFiles.h"
#include "tests/support/XClient.h"
#include "tests/support/XvfbDisplay.h"

// The toolkit's headers come last: X11 defines macros (None) that our names use.
#include "tests/support/FltkTestWindows.h"
#include <FL/Fl.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Scrollbar.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

namespace {

using vxtest::ModalScript;
using vxtest::OnScreen;
using vxtest::Pump;
using vxtest::Settle;
using vxtest::WidgetOf;
using vxtest::WindowOf;
using vxtest::ShellApp;

class FltkConversionTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        vxtest::UseDataFolderIn(m_dir);
        vxtest::LoadDefaultConfig();
        BuildAppFonts(ConfigRoot, 96);
    }
    void TearDown() override { vxtest::DropConfigAndDataFolder(); }

    vxtest::TempDir m_dir;
    ShellApp app;
};

int Selected(CListCtrl* list) { return list->GetNextItem(-1, LVNI_SELECTED); }

// The list's vertical scroll bar, whichever widget draws the list.
Fl_Scrollbar* ScrollBarOf(CWnd* list)
{
    Fl_Group* g = WidgetOf(list) ? WidgetOf(list)->as_group() : nullptr;
    for (int i = 0; g && i < g->children(); ++i)
        if (auto* s = dynamic_cast<Fl_Scrollbar*>(g->child(i)); s && s->visible() && s->type() == FL_VERTICAL)
            return s;
    return nullptr;
}

// A click on the lowest row the list shows: clicks climb from the list's bottom edge until one
// lands on a row. The row clicked, or -1.
int ClickLowestShownRow(CWinApp& app, vxtest::XClient& input, CListCtrl* list)
{
    CRect r = OnScreen(list);
    Fl_Scrollbar* bar = ScrollBarOf(list);
    int x = r.left + (bar ? (bar->x() - WidgetOf(list)->x()) / 2 : r.Width() / 2);
    list->SetItemState(-1, 0, LVIS_SELECTED);
    Settle(app, 100);
    for (int y = r.bottom - 3; y > r.top + 20; y -= 3) {
        input.Click(x, y);
        Settle(app, 60);
        if (Selected(list) >= 0)
            return Selected(list);
    }
    return -1;
}

// Each way to the end of the table, by keys or with the mouse on the scroll bar.
TEST_F(FltkConversionTable, EveryRowOfAThrowTableIsReachedDownTo10399Metres)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(x, input, wm, 1280, 1024);
    CFltkBackend backend;
    struct Case {
        const char* name;
        std::function<void(CListCtrl*)> toEnd;
    };
    auto key = [&](const char* name) {
        input.Key(name);
        Settle(app, 150);
    };
    const std::vector<Case> cases = {
        {"end", [&](CListCtrl*) { key("End"); }},
        {"page_down",
         [&](CListCtrl* list) {
             key("Home");
             // Page after page until the selection stops moving (8900 rows are fewer than
             // a thousand pages of any list this size).
             int before = -2;
             for (int presses = 0; presses < 1000 && Selected(list) != before; presses += 25) {
                 before = Selected(list);
                 for (int i = 0; i < 25; ++i)
                     input.Key("Page_Down");
                 Settle(app, 200);
             }
         }},
        {"scroll_bar",
         [&](CListCtrl* list) {
             // The thumb is at the top: drag it to the bottom of the bar.
             Fl_Scrollbar* bar = ScrollBarOf(list);
             ASSERT_NE(bar, nullptr) << "no scroll bar";
             Fl_Window* win = WindowOf(list);
             int bx = win->x() + bar->x() + bar->w() / 2;
             int top = win->y() + bar->y() + bar->w() + 3;
             input.MoveMouse(bx, top);
             Settle(app, 100);
             input.Press(1);
             for (int y = top; y < win->y() + bar->y() + bar->h() + 40; y += 25) {
                 input.MoveMouse(bx, y);
                 Settle(app, 30);
             }
             input.MoveMouse(bx, win->y() + bar->y() + bar->h() + 40);
             Settle(app, 100);
             input.Release(1);
             Settle(app, 150);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int count = 0, reached = -1, lowestShown = -1;
        CString metres, feet;
        ModalScript script;
        script.ready = [&] { return vxtest::HoldsKeyboard(app, input, app.InnermostModal()); };
        script.run = [&] {
            auto* d = static_cast<CConversionDlg*>(app.InnermostModal());
            CListCtrl* list = &d->List();
            Settle(app, 200);
            count = list->GetItemCount();
            c.toEnd(list);
            reached = c.name == std::string("scroll_bar") ? ClickLowestShownRow(app, input, list) : Selected(list);
            if (reached >= 0) {
                metres = list->GetItemText(reached, 0);
                feet = list->GetItemText(reached, 1);
            }
            if (c.name != std::string("scroll_bar"))
                lowestShown = ClickLowestShownRow(app, input, list);
            CFltkBackend::Flush();
            vxtest::XvfbDisplay::Image shot;
            if (x.Screenshot(shot)) {
                Fl_Window* win = WindowOf(d);
                vxtest::SaveShot(shot, (std::string("conversion_table_") + c.name + ".ppm").c_str());
                vxtest::SavePng(shot, win->x(), win->y(), win->x() + win->w(), win->y() + win->h(),
                                std::string(VX_SCREENSHOT_DEFAULT_DIR) + "/conversion_table_" + c.name + ".png");
            }
            d->EndDialog(IDCANCEL);
        };
        script.Arm();
        CConversionDlg d; // no event type set: the throws' table
        d.DoModal();
        EXPECT_TRUE(script.ran);
        EXPECT_EQ(count, 8900);
        EXPECT_EQ(reached, 8899);
        EXPECT_EQ(metres.ToUtf8(), "103.99");
        EXPECT_EQ(feet.ToUtf8(), "341'02\"");
        if (c.name != std::string("scroll_bar")) {
            EXPECT_EQ(lowestShown, 8899) << "the last row is not at the bottom of the list";
        }
    }
}

// The keys walk the rows as in any list: each one selects the row it goes to.
TEST_F(FltkConversionTable, TheKeysWalkTheRows)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(x, input, wm, 1280, 1024);
    CFltkBackend backend;
    struct Step {
        const char* key;
        int lowest, highest; // where the selection may be after it
    };
    // Page Down goes to the last row in view (more than one row down), Page Up back to the top.
    const std::vector<Step> steps = {
        {"Down", 0, 0},          {"Down", 1, 1},     {"End", 8899, 8899}, {"Up", 8898, 8898},
        {"Down", 8899, 8899},    {"Home", 0, 0},     {"Page_Down", 2, 40}, {"Page_Up", 0, 0},
        {"Page_Up", 0, 0},       {"End", 8899, 8899}, {"Page_Down", 8899, 8899},
    };
    std::vector<int> reached;
    ModalScript script;
    script.ready = [&] { return vxtest::HoldsKeyboard(app, input, app.InnermostModal()); };
    script.run = [&] {
        auto* d = static_cast<CConversionDlg*>(app.InnermostModal());
        Settle(app, 200);
        for (const Step& s : steps) {
            input.Key(s.key);
            Settle(app, 120);
            reached.push_back(Selected(&d->List()));
        }
        vxtest::Shoot(x, "conversion_table_keys.ppm");
        d->EndDialog(IDCANCEL);
    };
    script.Arm();
    CConversionDlg d;
    d.DoModal();
    ASSERT_TRUE(script.ran);
    ASSERT_EQ(reached.size(), steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_GE(reached[i], steps[i].lowest) << "step " << i + 1 << ": " << steps[i].key;
        EXPECT_LE(reached[i], steps[i].highest) << "step " << i + 1 << ": " << steps[i].key;
    }
}

} // namespace
