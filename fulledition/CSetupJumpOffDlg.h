// Start height and interval of a height event's jump-off flight (dialog 221); OK makes the start
// height the flight's first bar height.
#pragma once

#include "platform/CDialog.h"

class CVextraDoc;

class CSetupJumpOffDlg : public CDialog {
public:
    enum { IDD = 221, IdEventLine = 1479, IdStartLabel = 1366, IdStart = 1367, IdIntervalLabel = 1368,
           IdInterval = 1369 };

    explicit CSetupJumpOffDlg(CWnd* parent = nullptr);

    CVextraDoc* m_pDoc = nullptr;
    int m_eventIndex = -1;
    int m_roundIndex = -1;
    int m_flightIndex = -1;

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    void ShowValues();
    void OnStart();
    void OnInterval();
    void RunSelector(int mode);
};
