// Real-window tests under a window manager, as an official meets the program: the screen with
// openbox and the test's own client for real keys and clicks (VX_MANAGED_SCREEN), and a fixture
// part that waits until one of our windows holds the keyboard, since keys typed before the window
// manager has handed it over go elsewhere. Header-only, like FltkTestWindows.h.
#pragma once

#include <chrono>
#include <functional>

#include <gtest/gtest.h>

#include "platform/CWinApp.h"
#include "platform/CWnd.h"
#include "platform/PlainMessageBox.h"
#include "platform/fltk/FltkBackend.h"
#include "tests/support/FltkTestWindows.h"
#include "tests/support/XClient.h"

namespace vxtest {

// Mixed into a fixture whose tests start their screen with VX_MANAGED_SCREEN, which sets m_input
// for the test's length.
class ManagedScreen {
protected:
    // Whether the window manager gives the top-level window the keyboard within the time.
    bool HasKeyboard(CWnd* top, int timeoutMs = 5000)
    {
        return vxtest::HasKeyboard(*CWinApp::Current(), *m_input, top, timeoutMs);
    }

    // The modeless dialog on the document, created from its template, shown, and holding the
    // keyboard before the test types anything.
    template <class Dialog, class Document>
    void Open(Dialog& dlg, Document& doc)
    {
        dlg.m_pDoc = &doc;
        ASSERT_TRUE(dlg.Create(Dialog::IDD));
        dlg.ShowWindow(SW_SHOW);
        CWinApp::Current()->OnIdle(0);
        CFltkBackend::Flush();
        ASSERT_TRUE(HasKeyboard(&dlg, 8000)) << dlg.GetWindowText().ToUtf8() << " never had the keyboard";
    }

    // The innermost modal dialog when it is of the class and holds the keyboard, else null.
    template <class Dialog>
    Dialog* ModalWithKeyboard()
    {
        auto* dlg = Modal<Dialog>();
        return dlg && HasKeyboard(dlg, 50) ? dlg : nullptr;
    }

    // A real click in the middle of the control.
    void ClickMiddleOf(CWnd* control)
    {
        const CPoint at = Middle(control);
        m_input->Click(at.x, at.y);
    }

    // Clicks the grid cell in the dialog's first athlete row; the button that shows for it, or null
    // when it never does.
    template <class Dialog>
    CWnd* ClickCell(Dialog& dlg, int col, int buttonId)
    {
        CRect cell;
        if (!dlg.Grid().GetCellRect(1, col, &cell))
            return nullptr;
        const CRect grid = OnScreen(&dlg.Grid());
        m_input->Click(grid.left + (cell.left + cell.right) / 2, grid.top + (cell.top + cell.bottom) / 2);
        CWnd* button = dlg.GetDlgItem(buttonId);
        if (!Pump(*CWinApp::Current(), [&] { return button->GetShownFlag(); }))
            return nullptr;
        Settle(*CWinApp::Current());
        return button;
    }

    // A script that clicks the control once a modal dialog of the class holds the keyboard.
    template <class Dialog>
    void ClickOnceShown(ModalScript& script, int controlId)
    {
        script.ready = [this] { return ModalWithKeyboard<Dialog>() != nullptr; };
        script.run = [this, controlId] {
            Settle(*CWinApp::Current());
            ClickMiddleOf(Modal<Dialog>()->GetDlgItem(controlId));
        };
    }

    // A box that is answered with Return once it holds the keyboard (and is shot); its text and the
    // time it showed are kept.
    struct AnsweredBox {
        CString text;
        std::chrono::steady_clock::time_point shownAt;
        ModalScript script;
    };
    void AnswerTheBox(AnsweredBox& box, std::function<void()> shoot = {})
    {
        box.script.ready = [this] { return ModalWithKeyboard<CPlainMessageBoxDlg>() != nullptr; };
        box.script.run = [this, &box, shoot] {
            box.shownAt = std::chrono::steady_clock::now();
            Settle(*CWinApp::Current());
            CString caption;
            UINT type = 0;
            Modal<CPlainMessageBoxDlg>()->DescribeAsBox(box.text, caption, type);
            if (shoot)
                shoot();
            m_input->Key("Return");
        };
    }

    XClient* m_input = nullptr;
};

} // namespace vxtest

// A virtual X server of the size with a window manager and the test's own input client, the
// toolkit's backend on it, and the fixture's m_input set; inside a TEST_F of a fixture that mixes
// in vxtest::ManagedScreen.
#define VX_MANAGED_SCREEN_OF_SIZE(x, input, width, height)                                                            \
    VX_SCREEN_WITH_WINDOW_MANAGER(x, input, wm, width, height);                                                       \
    m_input = &input;                                                                                                 \
    CFltkBackend backend
// The same on a screen that holds the largest of our windows with room to spare.
#define VX_MANAGED_SCREEN(x, input) VX_MANAGED_SCREEN_OF_SIZE(x, input, 1280, 1024)
