// Dialogs and menus as the official meets them under a window manager, with real key presses and
// clicks: where the focus is the moment each dialog opens, the keys of a multi-line edit, and the
// accelerator texts of the menus. Each case keeps a screenshot under the build folder.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/CConversionDlg.h"
#include "app/CDataEntryDlg.h"
#include "app/CDistanceSelectorDlg.h"
#include "app/CFolderDialog.h"
#include "app/CMessageBoxDlg.h"
#include "links/CPreferencesScoreboardResultsDlg.h"
#include "links/CScoreboardMessageDlg.h"
#include "links/CSelectJumpBoardDlg.h"
#include "links/CSetupTacheonControlsDlg.h"
#include "links/CSetupTacheonDlg.h"
#include "links/CSetupTacheonHelpDlg.h"
#include "links/CTransferDlg.h"
#include "model/CVextraDoc.h"
#include "platform/CGridCtrl.h"
#include "platform/CWinApp.h"
#include "platform/PlainMessageBox.h"
#include "platform/Resources.h"
#include "platform/fltk/FltkBackend.h"
#include "program/CAboutDlg.h"
#include "program/CLiteMarkDataDlg.h"
#include "program/CLiteMarkDataSetAttemptNumberDlg.h"
#include "tests/program/FltkProgramFixture.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/XClient.h"
#include "tests/support/XvfbDisplay.h"

// The toolkit's headers come last: X11 defines macros (None) that our names use.
#include "tests/support/FltkTestWindows.h"
#include "tests/support/ManagedScreen.h"
#include <FL/Fl.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Menu_Window.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

namespace {

using vxtest::MenuBarOf;
using vxtest::OnScreen;
using vxtest::OpenPopup;
using vxtest::SaveShot;
using vxtest::WidgetOf;
using vxtest::WindowOf;
using vxtest::ModalScript;
using vxtest::Pump;
using vxtest::Settle;
using vxtest::Shoot;
using vxtest::Modal;

class FltkDialogKeys : public vxtest::FltkLongJumpFixture, protected vxtest::ManagedScreen {};

// A click in the first column of the marks grid opens the attempt-number dialog; the digits the
// official types at once go into its field, and Enter stores them.
TEST_F(FltkDialogKeys, DigitsTypedAsTheAttemptNumberDialogOpensLandInItsField)
{
    VX_MANAGED_SCREEN(x, input);
    CLiteMarkDataDlg dlg;
    Open(dlg, doc);
    CString typed;
    ModalScript script;
    script.ready = [&] { return ModalWithKeyboard<CLiteMarkDataSetAttemptNumberDlg>() != nullptr; };
    script.run = [&] {
        auto* d = Modal<CLiteMarkDataSetAttemptNumberDlg>();
        input.Type("37");
        Settle(app);
        typed = d->GetDlgItem(1451)->GetWindowText();
        Shoot(x, "dialogkeys_attempt_typed.ppm");
        input.Key("Return");
    };
    script.Arm();
    CRect cell;
    ASSERT_TRUE(dlg.Grid().GetCellRect(1, 0, &cell));
    CRect grid = OnScreen(&dlg.Grid());
    input.Click(grid.left + (cell.left + cell.right) / 2, grid.top + (cell.top + cell.bottom) / 2);
    ASSERT_TRUE(Pump(app, [&] { return script.ran && !Modal<CLiteMarkDataSetAttemptNumberDlg>(); }, 10000));
    EXPECT_EQ(typed.ToUtf8(), "37");
    EXPECT_EQ(doc.GetAthlete(0, 0, 0, 0).m_marks[0].m_attemptNumber, 37);
    EXPECT_EQ(dlg.Grid().GetItemText(1, 0).ToUtf8(), "37");
    dlg.DestroyWindow();
}

// Every dialog opens with the focus where the official starts: the control its opening puts it
// on when it keeps its own focus, else the first control in tab order. Esc then cancels it.
TEST_F(FltkDialogKeys, EachDialogOpensWithTheFocusWhereTheOfficialStarts)
{
    VX_MANAGED_SCREEN(x, input);
    CLiteMarkDataDlg mark;
    Open(mark, doc);
    struct Case {
        const char* name;
        int focused; // the control id
        std::function<void()> open;
    };
    const std::vector<Case> cases = {
        {"set attempt number", 1451,
         [&] {
             CLiteMarkDataSetAttemptNumberDlg d(&mark);
             d.m_pDoc = &doc;
             d.DoModal();
         }},
        {"keypad", 1205, [&] { mark.SendMessage(WM_COMMAND, CLiteMarkDataDlg::IdEnter); }},
        {"scoreboard message", CScoreboardMessageDlg::IdMessage,
         [&] {
             CScoreboardMessageDlg d(&mark);
             d.DoModal();
         }},
        {"laser set-up controls", CSetupTacheonControlsDlg::IdNear,
         [&] {
             CSetupTacheonControlsDlg d(&mark);
             d.m_pDoc = &doc;
             d.DoModal();
         }},
        {"message box", IDOK,
         [&] {
             CString text("The athlete that is 'Up' was set 'Up' by the user.");
             CMessageBoxDlg d(&text, MB_YESNO | MB_ICONQUESTION, 0, &mark);
             d.DoModal();
         }},
        {"about", 1173,
         [&] {
             CAboutDlg d(&app, &mark);
             d.DoModal();
         }},
        {"conversion table", 1459, [&] { mark.SendMessage(WM_COMMAND, CLiteMarkDataDlg::CmdConversionTable); }},
        {"jump board chooser", 1247, [&] { mark.SendMessage(WM_COMMAND, CLiteMarkDataDlg::IdJumpBoard); }},
        {"scoreboard results", 1415,
         [&] {
             CPreferencesScoreboardResultsDlg d;
             d.DoModal();
         }},
        {"distance selector", 1071,
         [&] {
             CDistanceSelectorDlg d(&mark);
             d.m_selection.m_pDoc = &doc;
             d.m_selection.m_mode = CDistanceSelection::ModeCircleRadius;
             d.DoModal();
         }},
        {"folder browser", 14145,
         [&] {
             CString start(m_dir.path().string().c_str());
             CFolderDialog d(CString("Select the input folder"), &start, &mark, 0);
             d.DoModal();
         }},
        {"laser set-up", 1220,
         [&] {
             CSetupTacheonDlg d(&mark);
             d.m_pDoc = &doc;
             d.DoModal();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int focusedId = -1;
        bool toolkitAgrees = false;
        ModalScript script;
        script.ready = [&] {
            CWnd* d = app.InnermostModal();
            return d && d != &mark && HasKeyboard(d, 50);
        };
        script.run = [&] {
            Settle(app, 100);
            CWnd* focus = app.Focus();
            focusedId = focus ? focus->GetDlgCtrlID() : -1;
            toolkitAgrees = focus && Fl::focus() == WidgetOf(focus);
            std::string shot = std::string("dialogkeys_focus_") + c.name + ".ppm";
            for (char& ch : shot)
                if (ch == ' ')
                    ch = '_';
            Shoot(x, shot.c_str());
            input.Key("Escape");
        };
        script.Arm();
        c.open();
        EXPECT_TRUE(script.ran);
        EXPECT_EQ(focusedId, c.focused);
        EXPECT_TRUE(toolkitAgrees) << "the toolkit's focus is elsewhere";
        ASSERT_EQ(app.InnermostModal(), nullptr);
    }
    mark.DestroyWindow();
}

// The unit radios are one Tab stop, entered at the checked one from either side, so Tab walks
// past them without touching the mark being entered; the arrows move within them and choose the
// units as a click does, round from the last to the first.
TEST_F(FltkDialogKeys, TheUnitRadiosAreOneTabStopAndTheArrowsChooseWithin)
{
    VX_MANAGED_SCREEN(x, input);
    CLiteMarkDataDlg dlg;
    Open(dlg, doc);
    const int metric = 1433, english = 1434, eventName = 1088;
    // The control Tab reaches after the radios: the first shown one of the window's next stops.
    int after = 0;
    for (int id : {1071, 1432})
        if (!after && dlg.GetDlgItem(id)->IsWindowVisible() && dlg.GetDlgItem(id)->IsWindowEnabled())
            after = id;
    ASSERT_NE(after, 0);
    CPoint at = vxtest::Middle(dlg.GetDlgItem(eventName));
    input.Click(at.x, at.y);
    ASSERT_TRUE(Pump(app, [&] { return app.Focus() == dlg.GetDlgItem(eventName); }));
    struct Step {
        const char* key;
        bool shift;
        int focused;
        int checked;
        const char* shot; // null: none kept
    };
    const Step steps[] = {
        {"Tab", false, metric, metric, "dialogkeys_units_tab_in.ppm"},
        {"Tab", false, after, metric, "dialogkeys_units_tab_past.ppm"},
        {"Tab", true, metric, metric, nullptr},
        {"Tab", true, eventName, metric, nullptr},
        {"Tab", false, metric, metric, nullptr},
        {"Down", false, english, english, "dialogkeys_units_down.ppm"},
        {"Down", false, metric, metric, nullptr},
        {"Right", false, english, english, nullptr},
        {"Left", false, metric, metric, nullptr},
        {"Up", false, english, english, nullptr},
        {"Tab", false, after, english, nullptr},
        {"Tab", true, english, english, "dialogkeys_units_back_at_english.ppm"},
    };
    int clicks = 0;
    ModalScript discard;
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.shift ? "Shift+" : "") + s.key + " to " + std::to_string(s.focused));
        const bool arrow = std::string(s.key) != "Tab";
        // Until the first arrow, Tab alone leaves the units and the recorded mark as they were.
        if (!arrow && clicks == 0) {
            EXPECT_EQ(doc.GetFlight(0, 0, 0).m_units, UnitsMetric);
            EXPECT_DOUBLE_EQ(doc.GetAthlete(0, 0, 0, 0).m_marks[0].m_value, 7.45);
        }
        // The first choice discards the recorded mark once the official says so: Yes in the
        // question, with the keyboard as the rest.
        if (arrow && clicks == 0) {
            discard.ready = [] { return vxtest::ShownTop<CPlainMessageBoxDlg>() != nullptr; };
            discard.run = [&] {
                ASSERT_TRUE(vxtest::ReadyForInput(app, vxtest::ShownTop<CPlainMessageBoxDlg>()));
                input.KeyWith("Alt_L", "y");
            };
            discard.Arm();
        }
        if (s.shift)
            input.KeyWith("Shift_L", s.key);
        else
            input.Key(s.key);
        clicks += arrow ? 1 : 0;
        if (arrow && clicks == 1) {
            EXPECT_TRUE(Pump(app, [&] { return discard.ran && !vxtest::ShownTop<CPlainMessageBoxDlg>(); }, 20000));
        }
        EXPECT_TRUE(Pump(app, [&] { return app.Focus() == dlg.GetDlgItem(s.focused); }, 20000))
            << "focus on " << (app.Focus() ? app.Focus()->GetDlgCtrlID() : -1);
        Settle(app, 100);
        EXPECT_EQ(Fl::focus(), WidgetOf(app.Focus())) << "the toolkit's focus is elsewhere";
        EXPECT_EQ(dlg.IsDlgButtonChecked(metric), s.checked == metric ? BST_CHECKED : BST_UNCHECKED);
        EXPECT_EQ(dlg.IsDlgButtonChecked(english), s.checked == english ? BST_CHECKED : BST_UNCHECKED);
        // A choice by arrow is a click: the units follow it.
        EXPECT_EQ(doc.GetFlight(0, 0, 0).m_units, s.checked == english ? UnitsImperial : UnitsMetric);
        if (s.shot)
            Shoot(x, s.shot);
    }
    dlg.DestroyWindow();
}

// Space on the checked units radio, or a click on it, leaves the recorded mark as it is; a click on
// the other units is a change and discards it.
TEST_F(FltkDialogKeys, SpaceOrAClickOnTheCheckedUnitsKeepsTheMark)
{
    VX_MANAGED_SCREEN(x, input);
    CLiteMarkDataDlg dlg;
    Open(dlg, doc);
    const int metric = 1433, english = 1434, eventName = 1088;
    CPoint at = vxtest::Middle(dlg.GetDlgItem(eventName));
    input.Click(at.x, at.y);
    ASSERT_TRUE(Pump(app, [&] { return app.Focus() == dlg.GetDlgItem(eventName); }));
    input.Key("Tab");
    ASSERT_TRUE(Pump(app, [&] { return app.Focus() == dlg.GetDlgItem(metric); }, 20000));
    struct Step {
        const char* what;
        std::function<void()> act;
        int checked;
        double value;
    };
    ModalScript discard;
    const Step steps[] = {
        {"Space on Metric", [&] { input.Key("space"); }, metric, 7.45},
        {"click on Metric",
         [&] {
             CPoint p = vxtest::Middle(dlg.GetDlgItem(metric));
             input.Click(p.x, p.y);
         },
         metric, 7.45},
        {"click on English",
         [&] {
             // The mark goes only once the official says so: Yes clicked in the question.
             discard.ready = [] { return vxtest::ShownTop<CPlainMessageBoxDlg>() != nullptr; };
             discard.run = [&] {
                 auto* box = vxtest::ShownTop<CPlainMessageBoxDlg>();
                 ASSERT_TRUE(vxtest::ReadyForInput(app, box));
                 const CPoint yes = vxtest::Middle(box->GetDlgItem(IDYES));
                 input.Click(yes.x, yes.y);
             };
             discard.Arm();
             CPoint p = vxtest::Middle(dlg.GetDlgItem(english));
             input.Click(p.x, p.y);
         },
         english, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_TRUE(Pump(app, [&] { return dlg.IsDlgButtonChecked(s.checked) == BST_CHECKED; }, 20000));
        EXPECT_TRUE(Pump(app, [&] { return s.checked == metric || doc.GetFlight(0, 0, 0).m_units == UnitsImperial; },
                         20000));
        Settle(app, 200);
        EXPECT_EQ(doc.GetFlight(0, 0, 0).m_units, s.checked == english ? UnitsImperial : UnitsMetric);
        EXPECT_DOUBLE_EQ(doc.GetAthlete(0, 0, 0, 0).m_marks[0].m_value, s.value);
    }
    Shoot(x, "dialogkeys_units_click_on_checked.ppm");
    dlg.DestroyWindow();
}

// The message is several lines: Ctrl+Enter starts a new line in it (the edit does not ask for
// plain Enter, which stays the dialog's OK).
TEST_F(FltkDialogKeys, CtrlEnterStartsANewLineInTheScoreboardMessage)
{
    VX_MANAGED_SCREEN(x, input);
    CLiteMarkDataDlg mark;
    Open(mark, doc);
    CString shown;
    bool openAfterLines = false;
    ModalScript script;
    script.ready = [&] { return ModalWithKeyboard<CScoreboardMessageDlg>() != nullptr; };
    script.run = [&] {
        auto* d = Modal<CScoreboardMessageDlg>();
        input.Type("Final");
        input.KeyWith("Control_L", "Return");
        input.Type("Round");
        Settle(app);
        openAfterLines = Modal<CScoreboardMessageDlg>() == d;
        if (openAfterLines)
            shown = d->GetDlgItem(CScoreboardMessageDlg::IdMessage)->GetWindowText();
        Shoot(x, "dialogkeys_message_two_lines.ppm");
        input.Key("Return");
    };
    script.Arm();
    CScoreboardMessageDlg d(&mark);
    intptr_t result = d.DoModal();
    EXPECT_TRUE(script.ran);
    EXPECT_TRUE(openAfterLines) << "Ctrl+Enter closed the dialog";
    EXPECT_EQ(shown.ToUtf8(), "Final\r\nRound");
    EXPECT_EQ(result, IDOK) << "Enter is still the dialog's OK";
    EXPECT_EQ(d.m_message.ToUtf8(), "Final\r\nRound");
    mark.DestroyWindow();
}

// One line of text in a menu, as ink on the screenshot: where it starts and ends, and the widest
// blank between two of its letters.
struct InkLine {
    int left = 0, right = 0, widestGap = 0;
};

// The lines of text in the area, top to bottom; ink is any pixel well apart from the menu's
// paper, so greyed items count too. Thin bands (divider lines) are left out.
std::vector<InkLine> InkLines(const vxtest::XvfbDisplay::Image& shot, int left, int top, int right, int bottom)
{
    const uint32_t paper = shot.At(left, top);
    auto ink = [paper](uint32_t c) {
        auto channel = [](uint32_t v, int shift) { return static_cast<int>((v >> shift) & 0xff); };
        int diff = 0;
        for (int shift : {0, 8, 16})
            diff = std::max(diff, std::abs(channel(c, shift) - channel(paper, shift)));
        return diff > 48;
    };
    auto inked = [&](int l, int t, int r, int b) { return shot.Count(l, t, r, b, ink) > 0; };
    std::vector<InkLine> lines;
    for (int y = top; y < bottom;) {
        if (!inked(left, y, right, y + 1)) {
            ++y;
            continue;
        }
        const int lineTop = y;
        while (y < bottom && inked(left, y, right, y + 1))
            ++y;
        if (y - lineTop < 5)
            continue;
        InkLine line;
        int last = -1;
        for (int x = left; x < right; ++x) {
            if (!inked(x, lineTop, x + 1, y))
                continue;
            if (last < 0)
                line.left = x;
            else
                line.widestGap = std::max(line.widestGap, x - last - 1);
            last = x;
        }
        line.right = last + 1;
        lines.push_back(line);
    }
    return lines;
}

// Each menu of the mark-data window opened with a click: an item's accelerator text stands
// apart from its label, and the accelerators end together at the menu's right side.
TEST_F(FltkDialogKeys, MenuAcceleratorsStandApartFromTheirLabelsAtTheRight)
{
    VX_MANAGED_SCREEN(x, input);
    CLiteMarkDataDlg dlg;
    Open(dlg, doc);
    Fl_Window* win = WindowOf(&dlg);
    ASSERT_NE(win, nullptr);
    Fl_Menu_Bar* bar = MenuBarOf(win);
    ASSERT_NE(bar, nullptr);
    struct Case {
        const char* title;
        std::vector<bool> accelerated; // per item line, top to bottom
        const char* shot;
    };
    const std::vector<Case> cases = {
        {"&Mark", {true, true, true, false}, "dialogkeys_menu_mark.ppm"},
        {"O&ptions", {true}, "dialogkeys_menu_options.ppm"},
        {"&Scoreboard", {false, false, true, false}, "dialogkeys_menu_scoreboard.ppm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The bar lays its titles out side by side from its left, each its label and some room.
        int titleLeft = bar->x() + 6, titleWidth = 0;
        for (const Fl_Menu_Item* m = bar->menu(); m && m->label(); m = m->next()) {
            titleWidth = m->measure(nullptr, bar) + 16;
            if (std::string(m->label()) == c.title)
                break;
            titleLeft += titleWidth;
        }
        std::vector<InkLine> lines;
        int menuRight = 0;
        ModalScript script;
        // The script looks once the menu has been drawn, then Esc closes it.
        script.ready = vxtest::MenuDrawnOrNone(win);
        script.run = [&] {
            Fl_Window* popup = OpenPopup(win);
            if (!popup)
                return;
            Fl::flush();
            vxtest::XvfbDisplay::Image shot = Shoot(x, c.shot);
            if (shot.width > 0)
                lines = InkLines(shot, popup->x() + 3, popup->y() + 3, popup->x() + popup->w() - 3,
                                 popup->y() + popup->h() - 3);
            menuRight = popup->x() + popup->w() - Fl::box_dx(popup->box());
            input.Key("Escape");
        };
        script.Arm();
        // Whatever happens, a menu still open later is closed, so the test never hangs in it.
        struct Guard {
            Fl_Window* owner;
            vxtest::XClient* input;
            static void Fire(void* data)
            {
                auto* g = static_cast<Guard*>(data);
                if (OpenPopup(g->owner))
                    g->input->Key("Escape");
                Fl::repeat_timeout(1.0, Fire, data);
            }
            ~Guard() { Fl::remove_timeout(Fire, this); }
        } guard{win, &input};
        // Later than the script gives up waiting for the menu, which is later than a loaded
        // machine needs.
        Fl::add_timeout(25.0, Guard::Fire, &guard);
        input.Click(win->x() + titleLeft + titleWidth / 2, win->y() + bar->y() + bar->h() / 2);
        ASSERT_TRUE(Pump(app, [&] { return script.ran && !OpenPopup(win); }, 40000));
        ASSERT_EQ(lines.size(), c.accelerated.size()) << "the menu that opened is not the one clicked";
        int accelRight = -1;
        for (size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE("item line " + std::to_string(i + 1));
            if (!c.accelerated[i]) {
                EXPECT_LT(lines[i].widestGap, 12) << "an item without an accelerator has none";
                continue;
            }
            EXPECT_GE(lines[i].widestGap, 16) << "the accelerator runs into its label";
            EXPECT_LE(menuRight - lines[i].right, 12) << "the accelerator is not at the menu's right side";
            if (accelRight < 0)
                accelRight = lines[i].right;
            EXPECT_NEAR(lines[i].right, accelRight, 1) << "the accelerators do not end together";
        }
    }
    dlg.DestroyWindow();
}

// A window without an accelerator table of its own still takes the accelerator its menu shows:
// Alt with the letter runs the item once.
TEST_F(FltkDialogKeys, AnAcceleratorShownInTheMenuRunsItsItem)
{
    VX_MANAGED_SCREEN(x, input);
    CResources::AddMenu(9410, {MenuPopup("&File", {MenuItem("E&xit", 9411)}),
                               MenuPopup("&Mark", {MenuItem("Laser Measure\tAlt+R", 9412), MenuSeparator(),
                                                   MenuItem("C&onversion Table...", 9413)})});
    DialogTemplate t;
    t.id = 9414;
    t.caption = "Accelerators";
    t.cx = 200;
    t.cy = 80;
    t.menuId = 9410;
    t.items = {{IDOK, WndKind::PushButton, "OK", 75, 55, 50, 14, WS_TABSTOP}};
    CResources::AddDialog(t);
    struct Window : CDialog {
        Window() : CDialog(9414) {}
        bool OnCommand(WPARAM wParam, LPARAM lParam) override
        {
            if (LOWORD(wParam) != IDOK)
                commands.push_back(LOWORD(wParam));
            return CDialog::OnCommand(wParam, lParam);
        }
        std::vector<UINT> commands;
    } w;
    ASSERT_TRUE(w.Create(9414));
    w.ShowWindow(SW_SHOW);
    CFltkBackend::Flush();
    ASSERT_TRUE(HasKeyboard(&w, 8000));
    input.KeyWith("Alt_L", "r");
    EXPECT_TRUE(Pump(app, [&] { return !w.commands.empty(); }));
    Settle(app);
    EXPECT_EQ(w.commands, std::vector<UINT>{9412});
    w.DestroyWindow();
}

} // namespace
