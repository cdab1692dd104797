// The real program closed from outside (SIGTERM as the session's end sends it, SIGINT as Ctrl+C)
// where start-up or the exit raises boxes, under a window manager: the configuration that cannot be
// written at exit, the data folder read-only through both boxes of File > Exit, and a damaged
// configuration's box at start-up. The session kills what is left soon after its one signal, so
// no box waits: the program ends by itself, with no input and no new window, exit code 0, its
// closing line, the files as they were before the signal, and the log naming what the boxes said.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "model/CVextraDoc.h"
#include "tests/program/MarkDataDocument.h"
#include "tests/program/RealProgram.h"
#include "tests/program/RealWindowButtons.h"
#include "tests/support/FltkTestWindows.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/XClient.h"
#include "tests/support/XvfbDisplay.h"

namespace {

namespace fs = std::filesystem;
using vxtest::MainCaption;

void SaveScreen(vxtest::XvfbDisplay& display, const std::string& name)
{
    vxtest::XvfbDisplay::Image shot;
    ASSERT_TRUE(display.Screenshot(shot)) << display.Error();
    vxtest::SaveShot(shot, name.c_str());
}

// The window over the working window that holds the keyboard: a box, once one does.
std::optional<vxtest::XClient::Window> BoxWithKeyboard(vxtest::XClient& input)
{
    const std::optional<vxtest::XClient::Window> w = input.Describe(input.KeyboardWindow());
    if (!w || !w->viewable || w->name == MainCaption)
        return std::nullopt;
    return w;
}

// What the signal came to.
struct Ending {
    bool ended = false;
    // Named windows mapped after the signal: a box that opened. (A window manager's frame whose
    // window has gone shows for a moment as a window without a name.)
    std::set<std::string> newWindows;
    long long ms = 0;
};

// Sends the signal and waits, with no input, for the program to end by itself, within the bound the
// other exit tests give it (RealProgram::WaitForEnd). The time from the signal to the end is
// reported (a loaded machine stretches it), not failed on.
Ending SignalAndWaitForEnd(vxtest::RealProgram& program, vxtest::XClient& input, int signal)
{
    std::set<unsigned long> before;
    for (const vxtest::XClient::Window& w : input.Windows())
        if (w.viewable)
            before.insert(w.id);
    Ending ending;
    const auto sent = std::chrono::steady_clock::now();
    kill(program.Pid(), signal);
    ending.ended = vxtest::WaitUntil(
        [&] {
            for (const vxtest::XClient::Window& w : input.Windows())
                if (w.viewable && w.width > 1 && w.height > 1 && !w.name.empty() && !before.count(w.id))
                    ending.newWindows.insert(w.name);
            return program.Ended();
        },
        30000);
    ending.ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent).count();
    ::testing::Test::RecordProperty("signal_to_end_ms", static_cast<int>(ending.ms));
    std::printf("ended %lld ms after the signal\n", ending.ms);
    return ending;
}

std::string Names(const std::set<std::string>& names)
{
    std::string out;
    for (const std::string& n : names)
        out += "\"" + n + "\" ";
    return out;
}

// The end the signal brings, whatever the boxes: by itself, no box shown, a clean exit, the closing
// line logged after what each box said, no internal error.
void ExpectEndedUnattended(vxtest::RealProgram& program, const Ending& ending, const fs::path& data,
                           const std::vector<std::string>& boxTexts)
{
    ASSERT_TRUE(ending.ended) << "the program is still there " << ending.ms << " ms after the signal";
    EXPECT_TRUE(ending.newWindows.empty()) << "shown after the signal: " << Names(ending.newWindows);
    ASSERT_TRUE(WIFEXITED(program.WaitStatus())) << "ended by signal " << WTERMSIG(program.WaitStatus());
    EXPECT_EQ(WEXITSTATUS(program.WaitStatus()), 0);
    const std::string log = vxtest::ReadText(data / "VextraLite.log");
    EXPECT_EQ(log.find("Internal application error"), std::string::npos) << log;
    const size_t closing = log.rfind(" Vextra Exited\r\n");
    EXPECT_NE(closing, std::string::npos) << log;
    for (const std::string& text : boxTexts) {
        const size_t at = log.find(text);
        EXPECT_NE(at, std::string::npos) << "the log does not say \"" << text << "\": " << log;
        EXPECT_LT(at, closing) << log;
    }
}

// The document the tests start with, as the file holds it: 104 Dee Dunn's 6.90 with +1.0.
::testing::AssertionResult HoldsDeeDunnsLongJump(const fs::path& data)
{
    CVextraDoc doc;
    doc.SetDataFolder(data.string());
    if (!doc.LoadDataFile())
        return ::testing::AssertionFailure() << "the document is damaged";
    if (doc.m_events.GetSize() != 1 || doc.GetFlight(0, 0, 0).m_athletes.GetSize() != 1)
        return ::testing::AssertionFailure() << "not one event with one athlete";
    const CAthlete& athlete = doc.GetAthlete(0, 0, 0, 0);
    if (athlete.m_id != CString("104") || athlete.m_lastName != CString("Dunn") || athlete.m_marks.GetSize() != 1 ||
        athlete.m_marks[0].m_value != 6.90 || athlete.m_marks[0].m_wind != 1.0)
        return ::testing::AssertionFailure() << "not 104 Dee Dunn's 6.90 with +1.0";
    return ::testing::AssertionSuccess();
}

// The configuration cannot be written at exit (a folder has taken the file's place) and nothing is
// open over the working window: one signal, and the exit's box ("Error writing registry file.")
// answers itself unseen, the log saying it. The close writes the document as any exit does.
TEST(RealUnattendedClose, OneSignalWithTheConfigurationUnwritableEndsTheProgramWithoutItsBox)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(display, input, wm, 1024, 768);
    for (const int signal : {SIGTERM, SIGINT}) {
        const std::string name = signal == SIGTERM ? "sigterm" : "sigint";
        SCOPED_TRACE(name);
        vxtest::TempDir dir;
        const fs::path data = dir / "data";
        ASSERT_TRUE(vxtest::SaveDeeDunnsLongJump(data));
        vxtest::RealProgram program(dir.path(), true);
        ASSERT_TRUE(program.WaitUntilWorking(input));
        const fs::path cfg = data / "VextraLite.cfg";
        fs::remove(cfg);
        fs::create_directories(cfg / "taken");

        const Ending ending = SignalAndWaitForEnd(program, input, signal);
        ASSERT_NO_FATAL_FAILURE(SaveScreen(display, "unattended_config_" + name + "_after.ppm"));
        ASSERT_NO_FATAL_FAILURE(ExpectEndedUnattended(program, ending, data, {"Error writing registry file."}));
        EXPECT_TRUE(HoldsDeeDunnsLongJump(data));
        EXPECT_TRUE(fs::is_directory(cfg / "taken"));
    }
}

// The data folder read-only for the user the program runs as: File > Exit cannot write the document
// and shows "Failure during application data save.", which waits for the official. One SIGTERM
// ends it, and the configuration's box after it ("Error writing registry file.") answers itself
// unseen; the log says both, and both files stay as they were.
TEST(RealUnattendedClose, OneSignalThroughBothBoxesOfFileExitWithTheDataFolderReadOnly)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(display, input, wm, 1024, 768);
    vxtest::TempDir dir;
    const fs::path data = dir / "data";
    ASSERT_TRUE(vxtest::SaveDeeDunnsLongJump(data));
    vxtest::WriteBytes(data / "VextraLite.cfg", std::string("Registry Version: 1.00\r\n\\General\\FontSize:Int=12\r\n"));
    vxtest::RealProgram program(dir.path(), true, true);
    ASSERT_TRUE(program.WaitUntilWorking(input));
    const std::optional<vxtest::XClient::Window> win = input.Find(MainCaption);
    ASSERT_TRUE(win && win->viewable);
    // The log is there from the start; the folder takes no new file and no rename now.
    ASSERT_TRUE(fs::is_regular_file(data / "VextraLite.log"));
    ASSERT_EQ(chmod(data.c_str(), 0555), 0);
    const vxtest::Bytes file = vxtest::ReadBytes(data / "VextraLite.dat");
    const vxtest::Bytes cfg = vxtest::ReadBytes(data / "VextraLite.cfg");

    // Alt+F opens File on its one item, Exit, and Enter runs it.
    ASSERT_TRUE(vxtest::OpenMenuWithAlt(input, "f")) << "no menu opened";
    input.Key("Return");
    std::optional<vxtest::XClient::Window> box;
    ASSERT_TRUE(vxtest::WaitUntil(
        [&] {
            box = BoxWithKeyboard(input);
            return box || program.Ended();
        },
        30000));
    ASSERT_FALSE(program.Ended()) << "the program ended without showing the document's box";
    // It waits for the official: without a close from outside, a box is his.
    vxtest::WaitUntil([] { return false; }, 1000);
    ASSERT_FALSE(program.Ended()) << "the document's box did not wait";
    ASSERT_NO_FATAL_FAILURE(SaveScreen(display, "unattended_data_folder_box.ppm"));

    const Ending ending = SignalAndWaitForEnd(program, input, SIGTERM);
    chmod(data.c_str(), 0755);
    ASSERT_NO_FATAL_FAILURE(SaveScreen(display, "unattended_data_folder_after.ppm"));
    ASSERT_NO_FATAL_FAILURE(ExpectEndedUnattended(
        program, ending, data, {"Failure during application data save.", "Error writing registry file."}));
    EXPECT_TRUE(vxtest::SameBytes(file, vxtest::ReadBytes(data / "VextraLite.dat")));
    EXPECT_TRUE(vxtest::SameBytes(cfg, vxtest::ReadBytes(data / "VextraLite.cfg")));
}

// A configuration file that breaks off half way through a character: start-up tells "The
// configuration file could not be read completely..." in a box. SIGTERM while it is up: the box
// answers itself, start-up goes on to its end without the working window, and the exit does not
// write back what was read of the file: it stays as it was, beside the copy start-up kept.
TEST(RealUnattendedClose, SigtermDuringADamagedConfigurationsStartUpBoxEndsTheProgramAndKeepsTheFile)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(display, input, wm, 1024, 768);
    vxtest::TempDir dir;
    const fs::path data = dir / "data";
    ASSERT_TRUE(vxtest::SaveDeeDunnsLongJump(data));
    vxtest::Bytes broken = {0xFF, 0xFE};
    const vxtest::Bytes body = vxtest::Utf16LE(u"Registry Version: 1.00\r\nGeneral\\FontSize:Int=14\r\n");
    broken.insert(broken.end(), body.begin(), body.end());
    broken.push_back('Y'); // half a character: the read stops here
    vxtest::WriteBytes(data / "VextraLite.cfg", broken);
    const vxtest::Bytes file = vxtest::ReadBytes(data / "VextraLite.dat");

    vxtest::RealProgram program(dir.path(), true);
    ASSERT_GT(program.Pid(), 0);
    // The plain box of start-up, captioned with the program's name.
    ASSERT_TRUE(vxtest::WaitUntil(
        [&] {
            const std::optional<vxtest::XClient::Window> box = input.Find("VextraLite");
            return (box && box->viewable) || program.Ended();
        },
        30000));
    ASSERT_FALSE(program.Ended()) << "the program ended without showing the box";
    ASSERT_NO_FATAL_FAILURE(SaveScreen(display, "unattended_damaged_configuration_box.ppm"));

    const Ending ending = SignalAndWaitForEnd(program, input, SIGTERM);
    ASSERT_NO_FATAL_FAILURE(SaveScreen(display, "unattended_damaged_configuration_after.ppm"));
    ASSERT_NO_FATAL_FAILURE(
        ExpectEndedUnattended(program, ending, data, {"The configuration file could not be read completely."}));
    EXPECT_TRUE(vxtest::SameBytes(broken, vxtest::ReadBytes(data / "VextraLite.cfg")));
    EXPECT_TRUE(vxtest::SameBytes(broken, vxtest::ReadBytes(data / "VextraLite.cfg.damaged")));
    EXPECT_TRUE(vxtest::SameBytes(file, vxtest::ReadBytes(data / "VextraLite.dat")));
}

} // namespace
