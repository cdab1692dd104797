#include "platform/fltk/FltkFrameExtents.h"

#include <chrono>
#include <optional>

#include <poll.h>

#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace {

// The last frame seen (or the answer to the one question asked), of a window of fixed size and of
// one that can be resized.
std::optional<FltkFrame> g_lastFrame[2];
int g_questions = 0;

std::optional<FltkFrame> ReadFrame(Display* d, Window w)
{
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom extents = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
    std::optional<FltkFrame> out;
    if (XGetWindowProperty(d, w, extents, 0, 4, False, XA_CARDINAL, &type, &format, &items, &after, &data) ==
            Success &&
        data) {
        if (format == 32 && items == 4) {
            const long* v = reinterpret_cast<const long*>(data);
            out = FltkFrame{static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                            static_cast<int>(v[3])};
        }
        XFree(data);
    }
    return out;
}

bool WindowManagerRunning(Display* d)
{
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    bool running = false;
    if (XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &items, &after,
                           &data) == Success &&
        data) {
        running = items == 1;
        XFree(data);
    }
    return running;
}

// A window manager that names itself may still never answer: the one question asked in a program's
// life waits this long at most, for both kinds of window together.
constexpr std::chrono::milliseconds kAnswerTime(200);

// A window not mapped, of the kind, that the window manager is asked about.
Window MakeProbe(Display* d, bool resizable)
{
    const Window probe = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 100, 100, 0, 0, 0);
    if (!resizable) {
        XSizeHints* hints = XAllocSizeHints();
        hints->flags = PMinSize | PMaxSize;
        hints->min_width = hints->max_width = 100;
        hints->min_height = hints->max_height = 100;
        XSetWMNormalHints(d, probe, hints);
        XFree(hints);
    }
    XSelectInput(d, probe, PropertyChangeMask);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = probe;
    e.xclient.message_type = XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False);
    e.xclient.format = 32;
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    return probe;
}

// Asks the window manager, on a connection of its own (the toolkit's events stay as they are),
// which frame it would give a window not yet mapped, for every kind not known yet at once. A kind
// it does not answer for has no frame until its first window is mapped.
void AskWindowManager()
{
    bool answered[2] = {g_lastFrame[0].has_value(), g_lastFrame[1].has_value()};
    for (auto& f : g_lastFrame)
        if (!f)
            f = FltkFrame{};
    Display* d = XOpenDisplay(DisplayString(fl_display));
    if (!d)
        return;
    if (WindowManagerRunning(d)) {
        Window probes[2] = {0, 0};
        for (int kind = 0; kind < 2; ++kind)
            if (!answered[kind])
                probes[kind] = MakeProbe(d, kind != 0);
        XFlush(d);
        ++g_questions;
        const auto end = std::chrono::steady_clock::now() + kAnswerTime;
        for (;;) {
            while (XPending(d)) {
                XEvent e;
                XNextEvent(d, &e);
                for (int kind = 0; kind < 2; ++kind)
                    if (e.type == PropertyNotify && !answered[kind] && e.xproperty.window == probes[kind])
                        if (auto f = ReadFrame(d, probes[kind])) {
                            g_lastFrame[kind] = *f;
                            answered[kind] = true;
                        }
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if ((answered[0] && answered[1]) || left.count() <= 0)
                break;
            pollfd p{ConnectionNumber(d), POLLIN, 0};
            poll(&p, 1, static_cast<int>(left.count()));
        }
        for (Window probe : probes)
            if (probe)
                XDestroyWindow(d, probe);
    }
    XCloseDisplay(d);
}

} // namespace

FltkFrame FltkFrameExtents(unsigned long xid, bool resizable)
{
    fl_open_display();
    if (xid)
        if (auto f = ReadFrame(fl_display, xid)) {
            g_lastFrame[resizable] = f;
            return *f;
        }
    // Asked once: the first window mapped of each kind tells the frame it really has.
    if (!g_lastFrame[resizable])
        AskWindowManager();
    return *g_lastFrame[resizable];
}

int FltkFrameQuestionsAsked()
{
    return g_questions;
}

void FltkForgetFrames()
{
    for (auto& f : g_lastFrame)
        f.reset();
}
