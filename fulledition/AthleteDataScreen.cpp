#include "fulledition/AthleteDataScreen.h"

#include "app/MarkDataShell.h"
#include "fulledition/FullEditionIcons.h"
#include "model/CAthlete.h"
#include "platform/CButtonST.h"
#include "platform/CMenu.h"
#include "platform/CWinApp.h"
#include "platform/CWnd.h"
#include "platform/Resources.h"

using namespace AthleteData;

namespace {

struct MenuText {
    UINT id;
    const char16_t* key;
    const char16_t* fallback;
    const char16_t* suffix;
};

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

struct TipText {
    UINT id;
    const char16_t* key;
    const char16_t* fallback;
};

const TipText TipTexts[] = {
    {CmdClose, u"Back", u"Return to athlete list"},
    {CmdConvertMark, u"ConvertMark", u"Convert the current mark to English or Metric"},
    {CmdConversionTable, u"ConversionTable", u"Show the Metric to English conversion table"},
    {CmdSendMark, u"Display", u"Send the current mark to the scoreboard(s)"},
};

} // namespace

void RegisterAthleteDataResources()
{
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

CString AthleteDataToolTip(UINT id)
{
    for (const TipText& t : TipTexts)
        if (t.id == id)
            return ConfigText(CString(u"\\Strings\\ToolTips\\Marks\\") + t.key, t.fallback);
    return CString();
}

CString AthleteDataMenuText(UINT id)
{
    for (const MenuText& m : MenuTexts)
        if (m.id == id)
            return ConfigText(CString(u"\\Strings\\MenuBar\\AthleteData\\") + m.key, m.fallback) + m.suffix;
    return CString();
}

void UpdateAthleteDataItem(CCmdUI* ui, bool enabled)
{
    ui->SetText(AthleteDataMenuText(ui->m_nID));
    ui->Enable(enabled);
}

void SetAthleteDataMenuTitles(CMenu* menu)
{
    if (!menu)
        return;
    const char16_t* const keys[4][2] = {{u"Athlete", u"Athlete"},
                                        {u"Mark", u"Mark"},
                                        {u"Options", u"Options"},
                                        {u"Scoreboard", u"Scoreboard"}};
    for (UINT pos = 0; pos < 4 && static_cast<int>(pos) < menu->GetMenuItemCount(); ++pos)
        menu->ModifyMenu(pos, MF_BYPOSITION | MF_STRING, 0,
                         ConfigText(CString(u"\\Strings\\MenuBar\\AthleteData\\") + keys[pos][0] + u"\\Title",
                                    keys[pos][1]));
}

int64_t AthleteClockNow()
{
    CWinApp* app = CWinApp::Current();
    return app ? static_cast<int64_t>(app->NowMs() / 1000) : 0;
}

int64_t CAthleteClock::Remaining(int lengthSeconds, int64_t start, int64_t now)
{
    const int64_t remaining = static_cast<int64_t>(lengthSeconds) - (now - start);
    return remaining < 0 ? 0 : remaining;
}

CString CAthleteClock::Text(int64_t remaining)
{
    // Minutes of the hour and seconds of the minute, as a clock face shows a time.
    const int64_t minutes = (remaining / 60) % 60;
    const int64_t seconds = remaining % 60;
    return CString::Formatted(u"%02d:%02d", static_cast<int>(minutes), static_cast<int>(seconds));
}

COLORREF CAthleteClock::NextBackground(int64_t remaining, COLORREF current)
{
    const COLORREF red = RGB(255, 0, 0);
    if (remaining > ClockWarningSeconds)
        return CLR_DEFAULT;
    if (remaining == 0 && current == red)
        return CLR_DEFAULT;
    return red;
}

void ShowClockTick(CButtonST& clock, int64_t remaining)
{
    clock.SetWindowText(CAthleteClock::Text(remaining));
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
