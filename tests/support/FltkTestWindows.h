// Helpers for tests that drive our windows through the real toolkit on a virtual X server:
// finding a control's widget, clicking and typing into it, placing it on the screen and keeping
// a screenshot. Header-only: the support library does not link the toolkit, the real-window test
// programs do.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <FL/Fl.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Menu_Window.H>
#include <FL/Fl_Window.H>

#include "platform/CWinApp.h"
#include "platform/CWnd.h"
#include "platform/fltk/FltkBackend.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/XClient.h"
#include "tests/support/XvfbDisplay.h"

// X11 last: its macros (None, Status) would break the declarations above.
#include <FL/x.H>

namespace vxtest {

// The widget that stands for the window, anywhere below the group.
inline Fl_Widget* FindWidget(Fl_Group* group, const CWnd* wnd)
{
    for (int i = 0; i < group->children(); ++i) {
        Fl_Widget* child = group->child(i);
        if (child->user_data() == wnd)
            return child;
        if (Fl_Group* sub = child->as_group())
            if (Fl_Widget* found = FindWidget(sub, wnd))
                return found;
    }
    return nullptr;
}

// The top-level window that is the window or holds it.
inline Fl_Window* WindowOf(const CWnd* wnd)
{
    for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w))
        if (w->user_data() == wnd || FindWidget(w, wnd))
            return w;
    return nullptr;
}

// The control's widget in whichever top-level window holds it.
inline Fl_Widget* WidgetOf(const CWnd* wnd)
{
    for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w))
        if (Fl_Widget* found = FindWidget(w, wnd))
            return found;
    return nullptr;
}

// A mouse click in the middle of the control's widget.
inline bool ClickControl(CWnd* control)
{
    Fl_Window* win = WindowOf(control);
    Fl_Widget* widget = win ? FindWidget(win, control) : nullptr;
    if (!widget)
        return false;
    Fl::e_x = widget->x() + widget->w() / 2;
    Fl::e_y = widget->y() + widget->h() / 2;
    Fl::e_x_root = win->x() + Fl::e_x;
    Fl::e_y_root = win->y() + Fl::e_y;
    Fl::e_keysym = FL_Button + 1;
    Fl::e_state = FL_BUTTON1;
    Fl::e_is_click = 1;
    Fl::handle(FL_PUSH, win);
    Fl::e_state = 0;
    Fl::handle(FL_RELEASE, win);
    return true;
}

// Characters typed into the control's widget.
inline bool TypeInto(CWnd* control, const char* text)
{
    Fl_Window* win = WindowOf(control);
    Fl_Widget* widget = win ? FindWidget(win, control) : nullptr;
    if (!widget)
        return false;
    widget->take_focus();
    for (const char* p = text; *p; ++p) {
        static char one[2];
        one[0] = *p;
        one[1] = 0;
        Fl::e_keysym = static_cast<unsigned char>(*p);
        Fl::e_text = one;
        Fl::e_length = 1;
        Fl::e_state = 0;
        Fl::handle(FL_KEYBOARD, win);
    }
    return true;
}

// A control's rectangle on the screen, for a control placed directly in the dialog.
inline CRect OnScreen(CWnd* dlg, CWnd* control)
{
    CRect win;
    dlg->GetWindowRect(&win);
    CRect r = control->PlaceInParent();
    r.OffsetRect(win.left, win.top);
    return r;
}

// A control's rectangle on the screen, through every parent up to the top-level window.
inline CRect OnScreen(CWnd* control)
{
    CRect r = control->PlaceInParent();
    for (CWnd* p = control->GetParent(); p; p = p->GetParent()) {
        if (!p->GetParent()) {
            CRect win;
            p->GetWindowRect(&win);
            r.OffsetRect(win.left, win.top);
            break;
        }
        CRect place = p->PlaceInParent();
        r.OffsetRect(place.left, place.top);
    }
    return r;
}

// The middle of the control on the screen, where a click lands.
inline CPoint Middle(CWnd* control)
{
    CRect r = OnScreen(control);
    return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// Pixels of the rectangle whose three channels all stay below the level.
inline int DarkerThan(const XvfbDisplay::Image& shot, const CRect& r, int level)
{
    return shot.Count(r.left, r.top, r.right, r.bottom, [level](uint32_t p) {
        return static_cast<int>((p >> 16) & 0xFF) < level && static_cast<int>((p >> 8) & 0xFF) < level &&
               static_cast<int>(p & 0xFF) < level;
    });
}

// Pixels of the rectangle that are not the colour: ink on a face of that colour.
inline int Ink(const XvfbDisplay::Image& shot, const CRect& r, uint32_t face)
{
    return shot.CountOther(r.left, r.top, r.right, r.bottom, face);
}

// The first row of the rectangle, counted from its top, with ink on the face (-1 when none has).
inline int FirstInkRow(const XvfbDisplay::Image& shot, const CRect& r, uint32_t face)
{
    for (int y = r.top; y < r.bottom; ++y)
        if (Ink(shot, CRect(r.left, y, r.right, y + 1), face) > 0)
            return y - r.top;
    return -1;
}

// The shown, enabled labels of the window with no text pixels at their left end, described by id
// and text; shown receives how many labels were looked at.
inline std::vector<std::string> LabelsNotDrawn(CWnd* page, const XvfbDisplay::Image& shot, int* shown)
{
    std::vector<std::string> missing;
    int labels = 0;
    for (CWnd* c : page->Children()) {
        if (!c->GetShownFlag() || !c->IsWindowEnabled() || c->GetWindowText().IsEmpty() ||
            c->Kind() != WndKind::Static)
            continue;
        CRect r = OnScreen(c);
        ++labels;
        if (shot.CountDark(r.left, r.top, r.left + std::min(24, static_cast<int>(r.Width())), r.bottom) == 0)
            missing.push_back("label " + std::to_string(c->GetDlgCtrlID()) + " \"" + c->GetWindowText().ToUtf8() +
                              "\"");
    }
    if (shown)
        *shown = labels;
    return missing;
}

// Where screenshots are kept for a look by eye: VX_SCREENSHOT_DIR when that is set, else the
// build folder's screenshots/ (made when missing); empty when neither is known.
inline std::string ShotDir()
{
    std::string dir;
    if (const char* set = std::getenv("VX_SCREENSHOT_DIR"))
        dir = set;
#ifdef VX_SCREENSHOT_DEFAULT_DIR
    else
        dir = VX_SCREENSHOT_DEFAULT_DIR;
#endif
    if (!dir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
    }
    return dir;
}

// The screenshot kept for a look by eye, in ShotDir.
inline void SaveShot(const XvfbDisplay::Image& shot, const char* name)
{
    const std::string dir = ShotDir();
    if (!dir.empty())
        shot.SavePpm(dir + "/" + name);
}

// Runs the toolkit and the window layer until the condition holds (false when it never did).
inline bool Pump(CWinApp& app, const std::function<bool()>& done, int timeoutMs = 5000)
{
    return WaitUntil(
        [&] {
            Fl::wait(0.01);
            app.PumpPending();
            return done();
        },
        timeoutMs);
}

// Lets whatever was sent settle: the toolkit and the layer run for a while.
inline void Settle(CWinApp& app, int ms = 300)
{
    Pump(app, [] { return false; }, ms);
}

// The screen as it is drawn now, kept under the name for a look by eye.
inline XvfbDisplay::Image Shoot(XvfbDisplay& x, const char* name)
{
    CFltkBackend::Flush();
    XvfbDisplay::Image shot;
    if (x.Screenshot(shot))
        SaveShot(shot, name);
    return shot;
}

// Whether the window is shown and the window manager has given it the keyboard.
inline bool HoldsKeyboard(CWinApp& app, XClient& input, CWnd* top)
{
    Fl_Window* win = top && app.IsAlive(top) ? WindowOf(top) : nullptr;
    return win && win->shown() && input.KeyboardWindow() == fl_xid(win);
}

// Waits until the window holds the keyboard; false when it did not within the time.
inline bool HasKeyboard(CWinApp& app, XClient& input, CWnd* top, int timeoutMs = 5000)
{
    return Pump(app, [&] { return HoldsKeyboard(app, input, top); }, timeoutMs);
}

// The top-level window shown, given the keyboard by the window manager and settled, ready for its
// screenshot (false when the keyboard never came).
inline bool ShownWithKeyboard(CWinApp& app, XClient& input, CWnd* top, int timeoutMs = 8000)
{
    top->ShowWindow(SW_SHOW);
    CFltkBackend::Flush();
    if (!HasKeyboard(app, input, top, timeoutMs))
        return false;
    Settle(app);
    return true;
}

// Whether the window is the innermost modal one and the toolkit has shown it.
inline bool ModalShown(CWinApp& app, CWnd* top)
{
    Fl_Window* win = app.InnermostModal() == top ? WindowOf(top) : nullptr;
    return win && win->shown();
}

// The top-level window of the layer that is of the class, shown (null when none is).
template <class T>
T* ShownTop()
{
    for (CWnd* top : CWinApp::Current()->TopLevelWindows())
        if (auto* t = dynamic_cast<T*>(top); t && t->GetShownFlag())
            return t;
    return nullptr;
}

// The innermost modal window of the layer when it is a dialog of the class, else null.
template <class T>
T* Modal()
{
    return dynamic_cast<T*>(CWinApp::Current()->InnermostModal());
}

// A real key press or click sent from a timer: a window that runs a loop of its own (an open
// drop-down list) must get it while that loop runs.
inline void KeyLater(XClient& input, const std::string& key, double seconds)
{
    struct Later {
        XClient* input;
        std::string key;
    };
    Fl::add_timeout(
        seconds,
        [](void* data) {
            std::unique_ptr<Later> later(static_cast<Later*>(data));
            later->input->Key(later->key);
        },
        new Later {&input, key});
}

// The window's menu bar (null when it has none).
inline Fl_Menu_Bar* MenuBarOf(Fl_Window* win)
{
    for (int i = 0; i < win->children(); ++i)
        if (auto* bar = dynamic_cast<Fl_Menu_Bar*>(win->child(i)))
            return bar;
    return nullptr;
}

// The menu the official has opened over the window, when one is on the screen.
inline Fl_Window* OpenPopup(Fl_Window* owner)
{
    for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w))
        if (w != owner && dynamic_cast<Fl_Menu_Window*>(w) && w->shown() && w->visible())
            return w;
    return nullptr;
}

// When a ModalScript may look at a menu opened over the window: a menu runs a loop of its own, so
// the script waits until one has been up long enough to be drawn, or gives up after about five
// seconds with none rather than wait for ever (it then finds no menu).
inline std::function<bool()> MenuDrawnOrNone(Fl_Window* owner)
{
    return [owner, ticks = 0]() mutable { return ++ticks > 100 || (OpenPopup(owner) && ticks > 6); };
}

// A click for inside the loop a drop-down list runs of its own: it comes once a menu is up over
// the window and drawn, however long the list took to open, or not at all after about ten seconds.
inline void ClickOnceAMenuIsOpen(XClient& input, Fl_Window* owner, CPoint at)
{
    struct Later {
        XClient* input;
        Fl_Window* owner;
        CPoint at;
        int ticks = 0, openTicks = 0;
        static void Tick(void* data)
        {
            auto* later = static_cast<Later*>(data);
            ++later->ticks;
            later->openTicks = OpenPopup(later->owner) ? later->openTicks + 1 : 0;
            if (later->openTicks > 4)
                later->input->Click(later->at.x, later->at.y);
            if (later->openTicks > 4 || later->ticks > 200) {
                delete later;
                return;
            }
            Fl::repeat_timeout(0.05, Tick, data);
        }
    };
    Fl::add_timeout(0.05, Later::Tick, new Later {&input, owner, at});
}

// A script run once from inside a modal loop, as soon as its window is up.
struct ModalScript {
    std::function<bool()> ready;
    std::function<void()> run;
    bool ran = false;
    static void Tick(void* data)
    {
        auto* s = static_cast<ModalScript*>(data);
        if (s->ran)
            return;
        if (!s->ready()) {
            Fl::repeat_timeout(0.05, Tick, data);
            return;
        }
        s->ran = true;
        s->run();
    }
    void Arm() { Fl::add_timeout(0.05, Tick, this); }
    ~ModalScript() { Fl::remove_timeout(Tick, this); }
};

} // namespace vxtest
