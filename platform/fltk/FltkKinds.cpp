#include "platform/fltk/FltkKinds.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/CButtonST.h"
#include "platform/CGridCtrl.h"
#include "platform/CListCtrl.h"
#include "platform/CPictureCtrl.h"
#include "platform/CToolBar.h"
#include "platform/CTreeCtrl.h"
#include "platform/ControlKinds.h"
#include "platform/Controls.h"
#include "platform/Resources.h"
#include "platform/fltk/FltkReportList.h"

// The toolkit's headers come last: X11 defines macros (None, MapNotify) that our names use.
#include <FL/Fl.H>
#include <FL/Fl_BMP_Image.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_JPEG_Image.H>
#include <FL/Fl_Multi_Browser.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Scrollbar.H>
#include <FL/Fl_Table.H>
#include <FL/Fl_Tree.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

namespace vxfltk {
namespace {

// With formatting off (format character 0) FLTK reads past the end of a line whose last column
// is empty; a space there draws the same and keeps it inside the text.
std::string BrowserLine(std::string line)
{
    if (line.empty() || line.back() == '\t')
        line += ' ';
    return line;
}

// Each line break of the text (CR LF, LF or CR) as one LF, the FLTK widget's line end.
std::string LfLineEnds(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\r') {
            out += s[i];
            continue;
        }
        out += '\n';
        if (i + 1 < s.size() && s[i + 1] == '\n')
            ++i;
    }
    return out;
}

// Multi-line edits hold CR LF line ends; the FLTK widget holds LF.
std::string EditShown(const CWnd* e)
{
    std::string s = U8(e->GetWindowText());
    return (e->GetStyle() & ES_MULTILINE) != 0 ? LfLineEnds(s) : s;
}

CString EditTyped(const CWnd* e, const char* value)
{
    CString text = CString::FromUtf8(value ? value : "");
    if (e->GetStyle() & ES_MULTILINE)
        text.Replace(CString(u"\n"), CString(u"\r\n"));
    return text;
}

// Labels draw '@' as a symbol escape; ours are plain text.
std::string LabelText(const CString& s)
{
    std::string out;
    for (char c : s.ToUtf8()) {
        out += c;
        if (c == '@')
            out += '@';
    }
    return out;
}

Fl_Color Colour(COLORREF c) { return fl_rgb_color(GetRValue(c), GetGValue(c), GetBValue(c)); }

Fl_Image* MakeIcon(int iconId, int size)
{
    const CImageData* img = iconId ? CResources::Icon(iconId) : nullptr;
    if (!img || img->IsEmpty() || size <= 0)
        return nullptr;
    std::vector<unsigned char> bytes(static_cast<size_t>(img->width) * img->height * 4);
    for (size_t i = 0; i < img->rgba.size(); ++i) {
        uint32_t p = img->rgba[i];
        bytes[i * 4 + 0] = p & 0xFF;
        bytes[i * 4 + 1] = (p >> 8) & 0xFF;
        bytes[i * 4 + 2] = (p >> 16) & 0xFF;
        bytes[i * 4 + 3] = (p >> 24) & 0xFF;
    }
    Fl_RGB_Image src(bytes.data(), img->width, img->height, 4);
    return src.copy(size, size);
}

// The greyed picture a disabled button shows (the toolkit draws the plain one otherwise).
Fl_Image* InactiveCopy(const Fl_Image* img)
{
    Fl_Image* c = const_cast<Fl_Image*>(img)->copy();
    c->inactive();
    return c;
}

// A widget that takes the toolkit's focus (a click, Tab) gives the window its focus too, so the
// control the official sees focused is the one the keys act on.
template <class Base>
class VxFocusing : public Base {
public:
    VxFocusing(int x, int y, int w, int h) : Base(x, y, w, h) {}
    int handle(int e) override
    {
        if (e == FL_FOCUS) {
            auto* w = static_cast<CWnd*>(this->user_data());
            if (w && App() && App()->IsAlive(w) && App()->Focus() != w)
                App()->SetFocusWindow(w);
        }
        return Base::handle(e);
    }
};

// The text a paste puts into an edit: a one-line edit takes it up to its first line break, as
// desktop one-line fields do, since the edit refuses a text with a line break as a whole; a
// multi-line edit takes every line, each break (CR LF, LF or CR) one LF, as it shows its own.
std::string PastedText(const char* text, int length, bool multiline)
{
    const std::string in(text, static_cast<size_t>(std::max(length, 0)));
    return multiline ? LfLineEnds(in) : in.substr(0, in.find_first_of("\r\n"));
}

// An edit's field, which takes a paste as PastedText has it.
class VxInput : public VxFocusing<Fl_Input> {
public:
    VxInput(int x, int y, int w, int h) : VxFocusing<Fl_Input>(x, y, w, h) {}
    int handle(int e) override
    {
        if (e != FL_PASTE || !Fl::event_text())
            return VxFocusing<Fl_Input>::handle(e);
        std::string text = PastedText(Fl::event_text(), Fl::event_length(), input_type() == FL_MULTILINE_INPUT);
        char* const given = Fl::e_text;
        const int length = Fl::e_length;
        Fl::e_text = text.data();
        Fl::e_length = static_cast<int>(text.size());
        const int used = VxFocusing<Fl_Input>::handle(e);
        Fl::e_text = given;
        Fl::e_length = length;
        return used;
    }
};

// A drop-down takes the focus from Tab like any control (the toolkit's own refuses it), and a
// click that gives it the toolkit's focus with no focus event gives it the window's focus too, so
// Tab and the arrows go on from the list the official clicked.
class VxChoice : public VxFocusing<Fl_Choice> {
public:
    VxChoice(int x, int y, int w, int h) : VxFocusing<Fl_Choice>(x, y, w, h) {}
    int handle(int e) override
    {
        if (e == FL_PUSH && Fl::visible_focus()) {
            auto* w = static_cast<CWnd*>(user_data());
            if (w && App() && App()->IsAlive(w) && App()->Focus() != w)
                App()->SetFocusWindow(w);
        }
        if (e == FL_FOCUS || e == FL_UNFOCUS) {
            VxFocusing<Fl_Choice>::handle(e);
            redraw();
            return Fl::visible_focus() ? 1 : 0;
        }
        return VxFocusing<Fl_Choice>::handle(e);
    }
    // The official must see which control the keys go to, and the toolkit's only mark is the
    // highlight of the chosen entry, which an empty list does not have: a dotted frame inside the
    // text area (left of the button) marks the focus whatever the list holds, light on the
    // highlight, dark on the empty field.
    void draw() override
    {
        Fl_Choice::draw();
        if (Fl::focus() != this || !active_r() || !Fl::visible_focus())
            return;
        const Fl_Boxtype b = Fl::scheme() ? FL_UP_BOX : FL_DOWN_BOX;
        const int dx = Fl::box_dx(b), dy = Fl::box_dy(b);
        const int inner = h() - 2 * dy;
        const int button = Fl::is_scheme("gtk+") ? 20 : std::min(inner, 20);
        fl_color(fl_contrast(FL_BLACK, mvalue() ? selection_color() : FL_BACKGROUND2_COLOR));
        fl_line_style(FL_DOT);
        fl_rect(x() + dx + 1, y() + dy + 1, w() - 2 * dx - button - 2, inner - 2);
        fl_line_style(0);
    }
};

// A static draws its text from its own left (or right) edge, as the layouts expect; the
// toolkit's plain box would keep three pixels clear on either side. What its rectangle (inside its
// frame, when it has one) does not hold is cut off rather than drawn over the controls around it,
// except that the lines whose letters fit keep their descenders: a label one font size high would
// lose the foot of its g and p.
class VxStatic : public Fl_Box {
public:
    VxStatic(int x, int y, int w, int h) : Fl_Box(FL_NO_BOX, x, y, w, h, nullptr) {}
    void draw() override
    {
        draw_box();
        const Fl_Boxtype b = box();
        const int X = x() + Fl::box_dx(b), Y = y() + Fl::box_dy(b);
        const int W = w() - Fl::box_dw(b), H = h() - Fl::box_dh(b);
        int shown = H;
        if (b == FL_NO_BOX && !image() && H >= labelsize()) {
            fl_font(labelfont(), labelsize());
            const int line = std::max(1, fl_height());
            const int whole = (H - labelsize()) / line + 1;
            shown = std::max(H, whole * line);
        }
        fl_push_clip(X, Y, W, shown);
        draw_label(X, Y, W, H);
        fl_pop_clip();
    }
};

// A check box or radio button: its caption ends at its right edge, as a push button's does. A
// caption a little taller than the box keeps its letters whole.
template <class Button>
class VxToggle : public VxFocusing<Button> {
public:
    VxToggle(int x, int y, int w, int h) : VxFocusing<Button>(x, y, w, h) {}
    void draw() override
    {
        fl_push_clip(this->x(), this->y() - this->h(), this->w(), 3 * this->h());
        Button::draw();
        fl_pop_clip();
    }
};

class VxButton : public VxFocusing<Fl_Button> {
public:
    VxButton(int x, int y, int w, int h) : VxFocusing<Fl_Button>(x, y, w, h) {}
    void draw() override
    {
        Fl_Button::draw();
        if (m_default) {
            fl_color(active_r() ? FL_FOREGROUND_COLOR : fl_inactive(FL_FOREGROUND_COLOR));
            fl_rect(x(), y(), w(), h());
        }
    }
    bool m_default = false;
};

// The pages lie inside the strip's frame but are drawn after it, so the strip paints only its row
// of tabs and the frame's lines: a repaint of the strip alone (a click on the current tab) leaves
// the shown page on the screen. The window's own background fills the inside. It takes the focus
// (a tab stop like any control), marked around the current tab's text while it has it.
class VxTabStrip : public VxFocusing<Fl_Widget> {
public:
    VxTabStrip(int x, int y, int w, int h) : VxFocusing<Fl_Widget>(x, y, w, h) {}
    void draw() override
    {
        auto* t = static_cast<CTabCtrl*>(user_data());
        fl_push_clip(x(), y(), w(), h());
        int sh = CTabCtrl::StripHeight();
        fl_color(FL_BACKGROUND_COLOR);
        fl_rectf(x(), y(), w(), std::min(h(), sh - 1));
        fl_draw_box(FL_THIN_UP_FRAME, x(), y() + sh - 1, w(), h() - sh + 1, FL_BACKGROUND_COLOR);
        int tx = x() + 2;
        fl_font(labelfont(), labelsize());
        for (int i = 0; t && i < t->GetItemCount(); ++i) {
            std::string s = U8(t->GetItemText(i));
            int tw = static_cast<int>(fl_width(s.c_str())) + 16;
            bool sel = i == t->GetCurSel();
            fl_draw_box(sel ? FL_UP_BOX : FL_THIN_UP_BOX, tx, y() + (sel ? 0 : 2), tw, sh - (sel ? 0 : 2),
                        sel ? FL_BACKGROUND_COLOR : fl_darker(FL_BACKGROUND_COLOR));
            fl_color(active_r() ? FL_FOREGROUND_COLOR : fl_inactive(FL_FOREGROUND_COLOR));
            fl_draw(s.c_str(), tx + 8, y() + sh - 7);
            if (sel && Fl::focus() == this)
                draw_focus(FL_NO_BOX, tx + 4, y() + 3, tw - 8, sh - 6);
            m_right.resize(i + 1);
            m_right[i] = tx + tw;
            tx += tw;
        }
        fl_pop_clip();
    }
    int handle(int e) override
    {
        if (e == FL_PUSH && Fl::event_y() < y() + CTabCtrl::StripHeight()) {
            auto* t = static_cast<CTabCtrl*>(user_data());
            for (size_t i = 0; i < m_right.size(); ++i) {
                if (Fl::event_x() < m_right[i]) {
                    int idx = static_cast<int>(i);
                    Input(t, [t, idx] { ControlKindOf(t).select(t, idx); });
                    return 1;
                }
            }
            return 1;
        }
        if (e == FL_FOCUS || e == FL_UNFOCUS) {
            VxFocusing<Fl_Widget>::handle(e);
            redraw();
            return 1;
        }
        // Left and Right choose the tab beside the current one, as a click on it does; at either
        // end the key does nothing rather than move the focus away.
        if (e == FL_KEYBOARD && Fl::focus() == this &&
            (Fl::event_key() == FL_Left || Fl::event_key() == FL_Right)) {
            auto* t = static_cast<CTabCtrl*>(user_data());
            int idx = t->GetCurSel() + (Fl::event_key() == FL_Left ? -1 : 1);
            if (idx >= 0 && idx < t->GetItemCount())
                Input(t, [t, idx] { ControlKindOf(t).select(t, idx); });
            return 1;
        }
        return VxFocusing<Fl_Widget>::handle(e);
    }
    std::vector<int> m_right;
};

// A group box: an engraved frame whose top line runs through the middle of the caption, the
// caption on its own patch of face colour near the left end of that line.
class VxGroupBox : public Fl_Box {
public:
    VxGroupBox(int x, int y, int w, int h) : Fl_Box(FL_NO_BOX, x, y, w, h, nullptr) {}
    static constexpr int kCaptionIndent = 8;
    static constexpr int kCaptionPad = 2;
    void draw() override
    {
        int tw = 0, th = 0;
        bool caption = label() && *label();
        if (caption)
            measure_label(tw, th);
        else
            th = 0;
        int line = y() + th / 2;
        fl_draw_box(FL_ENGRAVED_FRAME, x(), line, w(), std::max(0, y() + h() - line), color());
        if (!caption)
            return;
        tw = std::min(tw, std::max(0, w() - 2 * (kCaptionIndent + kCaptionPad)));
        int cx = x() + kCaptionIndent;
        Fl_Color face = parent() ? parent()->color() : FL_BACKGROUND_COLOR;
        fl_color(face);
        fl_rectf(cx, y(), tw + 2 * kCaptionPad, th);
        draw_label(cx + kCaptionPad, y(), tw, th, FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
    }
};

class VxGrid : public Fl_Table {
public:
    VxGrid(int x, int y, int w, int h) : Fl_Table(x, y, w, h) { end(); }
    void draw_cell(TableContext context, int R, int C, int X, int Y, int W, int H) override
    {
        auto* g = static_cast<CGridCtrl*>(user_data());
        if (context == CONTEXT_STARTPAGE || !g)
            return;
        if (context != CONTEXT_CELL)
            return;
        const CGridCtrl::Cell* cell = g->GetCell(R, C);
        if (!cell)
            return;
        bool fixed = g->IsCellFixed(R, C);
        bool selected = g->IsCellSelected(R, C);
        Fl_Color bk = cell->bk != CLR_DEFAULT ? Colour(cell->bk) : fixed ? FL_BACKGROUND_COLOR : FL_WHITE;
        if (selected)
            bk = FL_SELECTION_COLOR;
        fl_push_clip(X, Y, W, H);
        fl_draw_box(fixed ? FL_THIN_UP_BOX : FL_FLAT_BOX, X, Y, W, H, bk);
        Fl_Color fg = cell->fg != CLR_DEFAULT ? Colour(cell->fg) : FL_BLACK;
        if (selected)
            fg = fl_contrast(fg, bk);
        fl_color(fg);
        int weight = g->GetItemWeight(R, C);
        fl_font(weight >= FW_BOLD ? m_boldFont : m_font, m_fontSize);
        Fl_Align a = FL_ALIGN_LEFT;
        if (cell->format & DT_CENTER)
            a = FL_ALIGN_CENTER;
        else if (cell->format & DT_RIGHT)
            a = FL_ALIGN_RIGHT;
        std::string s = U8(cell->text);
        fl_draw(s.c_str(), X + 3, Y, W - 6, H, a, nullptr, 0);
        fl_color(FL_DARK3);
        fl_rect(X, Y, W, H);
        if (g->GetFocusCell() == CCellID(R, C)) {
            fl_color(FL_BLACK);
            fl_line_style(FL_DOT);
            fl_rect(X + 1, Y + 1, W - 2, H - 2);
            fl_line_style(0);
        }
        fl_pop_clip();
    }
    // The focus stays on the grid itself (not on a scroll bar of it) and is marked by a dotted
    // frame just inside the grid's border.
    void draw() override
    {
        Fl_Table::draw();
        if (Fl::focus() == this && active_r())
            draw_focus(FL_NO_BOX, wix + 1, wiy + 1, wiw - 2, wih - 2);
    }
    int handle(int e) override
    {
        if (e == FL_FOCUS || e == FL_UNFOCUS) {
            redraw();
            return 1;
        }
        if (e == FL_PUSH) {
            int R = -1, C = -1;
            ResizeFlag rf;
            if (cursor2rowcol(R, C, rf) == CONTEXT_CELL) {
                auto* g = static_cast<CGridCtrl*>(user_data());
                bool dbl = Fl::event_clicks() > 0;
                Input(g, [g, R, C, dbl] {
                    if (dbl)
                        g->UserDoubleClick(R, C);
                    else
                        g->UserClick(R, C);
                });
                return 1;
            }
        }
        return Fl_Table::handle(e);
    }
    int m_fontSize = 13;
    Fl_Font m_font = FL_HELVETICA;
    Fl_Font m_boldFont = FL_HELVETICA_BOLD;
};

// ---- widgets made for each kind of window (X, Y, W, H: the place in the top-level window)

// The drop-down's template height includes the dropped list; the closed box is one line.
constexpr int kClosedComboHeight = 24;

Fl_Widget* MakePlainBox(CWnd*, int X, int Y, int W, int H, Peer*) { return new Fl_Box(X, Y, W, H); }

Fl_Widget* MakeChildDialog(CWnd*, int X, int Y, int W, int H, Peer* p)
{
    auto* g = new Fl_Group(X, Y, W, H);
    g->end();
    g->box(FL_NO_BOX);
    // A child dialog's caption is never drawn: it is only the text its owner reads.
    g->labeltype(FL_NO_LABEL);
    p->group = g;
    return g;
}

Fl_Widget* MakeStatic(CWnd*, int X, int Y, int W, int H, Peer*) { return new VxStatic(X, Y, W, H); }

Fl_Widget* MakeGroupBox(CWnd*, int X, int Y, int W, int H, Peer*) { return new VxGroupBox(X, Y, W, H); }

Fl_Widget* MakeEdit(CWnd* w, int X, int Y, int W, int H, Peer*)
{
    auto* in = new VxInput(X, Y, W, H);
    if (w->GetStyle() & ES_MULTILINE)
        in->type(FL_MULTILINE_INPUT);
    in->when(FL_WHEN_CHANGED);
    return in;
}

void ReadEdit(Fl_Widget* self, void* data)
{
    auto* e = static_cast<CEdit*>(data);
    CString text = EditTyped(e, static_cast<Fl_Input*>(self)->value());
    Input(e, [e, text] { ControlKindOf(e).type(e, text); });
    // A refused text goes back to what the edit holds.
    if (App() && App()->IsAlive(e) && EditShown(e) != static_cast<Fl_Input*>(self)->value())
        static_cast<Fl_Input*>(self)->value(EditShown(e).c_str());
}

// A caption longer than its button (a language file's text) is cut at the button's edges, centred,
// instead of running over the controls beside it.
Fl_Widget* MakePushButton(CWnd*, int X, int Y, int W, int H, Peer*)
{
    auto* b = new VxButton(X, Y, W, H);
    b->align(FL_ALIGN_CENTER | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
    return b;
}

void ReadPushButton(Fl_Widget*, void* data)
{
    auto* c = static_cast<CButton*>(data);
    Input(c, [c] { ControlKindOf(c).click(c); });
}

template <class Button>
Fl_Widget* MakeToggle(CWnd*, int X, int Y, int W, int H, Peer*)
{
    auto* b = new VxToggle<Button>(X, Y, W, H);
    b->type(FL_TOGGLE_BUTTON);
    return b;
}

void ReadToggle(Fl_Widget* self, void* data)
{
    auto* c = static_cast<CButton*>(data);
    Input(c, [c] { ControlKindOf(c).click(c); });
    if (App() && App()->IsAlive(c))
        static_cast<Fl_Button*>(self)->value(c->GetCheck() == BST_CHECKED);
}

Fl_Widget* MakeComboBox(CWnd*, int X, int Y, int W, int H, Peer*)
{
    return new VxChoice(X, Y, W, std::min(H, kClosedComboHeight));
}

void ReadComboBox(Fl_Widget* self, void* data)
{
    auto* cb = static_cast<CComboBox*>(data);
    int v = static_cast<Fl_Choice*>(self)->value();
    Input(cb, [cb, v] { ControlKindOf(cb).select(cb, v); });
}

Fl_Browser* SetUpBrowser(Fl_Browser* b)
{
    b->format_char(0);
    b->column_char('\t');
    return b;
}

Fl_Widget* MakeListBox(CWnd* w, int X, int Y, int W, int H, Peer*)
{
    if (static_cast<CListBox*>(w)->IsMultiSel())
        return SetUpBrowser(new Fl_Multi_Browser(X, Y, W, H));
    return SetUpBrowser(new Fl_Hold_Browser(X, Y, W, H));
}

// A browser line picked by the user: line 1 is the first entry.
void ReadListBox(Fl_Widget* self, void* data)
{
    auto* lb = static_cast<CListBox*>(data);
    auto* br = static_cast<Fl_Browser*>(self);
    int line = br->value();
    bool dbl = Fl::event_clicks() > 0;
    if (line <= 0)
        return;
    Input(lb, [lb, line, dbl, br] {
        const ControlKind& kind = ControlKindOf(lb);
        if (lb->IsMultiSel()) {
            if (br->selected(line) != (lb->GetSel(line - 1) > 0))
                kind.toggle(lb, line - 1);
            else
                kind.select(lb, line - 1);
        } else if (dbl) {
            kind.doubleClick(lb, line - 1);
        } else {
            kind.select(lb, line - 1);
        }
    });
}

Fl_Widget* MakeListCtrl(CWnd*, int X, int Y, int W, int H, Peer*) { return new VxReportList(X, Y, W, H); }

// A scroll bar tells its owner what the official did (an arrow, the wheel, the page area, the
// thumb) and leaves the thumb where the owner puts it. The toolkit's own bar would step its value
// within the range and stay silent at either end, so an owner that never moves the thumb would
// only ever hear one direction.
class VxScrollBar : public Fl_Scrollbar {
public:
    VxScrollBar(int X, int Y, int W, int H) : Fl_Scrollbar(X, Y, W, H)
    {
        when(FL_WHEN_CHANGED | FL_WHEN_RELEASE_ALWAYS);
    }
    ~VxScrollBar() override { Fl::remove_timeout(Repeated, this); }
    int handle(int e) override
    {
        switch (e) {
        case FL_KEYBOARD:
        case FL_SHORTCUT: {
            const int key = Fl::event_key();
            const bool back = horizontal() ? key == FL_Left : key == FL_Up;
            const bool ahead = horizontal() ? key == FL_Right : key == FL_Down;
            if (back || ahead) {
                Tell(back ? SB_LINEUP : SB_LINEDOWN);
                return 1;
            }
            if (horizontal())
                return 0;
            if (key == FL_Page_Up || key == FL_Page_Down)
                Tell(key == FL_Page_Up ? SB_PAGEUP : SB_PAGEDOWN);
            else if (key == FL_Home || key == FL_End)
                Tell(key == FL_Home ? SB_TOP : SB_BOTTOM);
            else
                return 0;
            return 1;
        }
        case FL_MOUSEWHEEL: {
            const int turns = horizontal() ? Fl::event_dx() : Fl::event_dy();
            if (turns == 0)
                return 0;
            for (int i = 0; i < std::abs(turns); ++i)
                Tell(turns < 0 ? SB_LINEUP : SB_LINEDOWN);
            return 1;
        }
        case FL_PUSH: {
            if (Fl::event_button() != FL_LEFT_MOUSE)
                break;
            const int part = PartAt();
            if (part == PartThumb)
                break;
            m_pushed = part;
            Repeat();
            Fl::add_timeout(0.4, Repeated, this);
            redraw();
            return 1;
        }
        case FL_DRAG:
            if (m_pushed)
                return 1;
            break;
        case FL_RELEASE:
            if (m_pushed) {
                m_pushed = 0;
                Fl::remove_timeout(Repeated, this);
                redraw();
                Tell(SB_ENDSCROLL);
                return 1;
            }
            break;
        default:
            break;
        }
        return Fl_Scrollbar::handle(e);
    }
    void draw() override
    {
        Fl_Scrollbar::draw();
        // The pushed arrow looks pushed.
        if (m_pushed != PartLineUp && m_pushed != PartLineDown)
            return;
        int X = x() + Fl::box_dx(box()), Y = y() + Fl::box_dy(box());
        int W = w() - Fl::box_dw(box()), H = h() - Fl::box_dh(box());
        const int side = horizontal() ? H : W;
        if ((horizontal() ? W : H) < 3 * side)
            return;
        if (m_pushed == PartLineDown) {
            if (horizontal())
                X += W - side;
            else
                Y += H - side;
        }
        draw_box(fl_down(slider()), X, Y, side, side, selection_color());
        fl_color(active_r() ? labelcolor() : fl_inactive(labelcolor()));
        const int w1 = std::max(1, (side - 4) / 3);
        const int a = X + (side - 2 * w1 - 1) / 2, b = Y + (side - w1 - 1) / 2;
        const int c = X + (side - w1 - 1) / 2, d = Y + (side - 2 * w1 - 1) / 2;
        if (!horizontal() && m_pushed == PartLineUp)
            fl_polygon(a, b + w1, a + 2 * w1, b + w1, a + w1, b);
        else if (!horizontal())
            fl_polygon(a, b, a + w1, b + w1, a + 2 * w1, b);
        else if (m_pushed == PartLineUp)
            fl_polygon(c, d + w1, c + w1, d + 2 * w1, c + w1, d);
        else
            fl_polygon(c, d, c, d + 2 * w1, c + w1, d + w1);
    }

private:
    enum { PartThumb = 0, PartLineUp, PartLineDown, PartPageUp, PartPageDown };
    // Where the pointer is along the bar: an arrow, the page area on either side, or the thumb.
    int PartAt() const
    {
        int start = horizontal() ? x() : y();
        int length = horizontal() ? w() : h();
        const int side = horizontal() ? h() : w();
        const int at = horizontal() ? Fl::event_x() : Fl::event_y();
        if (length >= 3 * side) {
            if (at < start + side)
                return PartLineUp;
            if (at >= start + length - side)
                return PartLineDown;
            start += side;
            length -= 2 * side;
        }
        const int thumb = std::max(static_cast<int>(slider_size() * length + 0.5), side / 2 + 1);
        const double range = maximum() - minimum();
        const double share = range != 0 ? (value() - minimum()) / range : 0.5;
        const int thumbAt =
            start + (share >= 1.0 ? length - thumb : share <= 0.0 ? 0 : static_cast<int>(share * (length - thumb) + 0.5));
        if (at < thumbAt)
            return PartPageUp;
        if (at >= thumbAt + thumb)
            return PartPageDown;
        return PartThumb;
    }
    void Repeat()
    {
        switch (m_pushed) {
        case PartLineUp:
            Tell(SB_LINEUP);
            break;
        case PartLineDown:
            Tell(SB_LINEDOWN);
            break;
        case PartPageUp:
            Tell(SB_PAGEUP);
            break;
        case PartPageDown:
            Tell(SB_PAGEDOWN);
            break;
        default:
            break;
        }
    }
    static void Repeated(void* data)
    {
        auto* self = static_cast<VxScrollBar*>(data);
        if (!self->m_pushed)
            return;
        self->Repeat();
        Fl::repeat_timeout(0.05, Repeated, data);
    }
    void Tell(UINT code)
    {
        auto* sb = static_cast<CScrollBar*>(user_data());
        if (!sb)
            return;
        const int pos = sb->GetScrollPos();
        Input(sb, [sb, code, pos] { ControlKindOf(sb).scroll(sb, code, pos); });
    }
    int m_pushed = 0;
};

Fl_Widget* MakeScrollBar(CWnd* w, int X, int Y, int W, int H, Peer*)
{
    auto* s = new VxScrollBar(X, Y, W, H);
    s->type(w->GetStyle() & SBS_VERT ? FL_VERTICAL : FL_HORIZONTAL);
    s->linesize(1);
    return s;
}

// The thumb dragged: its place while it moves, and where it was let go.
void ReadScrollBar(Fl_Widget* self, void* data)
{
    auto* sb = static_cast<CScrollBar*>(data);
    int v = static_cast<Fl_Scrollbar*>(self)->value();
    UINT code = Fl::event() == FL_RELEASE ? SB_THUMBPOSITION : SB_THUMBTRACK;
    Input(sb, [sb, code, v] { ControlKindOf(sb).scroll(sb, code, v); });
    if (App() && App()->IsAlive(sb))
        static_cast<Fl_Scrollbar*>(self)->value(sb->GetScrollPos());
}

Fl_Widget* MakeProgress(CWnd*, int X, int Y, int W, int H, Peer*)
{
    auto* pr = new Fl_Progress(X, Y, W, H);
    pr->selection_color(FL_DARK_BLUE);
    return pr;
}

Fl_Widget* MakeTabStrip(CWnd*, int X, int Y, int W, int H, Peer*) { return new VxTabStrip(X, Y, W, H); }

// A tree that scrolls an item into sight once it has laid its items out (their places are known
// only after a drawing).
class VxTree : public Fl_Tree {
public:
    VxTree(int X, int Y, int W, int H) : Fl_Tree(X, Y, W, H) {}
    void draw() override
    {
        Fl_Tree::draw();
        Fl_Tree_Item* item = m_show;
        m_show = nullptr;
        m_showHandle = nullptr;
        if (!item || displayed(item))
            return;
        // In the middle, with the items around it in sight too.
        show_item_middle(item);
        Fl_Tree::draw();
    }
    Fl_Tree_Item* m_show = nullptr;
    HTREEITEM m_showHandle = nullptr; // the control's item, which outlives a rebuild of ours
};

Fl_Widget* MakeTree(CWnd*, int X, int Y, int W, int H, Peer*)
{
    auto* t = new VxTree(X, Y, W, H);
    t->end();
    t->showroot(0);
    t->selectmode(FL_TREE_SELECT_SINGLE);
    return t;
}

// Items are told apart by their handles, which the text-based adapter does not know.
void ReadTree(Fl_Widget* self, void* data)
{
    auto* tc = static_cast<CTreeCtrl*>(data);
    auto* tree = static_cast<Fl_Tree*>(self);
    Fl_Tree_Item* item = tree->callback_item();
    if (!item || !item->user_data())
        return;
    auto h = static_cast<HTREEITEM>(item->user_data());
    switch (tree->callback_reason()) {
    case FL_TREE_REASON_SELECTED:
        Input(tc, [tc, h] {
            if (Fl::event_clicks() > 0)
                tc->UserDoubleClick(h);
            else
                tc->UserSelect(h);
        });
        break;
    case FL_TREE_REASON_OPENED:
        Input(tc, [tc, h] { tc->UserExpand(h, TVE_EXPAND); });
        break;
    case FL_TREE_REASON_CLOSED:
        Input(tc, [tc, h] { tc->UserExpand(h, TVE_COLLAPSE); });
        break;
    default:
        break;
    }
}

Fl_Widget* MakePicture(CWnd*, int X, int Y, int W, int H, Peer*)
{
    return new Fl_Box(FL_THIN_DOWN_FRAME, X, Y, W, H, nullptr);
}

Fl_Widget* MakeGrid(CWnd*, int X, int Y, int W, int H, Peer*)
{
    auto* g = new VxGrid(X, Y, W, H);
    g->box(FL_THIN_DOWN_FRAME);
    return g;
}

Fl_Widget* MakeToolBar(CWnd*, int X, int Y, int W, int H, Peer* p)
{
    auto* g = new Fl_Group(X, Y, W, H);
    g->end();
    g->box(FL_THIN_UP_BOX);
    // Buttons paint inside the bar only, never over the controls below it.
    g->clip_children(1);
    p->group = nullptr;
    return g;
}

// ---- the window text on the widget

// A caption: a top-level window's title, else the control's label.
void SyncLabel(CWnd* wnd, Peer* p)
{
    if (!wnd->GetParent())
        static_cast<Fl_Window*>(p->widget)->copy_label(U8(wnd->GetWindowText()).c_str());
    else
        p->widget->copy_label(LabelText(wnd->GetWindowText()).c_str());
}

// The edit's selection on the field. The field scrolls to keep its cursor in sight, so the cursor
// goes to the selection's start: a text given to the edit, or all of it selected as the focus moves
// in, shows from its beginning, and what the official types still replaces the selection.
void ShowEditSelection(CEdit* e, Fl_Input* in)
{
    int start = 0, end = 0;
    e->GetSel(start, end);
    // The widget counts bytes of its own text (LF line ends); the edit counts characters.
    auto shown = [e](int chars) {
        CString head = e->GetWindowText().Left(std::max(chars, 0));
        if (e->GetStyle() & ES_MULTILINE)
            head.Replace(CString(u"\r\n"), CString(u"\n"));
        return static_cast<int>(U8(head).size());
    };
    const int a = std::min(shown(std::min(start, end)), in->size());
    const int b = std::min(shown(std::max(start, end)), in->size());
    in->position(a, b);
}

void SyncEditText(CWnd* wnd, Peer* p)
{
    auto* in = static_cast<Fl_Input*>(p->widget);
    std::string v = EditShown(wnd);
    // The same text again (the official's own typing coming back) leaves the field's caret alone.
    if (v == in->value())
        return;
    in->value(v.c_str());
    ShowEditSelection(static_cast<CEdit*>(wnd), in);
}

// ---- what each kind shows besides its text

void SyncToolBar(CWnd* wnd, Peer* p, unsigned)
{
    auto* bar = static_cast<CToolBar*>(wnd);
    auto* g = static_cast<Fl_Group*>(p->widget);
    g->clear();
    p->images.clear();
    p->strings.clear();
    CPoint o = OriginInWindow(bar);
    p->strings.reserve(bar->Buttons().size());
    for (int i = 0; i < bar->GetCount(); ++i) {
        const CToolBar::Button& b = bar->Buttons()[i];
        if (!b.id)
            continue;
        CRect r = bar->GetItemRect(i);
        auto* fb = new Fl_Button(o.x + r.left, o.y + r.top, r.Width(), r.Height());
        g->add(fb);
        fb->box(FL_FLAT_BOX);
        fb->down_box(FL_DOWN_BOX);
        if (Fl_Image* img = MakeIcon(b.icon, std::min(bar->ImageSize().cx, bar->ImageSize().cy))) {
            p->images.emplace_back(img);
            fb->image(img);
            p->images.emplace_back(InactiveCopy(img));
            fb->deimage(p->images.back().get());
        }
        p->strings.push_back(U8(bar->GetToolTipText(b.id)));
        if (!p->strings.back().empty())
            fb->tooltip(p->strings.back().c_str());
        if (!b.enabled)
            fb->deactivate();
        fb->user_data(reinterpret_cast<void*>(static_cast<uintptr_t>(b.id)));
        fb->callback([](Fl_Widget* self, void* data) {
            auto* tb = static_cast<CToolBar*>(static_cast<Fl_Widget*>(self)->parent()->user_data());
            UINT id = static_cast<UINT>(reinterpret_cast<uintptr_t>(data));
            Input(tb, [tb, id] { tb->UserClick(id); });
        });
    }
    g->redraw();
}

void SyncTree(CWnd* wnd, Peer* p, unsigned)
{
    auto* t = static_cast<CTreeCtrl*>(wnd);
    auto* ft = static_cast<VxTree*>(p->widget);
    if (HTREEITEM h = t->TakeItemToShow())
        ft->m_showHandle = h;
    ft->m_show = nullptr;
    // clear() would take the root item too; only its children go.
    if (!ft->root())
        ft->add("-");
    ft->clear_children(ft->root());
    std::function<void(HTREEITEM, Fl_Tree_Item*)> add = [&](HTREEITEM parent, Fl_Tree_Item* fparent) {
        for (HTREEITEM h = t->GetChildItem(parent); h; h = t->GetNextSiblingItem(h)) {
            std::string label = U8(t->GetItemText(h));
            Fl_Tree_Item* it = ft->add(fparent ? fparent : ft->root(), label.c_str());
            if (!it)
                continue;
            it->user_data(h);
            add(h, it);
            if (h->expanded)
                it->open();
            else
                it->close();
            if (h == t->GetSelectedItem())
                it->select(1);
            if (h == ft->m_showHandle)
                ft->m_show = it;
        }
    };
    add(TVI_ROOT, nullptr);
    if (!ft->m_show)
        ft->m_showHandle = nullptr;
    ft->redraw();
}

void SyncStatic(CWnd* wnd, Peer* p, unsigned)
{
    Fl_Widget* w = p->widget;
    auto* s = static_cast<CStatic*>(wnd);
    const DWORD style = wnd->GetStyle();
    // The text wraps at the label's width from its top down, a centred one too.
    Fl_Align side = style & SS_CENTER ? FL_ALIGN_CENTER : style & SS_RIGHT ? FL_ALIGN_RIGHT : FL_ALIGN_LEFT;
    w->align(side | FL_ALIGN_INSIDE | FL_ALIGN_WRAP | FL_ALIGN_TOP);
    // A label that asks for an edge draws one: sunken, or the one-pixel dark line of a border.
    if (style & SS_SUNKEN) {
        w->box(FL_THIN_DOWN_BOX);
    } else if (style & WS_BORDER) {
        w->box(FL_BORDER_FRAME);
        w->color(FL_BLACK);
    }
    if (s->GetIcon()) {
        p->images.clear();
        if (Fl_Image* img = MakeIcon(s->GetIcon(), std::min(w->w(), w->h()))) {
            p->images.emplace_back(img);
            w->image(img);
            w->align(FL_ALIGN_CENTER | FL_ALIGN_INSIDE);
        }
    }
}

void SyncIcon(CButtonST* st, Peer* p)
{
    Fl_Widget* w = p->widget;
    w->image(nullptr);
    w->deimage(nullptr);
    p->images.clear();
    int size = std::min(w->w(), w->h()) - 8;
    if (!st->GetWindowText().IsEmpty()) {
        fl_font(w->labelfont(), w->labelsize());
        size = std::min(w->w() - 8, w->h() - 8 - fl_height());
    }
    if (Fl_Image* img = MakeIcon(st->GetIcon(), size)) {
        p->images.emplace_back(img);
        w->image(img);
        p->images.emplace_back(InactiveCopy(img));
        w->deimage(p->images.back().get());
    }
    w->align(st->GetWindowText().IsEmpty() ? FL_ALIGN_CENTER
                                           : FL_ALIGN_IMAGE_OVER_TEXT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
    COLORREF bk = st->CurrentBackground(false);
    w->color(bk == CLR_DEFAULT ? FL_BACKGROUND_COLOR : Colour(bk));
}

void SyncPushButton(CWnd* wnd, Peer* p, unsigned)
{
    auto* b = static_cast<CButton*>(wnd);
    // The button Enter presses wears a dark outline, its text in the button's own font.
    if (auto* vb = dynamic_cast<VxButton*>(p->widget))
        vb->m_default = b->IsDefault();
}

void SyncIconButton(CWnd* wnd, Peer* p, unsigned what)
{
    SyncPushButton(wnd, p, what);
    SyncIcon(static_cast<CButtonST*>(wnd), p);
}

void SyncToggle(CWnd* wnd, Peer* p, unsigned)
{
    static_cast<Fl_Button*>(p->widget)->value(static_cast<CButton*>(wnd)->GetCheck() == BST_CHECKED);
}

void SyncEditState(CWnd* wnd, Peer* p, unsigned what)
{
    Fl_Widget* w = p->widget;
    auto* e = static_cast<CEdit*>(wnd);
    auto* in = static_cast<Fl_Input*>(w);
    in->readonly(e->IsReadOnly());
    // A selection the program makes (all of the field as the focus moves in) is the one shown, so
    // what the official types replaces it.
    if (what & ChangeState)
        ShowEditSelection(e, in);
    if (e->GetStyle() & ES_CENTER)
        in->align(FL_ALIGN_CENTER);
}

void SyncComboBox(CWnd* wnd, Peer* p, unsigned what)
{
    Fl_Widget* w = p->widget;
    auto* c = static_cast<CComboBox*>(wnd);
    auto* ch = static_cast<Fl_Choice*>(w);
    if (what & ChangeContent) {
        ch->clear();
        for (int i = 0; i < c->GetCount(); ++i) {
            ch->add("x");
            // Menu labels underline after '&': the entry's own '&' is doubled.
            std::string label;
            for (char k : U8(c->GetLBText(i))) {
                label += k;
                if (k == '&')
                    label += '&';
            }
            ch->replace(i, label.c_str());
        }
    }
    ch->value(c->GetCurSel());
    ch->redraw();
}

void SyncListBox(CWnd* wnd, Peer* p, unsigned what)
{
    Fl_Widget* w = p->widget;
    auto* l = static_cast<CListBox*>(wnd);
    auto* br = static_cast<Fl_Browser*>(w);
    if (what & ChangeContent) {
        br->clear();
        for (int i = 0; i < l->GetCount(); ++i)
            br->add(BrowserLine(U8(l->GetText(i))).c_str());
    }
    if (l->IsMultiSel()) {
        for (int i = 0; i < l->GetCount(); ++i)
            br->select(i + 1, l->GetSel(i) > 0);
    } else {
        br->deselect();
        if (l->GetCurSel() >= 0)
            br->select(l->GetCurSel() + 1);
    }
}

void SyncListCtrl(CWnd*, Peer* p, unsigned what)
{
    static_cast<VxReportList*>(p->widget)->Refresh((what & ChangeContent) != 0);
}

void SyncScrollBar(CWnd* wnd, Peer* p, unsigned)
{
    Fl_Widget* w = p->widget;
    auto* s = static_cast<CScrollBar*>(wnd);
    int lo = 0, hi = 0;
    s->GetScrollRange(&lo, &hi);
    static_cast<Fl_Scrollbar*>(w)->value(s->GetScrollPos(), 1, std::min(lo, hi), std::abs(hi - lo) + 1);
}

void SyncProgress(CWnd* wnd, Peer* p, unsigned)
{
    Fl_Widget* w = p->widget;
    auto* pc = static_cast<CProgressCtrl*>(wnd);
    auto* pr = static_cast<Fl_Progress*>(w);
    int lo = 0, hi = 100;
    pc->GetRange(lo, hi);
    pr->minimum(static_cast<float>(lo));
    pr->maximum(static_cast<float>(hi));
    pr->value(static_cast<float>(pc->GetPos()));
}

// The picture is scaled to the control, again whenever the control's size changes.
void SyncPicture(CWnd* wnd, Peer* p, unsigned what)
{
    auto* pc = static_cast<CPictureCtrl*>(wnd);
    Fl_Widget* w = p->widget;
    if (what == ChangePlace && (!w->image() || (w->image()->w() == w->w() && w->image()->h() == w->h())))
        return;
    p->images.clear();
    w->image(nullptr);
    if (!pc->HasPicture() || pc->Path().IsEmpty())
        return;
    std::unique_ptr<Fl_Image> src;
    if (pc->PictureFormat() == CPictureCtrl::Format::Jpeg)
        src = std::make_unique<Fl_JPEG_Image>(U8(pc->Path()).c_str());
    else
        src = std::make_unique<Fl_BMP_Image>(U8(pc->Path()).c_str());
    if (src && src->w() > 0 && src->h() > 0) {
        p->images.emplace_back(src->copy(w->w(), w->h()));
        w->image(p->images.back().get());
    }
}

void SyncGrid(CWnd* wnd, Peer* p, unsigned)
{
    Fl_Widget* w = p->widget;
    auto* g = static_cast<CGridCtrl*>(wnd);
    auto* t = static_cast<VxGrid*>(w);
    t->rows(g->GetRowCount());
    t->cols(g->GetColumnCount());
    // Columns made to fill the grid's width fill what its frame leaves, with no horizontal scroll
    // bar: also beside a vertical one, whose room the widest column gives up (it has the most to
    // spare; the last one holds what must be read whole, a status).
    int total = 0;
    for (int c = 0; c < g->GetColumnCount(); ++c)
        total += g->GetColumnWidth(c);
    int over = total - (t->w() - Fl::box_dw(t->box()));
    if (over < 0 || total > t->w())
        over = 0;
    int high = 0;
    for (int r = 0; r < g->GetRowCount(); ++r)
        high += std::max(1, g->GetRowHeight(r));
    int barRoom = 0;
    if (total > 0 && total <= t->w() && high > t->h() - Fl::box_dh(t->box()))
        barRoom = std::max(0, total - over - (t->w() - Fl::box_dw(t->box()) - Fl::scrollbar_size()));
    int widest = 0;
    for (int c = 1; c < g->GetColumnCount(); ++c)
        if (g->GetColumnWidth(c) > g->GetColumnWidth(widest))
            widest = c;
    for (int c = 0; c < g->GetColumnCount(); ++c) {
        int width = g->GetColumnWidth(c) - (c == g->GetColumnCount() - 1 ? over : 0) - (c == widest ? barRoom : 0);
        t->col_width(c, std::max(1, width));
    }
    for (int r = 0; r < g->GetRowCount(); ++r)
        t->row_height(r, std::max(1, g->GetRowHeight(r)));
    t->redraw();
}

// ---- the table

constexpr size_t kKinds = static_cast<size_t>(WndKind::ToolBar) + 1;

std::array<FltkKind, kKinds> MakeTable()
{
    std::array<FltkKind, kKinds> t{};
    auto at = [&t](WndKind k) -> FltkKind& { return t[static_cast<size_t>(k)]; };
    at(WndKind::Window) = {.create = MakePlainBox, .syncText = SyncLabel};
    at(WndKind::Dialog) = {.create = MakeChildDialog, .syncText = SyncLabel};
    at(WndKind::Static) = {.create = MakeStatic, .syncText = SyncLabel, .syncContent = SyncStatic};
    at(WndKind::Icon) = {.create = MakeStatic, .syncText = SyncLabel, .syncContent = SyncStatic};
    at(WndKind::GroupBox) = {.create = MakeGroupBox, .syncText = SyncLabel};
    at(WndKind::Edit) = {
        .create = MakeEdit, .read = ReadEdit, .syncText = SyncEditText, .syncContent = SyncEditState};
    at(WndKind::PushButton) = {
        .create = MakePushButton, .read = ReadPushButton, .syncText = SyncLabel, .syncContent = SyncPushButton};
    at(WndKind::IconButton) = {.create = MakePushButton,
                               .read = ReadPushButton,
                               .syncText = SyncLabel,
                               .syncContent = SyncIconButton,
                               .iconFollowsText = true};
    at(WndKind::CheckBox) = {
        .create = MakeToggle<Fl_Check_Button>, .read = ReadToggle, .syncText = SyncLabel, .syncContent = SyncToggle};
    at(WndKind::RadioButton) = {
        .create = MakeToggle<Fl_Round_Button>, .read = ReadToggle, .syncText = SyncLabel, .syncContent = SyncToggle};
    at(WndKind::ComboBox) = {.create = MakeComboBox,
                             .read = ReadComboBox,
                             .syncContent = SyncComboBox,
                             .closedHeight = kClosedComboHeight};
    at(WndKind::ListBox) = {.create = MakeListBox, .read = ReadListBox, .syncContent = SyncListBox};
    at(WndKind::ListCtrl) = {.create = MakeListCtrl, .syncContent = SyncListCtrl};
    at(WndKind::ScrollBar) = {.create = MakeScrollBar, .read = ReadScrollBar, .syncContent = SyncScrollBar};
    at(WndKind::Progress) = {.create = MakeProgress, .syncContent = SyncProgress};
    at(WndKind::Tab) = {.create = MakeTabStrip};
    at(WndKind::Tree) = {.create = MakeTree, .read = ReadTree, .syncContent = SyncTree};
    at(WndKind::Picture) = {.create = MakePicture, .syncContent = SyncPicture, .contentFollowsPlace = true};
    at(WndKind::Grid) = {.create = MakeGrid, .syncContent = SyncGrid};
    at(WndKind::ToolBar) = {.create = MakeToolBar, .syncContent = SyncToolBar, .contentFollowsPlace = true};
    return t;
}

} // namespace

const FltkKind& FltkKindOf(WndKind kind)
{
    static const std::array<FltkKind, kKinds> table = MakeTable();
    static const FltkKind other{.create = MakePlainBox, .syncText = SyncLabel};
    auto i = static_cast<size_t>(kind);
    return i < table.size() ? table[i] : other;
}

void SyncFont(CWnd* w, Fl_Widget* fw)
{
    const CFont* f = w->GetFont();
    const LOGFONT lf = f ? f->Log() : LOGFONT();
    Fl_Font face = CFltkBackend::ToolkitFont(lf.lfFaceName, lf.lfWeight >= FW_BOLD);
    int size = f ? std::clamp(CFltkBackend::ToolkitSize(lf, face), 8, 200) : 13;
    fw->labelsize(size);
    fw->labelfont(face);
    if (auto* in = dynamic_cast<Fl_Input_*>(fw)) {
        in->textsize(size);
        in->textfont(face);
    } else if (auto* ch = dynamic_cast<Fl_Menu_*>(fw)) {
        ch->textsize(size);
        ch->textfont(face);
    } else if (auto* br = dynamic_cast<Fl_Browser*>(fw)) {
        br->textsize(size);
        br->textfont(face);
    } else if (auto* r = dynamic_cast<VxReportList*>(fw)) {
        r->textsize(size);
        r->textfont(face);
    } else if (auto* g = dynamic_cast<VxGrid*>(fw)) {
        g->m_fontSize = size;
        g->m_font = CFltkBackend::ToolkitFont(lf.lfFaceName, false);
        g->m_boldFont = CFltkBackend::ToolkitFont(lf.lfFaceName, true);
    } else if (auto* t = dynamic_cast<Fl_Tree*>(fw)) {
        t->item_labelsize(size);
    }
}

} // namespace vxfltk
