// Tree view: items with text, item data, children, expanded state and one selected item.
// Selection changes tell the parent TVN_SELCHANGED (NMTREEVIEW); double clicks NM_DBLCLK.
#pragma once

#include <memory>
#include <vector>

#include "platform/Controls.h"

struct TreeNode;
using HTREEITEM = TreeNode*;

// Special places for InsertItem.
extern HTREEITEM const TVI_ROOT;
extern HTREEITEM const TVI_FIRST;
extern HTREEITEM const TVI_LAST;
extern HTREEITEM const TVI_SORT;

constexpr UINT TVE_COLLAPSE = 0x0001;
constexpr UINT TVE_EXPAND = 0x0002;
constexpr UINT TVE_TOGGLE = 0x0003;
constexpr UINT TVIS_SELECTED = 0x0002;
constexpr UINT TVIS_EXPANDED = 0x0020;
constexpr UINT TVGN_ROOT = 0x0000;
constexpr UINT TVGN_NEXT = 0x0001;
constexpr UINT TVGN_PREVIOUS = 0x0002;
constexpr UINT TVGN_PARENT = 0x0003;
constexpr UINT TVGN_CHILD = 0x0004;
constexpr UINT TVGN_CARET = 0x0009;
constexpr UINT TVC_UNKNOWN = 0x0000;
constexpr UINT TVC_BYMOUSE = 0x0001;

struct TVITEM {
    HTREEITEM hItem = nullptr;
    UINT state = 0;
    LPARAM lParam = 0;
};

struct NMTREEVIEW {
    NMHDR hdr;
    UINT action = 0;
    TVITEM itemOld;
    TVITEM itemNew;
};

struct TreeNode {
    CString text;
    DWORD_PTR data = 0;
    bool expanded = false;
    int image = 0, selectedImage = 0;
    TreeNode* parent = nullptr;
    std::vector<std::unique_ptr<TreeNode>> children;
};

class CTreeCtrl : public CWnd {
public:
    CTreeCtrl();
    ~CTreeCtrl() override;
    WndKind Kind() const override { return WndKind::Tree; }

    HTREEITEM InsertItem(const CString& text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(const CString& text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                         HTREEITEM after = TVI_LAST);
    bool DeleteAllItems();
    HTREEITEM GetRootItem() const;
    HTREEITEM GetChildItem(HTREEITEM item) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const;
    HTREEITEM GetParentItem(HTREEITEM item) const;
    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const;
    HTREEITEM GetSelectedItem() const { return m_selected; }
    // Selects the item and tells the parent (TVN_SELCHANGING, TVN_SELCHANGED).
    bool SelectItem(HTREEITEM item);
    bool Expand(HTREEITEM item, UINT code);
    UINT GetItemState(HTREEITEM item, UINT mask) const;
    CString GetItemText(HTREEITEM item) const;
    bool SetItemText(HTREEITEM item, const CString& text);
    bool SetItemData(HTREEITEM item, DWORD_PTR data);
    DWORD_PTR GetItemData(HTREEITEM item) const;
    unsigned GetCount() const;
    // Opens the item's parents and has the view scroll it into sight.
    bool EnsureVisible(HTREEITEM item);
    // The item the view is to scroll into sight (the one last selected or made visible), handed
    // over once; null when there is none.
    HTREEITEM TakeItemToShow();
    // Finds the first item with this text (depth first), or null.
    HTREEITEM FindItem(const CString& text) const;
    bool Contains(HTREEITEM item) const;

    bool UserSelect(HTREEITEM item);
    bool UserDoubleClick(HTREEITEM item);
    bool UserExpand(HTREEITEM item, UINT code = TVE_TOGGLE);

private:
    bool Select(HTREEITEM item, UINT action);
    TreeNode m_root;
    HTREEITEM m_selected = nullptr;
    HTREEITEM m_toShow = nullptr;
};
