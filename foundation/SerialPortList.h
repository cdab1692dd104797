// The serial ports found on the machine, in ascending port order, offered by the preference
// pages. Built by EnumerateSerialPorts and emptied by FreeSerialPortList.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/CSerialPort.h"
#include "foundation/CString.h"
#include "foundation/KList.h"
#include "foundation/TtyDevices.h"

class CSerialPort::CSerialPortInfo : public KListItem {
public:
    explicit CSerialPortInfo(int port = 0, const CString& device = CString()) : m_port(port), m_device(device) {}

    int GetPortNumber() const { return m_port; }
    // The device the number stands for, as an official finds it ("ttyUSB0", "pts/3"); may be empty.
    const CString& GetDeviceName() const { return m_device; }

private:
    int32_t m_port;
    // The item keeps its full shape; only the port number and the device are read.
    [[maybe_unused]] int32_t m_reserved = 0;
    [[maybe_unused]] int m_handle = -1; // never opened through the list
    CString m_device;
};

extern KList SerialPortList;

// Lists COM1, COM2, ...: ports 1 to 128 always, beyond that only while ports keep being found.
// A port is listed when a device stands behind it and it opens exclusively (it is closed again at
// once) or this program already holds it open: a COMn link in the data folder's ports/ folder
// counts wherever it points; a port of the default table only when the system lists its device as
// a real one (HasSerialDevice). The list is not emptied first.
void EnumerateSerialPorts();
void FreeSerialPortList();
// The list built anew: what the preferences show each time they open.
void RefreshSerialPortList();
// The port number of the item at the index, or 0.
int SerialPortNumberAt(int index);
// The index of the item with that port number, or -1.
int SerialPortIndexOf(int port);

// How a COM list shows a port: "COM33 (ttyUSB0)" when it is listed with its device, else "COM33"
// (a configured port whose device is missing stays shown by its number).
void FormatComPortLabel(int port, CString& out);
// The COM number a list entry stands for ("COM33 (ttyUSB0)" and "COM33" both give 33); 0 for any
// other text.
int ComPortOfLabel(const CString& text);

// Whether a tty device stands for a line: a virtual terminal has no device behind it, and a 8250
// port that no UART answered (listed on almost every PC as ttyS0 and up) has the serial core's
// port type 0.
bool HasSerialDevice(const TtyDevice& device);

// Where EnumerateSerialPorts learns the tty devices: the system's (CTtyDeviceList) unless set;
// tests set a machine of their own. Null restores the system's.
using TtyDeviceLister = std::vector<TtyDevice> (*)();
void SetTtyDeviceLister(TtyDeviceLister lister);

// What names the device a COM number reaches whatever number it gets, so that a board finds its
// own adapter again after adapters were plugged in another order: "id:" and udev's identity of
// the device (CTtyDeviceList::IdentityOf, asked about the device a link points at), else the path
// the number stands for; empty when nothing is there.
std::string SerialDeviceIdentity(const std::filesystem::path& device);

// The name an official finds an adapter by, from an identity of SerialDeviceIdentity: its link's
// name in /dev/serial/by-id/, as `ls -l /dev/serial/by-id/` shows it; empty when the identity has
// none (only a serial number, or a device path).
std::string SerialAdapterName(const std::string& identity);

// Where SerialDeviceIdentity learns udev's identity of a device node: the system's unless set;
// tests set records of their own. Null restores the system's.
using TtyIdentityLookup = std::string (*)(const std::string& node);
void SetTtyIdentityLookup(TtyIdentityLookup lookup);
