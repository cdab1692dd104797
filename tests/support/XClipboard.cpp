/*
 * Opens a connection of its own, makes a window there and claims CLIPBOARD for it, then hands the
 * connection to a thread running Serve. The thread answers selection requests until the destructor
 * raises m_stop. The display is closed only after the thread has been joined. The text is fixed at
 * construction, and m_handed is the only value the thread changes that the test reads.
 */
#include "tests/support/XClipboard.h"

#include <cstdlib>
#include <utility>
#include <vector>

#include <poll.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace vxtest {

namespace {

Display* D(void* p) { return static_cast<Display*>(p); }

} // namespace

XClipboard::XClipboard(std::string utf8) : m_text(std::move(utf8))
{
    Display* d = XOpenDisplay(std::getenv("DISPLAY"));
    if (!d) {
        m_error = "cannot open the display";
        return;
    }
    m_display = d;
    // The window is never mapped, since a selection owner needs only a window id.
    m_window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
    XSetSelectionOwner(d, clipboard, m_window, CurrentTime);
    // The set request brings no answer of its own, so the owner is read back from the server.
    m_owned = XGetSelectionOwner(d, clipboard) == m_window;
    if (!m_owned) {
        m_error = "the clipboard stayed with another client";
        return;
    }
    // Once started, the thread is the only user of the display until the destructor joins it.
    m_thread = std::thread([this] { Serve(); });
}

XClipboard::~XClipboard()
{
    // Serve sees the flag within one 20 ms poll, and it must be joined before the display it uses
    // is closed.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_display)
        XCloseDisplay(D(m_display));
}

// Answers every request for the clipboard until the object goes: the kinds it offers, and the
// text for either UTF-8 kind; anything else is refused.
void XClipboard::Serve()
{
    Display* d = D(m_display);
    const Atom targets = XInternAtom(d, "TARGETS", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    const Atom plain = XInternAtom(d, "text/plain;charset=utf-8", False);
    // This is the TARGETS answer, and it names TARGETS itself among the kinds.
    const std::vector<Atom> offered{targets, utf8, plain};
    while (!m_stop) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type != SelectionRequest)
                continue;
            const XSelectionRequestEvent& r = e.xselectionrequest;
            XSelectionEvent answer{};
            answer.type = SelectionNotify;
            answer.display = d;
            answer.requestor = r.requestor;
            answer.selection = r.selection;
            answer.target = r.target;
            answer.time = r.time;
            // An old client names no property: the target's name is the one to use.
            const Atom property = r.property ? r.property : r.target;
            if (r.target == targets) {
                XChangeProperty(d, r.requestor, property, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(offered.data()),
                                static_cast<int>(offered.size()));
                answer.property = property;
            } else if (r.target == utf8 || r.target == plain) {
                XChangeProperty(d, r.requestor, property, r.target, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(m_text.data()),
                                static_cast<int>(m_text.size()));
                answer.property = property;
                // Only text handouts count, not TARGETS queries.
                ++m_handed;
            }
            // For a refused target, the property stays 0 (None) from the zeroed answer.
            XSendEvent(d, r.requestor, False, 0, reinterpret_cast<XEvent*>(&answer));
            XFlush(d);
        }
        // XPending empties what is already buffered; the poll waits for more, at most 20 ms, so
        // m_stop is checked regularly.
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, 20);
    }
}

} // namespace vxtest
