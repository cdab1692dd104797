// The application loop: modal loops that nest, timers on the virtual clock, boxes, exceptions,
// accelerators, command states of menus and tool bars, posted messages, the close from outside and
// the profile store.
#include <atomic>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "platform/CDialog.h"
#include "platform/CMenu.h"
#include "platform/CToolBar.h"
#include "platform/PlainMessageBox.h"
#include "tests/support/HeadlessTest.h"
#include "tests/support/TestFiles.h"

namespace {

enum : int {
    kOuter = 9101,
    kInner = 9102,
    kMenuDlg = 9103,
    kAsk = 200,
    kThrow = 201,
    kLabel = 202,
    kMenuId = 9110,
    kAccelId = 9111,
    kBarId = 9112,
    kLaser = 1426,
    kPrefs = 32875,
    kExit = 32785,
    kConvert = 32874,
};

void RegisterTemplates()
{
    DialogTemplate outer;
    outer.id = kOuter;
    outer.caption = "Transfer";
    outer.cx = 223;
    outer.cy = 82;
    outer.items = {{kLabel, WndKind::Static, "", 0, 3, 218, 31},
                   {kAsk, WndKind::PushButton, "Ask", 5, 60, 50, 14},
                   {kThrow, WndKind::PushButton, "Throw", 60, 60, 50, 14},
                   {IDCANCEL, WndKind::PushButton, "Cancel", 115, 60, 50, 14}};
    CResources::AddDialog(outer);

    DialogTemplate inner;
    inner.id = kInner;
    inner.caption = "Inner";
    inner.cx = 100;
    inner.cy = 40;
    CResources::AddDialog(inner);

    CResources::AddMenu(kMenuId, {MenuPopup("&File", {MenuItem("E&xit", kExit)}),
                                  MenuPopup("&Mark", {MenuItem("&Laser Measure", kLaser), MenuSeparator(),
                                                      MenuItem("&Preferences...", kPrefs)})});
    CResources::AddAccelerators(kAccelId, {{'R', ACC_ALT, kLaser}, {'O', ACC_ALT, kPrefs}});
    ToolbarTemplate bar;
    bar.id = kBarId;
    bar.imageCx = bar.imageCy = 64;
    bar.buttons = {kConvert, 0, kPrefs};
    CResources::AddToolbar(bar);

    DialogTemplate menuDlg;
    menuDlg.id = kMenuDlg;
    menuDlg.caption = "Marks";
    menuDlg.cx = 200;
    menuDlg.cy = 100;
    menuDlg.menuId = kMenuId;
    menuDlg.items = {{kLabel, WndKind::Static, "", 10, 10, 100, 12}};
    CResources::AddDialog(menuDlg);
}

// A dialog with a step timer, like the transfer dialog.
class COuterDlg : public CDialog {
public:
    COuterDlg() : CDialog(kOuter)
    {
        MapCommand(kAsk, &COuterDlg::OnAsk);
        MapCommand(kThrow, &COuterDlg::OnThrow);
    }
    bool OnInitDialog() override
    {
        CDialog::OnInitDialog();
        SetTimer(1224, 50);
        return true;
    }
    void OnTimer(UINT_PTR id) override
    {
        if (id == 1224)
            ++ticks;
    }
    void OnAsk()
    {
        int before = ticks;
        answer = AfxMessageBox("Continue?", MB_YESNO | MB_ICONQUESTION);
        ticksDuringBox = ticks - before;
        innerResult = static_cast<int>(CInnerDlg(this).DoModal());
    }
    void OnThrow() { throw std::runtime_error("broken"); }

    class CInnerDlg : public CDialog {
    public:
        explicit CInnerDlg(CWnd* parent) : CDialog(kInner, parent) {}
        bool OnInitDialog() override
        {
            CDialog::OnInitDialog();
            SetTimer(7, 100);
            return true;
        }
        void OnTimer(UINT_PTR) override
        {
            // The outer dialog's timer keeps running while this one is open.
            if (++ticks == 3) {
                KillTimer(7);
                EndDialog(IDOK);
            }
        }
        int ticks = 0;
    };

    int ticks = 0;
    int answer = 0;
    int ticksDuringBox = 0;
    int innerResult = 0;
};

class AppLoopTest : public vxtest::HeadlessTest {
protected:
    AppLoopTest() { RegisterTemplates(); }
};

TEST_F(AppLoopTest, TimersKeepFiringInsideABoxAndModalDialogsNest)
{
    COuterDlg dlg;
    ui.ExpectDialog(kOuter, [&](CDialog& d) {
        ui.Advance(120); // two ticks
        EXPECT_EQ(dlg.ticks, 2);
        ui.ExpectBox(IDYES, "Continue?", 500);
        ui.Click(&d, kAsk);
        ui.PressKey(&d, VK_ESCAPE);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.answer, IDYES);
    EXPECT_EQ(dlg.ticksDuringBox, 10);
    EXPECT_EQ(dlg.innerResult, IDOK);
    // The inner dialog ran its three ticks on the virtual clock, and the outer timer with them.
    EXPECT_GE(dlg.ticks, 2 + 10 + 6);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "Continue?");
    EXPECT_EQ(ui.Boxes()[0].type, MB_YESNO | MB_ICONQUESTION);
    ASSERT_EQ(ui.Dialogs().size(), 2u);
    EXPECT_EQ(ui.Dialogs()[1].templateId, static_cast<UINT>(kInner));
    EXPECT_FALSE(dlg.IsCreated());
    EXPECT_FALSE(app.HasTimers());
}

TEST_F(AppLoopTest, AnExceptionLeavingAHandlerIsShownAndTheDialogGoesOn)
{
    COuterDlg dlg;
    ui.ExpectDialog(kOuter, [&](CDialog& d) {
        ui.ExpectBox(IDOK, "Internal application error.");
        ui.Click(&d, kThrow);
        EXPECT_TRUE(d.IsWindowVisible());
        ui.Click(&d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].type & MB_ICONMASK, MB_ICONSTOP);
}

// The main window of a program: its close box ends the program. Its close raises a box, as a
// configuration that cannot be written does at exit.
class CMainWnd : public CWnd {
public:
    void OnClose() override
    {
        ++closes;
        answer = AfxMessageBox("Cannot write", MB_OK);
        DestroyWindow();
    }
    int closes = 0;
    int answer = 0;
};

// A working window whose command opens the dialog with a step timer, which opens another from its
// Ask button (as the mark-data window opens the transfer dialog, whose Cancel asks). What each
// command does after its dialog ends is counted.
class CLauncherDlg : public CDialog {
public:
    CLauncherDlg() : CDialog(kOuter) { MapCommand(kAsk, &CLauncherDlg::OnAsk); }
    void OnAsk()
    {
        COuterDlg outer;
        outerResult = static_cast<int>(outer.DoModal());
        ++wentOn;
    }
    int outerResult = 0;
    int wentOn = 0;
};

// A close from outside (SIGTERM) with two modal dialogs up, one opened from the other: both end as
// cancelled, neither command that opened them goes on, no internal-error box shows, no modal window
// opens until the close is made, and back in the main loop the main window is closed; a box the close
// raises answers itself unseen.
TEST_F(AppLoopTest, ACloseFromOutsideEndsEveryModalWindowAndNoCommandGoesOn)
{
    CMainWnd main;
    ASSERT_TRUE(main.CreateEx(WndKind::Window, CString(), 0, CRect(0, 0, 0, 0), nullptr, 0));
    app.m_pMainWnd = &main;
    CLauncherDlg launcher;
    ASSERT_TRUE(launcher.Create(kOuter));
    COuterDlg* outer = nullptr;
    ui.ExpectDialog(kOuter, [&](CDialog& d) {
        outer = static_cast<COuterDlg*>(&d);
        ui.ExpectBox(IDYES, "Continue?");
        ui.ExpectDialog(kInner, [&](CDialog&) {
            // The request comes from another thread; here it is simply made inside the loop.
            app.RequestCloseFromOutside();
        });
        ui.Click(&d, kAsk);
        // The inner dialog ended, and the Ask command went no further.
        EXPECT_EQ(outer->answer, IDYES);
        EXPECT_EQ(outer->innerResult, 0);
        EXPECT_TRUE(d.IsWindowVisible());
    });
    ui.Click(&launcher, kAsk);
    ASSERT_NE(outer, nullptr) << "the outer dialog never came";
    EXPECT_EQ(launcher.wentOn, 0);
    EXPECT_EQ(launcher.outerResult, 0);
    EXPECT_EQ(app.InnermostModal(), nullptr);
    ASSERT_EQ(ui.Boxes().size(), 1u) << "no internal-error box";
    EXPECT_EQ(main.closes, 0);
    // Until the close is made no modal window opens: its command is cut short at once.
    EXPECT_TRUE(app.CloseFromOutsidePending());
    CDialog late(kInner);
    EXPECT_THROW(late.DoModal(), CModalCutShort);
    EXPECT_FALSE(late.IsCreated());

    // The main loop makes the close; its box waits for no one.
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(main.closes, 1);
    EXPECT_EQ(main.answer, IDOK);
    EXPECT_FALSE(app.CloseFromOutsidePending());
    EXPECT_EQ(ui.Boxes().size(), 1u);
    launcher.DestroyWindow();
}

// A dialog that counts its initialisations: what a window does when it opens (the transfer dialog
// asks its instrument for a measurement there).
class CCountingDlg : public CDialog {
public:
    CCountingDlg() : CDialog(kInner) {}
    bool OnInitDialog() override
    {
        ++inits;
        return CDialog::OnInitDialog();
    }
    int inits = 0;
};

// With a close from outside pending no modal window opens at all: it is not made, its
// initialisation never runs, no modal loop starts for it, and its caller goes no further.
TEST_F(AppLoopTest, NoModalWindowOpensWhileACloseFromOutsideIsPending)
{
    app.RequestCloseFromOutside();
    CCountingDlg late;
    EXPECT_THROW(late.DoModal(), CModalCutShort);
    EXPECT_EQ(late.inits, 0);
    EXPECT_TRUE(ui.Dialogs().empty());
}

// A window whose command sends a message to another, whose handler opens a modal window; what the
// command does after its send is counted.
class CSenderDlg : public CDialog {
public:
    CSenderDlg() : CDialog(kOuter) { MapCommand(kAsk, &CSenderDlg::OnAsk); }
    void OnAsk()
    {
        if (target)
            target->SendMessage(WM_USER + 7);
        ++wentOn;
    }
    CWnd* target = nullptr;
    int wentOn = 0;
};

class CAskingDlg : public CDialog {
public:
    CAskingDlg() : CDialog(kInner) { MapMessage(WM_USER + 7, &CAskingDlg::OnAskMessage); }
    LRESULT OnAskMessage(WPARAM, LPARAM)
    {
        CDialog(kInner, this).DoModal();
        ++wentOn;
        return 0;
    }
    int wentOn = 0;
};

// A handler reached by a sent message and cut short by a close from outside cuts its sender short
// too: neither goes on after the modal window, and no internal-error box shows.
TEST_F(AppLoopTest, AHandlerReachedBySendMessageAndCutShortStopsItsSender)
{
    CAskingDlg asking;
    ASSERT_TRUE(asking.Create(kInner));
    CSenderDlg sender;
    ASSERT_TRUE(sender.Create(kOuter));
    sender.target = &asking;
    ui.ExpectDialog(kInner, [&](CDialog&) { app.RequestCloseFromOutside(); });
    ui.Click(&sender, kAsk);
    EXPECT_EQ(asking.wentOn, 0);
    EXPECT_EQ(sender.wentOn, 0);
    EXPECT_TRUE(ui.Boxes().empty());
    sender.DestroyWindow();
    asking.DestroyWindow();
}

// An application whose idle work opens a modal window once (as the program tells of a board that
// cannot be reached).
class CIdleBoxApp : public CWinApp {
public:
    bool OnIdle(long count) override
    {
        if (count == 0 && !opened) {
            opened = true;
            CDialog(kInner).DoModal();
            ++wentOn;
        }
        return false;
    }
    bool opened = false;
    int wentOn = 0;
};

// A close from outside that comes while the idle work's modal window is up ends it, the idle work
// goes no further, and the main loop makes the close, whose box answers itself: Run returns as at
// any exit.
TEST_F(AppLoopTest, ACloseFromOutsideWhileIdleWorkShowsAModalWindowEndsTheLoopAsAnExit)
{
    CIdleBoxApp idleApp;
    CHeadlessBackend idleUi;
    idleUi.SetFailureHandler([](const std::string& what) { ADD_FAILURE() << what; });
    CMainWnd main;
    ASSERT_TRUE(main.CreateEx(WndKind::Window, CString(), 0, CRect(0, 0, 0, 0), nullptr, 0));
    idleApp.m_pMainWnd = &main;
    idleUi.ExpectDialog(kInner, [&](CDialog&) { idleApp.RequestCloseFromOutside(); });
    int code = -1;
    EXPECT_NO_THROW(code = idleApp.Run());
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(idleApp.opened);
    EXPECT_EQ(idleApp.wentOn, 0);
    EXPECT_EQ(main.closes, 1);
    EXPECT_EQ(main.answer, IDOK);
    EXPECT_TRUE(idleUi.Boxes().empty());
    idleUi.VerifyAllUsed();
}

// A close from outside after the main loop has ended (during the exit, whose box is up): the box
// ends as cancelled, no box opens after it, and the exit goes on to its end; nothing leaves Run.
class CExitBoxApp : public CWinApp {
public:
    int ExitInstance() override
    {
        first = static_cast<int>(CDialog(kInner).DoModal());
        second = static_cast<int>(CDialog(kInner).DoModal());
        ended = true;
        return 3;
    }
    int first = 0;
    int second = 0;
    bool ended = false;
};

TEST_F(AppLoopTest, ACloseFromOutsideAfterTheMainLoopEndsTheExitsBoxesAndTheExitGoesOn)
{
    CExitBoxApp exitApp;
    CHeadlessBackend exitUi;
    exitUi.SetFailureHandler([](const std::string& what) { ADD_FAILURE() << what; });
    exitUi.ExpectDialog(kInner, [&](CDialog&) { exitApp.RequestCloseFromOutside(); });
    exitApp.PostQuitMessage(0);
    int code = -1;
    EXPECT_NO_THROW(code = exitApp.Run());
    EXPECT_EQ(code, 3);
    EXPECT_TRUE(exitApp.ended);
    EXPECT_EQ(exitApp.first, IDCANCEL);
    EXPECT_EQ(exitApp.second, IDCANCEL);
    EXPECT_EQ(exitUi.Dialogs().size(), 1u) << "a box opened after the close";
    exitUi.VerifyAllUsed();
}

// What the boxes a close from outside answered or ended said, as the program logs it.
class CLoggingApp : public CWinApp {
public:
    void LogBoxOfTheClose(const CString& text) override { logged.push_back(text.ToUtf8()); }
    std::vector<std::string> logged;
};

// Boxes of every button set, each with the answer its default button gives.
struct BoxKind {
    UINT type;
    int defaultAnswer;
};
const BoxKind kBoxKinds[] = {
    {MB_OK | MB_ICONERROR, IDOK},
    {MB_OKCANCEL, IDOK},
    {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
    {MB_YESNO | MB_ICONQUESTION, IDYES},
    {MB_YESNO | MB_DEFBUTTON2, IDNO},
    {MB_YESNOCANCEL | MB_DEFBUTTON2, IDNO},
    {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
};

// Raises a box of each kind both ways a box is raised: as the application's box (the headless
// backend records those) and as the plain box dialog (the one the real window shows); the answers
// in that order.
std::vector<int> RaiseEveryKindOfBox(const std::string& where)
{
    std::vector<int> answers;
    for (const BoxKind& kind : kBoxKinds) {
        answers.push_back(AfxMessageBox(CString::FromUtf8(where + " app box"), kind.type));
        CPlainMessageBoxDlg box(CString::FromUtf8(where + " plain box"), CString("Caption"), kind.type);
        answers.push_back(static_cast<int>(box.DoModal()));
    }
    return answers;
}

// Once a close from outside has come with no handler left to cut short (start-up holds it, it is
// being made, the exit runs), no box waits, however many come: none opens, each gives the answer
// of its default button, and what it said goes to the log. Start-up and the exit go on to their end.
TEST(AppLoopClose, OnceACloseFromOutsideHasComeEveryBoxAnswersItsDefaultUnseenAndIsLogged)
{
    RegisterTemplates();
    std::vector<int> defaults;
    for (const BoxKind& kind : kBoxKinds) {
        defaults.push_back(kind.defaultAnswer);
        defaults.push_back(kind.defaultAnswer);
    }
    // A main window whose close raises the boxes.
    class CBoxesOnClose : public CWnd {
    public:
        void OnClose() override
        {
            *answers = RaiseEveryKindOfBox("close");
            DestroyWindow();
        }
        std::vector<int>* answers = nullptr;
    };
    class CBoxesAtExit : public CLoggingApp {
    public:
        int ExitInstance() override
        {
            if (raise)
                answers = RaiseEveryKindOfBox("exit");
            return 0;
        }
        bool raise = false;
        std::vector<int> answers;
    };
    struct Phase {
        const char* name;
        // Makes the close from outside come and the boxes be raised where the phase says; false
        // when something left the phase.
        std::function<bool(CBoxesAtExit&, std::vector<int>&)> run;
    };
    const Phase phases[] = {
        {"start-up",
         [](CBoxesAtExit& app, std::vector<int>& answers) {
             app.HoldCloseFromOutside();
             app.RequestCloseFromOutside();
             try {
                 answers = RaiseEveryKindOfBox("start-up");
             } catch (const CModalCutShort&) {
                 return false;
             }
             EXPECT_FALSE(app.CloseFromOutsidePending());
             app.ReleaseCloseFromOutside();
             EXPECT_TRUE(app.CloseFromOutsidePending());
             EXPECT_TRUE(app.StartUpClosedFromOutside());
             return true;
         }},
        {"close",
         [](CBoxesAtExit& app, std::vector<int>& answers) {
             CBoxesOnClose main;
             main.answers = &answers;
             if (!main.CreateEx(WndKind::Window, CString(), 0, CRect(0, 0, 0, 0), nullptr, 0))
                 return false;
             app.m_pMainWnd = &main;
             app.RequestCloseFromOutside();
             EXPECT_EQ(app.Run(), 0);
             EXPECT_FALSE(app.StartUpClosedFromOutside());
             return !main.IsCreated();
         }},
        {"exit",
         [](CBoxesAtExit& app, std::vector<int>& answers) {
             // The close comes as the main loop ends; the exit's boxes follow.
             app.raise = true;
             app.PostQuitMessage(0);
             app.RequestCloseFromOutside();
             EXPECT_EQ(app.Run(), 0);
             answers = app.answers;
             return true;
         }},
    };
    for (const Phase& phase : phases) {
        SCOPED_TRACE(phase.name);
        CBoxesAtExit app;
        CHeadlessBackend ui;
        ui.SetFailureHandler([](const std::string& what) { ADD_FAILURE() << what; });
        std::vector<int> answers;
        ASSERT_TRUE(phase.run(app, answers)) << "cut short";
        EXPECT_EQ(answers, defaults);
        EXPECT_TRUE(ui.Boxes().empty());
        EXPECT_TRUE(ui.Dialogs().empty());
        std::vector<std::string> expected;
        for (size_t i = 0; i < std::size(kBoxKinds); ++i) {
            expected.push_back(std::string(phase.name) + " app box");
            expected.push_back(std::string(phase.name) + " plain box");
        }
        EXPECT_EQ(app.logged, expected);
        ui.VerifyAllUsed();
    }
}

// A box that is up when the close from outside comes, while start-up holds it or in the exit,
// ends with the answer of its default button, its words logged, and nothing leaves to cut start-up
// or the exit short; the boxes after it do not open.
TEST(AppLoopClose, ABoxUpWhenACloseFromOutsideComesAtStartUpOrInTheExitEndsWithItsDefault)
{
    for (const bool startUp : {true, false}) {
        SCOPED_TRACE(startUp ? "start-up" : "exit");
        CLoggingApp app;
        CHeadlessBackend ui;
        ui.SetFailureHandler([](const std::string& what) { ADD_FAILURE() << what; });
        if (startUp)
            app.HoldCloseFromOutside();
        else
            app.PostQuitMessage(0);
        ui.ExpectDialog(0, [&](CDialog&) { app.RequestCloseFromOutside(); });
        CPlainMessageBoxDlg up(CString("Keep the old file?"), CString("Caption"), MB_YESNO | MB_DEFBUTTON2);
        CPlainMessageBoxDlg after(CString("And the other?"), CString("Caption"), MB_OKCANCEL);
        int first = 0, second = 0;
        auto raise = [&] {
            first = static_cast<int>(up.DoModal());
            second = static_cast<int>(after.DoModal());
        };
        if (startUp) {
            EXPECT_NO_THROW(raise());
            app.ReleaseCloseFromOutside();
            EXPECT_TRUE(app.CloseFromOutsidePending());
        } else {
            // The exit's boxes, after the main loop.
            EXPECT_EQ(app.Run(), 0);
            EXPECT_NO_THROW(raise());
        }
        EXPECT_EQ(first, IDNO);
        EXPECT_EQ(second, IDOK);
        EXPECT_EQ(ui.Dialogs().size(), 1u);
        EXPECT_EQ(app.logged, (std::vector<std::string> {"Keep the old file?", "And the other?"}));
        ui.VerifyAllUsed();
    }
}

TEST_F(AppLoopTest, ABoxNobodyExpectedIsAFailure)
{
    std::vector<std::string> failures;
    ui.SetFailureHandler([&](const std::string& f) { failures.push_back(f); });
    EXPECT_EQ(AfxMessageBox("Surprise", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(AfxMessageBox("Surprise", MB_YESNO), IDNO);
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_NE(failures[0].find("Surprise"), std::string::npos);
    // So is a modal dialog with nothing to drive it: it is cancelled.
    CDialog inner(kInner);
    EXPECT_EQ(inner.DoModal(), IDCANCEL);
    EXPECT_EQ(failures.size(), 3u);
    // And an expectation never used.
    ui.ExpectBox(IDOK);
    ui.VerifyAllUsed();
    EXPECT_EQ(failures.size(), 4u);
}

TEST_F(AppLoopTest, EnterPressesTheDefaultButtonAndEscapeCancels)
{
    DialogTemplate t;
    t.id = 9120;
    t.cx = 100;
    t.cy = 50;
    t.items = {{IDOK, WndKind::PushButton, "OK", 10, 30, 40, 14}, {5, WndKind::Edit, "", 10, 10, 60, 12}};
    t.items[0].defaultButton = true;
    CResources::AddDialog(t);
    CDialog a(9120);
    ui.ExpectDialog(9120, [&](CDialog& d) {
        d.GetDlgItem(5)->SetFocus();
        ui.PressKey(&d, VK_RETURN);
    });
    EXPECT_EQ(a.DoModal(), IDOK);
    CDialog b(9120);
    ui.ExpectDialog(9120, [&](CDialog& d) { ui.PressKey(&d, VK_ESCAPE); });
    EXPECT_EQ(b.DoModal(), IDCANCEL);
    CDialog c(9120);
    ui.ExpectDialog(9120, [&](CDialog& d) { ui.CloseBox(&d); });
    EXPECT_EQ(c.DoModal(), IDCANCEL);
}

TEST_F(AppLoopTest, TypedCharactersReachTheFocusedEdit)
{
    DialogTemplate t;
    t.id = 9121;
    t.cx = 100;
    t.cy = 50;
    t.items = {{5, WndKind::Edit, "", 10, 10, 60, 12, ES_NUMBER}};
    CResources::AddDialog(t);
    CDialog d(9121);
    ASSERT_TRUE(d.Create(9121));
    d.GetDlgItem(5)->SetFocus();
    ui.TypeChars(&d, "12x3");
    EXPECT_EQ(d.GetDlgItemText(5), "123");
    ui.PressKey(&d, VK_BACK);
    EXPECT_EQ(d.GetDlgItemText(5), "12");
}

// A window with a menu, accelerators and a tool bar, like the mark-data window.
class CMenuDlg : public CDialog {
public:
    CMenuDlg() : CDialog(kMenuDlg)
    {
        m_accel.Load(kAccelId);
        MapCommand(kLaser, &CMenuDlg::OnLaser);
        MapCommand(kPrefs, &CMenuDlg::OnPrefs);
        MapCommand(kConvert, &CMenuDlg::OnConvert);
        MapUpdate(kLaser, &CMenuDlg::OnUpdateLaser);
        MapUpdate(kPrefs, &CMenuDlg::OnUpdatePrefs);
        MapUpdate(kConvert, &CMenuDlg::OnUpdateConvert);
        MapNotify(TTN_NEEDTEXT, 0, &CMenuDlg::OnToolTip);
    }
    bool OnInitDialog() override
    {
        CDialog::OnInitDialog();
        m_bar.CreateEx(this, TBSTYLE_FLAT, WS_VISIBLE | CBRS_ALIGN_ANY | CBRS_TOOLTIPS);
        m_bar.LoadToolBar(kBarId);
        free = RepositionBars(this);
        return true;
    }
    bool OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        if (hdr->code == TTN_NEEDTEXT) {
            OnToolTip(hdr, result);
            return true;
        }
        return CDialog::OnNotify(wParam, lParam, result);
    }
    bool PreTranslateMessage(MSG* msg) override
    {
        if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
            msg->wParam = 0;
        if (TranslateAccelerator(&m_accel, msg))
            return true;
        return CDialog::PreTranslateMessage(msg);
    }
    void OnLaser() { ++lasers; }
    void OnPrefs() { ++prefs; }
    void OnConvert() { ++converts; }
    void OnUpdateLaser(CCmdUI* ui)
    {
        ui->SetText("Laser Measure\tAlt+R");
        ui->Enable(!heightEvent);
    }
    void OnUpdatePrefs(CCmdUI* ui) { ui->Enable(true); }
    void OnUpdateConvert(CCmdUI* ui) { ui->Enable(scoreboard); }
    void OnToolTip(NMHDR* hdr, LRESULT*)
    {
        auto* info = reinterpret_cast<NMTTDISPINFO*>(hdr);
        if (hdr->idFrom == kConvert)
            info->text = "Convert Mark";
    }

    CAccelTable m_accel;
    CToolBar m_bar;
    CRect free;
    bool heightEvent = false;
    bool scoreboard = false;
    int lasers = 0, prefs = 0, converts = 0;
};

TEST_F(AppLoopTest, AnAcceleratorNeverRunsADisabledCommand)
{
    CMenuDlg dlg;
    ASSERT_TRUE(dlg.Create(kMenuDlg));
    ui.PressKey(&dlg, 'R', ACC_ALT);
    EXPECT_EQ(dlg.lasers, 1);
    dlg.heightEvent = true;
    ui.PressKey(&dlg, 'R', ACC_ALT);
    EXPECT_EQ(dlg.lasers, 1);
    ui.PressKey(&dlg, 'R'); // without Alt: no accelerator
    EXPECT_EQ(dlg.lasers, 1);
    ui.PressKey(&dlg, 'O', ACC_ALT);
    EXPECT_EQ(dlg.prefs, 1);
    // Enter and Escape are swallowed: the window stays.
    ui.PressKey(&dlg, VK_RETURN);
    ui.PressKey(&dlg, VK_ESCAPE);
    EXPECT_TRUE(dlg.IsWindowVisible());
}

TEST_F(AppLoopTest, MenuItemsTakeTextAndStateFromUpdateHandlers)
{
    CMenuDlg dlg;
    ASSERT_TRUE(dlg.Create(kMenuDlg));
    dlg.heightEvent = true;
    auto items = ui.OpenMenu(&dlg, 1);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].text, "Laser Measure\tAlt+R");
    EXPECT_FALSE(items[0].enabled);
    EXPECT_TRUE(items[1].separator);
    EXPECT_TRUE(items[2].enabled);
    std::vector<std::string> failures;
    ui.SetFailureHandler([&](const std::string& f) { failures.push_back(f); });
    EXPECT_FALSE(ui.ChooseMenu(&dlg, kLaser));
    EXPECT_EQ(dlg.lasers, 0);
    EXPECT_EQ(failures.size(), 1u);
    dlg.heightEvent = false;
    EXPECT_TRUE(ui.ChooseMenu(&dlg, kLaser));
    EXPECT_EQ(dlg.lasers, 1);
}

TEST_F(AppLoopTest, ToolBarDocksAtTheTopAndUpdatesAtIdle)
{
    CMenuDlg dlg;
    ASSERT_TRUE(dlg.Create(kMenuDlg));
    CSize bar = dlg.m_bar.CalcFixedLayout(false, true);
    EXPECT_EQ(bar.cy, 64 + 7 + 4);
    EXPECT_EQ(dlg.m_bar.PlaceInParent().top, 0);
    EXPECT_EQ(dlg.free.top, bar.cy);
    // Idle processing ran after the last input: no scoreboard, so Convert is disabled.
    app.RunInput([] {});
    EXPECT_FALSE(dlg.m_bar.FindButton(kConvert)->enabled);
    EXPECT_TRUE(dlg.m_bar.FindButton(kPrefs)->enabled);
    std::vector<std::string> failures;
    ui.SetFailureHandler([&](const std::string& f) { failures.push_back(f); });
    EXPECT_FALSE(ui.ClickToolbar(&dlg, kConvert));
    EXPECT_EQ(dlg.converts, 0);
    dlg.scoreboard = true;
    app.RunInput([] {});
    EXPECT_TRUE(ui.ClickToolbar(&dlg, kConvert));
    EXPECT_EQ(dlg.converts, 1);
    EXPECT_EQ(ui.ToolTip(&dlg, kConvert), "Convert Mark");
    EXPECT_EQ(ui.ToolTip(&dlg, kPrefs), "");
    // A click on the bar's background hits no button.
    EXPECT_EQ(dlg.m_bar.HitTest(CPoint(1, 1)), -1);
    EXPECT_EQ(dlg.m_bar.HitTest(CPoint(10, 10)), 0);
}

class CPostDlg : public CDialog {
public:
    CPostDlg() : CDialog(kInner) { MapMessage(WM_USER + 5, &CPostDlg::OnPosted); }
    LRESULT OnPosted(WPARAM w, LPARAM) { got.push_back(static_cast<int>(w)); return 0; }
    std::vector<int> got;
};

TEST_F(AppLoopTest, PostedMessagesArriveInOrderThroughTheLoop)
{
    CPostDlg dlg;
    ASSERT_TRUE(dlg.Create(kInner));
    dlg.PostMessage(WM_USER + 5, 1);
    dlg.PostMessage(WM_USER + 5, 2);
    EXPECT_TRUE(dlg.got.empty());
    app.PumpPending();
    EXPECT_EQ(dlg.got, (std::vector<int>{1, 2}));
    // Messages to a destroyed window are dropped.
    dlg.PostMessage(WM_USER + 5, 3);
    dlg.DestroyWindow();
    app.PumpPending();
    EXPECT_EQ(dlg.got.size(), 2u);
}

// Run under the thread checker: another thread posts while the main loop looks whether anything
// is queued, as the scoreboard host's thread posts its wake-ups. Each message is posted once the
// loop has handled the one before, so the posts fall while the loop runs. Every message arrives,
// in order, and the loop ends once they have.
using AppLoopAcrossThreads = AppLoopTest;

class CTickingDlg : public CPostDlg {
public:
    CTickingDlg() { MapMessage(WM_USER + 5, &CTickingDlg::OnCounted); }
    LRESULT OnCounted(WPARAM w, LPARAM l)
    {
        OnPosted(w, l);
        handled = got.size();
        return 0;
    }
    void OnTimer(UINT_PTR) override
    {
        if (got.size() == expected)
            AfxGetApp()->PostQuitMessage(0);
    }
    size_t expected = 0;
    std::atomic<size_t> handled{0};
};

TEST_F(AppLoopAcrossThreads, MessagesPostedFromAnotherThreadWhileTheLoopRunsAllArrive)
{
    CTickingDlg dlg;
    dlg.expected = 500;
    ASSERT_TRUE(dlg.Create(kInner));
    dlg.SetTimer(1, 10);
    std::thread poster([&] {
        for (size_t i = 0; i < dlg.expected; ++i) {
            app.Post(&dlg, WM_USER + 5, static_cast<WPARAM>(i), 0);
            while (dlg.handled < i + 1)
                std::this_thread::yield();
        }
    });
    app.Run();
    poster.join();
    ASSERT_EQ(dlg.got.size(), dlg.expected);
    for (size_t i = 0; i < dlg.got.size(); ++i)
        ASSERT_EQ(dlg.got[i], static_cast<int>(i));
    dlg.DestroyWindow();
}

TEST_F(AppLoopTest, ProfileStoreKeepsBinaryValuesAcrossApplications)
{
    vxtest::TempDir dir;
    std::vector<uint8_t> placement(44);
    for (size_t i = 0; i < placement.size(); ++i)
        placement[i] = static_cast<uint8_t>(i * 7);
    app.SetProfilePath((dir / "profile").string());
    ASSERT_TRUE(app.WriteProfileBinary("", "WindowPlacement", placement));
    CWinApp other;
    other.SetProfilePath((dir / "profile").string());
    std::vector<uint8_t> back;
    ASSERT_TRUE(other.GetProfileBinary("", "WindowPlacement", back));
    EXPECT_EQ(back, placement);
    EXPECT_FALSE(other.GetProfileBinary("", "Missing", back));
    EXPECT_TRUE(other.WriteProfileString("Section\nwith=odd]", "key=x", "a\nb"));
    CWinApp third;
    third.SetProfilePath((dir / "profile").string());
    EXPECT_EQ(third.GetProfileString("Section\nwith=odd]", "key=x"), "a\nb");
}

TEST_F(AppLoopTest, WaitCursorNests)
{
    {
        CWaitCursor a;
        CWaitCursor b;
        EXPECT_EQ(app.WaitCursorDepth(), 2);
    }
    EXPECT_EQ(app.WaitCursorDepth(), 0);
    EXPECT_EQ(ui.WaitCursorShown(), 1);
}

} // namespace
