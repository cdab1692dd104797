// The window object every screen and control is built on. A window holds its own state (text,
// place, visibility, enabled state, font, control contents) so that the program's behaviour does
// not depend on a toolkit: the backend only mirrors that state on screen and turns the user's
// input into the same calls the headless tests make (see platform/Headless.h).
//
// Messages: SendMessage runs the window's WindowProc at once (through the application, which
// catches any exception a handler lets out and shows "Internal application error.", but lets a
// handler cut short by a close from outside cut its sender short too); PostMessage queues it for
// the message loop. WindowProc first looks in the window's message map, then falls
// back on the virtual handlers below (OnCommand, OnNotify, OnTimer, OnClose, ...).
//
// Message maps are filled in the constructor of each class, most-derived entries win:
//     MapCommand(1072, &CMyDlg::OnFind);                       // button click, menu item, accelerator
//     MapControl(CBN_SELCHANGE, 1432, &CMyDlg::OnTypeChanged); // any command notification code
//     MapNotify(NM_CLICK, 1423, &CMyDlg::OnGridClick);         // WM_NOTIFY: void (NMHDR*, LRESULT*)
//     MapUpdate(32785, &CMyDlg::OnUpdateExit);                 // command state: void (CCmdUI*)
//     MapMessage(WM_USER + 1, &CMyDlg::OnDragStart);           // LRESULT (WPARAM, LPARAM)
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "foundation/CString.h"
#include "platform/CFont.h"
#include "platform/WinTypes.h"

class CMenu;
class CCmdUI;
class CWinApp;
class CAccelTable;

// What a window is; the backend draws each kind with its own widget.
enum class WndKind {
    Window,
    Dialog,
    Static,
    Icon,
    GroupBox,
    Edit,
    PushButton,
    CheckBox,
    RadioButton,
    ComboBox,
    ListBox,
    ListCtrl,
    ScrollBar,
    Progress,
    Tab,
    Tree,
    IconButton,
    Picture,
    Grid,
    ToolBar,
};

// Parts of a window's state, told to the backend when they change.
enum WndChange : unsigned {
    ChangeText = 1u << 0,
    ChangePlace = 1u << 1,
    ChangeVisible = 1u << 2,
    ChangeEnabled = 1u << 3,
    ChangeFont = 1u << 4,
    ChangeState = 1u << 5,   // check state, selection, position
    ChangeContent = 1u << 6, // list items, grid cells, tree items, tool-bar buttons
    ChangeMenu = 1u << 7,
    ChangeIcon = 1u << 8,
    ChangeColour = 1u << 9,
    ChangeFocus = 1u << 10,
    ChangeAll = 0xFFFFFFFFu,
};

// One way a message reaches a handler.
struct MsgMapEntry {
    enum class Type { Command, Notify, Update, Message };
    Type type = Type::Command;
    UINT message = 0; // Message entries
    UINT code = 0;    // Command (notification code) and Notify entries
    UINT idFirst = 0, idLast = 0;
    std::function<void(UINT)> command;
    std::function<void(NMHDR*, LRESULT*)> notify;
    std::function<void(CCmdUI*)> update;
    std::function<LRESULT(WPARAM, LPARAM)> message_;
};

class CWnd {
public:
    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    virtual WndKind Kind() const { return WndKind::Window; }

    // Creation of a plain window; dialogs and controls are normally created from a template.
    bool CreateEx(WndKind kind, const CString& text, DWORD style, const CRect& rect, CWnd* parent, UINT id);
    virtual bool DestroyWindow();
    bool IsCreated() const { return m_created; }
    // Takes over the control with that id in the parent (which is destroyed-free: the old object
    // hands its state to this one). Used by DDX_Control to bind a member to a template control.
    bool SubclassDlgItem(UINT id, CWnd* parent);

    // Tree.
    CWnd* GetParent() const { return m_parent; }
    CWnd* GetOwner() const { return m_owner ? m_owner : m_parent; }
    void SetOwner(CWnd* owner) { m_owner = owner; }
    CWnd* GetTopLevelParent();
    const std::vector<CWnd*>& Children() const { return m_children; }
    CWnd* GetDlgItem(int id) const;
    int GetDlgCtrlID() const { return m_id; }
    bool IsChild(const CWnd* wnd) const;
    // Gives a child window to another parent (it keeps its place in the new parent's client area).
    CWnd* SetParent(CWnd* parent);
    // Moves this window in its parent's list of children directly after another (null: first).
    void SetWindowPosAfter(CWnd* after);

    // Text.
    virtual void SetWindowText(const CString& text);
    CString GetWindowText() const { return m_text; }
    void GetWindowText(CString& text) const { text = m_text; }
    void SetDlgItemText(int id, const CString& text);
    CString GetDlgItemText(int id) const;

    // State.
    bool ShowWindow(int cmd);
    bool IsWindowVisible() const;       // this window and all its parents are shown
    bool GetShownFlag() const { return m_visible; }
    bool EnableWindow(bool enable = true);
    bool IsWindowEnabled() const { return m_enabled; }
    // Whether keys typed while it has the focus reach it: it and its parents up to its top-level
    // window are shown and enabled. A control hidden or disabled while it has the focus keeps the
    // focus, but the keys typed meanwhile reach no control.
    bool TakesKeys() const;
    DWORD GetStyle() const { return m_style; }
    void SetFont(const CFont* font, bool redraw = true);
    const CFont* GetFont() const;
    void SetIcon(int iconId, bool big);
    int GetIconId(bool big) const { return big ? m_bigIcon : m_smallIcon; }
    int ShowCmd() const { return m_showCmd; }

    // Places, in pixels: a child's rectangle is in its parent's client coordinates; a top-level
    // window's rectangle is its client area on the screen.
    void MoveWindow(int x, int y, int cx, int cy, bool repaint = true);
    void MoveWindow(const CRect& rect, bool repaint = true);
    void GetWindowRect(CRect* rect) const;  // on the screen
    void GetClientRect(CRect* rect) const;  // 0, 0, width, height
    CRect PlaceInParent() const { return m_rect; }
    void ScreenToClient(CRect* rect) const;
    void ClientToScreen(CRect* rect) const;
    void ScreenToClient(CPoint* pt) const;
    void ClientToScreen(CPoint* pt) const;
    void CenterWindow(CWnd* alternateOwner = nullptr);
    // Child window under a point of the client area (deepest visible one), or null.
    CWnd* ChildWindowFromPoint(CPoint pt);

    void Invalidate(bool erase = true);
    void UpdateWindow() {}
    void RedrawWindow() { Invalidate(); }

    // Focus (application-wide).
    CWnd* SetFocus();
    static CWnd* GetFocus();

    // Menus.
    bool SetMenu(CMenu* menu);
    CMenu* GetMenu() const { return m_menu; }
    void DrawMenuBar();

    // Messages.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    bool PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, bool deep = true);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Keyboard and mouse input before it is dispatched; true consumes it.
    virtual bool PreTranslateMessage(MSG* msg);
    // Runs the accelerator table on a key message; a match whose command is disabled is consumed
    // without running the command.
    bool TranslateAccelerator(const CAccelTable* table, MSG* msg);

    // Command routing.
    virtual bool OnCommand(WPARAM wParam, LPARAM lParam);
    virtual bool OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Runs the update handler of a command; false when the window has none.
    virtual bool OnCmdUpdate(CCmdUI* cmdUI);
    // True when the window's map has a command handler for the id.
    bool HasCommandHandler(UINT id) const;

    // Timers: WM_TIMER / OnTimer with the id every period.
    UINT_PTR SetTimer(UINT_PTR id, UINT periodMs);
    bool KillTimer(UINT_PTR id);

    // Handlers reached when the map has no entry.
    virtual void OnTimer(UINT_PTR id);
    virtual void OnClose();
    virtual void OnDestroy() {}
    virtual void OnSize(UINT type, int cx, int cy);
    virtual void OnInitMenuPopup(CMenu* popup, UINT index, bool sysMenu);
    virtual void OnSysCommand(UINT id, LPARAM lParam);
    virtual void OnHScroll(UINT code, UINT pos, CWnd* scrollBar);
    virtual void OnVScroll(UINT code, UINT pos, CWnd* scrollBar);
    virtual void OnSetFocus(CWnd*) {}
    virtual void OnKillFocus(CWnd*) {}
    virtual void OnChar(UINT ch, UINT repeat, UINT flags);
    virtual void OnKeyDown(UINT vk, UINT repeat, UINT flags);

    // Backend's slot for its widget.
    void* m_peer = nullptr;
    // Tells the backend that part of the window's state changed.
    void Changed(unsigned what);

    // Window placement record of the platform (44 bytes when written).
    struct Placement {
        uint32_t length = 44;
        uint32_t flags = 0;
        uint32_t showCmd = SW_SHOWNORMAL;
        CPoint ptMin{-1, -1};
        CPoint ptMax{-1, -1};
        CRect rcNormal;
    };
    bool GetWindowPlacement(Placement* wp) const;
    bool SetWindowPlacement(const Placement* wp);

protected:
    template <class T>
    void MapCommand(UINT id, void (T::*fn)());
    template <class T>
    void MapCommandRange(UINT first, UINT last, void (T::*fn)(UINT));
    template <class T>
    void MapControl(UINT code, UINT id, void (T::*fn)());
    template <class T>
    void MapNotify(UINT code, UINT id, void (T::*fn)(NMHDR*, LRESULT*));
    template <class T>
    void MapUpdate(UINT id, void (T::*fn)(CCmdUI*));
    template <class T>
    void MapUpdateRange(UINT first, UINT last, void (T::*fn)(CCmdUI*));
    template <class T>
    void MapMessage(UINT message, LRESULT (T::*fn)(WPARAM, LPARAM));

    // Copies the window state of a control being taken over (SubclassDlgItem).
    virtual void TakeOverFrom(CWnd& old);

    // Called when the window is created (after it got its place and parent), before WM_CREATE.
    virtual void OnCreated() {}

    // Unlinks this window from its parent (kept for DestroyWindow and the destructor).
    void Unlink();

    friend class CWinApp;
    friend class CDialog;

    WndKind m_kind = WndKind::Window;
    int m_id = 0;
    CWnd* m_parent = nullptr;
    CWnd* m_owner = nullptr;
    std::vector<CWnd*> m_children;
    CString m_text;
    CRect m_rect;
    DWORD m_style = 0;
    bool m_visible = false;
    bool m_enabled = true;
    bool m_created = false;
    int m_showCmd = SW_SHOWNORMAL;
    CFont m_fontCopy;
    bool m_hasFont = false;
    CMenu* m_menu = nullptr;
    int m_smallIcon = 0;
    int m_bigIcon = 0;
    std::vector<MsgMapEntry> m_map;
};

template <class T>
void CWnd::MapCommand(UINT id, void (T::*fn)())
{
    MapCommandRange<CWnd>(id, id, nullptr);
    T* self = static_cast<T*>(this);
    m_map.back().command = [self, fn](UINT) { (self->*fn)(); };
}

template <class T>
void CWnd::MapCommandRange(UINT first, UINT last, void (T::*fn)(UINT))
{
    MsgMapEntry e;
    e.type = MsgMapEntry::Type::Command;
    e.code = BN_CLICKED;
    e.idFirst = first;
    e.idLast = last;
    if (fn) {
        T* self = static_cast<T*>(this);
        e.command = [self, fn](UINT id) { (self->*fn)(id); };
    }
    m_map.push_back(std::move(e));
}

template <class T>
void CWnd::MapControl(UINT code, UINT id, void (T::*fn)())
{
    MsgMapEntry e;
    e.type = MsgMapEntry::Type::Command;
    e.code = code;
    e.idFirst = e.idLast = id;
    T* self = static_cast<T*>(this);
    e.command = [self, fn](UINT) { (self->*fn)(); };
    m_map.push_back(std::move(e));
}

template <class T>
void CWnd::MapNotify(UINT code, UINT id, void (T::*fn)(NMHDR*, LRESULT*))
{
    MsgMapEntry e;
    e.type = MsgMapEntry::Type::Notify;
    e.code = code;
    e.idFirst = e.idLast = id;
    T* self = static_cast<T*>(this);
    e.notify = [self, fn](NMHDR* h, LRESULT* r) { (self->*fn)(h, r); };
    m_map.push_back(std::move(e));
}

template <class T>
void CWnd::MapUpdate(UINT id, void (T::*fn)(CCmdUI*))
{
    MapUpdateRange(id, id, fn);
}

template <class T>
void CWnd::MapUpdateRange(UINT first, UINT last, void (T::*fn)(CCmdUI*))
{
    MsgMapEntry e;
    e.type = MsgMapEntry::Type::Update;
    e.idFirst = first;
    e.idLast = last;
    T* self = static_cast<T*>(this);
    e.update = [self, fn](CCmdUI* ui) { (self->*fn)(ui); };
    m_map.push_back(std::move(e));
}

template <class T>
void CWnd::MapMessage(UINT message, LRESULT (T::*fn)(WPARAM, LPARAM))
{
    MsgMapEntry e;
    e.type = MsgMapEntry::Type::Message;
    e.message = message;
    T* self = static_cast<T*>(this);
    e.message_ = [self, fn](WPARAM w, LPARAM l) { return (self->*fn)(w, l); };
    m_map.push_back(std::move(e));
}

// Command state of a menu item or tool-bar button, handed to update handlers.
class CCmdUI {
public:
    UINT m_nID = 0;
    UINT m_nIndex = 0;
    CMenu* m_pMenu = nullptr;
    CWnd* m_pOther = nullptr; // the tool bar, for its buttons

    virtual ~CCmdUI() = default;
    virtual void Enable(bool on = true) { m_enabled = on; m_enableChanged = true; }
    virtual void SetCheck(int check = 1) { m_check = check; m_checkChanged = true; }
    virtual void SetText(const CString& text) { m_text = text; m_textChanged = true; }

    bool m_enabled = true;
    bool m_enableChanged = false;
    int m_check = 0;
    bool m_checkChanged = false;
    CString m_text;
    bool m_textChanged = false;
};

// Calls proc for every descendant of parent (depth first) until it returns false.
void EnumChildWindows(CWnd* parent, bool (*proc)(CWnd*, LPARAM), LPARAM param);

// Global helpers of the framework.
CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
// The application's message box (CWinApp::DoMessageBox); without an application the plain box.
int AfxMessageBox(const CString& text, UINT type = MB_OK, UINT helpId = 0);
// State of a key while a key message is dispatched: negative when down (Shift, Ctrl, Alt).
short GetKeyState(int vk);
int GetSystemMetrics(int index);
void MessageBeep(UINT type);
