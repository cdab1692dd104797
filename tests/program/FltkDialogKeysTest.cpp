// Dialogs and menus as the official meets them under a window manager, with real key presses and
// clicks: where the focus is the moment each dialog opens, the keys of a multi-line edit, and the
// accelerator texts of the menus. Each case keeps a screenshot under the build folder.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppFonts.h"
#include "app/CConversionDlg.h"
#include "app/CDataEntryDlg.h"
#include "app/CDistanceSelectorDlg.h"
#include "app/CFolderDialog.h"
#include "app/CMessageBoxDlg.h"
#include "app/CVextraAppBase.h"
#include "app/ProgramArt.h"
#include "foundation/BuiltInDefaults.h"
#include "foundation/DataFolder.h"
#include "links/CPreferencesScoreboardResultsDlg.h"
#include "links/CPreferencesSheet.h"
#include "links/CScoreboardMessageDlg.h"
#include "links/CSelectJumpBoardDlg.h"
#include "links/CSetupTacheonControlsDlg.h"
#include "links/CSetupTacheonDlg.h"
#include "links/CSetupTacheonHelpDlg.h"
#include "links/CTransferDlg.h"
#include "model/CVextraDoc.h"
#include "model/JumpBoards.h"
#include "model/ModelServices.h"
#include "platform/CGridCtrl.h"
#include "platform/CWinApp.h"
#include "platform/fltk/FltkBackend.h"
#include "program/CAboutDlg.h"
#include "program/CLiteMarkDataDlg.h"
#include "program/CLiteMarkDataSetAttemptNumberDlg.h"
#include "results/ResultsServices.h"
#include "tests/support/ConfigHome.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/XClient.h"
#include "tests/support/XvfbDisplay.h"

// The toolkit's headers come last: X11 defines macros (None) that our names use.
#include "tests/support/FltkTestWindows.h"
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

namespace {

using vxtest::OnScreen;
using vxtest::SaveShot;
using vxtest::WidgetOf;
using vxtest::WindowOf;
using vxtest::ModalScript;
using vxtest::Pump;
using vxtest::Settle;
using vxtest::Shoot;

class ShellApp : public CWinApp, public CVextraAppBase {
};

// The innermost modal window of the layer when it is a dialog of the class, else null.
template <class T>
T* Modal()
{
    return dynamic_cast<T*>(CWinApp::Current()->InnermostModal());
}

class FltkDialogKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallResultsServices();
        vxtest::UseDataFolderIn(m_dir);
        app.SetProfilePath((m_dir / "profile").string());
        vxtest::LoadDefaultConfig(&RegisterJumpBoardDefaults);
        SetModelConfigRoot(ConfigRoot);
        CacheJumpBoardGroup(ConfigRoot);
        BuildAppFonts(ConfigRoot, 96);
        RegisterProgramIcons();
        CPreferencesSheet::ResetActivePage();
        app.OpenLogFile();
        CLiteMarkDataDlg::ForgetPlacementRestored();
        doc.SetDataFolder((m_dir / "data").string());
        // A long jump whose athlete has one recorded mark.
        doc.AddEvent(1, 1, 1);
        doc.GetEvent(0).m_name = CString("Long Jump Women");
        doc.GetRound(0, 0).m_eventType = EventLongJump;
        doc.GetFlight(0, 0, 0).m_units = UnitsMetric;
        doc.GetFlight(0, 0, 0).AddAthlete();
        CMark mark;
        mark.m_value = 7.45;
        mark.m_wind = 1.2;
        doc.GetAthlete(0, 0, 0, 0).m_marks.Add(mark);
    }
    void TearDown() override
    {
        CLiteMarkDataDlg::ForgetPlacementRestored();
        ForgetJumpBoardGroup();
        SetModelConfigRoot(nullptr);
        vxtest::DropConfigAndDataFolder();
    }

    // Opens the mark-data window and waits until the window manager has given it the keyboard.
    void Open(CLiteMarkDataDlg& dlg)
    {
        dlg.m_pDoc = &doc;
        ASSERT_TRUE(dlg.Create(CLiteMarkDataDlg::IDD));
        dlg.ShowWindow(SW_SHOW);
        app.OnIdle(0);
        CFltkBackend::Flush();
        ASSERT_TRUE(HasKeyboard(&dlg, 8000)) << dlg.GetWindowText().ToUtf8() << " never had the keyboard";
    }

    // Whether the window manager gives the top-level window the keyboard within the time.
    bool HasKeyboard(CWnd* top, int timeoutMs = 5000)
    {
        return Pump(
            app,
            [&] {
                Fl_Window* win = app.IsAlive(top) ? WindowOf(top) : nullptr;
                return win && win->shown() && m_input->KeyboardWindow() == fl_xid(win);
            },
            timeoutMs);
    }

    vxtest::TempDir m_dir;
    ShellApp app;
    CVextraDoc doc;
    vxtest::XClient* m_input = nullptr;
};

#define VX_MANAGED_SCREEN(x, input)                                                                                   \
    vxtest::XvfbDisplay x(1280, 1024);                                                                                \
    if (!x.Running())                                                                                                 \
        GTEST_SKIP() << x.Error();                                                                                    \
    vxtest::XClient input;                                                                                            \
    ASSERT_TRUE(input.Open()) << input.Error();                                                                       \
    m_input = &input;                                                                                                 \
    vxtest::WindowManager wm;                                                                                         \
    if (!wm.Running())                                                                                                \
        GTEST_SKIP() << wm.Error();                                                                                   \
    CFltkBackend backend

// A click in the first column of the marks grid opens the attempt-number dialog; the digits the
// official types at once go into its field, and Enter stores them.
TEST_F(FltkDialogKeys, DigitsTypedAsTheAttemptNumberDialogOpensLandInItsField)
{
    VX_MANAGED_SCREEN(x, input);
    CLiteMarkDataDlg dlg;
    Open(dlg);
    CString typed;
    ModalScript script;
    script.ready = [&] {
        auto* d = Modal<CLiteMarkDataSetAttemptNumberDlg>();
        return d && HasKeyboard(d, 50);
    };
    script.run = [&] {
        auto* d = Modal<CLiteMarkDataSetAttemptNumberDlg>();
        input.Type("37");
        Settle(app);
        typed = d->GetDlgItem(1451)->GetWindowText();
        Shoot(x, "dialogkeys_attempt_typed.ppm");
        input.Key("Return");
    };
    script.Arm();
    CRect cell;
    ASSERT_TRUE(dlg.Grid().GetCellRect(1, 0, &cell));
    CRect grid = OnScreen(&dlg.Grid());
    input.Click(grid.left + (cell.left + cell.right) / 2, grid.top + (cell.top + cell.bottom) / 2);
    ASSERT_TRUE(Pump(app, [&] { return script.ran && !Modal<CLiteMarkDataSetAttemptNumberDlg>(); }, 10000));
    EXPECT_EQ(typed.ToUtf8(), "37");
    EXPECT_EQ(doc.GetAthlete(0, 0, 0, 0).m_marks[0].m_attemptNumber, 37);
    EXPECT_EQ(dlg.Grid().GetItemText(1, 0).ToUtf8(), "37");
    dlg.DestroyWindow();
}

// Every dialog opens with the focus where the official starts: the control its opening puts it
// on when it keeps its own focus, else the first control in tab order. Esc then cancels it.
TEST_F(FltkDialogKeys, EachDialogOpensWithTheFocusWhereTheOfficialStarts)
{
    VX_MANAGED_SCREEN(x, input);
    CLiteMarkDataDlg mark;
    Open(mark);
    struct Case {
        const char* name;
        int focused; // the control id
        std::function<void()> open;
    };
    const std::vector<Case> cases = {
        {"set attempt number", 1451,
         [&] {
             CLiteMarkDataSetAttemptNumberDlg d(&mark);
             d.m_pDoc = &doc;
             d.DoModal();
         }},
        {"keypad", 1205, [&] { mark.SendMessage(WM_COMMAND, CLiteMarkDataDlg::IdEnter); }},
        {"scoreboard message", CScoreboardMessageDlg::IdMessage,
         [&] {
             CScoreboardMessageDlg d(&mark);
             d.DoModal();
         }},
        {"laser set-up controls", CSetupTacheonControlsDlg::IdNear,
         [&] {
             CSetupTacheonControlsDlg d(&mark);
             d.m_pDoc = &doc;
             d.DoModal();
         }},
        {"message box", IDOK,
         [&] {
             CString text("The athlete that is 'Up' was set 'Up' by the user.");
             CMessageBoxDlg d(&text, MB_YESNO | MB_ICONQUESTION, 0, &mark);
             d.DoModal();
         }},
        {"about", 1173,
         [&] {
             CAboutDlg d(&app, &mark);
             d.DoModal();
         }},
        {"conversion table", 1459, [&] { mark.SendMessage(WM_COMMAND, CLiteMarkDataDlg::CmdConversionTable); }},
        {"jump board chooser", 1247, [&] { mark.SendMessage(WM_COMMAND, CLiteMarkDataDlg::IdJumpBoard); }},
        {"scoreboard results", 1415,
         [&] {
             CPreferencesScoreboardResultsDlg d;
             d.DoModal();
         }},
        {"distance selector", 1071,
         [&] {
             CDistanceSelectorDlg d(&mark);
             d.m_selection.m_pDoc = &doc;
             d.m_selection.m_mode = CDistanceSelection::ModeCircleRadius;
             d.DoModal();
         }},
        {"folder browser", 14145,
         [&] {
             CString start(m_dir.path().string().c_str());
             CFolderDialog d(CString("Select the input folder"), &start, &mark, 0);
             d.DoModal();
         }},
        {"laser set-up", 1220,
         [&] {
             CSetupTacheonDlg d(&mark);
             d.m_pDoc = &doc;
             d.DoModal();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int focusedId = -1;
        bool toolkitAgrees = false;
        ModalScript script;
        script.ready = [&] {
            CWnd* d = app.InnermostModal();
            return d && d != &mark && HasKeyboard(d, 50);
        };
        script.run = [&] {
            Settle(app, 100);
            CWnd* focus = app.Focus();
            focusedId = focus ? focus->GetDlgCtrlID() : -1;
            toolkitAgrees = focus && Fl::focus() == WidgetOf(focus);
            std::string shot = std::string("dialogkeys_focus_") + c.name + ".ppm";
            for (char& ch : shot)
                if (ch == ' ')
                    ch = '_';
            Shoot(x, shot.c_str());
            input.Key("Escape");
        };
        script.Arm();
        c.open();
        EXPECT_TRUE(script.ran);
        EXPECT_EQ(focusedId, c.focused);
        EXPECT_TRUE(toolkitAgrees) << "the toolkit's focus is elsewhere";
        ASSERT_EQ(app.InnermostModal(), nullptr);
    }
    mark.DestroyWindow();
}

// The message is several lines: Ctrl+Enter starts a new line in it (the edit does not ask for
// plain Enter, which stays the dialog's OK).
TEST_F(FltkDialogKeys, CtrlEnterStartsANewLineInTheScoreboardMessage)
{
    VX_MANAGED_SCREEN(x, input);
    CLiteMarkDataDlg mark;
    Open(mark);
    CString shown;
    bool openAfterLines = false;
    ModalScript script;
    script.ready = [&] {
        auto* d = Modal<CScoreboardMessageDlg>();
        return d && HasKeyboard(d, 50);
    };
    script.run = [&] {
        auto* d = Modal<CScoreboardMessageDlg>();
        input.Type("Final");
        input.KeyWith("Control_L", "Return");
        input.Type("Round");
        Settle(app);
        openAfterLines = Modal<CScoreboardMessageDlg>() == d;
        if (openAfterLines)
            shown = d->GetDlgItem(CScoreboardMessageDlg::IdMessage)->GetWindowText();
        Shoot(x, "dialogkeys_message_two_lines.ppm");
        input.Key("Return");
    };
    script.Arm();
    CScoreboardMessageDlg d(&mark);
    intptr_t result = d.DoModal();
    EXPECT_TRUE(script.ran);
    EXPECT_TRUE(openAfterLines) << "Ctrl+Enter closed the dialog";
    EXPECT_EQ(shown.ToUtf8(), "Final\r\nRound");
    EXPECT_EQ(result, IDOK) << "Enter is still the dialog's OK";
    EXPECT_EQ(d.m_message.ToUtf8(), "Final\r\nRound");
    mark.DestroyWindow();
}

} // namespace
