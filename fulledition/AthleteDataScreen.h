// What the two full-edition data screens (distance and height events) share: their menu,
// accelerator table and tool bar, the menu and tool-bar texts, the athlete clock and the texts
// that name the athlete.
#pragma once

#include <cstdint>

#include "foundation/CString.h"
#include "platform/WinTypes.h"

class CAthlete;
class CButtonST;
class CCmdUI;

namespace AthleteData {

// Resources shared by both screens.
enum : int { MenuId = 130, AcceleratorsId = 130, ToolbarId = 262, WindowIcon = 127 };

// Commands of the menu and the tool bar.
enum : UINT {
    CmdClose = 32861,
    CmdConvertMark = 32862,
    CmdConversionTable = 32882,
    CmdLaserMeasure = 1184,
    CmdTestLaser = 32915,
    CmdTestWind = 32932,
    CmdEditAthlete = 32795,
    CmdMarkConversion = 32794,
    CmdMarkComponents = 32798,
    CmdSendMark = 32860,
    CmdScoreboardMessage = 32895,
    CmdScoreboardInitialize = 32805,
    CmdScoreboardStop = 32806,
};

// Clock timer: id and period.
constexpr UINT_PTR ClockTimerId = 1225;
constexpr UINT ClockPeriodMs = 500;
// Below this many seconds the clock turns red.
constexpr int64_t ClockWarningSeconds = 15;

} // namespace AthleteData

// Registers menu 130, accelerator table 130 and tool bar 262 (once).
void RegisterAthleteDataResources();

// The tip of a tool-bar button; empty for an id without one.
CString AthleteDataToolTip(UINT id);

// The menu text of a command: its "\Strings\MenuBar\AthleteData\" text and key suffix.
CString AthleteDataMenuText(UINT id);
// Sets the item's text from AthleteDataMenuText and its enabled state.
void UpdateAthleteDataItem(CCmdUI* ui, bool enabled);

// The four top-level menu titles, by position.
void SetAthleteDataMenuTitles(class CMenu* menu);

// Seconds on the program's clock (a steady count: the athlete clock only takes differences).
int64_t AthleteClockNow();

// The athlete clock's arithmetic, free of windows.
class CAthleteClock {
public:
    // Seconds left of a clock of the given length started at start, never below 0.
    static int64_t Remaining(int lengthSeconds, int64_t start, int64_t now);
    // Minutes and seconds, "MM:SS".
    static CString Text(int64_t remaining);
    // The clock's next background: red at the warning limit or below, except that at 0 a red
    // clock goes back to the face colour, so it blinks tick by tick; the face colour above.
    static COLORREF NextBackground(int64_t remaining, COLORREF current);
};

// Shows one tick on a clock button: its text and both backgrounds (mouse inside and outside).
void ShowClockTick(CButtonST& clock, int64_t remaining);

// The status line: "#" + ID, then "," + affiliation when there is one.
CString AthleteStatusText(const CAthlete& athlete);
