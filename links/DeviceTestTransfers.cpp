// The document's device tests: the total station or the wind gauge tried without choosing an
// athlete. The measurement runs on a scratch copy of the last event's first flight, so a test
// never touches a recorded mark, and comes back as text.
#include "links/DeviceTestTransfers.h"

#include <memory>

#include "foundation/CInvalidArgException.h"
#include "links/CTransferDlg.h"
#include "model/CAthlete.h"
#include "model/CMark.h"
#include "model/CVXFlight.h"
#include "model/CVXRound.h"
#include "model/CVextraDoc.h"

namespace {

// A document holding one event, round and flight like the last event's first ones, whose first
// athlete has one blank mark to measure into.
std::unique_ptr<CVextraDoc> ScratchCopy(CVextraDoc& doc)
{
    if (doc.m_events.GetSize() == 0)
        throw CInvalidArgException("no event to test on");
    CVXEvent& event = doc.GetEvent(doc.m_events.GetSize() - 1);
    if (event.m_rounds.GetSize() == 0)
        throw CInvalidArgException("the event has no round");
    CVXRound& round = event.m_rounds[0];
    if (round.m_flights.GetSize() == 0)
        throw CInvalidArgException("the round has no flight");
    CVXFlight& flight = round.m_flights[0];
    if (flight.m_athletes.GetSize() == 0)
        throw CInvalidArgException("the flight has no athlete");

    auto scratch = std::make_unique<CVextraDoc>();
    scratch->m_displayUnits = doc.m_displayUnits;
    scratch->m_wholeInch = doc.m_wholeInch;
    const int index = scratch->AddEvent(event.m_number, round.m_number, flight.m_number);
    if (index < 0)
        throw CInvalidArgException("no scratch event");
    CVXEvent& copyEvent = scratch->GetEvent(index);
    copyEvent.m_name = event.m_name;
    CVXRound& copyRound = copyEvent.m_rounds[0];
    copyRound.m_eventType = round.m_eventType;
    CVXFlight& copyFlight = copyRound.m_flights[0];
    copyFlight = flight;
    scratch->RelinkChildren(); // the copied flight named the recorded round as its owner
    CAthlete& athlete = copyFlight.m_athletes[0];
    athlete.m_marks.SetSize(0);
    athlete.m_marks.Add(CMark());
    return scratch;
}

// Runs the dialog on the scratch copy; null when it was cancelled or failed.
const CMark* RunTest(CWnd* parent, CVextraDoc& scratch, int mode)
{
    CTransferDlg dlg(parent);
    dlg.m_pDoc = &scratch;
    dlg.m_eventIndex = 0;
    dlg.m_roundIndex = 0;
    dlg.m_flightIndex = 0;
    dlg.m_athleteIndex = 0;
    dlg.m_attemptIndex = 0;
    dlg.m_mode = mode;
    dlg.m_deviceTest = true;
    if (dlg.DoModal() == IDCANCEL)
        return nullptr;
    return &scratch.GetAthlete(0, 0, 0, 0).m_marks[0];
}

} // namespace

bool MeasureLaserDeviceTest(CVextraDoc& doc, CWnd* parent, CMark* measured)
{
    std::unique_ptr<CVextraDoc> scratch = ScratchCopy(doc);
    const CMark* mark = RunTest(parent, *scratch, TransferLaserMark);
    if (!mark)
        return false;
    if (measured)
        *measured = *mark;
    return true;
}

void RunLaserDeviceTest(CVextraDoc& doc, CWnd* parent, CString* out)
{
    CMark mark;
    if (!MeasureLaserDeviceTest(doc, parent, &mark) || !out)
        return;
    // The scratch copy's round is the last event's first.
    const EventTypeCode code = doc.GetRound(doc.m_events.GetSize() - 1, 0).m_eventType;
    mark.FormatMark(out, code, doc.m_displayUnits, 0, doc.m_wholeInch != 0, 2, false);
}

void RunWindDeviceTest(CVextraDoc& doc, CWnd* parent, CString* out)
{
    std::unique_ptr<CVextraDoc> scratch = ScratchCopy(doc);
    const CMark* mark = RunTest(parent, *scratch, TransferWindReading);
    if (!mark || !out)
        return;
    mark->FormatWind(out, false, false, false);
}
