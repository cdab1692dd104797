// Ranking a list of athlete references: the sort, places with ties, the final selection and the
// folding of jump-off results back into the round's first flight.
#include <algorithm>

#include "foundation/CSortedArray.h"
#include "model/CVXEvent.h"
#include "model/CVXFlight.h"
#include "model/CVXRound.h"
#include "model/CVextraDoc.h"
#include "model/ModelServices.h"
#include "model/Ranking.h"
#include "model/RankingDetail.h"
#include "model/RankingRules.h"

using namespace ranking;

namespace {

// Sorts refs[first..last] with the program's quicksort, so ties come out the way officials are
// used to seeing them.
void SortRefs(CArrayEx<int>& refs, int first, int last, CSortedArrayCompareFunction<int> compare,
              const RankContext& ctx)
{
    // A range of fewer than two references is already in order.
    if (last - first < 1)
        return;
    CSortedArray<int> work(compare);
    work.Copy(refs);
    // The compare function receives the context as its address passed through an integer. The
    // sorted work array is then copied back over refs.
    work.QuickSort(reinterpret_cast<intptr_t>(&ctx), 0, first, last);
    refs.Copy(work);
}

// The athlete of a reference within the round being ranked, by the reference's flight and
// athlete fields; null when the reference is negative or points past the round.
CAthlete* AthleteInRound(CVXRound& round, AthleteRef ref, CVXFlight** flight)
{
    *flight = nullptr;
    if (ref < 0)
        return nullptr;
    const int f = AthleteRefFlight(ref);
    const int a = AthleteRefAthlete(ref);
    if (f >= round.m_flights.GetSize())
        return nullptr;
    CVXFlight& fl = round.m_flights[f];
    if (a >= fl.m_athletes.GetSize())
        return nullptr;
    *flight = &fl;
    return &fl.m_athletes[a];
}

CAthlete* AthleteOfRef(CVextraDoc* doc, AthleteRef ref)
{
    return doc->ResolveAthleteRef(ref);
}

bool HasValidBest(const CAthlete& athlete, int m)
{
    double best = 0;
    // A best counts only when BestMarkValue reports one for m and IsValidMarkValue accepts its
    // value.
    return BestMarkValue(athlete, m, &best) && IsValidMarkValue(best);
}

const CString kFinalChanged(u"The number of athletes initially specified to take to the final has changed.");

void SelectFinalists(CArrayEx<int>& refs, int count, bool alerts, CVextraDoc* doc, CVXFlight& F, const RankContext& ctx)
{
    const int P = F.m_horizontal.m_prelimAttempts;
    int K = static_cast<int>(F.m_horizontal.m_athletesToFinal);

    // With at most 8 athletes checked in under USATF or World Athletics, or at most 9 under NCAA,
    // every checked-in athlete goes on even without a valid mark. Other rulebooks never get a
    // small field.
    const int checkedIn = CountCheckedIn(refs, count, doc);
    bool smallField = false;
    if (ctx.rulebook == RulebookUSATF || ctx.rulebook == RulebookWorldAthletics)
        smallField = checkedIn <= 8;
    else if (ctx.rulebook == RulebookNCAA)
        smallField = checkedIn <= 9;

    // The list is worst first: walk it, dropping who cannot go on, placing who can.
    const int w = (P <= 0 || F.m_horizontal.m_finalStarted) ? P + F.m_horizontal.m_finalAttempts : P;
    int u = -1;
    // r gives place count to the worst at index 0 and place 1 to the best at index count-1. u
    // remembers the first kept reference, and dropped references become -1 with place 0.
    for (int i = 0; i < count; ++i) {
        const int r = count - i;
        CAthlete* a = AthleteOfRef(doc, refs[i]);
        if (!a)
            continue;
        if (smallField) {
            if (a->m_status == StatusNotCheckedIn) {
                refs[i] = -1;
                a->m_place = 0;
                continue;
            }
            if (u < 0)
                u = i;
            // In a small field an athlete without a valid best stays in the list but unplaced.
            a->m_place = HasValidBest(*a, P) ? r : 0;
        } else {
            if (a->m_status == StatusNotCheckedIn || a->m_marks.GetSize() == 0 || !HasValidBest(*a, w)) {
                refs[i] = -1;
                a->m_place = 0;
                continue;
            }
            a->m_place = r;
            if (u < 0)
                u = i;
        }
    }

    int t = 0;
    // When nobody is kept the whole list is cleared. Otherwise the kept tail moves to the front:
    // with count 12 and u 2, refs[2..11] move to 0..9, 10 and 11 become -1, and t is 10.
    if (u < 0) {
        for (int i = 0; i < count; ++i)
            refs[i] = -1;
    } else {
        if (u >= 1) {
            for (int i = u; i < count; ++i)
                refs[i - u] = refs[i];
            for (int i = count - u; i < count; ++i)
                refs[i] = -1;
        }
        t = count - u;
    }

    // With alerts on, a K of 0 only alerts, and fewer eligible athletes than K lowers the stored
    // athletesToFinal to t; both stop before any selection.
    if (alerts) {
        if (K == 0) {
            ModelAlert(CString(u"NoFinalAthletes"), CString(u"There are no athletes specified to take to the final."),
                       AlertOk);
            return;
        }
        if (t < K) {
            F.m_horizontal.m_athletesToFinal = static_cast<uint32_t>(t);
            ModelAlert(CString(u"FinalChanged"), kFinalChanged, AlertInformation);
            return;
        }
    }
    // Without alerts, a t below K also ends here and leaves the compacted list as it is.
    if (t <= K)
        return;

    if (K > 0) {
        // Athletes tied with the last finalist (without count-back where the rulebook says so)
        // go on too.
        RankContext tie = ctx;
        tie.rankType = RankNoCountBack;
        // Index t-K holds the worst finalist, and the loop walks toward worse athletes while each
        // compares equal without count-back. With t 10 and K 8, if refs[2] ties refs[1] and
        // refs[1] ties refs[0], extra is 2 and K becomes 10.
        int index = t - K;
        int extra = 0;
        while (index >= 1 && CompareHorizontal(tie, refs[index], refs[index - 1]) == 0) {
            ++extra;
            --index;
        }
        if (extra > 0) {
            K += extra;
            F.m_horizontal.m_athletesToFinal = static_cast<uint32_t>(K);
            if (alerts)
                ModelAlert(CString(u"FinalChanged"), kFinalChanged, AlertInformation);
        }
    }
    // The K best, still worst first, to the front; the rest of the list is cleared.
    for (int i = 0; i < K; ++i)
        refs[i] = refs[t - K + i];
    // With t 10 and K 8, refs[2..9] move to 0..7 and refs[8..9] become -1.
    for (int i = K; i < t; ++i)
        refs[i] = -1;
}

void PlaceAthletes(CArrayEx<int>& refs, int count, int rankType, EventTypeCode code, CVextraDoc* doc, CVXRound& round,
                   CVXFlight& F, const RankContext& ctx)
{
    const bool height = IsHeightEvent(code);
    // p is the current place and run is the size of the current tied group, so a list whose first
    // two compare equal and whose third differs gets places 1, 1, 3.
    int p = 0;
    int run = 1;
    for (int i = 0; i < count; ++i) {
        CVXFlight* flight = nullptr;
        CAthlete* a = AthleteInRound(round, refs[i], &flight);
        if (!a)
            continue;
        if (i == 0) {
            p = 1;
        } else {
            const int cmp = height ? CompareVertical(doc, refs[i - 1], refs[i]) : CompareHorizontal(ctx, refs[i - 1], refs[i]);
            if (cmp != 0) {
                p += run;
                run = 1;
            } else {
                ++run;
                // A tie is flagged on the document only while the group holds a placed athlete.
                if (p > 0)
                    doc->m_tiesFound = 1;
            }
        }

        int value = p;
        if (a->m_status == StatusNotCheckedIn || a->m_marks.GetSize() == 0) {
            value = 0;
        } else if (height) {
            int best = 0;
            if (!a->BestClearedHeight(&best))
                value = 0;
        } else {
            const CHorizontalEvent& h = flight->m_horizontal;
            int m = a->m_marks.GetSize();
            // Before the final starts, rank types other than RankPlaces count only preliminary
            // marks; otherwise they count preliminary plus final attempts. Either way the count is
            // capped by the marks present.
            if (h.m_prelimAttempts > 0 && !h.m_finalStarted && rankType != RankPlaces)
                m = std::min(m, h.m_prelimAttempts);
            else
                m = std::min(m, h.m_prelimAttempts + h.m_finalAttempts);
            if (m <= 0 || !HasValidBest(*a, m))
                value = 0;
        }
        // Resetting p makes an athlete tied with an unplaced one unplaced as well.
        if (value == 0)
            p = 0;

        // Only RankPlaces and RankSecondPlaces write anything, so other rank types just walk the
        // list and may flag ties.
        if (rankType == RankPlaces) {
            a->m_place = value;
            if (!height && F.m_horizontal.m_finalStarted) {
                // The same athlete may stand in the flight more than once (a copy for the final).
                for (CAthlete& other : F.m_athletes)
                    if (other == *a)
                        other.m_place = value;
            }
        } else if (rankType == RankSecondPlaces) {
            a->m_secondPlace = value;
        }
    }
}

// A pass of the whole height, for heights an athlete did not jump.
void SetPassed(CMark& mark)
{
    mark.m_attempts[0] = AttemptPass;
    mark.m_attempts[1] = AttemptPass;
    mark.m_attempts[2] = AttemptPass;
}

double BarHeight(const CVXFlight& flight, int index)
{
    const CArrayEx<double>& heights = flight.m_vertical.m_barHeights;
    // An index outside the bar heights gives 0.
    return index >= 0 && index < heights.GetSize() ? heights[index] : 0;
}

// Carries the height an athlete cleared in a jump-off for first place into the first flight.
void MergeJumpOffHeight(CVXFlight& first, CAthlete& A, const CVXFlight& J, const CAthlete& j)
{
    // b indexes A's best cleared bar in the first flight. Without a clearance H is 0, so any
    // cleared jump-off height is higher.
    int b = 0;
    const bool cleared = A.BestClearedHeight(&b);
    const double H = cleared ? BarHeight(first, b) : 0;
    double best = H;
    // Only first-attempt clearances count, and only for marks that have a matching jump-off bar
    // height.
    const int marks = std::min(j.m_marks.GetSize(), J.m_vertical.m_barHeights.GetSize());
    for (int i = 0; i < marks; ++i)
        if (j.m_marks[i].m_attempts[0] == AttemptClear && J.m_vertical.m_barHeights[i] > best)
            best = J.m_vertical.m_barHeights[i];
    // Heights are the same when they show the same.
    if (CompareHeightTexts(best, H) <= 0)
        return;

    CArrayEx<double>& heights = first.m_vertical.m_barHeights;
    const int oldCount = heights.GetSize();
    int k = oldCount;
    bool inserted = false;
    // The jump-off height reuses an equal bar, is inserted before the first higher bar, or is
    // appended. With bars 2.00, 2.05, 2.10 and a jump-off clear of 2.07, k is 2 and the bars
    // become 2.00, 2.05, 2.07, 2.10.
    for (int i = 0; i < oldCount; ++i) {
        const int cmp = CompareHeightTexts(heights[i], best);
        if (cmp == 0) {
            k = i;
            break;
        }
        if (cmp > 0) {
            k = i;
            heights.InsertAt(k, best);
            inserted = true;
            break;
        }
    }
    if (k == oldCount)
        heights.Add(best);

    if (inserted) {
        // Every mark at or above the new height moves up with its bar height; the new height
        // counts as passed by whoever had already gone past it.
        CMark passed;
        SetPassed(passed);
        for (CAthlete& other : first.m_athletes)
            if (other.m_marks.GetSize() > k)
                other.m_marks.InsertAt(k, passed);
    }

    // A's marks are padded to reach k, heights between its old best and k become passes, and k
    // itself is a first-attempt clearance.
    while (A.m_marks.GetSize() <= k)
        A.m_marks.Add(CMark());
    for (int i = b + 1; i < k; ++i)
        SetPassed(A.m_marks[i]);
    CMark& at = A.m_marks[k];
    at.m_attempts[0] = AttemptClear;
    at.m_attempts[1] = AttemptNotTaken;
    at.m_attempts[2] = AttemptNotTaken;
}

void MergeJumpOffs(CArrayEx<int>& refs, unsigned n, CVXRound& round, const RankContext& ctx)
{
    if (round.m_flights.GetSize() == 0)
        return;
    CVXFlight& first = round.m_flights[0];
    bool merged = false;
    for (int fi = 0; fi < round.m_flights.GetSize(); ++fi) {
        CVXFlight& J = round.m_flights[fi];
        if (!J.IsJumpOff() || J.m_references.GetSize() == 0)
            continue;
        // A first reference of -1 marks a beamed jump-off; after the alert, no later flight is
        // merged either.
        if (J.m_references[0] == -1) {
            ModelAlert(CString(u"BeamJumpOffInfo"),
                       CString(u"Once a jump-off has been Beamed, it cannot be continued or operated on the received device."),
                       AlertInformation);
            break;
        }
        merged = true;
        const int lead = J.m_references[0];
        // Heights are carried over only when the lead jumper's entry in the first flight has
        // m_secondPlace 1; otherwise only the places are copied.
        const bool forFirst = lead >= 0 && lead < first.m_athletes.GetSize() && first.m_athletes[lead].m_secondPlace == 1;

        // The smallest of the three counts keeps both the references and the jump-off athletes
        // within bounds.
        const int athletes = std::min({J.CountAthletes(ClassAll), J.m_references.GetSize(), J.m_athletes.GetSize()});
        for (int j = 0; j < athletes; ++j) {
            // Each jump-off reference is the jumper's index in the first flight; one outside it is
            // skipped.
            const int index = J.m_references[j];
            if (index < 0 || index >= first.m_athletes.GetSize())
                continue;
            CAthlete& A = first.m_athletes[index];
            const CAthlete& jumper = J.m_athletes[j];
            if (forFirst)
                MergeJumpOffHeight(first, A, J, jumper);
            A.m_place = jumper.m_place;
            A.m_secondPlace = jumper.m_secondPlace;
        }
    }
    // The re-sort covers every reference in refs, not just the first count.
    if (merged && n >= 2)
        SortRefs(refs, 0, refs.GetSize() - 1, SortJumpOff, ctx);
}

} // namespace

void RankAthleteRefs(CArrayEx<int>& refs, unsigned n, int rankType, EventTypeCode code, bool alerts, CVextraDoc* doc,
                     int event, int round, int flight)
{
    // Cleared on each call, so the flag reports ties found by this ranking only.
    doc->m_tiesFound = 0;
    CVXRound& R = doc->GetRound(event, round);
    CVXFlight& F = doc->GetFlight(event, round, flight);
    const int count = static_cast<int>(std::min<unsigned>(n, static_cast<unsigned>(refs.GetSize())));

    RankContext ctx;
    ctx.doc = doc;
    ctx.rankType = rankType;
    ctx.rulebook = CurrentRulebook();

    // A jump-off flight is only sorted: no places are written and nothing is merged back.
    if (F.IsJumpOff()) {
        if (n >= 2)
            SortRefs(refs, 0, refs.GetSize() - 1, SortJumpOff, ctx);
        return;
    }

    if (count >= 2)
        SortByRank(refs, 0, count - 1, IsDistanceEvent(code), ctx);

    // Finalists are selected only in distance events; any other event goes through PlaceAthletes,
    // even for a final-selection request.
    if (rankType == RankFinalSelection && IsDistanceEvent(code))
        SelectFinalists(refs, count, alerts, doc, F, ctx);
    else
        PlaceAthletes(refs, count, rankType, code, doc, R, F, ctx);

    MergeJumpOffs(refs, n, R, ctx);
}

int CountCheckedIn(const CArrayEx<int>& refs, int n, CVextraDoc* doc)
{
    int count = 0;
    // Only the first n references are counted, and any that does not resolve is skipped.
    const int last = std::min(n, refs.GetSize());
    for (int i = 0; i < last; ++i) {
        const CAthlete* a = doc->ResolveAthleteRef(refs[i]);
        if (a && a->m_status != StatusNotCheckedIn)
            ++count;
    }
    return count;
}

int CountFlightAthletes(CVextraDoc* doc, int event, int round, int flight, int statusClass)
{
    const CVXFlight& F = doc->GetFlight(event, round, flight);
    const int total = F.CountAthletes(ClassAll);
    if (statusClass == ClassAll)
        return total;
    int count = 0;
    const int last = std::min(total, F.m_athletes.GetSize());
    for (int i = 0; i < last; ++i) {
        const CAthlete& a = F.m_athletes[i];
        // A status class outside the three listed counts nobody.
        const bool pass = statusClass == ClassCompeting    ? a.IsCompeting()
                          : statusClass == ClassAliveGroup ? a.IsInAliveGroup()
                          : statusClass == ClassQualified  ? a.IsQualified()
                                                           : false;
        if (pass)
            ++count;
    }
    return count;
}

void CVextraDoc::UpdateQualifiedStatus(int event, int round, int flight, int athlete)
{
    CVXFlight& F = GetFlight(event, round, flight);
    if (!F.m_useQualifyingMark)
        return;
    const double Q = F.m_qualifyingMark.m_value;
    // The negated test also turns away a NaN mark.
    if (!(Q > 0))
        return;
    CAthlete& a = F.m_athletes[athlete];
    // A no-show or a retired athlete stays out of the competition whatever the marks say.
    if (a.m_status == StatusNotCheckedIn || a.m_status == StatusRetired)
        return;
    // The status is reset to competing on each call, so qualification is worked out again from the
    // current marks.
    a.m_status = StatusCompeting;

    const EventTypeCode code = GetRound(event, round).m_eventType;
    if (IsHeightEvent(code)) {
        int best = 0;
        // The best cleared index must fall inside the bar heights, and that bar must be at least
        // Q.
        if (a.BestClearedHeight(&best) && best < F.m_vertical.m_barHeights.GetSize() &&
            F.m_vertical.m_barHeights[best] >= Q)
            a.m_status = StatusQualified;
    } else if (IsDistanceEvent(code)) {
        bool reached = false;
        for (const CMark& m : a.m_marks)
            if (m.m_value >= Q)
                reached = true;
        // Any single mark reaching Q qualifies. Failing that, a distance athlete is finished once
        // the marks number the final attempts; events of other types stay competing.
        if (reached)
            a.m_status = StatusQualified;
        else if (a.m_marks.GetSize() == F.m_horizontal.m_finalAttempts)
            a.m_status = StatusFinished;
    }
}
