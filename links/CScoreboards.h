// The program's side of the scoreboards: one driver object per numbered scoreboard group, a
// worker thread that updates them every 100 ms, the results and standings snapshots (deep copies
// the objects read in place) and the message lines. The UI thread only copies and returns; all
// output happens on the host thread. The plug-in sees only the host's CScoreboardHost part.
// Posts wait in order for the next cycle, which hands each to the boards in turn: a board shows
// each post or not by its own settings, and no post is lost to the one after it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/CSortedArray.h"
#include "foundation/KList.h"
#include "foundation/KMutex.h"
#include "foundation/KPeriodicTask.h"
#include "links/ScoreboardMessages.h"
#include "plugins/api/PluginExports.h"
#include "plugins/api/ScoreboardDriver.h"
#include "plugins/api/ScoreboardHost.h"

class CVXEvent;
class CVXFlight;
class CVXRound;
class KRGroup;

// What a post tells every board that admits it, besides its copies.
struct ScoreboardPostContext {
    int units = 0;
    uint8_t wholeInch = 0;
    uint8_t flightFlag = 0;
    uint8_t markFlag = 0;
    uint8_t showNow = 0;
    int attempt = 0;
};

// A post as the host keeps it: its own copies of the event, round and flight, whatever the
// caller's model does next, with its athlete references, kind and context.
struct ScoreboardPostCopy {
    std::unique_ptr<CVXEvent> event;
    std::unique_ptr<CVXRound> round;
    std::unique_ptr<CVXFlight> flight;
    CSortedArray<int> refs;
    int kind = 0;
    ScoreboardPostContext context;

    ScoreboardPostCopy();
    ScoreboardPostCopy(const CVXEvent& e, const CVXRound& r, const CVXFlight& f, const CSortedArray<int>* references,
                       int postKind, const ScoreboardPostContext& postContext);
    ~ScoreboardPostCopy();
    ScoreboardPostCopy(ScoreboardPostCopy&&) noexcept;
    ScoreboardPostCopy& operator=(ScoreboardPostCopy&&) noexcept;
};

// What a host built again takes over from the one it replaces: the latest posts, so each board
// gets its latest result back, the message lines and where the message came among the posts, and
// each board's device, whether its outage was told and whether it was owed what it missed.
struct ScoreboardCarry {
    using Post = ScoreboardPostCopy;
    struct Board {
        CString number;       // its group's number: a group made where another was is another board
        CString link;         // the SerialPort text it was made with: another port carries nothing
        std::string identity; // the device it had
        bool told = false;    // down, and the official was told
        // What it showed and owed when the host went: made by the board that goes, taken by the
        // board built again.
        using Shown = ScoreboardShown;
        Shown shown;
    };
    std::vector<Post> posts; // in the order they were posted
    // The last posts, which no cycle had handed on yet: each is handed on as it would have been.
    size_t waiting = 0;
    bool hasNextAthlete = false;
    int nextAthlete = -1;
    bool hasDisplayNumber = false;
    int displayNumber = -1;
    CString messages; // the lines, each followed by CR LF
    // A message was requested since the boards were last stopped, after this many of the posts;
    // waiting: no cycle had handed it on yet.
    bool message = false;
    size_t messageAfter = 0;
    bool messageWaiting = false;
    std::vector<Board> boards;

    ScoreboardCarry();
    ~ScoreboardCarry();
    ScoreboardCarry(ScoreboardCarry&&) noexcept;
    ScoreboardCarry& operator=(ScoreboardCarry&&) noexcept;
};

// A board that cannot be reached, as the official is told.
struct UnreachableBoard {
    CString name;
    CString link;
    ScoreboardLinkReport report;
    bool messageLast = false; // the boards show the Scoreboard message: the board gets that once back
};

class CScoreboards final : public KPeriodicTask, public CScoreboardHost {
public:
    static constexpr int kPeriodMs = 100;

    // Makes one object per numbered scoreboard group through the plug-in's create export, keeps
    // those whose Init succeeds, and starts the thread (unless start is false: tests step Run).
    // A carry from the host this one replaces gives each board the device its predecessor had
    // before it opens anything; Repost then hands the latest posts over.
    explicit CScoreboards(CreateScoreboardExport create, KRGroup* root = nullptr, bool start = true,
                          const ScoreboardCarry* carry = nullptr);
    CScoreboards(const CScoreboards&) = delete;
    CScoreboards& operator=(const CScoreboards&) = delete;
    // Stops the thread first (a running cycle ends), then deletes the objects, the message lines
    // and both snapshots.
    ~CScoreboards();

    void RequestInitialize();
    void RequestMessage();
    void PostResults(CVXEvent* event, CVXRound* round, CVXFlight* flight, const CSortedArray<int>* references,
                     int units, uint8_t wholeInch, int kind, uint8_t flightFlag, uint8_t markFlag, uint8_t showNow,
                     int attempt);
    void PostResults(CVXEvent* event, CVXRound* round, CVXFlight* flight, const CSortedArray<int>* references,
                     int kind, const ScoreboardPostContext& context);
    void ClearSnapshots();
    void ForceResend();
    void SetNextAthlete(int reference);
    void SetDisplayNumber(int number);
    void SetAthleteTimer(int first, int second);

    // Every line followed by CR LF, appended to out.
    void GetMessages(CString* out) const;
    // Replaces all lines by those of the text.
    void SetMessages(const CString& text);

    // One cycle, as the thread runs it; public so tests can step the host with their own tick.
    void RunCycle(uint32_t tick) { Run(tick); }

    // Deletes the program's host: the global pointer is cleared before the host goes.
    static void DeleteHost();
    // At exit: the program's host first sends what is pending to every board it can reach, for
    // at most kExitSendMs, then goes.
    static void SendPendingAndDeleteHost();
    static constexpr uint32_t kExitSendMs = 2000;
    // Lets the thread's cycles go on until nothing is pending or boundMs has passed, then stops the
    // thread: a board that cannot be reached holds no one up for longer.
    void SendPendingThenStop(uint32_t boundMs);

    // The link of the board made for the group; false when none was made.
    bool GetLinkReport(const KRGroup* group, ScoreboardLinkReport& report) const;
    // The boards that became unreachable since they were last told about, each once per outage.
    // UI thread; reads what the host thread recorded and never waits for a board.
    std::vector<UnreachableBoard> TakeUntoldOutages();
    // The official is to be told of the boards that cannot be reached: after a post, or when a
    // cycle found a board lost under the result just posted. The telling waits for the UI
    // thread's idle time, so the command that posted has ended and written the document first.
    void TellWhenIdle() { m_tellDue = true; }
    bool TakeTellDue() { return m_tellDue.exchange(false); }

    // Copies of the latest posts and of what each board knows of its link; the host keeps its own.
    ScoreboardCarry CopyCarry() const;
    // Posts the carried results again, in the order they were posted, and gives the message lines
    // back; a message the boards showed last is requested again after the posts, one with posts
    // after it goes only to the boards not reached, which take it in its place among them.
    void Repost(const ScoreboardCarry& carry);

    KList m_objects;
    mutable KMutex m_mutex;
    bool m_initRequest = false;
    bool m_messageRequest = false;
    CVXEvent* m_resultsEvent = nullptr;
    CVXRound* m_resultsRound = nullptr;
    CVXFlight* m_resultsFlight = nullptr;
    CSortedArray<int> m_resultsRefs;
    CVXEvent* m_standingsEvent = nullptr;
    CVXRound* m_standingsRound = nullptr;
    CVXFlight* m_standingsFlight = nullptr;
    CSortedArray<int> m_standingsRefs;

protected:
    void Run(uint32_t tick) override;

private:
    // A post no cycle has taken yet: its own copies, and the next athlete and attempt number the
    // boards render it with.
    struct PendingPost {
        ScoreboardPostCopy copy;
        bool hasNextAthlete = false;
        int nextAthlete = -1;
        bool hasDisplayNumber = false;
        int displayNumber = -1;
        unsigned order = 0; // counts the posts made
    };
    std::vector<PendingPost> m_pendingPosts;
    // Where a request falls among the pending posts: the number of them made before it. The cycle
    // hands it to the boards with the post it came after (0: before the first).
    size_t m_initAfter = 0;
    size_t m_messageAfter = 0;
    bool m_resendRequest = false;
    size_t m_resendAfter = 0;
    // What a carry put back, as one value, until the next cycle hands it on: the posts put back
    // together (the waiting ones from `from` to `to`, each restored with the post after it: the
    // boards update once both are in place), and a message the boards up had shown already, which
    // only the boards not reached take, after `messageAfter` of the waiting posts. The boards not
    // reached when the cycle begins take all of it unseen.
    struct PutBack {
        size_t from = 0;
        size_t to = 0;
        bool awayMessage = false;
        size_t messageAfter = 0;
        bool Any() const { return awayMessage || to > from; }
        bool WithNext(size_t post) const { return post >= from && post < to; }
    };
    PutBack m_putBack;

    // Each object and the group it was made for (the UI thread asks by group; only it makes and
    // deletes objects).
    struct MadeBoard {
        const KRGroup* group = nullptr;
        CVXScoreboardBase* object = nullptr;
        CString number;          // the group's number when it was made
        CString link;            // the SerialPort text it was made with: the device it has is that link's
        unsigned toldOutage = 0; // the outage the official was last told about
        // The host it replaces had told its outage: until the board is reached, that outage goes on.
        bool carriedTold = false;
        // A post was handed to it while it was not reached: the cycle whose answer to it (a
        // connection the post's cycle began, refused) is still the post's to tell; 0 for none.
        unsigned answerCycle = 0;
    };
    // Whether the official was told of the outage the report shows.
    static bool OutageTold(const MadeBoard& made, const ScoreboardLinkReport& report);
    std::vector<MadeBoard> m_boards;

    // The latest post of each kind besides its copies (which are the snapshot), for a carry; order
    // counts the host's posts.
    struct LatestPost {
        bool posted = false;
        ScoreboardPostContext context;
        unsigned order = 0;
    };
    LatestPost m_resultsPost;
    LatestPost m_standingsPost;
    // The latest results post of each way a board may be shown one (at once; only by a board that
    // shows posts by itself; by its Auto Display settings, as a mark or not), for a carry: a board
    // of any display setting ends on the latest of them it shows.
    struct KeptPost {
        std::unique_ptr<ScoreboardPostCopy> copy;
        unsigned order = 0;
    };
    enum ShowWay { ShowWayAtOnce, ShowWayIfAutomatic, ShowWayAsMark, ShowWayAsNext, kShowWays };
    static ShowWay WayShown(const ScoreboardPostContext& context);
    KeptPost m_latestByWay[kShowWays];
    // The posts made, waiting or handed on; whether a message was requested since the snapshots
    // were last cleared, and the posts made then: with no post after it, the boards show the message.
    unsigned m_postsMade = 0;
    bool m_messageRequested = false;
    unsigned m_messagePostCount = 0;
    // Whether the official is due to be told.
    std::atomic<bool> m_tellDue{false};
    // Counts the cycles run (from 1).
    unsigned m_cycles = 0;
    bool m_hasNextAthlete = false;
    int m_nextAthlete = -1;
    bool m_hasDisplayNumber = false;
    int m_displayNumber = -1;

    static bool Admits(const CVXScoreboardBase* object, int kind);
    void QueuePost(CVXEvent* event, CVXRound* round, CVXFlight* flight, const CSortedArray<int>* references,
                   int kind, const ScoreboardPostContext& context);
    bool HasPending() const;
    // A pending post becomes its kind's snapshot, and every admitting board takes its context.
    void ApplyPost(PendingPost& pending);
    // What one update of the boards hands them.
    struct BoardPass {
        bool init = false;     // the initialise request
        bool message = false;  // the message request
        bool posted = false;   // a post was handed on in this cycle
        bool awayOnly = false; // only the boards not reached now, which take the post unseen
        bool awayMessage = false; // the message, to the boards not reached now only
    };
    // One update of every board with the snapshots as they are; true when an outage found in it is
    // to be told now.
    bool UpdateBoards(uint32_t tick, const BoardPass& pass);
    // True when an outage the board's update found is to be told now: found in the cycle that hands
    // on a post it could not take, or answered in the cycle after it (or, to a board that stopped
    // reading, the message). Any other outage waits for the official's next result or Find.
    bool TellsOutageNow(MadeBoard& made, const BoardPass& pass, const ScoreboardLinkReport& before,
                        const ScoreboardLinkReport& after);
    MadeBoard* MadeFor(const CVXScoreboardBase* object);
    // Holds a board (it takes what it is handed unseen: what a carry reposts, until its first full
    // update) or lets it go; the board keeps the word of it.
    static void Hold(MadeBoard& made, bool hold);
    // Frees a snapshot's copies after every object has forgotten them.
    void FreeSnapshot(CVXEvent*& event, CVXRound*& round, CVXFlight*& flight);
};

// The one host of the program, or null while there is none.
extern CScoreboards* theScoreboards;
