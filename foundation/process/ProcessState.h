// What the shared layers keep for the whole process. The program and every plug-in link their own
// hidden copy of the foundation, so a static there would exist once per module: a plug-in would
// note its open ports, or read the data folder, in a copy the program never sees. This state lives
// in libVXProcess.so in the program folder instead, one copy that every module loads.
// Only the foundation calls these; everything else goes through its classes.
#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

#include "foundation/TtyDevices.h"

#define VX_PROCESS_API __attribute__((visibility("default")))

namespace vx::process {

// Serial devices this process has open, by descriptor and device number, each with the COM number
// it was opened by (0: by its path).
VX_PROCESS_API void NoteHeldDevice(int fd, dev_t device, int port);
VX_PROCESS_API void ForgetHeldDevice(int fd);
// The COM number by which this process holds the device; -1 when it does not hold it.
VX_PROCESS_API int HeldDevicePort(dev_t device);

// The data folder set for this process; empty when none is set.
VX_PROCESS_API std::filesystem::path DataFolderOverride();
VX_PROCESS_API void SetDataFolderOverride(const std::filesystem::path& folder);

// Socket objects alive, counted as they are made and destroyed.
VX_PROCESS_API void CountSocket(int change);
VX_PROCESS_API int LiveSocketCount();

// The last socket error of the calling thread.
VX_PROCESS_API int& LastSocketError();

// Where the serial-port code learns the tty devices and their identities; null for the system's.
using TtyDeviceLister = std::vector<TtyDevice> (*)();
using TtyIdentityLookup = std::string (*)(const std::string& node);
VX_PROCESS_API void SetTtyDeviceLister(TtyDeviceLister lister);
VX_PROCESS_API TtyDeviceLister GetTtyDeviceLister();
VX_PROCESS_API void SetTtyIdentityLookup(TtyIdentityLookup lookup);
VX_PROCESS_API TtyIdentityLookup GetTtyIdentityLookup();

// Waits for an instrument (a device driver's pauses, a station link's wait for a reply): once the
// process is closing they are over, those under way and those to come. A descriptor readable from
// then on, for a poll beside the device's own (-1 when it could not be made).
VX_PROCESS_API int DeviceWaitsEndedFd();
VX_PROCESS_API void EndDeviceWaits();
VX_PROCESS_API void RestoreDeviceWaits();

} // namespace vx::process
