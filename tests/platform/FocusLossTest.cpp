// A control hidden or disabled while it has the focus keeps it: the keys typed then reach no
// control (no field takes them), and Tab goes on from the control's place.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/FocusLossDialog.h"
#include "tests/support/HeadlessTest.h"

namespace {

using vxtest::CFocusLossDlg;
using Loss = CFocusLossDlg::Loss;

class FocusLossTest : public vxtest::HeadlessTest {};

TEST_F(FocusLossTest, KeysReachNoFieldAndTabGoesOnFromTheControlsPlace)
{
    struct Case {
        const char* name;
        Loss loss;
        // Gives the control the focus and takes it away from the official's reach.
        std::function<void(CHeadlessBackend&, CFocusLossDlg&)> lose;
        int kept; // the control that keeps the focus
        int next; // where Tab goes then
        int prev; // where Shift+Tab goes then
    };
    auto press = [](CHeadlessBackend& ui, CFocusLossDlg& dlg) { ui.Click(&dlg, CFocusLossDlg::kWind); };
    auto hideField = [](CHeadlessBackend&, CFocusLossDlg& dlg) {
        dlg.GetDlgItem(CFocusLossDlg::kLastName)->SetFocus();
        dlg.GetDlgItem(CFocusLossDlg::kLastName)->ShowWindow(SW_HIDE);
    };
    auto disableField = [](CHeadlessBackend&, CFocusLossDlg& dlg) {
        dlg.GetDlgItem(CFocusLossDlg::kLastName)->SetFocus();
        dlg.GetDlgItem(CFocusLossDlg::kLastName)->EnableWindow(false);
    };
    const Case cases[] = {
        {"pressed button hides itself", Loss::Hide, press, CFocusLossDlg::kWind, CFocusLossDlg::kLaser,
         CFocusLossDlg::kLastName},
        {"pressed button disables itself", Loss::Disable, press, CFocusLossDlg::kWind, CFocusLossDlg::kFirstName,
         CFocusLossDlg::kLastName},
        {"focused field hidden", Loss::Hide, hideField, CFocusLossDlg::kLastName, CFocusLossDlg::kWind,
         CFocusLossDlg::kEventNo},
        {"focused field disabled", Loss::Disable, disableField, CFocusLossDlg::kLastName, CFocusLossDlg::kWind,
         CFocusLossDlg::kEventNo},
    };
    for (const Case& c : cases) {
        for (bool back : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (back ? ", Shift+Tab" : ", Tab"));
            CFocusLossDlg dlg(c.loss);
            ASSERT_TRUE(dlg.Create(CFocusLossDlg::IDD));
            c.lose(ui, dlg);
            CWnd* kept = dlg.GetDlgItem(c.kept);
            ASSERT_FALSE(kept->GetShownFlag() && kept->IsWindowEnabled());
            EXPECT_EQ(app.Focus(), kept);

            ui.TypeChars(&dlg, u"95");
            ui.PressKey(&dlg, VK_BACK);
            ui.PressKey(&dlg, VK_DELETE);
            EXPECT_EQ(dlg.Fields(), CFocusLossDlg::FieldsAtStart());
            EXPECT_EQ(app.Focus(), kept);

            ui.PressKey(&dlg, VK_TAB, back ? 1 : 0);
            ASSERT_NE(app.Focus(), nullptr);
            EXPECT_EQ(app.Focus()->GetDlgCtrlID(), back ? c.prev : c.next);
            dlg.DestroyWindow();
        }
    }
}

// The only control that could take the focus is the one that lost it: Tab leaves the focus where
// it is, and the keys still reach no control.
TEST_F(FocusLossTest, TabWithNowhereToGoKeepsTheFocus)
{
    CFocusLossDlg dlg(Loss::Disable);
    ASSERT_TRUE(dlg.Create(CFocusLossDlg::IDD));
    for (int id : {+CFocusLossDlg::kEventNo, +CFocusLossDlg::kLastName, +CFocusLossDlg::kFirstName, IDOK})
        dlg.GetDlgItem(id)->EnableWindow(false);
    ui.Click(&dlg, CFocusLossDlg::kWind);
    CWnd* wind = dlg.GetDlgItem(CFocusLossDlg::kWind);
    ASSERT_EQ(app.Focus(), wind);
    ui.PressKey(&dlg, VK_TAB);
    EXPECT_EQ(app.Focus(), wind);
    ui.TypeChars(&dlg, u"9");
    EXPECT_EQ(dlg.Fields(), CFocusLossDlg::FieldsAtStart());
    EXPECT_EQ(dlg.m_windPresses, 1);
}

} // namespace
