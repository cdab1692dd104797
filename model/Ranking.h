// Ranking, placing, final selection and the athlete counts around them.
#pragma once

#include <cstdint>

#include "foundation/CArrayEx.h"
#include "foundation/CString.h"
#include "model/CMark.h"
#include "model/ModelCodes.h"

class CVextraDoc;

enum RankType { RankPlaces = 1, RankFinalSelection = 2, RankSecondPlaces = 3, RankNoCountBack = 4, RankFinalOrder = 5 };

// Sorts the first n references in place by the rank type and writes places, selects finalists or
// orders a final; then folds jump-off results back into the round.
void RankAthleteRefs(CArrayEx<int>& refs, unsigned n, int rankType, EventTypeCode code, bool alerts, CVextraDoc* doc,
                     int event, int round, int flight);
int CompareHorizontalRank(AthleteRef a, AthleteRef b, int rankType, CVextraDoc* doc);
int CompareVerticalRank(AthleteRef a, AthleteRef b, CVextraDoc* doc);
int CompareJumpOffPlace(AthleteRef a, AthleteRef b, CVextraDoc* doc);
int CompareMarks(const CMark& a, const CMark& b, int mode);
int CompareText(const CString& a, const CString& b);
int CountCheckedIn(const CArrayEx<int>& refs, int n, CVextraDoc* doc);
int CountFlightAthletes(CVextraDoc* doc, int event, int round, int flight, int statusClass);
