// Reply rules of the nine total-station models: when a reply is complete and how it turns into a
// distance, an angle or a units check. Pure functions on the bytes received so far.
#pragma once

#include <optional>
#include <string_view>

namespace tacheon {

// The fields of the current laser shot that a reply sets; the driver copies them into its component.
struct ShotUpdate {
    std::optional<int> horizAngle;
    std::optional<int> vertAngle;
    std::optional<double> slopeDist;
    std::optional<double> horizDist;
    std::optional<double> heightDiff;
};

struct ReplyResult {
    int code = 0;          // 0 or one of the driver's result codes
    bool complete = false; // the whole reply is there
    bool ok = false;       // a value was recognised
    double distance = 0;   // metres (metric) or inches (imperial)
    int angle = 0;         // arc-seconds
    ShotUpdate shot;
};

// Cuts a fraction of an inch down to the quarter: 0, 0.25, 0.5 or 0.75.
double QuarterRound(double fraction);

// The reply forms the models' table names. units: 0 metric, anything else imperial.
ReplyResult ParseLeicaWord31(std::string_view text, int units);
ReplyResult ParsePentaxDistance(std::string_view text, int units);
ReplyResult ParsePentaxAngle(std::string_view text);
ReplyResult ParseGsiDistance(std::string_view text, int units);
ReplyResult ParseGsiAngle(std::string_view text);
ReplyResult ParseGsiUnits(std::string_view text, int units);
ReplyResult ParseSokkiaDistance(std::string_view text, int units);
ReplyResult ParseSokkiaAngle(std::string_view text);
ReplyResult ParseStationDistance(std::string_view text, int units);
ReplyResult ParseStationAngle(std::string_view text);
ReplyResult ParseMatoDistance(std::string_view text, int units);
ReplyResult ParseMatoAngle(std::string_view text);
// A model whose angle is not read from this link: never complete.
ReplyResult NoAngleReply(std::string_view text);
// A model without a units check: complete and accepted at once.
ReplyResult NoUnitsCheck(std::string_view text, int units);

// The reply rules of the model of that type; units: 0 metric, anything else imperial.
ReplyResult ParseDistanceReply(int type, std::string_view text, int units);
ReplyResult ParseAngleReply(int type, std::string_view text);
ReplyResult ParseUnitsReply(int type, std::string_view text, int units);

} // namespace tacheon
