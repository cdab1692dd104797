// The FLTK side of one window (its widget, and what the widget points at) and the few rules both
// the backend and the per-kind widgets follow: when a window takes input, where it sits.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/CWinApp.h"
#include "platform/CWnd.h"
#include "platform/fltk/FltkBackend.h"

#include <FL/Fl_Image.H>
#include <FL/Fl_Menu_Item.H>

class Fl_Group;
class Fl_Menu_Bar;
class Fl_Widget;

namespace vxfltk {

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

inline Peer* PeerOf(CWnd* w) { return w ? static_cast<Peer*>(w->m_peer) : nullptr; }

inline CWinApp* App() { return CWinApp::Current(); }

inline std::string U8(const CString& s) { return s.ToUtf8(); }

inline bool Usable(CWnd* w)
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

inline void Input(CWnd* w, const std::function<void()>& f)
{
    if (!Usable(w))
        return;
    App()->RunInput(f);
}

inline int MenuHeight(CWnd* top) { return top && top->GetMenu() ? CFltkBackend::MenuBarHeight() : 0; }

// Position of a window's client origin inside its FLTK window.
inline CPoint OriginInWindow(CWnd* w)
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

} // namespace vxfltk
