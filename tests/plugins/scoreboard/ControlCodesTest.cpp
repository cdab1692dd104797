/*
 * Checks the scoreboard's control-code pass, its argument parser and its line formatter against
 * exact text and register values. Each CodeCase seeds a zeroed register array from its before map,
 * runs one line through ScoreboardCodes::ApplyControlCodes, then compares the output and only the
 * registers named in after. Both sides of each text comparison go through Printable, so a failing
 * case shows non-printing units as numbers. Separate tests cover registers carried from one line
 * to the next, the single-byte and two-byte text modes, ParseCode's argument forms, and how
 * LineFormat's escaped values pass the code pass unchanged.
 */
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

#include "plugins/scoreboard/LineFormat.h"
#include "plugins/scoreboard/ScoreboardCodes.h"

namespace {

using Regs = std::map<int, int32_t>;

// One table row: before seeds registers by index, and after lists the only registers checked, so a
// register left out of after may end with any value.
struct CodeCase {
    const char* name;
    std::u16string input;
    Regs before;
    std::u16string expected;
    Regs after;
};

// Test names show the case's name, not its raw bytes.
void PrintTo(const CodeCase& c, std::ostream* os) { *os << c.name; }


// Keeps printable ASCII from 0x20 to 0x7E and writes every other unit as its decimal value in
// angle brackets, so "A\rB" becomes "A<13>B".
std::string Printable(const std::u16string& s)
{
    std::string out;
    for (char16_t c : s) {
        if (c >= 0x20 && c < 0x7F)
            out.push_back(static_cast<char>(c));
        else
            out += "<" + std::to_string(static_cast<int>(c)) + ">";
    }
    return out;
}

class ControlCodes : public ::testing::TestWithParam<CodeCase> {};

TEST_P(ControlCodes, BuildsExactOutputAndRegisters)
{
    const CodeCase& c = GetParam();
    // Every register starts at zero and only those in before are set; each index in before must be
    // below kRegisterCount, as the array is indexed without a check.
    int32_t regs[ScoreboardCodes::kRegisterCount] = {};
    for (auto [n, v] : c.before)
        regs[n] = v;
    CString out;
    ScoreboardCodes::ApplyControlCodes(CString(c.input), out, regs);
    EXPECT_EQ(Printable(c.expected), Printable(out.str())) << c.name;
    for (auto [n, v] : c.after)
        EXPECT_EQ(v, regs[n]) << c.name << " R" << n;
}

// Worked examples: in "division truncates" X is 3 and R0 is -10, so R0 becomes -3, rounded toward
// zero; in "shift left mod 32" X is 0x21, which is 33, and 33 mod 32 is 1, so R0 goes from 1 to 2;
// in "O little endian" the first unit keeps all 16 bits of 0x1234 and the second holds it shifted
// right by 8, 0x12.
const CodeCase kCases[] = {
    // Hexadecimal escapes: lower case only, upper case starts a command.
    {"lower hex escape", uR"(A\0dB)", {}, u"A\rB", {}},
    {"upper hex is a command", uR"(\0D)", {}, u"D", {}},
    {"escaped backslash", uR"(a\5cb)", {}, u"a\\b", {}},
    {"upper 5C", uR"(\5C)", {}, u"C", {}},
    {"lone backslash at end", uR"(AB\)", {}, u"AB", {}},
    // Registers and the operand rule.
    {"= takes X", uR"(\X7\=3)", {}, u"", {{3, 7}}},
    {"= without X takes 1", uR"(\=3)", {}, u"", {{3, 1}}},
    {"U selects a register operand", uR"(\U4\+5)", {{4, 9}, {5, 1}}, u"", {{5, 10}, {4, 9}}},
    {"Xi reads a register", uR"(\X5\=2\Xi2\=3)", {}, u"", {{2, 5}, {3, 5}}},
    {"Ui then operand is R[U]", uR"(\X5\=2\Ui2\=3)", {{5, 42}}, u"", {{3, 42}}},
    {"division truncates", uR"(\X3\/0)", {{0, -10}}, u"", {{0, -3}}},
    {"division by zero", uR"(\X0\/0)", {{0, 10}}, u"", {{0, 0}}},
    {"remainder keeps sign", uR"(\X3\#0)", {{0, -10}}, u"", {{0, -1}}},
    {"remainder by zero", uR"(\X0\#0)", {{0, 10}}, u"", {{0, 0}}},
    {"not", uR"(\~0)", {{0, 7}}, u"", {{0, -8}}},
    {"shift left mod 32", uR"(\X\21\<0)", {{0, 1}}, u"", {{0, 2}}},
    {"shift right keeps sign", uR"(\X1\>0)", {{0, -8}}, u"", {{0, -4}}},
    {"wrapping add", uR"(\+0)", {{0, 2147483647}}, u"", {{0, -2147483647 - 1}}},
    {"and or xor", uR"(\X\0c\&0\X1\|1\X\ff\^2)", {{0, 10}, {1, 4}, {2, 15}}, u"", {{0, 8}, {1, 5}, {2, 240}}},
    {"scratch register reads 0", uR"(\X9\=\ff\Ui\ff\=1)", {}, u"", {{1, 0}}},
    {"not-hex argument is -1, scratch", uR"(\=\zz)", {}, u"", {{0, 0}}},
    // Cursor and editing.
    {"L inserts before", uR"(ABC\L1Z)", {}, u"ABZC", {}},
    {"L0 to start, R0 to end", uR"(ABC\L0Z\R0Y)", {}, u"ZABCY", {}},
    {"L clipped at start", uR"(AB\L9Z)", {}, u"ZAB", {}},
    {"B deletes before", uR"(ABCDE\B2Z)", {}, u"ABCZ", {}},
    {"B0 deletes all", uR"(ABCDE\B0Z)", {}, u"Z", {}},
    {"B with X keeps X", uR"(ABCDE\X1\B0)", {}, u"A", {}},
    {"D deletes at cursor", uR"(ABCDE\L3\D1Z)", {}, u"ABZDE", {}},
    {"D0 deletes to end", uR"(ABCDE\L3\D0)", {}, u"AB", {}},
    {"I pads to X", uR"(ABCD\X\0a\I0)", {}, u"ABCD      ", {}},
    {"I pads at cursor", uR"(ABCD\L2\X\0a\I0)", {}, u"AB      CD", {}},
    {"Ic fills with X", uR"(AB\X\2a\Ic3)", {}, u"AB***", {}},
    {"I plain count", uR"(AB\I3Z)", {}, u"ABZ   ", {}},
    {"I huge register count is bounded", uR"(\U0\I1)", {{0, 2147483647}}, std::u16string(65535, u' '), {}},
    // Numbers.
    {"O decimal zero padded", uR"(\U2\X3\O0)", {{0, 5}}, u"005", {}},
    {"O decimal longer moves by w", uR"(\U2\X3\O0Z)", {{0, 1234}}, u"123Z4", {}},
    {"O left decimal", uR"(\U4\X3\O0|)", {{0, -5}}, u"-00|5", {}},
    // Each unit keeps 16 bits of the shifted value; the wire takes the low byte.
    {"O little endian", uR"(\X2\O0)", {{0, 0x1234}}, u"\x1234\x12", {}},
    {"O big endian", uR"(\U1\X2\O0)", {{0, 0x1234}}, u"\x12\x1234", {}},
    {"O one unit keeps 16 bits", uR"(\O0)", {{0, 0x12345}}, u"\x2345", {}},
    {"O beyond 32 bits sign fills", uR"(\U1\X6\O0)", {{0, -2}}, u"\xFFFF\xFFFF\xFFFF\xFFFF\xFFFF\xFFFE", {}},
    {"S decimal", uR"(123abc\L0\X3\S0)", {}, u"123abc", {{0, 123}}},
    {"S decimal sign", uR"(-42\L0\X5\S0)", {}, u"-42", {{0, -42}}},
    {"S decimal none keeps", uR"(ab\L0\X2\S0)", {{0, 9}}, u"ab", {{0, 9}}},
    {"S little endian", uR"(\34\12\L0\U1\X2\S0)", {}, u"\x34\x12", {{0, 0x1234}}},
    {"S big endian", uR"(\34\12\L0\U2\X2\S0)", {}, u"\x34\x12", {{0, 0x3412}}},
    {"S beyond end reads 0", uR"(\34\L0\U1\X4\S0)", {}, u"\x34", {{0, 0x34}}},
    // Checksums over the output from its start.
    {"xmodem", uR"(123456789\L0\F0\R0\U1\X2\O0)", {}, u"123456789\x31\x31C3", {{0, 0x31C3}}},
    {"xor", uR"(123456789\L0\U1\F0)", {}, u"123456789", {{0, 0x31}}},
    {"sum", uR"(123456789\L0\U2\F0)", {{0, 1}}, u"123456789", {{0, 0x1DE}}},
    {"crc16 reflected", uR"(123456789\L0\U3\F0)", {{1, 0xA001}}, u"123456789", {{0, 0xBB3D}}},
    {"crc16 reflected start", uR"(123456789\L0\U3\F0)", {{0, 0xFFFF}, {1, 0xA001}}, u"123456789", {{0, 0x4B37}}},
    {"crc32 reflected", uR"(123456789\L0\U4\F0)", {{0, -1}, {1, static_cast<int32_t>(0xEDB88320u)}}, u"123456789", {{0, 0x340BC6D9}}},
    {"F limited by X", uR"(123456789\L0\X3\U1\F0)", {}, u"123456789", {{0, 0x31 ^ 0x32 ^ 0x33}}},
    {"F counts from start, not cursor", uR"(123456789\L3\U1\F0)", {}, u"123456789", {{0, 0x31 ^ 0x32 ^ 0x33}}},
    {"R9 polynomial is scratch", uR"(A\L0\U3\F9)", {{9, 0x1234}}, u"A", {{9, 0x12}}},
    // Halts.
    {"He stops", uR"(AB\X5\He1CD)", {{1, 5}}, u"AB", {}},
    {"He does not stop", uR"(AB\He1CD)", {{1, 5}}, u"ABCD", {}},
    {"Hg", uR"(AB\X4\Hg1CD)", {{1, 5}}, u"AB", {}},
    {"Hl not", uR"(AB\X4\Hl1CD)", {{1, 5}}, u"ABCD", {}},
    {"Hm via U", uR"(AB\U2\Hm1CD)", {{1, 5}, {2, 5}}, u"AB", {}},
    {"H without modifier never", uR"(AB\H1CD)", {}, u"ABCD", {}},
    // Digit transforms.
    {"seven segments", uR"(18x\L0\P2)", {}, std::u16string(u"\x79\x00\xFF", 3), {}},
    {"digit addressing", uR"(12a\L0\P1)", {{1, 3}}, u"\x3E\x4D\x50", {{1, 6}}},
    {"reverse", uR"(ABC\L0\P0)", {}, u"CBA", {}},
    {"reverse limited", uR"(ABCD\L0\X2\P0)", {}, u"BACD", {}},
    // Missing arguments keep U and X; a command with an argument resets them.
    {"missing argument keeps U", uR"(\U1\ZQ\X2\O0)", {{0, 0x0102}}, u"Q\x01\x0102", {}},
    {"unknown command resets U", uR"(\U1\Z1\X2\O0)", {{0, 0x0102}}, u"\x0102\x01", {}},
};

INSTANTIATE_TEST_SUITE_P(Table, ControlCodes, ::testing::ValuesIn(kCases));

// The same array goes to both calls, so the two \+3 commands (no X, operand 1) leave R3 at 2; U2
// selects decimal and X2 a width of two, so O3 writes "02".
TEST(ControlCodes, RegistersPersistAcrossLines)
{
    int32_t regs[10] = {};
    CString out;
    ScoreboardCodes::ApplyControlCodes(CString(uR"(\+3)"), out, regs);
    ScoreboardCodes::ApplyControlCodes(CString(uR"(\+3\U2\X2\O3)"), out, regs);
    EXPECT_EQ(u"02", out.str());
}

// One byte a character: the line's text goes in as the bytes it goes out as; the codes' own
// characters stay as they are made (a number beyond 0xFF keeps its low byte on the wire).
TEST(ControlCodes, SingleByteTakesTheTextAsItsBytes)
{
    // Š, ć and – lie beyond Latin-1: in single-byte mode they go out as S, c and -, \5c still
    // makes a backslash, and O0 writes R0 as the units 0x0102 and 0x01; the U2 sum then counts
    // 0x0102 by its low byte 0x02.
    const CString line(uR"(Š\5cć–\X2\O0\L0\U2\F1)");
    int32_t regs[10] = {0x0102};
    CString out;
    ScoreboardCodes::ApplyControlCodes(line, out, regs, true);
    EXPECT_EQ(u"S\\c-\x0102\x01", out.str());
    EXPECT_EQ(regs[1], 'S' + '\\' + 'c' + '-' + 0x02 + 0x01);
    int32_t wide[10] = {0x0102};
    out.Empty();
    // In two-byte mode the text keeps its characters, yet the sum still takes each unit's low
    // byte: 0x60 from Š, 0x07 from ć and 0x13 from –.
    ScoreboardCodes::ApplyControlCodes(line, out, wide, false);
    EXPECT_EQ(u"Š\\ć–\x0102\x01", out.str());
    EXPECT_EQ(wide[1], 0x60 + '\\' + 0x07 + 0x13 + 0x02 + 0x01);
}

// A bare digit is a one-unit argument; a backslash takes the next two units as hex in either case,
// and a pair that is not hex still succeeds with value -1. Fewer than two units after a backslash,
// a non-digit or empty text fails and leaves pos at 0.
TEST(ParseCode, DigitHexAndNothing)
{
    struct Case { const char16_t* text; bool ok; int value; int consumed; };
    const Case cases[] = {
        {u"7x", true, 7, 1}, {u"\\1F", true, 31, 3}, {u"\\ff", true, 255, 3},
        {u"\\g1", true, -1, 3}, {u"\\1", false, 0, 0}, {u"x", false, 0, 0}, {u"", false, 0, 0},
    };
    for (const Case& c : cases) {
        int pos = 0, value = 0;
        EXPECT_EQ(c.ok, ScoreboardCodes::ParseCode(CString(c.text), pos, value)) << Printable(c.text);
        EXPECT_EQ(c.consumed, pos);
        if (c.ok) {
            EXPECT_EQ(c.value, value);
        }
    }
}

// Only %s is filled in, with its - flag, width and precision honoured and a 0 flag still padding
// with spaces; %% becomes %, every %s gets the same value, and any other conversion, a * width or
// a trailing lone % stays as written.
TEST(LineFormat, OnlyStringConversions)
{
    struct Case { const char* format; const char* value; const char* expected; };
    const Case cases[] = {
        {"[%s]", "abc", "[abc]"},
        {"[%5s]", "abc", "[  abc]"},
        {"[%-5s]", "abc", "[abc  ]"},
        {"[%.2s]", "abc", "[ab]"},
        {"[%-4.2s]", "abc", "[ab  ]"},
        {"[%05s]", "ab", "[   ab]"},
        {"100%% %s", "x", "100% x"},
        {"%d %x %n %s", "v", "%d %x %n v"},
        {"%*s", "v", "%*s"},
        {"%s/%s", "v", "v/v"},
        {"50%", "v", "50%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CString(c.expected), LineFormat::FormatLine(CString(c.format), CString(c.value), false)) << c.format;
}

// With escaping on, the backslash in "a\b" is written as \5c, yet the width of 5 is measured on
// the three original characters, so two spaces follow.
TEST(LineFormat, EscapedValueKeepsWidthOfItsOwnText)
{
    EXPECT_EQ(CString(uR"([a\5cb  ])"), LineFormat::FormatLine(CString("[%-5s]"), CString(uR"(a\b)"), true));
    // The escaped value comes out of the control-code pass as the original characters.
    int32_t regs[10] = {};
    CString out;
    // The escaped \He0 comes out as plain text, so it neither halts the line nor drops the X after
    // it.
    ScoreboardCodes::ApplyControlCodes(LineFormat::FormatLine(CString("%s"), CString(uR"(\He0X)"), true), out, regs);
    EXPECT_EQ(CString(uR"(\He0X)"), out);
}

// The timer fills twelve characters: the seconds or m:ss right-aligned in eight, then four spaces;
// 65 seconds shows as 1:05 and 720 as 12:00.
TEST(LineFormat, Timer)
{
    EXPECT_EQ(CString("       5    "), LineFormat::FormatTimer(5));
    EXPECT_EQ(CString("    1:05    "), LineFormat::FormatTimer(65));
    EXPECT_EQ(CString("   12:00    "), LineFormat::FormatTimer(720));
}

} // namespace
