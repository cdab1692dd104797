// A loopback port whose listener takes no one: one client fills its queue, and a connection
// attempt after it stays pending (the system drops it), as with a peer that never answers.
#pragma once

#include <cstdint>

namespace vxtest {

class UnansweringPort {
public:
    // At the port given (0: any free one), on 127.0.0.1.
    explicit UnansweringPort(uint16_t port = 0);
    ~UnansweringPort();
    UnansweringPort(const UnansweringPort&) = delete;
    UnansweringPort& operator=(const UnansweringPort&) = delete;

    // 0 when the port could not be set up so.
    uint16_t Port() const { return m_full ? m_port : 0; }

private:
    int m_listener = -1;
    int m_filler = -1;
    uint16_t m_port = 0;
    bool m_full = false;
};

} // namespace vxtest
