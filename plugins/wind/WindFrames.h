// What goes over the wind gauge's link: the command frames, the reply of a command gauge or wind
// controller, and the reading frames a streaming gauge sends. Pure text work.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/CStringEx.h"

namespace wind {

constexpr char SOH = 0x01;
constexpr char STX = 0x02;
constexpr char ETX = 0x03;
constexpr char EOT = 0x04;
constexpr char DLE = 0x10;
constexpr char DC3 = 0x13;

// SOH, DC3, the command letters, STX, the argument, EOT.
std::string CommandFrame(std::string_view command, std::string_view argument);
std::string ResetFrame();
std::string IntervalFrame(int seconds);
std::string StartFrame();
std::string OutputFrame();
// The wind text to show on a streaming gauge.
std::string ShowWindFrame(std::string_view text);

// Reads a number such as +01.23 off the front of the text (removing what it read): 0, or
// WIND_ERR_REPLY when no digit was there.
int ParseNumber(CStringEx& text, double* value);

// The value field after DLE ... "0013" up to the next EOT. *got false with 0 for a controller's
// blank field (no reading yet); WIND_ERR_REPLY for a field without a number.
int ParseReply(std::string_view text, int moduleType, bool* got, double* value);

// Collects a streaming gauge's frames across reads: STX, two characters, a signed number, one
// separator, a second number, ETX.
class CWindStream {
public:
    static constexpr size_t kMaxText = 512;

    struct Reading {
        double first;  // the wind component
        double second; // the cross component
    };

    // Feeds received characters; completed frames are appended to readings. Returns the code of
    // the last frame that ended (0 or WIND_ERR_REPLY), 0 when none ended.
    int Feed(std::string_view bytes, std::vector<Reading>& readings);
    void Clear() { m_text.clear(); }
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
};

} // namespace wind
