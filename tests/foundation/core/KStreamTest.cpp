/*
 * Tests for KStream and KStreamMenu: the base stream's refusals, text byte order taken from a
 * leading FE FF, typed values following that order, purging around the read timeout, status,
 * handlers, cloning of settings, and a menu that picks a prototype by the settings string's
 * leading kind. MemoryStream serves reads from a byte vector and records writes, timeouts, reads
 * and readiness polls. Its destructor counts into a shared int, so tests can see which streams the
 * menu deletes.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/KStream.h"
#include "foundation/KX.h"
#include "tests/support/TestFiles.h"

using vxtest::Bytes;

namespace {

// Each int is cast to uint8_t, so literals such as 0xFE keep only their low byte.
Bytes B(std::initializer_list<int> values)
{
    Bytes b;
    for (int v : values)
        b.push_back(static_cast<uint8_t>(v));
    return b;
}

// A stream over bytes in memory, of kind 5.
class MemoryStream : public KStream {
public:
    explicit MemoryStream(Bytes in = {}, int* deaths = nullptr) : in(std::move(in)), deaths(deaths) {}
    ~MemoryStream() override
    {
        if (deaths)
            ++*deaths;
    }
    bool Accepts(int kind) const override { return kind == 5; }
    // Without a target, a fresh empty MemoryStream sharing the same death counter receives the
    // settings copied by KStream::Clone. That is why a menu-made stream later reports the
    // prototype's timeout of 22.
    KStream* Clone(KStream* target) const override { return KStream::Clone(target ? target : new MemoryStream({}, deaths)); }
    void Read(void* buffer, uint32_t count) override
    {
        ++reads;
        if (pos + count > in.size()) {
            // Moving pos to the end before throwing is what leaves pos at 300 after the last,
            // short read of the purge test.
            pos = in.size();
            throw KXStream(KX_READ_FAILED);
        }
        std::copy(in.begin() + pos, in.begin() + pos + count, static_cast<uint8_t*>(buffer));
        pos += count;
    }
    void Write(const void* buffer, uint32_t count) override
    {
        auto* b = static_cast<const uint8_t*>(buffer);
        out.insert(out.end(), b, b + count);
    }
    void SetReadTimeout(int32_t ms) override
    {
        timeouts.push_back(ms);
        KStream::SetReadTimeout(ms);
    }
    // Only the third and later calls report ready, so WaitReady must poll three times.
    bool IsReady() override { return ++readyCalls >= 3; }

    Bytes in;
    size_t pos = 0;
    Bytes out;
    int reads = 0;
    int readyCalls = 0;
    std::vector<int32_t> timeouts;
    int* deaths;
};

} // namespace

TEST(KStreamTest, BaseStreamFailsAtOnce)
{
    KStream s;
    EXPECT_FALSE(s.PeekAvailable());
    EXPECT_EQ(s.WriteText(""), 0);
    try {
        s.WriteText("x");
        FAIL() << "no exception";
    } catch (const KXStream& e) {
        EXPECT_EQ(e.GetCode(), 3005);
        EXPECT_EQ(e.GetExtra(), 0);
    }
    uint8_t b;
    EXPECT_THROW(s.ReadByte(b), KXStream);
    EXPECT_TRUE(s.Accepts(0));
    EXPECT_FALSE(s.Accepts(1));
    EXPECT_FALSE(s.Open());
    EXPECT_FALSE(s.Open("0"));
    EXPECT_TRUE(s.IsReady());
    s.Purge(); // ends at the first failing read
    s.Close();
}

TEST(KStreamTest, TextKeepsTheByteOrderItRead)
{
    // The leading FE FF makes reads UTF-16 big-endian: 00 41 is 'A' and 00 0A a newline. Later
    // writes reuse that order with a bare LF and no BOM.
    MemoryStream s(B({0xFE, 0xFF, 0x00, 0x41, 0x00, 0x0A}));
    EXPECT_EQ(s.ReadChar(), u'A');
    EXPECT_EQ(s.ReadChar(), u'\n');
    EXPECT_FALSE(s.PeekAvailable());
    EXPECT_EQ(s.WriteText("B\n"), 2);
    EXPECT_TRUE(vxtest::SameBytes(B({0x00, 0x42, 0x00, 0x0A}), s.out));
}

TEST(KStreamTest, FreshStreamWritesEightBitCrLf)
{
    MemoryStream s;
    // A fresh stream writes no BOM and 8-bit text. "\n" goes out as CR LF, so "a\n" counts 3
    // bytes, and U+0141 becomes the single byte 'L'.
    EXPECT_EQ(s.WriteBOM(), 0);
    EXPECT_EQ(s.WriteText("a\n"), 3);
    EXPECT_EQ(s.WriteChar(u'\u0141'), 1);
    EXPECT_TRUE(vxtest::SameBytes(B({'a', '\r', '\n', 'L'}), s.out));
}

TEST(KStreamTest, ReadUntilAndSkip)
{
    MemoryStream s(vxtest::ToBytes("#x\nkey,value\nrest"));
    CString out;
    // The line starting with '#' is skipped, and the stop character ',' is returned. That consumes
    // 7 bytes, leaving "value\nrest". Skip(6) takes "value\n", Skip(-1) takes the remaining 4
    // bytes, then 0 at the end.
    EXPECT_EQ(s.ReadUntil(out, ",\n", "#"), ',');
    EXPECT_EQ(out, "key");
    EXPECT_EQ(s.Skip(6), 6);
    EXPECT_EQ(s.Skip(-1), 4);
    EXPECT_EQ(s.Skip(-1), 0);
}

TEST(KStreamTest, TypedValuesFollowTheSwapFlag)
{
    MemoryStream little;
    little.WriteByte(uint8_t{0x81});
    little.WriteByte(int8_t{-1});
    little.WriteShort(uint16_t{0x1234});
    little.WriteShort(int16_t{-2});
    little.WriteLong(uint32_t{0x01020304});
    little.WriteLong(int32_t{-5});
    // Without FE FF, values go out little-endian: 0x1234 as 34 12, -2 as FE FF, -5 as FB FF FF FF.
    const Bytes expected =
        B({0x81, 0xFF, 0x34, 0x12, 0xFE, 0xFF, 0x04, 0x03, 0x02, 0x01, 0xFB, 0xFF, 0xFF, 0xFF});
    EXPECT_TRUE(vxtest::SameBytes(expected, little.out));

    MemoryStream back(expected);
    uint8_t ub;
    int8_t sb;
    uint16_t us;
    int16_t ss;
    uint32_t ul;
    int32_t sl;
    back.ReadByte(ub);
    back.ReadByte(sb);
    back.ReadShort(us);
    back.ReadShort(ss);
    back.ReadLong(ul);
    back.ReadLong(sl);
    EXPECT_EQ(ub, 0x81);
    EXPECT_EQ(sb, -1);
    EXPECT_EQ(us, 0x1234);
    EXPECT_EQ(ss, -2);
    EXPECT_EQ(ul, 0x01020304u);
    EXPECT_EQ(sl, -5);
    EXPECT_THROW(back.ReadByte(ub), KXStream);

    // A stream that began with FE FF reads and writes big-endian values.
    MemoryStream big(B({0xFE, 0xFF, 0x00, 0x41, 0x12, 0x34, 0x01, 0x02, 0x03, 0x04}));
    EXPECT_EQ(big.ReadChar(), u'A');
    big.ReadShort(us);
    big.ReadLong(ul);
    EXPECT_EQ(us, 0x1234);
    EXPECT_EQ(ul, 0x01020304u);
    big.WriteShort(uint16_t{0xABCD});
    big.WriteLong(uint32_t{0x01020304});
    EXPECT_TRUE(vxtest::SameBytes(B({0xAB, 0xCD, 0x01, 0x02, 0x03, 0x04}), big.out));
}

TEST(KStreamTest, PurgeDrainsWithoutTimeoutAndRestoresIt)
{
    MemoryStream s(Bytes(300, 0x55));
    s.SetReadTimeout(250);
    // Clearing the record leaves only Purge's own timeout changes: 0 while draining, then 250
    // restored.
    s.timeouts.clear();
    s.Purge();
    EXPECT_EQ(s.pos, 300u);
    EXPECT_EQ(s.reads, 3);
    EXPECT_EQ(s.timeouts, (std::vector<int32_t>{0, 250}));
    EXPECT_EQ(s.GetReadTimeout(), 250);
}

TEST(KStreamTest, StatusResetHandlersAndReady)
{
    MemoryStream s(vxtest::ToBytes("ab"));
    s.SetStatus(7);
    EXPECT_TRUE(s.PeekAvailable());
    // Reset clears status 7 and forgets the byte PeekAvailable had buffered.
    s.Reset();
    EXPECT_EQ(s.GetStatus(), 0);
    EXPECT_EQ(s.ReadChar(), u'b'); // the peeked 'a' was forgotten

    EXPECT_EQ(s.CallHandler1(1, 2), 0);
    EXPECT_EQ(s.CallHandler2(1, 2), 0);
    // The handler receives both call arguments plus the stored value: 1 + 10*2 + 100*3 = 321. The
    // second gives 5 - 1 = 4. Unset handlers return 0.
    s.SetHandler1([](uintptr_t a, uintptr_t b, uintptr_t c) { return static_cast<int>(a + 10 * b + 100 * c); }, 3);
    s.SetHandler2([](uintptr_t a, uintptr_t, uintptr_t c) { return static_cast<int>(a - c); }, 1);
    EXPECT_EQ(s.CallHandler1(1, 2), 321);
    EXPECT_EQ(s.CallHandler2(5, 0), 4);

    s.WaitReady();
    EXPECT_EQ(s.readyCalls, 3);
}

TEST(KStreamTest, CloneCopiesTheSettings)
{
    KStream s;
    s.SetReadLineMode(CTextCodec::LineCRLF);
    s.SetWriteCharMode(CTextCodec::Char16);
    s.SetReadTimeout(100);
    s.SetWriteTimeout(200);
    s.SetStatus(9);
    // The clone takes the modes and timeouts, whose enumerators read as 4 and 1, but not the
    // status, which is 0 again.
    KStream* copy = s.Clone(nullptr);
    EXPECT_EQ(copy->GetReadLineMode(), 4u);
    EXPECT_EQ(copy->GetWriteCharMode(), 1u);
    EXPECT_EQ(copy->GetReadTimeout(), 100);
    EXPECT_EQ(copy->GetWriteTimeout(), 200);
    EXPECT_EQ(copy->GetStatus(), 0);
    MemoryStream target;
    EXPECT_EQ(s.Clone(&target), &target);
    EXPECT_EQ(target.GetReadTimeout(), 100);
    delete copy;
}

TEST(KStreamMenuTest, StreamTypeField)
{
    const struct {
        const char* settings;
        int kind;
    } cases[] = {{"", 0}, {"5", 5}, {"0x10,1", 16}, {"-1,127.0.0.1,4000", -1}, {"abc,5", 0}, {",5", 0}, {"7,", 7}};
    for (const auto& c : cases)
        EXPECT_EQ(ParseStreamType(c.settings), c.kind) << c.settings;
    CString out("old");
    FormatStreamType(out, -3);
    EXPECT_EQ(out, "-3");
}

TEST(KStreamMenuTest, CreateFromSettings)
{
    int deaths = 0;
    {
        KStreamMenu empty;
        // A menu without prototypes falls back to a plain KStream of kind 0. A passed stream that
        // already accepts the kind comes back unchanged.
        KStream* made = empty.CreateFromSettings("", nullptr);
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(made->Accepts(0));
        EXPECT_EQ(empty.CreateFromSettings("0", made), made);
        delete made;
    }
    {
        KStreamMenu menu;
        auto* first = new MemoryStream({}, &deaths);
        first->SetReadTimeout(11);
        auto* second = new MemoryStream({}, &deaths);
        second->SetReadTimeout(22);
        menu.AddPrototype(first);
        // Prototypes are searched from the head, so kind 5 is served by second, with timeout 22.
        menu.AddPrototype(second); // now at the head
        EXPECT_EQ(static_cast<KStreamMenu::Stream*>(menu.GetHead())->GetStream(), second);

        KStream* base = new KStream;
        KStream* made = menu.CreateFromSettings("5,9600", base); // base refuses kind 5: deleted
        ASSERT_NE(made, nullptr);
        EXPECT_NE(made, second);
        EXPECT_TRUE(made->Accepts(5));
        EXPECT_EQ(made->GetReadTimeout(), 22);
        EXPECT_EQ(menu.CreateFromSettings("5", made), made);

        KStream* fallback = menu.CreateFromSettings("3", made); // nothing serves kind 3
        // The one death is made, a clone carrying the shared counter, deleted when no prototype
        // serves kind 3 and a base stream replaces it.
        EXPECT_EQ(deaths, 1);
        EXPECT_TRUE(fallback->Accepts(0));
        delete fallback;
    }
    EXPECT_EQ(deaths, 3); // the menu deleted both prototypes
}
