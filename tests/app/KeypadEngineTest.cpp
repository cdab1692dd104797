// The keypad's entry logic, driven by key sequences.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KeypadFixture.h"

namespace {

using vxtest::BuildOneAthleteDoc;
using vxtest::RecordingKeypadHost;

// Drives the keypad's entry engine, CDataEntryEngine, with key presses and typed characters on a
// one-athlete document, then checks the entry text, whether Enter closes the keypad, the alerts
// RecordingKeypadHost collected and the value left in the first mark. Each case builds its own
// document, host and engine, and sets the document pointer, indexes, mode flags and any starting
// bar height before Open; keys and Enter follow. The alert texts below are compared with the
// host's list for equality, so they must match the engine's wording exactly. The KeypadDoc fixture
// reuses one document and host across engines to check deletions, appends, statuses, logging and
// the wind step.
const char* const NeedWindSign = "A '+' or '-' must be entered before the wind reading.";
const char* const BadMetric =
    "Bad Metric Format.  There must be a value for meters and two decimal places for centimeters.";
const char* const BadImperial =
    "Bad Imperial Format.  There must be a value for feet and inches, and it must be between 0 and 11.75.";
const char* const BadWind = "The wind reading must be between -9.9 and +9.9 m/s.  No wind reading is specified as -0.0.";
const char* const DeleteLast = "Only an athlete's last mark can be deleted.";

// One character per key: digits and '.', N NoMark, < backspace, + plus, - minus, ' feet mark,
// q .25, h .50, t .75.
int KeyOf(char c)
{
    switch (c) {
    case '0': return KeyDigit0;
    case '1': return KeyDigit1;
    case '2': return KeyDigit2;
    case '3': return KeyDigit3;
    case '4': return KeyDigit4;
    case '5': return KeyDigit5;
    case '6': return KeyDigit6;
    case '7': return KeyDigit7;
    case '8': return KeyDigit8;
    case '9': return KeyDigit9;
    case '.': return KeyPoint;
    case 'N': return KeyNoMark;
    case '<': return KeyBackspace;
    case '+': return KeyPlus;
    case '-': return KeyMinus;
    case '\'': return KeyFeet;
    case 'q': return KeyQuarter;
    case 'h': return KeyHalf;
    case 't': return KeyThreeQuarters;
    }
    // An unmapped character records a nonfatal failure and yields 0, so the rest of the sequence
    // still runs and the row's other checks still report.
    ADD_FAILURE() << "no key for " << c;
    return 0;
}

// The order must stay in step with the names in ModeName, which indexes its array by this value.
enum Mode { Metric, English, Wind, MetricBar, EnglishBar };

// One row of Cases; keys uses the characters KeyOf maps.
struct Case {
    Mode mode;
    const char* keys;
    const char* entry;          // entry after the keys
    bool ends;                  // Enter closes the keypad
    double stored;              // mark value (or wind, or bar height) after Enter
    std::vector<std::string> alerts;
};

// Worked rows: "7.456" ignores the third decimal and ends as 7.45; "12345678901" stops at ten
// characters; after N further keys are ignored, but Backspace clears NM to an empty entry.
// Imperial values are inches: "2'11t" is 2*12+11.75 = 35.75 and "22'" is 264, and on the imperial
// keypad '-' enters the feet mark. Winds keep one decimal, rounding any hundredths away from zero:
// +1.25 and -1.21 store 1.3 and -1.3, while +1.20 stores 1.2. -0.00 or -0.0 means no wind. A
// refused bar height leaves the 1.0 the keypad opened on.
const Case Cases[] = {
    // Metric marks.
    {Metric, "7.45", "7.45", true, 7.45, {}},
    {Metric, "7.456", "7.45", true, 7.45, {}},
    {Metric, "7.4", "7.4", false, 0, {BadMetric}},
    {Metric, "745", "745", false, 0, {BadMetric}},
    {Metric, "0.00", "0.00", true, 0, {}},
    {Metric, ".55", "0.55", true, 0.55, {}},
    {Metric, "7..45", "7.45", true, 7.45, {}},
    {Metric, "12345678901", "1234567890", false, 0, {BadMetric}},
    {Metric, "7.<.45", "7.45", true, 7.45, {}},
    // A key of feet and inches on a metric keypad is refused with a word, never dropped unseen.
    {Metric, "7'q-+.45", "7.45", true, 7.45, {BadMetric, BadMetric, BadMetric}},
    {Metric, "N", "NM", true, MarkNoMark, {}},
    {Metric, "N7.", "NM", true, MarkNoMark, {}},
    {Metric, "N<", "", true, 0, {}},
    {Metric, "N<6.10", "6.10", true, 6.10, {}},
    // Imperial marks.
    {English, "2'11t", "2'11.75", true, 35.75, {}},
    {English, "2'12", "2'12", false, 0, {BadImperial}},
    {English, "211", "211", false, 0, {BadImperial}},
    {English, "2-11", "2'11", true, 35, {}},
    {English, "'5", "0'5", true, 5, {}},
    {English, "2'11.5", "2'11.5", true, 35.5, {}},
    {English, "2'11.3", "2'11.3", false, 0, {BadImperial}},
    {English, "2'11.t", "2'11.", false, 0, {BadImperial}},
    {English, "2'11qh", "2'11.25", true, 35.25, {}},
    {English, "2'11q<", "2'11", true, 35, {}},
    {English, "2'11q<h", "2'11.50", true, 35.5, {}},
    {English, "2'<", "2", false, 0, {BadImperial}},
    {English, "2''3", "2'3", true, 27, {}},
    {English, "22'", "22'", true, 264, {}},
    {English, "N", "NM", true, MarkNoMark, {}},
    // Winds.
    {Wind, "+1.25", "+1.25", true, 1.3, {}},
    {Wind, "+1.20", "+1.20", true, 1.2, {}},
    {Wind, "-1.21", "-1.21", true, -1.3, {}},
    {Wind, "-1.20", "-1.20", true, -1.2, {}},
    {Wind, "+0.00", "+0.00", true, 0, {}},
    {Wind, "-0.00", "-0.00", true, NoWind, {}},
    {Wind, "-0.0", "-0.0", true, NoWind, {}},
    {Wind, "+9.90", "+9.90", true, 9.9, {}},
    {Wind, "+9.95", "+9.95", false, NoWind, {BadWind}},
    {Wind, "-12.00", "-12.00", false, NoWind, {BadWind}},
    {Wind, "+1.2", "+1.2", false, NoWind, {BadMetric}},
    {Wind, "1", "", true, NoWind, {NeedWindSign}},
    {Wind, ".", "", true, NoWind, {NeedWindSign}},
    {Wind, "+-1.00", "+1.00", true, 1.0, {}},
    {Wind, "+<1", "", true, NoWind, {NeedWindSign}},
    {Wind, "N", "", true, NoWind, {}},
    {Wind, "'qht", "", true, NoWind, {}},
    // Bar heights.
    {MetricBar, "2.05", "2.05", true, 2.05, {}},
    {MetricBar, "2.0", "2.0", false, 1.0, {BadMetric}},
    {EnglishBar, "6'7t", "6'7.75", true, 79.75, {}},
    {EnglishBar, "6'7.5", "6'7.5", false, 1.0, {BadImperial}},
};

const char* ModeName(Mode mode)
{
    // Indexed by Mode, so the entries follow the enum's order.
    static const char* names[] = {"metric", "english", "wind", "metric bar", "english bar"};
    return names[mode];
}

std::string Describe(const Case& c)
{
    // Label for SCOPED_TRACE, so a failure names the row's mode and keys.
    return std::string(ModeName(c.mode)) + " keys '" + c.keys + "'";
}

TEST(KeypadEngine, KeySequences)
{
    for (const Case& c : Cases) {
        SCOPED_TRACE(Describe(c));
        // A fresh document for each row, so a mark stored by one row cannot show up in the next.
        CVextraDoc doc;
        const bool english = c.mode == English || c.mode == EnglishBar;
        // Wind rows run on a long jump and the others on a discus throw; units are 1 for the
        // imperial modes and 0 otherwise.
        BuildOneAthleteDoc(doc, c.mode == Wind ? EventLongJump : EventDiscusThrow, english ? 1 : 0);
        RecordingKeypadHost host;
        CDataEntryEngine pad(host);
        pad.m_pDoc = &doc;
        // The chained assignment sets the event, round, flight and athlete indexes to 0, so the
        // keypad targets the athlete's first mark.
        pad.m_eventIndex = pad.m_roundIndex = pad.m_flightIndex = pad.m_athleteIndex = 0;
        pad.m_markIndex = 0;
        pad.m_windMode = c.mode == Wind;
        pad.m_barHeightMode = c.mode == MetricBar || c.mode == EnglishBar;
        // The bar keypad opens on 1.0, which is what a refused bar height leaves in GetMark (the
        // rows whose stored value is 1.0).
        if (pad.m_barHeightMode)
            pad.m_mark.m_value = 1.0;
        pad.Open();
        // An empty entry displays as a single underscore.
        EXPECT_EQ(pad.GetDisplay(), CString(u"_"));

        for (const char* k = c.keys; *k; ++k)
            pad.OnKey(KeyOf(*k));
        EXPECT_EQ(pad.GetEntry().ToUtf8(), c.entry);

        // EndOk means the keypad closes; a refused entry gives another result and keeps it open.
        const bool ended = pad.OnEnter() == CDataEntryEngine::EndOk;
        EXPECT_EQ(ended, c.ends);
        EXPECT_EQ(host.alerts, c.alerts);

        const CMark& mark = doc.GetAthlete(0, 0, 0, 0).m_marks[0];
        // A bar height is read back from the engine, a wind from the mark's m_wind, and anything
        // else from m_value.
        double stored = pad.m_barHeightMode ? pad.GetMark().m_value : c.mode == Wind ? mark.m_wind : mark.m_value;
        EXPECT_NEAR(stored, c.stored, 1e-9);
        if (pad.m_barHeightMode) {
            EXPECT_EQ(mark.m_value, 0); // a bar height is handed back, never stored
            // No log line is written for a bar height.
            EXPECT_TRUE(host.log.empty());
        }
    }
}

// Feet and inches are read as feet and inches, and never as metres: on a metric keypad (the grid may
// show feet after Convert) the feet mark, the inch mark and the fractions bring the box and change
// nothing; a mark or bar height beyond every competition is refused with a box that names the bound.
// '"' is the typed inch mark; the other characters are keys as in Cases.
struct UnitsCase {
    EventTypeCode type;
    // 0 for a metric flight and 1 for an imperial one, as passed to BuildOneAthleteDoc.
    int units;
    bool bar;
    const char* keys;
    const char* entry;
    bool ends;
    double stored; // mark or bar height after Enter (the bar keypad opens on 1.0)
    std::vector<std::string> alerts;
};

// Builds the alert naming the largest mark for the event's class; the bound text carries its own
// units.
std::string BeyondMark(const char* bound)
{
    return std::string("No competition has a mark beyond ") + bound + ".  Check the mark and its units.";
}

std::string BeyondBar(const char* bound)
{
    return std::string("No competition has a bar height above ") + bound + ".  Check the height and its units.";
}

const UnitsCase UnitsCases[] = {
    // Metric keypad, feet and inches typed: each unit key brings the box and is refused.
    {EventLongJump, 0, false, "23'04.25", "2304.25", false, 0, {BadMetric, BeyondMark("30.00 m")}},
    {EventLongJump, 0, false, "7'", "7", false, 0, {BadMetric, BadMetric}},
    {EventLongJump, 0, false, "7.45\"", "7.45", true, 7.45, {BadMetric}},
    {EventLongJump, 0, false, "7q", "7", false, 0, {BadMetric, BadMetric}},
    {EventLongJump, 0, false, "7h.45", "7.45", true, 7.45, {BadMetric}},
    {EventLongJump, 0, false, "7-t.45", "7.45", true, 7.45, {BadMetric, BadMetric}},
    {EventHighJump, 0, true, "6'04.75", "604.75", false, 1.0, {BadMetric, BeyondBar("10.00 m")}},
    {EventHighJump, 0, true, "2\"q.05", "2.05", true, 2.05, {BadMetric, BadMetric}},
    // English keypad (the window showing metres after Convert): feet and inches as typed.
    {EventLongJump, 1, false, "23'04.25", "23'04.25", true, 280.25, {}},
    {EventLongJump, 1, false, "23'04q", "23'04.25", true, 280.25, {}},
    {EventHighJump, 1, true, "6'04.75", "6'04.75", true, 76.75, {}},
    {EventHighJump, 1, true, "6'04t", "6'04.75", true, 76.75, {}},
    // Bounds per event class, in both units: at the bound accepted, past it refused.
    {EventLongJump, 0, false, "30.00", "30.00", true, 30.0, {}},
    {EventTripleJump, 0, false, "30.01", "30.01", false, 0, {BeyondMark("30.00 m")}},
    {EventDiscusThrow, 0, false, "150.00", "150.00", true, 150.0, {}},
    {EventHammerThrow, 0, false, "150.01", "150.01", false, 0, {BeyondMark("150.00 m")}},
    {EventHighJump, 0, true, "10.00", "10.00", true, 10.0, {}},
    {EventPoleVault, 0, true, "10.01", "10.01", false, 1.0, {BeyondBar("10.00 m")}},
    {EventLongJump, 1, false, "98'05", "98'05", true, 1181, {}},
    {EventLongJump, 1, false, "98'05q", "98'05.25", false, 0, {BeyondMark("98'05\"")}},
    {EventJavelinThrow, 1, false, "492'01h", "492'01.50", true, 5905.5, {}},
    {EventShotPut, 1, false, "492'01t", "492'01.75", false, 0, {BeyondMark("492'01.50\"")}},
    {EventHighJump, 1, true, "32'09h", "32'09.50", true, 393.5, {}},
    {EventPoleVault, 1, true, "32'09t", "32'09.75", false, 1.0, {BeyondBar("32'09.50\"")}},
    {EventPoleVault, 1, true, "2304'", "2304'", false, 1.0, {BeyondBar("32'09.50\"")}},
};

TEST(KeypadEngine, FeetAndInchesAreNeverMetresAndMarksStayWithinEveryCompetition)
{
    for (const UnitsCase& c : UnitsCases) {
        SCOPED_TRACE(std::string(c.units ? "english" : "metric") + (c.bar ? " bar" : "") + " type " +
                     std::to_string(c.type) + " keys '" + c.keys + "'");
        CVextraDoc doc;
        BuildOneAthleteDoc(doc, c.type, c.units);
        doc.m_displayUnits = c.units == 0 ? 1 : 0; // Convert: the grid shows the other units
        RecordingKeypadHost host;
        CDataEntryEngine pad(host);
        pad.m_pDoc = &doc;
        pad.m_eventIndex = pad.m_roundIndex = pad.m_flightIndex = pad.m_athleteIndex = pad.m_markIndex = 0;
        pad.m_barHeightMode = c.bar;
        if (c.bar)
            pad.m_mark.m_value = 1.0;
        pad.Open();
        for (const char* k = c.keys; *k; ++k) {
            // The entry and the alert count are taken before each key, so a key that raised an
            // alert can be shown to have left the entry unchanged.
            const CString before = pad.GetEntry();
            const size_t alerts = host.alerts.size();
            // There is no inch key; '"' goes through OnChar, which must report the character as
            // handled.
            if (*k == '"') {
                EXPECT_TRUE(pad.OnChar(u'"'));
            } else {
                pad.OnKey(KeyOf(*k));
            }
            if (host.alerts.size() != alerts) {
                EXPECT_EQ(pad.GetEntry(), before) << "a refused key changes nothing";
            }
        }
        EXPECT_EQ(pad.GetEntry().ToUtf8(), c.entry);
        EXPECT_EQ(pad.OnEnter() == CDataEntryEngine::EndOk, c.ends);
        EXPECT_EQ(host.alerts, c.alerts);
        const CMark& mark = doc.GetAthlete(0, 0, 0, 0).m_marks[0];
        EXPECT_NEAR(c.bar ? pad.GetMark().m_value : mark.m_value, c.stored, 1e-9);
        // A bar height or a refused mark leaves the document's mark at 0 and writes no log line.
        if (c.bar || !c.ends) {
            EXPECT_EQ(mark.m_value, 0);
            EXPECT_TRUE(host.log.empty());
        }
        if (!c.ends) {
            // A refused mark does not flag a new mark.
            EXPECT_EQ(doc.m_newMark, 0);
        }
    }
}

// A keypad opened on a stored value: the first key typed on it starts a new entry, as in a
// prefilled field; Backspace, a fraction and the inch mark edit the value; a key a new entry
// refuses leaves the value as it was. '"' is the typed inch mark.
struct LoadedCase {
    Mode mode;
    double loaded;      // mark, wind or bar height the keypad opens on
    const char* shown;  // the display at opening
    const char* keys;
    const char* entry;  // entry (and display) after the keys
    bool ends;
    double stored;      // after Enter
    std::vector<std::string> alerts;
};

// Backspace, a fraction key or the inch mark typed first edits the loaded value: 7.77 with "<3"
// gives 7.73, 23'04.50 with "<q" swaps its fraction for a quarter, and 280 with '"' appends the
// inch mark. Digits, a point, N and the feet mark start a new entry instead. A refused key keeps
// the value: "-" on metric alerts and 7.77 stays, and "1" on a wind lacks a sign so +0.50 stays. N
// and the feet mark are ignored on the wind keypad without an alert. An imperial "2" alone is
// refused on Enter, and the stored 280.5 survives.
const LoadedCase LoadedCases[] = {
    // Metric marks.
    {Metric, 7.77, "7.77", "6.95", "6.95", true, 6.95, {}},
    {Metric, 7.77, "7.77", "", "7.77", true, 7.77, {}},
    {Metric, 7.77, "7.77", "<3", "7.73", true, 7.73, {}},
    {Metric, 7.77, "7.77", ".95", "0.95", true, 0.95, {}},
    {Metric, 7.77, "7.77", "N", "NM", true, MarkNoMark, {}},
    {Metric, 7.77, "7.77", "6.95<8", "6.98", true, 6.98, {}},
    {Metric, 7.77, "7.77", "-", "7.77", true, 7.77, {BadMetric}},
    {Metric, 7.77, "7.77", "+'qht6.95", "6.95", true, 6.95, {BadMetric, BadMetric, BadMetric, BadMetric}},
    {Metric, 7.77, "7.77", "N<6.95", "6.95", true, 6.95, {}},
    // Imperial marks.
    {English, 280.5, "23'04.50", "2", "2", false, 280.5, {BadImperial}},
    {English, 280.5, "23'04.50", "2'11t", "2'11.75", true, 35.75, {}},
    {English, 280.5, "23'04.50", "'5", "0'5", true, 5, {}},
    {English, 280.5, "23'04.50", "-5", "0'5", true, 5, {}},
    {English, 280.5, "23'04.50", "<q", "23'04.25", true, 280.25, {}},
    {English, 280.5, "23'04.50", "N", "NM", true, MarkNoMark, {}},
    {English, 280, "23'04", "q", "23'04.25", true, 280.25, {}},
    {English, 280, "23'04", "h", "23'04.50", true, 280.5, {}},
    {English, 280, "23'04", "\"", "23'04\"", true, 280, {}},
    {English, 280, "23'04", "<5\"", "23'05\"", true, 281, {}},
    // Winds.
    {Wind, 0.5, "+0.50", "-0.30", "-0.30", true, -0.3, {}},
    {Wind, 0.5, "+0.50", "+1.25", "+1.25", true, 1.3, {}},
    {Wind, 0.5, "+0.50", "<5", "+0.55", true, 0.6, {}},
    {Wind, 0.5, "+0.50", "1", "+0.50", true, 0.5, {NeedWindSign}},
    {Wind, 0.5, "+0.50", ".", "+0.50", true, 0.5, {NeedWindSign}},
    {Wind, 0.5, "+0.50", "N'", "+0.50", true, 0.5, {}},
    {Wind, 0.5, "+0.50", "-0.00", "-0.00", true, NoWind, {}},
    // Bar heights.
    {MetricBar, 1.0, "1.00", "1.05", "1.05", true, 1.05, {}},
    {MetricBar, 1.0, "1.00", "<5", "1.05", true, 1.05, {}},
    {MetricBar, 1.0, "1.00", "", "1.00", true, 1.0, {}},
    {EnglishBar, 79.75, "6'07.75", "6'8", "6'8", true, 80, {}},
    {EnglishBar, 79.75, "6'07.75", "<h", "6'07.50", true, 79.5, {}},
};

TEST(KeypadEngine, FirstKeyOnALoadedValueStartsANewEntry)
{
    for (const LoadedCase& c : LoadedCases) {
        SCOPED_TRACE(std::string(ModeName(c.mode)) + " on " + c.shown + " keys '" + c.keys + "'");
        CVextraDoc doc;
        const bool english = c.mode == English || c.mode == EnglishBar;
        BuildOneAthleteDoc(doc, c.mode == Wind ? EventLongJump : EventDiscusThrow, english ? 1 : 0);
        CMark& mark = doc.GetAthlete(0, 0, 0, 0).m_marks[0];
        RecordingKeypadHost host;
        CDataEntryEngine pad(host);
        pad.m_pDoc = &doc;
        pad.m_eventIndex = pad.m_roundIndex = pad.m_flightIndex = pad.m_athleteIndex = 0;
        pad.m_markIndex = 0;
        // With m_startEmpty false, Open loads the stored value into the entry instead of starting
        // empty.
        pad.m_startEmpty = false;
        pad.m_windMode = c.mode == Wind;
        pad.m_barHeightMode = c.mode == MetricBar || c.mode == EnglishBar;
        // The loaded value goes where the mode reads it: the engine's own m_mark for a bar height,
        // and the mark's wind or distance otherwise.
        if (pad.m_barHeightMode)
            pad.m_mark.m_value = c.loaded;
        else if (pad.m_windMode)
            mark.m_wind = c.loaded;
        else
            mark.m_value = c.loaded;
        pad.Open();
        EXPECT_EQ(pad.GetDisplay().ToUtf8(), c.shown);

        for (const char* k = c.keys; *k; ++k) {
            if (*k == '"')
                EXPECT_TRUE(pad.OnChar(u'"'));
            else
                pad.OnKey(KeyOf(*k));
        }
        EXPECT_EQ(pad.GetEntry().ToUtf8(), c.entry);
        // After the keys, the display shows exactly the entry.
        EXPECT_EQ(pad.GetDisplay().ToUtf8(), c.entry);

        EXPECT_EQ(pad.OnEnter() == CDataEntryEngine::EndOk, c.ends);
        EXPECT_EQ(host.alerts, c.alerts);
        const double stored = pad.m_barHeightMode ? pad.GetMark().m_value : pad.m_windMode ? mark.m_wind : mark.m_value;
        EXPECT_NEAR(stored, c.stored, 1e-9);
    }
}

// Typed characters and the on-screen keys go through the same rule.
TEST(KeypadEngine, TypedCharactersOnALoadedValueStartANewEntry)
{
    // Typed characters: '\b' is Backspace and 'n' is NoMark. On the metric keypad '-', '+', '''
    // and '"' are all refused yet still reported as handled, leaving 7.77.
    struct Case {
        int units;
        double loaded;
        std::u16string typed;
        const char* entry;
    } cases[] = {
        {UnitsMetric, 7.77, u"6.95", "6.95"},
        {UnitsMetric, 7.77, u"\b3", "7.73"},
        {UnitsMetric, 7.77, u"n", "NM"},
        {UnitsMetric, 7.77, u"-+'\"", "7.77"},
        {UnitsImperial, 280.5, u"2", "2"},
        {UnitsImperial, 280.5, u"-5", "0'5"},
        {UnitsImperial, 280.5, u"'5", "0'5"},
        {UnitsImperial, 280, u"\"", "23'04\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entry));
        CVextraDoc doc;
        // A shot put in the row's units, with the loaded distance written straight into the first
        // mark.
        BuildOneAthleteDoc(doc, EventShotPut, c.units);
        doc.GetAthlete(0, 0, 0, 0).m_marks[0].m_value = c.loaded;
        RecordingKeypadHost host;
        CDataEntryEngine pad(host);
        pad.m_pDoc = &doc;
        pad.m_eventIndex = pad.m_roundIndex = pad.m_flightIndex = pad.m_athleteIndex = pad.m_markIndex = 0;
        pad.m_startEmpty = false;
        pad.Open();
        for (char16_t ch : c.typed)
            EXPECT_TRUE(pad.OnChar(ch));
        EXPECT_EQ(pad.GetEntry().ToUtf8(), c.entry);
        EXPECT_EQ(pad.GetDisplay().ToUtf8(), c.entry);
    }
}

TEST(KeypadEngine, TypedCharacters)
{
    CVextraDoc doc;
    BuildOneAthleteDoc(doc, EventShotPut, 1);
    RecordingKeypadHost host;
    CDataEntryEngine pad(host);
    pad.m_pDoc = &doc;
    pad.m_eventIndex = pad.m_roundIndex = pad.m_flightIndex = pad.m_athleteIndex = pad.m_markIndex = 0;
    pad.Open();
    // On the imperial keypad '-' types the feet mark, so "45-1"1" reads back as 45'1"1.
    for (char16_t ch : std::u16string(u"45-1\"1"))
        EXPECT_TRUE(pad.OnChar(ch));
    EXPECT_EQ(pad.GetEntry(), CString(u"45'1\"1"));
    // Two backspaces remove the trailing 1 and the inch mark; typing '"' again gives 45'1".
    EXPECT_TRUE(pad.OnChar(u'\b'));
    EXPECT_TRUE(pad.OnChar(u'\b'));
    EXPECT_TRUE(pad.OnChar(u'"'));
    EXPECT_EQ(pad.GetEntry(), CString(u"45'1\""));
    // A character with no meaning on the keypad is reported as not handled.
    EXPECT_FALSE(pad.OnChar(u'x'));
    bool ended = false;
    // A carriage return acts as Enter and reports through the out flag that the keypad closed.
    EXPECT_TRUE(pad.OnChar(u'\r', &ended));
    EXPECT_TRUE(ended);
    // The mark is stored in inches: 45 feet 1 inch is 541.
    EXPECT_EQ(doc.GetAthlete(0, 0, 0, 0).m_marks[0].m_value, 45 * 12 + 1);
}

TEST(KeypadEngine, VisibleKeysByMode)
{
    // Hidden keys per mode: the wind keypad hides the feet, NoMark and fraction keys; the metric
    // keypad hides the signs, the feet key and the fractions; the imperial keypad hides only the
    // signs.
    struct Expect {
        bool wind;
        int units;
        std::vector<int> hidden;
    } expects[] = {
        {true, 0, {KeyFeet, KeyNoMark, KeyQuarter, KeyHalf, KeyThreeQuarters}},
        {false, 0, {KeyPlus, KeyMinus, KeyFeet, KeyQuarter, KeyHalf, KeyThreeQuarters}},
        {false, 1, {KeyPlus, KeyMinus}},
    };
    // A sample of keys; each one not listed as hidden for the mode must be visible.
    const int all[] = {KeyDigit0, KeyDigit5, KeyPoint,   KeyNoMark, KeyBackspace, KeyPlus, KeyFeet,
                       KeyMinus,  KeyEnter,  KeyQuarter, KeyHalf,   KeyThreeQuarters};
    for (const Expect& e : expects) {
        CVextraDoc doc;
        BuildOneAthleteDoc(doc, EventLongJump, e.units);
        RecordingKeypadHost host;
        CDataEntryEngine pad(host);
        pad.m_pDoc = &doc;
        pad.m_eventIndex = pad.m_roundIndex = pad.m_flightIndex = pad.m_athleteIndex = pad.m_markIndex = 0;
        pad.m_windMode = e.wind;
        pad.Open();
        for (int key : all) {
            bool hidden = std::find(e.hidden.begin(), e.hidden.end(), key) != e.hidden.end();
            EXPECT_EQ(pad.IsKeyVisible(key), !hidden) << key << " wind " << e.wind << " units " << e.units;
        }
        // The prompt follows the wind flag.
        EXPECT_EQ(pad.GetPrompt(), CString(e.wind ? u"Enter Wind" : u"Enter Mark"));
    }
}

// Holds one document, one host and the current engine. Pad replaces the engine each time it is
// called, while the document and the host, with their logs and counters, carry over for the whole
// test.
class KeypadDoc : public ::testing::Test {
protected:
    void Build(EventTypeCode type, int units)
    {
        BuildOneAthleteDoc(doc, type, units);
    }
    // Defaults: distance entry on the first mark, starting from an empty entry.
    CDataEntryEngine& Pad(bool wind = false, int markIndex = 0, bool startEmpty = true)
    {
        pad = std::make_unique<CDataEntryEngine>(host);
        pad->m_pDoc = &doc;
        pad->m_eventIndex = pad->m_roundIndex = pad->m_flightIndex = pad->m_athleteIndex = 0;
        pad->m_markIndex = markIndex;
        pad->m_windMode = wind;
        pad->m_startEmpty = startEmpty;
        pad->Open();
        return *pad;
    }
    // Sends keys to the engine made by the last Pad call, so Pad must be called first.
    void Keys(const char* keys)
    {
        for (const char* k = keys; *k; ++k)
            pad->OnKey(KeyOf(*k));
    }
    // The athlete at event, round, flight and athlete index 0, which every engine here points at.
    CAthlete& Athlete() { return doc.GetAthlete(0, 0, 0, 0); }

    CVextraDoc doc;
    RecordingKeypadHost host;
    std::unique_ptr<CDataEntryEngine> pad;
};

TEST_F(KeypadDoc, LoadsTheCurrentValueAndEditsIt)
{
    Build(EventDiscusThrow, 0);
    Athlete().m_marks[0].m_value = 7.45;
    Pad(false, 0, false);
    EXPECT_EQ(pad->GetDisplay(), CString(u"7.45"));
    // The first key is Backspace, so it edits the loaded 7.45 to 7.4, and 5 restores 7.45.
    Keys("<5");
    Keys("9"); // two decimals already there
    EXPECT_EQ(pad->GetEntry(), CString(u"7.45"));
    // Three backspaces leave 7, then 3.21 makes 73.21.
    Keys("<<<3.21");
    EXPECT_EQ(pad->GetEntry(), CString(u"73.21"));
}

TEST_F(KeypadDoc, LoadsAnImperialValueWithItsFraction)
{
    Build(EventShotPut, 1);
    Athlete().m_marks[0].m_value = 35.75;
    Pad(false, 0, false);
    EXPECT_EQ(pad->GetEntry(), CString(u"2'11.75"));
    // Backspace removes the whole fraction .75 at once.
    Keys("<");
    EXPECT_EQ(pad->GetEntry(), CString(u"2'11"));
    Keys("h");
    EXPECT_EQ(pad->GetEntry(), CString(u"2'11.50"));
}

TEST_F(KeypadDoc, LoadsTheWindWithTwoDecimals)
{
    Build(EventLongJump, 0);
    Athlete().m_marks[0].m_wind = 1.3;
    Pad(true, 0, false);
    // A wind of 1.3 loads with a sign and two decimals, as +1.30.
    EXPECT_EQ(pad->GetEntry(), CString(u"+1.30"));
    // Five backspaces clear all five characters before the new wind is typed.
    Keys("<<<<<-0.5");
    EXPECT_EQ(pad->GetEntry(), CString(u"-0.5"));
}

TEST_F(KeypadDoc, EmptyEntryDeletesTheLastMark)
{
    Build(EventLongJump, 0);
    Athlete().m_marks[0].m_value = 7.45;
    Athlete().m_marks[0].m_wind = 1.2;
    // Pad starts empty on mark 0, which is the athlete's last mark here.
    Pad();
    // Enter on an empty entry for the last mark deletes it: the distance goes back to 0 and the
    // wind to NoWind, with no alert and no log line.
    EXPECT_EQ(pad->OnEnter(), CDataEntryEngine::EndOk);
    EXPECT_EQ(Athlete().m_marks[0].m_value, 0);
    EXPECT_EQ(Athlete().m_marks[0].m_wind, NoWind);
    EXPECT_TRUE(host.alerts.empty());
    EXPECT_TRUE(host.log.empty());
}

TEST_F(KeypadDoc, EmptyEntryForAnEarlierMarkChangesNothing)
{
    Build(EventLongJump, 0);
    Athlete().m_marks[0].m_value = 7.45;
    Athlete().m_marks.Add(CMark());
    Athlete().m_marks[1].m_value = 7.50;
    // Mark 0 is no longer the last, so the empty Enter is refused with an alert but still closes
    // the keypad.
    Pad(false, 0);
    EXPECT_EQ(pad->OnEnter(), CDataEntryEngine::EndOk);
    EXPECT_EQ(Athlete().m_marks[0].m_value, 7.45);
    EXPECT_EQ(host.alerts, std::vector<std::string>{DeleteLast});
}

TEST_F(KeypadDoc, EmptyEntryAtTheLastPreliminaryAttemptFinishesTheAthlete)
{
    Build(EventShotPut, 0);
    doc.GetFlight(0, 0, 0).m_horizontal.m_prelimAttempts = 3;
    // With three preliminary attempts, index 2 is the third; an empty Enter on it finishes the
    // athlete.
    Pad(false, 2);
    pad->OnEnter();
    EXPECT_EQ(Athlete().m_status, StatusFinished);
}

TEST_F(KeypadDoc, MarkAfterTheLastIsAppendedAndASuspensionEnds)
{
    Build(EventShotPut, 0);
    Athlete().m_status = StatusSuspended;
    // Mark index 1 is one past the only stored mark, so the entry is appended.
    Pad(false, 1);
    Keys("12.34");
    EXPECT_EQ(pad->OnEnter(), CDataEntryEngine::EndOk);
    ASSERT_EQ(Athlete().m_marks.GetSize(), 2);
    EXPECT_DOUBLE_EQ(Athlete().m_marks[1].m_value, 12.34);
    EXPECT_EQ(Athlete().m_status, StatusCompeting);
    EXPECT_EQ(doc.m_upNextDirty, 1);
    EXPECT_EQ(doc.m_newMark, 1);
    ASSERT_EQ(host.log.size(), 1u);
    // Logged attempt numbers count from one: index 1 logs attempt 2.
    EXPECT_EQ(host.log[0].attempt, 2);
}

TEST_F(KeypadDoc, FinalAttemptFinishesTheAthlete)
{
    Build(EventShotPut, 0);
    CHorizontalEvent& h = doc.GetFlight(0, 0, 0).m_horizontal;
    h.m_prelimAttempts = 3;
    h.m_finalAttempts = 3;
    h.m_finalStarted = 1;
    // Three preliminary and three final attempts, with finals started, make index 5 the last
    // attempt.
    Pad(false, 5);
    Keys("12.34");
    pad->OnEnter();
    EXPECT_EQ(Athlete().m_status, StatusFinished);
}

// The last final attempt finishes the athlete when its distance is recorded, whether a wind step
// follows it (and however that ends) or not.
TEST(KeypadEngine, FinalAttemptFinishesTheAthleteAlsoWhenItsWindFollows)
{
    struct Case {
        const char* what;
        bool windWithMark;
        const char* wind; // nullptr: the wind step is left with Esc
    };
    const Case cases[] = {
        {"no wind step", false, ""},
        {"wind typed", true, "+1.25"},
        {"empty wind", true, ""},
        {"wind step left with Esc", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CVextraDoc doc;
        BuildOneAthleteDoc(doc, EventLongJump, UnitsMetric);
        CHorizontalEvent& h = doc.GetFlight(0, 0, 0).m_horizontal;
        h.m_prelimAttempts = 3;
        h.m_finalAttempts = 3;
        h.m_finalStarted = 1;
        RecordingKeypadHost host;
        host.enterWindWithMark = c.windWithMark;
        CDataEntryEngine pad(host);
        pad.m_pDoc = &doc;
        pad.m_eventIndex = pad.m_roundIndex = pad.m_flightIndex = pad.m_athleteIndex = 0;
        pad.m_markIndex = 5;
        pad.Open();
        for (const char* k = "7.45"; *k; ++k)
            pad.OnKey(KeyOf(*k));
        const CDataEntryEngine::EnterResult first = pad.OnEnter();
        const CAthlete& athlete = doc.GetAthlete(0, 0, 0, 0);
        // The status is already Finished after the distance's Enter, before any wind step runs.
        EXPECT_EQ(athlete.m_status, StatusFinished);
        if (c.windWithMark) {
            // With the wind step on, the distance's Enter keeps the keypad open for the wind.
            ASSERT_EQ(first, CDataEntryEngine::StayOpen);
            if (c.wind) {
                for (const char* k = c.wind; *k; ++k)
                    pad.OnKey(KeyOf(*k));
                EXPECT_EQ(pad.OnEnter(), CDataEntryEngine::EndOk);
            }
        }
        EXPECT_EQ(athlete.m_status, StatusFinished);
        EXPECT_DOUBLE_EQ(athlete.m_marks[5].m_value, 7.45);
    }
}

TEST_F(KeypadDoc, MarksAreLoggedInTheFlightsUnits)
{
    Build(EventShotPut, 0);
    doc.m_displayUnits = 1; // the window shows inches for the moment
    Pad();
    Keys("12.34");
    pad->OnEnter();
    ASSERT_EQ(host.log.size(), 1u);
    // The log records the flight's metric units even though the window showed inches.
    EXPECT_EQ(host.log[0].units, 0);
    EXPECT_EQ(host.log[0].athlete, "17");
    // Recording the mark sets the display units back to the flight's.
    EXPECT_EQ(doc.m_displayUnits, 0);
}

TEST_F(KeypadDoc, WholeInchRuleCutsLongThrows)
{
    Build(EventJavelinThrow, 1);
    doc.m_wholeInch = 1;
    Pad();
    Keys("100'05q");
    pad->OnEnter();
    // The whole-inch rule drops the quarter from 100'05.25, storing 1205 inches rather than
    // 1205.25.
    EXPECT_EQ(Athlete().m_marks[0].m_value, 1205);
}

TEST_F(KeypadDoc, EnterWindWithMarkGoesOnToTheWind)
{
    Build(EventLongJump, 0);
    host.enterWindWithMark = true;
    Pad();
    Keys("7.45");
    // Enter records the jump's distance and switches the same keypad to the wind, with an empty
    // entry.
    EXPECT_EQ(pad->OnEnter(), CDataEntryEngine::StayOpen);
    EXPECT_TRUE(pad->IsWindMode());
    EXPECT_EQ(pad->GetPrompt(), CString(u"Enter Wind"));
    EXPECT_EQ(doc.m_newMark, 1); // the distance is recorded
    EXPECT_EQ(pad->GetDisplay(), CString(u"_"));
    Keys("+1.25");
    EXPECT_EQ(pad->OnEnter(), CDataEntryEngine::EndOk);
    EXPECT_DOUBLE_EQ(Athlete().m_marks[0].m_value, 7.45);
    // The wind 1.25 is stored rounded up to 1.3.
    EXPECT_DOUBLE_EQ(Athlete().m_marks[0].m_wind, 1.3);
    EXPECT_EQ(doc.m_newMark, 1);
    ASSERT_EQ(host.log.size(), 2u);
    EXPECT_FALSE(host.log[0].wind);
    EXPECT_TRUE(host.log[1].wind);
    // The typed wind is logged as not coming from a gauge.
    EXPECT_FALSE(host.log[1].windGauge);
}

// The distance (or NM) counts as new once it is recorded, whatever the wind step brings.
TEST(KeypadEngine, EnterWindWithMarkJumpIsNewWithOrWithoutAWind)
{
    struct Case {
        const char* distance;
        const char* wind;
        double value;
        double windValue;
    };
    const Case cases[] = {
        {"7.45", "", 7.45, NoWind},
        {"N", "", MarkNoMark, NoWind},
        {"7.45", "+1.25", 7.45, 1.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.distance) + " / " + c.wind);
        CVextraDoc doc;
        BuildOneAthleteDoc(doc, EventLongJump, UnitsMetric);
        RecordingKeypadHost host;
        host.enterWindWithMark = true;
        CDataEntryEngine pad(host);
        pad.m_pDoc = &doc;
        pad.m_eventIndex = pad.m_roundIndex = pad.m_flightIndex = pad.m_athleteIndex = pad.m_markIndex = 0;
        pad.Open();
        for (const char* k = c.distance; *k; ++k)
            pad.OnKey(KeyOf(*k));
        ASSERT_EQ(pad.OnEnter(), CDataEntryEngine::StayOpen);
        ASSERT_TRUE(pad.IsWindMode());
        for (const char* k = c.wind; *k; ++k)
            pad.OnKey(KeyOf(*k));
        EXPECT_EQ(pad.OnEnter(), CDataEntryEngine::EndOk);
        const CMark& mark = doc.GetAthlete(0, 0, 0, 0).m_marks[0];
        EXPECT_DOUBLE_EQ(mark.m_value, c.value);
        EXPECT_DOUBLE_EQ(mark.m_wind, c.windValue);
        // m_newMark is set once whether the wind step is left empty (NoWind), follows an NM or
        // carries a wind.
        EXPECT_EQ(doc.m_newMark, 1);
    }
}

// Going on to the wind of a jump that has one: the wind shown is replaced the same way.
TEST_F(KeypadDoc, EnterWindWithMarkReplacesBothLoadedValues)
{
    Build(EventLongJump, 0);
    Athlete().m_marks[0].m_value = 7.77;
    Athlete().m_marks[0].m_wind = 0.5;
    host.enterWindWithMark = true;
    Pad(false, 0, false);
    Keys("6.95");
    EXPECT_EQ(pad->OnEnter(), CDataEntryEngine::StayOpen);
    // The wind step loads the stored wind +0.50, and the first key typed replaces it.
    EXPECT_EQ(pad->GetDisplay(), CString(u"+0.50"));
    Keys("-0.30");
    EXPECT_EQ(pad->OnEnter(), CDataEntryEngine::EndOk);
    EXPECT_DOUBLE_EQ(Athlete().m_marks[0].m_value, 6.95);
    EXPECT_DOUBLE_EQ(Athlete().m_marks[0].m_wind, -0.3);
    ASSERT_EQ(host.log.size(), 2u);
    // The first log line holds the new distance, not the replaced 7.77.
    EXPECT_DOUBLE_EQ(host.log[0].value, 6.95);
}

TEST_F(KeypadDoc, EnterWindWithMarkLeavesThrowsAlone)
{
    Build(EventShotPut, 0);
    host.enterWindWithMark = true;
    Pad();
    Keys("7.45");
    // A throw has no wind step, so Enter closes the keypad at once.
    EXPECT_EQ(pad->OnEnter(), CDataEntryEngine::EndOk);
}

TEST_F(KeypadDoc, RefusedEntryChangesNothing)
{
    Build(EventShotPut, 0);
    Pad();
    Keys("7.4");
    // 7.4 lacks the second decimal: the keypad stays open and neither the document's flags nor the
    // host record anything.
    EXPECT_EQ(pad->OnEnter(), CDataEntryEngine::StayOpen);
    EXPECT_EQ(doc.m_upNextDirty, 0);
    EXPECT_EQ(doc.m_newMark, 0);
    EXPECT_TRUE(host.log.empty());
    EXPECT_EQ(host.recorded, 0);
}

// Each value stored and logged is handed on at once, before the wind step opens: the program
// writes the document then. A bar height (the caller's to store) and an emptied entry are not.
TEST_F(KeypadDoc, EachRecordedValueIsHandedOnBeforeTheWindStep)
{
    Build(EventLongJump, 0);
    host.enterWindWithMark = true;
    Pad();
    Keys("6.01");
    ASSERT_EQ(pad->OnEnter(), CDataEntryEngine::StayOpen);
    // host.recorded counts the values handed on; the distance counts before the wind step opens.
    EXPECT_EQ(host.recorded, 1);
    EXPECT_EQ(host.log.size(), 1u);
    Keys("+1.20");
    ASSERT_EQ(pad->OnEnter(), CDataEntryEngine::EndOk);
    EXPECT_EQ(host.recorded, 2);

    // An empty wind entry deletes the wind and hands nothing on.
    Pad(true);
    EXPECT_EQ(pad->OnEnter(), CDataEntryEngine::EndOk); // empty: the wind deleted
    EXPECT_EQ(host.recorded, 2);
    host.enterWindWithMark = false;
    // Pad cannot set bar mode, so this engine is built by hand; assigning it to pad keeps Keys
    // working on it.
    pad = std::make_unique<CDataEntryEngine>(host);
    pad->m_pDoc = &doc;
    pad->m_eventIndex = pad->m_roundIndex = pad->m_flightIndex = pad->m_athleteIndex = pad->m_markIndex = 0;
    pad->m_barHeightMode = true;
    pad->Open();
    Keys("1.70");
    EXPECT_EQ(pad->OnEnter(), CDataEntryEngine::EndOk);
    // The bar height goes back to the caller and is not handed on.
    EXPECT_EQ(host.recorded, 2);
}

// A distance that reaches the qualifying mark qualifies the athlete when it is recorded: Esc on
// the wind step after it takes nothing back.
TEST_F(KeypadDoc, ADistanceQualifiesBeforeItsWindStep)
{
    Build(EventLongJump, 0);
    CVXFlight& flight = doc.GetFlight(0, 0, 0);
    flight.m_useQualifyingMark = true;
    flight.m_qualifyingMark.m_value = 7.00;
    host.enterWindWithMark = true;
    Pad();
    Keys("7.45");
    ASSERT_EQ(pad->OnEnter(), CDataEntryEngine::StayOpen);
    // 7.45 reaches the qualifying mark of 7.00, so the athlete is already qualified while the wind
    // step is still open.
    EXPECT_EQ(Athlete().m_status, StatusQualified);
}

// The gauge's reading confirmed as it came is logged as the gauge's; a wind the official typed
// over it is his own.
TEST_F(KeypadDoc, AGaugeReadingIsLoggedAsTheGaugesUnlessRetyped)
{
    struct Case {
        const char* typed;
        double wind;
        bool gauge;
    };
    // An empty entry keeps the gauge's 1.2 and its gauge flag. "<0" edits +1.20 to +1.2 and back
    // to +1.20, the same value, yet any key marks the wind as typed by the official.
    const Case cases[] = {{"", 1.2, true}, {"-0.30", -0.3, false}, {"<0", 1.2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The fixture's document lasts the whole loop, so the previous row's event is removed
        // before Build adds a fresh one.
        if (doc.m_events.GetSize() > 0)
            doc.RemoveEvent(0);
        Build(EventLongJump, 0);
        Athlete().m_marks[0].m_value = 8.12;
        Athlete().m_marks[0].m_wind = 1.2;
        // The log is cleared so each row checks only its own single line.
        host.log.clear();
        pad = std::make_unique<CDataEntryEngine>(host);
        pad->m_pDoc = &doc;
        pad->m_eventIndex = pad->m_roundIndex = pad->m_flightIndex = pad->m_athleteIndex = pad->m_markIndex = 0;
        pad->m_windMode = true;
        pad->m_startEmpty = false;
        // m_windGauge marks the loaded wind as the gauge's reading.
        pad->m_windGauge = true;
        pad->Open();
        Keys(c.typed);
        ASSERT_EQ(pad->OnEnter(), CDataEntryEngine::EndOk);
        EXPECT_DOUBLE_EQ(Athlete().m_marks[0].m_wind, c.wind);
        ASSERT_EQ(host.log.size(), 1u);
        EXPECT_EQ(host.log[0].windGauge, c.gauge);
    }
}

} // namespace
