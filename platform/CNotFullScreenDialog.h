// Base of the program's small dialogs (message box, distance selector, add-flight, pass prompt):
// a dialog whose activation and setting-change messages get the default handling.
#pragma once

#include "platform/CDialog.h"

class CNotFullScreenDialog : public CDialog {
public:
    CNotFullScreenDialog();
    explicit CNotFullScreenDialog(UINT templateId, CWnd* parent = nullptr);

    virtual void OnActivate(UINT state, CWnd* other, bool minimized);
    virtual void OnSettingChange(UINT flags, const CString& section);

private:
    LRESULT OnActivateMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnSettingChangeMessage(WPARAM wParam, LPARAM lParam);
};
