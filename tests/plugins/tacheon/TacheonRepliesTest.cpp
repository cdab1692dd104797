/*
 * Checks the parsers that turn an instrument's reply text into a distance, an angle or a units
 * check, for each model type, plus QuarterRound. Each case gives a reply, the asked units, the
 * expected error code, and two flags: complete, meaning enough text has arrived to judge it, and
 * ok, meaning a value was read. It also gives the optional shot fields the parser must set.
 * Truncated, malformed and out-of-range fields must give ok false with a value of 0. The final
 * test runs every prefix of every sample, and random noise, through all types.
 */
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plugins/api/CVXTacheon.h"
#include "plugins/tacheon/TacheonReplies.h"

using namespace tacheon;

namespace {

// Replies for types 5 and 7 must begin with this prefix. The "acknowledgement only" and "no
// acknowledgement" cases show the reply is incomplete without it or without what follows it.
const std::string kAck = std::string("\x06") + "006\x03\r\n";

// units 0 asks for metric and 1 for imperial. Imperial results are in inches, so 12.5 feet gives
// 150. A nullopt shot field means the parser must leave that field empty.
struct DistanceCase {
    const char* what;
    int type;
    std::string reply;
    int units;
    int code;
    bool complete;
    bool ok;
    double value;
    std::optional<double> horiz = std::nullopt;
    std::optional<double> slope = std::nullopt;
    std::optional<double> height = std::nullopt;
};

// Compares one distance case: code, complete and ok exactly, the distance only when ok, and each
// shot field's presence exactly, so a field set when not expected fails.
void Check(const DistanceCase& c)
{
    // The case name is traced after this call, so failures carry it.
    ReplyResult r = ParseDistanceReply(c.type, c.reply, c.units);
    SCOPED_TRACE(c.what);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.complete, c.complete);
    EXPECT_EQ(r.ok, c.ok);
    if (c.ok) {
        EXPECT_NEAR(r.distance, c.value, 1e-9);
    }
    EXPECT_EQ(r.shot.horizDist.has_value(), c.horiz.has_value());
    if (c.horiz && r.shot.horizDist) {
        EXPECT_NEAR(*r.shot.horizDist, *c.horiz, 1e-9);
    }
    EXPECT_EQ(r.shot.slopeDist.has_value(), c.slope.has_value());
    if (c.slope && r.shot.slopeDist) {
        EXPECT_NEAR(*r.shot.slopeDist, *c.slope, 1e-9);
    }
    EXPECT_EQ(r.shot.heightDiff.has_value(), c.height.has_value());
    if (c.height && r.shot.heightDiff) {
        EXPECT_NEAR(*r.shot.heightDiff, *c.height, 1e-9);
    }
}

} // namespace

// QuarterRound cuts down to the next lower multiple of 0.25: 0.4999 gives 0.25 and 0.99 gives
// 0.75. Only values in [0, 1) are tried.
TEST(TacheonReplies, QuarterRounding)
{
    EXPECT_EQ(QuarterRound(0.0), 0.0);
    EXPECT_EQ(QuarterRound(0.2499), 0.0);
    EXPECT_EQ(QuarterRound(0.25), 0.25);
    EXPECT_EQ(QuarterRound(0.4999), 0.25);
    EXPECT_EQ(QuarterRound(0.5), 0.5);
    EXPECT_EQ(QuarterRound(0.7), 0.5);
    EXPECT_EQ(QuarterRound(0.75), 0.75);
    EXPECT_EQ(QuarterRound(0.99), 0.75);
}

TEST(TacheonReplies, LeicaSlopeWord)
{
    // A type 0 word is "31..", a two-digit unit code, a sign, eight digits and a blank. Code 00 is
    // millimetres, 06 tenths of a millimetre, 01 thousandths of a foot, and 08 feet, inches and
    // sixteenths: 00120612 is 144 + 6 + 12/16 = 150.75 inches. 12.345 feet is 148.14 inches, cut
    // to 148.0. Without the line end a reply is incomplete. A bad or missing word gives ok false
    // with code 0, and a unit of the other system gives TACHEON_ERR_UNITS.
    const DistanceCase cases[] = {
        {"metric, mm", 0, "31..00+00012345 \r\n", 0, 0, true, true, 12.345},
        {"metric, tenth mm", 0, "31..06+00012345 \r\n", 0, 0, true, true, 1.2345},
        {"feet, thousandths", 0, "31..01+00012500 \r\n", 1, 0, true, true, 150.0},
        {"feet, cut to quarter", 0, "31..01+00012345 \r\n", 1, 0, true, true, 148.0},
        {"feet, inches, sixteenths", 0, "31..08+00120612 \r\n", 1, 0, true, true, 150.75},
        {"after another word", 0, "11....+00000001 31..00+00001000 \r\n", 0, 0, true, true, 1.0},
        {"imperial word asked metric", 0, "31..01+00012500 \r\n", 0, TACHEON_ERR_UNITS, true, false, 0},
        {"metric word asked imperial", 0, "31..00+00012500 \r\n", 1, TACHEON_ERR_UNITS, true, false, 0},
        {"not complete", 0, "31..00+00012345 ", 0, 0, false, false, 0},
        {"word without a blank", 0, "31..00+00012345\r\n", 0, 0, true, false, 0},
        {"word too short", 0, "31..00+0001 \r\n", 0, 0, true, false, 0},
        {"word ends at the data", 0, "31..00+ \r\n", 0, 0, true, false, 0},
        {"not a number", 0, "31..00+0001x345 \r\n", 0, 0, true, false, 0},
        {"no slope word", 0, "21.324+12345678 \r\n", 0, 0, true, false, 0},
    };
    for (const DistanceCase& c : cases)
        Check(c);
}

TEST(TacheonReplies, PentaxDistance)
{
    // In types 1 and 2, tags ending in M are metres and tags ending in F are feet. HO, the
    // horizontal distance, wins over SL, the slope distance. VE sets the height only when it is in
    // the asked units. In these cases a four-digit fraction is read as inches and sixteenths:
    // 12.0609 is 144 + 6 + 9/16 = 150.5625, giving 150.5. Shorter fractions are decimal feet:
    // 12.26 feet is 147.12 inches, giving 147.0. VEF 1.02 is 1 foot 2 inches, which is 14.
    const DistanceCase cases[] = {
        {"horizontal wins over slope", 1, "SLM +00013.000 HOM +00012.345 VEM -00001.200\n", 0, 0, true, true, 12.345,
         12.345, std::nullopt, -1.2},
        {"slope only", 2, "SLM +00013.5\n", 0, 0, true, true, 13.5, std::nullopt, 13.5},
        {"feet inches sixteenths", 1, "HOF +00012.0600\n", 1, 0, true, true, 150.0, 150.0},
        {"sixteenths to a half", 1, "HOF +00012.0609\n", 1, 0, true, true, 150.5, 150.5},
        {"sixteenths to three quarters", 1, "HOF +00012.0615\n", 1, 0, true, true, 150.75, 150.75},
        {"sixteenths below a quarter", 1, "HOF +00012.0603\n", 1, 0, true, true, 150.0, 150.0},
        {"decimal feet", 2, "HOF +00012.5\n", 1, 0, true, true, 150.0, 150.0},
        {"decimal feet quarter", 2, "HOF +00012.26\n", 1, 0, true, true, 147.0, 147.0},
        {"negative slope feet", 1, "SLF -00002.0000\n", 1, 0, true, true, -24.0, std::nullopt, -24.0},
        {"height in feet", 1, "HOF +00010.0000 VEF +00001.0200\n", 1, 0, true, true, 120.0, 120.0, std::nullopt,
         14.0},
        {"height of the other unit ignored", 1, "HOM +00010.000 VEF +00001.0200\n", 0, 0, true, true, 10.0, 10.0},
        {"error reply", 1, "j E102\n", 0, TACHEON_ERR_INSTRUMENT, true, false, 0},
        {"no tag", 2, "XYZ +00012.000\n", 0, TACHEON_ERR_NO_DATA, true, false, 0},
        {"feet asked metric", 1, "HOF +00012.0600\n", 0, TACHEON_ERR_UNITS, true, false, 0},
        {"metres asked imperial", 1, "SLM +00012.000\n", 1, TACHEON_ERR_UNITS, true, false, 0},
        {"not complete", 1, "HOM +00012.345", 0, 0, false, false, 0},
        {"tag without number", 1, "HOM \n", 0, 0, true, false, 0},
    };
    for (const DistanceCase& c : cases)
        Check(c);
}

TEST(TacheonReplies, GsiDistanceAndUnits)
{
    // In type 3's word 32, unit 10 is metric and 11 is feet in thousandths: 12.563 feet is 150.756
    // inches, cut to 150.75. A unit mismatch here gives ok false with code 0, unlike type 0. @W158
    // is a tilt, and any other text after @ is an instrument error.
    const DistanceCase cases[] = {
        {"metric", 3, "32..10+00012345 \r\n", 0, 0, true, true, 12.345},
        {"feet", 3, "32..11+00012500 \r\n", 1, 0, true, true, 150.0},
        {"feet cut to quarter", 3, "32..11+00012520 \r\n", 1, 0, true, true, 150.0},
        {"feet three quarters", 3, "32..11+00012563 \r\n", 1, 0, true, true, 150.75},
        {"units mismatch gives no value", 3, "32..11+00012500 \r\n", 0, 0, true, false, 0},
        {"tilt", 3, "@W158\r\n", 0, TACHEON_ERR_TILT, true, false, 0},
        {"other error", 3, "@W127\r\n", 0, TACHEON_ERR_INSTRUMENT, true, false, 0},
        {"no word 32", 3, "31..10+00012345 \r\n", 0, 0, true, false, 0},
        {"short word", 3, "32..10+000 \r\n", 0, 0, true, false, 0},
        {"bare word 32", 3, "32 \r\n", 0, 0, true, false, 0},
        {"bare at-sign", 3, "@\r\n", 0, TACHEON_ERR_INSTRUMENT, true, false, 0},
        {"not complete", 3, "32..10+00012345 \r", 0, 0, false, false, 0},
    };
    for (const DistanceCase& c : cases)
        Check(c);

    struct UnitsCase {
        std::string reply;
        int units, code;
        bool complete, ok;
    };
    // For type 3, word 0041 with 0000 matches metric and with 0003 matches imperial. A mismatch,
    // any other value or a missing value stays ok but sets code 2005. Another word or an @ reply
    // is not ok, and without a line end the reply is incomplete.
    const UnitsCase units[] = {
        {"0041,0000\r\n", 0, 0, true, true},       {"0041,0003\r\n", 1, 0, true, true},
        {"0041,0000\r\n", 1, 2005, true, true},    {"0041,0003\r\n", 0, 2005, true, true},
        {"0041,0009\r\n", 0, 2005, true, true},    {"0041\r\n", 0, 2005, true, true},
        {"0042,0000\r\n", 0, 2008, true, false},   {"@E158\r\n", 0, 2015, true, false},
        {"@E001\r\n", 0, 2008, true, false},       {"0041,0000", 0, 0, false, false},
    };
    for (const UnitsCase& u : units) {
        ReplyResult r = ParseUnitsReply(3, u.reply, u.units);
        EXPECT_EQ(r.code, u.code) << u.reply;
        EXPECT_EQ(r.complete, u.complete) << u.reply;
        EXPECT_EQ(r.ok, u.ok) << u.reply;
    }
    // These types have no units query in the model table, so any text, even an empty one, is
    // complete and ok.
    for (int type : {0, 1, 2, 4, 5, 6, 7, 8}) {
        ReplyResult r = ParseUnitsReply(type, "", 1);
        EXPECT_TRUE(r.complete && r.ok && r.code == 0) << type;
    }
}

TEST(TacheonReplies, SokkiaDistance)
{
    // In types 4 and 6, the digit after "Eb" names the units: 0 is metric and 1 is feet. The
    // distance is the fifth comma field, in decimal feet for imperial: 12.030 feet is 144.36
    // inches, giving 144.25. The height is 0.0 whenever the reply is complete and not an E error,
    // even when no distance is read.
    const DistanceCase cases[] = {
        {"metric", 4, "Eb 0 01,a,b,c,12.345,x\r\n", 0, 0, true, true, 12.345, 12.345, std::nullopt, 0.0},
        {"feet", 6, "Eb 1 01,a,b,c,12.500,x\r\n", 1, 0, true, true, 150.0, 150.0, std::nullopt, 0.0},
        {"feet quarter", 6, "Eb 1 01,a,b,c,12.030\r\n", 1, 0, true, true, 144.25, 144.25, std::nullopt, 0.0},
        {"feet reply asked metric", 4, "Eb 1 01,a,b,c,12.345,x\r\n", 0, TACHEON_ERR_UNITS, true, false, 0,
         std::nullopt, std::nullopt, 0.0},
        {"metric reply asked imperial", 4, "Eb 0 01,a,b,c,12.345,x\r\n", 1, TACHEON_ERR_UNITS, true, false, 0,
         std::nullopt, std::nullopt, 0.0},
        {"error E114", 4, "E114\r\n", 0, TACHEON_ERR_INSTRUMENT, true, false, 0},
        {"error E200", 6, "E200 x\r\n", 0, TACHEON_ERR_INSTRUMENT, true, false, 0},
        {"no Eb", 4, "Xx 0\r\n", 0, TACHEON_ERR_NO_DATA, true, false, 0, std::nullopt, std::nullopt, 0.0},
        {"too few fields", 4, "Eb 0 01,a,b\r\n", 0, 0, true, false, 0, std::nullopt, std::nullopt, 0.0},
        {"field not a number", 4, "Eb 0 01,a,b,c,12x345,x\r\n", 0, 0, true, false, 0, std::nullopt, std::nullopt,
         0.0},
        {"not complete", 4, "Eb 0 01,a,b,c,12.345,x", 0, 0, false, false, 0},
    };
    for (const DistanceCase& c : cases)
        Check(c);
}

TEST(TacheonReplies, StationDistance)
{
    // In this form the tag is '?', the unit letter follows nine filler characters, and the
    // distance is the last eight digits after 17 more.
    std::string questionReply = kAck + "?" + std::string(9, 'x') + "m" + std::string(17, 'y') + "00012345\r\n";
    // In types 5 and 7, after the acknowledgement, come R, a blank, eight digits and a unit
    // letter. m is metres and f is feet, both in thousandths. i is feet, inches and tenths:
    // 00012065 is 144 + 6.5 = 150.5, and 00012062 is 150.2, cut to 150.0. An E tag gives
    // TACHEON_ERR_NO_DATA.
    const DistanceCase cases[] = {
        {"metric", 5, kAck + "R 00012345m\r\n", 0, 0, true, true, 12.345, 12.345, std::nullopt, 0.0},
        {"feet thousandths", 7, kAck + "R 00012500f\r\n", 1, 0, true, true, 150.0, 150.0, std::nullopt, 0.0},
        {"feet inches tenths", 5, kAck + "R 00012065i\r\n", 1, 0, true, true, 150.5, 150.5, std::nullopt, 0.0},
        {"tenths below a quarter", 5, kAck + "R 00012062i\r\n", 1, 0, true, true, 150.0, 150.0, std::nullopt, 0.0},
        {"question-mark reply", 7, questionReply, 0, 0, true, true, 12.345, 12.345, std::nullopt, 0.0},
        {"feet asked metric", 5, kAck + "R 00012345f\r\n", 0, TACHEON_ERR_UNITS, true, false, 0, std::nullopt,
         std::nullopt, 0.0},
        {"inches asked metric", 5, kAck + "R 00012345i\r\n", 0, TACHEON_ERR_UNITS, true, false, 0, std::nullopt,
         std::nullopt, 0.0},
        {"metres asked imperial", 7, kAck + "R 00012345m\r\n", 1, TACHEON_ERR_UNITS, true, false, 0, std::nullopt,
         std::nullopt, 0.0},
        {"no tag", 5, kAck + "E\r\n", 0, TACHEON_ERR_NO_DATA, true, false, 0},
        {"acknowledgement only", 5, kAck, 0, 0, false, false, 0},
        {"no acknowledgement", 5, "R 00012345m\r\n", 0, 0, false, false, 0},
        {"short reply", 5, kAck + "R 0001\r\n", 0, 0, true, false, 0, std::nullopt, std::nullopt, 0.0},
    };
    for (const DistanceCase& c : cases)
        Check(c);
}

TEST(TacheonReplies, MatoDistance)
{
    // Type 8 sends three seven-digit tokens: the distance in thousandths (0010000 is 10 m), the
    // zenith angle as DDDMMSS, and the horizontal angle. The result is distance × cos(zenith −
    // 90°), so 60° and 120° both give 10 cos 30°, about 8.660. For imperial, 10 m is 393.70
    // inches, cut to 393.5.
    const DistanceCase cases[] = {
        {"level", 8, "0010000 0900000 1234530\r\n", 0, 0, true, true, 10.0},
        {"ten metres in inches", 8, "0010000 0900000 1234530\r\n", 1, 0, true, true, 393.5},
        {"looking up", 8, "0010000 0600000 0000000\r\n", 0, 0, true, true, 10.0 * std::cos(M_PI / 6)},
        {"looking down", 8, "0010000 1200000 0000000\r\n", 0, 0, true, true, 10.0 * std::cos(M_PI / 6)},
        {"one token", 8, "0010000\r\n", 0, 0, true, false, 0},
        {"bad zenith", 8, "0010000 09000x0 0000000\r\n", 0, 0, true, false, 0},
        {"not complete", 8, "0010000 0900000 1234530", 0, 0, false, false, 0},
    };
    for (const DistanceCase& c : cases) {
        ReplyResult r = ParseDistanceReply(c.type, c.reply, c.units);
        EXPECT_EQ(r.code, c.code) << c.what;
        EXPECT_EQ(r.complete, c.complete) << c.what;
        EXPECT_EQ(r.ok, c.ok) << c.what;
        if (c.ok) {
            EXPECT_NEAR(r.distance, c.value, 1e-6) << c.what;
        }
        // Type 8 fills none of the shot fields, even when ok.
        EXPECT_FALSE(r.shot.horizDist || r.shot.slopeDist || r.shot.heightDiff) << c.what;
    }
}

// angle and vert are in whole arc-seconds. A nullopt vert means the parser must store no vertical
// angle.
struct AngleCase {
    const char* what;
    int type;
    std::string reply;
    int code;
    bool complete, ok;
    int angle;
    std::optional<int> vert = std::nullopt;
};

TEST(TacheonReplies, Angles)
{
    // 123°45'30" is 442800 + 2700 + 30 = 445530 arc-seconds.
    const int a = 123 * 3600 + 45 * 60 + 30;
    // Pentax sends HHD and VVD as ±DDDD.MM.SS. GSI word 21 with unit 4 is DMS: 12345378 is
    // 123°45'37.8", giving 445537 with the tenths dropped. Sokkia's last field is DDD.MMSS. The
    // one-byte type 6 reply is refused and is not complete. Station replies put the DDDMMSS angle
    // after eighteen filler characters. Type 8 needs all three tokens. Type 0 angle replies never
    // complete here.
    const AngleCase cases[] = {
        {"Pentax horizontal", 1, "HHD +0123.45.30\n", 0, true, true, a},
        {"Pentax negative", 2, "HHD -0123.45.30\n", 0, true, true, -a},
        {"Pentax vertical", 1, "VVD -0010.00.05\n", 0, true, true, 0, -(10 * 3600 + 5)},
        {"Pentax both", 1, "HHD +0123.45.30 VVD +0090.00.00\n", 0, true, true, a, 90 * 3600},
        {"Pentax neither", 1, "XXX\n", 0, true, false, 0},
        {"Pentax not complete", 1, "HHD +0123.45.30", 0, false, false, 0},
        {"GSI", 3, "21.324+12345378 \r\n", 0, true, true, 123 * 3600 + 45 * 60 + 37},
        {"GSI no word", 3, "22.324+12345678 \r\n", 0, true, false, 0},
        {"Sokkia", 4, "Ee,a,b,c,90.0000,123.4530\r\n", 0, true, true, a, a},
        {"Sokkia refused", 6, "\x15", TACHEON_ERR_ANGLE_REFUSED, false, false, 0},
        {"Sokkia short", 6, "Ee,a,b,c,90.0000\r\n", 0, true, false, 0},
        {"Station", 5, kAck + "R" + std::string(18, '.') + "1234530\r\n", 0, true, true, a, a},
        {"Station question mark", 7, kAck + "?" + std::string(18, '.') + "1234530\r\n", 0, true, true, a, a},
        {"Station tag without line end", 5, kAck + "R" + std::string(18, '.') + "1234530", 0, false, false, 0},
        {"Station short", 5, kAck + "R12\r\n", 0, true, false, 0},
        {"Mato", 8, "0010000 0900000 1234530\r\n", 0, true, true, a},
        {"Mato two tokens", 8, "0010000 0900000\r\n", 0, true, false, 0},
        {"Leica type 0 never completes here", 0, "21.324+12345678 \r\n", 0, false, false, 0},
    };
    for (const AngleCase& c : cases) {
        ReplyResult r = ParseAngleReply(c.type, c.reply);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.complete, c.complete);
        EXPECT_EQ(r.ok, c.ok);
        if (c.ok) {
            EXPECT_EQ(r.angle, c.angle);
        }
        EXPECT_EQ(r.shot.vertAngle, c.vert);
    }
}

namespace {

// This is stricter than the first table: the angle must be 0 whenever the result is not ok.
void CheckAngles(const std::vector<AngleCase>& cases)
{
    for (const AngleCase& c : cases) {
        ReplyResult r = ParseAngleReply(c.type, c.reply);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.complete, c.complete);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.angle, c.ok ? c.angle : 0);
        EXPECT_EQ(r.shot.vertAngle, c.vert);
    }
}

// 137.17421 gon, 123.456790 degrees and 2194.7873 mil are all 444444.4": whole seconds 444444,
// the same as the degrees-minutes-seconds reading 123 27 24.4.
const int kGonAngle = 444444;
// 123°59'59" is 442800 + 3540 + 59 = 446399.
const int kDms595959 = 123 * 3600 + 59 * 60 + 59;

} // namespace

TEST(TacheonReplies, GsiAngleWordByItsUnitAndWidth)
{
    const std::string end = " \r\n";
    // The character after "21.32" is the unit: 2 is gon, 3 decimal degrees, 4 DMS and 5 mil, and
    // '.' is read as DMS. Any other unit gives TACHEON_ERR_UNITS. One gon is 3240", so 137.17421
    // gon is 444444.4, giving 444444. The same digits read as DMS are 137°17'42.1", which is
    // 494262. 0.03087 gon is 100.02, giving 100. One mil is 1296000 / 6400 = 202.5, giving 202.
    // Only eight or sixteen digits are read, with an optional leading '*'. 596523°14'07.9" is
    // 2147482800 + 840 + 7, the largest int, and 08.0 would overflow it.
    CheckAngles({
        {"unit 4, degrees-minutes-seconds", 3, "21.324+12327244" + end, 0, true, true, kGonAngle},
        {"unit 2, gon", 3, "21.322+13717421" + end, 0, true, true, kGonAngle},
        {"unit 3, decimal degrees", 3, "21.323+12345679" + end, 0, true, true, kGonAngle},
        {"unit 5, mil", 3, "21.325+21947873" + end, 0, true, true, kGonAngle},
        {"gon as read before: not 494262", 3, "21.324+13717421" + end, 0, true, true, 494262},
        {"no unit stated reads as the degrees", 3, "21....+12327244" + end, 0, true, true, kGonAngle},
        {"full circle in gon", 3, "21.322+40000000" + end, 0, true, true, 1296000},
        {"full circle in degrees", 3, "21.323+36000000" + end, 0, true, true, 1296000},
        {"full circle in mil", 3, "21.325+64000000" + end, 0, true, true, 1296000},
        {"a hundredth of a gon cut to whole seconds", 3, "21.322+00003087" + end, 0, true, true, 100},
        {"a mil", 3, "21.325+00010000" + end, 0, true, true, 202},
        {"unit 0", 3, "21.320+13717421" + end, TACHEON_ERR_UNITS, true, false, 0},
        {"unit 1", 3, "21.321+13717421" + end, TACHEON_ERR_UNITS, true, false, 0},
        {"unit 6", 3, "21.326+13717421" + end, TACHEON_ERR_UNITS, true, false, 0},
        {"unit 7", 3, "21.327+13717421" + end, TACHEON_ERR_UNITS, true, false, 0},
        {"unit 8", 3, "21.328+13717421" + end, TACHEON_ERR_UNITS, true, false, 0},
        {"unit 9", 3, "21.329+13717421" + end, TACHEON_ERR_UNITS, true, false, 0},
        {"unit letter", 3, "21.32g+13717421" + end, TACHEON_ERR_UNITS, true, false, 0},
        {"unknown unit, long word", 3, "*21.326+0000000013717421" + end, TACHEON_ERR_UNITS, true, false, 0},
        // Sixteen digits, with and without the "*" of a block's first word.
        {"GSI-16 degrees", 3, "21.324+0000000012327244" + end, 0, true, true, kGonAngle},
        {"GSI-16 gon", 3, "21.322+0000000013717421" + end, 0, true, true, kGonAngle},
        {"GSI-16 gon opening a block", 3, "*21.322+0000000013717421" + end, 0, true, true, kGonAngle},
        {"GSI-16 mil opening a block", 3, "*21.325+0000000021947873" + end, 0, true, true, kGonAngle},
        {"GSI-8 opening a block", 3, "*21.324+12327244" + end, 0, true, true, kGonAngle},
        {"after the block's first word", 3, "*110001+0000000000000042 21.322+0000000013717421" + end, 0, true, true,
         kGonAngle},
        // A horizontal angle is never negative: a minus sign is refused, not dropped.
        {"minus sign", 3, "21.322-13717421" + end, 0, true, false, 0},
        {"GSI-16 minus sign", 3, "21.324-0000000012327244" + end, 0, true, false, 0},
        // Minutes and seconds up to 59 are read; 60 is no angle.
        {"59 59.9", 3, "21.324+12359599" + end, 0, true, true, kDms595959},
        {"GSI-16 59 59.9", 3, "21.324+0000000012359599" + end, 0, true, true, kDms595959},
        {"60 minutes", 3, "21.324+12360000" + end, 0, true, false, 0},
        {"60 seconds", 3, "21.324+12300600" + end, 0, true, false, 0},
        {"67.8 seconds", 3, "21.324+12345678" + end, 0, true, false, 0},
        {"GSI-16 60 seconds", 3, "21.324+0000000012300600" + end, 0, true, false, 0},
        // Other widths, and values beyond an int of arc-seconds.
        {"seven digits", 3, "21.324+1232724" + end, 0, true, false, 0},
        {"nine digits", 3, "21.324+123272440" + end, 0, true, false, 0},
        {"fifteen digits", 3, "21.324+000000012327244" + end, 0, true, false, 0},
        {"seventeen digits", 3, "21.324+00000000012327244" + end, 0, true, false, 0},
        {"GSI-16 degrees beyond an int", 3, "21.324+9999999912300000" + end, 0, true, false, 0},
        {"GSI-16 gon beyond an int", 3, "21.322+9999999999999999" + end, 0, true, false, 0},
        {"GSI-16 degrees at the largest int", 3, "21.324+0000059652314079" + end, 0, true, true, 2147483647},
        {"GSI-16 degrees one past", 3, "21.324+0000059652314080" + end, 0, true, false, 0},
    });
}

TEST(TacheonReplies, StationAngleByItsUnitLetter)
{
    // Builds a station reply: the acknowledgement, the tag, eighteen filler characters, the field
    // and the line end.
    auto reply = [](char tag, const std::string& field) { return kAck + tag + std::string(18, '.') + field + "\r\n"; };
    const int a = 123 * 3600 + 45 * 60 + 30;
    // 136.0970 gon is 440954.28", 2194.787 mil 444444.37".
    const int gon = 440954;
    // The letter after the seven digits names the unit. d or no letter is DMS, g is gon (1360970
    // is 136.0970 gon) and m is mil (2194787 is 2194.787 mil). Only lowercase letters count.
    // Without its letter, 1360970 reads as 136°09'70", and seconds of 70 are refused. In every ok
    // case vert equals the angle.
    CheckAngles({
        {"no letter", 5, reply('R', "1234530"), 0, true, true, a, a},
        {"d, degrees-minutes-seconds", 7, reply('R', "1234530d"), 0, true, true, a, a},
        {"g, gon", 5, reply('R', "1360970g"), 0, true, true, gon, gon},
        {"g after a question mark", 7, reply('?', "1360970g"), 0, true, true, gon, gon},
        {"m, mil", 7, reply('R', "2194787m"), 0, true, true, kGonAngle, kGonAngle},
        {"full circle in gon", 5, reply('R', "4000000g"), 0, true, true, 1296000, 1296000},
        {"full circle in mil", 5, reply('R', "6400000m"), 0, true, true, 1296000, 1296000},
        {"another letter", 5, reply('R', "1360970x"), TACHEON_ERR_UNITS, true, false, 0},
        {"capital G is not a unit read here", 7, reply('R', "1360970G"), TACHEON_ERR_UNITS, true, false, 0},
        {"59 59", 5, reply('R', "1235959d"), 0, true, true, kDms595959, kDms595959},
        {"60 minutes", 5, reply('R', "1236000d"), 0, true, false, 0},
        {"60 seconds, no letter", 7, reply('R', "1230060"), 0, true, false, 0},
        {"70 seconds: a gon field without its letter", 5, reply('R', "1360970"), 0, true, false, 0},
        {"gon field cut short", 5, kAck + "R" + std::string(18, '.') + "13609g\r\n", 0, true, false, 0},
    });
}

TEST(TacheonReplies, DegreesMinutesSecondsAt60AreRefusedInEveryModel)
{
    const int a = 123 * 3600 + 45 * 60 + 30;
    // Pentax, Sokkia and Mato all refuse minutes or seconds of 60. A Pentax reply with both angles
    // fails as a whole if either is bad. The Mato angle reply reads only the horizontal token, so
    // a bad zenith leaves it ok.
    CheckAngles({
        {"Pentax 59 59", 1, "HHD +0123.59.59\n", 0, true, true, kDms595959},
        {"Pentax negative 59 59", 2, "HHD -0123.59.59\n", 0, true, true, -kDms595959},
        {"Pentax 60 minutes", 1, "HHD +0123.60.00\n", 0, true, false, 0},
        {"Pentax negative 60 seconds", 2, "HHD -0123.00.60\n", 0, true, false, 0},
        {"Pentax vertical 60 spoils the horizontal", 1, "HHD +0123.45.30 VVD +0090.60.00\n", 0, true, false, 0},
        {"Pentax horizontal 60 spoils the vertical", 1, "HHD +0123.45.60 VVD +0090.00.00\n", 0, true, false, 0},
        {"Sokkia 59 59", 4, "Ee,a,b,c,90.0000,123.5959\r\n", 0, true, true, kDms595959, kDms595959},
        {"Sokkia 60 minutes", 6, "Ee,a,b,c,90.0000,123.6000\r\n", 0, true, false, 0},
        {"Sokkia 60 seconds", 4, "Ee,a,b,c,90.0000,123.4560\r\n", 0, true, false, 0},
        {"Sokkia degrees beyond an int", 4, "Ee,a,b,c,90.0000,999999999.0000\r\n", 0, true, false, 0},
        {"Mato 59 59", 8, "0010000 0900000 1235959\r\n", 0, true, true, kDms595959},
        {"Mato 60 minutes", 8, "0010000 0900000 1236000\r\n", 0, true, false, 0},
        {"Mato 60 seconds", 8, "0010000 0900000 1230060\r\n", 0, true, false, 0},
        {"Mato bad zenith, good horizontal", 8, "0010000 0906000 1234530\r\n", 0, true, true, a},
    });
    // The zenith angle of type 8's distance reply is read the same way.
    const DistanceCase distances[] = {
        {"Mato zenith 59 59", 8, "0010000 0895959 0000000\r\n", 0, 0, true, true,
         10.0 * std::cos((89 + 59 / 60.0 + 59 / 3600.0 - 90) * 0.017453292522222223)},
        {"Mato zenith 60 minutes", 8, "0010000 0896000 0000000\r\n", 0, 0, true, false, 0},
        {"Mato zenith 60 seconds", 8, "0010000 0890060 0000000\r\n", 0, 0, true, false, 0},
    };
    // A zenith of 89°59'59" is one arc-second from level, so the expected value is 10 × cos(−1"),
    // computed with the same per-degree factor.
    for (const DistanceCase& c : distances)
        Check(c);
}

TEST(TacheonReplies, GsiDistanceWordsByTheirWidth)
{
    const std::string end = " \r\n";
    // Sixteen-digit words are read in thousandths like eight-digit ones. 9007199254740992 is 2^53,
    // the largest integer a double holds exactly, so one more is refused. Other widths and minus
    // signs are refused. For word 31, 00121115 is 144 + 11 + 15/16 = 155.9375, giving 155.75.
    // Inches of 12 or more, or sixteenths of 16 or more, are refused.
    const DistanceCase cases[] = {
        // Word 32 (type 3).
        {"GSI-16", 3, "32..10+0000000000021470" + end, 0, 0, true, true, 21.47},
        {"GSI-16 opening a block", 3, "*32..10+0000000000021470" + end, 0, 0, true, true, 21.47},
        {"GSI-8 opening a block", 3, "*32..10+00021470" + end, 0, 0, true, true, 21.47},
        {"GSI-16 after the block's first word", 3, "*110001+0000000000000042 32..10+0000000000021470" + end, 0, 0,
         true, true, 21.47},
        {"GSI-16 feet", 3, "*32..11+0000000000012563" + end, 1, 0, true, true, 150.75},
        {"GSI-16 beyond a metre", 3, "32..10+0000001234567891" + end, 0, 0, true, true, 1234567.891},
        {"minus sign refused", 3, "32..10-00021470" + end, 0, 0, true, false, 0},
        {"GSI-16 minus sign refused", 3, "*32..10-0000000000021470" + end, 0, 0, true, false, 0},
        {"GSI-16 other units give no value", 3, "*32..11+0000000000021470" + end, 0, 0, true, false, 0},
        {"largest exact value", 3, "32..10+9007199254740992" + end, 0, 0, true, true, 9007199254740.992},
        {"too large to hold exactly", 3, "32..10+9007199254740993" + end, 0, 0, true, false, 0},
        {"sixteen nines", 3, "32..10+9999999999999999" + end, 0, 0, true, false, 0},
        {"nine digits", 3, "32..10+000021470" + end, 0, 0, true, false, 0},
        {"fifteen digits", 3, "32..10+000000000021470" + end, 0, 0, true, false, 0},
        {"seventeen digits", 3, "32..10+00000000000021470" + end, 0, 0, true, false, 0},
        // Word 31 (type 0), each of its units.
        {"31 GSI-16 mm", 0, "31..00+0000000000012345" + end, 0, 0, true, true, 12.345},
        {"31 GSI-16 tenth mm", 0, "*31..06+0000000000012345" + end, 0, 0, true, true, 1.2345},
        {"31 GSI-16 feet", 0, "31..01+0000000000012500" + end, 1, 0, true, true, 150.0},
        {"31 GSI-16 feet, inches, sixteenths", 0, "*31..08+0000000000120612" + end, 1, 0, true, true, 150.75},
        {"31 GSI-8 opening a block", 0, "*31..00+00012345" + end, 0, 0, true, true, 12.345},
        {"31 minus sign refused", 0, "31..00-00012345" + end, 0, 0, true, false, 0},
        {"31 feet minus sign refused", 0, "31..01-00012500" + end, 1, 0, true, false, 0},
        // Inches of 12 or more and sixteenths of 16 or more are no measurement.
        {"31 eleven inches fifteen sixteenths", 0, "31..08+00121115" + end, 1, 0, true, true, 155.75},
        {"31 twelve inches", 0, "31..08+12345600" + end, 1, 0, true, false, 0},
        {"31 sixteen sixteenths", 0, "31..08+00120616" + end, 1, 0, true, false, 0},
        {"31 GSI-16 twelve inches", 0, "*31..08+0000000000121200" + end, 1, 0, true, false, 0},
        {"31 GSI-16 sixteen sixteenths", 0, "31..08+0000000000120616" + end, 1, 0, true, false, 0},
        {"31 GSI-16 other units", 0, "*31..01+0000000000012500" + end, 0, TACHEON_ERR_UNITS, true, false, 0},
        {"31 too large", 0, "31..00+9999999999999999" + end, 0, 0, true, false, 0},
        {"31 nine digits", 0, "31..00+000012345" + end, 0, 0, true, false, 0},
    };
    for (const DistanceCase& c : cases)
        Check(c);
}

// Every cut of every sample reply, and noise, through every model's rules: no read outside the
// reply, no exception, and a value only with ok.
TEST(TacheonReplies, CutAndNoisyRepliesAreSafe)
{
    // There is one sample of each reply shape from the tests above, including long words, error
    // replies and station replies.
    const std::string samples[] = {
        "31..08+00120612 \r\n", "SLM +00013.000 HOM +00012.345 VEM -00001.200\n", "HHD +0123.45.30\n",
        "32..11+00012563 \r\n", "21.324+12345678 \r\n", "@W158\r\n", "0041,0003\r\n",
        "Eb 1 01,a,b,c,12.500,x\r\n", "Ee,a,b,c,90.0000,123.4530\r\n", kAck + "R 00012065i\r\n",
        kAck + "?" + std::string(9, 'x') + "m" + std::string(17, 'y') + "00012345\r\n",
        "0010000 0900000 1234530\r\n", "*32..10+0000000000021470 \r\n", "*21.322+0000000013717421 \r\n",
        "21.325+21947873 \r\n", "*31..08+0000000000120612 \r\n", kAck + "R" + std::string(18, '.') + "1360970g\r\n",
    };
    std::string noise;
    // A fixed-seed linear congruential generator gives the same noise on every run. Bits 16 to 23
    // of each state become one byte.
    uint32_t seed = 12345;
    for (int i = 0; i < 600; ++i) {
        seed = seed * 1103515245u + 12345u;
        noise += static_cast<char>((seed >> 16) & 0xFF);
    }
    std::vector<std::string> replies;
    for (const std::string& s : samples)
        for (size_t n = 0; n <= s.size(); ++n)
            replies.push_back(s.substr(0, n));
    // The 64-byte windows start every 37 bytes, so they overlap. The line end is appended so each
    // window can count as a complete reply.
    for (size_t n = 0; n < noise.size(); n += 37)
        replies.push_back(noise.substr(n, 64) + "\r\n");
    // Types -1 and 9 lie outside the model table, so unknown types are run through every parser as
    // well.
    for (int type = -1; type <= 9; ++type) {
        for (const std::string& reply : replies) {
            for (int units : {0, 1}) {
                ReplyResult d = ParseDistanceReply(type, reply, units);
                // The one rule checked for each call is that a distance appears only with ok.
                EXPECT_TRUE(d.ok || d.distance == 0) << type;
                // The units result is not checked; this call only has to return.
                ReplyResult u = ParseUnitsReply(type, reply, units);
                (void)u;
            }
            ReplyResult a = ParseAngleReply(type, reply);
            EXPECT_TRUE(a.ok || a.angle == 0) << type;
        }
    }
}
