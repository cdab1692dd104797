#include "program/CSplashThread.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

uint32_t Le32(const std::vector<uint8_t>& b, size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

constexpr int kTextHeight = 14;

} // namespace

CSplashWnd::CSplashWnd() = default;

CSplashWnd::~CSplashWnd()
{
    if (IsCreated())
        DestroyWindow();
    m_hiddenOwner.DestroyWindow();
}

bool CSplashWnd::LoadBitmap()
{
    m_bitmap.clear();
    if (!m_fromFile)
        return false; // the program's bitmap comes from its file
    std::ifstream in(m_path.ToUtf8(), std::ios::binary);
    if (!in)
        return false;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CPictureCtrl::Format f;
    int w = 0, h = 0;
    if (!CPictureCtrl::Probe(bytes, f, w, h) || f != CPictureCtrl::Format::Bmp || bytes.size() < 30)
        return false;
    m_bitmap = std::move(bytes);
    m_bitmapWidth = w;
    m_bitmapHeight = h;
    uint32_t headerSize = Le32(m_bitmap, 14);
    m_bitsPerPixel = headerSize == 12 ? (m_bitmap[24] | (m_bitmap[25] << 8)) : (m_bitmap[28] | (m_bitmap[29] << 8));
    return true;
}

void CSplashWnd::MakePalette()
{
    m_palette.clear();
    m_halftone = false;
    if (m_bitsPerPixel > 8) {
        m_halftone = true;
        return;
    }
    // 256 entries from the colour table: red, green and blue of each, no flags.
    uint32_t headerSize = Le32(m_bitmap, 14);
    size_t table = 14 + headerSize;
    uint32_t used = headerSize >= 40 ? Le32(m_bitmap, 46) : 0;
    uint32_t count = used ? used : (1u << m_bitsPerPixel);
    int entrySize = headerSize == 12 ? 3 : 4;
    m_palette.assign(256, 0);
    for (uint32_t i = 0; i < count && i < 256; ++i) {
        size_t at = table + static_cast<size_t>(i) * entrySize;
        if (at + 3 > m_bitmap.size())
            break;
        m_palette[i] = (static_cast<uint32_t>(m_bitmap[at + 2]) << 16) | (m_bitmap[at + 1] << 8) | m_bitmap[at];
    }
}

bool CSplashWnd::Create()
{
    // 1.
    if (!LoadBitmap())
        return true;
    // 2. A hidden owner keeps the splash off the task bar.
    m_hiddenOwner.CreateEx(WndKind::Window, CString(), WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0);
    // 3. Borderless, the bitmap's size, centred on the screen.
    CreateEx(WndKind::Window, CString(), WS_POPUP, CRect(0, 0, m_bitmapWidth, m_bitmapHeight), &m_hiddenOwner, 0);
    CenterWindow();
    m_picture.CreateEx(WndKind::Picture, CString(), WS_CHILD | WS_VISIBLE, CRect(0, 0, m_bitmapWidth, m_bitmapHeight),
                       this, 1);
    if (!m_picture.Load(m_path))
        m_picture.LoadFromBytes(m_bitmap);
    // The texts, when the rectangle is not empty, in a 14-pixel font of the default face.
    if (m_textRect.right > m_textRect.left && m_textRect.bottom > m_textRect.top) {
        LOGFONT lf;
        lf.lfHeight = kTextHeight;
        CFont font;
        font.CreateFontIndirect(&lf);
        CBackend* be = CWinApp::Current() ? CWinApp::Current()->Backend() : nullptr;
        auto extent = [&](const CString& t) {
            return be ? be->TextExtent(t, lf) : CSize(t.GetLength() * 8, kTextHeight);
        };
        CSize e1 = extent(m_text1), e2 = extent(m_text2), e3 = extent(m_text3);
        // Each line is as wide as its text, so none wraps. The second ends at the rectangle's
        // right edge; the third starts under it, or further left when it would run past that
        // edge (a rights line longer than the release line stays whole on the bitmap).
        int secondLeft = m_textRect.right - e2.cx;
        int thirdLeft = std::max<int>(m_textRect.left, std::min<int>(secondLeft, m_textRect.right - e3.cx));
        CRect r1(m_textRect.left, m_textRect.top, m_textRect.left + e1.cx, m_textRect.top + e1.cy);
        CRect r2(secondLeft, m_textRect.top, secondLeft + e2.cx, m_textRect.top + e2.cy);
        CRect r3(thirdLeft, m_textRect.top + e1.cy, thirdLeft + e3.cx, m_textRect.top + e1.cy + e3.cy);
        const CString* texts[3] = {&m_text1, &m_text2, &m_text3};
        const CRect places[3] = {r1, r2, r3};
        for (int i = 0; i < 3; ++i) {
            m_lines[i].CreateEx(WndKind::Static, *texts[i], WS_CHILD | WS_VISIBLE, places[i], this, 10 + i);
            m_lines[i].SetFont(&font);
        }
    }
    ShowWindow(SW_SHOW);
    // 4.
    MakePalette();
    if (CWinApp::Current() && CWinApp::Current()->Backend())
        CWinApp::Current()->Backend()->FlushDisplay();
    return true;
}

void CSplashWnd::OnClose()
{
    // The official cannot close the splash; only the program can.
    if (!m_closeAllowed)
        return;
    DestroyWindow();
    m_hiddenOwner.DestroyWindow();
}

LRESULT CSplashWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_LBUTTONDOWN) {
        // Dragging the window by any point of it.
        SendMessage(WM_LBUTTONUP, wParam, lParam);
        SendMessage(WM_SYSCOMMAND, SC_MOVE | 2, lParam);
        return 0;
    }
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
        SendMessage(WM_CLOSE);
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

CSplashThread::~CSplashThread() = default;

void CSplashThread::SetBitmapFile(const CString& path)
{
    m_wnd.m_fromFile = true;
    m_wnd.m_path = path;
}

void CSplashThread::SetBitmapResource(uint16_t id)
{
    m_wnd.m_fromFile = false;
    m_wnd.m_resourceId = id;
}

void CSplashThread::SetBitmapResource(uint32_t id)
{
    m_wnd.m_fromFile = false;
    m_wnd.m_resourceId = id;
}

bool CSplashThread::ResumeThread()
{
    m_running = InitInstance();
    return m_running;
}

bool CSplashThread::InitInstance()
{
    m_wnd.Create();
    m_pMainWnd = m_wnd.IsCreated() ? &m_wnd : nullptr;
    return true;
}

void CSplashThread::HideSplash()
{
    if (m_wnd.IsCreated()) {
        m_wnd.m_closeAllowed = true;
        m_wnd.SendMessage(WM_CLOSE);
    }
    m_pMainWnd = nullptr;
    m_running = false;
}
