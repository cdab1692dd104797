/*
 * Drives an X server for tests through Xlib. XClient opens the display named by DISPLAY, fakes key
 * and mouse input through XTest, lists and describes top-level windows, moves and resizes them,
 * lays plain covering windows over the screen, and sets RandR monitors. Each method but KeyCode
 * returns early with a neutral result when the display did not open, and m_error holds the reason.
 * WindowManager starts openbox with SpawnQuiet, waits until it names itself on the root window and
 * then frames a new window, and ends it with EndSpawned.
 */
#include "tests/support/XClient.h"
#include "tests/support/SpawnQuiet.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xrandr.h>


namespace vxtest {

namespace {

// Casts the stored untyped display pointer back to Xlib's Display.
Display* D(void* p) { return static_cast<Display*>(p); }

std::string NameOf(Display* d, ::Window w)
{
    char* name = nullptr;
    std::string out;
    // The plain WM_NAME is tried first; XFree releases the string Xlib allocated.
    if (XFetchName(d, w, &name) && name) {
        out = name;
        XFree(name);
        return out;
    }
    // Toolkits may set only the UTF-8 name.
    Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    // Reads up to 1024 32-bit units of _NET_WM_NAME as UTF8_STRING; for 8-bit data items counts
    // bytes, so the name is copied by that length. A window with neither name gives an empty
    // string.
    if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &items, &after, &data) == Success &&
        data) {
        out.assign(reinterpret_cast<char*>(data), items);
        XFree(data);
    }
    return out;
}

// Windows come and go while a test looks at them: an error about one that just went is no
// reason to end the test program (the library's own handler would).
int IgnoreError(Display*, XErrorEvent*) { return 0; }

} // namespace

XClient::XClient()
{
    // Set before the display opens; the handler applies to every connection in the process,
    // including the WindowManager's.
    XSetErrorHandler(IgnoreError);
    const char* name = std::getenv("DISPLAY");
    Display* d = XOpenDisplay(name);
    if (!d) {
        m_error = "cannot open the display";
        return;
    }
    int event = 0, error = 0, major = 0, minor = 0;
    // Without XTest no input can be faked, so the connection is closed and m_display stays null.
    if (!XTestQueryExtension(d, &event, &error, &major, &minor)) {
        m_error = "the server has no XTest extension";
        XCloseDisplay(d);
        return;
    }
    m_display = d;
}

XClient::~XClient()
{
    if (m_display)
        XCloseDisplay(D(m_display));
}

bool XClient::KeyCode(unsigned long keysym)
{
    Display* d = D(m_display);
    ::KeyCode code = XKeysymToKeycode(d, keysym);
    if (!code)
        return false;
    // Shift is held only when the keysym is on the key's second level and not its first; e.g. on a
    // usual layout 'A' shares its key with 'a', so Shift is pressed around it.
    bool shift = XkbKeycodeToKeysym(d, code, 0, 0) != keysym && XkbKeycodeToKeysym(d, code, 0, 1) == keysym;
    ::KeyCode shiftCode = XKeysymToKeycode(d, XK_Shift_L);
    if (shift)
        XTestFakeKeyEvent(d, shiftCode, True, 0);
    XTestFakeKeyEvent(d, code, True, 0);
    XTestFakeKeyEvent(d, code, False, 0);
    if (shift)
        XTestFakeKeyEvent(d, shiftCode, False, 0);
    // XSync makes sure the server has handled the fake events before the call returns.
    XSync(d, False);
    return true;
}

bool XClient::Key(const std::string& keysymName)
{
    if (!m_display)
        return false;
    KeySym sym = XStringToKeysym(keysymName.c_str());
    return sym != NoSymbol && KeyCode(sym);
}

bool XClient::KeyWith(const std::string& modifierName, const std::string& keysymName)
{
    if (!m_display)
        return false;
    Display* d = D(m_display);
    KeySym modifier = XStringToKeysym(modifierName.c_str());
    ::KeyCode held = modifier == NoSymbol ? 0 : XKeysymToKeycode(d, modifier);
    if (!held)
        return false;
    XTestFakeKeyEvent(d, held, True, 0);
    // Key's own Shift handling still runs while the modifier is held, and the modifier is released
    // even if Key fails.
    bool pressed = Key(keysymName);
    XTestFakeKeyEvent(d, held, False, 0);
    XSync(d, False);
    return pressed;
}

bool XClient::Type(const std::string& text)
{
    if (!m_display)
        return false;
    bool all = true;
    for (unsigned char c : text)
        all = KeyCode(c) && all; // Latin-1 characters are their own key symbols
    return all;
}

unsigned long XClient::KeyboardWindow()
{
    if (!m_display)
        return 0;
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(D(m_display), &focus, &revert);
    // PointerRoot, where focus follows the pointer, is reported as 0, the same as no window.
    return focus == PointerRoot ? 0 : focus;
}

void XClient::MoveMouse(int x, int y)
{
    if (!m_display)
        return;
    // Screen -1 moves the pointer on the current screen, in root coordinates.
    XTestFakeMotionEvent(D(m_display), -1, x, y, 0);
    XSync(D(m_display), False);
}

void XClient::Click(int x, int y, int button)
{
    if (!m_display)
        return;
    Display* d = D(m_display);
    // The pointer moves before the press, so the click lands at (x, y).
    XTestFakeMotionEvent(d, -1, x, y, 0);
    XTestFakeButtonEvent(d, static_cast<unsigned>(button), True, 0);
    XTestFakeButtonEvent(d, static_cast<unsigned>(button), False, 0);
    XSync(d, False);
}

void XClient::Press(int button)
{
    if (!m_display)
        return;
    XTestFakeButtonEvent(D(m_display), static_cast<unsigned>(button), True, 0);
    XSync(D(m_display), False);
}

void XClient::Release(int button)
{
    if (!m_display)
        return;
    XTestFakeButtonEvent(D(m_display), static_cast<unsigned>(button), False, 0);
    XSync(D(m_display), False);
}

std::vector<XClient::Window> XClient::Windows()
{
    std::vector<Window> out;
    if (!m_display)
        return out;
    Display* d = D(m_display);
    ::Window root = DefaultRootWindow(d);
    // add reads a window's size and map state and turns its origin into root coordinates. When a
    // separate frame is given, it also takes the frame's position and size. A window whose
    // attributes cannot be read, such as one that just went away, is left out.
    auto add = [&](::Window w, const std::string& name, ::Window frame) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, w, &a))
            return;
        Window info;
        info.id = w;
        info.name = name;
        info.width = a.width;
        info.height = a.height;
        info.viewable = a.map_state == IsViewable;
        ::Window child = 0;
        XTranslateCoordinates(d, w, root, 0, 0, &info.x, &info.y, &child);
        info.frameX = info.x;
        info.frameY = info.y;
        info.frameWidth = info.width;
        info.frameHeight = info.height;
        XWindowAttributes f;
        if (frame != w && XGetWindowAttributes(d, frame, &f)) {
            XTranslateCoordinates(d, frame, root, 0, 0, &info.frameX, &info.frameY, &child);
            info.frameWidth = f.width;
            info.frameHeight = f.height;
        }
        out.push_back(info);
    };
    ::Window rootRet = 0, parent = 0;
    ::Window* kids = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, root, &rootRet, &parent, &kids, &n))
        return out;
    for (unsigned i = 0; i < n; ++i) {
        std::string name = NameOf(d, kids[i]);
        XWindowAttributes a;
        bool inputOutput = XGetWindowAttributes(d, kids[i], &a) && a.c_class == InputOutput;
        // Named top-level windows are listed as they are, input-only ones are skipped, and only
        // unnamed input-output windows are searched as frames.
        if (!name.empty() || !inputOutput) {
            if (inputOutput)
                add(kids[i], name, kids[i]);
            continue;
        }
        // A window manager's frame: the program's window is a named window inside it.
        ::Window r2 = 0, p2 = 0;
        ::Window* inner = nullptr;
        unsigned m = 0;
        bool found = false;
        std::vector<::Window> level;
        if (XQueryTree(d, kids[i], &r2, &p2, &inner, &m)) {
            level.assign(inner, inner + m);
            if (inner)
                XFree(inner);
        }
        // Searches the frame breadth-first, at most three levels down; every named window at the
        // level where the first one is found is listed, each with this frame.
        for (int depth = 0; depth < 3 && !found && !level.empty(); ++depth) {
            std::vector<::Window> next;
            for (::Window w : level) {
                std::string nm = NameOf(d, w);
                if (!nm.empty()) {
                    add(w, nm, kids[i]);
                    found = true;
                    continue;
                }
                if (XQueryTree(d, w, &r2, &p2, &inner, &m)) {
                    next.insert(next.end(), inner, inner + m);
                    if (inner)
                        XFree(inner);
                }
            }
            level = next;
        }
        // An unnamed window with no named descendant within reach is listed itself, with an empty
        // name.
        if (!found)
            add(kids[i], name, kids[i]);
    }
    if (kids)
        XFree(kids);
    return out;
}

std::optional<XClient::Window> XClient::Find(const std::string& name)
{
    // Returns the first exact name match in the order XQueryTree gives; the whole list is rebuilt
    // on each call.
    for (const Window& w : Windows())
        if (w.name == name)
            return w;
    return std::nullopt;
}

std::optional<XClient::Window> XClient::Describe(unsigned long id)
{
    if (!m_display || id == 0)
        return std::nullopt;
    Display* d = D(m_display);
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, id, &a))
        return std::nullopt;
    Window info;
    info.id = id;
    // Unlike Windows, the frame fields just repeat the window's own position and size; no frame is
    // looked up.
    info.name = NameOf(d, id);
    info.width = a.width;
    info.height = a.height;
    info.viewable = a.map_state == IsViewable;
    ::Window child = 0;
    XTranslateCoordinates(d, id, DefaultRootWindow(d), 0, 0, &info.x, &info.y, &child);
    info.frameX = info.x;
    info.frameY = info.y;
    info.frameWidth = info.width;
    info.frameHeight = info.height;
    return info;
}

bool XClient::MoveWindow(unsigned long id, int x, int y)
{
    if (!m_display)
        return false;
    // True means only that the request was sent; whether a window manager honoured it is not
    // checked.
    XMoveWindow(D(m_display), id, x, y);
    XSync(D(m_display), False);
    return true;
}

unsigned long XClient::Cover(int x, int y, int width, int height, unsigned long rgb)
{
    if (!m_display)
        return 0;
    Display* d = D(m_display);
    XColor colour{};
    // Scales each 8-bit channel to X's 16-bit range; e.g. 0xFF*257 is 0xFFFF and 0x80*257 is
    // 0x8080.
    colour.red = static_cast<unsigned short>(((rgb >> 16) & 0xFF) * 257);
    colour.green = static_cast<unsigned short>(((rgb >> 8) & 0xFF) * 257);
    colour.blue = static_cast<unsigned short>((rgb & 0xFF) * 257);
    XAllocColor(d, DefaultColormap(d, DefaultScreen(d)), &colour);
    XSetWindowAttributes a{};
    // override_redirect keeps a window manager from framing or placing the cover, so it sits
    // exactly at (x, y), raised above the others.
    a.override_redirect = True;
    a.background_pixel = colour.pixel;
    ::Window w = XCreateWindow(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(width),
                               static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                               CWOverrideRedirect | CWBackPixel, &a);
    if (!w)
        return 0;
    XMapRaised(d, w);
    XSync(d, False);
    return w;
}

void XClient::Uncover(unsigned long id)
{
    if (!m_display || !id)
        return;
    XDestroyWindow(D(m_display), id);
    XSync(D(m_display), False);
}

bool XClient::ResizeWindow(unsigned long id, int width, int height)
{
    // Sizes of zero or less are refused before they are cast to unsigned.
    if (!m_display || width <= 0 || height <= 0)
        return false;
    XResizeWindow(D(m_display), id, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(D(m_display), False);
    return true;
}

bool XClient::AnnounceScreenSize(unsigned long id, int width, int height)
{
    if (!m_display || !id || width <= 0 || height <= 0)
        return false;
    Display* d = D(m_display);
    // Asking for the extension also teaches this connection how to put its events on the wire.
    int eventBase = 0, errorBase = 0;
    if (!XRRQueryExtension(d, &eventBase, &errorBase))
        return false;
    const int screen = DefaultScreen(d);
    XRRScreenChangeNotifyEvent e {};
    e.type = eventBase + RRScreenChangeNotify;
    e.display = d;
    e.window = RootWindow(d, screen);
    e.root = RootWindow(d, screen);
    e.timestamp = CurrentTime;
    e.config_timestamp = CurrentTime;
    e.rotation = RR_Rotate_0;
    e.width = width;
    e.height = height;
    // The same pixels per millimetre as the screen has.
    e.mwidth = DisplayWidthMM(d, screen) * width / std::max(1, DisplayWidth(d, screen));
    e.mheight = DisplayHeightMM(d, screen) * height / std::max(1, DisplayHeight(d, screen));
    // No event mask: the event goes to the client that made the window.
    const Status sent = XSendEvent(d, id, False, 0, reinterpret_cast<XEvent*>(&e));
    XSync(d, False);
    return sent != 0;
}

bool XClient::SetMonitors(const std::vector<Monitor>& monitors)
{
    if (!m_display || monitors.empty())
        return false;
    Display* d = D(m_display);
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // Monitors need RandR 1.5 or later; version 1.4 gives 104 and is refused.
    if (!XRRQueryExtension(d, &eventBase, &errorBase) || !XRRQueryVersion(d, &major, &minor) ||
        major * 100 + minor < 105)
        return false;
    const ::Window root = DefaultRootWindow(d);
    XRRScreenResources* res = XRRGetScreenResources(d, root);
    if (!res)
        return false;
    for (size_t i = 0; i < monitors.size(); ++i) {
        const Monitor& m = monitors[i];
        // The server's one output shows the first monitor; the others show none.
        const bool withOutput = i == 0 && res->noutput > 0;
        XRRMonitorInfo* info = XRRAllocateMonitor(d, withOutput ? 1 : 0);
        // Monitors are named VX-1, VX-2 and so on, and the first one is primary.
        const std::string name = "VX-" + std::to_string(i + 1);
        info->name = XInternAtom(d, name.c_str(), False);
        info->primary = i == 0;
        info->automatic = False;
        info->x = m.x;
        info->y = m.y;
        info->width = m.width;
        info->height = m.height;
        // About 96 dots an inch.
        info->mwidth = m.width * 254 / 960;
        info->mheight = m.height * 254 / 960;
        if (withOutput)
            info->outputs[0] = res->outputs[0];
        // XRRSetMonitor adds a monitor, or replaces one of the same name, on the root window.
        XRRSetMonitor(d, root, info);
        XFree(info);
    }
    XRRFreeScreenResources(res);
    XSync(d, False);
    int count = 0;
    XRRMonitorInfo* now = XRRGetMonitors(d, root, False, &count);
    if (now)
        XRRFreeMonitors(now);
    // Success means the server now lists exactly as many monitors as were asked for; other
    // monitors already present would change the count.
    return count == static_cast<int>(monitors.size());
}

void XClient::Sync()
{
    if (m_display)
        XSync(D(m_display), False);
}

WindowManager::WindowManager()
{
    const char* exe = "/usr/bin/openbox";
    if (!std::filesystem::exists(exe)) {
        m_error = "openbox is not installed";
        return;
    }
    std::string why;
    // --sm-disable keeps openbox from contacting a session manager.
    const pid_t pid = SpawnQuiet({exe, "--sm-disable"}, &why);
    if (pid < 0) {
        m_error = "cannot start openbox: " + why;
        return;
    }
    m_pid = pid;
    // Ready once it names itself on the root window.
    Display* d = XOpenDisplay(std::getenv("DISPLAY"));
    if (!d) {
        m_error = "cannot open the display";
        return;
    }
    // As long as a loaded machine may take; openbox that gives up ends the wait at once.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    // Polls every 25 ms for a one-item _NET_SUPPORTING_WM_CHECK window on the root. If openbox
    // exits, the loop stops at once and clears m_pid, so the destructor sends it nothing.
    while (!m_ready && std::chrono::steady_clock::now() < end) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &items, &after,
                               &data) == Success &&
            data) {
            m_ready = items == 1;
            XFree(data);
        }
        int status = 0;
        if (!m_ready && waitpid(pid, &status, WNOHANG) == pid) {
            m_pid = -1;
            break;
        }
        if (!m_ready)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    // It names itself before it manages windows, and a window mapped during its start may be
    // missed: ready once a fresh window of ours gets its frame.
    bool named = m_ready;
    // m_ready is reused for the second stage, which runs only if the first succeeded and shares
    // the same 60 s deadline.
    m_ready = false;
    while (named && !m_ready && std::chrono::steady_clock::now() < end) {
        ::Window probe = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
        XMapWindow(d, probe);
        XSync(d, False);
        // Each probe gets ten checks 25 ms apart, about a quarter second; it counts as framed once
        // its parent is no longer the root and it is viewable.
        for (int i = 0; i < 10 && !m_ready; ++i) {
            ::Window root = 0, parent = 0;
            ::Window* kids = nullptr;
            unsigned n = 0;
            if (XQueryTree(d, probe, &root, &parent, &kids, &n)) {
                if (kids)
                    XFree(kids);
                XWindowAttributes a;
                m_ready = parent != root && XGetWindowAttributes(d, probe, &a) && a.map_state == IsViewable;
            }
            if (!m_ready)
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        // The probe is destroyed either way, and a fresh one is made on the next pass.
        XDestroyWindow(d, probe);
        XSync(d, False);
        int status = 0;
        if (!m_ready && waitpid(pid, &status, WNOHANG) == pid) {
            m_pid = -1;
            break;
        }
    }
    XCloseDisplay(d);
    // An m_pid of -1 means openbox exited during the wait; otherwise the 60 s deadline ran out.
    if (!m_ready)
        m_error = m_pid < 0 ? "openbox ended before it took the screen"
                            : "openbox did not take the screen within 60 s";
}

WindowManager::~WindowManager()
{
    // EndSpawned returns at once for a pid of zero or less, which m_pid is after openbox ended
    // during the wait.
    EndSpawned(m_pid, "openbox");
}

} // namespace vxtest
