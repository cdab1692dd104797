// Frames byte for byte, the code sets, the two scrambles, and cutting received text into frames.
#include <ostream>

#include <gtest/gtest.h>

#include "results/ResultsProtocol.h"
#include "tests/support/TestFiles.h"

using namespace results;

namespace {

// Joins byte pieces so each frame can be written as its separate parts. Pieces with NULs use W
// below, because a plain literal would stop at the first NUL.
std::string Bytes(std::initializer_list<std::string> parts)
{
    std::string out;
    for (const auto& p : parts)
        out += p;
    return out;
}

} // namespace

// A byte string literal with its NULs.
#define W(lit) std::string(lit, sizeof(lit) - 1)

// charMode 0 sends single bytes and 1 sends two bytes per unit. The case for mode 2 shows other
// values also send two bytes but checksum only the low byte. wire is the exact expected byte
// sequence.
struct FrameCase {
    const char* name;
    const char16_t* command;
    const char16_t* payload;
    bool withSize;
    bool withChecksum;
    int charMode;
    std::string wire;
};

// Test names show the case's name, not its raw bytes.
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class FrameBytes : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameBytes, MatchFixture)
{
    const FrameCase& c = GetParam();
    // Hex strings are compared so that a mismatch prints readable bytes.
    CString frame = BuildFrame(CString(c.command), CString(c.payload), c.withSize, c.withChecksum, c.charMode);
    std::string wire = EncodeChars(frame, c.charMode);
    EXPECT_EQ(vxtest::Hex(vxtest::ToBytes(wire)), vxtest::Hex(vxtest::ToBytes(c.wire))) << c.name;
}

// Checksum of SOH "SRQ" STX "12,1,1" ETX "CHK=": 1+83+82+81+2+285+3+275 = 812 = 0x32C.
INSTANTIATE_TEST_SUITE_P(
    Results, FrameBytes,
    ::testing::Values(
        FrameCase{"size, single byte", u"SRQ", u"12,1,1", true, false, 0,
                  Bytes({"\x01SRQ,PSZ=9\x02", "12,1,1", "\x03\x04"})},
        FrameCase{"checksum, single byte", u"SRQ", u"12,1,1", false, true, 0,
                  Bytes({"\x01SRQ\x02", "12,1,1", "\x03", "CHK=0000032C", "\x04"})},
        FrameCase{"size and checksum", u"SRQ", u"12,1,1", true, true, 0,
                  // 812 + ",PSZ=9" (44+80+83+90+61+57 = 415) = 1227 = 0x4CB
                  Bytes({"\x01SRQ,PSZ=9\x02", "12,1,1", "\x03", "CHK=000004CB", "\x04"})},
        FrameCase{"neither", u"RFQ", u"3,2,1", false, false, 0, Bytes({"\x01RFQ\x02", "3,2,1", "\x03\x04"})},
        FrameCase{"empty payload keeps no size or checksum", u"RFF", u"", true, true, 0,
                  W("\x01RFF\x02\x03\x04")},
        FrameCase{"empty payload, two bytes", u"RFF", u"", true, true, 1,
                  W("\x01\0R\0F\0F\0\x02\0\x03\0\x04\0")},
        FrameCase{"size, two bytes: 2n+3", u"SRQ", u"12,1,1", true, false, 1,
                  W("\x01\0S\0R\0Q\0,\0P\0S\0Z\0=\0" "1\0" "5\0\x02\0" "1\0" "2\0,\0" "1\0,\0" "1\0\x03\0\x04\0")},
        FrameCase{"two-byte checksum counts the high byte", u"RFF", u"\u0101", false, true, 1,
                  // 1+82+70+70+2+(1+1)+3+275 = 505 = 0x1F9
                  W("\x01\0R\0F\0F\0\x02\0\x01\x01\x03\0" "C\0H\0K\0=\0" "0\0" "0\0" "0\0" "0\0" "0\0" "1\0F\0" "9\0\x04\0")},
        FrameCase{"any other code set: two bytes, low-byte checksum", u"RFF", u"\u0101", false, true, 2,
                  // 1+82+70+70+2+1+3+275 = 504 = 0x1F8
                  W("\x01\0R\0F\0F\0\x02\0\x01\x01\x03\0" "C\0H\0K\0=\0" "0\0" "0\0" "0\0" "0\0" "0\0" "1\0F\0" "8\0\x04\0")},
        FrameCase{"single byte: beyond Latin-1 the base letters, counted as sent", u"RFF", u"Šimić–Ł“x”", true, true, 0,
                  // 1 + "RFF,PSZ=13" 680 + 2 + "Simic-L\"x\"" 810 + 3 + "CHK=" 275 = 1771 = 0x6EB
                  Bytes({"\x01RFF,PSZ=13\x02", "Simic-L\"x\"", "\x03", "CHK=000006EB", "\x04"})},
        FrameCase{"two bytes: every unit as it is", u"RFF", u"Š–", false, false, 1,
                  W("\x01\0R\0F\0F\0\x02\0\x60\x01\x13\x20\x03\0\x04\0")}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return "case" + std::to_string(info.index); });

TEST(ResultsProtocol, SizeCountsThePayloadOnly)
{
    // The size counts payload units plus three: 6 gives 9 in single-byte mode, while 2n+3 gives 15
    // for any nonzero mode, such as 7.
    EXPECT_EQ(FrameSize(6, 0), 9);
    EXPECT_EQ(FrameSize(6, 1), 15);
    EXPECT_EQ(FrameSize(6, 7), 15);
}

TEST(ResultsProtocol, AsciiChecksumIsTheSameInBothCodeSets)
{
    // Pure ASCII has zero high bytes, so the two-byte sum equals the single-byte sum.
    CString frame(u"\x01RFF\x02" u"1,2,3\rABC\r\x03" u"CHK=");
    EXPECT_EQ(FrameChecksum(frame, 0), FrameChecksum(frame, 1));
}

TEST(ResultsProtocol, TextOffsetKeepsEveryCharacterInOneByteAndClearOfFrameCharacters)
{
    // Every character from 9 to 255, except 0x80 to 0x9F, must stay below 256 after the offset,
    // avoid bytes 1 to 4 (SOH, STX, ETX, EOT) and come back exactly once the offset is removed.
    CString all;
    for (int c = 9; c < 256; ++c)
        if (c < 0x80 || c >= 0xA0)
            all += static_cast<char16_t>(c);
    CString sent = AddTextOffset(all);
    for (char16_t c : sent.str()) {
        EXPECT_LT(c, 256);
        EXPECT_TRUE(c < 1 || c > 4) << int(c);
    }
    EXPECT_EQ(RemoveTextOffset(sent), all);
}

// The offset is added to the byte that goes out, so the server takes back the base letters.
TEST(ResultsProtocol, TextOffsetTakesTheSingleByteStandIns)
{
    // Characters beyond Latin-1 come back as base letters: Š to S, ć to c, the dash to -, ț to t.
    const CString sent = AddTextOffset(CString(u"Šimić – ț"));
    for (char16_t c : sent.str()) {
        EXPECT_LT(c, 256);
        EXPECT_TRUE(c < 1 || c > 4) << int(c);
    }
    EXPECT_EQ(RemoveTextOffset(sent), CString(u"Simic - t"));
}

TEST(ResultsProtocol, HelloShiftIsUndone)
{
    CString shifted;
    for (char16_t c : std::u16string(u"Quaxel v3.22"))
        shifted += static_cast<char16_t>(c + HelloShift);
    // UnshiftHello takes HelloShift back off every character.
    EXPECT_EQ(UnshiftHello(shifted), CString(u"Quaxel v3.22"));
}

TEST(ResultsProtocol, DecoderSingleByteZeroExtends)
{
    CReplyDecoder d;
    // In single-byte mode each byte becomes one unit with a zero high byte, so 0xE9 gives U+00E9.
    EXPECT_EQ(d.Decode("\x01\xE9z", 3, 0), CString(u"\x01\u00E9z"));
}

TEST(ResultsProtocol, DecoderKeepsAnOddByteForTheNextPiece)
{
    CReplyDecoder d;
    std::string wire("A\0\x01\x01" "B\0", 6);
    // Two-byte units are read low byte first. The first 3 bytes give "A" and leave \x01 pending,
    // which the next piece completes as U+0101 before "B".
    CString got = d.Decode(wire.data(), 3, 1);
    EXPECT_EQ(got, CString(u"A"));
    EXPECT_TRUE(d.HasPendingByte());
    got += d.Decode(wire.data() + 3, 3, 1);
    EXPECT_EQ(got, CString(u"A\u0101B"));
    EXPECT_FALSE(d.HasPendingByte());
}

TEST(ResultsProtocol, FrameSplitAcrossPiecesIsTakenWhenItsEotArrives)
{
    CReplyBuffer b;
    CString frame;
    b.Append(CString(u"\x01SRP\x02" u"1,1"));
    // No frame is taken until the EOT arrives. Then the whole frame from SOH through EOT is
    // returned and the buffer is left empty.
    EXPECT_FALSE(b.TakeFrame(frame));
    b.Append(CString(u",1\n\x03"));
    EXPECT_FALSE(b.TakeFrame(frame));
    b.Append(CString(u"\x04"));
    ASSERT_TRUE(b.TakeFrame(frame));
    EXPECT_EQ(frame, CString(u"\x01SRP\x02" u"1,1,1\n\x03\x04"));
    EXPECT_EQ(b.GetLength(), 0);
}

TEST(ResultsProtocol, JoinedFramesAreTakenOneByOneAndTheRestKept)
{
    CReplyBuffer b;
    // Complete frames are taken one per call, and the unfinished "\x01HM" stays in the buffer.
    b.Append(CString(u"\x01ROK\x02\x03\x04\x01NOK\x02\x03\x04\x01HM"));
    CString frame, command;
    ASSERT_TRUE(b.TakeFrame(frame));
    ASSERT_TRUE(FindReplyFrame(command, frame));
    EXPECT_EQ(command, CString(u"ROK"));
    ASSERT_TRUE(b.TakeFrame(frame));
    ASSERT_TRUE(FindReplyFrame(command, frame));
    EXPECT_EQ(command, CString(u"NOK"));
    EXPECT_FALSE(b.TakeFrame(frame));
    EXPECT_EQ(b.Text(), CString(u"\x01HM"));
}

TEST(ResultsProtocol, GarbageBetweenFramesDoesNotHideTheCommand)
{
    CReplyBuffer b;
    // Noise between frames does not stop the second frame's command from being found.
    b.Append(CString(u"\x01ROK\x02\x03\x04noise\r\n\x01NSR\x02\x03\x04"));
    CString frame, command;
    ASSERT_TRUE(b.TakeFrame(frame));
    ASSERT_TRUE(b.TakeFrame(frame));
    ASSERT_TRUE(FindReplyFrame(command, frame));
    EXPECT_EQ(command, CString(u"NSR"));
}

TEST(ResultsProtocol, FindFrameRules)
{
    CString command(u"old");
    // Without an EOT the call fails and the command keeps its old value. An EOT with no SOH
    // succeeds with an empty command. With no STX, the command is everything after SOH, EOT
    // included.
    EXPECT_FALSE(FindReplyFrame(command, CString(u"\x01SRP\x02")));
    EXPECT_EQ(command, CString(u"old"));
    EXPECT_TRUE(FindReplyFrame(command, CString(u"xyz\x04")));
    EXPECT_EQ(command, CString());
    EXPECT_TRUE(FindReplyFrame(command, CString(u"\x01R\x04")));
    EXPECT_EQ(command, CString(u"R\x04"));
}

TEST(ResultsProtocol, OversizeFrameIsNoticed)
{
    CReplyBuffer b;
    // SOH plus MaxFrameChars characters marks the buffer as overflowed, and no frame comes out.
    b.Append(CString(u'\x01') + CString(u'a', MaxFrameChars));
    EXPECT_TRUE(b.Overflowed());
    CString frame;
    EXPECT_FALSE(b.TakeFrame(frame));
}
