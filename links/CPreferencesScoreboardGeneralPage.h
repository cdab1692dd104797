// The Scoreboard tab of the preferences: the numbered scoreboard groups in a grid with their
// state, and the selected group's name, result scripts, link and code set. It writes each group
// when the selection leaves it and when the dialog is confirmed; integer and string settings go
// through the nodes' setters so that a running scoreboard picks them up at once.
#pragma once

#include "links/CPreferencesPage.h"
#include "links/ScoreboardLinkSettings.h"
#include "platform/CCustomEditCtrl.h"
#include "platform/CGridCtrl.h"

class CVextraDoc;
class KRGroup;

class CPreferencesScoreboardGeneralPage : public CPreferencesPage {
public:
    enum {
        IDD = 202,
        IdGrid = 1410,
        IdNew = 1278,
        IdDelete = 1280,
        IdNameLabel = 1411,
        IdName = 1085,
        IdResultScriptsLabel = 1313,
        IdMetricLabel = 1314,
        IdMetric = 1276,
        IdEnglishLabel = 1315,
        IdEnglish = 1287,
        IdStandingsLabel = 1316,
        IdStandings = 1286,
        IdLinkLabel = 1518,
        IdLink = 1519,
        IdBaudLabel = 1520,
        IdBaud = 1521,
        IdDataBitsLabel = 1529,
        IdDataBits = 1528,
        IdParityLabel = 1527,
        IdParity = 1533,
        IdStopBitsLabel = 1522,
        IdStopBits = 1523,
        IdFlowLabel = 1524,
        IdFlow = 1525,
        IdPortLabel = 1530,
        IdPort = 1531,
        IdAddressLabel = 1532,
        IdAddress = 1526,
        IdCharModeLabel = 1402,
        IdSingleByte = 1403,
        IdUnicode = 1404,
        IdSettings = 1412,
        IdMessage = 1277,
    };

    // The sheet hands over the document before it creates the page as its child.
    explicit CPreferencesScoreboardGeneralPage(CVextraDoc* doc = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    // Only the sheet calls these: OK writes the group shown; Cancel restores nothing.
    bool SaveSettings() override;
    bool CancelSettings() override;
    // The link list made again (the station or the gauge may have taken a port), keeping the choice.
    void OnPageShown() override;
    // Each board's port: the shown board's as chosen, the others' as stored.
    void HeldPorts(std::vector<PreferencesHeldPort>& out) const override;

    void OnNew();
    void OnDelete();
    void OnSettings();
    void OnMessage();
    void OnLinkChanged();
    void OnScriptChanged();
    // The list follows the Name as it is typed; the group gets it when the controls are stored.
    void OnNameChanged();

    void FillGrid();
    // The Status column made again: it follows each board's link while the page is open.
    void RefreshStatus();
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;
    enum { StatusTimerId = 46, StatusPeriodMs = 500 };
    void SelectRow(int row);
    void ShowSelected();
    bool ParseLinkSettings(const CString& text) { return m_link.Parse(text); }
    bool FormatLinkSettings(CString& out) const { return m_link.Format(out); }
    void FillPortList();
    void FillLinkLists();
    void ShowLinkControls();
    void ReadLinkControls();
    void EnableControls(bool enable);
    void StoreControls();

    // The first selected row below the header, or -1.
    int SelectedRow() const;
    KRGroup* CurrentGroup() const { return m_currentGroup; }
    const ScoreboardLinkSettings& LinkSettings() const { return m_link; }

    KRGroup* m_currentGroup = nullptr;
    int m_charMode = 0;
    ScoreboardLinkSettings m_link;

    CGridCtrl m_grid;
    CCustomEditCtrl m_name;
    CComboBox m_metricScript;
    CComboBox m_englishScript;
    CComboBox m_standingsScript;
    CComboBox m_linkList;
    CComboBox m_baudList;
    CComboBox m_dataBitsList;
    CComboBox m_parityList;
    CComboBox m_stopBitsList;
    CComboBox m_flowList;
    CCustomEditCtrl m_portEdit;
    CCustomEditCtrl m_addressEdit;

private:
    CString StatusText(KRGroup* group) const;
    // The name the list shows for a group: what the Name field holds for the group shown.
    CString ListedName(const KRGroup* group) const;
    bool PluginLoaded() const;
    // "Scoreboard 2 (Infield)": the grid row and, unless it is the default one, the name.
    CString BoardName(int row, const KRGroup* group) const;
    KRGroup* SelectedGroup() const;
};
