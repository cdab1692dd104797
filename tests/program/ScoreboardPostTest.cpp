// The mark-data window hands each changed result to the scoreboard host, and its scoreboard
// commands reach the host.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/CDataEntryEngine.h"
#include "program/CLiteMarkDataDlg.h"
#include "links/CScoreboards.h"
#include "links/ScoreboardConfig.h"
#include "links/ScoreboardPosting.h"
#include "plugins/scoreboard/CVXScoreboard.h"
#include "tests/program/MarkDataBoard.h"
#include "tests/program/MarkDataFixture.h"
#include "tests/support/FakeTcpPeer.h"
#include "tests/support/HeadlessTest.h"
#include "tests/support/TestFiles.h"

namespace {

class MarkDataScoreboard : public vxtest::MarkDataFixture {
protected:
    // One board in results mode, with a script in the program folder.
    MarkDataScoreboard() : MarkDataScoreboard(";;Results\n", {}) {}
    // The board with this script and these settings besides.
    MarkDataScoreboard(const std::string& script, const std::vector<std::string>& settings)
        : m_board(app, m_dir.path(), script, settings)
    {
    }
    CVXScoreboard* Board() { return m_board.Board(); }

    vxtest::MarkDataBoard m_board;
};

TEST_F(MarkDataScoreboard, AFoulReachesTheHostAsTheAthletesResult)
{
    auto dlg = Open();
    ASSERT_EQ(1, theScoreboards->m_objects.GetCount());
    ui.Type(dlg.get(), 1090, u"42");
    ui.ClickCell(dlg.get(), 1423, 1, 1);
    ui.Click(dlg.get(), 1427); // Foul
    theScoreboards->RunCycle(1000); // the host hands the posts to the boards in its cycle
    ASSERT_NE(nullptr, theScoreboards->m_resultsFlight);
    ASSERT_EQ(1, theScoreboards->m_resultsRefs.GetSize());
    EXPECT_EQ(0, theScoreboards->m_resultsRefs[0]);
    // The snapshot is a copy taken after the fields were stored.
    EXPECT_NE(&doc.GetFlight(0, 0, 0), theScoreboards->m_resultsFlight);
    EXPECT_EQ(CString(u"42"), theScoreboards->m_resultsFlight->m_athletes[0].m_id);
    EXPECT_EQ(MarkFoul, theScoreboards->m_resultsFlight->m_athletes[0].m_marks[0].m_value);
}

TEST_F(MarkDataScoreboard, SendStopAndInitializeCommands)
{
    auto dlg = Open();
    theScoreboards->RunCycle(1000); // the host hands the posts to the boards in its cycle
    // Opening shows the athlete on the boards at once.
    ASSERT_NE(nullptr, theScoreboards->m_resultsFlight);
    ui.ChooseMenu(dlg.get(), CLiteMarkDataDlg::CmdScoreboardStop);
    theScoreboards->RunCycle(1000); // the host hands the posts to the boards in its cycle
    EXPECT_EQ(nullptr, theScoreboards->m_resultsFlight);

    // A header click is no selection: the send asks for one and posts nothing.
    ui.ClickCell(dlg.get(), 1423, 0, 1);
    ui.ExpectBox(IDOK, u"Please make a selection.");
    ui.ChooseMenu(dlg.get(), CLiteMarkDataDlg::CmdSendMark);
    EXPECT_EQ(nullptr, theScoreboards->m_resultsFlight);

    ui.ClickCell(dlg.get(), 1423, 1, 1);
    ui.ChooseMenu(dlg.get(), CLiteMarkDataDlg::CmdSendMark);
    theScoreboards->RunCycle(1000); // the host hands the posts to the boards in its cycle
    ASSERT_NE(nullptr, theScoreboards->m_resultsFlight);
    auto* board = static_cast<CVXScoreboard*>(theScoreboards->m_objects.GetHead());
    EXPECT_EQ(1, board->m_showNow);

    ui.ChooseMenu(dlg.get(), CLiteMarkDataDlg::CmdScoreboardInitialize);
    EXPECT_TRUE(theScoreboards->m_initRequest);
}

// Athlete 101's high jump stays his: another athlete found while the window shows the long jump
// reaches the boards without it, also when the high jump is shown and sent again.
TEST_F(MarkDataScoreboard, AnotherAthleteFoundIsPostedWithoutTheLastOnesResults)
{
    std::filesystem::create_directories(m_dir / "input");
    vxtest::WriteBytes(m_dir / "input" / "orvo.ppl", std::string("101,Ames,Al,A\r\n102,Baker,Bo,B\r\n"));
    ConfigRoot->AddLine(CString(u"General\\InputDirectory:String=") + CString::FromUtf8((m_dir / "input").string()));
    auto dlg = Open();
    ui.Select(dlg.get(), 1432, 1); // High Jump
    ui.Type(dlg.get(), 1090, u"101");
    ui.Click(dlg.get(), 1072);
    for (int button : {1448, 1448, 1447})
        ui.Click(dlg.get(), button);
    theScoreboards->RunCycle(1000); // the host hands the posts to the boards in its cycle
    ASSERT_EQ(AttemptClear, theScoreboards->m_resultsFlight->m_athletes[0].m_marks[0].m_attempts[2]);

    ui.Select(dlg.get(), 1432, 2); // Long Jump
    ui.Type(dlg.get(), 1090, u"102");
    ui.Click(dlg.get(), 1072);
    theScoreboards->RunCycle(1000); // the host hands the posts to the boards in its cycle
    auto expectEmpty = [](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_NE(nullptr, theScoreboards->m_resultsFlight);
        const CAthlete& posted = theScoreboards->m_resultsFlight->m_athletes[0];
        EXPECT_EQ(CString(u"102"), posted.m_id);
        EXPECT_EQ(CString(u"Baker"), posted.m_lastName);
        ASSERT_EQ(1, posted.m_marks.GetSize());
        for (int slot = 0; slot < 3; ++slot)
            EXPECT_EQ(0, posted.m_marks[0].m_attempts[slot]) << slot;
        EXPECT_EQ(0, posted.m_marks[0].m_value);
        EXPECT_EQ(NoWind, posted.m_marks[0].m_wind);
    };
    expectEmpty("found");

    ui.Select(dlg.get(), 1432, 1); // High Jump
    for (int col = 1; col <= 3; ++col)
        EXPECT_EQ("", dlg->Grid().GetItemText(1, col).ToUtf8()) << col;
    ui.ChooseMenu(dlg.get(), CLiteMarkDataDlg::CmdSendMark);
    theScoreboards->RunCycle(1000); // the host hands the posts to the boards in its cycle
    EXPECT_EQ(1, Board()->m_showNow);
    expectEmpty("sent");
}

// A board that shows each new mark by itself, on a peer of the loopback interface. The peer is a
// base only so that it is built first: the board's settings name its port.
class MarkDataAutoDisplayBoard : protected vxtest::LoopbackPeer, public MarkDataScoreboard {
protected:
    MarkDataAutoDisplayBoard()
        : MarkDataScoreboard(";;Results\n\\143<%s>\n",
                             {"Scoreboards\\1\\AutoDisplayMark:Bool=1",
                              "Scoreboards\\1\\SerialPort:String=-1,127.0.0.1," + std::to_string(m_peer.Port())})
    {
    }
};

// The first jump of the day, measured without a wind reading: the distance is a new mark and the
// board shows it.
TEST_F(MarkDataAutoDisplayBoard, AJumpConfirmedWithAnEmptyWindIsShown)
{
    ConfigRoot->AddLine(CString(u"General\\EnterWindWithMark:Bool=1"));
    auto dlg = Open();
    ui.Select(dlg.get(), 1432, 2); // Long Jump
    ui.Type(dlg.get(), 1090, u"42");
    EXPECT_EQ(0, Board()->m_markFlag);
    ui.ClickCell(dlg.get(), 1423, 1, 1);
    ui.ExpectDialog(190, [this](CDialog& pad) {
        for (int key : {KeyDigit7, KeyPoint, KeyDigit4, KeyDigit5, KeyEnter})
            ui.Click(&pad, key);
        EXPECT_EQ(pad.GetDlgItemText(PromptControl), CString(u"Enter Wind"));
        ui.Click(&pad, KeyEnter); // no wind reading
    });
    ui.Click(dlg.get(), 1425);
    theScoreboards->RunCycle(1000); // the host hands the posts to the boards in its cycle
    ASSERT_NE(nullptr, theScoreboards->m_resultsFlight);
    const CMark& posted = theScoreboards->m_resultsFlight->m_athletes[0].m_marks[0];
    EXPECT_DOUBLE_EQ(7.45, posted.m_value);
    EXPECT_EQ(NoWind, posted.m_wind);
    EXPECT_EQ(1, Board()->m_markFlag);
    EXPECT_EQ(0, Board()->m_showNow);
    ASSERT_TRUE(m_peer.WaitForConnections(1));
    theScoreboards->RunCycle(1000);
    EXPECT_TRUE(m_peer.Received().WaitForText("<42>"));
}

// The mark-data window with the four boards of BoardsAwayAndBack.
class MarkDataBoardsBack : public vxtest::MarkDataFixture {
protected:
    using Boards = vxtest::BoardsAwayAndBack;
    MarkDataBoardsBack() { vxtest::UsePeopleFile(m_dir.path(), "107,Ames,Al,A\r\n108,Baker,Bo,B\r\n"); }

    void Find(CLiteMarkDataDlg& dlg, const char16_t* id)
    {
        ui.Type(&dlg, 1090, id);
        ui.Click(&dlg, 1072);
    }

    Boards m_boards {app, m_dir.path()};
};

// The Manual boards showing 107 go away, the serial one's adapter pulled and the network one's peer
// gone; 108 is found, on every board at once, and fouls, which a Manual board does not show by
// itself. Back, each Manual board ends on 108 without the foul, as it would had it stayed, while the
// document and the board showing each new mark hold the foul.
TEST_F(MarkDataBoardsBack, AManualBoardBackEndsOnTheAthleteFoundWithoutTheMarkAfterIt)
{
    auto dlg = Open();
    ui.Select(dlg.get(), 1432, 2); // Long Jump
    ASSERT_TRUE(m_boards.Connected());
    Find(*dlg, u"107");
    const std::string found107 = Boards::Frame("107", ""), found108 = Boards::Frame("108", ""),
                      foul108 = Boards::Frame("108", "X");
    m_boards.CycleUntilShown(std::vector<std::string>(Boards::Count, found107));

    ASSERT_TRUE(m_boards.ManualBoardsAway());
    Find(*dlg, u"108");
    ui.ClickCell(dlg.get(), 1423, 1, 1);
    ui.Click(dlg.get(), 1427); // Foul
    ASSERT_EQ(CString(u"108"), Athlete().m_id);
    ASSERT_DOUBLE_EQ(MarkFoul, Athlete().m_marks[0].m_value);
    ASSERT_DOUBLE_EQ(MarkFoul, AthleteOnDisk().m_marks[0].m_value);
    for (int i = 0; i < 5; ++i)
        m_boards.Cycle();

    m_boards.ManualBoardsBack();
    const std::vector<std::string> got = m_boards.CycleUntilShown({found108, found108, foul108, found108});
    EXPECT_EQ(found108, got[Boards::ManualSerial]) << "the Manual board on its adapter";
    EXPECT_EQ(found108, got[Boards::ManualNetwork]) << "the Manual board on the network";
    EXPECT_EQ(found108 + foul108, got[Boards::AutoMark]);
    EXPECT_EQ(found108, got[Boards::AutoNext]);
}

// The window's grid and the board's line, after each step, read what the document holds.
class MarkDataBoardLine : public vxtest::MarkDataFixture {
protected:

    vxtest::MarkDataBoardOnPeer m_board{app, m_dir.path()};
};

// 7.45 recorded for 101, whose ID was mistyped: typing 110 names who jumped, and the jump stays his
// through the wind, the board and a new start of the window.
TEST_F(MarkDataBoardLine, ACorrectedIdKeepsTheJump)
{
    auto dlg = Open();
    ui.Select(dlg.get(), 1432, 2); // Long Jump
    ui.Type(dlg.get(), 1090, u"101");
    ui.ClickCell(dlg.get(), 1423, 1, 1);
    ExpectKeypad({KeyDigit7, KeyPoint, KeyDigit4, KeyDigit5, KeyEnter});
    ui.Click(dlg.get(), 1425);
    ASSERT_DOUBLE_EQ(Athlete().m_marks[0].m_value, 7.45);
    ASSERT_EQ(Athlete().m_id, CString(u"101"));

    ui.Type(dlg.get(), 1090, u"110");
    ui.ExpectBox(IDNO, u"Is 110 the next athlete?"); // No: the ID is corrected
    SendMark(*dlg);
    EXPECT_EQ(Athlete().m_id, CString(u"110"));
    EXPECT_DOUBLE_EQ(Athlete().m_marks[0].m_value, 7.45);
    EXPECT_EQ(Row(*dlg), (std::vector<std::string>{"1", "7.45", "-0.0"}));
    EXPECT_TRUE(m_board.Shows("[110][7.45 ]"));

    ui.ClickCell(dlg.get(), 1423, 1, 2);
    ExpectKeypad({KeyPlus, KeyDigit2, KeyPoint, KeyDigit1, KeyDigit0, KeyEnter});
    ui.Click(dlg.get(), 1425);
    SendMark(*dlg);
    EXPECT_EQ(Row(*dlg), (std::vector<std::string>{"1", "7.45", "+2.1"}));
    EXPECT_TRUE(m_board.Shows("[110][7.45 ][+2.1]"));

    ui.CloseBox(dlg.get());
    dlg->DestroyWindow();
    auto again = Open();
    EXPECT_EQ(again->GetDlgItemText(1090), CString(u"110"));
    EXPECT_EQ(Row(*again), (std::vector<std::string>{"1", "7.45", "+2.1"}));
    EXPECT_DOUBLE_EQ(Athlete().m_marks[0].m_wind, 2.1);
}

// The last athlete left goes on alone at the next height: asked, the official says it is a new
// height; he starts it with three attempts, and the board shows it without the last one's.
TEST_F(MarkDataBoardLine, ANewBarHeightStartsWithNoAttempts)
{
    auto dlg = Open();
    ui.Select(dlg.get(), 1432, 1); // High Jump
    ui.Type(dlg.get(), 1090, u"101");
    auto setBar = [&](std::vector<int> digits, int answer = 0) {
        std::vector<int> keys(4, KeyBackspace);
        keys.insert(keys.end(), digits.begin(), digits.end());
        keys.push_back(KeyEnter);
        ExpectKeypad(keys);
        if (answer)
            ui.ExpectBox(answer, u"Is 1.75 a new height for 101?");
        ui.ClickCell(dlg.get(), 1423, 1, 0);
    };
    setBar({KeyDigit1, KeyPoint, KeyDigit7, KeyDigit0});
    ui.Click(dlg.get(), 1447); // O at 1.70
    ASSERT_EQ(Row(*dlg), (std::vector<std::string>{"1.70", "O", "", ""}));
    SendMark(*dlg);
    ASSERT_TRUE(m_board.Shows("[101][1.70 O]"));

    // The same height confirmed again changes nothing.
    setBar({KeyDigit1, KeyPoint, KeyDigit7, KeyDigit0});
    EXPECT_EQ(Row(*dlg), (std::vector<std::string>{"1.70", "O", "", ""}));
    EXPECT_EQ(Athlete().m_marks[0].m_attempts[0], AttemptClear);

    setBar({KeyDigit1, KeyPoint, KeyDigit7, KeyDigit5}, IDYES);
    EXPECT_EQ(Row(*dlg), (std::vector<std::string>{"1.75", "", "", ""}));
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(Athlete().m_marks[0].m_attempts[slot], AttemptNotTaken) << slot;
    theScoreboards->RunCycle(1000); // the host hands the posts to the boards in its cycle
    // Posted as it is, with no new mark.
    ASSERT_NE(nullptr, theScoreboards->m_resultsFlight);
    EXPECT_EQ(AttemptNotTaken, theScoreboards->m_resultsFlight->m_athletes[0].m_marks[0].m_attempts[0]);
    EXPECT_EQ(0, m_board.Board()->m_markFlag);
    EXPECT_EQ(dlg->Grid().GetSelectedCellRange(), CCellRange(1, 1, 1, 1));
    SendMark(*dlg);
    EXPECT_TRUE(m_board.Shows("[101][1.75 ]"));

    ui.Click(dlg.get(), 1447); // O at 1.75, in the first slot
    EXPECT_EQ(Row(*dlg), (std::vector<std::string>{"1.75", "O", "", ""}));
    SendMark(*dlg);
    EXPECT_TRUE(m_board.Shows("[101][1.75 O]"));
}

// Make pressed twice in a row after X X at 1.75: the first fills slot 3, and as every slot then
// holds an attempt the window selects the bar height, so the second asks for a selection and the
// first miss stays. Convert picks no filled slot either; a filled slot the official clicks he may
// still correct.
TEST_F(MarkDataBoardLine, TheWindowPicksNoSlotThatHoldsAnAttempt)
{
    auto dlg = Open();
    ui.Select(dlg.get(), 1432, 1); // High Jump
    ui.Type(dlg.get(), 1090, u"101");
    SetBar(*dlg, {KeyDigit1, KeyPoint, KeyDigit7, KeyDigit5});
    for (int button : {1448, 1448, 1447})
        ui.Click(dlg.get(), button);
    EXPECT_EQ(Row(*dlg), (std::vector<std::string>{"1.75", "X", "X", "O"}));
    EXPECT_EQ(dlg->Grid().GetSelectedCellRange(), CCellRange(1, 0, 1, 0));
    ui.ExpectBox(IDOK, u"Please make a selection.");
    ui.Click(dlg.get(), 1447);
    EXPECT_EQ(Row(*dlg), (std::vector<std::string>{"1.75", "X", "X", "O"}));
    SendMark(*dlg);
    EXPECT_TRUE(m_board.Shows("[101][1.75 XXO]"));
    ui.ClickToolbar(dlg.get(), CLiteMarkDataDlg::CmdConvertMark);
    EXPECT_EQ(dlg->Grid().GetSelectedCellRange(), CCellRange(1, 0, 1, 0));
    ui.ClickToolbar(dlg.get(), CLiteMarkDataDlg::CmdConvertMark);

    // The official clicks the first slot and corrects it.
    ui.ClickCell(dlg.get(), 1423, 1, 1);
    ui.Click(dlg.get(), 1447);
    EXPECT_EQ(Row(*dlg), (std::vector<std::string>{"1.75", "O", "X", "O"}));

    // X at 1.80 (a new height): Convert selects slot 2, so the next miss lands there.
    SetBar(*dlg, {KeyDigit1, KeyPoint, KeyDigit8, KeyDigit0}, IDYES);
    ui.Click(dlg.get(), 1448);
    ASSERT_EQ(Row(*dlg), (std::vector<std::string>{"1.80", "X", "", ""}));
    ui.ClickToolbar(dlg.get(), CLiteMarkDataDlg::CmdConvertMark);
    EXPECT_EQ(dlg->Grid().GetSelectedCellRange(), CCellRange(1, 2, 1, 2));
    ui.ClickToolbar(dlg.get(), CLiteMarkDataDlg::CmdConvertMark);
    ui.Click(dlg.get(), 1448);
    EXPECT_EQ(Row(*dlg), (std::vector<std::string>{"1.80", "X", "X", ""}));
    ui.Click(dlg.get(), 1447);

    // Make or Pass pressed twice at a new height: the first records, then he is done with the
    // height and the second asks for a selection; Convert then picks no slot either.
    for (int button : {1447, 1449}) {
        SetBar(*dlg, {KeyDigit1, KeyPoint, KeyDigit8, KeyDigit5}, IDYES);
        SetBar(*dlg, {KeyDigit1, KeyPoint, KeyDigit9, KeyDigit0});
        ui.Click(dlg.get(), button);
        ui.ExpectBox(IDOK, u"Please make a selection.");
        ui.Click(dlg.get(), button);
        EXPECT_EQ(Row(*dlg), (std::vector<std::string>{"1.90", button == 1447 ? "O" : "-", "", ""}));
        ui.ClickToolbar(dlg.get(), CLiteMarkDataDlg::CmdConvertMark);
        EXPECT_EQ(dlg->Grid().GetSelectedCellRange(), CCellRange(1, 0, 1, 0));
        ui.ExpectBox(IDOK, u"Please make a selection.");
        ui.Click(dlg.get(), 1448);
        ui.ClickToolbar(dlg.get(), CLiteMarkDataDlg::CmdConvertMark);
        EXPECT_EQ(Row(*dlg), (std::vector<std::string>{"1.90", button == 1447 ? "O" : "-", "", ""}));
    }
}

// What Clear or a change of units takes out of the document leaves the boards too.
TEST_F(MarkDataBoardLine, ClearAndAChangeOfUnitsArePosted)
{
    auto dlg = Open();
    const auto posted = [&]() -> const CMark& {
        theScoreboards->RunCycle(1000); // the host hands the posts to the boards in its cycle
        return theScoreboards->m_resultsFlight->m_athletes[0].m_marks[0];
    };
    ui.Select(dlg.get(), 1432, 2); // Long Jump
    ui.Type(dlg.get(), 1090, u"105");
    ui.Click(dlg.get(), 1427); // foul
    theScoreboards->RunCycle(1000); // the host hands the posts to the boards in its cycle
    ASSERT_NE(nullptr, theScoreboards->m_resultsFlight);
    ASSERT_DOUBLE_EQ(posted().m_value, MarkFoul);
    ui.Click(dlg.get(), 1429); // clear
    EXPECT_DOUBLE_EQ(Athlete().m_marks[0].m_value, 0);
    EXPECT_DOUBLE_EQ(posted().m_value, 0);

    ExpectKeypad({KeyDigit7, KeyPoint, KeyDigit0, KeyDigit0, KeyEnter});
    ui.Click(dlg.get(), 1425);
    ASSERT_DOUBLE_EQ(posted().m_value, 7.0);
    ui.ExpectBox(IDYES, u"Change to English and discard");
    ui.Click(dlg.get(), CLiteMarkDataDlg::IdEnglish);
    EXPECT_DOUBLE_EQ(Athlete().m_marks[0].m_value, 0);
    EXPECT_DOUBLE_EQ(posted().m_value, 0);
    ui.Click(dlg.get(), CLiteMarkDataDlg::IdMetric);

    ui.Select(dlg.get(), 1432, 1); // High Jump
    SetBar(*dlg, {KeyDigit1, KeyPoint, KeyDigit6, KeyDigit0});
    ui.Click(dlg.get(), 1448);
    ASSERT_EQ(posted().m_attempts[0], AttemptMiss);
    ui.ClickCell(dlg.get(), 1423, 1, 1);
    ui.Click(dlg.get(), 1429);
    EXPECT_EQ(Athlete().m_marks[0].m_attempts[0], AttemptNotTaken);
    EXPECT_EQ(posted().m_attempts[0], AttemptNotTaken);
}

// A height changed after the athlete finished his (an O, a -, three attempts used) and answered as
// a new one starts him empty; before that the change corrects the height without a question, and
// what he made at it stays.
TEST_F(MarkDataBoardLine, ACorrectedBarHeightKeepsTheAttemptsMadeAtIt)
{
    struct Case {
        const char* what;
        std::vector<int> buttons; // made at 1.70
        int answer;               // to the question, when there is one
        std::vector<std::string> at175;
    };
    const Case cases[] = {
        {"cleared", {1447}, IDYES, {"1.75", "", "", ""}},
        {"passed", {1449}, IDYES, {"1.75", "", "", ""}},
        {"cleared at the third", {1448, 1448, 1447}, IDYES, {"1.75", "", "", ""}},
        {"three misses", {1448, 1448, 1448}, IDYES, {"1.75", "", "", ""}},
        {"one miss", {1448}, 0, {"1.75", "X", "", ""}},
        {"two misses", {1448, 1448}, 0, {"1.75", "X", "X", ""}},
        {"nothing yet", {}, 0, {"1.75", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto dlg = OpenHighJumpFor101At170();
        for (int button : c.buttons)
            ui.Click(dlg.get(), button);
        SetBar(*dlg, {KeyDigit1, KeyPoint, KeyDigit7, KeyDigit5}, c.answer);
        EXPECT_EQ(Row(*dlg), c.at175);
        dlg->DestroyWindow();
    }

    // O at 1.70, the bar typed 1.57 for 1.75, a miss, the bar corrected: the miss is at 1.75.
    doc.RemoveEvent(0);
    auto dlg = Open();
    ui.Select(dlg.get(), 1432, 1); // High Jump
    ui.Type(dlg.get(), 1090, u"101");
    SetBar(*dlg, {KeyDigit1, KeyPoint, KeyDigit7, KeyDigit0});
    ui.Click(dlg.get(), 1447);
    SetBar(*dlg, {KeyDigit1, KeyPoint, KeyDigit5, KeyDigit7}, IDYES);
    ui.Click(dlg.get(), 1448);
    SetBar(*dlg, {KeyDigit1, KeyPoint, KeyDigit7, KeyDigit5});
    EXPECT_EQ(Row(*dlg), (std::vector<std::string>{"1.75", "X", "", ""}));
    EXPECT_EQ(dlg->Grid().GetSelectedCellRange(), CCellRange(1, 2, 1, 2));
    SendMark(*dlg);
    EXPECT_TRUE(m_board.Shows("[101][1.75 X]"));

    // X at 1.70, the units changed to English and the height typed again as 5'07: the X stays.
    SetBar(*dlg, {KeyDigit1, KeyPoint, KeyDigit7, KeyDigit0});
    EXPECT_EQ(Row(*dlg), (std::vector<std::string>{"1.70", "X", "", ""}));
    ui.ExpectBox(IDYES, u"Change to English and discard");
    ui.Click(dlg.get(), CLiteMarkDataDlg::IdEnglish);
    SetBar(*dlg, {KeyDigit5, KeyFeet, KeyDigit0, KeyDigit7});
    EXPECT_EQ(Row(*dlg)[1], "X");
    EXPECT_EQ(Athlete().m_marks[0].m_attempts[0], AttemptMiss);
}

// The ID of who is at the bar corrected before the bar goes up: the post of the new height names
// him, as the window does.
TEST_F(MarkDataBoardLine, ANewHeightIsPostedForTheAthleteTheWindowShows)
{
    auto dlg = Open();
    ui.Select(dlg.get(), 1432, 1); // High Jump
    ui.Type(dlg.get(), 1090, u"101");
    SetBar(*dlg, {KeyDigit1, KeyPoint, KeyDigit7, KeyDigit0});
    ui.Click(dlg.get(), 1447);
    ui.Type(dlg.get(), 1090, u"110");
    // Asked first whether 110 is the next athlete: No, a corrected ID; then the height is new.
    ExpectKeypad({KeyBackspace, KeyBackspace, KeyBackspace, KeyBackspace, KeyBackspace, KeyBackspace, KeyBackspace,
                  KeyBackspace, KeyDigit1, KeyPoint, KeyDigit7, KeyDigit5, KeyEnter});
    ui.ExpectBox(IDNO, u"Is 110 the next athlete?");
    ui.ExpectBox(IDYES, u"Is 1.75 a new height for 110?");
    ui.ClickCell(dlg.get(), 1423, 1, 0);
    EXPECT_EQ(ui.Boxes().back().text.Find(u"Is 1.75 a new height for 110?"), 0);
    EXPECT_EQ(Athlete().m_id, CString(u"110"));
    theScoreboards->RunCycle(1000); // the host hands the posts to the boards in its cycle
    // Posted as the window shows it, with no new mark.
    ASSERT_NE(nullptr, theScoreboards->m_resultsFlight);
    EXPECT_EQ(theScoreboards->m_resultsFlight->m_athletes[0].m_id, CString(u"110"));
    EXPECT_EQ(AttemptNotTaken, theScoreboards->m_resultsFlight->m_athletes[0].m_marks[0].m_attempts[0]);
}

// A board that shows posts by itself, whose line names the athlete and the attempt number; its
// bytes are taken as the host's cycle sends them.
class MarkDataBoardAttempt : public vxtest::MarkDataFixture {
protected:
    MarkDataBoardAttempt()
    {
        m_board.Board()->m_byteSink = [this](const uint8_t* bytes, int count) {
            m_sent.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
        };
    }
    // What the board got from the posts made since the last call.
    std::string Sent()
    {
        theScoreboards->RunCycle(m_tick += 100);
        std::string sent;
        sent.swap(m_sent);
        return sent;
    }

    // A high jump done with 1.70 (X O, or a pass), and the frame that shows the attempt made.
    struct DoneWith {
        const char* what;
        std::vector<int> made;
        const char* frame;
    };
    static std::vector<DoneWith> DoneWith170()
    {
        return {{"X O", {CLiteMarkDataDlg::IdMiss, CLiteMarkDataDlg::IdMake}, "<ID 101><ATT 2>"},
                {"-", {CLiteMarkDataDlg::IdPassHeight}, "<ID 101><ATT 1>"}};
    }
    // 101 done with 1.70 as the case says, then the units changed to English with Yes: the board
    // shows the attempt he made after each.
    std::unique_ptr<CLiteMarkDataDlg> DoneThenEnglish(const DoneWith& c)
    {
        auto dlg = OpenWithoutEarlierEvent();
        ui.Select(dlg.get(), 1432, 1); // High Jump
        ui.Type(dlg.get(), 1090, u"101");
        SetBar(*dlg, u"1.70");
        for (int button : c.made)
            ui.Click(dlg.get(), button);
        const std::string made = Sent();
        EXPECT_TRUE(made.ends_with(c.frame)) << made;
        ui.ExpectBox(IDYES, u"Change to English");
        ui.Click(dlg.get(), CLiteMarkDataDlg::IdEnglish);
        EXPECT_EQ(Sent(), c.frame) << "English";
        return dlg;
    }

    vxtest::MarkDataBoard m_board{app, m_dir.path(), ";;Results\n\\143<ID %s>\n\\142<ATT %s>\n",
                                  {"Scoreboards\\1\\AutoDisplayMark:Bool=1"}};
    std::string m_sent;
    uint32_t m_tick = 1000;
};

// The program started again on a high jump (after a kill, say): the board shows the attempt the
// document holds as the post of the command that recorded it did. An attempt made at the height
// is the one shown; with the bar set and nothing made yet, the first is about to be made.
TEST_F(MarkDataBoardAttempt, AfterAStartABoardShowsTheHeightsAttemptAsRecorded)
{
    struct Case {
        const char* what;
        int slot; // the button clicked at 1.70, 0 for none
    };
    const Case cases[] = {{"X at 1.70", CLiteMarkDataDlg::IdMiss}, {"1.70 set, nothing made", 0}};
    const std::string frame = "<ID 101><ATT 1>";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            auto dlg = OpenHighJumpFor101At170();
            if (c.slot)
                ui.Click(dlg.get(), c.slot);
            const std::string sent = Sent();
            ASSERT_GE(sent.size(), frame.size());
            EXPECT_EQ(sent.substr(sent.size() - frame.size()), frame);
            dlg->DestroyWindow();
        }
        // As at a start: the document loaded from its file.
        doc.RemoveEvent(0);
        ASSERT_TRUE(doc.LoadDataFile());
        auto dlg = Open();
        EXPECT_EQ(Sent(), frame);
        dlg->DestroyWindow();
    }
}

// Done with 1.70 (X O, or a pass), the board shows the attempt he made it with. A change of units
// clears the bar under the slots, and 5'07" or 1.70 typed again, or a 0, leaves them as they were
// made: the board shows that same attempt after each, not the one after it.
TEST_F(MarkDataBoardAttempt, TheBarClearedUnderTheSlotsLeavesTheAttemptShown)
{
    for (const DoneWith& c : DoneWith170()) {
        SCOPED_TRACE(c.what);
        auto dlg = DoneThenEnglish(c);
        ASSERT_FALSE(HasFailure());
        SetBar(*dlg, u"5'07");
        EXPECT_EQ(Sent(), c.frame) << "5'07\"";
        ui.ExpectBox(IDYES, u"Change to Metric");
        ui.Click(dlg.get(), CLiteMarkDataDlg::IdMetric);
        EXPECT_EQ(Sent(), c.frame) << "Metric";
        SetBar(*dlg, u"1.70");
        EXPECT_EQ(Sent(), c.frame) << "1.70";
        SetBar(*dlg, u"0.00");
        EXPECT_EQ(Sent(), c.frame) << "0";
        dlg->DestroyWindow();
    }
}

// Done with 1.70 (X O, or a pass) and the units changed with Yes: a change of event type, to the
// pole vault and back, records no attempt either; the board shows the attempt he made, as after the
// change of units, not the one after it.
TEST_F(MarkDataBoardAttempt, AChangeOfEventTypeLeavesTheAttemptShown)
{
    for (const DoneWith& c : DoneWith170()) {
        SCOPED_TRACE(c.what);
        auto dlg = DoneThenEnglish(c);
        ASSERT_FALSE(HasFailure());
        ui.Select(dlg.get(), 1432, 0); // Pole Vault
        EXPECT_EQ(Sent(), c.frame) << "Pole Vault";
        ui.Select(dlg.get(), 1432, 1); // High Jump
        EXPECT_EQ(Sent(), c.frame) << "High Jump";
        dlg->DestroyWindow();
    }
}

} // namespace
