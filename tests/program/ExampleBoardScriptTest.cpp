// The example script the README gives a first board, on a board of the loopback interface: the
// bytes it puts on the board for a jump, shown by itself with "Auto Display Mark" and on the send
// command without it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "links/CScoreboards.h"
#include "program/CLiteMarkDataDlg.h"
#include "tests/program/MarkDataBoard.h"
#include "tests/program/MarkDataFixture.h"
#include "tests/support/FakeTcpPeer.h"

namespace {

// As the README shows it.
const char* const kReadmeScript = ";;Results\n"
                                  "\\143%-4s\n"
                                  "\\144 %-12.12s\n"
                                  "\\146 %6s\n"
                                  "\\147 %5s\\0d\\0a\n";

// The peer is a base only so that it is built first: the board's settings name its port.
class ExampleBoardScript : protected vxtest::LoopbackPeer, public vxtest::MarkDataFixture {
protected:
    explicit ExampleBoardScript(bool autoDisplay)
        : m_board(app, m_dir.path(), kReadmeScript,
                  {std::string("Scoreboards\\1\\AutoDisplayMark:Bool=") + (autoDisplay ? "1" : "0"),
                   "Scoreboards\\1\\SerialPort:String=-1,127.0.0.1," + std::to_string(m_peer.Port())})
    {
    }
    // 7.45 and +1.2 typed for athlete 42, Lee, in the long jump.
    std::unique_ptr<CLiteMarkDataDlg> OpenAndRecordAJump()
    {
        ConfigRoot->AddLine(CString(u"General\\EnterWindWithMark:Bool=1"));
        auto dlg = Open();
        ui.Select(dlg.get(), 1432, 2); // Long Jump
        ui.Type(dlg.get(), 1090, u"42");
        ui.Type(dlg.get(), CLiteMarkDataDlg::IdLastName, u"Lee");
        EXPECT_TRUE(m_peer.WaitForConnections(1));
        ui.ClickCell(dlg.get(), 1423, 1, 1);
        ExpectKeypad({KeyDigit7, KeyPoint, KeyDigit4, KeyDigit5, KeyEnter, KeyPlus, KeyDigit1, KeyPoint, KeyDigit2,
                      KeyDigit0, KeyEnter});
        ui.Click(dlg.get(), 1425);
        EXPECT_DOUBLE_EQ(Athlete().m_marks[0].m_value, 7.45);
        return dlg;
    }
    bool BoardGets(const std::string& bytes)
    {
        theScoreboards->RunCycle(1000);
        return m_peer.Received().WaitForText(bytes, 3000);
    }

    static constexpr const char* kLine = "42   Lee           7.45   +1.2\r\n";
    vxtest::MarkDataBoard m_board;
};

class ExampleBoardShowingMarks : public ExampleBoardScript {
protected:
    ExampleBoardShowingMarks() : ExampleBoardScript(true) {}
};

class ExampleBoardOnSend : public ExampleBoardScript {
protected:
    ExampleBoardOnSend() : ExampleBoardScript(false) {}
};

TEST_F(ExampleBoardShowingMarks, AJumpGoesToTheBoardAsItIsRecorded)
{
    auto dlg = OpenAndRecordAJump();
    EXPECT_TRUE(BoardGets(kLine)) << m_peer.Received().Text();
}

TEST_F(ExampleBoardOnSend, AJumpGoesToTheBoardWithTheSendCommand)
{
    auto dlg = OpenAndRecordAJump();
    theScoreboards->RunCycle(1000);
    EXPECT_FALSE(m_peer.Received().WaitForText("7.45", 500)) << m_peer.Received().Text();
    SendMark(*dlg);
    EXPECT_TRUE(BoardGets(kLine)) << m_peer.Received().Text();
}

} // namespace
