// The jump-board chooser (dialog 197): lists the configured take-off boards, each further board
// with its offset from the first, and stores the chosen board's number in one athlete.
#pragma once

#include "platform/CDialog.h"

class CAthlete;
class CVextraDoc;

class CSelectJumpBoardDlg : public CDialog {
public:
    enum { IDD = 197, IdList = 1247 };
    // Opened from the check-in dialog, the athlete index is a position in the check-in list.
    enum { CheckInDialogId = 224 };

    explicit CSelectJumpBoardDlg(CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    CVextraDoc* m_pDoc = nullptr;
    int m_event = -1;
    int m_round = -1;
    int m_flight = -1;
    int m_athlete = -1;

    CListBox m_list;

private:
    // The athlete the indexes name; throws the invalid-argument exception when they name none.
    CAthlete& FindAthlete();
    bool ParentIsCheckIn() const;
};
