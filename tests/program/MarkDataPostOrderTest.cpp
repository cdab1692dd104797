// What the boards show of the mark-data window's commands, on the bytes each board receives: a
// board shows each post or not as its own settings say (Manual: only what it is sent; Auto Display
// Mark: each new mark too; Auto Display Next: what is not a new mark), no post is lost to the next
// one, what a board shows is on disk first, and after a start the boards that show posts by
// themselves show the document.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/CDataEntryEngine.h"
#include "model/DocumentServices.h"
#include "program/CLiteMarkDataDlg.h"
#include "tests/program/MarkDataBoard.h"
#include "tests/program/MarkDataFixture.h"
#include "tests/program/PostsCheckedAgainstDisk.h"
#include "tests/support/HeadlessTest.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

namespace {

enum Board : size_t { Manual, AutoMark, AutoNext, BoardCount };
const char* const BoardNames[BoardCount] = {"Manual", "Auto Display Mark", "Auto Display Next"};

const std::string Script = ";;Results\n\\132<EV %s>\n\\143<ID %s>\n\\144<NAME %s>\n\\146<MARK %s>\n";
// The mark field of an attempt with no result yet.
const std::string NoMark = "<MARK" + std::string(31, ' ') + ">";

// The window with three boards, one of each setting, and a people file.
class MarkDataPosts : public vxtest::MarkDataFixture {
protected:
    MarkDataPosts()
    {
        vxtest::UsePeopleFile(m_dir.path(), "106,Lane,Ned,NC\r\n109,Smith,John,SC\r\n110,Brown,Bo,BC\r\n");
    }
    // Whatever a test does, every post showed what the document file held already.
    void TearDown() override
    {
        EXPECT_TRUE(m_checked.Differences().empty()) << ::testing::PrintToString(m_checked.Differences());
        vxtest::MarkDataFixture::TearDown();
    }

    // What each board has received since the window opened, as frames were expected so far.
    void ExpectFrames(const std::vector<std::string>& frames, Board board)
    {
        m_expected[board] += [&] {
            std::string all;
            for (const std::string& frame : frames)
                all += frame;
            return all;
        }();
    }
    // After a command: one host cycle, then each board holds exactly what it was expected to get.
    void ExpectBoardsHoldWhatTheyShow()
    {
        ASSERT_TRUE(m_boards.Cycle());
        for (size_t b = 0; b < BoardCount; ++b) {
            SCOPED_TRACE(BoardNames[b]);
            EXPECT_EQ(ReceivedSince(static_cast<Board>(b), 0, m_expected[b].size()), m_expected[b]);
        }
    }
    void Find(CLiteMarkDataDlg& dlg, const char16_t* id)
    {
        ui.Type(&dlg, CLiteMarkDataDlg::IdAthleteId, id);
        ui.Click(&dlg, CLiteMarkDataDlg::IdFind);
    }
    void EnterMark(CLiteMarkDataDlg& dlg, std::vector<int> keys)
    {
        keys.push_back(KeyEnter);
        ExpectKeypad(keys);
        ui.ClickCell(&dlg, 1423, 1, 1);
        ui.Click(&dlg, CLiteMarkDataDlg::IdEnter);
    }

    // What the board received since the given size, once that is at least as long as expected.
    std::string ReceivedSince(Board board, size_t since, size_t expected)
    {
        vxtest::WaitUntil([&] { return m_boards.Received(board).size() >= since + expected; }, 20000);
        return m_boards.Received(board).substr(since);
    }
    // The last frame the board received (frames start with "<EV " and end with the mark's ">"),
    // once it is a whole one starting so: the whole frame expected, where an earlier frame could
    // start as it does.
    std::string LastFrame(Board board, const std::string& start)
    {
        std::string frame;
        vxtest::WaitUntil([&] {
            const std::string text = m_boards.Received(board);
            const size_t at = text.rfind("<EV ");
            frame = at == std::string::npos ? std::string() : text.substr(at);
            const size_t mark = frame.find("<MARK");
            return frame.compare(0, start.size(), start) == 0 && mark != std::string::npos &&
                   frame.find('>', mark) == frame.size() - 1;
        }, 20000);
        return frame;
    }

    vxtest::MarkDataBoardsOnPeers m_boards{app, m_dir.path(), Script,
                                           {{}, {"AutoDisplayMark:Bool=1"}, {"AutoDisplayNext:Bool=1"}}};
    std::string m_expected[BoardCount];
    vxtest::PostsCheckedAgainstDisk m_checked;
};

// A long jump through a table of commands: a mark reaches the Manual board only by Send Mark,
// whichever command records it and whether or not that command started the athlete; a correction
// stored by a command that then records a mark reaches every board it reaches when posted alone,
// and the mark after it still only the boards that show marks.
TEST_F(MarkDataPosts, EachBoardShowsEachPostAsItsSettingsSay)
{
    auto dlg = Open();
    struct Step {
        const char* what;
        std::function<void()> command;
        // The frames each board gets, by board.
        std::vector<std::string> frames[BoardCount];
    };
    const std::string lane = "<EV ><ID 106><NAME Lane>";
    const std::string brown = "<EV ><ID 110><NAME Brown>";
    const std::string browne = "<EV ><ID 110><NAME Browne>";
    const std::string final = "<EV LJ Final><ID 110><NAME Browne>";
    const std::string browning = "<EV LJ Final><ID 110><NAME Browning>";
    const std::string none = "<EV ><ID ><NAME >" + NoMark;
    const std::vector<Step> steps = {
        // The start shows the document on the boards that show posts by themselves; a change of
        // event type is shown at once on every board.
        {"opened, then Long Jump chosen", [&] { ui.Select(dlg.get(), 1432, 2); },
         {{none}, {none, none}, {none, none}}},
        {"Find 106", [&] { Find(*dlg, u"106"); }, {{lane + NoMark}, {lane + NoMark}, {lane + NoMark}}},
        {"5.07 on the keypad", [&] { EnterMark(*dlg, {KeyDigit5, KeyPoint, KeyDigit0, KeyDigit7}); },
         {{}, {lane + "<MARK 5.07 >"}, {}}},
        {"110 typed, Enter, Yes, 6.11",
         [&] {
             ui.Type(dlg.get(), CLiteMarkDataDlg::IdAthleteId, u"110");
             ui.ExpectBox(IDYES, u"Is 110 the next athlete?");
             EnterMark(*dlg, {KeyDigit6, KeyPoint, KeyDigit1, KeyDigit1});
         },
         {{brown + NoMark}, {brown + NoMark, brown + "<MARK 6.11 >"}, {brown + NoMark}}},
        {"Foul", [&] { ui.Click(dlg.get(), CLiteMarkDataDlg::IdFoul); }, {{}, {brown + "<MARK X>"}, {}}},
        {"the last name corrected, then Pass",
         [&] {
             ui.Type(dlg.get(), CLiteMarkDataDlg::IdLastName, u"Browne");
             ui.Click(dlg.get(), CLiteMarkDataDlg::IdPass);
         },
         {{browne + "<MARK X>"}, {browne + "<MARK X>", browne + "<MARK ->"}, {browne + "<MARK X>"}}},
        {"the event named, then Foul",
         [&] {
             ui.Type(dlg.get(), CLiteMarkDataDlg::IdEventName, u"LJ Final");
             ui.Click(dlg.get(), CLiteMarkDataDlg::IdFoul);
         },
         {{final + "<MARK ->"}, {final + "<MARK ->", final + "<MARK X>"}, {final + "<MARK ->"}}},
        {"Clear", [&] {
             ui.ClickCell(dlg.get(), 1423, 1, 1);
             ui.Click(dlg.get(), CLiteMarkDataDlg::IdClear);
         },
         {{final + NoMark}, {final + NoMark}, {final + NoMark}}},
        {"6.20 on the keypad", [&] { EnterMark(*dlg, {KeyDigit6, KeyPoint, KeyDigit2, KeyDigit0}); },
         {{}, {final + "<MARK 6.20 >"}, {}}},
        // A keypad left with Esc records nothing new: no board that shows new marks shows it again.
        {"the keypad left with Esc",
         [&] {
             ui.ExpectDialog(190, [&](CDialog& pad) { ui.PressKey(&pad, VK_ESCAPE); });
             ui.ClickCell(dlg.get(), 1423, 1, 1);
             ui.Click(dlg.get(), CLiteMarkDataDlg::IdEnter);
         },
         {{}, {}, {final + "<MARK 6.20 >"}}},
        {"Send Mark", [&] { SendMark(*dlg); },
         {{final + "<MARK 6.20 >"}, {final + "<MARK 6.20 >"}, {final + "<MARK 6.20 >"}}},
        // What Send Mark stores goes out once, in its own post, and is on disk before it.
        {"the last name corrected, then Send Mark",
         [&] {
             ui.Type(dlg.get(), CLiteMarkDataDlg::IdLastName, u"Browning");
             SendMark(*dlg);
         },
         {{browning + "<MARK 6.20 >"}, {browning + "<MARK 6.20 >"}, {browning + "<MARK 6.20 >"}}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.command();
        for (size_t b = 0; b < BoardCount; ++b)
            ExpectFrames(step.frames[b], static_cast<Board>(b));
        ExpectBoardsHoldWhatTheyShow();
        if (HasFailure())
            break;
    }
    dlg->DestroyWindow();
}

// 106's 5.07 recorded and sent; 109 typed and Enter answered No (a corrected ID): the boards
// name 109 with the 5.07 at once, and while the keypad is open the file holds what they show.
TEST_F(MarkDataPosts, WhileTheKeypadIsOpenTheFileHoldsWhatTheBoardsShow)
{
    auto dlg = Open();
    ui.Select(dlg.get(), 1432, 2); // Long Jump
    Find(*dlg, u"106");
    EnterMark(*dlg, {KeyDigit5, KeyPoint, KeyDigit0, KeyDigit7});
    SendMark(*dlg);
    ASSERT_TRUE(m_boards.Cycle());
    const std::string sent = "<EV ><ID 106><NAME Lane><MARK 5.07 >";
    ASSERT_EQ(LastFrame(Manual, sent), sent);

    ui.Type(dlg.get(), CLiteMarkDataDlg::IdAthleteId, u"109");
    ui.ExpectBox(IDNO, u"Is 109 the next athlete?");
    bool opened = false;
    ui.ExpectDialog(190, [&](CDialog& pad) {
        opened = true;
        ASSERT_TRUE(m_boards.Cycle());
        const CAthlete onDisk = AthleteOnDisk();
        for (Board board : {Manual, AutoMark}) {
            SCOPED_TRACE(BoardNames[board]);
            const std::string corrected = "<EV ><ID 109><NAME Lane><MARK 5.07 >";
            EXPECT_EQ(LastFrame(board, corrected), corrected);
        }
        EXPECT_EQ(onDisk.m_id, CString(u"109"));
        EXPECT_EQ(onDisk.m_lastName, CString(u"Lane"));
        ASSERT_EQ(onDisk.m_marks.GetSize(), 1);
        EXPECT_DOUBLE_EQ(onDisk.m_marks[0].m_value, 5.07);
        ui.PressKey(&pad, VK_ESCAPE);
    });
    ui.ClickCell(dlg.get(), 1423, 1, 1);
    ui.Click(dlg.get(), CLiteMarkDataDlg::IdEnter);
    EXPECT_TRUE(opened);
    EXPECT_GT(m_checked.Posts(), 0);
    dlg->DestroyWindow();
}

// Where a command waits for the official after its store (the keypad, a box), every post it made
// showed what the file held already: a corrected ID and Make on the bar height answered No with
// "Please make a selection." up, and a change of event type whose bound refuses the mark.
TEST_F(MarkDataPosts, APostNeverShowsWhatTheFileDoesNotHold)
{
    {
        SCOPED_TRACE("Make on the bar height, No");
        auto dlg = OpenWithoutEarlierEvent();
        ui.Select(dlg.get(), 1432, 1); // High Jump
        Find(*dlg, u"106");
        SetBar(*dlg, {KeyDigit1, KeyPoint, KeyDigit7, KeyDigit0});
        ui.Click(dlg.get(), CLiteMarkDataDlg::IdMake);
        ASSERT_EQ(dlg->Grid().GetSelectedCellRange(), CCellRange(1, 0, 1, 0)); // he is done: the bar
        const int before = m_checked.Posts();
        ui.Type(dlg.get(), CLiteMarkDataDlg::IdAthleteId, u"109");
        ui.ExpectBox(IDNO, u"Is 109 the next athlete?");
        ui.ExpectBox(IDOK, u"Please make a selection.");
        ui.Click(dlg.get(), CLiteMarkDataDlg::IdMake);
        EXPECT_GT(m_checked.Posts(), before);
        EXPECT_EQ(AthleteOnDisk().m_id, CString(u"109"));
        dlg->DestroyWindow();
    }
    {
        SCOPED_TRACE("a change of event type beyond its bound");
        auto dlg = OpenWithoutEarlierEvent();
        ui.Select(dlg.get(), 1432, 2); // Long Jump
        Find(*dlg, u"106");
        EnterMark(*dlg, {KeyDigit1, KeyDigit2, KeyPoint, KeyDigit5, KeyDigit0});
        const int before = m_checked.Posts();
        ui.Type(dlg.get(), CLiteMarkDataDlg::IdAthleteId, u"109");
        ui.ExpectBox(IDNO, u"Is 109 the next athlete?");
        ui.ExpectBox(IDOK, u"No competition has a mark beyond");
        ui.Select(dlg.get(), 1432, 1); // High Jump
        EXPECT_GT(m_checked.Posts(), before);
        EXPECT_EQ(AthleteOnDisk().m_id, CString(u"109"));
        dlg->DestroyWindow();
    }
}

// The program started again on a document that holds 105 Evans with 6.12 (after a kill, say): the
// boards that show posts by themselves show him at once; the Manual board keeps what Send Mark
// last sent it, and shows him when he is sent.
TEST_F(MarkDataPosts, AfterAStartTheBoardsThatShowPostsByThemselvesShowTheDocument)
{
    {
        auto dlg = Open();
        ui.Select(dlg.get(), 1432, 2); // Long Jump
        ui.Type(dlg.get(), CLiteMarkDataDlg::IdAthleteId, u"105");
        ui.Type(dlg.get(), CLiteMarkDataDlg::IdLastName, u"Evans");
        EnterMark(*dlg, {KeyDigit6, KeyPoint, KeyDigit1, KeyDigit2});
        dlg->DestroyWindow();
    }
    ASSERT_TRUE(m_boards.Cycle());
    const std::string evans = "<EV ><ID 105><NAME Evans><MARK 6.12 >";
    const std::string named = "<EV ><ID 105><NAME Evans>" + NoMark;
    ASSERT_EQ(LastFrame(Manual, named), named);
    ASSERT_EQ(LastFrame(AutoMark, evans), evans);
    ASSERT_EQ(LastFrame(AutoNext, named), named);
    size_t before[BoardCount];
    for (size_t b = 0; b < BoardCount; ++b)
        before[b] = m_boards.Received(b).size();
    // As at a start: the document loaded from its file.
    doc.RemoveEvent(0);
    ASSERT_TRUE(doc.LoadDataFile());
    auto dlg = Open();
    ASSERT_TRUE(m_boards.Cycle());
    for (Board board : {AutoMark, AutoNext}) {
        SCOPED_TRACE(BoardNames[board]);
        EXPECT_EQ(ReceivedSince(board, before[board], evans.size()), evans);
    }
    ui.ClickCell(dlg.get(), 1423, 1, 1);
    SendMark(*dlg);
    ASSERT_TRUE(m_boards.Cycle());
    // Nothing before Send Mark.
    EXPECT_EQ(ReceivedSince(Manual, before[Manual], evans.size()), evans);
    dlg->DestroyWindow();
}

} // namespace
