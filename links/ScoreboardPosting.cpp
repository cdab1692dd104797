// The document's post of one athlete's result to the scoreboard host. The host copies what it is
// given and returns at once.
#include "links/ScoreboardPosting.h"

#include "foundation/CSortedArray.h"
#include "links/CScoreboards.h"
#include "links/ScoreboardConfig.h"
#include "model/CVextraDoc.h"
#include "model/ModelServices.h"

void PostMarkToScoreboards(CVextraDoc& doc, uint8_t markFlag, uint8_t showNow, int event, int round, int flight,
                           int athlete)
{
    if (CountScoreboardConfigs() == 0)
        return;
    if (!IsScoreboardPluginLoaded()) {
        ModelAlert(CString("PluginNotInstalled"),
                   CString("The plug-in required to complete this operation has not been installed."), AlertOk);
        return;
    }
    if (CountScoreboardScripts() == 0) {
        ModelAlert(CString("NoScoreboardScripts"), CString("No scoreboard scripts found."), AlertInformation);
        return;
    }
    CModelWaitCursor wait;
    CVXEvent& e = doc.GetEvent(event);
    CVXRound& r = doc.GetRound(event, round);
    CVXFlight& f = doc.GetFlight(event, round, flight);
    doc.GetAthlete(event, round, flight, athlete);
    CSortedArray<int> refs;
    refs.Add((flight << 8) | athlete);
    CScoreboards* host = theScoreboards;
    if (!host)
        return;
    host->SetNextAthlete(f.m_onDeck == -1 ? -1 : ((flight << 8) | f.m_onDeck));
    host->SetDisplayNumber(-1);
    host->PostResults(&e, &r, &f, &refs, doc.m_displayUnits, doc.m_wholeInch, ScoreboardModeResults,
                      f.m_horizontal.m_finalStarted, markFlag, showNow, 0);
    // The result is kept for a board that cannot take it now; the official learns which and why
    // once the command has ended.
    host->TellWhenIdle();
}
