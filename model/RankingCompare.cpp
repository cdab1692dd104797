// The three orders of the ranking: distances with count-back, heights with misses, jump-off places.
#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/CSortedArray.h"
#include "model/CVXEvent.h"
#include "model/CVXFlight.h"
#include "model/CVXRound.h"
#include "model/CVextraDoc.h"
#include "model/Ranking.h"
#include "model/RankingDetail.h"
#include "model/RankingRules.h"

namespace ranking {
namespace {

// The values of the first n marks, padded with 0 up to n, best first. Kept on the stack for the
// usual handful of attempts: this runs inside every comparison of a sort.
class MarkValues {
public:
    // Copies the first min(n, marks) values, pads with 0 up to n and insertion-sorts the whole
    // span in place. A negative n gives an empty span. For marks {5.2, -1, 6.1} and n = 5 the span
    // becomes {6.1, 5.2, 0, 0, -1}.
    MarkValues(const CAthlete& athlete, int n)
    {
        if (n < 0)
            n = 0;
        m_count = n;
        // Up to 16 values stay in m_local. A larger n switches m_values to the vector's buffer,
        // and this must happen before the copies below write through it.
        if (n > static_cast<int>(sizeof(m_local) / sizeof(m_local[0]))) {
            m_heap.resize(static_cast<size_t>(n));
            m_values = m_heap.data();
        }
        const int marks = std::min(n, athlete.m_marks.GetSize());
        const CMark* data = athlete.m_marks.GetData();
        for (int i = 0; i < marks; ++i)
            m_values[i] = data[i].m_value;
        for (int i = marks; i < n; ++i)
            m_values[i] = 0;
        // Best first: positives descending, then 0, then the codes. Every code compares equal to
        // every other code later, so their order among themselves does not matter.
        for (int i = 1; i < n; ++i) {
            double v = m_values[i];
            int j = i;
            // Strict < keeps equal values in their original order and stops the shift at the first
            // value not smaller than v.
            while (j > 0 && m_values[j - 1] < v) {
                m_values[j] = m_values[j - 1];
                --j;
            }
            m_values[j] = v;
        }
    }
    const double* data() const { return m_values; }
    int size() const { return m_count; }

private:
    double m_local[16];
    std::vector<double> m_heap;
    // Points at m_local unless the constructor moved it to m_heap. data() reads through this
    // pointer.
    double* m_values = m_local;
    int m_count = 0;
};

// Every comparison here returns these values: -1 when A ranks ahead of B, 1 when B does, and 0 for
// a tie.
enum { ABetter = -1, Same = 0, BBetter = 1 };

// Invalid references sort after valid ones under every rank type.
bool InvalidOrder(const CAthlete* a, const CAthlete* b, int* result)
{
    // Settles the order only when a reference did not resolve, returning true with *result set.
    // Two missing athletes tie. A false return leaves *result alone.
    if (!a && !b) {
        *result = 0;
        return true;
    }
    if (!a) {
        *result = 1;
        return true;
    }
    if (!b) {
        *result = -1;
        return true;
    }
    return false;
}

// Not checked in, then no marks: the common opening of the height and jump-off orders.
bool StatusAndMarksOrder(const CAthlete& a, const CAthlete& b, int* result)
{
    // Among checked-in athletes, those without marks go after those with marks. A true return
    // means *result is set.
    if (a.m_status == StatusNotCheckedIn) {
        *result = b.m_status != StatusNotCheckedIn ? BBetter : Same;
        return true;
    }
    if (b.m_status == StatusNotCheckedIn) {
        *result = ABetter;
        return true;
    }
    if (a.m_marks.GetSize() == 0) {
        *result = b.m_marks.GetSize() != 0 ? BBetter : Same;
        return true;
    }
    if (b.m_marks.GetSize() == 0) {
        *result = ABetter;
        return true;
    }
    return false;
}

// The athlete a reference designates and its flight, through all four fields; null for a
// negative or dangling reference.
const CAthlete* Resolve(CVextraDoc* doc, AthleteRef ref, const CVXFlight** flight)
{
    *flight = nullptr;
    // Each of the four indexes decoded from ref is checked against the size of its level before
    // that level is entered. An index past the events, rounds, flights or athletes yields null.
    // *flight is set only on success.
    if (ref < 0 || !doc)
        return nullptr;
    const int e = AthleteRefEvent(ref), r = AthleteRefRound(ref), f = AthleteRefFlight(ref), i = AthleteRefAthlete(ref);
    if (e >= doc->m_events.GetSize())
        return nullptr;
    const CVXEvent& event = doc->m_events[e];
    if (r >= event.m_rounds.GetSize())
        return nullptr;
    const CVXRound& round = event.m_rounds[r];
    if (f >= round.m_flights.GetSize())
        return nullptr;
    const CVXFlight& fl = round.m_flights[f];
    if (i >= fl.m_athletes.GetSize())
        return nullptr;
    *flight = &fl;
    return &fl.m_athletes[i];
}

double BarHeightAt(const CVXFlight* flight, int index)
{
    // A clear recorded past the last bar height has no height to show; it counts as 0.
    if (!flight || index < 0 || index >= flight->m_vertical.m_barHeights.GetSize())
        return 0;
    return flight->m_vertical.m_barHeights[index];
}

} // namespace

// Scans the first min(m, marks) values in recorded order. A later value replaces the best only
// when CompareMarkValues in mode 0 puts it strictly first, so among equal values the earliest
// wins. A negative m also returns false.
bool BestMarkValue(const CAthlete& athlete, int m, double* best)
{
    const int count = std::min(m, athlete.m_marks.GetSize());
    if (count <= 0)
        return false;
    const CMark* marks = athlete.m_marks.GetData();
    double b = marks[0].m_value;
    for (int i = 1; i < count; ++i)
        if (CompareMarkValues(marks[i].m_value, b, 0) < 0)
            b = marks[i].m_value;
    *best = b;
    return true;
}

int CompareHorizontal(const RankContext& ctx, AthleteRef refA, AthleteRef refB)
{
    const CVXFlight* flight = nullptr;
    const CVXFlight* flightB = nullptr;
    const CAthlete* a = Resolve(ctx.doc, refA, &flight);
    const CAthlete* b = Resolve(ctx.doc, refB, &flightB);
    int result = 0;
    if (InvalidOrder(a, b, &result))
        return result;

    // P and the metric flag come from A's flight alone. Two athletes from flights with different
    // schemes are both measured by A's scheme.
    const int P = flight->m_horizontal.m_prelimAttempts;
    const bool metric = flight->m_units == UnitsMetric;
    const int countA = a->m_marks.GetSize();
    const int countB = b->m_marks.GetSize();
    int g = countA;
    int c = countB;
    // g and c count how many of each athlete's first marks take part. Final selection and
    // no-count-back use the first P only when both athletes have at least P marks, and all marks
    // otherwise. Second places use the first P even for an athlete with fewer, with the gap padded
    // with 0. Final order caps each at five. Example: P = 3 under no-count-back, with A at 4 marks
    // and B at 3, gives g = c = 3, so A's fourth mark is ignored.
    switch (ctx.rankType) {
    case RankFinalSelection:
    case RankNoCountBack:
        if (countA >= P && countB >= P)
            g = c = P;
        break;
    case RankSecondPlaces:
        if (P != 0)
            g = c = P;
        break;
    case RankFinalOrder:
        g = std::min(countA, 5);
        c = std::min(countB, 5);
        break;
    default:
        break;
    }
    // A negative P that was copied into g and c becomes 0 here. The checks below treat that as no
    // marks.
    g = std::max(g, 0);
    c = std::max(c, 0);

    // Not checked in decides first, then an empty span. Otherwise the two best-first spans are
    // compared, with count-back as the context's rulebook and rank type allow.
    Better better;
    if (a->m_status == StatusNotCheckedIn)
        better = b->m_status != StatusNotCheckedIn ? Better::B : Better::Equal;
    else if (b->m_status == StatusNotCheckedIn)
        better = Better::A;
    else if (g == 0)
        better = c != 0 ? Better::B : Better::Equal;
    else if (c == 0)
        better = Better::A;
    else {
        MarkValues va(*a, g);
        MarkValues vb(*b, c);
        better = CompareValueLists(va.data(), g, vb.data(), c, metric, CountsBack(ctx.rulebook, ctx.rankType));
    }

    result = better == Better::A ? ABetter : better == Better::B ? BBetter : Same;
    // Final selection and the final order list the worst first.
    if (ctx.rankType == RankFinalSelection || ctx.rankType == RankFinalOrder)
        result = -result;
    return result;
}

// Ranks by the highest bar cleared, then by fewer attempts, then by fewer misses, as
// CountHeightMisses reports them. An athlete with marks but no cleared height goes after one with
// a cleared height.
int CompareVertical(CVextraDoc* doc, AthleteRef refA, AthleteRef refB)
{
    const CVXFlight* flightA = nullptr;
    const CVXFlight* flightB = nullptr;
    const CAthlete* a = Resolve(doc, refA, &flightA);
    const CAthlete* b = Resolve(doc, refB, &flightB);
    int result = 0;
    if (InvalidOrder(a, b, &result))
        return result;
    if (StatusAndMarksOrder(*a, *b, &result))
        return result;

    int bestA = 0, bestB = 0;
    const bool clearedA = a->BestClearedHeight(&bestA);
    const bool clearedB = b->BestClearedHeight(&bestB);
    if (!clearedA)
        return clearedB ? BBetter : Same;
    if (!clearedB)
        return ABetter;

    // Heights are compared as zero-padded text, not as numbers, so two heights that print alike
    // tie. Example: 2.10 gives "002.10" and 1.95 gives "001.95"; the higher text puts A ahead.
    const int text = CompareHeightTexts(BarHeightAt(flightA, bestA), BarHeightAt(flightB, bestB));
    if (text != 0)
        return text > 0 ? ABetter : BBetter;

    int attemptsA = 0, missesA = 0, attemptsB = 0, missesB = 0;
    a->CountHeightMisses(&attemptsA, &missesA);
    b->CountHeightMisses(&attemptsB, &missesB);
    if (attemptsA != attemptsB)
        return attemptsA < attemptsB ? ABetter : BBetter;
    if (missesA != missesB)
        return missesA < missesB ? ABetter : BBetter;
    return Same;
}

// After status and marks, a positive m_secondPlace beats 0, which counts as no place. Between two
// places the smaller wins: places 1 and 3 put A first, places 2 and 0 put A first, and equal
// places tie.
int CompareJumpOff(CVextraDoc* doc, AthleteRef refA, AthleteRef refB)
{
    const CVXFlight* flightA = nullptr;
    const CVXFlight* flightB = nullptr;
    const CAthlete* a = Resolve(doc, refA, &flightA);
    const CAthlete* b = Resolve(doc, refB, &flightB);
    int result = 0;
    if (InvalidOrder(a, b, &result))
        return result;
    if (StatusAndMarksOrder(*a, *b, &result))
        return result;

    const int pa = a->m_secondPlace;
    const int pb = b->m_secondPlace;
    if (pa > 0 && pb == 0)
        return ABetter;
    if (pa == 0 && pb > 0)
        return BBetter;
    if (pa == pb)
        return Same;
    return pa < pb ? ABetter : BBetter;
}

// Adapters for the sorted array's comparison signature. a and b are athlete references, context1
// carries the RankContext and the second context word is ignored.
int SortHorizontal(const int& a, const int& b, intptr_t context1, intptr_t)
{
    return CompareHorizontal(*reinterpret_cast<const RankContext*>(context1), a, b);
}

int SortVertical(const int& a, const int& b, intptr_t context1, intptr_t)
{
    return CompareVertical(reinterpret_cast<const RankContext*>(context1)->doc, a, b);
}

int SortJumpOff(const int& a, const int& b, intptr_t context1, intptr_t)
{
    return CompareJumpOff(reinterpret_cast<const RankContext*>(context1)->doc, a, b);
}

namespace {

// What one athlete brings to a sort, taken once: its state and its mark values best first over the
// spans the distance order may ask for, or its best height as text with its attempts and misses.
struct RankEntry {
    // valid is set only when ref resolves. In every other case the remaining fields keep their
    // defaults.
    AthleteRef ref = -1;
    bool valid = false;
    uint32_t status = 0;
    int count = 0;  // marks
    // P and metric copy the flight values that CompareHorizontal reads, so with equal P the cached
    // path can rebuild the same spans.
    int P = 0;      // preliminary attempts of its flight
    bool metric = true;
    // Offsets into the value pool: all marks, the first P (padded with 0), the first five.
    size_t all = 0, firstP = 0, firstFive = 0;
    // Lengths of the firstP and firstFive lists. firstPCount is P clamped to 0, and firstFiveCount
    // is at most five.
    int firstPCount = 0, firstFiveCount = 0;
    // Heights.
    bool cleared = false;
    // key, attempts and misses are filled only when cleared is true. CompareEntriesVertical reads
    // them only in that case.
    HeightKey key{};
    int attempts = 0, misses = 0;
};

// Everything one SortByRank call shares with its comparisons, passed through context1. entries are
// indexed by position in the sorted range.
struct RankCache {
    const RankContext* ctx = nullptr;
    std::vector<RankEntry> entries;
    // Holds the values of all entries back to back. Entries keep offsets into it rather than
    // pointers, because later inserts may reallocate the vector.
    std::vector<double> pool;
    // Taken from the rulebook once per sort instead of on each comparison.
    bool countBack = true;
};

// Appends the n best-first values from MarkValues and returns where they start. With n = 0 nothing
// is added and the offset is just the current end.
size_t AddValues(std::vector<double>& pool, const CAthlete& athlete, int n)
{
    const size_t offset = pool.size();
    MarkValues values(athlete, n);
    pool.insert(pool.end(), values.data(), values.data() + values.size());
    return offset;
}

// Resolves e.ref and copies what the chosen order needs. An unresolved reference leaves e invalid.
// The distance order adds three lists per athlete: for 4 marks and P = 3 the pool gains 4 + 3 + 4
// values.
void FillEntry(RankEntry& e, std::vector<double>& pool, CVextraDoc* doc, bool distance)
{
    const CVXFlight* flight = nullptr;
    const CAthlete* a = Resolve(doc, e.ref, &flight);
    if (!a)
        return;
    e.valid = true;
    e.status = a->m_status;
    e.count = a->m_marks.GetSize();
    if (distance) {
        e.P = flight->m_horizontal.m_prelimAttempts;
        e.metric = flight->m_units == UnitsMetric;
        e.firstPCount = std::max(e.P, 0);
        e.firstFiveCount = std::min(e.count, 5);
        e.all = AddValues(pool, *a, e.count);
        e.firstP = AddValues(pool, *a, e.firstPCount);
        e.firstFive = AddValues(pool, *a, e.firstFiveCount);
    } else {
        int best = 0;
        e.cleared = a->BestClearedHeight(&best);
        if (e.cleared) {
            e.key = MakeHeightKey(BarHeightAt(flight, best));
            a->CountHeightMisses(&e.attempts, &e.misses);
        }
    }
}

// Mirrors CompareHorizontal, but reads spans that are already sorted in the pool. When the two
// entries' P differ it calls CompareHorizontal, which resolves both references again and applies
// A's P.
int CompareEntriesHorizontal(const RankCache& cache, const RankEntry& a, const RankEntry& b)
{
    const RankContext& ctx = *cache.ctx;
    int result = 0;
    if (!a.valid || !b.valid)
        return !a.valid && !b.valid ? 0 : (!a.valid ? 1 : -1);
    if (a.P != b.P)
        return CompareHorizontal(ctx, a.ref, b.ref); // flights with other attempt schemes: the long way

    const int P = a.P;
    const double* la = cache.pool.data() + a.all;
    const double* lb = cache.pool.data() + b.all;
    int g = a.count;
    int c = b.count;
    // Same span choice as CompareHorizontal. firstP already holds max(P, 0) padded values, so the
    // counts here match its clamped g and c.
    switch (ctx.rankType) {
    case RankFinalSelection:
    case RankNoCountBack:
        if (a.count >= P && b.count >= P) {
            g = c = std::max(P, 0);
            la = cache.pool.data() + a.firstP;
            lb = cache.pool.data() + b.firstP;
        }
        break;
    case RankSecondPlaces:
        if (P != 0) {
            g = c = std::max(P, 0);
            la = cache.pool.data() + a.firstP;
            lb = cache.pool.data() + b.firstP;
        }
        break;
    case RankFinalOrder:
        g = a.firstFiveCount;
        c = b.firstFiveCount;
        la = cache.pool.data() + a.firstFive;
        lb = cache.pool.data() + b.firstFive;
        break;
    default:
        break;
    }

    Better better;
    if (a.status == StatusNotCheckedIn)
        better = b.status != StatusNotCheckedIn ? Better::B : Better::Equal;
    else if (b.status == StatusNotCheckedIn)
        better = Better::A;
    else if (g == 0)
        better = c != 0 ? Better::B : Better::Equal;
    else if (c == 0)
        better = Better::A;
    else
        better = CompareValueLists(la, g, lb, c, a.metric, cache.countBack);

    result = better == Better::A ? ABetter : better == Better::B ? BBetter : Same;
    if (ctx.rankType == RankFinalSelection || ctx.rankType == RankFinalOrder)
        result = -result;
    return result;
}

// Runs the same tests in the same order as StatusAndMarksOrder followed by CompareVertical. strcmp
// on the cached keys gives the same sign as CompareHeightTexts on the heights.
int CompareEntriesVertical(const RankEntry& a, const RankEntry& b)
{
    if (!a.valid || !b.valid)
        return !a.valid && !b.valid ? 0 : (!a.valid ? 1 : -1);
    if (a.status == StatusNotCheckedIn)
        return b.status != StatusNotCheckedIn ? BBetter : Same;
    if (b.status == StatusNotCheckedIn)
        return ABetter;
    if (a.count == 0)
        return b.count != 0 ? BBetter : Same;
    if (b.count == 0)
        return ABetter;
    if (!a.cleared)
        return b.cleared ? BBetter : Same;
    if (!b.cleared)
        return ABetter;
    const int text = std::strcmp(a.key.data(), b.key.data());
    if (text != 0)
        return text > 0 ? ABetter : BBetter;
    if (a.attempts != b.attempts)
        return a.attempts < b.attempts ? ABetter : BBetter;
    if (a.misses != b.misses)
        return a.misses < b.misses ? ABetter : BBetter;
    return Same;
}

// a and b are positions into cache.entries, not athlete references.
int SortEntriesHorizontal(const int& a, const int& b, intptr_t context1, intptr_t)
{
    const RankCache& cache = *reinterpret_cast<const RankCache*>(context1);
    return CompareEntriesHorizontal(cache, cache.entries[static_cast<size_t>(a)], cache.entries[static_cast<size_t>(b)]);
}

int SortEntriesVertical(const int& a, const int& b, intptr_t context1, intptr_t)
{
    const RankCache& cache = *reinterpret_cast<const RankCache*>(context1);
    return CompareEntriesVertical(cache.entries[static_cast<size_t>(a)], cache.entries[static_cast<size_t>(b)]);
}

} // namespace

void SortByRank(CArrayEx<int>& refs, int first, int last, bool distance, const RankContext& ctx)
{
    // A range of zero or one item, or last before first, needs no sort.
    if (last - first < 1)
        return;
    RankCache cache;
    cache.ctx = &ctx;
    cache.countBack = CountsBack(ctx.rulebook, ctx.rankType);
    const int n = last - first + 1;
    cache.entries.resize(static_cast<size_t>(n));
    // The reserve of 16 values per athlete only saves regrowth. Offsets stay correct whatever size
    // the pool reaches.
    cache.pool.reserve(static_cast<size_t>(n) * 16);
    // The sort moves positions; each position carries its athlete's entry, so the quicksort
    // meets exactly the answers it would get comparing the references themselves.
    CSortedArray<int> positions(distance ? SortEntriesHorizontal : SortEntriesVertical);
    positions.SetSize(n);
    // Entry i and position i both describe refs[first + i]. Any range with distance false is
    // sorted by the height order.
    for (int i = 0; i < n; ++i) {
        RankEntry& e = cache.entries[static_cast<size_t>(i)];
        e.ref = refs[first + i];
        FillEntry(e, cache.pool, ctx.doc, distance);
        positions[i] = i;
    }
    // The cache's address rides in the first context word. It remains valid because the cache
    // outlives the QuickSort call.
    positions.QuickSort(reinterpret_cast<intptr_t>(&cache), 0);
    // Writes the references back in sorted order, so refs[first..last] is only permuted, with
    // nothing added or dropped.
    for (int i = 0; i < n; ++i)
        refs[first + i] = cache.entries[static_cast<size_t>(positions[i])].ref;
}

} // namespace ranking

// Reads the rulebook from the configuration on every call.
int CompareHorizontalRank(AthleteRef a, AthleteRef b, int rankType, CVextraDoc* doc)
{
    ranking::RankContext ctx;
    ctx.doc = doc;
    ctx.rankType = rankType;
    ctx.rulebook = ranking::CurrentRulebook();
    return ranking::CompareHorizontal(ctx, a, b);
}

int CompareVerticalRank(AthleteRef a, AthleteRef b, CVextraDoc* doc)
{
    return ranking::CompareVertical(doc, a, b);
}

int CompareJumpOffPlace(AthleteRef a, AthleteRef b, CVextraDoc* doc)
{
    return ranking::CompareJumpOff(doc, a, b);
}

int CompareMarks(const CMark& a, const CMark& b, int mode)
{
    return CompareMarkValues(a.m_value, b.m_value, mode);
}

// Case-insensitive, through CString::CompareNoCase.
int CompareText(const CString& a, const CString& b)
{
    return a.CompareNoCase(b);
}
