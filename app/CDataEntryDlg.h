// The on-screen keypad (dialog 190): one mark, wind or bar height typed with its keys or the
// keyboard. The entry rules live in CDataEntryEngine; this class is its window.
#pragma once

#include "app/CDataEntryEngine.h"
#include "platform/CButtonST.h"
#include "platform/CDialog.h"

class CDataEntryDlg : public CDialog, private CDataEntryHost {
public:
    enum { IDD = 190 };

    explicit CDataEntryDlg(CWnd* parent = nullptr);

    // The request (see CDataEntryEngine).
    CVextraDoc*& m_pDoc;
    int& m_eventIndex;
    int& m_roundIndex;
    int& m_flightIndex;
    int& m_athleteIndex;
    int& m_markIndex;
    bool& m_windMode;
    bool& m_startEmpty;
    bool& m_windGauge;
    bool& m_barHeightMode;
    CMark& m_mark;

    CMark GetMark() const { return m_engine.GetMark(); }
    CDataEntryEngine& Engine() { return m_engine; }

    bool OnInitDialog() override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;
    bool PreTranslateMessage(MSG* msg) override;
    void OnClose() override;

private:
    void FocusKey(int id);
    void OnEnterKey();
    // The mark recorded before the wind step of the same keypad goes to the boards.
    void PostRecordedMark();
    void OnOK() override {}
    void ShowEntry();
    void ArrangeKeys();

    // CDataEntryHost
    CString Text(const CString& path, const CString& fallback) override;
    bool EnterWindWithMark() override;
    void KeypadAlert(const CString& text) override;
    void LogMark(int eventNumber, int roundNumber, int flightNumber, const CString& eventName, const CAthlete& athlete,
                 const CMark& mark, int attemptNumber, EventTypeCode code, int units, bool wholeInch,
                 bool laser) override;
    void LogWind(int eventNumber, int roundNumber, int flightNumber, const CString& eventName, const CAthlete& athlete,
                 const CMark& mark, int attemptNumber, bool windGauge) override;
    void ValueRecorded() override;

    CDataEntryEngine m_engine;
    CFont m_displayFont;
};
