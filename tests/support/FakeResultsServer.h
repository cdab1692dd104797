// A simulated results server on 127.0.0.1, for tests of the results-server link.
//
// It accepts connections one after the other, cuts what arrives into frames (SOH ... EOT) in the
// code set it was made for (0 one byte per character, 1 two bytes little-endian), records each
// request, and answers it from a script kept per command: the replies queued for that command are
// used in order, then its default reply (if any). A reply is a frame, raw bytes, silence, or a
// hang-up. Without any reply for "HVX" it says hello as "Quaxel v3.22".
//
//     vxtest::FakeResultsServer server;                       // code set 0
//     server.Queue("SRQ", server.Frame("SRP", "12,1,1,Long Jump,LJ1\n\t101,1,Doe,Jane,Club\n"));
//     server.SetDefault("SRQ", server.Frame("SRP", ""));       // nothing found afterwards
//     ... run the transfer dialog against server.Port() ...
//     EXPECT_EQ(server.Requests()[1].payload, "12,1,1");       // text offset already removed
//
// Payloads are written and read as UTF-8 here; the server applies the hello shift to "HMM" and
// the single-byte text offset to "SRP" replies and to "SRQ", "RFF" and "RFT" requests itself.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vxtest {

class FakeResultsServer {
public:
    struct Reply {
        enum Kind { Bytes, Silence, Hangup } kind = Bytes;
        std::string bytes;
        int pauseMs = 0; // waited before the reply goes out
        // Sent in pieces of this many bytes with a short gap between them (0: all at once).
        int pieceSize = 0;
    };
    struct Request {
        std::string command;
        std::string payload;   // UTF-8, single-byte text offset removed
        std::string raw;       // the frame's bytes as received
        bool hadSize = false;
        int size = -1;
        bool hadChecksum = false;
        bool checksumOk = false;
        int connection = 0;    // 1 for the first connection
    };

    explicit FakeResultsServer(int charMode = 0);
    ~FakeResultsServer();
    FakeResultsServer(const FakeResultsServer&) = delete;
    FakeResultsServer& operator=(const FakeResultsServer&) = delete;

    uint16_t Port() const { return m_port; }
    int CharMode() const { return m_charMode; }

    // A reply frame in this server's code set (hello shift and text offset applied as needed).
    Reply Frame(const std::string& command, const std::string& payloadUtf8 = std::string()) const;
    static Reply Raw(std::string bytes);
    static Reply Silence();
    static Reply Hangup();
    static Reply Paused(Reply reply, int ms);
    static Reply Split(Reply reply, int pieceSize);

    void Queue(const std::string& command, Reply reply);
    void SetDefault(const std::string& command, Reply reply);

    std::vector<Request> Requests() const;
    // The commands received, in order, e.g. {"HVX", "SRQ", "SRQ"}.
    std::vector<std::string> Commands() const;
    bool WaitForRequests(size_t count, int timeoutMs = 5000) const;
    int Connections() const { return m_connections.load(); }
    bool HasClient() const { return m_hasClient.load(); }
    bool WaitForNoClient(int timeoutMs = 5000) const;

private:
    void Run();
    void Serve(int fd);
    void HandleFrame(int fd, const std::string& frame, bool& hangUp);
    bool Send(int fd, const Reply& reply);
    std::string Encode(const std::u16string& chars) const;
    std::u16string Decode(const std::string& bytes) const;

    int m_charMode = 0;
    int m_listener = -1;
    uint16_t m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::atomic<bool> m_hasClient{false};
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    std::map<std::string, std::vector<Reply>> m_queued;
    std::map<std::string, Reply> m_defaults;
    std::vector<Request> m_requests;
};

} // namespace vxtest
