#include "model/ConversionTables.h"

#include <array>
#include <charconv>
#include <cmath>
#include <vector>

namespace {

// Whole-inch correction of the throws table, one digit per value of c mod 254 (c in centimetres).
constexpr char ThrowsCorrection[] =
    "0010010000101001000010100100001001000010100100001010010000101000001010010000101001000010100100001001"
    "0000101001000010100100001000000010100100001010010000101001001010010000101001000010100100001001000010"
    "100100001010010000101000001010010000101001000010100100";
static_assert(sizeof(ThrowsCorrection) == 254 + 1, "one digit per centimetre modulo 254");

struct TableSpec {
    int firstCm;
    int rows;
};
constexpr TableSpec Specs[3] = {{400, 2200}, {100, 600}, {1500, 8900}};

// Inches for c centimetres, worked out in integers so no rounding creeps in.
double JumpsInches(long c)
{
    if (c == 2563)
        return 1009.0;
    // Largest quarter q/4 with q/4 < (c + 0.5) / 2.54, i.e. 254 q < 400 c + 200.
    long q = (400 * c + 200 - 1) / 254;
    return q / 4.0;
}

double HeightsInches(long c)
{
    if (c == 556)
        return 219.0;
    // Largest quarter q/4 with q/4 <= (c + 0.2) / 2.54, i.e. 254 q <= 400 c + 80.
    long q = (400 * c + 80) / 254;
    return q / 4.0;
}

double ThrowsInches(long c)
{
    return static_cast<double>(100 * c / 254 + (ThrowsCorrection[c % 254] - '0'));
}

std::vector<ConversionRow> BuildTable(ConversionTableKind kind)
{
    const TableSpec& spec = Specs[kind];
    std::vector<ConversionRow> rows(spec.rows);
    for (int i = 0; i < spec.rows; ++i) {
        long c = spec.firstCm + i;
        rows[i].metres = static_cast<double>(c) / 100.0; // correctly rounded: the nearest double
        rows[i].inches = kind == ConversionJumps ? JumpsInches(c)
                         : kind == ConversionHeights ? HeightsInches(c)
                                                     : ThrowsInches(c);
    }
    return rows;
}

const std::vector<ConversionRow>& Table(ConversionTableKind kind)
{
    static const std::array<std::vector<ConversionRow>, 3> tables = {
        BuildTable(ConversionJumps), BuildTable(ConversionHeights), BuildTable(ConversionThrows)};
    return tables[kind];
}

} // namespace

ConversionTableKind ConversionTableFor(EventTypeCode code)
{
    switch (code) {
    case EventLongJump:
    case EventTripleJump:
    case EventShotPut:
    case EventWeightThrow:
        return ConversionJumps;
    case EventHighJump:
    case EventPoleVault:
        return ConversionHeights;
    default:
        return ConversionThrows;
    }
}

const ConversionRow* GetConversionTable(ConversionTableKind kind, int* rowCount)
{
    const auto& t = Table(kind);
    if (rowCount)
        *rowCount = static_cast<int>(t.size());
    return t.data();
}

bool LookUpConversionTable(EventTypeCode code, double metres, double* inches)
{
    // "%0.2lf" and back: the value rounded to the nearest hundredth.
    if (!std::isfinite(metres))
        return false;
    char text[64];
    auto r = std::to_chars(text, text + sizeof text, metres, std::chars_format::fixed, 2);
    if (r.ec != std::errc())
        return false;
    double rounded = 0;
    std::from_chars(text, r.ptr, rounded);
    // The rows run in steps of 0.01 without gaps, so the row is found by its centimetres; the
    // equality test keeps the result exactly that of a scan for an equal metres value.
    double cm = std::round(rounded * 100.0);
    const auto& table = Table(ConversionTableFor(code));
    double first = std::round(table.front().metres * 100.0);
    double index = cm - first;
    if (index < 0 || index >= static_cast<double>(table.size()))
        return false;
    const ConversionRow& row = table[static_cast<size_t>(index)];
    if (row.metres != rounded)
        return false;
    if (inches)
        *inches = row.inches;
    return true;
}
