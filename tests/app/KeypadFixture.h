// A document with one event, round, flight and athlete, and a keypad host that records its
// boxes and log calls.
#pragma once

#include <string>
#include <vector>

#include "app/CDataEntryEngine.h"
#include "model/CVextraDoc.h"
#include "tests/support/HeadlessTest.h" // readable CString values

namespace vxtest {

struct LoggedEntry {
    bool wind = false;
    int attempt = 0;
    int units = -1;
    double value = 0;
    double windValue = 0;
    bool windGauge = false;
    std::string athlete;
};

class RecordingKeypadHost : public CDataEntryHost {
public:
    bool enterWindWithMark = false;
    std::vector<std::string> alerts;
    std::vector<LoggedEntry> log;

    CString Text(const CString&, const CString& fallback) override { return fallback; }
    bool EnterWindWithMark() override { return enterWindWithMark; }
    void KeypadAlert(const CString& text) override { alerts.push_back(text.ToUtf8()); }
    void LogMark(int, int, int, const CString&, const CAthlete& athlete, const CMark& mark, int attempt,
                 EventTypeCode, int units, bool, bool) override
    {
        log.push_back({false, attempt, units, mark.m_value, mark.m_wind, false, athlete.m_id.ToUtf8()});
    }
    void LogWind(int, int, int, const CString&, const CAthlete& athlete, const CMark& mark, int attempt,
                 bool windGauge) override
    {
        log.push_back({true, attempt, -1, mark.m_value, mark.m_wind, windGauge, athlete.m_id.ToUtf8()});
    }
    void ValueRecorded() override { ++recorded; }
    int recorded = 0;
};

// Event 1, round 1, flight 1 of the given type and units, one athlete "17" with one empty mark.
inline void BuildOneAthleteDoc(CVextraDoc& doc, EventTypeCode type, int units)
{
    doc.AddEvent(1, 1, 1);
    doc.GetRound(0, 0).m_eventType = type;
    CVXFlight& flight = doc.GetFlight(0, 0, 0);
    flight.m_units = static_cast<uint16_t>(units);
    flight.m_horizontal.m_finalAttempts = 1;
    flight.AddAthlete();
    CAthlete& athlete = doc.GetAthlete(0, 0, 0, 0);
    athlete.m_id = u"17";
    athlete.m_status = StatusCompeting;
    athlete.m_marks.Add(CMark());
    doc.m_displayUnits = units;
}

} // namespace vxtest
