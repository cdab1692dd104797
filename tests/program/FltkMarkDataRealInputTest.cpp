// The mark-data window driven the way an official meets it: real key presses and mouse clicks
// through the X server, a window manager moving the window, boxes raised over it, the hidden
// frame beside it. Each case keeps a screenshot under the build folder.
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include "app/CDataEntryDlg.h"
#include "app/CDataEntryEngine.h"
#include "program/CLiteMarkDataDlg.h"
#include "program/CMainFrame.h"
#include "model/CVextraDoc.h"
#include "platform/CWinApp.h"
#include "platform/PlainMessageBox.h"
#include "platform/fltk/FltkBackend.h"
#include "tests/program/FltkProgramFixture.h"
#include "tests/support/FltkTestWindows.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/XClient.h"
#include "tests/support/XvfbDisplay.h"

namespace {

using vxtest::Middle;
using vxtest::OnScreen;
using vxtest::SaveShot;
using vxtest::WidgetOf;
using vxtest::WindowOf;
using vxtest::ModalScript;
using vxtest::Pump;
using vxtest::Settle;
using vxtest::Shoot;
using vxtest::ShownTop;

using FltkMarkDataRealInput = vxtest::FltkProgramFixture;

// Builds the 1280x1024 virtual screen with its input client, then a backend that lives to the end
// of the test's scope; declared after the screen, it is destroyed before it.
#define VX_REAL_SCREEN(x, input)                                                                                      \
    VX_SCREEN_WITH_INPUT(x, input, 1280, 1024);                                                                       \
    CFltkBackend backend

// Clicks into each control to give it the focus, then presses both Escape and both Enter keys
// there; the dialog must still be alive, flagged shown, and mapped in FLTK afterwards.
TEST_F(FltkMarkDataRealInput, EscAndEnterInAFieldOrTheGridNeverCloseTheWindow)
{
    VX_REAL_SCREEN(x, input);
    CLiteMarkDataDlg dlg;
    OpenShown(dlg, input);
    struct Case {
        const char* where;
        CWnd* control;
    };
    for (const Case& c : {Case{"last name", dlg.GetDlgItem(1091)}, Case{"event name", dlg.GetDlgItem(1088)},
                          Case{"marks grid", &dlg.Grid()}}) {
        SCOPED_TRACE(c.where);
        CPoint at = Middle(c.control);
        input.Click(at.x, at.y);
        Settle(app);
        // Escape comes both first and last, so a key that is only acted on after an Enter is
        // covered too.
        for (const char* key : {"Escape", "Return", "KP_Enter", "Escape"})
            ASSERT_TRUE(input.Key(key)) << key;
        Settle(app);
        EXPECT_TRUE(app.IsAlive(&dlg));
        EXPECT_TRUE(dlg.GetShownFlag());
        Fl_Window* win = WindowOf(&dlg);
        ASSERT_NE(win, nullptr);
        EXPECT_TRUE(win->shown());
        // The close steps never ran: no placement was written.
        std::vector<uint8_t> placement;
        // The profile entry is read with an empty section name, and its absence is the evidence
        // that no close path wrote it.
        EXPECT_FALSE(app.GetProfileBinary(u"", u"WindowPlacement", placement));
    }
    Shoot(x, "realinput_esc_kept_window.ppm");
    dlg.DestroyWindow();
}

// The keypad opened from the dialog takes Escape as a cancel, and the stored 7.45 mark must be
// left as it was.
TEST_F(FltkMarkDataRealInput, EscInADialogStillCancelsIt)
{
    VX_REAL_SCREEN(x, input);
    vxtest::AddLongJumpWithMark(doc, 7.45, 1.2);
    CLiteMarkDataDlg dlg;
    OpenShown(dlg, input);
    // A ModalScript holds a readiness test and an action; once armed, the action runs while the
    // keypad's own modal loop is showing it, and sets ran when done.
    ModalScript script;
    script.ready = [] { return ShownTop<CDataEntryDlg>() != nullptr; };
    script.run = [&] {
        Settle(app);
        Shoot(x, "realinput_keypad_before_esc.ppm");
        input.Key("Escape");
    };
    // Armed before the click that opens the keypad, so it is waiting when the keypad first shows.
    script.Arm();
    CPoint at = Middle(dlg.GetDlgItem(1425));
    input.Click(at.x, at.y);
    // Waits until the script has acted and no keypad is shown any more; ASSERT stops the case if
    // the keypad never went away.
    ASSERT_TRUE(Pump(app, [&] { return script.ran && !ShownTop<CDataEntryDlg>(); }));
    EXPECT_TRUE(dlg.GetShownFlag());
    EXPECT_DOUBLE_EQ(doc.GetAthlete(0, 0, 0, 0).m_marks[0].m_value, 7.45);
    dlg.DestroyWindow();
}

// Both the application's idea of the focus and FLTK's focus widget must point at the id field,
// since either can move without the other.
TEST_F(FltkMarkDataRealInput, FocusStartsInTheAthleteIdField)
{
    VX_REAL_SCREEN(x, input);
    CLiteMarkDataDlg dlg;
    OpenShown(dlg, input);
    CWnd* id = dlg.GetDlgItem(1090);
    EXPECT_EQ(app.Focus(), id);
    EXPECT_EQ(Fl::focus(), WidgetOf(id));
    Shoot(x, "realinput_focus_at_open.ppm");
    // Typed through the X server, so the text reaches the field as real key events rather than a
    // direct SetDlgItemText.
    ASSERT_TRUE(input.Type("1Z"));
    EXPECT_TRUE(Pump(app, [&] { return dlg.GetDlgItemText(1090) == CString(u"1Z"); }))
        << dlg.GetDlgItemText(1090).ToUtf8();
    // Control 1085 is checked right after typing, so whatever it reads is what the typing left
    // there.
    EXPECT_EQ(dlg.GetDlgItemText(1085), CString(u"1"));
    dlg.DestroyWindow();
}

// After a loaded value is backspaced away, Space presses the key the official sees focused; it
// never confirms the empty entry, which would erase the recorded mark and wind.
TEST_F(FltkMarkDataRealInput, KeypadSpacePressesTheFocusedKeyNeverAnEmptyEnter)
{
    struct Case {
        const char* name;
        bool clickBackspace; // the on-screen key, else the keyboard's
    };
    VX_REAL_SCREEN(x, input);
    // Each case builds its own document, folder and dialog, so what one backspace method leaves
    // behind cannot leak into the other.
    for (const Case& c : {Case{"on-screen backspace", true}, Case{"keyboard backspace", false}}) {
        SCOPED_TRACE(c.name);
        // Reset at the start of each case, before its dialog is opened.
        CLiteMarkDataDlg::ForgetPlacementRestored();
        CVextraDoc doc;
        doc.SetDataFolder((m_dir / "data").string());
        vxtest::AddLongJumpWithMark(doc, 7.45, 1.2);
        CLiteMarkDataDlg dlg;
        OpenShown(dlg, input, doc);
        struct Seen {
            bool enterFocusedAtOpen = false;
            bool sameFocusAtOpen = false;
            CString emptied;
            bool sameFocusAfter = false;
            bool openAfterSpace = false;
        } seen;
        ModalScript script;
        script.ready = [] { return ShownTop<CDataEntryDlg>() != nullptr; };
        script.run = [&] {
            auto* pad = ShownTop<CDataEntryDlg>();
            Settle(app);
            CWnd* enter = pad->GetDlgItem(KeyEnter);
            // Both the app focus and FLTK's focus widget must sit on Enter at opening, or Space
            // would press one key while the ring shows another.
            seen.enterFocusedAtOpen = app.Focus() == enter;
            seen.sameFocusAtOpen = Fl::focus() == WidgetOf(enter);
            Shoot(x, c.clickBackspace ? "realinput_keypad_open_a.ppm" : "realinput_keypad_open_b.ppm");
            CPoint back = Middle(pad->GetDlgItem(KeyBackspace));
            // The loaded 7.45 has four characters, so five backspaces empty the entry with one
            // press to spare; the 100 ms settle lets each press be handled before the next.
            for (int i = 0; i < 5; ++i) {
                if (c.clickBackspace)
                    input.Click(back.x, back.y);
                else
                    input.Key("BackSpace");
                Settle(app, 100);
            }
            seen.emptied = pad->Engine().GetEntry();
            input.Key("space");
            Settle(app);
            // The keypad still being up after Space is what proves the empty entry was not
            // confirmed.
            seen.openAfterSpace = app.IsAlive(pad) && pad->GetShownFlag();
            if (seen.openAfterSpace) {
                // Requires a non-null app focus as well, so a keypad that lost all focus cannot
                // pass by two nulls comparing equal.
                seen.sameFocusAfter = app.Focus() && Fl::focus() == WidgetOf(app.Focus());
                Shoot(x, c.clickBackspace ? "realinput_keypad_space_a.ppm" : "realinput_keypad_space_b.ppm");
                // Escape closes the keypad as a cancel, so the outer Pump can end and the mark and
                // wind are checked untouched.
                input.Key("Escape");
            }
        };
        script.Arm();
        CPoint at = Middle(dlg.GetDlgItem(1425));
        input.Click(at.x, at.y);
        ASSERT_TRUE(Pump(app, [&] { return script.ran && !ShownTop<CDataEntryDlg>(); }));
        EXPECT_TRUE(seen.enterFocusedAtOpen);
        EXPECT_TRUE(seen.sameFocusAtOpen) << "the focus ring is not on the key Space presses";
        EXPECT_TRUE(seen.emptied.IsEmpty()) << seen.emptied.ToUtf8();
        EXPECT_TRUE(seen.openAfterSpace) << "Space confirmed the emptied entry";
        EXPECT_TRUE(seen.sameFocusAfter);
        EXPECT_DOUBLE_EQ(doc.GetAthlete(0, 0, 0, 0).m_marks[0].m_value, 7.45);
        EXPECT_DOUBLE_EQ(doc.GetAthlete(0, 0, 0, 0).m_marks[0].m_wind, 1.2);
        dlg.DestroyWindow();
        // Flushed after destroying the dialog so the next case starts once the backend has
        // processed the closed window.
        CFltkBackend::Flush();
    }
}

// Typed digits and the point act as their keys and leave the focus where it was: Space then
// presses the key that had it (Enter at opening), never the last typed key again.
TEST_F(FltkMarkDataRealInput, KeypadTypedCharactersLeaveTheFocusOnEnter)
{
    struct Case {
        const char* typed;
        bool accepted; // Space confirms the entry and the keypad closes
        double stored; // the attempt's value afterwards
        const char* shot;
    };
    VX_REAL_SCREEN(x, input);
    // "45.12" is confirmed by Space and stored; "45.1" is refused with a message box, nothing is
    // stored and the value reads 0.0.
    for (const Case& c : {Case{"45.12", true, 45.12, "realinput_keypad_typed_45_12.ppm"},
                          Case{"45.1", false, 0.0, "realinput_keypad_typed_45_1.ppm"}}) {
        SCOPED_TRACE(c.typed);
        CLiteMarkDataDlg::ForgetPlacementRestored();
        // This local document shadows the fixture's, and no mark is added to it before the dialog
        // opens.
        CVextraDoc doc;
        doc.SetDataFolder((m_dir / "data").string());
        CLiteMarkDataDlg dlg;
        OpenShown(dlg, input, doc);
        struct Seen {
            CString typed;
            bool enterFocusedAfterTyping = false;
            bool sameFocus = false;
            CString afterSpace;
            CString boxText;
        } seen;
        // The message box script is armed only inside the keypad script, just before Space, so it
        // acts on a box raised from within the keypad's modal loop.
        ModalScript box;
        box.ready = [] { return ShownTop<CPlainMessageBoxDlg>() != nullptr; };
        box.run = [&] {
            Settle(app);
            CString caption;
            UINT type = 0;
            ShownTop<CPlainMessageBoxDlg>()->DescribeAsBox(seen.boxText, caption, type);
            Shoot(x, "realinput_keypad_typed_box.ppm");
            input.Key("Return");
        };
        ModalScript script;
        script.ready = [] { return ShownTop<CDataEntryDlg>() != nullptr; };
        script.run = [&] {
            auto* pad = ShownTop<CDataEntryDlg>();
            Settle(app);
            EXPECT_TRUE(input.Type(c.typed));
            Settle(app);
            seen.typed = pad->Engine().GetEntry();
            CWnd* enter = pad->GetDlgItem(KeyEnter);
            seen.enterFocusedAfterTyping = app.Focus() == enter;
            seen.sameFocus = Fl::focus() == WidgetOf(enter);
            Shoot(x, c.shot);
            box.Arm();
            input.Key("space");
            // Waits for whichever comes first: the box having been answered, or the keypad having
            // gone away after accepting.
            Pump(app, [&] { return box.ran || !app.IsAlive(pad) || !pad->GetShownFlag(); });
            Settle(app);
            // Only a keypad still shown is read and cancelled; in the accepted case it has already
            // closed.
            if (app.IsAlive(pad) && pad->GetShownFlag()) {
                seen.afterSpace = pad->Engine().GetEntry();
                input.Key("Escape");
            }
        };
        script.Arm();
        CPoint at = Middle(dlg.GetDlgItem(1425));
        input.Click(at.x, at.y);
        ASSERT_TRUE(Pump(app, [&] { return script.ran && !ShownTop<CDataEntryDlg>(); }));
        EXPECT_EQ(seen.typed.ToUtf8(), c.typed);
        EXPECT_TRUE(seen.enterFocusedAfterTyping) << "a typed key took the focus";
        EXPECT_TRUE(seen.sameFocus) << "the focus ring is not on Enter";
        if (c.accepted) {
            EXPECT_FALSE(box.ran) << seen.boxText.ToUtf8();
        } else {
            EXPECT_TRUE(box.ran) << "Space did not press Enter";
            EXPECT_NE(seen.boxText.Find(u"Bad Metric Format"), -1) << seen.boxText.ToUtf8();
            // The entry after Space must equal the typed text, so Space added no character of its
            // own.
            EXPECT_EQ(seen.afterSpace.ToUtf8(), c.typed) << "Space pressed a digit";
        }
        // A tolerance is used so both the stored 45.12 and the untouched 0.0 compare without exact
        // floating equality.
        EXPECT_NEAR(doc.GetAthlete(0, 0, 0, 0).m_marks[0].m_value, c.stored, 1e-9);
        dlg.DestroyWindow();
        CFltkBackend::Flush();
    }
}

// A keypad opened on the recorded 7.77 takes 6.95 typed or clicked as a new entry, and Enter
// records 6.95, never the old value.
TEST_F(FltkMarkDataRealInput, KeypadOpenedOnAMarkTakesTheTypedOneInstead)
{
    // Each case opens the keypad on a recorded 7.77 with wind 0.5 and enters 6.95 either by
    // clicking the keys or by typing.
    struct Case {
        const char* name;
        bool click; // the on-screen keys, else the keyboard
        const char* shot;
    };
    VX_REAL_SCREEN(x, input);
    for (const Case& c : {Case{"typed", false, "realinput_keypad_loaded_typed.ppm"},
                          Case{"clicked", true, "realinput_keypad_loaded_clicked.ppm"}}) {
        SCOPED_TRACE(c.name);
        CLiteMarkDataDlg::ForgetPlacementRestored();
        CVextraDoc doc;
        doc.SetDataFolder((m_dir / "data").string());
        vxtest::AddLongJumpWithMark(doc, 7.77, 0.5);
        CLiteMarkDataDlg dlg;
        OpenShown(dlg, input, doc);
        CString atOpen, entered;
        ModalScript script;
        script.ready = [] { return ShownTop<CDataEntryDlg>() != nullptr; };
        script.run = [&] {
            auto* pad = ShownTop<CDataEntryDlg>();
            Settle(app);
            // The display is read before any key is pressed, so the check on 7.77 shows what the
            // keypad loaded.
            atOpen = pad->GetDlgItemText(DisplayControl);
            if (c.click) {
                // Clicked in the order 6, point, 9, 5, with a settle after each so the clicks are
                // not merged.
                for (int key : {KeyDigit6, KeyPoint, KeyDigit9, KeyDigit5}) {
                    CPoint at = Middle(pad->GetDlgItem(key));
                    input.Click(at.x, at.y);
                    Settle(app, 100);
                }
            } else {
                EXPECT_TRUE(input.Type("6.95"));
                Settle(app);
            }
            entered = pad->GetDlgItemText(DisplayControl);
            Shoot(x, c.shot);
            if (c.click) {
                CPoint at = Middle(pad->GetDlgItem(KeyEnter));
                input.Click(at.x, at.y);
            } else {
                input.Key("Return");
            }
            // The keypad ends its modal loop once this script returns: what the test waits for is
            // the Enter it drove, which ends the dialog.
            if (!Pump(app, [&] { return pad->ModalResult() != -1; }))
                input.Key("Escape");
        };
        script.Arm();
        CPoint at = Middle(dlg.GetDlgItem(1425));
        input.Click(at.x, at.y);
        ASSERT_TRUE(Pump(app, [&] { return script.ran && !ShownTop<CDataEntryDlg>(); }));
        EXPECT_EQ(atOpen.ToUtf8(), "7.77");
        EXPECT_EQ(entered.ToUtf8(), "6.95");
        EXPECT_DOUBLE_EQ(doc.GetAthlete(0, 0, 0, 0).m_marks[0].m_value, 6.95);
        // The wind is checked too: replacing the value must keep the 0.5 recorded with the old
        // mark.
        EXPECT_DOUBLE_EQ(doc.GetAthlete(0, 0, 0, 0).m_marks[0].m_wind, 0.5);
        dlg.DestroyWindow();
        CFltkBackend::Flush();
    }
}

// Moves the dialog with the window manager, closes it through the window's close callback, then
// opens a new dialog and expects it at the moved position.
TEST_F(FltkMarkDataRealInput, AMoveByTheWindowManagerIsKeptAndComesBack)
{
    VX_REAL_SCREEN(x, input);
    VX_WINDOW_MANAGER(wm);
    CPoint moved(230, 170);
    {
        CLiteMarkDataDlg dlg;
        OpenShown(dlg, input);
        auto win = input.Find(dlg.GetWindowText().ToUtf8());
        ASSERT_TRUE(win);
        ASSERT_TRUE(input.MoveWindow(win->id, moved.x, moved.y));
        CRect r;
        // Polls until X reports a new x and the dialog's rectangle agrees: its left with the
        // window's x and its bottom with the window's y plus height.
        ASSERT_TRUE(Pump(app, [&] {
            auto now = input.Find(dlg.GetWindowText().ToUtf8());
            dlg.GetWindowRect(&r);
            return now && now->x != win->x && r.left == now->x && r.bottom == now->y + now->height;
        })) << "window rectangle " << r.left << "," << r.top << " did not follow the window";
        auto now = input.Find(dlg.GetWindowText().ToUtf8());
        ASSERT_TRUE(now);
        // The position X actually reports after the move, not the 230,170 that was asked for, is
        // what the reopened dialog must match.
        moved = CPoint(now->x, now->y);
        CRect client = r;
        EXPECT_EQ(client.Width(), now->width);
        CWnd::Placement placement;
        ASSERT_TRUE(dlg.GetWindowPlacement(&placement));
        EXPECT_EQ(placement.rcNormal, r);
        Shoot(x, "realinput_moved_by_wm.ppm");
        // The close box: the window's closing steps save the placement.
        Fl_Window* fw = WindowOf(&dlg);
        ASSERT_NE(fw, nullptr);
        // Running the window's callback stands in for the close box, and PumpPending lets the
        // resulting close steps finish before the dialog is destroyed.
        fw->do_callback();
        app.PumpPending();
        dlg.DestroyWindow();
        CFltkBackend::Flush();
    }
    // Reset before reopening, so the new dialog starts the same way as the first.
    CLiteMarkDataDlg::ForgetPlacementRestored();
    CLiteMarkDataDlg again;
    OpenShown(again, input);
    auto win = input.Find(again.GetWindowText().ToUtf8());
    ASSERT_TRUE(win);
    // Polls because the window manager maps and places the new window asynchronously; win is
    // re-read each time so the failure message shows the last position seen.
    EXPECT_TRUE(Pump(app, [&] {
        win = input.Find(again.GetWindowText().ToUtf8());
        return win && win->x == moved.x && win->y == moved.y;
    })) << "came back at " << win->x << "," << win->y << ", not " << moved.x << "," << moved.y;
    Shoot(x, "realinput_reopened_where_moved.ppm");
    again.DestroyWindow();
}

// Boxes appear over the window that raised them (over the screen when none is up) with their
// buttons in the middle, also while the hidden frame is the main window.
TEST_F(FltkMarkDataRealInput, BoxesAreCentredOverTheirWindowAndTheFrameIsNeverMapped)
{
    VX_REAL_SCREEN(x, input);
    CMainFrame frame;
    // The frame is loaded and shown as the main window, yet no X window may be viewable, which the
    // loop over all windows checks.
    ASSERT_TRUE(frame.LoadFrame(&doc, nullptr));
    frame.ShowWindow(SW_SHOW);
    app.m_pMainWnd = &frame;
    CFltkBackend::Flush();
    Settle(app);
    for (const auto& w : input.Windows())
        EXPECT_FALSE(w.viewable) << "a window is mapped at " << w.x << "," << w.y << " size " << w.width << "x"
                                 << w.height;
    Shoot(x, "realinput_frame_not_mapped.ppm");

    struct Case {
        const char* name;
        bool window;
    };
    for (const Case& c : {Case{"over the screen", false}, Case{"over the window", true}}) {
        SCOPED_TRACE(c.name);
        CLiteMarkDataDlg dlg;
        // With no dialog up the reference is the whole 1280x1024 screen, whose middle is 640,512;
        // otherwise it is the dialog's rectangle after moving it to 60,90.
        CRect over(0, 0, 1280, 1024);
        if (c.window) {
            OpenShown(dlg, input);
            dlg.MoveWindow(60, 90, dlg.PlaceInParent().Width(), dlg.PlaceInParent().Height());
            CFltkBackend::Flush();
            dlg.GetWindowRect(&over);
        }
        struct Seen {
            CRect box;
            CRect ok;
            bool viewable = false;
        } seen;
        ModalScript script;
        script.ready = [] { return ShownTop<CPlainMessageBoxDlg>() != nullptr; };
        script.run = [&] {
            auto* box = ShownTop<CPlainMessageBoxDlg>();
            Settle(app);
            box->GetWindowRect(&seen.box);
            seen.ok = OnScreen(box->GetDlgItem(IDOK));
            // The box is found by the title "VextraLite", and it counts as viewable only if X
            // shows it at the same top-left as its own window rectangle.
            auto w = input.Find("VextraLite");
            seen.viewable = w && w->viewable && w->x == seen.box.left && w->y == seen.box.top;
            Shoot(x, c.window ? "realinput_box_over_window.ppm" : "realinput_box_over_screen.ppm");
            // The pointer is moved to the box's middle before Return is pressed.
            input.MoveMouse((seen.box.left + seen.box.right) / 2, (seen.box.top + seen.box.bottom) / 2);
            Settle(app, 100);
            input.Key("Return");
        };
        script.Arm();
        // Blocks until the script presses Return inside the box's modal loop, so no Pump is needed
        // before checking its answer.
        int answer = app.PlainMessageBox(nullptr, CString(u"Please make a selection."), MB_OK | MB_ICONINFORMATION);
        EXPECT_TRUE(script.ran);
        EXPECT_EQ(answer, IDOK);
        EXPECT_TRUE(seen.viewable);
        int boxMidX = (seen.box.left + seen.box.right) / 2, boxMidY = (seen.box.top + seen.box.bottom) / 2;
        // Middles are halved with integer division, so a difference of up to one pixel is allowed
        // for an odd width or height.
        EXPECT_LE(std::abs(boxMidX - (over.left + over.right) / 2), 1) << boxMidX;
        EXPECT_LE(std::abs(boxMidY - (over.top + over.bottom) / 2), 1) << boxMidY;
        EXPECT_LE(std::abs((seen.ok.left + seen.ok.right) / 2 - boxMidX), 1)
            << "button at " << seen.ok.left << ".." << seen.ok.right << " in a box " << seen.box.left << ".."
            << seen.box.right;
        if (c.window)
            dlg.DestroyWindow();
    }
    // Cleared before destroying the frame, so the app does not refer to it while it is torn down.
    app.m_pMainWnd = nullptr;
    frame.DestroyWindow();
}

} // namespace
