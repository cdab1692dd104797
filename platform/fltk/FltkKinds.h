// How the FLTK backend shows a control of each window kind: the widget it makes, how the widget
// hands the official's input to the control, and how the control's text and content reach the
// widget. The backend looks the kind up instead of switching on it.
#pragma once

#include "platform/CWnd.h"
#include "platform/fltk/FltkPeer.h"

namespace vxfltk {

struct FltkKind {
    // The widget at X, Y (inside the top-level window), W x H.
    Fl_Widget* (*create)(CWnd* w, int X, int Y, int W, int H, Peer* p) = nullptr;
    // The widget's callback (data: the control): reads what the official did and passes it on.
    // Empty when the widget handles its own events or takes none.
    void (*read)(Fl_Widget* widget, void* data) = nullptr;
    // The window text on the widget; empty when the kind shows no text of its own.
    void (*syncText)(CWnd* w, Peer* p) = nullptr;
    // Entries, selection, state, icons and colours.
    void (*syncContent)(CWnd* w, Peer* p, unsigned what) = nullptr;
    // A drop-down's closed box is one line, whatever height the window has; 0: no limit.
    int closedHeight = 0;
    // Laid out again after a move (buttons placed by the control itself).
    bool contentFollowsPlace = false;
    // An icon with text under it is sized to leave the text its room.
    bool iconFollowsText = false;
};

const FltkKind& FltkKindOf(WndKind kind);

// The window's font on whichever widget shows it.
void SyncFont(CWnd* w, Fl_Widget* fw);

} // namespace vxfltk
