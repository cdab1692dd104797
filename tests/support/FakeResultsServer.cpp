/*
 * Runs a loopback TCP server on its own thread that serves one connection at a time, cuts incoming
 * bytes into frames ending at an EOT character, parses each into a Request and answers from
 * per-command scripts. Characters travel as one byte each in code set 0, or as two little-endian
 * bytes otherwise. Encode and Decode convert between those bytes and UTF-16, and FromUtf8 and
 * ToUtf8 convert between UTF-16 and the UTF-8 that tests use. Scripts, recorded requests and the
 * condition variable are shared with the test thread under m_lock, while the connection count and
 * client flag are atomics.
 */
#include "tests/support/FakeResultsServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>

#include "results/ResultsProtocol.h"

namespace vxtest {

namespace {

// The lead byte sets how many continuation bytes follow (0xF0 and above: 3, 0xE0: 2, 0xC0: 1), and
// each of those adds six bits; a sequence cut short by the end of the string yields the bits
// gathered so far.
std::u16string FromUtf8(const std::string& s)
{
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp = c;
        int extra = 0;
        if (c >= 0xF0) { cp = c & 0x07; extra = 3; }
        else if (c >= 0xE0) { cp = c & 0x0F; extra = 2; }
        else if (c >= 0xC0) { cp = c & 0x1F; extra = 1; }
        ++i;
        for (int k = 0; k < extra && i < s.size(); ++k, ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
        // Code points above 0xFFFF become a surrogate pair: 0x1F600 minus 0x10000 is 0xF600,
        // giving 0xD83D and 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

// Encodes each UTF-16 unit on its own in one to three bytes; e.g. 0xE9 becomes 0xC3 0xA9.
std::string ToUtf8(const std::u16string& s)
{
    std::string out;
    for (char16_t c : s) {
        char32_t cp = c;
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

// The commands whose payload is moved by results::TextOffset in code set 0.
bool CarriesTextOffset(const std::string& command)
{
    return command == "SRQ" || command == "RFF" || command == "RFT" || command == "SRP";
}

} // namespace

FakeResultsServer::FakeResultsServer(int charMode) : m_charMode(charMode)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; getsockname reads it back into m_port so tests
    // can connect to Port().
    addr.sin_port = 0;
    ::bind(m_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(m_listener, 4);
    socklen_t len = sizeof addr;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    // Started only after the listener and m_port are ready, since Run polls the listener at once.
    m_thread = std::thread([this] { Run(); });
}

FakeResultsServer::~FakeResultsServer()
{
    // Run and Serve poll in 20 ms slices and recheck m_stop, so the join returns about one slice
    // after any pending pause or send ends; the listener is closed only after the join, so the
    // thread never polls a closed descriptor.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listener >= 0)
        ::close(m_listener);
}

// Code set 0 keeps only each character's low byte; any other mode writes the low byte, then the
// high byte, e.g. 0x0104 becomes 04 01.
std::string FakeResultsServer::Encode(const std::u16string& chars) const
{
    std::string bytes;
    for (char16_t c : chars) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        if (m_charMode != 0)
            bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

std::u16string FakeResultsServer::Decode(const std::string& bytes) const
{
    std::u16string chars;
    if (m_charMode == 0) {
        for (char b : bytes)
            chars.push_back(static_cast<unsigned char>(b));
    } else {
        // Pairs are read low byte first; an odd trailing byte is left out.
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
            chars.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                  (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    }
    return chars;
}

FakeResultsServer::Reply FakeResultsServer::Frame(const std::string& command, const std::string& payloadUtf8) const
{
    std::u16string payload = FromUtf8(payloadUtf8);
    // The hello reply has every character moved up by results::HelloShift in either code set,
    // while the text offset is added, wrapped to one byte, only in code set 0 and only for the
    // commands CarriesTextOffset names.
    if (command == "HMM") {
        for (char16_t& c : payload)
            c = static_cast<char16_t>(c + results::HelloShift);
    } else if (m_charMode == 0 && CarriesTextOffset(command)) {
        for (char16_t& c : payload)
            c = static_cast<char16_t>((c + results::TextOffset) & 0xFF);
    }
    // The frame is SOH, the command, STX, the payload, ETX and EOT, encoded as a whole in this
    // server's code set.
    std::u16string frame;
    frame.push_back(results::SOH);
    frame += FromUtf8(command);
    frame.push_back(results::STX);
    frame += payload;
    frame.push_back(results::ETX);
    frame.push_back(results::EOT);
    Reply r;
    r.bytes = Encode(frame);
    return r;
}

FakeResultsServer::Reply FakeResultsServer::Raw(std::string bytes)
{
    Reply r;
    r.bytes = std::move(bytes);
    return r;
}

FakeResultsServer::Reply FakeResultsServer::Silence()
{
    Reply r;
    r.kind = Reply::Silence;
    return r;
}

FakeResultsServer::Reply FakeResultsServer::Hangup()
{
    Reply r;
    r.kind = Reply::Hangup;
    return r;
}

FakeResultsServer::Reply FakeResultsServer::Paused(Reply reply, int ms)
{
    reply.pauseMs = ms;
    return reply;
}

FakeResultsServer::Reply FakeResultsServer::Split(Reply reply, int pieceSize)
{
    reply.pieceSize = pieceSize;
    return reply;
}

// Queued replies for a command are used once each, first in first out, before its default is used.
void FakeResultsServer::Queue(const std::string& command, Reply reply)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_queued[command].push_back(std::move(reply));
}

void FakeResultsServer::SetDefault(const std::string& command, Reply reply)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_defaults[command] = std::move(reply);
}

std::vector<FakeResultsServer::Request> FakeResultsServer::Requests() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_requests;
}

std::vector<std::string> FakeResultsServer::Commands() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<std::string> out;
    for (const Request& r : m_requests)
        out.push_back(r.command);
    return out;
}

// Woken by HandleFrame's notify after each recorded request; false if fewer than count arrived
// within timeoutMs.
bool FakeResultsServer::WaitForRequests(size_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_lock);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return m_requests.size() >= count; });
}

// Polls every 2 ms because m_hasClient changes outside m_lock and no condition variable signals
// it.
bool FakeResultsServer::WaitForNoClient(int timeoutMs) const
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (m_hasClient.load()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Serves connections strictly one after another: a second client waits in the listen backlog until
// Serve returns for the first.
void FakeResultsServer::Run()
{
    while (!m_stop) {
        pollfd p{m_listener, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0)
            continue;
        int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        ++m_connections;
        m_hasClient = true;
        Serve(fd);
        ::close(fd);
        // Cleared only after the socket is closed, so WaitForNoClient returning true means the
        // server side has already closed it.
        m_hasClient = false;
    }
}

void FakeResultsServer::Serve(int fd)
{
    std::string pending;
    // Width of one character slot in bytes, so the EOT search steps by whole characters and never
    // matches a byte inside a two-byte character.
    const size_t unit = m_charMode == 0 ? 1 : 2;
    while (!m_stop) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0)
            continue;
        char buf[4096];
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            return;
        // Bytes after the last complete frame stay in pending and join the next read, so a frame
        // split across reads is still found whole, and several frames in one read are handled in
        // turn.
        pending.append(buf, static_cast<size_t>(n));
        // A frame ends at the EOT character (in its own character slot).
        for (;;) {
            size_t end = std::string::npos;
            for (size_t i = 0; i + unit <= pending.size(); i += unit) {
                // In two-byte mode the EOT must be a 0x04 low byte at an even offset, followed by
                // a zero high byte.
                if (pending[i] == 0x04 && (unit == 1 || pending[i + 1] == 0)) {
                    end = i + unit;
                    break;
                }
            }
            if (end == std::string::npos)
                break;
            std::string frame = pending.substr(0, end);
            pending.erase(0, end);
            bool hangUp = false;
            HandleFrame(fd, frame, hangUp);
            if (hangUp)
                return;
        }
    }
}

void FakeResultsServer::HandleFrame(int fd, const std::string& frameBytes, bool& hangUp)
{
    std::u16string chars = Decode(frameBytes);
    Request req;
    req.raw = frameBytes;
    req.connection = m_connections.load();
    size_t soh = chars.find(results::SOH);
    size_t stx = chars.find(results::STX);
    size_t etx = chars.find(results::ETX);
    if (soh != std::u16string::npos)
        req.command = ToUtf8(chars.substr(soh + 1, 3));
    // The three characters after SOH are the command; any text between them and STX is a header,
    // so ',PSZ=12' sets hadSize and size 12.
    if (soh != std::u16string::npos && stx != std::u16string::npos && stx > soh + 4) {
        std::string head = ToUtf8(chars.substr(soh + 4, stx - soh - 4));
        if (head.rfind(",PSZ=", 0) == 0) {
            req.hadSize = true;
            req.size = std::atoi(head.c_str() + 5);
        }
    }
    if (stx != std::u16string::npos && etx != std::u16string::npos && etx > stx) {
        std::u16string payload = chars.substr(stx + 1, etx - stx - 1);
        // Undoes the offset Frame would add, wrapped to one byte, so the test sees the plain text.
        if (m_charMode == 0 && CarriesTextOffset(req.command)) {
            for (char16_t& c : payload)
                c = static_cast<char16_t>((c - results::TextOffset) & 0xFF);
        }
        req.payload = ToUtf8(payload);
    }
    // The checksum sums the low byte of every character from the frame start up to and including
    // 'CHK=', plus each high byte in mode 1. It is written as eight upper-case hex digits and
    // compared with the eight characters after 'CHK='; e.g. a sum of 700 must read 000002BC.
    size_t chk = etx == std::u16string::npos ? std::u16string::npos : chars.find(u"CHK=", etx);
    if (chk != std::u16string::npos) {
        req.hadChecksum = true;
        uint32_t sum = 0;
        for (size_t i = 0; i < chk + 4; ++i) {
            sum += chars[i] & 0xFF;
            if (m_charMode == 1)
                sum += chars[i] >> 8;
        }
        char want[16];
        std::snprintf(want, sizeof want, "%08X", sum);
        req.checksumOk = ToUtf8(chars.substr(chk + 4, 8)) == want;
    }

    Reply reply;
    bool have = false;
    {
        // The request is recorded and its reply taken under one lock, so a test woken by
        // WaitForRequests already finds that queued reply consumed.
        std::lock_guard<std::mutex> lock(m_lock);
        m_requests.push_back(req);
        auto q = m_queued.find(req.command);
        if (q != m_queued.end() && !q->second.empty()) {
            reply = q->second.front();
            q->second.erase(q->second.begin());
            have = true;
        } else if (auto d = m_defaults.find(req.command); d != m_defaults.end()) {
            reply = d->second;
            have = true;
        }
    }
    m_changed.notify_all();
    // The built-in hello is used only when neither a queued nor a default reply exists for HVX.
    if (!have && req.command == "HVX") {
        reply = Frame("HMM", "Quaxel v3.22");
        have = true;
    }
    // Silence records the request but sends nothing and keeps the connection open; the pause below
    // applies before a hang-up too.
    if (!have || reply.kind == Reply::Silence)
        return;
    if (reply.pauseMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(reply.pauseMs));
    if (reply.kind == Reply::Hangup) {
        hangUp = true;
        return;
    }
    Send(fd, reply);
}

bool FakeResultsServer::Send(int fd, const Reply& reply)
{
    // A pieceSize of 0 or less sends everything at once; e.g. 10 bytes with pieceSize 4 go out as
    // 4, 4 and 2 bytes, with a 5 ms gap after each piece but the last.
    size_t piece = reply.pieceSize > 0 ? static_cast<size_t>(reply.pieceSize) : reply.bytes.size();
    for (size_t at = 0; at < reply.bytes.size(); at += piece) {
        size_t len = std::min(piece, reply.bytes.size() - at);
        if (::send(fd, reply.bytes.data() + at, len, MSG_NOSIGNAL) != static_cast<ssize_t>(len))
            return false;
        if (at + len < reply.bytes.size())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace vxtest
