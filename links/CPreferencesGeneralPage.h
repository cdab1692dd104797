// The General page of the preferences (2134): the program's language with the request to write
// the language file, and "Enter Wind with Mark". The rulebook list and four further check boxes
// are hidden, yet carry their stored values and are written back on OK.
#pragma once

#include "links/CPreferencesPage.h"
#include "platform/Controls.h"

class CPreferencesGeneralPage : public CPreferencesPage {
public:
    enum {
        IDD = 2134,
        IdLanguageButton = 1308,
        IdLanguage = 1194,
        IdRestart = 1309,
        IdRulebookLabel = 1310,
        IdRulebook = 1195,
        IdEnterWind = 1196,
        IdShowNames = 1197,
        IdSendRetired = 1198,
        IdReorder = 1199,
        IdFullAffil = 1200,
    };

    CPreferencesGeneralPage();

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool SaveSettings() override;

    int m_language = -1;
    int m_rulebook = -1;
    int m_enterWind = 0;
    int m_showNames = 0;
    int m_sendRetired = 0;
    int m_reorder = 0;
    int m_fullAffil = 0;

private:
    void OnLanguageButton();
    void OnRulebookChanged();
    void ShowRulebookOptions(int rulebook);

    CComboBox m_languageList;
    CComboBox m_rulebookList;
};
