// The simulated devices themselves: later device tests lean on these behaviours.
#include <chrono>

#include <gtest/gtest.h>

#include "tests/support/FakeTcpPeer.h"
#include "tests/support/PtyPair.h"
#include "tests/support/TestFiles.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

using namespace vxtest;

TEST(Rig, SplitRepliesArriveInPiecesInOrder)
{
    FakeTcpPeer peer(PeerScript().Expect("M\r\n").ReplySplit({"0012", "34", "56\r\n"}, 50).Silence());
    FakeTcpClient client(peer.Port());
    ASSERT_TRUE(client.Send("M\r\n"));
    ASSERT_TRUE(client.Received().WaitForText("00123456\r\n"));
    // The peer records a send once it is made, which may be after the client has its bytes.
    ASSERT_TRUE(peer.Replied().WaitForText("00123456\r\n"));
    // Each piece is a send of its own, the gap at least between them: how the receiver's reads cut
    // the stream is up to how soon it reads, which a loaded machine delays.
    auto chunks = peer.Replied().Chunks();
    ASSERT_EQ(3u, chunks.size());
    EXPECT_EQ("0012", chunks[0].bytes);
    EXPECT_EQ("34", chunks[1].bytes);
    EXPECT_EQ("56\r\n", chunks[2].bytes);
    EXPECT_GE(chunks[1].at - chunks[0].at, std::chrono::milliseconds(50));
    EXPECT_GE(chunks[2].at - chunks[1].at, std::chrono::milliseconds(50));
    EXPECT_EQ("00123456\r\n", client.Received().Text());
    EXPECT_TRUE(peer.Failures().empty());
}

TEST(Rig, AnUnexpectedRequestIsReportedAndNotAnswered)
{
    FakeTcpPeer peer(PeerScript().Expect("GET").Reply("VALUE"));
    FakeTcpClient client(peer.Port());
    client.Send("PUT");
    ASSERT_TRUE(WaitUntil([&] { return !peer.Failures().empty(); }));
    EXPECT_EQ("expected \"GET\" but got \"PUT\"", peer.Failures()[0]);
    EXPECT_EQ(0u, client.Received().Size());
}

TEST(Rig, ExpectWaitsAcrossPiecesAndSilenceAnswersNothing)
{
    FakeTcpPeer peer(PeerScript().Expect("ABCDEF").Reply("ok").Silence());
    FakeTcpClient client(peer.Port());
    client.Send("ABC");
    client.Send("DEF");
    ASSERT_TRUE(client.Received().WaitForText("ok"));
    client.Send("more");
    EXPECT_TRUE(peer.Received().WaitForText("ABCDEFmore"));
    EXPECT_EQ("ok", client.Received().Text());
}

TEST(Rig, HangupClosesAndTheNextClientGetsTheScriptAgain)
{
    FakeTcpPeer peer(PeerScript().Reply("hello").Hangup());
    {
        FakeTcpClient first(peer.Port());
        EXPECT_TRUE(first.WaitForPeerClosed());
        EXPECT_EQ("hello", first.Received().Text());
    }
    FakeTcpClient second(peer.Port());
    EXPECT_TRUE(second.WaitForPeerClosed());
    EXPECT_EQ("hello", second.Received().Text());
    EXPECT_EQ(2, peer.Connections());
    EXPECT_EQ(2, peer.ScriptsCompleted());
}

TEST(Rig, StoppedListenerRefusesConnects)
{
    FakeTcpPeer peer;
    peer.StopListening();
    FakeTcpClient client(peer.Port());
    EXPECT_FALSE(client.IsConnected());
}

TEST(Rig, PseudoTerminalCarriesBytesBothWays)
{
    PtyPair pty;
    TempDir dir;
    auto link = pty.LinkAs(11, dir.path());
    EXPECT_EQ(dir / "COM11", link);
    EXPECT_EQ(std::filesystem::path(pty.SlavePath()), std::filesystem::read_symlink(link));
    int slave = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    termios tio = pty.SlaveAttributes();
    cfmakeraw(&tio);
    ::tcsetattr(slave, TCSANOW, &tio);
    ASSERT_EQ(3, ::write(slave, "abc", 3));
    EXPECT_EQ("abc", pty.ReadExactly(3));
    pty.Write("xyz");
    char buf[8];
    EXPECT_EQ(3, ::read(slave, buf, sizeof buf));
    ::close(slave);
}

} // namespace
