/*
 * Pins the bytes of the command frames sent to a wind gauge and the parsing of what comes back.
 * ParseNumber reads one signed number off the front of a string. ParseReply finds the marked
 * six-character field in a polled reply. CWindStream gathers reading pairs from bytes fed in
 * arbitrary pieces. The last test feeds cut and random input to all three and checks that the
 * stream's held text never grows past kMaxText.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plugins/api/CVXWind.h"
#include "plugins/wind/WindFrames.h"

using namespace wind;

TEST(WindFrames, CommandFramesByte)
{
    // Each command frame is the same two leading bytes, three command letters, a separator byte, a
    // two-digit argument and a closing byte; commands without an argument send 00.
    EXPECT_EQ(ResetFrame(), std::string("\x01\x13"
                                        "CWR\x02"
                                        "00\x04"));
    // The interval is written as two digits, zero-padded, so 5 becomes 05 and 12 stays 12.
    EXPECT_EQ(IntervalFrame(5), std::string("\x01\x13"
                                            "CWI\x02"
                                            "05\x04"));
    EXPECT_EQ(IntervalFrame(12), std::string("\x01\x13"
                                             "CWI\x02"
                                             "12\x04"));
    EXPECT_EQ(StartFrame(), std::string("\x01\x13"
                                        "CWS\x02"
                                        "00\x04"));
    EXPECT_EQ(OutputFrame(), std::string("\x01\x13"
                                         "CWO\x02"
                                         "00\x04"));
    // The display frame has two letters, a different separator, the fixed text 0013, and then the
    // six-character field exactly as given.
    EXPECT_EQ(ShowWindFrame("+01.50"), std::string("\x01\x13"
                                                   "GW\x02\x10"
                                                   "0013+01.50\x04"));
}

TEST(WindFrames, ParseNumber)
{
    struct Case {
        const char* text;
        int code;
        double value;
        const char* rest;
    };
    // The value keeps two decimals without rounding: +1.239 reads 1.23 and still consumes all its
    // digits. Parsing stops at the first character that cannot belong to the number and leaves it
    // in the text, so a comma-separated pair yields only its first value. A failed parse sets the
    // value to 0 and consumes a lone sign, but leaves other text untouched.
    const Case cases[] = {
        {"+01.23", 0, 1.23, ""},   {"-00.45", 0, -0.45, ""}, {"+2.5", 0, 2.5, ""},
        {"+1.239", 0, 1.23, ""},   {"-00.50x", 0, -0.5, "x"}, {"+01.20,-00.50", 0, 1.2, ",-00.50"},
        {"3", 0, 3.0, ""},         {".5", 0, 0.5, ""},        {"x", WIND_ERR_REPLY, 0.0, "x"},
        {"+", WIND_ERR_REPLY, 0.0, ""},
    };
    for (const Case& c : cases) {
        CStringEx text(c.text);
        // Starting at -99 shows that ParseNumber writes the value on every path, failure included.
        double value = -99;
        EXPECT_EQ(ParseNumber(text, &value), c.code) << c.text;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        EXPECT_EQ(text, CString(c.rest)) << c.text;
    }
}

TEST(WindFrames, ParseReply)
{
    // Noise comes before the marker byte, so the parser must search for the marker and cannot
    // expect it at the start.
    auto reply = [](const std::string& field) { return std::string("xx\x10yy0013") + field + "\x04"; };
    struct Case {
        std::string text;
        int type;
        int code;
        bool got;
        double value;
    };
    // A blank field is no error only for type 3, where got turns false and the value stays as it
    // was. A five-character field, a missing marker byte or a missing closing byte each fail. The
    // last case shows that the 0013 which counts is the one after the marker.
    const Case cases[] = {
        {reply("+01.50"), 1, 0, true, 1.5},
        {reply("-12.34"), 1, 0, true, -12.34},
        {reply("-00.40"), 3, 0, true, -0.4},
        {reply(" 01.50"), 3, 0, true, 1.5},
        {reply("      "), 3, 0, false, -99},
        // A field without a number is no reading of 0, from any gauge but a controller that is
        // not ready yet.
        {reply("      "), 1, WIND_ERR_REPLY, false, -99},
        {reply("ZZ#$%!"), 1, WIND_ERR_REPLY, false, -99},
        {reply("ZZ#$%!"), 3, WIND_ERR_REPLY, false, -99},
        {reply("+0Z.ZZ"), 1, WIND_ERR_REPLY, false, -99},
        {reply("+ .   "), 1, WIND_ERR_REPLY, false, -99},
        {reply("-00.00"), 1, 0, true, 0.0},
        {reply("+00.5 "), 1, 0, true, 0.5},
        {reply("+01.5"), 1, WIND_ERR_REPLY, false, -99},
        {reply(""), 1, WIND_ERR_REPLY, false, -99},
        {"0013+01.50\x04", 1, WIND_ERR_REPLY, false, -99},
        {std::string("\x10") + "+01.50\x04", 1, WIND_ERR_REPLY, false, -99},
        {std::string("\x10") + "0013+01.50", 1, WIND_ERR_REPLY, false, -99},
        {std::string("0013\x10") + "0013+02.00\x04", 1, 0, true, 2.0},
    };
    for (const Case& c : cases) {
        // got starts true, so each case proves ParseReply clears it whenever no reading results.
        bool got = true;
        double value = -99;
        EXPECT_EQ(ParseReply(c.text, c.type, &got, &value), c.code) << c.text;
        EXPECT_EQ(got, c.got) << c.text;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
}

TEST(WindFrames, StreamFrames)
{
    CWindStream stream;
    std::vector<CWindStream::Reading> readings;
    // The numbers are read from the fourth character of the frame and returned as one pair; a
    // comma or a semicolon between them both work.
    EXPECT_EQ(stream.Feed("\x02" "AB+01.20,-00.50\x03", readings), 0);
    ASSERT_EQ(readings.size(), 1u);
    EXPECT_DOUBLE_EQ(readings[0].first, 1.2);
    EXPECT_DOUBLE_EQ(readings[0].second, -0.5);

    // Split across two reads.
    readings.clear();
    // Bytes before the opening byte are dropped and an unfinished frame is held, so the next Feed
    // yields the held frame and a new whole one.
    EXPECT_EQ(stream.Feed("noise\x02" "AB-02.", readings), 0);
    EXPECT_TRUE(readings.empty());
    EXPECT_EQ(stream.Feed("30;+01.00\x03\x02" "AB+00.10,+00.20\x03", readings), 0);
    ASSERT_EQ(readings.size(), 2u);
    EXPECT_DOUBLE_EQ(readings[0].first, -2.3);
    EXPECT_DOUBLE_EQ(readings[0].second, 1.0);
    EXPECT_DOUBLE_EQ(readings[1].first, 0.1);

    // A frame whose fourth character is not a sign adds nothing.
    readings.clear();
    EXPECT_EQ(stream.Feed("\x02" "AB1.20,-00.50\x03", readings), 0);
    EXPECT_TRUE(readings.empty());
    // A frame whose second number does not read is not a reading.
    EXPECT_EQ(stream.Feed("\x02" "AB+01.20,xx\x03", readings), WIND_ERR_REPLY);
    EXPECT_TRUE(readings.empty());
    // ETX without STX.
    EXPECT_EQ(stream.Feed("AB+01.20,-00.50\x03", readings), 0);
    EXPECT_TRUE(readings.empty());
}

TEST(WindFrames, StreamTextStaysBounded)
{
    CWindStream stream;
    std::vector<CWindStream::Reading> readings;
    // 5000 bytes with no frame start would otherwise pile up; the held text stays within kMaxText
    // and the next frame still parses.
    stream.Feed(std::string(5000, 'x'), readings);
    EXPECT_LE(stream.Text().size(), CWindStream::kMaxText);
    stream.Feed("\x02" "AB+01.00,+00.00\x03", readings);
    EXPECT_EQ(readings.size(), 1u);
}

TEST(WindFrames, CutAndNoisyRepliesAreSafe)
{
    const std::string reply = std::string("\x10") + "0013-12.34\x04";
    std::string noise;
    uint32_t seed = 777;
    // A fixed seed makes the pseudo-random noise the same on every run.
    for (int i = 0; i < 2000; ++i) {
        seed = seed * 1103515245u + 12345u;
        noise += static_cast<char>((seed >> 16) & 0xFF);
    }
    // For each type, every cut of a valid reply must fail to give a reading, and only the whole
    // reply succeeds.
    for (size_t n = 0; n <= reply.size(); ++n) {
        for (int type = 0; type <= 3; ++type) {
            bool got = false;
            double value = 0;
            int code = ParseReply(reply.substr(0, n), type, &got, &value);
            EXPECT_EQ(code == 0 && got, n == reply.size());
        }
    }
    CWindStream stream;
    std::vector<CWindStream::Reading> readings;
    // Overlapping 80-byte windows go to ParseReply and 50-byte pieces go to the stream, and the
    // stream's text must stay bounded after each piece.
    for (size_t n = 0; n < noise.size(); n += 50) {
        bool got = false;
        double value = 0;
        ParseReply(noise.substr(n, 80), 3, &got, &value);
        stream.Feed(noise.substr(n, 50), readings);
        EXPECT_LE(stream.Text().size(), CWindStream::kMaxText);
    }
}
