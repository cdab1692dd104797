// Height attempts clicked in the real window, as fast as an official's double click: no attempt
// the window has recorded is overwritten by a click meant for the one before.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/CVextraDoc.h"
#include "platform/CWinApp.h"
#include "platform/PlainMessageBox.h"
#include "platform/fltk/FltkBackend.h"
#include "program/CLiteMarkDataDlg.h"
#include "tests/program/FltkProgramFixture.h"
#include "tests/program/MarkDataBoard.h"
#include "tests/support/FltkTestWindows.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/XClient.h"
#include "tests/support/XvfbDisplay.h"

namespace {

using vxtest::Middle;
using vxtest::ModalScript;
using vxtest::Pump;
using vxtest::Settle;
using vxtest::Shoot;

// Only the fixture's program setup is shared; each test builds its own screen, window manager and
// backend.
class FltkHeightAttempts : public vxtest::FltkProgramFixture {};

TEST_F(FltkHeightAttempts, ADoubleClickOnMakeAfterTwoMissesLeavesThemOnTheBoard)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(x, input, wm, 1280, 1024);
    CFltkBackend backend;
    // The board peer keeps what the window sends, so the end of the test can check both the
    // current board and every message received.
    vxtest::MarkDataBoardOnPeer board(app, m_dir.path());
    vxtest::AddHighJumpWithAthlete(doc, 1.75, "101");

    CLiteMarkDataDlg dlg;
    OpenShown(dlg, input);
    const CPoint miss = Middle(dlg.GetDlgItem(CLiteMarkDataDlg::IdMiss));
    // Each click is followed by a settle so the two misses are taken as separate attempts 0 and 1.
    for (int i = 0; i < 2; ++i) {
        input.Click(miss.x, miss.y);
        Settle(app, 150);
    }
    const CMark& mark = doc.GetAthlete(0, 0, 0, 0).m_marks[0];
    ASSERT_EQ(mark.m_attempts[1], AttemptMiss);

    // The second click of the double click finds the bar height selected and asks for a selection.
    bool asked = false;
    ModalScript script;
    // Ready once any shown top-level window is a plain message box, which the second quick click
    // on Make is expected to open.
    script.ready = [] {
        for (CWnd* top : CWinApp::Current()->TopLevelWindows())
            if (auto* box = dynamic_cast<CPlainMessageBoxDlg*>(top); box && box->GetShownFlag())
                return true;
        return false;
    };
    script.run = [&] {
        Settle(app);
        Shoot(x, "height_double_click_make_box.ppm");
        asked = true;
        // Return dismisses the box, so the second click records no attempt.
        input.Key("Return");
    };
    script.Arm();
    const CPoint make = Middle(dlg.GetDlgItem(CLiteMarkDataDlg::IdMake));
    // The two clicks go out with nothing between them so they arrive as a double click: the first
    // records the clear in attempt 2.
    input.Click(make.x, make.y);
    input.Click(make.x, make.y);
    ASSERT_TRUE(Pump(app, [&] { return script.ran; }));
    Settle(app, 300);
    EXPECT_TRUE(asked);
    EXPECT_EQ((std::vector<int32_t>{mark.m_attempts[0], mark.m_attempts[1], mark.m_attempts[2]}),
              (std::vector<int32_t>{AttemptMiss, AttemptMiss, AttemptClear}));
    Shoot(x, "height_double_click_make.ppm");
    dlg.SendMessage(WM_COMMAND, CLiteMarkDataDlg::CmdSendMark);
    EXPECT_TRUE(board.Shows("[101][1.75 XXO]"));
    // Searching all received text catches an OXO sent at any moment, even if a later message
    // replaced it on the board.
    EXPECT_EQ(board.m_peer.Received().Text().find("OXO"), std::string::npos);
    dlg.DestroyWindow();
}

} // namespace
