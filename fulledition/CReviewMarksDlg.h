// Every athlete's marks of one flight in a read-only grid (dialog 2311, resizable).
#pragma once

#include "platform/CDialog.h"
#include "platform/CGridCtrl.h"

class CVextraDoc;

class CReviewMarksDlg : public CDialog {
public:
    enum { IDD = 2311, IdGrid = 1484 };

    explicit CReviewMarksDlg(CWnd* parent = nullptr);

    CVextraDoc* m_pDoc = nullptr;
    int m_eventIndex = -1;
    int m_roundIndex = -1;
    int m_flightIndex = -1;

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSize(UINT type, int cx, int cy) override;

    CGridCtrl& Grid() { return m_grid; }
    // "%s(%c)", "%s(%s %d)" or "%s(%d)": the event's name and the flight.
    static CString FlightLabel(const CString& eventName, int flightNumber, const CString& jumpOffText);

private:
    void FillGrid();

    CGridCtrl m_grid;
    int m_lastWidth = 0;
    int m_lastHeight = 0;
    bool m_ready = false;
};
