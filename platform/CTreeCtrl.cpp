/*
 * Holds the items as TreeNode objects owned through unique_ptr below a hidden m_root, with an
 * HTREEITEM being a raw node pointer. Methods that take an item check through Contains that it
 * hangs below m_root, so handles of another tree and the special places are refused. Selection
 * goes through Select, which asks the parent with TVN_SELCHANGING before changing and tells it
 * TVN_SELCHANGED afterwards. m_toShow records the item the view should scroll to until
 * TakeItemToShow collects it. The User* methods act like input and require a created, visible,
 * enabled control.
 */
#include "platform/CTreeCtrl.h"

#include <algorithm>
#include <functional>

namespace {
// Distinct addresses that no real item can have.
TreeNode g_places[4];
} // namespace

// The special places are addresses of static nodes that are never linked below any m_root, so
// Contains rejects them and they never equal a real item.
HTREEITEM const TVI_ROOT = &g_places[0];
HTREEITEM const TVI_FIRST = &g_places[1];
HTREEITEM const TVI_LAST = &g_places[2];
HTREEITEM const TVI_SORT = &g_places[3];

CTreeCtrl::CTreeCtrl()
{
    m_kind = WndKind::Tree;
    m_root.expanded = true;
}

CTreeCtrl::~CTreeCtrl() = default;

bool CTreeCtrl::Contains(HTREEITEM item) const
{
    if (!item)
        return false;
    // Walks up the parent chain; reaching m_root proves membership, and m_root itself is not an
    // item.
    for (const TreeNode* n = item; n; n = n->parent)
        if (n == &m_root)
            return item != &m_root;
    return false;
}

HTREEITEM CTreeCtrl::InsertItem(const CString& text, HTREEITEM parent, HTREEITEM after)
{
    return InsertItem(text, 0, 0, parent, after);
}

HTREEITEM CTreeCtrl::InsertItem(const CString& text, int image, int selectedImage, HTREEITEM parent, HTREEITEM after)
{
    // A null parent or TVI_ROOT inserts at the top level.
    TreeNode* p = (parent == TVI_ROOT || !parent) ? &m_root : parent;
    if (p != &m_root && !Contains(p))
        return nullptr;
    auto node = std::make_unique<TreeNode>();
    node->text = text;
    node->image = image;
    node->selectedImage = selectedImage;
    node->parent = p;
    auto& kids = p->children;
    // The default position is the end, used for TVI_LAST, for a null after, and for an after that
    // is not a child of this parent.
    size_t pos = kids.size();
    if (after == TVI_FIRST) {
        pos = 0;
    } else if (after == TVI_SORT) {
        // TVI_SORT inserts after every sibling whose text compares less or equal without case, so
        // equal texts keep insertion order. Inserting "b" among "A", "B", "c" lands at index 2.
        pos = 0;
        while (pos < kids.size() && kids[pos]->text.CompareNoCase(text) <= 0)
            ++pos;
    } else if (after != TVI_LAST && after) {
        for (size_t i = 0; i < kids.size(); ++i)
            if (kids[i].get() == after)
                pos = i + 1;
    }
    HTREEITEM h = node.get();
    kids.insert(kids.begin() + static_cast<long>(pos), std::move(node));
    Changed(ChangeContent);
    return h;
}

bool CTreeCtrl::DeleteAllItems()
{
    // Clearing the children frees every node, so the selection and the item to show are reset
    // together with them.
    m_root.children.clear();
    m_selected = nullptr;
    m_toShow = nullptr;
    Changed(ChangeContent);
    return true;
}

HTREEITEM CTreeCtrl::GetRootItem() const { return m_root.children.empty() ? nullptr : m_root.children[0].get(); }

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const
{
    // A null item or TVI_ROOT gives the first top-level item.
    const TreeNode* n = (item == TVI_ROOT || !item) ? &m_root : item;
    return n->children.empty() ? nullptr : n->children[0].get();
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const
{
    if (!Contains(item))
        return nullptr;
    const auto& kids = item->parent->children;
    // Searches the siblings linearly; the last sibling has no next one.
    for (size_t i = 0; i + 1 < kids.size(); ++i)
        if (kids[i].get() == item)
            return kids[i + 1].get();
    return nullptr;
}

HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM item) const
{
    if (!Contains(item))
        return nullptr;
    const auto& kids = item->parent->children;
    for (size_t i = 1; i < kids.size(); ++i)
        if (kids[i].get() == item)
            return kids[i - 1].get();
    return nullptr;
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const
{
    // Top-level items have the hidden m_root as parent, so they report no parent.
    if (!Contains(item) || item->parent == &m_root)
        return nullptr;
    return item->parent;
}

HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM item, UINT code) const
{
    switch (code) {
    case TVGN_ROOT:
        return GetRootItem();
    case TVGN_NEXT:
        return GetNextSiblingItem(item);
    case TVGN_PREVIOUS:
        return GetPrevSiblingItem(item);
    case TVGN_PARENT:
        return GetParentItem(item);
    case TVGN_CHILD:
        return GetChildItem(item);
    case TVGN_CARET:
        return m_selected;
    default:
        return nullptr;
    }
}

bool CTreeCtrl::Select(HTREEITEM item, UINT action)
{
    // A null item is allowed and clears the selection.
    if (item && !Contains(item))
        return false;
    // Selecting the item that is already selected sends no notifications.
    if (item == m_selected)
        return true;
    NMTREEVIEW changing;
    changing.action = action;
    changing.itemOld.hItem = m_selected;
    changing.itemOld.lParam = m_selected ? static_cast<LPARAM>(m_selected->data) : 0;
    changing.itemNew.hItem = item;
    changing.itemNew.lParam = item ? static_cast<LPARAM>(item->data) : 0;
    // A nonzero answer to TVN_SELCHANGING vetoes the change, and nothing is altered.
    if (NotifyParent(this, &changing.hdr, TVN_SELCHANGING) != 0)
        return false;
    HTREEITEM old = m_selected;
    m_selected = item;
    // The selected item is shown: its parents open and the view scrolls to it.
    for (TreeNode* n = item ? item->parent : nullptr; n && n != &m_root; n = n->parent)
        n->expanded = true;
    m_toShow = item;
    Changed(ChangeState);
    NMTREEVIEW nm;
    nm.action = action;
    nm.itemOld.hItem = old;
    nm.itemOld.lParam = old ? static_cast<LPARAM>(old->data) : 0;
    nm.itemNew.hItem = item;
    nm.itemNew.lParam = item ? static_cast<LPARAM>(item->data) : 0;
    NotifyParent(this, &nm.hdr, TVN_SELCHANGED);
    return true;
}

bool CTreeCtrl::SelectItem(HTREEITEM item) { return Select(item, TVC_UNKNOWN); }

bool CTreeCtrl::Expand(HTREEITEM item, UINT code)
{
    if (!Contains(item))
        return false;
    bool was = item->expanded;
    if (code == TVE_EXPAND)
        item->expanded = true;
    else if (code == TVE_COLLAPSE)
        item->expanded = false;
    else if (code == TVE_TOGGLE)
        item->expanded = !item->expanded;
    if (was != item->expanded)
        Changed(ChangeContent);
    return true;
}

UINT CTreeCtrl::GetItemState(HTREEITEM item, UINT mask) const
{
    if (!Contains(item))
        return 0;
    // Only the expanded and selected bits exist, and mask filters them: mask TVIS_SELECTED on an
    // expanded, selected item gives 0x0002.
    UINT s = (item->expanded ? TVIS_EXPANDED : 0) | (item == m_selected ? TVIS_SELECTED : 0);
    return s & mask;
}

CString CTreeCtrl::GetItemText(HTREEITEM item) const { return Contains(item) ? item->text : CString(); }

bool CTreeCtrl::SetItemText(HTREEITEM item, const CString& text)
{
    if (!Contains(item))
        return false;
    item->text = text;
    Changed(ChangeContent);
    return true;
}

bool CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data)
{
    if (!Contains(item))
        return false;
    item->data = data;
    // The item data is not drawn, so no Changed call follows.
    return true;
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const { return Contains(item) ? item->data : 0; }

unsigned CTreeCtrl::GetCount() const
{
    // Counts recursively every descendant of m_root, which is not counted itself.
    std::function<unsigned(const TreeNode&)> count = [&](const TreeNode& n) {
        unsigned c = 0;
        for (const auto& k : n.children)
            c += 1 + count(*k);
        return c;
    };
    return count(m_root);
}

bool CTreeCtrl::EnsureVisible(HTREEITEM item)
{
    if (!Contains(item))
        return false;
    for (TreeNode* n = item->parent; n && n != &m_root; n = n->parent)
        n->expanded = true;
    m_toShow = item;
    Changed(ChangeContent);
    return true;
}

HTREEITEM CTreeCtrl::TakeItemToShow()
{
    // The pointer is cleared on take, so the view scrolls only once for each request.
    HTREEITEM item = m_toShow;
    m_toShow = nullptr;
    return item;
}

HTREEITEM CTreeCtrl::FindItem(const CString& text) const
{
    std::function<HTREEITEM(const TreeNode&)> walk = [&](const TreeNode& n) -> HTREEITEM {
        for (const auto& k : n.children) {
            // Matches the text exactly and with case, checking each item before its children
            // (preorder).
            if (k->text == text)
                return k.get();
            if (HTREEITEM h = walk(*k))
                return h;
        }
        return nullptr;
    };
    return walk(m_root);
}

bool CTreeCtrl::UserSelect(HTREEITEM item)
{
    if (!IsCreated() || !IsWindowVisible() || !IsWindowEnabled() || !Contains(item))
        return false;
    // Focus moves first, as a click would move it, even if the parent then vetoes the selection.
    SetFocus();
    return Select(item, TVC_BYMOUSE);
}

bool CTreeCtrl::UserDoubleClick(HTREEITEM item)
{
    // Reselecting the current item returns true and still sends NM_DBLCLK, while a vetoed
    // selection sends none.
    if (!UserSelect(item))
        return false;
    NMHDR h;
    NotifyParent(this, &h, NM_DBLCLK);
    return true;
}

bool CTreeCtrl::UserExpand(HTREEITEM item, UINT code)
{
    if (!IsCreated() || !IsWindowVisible() || !IsWindowEnabled() || !Contains(item))
        return false;
    Expand(item, code);
    NMTREEVIEW nm;
    nm.action = code;
    nm.itemNew.hItem = item;
    // TVN_ITEMEXPANDED is sent even when the state did not change, carrying the resulting expanded
    // bit.
    nm.itemNew.state = item->expanded ? TVIS_EXPANDED : 0;
    NotifyParent(this, &nm.hdr, TVN_ITEMEXPANDED);
    return true;
}
