// A text pasted from the clipboard with Ctrl+V, in a real window under a window manager, the text
// held by another client as a program that copied it holds it: a one-line edit takes the text up
// to its first line break, whichever line ends it has, and nothing when it starts with one; a
// multi-line edit takes every line. The screenshot is kept under the build folder as paste.png.
#include <string>

#include <gtest/gtest.h>

#include "platform/CDialog.h"
#include "platform/CWinApp.h"
#include "platform/Resources.h"
#include "platform/fltk/FltkBackend.h"
#include "tests/support/PngFile.h"
#include "tests/support/XClient.h"
#include "tests/support/XClipboard.h"
#include "tests/support/XvfbDisplay.h"

// The toolkit's headers come last: X11 defines macros (None) that our names use.
#include "tests/support/FltkTestWindows.h"
#include "tests/support/ManagedScreen.h"
#include <FL/Fl_Input_.H>

namespace {

using vxtest::Middle;
using vxtest::Pump;
using vxtest::Settle;

enum : int { kDialog = 9503, kButton = 10, kOneLine = 20, kLines = 21 };

void RegisterDialog()
{
    DialogTemplate t;
    t.id = kDialog;
    t.caption = "Paste";
    t.cx = 220;
    t.cy = 100;
    t.items.push_back({kOneLine, WndKind::Edit, "", 10, 10, 200, 14, WS_TABSTOP});
    t.items.push_back({kLines, WndKind::Edit, "", 10, 30, 200, 44, WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN});
    t.items.push_back({kButton, WndKind::PushButton, "OK", 160, 80, 50, 14, WS_TABSTOP});
    CResources::AddDialog(t);
}

class FltkPaste : public ::testing::Test, protected vxtest::ManagedScreen {
protected:
    // Ctrl+V pressed in the edit, clicked first so that it has the keyboard, once the program has
    // fetched the clipboard's text the given number of times in all.
    void PasteInto(CDialog& dlg, int id, const vxtest::XClipboard& clip, int handedAfter)
    {
        CWnd* edit = dlg.GetDlgItem(id);
        const CPoint at = Middle(edit);
        m_input->Click(at.x, at.y);
        ASSERT_TRUE(Pump(app, [&] { return app.Focus() == edit; })) << "the edit never had the focus";
        m_input->KeyWith("Control_L", "v");
        ASSERT_TRUE(Pump(app, [&] { return clip.Handed() >= handedAfter; })) << "nothing fetched the clipboard";
        Settle(app);
    }

    CWinApp app;
};

TEST_F(FltkPaste, AOneLineEditTakesThePastedTextUpToItsFirstLineBreak)
{
    struct Case {
        const char* name;
        const char* clipboard; // UTF-8
        const char16_t* oneLine;
        const char16_t* lines;
    };
    const Case cases[] = {
        {"one line", "M\u00fcller", u"M\u00fcller", u"M\u00fcller"},
        {"CR LF", "M\u00fcller\r\nSchmidt", u"M\u00fcller", u"M\u00fcller\r\nSchmidt"},
        {"LF", "M\u00fcller\nSchmidt", u"M\u00fcller", u"M\u00fcller\r\nSchmidt"},
        {"CR", "M\u00fcller\rSchmidt", u"M\u00fcller", u"M\u00fcller\r\nSchmidt"},
        // As other toolkits' one-line fields do: the first line is empty, and so is the paste.
        {"a line break first", "\nSchmidt", u"", u"\r\nSchmidt"},
    };
    VX_MANAGED_SCREEN_OF_SIZE(x, input, 1024, 768);
    RegisterDialog();
    CDialog dlg(kDialog);
    ASSERT_TRUE(dlg.Create(kDialog));
    ASSERT_TRUE(vxtest::ShownWithKeyboard(app, input, &dlg));
    bool shot = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VX_CLIPBOARD(clip, c.clipboard);
        dlg.SetDlgItemText(kOneLine, CString());
        dlg.SetDlgItemText(kLines, CString());
        PasteInto(dlg, kOneLine, clip, 1);
        EXPECT_EQ(dlg.GetDlgItemText(kOneLine).ToUtf8(), CString(c.oneLine).ToUtf8());
        PasteInto(dlg, kLines, clip, 2);
        EXPECT_EQ(dlg.GetDlgItemText(kLines).ToUtf8(), CString(c.lines).ToUtf8());
        // What the field shows is what the edit holds.
        auto* field = static_cast<Fl_Input_*>(vxtest::WidgetOf(dlg.GetDlgItem(kOneLine)));
        EXPECT_EQ(std::string(field->value()), CString(c.oneLine).ToUtf8());
        if (!shot && CString(c.lines).Find(u'\n') >= 0) {
            const vxtest::XvfbDisplay::Image image = vxtest::Shoot(x, "paste.ppm");
            CRect window;
            dlg.GetWindowRect(&window);
            vxtest::SavePng(image, window.left, window.top, window.right, window.bottom,
                            vxtest::ShotDir() + "/paste.png");
            shot = true;
        }
    }
    dlg.DestroyWindow();
}

} // namespace
