#include "plugins/tacheon/TacheonGeometry.h"

#include <cmath>
#include <cstdint>

#include "plugins/api/CVXTacheon.h"

namespace tacheon {

namespace {

// Law of cosines; a radicand a hair below zero from rounding (two equal sides at angle 0) is 0.
double Side(double a, double b, double radians)
{
    double square = a * a + b * b - 2.0 * a * b * std::cos(radians);
    return std::sqrt(square > 0.0 ? square : 0.0);
}

// Whole part of a value that may not fit an int (two wild readings): cut to the int range.
int WholePart(double x)
{
    if (!(x > -2147483648.0))
        return x != x ? 0 : INT32_MIN;
    if (x >= 2147483647.0)
        return INT32_MAX;
    return static_cast<int>(x);
}

} // namespace

double ArcSecondsToRadians(int angle)
{
    int d = angle / 3600;
    int r = angle - d * 3600;
    int m = r / 60;
    double degrees = d + m / 60.0 + (r - m * 60) / 3600.0;
    return degrees * 0.017453292522222223;
}

int AngleBetween(int laserType, int a, int b, int* out, int divisor)
{
    *out = 0;
    if (laserType >= 1 && laserType <= 7) {
        if (a < 0) {
            a = -a;
            b = -b;
        }
        uint32_t ua = static_cast<uint32_t>(a);
        uint32_t ub = static_cast<uint32_t>(b);
        uint32_t d = ub > ua ? ub - ua : ub - ua + static_cast<uint32_t>(kFullCircle);
        if (d > static_cast<uint32_t>(kHalfCircle))
            d = static_cast<uint32_t>(kFullCircle) - d;
        *out = static_cast<int>(d);
        return TACHEON_OK;
    }
    double x = std::fabs(static_cast<double>(b) - static_cast<double>(a));
    if (laserType == 8) {
        if (x > kHalfCircle)
            x = kFullCircle - x;
        *out = WholePart(x);
        return TACHEON_OK;
    }
    // Type 0 reads its angle from an encoder with `divisor` counts to the circle; the difference of
    // two readings becomes arc-seconds, the unit the distance operations take (whole turns dropped).
    if (divisor <= 0)
        return TACHEON_ERR_PARAMETER;
    *out = WholePart(std::fmod(std::trunc(x * kFullCircle / divisor), kFullCircle));
    return TACHEON_OK;
}

int PointToPointDistance(double a, double b, int angle, double* out)
{
    *out = Side(a, b, ArcSecondsToRadians(angle));
    return TACHEON_OK;
}

int TriangularDistance(double d1, double d2, double d3, int angle1, int angle2, int angle3, double* out)
{
    double s1 = Side(d1, d2, ArcSecondsToRadians(angle1));
    double s2 = Side(d2, d3, ArcSecondsToRadians(angle2));
    double s3 = Side(d3, d1, ArcSecondsToRadians(angle3));
    // Without a base line between the two control points there is no distance from it.
    if (!(s1 > 0.0)) {
        *out = 0.0;
        return TACHEON_ERR_PARAMETER;
    }
    double p = (s1 + s2 + s3) * 0.5;
    double product = p * (p - s2) * (p - s1) * (p - s3);
    double area = std::sqrt(product > 0.0 ? product : 0.0);
    *out = 2.0 * area / s1;
    return TACHEON_OK;
}

} // namespace tacheon
