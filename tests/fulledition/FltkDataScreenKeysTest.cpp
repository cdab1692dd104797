// The full-edition data screens swallow Enter and Esc: real key presses through the X server, with
// the focus on the marks grid or the screen, leave the screen open.
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include "app/CVextraAppBase.h"
#include "app/ProgramArt.h"
#include "foundation/BuiltInDefaults.h"
#include "foundation/DataFolder.h"
#include "foundation/KRNode.h"
#include "fulledition/CHorizontalDataDlg.h"
#include "fulledition/CVerticalDataDlg.h"
#include "model/JumpBoards.h"
#include "platform/CWinApp.h"
#include "platform/fltk/FltkBackend.h"
#include "results/ResultsServices.h"
#include "tests/support/ConfigHome.h"
#include "tests/fulledition/FltkDataScreenFixture.h"
#include "tests/support/FltkTestWindows.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/XClient.h"
#include "tests/support/XvfbDisplay.h"

namespace {

using vxtest::OnScreen;
using vxtest::WindowOf;
using vxtest::Settle;

// Adds nothing to the shared fixture; it exists only to give these tests their own suite name.
class FltkDataScreenKeys : public vxtest::FltkDataScreenFixture {
};

TEST_F(FltkDataScreenKeys, EnterAndEscNeverCloseEitherScreen)
{
    // Declares x, the virtual display used for screenshots, and input, which sends real clicks and
    // key presses through it.
    VX_SCREEN_WITH_INPUT(x, input, 1280, 1024);
    CFltkBackend backend;
    InstallResultsServices();

    struct Case {
        const char* name;
        unsigned eventType;
    };
    // Each case builds a fresh document with one event, round, flight and competing athlete.
    // Prelim attempts serve the distance screen and the 1.80 bar height serves the height screen.
    for (const Case& c : {Case{"distance screen", EventLongJump}, Case{"height screen", EventHighJump}}) {
        SCOPED_TRACE(c.name);
        CVextraDoc doc;
        doc.SetDataFolder((m_dir / "data").string());
        doc.AddEvent(1, 1, 1);
        doc.GetRound(0, 0).m_eventType = c.eventType;
        CVXFlight& flight = doc.GetFlight(0, 0, 0);
        flight.m_horizontal.m_prelimAttempts = 3;
        flight.m_vertical.m_barHeights.Add(1.80);
        flight.AddAthlete();
        flight.m_athletes[0].m_id = u"17";
        flight.m_athletes[0].m_status = StatusCompeting;

        // The dialog is owned through its CDialog base. grid points into that dialog, so it is
        // valid only while screen holds it.
        std::unique_ptr<CDialog> screen;
        CGridCtrl* grid = nullptr;
        if (c.eventType == EventLongJump) {
            auto h = std::make_unique<CHorizontalDataDlg>();
            h->m_pDoc = &doc;
            h->m_eventIndex = h->m_roundIndex = h->m_flightIndex = h->m_athleteIndex = 0;
            ASSERT_TRUE(h->Create(CHorizontalDataDlg::IDD));
            grid = &h->Grid();
            screen = std::move(h);
        } else {
            auto v = std::make_unique<CVerticalDataDlg>();
            v->m_pDoc = &doc;
            v->m_eventIndex = v->m_roundIndex = v->m_flightIndex = v->m_athleteIndex = 0;
            ASSERT_TRUE(v->Create(CVerticalDataDlg::IDD));
            grid = &v->Grid();
            screen = std::move(v);
        }
        screen->ShowWindow(SW_SHOW);
        app.OnIdle(0);
        CFltkBackend::Flush();
        Settle(app, 300);

        CRect g = OnScreen(grid);
        // Clicks the grid's horizontal middle, 5 pixels below its top edge, so keyboard focus is
        // on the grid before the keys go out.
        input.Click((g.left + g.right) / 2, g.top + 5);
        Settle(app, 200);
        // Escape, Return, Escape: each press must be accepted by the input client, and the screen
        // must outlive all three.
        for (const char* key : {"Escape", "Return", "Escape"})
            ASSERT_TRUE(input.Key(key)) << key;
        Settle(app, 400);
        // The screen is checked three ways: the app still knows the object, its shown flag is set,
        // and its window is still mapped.
        EXPECT_TRUE(app.IsAlive(screen.get()));
        EXPECT_TRUE(screen->GetShownFlag());
        Fl_Window* win = WindowOf(screen.get());
        ASSERT_NE(win, nullptr);
        EXPECT_TRUE(win->shown());
        CFltkBackend::Flush();
        vxtest::XvfbDisplay::Image shot;
        // A failed screenshot is not a test failure; the image is only saved for inspection.
        if (x.Screenshot(shot))
            vxtest::SaveShot(shot, c.eventType == EventLongJump ? "realinput_distance_screen_keys.ppm"
                                                                : "realinput_height_screen_keys.ppm");
        // Destroys the window and flushes the backend while doc is still alive, so the next case
        // starts with no window left from this one.
        screen->DestroyWindow();
        CFltkBackend::Flush();
    }
}

} // namespace
