// The plain box as a dialog (how the windowed backend shows boxes).
#include <gtest/gtest.h>

#include "platform/PlainMessageBox.h"
#include "tests/support/HeadlessTest.h"

namespace {

class PlainMessageBoxTest : public vxtest::HeadlessTest {};

TEST_F(PlainMessageBoxTest, ButtonsFollowTheStyleAndAnswerWithTheirIds)
{
    struct Case {
        UINT type;
        std::vector<int> buttons;
    } cases[] = {{MB_OK, {IDOK}},
                 {MB_OKCANCEL, {IDOK, IDCANCEL}},
                 {MB_YESNO, {IDYES, IDNO}},
                 {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}},
                 {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}},
                 {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}}};
    for (const auto& c : cases) {
        EXPECT_EQ(CPlainMessageBoxDlg::ButtonsOf(c.type), c.buttons);
        CPlainMessageBoxDlg box("Text", "VextraLite", c.type | MB_ICONINFORMATION);
        int last = c.buttons.back();
        ui.ExpectDialog(0, [&](CDialog& d) {
            EXPECT_EQ(d.GetWindowText(), "VextraLite");
            for (int id : c.buttons)
                EXPECT_TRUE(d.GetDlgItem(id) && d.GetDlgItem(id)->GetShownFlag());
            ui.Click(&d, last);
        });
        EXPECT_EQ(box.DoModal(), last);
    }
}

TEST_F(PlainMessageBoxTest, AYesNoBoxNeedsAnAnswer)
{
    CPlainMessageBoxDlg box("Sure?", "VextraLite", MB_YESNO | MB_ICONQUESTION);
    ui.ExpectDialog(0, [&](CDialog& d) {
        ui.PressKey(&d, VK_ESCAPE);
        ui.CloseBox(&d);
        EXPECT_TRUE(d.IsWindowVisible());
        ui.Click(&d, IDNO);
    });
    EXPECT_EQ(box.DoModal(), IDNO);
    CPlainMessageBoxDlg ok("Done", "VextraLite", MB_OK);
    ui.ExpectDialog(0, [&](CDialog& d) { ui.PressKey(&d, VK_ESCAPE); });
    EXPECT_EQ(ok.DoModal(), IDOK);
}

TEST_F(PlainMessageBoxTest, TestsAnswerItLikeAnyBox)
{
    CPlainMessageBoxDlg box("Continue?", "VextraLite", MB_OKCANCEL);
    ui.ExpectBox(IDCANCEL, "Continue");
    EXPECT_EQ(box.DoModal(), IDCANCEL);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "Continue?");
}

} // namespace
