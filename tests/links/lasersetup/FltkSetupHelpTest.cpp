// The help viewer as a real window on a virtual X server: the page's picture is drawn into the
// picture control, Next and Close work with the mouse, and the window manager may resize it.
#include <filesystem>
#include <functional>
#include <initializer_list>

#include <gtest/gtest.h>

#include "app/ProgramArt.h"
#include "foundation/BuiltInDefaults.h"
#include "foundation/DataFolder.h"
#include "foundation/KRNode.h"
#include "links/CSetupTacheonHelpDlg.h"
#include "links/LinksServices.h"
#include "model/CVextraDoc.h"
#include "platform/CWinApp.h"
#include "platform/fltk/FltkBackend.h"
#include "tests/app/ShellApp.h"
#include "tests/support/ConfigHome.h"
#include "tests/support/FltkTestWindows.h"
#include "tests/support/TestFiles.h"
#include "tests/support/XClient.h"
#include "tests/support/XvfbDisplay.h"

namespace {

using vxtest::ClickControl;
using vxtest::OnScreen;
using vxtest::Shoot;
using vxtest::ShellApp;

namespace fs = std::filesystem;

// Near the pictures' grass green, allowing for the JPEG's losses.
bool Grass(uint32_t rgb)
{
    const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return std::abs(r - 118) < 24 && std::abs(g - 178) < 24 && std::abs(b - 92) < 24;
}

CSetupTacheonHelpDlg* OpenViewer()
{
    for (CWnd* top : CWinApp::Current()->TopLevelWindows())
        if (top->Kind() == WndKind::Dialog && static_cast<CDialog*>(top)->TemplateId() == CSetupTacheonHelpDlg::IDD)
            return static_cast<CSetupTacheonHelpDlg*>(top);
    return nullptr;
}

// The data folder and a program folder in dir, with the named help pictures from the built
// program folder; the default configuration and the program's icons.
void UseProgramFolderWith(const vxtest::TempDir& dir, ShellApp& app, std::initializer_list<const char*> pictures)
{
    vxtest::UseDataFolderIn(dir);
    fs::create_directories(dir / "bin" / "Help");
    for (const char* name : pictures)
        fs::copy_file(fs::path(VX_PROGRAM_DIR) / "Help" / name, dir / "bin" / "Help" / name);
    app.SetAppFolder(CString::FromUtf8((dir / "bin").string()));
    app.SetProfilePath((dir / "profile").string());
    vxtest::LoadDefaultConfig();
    RegisterProgramIcons();
}

TEST(FltkSetupHelp, ThePageIsDrawnAndTheButtonsWork)
{
    VX_SCREEN(x, 1024, 768);
    vxtest::TempDir dir;
    ShellApp app;
    UseProgramFolderWith(dir, app, {"Discus_01.jpg", "Discus_02.jpg"});
    {
        CFltkBackend backend;
        InstallLinksDocumentServices();
        CVextraDoc doc;
        doc.AddEvent(1, 1, 1);
        doc.GetRound(0, 0).m_eventType = EventDiscusThrow;

        struct Seen {
            int grassOnPage1 = -1;
            int area = 0;
            long pageAfterNext = 0;
            bool closed = false;
        } seen;
        vxtest::ModalScript script;
        script.ready = [] { return OpenViewer() != nullptr && OpenViewer()->GetShownFlag(); };
        script.run = [&] {
            CSetupTacheonHelpDlg* viewer = OpenViewer();
            const vxtest::XvfbDisplay::Image shot = Shoot(x, "laser_setup_help_page1.ppm");
            if (!shot.rgb.empty()) {
                CRect r = OnScreen(viewer, &viewer->m_picture);
                seen.area = r.Width() * r.Height();
                seen.grassOnPage1 = shot.Count(r.left, r.top, r.right, r.bottom, Grass);
            }
            ClickControl(viewer->GetDlgItem(CSetupTacheonHelpDlg::IdNext));
            seen.pageAfterNext = viewer->m_page;
            seen.closed = ClickControl(viewer->GetDlgItem(CSetupTacheonHelpDlg::IdClose));
        };
        script.Arm();
        CSetupTacheonHelpDlg dlg;
        dlg.m_pDoc = &doc;
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_TRUE(script.ran);
        EXPECT_GT(seen.area, 0);
        // Most of the diagram is the field's green: the picture is drawn, scaled into the control.
        EXPECT_GT(seen.grassOnPage1, seen.area / 3);
        EXPECT_EQ(seen.pageAfterNext, 2);
        EXPECT_TRUE(seen.closed);
    }
    vxtest::DropConfigAndDataFolder();
}

// The viewer's template has a sizing frame: the window manager grants a larger size, the picture
// grows by as much and the buttons stay at the bottom, Close at its share of the width.
TEST(FltkSetupHelp, TheWindowManagerResizesTheViewerAndItsPicture)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(x, input, wm, 1024, 768);
    vxtest::TempDir dir;
    ShellApp app;
    UseProgramFolderWith(dir, app, {"Discus_01.jpg"});
    {
        CFltkBackend backend;
        InstallLinksDocumentServices();
        CVextraDoc doc;
        doc.AddEvent(1, 1, 1);
        doc.GetRound(0, 0).m_eventType = EventDiscusThrow;

        struct Seen {
            CRect clientBefore, clientAfter;
            CRect pictureBefore, pictureAfter;
            CRect closeAfter;
            int grass = -1;
            bool resized = false;
        } seen;
        // What the script looks at; the viewer is closed whatever it found.
        std::function<void(CSetupTacheonHelpDlg*)> look = [&](CSetupTacheonHelpDlg* viewer) {
            CFltkBackend::Flush();
            const std::string caption = viewer->GetWindowText().ToUtf8();
            ASSERT_TRUE(vxtest::Pump(app, [&] {
                auto w = input.Find(caption);
                return w && w->viewable;
            }));
            viewer->GetClientRect(&seen.clientBefore);
            seen.pictureBefore = viewer->m_picture.PlaceInParent();
            auto win = input.Find(caption);
            ASSERT_TRUE(input.ResizeWindow(win->id, win->width + 200, win->height + 150));
            seen.resized = vxtest::Pump(app, [&] {
                CRect now;
                viewer->GetClientRect(&now);
                return now.Width() >= seen.clientBefore.Width() + 200 &&
                       now.Height() >= seen.clientBefore.Height() + 150;
            });
            viewer->GetClientRect(&seen.clientAfter);
            seen.pictureAfter = viewer->m_picture.PlaceInParent();
            seen.closeAfter = viewer->GetDlgItem(CSetupTacheonHelpDlg::IdClose)->PlaceInParent();
            const vxtest::XvfbDisplay::Image shot = Shoot(x, "laser_setup_help_resized.ppm");
            if (!shot.rgb.empty()) {
                CRect r = OnScreen(viewer, &viewer->m_picture);
                seen.grass = shot.Count(r.left, r.top, r.right, r.bottom, Grass);
            }
        };
        vxtest::ModalScript script;
        script.ready = [] { return OpenViewer() != nullptr; };
        script.run = [&] {
            CSetupTacheonHelpDlg* viewer = OpenViewer();
            look(viewer);
            ClickControl(viewer->GetDlgItem(CSetupTacheonHelpDlg::IdClose));
        };
        script.Arm();
        CSetupTacheonHelpDlg dlg;
        dlg.m_pDoc = &doc;
        EXPECT_EQ(dlg.DoModal(), IDOK);
        ASSERT_TRUE(script.ran);
        EXPECT_TRUE(seen.resized) << "the window stayed " << seen.clientAfter.Width() << "x"
                                  << seen.clientAfter.Height();
        const int dx = seen.clientAfter.Width() - seen.clientBefore.Width();
        const int dy = seen.clientAfter.Height() - seen.clientBefore.Height();
        EXPECT_EQ(seen.pictureAfter.Width(), seen.pictureBefore.Width() + dx);
        EXPECT_EQ(seen.pictureAfter.Height(), seen.pictureBefore.Height() + dy);
        // The buttons keep their gap to the bottom edge and Close its share of the width.
        EXPECT_EQ(seen.clientAfter.Height() - seen.closeAfter.top, dlg.m_closeBottomGap);
        EXPECT_EQ(seen.closeAfter.left, static_cast<int>(seen.clientAfter.Width() * dlg.m_closeLeftFraction));
        // The larger picture is drawn: most of it is the field's green.
        const int area = seen.pictureAfter.Width() * seen.pictureAfter.Height();
        EXPECT_GT(seen.grass, area / 3);
    }
    vxtest::DropConfigAndDataFolder();
}

} // namespace
