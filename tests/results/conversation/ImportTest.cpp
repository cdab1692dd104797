// Start lists, schedule entries and flight results taken into the document.
#include <gtest/gtest.h>

#include "model/CVextraDoc.h"
#include "results/CCommandProcessor.h"
#include "results/ResultsProtocol.h"
#include "results/ResultsServices.h"
#include "tests/support/HeadlessTest.h"

using namespace results;

namespace {

class ImportTest : public vxtest::HeadlessTest {
protected:
    ImportTest() { InstallResultsServices(); }

    // A start-list payload as it arrives in the single-byte code set, frame trailer included.
    bool StartList(const char* lines, bool schedule = false)
    {
        // Start-list text goes through AddTextOffset, as it would arrive from the server, and then
        // gets the ETX EOT trailer (\x03\x04). The schedule flag picks schedule mode. The bool
        // returned is the parser's own result.
        return doc.ParseStartList(AddTextOffset(CString(lines)) + CString(u"\x03\x04"), schedule, nullptr, &processor);
    }
    // Results text gets the same ETX EOT trailer but no text offset.
    bool Results(const char* lines)
    {
        // processor.m_resultFlight receives the flight number read from the results header: 2 in
        // DistanceResultsForANewEvent, and 1 when an overwrite is refused.
        return doc.ParseResults(CString(lines) + CString(u"\x03\x04"), nullptr, &processor, &processor.m_resultFlight);
    }
    // Indices are zero-based positions, not the event, round and flight numbers stored on the
    // objects.
    CVXFlight& Flight(int e, int r, int f) { return doc.GetFlight(e, r, f); }
    // Ids come back in stored order, so one comparison checks both membership and ordering.
    std::vector<std::string> Ids(const CVXFlight& flight)
    {
        std::vector<std::string> ids;
        for (const CAthlete& a : flight.m_athletes)
            ids.push_back(a.m_id.ToUtf8());
        return ids;
    }

    CVextraDoc doc;
    CCommandProcessor processor;
};

} // namespace

TEST_F(ImportTest, StartListWithTwoEventFlights)
{
    // Tab-indented lines belong to the event line above them. Fields are trimmed (" 102 " gives
    // 102). The blank line is skipped, and the extra sixth field on the discus line is ignored.
    // The unterminated last line adds nothing. The parse still reports false even though all three
    // events are built.
    EXPECT_FALSE(StartList("12,1,1,Long Jump,LJ1\n"
                           "\t101,2,Doe,Jane,Club A\n"
                           "\t 102 ,1, Roe , Ann ,Club B\n"
                           "\n"
                           "14,2,3,Discus,dt1,extra\n"
                           "\t201,1,Poe,Eve,Club C\n"
                           "15,1,1,Mystery,XX9\n"
                           "trailer without line feed"));
    // Three event lines give three events.
    ASSERT_EQ(doc.m_events.GetSize(), 3);
    const CVXEvent& lj = doc.GetEvent(0);
    EXPECT_EQ(lj.m_number, 12);
    EXPECT_EQ(lj.m_name, CString(u"Long Jump"));
    EXPECT_EQ(doc.GetRound(0, 0).m_name, CString(u"Long Jump"));
    EXPECT_EQ(doc.GetRound(0, 0).m_eventType, EventLongJump);
    // Start lists keep file order: 102 has start order 1 yet stays second.
    EXPECT_EQ(Ids(Flight(0, 0, 0)), (std::vector<std::string>{"101", "102"}));
    const CAthlete& roe = Flight(0, 0, 0).m_athletes[1];
    // The second field of an athlete line is the start order.
    EXPECT_EQ(roe.m_order, 1);
    EXPECT_EQ(roe.m_lastName, CString(u"Roe"));
    EXPECT_EQ(roe.m_firstName, CString(u"Ann"));
    EXPECT_EQ(roe.m_affiliation, CString(u"Club B"));
    // Athletes from a start list start not checked in and with no marks.
    EXPECT_EQ(roe.m_status, StatusNotCheckedIn);
    EXPECT_EQ(roe.m_marks.GetSize(), 0);

    // Event line fields are event, round, flight, name, code. So "14,2,3" gives round number 2 and
    // flight number 3, yet both sit at index 0.
    EXPECT_EQ(doc.GetRound(1, 0).m_number, 2);
    EXPECT_EQ(Flight(1, 0, 0).m_number, 3);
    EXPECT_EQ(doc.GetRound(1, 0).m_eventType, EventDiscusThrow);
    // The lowercase code dt1 still selects discus and its 1.25 circle radius.
    EXPECT_DOUBLE_EQ(Flight(1, 0, 0).m_horizontal.m_circleRadius, 1.25);
    EXPECT_EQ(Ids(Flight(1, 0, 0)), (std::vector<std::string>{"201"}));
    // The unknown code XX9 leaves the event type 0.
    EXPECT_EQ(doc.GetRound(2, 0).m_eventType, 0u);
    // A plain start-list import leaves the reply status at ReplyNothing.
    EXPECT_EQ(processor.m_status, ReplyNothing);
}

TEST_F(ImportTest, EventCodesAndCircleRadius)
{
    // Throws carry a circle radius; jumps keep -1. LJ2 gets type 0, so the digit is part of the
    // match, while the letters match in either case (tj1, wt1).
    struct Case {
        const char* code;
        EventTypeCode type;
        double radius;
    } cases[] = {{"LJ1", EventLongJump, -1},   {"tj1", EventTripleJump, -1},   {"HJ1", EventHighJump, -1},
                 {"PV1", EventPoleVault, -1},  {"SP1", EventShotPut, 1.067},   {"JT1", EventJavelinThrow, 8.0},
                 {"DT1", EventDiscusThrow, 1.25}, {"HT1", EventHammerThrow, 1.067}, {"wt1", EventWeightThrow, 1.067},
                 {"LJ2", 0, -1}};
    // Each case uses a new event number, so every line creates a new event instead of hitting the
    // overwrite prompt.
    int number = 1;
    for (const Case& c : cases) {
        std::string text = std::to_string(number) + ",1,1,Event," + c.code + "\n";
        StartList(text.c_str());
        // The newest event is the last one.
        const int e = doc.m_events.GetSize() - 1;
        EXPECT_EQ(doc.GetRound(e, 0).m_eventType, c.type) << c.code;
        EXPECT_DOUBLE_EQ(Flight(e, 0, 0).m_horizontal.m_circleRadius, c.radius) << c.code;
        ++number;
    }
}

TEST_F(ImportTest, LeadingCommaIsDroppedAndTheIdIsTheNextField)
{
    // Here a leading comma takes the place of the tab. The id is 301 and the start order is 4.
    StartList("3,1,1,Shot,SP1\n,301,4,Doe,Jane,Club\n");
    ASSERT_EQ(Flight(0, 0, 0).m_athletes.GetSize(), 1);
    EXPECT_EQ(Flight(0, 0, 0).m_athletes[0].m_id, CString(u"301"));
    EXPECT_EQ(Flight(0, 0, 0).m_athletes[0].m_order, 4);
}

TEST_F(ImportTest, ExistingFlightDeclinedKeepsItsAthletesAndTheNextFlightIsImported)
{
    StartList("12,1,1,Long Jump,LJ1\n\t101,1,Doe,Jane,Club\n");
    // ExpectBox queues the text of the next message box and the answer to give it.
    ui.ExpectBox(IDNO, "An event exists with that event, round, flight.  Do you wish to overwrite it?\n\n"
                       "WARNING: Any existing marks will be overwritten!");
    // Only 12,1,1 already exists. Declining keeps 101 over 901 and sets ReplyDeclined, while
    // 12,1,2 is new and is added as the event's second flight.
    StartList("12,1,1,Long Jump,LJ1\n\t901,1,New,One,Club\n12,1,2,Long Jump,LJ1\n\t102,1,Roe,Ann,Club\n");
    EXPECT_EQ(processor.m_status, ReplyDeclined);
    EXPECT_EQ(Ids(Flight(0, 0, 0)), (std::vector<std::string>{"101"}));
    EXPECT_EQ(Ids(Flight(0, 0, 1)), (std::vector<std::string>{"102"}));
    // Only one prompt appears, because the new flight needs none.
    ASSERT_EQ(ui.Boxes().size(), 1u);
    // Masking with 0xF0 keeps only the icon bits of the message box type.
    EXPECT_EQ(ui.Boxes()[0].type & 0xF0u, static_cast<UINT>(MB_ICONWARNING));
}

TEST_F(ImportTest, SameStartListTwiceAnsweredYesHoldsOnlyTheSecondCopy)
{
    StartList("12,1,1,Long Jump,LJ1\n\t101,1,Doe,Jane,Club\n\t102,2,Roe,Ann,Club\n");
    // Status and a mark are set here to prove the overwrite below clears them.
    Flight(0, 0, 0).m_athletes[0].m_status = StatusCompeting;
    Flight(0, 0, 0).m_athletes[0].m_marks.Add(CMark());
    ui.ExpectBox(IDYES, "Do you wish to overwrite it?");
    StartList("12,1,1,Long Jump,LJ1\n\t101,1,Doe,Jane,Club\n\t102,2,Roe,Ann,Club\n");
    // Answering yes replaces the flight wholesale and leaves the status at ReplyNothing.
    EXPECT_EQ(processor.m_status, ReplyNothing);
    ASSERT_EQ(Ids(Flight(0, 0, 0)), (std::vector<std::string>{"101", "102"}));
    for (const CAthlete& a : Flight(0, 0, 0).m_athletes) {
        EXPECT_EQ(a.m_status, StatusNotCheckedIn);
        EXPECT_EQ(a.m_marks.GetSize(), 0);
    }
}

TEST_F(ImportTest, ScheduleModeTakesTheFirstNumberedLineOnly)
{
    // Schedule mode skips the unnumbered header line and keeps the first numbered line only. The
    // non-numeric round "x" is read as 1. No events are created, and the call returns true.
    EXPECT_TRUE(StartList("header text\n7,x,2,Pole Vault,PV1\n8,1,1,Other\n", true));
    ASSERT_EQ(doc.m_schedule.GetSize(), 1);
    EXPECT_EQ(doc.m_schedule[0].m_eventNumber, 7);
    EXPECT_EQ(doc.m_schedule[0].m_roundNumber, 1);
    EXPECT_EQ(doc.m_schedule[0].m_flightNumber, 2);
    EXPECT_EQ(doc.m_schedule[0].m_name, CString(u"Pole Vault"));
    EXPECT_EQ(doc.m_events.GetSize(), 0);
}

TEST_F(ImportTest, DistanceResultsForANewEvent)
{
    // Header fields are results name, event, round, flight, event name, units, code; the code LJ
    // has no digit here. After the first fields of each athlete line, marks come in value and wind
    // pairs: F foul, - pass, NM no mark, r retired after its marks. The leading comma before 103
    // is dropped as in start lists.
    EXPECT_TRUE(Results("MEET0001,20,1,2,Long Jump,Metric,LJ\n"
                        "2,102,2,2,Roe,Ann,Club,7.45,+1.2,F,-0.0,-,-0.0,NM,-0.0\n"
                        "1,101,1,1,Doe,Jane,Club,6.10,-0.0,r,+0.3\n"
                        ",3,103,3,3,Poe,Eve,Club,DNS\n"
                        "4,104,0,4,Loe,Max,Club\n"));
    EXPECT_EQ(processor.m_resultFlight, 2);
    ASSERT_EQ(doc.m_events.GetSize(), 1);
    EXPECT_EQ(doc.GetEvent(0).m_name, CString(u"Long Jump"));
    EXPECT_EQ(doc.GetRound(0, 0).m_eventType, EventLongJump);
    CVXFlight& flight = Flight(0, 0, 0);
    // The flight number 2 comes from the header even though the flight is stored at index 0.
    EXPECT_EQ(flight.m_number, 2);
    EXPECT_TRUE(flight.m_resultsLoaded);
    EXPECT_EQ(flight.m_resultsName, CString(u"MEET0001"));
    // "Metric" in the header sets UnitsMetric.
    EXPECT_EQ(flight.m_units, UnitsMetric);
    EXPECT_EQ(flight.m_horizontal.m_imported, 1);
    // Sorted by start order.
    ASSERT_EQ(Ids(flight), (std::vector<std::string>{"104", "101", "102", "103"}));
    const CAthlete& roe = flight.m_athletes[2];
    EXPECT_EQ(roe.m_secondPlace, 2);
    EXPECT_EQ(roe.m_place, 2);
    ASSERT_EQ(roe.m_marks.GetSize(), 4);
    EXPECT_NEAR(roe.m_marks[0].m_value, 7.45, 1e-9);
    EXPECT_NEAR(roe.m_marks[0].m_wind, 1.2, 1e-9);
    EXPECT_EQ(roe.m_marks[1].m_value, MarkFoul);
    EXPECT_EQ(roe.m_marks[2].m_value, MarkPass);
    EXPECT_EQ(roe.m_marks[3].m_value, MarkNoMark);
    // A new flight counts no attempts yet, so any marks are all of them.
    EXPECT_EQ(roe.m_status, StatusFinished);
    const CAthlete& doe = flight.m_athletes[1];
    // "r" after one mark means retired, with that single mark kept.
    EXPECT_EQ(doe.m_status, StatusRetired);
    EXPECT_EQ(doe.m_marks.GetSize(), 1);
    // Both 103, which has DNS, and 104, which has no marks, stay not checked in.
    EXPECT_EQ(flight.m_athletes[3].m_status, StatusNotCheckedIn);
    EXPECT_EQ(flight.m_athletes[0].m_status, StatusNotCheckedIn);
}

TEST_F(ImportTest, DistanceAthleteWithAllAttemptsIsFinished)
{
    // This builds event 20 round 1 with flight 1, whose final-attempt count is 2, and flight 2.
    // Flight 2 is the one the results target.
    doc.AddEvent(20, 1, 1);
    doc.GetRound(0, 0).m_eventType = EventShotPut;
    // m_resultsLoaded marks flights that came from results, so an import may replace them.
    doc.GetFlight(0, 0, 0).m_resultsLoaded = 1;
    doc.GetFlight(0, 0, 0).m_horizontal.m_finalAttempts = 2;
    doc.GetRound(0, 0).AddFlight(2);
    doc.GetFlight(0, 0, 1).m_resultsLoaded = 1;
    EXPECT_TRUE(Results("R,20,1,2,Shot,Metric\n1,101,1,1,Doe,Jane,Club,10.00,-0.0,F,-0.0\n"
                        "2,102,2,2,Roe,Ann,Club,9.50,-0.0\n"));
    // Doe has two marks (10.00 and F), which equals the two final attempts, so Doe is finished.
    // Roe has one mark and is still competing.
    EXPECT_EQ(Flight(0, 0, 1).m_athletes[0].m_status, StatusFinished);
    EXPECT_EQ(Flight(0, 0, 1).m_athletes[1].m_status, StatusCompeting);
    // Flight 2 ends with the same final-attempt count as flight 1.
    EXPECT_EQ(Flight(0, 0, 1).m_horizontal.m_finalAttempts, 2);
    // The test also expects m_imported set on the round's first flight.
    EXPECT_EQ(Flight(0, 0, 0).m_horizontal.m_imported, 1);
}

TEST_F(ImportTest, HeightResultsWithImperialBarHeights)
{
    // "English" selects imperial units. Bar heights sit between SH and EH, where 6-2 and 6'4 are
    // both feet and inches (6*12+2 = 74, 6*12+4 = 76) and "bad" is dropped. Each athlete field is
    // one height's attempts: O clear, X miss, P pass, r retired, in either case.
    EXPECT_TRUE(Results("HJ0002,30,1,1,High Jump,English,SH,6-2,6'4,bad,EH\n"
                        "1,301,1,1,Hi,Al,Club,O,XXO,xxx\n"
                        "2,302,2,2,Lo,Bo,Club,P,XO,r\n"));
    CVXFlight& flight = Flight(0, 0, 0);
    EXPECT_EQ(doc.GetRound(0, 0).m_eventType, EventHighJump);
    EXPECT_EQ(flight.m_units, UnitsImperial);
    ASSERT_EQ(flight.m_vertical.m_barHeights.GetSize(), 2);
    EXPECT_DOUBLE_EQ(flight.m_vertical.m_barHeights[0], 74.0);
    EXPECT_DOUBLE_EQ(flight.m_vertical.m_barHeights[1], 76.0);
    const CAthlete& hi = flight.m_athletes[0];
    ASSERT_EQ(hi.m_marks.GetSize(), 3);
    EXPECT_EQ(hi.m_marks[1].m_attempts[0], AttemptMiss);
    EXPECT_EQ(hi.m_marks[1].m_attempts[1], AttemptMiss);
    EXPECT_EQ(hi.m_marks[1].m_attempts[2], AttemptClear);
    EXPECT_EQ(hi.m_status, StatusFinished); // three misses in a row at the end
    const CAthlete& lo = flight.m_athletes[1];
    EXPECT_EQ(lo.m_marks[0].m_attempts[0], AttemptPass);
    EXPECT_EQ(lo.m_status, StatusRetired);
}

TEST_F(ImportTest, ResultsReplaceLoadedResultsButNotResultsRecordedHere)
{
    Results("R1,40,1,1,Javelin,Metric\n1,401,1,1,Old,One,Club,50.00,-0.0\n");
    ASSERT_EQ(doc.m_events.GetSize(), 1);
    // The flight was loaded from results, so new results replace its athletes and name without a
    // prompt.
    EXPECT_TRUE(Results("R2,40,1,1,Javelin,Metric\n1,402,1,1,New,Two,Club,60.00,-0.0\n"));
    EXPECT_EQ(Ids(Flight(0, 0, 0)), (std::vector<std::string>{"402"}));
    EXPECT_EQ(Flight(0, 0, 0).m_resultsName, CString(u"R2"));

    Flight(0, 0, 0).m_resultsLoaded = 0; // now recorded on this computer
    // Once the flight is no longer marked as loaded, the import returns false with
    // ReplyCannotOverwrite, reports flight 1 and keeps 402.
    EXPECT_FALSE(Results("R3,40,1,1,Javelin,Metric\n1,403,1,1,Other,Three,Club,70.00,-0.0\n"));
    EXPECT_EQ(processor.m_status, ReplyCannotOverwrite);
    EXPECT_EQ(processor.m_resultFlight, 1);
    EXPECT_EQ(Ids(Flight(0, 0, 0)), (std::vector<std::string>{"402"}));
}

TEST_F(ImportTest, NonMatchingBarHeightsAreRefusedAndTheLoadedFlightIsKept)
{
    Results("R1,50,1,1,High Jump,Metric,SH,1.80,1.85,EH\n1,501,1,1,A,B,C,O,O\n");
    // A second flight in the same round gets the same heights as the loaded one.
    doc.GetRound(0, 0).AddFlight(2);
    Flight(0, 0, 1).m_vertical.m_barHeights.Add(1.80);
    Flight(0, 0, 1).m_vertical.m_barHeights.Add(1.85);
    ui.ExpectBox(IDOK, "does not match the bar height progression");
    // A different progression (1.90 in place of 1.85) shows an OK box and returns false. The
    // status stays ReplyNothing, and neither the flight count nor the athletes change.
    EXPECT_FALSE(Results("R2,50,1,1,High Jump,Metric,SH,1.80,1.90,EH\n1,502,1,1,D,E,F,O\n"));
    EXPECT_EQ(processor.m_status, ReplyNothing);
    ASSERT_EQ(doc.GetRound(0, 0).m_flights.GetSize(), 2);
    EXPECT_EQ(Ids(Flight(0, 0, 0)), (std::vector<std::string>{"501"}));

    // The same progression is taken.
    EXPECT_TRUE(Results("R3,50,1,1,High Jump,Metric,SH,1.80,1.85,EH\n1,503,1,1,G,H,I,XO\n"));
    EXPECT_EQ(Ids(Flight(0, 0, 0)), (std::vector<std::string>{"503"}));
}

TEST_F(ImportTest, ResultsThatCannotBeReadImportNothing)
{
    // The three failures are: text with no line feed, an empty header line, and a non-numeric
    // event number. None of them creates an event.
    EXPECT_FALSE(Results("no line feed at all"));
    EXPECT_FALSE(Results("\n1,1,1,1\n"));
    EXPECT_FALSE(Results("R,x,1,1,Name,Metric\n1,1,1,1,A,B,C\n"));
    EXPECT_EQ(doc.m_events.GetSize(), 0);
}

TEST_F(ImportTest, ProcessorDispatchesReplies)
{
    // m_document must be set before ProcessReply so parsed replies land in this document.
    processor.m_document = &doc;
    CString hello;
    // The hello text arrives with every character raised by HelloShift.
    for (char16_t c : std::u16string(u"Quaxel v3.22b4"))
        hello += static_cast<char16_t>(c + HelloShift);
    // A complete HMM frame records the command and the unshifted text.
    processor.ProcessReply(CString(u"HMM"), CString(u"\x01HMM\x02") + hello + CString(u"\x03\x04"));
    EXPECT_EQ(doc.m_replyCommand, CString(u"HMM"));
    EXPECT_EQ(doc.m_replyText, CString(u"Quaxel v3.22b4"));

    // Without the ETX EOT trailer the reply text ends up empty.
    processor.ProcessReply(CString(u"HMM"), CString(u"\x01HMM\x02") + hello);
    EXPECT_EQ(doc.m_replyText, CString());

    // An empty SRP frame gives ReplyNothingFound, and so does RRP with "1,2" and no trailer. NLR
    // gives ReplyNoResults.
    processor.ProcessReply(CString(u"SRP"), CString(u"\x01SRP\x02\x03\x04"));
    EXPECT_EQ(processor.m_status, ReplyNothingFound);
    processor.ProcessReply(CString(u"RRP"), CString(u"\x01RRP\x02" u"1,2"));
    EXPECT_EQ(processor.m_status, ReplyNothingFound);
    processor.ProcessReply(CString(u"NLR"), CString(u"\x01NLR\x02\x03\x04"));
    EXPECT_EQ(processor.m_status, ReplyNoResults);
    // With no command, the junk only resets the status to ReplyNothing and clears the stored
    // command.
    processor.ProcessReply(CString(), CString(u"junk\x04"));
    EXPECT_EQ(processor.m_status, ReplyNothing);
    EXPECT_EQ(doc.m_replyCommand, CString());

    // An SRP frame that carries an offset start list is imported into the document.
    processor.ProcessReply(CString(u"SRP"),
                           CString(u"\x01SRP\x02") + AddTextOffset(CString(u"9,1,1,Shot,SP1\n\t1,1,A,B,C\n")) +
                               CString(u"\x03\x04"));
    EXPECT_EQ(doc.m_events.GetSize(), 1);
    EXPECT_EQ(doc.m_replyCommand, CString(u"SRP"));
}

TEST_F(ImportTest, ProcessorReadsRequestsAndTimeStamps)
{
    CEventInfo info;
    char16_t sign = 0;
    // A request reads event, round and flight plus an optional sign, which defaults to a space.
    // Two fields are rejected.
    EXPECT_TRUE(processor.ParseRequest(CString(u"12,3,4,+"), info, &sign));
    EXPECT_EQ(info.m_eventNumber, 12);
    EXPECT_EQ(info.m_flightNumber, 4);
    EXPECT_EQ(sign, u'+');
    EXPECT_TRUE(processor.ParseRequest(CString(u"1,2,3"), info, &sign));
    EXPECT_EQ(sign, u' ');
    EXPECT_FALSE(processor.ParseRequest(CString(u"1,2"), info, &sign));

    // The stamp reads hhmmss, then ddmm, then a four-digit year, and is converted as local time,
    // hence localtime_r below.
    time_t t = 0;
    // Day 32, month 13 and year 1850 are out of range: 1, 1 and 1980.
    EXPECT_TRUE(processor.ParseTimeStamp(CString(u"13450732131850"), t));
    std::tm local{};
    localtime_r(&t, &local);
    EXPECT_EQ(local.tm_hour, 13);
    EXPECT_EQ(local.tm_min, 45);
    EXPECT_EQ(local.tm_sec, 7);
    EXPECT_EQ(local.tm_mday, 1);
    EXPECT_EQ(local.tm_mon, 0);
    EXPECT_EQ(local.tm_year + 1900, 1980);
    // tm_mon is zero-based, so month 06 shows as 5; tm_year counts from 1900.
    EXPECT_TRUE(processor.ParseTimeStamp(CString(u"08000015062025"), t));
    localtime_r(&t, &local);
    EXPECT_EQ(local.tm_mday, 15);
    EXPECT_EQ(local.tm_mon, 5);
    EXPECT_EQ(local.tm_year + 1900, 2025);
}
