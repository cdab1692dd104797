// Real-window tests under a window manager, as an official meets the program: the screen with
// openbox and the test's own client for real keys and clicks (VX_MANAGED_SCREEN), and a fixture
// part that waits until one of our windows holds the keyboard, since keys typed before the window
// manager has handed it over go elsewhere. Header-only, like FltkTestWindows.h.
#pragma once

#include <gtest/gtest.h>

#include "platform/CWinApp.h"
#include "platform/CWnd.h"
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
