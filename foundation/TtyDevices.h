// The tty devices the system knows, each with what stands behind it, as udev lists them. The
// serial-port list (SerialPortList.h) decides from these which default COM ports are present.
#pragma once

#include <string>
#include <vector>

struct TtyDevice {
    std::string name;   // "ttyUSB0"
    std::string node;   // "/dev/ttyUSB0"
    std::string driver; // the driver of the first device above the tty that has one; empty when none
    bool hasParent = false; // a device stands behind the tty (virtual consoles have none)
    int uartType = -1;  // the serial core's port type; 0 when no UART answered; -1 when the tty has none
};

class CTtyDeviceList {
public:
    // Every device of the tty subsystem; empty when udev cannot be asked.
    static std::vector<TtyDevice> List();
    // What names the device behind a node whatever number it gets: its /dev/serial/by-id name,
    // else its serial number; empty when udev knows neither (or not the node).
    static std::string IdentityOf(const std::string& node);
};
