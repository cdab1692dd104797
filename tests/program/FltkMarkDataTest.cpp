// The mark-data window as a real window on a virtual X server: an ID typed on the keyboard, the
// keypad opened and a mark clicked in, the window closed with its close box; then the log, the
// stored athlete and a screenshot.
#include <algorithm>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Window.H>

#include "app/CDataEntryEngine.h"
#include "program/CLiteMarkDataDlg.h"
#include "platform/CToolBar.h"
#include "platform/CWinApp.h"
#include "platform/fltk/FltkBackend.h"
#include "tests/program/FltkProgramFixture.h"
#include "tests/support/FltkTestWindows.h"
#include "tests/support/TestFiles.h"
#include "tests/support/XvfbDisplay.h"

namespace {

using vxtest::ClickControl;
using vxtest::DarkerThan;
using vxtest::FindWidget;
using vxtest::OnScreen;
using vxtest::SaveShot;
using vxtest::TypeInto;
using vxtest::WindowOf;

// Every label shows its text at its left end (nothing painted over it), and every group box's
// caption rises above its frame line instead of sitting inside the frame.
void ExpectLabelsAndCaptionsDrawn(CWnd* dlg, const vxtest::XvfbDisplay::Image& shot)
{
    for (CWnd* c : dlg->Children()) {
        if (!c->GetShownFlag() || c->GetWindowText().IsEmpty())
            continue;
        CRect r = OnScreen(dlg, c);
        if (c->Kind() == WndKind::Static) {
            int dark = shot.CountDark(r.left, r.top, r.left + std::min(24, static_cast<int>(r.Width())), r.bottom);
            EXPECT_GT(dark, 0) << "label " << c->GetDlgCtrlID() << " \"" << c->GetWindowText().ToUtf8()
                               << "\" shows no text at its left end";
        } else if (c->Kind() == WndKind::GroupBox) {
            const CFont* f = c->GetFont();
            CSize text = CWinApp::Current()->Backend()->TextExtent(c->GetWindowText(),
                                                                   f ? f->PixelHeight() : 13, false);
            int dark = shot.CountDark(r.left + 4, r.top, r.left + 16 + text.cx, r.top + text.cy / 2 - 1);
            EXPECT_GT(dark, 0) << "group caption \"" << c->GetWindowText().ToUtf8() << "\" is not on its frame line";
        }
    }
}

using FltkMarkData = vxtest::FltkProgramFixture;

TEST_F(FltkMarkData, TypeAnIdEnterAMarkAndClose)
{
    VX_SCREEN(x, 1280, 1024);
    CFltkBackend backend;
    CLiteMarkDataDlg dlg;
    dlg.m_pDoc = &doc;
    ASSERT_TRUE(dlg.Create(CLiteMarkDataDlg::IDD));
    dlg.ShowWindow(SW_SHOW);
    app.OnIdle(0);
    CFltkBackend::Flush();

    // The docked bar at the top: a picture on every button, the send button greyed while no
    // scoreboard is loaded, nothing of the bar painted over the labels below it.
    {
        vxtest::XvfbDisplay::Image shown;
        ASSERT_TRUE(x.Screenshot(shown)) << x.Error();
        CToolBar& bar = dlg.Bar();
        CRect place = OnScreen(&dlg, &bar);
        EXPECT_EQ(place.Height(), 64 + 7 + 4);
        uint32_t face = shown.At(place.right - 10, (place.top + place.bottom) / 2);
        Fl_Window* win = WindowOf(&dlg);
        ASSERT_NE(win, nullptr);
        Fl_Widget* barWidget = FindWidget(win, &bar);
        ASSERT_NE(barWidget, nullptr);
        ASSERT_NE(barWidget->as_group(), nullptr);
        for (int i = 0; i < bar.GetCount(); ++i) {
            UINT id = bar.GetItemID(i);
            if (!id)
                continue;
            CRect b = bar.GetItemRect(i);
            b.OffsetRect(place.left, place.top);
            EXPECT_TRUE(place.PtInRect(CPoint(b.left, b.top)) && place.PtInRect(CPoint(b.right - 1, b.bottom - 1)))
                << "button " << id << " lies outside the bar";
            EXPECT_GT(shown.CountOther(b.left, b.top, b.right, b.bottom, face), b.Width() * b.Height() / 20)
                << "button " << id << " shows no picture";
            bool enabled = bar.FindButton(id)->enabled;
            EXPECT_EQ(enabled, id != CLiteMarkDataDlg::CmdSendMark) << "button " << id;
            bool found = false;
            Fl_Group* g = barWidget->as_group();
            for (int k = 0; k < g->children(); ++k) {
                if (reinterpret_cast<uintptr_t>(g->child(k)->user_data()) != id)
                    continue;
                found = true;
                EXPECT_EQ(g->child(k)->active() != 0, enabled) << "button " << id;
            }
            EXPECT_TRUE(found) << "button " << id;
        }
        ExpectLabelsAndCaptionsDrawn(&dlg, shown);
    }

    ASSERT_TRUE(TypeInto(dlg.GetDlgItem(1090), "17"));
    ASSERT_TRUE(TypeInto(dlg.GetDlgItem(1091), "Smith"));
    ASSERT_TRUE(TypeInto(dlg.GetDlgItem(1092), "Ann"));
    app.PumpPending();
    EXPECT_EQ(dlg.GetDlgItemText(1090), CString(u"17"));
    EXPECT_EQ(dlg.GetDlgItemText(1091), CString(u"Smith"));

    // The keypad is modal: its keys are clicked from inside its own loop.
    struct Script {
        CLiteMarkDataDlg* owner;
        bool ran = false;
        bool allClicked = true;
    } script{&dlg};
    Fl::add_timeout(
        0.3,
        [](void* data) {
            auto* s = static_cast<Script*>(data);
            CWnd* pad = nullptr;
            for (CWnd* top : CWinApp::Current()->TopLevelWindows())
                if (top != s->owner && top->GetDlgItem(KeyEnter) && top->GetShownFlag())
                    pad = top;
            s->ran = true;
            if (!pad) {
                s->allClicked = false;
                return;
            }
            for (int key : {KeyDigit7, KeyPoint, KeyDigit4, KeyDigit5, KeyEnter})
                s->allClicked = ClickControl(pad->GetDlgItem(key)) && s->allClicked;
        },
        &script);
    ASSERT_TRUE(ClickControl(dlg.GetDlgItem(1425)));
    app.PumpPending();
    EXPECT_TRUE(script.ran);
    EXPECT_TRUE(script.allClicked);
    EXPECT_EQ(dlg.Grid().GetItemText(1, 1), CString(u"7.45"));
    EXPECT_DOUBLE_EQ(doc.GetAthlete(0, 0, 0, 0).m_marks[0].m_value, 7.45);
    CFltkBackend::Flush();

    CRect client;
    dlg.GetWindowRect(&client);
    vxtest::XvfbDisplay::Image shot;
    ASSERT_TRUE(x.Screenshot(shot)) << x.Error();
    std::vector<uint32_t> seen;
    for (int y = std::max(0, client.top); y < std::min(shot.height, client.bottom); y += 3)
        for (int xx = std::max(0, client.left); xx < std::min(shot.width, client.right); xx += 3)
            if (std::find(seen.begin(), seen.end(), shot.At(xx, y)) == seen.end())
                seen.push_back(shot.At(xx, y));
    EXPECT_GE(seen.size(), 3u); // frames, texts and the face: the window is drawn
    // The grid's data cell holds dark text pixels where the mark is shown.
    CRect cell;
    ASSERT_TRUE(dlg.Grid().GetCellRect(1, 1, &cell));
    CRect grid;
    dlg.Grid().GetWindowRect(&grid);
    cell.OffsetRect(grid.left, grid.top);
    EXPECT_GT(DarkerThan(shot, cell, 80), 10);
    SaveShot(shot, "mark_data_window.ppm");

    // The close box.
    Fl_Window* win = WindowOf(&dlg);
    ASSERT_NE(win, nullptr);
    win->do_callback();
    app.PumpPending();
    EXPECT_FALSE(dlg.GetShownFlag());
    EXPECT_EQ(doc.GetAthlete(0, 0, 0, 0).m_firstName, CString(u"Ann"));
    std::vector<uint8_t> placement;
    EXPECT_TRUE(app.GetProfileBinary(u"", u"WindowPlacement", placement));
    EXPECT_EQ(placement.size(), 44u);

    vxtest::Bytes log = vxtest::ReadBytes(CString(app.GetLogPath()).ToUtf8());
    std::string text(log.begin(), log.end());
    EXPECT_NE(text.find("(1, 1, 1 ) Ann Smith - Attempt 1: Mark (Manual): 7.45\r\n"), std::string::npos) << text;
    dlg.DestroyWindow();
    CFltkBackend::Flush();
}

} // namespace
