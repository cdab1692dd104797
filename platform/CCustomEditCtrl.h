// The edit control the program's dialogs bind their edit fields to. Focus in and out get the
// edit's default handling (the parent hears EN_SETFOCUS / EN_KILLFOCUS); it adds nothing else.
#pragma once

#include "platform/Controls.h"

class CCustomEditCtrl : public CEdit {
public:
    CCustomEditCtrl() = default;
    void OnSetFocus(CWnd* old) override;
    void OnKillFocus(CWnd* next) override;
};
