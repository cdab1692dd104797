#include "platform/fltk/FltkBackend.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/CDialog.h"
#include "platform/CMenu.h"
#include "platform/CWinApp.h"
#include "platform/Monitors.h"
#include "platform/PlainMessageBox.h"
#include "platform/fltk/FltkDisplaySync.h"
#include "platform/fltk/FltkFrameExtents.h"
#include "platform/fltk/FltkKinds.h"
#include "platform/fltk/FltkLetterFaces.h"
#include "platform/fltk/FltkPeer.h"

// The toolkit's headers come last: X11 defines macros (None, MapNotify) that our names use.
#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Menu_Window.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <fontconfig/fontconfig.h>

using namespace vxfltk;

namespace {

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

// Letters of names that older releases of the free faces lack (Liberation 1 has neither the
// Vietnamese letters with two marks nor the schwa, and draws them as boxes).
constexpr FcChar32 kNameLetters[] = {0x1EC5, 0x1ED9, 0x018F, 0x0259}; // ễ ộ Ə ə

// Whether the face that the family's plain style opens as has every one of those letters: the
// same match the toolkit's font opening makes (family, then the configured substitutions).
bool DrawsNameLetters(const std::string& family)
{
    static std::map<std::string, bool> known;
    if (auto it = known.find(family); it != known.end())
        return it->second;
    bool all = false;
    if (FcPattern* pattern = FcPatternCreate()) {
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
            FcChar8* matched = nullptr;
            FcCharSet* letters = nullptr;
            if (FcPatternGetString(match, FC_FAMILY, 0, &matched) == FcResultMatch &&
                Lower(reinterpret_cast<const char*>(matched)) == Lower(family) &&
                FcPatternGetCharSet(match, FC_CHARSET, 0, &letters) == FcResultMatch) {
                all = std::all_of(std::begin(kNameLetters), std::end(kNameLetters),
                                  [letters](FcChar32 c) { return FcCharSetHasChar(letters, c) != 0; });
            }
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    known.emplace(family, all);
    return all;
}

} // namespace

CString CFltkBackend::DrawnFace(const CString& face)
{
    fl_open_display();
    const auto& families = InstalledFamilies();
    std::string key = Lower(face.ToUtf8());
    if (auto it = families.find(key); it != families.end())
        return CString::FromUtf8(it->second.c_str());
    auto twin = MetricTwins().find(key);
    if (twin == MetricTwins().end())
        return CString();
    // The first free face that draws names whole; else the first there is, boxes and all, as its
    // widths are what the layouts need.
    const std::string* first = nullptr;
    for (const std::string& candidate : twin->second) {
        auto it = families.find(Lower(candidate));
        if (it == families.end())
            continue;
        if (DrawsNameLetters(it->second))
            return CString::FromUtf8(it->second.c_str());
        if (!first)
            first = &it->second;
    }
    return first ? CString::FromUtf8(first->c_str()) : CString();
}

int CFltkBackend::ToolkitFont(const CString& face, bool bold)
{
    // One toolkit font per drawn family and weight, shared by every face that maps to it.
    std::string drawn = DrawnFace(face).ToUtf8();
    if (drawn.empty())
        return bold ? FL_HELVETICA_BOLD : FL_HELVETICA;
    return NamedFont((bold ? "B" : " ") + drawn);
}

CString CFltkBackend::LetterFace(const CString& face, bool bold, char32_t letter)
{
    return CString::FromUtf8(FontFamily(LetterFont(ToolkitFont(face, bold), letter)).c_str());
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

// The window's focus when it is on a control of the top-level window that cannot take keys
// (hidden or disabled while it had the focus), else null.
CWnd* FocusWithoutKeys(CWnd* top)
{
    CWnd* f = App() ? App()->Focus() : nullptr;
    if (!f || f == top || !App()->IsAlive(f) || f->GetTopLevelParent() != top || f->TakesKeys())
        return nullptr;
    return f;
}

// While the window's focus is on a control that cannot take keys, the toolkit's focus rests on
// the top-level window itself, which takes no typing: left alone, the toolkit would hand it to
// the first control that takes it, and that control would get the keys typed next. Only a focus
// already in the window (or nowhere) is moved, never one in another window.
void RestFocusOnWindow(Fl_Widget* w)
{
    Fl_Window* top = w->top_window();
    Fl_Widget* f = Fl::focus();
    if (top && top->shown() && f != top && (!f || top->contains(f)))
        Fl::focus(top);
}

// The widget of the window's focus when it is on a shown control of the top-level window, else
// null.
Fl_Widget* FocusedWidget(CWnd* top)
{
    CWnd* f = App() ? App()->Focus() : nullptr;
    if (!f || f == top || !App()->IsAlive(f) || f->GetTopLevelParent() != top)
        return nullptr;
    Peer* fp = PeerOf(f);
    return fp && fp->widget && fp->widget->visible_r() ? fp->widget : nullptr;
}

class VxWindow : public Fl_Double_Window {
public:
    VxWindow(CWnd* wnd, int x, int y, int w, int h) : Fl_Double_Window(x, y, w, h), m_wnd(wnd), m_minW(w), m_minH(h)
    {
        callback([](Fl_Widget* self, void*) {
            CWnd* w = static_cast<VxWindow*>(self)->m_wnd;
            Input(w, [w] { w->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0); });
        });
    }
    int handle(int e) override
    {
        // The toolkit hands its focus on (its control hidden, disabled, shown or enabled again, or
        // the window given the keyboard back as a box over it closed): it goes to the window's
        // focus, not to the first control that takes it, and rests on the window while the
        // window's focus is on a control that cannot take keys.
        if (e == FL_FOCUS) {
            if (FocusWithoutKeys(m_wnd))
                return 1;
            if (Fl_Widget* own = FocusedWidget(m_wnd); own && own->take_focus())
                return 1;
        }
        return Fl_Double_Window::handle(e);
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
    // A window with a sizing frame stays resizable by the window manager through our own resizes,
    // which the toolkit would fix at their size; it never shrinks below the size it opened at.
    void KeepResizable()
    {
        if (m_wnd->GetStyle() & WS_THICKFRAME)
            size_range(m_minW, m_minH);
    }
    CWnd* m_wnd;
    int m_minW, m_minH;
};

// The toolkit maps a window inside a single monitor; a window that lies whole on the monitors
// across two of them goes back to the place the window layer gave it.
void KeepPlaceAcrossMonitors(CWnd* wnd, Fl_Window* win)
{
    const CRect r = wnd->PlaceInParent();
    const std::vector<CRect> monitors = DesktopMonitors();
    if (monitors.size() < 2 || !OnMonitors(WholeWindow(wnd, r), monitors))
        return;
    XMoveWindow(fl_display, fl_xid(win), r.left, r.top - MenuHeight(wnd));
}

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
    KeepPlaceAcrossMonitors(wnd, win);
    // The toolkit would focus the first control; the window's own focus wins.
    if (CWnd* f = App() ? App()->Focus() : nullptr; f && f != wnd && f->GetTopLevelParent() == wnd)
        if (Peer* fp = PeerOf(f); fp && fp->widget && fp->widget->visible_r())
            fp->widget->take_focus();
}

// A menu item whose text has an accelerator after a tab: the label at the left, the accelerator
// right-aligned at the item's right side in the same font, with a clear gap between them. (The
// toolkit's own shortcut column leaves the widest label touching its shortcut.)
const Fl_Labeltype kAcceleratedLabel = FL_FREE_LABELTYPE;

void DrawAccelerated(const Fl_Label* l, int X, int Y, int W, int H, Fl_Align align)
{
    const char* tab = std::strchr(l->value, '\t');
    std::string label = tab ? std::string(l->value, tab) : std::string(l->value);
    fl_font(l->font, l->size);
    fl_color(l->color);
    fl_draw(label.c_str(), X, Y, W, H, align);
    if (!tab)
        return;
    const char underline = fl_draw_shortcut;
    fl_draw_shortcut = 0;
    fl_draw(tab + 1, X, Y, W, H, static_cast<Fl_Align>(FL_ALIGN_RIGHT | (align & ~(FL_ALIGN_LEFT | FL_ALIGN_RIGHT))));
    fl_draw_shortcut = underline;
}

void MeasureAccelerated(const Fl_Label* l, int& W, int& H)
{
    const char* tab = std::strchr(l->value, '\t');
    std::string label = tab ? std::string(l->value, tab) : std::string(l->value);
    fl_font(l->font, l->size);
    W = H = 0;
    fl_measure(label.c_str(), W, H);
    if (tab)
        W += l->size * 3 / 2 + static_cast<int>(fl_width(tab + 1));
}

class VxMenuBar : public Fl_Menu_Bar {
public:
    VxMenuBar(CWnd* wnd, int x, int y, int w, int h) : Fl_Menu_Bar(x, y, w, h), m_wnd(wnd)
    {
        Fl::set_labeltype(kAcceleratedLabel, DrawAccelerated, MeasureAccelerated);
    }
    int handle(int e) override
    {
        // No menu opens while a close from outside is pending: it would hold the loop that makes it.
        if ((e == FL_PUSH || e == FL_SHORTCUT) && App() && App()->CloseFromOutsidePending())
            return e == FL_PUSH;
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
        // Alt with a title's underlined letter opens that menu on its first enabled item, so that
        // Enter runs it; the toolkit's menu would open with nothing chosen, and Enter close it.
        const Fl_Menu_Item* title = e == FL_SHORTCUT && menu() ? menu()->find_shortcut(nullptr, true) : nullptr;
        const bool byLetter = title && title->submenu();
        if (byLetter)
            Fl::add_timeout(0.0, StepOntoFirstItem);
        const int handled = Fl_Menu_Bar::handle(e);
        if (byLetter)
            Fl::remove_timeout(StepOntoFirstItem);
        if (handled)
            return 1;
        // The items draw their accelerators themselves, so their keys are matched here.
        if (e == FL_SHORTCUT && menu())
            for (const auto& [index, key] : m_keys)
                if (Fl::test_shortcut(key) && menu()[index].activevisible()) {
                    picked(&menu()[index]);
                    return 1;
                }
        return 0;
    }
    // Runs inside the open menu's own loop, which holds the pointer and keys: Down there chooses
    // the menu's first enabled item, as it would for the official. The toolkit has no public way to
    // do this: pulldown() from the bar drops its initial item for the menu under a title, pulldown()
    // of that menu alone chooses the item but loses the bar (no pressed title, no Left/Right to the
    // next menu), and the key an open menu reads has no setter but the key global.
    static void StepOntoFirstItem(void*)
    {
        auto* open = dynamic_cast<Fl_Menu_Window*>(Fl::grab());
        if (!open)
            return;
        const int key = Fl::e_keysym;
        Fl::e_keysym = FL_Down;
        open->handle(FL_KEYBOARD);
        Fl::e_keysym = key;
    }
    CWnd* m_wnd;
    std::vector<std::pair<size_t, int>> m_keys; // item index, shortcut
};

void RebuildMenu(CWnd* wnd, Peer* p)
{
    if (!p->menuBar)
        return;
    CMenu* bar = wnd->GetMenu();
    p->menu.clear();
    p->strings.clear();
    auto& keys = static_cast<VxMenuBar*>(p->menuBar)->m_keys;
    keys.clear();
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
            if (p->strings[k].find('\t') != std::string::npos)
                mi.labeltype_ = kAcceleratedLabel;
            if (shortcuts[k].second)
                keys.emplace_back(p->menu.size(), shortcuts[k].second);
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

// The kind's widget, wired to hand the official's input to the control.
Fl_Widget* MakeWidget(CWnd* w, int X, int Y, int W, int H, Peer* p)
{
    const FltkKind& kind = FltkKindOf(w->Kind());
    Fl_Widget* widget = kind.create(w, X, Y, W, H, p);
    if (kind.read)
        widget->callback(kind.read);
    return widget;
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
    if (auto* vw = dynamic_cast<VxWindow*>(w))
        vw->KeepResizable();
    bool sized = r.Width() > 0 && r.Height() > 0;
    if (!(what & ChangeVisible) && (static_cast<Fl_Window*>(w)->shown() != 0) != sized)
        MapTopLevel(wnd, static_cast<Fl_Window*>(w));
}

void SyncChildPlace(CWnd* wnd, Peer* p, const std::function<void(CWnd*)>& placeChild)
{
    CRect r = wnd->PlaceInParent();
    CPoint o = OriginInWindow(wnd);
    const FltkKind& kind = FltkKindOf(wnd->Kind());
    int h = r.Height();
    if (kind.closedHeight)
        h = std::min(h, kind.closedHeight);
    p->widget->resize(o.x, o.y, std::max(1, r.Width()), std::max(1, h));
    // Children of a moved container follow; a tool bar lays its buttons out again.
    for (CWnd* c : wnd->Children())
        placeChild(c);
    if (kind.contentFollowsPlace)
        kind.syncContent(wnd, p, ChangePlace);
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
    if (auto sync = FltkKindOf(wnd->Kind()).syncText)
        sync(wnd, p);
    p->widget->redraw();
}

void SyncEnabled(CWnd* wnd, Fl_Widget* w)
{
    if (wnd->IsWindowEnabled()) {
        w->activate();
    } else {
        w->deactivate();
    }
}

// What the control shows besides its text: entries, selection, state, icons and colours.
void SyncContent(CWnd* wnd, Peer* p, unsigned what)
{
    if (auto sync = FltkKindOf(wnd->Kind()).syncContent)
        sync(wnd, p, what);
    p->widget->redraw();
}

void SyncVisible(CWnd* wnd, Fl_Widget* w)
{
    if (!wnd->GetParent())
        MapTopLevel(wnd, static_cast<Fl_Window*>(w));
    else if (wnd->GetShownFlag()) {
        w->show();
    } else {
        w->hide();
    }
    if (w->window())
        w->window()->redraw();
}

// The toolkit reports a change of the screens (the server's RandR notification, after it has
// read the new sizes): the windows lay themselves out for the screen again.
int ScreenChanged(int event)
{
    if (event != FL_SCREEN_CONFIGURATION_CHANGED)
        return 0;
    if (CWinApp* app = App())
        app->DisplayChanged();
    return 0; // others may want to hear of it too
}

} // namespace

CFltkBackend::CFltkBackend()
{
    Fl::add_handler(ScreenChanged);
    Fl::lock(); // lets other threads wake the loop
    Fl::visual(FL_DOUBLE | FL_RGB);
    DrawLettersInFacesThatHaveThem();
    Fl::event_dispatch([](int event, Fl_Window* w) -> int {
        auto* vw = dynamic_cast<VxWindow*>(w);
        // An open drop-down list or menu holds the keys (arrows walk it, Enter takes the entry),
        // even when the window manager reports them to the window below it.
        if (event != FL_KEYBOARD || !vw || !App() || Fl::grab())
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
        // While the window's focus is on a control that cannot take keys, the toolkit's rests on
        // the window, which takes none: what the dialog left goes on to the toolkit's shortcuts
        // only (Alt with a menu title's letter opens that menu).
        if (consumed)
            return 1;
        return Fl::handle_(event, w);
    });
    if (CWinApp* app = CWinApp::Current())
        app->SetBackend(this);
}

CFltkBackend::~CFltkBackend()
{
    Fl::remove_handler(ScreenChanged);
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
    if (what & (ChangeFont | ChangeText) && FltkKindOf(wnd->Kind()).iconFollowsText)
        what |= ChangeIcon;
    if (what & ChangeEnabled && !top)
        SyncEnabled(wnd, w);
    if (what & (ChangeContent | ChangeState | ChangeIcon | ChangeColour))
        SyncContent(wnd, p, what);
    if (what & ChangeVisible)
        SyncVisible(wnd, w);
    if (what & ChangeFocus && App() && App()->Focus() == wnd && !top) {
        if (!wnd->TakesKeys())
            RestFocusOnWindow(w);
        else if (w->visible_r())
            w->take_focus();
    }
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

namespace {

// On the loop's thread, inside whatever loop waits: an open menu (or drop-down list) runs a loop
// of the toolkit's own, which ends only when the menu closes; it closes as Esc closes it, choosing
// nothing. The menu's window reads the key from the key global, as StepOntoFirstItem feeds it.
void CloseOpenMenu(void*)
{
    if (!App() || !App()->CloseFromOutsidePending())
        return;
    auto* open = dynamic_cast<Fl_Menu_Window*>(Fl::grab());
    if (!open)
        return;
    const int key = Fl::e_keysym;
    Fl::e_keysym = FL_Escape;
    open->handle(FL_KEYBOARD);
    Fl::e_keysym = key;
}

} // namespace

void CFltkBackend::WakeToClose() { Fl::awake(CloseOpenMenu, nullptr); }

void CFltkBackend::Pause(unsigned ms)
{
    // The toolkit paints only from its own loop: sleeping here would leave a window just mapped
    // (the splash) unpainted, and one uncovered meanwhile unrepainted, until the pause ends.
    // A close from outside asked for ends it: the program is to end, not to be looked at.
    const uint64_t end = NowMs() + ms;
    for (uint64_t now = NowMs(); now < end && !(App() && App()->CloseFromOutsideRequested()); now = NowMs())
        Fl::wait(static_cast<double>(end - now) / 1000.0);
    Fl::flush();
}

uint64_t CFltkBackend::NowMs()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

CSize CFltkBackend::ScreenSize()
{
    fl_open_display();
    // One monitor: the X screen's size, which the display connection keeps current from each
    // RandR notification it reads. Several: the first monitor's. (The toolkit's Fl::w() and
    // Fl::h() are the work area, without the panels.)
    if (Fl::screen_count() > 1) {
        int x = 0, y = 0, w = 0, h = 0;
        Fl::screen_xywh(x, y, w, h, 0);
        return CSize(w, h);
    }
    return CSize(DisplayWidth(fl_display, fl_screen), DisplayHeight(fl_display, fl_screen));
}

std::vector<CRect> CFltkBackend::Monitors()
{
    fl_open_display();
    const int count = Fl::screen_count();
    if (count <= 1)
        return CBackend::Monitors();
    std::vector<CRect> out;
    for (int i = 0; i < count; ++i) {
        int x = 0, y = 0, w = 0, h = 0;
        Fl::screen_xywh(x, y, w, h, i);
        out.emplace_back(x, y, x + w, y + h);
    }
    return out;
}

CRect CFltkBackend::FrameMargins(const CWnd* wnd)
{
    if (!wnd || wnd->GetParent())
        return CRect();
    CRect margins(0, MenuHeight(const_cast<CWnd*>(wnd)), 0, 0);
    if (!(wnd->GetStyle() & WS_CAPTION))
        return margins;
    Peer* p = PeerOf(const_cast<CWnd*>(wnd));
    auto* win = p ? static_cast<Fl_Window*>(p->widget) : nullptr;
    const FltkFrame frame =
        FltkFrameExtents(win && win->shown() ? fl_xid(win) : 0, (wnd->GetStyle() & WS_THICKFRAME) != 0);
    margins.left += frame.left;
    margins.top += frame.top;
    margins.right += frame.right;
    margins.bottom += frame.bottom;
    return margins;
}

int CFltkBackend::ScreenBitsPerPixel()
{
    fl_open_display();
    return fl_visual ? fl_visual->depth : 24;
}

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
