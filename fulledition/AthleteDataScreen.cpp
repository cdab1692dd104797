/*
 * Helpers shared by the distance and height data screens, in two groups. The first is text and
 * resources: two tables keyed by command id turn each menu item and tool-bar tip into a configured
 * text with a built-in fallback, and RegisterAthleteDataResources puts the menu, accelerators and
 * tool bar into CResources under the ids the screens load. The second is the athlete clock:
 * CAthleteClock does the arithmetic, ShowClockTick paints one tick, and TickAthleteClock and
 * StopAthleteClock drive a screen's timer and the scoreboards' timer from AthleteTimerSeconds. The
 * remaining helpers each build one modal dialog on the stack, fill in its indexes and report
 * whether it closed with IDOK.
 */
#include "fulledition/AthleteDataScreen.h"

#include "app/AppFonts.h"
#include "app/CConversionDlg.h"
#include "app/CVextraAppBase.h"
#include "app/MarkDataShell.h"
#include "fulledition/AthleteTimer.h"
#include "fulledition/CAddEditAthleteDlg.h"
#include "fulledition/CMarkConversionUtilityDlg.h"
#include "fulledition/FullEditionIcons.h"
#include "fulledition/ResetAthleteTimerDlg.h"
#include "links/CScoreboardMessageDlg.h"
#include "links/CScoreboards.h"
#include "links/CSelectJumpBoardDlg.h"
#include "model/CAthlete.h"
#include "model/CVextraDoc.h"
#include "platform/CButtonST.h"
#include "platform/CDialog.h"
#include "platform/CGridCtrl.h"
#include "platform/CMenu.h"
#include "platform/CToolBar.h"
#include "platform/CWinApp.h"
#include "platform/CWnd.h"
#include "platform/Resources.h"

using namespace AthleteData;

namespace {

// One row per menu command: the config key under "\Strings\MenuBar\AthleteData\", the text used
// when that key is not set, and a suffix appended after either one.
struct MenuText {
    UINT id;
    const char16_t* key;
    const char16_t* fallback;
    const char16_t* suffix;
};

// The "\tAlt+..." suffixes name the same keys RegisterAthleteDataResources binds as accelerators,
// so the menu shows each item's shortcut. Commands not listed here get an empty text from
// AthleteDataMenuText.
const MenuText MenuTexts[] = {
    {CmdClose, u"Athlete\\Close", u"Close", u""},
    {CmdLaserMeasure, u"Mark\\LaserMeasure", u"Laser Measure", u"\tAlt+R"},
    {CmdTestLaser, u"Mark\\TestLaserMeasure", u"Test Laser Measurement", u"\tAlt+T"},
    {CmdTestWind, u"Mark\\TestWindMeasure", u"Test Wind Measurement", u"\tAlt+W"},
    {CmdConvertMark, u"Mark\\Convert", u"Convert mark", u""},
    {CmdConversionTable, u"Mark\\ConversionTable", u"Conversion table...", u""},
    {CmdEditAthlete, u"Options\\EditInfo", u"Edit athlete info...", u""},
    {CmdMarkConversion, u"Options\\MarkConversion", u"Mark conversion utility...", u""},
    {CmdMarkComponents, u"Options\\TacheonComponents", u"Tacheon mark components...", u""},
    {CmdSendMark, u"Scoreboard\\SendMark", u"Send mark to scoreboard", u""},
    {CmdScoreboardMessage, u"Scoreboard\\Message", u"Scoreboard message...", u""},
    {CmdScoreboardInitialize, u"Scoreboard\\Initialize", u"Initialize", u"\tAlt+I"},
    {CmdScoreboardStop, u"Scoreboard\\Stop", u"Stop", u""},
};

// One row per tool-bar tip: the key under "\Strings\ToolTips\Marks\" and its fallback text.
struct TipText {
    UINT id;
    const char16_t* key;
    const char16_t* fallback;
};

// Only these four commands have tips. CmdSendMark reads its text from the key "Display", not from
// a key named after the command.
const TipText TipTexts[] = {
    {CmdClose, u"Back", u"Return to athlete list"},
    {CmdConvertMark, u"ConvertMark", u"Convert the current mark to English or Metric"},
    {CmdConversionTable, u"ConversionTable", u"Show the Metric to English conversion table"},
    {CmdSendMark, u"Display", u"Send the current mark to the scoreboard(s)"},
};

} // namespace

void RegisterAthleteDataResources()
{
    // The function-local static runs the lambda on the first call only, so later calls register
    // nothing again.
    static const bool registered = [] {
        CResources::AddMenu(
            MenuId,
            {MenuPopup("&Athlete", {MenuItem("&Close", CmdClose)}),
             MenuPopup("&Mark", {MenuItem("&Laser Measure", CmdLaserMeasure),
                                 MenuItem("&Test Laser Measurement", CmdTestLaser), MenuSeparator(),
                                 MenuItem("Test &Wind Measurement", CmdTestWind), MenuSeparator(),
                                 MenuItem("&Convert Mark", CmdConvertMark), MenuSeparator(),
                                 MenuItem("C&onversion Table...", CmdConversionTable)}),
             MenuPopup("&Options", {MenuItem("&Edit athlete info...", CmdEditAthlete),
                                    MenuItem("&Mark conversion utility...", CmdMarkConversion), MenuSeparator(),
                                    MenuItem("&Tacheon mark components...", CmdMarkComponents)}),
             MenuPopup("&Scoreboard",
                       {MenuItem("S&end Mark to Scoreboard", CmdSendMark),
                        MenuItem("Send &Message", CmdScoreboardMessage), MenuSeparator(),
                        MenuItem("&Initialize", CmdScoreboardInitialize), MenuItem("S&top", CmdScoreboardStop)})});
        CResources::AddAccelerators(AcceleratorsId, {{'T', ACC_ALT, CmdTestLaser},
                                                     {'W', ACC_ALT, CmdTestWind},
                                                     {'R', ACC_ALT, CmdLaserMeasure},
                                                     {'I', ACC_ALT, CmdScoreboardInitialize}});
        // The button list and the icon list both have five entries, with the zeros in the same
        // positions.
        ToolbarTemplate bar;
        bar.id = ToolbarId;
        bar.imageCx = bar.imageCy = 64;
        bar.buttons = {CmdClose, 0, CmdConvertMark, 0, CmdSendMark};
        // The close picture is the standings bar's; convert and send are the mark-data window's.
        bar.icons = {BackIconId, 0, 32874, 0, 32876};
        CResources::AddToolbar(bar);
        RegisterFullEditionIcons();
        return true;
    }();
    (void)registered;
}

// Searches TipTexts in order. For example, CmdConvertMark reads
// "\Strings\ToolTips\Marks\ConvertMark" and falls back to the English sentence.
CString AthleteDataToolTip(UINT id)
{
    for (const TipText& t : TipTexts)
        if (t.id == id)
            return ConfigText(CString(u"\\Strings\\ToolTips\\Marks\\") + t.key, t.fallback);
    return CString();
}

CString AthleteDataMenuText(UINT id)
{
    // The suffix is appended after the configured text as well. For example, CmdTestWind gives the
    // configured or fallback text followed by "\tAlt+W".
    for (const MenuText& m : MenuTexts)
        if (m.id == id)
            return ConfigText(CString(u"\\Strings\\MenuBar\\AthleteData\\") + m.key, m.fallback) + m.suffix;
    return CString();
}

void UpdateAthleteDataItem(CCmdUI* ui, bool enabled)
{
    // The text is set on every update call, so a changed configuration string appears the next
    // time the menu is updated.
    ui->SetText(AthleteDataMenuText(ui->m_nID));
    ui->Enable(enabled);
}

void SetAthleteDataMenuTitles(CMenu* menu)
{
    if (!menu)
        return;
    // Column 0 forms the key "\Strings\MenuBar\AthleteData\<name>\Title" and column 1 is its
    // fallback. The row order must match the order of the popups in MenuId.
    const char16_t* const keys[4][2] = {{u"Athlete", u"Athlete"},
                                        {u"Mark", u"Mark"},
                                        {u"Options", u"Options"},
                                        {u"Scoreboard", u"Scoreboard"}};
    // Stops at whichever comes first, four titles or the menu's own item count, so a shorter menu
    // is not indexed past its end.
    for (UINT pos = 0; pos < 4 && static_cast<int>(pos) < menu->GetMenuItemCount(); ++pos)
        menu->ModifyMenu(pos, MF_BYPOSITION | MF_STRING, 0,
                         ConfigText(CString(u"\\Strings\\MenuBar\\AthleteData\\") + keys[pos][0] + u"\\Title",
                                    keys[pos][1]));
}

int64_t AthleteClockNow()
{
    // Returns 0 when there is no current application. Milliseconds are truncated to whole seconds.
    CWinApp* app = CWinApp::Current();
    return app ? static_cast<int64_t>(app->NowMs() / 1000) : 0;
}

int64_t CAthleteClock::Remaining(int lengthSeconds, int64_t start, int64_t now)
{
    // For example, length 60, start 100 and now 130 give 30 seconds; now 200 gives -40, which is
    // clamped to 0.
    const int64_t remaining = static_cast<int64_t>(lengthSeconds) - (now - start);
    return remaining < 0 ? 0 : remaining;
}

CString CAthleteClock::Text(int64_t remaining)
{
    // Minutes of the hour and seconds of the minute, as a clock face shows a time.
    const int64_t minutes = (remaining / 60) % 60;
    // For example, 3725 seconds gives minutes (62 % 60) = 2 and seconds 5, so the text is "02:05".
    const int64_t seconds = remaining % 60;
    return CString::Formatted(u"%02d:%02d", static_cast<int>(minutes), static_cast<int>(seconds));
}

COLORREF CAthleteClock::NextBackground(int64_t remaining, COLORREF current)
{
    const COLORREF red = RGB(255, 0, 0);
    // For example, with the limit at 15: 20 gives the default colour, and 15 gives red. At 0 the
    // colour alternates between red and the default, because the current outside colour is read
    // back on every tick.
    if (remaining > ClockWarningSeconds)
        return CLR_DEFAULT;
    if (remaining == 0 && current == red)
        return CLR_DEFAULT;
    return red;
}

void ShowClockTick(CButtonST& clock, int64_t remaining)
{
    clock.SetWindowText(CAthleteClock::Text(remaining));
    // The current outside background is read before either colour is set, because NextBackground
    // needs the previous tick's colour to make the 0 state blink.
    const COLORREF next = CAthleteClock::NextBackground(remaining, clock.GetColor(CButtonST::BTNST_COLOR_BK_OUT));
    clock.SetColor(CButtonST::BTNST_COLOR_BK_IN, next);
    clock.SetColor(CButtonST::BTNST_COLOR_BK_OUT, next);
}

CString AthleteStatusText(const CAthlete& athlete)
{
    CString text = u"#" + athlete.m_id;
    if (!athlete.m_affiliation.IsEmpty())
        text += u"," + athlete.m_affiliation;
    return text;
}

bool TranslateAthleteDataKeys(CWnd* screen, CAccelTable& accel, MSG* msg)
{
    // The message is changed in place, so the caller's later dispatch also sees key 0 instead of
    // Enter or Escape.
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
        msg->wParam = 0;
    return screen->TranslateAccelerator(&accel, msg);
}

bool FillAthleteDataToolTip(LPARAM lParam)
{
    NMHDR* hdr = reinterpret_cast<NMHDR*>(lParam);
    // Returns false for a null lParam or any notification other than TTN_NEEDTEXT, leaving those
    // to the caller.
    if (!hdr || hdr->code != TTN_NEEDTEXT)
        return false;
    auto* info = reinterpret_cast<NMTTDISPINFO*>(hdr);
    // The wide buffer holds 160 characters with its end mark.
    info->text = AthleteDataToolTip(static_cast<UINT>(hdr->idFrom)).Left(159);
    return true;
}

void TickAthleteClock(CButtonST& clock, int64_t start)
{
    // The clock counts down from AthleteTimerSeconds, read at each tick, so a length changed while
    // the clock runs takes effect on the next tick.
    const int64_t remaining = CAthleteClock::Remaining(AthleteTimerSeconds, start, AthleteClockNow());
    ShowClockTick(clock, remaining);
    // The 64-bit remainder is split into its low and high 32 bits. For example, 75 seconds is sent
    // as (75, 0).
    if (theScoreboards)
        theScoreboards->SetAthleteTimer(static_cast<int>(remaining & 0xFFFFFFFF), static_cast<int>(remaining >> 32));
}

void StopAthleteClock(CWnd* screen, UINT_PTR& timer)
{
    screen->KillTimer(ClockTimerId);
    // The caller's handle is set to 0 so it can tell that no clock is running.
    timer = 0;
    if (theScoreboards)
        theScoreboards->SetAthleteTimer(0, 0);
}

bool ScoreboardIsLoaded()
{
    CVextraAppBase* shell = MarkDataShell();
    return shell && shell->IsScoreboardLoaded();
}

void InitializeScoreboards()
{
    if (theScoreboards)
        theScoreboards->RequestInitialize();
}

void StopScoreboards()
{
    if (theScoreboards)
        theScoreboards->ClearSnapshots();
}

void ShowScoreboardMessage(CWnd* parent)
{
    CScoreboardMessageDlg message(parent);
    message.DoModal();
}

void ShowMarkConversionUtility(CWnd* parent)
{
    CMarkConversionUtilityDlg utility(parent);
    utility.DoModal();
}

void ShowConversionTable(CWnd* parent, uint32_t eventType)
{
    CConversionDlg dlg(parent);
    dlg.m_eventType = eventType;
    dlg.DoModal();
}

bool ResetAthleteClock(CWnd* parent, CVextraDoc* doc, int eventIndex, int roundIndex, int flightIndex)
{
    ResetAthleteTimerDlg timer(parent);
    timer.m_pDoc = doc;
    timer.m_eventIndex = eventIndex;
    timer.m_roundIndex = roundIndex;
    timer.m_flightIndex = flightIndex;
    return timer.DoModal() == IDOK;
}

bool EditAthlete(CWnd* parent, CVextraDoc* doc, int eventIndex, int roundIndex, int flightIndex, int athleteIndex)
{
    CAddEditAthleteDlg edit(parent);
    edit.m_pDoc = doc;
    edit.m_eventIndex = eventIndex;
    edit.m_roundIndex = roundIndex;
    edit.m_flightIndex = flightIndex;
    edit.m_athleteIndex = athleteIndex;
    return edit.DoModal() == IDOK;
}

bool ChooseJumpBoard(CWnd* parent, CVextraDoc* doc, int eventIndex, int roundIndex, int flightIndex,
                     int athleteIndex)
{
    CSelectJumpBoardDlg chooser(parent);
    chooser.m_pDoc = doc;
    chooser.m_event = eventIndex;
    chooser.m_round = roundIndex;
    chooser.m_flight = flightIndex;
    chooser.m_athlete = athleteIndex;
    return chooser.DoModal() == IDOK;
}

void AlertIfQualifyingReached(const CVXFlight& flight)
{
    // Does nothing when the flight does not use a qualifying mark or has no athletes.
    if (!flight.m_useQualifyingMark || flight.m_athletes.GetSize() == 0)
        return;
    int qualified = 0;
    for (const CAthlete& a : flight.m_athletes)
        if (a.m_status == StatusQualified || a.m_status == StatusQualifiedAccepted)
            ++qualified;
    // The alert needs an exact match. With 8 to qualify, it shows when the 8th athlete qualifies,
    // and not when the count is already 9.
    if (qualified == flight.m_qualifyingAthletes)
        ProgramAlert(u"NumQualifiedReached", u"The number of athletes specified to qualify has been reached.",
                     MB_OK | MB_ICONINFORMATION);
}

void ConsiderRemoteUpdate(CVextraDoc* doc, const std::function<bool()>& roundComplete)
{
    // When the key is unset, mode 0 applies, and any mode other than 1 or 2 does nothing.
    const int updateMode = ConfigInt(u"\\Database\\UpdateMode", 0);
    if (updateMode == 1) {
        doc->m_remoteUpdateRequested = 1;
        doc->m_remoteUpdateConsidered = 1;
    } else if (updateMode == 2 && roundComplete()) {
        if (AfxMessageBox(ConfigText(u"\\Strings\\Info\\PromptForUpdate", u"Do you wish to update the remote database?"),
                          MB_YESNO) == IDYES)
            doc->m_remoteUpdateRequested = 1;
        // The update counts as considered whether the official answers yes or no.
        doc->m_remoteUpdateConsidered = 1;
    }
}

void ShowScreenControl(CWnd* screen, int id, bool on)
{
    if (CWnd* w = screen->GetDlgItem(id))
        w->ShowWindow(on ? SW_SHOW : SW_HIDE);
}

void SelectGridCell(CGridCtrl& grid, int row, int col)
{
    // An invalid cell leaves the current selection and focus unchanged.
    if (!grid.IsValid(row, col))
        return;
    grid.SetSelectedRange(row, col, row, col);
    grid.SetFocusCell(row, col);
}

void ClearGridSelection(CGridCtrl& grid)
{
    // -1 for every bound means no range and no focus cell.
    grid.SetSelectedRange(-1, -1, -1, -1);
    grid.SetFocusCell(-1, -1);
}

void SetUpAthleteDataScreen(CDialog& screen, CButtonST* buttons, const IconButton* table, int count,
                            std::initializer_list<int> normalFontIds)
{
    if (CMenu* menu = screen.TemplateMenu()) {
        screen.SetMenu(menu);
        SetAthleteDataMenuTitles(screen.GetMenu());
    }
    // buttons and table are parallel arrays of count entries. An entry with icon 0, the clock,
    // keeps its text.
    for (int i = 0; i < count; ++i) {
        buttons[i].SetFont(screen.GetFont());
        if (table[i].icon)
            buttons[i].SetIcon(table[i].icon);
    }
    screen.SetIcon(WindowIcon, false);
    // When NormalFont was never created, the controls keep the dialog font. Ids with no control
    // are skipped.
    if (NormalFont.IsCreated())
        for (int id : normalFontIds)
            if (CWnd* w = screen.GetDlgItem(id))
                w->SetFont(&NormalFont);
}

void AddScreenItem(DialogTemplate& t, int id, WndKind kind, const char* text, int x, int y, int cx, int cy, int icon)
{
    // Every item added here is a tab stop. The icon is set after construction and stays 0 unless
    // one is given.
    DlgItem item{id, kind, text, x, y, cx, cy, WS_TABSTOP};
    item.icon = icon;
    t.items.push_back(item);
}

void ExchangeIconButtons(CDataExchange* pDX, CButtonST* buttons, const IconButton* table, int count)
{
    // Button i is bound to the control with id table[i].id, so both arrays must list the buttons
    // in the same order.
    for (int i = 0; i < count; ++i)
        DDX_Control(pDX, table[i].id, buttons[i]);
}
