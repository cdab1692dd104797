#include "model/MarkLimits.h"

#include <cmath>

#include "model/CMark.h"

namespace {

constexpr double MetresPerInch = 0.0254;

double LimitMetres(EventTypeCode type)
{
    if (type & EventClassVertical)
        return HeightLimitMetres;
    if (type & EventClassHorizontalJump)
        return HorizontalJumpLimitMetres;
    if (type & EventClassThrow)
        return ThrowLimitMetres;
    return 0;
}

} // namespace

double MarkLimit(EventTypeCode type, int units)
{
    const double metres = LimitMetres(type);
    if (units != UnitsImperial)
        return metres;
    // Whole quarters of an inch, the finest an imperial mark holds.
    return std::floor(metres / MetresPerInch * 4.0) / 4.0;
}

bool IsBeyondMarkLimit(double value, EventTypeCode type, int units)
{
    const double limit = MarkLimit(type, units);
    return limit > 0 && value > limit;
}

CString MarkLimitText(EventTypeCode type, int units)
{
    CMark bound;
    bound.m_value = MarkLimit(type, units);
    CString text;
    bound.FormatMark(&text, type, units, 0, false, 1, false);
    if (units != UnitsImperial)
        text += u" m";
    return text;
}
