// The full-edition data screen of one athlete of a height event (dialog 143): one grid row per
// bar height with its three attempts, the athlete clock whose length follows the athletes still
// competing, the pole-vault depth, the clearance, miss, pass and delete buttons, tool bar and
// menu. Modal; every change is posted to the scoreboards; Close saves with a numbered backup.
#pragma once

#include <cstdint>
#include <vector>

#include "app/CToolbarDialog.h"
#include "model/CVextraDoc.h"
#include "platform/CButtonST.h"
#include "platform/CGridCtrl.h"
#include "platform/CMenu.h"

class CVerticalDataDlg : public CToolbarDialog {
public:
    enum { IDD = 143 };
    enum : int {
        IdStatus = 1189,
        IdClock = 1261,
        IdGrid = 1188,
        IdClearance = 1185,
        IdMiss = 1186,
        IdPass = 1187,
        IdDelete = 1184,
        IdDepth = 1376,
    };
    // Cell parameter: the height index in the low bits, bit 31 on the cells of rows in play.
    static constexpr uint32_t SelectableBit = 0x80000000u;
    static constexpr uint32_t NoAttemptParam = 9999;
    static constexpr int HeaderRows = 1;

    explicit CVerticalDataDlg(CWnd* parent = nullptr);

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
    bool m_attemptRecorded = false;

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool PreTranslateMessage(MSG* msg) override;
    bool OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnTimer(UINT_PTR id) override;
    void OnClose() override;

    int RebuildRows(bool keep);
    void FillGrid();
    void Refresh(bool keep, bool post);
    void SetRowSelectable(int row, bool on);
    void ShowDepth();

    // Commands.
    void OnClearance();
    void OnMiss();
    void OnPass();
    void OnDeleteAttempt();
    void OnDepth();
    void OnResetClock();
    void OnEditAthlete();
    void OnMarkConversionUtility();
    void OnScoreboardMessage();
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

    // The clock length for the number of athletes still competing.
    static int ClockSecondsFor(int competing, bool highJump);
    // The athlete's last height is done: a clearance there, or three attempts without elimination.
    static bool LastHeightDone(const CAthlete& athlete);

private:
    enum class Kind { Clearance, Miss, Pass };
    // The attempt cell chosen: its grid row and column (1..3), the height index and the athlete.
    struct AttemptCell {
        CAthlete* athlete = nullptr;
        int row = 0;
        int col = 0;
        int height = 0;
        bool jumpOff = false;
    };
    // What a cancelled alive-group change takes back.
    struct AttemptUndo {
        bool appended = false; // a mark was added for the height
        int insertedRow = -1;  // the next height's row opened by a clearance
        std::vector<int> slotsSet;
    };
    void RecordAttempt(Kind kind);
    // False when the selection takes no attempt of this kind (the official is told where needed).
    bool PickAttemptCell(Kind kind, AttemptCell& cell);
    // The mark and grid row the attempt goes into; false when the row names no height of the athlete.
    bool PrepareAttemptRow(Kind kind, const AttemptCell& cell, AttemptUndo& undo);
    void WriteClearanceOrMiss(Kind kind, const AttemptCell& cell, CMark& mark, AttemptUndo& undo);
    // Whether a pass covers the whole height: the rulebook decides, or the official is asked.
    bool PassesWholeHeight(int col);
    void WritePass(const AttemptCell& cell, CMark& mark, AttemptUndo& undo);
    // With alive groups, a mark that changes the group is confirmed or taken back.
    void ConfirmAliveGroupChange(const AttemptCell& cell, const AttemptUndo& undo);
    void ShowRecordedAttempt(Kind kind, const AttemptCell& cell);
    void LogAttempt(int height, int attempt, const char16_t* text);
    bool IsJumpOff() { return Flight().IsJumpOff(); }
    bool AliveGroupsOn() { return Flight().m_vertical.m_aliveGroupSize != NoAliveGroup; }
    void SelectCell(int row, int col);
    void ShowControl(int id, bool on);
    void SetParam(int row, int col, uint32_t index);
    uint32_t Index(int row, int col) const;
    void EndAliveGroupsIfFew();
    bool ScoreboardLoaded();
    void OnUpdateAlways(CCmdUI* ui);
    void OnUpdateNever(CCmdUI* ui);
    void OnUpdateScoreboard(CCmdUI* ui);

    CGridCtrl m_grid;
    // Clock, clearance, miss, pass, delete.
    CButtonST m_buttons[5];
    CAccelTable m_accel;
};

