// The splash screen: bitmap, three lines, palette, and a close only the program can make.
#include <gtest/gtest.h>

#include "program/CSplashThread.h"
#include "app/ProgramArt.h"
#include "tests/support/HeadlessTest.h"
#include "tests/support/TestFiles.h"

namespace {

// The fixture gives each test its own temporary folder, and Write turns byte vectors into bitmap
// files there so that SetBitmapFile can be handed a real path.
class SplashTest : public vxtest::HeadlessTest {
protected:
    // Writes the bytes under m_dir, then returns the same full path as a UTF-8 CString in the form
    // SetBitmapFile takes.
    CString Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        vxtest::WriteBytes(m_dir / name, bytes);
        return CString::FromUtf8((m_dir / name).string());
    }
    vxtest::TempDir m_dir;
};

// A missing file does not fail ResumeThread. It only leaves the splash window, m_pMainWnd and the
// top-level list empty, and HideSplash must then cope with no window.
TEST_F(SplashTest, AMissingBitmapShowsNothingAndHidingIsHarmless)
{
    CSplashThread splash;
    splash.SetBitmapFile(CString::FromUtf8((m_dir / "missing.bmp").string()));
    splash.SetTextRect(CRect(10, 232, 285, 261));
    EXPECT_TRUE(splash.ResumeThread());
    EXPECT_FALSE(splash.Window().IsCreated());
    EXPECT_EQ(splash.m_pMainWnd, nullptr);
    EXPECT_TRUE(app.TopLevelWindows().empty());
    splash.HideSplash();
}

TEST_F(SplashTest, TheBitmapIsCentredWithItsThreeLines)
{
    // Worked centring: on a 1000x800 screen, a 300x270 bitmap gives left (1000-300)/2 = 350 and
    // top (800-270)/2 = 265, so the expected rectangle is 350,265 to 650,535.
    ui.SetScreenSize(CSize(1000, 800));
    CSplashThread splash;
    splash.SetBitmapFile(Write("VextraLite.bmp", EncodeBmp24(DrawSplashBitmap())));
    splash.SetTextRect(CRect(10, 232, 285, 261));
    splash.SetText1("Version: 1.92");
    splash.SetText2("Released: Aug 18 2021 11:03:24");
    splash.SetText3("Rights");
    ASSERT_TRUE(splash.ResumeThread());
    CSplashWnd& w = splash.Window();
    ASSERT_TRUE(w.IsCreated());
    EXPECT_TRUE(w.IsWindowVisible());
    EXPECT_EQ(w.PlaceInParent(), CRect(350, 265, 650, 535));
    EXPECT_FALSE(w.GetStyle() & WS_CAPTION);
    EXPECT_TRUE(w.m_halftone);
    EXPECT_EQ(w.m_picture.PictureWidth(), 300);
    // Line 1 from the rectangle's corner; line 2 ends at its right edge; line 3 under line 2.
    CSize e2 = ui.TextExtent("Released: Aug 18 2021 11:03:24", 14, false);
    CSize e1 = ui.TextExtent("Version: 1.92", 14, false);
    EXPECT_EQ(w.m_lines[0].PlaceInParent().TopLeft(), CPoint(10, 232));
    EXPECT_EQ(w.m_lines[1].PlaceInParent().TopLeft(), CPoint(285 - e2.cx, 232));
    EXPECT_EQ(w.m_lines[2].PlaceInParent().TopLeft(), CPoint(285 - e2.cx, 232 + e1.cy));
    EXPECT_EQ(w.m_lines[2].GetWindowText(), "Rights");
    EXPECT_EQ(w.m_lines[0].GetFont()->Log().lfHeight, 14);

    // Closing from the keyboard or the system menu does nothing.
    w.SendMessage(WM_CLOSE);
    // Both close routes are sent before checking IsCreated, so only HideSplash is shown to destroy
    // the window and empty the top-level list.
    w.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(w.IsCreated());
    splash.HideSplash();
    EXPECT_FALSE(w.IsCreated());
    EXPECT_TRUE(app.TopLevelWindows().empty());
}

TEST_F(SplashTest, AnEmptyTextRectangleShowsTheBitmapAlone)
{
    CSplashThread splash;
    splash.SetBitmapFile(Write("s.bmp", EncodeBmp24(DrawSplashBitmap())));
    splash.SetTextRect(CRect(10, 232, 10, 261));
    splash.SetText1("Version");
    ASSERT_TRUE(splash.ResumeThread());
    EXPECT_TRUE(splash.Window().IsCreated());
    EXPECT_FALSE(splash.Window().m_lines[0].IsCreated());
    splash.HideSplash();
}

TEST_F(SplashTest, AnEightBitBitmapBringsItsOwnColours)
{
    CImageData img;
    img.width = 4;
    img.height = 2;
    // A 4x2 image with three distinct pixel values, the rest repeating the first. The expected
    // palette entries 0 to 2 follow the order of those three, and halftone is off for an 8-bit
    // file.
    img.rgba = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF};
    CSplashThread splash;
    splash.SetBitmapFile(Write("p.bmp", EncodeBmp8(img)));
    ASSERT_TRUE(splash.ResumeThread());
    CSplashWnd& w = splash.Window();
    EXPECT_FALSE(w.m_halftone);
    ASSERT_EQ(w.m_palette.size(), 256u);
    EXPECT_EQ(w.m_palette[0], 0xFF0000u); // red
    EXPECT_EQ(w.m_palette[1], 0x00FF00u);
    EXPECT_EQ(w.m_palette[2], 0x0000FFu);
    splash.HideSplash();
}

TEST_F(SplashTest, TheProgramFolderHoldsTheSplashBitmap)
{
    // Probe reads only the header bytes for format and size. The 300x270 it must report matches
    // the size the centring test relies on.
    std::string path = std::string(VX_PROGRAM_DIR) + "/VextraLite.bmp";
    auto bytes = vxtest::ReadBytes(path);
    CPictureCtrl::Format f;
    int w = 0, h = 0;
    ASSERT_TRUE(CPictureCtrl::Probe(bytes, f, w, h)) << path;
    EXPECT_EQ(f, CPictureCtrl::Format::Bmp);
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 270);
}

TEST_F(SplashTest, EveryIconTheScreensNameIsDrawn)
{
    // Icons must be registered before CResources::Icon can return them. Icon yields null for an id
    // that was never registered, which the ASSERT reports with the id.
    RegisterProgramIcons();
    for (int id : {127, 253, 254, 255, 256, 257, 258, 259, 260, 262, 319, 191, 199, 200, 211, 215, 216, 217, 209, 210,
                   32874, 32875, 32876}) {
        const CImageData* img = CResources::Icon(id);
        ASSERT_NE(img, nullptr) << id;
        EXPECT_GT(img->width, 0);
        // The pixel buffer holds exactly one 32-bit value per pixel, width times height.
        EXPECT_EQ(img->rgba.size(), static_cast<size_t>(img->width) * img->height);
        // Not empty: some pixels are drawn.
        EXPECT_NE(std::count_if(img->rgba.begin(), img->rgba.end(), [](uint32_t p) { return (p >> 24) != 0; }), 0)
            << id;
    }
}

} // namespace
