// The small dialog in which the official sets the attempt number shown for the current mark
// (the first mark of the athlete that the mark-data window shows).
#pragma once

#include "platform/CDialog.h"

class CVextraDoc;

class CLiteMarkDataSetAttemptNumberDlg : public CDialog {
public:
    enum { IDD = 2291 };

    explicit CLiteMarkDataSetAttemptNumberDlg(CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    CVextraDoc* m_pDoc = nullptr;
    CString m_attempt;
};
