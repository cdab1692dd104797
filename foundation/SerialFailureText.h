// What the official reads when a serial port does not open: the system's fixed text "Unable to
// open serial port", then the COM port, the device behind it and why, in words the official can
// act on (plug the adapter in, join a group that may use the device, close the other program,
// choose other line settings).
#pragma once

#include <cstdint>
#include <filesystem>

#include "foundation/CSerialPort.h"
#include "foundation/CString.h"

// The device a COM number reaches, as the official knows it: the target of a ports/ link, else
// the default device; empty when the number has none.
std::filesystem::path SerialDeviceShown(int port);

// The group that owns the device ("dialout" on Debian when it cannot be read).
std::string SerialDeviceGroup(const std::filesystem::path& device);

// What to do when the user may not open the device: join the group that owns it where that group
// may read and write it, else give the dialout group access to it first.
CString SerialPermissionAdvice(const std::filesystem::path& device);

// "serial port COM7 (/dev/ttyUSB0)": the port and, when the number has one, the device behind it.
CString SerialPortAndDevice(int port);

// What follows "The connection to the device was lost." for a serial line: which port and device,
// and what to look at.
CString SerialLineLostText(int port);

// "Unable to open serial port COM7 (/dev/ttyUSB0): ..." with the reason; the rate and data bits
// name the settings a refusing device was given. A port this program holds itself names the
// holder ("Scoreboard 1 (COM5) of this program"); an empty holder means another program.
CString SerialOpenFailureText(int port, SerialFailure failure, uint32_t baud, int dataBits,
                              const CString& holder = CString());
