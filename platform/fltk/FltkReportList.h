// The widget of a report list (CListCtrl): column headings on the face colour at the top, rows
// under them with a scroll bar. It copies no row: each time it draws, it asks the list for the
// texts of the rows on the screen only (an owner-data list asks its owner), so a list of any
// length costs what one screenful costs.
#pragma once

#include <FL/Enumerations.H>
#include <FL/Fl_Group.H>

class CListCtrl;
class Fl_Scrollbar;

namespace vxfltk {

class VxReportList : public Fl_Group {
public:
    VxReportList(int X, int Y, int W, int H);

    void draw() override;
    int handle(int e) override;
    void resize(int X, int Y, int W, int H) override;

    // The list changed (its rows, columns or selection): drawn again, the scroll bar set anew;
    // new content forgets the row the keys went from.
    void Refresh(bool content);

    Fl_Font textfont() const { return m_font; }
    void textfont(Fl_Font f) { m_font = f; }
    Fl_Fontsize textsize() const { return m_size; }
    void textsize(Fl_Fontsize s) { m_size = s; }

    // One row's height (the headings' too), in the text font.
    int RowHeight() const;
    // The row at the top of the shown rows, and how many whole rows the list shows.
    int TopRow() const { return m_top; }
    int RowsShown() const;
    // The rows of the list, as it counts them.
    int RowCount() const;
    // The area the rows are drawn in (below the headings, left of the scroll bar when it shows).
    void RowArea(int& X, int& Y, int& W, int& H) const;
    Fl_Scrollbar* ScrollBar() const { return m_bar; }
    // The rows from the one given move to the top, as far as the last row allows.
    void ScrollTo(int top);

private:
    CListCtrl* List() const;
    void Layout();
    // The row under the window point, or -1.
    int RowAt(int y) const;
    // The row the keys go from: the focused one, else the first selected, else -1.
    int Cursor() const;
    // The row comes into view and is chosen as a click chooses it.
    void Choose(int row, bool twice);
    void Show(int row);
    int KeyTarget(int key) const;
    static void Scrolled(Fl_Widget* bar, void* self);

    Fl_Scrollbar* m_bar = nullptr;
    int m_top = 0;
    int m_cursor = -1;
    Fl_Font m_font = FL_HELVETICA;
    Fl_Fontsize m_size = FL_NORMAL_SIZE;
};

} // namespace vxfltk
