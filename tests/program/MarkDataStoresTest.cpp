// What the mark-data window stores reaches the disk and every board: a value stored inside a
// command is on disk before the next dialog opens, the document is written once when a command
// ends, and posts that bring no new mark still reach a board that shows only new marks. Also the
// entry cell a change of event type selects.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/CDataEntryEngine.h"
#include "links/CScoreboards.h"
#include "program/CLiteMarkDataDlg.h"
#include "tests/program/MarkDataBoard.h"
#include "tests/program/MarkDataFixture.h"
#include "tests/support/HeadlessTest.h"
#include "tests/support/WaitUntil.h"

namespace {

class MarkDataStores : public vxtest::MarkDataFixture {
protected:
    // The first mark of the first athlete on disk, -1 where there is none.
    double MarkOnDisk()
    {
        const CAthlete athlete = AthleteOnDisk();
        return athlete.m_marks.GetSize() > 0 ? athlete.m_marks[0].m_value : -1.0;
    }
    // 101's long jump of 7.95 typed on the keypad: on disk at once.
    void LongJumpOf101(CLiteMarkDataDlg& dlg)
    {
        ui.Select(&dlg, 1432, 2); // Long Jump
        ui.Type(&dlg, 1090, u"101");
        ExpectKeypad({KeyDigit7, KeyPoint, KeyDigit9, KeyDigit5, KeyEnter});
        ui.Click(&dlg, 1425);
        ASSERT_DOUBLE_EQ(MarkOnDisk(), 7.95);
    }
};

// With "Enter Wind with Mark" the distance is stored and logged before the keypad goes on to the
// wind: it is on disk while the wind step is open (a kill there keeps it), and Esc on the wind
// keeps it too.
TEST_F(MarkDataStores, ADistanceIsOnDiskWhileItsWindStepIsOpen)
{
    auto dlg = Open();
    ASSERT_NO_FATAL_FAILURE(LongJumpOf101(*dlg));

    ConfigRoot->AddLine(CString(u"General\\EnterWindWithMark:Bool=1"));
    ui.ExpectDialog(190, [&](CDialog& pad) {
        ui.TypeChars(&pad, u"6.01");
        ui.PressKey(&pad, VK_RETURN);
        ASSERT_EQ(pad.GetDlgItemText(PromptControl), CString(u"Enter Wind"));
        EXPECT_DOUBLE_EQ(MarkOnDisk(), 6.01);
        ui.PressKey(&pad, VK_ESCAPE);
    });
    ui.Click(dlg.get(), 1425);
    EXPECT_EQ(Row(*dlg, 1), (std::vector<std::string>{"1", "6.01", "-0.0"}));
    EXPECT_DOUBLE_EQ(MarkOnDisk(), 6.01);
}

// A document closed under the keypad (the frame ends the session meanwhile) takes no value: the
// keypad's Enter fails before anything is stored, and the saved file is not written over by the
// empty document.
TEST_F(MarkDataStores, ADocumentClosedUnderTheKeypadIsNotWrittenOver)
{
    auto dlg = Open();
    ASSERT_NO_FATAL_FAILURE(LongJumpOf101(*dlg));

    // The failure is reported as every failing handler's is, once for the keypad's Enter and once
    // for the window's command that opened it.
    ui.ExpectDialog(190, [&](CDialog& pad) {
        ui.ExpectBox(IDOK, u"Internal application error");
        doc.OnCloseDocument();
        ui.TypeChars(&pad, u"6.01");
        ui.PressKey(&pad, VK_RETURN);
        if (app.IsAlive(&pad) && pad.GetShownFlag())
            ui.PressKey(&pad, VK_ESCAPE);
    });
    ui.ExpectBox(IDOK, u"Internal application error");
    ui.Click(dlg.get(), 1425);
    EXPECT_DOUBLE_EQ(MarkOnDisk(), 7.95);
    EXPECT_EQ(doc.m_events.GetSize(), 0);
}

// The document is written once when a command or a grid click ends, not on every notification:
// opening the window and typing in its edits write nothing (the edits reach the document with the
// next command).
TEST_F(MarkDataStores, TheDocumentIsWrittenOnceACommandEnds)
{
    auto dlg = Open();
    EXPECT_EQ(doc.GetSaveCount(), 0u);
    ui.Type(dlg.get(), 1090, u"101");
    ui.Type(dlg.get(), 1091, u"Lee");
    ui.Type(dlg.get(), 1088, u"Long Jump Men");
    EXPECT_EQ(doc.GetSaveCount(), 0u);
    ui.Select(dlg.get(), 1432, 2); // Long Jump
    EXPECT_EQ(doc.GetSaveCount(), 1u);
    ui.ClickCell(dlg.get(), 1423, 1, 1);
    EXPECT_EQ(doc.GetSaveCount(), 2u);
    ui.Click(dlg.get(), 1427); // foul
    EXPECT_EQ(doc.GetSaveCount(), 3u);
    ui.ClickCell(dlg.get(), 1423, 1, 1);
    ui.Click(dlg.get(), 1429); // clear
    EXPECT_EQ(doc.GetSaveCount(), 5u);
    // The keypad writes what it records at once; the command's end finds nothing new.
    ExpectKeypad({KeyDigit7, KeyPoint, KeyDigit4, KeyDigit5, KeyEnter});
    ui.Click(dlg.get(), 1425);
    EXPECT_EQ(doc.GetSaveCount(), 7u);
    CVextraDoc back;
    back.SetDataFolder((m_dir / "data").string());
    ASSERT_TRUE(back.LoadDataFile());
    EXPECT_EQ(back.GetAthlete(0, 0, 0, 0).m_lastName, CString(u"Lee"));
    EXPECT_EQ(back.GetEvent(0).m_name, CString(u"Long Jump Men"));
    EXPECT_DOUBLE_EQ(back.GetAthlete(0, 0, 0, 0).m_marks[0].m_value, 7.45);
}

// The scoreboard plug-in loaded but no board set up: nothing is posted, so the file is written as
// without the plug-in, once a command ends; opening the window writes nothing.
TEST_F(MarkDataStores, WithThePluginButNoBoardTheDocumentIsWrittenOnceACommandEnds)
{
    app.PretendScoreboardLoaded();
    auto dlg = Open();
    EXPECT_EQ(doc.GetSaveCount(), 0u);
    ui.Select(dlg.get(), 1432, 2); // Long Jump
    EXPECT_EQ(doc.GetSaveCount(), 1u);
    ExpectKeypad({KeyDigit7, KeyPoint, KeyDigit4, KeyDigit5, KeyEnter});
    ui.ClickCell(dlg.get(), 1423, 1, 1);
    ui.Click(dlg.get(), 1425);
    EXPECT_EQ(doc.GetSaveCount(), 4u);
    app.PretendScoreboardLoaded(false);
}

// A board that shows each new mark by itself and nothing else unasked (the only choice this
// edition's board preferences offer), its line "[ID][mark][wind]" on a loopback peer.
class MarkDataMarksBoard : public MarkDataStores {
protected:
    // The board received the line after the step that began at `from` (its byte count then).
    bool ShowsSince(size_t from, const std::string& line)
    {
        if (!m_board.m_peer.WaitForConnections(1))
            return false;
        theScoreboards->RunCycle(1000);
        return vxtest::WaitUntil(
            [&] { return m_board.m_peer.Received().Text().find(line, from) != std::string::npos; }, 3000);
    }
    size_t Received() { return m_board.m_peer.Received().Size(); }

    vxtest::MarkDataBoardOnPeer m_board{app, m_dir.path(), std::vector<std::string>{"Scoreboards\\1\\AutoDisplayMark:Bool=1"}};
};

// A foul on a fresh document, then what Clear, a change of units and a corrected bar height leave:
// each reaches the board's bytes, though no mark is new in the last three.
TEST_F(MarkDataMarksBoard, EveryPostReachesABoardThatShowsNewMarks)
{
    auto dlg = Open();
    ui.Select(dlg.get(), 1432, 2); // Long Jump
    ui.Type(dlg.get(), 1090, u"105");
    const std::string cleared = "[105][" + std::string(30, ' ') + "]";
    size_t from = Received();
    ui.Click(dlg.get(), 1427); // foul
    EXPECT_TRUE(ShowsSince(from, "[105][X]"));

    from = Received();
    ui.Click(dlg.get(), 1429); // clear
    EXPECT_TRUE(ShowsSince(from, cleared));

    ExpectKeypad({KeyDigit7, KeyPoint, KeyDigit0, KeyDigit0, KeyEnter});
    ui.Click(dlg.get(), 1425);
    ASSERT_TRUE(ShowsSince(from, "[105][7.00 ]"));
    from = Received();
    ui.ExpectBox(IDYES, u"Change to English and discard");
    ui.Click(dlg.get(), CLiteMarkDataDlg::IdEnglish);
    EXPECT_TRUE(ShowsSince(from, cleared));
    ui.Click(dlg.get(), CLiteMarkDataDlg::IdMetric);

    // 1.57 typed for 1.75, a miss, the bar corrected: the board shows the miss at 1.75.
    ui.Select(dlg.get(), 1432, 1); // High Jump
    SetBar(*dlg, u"1.57");
    ui.Click(dlg.get(), 1448);
    ASSERT_TRUE(ShowsSince(0, "[105][1.57 X]"));
    from = Received();
    SetBar(*dlg, u"1.75");
    EXPECT_TRUE(ShowsSince(from, "[105][1.75 X]"));
}

// X X at 1.70: the event type switched away and back selects the third slot again, so Make records
// the third attempt (never O over the first X).
TEST_F(MarkDataStores, TheEventTypeSwitchedAwayAndBackSelectsTheEntryCell)
{
    auto dlg = Open();
    ui.Select(dlg.get(), 1432, 1); // High Jump
    ui.Type(dlg.get(), 1090, u"101");
    SetBar(*dlg, u"1.70");
    ui.Click(dlg.get(), 1448);
    ui.Click(dlg.get(), 1448);
    ASSERT_EQ(dlg->Grid().GetSelectedCellRange(), CCellRange(1, 3, 1, 3));
    ui.Select(dlg.get(), 1432, 2); // Long Jump
    EXPECT_EQ(dlg->Grid().GetSelectedCellRange(), CCellRange(1, 1, 1, 1));
    ui.Select(dlg.get(), 1432, 1); // High Jump
    EXPECT_EQ(dlg->Grid().GetSelectedCellRange(), CCellRange(1, 3, 1, 3));
    ui.Click(dlg.get(), 1447);
    EXPECT_EQ(Row(*dlg, 1), (std::vector<std::string>{"1.70", "X", "X", "O"}));
}

} // namespace
