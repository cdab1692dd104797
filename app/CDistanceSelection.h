// The distance selector's logic without a window: a distance or height split into digit groups
// (metres or feet, centimetres or inches, a millimetre digit, a quarter-inch fraction), stepped
// up and down one group at a time, and put back together into the model value the mode names.
#pragma once

#include <functional>

#include "foundation/CString.h"

class CVextraDoc;

class CDistanceSelection {
public:
    enum Mode {
        ModeJumpOffStart = 0,
        ModeJumpOffNext = 1,
        ModeJumpOffInterval = 2,
        ModeJumpOffStart2 = 3,
        ModeJumpOffInterval2 = 4,
        ModeAddHeight = 5,
        ModeModifyHeight = 6,
        ModeCircleRadius = 7,
        ModeDepth = 8,
        ModeQualifyingMark = 9,
        ModeQualifyingHeight = 10,
    };
    // Groups, by the control id of their button.
    enum Group { GroupWhole = 1071, GroupSmall = 1072, GroupFraction = 1073, GroupMillimetre = 1074 };
    enum Outcome { CloseOk, CloseCancel };

    CVextraDoc* m_pDoc = nullptr;
    int m_eventIndex = 0;
    int m_roundIndex = 0;
    int m_flightIndex = 0;
    int m_athleteIndex = 0;
    int m_mode = ModeJumpOffStart;
    int m_barHeightIndex = 0;
    // Receives the log line of a circle-radius change.
    std::function<void(const CString&)> m_log;

    // Reads the mode's value from the document and shows it.
    void Open();
    void Show(double value);

    bool IsImperial() const { return m_imperial; }
    bool IsGroupShown(int group) const;
    // The caption key under "\Strings\Dialogs\DistanceSelector\" and its default.
    void GetCaptionKey(CString* key, CString* fallback) const;
    const CString& GetText(int group) const;
    int GetSelected() const { return m_selected; }
    void Select(int group);
    // One line up (+1) or down (-1) on the selected group, wrapping at its range.
    void Step(int direction);

    // The value the groups show, in the flight's unit.
    double Compose() const;
    // Stores the value as the mode says; alerts go through the model's alert service.
    Outcome Apply();

private:
    double SourceValue();
    int WholeMaximum() const;
    void StepNumber(CString& text, int maximum, int direction, const char16_t* format);

    bool m_imperial = false;
    int m_selected = GroupWhole;
    CString m_whole;
    CString m_small;
    CString m_fraction = u"0";
    CString m_millimetre = u"0";
};
