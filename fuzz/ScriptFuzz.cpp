// A scoreboard script file loaded by a scoreboard object and every page of every section rendered
// against a distance event, a height event and no event at all, with and without the timer and a
// message: whatever the script says, rendering ends with bounded output.
#include <memory>
#include <string>

#include "foundation/KRNode.h"
#include "links/ScoreboardMessages.h"
#include "model/CAthlete.h"
#include "model/CVXEvent.h"
#include "model/CVXFlight.h"
#include "model/CVXRound.h"
#include "plugins/scoreboard/CVXScoreboard.h"
#include "fuzz/FuzzTarget.h"

namespace {

// Builds one event with one round and one flight of three athletes. Athlete a gets a+1 marks, so
// athletes 0, 1 and 2 hold one, two and three marks. Distance marks have values 7.45, 6.45 and
// 5.45, each with wind 1.2, while height marks carry attempt codes instead. The flight also gets
// two bar heights.
struct Competition {
    CVXEvent event{12};

    explicit Competition(EventTypeCode code)
    {
        event.m_name = "Long \\Jump %s";
        event.AddRound(2, 1);
        CVXRound& round = event.m_rounds[0];
        round.m_eventType = code;
        CVXFlight& flight = round.m_flights[0];
        flight.m_vertical.m_barHeights.Add(1.80);
        flight.m_vertical.m_barHeights.Add(1.85);
        for (int a = 0; a < 3; ++a) {
            CAthlete& athlete = flight.m_athletes[flight.AddAthlete()];
            athlete.m_id = CString::Formatted(u"%d", 100 + a);
            athlete.m_lastName = a == 1 ? CString(u"O\\He0Neil") : CString(u"Smith");
            athlete.m_firstName = u"Ann";
            athlete.m_affiliation = u"ABC Club \u00c5";
            athlete.m_status = static_cast<uint32_t>(a);
            athlete.m_order = a;
            for (int m = 0; m <= a; ++m) {
                CMark mark;
                if (code == EventHighJump) {
                    mark.m_attempts[0] = -2;
                    mark.m_attempts[1] = -3;
                } else {
                    mark.m_value = 7.45 - m;
                    mark.m_wind = 1.2;
                }
                athlete.m_marks.Add(mark);
            }
        }
        flight.m_references.Add(0);
        flight.m_references.Add(2);
    }
    CVXRound& Round() { return event.m_rounds[0]; }
    CVXFlight& Flight() { return Round().m_flights[0]; }
};

// Gives the render-context kind each section is rendered with. Any section not listed falls to the
// athlete-with-timer kind.
int KindOf(int section)
{
    switch (section) {
    case OVB_Initialization: return OVBKindInitialization;
    case OVB_StartList:
    case OVB_Started:
    case OVB_Results: return OVBKindAthlete;
    case OVB_Message: return OVBKindMessage;
    case OVB_StartListHeader:
    case OVB_StartListTrailer:
    case OVB_StartedHeader:
    case OVB_StartedTrailer:
    case OVB_ResultsHeader:
    case OVB_ResultsTrailer:
    case OVB_MessageHeader:
    case OVB_MessageTrailer: return OVBKindHeaderTrailer;
    default: return OVBKindAthleteTimer;
    }
}

} // namespace

VX_FUZZ_TARGET(script)
{
    // A function-local static, so the types are registered on the first input only.
    static const bool types = (KRRegisterTypes(), true);
    (void)types;
    const auto folder = vxfuzz::FreshFolder("script");
    vxfuzz::WriteFile(folder / "metric.ovb", data, size);

    KRegistry root;
    // The configuration holds one scoreboard group that names the script file and a code-set mode
    // taken from the input's length: odd sizes use 1, even sizes use 0.
    root.AddLine(CString("Scoreboards\\:="));
    KRGroup* group = static_cast<KRGroup*>(root.AddLine(CString("Scoreboards\\1\\:=")));
    group->AddLine(CString("MetricScript:String=metric.ovb"));
    group->AddLine(CString("CharMode:Int=") + CString(size % 2 ? "1" : "0"));
    auto board = std::make_unique<CVXScoreboard>(&root, CString::FromUtf8(folder.string()), nullptr);
    size_t sent = 0;
    // Counts the bytes instead of sending them, so the output of each render can be measured
    // against its bound.
    board->m_byteSink = [&sent](const uint8_t*, int count) { sent += static_cast<size_t>(count); };
    board->Init(group);
    board->LoadScript(true);
    board->SetAttemptOverride(-1);

    Competition distance(EventLongJump);
    Competition height(EventHighJump);
    MessageText message(CString(u"Wind \\5c legal\r\nsecond line"));
    // Each page of each section is rendered four times: variant 0 with the distance event, 1 with
    // the height event, 2 with no event but the message, and 3 with no event, the message and the
    // timer.
    for (int section = 0; section < OVB_SectionCount; ++section) {
        for (OVBPage* page = board->m_sections.FirstPage(section); page; page = page->NextPage()) {
            for (int variant = 0; variant < 4; ++variant) {
                OVBRenderContext context;
                context.page = page;
                context.kind = KindOf(section);
                Competition* c = variant == 0 ? &distance : variant == 1 ? &height : nullptr;
                if (c) {
                    context.event = &c->event;
                    context.round = &c->Round();
                    context.flight = &c->Flight();
                    // The variant also serves as the athlete index and the units value. Variant 0
                    // renders athlete 0 with units 0 and attempt 1; variant 1 renders athlete 1
                    // with units 1 and attempt -1. The next athlete is athlete 2 in both.
                    context.athlete = &c->Flight().m_athletes[variant];
                    context.next = &c->Flight().m_athletes[2];
                    context.units = variant;
                    context.attempt = variant == 0 ? 1 : -1;
                }
                context.hasTimer = variant == 3;
                context.timerValue = 65;
                context.message = variant >= 2 ? &message : nullptr;
                const size_t before = sent;
                board->RenderPage(context);
                // A line never sends more than the control codes may build (two bytes a character).
                size_t lines = 0;
                for (OVBLine* line = page->FirstLine(); line; line = OVBPage::NextLine(line))
                    ++lines;
                // For a page of 3 lines, the bound is (3 + 1) * 2 * 65536 = 524288 bytes.
                VX_FUZZ_CHECK(sent - before <= (lines + 1) * 2 * 65536);
            }
        }
    }
}
