// Rendering a script page: each line names a record kind and a field; the field's value is placed
// into the line's text, the control codes run, and the result goes to the board.
#include "plugins/scoreboard/CVXScoreboard.h"

#include "foundation/KRNode.h"
#include "plugins/api/ScoreboardHost.h"
#include "model/CAthlete.h"
#include "model/CVXEvent.h"
#include "model/CVXFlight.h"
#include "model/CVXRound.h"
#include "plugins/scoreboard/LineFormat.h"
#include "plugins/scoreboard/ScoreboardCodes.h"

namespace {

// Shared by every object of the module; only the host thread renders.
CString theFieldValue;
// Holds the line once the field value is placed in it; theFieldValue is then reused to receive the
// control-code output, so both are emptied at the start of each line.
CString theLineText;

// Returns "0" rather than empty text when formatting gives nothing.
CString NumberText(int value)
{
    CString text = CString::Formatted("%ld", value);
    return text.IsEmpty() ? CString("0") : text;
}

// Fixed-width padding for cells with nothing to show; callers use 38, 34, 30 or 29 blanks so a
// column keeps its width.
CString Blanks(int n) { return CString(u' ', n); }

} // namespace

void CVXScoreboard::ApplyControlCodes(const CString& input, CString& output)
{
    // The final flag is true when the character mode setting is 0, which is also its default when
    // the setting is absent.
    ScoreboardCodes::ApplyControlCodes(input, output, m_registers, IntSetting(m_charModeNode, 0) == 0);
}

// Each line begins with a code: below 16 it is the field for the context's kind; 16 or more names
// the kind itself, and a second code gives the field. Lines whose codes do not parse, or whose
// kind is out of range or one of the nothing kinds, produce no output.
void CVXScoreboard::RenderPage(const OVBRenderContext& context)
{
    if (!context.page)
        return;
    // Stays true without a timer, so timer lines are never sent then; with one, a line is sent
    // only when the timer is set and its text differs from the last text formatted.
    bool timerSuppressed = true;
    if (context.hasTimer) {
        const CString text = LineFormat::FormatTimer(context.timerValue);
        timerSuppressed = !m_timerSet || text == m_lastTimerText;
        // Updated even when suppressed, so an unchanged value keeps being suppressed on the
        // following calls.
        m_lastTimerText = text;
        m_registers[0] = 0;
    }
    const CString timerText = context.hasTimer ? m_lastTimerText : CString();

    for (OVBLine* line = context.page->FirstLine(); line; line = OVBPage::NextLine(line)) {
        const CString& text = line->m_text;
        int pos = 0;
        int first = 0;
        if (!ScoreboardCodes::ParseCode(text, pos, first))
            continue;
        int kind = context.kind;
        int field = first;
        // For example, a line whose first code is 3 has field 3 of the context's kind, while a
        // first code of 16 or more makes the next code the field.
        if (first >= 16) {
            kind = first;
            if (!ScoreboardCodes::ParseCode(text, pos, field))
                continue;
        }
        theLineText.Empty();
        theFieldValue.Empty();
        if (kind < OVBKindInitialization || kind > OVBKindNothingToo)
            continue;
        if (kind == OVBKindNothing || kind == OVBKindNothingToo)
            continue;

        // For timer lines only field 1 carries the timer text; any other field places an empty
        // value.
        if (kind == OVBKindAthleteTimer)
            theFieldValue = field == 1 ? timerText : CString();
        else
            FieldValue(context, kind, field, theFieldValue);

        const CString body = text.Mid(pos);
        // Field 0 sends the text after the codes as it stands, still passing it through the
        // control codes.
        if (field == 0)
            theLineText = body;
        else
            theLineText = LineFormat::FormatLine(body, theFieldValue, true);

        // Cleared here because ApplyControlCodes writes its result into this buffer.
        theFieldValue.Empty();
        ApplyControlCodes(theLineText, theFieldValue);
        // Suppressed timer lines are formatted but not sent.
        if (kind == OVBKindAthleteTimer && timerSuppressed)
            continue;
        SendText(theFieldValue);
    }
}

// Initialization, header/trailer and any other kinds fall to the default and leave the value
// empty.
void CVXScoreboard::FieldValue(const OVBRenderContext& context, int kind, int field, CString& value)
{
    value.Empty();
    if (field == 0)
        return;
    switch (kind) {
    case OVBKindMessage:
        if (field == 1 && context.message)
            value = context.message->m_text;
        break;
    case OVBKindEvent:
        EventField(context, field, value);
        break;
    case OVBKindAthlete:
        AthleteField(context, field, value);
        break;
    default:
        break;
    }
}

void CVXScoreboard::EventField(const OVBRenderContext& context, int field, CString& value)
{
    // Without an event every event field stays empty, even those that do not read it.
    if (!context.event)
        return;
    switch (field) {
    case 1:
        value = m_unofficialText;
        break;
    case 2:
        value = context.event->m_name;
        break;
    case 4:
        value = NumberText(context.event->m_number);
        break;
    case 5:
        if (context.round)
            value = NumberText(context.round->m_number);
        break;
    case 6:
        if (context.flight)
            value = context.flight->m_number == FinalFlightNumber ? CString("Fin") : NumberText(context.flight->m_number);
        break;
    case 7:
        if (context.flight)
            value = context.flight->m_units != 0 ? ConfigText("\\Strings\\General\\English", "English")
                                                 : ConfigText("\\Strings\\General\\Metric", "Metric");
        break;
    case 8:
        if (context.round)
            value = IsHeightEvent(context.round->m_eventType) ? ConfigText("\\Strings\\General\\Vertical", "Vertical")
                                                              : ConfigText("\\Strings\\General\\Horizontal", "Horizontal");
        break;
    case 9:
        // Bar heights are listed for height events only, comma-separated with two decimals, e.g.
        // 1.8 and 1.85 give "1.80,1.85".
        if (context.round && context.flight && IsHeightEvent(context.round->m_eventType)) {
            const auto& heights = context.flight->m_vertical.m_barHeights;
            for (int i = 0; i < heights.GetSize(); ++i) {
                if (i > 0)
                    value += u',';
                value.AppendFormat("%.02lf", heights[i]);
            }
        }
        break;
    default:
        break;
    }
}

namespace {

// With the first name included, one blank separates it from the last name, and none is added when
// the first name is empty.
CString NameText(const CAthlete& a, bool includeFirst)
{
    if (!includeFirst)
        return a.m_lastName;
    CString name = a.m_firstName;
    if (!name.IsEmpty())
        name += u' ';
    name += a.m_lastName;
    return name;
}

CString AffiliationText(const CAthlete& a, bool abbreviate)
{
    // Abbreviation keeps the last four characters, e.g. "ABCDEF" becomes "CDEF"; shorter
    // affiliations are unchanged.
    if (!abbreviate || a.m_affiliation.GetLength() <= 4)
        return a.m_affiliation;
    return a.m_affiliation.Right(4);
}

// An unplaced athlete (place 0) shows four blanks.
CString PlaceText(const CAthlete& a) { return a.m_place == 0 ? CString("    ") : CString::Formatted("%ld", a.m_place); }

} // namespace

void CVXScoreboard::AthleteField(const OVBRenderContext& context, int field, CString& value)
{
    // Fields 16 to 22 read the next athlete and need only context.next; all other fields need the
    // event, round, flight and shown athlete.
    if (field >= 16 && field <= 22) {
        if (context.next)
            NextAthleteField(context, *context.next, field, value);
        return;
    }
    if (!context.event || !context.round || !context.flight || !context.athlete)
        return;
    ShownAthleteField(context, *context.athlete, field, value);
}

void CVXScoreboard::NextAthleteField(const OVBRenderContext& context, CAthlete& next, int field, CString& value)
{
    switch (field) {
    case 16:
        value = PlaceText(next);
        break;
    case 17:
        // With no attempt index a single blank is shown; height events count attempts at the
        // current height, plus one when no new mark was just posted.
        if (context.attempt < 0) {
            value = " ";
        } else if (context.round && IsHeightEvent(context.round->m_eventType)) {
            value.Format("%ld", next.AttemptsAtHeight(context.attempt) + (m_markFlag ? 0 : 1));
        } else {
            value.Format("%ld", context.attempt + 1);
        }
        break;
    case 18:
        value = next.m_id;
        break;
    case 19:
        value = NameText(next, BoolSetting(m_includeFirstNode));
        break;
    case 20:
        value = AffiliationText(next, BoolSetting(m_affilAbbrNode));
        break;
    case 21:
        value = next.m_firstName;
        break;
    case 22:
        value = next.m_lastName;
        break;
    default:
        break;
    }
}

void CVXScoreboard::ShownAthleteField(const OVBRenderContext& context, CAthlete& a, int field, CString& value)
{
    // A mark is converted whenever the units asked for differ from the flight's own units.
    const int units = context.units;
    const int flightUnits = context.flight->m_units;
    switch (field) {
    case 1:
        value = PlaceText(a);
        break;
    case 2:
        AttemptNumberText(context, a, value);
        break;
    case 3:
        value = a.m_id;
        break;
    case 4:
        value = NameText(a, BoolSetting(m_includeFirstNode));
        break;
    case 5:
        value = AffiliationText(a, BoolSetting(m_affilAbbrNode));
        break;
    case 6:
        MarkText(context, &a, units, context.attempt, units != flightUnits, false, true, false, value);
        break;
    case 7:
        WindText(context, &a, context.attempt, false, value);
        break;
    case 8: {
        // Field 8 shows the mark in the other units: 1 becomes 0 and any other value becomes 1.
        const int other = units == 1 ? 0 : 1;
        MarkText(context, &a, other, context.attempt, other != flightUnits, BoolSetting(m_outputValidSimNode), true,
                 false, value);
        break;
    }
    case 9:
        MarkText(context, &a, units, context.attempt, units != flightUnits, false, false, false, value);
        break;
    case 10:
        HeightCodesText(context, &a, context.attempt, value);
        break;
    case 11:
        MarkListText(context, a, value);
        break;
    case 12:
        WindListText(context, a, value);
        break;
    case 23:
        value = a.m_firstName;
        break;
    case 24:
        value = a.m_lastName;
        break;
    default:
        break;
    }
}

// A height attempt counts the one about to be made unless a new mark was just posted, up to three.
void CVXScoreboard::AttemptNumberText(const OVBRenderContext& context, CAthlete& a, CString& value)
{
    if (context.attempt < 0) {
        value = " ";
    } else if (IsHeightEvent(context.round->m_eventType)) {
        int n = m_attemptOverride;
        // A non-negative override wins; otherwise, e.g. two attempts made at the height with no
        // mark just posted, the number shown is 3, and three made stays 3.
        if (n < 0) {
            n = a.AttemptsAtHeight(context.attempt);
            if (!m_markFlag && n < 3)
                ++n;
        }
        value.Format("%ld", n);
    } else {
        value.Format("%ld", context.attempt + 1);
    }
}

void CVXScoreboard::MarkListText(const OVBRenderContext& context, CAthlete& a, CString& value)
{
    // Height events list the attempt codes of each height, distance events list every mark; other
    // events leave the value empty.
    const EventTypeCode code = context.round->m_eventType;
    const int units = context.units;
    const bool converted = units != context.flight->m_units;
    if (IsHeightEvent(code)) {
        for (int i = 0; i < a.m_marks.GetSize(); ++i) {
            if (i > 0)
                value += u',';
            HeightCodesText(context, &a, i, value);
        }
    } else if (IsDistanceEvent(code)) {
        for (int i = 0; i < a.m_marks.GetSize(); ++i) {
            if (i > 0)
                value += u',';
            MarkText(context, &a, units, i, converted, false, true, true, value);
        }
    }
}

void CVXScoreboard::WindListText(const OVBRenderContext& context, CAthlete& a, CString& value)
{
    // Winds are listed only for events in the horizontal jump class.
    if (!(context.round->m_eventType & EventClassHorizontalJump))
        return;
    for (int i = 0; i < a.m_marks.GetSize(); ++i) {
        if (i > 0)
            value += u',';
        WindText(context, &a, i, true, value);
    }
}

void CVXScoreboard::FormatValue(const OVBRenderContext& context, double value, int units, bool converted, bool list,
                                CString& out)
{
    // A temporary mark is used so the mark class's own conversion and formatting apply; conversion
    // targets units 1 when asked for 1 and 0 otherwise, and the text is appended to out.
    CMark mark;
    mark.m_value = value;
    const EventTypeCode code = context.round ? context.round->m_eventType : 0;
    if (converted)
        mark.ConvertUnits(units == 1 ? 1 : 0, code);
    CString text;
    mark.FormatMark(&text, code, units, 2, m_wholeInch != 0, 1, list);
    out += text;
}

void CVXScoreboard::MarkText(const OVBRenderContext& context, CAthlete* athlete, int units, int attempt,
                             bool converted, bool blank, bool codes, bool list, CString& out)
{
    if (!athlete || !context.round || !context.flight)
        return;
    CAthlete& a = *athlete;
    const EventTypeCode code = context.round->m_eventType;
    const int count = a.m_marks.GetSize();
    // A distance attempt not yet made shows blanks; not-checked-in athletes skip this and get the
    // no-show text below.
    if (IsDistanceEvent(code) && a.m_status != StatusNotCheckedIn && attempt >= 0 && attempt >= count) {
        out += Blanks(38);
        return;
    }
    if (a.m_status == StatusNotCheckedIn) {
        out += m_noShowText;
        out += u' ';
        return;
    }
    if (IsHeightEvent(code)) {
        const auto& heights = context.flight->m_vertical.m_barHeights;
        // A negative attempt asks for the best cleared height, looked up by its index in the bar
        // heights; with none, the no-height text is shown.
        if (attempt < 0) {
            int best = 0;
            if (a.BestClearedHeight(&best) && best >= 0 && best < heights.GetSize()) {
                FormatValue(context, heights[best], units, converted, list, out);
            } else {
                out += m_noHeightText;
                out += u' ';
            }
            return;
        }
        // An attempt index past the bar heights shows nothing.
        if (attempt >= heights.GetSize())
            return;
        FormatValue(context, heights[attempt], units, converted, list, out);
        // A board in feet shows the attempts at the bar as one in metres does, after a blank.
        if (codes) {
            // Attempt codes are only appended, after one blank, when the formatted height does not
            // already end in a blank.
            CString attempts;
            HeightCodesText(context, athlete, attempt, attempts);
            if (!attempts.IsEmpty() && !out.IsEmpty() && out[out.GetLength() - 1] != u' ')
                out += u' ';
            out += attempts;
        }
        return;
    }
    if (!IsDistanceEvent(code))
        return;
    if (count == 0) {
        out += m_noMarkText;
        out += u' ';
        return;
    }
    // The best mark is the first value collected; when the flight flag is clear only the scheme's
    // attempts count, e.g. six marks with three preliminary attempts use the first three.
    if (attempt < 0) {
        int n = count;
        if (!m_flightFlag) {
            const auto& h = context.flight->m_horizontal;
            const int scheme = h.m_prelimAttempts != 0 ? h.m_prelimAttempts : h.m_finalAttempts;
            n = std::min(count, scheme);
        }
        CSortedArray<double> values;
        if (n > 0)
            a.CollectMarkValues(n, values);
        if (values.GetSize() == 0) {
            out += m_noMarkText;
            out += u' ';
            return;
        }
        const double best = values[0];
        if (best == MarkPass || best == MarkFoul || best == MarkNoMark) {
            out += m_noMarkText;
            out += u' ';
            return;
        }
        FormatValue(context, best, units, converted, list, out);
        return;
    }
    const double v = a.m_marks[attempt].m_value;
    // The blank flag drops these four values entirely; a not-entered mark shows 30 blanks.
    if (v == MarkPass || v == MarkFoul || v == MarkNoMark || v == MarkNotEntered) {
        if (blank)
            return;
        if (v == MarkPass)
            out += m_passText;
        else if (v == MarkFoul)
            out += m_foulText;
        else if (v == MarkNoMark)
            out += m_noMarkText;
        else
            out += Blanks(30);
        return;
    }
    FormatValue(context, v, units, converted, list, out);
}

void CVXScoreboard::HeightCodesText(const OVBRenderContext& context, CAthlete* athlete, int attempt, CString& out)
{
    if (!athlete || !context.round || !IsHeightEvent(context.round->m_eventType))
        return;
    if (attempt < 0 || attempt >= athlete->m_marks.GetSize())
        return;
    // Each clear, miss or pass code adds its configured text; any other code adds nothing.
    for (int32_t c : athlete->m_marks[attempt].m_attempts) {
        if (c == AttemptClear)
            out += m_makeText;
        else if (c == AttemptMiss)
            out += m_missText;
        else if (c == AttemptPass)
            out += m_passText;
    }
}

void CVXScoreboard::WindText(const OVBRenderContext& context, CAthlete* athlete, int attempt, bool list, CString& out)
{
    if (!athlete)
        return;
    const EventTypeCode code = context.round ? context.round->m_eventType : 0;
    // Events outside the horizontal jump class, and athletes not checked in, get 34 blanks.
    if (!(code & EventClassHorizontalJump) || athlete->m_status == StatusNotCheckedIn) {
        out += Blanks(34);
        return;
    }
    const int count = athlete->m_marks.GetSize();
    if (count == 0) {
        out += u' ';
        return;
    }
    // A negative attempt (the best mark) has no single wind, so 29 blanks hold the column.
    if (attempt < 0) {
        out += Blanks(29);
        return;
    }
    if (attempt >= count)
        return;
    const CMark& m = athlete->m_marks[attempt];
    const int32_t first = m.m_attempts[0];
    // A first attempt code of -3, -4 or -5, or no recorded wind, shows the no-wind text, followed
    // by a blank except inside a list.
    if (first == -3 || first == -4 || first == -5 || m.m_wind == NoWind) {
        out += m_noWindText;
        if (!list)
            out += u' ';
        return;
    }
    CString text;
    m.FormatWind(&text, false, false, false);
    out += text;
}
