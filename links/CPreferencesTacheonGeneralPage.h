// The laser page of the preferences (203): instrument model and measuring method (names from
// the laser plug-in), the link to the instrument, the jump-board prompt and the transfer timer.
#pragma once

#include "links/CPreferencesPage.h"
#include "links/PreferencesLinkLists.h"
#include "platform/Controls.h"

class CPreferencesTacheonGeneralPage : public CPreferencesPage {
public:
    enum {
        IDD = 203,
        IdDisable = 1270,
        IdModelLabel = 1311,
        IdModel = 1271,
        IdMethodLabel = 1312,
        IdMethod = 1272,
        IdConnectionLabel = 1315,
        IdConnection = 1497,
        IdBaudLabel = 1316,
        IdBaud = 1498,
        IdDataBitsLabel = 1317,
        IdDataBits = 1499,
        IdParityLabel = 1318,
        IdParity = 1500,
        IdStopBitsLabel = 1319,
        IdStopBits = 1501,
        IdFlowLabel = 1320,
        IdFlow = 1502,
        IdPortLabel = 1321,
        IdPort = 1493,
        IdAddressLabel = 1322,
        IdAddress = 1494,
        IdPromptJump = 1274,
        IdTimerLabel = 1313,
        IdTimer = 1492,
    };

    CPreferencesTacheonGeneralPage();

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // A port another page's device took meanwhile is no longer offered.
    void OnPageShown() override;
    void HeldPorts(std::vector<PreferencesHeldPort>& out) const override;
    bool SaveSettings() override;

    int m_disable = 0;
    int m_promptJump = 0;
    int m_model = -1;
    int m_method = -1;
    CString m_timer;

private:
    void OnDisableClicked();
    void OnConnectionChanged();

    CComboBox m_modelList;
    CComboBox m_methodList;
    CPreferencesLinkLists m_link;
};
