// Waits for an instrument: a station's wake-up and clearing pauses, a link's wait before it
// closes, a socket's wait for a reply. A close from outside ends them, those under way at once and
// those to come, so the program ends within its bound whatever the instrument does. The state is
// the process's: every plug-in sees the close the program was asked for.
#pragma once

namespace vx {

// Waits ms; false when the waits are over (the process is closing), at once or part way.
bool DeviceWait(int ms);
// Readable once the waits are over, for a poll beside the device's own descriptor; -1 when there
// is none.
int DeviceWaitsEndedFd();
// From any thread: every device wait under way ends, and those to come end at once.
void EndDeviceWaits();
// Device waits last their time again (after a test's own close).
void RestoreDeviceWaits();

} // namespace vx
