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
        // ButtonsOf lists a style's button ids in the order they are laid out; the shown dialog
        // must then have each of them present and visible.
        EXPECT_EQ(CPlainMessageBoxDlg::ButtonsOf(c.type), c.buttons);
        CPlainMessageBoxDlg box("Text", "VextraLite", c.type | MB_ICONINFORMATION);
        // The last button is clicked, so the answer differs from the first, default button
        // whenever the set has more than one.
        int last = c.buttons.back();
        // The callback runs while DoModal's dialog is open, so its checks see the live dialog and
        // its click ends DoModal.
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
    // A yes/no box has no Cancel, so Escape and the close box both leave it open and only a button
    // answers it.
    ui.ExpectDialog(0, [&](CDialog& d) {
        ui.PressKey(&d, VK_ESCAPE);
        ui.CloseBox(&d);
        EXPECT_TRUE(d.IsWindowVisible());
        ui.Click(&d, IDNO);
    });
    EXPECT_EQ(box.DoModal(), IDNO);
    // With OK as its only button, Escape answers an OK box with IDOK.
    CPlainMessageBoxDlg ok("Done", "VextraLite", MB_OK);
    ui.ExpectDialog(0, [&](CDialog& d) { ui.PressKey(&d, VK_ESCAPE); });
    EXPECT_EQ(ok.DoModal(), IDOK);
}

TEST_F(PlainMessageBoxTest, TestsAnswerItLikeAnyBox)
{
    CPlainMessageBoxDlg box("Continue?", "VextraLite", MB_OKCANCEL);
    // Answered through the box expectations rather than ExpectDialog; the box is recorded in Boxes
    // with its full text.
    ui.ExpectBox(IDCANCEL, "Continue");
    EXPECT_EQ(box.DoModal(), IDCANCEL);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "Continue?");
}

// The default-button bits pick the button Enter presses, which also takes the focus; bits naming
// no button of the set leave the first. The headless backend answers Enter the same way.
TEST_F(PlainMessageBoxTest, TheDefaultButtonBitsPickTheButtonEnterPresses)
{
    struct Case {
        UINT type;
        int answer;
    } cases[] = {{MB_YESNO, IDYES},
                 {MB_YESNO | MB_DEFBUTTON2, IDNO},
                 {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
                 {MB_OKCANCEL | MB_DEFBUTTON3, IDOK}};
    for (const Case& c : cases) {
        CPlainMessageBoxDlg box("Keep it?", "VextraLite", c.type | MB_ICONQUESTION);
        ui.ExpectDialog(0, [&](CDialog& d) {
            EXPECT_EQ(d.GetDefID(), c.answer);
            EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(c.answer));
            ui.PressKey(&d, VK_RETURN);
        });
        EXPECT_EQ(box.DoModal(), c.answer);
        // PressEnter answers the AfxMessageBox as Enter would, so the headless backend must settle
        // on the same default button and record it as defaultButton.
        ui.ExpectBox(CHeadlessBackend::PressEnter, "Keep");
        EXPECT_EQ(AfxMessageBox(CString("Keep it?"), c.type | MB_ICONQUESTION), c.answer);
        ASSERT_FALSE(ui.Boxes().empty());
        EXPECT_EQ(ui.Boxes().back().defaultButton, c.answer);
    }
}

} // namespace
