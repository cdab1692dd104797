// A control hidden or disabled while it has the focus, in a real window under a window manager
// with real key presses and clicks: the toolkit must not hand the focus, and with it the keys
// typed next, to the first field that takes them; Alt with a menu title's letter still opens the
// menu. Each case keeps screenshots under the build folder.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/CWinApp.h"
#include "platform/fltk/FltkBackend.h"
#include "tests/platform/FocusLossDialog.h"
#include "tests/support/XClient.h"
#include "tests/support/XvfbDisplay.h"

// The toolkit's headers come last: X11 defines macros (None) that our names use.
#include "tests/support/FltkTestWindows.h"
#include "tests/support/ManagedScreen.h"
#include <FL/Fl.H>

namespace {

using vxtest::CFocusLossDlg;
using vxtest::Middle;
using vxtest::Pump;
using vxtest::Settle;
using vxtest::Shoot;
using vxtest::WidgetOf;
using vxtest::WindowOf;
using Loss = CFocusLossDlg::Loss;

// A control the official clicks, and what the program does then (the wind button hides or
// disables itself when pressed).
struct Lost {
    const char* name;
    Loss loss;
    int clicked;
    std::function<void(CFocusLossDlg&)> lose; // none for the wind button
    int kept;                                  // the control that has the focus then, out of reach
    int next;                                  // where Tab goes then
    const char* shot;                          // the stem of the screenshots' names
};

void HideLastName(CFocusLossDlg& dlg) { dlg.GetDlgItem(CFocusLossDlg::kLastName)->ShowWindow(SW_HIDE); }
void DisableLastName(CFocusLossDlg& dlg) { dlg.GetDlgItem(CFocusLossDlg::kLastName)->EnableWindow(false); }
// The program moves the focus to a field it has disabled: the field clicked before gets no keys.
void FocusDisabledLastName(CFocusLossDlg& dlg)
{
    DisableLastName(dlg);
    dlg.GetDlgItem(CFocusLossDlg::kLastName)->SetFocus();
}

using D = CFocusLossDlg;
const Lost kLosses[] = {
    {"pressed button hides itself", Loss::Hide, D::kWind, {}, D::kWind, D::kLaser, "focusloss_button_hidden"},
    {"pressed button disables itself", Loss::Disable, D::kWind, {}, D::kWind, D::kFirstName,
     "focusloss_button_disabled"},
    {"focused field hidden", Loss::Hide, D::kLastName, HideLastName, D::kLastName, D::kWind,
     "focusloss_field_hidden"},
    {"focused field disabled", Loss::Disable, D::kLastName, DisableLastName, D::kLastName, D::kWind,
     "focusloss_field_disabled"},
    {"focus moved to a disabled field", Loss::Disable, D::kFirstName, FocusDisabledLastName, D::kLastName, D::kWind,
     "focusloss_moved_to_disabled"},
};

std::string Shot(const Lost& c, const char* what) { return std::string(c.shot) + what + ".ppm"; }

class FltkFocusLoss : public ::testing::Test, protected vxtest::ManagedScreen {
protected:
    // The dialog up with the keyboard; the official clicks the control, and the focus ends on one
    // that is hidden or disabled. The focus stays there, the toolkit's on the window.
    void ClickAndLose(CFocusLossDlg& dlg, vxtest::XClient& input, const Lost& c)
    {
        ASSERT_TRUE(dlg.Create(CFocusLossDlg::IDD));
        app.OnIdle(0);
        CFltkBackend::Flush();
        ASSERT_TRUE(HasKeyboard(&dlg, 8000)) << "the window never had the keyboard";

        CWnd* clicked = dlg.GetDlgItem(c.clicked);
        const CPoint at = Middle(clicked);
        input.Click(at.x, at.y);
        if (c.lose) {
            ASSERT_TRUE(Pump(app, [&] { return app.Focus() == clicked && Fl::focus() == WidgetOf(clicked); }));
            c.lose(dlg);
        } else {
            ASSERT_TRUE(Pump(app, [&] { return dlg.m_windPresses == 1; }));
        }
        CWnd* kept = dlg.GetDlgItem(c.kept);
        ASSERT_TRUE(Pump(app, [&] { return !kept->GetShownFlag() || !kept->IsWindowEnabled(); }));
        Settle(app);
        EXPECT_EQ(app.Focus(), kept) << "the focus left the control";
        EXPECT_EQ(Fl::focus(), WindowOf(&dlg)) << "the toolkit's focus went to another control";
    }

    // The check on a fresh dialog for each way of losing the focus that the filter takes.
    template <class Check>
    void ForEachLoss(vxtest::XClient& input, Check check, bool (*take)(const Lost&) = nullptr)
    {
        for (const Lost& c : kLosses) {
            if (take && !take(c))
                continue;
            SCOPED_TRACE(c.name);
            CFocusLossDlg dlg(c.loss);
            ClickAndLose(dlg, input, c);
            if (!HasFatalFailure())
                check(c, dlg);
            dlg.DestroyWindow();
            CFltkBackend::Flush();
        }
    }

    CWinApp app;
};

TEST_F(FltkFocusLoss, KeysTypedAfterTheFocusedControlWentReachNoField)
{
    VX_MANAGED_SCREEN(x, input);
    ForEachLoss(input, [&](const Lost& c, CFocusLossDlg& dlg) {
        CWnd* kept = dlg.GetDlgItem(c.kept);
        ASSERT_TRUE(input.Type("95"));
        ASSERT_TRUE(input.Key("BackSpace"));
        Settle(app);
        EXPECT_EQ(dlg.Fields(), CFocusLossDlg::FieldsAtStart());
        EXPECT_EQ(app.Focus(), kept);
        Shoot(x, Shot(c, "").c_str());

        ASSERT_TRUE(input.Key("Tab"));
        CWnd* next = dlg.GetDlgItem(c.next);
        EXPECT_TRUE(Pump(app, [&] { return app.Focus() == next && Fl::focus() == WidgetOf(next); }))
            << "Tab went to " << (app.Focus() ? app.Focus()->GetDlgCtrlID() : 0);
        EXPECT_EQ(dlg.Fields(), CFocusLossDlg::FieldsAtStart());
    });
}

// Alt with a title's letter opens that menu whichever control holds the focus, and Enter runs the
// item; the focus stays where it was, and digits typed after still reach no field.
TEST_F(FltkFocusLoss, AltWithATitlesLetterOpensTheMenuAndEnterRunsTheItem)
{
    VX_MANAGED_SCREEN(x, input);
    ForEachLoss(input, [&](const Lost& c, CFocusLossDlg& dlg) {
        CWnd* kept = dlg.GetDlgItem(c.kept);
        Fl_Window* win = WindowOf(&dlg);

        bool opened = false;
        vxtest::ModalScript script;
        script.ready = vxtest::MenuDrawnOrNone(win);
        script.run = [&] {
            opened = vxtest::OpenPopup(win) != nullptr;
            if (!opened)
                return;
            Shoot(x, Shot(c, "_menu").c_str());
            input.Key("Return");
        };
        script.Arm();
        ASSERT_TRUE(input.KeyWith("Alt_L", "h"));
        Pump(app, [&] { return script.ran && !vxtest::OpenPopup(win) && dlg.m_aboutRuns > 0; }, 30000);
        EXPECT_TRUE(opened) << "Alt+H opened no menu";
        EXPECT_EQ(dlg.m_aboutRuns, 1) << "Enter did not run the menu's item";

        Settle(app);
        EXPECT_EQ(app.Focus(), kept);
        EXPECT_EQ(Fl::focus(), win) << "the toolkit's focus went to a control";
        ASSERT_TRUE(input.Type("9"));
        Settle(app);
        EXPECT_EQ(dlg.Fields(), CFocusLossDlg::FieldsAtStart());
    });
}

// A field shown or enabled again while it still has the focus keeps it and takes the keys typed
// then; the toolkit would hand its focus to the first field.
TEST_F(FltkFocusLoss, AFieldShownOrEnabledAgainTakesTheKeys)
{
    VX_MANAGED_SCREEN(x, input);
    auto onLastName = [](const Lost& c) { return c.kept == CFocusLossDlg::kLastName; };
    ForEachLoss(input, [&](const Lost& c, CFocusLossDlg& dlg) {
        CWnd* field = dlg.GetDlgItem(CFocusLossDlg::kLastName);
        field->ShowWindow(SW_SHOW);
        field->EnableWindow(true);
        EXPECT_TRUE(Pump(app, [&] { return Fl::focus() == WidgetOf(field); })) << "the toolkit's focus stayed away";
        EXPECT_EQ(app.Focus(), field);
        ASSERT_TRUE(input.Type("9"));
        EXPECT_TRUE(Pump(app, [&] { return field->GetWindowText().ToUtf8().find('9') != std::string::npos; }))
            << "the field holds " << field->GetWindowText().ToUtf8();
        EXPECT_EQ(dlg.GetDlgItemText(CFocusLossDlg::kEventNo).ToUtf8(), "7");
        Shoot(x, Shot(c, "_back").c_str());
    }, +onLastName);
}

} // namespace
