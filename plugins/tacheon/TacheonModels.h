// The nine total-station models: names, type flags, the command bytes the driver sends to each and
// the rules its replies are read with.
#pragma once

#include <string_view>

#include "plugins/tacheon/TacheonReplies.h"

namespace tacheon {

constexpr int kModelCount = 9;
constexpr int kModeCount = 2;

struct TacheonModel {
    std::string_view name;
    int flags;
    // Commands; an empty text means the model gets nothing.
    std::string_view distance;     // trigger a distance
    std::string_view angle;        // trigger an angle
    std::string_view ackDistance;  // acknowledge a distance reply
    std::string_view ackAngle;     // acknowledge an angle reply
    std::string_view unitsQuery;   // ask for the instrument's units
    std::string_view powerOn;      // wake the instrument
    std::string_view powerOnNext;  // sent after a wake-up that was answered
    std::string_view clear;        // clear the instrument (sent five times in one write)
    bool sendsText;                // whether free texts go to the instrument
    // Reply rules.
    ReplyResult (*parseDistance)(std::string_view text, int units);
    ReplyResult (*parseAngle)(std::string_view text);
    ReplyResult (*parseUnits)(std::string_view text, int units);
};

// Null for a type outside 0..8.
const TacheonModel* ModelOf(int type);
// "" outside the table.
std::string_view ModelName(int type);
std::string_view ModeName(int mode);
// Type flags; 0 for every type but 0.
int ModelFlags(int type);

} // namespace tacheon
