// Where the mark-data window cannot tell what the official means it asks once, with three answers:
// Yes and No do what the box says, and Cancel (the default: Enter, Esc, the close box) undoes the
// change that raised the question. A bar height changed after the athlete is done with it, and an
// ID typed over another athlete's recorded attempt; a change of units over a recorded result asks
// Yes or No. The rules directly, then the window headless with a board on a loopback peer and the
// document on disk; last, the number fields that refuse what they cannot store.
#include <cmath>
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
        bool slotsMadeElsewhere = false;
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
        // Over a cleared bar the slots belong to the height they were made at.
        {"cleared bar, another height", 0, 1.75, WithSlots(X, O, _), BarHeightChange::AskIfNew, true},
        {"cleared bar, another height, one miss", 0, 1.75, WithSlots(X, _, _), BarHeightChange::AskIfNew, true},
        {"cleared bar, nothing recorded", 0, 1.75, WithSlots(_, _, _), BarHeightChange::Correction, true},
        {"cleared bar, no mark", 0, 1.75, CAthlete(), BarHeightChange::Correction, true},
        {"cleared bar, the same height", 0, 1.70, WithSlots(X, O, _), BarHeightChange::Correction, false},
        {"cleared bar cleared again", 0, 0, WithSlots(X, O, _), BarHeightChange::None, true},
        {"a set bar, done", 1.70, 1.75, WithSlots(O, _, _), BarHeightChange::AskIfNew, true},
        {"a set bar, not done", 1.70, 1.75, WithSlots(X, _, _), BarHeightChange::Correction, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ClassifyBarHeightChange(c.before, c.after, c.athlete, c.slotsMadeElsewhere), c.expected);
    }
}

// Which height the slots over a cleared bar were made at: the same height as the window shows it
// in the units typed (1.70 m is 5'07"), whichever units it was cleared in.
TEST(BarHeightChangeRule, TheSlotsOverAClearedBarWereMadeAtTheHeightTheyWereClearedFrom)
{
    constexpr int Metric = 0, English = 1;
    struct Case {
        const char* what;
        SlotsHeight::Kind kind;
        double height;
        int units;
        double typed;
        int typedUnits;
        bool elsewhere;
    };
    const Case cases[] = {
        {"1.70, then 1.70", SlotsHeight::Kind::Known, 1.70, Metric, 1.70, Metric, false},
        {"1.70, then 5'07\"", SlotsHeight::Kind::Known, 1.70, Metric, 67, English, false},
        {"5'07\", then 1.70", SlotsHeight::Kind::Known, 67, English, 1.70, Metric, false},
        {"1.70, then 1.75", SlotsHeight::Kind::Known, 1.70, Metric, 1.75, Metric, true},
        {"1.70, then 1.71", SlotsHeight::Kind::Known, 1.70, Metric, 1.71, Metric, true},
        {"1.70, then 5'09\"", SlotsHeight::Kind::Known, 1.70, Metric, 69, English, true},
        {"1.70, then 5'06\"", SlotsHeight::Kind::Known, 1.70, Metric, 66, English, true},
        {"5'07\", then 1.75", SlotsHeight::Kind::Known, 67, English, 1.75, Metric, true},
        // Only as the window shows the slots' height: 1.75 m is 5'08.75", and 5'08.75" is 1.74 m.
        {"1.75, then 5'08.75\"", SlotsHeight::Kind::Known, 1.75, Metric, 68.75, English, false},
        {"1.75, then 5'09\"", SlotsHeight::Kind::Known, 1.75, Metric, 69, English, true},
        {"1.75, then 5'09.25\" (1.76 as shown)", SlotsHeight::Kind::Known, 1.75, Metric, 69.25, English, true},
        {"5'08.75\", then 1.74", SlotsHeight::Kind::Known, 68.75, English, 1.74, Metric, false},
        {"5'08.75\", then 1.75", SlotsHeight::Kind::Known, 68.75, English, 1.75, Metric, true},
        {"5'09.25\", then 1.75", SlotsHeight::Kind::Known, 69.25, English, 1.75, Metric, false},
        {"5'09\", then 5'09.25\"", SlotsHeight::Kind::Known, 69, English, 69.25, English, true},
        {"made where no height was set", SlotsHeight::Kind::NoHeight, 0, Metric, 1.75, Metric, false},
        {"made at a height cleared before the window opened", SlotsHeight::Kind::Unknown, 0, Metric, 1.70, Metric,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SlotsHeight madeAt;
        madeAt.kind = c.kind;
        madeAt.height = c.height;
        madeAt.units = c.units;
        EXPECT_EQ(SlotsMadeElsewhere(madeAt, c.typed, c.typedUnits, EventHighJump, false), c.elsewhere);
    }
}

// Every height of the high jump (1.00 to 2.50 m) and of the pole vault (2.00 to 6.20 m), each
// centimetre, made in metres and in feet, its bar cleared by a change of units again and again and
// the height typed after each: in the other units as the window shows it there, in its own as it
// was made. Each is the height the slots were made at, which stays as it was made. Metres go to
// the table's quarter inch and inches are cut to the centimetre below, so from feet most of them
// show a centimetre lower (1.75 m is 5'08.75", which is 1.74 m): that alone makes no other height.
// A step of the other units' display beside the height shown there is another height, both ways.
TEST(BarHeightChangeRule, EveryHeightIsTheOneTheSlotsWereMadeAtThroughAnyNumberOfChangesOfUnits)
{
    constexpr int Metric = 0, English = 1;
    // The height as the window shows it in these units, typed there.
    auto typedAsShown = [](double height, int units, int shownIn, EventTypeCode code) {
        CMark mark;
        mark.m_value = height;
        if (units != shownIn)
            mark.ConvertUnits(shownIn, code);
        CString text;
        mark.FormatMark(&text, code, shownIn, 0, false, 1, false);
        CMark typed;
        typed.ParseMark(text, shownIn);
        return typed.m_value;
    };
    auto typedText = [](double height, int units, EventTypeCode code) {
        CMark mark;
        mark.m_value = height;
        CString text;
        mark.FormatMark(&text, code, units, 0, false, 1, false);
        return text;
    };
    struct Range {
        const char* event;
        EventTypeCode code;
        int fromCm, toCm;
    };
    const Range ranges[] = {{"high jump", EventHighJump, 100, 250}, {"pole vault", EventPoleVault, 200, 620}};
    for (const Range& range : ranges) {
        SCOPED_TRACE(range.event);
        std::vector<std::string> asked, moved, notAsked, neighbourNotAsked;
        for (int cm = range.fromCm; cm <= range.toCm; ++cm) {
            CMark metres;
            metres.ParseMark(CString::Formatted(u"%d.%02d", cm / 100, cm % 100), Metric);
            const double feet = typedAsShown(metres.m_value, Metric, English, range.code);
            for (int made : {Metric, English}) {
                const double height = made == Metric ? metres.m_value : feet;
                const std::string name = std::to_string(cm) + " cm made in " + (made == Metric ? "metres" : "feet");
                // Another height is one: the next centimetre up, the next inch up.
                const double higher = made == Metric ? (cm + 1) / 100.0 : feet + 1;
                if (!SlotsMadeElsewhere(SlotsHeightWhenCleared(SlotsHeight(), height, made), higher, made,
                                        range.code, false))
                    notAsked.push_back(name);
                // In the other units the height is only the one the window shows there: a step of
                // that display above it or below it is another (1.75 m shows as 5'08.75": 5'09" and
                // 5'08.50" are others; 5'08.75" shows as 1.74 m: 1.75 and 1.73 are others).
                const int other = 1 - made;
                const double shown = typedAsShown(height, made, other, range.code);
                for (int step : {-1, 1}) {
                    double neighbour = shown + step * 0.25;
                    if (other == Metric) {
                        const int shownCm = static_cast<int>(std::lround(shown * 100)) + step;
                        CMark typed;
                        typed.ParseMark(CString::Formatted(u"%d.%02d", shownCm / 100, shownCm % 100), Metric);
                        neighbour = typed.m_value;
                    }
                    if (!SlotsMadeElsewhere(SlotsHeightWhenCleared(SlotsHeight(), height, made), neighbour, other,
                                            range.code, false))
                        neighbourNotAsked.push_back(name + ", typed " +
                                                    typedText(neighbour, other, range.code).ToUtf8());
                }
                SlotsHeight held;
                double bar = height;
                int units = made;
                for (int change = 1; change <= 6; ++change) {
                    held = SlotsHeightWhenCleared(held, bar, units);
                    units = 1 - units;
                    bar = units == made ? height : typedAsShown(height, made, units, range.code);
                    if (SlotsMadeElsewhere(held, bar, units, range.code, false)) {
                        asked.push_back(name + ", change " + std::to_string(change));
                        break;
                    }
                }
                if (held.kind != SlotsHeight::Kind::Known || held.height != height || held.units != made)
                    moved.push_back(name);
            }
        }
        EXPECT_TRUE(asked.empty()) << asked.size() << " taken for another height, the first " << asked.front();
        EXPECT_TRUE(moved.empty()) << moved.size() << " moved, the first " << moved.front();
        EXPECT_TRUE(notAsked.empty()) << notAsked.size() << " not asked, the first " << notAsked.front();
        EXPECT_TRUE(neighbourNotAsked.empty())
            << neighbourNotAsked.size() << " a step beside it in the other units not asked, the first "
            << neighbourNotAsked.front();
    }
}

TEST(NextAthleteRule, AsksWhenAnotherIdIsTypedRecordedAttemptOrNot)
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
        // The names shown are still the other athlete's.
        {"nothing recorded", u"107", athlete(u"106", 0, NoWind, 0), true},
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

    // No pronoun: the athlete may be a woman.
    EXPECT_EQ(NewBarHeightQuestion(u"1.75", u"Ann Lee"),
              CString(u"Is 1.75 a new height for Ann Lee?\n"
                      u"Yes starts the attempts at it empty; No corrects the height and keeps them.\n"
                      u"Cancel puts the height back."));
    // In a height event Yes clears the bar and keeps the attempts, with the height they belong to.
    EXPECT_EQ(DiscardBarHeightQuestion(u"English", u"Ann Lee"),
              CString(u"Change to English and discard the bar height shown for Ann Lee?\n"
                      u"Yes clears the bar height: a change of units does not convert it. The attempts stay with "
                      u"the height they were made at; type it again in English to go on with them. No keeps the "
                      u"bar height and the units.\n"
                      u"Cancel puts the units back."));
    EXPECT_EQ(NextAthleteQuestion(u"107"),
              CString(u"Is 107 the next athlete?\n"
                      u"Yes starts the results empty, as after Find; No corrects the ID and keeps the results.\n"
                      u"Cancel puts the ID back and does nothing."));
}

using MarkDataQuestionTextsConfigured = vxtest::ShellFixture;

TEST_F(MarkDataQuestionTextsConfigured, TheLanguageFilesTextsAreUsed)
{
    ConfigRoot->AddLine(u"Strings\\Alerts\\NewBarHeight:String=Neue H\u00f6he %s f\u00fcr %s?");
    ConfigRoot->AddLine(u"Strings\\Alerts\\NewBarHeightAnswers:String=Ja: leer. Nein: behalten.");
    // A configured text with conversions the values do not fill cannot read beyond them.
    ConfigRoot->AddLine(u"Strings\\Alerts\\NextAthlete:String=%s %d %s ist der N\u00e4chste?");
    ConfigRoot->AddLine(u"Strings\\Alerts\\NextAthleteAnswers:String=");
    ConfigRoot->AddLine(u"Strings\\Alerts\\NewBarHeightCancel:String=Abbrechen: die alte H\u00f6he.");
    ConfigRoot->AddLine(u"Strings\\Alerts\\NextAthleteCancel:String=");
    EXPECT_EQ(NewBarHeightQuestion(u"1.75", u"Ann Lee"),
              CString(u"Neue H\u00f6he 1.75 f\u00fcr Ann Lee?\nJa: leer. Nein: behalten.\nAbbrechen: die alte H\u00f6he."));
    EXPECT_EQ(NextAthleteQuestion(u"107"), CString(u"107   ist der N\u00e4chste?"));
}

// The window with a board whose results line names the athlete.
class MarkDataQuestions : public vxtest::MarkDataFixture {
protected:
    MarkDataQuestions()
    {
        vxtest::UsePeopleFile(m_dir.path(), "106,Lane,Ned,NC\r\n107,Moss,Ola,OC\r\n101,Lee,Ann,AC\r\n");
    }
    // The box asks with three answers, Cancel the default.
    static void ExpectThreeAnswers(const BoxRecord& box)
    {
        EXPECT_EQ(box.type, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON3));
        EXPECT_EQ(box.defaultButton, IDCANCEL);
    }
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
    // 106's jump and wind posted: the board shows them.
    void PostedLongJumpOf106(CLiteMarkDataDlg& dlg)
    {
        LongJumpOf106WithWind(dlg);
        SendMark(dlg);
        ASSERT_TRUE(m_board.Shows(Posted106)) << m_board.m_peer.Received().Text();
    }
    // The athlete on disk has this ID and this one result.
    void ExpectResultOnDisk(const char16_t* id, double value, double wind)
    {
        const CAthlete onDisk = AthleteOnDisk();
        EXPECT_EQ(onDisk.m_id, CString(id));
        ASSERT_EQ(onDisk.m_marks.GetSize(), 1);
        EXPECT_DOUBLE_EQ(onDisk.m_marks[0].m_value, value);
        EXPECT_DOUBLE_EQ(onDisk.m_marks[0].m_wind, wind);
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

    // Nothing came in between: with Lee's name corrected and the result as it was sent, the board
    // gets nothing before that frame but the one it showed (still on its way, or sent again). From
    // is where the shown frame's text starts in what the board received.
    void ExpectOnlyShownUntilTheNameCorrected(CLiteMarkDataDlg& dlg, const std::string& shown, size_t from)
    {
        ui.Type(&dlg, 1091, u"Lea");
        SendMark(dlg);
        std::string next = shown;
        next.replace(next.find("Lee"), 3, "Lea");
        theScoreboards->RunCycle(1000);
        ASSERT_TRUE(vxtest::WaitUntil(
            [&] { return m_board.m_peer.Received().Text().find(next, from) != std::string::npos; }, 20000))
            << m_board.m_peer.Received().Text();
        const std::string since = m_board.m_peer.Received().Text().substr(from);
        const std::string before = since.substr(0, since.find(next));
        for (size_t at = before.find("<ID "); at != std::string::npos; at = before.find("<ID ", at + 1))
            EXPECT_EQ(before.compare(at, shown.size(), shown), 0) << since;
    }

    static constexpr const char* Posted106 = "<ID 106><NAME Lane><MARK 6.93 ><WIND +1.0>";
    vxtest::MarkDataBoardOnPeer m_board{app, m_dir.path(),
                                        ";;Results\n\\143<ID %s>\n\\144<NAME %s>\n\\146<MARK %s>\n\\147<WIND %s>\n"};
};

constexpr int32_t O = AttemptClear, X = AttemptMiss, P = AttemptPass, _ = AttemptNotTaken;

// 1.07 typed for 1.70, an attempt, the bar corrected: the window asks whether 1.70 is a new height
// for the athlete. No keeps what was made, now at the corrected height, on the screen, the board
// and the disk; Yes starts the slots empty as a raise does; Cancel, Enter, Esc or the box closed
// put the bar back with the attempts.
TEST_F(MarkDataQuestions, ABarHeightChangedAfterTheAthleteIsDoneAsksWhetherItIsNew)
{
    struct Case {
        const char* what;
        std::vector<int> slip;    // the height typed by mistake
        std::vector<int> buttons; // made at it
        std::vector<int> corrected;
        const char* asked;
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
        {"O, No", h107, {1447}, h170, "1.70", IDNO, {"1.70", "O", "", ""}, {O, _, _}, "<MARK 1.70 O>"},
        {"O, Yes", h107, {1447}, h170, "1.70", IDYES, {"1.70", "", "", ""}, {_, _, _}, "<MARK 1.70 >"},
        // Enter answers with the default, Cancel: a second Enter meant for the keypad changes nothing.
        {"O, Enter", h107, {1447}, h170, "1.70", CHeadlessBackend::PressEnter, {"1.07", "O", "", ""}, {O, _, _},
         "<MARK 1.07 O>"},
        {"O, Cancel", h107, {1447}, h170, "1.70", IDCANCEL, {"1.07", "O", "", ""}, {O, _, _}, "<MARK 1.07 O>"},
        {"O, Esc", h107, {1447}, h170, "1.70", CHeadlessBackend::PressEscape, {"1.07", "O", "", ""}, {O, _, _},
         "<MARK 1.07 O>"},
        {"O, the box closed", h107, {1447}, h170, "1.70", CHeadlessBackend::CloseTheBox, {"1.07", "O", "", ""},
         {O, _, _}, "<MARK 1.07 O>"},
        // Eliminated at the slip, the athlete stays eliminated at the corrected height.
        {"X X X, No", h157, {1448, 1448, 1448}, h175, "1.75", IDNO, {"1.75", "X", "X", "X"}, {X, X, X},
         "<MARK 1.75 XXX>"},
        {"-, No", h157, {1449}, h175, "1.75", IDNO, {"1.75", "-", "", ""}, {P, _, _}, "<MARK 1.75 ->"},
        {"X X O, Yes", h170, {1448, 1448, 1447}, h175, "1.75", IDYES, {"1.75", "", "", ""}, {_, _, _},
         "<MARK 1.75 >"},
        // A cleared height raised by a reflex Enter: the clearance stays where it was made.
        {"X X O, Enter", h170, {1448, 1448, 1447}, h175, "1.75", CHeadlessBackend::PressEnter,
         {"1.70", "X", "X", "O"}, {X, X, O}, "<MARK 1.70 XXO>"},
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
        EXPECT_EQ(asked.substr(0, asked.find('\n')), std::string("Is ") + c.asked + " a new height for Ann Lee?");
        EXPECT_NE(box.text.Find(u"No corrects the height and keeps them"), -1);
        EXPECT_NE(box.text.Find(u"Cancel puts the height back"), -1);
        ExpectThreeAnswers(box);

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
    ui.ExpectBox(IDYES, u"Change to English and discard");
    ui.Click(dlg.get(), CLiteMarkDataDlg::IdEnglish);
    ui.ExpectBox(IDYES, u"Change to Metric and discard");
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

// X O at 1.70, then English with Yes: the bar is cleared and X O stay, made at 1.70. A height typed
// over the cleared bar that is not 1.70 (1.75 back in Metric, 5'09" in English, or any height once
// the window was opened again and no longer knows it) asks whether it is a new one before it is
// stored. The default answer (Enter, Esc, the close box, Cancel) leaves the bar cleared with X O:
// the grid, the document file's bytes and the board as they were. No keeps X O at the height
// typed; Yes starts it empty. 1.70 typed again, or 5'07" in English, keeps X O without a question.
TEST_F(MarkDataQuestions, TheSlotsOverAClearedBarBelongToTheHeightTheyWereMadeAt)
{
    const std::vector<int> h170 = {KeyDigit1, KeyPoint, KeyDigit7, KeyDigit0};
    const std::vector<int> h175 = {KeyDigit1, KeyPoint, KeyDigit7, KeyDigit5};
    const std::vector<int> f507 = {KeyDigit5, KeyFeet, KeyDigit0, KeyDigit7};
    const std::vector<int> f509 = {KeyDigit5, KeyFeet, KeyDigit0, KeyDigit9};
    enum class Then { Metric, English, Reopened };
    struct Case {
        const char* what;
        Then then;
        std::vector<int> typed;
        int answer; // 0: no question
        const char* asked;
        std::vector<std::string> row; // empty: as before
        std::vector<int32_t> slots;
        const char* frame; // what the board shows after; "" nothing new
    };
    const Case cases[] = {
        {"1.75, Enter", Then::Metric, h175, CHeadlessBackend::PressEnter, "1.75", {}, {X, O, _}, ""},
        {"1.75, Esc", Then::Metric, h175, CHeadlessBackend::PressEscape, "1.75", {}, {X, O, _}, ""},
        {"1.75, the box closed", Then::Metric, h175, CHeadlessBackend::CloseTheBox, "1.75", {}, {X, O, _}, ""},
        {"1.75, Cancel", Then::Metric, h175, IDCANCEL, "1.75", {}, {X, O, _}, ""},
        {"1.75, No", Then::Metric, h175, IDNO, "1.75", {"1.75", "X", "O", ""}, {X, O, _},
         "<ID 101><NAME Lee><MARK 1.75 XO>"},
        {"1.75, Yes", Then::Metric, h175, IDYES, "1.75", {"1.75", "", "", ""}, {_, _, _},
         "<ID 101><NAME Lee><MARK 1.75 >"},
        {"5'09\", Enter", Then::English, f509, CHeadlessBackend::PressEnter, "5'09\"", {}, {X, O, _}, ""},
        {"1.75 after the window opened again, Enter", Then::Reopened, h175, CHeadlessBackend::PressEnter, "1.75", {},
         {X, O, _}, ""},
        {"1.70 again", Then::Metric, h170, 0, "", {"1.70", "X", "O", ""}, {X, O, _},
         "<ID 101><NAME Lee><MARK 1.70 XO>"},
        {"5'07\" in English", Then::English, f507, 0, "", {"5'07\"", "X", "O", ""}, {X, O, _},
         "<ID 101><NAME Lee><MARK 5'07   \" XO>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto dlg = OpenWithoutEarlierEvent();
        ui.Select(dlg.get(), 1432, 1); // High Jump
        ui.Type(dlg.get(), 1090, u"101");
        ui.Click(dlg.get(), 1072); // Find: Ann Lee
        SetBar(*dlg, h170);
        ui.Click(dlg.get(), 1448);
        ui.Click(dlg.get(), 1447);
        ASSERT_EQ(Row(*dlg), (std::vector<std::string>{"1.70", "X", "O", ""}));
        ui.ExpectBox(IDYES, u"Change to English and discard the bar height shown for Ann Lee?");
        ui.Click(dlg.get(), CLiteMarkDataDlg::IdEnglish);
        if (c.then != Then::English) {
            ui.ExpectBox(IDYES, u"Change to Metric and discard the bar height shown for Ann Lee?");
            ui.Click(dlg.get(), CLiteMarkDataDlg::IdMetric);
        }
        if (c.then == Then::Reopened) {
            dlg->DestroyWindow();
            dlg = Open();
        }
        ASSERT_DOUBLE_EQ(BarOnDisk(), 0);
        ASSERT_EQ(Slots(AthleteOnDisk()), (std::vector<int32_t>{X, O, _}));
        // The board shows what the document holds: the bar cleared, X O kept.
        const std::string cleared = c.then == Then::English ? "<ID 101><NAME Lee><MARK 0'00   \" XO>"
                                                            : "<ID 101><NAME Lee><MARK 0.00 XO>";
        SendMark(*dlg);
        ASSERT_TRUE(m_board.LastFrameStartsWith(cleared)) << m_board.m_peer.Received().Text();
        const std::vector<std::string> row = Row(*dlg);
        const vxtest::Bytes file = vxtest::ReadBytes(doc.GetDataFilePath());
        const size_t from = m_board.m_peer.Received().Text().rfind("<ID ") + 1;
        const size_t boxes = ui.Boxes().size();

        SetBar(*dlg, c.typed, c.answer, u"a new height for Ann Lee?");
        theScoreboards->RunCycle(1000);
        if (c.answer) {
            ASSERT_EQ(ui.Boxes().size(), boxes + 1);
            const BoxRecord& box = ui.Boxes().back();
            const std::string asked = box.text.ToUtf8();
            EXPECT_EQ(asked.substr(0, asked.find('\n')), std::string("Is ") + c.asked + " a new height for Ann Lee?");
            ExpectThreeAnswers(box);
        } else {
            EXPECT_EQ(ui.Boxes().size(), boxes);
        }
        EXPECT_EQ(Slots(Athlete()), c.slots);
        EXPECT_EQ(Slots(AthleteOnDisk()), c.slots);
        if (c.row.empty()) {
            // Nothing changed: the grid, the file's bytes, and the board, which gets nothing but the
            // frame it showed (still on its way, or sent again) until a name corrected goes out with
            // the result as it was.
            EXPECT_EQ(Row(*dlg), row);
            EXPECT_TRUE(vxtest::SameBytes(file, vxtest::ReadBytes(doc.GetDataFilePath())));
            EXPECT_DOUBLE_EQ(BarOnDisk(), 0);
            ExpectOnlyShownUntilTheNameCorrected(*dlg, cleared, from);
        } else {
            EXPECT_EQ(Row(*dlg), c.row);
            EXPECT_FALSE(vxtest::SameBytes(file, vxtest::ReadBytes(doc.GetDataFilePath())));
            EXPECT_TRUE(m_board.LastFrameStartsWith(c.frame)) << m_board.m_peer.Received().Text().substr(from);
        }
        dlg->DestroyWindow();
    }
}

// Ann Lee's X O at a height, then the units changed again and again, the height typed after each
// change as the window shows it in those units (1.75 is 5'08.75", which shows as 1.74 in metres),
// or as it was made: no question, X O kept at it in the grid, the document file and on the board.
// Another height asks, whatever units it was typed in, however the bar was cleared (a 0 typed
// too), and however often the height was typed again before: made at 6'00" and typed again as
// 1.82, 5'11.75" is still another height. A step beside the height as the window shows it asks too
// (6'00" shows as 1.82: 1.83 asks; 1.75 shows as 5'08.75": 5'09" asks).
TEST_F(MarkDataQuestions, TheHeightTheSlotsWereMadeAtStaysThroughAnyNumberOfChangesOfUnits)
{
    enum { PoleVault = 0, HighJump = 1 };
    struct Step {
        const char16_t* typed;       // the bar typed; nullptr: a change of units, answered Yes
        const char* asked = nullptr; // the height asked about, answered No; nullptr: no question
    };
    const Step Units{nullptr};
    struct Case {
        const char* what;
        int eventType;
        bool english; // made in feet
        const char16_t* madeAt;
        std::vector<Step> steps;
        std::vector<std::string> row;
        double bar;       // in the document, in the units last chosen
        const char* mark; // the board's field
    };
    const Case cases[] = {
        {"1.75 as 5'08.75\"", HighJump, false, u"1.75",
         {Units, {u"5'08.75"}, Units, {u"1.75"}, Units, {u"5'08.75"}, Units, {u"1.75"}}, {"1.75", "X", "O", ""}, 1.75,
         "<MARK 1.75 XO>"},
        {"4.50 as 14'09\"", PoleVault, false, u"4.50", {Units, {u"14'09"}, Units, {u"4.50"}, Units, {u"14'09"}},
         {"14'09\"", "X", "O", ""}, 177, "<MARK 14'09   \" XO>"},
        {"6'00\" as 1.82", HighJump, true, u"6'00", {Units, {u"1.82"}, Units, {u"6'00"}, Units, {u"1.82"}},
         {"1.82", "X", "O", ""}, 1.82, "<MARK 1.82 XO>"},
        // A step beside the height as the window shows it is another, though it converts back to it.
        {"6'00\", then 1.83", HighJump, true, u"6'00", {Units, {u"1.83", "1.83"}}, {"1.83", "X", "O", ""}, 1.83,
         "<MARK 1.83 XO>"},
        {"1.75, then 5'09\"", HighJump, false, u"1.75", {Units, {u"5'09", "5'09\""}}, {"5'09\"", "X", "O", ""}, 69,
         "<MARK 5'09   \" XO>"},
        {"1.75, then 5'09.25\"", HighJump, false, u"1.75", {Units, {u"5'09.25", "5'09.25\""}},
         {"5'09.25\"", "X", "O", ""}, 69.25, "<MARK 5'09.25\" XO>"},
        {"4.50, then 14'09.50\"", PoleVault, false, u"4.50", {Units, {u"14'09.50", "14'09.50\""}},
         {"14'09.50\"", "X", "O", ""}, 177.5, "<MARK 14'09.50\" XO>"},
        {"6'00\" as 1.82, then 5'11.75\"", HighJump, true, u"6'00",
         {Units, {u"1.82"}, Units, {u"5'11.75", "5'11.75\""}}, {"5'11.75\"", "X", "O", ""}, 71.75,
         "<MARK 5'11.75\" XO>"},
        {"1.75 as 5'08.75\", then 1.74", HighJump, false, u"1.75",
         {Units, {u"5'08.75"}, Units, {u"1.74", "1.74"}}, {"1.74", "X", "O", ""}, 1.74, "<MARK 1.74 XO>"},
        {"a 0 typed, then 1.71", HighJump, false, u"1.70", {{u"0.00"}, {u"1.71", "1.71"}}, {"1.71", "X", "O", ""}, 1.71,
         "<MARK 1.71 XO>"},
        {"a 0 typed, then 1.70", HighJump, false, u"1.70", {{u"0.00"}, {u"1.70"}}, {"1.70", "X", "O", ""}, 1.70,
         "<MARK 1.70 XO>"},
        {"a 0 typed, then 5'07\"", HighJump, false, u"1.70", {{u"0.00"}, Units, {u"5'07"}}, {"5'07\"", "X", "O", ""},
         67, "<MARK 5'07   \" XO>"},
        {"1.75 as 5'08.75\", a 0 typed, then 1.74", HighJump, false, u"1.75",
         {Units, {u"5'08.75"}, {u"0'00"}, Units, {u"1.74", "1.74"}}, {"1.74", "X", "O", ""}, 1.74, "<MARK 1.74 XO>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto dlg = OpenWithoutEarlierEvent();
        ui.Select(dlg.get(), 1432, c.eventType);
        ui.Type(dlg.get(), 1090, u"101");
        ui.Click(dlg.get(), 1072); // Find: Ann Lee
        bool english = c.english;
        if (english)
            ui.Click(dlg.get(), CLiteMarkDataDlg::IdEnglish);
        SetBar(*dlg, c.madeAt);
        ui.Click(dlg.get(), 1448);
        ui.Click(dlg.get(), 1447);
        ASSERT_EQ(Slots(Athlete()), (std::vector<int32_t>{X, O, _}));
        for (const Step& step : c.steps) {
            const size_t boxes = ui.Boxes().size();
            if (!step.typed) {
                english = !english;
                ui.ExpectBox(IDYES, english ? u"Change to English" : u"Change to Metric");
                ui.Click(dlg.get(), english ? CLiteMarkDataDlg::IdEnglish : CLiteMarkDataDlg::IdMetric);
                ASSERT_EQ(ui.Boxes().size(), boxes + 1);
                continue;
            }
            SCOPED_TRACE(CString(step.typed).ToUtf8());
            SetBar(*dlg, step.typed, step.asked ? IDNO : 0, u"a new height for Ann Lee?");
            ASSERT_EQ(ui.Boxes().size(), boxes + (step.asked ? 1 : 0));
            if (step.asked) {
                const std::string asked = ui.Boxes().back().text.ToUtf8();
                EXPECT_EQ(asked.substr(0, asked.find('\n')),
                          std::string("Is ") + step.asked + " a new height for Ann Lee?");
            }
            EXPECT_EQ(Slots(Athlete()), (std::vector<int32_t>{X, O, _}));
        }
        EXPECT_EQ(Row(*dlg), c.row);
        EXPECT_EQ(Slots(AthleteOnDisk()), (std::vector<int32_t>{X, O, _}));
        EXPECT_DOUBLE_EQ(BarOnDisk(), c.bar);
        SendMark(*dlg);
        EXPECT_TRUE(m_board.LastFrameStartsWith(std::string("<ID 101><NAME Lee>") + c.mark))
            << m_board.m_peer.Received().Text();
        dlg->DestroyWindow();
    }
}

// 106 has 6.93 / +1.0; the official types 107 without Find and presses Enter: the window asks.
// Yes is Find for 107 (the names from the people file, nothing of 106's), then the keypad opens
// empty and 7.20 is 107's; No corrects the ID: 7.20 replaces 6.93 and the wind and names stay.
// Cancel, Enter, Esc or the box closed: the ID edit shows 106 again and the keypad does not open;
// the screen, the board and the disk keep 106's jump.
TEST_F(MarkDataQuestions, AnIdTypedOverAnotherAthletesJumpAsksWhetherHeIsTheNext)
{
    struct Case {
        const char* what;
        int answer;
        const char16_t* keypadShows; // nullptr: the keypad does not open
        const char16_t* id;
        const char16_t* last;
        double value;
        double wind;
        const char* board;
    };
    const char* kept = Posted106;
    const Case cases[] = {
        {"Yes", IDYES, u"_", u"107", u"Moss", 7.20, NoWind, "<ID 107><NAME Moss><MARK 7.20 >"},
        {"No", IDNO, u"6.93", u"107", u"Lane", 7.20, 1.0, "<ID 107><NAME Lane><MARK 7.20 ><WIND +1.0>"},
        {"Cancel", IDCANCEL, nullptr, u"106", u"Lane", 6.93, 1.0, kept},
        {"Enter", CHeadlessBackend::PressEnter, nullptr, u"106", u"Lane", 6.93, 1.0, kept},
        {"Esc", CHeadlessBackend::PressEscape, nullptr, u"106", u"Lane", 6.93, 1.0, kept},
        {"the box closed", CHeadlessBackend::CloseTheBox, nullptr, u"106", u"Lane", 6.93, 1.0, kept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto dlg = OpenWithoutEarlierEvent();
        ASSERT_NO_FATAL_FAILURE(PostedLongJumpOf106(*dlg));
        const size_t boardBefore = m_board.m_peer.Received().Text().size();
        const size_t dialogs = ui.Dialogs().size();

        ui.Type(dlg.get(), 1090, u"107");
        ui.ExpectBox(c.answer, u"Is 107 the next athlete?");
        if (c.keypadShows)
            ExpectKeypad({KeyDigit7, KeyPoint, KeyDigit2, KeyDigit0, KeyEnter}, c.keypadShows);
        const size_t boxes = ui.Boxes().size();
        ui.Click(dlg.get(), 1425);
        ASSERT_EQ(ui.Boxes().size(), boxes + 1);
        const BoxRecord& box = ui.Boxes().back();
        EXPECT_NE(box.text.Find(u"No corrects the ID and keeps the results"), -1);
        EXPECT_NE(box.text.Find(u"Cancel puts the ID back"), -1);
        ExpectThreeAnswers(box);
        EXPECT_EQ(ui.Dialogs().size(), dialogs + (c.keypadShows ? 1 : 0));

        EXPECT_EQ(dlg->GetDlgItemText(1090), CString(c.id));
        EXPECT_EQ(Athlete().m_id, CString(c.id));
        EXPECT_EQ(Athlete().m_lastName, CString(c.last));
        EXPECT_DOUBLE_EQ(Athlete().m_marks[0].m_value, c.value);
        EXPECT_DOUBLE_EQ(Athlete().m_marks[0].m_wind, c.wind);
        EXPECT_EQ(dlg->GetDlgItemText(1091), CString(c.last));
        ASSERT_NO_FATAL_FAILURE(ExpectResultOnDisk(c.id, c.value, c.wind));
        SendMark(*dlg);
        EXPECT_TRUE(m_board.Shows(c.board)) << m_board.m_peer.Received().Text();
        if (c.answer == IDYES) {
            EXPECT_EQ(LastLineFor("107").find("+1.0"), std::string::npos) << LastLineFor("107");
        }
        if (!c.keypadShows) {
            // 106's post came after anything the question might have posted: nothing did.
            EXPECT_EQ(m_board.m_peer.Received().Text().find("<ID 107>", boardBefore), std::string::npos);
        }
        dlg->DestroyWindow();
    }
}

// 106 Ned Lane found, nothing recorded yet, 107 typed without Find, Foul: the window asks whether 107
// is the next athlete, as over a recorded attempt, since the names shown are 106's. Yes: 107 as
// Find starts him and the foul is his; No: a corrected ID that keeps the names; Cancel: the ID
// back and no foul. The board shows what the document holds.
TEST_F(MarkDataQuestions, AnIdTypedOverAnAthleteWithNothingRecordedAsksToo)
{
    struct Case {
        const char* what;
        int answer;
        const char16_t* id;
        const char16_t* last;
        double value;
        const char* frame;
    };
    const Case cases[] = {
        {"Yes", IDYES, u"107", u"Moss", MarkFoul, "<ID 107><NAME Moss>"},
        {"No", IDNO, u"107", u"Lane", MarkFoul, "<ID 107><NAME Lane>"},
        {"Cancel", IDCANCEL, u"106", u"Lane", 0, "<ID 106><NAME Lane>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto dlg = OpenWithoutEarlierEvent();
        ui.Type(dlg.get(), 1090, u"106");
        ui.Click(dlg.get(), 1072);
        ui.Type(dlg.get(), 1090, u"107");
        const size_t boxes = ui.Boxes().size();
        ui.ExpectBox(c.answer, u"Is 107 the next athlete?");
        ui.Click(dlg.get(), 1427);
        ASSERT_EQ(ui.Boxes().size(), boxes + 1);
        ExpectThreeAnswers(ui.Boxes().back());
        EXPECT_EQ(dlg->GetDlgItemText(1090), CString(c.id));
        EXPECT_EQ(dlg->GetDlgItemText(1091), CString(c.last));
        for (const CAthlete& athlete : {Athlete(), AthleteOnDisk()}) {
            EXPECT_EQ(athlete.m_id, CString(c.id));
            EXPECT_EQ(athlete.m_lastName, CString(c.last));
            EXPECT_DOUBLE_EQ(athlete.m_marks[0].m_value, c.value);
        }
        EXPECT_TRUE(m_board.LastFrameStartsWith(c.frame)) << m_board.m_peer.Received().Text();
        dlg->DestroyWindow();
    }
}

// Find shows on every board the athlete it starts from the first one after a start, before any
// mark is recorded, and after one (this board shows no new mark by itself).
TEST_F(MarkDataQuestions, FindShowsTheAthleteItStartsFromTheStart)
{
    auto dlg = Open();
    ui.Type(dlg.get(), 1090, u"106");
    ui.Click(dlg.get(), 1072);
    EXPECT_TRUE(m_board.LastFrameStartsWith("<ID 106><NAME Lane><MARK  ")) << m_board.m_peer.Received().Text();
    ui.Click(dlg.get(), 1427);
    ASSERT_DOUBLE_EQ(Athlete().m_marks[0].m_value, MarkFoul);
    ui.Type(dlg.get(), 1090, u"101");
    ui.Click(dlg.get(), 1072);
    EXPECT_TRUE(m_board.LastFrameStartsWith("<ID 101><NAME Lee><MARK  ")) << m_board.m_peer.Received().Text();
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
// No keeps 106's results for the corrected ID, and the board shows the corrected ID. Cancel, Enter,
// Esc or the box closed: the window stays open on 106, and nothing is stored or posted.
TEST_F(MarkDataQuestions, ClosingTheWindowAsksWhetherTheTypedIdIsTheNextAthlete)
{
    struct Case {
        const char* what;
        int answer;
        const char16_t* id;
        const char16_t* last;
        double value;
        double wind;
        const char* board; // the board's line after the close, "" where the window stays open
    };
    const Case cases[] = {
        {"Yes", IDYES, u"107", u"Moss", 0, NoWind, "<ID 107><NAME Moss>"},
        {"No", IDNO, u"107", u"Lane", 6.93, 1.0, "<ID 107><NAME Lane><MARK 6.93 ><WIND +1.0>"},
        {"Cancel", IDCANCEL, u"106", u"Lane", 6.93, 1.0, ""},
        {"Enter", CHeadlessBackend::PressEnter, u"106", u"Lane", 6.93, 1.0, ""},
        {"Esc", CHeadlessBackend::PressEscape, u"106", u"Lane", 6.93, 1.0, ""},
        {"the box closed", CHeadlessBackend::CloseTheBox, u"106", u"Lane", 6.93, 1.0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto dlg = OpenWithoutEarlierEvent();
        ASSERT_NO_FATAL_FAILURE(PostedLongJumpOf106(*dlg));
        const size_t boardBefore = m_board.m_peer.Received().Text().size();
        ui.Type(dlg.get(), 1090, u"107");
        const size_t boxes = ui.Boxes().size();
        ui.ExpectBox(c.answer, u"Is 107 the next athlete?");
        ui.CloseBox(dlg.get());
        ASSERT_EQ(ui.Boxes().size(), boxes + 1);
        ExpectThreeAnswers(ui.Boxes().back());
        const bool closed = *c.board != 0;
        EXPECT_EQ(dlg->GetShownFlag(), !closed);

        EXPECT_EQ(AthleteOnDisk().m_lastName, CString(c.last));
        ASSERT_NO_FATAL_FAILURE(ExpectResultOnDisk(c.id, c.value, c.wind));
        if (closed) {
            EXPECT_TRUE(m_board.Shows(c.board)) << m_board.m_peer.Received().Text();
        } else {
            EXPECT_EQ(dlg->GetDlgItemText(1090), CString(u"106"));
            SendMark(*dlg);
            EXPECT_TRUE(m_board.Shows(Posted106));
            EXPECT_EQ(m_board.m_peer.Received().Text().find("<ID 107>", boardBefore), std::string::npos);
        }
        dlg->DestroyWindow();
    }
}

// The steps that store or post the athlete's fields, each taken with 110 typed over 109's pass.
enum class Step { Bar, Clear, EventType, Units, CloseBox, Make, SendMark };
const char* StepName(Step step)
{
    static const char* const names[] = {"bar", "Clear", "event type", "units", "close box", "Make", "Send Mark"};
    return names[static_cast<int>(step)];
}

// The window with 109's result recorded and shown, for the store's questions: John Smith, a pass
// at 1.70 in the high jump, or 13.80 / +0.3 in the triple jump; the people file knows 110 and 104.
class MarkDataStoreAsks : public MarkDataQuestions {
protected:
    MarkDataStoreAsks()
    {
        vxtest::WriteBytes(m_dir / "input" / "orvo.ppl", std::string("110,Young,Amy,YC\r\n104,Clark,Carl,CC\r\n"));
    }
    void Name109(CLiteMarkDataDlg& dlg)
    {
        ui.Type(&dlg, 1090, u"109");
        ui.Type(&dlg, 1092, u"John");
        ui.Type(&dlg, 1091, u"Smith");
    }
    // 109 at the bar height typed, with these buttons pressed; the board shows it.
    void HighJumpOf109(CLiteMarkDataDlg& dlg, std::vector<int> bar, std::vector<int> buttons, const std::string& board)
    {
        ui.Select(&dlg, 1432, 1); // High Jump
        Name109(dlg);
        SetBar(dlg, bar);
        for (int button : buttons)
            ui.Click(&dlg, button);
        SendMark(dlg);
        ASSERT_TRUE(m_board.Shows("<ID 109><NAME Smith>" + board)) << m_board.m_peer.Received().Text();
    }
    void PassAt170(CLiteMarkDataDlg& dlg)
    {
        HighJumpOf109(dlg, {KeyDigit1, KeyPoint, KeyDigit7, KeyDigit0}, {1449}, "<MARK 1.70 ->");
    }
    void TripleJumpOf109(CLiteMarkDataDlg& dlg)
    {
        ui.Select(&dlg, 1432, 3); // Triple Jump
        Name109(dlg);
        ExpectKeypad({KeyDigit1, KeyDigit3, KeyPoint, KeyDigit8, KeyDigit0, KeyEnter});
        ui.Click(&dlg, 1425);
        ui.ClickCell(&dlg, 1423, 1, 2);
        ExpectKeypad({KeyPlus, KeyDigit0, KeyPoint, KeyDigit3, KeyDigit0, KeyEnter});
        ui.Click(&dlg, 1425);
        SendMark(dlg);
        ASSERT_TRUE(m_board.Shows("<ID 109><NAME Smith><MARK 13.80 ><WIND +0.3>")) << m_board.m_peer.Received().Text();
    }
    // The keypad gets 1.75 typed over the height it shows; its OK comes before any box, so this
    // is expected before them.
    void ExpectBar175()
    {
        std::vector<int> all(8, KeyBackspace);
        for (int key : {KeyDigit1, KeyPoint, KeyDigit7, KeyDigit5, KeyEnter})
            all.push_back(key);
        ExpectKeypad(all);
    }
    int ListSelection(CLiteMarkDataDlg& dlg)
    {
        return static_cast<CComboBox*>(dlg.GetDlgItem(1432))->GetCurSel();
    }
    // 110 typed over the shown ID, the question that the step asks first to get this answer (the
    // bar's keypad comes before it); the count of boxes before.
    size_t Type110(CLiteMarkDataDlg& dlg, Step step, int answer)
    {
        ui.Type(&dlg, 1090, u"110");
        const size_t boxes = ui.Boxes().size();
        if (step == Step::Bar)
            ExpectBar175();
        ui.ExpectBox(answer, u"Is 110 the next athlete?");
        return boxes;
    }
    void TakeStep(CLiteMarkDataDlg& dlg, Step step)
    {
        switch (step) {
        case Step::Bar:
            ui.ClickCell(&dlg, 1423, 1, 0);
            break;
        case Step::Clear:
            ui.ClickCell(&dlg, 1423, 1, 1);
            ui.Click(&dlg, 1429);
            break;
        case Step::EventType:
            ui.Select(&dlg, 1432, 2); // Long Jump
            break;
        case Step::Units:
            ui.Click(&dlg, CLiteMarkDataDlg::IdEnglish);
            break;
        case Step::CloseBox:
            ui.CloseBox(&dlg);
            break;
        case Step::Make:
            ui.Click(&dlg, 1447); // the bar height is selected: he is done
            break;
        case Step::SendMark:
            SendMark(dlg);
            break;
        }
    }
};

// A reflex key on the question changes nothing: every step that would store 110 over 109's pass
// asks "Is 110 the next athlete?" first, and Enter, Esc, Cancel or the box closed leave the grid,
// the event type, the units, the bar, the document in memory and on disk and the board as they
// were; the ID edit shows 109 again and the window stays open.
TEST_F(MarkDataStoreAsks, EveryStepThatStoresTheTypedIdAsksAndCancelChangesNothing)
{
    for (Step step : {Step::Bar, Step::Clear, Step::EventType, Step::Units, Step::CloseBox, Step::Make, Step::SendMark}) {
        for (int answer : {CHeadlessBackend::PressEnter, CHeadlessBackend::PressEscape, CHeadlessBackend::CloseTheBox,
                           IDCANCEL}) {
            SCOPED_TRACE(std::string(StepName(step)) + ", answer " + std::to_string(answer));
            auto dlg = OpenWithoutEarlierEvent();
            PassAt170(*dlg);
            const size_t boardBefore = m_board.m_peer.Received().Text().size();
            const std::vector<std::string> row = Row(*dlg);
            ASSERT_EQ(row, (std::vector<std::string>{"1.70", "-", "", ""}));
            const size_t boxes = Type110(*dlg, step, answer);
            TakeStep(*dlg, step);
            ASSERT_EQ(ui.Boxes().size(), boxes + 1);
            EXPECT_EQ(ui.Boxes().back().text.Find(u"Is 110 the next athlete?"), 0);
            ExpectThreeAnswers(ui.Boxes().back());

            EXPECT_TRUE(dlg->GetShownFlag());
            EXPECT_EQ(dlg->GetDlgItemText(1090), CString(u"109"));
            EXPECT_EQ(Row(*dlg), row);
            EXPECT_EQ(ListSelection(*dlg), 1);
            EXPECT_EQ(doc.GetRound(0, 0).m_eventType, static_cast<EventTypeCode>(EventHighJump));
            EXPECT_EQ(dlg->m_units, 0);
            EXPECT_EQ(doc.GetFlight(0, 0, 0).m_units, UnitsMetric);
            EXPECT_DOUBLE_EQ(doc.GetFlight(0, 0, 0).m_vertical.m_barHeights[0], 1.70);
            EXPECT_EQ(Athlete().m_id, CString(u"109"));
            EXPECT_EQ(Slots(Athlete()), (std::vector<int32_t>{P, _, _}));
            const CAthlete onDisk = AthleteOnDisk();
            EXPECT_EQ(onDisk.m_id, CString(u"109"));
            EXPECT_EQ(Slots(onDisk), (std::vector<int32_t>{P, _, _}));
            EXPECT_DOUBLE_EQ(BarOnDisk(), 1.70);
            SendMark(*dlg);
            EXPECT_TRUE(m_board.Shows("<ID 109><NAME Smith><MARK 1.70 ->"));
            EXPECT_EQ(m_board.m_peer.Received().Text().find("<ID 110>", boardBefore), std::string::npos);
            dlg->DestroyWindow();
        }
    }
}

// Yes and No where the typed ID is stored by a step that records no attempt of its own: Yes starts
// 110 as Find does (the names from the people file, no result of 109's), and No corrects the ID,
// 109's result now 110's. The bar asks the next-athlete question before the new-height one, which
// Yes makes needless (110 starts empty). What the step stored reaches the board.
TEST_F(MarkDataStoreAsks, YesAndNoWhereverTheTypedIdIsStored)
{
    struct Case {
        Step step;
        bool highJump;
        int answer;
        const char16_t* last;
        std::vector<std::string> row; // empty: not checked
        const char* board;
    };
    const Case cases[] = {
        {Step::Bar, true, IDYES, u"Young", {"1.75", "", "", ""}, "<ID 110><NAME Young><MARK 1.75 >"},
        // A correction: then the height question, named as the window shows the athlete.
        {Step::Bar, true, IDNO, u"Smith", {"1.75", "-", "", ""}, "<ID 110><NAME Smith><MARK 1.75 ->"},
        {Step::Clear, true, IDYES, u"Young", {"1.70", "", "", ""}, "<ID 110><NAME Young><MARK 1.70 >"},
        {Step::Clear, true, IDNO, u"Smith", {"1.70", "", "", ""}, "<ID 110><NAME Smith><MARK 1.70 >"},
        {Step::EventType, false, IDYES, u"Young", {}, "<ID 110><NAME Young><MARK  "},
        {Step::EventType, false, IDNO, u"Smith", {"1", "13.80", "+0.3"}, "<ID 110><NAME Smith><MARK 13.80 ><WIND +0.3>"},
        {Step::Units, false, IDYES, u"Young", {}, "<ID 110><NAME Young>"},
        // English discards the mark, as a change of units does; the wind stays.
        {Step::Units, false, IDNO, u"Smith", {}, "<ID 110><NAME Smith>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(StepName(c.step)) + (c.answer == IDYES ? ", Yes" : ", No"));
        auto dlg = OpenWithoutEarlierEvent();
        if (c.highJump)
            PassAt170(*dlg);
        else
            TripleJumpOf109(*dlg);
        const size_t boxes = Type110(*dlg, c.step, c.answer);
        if (c.step == Step::Bar && c.answer == IDNO)
            ui.ExpectBox(IDNO, u"Is 1.75 a new height for John Smith?");
        // The jump kept for 110 is discarded by the units only when the official says so.
        if (c.step == Step::Units && c.answer == IDNO)
            ui.ExpectBox(IDYES, u"Change to English and discard the result shown for John Smith?");
        TakeStep(*dlg, c.step);
        EXPECT_EQ(ui.Boxes().size(), boxes + (c.answer == IDNO && (c.step == Step::Bar || c.step == Step::Units) ? 2 : 1));
        EXPECT_EQ(ui.Boxes()[boxes].text.Find(u"Is 110 the next athlete?"), 0);
        EXPECT_EQ(Athlete().m_id, CString(u"110"));
        EXPECT_EQ(Athlete().m_lastName, CString(c.last));
        if (!c.row.empty()) {
            EXPECT_EQ(Row(*dlg), c.row);
        }
        if (!c.highJump) {
            const CMark& mark = Athlete().m_marks[0];
            EXPECT_DOUBLE_EQ(mark.m_wind, c.answer == IDYES ? NoWind : 0.3);
            EXPECT_DOUBLE_EQ(mark.m_value, c.answer == IDYES || c.step == Step::Units ? 0 : 13.80);
        }
        EXPECT_EQ(AthleteOnDisk().m_id, CString(u"110"));
        EXPECT_EQ(AthleteOnDisk().m_lastName, CString(c.last));
        EXPECT_TRUE(m_board.Shows(c.board)) << m_board.m_peer.Received().Text();
        dlg->DestroyWindow();
    }
}

// An emptied or blank ID is never stored: every step that would store or post it is refused with
// the box Find gives, and 109's jump stays on the screen, in the document, on disk and on the board;
// a Find with it empties nothing. An empty ID where none was stored is no change.
TEST_F(MarkDataStoreAsks, AnEmptyOrBlankIdIsRefusedAndChangesNothing)
{
    // A button clicked (Clear with the mark cell selected), or a step the other tests take too.
    struct Way {
        const char* what;
        int button;
        Step step;
    };
    const Way ways[] = {{"keypad", 1425, {}},
                        {"Foul", 1427, {}},
                        {"Pass", 1428, {}},
                        {"Clear", 1429, {}},
                        {"Send Mark", 0, Step::SendMark},
                        {"Find", 1072, {}},
                        {"Add", 1073, {}},
                        {"event type", 0, Step::EventType},
                        {"units", 0, Step::Units},
                        {"close box", 0, Step::CloseBox}};
    for (const char16_t* typed : {u"", u"  "}) {
        for (const Way& way : ways) {
            SCOPED_TRACE("\"" + CString(typed).ToUtf8() + "\", " + way.what);
            auto dlg = OpenWithoutEarlierEvent();
            TripleJumpOf109(*dlg);
            ui.ClickCell(dlg.get(), 1423, 1, 1);
            const std::vector<std::string> row = Row(*dlg);
            const size_t dialogs = ui.Dialogs().size();
            ui.Type(dlg.get(), 1090, typed);
            const size_t boxes = ui.Boxes().size();
            ui.ExpectBox(IDOK, u"Enter a valid athlete ID");
            if (way.button)
                ui.Click(dlg.get(), way.button);
            else
                TakeStep(*dlg, way.step);
            ASSERT_EQ(ui.Boxes().size(), boxes + 1);
            EXPECT_EQ(ui.Dialogs().size(), dialogs); // no keypad
            EXPECT_TRUE(dlg->GetShownFlag());
            EXPECT_EQ(Row(*dlg), row);
            EXPECT_EQ(ListSelection(*dlg), 3);
            EXPECT_EQ(dlg->m_units, 0);
            EXPECT_EQ(dlg->GetDlgItemText(1091), CString(u"Smith"));
            for (const CAthlete& athlete : {Athlete(), AthleteOnDisk()}) {
                EXPECT_EQ(athlete.m_id, CString(u"109"));
                EXPECT_EQ(athlete.m_lastName, CString(u"Smith"));
                ASSERT_EQ(athlete.m_marks.GetSize(), 1);
                EXPECT_DOUBLE_EQ(athlete.m_marks[0].m_value, 13.80);
                EXPECT_DOUBLE_EQ(athlete.m_marks[0].m_wind, 0.3);
            }
            EXPECT_EQ(vxtest::ReadBytes(m_dir / "input" / "orvo.ppl"),
                      vxtest::ToBytes("110,Young,Amy,YC\r\n104,Clark,Carl,CC\r\n"));
            // The last post is still 109's.
            ASSERT_NE(nullptr, theScoreboards->m_resultsFlight);
            EXPECT_EQ(theScoreboards->m_resultsFlight->m_athletes[0].m_id, CString(u"109"));
            dlg->DestroyWindow();
        }
    }
    // A fresh window: no ID stored, none typed; a mark for whoever jumped is no change of ID.
    auto dlg = OpenWithoutEarlierEvent();
    const size_t boxes = ui.Boxes().size();
    ui.Click(dlg.get(), 1427);
    EXPECT_EQ(ui.Boxes().size(), boxes);
    EXPECT_DOUBLE_EQ(Athlete().m_marks[0].m_value, MarkFoul);
}

// Once the shown athlete is done with the height the bar height is selected. The next athlete's ID
// typed then and Make: the window asks first; Yes selects the first slot, as Find does, and the
// Make is the next athlete's. No corrects the ID and the bar height still names no slot; Cancel
// changes nothing. Without a new ID Make asks for a selection.
TEST_F(MarkDataStoreAsks, TheNextAthletesIdAndMakeGoOnOnceTheShownOneIsDone)
{
    const std::vector<int> h180 = {KeyDigit1, KeyPoint, KeyDigit8, KeyDigit0};
    struct Case {
        const char* what;
        const char16_t* typed;
        std::vector<std::pair<int, const char16_t*>> boxes;
        const char16_t* id;
        std::vector<int32_t> slots;
        const char* board;
    };
    const Case cases[] = {
        {"Yes", u"104", {{IDYES, u"Is 104 the next athlete?"}}, u"104", {O, _, _}, "<ID 104><NAME Clark><MARK 1.80 O>"},
        {"No", u"104", {{IDNO, u"Is 104 the next athlete?"}, {IDOK, u"Please make a selection."}}, u"104", {X, X, X},
         "<ID 104><NAME Smith><MARK 1.80 XXX>"},
        {"Cancel", u"104", {{IDCANCEL, u"Is 104 the next athlete?"}}, u"109", {X, X, X},
         "<ID 109><NAME Smith><MARK 1.80 XXX>"},
        {"no new ID", u"109", {{IDOK, u"Please make a selection."}}, u"109", {X, X, X},
         "<ID 109><NAME Smith><MARK 1.80 XXX>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto dlg = OpenWithoutEarlierEvent();
        HighJumpOf109(*dlg, h180, {1448, 1448, 1448}, "<MARK 1.80 XXX>");
        ASSERT_EQ(dlg->Grid().GetSelectedCellRange(), CCellRange(1, 0, 1, 0));
        ui.Type(dlg.get(), 1090, c.typed);
        const size_t boxes = ui.Boxes().size();
        for (const auto& box : c.boxes)
            ui.ExpectBox(box.first, box.second);
        ui.Click(dlg.get(), 1447);
        EXPECT_EQ(ui.Boxes().size(), boxes + c.boxes.size());
        EXPECT_EQ(Athlete().m_id, CString(c.id));
        EXPECT_EQ(Slots(Athlete()), c.slots);
        EXPECT_EQ(Slots(AthleteOnDisk()), c.slots);
        SendMark(*dlg);
        EXPECT_TRUE(m_board.Shows(c.board)) << m_board.m_peer.Received().Text();
        dlg->DestroyWindow();
    }
}

// The board names the athlete the document holds, however the questions are answered and
// whatever the command then does. 104 typed over 109's X X O at 2.20 and the bar raised to 2.25:
// No to "Is 104 the next athlete?" stores the corrected ID, and Cancel on the height puts the bar
// back. 104 typed over 109's X X X with the bar height selected, Make, No: the corrected ID is
// stored before "Please make a selection.".
TEST_F(MarkDataStoreAsks, TheBoardNamesTheAthleteTheDocumentHoldsWhateverIsAnswered)
{
    const std::vector<int> h220 = {KeyDigit2, KeyPoint, KeyDigit2, KeyDigit0};
    const std::vector<int> h180 = {KeyDigit1, KeyPoint, KeyDigit8, KeyDigit0};
    const char16_t* next = u"Is 104 the next athlete?";
    const char16_t* newHeight = u"Is 2.25 a new height for John Smith?";
    struct Case {
        const char* what;
        std::vector<int> bar;     // 109's height
        std::vector<int> buttons; // and what he did at it
        const char* shown;
        bool raise; // the bar raised to 2.25, or Make
        std::vector<std::pair<int, const char16_t*>> boxes;
        const char16_t* last;
        double barAfter;
        std::vector<int32_t> slots;
        const char* frame;
    };
    const Case cases[] = {
        {"the bar raised, No, Cancel", h220, {1448, 1448, 1447}, "<MARK 2.20 XXO>", true,
         {{IDNO, next}, {IDCANCEL, newHeight}}, u"Smith", 2.20, {X, X, O}, "<ID 104><NAME Smith><MARK 2.20 XXO>"},
        {"the bar raised, No, No", h220, {1448, 1448, 1447}, "<MARK 2.20 XXO>", true,
         {{IDNO, next}, {IDNO, newHeight}}, u"Smith", 2.25, {X, X, O}, "<ID 104><NAME Smith><MARK 2.25 XXO>"},
        {"the bar raised, Yes", h220, {1448, 1448, 1447}, "<MARK 2.20 XXO>", true, {{IDYES, next}}, u"Clark", 2.25,
         {_, _, _}, "<ID 104><NAME Clark><MARK 2.25 >"},
        {"Make on the bar height, No", h180, {1448, 1448, 1448}, "<MARK 1.80 XXX>", false,
         {{IDNO, next}, {IDOK, u"Please make a selection."}}, u"Smith", 1.80, {X, X, X},
         "<ID 104><NAME Smith><MARK 1.80 XXX>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto dlg = OpenWithoutEarlierEvent();
        HighJumpOf109(*dlg, c.bar, c.buttons, c.shown);
        ui.Type(dlg.get(), 1090, u"104");
        const size_t boxes = ui.Boxes().size();
        if (c.raise) {
            std::vector<int> keys(8, KeyBackspace);
            for (int key : {KeyDigit2, KeyPoint, KeyDigit2, KeyDigit5, KeyEnter})
                keys.push_back(key);
            ExpectKeypad(keys);
        }
        for (const auto& box : c.boxes)
            ui.ExpectBox(box.first, box.second);
        if (c.raise)
            ui.ClickCell(dlg.get(), 1423, 1, 0);
        else
            ui.Click(dlg.get(), 1447);
        ASSERT_EQ(ui.Boxes().size(), boxes + c.boxes.size());
        for (const CAthlete& athlete : {Athlete(), AthleteOnDisk()}) {
            EXPECT_EQ(athlete.m_id, CString(u"104"));
            EXPECT_EQ(athlete.m_lastName, CString(c.last));
            EXPECT_EQ(Slots(athlete), c.slots);
        }
        EXPECT_DOUBLE_EQ(doc.GetFlight(0, 0, 0).m_vertical.m_barHeights[0], c.barAfter);
        EXPECT_DOUBLE_EQ(BarOnDisk(), c.barAfter);
        EXPECT_TRUE(m_board.LastFrameStartsWith(c.frame)) << m_board.m_peer.Received().Text();
        dlg->DestroyWindow();
    }
}

// Cancel on the question that Send Mark asks runs no Send Mark: 110 typed over 109's pass, Cancel,
// and the board gets no frame until the next post (109's last name corrected and sent).
TEST_F(MarkDataStoreAsks, SendMarkCancelledOnTheQuestionSendsNothing)
{
    auto dlg = OpenWithoutEarlierEvent();
    PassAt170(*dlg);
    const size_t boardBefore = m_board.m_peer.Received().Text().size();
    Type110(*dlg, Step::SendMark, IDCANCEL);
    SendMark(*dlg);
    ASSERT_EQ(dlg->GetDlgItemText(1090), CString(u"109"));
    theScoreboards->RunCycle(1000);
    ui.Type(dlg.get(), 1091, u"Smyth");
    SendMark(*dlg);
    ASSERT_TRUE(m_board.LastFrameStartsWith("<ID 109><NAME Smyth><MARK 1.70 ->")) << m_board.m_peer.Received().Text();
    EXPECT_EQ(m_board.m_peer.Received().Text().find("<ID", boardBefore), m_board.m_peer.Received().Text().rfind("<ID"))
        << m_board.m_peer.Received().Text().substr(boardBefore);
    dlg->DestroyWindow();
}

// The jump-board chooser is the shown athlete's: 110 typed over 109's triple jump is asked about
// before it opens. Cancel: it does not open, and 109 stays; Yes: it opens for 110, whom the board
// already names.
TEST_F(MarkDataStoreAsks, TheJumpBoardIsChosenOnceTheTypedIdIsSettled)
{
    for (int answer : {IDCANCEL, IDYES}) {
        SCOPED_TRACE(answer);
        auto dlg = OpenWithoutEarlierEvent();
        TripleJumpOf109(*dlg);
        ui.Type(dlg.get(), 1090, u"110");
        const size_t boxes = ui.Boxes().size();
        const size_t dialogs = ui.Dialogs().size();
        ui.ExpectBox(answer, u"Is 110 the next athlete?");
        bool chooserFor110 = false;
        if (answer == IDYES)
            ui.ExpectDialog(197, [&](CDialog& chooser) {
                chooserFor110 = Athlete().m_id == CString(u"110") && m_board.LastFrameStartsWith("<ID 110><NAME Young>");
                ui.Click(&chooser, IDOK);
            });
        ui.Click(dlg.get(), CLiteMarkDataDlg::IdJumpBoard);
        EXPECT_EQ(ui.Boxes().size(), boxes + 1);
        EXPECT_EQ(ui.Dialogs().size(), dialogs + (answer == IDYES ? 1 : 0));
        EXPECT_EQ(chooserFor110, answer == IDYES) << m_board.m_peer.Received().Text();
        EXPECT_EQ(Athlete().m_id, CString(answer == IDYES ? u"110" : u"109"));
        EXPECT_EQ(dlg->GetDlgItemText(1090), CString(answer == IDYES ? u"110" : u"109"));
        dlg->DestroyWindow();
    }
}

// A mark kept across a change of event type must be one the new type can have: 140.00 in the
// discus, Long Jump chosen: the bound's box, and the discus and its mark stay.
TEST_F(MarkDataStoreAsks, AChangeOfEventTypeKeepsNoMarkBeyondTheNewTypesBound)
{
    auto dlg = OpenWithoutEarlierEvent();
    ui.Select(dlg.get(), 1432, 6); // Discus Throw
    Name109(*dlg);
    ExpectKeypad({KeyDigit1, KeyDigit4, KeyDigit0, KeyPoint, KeyDigit0, KeyDigit0, KeyEnter});
    ui.Click(dlg.get(), 1425);
    ASSERT_DOUBLE_EQ(Athlete().m_marks[0].m_value, 140.0);
    const size_t boxes = ui.Boxes().size();
    ui.ExpectBox(IDOK, u"No competition has a mark beyond 30");
    ui.Select(dlg.get(), 1432, 2); // Long Jump
    EXPECT_EQ(ui.Boxes().size(), boxes + 1);
    EXPECT_EQ(ListSelection(*dlg), 6);
    EXPECT_EQ(doc.GetRound(0, 0).m_eventType, static_cast<EventTypeCode>(EventDiscusThrow));
    EXPECT_DOUBLE_EQ(Athlete().m_marks[0].m_value, 140.0);
    SendMark(*dlg);
    EXPECT_TRUE(m_board.Shows("<ID 109><NAME Smith><MARK 140.00 >")) << m_board.m_peer.Received().Text();
    // A type whose bound holds it is taken.
    ui.Select(dlg.get(), 1432, 7); // Javelin Throw
    EXPECT_EQ(doc.GetRound(0, 0).m_eventType, static_cast<EventTypeCode>(EventJavelinThrow));
    EXPECT_DOUBLE_EQ(Athlete().m_marks[0].m_value, 140.0);
    dlg->DestroyWindow();
}


// A change of event type asks the ID question before it checks the kept mark's bound: 110 typed
// over 109's 140.00 in the discus, Long Jump chosen. Yes starts 110 empty, so Long Jump is taken
// without the bound's box; No corrects the ID, and then the bound keeps the discus; Cancel keeps
// all of it.
TEST_F(MarkDataStoreAsks, AChangeOfEventTypeAsksTheIdQuestionBeforeTheBound)
{
    struct Case {
        const char* what;
        int answer;
        bool bound; // the bound's box comes after the question
        const char16_t* id;
        EventTypeCode type;
        double value;
        const char* frame;
    };
    const Case cases[] = {
        {"Yes", IDYES, false, u"110", EventLongJump, 0, "<ID 110><NAME Young>"},
        {"No", IDNO, true, u"110", EventDiscusThrow, 140.0, "<ID 110><NAME Smith><MARK 140.00 >"},
        {"Cancel", IDCANCEL, false, u"109", EventDiscusThrow, 140.0, "<ID 109><NAME Smith><MARK 140.00 >"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto dlg = OpenWithoutEarlierEvent();
        ui.Select(dlg.get(), 1432, 6); // Discus Throw
        Name109(*dlg);
        ExpectKeypad({KeyDigit1, KeyDigit4, KeyDigit0, KeyPoint, KeyDigit0, KeyDigit0, KeyEnter});
        ui.Click(dlg.get(), 1425);
        SendMark(*dlg);
        ASSERT_TRUE(m_board.Shows("<ID 109><NAME Smith><MARK 140.00 >")) << m_board.m_peer.Received().Text();
        ui.Type(dlg.get(), 1090, u"110");
        const size_t boxes = ui.Boxes().size();
        ui.ExpectBox(c.answer, u"Is 110 the next athlete?");
        if (c.bound)
            ui.ExpectBox(IDOK, u"No competition has a mark beyond 30");
        ui.Select(dlg.get(), 1432, 2); // Long Jump
        ASSERT_EQ(ui.Boxes().size(), boxes + (c.bound ? 2 : 1));
        EXPECT_EQ(ui.Boxes()[boxes].text.Find(u"Is 110 the next athlete?"), 0);
        EXPECT_EQ(ListSelection(*dlg), c.type == EventLongJump ? 2 : 6);
        EXPECT_EQ(doc.GetRound(0, 0).m_eventType, static_cast<EventTypeCode>(c.type));
        EXPECT_EQ(Athlete().m_id, CString(c.id));
        EXPECT_DOUBLE_EQ(Athlete().m_marks[0].m_value, c.value);
        EXPECT_TRUE(m_board.LastFrameStartsWith(c.frame)) << m_board.m_peer.Received().Text();
        dlg->DestroyWindow();
    }
}

} // namespace

// A change of units discards the shown result rather than convert it, so over a recorded one (a
// mark, a foul, a pass, an attempt at the bar) it asks first. Cancel, the answer Enter, Esc and the
// close box give, and No change nothing: the radio back on Metric, the grid, the document file's bytes
// and the board's frames as they were. Yes discards the value (the mark, or the bar height with
// its X kept) and the board shows that. With nothing recorded it asks nothing.
TEST_F(MarkDataQuestions, AChangeOfUnitsOverARecordedResultAsksFirst)
{
    struct Result {
        const char* what;
        int eventType;            // entry of the list
        std::vector<int> buttons; // recorded after Find
        const char* frame;        // what the board shows of it
        const char* discarded;    // the board's frame after Yes
        const char16_t* asked;    // the box
        const char16_t* yes;      // what it says Yes does
        const char16_t* no;       // and No
    };
    const char16_t* result = u"Change to English and discard the result shown for Ann Lee?";
    const char16_t* yesResult = u"Yes discards it: a change of units does not convert it.";
    const char16_t* noResult = u"No keeps the result and the units.";
    const std::vector<int> keypad15 = {KeyDigit1, KeyDigit5, KeyPoint, KeyDigit0, KeyDigit0, KeyEnter};
    const Result results[] = {
        {"a mark", 4, {1425}, "<ID 101><NAME Lee><MARK 15.00 >", "<ID 101><NAME Lee><MARK  ", result, yesResult,
         noResult},
        {"a foul", 2, {1427}, "<ID 101><NAME Lee><MARK X>", "<ID 101><NAME Lee><MARK  ", result, yesResult, noResult},
        {"a pass", 2, {1428}, "<ID 101><NAME Lee><MARK ->", "<ID 101><NAME Lee><MARK  ", result, yesResult, noResult},
        // The bar height goes; the X stays with the height it was made at, and the board shows it.
        {"an attempt at the bar", 1, {1448}, "<ID 101><NAME Lee><MARK 1.70 X>", "<ID 101><NAME Lee><MARK 0'00   \" X>",
         u"Change to English and discard the bar height shown for Ann Lee?",
         u"Yes clears the bar height: a change of units does not convert it. The attempts stay with the height "
         u"they were made at; type it again in English to go on with them.",
         u"No keeps the bar height and the units."},
        {"nothing recorded", 2, {}, "<ID 101><NAME Lee><MARK  ", "<ID 101><NAME Lee><MARK  ", result, yesResult,
         noResult},
    };
    const int answers[] = {CHeadlessBackend::PressEnter, CHeadlessBackend::PressEscape, CHeadlessBackend::CloseTheBox,
                           IDNO, IDCANCEL, IDYES};
    for (const Result& r : results) {
        for (int answer : answers) {
            SCOPED_TRACE(std::string(r.what) + ", answer " + std::to_string(answer));
            auto dlg = OpenWithoutEarlierEvent();
            ui.Select(dlg.get(), 1432, r.eventType);
            ui.Type(dlg.get(), 1090, u"101");
            ui.Click(dlg.get(), 1072); // Find: Ann Lee
            if (r.eventType == 1)
                SetBar(*dlg, {KeyDigit1, KeyPoint, KeyDigit7, KeyDigit0});
            for (int button : r.buttons) {
                if (button == 1425)
                    ExpectKeypad(keypad15);
                ui.Click(dlg.get(), button);
            }
            SendMark(*dlg);
            ASSERT_TRUE(m_board.LastFrameStartsWith(r.frame)) << m_board.m_peer.Received().Text();
            const std::vector<std::string> row = Row(*dlg);
            const vxtest::Bytes file = vxtest::ReadBytes(doc.GetDataFilePath());
            // Within the frame the board shows (the rest of it may still be on its way).
            const size_t from = m_board.m_peer.Received().Text().rfind("<ID ") + 1;
            const size_t boxes = ui.Boxes().size();
            const bool recorded = !r.buttons.empty();

            if (recorded)
                ui.ExpectBox(answer, r.asked);
            ui.Click(dlg.get(), CLiteMarkDataDlg::IdEnglish);
            ASSERT_EQ(ui.Boxes().size(), boxes + (recorded ? 1 : 0));
            if (recorded) {
                const BoxRecord& box = ui.Boxes().back();
                EXPECT_EQ(box.text.Find(r.asked), 0);
                EXPECT_NE(box.text.Find(r.yes), -1) << box.text.ToUtf8();
                EXPECT_NE(box.text.Find(r.no), -1) << box.text.ToUtf8();
                EXPECT_NE(box.text.Find(u"Cancel puts the units back."), -1);
                ExpectThreeAnswers(box);
            }
            // The host's cycle sends whatever the click posted, before anything the test sends.
            theScoreboards->RunCycle(1000);

            if (recorded && answer != IDYES) {
                EXPECT_EQ(dlg->m_units, 0);
                EXPECT_EQ(dlg->IsDlgButtonChecked(CLiteMarkDataDlg::IdMetric), BST_CHECKED);
                EXPECT_EQ(dlg->IsDlgButtonChecked(CLiteMarkDataDlg::IdEnglish), BST_UNCHECKED);
                EXPECT_EQ(doc.GetFlight(0, 0, 0).m_units, UnitsMetric);
                EXPECT_EQ(doc.m_displayUnits, 0);
                EXPECT_EQ(Row(*dlg), row);
                EXPECT_TRUE(vxtest::SameBytes(file, vxtest::ReadBytes(doc.GetDataFilePath())));
                ExpectOnlyShownUntilTheNameCorrected(*dlg, r.frame, from);
                continue;
            }
            // Yes, or nothing to lose: the units change and the value goes, not converted.
            EXPECT_EQ(dlg->m_units, 1);
            EXPECT_EQ(doc.GetFlight(0, 0, 0).m_units, UnitsImperial);
            const CAthlete onDisk = AthleteOnDisk();
            ASSERT_EQ(onDisk.m_marks.GetSize(), 1);
            if (r.eventType == 1) {
                EXPECT_DOUBLE_EQ(BarOnDisk(), 0);
                EXPECT_EQ(Slots(onDisk), (std::vector<int32_t>{X, _, _}));
            } else {
                EXPECT_DOUBLE_EQ(onDisk.m_marks[0].m_value, 0);
            }
            EXPECT_TRUE(m_board.LastFrameStartsWith(r.discarded)) << m_board.m_peer.Received().Text().substr(from);
        }
    }
}

// What the event, round and flight numbers and the attempt number store is what they show: a text
// the number cannot hold as typed is refused with a box, the stored number shown again and nothing
// stored (the command, Foul or Find, does not run; the attempt dialog stays open); a number is
// stored.
TEST_F(MarkDataQuestions, ANumberFieldStoresWhatItShowsOrRefuses)
{
    struct Case {
        const char16_t* typed;
        bool refused;
        int stored; // when not refused
    };
    const Case cases[] = {
        {u"abc", true, 0},        {u"99999999999", true, 0}, {u"12x", true, 0}, {u"12", false, 12},
        {u" 7 ", false, 7},       {u"2147483647", false, 2147483647},
    };
    struct Field {
        int edit;
        const char16_t* name;
        int& (*number)(CVextraDoc&);
    };
    const Field fields[] = {
        {1085, u"Event #", [](CVextraDoc& d) -> int& { return d.GetEvent(0).m_number; }},
        {1086, u"Round #", [](CVextraDoc& d) -> int& { return d.GetRound(0, 0).m_number; }},
        {1087, u"Flight #", [](CVextraDoc& d) -> int& { return d.GetFlight(0, 0, 0).m_number; }},
    };
    struct Command {
        int button;
        const char* name;
    };
    const Command commands[] = {{1427, "Foul"}, {1072, "Find"}};
    for (const Case& c : cases) {
        for (const Field& f : fields)
            for (const Command& command : commands) {
                SCOPED_TRACE(CString(f.name).ToUtf8() + " typed \"" + CString(c.typed).ToUtf8() + "\", then " +
                             command.name);
                auto dlg = OpenWithoutEarlierEvent();
                ui.Select(dlg.get(), 1432, 2); // Long Jump
                ui.Type(dlg.get(), 1090, u"101");
                ui.Click(dlg.get(), 1072);
                const vxtest::Bytes file = vxtest::ReadBytes(doc.GetDataFilePath());
                ui.Type(dlg.get(), f.edit, c.typed);
                if (c.refused)
                    ui.ExpectBox(IDOK, CString(f.name) + u" cannot be \"" + c.typed + u"\".");
                ui.Click(dlg.get(), command.button);
                const bool foul = command.button == 1427;
                if (c.refused) {
                    EXPECT_EQ(f.number(doc), 1);
                    EXPECT_EQ(dlg->GetDlgItemText(f.edit), CString(u"1"));
                    EXPECT_DOUBLE_EQ(Athlete().m_marks[0].m_value, 0); // the foul not recorded
                    EXPECT_TRUE(vxtest::SameBytes(file, vxtest::ReadBytes(doc.GetDataFilePath())));
                } else {
                    EXPECT_EQ(f.number(doc), c.stored);
                    EXPECT_DOUBLE_EQ(Athlete().m_marks[0].m_value, foul ? MarkFoul : 0);
                    CVextraDoc back;
                    back.SetDataFolder(doc.GetDataFolder());
                    ASSERT_TRUE(back.LoadDataFile());
                    EXPECT_EQ(f.number(back), c.stored);
                }
                dlg->DestroyWindow();
            }

        SCOPED_TRACE("Attempt # typed \"" + CString(c.typed).ToUtf8() + "\"");
        auto dlg = OpenWithoutEarlierEvent();
        ui.Select(dlg.get(), 1432, 2); // Long Jump
        ui.Type(dlg.get(), 1090, u"101");
        ui.Click(dlg.get(), 1072);
        CString shownAfterRefusal;
        ui.ExpectDialog(2291, [&](CDialog& set) {
            ui.Type(&set, 1451, c.typed);
            if (c.refused)
                ui.ExpectBox(IDOK, CString(u"Attempt # cannot be \"") + c.typed + u"\".");
            ui.Click(&set, IDOK);
            if (c.refused) {
                shownAfterRefusal = set.GetDlgItemText(1451);
                ui.Click(&set, IDCANCEL);
            }
        });
        ui.ClickCell(dlg.get(), 1423, 1, 0);
        const int expected = c.refused ? 1 : c.stored;
        EXPECT_EQ(Athlete().m_marks[0].m_attemptNumber, expected);
        EXPECT_EQ(Row(*dlg)[0], std::to_string(expected));
        if (c.refused) {
            EXPECT_EQ(shownAfterRefusal, CString(u"1"));
        }
        dlg->DestroyWindow();
    }
}
