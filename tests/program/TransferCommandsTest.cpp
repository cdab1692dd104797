// The mark-data window's measuring commands end to end: the window, the transfer dialog, the real
// drivers and a simulated instrument; then the grid, the model and the log.
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/CDataEntryEngine.h"
#include "plugins/wind/WindFrames.h"
#include "links/CSetupTacheonDlg.h"
#include "tests/links/transfer/TransferFixture.h"
#include "tests/program/MarkDataBoard.h"
#include "tests/program/MarkDataFixture.h"
#include "tests/program/PostsCheckedAgainstDisk.h"
#include "tests/support/FakeTcpPeer.h"
#include "tests/support/TestFiles.h"

namespace {

const std::string kDistance = "SLM +00013.000 HOM +00012.345 VEM -00001.200\n";
const std::string kAngle90 = "HHD +0090.00.00 VVD +0088.00.00\n";
constexpr unsigned Alt = 4;

std::string StreamFrame(const std::string& first, const std::string& second)
{
    return std::string("\x02") + "WG" + first + "," + second + "\x03";
}

class MarkDataCommands : public vxtest::WithMarkDataWindow<vxtest::TransferFixture> {
protected:
    MarkDataCommands()
    {
        SetFloat(u"\\Tacheon\\Control\\Near\\HorizDist", 10.0);
        app.m_tacheonModule = &app; // the drivers are bound: the plug-ins count as loaded
        app.m_windModule = &app;
    }
    std::string Cell(CLiteMarkDataDlg& dlg, int row, int col) { return dlg.Grid().GetItemText(row, col).ToUtf8(); }
    // The wind cell, Wind, Start on the transfer dialog, and the reading confirmed with Enter.
    // With an answer, the window first asks whether a typed ID names the next athlete.
    void ReadAndConfirmWind(CLiteMarkDataDlg& dlg, int answer = 0)
    {
        ui.ClickCell(&dlg, 1423, 1, 2);
        if (answer)
            ui.ExpectBox(answer, u"the next athlete?");
        ui.ExpectDialog(CTransferDlg::IDD, [&](CDialog& d) {
            ui.Advance(50);
            ui.Click(&d, CTransferDlg::IdStart);
            EXPECT_TRUE(TickUntil(static_cast<CTransferDlg&>(d)));
        });
        ui.ExpectDialog(190, [&](CDialog& pad) { ui.Click(&pad, KeyEnter); });
        ui.Click(&dlg, CLiteMarkDataDlg::IdWind);
    }
    // Both control points set and no jump-board question: a jump is measured at once.
    void MeasureJumpsWithoutAsking()
    {
        SetFloat(u"\\Tacheon\\Control\\Far\\HorizDist", 10.0);
        SetInt(u"\\Tacheon\\Control\\Far\\HorizAngle", 90 * 3600);
        ConfigRoot->GetBool(u"\\Tacheon\\PromptJump")->m_value = false;
    }
    // A station on the network that measures one jump at 90 degrees, set up as station 1.
    std::unique_ptr<vxtest::FakeTcpPeer> StationMeasuringOneJump()
    {
        vxtest::PeerScript script;
        script.Expect("b").Reply(kDistance).Expect("e").Reply(kAngle90);
        auto station = std::make_unique<vxtest::FakeTcpPeer>(script);
        LaserAt(station->Port(), 1);
        return station;
    }
    void MakeLongJump()
    {
        Round().m_eventType = EventLongJump;
        Flight().m_horizontal.m_circleRadius = -1.0;
    }
    // Event 7 "Men LJ Final" with 105 Eve Evans's 6.12 shown; event 8 "Men TJ Q" typed over it.
    void Event7WithEvans()
    {
        doc.GetEvent(0).m_number = 7;
        doc.GetEvent(0).m_name = "Men LJ Final";
        Athlete().m_id = "105";
        Athlete().m_firstName = "Eve";
        Athlete().m_lastName = "Evans";
        Mark().m_value = 6.12;
    }
    void TypeEvent8(CLiteMarkDataDlg& dlg)
    {
        ui.Type(&dlg, CLiteMarkDataDlg::IdEventNumber, u"8");
        ui.Type(&dlg, CLiteMarkDataDlg::IdEventName, u"Men TJ Q");
    }
};

TEST_F(MarkDataCommands, LaserMeasureStoresAndShowsTheMark)
{
    const auto station = StationMeasuringOneJump();
    auto dlg = Open();
    ui.ClickCell(dlg.get(), 1423, 1, 1);
    ui.PressKey(dlg.get(), 'R', Alt);
    EXPECT_NEAR(Mark().m_value, 14.63, 1e-9);
    EXPECT_EQ(Cell(*dlg, 1, 1), "14.63");
    EXPECT_DOUBLE_EQ(Mark().m_laser[2].m_horizDist, 12.345);
    EXPECT_EQ(ui.Dialogs().size(), 1u);
    EXPECT_EQ(ui.Dialogs()[0].templateId, 252u);
}

// A close from outside asked for while a command is on its way (here as Laser Measure starts): the
// transfer dialog never opens, so the station is never reached, and the mark and its cell stay as
// they were.
TEST_F(MarkDataCommands, WithACloseFromOutsidePendingLaserMeasureOpensNothingAndReachesNoStation)
{
    const auto station = StationMeasuringOneJump();
    auto dlg = Open();
    ui.ClickCell(dlg.get(), 1423, 1, 1);
    const std::string cell = Cell(*dlg, 1, 1);
    const double value = Mark().m_value;
    app.RequestCloseFromOutside();
    ui.PressKey(dlg.get(), 'R', Alt);
    EXPECT_TRUE(ui.Dialogs().empty()) << "the transfer dialog opened";
    EXPECT_EQ(station->Connections(), 0);
    EXPECT_DOUBLE_EQ(Mark().m_value, value);
    EXPECT_EQ(Cell(*dlg, 1, 1), cell);
}

TEST_F(MarkDataCommands, MeasuringWithTheWindModuleOffMeasuresNothing)
{
    SetInt(u"\\Wind\\ModuleType", 0);
    auto dlg = Open();
    ui.ClickCell(dlg.get(), 1423, 1, 1);
    ui.ExpectBox(IDOK, "'Wind Module' is set to 'Off'.");
    ui.PressKey(dlg.get(), 'R', Alt);
    EXPECT_TRUE(ui.Dialogs().empty());
}

TEST_F(MarkDataCommands, MeasuringWithoutASelectionAsksForOne)
{
    auto dlg = Open();
    ui.ClickCell(dlg.get(), 1423, 0, 1); // outside the current row: no selection
    ui.ExpectBox(IDOK, "Please make a selection.");
    ui.PressKey(dlg.get(), 'R', Alt);
    EXPECT_TRUE(ui.Dialogs().empty());
}

TEST_F(MarkDataCommands, FailedMeasurementLeavesTheGridAsItWas)
{
    vxtest::PeerScript script;
    script.Expect("b").Reply("HOM \n");
    vxtest::FakeTcpPeer peer(script);
    LaserAt(peer.Port(), 1);
    auto dlg = Open();
    ui.ClickCell(dlg.get(), 1423, 1, 1);
    const std::string before = Cell(*dlg, 1, 1);
    ui.ExpectBox(IDOK, "Improper data was received from the measuring device.");
    ui.PressKey(dlg.get(), 'R', Alt);
    EXPECT_EQ(Cell(*dlg, 1, 1), before);
    EXPECT_EQ(static_cast<uint32_t>(dlg->Grid().GetItemData(1, 1)), 0x8000270Fu);
    EXPECT_EQ(static_cast<uint32_t>(dlg->Grid().GetItemData(1, 2)), 0x8000270Fu);
    EXPECT_DOUBLE_EQ(Mark().m_value, 0.0);
}

// A failed measurement of a jump that has its wind: the grid shows the document's mark and wind,
// and the wind cell is still in the current row, so the official can select it again.
TEST_F(MarkDataCommands, FailedMeasurementKeepsTheWindCellSelectable)
{
    MakeLongJump();
    MeasureJumpsWithoutAsking();
    Mark().m_value = 7.45;
    Mark().m_wind = 1.3;
    vxtest::PeerScript script;
    script.Expect("b").Reply("HOM \n");
    vxtest::FakeTcpPeer peer(script);
    LaserAt(peer.Port(), 1);
    auto dlg = Open();
    ui.ClickCell(dlg.get(), 1423, 1, 1);
    ui.ExpectBox(IDOK, "Improper data was received from the measuring device.");
    ui.PressKey(dlg.get(), 'R', Alt);
    EXPECT_EQ(Cell(*dlg, 1, 1), "7.45");
    EXPECT_EQ(Cell(*dlg, 1, 2), "+1.3");
    EXPECT_DOUBLE_EQ(Mark().m_value, 7.45);
    ui.ClickCell(dlg.get(), 1423, 1, 2);
    EXPECT_EQ(dlg->Grid().GetSelectedCellRange(), CCellRange(1, 2, 1, 2));
    EXPECT_TRUE(dlg->m_windSelected);
}

// A foul must be cleared before it is measured: the refused measurement leaves the row's cells
// selectable.
TEST_F(MarkDataCommands, AMeasurementRefusedForAFoulLeavesTheCellsSelectable)
{
    Mark().m_value = MarkFoul;
    auto dlg = Open();
    ui.ClickCell(dlg.get(), 1423, 1, 1);
    ui.ExpectBox(IDOK, "This data must be cleared before inputting/editing new data.");
    ui.PressKey(dlg.get(), 'R', Alt);
    EXPECT_TRUE(ui.Dialogs().empty());
    ui.ClickCell(dlg.get(), 1423, 1, 1);
    EXPECT_EQ(dlg->Grid().GetSelectedCellRange(), CCellRange(1, 1, 1, 1));
}

TEST_F(MarkDataCommands, ThrowWithoutCircleRadiusIsAnnouncedAndMeasured)
{
    Flight().m_horizontal.m_circleRadius = -1.0;
    const auto station = StationMeasuringOneJump();
    auto dlg = Open();
    Flight().m_horizontal.m_circleRadius = -1.0; // the window sets a default radius when it opens
    ui.ClickCell(dlg.get(), 1423, 1, 1);
    ui.ExpectBox(IDOK, "The throwing circle radius has not been set.");
    ui.PressKey(dlg.get(), 'R', Alt);
    EXPECT_NEAR(Mark().m_value, 15.88, 1e-9); // no radius taken off
}

TEST_F(MarkDataCommands, WindMeasurementIsConfirmedOnTheKeypadAndShownOnTheGauge)
{
    MakeLongJump();
    vxtest::PeerScript script;
    script.Pause(300).Reply(StreamFrame("+01.20", "-00.50"));
    vxtest::FakeTcpPeer peer(script);
    WindAt(peer.Port(), 2);
    auto dlg = Open();
    ReadAndConfirmWind(*dlg);
    EXPECT_DOUBLE_EQ(Mark().m_wind, 1.2);
    EXPECT_EQ(Mark().m_windDirection, 22);
    EXPECT_EQ(Cell(*dlg, 1, 2), "+1.2");
    // The confirmed wind went back to the gauge in a sending run of its own.
    ASSERT_EQ(ui.Dialogs().size(), 3u);
    EXPECT_EQ(ui.Dialogs()[2].templateId, 252u);
    EXPECT_TRUE(vxtest::WaitUntil([&] { return peer.Received().Text().find(wind::ShowWindFrame("+01.20")) != std::string::npos; }));
}

// A wind typed for a streaming gauge is stored and logged before the run that shows it on the gauge
// opens: that run may hang on a slow link or end in a kill, and the wind is on disk already.
TEST_F(MarkDataCommands, ATypedWindIsOnDiskBeforeTheGaugeShowsIt)
{
    MakeLongJump();
    Mark().m_value = 7.95;
    vxtest::FakeTcpPeer peer;
    WindAt(peer.Port(), 2);
    auto dlg = Open();
    ui.ClickCell(dlg.get(), 1423, 1, 2);
    ui.ExpectDialog(190, [&](CDialog& pad) {
        ui.TypeChars(&pad, u"+1.50");
        ui.Click(&pad, KeyEnter);
    });
    ui.ExpectDialog(CTransferDlg::IDD, [&](CDialog& d) {
        CVextraDoc back;
        back.SetDataFolder((m_dir / "data").string());
        ASSERT_TRUE(back.LoadDataFile());
        ASSERT_EQ(back.m_events.GetSize(), 1);
        const CMark& onDisk = back.GetAthlete(0, 0, 0, 0).m_marks[0];
        EXPECT_DOUBLE_EQ(onDisk.m_value, 7.95);
        EXPECT_DOUBLE_EQ(onDisk.m_wind, 1.5);
        EXPECT_TRUE(TickUntil(static_cast<CTransferDlg&>(d)));
    });
    ui.Click(dlg.get(), CLiteMarkDataDlg::IdEnter);
    EXPECT_DOUBLE_EQ(Mark().m_wind, 1.5);
    EXPECT_TRUE(vxtest::WaitUntil(
        [&] { return peer.Received().Text().find(wind::ShowWindFrame("+01.50")) != std::string::npos; }));
}

// Every mark and wind line of the log is written after the document file holds what it records:
// the file is read at the moment each line appears. The station's mark, the keypad's mark and
// wind, and the gauge's wind confirmed on the keypad.
TEST_F(MarkDataCommands, EveryLoggedResultIsOnDiskWhenItsLineIsWritten)
{
    enum class Way { Station, KeypadMark, KeypadWind, Gauge };
    struct Case {
        Way way;
        const char* line;
    };
    const Case cases[] = {
        {Way::Station, "Attempt 1: Mark (Laser): "},
        {Way::KeypadMark, "Attempt 1: Mark (Manual): 7.45"},
        {Way::KeypadWind, "Attempt 1: Wind: (Manual) +1.5"},
        {Way::Gauge, "Attempt 1: Wind (Wind Gauge): +1.2"},
    };
    auto attempt = [](const CAthlete& a) {
        if (a.m_marks.GetSize() == 0)
            return std::string("none");
        return std::to_string(a.m_marks[0].m_value) + " wind " + std::to_string(a.m_marks[0].m_wind);
    };
    struct Seen {
        std::string line, shown, onDisk;
    };
    std::vector<Seen> seen;
    app.m_onLogLine = [&](const CString& line) {
        seen.push_back({line.ToUtf8(), attempt(Athlete()), attempt(AthleteOnDisk())});
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ui.ClearRecords();
        seen.clear();
        MakeLongJump();
        MeasureJumpsWithoutAsking();
        Mark() = CMark();
        if (c.way == Way::KeypadWind || c.way == Way::Gauge)
            Mark().m_value = 7.95;
        vxtest::PeerScript script;
        if (c.way == Way::Station)
            script.Expect("b").Reply(kDistance).Expect("e").Reply(kAngle90);
        else if (c.way == Way::Gauge)
            script.Pause(300).Reply(StreamFrame("+01.20", "-00.50"));
        vxtest::FakeTcpPeer peer(script);
        LaserAt(peer.Port(), 1);
        if (c.way == Way::Gauge)
            WindAt(peer.Port(), 2);
        else
            SetInt(u"\\Wind\\Communication\\ConnectionType", 0);
        auto dlg = Open();
        switch (c.way) {
        case Way::Station:
            ui.ClickCell(dlg.get(), 1423, 1, 1);
            ui.PressKey(dlg.get(), 'R', Alt);
            break;
        case Way::KeypadMark:
        case Way::KeypadWind:
            ui.ClickCell(dlg.get(), 1423, 1, c.way == Way::KeypadMark ? 1 : 2);
            ui.ExpectDialog(190, [&](CDialog& pad) {
                ui.TypeChars(&pad, c.way == Way::KeypadMark ? u"7.45" : u"+1.50");
                ui.Click(&pad, KeyEnter);
            });
            ui.Click(dlg.get(), CLiteMarkDataDlg::IdEnter);
            break;
        case Way::Gauge:
            ReadAndConfirmWind(*dlg);
            break;
        }
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_NE(seen[0].line.find(c.line), std::string::npos) << seen[0].line;
        EXPECT_EQ(seen[0].onDisk, seen[0].shown) << seen[0].line;
        dlg->DestroyWindow();
    }
    app.m_onLogLine = nullptr;
}

// The Wind button the official pressed gives way to Laser when the reading is confirmed, and keeps
// the focus: a digit typed then changes no field (it would turn event 7 into 79, which the next
// mark stores), and Tab goes on from the button's place.
TEST_F(MarkDataCommands, KeysTypedAfterAWindReadingReachNoField)
{
    MakeLongJump();
    app.PretendTacheonLoaded();
    vxtest::PeerScript script;
    script.Pause(300).Reply(StreamFrame("+01.20", "-00.50"));
    vxtest::FakeTcpPeer peer(script);
    WindAt(peer.Port(), 2);
    auto dlg = Open();
    ReadAndConfirmWind(*dlg);
    ASSERT_DOUBLE_EQ(Mark().m_wind, 1.2);
    CWnd* wind = dlg->GetDlgItem(CLiteMarkDataDlg::IdWind);
    EXPECT_FALSE(wind->GetShownFlag());
    EXPECT_TRUE(dlg->GetDlgItem(CLiteMarkDataDlg::IdLaser)->GetShownFlag());
    EXPECT_EQ(app.Focus(), wind);

    auto fields = [&] {
        std::vector<std::string> out;
        for (CWnd* c : dlg->Children())
            if (c->Kind() == WndKind::Edit)
                out.push_back(c->GetWindowText().ToUtf8());
        return out;
    };
    const std::vector<std::string> before = fields();
    ASSERT_EQ(dlg->GetDlgItemText(CLiteMarkDataDlg::IdEventNumber), CString("7"));
    ui.TypeChars(dlg.get(), u"9");
    ui.PressKey(dlg.get(), VK_BACK);
    EXPECT_EQ(fields(), before);
    ui.PressKey(dlg.get(), VK_TAB);
    ASSERT_NE(app.Focus(), nullptr);
    EXPECT_EQ(app.Focus()->GetDlgCtrlID(), CLiteMarkDataDlg::IdFoul);
    ui.PressKey(dlg.get(), VK_TAB, 1);
    EXPECT_EQ(app.Focus()->GetDlgCtrlID(), CLiteMarkDataDlg::IdLaser);
}

TEST_F(MarkDataCommands, JumpMeasurementAsksForTheBoardFirst)
{
    MakeLongJump();
    SetFloat(u"\\Tacheon\\Control\\Far\\HorizDist", 10.0);
    SetInt(u"\\Tacheon\\Control\\Far\\HorizAngle", 90 * 3600);
    ConfigRoot->GetFloat(u"\\Tacheon\\Control\\Boards\\3\\Offset")->m_value = 1.5;
    vxtest::PeerScript script;
    script.Expect("b").Reply(kDistance).Expect("e").Reply("HHD +0045.00.00 VVD +0088.00.00\n");
    vxtest::FakeTcpPeer peer(script);
    LaserAt(peer.Port(), 1);
    auto dlg = Open();
    ui.ClickCell(dlg.get(), 1423, 1, 1);
    ui.ExpectDialog(197, [&](CDialog& chooser) {
        ui.Select(&chooser, 1247, 3);
        ui.Click(&chooser, IDOK);
    });
    ui.PressKey(dlg.get(), 'R', Alt);
    EXPECT_EQ(Athlete().m_jumpBoard, 3);
    // The perpendicular distance from the take-off line plus board 3's offset.
    EXPECT_NEAR(Mark().m_value, std::trunc((12.345 - 10.0 / std::sqrt(2.0)) * 100.0) / 100.0 + 1.5, 1e-9);
    ASSERT_EQ(ui.Dialogs().size(), 2u);
    EXPECT_EQ(ui.Dialogs()[0].templateId, 197u);
    EXPECT_EQ(ui.Dialogs()[1].templateId, 252u);
}

TEST_F(MarkDataCommands, TestMeasurementsShowTheirResultsAndKeepTheRecordedMark)
{
    Mark().m_value = 50.12;
    {
        const auto station = StationMeasuringOneJump();
        auto dlg = Open();
        ui.ExpectBox(IDOK, "Test Laser Measure Results: 14.630");
        ui.PressKey(dlg.get(), 'T', Alt);
        EXPECT_DOUBLE_EQ(Mark().m_value, 50.12);
    }
    {
        MakeLongJump();
        vxtest::PeerScript script;
        script.Pause(100).Reply(std::string("\x10") + "0013+01.24\x04");
        vxtest::FakeTcpPeer gauge(script);
        WindAt(gauge.Port(), 3);
        auto dlg = Open();
        ui.ExpectBox(IDOK, "Test Wind Measure Results: +1.2");
        ui.PressKey(dlg.get(), 'W', Alt);
        EXPECT_DOUBLE_EQ(Mark().m_value, 50.12);
        EXPECT_DOUBLE_EQ(Mark().m_wind, NoWind);
    }
}

// A laser measurement is the shown athlete's: with 110 typed over 101's 7.45 and Cancel on the
// question, or with the ID emptied and refused, nothing is measured and the jump stays his.
TEST_F(MarkDataCommands, NoMeasurementWhereTheTypedIdIsNotStored)
{
    struct Case {
        const char* what;
        const char16_t* typed;
        int answer;
        const char16_t* box;
    };
    const Case cases[] = {
        {"Cancel", u"110", IDCANCEL, u"Is 110 the next athlete?"},
        {"emptied", u"", IDOK, u"Enter a valid athlete ID"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.ClearRecords();
        MakeLongJump();
        MeasureJumpsWithoutAsking();
        Athlete().m_id = "101";
        Mark().m_value = 7.45;
        auto dlg = Open();
        ui.ClickCell(dlg.get(), 1423, 1, 1);
        ui.Type(dlg.get(), CLiteMarkDataDlg::IdAthleteId, c.typed);
        ui.ExpectBox(c.answer, c.box);
        ui.PressKey(dlg.get(), 'R', Alt);
        EXPECT_EQ(ui.Boxes().size(), 1u);
        EXPECT_TRUE(ui.Dialogs().empty());
        EXPECT_EQ(Athlete().m_id, CString(u"101"));
        EXPECT_DOUBLE_EQ(Mark().m_value, 7.45);
        EXPECT_EQ(Cell(*dlg, 1, 1), "7.45");
        dlg->DestroyWindow();
    }
}

// Event 8 "Men TJ Q" and ID 106 typed over the stored event 7 "Men LJ Final" and 105 Eve Evans
// with her 6.12: Test Laser Measurement stores the fields first, asking whether 106 is the next
// athlete, so its log line names the event and the athlete the window shows. Yes: 106 as Find
// starts him; No: a corrected ID with her names. Cancel: nothing measured or logged.
TEST_F(MarkDataCommands, TheTestMeasurementIsLoggedForTheEventAndAthleteShown)
{
    std::filesystem::create_directories(m_dir / "input");
    vxtest::WriteBytes(m_dir / "input" / "orvo.ppl", std::string("106,Lane,Ned,NC\r\n"));
    ConfigRoot->AddLine(CString(u"General\\InputDirectory:String=") + CString::FromUtf8((m_dir / "input").string()));
    struct Case {
        const char* what;
        int answer;
        const char* logged; // nullptr: nothing measured
        const char16_t* event;
        double value;
    };
    const Case cases[] = {
        {"Yes", IDYES, "(8, 1, 1 Men TJ Q) Ned Lane - Attempt 1: Mark (Laser): ", u"Men TJ Q", 0},
        {"No", IDNO, "(8, 1, 1 Men TJ Q) Eve Evans - Attempt 1: Mark (Laser): ", u"Men TJ Q", 6.12},
        {"Cancel", IDCANCEL, nullptr, u"Men LJ Final", 6.12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Event7WithEvans();
        const auto station = StationMeasuringOneJump();
        auto dlg = Open();
        TypeEvent8(*dlg);
        ui.Type(dlg.get(), CLiteMarkDataDlg::IdAthleteId, u"106");
        const size_t logged = vxtest::TextLines(CString(app.GetLogPath()).ToUtf8()).size();
        const size_t boxes = ui.Boxes().size();
        ui.ExpectBox(c.answer, u"Is 106 the next athlete?");
        if (c.logged)
            ui.ExpectBox(IDOK, "Test Laser Measure Results: 14.630");
        ui.PressKey(dlg.get(), 'T', Alt);
        ASSERT_EQ(ui.Boxes().size(), boxes + (c.logged ? 2 : 1));
        EXPECT_EQ(ui.Boxes()[boxes].text.Find(u"Is 106 the next athlete?"), 0);
        const std::vector<std::string> log = vxtest::TextLines(CString(app.GetLogPath()).ToUtf8());
        if (c.logged) {
            ASSERT_GT(log.size(), logged);
            EXPECT_NE(log.back().find(c.logged), std::string::npos) << log.back();
        } else {
            EXPECT_EQ(log.size(), logged);
            EXPECT_EQ(dlg->GetDlgItemText(CLiteMarkDataDlg::IdAthleteId), CString(u"105"));
        }
        EXPECT_EQ(doc.GetEvent(0).m_name, CString(c.event));
        // The test measurement keeps the recorded mark.
        EXPECT_DOUBLE_EQ(Mark().m_value, c.value);
        dlg->DestroyWindow();
    }
}

// Another athlete's ID typed, then Pass, a laser or a wind measurement, the question whether he is
// the next athlete answered No: the result is recorded for the athlete the window shows, logged
// with his name, and stays his.
TEST_F(MarkDataCommands, AResultAfterATypedIdIsTheShownAthletes)
{
    enum class Way { Pass, Laser, Wind };
    for (Way way : {Way::Pass, Way::Laser, Way::Wind}) {
        SCOPED_TRACE(static_cast<int>(way));
        ui.ClearRecords();
        MakeLongJump();
        MeasureJumpsWithoutAsking();
        Athlete().m_id = "101";
        Athlete().m_lastName = "Smith";
        Mark().m_value = 7.45;
        Mark().m_wind = 1.3;
        vxtest::PeerScript script;
        if (way == Way::Laser)
            script.Expect("b").Reply(kDistance).Expect("e").Reply(kAngle90);
        else
            script.Pause(300).Reply(StreamFrame("+01.20", "-00.50"));
        vxtest::FakeTcpPeer peer(script);
        LaserAt(peer.Port(), 1);
        WindAt(peer.Port(), 2);
        auto dlg = Open();
        ui.Type(dlg.get(), CLiteMarkDataDlg::IdAthleteId, u"110");
        ui.Type(dlg.get(), CLiteMarkDataDlg::IdLastName, u"Jones");
        const size_t logged = vxtest::TextLines(CString(app.GetLogPath()).ToUtf8()).size();
        switch (way) {
        case Way::Pass:
            ui.ClickCell(dlg.get(), 1423, 1, 1);
            ui.ExpectBox(IDNO, u"Is 110 the next athlete?");
            ui.Click(dlg.get(), CLiteMarkDataDlg::IdPass);
            break;
        case Way::Laser:
            ui.ClickCell(dlg.get(), 1423, 1, 1);
            ui.ExpectBox(IDNO, u"Is 110 the next athlete?");
            ui.PressKey(dlg.get(), 'R', Alt);
            break;
        case Way::Wind:
            ReadAndConfirmWind(*dlg, IDNO);
            break;
        }
        ui.CloseBox(dlg.get());
        EXPECT_EQ(Athlete().m_id, CString(u"110"));
        switch (way) {
        case Way::Pass:
            EXPECT_DOUBLE_EQ(Mark().m_value, MarkPass);
            EXPECT_DOUBLE_EQ(Mark().m_wind, 1.3);
            break;
        case Way::Laser:
            EXPECT_GT(Mark().m_value, 0.0);
            EXPECT_NE(Mark().m_value, 7.45);
            EXPECT_DOUBLE_EQ(Mark().m_wind, 1.3);
            break;
        case Way::Wind:
            EXPECT_DOUBLE_EQ(Mark().m_value, 7.45);
            EXPECT_DOUBLE_EQ(Mark().m_wind, 1.2);
            break;
        }
        // What was measured is logged under the name the window shows.
        const std::vector<std::string> log = vxtest::TextLines(CString(app.GetLogPath()).ToUtf8());
        if (way != Way::Pass) {
            ASSERT_GT(log.size(), logged);
            EXPECT_NE(log.back().find("Ann Jones"), std::string::npos) << log.back();
        }
        for (size_t i = logged; i < log.size(); ++i)
            EXPECT_EQ(log[i].find("Smith"), std::string::npos) << log[i];
        dlg->DestroyWindow();
    }
}

// Long jump 8.12 with +2.1, confirmed: a wind reading that brings no wind keeps that wind and its
// direction, in the document, the grid and the next post.
class MarkDataWindReading : public MarkDataCommands {
protected:
    void Jump108()
    {
        MakeLongJump();
        Athlete().m_id = "108";
        Mark().m_value = 8.12;
        Mark().m_wind = 2.1;
        Mark().m_windDirection = 45;
    }

    vxtest::MarkDataBoardOnPeer m_board{app, m_dir.path()};
};

// 105 Evans with 6.12 shown on a board; 109 typed over him: while the station is at work after
// the question, the board names whom the file holds, and every post showed what the file held.
class MarkDataMeasuredPosts : public MarkDataCommands {
protected:
    MarkDataMeasuredPosts()
    {
        vxtest::UsePeopleFile(m_dir.path(), "109,Smith,John,SC\r\n");
        MakeLongJump();
        MeasureJumpsWithoutAsking();
    }
    // While the station's dialog is open: the board's last frame and the file name the same athlete.
    void ExpectBoardAndFileAgree(const char* id, const std::string& frame)
    {
        EXPECT_TRUE(m_board.LastFrameStartsWith(frame)) << m_board.m_peer.Received().Text();
        EXPECT_EQ(AthleteOnDisk().m_id, CString(id));
    }

    vxtest::MarkDataBoardOnPeer m_board{app, m_dir.path(), ";;Results\n\\143<ID %s>\n\\144<NAME %s>\n\\146<MARK %s>\n",
                                        {"Scoreboards\\1\\AutoDisplayMark:Bool=1"}};
    vxtest::PostsCheckedAgainstDisk m_checked;
};

TEST_F(MarkDataMeasuredPosts, WhileTheStationMeasuresTheFileHoldsWhatTheBoardShows)
{
    struct Case {
        const char* what;
        int answer;
        bool test; // Test Laser Measurement rather than Laser Measure
        const char* id;
        std::string frame;
    };
    const Case cases[] = {
        {"Laser Measure, Yes", IDYES, false, "109", "<ID 109><NAME Smith><MARK "},
        {"Test Laser Measurement, No", IDNO, true, "109", "<ID 109><NAME Evans><MARK 6.12 >"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Event7WithEvans();
        vxtest::PeerScript script;
        script.Silence(); // a station slow to answer
        vxtest::FakeTcpPeer station(script);
        LaserAt(station.Port(), 1);
        auto dlg = Open();
        ASSERT_TRUE(m_board.LastFrameStartsWith("<ID 105><NAME Evans><MARK 6.12 >")) << m_board.m_peer.Received().Text();
        ui.ClickCell(dlg.get(), 1423, 1, 1);
        ui.Type(dlg.get(), CLiteMarkDataDlg::IdAthleteId, u"109");
        ui.ExpectBox(c.answer, u"Is 109 the next athlete?");
        bool measured = false;
        ui.ExpectDialog(CTransferDlg::IDD, [&](CDialog& d) {
            measured = true;
            ExpectBoardAndFileAgree(c.id, c.frame);
            ui.ExpectBox(IDYES, u"Are you sure?");
            if (c.test)
                ui.ExpectBox(IDOK, u"Test Laser Measure Results");
            ui.Click(&d, IDCANCEL);
        });
        ui.PressKey(dlg.get(), c.test ? 'T' : 'R', Alt);
        EXPECT_TRUE(measured);
        dlg->DestroyWindow();
    }
    EXPECT_GT(m_checked.Posts(), 0);
    EXPECT_TRUE(m_checked.Differences().empty()) << ::testing::PrintToString(m_checked.Differences());
}

// Event 8 "Men TJ Q" typed over event 7: the mark the station measures is logged for the event
// the window shows.
TEST_F(MarkDataCommands, TheLaserMeasurementIsLoggedForTheEventShown)
{
    MakeLongJump();
    MeasureJumpsWithoutAsking();
    Event7WithEvans();
    const auto station = StationMeasuringOneJump();
    auto dlg = Open();
    TypeEvent8(*dlg);
    ui.ClickCell(dlg.get(), 1423, 1, 1);
    ui.PressKey(dlg.get(), 'R', Alt);
    const std::vector<std::string> log = vxtest::TextLines(CString(app.GetLogPath()).ToUtf8());
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("(8, 1, 1 Men TJ Q) Eve Evans - Attempt 1: Mark (Laser): "), std::string::npos)
        << log.back();
    dlg->DestroyWindow();
}

TEST_F(MarkDataWindReading, AReadingThatBringsNoWindKeepsTheConfirmedOne)
{
    enum class Way { Refused, DroppedWhileCollecting, CancelledWithYes };
    for (Way way : {Way::Refused, Way::DroppedWhileCollecting, Way::CancelledWithYes}) {
        SCOPED_TRACE(static_cast<int>(way));
        ui.ClearRecords();
        Jump108();
        std::unique_ptr<vxtest::FakeTcpPeer> gauge;
        if (way == Way::Refused) {
            WindAt(vxtest::UnusedTcpPort(), 2);
        } else {
            vxtest::PeerScript script;
            if (way == Way::DroppedWhileCollecting)
                script.Pause(200).Hangup();
            else
                script.Silence();
            gauge = std::make_unique<vxtest::FakeTcpPeer>(script);
            WindAt(gauge->Port(), 2);
        }
        auto dlg = Open();
        ui.ClickCell(dlg.get(), 1423, 1, 2); // the wind cell
        ASSERT_EQ(Cell(*dlg, 1, 2), "+2.1");
        ui.ExpectDialog(CTransferDlg::IDD, [&](CDialog& d) {
            auto& transfer = static_cast<CTransferDlg&>(d);
            if (way != Way::Refused) {
                ui.Advance(50);
                ui.Click(&d, CTransferDlg::IdStart);
                ASSERT_TRUE(gauge->WaitForConnections(1));
                if (way == Way::DroppedWhileCollecting) {
                    EXPECT_TRUE(gauge->WaitForNoClient());
                    ui.Advance(500);
                }
                if (transfer.ModalResult() < 0) {
                    ui.ExpectBox(IDYES, "Are you sure?");
                    ui.Click(&d, IDCANCEL);
                }
            }
            if (transfer.ModalResult() < 0 && !TickUntil(transfer)) {
                ADD_FAILURE() << "the run still waits at step " << transfer.m_step;
                transfer.EndDialog(IDABORT);
            }
        });
        if (way == Way::Refused)
            ui.ExpectBox(IDOK, "The attempt to connect was rejected.");
        ui.Click(dlg.get(), CLiteMarkDataDlg::IdWind);
        EXPECT_DOUBLE_EQ(Mark().m_wind, 2.1);
        EXPECT_EQ(Mark().m_windDirection, 45);
        EXPECT_DOUBLE_EQ(Mark().m_value, 8.12);
        EXPECT_EQ(Cell(*dlg, 1, 1), "8.12");
        EXPECT_EQ(Cell(*dlg, 1, 2), "+2.1");
        // The wind cell is still the selected one of the current row: the official can send it,
        // try again or type it.
        EXPECT_EQ(dlg->Grid().GetSelectedCellRange(), CCellRange(1, 2, 1, 2));
        EXPECT_NE(static_cast<uint32_t>(dlg->Grid().GetItemData(1, 2)) & CLiteMarkDataDlg::CurrentRowBit, 0u);
        ui.ChooseMenu(dlg.get(), CLiteMarkDataDlg::CmdSendMark);
        EXPECT_TRUE(m_board.Shows("[108][8.12 ][+2.1]"));
        // The keypad opens with that wind (a command gauge: no sending run after it).
        SetInt(u"\\Wind\\ModuleType", 1);
        ui.ExpectDialog(190, [&](CDialog& pad) {
            EXPECT_EQ(pad.GetDlgItemText(PromptControl), CString(u"Enter Wind"));
            EXPECT_EQ(pad.GetDlgItemText(DisplayControl), CString(u"+2.10"));
            ui.PressKey(&pad, VK_ESCAPE);
        });
        ui.Click(dlg.get(), CLiteMarkDataDlg::IdEnter);
        dlg->DestroyWindow();
    }
}

} // namespace

namespace {

// The gauge reads +1.2 and the keypad opens on it for the official to confirm. Esc refuses the
// reading as a cancelled run does: the wind and direction from before, nothing posted, nothing sent
// to the gauge. The close box ends the keypad as it ends every keypad, like Esc, also after the
// official typed a wind of his own. Enter confirms it.
TEST_F(MarkDataWindReading, AReadingIsKeptOnlyWhenTheKeypadConfirmsIt)
{
    enum class End { Escape, Enter, CloseBox, TypedThenCloseBox };
    // The board's line after the last post, among the bytes that came after a point.
    auto showsSince = [&](size_t from, const std::string& line) {
        theScoreboards->RunCycle(1000);
        return vxtest::WaitUntil(
            [&] { return m_board.m_peer.Received().Text().find(line, from) != std::string::npos; }, 3000);
    };
    // The wind lines the log holds.
    auto windLines = [&] {
        std::vector<std::string> lines;
        for (const std::string& line : vxtest::TextLines(CString(app.GetLogPath()).ToUtf8()))
            if (line.find("Wind") != std::string::npos)
                lines.push_back(line);
        return lines;
    };
    for (End end : {End::Escape, End::Enter, End::CloseBox, End::TypedThenCloseBox}) {
        SCOPED_TRACE(static_cast<int>(end));
        const size_t logged = windLines().size();
        ui.ClearRecords();
        Jump108();
        vxtest::PeerScript script;
        script.Pause(300).Reply(StreamFrame("+01.20", "-00.50"));
        vxtest::FakeTcpPeer gauge(script);
        WindAt(gauge.Port(), 2);
        auto dlg = Open();
        ASSERT_TRUE(m_board.m_peer.WaitForConnections(1));
        theScoreboards->RunCycle(1000);
        const size_t boardBefore = m_board.m_peer.Received().Text().size();
        ui.ClickCell(dlg.get(), 1423, 1, 2);
        ui.ExpectDialog(CTransferDlg::IDD, [&](CDialog& d) {
            ui.Advance(50);
            ui.Click(&d, CTransferDlg::IdStart);
            EXPECT_TRUE(TickUntil(static_cast<CTransferDlg&>(d)));
        });
        ui.ExpectDialog(190, [&](CDialog& pad) {
            EXPECT_EQ(pad.GetDlgItemText(DisplayControl), CString(u"+1.20"));
            if (end == End::Escape) {
                ui.PressKey(&pad, VK_ESCAPE);
            } else if (end == End::Enter) {
                ui.Click(&pad, KeyEnter);
            } else {
                if (end == End::TypedThenCloseBox)
                    ui.TypeChars(&pad, u"-0.30");
                ui.CloseBox(&pad);
            }
        });
        ui.Click(dlg.get(), CLiteMarkDataDlg::IdWind);
        if (end != End::Enter) {
            EXPECT_DOUBLE_EQ(Mark().m_wind, 2.1);
            EXPECT_EQ(Mark().m_windDirection, 45);
            EXPECT_EQ(Cell(*dlg, 1, 2), "+2.1");
            EXPECT_EQ(dlg->Grid().GetSelectedCellRange(), CCellRange(1, 2, 1, 2));
            EXPECT_NE(static_cast<uint32_t>(dlg->Grid().GetItemData(1, 2)) & CLiteMarkDataDlg::CurrentRowBit, 0u);
            // Nothing was posted and no sending run showed +1.2 on the gauge.
            ASSERT_NE(nullptr, theScoreboards->m_resultsFlight);
            EXPECT_DOUBLE_EQ(theScoreboards->m_resultsFlight->m_athletes[0].m_marks[0].m_wind, 2.1);
            theScoreboards->RunCycle(1000);
            vxtest::WaitUntil([] { return false; }, 200);
            EXPECT_EQ(m_board.m_peer.Received().Text().substr(boardBefore).find("+1.2"), std::string::npos);
            EXPECT_EQ(ui.Dialogs().size(), 2u);
            vxtest::WaitUntil([] { return false; }, 200);
            EXPECT_EQ(gauge.Received().Text().find(wind::ShowWindFrame("+01.20")), std::string::npos);
            EXPECT_EQ(windLines().size(), logged);
            ui.ChooseMenu(dlg.get(), CLiteMarkDataDlg::CmdSendMark);
            EXPECT_TRUE(showsSince(boardBefore, "[108][8.12 ][+2.1]"));
        } else {
            EXPECT_DOUBLE_EQ(Mark().m_wind, 1.2);
            EXPECT_EQ(Mark().m_windDirection, 22);
            EXPECT_EQ(Cell(*dlg, 1, 2), "+1.2");
            theScoreboards->RunCycle(1000); // the host hands the posts to the boards in its cycle
            ASSERT_NE(nullptr, theScoreboards->m_resultsFlight);
            EXPECT_DOUBLE_EQ(theScoreboards->m_resultsFlight->m_athletes[0].m_marks[0].m_wind, 1.2);
            ui.ChooseMenu(dlg.get(), CLiteMarkDataDlg::CmdSendMark);
            EXPECT_TRUE(showsSince(boardBefore, "[108][8.12 ][+1.2]"));
            // Logged as the gauge's reading.
            const std::vector<std::string> lines = windLines();
            ASSERT_EQ(lines.size(), logged + 1);
            EXPECT_NE(lines.back().find("Attempt 1: Wind (Wind Gauge): +1.2"), std::string::npos) << lines.back();
            ASSERT_EQ(ui.Dialogs().size(), 3u);
            EXPECT_TRUE(vxtest::WaitUntil(
                [&] { return gauge.Received().Text().find(wind::ShowWindFrame("+01.20")) != std::string::npos; }));
        }
        dlg->DestroyWindow();
    }
}

} // namespace

namespace {

// 108's 8.12 with +2.1 in a long jump measured at once, on a board that shows each new mark by
// itself ("[ID][mark][wind]"); every post is checked against the file as it is made.
class MarkDataStoredThenPosted : public MarkDataCommands {
protected:
    MarkDataStoredThenPosted()
    {
        MakeLongJump();
        MeasureJumpsWithoutAsking();
    }
    ~MarkDataStoredThenPosted() override
    {
        EXPECT_TRUE(m_checked.Differences().empty()) << ::testing::PrintToString(m_checked.Differences());
    }
    void Jump108()
    {
        Athlete().m_id = "108";
        Mark().m_value = 8.12;
        Mark().m_wind = 2.1;
        Mark().m_windDirection = 45;
    }
    // The board's bytes after a point show the line, once the host's cycle has sent the posts made.
    bool ShowsSince(size_t from, const std::string& line)
    {
        if (!m_board.m_peer.WaitForConnections(1))
            return false;
        theScoreboards->RunCycle(m_tick += 100);
        return vxtest::WaitUntil(
            [&] { return m_board.m_peer.Received().Text().find(line, from) != std::string::npos; }, 3000);
    }
    size_t Received() { return m_board.m_peer.Received().Text().size(); }

    vxtest::MarkDataBoardOnPeer m_board{app, m_dir.path(), std::vector<std::string>{"Scoreboards\\1\\AutoDisplayMark:Bool=1"}};
    vxtest::PostsCheckedAgainstDisk m_checked;
    uint32_t m_tick = 1000;
};

// The station's 1.65 is on disk and in the log once the run has computed it. However the transfer
// dialog then ends, Cancel confirmed or a close from outside (the last case: after it no window
// opens), the board that shows each new mark by itself shows it.
TEST_F(MarkDataStoredThenPosted, TheStationsMarkReachesTheBoardHoweverItsDialogEnds)
{
    enum class End { Cancel, CloseFromOutside };
    for (End end : {End::Cancel, End::CloseFromOutside}) {
        SCOPED_TRACE(end == End::Cancel ? "Cancel" : "close from outside");
        Jump108();
        const auto station = StationMeasuringOneJump();
        const size_t before = Received();
        auto dlg = Open();
        ASSERT_TRUE(ShowsSince(before, "[108][8.12 ][+2.1]")) << m_board.m_peer.Received().Text();
        const size_t opened = Received();
        ui.ClickCell(dlg.get(), 1423, 1, 1);
        bool stored = false;
        ui.ExpectDialog(CTransferDlg::IDD, [&](CDialog& d) {
            auto& transfer = static_cast<CTransferDlg&>(d);
            ASSERT_TRUE(TickUntil(transfer, [&] { return transfer.m_step == TransferStepReport; }));
            ASSERT_LT(transfer.ModalResult(), 0);
            EXPECT_NEAR(AthleteOnDisk().m_marks[0].m_value, 1.65, 1e-9);
            stored = true;
            if (end == End::Cancel) {
                ui.ExpectBox(IDYES, "Are you sure?");
                ui.Click(&d, IDCANCEL);
            } else {
                app.RequestCloseFromOutside();
            }
        });
        ui.PressKey(dlg.get(), 'R', Alt);
        ASSERT_TRUE(stored);
        EXPECT_NEAR(Mark().m_value, 1.65, 1e-9);
        EXPECT_TRUE(ShowsSince(opened, "[108][1.65 ][+2.1]")) << m_board.m_peer.Received().Text().substr(opened);
        dlg->DestroyWindow();
    }
}

// The gauge's +1.2 confirmed on the keypad is on disk once the keypad ends; a streaming gauge is
// then shown it in a run of its own, which a close from outside ends: the board shows it already.
TEST_F(MarkDataStoredThenPosted, TheGaugesWindReachesTheBoardBeforeTheGaugeIsShownIt)
{
    Jump108();
    vxtest::PeerScript script;
    script.Pause(300).Reply(StreamFrame("+01.20", "-00.50"));
    vxtest::FakeTcpPeer gauge(script);
    WindAt(gauge.Port(), 2);
    auto dlg = Open();
    ASSERT_TRUE(ShowsSince(0, "[108][8.12 ][+2.1]")) << m_board.m_peer.Received().Text();
    const size_t opened = Received();
    ui.ClickCell(dlg.get(), 1423, 1, 2);
    ui.ExpectDialog(CTransferDlg::IDD, [&](CDialog& d) {
        ui.Advance(50);
        ui.Click(&d, CTransferDlg::IdStart);
        EXPECT_TRUE(TickUntil(static_cast<CTransferDlg&>(d)));
    });
    ui.ExpectDialog(190, [&](CDialog& pad) { ui.Click(&pad, KeyEnter); });
    bool sending = false;
    ui.ExpectDialog(CTransferDlg::IDD, [&](CDialog&) {
        sending = true;
        EXPECT_DOUBLE_EQ(AthleteOnDisk().m_marks[0].m_wind, 1.2);
        app.RequestCloseFromOutside();
    });
    ui.Click(dlg.get(), CLiteMarkDataDlg::IdWind);
    ASSERT_TRUE(sending);
    EXPECT_TRUE(ShowsSince(opened, "[108][8.12 ][+1.2]")) << m_board.m_peer.Received().Text().substr(opened);
    dlg->DestroyWindow();
}

// The same for a wind typed on the keypad: +1.5 on disk, the run that shows it on the gauge ended
// by a close from outside, and the board shows it.
TEST_F(MarkDataStoredThenPosted, ATypedWindReachesTheBoardBeforeTheGaugeIsShownIt)
{
    Jump108();
    vxtest::FakeTcpPeer gauge;
    WindAt(gauge.Port(), 2);
    auto dlg = Open();
    ASSERT_TRUE(ShowsSince(0, "[108][8.12 ][+2.1]")) << m_board.m_peer.Received().Text();
    const size_t opened = Received();
    ui.ClickCell(dlg.get(), 1423, 1, 2);
    ui.ExpectDialog(190, [&](CDialog& pad) {
        ui.TypeChars(&pad, u"+1.50");
        ui.Click(&pad, KeyEnter);
    });
    bool sending = false;
    ui.ExpectDialog(CTransferDlg::IDD, [&](CDialog&) {
        sending = true;
        EXPECT_DOUBLE_EQ(AthleteOnDisk().m_marks[0].m_wind, 1.5);
        app.RequestCloseFromOutside();
    });
    ui.Click(dlg.get(), CLiteMarkDataDlg::IdEnter);
    ASSERT_TRUE(sending);
    EXPECT_TRUE(ShowsSince(opened, "[108][8.12 ][+1.5]")) << m_board.m_peer.Received().Text().substr(opened);
    dlg->DestroyWindow();
}

// The set-up's test measurement stores nothing, as the document's device tests: while the station
// measures, and after a close from outside has ended the run, the file, the window's document and
// the board hold 108's 8.12.
TEST_F(MarkDataStoredThenPosted, TheSetUpsTestMeasurementStoresNothing)
{
    Jump108();
    const auto station = StationMeasuringOneJump();
    auto dlg = Open();
    ASSERT_TRUE(ShowsSince(0, "[108][8.12 ][+2.1]")) << m_board.m_peer.Received().Text();
    const size_t opened = Received();
    bool measured = false;
    ui.ExpectDialog(CSetupTacheonDlg::IDD, [&](CDialog& setup) {
        ui.ExpectDialog(CTransferDlg::IDD, [&](CDialog& d) {
            auto& transfer = static_cast<CTransferDlg&>(d);
            ASSERT_TRUE(TickUntil(transfer, [&] { return transfer.m_step == TransferStepReport; }));
            measured = true;
            EXPECT_DOUBLE_EQ(AthleteOnDisk().m_marks[0].m_value, 8.12);
            app.RequestCloseFromOutside();
        });
        ui.Click(&setup, CSetupTacheonDlg::IdTestMeasure);
    });
    ui.Click(dlg.get(), CLiteMarkDataDlg::IdSetupLaser);
    ASSERT_TRUE(measured);
    EXPECT_DOUBLE_EQ(Mark().m_value, 8.12);
    EXPECT_DOUBLE_EQ(AthleteOnDisk().m_marks[0].m_value, 8.12);
    theScoreboards->RunCycle(m_tick += 100);
    EXPECT_EQ(m_board.m_peer.Received().Text().substr(opened).find("1.65"), std::string::npos);
    dlg->DestroyWindow();
}

} // namespace

namespace {

// With the wind entered with the mark, the keypad records 7.45 (on disk, in the log) and stays open
// for the wind; a close from outside ends it there: the board that shows each new mark by itself
// shows 7.45.
TEST_F(MarkDataStoredThenPosted, AKeypadMarkReachesTheBoardWhileItsWindIsAskedFor)
{
    ConfigRoot->AddLine(u"General\\EnterWindWithMark:Bool=1");
    Jump108();
    auto dlg = Open();
    ASSERT_TRUE(ShowsSince(0, "[108][8.12 ][+2.1]")) << m_board.m_peer.Received().Text();
    const size_t opened = Received();
    ui.ClickCell(dlg.get(), 1423, 1, 1);
    bool askedForWind = false;
    ui.ExpectDialog(190, [&](CDialog& pad) {
        ui.TypeChars(&pad, u"7.45");
        ui.Click(&pad, KeyEnter);
        askedForWind = pad.GetDlgItemText(PromptControl) == CString(u"Enter Wind");
        EXPECT_DOUBLE_EQ(AthleteOnDisk().m_marks[0].m_value, 7.45);
        app.RequestCloseFromOutside();
    });
    ui.Click(dlg.get(), CLiteMarkDataDlg::IdEnter);
    ASSERT_TRUE(askedForWind);
    EXPECT_TRUE(ShowsSince(opened, "[108][7.45 ][+2.1]")) << m_board.m_peer.Received().Text().substr(opened);
    dlg->DestroyWindow();
}

} // namespace
