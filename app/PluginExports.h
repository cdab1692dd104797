// The plug-ins' exports as the program binds them, and the two driver objects made at load time.
// The program links against none of the plug-ins: these pointers are filled by name from the
// libraries in the program folder and stay null for a plug-in that is absent.
#pragma once

#include "plugins/api/PluginExports.h"

struct PluginExports {
    CreateScoreboardExport CreateScoreboard = nullptr;
    DeleteScoreboardExport DeleteScoreboard = nullptr;
    VersionScoreboardExport VersionScoreboard = nullptr;
    CreateTacheonExport CreateTacheon = nullptr;
    DeleteTacheonExport DeleteTacheon = nullptr;
    CreateWindExport CreateWind = nullptr;
    DeleteWindExport DeleteWind = nullptr;
};

// The seven export pointers of the process.
extern PluginExports thePluginExports;
// The laser and wind driver objects, made by the plug-ins at load time; null when absent.
extern CVXTacheon* theTacheon;
extern CVXWind* theWind;
// The table level each object's library declared at load (PluginContractLevel; the original table
// when the library has no ...ContractLevel export). The link slots are called only where
// HasLinkSlots says so.
extern int theTacheonContract;
extern int theWindContract;

// Whether the scoreboard plug-in is bound: set by the plug-in binding at start-up, read by the
// document's posts to the scoreboards.
void SetScoreboardPluginLoaded(bool loaded);
bool IsScoreboardPluginLoaded();
