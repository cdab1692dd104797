// Unit conversion and the texts of marks, winds and laser angles.
#include <cmath>
#include <cstdlib>

#include "model/CMark.h"
#include "model/ConversionTables.h"
#include "model/ModelServices.h"

namespace {

// int(x) of the conversions, kept defined for values outside the int range.
long long Cut(double x)
{
    // Written as a negated test so that a NaN also falls to 0.
    if (!(x > -9.0e18 && x < 9.0e18))
        return 0;
    return static_cast<long long>(x);
}

} // namespace

int CompareMarkValues(double a, double b, int mode)
{
    int r;
    if (a < 0 && b < 0)
        r = 0;
    else if (a > 0 && b < 0)
        r = -1;
    else if (a < 0 && b > 0)
        r = 1;
    else if (a > b)
        r = -1;
    else if (a < b)
        r = 1;
    else
        r = 0;
    return mode == 2 ? -r : r;
}

void CMark::ConvertUnits(int direction, EventTypeCode code)
{
    if (m_value <= 0)
        return;
    if (direction != 1) {
        m_value = m_value / 1000 * 2.54 * 10;
        return;
    }
    double inches = 0;
    if (LookUpConversionTable(code, m_value, &inches)) {
        m_value = inches;
        return;
    }
    double k;
    switch (code) {
    case EventHighJump:
    case EventPoleVault:
    case EventOtherThrow:
        k = 0.2;
        break;
    case EventLongJump:
    case EventTripleJump:
    case EventShotPut:
    case EventWeightThrow:
        k = 0.5;
        break;
    default:
        k = 1.0;
        break;
    }
    double c = m_value * 100;
    m_value = (c + k) / 2.54;
}

void CMark::FormatMark(CString* out, EventTypeCode code, int units, int style, bool wholeInch, int precision,
                       bool noTrailingSpace) const
{
    if (m_value == MarkPass) {
        *out = ModelText(u"\\Strings\\MarkTypes\\Pass", u"-");
        return;
    }
    if (m_value == MarkFoul) {
        *out = ModelText(u"\\Strings\\MarkTypes\\Foul", u"X");
        return;
    }
    if (m_value == MarkNoMark) {
        *out = IsHeightEvent(code) ? ModelText(u"\\Strings\\MarkTypes\\NoHeight", u"NH")
                                   : ModelText(u"\\Strings\\MarkTypes\\NoMark", u"NM");
        return;
    }
    // 123.25 splits into 10 feet, 03 inches and the quarter 25. It shows as 10'03.25" in style 0,
    // and as 10-03.25 in style 1, which drops the closing quote. With wholeInch, marks from 1200
    // inches up lose the fraction.
    if (units == 1) {
        long long whole = Cut(m_value);
        long long feet = whole / 12;
        long long inches = whole - feet * 12;
        double fraction = m_value - static_cast<double>(whole);
        if (m_value >= 1200 && wholeInch)
            fraction = 0;
        const char16_t* quarter = nullptr;
        if (fraction >= 0.75)
            quarter = u"75";
        else if (fraction >= 0.5)
            quarter = u"50";
        else if (fraction >= 0.25)
            quarter = u"25";
        char16_t separator = style == 1 ? u'-' : u'\'';
        if (quarter)
            out->Format(u"%ld%c%02ld.%s", feet, separator, inches, quarter);
        else if (style == 2)
            out->Format(u"%ld%c%02ld%s", feet, separator, inches, CString(u"   "));
        else
            out->Format(u"%ld%c%02ld", feet, separator, inches);
        if (style != 1)
            *out += u'"';
        return;
    }
    // The half unit added lies below the last digit shown, so the value is cut, not rounded: 7.456
    // at two decimals becomes 745.605, cut to 745, shown 7.45.
    if (precision == 0)
        out->Format(u"%.1lf", static_cast<double>(Cut(m_value * 10 + 0.05)) / 10);
    else if (precision == 2)
        out->Format(u"%.3lf", static_cast<double>(Cut(m_value * 1000 + 0.0005)) / 1000);
    else
        out->Format(u"%.2lf", static_cast<double>(Cut(m_value * 100 + 0.005)) / 100);
    if (style == 2 && !noTrailingSpace)
        *out += u' ';
}

void CMark::FormatWind(CString* out, bool twoDecimals, bool emptyWhenNone, bool zeroPadded) const
{
    const char16_t* plusForm = twoDecimals ? (zeroPadded ? u"+%05.2lf" : u"+%.2lf") : u"+%.1lf";
    const char16_t* minusForm = twoDecimals ? (zeroPadded ? u"-%05.2lf" : u"-%.2lf") : u"-%.1lf";
    // No wind shows in the same minus form as a zero, such as -0.0, unless an empty text is asked
    // for.
    if (m_wind == NoWind) {
        if (emptyWhenNone)
            out->Empty();
        else
            out->Format(minusForm, 0.0);
        return;
    }
    // Single precision, as the wind has always been shown: cut to hundredths.
    float scaled = std::fabs(static_cast<float>(m_wind)) * 1000.0f / 10.0f;
    float magnitude = static_cast<float>(Cut(scaled)) / 100.0f;
    double shown = magnitude;
    // A negative wind that cuts to zero shows with a plus, so -0.004 gives +0.0. Example: 1.237
    // cuts to 1.23, shown +1.2 with one decimal.
    if (m_wind < 0 && magnitude != 0.0f)
        out->Format(minusForm, shown);
    else
        out->Format(plusForm, shown);
}

// Indexes 0 to 5 pick one of the three laser components: even indexes take its horizontal angle,
// odd ones its vertical. Other indexes, and styles other than 3 and 4, leave the text empty.
void CMark::FormatComponentAngle(CString* out, int style, int angleIndex) const
{
    out->Empty();
    if (angleIndex < 0 || angleIndex > 5)
        return;
    const CTacheonComponent& c = m_laser[angleIndex / 2];
    long long angle = angleIndex % 2 == 0 ? c.m_horizAngle : c.m_vertAngle;
    if (style == 4) {
        out->Format(angle < 0 ? u"-%ld" : u"+%ld", std::llabs(angle));
        return;
    }
    if (style != 3)
        return;
    // Style 3 reads the angle as seconds: 3725 gives 1 degree, 2 minutes and 5 seconds, shown 1
    // 02'05".
    long long magnitude = std::llabs(angle);
    long long degrees = magnitude / 3600;
    long long minutes = magnitude % 3600 / 60;
    long long seconds = magnitude % 60;
    out->Format(angle < 0 ? u"-%ld " : u"%ld ", degrees);
    if (minutes < 10)
        *out += u'0';
    out->AppendFormat(u"%ld'", minutes);
    if (seconds < 10)
        *out += u'0';
    out->AppendFormat(u"%ld\"", seconds);
}
