// Where the mark-data window cannot tell what the official means it asks once, and No (or the box
// closed) keeps what was recorded: a bar height changed after the athlete is done with his, and an
// ID typed over another athlete's recorded attempt. The rules directly, then the window headless
// with a board on a loopback peer and the document on disk.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/CDataEntryEngine.h"
#include "foundation/KRNode.h"
#include "program/CLiteMarkDataDlg.h"
#include "program/MarkDataQuestions.h"
#include "tests/program/MarkDataBoard.h"
#include "tests/app/ShellFixture.h"
#include "tests/program/MarkDataFixture.h"
#include "tests/support/HeadlessTest.h"
#include "tests/support/TestFiles.h"

namespace {

CAthlete WithSlots(int32_t a, int32_t b, int32_t c)
{
    CAthlete athlete;
    CMark mark;
    mark.m_attempts[0] = a;
    mark.m_attempts[1] = b;
    mark.m_attempts[2] = c;
    athlete.m_marks.Add(mark);
    return athlete;
}

TEST(BarHeightChangeRule, AsksOnlyFromOneHeightToAnotherAfterTheAthleteIsDone)
{
    constexpr int32_t O = AttemptClear, X = AttemptMiss, P = AttemptPass, _ = AttemptNotTaken;
    struct Case {
        const char* what;
        double before, after;
        CAthlete athlete;
        BarHeightChange expected;
    };
    const Case cases[] = {
        {"cleared", 1.07, 1.70, WithSlots(O, _, _), BarHeightChange::AskIfNew},
        {"cleared at the third", 1.70, 1.75, WithSlots(X, X, O), BarHeightChange::AskIfNew},
        {"passed", 1.70, 1.75, WithSlots(P, _, _), BarHeightChange::AskIfNew},
        {"three misses", 1.57, 1.75, WithSlots(X, X, X), BarHeightChange::AskIfNew},
        {"lower", 1.75, 1.57, WithSlots(O, _, _), BarHeightChange::AskIfNew},
        {"the same height", 1.70, 1.70, WithSlots(O, _, _), BarHeightChange::None},
        {"one miss", 1.57, 1.75, WithSlots(X, _, _), BarHeightChange::Correction},
        {"two misses", 1.57, 1.75, WithSlots(X, X, _), BarHeightChange::Correction},
        {"nothing yet", 1.70, 1.75, WithSlots(_, _, _), BarHeightChange::Correction},
        {"no mark", 1.70, 1.75, CAthlete(), BarHeightChange::Correction},
        {"no height before (units changed)", 0, 1.70, WithSlots(X, O, _), BarHeightChange::Correction},
        {"no height after", 1.70, 0, WithSlots(X, O, _), BarHeightChange::Correction},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ClassifyBarHeightChange(c.before, c.after, c.athlete), c.expected);
    }
}

TEST(NextAthleteRule, AsksWhenAnotherIdIsTypedOverARecordedAttempt)
{
    auto athlete = [](const char16_t* id, double value, double wind, int32_t slot) {
        CAthlete a;
        a.m_id = id;
        CMark mark;
        mark.m_value = value;
        mark.m_wind = wind;
        mark.m_attempts[1] = slot;
        a.m_marks.Add(mark);
        return a;
    };
    struct Case {
        const char* what;
        const char16_t* typed;
        CAthlete shown;
        bool asks;
    };
    const Case cases[] = {
        {"a mark", u"107", athlete(u"106", 6.93, NoWind, 0), true},
        {"a foul", u"107", athlete(u"106", MarkFoul, NoWind, 0), true},
        {"a wind only", u"107", athlete(u"106", 0, 1.0, 0), true},
        {"a height slot", u"107", athlete(u"106", 0, NoWind, AttemptMiss), true},
        {"nothing recorded", u"107", athlete(u"106", 0, NoWind, 0), false},
        {"no marks at all", u"107", CAthlete(), false},
        {"the same ID", u"106", athlete(u"106", 6.93, 1.0, 0), false},
        {"no ID stored yet", u"107", athlete(u"", 6.93, 1.0, 0), false},
        {"the ID emptied", u"", athlete(u"106", 6.93, 1.0, 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AsksIfNextAthlete(c.typed, c.shown), c.asks);
    }
}

TEST(MarkDataQuestionTexts, TheBuiltInTexts)
{
    EXPECT_EQ(AthleteNameForQuestion(u"101", u" Ann ", u"Lee"), CString(u"Ann Lee"));
    EXPECT_EQ(AthleteNameForQuestion(u"101", u"", u"Lee"), CString(u"Lee"));
    EXPECT_EQ(AthleteNameForQuestion(u"101", u"", u" "), CString(u"101"));

    EXPECT_EQ(NewBarHeightQuestion(u"1.75", u"Ann Lee"),
              CString(u"Is 1.75 a new height for Ann Lee?\n"
                      u"Yes starts his attempts empty; No corrects the height and keeps them."));
    EXPECT_EQ(NextAthleteQuestion(u"107"),
              CString(u"Is 107 the next athlete?\n"
                      u"Yes starts his results empty, as after Find; No corrects the ID and keeps the results."));
}

using MarkDataQuestionTextsConfigured = vxtest::ShellFixture;

TEST_F(MarkDataQuestionTextsConfigured, TheLanguageFilesTextsAreUsed)
{
    ConfigRoot->AddLine(u"Strings\\Alerts\\NewBarHeight:String=Neue H\u00f6he %s f\u00fcr %s?");
    ConfigRoot->AddLine(u"Strings\\Alerts\\NewBarHeightAnswers:String=Ja: leer. Nein: behalten.");
    // A configured text with conversions the values do not fill cannot read beyond them.
    ConfigRoot->AddLine(u"Strings\\Alerts\\NextAthlete:String=%s %d %s ist der N\u00e4chste?");
    ConfigRoot->AddLine(u"Strings\\Alerts\\NextAthleteAnswers:String=");
    EXPECT_EQ(NewBarHeightQuestion(u"1.75", u"Ann Lee"),
              CString(u"Neue H\u00f6he 1.75 f\u00fcr Ann Lee?\nJa: leer. Nein: behalten."));
    EXPECT_EQ(NextAthleteQuestion(u"107"), CString(u"107   ist der N\u00e4chste?"));
}

// The window with a board whose results line names the athlete.
class MarkDataQuestions : public vxtest::MarkDataFixture {
protected:
    MarkDataQuestions()
    {
        std::filesystem::create_directories(m_dir / "input");
        vxtest::WriteBytes(m_dir / "input" / "orvo.ppl",
                           std::string("106,Lane,Ned,NC\r\n107,Moss,Ola,OC\r\n101,Lee,Ann,AC\r\n"));
        ConfigRoot->AddLine(CString(u"General\\InputDirectory:String=") + CString::FromUtf8((m_dir / "input").string()));
    }
    // The athlete as the document on disk holds him.
    CAthlete AthleteOnDisk()
    {
        CVextraDoc back;
        back.SetDataFolder((m_dir / "data").string());
        EXPECT_TRUE(back.LoadDataFile());
        if (back.m_events.GetSize() == 0 || back.GetFlight(0, 0, 0).m_athletes.GetSize() == 0)
            return CAthlete();
        return back.GetAthlete(0, 0, 0, 0);
    }
    double BarOnDisk()
    {
        CVextraDoc back;
        back.SetDataFolder((m_dir / "data").string());
        EXPECT_TRUE(back.LoadDataFile());
        return back.GetFlight(0, 0, 0).m_vertical.m_barHeights[0];
    }
    // The No button of a yes/no box: the program's box has OK and Cancel relabelled.
    static int NoButton(const BoxRecord& box) { return box.programBox ? IDCANCEL : IDNO; }
    static std::vector<int32_t> Slots(const CAthlete& athlete)
    {
        const CMark& mark = athlete.m_marks[0];
        return {mark.m_attempts[0], mark.m_attempts[1], mark.m_attempts[2]};
    }
    // The long jump shown: 6.93 and then a wind of +1.0 typed on the keypad.
    void JumpWithWind(CLiteMarkDataDlg& dlg)
    {
        ExpectKeypad({KeyDigit6, KeyPoint, KeyDigit9, KeyDigit3, KeyEnter});
        ui.Click(&dlg, 1425);
        ui.ClickCell(&dlg, 1423, 1, 2);
        ExpectKeypad({KeyPlus, KeyDigit1, KeyPoint, KeyDigit0, KeyDigit0, KeyEnter});
        ui.Click(&dlg, 1425);
    }
    // 106 called up on the long jump, with the jump and its wind typed.
    void LongJumpOf106WithWind(CLiteMarkDataDlg& dlg)
    {
        ui.Select(&dlg, 1432, 2); // Long Jump
        ui.Type(&dlg, 1090, u"106");
        ui.Click(&dlg, 1072);
        JumpWithWind(dlg);
    }
    // The last results line the board received for the ID, "" when none.
    std::string LastLineFor(const std::string& id)
    {
        const std::string text = m_board.m_peer.Received().Text();
        const size_t at = text.rfind("<ID " + id + ">");
        if (at == std::string::npos)
            return "";
        const size_t end = text.find("<ID ", at + 1);
        return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    }

    vxtest::MarkDataBoardOnPeer m_board{app, m_dir.path(),
                                        ";;Results\n\\143<ID %s>\n\\144<NAME %s>\n\\146<MARK %s>\n\\147<WIND %s>\n"};
};

constexpr int32_t O = AttemptClear, X = AttemptMiss, P = AttemptPass, _ = AttemptNotTaken;

// 1.07 typed for 1.70, an attempt, the bar corrected: the window asks whether 1.70 is a new height
// for him. No (or the box closed) keeps what he made, now at the corrected height, on the screen,
// the board and the disk; Yes starts him empty as a raise does.
TEST_F(MarkDataQuestions, ABarHeightChangedAfterTheAthleteIsDoneAsksWhetherItIsNew)
{
    struct Case {
        const char* what;
        std::vector<int> slip;    // the height typed by mistake
        std::vector<int> buttons; // made at it
        std::vector<int> corrected;
        int answer;
        std::vector<std::string> row;
        std::vector<int32_t> slots;
        const char* board;
    };
    const std::vector<int> h107 = {KeyDigit1, KeyPoint, KeyDigit0, KeyDigit7};
    const std::vector<int> h170 = {KeyDigit1, KeyPoint, KeyDigit7, KeyDigit0};
    const std::vector<int> h157 = {KeyDigit1, KeyPoint, KeyDigit5, KeyDigit7};
    const std::vector<int> h175 = {KeyDigit1, KeyPoint, KeyDigit7, KeyDigit5};
    const Case cases[] = {
        {"O, No", h107, {1447}, h170, IDNO, {"1.70", "O", "", ""}, {O, _, _}, "<MARK 1.70 O>"},
        {"O, the box closed", h107, {1447}, h170, IDCANCEL, {"1.70", "O", "", ""}, {O, _, _}, "<MARK 1.70 O>"},
        {"O, Yes", h107, {1447}, h170, IDYES, {"1.70", "", "", ""}, {_, _, _}, "<MARK 1.70 >"},
        // Enter answers with the default, No: a second Enter meant for the keypad keeps the O.
        {"O, Enter", h107, {1447}, h170, CHeadlessBackend::PressEnter, {"1.70", "O", "", ""}, {O, _, _},
         "<MARK 1.70 O>"},
        // Eliminated at the slip, he stays eliminated at the corrected height.
        {"X X X, No", h157, {1448, 1448, 1448}, h175, IDNO, {"1.75", "X", "X", "X"}, {X, X, X}, "<MARK 1.75 XXX>"},
        {"-, No", h157, {1449}, h175, IDNO, {"1.75", "-", "", ""}, {P, _, _}, "<MARK 1.75 ->"},
        {"X X O, Yes", h170, {1448, 1448, 1447}, h175, IDYES, {"1.75", "", "", ""}, {_, _, _}, "<MARK 1.75 >"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto dlg = OpenWithoutEarlierEvent();
        ui.Select(dlg.get(), 1432, 1); // High Jump
        ui.Type(dlg.get(), 1090, u"101");
        ui.Type(dlg.get(), 1092, u"Ann");
        ui.Type(dlg.get(), 1091, u"Lee");
        SetBar(*dlg, c.slip);
        for (int button : c.buttons)
            ui.Click(dlg.get(), button);
        const size_t boxes = ui.Boxes().size();
        SetBar(*dlg, c.corrected, c.answer, u"a new height for Ann Lee?");
        ASSERT_EQ(ui.Boxes().size(), boxes + 1);
        const BoxRecord& box = ui.Boxes().back();
        const std::string asked = box.text.ToUtf8();
        EXPECT_EQ(asked.substr(0, asked.find('\n')),
                  "Is " + Row(*dlg)[0] + " a new height for Ann Lee?");
        EXPECT_NE(box.text.Find(u"No corrects the height and keeps them"), -1);
        EXPECT_EQ(box.type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
        EXPECT_EQ(box.defaultButton, NoButton(box));

        EXPECT_EQ(Row(*dlg), c.row);
        EXPECT_EQ(Slots(Athlete()), c.slots);
        const CAthlete onDisk = AthleteOnDisk();
        ASSERT_EQ(onDisk.m_marks.GetSize(), 1);
        EXPECT_EQ(Slots(onDisk), c.slots);
        EXPECT_DOUBLE_EQ(BarOnDisk(), std::stod(c.row[0]));
        SendMark(*dlg);
        EXPECT_TRUE(m_board.Shows(std::string("<ID 101><NAME Lee>") + c.board)) << m_board.m_peer.Received().Text();
        dlg->DestroyWindow();
    }
}

// A height set where there was none is no change: X O at 1.70, English and back to Metric (the bar
// is emptied), 1.70 typed again keeps X O without a question. Before he is done with a height a
// change corrects it without one too.
TEST_F(MarkDataQuestions, AHeightWhereThereWasNoneOrBeforeHeIsDoneAsksNothing)
{
    auto dlg = Open();
    ui.Select(dlg.get(), 1432, 1); // High Jump
    ui.Type(dlg.get(), 1090, u"101");
    SetBar(*dlg, {KeyDigit1, KeyPoint, KeyDigit7, KeyDigit0});
    ui.Click(dlg.get(), 1448);
    ui.Click(dlg.get(), 1447);
    ASSERT_EQ(Row(*dlg), (std::vector<std::string>{"1.70", "X", "O", ""}));
    ui.Click(dlg.get(), CLiteMarkDataDlg::IdEnglish);
    ui.Click(dlg.get(), CLiteMarkDataDlg::IdMetric);
    ASSERT_DOUBLE_EQ(doc.GetFlight(0, 0, 0).m_vertical.m_barHeights[0], 0);
    const size_t boxes = ui.Boxes().size();
    SetBar(*dlg, {KeyDigit1, KeyPoint, KeyDigit7, KeyDigit0});
    EXPECT_EQ(ui.Boxes().size(), boxes);
    EXPECT_EQ(Row(*dlg), (std::vector<std::string>{"1.70", "X", "O", ""}));
    EXPECT_EQ(Slots(AthleteOnDisk()), (std::vector<int32_t>{X, O, _}));

    // X X at 1.57 typed for 1.75: corrected without a question, the misses stay.
    SetBar(*dlg, {KeyDigit1, KeyPoint, KeyDigit5, KeyDigit7}, IDYES, u"Is 1.57 a new height for 101?");
    ui.Click(dlg.get(), 1448);
    ui.Click(dlg.get(), 1448);
    SetBar(*dlg, {KeyDigit1, KeyPoint, KeyDigit7, KeyDigit5});
    EXPECT_EQ(ui.Boxes().size(), boxes + 1);
    EXPECT_EQ(Row(*dlg), (std::vector<std::string>{"1.75", "X", "X", ""}));
}

// 106 has 6.93 / +1.0; the official types 107 without Find and presses Enter: the window asks.
// Yes is Find for 107 (his names from the people file, nothing of 106's), then the keypad opens
// empty and 7.20 is his; No, or the box closed, corrects the ID as before: 7.20 replaces 6.93 and
// the wind and names stay.
TEST_F(MarkDataQuestions, AnIdTypedOverAnotherAthletesJumpAsksWhetherHeIsTheNext)
{
    struct Case {
        const char* what;
        int answer;
        const char16_t* keypadShows;
        const char16_t* last;
        double wind;
        const char* board;
    };
    const Case cases[] = {
        {"Yes", IDYES, u"_", u"Moss", NoWind, "<ID 107><NAME Moss><MARK 7.20 >"},
        {"No", IDNO, u"6.93", u"Lane", 1.0, "<ID 107><NAME Lane><MARK 7.20 ><WIND +1.0>"},
        {"the box closed", IDCANCEL, u"6.93", u"Lane", 1.0, "<ID 107><NAME Lane><MARK 7.20 ><WIND +1.0>"},
        {"Enter", CHeadlessBackend::PressEnter, u"6.93", u"Lane", 1.0, "<ID 107><NAME Lane><MARK 7.20 ><WIND +1.0>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto dlg = OpenWithoutEarlierEvent();
        LongJumpOf106WithWind(*dlg);
        SendMark(*dlg);
        ASSERT_TRUE(m_board.Shows("<ID 106><NAME Lane><MARK 6.93 ><WIND +1.0>")) << m_board.m_peer.Received().Text();

        ui.Type(dlg.get(), 1090, u"107");
        ui.ExpectBox(c.answer, u"Is 107 the next athlete?");
        ExpectKeypad({KeyDigit7, KeyPoint, KeyDigit2, KeyDigit0, KeyEnter}, c.keypadShows);
        const size_t boxes = ui.Boxes().size();
        ui.Click(dlg.get(), 1425);
        ASSERT_EQ(ui.Boxes().size(), boxes + 1);
        const BoxRecord& box = ui.Boxes().back();
        EXPECT_NE(box.text.Find(u"No corrects the ID and keeps the results"), -1);
        EXPECT_EQ(box.type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
        EXPECT_EQ(box.defaultButton, NoButton(box));

        EXPECT_EQ(Athlete().m_id, CString(u"107"));
        EXPECT_EQ(Athlete().m_lastName, CString(c.last));
        EXPECT_DOUBLE_EQ(Athlete().m_marks[0].m_value, 7.20);
        EXPECT_DOUBLE_EQ(Athlete().m_marks[0].m_wind, c.wind);
        EXPECT_EQ(dlg->GetDlgItemText(1091), CString(c.last));
        const CAthlete onDisk = AthleteOnDisk();
        EXPECT_EQ(onDisk.m_id, CString(u"107"));
        ASSERT_EQ(onDisk.m_marks.GetSize(), 1);
        EXPECT_DOUBLE_EQ(onDisk.m_marks[0].m_value, 7.20);
        EXPECT_DOUBLE_EQ(onDisk.m_marks[0].m_wind, c.wind);
        SendMark(*dlg);
        EXPECT_TRUE(m_board.Shows(c.board)) << m_board.m_peer.Received().Text();
        if (c.answer == IDYES) {
            EXPECT_EQ(LastLineFor("107").find("+1.0"), std::string::npos) << LastLineFor("107");
        }
        dlg->DestroyWindow();
    }
}

// With the wind cell selected the command goes on at the wind: Yes opens the wind keypad empty,
// and the wind typed is 107's alone.
TEST_F(MarkDataQuestions, TheNextAthleteAnsweredWithTheWindSelectedGoesOnAtTheWind)
{
    auto dlg = Open();
    LongJumpOf106WithWind(*dlg);

    ui.ClickCell(dlg.get(), 1423, 1, 2);
    ui.Type(dlg.get(), 1090, u"107");
    ui.ExpectBox(IDYES, u"Is 107 the next athlete?");
    ui.ExpectDialog(190, [this](CDialog& pad) {
        EXPECT_EQ(pad.GetDlgItemText(PromptControl), CString(u"Enter Wind"));
        for (int key : {KeyMinus, KeyDigit0, KeyPoint, KeyDigit5, KeyDigit0, KeyEnter})
            ui.Click(&pad, key);
    });
    ui.Click(dlg.get(), 1425);
    EXPECT_EQ(Athlete().m_id, CString(u"107"));
    EXPECT_EQ(Athlete().m_lastName, CString(u"Moss"));
    EXPECT_DOUBLE_EQ(Athlete().m_marks[0].m_value, 0);
    EXPECT_DOUBLE_EQ(Athlete().m_marks[0].m_wind, -0.5);
    EXPECT_EQ(Row(*dlg), (std::vector<std::string>{"1", "0.00", "-0.5"}));
}

// Every command that stores the fields asks once before it records; Find asks nothing. Yes starts
// 107 empty in both classes as Find does and the command records for him alone; No keeps 106's
// results for the corrected ID.
TEST_F(MarkDataQuestions, EveryCommandThatStoresTheFieldsAsksOnceFindNever)
{
    enum class Event { LongJump, HighJump };
    struct Case {
        const char* what;
        Event event;
        int command; // a button, or the Send Mark menu command
        int answer;  // 0: no box
        double value;
        double wind;
        std::vector<int32_t> slots;
    };
    // 106: X in the high jump's first slot (selection on slot 2), 6.93 / +1.0 in the long jump.
    const Case cases[] = {
        {"Make, Yes", Event::HighJump, 1447, IDYES, 0, NoWind, {O, _, _}},
        // A corrected ID keeps the class shown; the one not shown goes, as ever.
        {"Make, No", Event::HighJump, 1447, IDNO, 0, NoWind, {X, O, _}},
        {"Miss, Yes", Event::HighJump, 1448, IDYES, 0, NoWind, {X, _, _}},
        {"Pass, Yes", Event::HighJump, 1449, IDYES, 0, NoWind, {P, _, _}},
        {"Foul, Yes", Event::LongJump, 1427, IDYES, MarkFoul, NoWind, {_, _, _}},
        {"Foul, No", Event::LongJump, 1427, IDNO, MarkFoul, 1.0, {_, _, _}},
        {"Pass, Yes (distance)", Event::LongJump, 1428, IDYES, MarkPass, NoWind, {_, _, _}},
        {"Send Mark, Yes", Event::LongJump, CLiteMarkDataDlg::CmdSendMark, IDYES, 0, NoWind, {_, _, _}},
        {"Send Mark, No", Event::LongJump, CLiteMarkDataDlg::CmdSendMark, IDNO, 6.93, 1.0, {_, _, _}},
        {"Find", Event::LongJump, 1072, 0, 0, NoWind, {_, _, _}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto dlg = OpenWithoutEarlierEvent();
        ui.Select(dlg.get(), 1432, 1); // High Jump
        ui.Type(dlg.get(), 1090, u"106");
        ui.Click(dlg.get(), 1072);
        SetBar(*dlg, {KeyDigit1, KeyPoint, KeyDigit7, KeyDigit0});
        ui.Click(dlg.get(), 1448);
        ui.Select(dlg.get(), 1432, 2); // Long Jump
        JumpWithWind(*dlg);
        if (c.event == Event::HighJump)
            ui.Select(dlg.get(), 1432, 1);
        ASSERT_EQ(Athlete().m_marks[0].m_attempts[0], X);

        ui.Type(dlg.get(), 1090, u"107");
        const size_t boxes = ui.Boxes().size();
        if (c.answer)
            ui.ExpectBox(c.answer, u"Is 107 the next athlete?");
        if (c.command == CLiteMarkDataDlg::CmdSendMark)
            SendMark(*dlg);
        else
            ui.Click(dlg.get(), c.command);
        EXPECT_EQ(ui.Boxes().size(), boxes + (c.answer ? 1 : 0));

        const CAthlete& athlete = Athlete();
        EXPECT_EQ(athlete.m_id, CString(u"107"));
        EXPECT_EQ(athlete.m_lastName, CString(c.answer == IDNO ? u"Lane" : u"Moss"));
        ASSERT_EQ(athlete.m_marks.GetSize(), 1);
        EXPECT_DOUBLE_EQ(athlete.m_marks[0].m_value, c.value);
        EXPECT_DOUBLE_EQ(athlete.m_marks[0].m_wind, c.wind);
        EXPECT_EQ(Slots(athlete), c.slots);
        dlg->DestroyWindow();
    }
}

// The window's close box stores the fields as the other commands do, so 107 typed over 106's
// 6.93 / +1.0 asks the same question before the window closes. Yes starts 107 empty as Find does;
// No, the box closed or Enter keeps 106's results for the corrected ID. The file says so.
TEST_F(MarkDataQuestions, ClosingTheWindowAsksWhetherTheTypedIdIsTheNextAthlete)
{
    struct Case {
        const char* what;
        int answer;
        const char16_t* last;
        double value;
        double wind;
    };
    const Case cases[] = {
        {"Yes", IDYES, u"Moss", 0, NoWind},
        {"No", IDNO, u"Lane", 6.93, 1.0},
        {"the box closed", IDCANCEL, u"Lane", 6.93, 1.0},
        {"Enter", CHeadlessBackend::PressEnter, u"Lane", 6.93, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto dlg = OpenWithoutEarlierEvent();
        LongJumpOf106WithWind(*dlg);
        ui.Type(dlg.get(), 1090, u"107");
        const size_t boxes = ui.Boxes().size();
        ui.ExpectBox(c.answer, u"Is 107 the next athlete?");
        ui.CloseBox(dlg.get());
        ASSERT_EQ(ui.Boxes().size(), boxes + 1);
        EXPECT_EQ(ui.Boxes().back().type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
        EXPECT_EQ(ui.Boxes().back().defaultButton, NoButton(ui.Boxes().back()));

        const CAthlete onDisk = AthleteOnDisk();
        EXPECT_EQ(onDisk.m_id, CString(u"107"));
        EXPECT_EQ(onDisk.m_lastName, CString(c.last));
        ASSERT_EQ(onDisk.m_marks.GetSize(), 1);
        EXPECT_DOUBLE_EQ(onDisk.m_marks[0].m_value, c.value);
        EXPECT_DOUBLE_EQ(onDisk.m_marks[0].m_wind, c.wind);
        dlg->DestroyWindow();
    }
}

} // namespace
