// The Database page of the preferences (187): the data source of the athlete look-up and its
// input folder. The results-server settings (update mode, code set, connection) are shown
// disabled and written back unchanged.
#pragma once

#include "links/CPreferencesPage.h"
#include "platform/Controls.h"

class CPreferencesDatabaseGeneralPage : public CPreferencesPage {
public:
    enum {
        IDD = 187,
        IdUpdateLabel = 1405,
        IdUpdateNever = 1404,
        IdUpdateEach = 1406,
        IdUpdateRound = 1407,
        IdUpdateAllFlights = 1460,
        IdLoadResults = 1461,
        IdCharModeLabel = 1400,
        IdSingleByte = 1401,
        IdUnicode = 1271,
        IdConnectionLabel = 1498,
        IdConnection = 1499,
        IdPortLabel = 1500,
        IdPort = 1501,
        IdAddressLabel = 1502,
        IdAddress = 1503,
        IdAllowSending = 1462,
        IdDataSourceLabel = 1453,
        IdFiles = 1402,
        IdSerialSource = 1403,
        IdInputLabel = 1452,
        IdInputFolder = 1085,
        IdBrowse = 1071,
    };

    CPreferencesDatabaseGeneralPage();

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool SaveSettings() override;

    int m_updateMode = 0;
    int m_charMode = 0;
    int m_dataSource = 0;
    int m_updateAllFlights = 0;
    int m_loadResults = 0;
    int m_allowSending = 0;
    CString m_address;
    CString m_port;
    CString m_inputFolder;

private:
    void OnUpdateNever();
    void OnUpdateEachOrRound();
    void OnConnectionChanged();
    void OnBrowse();
    void ApplyNetworkRule();

    CComboBox m_connection;
};
