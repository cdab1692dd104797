// Plane geometry of laser shots: the angle between two horizontal directions and the distances
// worked out from two shots. Angles are whole arc-seconds (full circle 1296000).
#pragma once

namespace tacheon {

constexpr int kFullCircle = 1296000;
constexpr int kHalfCircle = 648000;
constexpr int kAngleDivisor = 8000;

double ArcSecondsToRadians(int angle);

// Each returns 0 or TACHEON_ERR_PARAMETER; laserType picks the model's angle rule.
int AngleBetween(int laserType, int a, int b, int* out, int divisor);
int PointToPointDistance(double a, double b, int angle, double* out);
int TriangularDistance(double d1, double d2, double d3, int angle1, int angle2, int angle3, double* out);

} // namespace tacheon
