/*
 * Holds state shared by the program and its plug-ins across the whole process. This covers ports
 * held open here with their device numbers, a data-folder override, a live socket count and each
 * thread's last socket error. It also holds the tty lister and identity lookup and an eventfd that
 * wakes device waits. Mutexes guard the vector and the path; atomics hold the counter and the
 * function pointers.
 */
#include "foundation/process/ProcessState.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <sys/eventfd.h>
#include <unistd.h>

namespace vx::process {

namespace {

// Boards open and close their ports on their own threads.
std::mutex theHeldLock;
struct HeldDevice {
    int fd;
    dev_t device;
    int port;
};
std::vector<HeldDevice> theHeld;

std::mutex theFolderLock;
std::filesystem::path theFolder;

std::atomic<int> theSockets{0};

std::atomic<TtyDeviceLister> theLister{nullptr};
std::atomic<TtyIdentityLookup> theIdentityLookup{nullptr};

} // namespace

void NoteHeldDevice(int fd, dev_t device, int port)
{
    std::lock_guard<std::mutex> hold(theHeldLock);
    // One entry per open descriptor; ForgetHeldDevice removes every entry with that descriptor.
    theHeld.push_back({fd, device, port});
}

void ForgetHeldDevice(int fd)
{
    std::lock_guard<std::mutex> hold(theHeldLock);
    theHeld.erase(std::remove_if(theHeld.begin(), theHeld.end(), [fd](const HeldDevice& h) { return h.fd == fd; }),
                  theHeld.end());
}

int HeldDevicePort(dev_t device)
{
    std::lock_guard<std::mutex> hold(theHeldLock);
    // The first entry for the device number gives its port; -1 when no held descriptor has it.
    for (const HeldDevice& h : theHeld)
        if (h.device == device)
            return h.port;
    return -1;
}

std::filesystem::path DataFolderOverride()
{
    std::lock_guard<std::mutex> hold(theFolderLock);
    // Returned by copy, so the caller keeps nothing that the lock guards.
    return theFolder;
}

void SetDataFolderOverride(const std::filesystem::path& folder)
{
    std::lock_guard<std::mutex> hold(theFolderLock);
    theFolder = folder;
}

void CountSocket(int change)
{
    // A negative change lowers the count; the atomic add keeps changes from several threads from
    // being lost.
    theSockets += change;
}

int LiveSocketCount()
{
    return theSockets.load();
}

int& LastSocketError()
{
    // thread_local: each thread has its own value, starting at 0, behind the returned reference.
    thread_local int error = 0;
    return error;
}

void SetTtyDeviceLister(TtyDeviceLister lister) { theLister = lister; }
TtyDeviceLister GetTtyDeviceLister() { return theLister; }
void SetTtyIdentityLookup(TtyIdentityLookup lookup) { theIdentityLookup = lookup; }
TtyIdentityLookup GetTtyIdentityLookup() { return theIdentityLookup; }

int DeviceWaitsEndedFd()
{
    // An event counter stays readable while it is above 0: every poll on it wakes, now and later.
    static const int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Created once on the first call (static local initialisation is thread-safe); -1 when eventfd
    // failed, which both users below check.
    return fd;
}

void EndDeviceWaits()
{
    const uint64_t one = 1;
    if (DeviceWaitsEndedFd() != -1) {
        // Adds 1 to the counter; repeated calls keep it above 0.
        [[maybe_unused]] ssize_t n = write(DeviceWaitsEndedFd(), &one, sizeof one);
    }
}

void RestoreDeviceWaits()
{
    uint64_t count = 0;
    if (DeviceWaitsEndedFd() != -1) {
        // A plain eventfd read returns the whole count and resets it to 0, so one call undoes any
        // number of EndDeviceWaits. Non-blocking, so at 0 it fails at once instead of waiting.
        [[maybe_unused]] ssize_t n = read(DeviceWaitsEndedFd(), &count, sizeof count);
    }
}

} // namespace vx::process
