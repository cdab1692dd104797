// The jump-board chooser: the boards with their offsets, the athlete's board selected, OK stores
// the choice (or -1 without one), Cancel stores nothing, bad indexes raise the framework's error.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/CInvalidArgException.h"
#include "links/CSelectJumpBoardDlg.h"
#include "tests/links/lasersetup/LaserSetupFixture.h"

namespace {

// Each test gets the fixture's document: one long-jump event with one round and one flight holding
// athletes 0 and 1.
class JumpBoardChooser : public vxtest::LaserSetupFixture {
protected:
    // Runs the chooser for athlete 1 of the flight; the script sees the open dialog.
    intptr_t Run(std::function<void(CSelectJumpBoardDlg&)> script, CWnd* parent = nullptr, int athlete = 1)
    {
        // The chooser is pointed at event 0, round 0, flight 0 and the given athlete, or at the
        // given parent window.
        CSelectJumpBoardDlg dlg(parent);
        dlg.m_pDoc = &doc;
        dlg.m_event = 0;
        dlg.m_round = 0;
        dlg.m_flight = 0;
        dlg.m_athlete = athlete;
        // The script is registered before DoModal, and the headless backend hands it the open
        // chooser. The script must end the dialog, or DoModal does not return.
        ui.ExpectDialog(CSelectJumpBoardDlg::IDD, [&](CDialog& d) { script(static_cast<CSelectJumpBoardDlg&>(d)); });
        return dlg.DoModal();
    }
    // Athlete n of the first event, round and flight; only 0 and 1 exist.
    CAthlete& Athlete(int n = 1) { return doc.GetAthlete(0, 0, 0, n); }
};

TEST_F(JumpBoardChooser, BuiltInBoardsMetric)
{
    std::vector<std::string> items;
    CString caption;
    const intptr_t result = Run([&](CSelectJumpBoardDlg& dlg) {
        items = ListTexts(dlg.GetDlgItem(CSelectJumpBoardDlg::IdList));
        caption = dlg.GetWindowText();
        // The athlete's stored board is 0, so the first entry starts selected.
        EXPECT_EQ(dlg.m_list.GetCurSel(), 0);
        EXPECT_EQ(dlg.GetDlgItemText(IDOK), CString(u"OK"));
        ui.Click(&dlg, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(caption, CString(u"Select Jump Board"));
    EXPECT_EQ(items, (std::vector<std::string>{"Board 1", "Board 2 (+0.000)", "Board 3 (+0.000)",
                                               "Board 4 (+0.000)", "Board 5 (+0.000)", "Board 6 (+0.000)"}));
    // OK with the first board still selected stores 0.
    EXPECT_EQ(Athlete().m_jumpBoard, 0);
}

TEST_F(JumpBoardChooser, OffsetsInTheFlightsUnits)
{
    Board(1)->GetStringNode(u"Name")->m_value = u"Eleven";
    // 1.2349 is shown as +1.234, not +1.235, so the offset is cut off at three decimals rather
    // than rounded.
    Board(1)->GetFloat(u"Offset")->m_value = 1.2349; // metres are truncated to three decimals
    Board(2)->GetFloat(u"Offset")->m_value = 2.5;
    std::vector<std::string> items;
    auto run = [&] {
        Run([&](CSelectJumpBoardDlg& dlg) {
            items = ListTexts(dlg.GetDlgItem(CSelectJumpBoardDlg::IdList));
            ui.Click(&dlg, IDOK);
        });
    };
    run();
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[0], "Board 1");
    EXPECT_EQ(items[1], "Eleven (+1.234)");
    EXPECT_EQ(items[2], "Board 3 (+2.500)");

    // An imperial flight's offsets are inches, shown in feet and inches.
    SetUnits(UnitsImperial);
    // In an imperial flight, 30 is inches. The expected text is made with the same mark formatter,
    // so the test only requires a foot mark in it and the same wrapping.
    Board(1)->GetFloat(u"Offset")->m_value = 30.0;
    run();
    CMark expected;
    expected.m_value = 30.0;
    CString text;
    expected.FormatMark(&text, EventLongJump, UnitsImperial, 0, false, 2, false);
    EXPECT_NE(text.Find(u"'"), -1) << text.ToUtf8();
    EXPECT_EQ(items.at(1), "Eleven (+" + text.ToUtf8() + ")");
}

TEST_F(JumpBoardChooser, AthletesBoardSelectedAndChoiceStored)
{
    Athlete().m_jumpBoard = 3;
    Run([&](CSelectJumpBoardDlg& dlg) {
        // The selected entry is the stored board number. After choosing entry 5 and OK, that
        // number becomes 5, and athlete 0 keeps 0.
        EXPECT_EQ(dlg.m_list.GetCurSel(), 3);
        ui.Select(&dlg, CSelectJumpBoardDlg::IdList, 5);
        ui.Click(&dlg, IDOK);
    });
    EXPECT_EQ(Athlete().m_jumpBoard, 5);
    EXPECT_EQ(Athlete(0).m_jumpBoard, 0);
}

TEST_F(JumpBoardChooser, BoardNumberOutsideTheListSelectsNothing)
{
    // Each of -1, 6 (one past the six entries) and 200 selects nothing. Escape then leaves each
    // stored number as it was.
    for (int16_t board : {int16_t(-1), int16_t(6), int16_t(200)}) {
        Athlete().m_jumpBoard = board;
        Run([&](CSelectJumpBoardDlg& dlg) {
            EXPECT_EQ(dlg.m_list.GetCurSel(), -1);
            ui.PressKey(&dlg, VK_ESCAPE);
        });
        EXPECT_EQ(Athlete().m_jumpBoard, board);
    }
}

TEST_F(JumpBoardChooser, CancelAndCloseBoxStoreNothing)
{
    // Selecting entry 4 and then leaving by Escape or by the close box returns IDCANCEL, and board
    // 2 stays stored.
    Athlete().m_jumpBoard = 2;
    EXPECT_EQ(Run([&](CSelectJumpBoardDlg& dlg) {
                  ui.Select(&dlg, CSelectJumpBoardDlg::IdList, 4);
                  ui.PressKey(&dlg, VK_ESCAPE);
              }),
              IDCANCEL);
    EXPECT_EQ(Athlete().m_jumpBoard, 2);
    EXPECT_EQ(Run([&](CSelectJumpBoardDlg& dlg) {
                  ui.Select(&dlg, CSelectJumpBoardDlg::IdList, 4);
                  ui.CloseBox(&dlg);
              }),
              IDCANCEL);
    EXPECT_EQ(Athlete().m_jumpBoard, 2);
}

TEST_F(JumpBoardChooser, NoNumberedBoardsGiveAnEmptyListAndOkStoresMinusOne)
{
    // An empty group stands in for the boards, so the list is empty. OK with no selection stores
    // -1.
    KRGroup empty;
    JumpBoardGroup = &empty;
    Athlete().m_jumpBoard = 1;
    Run([&](CSelectJumpBoardDlg& dlg) {
        EXPECT_EQ(dlg.m_list.GetCount(), 0);
        ui.Click(&dlg, IDOK);
    });
    EXPECT_EQ(Athlete().m_jumpBoard, -1);
    // The boards group is looked up again in the configuration before the local empty group goes
    // out of scope.
    CacheJumpBoardGroup(ConfigRoot);
}

TEST_F(JumpBoardChooser, FromTheCheckInDialogTheAthleteComesThroughTheCheckInList)
{
    // A stand-in parent with the check-in dialog's template id.
    DialogTemplate t;
    // The parent carries the template id the chooser checks for. With it, the athlete index is
    // looked up in doc.m_checkIn.
    t.id = CSelectJumpBoardDlg::CheckInDialogId;
    t.cx = 100;
    t.cy = 100;
    CDialog parent;
    parent.SetTemplate(t);
    ASSERT_TRUE(parent.Create(CSelectJumpBoardDlg::CheckInDialogId));
    // Both entries are added so that index 1 exists. Entry 1 names athlete 1, whose board 4 starts
    // selected and is replaced by 2, while athlete 0 keeps 0.
    doc.m_checkIn.Add(MakeAthleteRef(0, 0, 0, 0));
    doc.m_checkIn.Add(MakeAthleteRef(0, 0, 0, 1));
    Athlete(1).m_jumpBoard = 4;
    Run(
        [&](CSelectJumpBoardDlg& dlg) {
            EXPECT_EQ(dlg.m_list.GetCurSel(), 4);
            ui.Select(&dlg, CSelectJumpBoardDlg::IdList, 2);
            ui.Click(&dlg, IDOK);
        },
        &parent, 1);
    EXPECT_EQ(Athlete(1).m_jumpBoard, 2);
    EXPECT_EQ(Athlete(0).m_jumpBoard, 0);
    // The parent was created here, so its window is destroyed here.
    parent.DestroyWindow();
}

TEST_F(JumpBoardChooser, IndexesThatNameNoAthleteRaiseTheFrameworksError)
{
    // The loop reports the framework's exception with its generic box; nothing is stored.
    const struct {
        // Each case has one index outside the fixture's document, or a negative event index.
        int event, round, flight, athlete;
    } cases[] = {{0, 0, 0, 7}, {0, 0, 1, 0}, {0, 2, 0, 0}, {1, 0, 0, 0}, {-1, 0, 0, 0}};
    for (const auto& c : cases) {
        CSelectJumpBoardDlg dlg;
        dlg.m_pDoc = &doc;
        dlg.m_event = c.event;
        dlg.m_round = c.round;
        dlg.m_flight = c.flight;
        dlg.m_athlete = c.athlete;
        // The first expected box is used before the script runs. The script then queues a second
        // box for the OK click.
        ui.ExpectBox(IDOK, u"Internal application error.");
        ui.ExpectDialog(CSelectJumpBoardDlg::IDD, [&](CDialog& d) {
            EXPECT_EQ(static_cast<CSelectJumpBoardDlg&>(d).m_list.GetCount(), 0);
            ui.ExpectBox(IDOK, u"Internal application error.");
            ui.Click(&d, IDOK);
            // OK reports the error and the dialog stays open, so Escape ends it with IDCANCEL.
            ui.PressKey(&d, VK_ESCAPE);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
    // No case stores a board for either athlete.
    EXPECT_EQ(Athlete(0).m_jumpBoard, 0);
    EXPECT_EQ(Athlete(1).m_jumpBoard, 0);
}

} // namespace
