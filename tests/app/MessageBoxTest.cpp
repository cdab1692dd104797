// The program's message box: captions, button texts and answers from the configuration's texts,
// and the localising of standard buttons.
#include <algorithm>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/CMessageBoxDlg.h"
#include "foundation/BuiltInDefaults.h"
#include "foundation/KRNode.h"
#include "platform/Resources.h"
#include "tests/support/HeadlessTest.h"

namespace {

class MessageBoxTest : public vxtest::HeadlessTest {
protected:
    MessageBoxTest()
    {
        KRRegisterTypes();
        ConfigRoot = new KRegistry(DefaultConfigLines());
    }
    ~MessageBoxTest() override
    {
        delete ConfigRoot;
        ConfigRoot = nullptr;
        KRUnregisterTypes();
    }
    void SetText(const char* path, const char* value)
    {
        ConfigRoot->GetStringNode(CString(path))->m_value = CString(value);
    }
    // Runs a box, looks at it while it is open, and answers it with a button (0: the close box).
    int Show(UINT type, int button, CString* caption = nullptr, std::vector<CString>* buttons = nullptr,
             int* iconShown = nullptr)
    {
        ui.ExpectDialog(CMessageBoxDlg::IDD, [&](CDialog& d) {
            if (caption)
                *caption = d.GetWindowText();
            if (buttons)
                for (int id : {IDOK, IDCANCEL})
                    if (d.GetDlgItem(id)->GetShownFlag())
                        buttons->push_back(d.GetDlgItemText(id));
            if (iconShown)
                for (int id : {1406, 1407, 1408})
                    if (d.GetDlgItem(id)->GetShownFlag())
                        *iconShown = id;
            EXPECT_EQ(d.GetDlgItemText(CMessageBoxDlg::IDC_MESSAGE), "The message");
            if (button)
                ui.Click(&d, button);
            else
                ui.CloseBox(&d);
        });
        return CMessageBoxDlg::Run("The message", type, 0);
    }
};

TEST_F(MessageBoxTest, YesNoQuestionUsesTheConfiguredTexts)
{
    SetText("\\Strings\\General\\Yes", "Ja");
    SetText("\\Strings\\General\\No", "Nein");
    SetText("\\Strings\\General\\Question", "Frage");
    CString caption;
    std::vector<CString> buttons;
    int icon = 0;
    EXPECT_EQ(Show(MB_YESNO | MB_ICONQUESTION, IDOK, &caption, &buttons, &icon), IDYES);
    EXPECT_EQ(caption, "Frage");
    EXPECT_EQ(buttons, (std::vector<CString>{"Ja", "Nein"}));
    EXPECT_EQ(icon, 1407);
    EXPECT_EQ(Show(MB_YESNO | MB_ICONQUESTION, IDCANCEL), IDNO);
}

TEST_F(MessageBoxTest, OkCancelAnswersYesAndNo)
{
    std::vector<CString> buttons;
    CString caption;
    int icon = 0;
    EXPECT_EQ(Show(MB_OKCANCEL | MB_ICONINFORMATION, IDOK, &caption, &buttons, &icon), IDYES);
    EXPECT_EQ(buttons, (std::vector<CString>{"OK", "Cancel"}));
    EXPECT_EQ(caption, "Information");
    EXPECT_EQ(icon, 1408);
    EXPECT_EQ(Show(MB_OKCANCEL, IDCANCEL), IDNO);
    EXPECT_EQ(Show(MB_OKCANCEL, 0), IDNO);
}

TEST_F(MessageBoxTest, PlainMessageHasOneButton)
{
    std::vector<CString> buttons;
    EXPECT_EQ(Show(MB_OK, IDOK, nullptr, &buttons), IDYES);
    EXPECT_EQ(buttons, (std::vector<CString>{"OK"}));
    EXPECT_EQ(Show(MB_OK, 0), IDNO);
}

TEST_F(MessageBoxTest, ExclamationAndStopShowTheWarning)
{
    for (UINT icon : {MB_ICONEXCLAMATION, MB_ICONSTOP, 0u}) {
        CString caption;
        int shown = 0;
        Show(MB_OK | icon, IDOK, &caption, nullptr, &shown);
        EXPECT_EQ(caption, "Warning");
        EXPECT_EQ(shown, 1406);
    }
}

TEST_F(MessageBoxTest, TheBoxTakesTheProgramFontAndIcon)
{
    ui.ExpectDialog(CMessageBoxDlg::IDD, [&](CDialog& d) {
        const CFont* f = d.GetDlgItem(CMessageBoxDlg::IDC_MESSAGE)->GetFont();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->Log().lfFaceName, "Arial");
        EXPECT_EQ(f->Log().lfHeight, -16); // 12 points at 96 pixels per inch
        EXPECT_EQ(d.GetIconId(false), 127);
        EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(IDOK));
        ui.PressKey(&d, VK_RETURN);
    });
    EXPECT_EQ(CMessageBoxDlg::Run("x", MB_OK, 0), IDYES);
}

TEST_F(MessageBoxTest, TestsCanAnswerTheProgramBoxLikeAPlainBox)
{
    ui.ExpectBox(IDYES, "Delete");
    EXPECT_EQ(CMessageBoxDlg::Run("Delete it?", MB_YESNO | MB_ICONQUESTION, 0), IDYES);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_TRUE(ui.Boxes()[0].programBox);
    EXPECT_EQ(ui.Boxes()[0].caption, "Question");
    ui.ExpectBox(IDNO);
    EXPECT_EQ(CMessageBoxDlg::Run("Delete it?", MB_YESNO | MB_ICONQUESTION, 0), IDNO);
}

// A message longer than the box's first layout: the box grows down with it, the buttons below the
// text, and tests are told the message as given, not as wrapped into lines.
TEST_F(MessageBoxTest, ALongMessageGrowsTheBoxAndIsToldAsGiven)
{
    std::string message;
    for (int i = 0; i < 20; ++i)
        message += "A sentence the box must show whole. ";
    message += "(/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0)";
    const CString text = CString::FromUtf8(message);
    ui.ExpectDialog(CMessageBoxDlg::IDD, [&](CDialog& d) {
        const CRect t = d.GetDlgItem(CMessageBoxDlg::IDC_MESSAGE)->PlaceInParent();
        const CRect ok = d.GetDlgItem(IDOK)->PlaceInParent();
        CRect client;
        d.GetClientRect(&client);
        EXPECT_GT(t.Height(), DialogUnitsToPixelsY(46));
        EXPECT_GE(ok.top, t.bottom);
        EXPECT_LE(ok.bottom, client.bottom);
        EXPECT_GT(d.GetDlgItemText(CMessageBoxDlg::IDC_MESSAGE).Find(u'\n'), 0);
        ui.Click(&d, IDOK);
    });
    EXPECT_EQ(CMessageBoxDlg::Run(text, MB_OK, 0), IDYES);
    ui.ExpectBox(IDOK, "A sentence");
    EXPECT_EQ(CMessageBoxDlg::Run(text, MB_OK, 0), IDYES);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text.ToUtf8(), message);
}

// A question whose safe answer is No makes No the default: it holds the focus and the mark, so
// Enter answers No; without the flag Enter answers Yes. Tests see the default and can press Enter.
TEST_F(MessageBoxTest, TheSecondButtonCanBeTheDefault)
{
    struct Case {
        UINT type;
        int focused;
        int answer;
    } cases[] = {{MB_YESNO | MB_ICONQUESTION, IDOK, IDYES},
                 {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, IDCANCEL, IDNO},
                 {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL, IDNO},
                 // One button: it stays the default whatever the flag says.
                 {MB_OK | MB_DEFBUTTON2, IDOK, IDYES}};
    for (const Case& c : cases) {
        ui.ExpectDialog(CMessageBoxDlg::IDD, [&](CDialog& d) {
            EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(c.focused));
            EXPECT_EQ(d.GetDefID(), c.focused);
            ui.PressKey(&d, VK_RETURN);
        });
        EXPECT_EQ(CMessageBoxDlg::Run("Keep it?", c.type, 0), c.answer);
        ui.ExpectBox(CHeadlessBackend::PressEnter, "Keep");
        EXPECT_EQ(CMessageBoxDlg::Run("Keep it?", c.type, 0), c.answer);
        ASSERT_FALSE(ui.Boxes().empty());
        EXPECT_EQ(ui.Boxes().back().defaultButton, c.focused);
    }
}

// Once a close from outside has come with no handler left to cut short, the program's box opens
// for nobody: it answers as its default button does, whichever button that is, and Run maps that
// answer as it maps the button's. A box whose default is the first button never takes No or Cancel.
TEST_F(MessageBoxTest, ABoxAnsweredUnseenByACloseFromOutsideTakesItsDefaultButton)
{
    struct Case {
        UINT type;
        int defaultButton; // as the box shows it
        int answer;        // as Run gives it
    } cases[] = {{MB_OK | MB_ICONERROR, IDOK, IDYES},
                 {MB_OK | MB_DEFBUTTON2, IDOK, IDYES},
                 {MB_OKCANCEL, IDOK, IDYES},
                 {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL, IDNO},
                 {MB_YESNO | MB_ICONQUESTION, IDOK, IDYES},
                 {MB_YESNO | MB_DEFBUTTON2, IDCANCEL, IDNO},
                 {MB_YESNOCANCEL | MB_ICONQUESTION, IDOK, IDYES},
                 {MB_YESNOCANCEL | MB_DEFBUTTON2, IDNO, IDNO},
                 {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL, IDCANCEL}};
    // Start-up holds the close: from its request on, nothing waits for the official.
    app.HoldCloseFromOutside();
    app.RequestCloseFromOutside();
    ASSERT_TRUE(app.ClosingUnattended());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CString text("Keep it?");
        const CMessageBoxDlg box(&text, c.type, 0);
        EXPECT_EQ(box.DefaultAnswerAsBox(), c.defaultButton);
        EXPECT_EQ(CMessageBoxDlg::Run(text, c.type, 0), c.answer);
    }
    EXPECT_TRUE(ui.Dialogs().empty()) << "a box opened for nobody";
    EXPECT_TRUE(ui.Boxes().empty());
}

// A question with three answers shows Yes, No and Cancel side by side in that order. Each button
// answers as named; Esc and the close box answer Cancel. The third flag makes Cancel the default
// (the focus and the mark, so Enter answers Cancel); the second makes No the default.
TEST_F(MessageBoxTest, AQuestionWithThreeAnswers)
{
    SetText("\\Strings\\General\\Yes", "Ja");
    SetText("\\Strings\\General\\No", "Nein");
    SetText("\\Strings\\General\\Cancel", "Abbrechen");
    const UINT type = MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON3;
    ui.ExpectDialog(CMessageBoxDlg::IDD, [&](CDialog& d) {
        std::vector<std::pair<int, CString>> shown;
        for (int id : {IDOK, IDNO, IDCANCEL}) {
            ASSERT_TRUE(d.GetDlgItem(id)->GetShownFlag()) << id;
            shown.push_back({d.GetDlgItem(id)->PlaceInParent().left, d.GetDlgItemText(id)});
        }
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown[0].second, "Ja");
        EXPECT_EQ(shown[1].second, "Nein");
        EXPECT_EQ(shown[2].second, "Abbrechen");
        // Side by side, not over each other.
        EXPECT_GE(shown[1].first, d.GetDlgItem(IDOK)->PlaceInParent().right);
        EXPECT_GE(shown[2].first, d.GetDlgItem(IDNO)->PlaceInParent().right);
        EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(IDCANCEL));
        EXPECT_EQ(d.GetDefID(), IDCANCEL);
        ui.PressKey(&d, VK_RETURN);
    });
    EXPECT_EQ(CMessageBoxDlg::Run("Keep it?", type, 0), IDCANCEL);
    EXPECT_EQ(Show(type, IDOK), IDYES);
    EXPECT_EQ(Show(type, IDNO), IDNO);
    EXPECT_EQ(Show(type, IDCANCEL), IDCANCEL);
    EXPECT_EQ(Show(type, 0), IDCANCEL);
    ui.ExpectDialog(CMessageBoxDlg::IDD, [&](CDialog& d) { ui.PressKey(&d, VK_ESCAPE); });
    EXPECT_EQ(CMessageBoxDlg::Run("Keep it?", type, 0), IDCANCEL);
    // Tests answer it as they answer a plain box, Enter and Esc and the close box too.
    for (int answer : {IDYES, IDNO, IDCANCEL, CHeadlessBackend::PressEnter, CHeadlessBackend::PressEscape,
                       CHeadlessBackend::CloseTheBox}) {
        ui.ExpectBox(answer, "Keep");
        EXPECT_EQ(CMessageBoxDlg::Run("Keep it?", type, 0), answer < 0 ? IDCANCEL : answer);
        EXPECT_EQ(ui.Boxes().back().defaultButton, IDCANCEL);
    }
    // No as the default.
    ui.ExpectBox(CHeadlessBackend::PressEnter, "Keep");
    EXPECT_EQ(CMessageBoxDlg::Run("Keep it?", MB_YESNOCANCEL | MB_DEFBUTTON2, 0), IDNO);
    // A two-button box keeps the third button hidden.
    ui.ExpectDialog(CMessageBoxDlg::IDD, [&](CDialog& d) {
        EXPECT_FALSE(d.GetDlgItem(IDNO)->GetShownFlag());
        ui.Click(&d, IDOK);
    });
    EXPECT_EQ(CMessageBoxDlg::Run("Keep it?", MB_YESNO, 0), IDYES);
}

TEST_F(MessageBoxTest, StandardButtonsTakeTheLocalisedTexts)
{
    SetText("\\Strings\\Dialogs\\General\\OK", "Gut");
    SetText("\\Strings\\Dialogs\\General\\Yes", "Ja");
    DialogTemplate t;
    t.id = 9501;
    t.cx = 200;
    t.cy = 60;
    const char* texts[] = {"OK", "&Yes", "Cancel", "ok", "Cancel ", "Browse"};
    for (int i = 0; i < 6; ++i)
        t.items.push_back({100 + i, WndKind::PushButton, CString(texts[i]), 5 + i * 30, 5, 28, 14});
    CResources::AddDialog(t);
    CDialog d(9501);
    ASSERT_TRUE(d.Create(9501));
    EnumChildWindows(&d, LocaliseDialogButtons, 0);
    EXPECT_EQ(d.GetDlgItemText(100), "Gut");
    EXPECT_EQ(d.GetDlgItemText(101), "Ja");
    EXPECT_EQ(d.GetDlgItemText(102), "Cancel");
    EXPECT_EQ(d.GetDlgItemText(103), "ok");
    EXPECT_EQ(d.GetDlgItemText(104), "Cancel ");
    EXPECT_EQ(d.GetDlgItemText(105), "Browse");
}

} // namespace
