// "Add Flight": asks whether the selected round gets a further flight or its final; the caller
// adds what was chosen.
#pragma once

#include "platform/CNotFullScreenDialog.h"

class CVextraDoc;

class CAddFlightDlg : public CNotFullScreenDialog {
public:
    enum { IDD = 225, IdInfo = 1388, IdAddFlight = 1389, IdAddFinal = 1390 };

    explicit CAddFlightDlg(CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void OnAddFlight();
    void OnAddFinal();

    CVextraDoc* m_pDoc = nullptr;
    int m_eventIndex = -1;
    int m_roundIndex = -1;
    // IdAddFlight or IdAddFinal after the dialog; -1 when cancelled.
    int m_choice = -1;
};
