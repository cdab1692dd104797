// Reading marks and winds typed by the official or received from a server.
#include <charconv>
#include <cmath>
#include <string>

#include "foundation/CStringEx.h"
#include "model/CMark.h"

namespace {

// The number at the start of the text (sign, digits, '.', digits), read exactly so a quarter
// such as 3.75 keeps its fraction; false when no digit is there.
bool ReadImperialNumber(const CString& text, double* value)
{
    std::string narrow;
    int i = 0;
    int n = text.GetLength();
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        narrow += static_cast<char>(text[i++]);
    bool digits = false;
    while (i < n && text[i] >= u'0' && text[i] <= u'9') {
        narrow += static_cast<char>(text[i++]);
        digits = true;
    }
    if (i < n && text[i] == u'.') {
        narrow += '.';
        ++i;
        while (i < n && text[i] >= u'0' && text[i] <= u'9') {
            narrow += static_cast<char>(text[i++]);
            digits = true;
        }
    }
    if (!digits)
        return false;
    const char* begin = narrow.c_str();
    // std::from_chars accepts no leading '+', so it is stepped over here; a '-' stays and gives a
    // negative value.
    if (*begin == '+')
        ++begin;
    double v = 0;
    auto r = std::from_chars(begin, narrow.c_str() + narrow.size(), v);
    if (r.ec != std::errc())
        return false;
    *value = v;
    return true;
}

} // namespace

// Any units other than 1 read the text as a decimal, and a text that does not parse leaves m_value
// as it was. In inches, the number before the first '-' (or else the first apostrophe) is feet and
// the rest is inches; with neither, the whole text is inches. A part that cannot be read counts as
// 0. Example: "10-03.25" gives 10 feet and 3.25 inches, so 123.25.
void CMark::ParseMark(const CString& text, int units)
{
    if (units != 1) {
        CStringEx rest(text);
        double value = 0;
        if (rest.ParseDouble(value))
            m_value = value;
        return;
    }
    int separator = text.Find(u'-');
    if (separator < 0)
        separator = text.Find(u'\'');
    double feet = 0;
    double inches = 0;
    if (separator >= 0) {
        if (!ReadImperialNumber(text.Left(separator), &feet))
            feet = 0;
        if (!ReadImperialNumber(text.Mid(separator + 1), &inches))
            inches = 0;
    } else if (!ReadImperialNumber(text, &inches)) {
        inches = 0;
    }
    double whole = std::trunc(inches);
    double fraction = inches - whole;
    // Only a quarter survives: 3.25 keeps .25, while 3.3 gives 30 hundredths and is cut to 3.
    int hundredths = static_cast<int>(fraction * 100);
    if (hundredths != 25 && hundredths != 50 && hundredths != 75)
        fraction = 0;
    m_value = feet * 12 + whole + fraction;
}

void CMark::ParseWind(const CString& text)
{
    // "-0.0", in any case, stores NoWind rather than a zero wind.
    if (text.CompareNoCase(CString(u"-0.0")) == 0) {
        m_wind = NoWind;
        return;
    }
    // A '-' anywhere makes the wind negative, and only the text after it is read; a text that does
    // not parse leaves m_wind as it was.
    int minus = text.Find(u'-');
    CStringEx rest(minus >= 0 ? text.Mid(minus + 1) : text);
    double value = 0;
    if (!rest.ParseDouble(value))
        return;
    m_wind = minus >= 0 ? -value : value;
}
