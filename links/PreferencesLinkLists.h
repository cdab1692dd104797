// The link controls that the laser and wind pages share: the connection list (no link, the free
// COM ports, the network), the serial parameter lists with their value mapping, the address and
// port edits, and the rule that shows the serial or the network controls. The connection list
// writes its choice into the configuration at once; the rest is written on OK.
#pragma once

#include <vector>

#include "foundation/CString.h"
#include "foundation/DecimalText.h"

class CDialog;
class CVextraDoc;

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

    // Fills the connection list (ports other devices hold left out, this device's own kept) and
    // the serial lists.
    void Fill(CVextraDoc* doc);
    // Selects every list and fills the edits from the configuration.
    void Select();
    // The connection list's new choice, written through the nodes' setters.
    void OnConnectionChanged();
    // Shows the serial or the network controls for the stored connection type.
    void ApplyEnableRule(bool state);
    // Writes the serial parameters, the address and the port.
    void Save();

    int StoredConnectionType() const;

private:
    CString Key(const char16_t* name) const;

    CDialog* m_page;
    CString m_group;
    LinkControlIds m_ids;
};
