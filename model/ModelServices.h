// What the model needs from the program around it: alerts, the wait cursor and the configuration
// root. The program fills these in; tests install a recorder. The model holds no window code, so
// the scoreboard plug-in can link it too (each module sets its own services).
#pragma once

#include "foundation/CString.h"

class KRGroup;

// Alert styles, in the values the message box uses.
enum AlertStyle : unsigned {
    AlertOk = 0x00,
    AlertWarning = 0x30,
    AlertInformation = 0x40,
};

class CModelServices {
public:
    virtual ~CModelServices() = default;
    // Shows a message to the official; returns the button pressed (1 for OK).
    virtual int Alert(const CString& text, unsigned style) = 0;
    virtual void BeginWaitCursor() {}
    virtual void EndWaitCursor() {}
};

// Services of this module; null means alerts go nowhere and no cursor is shown.
void SetModelServices(CModelServices* services);
CModelServices* GetModelServices();

// The configuration root the model reads its texts and rules from; null while there is none
// (every look-up then gives its built-in default).
void SetModelConfigRoot(KRGroup* root);
KRGroup* GetModelConfigRoot();

// A text of the configuration, or the default when the root or the key is missing.
CString ModelText(const CString& path, const CString& fallback);
// An integer of the configuration, or the default.
int ModelInt(const CString& path, int fallback);

// Reads the alert text from "\Strings\Alerts\<key>" and shows it.
int ModelAlert(const CString& key, const CString& fallback, unsigned style);

// Shows the wait cursor for the lifetime of the object; ends it on every path.
class CModelWaitCursor {
public:
    CModelWaitCursor();
    ~CModelWaitCursor();
    CModelWaitCursor(const CModelWaitCursor&) = delete;
    CModelWaitCursor& operator=(const CModelWaitCursor&) = delete;
};
