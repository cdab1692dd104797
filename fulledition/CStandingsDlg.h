// The standings screen (dialog 189 with tool bar 258 and menu 131): the ranked standings of a
// flight or of its whole round, unit conversion, standings to the scoreboards, and two selection
// tasks: an athlete of the round added to its final, and tied athletes of a height event chosen
// for a jump-off, which creates the jump-off flight. Modal and resizable.
#pragma once

#include "app/CToolbarDialog.h"
#include "foundation/CArrayEx.h"
#include "platform/CGridCtrl.h"
#include "platform/CMenu.h"

class CAthlete;
class CVextraDoc;
class CVXFlight;

class CStandingsDlg : public CToolbarDialog {
public:
    enum { IDD = 189, IdGrid = 1199, IdQualifiedCount = 1085, IdQualifiedLabel = 1377, IdFlightEvent = 1071,
           IdHeading = 1378, BarId = 258, MenuId = 131 };
    enum { CmdClose = 1200, CmdConvert = 1201, CmdSendStandings = 32869, CmdSetupJumpOff = 32799,
           CmdMessage = 32895, CmdInitialize = 32805, CmdStop = 32806 };
    enum Mode { ModeStandings = 0, ModeAddToFinal = 1, ModeJumpOff = 2 };
    // Item data of a grid row beyond the rows array.
    static constexpr int NoRow = 9999;

    explicit CStandingsDlg(CWnd* parent = nullptr);

    CVextraDoc* m_pDoc = nullptr;
    int m_eventIndex = -1;
    int m_roundIndex = -1;
    int m_flightIndex = -1;
    int m_mode = ModeStandings;

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;
    bool PreTranslateMessage(MSG* msg) override;
    bool OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnSize(UINT type, int cx, int cy) override;

    void RebuildGrid(int rows);
    void FillGrid();
    void ToggleView();
    void LayoutChild(CWnd* child, int dx, int dy);

    CGridCtrl& Grid() { return m_grid; }
    const CArrayEx<int>& Rows() const { return m_rows; }
    const CArrayEx<int>& JumpOffSelection() const { return m_jumpOffSelection; }
    bool IsFlightView() const { return m_flightView; }
    int TemporaryFlight() const { return m_tempFlight; }

private:
    CVXFlight& Flight();
    bool IsHeightRound();
    bool ScoreboardLoaded() const;
    CAthlete& RowAthlete(int ref);
    CString BestMarkText(const CAthlete& athlete, int ref);
    void CollectFlightRows(int rankType);
    void CollectRoundRows();
    void CollectFinalCandidates();
    void RemoveTemporaryFlight();
    void CreateJumpOffFlight();

    void OnCloseCommand();
    void OnConvert();
    void OnSendStandings();
    void OnSetupJumpOff();
    void OnMessage();
    void OnInitialize();
    void OnStop();
    void OnFlightEvent();
    void OnGridClick(NMHDR* hdr, LRESULT* result);
    void OnUpdateConvert(CCmdUI* ui);
    void OnUpdateClose(CCmdUI* ui);
    void OnUpdateSetupJumpOff(CCmdUI* ui);
    void OnUpdateSendStandings(CCmdUI* ui);
    void OnUpdateMessage(CCmdUI* ui);
    void OnUpdateInitialize(CCmdUI* ui);
    void OnUpdateStop(CCmdUI* ui);

    CGridCtrl m_grid;
    CMenu m_menu;
    CAccelTable m_accel;
    CArrayEx<int> m_rows;
    CArrayEx<int> m_jumpOffSelection;
    bool m_flightView = true;
    int m_tempFlight = -1;
    bool m_sendEnabled = true;
    bool m_convertEnabled = true;
    bool m_closeEnabled = true;
    bool m_ready = false;
    int m_lastWidth = 0;
    int m_lastHeight = 0;
    CString m_qualified;
};
