// Pieces shared by the ranking files: the comparisons with the rulebook already read, so a sort
// reads the configuration once instead of on every comparison.
#pragma once

#include <cstdint>

#include "foundation/CArrayEx.h"
#include "model/ModelCodes.h"

class CAthlete;
class CVXFlight;
class CVextraDoc;

namespace ranking {

// What a sort hands to its comparisons (through the sorted array's first context word).
struct RankContext {
    CVextraDoc* doc = nullptr;
    int rankType = 0;
    int rulebook = 0;
};

int CompareHorizontal(const RankContext& ctx, AthleteRef a, AthleteRef b);
int CompareVertical(CVextraDoc* doc, AthleteRef a, AthleteRef b);
int CompareJumpOff(CVextraDoc* doc, AthleteRef a, AthleteRef b);

// Sort callbacks: context1 points at a RankContext.
int SortHorizontal(const int& a, const int& b, intptr_t context1, intptr_t context2);
int SortVertical(const int& a, const int& b, intptr_t context1, intptr_t context2);
int SortJumpOff(const int& a, const int& b, intptr_t context1, intptr_t context2);

// Sorts refs[first..last] (inclusive) by the distance order (with the context's rank type) or the
// height order, with the program's quicksort. Each athlete's values are taken once before the
// sort; the comparisons and therefore the resulting order are those of the two orders above.
void SortByRank(CArrayEx<int>& refs, int first, int last, bool distance, const RankContext& ctx);

// The best of the first m mark values in mark-value order (positive descending, then 0, then the
// codes); false when m is 0 or the athlete has no marks.
bool BestMarkValue(const CAthlete& athlete, int m, double* best);

} // namespace ranking
