/*
 * Does the follow-up work of the preferences commands. It rebuilds the scoreboard host from
 * freshly loaded configuration, carrying board state from the old host to the new one. It also
 * writes the configuration file and alerts the official when the write fails.
 * RunPreferencesCommand shows the sheet and saves only after OK.
 */
#include "links/PreferencesCommands.h"

#include "app/CVextraAppBase.h"
#include "app/MarkDataShell.h"
#include "app/PluginExports.h"
#include "foundation/KRNode.h"
#include "foundation/SerialPortList.h"
#include "links/CPreferencesSheet.h"
#include "links/CScoreboards.h"
#include "links/ScoreboardConfig.h"
#include "links/PreferencesLinkLists.h"
#include "model/CVextraDoc.h"
#include "platform/CWinApp.h"

// Each board of the new host gets the latest result again (one that was away gets it once its
// port opens) and looks only for the device it had.
void RebuildScoreboardSide(const CString& programFolder, bool scoreboardLoaded, bool startHost)
{
    // The carry must be copied before DeleteHost; with no current host it stays
    // default-constructed and the new host reposts nothing.
    ScoreboardCarry carry;
    if (theScoreboards) {
        carry = theScoreboards->CopyCarry();
        theScoreboards->ClearSnapshots();
    }
    // The old configuration and host go first, then the port list is probed and the configuration
    // reread, all before any new host is built.
    ForgetScoreboardConfig();
    CScoreboards::DeleteHost();
    RefreshSerialPortList();
    LoadScoreboardConfig(programFolder, ConfigRoot);
    if (scoreboardLoaded && thePluginExports.CreateScoreboard) {
        theScoreboards = new CScoreboards(thePluginExports.CreateScoreboard, ConfigRoot, startHost, &carry);
        theScoreboards->Repost(carry);
    }
}

bool SavePreferencesConfiguration()
{
    CVextraAppBase* shell = MarkDataShell();
    // With no shell nothing is written, no alert is shown and false is returned.
    if (!shell)
        return false;
    bool saved = false;
    {
        // The braces end the wait cursor before the failure alert can appear.
        CWaitCursor wait;
        saved = shell->SaveConfiguration();
    }
    if (!saved)
        ProgramAlert(u"ErrWriteReg", u"Error writing registry file.", MB_OK);
    return saved;
}

void RunPreferencesCommand(CVextraDoc& doc)
{
    CPreferencesSheet sheet(u"Options", &doc, nullptr);
    if (sheet.DoModal() == IDOK)
        SavePreferencesConfiguration();
}
