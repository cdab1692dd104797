// "Load Event": start lists loaded from the results server, by typed event, round and flight
// numbers or by entries of the meeting's schedule, which the dialog can load first.
#pragma once

#include "platform/CCustomEditCtrl.h"
#include "platform/CDialog.h"

class CVextraDoc;

class CGetEventInfoDlg : public CDialog {
public:
    enum {
        IDD = 141,
        IdEventLabel = 1327,
        IdEvent = 1170,
        IdRoundLabel = 1328,
        IdRound = 1171,
        IdFlightLabel = 1329,
        IdFlight = 1172,
        IdAll = 1228,
        IdLoadSchedule = 1071,
        IdSchedule = 1173,
        IdHelp = 1330,
    };

    explicit CGetEventInfoDlg(CWnd* parent = nullptr);
    ~CGetEventInfoDlg() override;

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;
    void FillScheduleList();

    void OnAll();
    void OnLoadSchedule();
    void OnScheduleSelect();

    CVextraDoc* m_pDoc = nullptr;

    CButton m_all;
    CListBox m_schedule;
    CCustomEditCtrl m_event;
    CCustomEditCtrl m_round;
    CCustomEditCtrl m_flight;

private:
    // One transfer dialog with the document, the request numbers and the mode.
    void RunTransfer(int mode, int event, int round, int flight);
};
