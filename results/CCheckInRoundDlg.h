// "Athlete Check-In": every athlete of every flight of one round in a grid, sorted by name; a
// click toggles between checked in and no show. Jump events open the jump-board chooser for the
// selected athlete, height events the bar heights to pick the athlete's opening height.
#pragma once

#include "platform/CButtonST.h"
#include "platform/CDialog.h"
#include "platform/CGridCtrl.h"

class CVextraDoc;
class CVXEvent;
class CVXRound;
class CAthlete;

class CCheckInRoundDlg : public CDialog {
public:
    enum {
        IDD = 224,
        IdGrid = 1384,
        IdOpeningHeight = 1382,
        IdJumpBoard = 1383,
        IdAll = 1380,
        IdClear = 1381,
    };
    enum { IconOpeningHeight = 209, IconJumpBoard = 210 };
    // Item data of a grid row without a list entry.
    static constexpr LPARAM NoEntry = 9999;

    explicit CCheckInRoundDlg(CWnd* parent = nullptr);
    ~CCheckInRoundDlg() override;

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void SetUpGrid();
    void FillGrid();

    void OnAll();
    void OnClear();
    void OnJumpBoard();
    void OnOpeningHeight();

    CVextraDoc* m_pDoc = nullptr;
    int m_eventIndex = -1;
    int m_roundIndex = -1;
    CVXEvent* m_pEvent = nullptr;
    CVXRound* m_pRound = nullptr;

    CGridCtrl m_grid;
    CButtonST m_openingHeight;
    CButtonST m_jumpBoard;

private:
    void OnGridClick(int row);
    CAthlete& EntryAthlete(int entry);
    // The list entry of the grid's focus cell, or -1 without a valid one.
    int FocusEntry() const;
    // True (after telling the official) when the flight cannot take a board or an opening height.
    bool FlightNotSetUp(int flight);
};
