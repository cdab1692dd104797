// The pass prompt of the height-event screen (dialog 214): pass this attempt only, or every
// attempt left at the bar height.
#pragma once

#include "platform/CNotFullScreenDialog.h"

class CVerticalPassPromptDlg : public CNotFullScreenDialog {
public:
    enum { IDD = 214, IdText = 1387, IdAttempt = 1385, IdHeight = 1386, IdPicture = 215 };

    explicit CVerticalPassPromptDlg(CWnd* parent = nullptr);

    // The button pressed (IdAttempt or IdHeight), -1 until one is.
    int m_pressed = -1;

    bool OnInitDialog() override;

private:
    void OnAttempt();
    void OnHeight();
};
