// What the official sees of a field and of the focus, under a window manager with real keys and
// clicks: an edit holding a text longer than itself shows the text's beginning, whether the
// program filled it or the focus came in with Tab (all of it selected, so typing replaces it);
// and every control Tab reaches shows that it has the focus, an empty drop-down list and the grids
// too. Each case keeps screenshots under the build folder.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/KRNode.h"
#include "links/CPreferencesGeneralPage.h"
#include "links/CPreferencesScoreboardGeneralPage.h"
#include "links/CPreferencesSheet.h"
#include "links/LinksServices.h"
#include "links/ScoreboardConfig.h"
#include "model/CVextraDoc.h"
#include "platform/CWinApp.h"
#include "platform/fltk/FltkBackend.h"
#include "program/CLiteMarkDataDlg.h"
#include "tests/program/FltkProgramFixture.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/XClient.h"
#include "tests/support/XvfbDisplay.h"

// The toolkit's headers come last: X11 defines macros (None) that our names use.
#include "tests/support/FltkTestWindows.h"
#include "tests/support/ManagedScreen.h"
#include <FL/Fl.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

namespace {

using vxtest::ModalScript;
using vxtest::OnScreen;
using vxtest::Pump;
using vxtest::Settle;
using vxtest::Shoot;
using vxtest::WidgetOf;
using vxtest::WindowOf;
using Image = vxtest::XvfbDisplay::Image;

// How far the toolkit's field has scrolled its text to the left (0: the text's first character
// at the field's left).
int Scrolled(Fl_Widget* widget)
{
    struct Peek : Fl_Input_ {
        static int Of(const Fl_Input_* in)
        {
            int (Fl_Input_::*scroll)() const = &Peek::xscroll;
            return (in->*scroll)();
        }
    };
    auto* in = dynamic_cast<Fl_Input_*>(widget);
    return in ? Peek::Of(in) : -1;
}

// Pixels of the rectangle that differ between two screenshots.
int Changed(const Image& a, const Image& b, const CRect& r)
{
    int n = 0;
    for (int y = std::max(0, static_cast<int>(r.top)); y < std::min<int>(r.bottom, std::min(a.height, b.height)); ++y)
        for (int x = std::max(0, static_cast<int>(r.left)); x < std::min<int>(r.right, std::min(a.width, b.width));
             ++x)
            if (a.At(x, y) != b.At(x, y))
                ++n;
    return n;
}

// The longest run of whole words at the text's start that takes at most the width in the field's
// font.
std::string HeadThatFits(const std::string& text, Fl_Widget* widget, int width)
{
    auto* in = static_cast<Fl_Input_*>(widget);
    fl_font(in->textfont(), in->textsize());
    std::string head;
    for (size_t space = text.find(' '); space != std::string::npos; space = text.find(' ', space + 1)) {
        if (fl_width(text.substr(0, space).c_str()) > width)
            break;
        head = text.substr(0, space);
    }
    return head;
}

std::string ShotName(const char* what, const std::string& name)
{
    std::string s = std::string(what) + "_" + name + ".ppm";
    std::replace(s.begin(), s.end(), ' ', '_');
    return s;
}

class FltkFieldStartAndFocusMark : public vxtest::FltkProgramFixture, protected vxtest::ManagedScreen {
protected:
    FltkFieldStartAndFocusMark() : FltkProgramFixture({.fonts = true}) {}
    void SetUp() override
    {
        FltkProgramFixture::SetUp();
        InstallLinksDocumentServices();
        vxtest::AddLongJump(doc, kEventName);
        // Two boards, the first with a name longer than the page's field.
        vxtest::WriteBytes(m_dir / "board.ovb", ";;Results\n");
        for (const std::string& line :
             {std::string("Scoreboards\\1\\:="), std::string("Scoreboards\\1\\Name:String=") + kBoardName,
              std::string("Scoreboards\\1\\SerialPort:String=0,9600,8,N,1.0,0"), std::string("Scoreboards\\2\\:="),
              std::string("Scoreboards\\2\\Name:String=Video wall"),
              std::string("Scoreboards\\2\\SerialPort:String=-1,10.0.0.7,1950")})
            ConfigRoot->AddLine(CString::FromUtf8(line.c_str()));
        LoadScoreboardConfig(CString::FromUtf8(m_dir.path().string().c_str()), ConfigRoot);
        app.PretendScoreboardLoaded();
    }
    void TearDown() override
    {
        ForgetScoreboardConfig();
        FltkProgramFixture::TearDown();
    }

    // The preferences sheet run modally; the body runs once it holds the keyboard, then Esc
    // closes it.
    void OnSheet(const std::function<void(CPreferencesSheet&)>& body)
    {
        CPreferencesSheet sheet(u"Options", &doc);
        ModalScript script;
        script.ready = [&] { return app.InnermostModal() == &sheet && HasKeyboard(&sheet, 50); };
        script.run = [&] {
            Settle(app, 200);
            body(sheet);
            m_input->Key("Escape");
        };
        script.Arm();
        sheet.DoModal();
        EXPECT_TRUE(script.ran);
    }

    // Tab pressed until the focus is on the control (false when it never came there).
    bool TabTo(CWnd* control, int most = 40)
    {
        for (int i = 0; i < most && app.Focus() != control; ++i) {
            m_input->Key("Tab");
            Settle(app, 80);
        }
        Settle(app, 100);
        return app.Focus() == control && Fl::focus() == WidgetOf(control);
    }

    static constexpr const char* kEventName =
        "Long Jump Women Final of the Indoor Championships, Second Day, Pit Two by the North Stand";
    static constexpr const char* kBoardName = "Field board beside the long jump pit at the north end of the stadium";
};

// An edit given a text longer than itself shows the text's beginning: its left part looks as the
// same field holding only the first words does. Entered with Tab, all of its text is selected (a
// typed character replaces it) and the beginning still shows.
TEST_F(FltkFieldStartAndFocusMark, LongTextsInEditsShowTheirStart)
{
    VX_MANAGED_SCREEN(x, input);
    enum class Where { MarkWindow, ScoreboardPage };
    struct Case {
        const char* name;
        Where where;
        bool tabIn; // the focus comes to the field with Tab; else the field stays unfocused
    };
    const Case cases[] = {
        {"event name at opening", Where::MarkWindow, false},
        {"event name entered with Tab", Where::MarkWindow, true},
        {"board name of the chosen board", Where::ScoreboardPage, false},
        {"board name entered with Tab", Where::ScoreboardPage, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        struct Seen {
            std::string text;
            int scrolled = -1;
            bool reached = true;
            int selStart = -1, selEnd = -1, size = -1;
            std::string head;
            int differing = -1, compared = 0;
            std::string afterTyping;
        } seen;
        const std::string full = c.where == Where::MarkWindow ? kEventName : kBoardName;
        // The field as it is, then the same field holding only the first words that fit half of it.
        auto look = [&](CEdit* edit) {
            if (c.tabIn)
                seen.reached = TabTo(edit);
            Fl_Widget* widget = WidgetOf(edit);
            auto* in = dynamic_cast<Fl_Input_*>(widget);
            if (!in)
                return;
            Settle(app, 100);
            seen.text = in->value();
            seen.scrolled = Scrolled(widget);
            seen.selStart = std::min(in->position(), in->mark());
            seen.selEnd = std::max(in->position(), in->mark());
            seen.size = in->size();
            Image before = Shoot(x, ShotName("fieldstart", c.name).c_str());
            seen.head = HeadThatFits(full, widget, in->w() / 2);
            edit->SetWindowText(CString::FromUtf8(seen.head.c_str()));
            if (c.tabIn)
                edit->SetSel(0, -1);
            Settle(app, 100);
            Image head = Shoot(x, ShotName("fieldstart_head", c.name).c_str());
            fl_font(in->textfont(), in->textsize());
            CRect r = OnScreen(edit);
            const int inner = Fl::box_dx(in->box());
            CRect left(r.left + inner, r.top + inner, r.left + inner + static_cast<int>(fl_width(seen.head.c_str())),
                       r.bottom - inner);
            seen.compared = left.Width() * left.Height();
            seen.differing = Changed(before, head, left);
            // Typed over the selection, a character replaces the whole text.
            if (c.tabIn) {
                edit->SetWindowText(CString::FromUtf8(full.c_str()));
                edit->SetSel(0, -1);
                Settle(app, 100);
                input.Type("Q");
                Settle(app, 100);
                seen.afterTyping = edit->GetWindowText().ToUtf8();
            }
        };
        if (c.where == Where::MarkWindow) {
            CLiteMarkDataDlg dlg;
            Open(dlg, doc);
            look(static_cast<CEdit*>(dlg.GetDlgItem(1088)));
            dlg.DestroyWindow();
        } else {
            OnSheet([&](CPreferencesSheet& sheet) {
                using Page = CPreferencesScoreboardGeneralPage;
                Page& page = sheet.m_scoreboardPage;
                // The page chosen with the arrow key, the first board with a click on its row.
                input.Key("Right");
                Pump(app, [&] { return sheet.Tab().GetCurSel() == CPreferencesSheet::TabScoreboard; }, 20000);
                Settle(app);
                CRect cell;
                page.m_grid.GetCellRect(1, 0, &cell);
                CRect grid = OnScreen(&page.m_grid);
                input.Click(grid.left + (cell.left + cell.right) / 2, grid.top + (cell.top + cell.bottom) / 2);
                Pump(app, [&] { return page.GetDlgItem(Page::IdName)->GetWindowText().ToUtf8() == kBoardName; },
                     20000);
                // The click left the focus in the grid; the field itself is not focused.
                Settle(app);
                look(static_cast<CEdit*>(page.GetDlgItem(Page::IdName)));
            });
        }
        EXPECT_TRUE(seen.reached) << "Tab never reached the field";
        EXPECT_EQ(seen.text, full);
        EXPECT_EQ(seen.scrolled, 0) << "the field shows its text from a later character";
        EXPECT_FALSE(seen.head.empty());
        EXPECT_GT(seen.compared, 100);
        EXPECT_EQ(seen.differing, 0) << "of " << seen.compared << " pixels at the left differ from the field "
                                     << "holding only \"" << seen.head << "\"";
        if (c.tabIn) {
            EXPECT_EQ(seen.selStart, 0);
            EXPECT_EQ(seen.selEnd, seen.size) << "not all of the text is selected";
            EXPECT_EQ(seen.afterTyping, "Q");
        }
    }
}

// Each control Tab reaches shows that it has the focus: its pixels differ from those it had just
// before the focus came, and are those again once Tab has taken the focus on.
TEST_F(FltkFieldStartAndFocusMark, EveryControlTabReachesShowsTheFocus)
{
    VX_MANAGED_SCREEN(x, input);
    struct Case {
        const char* name;
        bool inSheet;  // else the mark-data window
        int sheetTab;  // the page chosen with the arrow keys on the strip before Tab
        std::function<CWnd*(CWnd* top)> control;
    };
    const Case cases[] = {
        {"empty language list", true, CPreferencesSheet::TabGeneral,
         [](CWnd* top) {
             return static_cast<CPreferencesSheet*>(top)->m_generalPage.GetDlgItem(
                 CPreferencesGeneralPage::IdLanguage);
         }},
        {"scoreboard grid", true, CPreferencesSheet::TabScoreboard,
         [](CWnd* top) -> CWnd* { return &static_cast<CPreferencesSheet*>(top)->m_scoreboardPage.m_grid; }},
        {"marks grid", false, 0, [](CWnd* top) -> CWnd* { return &static_cast<CLiteMarkDataDlg*>(top)->Grid(); }},
        {"event type list", false, 0, [](CWnd* top) { return top->GetDlgItem(1432); }},
        {"wind check box", true, CPreferencesSheet::TabGeneral,
         [](CWnd* top) {
             return static_cast<CPreferencesSheet*>(top)->m_generalPage.GetDlgItem(
                 CPreferencesGeneralPage::IdEnterWind);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        struct Seen {
            bool reached = false;
            int marked = -1, left = -1, size = 0;
        } seen;
        auto look = [&](CWnd* top) {
            CWnd* control = c.control(top);
            // Tab walks to the control, Shift+Tab goes one stop back: its look without the focus.
            for (int i = 0; i < 40 && app.Focus() != control; ++i) {
                input.Key("Tab");
                Settle(app, 80);
            }
            if (app.Focus() != control)
                return;
            input.KeyWith("Shift_L", "Tab");
            Settle(app, 200);
            Image without = Shoot(x, ShotName("focusmark_without", c.name).c_str());
            input.Key("Tab");
            Settle(app, 200);
            seen.reached = app.Focus() == control && Fl::focus() == WidgetOf(control);
            Image with = Shoot(x, ShotName("focusmark_with", c.name).c_str());
            input.Key("Tab");
            Settle(app, 200);
            Image after = Shoot(x, ShotName("focusmark_after", c.name).c_str());
            CRect r = OnScreen(control);
            if (Fl_Widget* w = WidgetOf(control))
                r.bottom = r.top + w->h(); // a drop-down's closed box
            seen.size = 2 * (r.Width() + r.Height());
            seen.marked = Changed(without, with, r);
            seen.left = Changed(without, after, r);
        };
        if (c.inSheet) {
            OnSheet([&](CPreferencesSheet& sheet) {
                // The sheet opens on the General page; Right steps to the next.
                for (int i = CPreferencesSheet::TabGeneral; i < c.sheetTab; ++i) {
                    input.Key("Right");
                    Settle(app, 100);
                }
                look(&sheet);
            });
        } else {
            CLiteMarkDataDlg dlg;
            Open(dlg, doc);
            look(&dlg);
            dlg.DestroyWindow();
        }
        EXPECT_TRUE(seen.reached) << "Tab never gave the control the focus";
        // A mark along the control's edge, dotted at least: a quarter of its perimeter.
        EXPECT_GE(seen.marked, seen.size / 4) << "no focus mark";
        EXPECT_EQ(seen.left, 0) << "the control looks different once the focus has left";
    }
}

} // namespace
