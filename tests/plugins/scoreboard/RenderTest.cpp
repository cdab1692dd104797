#include <ostream>

#include <gtest/gtest.h>

#include "tests/plugins/scoreboard/ScoreboardFixture.h"

using sbtest::Board;
using sbtest::Competition;

namespace {

// Renders one script line of the Results section against an athlete context.
std::string RenderLine(const std::string& line, Competition& c, int athlete, int attempt, int units,
                       const std::vector<std::string>& settings = {}, CAthlete* next = nullptr)
{
    Board board({{"metric.ovb", ";;Results\n" + line + "\n"}}, settings);
    board->LoadScript(true);
    board->SetAttemptOverride(-1); // as every post sets it
    OVBRenderContext context;
    context.page = board->m_sections.FirstPage(OVB_Results);
    context.kind = OVBKindAthlete;
    context.event = &c.event;
    context.round = &c.Round();
    context.flight = &c.Flight();
    context.athlete = athlete >= 0 ? &c.Flight().m_athletes[athlete] : nullptr;
    context.next = next;
    context.units = units;
    context.attempt = attempt;
    board->RenderPage(context);
    return board.Take();
}

Competition LongJump()
{
    Competition c(EventLongJump);
    CAthlete& a = c.Add("123", "Smith", "Anna", "ABC Club", {7.45, MarkFoul, MarkNotEntered});
    a.m_marks[0].m_wind = 1.2;
    c.Add("7", "Lee", "", "ABC", {}, StatusNotCheckedIn);
    return c;
}

struct FieldCase {
    const char* line;
    int athlete;
    int attempt;
    std::vector<std::string> settings;
    std::string expected;
};

// Test names show the line and the text it should give, not the case's raw bytes.
void PrintTo(const FieldCase& f, std::ostream* os) { *os << f.line << " -> \"" << f.expected << '"'; }

class AthleteFields : public ::testing::TestWithParam<FieldCase> {};

TEST_P(AthleteFields, RenderExactText)
{
    const FieldCase& f = GetParam();
    Competition c = LongJump();
    EXPECT_EQ(f.expected, RenderLine(f.line, c, f.athlete, f.attempt, 0, f.settings)) << f.line;
}

const std::string k30(30, ' ');
const std::string k38(38, ' ');

INSTANTIATE_TEST_SUITE_P(Table, AthleteFields, ::testing::Values(
    FieldCase{R"(\140100% sure)", 0, 0, {}, "100% sure"},
    FieldCase{R"(\141[%s])", 0, 0, {}, "[    ]"},
    FieldCase{R"(\142[%s])", 0, 2, {}, "[3]"},
    FieldCase{R"(\142[%s])", 0, -1, {}, "[ ]"},
    FieldCase{R"(\143[%-5s])", 0, 0, {}, "[123  ]"},
    FieldCase{R"(\144[%s])", 0, 0, {}, "[Smith]"},
    FieldCase{R"(\144[%s])", 0, 0, {"IncludeFirst:Bool=1"}, "[Anna Smith]"},
    FieldCase{R"(\144[%s])", 1, 0, {"IncludeFirst:Bool=1"}, "[Lee]"},
    FieldCase{R"(\145[%s])", 0, 0, {"AffilAbbr:Bool=1"}, "[Club]"},
    FieldCase{R"(\145[%s])", 1, 0, {"AffilAbbr:Bool=1"}, "[ABC]"},
    FieldCase{R"(\146[%s])", 0, 0, {}, "[7.45 ]"},
    FieldCase{R"(\146[%s])", 0, 1, {}, "[X]"},
    FieldCase{R"(\146[%s])", 0, 2, {}, "[" + k30 + "]"},
    FieldCase{R"(\146[%s])", 0, 3, {}, "[" + k38 + "]"},
    FieldCase{R"(\146[%s])", 1, 0, {}, "[DNS ]"},
    FieldCase{R"(\147[%s])", 0, 0, {}, "[+1.2]"},
    FieldCase{R"(\147[%s])", 0, 1, {}, "[NW ]"},
    FieldCase{R"(\147[%s])", 1, 0, {}, "[" + std::string(34, ' ') + "]"},
    FieldCase{R"(\148[%s])", 0, 0, {}, "[24'05.50\"]"},
    FieldCase{R"(\148[%s])", 0, 1, {"OutputValidSim:Bool=1"}, "[]"},
    FieldCase{R"(\148[%s])", 0, 1, {}, "[X]"},
    FieldCase{R"(\149[%s])", 0, 0, {}, "[7.45 ]"},
    FieldCase{R"(\14\0b[%s])", 0, 0, {}, "[7.45,X," + k30 + "]"},
    FieldCase{R"(\14\0c[%s])", 0, 0, {}, "[+1.2,NW,NW]"},
    FieldCase{R"(\14\12[%s])", 0, 0, {}, "[]"},
    FieldCase{R"(\14\17[%s])", 0, 0, {}, "[Anna]"},
    FieldCase{R"(\14\18[%s])", 0, 0, {}, "[Smith]"},
    FieldCase{R"(\14\0d[%s])", 0, 0, {}, "[]"},
    // Lines that are skipped: no code, kind without field, kinds that send nothing.
    FieldCase{R"(x no code)", 0, 0, {}, ""},
    FieldCase{R"(\14)", 0, 0, {}, ""},
    FieldCase{R"(\121text)", 0, 0, {}, ""},
    FieldCase{R"(\181text)", 0, 0, {}, ""}));

TEST(Render, NextAthleteFields)
{
    Competition c = LongJump();
    CAthlete& next = c.Flight().m_athletes[1];
    next.m_place = 4;
    EXPECT_EQ("[4]", RenderLine(R"(\14\10[%s])", c, 0, 0, 0, {}, &next));
    EXPECT_EQ("[1]", RenderLine(R"(\14\11[%s])", c, 0, 0, 0, {}, &next));
    EXPECT_EQ("[7]", RenderLine(R"(\14\12[%s])", c, 0, 0, 0, {}, &next));
    EXPECT_EQ("[Lee]", RenderLine(R"(\14\16[%s])", c, 0, 0, 0, {}, &next));
}

// Every next-athlete field, with and without a next athlete, in a distance and a height event.
TEST(Render, NextAthleteFieldTable)
{
    Competition jump = LongJump();
    CAthlete& next = jump.Flight().m_athletes[0];
    Competition high(EventHighJump);
    CAthlete& jumper = high.Add("9", "High", "Hanna", "HJ");
    CMark cleared;
    cleared.m_attempts[0] = AttemptMiss;
    cleared.m_attempts[1] = AttemptClear;
    jumper.m_marks.Add(cleared);
    const struct {
        const char* line;
        Competition* c;
        CAthlete* next;
        int attempt;
        std::vector<std::string> settings;
        std::string expected;
    } cases[] = {
        {R"(\14\10[%s])", &jump, &next, 0, {}, "[    ]"},
        {R"(\14\11[%s])", &jump, &next, 2, {}, "[3]"},
        {R"(\14\11[%s])", &jump, &next, -1, {}, "[ ]"},
        {R"(\14\11[%s])", &high, &jumper, 0, {}, "[3]"},
        {R"(\14\13[%s])", &jump, &next, 0, {}, "[Smith]"},
        {R"(\14\13[%s])", &jump, &next, 0, {"IncludeFirst:Bool=1"}, "[Anna Smith]"},
        {R"(\14\14[%s])", &jump, &next, 0, {}, "[ABC Club]"},
        {R"(\14\14[%s])", &jump, &next, 0, {"AffilAbbr:Bool=1"}, "[Club]"},
        {R"(\14\15[%s])", &jump, &next, 0, {}, "[Anna]"},
        {R"(\14\16[%s])", &jump, nullptr, 0, {}, "[]"},
        {R"(\14\12[%s])", &jump, nullptr, 0, {}, "[]"},
        {R"(\14\0c[%s])", &high, nullptr, 0, {}, "[]"},
        {R"(\14\0b[%s])", &jump, nullptr, 0, {}, "[7.45,X," + std::string(30, ' ') + "]"},
    };
    for (const auto& f : cases)
        EXPECT_EQ(f.expected, RenderLine(f.line, *f.c, 0, f.attempt, 0, f.settings, f.next)) << f.line;
}

TEST(Render, OutsideValuesCannotRunControlCodes)
{
    Competition c(EventLongJump);
    c.Add(R"(1\He0)", R"(A\5cB\)", "", "");
    EXPECT_EQ(R"(1\He0|A\5cB\|end)", RenderLine("\\143%s|\n\\144%s|end", c, 0, 0, 0));
}

TEST(Render, EventFields)
{
    Competition c(EventLongJump, FinalFlightNumber, 1);
    Board board({{"metric.ovb", ";;ResultsHeader\n"
                                R"(\131<%s>)" "\n" R"(\132<%s>)" "\n" R"(\134<%s>)" "\n" R"(\135<%s>)" "\n"
                                R"(\136<%s>)" "\n" R"(\137<%s>)" "\n" R"(\138<%s>)" "\n" R"(\139<%s>)" "\n"}},
                {"Unofficial:String=UNOFF"});
    board->LoadScript(true);
    OVBRenderContext context;
    context.page = board->m_sections.FirstPage(OVB_ResultsHeader);
    context.kind = OVBKindEvent;
    context.event = &c.event;
    context.round = &c.Round();
    context.flight = &c.Flight();
    board->RenderPage(context);
    EXPECT_EQ("<UNOFF><Long Jump><12><2><Fin><English><Horizontal><>", board.Take());
    context.event = nullptr;
    board->RenderPage(context);
    EXPECT_EQ("<><><><><><><><>", board.Take());
}

TEST(Render, HeightEventCodesAndBarHeights)
{
    Competition c(EventHighJump);
    c.Flight().m_vertical.m_barHeights.Add(1.80);
    c.Flight().m_vertical.m_barHeights.Add(1.85);
    CAthlete& a = c.Add("9", "High", "Hanna", "HJ");
    CMark first;
    first.m_attempts[0] = AttemptClear;
    CMark second;
    second.m_attempts[0] = AttemptMiss;
    second.m_attempts[1] = AttemptMiss;
    second.m_attempts[2] = AttemptClear;
    a.m_marks.Add(first);
    a.m_marks.Add(second);
    EXPECT_EQ("[O,XXO]", RenderLine(R"(\14\0b[%s])", c, 0, 1, 0));
    EXPECT_EQ("[1.85 XXO]", RenderLine(R"(\146[%s])", c, 0, 1, 0));
    EXPECT_EQ("[1.85 ]", RenderLine(R"(\149[%s])", c, 0, 1, 0));
    EXPECT_EQ("[XXO]", RenderLine(R"(\14\0a[%s])", c, 0, 1, 0));
    EXPECT_EQ("[1.85 ]", RenderLine(R"(\146[%s])", c, 0, -1, 0));
    // A board in feet shows the attempts at the bar as one in metres does; field 9 shows none.
    EXPECT_EQ("[6'00.75\" XXO]", RenderLine(R"(\146[%s])", c, 0, 1, 1));
    EXPECT_EQ("[6'00.75\"]", RenderLine(R"(\149[%s])", c, 0, 1, 1));
    EXPECT_EQ("[1.85 XXO]", RenderLine(R"(\148[%s])", c, 0, 1, 1));
    EXPECT_EQ("[6'00.75\" XXO]", RenderLine(R"(\148[%s])", c, 0, 1, 0));
    // Three attempts recorded; a post without a new mark does not add one beyond three.
    EXPECT_EQ("[3]", RenderLine(R"(\142[%s])", c, 0, 1, 0));
    EXPECT_EQ("[2]", RenderLine(R"(\142[%s])", c, 0, 0, 0));
}

TEST(Render, TimerTextOnlyWhenChanged)
{
    Board board({{"metric.ovb", ";;TimeRunning\n1[%s]\n"}}, {"OutputAthleteTimer:Bool=1", "ResultsMode:Int=0"});
    board->SetAthleteTimer(65, 0, ScoreboardModeAthleteTimer);
    board.Step(1000);
    EXPECT_EQ("[    1:05    ]", board.Take());
    board.Step(1100);
    EXPECT_EQ("", board.Take());
    board->SetAthleteTimer(5, 0, ScoreboardModeAthleteTimer);
    board.Step(1200);
    EXPECT_EQ("[       5    ]", board.Take());
}

TEST(Render, CharModeSendsBothBytes)
{
    Board board({{"metric.ovb", ";;Initialization\n" R"(\100A\0d)" "\n"}}, {"CharMode:Int=1"});
    board->m_initRequested = 1;
    board.Step(10);
    EXPECT_EQ(std::string("A\0\r\0", 4), board.Take());
    EXPECT_EQ(0, board->m_initRequested);
}

// STX, the last name, ETX, then the sum of the frame's bytes as one byte: R5 cleared, the cursor to
// the start, the sum of the whole output into R5, the cursor back to the end, R5 written.
constexpr const char* kCheckedFrame = R"(\144\02%s\03\X0\=5\L0\U2\F5\R0\X1\O5)";

// In the single-byte code set a name beyond Latin-1 goes out as its base letters, and the checksum
// counts the bytes the board gets: 2 + "Simic" (83+105+109+105+99) + 3 = 506 = 0x1FA, low byte FA.
TEST(Render, SingleByteFrameSendsBaseLettersAndChecksumsThem)
{
    Competition c(EventLongJump);
    c.Add("1", "Šimić", "Țuțea", "Club");
    for (const char* setting : {"CharMode:Int=0", ""}) {
        SCOPED_TRACE(setting);
        const std::vector<std::string> settings = *setting ? std::vector<std::string>{setting} : std::vector<std::string>{};
        EXPECT_EQ(vxtest::Hex(vxtest::ToBytes("\x02Simic\x03\xFA")),
                  vxtest::Hex(vxtest::ToBytes(RenderLine(kCheckedFrame, c, 0, 0, 0, settings))));
    }
    EXPECT_EQ("[Tutea Simic]", RenderLine(R"(\144[%s])", c, 0, 0, 0, {"IncludeFirst:Bool=1"}));
}

// The two-byte code set sends every character whole, as it always did; the checksum keeps to the
// low bytes: 2 + 0x60 + 105+109+105 + 0x07 + 3 = 427 = 0x1AB.
TEST(Render, TwoByteFrameKeepsEveryCharacter)
{
    Competition c(EventLongJump);
    c.Add("1", "Šimić", "", "");
    EXPECT_EQ(vxtest::Hex(vxtest::ToBytes(std::string("\x02\0\x60\x01i\0m\0i\0\x07\x01\x03\0\xAB\x01", 16))),
              vxtest::Hex(vxtest::ToBytes(RenderLine(kCheckedFrame, c, 0, 0, 0, {"CharMode:Int=1"}))));
}

// Characters the codes make are bytes already: a number written as two bytes keeps its low byte
// even where the character's value lies beyond Latin-1 (0x150 would otherwise stand in as 'O').
TEST(Render, BytesMadeByTheCodesGoOutAsMade)
{
    Competition c(EventLongJump);
    c.Add("1", "A", "", "");
    EXPECT_EQ(std::string("<\x01\x50>"), RenderLine(R"(\140<\X\ff\=5\X\51\+5\U1\X2\O5>)", c, 0, 0, 0));
}

} // namespace
