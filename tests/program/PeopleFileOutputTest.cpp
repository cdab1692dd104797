// Names read from the people file on their way out: to the edits, the bytes a single-byte board
// receives and the bytes of the log line. No control character of the file gets through, and
// Greek and Cyrillic names go out in Latin letters.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/CDataEntryEngine.h"
#include "program/CLiteMarkDataDlg.h"
#include "links/CScoreboards.h"
#include "tests/program/MarkDataBoard.h"
#include "tests/program/MarkDataFixture.h"
#include "tests/support/HeadlessTest.h"
#include "tests/support/TestFiles.h"

namespace {

// A results board on a loopback peer that shows each new mark with the athlete's name and club.
class PeopleOnBoard : protected vxtest::LoopbackPeer, public vxtest::MarkDataFixture {
protected:
    PeopleOnBoard()
        : m_board(app, m_dir.path(), ";;Results\n\\144<NAME %s>\n\\145<CLUB %s>\n\\146<MARK %s>\n",
                  {"Scoreboards\\1\\AutoDisplayMark:Bool=1", "Scoreboards\\1\\IncludeFirst:Bool=1",
                   "Scoreboards\\1\\AffilAbbr:Bool=0",
                   "Scoreboards\\1\\SerialPort:String=-1,127.0.0.1," + std::to_string(m_peer.Port())})
    {
        std::filesystem::create_directories(m_dir / "input");
        ConfigRoot->AddLine(CString(u"General\\InputDirectory:String=") +
                            CString::FromUtf8((m_dir / "input").string()));
    }

    // The athlete found by his ID, a 7.45 typed on the keypad and shown on the board.
    void FindAndMark(CLiteMarkDataDlg& dlg, const char16_t* id)
    {
        ui.Type(&dlg, 1090, id);
        ui.Click(&dlg, 1072);
        ui.ClickCell(&dlg, 1423, 1, 1);
        ExpectKeypad({KeyDigit7, KeyPoint, KeyDigit4, KeyDigit5, KeyEnter});
        ui.Click(&dlg, 1425);
        ASSERT_TRUE(m_peer.WaitForConnections(1));
        theScoreboards->RunCycle(1000);
    }

    // The log's last line after its time stamp, as bytes.
    std::string LastLogLine() const
    {
        const vxtest::Bytes raw = vxtest::ReadBytes(CString(app.GetLogPath()).ToUtf8());
        const std::string bytes(raw.begin(), raw.end());
        const size_t end = bytes.size() >= 2 ? bytes.size() - 2 : 0; // the last line end
        const size_t before = end > 0 ? bytes.rfind("\r\n", end - 1) : std::string::npos;
        const size_t start = before == std::string::npos ? 0 : before + 2;
        const std::string line = bytes.substr(start, end - start);
        const size_t m = line.find("M ");
        return m == std::string::npos ? line : line.substr(m + 2);
    }

    static bool HasControlByte(const std::string& bytes)
    {
        for (unsigned char b : bytes)
            if (b < 0x20 || b == 0x7F)
                return true;
        return false;
    }

    vxtest::MarkDataBoard m_board;
};

TEST_F(PeopleOnBoard, ControlCharactersOfTheFileReachNoBoardAndNoLog)
{
    vxtest::WriteBytes(m_dir / "input" / "orvo.ppl", std::string("17,Ctl\x03X\x1bY,Ann\tMarie,Club\x7f One\r\n"));
    auto dlg = Open();
    ui.Type(dlg.get(), 1088, u"Men SP");
    FindAndMark(*dlg, u"17");
    EXPECT_EQ(dlg->GetDlgItemText(1091), CString(u"CtlXY"));
    EXPECT_EQ(dlg->GetDlgItemText(1092), CString(u"Ann Marie"));
    EXPECT_EQ(dlg->GetDlgItemText(1089), CString(u"Club One"));

    EXPECT_TRUE(m_peer.Received().WaitForText("<NAME Ann Marie CtlXY><CLUB Club One><MARK"))
        << m_peer.Received().Text();
    EXPECT_FALSE(HasControlByte(m_peer.Received().Text()));

    const std::string line = LastLogLine();
    EXPECT_EQ(line, "(1, 1, 1 Men SP) Ann Marie CtlXY - Attempt 1: Mark (Manual): 7.45");
    EXPECT_FALSE(HasControlByte(line));
}

// The single-byte outputs spell Greek and Cyrillic names in Latin letters; CJK stays '?' there.
TEST_F(PeopleOnBoard, GreekAndCyrillicNamesGoOutInLatinLetters)
{
    struct Case {
        const char16_t* id;
        const char* shown; // first and last name on the board and in the log
    };
    const Case cases[] = {
        {u"21", "Georgios Papadopoulos"},
        {u"22", "Ivan Ivanov"},
        {u"23", "?? ?"},
    };
    vxtest::WriteBytes(m_dir / "input" / "orvo.ppl",
                       vxtest::Utf16LE(u"\xFEFF"
                                       u"21,Παπαδόπουλος,Γεώργιος,Ελλάδα\r\n"
                                       u"22,Иванов,Иван,Россия\r\n"
                                       u"23,李,伟伟,中国\r\n"));
    auto dlg = Open();
    ui.Type(dlg.get(), 1088, u"Men SP");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        FindAndMark(*dlg, c.id);
        EXPECT_TRUE(m_peer.Received().WaitForText(std::string("<NAME ") + c.shown + ">"))
            << m_peer.Received().Text();
        EXPECT_EQ(LastLogLine(), std::string("(1, 1, 1 Men SP) ") + c.shown + " - Attempt 1: Mark (Manual): 7.45");
    }
    EXPECT_TRUE(m_peer.Received().WaitForText("<CLUB \?\?>")); // the club of the last, 中国
}

} // namespace
