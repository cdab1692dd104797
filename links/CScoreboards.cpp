#include "links/CScoreboards.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "foundation/KRNode.h"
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

const ScoreboardCarry::Board* CarriedBoard(const ScoreboardCarry* carry, const KRGroup* group)
{
    if (!carry)
        return nullptr;
    for (const ScoreboardCarry::Board& board : carry->boards)
        if (board.group == group && board.link == LinkText(group))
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
                m_boardGroups.emplace_back(group, object);
                // The same outage goes on: the official who was told is not told again.
                ScoreboardLinkReport report;
                object->GetLinkReport(&report);
                m_toldOutage.push_back(carried && carried->told && !report.up ? report.outage : 0);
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
    m_boardGroups.clear();
    m_toldOutage.clear();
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
        theScoreboards->SendPending(kExitSendMs);
    DeleteHost();
}

void CScoreboards::SendPending(uint32_t boundMs)
{
    Stop();
    const uint32_t start = KGetTickCount();
    for (;;) {
        Run(KGetTickCount());
        bool pending = false;
        {
            KMutexLock lock(m_mutex);
            ForEachObject(m_objects,
                          [&](CVXScoreboardBase* object) { pending = object->HasPendingOutput() || pending; });
        }
        if (!pending || KGetTickCount() - start >= boundMs)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPeriodMs / 5));
    }
}

bool CScoreboards::IsLinkUp(const KRGroup* group) const
{
    for (const auto& [made, object] : m_boardGroups)
        if (made == group)
            return object->IsLinkUp();
    return false;
}

bool CScoreboards::GetLinkReport(const KRGroup* group, ScoreboardLinkReport& report) const
{
    for (const auto& [made, object] : m_boardGroups)
        if (made == group) {
            object->GetLinkReport(&report);
            return true;
        }
    return false;
}

std::vector<UnreachableBoard> CScoreboards::TakeUntoldOutages()
{
    std::vector<UnreachableBoard> boards;
    for (size_t i = 0; i < m_boardGroups.size(); ++i) {
        const auto& [group, object] = m_boardGroups[i];
        UnreachableBoard board;
        object->GetLinkReport(&board.report);
        if (board.report.up || board.report.fault == ScoreboardLinkReachable || board.report.outage == 0 ||
            board.report.outage == m_toldOutage[i])
            continue;
        m_toldOutage[i] = board.report.outage;
        board.name = const_cast<KRGroup*>(group)->GetString(u"Name");
        board.link = LinkText(group);
        boards.push_back(board);
    }
    return boards;
}

ScoreboardCarry CScoreboards::TakeCarry() const
{
    ScoreboardCarry carry;
    KMutexLock lock(m_mutex);
    auto take = [&](const ScoreboardPostParams& p, int kind, CVXEvent* e, CVXRound* r, CVXFlight* f,
                    const CSortedArray<int>& refs) {
        if (!p.posted || !e || !r || !f)
            return;
        ScoreboardCarry::Post post;
        post.event = std::make_unique<CVXEvent>(*e);
        post.round = std::make_unique<CVXRound>(*r);
        post.flight = std::make_unique<CVXFlight>(*f);
        post.refs = refs;
        post.kind = kind;
        post.params = p;
        carry.posts.push_back(std::move(post));
    };
    take(m_standingsPost, ScoreboardModeStandings, m_standingsEvent, m_standingsRound, m_standingsFlight,
         m_standingsRefs);
    take(m_resultsPost, ScoreboardModeResults, m_resultsEvent, m_resultsRound, m_resultsFlight, m_resultsRefs);
    std::sort(carry.posts.begin(), carry.posts.end(),
              [](const ScoreboardCarry::Post& a, const ScoreboardCarry::Post& b) {
                  return a.params.order < b.params.order;
              });
    carry.hasNextAthlete = m_hasNextAthlete;
    carry.nextAthlete = m_nextAthlete;
    carry.hasDisplayNumber = m_hasDisplayNumber;
    carry.displayNumber = m_displayNumber;
    for (size_t i = 0; i < m_boardGroups.size(); ++i) {
        const auto& [group, object] = m_boardGroups[i];
        ScoreboardLinkReport report;
        object->GetLinkReport(&report);
        ScoreboardCarry::Board board;
        board.group = group;
        board.link = LinkText(group);
        board.identity = report.identity;
        board.told = !report.up && report.outage != 0 && report.outage == m_toldOutage[i];
        carry.boards.push_back(board);
    }
    return carry;
}

void CScoreboards::Repost(const ScoreboardCarry& carry)
{
    if (carry.hasNextAthlete)
        SetNextAthlete(carry.nextAthlete);
    if (carry.hasDisplayNumber)
        SetDisplayNumber(carry.displayNumber);
    for (const ScoreboardCarry::Post& p : carry.posts)
        PostResults(p.event.get(), p.round.get(), p.flight.get(), &p.refs, p.params.units, p.params.wholeInch,
                    p.kind, p.params.flightFlag, p.params.markFlag, p.params.showNow, p.params.attempt);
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
}

void CScoreboards::RequestMessage()
{
    KMutexLock lock(m_mutex);
    m_messageRequest = true;
}

void CScoreboards::PostResults(CVXEvent* event, CVXRound* round, CVXFlight* flight,
                               const CSortedArray<int>* references, int units, uint8_t wholeInch, int kind,
                               uint8_t flightFlag, uint8_t markFlag, uint8_t showNow, int attempt)
{
    if (!event || !round || !flight)
        return;
    KMutexLock lock(m_mutex);
    bool admitted = false;
    ForEachObject(m_objects, [&](CVXScoreboardBase* object) {
        if (!Admits(object, kind))
            return;
        object->SetEventContext(units, markFlag, showNow, kind, flightFlag, wholeInch, attempt);
        admitted = true;
    });
    if (!admitted)
        return;
    // Made once per post, as every admitting object shows the same copies.
    const bool results = kind == ScoreboardModeResults;
    CVXEvent*& e = results ? m_resultsEvent : m_standingsEvent;
    CVXRound*& r = results ? m_resultsRound : m_standingsRound;
    CVXFlight*& f = results ? m_resultsFlight : m_standingsFlight;
    CSortedArray<int>& refs = results ? m_resultsRefs : m_standingsRefs;
    FreeSnapshot(e, r, f);
    e = new CVXEvent(*event);
    r = new CVXRound(*round);
    f = new CVXFlight(*flight);
    refs.RemoveAll();
    if (references)
        for (int i = 0; i < references->GetSize(); ++i)
            refs.Add((*references)[i]);
    e->StampTick();
    ScoreboardPostParams& p = results ? m_resultsPost : m_standingsPost;
    p.posted = true;
    p.units = units;
    p.wholeInch = wholeInch;
    p.flightFlag = flightFlag;
    p.markFlag = markFlag;
    p.showNow = showNow;
    p.attempt = attempt;
    p.order = ++m_postCount;
}

void CScoreboards::ClearSnapshots()
{
    KMutexLock lock(m_mutex);
    FreeSnapshot(m_resultsEvent, m_resultsRound, m_resultsFlight);
    FreeSnapshot(m_standingsEvent, m_standingsRound, m_standingsFlight);
    m_resultsRefs.RemoveAll();
    m_standingsRefs.RemoveAll();
    m_resultsPost = ScoreboardPostParams();
    m_standingsPost = ScoreboardPostParams();
}

void CScoreboards::ForceResend()
{
    KMutexLock lock(m_mutex);
    ForEachObject(m_objects, [](CVXScoreboardBase* object) { object->InvalidateDisplay(); });
}

void CScoreboards::SetNextAthlete(int reference)
{
    KMutexLock lock(m_mutex);
    m_hasNextAthlete = true;
    m_nextAthlete = reference;
    ForEachObject(m_objects, [&](CVXScoreboardBase* object) { object->SetNextAthlete(reference); });
}

void CScoreboards::SetDisplayNumber(int number)
{
    KMutexLock lock(m_mutex);
    m_hasDisplayNumber = true;
    m_displayNumber = number;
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
    WorkingSet results;
    results.Take(m_resultsEvent, m_resultsRound, m_resultsFlight, m_resultsRefs);
    WorkingSet standings;
    standings.Take(m_standingsEvent, m_standingsRound, m_standingsFlight, m_standingsRefs);

    const bool posted = m_postCount != m_cyclePostCount;
    m_cyclePostCount = m_postCount;
    bool lost = false;
    ForEachObject(m_objects, [&](CVXScoreboardBase* object) {
        ScoreboardLinkReport before;
        object->GetLinkReport(&before);
        const int mode = object->GetMode();
        if (mode == ScoreboardModeResults && Admits(object, ScoreboardModeResults))
            results.Hand(object);
        else if (mode == ScoreboardModeStandings && Admits(object, ScoreboardModeStandings))
            standings.Hand(object);
        if (m_initRequest)
            object->m_initRequested = 1;
        if (m_messageRequest)
            object->m_messagePending = 1;
        object->m_hostTick = tick;
        object->Update();
        ScoreboardLinkReport after;
        object->GetLinkReport(&after);
        if (!after.up && after.outage != before.outage)
            lost = true;
    });
    // The result just posted went nowhere: wake the UI thread, which tells the official.
    if (posted && lost) {
        m_tellDue = true;
        if (CWinApp* app = CWinApp::Current())
            app->Post(nullptr, WM_NULL, 0, 0);
    }

    standings.Release();
    results.Release();
    m_initRequest = false;
    m_messageRequest = false;
}
