/*
 * Keeps a grid's cells in memory and works out their layout. Each row is a vector of cells, while
 * the column count, column widths and row heights are held apart and kept in step by Resize.
 * Setters return false rather than act outside the grid, and each change calls Changed with what
 * it touched. EnsureVisible moves m_topRow, and GetCellRect and GetCellFromPt read it. UserClick
 * plays a click, moving selection and focus and then notifying the parent.
 */
#include "platform/CGridCtrl.h"

#include <algorithm>

#include "platform/Backend.h"
#include "platform/CWinApp.h"

CGridCtrl::CGridCtrl() { m_kind = WndKind::Grid; }

// Pads or cuts every row to m_cols cells and the width and height lists to the column and row
// counts, keeping existing entries and giving new ones the defaults (64 wide, 20 high). It then
// drops a focus cell or selection that reaches past the grid.
void CGridCtrl::Resize()
{
    for (auto& row : m_cells)
        row.resize(m_cols);
    m_colWidths.resize(m_cols, m_defColWidth);
    m_rowHeights.resize(m_cells.size(), m_defRowHeight);
    int rows = GetRowCount();
    if (m_focus.row >= rows || m_focus.col >= m_cols)
        m_focus = CCellID();
    if (m_selection.IsValid() && (m_selection.m_nMaxRow >= rows || m_selection.m_nMaxCol >= m_cols))
        m_selection = CCellRange();
    Changed(ChangeContent);
}

bool CGridCtrl::SetRowCount(int rows)
{
    if (rows < 0)
        return false;
    // New rows start with no cells, and Resize gives them m_cols cells.
    m_cells.resize(rows);
    m_fixedRows = std::min(m_fixedRows, rows);
    Resize();
    return true;
}

bool CGridCtrl::SetColumnCount(int cols)
{
    if (cols < 0)
        return false;
    m_cols = cols;
    m_fixedCols = std::min(m_fixedCols, cols);
    Resize();
    return true;
}

bool CGridCtrl::SetFixedRowCount(int rows)
{
    if (rows < 0)
        return false;
    // Asking for more fixed rows than exist first adds rows, so every fixed row is a real row.
    if (rows > GetRowCount())
        SetRowCount(rows);
    m_fixedRows = rows;
    Changed(ChangeContent);
    return true;
}

bool CGridCtrl::SetFixedColumnCount(int cols)
{
    if (cols < 0)
        return false;
    if (cols > m_cols)
        SetColumnCount(cols);
    m_fixedCols = cols;
    Changed(ChangeContent);
    return true;
}

// Returns to an empty grid with no scrolling; the default width and height for new columns and
// rows are kept.
bool CGridCtrl::DeleteAllItems()
{
    m_cells.clear();
    m_cols = 0;
    m_fixedRows = m_fixedCols = 0;
    m_colWidths.clear();
    m_rowHeights.clear();
    m_selection = CCellRange();
    m_focus = CCellID();
    m_topRow = 0;
    Changed(ChangeContent);
    return true;
}

int CGridCtrl::InsertRow(const CString& heading, int before)
{
    int rows = GetRowCount();
    // A negative or too-large position appends: with 3 rows, before = -1 gives 3. Focus and
    // selection keep their row numbers.
    if (before < 0 || before > rows)
        before = rows;
    m_cells.insert(m_cells.begin() + before, std::vector<Cell>(m_cols));
    m_rowHeights.insert(m_rowHeights.begin() + before, m_defRowHeight);
    // The heading goes into column 0 only when the grid has columns.
    if (m_cols > 0)
        m_cells[before][0].text = heading;
    Changed(ChangeContent);
    return before;
}

bool CGridCtrl::DeleteRow(int row)
{
    if (row < 0 || row >= GetRowCount())
        return false;
    m_cells.erase(m_cells.begin() + row);
    m_rowHeights.erase(m_rowHeights.begin() + row);
    // Keeps the fixed count within the rows; Resize then drops a focus or selection past the new
    // end.
    if (m_fixedRows > GetRowCount())
        m_fixedRows = GetRowCount();
    Resize();
    return true;
}

bool CGridCtrl::IsValid(int row, int col) const { return row >= 0 && row < GetRowCount() && col >= 0 && col < m_cols; }

const CGridCtrl::Cell* CGridCtrl::GetCell(int row, int col) const { return IsValid(row, col) ? &m_cells[row][col] : nullptr; }

bool CGridCtrl::SetItemText(int row, int col, const CString& text)
{
    if (!IsValid(row, col))
        return false;
    m_cells[row][col].text = text;
    Changed(ChangeContent);
    return true;
}

CString CGridCtrl::GetItemText(int row, int col) const { return IsValid(row, col) ? m_cells[row][col].text : CString(); }

// No Changed call: item data alters nothing shown.
bool CGridCtrl::SetItemData(int row, int col, LPARAM data)
{
    if (!IsValid(row, col))
        return false;
    m_cells[row][col].data = data;
    return true;
}

LPARAM CGridCtrl::GetItemData(int row, int col) const { return IsValid(row, col) ? m_cells[row][col].data : 0; }

bool CGridCtrl::SetItemBkColour(int row, int col, COLORREF colour)
{
    if (!IsValid(row, col))
        return false;
    m_cells[row][col].bk = colour;
    Changed(ChangeColour);
    return true;
}

bool CGridCtrl::SetItemFgColour(int row, int col, COLORREF colour)
{
    if (!IsValid(row, col))
        return false;
    m_cells[row][col].fg = colour;
    Changed(ChangeColour);
    return true;
}

COLORREF CGridCtrl::GetItemBkColour(int row, int col) const { return IsValid(row, col) ? m_cells[row][col].bk : CLR_DEFAULT; }
COLORREF CGridCtrl::GetItemFgColour(int row, int col) const { return IsValid(row, col) ? m_cells[row][col].fg : CLR_DEFAULT; }

bool CGridCtrl::SetItemFont(int row, int col, const LOGFONT* lf)
{
    if (!IsValid(row, col) || !lf)
        return false;
    // Only the weight is kept; the face, height and other fields of the record are ignored.
    m_cells[row][col].weight = lf->lfWeight;
    Changed(ChangeContent);
    return true;
}

int CGridCtrl::GetItemWeight(int row, int col) const
{
    if (!IsValid(row, col))
        return 0;
    // A stored weight of 0 means the grid's font weight, or FW_NORMAL when the grid has no font.
    int w = m_cells[row][col].weight;
    if (w)
        return w;
    const CFont* f = GetFont();
    return f ? f->Log().lfWeight : FW_NORMAL;
}

bool CGridCtrl::SetItemState(int row, int col, UINT state)
{
    if (!IsValid(row, col))
        return false;
    m_cells[row][col].state = state;
    Changed(ChangeContent);
    return true;
}

UINT CGridCtrl::GetItemState(int row, int col) const
{
    if (!IsValid(row, col))
        return 0;
    // The stored bits are combined with FIXED, SELECTED and FOCUSED, worked out from the current
    // fixed counts, selection and focus.
    UINT s = m_cells[row][col].state;
    if (IsCellFixed(row, col))
        s |= GVIS_FIXED;
    if (m_selection.InRange(row, col))
        s |= GVIS_SELECTED;
    if (m_focus == CCellID(row, col))
        s |= GVIS_FOCUSED;
    return s;
}

bool CGridCtrl::SetItemFormat(int row, int col, UINT format)
{
    if (!IsValid(row, col))
        return false;
    m_cells[row][col].format = format;
    Changed(ChangeContent);
    return true;
}

UINT CGridCtrl::GetItemFormat(int row, int col) const { return IsValid(row, col) ? m_cells[row][col].format : 0; }

bool CGridCtrl::SetColumnWidth(int col, int width)
{
    if (col < 0 || col >= m_cols)
        return false;
    m_colWidths[col] = std::max(0, width);
    Changed(ChangeContent);
    return true;
}

int CGridCtrl::GetColumnWidth(int col) const { return col >= 0 && col < m_cols ? m_colWidths[col] : 0; }

int CGridCtrl::GetRowHeight(int row) const { return row >= 0 && row < GetRowCount() ? m_rowHeights[row] : 0; }

int CGridCtrl::GetVirtualWidth() const
{
    int w = 0;
    for (int c : m_colWidths)
        w += c;
    return w;
}

void CGridCtrl::AutoSizeRow(int row)
{
    if (row < 0 || row >= GetRowCount())
        return;
    const CFont* f = GetFont();
    int line = f ? f->PixelHeight() : 13;
    // Lines are counted by newlines. With a 13-pixel font, a cell holding "a\nb" makes the row 2 *
    // 13 + 6 = 32 pixels high, and a row of empty cells gets 19.
    int lines = 1;
    for (const Cell& c : m_cells[row]) {
        int n = 1;
        for (int i = 0; i < c.text.GetLength(); ++i)
            if (c.text.GetAt(i) == '\n')
                ++n;
        lines = std::max(lines, n);
    }
    // Text height plus the cell margins above and below.
    m_rowHeights[row] = lines * line + 6;
    Changed(ChangeContent);
}

void CGridCtrl::AutoSizeRows()
{
    for (int r = 0; r < GetRowCount(); ++r)
        AutoSizeRow(r);
}

void CGridCtrl::AutoSizeColumn(int col)
{
    if (col < 0 || col >= m_cols)
        return;
    CWinApp* app = CWinApp::Current();
    CBackend* backend = app ? app->Backend() : nullptr;
    const CFont* f = GetFont();
    LOGFONT lf = f ? f->Log() : LOGFONT();
    // Each non-empty cell is measured in its own weight. Without a backend, text is reckoned at 8
    // pixels a character, so "Total" makes the column 46 wide. A column of empty cells ends 6
    // wide.
    int widest = 0;
    for (int r = 0; r < GetRowCount(); ++r) {
        const Cell& c = m_cells[r][col];
        if (c.text.IsEmpty())
            continue;
        lf.lfWeight = c.weight ? c.weight : f ? f->Log().lfWeight : FW_NORMAL;
        const CSize size = backend ? backend->TextExtent(c.text, lf) : CSize(c.text.GetLength() * 8, 13);
        widest = std::max(widest, static_cast<int>(size.cx));
    }
    // The text plus the cell margins on either side.
    m_colWidths[col] = widest + 6;
    Changed(ChangeContent);
}

void CGridCtrl::AutoSizeColumns()
{
    for (int c = 0; c < m_cols; ++c)
        AutoSizeColumn(c);
}

void CGridCtrl::ExpandColumnsToFit(bool expandFixed)
{
    if (m_cols <= 0)
        return;
    CRect rc;
    GetClientRect(&rc);
    // With expandFixed false, the fixed columns keep their widths and only the others share the
    // spare width.
    int first = expandFixed ? 0 : m_fixedCols;
    int n = m_cols - first;
    if (n <= 0)
        return;
    // Negative spare (columns wider than the client area) shrinks the columns.
    int spare = rc.Width() - GetVirtualWidth();
    if (spare == 0)
        return;
    // Rounded down, so that columns shrinking to fit all give up the same and the last column is
    // never the one cut short.
    int each = spare / n - (spare % n < 0 ? 1 : 0);
    for (int c = first; c < m_cols; ++c)
        m_colWidths[c] = std::max(0, m_colWidths[c] + each);
    // What the division left over goes to the last column.
    int left = rc.Width() - GetVirtualWidth();
    m_colWidths[m_cols - 1] = std::max(0, m_colWidths[m_cols - 1] + left);
    Changed(ChangeContent);
}

void CGridCtrl::SetSelectedRange(int minRow, int minCol, int maxRow, int maxCol, bool)
{
    SetSelectedRange(CCellRange(minRow, minCol, maxRow, maxCol));
}

void CGridCtrl::SetSelectedRange(const CCellRange& range, bool)
{
    // A range with a corner outside the grid is not clipped; it clears the selection.
    if (range.IsValid() && IsValid(range.m_nMinRow, range.m_nMinCol) && IsValid(range.m_nMaxRow, range.m_nMaxCol))
        m_selection = range;
    else
        m_selection = CCellRange();
    Changed(ChangeState);
}

void CGridCtrl::SetFocusCell(int row, int col)
{
    m_focus = IsValid(row, col) ? CCellID(row, col) : CCellID();
    Changed(ChangeState);
}

bool CGridCtrl::EnsureVisible(int row, int col)
{
    // Only rows scroll: no column is brought into view, and a fixed row leaves m_topRow as it is.
    if (!IsValid(row, col))
        return false;
    CRect rc;
    GetClientRect(&rc);
    // Scroll so the row lies inside the non-fixed area.
    int fixedH = 0;
    for (int r = 0; r < m_fixedRows; ++r)
        fixedH += m_rowHeights[r];
    int top = std::max(m_topRow, m_fixedRows);
    // A row above the first scrolling row becomes the new top.
    if (row < top && row >= m_fixedRows) {
        m_topRow = row;
    } else if (row >= m_fixedRows) {
        int h = fixedH;
        for (int r = top; r <= row; ++r)
            h += m_rowHeights[r];
        // Drops rows off the top until the fixed rows plus the rows from top to row fit. With a
        // 100-pixel client, one 20-pixel fixed row, 20-pixel rows, top 1 and row 5, the sum is
        // 120, so top moves to 2.
        while (h > rc.Height() && top < row) {
            h -= m_rowHeights[top];
            ++top;
        }
        m_topRow = top;
    }
    Changed(ChangeState);
    return true;
}

bool CGridCtrl::GetCellRect(int row, int col, CRect* rect) const
{
    if (!IsValid(row, col))
        return false;
    // There is no horizontal scroll. For a scrolling row, y counts the fixed rows, then the rows
    // from the top row. A row above the top has no rectangle; a row below the client area still
    // gets one.
    int x = 0;
    for (int c = 0; c < col; ++c)
        x += m_colWidths[c];
    int y = 0;
    for (int r = 0; r < m_fixedRows && r < row; ++r)
        y += m_rowHeights[r];
    if (row >= m_fixedRows) {
        int top = std::max(m_topRow, m_fixedRows);
        if (row < top)
            return false;
        for (int r = top; r < row; ++r)
            y += m_rowHeights[r];
    }
    *rect = CRect(x, y, x + m_colWidths[col], y + m_rowHeights[row]);
    return true;
}

CCellID CGridCtrl::GetCellFromPt(CPoint pt) const
{
    // Rows scrolled off the top have no rectangle, so they are never hit.
    for (int r = 0; r < GetRowCount(); ++r)
        for (int c = 0; c < m_cols; ++c) {
            CRect rc;
            if (GetCellRect(r, c, &rc) && rc.PtInRect(pt))
                return {r, c};
        }
    return {};
}

bool CGridCtrl::UserClick(int row, int col)
{
    // A grid that is not created, is hidden or is disabled, or a cell outside the grid, gives
    // false and sends nothing.
    if (!IsCreated() || !IsWindowVisible() || !IsWindowEnabled() || !IsValid(row, col))
        return false;
    SetFocus();
    // Fixed cells, or a grid with selection off, get no selection change and no GVN_SELCHANGED,
    // but still NM_CLICK. In list mode, the selection spans the row from the first non-fixed
    // column.
    if (m_selectionEnabled && !IsCellFixed(row, col)) {
        if (m_listMode)
            SetSelectedRange(row, m_fixedCols, row, m_cols - 1);
        else
            SetSelectedRange(row, col, row, col);
        SetFocusCell(row, col);
        NM_GRIDVIEW sel;
        sel.iRow = row;
        sel.iColumn = col;
        // Sent before NM_CLICK, even when the clicked cell was already selected.
        NotifyParent(this, &sel.hdr, GVN_SELCHANGED);
    }
    NM_GRIDVIEW nm;
    nm.iRow = row;
    nm.iColumn = col;
    NotifyParent(this, &nm.hdr, NM_CLICK);
    return true;
}

bool CGridCtrl::UserDoubleClick(int row, int col)
{
    // The parent sees GVN_SELCHANGED (if any), NM_CLICK, then NM_DBLCLK; a rejected click sends
    // nothing.
    if (!UserClick(row, col))
        return false;
    NM_GRIDVIEW nm;
    nm.iRow = row;
    nm.iColumn = col;
    NotifyParent(this, &nm.hdr, NM_DBLCLK);
    return true;
}
