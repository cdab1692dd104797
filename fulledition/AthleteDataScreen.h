// What the two full-edition data screens (distance and height events) share: their menu,
// accelerator table and tool bar, the menu and tool-bar texts, the athlete clock, the texts
// that name the athlete, and the set-up, commands and close steps both screens run alike.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>

#include "foundation/CString.h"
#include "platform/Resources.h"
#include "platform/WinTypes.h"

class CAccelTable;
class CAthlete;
class CButtonST;
class CCmdUI;
class CDataExchange;
class CDialog;
class CGridCtrl;
class CVextraDoc;
class CVXFlight;
class CWnd;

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

// A button of a screen's icon-button array with its icon (0: the clock, which shows text).
struct IconButton {
    int id;
    int icon;
};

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

// Keys both screens take before the dialog does: Enter and Escape are blanked so they neither
// end the screen nor press a button, then the accelerators are tried. True when a key was used.
bool TranslateAthleteDataKeys(CWnd* screen, CAccelTable& accel, MSG* msg);

// Fills a tool-bar tip asked for with TTN_NEEDTEXT; false for any other notification.
bool FillAthleteDataToolTip(LPARAM lParam);

// One tick of the athlete clock started at start: the button and the scoreboards' timer.
void TickAthleteClock(CButtonST& clock, int64_t start);
// Stops the athlete clock's timer and blanks the scoreboards' timer.
void StopAthleteClock(CWnd* screen, UINT_PTR& timer);

bool ScoreboardIsLoaded();
void InitializeScoreboards();
void StopScoreboards();
void ShowScoreboardMessage(CWnd* parent);
void ShowMarkConversionUtility(CWnd* parent);
void ShowConversionTable(CWnd* parent, uint32_t eventType);

// The reset-clock dialog for the flight; true when the official restarted the clock.
bool ResetAthleteClock(CWnd* parent, CVextraDoc* doc, int eventIndex, int roundIndex, int flightIndex);
// The athlete edit dialog; true when the official saved a change.
bool EditAthlete(CWnd* parent, CVextraDoc* doc, int eventIndex, int roundIndex, int flightIndex, int athleteIndex);
// The jump-board chooser for the athlete; true when a board was chosen.
bool ChooseJumpBoard(CWnd* parent, CVextraDoc* doc, int eventIndex, int roundIndex, int flightIndex,
                     int athleteIndex);

// Tells the official once the flight holds as many qualified athletes as are to qualify.
void AlertIfQualifyingReached(const CVXFlight& flight);
// The remote update at the close of a screen: update mode 1 asks for it at once, mode 2 offers
// it when roundComplete says the round is through.
void ConsiderRemoteUpdate(CVextraDoc* doc, const std::function<bool()>& roundComplete);

// Shows or hides one control of a screen.
void ShowScreenControl(CWnd* screen, int id, bool on);
// Selects and focuses one grid cell when it exists.
void SelectGridCell(CGridCtrl& grid, int row, int col);
// Leaves the grid without a selection or focus cell.
void ClearGridSelection(CGridCtrl& grid);

// The opening set-up both screens share: the menu with its titles, the buttons' font and icons,
// the window icon and the normal font on the named controls.
void SetUpAthleteDataScreen(CDialog& screen, CButtonST* buttons, const AthleteData::IconButton* table, int count,
                            std::initializer_list<int> normalFontIds);

// Adds a tab-stop control, with its icon when it has one, to a screen's dialog template.
void AddScreenItem(DialogTemplate& t, int id, WndKind kind, const char* text, int x, int y, int cx, int cy,
                   int icon = 0);
// Binds the icon-button array to its template controls.
void ExchangeIconButtons(CDataExchange* pDX, CButtonST* buttons, const AthleteData::IconButton* table, int count);
