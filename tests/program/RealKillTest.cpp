// The real program killed the moment after a result was recorded, as a crash or a power cut would
// end it: the document on disk holds the result, and the program started again shows it.
#include <csignal>
#include <optional>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "model/CVextraDoc.h"
#include "model/ModelCodes.h"
#include "tests/program/RealProgram.h"
#include "tests/program/RealWindowButtons.h"
#include "tests/support/FltkTestWindows.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/XClient.h"
#include "tests/support/XvfbDisplay.h"

namespace {

using vxtest::MainCaption;

void ExpectFoulOf101OnDisk(const std::filesystem::path& data)
{
    CVextraDoc back;
    back.SetDataFolder(data.string());
    ASSERT_TRUE(back.LoadDataFile());
    ASSERT_GT(back.m_events.GetSize(), 0);
    ASSERT_GT(back.GetFlight(0, 0, 0).m_athletes.GetSize(), 0);
    const CAthlete& athlete = back.GetAthlete(0, 0, 0, 0);
    EXPECT_EQ(athlete.m_id, CString(u"101"));
    ASSERT_GT(athlete.m_marks.GetSize(), 0);
    EXPECT_EQ(athlete.m_marks[0].m_value, MarkFoul);
}

TEST(RealKill, AResultRecordedBeforeAKillIsThereAfterARestart)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(display, input, wm, 1024, 768);
    vxtest::TempDir dir;
    vxtest::XvfbDisplay::Image shot;
    {
        vxtest::RealProgram program(dir.path(), true);
        ASSERT_GT(program.Pid(), 0);
        ASSERT_TRUE(program.WaitForWindowOrEnd(input));
        ASSERT_FALSE(program.Ended());
        vxtest::WaitUntil([] { return false; }, 1000);
        auto win = input.Find(MainCaption);
        ASSERT_TRUE(win && win->viewable);
        // The athlete ID field has the focus when the window opens.
        input.Type("101");
        ASSERT_TRUE(display.Screenshot(shot)) << display.Error();
        vxtest::SaveShot(shot, "real_kill_open.ppm");
        std::optional<CPoint> foul = vxtest::FoulCross(shot, *win);
        ASSERT_TRUE(foul) << "no foul button below the window's top third";
        input.Click(foul->x, foul->y);
        vxtest::WaitUntil([] { return false; }, 1000);
        ASSERT_TRUE(display.Screenshot(shot)) << display.Error();
        vxtest::SaveShot(shot, "real_kill_foul.ppm");
        kill(program.Pid(), SIGKILL);
        ASSERT_TRUE(program.WaitForEnd());
        EXPECT_TRUE(WIFSIGNALED(program.WaitStatus()));
    }
    ExpectFoulOf101OnDisk(dir / "data");

    vxtest::RealProgram again(dir.path(), true);
    ASSERT_GT(again.Pid(), 0);
    ASSERT_TRUE(again.WaitForWindowOrEnd(input));
    ASSERT_FALSE(again.Ended());
    vxtest::WaitUntil([] { return false; }, 1000);
    ASSERT_TRUE(display.Screenshot(shot)) << display.Error();
    vxtest::SaveShot(shot, "real_kill_restart.ppm");
    again.Terminate();
    ASSERT_TRUE(again.WaitForEnd());
    ExpectFoulOf101OnDisk(dir / "data");
}

} // namespace
