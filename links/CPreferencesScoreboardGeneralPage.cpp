/*
 * Lists the scoreboard configuration groups in a grid and edits the selected board's name,
 * scripts, code set and serial or network link in the controls beside it. ShowSelected loads a
 * group into the controls and makes it m_currentGroup, and StoreControls writes the controls back
 * into that group. Each change of selection, each new board and OK store first. The link being
 * edited lives in m_link, which ParseLinkSettings overwrites and FormatLinkSettings turns back
 * into text. A timer refreshes each board's status, deleted boards stay listed but greyed, and
 * HeldPorts reports to the sheet the ports the boards are set to.
 */
#include "links/CPreferencesScoreboardGeneralPage.h"

#include "app/AppFonts.h"
#include "app/CVextraAppBase.h"
#include "app/MarkDataShell.h"
#include "foundation/KRNode.h"
#include "foundation/SerialPortList.h"
#include "foundation/SerialSettingsString.h"
#include "links/CPreferencesScoreboardResultsDlg.h"
#include "links/CScoreboardMessageDlg.h"
#include "links/CScoreboards.h"
#include "links/DialogLabelTexts.h"
#include "links/PreferencesLinkLists.h"
#include "links/ScoreboardConfig.h"
#include "links/ScoreboardReach.h"
#include "links/SerialPortHolders.h"
#include "model/CVextraDoc.h"

namespace {

using Page = CPreferencesScoreboardGeneralPage;

// The serial and network controls share positions (the address sits where Data Bits is, the port
// where Baud is). EnableControls shows one set at a time.
const bool Registered = [] {
    DialogTemplate t;
    t.id = Page::IDD;
    t.caption = "Scoreboard";
    t.x = CPreferencesPage::PageX;
    t.y = CPreferencesPage::PageY;
    t.cx = CPreferencesPage::PageCx;
    t.cy = 196;
    const DWORD list = WS_TABSTOP | WS_VSCROLL;
    t.items = {
        // The list is as tall as the buttons leave, so that four boards, three of them saying why
        // they do not run (two lines each), show without a scroll bar.
        {Page::IdGrid, WndKind::Grid, "", 7, 7, 162, 109, WS_TABSTOP | WS_BORDER},
        {Page::IdNew, WndKind::PushButton, "New", 7, 121, 45, 14, WS_TABSTOP},
        {Page::IdDelete, WndKind::PushButton, "Delete", 56, 121, 45, 14, WS_TABSTOP},
        {Page::IdSettings, WndKind::PushButton, "Settings...", 105, 121, 67, 14, WS_TABSTOP},
        {Page::IdMessage, WndKind::PushButton, "Message...", 176, 121, 67, 14, WS_TABSTOP},
        {Page::IdNameLabel, WndKind::Static, "Name:", 175, 9, 50, 10},
        {Page::IdName, WndKind::Edit, "", 228, 7, 105, 12, WS_TABSTOP | WS_BORDER},
        {Page::IdResultScriptsLabel, WndKind::Static, "Result Scripts:", 175, 25, 158, 10},
        {Page::IdMetricLabel, WndKind::Static, "Metric:", 181, 39, 44, 10},
        {Page::IdMetric, WndKind::ComboBox, "", 228, 37, 105, 80, list | CBS_SORT},
        {Page::IdEnglishLabel, WndKind::Static, "English:", 181, 55, 44, 10},
        {Page::IdEnglish, WndKind::ComboBox, "", 228, 53, 105, 80, list | CBS_SORT},
        {Page::IdStandingsLabel, WndKind::Static, "Standings Script:", 181, 71, 44, 10},
        {Page::IdStandings, WndKind::ComboBox, "", 228, 69, 105, 80, list | CBS_SORT},
        {Page::IdCharModeLabel, WndKind::Static, "Code Set:", 175, 89, 50, 10},
        {Page::IdSingleByte, WndKind::RadioButton, "Single Byte", 228, 88, 105, 10, WS_GROUP | WS_TABSTOP | BS_AUTO},
        {Page::IdUnicode, WndKind::RadioButton, "Unicode", 228, 100, 105, 10, BS_AUTO},
        {Page::IdLinkLabel, WndKind::Static, "Serial:", 7, 145, 62, 10},
        {Page::IdLink, WndKind::ComboBox, "", 72, 143, 104, 90, list},
        {Page::IdDataBitsLabel, WndKind::Static, "Data Bits:", 7, 161, 62, 10},
        {Page::IdDataBits, WndKind::ComboBox, "", 72, 159, 80, 60, list},
        {Page::IdStopBitsLabel, WndKind::Static, "Stop Bits:", 7, 177, 62, 10},
        {Page::IdStopBits, WndKind::ComboBox, "", 72, 175, 80, 60, list},
        {Page::IdBaudLabel, WndKind::Static, "Baud:", 180, 145, 66, 10},
        {Page::IdBaud, WndKind::ComboBox, "", 248, 143, 71, 90, list},
        {Page::IdParityLabel, WndKind::Static, "Parity:", 180, 161, 66, 10},
        {Page::IdParity, WndKind::ComboBox, "", 248, 159, 71, 60, list},
        {Page::IdFlowLabel, WndKind::Static, "Flow Control:", 180, 177, 66, 10},
        {Page::IdFlow, WndKind::ComboBox, "", 248, 175, 71, 60, list},
        {Page::IdAddressLabel, WndKind::Static, "IP Address:", 7, 161, 62, 10},
        {Page::IdAddress, WndKind::Edit, "", 72, 159, 80, 12, WS_TABSTOP | WS_BORDER},
        {Page::IdPortLabel, WndKind::Static, "Port Number:", 180, 145, 66, 10},
        {Page::IdPort, WndKind::Edit, "", 248, 143, 71, 12, WS_TABSTOP | WS_BORDER | ES_NUMBER},
    };
    CResources::AddDialog(t);
    return true;
}();

// All keys read through this helper are relative to "\Strings\".
CString Text(const CString& key, const CString& fallback) { return ConfigText(CString(u"\\Strings\\") + key, fallback); }


// These two arrays are index-matched label and list pairs, shown and hidden together by
// EnableControls.
constexpr int kSerialLabels[] = {Page::IdBaudLabel, Page::IdDataBitsLabel, Page::IdParityLabel,
                                 Page::IdStopBitsLabel, Page::IdFlowLabel};
constexpr int kSerialLists[] = {Page::IdBaud, Page::IdDataBits, Page::IdParity, Page::IdStopBits, Page::IdFlow};

// An empty string when nothing is selected (position -1).
CString SelectedText(const CComboBox& list)
{
    const int sel = list.GetCurSel();
    return sel >= 0 ? list.GetLBText(sel) : CString();
}

} // namespace

CPreferencesScoreboardGeneralPage::CPreferencesScoreboardGeneralPage(CVextraDoc* doc) : CPreferencesPage(IDD)
{
    (void)Registered;
    SetDocument(doc);
    MapCommand(IdNew, &Page::OnNew);
    MapCommand(IdDelete, &Page::OnDelete);
    MapCommand(IdSettings, &Page::OnSettings);
    MapCommand(IdMessage, &Page::OnMessage);
    MapControl(CBN_SELCHANGE, IdLink, &Page::OnLinkChanged);
    // All three script lists share a handler that does nothing; their choices are only read by
    // StoreControls.
    MapControl(CBN_SELCHANGE, IdMetric, &Page::OnScriptChanged);
    MapControl(CBN_SELCHANGE, IdEnglish, &Page::OnScriptChanged);
    MapControl(CBN_SELCHANGE, IdStandings, &Page::OnScriptChanged);
    MapControl(EN_CHANGE, IdName, &Page::OnNameChanged);
}

void CPreferencesScoreboardGeneralPage::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IdGrid, m_grid);
    DDX_Control(pDX, IdName, m_name);
    DDX_Control(pDX, IdMetric, m_metricScript);
    DDX_Control(pDX, IdEnglish, m_englishScript);
    DDX_Control(pDX, IdStandings, m_standingsScript);
    DDX_Control(pDX, IdLink, m_linkList);
    DDX_Control(pDX, IdBaud, m_baudList);
    DDX_Control(pDX, IdDataBits, m_dataBitsList);
    DDX_Control(pDX, IdParity, m_parityList);
    DDX_Control(pDX, IdStopBits, m_stopBitsList);
    DDX_Control(pDX, IdFlow, m_flowList);
    DDX_Control(pDX, IdPort, m_portEdit);
    DDX_Control(pDX, IdAddress, m_addressEdit);
    // Only the code set is exchanged as a value: 0 for Single Byte, 1 for Unicode, by position in
    // the radio group.
    DDX_Radio(pDX, IdSingleByte, m_charMode);
}

bool CPreferencesScoreboardGeneralPage::PluginLoaded() const
{
    const CVextraAppBase* shell = MarkDataShell();
    return shell && shell->IsScoreboardLoaded();
}

bool CPreferencesScoreboardGeneralPage::OnInitDialog()
{
    CDialog::OnInitDialog();

    SetLabelTexts(this, u"\\Strings\\Dialogs\\Preferences\\Scoreboard\\", {
        {IdNew, u"New", u"New", false},
        {IdDelete, u"Delete", u"Delete", false},
        {IdNameLabel, u"Name", u"Name", true},
        {IdResultScriptsLabel, u"ResultScripts", u"Result Scripts", true},
        {IdMetricLabel, u"Metric", u"Metric", true},
        {IdEnglishLabel, u"English", u"English", true},
        {IdStandingsLabel, u"StandingsScript", u" Standings Script", true},
        {IdCharModeLabel, u"CharMode", u"Code Set", true},
        {IdSettings, u"Settings", u"Settings...", false},
        {IdMessage, u"Message", u"Message...", false},
    });
    SetLabelTexts(this, u"\\Strings\\CharMode\\", {
        {IdSingleByte, u"SingleByte", u"Single Byte", false},
        {IdUnicode, u"Unicode", u"Unicode", false},
    });
    SetLinkLabelTexts(this, {IdLinkLabel, IdBaudLabel, IdDataBitsLabel, IdParityLabel, IdStopBitsLabel, IdFlowLabel,
                             IdPortLabel, IdAddressLabel});
    for (CWnd* child : Children())
        child->SetFont(&NormalFont);
    SetIcon(127, false);
    SetWindowText(Text(u"Dialogs\\Preferences\\Scoreboard\\Title", u"Scoreboard"));

    // The standings script is not offered here.
    GetDlgItem(IdStandingsLabel)->ShowWindow(SW_HIDE);
    m_standingsScript.ShowWindow(SW_HIDE);

    // m_link starts from the configured defaults, so controls shown before any board is selected
    // have values.
    m_link.ReadDefaults(ConfigText(u"\\Scoreboards\\DefaultSerialPort", CString()),
                        ConfigText(u"\\Scoreboards\\DefaultNetworkPort", CString()));

    // Everything but the grid is disabled further down anyway; the later check then enables New or
    // disables the grid.
    if (!PluginLoaded())
        EnableControls(false);

    m_currentGroup = nullptr;
    // The fixed counts are cleared before the sizes are set and row 0 is then made the fixed
    // header. FillGrid rebuilds every row below it.
    m_grid.SetFixedRowCount(0);
    m_grid.SetFixedColumnCount(0);
    m_grid.SetColumnCount(2);
    m_grid.SetRowCount(1 + CountScoreboardConfigs());
    m_grid.SetFixedRowCount(1);
    m_grid.SetListMode(true);
    m_grid.SetSingleRowSelection(true);
    m_grid.SetEditable(false);
    m_grid.SetGridLines(0);
    m_grid.SetFont(&NormalFont);
    m_grid.SetItemText(0, 0, Text(u"Dialogs\\Preferences\\Scoreboard\\Title", u"Scoreboard"));
    m_grid.SetItemText(0, 1, Text(u"Dialogs\\Preferences\\Scoreboard\\Status", u"Status"));
    CRect client;
    m_grid.GetClientRect(&client);
    // For example, a client width of 300 pixels gives columns of 180 and 120.
    m_grid.SetColumnWidth(0, client.Width() * 60 / 100);
    m_grid.SetColumnWidth(1, client.Width() * 40 / 100);

    FillGrid();
    // Status is polled because a board's link can go up or down while the page is open; OnDestroy
    // stops the timer.
    SetTimer(StatusTimerId, StatusPeriodMs);

    for (KRString* script = NextScoreboardScript(nullptr); script; script = NextScoreboardScript(script)) {
        m_metricScript.AddString(script->m_value);
        m_englishScript.AddString(script->m_value);
        m_standingsScript.AddString(script->m_value);
    }
    // With CBS_SORT, position 0 is the alphabetically first script, and it stays shown until a
    // board's stored script is selected.
    m_metricScript.SetCurSel(0);
    m_englishScript.SetCurSel(0);
    m_standingsScript.SetCurSel(0);

    // Nothing is selected on opening, so this returns at once and m_currentGroup stays null.
    ShowSelected();
    FillPortList();
    EnableControls(false);

    if (PluginLoaded())
        GetDlgItem(IdNew)->EnableWindow(true);
    else
        m_grid.EnableWindow(false);
    UpdateData(false);
    return true;
}

void CPreferencesScoreboardGeneralPage::FillGrid()
{
    // Row r+1 is filled for configuration r, matching SelectedGroup's row - 1 mapping.
    while (m_grid.GetRowCount() > 1)
        m_grid.DeleteRow(m_grid.GetRowCount() - 1);
    const COLORREF grey = RGB(150, 150, 150);
    const int count = CountScoreboardConfigs();
    for (int i = 0; i < count; ++i) {
        KRGroup* group = ScoreboardConfigAt(i);
        if (!group)
            continue;
        const int row = m_grid.InsertRow(ListedName(group));
        m_grid.SetItemText(row, 0, ListedName(group));
        m_grid.SetItemText(row, 1, StatusText(group));
        m_grid.AutoSizeRow(row);
        for (int col = 0; col < 2; ++col) {
            m_grid.SetItemState(row, col, m_grid.GetItemState(row, col) | GVIS_READONLY);
            // Deleted boards are only flagged hidden, so they keep their row and are drawn grey.
            if (group->GetState() & KRSTATE_HIDDEN)
                m_grid.SetItemFgColour(row, col, grey);
        }
    }
    m_grid.SetFont(&NormalFont);
    m_grid.Invalidate();
}

CString CPreferencesScoreboardGeneralPage::ListedName(const KRGroup* group) const
{
    // The current board shows the name being typed, not the stored one, since the name is stored
    // only by StoreControls.
    if (group == m_currentGroup && m_name.IsCreated())
        return m_name.GetWindowText();
    return group->GetString(u"Name");
}

void CPreferencesScoreboardGeneralPage::OnNameChanged()
{
    // Filled for another row that is about to be shown: not this row's name.
    if (!m_currentGroup || SelectedGroup() != m_currentGroup)
        return;
    const int row = SelectedRow();
    const CString name = m_name.GetWindowText();
    // Leaving the row alone when the text already matches avoids a resize and a redraw.
    if (m_grid.GetItemText(row, 0) == name)
        return;
    m_grid.SetItemText(row, 0, name);
    m_grid.AutoSizeRow(row);
    m_grid.Invalidate();
}

// Running only while bytes sent now would reach the board; a board that cannot be reached says why.
CString CPreferencesScoreboardGeneralPage::StatusText(KRGroup* group) const
{
    const KRString* link = group->GetStringNode(u"SerialPort");
    // A board without a link node, or whose link node has a zero context, is reported as not
    // loaded before the scoreboards are asked.
    if (!link || link->m_context == 0)
        return Text(u"Dialogs\\Preferences\\Scoreboard\\NotLoaded", u"Not Loaded");
    ScoreboardLinkReport report;
    if (theScoreboards && theScoreboards->GetLinkReport(group, report) && report.up)
        return Text(u"Dialogs\\Preferences\\Scoreboard\\Running", u"Running");
    CString status = Text(u"Dialogs\\Preferences\\Scoreboard\\NotRunning", u"Not Running");
    const CString reason = theScoreboards ? ScoreboardFaultReason(report) : CString();
    // The reason goes on a second line, e.g. "Not Running\n(reason)", which is why the grid
    // auto-sizes rows.
    if (!reason.IsEmpty())
        status += CString(u"\n(") + reason + CString(u")");
    return status;
}

void CPreferencesScoreboardGeneralPage::RefreshStatus()
{
    const int count = CountScoreboardConfigs();
    int row = 1;
    bool changed = false;
    // Rows are matched to groups in the same order as FillGrid, with row 1 for the first group.
    for (int i = 0; i < count && row < m_grid.GetRowCount(); ++i) {
        KRGroup* group = ScoreboardConfigAt(i);
        if (!group)
            continue;
        const CString status = StatusText(group);
        if (m_grid.GetItemText(row, 1) != status) {
            m_grid.SetItemText(row, 1, status);
            m_grid.AutoSizeRow(row);
            changed = true;
        }
        ++row;
    }
    // Redraws only when a status text changed, so a timer tick with nothing new costs no repaint.
    if (changed)
        m_grid.Invalidate();
}

void CPreferencesScoreboardGeneralPage::OnTimer(UINT_PTR id)
{
    if (id == StatusTimerId)
        RefreshStatus();
    else
        CPreferencesPage::OnTimer(id);
}

void CPreferencesScoreboardGeneralPage::OnDestroy()
{
    // The timer is stopped before the window goes so that RefreshStatus is not called on a
    // destroyed grid.
    KillTimer(StatusTimerId);
    CPreferencesPage::OnDestroy();
}

int CPreferencesScoreboardGeneralPage::SelectedRow() const
{
    const CCellRange range = m_grid.GetSelectedCellRange();
    // The header row and an empty selection both count as no selection.
    if (!range.IsValid() || range.GetMinRow() < 1)
        return -1;
    return range.GetMinRow();
}

KRGroup* CPreferencesScoreboardGeneralPage::SelectedGroup() const
{
    const int row = SelectedRow();
    return row < 0 ? nullptr : ScoreboardConfigAt(row - 1);
}

void CPreferencesScoreboardGeneralPage::SelectRow(int row)
{
    // The shown controls are stored while m_currentGroup is still the board being left, before
    // ShowSelected replaces it.
    StoreControls();
    FillPortList();
    m_grid.SetSelectedRange(row, 0, row, 1);
    ShowSelected();
}

void CPreferencesScoreboardGeneralPage::ShowSelected()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    KRGroup* group = ScoreboardConfigAt(row - 1);
    // Selecting the shown board again keeps its unsaved edits instead of reloading stored values.
    if (group == m_currentGroup)
        return;
    if (group) {
        // A key missing from the group leaves its control showing the previous board's value.
        if (const KRString* name = group->GetStringNode(u"Name"))
            m_name.SetWindowText(name->m_value);
        const struct {
            CComboBox* list;
            const char16_t* key;
        } scripts[] = {{&m_metricScript, u"MetricScript"},
                       {&m_englishScript, u"EnglishScript"},
                       {&m_standingsScript, u"StandingsScript"}};
        for (const auto& s : scripts)
            if (const KRString* node = group->GetStringNode(s.key))
                s.list->SelectString(-1, node->m_value);
        if (const KRInt* mode = group->GetInt(u"CharMode"))
            m_charMode = mode->m_value;
        // The link controls are refreshed and enabled only for a group that has a link node.
        if (const KRString* link = group->GetStringNode(u"SerialPort")) {
            ParseLinkSettings(link->m_value);
            FillLinkLists();
            ShowLinkControls();
            EnableControls(true);
        }
    }
    m_currentGroup = group;
    // Pushes m_charMode to the radio buttons; the other controls were set directly.
    UpdateData(false);
}

void CPreferencesScoreboardGeneralPage::FillPortList()
{
    m_linkList.ResetContent();
    int ownPort = 0;
    if (KRGroup* group = SelectedGroup()) {
        if (const KRString* link = group->GetStringNode(u"SerialPort")) {
            // This overwrites m_link with the selected board's stored link, which is why
            // OnPageShown saves and restores m_link around this call.
            ParseLinkSettings(link->m_value);
            if (m_link.type > 0)
                ownPort = m_link.type;
        }
    }
    // The entry order is: none, the serial ports, then the three network entries at the end.
    m_linkList.AddString(Text(u"Dialogs\\Preferences\\Communication\\None", u"<none>"));
    // Serial ports are filtered through PortOffered, so a port held by another board or page is
    // left out.
    AddComPortEntries(m_linkList, ownPort, true, [this](int port) { return PortOffered(port); });
    m_linkList.AddString(NetworkConnectText());
    m_linkList.AddString(NetworkListenText());
    m_linkList.AddString(NetworkUdpText());
}

void CPreferencesScoreboardGeneralPage::FillLinkLists()
{
    FillSerialLists(m_baudList, m_dataBitsList, m_parityList, m_stopBitsList, m_flowList);
}

void CPreferencesScoreboardGeneralPage::ShowLinkControls()
{
    int position = 0;
    const KRGroup* group = SelectedGroup();
    const KRString* link = group ? group->GetStringNode(u"SerialPort") : nullptr;
    if (link) {
        ParseLinkSettings(link->m_value);
        position = ConnectionSelection(m_linkList, m_link.type, m_link.type > 0 ? m_link.type : 0);
    }
    m_linkList.SetCurSel(position);
    m_baudList.SetCurSel(BaudPosition(m_link.baud));
    m_dataBitsList.SetCurSel(DataBitsPosition(m_link.dataBits));
    m_parityList.SetCurSel(ParityPosition(m_link.parity));
    m_stopBitsList.SetCurSel(StopBitsPosition(m_link.stopBits));
    m_flowList.SetCurSel(FlowPosition(m_link.flow));
    m_addressEdit.SetWindowText(m_link.address);
    m_portEdit.SetWindowText(CString::Formatted(u"%ld", static_cast<long>(m_link.port)));
}

void CPreferencesScoreboardGeneralPage::ReadLinkControls()
{
    // The link type is not read here; OnLinkChanged sets it when the connection list changes.
    m_link.baud = BaudAtPosition(m_baudList.GetCurSel());
    m_link.dataBits = static_cast<uint8_t>(DataBitsAtPosition(m_dataBitsList.GetCurSel()));
    m_link.parity = ParityAtPosition(m_parityList.GetCurSel());
    m_link.stopBits = StopBitsAtPosition(m_stopBitsList.GetCurSel());
    m_link.flow = FlowAtPosition(m_flowList.GetCurSel());
    m_link.address = m_addressEdit.GetWindowText();
    // The port is the leading number of the text, kept to 16 bits; for example, "70000" becomes
    // 70000 & 0xFFFF = 4464.
    m_link.port = static_cast<uint16_t>(static_cast<uint32_t>(LeadingInt(m_portEdit.GetWindowText())) & 0xFFFFu);
}

void CPreferencesScoreboardGeneralPage::OnLinkChanged()
{
    const int position = m_linkList.GetCurSel();
    // The type is worked out from the chosen entry's position and text.
    m_link.type = LinkTypeFromEntry(position, SelectedText(m_linkList), NetworkConnectText(), NetworkListenText(),
                                    NetworkUdpText());
    // Re-enabling also decides again which set of link fields is visible for the new type.
    EnableControls(true);
}

void CPreferencesScoreboardGeneralPage::OnScriptChanged()
{
    // The choice is written by the next store.
}

void CPreferencesScoreboardGeneralPage::EnableControls(bool enable)
{
    // The grid is kept enabled in both cases so that a board can still be selected.
    for (CWnd* child : Children())
        if (child != &m_grid && child->GetDlgCtrlID() != IdGrid)
            child->EnableWindow(enable);

    const bool rowSelected = SelectedRow() >= 0;
    auto show = [this](int id, bool on) {
        if (CWnd* item = GetDlgItem(id))
            item->ShowWindow(on ? SW_SHOW : SW_HIDE);
    };
    // A negative type is a network link: the serial fields are hidden, the port is always shown,
    // and the address only for types -1 and -3.
    if (rowSelected && m_link.type < 0) {
        for (int id : kSerialLabels)
            show(id, false);
        for (int id : kSerialLists)
            show(id, false);
        const bool address = m_link.type == -1 || m_link.type == -3;
        show(IdAddressLabel, address);
        show(IdAddress, address);
        show(IdPortLabel, true);
        show(IdPort, true);
    } else {
        for (int id : kSerialLabels)
            show(id, true);
        for (int id : kSerialLists)
            show(id, true);
        for (int id : {IdAddressLabel, IdAddress, IdPortLabel, IdPort})
            show(id, false);
        // When no link is chosen (type 0) or no row is selected, the serial fields stay visible
        // but cannot be edited.
        if (m_link.type == 0 || !rowSelected) {
            for (int id : kSerialLabels)
                GetDlgItem(id)->EnableWindow(false);
            for (int id : kSerialLists)
                GetDlgItem(id)->EnableWindow(false);
        }
    }
}

void CPreferencesScoreboardGeneralPage::StoreControls()
{
    // Nothing is written before a board has been shown.
    if (!m_currentGroup)
        return;
    // Reads the code set from the radio buttons into m_charMode.
    UpdateData(true);
    if (KRString* name = m_currentGroup->GetStringNode(u"Name"))
        name->Set(m_name.GetWindowText());
    // Each value is written only where the group already has that node; missing keys are not
    // created.
    if (KRString* node = m_currentGroup->GetStringNode(u"MetricScript"))
        node->Set(SelectedText(m_metricScript));
    if (KRString* node = m_currentGroup->GetStringNode(u"EnglishScript"))
        node->Set(SelectedText(m_englishScript));
    if (KRString* node = m_currentGroup->GetStringNode(u"StandingsScript"))
        node->Set(SelectedText(m_standingsScript));
    if (KRInt* mode = m_currentGroup->GetInt(u"CharMode"))
        mode->Set(m_charMode);
    if (KRString* link = m_currentGroup->GetStringNode(u"SerialPort")) {
        ReadLinkControls();
        CString text;
        // When the settings cannot be formatted, the stored link text is kept unchanged.
        if (FormatLinkSettings(text))
            link->Set(text);
    }
}

bool CPreferencesScoreboardGeneralPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    NMHDR* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr && hdr->idFrom == IdGrid && hdr->code == NM_CLICK) {
        const NM_GRIDVIEW* view = reinterpret_cast<NM_GRIDVIEW*>(hdr);
        const int row = view->iRow;
        // Header and out-of-range rows are ignored. Base handling runs for every notification.
        if (row >= 1 && row < m_grid.GetRowCount()) {
            SelectRow(row);
            // FillGrid rebuilds the rows, so the selection is set again afterwards and scrolled
            // into view.
            FillGrid();
            m_grid.SetSelectedRange(row, 0, row, 1);
            m_grid.EnsureVisible(row, 0);
        }
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

void CPreferencesScoreboardGeneralPage::OnNew()
{
    // Without the scoreboards group nothing can be added, and the selection stays where it is.
    if (!AddScoreboardConfig())
        return;
    FillGrid();
    // Stores the board shown before, which is still m_currentGroup at this point.
    StoreControls();
    FillPortList();
    // A new board's network fields start from the defaults, not from the board shown before: that
    // board's port is taken by it (a second listener there could not open).
    m_link.ReadDefaults(ConfigText(u"\\Scoreboards\\DefaultSerialPort", CString()),
                        ConfigText(u"\\Scoreboards\\DefaultNetworkPort", CString()));
    const int last = m_grid.GetRowCount() - 1;
    m_grid.SetSelectedRange(last, 0, last, 1);
    ShowSelected();
    m_grid.EnsureVisible(last, 0);
}

void CPreferencesScoreboardGeneralPage::OnDelete()
{
    if (SelectedRow() < 0) {
        ProgramAlert(u"MakeSelection", u"Please make a selection.", MB_OK);
        return;
    }
    if (KRGroup* group = SelectedGroup()) {
        // The group is only flagged hidden, not removed: it stays in the grid greyed out, and
        // HeldPorts ignores it.
        group->KSetFlag(KRSTATE_HIDDEN, true);
        FillGrid();
    }
}

void CPreferencesScoreboardGeneralPage::OnSettings()
{
    if (SelectedRow() < 0) {
        ProgramAlert(u"MakeSelection", u"Please make a selection.", MB_OK);
        return;
    }
    CPreferencesScoreboardResultsDlg dlg;
    // The dialog gets the current board and its unsaved name.
    dlg.m_group = m_currentGroup;
    dlg.m_name = m_name.GetWindowText();
    dlg.DoModal();
}

void CPreferencesScoreboardGeneralPage::OnMessage()
{
    CScoreboardMessageDlg dlg;
    dlg.DoModal();
}

bool CPreferencesScoreboardGeneralPage::SaveSettings()
{
    // StoreControls does nothing when no board has been shown, so OK stores nothing then.
    ReadLinkControls();
    StoreControls();
    return true;
}

// Returns without undoing anything already written to the groups when the selection changed.
bool CPreferencesScoreboardGeneralPage::CancelSettings() { return true; }

void CPreferencesScoreboardGeneralPage::OnPageShown()
{
    // Only the shown board's port choice needs rebuilding; otherwise the list is rebuilt on the
    // next selection.
    if (!m_currentGroup || SelectedGroup() != m_currentGroup)
        return;
    // The unsaved connection choice is kept across FillPortList, which reparses the stored link,
    // and is selected again in the rebuilt list of free ports.
    const ScoreboardLinkSettings chosen = m_link;
    FillPortList();
    m_link = chosen;
    m_linkList.SetCurSel(ConnectionSelection(m_linkList, m_link.type, m_link.type > 0 ? m_link.type : 0));
}

CString CPreferencesScoreboardGeneralPage::BoardName(int row, const KRGroup* group) const
{
    // As in ListedName, the current board uses the name being typed.
    return ScoreboardBoardName(row, group == m_currentGroup && m_name.IsCreated() ? m_name.GetWindowText()
                                                                                 : group->GetString(u"Name"));
}

void CPreferencesScoreboardGeneralPage::HeldPorts(std::vector<PreferencesHeldPort>& out) const
{
    const int count = CountScoreboardConfigs();
    for (int i = 0; i < count; ++i) {
        const KRGroup* group = ScoreboardConfigAt(i);
        // A deleted board opens nothing.
        if (!group || (group->GetState() & KRSTATE_HIDDEN) != 0)
            continue;
        const KRString* link = group->GetStringNode(u"SerialPort");
        if (!link)
            continue;
        int port = 0;
        // For the shown board, the unsaved type in m_link counts, since it is the one written on
        // OK.
        if (group == m_currentGroup)
            port = m_link.type; // the choice shown, written on OK
        else
            ParseSerialPortNumber(link->m_value, port);
        // Only positive values, which are serial ports, are reported; none (0) and network types
        // are skipped. The row number given is i + 1, matching the grid.
        if (port > 0)
            out.push_back({port, BoardName(i + 1, group)});
    }
}
