// A real window under a virtual X server: laid out from the same control table, clicked by the
// place of its button, checked on a screenshot.
#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include "platform/CDialog.h"
#include "platform/CWinApp.h"
#include "platform/fltk/FltkBackend.h"
#include "tests/support/XvfbDisplay.h"

namespace {

enum : int { kWindow = 9301, kPress = 10, kMark = 11, kLabel = 12, kMagentaIcon = 9302 };

constexpr uint32_t kMagenta = 0xFF00FF;

class CShotDlg : public CDialog {
public:
    CShotDlg() : CDialog(kWindow) { MapCommand(kPress, &CShotDlg::OnPress); }
    void OnPress()
    {
        ++presses;
        GetDlgItem(kMark)->ShowWindow(SW_SHOW);
        SetDlgItemText(kLabel, "Pressed");
    }
    int presses = 0;
};

TEST(FltkWindow, ShowsTheTableAndTakesAClickByPlace)
{
    vxtest::XvfbDisplay x(800, 600);
    if (!x.Running())
        GTEST_SKIP() << x.Error();

    CResources::AddIcon(kMagentaIcon, [] {
        CImageData img;
        img.width = img.height = 32;
        img.rgba.assign(32 * 32, 0xFFFF00FFu);
        return img;
    });
    DialogTemplate t;
    t.id = kWindow;
    t.caption = "Screenshot";
    t.cx = 300;
    t.cy = 160;
    t.items = {{kPress, WndKind::PushButton, "Press", 20, 20, 60, 20},
               {kMark, WndKind::Icon, "", 150, 20, 40, 40},
               {kLabel, WndKind::Static, "Waiting", 20, 100, 120, 12}};
    t.items[1].icon = kMagentaIcon;
    t.items[1].hidden = true;
    CResources::AddDialog(t);

    CWinApp app;
    CFltkBackend backend;
    CShotDlg dlg;
    ASSERT_TRUE(dlg.Create(kWindow));
    CFltkBackend::Flush();

    CRect client;
    dlg.GetWindowRect(&client);
    CRect mark = DialogUnitsToPixels(150, 20, 40, 40);
    CRect press = DialogUnitsToPixels(20, 20, 60, 20);

    vxtest::XvfbDisplay::Image before;
    ASSERT_TRUE(x.Screenshot(before)) << x.Error();
    int cx = client.left + (mark.left + mark.right) / 2, cy = client.top + (mark.top + mark.bottom) / 2;
    EXPECT_NE(before.At(cx, cy), kMagenta);

    // Press the button where the table puts it.
    Fl_Window* win = Fl::first_window();
    ASSERT_NE(win, nullptr);
    Fl::e_x = (press.left + press.right) / 2;
    Fl::e_y = (press.top + press.bottom) / 2;
    Fl::e_x_root = client.left + Fl::e_x;
    Fl::e_y_root = client.top + Fl::e_y;
    Fl::e_keysym = FL_Button + 1;
    Fl::e_state = FL_BUTTON1;
    Fl::e_is_click = 1;
    Fl::handle(FL_PUSH, win);
    Fl::e_state = 0;
    Fl::handle(FL_RELEASE, win);
    app.PumpPending();
    EXPECT_EQ(dlg.presses, 1);
    CFltkBackend::Flush();

    vxtest::XvfbDisplay::Image after;
    ASSERT_TRUE(x.Screenshot(after)) << x.Error();
    // Not blank: the window's face, text and frames give several colours.
    std::vector<uint32_t> seen;
    for (int y = client.top; y < client.bottom; y += 3)
        for (int xx = client.left; xx < client.right; xx += 3)
            if (std::find(seen.begin(), seen.end(), after.At(xx, y)) == seen.end())
                seen.push_back(after.At(xx, y));
    EXPECT_GE(seen.size(), 3u);
    // The icon control shows now, inside the rectangle the table gives it and not outside.
    EXPECT_EQ(after.At(cx, cy), kMagenta);
    EXPECT_NE(after.At(client.left + mark.left - 4, cy), kMagenta);
    EXPECT_NE(after.At(client.left + mark.right + 4, cy), kMagenta);
    EXPECT_NE(after.At(cx, client.top + mark.bottom + 4), kMagenta);
    EXPECT_EQ(dlg.GetDlgItemText(kLabel), "Pressed");
    // For a look by eye: VX_SCREENSHOT_DIR=/some/folder keeps the screenshot as a PPM file.
    if (const char* dir = std::getenv("VX_SCREENSHOT_DIR")) {
        std::ofstream out(std::string(dir) + "/fltk_window.ppm", std::ios::binary);
        out << "P6\n" << after.width << " " << after.height << "\n255\n";
        for (uint32_t p : after.rgb) {
            char rgb[3] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p)};
            out.write(rgb, 3);
        }
    }
    dlg.DestroyWindow();
    CFltkBackend::Flush();
}

} // namespace
