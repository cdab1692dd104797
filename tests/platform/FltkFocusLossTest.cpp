// A control hidden or disabled while it has the focus, in a real window under a window manager
// with real key presses and clicks: the toolkit must not hand the focus, and with it the keys
// typed next, to the first field that takes them. Each case keeps a screenshot under the build
// folder.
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

class FltkFocusLoss : public ::testing::Test, protected vxtest::ManagedScreen {
protected:
    CWinApp app;
};

TEST_F(FltkFocusLoss, KeysTypedAfterTheFocusedControlWentReachNoField)
{
    struct Case {
        const char* name;
        Loss loss;
        int clicked; // the control the official clicks
        // What the program does to it then (the wind button does it itself).
        std::function<void(CFocusLossDlg&)> lose;
        int next; // where Tab goes then
        const char* shot;
    };
    const Case cases[] = {
        {"pressed button hides itself", Loss::Hide, CFocusLossDlg::kWind, {}, CFocusLossDlg::kLaser,
         "focusloss_button_hidden.ppm"},
        {"pressed button disables itself", Loss::Disable, CFocusLossDlg::kWind, {}, CFocusLossDlg::kFirstName,
         "focusloss_button_disabled.ppm"},
        {"focused field hidden", Loss::Hide, CFocusLossDlg::kLastName,
         [](CFocusLossDlg& dlg) { dlg.GetDlgItem(CFocusLossDlg::kLastName)->ShowWindow(SW_HIDE); },
         CFocusLossDlg::kWind, "focusloss_field_hidden.ppm"},
    };
    VX_MANAGED_SCREEN(x, input);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFocusLossDlg dlg(c.loss);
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
        ASSERT_TRUE(Pump(app, [&] { return !clicked->GetShownFlag() || !clicked->IsWindowEnabled(); }));
        Settle(app);
        EXPECT_EQ(app.Focus(), clicked) << "the focus left the control";
        EXPECT_EQ(Fl::focus(), WindowOf(&dlg)) << "the toolkit's focus went to another control";

        ASSERT_TRUE(input.Type("95"));
        ASSERT_TRUE(input.Key("BackSpace"));
        Settle(app);
        EXPECT_EQ(dlg.Fields(), CFocusLossDlg::FieldsAtStart());
        EXPECT_EQ(app.Focus(), clicked);
        Shoot(x, c.shot);

        ASSERT_TRUE(input.Key("Tab"));
        CWnd* next = dlg.GetDlgItem(c.next);
        EXPECT_TRUE(Pump(app, [&] { return app.Focus() == next && Fl::focus() == WidgetOf(next); }))
            << "Tab went to " << (app.Focus() ? app.Focus()->GetDlgCtrlID() : 0);
        EXPECT_EQ(dlg.Fields(), CFocusLossDlg::FieldsAtStart());
        dlg.DestroyWindow();
        CFltkBackend::Flush();
    }
}

} // namespace
