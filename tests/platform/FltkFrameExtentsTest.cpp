// The frame the window manager will put around a window is asked before the window is shown, so
// that a window placed by its client area keeps its title bar on the screen. Under a window
// manager that names itself but never answers, the question is asked once for the program's first
// windows of both kinds, not once for each; under openbox both kinds of window (fixed size and resizable) know
// their frame before they are shown. The screenshot is kept under the build folder as
// frame_extents.png.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/CWinApp.h"
#include "platform/CWnd.h"
#include "platform/Monitors.h"
#include "platform/fltk/FltkBackend.h"
#include "platform/fltk/FltkFrameExtents.h"
#include "tests/support/PngFile.h"
#include "tests/support/Rects.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/XClient.h"
#include "tests/support/XvfbDisplay.h"

// The toolkit's headers come last: X11 defines macros (None) that our names use.
#include "tests/support/FltkTestWindows.h"
#include <X11/Xatom.h>

namespace {

using vxtest::Pump;
using vxtest::RectText;

// A window manager only by name: it says on the root window that it runs and answers frame
// questions, as one does, but answers none and manages no window.
class SilentWindowManager {
public:
    SilentWindowManager()
    {
        m_display = XOpenDisplay(std::getenv("DISPLAY"));
        if (!m_display)
            return;
        const Window root = DefaultRootWindow(m_display);
        m_check = XCreateSimpleWindow(m_display, root, 0, 0, 1, 1, 0, 0, 0);
        const Atom check = Intern("_NET_SUPPORTING_WM_CHECK");
        for (Window on : {root, m_check})
            XChangeProperty(m_display, on, check, XA_WINDOW, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&m_check), 1);
        const std::string name = "silent";
        XChangeProperty(m_display, m_check, Intern("_NET_WM_NAME"), Intern("UTF8_STRING"), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(name.data()), static_cast<int>(name.size()));
        const Atom supported[] = {check, Intern("_NET_REQUEST_FRAME_EXTENTS"), Intern("_NET_FRAME_EXTENTS")};
        XChangeProperty(m_display, root, Intern("_NET_SUPPORTED"), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(supported), 3);
        XSync(m_display, False);
    }
    ~SilentWindowManager()
    {
        if (!m_display)
            return;
        XDeleteProperty(m_display, DefaultRootWindow(m_display), Intern("_NET_SUPPORTING_WM_CHECK"));
        XDeleteProperty(m_display, DefaultRootWindow(m_display), Intern("_NET_SUPPORTED"));
        XCloseDisplay(m_display);
    }
    SilentWindowManager(const SilentWindowManager&) = delete;
    SilentWindowManager& operator=(const SilentWindowManager&) = delete;
    bool Running() const { return m_display != nullptr; }

private:
    Atom Intern(const char* name) { return XInternAtom(m_display, name, False); }
    Display* m_display = nullptr;
    Window m_check = 0;
};

struct Kind {
    const char* caption;
    DWORD style;
};
const Kind kKinds[] = {{"Fixed size", WS_POPUP | WS_CAPTION}, {"Resizable", WS_POPUP | WS_CAPTION | WS_THICKFRAME}};

bool Viewable(vxtest::XClient& input, const char* caption)
{
    const auto w = input.Find(caption);
    return w && w->viewable;
}

TEST(FltkFrameExtents, AWindowManagerThatNeverAnswersIsAskedOnceForTheFirstWindowsOfBothKinds)
{
    VX_SCREEN_WITH_INPUT(x, input, 1024, 768);
    SilentWindowManager wm;
    ASSERT_TRUE(wm.Running());
    CWinApp app;
    CFltkBackend backend;
    // The toolkit's display open and a window without a frame shown first: the questions counted
    // below are the framed windows'.
    CWnd plain;
    ASSERT_TRUE(plain.CreateEx(WndKind::Window, CString(u"Plain"), WS_POPUP, CRect(0, 0, 80, 60), nullptr, 0));
    plain.ShowWindow(SW_SHOW);
    CFltkBackend::Flush();
    ASSERT_TRUE(Pump(app, [&] { return Viewable(input, "Plain"); }));

    // Centred, a window with a title bar asks for the frame it will have.
    const auto show = [](CWnd (&windows)[2], const char* suffix) {
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE(windows[i].CreateEx(WndKind::Window, CString::FromUtf8(std::string(kKinds[i].caption) + suffix),
                                            kKinds[i].style, CRect(0, 0, 320, 200), nullptr, 0));
        for (CWnd& w : windows) {
            w.CenterWindow();
            w.ShowWindow(SW_SHOW);
            CFltkBackend::Flush();
        }
    };
    CWnd windows[2];
    const int askedBefore = FltkFrameQuestionsAsked();
    show(windows, "");
    // One question for both kinds: asked for each kind, with a wait each that nobody answers, it
    // held each back in turn.
    EXPECT_EQ(FltkFrameQuestionsAsked() - askedBefore, 1);
    // Once the question is settled, no window asks it again.
    CWnd again[2];
    show(again, " again");
    EXPECT_EQ(FltkFrameQuestionsAsked() - askedBefore, 1);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(kKinds[i].caption);
        EXPECT_TRUE(Pump(app, [&] { return Viewable(input, kKinds[i].caption); }));
        // No answer, no frame.
        EXPECT_EQ(RectText(WindowFrameMargins(&windows[i])), RectText(CRect()));
    }
    for (CWnd* set : {windows, again})
        for (int i = 0; i < 2; ++i)
            set[i].DestroyWindow();
    plain.DestroyWindow();
}

// Asks the window manager on a connection of the test's own which frame a window not mapped would
// get, and waits for the answer as long as a loaded machine needs: once it has answered, it is up
// and has nothing of ours left to handle. False when it never answered.
bool WindowManagerAnswersFrameQuestions()
{
    Display* d = XOpenDisplay(std::getenv("DISPLAY"));
    if (!d)
        return false;
    const Window probe = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 100, 100, 0, 0, 0);
    XSelectInput(d, probe, PropertyChangeMask);
    const Atom extents = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = probe;
    e.xclient.message_type = XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False);
    e.xclient.format = 32;
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XSync(d, False);
    const bool answered = vxtest::WaitUntil(
        [&] {
            while (XPending(d)) {
                XEvent got;
                XNextEvent(d, &got);
                if (got.type == PropertyNotify && got.xproperty.atom == extents)
                    return true;
            }
            return false;
        },
        30000);
    XDestroyWindow(d, probe);
    XCloseDisplay(d);
    return answered;
}

// The program waits for the window manager's answer for a fifth of a second once in its life; a
// loaded machine may keep openbox from answering that soon, and then the program rightly knows no
// frame (its windows learn theirs once mapped). Such a start is taken again, a few times at most,
// with openbox settled before each.
constexpr int kFrameQuestionStarts = 5;

TEST(FltkFrameExtents, UnderOpenboxBothKindsKnowTheirFrameBeforeTheyAreShown)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(x, input, wm, 1024, 768);
    CWinApp app;
    CFltkBackend backend;
    std::unique_ptr<CWnd> windows[2];
    CRect asked[2];
    for (int start = 1; start <= kFrameQuestionStarts; ++start) {
        ASSERT_TRUE(WindowManagerAnswersFrameQuestions()) << "openbox never answers a frame question";
        FltkForgetFrames();
        for (int i = 0; i < 2; ++i) {
            windows[i] = std::make_unique<CWnd>();
            ASSERT_TRUE(windows[i]->CreateEx(WndKind::Window, CString::FromUtf8(kKinds[i].caption), kKinds[i].style,
                                             CRect(100 + 400 * i, 200, 400 + 400 * i, 400), nullptr, 0));
            asked[i] = WindowFrameMargins(windows[i].get());
        }
        // Not answered in time: no frame at all for a kind.
        const CRect none;
        if ((asked[0] != none && asked[1] != none) || start == kFrameQuestionStarts)
            break;
        std::printf("start %d: openbox did not answer within the program's wait\n", start);
        for (auto& w : windows)
            w->DestroyWindow();
    }
    for (auto& w : windows)
        w->ShowWindow(SW_SHOW);
    CFltkBackend::Flush();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(kKinds[i].caption);
        std::optional<vxtest::XClient::Window> seen;
        ASSERT_TRUE(Pump(app, [&] {
            seen = input.Find(kKinds[i].caption);
            return seen && seen->viewable && seen->frameWidth > seen->width;
        })) << "openbox never framed the window";
        // The frame it was told it would have is the one it has: a title bar above, and the
        // borders around.
        const CRect framed(seen->x - seen->frameX, seen->y - seen->frameY,
                           seen->frameX + seen->frameWidth - seen->x - seen->width,
                           seen->frameY + seen->frameHeight - seen->y - seen->height);
        EXPECT_GT(asked[i].top, 10);
        EXPECT_EQ(RectText(asked[i]), RectText(framed));
    }
    const vxtest::XvfbDisplay::Image shot = vxtest::Shoot(x, "frame_extents.ppm");
    vxtest::SavePng(shot, 0, 0, shot.width, 500, vxtest::ShotDir() + "/frame_extents.png");
    for (auto& w : windows)
        w->DestroyWindow();
}

} // namespace
