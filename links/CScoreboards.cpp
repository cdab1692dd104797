#include "links/CScoreboards.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "foundation/KRNode.h"
#include "foundation/SerialSettingsString.h"
#include "links/ScoreboardConfig.h"
#include "platform/CWinApp.h"
#include "plugins/api/ContractLayout.h"
#include "model/CVXEvent.h"
#include "model/CVXFlight.h"
#include "model/CVXRound.h"

CScoreboards* theScoreboards = nullptr;

namespace {

template <typename F>
void ForEachObject(const KList& list, F f)
{
    for (KListItem* item = list.GetHead(); item; item = item->GetNext())
        f(static_cast<CVXScoreboardBase*>(item));
}

// One snapshot set as a cycle sees it: its copies when all three could be locked at once.
struct WorkingSet {
    CVXEvent* event = nullptr;
    CVXRound* round = nullptr;
    CVXFlight* flight = nullptr;
    CSortedArray<int> refs;
    bool locked = false;

    void Take(CVXEvent* e, CVXRound* r, CVXFlight* f, const CSortedArray<int>& snapshotRefs)
    {
        if (!e || !r || !f)
            return;
        if (!e->m_mutex.Lock(0))
            return;
        if (!r->m_mutex.Lock(0)) {
            e->m_mutex.Unlock();
            return;
        }
        if (!f->m_mutex.Lock(0)) {
            r->m_mutex.Unlock();
            e->m_mutex.Unlock();
            return;
        }
        event = e;
        round = r;
        flight = f;
        refs = snapshotRefs;
        locked = true;
    }
    void Release()
    {
        if (!locked)
            return;
        flight->m_mutex.Unlock();
        round->m_mutex.Unlock();
        event->m_mutex.Unlock();
        locked = false;
    }
    void Hand(CVXScoreboardBase* object) const
    {
        object->m_event = event;
        object->m_round = round;
        object->m_flight = flight;
        object->m_athleteRefs = refs;
    }
};

} // namespace

ScoreboardPostCopy::ScoreboardPostCopy() = default;
ScoreboardPostCopy::ScoreboardPostCopy(const CVXEvent& e, const CVXRound& r, const CVXFlight& f,
                                       const CSortedArray<int>* references, int postKind,
                                       const ScoreboardPostContext& postContext)
    : event(std::make_unique<CVXEvent>(e)), round(std::make_unique<CVXRound>(r)),
      flight(std::make_unique<CVXFlight>(f)), kind(postKind), context(postContext)
{
    if (references)
        for (int i = 0; i < references->GetSize(); ++i)
            refs.Add((*references)[i]);
}
ScoreboardPostCopy::~ScoreboardPostCopy() = default;
ScoreboardPostCopy::ScoreboardPostCopy(ScoreboardPostCopy&&) noexcept = default;
ScoreboardPostCopy& ScoreboardPostCopy::operator=(ScoreboardPostCopy&&) noexcept = default;

ScoreboardCarry::ScoreboardCarry() = default;
ScoreboardCarry::~ScoreboardCarry() = default;
ScoreboardCarry::ScoreboardCarry(ScoreboardCarry&&) noexcept = default;
ScoreboardCarry& ScoreboardCarry::operator=(ScoreboardCarry&&) noexcept = default;

namespace {

CString LinkText(const KRGroup* group)
{
    const KRString* node = group ? const_cast<KRGroup*>(group)->GetStringNode(CString("SerialPort")) : nullptr;
    return node ? node->m_value : CString();
}

// A serial board's device is its COM number's, whatever the line settings; a network board's
// link is its whole text.
bool SameLink(const CString& before, const CString& now)
{
    int portBefore = 0;
    int portNow = 0;
    ParseSerialPortNumber(before, portBefore);
    ParseSerialPortNumber(now, portNow);
    return portBefore > 0 ? portBefore == portNow : before == now;
}

const ScoreboardCarry::Board* CarriedBoard(const ScoreboardCarry* carry, const KRGroup* group)
{
    if (!carry)
        return nullptr;
    for (const ScoreboardCarry::Board& board : carry->boards)
        if (board.number == group->GetName() && SameLink(board.link, LinkText(group)))
            return &board;
    return nullptr;
}

} // namespace

CScoreboards::CScoreboards(CreateScoreboardExport create, KRGroup* root, bool start, const ScoreboardCarry* carry)
{
    if (!root)
        root = ConfigRoot;
    if (create) {
        CString folder = ScoreboardScriptsFolder();
        for (KRGroup* group = NextScoreboardConfig(nullptr); group; group = NextScoreboardConfig(group)) {
            CVXScoreboardBase* object = create(root, &folder, this);
            if (!object)
                continue;
            // Before Init opens anything: a board whose line was lost opens only its own device.
            const ScoreboardCarry::Board* carried = CarriedBoard(carry, group);
            if (carried && !carried->identity.empty())
                object->KeepDeviceIdentity(carried->identity.c_str());
            if (object->Init(group)) {
                m_objects.Add(object);
                // The same outage goes on, also on a link still coming up: the official who was
                // told is not told again.
                MadeBoard made{group, object, group->GetName(), LinkText(group)};
                made.carriedTold = carried && carried->told;
                m_boards.push_back(made);
            } else
                delete object;
        }
    }
    if (start) {
        Start(kPeriodMs, 1, 32768);
        Resume();
    }
}

CScoreboards::~CScoreboards()
{
    if (theScoreboards == this)
        theScoreboards = nullptr;
    Stop();
    KMutexLock lock(m_mutex);
    m_boards.clear();
    m_objects.DeleteAll();
    m_messages.DeleteAll();
    FreeSnapshot(m_resultsEvent, m_resultsRound, m_resultsFlight);
    FreeSnapshot(m_standingsEvent, m_standingsRound, m_standingsFlight);
    m_resultsRefs.RemoveAll();
    m_standingsRefs.RemoveAll();
}

void CScoreboards::DeleteHost()
{
    CScoreboards* host = theScoreboards;
    theScoreboards = nullptr;
    delete host;
}

void CScoreboards::SendPendingAndDeleteHost()
{
    if (theScoreboards)
        theScoreboards->SendPendingThenStop(kExitSendMs);
    DeleteHost();
}

void CScoreboards::SendPendingThenStop(uint32_t boundMs)
{
    const uint32_t start = KGetTickCount();
    while (GetState() == Running && HasPending() && KGetTickCount() - start < boundMs)
        std::this_thread::sleep_for(std::chrono::milliseconds(kPeriodMs / 5));
    Stop();
}

bool CScoreboards::HasPending() const
{
    KMutexLock lock(m_mutex);
    // A post or request no cycle has handed on yet, or a board with something still to send that
    // it may take.
    bool pending = !m_pendingPosts.empty() || m_initRequest || m_messageRequest || m_putBack.awayMessage;
    ForEachObject(m_objects, [&](CVXScoreboardBase* object) { pending = pending || object->HoldsExit(); });
    return pending;
}

bool CScoreboards::GetLinkReport(const KRGroup* group, ScoreboardLinkReport& report) const
{
    for (const MadeBoard& board : m_boards)
        if (board.group == group) {
            board.object->GetLinkReport(&report);
            return true;
        }
    return false;
}

bool CScoreboards::OutageTold(const MadeBoard& made, const ScoreboardLinkReport& report)
{
    // A carried outage goes on until the board is first reached; any after that is its own.
    if (made.carriedTold && report.reached == 0)
        return true;
    return report.outage != 0 && report.outage == made.toldOutage;
}

std::vector<UnreachableBoard> CScoreboards::TakeUntoldOutages()
{
    std::vector<UnreachableBoard> boards;
    for (MadeBoard& made : m_boards) {
        UnreachableBoard board;
        made.object->GetLinkReport(&board.report);
        if (board.report.up || board.report.fault == ScoreboardLinkReachable || board.report.outage == 0 ||
            OutageTold(made, board.report))
            continue;
        made.toldOutage = board.report.outage;
        board.messageLast = m_messageRequested && m_messagePostCount == m_postsMade;
        board.name = const_cast<KRGroup*>(made.group)->GetString(u"Name");
        board.link = LinkText(made.group);
        boards.push_back(board);
    }
    return boards;
}

ScoreboardCarry CScoreboards::CopyCarry() const
{
    ScoreboardCarry carry;
    KMutexLock lock(m_mutex);
    // The latest of each way a results post may be shown, and the latest standings, in the order
    // they were posted: a board ends on the latest it shows and shows no other on the way.
    std::vector<std::pair<unsigned, ScoreboardPostCopy>> shown;
    for (const KeptPost& kept : m_latestByWay)
        if (kept.copy) {
            const ScoreboardPostCopy& p = *kept.copy;
            shown.emplace_back(kept.order,
                               ScoreboardPostCopy(*p.event, *p.round, *p.flight, &p.refs, p.kind, p.context));
        }
    if (m_standingsPost.posted && m_standingsEvent && m_standingsRound && m_standingsFlight)
        shown.emplace_back(m_standingsPost.order,
                           ScoreboardPostCopy(*m_standingsEvent, *m_standingsRound, *m_standingsFlight,
                                              &m_standingsRefs, ScoreboardModeStandings, m_standingsPost.context));
    std::sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [order, post] : shown) {
        if (m_messageRequested && order <= m_messagePostCount)
            ++carry.messageAfter;
        carry.posts.push_back(std::move(post));
    }
    for (const PendingPost& pending : m_pendingPosts) {
        if (m_messageRequested && pending.order <= m_messagePostCount)
            ++carry.messageAfter;
        const ScoreboardPostCopy& p = pending.copy;
        carry.posts.emplace_back(*p.event, *p.round, *p.flight, &p.refs, p.kind, p.context);
    }
    carry.waiting = m_pendingPosts.size();
    carry.hasNextAthlete = m_hasNextAthlete;
    carry.nextAthlete = m_nextAthlete;
    carry.hasDisplayNumber = m_hasDisplayNumber;
    carry.displayNumber = m_displayNumber;
    GetMessages(&carry.messages);
    carry.message = m_messageRequested;
    carry.messageWaiting = m_messageRequest;
    for (const MadeBoard& made : m_boards) {
        ScoreboardLinkReport report;
        made.object->GetLinkReport(&report);
        ScoreboardCarry::Board board;
        board.number = made.number;
        board.link = made.link;
        board.identity = report.identity;
        board.told = !report.up && OutageTold(made, report);
        made.object->CarryShown(&board.shown);
        carry.boards.push_back(board);
    }
    return carry;
}

void CScoreboards::Repost(const ScoreboardCarry& carry)
{
    // One piece: no cycle may hand on part of it.
    KMutexLock lock(m_mutex);
    // A board that was not reached takes what follows as a board that is out does, also when its
    // line is up again now.
    for (MadeBoard& made : m_boards)
        if (const ScoreboardCarry::Board* carried = CarriedBoard(&carry, made.group))
            made.object->TakeShown(&carried->shown);
    if (carry.hasNextAthlete)
        SetNextAthlete(carry.nextAthlete);
    if (carry.hasDisplayNumber)
        SetDisplayNumber(carry.displayNumber);
    // Put back together: a board that admits several ends on the one posted last it shows, and
    // shows no other on the way. A post no board had been handed yet gets a pass of its own, so a
    // board up shows it when its settings do (a Find before a mark).
    const size_t shown = carry.posts.size() - std::min(carry.waiting, carry.posts.size());
    size_t messageAt = 0;
    unsigned madeBeforeMessage = 0;
    m_putBack = PutBack();
    m_putBack.from = m_pendingPosts.size();
    m_putBack.to = m_putBack.from;
    for (size_t i = 0; i < carry.posts.size(); ++i) {
        if (i == carry.messageAfter) {
            messageAt = m_pendingPosts.size();
            madeBeforeMessage = m_postsMade;
        }
        const ScoreboardCarry::Post& p = carry.posts[i];
        QueuePost(p.event.get(), p.round.get(), p.flight.get(), &p.refs, p.kind, p.context);
        if (i + 1 < carry.posts.size() && i < shown)
            m_putBack.to = m_pendingPosts.size();
    }
    if (carry.messageAfter >= carry.posts.size()) {
        messageAt = m_pendingPosts.size();
        madeBeforeMessage = m_postsMade;
    }
    SetMessages(carry.messages);
    if (!carry.message)
        return;
    m_messageRequested = true;
    m_messagePostCount = madeBeforeMessage;
    if (carry.messageWaiting || messageAt == m_pendingPosts.size()) {
        // Not handed on yet, or what the boards show last: every board gets it.
        m_messageRequest = true;
        m_messageAfter = messageAt;
    } else {
        // The boards up are past it already; a board that was out ends on it when nothing after it
        // is for it.
        m_putBack.awayMessage = true;
        m_putBack.messageAfter = messageAt;
    }
}

bool CScoreboards::Admits(const CVXScoreboardBase* object, int kind)
{
    if (!object->m_resultsModeNode || !object->m_resultsAllowNode)
        return false;
    const int mode = object->m_resultsModeNode->m_value;
    const int allow = object->m_resultsAllowNode->m_value;
    if (mode == 0)
        return false;
    if (kind == ScoreboardModeResults)
        return allow == 0 || allow == 2;
    if (kind == ScoreboardModeStandings)
        return allow == 1 || allow == 2;
    return false;
}

void CScoreboards::FreeSnapshot(CVXEvent*& event, CVXRound*& round, CVXFlight*& flight)
{
    // No object may keep a pointer into copies that are about to go.
    ForEachObject(m_objects, [&](CVXScoreboardBase* object) {
        if ((event && object->m_event == event) || (round && object->m_round == round) ||
            (flight && object->m_flight == flight)) {
            object->m_event = nullptr;
            object->m_round = nullptr;
            object->m_flight = nullptr;
            object->m_athleteRefs.RemoveAll();
        }
    });
    delete flight;
    delete round;
    delete event;
    event = nullptr;
    round = nullptr;
    flight = nullptr;
}

void CScoreboards::RequestInitialize()
{
    KMutexLock lock(m_mutex);
    m_initRequest = true;
    m_initAfter = m_pendingPosts.size();
}

void CScoreboards::RequestMessage()
{
    KMutexLock lock(m_mutex);
    m_messageRequest = true;
    m_messageAfter = m_pendingPosts.size();
    m_messageRequested = true;
    m_messagePostCount = m_postsMade;
}

void CScoreboards::PostResults(CVXEvent* event, CVXRound* round, CVXFlight* flight,
                               const CSortedArray<int>* references, int units, uint8_t wholeInch, int kind,
                               uint8_t flightFlag, uint8_t markFlag, uint8_t showNow, int attempt)
{
    ScoreboardPostContext context;
    context.units = units;
    context.wholeInch = wholeInch;
    context.flightFlag = flightFlag;
    context.markFlag = markFlag;
    context.showNow = showNow;
    context.attempt = attempt;
    PostResults(event, round, flight, references, kind, context);
}

void CScoreboards::PostResults(CVXEvent* event, CVXRound* round, CVXFlight* flight,
                               const CSortedArray<int>* references, int kind, const ScoreboardPostContext& context)
{
    QueuePost(event, round, flight, references, kind, context);
}

void CScoreboards::QueuePost(CVXEvent* event, CVXRound* round, CVXFlight* flight, const CSortedArray<int>* references,
                             int kind, const ScoreboardPostContext& context)
{
    if (!event || !round || !flight)
        return;
    KMutexLock lock(m_mutex);
    bool admitted = false;
    ForEachObject(m_objects, [&](CVXScoreboardBase* object) { admitted = admitted || Admits(object, kind); });
    if (!admitted)
        return;
    // Copied now, as the caller's model goes on changing; handed to the boards by the next cycle.
    PendingPost post;
    post.copy = ScoreboardPostCopy(*event, *round, *flight, references, kind, context);
    post.hasNextAthlete = m_hasNextAthlete;
    post.nextAthlete = m_nextAthlete;
    post.hasDisplayNumber = m_hasDisplayNumber;
    post.displayNumber = m_displayNumber;
    post.order = ++m_postsMade;
    m_pendingPosts.push_back(std::move(post));
}

void CScoreboards::ApplyPost(PendingPost& pending)
{
    ScoreboardPostCopy& post = pending.copy;
    ForEachObject(m_objects, [&](CVXScoreboardBase* object) {
        if (pending.hasNextAthlete)
            object->SetNextAthlete(pending.nextAthlete);
        if (pending.hasDisplayNumber)
            object->SetAttemptOverride(pending.displayNumber);
        if (Admits(object, post.kind))
            object->SetEventContext(post.context.units, post.context.markFlag, post.context.showNow, post.kind,
                                    post.context.flightFlag, post.context.wholeInch, post.context.attempt);
    });
    const bool results = post.kind == ScoreboardModeResults;
    if (results) {
        KeptPost& kept = m_latestByWay[WayShown(post.context)];
        kept.copy = std::make_unique<ScoreboardPostCopy>(*post.event, *post.round, *post.flight, &post.refs,
                                                         post.kind, post.context);
        kept.order = pending.order;
    }
    CVXEvent*& e = results ? m_resultsEvent : m_standingsEvent;
    CVXRound*& r = results ? m_resultsRound : m_standingsRound;
    CVXFlight*& f = results ? m_resultsFlight : m_standingsFlight;
    CSortedArray<int>& refs = results ? m_resultsRefs : m_standingsRefs;
    FreeSnapshot(e, r, f);
    e = post.event.release();
    r = post.round.release();
    f = post.flight.release();
    refs = post.refs;
    // Stamped as it reaches the boards: a board compares it with the stamp it showed last.
    e->StampTick();
    LatestPost& p = results ? m_resultsPost : m_standingsPost;
    p.posted = true;
    p.context = post.context;
    p.order = pending.order;
}

void CScoreboards::ClearSnapshots()
{
    KMutexLock lock(m_mutex);
    // Posts made before the boards were stopped are not shown after it; a request still goes.
    m_pendingPosts.clear();
    m_resendRequest = false;
    m_initAfter = 0;
    m_messageAfter = 0;
    FreeSnapshot(m_resultsEvent, m_resultsRound, m_resultsFlight);
    FreeSnapshot(m_standingsEvent, m_standingsRound, m_standingsFlight);
    m_resultsRefs.RemoveAll();
    m_standingsRefs.RemoveAll();
    m_resultsPost = LatestPost();
    m_standingsPost = LatestPost();
    for (KeptPost& kept : m_latestByWay)
        kept = KeptPost();
    m_putBack = PutBack();
    // A message request still waiting goes after the Stop: the boards show it then.
    m_messageRequested = m_messageRequest;
}

void CScoreboards::ForceResend()
{
    KMutexLock lock(m_mutex);
    // After the post it follows, when that one still waits for its cycle.
    if (!m_pendingPosts.empty()) {
        m_resendRequest = true;
        m_resendAfter = m_pendingPosts.size();
        return;
    }
    ForEachObject(m_objects, [](CVXScoreboardBase* object) { object->InvalidateDisplay(); });
}

// The boards render the posts still waiting with the values they were made with: a new value
// reaches them now only when none waits, and otherwise with the post it comes before.
void CScoreboards::SetNextAthlete(int reference)
{
    KMutexLock lock(m_mutex);
    m_hasNextAthlete = true;
    m_nextAthlete = reference;
    if (m_pendingPosts.empty())
        ForEachObject(m_objects, [&](CVXScoreboardBase* object) { object->SetNextAthlete(reference); });
}

void CScoreboards::SetDisplayNumber(int number)
{
    KMutexLock lock(m_mutex);
    m_hasDisplayNumber = true;
    m_displayNumber = number;
    if (m_pendingPosts.empty())
        ForEachObject(m_objects, [&](CVXScoreboardBase* object) { object->SetAttemptOverride(number); });
}

void CScoreboards::SetAthleteTimer(int first, int second)
{
    KMutexLock lock(m_mutex);
    ForEachObject(m_objects, [&](CVXScoreboardBase* object) {
        if (object->m_athleteTimerNode && object->m_athleteTimerNode->m_value)
            object->SetAthleteTimer(first, second, ScoreboardModeAthleteTimer);
    });
}

void CScoreboards::GetMessages(CString* out) const
{
    if (!out)
        return;
    for (KListItem* item = m_messages.GetHead(); item; item = item->GetNext())
        out->AppendFormat("%s\r\n", static_cast<MessageText*>(item)->m_text);
}

void CScoreboards::SetMessages(const CString& text)
{
    KMutexLock lock(m_mutex);
    m_messages.DeleteAll();
    for (const CString& line : SplitMessageLines(text))
        m_messages.Add(new MessageText(line));
}

void CScoreboards::Run(uint32_t tick)
{
    KMutexLock lock(m_mutex);
    if (!lock.Held())
        return;
    ++m_cycles;
    std::vector<PendingPost> pending;
    pending.swap(m_pendingPosts);
    // Passes for the boards not reached only (a carry put back): a board not reached when the cycle
    // begins takes all of them unseen, also when its link comes up within one of them, so that it
    // ends on what it shows of them, never on the first it met.
    const PutBack putBack = m_putBack;
    m_putBack = PutBack();
    if (putBack.Any())
        for (MadeBoard& made : m_boards) {
            ScoreboardLinkReport report;
            made.object->GetLinkReport(&report);
            if (!report.up && !made.object->IsHeld())
                Hold(made, true);
        }
    // One pass for the requests made before the first post waiting, if any, then one pass for each
    // post in the order they came, as if each had a cycle of its own.
    bool lost = false;
    for (size_t pass = 0; pass <= pending.size(); ++pass) {
        if (pass > 0)
            ApplyPost(pending[pass - 1]);
        if (m_resendRequest && m_resendAfter == pass) {
            m_resendRequest = false;
            ForEachObject(m_objects, [](CVXScoreboardBase* object) { object->InvalidateDisplay(); });
        }
        const bool init = m_initRequest && m_initAfter == pass;
        const bool message = m_messageRequest && m_messageAfter == pass;
        const bool awayMessage = putBack.awayMessage && putBack.messageAfter == pass;
        const bool nothingYet = pass == 0 ? !pending.empty() : putBack.WithNext(pass - 1) && pass < pending.size();
        if (nothingYet && !init && !message) {
            // A board known to be unreachable shows nothing on the way either; it takes the post as
            // one it is due to show, should it be the one it ends on.
            if (pass > 0 || awayMessage) {
                BoardPass away;
                away.posted = pass > 0;
                away.awayOnly = true;
                away.awayMessage = awayMessage;
                lost = UpdateBoards(tick, away) || lost;
            }
            continue;
        }
        BoardPass all;
        all.init = init;
        all.message = message;
        all.awayMessage = awayMessage;
        all.posted = !pending.empty();
        lost = UpdateBoards(tick, all) || lost;
    }
    // A value set after the last post reaches the boards now.
    if (!pending.empty())
        ForEachObject(m_objects, [&](CVXScoreboardBase* object) {
            if (m_hasNextAthlete)
                object->SetNextAthlete(m_nextAthlete);
            if (m_hasDisplayNumber)
                object->SetAttemptOverride(m_displayNumber);
        });
    m_initRequest = false;
    m_messageRequest = false;
    m_resendRequest = false;
    // A result went nowhere: wake the UI thread, which tells the official.
    if (lost) {
        m_tellDue = true;
        if (CWinApp* app = CWinApp::Current())
            app->Post(nullptr, WM_NULL, 0, 0);
    }
}

bool CScoreboards::UpdateBoards(uint32_t tick, const BoardPass& pass)
{
    WorkingSet results;
    results.Take(m_resultsEvent, m_resultsRound, m_resultsFlight, m_resultsRefs);
    WorkingSet standings;
    standings.Take(m_standingsEvent, m_standingsRound, m_standingsFlight, m_standingsRefs);
    bool lost = false;
    ForEachObject(m_objects, [&](CVXScoreboardBase* object) {
        ScoreboardLinkReport before;
        object->GetLinkReport(&before);
        MadeBoard* made = MadeFor(object);
        const bool held = object->IsHeld();
        // A board not reached now (away, or a network board still connecting) may be unreachable:
        // it takes the post unseen.
        if (pass.awayOnly && before.up && !held)
            return;
        const int mode = object->GetMode();
        if (mode == ScoreboardModeResults && Admits(object, ScoreboardModeResults))
            results.Hand(object);
        else if (mode == ScoreboardModeStandings && Admits(object, ScoreboardModeStandings))
            standings.Hand(object);
        if (pass.init)
            object->m_initRequested = 1;
        if (pass.message || (pass.awayMessage && (!before.up || held)))
            object->m_messagePending = 1;
        // Its first full update shows what it took unseen.
        if (held && !pass.awayOnly)
            object->HoldUnseen(false);
        object->m_hostTick = tick;
        object->Update();
        ScoreboardLinkReport after;
        object->GetLinkReport(&after);
        if (made)
            lost = TellsOutageNow(*made, pass, before, after) || lost;
    });
    standings.Release();
    results.Release();
    return lost;
}

// The way a board may be shown a results post, as its display settings decide.
CScoreboards::ShowWay CScoreboards::WayShown(const ScoreboardPostContext& context)
{
    if (context.showNow == ScoreboardShowIfAutomatic)
        return ShowWayIfAutomatic;
    if (context.showNow)
        return ShowWayAtOnce;
    return context.markFlag ? ShowWayAsMark : ShowWayAsNext;
}

void CScoreboards::Hold(MadeBoard& made, bool hold)
{
    made.object->HoldUnseen(hold);
}

CScoreboards::MadeBoard* CScoreboards::MadeFor(const CVXScoreboardBase* object)
{
    for (MadeBoard& made : m_boards)
        if (made.object == object)
            return &made;
    return nullptr;
}

// The telling belongs to what the official did: a box comes only inside a command (a result
// recorded, an athlete found with Find, the start before the window takes keys). An outage found in
// the cycle that hands on its post is told now, and so is one the board's side answers in the cycle
// after it (a connection the post's cycle began, refused). One found later (a network board's wait
// for an answer ending, a peer gone right after taking a frame) waits for the next result or Find,
// never a box that comes up by itself under whatever the official is typing.
bool CScoreboards::TellsOutageNow(MadeBoard& made, const BoardPass& pass, const ScoreboardLinkReport& before,
                                  const ScoreboardLinkReport& after)
{
    if (pass.posted && !after.up)
        made.answerCycle = m_cycles + 1;
    else if (after.up || made.answerCycle < m_cycles)
        made.answerCycle = 0;
    if (after.up || after.outage == before.outage)
        return false;
    // A message tells only a board that stopped reading: its port holds the message unsent.
    return pass.posted || made.answerCycle == m_cycles || (pass.message && after.fault == ScoreboardLinkStalled);
}
