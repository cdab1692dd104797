#include "plugins/tacheon/TacheonReplies.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

#include "plugins/api/CVXTacheon.h"
#include "plugins/tacheon/TacheonGeometry.h"
#include "plugins/tacheon/TacheonModels.h"

namespace tacheon {

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kAckReply = "\x06"
                                       "006\x03\r\n";
constexpr char kNak = 0x15;
constexpr double kDegreesToRadians = 0.017453292522222223;

bool Imperial(int units) { return units != 0; }

bool Contains(std::string_view text, std::string_view what) { return text.find(what) != std::string_view::npos; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Up to n characters from pos; empty past the end (never a read outside the reply).
std::string_view Sub(std::string_view text, size_t pos, size_t n)
{
    return pos <= text.size() ? text.substr(pos, n) : std::string_view();
}

// Exactly `width` digits at `pos`; false when the field runs past the end or holds anything else.
bool ReadDigits(std::string_view text, size_t pos, size_t width, int64_t* out)
{
    if (pos > text.size() || width > text.size() - pos || width == 0 || width > 18)
        return false;
    int64_t v = 0;
    for (size_t i = 0; i < width; ++i) {
        char c = text[pos + i];
        if (!IsDigit(c))
            return false;
        v = v * 10 + (c - '0');
    }
    *out = v;
    return true;
}

// Up to `maxWidth` digits at `pos`; the count read goes to *width (0 when none).
int64_t ReadSomeDigits(std::string_view text, size_t pos, size_t maxWidth, size_t* width)
{
    int64_t v = 0;
    size_t n = 0;
    while (n < maxWidth && pos + n < text.size() && IsDigit(text[pos + n])) {
        v = v * 10 + (text[pos + n] - '0');
        ++n;
    }
    *width = n;
    return v;
}

int64_t PowerOfTen(size_t n)
{
    int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// A decimal fraction of a foot (numerator / denominator) in inches: whole inches plus the quarter
// rounding of what is left, worked out exactly so whole inches never lose a hair to rounding.
double FeetFractionToInches(int64_t numerator, int64_t denominator)
{
    int64_t scaled = numerator * 12;
    int64_t whole = scaled / denominator;
    int64_t rest = scaled % denominator;
    return static_cast<double>(whole) + QuarterRound(static_cast<double>(rest) / static_cast<double>(denominator));
}

double WholePlusQuarter(double x)
{
    double whole = std::floor(x);
    return whole + QuarterRound(x - whole);
}

// The pieces of a reply that end at a blank; a piece not followed by a blank is not a word yet.
std::vector<std::string_view> Words(std::string_view text)
{
    std::vector<std::string_view> words;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ') {
            words.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return words;
}

// Blank-separated tokens of the first line.
std::vector<std::string_view> Tokens(std::string_view text)
{
    size_t end = text.find_first_of("\r\n");
    if (end != std::string_view::npos)
        text = text.substr(0, end);
    std::vector<std::string_view> tokens;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ')
            ++i;
        size_t start = i;
        while (i < text.size() && text[i] != ' ')
            ++i;
        if (i > start)
            tokens.push_back(text.substr(start, i - start));
    }
    return tokens;
}

// ---- angles -------------------------------------------------------------------------------------

enum class AngleRead { Absent, Read, Malformed };

// Degrees, minutes and seconds as arc-seconds; minutes or seconds of 60 or more are no angle at all
// (a reading in another unit, most likely), so they are refused rather than added up.
bool DmsToSeconds(int64_t degrees, int64_t minutes, int64_t seconds, int64_t* out)
{
    if (minutes >= 60 || seconds >= 60)
        return false;
    *out = degrees * 3600 + minutes * 60 + seconds;
    return true;
}

// A reading of `value` units of the last digit, `decimals` places, on a circle of `perCircle` units
// (gon 400, degrees 360, mil 6400), in whole arc-seconds. Worked out on whole numbers, the fraction
// of a second dropped as the tenths of a degrees-minutes-seconds reading are; false when it does not
// fit the int the angle is kept in.
bool CircleUnitsToSeconds(int64_t value, int64_t perCircle, int decimals, int64_t* out)
{
    int64_t den = perCircle;
    for (int i = 0; i < decimals; ++i)
        den *= 10;
    int64_t g = std::gcd(int64_t{kFullCircle}, den);
    int64_t num = int64_t{kFullCircle} / g;
    den /= g;
    if (value < 0 || value > INT64_MAX / num)
        return false;
    int64_t seconds = value * num / den;
    if (seconds > INT_MAX)
        return false;
    *out = seconds;
    return true;
}

// ---- GSI words (types 0 and 3) ------------------------------------------------------------------

// The largest count of last-digit units a double holds exactly: a longer distance is refused, not
// rounded to a neighbour.
constexpr int64_t kMaxExactDistance = int64_t{1} << 53;

// The word without the "*" that opens a block.
std::string_view GsiWord(std::string_view word)
{
    return !word.empty() && word[0] == '*' ? word.substr(1) : word;
}

// The data after the sign, read by the word's own width: 8 digits, or 16 in the long form. Any
// other width is a word this reader does not know, and gives nothing. The words read here (slope
// distance, horizontal angle) are never negative: a minus sign marks a reading that is no mark.
bool GsiData(std::string_view word, int64_t* value)
{
    if (word.size() != 7 + 8 && word.size() != 7 + 16)
        return false;
    if (word[6] == '-')
        return false;
    return ReadDigits(word, 7, word.size() - 7, value);
}

// ---- type 0 -------------------------------------------------------------------------------------

// The leading number of a word's first four characters.
bool LeadsWith31(std::string_view word)
{
    size_t width = 0;
    int64_t v = ReadSomeDigits(word.substr(0, 4), 0, 4, &width);
    return width > 0 && v == 31;
}

} // namespace

// The slope-distance word "31..u+dddddddd": units digit at the sixth character, data from the eighth.
// The result is the distance the word holds, in metres or inches.
ReplyResult ParseLeicaWord31(std::string_view text, int units)
{
    ReplyResult r;
    r.complete = Contains(text, kCrLf);
    if (!r.complete)
        return r;
    for (std::string_view piece : Words(text)) {
        std::string_view word = GsiWord(piece);
        if (!LeadsWith31(word))
            continue;
        if (word.size() < 6)
            return r;
        char u = word[5];
        bool unitsOk = Imperial(units) ? (u == '1' || u == '8') : (u == '0' || u == '6');
        if (!unitsOk) {
            r.code = TACHEON_ERR_UNITS;
            return r;
        }
        int64_t data = 0;
        if (!GsiData(word, &data) || data > kMaxExactDistance)
            return r;
        // The last digits are the fraction (units 8: inches and sixteenths); the rest is the whole part.
        int64_t scale = (u == '6' || u == '8') ? 10000 : 1000;
        int64_t whole = data / scale, dec = data % scale;
        double value = 0;
        if (u == '0' || u == '6') {
            value = static_cast<double>(data) / static_cast<double>(scale);
        } else if (u == '1') {
            value = static_cast<double>(whole * 12) + FeetFractionToInches(dec, 1000);
        } else {
            // Twelve inches or sixteen sixteenths are no measurement: refused, not carried over.
            int64_t inches = dec / 100, sixteenths = dec % 100;
            if (inches >= 12 || sixteenths >= 16)
                return r;
            value = static_cast<double>(whole * 12 + inches) + QuarterRound(static_cast<double>(sixteenths) * 0.0625);
        }
        r.distance = value;
        r.ok = true;
        return r;
    }
    return r;
}

namespace {

// ---- types 1 and 2 ------------------------------------------------------------------------------

// "+fffff.dddd" at pos: metres as written, or feet turned into inches.
bool ReadPentaxNumber(std::string_view text, size_t pos, bool imperial, double* out)
{
    if (pos >= text.size())
        return false;
    bool negative = false;
    if (text[pos] == '+' || text[pos] == '-') {
        negative = text[pos] == '-';
        ++pos;
    }
    size_t intWidth = 0;
    int64_t whole = ReadSomeDigits(text, pos, 5, &intWidth);
    if (intWidth == 0)
        return false;
    pos += intWidth;
    size_t decWidth = 0;
    int64_t dec = 0;
    if (pos < text.size() && text[pos] == '.')
        dec = ReadSomeDigits(text, pos + 1, 4, &decWidth);
    double value;
    if (!imperial) {
        int64_t scale = PowerOfTen(decWidth);
        value = static_cast<double>(whole * scale + dec) / static_cast<double>(scale);
    } else if (decWidth == 4) {
        int64_t inches = dec / 100;
        int64_t sixteenths = dec % 100;
        double quarter = sixteenths < 4 ? 0.0 : sixteenths < 8 ? 0.25 : sixteenths < 12 ? 0.5 : 0.75;
        value = static_cast<double>(whole * 12 + inches) + quarter;
    } else {
        value = static_cast<double>(whole * 12) + (decWidth ? FeetFractionToInches(dec, PowerOfTen(decWidth)) : 0.0);
    }
    *out = negative ? -value : value;
    return true;
}

} // namespace

ReplyResult ParsePentaxDistance(std::string_view text, int units)
{
    ReplyResult r;
    r.complete = Contains(text, "\n");
    if (!r.complete)
        return r;
    if (!text.empty() && text[0] == 'j') {
        r.code = TACHEON_ERR_INSTRUMENT;
        return r;
    }
    static constexpr std::string_view kTags[] = {"HOM", "HOF", "SLM", "SLF"};
    size_t pos = std::string_view::npos;
    std::string_view tag;
    for (std::string_view t : kTags) {
        pos = text.find(t);
        if (pos != std::string_view::npos) {
            tag = t;
            break;
        }
    }
    if (pos == std::string_view::npos) {
        r.code = TACHEON_ERR_NO_DATA;
        return r;
    }
    bool imperial = Imperial(units);
    bool feetTag = tag[2] == 'F';
    if (imperial != feetTag) {
        r.code = TACHEON_ERR_UNITS;
        return r;
    }
    double value = 0;
    if (!ReadPentaxNumber(text, pos + 4, imperial, &value))
        return r;
    if (tag[0] == 'S')
        r.shot.slopeDist = value;
    else
        r.shot.horizDist = value;
    r.distance = value;
    r.ok = true;
    size_t height = text.find(imperial ? "VEF" : "VEM");
    double heightValue = 0;
    if (height != std::string_view::npos && ReadPentaxNumber(text, height + 4, imperial, &heightValue))
        r.shot.heightDiff = heightValue;
    return r;
}

namespace {

// Sign position, 4 degree digits, separator, 2 minute digits, separator, 2 second digits.
AngleRead ReadPentaxAngle(std::string_view text, size_t pos, int* out)
{
    int64_t d = 0, m = 0, s = 0;
    if (pos >= text.size() || !ReadDigits(text, pos + 1, 4, &d) || !ReadDigits(text, pos + 6, 2, &m) ||
        !ReadDigits(text, pos + 9, 2, &s))
        return AngleRead::Absent;
    int64_t angle = 0;
    if (!DmsToSeconds(d, m, s, &angle))
        return AngleRead::Malformed;
    *out = static_cast<int>(text[pos] == '-' ? -angle : angle);
    return AngleRead::Read;
}

} // namespace

ReplyResult ParsePentaxAngle(std::string_view text)
{
    ReplyResult r;
    r.complete = Contains(text, "\n");
    if (!r.complete)
        return r;
    size_t h = text.find("HHD");
    size_t v = text.find("VVD");
    int horizontal = 0, vertical = 0;
    AngleRead hRead = h != std::string_view::npos ? ReadPentaxAngle(text, h + 4, &horizontal) : AngleRead::Absent;
    AngleRead vRead = v != std::string_view::npos ? ReadPentaxAngle(text, v + 4, &vertical) : AngleRead::Absent;
    // One impossible angle spoils the reply: neither is taken.
    if (hRead == AngleRead::Malformed || vRead == AngleRead::Malformed)
        return r;
    if (hRead == AngleRead::Read) {
        r.angle = horizontal;
        r.ok = true;
    }
    if (vRead == AngleRead::Read) {
        r.shot.vertAngle = vertical;
        r.ok = true;
    }
    return r;
}

namespace {

// ---- type 3 -------------------------------------------------------------------------------------

// An error reply "@?158..." (tilt) or any other "@" reply.
bool LeicaErrorReply(std::string_view text, ReplyResult* r)
{
    if (text.empty() || text[0] != '@')
        return false;
    r->code = Sub(text, 2, 3) == "158" ? TACHEON_ERR_TILT : TACHEON_ERR_INSTRUMENT;
    return true;
}

// The first word with that index, the "*" of a block's first word left off.
const std::string_view* FindWord(std::vector<std::string_view>& words, std::string_view lead)
{
    for (std::string_view& w : words) {
        w = GsiWord(w);
        if (w.substr(0, lead.size()) == lead)
            return &w;
    }
    return nullptr;
}

// Word 21's data in the unit its sixth character names: 4 degrees, minutes and tenths of seconds;
// 2 gon and 3 decimal degrees to five places; 5 mil to four places. "." names none and reads as
// degrees-minutes-seconds. Another unit is refused with the units code, never read as one of these.
ReplyResult GsiAngleOfWord(std::string_view word)
{
    ReplyResult r;
    r.complete = true;
    char unit = word.size() > 5 ? word[5] : '.';
    if (unit != '.' && (unit < '2' || unit > '5')) {
        r.code = TACHEON_ERR_UNITS;
        return r;
    }
    int64_t data = 0;
    if (!GsiData(word, &data))
        return r;
    int64_t angle = 0;
    bool read = false;
    switch (unit) {
    case '2':
        read = CircleUnitsToSeconds(data, 400, 5, &angle);
        break;
    case '3':
        read = CircleUnitsToSeconds(data, 360, 5, &angle);
        break;
    case '5':
        read = CircleUnitsToSeconds(data, 6400, 4, &angle);
        break;
    default:
        read = DmsToSeconds(data / 100000, data / 1000 % 100, data % 1000 / 10, &angle) && angle <= INT_MAX;
        break;
    }
    if (!read)
        return r;
    r.angle = static_cast<int>(angle);
    r.ok = true;
    return r;
}

} // namespace

ReplyResult ParseGsiDistance(std::string_view text, int units)
{
    ReplyResult r;
    r.complete = Contains(text, kCrLf);
    if (!r.complete || LeicaErrorReply(text, &r))
        return r;
    std::vector<std::string_view> words = Words(text);
    const std::string_view* word = FindWord(words, "32");
    if (!word)
        return r;
    bool imperial = Imperial(units);
    if (Sub(*word, 4, 2) != (imperial ? "11" : "10"))
        return r;
    int64_t data = 0;
    if (!GsiData(*word, &data) || data > kMaxExactDistance)
        return r;
    int64_t whole = data / 1000, dec = data % 1000;
    r.distance = imperial ? static_cast<double>(whole * 12) + FeetFractionToInches(dec, 1000)
                          : static_cast<double>(whole * 1000 + dec) / 1000.0;
    r.ok = true;
    return r;
}


ReplyResult ParseGsiAngle(std::string_view text)
{
    ReplyResult r;
    r.complete = Contains(text, kCrLf);
    if (!r.complete)
        return r;
    std::vector<std::string_view> words = Words(text);
    const std::string_view* word = FindWord(words, "21");
    return word ? GsiAngleOfWord(*word) : r;
}


ReplyResult ParseGsiUnits(std::string_view text, int units)
{
    ReplyResult r;
    r.complete = Contains(text, kCrLf);
    if (!r.complete || LeicaErrorReply(text, &r))
        return r;
    if (text.substr(0, 4) != "0041") {
        r.code = TACHEON_ERR_INSTRUMENT;
        return r;
    }
    std::string_view setting = text.substr(std::min<size_t>(5, text.size()), 4);
    std::string_view wanted = Imperial(units) ? "0003" : "0000";
    if (setting != wanted)
        r.code = TACHEON_ERR_UNITS;
    r.ok = true;
    return r;
}

namespace {

// ---- types 4 and 6 ------------------------------------------------------------------------------

// The field after the fourth comma from `pos`, up to the next comma or line end.
bool FifthField(std::string_view text, size_t pos, size_t* start, size_t* end)
{
    if (pos > text.size())
        return false;
    for (int commas = 0; commas < 4; ++commas) {
        pos = text.find(',', pos);
        if (pos == std::string_view::npos)
            return false;
        ++pos;
    }
    size_t stop = text.find_first_of(",\r\n", pos);
    *start = pos;
    *end = stop == std::string_view::npos ? text.size() : stop;
    return true;
}

} // namespace

ReplyResult ParseSokkiaDistance(std::string_view text, int units)
{
    ReplyResult r;
    r.complete = Contains(text, kCrLf);
    if (!r.complete)
        return r;
    static constexpr std::string_view kErrors[] = {"E114", "E115", "E116", "E117", "E092", "E096", "E200"};
    for (std::string_view e : kErrors) {
        if (text.substr(0, e.size()) == e) {
            r.code = TACHEON_ERR_INSTRUMENT;
            return r;
        }
    }
    r.shot.heightDiff = 0.0;
    size_t p = text.find("Eb");
    if (p == std::string_view::npos) {
        r.code = TACHEON_ERR_NO_DATA;
        return r;
    }
    bool imperial = Imperial(units);
    size_t blank = text.find(' ', p + 2);
    if (blank == std::string_view::npos || blank + 1 >= text.size())
        return r;
    char u = text[blank + 1];
    if ((imperial && u == '0') || (!imperial && u == '1')) {
        r.code = TACHEON_ERR_UNITS;
        return r;
    }
    size_t start = 0, end = 0;
    if (!FifthField(text, p + 6, &start, &end))
        return r;
    std::string_view field = text.substr(start, end - start);
    size_t intWidth = 0;
    int64_t whole = ReadSomeDigits(field, 0, 9, &intWidth);
    if (intWidth == 0)
        return r;
    size_t decWidth = 0;
    int64_t dec = 0;
    if (intWidth < field.size()) {
        if (field[intWidth] != '.')
            return r;
        dec = ReadSomeDigits(field, intWidth + 1, 9, &decWidth);
        if (intWidth + 1 + decWidth != field.size())
            return r;
    }
    int64_t scale = PowerOfTen(decWidth);
    double value = imperial ? static_cast<double>(whole * 12) + (decWidth ? FeetFractionToInches(dec, scale) : 0.0)
                            : static_cast<double>(whole * scale + dec) / static_cast<double>(scale);
    r.shot.horizDist = value;
    r.distance = value;
    r.ok = true;
    return r;
}

namespace {

// "ddd.mmss" -> arc-seconds.
bool ReadSokkiaAngle(std::string_view field, int* out)
{
    size_t width = 0;
    int64_t d = ReadSomeDigits(field, 0, 9, &width);
    int64_t m = 0, s = 0;
    int64_t angle = 0;
    if (width == 0 || width >= field.size() || field[width] != '.' || !ReadDigits(field, width + 1, 2, &m) ||
        !ReadDigits(field, width + 3, 2, &s) || !DmsToSeconds(d, m, s, &angle) || angle > INT_MAX)
        return false;
    *out = static_cast<int>(angle);
    return true;
}

} // namespace

ReplyResult ParseSokkiaAngle(std::string_view text)
{
    ReplyResult r;
    bool lineEnd = Contains(text, kCrLf);
    if (!lineEnd && text.find(kNak) != std::string_view::npos) {
        r.code = TACHEON_ERR_ANGLE_REFUSED;
        return r;
    }
    r.complete = lineEnd;
    if (!r.complete)
        return r;
    size_t p = text.find("Ee");
    size_t start = 0, end = 0;
    if (p == std::string_view::npos || !FifthField(text, p + 2, &start, &end))
        return r;
    // The sixth field follows the fifth.
    if (end >= text.size() || text[end] != ',')
        return r;
    size_t sixthStart = end + 1;
    size_t sixthEnd = text.find_first_of(",\r\n", sixthStart);
    if (sixthEnd == std::string_view::npos)
        sixthEnd = text.size();
    int angle = 0;
    if (!ReadSokkiaAngle(text.substr(sixthStart, sixthEnd - sixthStart), &angle))
        return r;
    r.angle = angle;
    r.shot.vertAngle = angle;
    r.ok = true;
    return r;
}

namespace {

// ---- types 5 and 7 ------------------------------------------------------------------------------

// Position right after the instrument's acknowledgement, or npos.
size_t AfterAck(std::string_view text)
{
    size_t q = text.find(kAckReply);
    return q == std::string_view::npos ? q : q + kAckReply.size();
}

// The data tag "R", else "?", from `from` on.
size_t FindStationTag(std::string_view text, size_t from)
{
    size_t p = text.find('R', from);
    if (p == std::string_view::npos)
        p = text.find('?', from);
    return p;
}

} // namespace

ReplyResult ParseStationDistance(std::string_view text, int units)
{
    ReplyResult r;
    size_t body = AfterAck(text);
    r.complete = body != std::string_view::npos && text.find(kCrLf, body) != std::string_view::npos;
    if (!r.complete)
        return r;
    size_t p = FindStationTag(text, body);
    if (p == std::string_view::npos) {
        r.code = TACHEON_ERR_NO_DATA;
        return r;
    }
    r.shot.heightDiff = 0.0;
    bool imperial = Imperial(units);
    if (p + 10 >= text.size())
        return r;
    char letter = text[p + 10];
    if ((!imperial && (letter == 'f' || letter == 'i')) || (imperial && letter == 'm')) {
        r.code = TACHEON_ERR_UNITS;
        return r;
    }
    size_t digits = p + (text[p] == '?' ? 28 : 2);
    double value = 0;
    if (!imperial) {
        int64_t mm = 0;
        if (!ReadDigits(text, digits, 8, &mm))
            return r;
        value = static_cast<double>(mm) / 1000.0;
    } else {
        int64_t feet = 0;
        if (!ReadDigits(text, digits, 5, &feet))
            return r;
        if (letter == 'i') {
            int64_t inches = 0, tenths = 0;
            if (!ReadDigits(text, digits + 5, 2, &inches) || !ReadDigits(text, digits + 7, 1, &tenths))
                return r;
            value = static_cast<double>(feet * 12 + inches) + QuarterRound(static_cast<double>(tenths) * 0.1);
        } else {
            int64_t thousandths = 0;
            if (!ReadDigits(text, digits + 5, 3, &thousandths))
                return r;
            value = static_cast<double>(feet * 12) + FeetFractionToInches(thousandths, 1000);
        }
    }
    r.shot.horizDist = value;
    r.distance = value;
    r.ok = true;
    return r;
}


ReplyResult ParseStationAngle(std::string_view text)
{
    ReplyResult r;
    size_t body = AfterAck(text);
    if (body == std::string_view::npos)
        return r;
    size_t p = FindStationTag(text, body);
    if (p == std::string_view::npos || text.find(kCrLf, p) == std::string_view::npos)
        return r;
    r.complete = true;
    // The letter after the field names its unit: "d" degrees-minutes-seconds (as is a field with no
    // letter), "g" gon to four places, "m" mil to three. Another letter is a unit not read here.
    char letter = p + 26 < text.size() ? text[p + 26] : '\0';
    bool isLetter = (letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z');
    if (isLetter && letter != 'd' && letter != 'g' && letter != 'm') {
        r.code = TACHEON_ERR_UNITS;
        return r;
    }
    int64_t angle = 0;
    if (letter == 'g' || letter == 'm') {
        int64_t value = 0;
        if (!ReadDigits(text, p + 19, 7, &value) ||
            !CircleUnitsToSeconds(value, letter == 'g' ? 400 : 6400, letter == 'g' ? 4 : 3, &angle))
            return r;
    } else {
        int64_t d = 0, m = 0, s = 0;
        if (!ReadDigits(text, p + 19, 3, &d) || !ReadDigits(text, p + 22, 2, &m) ||
            !ReadDigits(text, p + 24, 2, &s) || !DmsToSeconds(d, m, s, &angle))
            return r;
    }
    r.angle = static_cast<int>(angle);
    r.shot.vertAngle = r.angle;
    r.ok = true;
    return r;
}

namespace {

// ---- type 8 -------------------------------------------------------------------------------------

// "dddmmss" -> arc-seconds.
bool ReadMatoAngle(std::string_view token, int64_t* out)
{
    int64_t d = 0, m = 0, s = 0;
    return token.size() == 7 && ReadDigits(token, 0, 3, &d) && ReadDigits(token, 3, 2, &m) &&
           ReadDigits(token, 5, 2, &s) && DmsToSeconds(d, m, s, out);
}

} // namespace

ReplyResult ParseMatoDistance(std::string_view text, int units)
{
    ReplyResult r;
    r.complete = Contains(text, kCrLf);
    if (!r.complete)
        return r;
    std::vector<std::string_view> tokens = Tokens(text);
    int64_t slopeMm = 0, zenith = 0;
    if (tokens.size() < 2 || tokens[0].size() != 7 || !ReadDigits(tokens[0], 0, 7, &slopeMm) ||
        !ReadMatoAngle(tokens[1], &zenith))
        return r;
    double slope = static_cast<double>(slopeMm) / 1000.0;
    double z = static_cast<double>(zenith) / 3600.0;
    double elevation = z >= 90.0 ? z - 90.0 : 90.0 - z;
    double horizontal = std::fabs(std::cos(elevation * kDegreesToRadians) * slope);
    r.distance = Imperial(units) ? WholePlusQuarter(horizontal / 0.0253999) : horizontal;
    r.ok = true;
    return r;
}


ReplyResult ParseMatoAngle(std::string_view text)
{
    ReplyResult r;
    r.complete = Contains(text, kCrLf);
    if (!r.complete)
        return r;
    std::vector<std::string_view> tokens = Tokens(text);
    int64_t angle = 0;
    if (tokens.size() < 3 || !ReadMatoAngle(tokens[2], &angle))
        return r;
    r.angle = static_cast<int>(angle);
    r.ok = true;
    return r;
}

double QuarterRound(double fraction)
{
    if (fraction < 0.25)
        return 0.0;
    if (fraction < 0.5)
        return 0.25;
    if (fraction < 0.75)
        return 0.5;
    return 0.75;
}

ReplyResult NoAngleReply(std::string_view)
{
    return {};
}

ReplyResult NoUnitsCheck(std::string_view, int)
{
    ReplyResult r;
    r.complete = true;
    r.ok = true;
    return r;
}

ReplyResult ParseDistanceReply(int type, std::string_view text, int units)
{
    const TacheonModel* model = ModelOf(type);
    return model ? model->parseDistance(text, units) : ReplyResult{};
}

ReplyResult ParseAngleReply(int type, std::string_view text)
{
    const TacheonModel* model = ModelOf(type);
    return model ? model->parseAngle(text) : ReplyResult{};
}

ReplyResult ParseUnitsReply(int type, std::string_view text, int units)
{
    // A type outside the table has nothing to check either.
    const TacheonModel* model = ModelOf(type);
    return model ? model->parseUnits(text, units) : NoUnitsCheck(text, units);
}

} // namespace tacheon
