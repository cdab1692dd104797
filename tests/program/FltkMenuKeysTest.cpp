// The mark-data window's menus from the keyboard, under a window manager with real key presses:
// Alt with a title's underlined letter opens that menu with its first enabled item highlighted, so
// Enter runs the item; the underlined letters show in the menu bar and in the menu. Each case keeps
// screenshots under the build folder.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/CConversionDlg.h"
#include "links/CSelectJumpBoardDlg.h"
#include "model/CVextraDoc.h"
#include "model/ModelCodes.h"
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

// While it lives, whatever modal dialog the keys open is recorded and closed with Esc; a menu still
// open over the owner after about eight seconds is closed too.
class ModalCloser {
public:
    ModalCloser(vxtest::ShellApp& app, vxtest::XClient& input, Fl_Window* owner)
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
        if (modal && vxtest::ModalShown(c->m_app, modal) && vxtest::HoldsKeyboard(c->m_app, c->m_input, modal)) {
            if (std::find(c->m_seen.begin(), c->m_seen.end(), modal) == c->m_seen.end()) {
                c->m_seen.push_back(modal);
                c->opened.push_back(ModalName(modal));
            }
            c->m_input.Key("Escape");
        } else if (c->m_ticks > 80 && OpenPopup(c->m_owner)) {
            c->m_input.Key("Escape");
        }
        Fl::repeat_timeout(0.1, Tick, data);
    }
    vxtest::ShellApp& m_app;
    vxtest::XClient& m_input;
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

class FltkMenuKeys : public vxtest::FltkLongJumpFixture, protected vxtest::ManagedScreen {
protected:
    void SetUp() override
    {
        FltkLongJumpFixture::SetUp();
        // A language file's item text with a letter of its own, beside its accelerator.
        ConfigRoot->AddLine(
            CString("Strings\\MenuBar\\AthleteData\\Mark\\TestLaserMeasure:String=&Test Laser Measurement"));
    }

    // The mark-data window on an athlete of the event with one recorded mark, holding the keyboard.
    void OpenOn(CLiteMarkDataDlg& dlg, EventTypeCode eventType, double mark)
    {
        doc.GetRound(0, 0).m_eventType = eventType;
        doc.GetAthlete(0, 0, 0, 0).m_marks[0].m_value = mark;
        ASSERT_NO_FATAL_FAILURE(Open(dlg, doc));
        vxtest::Settle(app, 200);
        m_win = vxtest::WindowOf(&dlg);
        ASSERT_NE(m_win, nullptr);
        m_bar = MenuBarOf(m_win);
        ASSERT_NE(m_bar, nullptr);
        fl_font(m_bar->textfont(), m_bar->textsize());
        m_underscore = static_cast<int>(fl_width("_"));
    }

    // Presses Alt with the letter; once the menu is drawn, keeps a look at it and presses Enter.
    MenuByLetter PressAltWith(vxtest::XvfbDisplay& x, vxtest::XClient& input, const char* letter,
                              const std::string& name)
    {
        MenuByLetter menu;
        vxtest::ModalScript script;
        script.ready = vxtest::MenuDrawnOrNone(m_win);
        script.run = [&] {
            Fl_Window* popup = OpenPopup(m_win);
            if (!popup)
                return;
            Fl::flush();
            menu.shot = vxtest::Shoot(x, ("menukeys_open_" + name + ".ppm").c_str());
            menu.looked = menu.shot.width > 0;
            const int bw = Fl::box_dx(popup->box());
            menu.left = popup->x() + bw + 1;
            menu.right = popup->x() + popup->w() - bw - 1;
            menu.itemsTop = popup->y() + bw + 1;
            const uint32_t selection = Fl::get_color(m_bar->selection_color()) >> 8;
            if (menu.looked)
                menu.highlighted =
                    RowsWith(menu.shot, menu.left, popup->y(), menu.right, popup->y() + popup->h(), selection);
            input.Key("Return");
        };
        script.Arm();
        ModalCloser closer(app, input, m_win);
        input.KeyWith("Alt_L", letter);
        vxtest::Pump(
            app, [&] { return script.ran && !OpenPopup(m_win) && !closer.opened.empty() && !app.InnermostModal(); },
            12000);
        vxtest::Settle(app, 300);
        EXPECT_TRUE(script.ran) << "no menu opened";
        menu.dialogs = closer.opened;
        return menu;
    }

    // Whether the first letter of the item on the rows [top, bottom) of the menu is underlined; false
    // when the menu was not looked at or had no highlighted item to find the rows by.
    bool ItemLetterUnderlined(const MenuByLetter& menu, int top, int bottom) const
    {
        return menu.looked && menu.highlighted.first >= 0 &&
               FirstLetterUnderlined(menu.shot, menu.left, menu.right, top, bottom,
                                     menu.shot.At(menu.left + 1, (top + bottom) / 2), m_underscore);
    }

    Fl_Window* m_win = nullptr;
    Fl_Menu_Bar* m_bar = nullptr;
    int m_underscore = 0; // the width of an underscore in the bar's font
};

// The menu came up with a highlighted item, the row'th one from the top (0 for the first).
void ExpectHighlightedRow(const MenuByLetter& menu, int row)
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
void ExpectEnterRan(const MenuByLetter& menu, const std::string& dialog)
{
    EXPECT_FALSE(menu.dialogs.empty()) << "Enter ran nothing";
    EXPECT_EQ(menu.dialogs.empty() ? std::string("nothing") : menu.dialogs.front(), dialog);
}

// The bar as the window opens: the titles' letters underlined, whichever event the window is on.
TEST_F(FltkMenuKeys, TheTitlesShowTheirLettersUnderlinedInTheBar)
{
    VX_MANAGED_SCREEN(x, input);
    for (const auto& [name, eventType] : {std::pair{"long_jump", EventLongJump}, {"high_jump", EventHighJump}}) {
        SCOPED_TRACE(name);
        CLiteMarkDataDlg dlg;
        ASSERT_NO_FATAL_FAILURE(OpenOn(dlg, eventType, 7.45));
        const Image plain = vxtest::Shoot(x, (std::string("menukeys_bar_") + name + ".ppm").c_str());
        ASSERT_GT(plain.width, 0) << x.Error();
        const int top = m_win->y() + m_bar->y(), bottom = top + m_bar->h();
        const uint32_t paper = plain.At(m_win->x() + m_bar->x() + 2, top + m_bar->h() / 2);
        int titleLeft = m_win->x() + m_bar->x() + 6;
        for (const Fl_Menu_Item* m = m_bar->menu(); m && m->label(); m = m->next()) {
            const int width = m->measure(nullptr, m_bar) + 16;
            const std::string title = m->label();
            if (title == "&File" || title == "&Mark" || title == "&Help") {
                EXPECT_TRUE(FirstLetterUnderlined(plain, titleLeft, titleLeft + width, top + 2, bottom - 1, paper,
                                                  m_underscore))
                    << title << ": its letter is not underlined in the bar";
            }
            titleLeft += width;
        }
        dlg.DestroyWindow();
        CFltkBackend::Flush();
    }
}

// Alt+H opens Help on "&About ...", its letter underlined under the highlight; Enter shows the box.
TEST_F(FltkMenuKeys, AltHOpensHelpOnAboutAndEnterShowsTheAboutBox)
{
    VX_MANAGED_SCREEN(x, input);
    CLiteMarkDataDlg dlg;
    ASSERT_NO_FATAL_FAILURE(OpenOn(dlg, EventLongJump, 7.45));
    const MenuByLetter menu = PressAltWith(x, input, "h", "help");
    ExpectHighlightedRow(menu, 0);
    EXPECT_TRUE(ItemLetterUnderlined(menu, menu.highlighted.first, menu.highlighted.second))
        << "the highlighted item's letter is not underlined";
    ExpectEnterRan(menu, "about box");
    EXPECT_FALSE(app.InnermostModal());
    dlg.DestroyWindow();
}

// Alt+M on a long jump opens Mark on Laser Measure, with the letter of the item under it (which has
// an accelerator too) underlined. Enter runs Laser Measure, which asks for the jump board first; over
// a foul it then only says the foul must be cleared, so no measurement starts.
TEST_F(FltkMenuKeys, AltMOnALongJumpOpensMarkOnLaserMeasureAndEnterRunsIt)
{
    VX_MANAGED_SCREEN(x, input);
    CLiteMarkDataDlg dlg;
    ASSERT_NO_FATAL_FAILURE(OpenOn(dlg, EventLongJump, MarkFoul));
    const MenuByLetter menu = PressAltWith(x, input, "m", "mark");
    ExpectHighlightedRow(menu, 0);
    // The next item's line, on the menu's own paper.
    const int next = menu.highlighted.second;
    EXPECT_TRUE(ItemLetterUnderlined(menu, next + 1, next + (next - menu.highlighted.first) + 2))
        << "the letter of the item with an accelerator is not underlined";
    ExpectEnterRan(menu, "jump-board chooser");
    EXPECT_FALSE(app.InnermostModal());
    dlg.DestroyWindow();
}

// A height event greys out the laser and test items: Alt+M opens Mark on the conversion table,
// the fourth item, and Enter shows it.
TEST_F(FltkMenuKeys, AltMOnAHighJumpOpensMarkOnTheConversionTableAndEnterRunsIt)
{
    VX_MANAGED_SCREEN(x, input);
    CLiteMarkDataDlg dlg;
    ASSERT_NO_FATAL_FAILURE(OpenOn(dlg, EventHighJump, 7.45));
    const MenuByLetter menu = PressAltWith(x, input, "m", "mark_height");
    ExpectHighlightedRow(menu, 3);
    ExpectEnterRan(menu, "conversion table");
    EXPECT_FALSE(app.InnermostModal());
    dlg.DestroyWindow();
}

} // namespace
