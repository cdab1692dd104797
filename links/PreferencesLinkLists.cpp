/*
 * Fills, selects and saves the connection and serial-settings combo boxes of a preferences page
 * for one configuration group. Free helpers map stored configuration values to list positions and
 * back, and CPreferencesLinkLists binds them to a page, a key prefix and control ids. Fill must
 * run before Select, because Select sets positions in the lists Fill builds. OnConnectionChanged
 * writes the connection straight into the configuration. Save writes the serial and network
 * fields.
 */
#include "links/PreferencesLinkLists.h"

#include "app/MarkDataShell.h"
#include "foundation/CStringEx.h"
#include "foundation/KRNode.h"
#include "foundation/SerialPortList.h"
#include "foundation/SerialSettingsString.h"
#include "links/ScoreboardConfig.h"
#include "platform/CDialog.h"
#include "platform/Controls.h"

namespace {

// List positions equal array indices, because FillSerialLists adds the rates in exactly this
// order.
const int kBaudRates[] = {300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600, 115200};
constexpr int kBaudCount = static_cast<int>(sizeof kBaudRates / sizeof kBaudRates[0]);
// Position of 9600 in kBaudRates, used as the fallback for unknown stored rates.
constexpr int kBaud9600 = 5;

const char16_t* const kConnect = u"\\Strings\\Network\\Connect";
const char16_t* const kListen = u"\\Strings\\Network\\Listen";
const char16_t* const kUdp = u"\\Strings\\Network\\UDP";

// Writes only to an integer node that GetInt returns. With no ConfigRoot or no node, the value is
// dropped silently.
void SetIntNode(const CString& path, int value)
{
    if (KRInt* node = ConfigRoot ? ConfigRoot->GetInt(path) : nullptr)
        node->Set(value);
}

CComboBox* Combo(CDialog* page, int id) { return static_cast<CComboBox*>(page->GetDlgItem(id)); }

} // namespace

CString NetworkConnectText() { return ConfigText(kConnect, u"network (connect)"); }
CString NetworkListenText() { return ConfigText(kListen, u"network (listen)"); }
CString NetworkUdpText() { return ConfigText(kUdp, u"network (UDP)"); }

// Item order in each list must match the index helpers below: data bits 7 then 8, parity None then
// Even, stop bits 1 then 2, flow None, RTS/CTS, XOn/XOff.
void FillSerialLists(CComboBox& baud, CComboBox& dataBits, CComboBox& parity, CComboBox& stopBits, CComboBox& flow)
{
    baud.ResetContent();
    for (int rate : kBaudRates)
        baud.AddString(ConfigText(CString::Formatted(u"\\Strings\\Serial\\BaudRates\\%d", rate),
                                  CString::Formatted(u"%d", rate)));
    parity.ResetContent();
    parity.AddString(ConfigText(u"\\Strings\\Serial\\Parity\\None", u"None"));
    parity.AddString(ConfigText(u"\\Strings\\Serial\\Parity\\Even", u"Even"));
    stopBits.ResetContent();
    stopBits.AddString(ConfigText(u"\\Strings\\Serial\\StopBits\\One", u"1"));
    stopBits.AddString(ConfigText(u"\\Strings\\Serial\\StopBits\\Two", u"2"));
    dataBits.ResetContent();
    dataBits.AddString(ConfigText(u"\\Strings\\Serial\\DataBits\\Seven", u"7"));
    dataBits.AddString(ConfigText(u"\\Strings\\Serial\\DataBits\\Eight", u"8"));
    flow.ResetContent();
    flow.AddString(ConfigText(u"\\Strings\\Serial\\FlowControl\\None", u"None"));
    flow.AddString(u"RTS/CTS");
    flow.AddString(u"XOn/XOff");
}

// Negative types pick a network entry by exact text. A zero port picks position 0, the none entry
// FillConnections adds first. Otherwise it picks the first entry whose label yields comPort. The
// result is -1 when nothing matches; FillConnections adds only the connect entry, so a stored -2
// or -3 selects nothing.
int ConnectionSelection(const CComboBox& list, int connectionType, int comPort)
{
    if (connectionType == -1)
        return list.FindStringExact(-1, NetworkConnectText());
    if (connectionType == -2)
        return list.FindStringExact(-1, NetworkListenText());
    if (connectionType == -3)
        return list.FindStringExact(-1, NetworkUdpText());
    if (comPort == 0)
        return 0;
    for (int i = 0; i < list.GetCount(); ++i)
        if (ComPortOfLabel(list.GetLBText(i)) == comPort)
            return i;
    return -1;
}

// Walks SerialPortList in its order, keeping ports offered accepts, but never skipping ownPort. A
// configured positive ownPort absent from the system list gets a plain COMn entry before the first
// listed port above it, or at the end. Example: ports 1, 3, 5 with own 4 gives COM1, COM3, COM4,
// COM5.
void AddComPortEntries(CComboBox& list, int ownPort, bool ownConfigured, const std::function<bool(int)>& offered)
{
    // Starts true when there is no own port to insert.
    bool ownShown = ownPort <= 0 || !ownConfigured;
    for (KListItem* item = SerialPortList.GetHead(); item; item = item->GetNext()) {
        const int port = static_cast<CSerialPort::CSerialPortInfo*>(item)->GetPortNumber();
        if (!ownShown && ownPort < port) {
            list.AddString(CString::Formatted(u"COM%ld", ownPort));
            ownShown = true;
        }
        if (port != ownPort && !offered(port))
            continue;
        CString label;
        FormatComPortLabel(port, label);
        list.AddString(label);
        // An own port present in the system list counts as shown through its formatted label.
        ownShown = ownShown || port == ownPort;
    }
    if (!ownShown)
        list.AddString(CString::Formatted(u"COM%ld", ownPort));
}

// Unknown rates fall back to 9600's position; for example 250 gives 5.
int BaudRateIndex(int baud)
{
    for (int i = 0; i < kBaudCount; ++i)
        if (kBaudRates[i] == baud)
            return i;
    return kBaud9600;
}

// Out-of-range positions, including -1 for no selection, give 9600.
int BaudRateAt(int index) { return index >= 0 && index < kBaudCount ? kBaudRates[index] : 9600; }
int DataBitsIndex(int bits) { return bits == 7 ? 0 : 1; }
int DataBitsAt(int index) { return index == 0 ? 7 : 8; }
// Stored 2 shows at position 0 and anything else at 1. ParityAt maps 1 to 0, so a stored value
// other than 0 or 2 becomes 0 after a save.
int ParityIndex(int parity) { return parity == 2 ? 0 : 1; }
int ParityAt(int index) { return index == 1 ? 0 : 2; }
// Stored values other than 0 show at position 1 and save back as 2.
int StopBitsIndex(int stopBits) { return stopBits == 0 ? 0 : 1; }
int StopBitsAt(int index) { return index == 1 ? 2 : 0; }
// Stored values other than 0 and 1 show at position 2 and save back as 5.
int FlowControlIndex(int flow) { return flow == 0 ? 0 : flow == 1 ? 1 : 2; }
int FlowControlAt(int index) { return index == 1 ? 1 : index == 2 ? 5 : 0; }

// Position 0 sets the port to the choice's default comPort. Network texts set only the type. Other
// labels read a decimal after their first three characters, so COM7 gives type 7 and port 7. Text
// shorter than three characters sets the port without a type.
ConnectionChoice ConnectionChoiceFor(int position, const CString& text)
{
    ConnectionChoice choice;
    if (position == 0) {
        choice.setsPort = true;
    } else if (text == NetworkConnectText()) {
        choice.connectionType = -1;
    } else if (text == NetworkListenText()) {
        choice.connectionType = -2;
    } else if (text == NetworkUdpText()) {
        choice.connectionType = -3;
    } else if (text.GetLength() < 3) {
        choice.setsPort = true;
    } else {
        const int port = ReadDecimal(text.Mid(3));
        choice.connectionType = port;
        choice.setsPort = true;
        choice.comPort = port;
    }
    return choice;
}

// A port is taken when any of the four device keys or any scoreboard's SerialPort string names it.
// boardPort starts at 0 before each parse.
bool ComPortFreeInConfig(int port)
{
    static const char16_t* const kDevicePorts[] = {
        u"\\Database\\Communication\\Serial\\ComPort",
        u"\\Tacheon\\Communication\\Serial\\ComPort",
        u"\\Tacheon\\Encoder\\Communication\\Serial\\ComPort",
        u"\\Wind\\Communication\\Serial\\ComPort",
    };
    for (const char16_t* key : kDevicePorts) {
        const KRInt* node = ConfigRoot ? ConfigRoot->GetInt(key) : nullptr;
        if (node && node->m_value == port)
            return false;
    }
    const int boards = CountScoreboardConfigs();
    for (int i = 0; i < boards; ++i) {
        KRGroup* board = ScoreboardConfigAt(i);
        if (!board)
            continue;
        int boardPort = 0;
        ParseSerialPortNumber(board->GetString(u"SerialPort"), boardPort);
        if (boardPort == port)
            return false;
    }
    return true;
}

CPreferencesLinkLists::CPreferencesLinkLists(CDialog* page, const CString& group, LinkControlIds ids)
    : m_page(page), m_group(group), m_ids(std::move(ids))
{
}

// The name is appended directly to m_group, with nothing inserted between them.
CString CPreferencesLinkLists::Key(const char16_t* name) const { return m_group + name; }

int CPreferencesLinkLists::StoredConnectionType() const { return ConfigInt(Key(u"ConnectionType"), 0); }

// Only a positive, serial connection type holds its port; network and none types hold no port.
int CPreferencesLinkLists::HeldPort() const
{
    return StoredConnectionType() > 0 ? ConfigInt(Key(u"Serial\\ComPort"), 0) : 0;
}

// The own port counts as configured only for a serial type. This keeps a port left over from a
// network setting out of the forced entry. Of the network entries, only connect is offered.
void CPreferencesLinkLists::FillConnections(const std::function<bool(int)>& offered)
{
    CComboBox* connection = Combo(m_page, m_ids.connection);
    connection->ResetContent();
    connection->AddString(ConfigText(u"\\Strings\\Dialogs\\Preferences\\Communication\\None", u"<none>"));
    const int own = ConfigInt(Key(u"Serial\\ComPort"), 0);
    AddComPortEntries(*connection, own, StoredConnectionType() > 0, offered);
    connection->AddString(NetworkConnectText());
}

void CPreferencesLinkLists::SelectConnection()
{
    CComboBox* connection = Combo(m_page, m_ids.connection);
    const int port = ConfigInt(Key(u"Serial\\ComPort"), 0);
    connection->SetCurSel(ConnectionSelection(*connection, StoredConnectionType(), port));
}

// Refilling clears the list and its selection, so the selection is restored from the stored
// configuration.
void CPreferencesLinkLists::RefillConnections(const std::function<bool(int)>& offered)
{
    FillConnections(offered);
    SelectConnection();
}

void CPreferencesLinkLists::Fill(const std::function<bool(int)>& offered)
{
    FillConnections(offered);
    FillSerialLists(*Combo(m_page, m_ids.baud), *Combo(m_page, m_ids.dataBits), *Combo(m_page, m_ids.parity),
                    *Combo(m_page, m_ids.stopBits), *Combo(m_page, m_ids.flow));
}

void CPreferencesLinkLists::Select()
{
    SelectConnection();

    Combo(m_page, m_ids.baud)->SetCurSel(BaudRateIndex(ConfigInt(Key(u"Serial\\BaudRate"), 9600)));
    Combo(m_page, m_ids.dataBits)->SetCurSel(DataBitsIndex(ConfigInt(Key(u"Serial\\DataBits"), 8)));
    Combo(m_page, m_ids.parity)->SetCurSel(ParityIndex(ConfigInt(Key(u"Serial\\Parity"), 2)));
    Combo(m_page, m_ids.stopBits)->SetCurSel(StopBitsIndex(ConfigInt(Key(u"Serial\\StopBits"), 0)));
    Combo(m_page, m_ids.flow)->SetCurSel(FlowControlIndex(ConfigInt(Key(u"Serial\\FlowControl"), 0)));

    m_page->SetDlgItemText(m_ids.addressEdit, ConfigText(Key(u"Network\\IPAddress"), CString()));
    m_page->SetDlgItemText(m_ids.portNumber, CString::Formatted(u"%ld", ConfigInt(Key(u"Network\\Port"), 0)));
}

// The choice is written to the configuration immediately rather than in Save. A choice without
// setsPort keeps the stored port.
void CPreferencesLinkLists::OnConnectionChanged()
{
    CComboBox* connection = Combo(m_page, m_ids.connection);
    const int position = connection->GetCurSel();
    if (position < 0)
        return;
    const ConnectionChoice choice = ConnectionChoiceFor(position, connection->GetLBText(position));
    SetIntNode(Key(u"ConnectionType"), choice.connectionType);
    if (choice.setsPort)
        SetIntNode(Key(u"Serial\\ComPort"), choice.comPort);
    ApplyEnableRule(true);
}

// Network types hide the serial controls and show the port edit; the address is hidden only for
// listen (-2). Serial and none types show the serial controls and hide the network ones, and none
// (0) also disables the serial controls. The enabledByState controls follow state first.
void CPreferencesLinkLists::ApplyEnableRule(bool state)
{
    auto each = [&](const std::vector<int>& ids, auto fn) {
        for (int id : ids)
            if (CWnd* item = m_page->GetDlgItem(id))
                fn(item);
    };
    each(m_ids.enabledByState, [&](CWnd* w) { w->EnableWindow(state); });
    const int type = StoredConnectionType();
    if (type < 0) {
        each(m_ids.serial, [](CWnd* w) { w->ShowWindow(SW_HIDE); });
        each(m_ids.address, [&](CWnd* w) { w->ShowWindow(type == -2 ? SW_HIDE : SW_SHOW); });
        each(m_ids.portEdit, [](CWnd* w) { w->ShowWindow(SW_SHOW); });
    } else {
        each(m_ids.serial, [](CWnd* w) { w->ShowWindow(SW_SHOW); });
        each(m_ids.address, [](CWnd* w) { w->ShowWindow(SW_HIDE); });
        each(m_ids.portEdit, [](CWnd* w) { w->ShowWindow(SW_HIDE); });
        if (type == 0)
            each(m_ids.serial, [](CWnd* w) { w->EnableWindow(false); });
    }
}

// An unselected list (position -1) saves its default: 9600, 8 data bits, parity 2, stop bits 0,
// flow 0.
void CPreferencesLinkLists::Save()
{
    SetIntNode(Key(u"Serial\\BaudRate"), BaudRateAt(Combo(m_page, m_ids.baud)->GetCurSel()));
    SetIntNode(Key(u"Serial\\DataBits"), DataBitsAt(Combo(m_page, m_ids.dataBits)->GetCurSel()));
    SetIntNode(Key(u"Serial\\Parity"), ParityAt(Combo(m_page, m_ids.parity)->GetCurSel()));
    SetIntNode(Key(u"Serial\\StopBits"), StopBitsAt(Combo(m_page, m_ids.stopBits)->GetCurSel()));
    SetIntNode(Key(u"Serial\\FlowControl"), FlowControlAt(Combo(m_page, m_ids.flow)->GetCurSel()));
    if (KRString* address = ConfigRoot ? ConfigRoot->GetStringNode(Key(u"Network\\IPAddress")) : nullptr)
        address->Set(m_page->GetDlgItemText(m_ids.addressEdit));
    // The connection type and COM port are not written here; OnConnectionChanged already stored
    // them.
    SetIntNode(Key(u"Network\\Port"), ReadDecimal(m_page->GetDlgItemText(m_ids.portNumber)));
}
