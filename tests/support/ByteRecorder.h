// Collects bytes that arrive from a simulated device, with the time each piece came.
// Thread-safe: the device's thread adds, the test waits and reads.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace vxtest {

class ByteRecorder {
public:
    using Clock = std::chrono::steady_clock;
    struct Chunk {
        Clock::time_point at;
        std::string bytes;
    };

    void Add(const void* bytes, size_t count);
    void Clear();

    std::string Text() const;
    std::vector<uint8_t> Bytes() const;
    std::vector<Chunk> Chunks() const;
    size_t Size() const;

    // Wait (at most timeoutMs) until at least count bytes, or the needle, have arrived.
    bool WaitForSize(size_t count, int timeoutMs = 5000) const;
    bool WaitForText(const std::string& needle, int timeoutMs = 5000) const;

private:
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    std::vector<Chunk> m_chunks;
    std::string m_all;
};

} // namespace vxtest
