/*
 * Keeps a report list's columns and rows in vectors, or in virtual mode only an item count and one
 * state per item. GetItemText is the one reader of cell text, and it asks the parent with
 * LVN_GETDISPINFO when the list is virtual. Changes that affect display call Changed with
 * ChangeContent or ChangeState so the window side can redraw. Selection and focus are bit flags
 * per item. SetState is their single writer and reports LVN_ITEMCHANGED only for real changes;
 * SetItemState and UserClick build on it.
 */
#include "platform/CListCtrl.h"

#include <algorithm>

#include "platform/CWinApp.h"

int CListCtrl::InsertColumn(int col, const CString& heading, int format, int width)
{
    // An out-of-range index appends, e.g. col 7 with 3 columns inserts at 3; a negative width
    // becomes 80.
    if (col < 0 || col > GetColumnCount())
        col = GetColumnCount();
    m_columns.insert(m_columns.begin() + col, Column{heading, format, width < 0 ? 80 : width});
    // Rows shorter than col leave their missing cells implicit, so only rows that reach col need a
    // blank cell shifted in to stay aligned with the columns.
    for (auto& r : m_rows)
        if (static_cast<int>(r.texts.size()) > col)
            r.texts.insert(r.texts.begin() + col, CString());
    Changed(ChangeContent);
    return col;
}

CString CListCtrl::GetColumnText(int col) const
{
    return col >= 0 && col < GetColumnCount() ? m_columns[col].text : CString();
}

int CListCtrl::GetColumnWidth(int col) const { return col >= 0 && col < GetColumnCount() ? m_columns[col].width : 0; }

bool CListCtrl::SetColumnWidth(int col, int width)
{
    if (col < 0 || col >= GetColumnCount())
        return false;
    m_columns[col].width = width;
    Changed(ChangeContent);
    return true;
}

int CListCtrl::InsertItem(int index, const CString& text)
{
    // Virtual lists store no rows; SetItemCount sets how many items the parent supplies.
    if (IsVirtual())
        return -1;
    if (index < 0 || index > static_cast<int>(m_rows.size()))
        index = static_cast<int>(m_rows.size());
    Row r;
    // The new row holds only column 0; SetItemText grows it on demand.
    r.texts.push_back(text);
    m_rows.insert(m_rows.begin() + index, std::move(r));
    Changed(ChangeContent);
    return index;
}

bool CListCtrl::SetItemText(int item, int sub, const CString& text)
{
    if (IsVirtual() || item < 0 || item >= static_cast<int>(m_rows.size()) || sub < 0)
        return false;
    auto& t = m_rows[item].texts;
    // E.g. setting sub 3 on a one-cell row resizes it to 4 cells, with cells 1 and 2 empty.
    if (static_cast<int>(t.size()) <= sub)
        t.resize(sub + 1);
    t[sub] = text;
    Changed(ChangeContent);
    return true;
}

CString CListCtrl::GetItemText(int item, int sub) const
{
    if (item < 0 || item >= GetItemCount() || sub < 0)
        return CString();
    if (IsVirtual()) {
        // The parent fills info.item.text during NotifyParent; if it fills nothing, the text stays
        // default-constructed.
        NMLVDISPINFO info;
        info.item.mask = LVIF_TEXT;
        info.item.iItem = item;
        info.item.iSubItem = sub;
        NotifyParent(const_cast<CListCtrl*>(this), &info.hdr, LVN_GETDISPINFO);
        return info.item.text;
    }
    const auto& t = m_rows[item].texts;
    return sub < static_cast<int>(t.size()) ? t[sub] : CString();
}

bool CListCtrl::DeleteAllItems()
{
    // Resets both the stored rows and the virtual count and states, and scrolls back to the top,
    // whatever the mode.
    m_rows.clear();
    m_virtualCount = 0;
    m_virtualState.clear();
    m_top = 0;
    Changed(ChangeContent);
    return true;
}

int CListCtrl::GetItemCount() const { return IsVirtual() ? m_virtualCount : static_cast<int>(m_rows.size()); }

void CListCtrl::SetItemCount(int count)
{
    if (!IsVirtual())
        return;
    m_virtualCount = std::max(0, count);
    // New items start with state 0; shrinking drops the states of the removed items.
    m_virtualState.resize(m_virtualCount, 0);
    Changed(ChangeContent);
}

bool CListCtrl::SetItemData(int item, DWORD_PTR data)
{
    // Item data exists only for stored rows; in virtual mode GetItemData returns 0.
    if (IsVirtual() || item < 0 || item >= static_cast<int>(m_rows.size()))
        return false;
    m_rows[item].data = data;
    return true;
}

DWORD_PTR CListCtrl::GetItemData(int item) const
{
    return !IsVirtual() && item >= 0 && item < static_cast<int>(m_rows.size()) ? m_rows[item].data : 0;
}

UINT CListCtrl::StateOf(int item) const
{
    if (item < 0 || item >= GetItemCount())
        return 0;
    // m_virtualState is kept the same size as m_virtualCount by SetItemCount.
    return IsVirtual() ? m_virtualState[item] : m_rows[item].state;
}

void CListCtrl::SetState(int item, UINT state, UINT mask, bool notify)
{
    UINT old = StateOf(item);
    // Only bits in mask change; e.g. old 0x3, state 0 and mask LVIS_SELECTED give 0x1, so the item
    // stays focused.
    UINT now = (old & ~mask) | (state & mask);
    // Nothing is written or reported when no bit changes. Callers pass only in-range items,
    // because the write below indexes directly.
    if (now == old)
        return;
    if (IsVirtual())
        m_virtualState[item] = now;
    else
        m_rows[item].state = now;
    if (notify) {
        NMLISTVIEW nm;
        nm.iItem = item;
        nm.uOldState = old;
        nm.uNewState = now;
        nm.uChanged = LVIF_STATE;
        // Carries the row's item data, which is 0 in virtual mode.
        nm.lParam = static_cast<LPARAM>(GetItemData(item));
        NotifyParent(this, &nm.hdr, LVN_ITEMCHANGED);
    }
}

bool CListCtrl::SetItemState(int item, UINT state, UINT mask)
{
    // -1 applies the state to every item, and each changed item reports its own LVN_ITEMCHANGED.
    if (item == -1) {
        for (int i = 0; i < GetItemCount(); ++i)
            SetState(i, state, mask, true);
    } else if (item >= 0 && item < GetItemCount()) {
        SetState(item, state, mask, true);
    } else {
        return false;
    }
    Changed(ChangeState);
    return true;
}

UINT CListCtrl::GetItemState(int item, UINT mask) const { return StateOf(item) & mask; }

int CListCtrl::GetNextItem(int start, UINT flags) const
{
    // The search starts after start, so -1 begins at item 0. All bits in flags must be set, e.g.
    // LVNI_SELECTED matches any selected item, focused or not.
    for (int i = start + 1; i < GetItemCount(); ++i) {
        if (flags == LVNI_ALL || (StateOf(i) & flags) == flags)
            return i;
    }
    return -1;
}

bool CListCtrl::EnsureVisible(int item, bool)
{
    if (item < 0 || item >= GetItemCount())
        return false;
    CRect rc;
    GetClientRect(&rc);
    // Rows are a fixed 18 px and one row is taken off for the header; e.g. a 200 px client gives
    // (200-18)/18 = 10 rows, so showing item 25 from m_top 0 sets m_top to 16.
    int rowH = 18;
    int visible = std::max(1, (rc.Height() - rowH) / rowH);
    if (item < m_top)
        m_top = item;
    else if (item >= m_top + visible)
        m_top = item - visible + 1;
    Changed(ChangeState);
    return true;
}

bool CListCtrl::UserClick(int item, int sub, bool toggle)
{
    // Item -1 is a click on empty space: no selection changes, but NM_CLICK is still sent.
    if (!IsCreated() || !IsWindowVisible() || !IsWindowEnabled() || item < -1 || item >= GetItemCount())
        return false;
    SetFocus();
    bool single = (m_style & LVS_SINGLESEL) != 0;
    if (item >= 0) {
        if (toggle && !single) {
            // A toggle flips only this row's selection and leaves focus and other rows alone.
            SetState(item, StateOf(item) & LVIS_SELECTED ? 0 : LVIS_SELECTED, LVIS_SELECTED, true);
        } else {
            // A plain click clears selection and focus from every other row, then selects and
            // focuses the clicked one, with one notification per changed row.
            for (int i = 0; i < GetItemCount(); ++i)
                if (i != item)
                    SetState(i, 0, LVIS_SELECTED | LVIS_FOCUSED, true);
            SetState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED, true);
        }
    }
    Changed(ChangeState);
    NMITEMACTIVATE nm;
    nm.iItem = item;
    nm.iSubItem = sub;
    NotifyParent(this, &nm.hdr, NM_CLICK);
    return true;
}

bool CListCtrl::UserDoubleClick(int item, int sub)
{
    // The parent sees the selection change and NM_CLICK before NM_DBLCLK; a refused click sends
    // nothing.
    if (!UserClick(item, sub))
        return false;
    NMITEMACTIVATE nm;
    nm.iItem = item;
    nm.iSubItem = sub;
    NotifyParent(this, &nm.hdr, NM_DBLCLK);
    return true;
}
