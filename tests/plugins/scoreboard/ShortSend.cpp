/*
 * Puts a send() of its own in front of the C library's for the whole test program. A test arms one
 * cut with CutNextSend. The first send on that thread carrying exactly the armed bytes goes to
 * sendto() with only `keep` bytes. All state lives in one function-local static guarded by a
 * mutex.
 */
#include "tests/plugins/scoreboard/ShortSend.h"

#include <cstring>
#include <mutex>
#include <sys/socket.h>
#include <thread>

namespace {

struct Cut {
    std::mutex lock;
    bool armed = false;
    bool done = false;
    std::thread::id thread;
    std::string bytes;
    size_t keep = 0;
};

Cut& TheCut()
{
    // A function-local static is built on first use, so it exists even for a send made during
    // static initialisation.
    static Cut cut;
    return cut;
}

} // namespace

namespace sbtest {

void CutNextSend(const std::string& bytes, size_t keep)
{
    Cut& cut = TheCut();
    std::lock_guard<std::mutex> hold(cut.lock);
    cut.armed = true;
    cut.done = false;
    // The arming thread is recorded so that sends of the same bytes from other threads, such as
    // the fake peers, pass through whole.
    cut.thread = std::this_thread::get_id();
    cut.bytes = bytes;
    cut.keep = keep;
}

bool SendWasCut()
{
    Cut& cut = TheCut();
    std::lock_guard<std::mutex> hold(cut.lock);
    return cut.done;
}

} // namespace sbtest

// Every send() of this program comes here; sendto() without an address is the same call.
extern "C" ssize_t send(int fd, const void* buf, size_t len, int flags)
{
    Cut& cut = TheCut();
    {
        std::lock_guard<std::mutex> hold(cut.lock);
        if (cut.armed && cut.thread == std::this_thread::get_id() && len == cut.bytes.size() &&
            std::memcmp(buf, cut.bytes.data(), len) == 0) {
            // Disarming limits the cut to one send. done stays true until the next CutNextSend.
            cut.armed = false;
            cut.done = true;
            len = cut.keep;
        }
    }
    // Calling ::send here would come back into this function. sendto with no address does the same
    // as send on a connected socket.
    return ::sendto(fd, buf, len, flags, nullptr, 0);
}
