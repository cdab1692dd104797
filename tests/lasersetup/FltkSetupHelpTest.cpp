// The help viewer as a real window on a virtual X server: the page's picture is drawn into the
// picture control, and Next and Close work with the mouse.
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
#include "links/CSetupTacheonHelpDlg.h"
#include "model/CVextraDoc.h"
#include "platform/CWinApp.h"
#include "platform/fltk/FltkBackend.h"
#include "tests/support/TestFiles.h"
#include "tests/support/XvfbDisplay.h"

namespace {

namespace fs = std::filesystem;

// Adds nothing to its two bases; the test constructs one before it builds the configuration and
// opens the dialog.
class ShellApp : public CWinApp, public CVextraAppBase {
};

// Depth-first search for the widget whose user data is wnd, descending into nested groups; returns
// nullptr when none matches.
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

// Walks FLTK's list of shown windows for the one that is wnd itself or contains its widget.
Fl_Window* WindowOf(const CWnd* wnd)
{
    for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w))
        if (w->user_data() == wnd || FindWidget(w, wnd))
            return w;
    return nullptr;
}

// Sends a left click to the centre of the control's widget, as FL_PUSH and then FL_RELEASE to its
// window. Returns false and sends nothing when the control has no widget in a shown window.
bool ClickControl(CWnd* control)
{
    Fl_Window* win = WindowOf(control);
    Fl_Widget* widget = win ? FindWidget(win, control) : nullptr;
    if (!widget)
        return false;
    // Event coordinates are relative to the window; the root ones add the window's origin. For
    // example, a widget at x 20, width 80, in a window at x 100, gives e_x 60 and e_x_root 160.
    Fl::e_x = widget->x() + widget->w() / 2;
    Fl::e_y = widget->y() + widget->h() / 2;
    Fl::e_x_root = win->x() + Fl::e_x;
    Fl::e_y_root = win->y() + Fl::e_y;
    Fl::e_keysym = FL_Button + 1;
    Fl::e_state = FL_BUTTON1;
    Fl::e_is_click = 1;
    Fl::handle(FL_PUSH, win);
    // The button state is cleared before the release, so the release reports no button held.
    Fl::e_state = 0;
    Fl::handle(FL_RELEASE, win);
    return true;
}

// Near the pictures' grass green, allowing for the JPEG's losses.
bool Grass(uint32_t rgb)
{
    // Each channel must lie within 23 of its target value. For example, a red of 130 is 12 off and
    // passes, and a red of 142 is 24 off and fails.
    const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return std::abs(r - 118) < 24 && std::abs(g - 178) < 24 && std::abs(b - 92) < 24;
}

// What the timer callback records for the test to check after DoModal returns. The starting values
// -1 and 0 stay put if the viewer or the screenshot was not there.
struct Script {
    vxtest::XvfbDisplay* x = nullptr;
    int grassOnPage1 = -1;
    int area = 0;
    long pageAfterNext = 0;
    bool closed = false;
};

// Finds the help viewer among the top-level windows by its template id; returns nullptr while it
// is not open.
CSetupTacheonHelpDlg* OpenViewer()
{
    for (CWnd* top : CWinApp::Current()->TopLevelWindows())
        if (top->Kind() == WndKind::Dialog && static_cast<CDialog*>(top)->TemplateId() == CSetupTacheonHelpDlg::IDD)
            return static_cast<CSetupTacheonHelpDlg*>(top);
    return nullptr;
}

TEST(FltkSetupHelp, ThePageIsDrawnAndTheButtonsWork)
{
    // With no virtual X server the test is skipped, not failed.
    vxtest::XvfbDisplay x(1024, 768);
    if (!x.Running())
        GTEST_SKIP() << x.Error();
    vxtest::TempDir dir;
    // Everything the viewer reads comes from a temporary folder: the data folder, and bin/Help
    // holding the two page pictures copied from the built program.
    vx::SetDataFolderOverride(dir / "data");
    fs::create_directories(dir / "data");
    fs::create_directories(dir / "bin" / "Help");
    for (const char* name : {"Discus_01.jpg", "Discus_02.jpg"})
        fs::copy_file(fs::path(VX_PROGRAM_DIR) / "Help" / name, dir / "bin" / "Help" / name);
    ShellApp app;
    app.SetAppFolder(CString::FromUtf8((dir / "bin").string()));
    app.SetProfilePath((dir / "profile").string());
    // Types are registered before the registry is built from the default lines; the end of the
    // test undoes this in reverse.
    KRRegisterTypes();
    RegisterAppDefaultLines();
    ConfigRoot = new KRegistry(DefaultConfigLines());
    RegisterProgramIcons();
    {
        // The backend and the document live in this block, so they are gone before the
        // configuration is deleted below.
        CFltkBackend backend;
        CVextraDoc doc;
        // One event whose first round is a discus throw, matching the Discus pictures copied
        // above.
        doc.AddEvent(1, 1, 1);
        doc.GetRound(0, 0).m_eventType = EventDiscusThrow;

        Script script;
        script.x = &x;
        // The timer fires once, 0.3 s after this call, from inside the dialog's modal loop. If the
        // viewer is not open yet, the callback returns without acting.
        Fl::add_timeout(
            0.3,
            [](void* data) {
                auto* s = static_cast<Script*>(data);
                CSetupTacheonHelpDlg* viewer = OpenViewer();
                if (!viewer)
                    return;
                // Drawing is flushed so the screenshot shows the page.
                CFltkBackend::Flush();
                vxtest::XvfbDisplay::Image shot;
                if (s->x->Screenshot(shot)) {
                    CRect win;
                    viewer->GetWindowRect(&win);
                    // The picture's place is in dialog coordinates; it is shifted by the window's
                    // screen origin because the screenshot covers the whole screen.
                    CRect r = viewer->m_picture.PlaceInParent();
                    r.OffsetRect(win.left, win.top);
                    s->area = r.Width() * r.Height();
                    s->grassOnPage1 = shot.Count(r.left, r.top, r.right, r.bottom, Grass);
                }
                // m_page is read right after the Next click, which the test expects to be 2.
                // closed is true only if the Close button's widget was found and clicked.
                ClickControl(viewer->GetDlgItem(CSetupTacheonHelpDlg::IdNext));
                s->pageAfterNext = viewer->m_page;
                s->closed = ClickControl(viewer->GetDlgItem(CSetupTacheonHelpDlg::IdClose));
            },
            &script);
        CSetupTacheonHelpDlg dlg;
        dlg.m_pDoc = &doc;
        // Close ends the dialog with IDOK, and that click is the only thing in the test that ends
        // it.
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_GT(script.area, 0);
        // Most of the diagram is the field's green: the picture is drawn, scaled into the control.
        EXPECT_GT(script.grassOnPage1, script.area / 3);
        EXPECT_EQ(script.pageAfterNext, 2);
        EXPECT_TRUE(script.closed);
    }
    // The registry, the types and the data folder override are torn down in the reverse order of
    // their setup.
    delete ConfigRoot;
    ConfigRoot = nullptr;
    KRUnregisterTypes();
    vx::SetDataFolderOverride({});
}

} // namespace
