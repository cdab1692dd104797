// The distance-event data screen as a real window on a virtual X server: the grid with the
// athlete's marks, the clock turned red near the end, a picture on every tool-bar button, a foul
// clicked with the mouse; then a screenshot.
#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include <FL/Fl.H>

#include "app/CVextraAppBase.h"
#include "app/ProgramArt.h"
#include "foundation/BuiltInDefaults.h"
#include "foundation/DataFolder.h"
#include "foundation/KRNode.h"
#include "fulledition/AthleteDataScreen.h"
#include "fulledition/AthleteTimer.h"
#include "fulledition/CHorizontalDataDlg.h"
#include "model/JumpBoards.h"
#include "platform/CToolBar.h"
#include "platform/CWinApp.h"
#include "platform/fltk/FltkBackend.h"
#include "results/ResultsServices.h"
#include "tests/support/ConfigHome.h"
#include "tests/fulledition/FltkDataScreenFixture.h"
#include "tests/support/FltkTestWindows.h"
#include "tests/support/TestFiles.h"
#include "tests/support/XvfbDisplay.h"

namespace {

using vxtest::ClickControl;
using vxtest::DarkerThan;
using vxtest::OnScreen;
using vxtest::SaveShot;

int RedIn(const vxtest::XvfbDisplay::Image& shot, const CRect& r)
{
    int red = 0;
    for (int y = std::max(0L, static_cast<long>(r.top)); y < r.bottom && y < shot.height; ++y)
        for (int x = std::max(0L, static_cast<long>(r.left)); x < r.right && x < shot.width; ++x) {
            const uint32_t p = shot.At(x, y);
            if (((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) < 60 && (p & 0xFF) < 60)
                ++red;
        }
    return red;
}

class FltkHorizontalScreen : public vxtest::FltkDataScreenFixture {
};

TEST_F(FltkHorizontalScreen, MarksClockBarAndAFoulClicked)
{
    VX_SCREEN(x, 1280, 1024);
    CFltkBackend backend;
    InstallResultsServices();
    CVextraDoc doc;
    doc.SetDataFolder((m_dir / "data").string());
    doc.AddEvent(1, 1, 1);
    doc.GetEvent(0).m_name = u"Long Jump";
    doc.GetRound(0, 0).m_eventType = EventLongJump;
    CVXFlight& flight = doc.GetFlight(0, 0, 0);
    flight.m_horizontal.m_prelimAttempts = 3;
    flight.AddAthlete();
    CAthlete& athlete = flight.m_athletes[0];
    athlete.m_id = u"17";
    athlete.m_lastName = u"Smith";
    athlete.m_firstName = u"Ann";
    athlete.m_status = StatusCompeting;
    CMark mark;
    mark.m_value = 7.45;
    mark.m_wind = 1.2;
    athlete.m_marks.Add(mark);
    AthleteTimerSeconds = 10;

    // The clock counts whole seconds of real time from the opening: the screen is opened and the
    // clock ticked within one second, opened again when a second boundary (or a slow machine) came
    // between them.
    CHorizontalDataDlg dlg;
    dlg.m_pDoc = &doc;
    dlg.m_eventIndex = dlg.m_roundIndex = dlg.m_flightIndex = dlg.m_athleteIndex = 0;
    for (int opening = 1;; ++opening) {
        const int64_t opened = AthleteClockNow();
        ASSERT_TRUE(dlg.Create(CHorizontalDataDlg::IDD));
        dlg.ShowWindow(SW_SHOW);
        dlg.SendMessage(WM_TIMER, AthleteData::ClockTimerId);
        if (AthleteClockNow() == opened || opening == 20)
            break;
        dlg.DestroyWindow();
    }
    app.OnIdle(0);
    CFltkBackend::Flush();

    vxtest::XvfbDisplay::Image shot;
    ASSERT_TRUE(x.Screenshot(shot)) << x.Error();
    // The mark's cell shows its text; the clock is red with ten seconds left.
    CRect cell, grid;
    ASSERT_TRUE(dlg.Grid().GetCellRect(1, 1, &cell));
    dlg.Grid().GetWindowRect(&grid);
    cell.OffsetRect(grid.left, grid.top);
    EXPECT_GT(DarkerThan(shot, cell, 80), 10);
    EXPECT_EQ(dlg.Clock().GetWindowText(), CString(u"00:10"));
    EXPECT_GT(RedIn(shot, OnScreen(&dlg, &dlg.Clock())), 50);
    // Every tool-bar button shows a picture.
    CToolBar& bar = dlg.Bar();
    const CRect place = OnScreen(&dlg, &bar);
    const uint32_t face = shot.At(place.right - 4, (place.top + place.bottom) / 2);
    for (int i = 0; i < bar.GetCount(); ++i) {
        const UINT id = bar.GetItemID(i);
        if (!id)
            continue;
        CRect b = bar.GetItemRect(i);
        b.OffsetRect(place.left, place.top);
        EXPECT_GT(shot.CountOther(b.left, b.top, b.right, b.bottom, face), b.Width() * b.Height() / 20)
            << "button " << id << " shows no picture";
    }
    // The status line shows its text.
    EXPECT_GT(DarkerThan(shot, OnScreen(&dlg, dlg.GetDlgItem(CHorizontalDataDlg::IdStatus)), 80), 0);

    // A foul on the selected next attempt, clicked with the mouse.
    ASSERT_TRUE(ClickControl(dlg.GetDlgItem(CHorizontalDataDlg::IdFoul)));
    app.PumpPending();
    ASSERT_EQ(athlete.m_marks.GetSize(), 2);
    EXPECT_EQ(athlete.m_marks[1].m_value, MarkFoul);
    EXPECT_EQ(dlg.Grid().GetItemText(2, 1), CString(u"X"));
    CFltkBackend::Flush();
    ASSERT_TRUE(x.Screenshot(shot)) << x.Error();
    ASSERT_TRUE(dlg.Grid().GetCellRect(2, 1, &cell));
    cell.OffsetRect(grid.left, grid.top);
    EXPECT_GT(DarkerThan(shot, cell, 80), 5);
    SaveShot(shot, "horizontal_data_screen.ppm");
    dlg.DestroyWindow();
    CFltkBackend::Flush();
}

} // namespace
