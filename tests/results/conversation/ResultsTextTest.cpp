// The results text of a distance flight and of a height flight, byte for byte.
#include <gtest/gtest.h>

#include "model/CVextraDoc.h"
#include "results/ResultsText.h"

using namespace results;

namespace {

CAthlete& AddAthlete(CVXFlight& flight, int second, const char* id, int order, int place, const char* last,
                     const char* first, const char* club, uint32_t status)
{
    CAthlete& a = flight.m_athletes[flight.AddAthlete()];
    a.m_secondPlace = second;
    a.m_id = CString(id);
    a.m_order = order;
    a.m_place = place;
    a.m_lastName = CString(last);
    a.m_firstName = CString(first);
    a.m_affiliation = CString(club);
    a.m_status = status;
    return a;
}

// Builds a distance mark whose wind defaults to NoWind. The MarkFoul, MarkPass and MarkNoMark
// values also go in m_value, and the distance test shows them written as F, - and NM.
CMark Distance(double value, double wind = NoWind)
{
    CMark m;
    m.m_value = value;
    m.m_wind = wind;
    return m;
}

// Builds a height mark from up to three attempt codes, and attempts not given are 0. The height
// test shows only the given attempts written, for example "XO" from a miss and a clear.
CMark Height(int a, int b = 0, int c = 0)
{
    CMark m;
    m.m_attempts[0] = a;
    m.m_attempts[1] = b;
    m.m_attempts[2] = c;
    return m;
}

class ResultsTextTest : public ::testing::Test {
protected:
    CVextraDoc doc;
};

} // namespace

TEST_F(ResultsTextTest, DistanceFlight)
{
    doc.AddEvent(12, 1, 1);
    CVXEvent& event = doc.GetEvent(0);
    event.m_name = CString(u"Long Jump, Men");
    CVXRound& round = doc.GetRound(0, 0);
    round.m_eventType = EventLongJump;
    CVXFlight& flight = doc.GetFlight(0, 0, 0);
    CAthlete& a = AddAthlete(flight, 1, "101", 2, 1, "Doe", "Jane", "Club, A", StatusFinished);
    a.m_marks.Add(Distance(7.456, 1.2));
    a.m_marks.Add(Distance(MarkFoul));
    a.m_marks.Add(Distance(MarkPass));
    a.m_marks.Add(Distance(MarkNoMark));
    // An athlete who is not checked in and has no marks writes DNS instead of marks.
    AddAthlete(flight, 2, "1,02", 1, 2, "Roe", "Ann", "Club", StatusNotCheckedIn);
    // A retired athlete's line ends with r after any marks, or straight after the club when there
    // are none.
    CAthlete& c = AddAthlete(flight, 3, "103", 3, 3, "Poe", "Eve", "Club", StatusRetired);
    c.m_marks.Add(Distance(6.5, -0.5));
    AddAthlete(flight, 4, "104", 4, 4, "Loe", "Max", "Club", StatusRetired);

    std::vector<int> seen;
    ResultsTextOptions options;
    // The callback gets each athlete index as its line is written, so seen records the order of
    // writing.
    CString text = WriteResultsText(event, round, flight, {0, 1, 2, 3}, options, [&](int i) { seen.push_back(i); });
    EXPECT_EQ(text.ToUtf8(), "12,1,1,\"Long Jump, Men\",Metric\r"
                             "1,101,2,1,Doe,Jane,\"Club, A\",7.45,+1.2,F,-0.0,-,-0.0,NM,-0.0\r"
                             "2,1,02,1,2,Roe,Ann,Club,DNS\r"
                             "3,103,3,3,Poe,Eve,Club,6.50,-0.5,r\r"
                             "4,104,4,4,Loe,Max,Club,r\r");
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3}));

    // The order given is the order written; no retired marker under the high-school rulebook.
    options.rulebook = 3;
    // An athlete with no marks now ends with an empty field after the club.
    text = WriteResultsText(event, round, flight, {3, 2}, options);
    EXPECT_EQ(text.ToUtf8(), "12,1,1,\"Long Jump, Men\",Metric\r"
                             "4,104,4,4,Loe,Max,Club,\r"
                             "3,103,3,3,Poe,Eve,Club,6.50,-0.5\r");
    options.rulebook = 1;
    // Turning sendRetired off under rulebook 1 also drops the r and leaves the same trailing empty
    // field.
    options.sendRetired = false;
    text = WriteResultsText(event, round, flight, {3}, options);
    EXPECT_EQ(text.ToUtf8(), "12,1,1,\"Long Jump, Men\",Metric\r4,104,4,4,Loe,Max,Club,\r");
}

TEST_F(ResultsTextTest, HeightFlight)
{
    // AddEvent's three arguments appear as the first three header fields, 5,1,2.
    doc.AddEvent(5, 1, 2);
    CVXEvent& event = doc.GetEvent(0);
    event.m_name = CString(u"High Jump");
    CVXRound& round = doc.GetRound(0, 0);
    round.m_eventType = EventHighJump;
    CVXFlight& flight = doc.GetFlight(0, 0, 0);
    flight.m_units = UnitsImperial;
    ResultsTextOptions options;
    // With no heights and no athletes, the imperial flight writes only a header, English followed
    // by SH and EH with nothing between them.
    EXPECT_EQ(WriteResultsText(event, round, flight, {}, options).ToUtf8(), "5,1,2,High Jump,English,SH,EH\r");

    // Heights are in inches and written as feet-inches: 72.0 is 6-00, 74.0 is 6-02 and 74.5 is
    // 6-02.50.
    flight.m_vertical.m_barHeights.Add(72.0);
    flight.m_vertical.m_barHeights.Add(74.0);
    flight.m_vertical.m_barHeights.Add(74.5);
    CAthlete& a = AddAthlete(flight, 1, "201", 1, 1, "Hi", "Al", "Club", StatusFinished);
    a.m_marks.Add(Height(AttemptClear));
    a.m_marks.Add(Height(AttemptMiss, AttemptClear));
    a.m_marks.Add(Height(AttemptMiss, AttemptMiss, AttemptMiss));
    // The retired athlete's pass and miss are written as - and X, and r follows as its own field.
    CAthlete& b = AddAthlete(flight, 2, "202", 2, 2, "Lo", "Bo", "Club", StatusRetired);
    b.m_marks.Add(Height(AttemptPass));
    b.m_marks.Add(Height(AttemptMiss));
    EXPECT_EQ(WriteResultsText(event, round, flight, {0, 1}, options).ToUtf8(),
              "5,1,2,High Jump,English,SH,6-00,6-02,6-02.50,EH\r"
              "1,201,1,1,Hi,Al,Club,O,XO,XXX\r"
              "2,202,2,2,Lo,Bo,Club,-,X,r\r");
}

TEST(ResultsText, LoadedResultsNamePrefix)
{
    // Each result ends with a comma. With the flag set, MEET0001 becomes MEET2100, but the
    // two-character AB only gains the comma.
    EXPECT_EQ(ResultsNamePrefix(CString(u"MEET0001"), false), CString(u"MEET0001,"));
    EXPECT_EQ(ResultsNamePrefix(CString(u"MEET0001"), true), CString(u"MEET2100,"));
    EXPECT_EQ(ResultsNamePrefix(CString(u"AB"), true), CString(u"AB,"));
}

// A field is quoted when the text that goes out holds a comma. In the single-byte code set that is
// the bytes the characters become, and some stand-ins are commas; the two-byte code set sends every
// character as it is.
TEST_F(ResultsTextTest, QuotingIsDecidedOnTheTextThatGoesOut)
{
    doc.AddEvent(12, 1, 1);
    CVXEvent& event = doc.GetEvent(0);
    CVXRound& round = doc.GetRound(0, 0);
    round.m_eventType = EventLongJump;
    CVXFlight& flight = doc.GetFlight(0, 0, 0);
    // The empty last name and club are replaced by every case in the table below.
    CAthlete& a = AddAthlete(flight, 1, "101", 1, 1, "", "Ann", "", StatusFinished);
    a.m_marks.Add(Distance(6.0));

    struct Case {
        const char* name;
        bool singleByte;
        std::u16string eventName, lastName, club;
        std::u16string text;
    };
    const Case cases[] = {
        {"single byte: a fullwidth comma becomes a comma", true, u"Long Jump", u"Li，Wei", u"Club",
         u"12,1,1,Long Jump,Metric\r1,101,1,1,\"Li,Wei\",Ann,Club,6.00,-0.0\r"},
        {"single byte: low quotes become quotes, no comma to quote", true, u"Long Jump", u"Pop",
         u"„Dinamo” București", u"12,1,1,Long Jump,Metric\r1,101,1,1,Pop,Ann,\"Dinamo\" Bucuresti,6.00,-0.0\r"},
        {"single byte: the event name too", true, u"Weitsprung，Männer", u"Pop", u"Club",
         u"12,1,1,\"Weitsprung,M\u00e4nner\",Metric\r1,101,1,1,Pop,Ann,Club,6.00,-0.0\r"},
        {"single byte: a comma of its own is quoted as before", true, u"Long Jump, Men", u"Pop", u"Ştefan, Club",
         u"12,1,1,\"Long Jump, Men\",Metric\r1,101,1,1,Pop,Ann,\"Stefan, Club\",6.00,-0.0\r"},
        {"two bytes: a fullwidth comma is no comma", false, u"Long Jump", u"Li，Wei", u"„Dinamo” București",
         u"12,1,1,Long Jump,Metric\r1,101,1,1,Li，Wei,Ann,„Dinamo” București,6.00,-0.0\r"},
        {"two bytes: a comma is quoted", false, u"Long Jump, Men", u"Li，Wei", u"Ştefan, Club",
         u"12,1,1,\"Long Jump, Men\",Metric\r1,101,1,1,Li，Wei,Ann,\"Ştefan, Club\",6.00,-0.0\r"},
    };
    // Every case rewrites the same event and athlete in place, and fresh options change only
    // singleByte, so each expected text depends on nothing but the case's own fields.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        event.m_name = CString(c.eventName);
        a.m_lastName = CString(c.lastName);
        a.m_affiliation = CString(c.club);
        ResultsTextOptions options;
        options.singleByte = c.singleByte;
        EXPECT_EQ(WriteResultsText(event, round, flight, {0}, options).ToUtf8(), CString(c.text).ToUtf8());
    }
}
