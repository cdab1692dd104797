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

void ShowProgress(CTransferDlg* dialog, int done, int total)
{
    if (dialog && total > 0)
        dialog->SetProgress(static_cast<int>(static_cast<int64_t>(done) * 100 / total));
}

// A bar height of the results header; false for a field that is not one.
bool ReadBarHeight(const CString& field, int units, double& height)
{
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

} // namespace

bool ImportStartList(CVextraDoc& doc, const CString& payloadIn, bool scheduleMode, CTransferDlg* dialog,
                     CCommandProcessor* processor)
{
    const CString payload = CurrentCharMode() == CharModeSingleByte ? RemoveTextOffset(payloadIn) : payloadIn;
    std::vector<int> ends;
    const std::vector<CString> lines = PayloadLines(payload, &ends);
    const int total = payload.GetLength();

    size_t i = 0;
    while (i < lines.size()) {
        const CString header = WithoutLineEnds(lines[i]);
        const size_t headerLine = i++;
        const std::vector<CString> fields = SplitFields(header);
        int eventNumber = 0;
        if (header.IsEmpty() || !ReadNumber(FieldAt(fields, 0), eventNumber)) {
            ShowProgress(dialog, ends[headerLine], total);
            continue;
        }
        int roundNumber = 1, flightNumber = 1;
        if (!ReadNumber(FieldAt(fields, 1), roundNumber))
            roundNumber = 1;
        if (!ReadNumber(FieldAt(fields, 2), flightNumber))
            flightNumber = 1;

        if (scheduleMode) {
            CEventInfo entry;
            entry.m_eventNumber = eventNumber;
            entry.m_roundNumber = roundNumber;
            entry.m_flightNumber = flightNumber;
            entry.m_name = FieldAt(fields, 3);
            doc.m_schedule.Add(entry);
            ShowProgress(dialog, ends[headerLine], total);
            return true;
        }

        int e = FindEventIndex(doc, eventNumber);
        int r = -1, f = -1;
        bool existed = false;
        if (e < 0) {
            e = doc.AddEvent(eventNumber, roundNumber, flightNumber);
            if (e >= 0) {
                r = FindRoundNumber(doc.m_events[e], roundNumber);
                if (r >= 0)
                    f = FindFlightNumber(doc.m_events[e].m_rounds[r], flightNumber);
            }
        } else {
            r = FindRoundNumber(doc.m_events[e], roundNumber);
            if (r < 0) {
                r = doc.m_events[e].AddRound(roundNumber, flightNumber);
                if (r >= 0)
                    f = FindFlightNumber(doc.m_events[e].m_rounds[r], flightNumber);
            } else {
                f = FindFlightNumber(doc.m_events[e].m_rounds[r], flightNumber);
                if (f < 0)
                    f = doc.m_events[e].m_rounds[r].AddFlight(flightNumber);
                else
                    existed = true;
            }
        }

        if (existed) {
            SetStatus(processor, ReplyWaiting);
            const CString question =
                CVextraAppBase::StringText(u"Alerts\\EventExists",
                                           u"An event exists with that event, round, flight.  Do you wish to overwrite it?") +
                u"\n\n" +
                CVextraAppBase::StringText(u"Alerts\\ExistingMarksOver", u"WARNING: Any existing marks will be overwritten!");
            if (AfxMessageBox(question, MB_YESNO | MB_ICONWARNING) == IDYES) {
                CVXRound& round = doc.m_events[e].m_rounds[r];
                round.RemoveFlight(f);
                SetStatus(processor, ReplyNothing);
                f = round.AddFlight(flightNumber);
            } else {
                // This flight's athlete lines fail the header test and are passed over.
                SetStatus(processor, ReplyDeclined);
                ShowProgress(dialog, ends[headerLine], total);
                continue;
            }
        }
        if (e < 0 || r < 0 || f < 0) {
            ShowProgress(dialog, ends[headerLine], total);
            continue; // a model limit was met; the official has been told
        }

        CVXEvent& event = doc.m_events[e];
        CVXRound& round = event.m_rounds[r];
        event.m_name = FieldAt(fields, 3);
        round.m_name = FieldAt(fields, 3);
        const CString code = FieldAt(fields, 4);
        if (!code.IsEmpty())
            round.m_eventType = EventTypeForCode(code);
        CVXFlight& flight = round.m_flights[f];
        const double radius = CircleRadiusForType(round.m_eventType);
        if (radius > 0)
            flight.m_horizontal.m_circleRadius = radius;
        ShowProgress(dialog, ends[headerLine], total);

        while (i < lines.size()) {
            CString line = WithoutLineEnds(lines[i]);
            if (line.IsEmpty()) {
                ShowProgress(dialog, ends[i], total);
                ++i;
                continue;
            }
            const char16_t first = line.GetAt(0);
            if (first != u'\t' && first != u' ' && first != u',')
                break; // the next header
            if (first == u',')
                line.Delete(0);
            const std::vector<CString> a = SplitFields(line);
            const int index = flight.AddAthlete();
            if (index >= 0) {
                CAthlete& athlete = flight.m_athletes[index];
                athlete.m_id = Trimmed(FieldAt(a, 0));
                athlete.m_order = ReadShortNumber(Trimmed(FieldAt(a, 1)));
                athlete.m_lastName = Trimmed(FieldAt(a, 2));
                athlete.m_firstName = Trimmed(FieldAt(a, 3));
                athlete.m_affiliation = Trimmed(FieldAt(a, 4));
            }
            ShowProgress(dialog, ends[i], total);
            ++i;
        }
    }
    return false;
}

bool ImportResults(CVextraDoc& doc, const CString& payload, CTransferDlg* dialog, CCommandProcessor* processor,
                   int* resultFlight)
{
    std::vector<int> ends;
    const std::vector<CString> lines = PayloadLines(payload, &ends);
    const int total = payload.GetLength();
    if (lines.empty() || WithoutLineEnds(lines[0]).IsEmpty())
        return false;

    const std::vector<CString> header = SplitFields(WithoutLineEnds(lines[0]));
    int eventNumber = 0;
    if (!ReadNumber(Trimmed(FieldAt(header, 1)), eventNumber))
        return false;
    int roundNumber = 1, flightNumber = 1;
    if (!ReadNumber(Trimmed(FieldAt(header, 2)), roundNumber))
        roundNumber = 1;
    if (!ReadNumber(Trimmed(FieldAt(header, 3)), flightNumber))
        flightNumber = 1;
    if (resultFlight)
        *resultFlight = flightNumber;

    // Where the flight goes. Nothing that exists is changed before the import has been checked:
    // a flight whose results were loaded before is replaced only once the new one is complete.
    int e = FindEventIndex(doc, eventNumber);
    const bool newEvent = e < 0;
    int r = -1;
    int replaced = -1;
    EventTypeCode newRoundType = 0;
    bool newRound = false;
    if (!newEvent) {
        CVXEvent& event = doc.m_events[e];
        r = FindRoundNumber(event, roundNumber);
        if (r < 0) {
            newRound = true;
            newRoundType = event.m_rounds.GetSize() > 0 ? event.m_rounds[0].m_eventType : 0;
        } else {
            replaced = FindFlightNumber(event.m_rounds[r], flightNumber);
            if (replaced >= 0) {
                if (!event.m_rounds[r].m_flights[replaced].m_resultsLoaded) {
                    SetStatus(processor, ReplyCannotOverwrite);
                    return false;
                }
                SetStatus(processor, ReplyNothing);
            }
        }
    }

    // Round type: a new event's from header field 6; a new round's from the event's first round.
    const CString field6 = Trimmed(FieldAt(header, 6));
    EventTypeCode type;
    if (newEvent)
        type = field6.CompareNoCase(CString(u"SH")) == 0 ? EventHighJump : EventLongJump;
    else if (newRound)
        type = newRoundType;
    else
        type = doc.m_events[e].m_rounds[r].m_eventType;

    // Templates: the round's first flight other than the one being replaced.
    CHorizontalEvent horizontal;
    CVerticalEvent vertical;
    const CVXFlight* templateFlight = nullptr;
    if (!newEvent && !newRound) {
        CVXRound& round = doc.m_events[e].m_rounds[r];
        for (int k = 0; k < round.m_flights.GetSize(); ++k)
            if (k != replaced) {
                templateFlight = &round.m_flights[k];
                break;
            }
    }
    const int templateNumber = templateFlight ? templateFlight->m_number : -1;
    if (templateFlight) {
        horizontal = templateFlight->m_horizontal;
        vertical = templateFlight->m_vertical;
    }
    horizontal.m_imported = 1;

    CVXFlight work(nullptr, flightNumber);
    work.m_resultsName = FieldAt(header, 0);
    if (header.size() > 5)
        work.m_units = Trimmed(header[5]).CompareNoCase(CString(u"Metric")) == 0 ? UnitsMetric : UnitsImperial;

    if (IsHeightEvent(type)) {
        work.m_vertical = vertical;
        work.m_vertical.ClearBarHeights(true);
        size_t first = (newEvent && header.size() > 6 && field6.CompareNoCase(CString(u"SH")) != 0) ? 7 : 6;
        if (Trimmed(FieldAt(header, first)).CompareNoCase(CString(u"SH")) == 0) {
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
        if (mine.GetSize() > 0) {
            differ = mine.GetSize() != theirs.GetSize();
            for (int k = 0; !differ && k < mine.GetSize(); ++k)
                differ = CString::Formatted(u"%.02lf", mine[k]) != CString::Formatted(u"%.02lf", theirs[k]);
        }
        if (differ) {
            SetStatus(processor, ReplyWaiting);
            AfxMessageBox(CVextraAppBase::StringText(
                              u"Alerts\\NonMatchingBarHeights",
                              u"The bar height progression of the imported result does not match the bar height "
                              u"progression of the flight(s) on this device.  The result will not be imported."),
                          MB_OK);
            SetStatus(processor, ReplyNothing);
            return false;
        }
    } else {
        work.m_horizontal = horizontal;
    }
    ShowProgress(dialog, ends[0], total);

    const CString noShow = CVextraAppBase::StringText(u"MarkTypes\\NoShowTransfer", u"DNS");
    const CString foul = CVextraAppBase::StringText(u"MarkTypes\\FoulTransferHorz", u"F");
    const CString pass = CVextraAppBase::StringText(u"MarkTypes\\PassTransfer", u"-");
    const CString noMark = CVextraAppBase::StringText(u"MarkTypes\\NoMarkTransfer", u"NM");
    for (size_t li = 1; li < lines.size(); ++li) {
        CString line = WithoutLineEnds(lines[li]);
        if (line.IsEmpty()) {
            ShowProgress(dialog, ends[li], total);
            continue;
        }
        if (line.GetAt(0) == u',')
            line.Delete(0);
        std::vector<CString> f = SplitFields(line);
        for (CString& text : f)
            text.Trim();
        const int index = work.AddAthlete();
        if (index < 0)
            break;
        CAthlete& athlete = work.m_athletes[index];
        athlete.m_secondPlace = ReadShortNumber(FieldAt(f, 0));
        athlete.m_id = FieldAt(f, 1);
        athlete.m_order = ReadShortNumber(FieldAt(f, 2));
        athlete.m_place = ReadShortNumber(FieldAt(f, 3));
        athlete.m_lastName = FieldAt(f, 4);
        athlete.m_firstName = FieldAt(f, 5);
        athlete.m_affiliation = FieldAt(f, 6);
        athlete.m_status = StatusNotCheckedIn;
        if (f.size() > 7 && FieldAt(f, 7).CompareNoCase(noShow) != 0) {
            athlete.m_status = StatusCompeting;
            if (IsHeightEvent(type)) {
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
                if (athlete.IsEliminated())
                    athlete.m_status = StatusFinished;
            } else {
                for (size_t k = 7; k < f.size(); k += 2) {
                    const CString& text = f[k];
                    if (text == u"r") {
                        athlete.m_status = StatusRetired;
                        continue;
                    }
                    CMark mark;
                    if (text.CompareNoCase(foul) == 0)
                        mark.m_value = MarkFoul;
                    else if (text.CompareNoCase(pass) == 0)
                        mark.m_value = MarkPass;
                    else if (text.CompareNoCase(noMark) == 0)
                        mark.m_value = MarkNoMark;
                    else
                        mark.ParseMark(text, work.m_units);
                    if (k + 1 < f.size())
                        mark.ParseWind(f[k + 1]);
                    athlete.m_marks.Add(mark);
                }
                if (athlete.m_status != StatusRetired)
                    athlete.m_status = athlete.m_marks.GetSize() >= work.m_horizontal.m_prelimAttempts +
                                                                       work.m_horizontal.m_finalAttempts
                                           ? StatusFinished
                                           : StatusCompeting;
            }
        }
        ShowProgress(dialog, ends[li], total);
    }
    if (work.m_athletes.GetSize() > 1) {
        auto previous = work.m_athletes.GetCompareFunction();
        work.m_athletes.SetCompareFunction(CompareAthleteOrder);
        work.m_athletes.QuickSort();
        work.m_athletes.SetCompareFunction(previous);
    }
    work.m_resultsLoaded = 1;

    // The import is complete: now it takes its place in the model.
    if (newEvent) {
        e = doc.AddEvent(eventNumber, roundNumber, flightNumber);
        if (e < 0)
            return false;
        r = FindRoundNumber(doc.m_events[e], roundNumber);
        doc.m_events[e].m_rounds[r].m_eventType = type;
    } else if (newRound) {
        r = doc.m_events[e].AddRound(roundNumber, flightNumber);
        if (r < 0)
            return false;
        doc.m_events[e].m_rounds[r].m_eventType = type;
    }
    CVXEvent& event = doc.m_events[e];
    CVXRound& round = event.m_rounds[r];
    event.m_name = FieldAt(header, 4);
    if (templateNumber >= 0) {
        const int t = FindFlightNumber(round, templateNumber);
        if (t >= 0)
            round.m_flights[t].m_horizontal.m_imported = 1;
    }
    int f = FindFlightNumber(round, flightNumber);
    if (f >= 0 && (newEvent || newRound)) {
        // the flight made with its round
    } else {
        if (f >= 0)
            round.RemoveFlight(f);
        f = round.AddFlight(flightNumber);
        if (f < 0)
            return false;
    }
    if (header.size() <= 5)
        work.m_units = round.m_flights[f].m_units;
    round.m_flights[f] = work;
    round.m_flights[f].m_round = &round;
    round.m_flights.Relink();
    return true;
}
