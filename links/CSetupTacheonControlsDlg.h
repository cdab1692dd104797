// The control-point set-up (dialog 195): measures the near and far control points of the total
// station and, for a horizontal jump, each further board's offset from the first board. The
// values live in the configuration tree; OK writes the configuration file. Every step is logged.
#pragma once

#include "platform/CButtonST.h"
#include "platform/CDialog.h"

class CVextraDoc;
class CVXFlight;
class CVXRound;

class CSetupTacheonControlsDlg : public CDialog {
public:
    enum { IDD = 195 };
    enum : int {
        IdEventLine = 1481,
        IdBoardList = 1173,
        IdNear = 1225,
        IdFar = 1226,
        IdDistanceLabel = 1358,
        IdDistance = 1227,
        IdAngleLabel = 1359,
        IdAngle = 1086,
        IdSet = 1071,
        IdReset = 1072,
    };

    explicit CSetupTacheonControlsDlg(CWnd* parent = nullptr);

    CVextraDoc* m_pDoc = nullptr;
    int m_event = 0;
    int m_round = 0;
    int m_flight = 0;
    bool m_near = true;
    COLORREF m_highlight = RGB(0, 255, 0);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    void OnNear();
    void OnFar();
    void OnSelChangeBoardList();
    void OnSet();
    void OnReset();

    CListBox m_boardList;
    CButtonST m_nearButton;
    CButtonST m_farButton;

private:
    CVXRound& Round();
    CVXFlight& Flight();
    bool IsJump();
    bool IsThrow();
    // "Near" or "Far": the point the angle and distance show.
    CString PointGroup();
    void ShowAngle();
    void ShowDistance();
    void ShowBoard(int board);
    void ShowDistanceOrBoard();
    void SetHighlight();
    CString DistanceText(double value);
    void Log(const CString& line);
};

// Adds the control points' keys to the built-in defaults; call before the tree is built.
void RegisterTacheonControlDefaults();
