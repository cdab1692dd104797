// The monitors of the desktop, and a top-level window kept whole on them: its client area with
// the frame the window manager puts around it (title bar, borders) and its menu bar.
#pragma once

#include <vector>

#include "platform/WinTypes.h"

class CWnd;

// The monitors' rectangles on the desktop, the primary one first. Here and below a monitor of no
// size counts as none.
std::vector<CRect> DesktopMonitors();

// How far the whole window reaches past its client area on each side (left, top, right,
// bottom); nothing for a child window.
CRect WindowFrameMargins(const CWnd* wnd);

// The rectangle the whole window covers when its client area is there: frame and menu bar added.
CRect WholeWindow(const CWnd* wnd, const CRect& client);

// Whether every part of the rectangle is on some monitor.
bool OnMonitors(const CRect& rect, const std::vector<CRect>& monitors);

// A window's whole rectangle moved as little as keeps it whole on the monitors: one that is
// already (on one monitor or across several) stays; one that would leave them goes inside the
// monitor it covers most, or the nearest. Larger than that monitor, its top-left corner (the
// title bar) stays on it.
CRect KeepOnMonitors(const CRect& rect, const std::vector<CRect>& monitors);

// The client-area rectangle of a top-level window moved so that the whole window is kept on the
// desktop's monitors as KeepOnMonitors does.
CRect KeepWindowOnMonitors(const CWnd* wnd, const CRect& client);
