#include "plugins/wind/WindFrames.h"

#include <charconv>

#include "plugins/api/CVXWind.h"

namespace wind {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The decimal number at the front of a text (blanks skipped); false when the text does not begin
// with one (no digit before or after the point). Locale-free.
bool LeadingNumber(std::string_view s, double& out)
{
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    size_t start = i;
    size_t digits = 0;
    for (; i < s.size() && IsDigit(s[i]); ++i)
        ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        for (; i < s.size() && IsDigit(s[i]); ++i)
            ++digits;
    }
    double value = 0;
    if (digits == 0 || std::from_chars(s.data() + start, s.data() + i, value, std::chars_format::fixed).ec != std::errc())
        return false;
    out = negative ? -value : value;
    return true;
}

} // namespace

std::string CommandFrame(std::string_view command, std::string_view argument)
{
    std::string frame;
    frame += SOH;
    frame += DC3;
    frame += command;
    frame += STX;
    frame += argument;
    frame += EOT;
    return frame;
}

std::string ResetFrame() { return CommandFrame("CWR", "00"); }

std::string IntervalFrame(int seconds)
{
    return CommandFrame("CWI", CString::Formatted("%02d", seconds).ToLatin1());
}

std::string StartFrame() { return CommandFrame("CWS", "00"); }

std::string OutputFrame() { return CommandFrame("CWO", "00"); }

std::string ShowWindFrame(std::string_view text)
{
    std::string argument(1, DLE);
    argument += "0013";
    argument += text;
    return CommandFrame("GW", argument);
}

int ParseNumber(CStringEx& text, double* value)
{
    double sign = 1.0;
    if (text.GetLength() > 0 && text.GetAt(0) == u'-') {
        text.Delete(0, 1);
        sign = -1.0;
    }
    int32_t whole = 0;
    bool wholeRead = text.ParseInt(whole, 10);
    if (!wholeRead)
        whole = 0;
    int fraction = 0;
    bool fractionRead = false;
    if (text.GetLength() > 0 && text.GetAt(0) == u'.') {
        text.Delete(0, 1);
        CString digits;
        while (text.GetLength() > 0 && text.GetAt(0) >= u'0' && text.GetAt(0) <= u'9') {
            if (digits.GetLength() < 2)
                digits += text.GetAt(0);
            text.Delete(0, 1);
        }
        if (!digits.IsEmpty()) {
            fractionRead = true;
            while (digits.GetLength() < 2)
                digits += u'0';
            fraction = (digits.GetAt(0) - u'0') * 10 + (digits.GetAt(1) - u'0');
        }
    }
    *value = (fraction * 0.01 + whole) * sign;
    return wholeRead || fractionRead ? WIND_OK : WIND_ERR_REPLY;
}

int ParseReply(std::string_view text, int moduleType, bool* got, double* value)
{
    *got = false;
    size_t dle = text.find(DLE);
    if (dle == std::string_view::npos)
        return WIND_ERR_REPLY;
    size_t tag = text.find("0013", dle + 1);
    if (tag == std::string_view::npos)
        return WIND_ERR_REPLY;
    size_t start = tag + 4;
    size_t eot = text.find(EOT, start);
    if (eot == std::string_view::npos || eot == start)
        return WIND_ERR_REPLY;
    std::string_view field = text.substr(start, eot - start);
    // Sign, two digits, point, two decimals: a shorter field has no value to read.
    if (field.size() < 6)
        return WIND_ERR_REPLY;
    if (moduleType == WIND_MODULE_CONTROLLER && field.substr(0, 6) == "      ")
        return WIND_OK;
    std::string_view number = field[1] == '0' ? field.substr(2, 4) : field.substr(1, 5);
    // A field without a number (noise, or the blanks of a gauge that is not ready) is no reading
    // of 0: it is not in the expected form.
    double v = 0;
    if (!LeadingNumber(number, v))
        return WIND_ERR_REPLY;
    *value = field[0] == '-' ? -v : v;
    *got = true;
    return WIND_OK;
}

int CWindStream::Feed(std::string_view bytes, std::vector<Reading>& readings)
{
    int code = WIND_OK;
    for (char c : bytes) {
        if (c == STX) {
            m_text.assign(1, STX);
        } else if (c == ETX) {
            if (m_text.size() > 3 && m_text[0] == STX && (m_text[3] == '+' || m_text[3] == '-')) {
                CStringEx numbers(CString::FromLatin1(std::string_view(m_text).substr(3)));
                double first = 0, second = 0;
                int firstCode = ParseNumber(numbers, &first);
                numbers.Delete(0, 1); // the separator
                int secondCode = ParseNumber(numbers, &second);
                // A frame whose numbers do not read is not a reading.
                if (firstCode == WIND_OK && secondCode == WIND_OK)
                    readings.push_back({first, second});
                code = firstCode != WIND_OK ? firstCode : secondCode;
            }
            m_text.clear();
        } else {
            if (m_text.size() >= kMaxText)
                m_text.clear(); // noise without frame starts: never grow without bound
            m_text += c;
        }
    }
    return code;
}

} // namespace wind
