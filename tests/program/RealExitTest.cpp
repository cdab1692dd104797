// The real program on a virtual X server, met as an official meets it: only its working window
// is on the screen (the hidden frame never shows), and a configuration that cannot be written at
// the exit File > Exit makes brings up its box, which waits for the official before the program
// ends (after a close from outside no box waits: RealUnattendedCloseTest.cpp). An ID typed over
// the athlete shown and stored by the close box reaches a board on the network before the program
// ends, whichever answer the official gives to the question.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "model/CVextraDoc.h"
#include "tests/program/MarkDataDocument.h"
#include "tests/program/RealNetworkBoards.h"
#include "tests/program/RealProgram.h"
#include "tests/program/RealWindowButtons.h"
#include "tests/support/FltkTestWindows.h"
#include "tests/support/FakeTcpPeer.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/XClient.h"
#include "tests/support/XvfbDisplay.h"

namespace {

namespace fs = std::filesystem;

using vxtest::MainCaption;

TEST(RealExit, OnlyTheWorkingWindowShowsAndAFailedConfigurationWriteAtExitShowsItsBox)
{
    VX_SCREEN_WITH_INPUT(display, x, 1024, 768);
    vxtest::TempDir dir;
    vxtest::RealProgram program(dir.path(), true);
    ASSERT_GT(program.Pid(), 0);
    ASSERT_TRUE(program.WaitForWindowOrEnd(x));
    ASSERT_FALSE(program.Ended());
    vxtest::WaitUntil([] { return false; }, 500);
    // Nothing else is mapped: no frame, not even a sliver of one.
    for (const auto& w : x.Windows()) {
        if (w.viewable) {
            EXPECT_EQ(w.name, MainCaption) << "a window at " << w.x << "," << w.y << " size " << w.width << "x"
                                           << w.height;
        }
    }
    vxtest::XvfbDisplay::Image shot;
    ASSERT_TRUE(display.Screenshot(shot)) << display.Error();
    vxtest::SaveShot(shot, "real_program_window.ppm");

    // The configuration file's place is taken by a folder: its write at exit fails.
    const fs::path cfg = dir / "data" / "VextraLite.cfg";
    fs::remove(cfg);
    fs::create_directories(cfg / "taken");
    // File > Exit: without a window manager the keys go to the window under the pointer.
    const std::optional<vxtest::XClient::Window> win = x.Find(MainCaption);
    ASSERT_TRUE(win && win->viewable);
    x.MoveMouse(win->x + win->width / 2, win->y + win->height / 2);
    const std::optional<vxtest::XClient::Window> menu = vxtest::OpenMenuWithAlt(x, "f");
    ASSERT_TRUE(menu) << "no menu opened";
    // The menu bar's pull-down is more than one window (its title highlighted, its items), none of
    // them named; the box is a named one that was not there before the item was chosen, so a menu
    // window still closing is never taken for it.
    std::vector<unsigned long> before;
    for (const auto& w : x.Windows())
        before.push_back(w.id);
    x.Key("Return");

    std::optional<vxtest::XClient::Window> box;
    ASSERT_TRUE(vxtest::WaitUntil(
        [&] {
            box.reset();
            for (const auto& w : x.Windows())
                if (w.viewable && w.width > 1 && w.height > 1 && !w.name.empty() && w.name != MainCaption &&
                    std::find(before.begin(), before.end(), w.id) == before.end())
                    box = w;
            return box || program.Ended();
        },
        30000));
    ASSERT_FALSE(program.Ended()) << "the program ended without showing the box";
    ASSERT_TRUE(box && box->viewable);
    // It waits for the official.
    vxtest::WaitUntil([] { return false; }, 1000);
    EXPECT_FALSE(program.Ended());
    ASSERT_TRUE(display.Screenshot(shot)) << display.Error();
    vxtest::SaveShot(shot, "real_program_exit_box.ppm");
    EXPECT_GT(shot.CountDark(box->x, box->y, box->x + box->width, box->y + box->height), 20)
        << "the box shows no text";

    // Without a window manager the key goes to the window under the pointer, which has moved there
    // when MoveMouse returns.
    x.MoveMouse(box->x + box->width / 2, box->y + box->height / 2);
    x.Key("Return");
    ASSERT_TRUE(program.WaitForEnd());
    const int status = program.WaitStatus();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    vxtest::Bytes log = vxtest::ReadBytes(dir / "data" / "VextraLite.log");
    std::string text(log.begin(), log.end());
    EXPECT_NE(text.find(" Vextra Exited\r\n"), std::string::npos) << text;
}

} // namespace

namespace {

// A board on the network that shows every new mark, its results line naming the athlete: frames
// start with "<ID ". The people file knows 104 and 105, and the document holds 104 Dee Dunn's
// 6.90, which the window shows as it opens.
void WriteCloseSetup(const vxtest::TempDir& dir, uint16_t port)
{
    vxtest::WriteNetworkBoardsSetup(dir, {{"Field board", port, true}}, "104,Dunn,Dee,DC\r\n105,Evans,Eve,EC\r\n");
    ASSERT_TRUE(vxtest::SaveDeeDunnsLongJump(dir / "data", "DC"));
}

// The board's last frame starts with this, whatever it got before.
bool LastFrameStartsWith(const std::string& received, const std::string& frame)
{
    const size_t at = received.rfind("<ID ");
    return at != std::string::npos && received.compare(at, frame.size(), frame) == 0;
}

void SaveScreen(vxtest::XvfbDisplay& display, const std::string& name)
{
    vxtest::XvfbDisplay::Image shot;
    ASSERT_TRUE(display.Screenshot(shot)) << display.Error();
    vxtest::SaveShot(shot, name.c_str());
}

// A real click on the close button at the right end of the window manager's title bar.
void ClickCloseBox(vxtest::XClient& input, const vxtest::XClient::Window& win)
{
    const int title = win.y - win.frameY;
    input.Click(win.frameX + win.frameWidth - title / 2 - 1, win.frameY + title / 2);
}

// 105 typed over 104, who has a result, and the window closed with its close box: asked "Is 105 the
// next athlete?", Yes starts 105 Eve Evans and No corrects the ID under Dee Dunn's result. Either
// way the program ends with the document holding 105 and the board's last frame naming 105, the
// post the close made having gone out before the board's host ended. The close comes once the board
// shows what the window opened on: its link is up and the start's post has gone out, and the host
// hands the boards every post after it in turn, so one close per answer shows whether the close's
// post gets there.
TEST(RealExit, WhatTheCloseBoxStoresReachesTheBoardWhicheverTheAnswer)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(display, input, wm, 1024, 768);
    struct Close {
        const char* name;
        int button; // in the box's row of Yes, No and Cancel, from the middle
        const char* lastName;
        bool keepsTheResult;
    };
    const Close yes {"yes", -1, "Evans", false};
    const Close no {"no", 0, "Dunn", true};
    for (const Close& close : {yes, no}) {
        const std::string name = "real_exit_board_" + std::string(close.name);
        SCOPED_TRACE(name);
        vxtest::TempDir dir;
        vxtest::FakeTcpPeer peer;
        ASSERT_NO_FATAL_FAILURE(WriteCloseSetup(dir, peer.Port()));
        vxtest::RealProgram program(dir.path(), true);
        ASSERT_TRUE(program.WaitUntilWorking(input));
        const std::optional<vxtest::XClient::Window> win = input.Find(MainCaption);
        ASSERT_TRUE(win && win->viewable);
        ASSERT_NO_FATAL_FAILURE(SaveScreen(display, name + "_open.ppm"));
        ASSERT_TRUE(peer.WaitForConnections(1, 30000));
        ASSERT_TRUE(vxtest::WaitUntil(
            [&] { return LastFrameStartsWith(peer.Received().Text(), "<ID 104><NAME Dunn>"); }, 30000))
            << "the board never showed the window's athlete: " << peer.Received().Text();

        // The ID edit holds the keyboard as the window opens.
        input.Key("End");
        for (int i = 0; i < 8; ++i)
            input.Key("BackSpace");
        ASSERT_TRUE(input.Type("105"));
        ClickCloseBox(input, *win);
        // The question is up and holds the keyboard: its buttons are drawn.
        std::optional<vxtest::XClient::Window> box;
        ASSERT_TRUE(vxtest::WaitUntil(
            [&] {
                box = input.Find("Question");
                return (box && box->viewable && input.KeyboardWindow() == box->id) || program.Ended();
            },
            30000));
        ASSERT_FALSE(program.Ended()) << "the program ended without asking";
        // Mapped and holding the keyboard is not yet drawn: on a loaded machine the buttons come
        // a moment later.
        vxtest::XvfbDisplay::Image shot;
        std::optional<CPoint> answer;
        ASSERT_TRUE(vxtest::WaitUntil(
            [&] {
                answer = display.Screenshot(shot) ? vxtest::MessageBoxButton(shot, *box, close.button)
                                                  : std::nullopt;
                return answer.has_value();
            },
            30000))
            << "no buttons in the box";
        vxtest::SaveShot(shot, (name + "_question.ppm").c_str());
        input.Click(answer->x, answer->y);

        ASSERT_TRUE(program.WaitForEnd());
        ASSERT_TRUE(WIFEXITED(program.WaitStatus()));
        EXPECT_EQ(WEXITSTATUS(program.WaitStatus()), 0);
        ASSERT_TRUE(peer.WaitForNoClient(20000));
        const std::string received = peer.Received().Text();
        if (const std::string shots = vxtest::ShotDir(); !shots.empty())
            vxtest::WriteBytes(fs::path(shots) / (name + "_board.bin"), received);
        EXPECT_TRUE(LastFrameStartsWith(received, "<ID 105><NAME " + std::string(close.lastName) + ">")) << received;

        CVextraDoc back;
        back.SetDataFolder((dir / "data").string());
        ASSERT_TRUE(back.LoadDataFile());
        const CAthlete& athlete = back.GetAthlete(0, 0, 0, 0);
        EXPECT_EQ(athlete.m_id, CString(u"105"));
        EXPECT_EQ(athlete.m_lastName, CString::FromUtf8(close.lastName));
        const bool kept = athlete.m_marks.GetSize() > 0 && athlete.m_marks[0].m_value == 6.90;
        EXPECT_EQ(kept, close.keepsTheResult);
    }
}

} // namespace
