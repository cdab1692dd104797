// The FLTK backend: shows the window layer's windows with FLTK 1.3 widgets and turns the user's
// input into the same calls the headless tests make. Windows are laid out from their own
// rectangles (dialog units already turned into pixels); a menu bar sits above the client area.
// Keys go through the window layer first (PreTranslateMessage, dialog keys, accelerators) and
// reach the widgets only when nothing took them.
#pragma once

#include <map>

#include "platform/Backend.h"
#include "platform/CFont.h"

class CWnd;

class CFltkBackend : public CBackend {
public:
    // Installs itself into the current application.
    CFltkBackend();
    ~CFltkBackend() override;

    void WindowCreated(CWnd* wnd) override;
    void WindowDestroyed(CWnd* wnd) override;
    void WindowChanged(CWnd* wnd, unsigned what) override;
    void WindowReplaced(CWnd* old, CWnd* now) override;
    void WindowReparented(CWnd* wnd) override;

    int ShowMessageBox(CWnd* owner, const CString& text, const CString& caption, UINT type) override;
    void WaitForEvents(CWinApp& app, CWnd* modal) override;
    void Wake() override;
    void WakeToClose() override;
    void Pause(unsigned ms) override;
    uint64_t NowMs() override;
    CSize ScreenSize() override;
    std::vector<CRect> Monitors() override;
    CRect FrameMargins(const CWnd* wnd) override;
    int ScreenBitsPerPixel() override;
    void SetWaitCursor(bool on) override;
    CSize TextExtent(const CString& text, int pixelHeight, bool bold) override;
    CSize TextExtent(const CString& text, const LOGFONT& lf) override;
    std::vector<CString> FontFamilies() override;
    CSize DialogBaseUnits(const CString& face, int points) override;

    // The family drawn for a face: the face itself when the screen has it, else a free face with
    // its metrics, one that has the letters names need before one that lacks them; empty when
    // neither is there (the toolkit's own sans face is drawn then).
    static CString DrawnFace(const CString& face);
    // The toolkit font number that draws the face.
    static int ToolkitFont(const CString& face, bool bold);
    // The family a letter of a text in the face is drawn in: the drawn face when it has the
    // letter, else the installed face likest to it that has it (the drawn face, as a box, when
    // none has).
    static CString LetterFace(const CString& face, bool bold, char32_t letter);
    // The toolkit size (pixels per em) for a font record: a negative height is the character
    // height, a positive one the cell height, as the screens give them.
    static int ToolkitSize(const LOGFONT& lf, int font);
    void FlushDisplay() override { Flush(); }
    void Beep(UINT type) override;
    void BringToFront(CWnd* wnd) override;

    // Height of a menu bar above a window's client area.
    static int MenuBarHeight() { return 25; }
    // Draws everything pending now (for screenshots and tests).
    static void Flush();

private:
    void Sync(CWnd* wnd, unsigned what);
    bool m_waitCursor = false;
};
