#include "platform/fltk/FltkBackend.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/CButtonST.h"
#include "platform/CDialog.h"
#include "platform/CGridCtrl.h"
#include "platform/CListCtrl.h"
#include "platform/CMenu.h"
#include "platform/CPictureCtrl.h"
#include "platform/CToolBar.h"
#include "platform/CTreeCtrl.h"
#include "platform/CWinApp.h"
#include "platform/PlainMessageBox.h"
#include "platform/fltk/FltkDisplaySync.h"

// The toolkit's headers come last: X11 defines macros (None, MapNotify) that our names use.
#include <FL/Fl.H>
#include <FL/Fl_BMP_Image.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_JPEG_Image.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Multi_Browser.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Scrollbar.H>
#include <FL/Fl_Table.H>
#include <FL/Fl_Tree.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>
#include <FL/x.H>


namespace {

std::string U8(const CString& s) { return s.ToUtf8(); }

// With formatting off (format character 0) FLTK reads past the end of a line whose last column
// is empty; a space there draws the same and keeps it inside the text.
std::string BrowserLine(std::string line)
{
    if (line.empty() || line.back() == '\t')
        line += ' ';
    return line;
}

// Multi-line edits hold CR LF line ends; the FLTK widget holds LF.
std::string EditShown(const CWnd* e)
{
    std::string s = U8(e->GetWindowText());
    if (!(e->GetStyle() & ES_MULTILINE))
        return s;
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

std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The families the screen has, by lower-case name, each with its own spelling.
const std::map<std::string, std::string>& InstalledFamilies()
{
    static const std::map<std::string, std::string> families = [] {
        std::map<std::string, std::string> out;
        const int count = Fl::set_fonts(nullptr);
        for (int i = 0; i < count; ++i) {
            int attributes = 0;
            const char* name = Fl::get_font_name(static_cast<Fl_Font>(i), &attributes);
            if (name && attributes == 0)
                out.emplace(Lower(name), name);
        }
        return out;
    }();
    return families;
}

// Faces the screens name that a Linux machine seldom has, and the free faces made to the same
// widths. The dialog faces measure like Arial at their 8-point size (6 x 13 dialog base units).
const std::map<std::string, std::vector<std::string>>& MetricTwins()
{
    static const std::map<std::string, std::vector<std::string>> twins = {
        {"arial", {"Liberation Sans", "Arimo", "Nimbus Sans"}},
        {"helvetica", {"Liberation Sans", "Nimbus Sans", "Arimo"}},
        {"arial narrow", {"Liberation Sans Narrow", "Nimbus Sans Narrow"}},
        {"times new roman", {"Liberation Serif", "Tinos", "Nimbus Roman"}},
        {"courier new", {"Liberation Mono", "Cousine", "Nimbus Mono PS"}},
        {"tahoma", {"Liberation Sans", "Arimo"}},
        {"ms sans serif", {"Liberation Sans", "Arimo"}},
        {"ms shell dlg", {"Liberation Sans", "Arimo"}},
        {"ms shell dlg 2", {"Liberation Sans", "Arimo"}},
        {"", {"Liberation Sans", "Arimo"}},
    };
    return twins;
}

} // namespace

CString CFltkBackend::DrawnFace(const CString& face)
{
    fl_open_display();
    const auto& families = InstalledFamilies();
    std::string key = Lower(face.ToUtf8());
    if (auto it = families.find(key); it != families.end())
        return CString::FromUtf8(it->second.c_str());
    if (auto twin = MetricTwins().find(key); twin != MetricTwins().end())
        for (const std::string& candidate : twin->second)
            if (auto it = families.find(Lower(candidate)); it != families.end())
                return CString::FromUtf8(it->second.c_str());
    return CString();
}

int CFltkBackend::ToolkitFont(const CString& face, bool bold)
{
    // One toolkit slot per drawn family and weight, shared by every face that maps to it.
    static std::map<std::string, Fl_Font> slots;
    static int next = FL_FREE_FONT;
    std::string drawn = DrawnFace(face).ToUtf8();
    if (drawn.empty())
        return bold ? FL_HELVETICA_BOLD : FL_HELVETICA;
    std::string name = (bold ? "B" : " ") + drawn;
    auto it = slots.find(name);
    if (it != slots.end())
        return it->second;
    auto font = static_cast<Fl_Font>(next++);
    // The toolkit keeps the pointer: the map's own key, which never moves, owns the text.
    const std::string& kept = slots.emplace(name, font).first->first;
    Fl::set_font(font, kept.c_str());
    return font;
}

int CFltkBackend::ToolkitSize(const LOGFONT& lf, int font)
{
    if (lf.lfHeight == 0)
        return 13;
    if (lf.lfHeight < 0)
        return std::clamp(-lf.lfHeight, 6, 400);
    // A cell height: the largest size whose line fits it.
    int size = std::clamp(lf.lfHeight, 6, 400);
    fl_open_display();
    while (size > 6) {
        fl_font(font, size);
        if (fl_height() <= lf.lfHeight)
            break;
        --size;
    }
    return size;
}

namespace {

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

struct Peer {
    Fl_Widget* widget = nullptr;
    Fl_Group* group = nullptr; // where children go (windows and child dialogs)
    Fl_Menu_Bar* menuBar = nullptr;
    std::vector<std::unique_ptr<Fl_Image>> images;
    std::vector<std::string> strings; // labels the widgets point at
    std::vector<Fl_Menu_Item> menu;
    std::vector<int> columns;
    bool syncing = false;
};

Peer* PeerOf(CWnd* w) { return w ? static_cast<Peer*>(w->m_peer) : nullptr; }

CWinApp* App() { return CWinApp::Current(); }

bool Usable(CWnd* w)
{
    if (!w || !App() || !App()->IsAlive(w))
        return false;
    Peer* p = PeerOf(w);
    if (p && p->syncing)
        return false;
    // While a modal dialog runs, windows behind it take no input.
    CWnd* modal = App()->InnermostModal();
    CWnd* top = w->GetTopLevelParent();
    if (modal && top != modal) {
        for (CWnd* o = top->GetOwner(); o; o = o->GetOwner())
            if (o == modal)
                return true;
        return false;
    }
    return true;
}

void Input(CWnd* w, const std::function<void()>& f)
{
    if (!Usable(w))
        return;
    App()->RunInput(f);
}

int MenuHeight(CWnd* top) { return top && top->GetMenu() ? CFltkBackend::MenuBarHeight() : 0; }

// Position of a window's client origin inside its FLTK window.
CPoint OriginInWindow(CWnd* w)
{
    CPoint p(0, 0);
    CWnd* c = w;
    while (c && c->GetParent()) {
        p.x += c->PlaceInParent().left;
        p.y += c->PlaceInParent().top;
        c = c->GetParent();
    }
    p.y += MenuHeight(c);
    return p;
}

class VxWindow : public Fl_Double_Window {
public:
    VxWindow(CWnd* wnd, int x, int y, int w, int h) : Fl_Double_Window(x, y, w, h), m_wnd(wnd)
    {
        callback([](Fl_Widget* self, void*) {
            CWnd* w = static_cast<VxWindow*>(self)->m_wnd;
            Input(w, [w] { w->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0); });
        });
    }
    void resize(int X, int Y, int W, int H) override
    {
        Fl_Double_Window::resize(X, Y, W, H);
        // A move or resize made by the window manager is the window's place from now on (our own
        // changes arrive while the peer is syncing, or with the place the window already has).
        Peer* p = PeerOf(m_wnd);
        if (!shown() || !p || p->widget != this || p->syncing || !App() || !App()->IsAlive(m_wnd))
            return;
        CRect r(X, Y + MenuHeight(m_wnd), X + W, Y + H);
        if (r == m_wnd->PlaceInParent())
            return;
        CWnd* w = m_wnd;
        App()->RunInput([w, r] { w->MoveWindow(r); });
    }
    CWnd* m_wnd;
};

// A top-level window is mapped while it is shown and has a size: a window shown at no size (the
// hidden frame) never appears on the screen, not even as a sliver.
void MapTopLevel(CWnd* wnd, Fl_Window* win)
{
    CRect r = wnd->PlaceInParent();
    bool wanted = wnd->GetShownFlag() && r.Width() > 0 && r.Height() > 0;
    if (!wanted) {
        if (win->shown())
            win->hide();
        return;
    }
    if (wnd->ShowCmd() == SW_SHOWMINIMIZED && win->shown()) {
        win->iconize();
        return;
    }
    bool was = win->shown() && win->visible();
    win->show();
    if (was)
        return;
    // The toolkit would focus the first control; the window's own focus wins.
    if (CWnd* f = App() ? App()->Focus() : nullptr; f && f != wnd && f->GetTopLevelParent() == wnd)
        if (Peer* fp = PeerOf(f); fp && fp->widget && fp->widget->visible_r())
            fp->widget->take_focus();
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
using VxInput = VxFocusing<Fl_Input>;

// A static draws its text from its own left (or right) edge, as the layouts expect; the
// toolkit's plain box would keep three pixels clear on either side.
class VxStatic : public Fl_Box {
public:
    VxStatic(int x, int y, int w, int h) : Fl_Box(FL_NO_BOX, x, y, w, h, nullptr) {}
    void draw() override
    {
        draw_box();
        Fl_Boxtype b = box();
        draw_label(x() + Fl::box_dx(b), y() + Fl::box_dy(b), w() - Fl::box_dw(b), h() - Fl::box_dh(b));
    }
};

// A list with column headings: the first line holds them and stays at the top, on the face
// colour, while the rows scroll under it.
class VxListBrowser : public Fl_Hold_Browser {
public:
    VxListBrowser(int x, int y, int w, int h) : Fl_Hold_Browser(x, y, w, h) {}
    void draw() override
    {
        // A scroll would move the drawn heading with the rows: draw everything each time.
        clear_damage(static_cast<uchar>(damage() | FL_DAMAGE_ALL));
        Fl_Hold_Browser::draw();
        void* head = item_first();
        if (!head)
            return;
        int X = 0, Y = 0, W = 0, H = 0;
        bbox(X, Y, W, H);
        int ih = std::min(item_height(head), H);
        fl_push_clip(X, Y, W, ih);
        fl_draw_box(FL_THIN_UP_BOX, X, Y, W, ih, FL_BACKGROUND_COLOR);
        item_draw(head, X - hposition(), Y, W + hposition(), ih);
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

class VxTabStrip : public Fl_Widget {
public:
    VxTabStrip(int x, int y, int w, int h) : Fl_Widget(x, y, w, h) {}
    void draw() override
    {
        auto* t = static_cast<CTabCtrl*>(user_data());
        fl_push_clip(x(), y(), w(), h());
        fl_color(FL_BACKGROUND_COLOR);
        fl_rectf(x(), y(), w(), h());
        int sh = CTabCtrl::StripHeight();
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
                    Input(t, [t, idx] { t->UserSelect(idx); });
                    return 1;
                }
            }
            return 1;
        }
        return Fl_Widget::handle(e);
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
    int handle(int e) override
    {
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

class VxMenuBar : public Fl_Menu_Bar {
public:
    VxMenuBar(CWnd* wnd, int x, int y, int w, int h) : Fl_Menu_Bar(x, y, w, h), m_wnd(wnd) {}
    int handle(int e) override
    {
        if (e == FL_PUSH || e == FL_SHORTCUT) {
            // Every popup asks its update handlers before it opens.
            CWnd* w = m_wnd;
            CMenu* bar = w ? w->GetMenu() : nullptr;
            if (bar && Usable(w)) {
                for (int i = 0; i < bar->GetMenuItemCount(); ++i)
                    if (CMenu* pop = bar->GetSubMenu(i))
                        App()->CallWndProc(w, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(pop), MAKEWPARAM(i, 0));
            }
        }
        return Fl_Menu_Bar::handle(e);
    }
    CWnd* m_wnd;
};

void RebuildMenu(CWnd* wnd, Peer* p)
{
    if (!p->menuBar)
        return;
    CMenu* bar = wnd->GetMenu();
    p->menu.clear();
    p->strings.clear();
    if (!bar) {
        p->menuBar->menu(nullptr);
        return;
    }
    // Labels first (their storage must not move while the items point into it).
    std::vector<std::pair<std::string, int>> shortcuts;
    std::function<void(CMenu*)> count = [&](CMenu* m) {
        for (const auto& it : m->Items()) {
            std::string label = U8(it.text);
            int sc = 0;
            auto tab = label.find('\t');
            if (tab != std::string::npos) {
                std::string key = label.substr(tab + 1);
                label = label.substr(0, tab);
                if (key.rfind("Alt+", 0) == 0 && key.size() == 5)
                    sc = FL_ALT | (std::tolower(static_cast<unsigned char>(key[4])));
            }
            shortcuts.emplace_back(label, sc);
            if (it.popup)
                count(it.popup.get());
        }
    };
    count(bar);
    p->strings.reserve(shortcuts.size());
    for (auto& s : shortcuts)
        p->strings.push_back(s.first);
    size_t k = 0;
    std::function<void(CMenu*)> build = [&](CMenu* m) {
        for (const auto& it : m->Items()) {
            Fl_Menu_Item mi{};
            mi.text = p->strings[k].c_str();
            mi.shortcut_ = shortcuts[k].second;
            ++k;
            if (it.popup) {
                mi.flags = FL_SUBMENU;
                p->menu.push_back(mi);
                build(it.popup.get());
                p->menu.push_back(Fl_Menu_Item{});
                continue;
            }
            if (it.IsSeparator()) {
                if (!p->menu.empty())
                    p->menu.back().flags |= FL_MENU_DIVIDER;
                continue;
            }
            if (!it.IsEnabled())
                mi.flags |= FL_MENU_INACTIVE;
            if (it.flags & MF_CHECKED)
                mi.flags |= FL_MENU_TOGGLE | FL_MENU_VALUE;
            mi.callback_ = [](Fl_Widget* bar, void* data) {
                CWnd* w = static_cast<VxMenuBar*>(bar)->m_wnd;
                UINT id = static_cast<UINT>(reinterpret_cast<uintptr_t>(data));
                Input(w, [w, id] { w->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0); });
            };
            mi.user_data_ = reinterpret_cast<void*>(static_cast<uintptr_t>(it.id));
            p->menu.push_back(mi);
        }
    };
    build(bar);
    p->menu.push_back(Fl_Menu_Item{});
    p->menuBar->menu(p->menu.data());
}

// ---- widgets made for each kind of window (X, Y, W, H: the place in the top-level window)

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

Fl_Widget* MakeEdit(CWnd* w, int X, int Y, int W, int H)
{
    auto* in = new VxInput(X, Y, W, H);
    if (w->GetStyle() & ES_MULTILINE)
        in->type(FL_MULTILINE_INPUT);
    in->when(FL_WHEN_CHANGED);
    in->callback([](Fl_Widget* self, void* data) {
        auto* e = static_cast<CEdit*>(data);
        CString text = EditTyped(e, static_cast<Fl_Input*>(self)->value());
        Input(e, [e, text] { e->UserSetText(text); });
        // A refused text goes back to what the edit holds.
        if (App() && App()->IsAlive(e) && EditShown(e) != static_cast<Fl_Input*>(self)->value())
            static_cast<Fl_Input*>(self)->value(EditShown(e).c_str());
    });
    return in;
}

Fl_Widget* MakePushButton(int X, int Y, int W, int H)
{
    auto* b = new VxButton(X, Y, W, H);
    b->callback([](Fl_Widget*, void* data) {
        auto* c = static_cast<CButton*>(data);
        Input(c, [c] { c->UserClick(); });
    });
    return b;
}

Fl_Widget* MakeCheckButton(CWnd* w, int X, int Y, int W, int H)
{
    Fl_Button* b = w->Kind() == WndKind::CheckBox
                       ? static_cast<Fl_Button*>(new VxFocusing<Fl_Check_Button>(X, Y, W, H))
                       : static_cast<Fl_Button*>(new VxFocusing<Fl_Round_Button>(X, Y, W, H));
    b->type(FL_TOGGLE_BUTTON);
    b->callback([](Fl_Widget* self, void* data) {
        auto* c = static_cast<CButton*>(data);
        Input(c, [c] { c->UserClick(); });
        if (App() && App()->IsAlive(c))
            static_cast<Fl_Button*>(self)->value(c->GetCheck() == BST_CHECKED);
    });
    return b;
}

Fl_Widget* MakeComboBox(int X, int Y, int W, int H)
{
    // The template's height includes the dropped list; the closed box is one line.
    auto* c = new Fl_Choice(X, Y, W, std::min(H, 24));
    c->callback([](Fl_Widget* self, void* data) {
        auto* cb = static_cast<CComboBox*>(data);
        int v = static_cast<Fl_Choice*>(self)->value();
        Input(cb, [cb, v] { cb->UserSelect(v); });
    });
    return c;
}

// A browser line picked by the user: line 1 is the first entry.
void ListBoxPicked(CListBox* lb, Fl_Browser* br, int line, bool dbl)
{
    if (line <= 0)
        return;
    Input(lb, [lb, line, dbl, br] {
        if (lb->IsMultiSel())
            lb->UserSelect(line - 1, br->selected(line) != (lb->GetSel(line - 1) > 0));
        else if (dbl)
            lb->UserDoubleClick(line - 1);
        else
            lb->UserSelect(line - 1);
    });
}

// Line 1 of a list control's browser is the column headings.
void ListCtrlPicked(CListCtrl* lc, int line, bool dbl)
{
    if (line <= 1)
        return;
    Input(lc, [lc, line, dbl] {
        if (dbl)
            lc->UserDoubleClick(line - 2);
        else
            lc->UserClick(line - 2);
    });
}

Fl_Widget* MakeList(CWnd* w, int X, int Y, int W, int H)
{
    bool multi = w->Kind() == WndKind::ListBox ? static_cast<CListBox*>(w)->IsMultiSel()
                                               : !(w->GetStyle() & LVS_SINGLESEL) && false;
    Fl_Browser* b = multi ? static_cast<Fl_Browser*>(new Fl_Multi_Browser(X, Y, W, H))
                    : w->Kind() == WndKind::ListCtrl ? static_cast<Fl_Browser*>(new VxListBrowser(X, Y, W, H))
                                                     : static_cast<Fl_Browser*>(new Fl_Hold_Browser(X, Y, W, H));
    b->format_char(0);
    b->column_char('\t');
    b->callback([](Fl_Widget* self, void* data) {
        auto* wnd = static_cast<CWnd*>(data);
        auto* br = static_cast<Fl_Browser*>(self);
        int line = br->value();
        bool dbl = Fl::event_clicks() > 0;
        if (wnd->Kind() == WndKind::ListBox)
            ListBoxPicked(static_cast<CListBox*>(wnd), br, line, dbl);
        else
            ListCtrlPicked(static_cast<CListCtrl*>(wnd), line, dbl);
    });
    return b;
}

Fl_Widget* MakeScrollBar(CWnd* w, int X, int Y, int W, int H)
{
    auto* s = new Fl_Scrollbar(X, Y, W, H);
    s->type(w->GetStyle() & SBS_VERT ? FL_VERTICAL : FL_HORIZONTAL);
    s->linesize(1);
    s->callback([](Fl_Widget* self, void* data) {
        auto* sb = static_cast<CScrollBar*>(data);
        int v = static_cast<Fl_Scrollbar*>(self)->value();
        int old = sb->GetScrollPos();
        UINT code = v == old - 1 ? SB_LINEUP : v == old + 1 ? SB_LINEDOWN : SB_THUMBPOSITION;
        Input(sb, [sb, code, v] { sb->UserScroll(code, v); });
        if (App() && App()->IsAlive(sb))
            static_cast<Fl_Scrollbar*>(self)->value(sb->GetScrollPos());
    });
    return s;
}

Fl_Widget* MakeProgress(int X, int Y, int W, int H)
{
    auto* pr = new Fl_Progress(X, Y, W, H);
    pr->selection_color(FL_DARK_BLUE);
    return pr;
}

void TreeEvent(Fl_Widget* self, void* data)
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

Fl_Widget* MakeTree(int X, int Y, int W, int H)
{
    auto* t = new Fl_Tree(X, Y, W, H);
    t->end();
    t->showroot(0);
    t->selectmode(FL_TREE_SELECT_SINGLE);
    t->callback(TreeEvent);
    return t;
}

Fl_Widget* MakeGrid(int X, int Y, int W, int H)
{
    auto* g = new VxGrid(X, Y, W, H);
    g->box(FL_THIN_DOWN_FRAME);
    return g;
}

Fl_Widget* MakeToolBar(int X, int Y, int W, int H, Peer* p)
{
    auto* g = new Fl_Group(X, Y, W, H);
    g->end();
    g->box(FL_THIN_UP_BOX);
    // Buttons paint inside the bar only, never over the controls below it.
    g->clip_children(1);
    p->group = nullptr;
    return g;
}

Fl_Widget* MakeWidget(CWnd* w, int X, int Y, int W, int H, Peer* p)
{
    switch (w->Kind()) {
    case WndKind::Dialog:
        return MakeChildDialog(w, X, Y, W, H, p);
    case WndKind::Static:
    case WndKind::Icon:
        return new VxStatic(X, Y, W, H);
    case WndKind::GroupBox:
        return new VxGroupBox(X, Y, W, H);
    case WndKind::Edit:
        return MakeEdit(w, X, Y, W, H);
    case WndKind::PushButton:
    case WndKind::IconButton:
        return MakePushButton(X, Y, W, H);
    case WndKind::CheckBox:
    case WndKind::RadioButton:
        return MakeCheckButton(w, X, Y, W, H);
    case WndKind::ComboBox:
        return MakeComboBox(X, Y, W, H);
    case WndKind::ListBox:
    case WndKind::ListCtrl:
        return MakeList(w, X, Y, W, H);
    case WndKind::ScrollBar:
        return MakeScrollBar(w, X, Y, W, H);
    case WndKind::Progress:
        return MakeProgress(X, Y, W, H);
    case WndKind::Tab:
        return new VxTabStrip(X, Y, W, H);
    case WndKind::Tree:
        return MakeTree(X, Y, W, H);
    case WndKind::Picture:
        return new Fl_Box(FL_THIN_DOWN_FRAME, X, Y, W, H, nullptr);
    case WndKind::Grid:
        return MakeGrid(X, Y, W, H);
    case WndKind::ToolBar:
        return MakeToolBar(X, Y, W, H, p);
    default:
        return new Fl_Box(X, Y, W, H);
    }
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
    } else if (auto* g = dynamic_cast<VxGrid*>(fw)) {
        g->m_fontSize = size;
        g->m_font = CFltkBackend::ToolkitFont(lf.lfFaceName, false);
        g->m_boldFont = CFltkBackend::ToolkitFont(lf.lfFaceName, true);
    } else if (auto* t = dynamic_cast<Fl_Tree*>(fw)) {
        t->item_labelsize(size);
    }
}

void SyncToolBar(CToolBar* bar, Peer* p)
{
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

void SyncTree(CTreeCtrl* t, Fl_Tree* ft)
{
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
        }
    };
    add(TVI_ROOT, nullptr);
    ft->redraw();
}

// ---- steps of CFltkBackend::Sync, one per kind of change

// A top-level window gets its bar the first time it has a menu; true when the bar is new (the
// client area moves down then).
bool SyncMenu(CWnd* wnd, Peer* p)
{
    bool added = false;
    if (wnd->GetMenu() && !p->menuBar) {
        auto* win = static_cast<Fl_Window*>(p->widget);
        Fl_Group::current(nullptr);
        p->menuBar = new VxMenuBar(wnd, 0, 0, win->w(), CFltkBackend::MenuBarHeight());
        win->add(p->menuBar);
        added = true;
    }
    RebuildMenu(wnd, p);
    return added;
}

void SyncTopPlace(CWnd* wnd, Peer* p, unsigned what)
{
    Fl_Widget* w = p->widget;
    CRect r = wnd->PlaceInParent();
    int menuH = MenuHeight(wnd);
    w->resize(r.left, r.top - menuH, std::max(1, r.Width()), std::max(1, r.Height() + menuH));
    if (p->menuBar)
        p->menuBar->resize(0, 0, r.Width(), CFltkBackend::MenuBarHeight());
    bool sized = r.Width() > 0 && r.Height() > 0;
    if (!(what & ChangeVisible) && (static_cast<Fl_Window*>(w)->shown() != 0) != sized)
        MapTopLevel(wnd, static_cast<Fl_Window*>(w));
}

void SyncChildPlace(CWnd* wnd, Peer* p, const std::function<void(CWnd*)>& placeChild)
{
    CRect r = wnd->PlaceInParent();
    CPoint o = OriginInWindow(wnd);
    int h = r.Height();
    if (wnd->Kind() == WndKind::ComboBox)
        h = std::min(h, 24);
    p->widget->resize(o.x, o.y, std::max(1, r.Width()), std::max(1, h));
    // Children of a moved container follow; a tool bar lays its buttons out again.
    for (CWnd* c : wnd->Children())
        placeChild(c);
    if (wnd->Kind() == WndKind::ToolBar)
        SyncToolBar(static_cast<CToolBar*>(wnd), p);
}

void SyncPlace(CWnd* wnd, Peer* p, unsigned what, const std::function<void(CWnd*)>& placeChild)
{
    if (!wnd->GetParent())
        SyncTopPlace(wnd, p, what);
    else
        SyncChildPlace(wnd, p, placeChild);
    if (p->widget->window())
        p->widget->window()->redraw();
}

void SyncText(CWnd* wnd, Peer* p)
{
    Fl_Widget* w = p->widget;
    switch (wnd->Kind()) {
    case WndKind::Edit: {
        auto* in = static_cast<Fl_Input*>(w);
        std::string v = EditShown(wnd);
        if (v != in->value())
            in->value(v.c_str());
        break;
    }
    case WndKind::ComboBox:
    case WndKind::ListBox:
    case WndKind::ListCtrl:
    case WndKind::Grid:
    case WndKind::Tree:
    case WndKind::Progress:
    case WndKind::ScrollBar:
    case WndKind::Tab:
    case WndKind::ToolBar:
    case WndKind::Picture:
        break;
    default:
        if (!wnd->GetParent())
            static_cast<Fl_Window*>(w)->copy_label(U8(wnd->GetWindowText()).c_str());
        else
            w->copy_label(LabelText(wnd->GetWindowText()).c_str());
    }
    w->redraw();
}

void SyncEnabled(CWnd* wnd, Fl_Widget* w)
{
    if (wnd->IsWindowEnabled())
        w->activate();
    else
        w->deactivate();
}

void SyncStatic(CWnd* wnd, Peer* p)
{
    Fl_Widget* w = p->widget;
    auto* s = static_cast<CStatic*>(wnd);
    const DWORD style = wnd->GetStyle();
    Fl_Align side = style & SS_CENTER ? FL_ALIGN_CENTER : style & SS_RIGHT ? FL_ALIGN_RIGHT : FL_ALIGN_LEFT;
    w->align(side | FL_ALIGN_INSIDE | FL_ALIGN_WRAP | (style & SS_CENTER ? 0 : FL_ALIGN_TOP));
    if (wnd->GetStyle() & SS_SUNKEN)
        w->box(FL_THIN_DOWN_BOX);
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
    w->align(st->GetWindowText().IsEmpty() ? FL_ALIGN_CENTER : FL_ALIGN_IMAGE_OVER_TEXT | FL_ALIGN_INSIDE);
    COLORREF bk = st->CurrentBackground(false);
    w->color(bk == CLR_DEFAULT ? FL_BACKGROUND_COLOR : Colour(bk));
}

void SyncPushButton(CWnd* wnd, Peer* p)
{
    auto* b = static_cast<CButton*>(wnd);
    // The button Enter presses wears a dark outline, its text in the button's own font.
    if (auto* vb = dynamic_cast<VxButton*>(p->widget))
        vb->m_default = b->IsDefault();
    if (wnd->Kind() == WndKind::IconButton)
        SyncIcon(static_cast<CButtonST*>(wnd), p);
}

void SyncEditState(CWnd* wnd, Fl_Widget* w)
{
    auto* e = static_cast<CEdit*>(wnd);
    auto* in = static_cast<Fl_Input*>(w);
    in->readonly(e->IsReadOnly());
    if (e->GetStyle() & ES_CENTER)
        in->align(FL_ALIGN_CENTER);
}

void SyncComboBox(CWnd* wnd, Fl_Widget* w, unsigned what)
{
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

void SyncListBox(CWnd* wnd, Fl_Widget* w, unsigned what)
{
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

void SyncListCtrl(CWnd* wnd, Peer* p, unsigned what)
{
    auto* l = static_cast<CListCtrl*>(wnd);
    auto* br = static_cast<Fl_Browser*>(p->widget);
    if (what & ChangeContent) {
        br->clear();
        p->columns.clear();
        std::string head;
        for (int c = 0; c < l->GetColumnCount(); ++c) {
            p->columns.push_back(l->GetColumnWidth(c));
            head += (c ? "\t" : "") + U8(l->GetColumnText(c));
        }
        p->columns.push_back(0);
        br->column_widths(p->columns.data());
        br->add(BrowserLine(head).c_str());
        int n = std::min(l->GetItemCount(), 5000);
        for (int i = 0; i < n; ++i) {
            std::string line;
            for (int c = 0; c < std::max(1, l->GetColumnCount()); ++c)
                line += (c ? "\t" : "") + U8(l->GetItemText(i, c));
            br->add(BrowserLine(line).c_str());
        }
    }
    br->deselect();
    for (int i = 0; i < l->GetItemCount() && i < 5000; ++i)
        if (l->GetItemState(i, LVIS_SELECTED))
            br->select(i + 2);
}

void SyncScrollBar(CWnd* wnd, Fl_Widget* w)
{
    auto* s = static_cast<CScrollBar*>(wnd);
    int lo = 0, hi = 0;
    s->GetScrollRange(&lo, &hi);
    static_cast<Fl_Scrollbar*>(w)->value(s->GetScrollPos(), 1, std::min(lo, hi), std::abs(hi - lo) + 1);
}

void SyncProgress(CWnd* wnd, Fl_Widget* w)
{
    auto* pc = static_cast<CProgressCtrl*>(wnd);
    auto* pr = static_cast<Fl_Progress*>(w);
    int lo = 0, hi = 100;
    pc->GetRange(lo, hi);
    pr->minimum(static_cast<float>(lo));
    pr->maximum(static_cast<float>(hi));
    pr->value(static_cast<float>(pc->GetPos()));
}

void SyncPicture(CWnd* wnd, Peer* p)
{
    auto* pc = static_cast<CPictureCtrl*>(wnd);
    Fl_Widget* w = p->widget;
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

void SyncGrid(CWnd* wnd, Fl_Widget* w)
{
    auto* g = static_cast<CGridCtrl*>(wnd);
    auto* t = static_cast<VxGrid*>(w);
    t->rows(g->GetRowCount());
    t->cols(g->GetColumnCount());
    // Columns made to fill the grid's width fill what its frame leaves, with no scroll bar.
    int total = 0;
    for (int c = 0; c < g->GetColumnCount(); ++c)
        total += g->GetColumnWidth(c);
    int over = total - (t->w() - Fl::box_dw(t->box()));
    if (over <= 0 || total > t->w())
        over = 0;
    for (int c = 0; c < g->GetColumnCount(); ++c) {
        int width = g->GetColumnWidth(c) - (c == g->GetColumnCount() - 1 ? over : 0);
        t->col_width(c, std::max(1, width));
    }
    for (int r = 0; r < g->GetRowCount(); ++r)
        t->row_height(r, std::max(1, g->GetRowHeight(r)));
    t->redraw();
}

// What the control shows besides its text: entries, selection, state, icons and colours.
void SyncContent(CWnd* wnd, Peer* p, unsigned what)
{
    Fl_Widget* w = p->widget;
    switch (wnd->Kind()) {
    case WndKind::Static:
    case WndKind::Icon:
        SyncStatic(wnd, p);
        break;
    case WndKind::PushButton:
    case WndKind::IconButton:
        SyncPushButton(wnd, p);
        break;
    case WndKind::CheckBox:
    case WndKind::RadioButton:
        static_cast<Fl_Button*>(w)->value(static_cast<CButton*>(wnd)->GetCheck() == BST_CHECKED);
        break;
    case WndKind::Edit:
        SyncEditState(wnd, w);
        break;
    case WndKind::ComboBox:
        SyncComboBox(wnd, w, what);
        break;
    case WndKind::ListBox:
        SyncListBox(wnd, w, what);
        break;
    case WndKind::ListCtrl:
        SyncListCtrl(wnd, p, what);
        break;
    case WndKind::ScrollBar:
        SyncScrollBar(wnd, w);
        break;
    case WndKind::Progress:
        SyncProgress(wnd, w);
        break;
    case WndKind::Tree:
        SyncTree(static_cast<CTreeCtrl*>(wnd), static_cast<Fl_Tree*>(w));
        break;
    case WndKind::Picture:
        SyncPicture(wnd, p);
        break;
    case WndKind::Grid:
        SyncGrid(wnd, w);
        break;
    case WndKind::ToolBar:
        SyncToolBar(static_cast<CToolBar*>(wnd), p);
        break;
    default:
        break;
    }
    w->redraw();
}

void SyncVisible(CWnd* wnd, Fl_Widget* w)
{
    if (!wnd->GetParent())
        MapTopLevel(wnd, static_cast<Fl_Window*>(w));
    else if (wnd->GetShownFlag())
        w->show();
    else
        w->hide();
    if (w->window())
        w->window()->redraw();
}

} // namespace

CFltkBackend::CFltkBackend()
{
    Fl::lock(); // lets other threads wake the loop
    Fl::visual(FL_DOUBLE | FL_RGB);
    Fl::event_dispatch([](int event, Fl_Window* w) -> int {
        auto* vw = dynamic_cast<VxWindow*>(w);
        if (event != FL_KEYBOARD || !vw || !App())
            return Fl::handle_(event, w);
        int key = Fl::event_key();
        UINT vk = 0;
        if (key >= 'a' && key <= 'z')
            vk = static_cast<UINT>(key - 'a' + 'A');
        else if (key >= '0' && key <= '9')
            vk = static_cast<UINT>(key);
        else if (key == FL_Enter || key == FL_KP_Enter)
            vk = VK_RETURN;
        else if (key == FL_Escape)
            vk = VK_ESCAPE;
        else if (key == FL_BackSpace)
            vk = VK_BACK;
        else if (key == FL_Tab)
            vk = VK_TAB;
        else if (key == FL_Delete)
            vk = VK_DELETE;
        else if (key == FL_Left)
            vk = VK_LEFT;
        else if (key == FL_Right)
            vk = VK_RIGHT;
        else if (key == FL_Up)
            vk = VK_UP;
        else if (key == FL_Down)
            vk = VK_DOWN;
        else if (key == ' ')
            vk = VK_SPACE;
        else if (key >= FL_F + 1 && key <= FL_F + 12)
            vk = VK_F1 + static_cast<UINT>(key - FL_F - 1);
        unsigned mods = (Fl::event_shift() ? 1u : 0u) | (Fl::event_ctrl() ? 2u : 0u) | (Fl::event_alt() ? 4u : 0u);
        // The window for the key: the focused control, else the window itself.
        CWnd* target = vw->m_wnd;
        for (Fl_Widget* f = Fl::focus(); f; f = f->parent()) {
            if (f->window() != w)
                break;
            if (auto* c = static_cast<CWnd*>(f->user_data()); c && App()->IsAlive(c) && c->m_peer &&
                                                              static_cast<Peer*>(c->m_peer)->widget == f) {
                target = c;
                break;
            }
        }
        if (!Usable(target))
            return 1;
        bool consumed = false;
        App()->RunInput([&] {
            if (vk) {
                MSG m;
                m.hwnd = target;
                m.message = (mods & 4) ? WM_SYSKEYDOWN : WM_KEYDOWN;
                m.wParam = vk;
                consumed = App()->PreTranslateKey(m, mods);
                // A window that turned the key into no key has swallowed it: the toolkit's own
                // handling (Esc closing the window) must not see it, nor may a character follow.
                if (m.wParam == 0)
                    consumed = true;
            }
            const char* text = Fl::event_text();
            if (!consumed && text && *text && !(mods & 6) && App()->IsAlive(target)) {
                CString chars = CString::FromUtf8(text);
                for (int i = 0; i < chars.GetLength() && !consumed; ++i) {
                    MSG m;
                    m.hwnd = target;
                    m.message = WM_CHAR;
                    m.wParam = chars.GetAt(i);
                    consumed = App()->PreTranslateKey(m, mods);
                }
            }
        });
        if (consumed)
            return 1;
        return Fl::handle_(event, w);
    });
    if (CWinApp* app = CWinApp::Current())
        app->SetBackend(this);
}

CFltkBackend::~CFltkBackend()
{
    Fl::event_dispatch(nullptr);
    if (CWinApp* app = CWinApp::Current(); app && app->Backend() == this)
        app->SetBackend(nullptr);
}

void CFltkBackend::WindowCreated(CWnd* wnd)
{
    if (wnd->m_peer)
        return; // a control taking over another's widget
    auto* p = new Peer();
    wnd->m_peer = p;
    CRect r = wnd->PlaceInParent();
    if (!wnd->GetParent()) {
        int menuH = MenuHeight(wnd);
        auto* win = new VxWindow(wnd, r.left, r.top - menuH, std::max(1, r.Width()), std::max(1, r.Height() + menuH));
        win->end();
        win->user_data(wnd);
        // Pop-ups without a caption (the splash) have no frame.
        if (!(wnd->GetStyle() & WS_CAPTION))
            win->clear_border();
        p->widget = win;
        p->group = win;
        if (wnd->Kind() == WndKind::Dialog && static_cast<CDialog*>(wnd)->IsModal())
            win->set_modal();
        Sync(wnd, ChangeAll);
        return;
    }
    CWnd* parent = wnd->GetParent();
    Peer* pp = PeerOf(parent);
    if (!pp || !pp->group) {
        delete p;
        wnd->m_peer = nullptr;
        return;
    }
    CPoint o = OriginInWindow(wnd);
    Fl_Group::current(nullptr);
    Fl_Widget* w = MakeWidget(wnd, o.x, o.y, std::max(1, r.Width()), std::max(1, r.Height()), p);
    p->widget = w;
    w->user_data(wnd);
    pp->group->add(w);
    Sync(wnd, ChangeAll);
}

void CFltkBackend::WindowDestroyed(CWnd* wnd)
{
    Peer* p = PeerOf(wnd);
    if (!p)
        return;
    wnd->m_peer = nullptr;
    if (p->widget) {
        p->widget->user_data(nullptr);
        p->widget->callback(static_cast<Fl_Callback*>(nullptr));
        p->widget->hide();
        if (Fl_Group* g = p->widget->parent())
            g->remove(p->widget);
        Fl::delete_widget(p->widget);
    }
    // Images may still be drawn by the deferred deletion; they go with the process's next cycle.
    p->widget = nullptr;
    delete p;
}

void CFltkBackend::WindowReplaced(CWnd*, CWnd* now)
{
    Peer* p = PeerOf(now);
    if (p && p->widget)
        p->widget->user_data(now);
    Sync(now, ChangeAll);
}

void CFltkBackend::WindowChanged(CWnd* wnd, unsigned what) { Sync(wnd, what); }

void CFltkBackend::WindowReparented(CWnd* wnd)
{
    // The widget is made again inside the new parent's window, with its children.
    std::function<void(CWnd*)> drop = [&](CWnd* w) {
        for (CWnd* c : w->Children())
            drop(c);
        WindowDestroyed(w);
    };
    std::function<void(CWnd*)> make = [&](CWnd* w) {
        WindowCreated(w);
        for (CWnd* c : w->Children())
            make(c);
    };
    drop(wnd);
    make(wnd);
}

void CFltkBackend::Sync(CWnd* wnd, unsigned what)
{
    Peer* p = PeerOf(wnd);
    if (!p || !p->widget || p->syncing)
        return;
    p->syncing = true;
    Fl_Widget* w = p->widget;
    bool top = !wnd->GetParent();
    if (what & ChangeMenu && top && SyncMenu(wnd, p))
        what |= ChangePlace;
    if (what & ChangePlace)
        SyncPlace(wnd, p, what, [this](CWnd* c) { Sync(c, ChangePlace); });
    if (what & ChangeText)
        SyncText(wnd, p);
    if (what & ChangeFont && !top)
        SyncFont(wnd, w);
    // An icon with text under it is sized to leave the text its room.
    if (what & (ChangeFont | ChangeText) && wnd->Kind() == WndKind::IconButton)
        what |= ChangeIcon;
    if (what & ChangeEnabled && !top)
        SyncEnabled(wnd, w);
    if (what & (ChangeContent | ChangeState | ChangeIcon | ChangeColour))
        SyncContent(wnd, p, what);
    if (what & ChangeVisible)
        SyncVisible(wnd, w);
    if (what & ChangeFocus && App() && App()->Focus() == wnd && !top && w->visible_r())
        w->take_focus();
    p->syncing = false;
}

int CFltkBackend::ShowMessageBox(CWnd* owner, const CString& text, const CString& caption, UINT type)
{
    CPlainMessageBoxDlg box(text, caption, type, owner && App() && App()->IsAlive(owner) ? owner : nullptr);
    auto r = box.DoModal();
    return r < 0 ? IDCANCEL : static_cast<int>(r);
}

void CFltkBackend::WaitForEvents(CWinApp& app, CWnd*)
{
    double wait = 0.25;
    uint64_t next = app.NextTimerDue();
    if (next != UINT64_MAX) {
        uint64_t now = NowMs();
        wait = next <= now ? 0.0 : std::min(0.25, static_cast<double>(next - now) / 1000.0);
    }
    Fl::wait(wait);
}

void CFltkBackend::Wake() { Fl::awake(); }

uint64_t CFltkBackend::NowMs()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

CSize CFltkBackend::ScreenSize() { return CSize(Fl::w(), Fl::h()); }

void CFltkBackend::SetWaitCursor(bool on)
{
    m_waitCursor = on;
    for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w))
        w->cursor(on ? FL_CURSOR_WAIT : FL_CURSOR_DEFAULT);
    Fl::flush();
}

void CFltkBackend::Beep(UINT) { fl_beep(); }

std::vector<CString> CFltkBackend::FontFamilies()
{
    // Every family once, by the name of its plain face.
    std::vector<CString> families;
    const int count = Fl::set_fonts(nullptr);
    for (int i = 0; i < count; ++i) {
        int attributes = 0;
        const char* name = Fl::get_font_name(static_cast<Fl_Font>(i), &attributes);
        if (!name || attributes != 0)
            continue;
        CString face = CString::FromUtf8(name);
        if (std::find(families.begin(), families.end(), face) == families.end())
            families.push_back(face);
    }
    return families;
}

CSize CFltkBackend::DialogBaseUnits(const CString& face, int points)
{
    static std::map<std::pair<std::string, int>, CSize> measured;
    auto key = std::make_pair(face.ToUtf8(), points);
    if (auto it = measured.find(key); it != measured.end())
        return it->second;
    // As the platform the layouts were made on: the average width of the 52 letters, rounded,
    // and the font's height.
    CFont f;
    f.CreatePointFont(points * 10, face);
    Fl_Font font = ToolkitFont(face, false);
    fl_font(font, ToolkitSize(f.Log(), font));
    int letters = static_cast<int>(fl_width("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") + 0.5);
    CSize base((letters / 26 + 1) / 2, fl_height());
    measured.emplace(key, base);
    return base;
}

CSize CFltkBackend::TextExtent(const CString& text, const LOGFONT& lf)
{
    fl_open_display();
    Fl_Font font = ToolkitFont(lf.lfFaceName, lf.lfWeight >= FW_BOLD);
    fl_font(font, ToolkitSize(lf, font));
    int w = 0, h = 0;
    std::string s = U8(text);
    fl_measure(s.c_str(), w, h, 0);
    return CSize(w, h);
}

CSize CFltkBackend::TextExtent(const CString& text, int pixelHeight, bool bold)
{
    fl_open_display();
    fl_font(ToolkitFont(CString(), bold), pixelHeight);
    int w = 0, h = 0;
    std::string s = U8(text);
    fl_measure(s.c_str(), w, h, 0);
    return CSize(w, h);
}

void CFltkBackend::BringToFront(CWnd* wnd)
{
    Peer* p = PeerOf(wnd ? wnd->GetTopLevelParent() : nullptr);
    if (p && p->widget)
        static_cast<Fl_Window*>(p->widget)->show();
}

void CFltkBackend::Flush()
{
    Fl::flush();
    for (int i = 0; i < 5; ++i)
        Fl::wait(0.01);
    // The server maps and exposes windows on its own time: let it take everything, answer the
    // exposures that brings, and repeat, so whatever looks at the screen next sees it drawn.
    for (int i = 0; i < 4; ++i) {
        Fl::flush();
        FltkSyncDisplay();
        Fl::check();
    }
    Fl::flush();
    FltkSyncDisplay();
}
