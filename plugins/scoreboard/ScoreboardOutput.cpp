// The results and standings pages of the update cycle, and the sections around them.
#include "plugins/scoreboard/CVXScoreboard.h"

#include "foundation/KRNode.h"
#include "foundation/KX.h"
#include "plugins/api/ScoreboardHost.h"
#include "model/CAthlete.h"
#include "model/CVXEvent.h"
#include "model/CVXFlight.h"
#include "model/CVXRound.h"

namespace {

bool Reached(uint32_t tick, uint32_t time) { return static_cast<int32_t>(tick - time) >= 0; }

// The flight of a reference in the round copy, by its flight byte; null when out of range.
CVXFlight* FlightOf(CVXRound* round, int reference)
{
    if (!round || reference < 0)
        return nullptr;
    const int index = (reference >> 8) & 0xFF;
    return index < round->m_flights.GetSize() ? &round->m_flights[index] : nullptr;
}

CAthlete* AthleteIn(CVXFlight* flight, int index)
{
    if (!flight || index < 0 || index >= flight->m_athletes.GetSize())
        return nullptr;
    return &flight->m_athletes[index];
}

CAthlete* AthleteOf(CVXRound* round, int reference)
{
    return reference < 0 ? nullptr : AthleteIn(FlightOf(round, reference), reference & 0xFF);
}

} // namespace

bool CVXScoreboard::Started() const
{
    const bool distance = IsDistanceEvent(m_round->m_eventType);
    for (const CAthlete& a : m_flight->m_athletes) {
        if (distance) {
            if (a.m_marks.GetSize() > 0)
                return true;
            continue;
        }
        for (const CMark& m : a.m_marks)
            for (int32_t code : m.m_attempts)
                if (code == AttemptClear || code == AttemptMiss)
                    return true;
    }
    return false;
}

// A distance result whose first listed athlete shows a pass, foul or no mark is not shown again
// in the other units.
bool CVXScoreboard::FirstShownMarkRefuses() const
{
    if (!IsDistanceEvent(m_round->m_eventType) || m_athleteRefs.GetSize() == 0)
        return false;
    CAthlete* first = AthleteOf(m_round, m_athleteRefs[0]);
    if (!first || first->m_marks.GetSize() == 0)
        return false;
    if (m_attempt < 0 || m_attempt >= first->m_marks.GetSize())
        return false;
    const double v = first->m_marks[m_attempt].m_value;
    return v == MarkPass || v == MarkNoMark || v == MarkFoul;
}

void CVXScoreboard::SwitchUnits()
{
    m_units = m_units == 1 ? 0 : 1;
}

// What one paging pass works from: the page shown before it and the settings read at its start.
struct CVXScoreboard::PagingPass {
    int body = OVB_Results;
    int previousSection = -1;
    OVBPage* oldPage = nullptr;
    int oldIndex = -1;
    bool distance = false;
    uint32_t tick = 0;
    bool autoConvert = false;
    uint32_t waitTime = 0;
    bool behindMessage = false; // the result is taken as shown, and not sent
    bool sent = false;
};

void CVXScoreboard::PageResults()
{
    if (!m_event || !m_round || !m_flight)
        return;
    PagingPass pass;
    if (m_link.TakeResultsBehindMessage()) {
        // The message sent last stays: the result posted before it is not sent over it. It counts
        // as shown, on the page it would have had, so the paging goes on from that page as on a
        // board that showed it (a board back on the line has no page left to go on from).
        if (m_lastStamp == m_event->m_changeStamp)
            return;
        pass.behindMessage = true;
        // Nor is it shown later in the other units: the board never showed it (a board that
        // converts stays on the message through Preferences OK).
        m_converted = true;
    }
    const bool reshow = m_link.TakeReshow();
    pass.distance = IsDistanceEvent(m_round->m_eventType);
    pass.tick = m_hostTick;
    pass.body = ResultsBody();
    pass.previousSection = m_section;
    if (pass.body == pass.previousSection) {
        pass.oldPage = m_pageItem;
        pass.oldIndex = m_pageIndex;
    }
    m_section = pass.body;
    m_pageItem = m_sections.FirstPage(pass.body);
    m_pageIndex = 0;

    pass.autoConvert = BoolSetting(m_autoConvertNode);
    pass.waitTime = static_cast<uint32_t>(IntSetting(m_autoConvertWaitTimeNode, 0));
    const bool timed = (!m_pageModeNode || m_pageModeNode->m_value == 1) && (!m_pageTimeNode || m_pageTimeNode->m_value > 0);
    const int stamp = m_event->m_changeStamp;
    if (timed)
        PageTimed(pass, stamp);
    else
        PageUntimed(pass, stamp);
    if (reshow && !pass.sent)
        SendResults(pass);
}

// Standings before the first attempt, and results whose shown athlete has no mark yet, show the start list.
int CVXScoreboard::ResultsBody() const
{
    if (m_mode == ScoreboardModeStandings)
        return Started() ? OVB_Results : OVB_StartList;
    if (m_mode == ScoreboardModeResults) {
        CAthlete* shown = (m_pageIndex >= 0 && m_pageIndex < m_athleteRefs.GetSize())
                              ? AthleteOf(m_round, m_athleteRefs[m_pageIndex]) : nullptr;
        if (!shown || m_attempt < 0 || m_attempt >= shown->m_marks.GetSize() ||
            shown->m_marks[m_attempt].m_value == MarkNoMark)
            return OVB_StartList;
    }
    return OVB_Results;
}

void CVXScoreboard::RestorePage(const PagingPass& pass)
{
    m_pageItem = pass.oldPage;
    m_pageIndex = pass.oldIndex;
}

int CVXScoreboard::PagingLimit() const
{
    int limit = m_athleteRefs.GetSize();
    const int pageMax = IntSetting(m_pageMaxNode, -1);
    if (pageMax >= 0 && pageMax < limit)
        limit = pageMax;
    return limit;
}

// Showing the last page arms the conversion; the wait runs from the moment it is first shown.
void CVXScoreboard::ArmConversion(const PagingPass& pass)
{
    if (m_mode == ScoreboardModeResults && pass.autoConvert && !m_converted && (!m_pageItem || !m_pageItem->NextPage())) {
        m_convertPending = true;
        if (m_convertTime == 0)
            m_convertTime = pass.tick + pass.waitTime;
    }
}

// Without timed paging every post is sent once; a converting board shows the other units after the wait.
void CVXScoreboard::PageUntimed(PagingPass& pass, int stamp)
{
    if (stamp != m_lastStamp) {
        SendResults(pass);
        return;
    }
    if (pass.autoConvert && m_mode == ScoreboardModeResults && m_markFlag && !m_converted) {
        if (pass.distance && FirstShownMarkRefuses()) {
            m_converted = true;
            RestorePage(pass);
            return;
        }
        if (m_convertTime == 0)
            m_convertTime = pass.tick + pass.waitTime;
        if (Reached(pass.tick, m_convertTime)) {
            m_converted = true;
            SwitchUnits();
            LoadScript(false);
            m_pageItem = m_sections.FirstPage(pass.body);
            SendResults(pass);
            return;
        }
    }
    RestorePage(pass);
}

void CVXScoreboard::PageTimed(PagingPass& pass, int stamp)
{
    if (m_pagingStopped) {
        RestorePage(pass);
        // A resend asked for shows the page the paging ended on again.
        if (m_lastStamp == -1)
            SendResults(pass);
        return;
    }
    const int limit = PagingLimit();
    const uint32_t pageTime = static_cast<uint32_t>(IntSetting(m_pageTimeNode, 5));
    if (m_lastStamp == -1) {
        m_nextPageTime = pass.tick + pageTime;
        ArmConversion(pass);
        SendResults(pass);
        return;
    }
    if (stamp != m_lastStamp) {
        // A new post is sent at once, on the page that was showing.
        m_nextPageTime = pass.tick + pageTime;
        if (pass.oldIndex >= 0 && pass.oldIndex < limit) {
            m_pageIndex = pass.oldIndex;
            if (pass.oldPage)
                m_pageItem = pass.oldPage;
        }
        ArmConversion(pass);
        SendResults(pass);
        return;
    }
    const bool converting = m_convertTime != 0 && Reached(pass.tick, m_convertTime);
    const bool turn = m_convertPending ? converting : Reached(pass.tick, m_nextPageTime);
    if (!turn) {
        RestorePage(pass);
        return;
    }
    m_nextPageTime = pass.tick + pageTime;
    OVBPage* nextPage = pass.oldPage ? pass.oldPage->NextPage() : nullptr;
    if (!nextPage && m_mode == ScoreboardModeResults && pass.autoConvert && !ConvertAtLastPage(pass, converting, nextPage)) {
        RestorePage(pass);
        return;
    }
    TurnPage(pass, nextPage, limit);
    ArmConversion(pass);
    if (pass.body == pass.previousSection && m_pageIndex == pass.oldIndex && m_pageItem == pass.oldPage)
        return;
    SendResults(pass);
}

// Past the last page a converting board either stops paging or, once the wait is over, shows the
// other units from the first page. False when paging stops.
bool CVXScoreboard::ConvertAtLastPage(PagingPass& pass, bool converting, OVBPage*& nextPage)
{
    if (m_converted) {
        m_pagingStopped = true;
    } else if (!m_markFlag || (pass.distance && FirstShownMarkRefuses())) {
        m_converted = true;
        m_pagingStopped = true;
    } else if (converting) {
        m_converted = true;
        SwitchUnits();
        const int loadedBefore = m_loadedKind;
        LoadScript(false);
        if (m_loadedKind != loadedBefore)
            pass.oldPage = nullptr; // the old pages went with the old script
        nextPage = m_sections.FirstPage(pass.body);
        m_pagingStopped = false;
        m_convertPending = false;
    }
    return !m_pagingStopped;
}

// The next page of the same athletes, or else the first page of the next group of them.
void CVXScoreboard::TurnPage(const PagingPass& pass, OVBPage* nextPage, int limit)
{
    if (nextPage && pass.oldIndex >= 0 && pass.oldIndex < limit) {
        m_pageIndex = pass.oldIndex;
        m_pageItem = nextPage;
    } else if (pass.oldIndex != -1) {
        const int step = m_pageSizeNode ? std::max(m_pageSizeNode->m_value, 0) : 1;
        const int index = pass.oldIndex + step;
        m_pageIndex = index < limit ? index : 0;
        m_pageItem = m_sections.FirstPage(pass.body);
    }
}

void CVXScoreboard::SendResults(PagingPass& pass)
{
    pass.sent = true;
    if (!pass.behindMessage)
        m_link.ResultShown();
    const bool newPost = m_lastStamp != m_event->m_changeStamp;
    m_lastStamp = m_event->m_changeStamp;
    if (newPost || !m_link.Shown())
        KeepShownPost();
    m_link.ShownOnPage(m_pageIndex, m_pageItem ? m_pageItem->Number() : -1);
    if (pass.behindMessage)
        return;
    if (m_link.Unseen()) {
        // Still to be shown once the board is back.
        if (newPost)
            m_link.Missed();
        return;
    }
    SendResultsFrame(pass.body);
}

void CVXScoreboard::SendResultsFrame(int body)
{
    const bool timed = (!m_pageModeNode || m_pageModeNode->m_value == 1) && (!m_pageTimeNode || m_pageTimeNode->m_value > 0);
    const bool pageRows = !m_pageModeNode || m_pageModeNode->m_value == 1;
    int limit = -1;
    if (timed) {
        const int pageMax = IntSetting(m_pageMaxNode, -1);
        limit = pageMax >= 0 ? std::min(pageMax, m_athleteRefs.GetSize()) : m_athleteRefs.GetSize();
    }
    SendSection(body - 2);
    SendAthleteLines(m_athleteRefs, m_pageIndex, pageRows ? IntSetting(m_pageSizeNode, 1) : -1, limit, m_attempt,
                     m_pageItem);
    SendSection(body - 1);
}

ScoreboardShownPost::ScoreboardShownPost() = default;
ScoreboardShownPost::~ScoreboardShownPost() = default;

CVXScoreboard::PostState CVXScoreboard::CurrentPostState() const
{
    PostState state;
    state.event = m_event;
    state.round = m_round;
    state.flight = m_flight;
    state.refs = m_athleteRefs;
    state.rendering = *this;
    return state;
}

void CVXScoreboard::SetPostState(const PostState& state)
{
    m_event = state.event;
    m_round = state.round;
    m_flight = state.flight;
    m_athleteRefs = state.refs;
    static_cast<CVXScoreboardRendering&>(*this) = state.rendering;
}

void CVXScoreboard::KeepShownPost()
{
    auto kept = std::make_unique<ShownPost>();
    kept->event = std::make_unique<CVXEvent>(*m_event);
    kept->round = std::make_unique<CVXRound>(*m_round);
    kept->flight = std::make_unique<CVXFlight>(*m_flight);
    kept->state = CurrentPostState();
    kept->state.event = kept->event.get();
    kept->state.round = kept->round.get();
    kept->state.flight = kept->flight.get();
    m_link.KeepShown(std::move(kept));
}

void CVXScoreboard::ReshowShownPost()
{
    // Only while the host has a post: after the boards were stopped nothing older comes back.
    const ShownPost* shown = m_link.Shown();
    if (!shown || !m_event || !m_round || !m_flight)
        return;
    m_link.TakeReshow();
    // Rendered as it was, then everything back as the latest post set it.
    const PostState latest = CurrentPostState();
    const int latestSection = m_section;
    OVBPage* const latestPage = m_pageItem;
    SetPostState(shown->state);
    const int loadedBefore = m_loadedKind;
    const CString scriptBefore = m_scriptFile;
    try {
        LoadScript(false);
        const int body = ResultsBody();
        m_section = body;
        // On the page the paging was on when the post was last shown, as on the boards that stayed.
        m_pageItem = m_sections.FirstPage(body);
        for (OVBPage* page = m_pageItem; page; page = page->NextPage())
            if (page->Number() == shown->pageNumber) {
                m_pageItem = page;
                break;
            }
        m_link.ResultShown();
        SendResultsFrame(body);
    } catch (const KX&) {
    }
    SetPostState(latest);
    m_section = latestSection;
    // Another script for it means the pages shown before went with the script parsed again.
    const bool reparsed = m_loadedKind != loadedBefore || m_scriptFile != scriptBefore;
    LoadScript(false);
    m_pageItem = reparsed ? nullptr : latestPage;
}

void CVXScoreboard::SendAthleteLines(const CSortedArray<int>& refs, int first, int rows, int limit, int attempt,
                                     OVBPage* page)
{
    OVBRenderContext context;
    context.kind = OVBKindAthlete;
    context.page = page;
    context.event = m_event;
    context.round = m_round;
    context.units = m_units;
    context.attempt = attempt;

    int index = first;
    auto reachable = [&](int i) { return i >= 0 && !(limit >= 0 && i >= limit) && i < refs.GetSize(); };
    CAthlete* athlete = reachable(index) ? AthleteOf(m_round, refs[index]) : nullptr;
    CVXFlight* flight = reachable(index) ? FlightOf(m_round, refs[index]) : nullptr;
    CAthlete* next = (m_nextAthlete >= 0 && flight) ? AthleteIn(flight, m_nextAthlete & 0xFF) : nullptr;

    for (int row = 0; rows < 0 ? athlete != nullptr : row < rows; ++row) {
        m_registers[0] = row;
        context.athlete = athlete;
        context.flight = athlete ? flight : m_flight;
        context.next = next;
        RenderPage(context);
        if (athlete) {
            ++index;
            if (reachable(index)) {
                athlete = AthleteOf(m_round, refs[index]);
                flight = FlightOf(m_round, refs[index]);
            } else {
                athlete = nullptr;
            }
        }
    }
}

void CVXScoreboard::SendSection(int number)
{
    KSparseArray* section = m_sections.Get(number);
    if (!section)
        return;
    OVBPage* page = nullptr;
    if (m_pageItem)
        page = static_cast<OVBPage*>(section->GetAt(m_pageItem->Number()));
    if (!page)
        page = static_cast<OVBPage*>(section->GetHead());
    OVBRenderContext context;
    context.kind = OVBKindEvent;
    context.page = page;
    if (!m_messagePending) {
        context.event = m_event;
        context.round = m_round;
        context.flight = m_flight;
    }
    RenderPage(context);
}

void CVXScoreboard::SendInitialization()
{
    OVBRenderContext context;
    context.kind = OVBKindInitialization;
    context.page = m_sections.FirstPage(OVB_Initialization);
    RenderPage(context);
}

void CVXScoreboard::SendHeaderTrailer(int section)
{
    OVBRenderContext context;
    context.kind = OVBKindHeaderTrailer;
    context.page = m_sections.FirstPage(section);
    RenderPage(context);
}

void CVXScoreboard::SendMessage(int first, int count)
{
    SendHeaderTrailer(OVB_MessageHeader);
    SendMessageLines(first, count, OVB_Message);
    SendHeaderTrailer(OVB_MessageTrailer);
}

void CVXScoreboard::SendMessageLines(int first, int count, int section)
{
    OVBRenderContext context;
    context.kind = OVBKindMessage;
    context.page = m_sections.FirstPage(section);
    MessageText* line = m_host ? m_host->MessageAt(first) : nullptr;
    for (int row = 0; count < 0 ? line != nullptr : row < count; ++row) {
        m_registers[0] = row;
        context.message = line;
        RenderPage(context);
        line = (m_host && line) ? m_host->NextMessage(line) : nullptr;
    }
}

void CVXScoreboard::SendTimer()
{
    OVBRenderContext context;
    context.kind = OVBKindAthleteTimer;
    context.page = m_sections.FirstPage(OVB_TimeRunning);
    context.hasTimer = true;
    context.timerValue = static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(m_timerValue[1])) << 32) |
                                              static_cast<uint32_t>(m_timerValue[0]));
    context.units = 0;
    context.attempt = 0;
    RenderPage(context);
}
