// Small helpers shared by the event administration dialogs.
#pragma once

#include <initializer_list>

#include "foundation/CString.h"
#include "foundation/DecimalText.h"

class CWnd;

// "\Strings\<key>" of the configuration, or the built-in text.
CString AdminText(const char16_t* key, const char16_t* fallback);
// The program's box with "\Strings\Alerts\<key>".
int AdminAlert(const char16_t* key, const char16_t* fallback, unsigned type);
// The first button of a question: Yes from the program's box, OK from a plain one.
inline bool IsFirstButton(int answer) { return answer == 6 || answer == 1; }
// Gives the listed controls of a dialog the application's normal font (when it was built).
void GiveNormalFont(CWnd* dialog, std::initializer_list<int> ids);
