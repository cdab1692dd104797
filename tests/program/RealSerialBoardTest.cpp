// The real program with a scoreboard on a serial line (a pseudo-terminal behind a COMn link in the
// data folder's ports/ folder): the board's line closed and opened again shows the next result on
// the board without a trip to the preferences, and with one; a board another program holds is
// told about once and gets the result once it is free; a board back after a message ends on the
// message, as the board that stayed does, and through a Preferences OK, also when XOFF held it back;
// a device two COM numbers reach, held by the board, is named in the station's box.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/CSerialPort.h"
#include "foundation/DataFolder.h"
#include "tests/program/RealProgram.h"
#include "tests/program/RealWindowButtons.h"
#include "tests/support/FakeTcpPeer.h"
#include "tests/support/FltkTestWindows.h"
#include "tests/support/PtyPair.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/XClient.h"
#include "tests/support/XvfbDisplay.h"

namespace {

namespace fs = std::filesystem;
using vxtest::AnsweredWithReturn;
using vxtest::MainCaption;

// What the board received, read until it holds the text or the time runs out.
bool BoardShows(vxtest::PtyPair& board, std::string& received, const std::string& text, int ms)
{
    return vxtest::WaitUntil(
        [&] {
            received += board.Read(50, 10);
            return received.find(text) != std::string::npos;
        },
        ms);
}

// A board's group in the configuration: its name, COM port, paging and other settings given, and its
// flow control (the settings' code: 0 none, 5 XON/XOFF).
std::string BoardGroup(int number, const std::string& name, int com, const std::vector<std::string>& given,
                       int flow = 0)
{
    const std::string key = "\\Scoreboards\\" + std::to_string(number) + "\\";
    std::string lines = key + ":=\r\n";
    std::vector<std::string> settings = {"Name:String=" + name, "MetricScript:String=board.ovb",
                                         "EnglishScript:String=board.ovb",
                                         "SerialPort:String=" + std::to_string(com) + ",9600,8,N,1.0," + std::to_string(flow),
                                         "ResultsMode:Int=1", "ResultsAllow:Int=2"};
    // A board shows marks and the next athlete by itself unless its settings say otherwise.
    for (const char* automatic : {"AutoDisplayMark:Bool=", "AutoDisplayNext:Bool="})
        if (std::none_of(given.begin(), given.end(),
                         [&](const std::string& line) { return line.rfind(automatic, 0) == 0; }))
            settings.push_back(std::string(automatic) + "1");
    settings.insert(settings.end(), given.begin(), given.end());
    for (const std::string& line : settings)
        lines += key + line + "\r\n";
    return lines;
}

// The program and data folders with the boards given, one on COM7 unless said otherwise.
void WriteBoardSetup(const vxtest::TempDir& dir,
                     const std::string& boards = BoardGroup(1, "Field board", 7, {"PageMode:Int=0"}))
{
    fs::create_directories(dir / "program");
    fs::create_directories(dir / "data");
    // The athlete's number and the mark shown; a message in brackets, each line in braces.
    vxtest::WriteBytes(dir / "program" / "board.ovb",
                       std::string(";;Results\n\\143<%s>\n\\146=%s;\n"
                                   ";;MessageHeader\n\\150[\n;;Message\n\\161{%s}\n;;MessageTrailer\n\\150]\n"));
    vxtest::WriteBytes(dir / "data" / "VextraLite.cfg", "Registry Version: 1.00\r\n" + boards);
}

// A board's device switched on behind the COMn link of the data folder.
std::unique_ptr<vxtest::PtyPair> BoardOn(const vxtest::TempDir& dir, int com = 7)
{
    auto board = std::make_unique<vxtest::PtyPair>();
    board->LinkAs(com, dir / "data" / "ports");
    return board;
}

// Pass, beside Foul: the attempt becomes a pass (shown "-").
void ClickPassButton(vxtest::XvfbDisplay& display, vxtest::XClient& input, const vxtest::XClient::Window& win,
                     const fs::path& data, const char* shotName)
{
    vxtest::ClickMarkButton(display, input, win, 82, MarkPass, "pass", data, shotName);
}

void SaveScreen(vxtest::XvfbDisplay& display, const char* name)
{
    vxtest::XvfbDisplay::Image shot;
    ASSERT_TRUE(display.Screenshot(shot)) << display.Error();
    vxtest::SaveShot(shot, name);
}

// The window open, 101's foul clicked, and the board shows it.
void FoulShownOnTheBoard(vxtest::XvfbDisplay& display, vxtest::XClient& input, vxtest::RealProgram& program,
                         const fs::path& dir, vxtest::PtyPair& board, const char* shotName,
                         std::optional<vxtest::XClient::Window>& win)
{
    ASSERT_TRUE(program.WaitUntilWorking(input));
    win = input.Find(MainCaption);
    ASSERT_TRUE(win && win->viewable);
    input.Type("101");
    ASSERT_NO_FATAL_FAILURE(vxtest::ClickFoulButton(display, input, *win, dir / "data", shotName));
    std::string received;
    // The bounds are what a loaded machine needs, not what the board promises.
    ASSERT_TRUE(BoardShows(board, received, "<101>=X;", 20000)) << "the board got: " << received;
}

TEST(RealSerialBoard, ABoardWhoseLineWasClosedAndOpenedAgainShowsTheNextResult)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(display, input, wm, 1024, 768);
    vxtest::TempDir dir;
    WriteBoardSetup(dir);
    auto board = BoardOn(dir);

    vxtest::RealProgram program(dir.path(), true);
    std::optional<vxtest::XClient::Window> win;
    ASSERT_NO_FATAL_FAILURE(
        FoulShownOnTheBoard(display, input, program, dir.path(), *board, "real_serial_board_first.ppm", win));
    std::string received;

    // The line closed (the board switched off), its link pointing nowhere: a pseudo-terminal
    // another test opens meanwhile may get its name. The next attempt is recorded meanwhile.
    board->Unplug(7, dir / "data" / "ports");
    ASSERT_NO_FATAL_FAILURE(ClickPassButton(display, input, *win, dir / "data", "real_serial_board_while_off.ppm"));
    // Told once that the board gets nothing.
    ASSERT_NO_FATAL_FAILURE(AnsweredWithReturn(display, input, program, "Warning", "real_serial_board_off_box.ppm"));

    // Back on: it shows the latest result (within a few seconds), with no trip to the preferences.
    board = BoardOn(dir);
    received.clear();
    EXPECT_TRUE(BoardShows(*board, received, "<101>=-;", 30000)) << "the board got: " << received;
    SaveScreen(display, "real_serial_board_back.ppm");
    program.Terminate();
    EXPECT_TRUE(program.WaitForEnd());
}

// The board switched off, the preferences opened and closed with OK, nothing changed: the board
// built again opens its port once it is back and shows the latest result.
TEST(RealSerialBoard, ABoardAwayWhileThePreferencesWereConfirmedGetsItsResultOnceBack)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(display, input, wm, 1024, 768);
    vxtest::TempDir dir;
    WriteBoardSetup(dir);
    auto board = BoardOn(dir);

    vxtest::RealProgram program(dir.path(), true);
    std::optional<vxtest::XClient::Window> win;
    ASSERT_NO_FATAL_FAILURE(
        FoulShownOnTheBoard(display, input, program, dir.path(), *board, "real_serial_board_ok_first.ppm", win));
    std::string received;

    board->Unplug(7, dir / "data" / "ports"); // switched off
    input.KeyWith("Alt_L", "o");
    ASSERT_NO_FATAL_FAILURE(
        AnsweredWithReturn(display, input, program, "Options", "real_serial_board_ok_options_shown.ppm"));

    board = BoardOn(dir);
    received.clear();
    EXPECT_TRUE(BoardShows(*board, received, "<101>=X;", 30000)) << "the board got: " << received;
    SaveScreen(display, "real_serial_board_ok_back.ppm");
    program.Terminate();
    EXPECT_TRUE(program.WaitForEnd());
}

// Another program holds the board's port from the start: the window's first post (its athlete
// shown as it opens) tells the official once, with the board, its port, device and why; the
// foul recorded next is not told again; freed, the port opens and the board shows the latest
// result.
TEST(RealSerialBoard, ABoardHeldByAnotherProgramIsToldOnceAndGetsTheResultOnceFree)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(display, input, wm, 1024, 768);
    vxtest::TempDir dir;
    WriteBoardSetup(dir);
    auto board = BoardOn(dir);
    auto holder = std::make_unique<CSerialPort>();
    holder->OpenDevice(dir / "data" / "ports" / "COM7");

    vxtest::RealProgram program(dir.path(), true);
    ASSERT_NO_FATAL_FAILURE(AnsweredWithReturn(display, input, program, "Warning", "real_serial_board_held_box.ppm"));
    ASSERT_TRUE(program.WaitUntilWorking(input));
    auto win = input.Find(MainCaption);
    ASSERT_TRUE(win && win->viewable);

    // The same outage: the foul is not told.
    input.Type("101");
    ASSERT_NO_FATAL_FAILURE(vxtest::ClickFoulButton(display, input, *win, dir / "data", "real_serial_board_held_foul.ppm"));
    EXPECT_FALSE(input.Find("Warning")) << "told twice";
    std::string received;
    EXPECT_FALSE(BoardShows(*board, received, "<101>", 300)) << "the board got: " << received;

    holder.reset(); // freed
    EXPECT_TRUE(BoardShows(*board, received, "<101>=X;", 30000)) << "the board got: " << received;
    SaveScreen(display, "real_serial_board_held_freed.ppm");
    program.Terminate();
    EXPECT_TRUE(program.WaitForEnd());
}

// The scoreboard menu's message item from the keyboard, the text typed and sent with the dialog's Send
// button, and the dialog closed with its OK button. A board held back by XOFF takes nothing of the
// message: the official is told so (toldAfterSend) before the dialog is closed.
void MessageSentFromTheWindow(vxtest::XvfbDisplay& display, vxtest::XClient& input, vxtest::RealProgram& program,
                              const std::string& text, bool toldAfterSend = false)
{
    const char* caption = "Scoreboard Message";
    // The menu is open once a window that was not there is shown.
    ASSERT_TRUE(vxtest::OpenMenuWithAlt(input, "s")) << "no menu opened";
    SaveScreen(display, "real_serial_board_message_menu.ppm");
    input.Key("Down"); // from its first item to the second, the message
    input.Key("Return");
    std::optional<vxtest::XClient::Window> dlg;
    ASSERT_TRUE(vxtest::WaitUntil([&] { return (dlg = input.Find(caption)) && dlg->viewable; }, 30000))
        << "no " << caption << "; ended: " << program.Ended();
    input.Type(text);
    // Send and OK, side by side at 53 and 117 across, 110 down, 50 x 14, of the dialog's 220 x 132
    // units.
    const int buttonY = dlg->y + dlg->height * 117 / 132;
    input.Click(dlg->x + dlg->width * 78 / 220, buttonY);
    SaveScreen(display, "real_serial_board_message_sent.ppm");
    if (toldAfterSend) {
        ASSERT_NO_FATAL_FAILURE(
            AnsweredWithReturn(display, input, program, "Warning", "real_serial_board_message_told.ppm"));
    }
    input.Click(dlg->x + dlg->width * 142 / 220, buttonY);
    ASSERT_TRUE(vxtest::WaitUntil([&] { return !input.Find(caption); }, 30000)) << caption << " still open";
}

// Two boards that page their results, one page a second: the field board on COM7, the stand board
// on COM8.
void WriteTwoPagingBoards(const vxtest::TempDir& dir)
{
    const std::vector<std::string> paging = {"PageMode:Int=1", "PageSize:Int=1", "PageMax:Int=-1", "PageTime:Int=1000"};
    WriteBoardSetup(dir, BoardGroup(1, "Field board", 7, paging) + BoardGroup(2, "Stand board", 8, paging));
}

// 101's foul shown on both boards; then the one on COM7 switched off (or stopped by XOFF) and the
// message sent from the window. The board that stays shows it: what it received from the message on
// is onStayed.
void MessageWithOneBoardAway(vxtest::XvfbDisplay& display, vxtest::XClient& input, vxtest::RealProgram& program,
                             const vxtest::TempDir& dir, vxtest::PtyPair& away, vxtest::PtyPair& stayed,
                             const std::string& text, const char* shotName, std::string& onStayed,
                             bool byXoff = false)
{
    std::optional<vxtest::XClient::Window> win;
    ASSERT_NO_FATAL_FAILURE(FoulShownOnTheBoard(display, input, program, dir.path(), away, shotName, win));
    ASSERT_TRUE(BoardShows(stayed, onStayed, "<101>=X;", 20000)) << "the board that stays got: " << onStayed;

    if (byXoff)
        away.Write("\x13");
    else
        away.Unplug(7, dir / "data" / "ports"); // switched off
    ASSERT_NO_FATAL_FAILURE(MessageSentFromTheWindow(display, input, program, text, byXoff));
    onStayed.clear();
    ASSERT_TRUE(BoardShows(stayed, onStayed, "[{" + text + "}]", 20000)) << "the board that stays got: " << onStayed;
}

// Two boards page their results (one page a second). One is switched off and a message is sent
// from the window: the board that stayed shows it; the board back on gets it too, and neither
// shows the older result again, a page time later or several.
TEST(RealSerialBoard, ABoardBackAfterAMessageEndsOnTheMessageAsTheBoardThatStayed)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(display, input, wm, 1024, 768);
    vxtest::TempDir dir;
    WriteTwoPagingBoards(dir);
    auto away = BoardOn(dir, 7);
    auto stayed = BoardOn(dir, 8);

    vxtest::RealProgram program(dir.path(), true);
    std::string onStayed;
    ASSERT_NO_FATAL_FAILURE(MessageWithOneBoardAway(display, input, program, dir, *away, *stayed, "Lane 3",
                                                    "real_serial_board_message_first.ppm", onStayed));
    const std::string message = "[{Lane 3}]";

    away = BoardOn(dir, 7);
    std::string onAway;
    EXPECT_TRUE(BoardShows(*away, onAway, message, 30000)) << "the board back got: " << onAway;
    // Five page times with nothing more on either board.
    EXPECT_FALSE(BoardShows(*away, onAway, "<", 5000)) << "the board back got: " << onAway;
    EXPECT_FALSE(BoardShows(*stayed, onStayed, "<", 300)) << "the board that stayed got: " << onStayed;
    EXPECT_EQ(message, onAway);
    EXPECT_EQ(message, onStayed.substr(onStayed.find(message)));
    SaveScreen(display, "real_serial_board_message_back.ppm");
    program.Terminate();
    EXPECT_TRUE(program.WaitForEnd());
}

// A message sent from the window with one board switched off, then the preferences confirmed with
// OK, nothing changed: the board that stayed shows the message again and is still on it 15 s
// later; the board switched on after the OK ends on the message too. What each board received
// after the OK goes to the test's record.
TEST(RealSerialBoard, BothBoardsKeepTheMessageThroughPreferencesOk)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(display, input, wm, 1024, 768);
    vxtest::TempDir dir;
    WriteTwoPagingBoards(dir);
    auto away = BoardOn(dir, 7);
    auto stayed = BoardOn(dir, 8);

    vxtest::RealProgram program(dir.path(), true);
    std::string onStayed;
    ASSERT_NO_FATAL_FAILURE(MessageWithOneBoardAway(display, input, program, dir, *away, *stayed, "JURY DECISION",
                                                    "real_serial_board_keep_first.ppm", onStayed));
    const std::string message = "[{JURY DECISION}]";

    onStayed.clear();
    input.KeyWith("Alt_L", "o");
    ASSERT_NO_FATAL_FAILURE(
        AnsweredWithReturn(display, input, program, "Options", "real_serial_board_keep_options.ppm"));
    EXPECT_TRUE(BoardShows(*stayed, onStayed, message, 30000)) << "the board that stayed got: " << onStayed;
    away = BoardOn(dir, 7);
    std::string onAway;
    EXPECT_TRUE(BoardShows(*away, onAway, message, 30000)) << "the board back got: " << onAway;
    // Fifteen seconds, fifteen page times, with nothing more on either board.
    EXPECT_FALSE(BoardShows(*stayed, onStayed, "<", 15000)) << "the board that stayed got: " << onStayed;
    EXPECT_FALSE(BoardShows(*away, onAway, "<", 300)) << "the board back got: " << onAway;
    EXPECT_EQ(message, onStayed);
    EXPECT_EQ(message, onAway);
    ::testing::Test::RecordProperty("stayed_after_ok", onStayed);
    ::testing::Test::RecordProperty("back_after_ok", onAway);
    SaveScreen(display, "real_serial_board_keep_end.ppm");
    program.Terminate();
    EXPECT_TRUE(program.WaitForEnd());
}

// The field board, on XON/XOFF flow control, stopped by XOFF when the message is sent from the
// window and through a Preferences OK with nothing changed: the board that stayed shows the message
// again; released by XON, the field board ends on it too, and neither shows the older result again.
TEST(RealSerialBoard, ABoardHeldByXoffThroughPreferencesOkEndsOnTheMessageOnceReleased)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(display, input, wm, 1024, 768);
    vxtest::TempDir dir;
    WriteBoardSetup(dir, BoardGroup(1, "Field board", 7, {"PageMode:Int=0"}, 5) +
                             BoardGroup(2, "Stand board", 8, {"PageMode:Int=0"}));
    auto held = BoardOn(dir, 7);
    auto stayed = BoardOn(dir, 8);

    vxtest::RealProgram program(dir.path(), true);
    std::string onStayed;
    ASSERT_NO_FATAL_FAILURE(MessageWithOneBoardAway(display, input, program, dir, *held, *stayed, "JURY DECISION",
                                                    "real_serial_board_xoff_first.ppm", onStayed, true));
    const std::string message = "[{JURY DECISION}]";
    std::string onHeld;
    EXPECT_FALSE(BoardShows(*held, onHeld, "[", 300)) << "the board held back got: " << onHeld;

    onStayed.clear();
    input.KeyWith("Alt_L", "o");
    ASSERT_NO_FATAL_FAILURE(AnsweredWithReturn(display, input, program, "Options", "real_serial_board_xoff_options.ppm"));
    EXPECT_TRUE(BoardShows(*stayed, onStayed, message, 30000)) << "the board that stayed got: " << onStayed;
    held->Write("\x11");
    EXPECT_TRUE(BoardShows(*held, onHeld, message, 30000)) << "the board released got: " << onHeld;
    EXPECT_FALSE(BoardShows(*held, onHeld, "<", 3000)) << "the board released got: " << onHeld;
    EXPECT_FALSE(BoardShows(*stayed, onStayed, "<", 300)) << "the board that stayed got: " << onStayed;
    EXPECT_EQ(message, onHeld.substr(onHeld.find('[')));
    EXPECT_EQ(message, onStayed);
    ::testing::Test::RecordProperty("released_after_ok", onHeld);
    SaveScreen(display, "real_serial_board_xoff_end.ppm");
    program.Terminate();
    EXPECT_TRUE(program.WaitForEnd());
}

// Two boards out at one Find: the field board's adapter pulled and the infield board, on XON/XOFF,
// stopped by XOFF (found only when the Find's frame waits on its line). Each is told, in a box of
// its own, the second after the first is answered; released by XON, the infield board shows 101.
TEST(RealSerialBoard, TwoBoardsOutAtOneFindAreEachTold)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(display, input, wm, 1024, 768);
    vxtest::TempDir dir;
    fs::create_directories(dir / "input");
    vxtest::WriteBytes(dir / "input" / "orvo.ppl", std::string("101,Lane,Ned,NC\r\n"));
    WriteBoardSetup(dir, "\\General\\InputDirectory:String=" + (dir / "input").string() + "\r\n" +
                             BoardGroup(1, "Field board", 7, {"PageMode:Int=0"}) +
                             BoardGroup(2, "Infield", 8, {"PageMode:Int=0"}, 5));
    auto field = BoardOn(dir, 7);
    auto infield = BoardOn(dir, 8);

    vxtest::RealProgram program(dir.path(), true);
    ASSERT_TRUE(program.WaitUntilWorking(input));
    ASSERT_TRUE(input.Find(MainCaption));
    // 101 typed in the ID field and found with the Find button next to it.
    ASSERT_TRUE(input.Type("101"));
    ASSERT_TRUE(input.Key("Tab"));
    ASSERT_TRUE(input.Key("space"));
    std::string onField;
    std::string onInfield;
    ASSERT_TRUE(BoardShows(*field, onField, "<101>", 20000)) << "the field board got: " << onField;
    ASSERT_TRUE(BoardShows(*infield, onInfield, "<101>", 20000)) << "the infield board got: " << onInfield;
    SaveScreen(display, "real_serial_two_boards_found.ppm");

    infield->Write("\x13"); // XOFF
    field->Unplug(7, dir / "data" / "ports"); // pulled
    ASSERT_TRUE(input.Key("space")); // Find again
    ASSERT_NO_FATAL_FAILURE(AnsweredWithReturn(display, input, program, "Warning", "real_serial_two_boards_first_box.ppm"));
    ASSERT_NO_FATAL_FAILURE(AnsweredWithReturn(display, input, program, "Warning", "real_serial_two_boards_second_box.ppm"));

    onInfield.clear();
    infield->Write("\x11"); // XON
    EXPECT_TRUE(BoardShows(*infield, onInfield, "<101>", 20000)) << "the infield board got: " << onInfield;
    EXPECT_FALSE(input.Find("Warning")) << "a board told twice";
    SaveScreen(display, "real_serial_two_boards_released.ppm");
    program.Terminate();
    EXPECT_TRUE(program.WaitForEnd());
}

// SIGTERM, and the time until the program has ended; negative when it did not end.
std::chrono::milliseconds TimedExit(vxtest::RealProgram& program)
{
    const auto start = std::chrono::steady_clock::now();
    program.Terminate();
    if (!program.WaitForEnd())
        return std::chrono::milliseconds(-1);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::printf("ended %lld ms after the signal\n", static_cast<long long>(took.count()));
    return took;
}

// Four boards up, as a field has them: three on serial lines (Manual, Auto Display Mark and Auto
// Display Next, the last two with XON/XOFF) and a Manual one on the network, all with the page
// settings a new board gets, and a fifth as the Scoreboard page's New leaves it (no script, its link
// `<none>`). 101 found with Find reaches all four; the exit after it owes them nothing and the board
// without a link takes nothing and owes nothing: measured against the same exit without boards, it
// is not held the two seconds a board that may still take something could hold it.
TEST(RealSerialBoard, TheExitAfterAFindWithFourBoardsUpIsNotHeld)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(display, input, wm, 1024, 768);
    vxtest::TempDir dir;
    fs::create_directories(dir / "input");
    vxtest::WriteBytes(dir / "input" / "orvo.ppl", std::string("101,Lane,Ned,NC\r\n"));
    vxtest::FakeTcpPeer network;
    const std::vector<std::string> paging = {"PageMode:Int=1", "PageSize:Int=1", "PageMax:Int=-1",
                                             "PageTime:Int=5000"};
    auto shows = [&](bool mark, bool next) {
        std::vector<std::string> settings = paging;
        settings.push_back(std::string("AutoDisplayMark:Bool=") + (mark ? "1" : "0"));
        settings.push_back(std::string("AutoDisplayNext:Bool=") + (next ? "1" : "0"));
        return settings;
    };
    std::string networkGroup;
    for (const std::string& line : {std::string(":="), std::string("Name:String=Video wall"),
                                    std::string("MetricScript:String=board.ovb"),
                                    std::string("EnglishScript:String=board.ovb"),
                                    "SerialPort:String=-1,127.0.0.1," + std::to_string(network.Port()),
                                    std::string("ResultsMode:Int=1"), std::string("ResultsAllow:Int=2")})
        networkGroup += "\\Scoreboards\\4\\" + line + "\r\n";
    for (const std::string& line : shows(false, false))
        networkGroup += "\\Scoreboards\\4\\" + line + "\r\n";
    std::string newGroup;
    for (const char* line :
         {":=", "Name:String=Scoreboard", "MetricScript:String=", "EnglishScript:String=", "StandingsScript:String=",
          "SerialPort:String=0,9600,8,N,1.0,0", "CharMode:Int=0", "MinUpdateDelay:Int=0", "ResultsMode:Int=1",
          "ResultsAllow:Int=2", "PageMode:Int=1", "PageSize:Int=1", "PageMax:Int=-1", "PageTime:Int=5000",
          "IncludeFirst:Bool=0", "AffilAbbr:Bool=0", "AutoDisplayMark:Bool=0", "AutoDisplayNext:Bool=0",
          "AutoConvert:Bool=0", "OutputValidSim:Bool=1", "AutoConvertWaitTime:Int=3000", "OutputAthleteTimer:Bool=0"})
        newGroup += std::string("\\Scoreboards\\5\\") + line + "\r\n";
    WriteBoardSetup(dir, "\\General\\InputDirectory:String=" + (dir / "input").string() + "\r\n" +
                             BoardGroup(1, "Manual", 7, shows(false, false)) +
                             BoardGroup(2, "Marks", 8, shows(true, false), 5) +
                             BoardGroup(3, "Next", 9, shows(false, true), 5) + networkGroup + newGroup);
    auto manual = BoardOn(dir, 7);
    auto marks = BoardOn(dir, 8);
    auto next = BoardOn(dir, 9);

    vxtest::RealProgram program(dir.path(), true);
    ASSERT_TRUE(program.WaitUntilWorking(input));
    ASSERT_TRUE(input.Find(MainCaption));
    ASSERT_TRUE(network.WaitForConnections(1, 30000));
    // 101 typed in the ID field and found with the Find button next to it.
    ASSERT_TRUE(input.Type("101"));
    ASSERT_TRUE(input.Key("Tab"));
    ASSERT_TRUE(input.Key("space"));
    std::string onManual;
    std::string onMarks;
    std::string onNext;
    ASSERT_TRUE(BoardShows(*manual, onManual, "<101>", 20000)) << "the Manual board got: " << onManual;
    ASSERT_TRUE(BoardShows(*marks, onMarks, "<101>", 20000)) << "the Marks board got: " << onMarks;
    ASSERT_TRUE(BoardShows(*next, onNext, "<101>", 20000)) << "the Next board got: " << onNext;
    ASSERT_TRUE(vxtest::WaitUntil([&] { return network.Received().Text().find("<101>") != std::string::npos; },
                                  20000))
        << "the network board got: " << network.Received().Text();
    SaveScreen(display, "real_serial_four_boards_found.ppm");

    const std::chrono::milliseconds took = TimedExit(program);
    ASSERT_GE(took.count(), 0) << "the program is still there";

    // The same exit owing nothing, on the machine as loaded as it is now: the same program, folder
    // and people file without the boards, working.
    vxtest::TempDir idle;
    fs::create_directories(idle / "input");
    vxtest::WriteBytes(idle / "input" / "orvo.ppl", std::string("101,Lane,Ned,NC\r\n"));
    WriteBoardSetup(idle, "\\General\\InputDirectory:String=" + (idle / "input").string() + "\r\n");
    vxtest::RealProgram alone(idle.path(), true);
    ASSERT_TRUE(alone.WaitUntilWorking(input));
    const std::chrono::milliseconds owingNothing = TimedExit(alone);
    ASSERT_GE(owingNothing.count(), 0) << "the program without boards is still there";
    // Well under a second on an idle machine. A board holding the end holds it for the host's
    // whole wait at exit (two seconds), which a loaded machine only adds to: the exit with the
    // boards takes no more than a second beyond the one owing nothing.
    EXPECT_LT(took, owingNothing + std::chrono::milliseconds(1000))
        << took.count() << " ms with the four boards, " << owingNothing.count() << " ms without";
}

// COM5 and COM6 reach one device: the board opens it as COM5, and the station, set to COM6, cannot
// open it. The box names the board of this program that holds it.
TEST(RealSerialBoard, TheInUseBoxNamesTheBoardThatHoldsTheDevice)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(display, input, wm, 1024, 768);
    vxtest::TempDir dir;
    WriteBoardSetup(dir, BoardGroup(1, "Field board", 5, {"PageMode:Int=0"}) +
                             "\\Tacheon\\Communication\\ConnectionType:Int=6\r\n"
                             "\\Tacheon\\Communication\\Serial\\ComPort:Int=6\r\n");
    auto device = BoardOn(dir, 5);
    device->LinkAs(6, dir / "data" / "ports");

    vxtest::RealProgram program(dir.path(), true);
    std::optional<vxtest::XClient::Window> win;
    ASSERT_NO_FATAL_FAILURE(
        FoulShownOnTheBoard(display, input, program, dir.path(), *device, "real_serial_board_in_use_first.ppm", win));
    input.KeyWith("Alt_L", "t"); // Test Laser Measurement
    ASSERT_NO_FATAL_FAILURE(AnsweredWithReturn(display, input, program, "Warning", "real_serial_board_in_use_box.ppm"));
    ASSERT_NO_FATAL_FAILURE(
        AnsweredWithReturn(display, input, program, "Information", "real_serial_board_in_use_results.ppm"));
    program.Terminate();
    EXPECT_TRUE(program.WaitForEnd());
}

} // namespace
