// The laser set-up (dialog 194): prepares the current event for measuring with the total
// station. Throws get the circle radius (a throw kind from the list or the distance selector);
// every event gets the control points, a test measurement and the help pictures.
#pragma once

#include "platform/CDialog.h"

class CVextraDoc;
class CVXFlight;
class CVXRound;

class CSetupTacheonDlg : public CDialog {
public:
    enum { IDD = 194 };
    enum : int {
        IdEventLine = 1480,
        IdRadiusLabel = 1364,
        IdThrowList = 1173,
        IdRadius = 1071,
        IdSetControls = 1220,
        IdTestMeasure = 1223,
        IdTestResult = 1455,
        IdBack = 1221,
        IdFinish = 1222,
        IdHelp = 1075,
    };

    explicit CSetupTacheonDlg(CWnd* parent = nullptr);

    CVextraDoc* m_pDoc = nullptr;
    int m_event = 0;
    int m_round = 0;
    int m_flight = 0;

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCancel() override;

    void OnSelChangeThrowList();
    void OnRadius();
    void OnSetControls();
    void OnHelp();
    void OnTestMeasure();
    void OnBack();
    void OnFinish();

    CListBox m_throwList;

    // The default circle radius of a throw in metres, or -1 for an event without one.
    static double DefaultCircleRadius(uint32_t eventType);
    // The event line both set-up dialogs show: "name (event,round,flight)".
    static CString EventLine(CVextraDoc* doc, int event, int round, int flight);

private:
    CVXRound& Round();
    CVXFlight& Flight();
    // Stores a radius given in metres, in the flight's units.
    void StoreRadius(double metres);
    void ShowRadius();
};
