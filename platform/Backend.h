// What a backend does for the window layer: mirror window state on screen, wait for input,
// keep time, and show the few system dialogs. The headless backend (tests) and the FLTK backend
// (the real program) implement it; nothing above platform/ sees either.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/CString.h"
#include "platform/CFont.h"
#include "platform/WinTypes.h"

class CWnd;
class CWinApp;

class CBackend {
public:
    virtual ~CBackend() = default;

    // Window life and state; a child is created after its parent.
    virtual void WindowCreated(CWnd*) {}
    virtual void WindowDestroyed(CWnd*) {}
    virtual void WindowChanged(CWnd*, unsigned /*WndChange bits*/) {}
    // A child window moved to another parent.
    virtual void WindowReparented(CWnd* /*wnd*/) {}
    // A control object took over another's window (data exchange binding).
    virtual void WindowReplaced(CWnd* /*old*/, CWnd* /*now*/) {}

    // The plain message box; returns the answer (IDOK, IDCANCEL, IDYES, ...).
    virtual int ShowMessageBox(CWnd* owner, const CString& text, const CString& caption, UINT type) = 0;
    // A modal loop starts or ends for a window (before its first wait, after its last).
    virtual void ModalStarted(CWnd*) {}
    virtual void ModalEnded(CWnd*) {}
    // Nothing is queued: wait for input or the next timer, then return. modal is the innermost
    // window of a running modal loop (null in the main loop).
    virtual void WaitForEvents(CWinApp& app, CWnd* modal) = 0;
    // Another thread posted a message: wake a waiting loop.
    virtual void Wake() {}
    // A close from outside was asked for (from any thread): wake the loop, and end any loop the
    // toolkit runs on its own (an open menu), so that the close is made at once.
    virtual void WakeToClose() { Wake(); }
    // Lets the time pass while the windows on the screen stay drawn: they paint, repaint when
    // uncovered and take their input as in the loop. The pause itself fires no timer.
    virtual void Pause(unsigned ms) = 0;

    // Milliseconds of a monotonic clock (virtual in the headless backend).
    virtual uint64_t NowMs() = 0;
    // The whole screen's size, in pixels (not only the part free of panels).
    virtual CSize ScreenSize() = 0;
    // The monitors' rectangles on the desktop, the primary one first (its size is ScreenSize's);
    // one monitor of the screen's size unless the backend knows more.
    virtual std::vector<CRect> Monitors()
    {
        const CSize s = ScreenSize();
        return {CRect(0, 0, s.cx, s.cy)};
    }
    // How far a top-level window reaches past its client area on each side (left, top, right,
    // bottom): its menu bar and the frame the window manager puts around it.
    virtual CRect FrameMargins(const CWnd* /*wnd*/) { return CRect(); }
    virtual int ScreenBitsPerPixel() { return 24; }
    virtual int ScreenDpi() { return 96; }

    virtual void SetWaitCursor(bool /*on*/) {}
    // Size of a line of text in a font (the headless backend estimates it from the font height).
    virtual CSize TextExtent(const CString& text, int pixelHeight, bool bold)
    {
        (void)bold;
        return CSize(text.GetLength() * (pixelHeight * 11 / 20), pixelHeight);
    }
    // Size of a line of text in the font a record describes (face, height, weight).
    virtual CSize TextExtent(const CString& text, const LOGFONT& lf)
    {
        int h = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
        return TextExtent(text, h == 0 ? 13 : h, lf.lfWeight >= 700);
    }
    // Pixels per dialog unit base of a template font: its average character width and its
    // height (4 horizontal and 8 vertical dialog units). The headless backend keeps the
    // 8-point dialog font's pair.
    virtual CSize DialogBaseUnits(const CString& /*face*/, int /*points*/) { return CSize(6, 13); }
    // Face names of the font families the screen has, in no particular order.
    virtual std::vector<CString> FontFamilies() { return {}; }
    // Draws whatever is pending now (a window shown before a long piece of work).
    virtual void FlushDisplay() {}
    virtual void Beep(UINT /*type*/) {}
    // Restore a minimised window and raise it above the others.
    virtual void BringToFront(CWnd*) {}
};
