/*
 * Tests AddRoundToEvent, AddFlightToRound and AddFinalToRound on a document holding one long jump
 * event. Questions go to an Asker that records each text and style and answers from a queue. The
 * fixture builds round 1 with flights of 5 and 4 athletes, each with three marks rising with
 * flight and athlete, so the order for a final is known. The tests cover numbering, copied
 * settings, refusals, replacing a final and padding missing marks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CompetitionStructure.h"
#include "model/CVextraDoc.h"
#include "platform/WinTypes.h"

namespace {

// Records every question and answers from a queue (Yes when it runs dry).
struct Asker {
    std::vector<std::string> asked;
    std::vector<unsigned> styles;
    std::vector<int> answers;
    // The returned function captures this, so the Asker must outlive every call made through it.
    StructureAsker fn()
    {
        return [this](const CString& text, unsigned style) {
            asked.push_back(text.ToUtf8());
            styles.push_back(style);
            if (answers.empty())
                return IDYES;
            int a = answers.front();
            answers.erase(answers.begin());
            return a;
        };
    }
};

class Structure : public ::testing::Test {
protected:
    // Event 5 "Long Jump", round 1 with flights 1 and 2 of 5 and 4 athletes.
    void SetUp() override
    {
        e = doc.AddEvent(5, 1, 1);
        doc.GetEvent(e).m_name = CString("Long Jump");
        CVXRound& round = doc.GetRound(e, 0);
        round.m_eventType = EventLongJump;
        round.AddFlight(2);
        for (int f = 0; f < 2; ++f) {
            CVXFlight& flight = doc.GetFlight(e, 0, f);
            flight.m_horizontal.m_imported = 1;
            flight.m_horizontal.m_prelimAttempts = 3;
            flight.m_horizontal.m_athletesToFinal = 8;
            flight.m_horizontal.m_finalAttempts = 3;
            const int count = f == 0 ? 5 : 4;
            for (int a = 0; a < count; ++a) {
                int i = flight.AddAthlete();
                CAthlete& athlete = flight.m_athletes[i];
                athlete.m_lastName = CString::Formatted(u"F%dA%d", f, a);
                athlete.m_status = StatusNotCheckedIn + 1;
                for (int m = 0; m < 3; ++m) {
                    CMark mark;
                    // A mark is 5.0 plus 0.5 per flight, 0.1 per athlete and 0.01 per attempt.
                    // Flight 0 athlete 0 has the lowest best, 5.02; flight 1 athlete 3 the
                    // highest, 5.82.
                    mark.m_value = 5.0 + f * 0.5 + a * 0.1 + m * 0.01;
                    athlete.m_marks.Add(mark);
                }
            }
        }
    }

    CVextraDoc doc;
    int e = 0;
    Asker asker;
};

// The question carries the event name and the next round number. The new round copies round 0's
// flight settings, including the changed final attempts; a No answer returns -1 and adds nothing.
TEST_F(Structure, AddRoundAsksWithTheNextNumberAndCopiesRoundZero)
{
    doc.GetFlight(e, 0, 0).m_horizontal.m_finalAttempts = 4;
    int r = AddRoundToEvent(doc, e, asker.fn());
    ASSERT_EQ(r, 1);
    EXPECT_EQ(asker.asked, std::vector<std::string>{"Long Jump: Add Round 2?"});
    EXPECT_EQ(asker.styles[0], MB_YESNO | MB_ICONQUESTION);
    const CVXRound& added = doc.GetRound(e, 1);
    EXPECT_EQ(added.m_number, 2);
    EXPECT_EQ(added.m_eventType, EventLongJump);
    ASSERT_EQ(added.GetFlightCount(), 1);
    EXPECT_EQ(added.m_flights[0].m_number, 1);
    EXPECT_EQ(added.m_flights[0].m_horizontal.m_finalAttempts, 4);

    asker.answers = {IDNO};
    EXPECT_EQ(AddRoundToEvent(doc, e, asker.fn()), -1);
    EXPECT_EQ(doc.GetEvent(e).GetRoundCount(), 2);
}

TEST_F(Structure, AddFlightTakesTheNextNumberAndTheSettingsOfTheOneBefore)
{
    // The new flight copies the flight before it (index 1), not the first one.
    doc.GetFlight(e, 0, 1).m_horizontal.m_prelimAttempts = 2;
    int f = AddFlightToRound(doc, e, 0);
    ASSERT_EQ(f, 2);
    EXPECT_EQ(doc.GetFlight(e, 0, 2).m_number, 3);
    EXPECT_EQ(doc.GetFlight(e, 0, 2).m_horizontal.m_prelimAttempts, 2);
}

// A final flight's number is skipped when numbering, so the next ordinary flight is still 3.
TEST_F(Structure, AddFlightAfterAFinalStillTakesTheNextOrdinaryNumber)
{
    doc.GetRound(e, 0).AddFlight(FinalFlightNumber);
    int f = AddFlightToRound(doc, e, 0);
    ASSERT_GE(f, 0);
    EXPECT_EQ(doc.GetFlight(e, 0, f).m_number, 3);
}

// Each change alone must make the final refused: -1, one message starting "Invalid Round
// Selected.", and still two flights.
TEST_F(Structure, FinalRefusals)
{
    struct Case {
        const char* what;
        std::function<void(CVextraDoc&)> change;
    };
    const Case cases[] = {
        {"height event", [](CVextraDoc& d) { d.GetRound(0, 0).m_eventType = EventHighJump; }},
        {"no prelims", [](CVextraDoc& d) { d.GetFlight(0, 0, 0).m_horizontal.m_prelimAttempts = 0; }},
        {"nobody to final", [](CVextraDoc& d) { d.GetFlight(0, 0, 0).m_horizontal.m_athletesToFinal = 0; }},
        {"no final attempts", [](CVextraDoc& d) { d.GetFlight(0, 0, 0).m_horizontal.m_finalAttempts = 0; }},
        {"not imported", [](CVextraDoc& d) { d.GetFlight(0, 0, 0).m_horizontal.m_imported = 0; }},
    };
    for (const Case& c : cases) {
        CVextraDoc fresh;
        // The swap gives fresh the fixture's event, and SetUp rebuilds doc for the next case.
        std::swap(fresh.m_events, doc.m_events); // keep the set-up for the next case
        c.change(fresh);
        Asker a;
        EXPECT_EQ(AddFinalToRound(fresh, 0, 0, a.fn()), -1) << c.what;
        ASSERT_EQ(a.asked.size(), 1u) << c.what;
        EXPECT_EQ(a.asked[0].rfind("Invalid Round Selected.", 0), 0u) << c.what;
        EXPECT_EQ(fresh.GetRound(0, 0).GetFlightCount(), 2) << c.what;
        SetUp();
    }
}

// Statuses are set away from competing first, so the final must be what marks each finalist's
// source athlete as competing. m_references gives the flight and athlete each finalist came from.
TEST_F(Structure, FinalTakesTheSelectedAthletesAndMarksThemCompeting)
{
    for (int f = 0; f < 2; ++f) {
        for (CAthlete& a : doc.GetFlight(e, 0, f).m_athletes)
            a.m_status = StatusNotCheckedIn + 4; // anything but competing
    }
    int k = AddFinalToRound(doc, e, 0, asker.fn());
    ASSERT_EQ(k, 2);
    EXPECT_EQ(asker.asked.size(), 1u);
    EXPECT_EQ(asker.asked.back().rfind("A new flight will now appear", 0), 0u);
    const CVXFlight& final = doc.GetFlight(e, 0, k);
    EXPECT_EQ(final.m_number, FinalFlightNumber);
    EXPECT_EQ(final.m_horizontal.m_finalStarted, 1);
    const int finalists = static_cast<int>(final.m_horizontal.m_athletesToFinal);
    EXPECT_GE(finalists, 8);
    ASSERT_EQ(final.m_athletes.GetSize(), finalists);
    ASSERT_EQ(final.m_references.GetSize(), finalists);
    int competing = 0;
    for (int t = 0; t < finalists; ++t) {
        AthleteRef ref = final.m_references[t];
        const CAthlete& source = doc.GetAthlete(e, 0, AthleteRefFlight(ref), AthleteRefAthlete(ref));
        EXPECT_EQ(final.m_athletes[t].m_lastName, source.m_lastName);
        EXPECT_EQ(source.m_status, static_cast<uint32_t>(StatusCompeting));
    }
    for (int f = 0; f < 2; ++f) {
        for (const CAthlete& a : doc.GetFlight(e, 0, f).m_athletes)
            competing += a.m_status == StatusCompeting;
    }
    // The count over all flights equals the finalists, so no athlete outside the final was marked.
    EXPECT_EQ(competing, finalists);
    // The weakest of the nine (flight 0, athlete 0) stays out.
    for (int t = 0; t < finalists; ++t)
        EXPECT_NE(final.m_athletes[t].m_lastName, CString("F0A0"));
}

// A second final asks with a warning style. No leaves the old final untouched; Yes rebuilds it in
// the same place without adding a flight.
TEST_F(Structure, AnExistingFinalIsReplacedOnlyOnYes)
{
    ASSERT_EQ(AddFinalToRound(doc, e, 0, asker.fn()), 2);
    doc.GetFlight(e, 0, 2).m_athletes[0].m_firstName = CString("old");
    Asker no;
    no.answers = {IDNO};
    EXPECT_EQ(AddFinalToRound(doc, e, 0, no.fn()), -1);
    EXPECT_EQ(no.asked, std::vector<std::string>{
        "An event exists with that event, round, flight.  Do you wish to overwrite it?\n\nWARNING: Any existing marks "
        "will be overwritten!"});
    EXPECT_EQ(no.styles[0], MB_YESNO | MB_ICONWARNING);
    EXPECT_EQ(doc.GetFlight(e, 0, 2).m_athletes[0].m_firstName, CString("old"));

    Asker yes;
    EXPECT_EQ(AddFinalToRound(doc, e, 0, yes.fn()), 2);
    EXPECT_EQ(doc.GetRound(e, 0).GetFlightCount(), 3);
    EXPECT_NE(doc.GetFlight(e, 0, 2).m_athletes[0].m_firstName, CString("old"));
}

// Athlete 2 of flight 1 loses its third mark. No adds no final and leaves two marks; Yes pads the
// missing mark with MarkNoMark and then builds the final.
TEST_F(Structure, MissingPrelimMarksArePaddedOnYesAndNoFinalOnNo)
{
    doc.GetFlight(e, 0, 1).m_athletes[2].m_marks.RemoveAt(2);
    Asker no;
    no.answers = {IDNO};
    EXPECT_EQ(AddFinalToRound(doc, e, 0, no.fn()), -1);
    ASSERT_EQ(no.asked.size(), 1u);
    EXPECT_EQ(no.asked[0].rfind("All athletes in this event have not completed", 0), 0u);
    EXPECT_EQ(doc.GetRound(e, 0).GetFlightCount(), 2);
    EXPECT_EQ(doc.GetFlight(e, 0, 1).m_athletes[2].m_marks.GetSize(), 2);

    Asker yes;
    EXPECT_EQ(AddFinalToRound(doc, e, 0, yes.fn()), 2);
    const CAthlete& padded = doc.GetFlight(e, 0, 1).m_athletes[2];
    ASSERT_EQ(padded.m_marks.GetSize(), 3);
    EXPECT_EQ(padded.m_marks[2].m_value, MarkNoMark);
}

} // namespace
