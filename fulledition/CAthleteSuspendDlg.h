// How long a suspended athlete has been suspended, counted every second, and whether to
// continue and unsuspend the athlete (dialog 222).
#pragma once

#include <cstdint>

#include "model/CAthlete.h"
#include "platform/CDialog.h"

class CVextraDoc;

class CAthleteSuspendDlg : public CDialog {
public:
    enum { IDD = 222, IdName = 1372, IdTimeLabel = 1370, IdTime = 1085, IdQuestion = 1371, TimerId = 1224 };

    explicit CAthleteSuspendDlg(CWnd* parent = nullptr);

    CVextraDoc* m_pDoc = nullptr;
    int m_eventIndex = -1;
    int m_roundIndex = -1;
    int m_flightIndex = -1;
    int m_athleteIndex = -1; // index in the flight

    CString m_time;

    // "%M:%S" of an elapsed time: the minutes within the hour and the seconds.
    static CString FormatElapsed(int64_t seconds);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;
    void OnTimer(UINT_PTR id) override;
    void ShowSuspendedTime();

private:
    CAthlete m_athlete; // copy taken at opening, for showing
    UINT_PTR m_timer = 0;
};
