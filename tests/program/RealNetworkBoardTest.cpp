// The real program with a scoreboard on the network (a loopback peer it connects to): a board
// whose peer went away is told once per outage, in a box naming the board, its address and why,
// and gets the latest result once its peer is back.
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "model/ModelCodes.h"
#include "plugins/scoreboard/CVXScoreboard.h"
#include "tests/program/RealNetworkBoards.h"
#include "tests/program/RealProgram.h"
#include "tests/program/RealWindowButtons.h"
#include "tests/support/FakeTcpPeer.h"
#include "tests/support/FltkTestWindows.h"
#include "tests/support/TestFiles.h"
#include "tests/support/UnansweringPort.h"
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

// How many times the text is in what the peer received.
size_t Count(const vxtest::FakeTcpPeer& peer, const std::string& text)
{
    const std::string got = peer.Received().Text();
    size_t n = 0;
    for (size_t at = got.find(text); at != std::string::npos; at = got.find(text, at + 1))
        ++n;
    return n;
}

// No box comes: the host has handed on what was recorded (a board that stays, the witness, got
// it), and a while after that no box is up.
bool NoBoxAfterTheHostsCycle(vxtest::XClient& input, const vxtest::FakeTcpPeer& witness, const std::string& frame,
                             size_t times)
{
    EXPECT_TRUE(vxtest::WaitUntil([&] { return Count(witness, frame) >= times; }, 30000))
        << "the witness got: " << witness.Received().Text();
    return !vxtest::WaitUntil([&] { return input.Find("Warning").has_value(); }, 1500);
}

// 101's foul shown on the board; its peer goes away and 101's pass is recorded: a box names the
// board, its address and why. His next foul, in the same outage, is not told, also once the host's
// cycles have handed it on (a board that stays, the witness, shows it). The peer back, the board
// gets the latest result.
TEST(RealNetworkBoard, ABoardWhosePeerWentAwayIsToldOnceAndGetsTheResultOnceBack)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(display, input, wm, 1024, 768);
    vxtest::TempDir dir;
    auto board = std::make_unique<vxtest::FakeTcpPeer>();
    const uint16_t port = board->Port();
    vxtest::FakeTcpPeer witness;
    vxtest::WriteNetworkBoardsSetup(dir, {{"Video wall", port, true}, {"Witness", witness.Port(), true}},
                                    "101,Lane,Ned,NC\r\n");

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
    EXPECT_TRUE(NoBoxAfterTheHostsCycle(input, witness, "<MARK X>", 2)) << "told twice";

    board = std::make_unique<vxtest::FakeTcpPeer>(vxtest::PeerScript{}, port); // back
    EXPECT_TRUE(LastFrameBegins(*board, "<ID 101><NAME ><MARK X>")) << board->Received().Text();
    EXPECT_FALSE(input.Find("Warning")) << "told twice, or of a board that is back";
    if (const std::string shots = vxtest::ShotDir(); !shots.empty())
        vxtest::WriteBytes(std::filesystem::path(shots) / "real_network_board_back.bin", board->Received().Text());
    vxtest::XvfbDisplay::Image shot;
    ASSERT_TRUE(display.Screenshot(shot)) << display.Error();
    vxtest::SaveShot(shot, "real_network_board_back.ppm");
    program.Terminate();
    ASSERT_TRUE(program.WaitForEnd());
    // A clean end: a program built with a sanitizer ends otherwise on a finding (the host's thread
    // against the window's posts, the close from outside).
    EXPECT_TRUE(WIFEXITED(program.WaitStatus()) && WEXITSTATUS(program.WaitStatus()) == 0)
        << "wait status " << program.WaitStatus();
}

// A board on "network (connect)" whose address does not answer (a listener whose queue is full),
// beside one that does: its wait for an answer ends seconds after the start, while the official
// types in the ID field. No box comes by itself: every key reaches the field, and the Find after
// them tells the board once.
TEST(RealNetworkBoard, NoBoxComesByItselfWhileAnIdIsTypedAsTheWaitForAnAnswerEnds)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(display, input, wm, 1024, 768);
    vxtest::TempDir dir;
    vxtest::UnansweringPort unanswering;
    ASSERT_NE(0, unanswering.Port());
    vxtest::FakeTcpPeer witness;
    vxtest::WriteNetworkBoardsSetup(dir, {{"Video wall", unanswering.Port(), true}, {"Witness", witness.Port(), true}},
                                    "101,Lane,Ned,NC\r\n");

    vxtest::RealProgram program(dir.path(), true);
    ASSERT_TRUE(program.WaitUntilWorking(input));
    const std::optional<vxtest::XClient::Window> win = input.Find(vxtest::MainCaption);
    ASSERT_TRUE(win && win->viewable);
    // Typed and taken back key by key, at an official's pace, past the end of the board's wait
    // (five seconds from the start, which was before the window took keys).
    const auto from = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - from < std::chrono::milliseconds(CVXScoreboard::kConnectWaitMs + 2000)) {
        ASSERT_TRUE(input.Type("7"));
        ASSERT_TRUE(input.Key("BackSpace"));
        ASSERT_FALSE(input.Find("Warning")) << "a box came by itself";
        vxtest::WaitUntil([] { return false; }, 300);
    }
    // 101 typed and found with the Find button next to the field: it tells the board.
    ASSERT_TRUE(input.Type("101"));
    ASSERT_TRUE(input.Key("Tab"));
    ASSERT_TRUE(input.Key("space"));
    ASSERT_NO_FATAL_FAILURE(
        vxtest::AnsweredWithReturn(display, input, program, "Warning", "real_network_unanswered_find_box.ppm"));
    // Every key went to the field: 101 is found, and nothing else was.
    EXPECT_TRUE(LastFrameBegins(witness, "<ID 101>")) << witness.Received().Text();
    program.Terminate();
    EXPECT_TRUE(program.WaitForEnd());
}

// A Manual board (it shows a mark only when it is sent) whose peer went away: 102 found with Find
// tells the official once; 102's foul, and Preferences OK with nothing changed, tell nothing more.
// The peer back, the board ends on 102 as found, without the foul.
TEST(RealNetworkBoard, AManualBoardAwayThroughOkEndsOnTheFindOnceBack)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(display, input, wm, 1024, 768);
    vxtest::TempDir dir;
    auto board = std::make_unique<vxtest::FakeTcpPeer>();
    const uint16_t port = board->Port();
    vxtest::FakeTcpPeer witness;
    vxtest::WriteNetworkBoardsSetup(dir, {{"Manual board", port, false}, {"Witness", witness.Port(), true}},
                                    "101,Lane,Ned,NC\r\n102,Baker,Bo,B\r\n");

    vxtest::RealProgram program(dir.path(), true);
    ASSERT_TRUE(program.WaitUntilWorking(input));
    const std::optional<vxtest::XClient::Window> win = input.Find(vxtest::MainCaption);
    ASSERT_TRUE(win && win->viewable);
    // 101 typed in the ID field and found with the Find button next to it.
    ASSERT_TRUE(input.Type("101"));
    ASSERT_TRUE(input.Key("Tab"));
    ASSERT_TRUE(input.Key("space"));
    ASSERT_TRUE(LastFrameBegins(*board, "<ID 101>")) << board->Received().Text();

    board.reset(); // its peer goes away
    // Back in the ID field, 102 typed over 101 and found.
    ASSERT_TRUE(input.KeyWith("Shift_L", "Tab"));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(input.Key("BackSpace"));
    ASSERT_TRUE(input.Type("102"));
    ASSERT_TRUE(input.Key("Tab"));
    ASSERT_TRUE(input.Key("space"));
    ASSERT_NO_FATAL_FAILURE(
        vxtest::AnsweredWithReturn(display, input, program, "Warning", "real_network_manual_find_box.ppm"));
    ASSERT_TRUE(LastFrameBegins(witness, "<ID 102>")) << witness.Received().Text();
    const size_t fouls = Count(witness, "<MARK X>");
    ASSERT_NO_FATAL_FAILURE(
        vxtest::ClickFoulButton(display, input, *win, dir / "data", "real_network_manual_foul.ppm"));
    EXPECT_TRUE(NoBoxAfterTheHostsCycle(input, witness, "<MARK X>", fouls + 1)) << "told twice";

    input.KeyWith("Alt_L", "o");
    ASSERT_NO_FATAL_FAILURE(
        vxtest::AnsweredWithReturn(display, input, program, "Options", "real_network_manual_options.ppm"));
    // The witness, built again, shows the foul again: the new host's cycles ran.
    EXPECT_TRUE(NoBoxAfterTheHostsCycle(input, witness, "<MARK X>", fouls + 2)) << "told again through OK";

    board = std::make_unique<vxtest::FakeTcpPeer>(vxtest::PeerScript{}, port); // back
    EXPECT_TRUE(LastFrameBegins(*board, "<ID 102>")) << board->Received().Text();
    EXPECT_EQ(std::string::npos, board->Received().Text().find("<MARK X>")) << board->Received().Text();
    EXPECT_FALSE(input.Find("Warning")) << "told of a board that is back";
    if (const std::string shots = vxtest::ShotDir(); !shots.empty())
        vxtest::WriteBytes(std::filesystem::path(shots) / "real_network_manual_back.bin", board->Received().Text());
    vxtest::XvfbDisplay::Image shot;
    ASSERT_TRUE(display.Screenshot(shot)) << display.Error();
    vxtest::SaveShot(shot, "real_network_manual_back.ppm");
    program.Terminate();
    EXPECT_TRUE(program.WaitForEnd());
}

// The frame a peer received last (frames start with "<ID ").
std::string LastFrame(const vxtest::FakeTcpPeer& peer)
{
    const std::string text = peer.Received().Text();
    const size_t at = text.rfind("<ID ");
    return at == std::string::npos ? std::string() : text.substr(at);
}

// A board switched off (the program's connection attempts go unanswered) for over a minute, with
// 101's pass recorded meanwhile: switched on again it shows the pass within seconds.
TEST(RealNetworkBoard, ABoardSwitchedOffForAMinuteShowsTheLatestWithinSecondsOnceOn)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(display, input, wm, 1024, 768);
    vxtest::TempDir dir;
    auto board = std::make_unique<vxtest::FakeTcpPeer>();
    const uint16_t port = board->Port();
    vxtest::FakeTcpPeer witness;
    vxtest::WriteNetworkBoardsSetup(dir, {{"Video wall", port, true}, {"Witness", witness.Port(), true}},
                                    "101,Lane,Ned,NC\r\n");

    vxtest::RealProgram program(dir.path(), true);
    ASSERT_TRUE(program.WaitUntilWorking(input));
    const std::optional<vxtest::XClient::Window> win = input.Find(vxtest::MainCaption);
    ASSERT_TRUE(win && win->viewable);
    ASSERT_TRUE(input.Type("101"));
    ASSERT_NO_FATAL_FAILURE(
        vxtest::ClickFoulButton(display, input, *win, dir / "data", "real_network_board_off_first.ppm"));
    ASSERT_TRUE(LastFrameBegins(*board, "<ID 101>")) << board->Received().Text();

    const std::string shownBefore = LastFrame(*board);
    board.reset(); // switched off: nothing answers at its port
    auto off = std::make_unique<vxtest::UnansweringPort>(port);
    ASSERT_EQ(port, off->Port());
    const auto offSince = std::chrono::steady_clock::now();
    ASSERT_NO_FATAL_FAILURE(vxtest::ClickMarkButton(display, input, *win, 82, MarkPass, "pass", dir / "data",
                                                    "real_network_board_off_pass.ppm"));
    // The witness, a board that stays, shows the pass.
    ASSERT_TRUE(vxtest::WaitUntil([&] { return LastFrame(witness) != shownBefore; }, 30000))
        << witness.Received().Text();
    // Off for over a minute; the official answers the box that tells of it.
    for (;;) {
        const auto left = std::chrono::seconds(75) - (std::chrono::steady_clock::now() - offSince);
        if (left <= std::chrono::seconds(0))
            break;
        const int ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count());
        if (vxtest::WaitUntil([&] { return input.Find("Warning").has_value(); }, ms)) {
            ASSERT_NO_FATAL_FAILURE(
                vxtest::AnsweredWithReturn(display, input, program, "Warning", "real_network_board_off_box.ppm"));
        }
    }

    const std::string latest = LastFrame(witness);
    off.reset();
    vxtest::FakeTcpPeer on({}, port); // switched on again
    const auto onSince = std::chrono::steady_clock::now();
    EXPECT_TRUE(vxtest::WaitUntil([&] { return LastFrame(on) == latest; }, 30000))
        << "the board got: " << on.Received().Text() << "\nthe witness shows: " << latest;
    EXPECT_LT(std::chrono::steady_clock::now() - onSince, std::chrono::seconds(10));
    vxtest::XvfbDisplay::Image shot;
    ASSERT_TRUE(display.Screenshot(shot)) << display.Error();
    vxtest::SaveShot(shot, "real_network_board_off_back.ppm");
    program.Terminate();
    EXPECT_TRUE(program.WaitForEnd());
}

} // namespace
