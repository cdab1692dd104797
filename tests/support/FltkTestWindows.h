// Helpers for tests that drive our windows through the real toolkit on a virtual X server:
// finding a control's widget, clicking and typing into it, placing it on the screen and keeping
// a screenshot. Header-only: the support library does not link the toolkit, the real-window test
// programs do.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Menu_Window.H>
#include <FL/Fl_Window.H>

#include "platform/CDialog.h"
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

// A top-level window's rectangle on the screen where the X server has it now. The window's own
// rectangle follows the moves the toolkit has been told of; under a window manager on a loaded
// machine the last of them may still wait in the program's queue, and a click placed from it
// lands beside the window.
inline CRect TopOnScreen(CWnd* top)
{
    CRect win;
    top->GetWindowRect(&win);
    Fl_Window* shown = fl_display ? WindowOf(top) : nullptr;
    if (!shown || !shown->shown() || shown->user_data() != top)
        return win;
    int x = 0, y = 0;
    ::Window child = 0;
    if (XTranslateCoordinates(fl_display, fl_xid(shown), RootWindow(fl_display, fl_screen), 0, 0, &x, &y, &child))
        win.OffsetRect(x - shown->x(), y - shown->y()); // the rectangle lies below any menu bar
    return win;
}

// A control's rectangle on the screen, for a control placed directly in the dialog.
inline CRect OnScreen(CWnd* dlg, CWnd* control)
{
    CRect win = TopOnScreen(dlg);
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
            const CRect win = TopOnScreen(p);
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

// The modal window described for a failure message: a box by its caption and text.
inline std::string DescribeModal(CWnd* modal)
{
    CString text, caption;
    UINT type = 0;
    auto* dlg = dynamic_cast<CDialog*>(modal);
    if (dlg && dlg->DescribeAsBox(text, caption, type))
        return "box \"" + caption.ToUtf8() + "\": \"" + text.ToUtf8() + "\"";
    return "window \"" + modal->GetWindowText().ToUtf8() + "\"";
}

// A modal window that no script waits for runs its loop, and the test stuck inside it, until the
// test is killed: a script answers only the window it expects, and the test's own code cannot run
// below the loop. While a test drives the layer (inside Pump, or with a ModalScript alive), a
// modal window that stays the innermost with no script waiting or running, nor any other window
// or script run, for longer than a loaded machine needs to take an answer is one nobody expected:
// the test fails naming it, and its loop ends.
class UnexpectedModalWatch {
public:
    static constexpr std::chrono::milliseconds kPatience {30000};

    // Keeps the watch on for its lifetime.
    class Held {
    public:
        Held() { Hold(+1); }
        ~Held() { Hold(-1); }
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;
    };
    // A script starts or stops waiting for its window, or running.
    static void Waiting(int delta) { Changed(State().waiting, delta); }
    static void Running(int delta) { Changed(State().running, delta); }
    // How long an unexpected window may stay; a test of the watch shortens it.
    static std::chrono::milliseconds& Patience()
    {
        static std::chrono::milliseconds patience = kPatience;
        return patience;
    }

private:
    struct Watch {
        int holders = 0;
        int waiting = 0;
        int running = 0;
        CWnd* seen = nullptr;
        std::chrono::steady_clock::time_point since;
    };
    static Watch& State()
    {
        static Watch watch;
        return watch;
    }
    static void Changed(int& count, int delta)
    {
        count += delta;
        State().since = std::chrono::steady_clock::now();
    }
    static void Hold(int delta)
    {
        Watch& w = State();
        w.holders += delta;
        if (delta > 0 && w.holders == 1) {
            w.seen = nullptr;
            Fl::add_timeout(0.1, Tick);
        } else if (w.holders == 0) {
            Fl::remove_timeout(Tick);
        }
    }
    static void Tick(void*)
    {
        Watch& w = State();
        CWinApp* app = CWinApp::Current();
        CWnd* modal = app ? app->InnermostModal() : nullptr;
        const auto now = std::chrono::steady_clock::now();
        // A window whose loop has been told to end is answered, whoever answered it: it goes as
        // soon as its loop runs again, and ending it once more would overwrite the answer.
        if (!modal || !app->InModalLoop(modal) || modal != w.seen || w.waiting > 0 || w.running > 0) {
            w.seen = modal;
            w.since = now;
        } else if (now - w.since > Patience()) {
            ADD_FAILURE() << "a " << DescribeModal(modal) << " nobody expected stayed up for "
                          << std::chrono::duration_cast<std::chrono::seconds>(Patience()).count() << " s";
            app->EndModalLoop(modal, IDCANCEL);
            w.since = now;
        }
        Fl::repeat_timeout(0.1, Tick);
    }
};

// Runs the toolkit and the window layer until the condition holds (false when it never did).
inline bool Pump(CWinApp& app, const std::function<bool()>& done, int timeoutMs = 5000)
{
    UnexpectedModalWatch::Held watched;
    return WaitUntil(
        [&] {
            Fl::wait(0.01);
            app.PumpPending();
            return done();
        },
        timeoutMs);
}

// Lets whatever was sent settle: first every event the server holds for the program is fetched
// and handled (a key or click of the test's own client among them, which has reached the server
// when its call returns), however slow the machine; then the toolkit and the layer run for a while.
inline void Settle(CWinApp& app, int ms = 300)
{
    if (fl_display)
        XSync(fl_display, False);
    Pump(app, [] { return false; }, ms);
}

// Runs the toolkit and the layer until they have caught up with everything sent to the program
// before the call, however slow the machine: every event the server holds for it handled (a key
// of the test's own client among them, which has reached the server when its call returns), the
// messages that posted run, and every shown window drawn, a window just mapped once it has been
// exposed. False when that did not come within the time. What other programs do meanwhile (the
// window manager handing over the keyboard, or passing on a click it holds) is a state of its own
// to wait for.
inline bool CaughtUp(CWinApp& app, int timeoutMs = 30000)
{
    return Pump(
        app,
        [&] {
            if (!fl_display)
                return app.PumpPending() == 0;
            XSync(fl_display, False);
            if (XQLength(fl_display) > 0 || app.PumpPending() > 0)
                return false;
            Fl::flush();
            return Fl::damage() == 0;
        },
        timeoutMs);
}

// Counts, while it lives, the mouse buttons let go that the toolkit has handled. Under a window
// manager a real click on a window reaches the program only once the window manager has passed it
// on, and keys sent after the click can come before it: a test whose keys need the click taken
// waits until its release has been.
class ReleasesSeen {
public:
    ReleasesSeen() : m_outer(Current())
    {
        Current() = this;
        if (!m_outer) {
            m_before = Fl::event_dispatch();
            Fl::event_dispatch(Dispatch);
        }
    }
    ~ReleasesSeen()
    {
        Current() = m_outer;
        if (!m_outer)
            Fl::event_dispatch(m_before);
    }
    ReleasesSeen(const ReleasesSeen&) = delete;
    ReleasesSeen& operator=(const ReleasesSeen&) = delete;
    int Count() const { return m_count; }

private:
    static ReleasesSeen*& Current()
    {
        static ReleasesSeen* current = nullptr;
        return current;
    }
    // Only the outermost counter stands in the toolkit's dispatch; the ones inside it count too.
    static int Dispatch(int event, Fl_Window* w)
    {
        ReleasesSeen* outermost = Current();
        for (ReleasesSeen* r = Current(); r; r = r->m_outer) {
            if (event == FL_RELEASE)
                ++r->m_count;
            outermost = r;
        }
        return outermost && outermost->m_before ? outermost->m_before(event, w) : Fl::handle_(event, w);
    }
    ReleasesSeen* m_outer;
    Fl_Event_Dispatch m_before = nullptr;
    int m_count = 0;
};

// A real click at the screen point, back once the toolkit has handled its release and caught up
// with it (false when that did not come within the time).
inline bool ClickTaken(CWinApp& app, XClient& input, CPoint at, int timeoutMs = 30000)
{
    ReleasesSeen released;
    input.Click(at.x, at.y);
    return Pump(app, [&] { return released.Count() > 0; }, timeoutMs) && CaughtUp(app, timeoutMs);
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

// Whether a window manager runs on the program's screen: it owns the screen's manager selection.
inline bool WindowManagerRuns()
{
    const std::string name = "WM_S" + std::to_string(fl_screen);
    return fl_display && XGetSelectionOwner(fl_display, XInternAtom(fl_display, name.c_str(), False)) != 0;
}

// Whether keys sent now reach the top-level window: the server's keyboard focus is on it (a window
// manager has given it), or, with the focus following the pointer and no window manager, the
// pointer is over it. Under a window manager the focus may follow the pointer for a moment only (a
// focused window has just gone) until the manager hands it on, maybe elsewhere. Asked on the
// program's own connection, so no client of the test's is needed.
inline bool TakesKeys(CWinApp& app, CWnd* top)
{
    Fl_Window* win = top && app.IsAlive(top) && fl_display ? WindowOf(top) : nullptr;
    if (!win || !win->shown())
        return false;
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(fl_display, &focus, &revert);
    if (focus == fl_xid(win))
        return true;
    // The root as the focus sends keys to the window below the pointer too.
    if ((focus != PointerRoot && focus != RootWindow(fl_display, fl_screen)) || WindowManagerRuns())
        return false;
    ::Window root = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    return XQueryPointer(fl_display, fl_xid(win), &root, &child, &rx, &ry, &wx, &wy, &mask) && wx >= 0 && wy >= 0 &&
           wx < win->w() && wy < win->h();
}

// Waits until keys reach the window and the program has caught up with what it was sent (the
// window drawn): where the test's next keys, clicks and screenshots can go. False when that did
// not come within the time.
inline bool ReadyForInput(CWinApp& app, CWnd* top, int timeoutMs = 30000)
{
    return Pump(app, [&] { return TakesKeys(app, top); }, timeoutMs) && CaughtUp(app, timeoutMs);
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

// Whether the window is the innermost modal one, still waiting for its answer, and the toolkit has
// shown it.
inline bool ModalShown(CWinApp& app, CWnd* top)
{
    Fl_Window* win = app.InnermostModal() == top && app.InModalLoop(top) ? WindowOf(top) : nullptr;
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
// the script waits until one has been up long enough to be drawn, or gives up after twenty seconds
// with none, more than a loaded machine needs, rather than wait for ever (it then finds no menu).
// With a way to open the menu again, it is used while no menu has been up for some seconds (the
// input that opened it went astray, as InputToAnOpenMenu tells).
inline std::function<bool()> MenuDrawnOrNone(Fl_Window* owner, std::function<void()> openAgain = {})
{
    const auto start = std::chrono::steady_clock::now();
    const auto giveUp = start + std::chrono::seconds(20);
    return [owner, giveUp, openAgain, quietSince = start, openTicks = 0]() mutable {
        const auto now = std::chrono::steady_clock::now();
        const bool open = OpenPopup(owner) != nullptr;
        openTicks = open ? openTicks + 1 : 0;
        if (open)
            quietSince = now;
        else if (openAgain && now - quietSince > std::chrono::seconds(6)) {
            openAgain();
            quietSince = now;
        }
        return openTicks > 6 || now > giveUp;
    };
}

// Real keys or a click for the loop a drop-down list runs of its own, sent from a timer while that
// loop runs: they come once a menu is up over the window and drawn, however long the list took to
// open. A menu still up well after them (they went astray: a failed step) is closed with Esc, so the
// test fails on what it finds rather than hang in the list's loop. The click that opens the list,
// given to OpenWith, is clicked again while no menu has been up for some seconds: on a loaded
// machine the X server may stamp its release a second after its press, and the toolkit then takes
// it as a drag that closes the list at once. It lives on the test's stack and stops with it.
class InputToAnOpenMenu {
public:
    InputToAnOpenMenu(XClient& input, Fl_Window* owner) : m_input(input), m_owner(owner) {}
    ~InputToAnOpenMenu() { Fl::remove_timeout(Tick, this); }
    InputToAnOpenMenu(const InputToAnOpenMenu&) = delete;
    InputToAnOpenMenu& operator=(const InputToAnOpenMenu&) = delete;

    // Armed with keys pressed one after another, or with a click at the screen point.
    void Keys(std::vector<std::string> keys)
    {
        m_keys = std::move(keys);
        m_click.reset();
        Arm();
    }
    void Click(CPoint at)
    {
        m_keys.clear();
        m_click = at;
        Arm();
    }
    // The click on the list's box that opens it, after Keys or Click has armed the input.
    void OpenWith(CPoint at)
    {
        m_opener = at;
        m_quietSince = std::chrono::steady_clock::now();
        m_input.Click(at.x, at.y);
    }
    // The input went to an open menu, and no menu is up any more.
    bool Done() const { return m_sent && !OpenPopup(m_owner); }
    // How often a menu left up was closed with Esc: never, unless the input went astray.
    int ClosedLeftOpen() const { return m_closed; }

private:
    static constexpr std::chrono::seconds kLeftOpen {15};
    static constexpr std::chrono::seconds kNoMenu {6};

    void Arm()
    {
        Fl::remove_timeout(Tick, this);
        m_sent = false;
        m_openTicks = 0;
        Fl::add_timeout(0.05, Tick, this);
    }
    static void Tick(void* data)
    {
        auto* self = static_cast<InputToAnOpenMenu*>(data);
        const bool open = OpenPopup(self->m_owner) != nullptr;
        const auto now = std::chrono::steady_clock::now();
        if (!self->m_sent) {
            // Up for a few ticks in a row: drawn, and its loop takes input.
            self->m_openTicks = open ? self->m_openTicks + 1 : 0;
            if (open)
                self->m_quietSince = now;
            else if (self->m_opener && now - self->m_quietSince > kNoMenu) {
                self->m_input.Click(self->m_opener->x, self->m_opener->y);
                self->m_quietSince = now;
            }
            if (self->m_openTicks > 4) {
                for (const std::string& key : self->m_keys)
                    self->m_input.Key(key);
                if (self->m_click)
                    self->m_input.Click(self->m_click->x, self->m_click->y);
                self->m_sent = true;
                self->m_sentAt = now;
            }
        } else if (!open) {
            return;
        } else if (now - self->m_sentAt > kLeftOpen) {
            self->m_input.Key("Escape");
            ++self->m_closed;
            self->m_sentAt = now;
        }
        Fl::repeat_timeout(0.05, Tick, data);
    }

    XClient& m_input;
    Fl_Window* m_owner;
    std::vector<std::string> m_keys;
    std::optional<CPoint> m_click;
    std::optional<CPoint> m_opener;
    std::chrono::steady_clock::time_point m_quietSince;
    bool m_sent = false;
    int m_openTicks = 0;
    int m_closed = 0;
    std::chrono::steady_clock::time_point m_sentAt;
};

// A script run once from inside a modal loop, as soon as its window is up. While the innermost
// modal window's loop has been told to end, that window is answered and on its way out, and the
// script does not look: a script armed by the one that answered it would otherwise take it for its
// own, however fast the machine runs the loop. A window that is not up after a time no loaded
// machine needs never will be: the test fails and the innermost modal loop ends, rather than run
// until the test is killed. While it lives, a window nobody waits for fails the test too
// (UnexpectedModalWatch).
struct ModalScript {
    std::function<bool()> ready;
    std::function<void()> run;
    bool ran = false;
    // How often it has looked for its window.
    int looks = 0;
    static constexpr std::chrono::seconds kGiveUp {90};
    std::chrono::steady_clock::time_point armedAt;
    static void Tick(void* data)
    {
        auto* s = static_cast<ModalScript*>(data);
        if (s->ran) {
            s->StopWaiting();
            return;
        }
        ++s->looks;
        CWinApp* app = CWinApp::Current();
        CWnd* modal = app ? app->InnermostModal() : nullptr;
        const bool ending = modal && !app->InModalLoop(modal);
        if (ending || !s->ready()) {
            if (std::chrono::steady_clock::now() - s->armedAt > kGiveUp) {
                s->StopWaiting();
                ADD_FAILURE() << "the window a script waited for was not up after " << kGiveUp.count() << " s"
                              << (modal ? "; up instead: " + DescribeModal(modal) : std::string())
                              << (ending ? ", its loop told to end" : "");
                if (modal && !ending)
                    app->EndModalLoop(modal, IDCANCEL);
                return;
            }
            Fl::repeat_timeout(0.05, Tick, data);
            return;
        }
        s->ran = true;
        s->StopWaiting();
        UnexpectedModalWatch::Running(+1);
        s->run();
        UnexpectedModalWatch::Running(-1);
    }
    void Arm()
    {
        armedAt = std::chrono::steady_clock::now();
        if (!waiting)
            UnexpectedModalWatch::Waiting(+1);
        waiting = true;
        Fl::add_timeout(0.05, Tick, this);
    }
    ~ModalScript()
    {
        Fl::remove_timeout(Tick, this);
        StopWaiting();
    }

private:
    void StopWaiting()
    {
        if (waiting)
            UnexpectedModalWatch::Waiting(-1);
        waiting = false;
    }
    bool waiting = false;
    UnexpectedModalWatch::Held watched;
};

} // namespace vxtest
