// Checks, on a real window, that every text the official reads fits in its control: the captions
// (labels, buttons, check boxes, radio buttons, group captions, list or grid column headings, tab
// texts) and the data the screen has filled in (every grid cell, every row of a list and every
// entry of a drop-down list, not only the shown one), each measured with the toolkit's own text
// measure in the font the widget draws with and against the room the widget's drawing leaves for
// the text; that every control draws in the font it was given, which must be a built font (the
// program's NormalFont is built at start-up, see UseProgramFonts); and that no control runs past
// the window or page that holds it. Header-only, like FltkTestWindows.h.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Table.H>
#include <FL/fl_draw.H>

#include "app/AppFonts.h"
#include "foundation/KRNode.h"
#include "platform/CGridCtrl.h"
#include "platform/CListCtrl.h"
#include "platform/CWinApp.h"
#include "platform/CWnd.h"
#include "platform/Controls.h"
#include "platform/fltk/FltkBackend.h"
#include "platform/fltk/FltkReportList.h"
#include "tests/support/FltkTestWindows.h"

namespace vxtest {

// The five application fonts as the program builds them at start-up: from the configuration, at
// the screen's pixels per inch as the installed backend reports them.
inline void UseProgramFonts() { BuildAppFonts(ConfigRoot, CWinApp::ScreenDpi()); }

struct TextMisfit {
    std::string where; // "kind id \"text\""
    int needW = 0, needH = 0;
    int roomW = 0, roomH = 0;
    std::string problem; // other than room: said as it is
    std::string Describe() const
    {
        if (!problem.empty())
            return where + " " + problem;
        return where + " needs " + std::to_string(needW) + "x" + std::to_string(needH) + " but has " +
               std::to_string(roomW) + "x" + std::to_string(roomH);
    }
};

namespace textfit {

inline std::string Name(const CWnd* w, const char* kind, const std::string& text)
{
    return std::string(kind) + " " + std::to_string(w->GetDlgCtrlID()) + " \"" + text + "\"";
}

// The text's block in the widget's label font: one line, or wrapped at the width when wrap is on.
// The height is that of the glyphs: the last line counts its font size, not the line gap below.
inline void Measure(const Fl_Widget* widget, const char* text, int wrapWidth, int& w, int& h)
{
    fl_font(widget->labelfont(), widget->labelsize());
    w = wrapWidth;
    h = 0;
    fl_measure(text, w, h, 1);
    h = h - fl_height() + widget->labelsize();
}

inline void Check(std::vector<TextMisfit>& out, const std::string& where, int needW, int needH, int roomW, int roomH)
{
    if (needW > roomW || needH > roomH)
        out.push_back({where, needW, needH, roomW, roomH, {}});
}

// The rows of a list from the given browser line on, field by field as the browser draws them: a
// field of a column runs to the column's end (the last one to the list's edge, less the scroll
// bar when rows overflow), its text 3 in from either side.
inline void BrowserRows(CWnd* wnd, Fl_Browser* browser, int firstLine, std::vector<TextMisfit>& out)
{
    int room = browser->w() - Fl::box_dw(browser->box());
    if (browser->scrollbar.visible())
        room -= browser->scrollbar_size() ? browser->scrollbar_size() : Fl::scrollbar_size();
    const int* widths = browser->column_widths();
    fl_font(browser->textfont(), browser->textsize());
    for (int line = firstLine; line <= browser->size(); ++line) {
        const char* text = browser->text(line);
        std::string rest = text ? text : "";
        int left = 0;
        for (int col = 0;; ++col) {
            const size_t tab = rest.find(browser->column_char());
            const bool last = tab == std::string::npos || !widths || !widths[col];
            const std::string field = last ? rest : rest.substr(0, tab);
            const int colW = last ? room - left : std::min(widths[col], std::max(0, room - left));
            int w = 0, h = 0;
            fl_measure(field.c_str(), w, h, 0);
            h = h - fl_height() + browser->textsize();
            if (!field.empty() && field != " ")
                Check(out, Name(wnd, "list row", field), w, h, colW - 6, browser->textsize() * 2);
            if (last)
                break;
            left += widths[col];
            rest = rest.substr(tab + 1);
        }
    }
}

// Every row of a report list, field by field as the list draws them, whether on the screen or
// not: a field runs to its column's end (the last one to the edge of the rows, which leaves out
// the scroll bar when rows overflow), its text 3 in from either side.
inline void ReportRows(CListCtrl* list, vxfltk::VxReportList* report, std::vector<TextMisfit>& out)
{
    int areaX = 0, areaY = 0, room = 0, areaH = 0;
    report->RowArea(areaX, areaY, room, areaH);
    fl_font(report->textfont(), report->textsize());
    const int columns = std::max(1, list->GetColumnCount());
    for (int row = 0; row < list->GetItemCount(); ++row) {
        int left = 0;
        for (int col = 0; col < columns; ++col) {
            const bool last = col == columns - 1 || list->GetColumnWidth(col) <= 0;
            const int colW = last ? room - left : std::min(list->GetColumnWidth(col), std::max(0, room - left));
            const std::string field = list->GetItemText(row, col).ToUtf8();
            int w = 0, h = 0;
            fl_measure(field.c_str(), w, h, 0);
            h = h - fl_height() + report->textsize();
            if (!field.empty())
                Check(out, Name(list, "list row", field), w, h, colW - 6, report->textsize() * 2);
            if (last)
                break;
            left += list->GetColumnWidth(col);
        }
    }
}

// A control given a font must draw in it: a font never built leaves the toolkit's default size,
// which is not what the program shows.
inline void CheckFont(CWnd* wnd, std::vector<TextMisfit>& out)
{
    Fl_Widget* widget = WidgetOf(wnd);
    const CFont* f = wnd->GetFont();
    if (!widget || !widget->visible_r() || !f)
        return;
    // Only what draws text: a picture or an empty label draws none.
    const bool data = wnd->Kind() == WndKind::ComboBox || wnd->Kind() == WndKind::ListBox ||
                      wnd->Kind() == WndKind::ListCtrl || wnd->Kind() == WndKind::Grid ||
                      wnd->Kind() == WndKind::Edit || wnd->Kind() == WndKind::Tree;
    if (!data && (wnd->Kind() == WndKind::Icon || !widget->label() || !*widget->label() || widget->image()))
        return;
    const std::string where = Name(wnd, "control", widget->label() ? widget->label() : "");
    if (!f->IsCreated()) {
        out.push_back({where, 0, 0, 0, 0, "is given a font that was never built"});
        return;
    }
    const int face = CFltkBackend::ToolkitFont(f->Log().lfFaceName, f->Log().lfWeight >= FW_BOLD);
    const int size = std::clamp(CFltkBackend::ToolkitSize(f->Log(), face), 8, 200);
    if (widget->labelsize() != size)
        out.push_back({where, 0, 0, 0, 0,
                       "draws at size " + std::to_string(widget->labelsize()) + ", not its font's " +
                           std::to_string(size)});
}

inline void CheckWindow(CWnd* wnd, std::vector<TextMisfit>& out)
{
    CheckFont(wnd, out);
    Fl_Widget* widget = WidgetOf(wnd);
    if (!widget || !widget->visible_r())
        return;
    const char* label = widget->label();
    const std::string text = label ? label : "";
    const Fl_Boxtype box = widget->box();
    const int innerW = widget->w() - Fl::box_dw(box), innerH = widget->h() - Fl::box_dh(box);
    int w = 0, h = 0;
    switch (wnd->Kind()) {
    case WndKind::Static:
        if (text.empty() || widget->image())
            return;
        // Statics wrap at their width, as the platform's do: the block must fit the box.
        Measure(widget, text.c_str(), (widget->align() & FL_ALIGN_WRAP) ? innerW : 0, w, h);
        Check(out, Name(wnd, "label", text), w, h, innerW, innerH);
        return;
    case WndKind::PushButton:
    case WndKind::IconButton:
        if (text.empty())
            return;
        if (const Fl_Image* icon = widget->image()) {
            // The icon over one line of text, both inside the button's bevels.
            Measure(widget, text.c_str(), 0, w, h);
            Check(out, Name(wnd, "icon button", text), std::max(w, icon->w()), icon->h() + h, innerW, innerH);
            return;
        }
        // One line between the button's bevels.
        Measure(widget, text.c_str(), 0, w, h);
        Check(out, Name(wnd, "button", text), w, h, innerW, widget->h());
        return;
    case WndKind::CheckBox:
    case WndKind::RadioButton: {
        if (text.empty())
            return;
        // The mark is one text height square, with two pixels on either side of it.
        const int mark = widget->labelsize() + 4;
        Measure(widget, text.c_str(), 0, w, h);
        Check(out, Name(wnd, wnd->Kind() == WndKind::CheckBox ? "check box" : "radio button", text), w, h,
              innerW - mark, widget->h());
        return;
    }
    case WndKind::GroupBox:
        if (text.empty())
            return;
        // The caption sits on the frame line, indented and padded at both ends.
        Measure(widget, text.c_str(), 0, w, h);
        Check(out, Name(wnd, "group caption", text), w, h, widget->w() - 20, widget->h());
        return;
    case WndKind::ListBox:
        BrowserRows(wnd, static_cast<Fl_Browser*>(widget), 1, out);
        return;
    case WndKind::ListCtrl: {
        auto* list = static_cast<CListCtrl*>(wnd);
        auto* report = static_cast<vxfltk::VxReportList*>(widget);
        fl_font(report->textfont(), report->textsize());
        int left = 0;
        for (int c = 0; c < list->GetColumnCount(); ++c) {
            std::string heading = list->GetColumnText(c).ToUtf8();
            int colW = list->GetColumnWidth(c);
            // A column ends at the list's own edge, less the scroll bar when rows overflow.
            int visible = std::min(colW, std::max(0, innerW - left));
            w = 0;
            h = 0;
            fl_measure(heading.c_str(), w, h, 0);
            h = h - fl_height() + report->textsize();
            Check(out, Name(wnd, "list heading", heading), w, h, visible - 6, report->textsize() * 2);
            left += colW;
        }
        ReportRows(list, report, out);
        return;
    }
    case WndKind::Grid: {
        auto* grid = static_cast<CGridCtrl*>(wnd);
        auto* table = static_cast<Fl_Table*>(widget);
        const CFont* f = wnd->GetFont();
        const LOGFONT lf = f ? f->Log() : LOGFONT();
        for (int r = 0; r < grid->GetRowCount() && r < table->rows(); ++r) {
            const bool fixedRow = r < grid->GetFixedRowCount();
            for (int c = 0; c < grid->GetColumnCount() && c < table->cols(); ++c) {
                const CGridCtrl::Cell* cell = grid->GetCell(r, c);
                if (!cell || cell->text.IsEmpty())
                    continue;
                bool bold = grid->GetItemWeight(r, c) >= FW_BOLD;
                int font = CFltkBackend::ToolkitFont(lf.lfFaceName, bold);
                fl_font(font, f ? std::clamp(CFltkBackend::ToolkitSize(lf, font), 8, 200) : 13);
                std::string text = cell->text.ToUtf8();
                w = 0;
                h = 0;
                fl_measure(text.c_str(), w, h, 0);
                h = h - fl_height() + fl_size();
                // A cell's text is drawn 3 in from either side of the cell.
                Check(out, Name(wnd, fixedRow ? "grid heading" : "grid cell", text), w, h, table->col_width(c) - 6,
                      table->row_height(r));
            }
        }
        return;
    }
    case WndKind::ComboBox: {
        // Every entry is drawn in the closed box once chosen, between the box's left edge and the
        // arrow, which is at most 20 wide.
        auto* combo = static_cast<CComboBox*>(wnd);
        auto* choice = static_cast<Fl_Choice*>(widget);
        const int dx = Fl::box_dx(FL_DOWN_BOX), dy = Fl::box_dy(FL_DOWN_BOX);
        const int arrow = std::min(20, choice->h() - 2 * dy);
        fl_font(choice->textfont(), choice->textsize());
        for (int i = 0; i < combo->GetCount(); ++i) {
            const std::string entry = combo->GetLBText(i).ToUtf8();
            w = 0;
            h = 0;
            fl_measure(entry.c_str(), w, h, 0);
            h = h - fl_height() + choice->textsize();
            Check(out, Name(wnd, "drop-down entry", entry), w, h, choice->w() - 2 * dx - arrow - 6,
                  choice->h() - 2 * dy);
        }
        return;
    }
    case WndKind::Tab: {
        // Each tab is its text plus 8 on either side, laid left to right from 2 in.
        auto* tab = static_cast<CTabCtrl*>(wnd);
        fl_font(widget->labelfont(), widget->labelsize());
        int used = 2;
        std::string texts;
        for (int i = 0; i < tab->GetItemCount(); ++i) {
            std::string t = tab->GetItemText(i).ToUtf8();
            used += static_cast<int>(fl_width(t.c_str())) + 16;
            texts += (i ? "|" : "") + t;
        }
        Check(out, Name(wnd, "tab strip", texts), used, widget->labelsize(), widget->w(), CTabCtrl::StripHeight());
        return;
    }
    case WndKind::Dialog:
        // A page's caption is only read by its owner: drawn, it lands outside the page.
        if (!text.empty() && widget->labeltype() != FL_NO_LABEL)
            Check(out, Name(wnd, "page caption", text), 1, 1, 0, 0);
        return;
    default:
        return;
    }
}

} // namespace textfit

// Every shown control below the window (child dialogs and pages included) whose text does not
// fit in it.
inline std::vector<TextMisfit> TextThatDoesNotFit(CWnd* top)
{
    std::vector<TextMisfit> out;
    std::vector<CWnd*> todo{top};
    while (!todo.empty()) {
        CWnd* w = todo.back();
        todo.pop_back();
        if (w != top)
            textfit::CheckWindow(w, out);
        for (CWnd* c : w->Children())
            todo.push_back(c);
    }
    return out;
}

// Every shown control below the window whose box runs past the window or page that holds it.
inline std::vector<std::string> ControlsPastTheirWindow(CWnd* top)
{
    std::vector<std::string> out;
    std::vector<CWnd*> todo{top};
    while (!todo.empty()) {
        CWnd* parent = todo.back();
        todo.pop_back();
        Fl_Widget* outer = WidgetOf(parent);
        if (!outer || !outer->visible_r())
            continue;
        // A window's children are placed from its own corner, a page's from the window's.
        const bool isWindow = outer->as_window() != nullptr;
        const int left = isWindow ? 0 : outer->x(), topY = isWindow ? 0 : outer->y();
        const int right = left + outer->w(), bottom = topY + outer->h();
        for (CWnd* c : parent->Children()) {
            todo.push_back(c);
            Fl_Widget* inner = WidgetOf(c);
            if (!inner || !inner->visible_r() || inner->as_window())
                continue;
            if (inner->x() < left || inner->y() < topY || inner->x() + inner->w() > right ||
                inner->y() + inner->h() > bottom) {
                out.push_back(std::to_string(c->GetDlgCtrlID()) + " at " + std::to_string(inner->x()) + "," +
                              std::to_string(inner->y()) + " " + std::to_string(inner->w()) + "x" +
                              std::to_string(inner->h()) + " runs past " + std::to_string(right - left) + "x" +
                              std::to_string(bottom - topY));
            }
        }
    }
    return out;
}

} // namespace vxtest
