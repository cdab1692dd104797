/*
 * Reads one value from the document as the mode selects, splits it into text groups (whole metres
 * or feet, centimetres or inches, a millimetre digit, a quarter-inch fraction), lets the caller
 * step one group at a time, and writes the recomposed value back. Open must run first: it fixes
 * the unit from the flight, picks the first selected group and fills the group texts through Show.
 * Step and Select then change only those texts and the selection. Apply calls Compose on them and
 * stores the result in the field the mode names, checking bar-height order first.
 */
#include "app/CDistanceSelection.h"

#include "foundation/CStringEx.h"
#include "model/CVextraDoc.h"
#include "model/ModelServices.h"
#include "model/Ranking.h"

namespace {

// Truncates toward zero, so every split below rounds down unless a small offset is added first.
long Whole(double v) { return static_cast<long>(v); }

// Entry i stands for i quarters of an inch; FractionIndex maps any text not in this table to 0.
const char16_t* const Fractions[4] = {u"0", u".25", u".50", u".75"};

int FractionIndex(const CString& text)
{
    for (int i = 0; i < 4; ++i)
        if (text == Fractions[i])
            return i;
    return 0;
}

// Text that does not parse as a base-10 integer counts as 0.
long ReadNumber(const CString& text)
{
    CStringEx s(text);
    int32_t v = 0;
    return s.ParseInt(v, 10) ? v : 0;
}

} // namespace

double CDistanceSelection::SourceValue()
{
    CVXFlight& flight = m_pDoc->GetFlight(m_eventIndex, m_roundIndex, m_flightIndex);
    const CVerticalEvent& vertical = flight.m_vertical;
    switch (m_mode) {
    case ModeJumpOffStart:
    case ModeJumpOffStart2:
        return vertical.m_jumpOffStart;
    case ModeJumpOffNext:
        // A next height of 0 falls back to the start height.
        return vertical.m_jumpOffNext != 0 ? vertical.m_jumpOffNext : vertical.m_jumpOffStart;
    case ModeJumpOffInterval:
    case ModeJumpOffInterval2:
        return vertical.m_jumpOffInterval;
    case ModeAddHeight:
    case ModeModifyHeight:
        // A bar-height index outside the list shows 0.
        if (m_barHeightIndex >= 0 && m_barHeightIndex < vertical.m_barHeights.GetSize())
            return vertical.m_barHeights[m_barHeightIndex];
        return 0;
    case ModeCircleRadius:
        // A negative radius is shown as 0.
        return flight.m_horizontal.m_circleRadius < 0 ? 0 : flight.m_horizontal.m_circleRadius;
    case ModeDepth:
        return m_pDoc->GetAthlete(m_eventIndex, m_roundIndex, m_flightIndex, m_athleteIndex).m_depth;
    case ModeQualifyingMark:
    case ModeQualifyingHeight:
        return flight.m_qualifyingMark.m_value;
    default:
        return 0;
    }
}

void CDistanceSelection::Open()
{
    m_imperial = m_pDoc->GetFlight(m_eventIndex, m_roundIndex, m_flightIndex).m_units == UnitsImperial;
    // Interval and bar-height modes start on the small group; all other modes start on the whole
    // group.
    const bool smallFirst = m_mode == ModeJumpOffInterval || m_mode == ModeJumpOffInterval2 ||
                            m_mode == ModeAddHeight || m_mode == ModeModifyHeight;
    m_selected = smallFirst ? GroupSmall : GroupWhole;
    Show(SourceValue());
}

void CDistanceSelection::Show(double v)
{
    const bool interval = m_mode == ModeJumpOffInterval || m_mode == ModeJumpOffInterval2;
    long whole = 0;
    long small = 0;
    long millimetre = 0;
    int fraction = 0;
    // Imperial values are inches; interval mode keeps all of them in the inch group. Example: 75.5
    // gives whole 6, small 3, rest 0.5, fraction 2, shown "6", "03", ".50"; the 1e-9 margin keeps
    // a rest just under a quarter from dropping a step.
    if (m_imperial) {
        if (!interval)
            whole = Whole(v / 12);
        small = Whole(v - whole * 12);
        const double rest = v - whole * 12 - small;
        fraction = rest >= 0.75 - 1e-9 ? 3 : rest >= 0.5 - 1e-9 ? 2 : rest >= 0.25 - 1e-9 ? 1 : 0;
    } else if (interval) {
        // Metres to centimetres, with +0.005 against binary error: 0.15 becomes 15.
        small = Whole(v * 100 + 0.005);
    } else if (m_mode == ModeCircleRadius) {
        // t holds the thousandths beyond the whole metre: 1.0675 gives 1067 - 1000 = 67, so
        // millimetre 7, small 6, whole 1.
        const long t = Whole(v * 1000 + 0.005) - Whole(v) * 1000;
        millimetre = t % 10;
        small = t / 10;
        whole = Whole(v);
    } else {
        whole = Whole(v);
        // Example: 2.05 gives 205 - 200 = 5, shown "05".
        small = Whole(v * 100 + 0.005) - whole * 100;
    }
    m_whole.Format(u"%ld", whole);
    m_small.Format(u"%02ld", small);
    m_millimetre.Format(u"%ld", millimetre);
    m_fraction = Fractions[fraction];
}

bool CDistanceSelection::IsGroupShown(int group) const
{
    switch (group) {
    case GroupWhole:
        return m_mode != ModeJumpOffInterval && m_mode != ModeJumpOffInterval2;
    case GroupSmall:
        return true;
    case GroupFraction:
        return m_imperial;
    case GroupMillimetre:
        return !m_imperial && m_mode == ModeCircleRadius;
    default:
        return false;
    }
}

void CDistanceSelection::GetCaptionKey(CString* key, CString* fallback) const
{
    switch (m_mode) {
    case ModeJumpOffInterval:
    case ModeJumpOffInterval2:
        *key = u"Interval", *fallback = u"Interval";
        break;
    case ModeAddHeight:
        *key = u"AddHeight", *fallback = u"Add Bar Height";
        break;
    case ModeModifyHeight:
        *key = u"ModifyHeight", *fallback = u"Modify Bar Height";
        break;
    case ModeCircleRadius:
        *key = u"CircleRadius", *fallback = u"Circle Radius";
        break;
    case ModeDepth:
        *key = u"Depth", *fallback = u"Depth";
        break;
    case ModeQualifyingMark:
        *key = u"QualifyingMark", *fallback = u"Qualifying Mark";
        break;
    case ModeQualifyingHeight:
        *key = u"QualifyingHeight", *fallback = u"Qualifying Height";
        break;
    default:
        *key = u"BarHeight", *fallback = u"Bar Height";
        break;
    }
}

const CString& CDistanceSelection::GetText(int group) const
{
    switch (group) {
    case GroupWhole:
        return m_whole;
    case GroupFraction:
        return m_fraction;
    case GroupMillimetre:
        return m_millimetre;
    default:
        return m_small;
    }
}

void CDistanceSelection::Select(int group)
{
    if (IsGroupShown(group))
        m_selected = group;
}

int CDistanceSelection::WholeMaximum() const
{
    // Only the qualifying mark allows a whole part above 9 metres or 29 feet.
    if (m_mode == ModeQualifyingMark)
        return m_imperial ? 299 : 100;
    return m_imperial ? 29 : 9;
}

void CDistanceSelection::StepNumber(CString& text, int maximum, int direction, const char16_t* format)
{
    // Wraps around: up from the maximum gives 0, down from 0 gives the maximum.
    long v = ReadNumber(text);
    if (direction > 0)
        v = v >= maximum ? 0 : v + 1;
    else
        v = v <= 0 ? maximum : v - 1;
    text.Format(format, v);
}

void CDistanceSelection::Step(int direction)
{
    switch (m_selected) {
    case GroupWhole:
        StepNumber(m_whole, WholeMaximum(), direction, u"%ld");
        break;
    case GroupSmall:
        StepNumber(m_small, m_imperial ? 11 : 99, direction, u"%02ld");
        break;
    case GroupMillimetre:
        StepNumber(m_millimetre, 9, direction, u"%ld");
        break;
    case GroupFraction:
        // Adding 3 modulo 4 is one step back: ".25" goes to "0", "0" goes to ".75".
        m_fraction = Fractions[(FractionIndex(m_fraction) + (direction > 0 ? 1 : 3)) % 4];
        break;
    }
}

double CDistanceSelection::Compose() const
{
    if (m_imperial)
        return ReadNumber(m_whole) * 12.0 + ReadNumber(m_small) + FractionIndex(m_fraction) * 0.25;
    // Metric is summed in centimetres, then divided back to metres and passed through formatted
    // text so the result keeps only two decimals, or three for the circle radius: "1", "06", "7"
    // gives 106.7 and then 1.067.
    double c = ReadNumber(m_whole) * 100.0 + ReadNumber(m_small);
    if (m_mode == ModeCircleRadius)
        c += ReadNumber(m_millimetre) / 10.0;
    CStringEx text;
    text.Format(m_mode == ModeCircleRadius ? u"%0.3lf" : u"%0.2lf", c / 100);
    double w = 0;
    text.ParseDouble(w);
    return w;
}

CDistanceSelection::Outcome CDistanceSelection::Apply()
{
    const double w = Compose();
    CVXFlight& flight = m_pDoc->GetFlight(m_eventIndex, m_roundIndex, m_flightIndex);
    CVerticalEvent& vertical = flight.m_vertical;
    CArrayEx<double>& heights = vertical.m_barHeights;
    switch (m_mode) {
    case ModeJumpOffStart:
    case ModeJumpOffStart2:
        vertical.m_jumpOffStart = w;
        return CloseOk;
    case ModeJumpOffNext:
        vertical.m_jumpOffNext = w;
        return CloseOk;
    case ModeJumpOffInterval:
    case ModeJumpOffInterval2:
        vertical.m_jumpOffInterval = w;
        return CloseOk;
    case ModeDepth:
        m_pDoc->GetAthlete(m_eventIndex, m_roundIndex, m_flightIndex, m_athleteIndex).m_depth = w;
        return CloseOk;
    case ModeQualifyingMark:
    case ModeQualifyingHeight:
        flight.m_qualifyingMark.m_value = w;
        return CloseOk;
    case ModeAddHeight: {
        const int n = heights.GetSize();
        if (n > 0) {
            // A new height must be strictly above the selected height and strictly below the next
            // one; a side whose index falls outside the list counts as met.
            const bool aboveOwn = m_barHeightIndex < 0 || m_barHeightIndex >= n || w > heights[m_barHeightIndex];
            const bool belowNext = m_barHeightIndex + 1 >= n || m_barHeightIndex + 1 < 0 || w < heights[m_barHeightIndex + 1];
            if (!aboveOwn || !belowNext) {
                ModelAlert(u"BadBarHeight", u"The bar height(s) that are to be set up or added are invalid.",
                           AlertWarning);
                return CloseOk;
            }
        }
        // The new height goes right after the selected one, or first when the list is empty.
        const int newIndex = n > 0 ? m_barHeightIndex + 1 : 0;
        const int count = CountFlightAthletes(m_pDoc, m_eventIndex, m_roundIndex, m_flightIndex, ClassAll);
        for (int i = 0; i < count && i < m_pDoc->m_order.GetSize(); ++i) {
            // The low byte of an order entry is the athlete's index in this flight.
            const int athleteIndex = m_pDoc->m_order[i] & 0xFF;
            if (athleteIndex == EmptyOrderSlot || athleteIndex >= flight.m_athletes.GetSize())
                continue;
            // An athlete with more marks than the new position has already jumped at or past it,
            // so the insert is refused with CloseCancel.
            if (flight.m_athletes[athleteIndex].m_marks.GetSize() > newIndex) {
                ModelAlert(u"CantAddDeleteBarHeight",
                           u"Unable to Add or Delete this bar height because one or more athlete's have jumped at or "
                           u"after this bar height.",
                           AlertWarning);
                return CloseCancel;
            }
        }
        if (n > 0)
            heights.InsertAt(newIndex, w);
        else
            heights.Add(w);
        // Add-height is the only mode here that saves the data file itself.
        m_pDoc->SaveDataFile();
        return CloseOk;
    }
    case ModeModifyHeight: {
        const int n = heights.GetSize();
        const int i = m_barHeightIndex;
        // A modified height must stay strictly between its neighbours; an index outside the list
        // is refused.
        if (i < 0 || i >= n || (i > 0 && !(w > heights[i - 1])) || (i + 1 < n && !(w < heights[i + 1]))) {
            ModelAlert(u"BadBarHeight", u"The bar height(s) that are to be set up or added are invalid.",
                       AlertWarning);
            return CloseCancel;
        }
        heights[i] = w;
        return CloseOk;
    }
    case ModeCircleRadius: {
        flight.m_horizontal.m_circleRadius = w;
        // The log line is built only when a receiver is set.
        if (m_log) {
            CString line = ModelText(u"\\Strings\\Info\\LaserCircleChange", u"Tacheon circle radius change");
            line += u":";
            line.AppendFormat(u"%lf", w);
            m_log(line);
        }
        return CloseOk;
    }
    default:
        return CloseOk;
    }
}
