// Report list: columns with headings and widths, rows with a text per column, item data and a
// selection. In virtual mode (LVS_OWNERDATA) the list holds only the item count and asks its
// parent for each text with LVN_GETDISPINFO.
#pragma once

#include <vector>

#include "platform/Controls.h"

constexpr UINT LVIS_FOCUSED = 0x0001;
constexpr UINT LVIS_SELECTED = 0x0002;
constexpr UINT LVNI_ALL = 0x0000;
constexpr UINT LVNI_FOCUSED = 0x0001;
constexpr UINT LVNI_SELECTED = 0x0002;
constexpr UINT LVIF_TEXT = 0x0001;
constexpr UINT LVIF_PARAM = 0x0004;
constexpr UINT LVIF_STATE = 0x0008;
constexpr int LVCFMT_LEFT = 0;
constexpr int LVCFMT_RIGHT = 1;
constexpr int LVCFMT_CENTER = 2;

struct LVITEM {
    UINT mask = 0;
    int iItem = 0;
    int iSubItem = 0;
    UINT state = 0;
    UINT stateMask = 0;
    CString text; // filled by the parent for LVN_GETDISPINFO
    LPARAM lParam = 0;
};

struct NMLVDISPINFO {
    NMHDR hdr;
    LVITEM item;
};

struct NMLISTVIEW {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    UINT uNewState = 0;
    UINT uOldState = 0;
    UINT uChanged = 0;
    LPARAM lParam = 0;
};

struct NMITEMACTIVATE {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
};

class CListCtrl : public CWnd {
public:
    WndKind Kind() const override { return WndKind::ListCtrl; }
    bool IsVirtual() const { return (m_style & LVS_OWNERDATA) != 0; }

    int InsertColumn(int col, const CString& heading, int format = LVCFMT_LEFT, int width = -1);
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    CString GetColumnText(int col) const;
    int GetColumnWidth(int col) const;
    bool SetColumnWidth(int col, int width);

    int InsertItem(int index, const CString& text);
    bool SetItemText(int item, int sub, const CString& text);
    // In virtual mode the text comes from the parent (LVN_GETDISPINFO).
    CString GetItemText(int item, int sub) const;
    bool DeleteAllItems();
    int GetItemCount() const;
    // Virtual mode: the number of items the parent provides.
    void SetItemCount(int count);
    bool SetItemData(int item, DWORD_PTR data);
    DWORD_PTR GetItemData(int item) const;
    bool SetItemState(int item, UINT state, UINT mask);
    UINT GetItemState(int item, UINT mask) const;
    int GetNextItem(int start, UINT flags) const;
    bool EnsureVisible(int item, bool partialOk = false);

    // The user clicks a row: the selection becomes that row (toggle with Ctrl in multi-selection
    // lists), LVN_ITEMCHANGED for each changed row, then NM_CLICK.
    bool UserClick(int item, int sub = 0, bool toggle = false);
    bool UserDoubleClick(int item, int sub = 0);

private:
    struct Column {
        CString text;
        int format;
        int width;
    };
    struct Row {
        std::vector<CString> texts;
        DWORD_PTR data = 0;
        UINT state = 0;
    };
    void SetState(int item, UINT state, UINT mask, bool notify);
    UINT StateOf(int item) const;

    std::vector<Column> m_columns;
    std::vector<Row> m_rows;
    std::vector<UINT> m_virtualState;
    int m_virtualCount = 0;
    int m_top = 0;
};
