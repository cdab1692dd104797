/*
 * Drives CTacheonTcpSocket against a scripted loopback peer, with an optional fake clock that
 * records waits instead of sleeping. Open takes a "mode,host,port" string and returns 0 when
 * connected or 1 on failure. The tests cover creation modes, timed receive, line reading, refused
 * connects, reconnecting after the peer hangs up, and a broadcast mode.
 */
#include <gtest/gtest.h>

#include "plugins/tacheon/CTacheonTcpSocket.h"
#include "tests/support/FakeDeviceClock.h"
#include "tests/support/FakeTcpPeer.h"


TEST(TacheonSocket, CreateWithAnotherModeKeepsTheSocket)
{
    CTacheonTcpSocket s;
    // A fresh socket rejects Create(0); once Create(-1) has made one, Create(0) succeeds and the
    // socket stays open.
    EXPECT_FALSE(s.Create(0));
    EXPECT_TRUE(s.Create(-1));
    EXPECT_TRUE(s.Create(0));
    EXPECT_TRUE(s.IsOpen());
}

TEST(TacheonSocket, ReceiveWithNothingWaitsTheTimeOutAndGivesMinusOne)
{
    vxtest::PeerScript script;
    script.Silence();
    vxtest::FakeTcpPeer peer(script);
    vxtest::FakeDeviceClock clock;
    CTacheonTcpSocket s(&clock);
    ASSERT_EQ(s.Open(CString::Formatted("-1,127.0.0.1,%d", static_cast<int>(peer.Port()))), 0);
    char buffer[16];
    // The silent peer makes Receive give -1 after a single 20 ms wait on the fake clock, not a
    // series of shorter polls.
    EXPECT_EQ(s.Receive(buffer, sizeof buffer, 0, 20), -1);
    EXPECT_EQ(clock.Sleeps(), std::vector<int>{20});
}

TEST(TacheonSocket, SendAndReceiveBytes)
{
    vxtest::PeerScript script;
    script.Expect("ping").Reply("pong\r\nrest");
    vxtest::FakeTcpPeer peer(script);
    CTacheonTcpSocket s;
    ASSERT_EQ(s.Open(CString::Formatted("-1,127.0.0.1,%d", static_cast<int>(peer.Port()))), 0);
    EXPECT_EQ(s.SendText("ping"), 4);
    char line[32];
    // ReadLine returns the 4 bytes before the CRLF, without the line end; "rest" stays unread.
    EXPECT_EQ(s.ReadLine(line, sizeof line, false), 4);
    EXPECT_STREQ(line, "pong");
}

TEST(TacheonSocket, RefusedConnectIsAFailure)
{
    CTacheonTcpSocket s;
    EXPECT_EQ(s.Open(CString::Formatted("-1,127.0.0.1,%d", static_cast<int>(vxtest::UnusedTcpPort()))), 1);
    EXPECT_FALSE(s.IsOpen());
    EXPECT_NE(s.LastError(), 0);
}

TEST(TacheonSocket, PeerThatClosedIsNoticedBeforeTheNextSend)
{
    vxtest::PeerScript script;
    script.Hangup();
    vxtest::FakeTcpPeer peer(script);
    CTacheonTcpSocket s;
    ASSERT_EQ(s.Open(CString::Formatted("-1,127.0.0.1,%d", static_cast<int>(peer.Port()))), 0);
    ASSERT_TRUE(peer.WaitForScriptsCompleted(1));
    ASSERT_TRUE(peer.WaitForNoClient());
    // This first send after the hangup finds the link closed, returns -1 and closes the socket.
    EXPECT_EQ(s.Send("x", 1, 0, 100), -1);
    EXPECT_FALSE(s.IsOpen());
    // The kept settings open the link again on the next send.
    EXPECT_EQ(s.Send("y", 1, 0, 100), 1);
    EXPECT_TRUE(peer.WaitForConnections(2));
}

TEST(TacheonSocket, UdpBroadcastIsAllowedAndBound)
{
    CTacheonTcpSocket s;
    ASSERT_EQ(s.Open("-3,255.255.255.255,0"), 0);
    EXPECT_TRUE(s.IsOpen());
    EXPECT_EQ(s.Mode(), -3);
}
