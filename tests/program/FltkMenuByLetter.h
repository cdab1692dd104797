// The mark-data window's menus opened from the keyboard, under a window manager with real key
// presses: Alt with a title's letter, a look at the menu once it is drawn, Enter, and the dialogs
// that Enter brought up, each closed with Esc.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/CConversionDlg.h"
#include "links/CPreferencesSheet.h"
#include "links/CSelectJumpBoardDlg.h"
#include "platform/CWinApp.h"
#include "program/CAboutDlg.h"
#include "tests/app/ShellApp.h"
#include "tests/support/XClient.h"
#include "tests/support/XvfbDisplay.h"

// The toolkit's headers come last: X11 defines macros (None) that our names use.
#include "tests/support/FltkTestWindows.h"
#include <FL/Fl.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Menu_Window.H>
#include <FL/Fl_Window.H>

namespace vxtest {

using Image = XvfbDisplay::Image;

// What a modal dialog is, for the record of what the keys opened.
inline std::string ModalName(CWnd* w)
{
    if (dynamic_cast<CAboutDlg*>(w))
        return "about box";
    if (dynamic_cast<CConversionDlg*>(w))
        return "conversion table";
    if (dynamic_cast<CSelectJumpBoardDlg*>(w))
        return "jump-board chooser";
    if (dynamic_cast<CPreferencesSheet*>(w))
        return "preferences";
    return "\"" + w->GetWindowText().ToUtf8() + "\"";
}

// The rows of the area that hold the colour, as [first, last + 1); empty when none does.
inline std::pair<int, int> RowsWith(const Image& shot, int left, int top, int right, int bottom, uint32_t colour)
{
    int first = -1, last = -1;
    for (int y = top; y < bottom; ++y)
        if (shot.Count(left, y, right, y + 1, [colour](uint32_t p) { return p == colour; }) > (right - left) / 2) {
            if (first < 0)
                first = y;
            last = y;
        }
    return {first, last + 1};
}

// While it lives, whatever modal dialog the keys open is recorded and closed with Esc; a menu still
// open over the owner after some twenty-five seconds (longer than the look at it waits) is closed too.
class ModalCloser {
public:
    ModalCloser(ShellApp& app, XClient& input, Fl_Window* owner)
        : m_app(app), m_input(input), m_owner(owner)
    {
        Fl::add_timeout(0.1, Tick, this);
    }
    ~ModalCloser() { Fl::remove_timeout(Tick, this); }
    ModalCloser(const ModalCloser&) = delete;
    ModalCloser& operator=(const ModalCloser&) = delete;

    std::vector<std::string> opened; // the dialogs' names, in the order they came up

private:
    static void Tick(void* data)
    {
        auto* c = static_cast<ModalCloser*>(data);
        ++c->m_ticks;
        CWnd* modal = c->m_app.InnermostModal();
        if (modal && ModalShown(c->m_app, modal) && HoldsKeyboard(c->m_app, c->m_input, modal)) {
            if (std::find(c->m_seen.begin(), c->m_seen.end(), modal) == c->m_seen.end()) {
                c->m_seen.push_back(modal);
                c->opened.push_back(ModalName(modal));
            }
            c->m_input.Key("Escape");
        } else if (c->m_ticks > 250 && OpenPopup(c->m_owner)) {
            c->m_input.Key("Escape");
        }
        Fl::repeat_timeout(0.1, Tick, data);
    }
    ShellApp& m_app;
    XClient& m_input;
    Fl_Window* m_owner;
    std::vector<CWnd*> m_seen;
    int m_ticks = 0;
};

// The menu that Alt with a letter opened, as it looked once drawn, and what Enter then ran.
struct MenuByLetter {
    bool looked = false;                    // the open menu was on the screenshot before Enter
    Image shot;                             // the screen with the menu open (empty when none was taken)
    int left = 0, right = 0;                // the columns inside the menu's frame
    int itemsTop = 0;                       // the top of its first item
    std::pair<int, int> highlighted{-1, 0}; // the rows of the highlighted item, first -1 when none
    std::vector<std::string> dialogs;       // the dialogs that came up after Enter
};

// Presses Alt with the letter over the window; once the menu is drawn, keeps a look at it (the
// screenshot menukeys_open_<name>) and presses Enter.
inline MenuByLetter PressAltWith(ShellApp& app, XvfbDisplay& x, XClient& input, Fl_Window* win,
                                 const char* letter, const std::string& name)
{
    Fl_Menu_Bar* bar = MenuBarOf(win);
    MenuByLetter menu;
    ModalScript script;
    script.ready = MenuDrawnOrNone(win);
    script.run = [&] {
        Fl_Window* popup = OpenPopup(win);
        if (!popup)
            return;
        Fl::flush();
        menu.shot = Shoot(x, ("menukeys_open_" + name + ".ppm").c_str());
        menu.looked = menu.shot.width > 0;
        const int bw = Fl::box_dx(popup->box());
        menu.left = popup->x() + bw + 1;
        menu.right = popup->x() + popup->w() - bw - 1;
        menu.itemsTop = popup->y() + bw + 1;
        const uint32_t selection = Fl::get_color(bar->selection_color()) >> 8;
        if (menu.looked)
            menu.highlighted =
                RowsWith(menu.shot, menu.left, popup->y(), menu.right, popup->y() + popup->h(), selection);
        input.Key("Return");
    };
    script.Arm();
    ModalCloser closer(app, input, win);
    input.KeyWith("Alt_L", letter);
    Pump(app, [&] { return script.ran && !OpenPopup(win) && !closer.opened.empty() && !app.InnermostModal(); },
         30000);
    Settle(app, 300);
    EXPECT_TRUE(script.ran) << "no menu opened";
    menu.dialogs = closer.opened;
    return menu;
}

// The menu came up with a highlighted item, the row'th one from the top (0 for the first).
inline void ExpectHighlightedRow(const MenuByLetter& menu, int row)
{
    EXPECT_TRUE(menu.looked) << "the open menu was not looked at";
    EXPECT_GE(menu.highlighted.first, 0) << "no item of the menu is highlighted";
    if (menu.highlighted.first >= 0) {
        const int rowHeight = menu.highlighted.second - menu.highlighted.first;
        EXPECT_NEAR(menu.highlighted.first - menu.itemsTop, row * rowHeight, rowHeight / 2 + 1)
            << "the highlighted item is not the first enabled one";
    }
}

// Enter ran the item: the dialog it opens came up first.
inline void ExpectEnterRan(const MenuByLetter& menu, const std::string& dialog)
{
    EXPECT_FALSE(menu.dialogs.empty()) << "Enter ran nothing";
    EXPECT_EQ(menu.dialogs.empty() ? std::string("nothing") : menu.dialogs.front(), dialog);
}

} // namespace vxtest
