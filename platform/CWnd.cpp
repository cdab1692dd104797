/*
 * Implements the window object: a tree of parent and child links, creation and destruction, and
 * the state of text, visibility, enabling, font, icon, place and menu. Each state change goes to
 * the backend through Changed, and only while the window is created. Messages go first to the
 * message map, last-added entry first, and then to the virtual handlers. SendMessage and
 * PostMessage go through the current CWinApp when there is one. Unlink, CreateEx, SetParent and
 * SubclassDlgItem keep m_parent and the parent's m_children in step, so a window is listed under
 * at most the parent it points to.
 */
#include "platform/CWnd.h"

#include <algorithm>

#include "platform/CMenu.h"
#include "platform/CWinApp.h"
#include "platform/Monitors.h"

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    // Handlers of a derived class must not run from here: that part of the object is gone.
    m_map.clear();
    // DestroyWindow is called while m_map is already empty, so the WM_DESTROY it sends reaches
    // only the virtual OnDestroy.
    if (m_created)
        DestroyWindow();
    // Without this, the parent's child list would keep a pointer to a destroyed object.
    Unlink();
    // Children outlive nothing: a child object still linked loses its parent pointer.
    for (CWnd* c : m_children)
        c->m_parent = nullptr;
    m_children.clear();
}

// Removes every entry of this from the parent's list, not just the first. With no parent it does
// nothing.
void CWnd::Unlink()
{
    if (m_parent) {
        auto& v = m_parent->m_children;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
        m_parent = nullptr;
    }
}

bool CWnd::CreateEx(WndKind kind, const CString& text, DWORD style, const CRect& rect, CWnd* parent, UINT id)
{
    // A second CreateEx on a live window fails and changes nothing.
    if (m_created)
        return false;
    m_kind = kind;
    m_text = text;
    m_style = style;
    m_rect = rect;
    m_id = static_cast<int>(id);
    m_visible = (style & WS_VISIBLE) != 0;
    m_enabled = (style & WS_DISABLED) == 0;
    // Leaves any earlier parent first, so an object placed with SetParent before creation is not
    // listed twice.
    Unlink();
    // WS_CHILD decides the link: a child gets a parent and joins its list, while a top-level
    // window takes the argument as owner. A child keeps whatever owner it had.
    m_parent = (style & WS_CHILD) ? parent : nullptr;
    if (!(style & WS_CHILD))
        m_owner = parent;
    if (m_parent)
        m_parent->m_children.push_back(this);
    // Set before OnCreated, so Changed calls made there already reach the backend.
    m_created = true;
    OnCreated();
    if (CWinApp* app = CWinApp::Current())
        app->WindowCreated(this);
    return true;
}

bool CWnd::DestroyWindow()
{
    if (!m_created)
        return false;
    // WM_DESTROY goes to this window before its children, so a parent's handler still sees live
    // children.
    CWinApp* app = CWinApp::Current();
    if (app)
        app->CallWndProc(this, WM_DESTROY, 0, 0);
    // Children first (copy: destroying unlinks nothing, but a handler may).
    std::vector<CWnd*> kids = m_children;
    for (CWnd* c : kids)
        if (c->m_created)
            c->DestroyWindow();
    // Done after the children, so no WM_TIMER is queued for this window or any of its children
    // once they are gone.
    if (app) {
        app->KillTimers(this);
        app->WindowDestroyed(this);
    }
    if (m_menu)
        m_menu->SetWindow(nullptr);
    // Cleared last, so Changed calls from the teardown above still reach the backend. A second
    // DestroyWindow then returns false.
    m_created = false;
    return true;
}

bool CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    // Returns true with no work when the item already is this object, and false when the parent
    // has no child with that id.
    if (!parent || m_created)
        return false;
    CWnd* old = parent->GetDlgItem(static_cast<int>(id));
    if (!old || old == this)
        return old == this;
    TakeOverFrom(*old);
    // Same place in the parent's list.
    auto& v = parent->m_children;
    auto it = std::find(v.begin(), v.end(), old);
    m_parent = parent;
    if (it != v.end())
        *it = this;
    else
        v.push_back(this);
    // The old object is left unlinked and not created, so its destructor neither sends WM_DESTROY
    // nor tells the backend anything.
    old->m_parent = nullptr;
    // The old object's children (none for controls) stay with it.
    m_created = true;
    old->m_created = false;
    // The widget moves with the window, so the backend creates nothing new.
    m_peer = old->m_peer;
    old->m_peer = nullptr;
    if (CWinApp* app = CWinApp::Current()) {
        app->WindowCreated(this);
        // Focus moves to this object before the old one is forgotten, so Focus never names an
        // unregistered window.
        if (app->Focus() == old)
            app->SetFocusWindow(this);
        app->WindowDestroyed(old);
        if (app->Backend())
            app->Backend()->WindowReplaced(old, this);
    }
    // The backend's widget now belongs to this object, so every property is pushed again.
    Changed(ChangeAll);
    return true;
}

void CWnd::TakeOverFrom(CWnd& old)
{
    // An IconButton object that takes over a PushButton stays an IconButton. In every other case
    // the old object's kind is copied.
    m_kind = old.m_kind == WndKind::PushButton && Kind() == WndKind::IconButton ? WndKind::IconButton : old.m_kind;
    m_id = old.m_id;
    m_text = old.m_text;
    m_rect = old.m_rect;
    m_style = old.m_style;
    m_visible = old.m_visible;
    m_enabled = old.m_enabled;
    m_fontCopy = old.m_fontCopy;
    m_hasFont = old.m_hasFont;
    m_owner = old.m_owner;
}

// Follows m_parent only, never the owner. A window with no parent returns itself.
CWnd* CWnd::GetTopLevelParent()
{
    CWnd* w = this;
    while (w->m_parent)
        w = w->m_parent;
    return w;
}

// Searches only direct children and returns the first one in list order with that id.
CWnd* CWnd::GetDlgItem(int id) const
{
    for (CWnd* c : m_children)
        if (c->m_id == id)
            return c;
    return nullptr;
}

bool CWnd::IsChild(const CWnd* wnd) const
{
    // Starts at wnd's parent, so a window is not its own child. A descendant at any depth counts,
    // and null gives false.
    for (const CWnd* p = wnd ? wnd->m_parent : nullptr; p; p = p->m_parent)
        if (p == this)
            return true;
    return false;
}

CWnd* CWnd::SetParent(CWnd* parent)
{
    CWnd* old = m_parent;
    // A null parent, this window itself, or the current parent leaves everything as it was. Only
    // the link changes here: the style is left as it is.
    if (parent == old || parent == this || !parent)
        return old;
    Unlink();
    m_parent = parent;
    parent->m_children.push_back(this);
    if (CWinApp* app = CWinApp::Current(); app && app->Backend() && m_created)
        app->Backend()->WindowReparented(this);
    return old;
}

void CWnd::SetWindowPosAfter(CWnd* after)
{
    if (!m_parent)
        return;
    auto& v = m_parent->m_children;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    // With a null after, the window goes to the front of the list. When after is not found, it
    // goes to the end. Otherwise it goes right behind after. ChildWindowFromPoint treats later
    // entries as drawn on top.
    auto it = after ? std::find(v.begin(), v.end(), after) : v.end();
    if (it == v.end())
        v.insert(after ? v.end() : v.begin(), this);
    else
        v.insert(it + 1, this);
    m_parent->Changed(ChangeContent);
}

void CWnd::SetWindowText(const CString& text)
{
    // Setting the same text sends no change notice.
    if (m_text == text)
        return;
    m_text = text;
    Changed(ChangeText);
}

void CWnd::SetDlgItemText(int id, const CString& text)
{
    if (CWnd* w = GetDlgItem(id))
        w->SetWindowText(text);
}

CString CWnd::GetDlgItemText(int id) const
{
    CWnd* w = GetDlgItem(id);
    return w ? w->GetWindowText() : CString();
}

bool CWnd::ShowWindow(int cmd)
{
    // Returns the visibility before the call. Every command other than SW_HIDE shows the window,
    // including SW_MINIMIZE.
    bool was = m_visible;
    bool show = cmd != SW_HIDE;
    // m_showCmd keeps the last size state: SW_MINIMIZE is stored as SW_SHOWMINIMIZED and
    // SW_RESTORE as SW_SHOWNORMAL, while SW_SHOW and similar commands leave it alone.
    if (cmd == SW_SHOWMINIMIZED || cmd == SW_MINIMIZE || cmd == SW_SHOWMAXIMIZED || cmd == SW_RESTORE ||
        cmd == SW_SHOWNORMAL)
        m_showCmd = cmd == SW_MINIMIZE ? SW_SHOWMINIMIZED : cmd == SW_RESTORE ? SW_SHOWNORMAL : cmd;
    // Restore and minimise notify even when visibility does not change. For example, minimising a
    // window that is already visible still sends ChangeVisible, so the backend sees the new
    // m_showCmd.
    if (show != was || cmd == SW_RESTORE || cmd == SW_SHOWMINIMIZED || cmd == SW_MINIMIZE) {
        m_visible = show;
        if (show)
            m_style |= WS_VISIBLE;
        else
            m_style &= ~WS_VISIBLE;
        Changed(ChangeVisible);
    }
    return was;
}

bool CWnd::IsWindowVisible() const
{
    // A window counts as visible only when it and every ancestor are shown.
    for (const CWnd* w = this; w; w = w->m_parent)
        if (!w->m_visible)
            return false;
    return true;
}

bool CWnd::TakesKeys() const
{
    // The loop stops before the top-level window, whose own state is not checked. A top-level
    // window always returns true, and a child returns false when it or any non-top ancestor is
    // hidden or disabled.
    for (const CWnd* w = this; w->m_parent; w = w->m_parent)
        if (!w->m_visible || !w->m_enabled)
            return false;
    return true;
}

bool CWnd::EnableWindow(bool enable)
{
    // Returns whether the window was disabled before the call. WS_DISABLED is kept in step with
    // m_enabled.
    bool wasDisabled = !m_enabled;
    if (m_enabled != enable) {
        m_enabled = enable;
        if (enable)
            m_style &= ~WS_DISABLED;
        else
            m_style |= WS_DISABLED;
        Changed(ChangeEnabled);
    }
    return wasDisabled;
}

void CWnd::SetFont(const CFont* font, bool)
{
    if (!font) {
        m_hasFont = false;
    } else {
        // The font is copied, so the caller's CFont need not outlive the window. A null font makes
        // GetFont fall back to the parent's font.
        m_fontCopy = *font;
        m_hasFont = true;
    }
    Changed(ChangeFont);
}

const CFont* CWnd::GetFont() const
{
    if (m_hasFont)
        return &m_fontCopy;
    // Inherits from the nearest ancestor that has its own font, and gives null when none does.
    return m_parent ? m_parent->GetFont() : nullptr;
}

void CWnd::SetIcon(int iconId, bool big)
{
    (big ? m_bigIcon : m_smallIcon) = iconId;
    Changed(ChangeIcon);
}

void CWnd::MoveWindow(int x, int y, int cx, int cy, bool repaint)
{
    MoveWindow(CRect(x, y, x + cx, y + cy), repaint);
}

void CWnd::MoveWindow(const CRect& rect, bool)
{
    // m_rect is in the parent's client coordinates. The repaint flag is ignored.
    bool sized = rect.Width() != m_rect.Width() || rect.Height() != m_rect.Height();
    if (rect == m_rect)
        return;
    m_rect = rect;
    Changed(ChangePlace);
    // WM_SIZE is sent only when the size changed on a created window. Width goes in the low 16
    // bits and height in the high 16 bits: 300 by 200 gives 0x00C8012C, which WindowProc splits
    // back with LOWORD and HIWORD.
    if (sized && m_created)
        SendMessage(WM_SIZE, 0, static_cast<LPARAM>((rect.Width() & 0xFFFF) | ((rect.Height() & 0xFFFF) << 16)));
}

void CWnd::GetWindowRect(CRect* rect) const
{
    *rect = m_rect;
    if (m_parent)
        m_parent->ClientToScreen(rect);
}

// The client area is the whole window at the origin: no frame or title bar is taken off.
void CWnd::GetClientRect(CRect* rect) const { *rect = CRect(0, 0, m_rect.Width(), m_rect.Height()); }

void CWnd::ClientToScreen(CPoint* pt) const
{
    // Adds the left and top of this window and every ancestor. For a child at (10,20) inside a
    // top-level window at (100,50), the point (0,0) becomes (110,70).
    for (const CWnd* w = this; w; w = w->m_parent) {
        pt->x += w->m_rect.left;
        pt->y += w->m_rect.top;
    }
}

void CWnd::ScreenToClient(CPoint* pt) const
{
    for (const CWnd* w = this; w; w = w->m_parent) {
        pt->x -= w->m_rect.left;
        pt->y -= w->m_rect.top;
    }
}

void CWnd::ClientToScreen(CRect* rect) const
{
    // Offsets the rectangle by the screen position of this window's client origin.
    CPoint p(0, 0);
    ClientToScreen(&p);
    rect->OffsetRect(p.x, p.y);
}

void CWnd::ScreenToClient(CRect* rect) const
{
    CPoint p(0, 0);
    ScreenToClient(&p);
    rect->OffsetRect(p.x, p.y);
}

void CWnd::CenterWindow(CWnd* alternateOwner)
{
    CWnd* owner = alternateOwner ? alternateOwner : GetOwner();
    // An owner shown at no size (the hidden frame) has no middle to centre on: the window the
    // official works in (the one holding the focus) is used instead, else the screen.
    auto usable = [this](CWnd* w) {
        if (!w || w == this || !w->IsWindowVisible())
            return false;
        CRect r;
        w->GetWindowRect(&r);
        return !r.IsRectEmpty();
    };
    CWinApp* app = CWinApp::Current();
    CWnd* active = app && app->Focus() ? app->Focus()->GetTopLevelParent() : nullptr;
    CWnd* over = usable(owner) ? owner : usable(active) ? active : nullptr;
    CRect area;
    // A child centres in its parent's client area whatever its owner is.
    if (m_parent) {
        m_parent->GetClientRect(&area);
    } else if (over) {
        over->GetWindowRect(&area);
    } else {
        CSize s(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
        area = CRect(0, 0, s.cx, s.cy);
    }
    int w = m_rect.Width(), h = m_rect.Height();
    // For an area of (0,0,800,600) and a 200 by 100 window, x is 300 and y is 250.
    int x = area.left + (area.Width() - w) / 2;
    int y = area.top + (area.Height() - h) / 2;
    CRect place(x, y, x + w, y + h);
    // Centred by its client area, a top-level window keeps its frame and title bar on the screen
    // too, as the framework keeps a centred window inside the screen.
    if (!m_parent)
        place = KeepWindowOnMonitors(this, place);
    MoveWindow(place);
}

CWnd* CWnd::ChildWindowFromPoint(CPoint pt)
{
    // Later children are drawn on top: search from the end.
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        CWnd* c = *it;
        // The point is in this window's client coordinates. A hidden child is skipped together
        // with everything inside it. The result is the deepest hit, or null when the point lies on
        // no child.
        if (!c->m_visible || !c->m_rect.PtInRect(pt))
            continue;
        // Group boxes only frame other controls.
        if (c->Kind() == WndKind::GroupBox)
            continue;
        CPoint inner(pt.x - c->m_rect.left, pt.y - c->m_rect.top);
        if (CWnd* deeper = c->ChildWindowFromPoint(inner))
            return deeper;
        return c;
    }
    return nullptr;
}

// Only tells the backend the state changed; the erase flag is ignored.
void CWnd::Invalidate(bool) { Changed(ChangeState); }

CWnd* CWnd::SetFocus()
{
    // Returns the previous focus. Without an application it returns null and moves nothing.
    CWinApp* app = CWinApp::Current();
    CWnd* old = app ? app->Focus() : nullptr;
    if (app)
        app->SetFocusWindow(this);
    return old;
}

CWnd* CWnd::GetFocus()
{
    CWinApp* app = CWinApp::Current();
    return app ? app->Focus() : nullptr;
}

bool CWnd::SetMenu(CMenu* menu)
{
    // The menu this window had before stops pointing at it. SetMenu always returns true.
    if (m_menu && m_menu != menu)
        m_menu->SetWindow(nullptr);
    m_menu = menu;
    if (menu)
        menu->SetWindow(this);
    Changed(ChangeMenu);
    return true;
}

void CWnd::DrawMenuBar() { Changed(ChangeMenu); }

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    CWinApp* app = CWinApp::Current();
    // Without an application the handler runs directly, so nothing catches what it throws.
    if (!app)
        return WindowProc(message, wParam, lParam);
    return app->SendWndProc(this, message, wParam, lParam);
}

bool CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    CWinApp* app = CWinApp::Current();
    // Fails only when there is no application to queue the message.
    if (!app)
        return false;
    app->Post(this, message, wParam, lParam);
    return true;
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, bool deep)
{
    // Works on a copy, so a handler that adds or removes children does not upset the walk.
    std::vector<CWnd*> kids = m_children;
    for (CWnd* c : kids) {
        c->SendMessage(message, wParam, lParam);
        if (deep)
            c->SendMessageToDescendants(message, wParam, lParam, true);
    }
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Map entries for plain messages first, the most derived class's last-added entry first.
    for (auto it = m_map.rbegin(); it != m_map.rend(); ++it)
        if (it->type == MsgMapEntry::Type::Message && it->message == message && it->message_)
            return it->message_(wParam, lParam);

    switch (message) {
    case WM_COMMAND:
        // Returns 1 when a map entry took the command.
        return OnCommand(wParam, lParam) ? 1 : 0;
    case WM_NOTIFY: {
        LRESULT result = 0;
        OnNotify(wParam, lParam, &result);
        return result;
    }
    case WM_TIMER:
        OnTimer(wParam);
        return 0;
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_DESTROY:
        OnDestroy();
        return 0;
    case WM_SIZE:
        OnSize(static_cast<UINT>(wParam), LOWORD(static_cast<uintptr_t>(lParam)),
               HIWORD(static_cast<uintptr_t>(lParam)));
        return 0;
    case WM_INITMENUPOPUP:
        OnInitMenuPopup(reinterpret_cast<CMenu*>(wParam), LOWORD(static_cast<uintptr_t>(lParam)),
                        HIWORD(static_cast<uintptr_t>(lParam)) != 0);
        return 0;
    case WM_SYSCOMMAND:
        OnSysCommand(static_cast<UINT>(wParam), lParam);
        return 0;
    case WM_HSCROLL:
        OnHScroll(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<CWnd*>(lParam));
        return 0;
    case WM_VSCROLL:
        OnVScroll(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<CWnd*>(lParam));
        return 0;
    case WM_SETFOCUS:
        OnSetFocus(reinterpret_cast<CWnd*>(wParam));
        return 0;
    case WM_KILLFOCUS:
        OnKillFocus(reinterpret_cast<CWnd*>(wParam));
        return 0;
    case WM_CHAR:
        // Key handlers always get a repeat count of 1 and no flags.
        OnChar(static_cast<UINT>(wParam), 1, 0);
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(static_cast<UINT>(wParam), 1, 0);
        return 0;
    default:
        return DefWindowProc(message, wParam, lParam);
    }
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_SETTEXT:
        return 0;
    case WM_SYSCOMMAND:
        // Closing from the system menu is posted, so WM_CLOSE, and by default OnClose and
        // DestroyWindow, runs later from the queue rather than inside the sender.
        if (wParam == SC_CLOSE)
            PostMessage(WM_CLOSE);
        return 0;
    default:
        return 0;
    }
}

bool CWnd::PreTranslateMessage(MSG*) { return false; }

bool CWnd::TranslateAccelerator(const CAccelTable* table, MSG* msg)
{
    // Only key-down messages are looked up, with the modifiers the application recorded for the
    // last key.
    if (!table || !msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return false;
    CWinApp* app = CWinApp::Current();
    unsigned mods = app ? app->KeyMods() : 0;
    UINT cmd = table->Find(static_cast<UINT>(msg->wParam), mods);
    if (!cmd)
        return false;
    // A disabled command is never run from its key: ask its update handler, else its menu item.
    CCmdUI ui;
    ui.m_nID = cmd;
    bool enabled = true;
    // When an update handler runs, the command is enabled unless that handler disabled it. Without
    // one, the menu item's state decides. A disabled window blocks every command.
    if (OnCmdUpdate(&ui)) {
        enabled = !ui.m_enableChanged || ui.m_enabled;
    } else if (m_menu) {
        if (const CMenu::Item* it = m_menu->FindItem(cmd))
            enabled = it->IsEnabled();
    }
    if (!IsWindowEnabled())
        enabled = false;
    if (enabled)
        SendMessage(WM_COMMAND, MAKEWPARAM(cmd, 1), 0);
    // Returns true whenever the key maps to a command, even a disabled one, so the key is taken
    // and goes no further.
    return true;
}

bool CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT id = LOWORD(wParam);
    UINT code = HIWORD(wParam);
    // Menu items and accelerators come without a control: they are plain commands.
    if (lParam == 0)
        code = BN_CLICKED;
    // Id ranges are inclusive, and the entry added last wins. The method returns false when
    // nothing matches.
    for (auto it = m_map.rbegin(); it != m_map.rend(); ++it) {
        if (it->type == MsgMapEntry::Type::Command && it->code == code && id >= it->idFirst && id <= it->idLast &&
            it->command) {
            it->command(id);
            return true;
        }
    }
    return false;
}

bool CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result)
{
    // lParam must point to an NMHDR. When no entry matches, *result keeps the 0 set in WindowProc.
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (!hdr)
        return false;
    for (auto it = m_map.rbegin(); it != m_map.rend(); ++it) {
        if (it->type == MsgMapEntry::Type::Notify && it->code == hdr->code && hdr->idFrom >= it->idFirst &&
            hdr->idFrom <= it->idLast && it->notify) {
            it->notify(hdr, result);
            return true;
        }
    }
    return false;
}

bool CWnd::OnCmdUpdate(CCmdUI* cmdUI)
{
    // Returns true when a handler ran, even if it changed nothing. Callers check the m_*Changed
    // flags for what it set.
    for (auto it = m_map.rbegin(); it != m_map.rend(); ++it) {
        if (it->type == MsgMapEntry::Type::Update && cmdUI->m_nID >= it->idFirst && cmdUI->m_nID <= it->idLast &&
            it->update) {
            it->update(cmdUI);
            return true;
        }
    }
    return false;
}

bool CWnd::HasCommandHandler(UINT id) const
{
    // Counts only BN_CLICKED entries, the ones a menu item or accelerator reaches.
    for (const auto& e : m_map)
        if (e.type == MsgMapEntry::Type::Command && e.code == BN_CLICKED && id >= e.idFirst && id <= e.idLast)
            return true;
    return false;
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT periodMs)
{
    CWinApp* app = CWinApp::Current();
    // Returns 0 when there is no application.
    return app ? app->SetTimer(this, id, periodMs) : 0;
}

bool CWnd::KillTimer(UINT_PTR id)
{
    CWinApp* app = CWinApp::Current();
    return app && app->KillTimer(this, id);
}

void CWnd::OnTimer(UINT_PTR) {}

void CWnd::OnClose() { DestroyWindow(); }

void CWnd::OnSize(UINT, int, int) {}

void CWnd::OnInitMenuPopup(CMenu* popup, UINT, bool sysMenu)
{
    if (!popup || sysMenu)
        return;
    // Each item asks its update handler for text, enabled and check state.
    for (int i = 0; i < popup->GetMenuItemCount(); ++i) {
        CMenu::Item* it = popup->ItemAt(i);
        // Separators and items that open submenus have no command to update.
        if (!it || it->IsSeparator() || it->popup)
            continue;
        CCmdUI ui;
        ui.m_nID = it->id;
        ui.m_nIndex = static_cast<UINT>(i);
        ui.m_pMenu = popup;
        if (!OnCmdUpdate(&ui))
            continue;
        if (ui.m_enableChanged)
            popup->EnableMenuItem(static_cast<UINT>(i), MF_BYPOSITION | (ui.m_enabled ? MF_ENABLED : MF_GRAYED));
        if (ui.m_checkChanged)
            popup->CheckMenuItem(static_cast<UINT>(i), MF_BYPOSITION | (ui.m_check ? MF_CHECKED : MF_UNCHECKED));
        if (ui.m_textChanged)
            popup->ModifyMenu(static_cast<UINT>(i), MF_BYPOSITION | (popup->GetMenuState(i, MF_BYPOSITION) &
                                                                     (MF_GRAYED | MF_CHECKED)),
                              it->id, ui.m_text);
    }
}

void CWnd::OnSysCommand(UINT id, LPARAM lParam) { DefWindowProc(WM_SYSCOMMAND, id, lParam); }

void CWnd::OnHScroll(UINT, UINT, CWnd*) {}
void CWnd::OnVScroll(UINT, UINT, CWnd*) {}
void CWnd::OnChar(UINT, UINT, UINT) {}
void CWnd::OnKeyDown(UINT, UINT, UINT) {}

void CWnd::Changed(unsigned what)
{
    // Silent before CreateEx and after DestroyWindow, and also when there is no application or
    // backend.
    if (!m_created)
        return;
    CWinApp* app = CWinApp::Current();
    if (app && app->Backend())
        app->Backend()->WindowChanged(this, what);
}

bool CWnd::GetWindowPlacement(Placement* wp) const
{
    if (!wp)
        return false;
    *wp = Placement();
    // A hidden window reports SW_HIDE. Otherwise it reports the last size state ShowWindow
    // recorded. rcNormal is in screen coordinates and every other field keeps its default.
    wp->showCmd = static_cast<uint32_t>(m_visible ? m_showCmd : SW_HIDE);
    GetWindowRect(&wp->rcNormal);
    return true;
}

bool CWnd::SetWindowPlacement(const Placement* wp)
{
    // A length other than 44 is refused and nothing moves.
    if (!wp || wp->length != 44)
        return false;
    CRect r = wp->rcNormal;
    // The rectangle arrives in screen coordinates and is turned into the parent's client
    // coordinates, as MoveWindow expects.
    if (m_parent)
        m_parent->ScreenToClient(&r);
    MoveWindow(r);
    if (wp->showCmd == SW_HIDE)
        ShowWindow(SW_HIDE);
    else if (m_visible || wp->showCmd != SW_SHOWNORMAL)
        ShowWindow(static_cast<int>(wp->showCmd));
    return true;
}

namespace {
bool EnumInto(CWnd* parent, bool (*proc)(CWnd*, LPARAM), LPARAM param)
{
    // Depth-first, each child before its own children. The first false from proc ends the whole
    // walk.
    std::vector<CWnd*> kids = parent->Children();
    for (CWnd* c : kids) {
        if (!proc(c, param))
            return false;
        if (!EnumInto(c, proc, param))
            return false;
    }
    return true;
}
} // namespace

void EnumChildWindows(CWnd* parent, bool (*proc)(CWnd*, LPARAM), LPARAM param)
{
    // The parent itself is never passed to proc. A null parent or proc does nothing.
    if (parent && proc)
        EnumInto(parent, proc, param);
}
