// Whether the scoreboard plug-in is bound: set by the plug-in binding at start-up, read by the
// posting operations of the document.
#pragma once

void SetScoreboardPluginLoaded(bool loaded);
bool IsScoreboardPluginLoaded();
