/*
 * Drives CTextCodec against an in-memory port to check how it detects, reads and writes 8-bit and
 * UTF-16 text with four line-end styles. Reading repeats PeekAvailable and ReadChar until the
 * input runs out, after which one more read must throw the port's KX. Writing collects bytes in
 * the port's output buffer for byte-exact comparison. The mode words are compared as numbers;
 * SkipAndModeSetters pairs Char16 (1) with LFCR (5) to give 0x15. The codec keeps state between
 * calls, so what a read detects becomes the default for later writes.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/CTextCodec.h"
#include "foundation/KX.h"
#include "tests/support/TestFiles.h"

using vxtest::Bytes;

namespace {

// Bytes in, bytes out; a read past the end throws as the file class does.
struct MemoryPort : CTextCodec::Port {
    // The bytes are moved in as the input, and reading starts at position 0.
    explicit MemoryPort(Bytes bytes = {}) : in(std::move(bytes)) {}
    void ReadRaw(void* buffer, size_t count) override
    {
        // A short read moves pos to the end before throwing, so every later read throws too. The
        // tables rely on this for their closing EXPECT_THROW.
        if (pos + count > in.size()) {
            pos = in.size();
            throw KX(KX_READ_FAILED);
        }
        std::copy(in.begin() + pos, in.begin() + pos + count, static_cast<uint8_t*>(buffer));
        pos += count;
    }
    void WriteRaw(const void* buffer, size_t count) override
    {
        auto* b = static_cast<const uint8_t*>(buffer);
        // Writes go to out, apart from in, so one port can be read and then written without the
        // two interfering.
        out.insert(out.end(), b, b + count);
    }
    Bytes in;
    size_t pos = 0;
    Bytes out;
};

std::u16string ReadAll(CTextCodec& codec, MemoryPort& port)
{
    std::u16string s;
    // PeekAvailable has to gate each ReadChar, since reading past the end throws.
    while (codec.PeekAvailable(port))
        s.push_back(codec.ReadChar(port));
    return s;
}

Bytes B(std::initializer_list<int> values)
{
    // Each int is cut to its low 8 bits.
    Bytes b;
    for (int v : values)
        b.push_back(static_cast<uint8_t>(v));
    return b;
}

} // namespace

TEST(CTextCodecTest, ReadingTable)
{
    struct Case {
        const char* name;
        Bytes bytes;
        int presetChar; // -1: keep the default (detect)
        int presetLine; // -1: keep the default (auto)
        std::u16string text;
        uint32_t mode; // read mode word afterwards
    };
    // Line ends are chosen from the first one met. After LF a later CR stays as it is; after CRLF
    // a lone CR or LF also becomes '\n'; after LFCR a lone CR stays. When detecting, 0xFF not
    // followed by 0xFE is 8-bit and reads as U+00FF. An odd trailing byte in UTF-16 is dropped. A
    // preset character mode turns off BOM detection.
    const Case cases[] = {
        {"empty", {}, -1, -1, u"", 0x31},
        {"utf16 bom crlf", B({0xFF, 0xFE, 0x41, 0x00, 0x0D, 0x00, 0x0A, 0x00, 0x42, 0x00}), -1, -1, u"A\nB", 0x14},
        {"utf16 big-endian", B({0xFE, 0xFF, 0x00, 0x41}), -1, -1, u"A", 0x11},
        {"8-bit cr", vxtest::ToBytes("A\rB\rC"), -1, -1, u"A\nB\nC", 0x02},
        {"ff then A", B({0xFF, 0x41}), -1, -1, u"\u00ffA", 0x01},
        {"fe alone", B({0xFE}), -1, -1, u"\u00fe", 0x01},
        {"ff then cr lf", B({0xFF, 0x0D, 0x0A, 0x41}), -1, -1, u"\u00ff\nA", 0x04},
        {"lf", vxtest::ToBytes("a\nb\nc"), -1, -1, u"a\nb\nc", 0x03},
        {"crlf", vxtest::ToBytes("a\r\nb\r\nc"), -1, -1, u"a\nb\nc", 0x04},
        {"lfcr", vxtest::ToBytes("a\n\rb\n\rc"), -1, -1, u"a\nb\nc", 0x05},
        {"lf then crlf: cr stays", vxtest::ToBytes("a\nb\r\nc"), -1, -1, u"a\nb\r\nc", 0x03},
        {"crlf then lone cr and lf", vxtest::ToBytes("a\r\nb\rc\nd"), -1, -1, u"a\nb\nc\nd", 0x04},
        {"lfcr then lone cr", vxtest::ToBytes("a\n\rb\rc"), -1, -1, u"a\nb\rc", 0x05},
        {"cr cr lf", vxtest::ToBytes("\r\r\n"), -1, -1, u"\n\n\n", 0x02},
        {"pair only once", vxtest::ToBytes("\r\n\r\n"), -1, -1, u"\n\n", 0x04},
        {"8-bit preset: no detection", B({0xFF, 0xFE, 0x41}), 0, -1, u"\u00ff\u00feA", 0x01},
        {"mode 2 is 8-bit", B({0xE9, 0x0A}), 2, -1, u"\u00e9\n", 0x23},
        {"utf16 preset", B({0x41, 0x01, 0x0A, 0x00}), 1, -1, u"\u0141\n", 0x13},
        {"odd trailing byte", B({0xFF, 0xFE, 0x41, 0x00, 0x42}), -1, -1, u"A", 0x11},
        {"preset LF keeps cr", vxtest::ToBytes("a\rb\n"), -1, 3, u"a\rb\n", 0x03},
        {"preset CR", vxtest::ToBytes("a\rb\r\n"), -1, 2, u"a\nb\n\n", 0x02},
        {"preset CRLF", vxtest::ToBytes("a\r\nb"), -1, 4, u"a\nb", 0x04},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTextCodec codec;
        if (c.presetChar >= 0)
            codec.SetReadCharMode(c.presetChar);
        if (c.presetLine >= 0)
            codec.SetReadLineMode(c.presetLine);
        MemoryPort port(c.bytes);
        EXPECT_EQ(ReadAll(codec, port), c.text);
        // The mode word after reading, for example 0x14 for UTF-16 with CRLF, or 0x31 when the
        // input was empty.
        EXPECT_EQ(codec.GetReadMode(), c.mode);
        // Once the input is used up, another read throws.
        EXPECT_THROW(codec.ReadChar(port), KX);
    }
}

TEST(CTextCodecTest, BigEndianSetsTheSwapFlag)
{
    CTextCodec codec;
    // FE FF marks big-endian, so the bytes 01 41 read as U+0141.
    MemoryPort port(B({0xFE, 0xFF, 0x00, 0x41, 0x01, 0x41}));
    EXPECT_EQ(ReadAll(codec, port), u"A\u0141");
    EXPECT_EQ(codec.GetSwap(), 1u);
}

TEST(CTextCodecTest, WritingTable)
{
    struct Case {
        const char* name;
        int charMode; // -1: default (3)
        int lineMode; // -1: default (auto)
        bool bom;
        std::u16string text;
        int written;
        Bytes bytes;
    };
    // A fresh codec writes UTF-16 little-endian with CRLF, and no BOM unless one is asked for.
    // Counts are characters, not bytes: "a\nb" counts 4 (a, CR, LF, b) over 8 bytes. In 8-bit
    // mode, characters past Latin-1 go out as printable characters, never as control codes: U+0141
    // as 'L' and U+738B as '?'. Mode 2 writes like 8-bit, and an 8-bit BOM writes nothing.
    const Case cases[] = {
        {"fresh object: utf16 crlf", -1, -1, false, u"a\nb", 4, B({0x61, 0, 0x0D, 0, 0x0A, 0, 0x62, 0})},
        {"fresh with bom", -1, -1, true, u"a", 1, B({0xFF, 0xFE, 0x61, 0})},
        {"8-bit lf", 0, 3, false, u"a\nb", 3, vxtest::ToBytes("a\nb")},
        {"8-bit cr", 0, 2, false, u"\n", 1, vxtest::ToBytes("\r")},
        {"8-bit crlf", 2, 4, false, u"x\n", 3, vxtest::ToBytes("x\r\n")},
        {"8-bit lfcr", 0, 5, false, u"\n", 2, vxtest::ToBytes("\n\r")},
        {"8-bit: beyond Latin-1 the base letter", 0, 3, false, u"\u0141\u00e9", 2, B({'L', 0xE9})},
        {"8-bit: never a control code", 2, 3, false, u"\u0103\u021b\u2013\u201c\u0416\u738b", 6, vxtest::ToBytes("at-\"Z?")},
        {"8-bit: no bom", 0, 3, true, u"a", 1, B({0x61})},
        {"utf16 lf", 1, 3, false, u"\u0141\n", 2, B({0x41, 0x01, 0x0A, 0x00})},
        {"empty text", -1, -1, false, u"", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTextCodec codec;
        if (c.charMode >= 0)
            codec.SetWriteCharMode(c.charMode);
        if (c.lineMode >= 0)
            codec.SetWriteLineMode(c.lineMode);
        MemoryPort port;
        int written = 0;
        if (c.bom)
            written += codec.WriteBOM(port);
        written += codec.WriteText(port, CString(c.text));
        // WriteBOM counts one character in UTF-16 and none in 8-bit, so only the cases left at the
        // default character mode get an extra one: "fresh with bom" totals 2.
        EXPECT_EQ(written, c.written + (c.bom && c.charMode < 0 ? 1 : 0));
        EXPECT_TRUE(vxtest::SameBytes(c.bytes, port.out));
    }
}

TEST(CTextCodecTest, WriteSideFollowsWhatWasRead)
{
    // An 8-bit file with LF line ends is written back as 8-bit with LF.
    CTextCodec codec;
    MemoryPort port(vxtest::ToBytes("x\ny"));
    ReadAll(codec, port);
    // After reading 8-bit text with LF, the write side takes those modes: "a\n" is 2 bytes, and
    // the write mode becomes 0x03.
    EXPECT_EQ(codec.WriteText(port, "a\n"), 2);
    EXPECT_TRUE(vxtest::SameBytes(vxtest::ToBytes("a\n"), port.out));
    EXPECT_EQ(codec.GetWriteMode(), 0x03u);

    // A UTF-16 file with LF CR.
    CTextCodec wide;
    MemoryPort widePort(B({0xFF, 0xFE, 0x0A, 0x00, 0x0D, 0x00}));
    ReadAll(wide, widePort);
    // In LFCR mode one '\n' writes two characters, four bytes in UTF-16.
    EXPECT_EQ(wide.WriteChar(widePort, u'\n'), 2);
    EXPECT_TRUE(vxtest::SameBytes(B({0x0A, 0, 0x0D, 0}), widePort.out));
}

TEST(CTextCodecTest, StreamFlavourWritesEightBitAndKeepsByteOrder)
{
    // The Stream flavour starts out writing 8-bit with CRLF, and its WriteBOM writes nothing and
    // returns 0.
    CTextCodec fresh(CTextCodec::Flavour::Stream);
    MemoryPort port;
    EXPECT_EQ(fresh.WriteBOM(port), 0);
    fresh.WriteText(port, "a\n");
    EXPECT_TRUE(vxtest::SameBytes(vxtest::ToBytes("a\r\n"), port.out));

    CTextCodec big(CTextCodec::Flavour::Stream);
    MemoryPort bigPort(B({0xFE, 0xFF, 0x00, 0x41}));
    EXPECT_EQ(ReadAll(big, bigPort), u"A");
    // After a big-endian BOM has been read, WriteBOM writes FE FF and later text keeps the
    // big-endian byte order.
    EXPECT_EQ(big.WriteBOM(bigPort), 1);
    big.WriteText(bigPort, "B");
    EXPECT_TRUE(vxtest::SameBytes(B({0xFE, 0xFF, 0x00, 0x42}), bigPort.out));
}

TEST(CTextCodecTest, ReadUntilTable)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string delimiters, restart, skip;
        // Each read pairs the expected result (the delimiter met, or -1 at the end) with the
        // expected out. Out starts as "<" because ReadUntil appends to it.
        std::vector<std::pair<int, std::u16string>> reads; // result and out, out starting "<"
    };
    // A line whose first character is in the restart set is skipped whole, line end included,
    // while a restart character later in a line is ordinary. Characters in the skip set are
    // dropped from out. A NUL ends the read with result 0 when delimiters are given, is dropped
    // when only a skip set is given, and is kept when all three sets are empty.
    const Case cases[] = {
        {"lines", "key=value\nnext", u"\n", u"", u"", {{'\n', u"<key=value"}, {-1, u"<next"}, {-1, u"<"}}},
        {"first of several delimiters", "a,b\n", u",\n", u"", u"", {{',', u"<a"}, {'\n', u"<b"}}},
        {"restart skips whole lines", ";c1\n;c2\nreal\n", u"\n", u";", u"", {{'\n', u"<real"}}},
        {"restart only at the start", "a;b\n", u"\n", u";", u"", {{'\n', u"<a;b"}}},
        {"restart up to the end", ";c1\n;c2\n", u"\n", u";", u"", {{-1, u"<"}}},
        {"restart without line end", ";c1", u"\n", u";", u"", {{-1, u"<"}}},
        {"empty line", "\nx", u"\n", u";", u"", {{'\n', u"<"}, {-1, u"<x"}}},
        {"skip set", "a b\tc\n", u"\n", u"", u" \t", {{'\n', u"<abc"}}},
        {"nul ends the read", std::string("a\0b\n", 4), u"\n", u"", u"", {{0, u"<a"}, {'\n', u"<b"}}},
        {"nul is skipped", std::string("a\0b", 3), u"", u"", u"x", {{-1, u"<ab"}}},
        {"nul kept with empty sets", std::string("a\0b", 3), u"", u"", u"", {{-1, std::u16string(u"<a\0b", 4)}}},
        // A leading NUL is a restart character and a delimiter at once: that empty line is skipped.
        {"nul restarts", std::string("\0x\ny\n", 5), u"\n", u";", u"", {{'\n', u"<x"}, {'\n', u"<y"}}},
        {"empty", "", u"\n", u"", u"", {{-1, u"<"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTextCodec codec;
        MemoryPort port(vxtest::ToBytes(c.bytes));
        for (const auto& [result, text] : c.reads) {
            CString out("<");
            EXPECT_EQ(codec.ReadUntil(port, out, CString(c.delimiters), CString(c.restart), CString(c.skip)), result);
            EXPECT_EQ(out.str(), text);
        }
    }
}

TEST(CTextCodecTest, SkipAndModeSetters)
{
    CTextCodec codec;
    MemoryPort port(vxtest::ToBytes("abcdef"));
    // Skip returns how many characters it skipped. -1 skips the rest (3, for "def"), and at the
    // end it returns 0.
    EXPECT_EQ(codec.Skip(port, 2), 2);
    EXPECT_EQ(codec.ReadChar(port), u'c');
    EXPECT_EQ(codec.Skip(port, -1), 3);
    EXPECT_EQ(codec.Skip(port, 5), 0);

    CTextCodec modes;
    modes.SetReadLineMode(CTextCodec::LineLFCR);
    modes.SetReadCharMode(CTextCodec::Char16);
    modes.SetWriteCharMode(CTextCodec::Char8);
    modes.SetWriteLineMode(CTextCodec::LineCR);
    // 0x15 pairs Char16 (1) with LFCR (5); 0x02 pairs Char8 (0) with LineCR (2).
    EXPECT_EQ(modes.GetReadMode(), 0x15u);
    EXPECT_EQ(modes.GetWriteMode(), 0x02u);
    EXPECT_EQ(modes.GetReadLineMode(), 5u);
    EXPECT_EQ(modes.GetReadCharMode(), 1u);
}

TEST(CTextCodecTest, EveryWriteModePair)
{
    // "a\nb" in each character mode and line mode, as bytes.
    const struct {
        uint32_t charMode;
        uint32_t lineMode;
        Bytes bytes;
    } cases[] = {
        {0, 2, B({'a', 0x0D, 'b'})},
        {0, 3, B({'a', 0x0A, 'b'})},
        {0, 4, B({'a', 0x0D, 0x0A, 'b'})},
        {0, 5, B({'a', 0x0A, 0x0D, 'b'})},
        {2, 4, B({'a', 0x0D, 0x0A, 'b'})},
        {1, 2, B({'a', 0, 0x0D, 0, 'b', 0})},
        {1, 3, B({'a', 0, 0x0A, 0, 'b', 0})},
        {1, 4, B({'a', 0, 0x0D, 0, 0x0A, 0, 'b', 0})},
        {1, 5, B({'a', 0, 0x0A, 0, 0x0D, 0, 'b', 0})},
        {3, 1, B({'a', 0, 0x0D, 0, 0x0A, 0, 'b', 0})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.charMode) + "/" + std::to_string(c.lineMode));
        CTextCodec codec;
        codec.SetWriteCharMode(c.charMode);
        codec.SetWriteLineMode(c.lineMode);
        MemoryPort port;
        codec.WriteText(port, "a\nb");
        EXPECT_TRUE(vxtest::SameBytes(c.bytes, port.out));
        // And it reads back as the same text with the line mode detected.
        CTextCodec reader;
        // Mode 3 writes UTF-16 little-endian without a BOM, so the reader is preset to 1 for it;
        // the other modes are preset as written.
        reader.SetReadCharMode(c.charMode == 3 ? 1 : c.charMode);
        MemoryPort in(port.out);
        EXPECT_EQ(ReadAll(reader, in), u"a\nb");
        // Line mode 1 writes CRLF, which the reader detects as 4.
        EXPECT_EQ(reader.GetReadLineMode(), c.lineMode == 1 ? 4u : c.lineMode);
    }
}
