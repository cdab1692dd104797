/*
 * Shows a CListCtrl as a report list: a headings row, then rows whose texts are asked of the list
 * at each draw, and only for the rows on screen. Layout sets the scroll bar and clamps the top row
 * from the row count and row height; draw, resize, Refresh, ScrollTo and Show all go through it,
 * so m_top stays in range. Clicks and keys pick a row through Choose, which scrolls it into view,
 * keeps it as m_cursor and passes it to the control kind's select or doubleClick through Input, so
 * a modal dialog blocks it. The bar's callback writes m_top directly.
 */
#include "platform/fltk/FltkReportList.h"

#include <algorithm>
#include <string>

#include "platform/CListCtrl.h"
#include "platform/ControlKinds.h"
#include "platform/fltk/FltkPeer.h"

// The toolkit's headers come last: X11 defines macros (None, MapNotify) that our names use.
#include <FL/Fl.H>
#include <FL/Fl_Scrollbar.H>
#include <FL/fl_draw.H>

namespace vxfltk {
namespace {

// The list's own scroll bar: the mouse only. Keys belong to the focused control, so a Page Down
// meant for another control never scrolls the list.
class RowBar : public Fl_Scrollbar {
public:
    RowBar(int X, int Y, int W, int H) : Fl_Scrollbar(X, Y, W, H) {}
    int handle(int e) override
    {
        // Returning 0 leaves the key unused, so the toolkit offers it to other widgets.
        if (e == FL_KEYBOARD || e == FL_SHORTCUT)
            return 0;
        return Fl_Scrollbar::handle(e);
    }
};

} // namespace

VxReportList::VxReportList(int X, int Y, int W, int H) : Fl_Group(X, Y, W, H)
{
    box(FL_DOWN_BOX);
    color(FL_BACKGROUND2_COLOR, FL_SELECTION_COLOR);
    // The bar starts hidden; Layout gives it its place and shows it when needed.
    m_bar = new RowBar(X, Y, Fl::scrollbar_size(), H);
    m_bar->type(FL_VERTICAL);
    m_bar->linesize(1);
    m_bar->clear_visible_focus();
    m_bar->callback(Scrolled, this);
    m_bar->hide();
    end();
    // The group never stretches the bar itself; resize places it through Layout.
    resizable(nullptr);
}

CListCtrl* VxReportList::List() const
{
    auto* l = static_cast<CListCtrl*>(user_data());
    // user_data holds the list; once the list is gone this gives null, and the widget counts no
    // rows and draws none.
    return l && App() && App()->IsAlive(l) ? l : nullptr;
}

int VxReportList::RowHeight() const
{
    fl_font(m_font, m_size);
    // The 2 extra pixels are shared by the headings and every row.
    return fl_height() + 2;
}

int VxReportList::RowCount() const
{
    CListCtrl* l = List();
    return l ? l->GetItemCount() : 0;
}

void VxReportList::RowArea(int& X, int& Y, int& W, int& H) const
{
    const int head = RowHeight();
    X = x() + Fl::box_dx(box());
    Y = y() + Fl::box_dy(box()) + head;
    W = w() - Fl::box_dw(box()) - (m_bar->visible() ? m_bar->w() : 0);
    H = std::max(0, h() - Fl::box_dh(box()) - head);
}

int VxReportList::RowsShown() const
{
    int X = 0, Y = 0, W = 0, H = 0;
    RowArea(X, Y, W, H);
    // At least 1, so paging and clamping still move when not even one row fits. With H 50 and a
    // row height of 18 this gives 2.
    return std::max(1, H / RowHeight());
}

void VxReportList::Layout()
{
    const int count = RowCount();
    const int shown = RowsShown();
    const int head = RowHeight();
    const int bx = x() + Fl::box_dx(box()), by = y() + Fl::box_dy(box());
    const int bw = w() - Fl::box_dw(box()), bh = h() - Fl::box_dh(box());
    const int sw = Fl::scrollbar_size();
    m_bar->resize(bx + bw - sw, by + head, sw, std::max(0, bh - head));
    if (count > shown)
        m_bar->set_visible();
    else
        m_bar->clear_visible();
    // With 100 rows and 10 shown, m_top stays in 0..90; with 5 rows and 10 shown it is 0.
    m_top = std::clamp(m_top, 0, std::max(0, count - shown));
    // The total is at least the page size, so with every row shown the slider fills its track.
    m_bar->value(m_top, shown, 0, std::max(count, shown));
}

void VxReportList::resize(int X, int Y, int W, int H)
{
    // Fl_Widget::resize rather than the group's, so the bar is not scaled; Layout places it.
    Fl_Widget::resize(X, Y, W, H);
    Layout();
}

void VxReportList::Refresh(bool content)
{
    if (content)
        m_cursor = -1;
    Layout();
    redraw();
}

void VxReportList::ScrollTo(int top)
{
    // Any value is taken, negative ones from the wheel included; Layout clamps it.
    m_top = top;
    Layout();
    redraw();
}

void VxReportList::Scrolled(Fl_Widget* bar, void* self)
{
    auto* list = static_cast<VxReportList*>(self);
    // The bar's range is rows with a line size of 1, so its value is the top row itself.
    list->m_top = static_cast<Fl_Scrollbar*>(bar)->value();
    list->redraw();
}

void VxReportList::draw()
{
    // Layout comes first so m_top and the bar match the list's current row count.
    Layout();
    CListCtrl* l = List();
    const int head = RowHeight();
    const int bx = x() + Fl::box_dx(box()), by = y() + Fl::box_dy(box());
    const int bw = w() - Fl::box_dw(box());
    int ax = 0, ay = 0, aw = 0, ah = 0;
    RowArea(ax, ay, aw, ah);
    draw_box(box(), color());
    fl_push_clip(bx, by, bw, h() - Fl::box_dh(box()));
    const Fl_Color ink = active_r() ? FL_FOREGROUND_COLOR : fl_inactive(FL_FOREGROUND_COLOR);
    // No list means no columns; a list with no columns still shows column 0.
    const int columns = l ? std::max(1, l->GetColumnCount()) : 0;
    // A column's text keeps 3 pixels clear on either side; the last runs to the list's edge.
    auto drawRow = [&](int top, int height, Fl_Color colour, auto&& text) {
        fl_font(m_font, m_size);
        fl_color(colour);
        int left = bx;
        for (int c = 0; c < columns; ++c) {
            // A column of width 0 or less counts as the last one, and nothing after it is drawn.
            const bool last = c == columns - 1 || l->GetColumnWidth(c) <= 0;
            const int width = last ? bx + bw - left : l->GetColumnWidth(c);
            const std::string s = text(c);
            fl_push_clip(left, top, std::max(0, width), height);
            fl_draw(s.c_str(), left + 3, top, std::max(0, width - 6), height, FL_ALIGN_LEFT, nullptr, 0);
            fl_pop_clip();
            if (last)
                break;
            left += width;
        }
    };
    // The headings stay at the top, on the face colour.
    fl_draw_box(FL_THIN_UP_BOX, bx, by, bw, std::min(head, h() - Fl::box_dh(box())), FL_BACKGROUND_COLOR);
    if (l)
        drawRow(by, head, ink, [l](int c) { return U8(l->GetColumnText(c)); });
    // Only the rows on the screen are asked for.
    fl_push_clip(ax, ay, aw, ah);
    const bool focused = Fl::focus() == this;
    bool focusShown = false;
    const int count = RowCount();
    // The loop stops at the last row or at the bottom of the row area, whichever comes first.
    for (int row = m_top, top = ay; l && row < count && top < ay + ah; ++row, top += head) {
        const UINT state = l->GetItemState(row, LVIS_SELECTED | LVIS_FOCUSED);
        const bool selected = (state & LVIS_SELECTED) != 0;
        const Fl_Color bg = selected ? selection_color() : color();
        if (selected) {
            // A selected row's background is dimmed while the widget is inactive.
            fl_color(active_r() ? bg : fl_inactive(bg));
            fl_rectf(ax, top, aw, head);
        }
        drawRow(top, head, selected ? fl_contrast(ink, bg) : ink,
                [l, row](int c) { return U8(l->GetItemText(row, c)); });
        if (focused && (state & LVIS_FOCUSED) && Fl::visible_focus()) {
            fl_color(fl_contrast(FL_FOREGROUND_COLOR, bg));
            fl_line_style(FL_DOT);
            fl_rect(ax + 1, top, aw - 2, head);
            fl_line_style(0);
            focusShown = true;
        }
    }
    // With the focused row out of view (or none yet), the rows' frame shows where the focus is.
    if (focused && !focusShown && Fl::visible_focus() && aw > 2 && ah > 2) {
        fl_color(FL_FOREGROUND_COLOR);
        fl_line_style(FL_DOT);
        fl_rect(ax + 1, ay + 1, aw - 2, ah - 2);
        fl_line_style(0);
    }
    fl_pop_clip();
    fl_pop_clip();
    if (m_bar->visible())
        draw_child(*m_bar);
}

int VxReportList::RowAt(int y) const
{
    int ax = 0, ay = 0, aw = 0, ah = 0;
    RowArea(ax, ay, aw, ah);
    if (y < ay || y >= ay + ah)
        return -1;
    // With ay 20, a row height of 18, m_top 5 and y 60: 40 / 18 = 2, so row 7.
    const int row = m_top + (y - ay) / RowHeight();
    return row < RowCount() ? row : -1;
}

int VxReportList::Cursor() const
{
    CListCtrl* l = List();
    if (!l)
        return -1;
    // m_cursor counts only while it is in range and the list still marks it focused.
    if (m_cursor >= 0 && m_cursor < l->GetItemCount() && l->GetItemState(m_cursor, LVIS_FOCUSED))
        return m_cursor;
    const int focused = l->GetNextItem(-1, LVNI_FOCUSED);
    return focused >= 0 ? focused : l->GetNextItem(-1, LVNI_SELECTED);
}

void VxReportList::Show(int row)
{
    const int shown = RowsShown();
    // With m_top 10, 5 rows shown and row 17, m_top becomes 13 and row 17 is the last one shown.
    if (row < m_top)
        m_top = row;
    else if (row >= m_top + shown)
        m_top = row - shown + 1;
    Layout();
    redraw();
}

void VxReportList::Choose(int row, bool twice)
{
    CListCtrl* l = List();
    if (!l || row < 0 || row >= l->GetItemCount())
        return;
    Show(row);
    // Set before Input, so the keys go on from this row even when Input refuses the choice.
    m_cursor = row;
    Input(l, [l, row, twice] {
        const ControlKind& kind = ControlKindOf(l);
        if (twice)
            kind.doubleClick(l, row);
        else
            kind.select(l, row);
    });
}

// Page Down goes to the last row in view, and from there a page further; Page Up the same upwards.
int VxReportList::KeyTarget(int key) const
{
    // On an empty list last is -1, and the clamp at the end gives 0.
    const int last = RowCount() - 1;
    const int shown = RowsShown();
    const int cursor = Cursor();
    const int from = std::max(cursor, 0);
    int to = -1;
    switch (key) {
    case FL_Up:
        to = cursor < 0 ? 0 : cursor - 1;
        break;
    case FL_Down:
        to = cursor < 0 ? 0 : cursor + 1;
        break;
    case FL_Home:
        to = 0;
        break;
    case FL_End:
        to = last;
        break;
    case FL_Page_Down: {
        const int bottom = std::min(last, m_top + shown - 1);
        // With m_top 10, 8 shown and 100 rows: from row 12 this goes to 17, the last in view; from
        // 17 it goes to 24.
        to = from < bottom ? bottom : from + shown - 1;
        break;
    }
    case FL_Page_Up:
        // From a row below the top this goes to the top row; from the top row it goes a page up.
        to = from > m_top ? m_top : from - (shown - 1);
        break;
    default:
        // -2, not -1, marks a key this list does not use, so handle can pass it on.
        return -2;
    }
    return std::clamp(to, 0, std::max(last, 0));
}

int VxReportList::handle(int e)
{
    switch (e) {
    case FL_FOCUS:
    case FL_UNFOCUS:
        // The focus the toolkit gives (a click, Tab) is the window's focus too.
        if (e == FL_FOCUS) {
            auto* w = static_cast<CWnd*>(user_data());
            // The toolkit's focus is passed on to the application only when the application's
            // focus differs.
            if (w && App() && App()->IsAlive(w) && App()->Focus() != w)
                App()->SetFocusWindow(w);
        }
        redraw();
        return 1;
    case FL_PUSH:
        if (Fl::visible_focus() && Fl::focus() != this)
            take_focus();
        // Clicks on the bar go to the group, which hands them to the bar.
        if (m_bar->visible() && Fl::event_inside(m_bar))
            return Fl_Group::handle(e);
        if (Fl::event_button() == FL_LEFT_MOUSE) {
            const int row = RowAt(Fl::event_y());
            // More than zero clicks means a double click, which goes to doubleClick instead of
            // select.
            if (row >= 0)
                Choose(row, Fl::event_clicks() > 0);
        }
        return 1;
    case FL_DRAG:
    case FL_RELEASE:
        return 1;
    case FL_MOUSEWHEEL:
        // A wheel event with no vertical step is left for other widgets.
        if (Fl::event_dy() == 0)
            return 0;
        // Each wheel step moves three rows; ScrollTo clamps the result.
        ScrollTo(m_top + Fl::event_dy() * 3);
        return 1;
    case FL_KEYBOARD: {
        // Keys with Ctrl, Alt or Meta held are left for shortcuts.
        if (Fl::focus() != this || (Fl::event_state() & (FL_CTRL | FL_ALT | FL_META)))
            return 0;
        const int to = KeyTarget(Fl::event_key());
        if (to == -2)
            return 0;
        // On an empty list the key is used up but no row is chosen.
        if (RowCount() > 0)
            Choose(to, false);
        return 1;
    }
    default:
        return Fl_Group::handle(e);
    }
}

} // namespace vxfltk
