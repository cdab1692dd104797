// The real program closed from outside (SIGTERM, as the session's end sends it) while the official
// has a modal window up over the mark-data window, each kind brought up with real input under a
// window manager: the keypad with digits typed, the three-answer questions (the next athlete, a new
// bar height), the station's and the gauge's transfer dialog (each device a silent pseudo-terminal
// behind its COMn link; the station also connected and silent on the network, its close timed),
// the preferences, Set Attempt Number, a message box, the box that tells of a board that cannot be
// reached (opened by the idle work), and the File and Mark menus opened from the keyboard; during
// the splash, before the working window has come; and while the exit shows its box, after the main
// loop has ended. Each time the program ends by itself, with a clean exit, no internal error in its
// log, its closing line, the document file as it was before the signal and nothing more sent to
// the board. And once a station's mark is in the file, a signal soon after ends the program with
// the mark on the board.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <sys/wait.h>
#include <vector>

#include <gtest/gtest.h>

#include "app/ProgramArt.h"
#include "model/CVextraDoc.h"
#include "tests/program/MarkDataDocument.h"
#include "tests/program/RealNetworkBoards.h"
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
using vxtest::MainCaption;

// The gauge and the station, on serial lines that never answer, and the board on the network; the
// station measures a jump at once (both control points set, no jump-board question). With a port,
// the station is on the network there instead.
void WriteSetup(const vxtest::TempDir& dir, uint16_t boardPort, vxtest::PtyPair& gauge, vxtest::PtyPair& station,
                uint16_t stationPort = 0)
{
    vxtest::WriteNetworkBoardsSetup(dir, {{"Field board", boardPort, true}}, "104,Dunn,Dee,DC\r\n124,Lee,Ann,AC\r\n");
    gauge.LinkAs(6, dir / "data" / "ports");
    station.LinkAs(7, dir / "data" / "ports");
    std::string cfg = vxtest::ReadText(dir / "data" / "VextraLite.cfg");
    if (stationPort != 0)
        cfg += "\\Tacheon\\Communication\\ConnectionType:Int=-1\r\n"
               "\\Tacheon\\Communication\\Network\\IPAddress:String=127.0.0.1\r\n"
               "\\Tacheon\\Communication\\Network\\Port:Int=" +
               std::to_string(stationPort) + "\r\n";
    else
        cfg += "\\Tacheon\\Communication\\ConnectionType:Int=7\r\n";
    for (const char* line : {"\\Wind\\Communication\\ConnectionType:Int=6",
                             "\\Wind\\Communication\\Serial\\ComPort:Int=6",
                             "\\Tacheon\\Communication\\Serial\\ComPort:Int=7", "\\Tacheon\\LaserType:Int=1",
                             "\\Tacheon\\PromptJump:Bool=0", "\\Tacheon\\Control\\Near\\HorizDist:Float=10",
                             "\\Tacheon\\Control\\Far\\HorizDist:Float=10",
                             "\\Tacheon\\Control\\Far\\HorizAngle:Int=324000"})
        cfg += std::string(line) + "\r\n";
    vxtest::WriteBytes(dir / "data" / "VextraLite.cfg", cfg);
}

// 104 Dee Dunn's 6.90 with +1.0 in a long jump.
void WriteLongJump(const vxtest::TempDir& dir)
{
    ASSERT_TRUE(vxtest::SaveDeeDunnsLongJump(dir / "data"));
}

// 104 Dee Dunn over 1.75 at the first attempt in a high jump: he is done with the height, and the
// window selects the bar height.
void WriteHighJump(const vxtest::TempDir& dir)
{
    CVextraDoc doc;
    doc.SetDataFolder((dir / "data").string());
    CAthlete& athlete = vxtest::AddHighJumpWithAthlete(doc, 1.75, "104");
    athlete.m_lastName = "Dunn";
    athlete.m_firstName = "Dee";
    athlete.m_marks[0].m_attempts[0] = AttemptClear;
    ASSERT_TRUE(doc.SaveDataFile());
}

// The grid's selected cell: the largest patch of the selection's dark blue in the window's right half
// above the entry buttons (the edits of the left half show a selected text in the same colour).
std::optional<CRect> SelectedCell(const vxtest::XvfbDisplay::Image& shot, const vxtest::XClient::Window& w,
                                  const CPoint& foul)
{
    const int left = std::max(0, w.x + w.width / 2), right = std::min(shot.width, w.x + w.width);
    const int top = std::max(0, w.y), bottom = std::min(shot.height, foul.y - 40);
    int minX = right, maxX = left - 1, minY = bottom, maxY = top - 1, count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const uint32_t p = shot.At(x, y);
            if (((p >> 16) & 0xFF) <= 60 && ((p >> 8) & 0xFF) <= 60 && (p & 0xFF) >= 100) {
                ++count;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    if (count < 100)
        return std::nullopt;
    return CRect(minX, minY, maxX + 1, maxY + 1);
}

// The window over the working window that holds the keyboard: the modal one, once it does. A
// window without a caption (the transfer dialog's) is not among the named windows the window
// manager frames: it is told by its id.
std::optional<vxtest::XClient::Window> ModalWithKeyboard(vxtest::XClient& input, unsigned long mainId)
{
    const unsigned long id = input.KeyboardWindow();
    if (id == 0 || id == mainId)
        return std::nullopt;
    for (const vxtest::XClient::Window& w : input.Windows())
        if (w.id == id)
            return w.viewable ? std::optional(w) : std::nullopt;
    vxtest::XClient::Window unnamed;
    unnamed.id = id;
    unnamed.viewable = true;
    return unnamed;
}

// The window drawn: its area on the screen no longer of one colour (its text, a highlighted item),
// once it shows. Only the window is looked at: what moves beside it (a transfer's progress bar on
// its timer) never stands still on a slow machine. The shot is the screen as it then was.
bool Drawn(vxtest::XvfbDisplay& display, vxtest::XClient& input, unsigned long id, vxtest::XvfbDisplay::Image& shot)
{
    return vxtest::WaitUntil(
        [&] {
            const std::optional<vxtest::XClient::Window> w = input.Describe(id);
            if (!w || !w->viewable || w->width < 4 || w->height < 4 || !display.Screenshot(shot))
                return false;
            const int left = std::max(0, w->x), top = std::max(0, w->y);
            const int right = std::min(shot.width, w->x + w->width), bottom = std::min(shot.height, w->y + w->height);
            return right > left && bottom > top && shot.CountOther(left, top, right, bottom, shot.At(left, top)) > 20;
        },
        30000);
}

// Half way down the rectangle.
int Middle(const CRect& r) { return (r.top + r.bottom) / 2; }

// What a row of the table has to work with: the screen, the input, the program's window and its
// foul button and selected cell as the window opened.
struct Scene {
    vxtest::XvfbDisplay& display;
    vxtest::XClient& input;
    vxtest::XClient::Window win;
    CPoint foul;
    CRect selected;
    vxtest::PtyPair& station;
    vxtest::PtyPair& gauge;
    // The station on the network, for the rows that put it there: connected, and silent.
    vxtest::FakeTcpPeer& networkStation;
    // The board's peer, while it is there.
    std::unique_ptr<vxtest::FakeTcpPeer>& board;
    // The menu the keys opened, once one has.
    std::optional<vxtest::XClient::Window> menu;

    void Click(int x, int y) { input.Click(x, y); }
    // The ID edit holds the keyboard as the window opens: what it holds goes, and the text comes.
    void TypeId(const char* id)
    {
        input.Key("End");
        for (int i = 0; i < 8; ++i)
            input.Key("BackSpace");
        input.Type(id);
    }
    // Alt with the title's letter, and the menu under that title open: a window that was not there,
    // below the menu bar, its left edge between the given distances from the window's.
    bool OpenMenu(const std::string& letter, int minLeft, int maxLeft)
    {
        menu = vxtest::OpenMenuWithAlt(input, letter, [&](const vxtest::XClient::Window& w) {
            return w.x - win.x >= minLeft && w.x - win.x < maxLeft && w.y > win.y && w.y < win.y + 60;
        });
        return menu.has_value();
    }
    // The menu still up, where it opened.
    bool MenuStillUp()
    {
        if (!menu)
            return false;
        for (const vxtest::XClient::Window& w : input.Windows())
            if (w.id == menu->id)
                return w.viewable;
        return false;
    }
    // The grid's selected cell as the screen shows it now, once it holds.
    bool SelectedWhere(const std::function<bool(const CRect&)>& where)
    {
        vxtest::XvfbDisplay::Image shot;
        return vxtest::WaitUntil(
            [&] {
                if (!display.Screenshot(shot))
                    return false;
                const std::optional<CRect> now = SelectedCell(shot, win, foul);
                return now && where(*now);
            },
            30000);
    }
    // Waits for the modal of the caption (any when empty) to hold the keyboard.
    bool ModalUp(const std::string& caption)
    {
        return vxtest::WaitUntil(
            [&] {
                const auto modal = ModalWithKeyboard(input, win.id);
                return modal && (caption.empty() || modal->name == caption);
            },
            30000);
    }
};

struct ModalKind {
    const char* name;
    bool highJump;
    // The caption of the modal window it brings up; empty for one without a caption; null for a
    // menu, which holds the keys without taking the focus.
    const char* caption;
    // Brings it up with real input; false when it never came.
    std::function<bool(Scene&)> open;
    bool stationOnNetwork = false;
    // The time from the signal to the program's end is held to that of the same set-up idle, with
    // room for a loaded machine: where a device's wait may be under way on the window's thread.
    bool exitTimed = false;
};

// The room a timed row's exit has beyond the same exit with the window idle, measured just before
// on the machine as loaded as it is then (a loaded machine under a sanitizer stretches a whole
// exit to seconds, with no station wait at all). A device wait the close did not cut would hold
// the exit for what is left of it, up to two seconds; the wait a close must not sit out is timed
// closely where it is not a whole program's exit (the driver's tests).
constexpr int kExitRoomOverIdleMs = 1000;

// Enter stands two buttons left of Foul.
constexpr int ButtonStep = 82;

const std::vector<ModalKind>& ModalKinds()
{
    static const std::vector<ModalKind> kinds = {
        {"keypad", false, "Horizontal Data Entry",
         [](Scene& s) {
             s.Click(s.foul.x - 2 * ButtonStep, s.foul.y);
             if (!s.ModalUp("Horizontal Data Entry"))
                 return false;
             return s.input.Type("645");
         }},
        {"next_athlete_question", false, "Question",
         [](Scene& s) {
             s.TypeId("124");
             s.Click(s.foul.x, s.foul.y);
             return s.ModalUp("Question");
         }},
        {"bar_height_question", true, "Question",
         [](Scene& s) {
             // The bar height is selected: a click on it opens the keypad for the height.
             s.Click((s.selected.left + s.selected.right) / 2, Middle(s.selected));
             if (!s.ModalUp(""))
                 return false;
             s.input.Type("1.80");
             s.input.Key("Return");
             return s.ModalUp("Question");
         }},
        {"station_transfer", false, "",
         [](Scene& s) {
             // The mark's cell is selected: Laser Measure, and the station is asked for the
             // distance, which never comes.
             s.input.KeyWith("Alt_L", "r");
             std::string heard;
             return s.ModalUp("") &&
                    vxtest::WaitUntil([&] { return (heard += s.station.Read(50, 10)).find('b') != std::string::npos; },
                                      30000);
         },
         false, true},
        {"station_transfer_network", false, "",
         [](Scene& s) {
             // The same with the station on the network: the window's thread waits for its reply
             // for a second at a time.
             s.input.KeyWith("Alt_L", "r");
             return s.ModalUp("") && vxtest::WaitUntil(
                                         [&] { return s.networkStation.Received().Text().find('b') != std::string::npos; },
                                         30000);
         },
         true, true},
        {"gauge_transfer", false, "",
         [](Scene& s) {
             // The wind's cell, right of the mark's, selected; then Laser Measure reads the gauge,
             // which hears the request, and the station is asked for nothing.
             const CRect mark = s.selected;
             s.Click(mark.right + 20, Middle(mark));
             if (!s.SelectedWhere([&](const CRect& now) { return now.left >= mark.right - 2; }))
                 return false;
             s.station.Read(50, 10);
             s.input.KeyWith("Alt_L", "r");
             if (!s.ModalUp(""))
                 return false;
             // The gauge's transfer: its prompt to press Start is drawn at the dialog's top (the
             // station's has none while it waits), and the station was asked for nothing.
             const std::optional<vxtest::XClient::Window> modal = s.input.Describe(s.input.KeyboardWindow());
             if (!modal)
                 return false;
             vxtest::XvfbDisplay::Image shot;
             const bool prompt = vxtest::WaitUntil(
                 [&] {
                     return s.display.Screenshot(shot) &&
                            shot.CountDark(modal->x, modal->y, modal->x + modal->width, modal->y + 30) > 30;
                 },
                 30000);
             return prompt && s.station.Read(50, 10).find('b') == std::string::npos;
         }},
        {"preferences", false, "Options",
         [](Scene& s) {
             s.input.KeyWith("Alt_L", "o");
             return s.ModalUp("Options");
         }},
        {"set_attempt_number", false, "Set Attempt Number",
         [](Scene& s) {
             // The attempt's number, left of the mark's cell.
             s.Click(s.selected.left - 15, Middle(s.selected));
             return s.ModalUp("Set Attempt Number");
         }},
        {"message_box", false, "Warning",
         [](Scene& s) {
             // A foul with the ID emptied: "Enter a valid athlete ID".
             s.TypeId("");
             s.Click(s.foul.x, s.foul.y);
             return s.ModalUp("Warning");
         }},
        {"unreachable_board_box", false, "Warning",
         [](Scene& s) {
             // The board's peer goes away and Send Mark to Scoreboard (the Scoreboard menu's first
             // item) finds it gone: the box that tells of it comes from the idle work, once the
             // command has ended.
             s.board.reset();
             if (!s.OpenMenu("s", 130, 400))
                 return false;
             s.input.Key("Return");
             return s.ModalUp("Warning");
         }},
        // The menus run a loop of the toolkit's own while they are open.
        {"file_menu", false, nullptr, [](Scene& s) { return s.OpenMenu("f", -10, 30); }},
        {"mark_menu", false, nullptr, [](Scene& s) { return s.OpenMenu("m", 30, 200); }},
    };
    return kinds;
}

// The set-up of the kind with the window idle, its start's post gone out to the board, then
// SIGTERM: the time until the program has ended by itself, exit code 0.
std::chrono::milliseconds IdleExit(vxtest::XClient& input, const ModalKind& kind)
{
    vxtest::TempDir dir;
    vxtest::FakeTcpPeer board;
    vxtest::PtyPair gauge, station;
    vxtest::FakeTcpPeer networkStation(vxtest::PeerScript().Silence());
    std::chrono::milliseconds took(-1);
    [&] {
        ASSERT_NO_FATAL_FAILURE(
            WriteSetup(dir, board.Port(), gauge, station, kind.stationOnNetwork ? networkStation.Port() : 0));
        if (kind.highJump) {
            ASSERT_NO_FATAL_FAILURE(WriteHighJump(dir));
        } else {
            ASSERT_NO_FATAL_FAILURE(WriteLongJump(dir));
        }
        vxtest::RealProgram program(dir.path(), true);
        ASSERT_TRUE(program.WaitUntilWorking(input));
        ASSERT_TRUE(
            vxtest::WaitUntil([&] { return board.Received().Text().find("<ID 104>") != std::string::npos; }, 30000))
            << board.Received().Text();
        program.Terminate();
        const auto asked = std::chrono::steady_clock::now();
        ASSERT_TRUE(program.WaitForEnd()) << "the idle program is still there";
        took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked);
    }();
    return took;
}

// The kind of modal window up, then SIGTERM: the program ends by itself within the bound the other
// exit tests give it (RealProgram::WaitForEnd), with exit code 0, its log without an internal error
// and with its closing line, the document file byte for byte as before the signal and the board sent
// nothing more. The screen before the signal is kept for a look.
void CloseFromOutsideWithModalUp(vxtest::XvfbDisplay& display, vxtest::XClient& input, const ModalKind& kind)
{
    const std::string name = std::string("close_from_outside_") + kind.name;
    std::chrono::milliseconds idle(0);
    if (kind.exitTimed) {
        idle = IdleExit(input, kind);
        ASSERT_GE(idle.count(), 0) << "the idle set-up did not end";
    }
    vxtest::TempDir dir;
    auto board = std::make_unique<vxtest::FakeTcpPeer>();
    vxtest::PtyPair gauge, station;
    vxtest::FakeTcpPeer networkStation(vxtest::PeerScript().Silence());
    ASSERT_NO_FATAL_FAILURE(
        WriteSetup(dir, board->Port(), gauge, station, kind.stationOnNetwork ? networkStation.Port() : 0));
    if (kind.highJump) {
        ASSERT_NO_FATAL_FAILURE(WriteHighJump(dir));
    } else {
        ASSERT_NO_FATAL_FAILURE(WriteLongJump(dir));
    }
    vxtest::RealProgram program(dir.path(), true);
    ASSERT_TRUE(program.WaitUntilWorking(input));
    const std::optional<vxtest::XClient::Window> win = input.Find(MainCaption);
    ASSERT_TRUE(win && win->viewable);
    // The board shows the window's athlete: the start's post has gone out.
    ASSERT_TRUE(
        vxtest::WaitUntil([&] { return board->Received().Text().find("<ID 104>") != std::string::npos; }, 30000))
        << board->Received().Text();

    vxtest::XvfbDisplay::Image shot;
    std::optional<CPoint> foul;
    std::optional<CRect> selected;
    ASSERT_TRUE(vxtest::WaitUntil(
        [&] {
            if (!display.Screenshot(shot))
                return false;
            foul = vxtest::FoulCross(shot, *win);
            selected = foul ? SelectedCell(shot, *win, *foul) : std::nullopt;
            return foul && selected;
        },
        30000))
        << "no foul button or no selected cell";
    Scene scene {display, input, *win, *foul, *selected, station, gauge, networkStation, board, std::nullopt};
    const bool up = kind.open(scene);
    ASSERT_TRUE(display.Screenshot(shot)) << display.Error();
    vxtest::SaveShot(shot, (name + "_open.ppm").c_str());
    ASSERT_TRUE(up) << "it never came up; " << vxtest::KeyboardHolder(input) << " holds the keyboard";
    // What the command did before its window came is over (the file is written before a window
    // opens). The window that holds the keys, the menu or the modal one, is drawn.
    const std::optional<vxtest::XClient::Window> shown =
        kind.caption ? ModalWithKeyboard(input, win->id) : scene.menu;
    ASSERT_TRUE(shown) << vxtest::KeyboardHolder(input) << " holds the keyboard";
    ASSERT_TRUE(Drawn(display, input, shown->id, shot)) << "it was never drawn; " << display.Error();
    vxtest::SaveShot(shot, (name + "_open.ppm").c_str());
    ASSERT_FALSE(program.Ended());
    if (!kind.caption) {
        ASSERT_TRUE(scene.MenuStillUp()) << "the menu closed before the signal";
    } else {
        const std::optional<vxtest::XClient::Window> modal = ModalWithKeyboard(input, win->id);
        ASSERT_TRUE(modal) << vxtest::KeyboardHolder(input) << " holds the keyboard";
        if (*kind.caption) {
            EXPECT_EQ(modal->name, kind.caption);
        }
    }
    const vxtest::Bytes file = vxtest::ReadBytes(dir / "data" / "VextraLite.dat");
    const std::string sent = board ? board->Received().Text() : std::string();

    program.Terminate();
    const auto asked = std::chrono::steady_clock::now();
    const bool ended = program.WaitForEnd();
    const auto took = std::chrono::steady_clock::now() - asked;
    ASSERT_TRUE(display.Screenshot(shot)) << display.Error();
    vxtest::SaveShot(shot, (name + "_after.ppm").c_str());
    ASSERT_TRUE(ended) << "the program is still there; " << vxtest::KeyboardHolder(input) << " holds the keyboard";
    ASSERT_TRUE(WIFEXITED(program.WaitStatus()));
    EXPECT_EQ(WEXITSTATUS(program.WaitStatus()), 0);
    if (kind.exitTimed) {
        EXPECT_LT(took, idle + std::chrono::milliseconds(kExitRoomOverIdleMs))
            << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms with it up, "
            << idle.count() << " ms idle";
    }
    const std::string log = vxtest::ReadText(dir / "data" / "VextraLite.log");
    EXPECT_EQ(log.find("Internal application error"), std::string::npos) << log;
    EXPECT_NE(log.find(" Vextra Exited\r\n"), std::string::npos) << log;
    EXPECT_TRUE(vxtest::SameBytes(file, vxtest::ReadBytes(dir / "data" / "VextraLite.dat")));
    if (board) {
        ASSERT_TRUE(board->WaitForNoClient(20000));
        EXPECT_EQ(board->Received().Text(), sent);
    }
}

// The splash: the one viewable window of the bitmap's size.
std::optional<vxtest::XClient::Window> FindSplash(vxtest::XClient& x, int width, int height)
{
    for (const auto& w : x.Windows())
        if (w.viewable && w.width == width && w.height == height)
            return w;
    return std::nullopt;
}

// SIGTERM while the splash is up, in the start-up pause: the program ends by itself as at any
// exit, its closing line logged, the document file as it was and no working window ever shown.
// The program is held still from the look at its splash to the signal: when the look finds the
// pause already over (the opening line logged, which comes before the working window), a loaded
// machine kept the test from signalling in time, and sets pauseRanOut instead of failing.
void CloseDuringTheSplash(vxtest::XvfbDisplay& display, vxtest::XClient& input, const CImageData& bitmap,
                          bool& pauseRanOut)
{
    pauseRanOut = false;
    vxtest::TempDir dir;
    vxtest::FakeTcpPeer board;
    vxtest::PtyPair gauge, station;
    ASSERT_NO_FATAL_FAILURE(WriteSetup(dir, board.Port(), gauge, station));
    ASSERT_NO_FATAL_FAILURE(WriteLongJump(dir));
    const vxtest::Bytes file = vxtest::ReadBytes(dir / "data" / "VextraLite.dat");
    vxtest::RealProgram program(dir.path(), true);
    ASSERT_GT(program.Pid(), 0);
    ASSERT_TRUE(vxtest::WaitUntil([&] { return FindSplash(input, bitmap.width, bitmap.height).has_value(); }, 30000))
        << "no splash was mapped";
    ASSERT_EQ(kill(program.Pid(), SIGSTOP), 0);
    int stopped = 0;
    ASSERT_EQ(waitpid(program.Pid(), &stopped, WUNTRACED), program.Pid());
    ASSERT_TRUE(WIFSTOPPED(stopped)) << "the program ended in its splash: "
                                     << vxtest::RealProgram::EndingText(stopped);
    vxtest::XvfbDisplay::Image shot;
    ASSERT_TRUE(display.Screenshot(shot)) << display.Error();
    vxtest::SaveShot(shot, "close_from_outside_splash.ppm");
    const std::optional<vxtest::XClient::Window> early = input.Find(MainCaption);
    const fs::path logFile = dir / "data" / "VextraLite.log";
    const bool opened =
        fs::exists(logFile) && vxtest::ReadText(logFile).find(" Vextra Started\r\n") != std::string::npos;
    if (opened || (early && early->viewable)) {
        pauseRanOut = true;
        return;
    }

    // The signal waits until the program goes on, and comes first then.
    program.Terminate();
    ASSERT_EQ(kill(program.Pid(), SIGCONT), 0);
    bool shown = false;
    const bool ended = vxtest::WaitUntil(
        [&] {
            const std::optional<vxtest::XClient::Window> w = input.Find(MainCaption);
            shown = shown || (w && w->viewable);
            return program.Ended();
        },
        30000);
    ASSERT_TRUE(ended) << "the program is still there";
    ASSERT_TRUE(WIFEXITED(program.WaitStatus())) << "ended by signal " << WTERMSIG(program.WaitStatus());
    EXPECT_EQ(WEXITSTATUS(program.WaitStatus()), 0);
    EXPECT_FALSE(shown) << "the working window opened after the signal";
    const std::string log = vxtest::ReadText(dir / "data" / "VextraLite.log");
    EXPECT_EQ(log.find("Internal application error"), std::string::npos) << log;
    EXPECT_NE(log.find(" Vextra Started\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" Vextra Exited\r\n"), std::string::npos) << log;
    EXPECT_TRUE(vxtest::SameBytes(file, vxtest::ReadBytes(dir / "data" / "VextraLite.dat")));
}

// A start whose pause ran out before the signal is taken again, this many times at most.
constexpr int kTriesForTheSplash = 4;

TEST(RealCloseFromOutside, DuringTheSplashEndsTheProgramAsAnyExitWithTheFileAsStored)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(display, input, wm, 1024, 768);
    const CImageData bitmap = DrawSplashBitmap();
    ASSERT_GT(bitmap.width, 0);
    bool pauseRanOut = true;
    for (int attempt = 1; attempt <= kTriesForTheSplash && pauseRanOut; ++attempt) {
        ASSERT_NO_FATAL_FAILURE(CloseDuringTheSplash(display, input, bitmap, pauseRanOut));
        if (pauseRanOut)
            std::printf("try %d: the pause was over before the signal\n", attempt);
    }
    EXPECT_FALSE(pauseRanOut) << "the pause was over before the signal, " << kTriesForTheSplash << " times in a row";
}

// File > Exit with the configuration file's place taken by a folder: the exit shows its box (the
// configuration cannot be written), after the main loop has ended. SIGTERM then ends the box
// unanswered and the exit goes on to its end: exit code 0, the closing line, the file as it was.
TEST(RealCloseFromOutside, DuringTheExitsBoxEndsTheBoxAndTheExitGoesOnToItsEnd)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(display, input, wm, 1024, 768);
    vxtest::TempDir dir;
    vxtest::FakeTcpPeer board;
    vxtest::PtyPair gauge, station;
    ASSERT_NO_FATAL_FAILURE(WriteSetup(dir, board.Port(), gauge, station));
    ASSERT_NO_FATAL_FAILURE(WriteLongJump(dir));
    vxtest::RealProgram program(dir.path(), true);
    ASSERT_TRUE(program.WaitUntilWorking(input));
    const std::optional<vxtest::XClient::Window> win = input.Find(MainCaption);
    ASSERT_TRUE(win && win->viewable);
    const fs::path cfg = dir / "data" / "VextraLite.cfg";
    fs::remove(cfg);
    fs::create_directories(cfg / "taken");

    // Alt+F opens File on its one item, Exit, and Enter runs it.
    ASSERT_TRUE(vxtest::OpenMenuWithAlt(input, "f")) << "no menu opened";
    input.Key("Return");
    ASSERT_TRUE(vxtest::WaitUntil([&] { return ModalWithKeyboard(input, win->id).has_value() || program.Ended(); },
                                  30000));
    ASSERT_FALSE(program.Ended()) << "the program ended without showing the box";
    const std::optional<vxtest::XClient::Window> box = ModalWithKeyboard(input, win->id);
    ASSERT_TRUE(box) << vxtest::KeyboardHolder(input) << " holds the keyboard";
    vxtest::XvfbDisplay::Image shot;
    ASSERT_TRUE(Drawn(display, input, box->id, shot)) << "the box was never drawn; " << display.Error();
    vxtest::SaveShot(shot, "close_from_outside_exit_box.ppm");
    ASSERT_FALSE(program.Ended());
    const vxtest::Bytes file = vxtest::ReadBytes(dir / "data" / "VextraLite.dat");

    program.Terminate();
    ASSERT_TRUE(program.WaitForEnd()) << "the program is still there; " << vxtest::KeyboardHolder(input)
                                      << " holds the keyboard";
    ASSERT_TRUE(WIFEXITED(program.WaitStatus())) << "ended by signal " << WTERMSIG(program.WaitStatus());
    EXPECT_EQ(WEXITSTATUS(program.WaitStatus()), 0);
    const std::string log = vxtest::ReadText(dir / "data" / "VextraLite.log");
    EXPECT_EQ(log.find("Internal application error"), std::string::npos) << log;
    EXPECT_NE(log.find(" Vextra Exited\r\n"), std::string::npos) << log;
    EXPECT_TRUE(vxtest::SameBytes(file, vxtest::ReadBytes(dir / "data" / "VextraLite.dat")));
}

// The athlete of the document file in the folder, read from a copy so that nothing of the
// program's folder is touched; none while the file holds no athlete.
std::optional<CAthlete> AthleteInFile(const fs::path& data)
{
    vxtest::TempDir copy;
    vxtest::WriteBytes(copy / "VextraLite.dat", vxtest::ReadBytes(data / "VextraLite.dat"));
    CVextraDoc doc;
    doc.SetDataFolder(copy.path().string());
    if (!doc.LoadDataFile() || doc.m_events.GetSize() == 0 || doc.GetFlight(0, 0, 0).m_athletes.GetSize() == 0)
        return std::nullopt;
    return doc.GetAthlete(0, 0, 0, 0);
}

// Laser Measure over 104's 6.90 with the station on the network, which measures 1.65 at once. A
// while after the document file holds it (0.1 s, 0.3 s; the run may still be ending), SIGTERM: the
// program ends by itself, and the board that shows each new mark by itself shows the mark last,
// as the file and the log hold it.
TEST(RealCloseFromOutside, TheStationsMarkReachesTheBoardWhateverTimeTheSignalComesAfterItIsStored)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(display, input, wm, 1024, 768);
    for (const int afterMs : {100, 300}) {
        SCOPED_TRACE(std::to_string(afterMs) + " ms after the file holds the mark");
        vxtest::TempDir dir;
        vxtest::FakeTcpPeer board;
        vxtest::PtyPair gauge, unused;
        vxtest::PeerScript script;
        script.Expect("b", 30000)
            .Reply("SLM +00013.000 HOM +00012.345 VEM -00001.200\n")
            .Expect("e", 30000)
            .Reply("HHD +0090.00.00 VVD +0088.00.00\n");
        vxtest::FakeTcpPeer station(script);
        ASSERT_NO_FATAL_FAILURE(WriteSetup(dir, board.Port(), gauge, unused, station.Port()));
        ASSERT_NO_FATAL_FAILURE(WriteLongJump(dir));
        vxtest::RealProgram program(dir.path(), true);
        ASSERT_TRUE(program.WaitUntilWorking(input));
        ASSERT_TRUE(
            vxtest::WaitUntil([&] { return board.Received().Text().find("<MARK 6.90 >") != std::string::npos; }, 30000))
            << board.Received().Text();

        // The mark's cell is selected as the window opens: Laser Measure.
        input.KeyWith("Alt_L", "r");
        auto stored = [&] {
            const std::optional<CAthlete> athlete = AthleteInFile(dir / "data");
            return athlete && athlete->m_marks.GetSize() > 0 && std::abs(athlete->m_marks[0].m_value - 1.65) < 1e-9;
        };
        ASSERT_TRUE(vxtest::WaitUntil(stored, 30000)) << "the file never held the mark; the station heard \""
                                                       << station.Received().Text() << "\"";
        std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
        ASSERT_FALSE(program.Ended());

        program.Terminate();
        ASSERT_TRUE(program.WaitForEnd()) << "the program is still there; " << vxtest::KeyboardHolder(input)
                                          << " holds the keyboard";
        ASSERT_TRUE(WIFEXITED(program.WaitStatus()));
        EXPECT_EQ(WEXITSTATUS(program.WaitStatus()), 0);
        EXPECT_TRUE(stored());
        const std::string log = vxtest::ReadText(dir / "data" / "VextraLite.log");
        EXPECT_EQ(log.find("Internal application error"), std::string::npos) << log;
        EXPECT_NE(log.find("Attempt 1: Mark (Laser): 1.65"), std::string::npos) << log;
        EXPECT_NE(log.find(" Vextra Exited\r\n"), std::string::npos) << log;
        ASSERT_TRUE(board.WaitForNoClient(20000));
        const std::string sent = board.Received().Text();
        const size_t last = sent.rfind("<ID ");
        ASSERT_NE(last, std::string::npos) << sent;
        EXPECT_EQ(sent.substr(last), "<ID 104><NAME Dunn><MARK 1.65 >") << sent;
    }
}

TEST(RealCloseFromOutside, EveryKindOfModalWindowUpEndsTheProgramAsAnyExitWithTheFileAsStored)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(display, input, wm, 1024, 768);
    for (const ModalKind& kind : ModalKinds()) {
        SCOPED_TRACE(kind.name);
        CloseFromOutsideWithModalUp(display, input, kind);
    }
}

} // namespace
