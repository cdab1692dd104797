// The results text of one flight as the results server takes it: a header line and one line per
// athlete, each ended by a carriage return. Pure: the caller ranks the athletes and gives their
// order.
#pragma once

#include <functional>
#include <vector>

#include "foundation/CString.h"

class CVXEvent;
class CVXFlight;
class CVXRound;

namespace results {

struct ResultsTextOptions {
    bool wholeInch = false;   // the document's whole-inch flag
    int rulebook = 0;         // "\General\Rulebook"
    bool sendRetired = true;  // "\General\SendRetiredInfo"
    bool singleByte = true;   // "\Database\CharMode" 0: the text goes out one byte a character
    CString noShow = CString(u"DNS");
    CString make = CString(u"O");
    CString foulVertical = CString(u"X");
    CString pass = CString(u"-");
    CString foulHorizontal = CString(u"F");
    CString noMark = CString(u"NM");

    // The options as the configuration sets them.
    static ResultsTextOptions FromConfiguration(bool wholeInch);
};

// "\"%s\"," when the text holds a comma, "%s," otherwise. In the single-byte code set the text is
// taken as the bytes it goes out as (vx::SingleByte), so a stand-in that is a comma (a fullwidth
// comma) is quoted too.
CString QuotedField(const CString& text, bool singleByte);

// The header line and the athlete lines of the athletes at the given indexes, in that order.
// progress (may be empty) is told the index of each athlete line before it is written.
CString WriteResultsText(const CVXEvent& event, const CVXRound& round, const CVXFlight& flight,
                         const std::vector<int>& athleteOrder, const ResultsTextOptions& options,
                         const std::function<void(int)>& progress = {});

// The results name sent back in front of a flight whose results were loaded from the server: as
// loaded, or with its last four characters replaced by "2100" when the official confirmed
// sending loaded results. A name too short for that is sent as it is.
CString ResultsNamePrefix(const CString& resultsName, bool confirmedResend);

} // namespace results
