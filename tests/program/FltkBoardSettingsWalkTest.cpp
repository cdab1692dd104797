// Two boards side by side through a small long jump in the real window, with a window manager,
// real clicks and keys: board A shows each new mark by itself (Auto Display Mark), board B only
// what it is sent (Manual, the default). After every command A's last frame is what the document
// holds in memory and on disk, and B gets exactly the posts that are shown at once: a mark reaches
// B only by Send Mark, a correction or the next athlete reaches it at once. Manual boards away during a
// Find end on the athlete found once they are back.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/CDataEntryDlg.h"
#include "app/CMessageBoxDlg.h"
#include "model/CVextraDoc.h"
#include "platform/PlainMessageBox.h"
#include "platform/fltk/FltkBackend.h"
#include "program/CLiteMarkDataDlg.h"
#include "tests/program/FltkMenuByLetter.h"
#include "tests/program/FltkProgramFixture.h"
#include "tests/program/MarkDataBoard.h"
#include "tests/support/FltkTestWindows.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/XClient.h"
#include "tests/support/XvfbDisplay.h"

namespace {

using vxtest::Middle;
using vxtest::ModalScript;
using vxtest::Pump;
using vxtest::Shoot;
using vxtest::ShownTop;

enum Board : size_t { A, B };
const char* const Script = ";;Results\n\\143<ID %s>\n\\144<NAME %s>\n\\146<MARK %s>\n";
// The mark field of an attempt with no result yet.
const std::string NoMark = "<MARK" + std::string(31, ' ') + ">";

class FltkBoardSettingsWalk : public vxtest::FltkProgramFixture {
protected:
    // The boards go before the configuration whose nodes they keep.
    void TearDown() override
    {
        m_boards.reset();
        vxtest::FltkProgramFixture::TearDown();
    }
    // The window holds the keyboard and no box or dialog is up: a click or key goes to it.
    bool Ready(CLiteMarkDataDlg& dlg, vxtest::XClient& input)
    {
        return Pump(app, [&] { return !app.InnermostModal() && vxtest::HoldsKeyboard(app, input, &dlg); }, 30000);
    }
    // An edit's text typed over with real keys once the edit has the focus.
    void TypeOver(CLiteMarkDataDlg& dlg, vxtest::XClient& input, int id, const char* text)
    {
        CWnd* edit = dlg.GetDlgItem(id);
        const CPoint at = Middle(edit);
        input.Click(at.x, at.y);
        ASSERT_TRUE(Pump(app, [&] { return app.Focus() == edit; }, 10000)) << "the edit never took the focus";
        input.Key("End");
        for (int i = 0; i < 12; ++i)
            input.Key("BackSpace");
        ASSERT_TRUE(input.Type(text));
        ASSERT_TRUE(Pump(app, [&] { return dlg.GetDlgItemText(id) == CString::FromUtf8(text); }, 10000))
            << dlg.GetDlgItemText(id).ToUtf8();
    }
    // The frames the board received since the given size, once there are at least as many bytes as
    // expected.
    std::string ReceivedSince(Board board, size_t since, size_t expected)
    {
        vxtest::WaitUntil([&] { return m_boards->Received(board).size() >= since + expected; }, 5000);
        return m_boards->Received(board).substr(since);
    }

    std::unique_ptr<vxtest::MarkDataBoardsOnPeers> m_boards;
};

TEST_F(FltkBoardSettingsWalk, AMarkReachesTheManualBoardOnlyBySendMark)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(x, input, wm, 1280, 1024);
    CFltkBackend backend;
    vxtest::UsePeopleFile(m_dir.path(), "201,Adams,Ada,AC\r\n202,Brown,Ben,BC\r\n");
    m_boards = std::make_unique<vxtest::MarkDataBoardsOnPeers>(app, m_dir.path(), Script,
                                                               std::vector<std::vector<std::string>>{
                                                                   {"AutoDisplayMark:Bool=1"}, {}});
    // The run before left 105 Eve Evans with 6.12.
    vxtest::AddLongJumpWithMark(doc, 6.12, NoWind);
    doc.GetAthlete(0, 0, 0, 0).m_id = "105";
    doc.GetAthlete(0, 0, 0, 0).m_firstName = "Eve";
    doc.GetAthlete(0, 0, 0, 0).m_lastName = "Evans";
    ASSERT_TRUE(doc.SaveDataFile());
    CAthlete& athlete = doc.GetAthlete(0, 0, 0, 0);

    // The window's button clicked, or Send Mark from the Scoreboard menu.
    constexpr int Find = CLiteMarkDataDlg::IdFind, Keypad = CLiteMarkDataDlg::IdEnter,
                  Foul = CLiteMarkDataDlg::IdFoul, Pass = CLiteMarkDataDlg::IdPass, Clear = CLiteMarkDataDlg::IdClear,
                  SendMark = CLiteMarkDataDlg::CmdSendMark;
    struct Step {
        const char* what;
        const char* typedId;   // typed over the ID first, or none
        const char* typedName; // typed over the last name first, or none
        int act;
        int answer;        // to "Is <ID> the next athlete?", 0 when not asked
        const char* entry; // typed on the keypad
        const char* id;    // what the document then holds
        const char* last;
        double mark;
        std::vector<std::string> frames[2]; // what each board gets, A then B
    };
    auto frame = [](const char* id, const char* last, const std::string& mark) {
        return "<ID " + std::string(id) + "><NAME " + last + ">" + mark;
    };
    const Step steps[] = {
        {"find_201", "201", nullptr, Find, 0, nullptr, "201", "Adams", 0,
         {{frame("201", "Adams", NoMark)}, {frame("201", "Adams", NoMark)}}},
        {"mark_201", nullptr, nullptr, Keypad, 0, "6.10", "201", "Adams", 6.10,
         {{frame("201", "Adams", "<MARK 6.10 >")}, {}}},
        {"send_201", nullptr, nullptr, SendMark, 0, nullptr, "201", "Adams", 6.10,
         {{frame("201", "Adams", "<MARK 6.10 >")}, {frame("201", "Adams", "<MARK 6.10 >")}}},
        // The next athlete's ID answered Yes: he is shown at once; his mark only where marks show.
        {"typed_202_yes_595", "202", nullptr, Keypad, IDYES, "5.95", "202", "Brown", 5.95,
         {{frame("202", "Brown", NoMark), frame("202", "Brown", "<MARK 5.95 >")}, {frame("202", "Brown", NoMark)}}},
        {"send_202", nullptr, nullptr, SendMark, 0, nullptr, "202", "Brown", 5.95,
         {{frame("202", "Brown", "<MARK 5.95 >")}, {frame("202", "Brown", "<MARK 5.95 >")}}},
        // A corrected name stored by Foul: the correction is shown at once, the foul after it only
        // where marks show.
        {"named_browne_foul", nullptr, "Browne", Foul, 0, nullptr, "202", "Browne", MarkFoul,
         {{frame("202", "Browne", "<MARK 5.95 >"), frame("202", "Browne", "<MARK X>")},
          {frame("202", "Browne", "<MARK 5.95 >")}}},
        {"send_202_foul", nullptr, nullptr, SendMark, 0, nullptr, "202", "Browne", MarkFoul,
         {{frame("202", "Browne", "<MARK X>")}, {frame("202", "Browne", "<MARK X>")}}},
        // An ID typed over the foul answered No (a corrected ID), then Clear: both at once.
        {"typed_203_no_clear", "203", nullptr, Clear, IDNO, nullptr, "203", "Browne", 0,
         {{frame("203", "Browne", "<MARK X>"), frame("203", "Browne", NoMark)},
          {frame("203", "Browne", "<MARK X>"), frame("203", "Browne", NoMark)}}},
        {"mark_203", nullptr, nullptr, Keypad, 0, "6.33", "203", "Browne", 6.33,
         {{frame("203", "Browne", "<MARK 6.33 >")}, {}}},
        {"pass_203", nullptr, nullptr, Pass, 0, nullptr, "203", "Browne", MarkPass,
         {{frame("203", "Browne", "<MARK ->")}, {}}},
    };

    CLiteMarkDataDlg dlg;
    OpenShown(dlg, input);
    ASSERT_TRUE(m_boards->Cycle());
    // After the start A shows the document; B keeps what it was sent (nothing yet).
    const std::string start = frame("105", "Evans", "<MARK 6.12 >");
    EXPECT_EQ(ReceivedSince(A, 0, start.size()), start);
    EXPECT_EQ(m_boards->Received(B), "");
    Shoot(x, "boards_walk_start.ppm");

    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_TRUE(Ready(dlg, input)) << "the window never held the keyboard";
        const size_t before[2] = {m_boards->Received(A).size(), m_boards->Received(B).size()};
        if (step.typedId) {
            ASSERT_NO_FATAL_FAILURE(TypeOver(dlg, input, CLiteMarkDataDlg::IdAthleteId, step.typedId));
        }
        if (step.typedName) {
            ASSERT_NO_FATAL_FAILURE(TypeOver(dlg, input, CLiteMarkDataDlg::IdLastName, step.typedName));
        }
        ModalScript question;
        question.ready = [] { return ShownTop<CPlainMessageBoxDlg>() != nullptr; };
        question.run = [&] {
            auto* box = ShownTop<CPlainMessageBoxDlg>();
            Shoot(x, ("boards_walk_" + std::string(step.what) + "_question.ppm").c_str());
            const CPoint at = Middle(box->GetDlgItem(step.answer));
            input.Click(at.x, at.y);
        };
        if (step.answer)
            question.Arm();
        ModalScript keypad;
        keypad.ready = [&] {
            auto* pad = ShownTop<CDataEntryDlg>();
            return pad && vxtest::HoldsKeyboard(app, input, pad);
        };
        keypad.run = [&] {
            EXPECT_TRUE(input.Type(step.entry));
            auto* pad = ShownTop<CDataEntryDlg>();
            EXPECT_TRUE(Pump(app, [&] { return pad->Engine().GetEntry() == CString::FromUtf8(step.entry); }, 10000));
            Shoot(x, ("boards_walk_" + std::string(step.what) + "_keypad.ppm").c_str());
            input.Key("Return");
        };
        if (step.entry)
            keypad.Arm();
        ModalScript menu;
        menu.ready = vxtest::MenuDrawnOrNone(vxtest::WindowOf(&dlg));
        menu.run = [&] { input.Key("Return"); };
        if (step.act == SendMark) {
            // Scoreboard > Send Mark to Scoreboard, the menu's first item, from the keyboard.
            menu.Arm();
            input.KeyWith("Alt_L", "s");
        } else {
            const CPoint at = Middle(dlg.GetDlgItem(step.act));
            input.Click(at.x, at.y);
        }
        const auto held = [&] {
            return athlete.m_id == CString::FromUtf8(step.id) && athlete.m_lastName == CString::FromUtf8(step.last) &&
                   athlete.m_marks.GetSize() > 0 && athlete.m_marks[0].m_value == step.mark;
        };
        ASSERT_TRUE(Pump(app, [&] {
            return held() && (!step.answer || question.ran) && (!step.entry || keypad.ran) &&
                   (step.act != SendMark || (menu.ran && !vxtest::OpenPopup(vxtest::WindowOf(&dlg)))) &&
                   !app.InnermostModal();
        }, 30000)) << athlete.m_id.ToUtf8() << " " << athlete.m_lastName.ToUtf8() << " "
                   << (athlete.m_marks.GetSize() > 0 ? athlete.m_marks[0].m_value : -1);
        ASSERT_TRUE(m_boards->Cycle());
        for (Board board : {A, B}) {
            SCOPED_TRACE(board == A ? "board A" : "board B");
            std::string expected;
            for (const std::string& f : step.frames[board])
                expected += f;
            EXPECT_EQ(ReceivedSince(board, before[board], expected.size()), expected);
        }
        Shoot(x, ("boards_walk_" + std::string(step.what) + ".ppm").c_str());

        // A's last frame is the document, in memory and on disk.
        const std::string text = m_boards->Received(A);
        const std::string document = frame(step.id, step.last, "");
        EXPECT_EQ(text.compare(text.rfind("<ID "), document.size(), document), 0) << text.substr(text.rfind("<ID "));
        CVextraDoc back;
        back.SetDataFolder((m_dir / "data").string());
        ASSERT_TRUE(back.LoadDataFile());
        EXPECT_EQ(back.GetAthlete(0, 0, 0, 0).m_id.ToUtf8(), step.id);
        EXPECT_EQ(back.GetAthlete(0, 0, 0, 0).m_lastName.ToUtf8(), step.last);
        EXPECT_DOUBLE_EQ(back.GetAthlete(0, 0, 0, 0).m_marks[0].m_value, step.mark);
        if (HasFailure())
            break;
    }
    if (const std::string dir = vxtest::ShotDir(); !dir.empty()) {
        vxtest::WriteBytes(std::filesystem::path(dir) / "boards_walk_a.bin", m_boards->Received(A));
        vxtest::WriteBytes(std::filesystem::path(dir) / "boards_walk_b.bin", m_boards->Received(B));
    }
    dlg.DestroyWindow();
}

// Two Manual boards, one on a serial adapter and one on a network peer, show 107; the adapter is
// pulled and the peer goes away; 108 is found and fouls, by real keys and clicks. Back, each Manual
// board ends on 108 without the foul, as it would had it stayed, while the board that shows each
// new mark holds the foul.
TEST_F(FltkBoardSettingsWalk, AManualBoardAwayDuringAFindEndsOnThatAthleteWithoutTheMarkOnceBack)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(x, input, wm, 1280, 1024);
    CFltkBackend backend;
    using Boards = vxtest::BoardsAwayAndBack;
    vxtest::UsePeopleFile(m_dir.path(), "107,Ames,Al,A\r\n108,Baker,Bo,B\r\n");
    Boards boards(app, m_dir.path());
    vxtest::AddLongJumpWithMark(doc, 6.12, NoWind);
    doc.GetAthlete(0, 0, 0, 0).m_id = "105";
    ASSERT_TRUE(doc.SaveDataFile());
    const CAthlete& athlete = doc.GetAthlete(0, 0, 0, 0);

    CLiteMarkDataDlg dlg;
    OpenShown(dlg, input);
    ASSERT_TRUE(boards.Connected());
    auto act = [&](const char* id, int button, double mark) {
        ASSERT_TRUE(Ready(dlg, input)) << "the window never held the keyboard";
        if (id) {
            ASSERT_NO_FATAL_FAILURE(TypeOver(dlg, input, CLiteMarkDataDlg::IdAthleteId, id));
        }
        const CPoint at = Middle(dlg.GetDlgItem(button));
        input.Click(at.x, at.y);
        ASSERT_TRUE(Pump(app, [&] {
            return (!id || athlete.m_id == CString::FromUtf8(id)) && athlete.m_marks.GetSize() > 0 &&
                   athlete.m_marks[0].m_value == mark && !app.InnermostModal();
        }, 30000)) << athlete.m_id.ToUtf8();
    };
    const std::string found107 = Boards::Frame("107", ""), found108 = Boards::Frame("108", ""),
                      foul108 = Boards::Frame("108", "X");
    ASSERT_NO_FATAL_FAILURE(act("107", CLiteMarkDataDlg::IdFind, 0));
    boards.CycleUntilShown(std::vector<std::string>(Boards::Count, found107));
    Shoot(x, "boards_back_found_107.ppm");

    ASSERT_TRUE(boards.ManualBoardsAway());
    ASSERT_NO_FATAL_FAILURE(act("108", CLiteMarkDataDlg::IdFind, 0));
    ASSERT_NO_FATAL_FAILURE(act(nullptr, CLiteMarkDataDlg::IdFoul, MarkFoul));
    for (int i = 0; i < 5; ++i)
        boards.Cycle();
    Shoot(x, "boards_back_108_fouled_while_away.ppm");

    boards.ManualBoardsBack();
    const std::vector<std::string> got = boards.CycleUntilShown({found108, found108, foul108, found108});
    EXPECT_EQ(found108, got[Boards::ManualSerial]) << "the Manual board on its adapter";
    EXPECT_EQ(found108, got[Boards::ManualNetwork]) << "the Manual board on the network";
    EXPECT_EQ(found108 + foul108, got[Boards::AutoMark]);
    EXPECT_EQ(found108, got[Boards::AutoNext]);
    ::testing::Test::RecordProperty("manual_serial_back", got[Boards::ManualSerial]);
    ::testing::Test::RecordProperty("manual_network_back", got[Boards::ManualNetwork]);
    Shoot(x, "boards_back_108.ppm");
    dlg.DestroyWindow();
}

} // namespace
