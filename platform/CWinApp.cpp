/*
 * Runs the application's message loop and keeps the shared window state: which windows are alive
 * and top level, the focus, the posted-message queue, timers, nested modal loops and a profile
 * file of sections and entries. Run and RunModalLoop both drain posted messages and due timers
 * through PumpMessage, then call OnIdle up to 16 times, then block in the backend's WaitForEvents;
 * without a backend they end instead. Handlers are called through CallWndProc, RunIdle or
 * RunInput, so an exception becomes a report box instead of ending the loop. A close requested
 * from outside is kept in flags and made by Run between handlers, and a start-up hold delays it
 * until ReleaseCloseFromOutside.
 */
#include "platform/CWinApp.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/CMenu.h"
#include "platform/PlainMessageBox.h"

namespace {

// Points to the current application; each new CWinApp replaces it and remembers the previous one,
// which its destructor restores.
CWinApp* g_app = nullptr;

// Each byte becomes two upper-case hex digits, high nibble first: {0x0A, 0xFF} gives "0AFF".
std::string HexOf(const std::vector<uint8_t>& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    for (uint8_t b : bytes) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

bool BytesOf(const std::string& hex, std::vector<uint8_t>& out)
{
    // An odd length fails before out is touched, while a bad digit later fails with out partly
    // filled.
    if (hex.size() % 2)
        return false;
    out.clear();
    auto val = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    for (size_t i = 0; i < hex.size(); i += 2) {
        int a = val(hex[i]), b = val(hex[i + 1]);
        if (a < 0 || b < 0)
            return false;
        out.push_back(static_cast<uint8_t>(a * 16 + b));
    }
    return true;
}

std::string ConfigHome()
{
    // Uses XDG_CONFIG_HOME, else HOME/.config, else /tmp; a variable that is set but empty counts
    // as unset.
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
        return x;
    if (const char* h = std::getenv("HOME"); h && *h)
        return std::string(h) + "/.config";
    return "/tmp";
}

} // namespace

CWinApp::CWinApp(const CString& appName) : m_pszAppName(appName), m_pszExeName(appName)
{
    m_previous = g_app;
    g_app = this;
    // The profile lies in a folder named after the application until SetRegistryKey adds a company
    // level above it.
    m_profilePath = ConfigHome() + "/" + appName.ToUtf8() + "/profile";
}

CWinApp::~CWinApp()
{
    if (g_app == this)
        g_app = m_previous;
}

CWinApp* CWinApp::Current() { return g_app; }

int CWinApp::ScreenDpi()
{
    CWinApp* app = Current();
    // Gives the fallback of 96 when there is no application or no backend.
    return app && app->m_backend ? app->m_backend->ScreenDpi() : 96;
}

int CWinApp::Run()
{
    long idle = 0;
    while (!m_quit) {
        // Here no handler runs: a close from outside asked for meanwhile is made now.
        if (m_closeFromOutside) {
            CloseFromOutsideNow();
            continue;
        }
        if (PumpMessage()) {
            idle = 0;
            continue;
        }
        // The idle count rises with each call and stops at 16 or when OnIdle returns false. It
        // resets only after a message, so each batch of messages gets one idle pass.
        while (!m_quit && !m_closeFromOutside && idle < 16 && RunIdle(idle++)) {
        }
        // Messages posted by idle handlers are pumped before the loop blocks.
        if (m_quit || m_closeFromOutside || !QueueEmpty())
            continue;
        // Without a backend nothing could wake a waiting loop, so the loop ends.
        if (!m_backend)
            break;
        m_backend->WaitForEvents(*this, nullptr);
    }
    return Exit();
}

int CWinApp::Exit()
{
    m_loopOver = true;
    // Releasing any start-up hold here makes a pending close visible to ClosingUnattended, since
    // m_loopOver is already set.
    ReleaseCloseFromOutside();
    return ExitInstance();
}

bool CWinApp::QueueEmpty()
{
    // Other threads post while the loop looks.
    std::lock_guard g(m_queueLock);
    return m_queue.empty();
}

bool CWinApp::RunIdle(long count)
{
    try {
        return OnIdle(count);
    } catch (...) {
        ReportHandlerException();
        return false;
    }
}

void CWinApp::RequestCloseFromOutside()
{
    // The request is noted before the hold is looked at, and the release looks at the request
    // after it has ended the hold: one of the two makes it pending.
    m_closeRequested = true;
    if (!m_closeHeld)
        m_closeFromOutside = true;
    if (m_backend)
        m_backend->WakeToClose();
}

void CWinApp::HoldCloseFromOutside() { m_closeHeld = true; }

void CWinApp::ReleaseCloseFromOutside()
{
    // The exchange lets only the release that ends a hold act; a second call, or a call without a
    // hold, returns at once.
    if (!m_closeHeld.exchange(false))
        return;
    if (m_closeRequested) {
        // Marks that the close was made at the end of a start-up hold.
        m_startUpClosed = true;
        m_closeFromOutside = true;
        if (m_backend)
            m_backend->WakeToClose();
    }
}

bool CWinApp::ClosingUnattended() const
{
    // True once a close from outside has been asked for and start-up holds it, it has been made,
    // or the loop is over; message boxes then answer themselves.
    return m_closeRequested && (m_closeHeld || m_closeMade || m_loopOver);
}

bool CWinApp::CutShortIfClosingFromOutside()
{
    if (!m_closeFromOutside)
        return false;
    // After the loop there is no handler left to unwind, so the caller just returns.
    if (m_loopOver)
        return true;
    m_cutShort = true;
    // Throws to unwind the running handler, and m_cutShort tells OnCloseFromOutside that something
    // was interrupted. ReportHandlerException swallows this exception without a box.
    throw CModalCutShort();
}

void CWinApp::CloseFromOutsideNow()
{
    // From here no handler is left to cut short: a box the close raises (a file that cannot be
    // written) answers itself, as those of the exit after it do.
    m_closeMade = true;
    // Cleared before the handler runs, so Run does not make the same close again.
    m_closeFromOutside = false;
    const bool cutShort = m_cutShort;
    m_cutShort = false;
    try {
        OnCloseFromOutside(cutShort);
    } catch (...) {
        ReportHandlerException();
    }
}

void CWinApp::OnCloseFromOutside(bool)
{
    if (m_pMainWnd && IsAlive(m_pMainWnd))
        CallWndProc(m_pMainWnd, WM_CLOSE, 0, 0);
}

bool CWinApp::OnIdle(long count)
{
    // Only the first idle call does work; returning false ends the idle pass.
    if (count > 0)
        return false;
    // Tool bars and other command-state owners refresh from their windows' update handlers.
    std::vector<CWnd*> tops = m_topLevel;
    // Iterates a copy because handlers may create or destroy top-level windows, and IsAlive is
    // checked again after each call.
    for (CWnd* w : tops) {
        if (!IsAlive(w) || !w->IsWindowVisible())
            continue;
        // wParam 1 asks bars to disable commands that have no handler.
        CallWndProc(w, WM_IDLEUPDATECMDUI, 1, 0);
        if (IsAlive(w))
            w->SendMessageToDescendants(WM_IDLEUPDATECMDUI, 1, 0, true);
    }
    return false;
}

int CWinApp::DoMessageBox(const CString& text, UINT type, UINT)
{
    return PlainMessageBox(nullptr, text, type);
}

int CWinApp::PlainMessageBox(CWnd* owner, const CString& text, UINT type, const CString& caption)
{
    if (ClosingUnattended()) {
        LogBoxOfTheClose(text);
        // Answers with the default button of the box type without showing anything.
        return CPlainMessageBoxDlg::ButtonsOf(type)[CPlainMessageBoxDlg::DefaultButtonIndex(type)];
    }
    CString cap = caption.IsEmpty() ? m_pszAppName : caption;
    // Without an owner, the box belongs to the innermost modal window if there is one, else to the
    // main window.
    if (!owner)
        owner = InnermostModal() ? InnermostModal() : m_pMainWnd;
    if (!m_backend) {
        std::fprintf(stderr, "%s: %s\n", cap.ToUtf8().c_str(), text.ToUtf8().c_str());
        UINT buttons = type & MB_TYPEMASK;
        // Without a backend the text goes to stderr and the answer is IDNO for yes/no boxes, IDOK
        // for OK boxes and IDCANCEL otherwise.
        return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDNO : buttons == MB_OK ? IDOK : IDCANCEL;
    }
    return m_backend->ShowMessageBox(owner, text, cap, type);
}

void CWinApp::Post(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    {
        // The lock guards the queue against posting threads, and Wake is called only after the
        // lock is released.
        std::lock_guard g(m_queueLock);
        MSG m;
        m.hwnd = wnd;
        m.message = message;
        m.wParam = wParam;
        m.lParam = lParam;
        m_queue.push_back(m);
    }
    if (m_backend)
        m_backend->Wake();
}

void CWinApp::PostQuitMessage(int code)
{
    // Only sets a flag: Run leaves at its next check, and so do modal loops started before the
    // quit.
    m_quit = true;
    m_quitCode = code;
    if (m_backend)
        m_backend->Wake();
}

bool CWinApp::PumpMessage()
{
    MSG m;
    bool have = false;
    {
        std::lock_guard g(m_queueLock);
        if (!m_queue.empty()) {
            m = m_queue.front();
            m_queue.pop_front();
            have = true;
        }
    }
    if (have) {
        Dispatch(m);
        return true;
    }
    // Due timers count as work when no message is waiting, so the loop keeps pumping while they
    // fire.
    return FireDueTimers() > 0;
}

int CWinApp::PumpPending()
{
    int n = 0;
    // Bounded, so a window that keeps posting to itself cannot hang the caller.
    while (n < 100000 && PumpMessage())
        ++n;
    return n;
}

void CWinApp::Dispatch(const MSG& msg)
{
    // Messages for a window destroyed after posting, or for no window at all, are dropped.
    if (msg.hwnd && !IsAlive(msg.hwnd))
        return;
    if (!msg.hwnd)
        return;
    // Keys go through DispatchKey, with the modifier state recorded when the key was translated.
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN || msg.message == WM_CHAR) {
        DispatchKey(msg, m_keyMods);
        return;
    }
    CallWndProc(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

void CWinApp::Pause(unsigned ms)
{
    if (m_backend)
        m_backend->Pause(ms);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int CWinApp::RunModalLoop(CWnd* wnd)
{
    m_modalStack.push_back({wnd, false, 0});
    if (m_backend)
        m_backend->ModalStarted(wnd);
    // The entry is looked up again on each pass rather than kept, since nested loops push and pop
    // entries; the innermost entry for the window is used.
    auto entry = [&]() -> Modal* {
        for (auto it = m_modalStack.rbegin(); it != m_modalStack.rend(); ++it)
            if (it->wnd == wnd)
                return &*it;
        return nullptr;
    };
    int result = -1;
    long idle = 0;
    // A quit posted while the loop runs ends it; a loop started after quit was posted (a box
    // raised on the way out) runs until its window ends it, so the official sees it.
    const bool quitAtStart = m_quit;
    auto quitting = [&] { return m_quit && !quitAtStart; };
    // Also one held by start-up, or one that comes while the exit shows a box.
    auto closing = [&] { return m_closeFromOutside || ClosingUnattended(); };
    for (;;) {
        Modal* e = entry();
        if (!e)
            break;
        // A close from outside ends the window as cancelled, whatever it was about to answer.
        if (closing()) {
            result = IDCANCEL;
            break;
        }
        // EndModalLoop marked the entry done, so its stored result is returned.
        if (e->done) {
            result = e->result;
            break;
        }
        // A quit posted after the loop started, or a destroyed window, ends the loop with -1.
        if (quitting() || !IsAlive(wnd)) {
            result = -1;
            break;
        }
        if (PumpMessage()) {
            idle = 0;
            continue;
        }
        while (idle < 16 && !closing() && RunIdle(idle++)) {
        }
        // Once idle has run out, later passes skip it until a message resets the count to 0.
        if (idle < 16)
            idle = 16;
        e = entry();
        // Checks again after the idle handlers, which may have ended the loop, before blocking.
        if (!e || e->done || quitting() || closing())
            continue;
        if (!m_backend) {
            result = -1;
            break;
        }
        m_backend->WaitForEvents(*this, wnd);
    }
    for (auto it = m_modalStack.rbegin(); it != m_modalStack.rend(); ++it) {
        if (it->wnd == wnd) {
            // std::next(it).base() turns the reverse iterator into the forward iterator of the
            // same entry.
            m_modalStack.erase(std::next(it).base());
            break;
        }
    }
    if (m_backend)
        m_backend->ModalEnded(wnd);
    return result;
}

void CWinApp::EndModalLoop(CWnd* wnd, int result)
{
    for (auto it = m_modalStack.rbegin(); it != m_modalStack.rend(); ++it) {
        if (it->wnd == wnd) {
            it->done = true;
            it->result = result;
            if (m_backend)
                m_backend->Wake();
            // Only the innermost matching loop is ended; a window that is not looping is ignored.
            return;
        }
    }
}

bool CWinApp::InModalLoop(const CWnd* wnd) const
{
    for (const auto& m : m_modalStack)
        if (m.wnd == wnd && !m.done)
            return true;
    return false;
}

LRESULT CWinApp::CallWndProc(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!wnd)
        return 0;
    try {
        return wnd->WindowProc(message, wParam, lParam);
    } catch (...) {
        ReportHandlerException();
        return 0;
    }
}

LRESULT CWinApp::SendWndProc(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!wnd)
        return 0;
    try {
        return wnd->WindowProc(message, wParam, lParam);
    } catch (const CModalCutShort&) {
        throw;
    } catch (...) {
        ReportHandlerException();
        return 0;
    }
}

void CWinApp::RunInput(const std::function<void()>& input)
{
    try {
        input();
    } catch (...) {
        ReportHandlerException();
    }
    // Once a close from outside is asked for, nothing more runs before it is made.
    if (m_closeFromOutside)
        return;
    // Messages posted by the input run at once and then the idle handlers, so state is settled
    // when the call returns.
    PumpPending();
    long idle = 0;
    while (idle < 16 && !m_closeFromOutside && RunIdle(idle++)) {
    }
}

void CWinApp::ReportHandlerException()
{
    // What the exception says is for whoever mends the fault; the official sees the box. A handler
    // cut short by a close from outside is no fault.
    CString what(u"an exception of unknown type");
    try {
        // Rethrows the active exception to learn its type; when called outside a catch there is
        // none, and the generic text stays.
        if (std::exception_ptr current = std::current_exception())
            std::rethrow_exception(current);
    } catch (const CModalCutShort&) {
        return;
    } catch (const std::exception& e) {
        what = CString::FromUtf8(e.what());
    } catch (...) {
    }
    // m_reporting stops a second report while the first box is open, for example one raised by a
    // handler running in that box's loop.
    if (m_reporting)
        return;
    m_reporting = true;
    try {
        LogHandlerException(what);
    } catch (...) {
    }
    try {
        DoMessageBox(CString("Internal application error."), MB_ICONSTOP | MB_OK, 0);
    } catch (...) {
    }
    m_reporting = false;
}

void CWinApp::LogHandlerException(const CString& what)
{
    std::fprintf(stderr, "Internal application error: %s\n", what.ToUtf8().c_str());
}

void CWinApp::LogBoxOfTheClose(const CString& text)
{
    std::fprintf(stderr, "%s\n", text.ToUtf8().c_str());
}

bool CWinApp::PreTranslateKey(MSG& msg, unsigned mods)
{
    m_keyMods = mods;
    if (!msg.hwnd || !IsAlive(msg.hwnd))
        return false;
    try {
        // Offers the key to the window and then each parent in turn; the first that returns true
        // consumes it, and an exception also counts as consumed.
        for (CWnd* w = msg.hwnd; w; w = w->GetParent())
            if (w->PreTranslateMessage(&msg))
                return true;
    } catch (...) {
        ReportHandlerException();
        return true;
    }
    return false;
}

void CWinApp::DisplayChanged()
{
    RunInput([this] {
        // Uses 24 bits per pixel when there is no backend.
        const WPARAM depth = static_cast<WPARAM>(m_backend ? m_backend->ScreenBitsPerPixel() : 24);
        const LPARAM size = MAKELPARAM(static_cast<unsigned>(GetSystemMetrics(SM_CXSCREEN)),
                                       static_cast<unsigned>(GetSystemMetrics(SM_CYSCREEN)));
        // A handler may open or close windows: the list is the one at the change.
        for (CWnd* top : std::vector<CWnd*>(m_topLevel))
            if (IsAlive(top))
                CallWndProc(top, WM_DISPLAYCHANGE, depth, size);
    });
}

void CWinApp::DispatchKey(MSG msg, unsigned mods)
{
    // The modifier state given for this key is used and then restored on every way out.
    unsigned saved = m_keyMods;
    m_keyMods = mods;
    // A key without a window goes to the focus window, else to the innermost modal window.
    if (!msg.hwnd)
        msg.hwnd = m_focus ? m_focus : InnermostModal();
    if (!msg.hwnd || !IsAlive(msg.hwnd)) {
        m_keyMods = saved;
        return;
    }
    bool consumed = false;
    try {
        for (CWnd* w = msg.hwnd; w && !consumed; w = w->GetParent())
            consumed = w->PreTranslateMessage(&msg);
    } catch (...) {
        ReportHandlerException();
        consumed = true;
    }
    // A window that cannot take keys (a control hidden or disabled while it had the focus) gets
    // none: the keys its dialog handles (Tab, accelerators) ran above.
    if (!consumed && msg.hwnd && IsAlive(msg.hwnd) && msg.hwnd->TakesKeys()) {
        CallWndProc(msg.hwnd, msg.message, msg.wParam, msg.lParam);
        // Backspace becomes a character for the window, as the platform's translation does.
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_BACK && IsAlive(msg.hwnd))
            CallWndProc(msg.hwnd, WM_CHAR, VK_BACK, 0);
    }
    m_keyMods = saved;
}

UINT_PTR CWinApp::SetTimer(CWnd* wnd, UINT_PTR id, UINT periodMs)
{
    if (!wnd)
        return 0;
    if (id == 0)
        id = 0x7FFF0000u + m_timers.size();
    uint64_t now = NowMs();
    // Setting a timer that already exists for the same window and id restarts it with the new
    // period.
    for (auto& t : m_timers) {
        if (t.wnd == wnd && t.id == id) {
            t.period = periodMs;
            t.due = now + periodMs;
            return id;
        }
    }
    m_timers.push_back({wnd, id, periodMs, now + periodMs});
    if (m_backend)
        m_backend->Wake();
    return id;
}

bool CWinApp::KillTimer(CWnd* wnd, UINT_PTR id)
{
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
        if (it->wnd == wnd && it->id == id) {
            m_timers.erase(it);
            return true;
        }
    }
    return false;
}

void CWinApp::KillTimers(CWnd* wnd)
{
    m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(), [wnd](const Timer& t) { return t.wnd == wnd; }),
                   m_timers.end());
}

uint64_t CWinApp::NextTimerDue() const
{
    uint64_t next = UINT64_MAX;
    for (const auto& t : m_timers)
        next = std::min(next, t.due);
    return next;
}

uint64_t CWinApp::NowMs() const { return m_backend ? m_backend->NowMs() : 0; }

int CWinApp::FireDueTimers()
{
    uint64_t now = NowMs();
    std::vector<std::pair<CWnd*, UINT_PTR>> due;
    for (const auto& t : m_timers)
        if (t.due <= now)
            due.emplace_back(t.wnd, t.id);
    int fired = 0;
    for (const auto& entry : due) {
        // Named locals: clang 14 does not let a lambda capture structured bindings.
        CWnd* wnd = entry.first;
        UINT_PTR id = entry.second;
        // Looked up again because an earlier WM_TIMER handler in this pass may have killed or
        // reset the timer.
        auto it = std::find_if(m_timers.begin(), m_timers.end(),
                               [&](const Timer& t) { return t.wnd == wnd && t.id == id; });
        if (it == m_timers.end() || it->due > now)
            continue;
        // The next due time advances by one period, or by 1 when the period is 0. If it is still
        // past, it is set one period from now, so missed ticks are not fired in a burst: with
        // period 100, due 1000 and now 1350, due becomes 1100 and then 1450.
        it->due += it->period ? it->period : 1;
        if (it->due <= now)
            it->due = now + (it->period ? it->period : 1);
        ++fired;
        CallWndProc(wnd, WM_TIMER, id, 0);
    }
    return fired;
}

void CWinApp::WindowCreated(CWnd* wnd)
{
    if (std::find(m_alive.begin(), m_alive.end(), wnd) == m_alive.end())
        m_alive.push_back(wnd);
    // Windows without a parent at creation are top level.
    if (!wnd->GetParent() && std::find(m_topLevel.begin(), m_topLevel.end(), wnd) == m_topLevel.end())
        m_topLevel.push_back(wnd);
    if (m_backend)
        m_backend->WindowCreated(wnd);
}

void CWinApp::WindowDestroyed(CWnd* wnd)
{
    m_alive.erase(std::remove(m_alive.begin(), m_alive.end(), wnd), m_alive.end());
    m_topLevel.erase(std::remove(m_topLevel.begin(), m_topLevel.end(), wnd), m_topLevel.end());
    if (m_focus == wnd)
        m_focus = nullptr;
    {
        std::lock_guard g(m_queueLock);
        // Pending messages for the window are removed, so Dispatch never receives them.
        m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(), [wnd](const MSG& m) { return m.hwnd == wnd; }),
                      m_queue.end());
    }
    if (m_backend)
        m_backend->WindowDestroyed(wnd);
    if (wnd == m_pMainWnd) {
        m_pMainWnd = nullptr;
        // Destroying the main window ends Run.
        PostQuitMessage(0);
    }
}

bool CWinApp::IsAlive(const CWnd* wnd) const
{
    return std::find(m_alive.begin(), m_alive.end(), wnd) != m_alive.end();
}

void CWinApp::SetFocusWindow(CWnd* wnd)
{
    CWnd* old = m_focus;
    if (old == wnd)
        return;
    m_focus = wnd;
    if (old && IsAlive(old)) {
        CallWndProc(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(wnd), 0);
        old->Changed(ChangeFocus);
    }
    // The check m_focus == wnd skips WM_SETFOCUS if the kill-focus handler already moved the focus
    // elsewhere.
    if (wnd && IsAlive(wnd) && m_focus == wnd) {
        CallWndProc(wnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
        wnd->Changed(ChangeFocus);
    }
}

void CWinApp::SetRegistryKey(const CString& company)
{
    // A new path drops the cached profile, so the next access reads the new file.
    m_profilePath = ConfigHome() + "/" + company.ToUtf8() + "/" + m_pszAppName.ToUtf8() + "/profile";
    m_profileLoaded = false;
    m_profile.clear();
}

bool CWinApp::LoadProfile()
{
    // Read once and cached afterwards; a missing file gives an empty profile that still counts as
    // loaded.
    if (m_profileLoaded)
        return true;
    m_profile.clear();
    std::ifstream in(m_profilePath);
    std::string line, section;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            std::vector<uint8_t> b;
            // Section and key names are hex; a section name that does not decode files its entries
            // under the empty section, and bad keys are skipped.
            section = BytesOf(line.substr(1, line.size() - 2), b) ? std::string(b.begin(), b.end()) : std::string();
            continue;
        }
        auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        std::vector<uint8_t> key;
        if (!BytesOf(line.substr(0, eq), key))
            continue;
        m_profile[section][std::string(key.begin(), key.end())] = line.substr(eq + 1);
    }
    m_profileLoaded = true;
    return true;
}

bool CWinApp::SaveProfile()
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path p(m_profilePath);
    fs::create_directories(p.parent_path(), ec);
    fs::path tmp = p;
    // Writes a temporary file and renames it over the profile, so a failed write leaves the old
    // file in place.
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        if (!out)
            return false;
        // Names are hex too, so no text of the program can break the line format.
        for (const auto& [section, entries] : m_profile) {
            out << '[' << HexOf(std::vector<uint8_t>(section.begin(), section.end())) << "]\n";
            for (const auto& [k, v] : entries)
                out << HexOf(std::vector<uint8_t>(k.begin(), k.end())) << '=' << v << '\n';
        }
        out.flush();
        if (!out)
            return false;
    }
    fs::rename(tmp, p, ec);
    return !ec;
}

bool CWinApp::WriteProfileBinary(const CString& section, const CString& entry, const std::vector<uint8_t>& bytes)
{
    LoadProfile();
    // Each write saves the whole profile file.
    m_profile[section.ToUtf8()][entry.ToUtf8()] = HexOf(bytes);
    return SaveProfile();
}

bool CWinApp::GetProfileBinary(const CString& section, const CString& entry, std::vector<uint8_t>& bytes)
{
    LoadProfile();
    auto s = m_profile.find(section.ToUtf8());
    if (s == m_profile.end())
        return false;
    auto e = s->second.find(entry.ToUtf8());
    if (e == s->second.end())
        return false;
    // Values are stored as hex; a value that does not decode reads as missing.
    return BytesOf(e->second, bytes);
}

bool CWinApp::WriteProfileString(const CString& section, const CString& entry, const CString& value)
{
    std::string u = value.ToUtf8();
    return WriteProfileBinary(section, entry, std::vector<uint8_t>(u.begin(), u.end()));
}

CString CWinApp::GetProfileString(const CString& section, const CString& entry, const CString& def)
{
    std::vector<uint8_t> b;
    if (!GetProfileBinary(section, entry, b))
        return def;
    // The stored bytes are the UTF-8 form of the string, as WriteProfileString encoded them.
    return CString::FromUtf8(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
}

void CWinApp::BeginWaitCursor()
{
    // Nested waits are counted, and the cursor changes only on the first begin and the last end.
    if (m_waitDepth++ == 0 && m_backend)
        m_backend->SetWaitCursor(true);
}

void CWinApp::EndWaitCursor()
{
    // An end without a matching begin is ignored.
    if (m_waitDepth == 0)
        return;
    if (--m_waitDepth == 0 && m_backend)
        m_backend->SetWaitCursor(false);
}

CWaitCursor::CWaitCursor()
{
    if (CWinApp* app = CWinApp::Current())
        app->BeginWaitCursor();
}

CWaitCursor::~CWaitCursor()
{
    if (CWinApp* app = CWinApp::Current())
        app->EndWaitCursor();
}

CWinApp* AfxGetApp() { return CWinApp::Current(); }

CWnd* AfxGetMainWnd()
{
    CWinApp* app = CWinApp::Current();
    return app ? app->m_pMainWnd : nullptr;
}

int AfxMessageBox(const CString& text, UINT type, UINT helpId)
{
    CWinApp* app = CWinApp::Current();
    if (!app) {
        std::fprintf(stderr, "%s\n", text.ToUtf8().c_str());
        // Without an application the text goes to stderr, and OK boxes answer IDOK while all
        // others answer IDCANCEL.
        return (type & MB_TYPEMASK) == MB_OK ? IDOK : IDCANCEL;
    }
    return app->DoMessageBox(text, type, helpId);
}

short GetKeyState(int vk)
{
    CWinApp* app = CWinApp::Current();
    unsigned mods = app ? app->KeyMods() : 0;
    // The modifier bits are 1 for Shift, 2 for Control and 4 for VK_MENU; a pressed key reports
    // the high bit, as the platform call does.
    bool down = (vk == VK_SHIFT && (mods & 1)) || (vk == VK_CONTROL && (mods & 2)) || (vk == VK_MENU && (mods & 4));
    return down ? static_cast<short>(0x8000) : 0;
}

int GetSystemMetrics(int index)
{
    CWinApp* app = CWinApp::Current();
    // Falls back to a fixed screen size when there is no backend.
    CSize s = app && app->Backend() ? app->Backend()->ScreenSize() : CSize(1920, 1080);
    switch (index) {
    case SM_CXSCREEN:
        return s.cx;
    case SM_CYSCREEN:
        return s.cy;
    case SM_CXICON:
    case SM_CYICON:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    default:
        return 0;
    }
}

void MessageBeep(UINT type)
{
    CWinApp* app = CWinApp::Current();
    if (app && app->Backend())
        app->Backend()->Beep(type);
}
