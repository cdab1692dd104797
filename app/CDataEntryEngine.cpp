/*
 * Turns key presses into one mark, wind reading or bar height and records it. The caller fills the
 * request fields (document, indexes, modes, m_mark), calls Open, then passes each key to OnKey or
 * OnChar and confirms with OnEnter. Every key goes through Press and edits m_entry plus a set of
 * flags (point, feet mark, fraction, sign, no mark) that later keys and the checks read. OnEnter
 * validates the text and writes the value into the athlete's mark in the document. CommonTail then
 * saves, logs and may switch to a wind step. Texts, alerts, logging and saving all go through the
 * CDataEntryHost.
 */
#include "app/CDataEntryEngine.h"

#include <algorithm>
#include <cmath>

#include "foundation/CStringEx.h"
#include "model/CAthlete.h"
#include "model/CVextraDoc.h"
#include "model/MarkLimits.h"

namespace {

// Caps the characters in an entry, counting the sign, the point and the feet mark.
constexpr int MaxEntry = 10;

bool IsDigit(char16_t ch) { return ch >= u'0' && ch <= u'9'; }

} // namespace

CDataEntryEngine::CDataEntryEngine(CDataEntryHost& host) : m_host(host) {}

// Looked up from the document by the four indexes on every call, so it reflects the document at
// that moment.
CAthlete& CDataEntryEngine::Athlete()
{
    return m_pDoc->GetAthlete(m_eventIndex, m_roundIndex, m_flightIndex, m_athleteIndex);
}

// Needs m_pDoc set and indexes that name an existing athlete. The numbers, name and type are
// copied here for the log lines. ResetEntry must run before LoadEntry, because LoadEntry only ever
// sets flags and never clears them.
void CDataEntryEngine::Open()
{
    CVXEvent& event = m_pDoc->GetEvent(m_eventIndex);
    CVXRound& round = m_pDoc->GetRound(m_eventIndex, m_roundIndex);
    CVXFlight& flight = m_pDoc->GetFlight(m_eventIndex, m_roundIndex, m_flightIndex);
    m_eventNumber = event.m_number;
    m_eventName = event.m_name;
    m_roundNumber = round.m_number;
    m_eventType = round.m_eventType;
    m_flightNumber = flight.m_number;
    m_units = flight.m_units;
    m_horizontal = flight.m_horizontal;
    m_useQualifyingMark = flight.m_useQualifyingMark != 0;
    m_athlete = &Athlete();

    ResetEntry();
    ArrangeKeys();
    // An underscore shows an empty entry, and LoadEntry replaces it when there is a value.
    m_display = u"_";
    if (!m_startEmpty)
        LoadEntry();
}

// Two decimals are allowed after the point. The stored positions matter only while their flags are
// set.
void CDataEntryEngine::ResetEntry()
{
    m_count = 0;
    m_pointEntered = false;
    m_feetEntered = false;
    m_fractionEntered = false;
    m_signEntered = false;
    m_noMark = false;
    m_pointPosition = 1;
    m_feetPosition = 0;
    m_decimalsAllowed = 2;
    m_loadedUntouched = false;
    m_entry.Empty();
}

void CDataEntryEngine::ArrangeKeys()
{
    // Visibility follows the mode directly; see IsKeyVisible.
}

// In wind mode the signs are shown and the feet mark, NM and fractions are hidden. For a mark the
// signs are hidden, and a metric mark also hides the feet mark and fractions. A metric mark thus
// shows the digits, point, NM, Backspace and Enter.
bool CDataEntryEngine::IsKeyVisible(int key) const
{
    const bool quarter = key == KeyQuarter || key == KeyHalf || key == KeyThreeQuarters;
    if (m_windMode)
        return !(key == KeyFeet || key == KeyNoMark || quarter);
    if (key == KeyPlus || key == KeyMinus)
        return false;
    if (!IsEnglish() && (key == KeyFeet || quarter))
        return false;
    return true;
}

// Wind mode wins over bar-height mode when both are set.
CString CDataEntryEngine::GetPrompt()
{
    if (m_windMode)
        return m_host.Text(u"\\Strings\\Dialogs\\DataEntry\\EnterWind", u"Enter Wind");
    if (m_barHeightMode)
        return m_host.Text(u"\\Strings\\Dialogs\\DataEntry\\EnterBarHeight", u"Enter Bar Height");
    return m_host.Text(u"\\Strings\\Dialogs\\DataEntry\\EnterMark", u"Enter Mark");
}

// Empty except for a bar height, so the dialog otherwise keeps its own caption.
CString CDataEntryEngine::GetCaption()
{
    if (!m_barHeightMode)
        return CString();
    return m_host.Text(u"\\Strings\\Dialogs\\DataEntry\\EnterBarHeight", u"Enter Bar Height");
}

void CDataEntryEngine::Alert(const char16_t* key, const char16_t* fallback)
{
    m_host.KeypadAlert(m_host.Text(CString(u"\\Strings\\Alerts\\") + key, fallback));
}

// Keeps m_count equal to the characters added to m_entry.
void CDataEntryEngine::Append(char16_t ch)
{
    m_entry += ch;
    ++m_count;
}

// In wind mode, every digit or point typed before a sign is refused with an alert.
bool CDataEntryEngine::NeedsWindSign()
{
    if (m_windMode && !m_signEntered) {
        Alert(u"NeedWindSign", u"A '+' or '-' must be entered before the wind reading.");
        return true;
    }
    return false;
}

// Key actions --------------------------------------------------------------------------------

bool CDataEntryEngine::AddDigit(char16_t digit)
{
    if (NeedsWindSign())
        return false;
    if (m_fractionEntered || m_noMark)
        return false;
    // After a point, the count may reach the point's index plus one plus the allowed decimals. For
    // "12." (point at index 2) the limit is 5, so two more digits give "12.34" and a third is
    // refused.
    const int limit = m_pointEntered ? m_pointPosition + 1 + m_decimalsAllowed : MaxEntry;
    if (m_count >= limit)
        return false;
    Append(digit);
    return true;
}

bool CDataEntryEngine::AddDecimalPoint()
{
    if (NeedsWindSign())
        return false;
    if (m_pointEntered || m_noMark || m_count >= MaxEntry)
        return false;
    // A leading point gets a zero, so ".5" is typed as "0.5" with the point at index 1.
    if (m_count == 0)
        Append(u'0');
    m_pointPosition = m_count;
    m_pointEntered = true;
    Append(u'.');
    return true;
}

bool CDataEntryEngine::AddSign(char16_t sign)
{
    if (!m_windMode)
        return AddFeetMark();
    // A sign can only open the entry. m_entry is empty at this point, so the insert at 0 becomes
    // the whole text.
    if (m_signEntered || m_noMark || !m_entry.IsEmpty())
        return false;
    m_signEntered = true;
    m_entry.Insert(0, sign);
    ++m_count;
    return true;
}

// Returns true for a metric flight, which blocks the feet, fraction and inch actions.
bool CDataEntryEngine::RefuseImperialKey()
{
    if (IsEnglish())
        return false;
    // The grid may show feet and inches after Convert while the flight keeps metres: a foot mark
    // dropped without a word would turn 23'04.25 into 2304.25 m. A wind has no such keys at all.
    if (!m_windMode)
        Alert(u"BadMetricFormat",
              u"Bad Metric Format.  There must be a value for meters and two decimal places for centimeters.");
    return true;
}

bool CDataEntryEngine::AddFeetMark()
{
    if (RefuseImperialKey())
        return false;
    if (m_feetEntered || m_noMark || m_count >= MaxEntry)
        return false;
    // A feet mark with nothing before it becomes "0'".
    if (m_count == 0)
        Append(u'0');
    m_feetPosition = m_count;
    m_feetEntered = true;
    Append(u'\'');
    return true;
}

bool CDataEntryEngine::AddFraction(const CString& fraction)
{
    if (RefuseImperialKey())
        return false;
    // A fraction needs the feet mark first and no point. For example, "23'4" becomes "23'4.25"
    // with a count of 7.
    if (!m_feetEntered || m_fractionEntered || m_pointEntered || m_noMark || m_count >= MaxEntry)
        return false;
    m_entry += fraction;
    m_count += fraction.GetLength();
    m_fractionEntered = true;
    return true;
}

bool CDataEntryEngine::AddInchMark()
{
    if (RefuseImperialKey())
        return false;
    if (!m_feetEntered || m_noMark || m_count >= MaxEntry)
        return false;
    // The inch mark may not follow the feet mark directly: after 23' it is refused, and after 23'4
    // it is appended.
    if (!m_entry.IsEmpty() && m_entry[m_entry.GetLength() - 1] == u'\'')
        return false;
    Append(u'"');
    return true;
}

// No mark replaces anything typed. The count becomes the length of the configured no-mark text, so
// Enter sees a non-empty entry.
bool CDataEntryEngine::EnterNoMark()
{
    ResetEntry();
    m_noMark = true;
    m_entry = m_host.Text(u"\\Strings\\MarkTypes\\NoMark", u"NM");
    m_count = m_entry.GetLength();
    return true;
}

bool CDataEntryEngine::DeleteLast()
{
    if (m_noMark) {
        ResetEntry();
        return true;
    }
    if (m_entry.IsEmpty())
        return false;
    // A fraction is removed as one three-character unit, so "23'4.25" goes back to "23'4".
    if (m_fractionEntered) {
        const int cut = std::min(3, m_entry.GetLength());
        m_entry = m_entry.Left(m_entry.GetLength() - cut);
        m_count = m_entry.GetLength();
        m_fractionEntered = false;
        return true;
    }
    const int last = m_entry.GetLength() - 1;
    const char16_t ch = m_entry[last];
    m_entry = m_entry.Left(last);
    m_count = m_entry.GetLength();
    // The flag of the removed character is cleared, and a sign's flag only when that sign was the
    // first character.
    if (ch == u'.')
        m_pointEntered = false;
    else if (ch == u'\'')
        m_feetEntered = false;
    else if ((ch == u'+' || ch == u'-') && last == 0)
        m_signEntered = false;
    return true;
}

// Takes a snapshot of every entry field, which RestoreEntry puts back when Press must undo a fresh
// start.
CDataEntryEngine::EntryState CDataEntryEngine::SaveEntry() const
{
    return {m_entry, m_count, m_pointEntered, m_pointPosition, m_feetEntered, m_feetPosition,
            m_fractionEntered, m_signEntered, m_noMark, m_decimalsAllowed, m_loadedUntouched};
}

void CDataEntryEngine::RestoreEntry(const EntryState& state)
{
    m_entry = state.entry;
    m_count = state.count;
    m_pointEntered = state.pointEntered;
    m_pointPosition = state.pointPosition;
    m_feetEntered = state.feetEntered;
    m_feetPosition = state.feetPosition;
    m_fractionEntered = state.fractionEntered;
    m_signEntered = state.signEntered;
    m_noMark = state.noMark;
    m_decimalsAllowed = state.decimalsAllowed;
    m_loadedUntouched = state.loadedUntouched;
}

// When a loaded value is untouched and the key does not edit, the entry is cleared before the
// action: loaded "7.45" followed by key 8 gives "8". If the action refuses, for example a wind
// digit before its sign, the loaded value and its flags come back after the alert, so Enter still
// records it. The display changes only on an accepted key.
bool CDataEntryEngine::Press(const std::function<bool()>& action, bool editsLoaded)
{
    bool accepted = false;
    if (m_loadedUntouched && !editsLoaded) {
        // Added to a loaded value (its decimals all there) the key would be refused without a
        // word and Enter would record the old value: it starts a new entry instead.
        const EntryState loaded = SaveEntry();
        ResetEntry();
        accepted = action();
        if (!accepted)
            RestoreEntry(loaded);
    } else {
        accepted = action();
    }
    if (accepted) {
        m_loadedUntouched = false;
        m_display = m_entry;
    }
    return accepted;
}

bool CDataEntryEngine::OnKey(int key)
{
    // Backspace, the fractions and the inch mark finish or edit a value; they cannot start one.
    const bool edits = key == KeyBackspace || key == KeyQuarter || key == KeyHalf || key == KeyThreeQuarters;
    return Press([this, key] { return KeyAction(key); }, edits);
}

bool CDataEntryEngine::KeyAction(int key)
{
    bool accepted = false;
    switch (key) {
    case KeyDigit0: accepted = AddDigit(u'0'); break;
    case KeyDigit1: accepted = AddDigit(u'1'); break;
    case KeyDigit2: accepted = AddDigit(u'2'); break;
    case KeyDigit3: accepted = AddDigit(u'3'); break;
    case KeyDigit4: accepted = AddDigit(u'4'); break;
    case KeyDigit5: accepted = AddDigit(u'5'); break;
    case KeyDigit6: accepted = AddDigit(u'6'); break;
    case KeyDigit7: accepted = AddDigit(u'7'); break;
    case KeyDigit8: accepted = AddDigit(u'8'); break;
    case KeyDigit9: accepted = AddDigit(u'9'); break;
    case KeyPoint: accepted = AddDecimalPoint(); break;
    case KeyNoMark:
        // The key is hidden for a wind: a typed 'n' must not store a "no mark" as a wind reading.
        if (!m_windMode)
            accepted = EnterNoMark();
        break;
    case KeyBackspace: accepted = DeleteLast(); break;
    case KeyPlus:
        if (m_windMode)
            accepted = AddSign(u'+');
        break;
    case KeyMinus:
        // Outside a wind the minus key is the feet mark.
        accepted = m_windMode ? AddSign(u'-') : AddFeetMark();
        break;
    case KeyFeet: accepted = AddFeetMark(); break;
    case KeyQuarter: accepted = AddFraction(u".25"); break;
    case KeyHalf: accepted = AddFraction(u".50"); break;
    case KeyThreeQuarters: accepted = AddFraction(u".75"); break;
    default:
        break;
    }
    return accepted;
}

// Returns true for every character it maps, whether or not the key was accepted, so the caller
// treats it as handled. It returns false only for other characters. *ended becomes true only when
// Enter ends with EndOk.
bool CDataEntryEngine::OnChar(char16_t ch, bool* ended)
{
    if (ended)
        *ended = false;
    if (IsDigit(ch)) {
        static const int digitKeys[10] = {KeyDigit0, KeyDigit1, KeyDigit2, KeyDigit3, KeyDigit4,
                                          KeyDigit5, KeyDigit6, KeyDigit7, KeyDigit8, KeyDigit9};
        // IsDigit keeps ch - '0' within 0 to 9.
        OnKey(digitKeys[ch - u'0']);
        return true;
    }
    switch (ch) {
    case u'.':
        OnKey(KeyPoint);
        return true;
    case u'+':
        OnKey(KeyPlus);
        return true;
    case u'-':
        OnKey(KeyMinus);
        return true;
    case u'\'':
        OnKey(KeyFeet);
        return true;
    case u'"':
        // The inch mark has no key of its own. It is passed as editing, so it never clears a
        // loaded value.
        Press([this] { return AddInchMark(); }, true);
        return true;
    case u'n':
    case u'N':
        OnKey(KeyNoMark);
        return true;
    case u'\b':
        OnKey(KeyBackspace);
        return true;
    case u'\r':
    case u'\n':
        if (OnEnter() == EndOk && ended)
            *ended = true;
        return true;
    default:
        return false;
    }
}

// Loading the current value -----------------------------------------------------------------

void CDataEntryEngine::LoadEntry()
{
    // A wind loads only from an existing mark that holds one. A mark loads the request's m_mark
    // when it is nonzero, otherwise the stored mark. Zero counts as no value, so the entry then
    // starts empty.
    CAthlete& athlete = Athlete();
    const bool markExists = m_markIndex >= 0 && m_markIndex < athlete.m_marks.GetSize();
    CString text;
    if (m_windMode) {
        if (markExists && athlete.m_marks[m_markIndex].m_wind != NoWind)
            athlete.m_marks[m_markIndex].FormatWind(&text, true, false, false);
    } else {
        const CMark* source = nullptr;
        if (m_mark.m_value != 0)
            source = &m_mark;
        else if (markExists && athlete.m_marks[m_markIndex].m_value != 0)
            source = &athlete.m_marks[m_markIndex];
        if (source) {
            source->FormatMark(&text, m_eventType, m_units, 0, m_pDoc->m_wholeInch != 0, 1, false);
            // The inch sign is dropped so the text reads as the keys type it: 23'4.25" loads as
            // 23'4.25.
            const int inch = text.Find(u'"');
            if (inch >= 0)
                text.Delete(inch);
        }
    }
    m_entry = text;
    m_count = text.GetLength();
    m_loadedUntouched = !text.IsEmpty();
    // The flags are rebuilt from loaded text longer than one character. A point counts as the
    // decimal point only in metric or wind, because in English it belongs to an inch fraction. Any
    // .25, .50 or .75 in English text sets the fraction flag.
    if (!m_noMark && text.GetLength() > 1) {
        for (int i = 0; i < text.GetLength(); ++i) {
            const char16_t ch = text[i];
            if (ch == u'.' && (!IsEnglish() || m_windMode)) {
                m_pointEntered = true;
                m_pointPosition = i;
            } else if (ch == u'+' || ch == u'-') {
                m_signEntered = true;
            } else if (ch == u'\'') {
                m_feetEntered = true;
                m_feetPosition = i;
            }
            if (IsEnglish()) {
                const CString rest = text.Mid(i, 3);
                if (rest == u".25" || rest == u".50" || rest == u".75")
                    m_fractionEntered = true;
            }
        }
    }
    m_display = m_entry.IsEmpty() ? CString(u"_") : m_entry;
}

// Confirming -----------------------------------------------------------------------------------

bool CDataEntryEngine::CheckMetric()
{
    // Requires exactly two digits after the point. "7.45" has the point at 1 and a count of 4 = 1
    // + 3, while "7.4" fails. A wind such as "+2.10" has its point at 2 and a count of 5.
    if (m_pointEntered && m_count == m_pointPosition + 3)
        return true;
    Alert(u"BadMetricFormat",
          u"Bad Metric Format.  There must be a value for meters and two decimal places for centimeters.");
    return false;
}

// Needs a feet mark, and the inches after it must be under 12. Their decimals must be 25, 50 or
// 75, or also 5 for a mark. "23'11.75" passes, while "23'12" and "23'4.3" fail. Inches that do not
// parse count as 0, so "23'" passes.
bool CDataEntryEngine::CheckImperial(bool markMode)
{
    bool ok = m_feetEntered;
    if (ok) {
        const CString inches = m_entry.Mid(m_feetPosition + 1);
        const int point = inches.Find(u'.');
        if (point >= 0) {
            const CString decimals = inches.Mid(point + 1);
            ok = decimals == u"25" || decimals == u"50" || decimals == u"75" || (markMode && decimals == u"5");
        }
        CStringEx number(inches);
        double value = 0;
        if (!number.ParseDouble(value))
            value = 0;
        if (value >= 12)
            ok = false;
    }
    if (!ok)
        Alert(u"BadImperialFormat",
              u"Bad Imperial Format.  There must be a value for feet and inches, and it must be between 0 and 11.75.");
    return ok;
}

// The attempt number is the index plus one. With 3 preliminary and 3 final attempts and the final
// started, index 5 gives attempt 6, which finishes the athlete.
void CDataEntryEngine::UpdateFinishedAfterFinal()
{
    const int attempt = m_markIndex + 1;
    if (m_horizontal.m_finalStarted && m_horizontal.m_finalAttempts != 0 &&
        attempt >= m_horizontal.m_prelimAttempts + m_horizontal.m_finalAttempts)
        Athlete().m_status = StatusFinished;
}

// Enter on an empty entry clears the stored value, but only on the athlete's last mark. Clearing a
// mark also clears its wind, while clearing a wind leaves the mark. The status and qualifying
// updates run whether or not anything was cleared, and the result is always true.
bool CDataEntryEngine::EnterEmpty()
{
    CAthlete& athlete = Athlete();
    const int count = athlete.m_marks.GetSize();
    if (m_markIndex >= 0 && m_markIndex < count) {
        CMark& mark = athlete.m_marks[m_markIndex];
        const bool hasValue = m_windMode ? mark.m_wind != NoWind : mark.m_value != 0;
        if (hasValue) {
            if (m_markIndex == count - 1) {
                if (!m_windMode)
                    mark.m_value = 0;
                mark.m_wind = NoWind;
            } else {
                Alert(u"DeleteLastMark", u"Only an athlete's last mark can be deleted.");
            }
        }
    }
    if (!m_windMode) {
        const int attempt = m_markIndex + 1;
        // Before the final, reaching the last preliminary attempt finishes the athlete.
        if (!m_horizontal.m_finalStarted && m_horizontal.m_prelimAttempts != 0 &&
            attempt >= m_horizontal.m_prelimAttempts)
            athlete.m_status = StatusFinished;
        else
            UpdateFinishedAfterFinal();
    }
    if (m_useQualifyingMark)
        m_pDoc->UpdateQualifiedStatus(m_eventIndex, m_roundIndex, m_flightIndex, m_athleteIndex);
    return true;
}

bool CDataEntryEngine::WithinMarkLimit(double value)
{
    // A bar height is a height whatever the round says.
    const EventTypeCode type = m_barHeightMode ? static_cast<EventTypeCode>(EventHighJump) : m_eventType;
    // Above the limit, the alert names the bound from MarkLimitText and the value is refused. The
    // entry stays so it can be corrected.
    if (!IsBeyondMarkLimit(value, type, m_units))
        return true;
    const CString bound = MarkLimitText(type, m_units);
    if (m_barHeightMode)
        m_host.KeypadAlert(CString::Formatted(
            m_host.Text(u"\\Strings\\Alerts\\BarHeightBeyondLimit",
                        u"No competition has a bar height above %s.  Check the height and its units."),
            bound));
    else
        m_host.KeypadAlert(CString::Formatted(
            m_host.Text(u"\\Strings\\Alerts\\MarkBeyondLimit",
                        u"No competition has a mark beyond %s.  Check the mark and its units."),
            bound));
    return false;
}

// A bar height is kept in m_mark only, and the document is not written here. A metric text that
// fails to parse keeps the previous m_mark value.
bool CDataEntryEngine::EnterBarHeight()
{
    double value = 0;
    if (!IsEnglish()) {
        if (!CheckMetric())
            return false;
        CStringEx number(m_entry);
        if (!number.ParseDouble(value))
            value = m_mark.m_value;
    } else {
        if (!CheckImperial(false))
            return false;
        CMark parsed(m_mark);
        parsed.ParseMark(m_entry, 1);
        value = parsed.m_value;
    }
    if (!WithinMarkLimit(value))
        return false;
    m_mark.m_value = value;
    return true;
}

bool CDataEntryEngine::EnterMarkOrWind()
{
    double value = 0;
    if (m_noMark) {
        value = MarkNoMark;
    } else if (IsEnglish() && !m_windMode) {
        if (!CheckImperial(true))
            return false;
        CMark parsed;
        parsed.ParseMark(m_entry, 1);
        value = parsed.m_value;
        // With whole inches set, a value above 1200 loses its fraction, so 1234.5 becomes 1234.
        if (value > 1200 && m_pDoc->m_wholeInch)
            value = std::floor(value);
    } else if (m_windMode && (m_entry == u"-0.0" || m_entry == u"-0.00")) {
        // This case is reached before CheckMetric, so "-0.0" with a single decimal is accepted and
        // stored as no wind.
        value = NoWind;
    } else {
        if (!CheckMetric())
            return false;
        if (m_windMode) {
            CStringEx number(m_entry);
            float reading = 0;
            if (!number.ParseFloat(reading))
                reading = 0;
            if (reading > 9.9f || reading < -9.9f) {
                Alert(u"BadWindFormat",
                      u"The wind reading must be between -9.9 and +9.9 m/s.  No wind reading is specified as -0.0.");
                return false;
            }
            // Tenths, away from zero for anything past a hundredth.
            float v = reading * 10.0f;
            // 2.34 gives 23.4, whose fraction 0.4 is above 0.01, so ceil gives 24 and the result
            // is 2.4. -2.34 gives -23.4, whose fraction is negative, so floor gives -24 and the
            // result is -2.4.
            v = v - std::trunc(v) > 0.01f ? std::ceil(v) : std::floor(v);
            value = static_cast<double>(v) / 10.0;
        } else {
            CStringEx number(m_entry);
            // A leading P or F is dropped so the digits after it parse.
            if (!number.IsEmpty() && (number[0] == u'P' || number[0] == u'F'))
                number.Delete(0);
            if (!number.ParseDouble(value))
                value = 0;
        }
    }
    // Only marks are checked against the limit. A wind has already been range-checked above or is
    // no wind.
    if (!m_windMode && !WithinMarkLimit(value))
        return false;

    CAthlete& athlete = Athlete();
    m_pDoc->m_upNextDirty = 1;
    // Recording a value returns a suspended athlete to competing.
    if (athlete.m_status == StatusSuspended)
        athlete.m_status = StatusCompeting;
    // One new mark for the attempt after the last; never leave a gap below the index.
    while (athlete.m_marks.GetSize() <= m_markIndex)
        athlete.m_marks.Add(CMark());
    // With 2 marks and index 4, the loop adds indexes 2, 3 and 4, all empty, before this one is
    // written.
    CMark& mark = athlete.m_marks[m_markIndex];
    if (m_windMode)
        mark.m_wind = value;
    else
        mark.m_value = value;

    return true;
}

// Runs only after the value is stored, so the mark at m_markIndex exists. Copies of the athlete
// and mark are what the host receives.
void CDataEntryEngine::LogRecorded()
{
    // Marks are logged in the flight's own units, whatever the window shows at the moment.
    const CAthlete athleteCopy(Athlete());
    const CMark markCopy(athleteCopy.m_marks[m_markIndex]);
    // The gauge's reading is logged as the gauge's only when the official confirmed it as it came.
    if (m_windMode)
        m_host.LogWind(m_eventNumber, m_roundNumber, m_flightNumber, m_eventName, athleteCopy, markCopy,
                       m_markIndex + 1, m_windGauge && m_loadedUntouched);
    else
        m_host.LogMark(m_eventNumber, m_roundNumber, m_flightNumber, m_eventName, athleteCopy, markCopy,
                       m_markIndex + 1, m_eventType, m_units, m_pDoc->m_wholeInch != 0, false);
}

CDataEntryEngine::EnterResult CDataEntryEngine::CommonTail()
{
    CVXFlight& flight = m_pDoc->GetFlight(m_eventIndex, m_roundIndex, m_flightIndex);
    // The document's display units follow this flight's units.
    m_pDoc->m_displayUnits = flight.m_units;
    // The entry is recorded: it is new whether or not a wind follows, and however the wind step
    // ends (an empty wind, Esc).
    m_pDoc->m_newMark = 1;
    // So is the last final attempt: the athlete is finished by the distance, not by its wind.
    const bool distance = !m_windMode;
    if (distance)
        UpdateFinishedAfterFinal();
    // The distance qualifies once it is recorded, however the wind step after it ends.
    if (m_useQualifyingMark)
        m_pDoc->UpdateQualifiedStatus(m_eventIndex, m_roundIndex, m_flightIndex, m_athleteIndex);
    if (!m_barHeightMode) {
        // The log line comes after the save: a kill between them never leaves a logged mark that
        // the document lacks.
        m_host.ValueRecorded();
        LogRecorded();
    }
    // The event type is read from the document's round at this moment, not from the copy taken in
    // Open.
    const EventTypeCode liveType = m_pDoc->GetRound(m_eventIndex, m_roundIndex).m_eventType;
    // For a horizontal jump with wind-with-mark set, the keypad becomes a wind step for the same
    // attempt. The existing wind loads because m_startEmpty is false, and StayOpen keeps the
    // dialog open so it sees the mode change.
    if (distance && (liveType & EventClassHorizontalJump) != 0 && m_host.EnterWindWithMark()) {
        m_windMode = true;
        m_startEmpty = false;
        ResetEntry();
        ArrangeKeys();
        LoadEntry();
        return StayOpen;
    }
    return EndOk;
}

CDataEntryEngine::EnterResult CDataEntryEngine::OnEnter()
{
    // An empty entry ends the keypad after EnterEmpty, in any mode.
    if (m_count == 0) {
        EnterEmpty();
        return EndOk;
    }
    const bool accepted = m_barHeightMode ? EnterBarHeight() : EnterMarkOrWind();
    // A refused entry keeps the keypad open with the text as typed.
    if (!accepted)
        return StayOpen;
    return CommonTail();
}
