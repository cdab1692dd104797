#include "links/CScoreboards.h"

#include "foundation/KRNode.h"
#include "links/ScoreboardConfig.h"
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

CScoreboards::CScoreboards(CreateScoreboardExport create, KRGroup* root, bool start)
{
    if (!root)
        root = ConfigRoot;
    if (create) {
        CString folder = ScoreboardScriptsFolder();
        for (KRGroup* group = NextScoreboardConfig(nullptr); group; group = NextScoreboardConfig(group)) {
            CVXScoreboardBase* object = create(root, &folder, this);
            if (!object)
                continue;
            if (object->Init(group)) {
                m_objects.Add(object);
                m_boardGroups.emplace_back(group, object);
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

bool CScoreboards::IsLinkUp(const KRGroup* group) const
{
    for (const auto& [made, object] : m_boardGroups)
        if (made == group)
            return object->IsLinkUp();
    return false;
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
}

void CScoreboards::ClearSnapshots()
{
    KMutexLock lock(m_mutex);
    FreeSnapshot(m_resultsEvent, m_resultsRound, m_resultsFlight);
    FreeSnapshot(m_standingsEvent, m_standingsRound, m_standingsFlight);
    m_resultsRefs.RemoveAll();
    m_standingsRefs.RemoveAll();
}

void CScoreboards::ForceResend()
{
    KMutexLock lock(m_mutex);
    ForEachObject(m_objects, [](CVXScoreboardBase* object) { object->InvalidateDisplay(); });
}

void CScoreboards::SetNextAthlete(int reference)
{
    KMutexLock lock(m_mutex);
    ForEachObject(m_objects, [&](CVXScoreboardBase* object) { object->SetNextAthlete(reference); });
}

void CScoreboards::SetDisplayNumber(int number)
{
    KMutexLock lock(m_mutex);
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

    ForEachObject(m_objects, [&](CVXScoreboardBase* object) {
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
    });

    standings.Release();
    results.Release();
    m_initRequest = false;
    m_messageRequest = false;
}
