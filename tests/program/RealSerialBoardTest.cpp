// The real program with a scoreboard on a serial line (a pseudo-terminal behind a COMn link in the
// data folder's ports/ folder): the board's line closed and opened again shows the next result on
// the board without a trip to the preferences, and with one; a board another program holds is
// told about once and gets the result once it is free.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "foundation/CSerialPort.h"
#include "foundation/DataFolder.h"
#include "tests/program/RealProgram.h"
#include "tests/program/RealWindowButtons.h"
#include "tests/support/FltkTestWindows.h"
#include "tests/support/PtyPair.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/XClient.h"
#include "tests/support/XvfbDisplay.h"

namespace {

namespace fs = std::filesystem;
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

// The program and data folders with one board on COM7.
void WriteBoardSetup(const vxtest::TempDir& dir)
{
    fs::create_directories(dir / "program");
    fs::create_directories(dir / "data");
    // The athlete's number and the mark shown.
    vxtest::WriteBytes(dir / "program" / "board.ovb", std::string(";;Results\n\\143<%s>\n\\146=%s;\n"));
    vxtest::WriteBytes(dir / "data" / "VextraLite.cfg",
                       std::string("Registry Version: 1.00\r\n"
                                   "\\Scoreboards\\1\\:=\r\n"
                                   "\\Scoreboards\\1\\Name:String=Field board\r\n"
                                   "\\Scoreboards\\1\\MetricScript:String=board.ovb\r\n"
                                   "\\Scoreboards\\1\\EnglishScript:String=board.ovb\r\n"
                                   "\\Scoreboards\\1\\SerialPort:String=7,9600,8,N,1.0,0\r\n"
                                   "\\Scoreboards\\1\\ResultsMode:Int=1\r\n"
                                   "\\Scoreboards\\1\\ResultsAllow:Int=2\r\n"
                                   "\\Scoreboards\\1\\PageMode:Int=0\r\n"
                                   "\\Scoreboards\\1\\AutoDisplayMark:Bool=1\r\n"
                                   "\\Scoreboards\\1\\AutoDisplayNext:Bool=1\r\n"));
}

// A board's device switched on behind the COM7 link of the data folder.
std::unique_ptr<vxtest::PtyPair> BoardOnCom7(const vxtest::TempDir& dir)
{
    auto board = std::make_unique<vxtest::PtyPair>();
    board->LinkAs(7, dir / "data" / "ports");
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

// The window of the caption, once it holds the keyboard, shot and answered with Return; back once
// it has gone. A Return pressed before the window manager has handed it the keyboard goes to the
// window behind.
void AnsweredWithReturn(vxtest::XvfbDisplay& display, vxtest::XClient& input, vxtest::RealProgram& program,
                        const char* caption, const char* shotName)
{
    const bool held = vxtest::WaitUntil(
        [&] {
            auto w = input.Find(caption);
            return w && w->viewable && input.KeyboardWindow() == w->id;
        },
        30000);
    SaveScreen(display, shotName);
    ASSERT_TRUE(held) << caption << (input.Find(caption) ? " never held the keyboard" : " never came up")
                      << "; ended: " << program.Ended();
    input.Key("Return");
    ASSERT_TRUE(vxtest::WaitUntil([&] { return !input.Find(caption); }, 30000)) << caption << " still open";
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
    auto board = BoardOnCom7(dir);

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
    board = BoardOnCom7(dir);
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
    auto board = BoardOnCom7(dir);

    vxtest::RealProgram program(dir.path(), true);
    std::optional<vxtest::XClient::Window> win;
    ASSERT_NO_FATAL_FAILURE(
        FoulShownOnTheBoard(display, input, program, dir.path(), *board, "real_serial_board_ok_first.ppm", win));
    std::string received;

    board->Unplug(7, dir / "data" / "ports"); // switched off
    input.KeyWith("Alt_L", "o");
    ASSERT_NO_FATAL_FAILURE(
        AnsweredWithReturn(display, input, program, "Options", "real_serial_board_ok_options_shown.ppm"));

    board = BoardOnCom7(dir);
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
    auto board = BoardOnCom7(dir);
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

} // namespace
