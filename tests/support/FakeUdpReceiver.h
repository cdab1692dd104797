// A UDP receiver on the loopback interface that records every datagram with its arrival time.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ByteRecorder.h"

namespace vxtest {

class FakeUdpReceiver {
public:
    // Binds address:port (port 0: any free port).
    explicit FakeUdpReceiver(uint16_t port = 0, const std::string& address = "127.0.0.1");
    ~FakeUdpReceiver();
    FakeUdpReceiver(const FakeUdpReceiver&) = delete;
    FakeUdpReceiver& operator=(const FakeUdpReceiver&) = delete;

    uint16_t Port() const { return m_port; }
    // Each datagram is one chunk.
    const ByteRecorder& Received() const { return m_received; }
    std::vector<std::string> Datagrams() const;
    bool WaitForDatagrams(size_t count, int timeoutMs = 5000) const;

private:
    void Run();

    int m_fd = -1;
    uint16_t m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    ByteRecorder m_received;
};

} // namespace vxtest
