// The status actions of one athlete of a flight (dialog 196): check in or no show, suspend, set
// up out of order, opening height (height events) or take-off board (horizontal jumps), retire
// or unretire. Every action changes the athlete at once, brings the flight's up-next order or
// alive group up to date and closes the dialog.
#pragma once

#include "platform/CButtonST.h"
#include "platform/CDialog.h"

class CAthlete;
class CVextraDoc;

class CAthleteStatusDlg : public CDialog {
public:
    enum { IDD = 196, IdName = 1235, IdCheckIn = 1230, IdSuspend = 1231, IdSetUp = 1232, IdOpeningHeight = 1233,
           IdJumpBoard = 1234, IdRetire = 1236, IdCheckInLabel = 1339, IdSuspendLabel = 1340, IdSetUpLabel = 1341,
           IdOpeningHeightLabel = 1244, IdJumpBoardLabel = 1243, IdRetireLabel = 1342 };

    explicit CAthleteStatusDlg(CWnd* parent = nullptr);

    CVextraDoc* m_pDoc = nullptr;
    int m_eventIndex = -1;
    int m_roundIndex = -1;
    int m_flightIndex = -1;
    int m_orderEntry = -1; // position in the document's competition order

    CString m_name;

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    void OnCheckInNoShow();
    void OnSuspend();
    void OnSetAthleteUp();
    void OnSetOpeningHeight();
    void OnSelectJumpBoard();
    void OnRetire();

private:
    // The athlete's index in the flight, from the order entry.
    int AthleteIndex() const;
    CAthlete& Athlete();
    bool IsHeight() const;
    bool HasAliveGroups() const;
    int FlightAthletes() const;
    // True (and the dialog closed) when a height flight has an athlete set up by the official.
    bool TemporaryUpRefuses(unsigned boxIcon);
    void UpdateAliveGroup();
    void OpeningHeightOrJumpBoard();

    CButtonST m_buttons[6];
};
