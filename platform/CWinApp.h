// The application object: message queue and loop, idle processing, timers, modal loops that
// nest, message boxes, the per-user profile store and the wait cursor. One application object
// exists at a time (AfxGetApp); tests make their own, with the headless backend.
//
// Every message is handed to its window through CallWndProc, which catches whatever a handler
// throws and shows "Internal application error." in a box; the program goes on.
//
// A close from outside (RequestCloseFromOutside, from any thread) ends every modal loop that runs
// as cancelled, and the handler that opened a modal window goes no further: DoModal throws
// CModalCutShort, which the loop's catches take without a word. Once the main loop is reached
// again, with no handler left running, the close is made (OnCloseFromOutside); from then on, as
// at start-up and in the exit, no box waits for an answer (ClosingUnattended).
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/CString.h"
#include "platform/Backend.h"
#include "platform/CWnd.h"

// Thrown by DoModal while a close from outside is under way, once its window has gone (or instead
// of making one): the handler that opened it does not go on. Not an error: the catches of the
// loop take it without the internal-error box.
struct CModalCutShort {};

// A user-interface thread: for the application, the main thread with its message loop.
class CWinThread {
public:
    virtual ~CWinThread() = default;
    virtual bool InitInstance() { return true; }
    virtual int ExitInstance() { return 0; }
    CWnd* m_pMainWnd = nullptr;
};

class CWinApp : public CWinThread {
public:
    explicit CWinApp(const CString& appName = CString("VextraLite"));
    ~CWinApp() override;

    static CWinApp* Current();

    void SetBackend(CBackend* backend) { m_backend = backend; }
    CBackend* Backend() const { return m_backend; }

    // Runs the main loop until WM_QUIT (PostQuitMessage), then Exit.
    virtual int Run();
    // The exit after the main loop (or instead of it, when start-up failed): ExitInstance. From
    // here a close from outside has no handler left to cut short: a box the exit shows ends, and
    // those after it answer themselves (ClosingUnattended); the exit goes on to its end.
    int Exit();
    // Idle processing between messages: tool-bar and other command states. Returns true while
    // more idle work would be useful (count: calls since the last message).
    virtual bool OnIdle(long count);
    // The application-wide message box; the plain box by default.
    virtual int DoMessageBox(const CString& text, UINT type, UINT helpId);
    // The plain box, caption = the application name unless given.
    int PlainMessageBox(CWnd* owner, const CString& text, UINT type, const CString& caption = CString());

    // The message queue. Post is safe from any thread.
    void Post(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam);
    void PostQuitMessage(int code);
    bool QuitPosted() const { return m_quit; }
    // Takes one queued message or one due timer and dispatches it; false when there was none.
    bool PumpMessage();
    // Dispatches everything queued and every due timer; returns the number handled.
    int PumpPending();
    // Lets the time pass with the windows on the screen kept drawn (the backend's Pause); a plain
    // sleep without a backend.
    void Pause(unsigned ms);
    // Runs a modal loop for the window until EndModalLoop; returns its result (IDCANCEL when a
    // close from outside ended it, pending or held).
    int RunModalLoop(CWnd* wnd);
    void EndModalLoop(CWnd* wnd, int result);
    bool InModalLoop(const CWnd* wnd) const;
    CWnd* InnermostModal() const { return m_modalStack.empty() ? nullptr : m_modalStack.back().wnd; }

    // Runs one message through the window, catching what the handler throws.
    LRESULT CallWndProc(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam);
    // As CallWndProc, for a message a handler sends (SendMessage): a handler cut short by a close
    // from outside cuts its sender short too.
    LRESULT SendWndProc(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam);
    // Runs a piece of user input (a click, a key) the way the loop runs a message: exceptions are
    // caught and shown, and posted messages and idle work follow.
    void RunInput(const std::function<void()>& input);
    // The screen changed its size or orientation: every top-level window is sent WM_DISPLAYCHANGE
    // (the bits per pixel in wParam, the new width and height in lParam), as the framework the
    // screens assume tells them; a window that lays itself out by the screen does it again.
    void DisplayChanged();
    // A key or character message from the user, through PreTranslateMessage of the window and its
    // parents, then to the window when it takes keys (CWnd::TakesKeys). mods: bit 0 Shift, bit 1
    // Ctrl, bit 2 Alt.
    void DispatchKey(MSG msg, unsigned mods);
    // Only the PreTranslateMessage walk of a key message; true when a window took it. The
    // modifiers stay set for GetKeyState until the next key changes them.
    bool PreTranslateKey(MSG& msg, unsigned mods);
    // Shows the internal-error box (used when a handler throws), after LogHandlerException has
    // written what the exception says; a handler cut short by a close from outside (CModalCutShort)
    // is neither logged nor shown.
    void ReportHandlerException();

    // A close from outside (the session ends, SIGTERM): safe from any thread and from a handler.
    // Every modal loop running ends as cancelled, each handler that opened a modal window is cut
    // short there, no modal window opens meanwhile, and back in the main loop OnCloseFromOutside
    // makes the close. From then on nothing waits for the official (ClosingUnattended).
    void RequestCloseFromOutside();
    bool CloseFromOutsidePending() const { return m_closeFromOutside; }
    // While start-up runs, a close from outside is held: start-up is not cut short half way; it
    // goes on unattended (its boxes answer themselves) and the close is made once start-up has
    // ended and the main loop is reached. The pause that shows the splash ends at once meanwhile.
    void HoldCloseFromOutside();
    void ReleaseCloseFromOutside();
    // Asked for at some time, held, pending or made (the splash pause ends on it).
    bool CloseFromOutsideRequested() const { return m_closeRequested; }
    // A close from outside has come and no handler is left to cut short: start-up holds it, it
    // has been made, or the exit runs. No window waits then, however many come (the session
    // that sent it kills what is left): a box gives the answer of its default button unseen and
    // what it said goes to the log (LogBoxOfTheClose), any other window ends as cancelled.
    bool ClosingUnattended() const;
    // Whether start-up ran with a close from outside held: it went on unattended, its boxes
    // unseen, so the exit writes nothing start-up did not read whole.
    bool StartUpClosedFromOutside() const { return m_startUpClosed; }
    // Throws CModalCutShort while a close from outside is pending (DoModal calls it), and notes
    // that a handler was cut short. Once the main loop is over there is no handler to cut short:
    // it returns true instead, and the window ends (or never opens) as cancelled.
    bool CutShortIfClosingFromOutside();
    // Makes the close from outside: by default the main window is sent WM_CLOSE. cutShort tells
    // whether a handler was cut short on the way (a command ended half way through).
    virtual void OnCloseFromOutside(bool cutShort);
    // Where that goes: the error output here; the program adds its own log.
    virtual void LogHandlerException(const CString& what);
    // What a box said that a close from outside ended or answered, which the official may never
    // have read: the error output here; the program adds its own log.
    virtual void LogBoxOfTheClose(const CString& text);

    // Timers (per window and id; setting an existing one restarts it).
    UINT_PTR SetTimer(CWnd* wnd, UINT_PTR id, UINT periodMs);
    bool KillTimer(CWnd* wnd, UINT_PTR id);
    void KillTimers(CWnd* wnd);
    bool HasTimers() const { return !m_timers.empty(); }
    // Time of the next due timer, or UINT64_MAX.
    uint64_t NextTimerDue() const;
    uint64_t NowMs() const;
    // Fires every timer due at the current time (each at most once per call).
    int FireDueTimers();

    // Windows known to the application (created, not destroyed).
    void WindowCreated(CWnd* wnd);
    void WindowDestroyed(CWnd* wnd);
    const std::vector<CWnd*>& TopLevelWindows() const { return m_topLevel; }
    bool IsAlive(const CWnd* wnd) const;

    CWnd* Focus() const { return m_focus; }
    void SetFocusWindow(CWnd* wnd);
    unsigned KeyMods() const { return m_keyMods; }

    // Per-user profile store: a small file in the user's configuration folder.
    void SetRegistryKey(const CString& company);
    bool WriteProfileBinary(const CString& section, const CString& entry, const std::vector<uint8_t>& bytes);
    bool GetProfileBinary(const CString& section, const CString& entry, std::vector<uint8_t>& bytes);
    bool WriteProfileString(const CString& section, const CString& entry, const CString& value);
    CString GetProfileString(const CString& section, const CString& entry, const CString& def = CString());
    // Path of the store file (settable for tests).
    void SetProfilePath(const std::string& path) { m_profilePath = path; }

    void BeginWaitCursor();
    void EndWaitCursor();
    int WaitCursorDepth() const { return m_waitDepth; }

    static int ScreenDpi();

    CString m_pszAppName;
    CString m_pszExeName;

private:
    struct Timer {
        CWnd* wnd;
        UINT_PTR id;
        UINT period;
        uint64_t due;
    };
    struct Modal {
        CWnd* wnd;
        bool done;
        int result;
    };
    bool LoadProfile();
    bool SaveProfile();
    void Dispatch(const MSG& msg);
    // OnIdle with what it throws caught as a handler's exception is; false after one.
    bool RunIdle(long count);
    // The pending close from outside, made from the main loop.
    void CloseFromOutsideNow();
    bool QueueEmpty();

    CBackend* m_backend = nullptr;
    std::mutex m_queueLock;
    std::deque<MSG> m_queue;
    bool m_quit = false;
    int m_quitCode = 0;
    std::vector<Timer> m_timers;
    std::vector<Modal> m_modalStack;
    std::vector<CWnd*> m_topLevel;
    std::vector<CWnd*> m_alive;
    CWnd* m_focus = nullptr;
    unsigned m_keyMods = 0;
    int m_waitDepth = 0;
    bool m_reporting = false;
    std::atomic<bool> m_closeFromOutside{false};
    std::atomic<bool> m_closeRequested{false};
    std::atomic<bool> m_closeHeld{false};
    bool m_loopOver = false;
    bool m_closeMade = false;
    bool m_startUpClosed = false;
    bool m_cutShort = false;
    std::string m_profilePath;
    std::map<std::string, std::map<std::string, std::string>> m_profile; // hex values
    bool m_profileLoaded = false;
    CWinApp* m_previous = nullptr;
};

// Turns the cursor into the wait cursor for its lifetime.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};
