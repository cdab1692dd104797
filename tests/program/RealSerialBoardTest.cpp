// The real program with a scoreboard on a serial line (a pseudo-terminal behind a COMn link in the
// data folder's ports/ folder): the board's line closed and opened again shows the next result on
// the board without a trip to the preferences.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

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

TEST(RealSerialBoard, ABoardWhoseLineWasClosedAndOpenedAgainShowsTheNextResult)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(display, input, wm, 1024, 768);
    vxtest::TempDir dir;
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
    auto board = std::make_unique<vxtest::PtyPair>();
    board->LinkAs(7, dir / "data" / "ports");

    vxtest::RealProgram program(dir.path(), true);
    ASSERT_TRUE(program.WaitUntilWorking(input));
    auto win = input.Find(MainCaption);
    ASSERT_TRUE(win && win->viewable);
    input.Type("101");
    ASSERT_NO_FATAL_FAILURE(
        vxtest::ClickFoulButton(display, input, *win, dir / "data", "real_serial_board_first.ppm"));
    std::string received;
    // The bounds are what a loaded machine needs, not what the board promises.
    EXPECT_TRUE(BoardShows(*board, received, "<101>=X;", 20000)) << "the board got: " << received;

    // The line closed (the board switched off), its link pointing nowhere: a pseudo-terminal
    // another test opens meanwhile may get its name. The next attempt is recorded meanwhile.
    board->Unplug(7, dir / "data" / "ports");
    {
        // Pass, beside Foul: the attempt becomes a pass (shown "-").
        vxtest::XvfbDisplay::Image shot;
        ASSERT_TRUE(display.Screenshot(shot)) << display.Error();
        std::optional<CPoint> foul = vxtest::FoulCross(shot, *win);
        ASSERT_TRUE(foul);
        input.Click(foul->x + 82, foul->y);
        ASSERT_TRUE(vxtest::LatestMarkOnDisk(dir / "data", MarkPass)) << "the pass never reached the disk";
        ASSERT_TRUE(display.Screenshot(shot)) << display.Error();
        vxtest::SaveShot(shot, "real_serial_board_while_off.ppm");
    }

    // Back on: it shows the latest result (within a few seconds), with no trip to the preferences.
    board = std::make_unique<vxtest::PtyPair>();
    board->LinkAs(7, dir / "data" / "ports");
    received.clear();
    EXPECT_TRUE(BoardShows(*board, received, "<101>=-;", 30000)) << "the board got: " << received;
    vxtest::XvfbDisplay::Image shot;
    ASSERT_TRUE(display.Screenshot(shot)) << display.Error();
    vxtest::SaveShot(shot, "real_serial_board_back.ppm");
    program.Terminate();
    EXPECT_TRUE(program.WaitForEnd());
}

} // namespace
