// The mark-data window's menus from the keyboard, under a window manager with real key presses:
// Alt with a title's underlined letter opens that menu with its first enabled item highlighted, so
// Enter runs the item; the underlined letters show in the menu bar and in the menu. Each case keeps
// screenshots under the build folder.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/CConversionDlg.h"
#include "links/CSelectJumpBoardDlg.h"
#include "model/CVextraDoc.h"
#include "platform/CWinApp.h"
#include "platform/fltk/FltkBackend.h"
#include "program/CAboutDlg.h"
#include "program/CLiteMarkDataDlg.h"
#include "tests/program/FltkProgramFixture.h"
#include "tests/support/XClient.h"
#include "tests/support/XvfbDisplay.h"

// The toolkit's headers come last: X11 defines macros (None) that our names use.
#include "tests/support/FltkTestWindows.h"
#include "tests/support/ManagedScreen.h"
#include <FL/Fl.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Menu_Window.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

namespace {

using Image = vxtest::XvfbDisplay::Image;
using vxtest::MenuBarOf;
using vxtest::OpenPopup;

class FltkMenuKeys : public vxtest::FltkLongJumpFixture, protected vxtest::ManagedScreen {};

// What a modal dialog is, for the record of what the keys opened.
std::string ModalName(CWnd* w)
{
    if (dynamic_cast<CAboutDlg*>(w))
        return "about box";
    if (dynamic_cast<CConversionDlg*>(w))
        return "conversion table";
    if (dynamic_cast<CSelectJumpBoardDlg*>(w))
        return "jump-board chooser";
    return "\"" + w->GetWindowText().ToUtf8() + "\"";
}

bool Ink(uint32_t c, uint32_t paper)
{
    int diff = 0;
    for (int shift : {0, 8, 16})
        diff = std::max(diff, std::abs(static_cast<int>((c >> shift) & 0xFF) - static_cast<int>((paper >> shift) & 0xFF)));
    return diff > 48;
}

// Whether the first letter of the text drawn from x = left on the rows [top, bottom) is underlined:
// the lowest row of ink under the letter is a nearly solid line as wide as the underscore. (The
// letters looked at, H M F A, end in feet or a stem, never in a bar.)
bool FirstLetterUnderlined(const Image& shot, int left, int right, int top, int bottom, uint32_t paper,
                           int underscoreWidth)
{
    int inkLeft = -1;
    for (int x = left; x < right && inkLeft < 0; ++x)
        for (int y = top; y < bottom; ++y)
            if (Ink(shot.At(x, y), paper)) {
                inkLeft = x;
                break;
            }
    if (inkLeft < 0)
        return false;
    const int from = inkLeft, to = inkLeft + std::max(3, underscoreWidth - 2);
    for (int y = bottom - 1; y >= top; --y) {
        int inked = 0;
        for (int x = from; x < to; ++x)
            inked += Ink(shot.At(x, y), paper) ? 1 : 0;
        if (inked == 0)
            continue;
        return inked * 10 >= (to - from) * 7;
    }
    return false;
}

// The rows of the area that hold the colour, as [first, last + 1); empty when none does.
std::pair<int, int> RowsWith(const Image& shot, int left, int top, int right, int bottom, uint32_t colour)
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

TEST_F(FltkMenuKeys, AltWithATitlesLetterOpensItsMenuOnTheFirstItemAndEnterRunsIt)
{
    VX_MANAGED_SCREEN(x, input);
    struct Case {
        const char* name;
        uint32_t eventType;
        double mark; // the athlete's recorded mark
        const char* letter;
        int firstEnabledRow; // 0 for the first item
        std::string opened;  // the dialog Enter opens
        bool aboutItem;      // the highlighted item is "&About ...", whose A is underlined
        bool testItem;       // the item under it is "&Test Laser Measurement", whose T is underlined
    };
    const std::vector<Case> cases = {
        {"help", EventLongJump, 7.45, "h", 0, "about box", true, false},
        // Laser Measure asks for the jump board first; over a foul it then only says the foul
        // must be cleared, so no measurement starts.
        {"mark", EventLongJump, MarkFoul, "m", 0, "jump-board chooser", false, true},
        // A height event greys out the laser and test items: the conversion table is first.
        {"mark_height", EventHighJump, 7.45, "m", 3, "conversion table", false, false},
    };
    // A language file's item text with a letter of its own, beside its accelerator.
    ConfigRoot->AddLine(
        CString("Strings\\MenuBar\\AthleteData\\Mark\\TestLaserMeasure:String=&Test Laser Measurement"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.GetRound(0, 0).m_eventType = c.eventType;
        doc.GetAthlete(0, 0, 0, 0).m_marks[0].m_value = c.mark;
        CLiteMarkDataDlg dlg;
        ASSERT_NO_FATAL_FAILURE(Open(dlg, doc));
        vxtest::Settle(app, 200);
        Fl_Window* win = vxtest::WindowOf(&dlg);
        ASSERT_NE(win, nullptr);
        Fl_Menu_Bar* bar = MenuBarOf(win);
        ASSERT_NE(bar, nullptr);
        fl_font(bar->textfont(), bar->textsize());
        const int underscore = static_cast<int>(fl_width("_"));

        // The bar as the window opens: the titles' letters underlined.
        const Image plain = vxtest::Shoot(x, (std::string("menukeys_bar_") + c.name + ".ppm").c_str());
        ASSERT_GT(plain.width, 0) << x.Error();
        {
            const int top = win->y() + bar->y(), bottom = top + bar->h();
            const uint32_t paper = plain.At(win->x() + bar->x() + 2, top + bar->h() / 2);
            int titleLeft = win->x() + bar->x() + 6;
            for (const Fl_Menu_Item* m = bar->menu(); m && m->label(); m = m->next()) {
                const int width = m->measure(nullptr, bar) + 16;
                const std::string title = m->label();
                if (title == "&File" || title == "&Mark" || title == "&Help") {
                    EXPECT_TRUE(FirstLetterUnderlined(plain, titleLeft, titleLeft + width, top + 2, bottom - 1, paper,
                                                      underscore))
                        << title << ": its letter is not underlined in the bar";
                }
                titleLeft += width;
            }
        }

        // The keys open the menu; once it is drawn, a look at it, then Enter.
        bool looked = false;
        std::pair<int, int> band{-1, 0};
        int popupTop = 0;
        bool underlined = false, nextUnderlined = false;
        vxtest::ModalScript script;
        script.ready = vxtest::MenuDrawnOrNone(win);
        script.run = [&] {
            Fl_Window* popup = OpenPopup(win);
            if (!popup)
                return;
            Fl::flush();
            const Image shot = vxtest::Shoot(x, (std::string("menukeys_open_") + c.name + ".ppm").c_str());
            looked = shot.width > 0;
            const int bw = Fl::box_dx(popup->box());
            const int left = popup->x() + bw + 1, right = popup->x() + popup->w() - bw - 1;
            popupTop = popup->y() + bw + 1;
            const uint32_t selection = Fl::get_color(bar->selection_color()) >> 8;
            if (looked)
                band = RowsWith(shot, left, popup->y(), right, popup->y() + popup->h(), selection);
            if (looked && band.first >= 0 && c.aboutItem)
                underlined = FirstLetterUnderlined(shot, left, right, band.first, band.second,
                                                   shot.At(left + 1, (band.first + band.second) / 2), underscore);
            if (looked && band.first >= 0 && c.testItem) {
                // The next item's line, on the menu's own paper.
                const int next = band.second, nextEnd = band.second + (band.second - band.first) + 2;
                nextUnderlined = FirstLetterUnderlined(shot, left, right, next + 1, nextEnd,
                                                       shot.At(left + 1, (next + nextEnd) / 2), underscore);
            }
            input.Key("Return");
        };
        script.Arm();

        // Whatever the keys open is recorded and closed with Esc; a menu still open later is closed.
        std::vector<std::string> opened;
        std::vector<CWnd*> seen;
        struct Closer {
            vxtest::ShellApp* app;
            vxtest::XClient* input;
            Fl_Window* owner;
            std::vector<std::string>* opened;
            std::vector<CWnd*>* seen;
            int ticks = 0;
            static void Tick(void* data)
            {
                auto* c = static_cast<Closer*>(data);
                ++c->ticks;
                CWnd* modal = c->app->InnermostModal();
                if (modal && vxtest::ModalShown(*c->app, modal) && vxtest::HoldsKeyboard(*c->app, *c->input, modal)) {
                    if (std::find(c->seen->begin(), c->seen->end(), modal) == c->seen->end()) {
                        c->seen->push_back(modal);
                        c->opened->push_back(ModalName(modal));
                    }
                    c->input->Key("Escape");
                } else if (c->ticks > 80 && OpenPopup(c->owner)) {
                    c->input->Key("Escape");
                }
                Fl::repeat_timeout(0.1, Tick, data);
            }
            ~Closer() { Fl::remove_timeout(Tick, this); }
        } closer{&app, &input, win, &opened, &seen};
        Fl::add_timeout(0.1, Closer::Tick, &closer);

        input.KeyWith("Alt_L", c.letter);
        vxtest::Pump(
            app,
            [&] { return script.ran && !OpenPopup(win) && !opened.empty() && !app.InnermostModal(); }, 12000);
        vxtest::Settle(app, 300);
        ASSERT_TRUE(script.ran) << "no menu opened";
        EXPECT_TRUE(looked);
        EXPECT_GE(band.first, 0) << "no item of the menu is highlighted";
        if (band.first >= 0) {
            const int rowHeight = band.second - band.first;
            EXPECT_NEAR(band.first - popupTop, c.firstEnabledRow * rowHeight, rowHeight / 2 + 1)
                << "the highlighted item is not the first enabled one";
        }
        if (c.aboutItem) {
            EXPECT_TRUE(underlined) << "the highlighted item's letter is not underlined";
        }
        if (c.testItem) {
            EXPECT_TRUE(nextUnderlined) << "the letter of the item with an accelerator is not underlined";
        }
        EXPECT_FALSE(opened.empty()) << "Enter ran nothing";
        EXPECT_EQ(opened.empty() ? std::string("nothing") : opened.front(), c.opened);
        EXPECT_FALSE(app.InnermostModal());
        dlg.DestroyWindow();
        CFltkBackend::Flush();
    }
}

} // namespace
