/*
 * Builds the process-wide list of present COM ports and converts between port numbers, list
 * positions, labels and stable device identities. EnumerateSerialPorts gets its tty records from
 * the lister set in the process state, or from udev when none is set. It asks DeviceBehind whether
 * a device stands behind each number and keeps the numbers that probe open or that this program
 * already holds. The lister and identity lookup are process-wide pointers, so a setting lasts for
 * every caller until it is reset to null.
 */
#include "foundation/SerialPortList.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "foundation/DataFolder.h"
#include "foundation/SerialSettingsString.h"
#include "foundation/process/ProcessState.h"

KList SerialPortList;

namespace {

// The name of what a COMn link points at: below /dev/ the rest of the path ("pts/3"), elsewhere
// the file's name.
CString LinkedDeviceName(const std::filesystem::path& link)
{
    std::error_code ec;
    // A path that is not a link, or whose target cannot be read, gives an empty name.
    std::filesystem::path target = std::filesystem::read_symlink(link, ec);
    if (ec)
        return CString();
    // A relative target is read from the link's folder, so normalising folds its "..": link folder
    // /x/ports with target ../../dev/pts/3 gives /dev/pts/3.
    if (target.is_relative())
        target = link.parent_path() / target;
    target = target.lexically_normal();
    const std::string text = target.string();
    const std::string dev = "/dev/";
    // The size check keeps "/dev/" alone out of this branch; it falls to the file-name case.
    if (text.compare(0, dev.size(), dev) == 0 && text.size() > dev.size())
        return CString::FromUtf8(text.substr(dev.size()));
    return CString::FromUtf8(target.filename().string());
}

// Whether a device stands behind the port; device becomes its name.
bool DeviceBehind(int port, const std::vector<TtyDevice>& devices, CString& device)
{
    const std::filesystem::path path = CSerialPort::DevicePath(port);
    if (path.empty())
        return false;
    if (path.parent_path() == vx::PortsFolder()) {
        // A link counts wherever it points; opening it shows whether anything is there.
        device = LinkedDeviceName(path);
        return true;
    }
    // Other numbers match only a listed tty whose node is exactly the port's path; the first match
    // decides, and a match without a serial device ends the search with false.
    for (const TtyDevice& d : devices) {
        if (d.node != path.string())
            continue;
        if (!HasSerialDevice(d))
            return false;
        device = CString::FromUtf8(d.name);
        return true;
    }
    return false;
}

} // namespace

bool HasSerialDevice(const TtyDevice& device)
{
    // uartType -1 (no type attribute) counts as a device, so a ttyUSB0 passes while a silent ttyS0
    // with type 0 does not.
    if (!device.hasParent || device.node.empty())
        return false;
    return device.uartType != 0;
}

// One setting for the whole process: a board in the scoreboard plug-in asks the records the program asks.
void SetTtyDeviceLister(TtyDeviceLister lister) { vx::process::SetTtyDeviceLister(lister); }
// Like the lister, kept process-wide so that plug-in and program share one lookup.
void SetTtyIdentityLookup(TtyIdentityLookup lookup) { vx::process::SetTtyIdentityLookup(lookup); }

std::string SerialDeviceIdentity(const std::filesystem::path& device)
{
    if (device.empty())
        return {};
    std::error_code ec;
    // canonical follows every link, so a COMn link and its node ask about the same node; a
    // dangling link fails here and gives empty.
    const std::filesystem::path node = std::filesystem::canonical(device, ec);
    if (ec || !std::filesystem::exists(node, ec))
        return {};
    const TtyIdentityLookup lookup = vx::process::GetTtyIdentityLookup();
    // An empty identity falls back to the path as given, not the canonical one, and gets no "id:"
    // prefix.
    const std::string id = lookup ? lookup(node.string()) : CTtyDeviceList::IdentityOf(node.string());
    return id.empty() ? device.string() : "id:" + id;
}

std::string SerialAdapterName(const std::string& identity)
{
    const std::string byId = "id:/dev/serial/by-id/";
    if (identity.compare(0, byId.size(), byId) != 0)
        return {};
    const std::string name = identity.substr(byId.size());
    // "id:/dev/serial/by-id/usb-X-port0" gives "usb-X-port0"; an identity from a serial number
    // alone lacks the prefix and gives empty.
    return name.find('/') == std::string::npos ? name : std::string();
}

void EnumerateSerialPorts()
{
    const TtyDeviceLister lister = vx::process::GetTtyDeviceLister();
    const std::vector<TtyDevice> devices = lister ? lister() : CTtyDeviceList::List();
    // Numbers up to 128 are all tried; after that the first number with nothing found stops the
    // loop, so 129 and 130 present but 131 absent lists through 130.
    for (int port = 1;; ++port) {
        CString device;
        // A port this program holds (a running board's) is there, though it does not open again.
        if (DeviceBehind(port, devices, device) && (CSerialPort::Probe(port) || CSerialPort::IsHeldHere(port)))
            SerialPortList.Add(new CSerialPort::CSerialPortInfo(port, device));
        else if (port > 128)
            break;
    }
}

void FreeSerialPortList()
{
    SerialPortList.DeleteAll();
}

void RefreshSerialPortList()
{
    // Emptied first because EnumerateSerialPorts only appends; otherwise each refresh would list
    // every port again.
    FreeSerialPortList();
    EnumerateSerialPorts();
}

int SerialPortNumberAt(int index)
{
    auto* item = static_cast<CSerialPort::CSerialPortInfo*>(SerialPortList.GetAt(index));
    return item ? item->GetPortNumber() : 0;
}

int SerialPortIndexOf(int port)
{
    int index = 0;
    // Positions are counted from the head, matching GetAt's order; the first item with the number
    // wins.
    for (KListItem* item = SerialPortList.GetHead(); item; item = item->GetNext(), ++index)
        if (static_cast<CSerialPort::CSerialPortInfo*>(item)->GetPortNumber() == port)
            return index;
    return -1;
}

void FormatComPortLabel(int port, CString& out)
{
    FormatComPortName(port, out);
    auto* item = static_cast<CSerialPort::CSerialPortInfo*>(SerialPortList.GetAt(SerialPortIndexOf(port)));
    if (item && !item->GetDeviceName().IsEmpty())
        out += CString(u" (") + item->GetDeviceName() + CString(u")");
}

int ComPortOfLabel(const CString& text)
{
    const std::u16string& s = text.str();
    if (s.size() < 4 || s.compare(0, 3, u"COM") != 0)
        return 0;
    long long value = 0;
    size_t i = 3;
    // Digits stop being taken once the value reaches 100000, so "COM123456" gives 123456 but
    // "COM1234567" stops at the 7 and gives 0.
    for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9' && value < 100000; ++i)
        value = value * 10 + (s[i] - u'0');
    // No digit, or anything but a space after the digits ("COM3x"), gives 0; "COM33 (ttyUSB0)"
    // stops at the space and gives 33.
    if (i == 3 || (i < s.size() && s[i] != u' '))
        return 0;
    return static_cast<int>(value);
}
