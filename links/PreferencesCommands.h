// What the two preferences commands do after the dialog: the mark-data window's command rebuilds
// the scoreboard side, and both write the configuration file.
#pragma once

#include "foundation/CString.h"

class CVextraDoc;

// The script list and the host rebuilt, the serial ports probed again; the new host gets the
// latest posts and each board's device from the old one. The host is made again only when the
// scoreboard plug-in is loaded and its export bound; its thread starts unless startHost is false
// (tests step its cycles).
void RebuildScoreboardSide(const CString& programFolder, bool scoreboardLoaded, bool startHost = true);

// Writes the configuration file under the wait cursor; a failed write is reported to the
// official (the old file stays). False when it failed.
bool SavePreferencesConfiguration();

// The view's preferences command: the sheet, and the configuration written after OK.
void RunPreferencesCommand(CVextraDoc& doc);
