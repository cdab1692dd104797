// Asks whether to reset the athlete timer and with which length (dialog 332). Yes stores the
// chosen length in AthleteTimerSeconds.
#pragma once

#include "platform/CDialog.h"

class CVextraDoc;

class ResetAthleteTimerDlg : public CDialog {
public:
    enum { IDD = 332, IdQuestion = 1550, IdOneMinute = 1545, IdOneAndAHalf = 1546, IdTwoMinutes = 1548,
           IdThreeMinutes = 1549, IdFiveMinutes = 1547 };

    explicit ResetAthleteTimerDlg(CWnd* parent = nullptr);

    CVextraDoc* m_pDoc = nullptr;
    int m_eventIndex = -1;
    int m_roundIndex = -1;
    int m_flightIndex = -1;
    int m_length = -1; // radio group position, -1 none

    // Seconds of a group position; -1 for a position outside the group.
    static int SecondsOfPosition(int position);
    // Group position of a length in seconds; -1 when no choice has it.
    static int PositionOfSeconds(int seconds);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};
