// Simulated network devices on the loopback interface, for device-link tests.
//
// FakeTcpPeer: a TCP server on 127.0.0.1 that plays a script with every connection it accepts:
// expect these bytes, reply those (at once, split with gaps, or after a pause), stay silent, or
// hang up. Everything received is recorded. After the script it keeps reading until the client
// leaves, then waits for the next client, so reconnects can be tested.
//
// FakeTcpClient: a TCP client that connects to a port, records what it receives, and can send.
//
// All of them start their own thread and stop it in their destructor; nothing outside the test
// is needed.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ByteRecorder.h"
#include "tests/support/WaitUntil.h"

namespace vxtest {

class PeerScript {
public:
    struct Step {
        enum Kind { Expect, Reply, Pause, Hold, Silence, Hangup, Reset } kind;
        std::string bytes;
        int ms = 0;
        int timeoutMs = 0; // Hold: how long at most
    };

    // Waits (at most timeoutMs) until the next bytes received are exactly these.
    PeerScript& Expect(std::string bytes, int timeoutMs = 5000);
    PeerScript& Reply(std::string bytes);
    // Sends the parts one by one with a gap between them.
    PeerScript& ReplySplit(const std::vector<std::string>& parts, int gapMs);
    PeerScript& Pause(int ms);
    // Reads nothing until the bytes waiting here have not grown for quietMs (at most timeoutMs):
    // a peer that falls behind, until the sender can put no more into the link. Then goes on.
    PeerScript& Hold(int quietMs, int timeoutMs = 5000);
    // Answers nothing more on this connection (keeps reading).
    PeerScript& Silence();
    // Closes the connection.
    PeerScript& Hangup();
    // Drops the connection with a reset instead of an orderly close.
    PeerScript& Reset();

    const std::vector<Step>& Steps() const { return m_steps; }

private:
    std::vector<Step> m_steps;
};

class FakeTcpPeer {
public:
    // Listens on 127.0.0.1 at the port (0: any free port).
    explicit FakeTcpPeer(PeerScript script = {}, uint16_t port = 0);
    ~FakeTcpPeer();
    FakeTcpPeer(const FakeTcpPeer&) = delete;
    FakeTcpPeer& operator=(const FakeTcpPeer&) = delete;

    uint16_t Port() const { return m_port; }
    // Bytes received on all connections, in order.
    const ByteRecorder& Received() const { return m_received; }
    // The script's replies as they were sent, one chunk each, in order.
    const ByteRecorder& Replied() const { return m_replied; }
    // Bytes received on one connection (counted from 1).
    std::string ReceivedOn(int connection) const;
    // Connections that come after this get a receive buffer of about this size (the kernel
    // rounds it): a small one makes a sender's link full after a few kilobytes.
    void SetReceiveBuffer(int bytes);
    // Connections after the first play this script instead (call before the second one comes).
    void SetLaterScript(PeerScript script);
    // Number of connections accepted so far.
    int Connections() const { return m_connections.load(); }
    bool WaitForConnections(int count, int timeoutMs = 5000) const;
    // True while a client is connected.
    bool HasClient() const { return m_hasClient.load(); }
    bool WaitForNoClient(int timeoutMs = 5000) const;
    // Script steps that failed (an Expect that timed out or saw other bytes), as readable texts.
    std::vector<std::string> Failures() const;
    // Connections whose script ran to its end.
    int ScriptsCompleted() const { return m_completed.load(); }
    bool WaitForScriptsCompleted(int count, int timeoutMs = 5000) const;

    // Out of script: send to the current client, drop it, or stop listening altogether
    // (later connects are refused).
    bool SendToClient(const std::string& bytes);
    void DropClient();
    void StopListening();

private:
    void Run();
    bool RunScript(int fd);
    void ReadWhileWaiting(int fd, int ms, bool& peerGone);
    void Fail(const std::string& text);

    const PeerScript& ScriptFor(int connection);

    PeerScript m_script;
    PeerScript m_laterScript;
    bool m_hasLaterScript = false; // both guarded by m_clientLock
    bool m_resetRequest = false;   // set by a Reset step, used by the peer's thread only
    int m_listener = -1;
    uint16_t m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_dropRequest{false};
    std::atomic<bool> m_stopListening{false};
    std::atomic<int> m_connections{0};
    std::atomic<int> m_completed{0};
    std::atomic<bool> m_hasClient{false};
    std::mutex m_clientLock;
    int m_client = -1;
    std::string m_pending; // received on this connection and not yet matched by Expect
    ByteRecorder m_received;
    ByteRecorder m_replied;
    mutable std::mutex m_perConnectionLock;
    std::vector<std::string> m_perConnection;
    mutable std::mutex m_failLock;
    std::vector<std::string> m_failures;
};

class FakeTcpClient {
public:
    // Connects to address:port; localAddress picks the source (e.g. "127.0.0.2"), empty for any.
    FakeTcpClient(uint16_t port, const std::string& address = "127.0.0.1", const std::string& localAddress = "");
    ~FakeTcpClient();
    FakeTcpClient(const FakeTcpClient&) = delete;
    FakeTcpClient& operator=(const FakeTcpClient&) = delete;

    bool IsConnected() const { return m_fd >= 0 && m_connectOk; }
    bool Send(const std::string& bytes);
    const ByteRecorder& Received() const { return m_received; }
    // True once the other side closed the connection.
    bool PeerClosed() const { return m_peerClosed.load(); }
    bool WaitForPeerClosed(int timeoutMs = 5000) const;
    void Close();

private:
    void Run();

    int m_fd = -1;
    bool m_connectOk = false;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_peerClosed{false};
    ByteRecorder m_received;
};

// A loopback port with nothing listening on it (connects are refused).
uint16_t UnusedTcpPort();

} // namespace vxtest

