// The document's two results-server imports: start lists (or one schedule entry) and the results
// of one flight.
#include "results/ResultsImport.h"

#include <algorithm>

#include "app/CVextraAppBase.h"
#include "links/CTransferDlg.h"
#include "model/CVextraDoc.h"
#include "platform/CWnd.h"
#include "results/CCommandProcessor.h"
#include "results/EventSearch.h"
#include "results/ResultsFields.h"
#include "results/ResultsProtocol.h"

using namespace results;

namespace {

int FindEventIndex(CVextraDoc& doc, int number)
{
    for (int i = 0; i < doc.m_events.GetSize(); ++i)
        if (doc.m_events[i].m_number == number)
            return i;
    return -1;
}

// Payload lines can keep a carriage return before the feed. Removing every CR and LF keeps header
// and field tests from seeing them.
CString WithoutLineEnds(CString line)
{
    line.Remove(u'\r');
    line.Remove(u'\n');
    return line;
}

CString Trimmed(CString text)
{
    text.Trim();
    return text;
}

void SetStatus(CCommandProcessor* processor, int status)
{
    if (processor)
        processor->m_status = status;
}

// The 64-bit product keeps done*100 from overflowing on large payloads. Nothing is shown without a
// dialog or for an empty payload.
void ShowProgress(CTransferDlg* dialog, int done, int total)
{
    if (dialog && total > 0)
        dialog->SetProgress(static_cast<int>(static_cast<int64_t>(done) * 100 / total));
}

// A bar height of the results header; false for a field that is not one.
bool ReadBarHeight(const CString& field, int units, double& height)
{
    // Metric heights are plain numbers. Other units split feet and inches at the first '-', or
    // else at the first apostrophe, so "6-2" or "6'2" gives 6*12+2 = 74. Inches that do not parse
    // count as 0; feet that do not parse reject the field.
    CStringEx text(Trimmed(field));
    if (units == UnitsMetric)
        return !text.IsEmpty() && text.ParseDouble(height);
    int split = text.Find(u'-');
    if (split < 0)
        split = text.Find(u'\'');
    if (split < 0)
        return false;
    CStringEx feet(text.Left(split));
    CStringEx inches(text.Mid(split + 1));
    double f = 0, i = 0;
    if (!feet.ParseDouble(f))
        return false;
    if (!inches.IsEmpty() && !inches.ParseDouble(i))
        i = 0;
    height = f * 12 + i;
    return true;
}

// A reply's lines with the offsets where each ends, for the progress bar.
struct Payload {
    // Members are built in declaration order and the initializer of lines fills ends, so ends must
    // come before lines.
    std::vector<int> ends; // filled while the lines are made: declared first
    std::vector<CString> lines;
    int total = 0;
    CTransferDlg* dialog = nullptr;

    Payload(const CString& text, CTransferDlg* dlg)
        : lines(PayloadLines(text, &ends)), total(text.GetLength()), dialog(dlg)
    {
    }
    // The percentage is the characters up to and including that line's feed over the whole text: a
    // line ending at 50 of 200 characters shows 25.
    void ShowDone(size_t line) const { ShowProgress(dialog, ends[line], total); }
};

// Where a start list's flight goes; existed: it was there before the import.
struct FlightPlace {
    // Indices into events, rounds and flights; -1 stays wherever an add failed.
    int e = -1, r = -1, f = -1;
    bool existed = false;
};

FlightPlace FindOrAddFlight(CVextraDoc& doc, int eventNumber, int roundNumber, int flightNumber)
{
    // Only the missing levels are added. A new event or round is looked into for the requested
    // flight afterwards, and existed is true only when event, round and flight were all found.
    FlightPlace p;
    p.e = FindEventIndex(doc, eventNumber);
    if (p.e < 0) {
        p.e = doc.AddEvent(eventNumber, roundNumber, flightNumber);
        if (p.e >= 0) {
            p.r = FindRoundNumber(doc.m_events[p.e], roundNumber);
            if (p.r >= 0)
                p.f = FindFlightNumber(doc.m_events[p.e].m_rounds[p.r], flightNumber);
        }
        return p;
    }
    p.r = FindRoundNumber(doc.m_events[p.e], roundNumber);
    if (p.r < 0) {
        p.r = doc.m_events[p.e].AddRound(roundNumber, flightNumber);
        if (p.r >= 0)
            p.f = FindFlightNumber(doc.m_events[p.e].m_rounds[p.r], flightNumber);
        return p;
    }
    p.f = FindFlightNumber(doc.m_events[p.e].m_rounds[p.r], flightNumber);
    if (p.f < 0)
        p.f = doc.m_events[p.e].m_rounds[p.r].AddFlight(flightNumber);
    else
        p.existed = true;
    return p;
}

// A flight that is there already is replaced only when the official says so; false: declined.
bool ConfirmOverwrite(CVextraDoc& doc, FlightPlace& p, int flightNumber, CCommandProcessor* processor)
{
    // The reply status reads waiting while the question is open, declined if it is refused, and
    // nothing after a replacement.
    SetStatus(processor, ReplyWaiting);
    const CString question =
        CVextraAppBase::StringText(u"Alerts\\EventExists",
                                   u"An event exists with that event, round, flight.  Do you wish to overwrite it?") +
        u"\n\n" +
        CVextraAppBase::StringText(u"Alerts\\ExistingMarksOver", u"WARNING: Any existing marks will be overwritten!");
    if (AfxMessageBox(question, MB_YESNO | MB_ICONWARNING) != IDYES) {
        SetStatus(processor, ReplyDeclined);
        return false;
    }
    CVXRound& round = doc.m_events[p.e].m_rounds[p.r];
    // The old flight and its marks are removed and an empty flight with the same number is added;
    // p.f then points at the new one.
    round.RemoveFlight(p.f);
    SetStatus(processor, ReplyNothing);
    p.f = round.AddFlight(flightNumber);
    return true;
}

// The header's name and event code go to the event and round; the flight is returned.
CVXFlight& ApplyStartListHeader(CVextraDoc& doc, const FlightPlace& p, const std::vector<CString>& fields)
{
    CVXEvent& event = doc.m_events[p.e];
    CVXRound& round = event.m_rounds[p.r];
    // Field 3 names both the event and the round, and field 4 holds the event code. An empty code
    // keeps the round's type; an unknown one sets 0.
    event.m_name = FieldAt(fields, 3);
    round.m_name = FieldAt(fields, 3);
    const CString code = FieldAt(fields, 4);
    if (!code.IsEmpty())
        round.m_eventType = EventTypeForCode(code);
    CVXFlight& flight = round.m_flights[p.f];
    const double radius = CircleRadiusForType(round.m_eventType);
    // Types without a circle leave the flight's radius unchanged.
    if (radius > 0)
        flight.m_horizontal.m_circleRadius = radius;
    return flight;
}

// The athlete lines after a header, up to the next header; i moves past them.
void ReadStartListAthletes(CVXFlight& flight, const Payload& payload, size_t& i)
{
    // Blank lines are skipped with progress shown. A line whose first character is not a tab,
    // space or comma ends the run and leaves i at that header.
    while (i < payload.lines.size()) {
        CString line = WithoutLineEnds(payload.lines[i]);
        if (line.IsEmpty()) {
            payload.ShowDone(i);
            ++i;
            continue;
        }
        const char16_t first = line.GetAt(0);
        if (first != u'\t' && first != u' ' && first != u',')
            break; // the next header
        // A leading comma is dropped so that field 0 is the id. Lines led by a tab or space keep
        // the blank, which Trimmed removes.
        if (first == u',')
            line.Delete(0);
        const std::vector<CString> a = SplitFields(line);
        const int index = flight.AddAthlete();
        // When AddAthlete fails, the line is still consumed: that athlete is lost and the loop
        // goes on.
        if (index >= 0) {
            CAthlete& athlete = flight.m_athletes[index];
            athlete.m_id = Trimmed(FieldAt(a, 0));
            athlete.m_order = ReadShortNumber(Trimmed(FieldAt(a, 1)));
            athlete.m_lastName = Trimmed(FieldAt(a, 2));
            athlete.m_firstName = Trimmed(FieldAt(a, 3));
            athlete.m_affiliation = Trimmed(FieldAt(a, 4));
        }
        payload.ShowDone(i);
        ++i;
    }
}

} // namespace

bool ImportStartList(CVextraDoc& doc, const CString& payloadIn, bool scheduleMode, CTransferDlg* dialog,
                     CCommandProcessor* processor)
{
    // In the single-byte code set the payload still carries the text offset, which is removed
    // before any line is read.
    const Payload payload(CurrentCharMode() == CharModeSingleByte ? RemoveTextOffset(payloadIn) : payloadIn, dialog);
    size_t i = 0;
    while (i < payload.lines.size()) {
        const CString header = WithoutLineEnds(payload.lines[i]);
        const size_t headerLine = i++;
        const std::vector<CString> fields = SplitFields(header);
        int eventNumber = 0;
        // Lines whose field 0 is not a number are skipped. This includes athlete lines, which
        // begin with a blank or a comma.
        if (header.IsEmpty() || !ReadNumber(FieldAt(fields, 0), eventNumber)) {
            payload.ShowDone(headerLine);
            continue;
        }
        // Round and flight default to 1 when their fields are missing or are not numbers.
        int roundNumber = 1, flightNumber = 1;
        if (!ReadNumber(FieldAt(fields, 1), roundNumber))
            roundNumber = 1;
        if (!ReadNumber(FieldAt(fields, 2), flightNumber))
            flightNumber = 1;

        // Schedule mode stops at the first valid header: one entry is added and the rest of the
        // payload is ignored.
        if (scheduleMode) {
            CEventInfo entry;
            entry.m_eventNumber = eventNumber;
            entry.m_roundNumber = roundNumber;
            entry.m_flightNumber = flightNumber;
            entry.m_name = FieldAt(fields, 3);
            doc.m_schedule.Add(entry);
            payload.ShowDone(headerLine);
            return true;
        }

        FlightPlace place = FindOrAddFlight(doc, eventNumber, roundNumber, flightNumber);
        if (place.existed && !ConfirmOverwrite(doc, place, flightNumber, processor)) {
            // This flight's athlete lines fail the header test and are passed over.
            payload.ShowDone(headerLine);
            continue;
        }
        // An index of -1 means an add in FindOrAddFlight failed.
        if (place.e < 0 || place.r < 0 || place.f < 0) {
            payload.ShowDone(headerLine);
            continue; // a model limit was met; the official has been told
        }
        CVXFlight& flight = ApplyStartListHeader(doc, place, fields);
        payload.ShowDone(headerLine);
        // Afterwards i points at the next header or at the end.
        ReadStartListAthletes(flight, payload, i);
    }
    // Outside schedule mode the result is always false, even when flights were loaded.
    return false;
}

namespace {

// Where an imported flight goes. Nothing that exists is changed before the import has been
// checked: a flight whose results were loaded before is replaced only once the new one is complete.
struct ResultsPlace {
    // Header defaults. e is -1 for a new event and r is -1 for a new round. replaced is the index
    // of an existing flight with the same number.
    int eventNumber = 0, roundNumber = 1, flightNumber = 1;
    int e = -1, r = -1;
    bool newEvent = false, newRound = false;
    int replaced = -1;
    EventTypeCode newRoundType = 0;
};

// False when the flight is there and was not loaded from the server: it cannot be overwritten.
bool PlaceResults(CVextraDoc& doc, ResultsPlace& p, CCommandProcessor* processor)
{
    // This only looks and sets status; the document is not changed here. Example: a missing round
    // 2 in an event whose first round is a high jump becomes a new round of type high jump.
    p.e = FindEventIndex(doc, p.eventNumber);
    p.newEvent = p.e < 0;
    if (p.newEvent)
        return true;
    CVXEvent& event = doc.m_events[p.e];
    p.r = FindRoundNumber(event, p.roundNumber);
    if (p.r < 0) {
        p.newRound = true;
        p.newRoundType = event.m_rounds.GetSize() > 0 ? event.m_rounds[0].m_eventType : 0;
        return true;
    }
    p.replaced = FindFlightNumber(event.m_rounds[p.r], p.flightNumber);
    if (p.replaced >= 0) {
        // A flight with no results flag cannot be replaced; one loaded from the server can.
        if (!event.m_rounds[p.r].m_flights[p.replaced].m_resultsLoaded) {
            SetStatus(processor, ReplyCannotOverwrite);
            return false;
        }
        SetStatus(processor, ReplyNothing);
    }
    return true;
}

// Round type: a new event's from header field 6; a new round's from the event's first round.
EventTypeCode ResultsRoundType(const CVextraDoc& doc, const ResultsPlace& p, const CString& field6)
{
    if (p.newEvent)
        return field6.CompareNoCase(CString(u"SH")) == 0 ? EventHighJump : EventLongJump;
    if (p.newRound)
        return p.newRoundType;
    return doc.m_events[p.e].m_rounds[p.r].m_eventType;
}

// The template: the round's first flight other than the one being replaced.
const CVXFlight* TemplateFlight(CVextraDoc& doc, const ResultsPlace& p)
{
    if (p.newEvent || p.newRound)
        return nullptr;
    // The pointer is used only before StoreResultsFlight changes the flight arrays.
    CVXRound& round = doc.m_events[p.e].m_rounds[p.r];
    for (int k = 0; k < round.m_flights.GetSize(); ++k)
        if (k != p.replaced)
            return &round.m_flights[k];
    return nullptr;
}

// The header's bar heights into the work flight; false when they differ from this device's.
bool ReadResultsBarHeights(CVXFlight& work, const std::vector<CString>& header, const ResultsPlace& p,
                           const CVerticalEvent& vertical, CCommandProcessor* processor)
{
    const CString field6 = Trimmed(FieldAt(header, 6));
    // The work flight takes the device's vertical settings, without their heights.
    work.m_vertical = vertical;
    work.m_vertical.ClearBarHeights(true);
    // Heights follow an "SH" marker at field 6, or at field 7 when field 6 of a new event holds
    // something else.
    size_t first = (p.newEvent && header.size() > 6 && field6.CompareNoCase(CString(u"SH")) != 0) ? 7 : 6;
    if (Trimmed(FieldAt(header, first)).CompareNoCase(CString(u"SH")) == 0) {
        // Every later field except "EH" that reads as a height is added, and the rest are skipped.
        // Heights are read in work.m_units, so the units must be set before this call.
        for (size_t k = first + 1; k < header.size(); ++k) {
            if (Trimmed(header[k]).CompareNoCase(CString(u"EH")) == 0)
                continue;
            double height = 0;
            if (ReadBarHeight(header[k], work.m_units, height))
                work.m_vertical.m_barHeights.Add(height);
        }
    }
    const CArrayEx<double>& mine = vertical.m_barHeights;
    const CArrayEx<double>& theirs = work.m_vertical.m_barHeights;
    bool differ = false;
    // Heights are compared only when the device flight has some. Then the counts and each height
    // to two decimals must agree: 1.8 and 1.8001 both print 1.80 and match.
    if (mine.GetSize() > 0) {
        differ = mine.GetSize() != theirs.GetSize();
        for (int k = 0; !differ && k < mine.GetSize(); ++k)
            differ = CString::Formatted(u"%.02lf", mine[k]) != CString::Formatted(u"%.02lf", theirs[k]);
    }
    if (!differ)
        return true;
    SetStatus(processor, ReplyWaiting);
    AfxMessageBox(CVextraAppBase::StringText(
                      u"Alerts\\NonMatchingBarHeights",
                      u"The bar height progression of the imported result does not match the bar height "
                      u"progression of the flight(s) on this device.  The result will not be imported."),
                  MB_OK);
    SetStatus(processor, ReplyNothing);
    return false;
}

// A height athlete's attempt groups, one mark per bar height.
void ReadHeightAttempts(CAthlete& athlete, const std::vector<CString>& f)
{
    // From field 7 on, each field is one attempt group per height; for example "XXO" gives miss,
    // miss, clear. "r" retires the athlete without a mark, and a group with no attempt letters
    // adds no mark.
    for (size_t k = 7; k < f.size(); ++k) {
        if (f[k] == u"r") {
            athlete.m_status = StatusRetired;
            continue;
        }
        CMark mark;
        int slot = 0;
        for (char16_t c : f[k].str()) {
            int code = 0;
            if (c == u'O' || c == u'o')
                code = AttemptClear;
            else if (c == u'X' || c == u'x' || c == u'F' || c == u'f')
                code = AttemptMiss;
            else if (c == u'P' || c == u'p' || c == u'-')
                code = AttemptPass;
            if (code != 0 && slot < 3) // a mark has three attempt slots; more are ignored
                mark.m_attempts[slot++] = code;
        }
        if (slot > 0)
            athlete.m_marks.Add(mark);
    }
    // An eliminated athlete ends as finished, even after an "r".
    if (athlete.IsEliminated())
        athlete.m_status = StatusFinished;
}

// The words the server uses for marks that are not distances.
struct MarkWords {
    // These are looked up once per import and shared by every athlete line.
    CString foul = CVextraAppBase::StringText(u"MarkTypes\\FoulTransferHorz", u"F");
    CString pass = CVextraAppBase::StringText(u"MarkTypes\\PassTransfer", u"-");
    CString noMark = CVextraAppBase::StringText(u"MarkTypes\\NoMarkTransfer", u"NM");
};

// A distance athlete's marks, each followed by its wind.
void ReadDistanceMarks(CAthlete& athlete, const std::vector<CString>& f, const CVXFlight& work, const MarkWords& words)
{
    // Fields come in mark-and-wind pairs from field 7: "7.21","+1.2","F","0.0" gives two marks.
    // After an "r", the field that follows is skipped as its wind.
    for (size_t k = 7; k < f.size(); k += 2) {
        const CString& text = f[k];
        if (text == u"r") {
            athlete.m_status = StatusRetired;
            continue;
        }
        CMark mark;
        // The server's words for foul, pass and no mark are compared ignoring case; anything else
        // is parsed as a distance in the flight's units.
        if (text.CompareNoCase(words.foul) == 0)
            mark.m_value = MarkFoul;
        else if (text.CompareNoCase(words.pass) == 0)
            mark.m_value = MarkPass;
        else if (text.CompareNoCase(words.noMark) == 0)
            mark.m_value = MarkNoMark;
        else
            mark.ParseMark(text, work.m_units);
        if (k + 1 < f.size())
            mark.ParseWind(f[k + 1]);
        athlete.m_marks.Add(mark);
    }
    // Finished once the marks reach the preliminary plus final attempts, such as 6 for 3 and 3;
    // otherwise competing.
    if (athlete.m_status != StatusRetired)
        athlete.m_status =
            athlete.m_marks.GetSize() >= work.m_horizontal.m_prelimAttempts + work.m_horizontal.m_finalAttempts
                ? StatusFinished
                : StatusCompeting;
}

// The athlete lines after the header; false once the flight is full.
bool ReadResultsAthlete(CVXFlight& work, const CString& text, EventTypeCode type, const CString& noShow,
                        const MarkWords& words)
{
    CString line = text;
    // The caller passes only non-empty lines, so GetAt(0) is in range. A leading comma is dropped
    // so that the fields line up.
    if (line.GetAt(0) == u',')
        line.Delete(0);
    std::vector<CString> f = SplitFields(line);
    for (CString& field : f)
        field.Trim();
    const int index = work.AddAthlete();
    // A failed add makes the caller stop reading lines; athletes already added stay.
    if (index < 0)
        return false;
    CAthlete& athlete = work.m_athletes[index];
    // Fields 0 to 6 are second place, id, order, place, last name, first name and affiliation, all
    // trimmed above.
    athlete.m_secondPlace = ReadShortNumber(FieldAt(f, 0));
    athlete.m_id = FieldAt(f, 1);
    athlete.m_order = ReadShortNumber(FieldAt(f, 2));
    athlete.m_place = ReadShortNumber(FieldAt(f, 3));
    athlete.m_lastName = FieldAt(f, 4);
    athlete.m_firstName = FieldAt(f, 5);
    athlete.m_affiliation = FieldAt(f, 6);
    athlete.m_status = StatusNotCheckedIn;
    // With only seven fields, or field 7 equal to the no-show word, the athlete stays not checked
    // in with no marks.
    if (f.size() > 7 && FieldAt(f, 7).CompareNoCase(noShow) != 0) {
        athlete.m_status = StatusCompeting;
        if (IsHeightEvent(type))
            ReadHeightAttempts(athlete, f);
        else
            ReadDistanceMarks(athlete, f, work, words);
    }
    return true;
}

// The complete import takes its place in the model; false when a model limit was met.
bool StoreResultsFlight(CVextraDoc& doc, ResultsPlace& p, const std::vector<CString>& header, EventTypeCode type,
                        int templateNumber, CVXFlight& work)
{
    // The event or round is created only now, after the whole import has been read and checked,
    // and it takes the round type found earlier.
    if (p.newEvent) {
        p.e = doc.AddEvent(p.eventNumber, p.roundNumber, p.flightNumber);
        if (p.e < 0)
            return false;
        p.r = FindRoundNumber(doc.m_events[p.e], p.roundNumber);
        doc.m_events[p.e].m_rounds[p.r].m_eventType = type;
    } else if (p.newRound) {
        p.r = doc.m_events[p.e].AddRound(p.roundNumber, p.flightNumber);
        if (p.r < 0)
            return false;
        doc.m_events[p.e].m_rounds[p.r].m_eventType = type;
    }
    CVXEvent& event = doc.m_events[p.e];
    CVXRound& round = event.m_rounds[p.r];
    // Results header field 4 names the event, replacing any existing name.
    event.m_name = FieldAt(header, 4);
    if (templateNumber >= 0) {
        // The template is looked up again by number because flights may have been added. It is
        // flagged as imported too.
        const int t = FindFlightNumber(round, templateNumber);
        if (t >= 0)
            round.m_flights[t].m_horizontal.m_imported = 1;
    }
    int f = FindFlightNumber(round, p.flightNumber);
    if (f < 0 || !(p.newEvent || p.newRound)) {
        // A flight made with its new round is used as it is; any other is made anew.
        if (f >= 0)
            round.RemoveFlight(f);
        f = round.AddFlight(p.flightNumber);
        if (f < 0)
            return false;
    }
    // Without a units field (five header fields or fewer), the work flight takes the units of the
    // flight it replaces.
    if (header.size() <= 5)
        work.m_units = round.m_flights[f].m_units;
    round.m_flights[f] = work;
    // The copy's round pointer is null from the construction of work, so it is set here and then
    // the array relinks its flights.
    round.m_flights[f].m_round = &round;
    round.m_flights.Relink();
    return true;
}

} // namespace

bool ImportResults(CVextraDoc& doc, const CString& text, CTransferDlg* dialog, CCommandProcessor* processor,
                   int* resultFlight)
{
    const Payload payload(text, dialog);
    // An empty first line means there is no header and nothing is imported. Header fields: 0
    // results name, 1 event, 2 round, 3 flight, 4 event name, 5 units, 6 on type or bar heights.
    if (payload.lines.empty() || WithoutLineEnds(payload.lines[0]).IsEmpty())
        return false;
    const std::vector<CString> header = SplitFields(WithoutLineEnds(payload.lines[0]));
    ResultsPlace place;
    if (!ReadNumber(Trimmed(FieldAt(header, 1)), place.eventNumber))
        return false;
    if (!ReadNumber(Trimmed(FieldAt(header, 2)), place.roundNumber))
        place.roundNumber = 1;
    if (!ReadNumber(Trimmed(FieldAt(header, 3)), place.flightNumber))
        place.flightNumber = 1;
    // This is set before the checks below, so the caller gets the flight number even when the
    // import then fails.
    if (resultFlight)
        *resultFlight = place.flightNumber;
    if (!PlaceResults(doc, place, processor))
        return false;
    const EventTypeCode type = ResultsRoundType(doc, place, Trimmed(FieldAt(header, 6)));

    CHorizontalEvent horizontal;
    CVerticalEvent vertical;
    const CVXFlight* templateFlight = TemplateFlight(doc, place);
    const int templateNumber = templateFlight ? templateFlight->m_number : -1;
    // Settings are copied out of the template now, while the pointer into the document still
    // holds.
    if (templateFlight) {
        horizontal = templateFlight->m_horizontal;
        vertical = templateFlight->m_vertical;
    }
    // Only this copy is flagged, and it reaches the work flight only for distance events.
    horizontal.m_imported = 1;

    CVXFlight work(nullptr, place.flightNumber);
    work.m_resultsName = FieldAt(header, 0);
    // Units of "Metric" (any case) mean metric and any other text means imperial. They must be set
    // before bar heights are read.
    if (header.size() > 5)
        work.m_units = Trimmed(header[5]).CompareNoCase(CString(u"Metric")) == 0 ? UnitsMetric : UnitsImperial;
    if (!IsHeightEvent(type))
        work.m_horizontal = horizontal;
    else if (!ReadResultsBarHeights(work, header, place, vertical, processor))
        return false;
    payload.ShowDone(0);

    const CString noShow = CVextraAppBase::StringText(u"MarkTypes\\NoShowTransfer", u"DNS");
    const MarkWords words;
    for (size_t li = 1; li < payload.lines.size(); ++li) {
        const CString line = WithoutLineEnds(payload.lines[li]);
        // Empty lines are skipped. A full flight stops the reading, and the athletes read so far
        // are kept.
        if (!line.IsEmpty() && !ReadResultsAthlete(work, line, type, noShow, words))
            break;
        payload.ShowDone(li);
    }
    if (work.m_athletes.GetSize() > 1) {
        // The compare function switches to athlete order only for this sort and is then restored.
        auto previous = work.m_athletes.GetCompareFunction();
        work.m_athletes.SetCompareFunction(CompareAthleteOrder);
        work.m_athletes.QuickSort();
        work.m_athletes.SetCompareFunction(previous);
    }
    // This flag lets a later import replace this flight; see PlaceResults.
    work.m_resultsLoaded = 1;
    return StoreResultsFlight(doc, place, header, type, templateNumber, work);
}
