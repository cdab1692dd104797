/*
 * A database preferences page. A dialog template, registered once during static initialization,
 * lays out its controls. OnInitDialog labels them from configured strings, loads the member fields
 * from configuration and pushes them to the controls with UpdateData(false). SaveSettings pulls
 * the controls back into the members and writes each to its configuration node. The results-server
 * controls are disabled, so they only show stored values. OnConnectionChanged writes the
 * connection type as soon as it changes, and ApplyNetworkRule reads that stored type back to show
 * or enable the address and port fields.
 */
#include "links/CPreferencesDatabaseGeneralPage.h"

#include "app/CFolderDialog.h"
#include "app/CVextraAppBase.h"
#include "app/MarkDataShell.h"
#include "foundation/KRNode.h"
#include "links/DialogLabelTexts.h"
#include "links/PreferencesLinkLists.h"

namespace {

using P = CPreferencesDatabaseGeneralPage;

// Runs once when this file's statics are initialized; the constructor only names Registered so
// that the variable is referenced. Each item gives a control id, its kind, its default text, then
// its position and size. WS_GROUP marks the first button of each of the three radio groups that
// DDX_Radio counts from.
const bool Registered = [] {
    DialogTemplate t;
    t.id = P::IDD;
    t.x = CPreferencesPage::PageX;
    t.y = CPreferencesPage::PageY;
    t.cx = CPreferencesPage::PageCx;
    t.cy = CPreferencesPage::PageCy;
    // Labels in a column wide enough for the normal font; the long check boxes take the page's width.
    t.items = {
        {P::IdUpdateLabel, WndKind::Static, "Database Update:", 10, 6, 200, 10},
        {P::IdUpdateNever, WndKind::RadioButton, "Never", 16, 18, 318, 10, WS_TABSTOP | WS_GROUP},
        {P::IdUpdateEach, WndKind::RadioButton, "After each throw/jump", 16, 30, 318, 10},
        {P::IdUpdateRound, WndKind::RadioButton, "After each round of throws/jumps or bar height change", 16, 42,
         318, 10},
        {P::IdUpdateAllFlights, WndKind::CheckBox,
         "Send results from all flights in the current round to the database", 10, 56, 324, 10, WS_TABSTOP},
        {P::IdLoadResults, WndKind::CheckBox,
         "Load results from all flights in the current round from the database", 10, 68, 324, 10, WS_TABSTOP},
        {P::IdCharModeLabel, WndKind::Static, "Code Set:", 10, 84, 66, 10},
        {P::IdSingleByte, WndKind::RadioButton, "Single-Byte", 80, 84, 76, 10, WS_TABSTOP | WS_GROUP},
        {P::IdUnicode, WndKind::RadioButton, "Unicode", 160, 84, 70, 10},
        {P::IdConnectionLabel, WndKind::Static, "Serial Port:", 10, 100, 66, 10},
        {P::IdConnection, WndKind::ComboBox, "", 80, 98, 110, 80, WS_TABSTOP | WS_VSCROLL},
        {P::IdPortLabel, WndKind::Static, "Port:", 196, 100, 64, 10},
        {P::IdPort, WndKind::Edit, "", 264, 98, 70, 12, WS_TABSTOP | WS_BORDER | ES_NUMBER},
        {P::IdAddressLabel, WndKind::Static, "IP Address:", 10, 116, 66, 10},
        {P::IdAddress, WndKind::Edit, "", 80, 114, 110, 12, WS_TABSTOP | WS_BORDER},
        {P::IdAllowSending, WndKind::CheckBox, "Allow sending loaded results back to the database", 10, 132, 324,
         10, WS_TABSTOP},
        {P::IdDataSourceLabel, WndKind::Static, "Data Source:", 10, 150, 66, 10},
        {P::IdFiles, WndKind::RadioButton, "Files", 80, 150, 60, 10, WS_TABSTOP | WS_GROUP},
        {P::IdSerialSource, WndKind::RadioButton, "Serial Port", 144, 150, 70, 10},
        {P::IdInputLabel, WndKind::Static, "Input Directory:", 10, 168, 120, 10},
        {P::IdInputFolder, WndKind::Edit, "", 10, 180, 268, 12, WS_TABSTOP | WS_BORDER},
        {P::IdBrowse, WndKind::PushButton, "Browse...", 284, 179, 50, 14, WS_TABSTOP},
    };
    CResources::AddDialog(t);
    return true;
}();

// One path shared by OnInitDialog, ApplyNetworkRule and OnConnectionChanged, so all three read and
// write the same node.
const char16_t* const kConnectionType = u"\\Database\\Communication\\ConnectionType";

// Each Store helper does nothing when there is no configuration root or no node at the path, so
// SaveSettings can write every value without checks. Any nonzero check state is stored as 1.
void StoreBool(const char16_t* path, int checked)
{
    if (KRBool* node = ConfigRoot ? ConfigRoot->GetBool(path) : nullptr)
        node->m_value = checked ? 1 : 0;
}

void StoreInt(const char16_t* path, int value)
{
    if (KRInt* node = ConfigRoot ? ConfigRoot->GetInt(path) : nullptr)
        node->Set(value);
}

void StoreString(const char16_t* path, const CString& value)
{
    if (KRString* node = ConfigRoot ? ConfigRoot->GetStringNode(path) : nullptr)
        node->Set(value);
}

// Gives an empty string when no shell is available; used to fill an input folder that is blank.
CString ProgramFolder()
{
    CVextraAppBase* shell = MarkDataShell();
    return shell ? shell->GetAppFolder() : CString();
}

} // namespace

// The Each and Round radio buttons share one handler, since choosing either one enables the two
// flight check boxes.
CPreferencesDatabaseGeneralPage::CPreferencesDatabaseGeneralPage() : CPreferencesPage(IDD)
{
    (void)Registered;
    MapCommand(IdUpdateNever, &CPreferencesDatabaseGeneralPage::OnUpdateNever);
    MapCommand(IdUpdateEach, &CPreferencesDatabaseGeneralPage::OnUpdateEachOrRound);
    MapCommand(IdUpdateRound, &CPreferencesDatabaseGeneralPage::OnUpdateEachOrRound);
    MapControl(CBN_SELCHANGE, IdConnection, &CPreferencesDatabaseGeneralPage::OnConnectionChanged);
    MapCommand(IdBrowse, &CPreferencesDatabaseGeneralPage::OnBrowse);
}

// Each DDX_Radio stores a zero-based index counted from the named first button of its group. For
// example, choosing Unicode gives m_charMode 1, and choosing the third update button gives
// m_updateMode 2. m_connection is bound as a control object, not exchanged as a value.
void CPreferencesDatabaseGeneralPage::DoDataExchange(CDataExchange* pDX)
{
    CPreferencesPage::DoDataExchange(pDX);
    DDX_Control(pDX, IdConnection, m_connection);
    DDX_Radio(pDX, IdUpdateNever, m_updateMode);
    DDX_Radio(pDX, IdSingleByte, m_charMode);
    DDX_Radio(pDX, IdFiles, m_dataSource);
    DDX_Check(pDX, IdUpdateAllFlights, m_updateAllFlights);
    DDX_Check(pDX, IdLoadResults, m_loadResults);
    DDX_Check(pDX, IdAllowSending, m_allowSending);
    DDX_Text(pDX, IdAddress, m_address);
    DDX_Text(pDX, IdPort, m_port);
    DDX_Text(pDX, IdInputFolder, m_inputFolder);
}

bool CPreferencesDatabaseGeneralPage::OnInitDialog()
{
    CPreferencesPage::OnInitDialog();
    const CString base = u"\\Strings\\Dialogs\\Preferences\\Database\\";
    const CString comm = u"\\Strings\\Dialogs\\Preferences\\Communication\\";
    SetItemText(IdUpdateLabel, base + u"Update", u"Database Update", true);
    SetItemText(IdUpdateNever, base + u"UpdateNever", u"Never");
    SetItemText(IdUpdateEach, base + u"UpdateEach", u"After each throw/jump");
    SetItemText(IdUpdateRound, base + u"UpdateRound", u"After each round of throws/jumps or bar height change");
    SetItemText(IdUpdateAllFlights, base + u"UpdateAllFlights",
                u"Send results from all flights in the current round to the database");
    SetItemText(IdLoadResults, base + u"LoadResults",
                u"Load results from all flights in the current round from the database");
    SetItemText(IdCharModeLabel, base + u"CharMode", u"Code Set", true);
    SetItemText(IdSingleByte, u"\\Strings\\CharMode\\SingleByte", u"Single Byte");
    SetItemText(IdUnicode, u"\\Strings\\CharMode\\Unicode", u"Unicode");
    LinkLabelIds linkLabels;
    linkLabels.connection = IdConnectionLabel;
    linkLabels.port = IdPortLabel;
    linkLabels.address = IdAddressLabel;
    SetLinkLabelTexts(this, linkLabels);
    SetItemText(IdAllowSending, base + u"AllowSendLoadedResults", u"Allow sending loaded results back to the database");
    SetItemText(IdDataSourceLabel, base + u"Datasource", u"Data Source:");
    SetItemText(IdFiles, base + u"Files", u"Files");
    SetItemText(IdSerialSource, base + u"SerialPort", u"Serial Port");
    SetItemText(IdInputLabel, base + u"InputDir", u"Input Directory:");
    SetItemText(IdBrowse, u"\\Strings\\General\\Browse", u"Browse...");
    ApplyPageLook();

    // This edition offers no results-server link: its settings are shown but not changed.
    for (int id : {IdConnectionLabel, IdConnection, IdAddressLabel, IdAddress, IdPortLabel, IdPort, IdUpdateLabel,
                   IdUpdateNever, IdUpdateEach, IdUpdateRound, IdUpdateAllFlights, IdLoadResults, IdCharModeLabel,
                   IdSingleByte, IdUnicode, IdAllowSending})
        EnableItem(id, false);

    // The Serial Port source button is hidden below, which leaves Files as the only data-source
    // button the user sees.
    m_dataSource = ConfigInt(u"\\Database\\DataSource", 0);
    m_inputFolder = ConfigText(u"\\General\\InputDirectory", CString());
    if (m_inputFolder.IsEmpty())
        m_inputFolder = ProgramFolder();
    ShowItem(IdSerialSource, false);

    m_updateMode = ConfigInt(u"\\Database\\UpdateMode", 0);
    m_updateAllFlights = ConfigBool(u"\\Database\\UpdateAllFlights", false);
    m_loadResults = ConfigBool(u"\\Database\\LoadResults", false);
    // With update mode Never (index 0), the flight check boxes start disabled, just as
    // OnUpdateNever disables them later.
    if (m_updateMode == 0) {
        EnableItem(IdUpdateAllFlights, false);
        EnableItem(IdLoadResults, false);
    }
    m_charMode = ConfigInt(u"\\Database\\CharMode", 0);
    m_allowSending = ConfigBool(u"\\Database\\AllowSendingLoadedResults", false);

    // The combo gets two entries, none and the network entry. ConnectionSelection picks the
    // selected position from the stored type and COM port.
    m_connection.ResetContent();
    m_connection.AddString(ConfigText(comm + u"None", u"<none>"));
    m_connection.AddString(NetworkConnectText());
    m_connection.SetCurSel(ConnectionSelection(m_connection, ConfigInt(kConnectionType, -1),
                                               ConfigInt(u"\\Database\\Communication\\Serial\\ComPort", 0)));
    m_address = ConfigText(u"\\Database\\Communication\\Network\\IPAddress", CString());
    // The port is kept as text for DDX_Text: a stored 5000 becomes "5000", and SaveSettings turns
    // it back into a number with ReadDecimal.
    m_port = CString::Formatted(u"%ld", ConfigInt(u"\\Database\\Communication\\Network\\Port", 0));

    ApplyNetworkRule();
    // This comes last so that the controls receive every member value set above.
    UpdateData(false);
    return true;
}

// Uses the stored type, not the combo. Type 0 disables the address and port fields. A negative
// type shows the port fields, and shows the address fields unless the type is -2; for example, -1
// shows all four. A positive type leaves the controls as they are.
void CPreferencesDatabaseGeneralPage::ApplyNetworkRule()
{
    const int type = ConfigInt(kConnectionType, -1);
    if (type == 0) {
        for (int id : {IdAddressLabel, IdAddress, IdPortLabel, IdPort})
            EnableItem(id, false);
    } else if (type < 0) {
        ShowItem(IdPortLabel, true);
        ShowItem(IdPort, true);
        ShowItem(IdAddressLabel, type != -2);
        ShowItem(IdAddress, type != -2);
    }
}

void CPreferencesDatabaseGeneralPage::OnUpdateNever()
{
    EnableItem(IdUpdateAllFlights, false);
    EnableItem(IdLoadResults, false);
}

void CPreferencesDatabaseGeneralPage::OnUpdateEachOrRound()
{
    EnableItem(IdUpdateAllFlights, true);
    EnableItem(IdLoadResults, true);
}

void CPreferencesDatabaseGeneralPage::OnConnectionChanged()
{
    const int position = m_connection.GetCurSel();
    if (position < 0)
        return;
    // The list holds "<none>" and the network entries only: no serial port is chosen here.
    const int type = ConnectionChoiceFor(position, m_connection.GetLBText(position)).connectionType;
    // Only types of zero or below are stored. After a positive type, ApplyNetworkRule still acts
    // on the type stored before.
    if (type <= 0)
        StoreInt(kConnectionType, type);
    ApplyNetworkRule();
}

void CPreferencesDatabaseGeneralPage::OnBrowse()
{
    // Reading the controls first keeps a folder the user typed in m_inputFolder, so a cancelled
    // dialog does not lose it. An empty field is filled with the program folder, which also
    // becomes the dialog's starting folder.
    UpdateData(true);
    CString start = GetDlgItemText(IdInputFolder);
    if (start.IsEmpty()) {
        start = ProgramFolder();
        SetDlgItemText(IdInputFolder, start);
    }
    CFolderDialog dialog(ConfigText(u"\\Strings\\Dialogs\\Preferences\\Database\\InputDir", u"Input Directory:"),
                         &start, this, 0x51);
    if (dialog.DoModal() == IDOK) {
        m_inputFolder = dialog.GetFolderPath();
        UpdateData(false);
    }
}

// If UpdateData(true) fails validation, nothing is written, yet true is still returned. Otherwise
// every member goes to its node. The connection type is not written here, because
// OnConnectionChanged stores it directly.
bool CPreferencesDatabaseGeneralPage::SaveSettings()
{
    if (!UpdateData(true))
        return true;
    StoreInt(u"\\Database\\UpdateMode", m_updateMode);
    StoreBool(u"\\Database\\UpdateAllFlights", m_updateAllFlights);
    StoreBool(u"\\Database\\LoadResults", m_loadResults);
    StoreInt(u"\\Database\\CharMode", m_charMode);
    StoreBool(u"\\Database\\AllowSendingLoadedResults", m_allowSending);
    StoreString(u"\\Database\\Communication\\Network\\IPAddress", m_address);
    StoreInt(u"\\Database\\Communication\\Network\\Port", ReadDecimal(m_port));
    StoreInt(u"\\Database\\DataSource", m_dataSource);
    StoreString(u"\\General\\InputDirectory", m_inputFolder);
    return true;
}
