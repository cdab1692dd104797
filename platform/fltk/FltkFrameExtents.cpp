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

// Asks the window manager, on a connection of its own (the toolkit's events stay as they are),
// which frame it would give a window not yet mapped.
FltkFrame AskWindowManager(bool resizable)
{
    Display* d = XOpenDisplay(DisplayString(fl_display));
    if (!d)
        return {};
    FltkFrame frame;
    if (WindowManagerRunning(d)) {
        const Window root = DefaultRootWindow(d);
        const Window probe = XCreateSimpleWindow(d, root, 0, 0, 100, 100, 0, 0, 0);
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
        XSendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        XFlush(d);
        // A window manager that does not answer leaves the window without a frame until it is
        // mapped.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        bool answered = false;
        while (!answered && std::chrono::steady_clock::now() < end) {
            while (!answered && XPending(d)) {
                XNextEvent(d, &e);
                if (e.type == PropertyNotify && e.xproperty.window == probe)
                    if (auto f = ReadFrame(d, probe)) {
                        frame = *f;
                        answered = true;
                    }
            }
            if (!answered) {
                pollfd p{ConnectionNumber(d), POLLIN, 0};
                poll(&p, 1, 20);
            }
        }
        XDestroyWindow(d, probe);
    }
    XCloseDisplay(d);
    // Asked once: the first window mapped tells the frame it really has.
    g_lastFrame[resizable] = frame;
    return frame;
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
    if (g_lastFrame[resizable])
        return *g_lastFrame[resizable];
    return AskWindowManager(resizable);
}
