/*
 * Holds the rules and the question texts the mark-data window uses before it stores an ambiguous
 * change. HeightFinished and AnySlotTaken read the first mark's slots for ClassifyBarHeightChange.
 * SameHeightShown compares heights across units by converting and formatting them through CMark,
 * as the window shows them, and SlotsMadeElsewhere builds on it with the height that
 * SlotsHeightWhenCleared keeps. Each question text comes from a configured string with a built-in
 * default, and Question appends the answer lines to it.
 */
#include "program/MarkDataQuestions.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

#include "app/MarkDataShell.h"
#include "model/ModelCodes.h"

bool HeightFinished(const CMark& mark)
{
    // A clear or pass in any slot ends the height at once; otherwise the slots holding anything
    // but AttemptNotTaken are counted, and only a count of 3 finishes it, so two misses and an
    // empty slot give 2 and false.
    int used = 0;
    for (int32_t slot : mark.m_attempts) {
        if (slot == AttemptClear || slot == AttemptPass)
            return true;
        if (slot != AttemptNotTaken)
            ++used;
    }
    return used == 3;
}

bool AnySlotTaken(const CMark& mark)
{
    return std::any_of(std::begin(mark.m_attempts), std::end(mark.m_attempts),
                       [](int32_t slot) { return slot != AttemptNotTaken; });
}

// Bar 0 typed over with 1.85, slots made elsewhere and one miss in the first mark gives AskIfNew
// even though the height is not finished.
BarHeightChange ClassifyBarHeightChange(double before, double after, const CAthlete& athlete,
                                        bool slotsMadeElsewhere)
{
    // Exact comparison of the doubles: any difference, however small, goes on to be classified.
    if (after == before)
        return BarHeightChange::None;
    // Over a cleared bar the slots still belong to the height they were made at: another one
    // may be a raise or a slip, done with the height or not.
    if (before == 0 && after != 0 && slotsMadeElsewhere && athlete.m_marks.GetSize() > 0 &&
        AnySlotTaken(athlete.m_marks[0]))
        return BarHeightChange::AskIfNew;
    // Only a change from one height to another can be a new height; the window shows the
    // athlete's first mark.
    if (before == 0 || after == 0 || athlete.m_marks.GetSize() == 0 || !HeightFinished(athlete.m_marks[0]))
        return BarHeightChange::Correction;
    // From 1.80 to 1.85 with a clear in the first mark, the answer is AskIfNew; with a single miss
    // there, it is Correction.
    return BarHeightChange::AskIfNew;
}

namespace {

// The height in the given units as the window shows it there.
CString HeightShown(double height, int units, int shownIn, EventTypeCode code, bool wholeInch)
{
    // Going through a CMark gives the same conversion and formatting the window uses; a conversion
    // happens only when the units differ.
    CMark mark;
    mark.m_value = height;
    if (units != shownIn)
        mark.ConvertUnits(shownIn, code);
    CString text;
    mark.FormatMark(&text, code, shownIn, 0, wholeInch, 1, false);
    return text;
}

} // namespace

bool SameHeightShown(double first, int firstUnits, double second, int secondUnits, EventTypeCode code,
                     bool wholeInch)
{
    // In the same units no rounding applies, so 1.75 and 1.751 differ even where both would show
    // alike.
    if (firstUnits == secondUnits)
        return first == second;
    // Only the way the window shows the first height: read back the other way, a conversion that
    // cuts would take the heights up to a step above it for it.
    return HeightShown(first, firstUnits, secondUnits, code, wholeInch) ==
           HeightShown(second, secondUnits, secondUnits, code, wholeInch);
}

bool SlotsMadeElsewhere(const SlotsHeight& madeAt, double typed, int typedUnits, EventTypeCode code, bool wholeInch)
{
    // Unknown falls out of the switch to the final true: a height the window no longer knows
    // counts as another height, while NoHeight never does.
    switch (madeAt.kind) {
    case SlotsHeight::Kind::NoHeight:
        return false;
    case SlotsHeight::Kind::Known:
        return !SameHeightShown(madeAt.height, madeAt.units, typed, typedUnits, code, wholeInch);
    case SlotsHeight::Kind::Unknown:
        break;
    }
    return true;
}

SlotsHeight SlotsHeightWhenCleared(const SlotsHeight& held, double bar, int units)
{
    // A known height is returned unchanged, so repeated clears never replace it with a converted
    // value; any other kind becomes Known at the bar being cleared, in its units.
    if (held.kind == SlotsHeight::Kind::Known)
        return held;
    SlotsHeight madeAt;
    madeAt.kind = SlotsHeight::Kind::Known;
    madeAt.height = bar;
    madeAt.units = units;
    return madeAt;
}

bool AsksIfNextAthlete(const CString& typedId, const CAthlete& shown)
{
    // An empty stored ID never raises the question, whatever is typed.
    return !shown.m_id.IsEmpty() && typedId != shown.m_id;
}

CString AthleteNameForQuestion(const CString& id, const CString& firstName, const CString& lastName)
{
    // Both names are trimmed and joined by one space only when both remain, so "Ann" and "  " give
    // "Ann", and two blank names fall back to the ID.
    CString name = firstName;
    name.Trim();
    CString last = lastName;
    last.Trim();
    if (!name.IsEmpty() && !last.IsEmpty())
        name += u" ";
    name += last;
    return name.IsEmpty() ? id : name;
}

bool IsBlankId(const CString& id)
{
    CString trimmed = id;
    trimmed.Trim();
    return trimmed.IsEmpty();
}

bool RefusesTypedId(const CString& typedId, const CString& storedId)
{
    // A blank typed ID is refused only where it differs from the stored one; blanks identical to
    // the stored ID are accepted.
    return IsBlankId(typedId) && typedId != storedId;
}

namespace {

// The question and, on lines of their own, what each answer does; a line configured empty is left
// out.
CString Question(const CString& question, std::initializer_list<CString> answers)
{
    // An empty answer line is skipped rather than leaving a blank line in the box.
    CString text = question;
    for (const CString& line : answers)
        if (!line.IsEmpty())
            text += u"\n" + line;
    return text;
}

} // namespace

CString NewBarHeightQuestion(const CString& height, const CString& athleteName)
{
    // The configured text fills its %s with the height first, then the athlete's name.
    return Question(CString::Formatted(ConfigText(u"\\Strings\\Alerts\\NewBarHeight", u"Is %s a new height for %s?"),
                                       height, athleteName),
                    {ConfigText(u"\\Strings\\Alerts\\NewBarHeightAnswers",
                                u"Yes starts the attempts at it empty; No corrects the height and keeps them."),
                     ConfigText(u"\\Strings\\Alerts\\NewBarHeightCancel", u"Cancel puts the height back.")});
}

CString NextAthleteQuestion(const CString& id)
{
    return Question(CString::Formatted(ConfigText(u"\\Strings\\Alerts\\NextAthlete", u"Is %s the next athlete?"), id),
                    {ConfigText(u"\\Strings\\Alerts\\NextAthleteAnswers",
                                u"Yes starts the results empty, as after Find; No corrects the ID and keeps the "
                                u"results."),
                     ConfigText(u"\\Strings\\Alerts\\NextAthleteCancel",
                                u"Cancel puts the ID back and does nothing.")});
}

CString DiscardResultQuestion(const CString& units, const CString& athleteName)
{
    // An athlete not yet named is not named in the question either.
    const CString question =
        athleteName.IsEmpty()
            ? CString::Formatted(ConfigText(u"\\Strings\\Alerts\\ChangeUnitsUnnamed",
                                            u"Change to %s and discard the result shown?"),
                                 units)
            : CString::Formatted(ConfigText(u"\\Strings\\Alerts\\ChangeUnits",
                                            u"Change to %s and discard the result shown for %s?"),
                                 units, athleteName);
    // The answers line and the cancel line each follow the question on their own line.
    return Question(question,
                    {ConfigText(u"\\Strings\\Alerts\\ChangeUnitsAnswers",
                                u"Yes discards it: a change of units does not convert it. No keeps the result and "
                                u"the units."),
                     ConfigText(u"\\Strings\\Alerts\\ChangeUnitsCancel", u"Cancel puts the units back.")});
}

CString DiscardBarHeightQuestion(const CString& units, const CString& athleteName)
{
    const CString question =
        athleteName.IsEmpty()
            ? CString::Formatted(ConfigText(u"\\Strings\\Alerts\\ChangeUnitsBarUnnamed",
                                            u"Change to %s and discard the bar height shown?"),
                                 units)
            : CString::Formatted(ConfigText(u"\\Strings\\Alerts\\ChangeUnitsBar",
                                            u"Change to %s and discard the bar height shown for %s?"),
                                 units, athleteName);
    // The answers line is itself formatted with the units, for its %s; the cancel line shares its
    // configured key with DiscardResultQuestion.
    return Question(question,
                    {CString::Formatted(ConfigText(u"\\Strings\\Alerts\\ChangeUnitsBarAnswers",
                                                   u"Yes clears the bar height: a change of units does not convert "
                                                   u"it. The attempts stay with the height they were made at; "
                                                   u"type it again in %s to go on with them. No keeps the bar "
                                                   u"height and the units."),
                                        units),
                     ConfigText(u"\\Strings\\Alerts\\ChangeUnitsCancel", u"Cancel puts the units back.")});
}

CString NumberNotStoredAlert(const CString& typed, const CString& label)
{
    // Blanks, then colons, then blanks again are trimmed from both ends, so " Event # : " becomes
    // "Event #".
    CString field = label;
    field.Trim();
    field.Trim(u':');
    field.Trim();
    return CString::Formatted(ConfigText(u"\\Strings\\Alerts\\NumberNotStored",
                                         u"%s cannot be \"%s\".  Enter a whole number up to 2147483647."),
                              field, typed);
}
