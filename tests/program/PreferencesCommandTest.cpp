// The mark-data window's preferences command: after OK the scoreboard side is built again from
// the settings (script list, host, serial ports) and the configuration file is written; after
// Cancel nothing is touched.
#include <algorithm>

#include <gtest/gtest.h>

#include "program/CLiteMarkDataDlg.h"
#include "program/CVextraView.h"
#include "links/CPreferencesSheet.h"
#include "links/CScoreboards.h"
#include "links/ScoreboardConfig.h"
#include "links/ScoreboardPosting.h"
#include "links/ScoreboardReach.h"
#include "plugins/scoreboard/CVXScoreboard.h"
#include "tests/links/prefs/PrefsFixture.h"
#include "tests/model/document/ModelTestSupport.h"
#include "tests/support/FakeTcpPeer.h"
#include "tests/support/MadeUpIdentities.h"
#include "tests/support/PtyPair.h"
#include "tests/support/WaitUntil.h"

namespace fs = std::filesystem;

namespace {

CVXScoreboardBase* CreateBoard(KRGroup* root, CString* folder, CScoreboardHost* host)
{
    return new CVXScoreboard(root, folder ? *folder : CString(), host);
}

bool Listed(int port) { return SerialPortIndexOf(port) >= 0; }

class MarkDataCommand : public vxtest::PrefsFixture {
protected:
    MarkDataCommand()
    {
        app.SetProfilePath((m_dir / "profile").string());
        app.OpenLogFile();
        CLiteMarkDataDlg::ForgetPlacementRestored();
        vxtest::WriteBytes(ProgramFolder() / "a.ovb", std::string(";;Results\n"));
        for (const char* line : {"Scoreboards\\1\\:=", "Scoreboards\\1\\MetricScript:String=a.ovb",
                                 "Scoreboards\\1\\StandingsScript:String=a.ovb", "Scoreboards\\1\\ResultsMode:Int=1",
                                 "Scoreboards\\1\\ResultsAllow:Int=2"})
            Set(line);
        LoadScoreboardConfig(CString::FromUtf8(ProgramFolder().string()), ConfigRoot);
        app.PretendScoreboardLoaded();
        SetScoreboardPluginLoaded(true);
        m_savedCreate = thePluginExports.CreateScoreboard;
        thePluginExports.CreateScoreboard = &CreateBoard;
        theScoreboards = new CScoreboards(&CreateBoard, ConfigRoot, false);
    }
    ~MarkDataCommand() override
    {
        if (m_dlg && m_dlg->IsCreated())
            m_dlg->DestroyWindow();
        CScoreboards::DeleteHost();
        ForgetScoreboardConfig();
        SetScoreboardPluginLoaded(false);
        thePluginExports.CreateScoreboard = m_savedCreate;
    }

    CLiteMarkDataDlg& Open()
    {
        m_dlg = std::make_unique<CLiteMarkDataDlg>();
        m_dlg->m_pDoc = &doc;
        EXPECT_TRUE(m_dlg->Create(CLiteMarkDataDlg::IDD));
        return *m_dlg;
    }

    std::unique_ptr<CLiteMarkDataDlg> m_dlg;
    CreateScoreboardExport m_savedCreate = nullptr;
};

TEST_F(MarkDataCommand, OkRebuildsTheScoreboardSideAndWritesTheConfiguration)
{
    CLiteMarkDataDlg& dlg = Open();
    CScoreboards* before = theScoreboards;
    before->RunCycle(1000); // the host hands the posts to the boards in its cycle
    ASSERT_NE(nullptr, before->m_resultsFlight); // the window showed its athlete
    ASSERT_EQ(1, CountScoreboardScripts());
    // Changes the next build must see: a new script file, a second board, a port that appeared
    // and one that went away.
    vxtest::WriteBytes(ProgramFolder() / "b.ovb", std::string(";;Results\n"));
    FakePorts({42});
    vxtest::PtyPair pty;
    pty.LinkAs(7, vx::PortsFolder());
    Unplug(42); // its device went away

    ui.ExpectDialog(CPreferencesSheet::IDD, [&](CDialog& sheet) {
        EXPECT_EQ(CString(u"Options"), sheet.GetWindowText());
        Set("Scoreboards\\2\\:=");
        Set("Scoreboards\\2\\MetricScript:String=b.ovb");
        ui.Click(&sheet, IDOK);
    });
    ui.ChooseMenu(&dlg, CLiteMarkDataDlg::CmdPreferences);

    ASSERT_NE(nullptr, theScoreboards);
    // The new host keeps the latest result for its boards: a copy, as every post is. Its thread
    // hands it to them in its next cycle.
    ASSERT_TRUE(vxtest::WaitUntil([] {
        KMutexLock lock(theScoreboards->m_mutex);
        return theScoreboards->m_resultsFlight != nullptr;
    }));
    ASSERT_NE(nullptr, theScoreboards->m_resultsFlight);
    EXPECT_NE(&doc.GetFlight(0, 0, 0), theScoreboards->m_resultsFlight);
    EXPECT_EQ(2, theScoreboards->m_objects.GetCount());
    EXPECT_EQ(2, CountScoreboardScripts());
    EXPECT_TRUE(Listed(7));
    EXPECT_FALSE(Listed(42));
    EXPECT_TRUE(fs::exists(ConfigFile()));
    EXPECT_GT(ui.WaitCursorShown(), 0);
    EXPECT_EQ(0, app.WaitCursorDepth());
}

// A board on COM7 that showed 42 on its own adapter, rebuilt by OK; made-up udev records name
// the adapters that have one.
class BoardAdapterAcrossOk : public MarkDataCommand {
protected:
    // The host's thread asks the made-up udev records and writes to the adapters: it ends first.
    ~BoardAdapterAcrossOk() override { CScoreboards::DeleteHost(); }

    void ShowOnAdapter(const std::string& identity, const std::string& script = ";;Results\n\\143<%s>\n",
                       const std::string& link = "7,9600,8,N,1.0,0")
    {
        vxtest::WriteBytes(ProgramFolder() / "a.ovb", script);
        m_adapter = std::make_unique<vxtest::PtyPair>();
        if (!identity.empty())
            m_udev.Give(*m_adapter, identity);
        m_adapter->LinkAs(7, vx::PortsFolder());
        CScoreboards::DeleteHost();
        Set(("Scoreboards\\1\\SerialPort:String=" + link).c_str());
        for (const char* line : {"Scoreboards\\1\\PageMode:Int=0", "Scoreboards\\1\\AutoDisplayMark:Bool=1",
                                 "Scoreboards\\1\\AutoDisplayNext:Bool=1"})
            Set(line);
        theScoreboards = new CScoreboards(&CreateBoard, ConfigRoot, false);
        CLiteMarkDataDlg& dlg = Open();
        ui.Type(&dlg, 1090, u"42");
        ui.ClickCell(&dlg, 1423, 1, 1);
        ui.Click(&dlg, 1427); // Foul
        theScoreboards->RunCycle(1000);
        EXPECT_TRUE(Gets(*m_adapter, "<42>"));
    }
    // OK in the preferences, with what the script changes there.
    void Ok(std::function<void()> changes = [] {})
    {
        ui.ExpectDialog(CPreferencesSheet::IDD, [&](CDialog& sheet) {
            changes();
            ui.Click(&sheet, IDOK);
        });
        ui.ChooseMenu(m_dlg.get(), CLiteMarkDataDlg::CmdPreferences);
        ASSERT_NE(nullptr, theScoreboards);
    }
    // What the rebuilt board makes of the device now under its number: it opens it or refuses it.
    ScoreboardLinkReport Settled()
    {
        ScoreboardLinkReport report;
        EXPECT_TRUE(vxtest::WaitUntil([&] {
            theScoreboards->GetLinkReport(ScoreboardConfigAt(0), report);
            return report.up || report.fault == ScoreboardLinkOtherDevice;
        }, 20000));
        return report;
    }
    // The board's adapter pulled, OK with the changes given, the station's adapter plugged in under
    // COM7: the station gets nothing; the board's own adapter, back, gets 42.
    void ExpectsItsOwnAdapterAfterOk(std::function<void()> changes)
    {
        ShowOnAdapter("usb-FTDI_Board_A1");
        m_adapter->Unplug(7, vx::PortsFolder());
        m_adapter.reset();
        theScoreboards->RunCycle(1100);
        Ok(changes);

        vxtest::PtyPair station;
        m_udev.Give(station, "usb-Prolific_Station_S9");
        station.LinkAs(7, vx::PortsFolder());
        const ScoreboardLinkReport report = Settled();
        EXPECT_FALSE(report.up);
        EXPECT_EQ(ScoreboardLinkOtherDevice, report.fault);
        EXPECT_EQ("", station.Read(200, 20)) << "the station's line got the board's bytes";
        station.Unplug(7, vx::PortsFolder());

        vxtest::PtyPair back;
        m_udev.Give(back, "usb-FTDI_Board_A1");
        back.LinkAs(7, vx::PortsFolder());
        Gets(back, "<42>");
    }
    // The boxes with these words the official was shown, the outages not told yet told first.
    static long Told(const modeltest::RecordingServices& services, const char* words)
    {
        TellUnreachableBoards(*theScoreboards);
        return std::count_if(services.alerts.begin(), services.alerts.end(),
                             [&](const std::string& text) { return text.find(words) != std::string::npos; });
    }
    static bool Gets(vxtest::PtyPair& device, const std::string& text)
    {
        std::string got;
        const bool came = vxtest::WaitUntil([&] {
            got += device.Read(50, 10);
            return got.find(text) != std::string::npos;
        }, 20000);
        EXPECT_TRUE(came) << "the device got: " << got;
        return came;
    }

    // Waits until the running host has made this many more cycles.
    static void CyclesPass(int cycles)
    {
        auto tick = [] {
            KMutexLock lock(theScoreboards->m_mutex);
            return static_cast<CVXScoreboardBase*>(theScoreboards->m_objects.GetHead())->m_hostTick;
        };
        const uint32_t from = tick();
        EXPECT_TRUE(vxtest::WaitUntil([&] { return tick() - from >= static_cast<uint32_t>(cycles) * CScoreboards::kPeriodMs; },
                                      20000));
    }

    vxtest::MadeUpIdentities m_udev;
    std::unique_ptr<vxtest::PtyPair> m_adapter;
};

// The board away while the preferences are confirmed with nothing changed: the board built again
// opens its port once it is back and shows the latest result, as it does after Cancel.
TEST_F(BoardAdapterAcrossOk, ABoardAwayDuringOkGetsItsLatestResultOnceBack)
{
    ShowOnAdapter("");
    m_adapter.reset(); // the board is switched off
    theScoreboards->RunCycle(1100);
    Ok();
    vxtest::PtyPair back;
    back.LinkAs(7, vx::PortsFolder());
    Gets(back, "<42>");
}

// The board's adapter pulled and the station's plugged in under COM7 after OK: the board built
// again leaves the station's line alone; its own adapter, back under another device name, gets 42.
TEST_F(BoardAdapterAcrossOk, ABoardWhoseAdapterIsAwayKeepsItThroughOk)
{
    ExpectsItsOwnAdapterAfterOk([] {});
}

// The same when the official changed only the board's line settings: its port is the same.
TEST_F(BoardAdapterAcrossOk, ABoardWhoseBaudRateWasChangedKeepsItsAdapterThroughOk)
{
    ExpectsItsOwnAdapterAfterOk(
        [] { ScoreboardConfigAt(0)->GetStringNode(u"SerialPort")->Set(CString(u"7,19200,8,N,1.0,0")); });
}

// The board pulled during a post: the official is told once. The same outage goes on through OK
// and a post after it without a second box; a new outage once the board was back is told again.
TEST_F(BoardAdapterAcrossOk, AnOutageToldBeforeOkIsNotToldAgainAfterIt)
{
    modeltest::RecordingServices services;
    auto told = [&] { return Told(services, "gets nothing"); };
    ShowOnAdapter("");
    m_adapter.reset();
    theScoreboards->RunCycle(1100);
    EXPECT_EQ(1, told());
    Ok();
    ui.ChooseMenu(m_dlg.get(), CLiteMarkDataDlg::CmdSendMark);
    EXPECT_EQ(1, told());

    vxtest::PtyPair back;
    back.LinkAs(7, vx::PortsFolder());
    Gets(back, "<42>");
    back.Unplug(7, vx::PortsFolder());
    ASSERT_TRUE(vxtest::WaitUntil([] {
        ScoreboardLinkReport report;
        theScoreboards->GetLinkReport(ScoreboardConfigAt(0), report);
        return !report.up && report.outage > 1;
    }, 20000));
    EXPECT_EQ(2, told());
}

// A board that stopped reading (XOFF) is told about once, at the post that found it; OK with
// nothing changed inside that outage, and a post after it, tell nothing more. Once it read again
// and stopped anew, it is told again.
TEST_F(BoardAdapterAcrossOk, ABoardStoppedByXoffIsToldOncePerOutageThroughOk)
{
    modeltest::RecordingServices services;
    auto told = [&] { return Told(services, "takes nothing"); };
    auto stalled = [] {
        return vxtest::WaitUntil([] {
            ScoreboardLinkReport report;
            theScoreboards->GetLinkReport(ScoreboardConfigAt(0), report);
            return !report.up && report.fault == ScoreboardLinkStalled;
        }, 20000);
    };
    ShowOnAdapter("", ";;Results\n\\143<%s>\n", "7,9600,8,N,1.0,5");
    m_adapter->Write("\x13"); // XOFF
    ASSERT_TRUE(vxtest::WaitUntil([] {
        return !static_cast<CVXScoreboard*>(theScoreboards->m_objects.GetHead())->m_serialPort.IsWritable();
    }, 20000));
    ui.ChooseMenu(m_dlg.get(), CLiteMarkDataDlg::CmdSendMark);
    theScoreboards->RunCycle(2000);
    ASSERT_TRUE(stalled());
    EXPECT_EQ(1, told());

    Ok();
    ASSERT_TRUE(stalled());
    ui.ChooseMenu(m_dlg.get(), CLiteMarkDataDlg::CmdSendMark);
    ASSERT_TRUE(stalled());
    EXPECT_EQ(1, told());

    m_adapter->Write("\x11"); // XON
    Gets(*m_adapter, "<42>");
    m_adapter->Write("\x13");
    ui.ChooseMenu(m_dlg.get(), CLiteMarkDataDlg::CmdSendMark);
    ASSERT_TRUE(stalled());
    EXPECT_EQ(2, told());
}

// The boards show who is up next beside the result; after OK they still do.
TEST_F(BoardAdapterAcrossOk, TheNextAthleteStaysOnTheBoardsAfterOk)
{
    ShowOnAdapter("", ";;Results\n\\143<%s>\n\\14\\12(%s)\n");
    theScoreboards->SetNextAthlete(0);
    Ok();
    Gets(*m_adapter, "<42>(42)");
}

// A Manual board (it shows a mark only when it is sent) whose adapter was pulled while 108 was
// found and fouled, and at OK: back, it ends on 108 as found, without the foul, as it would had it
// stayed.
TEST_F(BoardAdapterAcrossOk, AManualBoardAwayAtAFindAndAtOkEndsOnThatAthleteOnceBack)
{
    fs::create_directories(m_dir / "input");
    vxtest::WriteBytes(m_dir / "input" / "orvo.ppl", std::string("108,Baker,Bo,B\r\n"));
    Set(("General\\InputDirectory:String=" + (m_dir / "input").string()).c_str());
    ShowOnAdapter("", ";;Results\n\\143<%s>\n\\146[%s]\n");
    Set("Scoreboards\\1\\AutoDisplayMark:Bool=0");
    Set("Scoreboards\\1\\AutoDisplayNext:Bool=0");
    m_adapter->Unplug(7, vx::PortsFolder());
    m_adapter.reset();
    theScoreboards->RunCycle(1100);
    ui.Type(m_dlg.get(), 1090, u"108");
    ui.Click(m_dlg.get(), 1072); // Find
    ui.ClickCell(m_dlg.get(), 1423, 1, 1);
    ui.Click(m_dlg.get(), 1427); // Foul
    theScoreboards->RunCycle(1200);
    Ok();

    vxtest::PtyPair back;
    back.LinkAs(7, vx::PortsFolder());
    const std::string found = "<108>[" + std::string(30, ' ') + "]";
    std::string got;
    EXPECT_TRUE(vxtest::WaitUntil([&] {
        got += back.Read(50, 10);
        return got.find(found) != std::string::npos;
    }, 20000)) << "the board got: " << got;
    CyclesPass(5);
    got += back.Read(100, 20);
    EXPECT_EQ(found, got);
}

// The same with a Manual board on "network (connect)", its host running as the program runs it:
// its peer gone while 108 was found and fouled and through OK, the outage told once, before OK
// and not again after it while the peer stays away; the peer back, the board ends on 108 as found.
TEST_F(BoardAdapterAcrossOk, AManualNetworkBoardAwayAtAFindAndThroughOkEndsOnThatAthleteOnceBack)
{
    modeltest::RecordingServices services;
    auto told = [&] { return Told(services, "gets nothing"); };
    auto refused = [] {
        return vxtest::WaitUntil([] {
            ScoreboardLinkReport report;
            theScoreboards->GetLinkReport(ScoreboardConfigAt(0), report);
            return report.fault == ScoreboardLinkRefused;
        }, 20000);
    };
    fs::create_directories(m_dir / "input");
    vxtest::WriteBytes(m_dir / "input" / "orvo.ppl", std::string("108,Baker,Bo,B\r\n"));
    Set(("General\\InputDirectory:String=" + (m_dir / "input").string()).c_str());
    vxtest::WriteBytes(ProgramFolder() / "a.ovb", std::string(";;Results\n\\143<%s>\n\\146[%s]\n"));
    auto peer = std::make_unique<vxtest::FakeTcpPeer>();
    const uint16_t port = peer->Port();
    CScoreboards::DeleteHost();
    Set(("Scoreboards\\1\\SerialPort:String=-1,127.0.0.1," + std::to_string(port)).c_str());
    for (const char* line : {"Scoreboards\\1\\PageMode:Int=0", "Scoreboards\\1\\AutoDisplayMark:Bool=1",
                             "Scoreboards\\1\\AutoDisplayNext:Bool=1"})
        Set(line);
    theScoreboards = new CScoreboards(&CreateBoard, ConfigRoot, true);
    CLiteMarkDataDlg& dlg = Open();
    ui.Type(&dlg, 1090, u"42");
    ui.ClickCell(&dlg, 1423, 1, 1);
    ui.Click(&dlg, 1427); // Foul
    ASSERT_TRUE(vxtest::WaitUntil([&] { return peer->Received().Text().find("<42>") != std::string::npos; }, 20000));
    Set("Scoreboards\\1\\AutoDisplayMark:Bool=0");
    Set("Scoreboards\\1\\AutoDisplayNext:Bool=0");

    peer.reset(); // gone
    ASSERT_TRUE(refused());
    ui.Type(&dlg, 1090, u"108");
    ui.Click(&dlg, 1072); // Find
    ui.ClickCell(&dlg, 1423, 1, 1);
    ui.Click(&dlg, 1427); // Foul
    CyclesPass(2);
    EXPECT_EQ(1, told());
    Ok();
    ASSERT_TRUE(refused());
    CyclesPass(2);
    EXPECT_EQ(1, told()) << "told again through OK";

    peer = std::make_unique<vxtest::FakeTcpPeer>(vxtest::PeerScript{}, port); // back
    const std::string found = "<108>[" + std::string(30, ' ') + "]";
    EXPECT_TRUE(vxtest::WaitUntil([&] { return peer->Received().Text().find(found) != std::string::npos; }, 20000))
        << "the board got: " << peer->Received().Text();
    CyclesPass(5);
    EXPECT_EQ(found, peer->Received().Text());
    EXPECT_EQ(1, told());
}

// A board that shows results and standings ends, after OK, on the one posted last.
TEST_F(BoardAdapterAcrossOk, ABoardEndsOnTheKindPostedLastAfterOk)
{
    vxtest::WriteBytes(ProgramFolder() / "s.ovb", std::string(";;Results\n\\143{%s}\n"));
    Set("Scoreboards\\1\\StandingsScript:String=s.ovb");
    ShowOnAdapter("");
    for (const bool standingsLast : {true, false}) {
        SCOPED_TRACE(standingsLast ? "standings last" : "results last");
        doc.SendStandingsToScoreboards(0, 0, 0, 0);
        if (!standingsLast)
            ui.ChooseMenu(m_dlg.get(), CLiteMarkDataDlg::CmdSendMark);
        theScoreboards->RunCycle(2000);
        const std::string last = standingsLast ? "{42}" : "<42>";
        Gets(*m_adapter, last);
        Ok();
        std::string got;
        EXPECT_TRUE(vxtest::WaitUntil([&] {
            got += m_adapter->Read(50, 10);
            return got.find(last) != std::string::npos;
        }, 20000)) << got;
        EXPECT_EQ(std::string::npos, got.find(standingsLast ? "<42>" : "{42}")) << got;
    }
}

// A board deleted and another added in the same OK: even where the new group takes the place the
// old one had in memory (here the same group, renumbered), it is another board and inherits
// neither the old board's adapter nor its outage: it opens whatever adapter is on its port.
TEST_F(BoardAdapterAcrossOk, ANewBoardInTheOldOnesPlaceInheritsNothing)
{
    ShowOnAdapter("usb-FTDI_Board_A1");
    m_adapter->Unplug(7, vx::PortsFolder());
    m_adapter.reset();
    theScoreboards->RunCycle(1100);
    Ok([] { ScoreboardConfigAt(0)->SetName(CString(u"2")); });

    vxtest::PtyPair other;
    m_udev.Give(other, "usb-FTDI_Board_B2");
    other.LinkAs(7, vx::PortsFolder());
    const ScoreboardLinkReport report = Settled();
    EXPECT_TRUE(report.up) << "fault " << report.fault << ", found " << report.found;
}

// The official moves the board to COM8, where its new adapter is plugged in after OK: the board
// built again opens it, as the port just chosen, and shows 42 there.
TEST_F(BoardAdapterAcrossOk, ABoardMovedToAnotherPortTakesTheAdapterThere)
{
    ShowOnAdapter("usb-FTDI_Board_A1");
    Ok([] { ScoreboardConfigAt(0)->GetStringNode(u"SerialPort")->Set(CString(u"8,9600,8,N,1.0,0")); });

    vxtest::PtyPair moved;
    m_udev.Give(moved, "usb-FTDI_Board_B2");
    moved.LinkAs(8, vx::PortsFolder());
    const ScoreboardLinkReport report = Settled();
    EXPECT_TRUE(report.up) << "fault " << report.fault << ", found " << report.found;
    Gets(moved, "<42>");
}

// Two boards, on COM7 and COM8, that showed 42; then the Scoreboard message.
class MessageAcrossOk : public BoardAdapterAcrossOk {
protected:
    void ShowOnBothAdapters(const std::string& firstLink = "7,9600,8,N,1.0,0")
    {
        m_second = std::make_unique<vxtest::PtyPair>();
        m_second->LinkAs(8, vx::PortsFolder());
        for (const char* line : {"Scoreboards\\2\\:=", "Scoreboards\\2\\MetricScript:String=a.ovb",
                                 "Scoreboards\\2\\ResultsMode:Int=1", "Scoreboards\\2\\ResultsAllow:Int=2",
                                 "Scoreboards\\2\\SerialPort:String=8,9600,8,N,1.0,0", "Scoreboards\\2\\PageMode:Int=0",
                                 "Scoreboards\\2\\AutoDisplayMark:Bool=1", "Scoreboards\\2\\AutoDisplayNext:Bool=1"})
            Set(line);
        ShowOnAdapter("", ";;Results\n\\143<%s>\n;;MessageHeader\n\\150[\n;;Message\n\\161{%s}\n"
                          ";;MessageTrailer\n\\150]\n",
                      firstLink);
        ASSERT_EQ(2, theScoreboards->m_objects.GetCount());
        Gets(*m_second, "<42>");
    }
    // The message as the dialog's Send gives it.
    static void SendMessage(uint32_t tick)
    {
        theScoreboards->SetMessages(CString(u"JURY DECISION"));
        theScoreboards->RequestMessage();
        theScoreboards->RunCycle(tick);
    }
    // The board ends on the message: it comes, and the cycles after it bring nothing more.
    static void EndsOnTheMessage(vxtest::PtyPair& board)
    {
        std::string got;
        ASSERT_TRUE(vxtest::WaitUntil([&] {
            got += board.Read(50, 10);
            return got.find("{JURY DECISION}]") != std::string::npos;
        }, 20000)) << "the board got: " << got;
        CyclesPass(5);
        got += board.Read(100, 20);
        EXPECT_EQ(std::string::npos, got.find("<42>")) << got;
        const std::string last = "{JURY DECISION}]";
        EXPECT_EQ(last, got.substr(got.size() - std::min(got.size(), last.size()))) << got;
    }
    std::unique_ptr<vxtest::PtyPair> m_second;
};

// "JURY DECISION" on both boards, then OK with nothing changed: both boards show the message again
// and keep it, and the message dialog still has its line.
TEST_F(MessageAcrossOk, BothBoardsKeepTheMessageThroughOk)
{
    ShowOnBothAdapters();
    SendMessage(1100);
    Gets(*m_adapter, "{JURY DECISION}]");
    Gets(*m_second, "{JURY DECISION}]");
    Ok();
    EndsOnTheMessage(*m_adapter);
    EndsOnTheMessage(*m_second);
    CString lines;
    theScoreboards->GetMessages(&lines);
    EXPECT_EQ(CString(u"JURY DECISION\r\n"), lines);
}

// The board on COM8 away when the message is sent and at OK: the other shows the message again, and
// the one away ends on it once it is back.
TEST_F(MessageAcrossOk, ABoardAwayAtTheMessageAndAtOkEndsOnTheMessageOnceBack)
{
    ShowOnBothAdapters();
    m_second->Unplug(8, vx::PortsFolder());
    m_second.reset();
    theScoreboards->RunCycle(1100);
    SendMessage(1200);
    Gets(*m_adapter, "{JURY DECISION}]");
    Ok();
    EndsOnTheMessage(*m_adapter);
    vxtest::PtyPair back;
    back.LinkAs(8, vx::PortsFolder());
    EndsOnTheMessage(back);
}

// The board on COM7 stopped by XOFF (XON/XOFF flow control) when the message is sent and through OK
// with nothing changed: the board built again opens the line still held back. Released by XON, it
// ends on the message, as the other board does.
TEST_F(MessageAcrossOk, ABoardHeldByXoffThroughOkEndsOnTheMessageOnceReleased)
{
    ShowOnBothAdapters("7,9600,8,N,1.0,5");
    m_adapter->Write("\x13"); // XOFF
    ASSERT_TRUE(vxtest::WaitUntil([] {
        return !static_cast<CVXScoreboard*>(theScoreboards->m_objects.GetHead())->m_serialPort.IsWritable();
    }, 20000));
    SendMessage(1100);
    Gets(*m_second, "{JURY DECISION}]");
    Ok();
    ASSERT_TRUE(vxtest::WaitUntil([] {
        ScoreboardLinkReport report;
        theScoreboards->GetLinkReport(ScoreboardConfigAt(0), report);
        return !report.up && report.fault == ScoreboardLinkStalled;
    }, 20000)) << "the line is opened again held back";
    EndsOnTheMessage(*m_second);
    m_adapter->Write("\x11"); // XON
    EndsOnTheMessage(*m_adapter);
}

TEST_F(MarkDataCommand, CancelRebuildsNothing)
{
    CLiteMarkDataDlg& dlg = Open();
    CScoreboards* before = theScoreboards;
    FakePorts({42});
    ui.ExpectDialog(CPreferencesSheet::IDD, [&](CDialog& sheet) { ui.Click(&sheet, IDCANCEL); });
    ui.PressKey(&dlg, 'O', 4); // Alt+O
    ui.ExpectDialog(CPreferencesSheet::IDD, [&](CDialog& sheet) { ui.Click(&sheet, IDCANCEL); });
    ui.ClickToolbar(&dlg, CLiteMarkDataDlg::CmdPreferences);
    EXPECT_EQ(before, theScoreboards);
    theScoreboards->RunCycle(1000); // the host hands the posts to the boards in its cycle
    EXPECT_NE(nullptr, theScoreboards->m_resultsFlight);
    EXPECT_TRUE(Listed(42));
    EXPECT_FALSE(fs::exists(ConfigFile()));
}

TEST_F(MarkDataCommand, WithoutTheScoreboardPlugInNoHostIsMade)
{
    CLiteMarkDataDlg& dlg = Open();
    app.m_scoreboardModule = nullptr;
    ui.ExpectDialog(CPreferencesSheet::IDD, [&](CDialog& sheet) { ui.Click(&sheet, IDOK); });
    ui.ChooseMenu(&dlg, CLiteMarkDataDlg::CmdPreferences);
    EXPECT_EQ(nullptr, theScoreboards);
    EXPECT_EQ(1, CountScoreboardScripts());
    EXPECT_TRUE(fs::exists(ConfigFile()));
}

TEST_F(MarkDataCommand, AScoreboardsSerialPortIsNotFree)
{
    Set("Scoreboards\\1\\SerialPort:String=4,9600,8,N,1.0,0");
    Set("Tacheon\\Communication\\Serial\\ComPort:Int=9");
    Set("Database\\Communication\\Serial\\ComPort:Int=9");
    Set("Tacheon\\Encoder\\Communication\\Serial\\ComPort:Int=9");
    Set("Wind\\Communication\\Serial\\ComPort:Int=9");
    int four = 4, five = 5, zero = 0;
    EXPECT_FALSE(doc.IsComPortFree(&four));
    EXPECT_TRUE(doc.IsComPortFree(&five));
    EXPECT_TRUE(doc.IsComPortFree(&zero));
    // A board without a port in its settings holds port 0.
    Set("Scoreboards\\1\\SerialPort:String=");
    EXPECT_TRUE(doc.IsComPortFree(&four));
    EXPECT_FALSE(doc.IsComPortFree(&zero));
}

class Sheet : public vxtest::PrefsFixture {};

TEST_F(Sheet, TheViewsPreferencesCommandRunsTheDocumentsCommand)
{
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(WndKind::Window, CString(), WS_POPUP, CRect(0, 0, 400, 300), nullptr, 0));
    CVextraView view;
    ASSERT_TRUE(view.Create(&frame, &doc));
    ui.ExpectDialog(CPreferencesSheet::IDD, [&](CDialog& sheet) {
        EXPECT_EQ(CString(u"Options"), sheet.GetWindowText());
        ui.Click(&sheet, IDOK);
    });
    view.SendMessage(WM_COMMAND, 32774, 0);
    EXPECT_TRUE(fs::exists(ConfigFile()));
}

} // namespace
