// The places where the mark-data window cannot tell what the official means and asks before it
// stores: a bar height changed after the shown athlete is done with it, an ID typed that is not
// the shown athlete's, and a change of units that would discard a recorded result. The rules and
// the texts of the questions; the window asks and acts on the answer.
#pragma once

#include "foundation/CString.h"
#include "model/CAthlete.h"
#include "model/CMark.h"
#include "platform/WinTypes.h"

// The athlete is done with a height once he has cleared or passed it, or used his three attempts.
bool HeightFinished(const CMark& mark);

// Any of the mark's three slots holds an attempt (a miss, a make or a pass).
bool AnySlotTaken(const CMark& mark);

// What a bar height typed over the one before means for the shown athlete's slots.
enum class BarHeightChange {
    None,       // the same height: nothing changes
    Correction, // the slots stay: no height before them, none after, the height they were made at
                // typed again, or the athlete not yet done with the height
    AskIfNew,   // from one height to another after he is done with it, or over a cleared bar a
                // height that is not the one the slots were made at: a raise or a correction
};
// slotsMadeElsewhere: the bar before is 0 and the slots it shows were made at a height that is not
// the one typed (or at one the window no longer knows).
BarHeightChange ClassifyBarHeightChange(double before, double after, const CAthlete& athlete,
                                        bool slotsMadeElsewhere = false);

// The height the slots shown over a bar of 0 were made at. A change of units (or a 0 typed) clears
// the bar and keeps the slots, which still belong to the height they were made at.
struct SlotsHeight {
    enum class Kind {
        NoHeight, // made where no height was set
        Known,    // made at this height, in these units
        Unknown,  // made at a height cleared before the window opened
    };
    Kind kind = Kind::NoHeight;
    double height = 0;
    int units = 0;
};

// The second height, typed, is the first when the first, shown in the second's units as the window
// shows it there, reads as the second (1.75 m shows as 5'08.75", so 5'08.75" is 1.75 m and 5'09" is
// not; 5'08.75" shows as 1.74 m, so 1.75 m is not 5'08.75"); in the first's own units only the same
// value is.
bool SameHeightShown(double first, int firstUnits, double second, int secondUnits, EventTypeCode code,
                     bool wholeInch);

// A height typed over a bar of 0 whose slots hold attempts made at another height.
bool SlotsMadeElsewhere(const SlotsHeight& madeAt, double typed, int typedUnits, EventTypeCode code, bool wholeInch);

// The slots' height once the bar under them (in these units) is cleared. Held is known only while
// the bar is the height they were made at typed again, in either units: that height stays as it was
// made, so no number of changes of units moves it by a conversion's rounding.
SlotsHeight SlotsHeightWhenCleared(const SlotsHeight& held, double bar, int units);

// The ID in the edit names another athlete than the one shown (the stored ID names someone and
// differs), recorded attempt or not: the official may mean the next athlete or a corrected ID,
// and the names shown are the other athlete's.
bool AsksIfNextAthlete(const CString& typedId, const CAthlete& shown);

// An ID of nothing but blanks, or none: it names nobody.
bool IsBlankId(const CString& id);
// The typed ID may not be stored: blank, where the stored one differs (an athlete's ID emptied,
// or blanks typed where none was).
bool RefusesTypedId(const CString& typedId, const CString& storedId);

// "Ann Lee" as the window shows the athlete; his ID when he has no name.
CString AthleteNameForQuestion(const CString& id, const CString& firstName, const CString& lastName);

// How the window asks them: Yes, No, and Cancel the default (Enter, Esc, the close box), which
// undoes the change that raised the question.
constexpr UINT MarkDataQuestionType = MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON3;

// The questions, in the configured language ("\Strings\Alerts\..."), each with the lines that
// say what Yes, No and Cancel do.
CString NewBarHeightQuestion(const CString& height, const CString& athleteName);
CString NextAthleteQuestion(const CString& id);

// A change of units discards the shown result rather than convert it: Yes discards it, No and
// Cancel keep the units and the result.
CString DiscardResultQuestion(const CString& units, const CString& athleteName);
// The same in a height event: Yes clears the bar height and keeps the attempts, which belong to the
// height they were made at.
CString DiscardBarHeightQuestion(const CString& units, const CString& athleteName);

// The refusal of a number typed that the field cannot store as shown; the field named by its
// label ("Event #:"), the colon left out.
CString NumberNotStoredAlert(const CString& typed, const CString& label);
