/*
 * Builds the comma-separated text that sends one flight's results to the results server.
 * FromConfiguration reads the rulebook, the retired-info switch, the character mode and the
 * transfer symbols once. WriteResultsText then writes a header line and one line per athlete in
 * the given order, each ended by a carriage return, with QuotedField for names and MarkText or
 * AttemptText for marks. ResultsNamePrefix builds the prefix put before re-sent loaded results.
 */
#include "results/ResultsText.h"

#include "app/CVextraAppBase.h"
#include "foundation/KRNode.h"
#include "foundation/SingleByte.h"
#include "model/CVXEvent.h"
#include "results/ResultsProtocol.h"

namespace results {

namespace {

bool ConfigBool(const char16_t* path, bool fallback)
{
    // Without a configuration root, or without the node, the fallback is returned.
    if (ConfigRoot) {
        if (KRBool* node = ConfigRoot->GetBool(CString(path)))
            return node->m_value != 0;
    }
    return fallback;
}

int ConfigInt(const char16_t* path, int fallback)
{
    if (ConfigRoot) {
        if (KRInt* node = ConfigRoot->GetInt(CString(path)))
            return node->m_value;
    }
    return fallback;
}

CString MarkText(double value, EventTypeCode code, int units, bool wholeInch)
{
    CMark mark;
    mark.m_value = value;
    CString out;
    mark.FormatMark(&out, code, units, 1, wholeInch, 1, false);
    return out;
}

// Attempt codes other than clear, miss and pass write nothing, so an unused attempt slot adds no
// character.
CString AttemptText(int code, const ResultsTextOptions& o)
{
    switch (code) {
    case AttemptClear:
        return o.make;
    case AttemptMiss:
        return o.foulVertical;
    case AttemptPass:
        return o.pass;
    default:
        return CString();
    }
}

} // namespace

ResultsTextOptions ResultsTextOptions::FromConfiguration(bool wholeInch)
{
    ResultsTextOptions o;
    o.wholeInch = wholeInch;
    o.rulebook = ConfigInt(u"\\General\\Rulebook", 0);
    o.sendRetired = ConfigBool(u"\\General\\SendRetiredInfo", true);
    o.singleByte = CurrentCharMode() == CharModeSingleByte;
    o.noShow = CVextraAppBase::StringText(u"MarkTypes\\NoShowTransfer", u"DNS");
    o.make = CVextraAppBase::StringText(u"MarkTypes\\Make", u"O");
    o.foulVertical = CVextraAppBase::StringText(u"MarkTypes\\FoulTransferVert", u"X");
    o.pass = CVextraAppBase::StringText(u"MarkTypes\\PassTransfer", u"-");
    o.foulHorizontal = CVextraAppBase::StringText(u"MarkTypes\\FoulTransferHorz", u"F");
    o.noMark = CVextraAppBase::StringText(u"MarkTypes\\NoMarkTransfer", u"NM");
    return o;
}

// In single-byte mode each character is converted together with the one before it, or zero for the
// first. A field containing a comma is quoted. For example, Smith, Jr becomes "Smith, Jr", with
// the quotes and a trailing comma. Every field ends with a comma.
CString QuotedField(const CString& text, bool singleByte)
{
    CString sent = text;
    if (singleByte)
        for (size_t i = 0; i < sent.str().size(); ++i)
            sent.str()[i] = vx::SingleByte(text.str()[i], i > 0 ? text.str()[i - 1] : char16_t(0));
    if (sent.Find(u',') >= 0)
        return CString::Formatted(u"\"%s\",", sent);
    return CString::Formatted(u"%s,", sent);
}

CString WriteResultsText(const CVXEvent& event, const CVXRound& round, const CVXFlight& flight,
                         const std::vector<int>& athleteOrder, const ResultsTextOptions& o,
                         const std::function<void(int)>& progress)
{
    const EventTypeCode code = round.m_eventType;
    const bool height = IsHeightEvent(code);
    CString text;
    // For example, event 5, round 1, flight 2, "Long Jump", metric gives "5,1,2,Long
    // Jump,Metric\r". Height events add ",SH,", then each bar height followed by a comma, then
    // "EH".
    text.AppendFormat(u"%ld,", event.m_number);
    text.AppendFormat(u"%ld,", round.m_number);
    text.AppendFormat(u"%ld,", flight.m_number);
    text += QuotedField(event.m_name, o.singleByte);
    text += flight.m_units == UnitsMetric ? u"Metric" : u"English";
    if (height) {
        text += u",SH,";
        for (double bar : flight.m_vertical.m_barHeights) {
            text += MarkText(bar, code, flight.m_units, o.wholeInch);
            text += u",";
        }
        text += u"EH";
    }
    text += u'\r';

    for (size_t i = 0; i < athleteOrder.size(); ++i) {
        if (progress)
            progress(static_cast<int>(i));
        const CAthlete& a = flight.m_athletes[athleteOrder[i]];
        text.AppendFormat(u"%ld,", a.m_secondPlace);
        text.AppendFormat(u"%s,", a.m_id);
        text.AppendFormat(u"%ld,", a.m_order);
        text.AppendFormat(u"%ld,", a.m_place);
        text += QuotedField(a.m_lastName, o.singleByte);
        text += QuotedField(a.m_firstName, o.singleByte);
        text += QuotedField(a.m_affiliation, o.singleByte);
        // An athlete who never checked in gets only the no-show symbol after the name fields.
        if (a.m_status == StatusNotCheckedIn) {
            text += o.noShow;
            text += u'\r';
            continue;
        }
        // Marks are separated by commas. A height mark writes its three attempt symbols, so miss,
        // miss, clear gives "XXO". A horizontal mark writes its value or symbol, then a comma and
        // the wind.
        for (int m = 0; m < a.m_marks.GetSize(); ++m) {
            const CMark& mark = a.m_marks[m];
            if (m > 0)
                text += u",";
            if (height) {
                for (int slot = 0; slot < 3; ++slot)
                    text += AttemptText(mark.m_attempts[slot], o);
            } else {
                if (mark.m_value == MarkFoul)
                    text += o.foulHorizontal;
                else if (mark.m_value == MarkPass)
                    text += o.pass;
                else if (mark.m_value == MarkNoMark)
                    text += o.noMark;
                else
                    text += MarkText(mark.m_value, code, flight.m_units, o.wholeInch);
                CString wind;
                mark.FormatWind(&wind, false, false, false);
                text += u",";
                text += wind;
            }
        }
        // The retired flag is written only for rulebooks 0 to 2 with the setting on: ",r" after
        // marks, or "r" alone.
        if (o.rulebook >= 0 && o.rulebook <= 2 && o.sendRetired && a.m_status == StatusRetired)
            text += a.m_marks.GetSize() > 0 ? u",r" : u"r";
        text += u'\r';
    }
    return text;
}

CString ResultsNamePrefix(const CString& resultsName, bool confirmedResend)
{
    // For example, "ABCD1234" with a confirmed resend becomes "ABCD2100,". An unconfirmed resend,
    // or a name shorter than four characters, gives the name plus a comma.
    if (!confirmedResend || resultsName.GetLength() < 4)
        return resultsName + u",";
    return resultsName.Left(resultsName.GetLength() - 4) + u"2100,";
}

} // namespace results
