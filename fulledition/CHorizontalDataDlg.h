// The full-edition data screen of one athlete of a distance event (dialog 142): one grid row per
// attempt with the mark and, for jumps, the wind; the athlete clock; the jump board; the entry,
// foul, pass, delete and measurement buttons; tool bar and menu. Modal; Close ends the turn
// (prompts, save and numbered backup), the window's close box ends it without anything.
#pragma once

#include <cstdint>

#include "app/CToolbarDialog.h"
#include "model/CVextraDoc.h"
#include "platform/CButtonST.h"
#include "platform/CGridCtrl.h"
#include "platform/CMenu.h"

class CHorizontalDataDlg : public CToolbarDialog {
public:
    enum { IDD = 142 };
    enum : int {
        IdStatus = 1174,
        IdClock = 1071,
        IdGrid = 1183,
        IdEnter = 1178,
        IdLaser = 1184,
        IdWindGauge = 1179,
        IdFoul = 1180,
        IdPass = 1181,
        IdDelete = 1182,
        IdJumpBoard = 1245,
    };
    // Cell parameter: the attempt index in the low bits, bit 31 when the cell may be selected.
    static constexpr uint32_t SelectableBit = 0x80000000u;
    static constexpr uint32_t NoMarkParam = 9999;
    static constexpr int HeaderRows = 1;
    static constexpr int AttemptRows = 6;

    explicit CHorizontalDataDlg(CWnd* parent = nullptr);

    // Set by the opener.
    CVextraDoc* m_pDoc = nullptr;
    int m_eventIndex = -1;
    int m_roundIndex = -1;
    int m_flightIndex = -1;
    int m_athleteIndex = -1;

    // State.
    CString m_statusText;
    int64_t m_clockStart = 0;
    UINT_PTR m_clockTimer = 0;
    bool m_athletePresent = true;
    bool m_windSelected = false;

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool PreTranslateMessage(MSG* msg) override;
    bool OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnTimer(UINT_PTR id) override;

    int RebuildRows(bool keep);
    void FillGrid();
    void Refresh(bool keep, bool post);
    void ShowMarkButtons();
    void ShowWindButtons();

    // Commands.
    void OnGridClick(NMHDR* hdr, LRESULT* result);
    void OnEnterMark();
    void OnFoul();
    void OnPass();
    void OnDeleteMark();
    void OnMeasure();
    void OnJumpBoard();
    void OnEditAthlete();
    void OnMarkConversionUtility();
    void OnMarkComponents();
    void OnTestLaser();
    void OnTestWind();
    void OnScoreboardMessage();
    void OnResetClock();
    void OnConvertMark();
    void OnConversionTable();
    void OnSendMark();
    void OnScoreboardInitialize();
    void OnScoreboardStop();
    void OnCloseScreen();

    CGridCtrl& Grid() { return m_grid; }
    CButtonST& Clock() { return m_buttons[0]; }
    CVXEvent& Event() { return m_pDoc->GetEvent(m_eventIndex); }
    CVXRound& Round() { return m_pDoc->GetRound(m_eventIndex, m_roundIndex); }
    CVXFlight& Flight() { return m_pDoc->GetFlight(m_eventIndex, m_roundIndex, m_flightIndex); }
    CAthlete& Athlete() { return m_pDoc->GetAthlete(m_eventIndex, m_roundIndex, m_flightIndex, m_athleteIndex); }
    // The window title of the athlete: event name, " - " and the name.
    CString TitleText();
    // The jump-board button's text for the athlete's board.
    CString JumpBoardText();

private:
    bool IsJump() { return (Round().m_eventType & EventClassHorizontalJump) != 0; }
    bool IsThrow() { return (Round().m_eventType & EventClassThrow) != 0; }
    void SetCellSelectable(int row, int col, bool on);
    void SetRowSelectable(int row, bool on);
    void SelectCell(int row, int col);
    void ShowControl(int id, bool on);
    // The selected range when valid; else the official is told to make a selection.
    bool CheckSelection(CCellRange* range);
    void FoulOrPass(double value);
    // The transfer dialog's sending run: the attempt's wind goes to the gauge.
    void SendWindToGauge(int attempt);
    void InitTransfer(class CTransferDlg& transfer, int attempt);
    // A final athlete's marks back into the same athlete of the round's first ordinary flight.
    void CopyMarksBackFromFinal();
    void LabelJumpBoard();
    void UpdateStatusLine();
    bool ScoreboardLoaded();
    bool LaserAvailable();
    bool WindGaugeAvailable();
    void OnUpdateAlways(CCmdUI* ui);
    void OnUpdateNever(CCmdUI* ui);
    void OnUpdateTestWind(CCmdUI* ui);
    void OnUpdateScoreboard(CCmdUI* ui);
    void OnUpdateMarkComponents(CCmdUI* ui);

    CGridCtrl m_grid;
    // Clock, enter, laser, wind gauge, foul, pass, delete.
    CButtonST m_buttons[7];
    CAccelTable m_accel;
};
