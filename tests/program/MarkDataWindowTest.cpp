// The mark-data window driven headlessly along the official's main road: look the athlete up,
// choose the event, type the mark and the wind on the keypad, read the grid and the log, close,
// and open again after a "restart".
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/CDataEntryEngine.h"
#include "app/CDistanceSelectorDlg.h"
#include "program/CLiteMarkDataDlg.h"
#include "platform/CListCtrl.h"
#include "app/CVextraAppBase.h"
#include "foundation/BuiltInDefaults.h"
#include "foundation/DataFolder.h"
#include "foundation/KRNode.h"
#include "model/ModelServices.h"
#include "tests/program/MarkDataFixture.h"
#include "tests/support/HeadlessTest.h"
#include "tests/support/TestFiles.h"

namespace {

// The part of a log line after its time stamp.
std::string Message(const std::string& line)
{
    size_t m = line.find("M ");
    return m == std::string::npos ? line : line.substr(m + 2);
}

class MarkDataWindow : public vxtest::MarkDataFixture {
protected:
    MarkDataWindow()
    {
        std::filesystem::create_directories(m_dir / "input");
        ConfigRoot->AddLine(CString(u"General\\InputDirectory:String=") + CString::FromUtf8((m_dir / "input").string()));
    }
    bool Shown(CLiteMarkDataDlg& dlg, int id) { return dlg.GetDlgItem(id)->GetShownFlag(); }
    std::vector<std::string> Log() const { return vxtest::TextLines(CString(app.GetLogPath()).ToUtf8()); }
};

TEST_F(MarkDataWindow, FreshDocumentOpensAsDiscusWithOneEmptyAthlete)
{
    auto dlg = Open();
    ASSERT_EQ(doc.m_events.GetSize(), 1);
    EXPECT_EQ(doc.GetRound(0, 0).m_eventType, EventDiscusThrow);
    EXPECT_EQ(doc.GetFlight(0, 0, 0).m_units, UnitsMetric);
    EXPECT_EQ(doc.GetFlight(0, 0, 0).m_athletes.GetSize(), 1);
    EXPECT_EQ(doc.GetAthlete(0, 0, 0, 0).m_marks.GetSize(), 1);
    EXPECT_DOUBLE_EQ(doc.GetFlight(0, 0, 0).m_horizontal.m_circleRadius, 1.25);
    EXPECT_EQ(dlg->GetDlgItemText(1085), CString(u"1"));
    EXPECT_EQ(dlg->GetWindowText(), CString(u"VextraLite  v1.92"));
    EXPECT_EQ(Row(*dlg, 0), (std::vector<std::string>{"#", "Mark", "Wind"}));
    EXPECT_EQ(Row(*dlg, 1), (std::vector<std::string>{"1", "0.00", "N/A"}));
    EXPECT_EQ(dlg->GetCheckedRadioButton(1433, 1434), 1433);
    EXPECT_TRUE(Shown(*dlg, 1425));
    EXPECT_TRUE(Shown(*dlg, 1427));
    EXPECT_FALSE(Shown(*dlg, 1447));
    EXPECT_FALSE(Shown(*dlg, 1538));
    EXPECT_EQ(CWnd::GetFocus(), dlg->GetDlgItem(1090));
}

TEST_F(MarkDataWindow, MainRoad)
{
    vxtest::WriteBytes(m_dir / "input" / "orvo.ppl", std::string("; roster\r\n17,Smith,Ann,Club\r\n"));
    auto dlg = Open();
    ui.Type(dlg.get(), 1088, u"Men LJ");
    ui.Select(dlg.get(), 1432, 2); // Long Jump
    EXPECT_EQ(Row(*dlg, 1), (std::vector<std::string>{"1", "0.00", "-0.0"}));
    EXPECT_TRUE(Shown(*dlg, 1538));

    ui.Type(dlg.get(), 1090, u"17");
    ui.Click(dlg.get(), 1072);
    EXPECT_EQ(dlg->GetDlgItemText(1091), CString(u"Smith"));
    EXPECT_EQ(dlg->GetDlgItemText(1092), CString(u"Ann"));
    EXPECT_EQ(dlg->GetDlgItemText(1089), CString(u"Club"));
    EXPECT_EQ(doc.GetAthlete(0, 0, 0, 0).m_lastName, CString(u"Smith"));

    ui.ClickCell(dlg.get(), 1423, 1, 1);
    ExpectKeypad({KeyDigit7, KeyPoint, KeyDigit4, KeyDigit5, KeyEnter});
    ui.Click(dlg.get(), 1425);
    EXPECT_EQ(Row(*dlg, 1), (std::vector<std::string>{"1", "7.45", "-0.0"}));

    ui.ClickCell(dlg.get(), 1423, 1, 2);
    ExpectKeypad({KeyPlus, KeyDigit1, KeyPoint, KeyDigit2, KeyDigit5, KeyEnter});
    ui.Click(dlg.get(), 1425);
    EXPECT_EQ(Row(*dlg, 1), (std::vector<std::string>{"1", "7.45", "+1.3"}));
    EXPECT_DOUBLE_EQ(doc.GetAthlete(0, 0, 0, 0).m_marks[0].m_value, 7.45);
    EXPECT_DOUBLE_EQ(doc.GetAthlete(0, 0, 0, 0).m_marks[0].m_wind, 1.3);

    std::vector<std::string> log = Log();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(Message(log[log.size() - 2]), "(1, 1, 1 Men LJ) Ann Smith - Attempt 1: Mark (Manual): 7.45");
    EXPECT_EQ(Message(log[log.size() - 1]), "(1, 1, 1 Men LJ) Ann Smith - Attempt 1: Wind: (Manual) +1.3");

    // A header click is no selection.
    ui.ClickCell(dlg.get(), 1423, 0, 1);
    ui.ExpectBox(IDOK, u"Please make a selection.");
    ui.Click(dlg.get(), 1427);

    // Foul on the mark, then the keypad refuses until it is cleared.
    ui.ClickCell(dlg.get(), 1423, 1, 1);
    ui.Click(dlg.get(), 1427);
    EXPECT_EQ(Row(*dlg, 1)[1], "X");
    EXPECT_EQ(dlg->Grid().GetSelectedCellRange(), CCellRange(1, 1, 1, 1));
    ui.ExpectBox(IDOK, u"This data must be cleared");
    ui.Click(dlg.get(), 1425);
    ui.Click(dlg.get(), 1429);
    EXPECT_EQ(Row(*dlg, 1), (std::vector<std::string>{"1", "0.00", "-0.0"}));
}

TEST_F(MarkDataWindow, ConvertShowsTheOtherUnitsAndTheLogKeepsTheFlights)
{
    auto dlg = Open();
    ui.Select(dlg.get(), 1432, 2); // Long Jump
    ui.Type(dlg.get(), 1092, u"Bo");
    ui.Type(dlg.get(), 1091, u"Lee");
    ExpectKeypad({KeyDigit7, KeyPoint, KeyDigit4, KeyDigit5, KeyEnter});
    ui.Click(dlg.get(), 1425);
    ui.ClickToolbar(dlg.get(), 32874);
    EXPECT_EQ(Row(*dlg, 1)[1], "24'05.50\"");
    EXPECT_DOUBLE_EQ(doc.GetAthlete(0, 0, 0, 0).m_marks[0].m_value, 7.45);
    EXPECT_EQ(dlg->Grid().GetSelectedCellRange(), CCellRange(1, 1, 1, 1));

    // The keypad starts with the stored value, in the flight's units.
    ExpectKeypad({KeyBackspace, KeyBackspace, KeyBackspace, KeyPoint, KeyDigit5, KeyDigit0, KeyEnter});
    ui.Click(dlg.get(), 1425);
    EXPECT_EQ(Message(Log().back()), "(1, 1, 1 ) Bo Lee - Attempt 1: Mark (Manual): 7.50");
    EXPECT_EQ(Row(*dlg, 1)[1], "7.50");

    // English discards the entered mark instead of converting it, once the official says so.
    ui.ExpectBox(IDYES, u"Change to English and discard the result shown for Bo Lee?");
    ui.Click(dlg.get(), 1434);
    EXPECT_EQ(doc.GetFlight(0, 0, 0).m_units, UnitsImperial);
    EXPECT_EQ(doc.GetAthlete(0, 0, 0, 0).m_marks[0].m_value, 0);
    EXPECT_EQ(Row(*dlg, 1)[1], "0'00\"");
}

// Convert selects the mark cell: the keypad that Enter then opens is the mark's, not the wind's
// that was selected before.
TEST_F(MarkDataWindow, ConvertWithTheWindSelectedMovesTheEntryToTheMark)
{
    auto dlg = Open();
    ui.Select(dlg.get(), 1432, 2); // Long Jump
    ui.ClickCell(dlg.get(), 1423, 1, 2);
    ASSERT_TRUE(dlg->m_windSelected);
    ui.ClickToolbar(dlg.get(), 32874);
    EXPECT_EQ(dlg->Grid().GetSelectedCellRange(), CCellRange(1, 1, 1, 1));
    EXPECT_FALSE(dlg->m_windSelected);
    ui.ExpectDialog(190, [this](CDialog& pad) {
        EXPECT_EQ(pad.GetDlgItemText(PromptControl), CString(u"Enter Mark"));
        ui.PressKey(&pad, VK_ESCAPE);
    });
    ui.Click(dlg.get(), 1425);
}

// A click on the units already chosen, in either units, changes nothing; only a change discards.
TEST_F(MarkDataWindow, AClickOnTheUnitsAlreadyChosenKeepsTheMark)
{
    struct Case {
        int radio;
        uint16_t units;
        std::vector<int> keys;
        double value;
        const char* shown;
    };
    const Case cases[] = {
        {1433, UnitsMetric, {KeyDigit7, KeyPoint, KeyDigit4, KeyDigit5, KeyEnter}, 7.45, "7.45"},
        {1434, UnitsImperial, {KeyDigit2, KeyDigit4, KeyFeet, KeyDigit5, KeyEnter}, 293.0, "24'05\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radio);
        auto dlg = Open();
        ui.Select(dlg.get(), 1432, 2); // Long Jump
        if (c.units == UnitsImperial) {
            // The case before left its mark: English discards it once the official says so.
            ui.ExpectBox(IDYES, u"Change to English and discard the result shown?");
            ui.Click(dlg.get(), c.radio);
        }
        ExpectKeypad(c.keys);
        ui.Click(dlg.get(), 1425);
        ASSERT_DOUBLE_EQ(doc.GetAthlete(0, 0, 0, 0).m_marks[0].m_value, c.value);

        ui.Click(dlg.get(), c.radio);
        ui.Click(dlg.get(), c.radio);
        EXPECT_EQ(doc.GetFlight(0, 0, 0).m_units, c.units);
        EXPECT_DOUBLE_EQ(doc.GetAthlete(0, 0, 0, 0).m_marks[0].m_value, c.value);
        EXPECT_EQ(Row(*dlg, 1)[1], c.shown);
        dlg->DestroyWindow();
    }
}

// The Metric radio hidden or disabled while it has the focus takes no keys: the arrows check no
// other units, and the recorded mark stays.
TEST_F(MarkDataWindow, ArrowsOnAFocusedUnitsRadioThatCannotTakeKeysChangeNothing)
{
    const std::pair<const char*, std::function<void(CWnd*)>> losses[] = {
        {"hidden", [](CWnd* radio) { radio->ShowWindow(SW_HIDE); }},
        {"disabled", [](CWnd* radio) { radio->EnableWindow(false); }},
    };
    for (const auto& [name, lose] : losses) {
        for (UINT arrow : {VK_DOWN, VK_RIGHT, VK_UP, VK_LEFT}) {
            SCOPED_TRACE(testing::Message() << name << ", key " << arrow);
            auto dlg = Open();
            ui.Select(dlg.get(), 1432, 2); // Long Jump
            ExpectKeypad({KeyDigit7, KeyPoint, KeyDigit4, KeyDigit5, KeyEnter});
            ui.Click(dlg.get(), 1425);
            ASSERT_DOUBLE_EQ(doc.GetAthlete(0, 0, 0, 0).m_marks[0].m_value, 7.45);
            ui.Click(dlg.get(), 1433); // Metric, already checked: the focus goes to it
            CWnd* metric = dlg->GetDlgItem(1433);
            ASSERT_EQ(app.Focus(), metric);
            lose(metric);

            ui.PressKey(dlg.get(), arrow);
            EXPECT_EQ(dlg->IsDlgButtonChecked(1433), BST_CHECKED);
            EXPECT_EQ(dlg->IsDlgButtonChecked(1434), BST_UNCHECKED);
            EXPECT_EQ(doc.GetFlight(0, 0, 0).m_units, UnitsMetric);
            EXPECT_DOUBLE_EQ(doc.GetAthlete(0, 0, 0, 0).m_marks[0].m_value, 7.45);
            EXPECT_EQ(app.Focus(), metric);
            dlg->DestroyWindow();
        }
    }
}

TEST_F(MarkDataWindow, EnterAndEscapeKeepTheWindowOpen)
{
    auto dlg = Open();
    ui.PressKey(dlg.get(), VK_RETURN);
    ui.PressKey(dlg.get(), VK_ESCAPE);
    EXPECT_TRUE(dlg->GetShownFlag());
}

TEST_F(MarkDataWindow, MenuTextsAndStates)
{
    auto dlg = Open();
    std::vector<MenuItemState> mark = ui.OpenMenu(dlg.get(), 1);
    ASSERT_GE(mark.size(), 6u);
    EXPECT_EQ(mark[0].text, CString(u"Laser Measure\tAlt+R"));
    EXPECT_TRUE(mark[0].enabled);
    EXPECT_EQ(mark[3].text, CString(u"Test Wind Measurement\tAlt+W"));
    EXPECT_FALSE(mark[3].enabled); // a throw
    std::vector<MenuItemState> board = ui.OpenMenu(dlg.get(), 3);
    ASSERT_GE(board.size(), 1u);
    EXPECT_FALSE(board[0].enabled); // no scoreboard plug-in
    std::vector<MenuItemState> file = ui.OpenMenu(dlg.get(), 0);
    EXPECT_EQ(file[0].text, CString(u"Exit"));
    EXPECT_TRUE(file[0].enabled);
}

TEST_F(MarkDataWindow, PortraitScreenPutsTheMarkGroupUnderTheAthleteGroup)
{
    auto dlg = Open();
    const CRect landscape = dlg->GetDlgItem(1450)->PlaceInParent();
    const CRect grid = dlg->Grid().PlaceInParent();
    ui.SetScreenSize(CSize(1080, 1920));
    dlg->SendMessage(WM_DISPLAYCHANGE);
    const CRect athlete = dlg->GetDlgItem(1436)->PlaceInParent();
    const CRect portrait = dlg->GetDlgItem(1450)->PlaceInParent();
    EXPECT_EQ(portrait.TopLeft(), CPoint(athlete.left, athlete.bottom));
    EXPECT_EQ(portrait.Width(), landscape.Width());
    CRect moved = dlg->Grid().PlaceInParent();
    EXPECT_EQ(moved.left - grid.left, portrait.left - landscape.left);
    EXPECT_EQ(moved.top - grid.top, portrait.top - landscape.top);
    ui.SetScreenSize(CSize(1920, 1080));
    dlg->SendMessage(WM_DISPLAYCHANGE);
    EXPECT_EQ(dlg->GetDlgItem(1450)->PlaceInParent(), landscape);
    EXPECT_EQ(dlg->Grid().PlaceInParent(), grid);
}

class MarkDataRestart : public MarkDataWindow {
protected:
    // A first run: Shot Put, athlete 17 with a mark, the window moved, closed with the close box.
    void FirstRun()
    {
        auto dlg = Open();
        ui.Select(dlg.get(), 1432, 4); // Shot Put
        ui.Type(dlg.get(), 1090, u"17");
        ui.Type(dlg.get(), 1091, u"Smith");
        ExpectKeypad({KeyDigit1, KeyDigit2, KeyPoint, KeyDigit3, KeyDigit4, KeyEnter});
        ui.Click(dlg.get(), 1425);
        ui.Type(dlg.get(), 1092, u"Ann"); // typed after the mark: stored by the close box
        dlg->MoveWindow(40, 50, 800, 430);
        ui.CloseBox(dlg.get());
        EXPECT_FALSE(dlg->GetShownFlag());
    }
    void ExpectRestored(CVextraDoc& model)
    {
        CLiteMarkDataDlg::ForgetPlacementRestored();
        CLiteMarkDataDlg dlg;
        dlg.m_pDoc = &model;
        ASSERT_TRUE(dlg.Create(CLiteMarkDataDlg::IDD));
        EXPECT_EQ(dlg.GetDlgItemText(1090), CString(u"17"));
        EXPECT_EQ(dlg.GetDlgItemText(1091), CString(u"Smith"));
        EXPECT_EQ(dlg.GetDlgItemText(1092), CString(u"Ann"));
        EXPECT_EQ(Row(dlg, 1), (std::vector<std::string>{"1", "12.34", "N/A"}));
        CRect place;
        dlg.GetWindowRect(&place);
        EXPECT_EQ(place.TopLeft(), CPoint(40, 50));
    }
};

TEST_F(MarkDataRestart, ReopeningRestoresAthleteMarkAndPlacement)
{
    FirstRun();
    ExpectRestored(doc);
}

TEST_F(MarkDataRestart, RestartThroughTheDocumentFile)
{
    FirstRun();
    ASSERT_TRUE(doc.SaveDataFile()) << "the document file cannot be written";
    CVextraDoc again;
    again.SetDataFolder((m_dir / "data").string());
    ASSERT_TRUE(again.LoadDataFile());
    ExpectRestored(again);
}

// What a command stores is on disk at once, so that a crash or a kill after it loses nothing. A
// write that fails is told once while the official works on; the next change tries again.
TEST_F(MarkDataWindow, EachChangeIsOnDiskAtOnce)
{
    // The model tells its failures in the program's box, as the program has it.
    struct Boxes : CModelServices {
        int Alert(const CString& text, unsigned style) override { return AfxMessageBox(text, style); }
    } boxes;
    SetModelServices(&boxes);
    const std::filesystem::path file = m_dir / "data" / "VextraLite.dat";
    auto onDisk = [&](const std::function<void(CVextraDoc&)>& check) {
        CVextraDoc back;
        back.SetDataFolder((m_dir / "data").string());
        ASSERT_TRUE(back.LoadDataFile());
        ASSERT_EQ(back.m_events.GetSize(), 1);
        ASSERT_GE(back.GetAthlete(0, 0, 0, 0).m_marks.GetSize(), 1);
        check(back);
    };
    auto dlg = Open();
    ui.Select(dlg.get(), 1432, 2); // Long Jump
    ui.Type(dlg.get(), 1090, u"101");
    ExpectKeypad({KeyDigit7, KeyPoint, KeyDigit4, KeyDigit5, KeyEnter});
    ui.Click(dlg.get(), 1425);
    onDisk([](CVextraDoc& back) {
        EXPECT_EQ(back.GetRound(0, 0).m_eventType, EventLongJump);
        EXPECT_EQ(back.GetAthlete(0, 0, 0, 0).m_id, CString(u"101"));
        EXPECT_DOUBLE_EQ(back.GetAthlete(0, 0, 0, 0).m_marks[0].m_value, 7.45);
    });
    ui.Click(dlg.get(), 1427); // foul
    onDisk([](CVextraDoc& back) { EXPECT_DOUBLE_EQ(back.GetAthlete(0, 0, 0, 0).m_marks[0].m_value, MarkFoul); });

    ui.Select(dlg.get(), 1432, 1); // High Jump
    ExpectKeypad({KeyBackspace, KeyBackspace, KeyBackspace, KeyBackspace, KeyDigit1, KeyPoint, KeyDigit7, KeyDigit0,
                  KeyEnter});
    ui.ClickCell(dlg.get(), 1423, 1, 0);
    onDisk([](CVextraDoc& back) { EXPECT_DOUBLE_EQ(back.GetFlight(0, 0, 0).m_vertical.m_barHeights[0], 1.70); });
    ui.Click(dlg.get(), 1448);
    onDisk([](CVextraDoc& back) { EXPECT_EQ(back.GetAthlete(0, 0, 0, 0).m_marks[0].m_attempts[0], AttemptMiss); });

    // The file's place is taken: one box for the two misses that follow, and both are kept.
    std::filesystem::remove(file);
    std::filesystem::create_directories(file / "taken");
    ui.ExpectBox(IDOK, u"Failure during application data save.");
    ui.Click(dlg.get(), 1448);
    ui.Click(dlg.get(), 1448);
    EXPECT_EQ(ui.Boxes().size(), 1u);
    std::filesystem::remove_all(file);
    ui.ClickToolbar(dlg.get(), CLiteMarkDataDlg::CmdConvertMark);
    onDisk([](CVextraDoc& back) {
        const CMark& mark = back.GetAthlete(0, 0, 0, 0).m_marks[0];
        EXPECT_EQ((std::vector<int32_t>{mark.m_attempts[0], mark.m_attempts[1], mark.m_attempts[2]}),
                  (std::vector<int32_t>{AttemptMiss, AttemptMiss, AttemptMiss}));
    });
    // Failing again after a write that succeeded is told again.
    std::filesystem::remove(file);
    std::filesystem::create_directories(file / "taken");
    ui.ExpectBox(IDOK, u"Failure during application data save.");
    ui.ClickCell(dlg.get(), 1423, 1, 3);
    ui.Click(dlg.get(), 1429); // clear
    EXPECT_EQ(ui.Boxes().size(), 2u);
    std::filesystem::remove_all(file);
    dlg->DestroyWindow();
    SetModelServices(nullptr);
}

TEST_F(MarkDataWindow, PeopleFileAlerts)
{
    auto dlg = Open();
    ui.ExpectBox(IDOK, u"Enter a valid athlete ID");
    ui.Click(dlg.get(), 1072);
    ui.Type(dlg.get(), 1090, u"17");
    ui.Type(dlg.get(), 1091, u"Stale");
    ui.ExpectBox(IDOK, u"Unable to open Orvo.ppl");
    ui.Click(dlg.get(), 1072);
    EXPECT_EQ(dlg->GetDlgItemText(1091), CString());
    ui.ExpectBox(IDOK, u"Unable to open Orvo.ppl");
    ui.Click(dlg.get(), 1073);

    vxtest::WriteBytes(m_dir / "input" / "orvo.ppl", vxtest::Utf16LE(u"\xFEFF" u"1,A,B,C"));
    ui.ExpectBox(IDOK, u"Athlete was not found in the orvo.ppl file.");
    ui.Click(dlg.get(), 1072);
    ui.Type(dlg.get(), 1091, u"Smith, Jr.");
    ui.Type(dlg.get(), 1092, u"Ann");
    ui.Click(dlg.get(), 1073);
    EXPECT_TRUE(vxtest::SameBytes(vxtest::Utf16LE(u"\xFEFF" u"1,A,B,C\r\n17,\"Smith, Jr.\",Ann,\r\n"),
                                  vxtest::ReadBytes(m_dir / "input" / "orvo.ppl")));
    ui.Click(dlg.get(), 1072);
    EXPECT_EQ(dlg->GetDlgItemText(1091), CString(u"Smith, Jr."));
    EXPECT_EQ(doc.GetAthlete(0, 0, 0, 0).m_id, CString(u"17"));
}

// Every way the window takes an athlete: another ID found starts with an empty attempt in both
// event classes; another ID typed corrects whose attempt the window shows, which he keeps, and
// empties only the class not shown; the same ID keeps what the event type does not show.
TEST_F(MarkDataWindow, AnotherAthleteStartsWithAnEmptyAttempt)
{
    vxtest::WriteBytes(m_dir / "input" / "orvo.ppl", std::string("101,Ames,Al,A\r\n102,Baker,Bo,B\r\n"));
    enum class Way { Find, FindWithTheWindSelected, Foul, Keypad, MakeInHighJump, CloseBox };
    struct Case {
        const char* what;
        const char16_t* id;
        Way way;
        std::vector<int32_t> slots;
        double value;
        double wind;
    };
    const Case cases[] = {
        {"find another", u"102", Way::Find, {0, 0, 0}, 0, NoWind},
        // Clearing the shown attempt with the wind selected would keep the distance: it is his.
        {"find another, the wind selected", u"102", Way::FindWithTheWindSelected, {0, 0, 0}, 0, NoWind},
        // Find clears the shown class's part of the attempt, and only that, for the same athlete.
        {"find the same again", u"101", Way::Find, {AttemptMiss, AttemptMiss, AttemptClear}, 0, NoWind},
        {"type another, foul", u"102", Way::Foul, {0, 0, 0}, MarkFoul, 1.3},
        {"type the same, foul", u"101", Way::Foul, {AttemptMiss, AttemptMiss, AttemptClear}, MarkFoul, 1.3},
        {"type another, keypad", u"102", Way::Keypad, {0, 0, 0}, 6.5, 1.3},
        // The ID was typed while the long jump was shown: that is what it corrects.
        {"type another, make", u"102", Way::MakeInHighJump, {AttemptClear, 0, 0}, 7.45, 1.3},
        {"type another, close", u"102", Way::CloseBox, {0, 0, 0}, 7.45, 1.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto dlg = OpenWithoutEarlierEvent();
        // Athlete 101: X X O in the high jump, then 7.45 and +1.3 in the long jump.
        ui.Select(dlg.get(), 1432, 1); // High Jump
        ui.Type(dlg.get(), 1090, u"101");
        ui.Click(dlg.get(), 1072);
        for (int button : {1448, 1448, 1447})
            ui.Click(dlg.get(), button);
        ui.Select(dlg.get(), 1432, 2); // Long Jump
        ExpectKeypad({KeyDigit7, KeyPoint, KeyDigit4, KeyDigit5, KeyEnter});
        ui.Click(dlg.get(), 1425);
        ui.ClickCell(dlg.get(), 1423, 1, 2);
        ExpectKeypad({KeyPlus, KeyDigit1, KeyPoint, KeyDigit2, KeyDigit5, KeyEnter});
        ui.Click(dlg.get(), 1425);
        ASSERT_EQ(Row(*dlg, 1), (std::vector<std::string>{"1", "7.45", "+1.3"}));

        ui.Type(dlg.get(), 1090, c.id);
        // Another ID typed over 101's results asks at the first step that stores it (the change of
        // event type too); No is a corrected ID.
        if (CString(c.id) != CString(u"101") && (c.way == Way::Foul || c.way == Way::Keypad || c.way == Way::CloseBox ||
                                                  c.way == Way::MakeInHighJump))
            ui.ExpectBox(IDNO, u"Is 102 the next athlete?");
        switch (c.way) {
        case Way::Find:
            ui.Click(dlg.get(), 1072);
            break;
        case Way::FindWithTheWindSelected:
            ui.ClickCell(dlg.get(), 1423, 1, 2);
            ui.Click(dlg.get(), 1072);
            break;
        case Way::Foul:
            ui.Click(dlg.get(), 1427);
            break;
        case Way::Keypad:
            // The keypad shows the distance now his.
            ExpectKeypad({KeyBackspace, KeyBackspace, KeyBackspace, KeyBackspace, KeyDigit6, KeyPoint, KeyDigit5,
                          KeyDigit0, KeyEnter});
            ui.Click(dlg.get(), 1425);
            break;
        case Way::MakeInHighJump:
            ui.Select(dlg.get(), 1432, 1); // High Jump
            ui.Click(dlg.get(), 1447);
            break;
        case Way::CloseBox:
            ui.CloseBox(dlg.get());
            break;
        }
        const CAthlete& athlete = doc.GetAthlete(0, 0, 0, 0);
        EXPECT_EQ(athlete.m_id, CString(c.id));
        ASSERT_EQ(athlete.m_marks.GetSize(), 1);
        const CMark& mark = athlete.m_marks[0];
        EXPECT_EQ((std::vector<int32_t>{mark.m_attempts[0], mark.m_attempts[1], mark.m_attempts[2]}), c.slots);
        EXPECT_DOUBLE_EQ(mark.m_value, c.value);
        EXPECT_DOUBLE_EQ(mark.m_wind, c.wind);
        dlg->DestroyWindow();
    }
}

// Another athlete typed while the high jump is shown: the long jump he is not named for goes whole,
// the direction of its wind too.
TEST_F(MarkDataWindow, TheClassNotShownGoesWithItsWindDirection)
{
    auto dlg = Open();
    ui.Type(dlg.get(), 1090, u"101");
    ui.Select(dlg.get(), 1432, 2); // Long Jump
    CMark& mark = doc.GetAthlete(0, 0, 0, 0).m_marks[0];
    mark.m_value = 7.45;
    mark.m_wind = 1.3;
    mark.m_windDirection = 45;
    ui.Select(dlg.get(), 1432, 1); // High Jump
    ui.Type(dlg.get(), 1090, u"102");
    ui.ExpectBox(IDNO, u"Is 102 the next athlete?"); // a corrected ID
    ui.Click(dlg.get(), 1447);
    EXPECT_EQ(doc.GetAthlete(0, 0, 0, 0).m_id, CString(u"102"));
    EXPECT_DOUBLE_EQ(mark.m_value, 0);
    EXPECT_DOUBLE_EQ(mark.m_wind, NoWind);
    EXPECT_EQ(mark.m_windDirection, -1);
    EXPECT_EQ(mark.m_attempts[0], AttemptClear);
}

// A mark recorded before the ID was typed is the athlete's who is then named, by Find or by typing.
TEST_F(MarkDataWindow, AnAthleteNamedAfterHisMarkKeepsIt)
{
    vxtest::WriteBytes(m_dir / "input" / "orvo.ppl", std::string("101,Ames,Al,A\r\n"));
    for (bool find : {false, true}) {
        SCOPED_TRACE(find ? "find" : "typed, then the window closed");
        auto dlg = OpenWithoutEarlierEvent();
        ui.Select(dlg.get(), 1432, 1); // High Jump
        for (int button : {1448, 1447})
            ui.Click(dlg.get(), button);
        ui.Select(dlg.get(), 1432, 2); // Long Jump
        ExpectKeypad({KeyDigit7, KeyPoint, KeyDigit4, KeyDigit5, KeyEnter});
        ui.Click(dlg.get(), 1425);
        ui.Type(dlg.get(), 1090, u"101");
        if (find) {
            ui.Click(dlg.get(), 1072); // clears the long jump's part, as for anyone found
        } else {
            ui.CloseBox(dlg.get());
        }
        const CAthlete& athlete = doc.GetAthlete(0, 0, 0, 0);
        EXPECT_EQ(athlete.m_id, CString(u"101"));
        ASSERT_GE(athlete.m_marks.GetSize(), 1);
        const CMark& mark = athlete.m_marks[0];
        EXPECT_EQ((std::vector<int32_t>{mark.m_attempts[0], mark.m_attempts[1], mark.m_attempts[2]}),
                  (std::vector<int32_t>{AttemptMiss, AttemptClear, 0}));
        EXPECT_DOUBLE_EQ(mark.m_value, find ? 0 : 7.45);
        dlg->DestroyWindow();
    }
}

TEST_F(MarkDataWindow, HeightEvent)
{
    auto dlg = Open();
    ui.Select(dlg.get(), 1432, 1); // High Jump
    EXPECT_EQ(Row(*dlg, 0), (std::vector<std::string>{"Bar Height", "1", "2", "3"}));
    EXPECT_FALSE(Shown(*dlg, 1425));
    EXPECT_FALSE(Shown(*dlg, 1427));
    EXPECT_TRUE(Shown(*dlg, 1447));
    EXPECT_TRUE(Shown(*dlg, 1448));
    EXPECT_TRUE(Shown(*dlg, 1449));

    // The keypad starts with the bar height of a new document, 1.00.
    ExpectKeypad({KeyBackspace, KeyBackspace, KeyBackspace, KeyBackspace, KeyDigit2, KeyPoint, KeyDigit0, KeyDigit5,
                  KeyEnter});
    ui.ClickCell(dlg.get(), 1423, 1, 0);
    EXPECT_EQ(Row(*dlg, 1)[0], "2.05");
    EXPECT_DOUBLE_EQ(doc.GetFlight(0, 0, 0).m_vertical.m_barHeights[0], 2.05);
    // The entry cell is selected again: slot 1.
    EXPECT_EQ(dlg->Grid().GetSelectedCellRange(), CCellRange(1, 1, 1, 1));

    ui.Click(dlg.get(), 1448); // miss
    EXPECT_EQ(dlg->Grid().GetSelectedCellRange(), CCellRange(1, 2, 1, 2));
    ui.Click(dlg.get(), 1447); // make in slot 2
    EXPECT_EQ(Row(*dlg, 1), (std::vector<std::string>{"2.05", "X", "O", ""}));
    // He is done with the height: the bar height is selected, not slot 3.
    EXPECT_EQ(dlg->Grid().GetSelectedCellRange(), CCellRange(1, 0, 1, 0));

    // The bar-height column names no slot.
    ui.ExpectDialog(190, [this](CDialog& pad) { ui.PressKey(&pad, VK_ESCAPE); });
    ui.ClickCell(dlg.get(), 1423, 1, 0);
    EXPECT_EQ(dlg->Grid().GetSelectedCellRange(), CCellRange(1, 0, 1, 0));
    for (int button : {1447, 1448, 1449, 1429}) {
        ui.ExpectBox(IDOK, u"Please make a selection.");
        ui.Click(dlg.get(), button);
    }
    EXPECT_EQ(Row(*dlg, 1), (std::vector<std::string>{"2.05", "X", "O", ""}));
}

} // namespace

namespace {

TEST_F(MarkDataWindow, KeypadWindowKeysTypingEscapeAndCloseBox)
{
    auto dlg = Open();
    ui.Select(dlg.get(), 1432, 2); // Long Jump
    // Esc ends without a change.
    ui.ExpectDialog(190, [this](CDialog& pad) {
        EXPECT_EQ(pad.GetDlgItemText(1242), CString(u"Enter Mark"));
        EXPECT_EQ(pad.GetDlgItemText(1085), CString(u"_"));
        EXPECT_FALSE(pad.GetDlgItem(KeyPlus)->GetShownFlag());
        ui.TypeChars(&pad, u"6.1");
        EXPECT_EQ(pad.GetDlgItemText(1085), CString(u"6.1"));
        ui.PressKey(&pad, VK_ESCAPE);
    });
    ui.Click(dlg.get(), 1425);
    EXPECT_EQ(doc.GetAthlete(0, 0, 0, 0).m_marks[0].m_value, 0);
    // The close box ends it too, storing nothing.
    ui.ExpectDialog(190, [this](CDialog& pad) {
        ui.TypeChars(&pad, u"6.10");
        ui.CloseBox(&pad);
    });
    ui.Click(dlg.get(), 1425);
    EXPECT_EQ(doc.GetAthlete(0, 0, 0, 0).m_marks[0].m_value, 0);
    // Typed keys and the Enter key; a bad entry shows the keypad's own box and stays open.
    ui.ExpectDialog(190, [this](CDialog& pad) {
        ui.TypeChars(&pad, u"6.1");
        ui.ExpectBox(IDOK, u"Bad Metric Format");
        ui.PressKey(&pad, VK_RETURN);
        EXPECT_EQ(ui.Boxes().back().caption, CString(u"VextraLite"));
        EXPECT_EQ(ui.Boxes().back().type, MB_OK | MB_ICONINFORMATION);
        ui.TypeChars(&pad, u"0");
        ui.PressKey(&pad, VK_BACK);
        ui.TypeChars(&pad, u"5");
        ui.PressKey(&pad, VK_RETURN);
    });
    ui.Click(dlg.get(), 1425);
    EXPECT_DOUBLE_EQ(doc.GetAthlete(0, 0, 0, 0).m_marks[0].m_value, 6.15);
    // The wind column: plus and minus shown, the feet key hidden.
    ui.ClickCell(dlg.get(), 1423, 1, 2);
    ui.ExpectDialog(190, [this](CDialog& pad) {
        EXPECT_EQ(pad.GetDlgItemText(1242), CString(u"Enter Wind"));
        EXPECT_TRUE(pad.GetDlgItem(KeyPlus)->GetShownFlag());
        EXPECT_FALSE(pad.GetDlgItem(KeyFeet)->GetShownFlag());
        ui.ExpectBox(IDOK, u"A '+' or '-' must be entered");
        ui.Click(&pad, KeyDigit1);
        ui.TypeChars(&pad, u"-0.00");
        ui.PressKey(&pad, VK_RETURN);
    });
    ui.Click(dlg.get(), 1425);
    EXPECT_EQ(doc.GetAthlete(0, 0, 0, 0).m_marks[0].m_wind, NoWind);
}

TEST_F(MarkDataWindow, ConversionTableWindow)
{
    auto dlg = Open();
    ui.Select(dlg.get(), 1432, 2); // Long Jump
    ui.ExpectDialog(263, [this](CDialog& table) {
        EXPECT_EQ(table.GetWindowText(), CString(u"Metric - English Conversion Table"));
        auto* list = static_cast<CListCtrl*>(table.GetDlgItem(1459));
        EXPECT_EQ(list->GetItemCount(), 2200);
        EXPECT_EQ(list->GetColumnText(0), CString(u"Metric"));
        EXPECT_EQ(list->GetColumnText(1), CString(u"English (Converted)"));
        EXPECT_EQ(list->GetItemText(345, 0), CString(u"7.45"));
        EXPECT_EQ(list->GetItemText(345, 1), CString(u"24'05.50\""));
        ui.Click(&table, IDOK);
    });
    ui.ChooseMenu(dlg.get(), 32884);
}

TEST_F(MarkDataWindow, DistanceSelectorWindow)
{
    auto dlg = Open(); // a discus flight with its circle radius of 1.25 m
    CDistanceSelectorDlg selector;
    selector.m_selection.m_pDoc = &doc;
    selector.m_selection.m_mode = CDistanceSelection::ModeCircleRadius;
    ui.ExpectDialog(200, [this](CDialog& sel) {
        EXPECT_EQ(sel.GetWindowText(), CString(u"Circle Radius"));
        EXPECT_EQ(sel.GetDlgItemText(1071), CString(u"1"));
        EXPECT_EQ(sel.GetDlgItemText(1072), CString(u"25"));
        EXPECT_EQ(sel.GetDlgItemText(1074), CString(u"0"));
        EXPECT_FALSE(sel.GetDlgItem(1073)->GetShownFlag());
        ui.Click(&sel, 1074);
        ui.Scroll(&sel, 1262, SB_LINEUP);
        ui.Scroll(&sel, 1262, SB_LINEUP);
        EXPECT_EQ(sel.GetDlgItemText(1074), CString(u"2"));
        ui.Click(&sel, IDOK);
    });
    EXPECT_EQ(selector.DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(doc.GetFlight(0, 0, 0).m_horizontal.m_circleRadius, 1.252);
    EXPECT_NE(Message(Log().back()).find("Tacheon circle radius change:1.252000"), std::string::npos);
}

} // namespace

namespace {

TEST_F(MarkDataWindow, ToolBarTipsAndEventTypeTexts)
{
    auto dlg = Open();
    EXPECT_EQ(ui.ToolTip(dlg.get(), 32874), CString(u"Convert the current mark to English or Metric"));
    EXPECT_EQ(ui.ToolTip(dlg.get(), 32875),
              ConfigRoot->GetString(u"\\Strings\\ToolTips\\Event\\Settings"));
    auto* list = static_cast<CComboBox*>(dlg->GetDlgItem(1432));
    ASSERT_EQ(list->GetCount(), 9);
    EXPECT_EQ(list->GetLBText(0), CString(u"Pole Vault"));
    EXPECT_EQ(list->GetLBText(8), CString(u"Weight Throw"));
    EXPECT_EQ(list->GetCurSel(), 6);
    ui.Select(dlg.get(), 1432, 7); // Javelin
    EXPECT_DOUBLE_EQ(doc.GetFlight(0, 0, 0).m_horizontal.m_circleRadius, 8.0);
    ui.Click(dlg.get(), 1434); // English: the radius in inches
    EXPECT_NEAR(doc.GetFlight(0, 0, 0).m_horizontal.m_circleRadius, 315.0, 1.0);
}

} // namespace
