// A client of its own on the test's X server: real key presses and mouse actions through the
// XTest extension (what a keyboard and a mouse do, not events handed to the toolkit), and a look
// at the top-level windows, which it can also move as a window manager or another program would.
// Open it after the server is up (DISPLAY set); the program under test keeps its own connection.
// Every key and mouse action has reached the server when its call returns: the events are then on
// their way to the window they went to, ahead of anything that window asks the server afterwards.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tests/support/XvfbDisplay.h"

namespace vxtest {

class XClient {
public:
    XClient();
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    bool Open() const { return m_display != nullptr; }
    const std::string& Error() const { return m_error; }

    // A key pressed and released, by its X name ("Escape", "Return", "space", "BackSpace", "a").
    // Shift is held around it when the symbol needs it.
    bool Key(const std::string& keysymName);
    // A key pressed and released while a modifier key ("Control_L", "Alt_L") is held down.
    bool KeyWith(const std::string& modifierName, const std::string& keysymName);
    // Every character typed as key presses (Shift where needed).
    bool Type(const std::string& text);
    // The pointer moved to the screen point; a click of the button there.
    void MoveMouse(int x, int y);
    void Click(int x, int y, int button = 1);
    // The button held down where the pointer is, and let go again: a drag moves the mouse between.
    void Press(int button = 1);
    void Release(int button = 1);

    struct Window {
        unsigned long id = 0;
        std::string name;
        int x = 0, y = 0, width = 0, height = 0; // the client area on the screen
        bool viewable = false;
        // The whole window on the screen: the window manager's frame around the client area (the
        // client area itself when it has no frame).
        int frameX = 0, frameY = 0, frameWidth = 0, frameHeight = 0;
    };
    // The program windows below the root: children of the root and, under a window manager, the
    // named windows inside its frames.
    std::vector<Window> Windows();
    std::optional<Window> Find(const std::string& name);
    // Any window by its id, named or not (its frame taken as its client area).
    std::optional<Window> Describe(unsigned long id);
    // The window that has the keyboard's input focus (0 when none has).
    unsigned long KeyboardWindow();
    // A move request for the window, as a window manager's user or another program makes it.
    bool MoveWindow(unsigned long id, int x, int y);
    // Another program's window of one colour (0xRRGGBB) mapped over the screen area, where no
    // window manager moves it; 0 when it cannot be made. Uncover takes it away again, which
    // exposes what it covered.
    unsigned long Cover(int x, int y, int width, int height, unsigned long rgb);
    void Uncover(unsigned long id);
    // A resize request for the window's client area, which a window manager grants within the
    // window's size hints.
    bool ResizeWindow(unsigned long id, int width, int height);
    // The notification the server sends when its screen changes size (RandR), with the new size,
    // sent to the program that made the window, as though its screen had turned or changed:
    // that program's display connection and toolkit take it as they take a real change. (A
    // virtual server cannot change its own size.)
    bool AnnounceScreenSize(unsigned long id, int width, int height);
    // Waits for everything sent so far to reach the server.
    void Sync();
    // The screen shown on several monitors (RandR monitors, which the server also reports as
    // Xinerama screens), the first one the primary; set before the program and the window
    // manager look at the screen. A virtual server has one screen, so a desktop of two monitors
    // is a screen as large as both with a monitor on each part.
    struct Monitor {
        int x = 0, y = 0, width = 0, height = 0;
    };
    bool SetMonitors(const std::vector<Monitor>& monitors);

private:
    bool KeyCode(unsigned long keysym);
    void* m_display = nullptr; // Display*
    std::string m_error;
};

// A window manager (openbox) running on the test's X server for as long as the object lives;
// Running() is false with Error() set when it is not installed or did not take the screen.
class WindowManager {
public:
    WindowManager();
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;
    bool Running() const { return m_pid > 0 && m_ready; }
    const std::string& Error() const { return m_error; }

private:
    int m_pid = -1;
    bool m_ready = false;
    std::string m_error;
};

} // namespace vxtest

// The test's own client for real input on the server that is up (DISPLAY set), inside a
// GoogleTest test.
#define VX_INPUT(input)                                                                                               \
    vxtest::XClient input;                                                                                            \
    ASSERT_TRUE(input.Open()) << input.Error()
// A window manager on the server that is up, inside a GoogleTest test; where it cannot come up the
// test is skipped, or fails where every test must run (CI).
#define VX_WINDOW_MANAGER(wm)                                                                                         \
    vxtest::WindowManager wm;                                                                                         \
    if (!wm.Running())                                                                                                \
        VX_CANNOT_RUN_HERE() << wm.Error()
// A virtual X server of the size and a client of the test's own for real input, inside a
// GoogleTest test. Without a window manager, keys go to the window under the pointer.
#define VX_SCREEN_WITH_INPUT(x, input, width, height)                                                                 \
    VX_SCREEN(x, width, height);                                                                                      \
    VX_INPUT(input)
// A virtual X server of the size with a window manager on it and a client of the test's own for
// real input, inside a GoogleTest test. Where the server or the window manager cannot come up the
// test is skipped, or fails where every test must run (CI).
#define VX_SCREEN_WITH_WINDOW_MANAGER(x, input, wm, width, height)                                                   \
    VX_SCREEN_WITH_INPUT(x, input, width, height);                                                                    \
    VX_WINDOW_MANAGER(wm)
