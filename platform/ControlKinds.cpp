/*
 * Builds a table, indexed by WndKind, of functions that turn simulated user input (clicks, typing,
 * selection, toggling, double-clicks, scrolling, tree and grid clicks) into the matching control's
 * User calls. Each function casts the window to one concrete control class, so it must only be
 * reached through the entry for that window's kind. ControlKindOf builds the table once on first
 * use and hands back a default ControlKind for kinds with no entry.
 */
#include "platform/ControlKinds.h"

#include <array>

#include "platform/CGridCtrl.h"
#include "platform/CListCtrl.h"
#include "platform/CTreeCtrl.h"
#include "platform/Controls.h"

namespace {

bool ClickButton(CWnd* w) { return static_cast<CButton*>(w)->UserClick(); }

// Reports true whatever the click did, so a static or icon click always counts as taken.
bool ClickStatic(CWnd* w)
{
    static_cast<CStatic*>(w)->UserClick();
    return true;
}

bool TypeEdit(CWnd* w, const CString& text) { return static_cast<CEdit*>(w)->UserSetText(text); }

bool SelectCombo(CWnd* w, int index) { return static_cast<CComboBox*>(w)->UserSelect(index); }
// Passes -1 as the start index to FindStringExact.
int FindInCombo(CWnd* w, const CString& text) { return static_cast<CComboBox*>(w)->FindStringExact(-1, text); }

bool SelectList(CWnd* w, int index) { return static_cast<CListBox*>(w)->UserSelect(index); }
bool ToggleList(CWnd* w, int index) { return static_cast<CListBox*>(w)->UserSelect(index, true); }
bool DoubleClickList(CWnd* w, int index) { return static_cast<CListBox*>(w)->UserDoubleClick(index); }
int FindInList(CWnd* w, const CString& text) { return static_cast<CListBox*>(w)->FindStringExact(-1, text); }

// A list control selects by a click on the item.
bool SelectItem(CWnd* w, int index) { return static_cast<CListCtrl*>(w)->UserClick(index); }
bool DoubleClickItem(CWnd* w, int index) { return static_cast<CListCtrl*>(w)->UserDoubleClick(index); }

bool ScrollTo(CWnd* w, UINT code, int pos) { return static_cast<CScrollBar*>(w)->UserScroll(code, pos); }

bool SelectTab(CWnd* w, int index) { return static_cast<CTabCtrl*>(w)->UserSelect(index); }

// Returns false without selecting anything when FindItem finds no item with that text.
bool SelectTreeText(CWnd* w, const CString& text)
{
    auto* t = static_cast<CTreeCtrl*>(w);
    HTREEITEM h = t->FindItem(text);
    return h && t->UserSelect(h);
}

bool ClickGridCell(CWnd* w, int row, int col) { return static_cast<CGridCtrl*>(w)->UserClick(row, col); }

// Returns true in every case; row and col are whatever GetCellFromPt reports for the point.
bool GridCellAt(CWnd* w, CPoint pt, int& row, int& col)
{
    CCellID cell = static_cast<CGridCtrl*>(w)->GetCellFromPt(pt);
    row = cell.row;
    col = cell.col;
    return true;
}

// Assumes ToolBar is the last WndKind: with ToolBar at 19 the table has 20 entries. A kind added
// after it falls outside the table and gets the default entry.
constexpr size_t kKinds = static_cast<size_t>(WndKind::ToolBar) + 1;

std::array<ControlKind, kKinds> MakeTable()
{
    // Value-initialised, so kinds not assigned below keep a default ControlKind with no handlers
    // set.
    std::array<ControlKind, kKinds> t{};
    auto at = [&t](WndKind k) -> ControlKind& { return t[static_cast<size_t>(k)]; };
    // Window, Dialog, GroupBox, Progress, Picture and ToolBar take no control input here (the
    // tool bar's buttons are clicked by command id).
    at(WndKind::Static) = {.click = ClickStatic};
    at(WndKind::Icon) = {.click = ClickStatic};
    at(WndKind::PushButton) = {.click = ClickButton};
    at(WndKind::CheckBox) = {.click = ClickButton};
    at(WndKind::RadioButton) = {.click = ClickButton};
    at(WndKind::IconButton) = {.click = ClickButton};
    at(WndKind::Edit) = {.type = TypeEdit};
    at(WndKind::ComboBox) = {.select = SelectCombo, .findText = FindInCombo};
    at(WndKind::ListBox) = {
        .select = SelectList, .toggle = ToggleList, .doubleClick = DoubleClickList, .findText = FindInList};
    at(WndKind::ListCtrl) = {.select = SelectItem, .doubleClick = DoubleClickItem};
    at(WndKind::ScrollBar) = {.scroll = ScrollTo};
    at(WndKind::Tab) = {.select = SelectTab};
    at(WndKind::Tree) = {.selectTree = SelectTreeText};
    at(WndKind::Grid) = {.clickCell = ClickGridCell, .cellAt = GridCellAt};
    return t;
}

} // namespace

const ControlKind& ControlKindOf(WndKind kind)
{
    static const std::array<ControlKind, kKinds> table = MakeTable();
    static const ControlKind none;
    auto i = static_cast<size_t>(kind);
    // With 20 entries, index 19 (ToolBar) reads the table, while an index of 20 or more gets none.
    return i < table.size() ? table[i] : none;
}
