// The scoreboard groups of the configuration ("\Scoreboards\<number>\") and the unsaved list of
// script files found in the program folder ("\Scoreboards\Scripts\").
#pragma once

#include "foundation/CString.h"

class KRGroup;
class KRString;

// Sets the scripts folder, hides "\Scoreboard\", caches "\Scoreboards\" and builds the script
// list. root defaults to the program's configuration root.
void LoadScoreboardConfig(const CString& folder, KRGroup* root = nullptr);
// Forgets the cached groups (the nodes stay in the tree).
void ForgetScoreboardConfig();
// The folder that LoadScoreboardConfig kept (the program folder).
const CString& ScoreboardScriptsFolder();

// A new numbered group with the default keys, or null without "\Scoreboards\".
KRGroup* AddScoreboardConfig();
int CountScoreboardConfigs();
KRGroup* NextScoreboardConfig(KRGroup* after);
KRGroup* ScoreboardConfigAt(int index);

int CountScoreboardScripts();
KRString* NextScoreboardScript(KRString* after);
KRString* ScoreboardScriptAt(int index);
