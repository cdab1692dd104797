// The results, paging and display options of one scoreboard group, opened from the scoreboard
// preferences page. Integer settings go through the nodes' setters, check boxes are assigned;
// the hidden controls pass their settings through unchanged.
#pragma once

#include "platform/CDialog.h"

class KRGroup;

class CPreferencesScoreboardResultsDlg : public CDialog {
public:
    enum {
        IDD = 205,
        IdName = 1414,
        IdResultsLabel = 1416,
        IdResultsOff = 1415,
        IdResultsManual = 1421,
        IdAllowLabel = 1422,
        IdAllowIndividual = 1417,
        IdAllowStandings = 1418,
        IdAllowBoth = 1419,
        IdPaging = 1278,
        IdSizeLabel = 1317,
        IdSize = 1085,
        IdTimeLabel = 1318,
        IdTime = 1086,
        IdMaxLabel = 1321,
        IdMax = 1088,
        IdIncludeFirst = 1279,
        IdAffilAbbr = 1280,
        IdAutoDisplayMark = 1281,
        IdAutoDisplayNext = 1282,
        IdAutoConvert = 1283,
        IdConvertTimeLabel = 1319,
        IdConvertTime = 1087,
        IdSecondsLabel = 1320,
        IdOutputValid = 1284,
        IdOutputAthleteTimer = 1285,
    };

    // Built without a parent; the page sets the group and the name before running it.
    CPreferencesScoreboardResultsDlg();

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    void OnPaging();
    void OnAutoConvert();
    void OnAthleteTimer();
    void OnManual();
    void OnResultsOff();

    KRGroup* m_group = nullptr;
    CString m_name;
    int m_resultsMode = 0;
    int m_resultsAllow = 0;
};
