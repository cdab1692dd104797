// The test support's watch over modal loops, in the real toolkit: a box raised after the one a
// script answers, with nobody to answer it, fails the test naming the box and its loop ends, so
// the test goes on instead of waiting in that loop until it is killed; a box a script waits for,
// or one a script is still busy with, is left alone, and so is one already answered whose loop has
// yet to end. A script armed while the box before its own is answered but still up waits for its
// own.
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
    FirstTakesLonger, // as that, once busy for longer than the patience
    ArmedAfterTheEnd  // as that, armed once the first box is answered, and looking while it is up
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
    {"armed after the first box's answer", Second::ArmedAfterTheEnd, 0, IDOK},
};

// A script that ends the shown box with OK, after the work given and before the work given.
void AnswerWithOk(CWinApp& app, ModalScript& script, std::function<void()> first = {},
                  std::function<void()> then = {})
{
    script.ready = [&app] {
        auto* box = vxtest::Modal<CPlainMessageBoxDlg>();
        return box && vxtest::ModalShown(app, box);
    };
    script.run = [&app, first, then] {
        if (first)
            first();
        app.EndModalLoop(vxtest::Modal<CPlainMessageBoxDlg>(), IDOK);
        if (then)
            then();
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
        AnswerWithOk(
            app, first,
            [&] {
                if (c.second == Second::FirstTakesLonger)
                    vxtest::Pump(app, [] { return false; }, static_cast<int>(kPatience.count()) * 2);
                if (c.second == Second::AnsweredByNext || c.second == Second::FirstTakesLonger)
                    next.Arm();
            },
            [&] {
                // The first box stays up, answered, until this returns to its loop: the next
                // script looks at it a few times, as a loaded machine may have it do.
                if (c.second == Second::ArmedAfterTheEnd) {
                    next.Arm();
                    EXPECT_TRUE(vxtest::Pump(app, [&] { return next.looks >= 3; }));
                }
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

// Ends the shown box with OK from a timer of no script, then keeps its loop from running for
// longer than the patience, as a handler busy after its answer would.
struct AnswerThenHold {
    CWinApp& app;
    bool held = false;
    static void Tick(void* data)
    {
        auto* self = static_cast<AnswerThenHold*>(data);
        auto* box = vxtest::Modal<CPlainMessageBoxDlg>();
        if (!box || !vxtest::ModalShown(self->app, box)) {
            Fl::repeat_timeout(0.05, Tick, data);
            return;
        }
        self->app.EndModalLoop(box, IDOK);
        vxtest::Pump(self->app, [] { return false; }, static_cast<int>(kPatience.count()) * 2);
        self->held = true;
    }
};

TEST(FltkUnexpectedModal, AnAnsweredBoxWhoseLoopHasYetToEndIsLeftAlone)
{
    VX_SHARED_SCREEN(x, 1024, 768);
    CWinApp app;
    CFltkBackend backend;
    ShortPatience patience(kPatience);
    UnexpectedModalWatch::Held watched;

    AnswerThenHold answer {app};
    Fl::add_timeout(0.05, AnswerThenHold::Tick, &answer);
    int answered = 0;
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter caught(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        answered = app.PlainMessageBox(nullptr, "Is 121 the next athlete?", MB_OK, "Answered");
    }
    Fl::remove_timeout(AnswerThenHold::Tick, &answer);

    EXPECT_TRUE(answer.held);
    EXPECT_EQ(answered, IDOK);
    EXPECT_EQ(failures.size(), 0);
    for (int i = 0; i < failures.size(); ++i)
        ADD_FAILURE() << failures.GetTestPartResult(i).message();
    EXPECT_EQ(app.InnermostModal(), nullptr);
}

} // namespace
