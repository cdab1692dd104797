// The window's two questions in the real window, with a window manager, real clicks and keys, and
// a board on a loopback peer whose received bytes are kept: the bar height slip answered No keeps
// the O at the corrected height, Enter (Cancel) changes nothing, the next athlete's ID answered
// Yes gives the athlete a result of his own, a typed ID asks even where nothing is recorded, a
// corrected ID reaches the board however the height question is answered and by Make on the bar
// height, and a small long jump walked through keeps the board on what the document holds.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/CDataEntryDlg.h"
#include "app/CDataEntryEngine.h"
#include "app/CMessageBoxDlg.h"
#include "foundation/KRNode.h"
#include "model/CVextraDoc.h"
#include "platform/CWinApp.h"
#include "platform/PlainMessageBox.h"
#include "platform/fltk/FltkBackend.h"
#include "program/CLiteMarkDataDlg.h"
#include "program/CLiteMarkDataSetAttemptNumberDlg.h"
#include "program/MarkDataQuestions.h"
#include "tests/program/FltkProgramFixture.h"
#include "tests/program/MarkDataBoard.h"
#include "tests/support/FltkTestWindows.h"
#include "tests/support/FltkTextFit.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/XClient.h"
#include "tests/support/XvfbDisplay.h"

namespace {

using vxtest::CaughtUp;
using vxtest::Middle;
using vxtest::ModalScript;
using vxtest::OnScreen;
using vxtest::Pump;
using vxtest::Shoot;
using vxtest::ShownTop;

// The board's results line names the athlete.
const char* const NamesLine = ";;Results\n\\143<ID %s>\n\\144<NAME %s>\n\\146<MARK %s>\n\\147<WIND %s>\n";
// A board that shows every new mark by itself, as the official's boards do.
const std::vector<std::string> ShowsNewMarks = {"Scoreboards\\1\\AutoDisplayMark:Bool=1"};

class FltkMarkDataQuestions : public vxtest::FltkProgramFixture {
protected:
    // A real click on a cell of the marks grid.
    void ClickCell(CLiteMarkDataDlg& dlg, vxtest::XClient& input, int col)
    {
        CRect cell;
        ASSERT_TRUE(dlg.Grid().GetCellRect(1, col, &cell));
        const CRect grid = OnScreen(&dlg.Grid());
        input.Click(grid.left + (cell.left + cell.right) / 2, grid.top + (cell.top + cell.bottom) / 2);
    }
    // The box or keypad is up and takes keys: the window manager has it where it is shown.
    static bool TakingKeys(CWnd* top) { return top && vxtest::TakesKeys(*CWinApp::Current(), top); }
    static bool BoxUp() { return TakingKeys(ShownTop<CPlainMessageBoxDlg>()); }
    static bool KeypadUp() { return TakingKeys(ShownTop<CDataEntryDlg>()); }
    // The box that is up, as read before it is answered.
    struct Asked {
        CString text;
        UINT type = 0;
        int defaultButton = 0;
        bool cancelFocused = false;
    };
    // The box that is up is read and shot.
    void ReadBox(vxtest::XvfbDisplay& x, const char* shot, Asked& asked)
    {
        auto* box = ShownTop<CPlainMessageBoxDlg>();
        ASSERT_TRUE(vxtest::ReadyForInput(app, box));
        CString caption;
        box->DescribeAsBox(asked.text, caption, asked.type);
        asked.defaultButton = box->GetDefID();
        CWnd* focused = app.Focus();
        asked.cancelFocused = focused && focused == box->GetDlgItem(IDCANCEL);
        Shoot(x, shot);
    }
    // The same, then answered with a real click on the button.
    void AnswerBox(vxtest::XvfbDisplay& x, vxtest::XClient& input, int button, const char* shot, Asked& asked)
    {
        ReadBox(x, shot, asked);
        const CPoint at = Middle(ShownTop<CPlainMessageBoxDlg>()->GetDlgItem(button));
        input.Click(at.x, at.y);
    }
    // The bar's keypad gets the height typed over the one it shows and Enter, which raises the
    // question.
    void RetypeBarOnKeypad(ModalScript& keypad, vxtest::XClient& input, const char* height, ModalScript& question)
    {
        keypad.ready = KeypadUp;
        keypad.run = [this, &input, height, &question] {
            EXPECT_TRUE(vxtest::ReadyForInput(app, ShownTop<CDataEntryDlg>()));
            for (int i = 0; i < 8; ++i)
                input.Key("BackSpace");
            EXPECT_TRUE(input.Type(height));
            EXPECT_TRUE(CaughtUp(app));
            question.Arm();
            input.Key("Return");
        };
    }
    // The question answered, its box gone and the window behind it taking keys again, drawn.
    bool Answered(ModalScript& question)
    {
        const bool answered = Pump(app, [&] { return question.ran && !ShownTop<CPlainMessageBoxDlg>(); }, 10000);
        return answered && vxtest::ReadyForInput(app, vxtest::ShownTop<CLiteMarkDataDlg>());
    }
    // The athlete's ID typed over with real keys, no Find.
    void TypeIdOver(CLiteMarkDataDlg& dlg, vxtest::XClient& input, const char* id)
    {
        // The keys go to the ID edit once the click on it has been taken and the window takes keys.
        CWnd* edit = dlg.GetDlgItem(CLiteMarkDataDlg::IdAthleteId);
        ASSERT_TRUE(vxtest::ClickTaken(app, input, Middle(edit)));
        ASSERT_TRUE(vxtest::ReadyForInput(app, &dlg));
        ASSERT_TRUE(Pump(app, [&] { return CWnd::GetFocus() == edit; }, 30000));
        input.Key("End");
        for (int i = 0; i < 3; ++i)
            input.Key("BackSpace");
        ASSERT_TRUE(input.Type(id));
        ASSERT_TRUE(Pump(app, [&] { return dlg.GetDlgItemText(CLiteMarkDataDlg::IdAthleteId) == CString::FromUtf8(id); }))
            << dlg.GetDlgItemText(CLiteMarkDataDlg::IdAthleteId).ToUtf8();
    }
    // The document the window wrote, read back from the data folder.
    void ReadBack(CVextraDoc& back)
    {
        back.SetDataFolder((m_dir / "data").string());
        ASSERT_TRUE(back.LoadDataFile());
    }
    // The document's high jump at this bar, with the athlete named.
    CAthlete& HighJumper(double bar, const char* id, const char* first, const char* last)
    {
        CAthlete& athlete = vxtest::AddHighJumpWithAthlete(doc, bar, id);
        athlete.m_firstName = first;
        athlete.m_lastName = last;
        return athlete;
    }
    void SendMark(CLiteMarkDataDlg& dlg) { dlg.SendMessage(WM_COMMAND, CLiteMarkDataDlg::CmdSendMark); }
    // A box whose text holds this is up.
    static bool BoxAsking(const char16_t* text)
    {
        auto* box = ShownTop<CPlainMessageBoxDlg>();
        if (!box)
            return false;
        CString shown, caption;
        UINT type = 0;
        box->DescribeAsBox(shown, caption, type);
        return shown.Find(text) != -1;
    }
    void UsePeopleFile(const std::string& lines) { vxtest::UsePeopleFile(m_dir.path(), lines); }
    // The bytes the board received, kept beside the screenshots.
    static void KeepBoardBytes(const std::string& bytes, const char* name)
    {
        const std::string dir = vxtest::ShotDir();
        if (!dir.empty())
            vxtest::WriteBytes(std::filesystem::path(dir) / name, bytes);
    }
};

// 1.07 typed for 1.70, Make, the bar corrected to 1.70: asked whether 1.70 is a new height for Ann
// Lee, No keeps the O, and the board shows it at 1.70.
TEST_F(FltkMarkDataQuestions, ASlipOnTheBarAnsweredNoKeepsTheMakeAtTheCorrectedHeight)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(x, input, wm, 1280, 1024);
    CFltkBackend backend;
    vxtest::MarkDataBoardOnPeer board(app, m_dir.path(), NamesLine);
    CAthlete& athlete = HighJumper(1.07, "101", "Ann", "Lee");

    CLiteMarkDataDlg dlg;
    OpenShown(dlg, input);
    const CPoint make = Middle(dlg.GetDlgItem(CLiteMarkDataDlg::IdMake));
    input.Click(make.x, make.y);
    ASSERT_TRUE(Pump(app, [&] { return athlete.m_marks[0].m_attempts[0] == AttemptClear; }));
    SendMark(dlg);
    ASSERT_TRUE(board.Shows("<ID 101><NAME Lee><MARK 1.07 O>")) << board.m_peer.Received().Text();

    Asked asked;
    ModalScript question;
    question.ready = BoxUp;
    question.run = [&] { AnswerBox(x, input, IDNO, "questions_new_height_box.ppm", asked); };
    CString atOpen, typed;
    ModalScript keypad;
    keypad.ready = KeypadUp;
    keypad.run = [&] {
        auto* pad = ShownTop<CDataEntryDlg>();
        EXPECT_TRUE(vxtest::ReadyForInput(app, pad));
        atOpen = pad->GetDlgItemText(DisplayControl);
        EXPECT_TRUE(input.Type("1.70"));
        EXPECT_TRUE(CaughtUp(app));
        typed = pad->GetDlgItemText(DisplayControl);
        Shoot(x, "questions_bar_corrected.ppm");
        question.Arm();
        input.Key("Return");
    };
    keypad.Arm();
    ClickCell(dlg, input, 0);
    ASSERT_TRUE(Answered(question));
    EXPECT_EQ(atOpen.ToUtf8(), "1.07");
    EXPECT_EQ(typed.ToUtf8(), "1.70");
    const std::string text = asked.text.ToUtf8();
    EXPECT_EQ(text.substr(0, text.find('\n')), "Is 1.70 a new height for Ann Lee?");
    EXPECT_NE(text.find("No corrects the height and keeps them"), std::string::npos) << text;
    EXPECT_EQ(asked.type, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON3));

    EXPECT_DOUBLE_EQ(doc.GetFlight(0, 0, 0).m_vertical.m_barHeights[0], 1.70);
    EXPECT_EQ(athlete.m_marks[0].m_attempts[0], AttemptClear);
    EXPECT_EQ(dlg.Grid().GetItemText(1, 0).ToUtf8(), "1.70");
    EXPECT_EQ(dlg.Grid().GetItemText(1, 1).ToUtf8(), "O");
    Shoot(x, "questions_make_kept_at_170.ppm");
    SendMark(dlg);
    EXPECT_TRUE(board.Shows("<ID 101><NAME Lee><MARK 1.70 O>")) << board.m_peer.Received().Text();
    KeepBoardBytes(board.m_peer.Received().Text(), "questions_board_new_height.bin");
    // On disk too, as a kill would leave it.
    CVextraDoc back;
    ASSERT_NO_FATAL_FAILURE(ReadBack(back));
    EXPECT_DOUBLE_EQ(back.GetFlight(0, 0, 0).m_vertical.m_barHeights[0], 1.70);
    EXPECT_EQ(back.GetAthlete(0, 0, 0, 0).m_marks[0].m_attempts[0], AttemptClear);
    dlg.DestroyWindow();
}

// 107 with O at 1.80, 1.85 typed on the bar keypad and Enter pressed twice, the second landing on
// the question: Enter answers Cancel, the default, so the bar goes back to 1.80 with the O.
TEST_F(FltkMarkDataQuestions, EnterOnTheNewHeightQuestionKeepsTheMake)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(x, input, wm, 1280, 1024);
    CFltkBackend backend;
    CAthlete& athlete = vxtest::AddHighJumpWithAthlete(doc, 1.80, "107");

    CLiteMarkDataDlg dlg;
    OpenShown(dlg, input);
    const CPoint make = Middle(dlg.GetDlgItem(CLiteMarkDataDlg::IdMake));
    input.Click(make.x, make.y);
    ASSERT_TRUE(Pump(app, [&] { return athlete.m_marks[0].m_attempts[0] == AttemptClear; }));

    Asked asked;
    ModalScript question;
    question.ready = BoxUp;
    question.run = [&] {
        ReadBox(x, "questions_enter_on_new_height_box.ppm", asked);
        input.Key("Return");
    };
    ModalScript keypad;
    RetypeBarOnKeypad(keypad, input, "1.85", question);
    keypad.Arm();
    ClickCell(dlg, input, 0);
    ASSERT_TRUE(Answered(question));
    const std::string text = asked.text.ToUtf8();
    EXPECT_EQ(text.substr(0, text.find('\n')), "Is 1.85 a new height for 107?");
    EXPECT_EQ(asked.type, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON3));
    EXPECT_EQ(asked.defaultButton, IDCANCEL);
    EXPECT_TRUE(asked.cancelFocused);

    EXPECT_DOUBLE_EQ(doc.GetFlight(0, 0, 0).m_vertical.m_barHeights[0], 1.80);
    EXPECT_EQ(athlete.m_marks[0].m_attempts[0], AttemptClear);
    EXPECT_EQ(dlg.Grid().GetItemText(1, 0).ToUtf8(), "1.80");
    EXPECT_EQ(dlg.Grid().GetItemText(1, 1).ToUtf8(), "O");
    Shoot(x, "questions_enter_kept_the_make.ppm");
    CVextraDoc back;
    ASSERT_NO_FATAL_FAILURE(ReadBack(back));
    EXPECT_EQ(back.GetAthlete(0, 0, 0, 0).m_marks[0].m_attempts[0], AttemptClear);
    EXPECT_DOUBLE_EQ(back.GetFlight(0, 0, 0).m_vertical.m_barHeights[0], 1.80);
    dlg.DestroyWindow();
}

// 106 has 6.93 / +1.0; 107 typed over his ID with real keys and Enter clicked: asked whether 107
// is the next athlete, Yes gives 107 his names from the people file and an empty keypad, and 7.20
// is his with no wind of 106's, on the screen, the board and the disk.
TEST_F(FltkMarkDataQuestions, TheNextAthletesIdAnsweredYesRecordsHisOwnResult)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(x, input, wm, 1280, 1024);
    CFltkBackend backend;
    UsePeopleFile("106,Lane,Ned,NC\r\n107,Moss,Ola,OC\r\n");
    vxtest::MarkDataBoardOnPeer board(app, m_dir.path(), NamesLine);
    vxtest::AddLongJumpWithMark(doc, 6.93, 1.0);
    CAthlete& athlete = doc.GetAthlete(0, 0, 0, 0);
    athlete.m_id = "106";
    athlete.m_firstName = "Ned";
    athlete.m_lastName = "Lane";
    athlete.m_affiliation = "NC";

    CLiteMarkDataDlg dlg;
    OpenShown(dlg, input);
    SendMark(dlg);
    ASSERT_TRUE(board.Shows("<ID 106><NAME Lane><MARK 6.93 ><WIND +1.0>")) << board.m_peer.Received().Text();

    ASSERT_NO_FATAL_FAILURE(TypeIdOver(dlg, input, "107"));

    Asked asked;
    ModalScript question;
    question.ready = BoxUp;
    question.run = [&] { AnswerBox(x, input, IDYES, "questions_next_athlete_box.ppm", asked); };
    CString atOpen, lastNameBehind;
    ModalScript keypad;
    keypad.ready = KeypadUp;
    keypad.run = [&] {
        auto* pad = ShownTop<CDataEntryDlg>();
        EXPECT_TRUE(vxtest::ReadyForInput(app, pad));
        atOpen = pad->Engine().GetEntry();
        lastNameBehind = dlg.GetDlgItemText(CLiteMarkDataDlg::IdLastName);
        Shoot(x, "questions_next_athlete_keypad.ppm");
        EXPECT_TRUE(input.Type("7.20"));
        EXPECT_TRUE(CaughtUp(app));
        input.Key("Return");
    };
    question.Arm();
    keypad.Arm();
    const CPoint enter = Middle(dlg.GetDlgItem(CLiteMarkDataDlg::IdEnter));
    input.Click(enter.x, enter.y);
    ASSERT_TRUE(Pump(app, [&] { return keypad.ran && !ShownTop<CDataEntryDlg>(); }, 10000));
    ASSERT_TRUE(vxtest::ReadyForInput(app, &dlg));
    EXPECT_TRUE(question.ran);
    const std::string text = asked.text.ToUtf8();
    EXPECT_EQ(text.substr(0, text.find('\n')), "Is 107 the next athlete?");
    EXPECT_NE(text.find("No corrects the ID and keeps the results"), std::string::npos) << text;
    EXPECT_TRUE(atOpen.IsEmpty()) << atOpen.ToUtf8();
    EXPECT_EQ(lastNameBehind.ToUtf8(), "Moss");

    EXPECT_EQ(athlete.m_id, CString(u"107"));
    EXPECT_EQ(athlete.m_lastName, CString(u"Moss"));
    EXPECT_EQ(athlete.m_firstName, CString(u"Ola"));
    EXPECT_EQ(athlete.m_affiliation, CString(u"OC"));
    EXPECT_DOUBLE_EQ(athlete.m_marks[0].m_value, 7.20);
    EXPECT_DOUBLE_EQ(athlete.m_marks[0].m_wind, NoWind);
    EXPECT_EQ(dlg.Grid().GetItemText(1, 1).ToUtf8(), "7.20");
    EXPECT_EQ(dlg.Grid().GetItemText(1, 2).ToUtf8(), "-0.0");
    Shoot(x, "questions_next_athlete_recorded.ppm");
    SendMark(dlg);
    EXPECT_TRUE(board.Shows("<ID 107><NAME Moss><MARK 7.20 >")) << board.m_peer.Received().Text();
    const std::string received = board.m_peer.Received().Text();
    KeepBoardBytes(received, "questions_board_next_athlete.bin");
    const std::string last = received.substr(received.rfind("<ID 107>"));
    EXPECT_EQ(last.find("+1.0"), std::string::npos) << last;
    EXPECT_EQ(last.find("Lane"), std::string::npos) << last;
    CVextraDoc back;
    ASSERT_NO_FATAL_FAILURE(ReadBack(back));
    EXPECT_EQ(back.GetAthlete(0, 0, 0, 0).m_id, CString(u"107"));
    EXPECT_DOUBLE_EQ(back.GetAthlete(0, 0, 0, 0).m_marks[0].m_value, 7.20);
    EXPECT_DOUBLE_EQ(back.GetAthlete(0, 0, 0, 0).m_marks[0].m_wind, NoWind);
    dlg.DestroyWindow();
}

// 109 John Smith has a pass at 1.70; 110 typed over his ID with real keys. A bar change, Clear, a
// change of event type, a change of units and the window's close box each ask "Is 110 the next
// athlete?" first, and Enter on the question (Cancel, the default) leaves the grid, the document
// in memory and on disk and the board as they were, the ID edit showing 109 again.
TEST_F(FltkMarkDataQuestions, EnterOnTheNextAthleteQuestionChangesNothingWhateverAsked)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(x, input, wm, 1280, 1024);
    CFltkBackend backend;
    vxtest::MarkDataBoardOnPeer board(app, m_dir.path(), NamesLine);
    CAthlete& athlete = HighJumper(1.70, "109", "John", "Smith");
    athlete.m_marks[0].m_attempts[0] = AttemptPass;

    CLiteMarkDataDlg dlg;
    OpenShown(dlg, input);
    SendMark(dlg);
    ASSERT_TRUE(board.Shows("<ID 109><NAME Smith><MARK 1.70 ->")) << board.m_peer.Received().Text();
    const size_t boardBefore = board.m_peer.Received().Text().size();
    auto row = [&] {
        std::vector<std::string> cells;
        for (int col = 0; col < dlg.Grid().GetColumnCount(); ++col)
            cells.push_back(dlg.Grid().GetItemText(1, col).ToUtf8());
        return cells;
    };
    const std::vector<std::string> shown = row();
    ASSERT_EQ(shown, (std::vector<std::string>{"1.70", "-", "", ""}));

    enum class Step { Bar, Clear, EventType, Units, CloseBox };
    const char* names[] = {"bar", "clear", "event_type", "units", "close_box"};
    for (Step step : {Step::Bar, Step::Clear, Step::EventType, Step::Units, Step::CloseBox}) {
        const std::string name = names[static_cast<int>(step)];
        SCOPED_TRACE(name);
        ASSERT_NO_FATAL_FAILURE(TypeIdOver(dlg, input, "110"));

        Asked asked;
        ModalScript question;
        question.ready = BoxUp;
        question.run = [&] {
            ReadBox(x, ("questions_next_athlete_on_" + name + ".ppm").c_str(), asked);
            input.Key("Return");
        };
        ModalScript keypad;
        RetypeBarOnKeypad(keypad, input, "1.75", question);
        switch (step) {
        case Step::Bar:
            keypad.Arm();
            ClickCell(dlg, input, 0);
            break;
        case Step::Clear: {
            {
                // The cell's click taken before the one on Clear.
                vxtest::ReleasesSeen released;
                ClickCell(dlg, input, 1);
                ASSERT_TRUE(Pump(app, [&] { return released.Count() > 0; }, 30000));
                ASSERT_TRUE(CaughtUp(app));
            }
            question.Arm();
            const CPoint clear = Middle(dlg.GetDlgItem(CLiteMarkDataDlg::IdClear));
            input.Click(clear.x, clear.y);
            break;
        }
        case Step::EventType:
            // Shift+Tab from the ID edit to the list, Space opens it, Down and Return choose Long
            // Jump.
            question.Arm();
            input.KeyWith("Shift_L", "Tab");
            ASSERT_TRUE(Pump(app, [&] { return CWnd::GetFocus() == dlg.GetDlgItem(CLiteMarkDataDlg::IdEventType); }));
            input.Key("space");
            input.Key("Down");
            input.Key("Return");
            break;
        case Step::Units: {
            question.Arm();
            const CPoint english = Middle(dlg.GetDlgItem(CLiteMarkDataDlg::IdEnglish));
            input.Click(english.x, english.y);
            break;
        }
        case Step::CloseBox: {
            question.Arm();
            Fl_Window* win = vxtest::WindowOf(&dlg);
            ASSERT_NE(win, nullptr);
            win->do_callback();
            break;
        }
        }
        ASSERT_TRUE(Answered(question));
        const std::string text = asked.text.ToUtf8();
        EXPECT_EQ(text.substr(0, text.find('\n')), "Is 110 the next athlete?");
        EXPECT_NE(text.find("Cancel puts the ID back"), std::string::npos) << text;
        EXPECT_EQ(asked.type, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON3));
        EXPECT_EQ(asked.defaultButton, IDCANCEL);

        EXPECT_TRUE(dlg.GetShownFlag());
        EXPECT_EQ(dlg.GetDlgItemText(CLiteMarkDataDlg::IdAthleteId).ToUtf8(), "109");
        EXPECT_EQ(row(), shown);
        EXPECT_EQ(doc.GetRound(0, 0).m_eventType, static_cast<EventTypeCode>(EventHighJump));
        EXPECT_EQ(doc.GetFlight(0, 0, 0).m_units, UnitsMetric);
        EXPECT_DOUBLE_EQ(doc.GetFlight(0, 0, 0).m_vertical.m_barHeights[0], 1.70);
        EXPECT_EQ(athlete.m_id, CString(u"109"));
        EXPECT_EQ(athlete.m_marks[0].m_attempts[0], AttemptPass);
        Shoot(x, ("questions_unchanged_after_" + name + ".ppm").c_str());
    }
    // The board got nothing of 110's: 109's line comes after anything a step posted.
    SendMark(dlg);
    EXPECT_TRUE(board.Shows("<ID 109><NAME Smith><MARK 1.70 ->")) << board.m_peer.Received().Text();
    const std::string received = board.m_peer.Received().Text();
    KeepBoardBytes(received, "questions_board_enter_changes_nothing.bin");
    EXPECT_EQ(received.find("<ID 110>", boardBefore), std::string::npos) << received;
    dlg.DestroyWindow();
}

// 119 Tina Taylor found, no attempt yet (absent), 120 typed with real keys and no Find, Foul clicked:
// the window asks whether 120 is the next athlete before anything is stored. Yes starts 120 Uma
// Upton from the people file, and the foul is hers on the screen, the disk and a board that shows
// new marks; nothing of it goes out under Taylor's name.
TEST_F(FltkMarkDataQuestions, AFoulForATypedIdAsksFirstWhenTheShownAthleteHasNoAttempt)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(x, input, wm, 1280, 1024);
    CFltkBackend backend;
    UsePeopleFile("119,Taylor,Tina,TC\r\n120,Upton,Uma,UC\r\n");
    vxtest::MarkDataBoardOnPeer board(app, m_dir.path(), NamesLine, ShowsNewMarks);
    vxtest::AddLongJumpWithMark(doc, 0, NoWind);
    CAthlete& athlete = doc.GetAthlete(0, 0, 0, 0);
    athlete.m_id = "119";
    athlete.m_firstName = "Tina";
    athlete.m_lastName = "Taylor";

    CLiteMarkDataDlg dlg;
    OpenShown(dlg, input);
    SendMark(dlg);
    ASSERT_TRUE(board.Shows("<ID 119><NAME Taylor>")) << board.m_peer.Received().Text();
    const size_t boardBefore = board.m_peer.Received().Text().size();
    ASSERT_NO_FATAL_FAILURE(TypeIdOver(dlg, input, "120"));

    Asked asked;
    ModalScript question;
    question.ready = BoxUp;
    question.run = [&] { AnswerBox(x, input, IDYES, "questions_foul_next_athlete_box.ppm", asked); };
    question.Arm();
    const CPoint foul = Middle(dlg.GetDlgItem(CLiteMarkDataDlg::IdFoul));
    input.Click(foul.x, foul.y);
    ASSERT_TRUE(Answered(question));
    ASSERT_TRUE(Pump(app, [&] { return athlete.m_marks[0].m_value == MarkFoul; }));
    const std::string text = asked.text.ToUtf8();
    EXPECT_EQ(text.substr(0, text.find('\n')), "Is 120 the next athlete?");
    EXPECT_EQ(asked.type, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON3));

    EXPECT_EQ(athlete.m_id, CString(u"120"));
    EXPECT_EQ(athlete.m_lastName, CString(u"Upton"));
    EXPECT_EQ(dlg.GetDlgItemText(CLiteMarkDataDlg::IdLastName).ToUtf8(), "Upton");
    ASSERT_TRUE(vxtest::ReadyForInput(app, &dlg));
    Shoot(x, "questions_foul_for_120.ppm");
    EXPECT_TRUE(board.LastFrameStartsWith("<ID 120><NAME Upton><MARK X>")) << board.m_peer.Received().Text();
    const std::string received = board.m_peer.Received().Text();
    KeepBoardBytes(received, "questions_board_foul_for_120.bin");
    EXPECT_EQ(received.find("<ID 120><NAME Taylor>", boardBefore), std::string::npos) << received;
    CVextraDoc back;
    ASSERT_NO_FATAL_FAILURE(ReadBack(back));
    EXPECT_EQ(back.GetAthlete(0, 0, 0, 0).m_id, CString(u"120"));
    EXPECT_EQ(back.GetAthlete(0, 0, 0, 0).m_lastName, CString(u"Upton"));
    EXPECT_DOUBLE_EQ(back.GetAthlete(0, 0, 0, 0).m_marks[0].m_value, MarkFoul);
    dlg.DestroyWindow();
}

// 103 Bo Baker's X X O at 2.20 on a board that shows new marks; 104 typed with real keys, the bar
// retyped 2.25: No to "Is 104 the next athlete?" corrects the ID, and Cancel on the height puts the
// bar back. The document holds 104 with X X O at 2.20, and so does the board's last frame, with no
// Send Mark.
TEST_F(FltkMarkDataQuestions, ACorrectedIdWithTheBarPutBackReachesTheBoard)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(x, input, wm, 1280, 1024);
    CFltkBackend backend;
    vxtest::MarkDataBoardOnPeer board(app, m_dir.path(), NamesLine, ShowsNewMarks);
    CAthlete& athlete = HighJumper(2.20, "103", "Bo", "Baker");
    athlete.m_marks[0].m_attempts[0] = AttemptMiss;
    athlete.m_marks[0].m_attempts[1] = AttemptMiss;
    athlete.m_marks[0].m_attempts[2] = AttemptClear;

    CLiteMarkDataDlg dlg;
    OpenShown(dlg, input);
    SendMark(dlg);
    ASSERT_TRUE(board.Shows("<ID 103><NAME Baker><MARK 2.20 XXO>")) << board.m_peer.Received().Text();
    ASSERT_NO_FATAL_FAILURE(TypeIdOver(dlg, input, "104"));

    Asked next, height;
    ModalScript heightQuestion;
    heightQuestion.ready = [] { return BoxAsking(u"a new height for"); };
    heightQuestion.run = [&] { AnswerBox(x, input, IDCANCEL, "questions_corrected_id_height_box.ppm", height); };
    ModalScript nextQuestion;
    nextQuestion.ready = [] { return BoxAsking(u"the next athlete?"); };
    nextQuestion.run = [&] {
        heightQuestion.Arm();
        AnswerBox(x, input, IDNO, "questions_corrected_id_box.ppm", next);
    };
    ModalScript keypad;
    RetypeBarOnKeypad(keypad, input, "2.25", nextQuestion);
    keypad.Arm();
    ClickCell(dlg, input, 0);
    ASSERT_TRUE(Answered(heightQuestion));
    const std::string asked = next.text.ToUtf8();
    EXPECT_EQ(asked.substr(0, asked.find('\n')), "Is 104 the next athlete?");
    const std::string askedHeight = height.text.ToUtf8();
    EXPECT_EQ(askedHeight.substr(0, askedHeight.find('\n')), "Is 2.25 a new height for Bo Baker?");

    EXPECT_EQ(athlete.m_id, CString(u"104"));
    EXPECT_DOUBLE_EQ(doc.GetFlight(0, 0, 0).m_vertical.m_barHeights[0], 2.20);
    EXPECT_EQ(dlg.Grid().GetItemText(1, 0).ToUtf8(), "2.20");
    EXPECT_EQ(dlg.Grid().GetItemText(1, 3).ToUtf8(), "O");
    Shoot(x, "questions_corrected_id_bar_back.ppm");
    EXPECT_TRUE(board.LastFrameStartsWith("<ID 104><NAME Baker><MARK 2.20 XXO>")) << board.m_peer.Received().Text();
    KeepBoardBytes(board.m_peer.Received().Text(), "questions_board_corrected_id_bar_back.bin");
    CVextraDoc back;
    ASSERT_NO_FATAL_FAILURE(ReadBack(back));
    EXPECT_EQ(back.GetAthlete(0, 0, 0, 0).m_id, CString(u"104"));
    EXPECT_DOUBLE_EQ(back.GetFlight(0, 0, 0).m_vertical.m_barHeights[0], 2.20);
    dlg.DestroyWindow();
}

// 103 Bo Baker done at 1.80 with X X X, so the bar height is selected; 104 typed with real keys and
// Make clicked: No to "Is 104 the next athlete?" stores the corrected ID, and "Please make a
// selection." follows, as the bar height names no attempt. The board's last frame names 104 with
// the X X X the document holds, with no Send Mark.
TEST_F(FltkMarkDataQuestions, ACorrectedIdByMakeOnTheBarHeightReachesTheBoard)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(x, input, wm, 1280, 1024);
    CFltkBackend backend;
    vxtest::MarkDataBoardOnPeer board(app, m_dir.path(), NamesLine, ShowsNewMarks);
    CAthlete& athlete = HighJumper(1.80, "103", "Bo", "Baker");
    for (int32_t& slot : athlete.m_marks[0].m_attempts)
        slot = AttemptMiss;

    CLiteMarkDataDlg dlg;
    OpenShown(dlg, input);
    SendMark(dlg);
    ASSERT_TRUE(board.Shows("<ID 103><NAME Baker><MARK 1.80 XXX>")) << board.m_peer.Received().Text();
    int col = -1;
    ASSERT_EQ(dlg.SelectedAttempt(&col), 0);
    ASSERT_EQ(col, 0);
    ASSERT_NO_FATAL_FAILURE(TypeIdOver(dlg, input, "104"));

    Asked next, selection;
    ModalScript selectionBox;
    selectionBox.ready = [] { return BoxAsking(u"Please make a selection."); };
    selectionBox.run = [&] { AnswerBox(x, input, IDOK, "questions_make_on_bar_selection_box.ppm", selection); };
    ModalScript nextQuestion;
    nextQuestion.ready = [] { return BoxAsking(u"the next athlete?"); };
    nextQuestion.run = [&] {
        selectionBox.Arm();
        AnswerBox(x, input, IDNO, "questions_make_on_bar_next_athlete_box.ppm", next);
    };
    nextQuestion.Arm();
    const CPoint make = Middle(dlg.GetDlgItem(CLiteMarkDataDlg::IdMake));
    input.Click(make.x, make.y);
    ASSERT_TRUE(Answered(selectionBox));
    const std::string asked = next.text.ToUtf8();
    EXPECT_EQ(asked.substr(0, asked.find('\n')), "Is 104 the next athlete?");
    EXPECT_EQ(selection.text.ToUtf8(), "Please make a selection.");

    EXPECT_EQ(athlete.m_id, CString(u"104"));
    EXPECT_EQ(athlete.m_lastName, CString(u"Baker"));
    EXPECT_EQ(dlg.Grid().GetItemText(1, 3).ToUtf8(), "X");
    Shoot(x, "questions_make_on_bar_corrected_id.ppm");
    EXPECT_TRUE(board.LastFrameStartsWith("<ID 104><NAME Baker><MARK 1.80 XXX>")) << board.m_peer.Received().Text();
    KeepBoardBytes(board.m_peer.Received().Text(), "questions_board_make_on_bar.bin");
    CVextraDoc back;
    ASSERT_NO_FATAL_FAILURE(ReadBack(back));
    EXPECT_EQ(back.GetAthlete(0, 0, 0, 0).m_id, CString(u"104"));
    EXPECT_EQ(back.GetAthlete(0, 0, 0, 0).m_marks[0].m_attempts[2], AttemptMiss);
    dlg.DestroyWindow();
}

// A small long jump walked through as an official runs it, on a board that shows new marks, from a
// start on the document that holds 105 Eve Evans's 6.12 from the run before. Two rounds: Find of
// each next athlete (the first one before any mark of this run), marks on the keypad, a foul, a
// pass, an ID typed without Find and answered Yes, a Clear, and an ID typed over a foul and
// answered No. After every step the board's last frame names the athlete (and the mark) the
// document holds in memory and on disk, and every frame the step sent names the athlete held
// before or after it.
TEST_F(FltkMarkDataQuestions, AWalkThroughALongJumpKeepsTheBoardOnTheDocument)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(x, input, wm, 1280, 1024);
    CFltkBackend backend;
    UsePeopleFile("201,Adams,Ada,AC\r\n202,Brown,Ben,BC\r\n203,Cole,Cy,CC\r\n204,Dunn,Dee,DC\r\n");
    vxtest::MarkDataBoardOnPeer board(app, m_dir.path(), NamesLine, ShowsNewMarks);
    vxtest::AddLongJumpWithMark(doc, 6.12, NoWind);
    doc.GetAthlete(0, 0, 0, 0).m_id = "105";
    doc.GetAthlete(0, 0, 0, 0).m_firstName = "Eve";
    doc.GetAthlete(0, 0, 0, 0).m_lastName = "Evans";
    ASSERT_TRUE(doc.SaveDataFile());
    // The program starts on the document as the last run left it on disk.
    CVextraDoc started;
    ASSERT_NO_FATAL_FAILURE(ReadBack(started));
    CAthlete& athlete = started.GetAthlete(0, 0, 0, 0);
    ASSERT_EQ(athlete.m_id, CString(u"105"));

    enum class Act { Find, Keypad, Foul, Pass, Clear, Attempt };
    struct Step {
        const char* what;
        const char* typed; // the ID typed with real keys first, or none
        Act act;
        int answer;        // to "Is <typed> the next athlete?", 0 when it is not asked
        const char* entry; // typed on the keypad or the attempt number's dialog
        // What the document holds after it, and the board's last frame.
        const char* id;
        const char* last;
        double mark;
        int attempt; // shown for the mark, in memory only: the data file does not keep it
        const char* frame;
    };
    const Step steps[] = {
        {"find_201", "201", Act::Find, 0, nullptr, "201", "Adams", 0, 1, "<ID 201><NAME Adams><MARK  "},
        {"mark_201", nullptr, Act::Keypad, 0, "6.10", "201", "Adams", 6.10, 1, "<ID 201><NAME Adams><MARK 6.10 >"},
        {"find_202", "202", Act::Find, 0, nullptr, "202", "Brown", 0, 1, "<ID 202><NAME Brown><MARK  "},
        {"foul_202", nullptr, Act::Foul, 0, nullptr, "202", "Brown", MarkFoul, 1, "<ID 202><NAME Brown><MARK X>"},
        {"find_203", "203", Act::Find, 0, nullptr, "203", "Cole", 0, 1, "<ID 203><NAME Cole><MARK  "},
        {"pass_203", nullptr, Act::Pass, 0, nullptr, "203", "Cole", MarkPass, 1, "<ID 203><NAME Cole><MARK ->"},
        {"typed_204_yes", "204", Act::Keypad, IDYES, "5.95", "204", "Dunn", 5.95, 1, "<ID 204><NAME Dunn><MARK 5.95 >"},
        {"find_201_again", "201", Act::Find, 0, nullptr, "201", "Adams", 0, 1, "<ID 201><NAME Adams><MARK  "},
        {"attempt_2", nullptr, Act::Attempt, 0, "2", "201", "Adams", 0, 2, "<ID 201><NAME Adams><MARK  "},
        {"mark_201_again", nullptr, Act::Keypad, 0, "6.25", "201", "Adams", 6.25, 2, "<ID 201><NAME Adams><MARK 6.25 >"},
        {"find_202_again", "202", Act::Find, 0, nullptr, "202", "Brown", 0, 2, "<ID 202><NAME Brown><MARK  "},
        {"mark_202", nullptr, Act::Keypad, 0, "6.40", "202", "Brown", 6.40, 2, "<ID 202><NAME Brown><MARK 6.40 >"},
        {"clear_202", nullptr, Act::Clear, 0, nullptr, "202", "Brown", 0, 2, "<ID 202><NAME Brown><MARK  "},
        {"mark_202_again", nullptr, Act::Keypad, 0, "6.04", "202", "Brown", 6.04, 2, "<ID 202><NAME Brown><MARK 6.04 >"},
        {"find_203_again", "203", Act::Find, 0, nullptr, "203", "Cole", 0, 2, "<ID 203><NAME Cole><MARK  "},
        {"foul_203", nullptr, Act::Foul, 0, nullptr, "203", "Cole", MarkFoul, 2, "<ID 203><NAME Cole><MARK X>"},
        {"typed_204_no", "204", Act::Pass, IDNO, nullptr, "204", "Cole", MarkPass, 2, "<ID 204><NAME Cole><MARK ->"},
    };

    CLiteMarkDataDlg dlg;
    OpenShown(dlg, input, started);
    // The athlete held before the step, then after it: each frame the step sent names one of them.
    std::string heldBefore = "<ID 105><NAME Evans>";
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const size_t sentBefore = board.m_peer.Received().Text().size();
        if (step.typed) {
            ASSERT_NO_FATAL_FAILURE(TypeIdOver(dlg, input, step.typed));
        }
        Asked asked;
        ModalScript question;
        question.ready = [] { return BoxAsking(u"the next athlete?"); };
        question.run = [&] {
            AnswerBox(x, input, step.answer, ("walk_" + std::string(step.what) + "_question.ppm").c_str(), asked);
        };
        if (step.answer)
            question.Arm();
        ModalScript entry;
        entry.ready = [&] {
            return step.act == Act::Keypad ? KeypadUp() : TakingKeys(ShownTop<CLiteMarkDataSetAttemptNumberDlg>());
        };
        entry.run = [&] {
            CWnd* shown = step.act == Act::Keypad ? static_cast<CWnd*>(ShownTop<CDataEntryDlg>())
                                                  : ShownTop<CLiteMarkDataSetAttemptNumberDlg>();
            EXPECT_TRUE(vxtest::ReadyForInput(app, shown));
            if (step.act == Act::Attempt) {
                CDialog* attempt = ShownTop<CLiteMarkDataSetAttemptNumberDlg>();
                // The keys go to the number's edit once the click on it has been taken.
                CWnd* number = attempt->GetDlgItem(1451);
                EXPECT_TRUE(vxtest::ClickTaken(app, input, Middle(number)));
                EXPECT_TRUE(Pump(app, [&] { return CWnd::GetFocus() == number; }, 30000));
                input.Key("End");
                for (int i = 0; i < 3; ++i)
                    input.Key("BackSpace");
            }
            EXPECT_TRUE(input.Type(step.entry));
            EXPECT_TRUE(CaughtUp(app));
            input.Key("Return");
        };
        if (step.entry)
            entry.Arm();
        auto click = [&](int id) {
            const CPoint at = Middle(dlg.GetDlgItem(id));
            input.Click(at.x, at.y);
        };
        switch (step.act) {
        case Act::Find:
            click(CLiteMarkDataDlg::IdFind);
            break;
        case Act::Keypad:
            click(CLiteMarkDataDlg::IdEnter);
            break;
        case Act::Foul:
            click(CLiteMarkDataDlg::IdFoul);
            break;
        case Act::Pass:
            click(CLiteMarkDataDlg::IdPass);
            break;
        case Act::Clear:
            click(CLiteMarkDataDlg::IdClear);
            break;
        case Act::Attempt:
            ClickCell(dlg, input, 0);
            break;
        }
        const auto held = [&] {
            return athlete.m_id == CString::FromUtf8(step.id) && athlete.m_lastName == CString::FromUtf8(step.last) &&
                   athlete.m_marks.GetSize() > 0 && athlete.m_marks[0].m_value == step.mark &&
                   athlete.m_marks[0].m_attemptNumber == step.attempt;
        };
        ASSERT_TRUE(Pump(app, [&] {
            return held() && (!step.answer || question.ran) && (!step.entry || entry.ran) && !app.InnermostModal();
        }, 20000)) << athlete.m_id.ToUtf8() << " " << athlete.m_lastName.ToUtf8() << " "
                   << (athlete.m_marks.GetSize() > 0 ? athlete.m_marks[0].m_value : -1);
        ASSERT_TRUE(vxtest::ReadyForInput(app, &dlg));
        if (step.answer) {
            const std::string text = asked.text.ToUtf8();
            EXPECT_EQ(text.substr(0, text.find('\n')), "Is " + std::string(step.typed) + " the next athlete?");
        }
        EXPECT_EQ(dlg.GetDlgItemText(CLiteMarkDataDlg::IdAthleteId).ToUtf8(), step.id);
        EXPECT_EQ(dlg.GetDlgItemText(CLiteMarkDataDlg::IdLastName).ToUtf8(), step.last);
        Shoot(x, ("walk_" + std::string(step.what) + ".ppm").c_str());

        EXPECT_TRUE(board.LastFrameStartsWith(step.frame)) << board.m_peer.Received().Text().substr(sentBefore);
        const std::string sent = board.m_peer.Received().Text().substr(sentBefore);
        const std::string heldAfter = "<ID " + std::string(step.id) + "><NAME " + step.last + ">";
        for (size_t at = sent.find("<ID "); at != std::string::npos; at = sent.find("<ID ", at + 1))
            EXPECT_TRUE(sent.compare(at, heldBefore.size(), heldBefore) == 0 ||
                        sent.compare(at, heldAfter.size(), heldAfter) == 0)
                << sent.substr(at, sent.find('\n', at) - at);
        heldBefore = heldAfter;

        CVextraDoc back;
        ASSERT_NO_FATAL_FAILURE(ReadBack(back));
        const CAthlete& onDisk = back.GetAthlete(0, 0, 0, 0);
        EXPECT_EQ(onDisk.m_id.ToUtf8(), step.id);
        EXPECT_EQ(onDisk.m_lastName.ToUtf8(), step.last);
        ASSERT_GT(onDisk.m_marks.GetSize(), 0);
        EXPECT_DOUBLE_EQ(onDisk.m_marks[0].m_value, step.mark);
    }
    KeepBoardBytes(board.m_peer.Received().Text(), "walk_board.bin");
    dlg.DestroyWindow();
}

// "Is 107 the next athlete?" raised over the window in the program's own box and in the plain box,
// Cancel the default and focused, walked with real keys: Tab goes right, from Cancel round to Yes,
// Shift+Tab goes left, and neither answers; Return presses the focused button, Esc answers Cancel
// wherever the focus is, and the letter a caption underlines presses its button (the program's
// captions underline none: a letter changes nothing there).
TEST_F(FltkMarkDataQuestions, KeysInTheQuestionWalkItsButtonsInOrderAndOnlyAButtonAnswers)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(x, input, wm, 1280, 1024);
    CFltkBackend backend;
    HighJumper(1.70, "106", "Ned", "Lane");
    CLiteMarkDataDlg dlg;
    OpenShown(dlg, input);
    const CString question = NextAthleteQuestion("107");

    enum class Box { Program, Plain };
    const char* const order[] = {"Yes", "No", "Cancel"};
    struct Case {
        const char* name;
        std::vector<std::string> walk; // "Shift+Tab" is Tab with Shift held
        const char* focused;           // after the walk, the box still up
        const char* answerKey;         // "Alt+y" is y with Alt held
        int answer;
        bool plainOnly;
    };
    const std::vector<Case> cases = {
        {"tab", {"Tab"}, "Yes", "Return", IDYES, false},
        {"tab_tab", {"Tab", "Tab"}, "No", "Return", IDNO, false},
        {"tab_round", {"Tab", "Tab", "Tab"}, "Cancel", "Return", IDCANCEL, false},
        {"shift_tab", {"Shift+Tab"}, "No", "Return", IDNO, false},
        {"shift_tab_twice", {"Shift+Tab", "Shift+Tab"}, "Yes", "space", IDYES, false},
        {"shift_tab_then_tab", {"Shift+Tab", "Tab"}, "Cancel", "Return", IDCANCEL, false},
        {"escape", {}, "Cancel", "Escape", IDCANCEL, false},
        {"escape_on_yes", {"Tab"}, "Yes", "Escape", IDCANCEL, false},
        {"letter_no_caption_underlines", {"y", "n"}, "Cancel", "Return", IDCANCEL, false},
        {"y", {}, "Cancel", "y", IDYES, true},
        {"alt_n", {}, "Cancel", "Alt+n", IDNO, true},
    };
    auto press = [&](const std::string& key) {
        if (key.rfind("Shift+", 0) == 0)
            input.KeyWith("Shift_L", key.substr(6));
        else if (key.rfind("Alt+", 0) == 0)
            input.KeyWith("Alt_L", key.substr(4));
        else
            input.Key(key);
    };
    for (Box kind : {Box::Program, Box::Plain}) {
        const std::string boxName = kind == Box::Program ? "program" : "plain";
        for (const Case& c : cases) {
            const bool plainLetters = std::string(c.name) == "letter_no_caption_underlines";
            if ((c.plainOnly && kind != Box::Plain) || (plainLetters && kind != Box::Program))
                continue;
            const std::string name = "questions_keys_" + boxName + "_" + c.name;
            SCOPED_TRACE(name);
            CDialog* box = nullptr;
            std::string focused, toolkitFocused;
            bool upAfterWalk = false;
            ModalScript script;
            script.ready = [&] {
                CWnd* modal = app.InnermostModal();
                const bool ours = kind == Box::Program ? dynamic_cast<CMessageBoxDlg*>(modal) != nullptr
                                                       : dynamic_cast<CPlainMessageBoxDlg*>(modal) != nullptr;
                return ours && vxtest::HoldsKeyboard(app, input, modal);
            };
            script.run = [&] {
                box = static_cast<CDialog*>(app.InnermostModal());
                EXPECT_TRUE(CaughtUp(app));
                // The shown buttons from left to right: Yes, No, Cancel.
                std::vector<CWnd*> buttons;
                for (CWnd* w : box->Children())
                    if (w->Kind() == WndKind::PushButton && w->GetShownFlag())
                        buttons.push_back(w);
                std::sort(buttons.begin(), buttons.end(),
                          [](CWnd* a, CWnd* b) { return a->PlaceInParent().left < b->PlaceInParent().left; });
                ASSERT_EQ(buttons.size(), 3u);
                auto nameOf = [&](const void* w, bool widget) -> std::string {
                    for (size_t i = 0; i < buttons.size(); ++i)
                        if (widget ? vxtest::WidgetOf(buttons[i]) == w : buttons[i] == w)
                            return order[i];
                    return "none";
                };
                EXPECT_EQ(nameOf(app.Focus(), false), "Cancel");
                for (const std::string& key : c.walk) {
                    press(key);
                    EXPECT_TRUE(CaughtUp(app));
                }
                EXPECT_TRUE(CaughtUp(app));
                upAfterWalk = app.InModalLoop(box);
                focused = nameOf(app.Focus(), false);
                toolkitFocused = nameOf(Fl::focus(), true);
                Shoot(x, (name + ".ppm").c_str());
                if (upAfterWalk)
                    press(c.answerKey);
            };
            script.Arm();
            const int answer = kind == Box::Program ? CMessageBoxDlg::Run(question, MarkDataQuestionType, 0)
                                                    : app.PlainMessageBox(&dlg, question, MarkDataQuestionType);
            ASSERT_TRUE(script.ran);
            EXPECT_TRUE(upAfterWalk) << "answered by a key that only moves the focus";
            EXPECT_EQ(focused, c.focused);
            EXPECT_EQ(toolkitFocused, c.focused);
            EXPECT_EQ(answer, c.answer);
            ASSERT_TRUE(vxtest::ReadyForInput(app, &dlg));
        }
    }
    dlg.DestroyWindow();
}

} // namespace

namespace {

// Ann Lee's 15.00 in the shot put, a real click on English: the window asks before the mark is
// discarded, and Esc keeps everything: the mark on the screen, in the document and its file, the
// units (the radio back on Metric) and the board's frame.
TEST_F(FltkMarkDataQuestions, AClickOnEnglishOverARecordedMarkAsksAndEscKeepsIt)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(x, input, wm, 1280, 1024);
    CFltkBackend backend;
    vxtest::MarkDataBoardOnPeer board(app, m_dir.path(), NamesLine);
    vxtest::AddLongJumpWithMark(doc, 15.0, NoWind);
    doc.GetRound(0, 0).m_eventType = EventShotPut;
    CAthlete& athlete = doc.GetAthlete(0, 0, 0, 0);
    athlete.m_id = "101";
    athlete.m_firstName = "Ann";
    athlete.m_lastName = "Lee";

    CLiteMarkDataDlg dlg;
    OpenShown(dlg, input);
    SendMark(dlg);
    ASSERT_TRUE(board.LastFrameStartsWith("<ID 101><NAME Lee><MARK 15.00 >")) << board.m_peer.Received().Text();
    const auto row = [&] { return dlg.Grid().GetItemText(1, 1).ToUtf8(); };
    ASSERT_EQ(row(), "15.00");
    const vxtest::Bytes file = vxtest::ReadBytes(doc.GetDataFilePath());
    // Within the frame the board shows (the rest of it may still be on its way).
    const size_t from = board.m_peer.Received().Text().rfind("<ID ") + 1;

    Asked asked;
    ModalScript question;
    question.ready = BoxUp;
    question.run = [&] {
        ReadBox(x, "questions_units_box.ppm", asked);
        input.Key("Escape");
    };
    question.Arm();
    const CPoint english = Middle(dlg.GetDlgItem(CLiteMarkDataDlg::IdEnglish));
    input.Click(english.x, english.y);
    ASSERT_TRUE(Answered(question));
    const std::string text = asked.text.ToUtf8();
    EXPECT_EQ(text.substr(0, text.find('\n')), "Change to English and discard the result shown for Ann Lee?");
    EXPECT_NE(text.find("Cancel puts the units back."), std::string::npos) << text;
    EXPECT_EQ(asked.type, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON3));
    EXPECT_EQ(asked.defaultButton, IDCANCEL);
    EXPECT_TRUE(asked.cancelFocused);

    ASSERT_TRUE(Pump(app, [&] { return dlg.IsDlgButtonChecked(CLiteMarkDataDlg::IdMetric) == BST_CHECKED; }));
    EXPECT_EQ(dlg.IsDlgButtonChecked(CLiteMarkDataDlg::IdEnglish), BST_UNCHECKED);
    EXPECT_EQ(row(), "15.00");
    EXPECT_DOUBLE_EQ(athlete.m_marks[0].m_value, 15.0);
    EXPECT_EQ(doc.GetFlight(0, 0, 0).m_units, UnitsMetric);
    EXPECT_TRUE(vxtest::SameBytes(file, vxtest::ReadBytes(doc.GetDataFilePath())));
    ASSERT_TRUE(CaughtUp(app));
    Shoot(x, "questions_units_kept_after_esc.ppm");
    // Nothing was posted in between: the next frame the board gets (the name corrected, the mark
    // as it was) is the first since.
    theScoreboards->RunCycle(1000);
    dlg.SetDlgItemText(CLiteMarkDataDlg::IdLastName, u"Lea");
    SendMark(dlg);
    ASSERT_TRUE(board.LastFrameStartsWith("<ID 101><NAME Lea><MARK 15.00 >")) << board.m_peer.Received().Text();
    const std::string since = board.m_peer.Received().Text().substr(from);
    KeepBoardBytes(since, "questions_units_board_after_esc.bin");
    EXPECT_EQ(since.find("<ID "), since.find("<ID 101><NAME Lea><MARK 15.00 >")) << since;
    dlg.DestroyWindow();
}

} // namespace

namespace {

// Ann Lee's X O at 1.70, a real click on English: the box says that Yes clears the bar height and
// keeps the attempts, and its whole text shows. Yes: the grid, the document and the board show the
// bar cleared with X O.
TEST_F(FltkMarkDataQuestions, AClickOnEnglishOverAttemptsAtTheBarSaysWhatYesClearsAndKeeps)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(x, input, wm, 1280, 1024);
    CFltkBackend backend;
    vxtest::MarkDataBoardOnPeer board(app, m_dir.path(), NamesLine);
    CAthlete& athlete = HighJumper(1.70, "101", "Ann", "Lee");
    athlete.m_marks[0].m_attempts[0] = AttemptMiss;
    athlete.m_marks[0].m_attempts[1] = AttemptClear;

    CLiteMarkDataDlg dlg;
    OpenShown(dlg, input);
    SendMark(dlg);
    ASSERT_TRUE(board.LastFrameStartsWith("<ID 101><NAME Lee><MARK 1.70 XO>")) << board.m_peer.Received().Text();

    Asked asked;
    std::vector<vxtest::TextMisfit> misfits;
    ModalScript question;
    question.ready = BoxUp;
    question.run = [&] {
        misfits = vxtest::TextThatDoesNotFit(ShownTop<CPlainMessageBoxDlg>());
        AnswerBox(x, input, IDYES, "questions_units_height_box.ppm", asked);
    };
    question.Arm();
    const CPoint english = Middle(dlg.GetDlgItem(CLiteMarkDataDlg::IdEnglish));
    input.Click(english.x, english.y);
    ASSERT_TRUE(Answered(question));
    for (const vxtest::TextMisfit& m : misfits)
        ADD_FAILURE() << m.where << " needs " << m.needW << "x" << m.needH;
    const std::string text = asked.text.ToUtf8();
    EXPECT_EQ(text.substr(0, text.find('\n')), "Change to English and discard the bar height shown for Ann Lee?");
    EXPECT_NE(text.find("The attempts stay with the height they were made at"), std::string::npos) << text;
    EXPECT_EQ(asked.defaultButton, IDCANCEL);

    ASSERT_TRUE(Pump(app, [&] { return doc.GetFlight(0, 0, 0).m_units == UnitsImperial; }));
    ASSERT_TRUE(CaughtUp(app));
    EXPECT_EQ(dlg.Grid().GetItemText(1, 0).ToUtf8(), "0'00\"");
    EXPECT_EQ(dlg.Grid().GetItemText(1, 1).ToUtf8(), "X");
    EXPECT_EQ(dlg.Grid().GetItemText(1, 2).ToUtf8(), "O");
    EXPECT_DOUBLE_EQ(doc.GetFlight(0, 0, 0).m_vertical.m_barHeights[0], 0);
    EXPECT_TRUE(board.LastFrameStartsWith("<ID 101><NAME Lee><MARK 0'00   \" XO>")) << board.m_peer.Received().Text();
    Shoot(x, "questions_units_height_after_yes.ppm");
    KeepBoardBytes(board.m_peer.Received().Text(), "questions_units_height_board.bin");
    dlg.DestroyWindow();
}

} // namespace
