#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/DataFolder.h"
#include "foundation/CSerialPort.h"

#include "app/PluginExports.h"
#include "foundation/KRNode.h"
#include "links/CScoreboards.h"
#include "links/ScoreboardConfig.h"
#include "links/LinksServices.h"
#include "links/PreferencesCommands.h"
#include "links/ScoreboardPosting.h"
#include "links/ScoreboardReach.h"
#include "model/CVextraDoc.h"
#include "model/ModelServices.h"
#include "tests/plugins/scoreboard/ScoreboardFixture.h"
#include "tests/support/UnansweringPort.h"
#include "tests/support/PtyPair.h"
#include "tests/support/OtherProgramHold.h"
#include "tests/support/FakeTcpPeer.h"
#include "tests/support/WaitUntil.h"
#include "tests/links/scoreboard/PostingFixture.h"

using postingtest::AlertRecorder;
using postingtest::CreateForTest;
using postingtest::Posting;

namespace {

TEST_F(Posting, NoScoreboardGroupsSaysNothing)
{
    Load();
    m_doc.SendMarkToScoreboards(1, 0, 0, 0, 0, 0);
    EXPECT_TRUE(m_alerts.m_alerts.empty());
}

TEST_F(Posting, MissingPluginAndMissingScriptsAreReported)
{
    AddBoard(false);
    Load();
    m_doc.SendMarkToScoreboards(1, 0, 0, 0, 0, 0);
    SetScoreboardPluginLoaded(true);
    m_doc.SendMarkToScoreboards(1, 0, 0, 0, 0, 0);
    ASSERT_EQ(2u, m_alerts.m_alerts.size());
    EXPECT_EQ("The plug-in required to complete this operation has not been installed.", m_alerts.m_alerts[0]);
    EXPECT_EQ(static_cast<unsigned>(AlertOk), m_alerts.m_styles[0]);
    EXPECT_EQ("No scoreboard scripts found.", m_alerts.m_alerts[1]);
    EXPECT_EQ(static_cast<unsigned>(AlertInformation), m_alerts.m_styles[1]);
}

TEST_F(Posting, MarkPostsOneAthleteWithTheNextOnDeck)
{
    AddBoard(true);
    Load();
    SetScoreboardPluginLoaded(true);
    CVXScoreboard* board = MakeHost();
    ASSERT_NE(nullptr, board);
    CVXFlight& flight = m_doc.GetFlight(0, 0, 0);
    flight.m_onDeck = -1;
    m_doc.m_displayUnits = 1;
    m_doc.SendMarkToScoreboards(1, 0, 0, 0, 0, 2);
    theScoreboards->RunCycle(1000); // the host hands a post to the boards in its cycle
    EXPECT_EQ(-1, board->m_nextAthlete);
    EXPECT_EQ(-1, board->m_attemptOverride);
    EXPECT_EQ(1, board->m_units);
    EXPECT_EQ(ScoreboardModeResults, board->GetMode());
    ASSERT_EQ(1, theScoreboards->m_resultsRefs.GetSize());
    EXPECT_EQ(2, theScoreboards->m_resultsRefs[0]);
    EXPECT_NE(&m_doc.GetEvent(0), theScoreboards->m_resultsEvent);
    flight.m_onDeck = 1;
    m_doc.SendMarkToScoreboards(0, 1, 0, 0, 0, 0);
    theScoreboards->RunCycle(1000); // the host hands a post to the boards in its cycle
    EXPECT_EQ(1, board->m_nextAthlete);
    EXPECT_EQ(1, board->m_showNow);
}

TEST_F(Posting, StandingsLeaveTheFinalOutAndForceARedraw)
{
    AddBoard(true);
    Load();
    SetScoreboardPluginLoaded(true);
    CVXScoreboard* board = MakeHost();
    CVXRound& round = m_doc.GetRound(0, 0);
    const int final = round.AddFlight(FinalFlightNumber);
    CVXFlight& f = round.m_flights[final];
    f.m_athletes[f.AddAthlete()].m_id = "F";
    f.m_references.Add(MakeAthleteRef(0, 0, 0, 0));
    m_doc.SendStandingsToScoreboards(0, 0, 0, 0);
    theScoreboards->RunCycle(1000); // the host hands a post to the boards in its cycle
    ASSERT_EQ(3, theScoreboards->m_standingsRefs.GetSize());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(0, AthleteRefFlight(theScoreboards->m_standingsRefs[i]));
    EXPECT_EQ(1, board->m_flightFlag);
    EXPECT_EQ(-1, board->m_lastStamp);
    EXPECT_EQ(-1, board->m_attempt);
    EXPECT_EQ(ScoreboardModeStandings, board->GetMode());
}

TEST_F(Posting, StandingsOfAnEmptyRound)
{
    AddBoard(true);
    Load();
    SetScoreboardPluginLoaded(true);
    CVXScoreboard* board = MakeHost();
    m_doc.GetFlight(0, 0, 0).m_athletes.RemoveAll();
    m_doc.SendStandingsToScoreboards(0, 0, 0, 0);
    theScoreboards->RunCycle(1000); // the host hands a post to the boards in its cycle
    EXPECT_EQ(0, theScoreboards->m_standingsRefs.GetSize());
    EXPECT_EQ(0, board->m_flightFlag);
    EXPECT_EQ(-1, board->m_lastStamp);
}

// A board whose port another program holds gets nothing. The post tells the official once per
// outage, naming the board, its port, its device and why; freed, the port opens and the board
// gets the result. The next outage is told again.
TEST_F(Posting, ABoardThatCannotBeReachedIsToldOncePerOutage)
{
    vxtest::TempDir data;
    vx::SetDataFolderOverride(data.path());
    auto pty = std::make_unique<vxtest::PtyPair>();
    pty->LinkAs(7, vx::PortsFolder());
    auto holder = std::make_unique<vxtest::OtherProgramHold>(pty->SlavePath());
    ASSERT_TRUE(holder->Holds());
    CVXScoreboard* board = MakeFieldBoardOnCom7();
    ASSERT_NE(nullptr, board);
    EXPECT_FALSE(sbtest::LinkUp(*board));

    m_doc.SendMarkToScoreboards(0, 1, 0, 0, 0, 0);
    // Not inside the command that posted: it ends (and writes the document) first.
    EXPECT_EQ(0u, m_alerts.m_alerts.size());
    TellUnreachableBoardsWhenDue(*theScoreboards);
    ASSERT_EQ(1u, m_alerts.m_alerts.size());
    const std::string& told = m_alerts.m_alerts[0];
    for (const std::string& part : {std::string("\"Field board\""), std::string("COM7"), pty->SlavePath(),
                                    std::string("in use by another program")})
        EXPECT_NE(std::string::npos, told.find(part)) << part << " in: " << told;
    EXPECT_EQ(static_cast<unsigned>(AlertWarning), m_alerts.m_styles[0]);

    // The same outage: not told again.
    theScoreboards->RunCycle(1000);
    m_doc.SendMarkToScoreboards(0, 1, 0, 0, 0, 1);
    TellUnreachableBoardsWhenDue(*theScoreboards);
    EXPECT_EQ(1u, m_alerts.m_alerts.size());

    holder.reset(); // freed
    theScoreboards->RunCycle(1100);
    EXPECT_TRUE(sbtest::LinkUp(*board));
    EXPECT_NE(std::string::npos, pty->Read(2000).find("<2>"));
    m_doc.SendMarkToScoreboards(0, 1, 0, 0, 0, 2);
    theScoreboards->RunCycle(1200);
    TellUnreachableBoardsWhenDue(*theScoreboards);
    EXPECT_NE(std::string::npos, pty->Read(2000).find("<3>"));
    EXPECT_EQ(1u, m_alerts.m_alerts.size());

    // A new outage: the board switched off.
    pty.reset();
    theScoreboards->RunCycle(1300);
    m_doc.SendMarkToScoreboards(0, 1, 0, 0, 0, 0);
    TellUnreachableBoardsWhenDue(*theScoreboards);
    ASSERT_EQ(2u, m_alerts.m_alerts.size());
    EXPECT_NE(std::string::npos, m_alerts.m_alerts[1].find("\"Field board\"")) << m_alerts.m_alerts[1];
    EXPECT_NE(std::string::npos, m_alerts.m_alerts[1].find("COM7")) << m_alerts.m_alerts[1];
    CScoreboards::DeleteHost();
    vx::SetDataFolderOverride({});
}

// Two COM numbers reaching one device: the "Field board" opens it as COM7 and a second board on
// COM8 finds it held. The post tells of the second board, naming the board of this program that
// holds its device.
TEST_F(Posting, ABoardWhoseDeviceAnotherBoardHoldsNamesThatBoard)
{
    vxtest::TempDir data;
    vx::SetDataFolderOverride(data.path());
    vxtest::PtyPair pty;
    pty.LinkAs(7, vx::PortsFolder());
    pty.LinkAs(8, vx::PortsFolder());
    CVXScoreboard* field = MakeFieldBoardOnCom7(
        {"Scoreboards\\2\\:=", "Scoreboards\\2\\Name:String=Infield", "Scoreboards\\2\\MetricScript:String=b.ovb",
         "Scoreboards\\2\\ResultsMode:Int=1", "Scoreboards\\2\\ResultsAllow:Int=2",
         "Scoreboards\\2\\SerialPort:String=8,9600,8,N,1.0,0"});
    ASSERT_NE(nullptr, field);
    ASSERT_EQ(2, theScoreboards->m_objects.GetCount());
    EXPECT_TRUE(sbtest::LinkUp(*field));

    m_doc.SendMarkToScoreboards(0, 1, 0, 0, 0, 0);
    TellUnreachableBoardsWhenDue(*theScoreboards);
    ASSERT_EQ(1u, m_alerts.m_alerts.size());
    EXPECT_EQ("Scoreboard \"Infield\" gets nothing. Unable to open serial port COM8 (" + pty.SlavePath() +
                  "): it is in use by Scoreboard 1 (Field board) (COM7) of this program.",
              m_alerts.m_alerts[0]);
    CScoreboards::DeleteHost();
    vx::SetDataFolderOverride({});
}

// A board switched off just before a result is posted is found lost only while that result is
// sent, after the command that posted it: the cycle asks for the telling, and the official is told
// then, not at the next post. A board lost with no result on its way is told at the next post.
TEST_F(Posting, ABoardLostUnderTheResultJustPostedIsToldThen)
{
    vxtest::TempDir data;
    vx::SetDataFolderOverride(data.path());
    auto pty = std::make_unique<vxtest::PtyPair>();
    pty->LinkAs(7, vx::PortsFolder());
    CVXScoreboard* board = MakeFieldBoardOnCom7();
    ASSERT_NE(nullptr, board);
    ASSERT_TRUE(sbtest::LinkUp(*board));
    m_doc.SendMarkToScoreboards(0, 1, 0, 0, 0, 0);
    theScoreboards->RunCycle(1000);
    TellUnreachableBoardsWhenDue(*theScoreboards);
    EXPECT_NE(std::string::npos, pty->Read(2000).find("<1>"));
    EXPECT_EQ(0u, m_alerts.m_alerts.size());

    pty.reset(); // switched off; the host has not noticed yet
    m_doc.SendMarkToScoreboards(0, 1, 0, 0, 0, 1);
    TellUnreachableBoardsWhenDue(*theScoreboards);
    EXPECT_EQ(0u, m_alerts.m_alerts.size());
    theScoreboards->RunCycle(1100); // the frame finds the line lost
    EXPECT_FALSE(sbtest::LinkUp(*board));
    TellUnreachableBoardsWhenDue(*theScoreboards);
    ASSERT_EQ(1u, m_alerts.m_alerts.size());
    EXPECT_NE(std::string::npos, m_alerts.m_alerts[0].find("\"Field board\"")) << m_alerts.m_alerts[0];
    CScoreboards::DeleteHost();
    vx::SetDataFolderOverride({});
}

// A board on "network (connect)" that cannot be reached is told like a serial board: once per
// outage, after the command that posted, naming the board, its address and port and why, and the
// page's status says why too. A port that refuses from the start, a peer that goes away after the
// board showed a result, and a peer that never answers. Back, the board is connected and gets the
// latest result; gone again, it is a new outage and told again.
TEST_F(Posting, ANetworkBoardThatCannotBeReachedIsToldOncePerOutage)
{
    enum Start { Refusing, PeerGoesAway, Unanswering };
    struct Case {
        Start start;
        const char* reason;
        const char* box;
    };
    const Case cases[] = {
        {Refusing, "refused", "the connection is refused"},
        {PeerGoesAway, "refused", "the connection is refused"},
        {Unanswering, "timed out", "nothing answers at that address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason + std::string(" from ") + std::to_string(c.start));
        m_alerts.m_alerts.clear();
        std::unique_ptr<vxtest::UnansweringPort> unanswering;
        std::unique_ptr<vxtest::FakeTcpPeer> peer;
        uint16_t port = vxtest::UnusedTcpPort();
        if (c.start == Unanswering) {
            unanswering = std::make_unique<vxtest::UnansweringPort>();
            port = unanswering->Port();
            ASSERT_NE(0, port);
        } else if (c.start == PeerGoesAway) {
            peer = std::make_unique<vxtest::FakeTcpPeer>();
            port = peer->Port();
        }
        const std::string where = "127.0.0.1 port " + std::to_string(port);
        CVXScoreboard* board = MakeFieldBoard("-1,127.0.0.1," + std::to_string(port));
        ASSERT_NE(nullptr, board);
        uint32_t tick = 1000;
        auto cycle = [&] { theScoreboards->RunCycle(tick += 100); };
        auto report = [&] {
            ScoreboardLinkReport r;
            theScoreboards->GetLinkReport(ScoreboardConfigAt(0), r);
            return r;
        };
        if (peer) {
            m_doc.SendMarkToScoreboards(0, 1, 0, 0, 0, 0);
            ASSERT_TRUE(vxtest::WaitUntil([&] {
                cycle();
                return peer->Received().Text().find("<1>") != std::string::npos;
            }));
            TellUnreachableBoardsWhenDue(*theScoreboards);
            EXPECT_EQ(0u, m_alerts.m_alerts.size());
            peer.reset(); // goes away
        }

        m_doc.SendMarkToScoreboards(0, 1, 0, 0, 0, 1);
        // The command has ended before any cycle found the board unreachable: nothing to tell yet.
        TellUnreachableBoardsWhenDue(*theScoreboards);
        EXPECT_EQ(0u, m_alerts.m_alerts.size());
        cycle();
        if (c.start == Unanswering) {
            EXPECT_EQ(ScoreboardLinkReachable, report().fault) << "not yet: an attempt may take a while";
            tick += CVXScoreboard::kConnectWaitMs;
        }
        ASSERT_TRUE(vxtest::WaitUntil([&] {
            cycle();
            return report().fault != ScoreboardLinkReachable;
        }));
        EXPECT_FALSE(report().up);
        EXPECT_EQ(std::string(c.reason), ScoreboardFaultReason(report()).ToUtf8());
        TellUnreachableBoardsWhenDue(*theScoreboards);
        ASSERT_EQ(1u, m_alerts.m_alerts.size());
        const std::string told = m_alerts.m_alerts[0];
        for (const std::string& part : {std::string("Scoreboard \"Field board\" gets nothing. "),
                                       "Unable to connect to " + where, std::string(c.box)})
            EXPECT_NE(std::string::npos, told.find(part)) << part << " in: " << told;
        EXPECT_EQ(static_cast<unsigned>(AlertWarning), m_alerts.m_styles[0]);

        // The same outage: not told again, whatever is posted.
        for (int athlete : {2, 0}) {
            m_doc.SendMarkToScoreboards(0, 1, 0, 0, 0, athlete);
            cycle();
            cycle();
            TellUnreachableBoardsWhenDue(*theScoreboards);
        }
        EXPECT_EQ(1u, m_alerts.m_alerts.size());

        // Back: connected and sent the latest.
        unanswering.reset();
        peer = std::make_unique<vxtest::FakeTcpPeer>(vxtest::PeerScript{}, port);
        ASSERT_TRUE(vxtest::WaitUntil([&] {
            cycle();
            return peer->Received().Text().find("<1>") != std::string::npos;
        }));
        EXPECT_TRUE(report().up);
        EXPECT_TRUE(ScoreboardFaultReason(report()).IsEmpty());
        TellUnreachableBoardsWhenDue(*theScoreboards);
        EXPECT_EQ(1u, m_alerts.m_alerts.size());

        // Gone again: a new outage, told again.
        peer.reset();
        m_doc.SendMarkToScoreboards(0, 1, 0, 0, 0, 2);
        TellUnreachableBoardsWhenDue(*theScoreboards);
        EXPECT_EQ(1u, m_alerts.m_alerts.size());
        ASSERT_TRUE(vxtest::WaitUntil([&] {
            cycle();
            return report().fault != ScoreboardLinkReachable;
        }));
        TellUnreachableBoardsWhenDue(*theScoreboards);
        ASSERT_EQ(2u, m_alerts.m_alerts.size());
        EXPECT_NE(std::string::npos, m_alerts.m_alerts[1].find("\"Field board\"")) << m_alerts.m_alerts[1];
        EXPECT_NE(std::string::npos, m_alerts.m_alerts[1].find(where)) << m_alerts.m_alerts[1];
        EXPECT_NE(std::string::npos, m_alerts.m_alerts[1].find("refused")) << m_alerts.m_alerts[1];
        CScoreboards::DeleteHost(); // the next case makes the board again, on its own link
    }
}

// The host as the program runs it: its own thread cycles every 100 ms, and the official is told
// in the idle time after a command (TellUnreachableBoardsWhenDue). A box stays up until the test
// (the official) answers it: meanwhile the host's cycles go on, and the wake they send for what
// they found goes to the box; after it nothing tells but a new command.
class RunningHostPosting : public Posting {
protected:
    // The host started; the board made for each group, in order.
    std::vector<CVXScoreboard*> StartHost()
    {
        Load();
        SetScoreboardPluginLoaded(true);
        theScoreboards = new CScoreboards(&CreateForTest, &m_root, true);
        std::vector<CVXScoreboard*> boards;
        ForEachBoard([&](CVXScoreboardBase* b) { boards.push_back(static_cast<CVXScoreboard*>(b)); });
        return boards;
    }
    template <typename F>
    static void ForEachBoard(F f)
    {
        for (KListItem* item = theScoreboards->m_objects.GetHead(); item; item = item->GetNext())
            f(static_cast<CVXScoreboardBase*>(item));
    }
    static ScoreboardLinkReport Report(int index)
    {
        ScoreboardLinkReport r;
        theScoreboards->GetLinkReport(ScoreboardConfigAt(index), r);
        return r;
    }
    // Waits until the host has ended this many more cycles.
    static bool CyclesPass(int cycles)
    {
        auto tick = [] {
            KMutexLock lock(theScoreboards->m_mutex);
            return static_cast<CVXScoreboardBase*>(theScoreboards->m_objects.GetHead())->m_hostTick;
        };
        const uint32_t from = tick();
        return vxtest::WaitUntil(
            [&] { return tick() - from >= static_cast<uint32_t>(cycles) * CScoreboards::kPeriodMs; }, 20000);
    }
    // What the official answers a box with, when the box is up: the test's own steps.
    void WhileBoxIsUp(std::function<void()> steps) { m_alerts.m_whileUp = std::move(steps); }
    // The host started with one board, "Field board", on "network (connect)" to the port, showing
    // each post at once as "<n>".
    std::vector<CVXScoreboard*> StartConnectBoard(uint16_t port)
    {
        vxtest::WriteBytes(m_dir / "b.ovb", ";;Results\n\\143<%s>\n");
        AddBoard(false);
        for (const char* line : {"Scoreboards\\1\\Name:String=Field board", "Scoreboards\\1\\PageMode:Int=0"})
            m_root.AddLine(CString(line));
        m_root.AddLine(CString::FromUtf8("Scoreboards\\1\\SerialPort:String=-1,127.0.0.1," + std::to_string(port)));
        return StartHost();
    }
    // An outage found after the last command: no box comes with the idle time a wake from the host
    // would bring; the official's next Find tells it, once, naming the board and the reason.
    void ExpectToldOnlyAtTheNextFind(const char* reason)
    {
        TellUnreachableBoardsWhenDue(*theScoreboards);
        EXPECT_TRUE(m_alerts.m_alerts.empty()) << "a box came by itself: " << m_alerts.m_alerts.front();
        m_alerts.m_alerts.clear();
        m_doc.SendMarkToScoreboards(0, ScoreboardShowAtOnce, 0, 0, 0, 1); // Find
        TellUnreachableBoardsWhenDue(*theScoreboards);
        ASSERT_EQ(1u, m_alerts.m_alerts.size());
        EXPECT_NE(std::string::npos, m_alerts.m_alerts[0].find("\"Field board\"")) << m_alerts.m_alerts[0];
        EXPECT_NE(std::string::npos, m_alerts.m_alerts[0].find(reason)) << m_alerts.m_alerts[0];
    }
    // The host started with one board, "Infield", on "network (listen)" at the port; it shows a
    // result as "<n>".
    void StartListenBoard(uint16_t port, bool autoDisplayMark)
    {
        vxtest::WriteBytes(m_dir / "b.ovb", ";;Results\n\\143<%s>\n");
        AddBoard(false);
        for (const char* line : {"Scoreboards\\1\\Name:String=Infield", "Scoreboards\\1\\PageMode:Int=0"})
            m_root.AddLine(CString(line));
        if (autoDisplayMark)
            m_root.AddLine(CString("Scoreboards\\1\\AutoDisplayMark:Bool=1"));
        m_root.AddLine(CString::FromUtf8("Scoreboards\\1\\SerialPort:String=-2,127.0.0.1," + std::to_string(port)));
        ASSERT_EQ(1u, StartHost().size());
    }
};

// A board on XON/XOFF held by XOFF and another whose adapter was pulled (either first), then a
// post: each is told, the one held found only by the post's frame, after the first box is up.
TEST_F(RunningHostPosting, EveryBoardOutAtAPostIsToldWhateverBoxIsUp)
{
    vxtest::TempDir data;
    vx::SetDataFolderOverride(data.path());
    vxtest::WriteBytes(m_dir / "b.ovb", ";;Results\n\\143<%s>\n");
    for (const char* line :
         {"Scoreboards\\1\\:=", "Scoreboards\\1\\Name:String=Manual", "Scoreboards\\1\\MetricScript:String=b.ovb",
          "Scoreboards\\1\\ResultsMode:Int=1", "Scoreboards\\1\\ResultsAllow:Int=2", "Scoreboards\\1\\PageMode:Int=0",
          "Scoreboards\\1\\SerialPort:String=7,9600,8,N,1.0,0", "Scoreboards\\2\\:=",
          "Scoreboards\\2\\Name:String=Infield", "Scoreboards\\2\\MetricScript:String=b.ovb",
          "Scoreboards\\2\\ResultsMode:Int=1", "Scoreboards\\2\\ResultsAllow:Int=2", "Scoreboards\\2\\PageMode:Int=0",
          "Scoreboards\\2\\SerialPort:String=8,9600,8,N,1.0,5"})
        m_root.AddLine(CString(line));
    for (const bool xoffFirst : {true, false}) {
        SCOPED_TRACE(xoffFirst ? "XOFF first" : "pulled first");
        m_alerts.m_alerts.clear();
        auto manual = std::make_unique<vxtest::PtyPair>();
        manual->LinkAs(7, vx::PortsFolder());
        vxtest::PtyPair infield;
        infield.LinkAs(8, vx::PortsFolder());
        const std::vector<CVXScoreboard*> boards = StartHost();
        ASSERT_EQ(2u, boards.size());
        m_doc.SendMarkToScoreboards(0, 1, 0, 0, 0, 0);
        TellUnreachableBoardsWhenDue(*theScoreboards);
        std::string got;
        ASSERT_TRUE(vxtest::WaitUntil([&] {
            got += infield.Read(50, 10);
            return got.find("<1>") != std::string::npos;
        }, 20000)) << got;

        auto xoff = [&] {
            infield.Write("\x13");
            ASSERT_TRUE(vxtest::WaitUntil([&] { return !boards[1]->m_serialPort.IsWritable(); }, 20000));
        };
        auto pull = [&] {
            manual.reset();
            ASSERT_TRUE(vxtest::WaitUntil([&] { return !Report(0).up; }, 20000));
        };
        if (xoffFirst) {
            xoff();
            pull();
        } else {
            pull();
            xoff();
        }
        // The held board is found so only once the post's frame waited on its line in vain.
        WhileBoxIsUp([&] {
            ASSERT_TRUE(vxtest::WaitUntil([&] { return Report(1).fault == ScoreboardLinkStalled; }, 20000));
            ASSERT_TRUE(CyclesPass(1));
        });
        m_doc.SendMarkToScoreboards(0, 1, 0, 0, 0, 1);
        TellUnreachableBoardsWhenDue(*theScoreboards);
        ASSERT_EQ(2u, m_alerts.m_alerts.size());
        EXPECT_NE(std::string::npos, m_alerts.m_alerts[0].find("\"Manual\"")) << m_alerts.m_alerts[0];
        EXPECT_NE(std::string::npos, m_alerts.m_alerts[1].find("\"Infield\"")) << m_alerts.m_alerts[1];
        EXPECT_NE(std::string::npos, m_alerts.m_alerts[1].find("stopped reading")) << m_alerts.m_alerts[1];

        // The same outages: a mark after it tells nothing more.
        m_doc.SendMarkToScoreboards(0, 1, 0, 0, 0, 2);
        ASSERT_TRUE(CyclesPass(2));
        TellUnreachableBoardsWhenDue(*theScoreboards);
        EXPECT_EQ(2u, m_alerts.m_alerts.size());

        // Read again, the held board ends on the latest.
        infield.Write("\x11");
        got.clear();
        EXPECT_TRUE(vxtest::WaitUntil([&] {
            got += infield.Read(50, 10);
            return got.find("<3>") != std::string::npos;
        }, 20000)) << got;
        CScoreboards::DeleteHost();
    }
    vx::SetDataFolderOverride({});
}

// A network board told of its outage, back (it gets the latest), then gone again: the post after
// that is told again, however the cycles fall that find the link gone and then the refusal.
TEST_F(RunningHostPosting, EveryOutageOfANetworkBoardIsTold)
{
    auto peer = std::make_unique<vxtest::FakeTcpPeer>();
    const uint16_t port = peer->Port();
    vxtest::WriteBytes(m_dir / "b.ovb", ";;Results\n\\143<%s>\n");
    AddBoard(false);
    for (const char* line : {"Scoreboards\\1\\Name:String=Field board", "Scoreboards\\1\\PageMode:Int=0"})
        m_root.AddLine(CString(line));
    m_root.AddLine(CString::FromUtf8("Scoreboards\\1\\SerialPort:String=-1,127.0.0.1," + std::to_string(port)));
    ASSERT_EQ(1u, StartHost().size());
    for (int outage = 1; outage <= 3; ++outage) {
        SCOPED_TRACE("outage " + std::to_string(outage));
        const int athlete = outage % 3;
        const std::string shown = "<" + std::to_string(athlete + 1) + ">";
        ASSERT_TRUE(vxtest::WaitUntil([&] { return Report(0).up; }, 20000));
        m_doc.SendMarkToScoreboards(0, 1, 0, 0, 0, athlete);
        TellUnreachableBoardsWhenDue(*theScoreboards);
        ASSERT_TRUE(vxtest::WaitUntil([&] { return peer->Received().Text().find(shown) != std::string::npos; },
                                      20000));
        ASSERT_TRUE(CyclesPass(2));

        peer.reset(); // gone
        const std::string next = "<" + std::to_string((athlete + 1) % 3 + 1) + ">";
        m_doc.SendMarkToScoreboards(0, 1, 0, 0, 0, (athlete + 1) % 3);
        TellUnreachableBoardsWhenDue(*theScoreboards);
        ASSERT_TRUE(vxtest::WaitUntil([&] { return Report(0).fault == ScoreboardLinkRefused; }, 20000));
        ASSERT_TRUE(CyclesPass(1));
        // The idle time the host's wake brings.
        TellUnreachableBoardsWhenDue(*theScoreboards);
        ASSERT_EQ(static_cast<size_t>(outage), m_alerts.m_alerts.size());
        EXPECT_NE(std::string::npos, m_alerts.m_alerts.back().find("refused")) << m_alerts.m_alerts.back();

        // Back: it ends on what was posted while it was away.
        peer = std::make_unique<vxtest::FakeTcpPeer>(vxtest::PeerScript{}, port);
        EXPECT_TRUE(vxtest::WaitUntil([&] { return peer->Received().Text().find(next) != std::string::npos; },
                                      20000)) << peer->Received().Text();
    }
    CScoreboards::DeleteHost();
}

// The host on its own thread: a network board whose peer hangs up right after taking a result's
// frame (and then refuses) brings no box by itself, however many cycles pass and whatever the
// idle time they bring; the official's next Find tells it.
TEST_F(RunningHostPosting, ABoardGoneRightAfterTakingAFrameIsToldAtTheNextFindNotBefore)
{
    vxtest::FakeTcpPeer peer(vxtest::PeerScript().Expect("<1>").Hangup());
    ASSERT_EQ(1u, StartConnectBoard(peer.Port()).size());
    ASSERT_TRUE(peer.WaitForConnections(1, 20000));
    peer.StopListening(); // once it hangs up, every attempt is refused

    m_doc.SendMarkToScoreboards(0, ScoreboardShowAtOnce, 0, 0, 0, 0);
    TellUnreachableBoardsWhenDue(*theScoreboards);
    ASSERT_TRUE(peer.WaitForScriptsCompleted(1, 20000)) << peer.Received().Text();
    ASSERT_TRUE(vxtest::WaitUntil([&] { return Report(0).fault == ScoreboardLinkRefused; }, 20000));
    ASSERT_TRUE(CyclesPass(5));
    ASSERT_NO_FATAL_FAILURE(ExpectToldOnlyAtTheNextFind("refused"));
    CScoreboards::DeleteHost();
}

// A board on "network (listen)" whose board disconnected: the page gives the reason, the cycles
// tell nothing by themselves, and the next Find tells it once, naming the board, its port and that
// no board is connected; a mark after it tells nothing more. The board back, it gets the latest
// and the page says it runs; gone again, it is a new outage, told again.
TEST_F(RunningHostPosting, AListenBoardWhoseBoardWentIsToldOncePerOutage)
{
    const uint16_t port = vxtest::UnusedTcpPort();
    ASSERT_NO_FATAL_FAILURE(StartListenBoard(port, true));
    auto client = std::make_unique<vxtest::FakeTcpClient>(port);
    for (int outage = 1; outage <= 2; ++outage) {
        SCOPED_TRACE("outage " + std::to_string(outage));
        ASSERT_TRUE(vxtest::WaitUntil([&] { return Report(0).up; }, 20000));
        EXPECT_TRUE(ScoreboardFaultReason(Report(0)).IsEmpty());
        m_doc.SendMarkToScoreboards(0, ScoreboardShowAtOnce, 0, 0, 0, 0);
        TellUnreachableBoardsWhenDue(*theScoreboards);
        ASSERT_TRUE(vxtest::WaitUntil([&] { return client->Received().Text().find("<1>") != std::string::npos; },
                                      20000));

        client.reset(); // the board goes
        // The fault is noted within a cycle and the link counted down at its end: both are waited for.
        ASSERT_TRUE(vxtest::WaitUntil(
            [&] {
                const ScoreboardLinkReport report = Report(0);
                return report.fault == ScoreboardLinkNoBoard && !report.up;
            },
            20000));
        EXPECT_FALSE(Report(0).up);
        EXPECT_EQ("no board", ScoreboardFaultReason(Report(0)).ToUtf8());
        ASSERT_TRUE(CyclesPass(3));
        TellUnreachableBoardsWhenDue(*theScoreboards);
        EXPECT_EQ(static_cast<size_t>(outage - 1), m_alerts.m_alerts.size()) << "a box came by itself";

        m_doc.SendMarkToScoreboards(0, ScoreboardShowAtOnce, 0, 0, 0, 1); // Find
        TellUnreachableBoardsWhenDue(*theScoreboards);
        ASSERT_EQ(static_cast<size_t>(outage), m_alerts.m_alerts.size());
        EXPECT_EQ("Scoreboard \"Infield\" gets nothing. No board is connected at port " + std::to_string(port) +
                      ": the board that was connected has gone (switched off, or its network cable out). It gets "
                      "the latest once a board connects to that port again.",
                  m_alerts.m_alerts.back());
        EXPECT_EQ(static_cast<unsigned>(AlertWarning), m_alerts.m_styles.back());
        // The same outage: a mark tells nothing more.
        m_doc.SendMarkToScoreboards(1, ScoreboardShowBySettings, 0, 0, 0, 1);
        TellUnreachableBoardsWhenDue(*theScoreboards);
        ASSERT_TRUE(CyclesPass(2));
        TellUnreachableBoardsWhenDue(*theScoreboards);
        EXPECT_EQ(static_cast<size_t>(outage), m_alerts.m_alerts.size()) << "told twice";

        client = std::make_unique<vxtest::FakeTcpClient>(port); // back
        EXPECT_TRUE(vxtest::WaitUntil([&] { return client->Received().Text().find("<2>") != std::string::npos; },
                                      20000)) << client->Received().Text();
        TellUnreachableBoardsWhenDue(*theScoreboards);
        EXPECT_EQ(static_cast<size_t>(outage), m_alerts.m_alerts.size()) << "told of a board that is back";
    }
    CScoreboards::DeleteHost();
}

// A listen board whose port another program holds: the page says so, the first result tells it
// once, naming the board and its port, and the next tells nothing more. The port freed, the board
// waits there, and a board that connects gets the latest.
TEST_F(RunningHostPosting, AListenBoardWhosePortIsTakenIsToldAndServedOnceThePortIsFree)
{
    auto holder = std::make_unique<vxtest::FakeTcpPeer>(vxtest::PeerScript{});
    const uint16_t port = holder->Port();
    ASSERT_NO_FATAL_FAILURE(StartListenBoard(port, true));
    EXPECT_EQ(ScoreboardLinkPortTaken, Report(0).fault);
    EXPECT_FALSE(Report(0).up);
    EXPECT_EQ("port in use", ScoreboardFaultReason(Report(0)).ToUtf8());

    m_doc.SendMarkToScoreboards(0, ScoreboardShowAtOnce, 0, 0, 0, 0);
    TellUnreachableBoardsWhenDue(*theScoreboards);
    ASSERT_EQ(1u, m_alerts.m_alerts.size());
    EXPECT_EQ("Scoreboard \"Infield\" gets nothing. Unable to wait for a board at port " + std::to_string(port) +
                  ": another program already uses that port. The program keeps trying, and a board can connect "
                  "once the port is free.",
              m_alerts.m_alerts[0]);
    m_doc.SendMarkToScoreboards(0, ScoreboardShowAtOnce, 0, 0, 0, 1);
    TellUnreachableBoardsWhenDue(*theScoreboards);
    ASSERT_TRUE(CyclesPass(2));
    TellUnreachableBoardsWhenDue(*theScoreboards);
    EXPECT_EQ(1u, m_alerts.m_alerts.size()) << "told twice";
    EXPECT_EQ(0u, holder->Connections()) << "the board connected to the program that holds its port";

    holder.reset();
    ASSERT_TRUE(vxtest::WaitUntil([&] { return Report(0).fault == ScoreboardLinkReachable; }, 20000));
    EXPECT_TRUE(ScoreboardFaultReason(Report(0)).IsEmpty());
    vxtest::FakeTcpClient client(port);
    EXPECT_TRUE(vxtest::WaitUntil([&] { return client.Received().Text().find("<2>") != std::string::npos; }, 20000))
        << client.Received().Text();
    TellUnreachableBoardsWhenDue(*theScoreboards);
    EXPECT_EQ(1u, m_alerts.m_alerts.size());
    CScoreboards::DeleteHost();
}

// A listen board that no board has connected to since the start may get one later: it is out of
// nothing, told of nowhere, and its page gives no reason; it gets the latest once one connects.
TEST_F(RunningHostPosting, AListenBoardNoBoardHasConnectedToIsNotTold)
{
    const uint16_t port = vxtest::UnusedTcpPort();
    ASSERT_NO_FATAL_FAILURE(StartListenBoard(port, false));
    for (int athlete : {0, 1}) {
        m_doc.SendMarkToScoreboards(0, ScoreboardShowAtOnce, 0, 0, 0, athlete);
        TellUnreachableBoardsWhenDue(*theScoreboards);
        ASSERT_TRUE(CyclesPass(2));
        TellUnreachableBoardsWhenDue(*theScoreboards);
    }
    EXPECT_TRUE(m_alerts.m_alerts.empty()) << m_alerts.m_alerts.front();
    EXPECT_FALSE(Report(0).up);
    EXPECT_TRUE(ScoreboardFaultReason(Report(0)).IsEmpty());
    vxtest::FakeTcpClient client(port);
    EXPECT_TRUE(vxtest::WaitUntil([&] { return client.Received().Text().find("<2>") != std::string::npos; }, 20000))
        << client.Received().Text();
    CScoreboards::DeleteHost();
}

// A board on "network (connect)" whose address does not answer (a listener whose queue is full),
// posted to as the window opens: its outage is found only when the wait for an answer ends, seconds
// after the start's command. No box comes then, however many cycles pass and whatever idle time they
// bring: the official's next Find tells it, once.
TEST_F(RunningHostPosting, ABoardWhoseWaitForAnAnswerEndsBetweenCommandsIsToldAtTheNextFind)
{
    vxtest::UnansweringPort unanswering;
    ASSERT_NE(0, unanswering.Port());
    ASSERT_EQ(1u, StartConnectBoard(unanswering.Port()).size());
    // The start's post, as the window opens on an athlete.
    m_doc.SendMarkToScoreboards(0, ScoreboardShowAtOnce, 0, 0, 0, 0);
    TellUnreachableBoardsWhenDue(*theScoreboards);
    ASSERT_TRUE(vxtest::WaitUntil([&] { return Report(0).fault == ScoreboardLinkTimedOut; }, 20000));
    ASSERT_TRUE(CyclesPass(3));
    ASSERT_NO_FATAL_FAILURE(ExpectToldOnlyAtTheNextFind("nothing answers"));
    // The same outage: a mark and the cycles after it tell nothing more.
    m_doc.SendMarkToScoreboards(1, ScoreboardShowBySettings, 0, 0, 0, 1);
    TellUnreachableBoardsWhenDue(*theScoreboards);
    ASSERT_TRUE(CyclesPass(3));
    TellUnreachableBoardsWhenDue(*theScoreboards);
    EXPECT_EQ(1u, m_alerts.m_alerts.size());
    CScoreboards::DeleteHost();
}

// A held board is told what it gets once it reads again, as the host knows it: the Scoreboard
// message when that was asked for after the latest result, else the result. Each is a new outage
// of one board (read again in between).
TEST_F(Posting, AHeldBoardIsToldWhetherItGetsTheMessageOrTheResult)
{
    vxtest::TempDir data;
    vx::SetDataFolderOverride(data.path());
    vxtest::PtyPair pty;
    pty.LinkAs(7, vx::PortsFolder());
    CVXScoreboard* board = MakeFieldBoard("7,9600,8,N,1.0,5");
    ASSERT_NE(nullptr, board);
    vxtest::WriteBytes(m_dir / "b.ovb", ";;Results\n\\143<%s>\n;;MessageHeader\n\\150[\n;;Message\n"
                                        "\\161{%s}\n;;MessageTrailer\n\\150]\n");
    theScoreboards->SetMessages(CString(u"JURY"));
    uint32_t tick = 1000;
    auto cycle = [&] {
        theScoreboards->RunCycle(tick += 100);
        TellUnreachableBoardsWhenDue(*theScoreboards);
    };
    std::string got;
    auto gets = [&](const std::string& frame) {
        return vxtest::WaitUntil([&] {
            cycle();
            got += pty.Read(20, 5);
            return got.find(frame) != std::string::npos;
        });
    };
    struct Case {
        bool messageLast;
        const char* told;
    };
    const Case cases[] = {
        {true, "Once it reads again it gets the Scoreboard message."},
        {false, "Once it reads again it gets the result it would show now."},
        {true, "Once it reads again it gets the Scoreboard message."},
    };
    int athlete = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told);
        m_alerts.m_alerts.clear();
        auto post = [&] {
            m_doc.SendMarkToScoreboards(0, ScoreboardShowAtOnce, 0, 0, 0, athlete);
            athlete = (athlete + 1) % 3;
            TellUnreachableBoardsWhenDue(*theScoreboards);
        };
        auto message = [&] { theScoreboards->RequestMessage(); };
        // The one before the last, the last, and the last again once the board stopped reading.
        if (c.messageLast) {
            post();
            message();
        } else {
            message();
            post();
        }
        got.clear();
        ASSERT_TRUE(gets(c.messageLast ? "[{JURY}]" : "<" + std::to_string((athlete + 2) % 3 + 1) + ">")) << got;
        pty.Write("\x13");
        ASSERT_TRUE(vxtest::WaitUntil([&] { return !board->m_serialPort.IsWritable(); }));
        if (c.messageLast)
            message();
        else
            post();
        ASSERT_TRUE(vxtest::WaitUntil([&] {
            cycle();
            return !m_alerts.m_alerts.empty();
        }));
        ASSERT_EQ(1u, m_alerts.m_alerts.size());
        EXPECT_NE(std::string::npos, m_alerts.m_alerts[0].find("stopped reading")) << m_alerts.m_alerts[0];
        EXPECT_NE(std::string::npos, m_alerts.m_alerts[0].find(c.told)) << m_alerts.m_alerts[0];

        pty.Write("\x11"); // reads again
        ASSERT_TRUE(vxtest::WaitUntil([&] {
            cycle();
            ScoreboardLinkReport r;
            theScoreboards->GetLinkReport(ScoreboardConfigAt(0), r);
            return r.up;
        }));
    }
    CScoreboards::DeleteHost();
    vx::SetDataFolderOverride({});
}

// A network board whose peer goes away just after its link took a post's frame, before the next
// cycle polls it: the frame may never have been shown, so the board owes it again, but the outage
// the cycles find then is not told by itself: no box comes before the official's next result or
// Find, which tells it, the first outage and the next. Back, the board gets the latest.
TEST_F(Posting, ANetworkBoardGoneJustAfterTakingAFrameIsToldAtTheNextFind)
{
    auto peer = std::make_unique<vxtest::FakeTcpPeer>();
    const uint16_t port = peer->Port();
    CVXScoreboard* board = MakeFieldBoard("-1,127.0.0.1," + std::to_string(port));
    ASSERT_NE(nullptr, board);
    uint32_t tick = 1000;
    // A cycle and the idle time its wake would bring.
    auto cycle = [&] {
        theScoreboards->RunCycle(tick += 100);
        TellUnreachableBoardsWhenDue(*theScoreboards);
    };
    auto fault = [&] {
        ScoreboardLinkReport r;
        theScoreboards->GetLinkReport(ScoreboardConfigAt(0), r);
        return r.fault;
    };
    for (int outage = 1; outage <= 2; ++outage) {
        SCOPED_TRACE("outage " + std::to_string(outage));
        const std::string shown = "<" + std::to_string(outage) + ">";
        m_doc.SendMarkToScoreboards(0, ScoreboardShowAtOnce, 0, 0, 0, outage - 1);
        TellUnreachableBoardsWhenDue(*theScoreboards);
        theScoreboards->RunCycle(tick += 100);
        ASSERT_TRUE(vxtest::WaitUntil([&] { return peer->Received().Text().find(shown) != std::string::npos; }));
        ASSERT_TRUE(board->m_link.FrameUnconfirmed()) << "the link was polled after the frame";
        peer.reset(); // gone, the frame in its link
        ASSERT_TRUE(vxtest::WaitUntil([&] {
            cycle();
            return fault() == ScoreboardLinkRefused;
        }));
        for (int i = 0; i < 5; ++i)
            cycle();
        EXPECT_EQ(static_cast<size_t>(outage - 1), m_alerts.m_alerts.size()) << "a box came by itself";

        m_doc.SendMarkToScoreboards(0, ScoreboardShowAtOnce, 0, 0, 0, 2); // Find
        TellUnreachableBoardsWhenDue(*theScoreboards);
        ASSERT_EQ(static_cast<size_t>(outage), m_alerts.m_alerts.size());
        EXPECT_NE(std::string::npos, m_alerts.m_alerts.back().find("refused")) << m_alerts.m_alerts.back();
        for (int i = 0; i < 3; ++i)
            cycle();
        EXPECT_EQ(static_cast<size_t>(outage), m_alerts.m_alerts.size()) << "told twice";

        peer = std::make_unique<vxtest::FakeTcpPeer>(vxtest::PeerScript{}, port);
        EXPECT_TRUE(vxtest::WaitUntil([&] {
            cycle();
            return peer->Received().Text().find("<3>") != std::string::npos;
        })) << peer->Received().Text();
    }
}

// A listen board no board has connected to yet, sent the Scoreboard message: the first board that
// connects gets the message, as the boards that were there show it.
TEST_F(Posting, TheFirstBoardToConnectToAListenBoardGetsTheMessageSentBefore)
{
    const uint16_t port = vxtest::UnusedTcpPort();
    vxtest::WriteBytes(m_dir / "b.ovb", ";;Results\n\\143<%s>\n;;MessageHeader\n\\150[\n;;Message\n\\161{%s}\n"
                                        ";;MessageTrailer\n\\150]\n");
    AddBoard(false);
    for (const char* line : {"Scoreboards\\1\\Name:String=Field board", "Scoreboards\\1\\PageMode:Int=0"})
        m_root.AddLine(CString(line));
    m_root.AddLine(CString::FromUtf8("Scoreboards\\1\\SerialPort:String=-2,127.0.0.1," + std::to_string(port)));
    Load();
    SetScoreboardPluginLoaded(true);
    ASSERT_NE(nullptr, MakeHost());
    uint32_t tick = 1000;
    theScoreboards->RunCycle(tick += 100);
    theScoreboards->SetMessages(CString(u"JURY"));
    theScoreboards->RequestMessage();
    theScoreboards->RunCycle(tick += 100);

    vxtest::FakeTcpClient board(port);
    EXPECT_TRUE(vxtest::WaitUntil([&] {
        theScoreboards->RunCycle(tick += 100);
        return board.Received().Text().find("[{JURY}]") != std::string::npos;
    })) << board.Received().Text();
}

// The box names what the official can act on, for each reason a board cannot be reached.
TEST(ScoreboardReachText, EachReasonIsNamed)
{
    struct Case {
        int fault;
        const char* status;
        const char* box;
    };
    const Case cases[] = {
        {static_cast<int>(SerialFailure::NoDevice), "no device", "there is no such device"},
        {static_cast<int>(SerialFailure::NoPermission), "no access", "no permission"},
        {static_cast<int>(SerialFailure::InUse), "in use", "in use by another program"},
        {ScoreboardLinkOtherDevice, "not its own", "another adapter is under this number now"},
        {ScoreboardLinkStalled, "stalled", "stopped reading"},
    };
    for (const Case& c : cases) {
        UnreachableBoard board;
        board.name = CString("Infield");
        board.link = CString("33,9600,8,N,1.0,0");
        board.report.port = 33;
        board.report.fault = c.fault;
        board.report.outage = 1;
        std::snprintf(board.report.device, sizeof board.report.device, "/dev/ttyUSB0");
        std::snprintf(board.report.identity, sizeof board.report.identity, "id:usb-Board_A1");
        std::snprintf(board.report.found, sizeof board.report.found, "id:usb-Station_S9");
        EXPECT_EQ(std::string(c.status), ScoreboardFaultReason(board.report).ToUtf8());
        const std::string text = ScoreboardUnreachableText(board).ToUtf8();
        for (const char* part : {"\"Infield\"", "COM33", "/dev/ttyUSB0", c.box})
            EXPECT_NE(std::string::npos, text.find(part)) << part << " in: " << text;
    }
    ScoreboardLinkReport up;
    up.up = true;
    EXPECT_TRUE(ScoreboardFaultReason(up).IsEmpty());
}

// A board that stopped reading is told what it gets once it reads again: the message when that
// was sent last, else the result.
TEST(ScoreboardReachText, AHeldBoardIsToldWhatItGetsOnceItReadsAgain)
{
    for (const bool messageLast : {false, true}) {
        UnreachableBoard board;
        board.name = CString("Infield");
        board.link = CString("33,9600,8,N,1.0,5");
        board.report.port = 33;
        board.report.fault = ScoreboardLinkStalled;
        board.report.outage = 1;
        board.messageLast = messageLast;
        const std::string text = ScoreboardUnreachableText(board).ToUtf8();
        const std::string gets = messageLast ? "Once it reads again it gets the Scoreboard message."
                                             : "Once it reads again it gets the result it would show now.";
        EXPECT_NE(std::string::npos, text.find(gets)) << text;
    }
}

// A network board's box names its address and port as typed on the page, for each reason.
TEST(ScoreboardReachText, EachNetworkReasonIsNamed)
{
    struct Case {
        int fault;
        const char* status;
        const char* box;
    };
    const Case cases[] = {
        {ScoreboardLinkRefused, "refused", "the connection is refused"},
        {ScoreboardLinkNoRoute, "no route", "there is no route to that address"},
        {ScoreboardLinkTimedOut, "timed out", "nothing answers at that address"},
        {ScoreboardLinkConnectFails, "fails", "the connection fails"},
    };
    for (const Case& c : cases) {
        UnreachableBoard board;
        board.name = CString("Video wall");
        board.link = CString("-1,10.0.0.7,1950");
        board.report.fault = c.fault;
        board.report.outage = 1;
        EXPECT_EQ(std::string(c.status), ScoreboardFaultReason(board.report).ToUtf8());
        const std::string text = ScoreboardUnreachableText(board).ToUtf8();
        EXPECT_EQ(0u, text.find("Scoreboard \"Video wall\" gets nothing. Unable to connect to 10.0.0.7 port 1950: "))
            << text;
        EXPECT_NE(std::string::npos, text.find(c.box)) << text;
        EXPECT_EQ(std::string::npos, text.find("serial")) << text;
    }
}

// The other-adapter box names the adapters as `ls -l /dev/serial/by-id/` shows them, never by the
// identities the board compares; an adapter without a by-id name is not named.
TEST(ScoreboardReachText, TheOtherAdapterBoxNamesAdaptersAsTheByIdFolderShowsThem)
{
    const std::string station = "usb-Prolific_Technology_Inc._USB-Serial_Controller_S9-if00-port0";
    const std::string own = "usb-FTDI_FT232R_USB_UART_A1-if00-port0";
    struct Case {
        const char* what;
        std::string identity, found;
        std::vector<std::string> shown, hidden;
    };
    const Case cases[] = {
        {"both by-id", "id:/dev/serial/by-id/" + own, "id:/dev/serial/by-id/" + station,
         {"In /dev/serial/by-id/ the adapter now on COM33 is " + station + "; the board's own is " + own + "."},
         {}},
        {"the board's a serial number only", "id:FTDI_FT232R_USB_UART_A1", "id:/dev/serial/by-id/" + station,
         {"In /dev/serial/by-id/ the adapter now on COM33 is " + station + ". Plug"}, {"FTDI_FT232R"}},
        {"the other without identity", "id:/dev/serial/by-id/" + own, "/dev/ttyUSB0",
         {"In /dev/serial/by-id/ the board's own adapter is " + own + ". Plug"}, {"now on COM33 is"}},
        {"neither by-id", "id:FTDI_FT232R_USB_UART_A1", "id:FTDI_FT232R_USB_UART_STATN2",
         {"not the board's own. Plug the board's adapter in again"}, {"by-id", "FTDI_FT232R"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UnreachableBoard board;
        board.name = CString("Infield");
        board.link = CString("33,9600,8,N,1.0,0");
        board.report.port = 33;
        board.report.fault = ScoreboardLinkOtherDevice;
        board.report.outage = 1;
        std::snprintf(board.report.device, sizeof board.report.device, "/dev/ttyUSB0");
        std::snprintf(board.report.identity, sizeof board.report.identity, "%s", c.identity.c_str());
        std::snprintf(board.report.found, sizeof board.report.found, "%s", c.found.c_str());
        const std::string text = ScoreboardUnreachableText(board).ToUtf8();
        for (const std::string& part : c.shown)
            EXPECT_NE(std::string::npos, text.find(part)) << part << " in: " << text;
        for (const std::string& part : c.hidden)
            EXPECT_EQ(std::string::npos, text.find(part)) << part << " in: " << text;
        EXPECT_EQ(std::string::npos, text.find("id:")) << text;
    }
}

} // namespace

namespace {

// A board's link as one table: each transport, each way out, what happens while the board is out,
// each results setting. A second board with the same settings stays on a link that never fails
// (its bytes caught in the test): what it shows at the end is what the board that was out would
// have shown. At each row: the official is told once per outage, and once back the board ends on
// what the board that stayed shows. The host is stepped cycle by cycle; the official is told as
// in the idle time after each command and after each cycle that found something to tell. Through
// Preferences OK two more boards stay up that convert units (their wait unset, and 3000 ms): each
// ends on what it showed before, the message or the result in the units it had reached.
enum class Transport { Serial, Connect, Listen };
enum class WayOut { Pulled, Xoff, Refused, NeverAnswering };
enum class WhileOut { Find, Mark, Message, Ok, OkOnMessage, Stop, SecondOutage };
enum class Setting { Manual, AutoMark, AutoNext };

struct LinkRow {
    Transport transport;
    WayOut way;
    WhileOut event;
    Setting setting;
};

std::string RowName(const LinkRow& r)
{
    static const char* transports[] = {"serial", "network (connect)", "network (listen)"};
    static const char* ways[] = {"pulled or peer gone", "XOFF", "refused", "never answering"};
    static const char* events[] = {"Find",           "a mark", "a message", "Preferences OK", "Preferences OK on the message",
                                   "Stop",           "a second outage"};
    static const char* settings[] = {"Manual", "Auto Display Mark", "Auto Display Next"};
    return std::string(transports[static_cast<int>(r.transport)]) + ", " + ways[static_cast<int>(r.way)] + ", " +
           events[static_cast<int>(r.event)] + ", " + settings[static_cast<int>(r.setting)];
}

// The rows a board can have. Left out: XOFF on a network link (flow control is the serial line's);
// refused and never answering on serial or listen links (only a board the program connects to is
// refused or left unanswered); a listen board is out when the board that connected goes away. A
// board refused or unanswered from the start has shown nothing yet: it is out from the start.
std::vector<LinkRow> LinkRows()
{
    const std::pair<Transport, WayOut> ways[] = {
        {Transport::Serial, WayOut::Pulled},     {Transport::Serial, WayOut::Xoff},
        {Transport::Connect, WayOut::Pulled},    {Transport::Connect, WayOut::Refused},
        {Transport::Connect, WayOut::NeverAnswering}, {Transport::Listen, WayOut::Pulled},
    };
    std::vector<LinkRow> rows;
    for (const auto& [transport, way] : ways)
        for (WhileOut event : {WhileOut::Find, WhileOut::Mark, WhileOut::Message, WhileOut::Ok,
                               WhileOut::OkOnMessage, WhileOut::Stop, WhileOut::SecondOutage})
            for (Setting setting : {Setting::Manual, Setting::AutoMark, Setting::AutoNext})
                rows.push_back({transport, way, event, setting});
    return rows;
}

// A frame begins with '<' (a result) or '[' (the message): the last one a board got.
std::string LastFrame(const std::string& bytes)
{
    const size_t at = bytes.find_last_of("<[");
    return at == std::string::npos ? std::string() : bytes.substr(at);
}

// Every frame in the bytes, in the order they came.
std::vector<std::string> Frames(const std::string& bytes)
{
    std::vector<std::string> frames;
    for (size_t at = bytes.find_first_of("<["); at != std::string::npos;) {
        const size_t next = bytes.find_first_of("<[", at + 1);
        frames.push_back(bytes.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
    return frames;
}

} // namespace

TEST_F(Posting, ABoardsLinkEndsOnWhatItWouldHaveShownAndIsToldOncePerOutage)
{
    vxtest::TempDir data;
    vx::SetDataFolderOverride(data.path());
    vxtest::WriteBytes(m_dir / "b.ovb", ";;Results\n\\143<%s>\n;;MessageHeader\n\\150[\n;;Message\n\\161{%s}\n"
                                        ";;MessageTrailer\n\\150]\n");
    // The other units: a result converted shows as "<n ft>".
    vxtest::WriteBytes(m_dir / "e.ovb", ";;Results\n\\143<%s ft>\n;;MessageHeader\n\\150[\n;;Message\n\\161{%s}\n"
                                        ";;MessageTrailer\n\\150]\n");
    std::unique_ptr<KRegistry> root;
    std::string stayed; // what the board that stayed received
    std::string converting[2]; // what the boards that convert units received, their wait unset and 3000 ms
    // The host goes before the configuration its boards hold nodes of, however the test ends; the
    // program's root and plug-in export the preferences command uses are given back.
    struct HostFirst {
        KRegistry* configRoot = ConfigRoot;
        CreateScoreboardExport create = thePluginExports.CreateScoreboard;
        ~HostFirst()
        {
            CScoreboards::DeleteHost();
            ConfigRoot = configRoot;
            thePluginExports.CreateScoreboard = create;
        }
    } hostFirst;
    thePluginExports.CreateScoreboard = &CreateForTest;
    for (const LinkRow& row : LinkRows()) {
        SCOPED_TRACE(RowName(row));
        m_alerts.m_alerts.clear();
        CScoreboards::DeleteHost();
        ForgetScoreboardConfig();
        root = std::make_unique<KRegistry>();
        ConfigRoot = root.get(); // the program's root, which the preferences command builds from
        root->AddLine(CString("Scoreboards\\:="));
        stayed.clear();
        converting[0].clear();
        converting[1].clear();
        const bool throughOk = row.event == WhileOut::Ok || row.event == WhileOut::OkOnMessage;

        // The board's device or peer, and how it goes out and comes back.
        std::unique_ptr<vxtest::PtyPair> pty;
        std::unique_ptr<vxtest::FakeTcpPeer> peer;
        std::unique_ptr<vxtest::FakeTcpClient> client;
        std::unique_ptr<vxtest::UnansweringPort> unanswering;
        std::string got; // what the board received since it came back
        std::string link;
        uint16_t port = 0;
        const bool fromStart = row.way == WayOut::Refused || row.way == WayOut::NeverAnswering;
        switch (row.transport) {
        case Transport::Serial:
            pty = std::make_unique<vxtest::PtyPair>();
            pty->LinkAs(7, vx::PortsFolder());
            link = row.way == WayOut::Xoff ? "7,9600,8,N,1.0,5" : "7,9600,8,N,1.0,0";
            break;
        case Transport::Connect:
            if (row.way == WayOut::NeverAnswering) {
                unanswering = std::make_unique<vxtest::UnansweringPort>();
                port = unanswering->Port();
                ASSERT_NE(0, port);
            } else if (row.way == WayOut::Refused) {
                port = vxtest::UnusedTcpPort();
            } else {
                peer = std::make_unique<vxtest::FakeTcpPeer>();
                port = peer->Port();
            }
            link = "-1,127.0.0.1," + std::to_string(port);
            break;
        case Transport::Listen:
            port = vxtest::UnusedTcpPort();
            link = "-2,127.0.0.1," + std::to_string(port);
            break;
        }
        auto received = [&]() -> std::string {
            if (pty)
                got += pty->Read(20, 5);
            if (peer)
                return peer->Received().Text();
            if (client)
                return client->Received().Text();
            return got;
        };

        const char* settings[] = {"AutoDisplayMark:Bool=0", "AutoDisplayNext:Bool=0"};
        if (row.setting == Setting::AutoMark)
            settings[0] = "AutoDisplayMark:Bool=1";
        if (row.setting == Setting::AutoNext)
            settings[1] = "AutoDisplayNext:Bool=1";
        for (int group : {1, 2}) {
            const std::string g = "Scoreboards\\" + std::to_string(group) + "\\";
            for (const std::string& line :
                 {std::string(":="), std::string(group == 1 ? "Name:String=Stayed" : "Name:String=Out"),
                  std::string("MetricScript:String=b.ovb"), std::string("ResultsMode:Int=1"),
                  std::string("ResultsAllow:Int=2"), std::string("PageMode:Int=0"), std::string(settings[0]),
                  std::string(settings[1])})
                root->AddLine(CString::FromUtf8(g + line));
        }
        root->AddLine(CString::FromUtf8("Scoreboards\\2\\SerialPort:String=" + link));
        if (throughOk)
            for (int group : {3, 4}) {
                const std::string g = "Scoreboards\\" + std::to_string(group) + "\\";
                for (const std::string& line :
                     {std::string(":="), std::string("Name:String=Converting"), std::string("MetricScript:String=b.ovb"),
                      std::string("EnglishScript:String=e.ovb"), std::string("ResultsMode:Int=1"),
                      std::string("ResultsAllow:Int=2"), std::string("PageMode:Int=0"), std::string(settings[0]),
                      std::string(settings[1]), std::string("AutoConvert:Bool=1")})
                    root->AddLine(CString::FromUtf8(g + line));
            }
        if (throughOk)
            root->AddLine(CString("Scoreboards\\4\\AutoConvertWaitTime:Int=3000"));
        LoadScoreboardConfig(CString(m_dir.path().string()), root.get());
        SetScoreboardPluginLoaded(true);
        auto catchStayed = [&] {
            auto* first = static_cast<CVXScoreboard*>(theScoreboards->m_objects.GetHead());
            first->m_byteSink = [&](const uint8_t* bytes, int count) {
                stayed.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
            };
            KListItem* item = first->GetNext();
            for (std::string& bytes : converting) {
                if (!item || !(item = item->GetNext()))
                    break;
                static_cast<CVXScoreboard*>(item)->m_byteSink = [&bytes](const uint8_t* b, int count) {
                    bytes.append(reinterpret_cast<const char*>(b), static_cast<size_t>(count));
                };
            }
        };
        theScoreboards = new CScoreboards(&CreateForTest, root.get(), false);
        ASSERT_EQ(throughOk ? 4 : 2, theScoreboards->m_objects.GetCount());
        catchStayed();
        auto board = [] { return static_cast<CVXScoreboard*>(theScoreboards->m_objects.GetHead()->GetNext()); };
        uint32_t tick = 1000;
        auto cycle = [&] {
            theScoreboards->RunCycle(tick += 100);
            TellUnreachableBoardsWhenDue(*theScoreboards);
        };
        auto report = [&] {
            ScoreboardLinkReport r;
            theScoreboards->GetLinkReport(ScoreboardConfigAt(1), r);
            return r;
        };
        auto post = [&](uint8_t markFlag, uint8_t showNow, int athlete) {
            m_doc.SendMarkToScoreboards(markFlag, showNow, 0, 0, 0, athlete);
            TellUnreachableBoardsWhenDue(*theScoreboards);
            cycle();
        };
        if (row.transport == Transport::Listen) {
            cycle();
            client = std::make_unique<vxtest::FakeTcpClient>(port);
            ASSERT_TRUE(vxtest::WaitUntil([&] {
                cycle();
                return report().up;
            }));
        }
        auto out = [&] {
            switch (row.transport) {
            case Transport::Serial:
                if (row.way == WayOut::Xoff) {
                    pty->Write("\x13");
                    ASSERT_TRUE(vxtest::WaitUntil([&] { return !board()->m_serialPort.IsWritable(); }));
                } else {
                    pty.reset();
                }
                break;
            case Transport::Connect:
                peer.reset();
                break;
            case Transport::Listen:
                client.reset();
                break;
            }
        };
        auto back = [&] {
            got.clear();
            switch (row.transport) {
            case Transport::Serial:
                if (row.way == WayOut::Xoff) {
                    pty->Read(20, 5); // what it took before XOFF
                    pty->Write("\x11");
                } else {
                    pty = std::make_unique<vxtest::PtyPair>();
                    pty->LinkAs(7, vx::PortsFolder());
                }
                break;
            case Transport::Connect:
                unanswering.reset();
                peer = std::make_unique<vxtest::FakeTcpPeer>(vxtest::PeerScript{}, port);
                break;
            case Transport::Listen:
                client = std::make_unique<vxtest::FakeTcpClient>(port);
                break;
            }
        };
        // Once back: the board ends on what the board that stayed shows, and stays on it; nothing
        // older comes on the way.
        auto endsAsTheBoardThatStayed = [&](bool nothingAfterStop) {
            if (nothingAfterStop) {
                for (int i = 0; i < 10; ++i)
                    cycle();
                EXPECT_EQ("", received()) << "something older came back after Stop";
                return;
            }
            EXPECT_TRUE(vxtest::WaitUntil([&] {
                cycle();
                return !received().empty() && LastFrame(received()) == LastFrame(stayed);
            })) << "got " << received() << ", the board that stayed shows " << LastFrame(stayed);
            for (int i = 0; i < 5; ++i)
                cycle();
            const std::string latest = LastFrame(stayed);
            for (const std::string& frame : Frames(received()))
                EXPECT_EQ(latest, frame) << "after coming back the board got " << received();
        };
        // The board out until a cycle found it so; a network board's wait for an answer runs on ticks.
        auto foundOut = [&] {
            if (row.way == WayOut::NeverAnswering)
                tick += CVXScoreboard::kConnectWaitMs;
            ASSERT_TRUE(vxtest::WaitUntil([&] {
                cycle();
                const ScoreboardLinkReport r = report();
                return !r.up && r.fault != ScoreboardLinkReachable;
            }));
        };
        auto told = [&] {
            return std::count_if(m_alerts.m_alerts.begin(), m_alerts.m_alerts.end(),
                                 [](const std::string& text) { return text.find("\"Out\"") != std::string::npos; });
        };

        if (!fromStart) {
            post(0, ScoreboardShowAtOnce, 0); // A found
            ASSERT_TRUE(vxtest::WaitUntil([&] {
                cycle();
                return received().find("<1>") != std::string::npos;
            })) << received();
            out();
        }
        if (row.way == WayOut::Xoff || fromStart)
            post(0, ScoreboardShowAtOnce, 0); // the frame finds the line held, or nothing connected
        foundOut();
        if (HasFatalFailure())
            return;
        switch (row.event) {
        case WhileOut::Find:
            post(0, ScoreboardShowAtOnce, 1);
            break;
        case WhileOut::Mark:
            post(1, ScoreboardShowBySettings, 1);
            break;
        case WhileOut::Message:
            theScoreboards->SetMessages(CString(u"JURY"));
            theScoreboards->RequestMessage();
            cycle();
            break;
        case WhileOut::Ok:
        case WhileOut::OkOnMessage: {
            post(0, ScoreboardShowAtOnce, 1);
            post(1, ScoreboardShowBySettings, 2);
            // The boards that convert have shown the other units where they do: the wait runs from
            // the update after the one that showed the mark.
            cycle();
            tick += 3000;
            for (int i = 0; i < 3; ++i)
                cycle();
            if (row.event == WhileOut::OkOnMessage) {
                theScoreboards->SetMessages(CString(u"JURY"));
                theScoreboards->RequestMessage();
                for (int i = 0; i < 3; ++i)
                    cycle();
            }
            const std::string convertingShowed[2] = {LastFrame(converting[0]), LastFrame(converting[1])};
            const size_t convertingHad[2] = {converting[0].size(), converting[1].size()};
            // The preferences confirmed, nothing changed: the command the program runs builds the
            // host again (its cycles stepped here).
            RebuildScoreboardSide(CString(m_dir.path().string()), true, false);
            ASSERT_NE(nullptr, theScoreboards);
            catchStayed();
            for (int i = 0; i < 3; ++i)
                cycle();
            if (row.way == WayOut::NeverAnswering)
                tick += CVXScoreboard::kConnectWaitMs;
            for (int i = 0; i < 3; ++i)
                cycle();
            // Past any wait for a conversion: what they show now is what they end on.
            tick += 3000;
            for (int i = 0; i < 3; ++i)
                cycle();
            for (int b : {0, 1}) {
                SCOPED_TRACE(b == 0 ? "converting, wait unset" : "converting, wait 3000 ms");
                EXPECT_FALSE(convertingShowed[b].empty());
                EXPECT_EQ(convertingShowed[b], LastFrame(converting[b])) << converting[b];
                // On the way, only what it showed: the message again, or the result again in the
                // units it had, and in the other units only where it had them.
                if (row.event == WhileOut::OkOnMessage) {
                    for (const std::string& frame : Frames(converting[b].substr(convertingHad[b]))) {
                        EXPECT_EQ(convertingShowed[b], frame)
                            << "after the OK it got " << converting[b].substr(convertingHad[b]);
                    }
                }
            }
            break;
        }
        case WhileOut::Stop:
            post(0, ScoreboardShowAtOnce, 1);
            theScoreboards->ClearSnapshots();
            cycle();
            EXPECT_FALSE(board()->HoldsExit()) << "a stopped board that is out owes nothing";
            break;
        case WhileOut::SecondOutage:
            post(0, ScoreboardShowAtOnce, 1);
            EXPECT_EQ(1, told());
            back();
            endsAsTheBoardThatStayed(false);
            out();
            post(0, ScoreboardShowAtOnce, 2); // what every board shows finds one held by XOFF
            foundOut();
            post(1, ScoreboardShowBySettings, 1);
            for (int i = 0; i < 3; ++i)
                cycle();
            EXPECT_EQ(2, told());
            break;
        }
        // A message tells only of a board that stopped reading (its port holds the message); a
        // board away is told at the next result. Here the result that found the board out told it
        // already when it was held by XOFF or out from the start.
        const bool toldBeforeMessage = row.way == WayOut::Xoff || fromStart;
        const long outages = row.event == WhileOut::SecondOutage       ? 2
                             : row.event == WhileOut::Message && !toldBeforeMessage ? 0
                                                                                    : 1;
        EXPECT_EQ(outages, told());
        back();
        endsAsTheBoardThatStayed(row.event == WhileOut::Stop);
        EXPECT_EQ(outages, told());
        // Back and shown what it owed, the board holds no exit.
        if (row.way == WayOut::NeverAnswering)
            tick += CVXScoreboard::kConnectWaitMs;
        ASSERT_TRUE(vxtest::WaitUntil([&] {
            cycle();
            return report().up;
        }));
        for (int i = 0; i < 20; ++i)
            cycle();
        EXPECT_FALSE(board()->HoldsExit());
        CScoreboards::DeleteHost();
    }
    vx::SetDataFolderOverride({});
}
