// What the mark-data screens reach of the application shell: its configuration texts and
// values, the log, and the program's message boxes. Without a shell application (some tests)
// texts fall back to their defaults and nothing is logged.
#pragma once

#include "foundation/CString.h"

class CVextraAppBase;

// The running application's shell half, or null.
CVextraAppBase* MarkDataShell();

// "\Strings\..." texts and other configuration values by full path, with defaults.
CString ConfigText(const CString& path, const CString& fallback);
bool ConfigBool(const CString& path, bool fallback);
int ConfigInt(const CString& path, int fallback);
double ConfigFloat(const CString& path, double fallback);

// The program's box with the text of "\Strings\Alerts\<key>".
int ProgramAlert(const CString& key, const CString& fallback, unsigned type);
