/*
 * Implements a dialog with a toolbar that can be docked to any client edge, float in a popup
 * window, or be hidden. CSmartToolbar and CFloatToolbarDlg turn mouse drags into the private
 * TBD_DRAG* messages in the dialog's client coordinates. CToolbarDialog then tracks a drop frame
 * and, when the drag ends, applies the new place through SetBarPosition. SetBarPosition keeps
 * m_left, m_top, m_width and m_height as the room the docked bar last took, so each call moves the
 * controls and resizes the window only by the difference. The floating window also forwards its
 * commands, its close request and its tooltip requests to the dialog.
 */
#include "app/CToolbarDialog.h"

#include <algorithm>

#include "platform/CWinApp.h"

namespace {

// True for any position holding a TBD_POS_ANY bit, which is the test used to tell the edge
// positions apart from floating and none.
bool Docked(DWORD p) { return (p & TBD_POS_ANY) != 0; }

CPoint PointOf(LPARAM lParam)
{
    // Each half is cast to int16_t so negative coordinates come back signed: a low word of 0xFFFF
    // gives x = -1.
    return CPoint(static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>((lParam >> 16) & 0xFFFF));
}

// The inverse of PointOf, keeping the low 16 bits of x and of y.
LPARAM PointParam(CPoint p) { return static_cast<LPARAM>(MAKEWPARAM(static_cast<unsigned>(p.x), static_cast<unsigned>(p.y))); }

// Distance from a client edge within which a dragged point snaps the bar to that edge.
constexpr int kSnap = 30;

} // namespace

const uint8_t CToolbarDialog::DragPattern[8] = {0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88};

// ---- CSmartToolbar

bool CSmartToolbar::CreateBar(CToolbarDialog* dialog, UINT resourceId)
{
    DWORD style = WS_VISIBLE | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_FIXED;
    // A docked bar takes its edge alignment bits from the position; a bar that is not docked gets
    // a gripper instead.
    if (Docked(m_alignment))
        style |= m_alignment & CBRS_ALIGN_ANY;
    else
        style |= CBRS_GRIPPER;
    if (!CreateEx(dialog, TBSTYLE_FLAT, style, AFX_IDW_TOOLBAR))
        return false;
    // m_owner is set only after creation succeeds; WindowProc sends no drag messages while it is
    // null.
    m_owner = dialog;
    SetOwner(dialog);
    return LoadToolBar(static_cast<int>(resourceId));
}

void CSmartToolbar::SetAlignment(DWORD position)
{
    m_alignment = position;
    if (position == TBD_POS_NONE) {
        ShowWindow(SW_HIDE);
        return;
    }
    ShowWindow(SW_SHOW);
    // Clears the old alignment and border bits first, so changing from one edge to another never
    // leaves both set.
    DWORD style = GetBarStyle() & ~(CBRS_ALIGN_ANY | CBRS_BORDER_ANY);
    // A floating bar is laid out like a top-aligned bar without a gripper, since its window
    // caption is what the user drags.
    if (position == TBD_POS_FLOATING)
        style = (style | CBRS_ALIGN_TOP) & ~CBRS_GRIPPER;
    else if (Docked(position))
        style |= position & CBRS_ALIGN_ANY;
    else
        style |= CBRS_GRIPPER;
    SetBarStyle(style);
}

LRESULT CSmartToolbar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The bar starts drags from its background only while it is docked.
    if (Docked(m_alignment) && m_owner) {
        CPoint pt = PointOf(lParam);
        CPoint inDialog = pt;
        // Moves the point from the bar's client coordinates into the dialog's by adding the bar's
        // top-left corner within the dialog.
        inDialog.x += PlaceInParent().left;
        inDialog.y += PlaceInParent().top;
        switch (message) {
        case WM_LBUTTONDOWN:
            // A press on empty bar background (HitTest below 0) starts a drag, while a press on a
            // button is only noted, so its release does not end a drag.
            if (HitTest(pt) < 0) {
                m_dragging = true;
                m_owner->SendMessage(TBD_DRAGSTART, 0, PointParam(inDialog));
            } else {
                m_buttonPressed = true;
            }
            break;
        case WM_MOUSEMOVE:
            // Bit 1 of wParam is the left-button-down flag; moves are forwarded only while that
            // button is held during a background drag.
            if ((wParam & 1) && !m_buttonPressed && m_dragging)
                m_owner->SendMessage(TBD_DRAGMOVE, 0, PointParam(inDialog));
            break;
        case WM_LBUTTONUP:
            if (m_buttonPressed) {
                m_buttonPressed = false;
            } else if (m_dragging) {
                m_dragging = false;
                m_owner->SendMessage(TBD_DRAGEND, 0, PointParam(inDialog));
            }
            break;
        default:
            break;
        }
    }
    // Every message still reaches the toolbar, so buttons and tooltips keep working during the
    // tracking above.
    return CToolBar::WindowProc(message, wParam, lParam);
}

// ---- CFloatToolbarDlg

bool CFloatToolbarDlg::CreateFloat(CToolbarDialog* dialog, CSmartToolbar* bar)
{
    m_dialog = dialog;
    m_bar = bar;
    CSize horiz = bar->CalcFixedLayout(false, true);
    CSize vert = bar->CalcFixedLayout(false, false);
    // Makes the popup wide enough for either layout. Example: horizontal 200x24 and vertical
    // 30x260 give a client of 266 by 24.
    int longest = std::max(horiz.cx, vert.cy);
    CRect r(0, 0, longest + 6, horiz.cy);
    if (!CreateEx(WndKind::Window, CString("Toolbar"), WS_POPUP | WS_CAPTION | WS_SYSMENU, r, dialog, 0))
        return false;
    CenterWindow();
    return true;
}

void CFloatToolbarDlg::ShowFloat(int cmd)
{
    // Lays the bar out again only when it is currently parented to this window.
    if (m_bar && m_bar->GetParent() == this)
        RepositionBars(this);
    ShowWindow(cmd);
}

void CFloatToolbarDlg::OnCaptionPress(CPoint screen)
{
    m_dragging = true;
    // Hides the popup so that, from then on, the dialog's drag frame is the only thing showing
    // where the bar will go.
    ShowFloat(SW_HIDE);
    if (m_dialog) {
        m_dialog->ScreenToClient(&screen);
        m_dialog->SendMessage(TBD_DRAGSTART, 0, PointParam(screen));
    }
}

LRESULT CFloatToolbarDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // While a drag that began at the caption is under way, moves and the release are turned into
    // dialog-client points and forwarded. They return 0 instead of reaching the window.
    if (m_dragging && m_dialog && (message == WM_MOUSEMOVE || message == WM_LBUTTONUP)) {
        CPoint pt = PointOf(lParam);
        ClientToScreen(&pt);
        m_dialog->ScreenToClient(&pt);
        // The release clears the flag before forwarding, so later moves are passed on normally.
        if (message == WM_LBUTTONUP)
            m_dragging = false;
        m_dialog->SendMessage(message == WM_MOUSEMOVE ? TBD_DRAGMOVE : TBD_DRAGEND, 0, PointParam(pt));
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CFloatToolbarDlg::OnClose()
{
    // Only notifies the dialog; the base handler is not called, so closing does not destroy the
    // popup here.
    if (m_dialog)
        m_dialog->SendMessage(TBD_CLOSE);
}

bool CFloatToolbarDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Forwards the command ID from the low word, then still runs the default handling.
    if (m_dialog)
        m_dialog->SendMessage(TBD_COMMAND, LOWORD(wParam), 0);
    return CWnd::OnCommand(wParam, lParam);
}

bool CFloatToolbarDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // Tool tips are the dialog's.
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    // Tooltip text requests are answered by the dialog, whose reply becomes this notification's
    // result.
    if (hdr && hdr->code == TTN_NEEDTEXT && m_dialog) {
        *result = m_dialog->SendMessage(WM_NOTIFY, wParam, lParam);
        return true;
    }
    return CWnd::OnNotify(wParam, lParam, result);
}

// ---- CToolbarDialog

CToolbarDialog::CToolbarDialog(UINT templateId, CWnd* parent, UINT barResourceId, DWORD position)
    : CDialog(templateId, parent), m_barId(barResourceId), m_position(position)
{
    // Set before OnInitDialog, so CreateBar already picks the docked or gripper style for the
    // first position.
    m_bar.m_alignment = position;
    MapMessage(TBD_DRAGSTART, &CToolbarDialog::OnDragStart);
    MapMessage(TBD_DRAGMOVE, &CToolbarDialog::OnDragMove);
    MapMessage(TBD_DRAGEND, &CToolbarDialog::OnDragEnd);
    MapMessage(TBD_CLOSE, &CToolbarDialog::OnBarClose);
    MapMessage(TBD_COMMAND, &CToolbarDialog::OnBarCommand);
}

CToolbarDialog::~CToolbarDialog()
{
    // The floating window goes first, then the bar.
    m_float.DestroyWindow();
    m_bar.DestroyWindow();
}

bool CToolbarDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_bar.CreateBar(this, m_barId);
    m_float.CreateFloat(this, &m_bar);
    // A window made again from its template has its controls back where the template puts them
    // and nothing taken for the bar yet.
    m_left = m_top = m_width = m_height = 0;
    // m_position is zeroed during the call and restored right after, so the stored position
    // survives the call to SetBarPosition.
    DWORD stored = m_position;
    m_position = 0;
    SetBarPosition(stored);
    m_position = stored;
    return true;
}

void CToolbarDialog::OnDestroy()
{
    m_float.DestroyWindow();
    CDialog::OnDestroy();
}

void CToolbarDialog::DoDataExchange(CDataExchange*) {}

bool CToolbarDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Commands whose source window is the bar also go to OnToolbarCommand, and the default dialog
    // handling still runs.
    if (lParam != 0 && reinterpret_cast<CWnd*>(lParam) == &m_bar)
        OnToolbarCommand(LOWORD(wParam));
    return CDialog::OnCommand(wParam, lParam);
}

int CToolbarDialog::OnToolbarCommand(UINT) { return 0; }

void CToolbarDialog::SetBarPosition(DWORD p)
{
    // 1. Back from the floating window.
    if (p != TBD_POS_FLOATING && m_bar.GetParent() == &m_float) {
        RepositionBars(&m_float);
        m_float.ShowWindow(SW_HIDE);
        m_bar.SetParent(this);
    }
    // 2.
    m_bar.SetAlignment(p);
    // 3. The room the docked bar takes.
    int left = 0, top = 0, width = 0, height = 0;
    if (Docked(p)) {
        CRect client;
        GetClientRect(&client);
        // The second argument makes RepositionBars report the client area left over instead of
        // placing the bar. Example: client 0,0,400,300 with a 28-pixel top bar gives free
        // 0,28,400,300, so top = 28 and height = 28, while left and width stay 0.
        CRect free = RepositionBars(this, true);
        left = free.left - client.left;
        top = free.top - client.top;
        width = client.Width() - free.Width();
        height = client.Height() - free.Height();
    }
    // 4. The controls keep clear of the bar.
    if (left != m_left || top != m_top) {
        int dx = left - m_left, dy = top - m_top;
        // Moves every child except the bar by the change in offset only, working through a copy of
        // the child list. Docking from top to left with the same 28 pixels moves the controls by
        // dx = 28 and dy = -28.
        for (CWnd* c : std::vector<CWnd*>(Children())) {
            if (c == &m_bar)
                continue;
            CRect r = c->PlaceInParent();
            r.OffsetRect(dx, dy);
            c->MoveWindow(r);
        }
    }
    // 5. The window grows by the room taken.
    if (width != m_width || height != m_height) {
        CRect r = PlaceInParent();
        // Grows or shrinks the window by the change in taken room, so the controls keep their
        // former client space.
        r.right += width - m_width;
        r.bottom += height - m_height;
        MoveWindow(r);
        RedrawWindow();
    }
    // 6. Into the floating window.
    if (p == TBD_POS_FLOATING) {
        m_bar.SetParent(&m_float);
        RepositionBars(&m_float);
        m_float.ShowFloat(SW_SHOW);
    }
    // 7.
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    RepositionBars(this);
}

void CToolbarDialog::TrackDrag(CPoint pt)
{
    CRect client;
    GetClientRect(&client);
    CSize horiz = m_bar.CalcFixedLayout(false, true);
    CSize vert = m_bar.CalcFixedLayout(false, false);
    int longSide = std::max(horiz.cx, vert.cy);
    int shortSide = std::max(horiz.cy, vert.cx);
    DWORD pos;
    CSize size;
    // Edges are tested in the order top, bottom, left, right, so a point near a corner snaps to
    // the top or bottom first. Example: y 10 pixels below the client top gives TBD_POS_TOP.
    if (pt.y - client.top < kSnap) {
        pos = TBD_POS_TOP;
        // Top and bottom take the long side as width, left and right as height, and floating uses
        // the popup's current size.
        size = CSize(longSide, shortSide);
    } else if (client.bottom - pt.y < kSnap) {
        pos = TBD_POS_BOTTOM;
        size = CSize(longSide, shortSide);
    } else if (pt.x - client.left < kSnap) {
        pos = TBD_POS_LEFT;
        size = CSize(shortSide, longSide);
    } else if (client.right - pt.x < kSnap) {
        pos = TBD_POS_RIGHT;
        size = CSize(shortSide, longSide);
    } else {
        pos = TBD_POS_FLOATING;
        CRect f = m_float.PlaceInParent();
        size = CSize(f.Width(), f.Height());
    }
    // m_position tracks the would-be drop place during the drag and becomes the bar's position
    // when the drag ends.
    m_position = pos;
    // The old frame is erased (the dialog repaints it) and the new one framed.
    if (!m_dragRect.IsRectEmpty())
        RedrawWindow();
    m_dragRect = CRect(pt.x, pt.y, pt.x + size.cx, pt.y + size.cy);
}

LRESULT CToolbarDialog::OnDragStart(WPARAM, LPARAM lParam)
{
    // Drag messages are followed only while m_position is not a docked value.
    if (!Docked(m_position))
        TrackDrag(PointOf(lParam));
    return 0;
}

LRESULT CToolbarDialog::OnDragMove(WPARAM, LPARAM lParam)
{
    if (!Docked(m_position))
        TrackDrag(PointOf(lParam));
    return 0;
}

LRESULT CToolbarDialog::OnDragEnd(WPARAM, LPARAM)
{
    if (Docked(m_position))
        return 0;
    // Applies the position found by the last TrackDrag call.
    SetBarPosition(m_position);
    if (m_position == TBD_POS_FLOATING) {
        CRect r = m_dragRect;
        ClientToScreen(&r);
        // The popup is placed at the drop frame, turned into screen coordinates.
        m_float.MoveWindow(r);
    } else {
        SetFocus();
    }
    // Emptying the frame and then redrawing erases the last drawn frame, and the next TrackDrag
    // then skips its initial redraw.
    m_dragRect = CRect();
    RedrawWindow();
    return 0;
}

// Accepts the popup's close request without changing the bar, which keeps floating.
LRESULT CToolbarDialog::OnBarClose(WPARAM, LPARAM) { return 0; }

LRESULT CToolbarDialog::OnBarCommand(WPARAM wParam, LPARAM)
{
    // Routes a command forwarded by the popup to the same hook that bar commands reach through
    // OnCommand.
    OnToolbarCommand(static_cast<UINT>(wParam));
    return 0;
}
