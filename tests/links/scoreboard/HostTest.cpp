/*
 * Tests the scoreboard host with board objects that hand their bytes to a per-board sink instead
 * of a link, so the output can be compared as text. Most tests drive the host by calling RunCycle
 * with a tick they choose, so the timing stays under the test's control. Posts and requests made
 * between cycles are handed to the boards at the next cycle. Other tests run the host's own thread
 * over TCP, rebuild the host while posts keep coming, change a serial link while the host reopens
 * it, and, from fixed random seeds, check that every board ends up holding no exit.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <random>
#include <thread>

#include "foundation/DataFolder.h"
#include "links/CScoreboards.h"
#include "links/ScoreboardConfig.h"
#include "tests/plugins/scoreboard/ScoreboardFixture.h"
#include "tests/support/FakeTcpPeer.h"
#include "tests/support/WaitUntil.h"

using sbtest::Competition;

namespace {

// Has the shape of the factory the host calls for each configured group; a null folder becomes an
// empty CString.
CVXScoreboardBase* CreateForTest(KRGroup* root, CString* folder, CScoreboardHost* host)
{
    return new CVXScoreboard(root, folder ? *folder : CString(), host);
}

// The tests below expect these sections to produce "I" for an initialise, "HLJ|<22>" for a post of
// athlete 22 in event LJ, and "[0one;1two;]" for the two message lines "one" and "two".
const std::string kScript = ";;Initialization\n" R"(\100I)" "\n"
                            ";;ResultsHeader\n" R"(\132H%s|)" "\n"
                            ";;Results\n" R"(\143<%s>)" "\n"
                            ";;StandingsBody\n"
                            ";;MessageHeader\n" R"(\150[)" "\n"
                            ";;Message\n" R"(1\U2\X1\O0%s;)" "\n"
                            ";;MessageTrailer\n" R"(\150])" "\n";

// A configuration with scoreboard groups in a temporary program folder; each object's bytes are
// caught per group.
class HostSetup {
public:
    // Groups are numbered from 1 in the order given, so groups[0] becomes Scoreboards\1 and its
    // bytes land in m_sent[0].
    explicit HostSetup(const std::vector<std::vector<std::string>>& groups, const std::string& script = kScript)
    {
        vxtest::WriteBytes(m_dir / "board.ovb", script);
        m_root.AddLine(CString("Scoreboards\\:="));
        int n = 1;
        for (const auto& lines : groups) {
            const std::string prefix = "Scoreboards\\" + std::to_string(n++) + "\\";
            m_root.AddLine(CString(prefix + ":="));
            for (const std::string& line : lines)
                m_root.AddLine(CString(prefix + line));
        }
        LoadScoreboardConfig(CString(m_dir.path().string()), &m_root);
    }
    // Clears the loaded configuration so that the next HostSetup, for example the next seed's,
    // starts empty.
    ~HostSetup() { ForgetScoreboardConfig(); }

    // The third constructor argument is false here, so no thread runs unless start is set; with
    // start set, the host's thread calls the sinks while Take reads from the test thread, which is
    // why both hold m_lock. Each sink keeps a pointer into m_sent; emplace_back on a deque leaves
    // existing elements where they are, so pointers taken earlier stay valid.
    std::unique_ptr<CScoreboards> Make(bool start)
    {
        auto host = std::make_unique<CScoreboards>(&CreateForTest, &m_root, false);
        int i = 0;
        for (KListItem* item = host->m_objects.GetHead(); item; item = item->GetNext(), ++i) {
            m_sent.emplace_back();
            auto* object = static_cast<CVXScoreboard*>(item);
            std::string* out = &m_sent[static_cast<size_t>(i)];
            object->m_byteSink = [this, out](const uint8_t* bytes, int count) {
                std::lock_guard<std::mutex> lock(m_lock);
                out->append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
            };
        }
        if (start) {
            host->Start(CScoreboards::kPeriodMs, 1, 32768);
            host->Resume();
        }
        return host;
    }
    // Swaps the buffer out, so each call returns only what was sent since the last Take; "" means
    // nothing was sent.
    std::string Take(size_t i)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        std::string out;
        out.swap(m_sent[i]);
        return out;
    }

    KRegistry m_root;

private:
    vxtest::TempDir m_dir;
    std::mutex m_lock;
    std::deque<std::string> m_sent;
};

// ResultsAllow defaults to 2, a value the posts below are admitted by; Board("1") makes a board
// that admits none of them.
std::vector<std::string> Board(const char* allow = "2")
{
    return {"MetricScript:String=board.ovb", "EnglishScript:String=board.ovb", "StandingsScript:String=board.ovb",
            "ResultsMode:Int=1", std::string("ResultsAllow:Int=") + allow, "PageMode:Int=0"};
}

// Two athletes, 11 and 22, at indexes 0 and 1. Post sends one of them with the mark flag set.
struct Model {
    Competition c {EventLongJump};
    Model()
    {
        c.event.m_name = "LJ";
        c.Add("11", "A", "", "", {7.0});
        c.Add("22", "B", "", "", {6.5});
    }
    void Post(CScoreboards& host, int athlete, uint8_t showNow = 1)
    {
        CSortedArray<int> refs;
        refs.Add(athlete);
        host.PostResults(&c.event, &c.Round(), &c.Flight(), &refs, 0, 0, ScoreboardModeResults, 0, 1, showNow, 0);
    }
};

TEST(Host, GroupsWithoutMetricScriptHaveNoObject)
{
    // The middle group has no MetricScript: the configuration counts three groups, but the host
    // makes only two objects.
    HostSetup setup({Board(), {"ResultsMode:Int=1"}, Board()});
    auto host = setup.Make(false);
    EXPECT_EQ(2, host->m_objects.GetCount());
    EXPECT_EQ(3, CountScoreboardConfigs());
}

TEST(Host, PostThenCycleSendsTheResult)
{
    HostSetup setup({Board()});
    auto host = setup.Make(false);
    Model m;
    m.Post(*host, 1);
    host->RunCycle(1000);
    EXPECT_EQ("HLJ|<22>", setup.Take(0));
    // A second cycle with nothing new sends nothing.
    host->RunCycle(1100);
    EXPECT_EQ("", setup.Take(0));
    // The same result posted again gets a new stamp and is shown again.
    m.Post(*host, 1);
    host->RunCycle(1200);
    EXPECT_EQ("HLJ|<22>", setup.Take(0));
}

TEST(Host, SnapshotIsACopy)
{
    HostSetup setup({Board()});
    auto host = setup.Make(false);
    Model m;
    m.Post(*host, 0);
    // Changed after the post: the output still shows LJ and 11, so the host works from a copy
    // taken at the post.
    m.c.event.m_name = "changed";
    m.c.Flight().m_athletes[0].m_id = "99";
    host->RunCycle(1000);
    EXPECT_EQ("HLJ|<11>", setup.Take(0));
    EXPECT_NE(&m.c.event, host->m_resultsEvent);
}

TEST(Host, NoAdmittingObjectLeavesSnapshotUnchanged)
{
    // The only board refuses the post, so no snapshot is kept at all.
    HostSetup setup({Board("1")});
    auto host = setup.Make(false);
    Model m;
    m.Post(*host, 0);
    EXPECT_EQ(nullptr, host->m_resultsEvent);
}

TEST(Host, ClearSnapshotsGivesObjectsNothing)
{
    HostSetup setup({Board()});
    auto host = setup.Make(false);
    Model m;
    m.Post(*host, 0);
    host->RunCycle(1000);
    auto* object = static_cast<CVXScoreboard*>(host->m_objects.GetHead());
    EXPECT_NE(nullptr, object->m_event);
    // The pointer is cleared at once, not at the next cycle.
    host->ClearSnapshots();
    EXPECT_EQ(nullptr, object->m_event); // never left pointing at freed copies
    host->RunCycle(1100);
    EXPECT_EQ(nullptr, object->m_event);
    EXPECT_EQ(0, object->m_athleteRefs.GetSize());
}

TEST(Host, RequestsReachEveryObjectOnce)
{
    HostSetup setup({Board(), Board()});
    auto host = setup.Make(false);
    host->SetMessages(CString("one\r\ntwo"));
    host->RequestInitialize();
    host->RequestMessage();
    // In the first cycle only the initialise goes out, once to each board; the message follows in
    // the next cycle.
    host->RunCycle(1000);
    // Rows count in R0 from 0; the message leaves the object in results mode.
    const std::string message = "[0one;1two;]";
    EXPECT_EQ("I", setup.Take(0));
    EXPECT_EQ("I", setup.Take(1));
    host->RunCycle(1100);
    EXPECT_EQ(message, setup.Take(0));
    EXPECT_EQ(message, setup.Take(1));
    host->RunCycle(1200);
    EXPECT_EQ("", setup.Take(0));
    EXPECT_EQ(ScoreboardModeResults, static_cast<CVXScoreboard*>(host->m_objects.GetHead())->GetMode());
}

TEST(Host, MessageLines)
{
    HostSetup setup({});
    auto host = setup.Make(false);
    struct Case { const char16_t* text; std::vector<std::string> lines; };
    // A trailing break adds no empty line, a lone "\r\n" is one empty line, "\n\r" counts as a
    // single break, while "\r\r" and "\n\n" are two.
    const Case cases[] = {
        {u"a\r\n\r\nb", {"a", "", "b"}}, {u"a\r\n", {"a"}}, {u"\r\n", {""}}, {u"", {}},
        {u"a\n\rb", {"a", "b"}}, {u"a\r\rb", {"a", "", "b"}}, {u"a\n\nb\n", {"a", "", "b"}},
    };
    for (const Case& c : cases) {
        host->SetMessages(CString(c.text));
        std::vector<std::string> lines;
        for (MessageText* m = host->NextMessage(nullptr); m; m = host->NextMessage(m))
            lines.push_back(m->m_text.ToUtf8());
        EXPECT_EQ(c.lines, lines);
    }
    host->SetMessages(CString("x\ry"));
    CString out;
    host->GetMessages(&out);
    // The lines are joined again with "\r\n" after each one, the last one included.
    EXPECT_EQ(CString("x\r\ny\r\n"), out);
    EXPECT_EQ(CString("y"), host->MessageAt(1)->m_text);
}

// Posts and requests made between two cycles reach every board in the order they were made, each
// post shown or not as the board's own settings say, as if each had had a cycle of its own.
TEST(Host, EachPostWaitingReachesTheBoardsInTurnAsTheirSettingsSay)
{
    auto with = [](const char* line) {
        std::vector<std::string> lines = Board();
        if (line)
            lines.push_back(line);
        return lines;
    };
    // Three boards that differ only in AutoDisplayMark and AutoDisplayNext, which the three
    // expected columns of each case follow.
    HostSetup setup({with(nullptr), with("AutoDisplayMark:Bool=1"), with("AutoDisplayNext:Bool=1")});
    auto host = setup.Make(false);
    host->SetMessages(CString("m"));
    Model m;
    auto post = [&](int athlete, uint8_t markFlag, uint8_t showNow) {
        CSortedArray<int> refs;
        refs.Add(athlete);
        host->PostResults(&m.c.event, &m.c.Round(), &m.c.Flight(), &refs, 0, 0, ScoreboardModeResults, 0, markFlag,
                          showNow, 0);
    };
    const std::string a = "HLJ|<11>", b = "HLJ|<22>", message = "[0m;]";
    struct Case {
        const char* what;
        std::function<void()> between; // what the UI thread does between two cycles
        std::string manual, autoMark, autoNext;
    };
    const Case cases[] = {
        {"a correction shown at once, then a new mark",
         [&] {
             post(0, 0, ScoreboardShowAtOnce);
             post(1, 1, ScoreboardShowBySettings);
         },
         a, a + b, a},
        {"a new mark, then the next athlete by the settings",
         [&] {
             post(0, 1, ScoreboardShowBySettings);
             post(1, 0, ScoreboardShowBySettings);
         },
         "", a, b},
        {"after a start", [&] { post(0, 1, ScoreboardShowIfAutomatic); }, "", a, a},
        {"the message, then a post", [&] {
             // The message goes out first, and the later post still follows it on every board.
             host->RequestMessage();
             post(1, 0, ScoreboardShowAtOnce);
         },
         message + b, message + b, message + b},
        {"a post, then the message", [&] {
             // Here the message is the last thing asked for, and each board sends only the
             // message.
             post(0, 0, ScoreboardShowAtOnce);
             host->RequestMessage();
         },
         message, message, message},
        {"a post, then the boards stopped", [&] {
             post(1, 0, ScoreboardShowAtOnce);
             // Stopping the boards after the post drops it, so nothing is sent.
             host->ClearSnapshots();
         },
         "", "", ""},
        {"a post, the boards initialised, then a new mark", [&] {
             post(0, 0, ScoreboardShowAtOnce);
             host->RequestInitialize();
             post(1, 1, ScoreboardShowBySettings);
         },
         "I", "I" + b, "I"},
        {"nothing more", [] {}, "", "", ""},
    };
    // Each case gets a cycle of its own, 100 ms after the one before.
    uint32_t tick = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.between();
        host->RunCycle(tick += 100);
        EXPECT_EQ(setup.Take(0), c.manual);
        EXPECT_EQ(setup.Take(1), c.autoMark);
        EXPECT_EQ(setup.Take(2), c.autoNext);
    }
}

// Two posts waiting for one cycle each reach the boards with the next athlete and the attempt
// number they were made with; a next athlete set after the last post is what the boards show
// when they show that post again.
TEST(Host, EachPostWaitingShowsItsOwnNextAthleteAndAttemptNumber)
{
    // The expected text per post is "<id>#attempt>next id", as the checks below show.
    const std::string script = ";;Results\n" R"(\143<%s>)" "\n" R"(\142#%s)" "\n" R"(\14\12>%s)" "\n";
    HostSetup setup({Board()}, script);
    auto host = setup.Make(false);
    Competition c {EventHighJump};
    c.event.m_name = "HJ";
    for (const char* id : {"11", "22", "33"})
        c.Add(id, id, "", "");
    auto post = [&](int athlete, int next, int attempt) {
        host->SetNextAthlete(next);
        host->SetDisplayNumber(attempt);
        CSortedArray<int> refs;
        refs.Add(athlete);
        host->PostResults(&c.event, &c.Round(), &c.Flight(), &refs, 0, 0, ScoreboardModeResults, 0, 0,
                          ScoreboardShowAtOnce, 0);
    };
    // Athlete 11 is posted with next athlete 22 and attempt 2, then athlete 22 with next athlete
    // 33 and attempt 3.
    post(0, 1, 2);
    post(1, 2, 3);
    host->SetNextAthlete(0); // after the last post: 11 is up after 22 after all
    host->RunCycle(1000);
    EXPECT_EQ("<11>#2>22<22>#3>33", setup.Take(0));
    // The resend shows the last post again, 22 with attempt 3, but with the next athlete as it is
    // now, 11.
    host->ForceResend();
    host->RunCycle(1100);
    EXPECT_EQ("<22>#3>11", setup.Take(0));
}

TEST(Host, ThreadSendsWithinACycleOverTcp)
{
    vxtest::FakeTcpPeer peer;
    auto lines = Board();
    lines.push_back("SerialPort:String=-1,127.0.0.1," + std::to_string(peer.Port()));
    HostSetup setup({lines});
    auto host = setup.Make(false);
    // With the sink cleared, the bytes go out over the TCP link to the peer.
    static_cast<CVXScoreboard*>(host->m_objects.GetHead())->m_byteSink = nullptr;
    // Waits for the link before starting the thread; then no manual cycle is run, so the frame can
    // only come from the thread's own cycles.
    ASSERT_TRUE(peer.WaitForConnections(1));
    host->Start(CScoreboards::kPeriodMs, 1, 32768);
    host->Resume();
    Model m;
    m.Post(*host, 0);
    ASSERT_TRUE(peer.Received().WaitForText("HLJ|<11>"));
}

TEST(Host, RebuildingWhilePostsRun)
{
    HostSetup setup({Board(), Board()});
    Model m;
    // The lock stands for the one UI thread: a post and a rebuild never overlap, while each host's
    // thread keeps running cycles.
    std::mutex uiLock; // the program does both on its one UI thread
    CScoreboards* current = setup.Make(true).release();
    std::atomic<bool> stop {false};
    std::thread poster([&] {
        int i = 0;
        while (!stop) {
            std::lock_guard<std::mutex> lock(uiLock);
            if (current) {
                m.Post(*current, i++ % 2);
                current->SetMessages(CString("m"));
                current->RequestMessage();
                current->ForceResend();
            }
        }
    });
    for (int round = 0; round < 6; ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        std::lock_guard<std::mutex> lock(uiLock);
        CScoreboards* old = current;
        current = nullptr;
        delete old;
        // Six rebuilds, 120 ms apart; the test passes if the posts and the rebuilds run through
        // without a failure.
        current = setup.Make(true).release();
    }
    stop = true;
    poster.join();
    delete current;
}

// The preferences change a serial board's link on the UI thread while the host thread keeps trying
// to open the board's port (its device is not there).
TEST(BoardLinkSetting, ChangesWhileTheHostThreadReopensTheBoard)
{
    vxtest::TempDir data;
    // Port lookups go to the test's own empty data folder, so no real device answers.
    vx::SetDataFolderOverride(data.path());
    {
        std::vector<std::string> lines = Board();
        lines.push_back("SerialPort:String=120,9600,8,N,1.0,0"); // no device behind COM120
        HostSetup setup({lines});
        // Built with true, unlike Make, so the host's thread is already running and trying to open
        // the port while the link setting changes.
        auto host = std::make_unique<CScoreboards>(&CreateForTest, &setup.m_root, true);
        ASSERT_EQ(1, host->m_objects.GetCount());
        KRString* node = ScoreboardConfigAt(0)->GetStringNode(CString("SerialPort"));
        ASSERT_NE(nullptr, node);
        // The link alternates between COM121 and COM120, 7 ms apart; the last pass, i = 39, is
        // odd, so the board ends on COM120, the port the report is expected to name.
        for (int i = 0; i < 40; ++i) {
            node->Set(CString(i % 2 ? "120,9600,8,N,1.0,0" : "121,19200,8,N,1.0,0"));
            std::this_thread::sleep_for(std::chrono::milliseconds(7));
        }
        ScoreboardLinkReport report;
        ASSERT_TRUE(host->GetLinkReport(ScoreboardConfigAt(0), report));
        EXPECT_FALSE(report.up);
        EXPECT_EQ(static_cast<int>(SerialFailure::NoDevice), report.fault);
        EXPECT_EQ(120, report.port);
    }
    // The override is cleared only after the block has ended and the host and setup are gone.
    vx::SetDataFolderOverride({});
}

} // namespace

// Boards that are up owe nothing once the cycles have run on for a while, whatever was posted,
// requested or stopped before and whatever their settings: otherwise a board that shows nothing
// new would hold the exit. Random settings and commands from fixed seeds; a failure names the
// seed and the commands that led to it.
TEST(Host, BoardsThatAreUpOweNothingOnceTheCyclesHaveRun)
{
    // Adds a trailer, two numbered results sections and a start list to the earlier script, so
    // that paging and standings posts have sections to draw on.
    const std::string script = ";;Initialization\n" R"(\100I)" "\n"
                               ";;ResultsHeader\n" R"(\132H%s|)" "\n"
                               ";;ResultsTrailer\n" R"(\130T)" "\n"
                               ";;Results[2]\n" R"(\146B%s)" "\n"
                               ";;Results[1]\n" R"(\143<%s>)" "\n"
                               ";;StartList\n" R"(\143S%s)" "\n"
                               ";;StandingsBody\n"
                               ";;MessageHeader\n" R"(\150[)" "\n"
                               ";;Message\n" R"(1\U2\X1\O0%s;)" "\n"
                               ";;MessageTrailer\n" R"(\150])" "\n";
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        std::mt19937 random(seed);
        // pick(n) gives 0 to n - 1, so each seed always makes the same choices.
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
        std::vector<std::vector<std::string>> groups;
        // Between one and four boards. PageMax ranges over -1 to 1, PageTime over 0, 2000 and
        // 4000, and MinUpdateDelay over 0, 300 and 600.
        const int boards = 1 + pick(4);
        for (int i = 0; i < boards; ++i)
            groups.push_back({"MetricScript:String=board.ovb", "EnglishScript:String=board.ovb",
                              "StandingsScript:String=board.ovb", "ResultsMode:Int=1",
                              "ResultsAllow:Int=" + std::to_string(pick(3)),
                              "AutoDisplayMark:Bool=" + std::to_string(pick(2)),
                              "AutoDisplayNext:Bool=" + std::to_string(pick(2)),
                              "PageMode:Int=" + std::to_string(pick(2)), "PageSize:Int=" + std::to_string(1 + pick(2)),
                              "PageTime:Int=" + std::to_string(pick(3) * 2000),
                              "PageMax:Int=" + std::to_string(pick(3) - 1),
                              "AutoConvert:Bool=" + std::to_string(pick(2)),
                              "AutoConvertWaitTime:Int=" + std::to_string(pick(3) * 1500),
                              "MinUpdateDelay:Int=" + std::to_string(pick(3) * 300)});
        HostSetup setup(groups, script);
        auto host = setup.Make(false);
        host->SetMessages(CString("m"));
        Competition c {pick(2) ? EventLongJump : EventHighJump};
        c.event.m_name = "E";
        for (int i = 0; i < 3; ++i) {
            std::vector<double> marks;
            // About a third of the athletes have no mark; of the rest, one in four has a foul.
            if (pick(3) != 0)
                marks = {pick(4) == 0 ? MarkFoul : 6.0 + i / 10.0};
            c.Add(std::to_string(11 * (i + 1)).c_str(), "N", "", "", marks);
        }
        uint32_t tick = 1000;
        // Each step does what it names and says what it did, with what it chose.
        auto post = [&]() -> std::string {
            CSortedArray<int> refs;
            const int count = 1 + pick(3);
            for (int i = 0; i < count; ++i)
                refs.Add(i);
            // One post in four is of standings; showNow takes 0, 1 or 2.
            const int kind = pick(4) == 0 ? ScoreboardModeStandings : ScoreboardModeResults;
            const uint8_t markFlag = static_cast<uint8_t>(pick(2));
            const uint8_t showNow = static_cast<uint8_t>(pick(3));
            host->PostResults(&c.event, &c.Round(), &c.Flight(), &refs, pick(2), 0, kind, 0, markFlag, showNow, 0);
            return "post(kind " + std::to_string(kind) + ", mark " + std::to_string(markFlag) + ", show " +
                   std::to_string(showNow) + ", " + std::to_string(count) + ")";
        };
        // Up to ten seconds: long enough for a page time and a conversion to pass.
        auto cycles = [&] {
            // Between 1 and 100 cycles of 100 ms, so up to ten seconds of ticks.
            const int count = 1 + pick(100);
            for (int i = 0; i < count; ++i)
                host->RunCycle(tick += 100);
            return std::to_string(count) + " cycles";
        };
        // Posts fill three of the twelve slots and cycles two, so those steps come up more often.
        const std::function<std::string()> steps[] = {
            post,
            post,
            post,
            [&] { return host->RequestMessage(), "message"; },
            [&] { return host->RequestInitialize(), "initialise"; },
            [&] { return host->ForceResend(), "resend"; },
            [&] { return host->ClearSnapshots(), "stop"; },
            [&] { return host->SetNextAthlete(pick(4) - 1), "next"; },
            [&] { return host->SetDisplayNumber(pick(4) - 1), "number"; },
            [&] { return c.Flight().m_athletes[pick(3)].m_marks.RemoveAll(), "marks gone"; },
            cycles,
            cycles,
        };
        std::string done;
        const int commands = 1 + pick(12);
        for (int n = 0; n < commands; ++n)
            done += steps[pick(static_cast<int>(std::size(steps)))]() + " ";
        // 1200 cycles of 100 ms: 120 seconds of ticks after the last command.
        for (int i = 0; i < 1200; ++i)
            host->RunCycle(tick += 100);
        int b = 0;
        for (KListItem* item = host->m_objects.GetHead(); item; item = item->GetNext(), ++b)
            EXPECT_FALSE(static_cast<CVXScoreboardBase*>(item)->HoldsExit())
                << "seed " << seed << ", board " << b + 1 << " of " << boards << ": " << done;
        // Stops at the first failing seed, so one failure does not bury the rest under repeats.
        if (HasFailure())
            return;
    }
}
