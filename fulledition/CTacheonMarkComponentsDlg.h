// The components of one mark measured with the total station, read-only (dialog 227): the
// control points' distances and angles, the target shot, the two calculated angles and the
// calculated distance.
#pragma once

#include "platform/CDialog.h"
#include "platform/CGridCtrl.h"

class CVextraDoc;

class CTacheonMarkComponentsDlg : public CDialog {
public:
    enum { IDD = 227, IdGrid = 1392, RowCount = 18 };

    explicit CTacheonMarkComponentsDlg(CWnd* parent = nullptr);

    CVextraDoc* m_pDoc = nullptr;
    int m_eventIndex = -1;
    int m_roundIndex = -1;
    int m_flightIndex = -1;
    int m_athleteIndex = -1;
    int m_markIndex = -1;

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    CGridCtrl& Grid() { return m_grid; }
    const CString& RowName(int row) const { return m_rowNames[row]; }

private:
    CGridCtrl m_grid;
    CString m_rowNames[RowCount];
};
