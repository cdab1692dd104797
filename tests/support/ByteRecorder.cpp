/*
 * Keeps every byte added both as one running string and as timestamped chunks, all behind one
 * mutex. Add wakes every waiter on the condition variable, and the two Wait methods recheck their
 * test against the running string until it holds or the timeout passes. Readers get copies taken
 * under the lock.
 */
#include "tests/support/ByteRecorder.h"

namespace vxtest {

void ByteRecorder::Add(const void* bytes, size_t count)
{
    // Empty adds are dropped, so no chunk is ever empty and waiters are not woken for nothing.
    if (count == 0)
        return;
    std::string piece(static_cast<const char*>(bytes), count);
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_chunks.push_back({Clock::now(), piece});
        m_all += piece;
    }
    m_changed.notify_all();
}

void ByteRecorder::Clear()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_chunks.clear();
    m_all.clear();
}

std::string ByteRecorder::Text() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_all;
}

std::vector<uint8_t> ByteRecorder::Bytes() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return std::vector<uint8_t>(m_all.begin(), m_all.end());
}

std::vector<ByteRecorder::Chunk> ByteRecorder::Chunks() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_chunks;
}

size_t ByteRecorder::Size() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_all.size();
}

bool ByteRecorder::WaitForSize(size_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> hold(m_lock);
    return m_changed.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&] { return m_all.size() >= count; });
}

bool ByteRecorder::WaitForText(const std::string& needle, int timeoutMs) const
{
    std::unique_lock<std::mutex> hold(m_lock);
    return m_changed.wait_for(hold, std::chrono::milliseconds(timeoutMs),
                              [&] { return m_all.find(needle) != std::string::npos; });
}

} // namespace vxtest
