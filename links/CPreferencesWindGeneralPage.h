// The Wind page of the preferences (204): the wind-gauge module (names from the wind plug-in),
// manual or interval reading, and the link to the gauge. Choosing a module on a serial link
// writes that module's serial parameters at once.
#pragma once

#include "links/CPreferencesPage.h"
#include "links/PreferencesLinkLists.h"
#include "platform/Controls.h"

class CPreferencesWindGeneralPage : public CPreferencesPage {
public:
    enum {
        IDD = 204,
        IdDisable = 1285,
        IdModuleLabel = 1321,
        IdModule = 1286,
        IdModeLabel = 1322,
        IdManual = 1287,
        IdCustom = 1288,
        IdIntervalLabel = 1323,
        IdInterval = 1085,
        IdSeconds = 1324,
        IdConnectionLabel = 1504,
        IdConnection = 1505,
        IdBaudLabel = 1506,
        IdBaud = 1507,
        IdDataBitsLabel = 1508,
        IdDataBits = 1509,
        IdParityLabel = 1510,
        IdParity = 1511,
        IdStopBitsLabel = 1512,
        IdStopBits = 1513,
        IdFlowLabel = 1514,
        IdFlow = 1515,
        IdPortLabel = 1327,
        IdPort = 1516,
        IdAddressLabel = 1328,
        IdAddress = 1517,
    };

    CPreferencesWindGeneralPage();

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // A port another page's device took meanwhile is no longer offered.
    void OnPageShown() override;
    void HeldPorts(std::vector<PreferencesHeldPort>& out) const override;
    bool SaveSettings() override;

    int m_disable = 0;
    int m_manual = 0;
    int m_custom = 0;
    int m_module = -1;
    CString m_interval;

private:
    void OnDisableClicked();
    void OnManualClicked();
    void OnCustomClicked();
    void ManualTicked(bool ticked);
    void OnModuleChanged();
    void OnConnectionChanged();

    CButton m_manualBox;
    CButton m_customBox;
    CComboBox m_moduleList;
    CPreferencesLinkLists m_link;
};
