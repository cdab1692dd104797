// Ordering of rounds and flights, back links after inserts, sorts and copies, and the alive ring.
#include <vector>

#include <gtest/gtest.h>

#include "model/CVextraDoc.h"

namespace {

// Checks that every round points to its event, every flight to its round and every athlete to its
// flight, by address. An ASSERT here ends only this helper, not the test that called it.
void ExpectLinked(CVextraDoc& doc)
{
    for (CVXEvent& e : doc.m_events) {
        for (CVXRound& r : e.m_rounds) {
            ASSERT_EQ(r.m_event, &e);
            for (CVXFlight& f : r.m_flights) {
                ASSERT_EQ(f.m_round, &r);
                for (CAthlete& a : f.m_athletes)
                    ASSERT_EQ(a.m_flight, &f);
            }
        }
    }
}

// Same check starting from a single event, for copies that live outside any document.
void ExpectLinked(CVXEvent& e)
{
    for (CVXRound& r : e.m_rounds) {
        ASSERT_EQ(r.m_event, &e);
        for (CVXFlight& f : r.m_flights) {
            ASSERT_EQ(f.m_round, &r);
            for (CAthlete& a : f.m_athletes)
                ASSERT_EQ(a.m_flight, &f);
        }
    }
}

std::vector<int> RoundNumbers(const CVXEvent& e)
{
    std::vector<int> v;
    for (const CVXRound& r : e.m_rounds)
        v.push_back(r.m_number);
    return v;
}

std::vector<int> FlightNumbers(const CVXRound& r)
{
    std::vector<int> v;
    for (const CVXFlight& f : r.m_flights)
        v.push_back(f.m_number);
    return v;
}

// An event added to an empty document lands at index 0 and already holds one round with one
// flight.
TEST(ModelStructure, AddEventOnEmptyDocument)
{
    CVextraDoc doc;
    EXPECT_EQ(doc.AddEvent(7, 1, 1), 0);
    ASSERT_EQ(doc.m_events.GetSize(), 1);
    EXPECT_EQ(doc.m_events[0].m_number, 7);
    ASSERT_EQ(doc.m_events[0].m_rounds.GetSize(), 1);
    ASSERT_EQ(doc.m_events[0].m_rounds[0].m_flights.GetSize(), 1);
    ExpectLinked(doc);
}

// Rounds added as 2, 1, 0, 3 sort to 1, 2, 3, 0, so round 0 goes after the numbered rounds.
// Flights sort with the numbered ones first, then FinalFlightNumber, then JumpOffFlag.
TEST(ModelStructure, RoundAndFlightOrder)
{
    CVXEvent e(1);
    e.AddRound(2, 1);
    e.AddRound(1, 1);
    e.AddRound(0, 1);
    e.AddRound(3, 1);
    EXPECT_EQ(RoundNumbers(e), (std::vector<int>{1, 2, 3, 0}));
    CVXRound& r = e.m_rounds[0];
    r.m_flights[0].m_number = 2;
    r.AddFlight(FinalFlightNumber);
    r.AddFlight(1);
    r.AddFlight(JumpOffFlag);
    EXPECT_EQ(FlightNumbers(r), (std::vector<int>{1, 2, FinalFlightNumber, JumpOffFlag}));
    ExpectLinked(e);
}

// A new round numbered the same as an existing one is placed in front of it at index 0. Its own
// flight takes the second argument, 5, as its number.
TEST(ModelStructure, EqualRoundNumberGoesBeforeTheExistingOne)
{
    CVXEvent e(1);
    e.AddRound(1, 1);
    e.m_rounds[0].m_name = u"old";
    int index = e.AddRound(1, 5);
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(e.m_rounds[0].m_name.IsEmpty());
    EXPECT_EQ(e.m_rounds[1].m_name, CString(u"old"));
    EXPECT_EQ(e.m_rounds[0].m_flights[0].m_number, 5);
}

// Twenty events, each with rounds, flights and five athletes per flight, grow the arrays enough to
// move their storage. The back links must be redone after each move, sort, copy, assignment and
// removal.
TEST(ModelStructure, BackLinksSurviveGrowthSortsAndCopies)
{
    CVextraDoc doc;
    for (int i = 0; i < 20; ++i) {
        int e = doc.AddEvent(i, 3, 1);
        for (int r = 0; r < 4; ++r)
            doc.m_events[e].AddRound(r, 2);
        for (CVXRound& round : doc.m_events[e].m_rounds) {
            round.AddFlight(4);
            for (CVXFlight& f : round.m_flights)
                for (int a = 0; a < 5; ++a)
                    f.AddAthlete();
        }
    }
    ExpectLinked(doc);
    for (CVXEvent& e : doc.m_events) {
        for (CVXRound& r : e.m_rounds)
            r.m_number = 10 - r.m_number;
        // Renumbering each round as 10 - n reverses the order, so QuickSort really moves the
        // rounds and the links are checked after elements change places.
        e.m_rounds.QuickSort();
    }
    ExpectLinked(doc);
    CVXEvent copy(doc.m_events[3]);
    ExpectLinked(copy);
    // A copied event has a change stamp of 0 whatever the source's stamp was.
    EXPECT_EQ(copy.m_changeStamp, 0);
    EXPECT_EQ(RoundNumbers(copy), RoundNumbers(doc.m_events[3]));
    CVXEvent assigned(99);
    assigned.AddRound(1, 1);
    assigned = doc.m_events[4];
    ExpectLinked(assigned);
    EXPECT_EQ(assigned.m_rounds.GetSize(), doc.m_events[4].m_rounds.GetSize());
    doc.RemoveEvent(0);
    ExpectLinked(doc);
}

TEST(ModelStructure, SortingAthletesGivesTheSortedArrayOrderTiesIncluded)
{
    // The same keys sorted as plain numbers and as athletes end in the same order, equal keys
    // included (three equal elements: the outer two swap).
    const int keys[] = {3, 1, 3, 2, 0, 3, 1, 2, 2, 5, 0, 3};
    // plain only stores key * 100 + index. For example, key 3 at index 0 becomes 300 and key 1 at
    // index 1 becomes 101; byKey then sorts these by key alone.
    CSortedArray<int> plain([](const int& a, const int& b, intptr_t, intptr_t) { return a < b ? -1 : (a > b ? 1 : 0); });
    CVXFlight f(nullptr, 1);
    f.m_athletes.SetCompareFunction(CompareAthleteOrder);
    for (int i = 0; i < 12; ++i) {
        plain.Add(keys[i] * 100 + i);
        int a = f.AddAthlete();
        f.m_athletes[a].m_order = keys[i];
        f.m_athletes[a].m_reserved = i;
    }
    // The plain array compares the key only: the index rides along to show where it went.
    CSortedArray<int> byKey([](const int& a, const int& b, intptr_t, intptr_t) {
        return a / 100 < b / 100 ? -1 : (a / 100 > b / 100 ? 1 : 0);
    });
    for (int v : plain)
        byKey.Add(v);
    byKey.QuickSort();
    // Athletes are sorted by m_order with the same QuickSort used for byKey. Equal keys must
    // therefore land in the same places, and m_reserved carries each athlete's starting index.
    f.m_athletes.QuickSort();
    for (int i = 0; i < 12; ++i) {
        // byKey[i] % 100 recovers the starting index of the value now at position i, for example
        // 300 % 100 = 0.
        EXPECT_EQ(f.m_athletes[i].m_reserved, byKey[i] % 100) << i;
        EXPECT_EQ(f.m_athletes[i].m_flight, &f);
    }
    CVXFlight three(nullptr, 1);
    three.m_athletes.SetCompareFunction(CompareAthleteOrder);
    for (int i = 0; i < 3; ++i)
        three.m_athletes[three.AddAthlete()].m_id = CString::Formatted(u"%d", i);
    three.m_athletes.QuickSort();
    EXPECT_EQ(three.m_athletes[0].m_id, CString(u"2"));
    EXPECT_EQ(three.m_athletes[2].m_id, CString(u"0"));
}

TEST(ModelStructure, FlightCopyLinksAthletesToTheCopy)
{
    CVXRound round(nullptr, 1);
    CVXFlight& f = round.m_flights.GetAt(round.AddFlight(FinalFlightNumber));
    f.AddAthlete();
    f.AddAthlete();
    f.m_athletes[1].m_lastName = u"B";
    f.m_references.Add(MakeAthleteRef(0, 0, 0, 1));
    // The copy's athletes point to the copy, while m_round still points to the original round. The
    // final flight counts its one reference, not its two athletes.
    CVXFlight copy(f);
    ASSERT_EQ(copy.m_athletes.GetSize(), 2);
    EXPECT_EQ(copy.m_athletes[0].m_flight, &copy);
    EXPECT_EQ(copy.m_athletes[1].m_flight, &copy);
    EXPECT_EQ(copy.m_athletes[1].m_lastName, CString(u"B"));
    EXPECT_EQ(copy.m_round, &round);
    EXPECT_EQ(copy.CountAthletes(ClassAll), 1); // the final counts by its references
}

TEST(ModelStructure, AthleteRefHelpers)
{
    // Each part at its largest tested value survives packing and unpacking. MakeAthleteRef(1, 2,
    // 3, 4) gives 0x00120304: the athlete is in bits 0 to 7, the flight in bits 8 to 15, the round
    // in bits 16 to 19 and the event from bit 20 up.
    AthleteRef ref = MakeAthleteRef(4095, 15, 255, 254);
    EXPECT_EQ(AthleteRefEvent(ref), 4095);
    EXPECT_EQ(AthleteRefRound(ref), 15);
    EXPECT_EQ(AthleteRefFlight(ref), 255);
    EXPECT_EQ(AthleteRefAthlete(ref), 254);
    EXPECT_EQ(MakeAthleteRef(1, 2, 3, 4), 0x00120304);
}

// An event takes at most 16 rounds and a flight at most 255 athletes. A round takes at most 256
// flights: its starting flight plus 255 added. Each add past the limit returns -1 and changes
// nothing.
TEST(ModelStructure, LimitsRefuseGrowth)
{
    CVXEvent e(1);
    for (int i = 0; i < 16; ++i)
        EXPECT_GE(e.AddRound(i + 1, 1), 0);
    EXPECT_EQ(e.AddRound(99, 1), -1);
    EXPECT_EQ(e.m_rounds.GetSize(), 16);
    CVXFlight& f = e.m_rounds[0].m_flights[0];
    for (int i = 0; i < 255; ++i)
        ASSERT_EQ(f.AddAthlete(), i);
    EXPECT_EQ(f.AddAthlete(), -1);
    CVXRound& r = e.m_rounds[1];
    for (int i = 1; i < 256; ++i)
        ASSERT_GE(r.AddFlight(i + 1), 0);
    EXPECT_EQ(r.AddFlight(9999), -1);
}

// Lists ring members starting at the current node and following m_next until it returns there. A
// ring with no current node gives an empty list.
std::vector<int> Ring(const CVerticalEvent& v)
{
    std::vector<int> out;
    const CAliveNode* n = v.m_currentNode;
    if (!n)
        return out;
    do {
        out.push_back(n->m_athlete);
        n = n->m_next;
    } while (n != v.m_currentNode);
    return out;
}

// Inserting with the last flag true appends after the last node. Inserting 9 with it false puts 9
// in front and makes it current, and the count rises to 4.
TEST(AliveRing, InsertAndRemove)
{
    CVerticalEvent v;
    v.InsertMember(4, true, true);
    v.InsertMember(7, true, true);
    v.InsertMember(2, true, true);
    EXPECT_EQ(Ring(v), (std::vector<int>{4, 7, 2}));
    EXPECT_EQ(v.m_lastNode->m_athlete, 2);
    v.InsertMember(9, true, false);
    EXPECT_EQ(Ring(v), (std::vector<int>{9, 4, 7, 2}));
    EXPECT_EQ(v.m_ringCount, 4);
    // Removing the current node makes the next one current. Removing the last node makes its
    // predecessor last. Removing the only member empties both pointers and sets the count to 0.
    v.RemoveMember(v.m_currentNode, true);
    EXPECT_EQ(Ring(v), (std::vector<int>{4, 7, 2}));
    v.RemoveMember(v.m_currentNode, true);
    EXPECT_EQ(Ring(v), (std::vector<int>{7, 2}));
    v.RemoveMember(v.m_lastNode, true);
    EXPECT_EQ(v.m_lastNode->m_athlete, 7);
    v.RemoveMember(v.m_currentNode, true);
    EXPECT_EQ(v.m_currentNode, nullptr);
    EXPECT_EQ(v.m_lastNode, nullptr);
    EXPECT_EQ(v.m_ringCount, 0);
}

TEST(AliveRing, CopyIsIndependent)
{
    CVXFlight f(nullptr, 1);
    f.m_vertical.m_aliveGroupSize = 3;
    f.m_vertical.InsertMember(4, true, true);
    f.m_vertical.InsertMember(7, true, true);
    f.m_vertical.InsertMember(2, true, true);
    // Moving the current node to 7 makes the ring read 7, 2, 4, and the copy must keep that
    // rotation.
    f.m_vertical.m_currentNode = f.m_vertical.m_currentNode->m_next; // 7 current, 2 last
    CVXFlight copy(f);
    // Clearing the original's ring leaves the copy's nodes, current node, last node and count
    // intact, so the copy shares no nodes with the original.
    f.m_vertical.ClearAliveRing();
    EXPECT_EQ(Ring(copy.m_vertical), (std::vector<int>{7, 2, 4}));
    EXPECT_EQ(copy.m_vertical.m_lastNode->m_athlete, 2);
    EXPECT_EQ(copy.m_vertical.m_ringCount, 3);
}

TEST(Athlete, HeightPredicates)
{
    auto mark = [](int a, int b, int c) {
        CMark m;
        m.m_attempts[0] = a;
        m.m_attempts[1] = b;
        m.m_attempts[2] = c;
        return m;
    };
    CAthlete a;
    a.m_marks.Add(mark(-2, -3, 0));
    a.m_marks.Add(mark(-2, -2, 0));
    EXPECT_TRUE(a.IsEliminated());
    CAthlete b;
    b.m_marks.Add(mark(-1, 0, 0));
    b.m_marks.Add(mark(-2, -2, 0));
    EXPECT_FALSE(b.IsEliminated());
    CAthlete c;
    c.m_marks.Add(mark(-2, -1, 0));
    c.m_marks.Add(mark(-2, -2, -1));
    int attempts = 0, misses = 0;
    c.CountHeightMisses(&attempts, &misses);
    EXPECT_EQ(attempts, 3);
    EXPECT_EQ(misses, 3);
    CAthlete d;
    for (int i = 0; i < 4; ++i)
        d.m_marks.Add(i == 2 ? mark(-1, 0, 0) : mark(-2, 0, 0));
    int index = -1;
    EXPECT_TRUE(d.BestClearedHeight(&index));
    EXPECT_EQ(index, 2);
    // When no height was cleared, BestClearedHeight returns false and sets the index to 0.
    EXPECT_FALSE(a.BestClearedHeight(&index));
    EXPECT_EQ(index, 0);
    CAthlete e;
    e.m_marks.Add(mark(-3, -3, 0));
    EXPECT_FALSE(e.HasAttemptCode(0, AttemptPass, 3));
    e.m_marks.Add(mark(0, 0, -3));
    EXPECT_TRUE(e.HasAttemptCode(1, AttemptPass, 3));
    EXPECT_FALSE(e.HasAttemptCode(2, AttemptMiss, 3));
    // Height 0 holds two non-zero attempts. Height 5 is past the athlete's marks and gives 0
    // instead of failing.
    EXPECT_EQ(e.AttemptsAtHeight(0), 2);
    EXPECT_EQ(e.AttemptsAtHeight(5), 0);
}

TEST(Athlete, CollectMarkValuesPadsAndSorts)
{
    CAthlete a;
    CMark m;
    m.m_value = 7.10;
    a.m_marks.Add(m);
    m.m_value = -4;
    a.m_marks.Add(m);
    CSortedArray<double> values;
    // Asking for three values with two marks pads with 0 and sorts high to low: 7.10, 0, -4.
    a.CollectMarkValues(3, values);
    ASSERT_EQ(values.GetSize(), 3);
    EXPECT_EQ(values[0], 7.10);
    EXPECT_EQ(values[1], 0);
    EXPECT_EQ(values[2], -4);
}

TEST(Athlete, CompetingAfterTheFinalStarted)
{
    CVXFlight f(nullptr, 1);
    f.m_horizontal.m_prelimAttempts = 3;
    f.m_horizontal.m_finalStarted = 1;
    f.AddAthlete();
    f.AddAthlete();
    f.m_athletes[0].m_id = u"1";
    f.m_athletes[1].m_id = u"2";
    f.m_athletes[0].m_status = StatusCompeting;
    f.m_athletes[1].m_status = StatusCompeting;
    // Reference 1 is MakeAthleteRef(0, 0, 0, 1), the second athlete. Once the final has started, a
    // competing athlete not among the references no longer counts as competing, but one in the
    // alive group still does.
    f.m_references.Add(1);
    EXPECT_FALSE(f.m_athletes[0].IsCompeting());
    EXPECT_TRUE(f.m_athletes[1].IsCompeting());
    f.m_athletes[0].m_status = StatusInAliveGroup;
    EXPECT_TRUE(f.m_athletes[0].IsCompeting());
    f.m_athletes[0].m_status = StatusRetired;
    EXPECT_FALSE(f.m_athletes[0].IsCompeting());
}

TEST(Document, FindFlightAndMarks)
{
    CVextraDoc doc;
    doc.AddEvent(1, 1, 1);
    EXPECT_EQ(doc.FindFlightIndex(0, 0, 0, 1, false), -1);
    doc.GetRound(0, 0).AddFlight(2);
    EXPECT_EQ(doc.FindFlightIndex(0, 0, 0, 2, true), 1);
    // A negative event index returns -1 rather than failing.
    EXPECT_EQ(doc.FindFlightIndex(-1, 0, 0, 3, true), -1);

    CVXRound& r = doc.GetRound(0, 0);
    r.m_eventType = EventHighJump;
    CVXFlight& f = r.m_flights[0];
    f.AddAthlete();
    CMark m;
    m.m_attempts[0] = -3;
    m.m_attempts[1] = -3;
    f.m_athletes[0].m_marks.Add(m);
    doc.m_order.Add(0);
    EXPECT_FALSE(doc.FlightHasMarks(0, 0, 0, -1, false));
    EXPECT_TRUE(doc.FlightHasMarks(0, 0, 0, -1, true));
    EXPECT_FALSE(doc.FlightHasMarks(0, 0, 0, 0, true));
    // A flight index past the round's flights throws CInvalidArgException.
    EXPECT_THROW(doc.GetFlight(0, 0, 5), CInvalidArgException);
}

TEST(Document, PrelimPaddingAndReorderPoint)
{
    CVextraDoc doc;
    doc.AddEvent(1, 1, 1);
    CVXFlight& f = doc.GetFlight(0, 0, 0);
    f.m_horizontal.m_prelimAttempts = 3;
    f.AddAthlete();
    f.AddAthlete();
    f.m_athletes[0].m_status = StatusCompeting;
    f.m_athletes[0].m_marks.Add(CMark());
    doc.m_order.Add(0);
    doc.m_order.Add(1);
    // With padding off the check only reports that athlete 0 is short of 3 prelim marks. With
    // padding on, it fills athlete 0 up to 3 marks with MarkNoMark and leaves athlete 1, who is
    // not competing, untouched.
    EXPECT_FALSE(doc.CheckPrelimMarksComplete(0, 0, 0, 2, false));
    EXPECT_TRUE(doc.CheckPrelimMarksComplete(0, 0, 0, 2, true));
    ASSERT_EQ(f.m_athletes[0].m_marks.GetSize(), 3);
    EXPECT_EQ(f.m_athletes[0].m_marks[2].m_value, MarkNoMark);
    EXPECT_EQ(f.m_athletes[1].m_marks.GetSize(), 0);

    f.m_horizontal.m_finalStarted = 1;
    f.m_references.Add(0);
    f.m_references.Add(1);
    for (int i = 0; i < 4; ++i)
        f.m_athletes[1].m_marks.Add(CMark());
    f.m_athletes[0].m_marks.Add(CMark());
    // Both referenced athletes now hold four marks, which counts as a reorder point. A fifth mark
    // for athlete 0 means it no longer is one.
    EXPECT_TRUE(doc.IsReorderPoint(0, 0, 0));
    f.m_athletes[0].m_marks.Add(CMark());
    EXPECT_FALSE(doc.IsReorderPoint(0, 0, 0));
}

} // namespace

namespace {

TEST(Flight, CollectAthleteRefsByStatusClass)
{
    CVextraDoc doc;
    doc.AddEvent(1, 1, 1);
    doc.AddEvent(2, 1, 1);
    CVXFlight& f = doc.GetFlight(1, 0, 0);
    const uint32_t statuses[] = {StatusCompeting, StatusNotCheckedIn, StatusInAliveGroup, StatusQualified, StatusCompeting};
    for (uint32_t s : statuses)
        f.m_athletes[f.AddAthlete()].m_status = s;
    CArrayEx<int> refs;
    // The buffer holds five entries, the most any class here can return. Each call overwrites it
    // from index 0 and returns how many entries it filled.
    refs.SetSize(5);
    EXPECT_EQ(f.CollectAthleteRefs(refs, EventLongJump, 5, false, ClassAll, &doc, 1, 0, 0, false), 5);
    EXPECT_EQ(refs[4], MakeAthleteRef(1, 0, 0, 4));
    // StatusInAliveGroup counts as competing, but StatusNotCheckedIn and StatusQualified do not,
    // so indexes 0, 2 and 4 are returned.
    EXPECT_EQ(f.CollectAthleteRefs(refs, EventLongJump, 5, false, ClassCompeting, &doc, 1, 0, 0, false), 3);
    EXPECT_EQ(refs[0], MakeAthleteRef(1, 0, 0, 0));
    EXPECT_EQ(refs[1], MakeAthleteRef(1, 0, 0, 2));
    EXPECT_EQ(refs[2], MakeAthleteRef(1, 0, 0, 4));
    EXPECT_EQ(f.CollectAthleteRefs(refs, EventLongJump, 5, false, ClassQualified, &doc, 1, 0, 0, false), 1);
    EXPECT_EQ(refs[0], MakeAthleteRef(1, 0, 0, 3));
    EXPECT_EQ(f.CountAthletes(ClassAliveGroup), 1);
    EXPECT_EQ(doc.ResolveAthleteRef(MakeAthleteRef(1, 0, 0, 3)), &f.m_athletes[3]);
    // ResolveAthleteRef returns null when any part of the reference is out of range: athlete 5 of
    // five, event 2 of two, or -1.
    EXPECT_EQ(doc.ResolveAthleteRef(MakeAthleteRef(1, 0, 0, 5)), nullptr);
    EXPECT_EQ(doc.ResolveAthleteRef(MakeAthleteRef(2, 0, 0, 0)), nullptr);
    EXPECT_EQ(doc.ResolveAthleteRef(-1), nullptr);
}

TEST(Athlete, EqualityAndCopies)
{
    CVXFlight f(nullptr, 1), g(nullptr, 2);
    CAthlete& a = f.m_athletes[f.AddAthlete()];
    a.m_id = u"7";
    a.m_lastName = u"Ng";
    a.m_place = 3;
    a.m_marks.Add(CMark());
    a.m_marks[0].m_attemptNumber = 4;
    CAthlete& b = g.m_athletes[g.AddAthlete()];
    // CopyWithoutOwner copies the data but keeps b linked to g, while the copy constructor keeps
    // the source's flight link.
    b.CopyWithoutOwner(a);
    EXPECT_EQ(b.m_flight, &g);
    EXPECT_TRUE(b == a);
    EXPECT_EQ(b.m_place, 3);
    EXPECT_EQ(b.m_marks[0].m_attemptNumber, 4);
    b.m_lastName = u"ng";
    EXPECT_FALSE(b == a); // exact, case-sensitive
    CAthlete c(a);
    EXPECT_EQ(c.m_flight, &f);
    CAthlete orphan;
    // Assigning from an athlete with no owner replaces the data, so the marks become empty, but
    // leaves b's link to g in place.
    b = orphan; // no owner in the source: the link stays
    EXPECT_EQ(b.m_flight, &g);
    EXPECT_EQ(b.m_marks.GetSize(), 0);
}

TEST(Document, FinalFlightMarksAreThoseOfItsAthletes)
{
    CVextraDoc doc;
    doc.AddEvent(1, 1, 1);
    CVXRound& r = doc.GetRound(0, 0);
    r.m_eventType = EventLongJump;
    int fi = r.AddFlight(FinalFlightNumber);
    CVXFlight& final = r.m_flights[fi];
    final.AddAthlete();
    final.AddAthlete();
    final.m_references.Add(MakeAthleteRef(0, 0, 0, 0));
    final.m_references.Add(MakeAthleteRef(0, 0, 0, 1));
    // A final flight's marks are those of its own athletes. It reports none until one of its
    // athletes holds a mark.
    EXPECT_FALSE(doc.FlightHasMarks(0, 0, fi, -1, false));
    final.m_athletes[1].m_marks.Add(CMark());
    EXPECT_TRUE(doc.FlightHasMarks(0, 0, fi, -1, false));
    EXPECT_FALSE(doc.FlightHasMarks(0, 0, fi, 1, false));
}

} // namespace

namespace {

// A number typed beyond what the field holds is the largest (or smallest) it holds, for each of
// the three numbers, not a wrapped one.
TEST(ModelStructure, TypedNumbersBeyondTheFieldHoldItsLargest)
{
    struct Case {
        const char16_t* text;
        int expected;
    };
    const Case cases[] = {
        {u"7", 7},
        {u"12ab", 12},
        {u"-3", -3},
        {u"+4", 4},
        {u"", 0},
        {u"abc", 0},
        {u"2147483647", 2147483647},
        {u"2147483648", 2147483647},
        {u"99999999999999999999", 2147483647},
        {u"-2147483648", -2147483647 - 1},
        {u"-99999999999999999999", -2147483647 - 1},
    };
    // Events, rounds and flights each read the leading integer of the text and clamp it to the
    // int32 range. For example, "12ab" gives 12, "abc" gives 0, and "2147483648" gives 2147483647
    // instead of wrapping.
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.text).ToUtf8());
        CVXEvent event(1);
        CVXRound round(&event, 1);
        CVXFlight flight(&round, 1);
        EXPECT_EQ(event.SetNumberFromText(c.text), c.expected);
        EXPECT_EQ(round.SetNumberFromText(c.text), c.expected);
        EXPECT_EQ(flight.SetNumberFromText(c.text), c.expected);
        EXPECT_EQ(flight.m_number, c.expected);
    }
}

} // namespace
