// A change of the screen reaches every top-level window as WM_DISPLAYCHANGE with the new size,
// once per change, and a handler that fails or closes another window stops nobody else hearing it.
#include <functional>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "platform/CWnd.h"
#include "tests/support/HeadlessTest.h"

namespace {

// Records each WM_DISPLAYCHANGE: the size from LPARAM's low and high words, the depth from WPARAM.
// Then it runs `then`, so a test can throw or close a window from inside the handler.
class Listener : public CWnd {
public:
    Listener() { MapMessage(WM_DISPLAYCHANGE, &Listener::OnDisplayChange); }
    LRESULT OnDisplayChange(WPARAM depth, LPARAM size)
    {
        // The width is in the low word and the height in the high word, so 1280x1024 reads back as
        // CSize(1280, 1024).
        heard.push_back(CSize(LOWORD(static_cast<uintptr_t>(size)), HIWORD(static_cast<uintptr_t>(size))));
        depths.push_back(static_cast<int>(depth));
        if (then)
            then();
        return 0;
    }
    std::vector<CSize> heard;
    std::vector<int> depths;
    std::function<void()> then;
};

class DisplayChange : public vxtest::HeadlessTest {
protected:
    void Top(Listener& w)
    {
        // With no parent, the popup is top-level and is told of display changes.
        ASSERT_TRUE(w.CreateEx(WndKind::Window, CString(u"top"), WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
    }
};

TEST_F(DisplayChange, EveryTopLevelWindowHearsTheNewSizeOncePerChange)
{
    Listener a, b, child;
    Top(a);
    Top(b);
    // As the child of a, this window is not top-level, so it must hear nothing.
    ASSERT_TRUE(child.CreateEx(WndKind::Window, CString(), WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &a, 5));
    ui.SetScreenSize(CSize(900, 1200));
    // The repeated size sends no notice, so each top-level window ends with two entries, not
    // three.
    ui.SetScreenSize(CSize(900, 1200)); // no change: nothing to tell
    ui.SetScreenSize(CSize(1280, 1024));
    for (Listener* w : {&a, &b}) {
        ASSERT_EQ(w->heard.size(), 2u);
        EXPECT_EQ(w->heard[0], CSize(900, 1200));
        EXPECT_EQ(w->heard[1], CSize(1280, 1024));
        EXPECT_EQ(w->depths[0], 24);
    }
    EXPECT_TRUE(child.heard.empty()) << "only top-level windows are told";
}

TEST_F(DisplayChange, AFailingHandlerIsShownAndTheOthersStillHearIt)
{
    Listener failing, other;
    Top(failing);
    Top(other);
    failing.then = [] { throw std::runtime_error("layout failed"); };
    // The box must come up with this text and be answered with OK.
    ui.ExpectBox(IDOK, CString(u"Internal application error."));
    ui.SetScreenSize(CSize(900, 1200));
    EXPECT_EQ(other.heard.size(), 1u);
}

TEST_F(DisplayChange, AWindowClosedByAnotherWindowsHandlerHearsNothing)
{
    Listener closer, closed;
    Top(closer);
    Top(closed);
    closer.then = [&] { closed.DestroyWindow(); };
    ui.SetScreenSize(CSize(900, 1200));
    EXPECT_EQ(closer.heard.size(), 1u);
    // This holds only if closer's notice arrives before closed's.
    EXPECT_TRUE(closed.heard.empty());
}

} // namespace
