// The real program killed the moment after a result was recorded, as a crash or a power cut would
// end it: the document on disk holds the result, and the program started again shows it. Killed
// with the keypad open after a correction that the boards show already, it starts again on what
// the boards show.
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "model/CVextraDoc.h"
#include "tests/program/MarkDataDocument.h"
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

using vxtest::MainCaption;

TEST(RealKill, AResultRecordedBeforeAKillIsThereAfterARestart)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(display, input, wm, 1024, 768);
    vxtest::TempDir dir;
    vxtest::XvfbDisplay::Image shot;
    {
        vxtest::RealProgram program(dir.path(), true);
        ASSERT_TRUE(program.WaitUntilWorking(input));
        auto win = input.Find(MainCaption);
        ASSERT_TRUE(win && win->viewable);
        // The athlete ID field has the focus when the window opens.
        input.Type("101");
        ASSERT_NO_FATAL_FAILURE(vxtest::ClickFoulButton(display, input, *win, dir / "data", "real_kill_foul.ppm"));
        program.ExpectEndedBy(SIGKILL);
        kill(program.Pid(), SIGKILL);
        ASSERT_TRUE(program.WaitForEnd());
        EXPECT_TRUE(WIFSIGNALED(program.WaitStatus()));
    }
    vxtest::ExpectFoulOnDisk(dir / "data", CString(u"101"));

    vxtest::RealProgram again(dir.path(), true);
    ASSERT_TRUE(again.WaitUntilWorking(input));
    ASSERT_TRUE(display.Screenshot(shot)) << display.Error();
    vxtest::SaveShot(shot, "real_kill_restart.ppm");
    again.Terminate();
    ASSERT_TRUE(again.WaitForEnd());
    vxtest::ExpectFoulOnDisk(dir / "data", CString(u"101"));
}

namespace fs = std::filesystem;

// Board A shows each new mark by itself, board B (Manual) only what it is sent; both on the
// network, their results line naming the athlete. The document holds 106 Ned Lane's 5.07, and
// the people file knows 106 and 109.
void WriteTwoBoardsSetup(const vxtest::TempDir& dir, uint16_t portA, uint16_t portB)
{
    vxtest::WriteNetworkBoardsSetup(dir, {{"Board A", portA, true}, {"Board B", portB, false}},
                                    "106,Lane,Ned,NC\r\n109,Smith,John,SC\r\n");
    CVextraDoc doc;
    doc.SetDataFolder((dir / "data").string());
    vxtest::AddLongJumpWithMark(doc, 5.07, NoWind);
    CAthlete& athlete = doc.GetAthlete(0, 0, 0, 0);
    athlete.m_id = "106";
    athlete.m_lastName = "Lane";
    athlete.m_firstName = "Ned";
    ASSERT_TRUE(doc.SaveDataFile());
}

// The board's last frame, once it is this one (frames start with "<ID ").
bool LastFrameIs(const vxtest::FakeTcpPeer& board, const std::string& frame)
{
    return vxtest::WaitUntil(
        [&] {
            const std::string text = board.Received().Text();
            const size_t at = text.rfind("<ID ");
            return at != std::string::npos && text.substr(at) == frame;
        },
        30000);
}

void KeepBoardBytes(const std::string& bytes, const char* name)
{
    if (const std::string shots = vxtest::ShotDir(); !shots.empty())
        vxtest::WriteBytes(fs::path(shots) / name, bytes);
}

// 106's 5.07 shown on board A; 109 typed over his ID, Enter, and "Is 109 the next athlete?"
// answered No (a corrected ID): both boards show 109 with the 5.07 at once, and while the keypad
// is open the file holds the same. Killed then, the program starts again on 109 with the 5.07,
// which board A shows again; board B keeps what it showed.
TEST(RealKill, KilledWithTheKeypadOpenAfterACorrectionItStartsOnWhatTheBoardsShow)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(display, input, wm, 1024, 768);
    vxtest::TempDir dir;
    vxtest::FakeTcpPeer boardA;
    vxtest::FakeTcpPeer boardB;
    ASSERT_NO_FATAL_FAILURE(WriteTwoBoardsSetup(dir, boardA.Port(), boardB.Port()));
    const std::string corrected = "<ID 109><NAME Lane><MARK 5.07 >";
    vxtest::XvfbDisplay::Image shot;
    {
        vxtest::RealProgram program(dir.path(), true);
        ASSERT_TRUE(program.WaitUntilWorking(input));
        const std::optional<vxtest::XClient::Window> win = input.Find(MainCaption);
        ASSERT_TRUE(win && win->viewable);
        // After the start board A shows the document; B has been sent nothing.
        ASSERT_TRUE(LastFrameIs(boardA, "<ID 106><NAME Lane><MARK 5.07 >")) << boardA.Received().Text();
        ASSERT_TRUE(boardB.WaitForConnections(1, 30000));
        EXPECT_EQ(boardB.Received().Text(), "");

        // The ID edit holds the keyboard as the window opens.
        input.Key("End");
        for (int i = 0; i < 8; ++i)
            input.Key("BackSpace");
        ASSERT_TRUE(input.Type("109"));
        // Enter stands two buttons left of Foul, as Pass stands one right of it.
        ASSERT_TRUE(display.Screenshot(shot)) << display.Error();
        const std::optional<CPoint> foul = vxtest::FoulCross(shot, *win);
        ASSERT_TRUE(foul) << "no foul button";
        input.Click(foul->x - 2 * 82, foul->y);

        std::optional<vxtest::XClient::Window> box;
        ASSERT_TRUE(vxtest::WaitUntil(
            [&] {
                box = input.Find("Question");
                return (box && box->viewable && input.KeyboardWindow() == box->id) || program.Ended();
            },
            30000))
            << "no question; " << vxtest::KeyboardHolder(input) << " holds the keyboard";
        std::optional<CPoint> no;
        ASSERT_TRUE(vxtest::WaitUntil(
            [&] {
                no = display.Screenshot(shot) ? vxtest::MessageBoxButton(shot, *box, 0) : std::nullopt;
                return no.has_value();
            },
            30000))
            << "no buttons in the box";
        vxtest::SaveShot(shot, "real_kill_keypad_question.ppm");
        input.Click(no->x, no->y);

        std::optional<vxtest::XClient::Window> keypad;
        ASSERT_TRUE(vxtest::WaitUntil(
            [&] {
                keypad = input.Find("Horizontal Data Entry");
                return keypad && keypad->viewable && input.KeyboardWindow() == keypad->id;
            },
            30000))
            << "no keypad; " << vxtest::KeyboardHolder(input) << " holds the keyboard";
        EXPECT_TRUE(LastFrameIs(boardA, corrected)) << boardA.Received().Text();
        EXPECT_TRUE(LastFrameIs(boardB, corrected)) << boardB.Received().Text();
        CVextraDoc onDisk;
        onDisk.SetDataFolder((dir / "data").string());
        ASSERT_TRUE(onDisk.LoadDataFile());
        EXPECT_EQ(onDisk.GetAthlete(0, 0, 0, 0).m_id, CString(u"109"));
        EXPECT_EQ(onDisk.GetAthlete(0, 0, 0, 0).m_lastName, CString(u"Lane"));
        EXPECT_DOUBLE_EQ(onDisk.GetAthlete(0, 0, 0, 0).m_marks[0].m_value, 5.07);
        ASSERT_TRUE(display.Screenshot(shot)) << display.Error();
        vxtest::SaveShot(shot, "real_kill_keypad_open.ppm");

        program.ExpectEndedBy(SIGKILL);
        kill(program.Pid(), SIGKILL);
        ASSERT_TRUE(program.WaitForEnd());
        EXPECT_TRUE(WIFSIGNALED(program.WaitStatus()));
    }
    ASSERT_TRUE(boardA.WaitForNoClient(20000));
    ASSERT_TRUE(boardB.WaitForNoClient(20000));
    const std::string beforeA = boardA.Received().Text();
    const std::string beforeB = boardB.Received().Text();

    vxtest::RealProgram again(dir.path(), true);
    ASSERT_TRUE(again.WaitUntilWorking(input));
    ASSERT_TRUE(boardA.WaitForConnections(2, 30000));
    ASSERT_TRUE(boardB.WaitForConnections(2, 30000));
    // A shows the document after the start: what it showed before the kill.
    EXPECT_TRUE(vxtest::WaitUntil([&] { return boardA.Received().Text().size() > beforeA.size(); }, 30000));
    EXPECT_TRUE(LastFrameIs(boardA, corrected)) << boardA.Received().Text().substr(beforeA.size());
    ASSERT_TRUE(display.Screenshot(shot)) << display.Error();
    vxtest::SaveShot(shot, "real_kill_keypad_restart.ppm");
    again.Terminate();
    ASSERT_TRUE(again.WaitForEnd());
    // B was sent nothing at the start and nothing at the end: it still shows the correction.
    EXPECT_EQ(boardB.Received().Text(), beforeB);
    KeepBoardBytes(boardA.Received().Text(), "real_kill_keypad_board_a.bin");
    KeepBoardBytes(boardB.Received().Text(), "real_kill_keypad_board_b.bin");
    CVextraDoc back;
    back.SetDataFolder((dir / "data").string());
    ASSERT_TRUE(back.LoadDataFile());
    EXPECT_EQ(back.GetAthlete(0, 0, 0, 0).m_id, CString(u"109"));
    EXPECT_DOUBLE_EQ(back.GetAthlete(0, 0, 0, 0).m_marks[0].m_value, 5.07);
}

} // namespace
