// The headless backend: the window layer without a screen, for tests.
//
// A test makes an application and this backend, creates the screen under test, and drives it as
// a user would. Every input runs like a message of the real loop: a handler's exception is
// caught and shown as a box, posted messages and idle updates follow.
//
//     CWinApp app;
//     CHeadlessBackend ui;                 // installs itself into the application
//     CMyDlg dlg;  dlg.Create(2290);       // modeless: drive it directly
//     ui.ExpectBox(IDYES, "Are you sure"); // the next box shown gets this answer
//     ui.ExpectDialog(190, [&](CDialog& keypad) {   // the next modal dialog 190 runs this
//         ui.Click(&keypad, 1176); ui.PressKey(&keypad, VK_RETURN);
//     });
//     ui.Click(&dlg, 1425);                // runs the handler; the keypad opens and is scripted
//     EXPECT_EQ(dlg.GetDlgItemText(1085), "7");
//     ui.Advance(500);                     // virtual clock: timers due in 500 ms fire, in order
//
// A modal dialog with no script but running timers lets the virtual clock run to its next timer
// until it ends (a step machine on a timer finishes by itself). A box, dialog or folder chooser
// nobody expected, an input on a hidden, disabled or missing control, and an expectation left
// unused at the end all report a failure (SetFailureHandler; the test support turns them into
// test failures). Unexpected boxes are answered Cancel/No (OK for a plain OK box).
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/CDialog.h"
#include "platform/CGridCtrl.h"
#include "platform/CTreeCtrl.h"
#include "platform/CWinApp.h"

struct BoxRecord {
    CString text;
    CString caption;
    UINT type = 0;
    int answer = 0;
    bool programBox = false; // shown by a dialog that describes itself as a box
    int defaultButton = 0;   // id of the button Enter presses (IDOK/IDCANCEL in the program's box)
};

struct DialogRecord {
    UINT templateId = 0;
    CString caption;
};

struct MenuItemState {
    UINT id = 0;
    CString text;
    bool enabled = true;
    bool checked = false;
    bool separator = false;
    bool popup = false;
};

class CHeadlessBackend : public CBackend {
public:
    // Installs itself into the current application (when there is one).
    CHeadlessBackend();
    ~CHeadlessBackend() override;

    // ---- expectations, used in order
    // As an answer of ExpectBox: Enter is pressed in the box, so its default button answers.
    static constexpr int PressEnter = -2;
    // Esc pressed in the box, or its close box clicked.
    static constexpr int PressEscape = -3;
    static constexpr int CloseTheBox = -4;
    void ExpectBox(int answer, const CString& textContains = CString(), uint64_t afterMs = 0);
    void ExpectDialog(UINT templateId, std::function<void(CDialog&)> script);
    const std::vector<BoxRecord>& Boxes() const { return m_boxes; }
    const std::vector<DialogRecord>& Dialogs() const { return m_dialogs; }
    void ClearRecords();
    const std::vector<std::string>& Failures() const { return m_failures; }
    void SetFailureHandler(std::function<void(const std::string&)> handler) { m_onFailure = std::move(handler); }
    // Checks that every expectation was used; reports the rest.
    void VerifyAllUsed();

    // ---- clock and screen
    void Advance(uint64_t ms);
    // A new size is reported to every top-level window, as the toolkit reports a screen that
    // turned or changed.
    void SetScreenSize(CSize size);
    // Several monitors on the desktop, the primary first (the screen's size is its size), reported
    // as a change of the screen; SetScreenSize then changes the primary's size.
    void SetMonitors(std::vector<CRect> monitors);
    // The frame around every window with a caption (title bar and borders, as margins on each
    // side of the client area); none unless set.
    void SetWindowFrame(CRect margins) { m_frame = margins; }
    void SetFontFamilies(std::vector<CString> families) { m_fontFamilies = std::move(families); }
    int WaitCursorShown() const { return m_waitCursor; }
    int Beeps() const { return m_beeps; }

    // ---- input (each returns false and reports a failure when the control cannot take it)
    bool Click(CWnd* parent, int id);
    bool Click(CWnd* control);
    bool Type(CWnd* parent, int id, const CString& text);       // replaces an edit's text
    bool TypeChars(CWnd* target, const CString& text);          // WM_CHAR per character
    bool PressKey(CWnd* target, UINT vk, unsigned mods = 0);    // mods: 1 Shift, 2 Ctrl, 4 Alt
    bool Select(CWnd* parent, int id, int index);               // combo, list box, tab, list
    bool SelectText(CWnd* parent, int id, const CString& text); // combo or list box entry
    bool ToggleSelect(CWnd* parent, int id, int index);         // extended list boxes
    bool ClickCell(CWnd* parent, int id, int row, int col);
    bool SelectTreeItem(CWnd* parent, int id, const CString& text);
    bool Scroll(CWnd* parent, int id, UINT code, int pos = 0);
    bool ChooseMenu(CWnd* wnd, UINT id);
    std::vector<MenuItemState> OpenMenu(CWnd* wnd, int popupIndex);
    bool ClickToolbar(CWnd* wnd, UINT id);
    CString ToolTip(CWnd* wnd, UINT id);
    bool CloseBox(CWnd* wnd);
    // A click at a point of a top-level window's client area, on whatever control is there.
    bool ClickAt(CWnd* wnd, CPoint pt);

    // ---- reading
    static CWnd* Item(CWnd* parent, int id);
    // One line per window of the tree: kind, id, place, flags and text.
    static std::string Describe(CWnd* wnd);

    // ---- backend
    void ModalStarted(CWnd* wnd) override;
    void ModalEnded(CWnd* wnd) override;
    int ShowMessageBox(CWnd* owner, const CString& text, const CString& caption, UINT type) override;
    void WaitForEvents(CWinApp& app, CWnd* modal) override;
    // Only the virtual clock moves; no timer fires.
    void Pause(unsigned ms) override { m_now += ms; }
    uint64_t NowMs() override { return m_now; }
    CSize ScreenSize() override { return m_screen; }
    std::vector<CRect> Monitors() override;
    CRect FrameMargins(const CWnd* wnd) override;
    std::vector<CString> FontFamilies() override { return m_fontFamilies; }
    void SetWaitCursor(bool on) override;
    void Beep(UINT) override { ++m_beeps; }
    void BringToFront(CWnd* wnd) override { m_raised.push_back(wnd); }
    const std::vector<CWnd*>& Raised() const { return m_raised; }

    void Fail(const std::string& what);

private:
    struct Expectation {
        enum class Kind { Box, Dialog };
        Kind kind = Kind::Box;
        int answer = 0;
        CString text;
        uint64_t afterMs = 0;
        UINT templateId = 0;
        std::function<void(CDialog&)> script;
    };
    struct Attached {
        bool isBox = false;
        int answer = 0;
        uint64_t afterMs = 0;
        std::function<void(CDialog&)> script;
        bool ran = false;
        long autoTicks = 0;
    };
    bool Input(CWnd* target, const char* what, const std::function<bool()>& action);
    static std::string Name(CWnd* w);

    std::deque<Expectation> m_expect;
    std::map<CWnd*, Attached> m_attached;
    std::vector<BoxRecord> m_boxes;
    std::vector<DialogRecord> m_dialogs;
    std::vector<std::string> m_failures;
    std::function<void(const std::string&)> m_onFailure;
    std::vector<CWnd*> m_raised;
    uint64_t m_now = 0;
    CSize m_screen{1920, 1080};
    std::vector<CRect> m_monitors; // empty: one, the screen
    CRect m_frame;
    std::vector<CString> m_fontFamilies;
    int m_waitCursor = 0;
    int m_beeps = 0;
    CWinApp* m_app = nullptr;
};
