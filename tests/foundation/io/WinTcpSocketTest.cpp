/*
 * Tests CWinTcpSocket against loopback peers from the test support headers. FakeTcpPeer follows a
 * PeerScript of expected input, replies, pauses, hangups and resets, and FakeTcpClient and
 * FakeUdpReceiver sit on the far side of server and UDP links. Open takes a comma-separated
 * settings string whose first field picks client (-1), server (-2) or UDP (-3). Links are brought
 * up and replaced as IsConnected or PollLink is polled, so most steps wait through WaitUntil
 * instead of assuming a link. The tests cover reconnects, connect errors, link numbers, line
 * reading, options and the errno-to-code mapping in SocketError.
 */
#include "foundation/CWinTcpSocket.h"
#include "foundation/SocketError.h"

#include <arpa/inet.h>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <thread>

#include "tests/support/FakeTcpPeer.h"
#include "tests/support/FakeUdpReceiver.h"
#include "tests/support/UnansweringPort.h"
#include "tests/support/WaitUntil.h"

namespace {

using vxtest::FakeTcpClient;
using vxtest::FakeTcpPeer;
using vxtest::FakeUdpReceiver;
using vxtest::PeerScript;
using vxtest::WaitUntil;

CString ClientSettings(uint16_t port)
{
    // The cast passes an unsigned int for %u, because a uint16_t argument would be promoted to int
    // in the variadic call.
    return CString::Formatted("-1,127.0.0.1,%u", static_cast<unsigned>(port));
}

// Polls the socket until it reports a link.
bool PollUntilConnected(CWinTcpSocket& s)
{
    // Returns false if WaitUntil gives up before IsConnected turns true. Each IsConnected call is
    // itself a poll that may finish or restart a connect.
    return WaitUntil([&] { return s.IsConnected(); });
}

// Everything that arrives within the wait, gathered with Receive.
std::string ReceiveUntil(CWinTcpSocket& s, size_t count)
{
    // Bytes build up across polls, so a reply split over several segments is still gathered. The
    // result can hold more than count bytes, or fewer if the wait ran out.
    std::string got;
    WaitUntil([&] {
        char buf[256];
        // Receive returns 0 when nothing is pending on a live link and -1 once closed, so only
        // positive counts are appended.
        int n = s.Receive(buf, sizeof buf);
        if (n > 0)
            got.append(buf, static_cast<size_t>(n));
        return got.size() >= count;
    });
    return got;
}

// Runs a whole client exchange. After Close, the state, peer address and peer port are cleared,
// and both Receive and SendText report -1.
TEST(WinTcpSocket, ClientExchangesWithAScriptedPeer)
{
    FakeTcpPeer peer(PeerScript().Expect("PING\r\n").Reply("PONG\r\n"));
    CWinTcpSocket s;
    ASSERT_TRUE(s.Open(ClientSettings(peer.Port())));
    EXPECT_EQ(CWinTcpSocket::TcpClient, s.GetType());
    ASSERT_TRUE(PollUntilConnected(s));
    // A zero-length receive with a null buffer returns 0 and does not count as a failure.
    EXPECT_EQ(0, s.Receive(nullptr, 0));
    char buf[16];
    EXPECT_EQ(0, s.Receive(buf, sizeof buf)); // connected, nothing pending
    EXPECT_EQ(6, s.SendText("PING\r\n"));
    EXPECT_EQ("PONG\r\n", ReceiveUntil(s, 6));
    // WaitForScriptsCompleted confirms the peer matched "PING" before replying, and Failures lists
    // any mismatch against the script.
    EXPECT_TRUE(peer.WaitForScriptsCompleted(1));
    EXPECT_TRUE(peer.Failures().empty());
    EXPECT_EQ(0, s.Close());
    EXPECT_EQ(CWinTcpSocket::Closed, s.GetState());
    EXPECT_EQ(0u, s.GetPeerAddress());
    EXPECT_EQ(0, s.GetPeerPort());
    EXPECT_FALSE(s.IsConnected());
    EXPECT_EQ(-1, s.Receive(buf, sizeof buf));
    EXPECT_EQ(-1, s.SendText("x"));
}

// The peer sends "12.3", pauses, then sends "4\r\nNEXT\n", so the first line reaches the socket in
// two pieces.
TEST(WinTcpSocket, ReadLineKeepsAPartialLineForTheNextCall)
{
    FakeTcpPeer peer(PeerScript().Expect("go").Reply("12.3").Pause(100).Reply("4\r\nNEXT\n").Silence());
    CWinTcpSocket s;
    ASSERT_TRUE(s.Open(ClientSettings(peer.Port())));
    ASSERT_TRUE(PollUntilConnected(s));
    s.SendText("go");
    char line[32];
    std::vector<int> results;
    int r = 0;
    // ReadLine returns 0 while only "12.3" has arrived. The partial text is kept inside the
    // socket, so a call after the pause returns "12.34" with length 5 and the CR LF dropped.
    ASSERT_TRUE(WaitUntil([&] {
        r = s.ReadLine(line, sizeof line, false);
        results.push_back(r);
        return r != 0;
    }));
    ASSERT_EQ(5, r);
    // The first four characters and then the whole string are checked, which shows the kept "12.3"
    // was joined to the late "4" and not replaced by it.
    EXPECT_STREQ("12.3", std::string(line, 4).c_str());
    EXPECT_STREQ("12.34", line);
    // "NEXT\n" arrived together with the end of the first line and is returned by the next call,
    // so a bare LF also ends a line.
    ASSERT_TRUE(WaitUntil([&] { return (r = s.ReadLine(line, sizeof line, false)) != 0; }));
    EXPECT_EQ(4, r);
    EXPECT_STREQ("NEXT", line);
}

TEST(WinTcpSocket, ReadLineStopsAtTheBufferAndEchoes)
{
    FakeTcpPeer peer(PeerScript().Expect("?").Reply("ABCDEFGH\n").Silence());
    CWinTcpSocket s;
    ASSERT_TRUE(s.Open(ClientSettings(peer.Port())));
    ASSERT_TRUE(PollUntilConnected(s));
    s.SendText("?");
    // A 5-byte buffer holds 4 characters plus the terminator, so "ABCDEFGH" comes back as "ABCD"
    // and then "EFGH", each with result 4.
    char line[5];
    int r = 0;
    ASSERT_TRUE(WaitUntil([&] { return (r = s.ReadLine(line, sizeof line, true)) != 0; }));
    EXPECT_EQ(4, r);
    EXPECT_STREQ("ABCD", line);
    ASSERT_TRUE(WaitUntil([&] { return (r = s.ReadLine(line, sizeof line, true)) != 0; }));
    EXPECT_EQ(4, r);
    EXPECT_STREQ("EFGH", line);
    // Each byte read was sent back; the line end is still unread.
    EXPECT_TRUE(peer.Received().WaitForText("?ABCDEFGH"));
    // The line end left over reads as an empty line with result 0, the same as nothing pending.
    // The wait first requires that the peer has seen no newline, so the "\n" echo checked next
    // comes from this call.
    ASSERT_TRUE(WaitUntil([&] { return peer.Received().Text() == "?ABCDEFGH" && s.ReadLine(line, sizeof line, true) == 0; }));
    EXPECT_TRUE(peer.Received().WaitForText("?ABCDEFGH\n"));
}

TEST(WinTcpSocket, ClientReconnectsAfterThePeerDrops)
{
    FakeTcpPeer peer;
    CWinTcpSocket s;
    ASSERT_TRUE(s.Open(ClientSettings(peer.Port())));
    ASSERT_TRUE(PollUntilConnected(s));
    // Waiting for the peer's connection count makes sure DropClient acts on an accepted
    // connection.
    ASSERT_TRUE(peer.WaitForConnections(1));
    peer.DropClient();
    // The poll after the loss reports false and starts a new attempt.
    ASSERT_TRUE(WaitUntil([&] { return !s.IsConnected(); }));
    ASSERT_TRUE(PollUntilConnected(s));
    EXPECT_TRUE(peer.WaitForConnections(2));
    EXPECT_EQ(5, s.SendText("again"));
    EXPECT_TRUE(peer.Received().WaitForText("again"));
    // The reconnected peer address is loopback in network byte order, as htonl gives it, and the
    // port is the peer's.
    EXPECT_EQ(htonl(INADDR_LOOPBACK), s.GetPeerAddress());
    EXPECT_EQ(peer.Port(), s.GetPeerPort());
}

// A peer that answered and then reset: the answer is never read here, and the poll must not take
// it for a live link. The peer answers only once the first link is noted, so the client cannot
// have reconnected already while it waited to be connected.
TEST(WinTcpSocket, ClientSeesAResetBehindBytesItNeverRead)
{
    FakeTcpPeer peer(PeerScript().Expect("go").Reply("ack").Reset());
    // Connections after the first get an empty script, so the reconnect meets no expectations.
    peer.SetLaterScript(PeerScript());
    CWinTcpSocket s;
    ASSERT_TRUE(s.Open(ClientSettings(peer.Port())));
    ASSERT_TRUE(PollUntilConnected(s));
    // GetLinkCount changes with each new link, so comparing it later proves a reconnect happened
    // and the reset link was not kept.
    const unsigned firstLink = s.GetLinkCount();
    ASSERT_EQ(2, s.SendText("go"));
    ASSERT_TRUE(peer.WaitForScriptsCompleted(1));
    ASSERT_TRUE(peer.WaitForNoClient());
    // Requiring at least two connections means IsConnected is reporting the new link, not a stale
    // view of the reset one.
    EXPECT_TRUE(WaitUntil([&] { return s.IsConnected() && peer.Connections() >= 2; }));
    EXPECT_NE(firstLink, s.GetLinkCount());
    EXPECT_EQ(5, s.SendText("again"));
    // ReceivedOn(2) reads only what arrived on the second connection.
    EXPECT_TRUE(WaitUntil([&] { return peer.ReceivedOn(2) == "again"; }));
}

TEST(WinTcpSocket, RefusedConnectIsSeenAndRetriedUntilThePeerComes)
{
    const uint16_t port = vxtest::UnusedTcpPort();
    CWinTcpSocket s;
    s.Open(ClientSettings(port)); // refused at once or pending: both are fine
    // Repeated polls while nothing listens never report a link, whether each attempt is refused or
    // still pending.
    for (int i = 0; i < 20; ++i)
        EXPECT_FALSE(s.IsConnected());
    // The refusal is recorded both as the socket's last error and as the per-thread last socket
    // error, whose numbered form comes from the mapping tested below.
    EXPECT_EQ(ECONNREFUSED, s.GetLastError());
    EXPECT_EQ(ECONNREFUSED, vx::LastSocketError());
    EXPECT_EQ(10061, vx::LastSocketErrorCode());
    EXPECT_EQ(-1, s.SendText("lost"));
    // A peer started later on the same port is found by the retries, with no second Open.
    FakeTcpPeer peer(PeerScript(), port);
    EXPECT_TRUE(PollUntilConnected(s));
}

// A client keeps trying, but its owner can tell a peer that cannot be reached (the failure stays
// known while the next attempts are pending) from a link that merely dropped and came back.
TEST(WinTcpSocket, AFailedConnectionAttemptIsKnownUntilALinkIsUp)
{
    const uint16_t port = vxtest::UnusedTcpPort();
    CWinTcpSocket s;
    s.Open(ClientSettings(port)); // refused at once or pending: both are fine
    // Polls until an attempt has failed. The extra polls start new attempts, yet GetConnectError
    // keeps ECONNREFUSED.
    EXPECT_TRUE(WaitUntil([&] { return !s.PollLink() && s.GetConnectError() != 0; }));
    for (int i = 0; i < 5; ++i)
        s.PollLink();
    EXPECT_EQ(ECONNREFUSED, s.GetConnectError());

    // The first connection to the peer is hung up at once and later ones get an empty script, so
    // the link drops and is made again.
    FakeTcpPeer peer(PeerScript().Hangup(), port);
    peer.SetLaterScript(PeerScript());
    ASSERT_TRUE(PollUntilConnected(s));
    // A link that is up clears the connect error.
    EXPECT_EQ(0, s.GetConnectError());
    bool failureSeen = false;
    // failureSeen records whether any poll during the drop and reconnect reported a connect error.
    // None should, since the peer kept listening.
    EXPECT_TRUE(WaitUntil([&] {
        const bool up = s.PollLink();
        failureSeen = failureSeen || s.GetConnectError() != 0;
        return up && peer.Connections() >= 2;
    }));
    EXPECT_FALSE(failureSeen) << "the link dropped, the peer was still there";

    // With the listener stopped and the client dropped, the retries are refused again and the
    // error comes back.
    peer.StopListening();
    peer.DropClient();
    EXPECT_TRUE(WaitUntil([&] { return !s.PollLink() && s.GetConnectError() == ECONNREFUSED; }));
    s.Close();
    // Close also clears the connect error.
    EXPECT_EQ(0, s.GetConnectError());
}

TEST(WinTcpSocket, ClientWithoutReconnectClosesOnLoss)
{
    FakeTcpPeer peer(PeerScript().Hangup());
    CWinTcpSocket s;
    // SetReconnect(false) is set before Open. On loss the socket closes and drops its data socket
    // instead of retrying.
    s.SetReconnect(false);
    ASSERT_TRUE(s.Open(ClientSettings(peer.Port())));
    ASSERT_TRUE(peer.WaitForScriptsCompleted(1));
    ASSERT_TRUE(peer.WaitForNoClient());
    ASSERT_TRUE(WaitUntil([&] { return !s.IsConnected() && !s.HasDataSocket(); }));
    EXPECT_EQ(CWinTcpSocket::Closed, s.GetState());
    EXPECT_EQ(0u, s.GetPeerAddress());
}

// Sends again and again after the peer hung up and stopped listening. Writing to a reset TCP
// connection can raise SIGPIPE on POSIX systems, so the process surviving the loop is the real
// check.
TEST(WinTcpSocket, SendingToAClosedPeerNeverKillsTheProcess)
{
    FakeTcpPeer peer(PeerScript().Hangup());
    CWinTcpSocket s;
    ASSERT_TRUE(s.Open(ClientSettings(peer.Port())));
    ASSERT_TRUE(peer.WaitForScriptsCompleted(1));
    peer.StopListening();
    std::string block(4096, 'z');
    for (int i = 0; i < 200; ++i) {
        int r = s.Send(block.data(), static_cast<int>(block.size()), 0, 1000);
        // Any result up to the block size passes, -1 included, so only a crash would fail this
        // test.
        EXPECT_LE(r, static_cast<int>(block.size()));
    }
    EXPECT_FALSE(s.IsConnected());
}

TEST(WinTcpSocket, ServerServesOnePeerAndTakesTheNext)
{
    CWinTcpSocket s;
    // "-2,,0" asks for a server with no address and port 0, so the system picks a free port, which
    // GetListenerPort reads back.
    ASSERT_TRUE(s.Open(CString("-2,,0")));
    ASSERT_TRUE(s.HasListener());
    const uint16_t port = s.GetListenerPort();
    ASSERT_NE(0, port);
    EXPECT_FALSE(s.IsConnected());

    auto first = std::make_unique<FakeTcpClient>(port);
    ASSERT_TRUE(first->IsConnected());
    ASSERT_TRUE(PollUntilConnected(s));
    // Unlike a client link, a server link reports peer address and peer port as 0.
    EXPECT_EQ(0u, s.GetPeerAddress());
    EXPECT_EQ(0, s.GetPeerPort());
    first->Send("hello");
    EXPECT_EQ("hello", ReceiveUntil(s, 5));
    EXPECT_EQ(3, s.SendText("abc"));
    EXPECT_TRUE(first->Received().WaitForText("abc"));

    // The peer leaves: the next poll says so, a later one takes the next peer.
    first.reset();
    ASSERT_TRUE(WaitUntil([&] { return !s.IsConnected(); }));
    FakeTcpClient second(port);
    ASSERT_TRUE(PollUntilConnected(s));
    EXPECT_EQ(3, s.SendText("two"));
    EXPECT_TRUE(second.Received().WaitForText("two"));

    // A newer peer replaces the current one.
    FakeTcpClient third(port);
    // This poll accepts the third client and closes the second, which the second then sees through
    // PeerClosed.
    ASSERT_TRUE(WaitUntil([&] { return s.IsConnected() && second.PeerClosed(); }));
    EXPECT_EQ(5, s.SendText("three"));
    EXPECT_TRUE(third.Received().WaitForText("three"));

    // Close ends the data link but keeps the listener, and only CloseListener releases it.
    s.Close();
    EXPECT_TRUE(s.HasListener());
    s.CloseListener();
    EXPECT_FALSE(s.HasListener());
}

// A send on a named link takes no waiting peer and starts no new connection: what it sends goes
// to that link or nowhere, and only a poll replaces the link.
TEST(WinTcpSocket, SendOnLinkGoesOnlyToTheLinkItNames)
{
    CWinTcpSocket server;
    ASSERT_TRUE(server.Open(CString("-2,,0")));
    const uint16_t port = server.GetListenerPort();
    FakeTcpClient first(port);
    ASSERT_TRUE(PollUntilConnected(server));
    const unsigned firstLink = server.GetLinkCount();
    // SendOnLink is given the link number read at send time and succeeds while that number is
    // still current.
    EXPECT_EQ(1, server.SendOnLink(firstLink, "a", 1, 0));
    FakeTcpClient second(port); // waits in the listener's queue
    ASSERT_TRUE(second.IsConnected());
    EXPECT_EQ(1, server.SendOnLink(firstLink, "b", 1, 0));
    EXPECT_TRUE(first.Received().WaitForText("ab"));
    // Sending never polls, so the queued second client is not accepted and the link number is
    // unchanged.
    EXPECT_EQ(firstLink, server.GetLinkCount());
    // This IsConnected call is the poll that accepts the second peer and replaces the first link.
    ASSERT_TRUE(server.IsConnected()); // takes the second peer
    const unsigned secondLink = server.GetLinkCount();
    EXPECT_NE(firstLink, secondLink);
    // The old link number is refused with -1 and nothing more reaches the first client, whose text
    // stays "ab".
    EXPECT_EQ(-1, server.SendOnLink(firstLink, "c", 1, 0));
    EXPECT_EQ(1, server.SendOnLink(secondLink, "d", 1, 0));
    EXPECT_TRUE(second.Received().WaitForText("d"));
    EXPECT_EQ("d", second.Received().Text());
    EXPECT_EQ("ab", first.Received().Text());

    // Second part: a client link that the peer resets after "go".
    FakeTcpPeer peer(PeerScript().Expect("go").Reset());
    peer.SetLaterScript(PeerScript());
    CWinTcpSocket client;
    ASSERT_TRUE(client.Open(ClientSettings(peer.Port())));
    ASSERT_TRUE(PollUntilConnected(client));
    const unsigned resetLink = client.GetLinkCount();
    ASSERT_EQ(2, client.SendOnLink(resetLink, "go", 2, 0));
    ASSERT_TRUE(peer.WaitForScriptsCompleted(1));
    ASSERT_TRUE(peer.WaitForNoClient());
    // Sends on the reset link fail once the reset is noticed, but they do not reconnect: the link
    // number and the peer's connection count stay as they were.
    EXPECT_TRUE(WaitUntil([&] { return client.SendOnLink(resetLink, "x", 1, 0) < 0; }));
    EXPECT_EQ(resetLink, client.GetLinkCount());
    EXPECT_EQ(1, peer.Connections());
    ASSERT_TRUE(PollUntilConnected(client)); // the poll connects again
    // After the poll reconnects, the old number still fails and the new one works.
    EXPECT_EQ(-1, client.SendOnLink(resetLink, "y", 1, 0));
    EXPECT_EQ(1, client.SendOnLink(client.GetLinkCount(), "z", 1, 0));
    EXPECT_TRUE(WaitUntil([&] { return peer.ReceivedOn(2) == "z"; }));
    EXPECT_EQ("go", peer.ReceivedOn(1));
}

// The address of a listening link is whatever the settings kept from another link kind: the board
// that connects is served, from wherever it comes.
TEST(WinTcpSocket, ServerServesThePeerThatConnectsWhateverAddressItKeeps)
{
    struct Case {
        const char* stored;
        const char* from;
    };
    // Each case stores one address in the settings and connects from another loopback address, and
    // the server serves the board in every case.
    const Case cases[] = {
        {"192.168.1.30", "127.0.0.1"}, // the default network board's address
        {"127.0.0.1", "127.0.0.2"},
        {"127.0.0.2", "127.0.0.1"},
        {"", "127.0.0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " from " + c.from);
        CWinTcpSocket s;
        ASSERT_TRUE(s.Open(CString::FromUtf8("-2," + std::string(c.stored) + ",0")));
        FakeTcpClient board(s.GetListenerPort(), "127.0.0.1", c.from);
        ASSERT_TRUE(board.IsConnected());
        ASSERT_TRUE(PollUntilConnected(s));
        EXPECT_EQ(2, s.SendText("ok"));
        EXPECT_TRUE(board.Received().WaitForText("ok"));
        // The board must still have an open link after the reply, which shows the server kept a
        // peer that came from an address other than the stored one.
        EXPECT_FALSE(board.PeerClosed());
        EXPECT_TRUE(s.IsConnected());
    }
}

// An attempt's error is what ended that attempt: a peer that refused and then never answers is
// told apart, the refusal cleared once the next attempt is found under way.
TEST(WinTcpSocket, TheErrorOfAnAttemptIsClearedOnceTheNextIsUnderWay)
{
    const uint16_t port = vxtest::UnusedTcpPort();
    CWinTcpSocket s;
    s.Open(ClientSettings(port));
    ASSERT_TRUE(WaitUntil([&] { return !s.PollLink() && s.GetConnectError() == ECONNREFUSED; }));

    // UnansweringPort holds the port but never answers, so the next attempt stays pending.
    vxtest::UnansweringPort hanging(port);
    ASSERT_EQ(port, hanging.Port());
    // Once an attempt is pending, the earlier refusal is cleared, and the state stays Connecting
    // across further polls.
    EXPECT_TRUE(WaitUntil([&] { return !s.PollLink() && s.GetConnectError() == 0; }));
    EXPECT_EQ(CWinTcpSocket::Connecting, s.GetState());
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(s.PollLink());
    EXPECT_EQ(0, s.GetConnectError());
}

TEST(WinTcpSocket, UdpSendsDatagramsToTheConfiguredPeer)
{
    FakeUdpReceiver receiver;
    CWinTcpSocket s;
    // Type -3 is UDP, which reports connected at once with no handshake.
    ASSERT_TRUE(s.Open(CString::Formatted("-3,127.0.0.1,%u", static_cast<unsigned>(receiver.Port()))));
    EXPECT_TRUE(s.IsConnected());
    // A last argument of 0 or of 1000 gives the same result for a datagram.
    EXPECT_EQ(3, s.Send("one", 3, 0, 0));
    EXPECT_EQ(3, s.Send("two", 3, 0, 1000));
    EXPECT_EQ(1, s.SendText("3"));
    ASSERT_TRUE(receiver.WaitForDatagrams(3));
    EXPECT_EQ((std::vector<std::string>{"one", "two", "3"}), receiver.Datagrams());
    // len is passed in and out to GetOption, as with getsockopt. SO_REUSEADDR is expected to be
    // set on the UDP socket.
    int reuse = 0, len = sizeof reuse;
    EXPECT_TRUE(s.GetOption(SOL_SOCKET, SO_REUSEADDR, &reuse, &len));
    EXPECT_NE(0, reuse);
}

TEST(WinTcpSocket, UdpWithoutAnAddressBroadcasts)
{
    // An empty address and an address of 0 both make kBroadcast the peer and turn on SO_BROADCAST,
    // keeping the given port.
    for (const char* text : {"-3,,4000", "-3,0,4000"}) {
        SCOPED_TRACE(text);
        CWinTcpSocket s;
        ASSERT_TRUE(s.Open(CString(text)));
        EXPECT_EQ(CWinTcpSocket::kBroadcast, s.GetPeerAddress());
        EXPECT_EQ(4000, s.GetPeerPort());
        int broadcast = 0, len = sizeof broadcast;
        EXPECT_TRUE(s.GetOption(SOL_SOCKET, SO_BROADCAST, &broadcast, &len));
        EXPECT_NE(0, broadcast);
    }
}

TEST(WinTcpSocket, OpenRefusesIncompleteOrUnreadableSettings)
{
    // Each string lacks a needed field, has an unreadable address or uses a type other than -1, -2
    // or -3. A refused Open leaves neither a data socket nor a listener.
    const char* refused[] = {
        "-3,127.0.0.1,0", "-3,127.0.0.1", "-3,,", "-3,scoreboard,4000", // UDP: no port, or no address
        "-1,127.0.0.1", "-1,,4000", "-1,not-an-address,4000",           // client: both needed
        "-2,127.0.0.1", "-2,who,4000",                                    // server: port needed
        "", "0,127.0.0.1,4000", "3,9600,8", "-4,127.0.0.1,4000",
    };
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        CWinTcpSocket s;
        EXPECT_FALSE(s.Open(CString(text)));
        EXPECT_FALSE(s.HasDataSocket());
        EXPECT_FALSE(s.HasListener());
    }
}

TEST(WinTcpSocket, ReopeningAsAClientDropsTheEarlierListener)
{
    CWinTcpSocket s;
    ASSERT_TRUE(s.Open(CString("-2,,0")));
    const uint16_t serverPort = s.GetListenerPort();
    FakeTcpPeer peer(PeerScript().Reply("from peer").Silence());
    // Close keeps the listener, so the later client Open is what drops it.
    s.Close();
    ASSERT_TRUE(s.Open(ClientSettings(peer.Port())));
    EXPECT_FALSE(s.HasListener());
    // A client on the old server port cannot connect, which shows the listener really closed.
    FakeTcpClient intruder(serverPort);
    EXPECT_FALSE(intruder.IsConnected());
    ASSERT_TRUE(PollUntilConnected(s));
    EXPECT_EQ("from peer", ReceiveUntil(s, 9));
}

TEST(WinTcpSocket, TimeOutsBoundTheWaits)
{
    FakeTcpPeer peer(PeerScript().Expect("a").Pause(50).Reply("b").Silence());
    CWinTcpSocket s;
    // Time-outs set before Open take effect on the opened socket, and this long value covers the
    // peer's 50 ms pause.
    s.SetReceiveTimeout(20000);
    s.SetSendTimeout(20000);
    ASSERT_TRUE(s.Open(ClientSettings(peer.Port())));
    ASSERT_TRUE(PollUntilConnected(s));
    EXPECT_EQ(1, s.SendText("a"));
    char c = 0;
    // With a receive time-out the call waits for the reply instead of returning 0 at once.
    EXPECT_EQ(1, s.Receive(&c, 1));
    EXPECT_EQ('b', c);
    // With a time-out of 1 and no more data coming, Receive gives up and returns 0.
    s.SetReceiveTimeout(1);
    EXPECT_EQ(0, s.Receive(&c, 1));
}

TEST(SocketError, ErrnoValuesMapToNumberedCodes)
{
    // Each listed errno maps to its numbered code, and values not listed, such as ENOENT, pass
    // through unchanged.
    const std::pair<int, int> cases[] = {
        {0, 0}, {ECONNREFUSED, 10061}, {ETIMEDOUT, 10060}, {EADDRINUSE, 10048}, {EINPROGRESS, 10036},
        {EADDRNOTAVAIL, 10049}, {EAFNOSUPPORT, 10047}, {EDESTADDRREQ, 10039}, {EFAULT, 10014},
        {EINVAL, 10022}, {EISCONN, 10056}, {EMFILE, 10024}, {ENETUNREACH, 10051}, {ENOBUFS, 10055},
        {ENETDOWN, 10050}, {EWOULDBLOCK, 10035}, {ENOENT, ENOENT},
    };
    for (const auto& [err, code] : cases)
        EXPECT_EQ(code, vx::SocketErrorCode(err)) << err;
    vx::SetLastSocketError(EADDRINUSE);
    EXPECT_EQ(10048, vx::LastSocketErrorCode());
    // The last error is kept per thread, so a new thread starts at 0 even after EADDRINUSE was set
    // here.
    std::thread([] { EXPECT_EQ(0, vx::LastSocketError()); }).join(); // per thread
}

TEST(WinTcpSocket, OptionsAndCounts)
{
    // GetLiveCount counts sockets that exist. The two in the inner scope add two, and destroying
    // them brings the count back.
    const int before = CWinTcpSocket::GetLiveCount();
    {
        CWinTcpSocket a, b;
        EXPECT_EQ(before + 2, CWinTcpSocket::GetLiveCount());
        EXPECT_TRUE(CWinTcpSocket::IsStreamType(-1));
        EXPECT_TRUE(CWinTcpSocket::IsStreamType(-2));
        EXPECT_FALSE(CWinTcpSocket::IsStreamType(-3));
        EXPECT_FALSE(a.Shutdown(SHUT_RDWR)); // no socket yet
        FakeTcpPeer peer;
        // SetNoDelay called before Open is applied when the socket is made, and after Open it
        // changes the live option at once.
        a.SetNoDelay(true);
        ASSERT_TRUE(a.Open(ClientSettings(peer.Port())));
        int on = 0, len = sizeof on;
        EXPECT_TRUE(a.GetOption(IPPROTO_TCP, 1 /* TCP_NODELAY */, &on, &len));
        EXPECT_NE(0, on);
        a.SetNoDelay(false);
        EXPECT_TRUE(a.GetOption(IPPROTO_TCP, 1, &on, &len));
        EXPECT_EQ(0, on);
    }
    EXPECT_EQ(before, CWinTcpSocket::GetLiveCount());
}

} // namespace
