// The help viewer as a real window on a virtual X server: the page's picture is drawn into the
// picture control, and Next and Close work with the mouse.
#include <filesystem>

#include <gtest/gtest.h>

#include <FL/Fl.H>

#include "app/CVextraAppBase.h"
#include "app/ProgramArt.h"
#include "foundation/BuiltInDefaults.h"
#include "foundation/DataFolder.h"
#include "foundation/KRNode.h"
#include "links/CSetupTacheonHelpDlg.h"
#include "links/LinksServices.h"
#include "model/CVextraDoc.h"
#include "platform/CWinApp.h"
#include "platform/fltk/FltkBackend.h"
#include "tests/support/ConfigHome.h"
#include "tests/support/FltkTestWindows.h"
#include "tests/support/TestFiles.h"
#include "tests/support/XvfbDisplay.h"

namespace {

using vxtest::ClickControl;
using vxtest::OnScreen;

namespace fs = std::filesystem;

class ShellApp : public CWinApp, public CVextraAppBase {
};

// Near the pictures' grass green, allowing for the JPEG's losses.
bool Grass(uint32_t rgb)
{
    const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return std::abs(r - 118) < 24 && std::abs(g - 178) < 24 && std::abs(b - 92) < 24;
}

struct Script {
    vxtest::XvfbDisplay* x = nullptr;
    int grassOnPage1 = -1;
    int area = 0;
    long pageAfterNext = 0;
    bool closed = false;
};

CSetupTacheonHelpDlg* OpenViewer()
{
    for (CWnd* top : CWinApp::Current()->TopLevelWindows())
        if (top->Kind() == WndKind::Dialog && static_cast<CDialog*>(top)->TemplateId() == CSetupTacheonHelpDlg::IDD)
            return static_cast<CSetupTacheonHelpDlg*>(top);
    return nullptr;
}

TEST(FltkSetupHelp, ThePageIsDrawnAndTheButtonsWork)
{
    vxtest::XvfbDisplay x(1024, 768);
    if (!x.Running())
        GTEST_SKIP() << x.Error();
    vxtest::TempDir dir;
    vxtest::UseDataFolderIn(dir);
    fs::create_directories(dir / "bin" / "Help");
    for (const char* name : {"Discus_01.jpg", "Discus_02.jpg"})
        fs::copy_file(fs::path(VX_PROGRAM_DIR) / "Help" / name, dir / "bin" / "Help" / name);
    ShellApp app;
    app.SetAppFolder(CString::FromUtf8((dir / "bin").string()));
    app.SetProfilePath((dir / "profile").string());
    vxtest::LoadDefaultConfig();
    RegisterProgramIcons();
    {
        CFltkBackend backend;
        InstallLinksDocumentServices();
        CVextraDoc doc;
        doc.AddEvent(1, 1, 1);
        doc.GetRound(0, 0).m_eventType = EventDiscusThrow;

        Script script;
        script.x = &x;
        Fl::add_timeout(
            0.3,
            [](void* data) {
                auto* s = static_cast<Script*>(data);
                CSetupTacheonHelpDlg* viewer = OpenViewer();
                if (!viewer)
                    return;
                CFltkBackend::Flush();
                vxtest::XvfbDisplay::Image shot;
                if (s->x->Screenshot(shot)) {
                    CRect r = OnScreen(viewer, &viewer->m_picture);
                    s->area = r.Width() * r.Height();
                    s->grassOnPage1 = shot.Count(r.left, r.top, r.right, r.bottom, Grass);
                }
                ClickControl(viewer->GetDlgItem(CSetupTacheonHelpDlg::IdNext));
                s->pageAfterNext = viewer->m_page;
                s->closed = ClickControl(viewer->GetDlgItem(CSetupTacheonHelpDlg::IdClose));
            },
            &script);
        CSetupTacheonHelpDlg dlg;
        dlg.m_pDoc = &doc;
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_GT(script.area, 0);
        // Most of the diagram is the field's green: the picture is drawn, scaled into the control.
        EXPECT_GT(script.grassOnPage1, script.area / 3);
        EXPECT_EQ(script.pageAfterNext, 2);
        EXPECT_TRUE(script.closed);
    }
    vxtest::DropConfigAndDataFolder();
}

} // namespace
