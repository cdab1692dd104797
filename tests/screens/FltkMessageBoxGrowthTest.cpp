// Message boxes with more text than their first layout holds, under a window manager: the
// program's box and the plain box grow to show the whole message, a long device path broken over
// lines, their buttons clear of the text, and stay centred over the window that raised them and
// inside the screen; a paragraph too tall for the screen at the box's width is shown whole on wider
// lines, and a message longer than the screen keeps its first and last lines. Each box keeps a
// screenshot under the build folder.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/CMessageBoxDlg.h"
#include "foundation/CSerialPort.h"
#include "foundation/DataFolder.h"
#include "foundation/SerialFailureText.h"
#include "platform/CDialog.h"
#include "platform/CWinApp.h"
#include "platform/Monitors.h"
#include "platform/PlainMessageBox.h"
#include "platform/Resources.h"
#include "platform/fltk/FltkBackend.h"
#include "tests/program/FltkProgramFixture.h"
#include "tests/support/TestFiles.h"
#include "tests/support/XClient.h"
#include "tests/support/XvfbDisplay.h"

// The toolkit's headers come last: X11 defines macros (None) that our names use.
#include "tests/support/FltkTestWindows.h"
#include "tests/support/FltkTextFit.h"

namespace {

using Image = vxtest::XvfbDisplay::Image;

constexpr int kScreenW = 1024, kScreenH = 768;
constexpr int kOwnerTemplate = 0x7E51;

// The letters of a text without its blanks and line ends: what must be drawn, however wrapped.
std::string Letters(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\n')
            out += c;
    return out;
}

class FltkMessageBoxGrowth : public vxtest::FltkProgramFixture {
protected:
    FltkMessageBoxGrowth() : FltkProgramFixture({.fonts = true}) {}

    // The official's window that raises the boxes: off the middle of the screen.
    void OpenOwner(CDialog& owner, vxtest::XClient& input)
    {
        DialogTemplate t;
        t.id = kOwnerTemplate;
        t.caption = CString("Owner window");
        t.cx = 300;
        t.cy = 160;
        CResources::AddDialog(t);
        ASSERT_TRUE(owner.Create(kOwnerTemplate));
        owner.MoveWindow(200, 180, 450, 300);
        ASSERT_TRUE(vxtest::ShownWithKeyboard(app, input, &owner));
    }

    // The text of "Unable to open serial port" for an adapter linked by its by-id name, which
    // only its owner may use.
    std::string PermissionText()
    {
        const std::filesystem::path byId = m_dir / "dev" / "serial" / "by-id";
        std::filesystem::create_directories(byId);
        const std::filesystem::path device = byId / "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
        vxtest::WriteBytes(device, "");
        EXPECT_EQ(0, ::chmod(device.c_str(), 0600));
        std::filesystem::create_directories(vx::PortsFolder());
        std::filesystem::create_symlink(device, vx::PortsFolder() / "COM5");
        return SerialOpenFailureText(5, SerialFailure::NoPermission, 9600, 8).ToUtf8();
    }

    struct Seen {
        bool shown = false;
        std::string drawn;                    // the message control's text
        std::vector<vxtest::TextMisfit> misfits;
        std::vector<std::string> pastWindow;
        CRect whole;                          // the box with its frame, on the screen
        CPoint middle;                        // of its client area
        int lastLineInk = 0;                  // ink in the bottom line of the message
        std::vector<int> overText;            // controls drawn over the message
    };

    // Runs the opener; the box it raises is looked at once shown, then answered.
    Seen LookAtBox(vxtest::XvfbDisplay& x, vxtest::XClient& input, const char* shotName, int messageId,
                   const std::function<void()>& open)
    {
        Seen seen;
        vxtest::ModalScript script;
        auto box = [] { return vxtest::Modal<CDialog>(); };
        script.ready = [&] {
            CDialog* b = box();
            return b && (dynamic_cast<CMessageBoxDlg*>(b) || dynamic_cast<CPlainMessageBoxDlg*>(b)) &&
                   vxtest::ModalShown(app, b) && vxtest::HoldsKeyboard(app, input, b);
        };
        script.run = [&] {
            CDialog* b = box();
            vxtest::Settle(app, 200);
            const Image shot = vxtest::Shoot(x, shotName);
            seen.shown = true;
            CWnd* text = b->GetDlgItem(messageId);
            seen.drawn = text ? text->GetWindowText().ToUtf8() : std::string();
            seen.misfits = vxtest::TextThatDoesNotFit(b);
            seen.pastWindow = vxtest::ControlsPastTheirWindow(b);
            CRect client;
            b->GetWindowRect(&client);
            seen.whole = WholeWindow(b, client);
            seen.middle = CPoint((client.left + client.right) / 2, (client.top + client.bottom) / 2);
            if (text) {
                const CRect r = vxtest::OnScreen(text);
                const int line = std::max(1, static_cast<int>(vxtest::WidgetOf(text)->labelsize()));
                const uint32_t face = shot.At(client.left + 2, client.top + 2);
                seen.lastLineInk = vxtest::Ink(shot, CRect(r.left, r.bottom - line - 4, r.right, r.bottom), face);
                const CRect t = text->PlaceInParent();
                for (CWnd* c : b->Children()) {
                    const CRect o = c->PlaceInParent();
                    if (c != text && c->IsWindowVisible() && o.left < t.right && t.left < o.right &&
                        o.top < t.bottom && t.top < o.bottom)
                        seen.overText.push_back(c->GetDlgCtrlID());
                }
            }
            b->EndDialog(IDCANCEL);
        };
        script.Arm();
        open();
        EXPECT_TRUE(script.ran) << shotName << ": the box never showed";
        return seen;
    }

    // Every control's text fits, inside the box and clear of the message, the last line drawn,
    // the box inside the screen.
    static void ExpectFitsOnScreen(const Seen& seen)
    {
        for (const vxtest::TextMisfit& m : seen.misfits)
            ADD_FAILURE() << m.Describe();
        for (const std::string& past : seen.pastWindow)
            ADD_FAILURE() << "control " << past;
        EXPECT_GT(seen.lastLineInk, 0) << "the last line is not drawn";
        for (int id : seen.overText)
            ADD_FAILURE() << "control " << id << " is drawn over the message";
        EXPECT_TRUE(OnMonitors(seen.whole, {CRect(0, 0, kScreenW, kScreenH)}))
            << seen.whole.left << "," << seen.whole.top << " " << seen.whole.right << "," << seen.whole.bottom;
    }

    void ExpectWholeAndPlaced(const Seen& seen, CDialog& owner, const std::string& message, const char* name)
    {
        SCOPED_TRACE(name);
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ(Letters(message), Letters(seen.drawn)) << seen.drawn;
        EXPECT_NE(seen.drawn.find('\n'), std::string::npos) << "one line: " << seen.drawn;
        ExpectFitsOnScreen(seen);
        CRect o;
        owner.GetWindowRect(&o);
        EXPECT_NEAR((o.left + o.right) / 2, seen.middle.x, 2);
        EXPECT_NEAR((o.top + o.bottom) / 2, seen.middle.y, 2);
    }
};

TEST_F(FltkMessageBoxGrowth, ALongMessageIsShownWholeWithItsPathBrokenOverLines)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(x, input, wm, kScreenW, kScreenH);
    CFltkBackend backend;
    vxtest::UseProgramFonts();
    CDialog owner;
    OpenOwner(owner, input);
    const std::string message = PermissionText();
    ASSERT_NE(message.find("by-id/usb-FTDI"), std::string::npos) << message;
    ASSERT_NE(message.find("log in again after joining it)."), std::string::npos) << message;

    const CString text = CString::FromUtf8(message);
    Seen program = LookAtBox(x, input, "message_box_long.ppm", CMessageBoxDlg::IDC_MESSAGE, [&] {
        CMessageBoxDlg d(&text, MB_OK | MB_ICONWARNING, 0, &owner);
        d.DoModal();
    });
    ExpectWholeAndPlaced(program, owner, message, "program box");

    Seen plain = LookAtBox(x, input, "plain_message_box_long.ppm", 0xFFFF,
                           [&] { app.PlainMessageBox(&owner, text, MB_OK | MB_ICONERROR); });
    ExpectWholeAndPlaced(plain, owner, message, "plain box");
    owner.DestroyWindow();
}

// One paragraph with more lines than the screen holds at the box's width: the box is widened
// until it shows the whole paragraph, rather than cutting its middle out.
TEST_F(FltkMessageBoxGrowth, AParagraphTooTallForTheScreenIsShownWholeOnWiderLines)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(x, input, wm, kScreenW, kScreenH);
    CFltkBackend backend;
    vxtest::UseProgramFonts();
    CDialog owner;
    OpenOwner(owner, input);
    const auto paragraph = [](int sentences) {
        std::string message;
        for (int i = 1; i <= sentences; ++i)
            message += "Sentence " + std::to_string(i) + " of a message the box shows. ";
        return message + "The end.";
    };
    // The plain box's letters are smaller: it needs more of them to be too tall.
    const CString programText = CString::FromUtf8(paragraph(80)), plainText = CString::FromUtf8(paragraph(130));
    struct Case {
        const char* shot;
        int messageId;
        const CString& text;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"message_box_tall_paragraph.ppm", CMessageBoxDlg::IDC_MESSAGE, programText,
         [&] {
             CMessageBoxDlg d(&programText, MB_OK | MB_ICONINFORMATION, 0, &owner);
             d.DoModal();
         }},
        {"plain_message_box_tall_paragraph.ppm", 0xFFFF, plainText,
         [&] { app.PlainMessageBox(&owner, plainText, MB_OK); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        const Seen seen = LookAtBox(x, input, c.shot, c.messageId, c.open);
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ(Letters(c.text.ToUtf8()), Letters(seen.drawn)) << seen.drawn;
        ExpectFitsOnScreen(seen);
    }
    owner.DestroyWindow();
}

// More lines than the screen holds: the box fills the screen's height and no more, its first
// lines and its last ones (where a message says what to do) drawn, a "…" line between them.
TEST_F(FltkMessageBoxGrowth, AMessageLongerThanTheScreenKeepsItsFirstAndLastLines)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(x, input, wm, kScreenW, kScreenH);
    CFltkBackend backend;
    vxtest::UseProgramFonts();
    CDialog owner;
    OpenOwner(owner, input);
    std::string message;
    for (int i = 1; i <= 120; ++i)
        message += "Line " + std::to_string(i) + (i < 120 ? "\n" : "");
    const CString text = CString::FromUtf8(message);
    struct Case {
        const char* shot;
        int messageId;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"message_box_too_long.ppm", CMessageBoxDlg::IDC_MESSAGE,
         [&] {
             CMessageBoxDlg d(&text, MB_OK | MB_ICONINFORMATION, 0, &owner);
             d.DoModal();
         }},
        {"plain_message_box_too_long.ppm", 0xFFFF, [&] { app.PlainMessageBox(&owner, text, MB_OK); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        const Seen seen = LookAtBox(x, input, c.shot, c.messageId, c.open);
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ(0u, seen.drawn.rfind("Line 1\nLine 2\n", 0)) << seen.drawn;
        const std::string end = "\nLine 119\nLine 120";
        ASSERT_GE(seen.drawn.size(), end.size());
        EXPECT_EQ(end, seen.drawn.substr(seen.drawn.size() - end.size())) << seen.drawn;
        EXPECT_NE(seen.drawn.find("\n\u2026\n"), std::string::npos) << seen.drawn;
        ExpectFitsOnScreen(seen);
        // It uses the screen's height, and no more width than its lines need.
        EXPECT_GT(seen.whole.Height(), kScreenH * 3 / 4);
        EXPECT_LT(seen.whole.Width(), kScreenW / 2);
    }
    owner.DestroyWindow();
}

} // namespace
