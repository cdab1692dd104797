// The transfer dialog as a real window on a virtual X server: a wind reading waiting for its
// Start button, with the status line and the buttons drawn; then Start pressed with the mouse.
#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Window.H>

#include "app/CVextraAppBase.h"
#include "app/ProgramArt.h"
#include "foundation/BuiltInDefaults.h"
#include "foundation/DataFolder.h"
#include "foundation/KRNode.h"
#include "links/CTransferDlg.h"
#include "model/CAthlete.h"
#include "model/CVXFlight.h"
#include "platform/CWinApp.h"
#include "platform/fltk/FltkBackend.h"
#include "tests/support/TestFiles.h"
#include "tests/support/XvfbDisplay.h"

namespace {

class ShellApp : public CWinApp, public CVextraAppBase {
};

// Searches depth-first through the group's children, descending into nested groups, for the widget
// whose user_data pointer equals the given CWnd. It returns the first match, or nullptr if the
// tree holds none.
Fl_Widget* FindWidget(Fl_Group* group, const CWnd* wnd)
{
    for (int i = 0; i < group->children(); ++i) {
        Fl_Widget* child = group->child(i);
        if (child->user_data() == wnd)
            return child;
        if (Fl_Group* sub = child->as_group())
            if (Fl_Widget* found = FindWidget(sub, wnd))
                return found;
    }
    return nullptr;
}

// Walks FLTK's list of shown top-level windows. A window counts if its own user_data is the CWnd
// or if any widget inside it matches through FindWidget.
Fl_Window* WindowOf(const CWnd* wnd)
{
    for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w))
        if (w->user_data() == wnd || FindWidget(w, wnd))
            return w;
    return nullptr;
}

// Fakes a left-button click at the centre of the control's widget by setting FLTK's event globals
// and sending FL_PUSH and then FL_RELEASE to the containing window. It returns false, with no
// event sent, when the control has no widget on screen.
bool ClickControl(CWnd* control)
{
    Fl_Window* win = WindowOf(control);
    Fl_Widget* widget = win ? FindWidget(win, control) : nullptr;
    if (!widget)
        return false;
    // e_x and e_y are relative to the window, so a widget at x=100 and w=80 is clicked at e_x=140.
    // The root coordinates add the window's own origin.
    Fl::e_x = widget->x() + widget->w() / 2;
    Fl::e_y = widget->y() + widget->h() / 2;
    Fl::e_x_root = win->x() + Fl::e_x;
    Fl::e_y_root = win->y() + Fl::e_y;
    Fl::e_keysym = FL_Button + 1;
    Fl::e_state = FL_BUTTON1;
    Fl::e_is_click = 1;
    Fl::handle(FL_PUSH, win);
    // The button state is cleared before the release, so FL_RELEASE sees no button held.
    Fl::e_state = 0;
    Fl::handle(FL_RELEASE, win);
    return true;
}

// Gives a control's rectangle in screen pixels: the dialog's window origin plus the control's
// place in its parent. These coordinates index the screenshot of the virtual display.
CRect OnScreen(CWnd* dlg, int id)
{
    CRect win;
    dlg->GetWindowRect(&win);
    CRect r = dlg->GetDlgItem(id)->PlaceInParent();
    r.OffsetRect(win.left, win.top);
    return r;
}

class FltkTransfer : public ::testing::Test {
protected:
    // Points the data folder at a fresh temporary directory and builds the global ConfigRoot from
    // the default lines. TearDown deletes ConfigRoot, unregisters the types and clears the
    // override.
    void SetUp() override
    {
        vx::SetDataFolderOverride(m_dir / "data");
        std::filesystem::create_directories(m_dir / "data");
        KRRegisterTypes();
        RegisterAppDefaultLines();
        ConfigRoot = new KRegistry(DefaultConfigLines());
        RegisterProgramIcons();
    }
    void TearDown() override
    {
        delete ConfigRoot;
        ConfigRoot = nullptr;
        KRUnregisterTypes();
        vx::SetDataFolderOverride({});
    }

    vxtest::TempDir m_dir;
    ShellApp app;
};

TEST_F(FltkTransfer, WindReadingWaitsForStart)
{
    // The test is skipped, not failed, when the virtual X server cannot be started.
    vxtest::XvfbDisplay x(800, 600);
    if (!x.Running())
        GTEST_SKIP() << x.Error();
    CFltkBackend backend;
    CVextraDoc doc;
    // One event with a single flight and one athlete, all at index 0, which are the indices the
    // dialog is given below.
    doc.AddEvent(1, 1, 1);
    doc.GetFlight(0, 0, 0).AddAthlete();

    // No wind plug-in: the machine's ticks do nothing and the dialog waits as it was drawn.
    CTransferDlg dlg;
    dlg.m_pDoc = &doc;
    dlg.m_eventIndex = dlg.m_roundIndex = dlg.m_flightIndex = dlg.m_athleteIndex = 0;
    dlg.m_mode = TransferWindReading;
    ASSERT_TRUE(dlg.Create(CTransferDlg::IDD));
    dlg.ShowWindow(SW_SHOW);
    // Idle processing and a flush come before the screenshot so that the drawn dialog has reached
    // the X server.
    app.OnIdle(0);
    CFltkBackend::Flush();

    vxtest::XvfbDisplay::Image shot;
    ASSERT_TRUE(x.Screenshot(shot)) << x.Error();
    EXPECT_EQ(dlg.GetDlgItemText(CTransferDlg::IdStatus), CString("Press 'Start' to take measurement"));
    // Each of the three controls must have more than 10 dark pixels inside its on-screen
    // rectangle, taken as proof that its text was drawn.
    for (int id : {static_cast<int>(CTransferDlg::IdStatus), static_cast<int>(CTransferDlg::IdStart),
                   static_cast<int>(IDCANCEL)}) {
        CRect r = OnScreen(&dlg, id);
        EXPECT_GT(shot.CountDark(r.left, r.top, r.right, r.bottom), 10) << "control " << id << " shows no text";
    }
    // Setting VX_SCREENSHOT_DIR keeps the screenshot as a PPM file for inspection.
    if (const char* dir = std::getenv("VX_SCREENSHOT_DIR"))
        shot.SavePpm(std::string(dir) + "/transfer_dialog.ppm");

    ASSERT_TRUE(ClickControl(dlg.GetDlgItem(CTransferDlg::IdStart)));
    // Pending messages are pumped so that the click's effects land before the step, button state
    // and status text are checked.
    app.PumpPending();
    EXPECT_EQ(dlg.m_step, 14);
    EXPECT_FALSE(dlg.GetDlgItem(CTransferDlg::IdStart)->IsWindowEnabled());
    EXPECT_EQ(dlg.GetDlgItemText(CTransferDlg::IdStatus), CString());
    dlg.DestroyWindow();
    CFltkBackend::Flush();
}

} // namespace
