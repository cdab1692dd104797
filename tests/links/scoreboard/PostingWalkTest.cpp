// Random walks of boards going out and coming back on real links, the host stepped cycle by cycle
// as in the link table: four boards as a field has them (a Manual board and two boards on XON/XOFF
// showing marks or the next athlete on serial lines, a Manual board the program connects to) and a
// board of each display setting that never goes out. Whatever the walk, once every board is back
// and the cycles have run, no board holds the exit and each ends on what the board of its setting
// that stayed shows; right after a Find with every board up, nothing holds the exit. Fixed seeds;
// a failure names the seed and the steps that led to it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/CSerialPort.h"
#include "foundation/DataFolder.h"
#include "links/ScoreboardReach.h"
#include "links/PreferencesCommands.h"
#include "tests/links/scoreboard/PostingFixture.h"
#include "tests/support/FakeTcpPeer.h"
#include "tests/support/PtyPair.h"
#include "tests/support/UnansweringPort.h"
#include "tests/support/WaitUntil.h"

using postingtest::CreateForTest;
using postingtest::Posting;

namespace {

enum class Setting { Manual, AutoMark, AutoNext };
enum class Link { Sink, Serial, SerialXonXoff, Connect };

struct WalkBoard {
    const char* name;
    Link link;
    Setting setting;
    int com;
};

// The boards that stay come first: board i of them has setting i.
const WalkBoard kBoards[] = {
    {"Manual stays", Link::Sink, Setting::Manual, 0},   {"Marks stays", Link::Sink, Setting::AutoMark, 0},
    {"Next stays", Link::Sink, Setting::AutoNext, 0},   {"Manual", Link::Serial, Setting::Manual, 7},
    {"Marks", Link::SerialXonXoff, Setting::AutoMark, 8}, {"Next", Link::SerialXonXoff, Setting::AutoNext, 9},
    {"Video wall", Link::Connect, Setting::Manual, 0},
};
constexpr int kStaying = 3;
constexpr int kBoardCount = static_cast<int>(sizeof kBoards / sizeof kBoards[0]);

// A frame begins with 'H' (a result's header) or '[' (the message); the initialisation ('I') is no
// frame.
std::vector<std::string> Frames(const std::string& bytes)
{
    std::string kept;
    for (char c : bytes)
        if (c != 'I')
            kept += c;
    std::vector<std::string> frames;
    for (size_t at = kept.find_first_of("H["); at != std::string::npos;) {
        const size_t next = kept.find_first_of("H[", at + 1);
        frames.push_back(kept.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
    return frames;
}

std::string LastFrame(const std::string& bytes)
{
    const std::vector<std::string> frames = Frames(bytes);
    return frames.empty() ? std::string() : frames.back();
}

// A board's far end: its pseudo-terminal or peer now, and all it received on the ones before.
struct FarEnd {
    enum Out { Up, Pulled, Xoff, Gone, Unanswered };
    std::unique_ptr<vxtest::PtyPair> pty;
    std::unique_ptr<vxtest::FakeTcpPeer> peer;
    std::unique_ptr<vxtest::UnansweringPort> unanswering;
    uint16_t port = 0;
    std::string got;
    Out out = Up;
    bool cycledSinceBack = true; // a report of up is the new device's only after a cycle

    std::string Received()
    {
        if (pty)
            got += pty->Read(0, 0);
        return peer ? got + peer->Received().Text() : got;
    }
};

class PostingWalk : public Posting, public ::testing::WithParamInterface<int> {
protected:
    void Walk(uint32_t seed);
    // Walks count seeds from first, one after the other, until one fails.
    void WalkSeeds(uint32_t first, int count);

    static CVXScoreboard* Board(int index)
    {
        KListItem* item = theScoreboards->m_objects.GetHead();
        for (int i = 0; i < index && item; ++i)
            item = item->GetNext();
        return static_cast<CVXScoreboard*>(item);
    }
    static ScoreboardLinkReport Report(int index)
    {
        ScoreboardLinkReport r;
        theScoreboards->GetLinkReport(ScoreboardConfigAt(index), r);
        return r;
    }
};

void PostingWalk::Walk(uint32_t seed)
{
    std::mt19937 random(seed);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
    std::string done; // the steps so far, for the failure message
    auto where = [&] { return "seed " + std::to_string(seed) + ", steps: " + done; };

    // One script for all: a result on one page or two (timed paging turns them), and the message.
    const bool twoPages = pick(2) == 1;
    const std::string results =
        twoPages ? ";;Results[1]\n\\143<%s>\n;;Results[2]\n\\143<%s.>\n" : ";;Results\n\\143<%s>\n";
    vxtest::WriteBytes(m_dir / "b.ovb",
                       std::string(";;Initialization\n\\100I\n;;ResultsHeader\n\\130H\n") + results +
                           ";;MessageHeader\n\\150[\n;;Message\n\\161{%s}\n;;MessageTrailer\n\\150]\n");
    const std::string paging[] = {"PageMode:Int=" + std::to_string(pick(2)),
                                  "PageSize:Int=" + std::to_string(1 + pick(2)),
                                  "PageTime:Int=" + std::to_string(pick(3) * 2000), "PageMax:Int=-1"};
    done = std::string(twoPages ? "two pages" : "one page") + ", " + paging[0] + ", " + paging[1] + ", " +
           paging[2] + "; ";

    FarEnd far[kBoardCount];
    for (int i = kStaying; i < kBoardCount; ++i) {
        if (kBoards[i].link == Link::Connect) {
            far[i].peer = std::make_unique<vxtest::FakeTcpPeer>();
            far[i].port = far[i].peer->Port();
        } else {
            far[i].pty = std::make_unique<vxtest::PtyPair>();
            far[i].pty->LinkAs(kBoards[i].com, vx::PortsFolder());
        }
    }
    auto root = std::make_unique<KRegistry>();
    ConfigRoot = root.get(); // the program's root, which the preferences command builds from
    root->AddLine(CString("Scoreboards\\:="));
    for (int i = 0; i < kBoardCount; ++i) {
        const WalkBoard& b = kBoards[i];
        const std::string g = "Scoreboards\\" + std::to_string(i + 1) + "\\";
        const bool marks = b.setting == Setting::AutoMark;
        const bool next = b.setting == Setting::AutoNext;
        std::vector<std::string> lines = {":=",
                                          std::string("Name:String=") + b.name,
                                          "MetricScript:String=b.ovb",
                                          "ResultsMode:Int=1",
                                          "ResultsAllow:Int=2",
                                          std::string("AutoDisplayMark:Bool=") + (marks ? "1" : "0"),
                                          std::string("AutoDisplayNext:Bool=") + (next ? "1" : "0")};
        lines.insert(lines.end(), std::begin(paging), std::end(paging));
        if (b.link == Link::Serial || b.link == Link::SerialXonXoff)
            lines.push_back("SerialPort:String=" + std::to_string(b.com) + ",9600,8,N,1.0," +
                            (b.link == Link::SerialXonXoff ? "5" : "0"));
        else if (b.link == Link::Connect)
            lines.push_back("SerialPort:String=-1,127.0.0.1," + std::to_string(far[i].port));
        for (const std::string& line : lines)
            root->AddLine(CString::FromUtf8(g + line));
    }
    LoadScoreboardConfig(CString(m_dir.path().string()), root.get());
    SetScoreboardPluginLoaded(true);

    std::string stayed[kStaying];
    size_t stayedAtStop[kStaying] = {0, 0, 0};
    // A board that stays is up from the start, as a board whose line opened when it was made.
    auto catchStayed = [&] {
        for (int i = 0; i < kStaying; ++i) {
            Board(i)->m_byteSink = [&stayed, i](const uint8_t* bytes, int count) {
                stayed[i].append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
            };
            Board(i)->m_linkUp = true;
        }
    };
    // The host goes before the configuration, the bytes and the far ends its boards use.
    struct HostGoesFirst {
        ~HostGoesFirst()
        {
            CScoreboards::DeleteHost();
            ForgetScoreboardConfig();
        }
    } hostGoesFirst;
    theScoreboards = new CScoreboards(&CreateForTest, root.get(), false);
    ASSERT_EQ(kBoardCount, theScoreboards->m_objects.GetCount());
    catchStayed();

    uint32_t tick = 1000;
    // A cycle and the idle time after it; the tick stands still while the test waits on a link.
    auto cycle = [&](uint32_t advance) {
        theScoreboards->RunCycle(tick += advance);
        TellUnreachableBoardsWhenDue(*theScoreboards);
        for (int i = kStaying; i < kBoardCount; ++i) {
            far[i].Received();
            far[i].cycledSinceBack = true;
        }
    };
    auto allUp = [&] {
        for (int i = 0; i < kBoardCount; ++i)
            if (!Report(i).up)
                return false;
        return true;
    };
    int serial = 0; // counts the posts, so that each one's frame is its own
    auto post = [&](uint8_t markFlag, uint8_t showNow, int athlete) {
        CAthlete& a = m_doc.GetFlight(0, 0, 0).m_athletes[athlete];
        a.m_id = std::to_string(athlete + 1) + "p" + std::to_string(++serial);
        m_doc.SendMarkToScoreboards(markFlag, showNow, 0, 0, 0, athlete);
        TellUnreachableBoardsWhenDue(*theScoreboards);
    };
    auto xonXoffPort = [&](int i) -> CSerialPort& { return Board(i)->m_serialPort; };
    auto out = [&](int i) {
        FarEnd& f = far[i];
        switch (kBoards[i].link) {
        case Link::Sink:
            break;
        case Link::SerialXonXoff:
            if (pick(2) == 0) {
                f.pty->Write("\x13");
                ASSERT_TRUE(vxtest::WaitUntil([&] { return !xonXoffPort(i).IsWritable(); }, 20000)) << where();
                f.out = FarEnd::Xoff;
                done += "XOFF ";
                break;
            }
            [[fallthrough]];
        case Link::Serial:
            f.Received();
            f.pty->Unplug(kBoards[i].com, vx::PortsFolder());
            f.pty.reset();
            f.out = FarEnd::Pulled;
            done += "pulled ";
            break;
        case Link::Connect: {
            const int way = pick(3);
            if (way == 2) {
                // The board drops the link and connects again at once.
                f.peer->DropClient();
                ASSERT_TRUE(vxtest::WaitUntil([&] { return !f.peer->HasClient(); }, 20000)) << where();
                done += "drops the link ";
                break;
            }
            f.got += f.peer->Received().Text();
            f.peer.reset();
            f.out = FarEnd::Gone;
            if (way == 1) {
                f.unanswering = std::make_unique<vxtest::UnansweringPort>(f.port);
                if (f.unanswering->Port() != 0) {
                    f.out = FarEnd::Unanswered;
                    done += "never answering ";
                    break;
                }
                f.unanswering.reset();
            }
            done += "gone (refused) ";
            break;
        }
        }
    };
    auto back = [&](int i) {
        FarEnd& f = far[i];
        switch (f.out) {
        case FarEnd::Up:
            break;
        case FarEnd::Pulled:
            f.pty = std::make_unique<vxtest::PtyPair>();
            f.pty->LinkAs(kBoards[i].com, vx::PortsFolder());
            break;
        case FarEnd::Xoff:
            f.pty->Write("\x11");
            ASSERT_TRUE(vxtest::WaitUntil([&] { return xonXoffPort(i).IsWritable(); }, 20000)) << where();
            break;
        case FarEnd::Gone:
        case FarEnd::Unanswered:
            f.unanswering.reset();
            f.peer = std::make_unique<vxtest::FakeTcpPeer>(vxtest::PeerScript{}, f.port);
            break;
        }
        f.out = FarEnd::Up;
        f.cycledSinceBack = false;
    };
    // Every board back, and cycles until each is found up; an attempt to connect that went
    // unanswered is given up once the wait for it has passed.
    auto bringAllUp = [&] {
        bool unanswered = false;
        for (int i = kStaying; i < kBoardCount; ++i) {
            unanswered = unanswered || far[i].out == FarEnd::Unanswered;
            back(i);
        }
        if (unanswered) {
            tick += CVXScoreboard::kConnectWaitMs;
            cycle(0);
        }
        ASSERT_TRUE(vxtest::WaitUntil([&] {
            cycle(0);
            return allUp();
        }, 20000)) << where();
    };
    auto holders = [&] {
        std::string held;
        for (int i = 0; i < kBoardCount; ++i)
            if (Board(i)->HoldsExit())
                held += std::string(" \"") + kBoards[i].name + "\"";
        if (theScoreboards->m_initRequest || theScoreboards->m_messageRequest)
            held += " a request";
        return held;
    };
    // What the exit finds: a board whose link took a frame just now (a page turned) owes it until
    // the next cycle polls the link, which the exit waits for; nothing may be owed after that.
    auto heldAtExit = [&] {
        std::string held = holders();
        if (!held.empty()) {
            cycle(100);
            held = holders();
        }
        return held;
    };

    ASSERT_NO_FATAL_FAILURE(bringAllUp());
    const int steps = 4 + pick(24);
    for (int n = 0; n < steps; ++n) {
        const int athlete = pick(3);
        switch (pick(16)) {
        case 0:
        case 1:
            post(0, ScoreboardShowAtOnce, athlete);
            done += "Find " + std::to_string(athlete + 1) + ", ";
            break;
        case 2:
        case 3:
            post(1, ScoreboardShowBySettings, athlete);
            done += "mark " + std::to_string(athlete + 1) + ", ";
            break;
        case 4: {
            const uint8_t markFlag = static_cast<uint8_t>(pick(2));
            post(markFlag, ScoreboardShowIfAutomatic, athlete);
            done += "start-up post " + std::to_string(athlete + 1) + " (mark " + std::to_string(markFlag) + "), ";
            break;
        }
        case 5:
            theScoreboards->SetMessages(CString::FromUtf8("M" + std::to_string(++serial)));
            theScoreboards->RequestMessage();
            done += "message, ";
            break;
        case 6:
            theScoreboards->RequestInitialize();
            done += "Initialize, ";
            break;
        case 7:
            theScoreboards->ClearSnapshots();
            for (int i = 0; i < kStaying; ++i)
                stayedAtStop[i] = stayed[i].size();
            done += "Stop, ";
            break;
        case 8:
            // The preferences confirmed, nothing changed: the command the program runs builds the
            // host again (its cycles stepped here).
            RebuildScoreboardSide(CString(m_dir.path().string()), true, false);
            ASSERT_NE(nullptr, theScoreboards) << where();
            ASSERT_EQ(kBoardCount, theScoreboards->m_objects.GetCount()) << where();
            catchStayed();
            done += "Preferences OK, ";
            break;
        case 9:
        case 10: {
            std::vector<int> up;
            for (int i = kStaying; i < kBoardCount; ++i)
                if (far[i].out == FarEnd::Up && far[i].cycledSinceBack && Report(i).up)
                    up.push_back(i);
            if (up.empty())
                break;
            const int i = up[static_cast<size_t>(pick(static_cast<int>(up.size())))];
            done += std::string("\"") + kBoards[i].name + "\" out: ";
            ASSERT_NO_FATAL_FAILURE(out(i));
            done += ", ";
            break;
        }
        case 11: {
            std::vector<int> away;
            for (int i = kStaying; i < kBoardCount; ++i)
                if (far[i].out != FarEnd::Up)
                    away.push_back(i);
            if (away.empty())
                break;
            const int i = away[static_cast<size_t>(pick(static_cast<int>(away.size())))];
            ASSERT_NO_FATAL_FAILURE(back(i));
            done += std::string("\"") + kBoards[i].name + "\" back, ";
            break;
        }
        case 12:
        case 13: {
            const int cycles = 1 + pick(30);
            for (int i = 0; i < cycles; ++i)
                cycle(100);
            done += std::to_string(cycles) + " cycles, ";
            break;
        }
        case 14:
            tick += CVXScoreboard::kConnectWaitMs;
            cycle(100);
            done += "the connect wait and a cycle, ";
            break;
        case 15: {
            // The reported case: every board up, a Find, a few cycles: nothing is owed.
            ASSERT_NO_FATAL_FAILURE(bringAllUp());
            post(0, ScoreboardShowAtOnce, athlete);
            for (int i = 0; i < 5; ++i)
                cycle(100);
            done += "all up, Find " + std::to_string(athlete + 1) + " and 5 cycles, ";
            const std::string held = heldAtExit();
            EXPECT_EQ("", held) << "held the exit after a Find with every board up; " << where();
            if (!held.empty())
                return;
            break;
        }
        }
    }

    // Every board back up; the cycles run on.
    ASSERT_NO_FATAL_FAILURE(bringAllUp());
    for (int i = 0; i < 60; ++i)
        cycle(100);
    done += "all up and 60 cycles";
    const std::string held = heldAtExit();
    EXPECT_EQ("", held) << "held the exit at the end; " << where();
    // Each board ends on what the board of its setting that stayed shows, unless the boards were
    // stopped since that one last showed something (a board back after Stop gets nothing older).
    for (int i = kStaying; i < kBoardCount; ++i) {
        const int s = static_cast<int>(kBoards[i].setting);
        if (Frames(stayed[s].substr(stayedAtStop[s])).empty())
            continue;
        const std::string latest = LastFrame(stayed[s]);
        EXPECT_TRUE(vxtest::WaitUntil([&] { return LastFrame(far[i].Received()) == latest; }, 5000))
            << "\"" << kBoards[i].name << "\" got " << far[i].Received() << ", the board that stayed shows " << latest
            << " of " << stayed[s] << "; " << where();
    }
}

void PostingWalk::WalkSeeds(uint32_t first, int count)
{
    vxtest::TempDir data;
    vx::SetDataFolderOverride(data.path());
    // The host goes before the configuration its boards hold nodes of, however the test ends; the
    // program's root and plug-in export the preferences command uses are given back.
    struct HostFirst {
        KRegistry* configRoot = ConfigRoot;
        CreateScoreboardExport create = thePluginExports.CreateScoreboard;
        ~HostFirst()
        {
            CScoreboards::DeleteHost();
            ForgetScoreboardConfig();
            ConfigRoot = configRoot;
            thePluginExports.CreateScoreboard = create;
            vx::SetDataFolderOverride({});
        }
    } hostFirst;
    thePluginExports.CreateScoreboard = &CreateForTest;
    for (int w = 0; w < count && !HasFailure(); ++w)
        Walk(first + static_cast<uint32_t>(w));
}

TEST_P(PostingWalk, BoardsGoingOutAndComingBackOweNothingAndEndOnWhatTheBoardsThatStayedShow)
{
    constexpr int kWalks = 10;
    WalkSeeds(static_cast<uint32_t>(GetParam() * kWalks + 1), kWalks);
}

INSTANTIATE_TEST_SUITE_P(Seeds, PostingWalk, ::testing::Range(0, 6));

// Walks that once ended with a board back on another frame than the board that stayed, each
// after the preferences were confirmed while the board was out or not yet cycled since it was back.
class FoundWalk : public PostingWalk {};

TEST_P(FoundWalk, EndsOnWhatTheBoardsThatStayedShow)
{
    WalkSeeds(static_cast<uint32_t>(GetParam()), 1);
}

INSTANTIATE_TEST_SUITE_P(Seeds, FoundWalk, ::testing::Values(1025, 1132, 1671, 1965, 2045, 2155, 2844));

} // namespace

namespace {

// What the walks found, each as a fixed sequence: a board of the same setting stays on a link that
// never fails, and the board on COM7 is pulled and plugged in again; it ends on what the board that
// stayed shows.
class BackOnItsLine : public Posting {
protected:
    struct Steps {
        std::function<void(uint8_t markFlag, uint8_t showNow, int athlete)> post;
        std::function<void(const char* text)> message;
        std::function<void()> initialize, cycle, pull, plugBack, preferencesOk;
    };
    struct Row {
        const char* what;
        Setting setting;
        bool paging; // two pages a result, turned every 2 s
        std::function<void(Steps&)> steps;
        const char* last; // the frame both boards end on
    };
    void Run(const Row& row);
};

void BackOnItsLine::Run(const Row& row)
{
    SCOPED_TRACE(row.what);
    vxtest::TempDir data;
    vx::SetDataFolderOverride(data.path());
    const std::string results =
        row.paging ? ";;Results[1]\n\\143<%s>\n;;Results[2]\n\\143<%s.>\n" : ";;Results\n\\143<%s>\n";
    vxtest::WriteBytes(m_dir / "b.ovb", ";;Initialization\n\\100I\n;;ResultsHeader\n\\130H\n" + results +
                                        ";;MessageHeader\n\\150[\n;;Message\n\\161{%s}\n;;MessageTrailer\n\\150]\n");
    auto pty = std::make_unique<vxtest::PtyPair>();
    pty->LinkAs(7, vx::PortsFolder());
    KRegistry root;
    root.AddLine(CString("Scoreboards\\:="));
    for (int group : {1, 2}) {
        const std::string g = "Scoreboards\\" + std::to_string(group) + "\\";
        for (const std::string& line :
             {std::string(":="), std::string(group == 1 ? "Name:String=Stayed" : "Name:String=Out"),
              std::string("MetricScript:String=b.ovb"), std::string("ResultsMode:Int=1"),
              std::string("ResultsAllow:Int=2"), std::string("PageMode:Int=") + (row.paging ? "1" : "0"),
              std::string("PageTime:Int=2000"), std::string("PageSize:Int=1"),
              std::string("AutoDisplayMark:Bool=") + (row.setting == Setting::AutoMark ? "1" : "0"),
              std::string("AutoDisplayNext:Bool=") + (row.setting == Setting::AutoNext ? "1" : "0")})
            root.AddLine(CString::FromUtf8(g + line));
    }
    root.AddLine(CString("Scoreboards\\2\\SerialPort:String=7,9600,8,N,1.0,0"));
    LoadScoreboardConfig(CString(m_dir.path().string()), &root);
    SetScoreboardPluginLoaded(true);
    // The program's root and plug-in export, which the preferences command builds from, are given
    // back however the row ends.
    struct HostGoesFirst {
        KRegistry* configRoot = ConfigRoot;
        CreateScoreboardExport create = thePluginExports.CreateScoreboard;
        ~HostGoesFirst()
        {
            CScoreboards::DeleteHost();
            ForgetScoreboardConfig();
            ConfigRoot = configRoot;
            thePluginExports.CreateScoreboard = create;
            vx::SetDataFolderOverride({});
        }
    } hostGoesFirst;
    ConfigRoot = &root;
    thePluginExports.CreateScoreboard = &CreateForTest;
    theScoreboards = new CScoreboards(&CreateForTest, &root, false);
    ASSERT_EQ(2, theScoreboards->m_objects.GetCount());
    std::string stayed;
    std::string got;
    auto catchStayed = [&] {
        static_cast<CVXScoreboard*>(theScoreboards->m_objects.GetHead())->m_byteSink = [&](const uint8_t* b, int n) {
            stayed.append(reinterpret_cast<const char*>(b), static_cast<size_t>(n));
        };
    };
    catchStayed();
    uint32_t tick = 1000;
    Steps steps;
    steps.post = [&](uint8_t markFlag, uint8_t showNow, int athlete) {
        m_doc.SendMarkToScoreboards(markFlag, showNow, 0, 0, 0, athlete);
        TellUnreachableBoardsWhenDue(*theScoreboards);
    };
    steps.message = [&](const char* text) {
        theScoreboards->SetMessages(CString(text));
        theScoreboards->RequestMessage();
    };
    steps.initialize = [&] { theScoreboards->RequestInitialize(); };
    steps.cycle = [&] {
        theScoreboards->RunCycle(tick += 100);
        TellUnreachableBoardsWhenDue(*theScoreboards);
        if (pty)
            got += pty->Read(0, 0);
    };
    steps.pull = [&] {
        got += pty->Read(20, 5);
        pty->Unplug(7, vx::PortsFolder());
        pty.reset();
    };
    steps.plugBack = [&] {
        pty = std::make_unique<vxtest::PtyPair>();
        pty->LinkAs(7, vx::PortsFolder());
    };
    // The preferences confirmed, nothing changed: the host is built again; the board that stays is
    // up from the start, as a board whose line opened when it was made.
    steps.preferencesOk = [&] {
        RebuildScoreboardSide(CString(m_dir.path().string()), true, false);
        ASSERT_NE(nullptr, theScoreboards);
        ASSERT_EQ(2, theScoreboards->m_objects.GetCount());
        catchStayed();
        static_cast<CVXScoreboard*>(theScoreboards->m_objects.GetHead())->m_linkUp = true;
    };
    row.steps(steps);
    ASSERT_TRUE(vxtest::WaitUntil([&] {
        steps.cycle();
        return LastFrame(stayed) == row.last;
    })) << stayed;
    for (int i = 0; i < 5; ++i)
        steps.cycle();
    EXPECT_TRUE(vxtest::WaitUntil([&] {
        got += pty->Read(0, 0);
        return LastFrame(got) == row.last;
    })) << "the board back got " << got << ", the board that stayed " << stayed;
    EXPECT_EQ(row.last, LastFrame(stayed));
}

TEST_F(BackOnItsLine, EndsOnWhatTheBoardThatStayedShows)
{
    const Row rows[] = {
        // Out while an initialisation waits for its line: it pages on unseen and takes each
        // message as shown, as the board that stayed does; back, it ends on the later message.
        {"an Initialize waits while the board is out, a mark between two messages", Setting::AutoMark, false,
         [](Steps& s) {
             s.post(0, ScoreboardShowAtOnce, 0);
             s.cycle();
             s.pull();
             s.cycle();
             s.initialize();
             s.message("M1");
             s.cycle();
             s.post(1, ScoreboardShowBySettings, 1);
             s.cycle();
             s.message("M2");
             s.cycle();
             s.plugBack();
         },
         "[{M2}]"},
        // Back in the cycle that hands it a Find made after the message it showed, and a mark
        // after the Find that it does not show: it shows the Find, not the message again.
        {"back in the cycle of a Find after the message, a mark not shown after it", Setting::Manual, false,
         [](Steps& s) {
             s.post(0, ScoreboardShowAtOnce, 0);
             s.cycle();
             s.message("M1");
             s.cycle();
             s.pull();
             s.post(0, ScoreboardShowAtOnce, 1);
             s.post(1, ScoreboardShowBySettings, 2);
             s.plugBack();
         },
         "H<2>"},
        // Back after a mark it does not show, with the Find it showed last: on the page the paging
        // of that Find had reached, as the board that stayed.
        {"back with the Find it showed last, its paging on the second page", Setting::Manual, true,
         [](Steps& s) {
             s.post(0, ScoreboardShowAtOnce, 0);
             s.cycle();
             s.pull();
             s.post(0, ScoreboardShowAtOnce, 1);
             for (int i = 0; i < 25; ++i)
                 s.cycle();
             s.post(1, ScoreboardShowBySettings, 2);
             s.cycle();
             s.plugBack();
         },
         "H<2.>"},
        // Out when a Find, Initialize and a mark it does not show come within one cycle: the
        // initialisation takes the update the Find would have had, as on the board that stayed,
        // so the board back gets the result it showed before.
        {"a Find, Initialize and a mark not shown in one cycle while the board is out", Setting::Manual, false,
         [](Steps& s) {
             s.post(0, ScoreboardShowAtOnce, 0);
             s.cycle();
             s.pull();
             s.cycle();
             s.post(0, ScoreboardShowAtOnce, 1);
             s.initialize();
             s.post(1, ScoreboardShowBySettings, 2);
             s.cycle();
             s.plugBack();
         },
         "H<1>"},
        // Up all along, the preferences confirmed while a Find and a mark it does not show still
        // wait for their cycle: the host built again hands it the Find.
        {"the preferences confirmed while a Find and a mark not shown wait for their cycle", Setting::Manual, false,
         [](Steps& s) {
             s.post(0, ScoreboardShowAtOnce, 0);
             s.cycle();
             s.post(0, ScoreboardShowAtOnce, 1);
             s.post(1, ScoreboardShowBySettings, 2);
             s.preferencesOk();
         },
         "H<2>"},
        // Back with an initialisation that waited for its line while a Find and a mark it does not
        // show wait for their cycle: the initialisation does not take the Find's update.
        {"back with a waiting Initialize in the cycle of a Find and a mark not shown", Setting::Manual, false,
         [](Steps& s) {
             s.post(0, ScoreboardShowAtOnce, 0);
             s.cycle();
             s.message("M1");
             s.cycle();
             s.pull();
             s.cycle();
             s.initialize();
             s.cycle();
             s.cycle();
             s.post(0, ScoreboardShowAtOnce, 1);
             s.post(1, ScoreboardShowBySettings, 2);
             s.plugBack();
         },
         "H<2>"},
        // The preferences confirmed while the board is out, after a message and a mark it does not
        // show: back, it ends on the message.
        {"the preferences confirmed while out, after a message and a mark not shown", Setting::Manual, false,
         [](Steps& s) {
             s.post(0, ScoreboardShowAtOnce, 0);
             s.cycle();
             s.pull();
             s.cycle();
             s.message("M1");
             s.cycle();
             s.post(1, ScoreboardShowBySettings, 1);
             s.cycle();
             s.preferencesOk();
             s.plugBack();
         },
         "[{M1}]"},
        // Back on its line but not cycled yet when the preferences are confirmed: the host built
        // again hands it the Find it missed, not the mark after it.
        {"the preferences confirmed while the board is back but not yet cycled", Setting::Manual, false,
         [](Steps& s) {
             s.post(0, ScoreboardShowAtOnce, 0);
             s.cycle();
             s.pull();
             s.cycle();
             s.post(0, ScoreboardShowAtOnce, 1);
             s.cycle();
             s.post(1, ScoreboardShowBySettings, 2);
             s.cycle();
             s.plugBack();
             s.preferencesOk();
         },
         "H<2>"},
        // A start-up post the board shows by its setting, then a mark it does not: the preferences
        // confirmed while it is out, it ends on the start-up post, not on the Find before it.
        {"the preferences confirmed while out, after a start-up post and a mark not shown", Setting::AutoNext, false,
         [](Steps& s) {
             s.post(0, ScoreboardShowAtOnce, 0);
             s.cycle();
             s.pull();
             s.cycle();
             s.post(0, ScoreboardShowIfAutomatic, 1);
             s.cycle();
             s.post(1, ScoreboardShowBySettings, 2);
             s.cycle();
             s.preferencesOk();
             s.plugBack();
         },
         "H<2>"},
        // The same on two pages: the board back shows it on the page the paging had reached.
        {"the preferences confirmed while out, the start-up post on its second page", Setting::AutoNext, true,
         [](Steps& s) {
             s.post(0, ScoreboardShowAtOnce, 0);
             s.cycle();
             s.pull();
             s.post(0, ScoreboardShowIfAutomatic, 1);
             for (int i = 0; i < 25; ++i)
                 s.cycle();
             s.post(1, ScoreboardShowBySettings, 2);
             s.cycle();
             s.preferencesOk();
             s.plugBack();
         },
         "H<2.>"},
    };
    for (const Row& row : rows)
        Run(row);
}

} // namespace
