// Adds an athlete to a flight or edits an athlete's ID, names and affiliation (dialog 140).
#pragma once

#include "platform/CCustomEditCtrl.h"
#include "platform/CDialog.h"

class CVextraDoc;

// Callers fill the public fields below before DoModal. The dialog changes the document only when
// it closes with IDOK.
class CAddEditAthleteDlg : public CDialog {
public:
    enum { IDD = 140, IdIdLabel = 1335, IdFirstLabel = 1336, IdLastLabel = 1337, IdAffiliationLabel = 1338,
           IdId = 1164, IdFirstName = 1130, IdLastName = 1129, IdAffiliation = 1131 };

    explicit CAddEditAthleteDlg(CWnd* parent = nullptr);

    // Required once OnOK gets past its checks, and in edit mode as soon as OnInitDialog runs;
    // without it the dialog throws CInvalidArgException.
    CVextraDoc* m_pDoc = nullptr;
    int m_eventIndex = -1;
    int m_roundIndex = -1;
    int m_flightIndex = -1;
    int m_athleteIndex = -1; // -1: a new athlete

    // Text bound to the four edit boxes by DDX_Text.
    CString m_id;
    CString m_firstName;
    CString m_lastName;
    CString m_affiliation;

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;

private:
    // Controls bound by DDX_Control to the same ids as the strings.
    CCustomEditCtrl m_idEdit;
    CCustomEditCtrl m_firstEdit;
    CCustomEditCtrl m_lastEdit;
    CCustomEditCtrl m_affiliationEdit;
};
