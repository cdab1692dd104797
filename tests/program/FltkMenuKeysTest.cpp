// The mark-data window's menus from the keyboard, under a window manager with real key presses:
// Alt with a title's underlined letter opens that menu with its first enabled item highlighted, so
// Enter runs the item; the underlined letters show in the menu bar and in the menu. Each case keeps
// screenshots under the build folder.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "model/CVextraDoc.h"
#include "model/ModelCodes.h"
#include "platform/CWinApp.h"
#include "platform/fltk/FltkBackend.h"
#include "program/CLiteMarkDataDlg.h"
#include "tests/program/FltkMenuByLetter.h"
#include "tests/program/FltkProgramFixture.h"
#include "tests/support/XClient.h"
#include "tests/support/XvfbDisplay.h"

// The toolkit's headers come last: X11 defines macros (None) that our names use.
#include "tests/support/FltkTestWindows.h"
#include "tests/support/ManagedScreen.h"
#include <FL/Fl.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

namespace {

using Image = vxtest::XvfbDisplay::Image;
using vxtest::ExpectEnterRan;
using vxtest::ExpectHighlightedRow;
using vxtest::MenuBarOf;
using vxtest::MenuByLetter;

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

    MenuByLetter PressAltWith(vxtest::XvfbDisplay& x, vxtest::XClient& input, const char* letter,
                              const std::string& name)
    {
        return vxtest::PressAltWith(app, x, input, m_win, letter, name);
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
