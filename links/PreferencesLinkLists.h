// The link controls that the laser and wind pages share: the connection list (no link, the free
// COM ports, the network), the serial parameter lists with their value mapping, the address and
// port edits, and the rule that shows the serial or the network controls. The connection list
// writes its choice into the configuration at once; the rest is written on OK.
#pragma once

#include <functional>
#include <vector>

#include "foundation/CString.h"
#include "foundation/DecimalText.h"
#include "platform/Resources.h"

class CDialog;

// List position <-> stored value of the serial lists.
int BaudRateIndex(int baud);  // a rate not listed shows 9600
int BaudRateAt(int index);    // no selection saves 9600
int DataBitsIndex(int bits);  // anything but 7 shows 8
int DataBitsAt(int index);
int ParityIndex(int parity);  // anything but none (2) shows even
int ParityAt(int index);
int StopBitsIndex(int stopBits); // anything but one (0) shows two
int StopBitsAt(int index);
int FlowControlIndex(int flow);  // anything but 0 and 1 shows XOn/XOff
int FlowControlAt(int index);


// What choosing an entry of a connection list stores.
struct ConnectionChoice {
    int connectionType = 0;
    bool setsPort = false;
    int comPort = 0;
};
ConnectionChoice ConnectionChoiceFor(int position, const CString& text);

class CComboBox;

// The network entries of a connection list.
CString NetworkConnectText();
CString NetworkListenText();
CString NetworkUdpText();

// Fills the serial parameter lists with their entries, in the order of the Index/At mappings above.
void FillSerialLists(CComboBox& baud, CComboBox& dataBits, CComboBox& parity, CComboBox& stopBits, CComboBox& flow);

// The position of a connection list that shows a stored connection type: a network entry, the
// port's "COMn" entry, or "<none>" (0) when no port is stored; -1 when the list lacks the entry.
int ConnectionSelection(const CComboBox& list, int connectionType, int comPort);

// The port-in-use test over the configuration: false when a device or scoreboard holds the port.
bool ComPortFreeInConfig(int port);

// Adds the COM entries of a connection list from the serial-port list, in port order, each shown
// with its device ("COM33 (ttyUSB0)"): the ports offered, and the page's own port (0: none). When
// the own port is configured but not listed (its device is missing, or this program holds it)
// it is still shown, by its number.
void AddComPortEntries(CComboBox& list, int ownPort, bool ownConfigured, const std::function<bool(int)>& offered);

// The link controls of a device page's template: the connection list at `top`, the serial lists in
// rows below it, and the network edits lying over the first two serial rows (one set or the other
// is shown). P names the controls IdConnectionLabel, IdConnection, IdBaudLabel, IdBaud and so on.
template <class P>
void AppendLinkItems(DialogTemplate& t, int labelWidth, int top)
{
    const int listX = 10 + labelWidth + 4;
    const DWORD list = WS_TABSTOP | WS_VSCROLL;
    const int row = top + 18; // the first serial row; the rows are 16 apart
    t.items.insert(t.items.end(), {
        {P::IdConnectionLabel, WndKind::Static, "Serial Port:", 10, top + 2, labelWidth, 10},
        {P::IdConnection, WndKind::ComboBox, "", listX, top, 150, 100, list},
        {P::IdBaudLabel, WndKind::Static, "Baud:", 10, row + 2, labelWidth, 10},
        {P::IdBaud, WndKind::ComboBox, "", listX, row, 80, 100, list},
        {P::IdDataBitsLabel, WndKind::Static, "Data Bits:", 10, row + 18, labelWidth, 10},
        {P::IdDataBits, WndKind::ComboBox, "", listX, row + 16, 80, 60, list},
        {P::IdParityLabel, WndKind::Static, "Parity:", 10, row + 34, labelWidth, 10},
        {P::IdParity, WndKind::ComboBox, "", listX, row + 32, 80, 60, list},
        {P::IdStopBitsLabel, WndKind::Static, "Stop Bits:", 10, row + 50, labelWidth, 10},
        {P::IdStopBits, WndKind::ComboBox, "", listX, row + 48, 80, 60, list},
        {P::IdFlowLabel, WndKind::Static, "Flow Control:", 10, row + 66, labelWidth, 10},
        {P::IdFlow, WndKind::ComboBox, "", listX, row + 64, 80, 60, list},
        {P::IdAddressLabel, WndKind::Static, "IP Address:", 10, row + 2, labelWidth, 10},
        {P::IdAddress, WndKind::Edit, "", listX, row, 100, 12, WS_TABSTOP | WS_BORDER},
        {P::IdPortLabel, WndKind::Static, "Port:", 10, row + 18, labelWidth, 10},
        {P::IdPort, WndKind::Edit, "", listX, row + 16, 60, 12, WS_TABSTOP | WS_BORDER | ES_NUMBER},
    });
}

struct LinkControlIds {
    int connection, baud, dataBits, parity, stopBits, flow, addressEdit, portNumber;
    std::vector<int> enabledByState; // enabled or disabled with the page
    std::vector<int> serial;         // serial parameter labels and lists
    std::vector<int> address;        // address label and edit
    std::vector<int> portEdit;       // port label and edit
};

class CPreferencesLinkLists {
public:
    // group: the device's communication group, e.g. "\Tacheon\Communication\".
    CPreferencesLinkLists(CDialog* page, const CString& group, LinkControlIds ids);

    // Fills the connection list (the ports offered, and this device's own) and the serial lists.
    void Fill(const std::function<bool(int)>& offered);
    // The connection list alone, filled again and showing the stored choice: a page shown again
    // leaves out what another page took meanwhile.
    void RefillConnections(const std::function<bool(int)>& offered);
    // Selects every list and fills the edits from the configuration.
    void Select();
    // The connection list's new choice, written through the nodes' setters.
    void OnConnectionChanged();
    // Shows the serial or the network controls for the stored connection type.
    void ApplyEnableRule(bool state);
    // Writes the serial parameters, the address and the port.
    void Save();

    int StoredConnectionType() const;
    // The COM port the device opens as the choice stands (0: none, or a network link).
    int HeldPort() const;

private:
    CString Key(const char16_t* name) const;
    void FillConnections(const std::function<bool(int)>& offered);
    void SelectConnection();

    CDialog* m_page;
    CString m_group;
    LinkControlIds m_ids;
};
