/*
 * Changes the round and flight structure of an event in the document: it adds a round, a flight,
 * or a final flight chosen from the preliminary results. Questions and notices go to the caller
 * through the StructureAsker, and its answer is compared with IDYES, so either a window or a test
 * can answer them. Each adding call returns the index of the new round or flight, or -1 when the
 * official declines or the document refuses. A new round copies its settings from round 0, a new
 * flight from the flight before it, and a final from the round's flight 0.
 */
#include "app/CompetitionStructure.h"

#include "app/CVextraAppBase.h"
#include "foundation/CArrayEx.h"
#include "model/CVextraDoc.h"
#include "model/ModelServices.h"
#include "model/Ranking.h"
#include "platform/WinTypes.h"

namespace {

// The text is looked up under "\Strings\", with the built-in English text as the fallback.
CString Text(const char16_t* path, const char16_t* fallback)
{
    return CVextraAppBase::StringText(CString(path), CString(fallback));
}

void RefuseFinal(const StructureAsker& ask)
{
    ask(Text(u"Alerts\\InvalidRound",
             u"Invalid Round Selected.  The event cannot be a 'vertical' event, or a Vextra final.  There must be "
             u"more than one flight, and the preliminaries must be setup."),
        MB_OK);
}

} // namespace

int AddRoundToEvent(CVextraDoc& doc, int event, const StructureAsker& ask)
{
    CVXEvent& ev = doc.GetEvent(event);
    const int count = ev.GetRoundCount();
    // Example: rounds numbered 1, 2 and 5 give round 6; an event with no rounds gives 1.
    const int number = (count > 0 ? ev.m_rounds[count - 1].m_number : 0) + 1;
    CString question = CString::Formatted(u"%s: %s %d?", ev.m_name, Text(u"General\\AddRound", u"Add Round"), number);
    if (ask(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return -1;
    // The number the question named: the last round's plus one (the count plus one only agrees
    // while the rounds are numbered 1 to n).
    const int r = ev.AddRound(number, 1);
    if (r < 0)
        return -1;
    CVXRound& first = doc.GetRound(event, 0);
    CVXRound& added = doc.GetRound(event, r);
    // When the new round is round 0 itself there is nothing to copy from; otherwise it takes round
    // 0's event type, and its flight 0 takes the horizontal and vertical settings of round 0's
    // flight 0.
    if (&first != &added) {
        added.m_eventType = first.m_eventType;
        const CVXFlight& model = doc.GetFlight(event, 0, 0);
        CVXFlight& flight = doc.GetFlight(event, r, 0);
        flight.m_horizontal = model.m_horizontal;
        flight.m_vertical = model.m_vertical;
    }
    return r;
}

int NextFlightNumber(const CVXRound& rd)
{
    // A final or jump-off sorted last does not count.
    int last = 0;
    for (int i = 0; i < rd.GetFlightCount(); ++i) {
        const int number = rd.m_flights[i].m_number;
        if (number != FinalFlightNumber && !IsJumpOffFlightNumber(number) && number > last)
            last = number;
    }
    // Example: flights 1, 2 and a final give 3; a round with no counted flights gives 1.
    return last + 1;
}

int AddFlightToRound(CVextraDoc& doc, int event, int round)
{
    CVXRound& rd = doc.GetRound(event, round);
    const int f = rd.AddFlight(NextFlightNumber(rd));
    // The new flight copies the horizontal settings of the flight before it; a first flight (index
    // 0) keeps its defaults, and a negative index is passed back as a failure.
    if (f > 0) {
        const CHorizontalEvent before = doc.GetFlight(event, round, f - 1).m_horizontal;
        doc.GetFlight(event, round, f).m_horizontal = before;
    }
    return f;
}

int AddFinalToRound(CVextraDoc& doc, int event, int round, const StructureAsker& ask)
{
    // Flight 0 is copied by value before the round's flights are removed or added below, and
    // serves as the model for the final's settings.
    const CVXFlight first = doc.GetFlight(event, round, 0);
    // Refused for height events, when any of the preliminary attempts, athletes to final or final
    // attempts is zero, or when m_imported is zero.
    if (IsHeightEvent(doc.GetRound(event, round).m_eventType) || first.m_horizontal.m_prelimAttempts == 0 ||
        first.m_horizontal.m_athletesToFinal == 0 || first.m_horizontal.m_finalAttempts == 0 ||
        first.m_horizontal.m_imported == 0) {
        RefuseFinal(ask);
        return -1;
    }

    const int existing = doc.FindFlightIndex(0, event, round, FinalFlightNumber, true);
    // An earlier final is replaced only after the official agrees to lose its marks.
    if (existing != -1) {
        CString question = Text(u"Alerts\\EventExists",
                                u"An event exists with that event, round, flight.  Do you wish to overwrite it?");
        question += u"\n\n";
        question += Text(u"Alerts\\ExistingMarksOver", u"WARNING: Any existing marks will be overwritten!");
        if (ask(question, MB_YESNO | MB_ICONWARNING) != IDYES)
            return -1;
        doc.GetRound(event, round).RemoveFlight(existing);
    }

    const int k = doc.GetRound(event, round).AddFlight(FinalFlightNumber);
    if (k < 0)
        return -1;
    {
        CVXFlight& final = doc.GetFlight(event, round, k);
        final.m_horizontal = first.m_horizontal;
        final.m_units = first.m_units;
        // The final is marked started; declining to pad the marks clears this, and the final is
        // then removed again below.
        final.m_horizontal.m_finalStarted = 1;
    }
    // The first call only checks; the second, after a yes, pads the missing preliminary marks.
    if (!doc.CheckPrelimMarksComplete(event, round, k, 0, false)) {
        CString question = Text(u"Alerts\\NotAllPrelimMarks",
                                u"All athletes in this event have not completed their preliminary marks.  Do you "
                                u"wish to pad them with a 'No Mark'?");
        if (ask(question, MB_YESNO | MB_ICONQUESTION) == IDYES)
            doc.CheckPrelimMarksComplete(event, round, k, 0, true);
        else
            doc.GetFlight(event, round, k).m_horizontal.m_finalStarted = 0;
    }
    // An abandoned final has its selection settings cleared and is removed; an earlier final
    // removed above stays removed.
    if (doc.GetFlight(event, round, k).m_horizontal.m_finalStarted == 0) {
        CHorizontalEvent& h = doc.GetFlight(event, round, k).m_horizontal;
        h.m_prelimAttempts = 0;
        h.m_athletesToFinal = 0;
        h.m_finalAttempts = 0;
        doc.GetRound(event, round).RemoveFlight(k);
        return -1;
    }

    CModelWaitCursor wait;
    CArrayEx<int> refs;
    // Collects a reference to every athlete, of all classes, in every flight below the last index
    // that is not a final.
    for (int i = 0; i < doc.GetRound(event, round).GetFlightCount() - 1; ++i) {
        if (doc.GetFlight(event, round, i).m_number == FinalFlightNumber)
            continue;
        const int athletes = CountFlightAthletes(&doc, event, round, i, ClassAll);
        for (int j = 0; j < athletes; ++j)
            refs.Add(MakeAthleteRef(event, round, i, j));
    }
    const int total = refs.GetSize();
    // The references are ranked in place by the final-selection rule of the round's event type, so
    // the first ones are the finalists.
    RankAthleteRefs(refs, static_cast<unsigned>(total), RankFinalSelection, doc.GetRound(event, round).m_eventType,
                    true, &doc, event, round, k);

    // The selection may count tied athletes in beyond the refs it had: never read past them.
    const int finalists = std::min<int>(static_cast<int>(doc.GetFlight(event, round, k).m_horizontal.m_athletesToFinal),
                                        total);
    // Example: with 8 athletes to the final but only 6 references, 6 are copied.
    for (int t = 0; t < finalists; ++t) {
        const AthleteRef entry = refs[t];
        const CAthlete source = doc.GetAthlete(event, round, AthleteRefFlight(entry), AthleteRefAthlete(entry));
        CVXFlight& final = doc.GetFlight(event, round, k);
        // Each finalist is recorded by its reference and copied, without its owner, into a new
        // athlete of the final.
        final.m_references.Add(entry);
        const int a = final.AddAthlete();
        if (a < 0)
            break;
        final.m_athletes[a].CopyWithoutOwner(source);
    }
    CVXFlight& final = doc.GetFlight(event, round, k);
    const int listed = std::min<int>(finalists, final.m_references.GetSize());
    // The source athletes named in the final's references are set to competing.
    for (int t = 0; t < listed; ++t) {
        const AthleteRef entry = final.m_references[t];
        doc.GetAthlete(event, round, AthleteRefFlight(entry), AthleteRefAthlete(entry)).m_status = StatusCompeting;
    }
    // The official is told once the final exists.
    ask(Text(u"Alerts\\FinalMessage", u"A new flight will now appear with the name 'Final'.  To modify the final you "
                                      u"must delete it and create a new final."),
        MB_OK | MB_ICONINFORMATION);
    return k;
}
