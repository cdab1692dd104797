// Ranking a full flight: 255 athletes with six marks each, under every rank type.
#include <benchmark/benchmark.h>

#include <random>

#include "model/CVXEvent.h"
#include "model/CVXFlight.h"
#include "model/CVXRound.h"
#include "model/CVextraDoc.h"
#include "model/Ranking.h"

namespace {

// 255 athletes, each ranked over six marks.
constexpr int kAthletes = 255;

// One event, one round and one flight filled with competing athletes. refs holds one athlete
// reference per athlete, in insertion order, as the starting order for every ranking.
struct FullFlight {
    CVextraDoc doc;
    CArrayEx<int> refs;

    explicit FullFlight(EventTypeCode code)
    {
        doc.AddEvent(1, 1, 1);
        doc.GetRound(0, 0).m_eventType = code;
        CVXFlight& F = doc.GetFlight(0, 0, 0);
        F.m_horizontal.m_prelimAttempts = 3;
        F.m_horizontal.m_finalAttempts = 3;
        F.m_horizontal.m_athletesToFinal = 8;
        // Six bar heights, 1.90 to 2.15 in steps of 0.05, one for each mark.
        for (int i = 0; i < 6; ++i)
            F.m_vertical.m_barHeights.Add(1.90 + 0.05 * i);
        // The fixed seed gives every run the same marks, so timings stay comparable.
        std::mt19937 random(7);
        std::uniform_int_distribution<int> centimetres(650, 820);
        std::uniform_int_distribution<int> outcome(0, 9);
        for (int i = 0; i < kAthletes; ++i) {
            const int a = F.AddAthlete();
            CAthlete& athlete = F.m_athletes[a];
            athlete.m_status = StatusCompeting;
            for (int m = 0; m < 6; ++m) {
                CMark mark;
                if (IsDistanceEvent(code)) {
                    // Marks to the centimetre: plenty of equal bests for the count-back to settle.
                    mark.m_value = outcome(random) == 0 ? -4.0 : centimetres(random) / 100.0;
                } else {
                    // One draw r in 0..9 picks the whole attempt pattern. 0–5 (six in ten) clear
                    // at the first attempt, 6–7 miss then clear, 8 miss twice then clear, and 9
                    // misses all three. For example, r=7 gives Miss, Clear, 0.
                    const int r = outcome(random);
                    mark.m_attempts[0] = r < 6 ? AttemptClear : AttemptMiss;
                    mark.m_attempts[1] = r < 6 ? 0 : (r < 8 ? AttemptClear : AttemptMiss);
                    mark.m_attempts[2] = r < 8 ? 0 : (r == 8 ? AttemptClear : AttemptMiss);
                }
                athlete.m_marks.Add(mark);
            }
            refs.Add(MakeAthleteRef(0, 0, 0, a));
        }
    }
};

void RankFlight(benchmark::State& state, EventTypeCode code)
{
    // The fixture is built outside the timed loop; only copying and ranking are measured.
    FullFlight flight(code);
    const int type = static_cast<int>(state.range(0));
    CArrayEx<int> refs;
    for (auto _ : state) {
        // Refilled every iteration, so each call starts from the same insertion order whatever the
        // previous call left in refs.
        refs.Copy(flight.refs);
        // Reset before every call so each iteration ranks with the same finalist count, whatever
        // the previous call left in the flight.
        flight.doc.GetFlight(0, 0, 0).m_horizontal.m_athletesToFinal = 8;
        RankAthleteRefs(refs, kAthletes, type, code, false, &flight.doc, 0, 0, 0);
        benchmark::DoNotOptimize(refs.GetData());
    }
}

void BM_RankDistanceFlight(benchmark::State& state) { RankFlight(state, EventLongJump); }
void BM_RankHeightFlight(benchmark::State& state) { RankFlight(state, EventHighJump); }

// All five rank types one after the other.
void BM_RankDistanceFlightEveryType(benchmark::State& state)
{
    FullFlight flight(EventLongJump);
    CArrayEx<int> refs;
    for (auto _ : state) {
        for (int type = 1; type <= 5; ++type) {
            refs.Copy(flight.refs);
            flight.doc.GetFlight(0, 0, 0).m_horizontal.m_athletesToFinal = 8;
            RankAthleteRefs(refs, kAthletes, type, EventLongJump, false, &flight.doc, 0, 0, 0);
            benchmark::DoNotOptimize(refs.GetData());
        }
    }
}

} // namespace

// DenseRange(1, 5) registers one benchmark per rank type 1 to 5, and state.range(0) carries the
// type.
BENCHMARK(BM_RankDistanceFlight)->DenseRange(1, 5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RankHeightFlight)->DenseRange(1, 5)->Unit(benchmark::kMicrosecond);
// Times all five types in one iteration, for comparison with the sum of the separate figures.
BENCHMARK(BM_RankDistanceFlightEveryType)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
