// The transfer dialog as a real window on a virtual X server: a wind reading waiting for its
// Start button, with the status line and the buttons drawn; then Start pressed with the mouse.
#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include <FL/Fl.H>

#include "app/ProgramArt.h"
#include "foundation/BuiltInDefaults.h"
#include "foundation/DataFolder.h"
#include "foundation/KRNode.h"
#include "links/CTransferDlg.h"
#include "links/LinksServices.h"
#include "model/CAthlete.h"
#include "model/CVXFlight.h"
#include "platform/CWinApp.h"
#include "platform/fltk/FltkBackend.h"
#include "tests/app/ShellApp.h"
#include "tests/support/ConfigHome.h"
#include "tests/support/FltkTestWindows.h"
#include "tests/support/TestFiles.h"
#include "tests/support/XvfbDisplay.h"

namespace {

using vxtest::ClickControl;
using vxtest::OnScreen;
using vxtest::SaveShot;
using vxtest::ShellApp;

class FltkTransfer : public ::testing::Test {
protected:
    void SetUp() override
    {
        vxtest::UseDataFolderIn(m_dir);
        vxtest::LoadDefaultConfig();
        RegisterProgramIcons();
    }
    void TearDown() override
    {
        vxtest::DropConfigAndDataFolder();
    }

    vxtest::TempDir m_dir;
    ShellApp app;
};

TEST_F(FltkTransfer, WindReadingWaitsForStart)
{
    VX_SCREEN(x, 800, 600);
    CFltkBackend backend;
    InstallLinksDocumentServices();
    CVextraDoc doc;
    doc.AddEvent(1, 1, 1);
    doc.GetFlight(0, 0, 0).AddAthlete();

    // No wind plug-in: the machine's ticks do nothing and the dialog waits as it was drawn.
    CTransferDlg dlg;
    dlg.m_pDoc = &doc;
    dlg.m_eventIndex = dlg.m_roundIndex = dlg.m_flightIndex = dlg.m_athleteIndex = 0;
    dlg.m_mode = TransferWindReading;
    ASSERT_TRUE(dlg.Create(CTransferDlg::IDD));
    dlg.ShowWindow(SW_SHOW);
    app.OnIdle(0);
    CFltkBackend::Flush();

    vxtest::XvfbDisplay::Image shot;
    ASSERT_TRUE(x.Screenshot(shot)) << x.Error();
    EXPECT_EQ(dlg.GetDlgItemText(CTransferDlg::IdStatus), CString("Press 'Start' to take measurement"));
    for (int id : {static_cast<int>(CTransferDlg::IdStatus), static_cast<int>(CTransferDlg::IdStart),
                   static_cast<int>(IDCANCEL)}) {
        CRect r = OnScreen(&dlg, dlg.GetDlgItem(id));
        EXPECT_GT(shot.CountDark(r.left, r.top, r.right, r.bottom), 10) << "control " << id << " shows no text";
    }
    SaveShot(shot, "transfer_dialog.ppm");

    ASSERT_TRUE(ClickControl(dlg.GetDlgItem(CTransferDlg::IdStart)));
    app.PumpPending();
    EXPECT_EQ(dlg.m_step, 14);
    EXPECT_FALSE(dlg.GetDlgItem(CTransferDlg::IdStart)->IsWindowEnabled());
    EXPECT_EQ(dlg.GetDlgItemText(CTransferDlg::IdStatus), CString());
    dlg.DestroyWindow();
    CFltkBackend::Flush();
}

} // namespace
