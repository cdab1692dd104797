#include <gtest/gtest.h>

#include "foundation/DataFolder.h"
#include "tests/plugins/scoreboard/ScoreboardFixture.h"
#include "tests/support/FakeTcpPeer.h"
#include "tests/support/FakeUdpReceiver.h"
#include "tests/support/PtyPair.h"
#include "tests/support/WaitUntil.h"

using sbtest::Board;

namespace {

// An initialise request renders these bytes: text, a CR and a byte above 0x7F.
const std::string kInitScript = ";;Initialization\n" R"(\100AB\0d\c8)" "\n";
const std::string kInitBytes = "AB\r\xC8";

void Initialize(Board& board, uint32_t tick = 1000)
{
    board->m_initRequested = 1;
    board.Step(tick);
}

TEST(Transport, TcpClientSendsExactBytes)
{
    vxtest::FakeTcpPeer peer;
    Board board({{"metric.ovb", kInitScript}}, {"SerialPort:String=-1,127.0.0.1," + std::to_string(peer.Port())}, false);
    EXPECT_EQ(-1, board->m_transport);
    ASSERT_TRUE(peer.WaitForConnections(1));
    ASSERT_TRUE(vxtest::WaitUntil([&] { return board->m_socket.IsConnected(); }));
    Initialize(board);
    ASSERT_TRUE(peer.Received().WaitForSize(kInitBytes.size()));
    EXPECT_EQ(kInitBytes, peer.Received().Text());
}

TEST(Transport, TcpServerListensBeforeItsFirstPeer)
{
    const uint16_t port = vxtest::UnusedTcpPort();
    Board board({{"metric.ovb", kInitScript}}, {"SerialPort:String=-2,," + std::to_string(port)}, false);
    EXPECT_TRUE(board->m_socket.HasListener());
    vxtest::FakeTcpClient client(port);
    ASSERT_TRUE(client.IsConnected());
    ASSERT_TRUE(vxtest::WaitUntil([&] { return board->m_socket.IsConnected(); }));
    Initialize(board);
    ASSERT_TRUE(client.Received().WaitForSize(kInitBytes.size()));
    EXPECT_EQ(kInitBytes, client.Received().Text());
}

TEST(Transport, TcpServerServesOnlyTheConfiguredPeer)
{
    const uint16_t port = vxtest::UnusedTcpPort();
    Board board({{"metric.ovb", kInitScript}}, {"SerialPort:String=-2,127.0.0.1," + std::to_string(port)}, false);
    vxtest::FakeTcpClient stranger(port, "127.0.0.1", "127.0.0.2");
    for (int i = 0; i < 20; ++i)
        board->m_socket.PollLink();
    EXPECT_FALSE(board->m_socket.IsConnected());
    vxtest::FakeTcpClient client(port);
    ASSERT_TRUE(vxtest::WaitUntil([&] { return board->m_socket.IsConnected(); }));
    Initialize(board);
    ASSERT_TRUE(client.Received().WaitForSize(kInitBytes.size()));
    EXPECT_EQ(kInitBytes, client.Received().Text());
    EXPECT_EQ(0u, stranger.Received().Size());
}

TEST(Transport, UdpSendsEachCharacterAsADatagram)
{
    vxtest::FakeUdpReceiver receiver;
    Board board({{"metric.ovb", kInitScript}}, {"SerialPort:String=-3,127.0.0.1," + std::to_string(receiver.Port())},
                false);
    Initialize(board);
    ASSERT_TRUE(receiver.WaitForDatagrams(4));
    EXPECT_EQ((std::vector<std::string>{"A", "B", "\r", "\xC8"}), receiver.Datagrams());
}

TEST(Transport, SerialPortOverPseudoTerminal)
{
    vxtest::TempDir data;
    vx::SetDataFolderOverride(data.path());
    vxtest::PtyPair pty;
    pty.LinkAs(7, vx::PortsFolder());
    {
        Board board({{"metric.ovb", kInitScript}}, {"SerialPort:String=7,19200,8,N,1.0,0", "CharMode:Int=1"}, false);
        ASSERT_TRUE(board->m_serialPort.IsOpen());
        Initialize(board);
        EXPECT_EQ(std::string("A\0B\0\r\0\xC8\0", 8), pty.ReadExactly(8));
    }
    vx::SetDataFolderOverride({});
}

TEST(Transport, ChangingTheSettingReopensTheLink)
{
    vxtest::FakeUdpReceiver first;
    vxtest::FakeUdpReceiver second;
    Board board({{"metric.ovb", kInitScript}}, {"SerialPort:String=-3,127.0.0.1," + std::to_string(first.Port())},
                false);
    KRString* node = board.Group()->GetStringNode(CString("SerialPort"));
    ASSERT_NE(nullptr, node);
    node->Set(CString("-3,127.0.0.1," + std::to_string(second.Port())));
    Initialize(board);
    ASSERT_TRUE(second.WaitForDatagrams(4));
    EXPECT_EQ(0u, first.Received().Size());
}

TEST(Transport, NoLinkNoOutput)
{
    Board board({{"metric.ovb", kInitScript}}, {"SerialPort:String=0,9600,8,N,1.0,0"}, false);
    EXPECT_FALSE(board->IsLinkOpen());
    Initialize(board);
    EXPECT_EQ(1, board->m_initRequested); // nothing was done
}

TEST(Transport, ResultLostWhileLinkDownIsSentWhenItIsBack)
{
    const uint16_t port = vxtest::UnusedTcpPort();
    Board board({{"metric.ovb", ";;Results\n" R"(\143<%s>)" "\n"}},
                {"SerialPort:String=-1,127.0.0.1," + std::to_string(port), "ResultsMode:Int=1", "ResultsAllow:Int=2",
                 "PageMode:Int=0"},
                false);
    sbtest::Competition c(EventLongJump);
    c.Add("42", "N", "", "", {7.1});
    CVXEvent event = c.event;
    event.m_changeStamp = 5;
    board->SetEventContext(0, 1, 1, ScoreboardModeResults, 0, 0, 0);
    board.Show(&event, &event.m_rounds[0], &event.m_rounds[0].m_flights[0], {0});
    board.Step(1000);
    EXPECT_TRUE(board->m_resendPending);
    vxtest::FakeTcpPeer peer({}, port);
    uint32_t tick = 1100;
    ASSERT_TRUE(vxtest::WaitUntil([&] {
        board.Step(tick += 100);
        return peer.Received().Size() >= 4;
    }));
    EXPECT_EQ("<42>", peer.Received().Text());
    EXPECT_FALSE(board->m_resendPending);
}

} // namespace
