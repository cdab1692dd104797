/*
 * Checks the angle and distance arithmetic behind tacheometer measurements, each result compared
 * with hand-worked values. AngleBetween's results are checked as a table of inputs and outputs for
 * each type. The other tests check the arc-second to radian conversion, the two-sided
 * PointToPointDistance, and TriangularDistance. The last is checked against plane geometry: points
 * are placed around an instrument at the origin, and their ranges and relative bearings are fed
 * in. The result is compared with the point's perpendicular distance from the line through two
 * control points.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "plugins/api/CVXTacheon.h"
#include "plugins/tacheon/TacheonGeometry.h"

using namespace tacheon;

struct AngleCase {
    int type, a, b, divisor, expected;
};

TEST(TacheonGeometry, AngleBetween)
{
    // A full circle is 1296000 arc-seconds. With type 0 and divisor 8000, one count is 1296000 /
    // 8000 = 162 arc-seconds, so 2000 counts give 324000, and 16000 counts, two whole turns, give
    // 0. In the type 8 case, 1000000 lies past the half circle and folds to 1296000 − 1000000 =
    // 296000.
    const AngleCase cases[] = {
        // The shorter way across the zero direction.
        {4, kFullCircle - 1000, 1000, 8000, 2000},
        {4, 1000, kFullCircle - 1000, 8000, 2000},
        {1, 1000, 5000, 8000, 4000},
        {1, 5000, 1000, 8000, 4000},
        {7, 0, kHalfCircle + 10, 8000, kHalfCircle - 10},
        {3, 100, 100, 8000, 0},
        // A negative first angle turns both round.
        {2, -1000, -5000, 8000, 4000},
        // Type 8: plain difference, folded past the half circle.
        {8, 0, 1000000, 8000, 296000},
        {8, 5000, 1000, 8000, 4000},
        // Type 0: encoder counts (8000 to the circle) become arc-seconds.
        {0, 0, 7999, 8000, 7999 * 162},
        {0, 0, 2000, 8000, 324000},
        {0, 4000, 0, 8000, 648000},
        {0, 0, 16000, 8000, 0},
    };
    for (const AngleCase& c : cases) {
        // Each output is preset to -1 so the test proves AngleBetween writes it.
        int out = -1;
        EXPECT_EQ(AngleBetween(c.type, c.a, c.b, &out, c.divisor), 0);
        EXPECT_EQ(out, c.expected) << "type " << c.type << " a " << c.a << " b " << c.b;
    }
    int out = -1;
    // A divisor of 0 is refused with TACHEON_ERR_PARAMETER, and the output is still written, as 0.
    EXPECT_EQ(AngleBetween(0, 0, 100, &out, 0), TACHEON_ERR_PARAMETER);
    EXPECT_EQ(out, 0);
}

TEST(TacheonGeometry, ArcSecondsToRadians)
{
    // 324000 arc-seconds is 90 degrees. The expectations are built from the per-degree factor
    // written here, and the first one is compared to the last bit.
    EXPECT_DOUBLE_EQ(ArcSecondsToRadians(324000), 90 * 0.017453292522222223);
    // 3723 arc-seconds is 1°2'3". The next line shows the sign carries straight through.
    EXPECT_NEAR(ArcSecondsToRadians(3723), (1 + 2 / 60.0 + 3 / 3600.0) * 0.017453292522222223, 1e-15);
    EXPECT_NEAR(ArcSecondsToRadians(-3723), -(1 + 2 / 60.0 + 3 / 3600.0) * 0.017453292522222223, 1e-15);
}

TEST(TacheonGeometry, PointToPointDistance)
{
    double out = 0;
    // The cases follow the law of cosines on two sides and the angle between them. Sides 3 and 4
    // at 90° give 5; equal sides at 0 give 0; 2.5 and 10.3 at 0 give their difference, 7.8; and at
    // a half circle 2 and 3 give their sum, 5.
    EXPECT_EQ(PointToPointDistance(3, 4, 324000, &out), 0);
    EXPECT_NEAR(out, 5.0, 1e-6);
    EXPECT_EQ(PointToPointDistance(10, 10, 0, &out), 0);
    EXPECT_EQ(out, 0.0);
    EXPECT_EQ(PointToPointDistance(2.5, 10.3, 0, &out), 0);
    EXPECT_NEAR(out, 7.8, 1e-9);
    EXPECT_EQ(PointToPointDistance(2, 3, kHalfCircle, &out), 0);
    EXPECT_NEAR(out, 5.0, 1e-9);
}

namespace {

// Gives the direction of a point from the origin, counter-clockwise from the x axis, in whole
// arc-seconds. It is negative for points below the axis, as with the near point of the third case.
int Bearing(double x, double y)
{
    double degrees = std::atan2(y, x) * 180.0 / M_PI;
    return static_cast<int>(std::lround(degrees * 3600.0));
}

} // namespace

TEST(TacheonGeometry, TriangularDistanceIsTheDistanceFromTheLine)
{
    struct P {
        double x, y;
    };
    struct Case {
        P nearPt, farPt, landing;
    };
    const Case cases[] = {
        {{10, 0}, {0, 10}, {10, 10}},
        {{5, 2}, {25, 2}, {14, 9.5}},
        {{30, -3}, {30, 3}, {38.25, 1}},
    };
    // d1 to d3 are the instrument's ranges to the points, and a1 to a3 the shorter angles between
    // their bearings. The 1e-3 tolerance allows for the bearings being rounded to whole
    // arc-seconds.
    for (const Case& c : cases) {
        double d1 = std::hypot(c.nearPt.x, c.nearPt.y);
        double d2 = std::hypot(c.farPt.x, c.farPt.y);
        double d3 = std::hypot(c.landing.x, c.landing.y);
        int a1 = 0, a2 = 0, a3 = 0;
        AngleBetween(4, Bearing(c.nearPt.x, c.nearPt.y), Bearing(c.farPt.x, c.farPt.y), &a1, kAngleDivisor);
        AngleBetween(4, Bearing(c.farPt.x, c.farPt.y), Bearing(c.landing.x, c.landing.y), &a2, kAngleDivisor);
        AngleBetween(4, Bearing(c.nearPt.x, c.nearPt.y), Bearing(c.landing.x, c.landing.y), &a3, kAngleDivisor);
        double out = 0;
        EXPECT_EQ(TriangularDistance(d1, d2, d3, a1, a2, a3, &out), 0);
        double dx = c.farPt.x - c.nearPt.x, dy = c.farPt.y - c.nearPt.y;
        double expected = std::fabs(dx * (c.nearPt.y - c.landing.y) - dy * (c.nearPt.x - c.landing.x)) /
                          std::hypot(dx, dy);
        EXPECT_NEAR(out, expected, 1e-3);
    }
}

TEST(TacheonGeometry, TriangularDistanceWithoutABaseLineIsAnError)
{
    double out = 99;
    // A first angle of 0 puts both control points in one direction, so there is no base line. The
    // call is refused and the preset 99 is replaced by 0.
    EXPECT_EQ(TriangularDistance(5, 5, 7, 0, 1000, 1000, &out), TACHEON_ERR_PARAMETER);
    EXPECT_EQ(out, 0.0);
    // Two zero ranges are refused in the same way.
    EXPECT_EQ(TriangularDistance(0, 0, 7, 324000, 1000, 1000, &out), TACHEON_ERR_PARAMETER);
}

TEST(TacheonGeometry, PointOnTheLineIsZeroNotNaN)
{
    // Landing point half-way between the two control points.
    double out = -1;
    // Points at 10 and 10, 90° apart, with the landing point at sqrt(50) and 45° from each, put
    // the landing point at (5, 5). That is the midpoint of the base line, so the result must come
    // out as 0 and not NaN.
    EXPECT_EQ(TriangularDistance(10, 10, std::sqrt(50.0), 324000, 162000, 162000, &out), 0);
    EXPECT_FALSE(std::isnan(out));
    EXPECT_NEAR(out, 0.0, 1e-3);
}
