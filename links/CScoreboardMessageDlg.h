// The scoreboard message dialog: edits the host's message lines; Send stores them and asks every
// scoreboard to show them, OK stores them for a later Send, Cancel keeps the old lines.
#pragma once

#include "platform/CCustomEditCtrl.h"
#include "platform/CDialog.h"

class CScoreboardMessageDlg : public CDialog {
public:
    enum { IDD = 209, IdLabel = 1325, IdMessage = 1085, IdSend = 1071 };

    explicit CScoreboardMessageDlg(CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnSend();

    CCustomEditCtrl m_messageEdit;
    CString m_message;
};
