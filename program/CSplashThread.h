// The splash screen: a borderless window in the middle of the screen with the splash bitmap and
// three lines of text (version, release date, rights line), shown while the program starts.
//
// The toolkit draws all windows from one user-interface thread, so the splash "thread" runs its
// start on that thread: the window is shown and drawn at once when the thread is resumed, and it
// stays on the screen until HideSplash closes it. The start-up pause runs the toolkit's loop
// (CWinApp::Pause), so the splash paints and repaints through it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/CPictureCtrl.h"
#include "platform/Controls.h"
#include "platform/CWinApp.h"

class CSplashWnd : public CWnd {
public:
    CSplashWnd();
    ~CSplashWnd() override;

    // Loads the bitmap and, when it loads, shows the window; always true.
    bool Create();
    bool LoadBitmap();
    void MakePalette();
    void OnClose() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CRect m_textRect{0, 0, -1, -1};
    CString m_text1, m_text2, m_text3;
    bool m_closeAllowed = false;
    std::vector<uint8_t> m_bitmap;
    int m_bitsPerPixel = 0;
    std::vector<uint32_t> m_palette; // 0x00RRGGBB; empty with the half-tone palette
    bool m_halftone = false;
    int m_bitmapHeight = 0, m_bitmapWidth = 0;
    CWnd m_hiddenOwner;
    bool m_fromFile = false;
    UINT m_resourceId = 0;
    CString m_path;

    // The picture and the three text lines, as laid out when the window was made.
    CPictureCtrl m_picture;
    CStatic m_lines[3];
};

class CSplashThread : public CWinThread {
public:
    CSplashThread() = default;
    ~CSplashThread() override;

    void SetBitmapFile(const CString& path);
    void SetBitmapResource(uint16_t id);
    void SetBitmapResource(uint32_t id);
    void SetTextRect(const CRect& rect) { m_wnd.m_textRect = rect; }
    void SetText1(const CString& text) { m_wnd.m_text1 = text; }
    void SetText2(const CString& text) { m_wnd.m_text2 = text; }
    void SetText3(const CString& text) { m_wnd.m_text3 = text; }

    // Starts the splash (the thread was made suspended): creates and shows the window.
    bool ResumeThread();
    bool InitInstance() override;
    // Closes the splash when it is shown.
    void HideSplash();
    bool Running() const { return m_running; }
    CSplashWnd& Window() { return m_wnd; }

private:
    CSplashWnd m_wnd;
    bool m_running = false;
};
