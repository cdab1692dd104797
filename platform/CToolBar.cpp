/*
 * Keeps a list of buttons, where id 0 marks a separator, and derives from it the bar's size, each
 * button's rectangle and hit tests, using fixed button and separator lengths and the docked side
 * taken from the bar style. LoadToolBar fills the list from a resource template. On
 * WM_IDLEUPDATECMDUI the bar queries its owner's update handlers and stores each button's enabled
 * and checked state, and UserClick sends the command of an enabled button to the owner.
 * RepositionBars stacks the visible docked bars inside a window's client rectangle.
 */
#include "platform/CToolBar.h"

#include "platform/CWinApp.h"
#include "platform/Resources.h"

namespace {
constexpr int kSeparator = 8;
constexpr int kGripper = 8;
constexpr int kBorder = 2;
} // namespace

CToolBar::CToolBar() { m_kind = WndKind::ToolBar; }

bool CToolBar::CreateEx(CWnd* parent, DWORD ctrlStyle, DWORD style, UINT id)
{
    // Only the alignment, gripper, tool tip, fly-by, fixed-size and border bits are kept as bar
    // style; WS_VISIBLE and the flat style go to the window style instead.
    m_barStyle = style & (CBRS_ALIGN_ANY | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_FIXED |
                          CBRS_BORDER_ANY);
    DWORD ws = WS_CHILD | (style & WS_VISIBLE) | (ctrlStyle & TBSTYLE_FLAT);
    if (!CWnd::CreateEx(WndKind::ToolBar, CString(), ws, CRect(), parent, id))
        return false;
    SetOwner(parent);
    return true;
}

bool CToolBar::LoadToolBar(int resourceId)
{
    const ToolbarTemplate* t = CResources::Toolbar(resourceId);
    if (!t)
        return false;
    m_imageSize = CSize(t->imageCx, t->imageCy);
    // Each button is 7 pixels larger than its image in both directions, so 16x15 images give 23x22
    // buttons.
    m_buttonSize = CSize(t->imageCx + 7, t->imageCy + 7);
    m_buttons.clear();
    for (size_t i = 0; i < t->buttons.size(); ++i) {
        Button b;
        b.id = t->buttons[i];
        // A template with fewer icons than buttons gives the remaining buttons icon 0.
        b.icon = i < t->icons.size() ? t->icons[i] : 0;
        m_buttons.push_back(b);
    }
    Changed(ChangeContent);
    return true;
}

UINT CToolBar::GetItemID(int index) const
{
    return index >= 0 && index < GetCount() ? m_buttons[index].id : 0;
}

int CToolBar::CommandToIndex(UINT id) const
{
    // Id 0 never matches, so a separator cannot be looked up by command.
    for (int i = 0; i < GetCount(); ++i)
        if (m_buttons[i].id == id && id != 0)
            return i;
    return -1;
}

const CToolBar::Button* CToolBar::FindButton(UINT id) const
{
    int i = CommandToIndex(id);
    return i < 0 ? nullptr : &m_buttons[i];
}

void CToolBar::SetBarStyle(DWORD style)
{
    m_barStyle = style;
    Changed(ChangeState);
}

DWORD CToolBar::DockedSide() const
{
    for (DWORD side : {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT})
        if (m_barStyle & side)
            return side;
    return 0;
}

CSize CToolBar::CalcFixedLayout(bool, bool horizontal) const
{
    // A button adds its width in a row or its height in a column, and a separator adds 8. For
    // example, three 23-wide buttons and one separator in a row with a gripper give 69+8+4+8 = 89
    // by 22+4 = 26.
    int along = 0;
    for (const Button& b : m_buttons)
        along += b.id ? (horizontal ? m_buttonSize.cx : m_buttonSize.cy) : kSeparator;
    int across = horizontal ? m_buttonSize.cy : m_buttonSize.cx;
    along += 2 * kBorder + ((m_barStyle & CBRS_GRIPPER) ? kGripper : 0);
    across += 2 * kBorder;
    return horizontal ? CSize(along, across) : CSize(across, along);
}

CRect CToolBar::GetItemRect(int index) const
{
    if (index < 0 || index >= GetCount())
        return CRect();
    bool horiz = IsHorizontal();
    // Positions start after the border and the gripper, as in CalcFixedLayout, and then add the
    // lengths of the earlier items. Item 2 after a button and a separator in a row without gripper
    // starts at 2+23+8 = 33.
    int pos = kBorder + ((m_barStyle & CBRS_GRIPPER) ? kGripper : 0);
    for (int i = 0; i < index; ++i)
        pos += m_buttons[i].id ? (horiz ? m_buttonSize.cx : m_buttonSize.cy) : kSeparator;
    int len = m_buttons[index].id ? (horiz ? m_buttonSize.cx : m_buttonSize.cy) : kSeparator;
    if (horiz)
        return CRect(pos, kBorder, pos + len, kBorder + m_buttonSize.cy);
    return CRect(kBorder, pos, kBorder + m_buttonSize.cx, pos + len);
}

int CToolBar::HitTest(CPoint pt) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (m_buttons[i].id && GetItemRect(i).PtInRect(pt))
            return i;
    return -1;
}

void CToolBar::OnUpdateCmdUI(CWnd* target, bool disableIfNoHandler)
{
    if (!target)
        return;
    bool changed = false;
    for (int i = 0; i < GetCount(); ++i) {
        Button& b = m_buttons[i];
        if (!b.id)
            continue;
        CCmdUI ui;
        ui.m_nID = b.id;
        ui.m_nIndex = static_cast<UINT>(i);
        ui.m_pOther = this;
        // Starts from the current states, so a handler that sets only enable or only check leaves
        // the other as it was.
        bool enabled = b.enabled;
        bool checked = b.checked;
        if (target->OnCmdUpdate(&ui)) {
            if (ui.m_enableChanged)
                enabled = ui.m_enabled;
            if (ui.m_checkChanged)
                checked = ui.m_check != 0;
        } else if (disableIfNoHandler) {
            // With no update handler, the button is enabled exactly when the target handles the
            // command at all.
            enabled = target->HasCommandHandler(b.id);
        }
        if (enabled != b.enabled || checked != b.checked) {
            b.enabled = enabled;
            b.checked = checked;
            changed = true;
        }
    }
    // Redraws only when some button actually changed, since this runs on every idle pass.
    if (changed)
        Changed(ChangeState);
}

CString CToolBar::GetToolTipText(UINT id)
{
    CWnd* owner = GetOwner();
    if (!owner || !id)
        return CString();
    NMTTDISPINFO info;
    info.hdr.hwndFrom = this;
    info.hdr.idFrom = id;
    info.hdr.code = TTN_NEEDTEXT;
    // The owner fills info.text in its WM_NOTIFY handler; if it does not, the text comes back
    // empty.
    owner->SendMessage(WM_NOTIFY, id, reinterpret_cast<LPARAM>(&info.hdr));
    return info.text;
}

bool CToolBar::UserClick(UINT id)
{
    const Button* b = FindButton(id);
    // Clicks on separators, on unknown ids or on disabled buttons do nothing, and so do clicks on
    // a bar that is hidden, disabled or not created.
    if (!b || !b->enabled || !IsCreated() || !IsWindowVisible() || !IsWindowEnabled())
        return false;
    CWnd* owner = GetOwner();
    if (!owner)
        return false;
    owner->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(this));
    return true;
}

LRESULT CToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_IDLEUPDATECMDUI) {
        // wParam carries the disable-if-no-handler flag, which OnIdle sends as 1.
        if (IsWindowVisible())
            OnUpdateCmdUI(GetOwner(), wParam != 0);
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

CRect RepositionBars(CWnd* wnd, bool queryOnly)
{
    CRect free;
    if (!wnd)
        return free;
    wnd->GetClientRect(&free);
    // Sides are handled in a fixed order, so top and bottom bars span the full width and left and
    // right bars fit between them.
    const DWORD sides[] = {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT};
    for (DWORD side : sides) {
        for (CWnd* c : wnd->Children()) {
            if (c->Kind() != WndKind::ToolBar || !c->GetShownFlag())
                continue;
            auto* bar = static_cast<CToolBar*>(c);
            if (bar->DockedSide() != side)
                continue;
            bool horiz = side == CBRS_ALIGN_TOP || side == CBRS_ALIGN_BOTTOM;
            CSize s = bar->CalcFixedLayout(false, horiz);
            CRect r;
            if (side == CBRS_ALIGN_TOP) {
                r = CRect(free.left, free.top, free.right, free.top + s.cy);
                free.top += s.cy;
            } else if (side == CBRS_ALIGN_BOTTOM) {
                r = CRect(free.left, free.bottom - s.cy, free.right, free.bottom);
                free.bottom -= s.cy;
            } else if (side == CBRS_ALIGN_LEFT) {
                r = CRect(free.left, free.top, free.left + s.cx, free.bottom);
                free.left += s.cx;
            } else {
                r = CRect(free.right - s.cx, free.top, free.right, free.bottom);
                free.right -= s.cx;
            }
            // With queryOnly the free rectangle still shrinks, so the caller learns the space left
            // over without any bar moving.
            if (!queryOnly)
                bar->MoveWindow(r);
        }
    }
    return free;
}
