// An athlete's name as the screens that show one athlete write it: "last, first" when
// "\General\ShowNameLastFirst" is set, else "first last".
#pragma once

#include "foundation/CString.h"

class CAthlete;

CString AthleteNameText(const CAthlete& athlete);
