// The test support's watch over modal loops, in the real toolkit: a box raised after the one a
// script answers, with nobody to answer it, fails the test naming the box and its loop ends, so
// the test goes on instead of waiting in that loop until it is killed; a box a script waits for,
// or one a script is still busy with, is left alone.
#include <chrono>
#include <functional>
#include <string>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/CWinApp.h"
#include "platform/PlainMessageBox.h"
#include "platform/fltk/FltkBackend.h"
#include "tests/support/XvfbDisplay.h"

// The toolkit's headers come last: X11 defines macros (None) that our names use.
#include "tests/support/FltkTestWindows.h"

namespace {

using vxtest::ModalScript;
using vxtest::UnexpectedModalWatch;

// The watch's patience cut short for a test, and put back after it.
class ShortPatience {
public:
    explicit ShortPatience(std::chrono::milliseconds patience) : m_kept(UnexpectedModalWatch::Patience())
    {
        UnexpectedModalWatch::Patience() = patience;
    }
    ~ShortPatience() { UnexpectedModalWatch::Patience() = m_kept; }
    ShortPatience(const ShortPatience&) = delete;
    ShortPatience& operator=(const ShortPatience&) = delete;

private:
    std::chrono::milliseconds m_kept;
};

constexpr std::chrono::milliseconds kPatience {2000};

enum class Second {
    Unanswered,      // nobody waits for the second box
    AnsweredByNext,  // the first box's script arms one for it
    FirstTakesLonger // as that, once busy for longer than the patience
};

struct Case {
    const char* name;
    Second second;
    int failures;
    int secondAnswer;
};

const Case kCases[] = {
    {"unanswered", Second::Unanswered, 1, IDCANCEL},
    {"answered by the next script", Second::AnsweredByNext, 0, IDOK},
    {"first script busy longer", Second::FirstTakesLonger, 0, IDOK},
};

// A script that ends the shown box with OK, after the work given.
void AnswerWithOk(CWinApp& app, ModalScript& script, std::function<void()> first = {})
{
    script.ready = [&app] {
        auto* box = vxtest::Modal<CPlainMessageBoxDlg>();
        return box && vxtest::ModalShown(app, box);
    };
    script.run = [&app, first] {
        if (first)
            first();
        app.EndModalLoop(vxtest::Modal<CPlainMessageBoxDlg>(), IDOK);
    };
}

TEST(FltkUnexpectedModal, ABoxNobodyWaitsForFailsTheTestAndItsLoopEnds)
{
    VX_SHARED_SCREEN(x, 1024, 768);
    CWinApp app;
    CFltkBackend backend;
    ShortPatience patience(kPatience);

    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ModalScript first, next;
        AnswerWithOk(app, next);
        AnswerWithOk(app, first, [&] {
            if (c.second == Second::FirstTakesLonger)
                vxtest::Pump(app, [] { return false; }, static_cast<int>(kPatience.count()) * 2);
            if (c.second != Second::Unanswered)
                next.Arm();
        });
        first.Arm();

        int firstAnswer = 0, secondAnswer = 0;
        ::testing::TestPartResultArray failures;
        {
            ::testing::ScopedFakeTestPartResultReporter caught(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            firstAnswer = app.PlainMessageBox(nullptr, "Is 120 the next athlete?", MB_OK, "Expected");
            secondAnswer = app.PlainMessageBox(nullptr, "Please make a selection.", MB_OK, "Unexpected");
        }

        EXPECT_TRUE(first.ran);
        EXPECT_EQ(firstAnswer, IDOK);
        EXPECT_EQ(secondAnswer, c.secondAnswer);
        ASSERT_EQ(failures.size(), c.failures);
        for (int i = 0; i < failures.size(); ++i) {
            const std::string message = failures.GetTestPartResult(i).message();
            EXPECT_NE(message.find("box \"Unexpected\": \"Please make a selection.\" nobody expected"),
                      std::string::npos)
                << message;
        }
        EXPECT_EQ(app.InnermostModal(), nullptr);
    }
}

} // namespace
