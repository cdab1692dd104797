/*
 * Names the part of this program that holds a serial device, in the official's own terms.
 * SerialPortHolderText asks CSerialPort::HeldHereAs for the COM number this program opened the
 * device by. DeviceOn looks that number up, first among the scoreboards' configured serial ports,
 * then the station, its encoder and the wind gauge. ScoreboardBoardName turns a board's row and
 * optional own name into its title. Every label comes from configuration text, with a built-in
 * fallback.
 */
#include "links/SerialPortHolders.h"

#include "app/MarkDataShell.h"
#include "foundation/CSerialPort.h"
#include "foundation/KRNode.h"
#include "foundation/SerialSettingsString.h"
#include "links/ScoreboardConfig.h"

namespace {

CString BoardTitle() { return ConfigText(u"\\Strings\\Dialogs\\Preferences\\Scoreboard\\Title", u"Scoreboard"); }

// The board's own name when it is not the one every new board gets.
CString OwnName(CString name)
{
    // Trimming first means a name of blanks, or the default name with padding, adds nothing to the
    // title.
    name.TrimLeft();
    name.TrimRight();
    const CString given = ConfigText(u"\\Strings\\Dialogs\\Preferences\\Scoreboard\\DefaultName", BoardTitle());
    return name == given ? CString() : name;
}

// The station's and the gauge's serial port as configured; 0 without a serial link.
int ConfiguredPort(const CString& group)
{
    // Both keys must exist, and only a positive connection type counts as serial; the default type
    // 0 and negative types give 0.
    const KRInt* type = ConfigRoot ? ConfigRoot->GetInt(group + u"ConnectionType") : nullptr;
    const KRInt* port = ConfigRoot ? ConfigRoot->GetInt(group + u"Serial\\ComPort") : nullptr;
    return type && port && type->m_value > 0 ? port->m_value : 0;
}

// The device configured on the COM number, by its name in the preferences; empty for none.
CString DeviceOn(int port)
{
    const int boards = CountScoreboardConfigs();
    // Boards are searched first, so a board sharing a COM number with the station or gauge is the
    // one named. Row i + 1 makes index 0 "Scoreboard 1".
    for (int i = 0; i < boards; ++i) {
        const KRGroup* group = ScoreboardConfigAt(i);
        int boardPort = 0;
        if (group && ParseSerialPortNumber(group->GetString(u"SerialPort"), boardPort) && boardPort == port)
            return ScoreboardBoardName(i + 1, group->GetString(u"Name"));
    }
    // The encoder is named by the station's title plus " encoder".
    const CString tacheon = ConfigText(u"\\Strings\\Dialogs\\Preferences\\Tacheon\\Title", u"Tacheon");
    if (ConfiguredPort(u"\\Tacheon\\Communication\\") == port)
        return tacheon;
    if (ConfiguredPort(u"\\Tacheon\\Encoder\\Communication\\") == port)
        return tacheon + u" encoder";
    if (ConfiguredPort(u"\\Wind\\Communication\\") == port)
        return ConfigText(u"\\Strings\\Dialogs\\Preferences\\Wind\\Title", u"Wind");
    return CString();
}

} // namespace

CString ScoreboardBoardName(int row, const CString& ownName)
{
    // A board whose own name equals the default name gets just "Scoreboard 2", with no
    // parentheses.
    CString name = CString::Formatted(u"%s %d", BoardTitle(), row);
    const CString own = OwnName(ownName);
    if (!own.IsEmpty())
        name += CString::Formatted(u" (%s)", own);
    return name;
}

CString SerialPortHolderText(int port)
{
    // A negative holder means this program holds nothing. A holder of 0, or a COM number no
    // configured device uses, still yields "this program", only without a device name.
    const int holder = CSerialPort::HeldHereAs(port);
    if (holder < 0)
        return CString();
    const CString device = holder > 0 ? DeviceOn(holder) : CString();
    if (device.IsEmpty())
        return u"this program";
    return CString::Formatted(u"%s (COM%d) of this program", device, holder);
}
