/*
 * Carries out the document's lifecycle, event adding and removal, index look-ups and the mark
 * checks that the up-next and final logic rely on, over a tree of events, rounds, flights and
 * athletes. Adding and removing go top-down through each level's own Add and Remove, so children
 * are linked and emptied in order, and closing writes the file before emptying the model. Device,
 * scoreboard and results-server calls are not handled here: each fetches the installed services
 * under its own name and passes the document on. Non-final flights are read through m_order, whose
 * low byte is an athlete index, while finals walk their athletes directly.
 */
#include "model/CVextraDoc.h"

#include <ctime>

#include "foundation/CInvalidArgException.h"
#include "model/ModelLimits.h"
#include "model/ModelServices.h"

CEventInfo::CEventInfo()
{
    // 1980-01-01 01:01:01 local time, daylight saving in force.
    std::tm t{};
    t.tm_year = 80;
    t.tm_mon = 0;
    t.tm_mday = 1;
    t.tm_hour = 1;
    t.tm_min = 1;
    t.tm_sec = 1;
    t.tm_isdst = 1;
    // mktime reads the fields as local time and returns -1 when it cannot represent them.
    m_startTime = static_cast<int64_t>(std::mktime(&t));
}

CVextraDoc::CVextraDoc() { m_events.SetOwner(this); }

CVextraDoc::~CVextraDoc() = default;

void CVextraDoc::SendMarkToScoreboards(uint8_t markFlag, uint8_t showNow, int event, int round, int flight,
                                       int athlete)
{
    // Each forwarder passes its own name to the lookup, then hands on this document and its
    // arguments unchanged.
    RequireDocumentLinks("SendMarkToScoreboards")
        .SendMarkToScoreboards(*this, markFlag, showNow, event, round, flight, athlete);
}

void CVextraDoc::SendStandingsToScoreboards(int event, int round, int flight, uint8_t jumpOff)
{
    RequireDocumentLinks("SendStandingsToScoreboards").SendStandingsToScoreboards(*this, event, round, flight, jumpOff);
}

void CVextraDoc::OnPreferences() { RequireDocumentLinks("OnPreferences").OnPreferences(*this); }

bool CVextraDoc::IsComPortFree(int* port) { return RequireDocumentLinks("IsComPortFree").IsComPortFree(*this, port); }

void CVextraDoc::RunTestLaserTransfer(CWnd* parent, int event, int round, int flight, CString* out)
{
    RequireDocumentLinks("RunTestLaserTransfer").RunTestLaserTransfer(*this, parent, event, round, flight, out);
}

void CVextraDoc::RunTestWindTransfer(CWnd* parent, int event, int round, int flight, CString* out)
{
    RequireDocumentLinks("RunTestWindTransfer").RunTestWindTransfer(*this, parent, event, round, flight, out);
}

bool CVextraDoc::ParseStartList(const CString& payload, bool scheduleMode, CTransferDlg* dialog,
                                CCommandProcessor* processor)
{
    return RequireDocumentResults("ParseStartList").ParseStartList(*this, payload, scheduleMode, dialog, processor);
}

bool CVextraDoc::ParseResults(const CString& payload, CTransferDlg* dialog, CCommandProcessor* processor,
                              int* resultFlight)
{
    return RequireDocumentResults("ParseResults").ParseResults(*this, payload, dialog, processor, resultFlight);
}

bool CVextraDoc::OnNewDocument()
{
    // The load's result is not passed on, so opening goes ahead even when LoadDataFile reports a
    // damaged file.
    LoadDataFile();
    return true;
}

void CVextraDoc::OnCloseDocument()
{
    // Writing comes first; emptying the model beforehand would save an empty competition.
    SaveDataFile();
    DeleteContents();
}

void CVextraDoc::DeleteContents()
{
    // Events are removed from the last one, so the indexes still to be removed stay valid, and
    // each goes through RemoveEvent so its rounds are taken down first.
    while (m_events.GetSize() > 0)
        RemoveEvent(m_events.GetSize() - 1);
}

int CVextraDoc::AddEvent(int eventNumber, int roundNumber, int flightNumber)
{
    // At the limit, nothing is added and -1 is returned after the alert.
    if (m_events.GetSize() >= MaxEventsPerDocument) {
        AlertModelLimit(u"TooManyEvents", u"The competition can hold no more than 4096 events.");
        return -1;
    }
    // Adding relinks every event when the array moves them; the new event's own children are
    // linked after its round is added, without walking the whole document again.
    int index = m_events.Add(CVXEvent(eventNumber));
    m_events[index].AddRound(roundNumber, flightNumber);
    LinkModelElement(m_events[index], this);
    return index;
}

void CVextraDoc::RemoveEvent(int index)
{
    CVXEvent& event = m_events.GetAt(index);
    // Rounds leave from last to first through RemoveRound before the event is dropped.
    while (event.m_rounds.GetSize() > 0)
        event.RemoveRound(event.m_rounds.GetSize() - 1);
    m_events.RemoveAt(index);
}

CVXEvent& CVextraDoc::GetEvent(int event) { return m_events.GetAt(event); }
CVXRound& CVextraDoc::GetRound(int event, int round) { return GetEvent(event).m_rounds.GetAt(round); }
CVXFlight& CVextraDoc::GetFlight(int event, int round, int flight)
{
    return GetRound(event, round).m_flights.GetAt(flight);
}
CAthlete& CVextraDoc::GetAthlete(int event, int round, int flight, int athlete)
{
    return GetFlight(event, round, flight).m_athletes.GetAt(athlete);
}

CAthlete* CVextraDoc::ResolveAthleteRef(AthleteRef ref)
{
    if (ref < 0)
        return nullptr;
    // Each part is tested against the size of its level in turn, so an index past the end of any
    // array gives null.
    int e = AthleteRefEvent(ref), r = AthleteRefRound(ref), f = AthleteRefFlight(ref), a = AthleteRefAthlete(ref);
    if (e >= m_events.GetSize())
        return nullptr;
    CVXEvent& event = m_events[e];
    if (r >= event.m_rounds.GetSize())
        return nullptr;
    CVXRound& round = event.m_rounds[r];
    if (f >= round.m_flights.GetSize())
        return nullptr;
    CVXFlight& flight = round.m_flights[f];
    if (a >= flight.m_athletes.GetSize())
        return nullptr;
    return &flight.m_athletes[a];
}

int CVextraDoc::FindFlightIndex(int skipped, int event, int round, int flightNumber, bool match) const
{
    const CVXRound& r = m_events.GetAt(event).m_rounds.GetAt(round);
    // Returns the first flight index other than skipped, and with the given number when match is
    // set; e.g. flights numbered 1, 2, 3 with skipped 0 give index 1 with match off, and also
    // index 1 with match on for number 2.
    for (int i = 0; i < r.m_flights.GetSize(); ++i) {
        if (i == skipped)
            continue;
        if (!match || r.m_flights[i].m_number == flightNumber)
            return i;
    }
    return -1;
}

namespace {

bool HeightMarkCounts(const CMark& m, bool countPasses)
{
    // With countPasses, any non-zero first attempt counts. Otherwise a first attempt that differs
    // from both others counts; when it equals one of them, the mark counts only if the first
    // attempt is non-zero and no attempt is a pass, so 0, 0, 0 does not count.
    int a = m.m_attempts[0], b = m.m_attempts[1], c = m.m_attempts[2];
    if (countPasses)
        return a != 0;
    if (a != b && a != c)
        return true;
    return a != 0 && a != AttemptPass && b != AttemptPass && c != AttemptPass;
}

bool AthleteHasMarks(const CAthlete& athlete, bool height, bool countPasses)
{
    // Outside height events, any stored mark counts.
    if (!height)
        return athlete.m_marks.GetSize() > 0;
    for (const CMark& m : athlete.m_marks)
        if (HeightMarkCounts(m, countPasses))
            return true;
    return false;
}

} // namespace

bool CVextraDoc::FlightHasMarks(int event, int round, int flight, int skippedAthlete, bool countPasses) const
{
    const CVXRound& r = m_events.GetAt(event).m_rounds.GetAt(round);
    const CVXFlight& f = r.m_flights.GetAt(flight);
    bool height = IsHeightEvent(r.m_eventType);
    // Only the first CountAthletes(ClassAll) slots are looked at, and each loop is also bounded by
    // its own arrays.
    int limit = f.CountAthletes(ClassAll);
    if (f.IsFinal()) {
        // The final's athletes stand in the order of its reference list.
        for (int i = 0; i < limit && i < f.m_references.GetSize() && i < f.m_athletes.GetSize(); ++i) {
            if (i == skippedAthlete || (f.m_references[i] & 0xFF) == EmptyOrderSlot)
                continue;
            if (AthleteHasMarks(f.m_athletes[i], height, countPasses))
                return true;
        }
        return false;
    }
    // Non-final flights are read in the working order m_order, passing over empty slots and
    // out-of-range indexes.
    for (int i = 0; i < limit && i < m_order.GetSize(); ++i) {
        int index = m_order[i] & 0xFF;
        if (index == EmptyOrderSlot || index == skippedAthlete || index >= f.m_athletes.GetSize())
            continue;
        if (AthleteHasMarks(f.m_athletes[index], height, countPasses))
            return true;
    }
    return false;
}

namespace {

// False when the athlete lacks marks and padding is off.
bool CompletePrelimMarks(CAthlete& athlete, int prelim, bool pad)
{
    // An athlete not checked in, or with at least prelim marks, passes unchanged; e.g. with prelim
    // 3 and one mark, padding appends two no-mark marks.
    if (athlete.m_status == StatusNotCheckedIn || athlete.m_marks.GetSize() >= prelim)
        return true;
    if (!pad)
        return false;
    while (athlete.m_marks.GetSize() < prelim) {
        CMark noMark;
        noMark.m_value = MarkNoMark;
        athlete.m_marks.Add(noMark);
    }
    return true;
}

} // namespace

bool CVextraDoc::CheckPrelimMarksComplete(int event, int round, int flight, int n, bool pad)
{
    CVXRound& r = GetRound(event, round);
    CVXFlight& f = r.m_flights.GetAt(flight);
    int prelim = f.m_horizontal.m_prelimAttempts;
    // For a final, the check covers every other flight of the round, each athlete of each, rather
    // than the final's own athletes.
    if (f.IsFinal()) {
        for (int i = 0; i < r.m_flights.GetSize(); ++i) {
            if (i == flight)
                continue;
            CVXFlight& other = r.m_flights[i];
            for (CAthlete& athlete : other.m_athletes)
                if (!CompletePrelimMarks(athlete, prelim, pad))
                    return false;
            // After padding, those of that flight's current, on-deck and in-the-hole fields that
            // are set become UpNextNobody.
            if (pad) {
                for (int16_t* index : {&other.m_current, &other.m_onDeck, &other.m_inTheHole})
                    if (*index != UpNextNotSet)
                        *index = UpNextNobody;
            }
        }
        return true;
    }
    // Otherwise, only the first n slots of m_order for the flight being worked on are checked.
    for (int i = 0; i < n && i < m_order.GetSize(); ++i) {
        int index = m_order[i] & 0xFF;
        if (index == EmptyOrderSlot || index >= f.m_athletes.GetSize())
            continue;
        if (!CompletePrelimMarks(f.m_athletes[index], prelim, pad))
            return false;
    }
    return true;
}

bool CVextraDoc::IsReorderPoint(int event, int round, int flight) const
{
    const CVXFlight& f = m_events.GetAt(event).m_rounds.GetAt(round).m_flights.GetAt(flight);
    if (!f.m_horizontal.m_finalStarted)
        return false;
    // count takes the mark count of the first athlete seen, and each later athlete must match it;
    // if no athlete is seen, it stays -1 and the result is false.
    int count = -1;
    auto same = [&count](const CAthlete& a) {
        if (count < 0)
            count = a.m_marks.GetSize();
        return a.m_marks.GetSize() == count;
    };
    if (f.IsFinal()) {
        for (const CAthlete& a : f.m_athletes)
            if (!same(a))
                return false;
    } else {
        // Outside a final, only athletes named by non-negative references that are in range take
        // part.
        for (int ref : f.m_references) {
            int index = ref & 0xFF;
            if (ref < 0 || index >= f.m_athletes.GetSize())
                continue;
            if (!same(f.m_athletes[index]))
                return false;
        }
    }
    // E.g. every athlete holding 4 marks gives true, while a mix of 4 and 5 gives false.
    return count == 4 || count == 5;
}

void CVextraDoc::ReadRulebookFlag()
{
    int rulebook = ModelInt(u"\\General\\Rulebook", 0);
    // A missing setting reads as 0, which turns whole inches on.
    m_wholeInch = (rulebook == 0 || rulebook == 3) ? 1 : 0;
}

void CVextraDoc::RelinkChildren() { m_events.SetOwner(this); }
