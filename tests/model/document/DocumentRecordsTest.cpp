// Byte layouts of the model's records, older record versions, and round trips.
#include <ctime>

#include <gtest/gtest.h>

#include "foundation/KX.h"
#include "model/CVextraDoc.h"
#include "model/DocumentStream.h"
#include "tests/model/document/ModelTestSupport.h"
#include "tests/support/TestFiles.h"

using modeltest::RecordBytes;

namespace {

// Builds a local calendar time with mktime and returns it as seconds. For example, LocalTime(2024,
// 5, 6, 7, 8, 9) sets tm_year to 124 and tm_mon to 4, because struct tm counts years from 1900 and
// months from 0.
int64_t LocalTime(int y, int mo, int d, int h, int mi, int s)
{
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    // A value of -1 lets mktime decide whether daylight saving applies. A fixed 0 could move a
    // summer date by an hour and break the comparisons against times the model reads back.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

// Builds one laser component record: tag 0x2000B, two int32 angles, then slope distance,
// horizontal distance and height difference as doubles, in the order the golden mark sets them.
RecordBytes Component(int32_t h, int32_t v, double slope, double horiz, double height)
{
    RecordBytes b;
    b.U32(0x2000B).I32(h).I32(v).F64(slope).F64(horiz).F64(height);
    return b;
}

// Builds the bytes of an untouched mark as a new flight writes it: tag 0x20006, three zero int32s,
// a zero value, -6.0 in the second double, and three zeroed components, since every mark carries
// exactly three.
RecordBytes EmptyMark()
{
    RecordBytes b;
    b.U32(0x20006).I32(0).I32(0).I32(0).F64(0).F64(-6.0);
    for (int i = 0; i < 3; ++i)
        b.Append(Component(0, 0, 0, 0, 0));
    return b;
}

// Builds a horizontal settings record in the current 0x20008 layout with all counts zero. The
// trailing double is the circle radius, as the older-record case shows, and -1.0 is what a new
// flight writes there.
RecordBytes DefaultHorizontal()
{
    RecordBytes b;
    b.U32(0x20008).U8(0).I32(0).U32(0).U8(0).I32(0).F64(-1.0);
    return b;
}

// Builds a vertical record with no ring members written, 9997 in the alive-group field (what
// NoAliveGroup is written as, see below), three zero doubles and a zero bar-height count.
RecordBytes DefaultVertical()
{
    RecordBytes b;
    b.U32(0x20008).I32(0).I32(9997).U8(1).F64(0).F64(0).F64(0).I32(0);
    return b;
}

// Everything of a flight record after its athletes, for a new flight.
RecordBytes NewFlightTail(uint32_t tag)
{
    // The tail is the horizontal and vertical records followed by the flight's remaining fields,
    // so the tests only build the flight header and the athletes.
    RecordBytes b;
    b.Append(DefaultHorizontal()).Append(DefaultVertical());
    // Fields of a new flight in writing order: four int16 -1 values, an int32, a byte, the
    // flight's own empty mark, an int32 and an int16.
    b.I16(-1).I16(-1).I16(-1).I16(-1).I32(0).U8(0).Append(EmptyMark()).I32(0).I16(0);
    // Each newer tag adds one trailing field. 0x20005 adds the reorder-accepted byte, 0x20006 the
    // results-loaded byte, and 0x20007 the results name, as FlightVersions confirms.
    if (tag >= 0x20005)
        b.U8(0);
    if (tag >= 0x20006)
        b.U8(0);
    if (tag >= 0x20007)
        b.Str(u"");
    return b;
}

// Sets every athlete and mark field to a distinct value, checks the saved stream byte for byte
// against a hand-built layout, then loads and saves again to show that nothing is lost on the way
// back.
TEST(DocumentRecords, GoldenDocument)
{
    CVextraDoc doc;
    // AddEvent returns the new event's index and builds one round holding one flight, so
    // m_rounds[0] and m_flights[0] exist without further calls.
    ASSERT_EQ(doc.AddEvent(12, 1, 1), 0);
    CVXEvent& e = doc.m_events[0];
    e.m_name = u"Long Jump";
    CEventRecord text;
    text.m_text1 = u"a";
    text.m_text2 = u"\u00e9";
    e.m_records.Add(text);
    CVXRound& r = e.m_rounds[0];
    r.m_eventType = EventLongJump;
    r.m_name = u"Final";
    CVXFlight& f = r.m_flights[0];
    f.m_units = 1;
    f.m_horizontal.m_prelimAttempts = 3;
    f.m_horizontal.m_athletesToFinal = 8;
    f.m_horizontal.m_finalAttempts = 3;
    ASSERT_EQ(f.AddAthlete(), 0);
    CAthlete& a = f.m_athletes[0];
    a.m_id = u"101";
    a.m_lastName = u"Smith";
    a.m_firstName = u"Jo";
    a.m_affiliation = u"Club";
    a.m_place = 2;
    a.m_secondPlace = 3;
    a.m_order = 4;
    a.m_status = StatusCompeting;
    a.m_depth = 0.5;
    a.m_reserved = 9;
    // The suspension time is written as six int32 fields, year to second, in local time. Building
    // it with LocalTime keeps the expected 2024, 5, 6, 7, 8, 9 fields independent of the machine's
    // time zone.
    a.m_suspendedAt = LocalTime(2024, 5, 6, 7, 8, 9);
    a.m_jumpBoard = 2;
    a.m_addedLocally = 1;
    CMark m;
    m.m_value = 7.25;
    m.m_wind = 1.5;
    m.m_laser[0].m_horizAngle = 1000;
    m.m_laser[0].m_vertAngle = -20;
    m.m_laser[0].m_slopeDist = 12.5;
    m.m_laser[0].m_horizDist = 12.25;
    m.m_laser[0].m_heightDiff = -0.75;
    a.m_marks.Add(m);

    CDocumentStream out;
    doc.SaveTo(out);

    RecordBytes mark;
    // Mark layout: tag, three int32 zeros, value 7.25, wind 1.5, then three components. Only the
    // first component carries the laser data set above.
    mark.U32(0x20006).I32(0).I32(0).I32(0).F64(7.25).F64(1.5);
    mark.Append(Component(1000, -20, 12.5, 12.25, -0.75)).Append(Component(0, 0, 0, 0, 0)).Append(Component(0, 0, 0, 0, 0));
    RecordBytes athlete;
    // Athlete layout: tag 0x20005, four strings, place, second place, order, and status as a
    // uint32 (StatusCompeting writes 1). The next int32 is the mark count, 1 here and 0 for a new
    // athlete.
    athlete.U32(0x20005).Str(u"101").Str(u"Smith").Str(u"Jo").Str(u"Club").I32(2).I32(3).I32(4).U32(1).I32(1);
    // After the marks come depth, the reserved int32, six time fields, the jump board as an int16,
    // and the added-locally int32.
    athlete.Append(mark).F64(0.5).I32(9).I32(2024).I32(5).I32(6).I32(7).I32(8).I32(9).I16(2).I32(1);
    RecordBytes horizontal;
    // Prelim attempts 3, athletes to final 8 as a uint32, and final attempts 3, each placed
    // between the two flag bytes in the order the writer uses.
    horizontal.U32(0x20008).U8(0).I32(3).U32(8).U8(0).I32(3).F64(-1.0);
    RecordBytes flight;
    // Flight header: tag 0x20007, number 1, then a uint16 holding m_units (1 here), then the
    // athlete count, followed by the athletes and both event records.
    flight.U32(0x20007).I32(1).U16(1).I32(1).Append(athlete).Append(horizontal).Append(DefaultVertical());
    // Identical to NewFlightTail(0x20007): the flight-level fields were not touched, so only the
    // horizontal record differs from a new flight.
    flight.I16(-1).I16(-1).I16(-1).I16(-1).I32(0).U8(0).Append(EmptyMark()).I32(0).I16(0).U8(0).U8(0).Str(u"");
    RecordBytes expected;
    // Document tag and event count, then the event tag, number 12, name and round count, then each
    // round: tag, number, the event type as a uint32, name, flight count and flights.
    expected.U32(0x20001).I32(1);
    expected.U32(0x20002).I32(12).Str(u"Long Jump").I32(1);
    expected.U32(0x20003).I32(1).U32(0x10040004).Str(u"Final").I32(1).Append(flight);
    // The event's text records follow its rounds: a count of 1, then a 0x20009 record with both
    // strings. The second string holds a non-ASCII character, so it checks that wide text survives
    // the round trip.
    expected.I32(1).U32(0x20009).Str(u"a").Str(u"\u00e9");
    EXPECT_TRUE(vxtest::SameBytes(expected.bytes, out.GetData()));

    // And back.
    CVextraDoc back;
    CDocumentStream in(out.GetData());
    back.LoadFrom(in);
    // Loading must consume exactly what SaveTo wrote. Any byte left over would mean a field the
    // reader and writer disagree about.
    EXPECT_EQ(in.GetBytesLeft(), 0u);
    CDocumentStream again;
    back.SaveTo(again);
    EXPECT_TRUE(vxtest::SameBytes(out.GetData(), again.GetData()));
    const CAthlete& b = back.GetAthlete(0, 0, 0, 0);
    EXPECT_EQ(b.m_suspendedAt, a.m_suspendedAt);
    // Neither field appears in the mark bytes, so these values are the ones loading produces for
    // every mark.
    EXPECT_EQ(b.m_marks[0].m_attemptNumber, 1);
    EXPECT_EQ(b.m_marks[0].m_windDirection, -1);
    // Loading sets each athlete's m_flight to the flight inside the loaded document, not to
    // anything in the source document.
    EXPECT_EQ(b.m_flight, &back.GetFlight(0, 0, 0));
}

// A new athlete has no suspension time set, yet the writer still emits six fields; they come out
// as 1980, 1, 1, 1, 1, 1.
TEST(DocumentRecords, NewAthleteWritesTheDefaultTime)
{
    CAthlete a;
    CDocumentStream out;
    a.SaveTo(out);
    RecordBytes expected;
    expected.U32(0x20005).Str(u"").Str(u"").Str(u"").Str(u"").I32(0).I32(0).I32(0).U32(0).I32(0);
    expected.F64(0).I32(0).I32(1980).I32(1).I32(1).I32(1).I32(1).I32(1).I16(0).I32(0);
    EXPECT_TRUE(vxtest::SameBytes(expected.bytes, out.GetData()));
}

TEST(DocumentRecords, AthleteTimeFields)
{
    // f holds year, month, day, hour, minute and second in record order. ok says whether LoadFrom
    // is expected to succeed, and expected is the m_suspendedAt it should produce.
    struct Case {
        int32_t f[6];
        bool ok;
        int64_t expected;
    } cases[] = {
        {{0, 0, 0, -1, -1, -1}, true, CAthlete::DefaultSuspensionTime()}, // the writer's fallback form
        {{1975, 3, 4, 5, 6, 7}, true, LocalTime(1980, 3, 4, 5, 6, 7)},
        {{2020, 13, 1, 0, 0, 0}, false, 0},
        {{2020, 1, 32, 0, 0, 0}, false, 0},
        {{2020, 1, 1, 24, 0, 0}, false, 0},
        {{2020, 1, 1, 0, 60, 0}, false, 0},
        {{2020, 1, 1, 0, 0, -1}, false, 0},
    };
    for (const auto& c : cases) {
        RecordBytes b;
        // Everything in an athlete record before the time fields: id "x", three empty strings,
        // zero numbers, status 1, no marks, depth 0 and reserved 0.
        b.U32(0x20005).Str(u"x").Str(u"").Str(u"").Str(u"").I32(0).I32(0).I32(0).U32(1).I32(0).F64(0).I32(0);
        for (int32_t v : c.f)
            b.I32(v);
        // Jump board 3 follows the time, so a successful case also proves the reader kept its
        // place after the six fields.
        b.I16(3).I32(0);
        CAthlete a;
        CDocumentStream in(b.bytes);
        if (c.ok) {
            a.LoadFrom(in);
            // The 1975 case shows that years before 1980 are read as 1980 with the rest of the
            // time kept. The all-zero date with -1 time fields maps to DefaultSuspensionTime.
            EXPECT_EQ(a.m_suspendedAt, c.expected) << c.f[0] << "-" << c.f[1];
            EXPECT_EQ(a.m_jumpBoard, 3);
        } else {
            // A month of 13, day of 32, hour of 24, minute of 60 or second of -1 each make
            // LoadFrom throw KX instead of producing a normalised time.
            EXPECT_THROW(a.LoadFrom(in), KX) << c.f[0] << "-" << c.f[1] << "-" << c.f[2];
            EXPECT_EQ(a.m_id, CString(u"x")); // the fields read so far stay
        }
    }
}

// The tail is always built for 0x20004, and the later fields are appended by hand with non-default
// values. This shows that each field is read only when the record's tag includes it.
TEST(DocumentRecords, FlightVersions)
{
    for (uint32_t tag : {0x20004u, 0x20005u, 0x20006u, 0x20007u}) {
        RecordBytes b;
        b.U32(tag).I32(3).U16(0).I32(0);
        RecordBytes tail = NewFlightTail(0x20004);
        b.Append(tail);
        if (tag >= 0x20005)
            b.U8(1);
        if (tag >= 0x20006)
            b.U8(1);
        if (tag >= 0x20007)
            b.Str(u"Results");
        b.U32(0xDEADBEEF); // what follows the record stays unread
        CVXFlight f(nullptr, 0);
        CDocumentStream in(b.bytes);
        f.LoadFrom(in);
        EXPECT_EQ(f.m_number, 3);
        EXPECT_EQ(f.m_reorderAccepted, tag >= 0x20005 ? 1 : 0) << std::hex << tag;
        EXPECT_EQ(f.m_resultsLoaded, tag >= 0x20006 ? 1 : 0) << std::hex << tag;
        EXPECT_EQ(f.m_resultsName, CString(tag >= 0x20007 ? u"Results" : u"")) << std::hex << tag;
        // Exactly the four marker bytes remain for every tag, so each version's reader stops at
        // its own record end.
        EXPECT_EQ(in.GetBytesLeft(), 4u) << std::hex << tag;
    }
}

// The older 0x20007 horizontal layout carries an int32 count of extra texts after the circle
// radius. Here the first text is wide and the second 8-bit, and the reader accepts both forms.
TEST(DocumentRecords, OlderHorizontalRecordWithTexts)
{
    RecordBytes b;
    b.U32(0x20007).U8(1).I32(3).U32(8).U8(1).I32(3).F64(2.135).I32(2).Str(u"one").Str8("two");
    CHorizontalEvent h;
    CDocumentStream in(b.bytes);
    h.LoadFrom(in);
    EXPECT_EQ(in.GetBytesLeft(), 0u);
    ASSERT_EQ(h.m_legacyTexts.GetSize(), 2);
    EXPECT_EQ(h.m_legacyTexts[0], CString(u"one"));
    EXPECT_EQ(h.m_legacyTexts[1], CString(u"two"));
    EXPECT_EQ(h.m_circleRadius, 2.135);
    CHorizontalEvent copy;
    // Assignment copies the settings but not m_legacyTexts, which only ever hold what an old
    // record brought in.
    copy = h;
    EXPECT_EQ(copy.m_legacyTexts.GetSize(), 0);
    EXPECT_EQ(copy.m_prelimAttempts, 3);
    // Written back in the current layout, without the texts.
    CDocumentStream out;
    h.SaveTo(out);
    RecordBytes expected;
    expected.U32(0x20008).U8(1).I32(3).U32(8).U8(1).I32(3).F64(2.135);
    EXPECT_TRUE(vxtest::SameBytes(expected.bytes, out.GetData()));
}

// Eight athletes exist so that indexes 4, 5 and 7 are valid. Athletes 4 and 7 are counted ring
// members, while 5 is inserted as the current member but only as a temporary one.
TEST(DocumentRecords, VerticalRingWithTemporaryMember)
{
    CVXFlight f(nullptr, 1);
    for (int i = 0; i < 8; ++i)
        f.AddAthlete();
    f.m_vertical.m_aliveGroupSize = 2;
    f.m_vertical.m_barHeights.Add(1.80);
    f.m_vertical.InsertMember(4, true, true);
    f.m_vertical.InsertMember(7, true, true);
    f.m_vertical.InsertMember(5, false, false); // temporary, current
    f.m_temporaryUp = 5;
    CDocumentStream out;
    f.m_vertical.SaveTo(out, f.m_temporaryUp);
    RecordBytes expected;
    // Member count 2, alive group size 2, one bar height of 1.80, then indexes 4 and 7. The
    // temporary member 5 is not among the written indexes.
    expected.U32(0x20008).I32(2).I32(2).U8(1).F64(0).F64(0).F64(0).I32(1).F64(1.80).I16(4).I16(7);
    EXPECT_TRUE(vxtest::SameBytes(expected.bytes, out.GetData()));

    CDocumentStream flightOut;
    f.SaveTo(flightOut);
    CVXFlight back(nullptr, 0);
    CDocumentStream in(flightOut.GetData());
    // Loading the whole flight rebuilds the ring and puts the temporary athlete back in front as
    // the current node. That node does not count in m_ringCount, which is 2.
    back.LoadFrom(in);
    ASSERT_NE(back.m_vertical.m_currentNode, nullptr);
    EXPECT_EQ(back.m_vertical.m_currentNode->m_athlete, 5);
    EXPECT_EQ(back.m_vertical.m_currentNode->m_next->m_athlete, 4);
    EXPECT_EQ(back.m_vertical.m_currentNode->m_next->m_next->m_athlete, 7);
    EXPECT_EQ(back.m_vertical.m_lastNode->m_athlete, 7);
    EXPECT_EQ(back.m_vertical.m_ringCount, 2);
    EXPECT_EQ(back.m_temporaryUp, 5);
}

// The vertical reader reads no indexes when alive groups are off. The writer matches it by writing
// a count of 0, and no indexes, for the two members still in the ring.
TEST(DocumentRecords, VerticalRecordWritesNoMembersItsReaderWouldSkip)
{
    CVerticalEvent v;
    v.InsertMember(1, true, true);
    v.InsertMember(2, true, true);
    v.m_aliveGroupSize = NoAliveGroup; // alive groups turned off with members left over
    CDocumentStream out;
    v.SaveTo(out, -1);
    RecordBytes expected;
    expected.U32(0x20008).I32(0).I32(9997).U8(1).F64(0).F64(0).F64(0).I32(0);
    EXPECT_TRUE(vxtest::SameBytes(expected.bytes, out.GetData()));

    // A count larger than the ring holds writes only the members there are.
    CVerticalEvent w;
    w.m_aliveGroupSize = 3;
    w.InsertMember(6, true, true);
    // The count claims three members while the ring holds one node, so the writer walks the nodes
    // and writes a count of 1 and the single index 6.
    w.m_ringCount = 3;
    CDocumentStream out2;
    w.SaveTo(out2, -1);
    RecordBytes expected2;
    expected2.U32(0x20008).I32(1).I32(3).U8(1).F64(0).F64(0).F64(0).I32(0).I16(6);
    EXPECT_TRUE(vxtest::SameBytes(expected2.bytes, out2.GetData()));
}

// A count of 0 with 9997 in the alive-group field must leave the marker unread and no current node
// built.
TEST(DocumentRecords, VerticalRecordWithAliveGroupsOffReadsNoIndexes)
{
    RecordBytes b;
    b.U32(0x20008).I32(0).I32(9997).U8(1).F64(0).F64(0).F64(0).I32(0).U32(0x12345678);
    CVerticalEvent v;
    CDocumentStream in(b.bytes);
    v.LoadFrom(in);
    EXPECT_EQ(in.GetBytesLeft(), 4u);
    EXPECT_EQ(v.m_currentNode, nullptr);
}

// A final flight writes one athlete for each of its references, capped by the athletes it has.
// Three athletes with two references load back as two athletes.
TEST(DocumentRecords, FinalFlightWritesOneAthletePerReference)
{
    CVXFlight f(nullptr, FinalFlightNumber);
    for (int i = 0; i < 3; ++i)
        f.AddAthlete();
    f.m_references.Add(MakeAthleteRef(0, 0, 0, 2));
    f.m_references.Add(MakeAthleteRef(0, 0, 1, 0));
    CDocumentStream out;
    f.SaveTo(out);
    CVXFlight back(nullptr, 0);
    CDocumentStream in(out.GetData());
    back.LoadFrom(in);
    EXPECT_EQ(back.m_athletes.GetSize(), 2);
    EXPECT_EQ(back.CountAthletes(ClassAll), 2);
    // Fewer athletes than references: only the athletes there are.
    CVXFlight g(nullptr, FinalFlightNumber);
    g.AddAthlete();
    // The references list is saved in full even when fewer athletes are written: two references
    // with one athlete load back as one athlete and two references.
    g.m_references.Add(1);
    g.m_references.Add(2);
    CDocumentStream out2;
    g.SaveTo(out2);
    CVXFlight back2(nullptr, 0);
    CDocumentStream in2(out2.GetData());
    back2.LoadFrom(in2);
    EXPECT_EQ(in2.GetBytesLeft(), 0u);
    EXPECT_EQ(back2.m_athletes.GetSize(), 1);
    EXPECT_EQ(back2.m_references.GetSize(), 2);
}

// The event record states zero rounds and zero text records. Loading keeps the one round and one
// flight that a new event starts with, both numbered -1.
TEST(DocumentRecords, EventWithoutRoundsLoadsThePreBuiltRound)
{
    RecordBytes b;
    b.U32(0x20001).I32(1).U32(0x20002).I32(4).Str(u"HJ").I32(0).I32(0);
    CVextraDoc doc;
    CDocumentStream in(b.bytes);
    doc.LoadFrom(in);
    ASSERT_EQ(doc.m_events.GetSize(), 1);
    EXPECT_EQ(doc.m_events[0].m_number, 4);
    ASSERT_EQ(doc.m_events[0].m_rounds.GetSize(), 1);
    EXPECT_EQ(doc.m_events[0].m_rounds[0].m_number, -1);
    ASSERT_EQ(doc.m_events[0].m_rounds[0].m_flights.GetSize(), 1);
    EXPECT_EQ(doc.m_events[0].m_rounds[0].m_flights[0].m_number, -1);
}

} // namespace
