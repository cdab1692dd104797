// The one-line texts at the top of the program's dialogs, given more than their line holds, under a
// window manager: the results dialog's framed board name stays inside its frame, and the laser
// set-up's and the control points' event line "name (event,round,flight)" stays off the controls
// below it. Each dialog keeps a screenshot under the build folder.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "links/CPreferencesScoreboardResultsDlg.h"
#include "links/CSetupTacheonControlsDlg.h"
#include "links/CSetupTacheonDlg.h"
#include "model/CVextraDoc.h"
#include "platform/CDialog.h"
#include "platform/CWinApp.h"
#include "platform/fltk/FltkBackend.h"
#include "tests/program/FltkProgramFixture.h"
#include "tests/support/XClient.h"
#include "tests/support/XvfbDisplay.h"

// The toolkit's headers come last: X11 defines macros (None) that our names use.
#include "tests/support/FltkTestWindows.h"

namespace {

using Image = vxtest::XvfbDisplay::Image;
using vxtest::FirstInkRow;
using vxtest::Ink;

constexpr const char* kBoardName = "Field board beside the long jump pit at the north end of the stadium";
constexpr const char* kEventName = "Discus Throw Women Final of the Indoor Championships, Second Day, Cage Two";

class FltkTextInside : public vxtest::FltkProgramFixture {
protected:
    FltkTextInside() : FltkProgramFixture({.jumpBoards = true, .fonts = true}) {}
    void SetUp() override
    {
        FltkProgramFixture::SetUp();
        // A throw, so the laser set-up keeps its circle radius right under the event line.
        doc.AddEvent(12, 1, 2);
        doc.GetEvent(0).m_name = CString(kEventName);
        doc.GetRound(0, 0).m_eventType = EventDiscusThrow;
        doc.GetFlight(0, 0, 0).m_units = UnitsMetric;
    }
};

// How far below the control the nearest shown control beside it in the dialog starts.
int RoomBelow(CDialog& dlg, CWnd* line)
{
    const CRect r = line->PlaceInParent();
    int room = 1000;
    for (CWnd* c : dlg.Children()) {
        const CRect o = c->PlaceInParent();
        if (c == line || !c->GetShownFlag() || o.top < r.bottom || o.right <= r.left || o.left >= r.right)
            continue;
        room = std::min(room, static_cast<int>(o.top - r.bottom));
    }
    return room;
}

TEST_F(FltkTextInside, TheTopLineOfADialogStaysInsideItsPlace)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(x, input, wm, 1024, 768);
    CFltkBackend backend;
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CDialog>()> make;
        int line;
        bool framed;
    };
    const std::vector<Case> cases = {
        {"scoreboard results",
         [] {
             auto d = std::make_unique<CPreferencesScoreboardResultsDlg>();
             d->m_name = CString(kBoardName);
             return std::unique_ptr<CDialog>(std::move(d));
         },
         CPreferencesScoreboardResultsDlg::IdName, true},
        {"laser set-up",
         [&] {
             auto d = std::make_unique<CSetupTacheonDlg>(nullptr);
             d->m_pDoc = &doc;
             return std::unique_ptr<CDialog>(std::move(d));
         },
         CSetupTacheonDlg::IdEventLine, false},
        {"laser set-up controls",
         [&] {
             auto d = std::make_unique<CSetupTacheonControlsDlg>(nullptr);
             d->m_pDoc = &doc;
             return std::unique_ptr<CDialog>(std::move(d));
         },
         CSetupTacheonControlsDlg::IdEventLine, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CDialog> dlg = c.make();
        std::string text;
        int above = 0, below = 0, inside = 0, firstRow = -1, room = 0;
        vxtest::ModalScript script;
        script.ready = [&] {
            return vxtest::ModalShown(app, dlg.get()) && vxtest::HoldsKeyboard(app, input, dlg.get());
        };
        script.run = [&] {
            vxtest::Settle(app, 200);
            std::string shotName = std::string("textinside_") + c.name + ".ppm";
            std::replace(shotName.begin(), shotName.end(), ' ', '_');
            const Image shot = vxtest::Shoot(x, shotName.c_str());
            CWnd* line = dlg->GetDlgItem(c.line);
            text = line->GetWindowText().ToUtf8();
            CRect client;
            dlg->GetWindowRect(&client);
            const uint32_t face = shot.At(client.left + 2, client.top + 2);
            const CRect r = vxtest::OnScreen(line);
            room = RoomBelow(*dlg, line);
            above = Ink(shot, CRect(r.left, client.top, r.right, r.top), face);
            below = Ink(shot, CRect(r.left, r.bottom, r.right, r.bottom + room), face);
            // Inside the frame of a framed line.
            const int inset = c.framed ? 1 : 0;
            const CRect in(r.left + inset, r.top + inset, r.right - inset, r.bottom - inset);
            inside = Ink(shot, in, face);
            firstRow = FirstInkRow(shot, in, face);
            dlg->EndDialog(IDCANCEL);
        };
        script.Arm();
        dlg->DoModal();
        ASSERT_TRUE(script.ran) << "the dialog never showed";
        EXPECT_NE(text.find(c.framed ? "Field board" : "(12,1,2)"), std::string::npos) << text;
        EXPECT_GT(room, 0);
        EXPECT_GT(inside, 0) << "nothing drawn";
        EXPECT_EQ(above, 0) << "the text runs above its place";
        EXPECT_EQ(below, 0) << "the text runs below its place";
        EXPECT_GE(firstRow, 0);
        EXPECT_LE(firstRow, 4) << "the text does not start at the top of its place";
    }
}

} // namespace
