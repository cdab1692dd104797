/*
 * Gives the largest mark accepted for an event type, in metres, or in inches for imperial units,
 * along with its text for messages. The class bits are tested vertical first, then horizontal
 * jump, then throw. A type with none of these bits has limit zero, which IsBeyondMarkLimit treats
 * as no limit.
 */
#include "model/MarkLimits.h"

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
    // Inches come from dividing by 0.0254, so a 2.54-metre limit becomes 100 inches.
    return units == UnitsImperial ? metres / MetresPerInch : metres;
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
    // Only metric text gets its unit appended here; imperial text is left as FormatMark returns
    // it.
    if (units != UnitsImperial)
        text += u" m";
    return text;
}
