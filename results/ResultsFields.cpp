/*
 * Parses comma-separated server lines into fields and turns those fields into numbers and event
 * settings. PayloadLines first splits a reply into lines, with optional end offsets for progress.
 * SplitFields then cuts each line into all its fields at once. FieldAt makes a missing field read
 * as empty, so callers can index freely. ReadNumber and ReadShortNumber turn fields into integers,
 * and EventTypeForCode feeds CircleRadiusForType to go from a start-list code to a type and then
 * to a circle radius.
 */
#include "results/ResultsFields.h"

#include "foundation/CStringEx.h"

namespace results {

std::vector<CString> SplitFields(const CString& line)
{
    std::vector<CString> fields;
    const std::u16string& s = line.str();
    const int len = line.GetLength();
    // A comma never counts as a blank, so blank skipping never runs past the end of a field.
    auto isBlank = [](char16_t c) { return c != u',' && CString::IsSpaceChar(c); };
    int start = 0;
    for (;;) {
        // An unquoted field keeps its surrounding blanks because textBegin stays at start; callers
        // trim where needed.
        int textBegin = start;
        int textEnd = -1;
        int next = -1;
        int p = start;
        while (p < len && isBlank(s[p]))
            ++p;
        if (p < len && s[p] == u'"') {
            // The first later quote followed only by blanks and then a comma or the line's end
            // closes the field; other quotes are part of the text. Example: ` "a,b" ,c` gives
            // `a,b` then `c`.
            for (int q = p + 1; q < len && textEnd < 0; ++q) {
                if (s[q] != u'"')
                    continue;
                int k = q + 1;
                while (k < len && isBlank(s[k]))
                    ++k;
                if (k == len || s[k] == u',') {
                    textBegin = p + 1;
                    textEnd = q;
                    next = k < len ? k : -1;
                }
            }
        }
        // No quote opened, or none closed properly: the field runs to the next comma, quote
        // characters included.
        if (textEnd < 0) {
            size_t found = s.find(u',', static_cast<size_t>(start));
            next = found == std::u16string::npos ? -1 : static_cast<int>(found);
            textEnd = next < 0 ? len : next;
        }
        // An empty line still yields one empty field.
        fields.push_back(textEnd > textBegin ? CString(std::u16string_view(s).substr(textBegin, textEnd - textBegin))
                                             : CString());
        if (next < 0)
            break;
        start = next + 1;
    }
    return fields;
}

CString FieldAt(const std::vector<CString>& fields, size_t index)
{
    return index < fields.size() ? fields[index] : CString();
}

bool ReadNumber(const CString& field, int& value)
{
    if (field.IsEmpty())
        return false;
    const char16_t c = field.GetAt(0);
    // A field with a leading blank or letter fails here, so callers trim first where blanks may
    // occur.
    if (!((c >= u'0' && c <= u'9') || c == u'-' || c == u'+'))
        return false;
    CStringEx rest(field);
    int32_t v = 0;
    if (!rest.ParseInt(v, 10))
        return false;
    value = v;
    return true;
}

int ReadShortNumber(const CString& field)
{
    int value = 0;
    // Example: 70000 gives 4464, and -1 gives 65535.
    return ReadNumber(field, value) ? (value & 0xFFFF) : 0;
}

EventTypeCode EventTypeForCode(const CString& code)
{
    static const struct {
        const char16_t* code;
        EventTypeCode type;
    } table[] = {
        {u"LJ1", EventLongJump},     {u"TJ1", EventTripleJump},   {u"HJ1", EventHighJump},
        {u"PV1", EventPoleVault},    {u"SP1", EventShotPut},      {u"JT1", EventJavelinThrow},
        {u"DT1", EventDiscusThrow},  {u"HT1", EventHammerThrow},  {u"WT1", EventWeightThrow},
    };
    // The first entry whose code matches, ignoring case, decides the type.
    for (const auto& e : table)
        if (code.CompareNoCase(CString(e.code)) == 0)
            return e.type;
    return 0;
}

double CircleRadiusForType(EventTypeCode type)
{
    switch (type) {
    case EventShotPut:
    case EventHammerThrow:
    case EventWeightThrow:
        return 1.067;
    case EventJavelinThrow:
        return 8.0;
    case EventDiscusThrow:
        return 1.25;
    default:
        // The caller sets a radius only for positive values, so these types leave the flight's
        // radius as it was.
        return -1.0;
    }
}

std::vector<CString> PayloadLines(const CString& payload, std::vector<int>* ends)
{
    std::vector<CString> lines;
    int start = 0;
    for (;;) {
        // Example: "a\nbc\nd" gives "a" and "bc" with ends 2 and 5, and "d" is dropped. A carriage
        // return before a feed stays in the line.
        int lf = payload.Find(u'\n', start);
        if (lf < 0)
            break;
        lines.push_back(payload.Mid(start, lf - start));
        if (ends)
            ends->push_back(lf + 1);
        start = lf + 1;
    }
    return lines;
}

} // namespace results
