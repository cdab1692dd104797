// The grid: rows and columns of cells with text, item data, colours and bold text; fixed
// (header) rows and columns; column widths and row heights; a selected cell range and a focus
// cell. A click selects the cell (or its row in list mode) unless it is fixed, then tells the
// parent NM_CLICK with the row and column (NM_GRIDVIEW). Cells are not edited in place.
#pragma once

#include <vector>

#include "platform/Controls.h"

struct CCellID {
    int row = -1;
    int col = -1;
    CCellID() = default;
    CCellID(int r, int c) : row(r), col(c) {}
    bool IsValid() const { return row >= 0 && col >= 0; }
    friend bool operator==(const CCellID&, const CCellID&) = default;
};

class CCellRange {
public:
    CCellRange() = default;
    CCellRange(int minRow, int minCol, int maxRow, int maxCol)
        : m_nMinRow(minRow), m_nMinCol(minCol), m_nMaxRow(maxRow), m_nMaxCol(maxCol) {}
    // Corners set and ordered.
    bool IsValid() const { return m_nMinRow >= 0 && m_nMinCol >= 0 && m_nMaxRow >= m_nMinRow && m_nMaxCol >= m_nMinCol; }
    bool InRange(int row, int col) const
    {
        return IsValid() && row >= m_nMinRow && row <= m_nMaxRow && col >= m_nMinCol && col <= m_nMaxCol;
    }
    int GetMinRow() const { return m_nMinRow; }
    int GetMinCol() const { return m_nMinCol; }
    int GetMaxRow() const { return m_nMaxRow; }
    int GetMaxCol() const { return m_nMaxCol; }
    friend bool operator==(const CCellRange&, const CCellRange&) = default;

    int m_nMinRow = -1, m_nMinCol = -1, m_nMaxRow = -1, m_nMaxCol = -1;
};

// WM_NOTIFY parameter of grid notifications.
struct NM_GRIDVIEW {
    NMHDR hdr;
    int iRow = -1;
    int iColumn = -1;
};

// Cell state bits.
constexpr UINT GVIS_FOCUSED = 0x0001;
constexpr UINT GVIS_SELECTED = 0x0002;
constexpr UINT GVIS_READONLY = 0x0008;
constexpr UINT GVIS_FIXED = 0x0010;

// Text format bits of a cell (alignment).
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_SINGLELINE = 0x0020;

class CGridCtrl : public CWnd {
public:
    struct Cell {
        CString text;
        LPARAM data = 0;
        COLORREF bk = CLR_DEFAULT;
        COLORREF fg = CLR_DEFAULT;
        int weight = 0; // 0: the grid's font weight
        UINT state = 0;
        UINT format = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
    };

    CGridCtrl();
    WndKind Kind() const override { return WndKind::Grid; }

    bool SetRowCount(int rows);
    bool SetColumnCount(int cols);
    bool SetFixedRowCount(int rows);
    bool SetFixedColumnCount(int cols);
    int GetRowCount() const { return static_cast<int>(m_cells.size()); }
    int GetColumnCount() const { return m_cols; }
    int GetFixedRowCount() const { return m_fixedRows; }
    int GetFixedColumnCount() const { return m_fixedCols; }
    bool DeleteAllItems();
    int InsertRow(const CString& heading, int before = -1);
    bool DeleteRow(int row);
    bool IsValid(int row, int col) const;
    bool IsCellFixed(int row, int col) const { return row < m_fixedRows || col < m_fixedCols; }

    bool SetItemText(int row, int col, const CString& text);
    CString GetItemText(int row, int col) const;
    bool SetItemData(int row, int col, LPARAM data);
    LPARAM GetItemData(int row, int col) const;
    bool SetItemBkColour(int row, int col, COLORREF colour = CLR_DEFAULT);
    bool SetItemFgColour(int row, int col, COLORREF colour = CLR_DEFAULT);
    COLORREF GetItemBkColour(int row, int col) const;
    COLORREF GetItemFgColour(int row, int col) const;
    // Only the weight of the font is taken per cell (bold 700, normal 400).
    bool SetItemFont(int row, int col, const LOGFONT* lf);
    int GetItemWeight(int row, int col) const;
    bool SetItemState(int row, int col, UINT state);
    UINT GetItemState(int row, int col) const;
    bool SetItemFormat(int row, int col, UINT format);
    UINT GetItemFormat(int row, int col) const;
    const Cell* GetCell(int row, int col) const;

    bool SetColumnWidth(int col, int width);
    int GetColumnWidth(int col) const;
    int GetRowHeight(int row) const;
    int GetVirtualWidth() const;
    // Each row as high as its tallest text in the grid's font.
    void AutoSizeRows();
    void AutoSizeRow(int row);
    // Each column as wide as its widest text in the grid's font, with the cell margins.
    void AutoSizeColumns();
    void AutoSizeColumn(int col);
    // Spreads the spare client width over the columns so they fill the grid.
    void ExpandColumnsToFit(bool expandFixed = true);

    CCellRange GetSelectedCellRange() const { return m_selection; }
    void SetSelectedRange(int minRow, int minCol, int maxRow, int maxCol, bool forceRepaint = false);
    void SetSelectedRange(const CCellRange& range, bool forceRepaint = false);
    CCellID GetFocusCell() const { return m_focus; }
    void SetFocusCell(int row, int col);
    void SetFocusCell(CCellID cell) { SetFocusCell(cell.row, cell.col); }
    bool IsCellSelected(int row, int col) const { return m_selection.InRange(row, col); }
    void EnableSelection(bool on = true) { m_selectionEnabled = on; if (!on) SetSelectedRange(-1, -1, -1, -1); }
    bool IsSelectable() const { return m_selectionEnabled; }
    // List mode: a click selects the whole row.
    void SetListMode(bool on = true) { m_listMode = on; }
    void SetSingleRowSelection(bool on = true) { m_singleRow = on; }
    void SetEditable(bool on = true) { m_editable = on; }
    bool IsEditable() const { return m_editable; }
    void SetFixedRowSelection(bool) {}
    void SetFixedColumnSelection(bool) {}
    void SetGridLines(int) {}

    bool EnsureVisible(int row, int col);
    void Refresh() { Changed(ChangeContent); }
    bool RedrawRow(int) { Changed(ChangeContent); return true; }

    // Cell under a point of the client area, or an invalid cell.
    CCellID GetCellFromPt(CPoint pt) const;
    bool GetCellRect(int row, int col, CRect* rect) const;

    // The user clicks a cell: selection and focus move (not onto fixed cells), then NM_CLICK.
    bool UserClick(int row, int col);
    bool UserDoubleClick(int row, int col);

private:
    void Resize();

    std::vector<std::vector<Cell>> m_cells;
    int m_cols = 0;
    int m_fixedRows = 0, m_fixedCols = 0;
    std::vector<int> m_colWidths;
    std::vector<int> m_rowHeights;
    int m_defColWidth = 64;
    int m_defRowHeight = 20;
    CCellRange m_selection;
    CCellID m_focus;
    bool m_selectionEnabled = true;
    bool m_listMode = false;
    bool m_singleRow = false;
    bool m_editable = false;
    int m_topRow = 0;
};
