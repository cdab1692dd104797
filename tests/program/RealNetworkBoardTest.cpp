// The real program with a scoreboard on the network (a loopback peer it connects to): a board
// whose peer went away is told once per outage, in a box naming the board, its address and why,
// and gets the latest result once its peer is back.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "model/ModelCodes.h"
#include "tests/program/RealNetworkBoards.h"
#include "tests/program/RealProgram.h"
#include "tests/program/RealWindowButtons.h"
#include "tests/support/FakeTcpPeer.h"
#include "tests/support/FltkTestWindows.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/XClient.h"
#include "tests/support/XvfbDisplay.h"

namespace {

// The board's last frame, once it begins with this (frames start with "<ID ").
bool LastFrameBegins(const vxtest::FakeTcpPeer& board, const std::string& begin)
{
    return vxtest::WaitUntil(
        [&] {
            const std::string text = board.Received().Text();
            const size_t at = text.rfind("<ID ");
            return at != std::string::npos && text.compare(at, begin.size(), begin) == 0;
        },
        30000);
}

// 101's foul shown on the board; its peer goes away and 101's pass is recorded: a box names the
// board, its address and why. His next foul, in the same outage, is not told. The peer back, the
// board gets the latest result.
TEST(RealNetworkBoard, ABoardWhosePeerWentAwayIsToldOnceAndGetsTheResultOnceBack)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(display, input, wm, 1024, 768);
    vxtest::TempDir dir;
    auto board = std::make_unique<vxtest::FakeTcpPeer>();
    const uint16_t port = board->Port();
    vxtest::WriteNetworkBoardsSetup(dir, {{"Video wall", port, true}}, "101,Lane,Ned,NC\r\n");

    vxtest::RealProgram program(dir.path(), true);
    ASSERT_TRUE(program.WaitUntilWorking(input));
    const std::optional<vxtest::XClient::Window> win = input.Find(vxtest::MainCaption);
    ASSERT_TRUE(win && win->viewable);
    ASSERT_TRUE(input.Type("101"));
    ASSERT_NO_FATAL_FAILURE(
        vxtest::ClickFoulButton(display, input, *win, dir / "data", "real_network_board_first.ppm"));
    ASSERT_TRUE(LastFrameBegins(*board, "<ID 101>")) << board->Received().Text();

    board.reset(); // its peer goes away
    ASSERT_NO_FATAL_FAILURE(vxtest::ClickMarkButton(display, input, *win, 82, MarkPass, "pass", dir / "data",
                                                    "real_network_board_gone_pass.ppm"));
    ASSERT_NO_FATAL_FAILURE(
        vxtest::AnsweredWithReturn(display, input, program, "Warning", "real_network_board_gone_box.ppm"));

    // The same outage: the foul is not told.
    ASSERT_NO_FATAL_FAILURE(
        vxtest::ClickFoulButton(display, input, *win, dir / "data", "real_network_board_gone_foul.ppm"));
    EXPECT_FALSE(input.Find("Warning")) << "told twice";

    board = std::make_unique<vxtest::FakeTcpPeer>(vxtest::PeerScript{}, port); // back
    EXPECT_TRUE(LastFrameBegins(*board, "<ID 101><NAME ><MARK X>")) << board->Received().Text();
    EXPECT_FALSE(input.Find("Warning")) << "told twice, or of a board that is back";
    if (const std::string shots = vxtest::ShotDir(); !shots.empty())
        vxtest::WriteBytes(std::filesystem::path(shots) / "real_network_board_back.bin", board->Received().Text());
    vxtest::XvfbDisplay::Image shot;
    ASSERT_TRUE(display.Screenshot(shot)) << display.Error();
    vxtest::SaveShot(shot, "real_network_board_back.ppm");
    program.Terminate();
    EXPECT_TRUE(program.WaitForEnd());
}

} // namespace
