// The scoreboard link as the preferences page reads, shows and writes it.
#include <gtest/gtest.h>

#include "links/ScoreboardLinkSettings.h"
#include "tests/support/HeadlessTest.h"

namespace {

TEST(ScoreboardLinkSettings, DefaultsGiveBothHalves)
{
    ScoreboardLinkSettings s;
    // The serial text gives type 0, so the network text's -1 is not kept. Parity "E" is stored as
    // 0, and stop bits "2.0" are stored as 2.
    s.ReadDefaults(u"0,19200,7,E,2.0,1", u"-1,10.1.2.3,1950");
    EXPECT_EQ(0, s.type);
    EXPECT_EQ(19200, s.baud);
    EXPECT_EQ(7, s.dataBits);
    EXPECT_EQ(0, s.parity);
    EXPECT_EQ(2, s.stopBits);
    EXPECT_EQ(1, s.flow);
    EXPECT_EQ(CString(u"10.1.2.3"), s.address);
    EXPECT_EQ(1950, s.port);
}

TEST(ScoreboardLinkSettings, NetworkTextKeepsTheSerialHalfAndSerialTextTheNetworkHalf)
{
    ScoreboardLinkSettings s;
    s.ReadDefaults(u"0,9600,8,N,1.0,5", u"-1,192.168.0.10,1950");
    // A text whose kind is 3 or higher replaces the type and the serial fields. The address taken
    // from the network default stays 192.168.0.10.
    ASSERT_TRUE(s.Parse(u"3,19200,7,E,2.0,1"));
    EXPECT_EQ(3, s.type);
    EXPECT_EQ(19200, s.baud);
    EXPECT_EQ(CString(u"192.168.0.10"), s.address);
    // A text with a negative kind replaces the type, address and port. The baud 19200 and data
    // bits 7 from the serial parse above stay as they were.
    ASSERT_TRUE(s.Parse(u"-2,10.0.0.5,2000"));
    EXPECT_EQ(-2, s.type);
    EXPECT_EQ(CString(u"10.0.0.5"), s.address);
    EXPECT_EQ(2000, s.port);
    EXPECT_EQ(19200, s.baud);
    EXPECT_EQ(7, s.dataBits);
    // An unknown negative kind changes nothing.
    EXPECT_FALSE(s.Parse(u"-7,1.2.3.4,5"));
    // Parse returned false for kind -7, and type and port still hold -2 and 2000, so a rejected
    // text writes no field.
    EXPECT_EQ(-2, s.type);
    EXPECT_EQ(2000, s.port);
}

TEST(ScoreboardLinkSettings, FormatsSerialAndNetworkTexts)
{
    struct Case {
        const char16_t* in;
        const char16_t* out;
    };
    // Each case must come back exactly as it went in after Parse then Format, for serial kinds 3
    // and 0 and network kinds -1 and -3.
    const Case cases[] = {
        {u"3,19200,7,E,2.0,1", u"3,19200,7,E,2.0,1"},
        {u"0,9600,8,N,1.0,0", u"0,9600,8,N,1.0,0"},
        {u"-1,10.0.0.7,1950", u"-1,10.0.0.7,1950"},
        {u"-3,10.0.0.255,4000", u"-3,10.0.0.255,4000"},
    };
    for (const Case& c : cases) {
        ScoreboardLinkSettings s;
        ASSERT_TRUE(s.Parse(c.in));
        CString out;
        ASSERT_TRUE(s.Format(out));
        EXPECT_EQ(CString(c.out), out);
    }
    // Kind -4 is outside the network kinds -1 to -3 used above, so Format fails and leaves out
    // empty.
    ScoreboardLinkSettings bad;
    bad.type = -4;
    CString out;
    EXPECT_FALSE(bad.Format(out));
    EXPECT_TRUE(out.IsEmpty());
}

TEST(ScoreboardLinkSettings, AMistypedAddressStaysAnErrorNotBroadcast)
{
    // This is a UDP link (-3) whose address has a last part above 255. Format writes it as typed
    // rather than turning it into another address.
    ScoreboardLinkSettings s;
    s.type = -3;
    s.address = u"10.0.0.300";
    s.port = 1950;
    CString out;
    ASSERT_TRUE(s.Format(out));
    EXPECT_EQ(CString(u"-3,10.0.0.300,1950"), out);
    // Read back, the text is kept as it was typed.
    ScoreboardLinkSettings again;
    ASSERT_TRUE(again.Parse(out));
    EXPECT_EQ(CString(u"10.0.0.300"), again.address);
    // Field separators typed into the address do not shift the port.
    s.address = u"a,b";
    out.Empty();
    s.Format(out);
    // The comma is dropped from the address, so "a,b" becomes "ab" and the port stays the third
    // field.
    EXPECT_EQ(CString(u"-3,ab,1950"), out);
}

TEST(ScoreboardLinkSettings, ListPositionsByValueAndBack)
{
    struct Case {
        int value, position, readBack;
    };
    // Each case holds a value, the list position expected for it, and the value read back at that
    // position. 2000 is not listed, so it lands on position 5 and reads back as 9600.
    const Case baud[] = {{300, 0, 300}, {9600, 5, 9600}, {19200, 7, 19200}, {115200, 10, 115200}, {2000, 5, 9600}};
    for (const Case& c : baud) {
        EXPECT_EQ(c.position, BaudPosition(c.value)) << c.value;
        EXPECT_EQ(c.readBack, BaudAtPosition(c.position));
    }
    // A position below the list falls back to 9600, the same value unlisted bauds get.
    EXPECT_EQ(9600, BaudAtPosition(-1));
    // Only 7 and 8 are listed, and 5 lands on the position of 8.
    const Case dataBits[] = {{7, 0, 7}, {8, 1, 8}, {5, 1, 8}};
    for (const Case& c : dataBits) {
        EXPECT_EQ(c.position, DataBitsPosition(c.value));
        EXPECT_EQ(c.readBack, DataBitsAtPosition(c.position));
    }
    // Parity 2 sits at position 0 and parity 0 at position 1. Both 3 and 1 fall to position 1 and
    // read back as 0.
    const Case parity[] = {{2, 0, 2}, {0, 1, 0}, {3, 1, 0}, {1, 1, 0}};
    for (const Case& c : parity) {
        EXPECT_EQ(c.position, ParityPosition(c.value));
        EXPECT_EQ(c.readBack, ParityAtPosition(c.position));
    }
    // Stop value 1 shares position 1 with 2, so it reads back as 2.
    const Case stop[] = {{0, 0, 0}, {1, 1, 2}, {2, 1, 2}};
    for (const Case& c : stop) {
        EXPECT_EQ(c.position, StopBitsPosition(c.value));
        EXPECT_EQ(c.readBack, StopBitsAtPosition(c.position));
    }
    // Flow 3 is not listed, so it lands on position 2 and reads back as 5.
    const Case flow[] = {{0, 0, 0}, {1, 1, 1}, {5, 2, 5}, {3, 2, 5}};
    for (const Case& c : flow) {
        EXPECT_EQ(c.position, FlowPosition(c.value));
        EXPECT_EQ(c.readBack, FlowAtPosition(c.position));
    }
}

TEST(ScoreboardLinkSettings, LinkTypeOfAListEntry)
{
    const CString connect(u"network (connect)"), listen(u"network (listen)"), udp(u"network (UDP)");
    struct Case {
        int position;
        const char16_t* text;
        int type;
    };
    const Case cases[] = {
        {0, u"<none>", 0},          {3, u"network (connect)", -1}, {4, u"network (listen)", -2},
        {5, u"network (UDP)", -3}, {1, u"COM12", 12},              {1, u"CO", 0},
        {1, u"COM", 0},             {1, u"COMx", 0},                {-1, u"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.type, LinkTypeFromEntry(c.position, c.text, connect, listen, udp)) << CString(c.text).ToUtf8();
}

TEST(ScoreboardLinkSettings, NumbersReadFromEdits)
{
    // Leading spaces are skipped, digits are read up to the first non-digit, and text without a
    // number gives 0.
    EXPECT_EQ(12, LeadingInt(u"  12abc"));
    EXPECT_EQ(0, LeadingInt(u"abc"));
    EXPECT_EQ(-3, LeadingInt(u"-3"));
    struct Case {
        const char16_t* text;
        int ms;
    };
    // Digits past the third decimal are cut, not rounded: 1.0009 gives 1000, not 1001, and 0.0004
    // gives 0. Trailing text such as "s" is ignored, and text that is no number gives 0.
    const Case cases[] = {{u"2.75", 2750}, {u"0.0004", 0}, {u"5", 5000}, {u"4.35", 4350},
                          {u"1.0009", 1000}, {u"x", 0},     {u" 3.5s", 3500}};
    for (const Case& c : cases)
        EXPECT_EQ(c.ms, SecondsTextToMs(c.text)) << CString(c.text).ToUtf8();
}

TEST(ScoreboardLinkSettings, SecondsShownSoThatTheyComeBackUnchanged)
{
    struct Case {
        int ms;
        const char16_t* text;
    };
    // At least one decimal is shown (5000 gives "5.0") and up to three when needed (1234 gives
    // "1.234"). Parsing the shown text therefore returns the same milliseconds, and negatives keep
    // their sign.
    const Case cases[] = {{5000, u"5.0"}, {3000, u"3.0"}, {2500, u"2.5"}, {2750, u"2.75"},
                          {1234, u"1.234"}, {0, u"0.0"},  {-1500, u"-1.5"}};
    for (const Case& c : cases) {
        EXPECT_EQ(CString(c.text), MsToSecondsText(c.ms)) << c.ms;
        EXPECT_EQ(c.ms, SecondsTextToMs(MsToSecondsText(c.ms))) << c.ms;
    }
}

} // namespace
