/*
 * Drives the add-event and add-flight dialogs headlessly: each test queues a script with
 * ExpectDialog, answers message boxes queued with ExpectBox before the click that raises them, and
 * reads the result of DoModal. The add-event dialog creates an event with round 1 and flight 1 for
 * a new number. For an existing number it adds only a missing round 1 or flight 1, and it refuses
 * when nothing is missing or when the event or round is full. Its three index members tell which
 * level was created and where. The add-flight dialog shows the next flight number, offers a final
 * only for rounds that are not height rounds, and reports the button pressed in m_choice.
 */
#include <gtest/gtest.h>

#include "results/CAddEventDlg.h"
#include "results/CAddFlightDlg.h"
#include "results/EventSearch.h"
#include "tests/results/eventadmin/EventAdminFixture.h"

namespace {

using vxtest::EventAdminFixture;

class AddEvent : public EventAdminFixture {
protected:
    // Runs the dialog with a script and returns its result.
    int Run(CAddEventDlg& dlg, std::function<void(CDialog&)> script)
    {
        // The dialog reads and changes this document, so the pointer is set before DoModal.
        dlg.m_pDoc = &doc;
        // Queued before DoModal so that the script runs while the modal dialog is up.
        ui.ExpectDialog(CAddEventDlg::IDD, std::move(script));
        return static_cast<int>(dlg.DoModal());
    }
    void Fill(CDialog& d, int line, const char* number, const char* name)
    {
        // A negative line leaves the type list without a selection, so the dialog sees no type
        // chosen.
        if (line >= 0)
            ui.Select(&d, CAddEventDlg::IdTypeList, line);
        ui.Type(&d, CAddEventDlg::IdNumber, CString(number));
        ui.Type(&d, CAddEventDlg::IdName, CString(name));
    }
};

TEST_F(AddEvent, EachTypeMakesEventRoundAndFlight)
{
    struct Case {
        const char* text;
        EventTypeCode code;
    };
    // Listed in the order of the dialog's type list. Each code is compared with the m_eventType of
    // the round the dialog creates.
    const Case cases[] = {
        {"Pole Vault", 0x10020002}, {"High Jump", 0x10020001},    {"Long Jump", 0x10040004},
        {"Triple Jump", 0x10040008}, {"Shot Put", 0x10080080},    {"Hammer Throw", 0x10080020},
        {"Discus Throw", 0x10080010}, {"Javelin Throw", 0x10080040}, {"Weight Throw", 0x10080100},
    };
    // The document starts empty, so the event made from list line n is event n, numbered 20+n.
    for (int line = 0; line < 9; ++line) {
        SCOPED_TRACE(cases[line].text);
        CAddEventDlg dlg;
        const CString number = CString::Formatted(u"%d", 20 + line);
        const int result = Run(dlg, [&](CDialog& d) {
            EXPECT_EQ(d.GetWindowText(), CString("Create New Event"));
            EXPECT_EQ(d.GetDlgItemText(CAddEventDlg::IdNumberLabel), CString("Event #:"));
            EXPECT_EQ(d.GetDlgItemText(CAddEventDlg::IdHelp),
                      CString("(Round #1 and Heat/Flight #1 will automatically be created)"));
            auto* list = static_cast<CListBox*>(CHeadlessBackend::Item(&d, CAddEventDlg::IdTypeList));
            EXPECT_EQ(list->GetCount(), 9);
            // No type is preselected, which is what lets the missing-type message appear.
            EXPECT_EQ(list->GetCurSel(), -1);
            EXPECT_EQ(list->GetText(line), CString(cases[line].text));
            Fill(d, line, number.ToUtf8().c_str(), "Men's event");
            ui.Click(&d, IDOK);
        });
        EXPECT_EQ(result, IDOK);
        // A brand-new event is reported only through m_eventIndex. Round and flight stay -1
        // because they were created along with the event.
        ASSERT_EQ(dlg.m_eventIndex, line);
        EXPECT_EQ(dlg.m_roundIndex, -1);
        EXPECT_EQ(dlg.m_flightIndex, -1);
        CVXEvent& event = doc.GetEvent(line);
        EXPECT_EQ(event.m_number, 20 + line);
        EXPECT_EQ(event.m_name, CString("Men's event"));
        ASSERT_EQ(event.GetRoundCount(), 1);
        EXPECT_EQ(event.m_rounds[0].m_number, 1);
        EXPECT_EQ(event.m_rounds[0].m_eventType, cases[line].code);
        ASSERT_EQ(event.m_rounds[0].GetFlightCount(), 1);
        EXPECT_EQ(event.m_rounds[0].m_flights[0].m_number, 1);
    }
    // Lines outside 0 to 8, above or below, fall back to one code that none of the nine list lines
    // uses.
    EXPECT_EQ(CAddEventDlg::TypeCodeOfLine(9), 0x10080200u);
    EXPECT_EQ(CAddEventDlg::TypeCodeOfLine(-1), 0x10080200u);
}

// The checks run in a fixed order: type, then number, then name. Each refusal shows one box and
// keeps the dialog open, so three boxes appear and no event is added.
TEST_F(AddEvent, MissingFieldsAreAskedForInOrder)
{
    CAddEventDlg dlg;
    const int result = Run(dlg, [&](CDialog& d) {
        ui.ExpectBox(IDOK, u"Please select an event type.");
        ui.Click(&d, IDOK);
        ui.Select(&d, CAddEventDlg::IdTypeList, 2);
        ui.ExpectBox(IDOK, u"Please enter an Event Number.");
        ui.Click(&d, IDOK);
        ui.Type(&d, CAddEventDlg::IdNumber, u"4");
        ui.ExpectBox(IDOK, u"Please enter an Event Name.");
        ui.Click(&d, IDOK);
        EXPECT_TRUE(d.IsWindowVisible());
        ui.Click(&d, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(doc.m_events.GetSize(), 0);
    EXPECT_EQ(ui.Boxes().size(), 3u);
}

TEST_F(AddEvent, AnExistingNumberGetsWhatItLacks)
{
    // AddEvent takes the number, round and flight, so this builds event 5 with round 1 and flight
    // 1, event 6 with only round 2, and event 7 with round 1 holding only flight 3.
    doc.AddEvent(5, 1, 1);
    const int onlyRound2 = doc.AddEvent(6, 2, 1);
    doc.GetEvent(onlyRound2).m_name = CString("Kept");
    doc.AddEvent(7, 1, 3);

    // Round 1 and flight 1 exist: refused, the dialog stays open.
    {
        CAddEventDlg dlg;
        const int result = Run(dlg, [&](CDialog& d) {
            Fill(d, 0, "5", "Other");
            ui.ExpectBox(IDOK, u"An event with that event number already exists.  Please choose another.");
            ui.Click(&d, IDOK);
            ui.Click(&d, IDCANCEL);
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(doc.m_events.GetSize(), 3);
        EXPECT_EQ(doc.GetEvent(0).GetRoundCount(), 1);
    }
    // No round 1: it is added before round 2; name and type stay as they were.
    {
        CAddEventDlg dlg;
        EXPECT_EQ(Run(dlg, [&](CDialog& d) {
                      // " 6" with a leading space still finds event 6. The type chosen here is not
                      // applied, since the new round 1 keeps type 0, and m_roundIndex 0 shows that
                      // the new round sits ahead of round 2.
                      Fill(d, 4, " 6", "New name");
                      ui.Click(&d, IDOK);
                  }),
                  IDOK);
        EXPECT_EQ(dlg.m_eventIndex, -1);
        EXPECT_EQ(dlg.m_roundIndex, 0);
        EXPECT_EQ(dlg.m_flightIndex, -1);
        CVXEvent& event = doc.GetEvent(onlyRound2);
        EXPECT_EQ(event.m_name, CString("Kept"));
        ASSERT_EQ(event.GetRoundCount(), 2);
        EXPECT_EQ(event.m_rounds[0].m_number, 1);
        EXPECT_EQ(event.m_rounds[0].m_eventType, 0u);
        EXPECT_EQ(event.m_rounds[0].m_flights[0].m_number, 1);
    }
    // Round 1 without flight 1: flight 1 is added in front of flight 3.
    {
        CAddEventDlg dlg;
        EXPECT_EQ(Run(dlg, [&](CDialog& d) {
                      Fill(d, 1, "7", "x");
                      ui.Click(&d, IDOK);
                  }),
                  IDOK);
        EXPECT_EQ(dlg.m_eventIndex, -1);
        EXPECT_EQ(dlg.m_roundIndex, -1);
        // Only m_flightIndex is set: 0 is the position of the new flight 1, ahead of flight 3.
        EXPECT_EQ(dlg.m_flightIndex, 0);
        EXPECT_EQ(doc.GetRound(2, 0).GetFlightCount(), 2);
        EXPECT_EQ(doc.GetFlight(2, 0, 0).m_number, 1);
    }
    // FindEvent matches on the event number carried by a probe CVXEvent and returns nullptr for a
    // number that no event has.
    EXPECT_EQ(FindEvent(doc.m_events, CVXEvent(7)), &doc.GetEvent(2));
    EXPECT_EQ(FindEvent(doc.m_events, CVXEvent(8)), nullptr);
}

TEST_F(AddEvent, AFullEventOrRoundIsRefusedWithAMessage)
{
    const int e = doc.AddEvent(9, 2, 1);
    // 15 more rounds on top of round 2 make 16, the limit. The flight loop below likewise adds 255
    // flights to reach 256.
    for (int r = 3; r <= 17; ++r)
        doc.GetEvent(e).AddRound(r, 1);
    ASSERT_EQ(doc.GetEvent(e).GetRoundCount(), 16);
    const int f = doc.AddEvent(10, 1, 2);
    for (int n = 3; n <= 257; ++n)
        doc.GetRound(f, 0).AddFlight(n);
    ASSERT_EQ(doc.GetRound(f, 0).GetFlightCount(), 256);

    CAddEventDlg dlg;
    const int result = Run(dlg, [&](CDialog& d) {
        Fill(d, 0, "9", "Full");
        ui.ExpectBox(IDOK, u"An event can hold no more than 16 rounds.");
        ui.Click(&d, IDOK);
        // Changing only the number re-runs the checks on OK with the same type and name, so the
        // second refusal comes from event 10's full round.
        ui.Type(&d, CAddEventDlg::IdNumber, u"10");
        ui.ExpectBox(IDOK, u"A round can hold no more than 256 flights.");
        ui.Click(&d, IDOK);
        EXPECT_TRUE(d.IsWindowVisible());
        ui.Click(&d, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(dlg.m_roundIndex, -1);
    EXPECT_EQ(dlg.m_flightIndex, -1);
    EXPECT_EQ(doc.GetEvent(e).GetRoundCount(), 16);
    EXPECT_EQ(doc.GetRound(f, 0).GetFlightCount(), 256);
}

class AddFlight : public EventAdminFixture {
protected:
    // The dialog works on the round given by these indices, and its info text is built from that
    // round.
    int Run(CAddFlightDlg& dlg, int event, int round, std::function<void(CDialog&)> script)
    {
        dlg.m_pDoc = &doc;
        dlg.m_eventIndex = event;
        dlg.m_roundIndex = round;
        ui.ExpectDialog(CAddFlightDlg::IDD, std::move(script));
        return static_cast<int>(dlg.DoModal());
    }
};

// The round holds flights 1, 3 and 2, added out of order, and the info text names the event, the
// round and the next flight, 4.
TEST_F(AddFlight, NamesTheNextFlightAndReturnsTheChoice)
{
    const int e = doc.AddEvent(3, 1, 1);
    doc.GetEvent(e).m_name = CString("Long Jump Women");
    doc.GetRound(e, 0).m_eventType = EventLongJump;
    doc.GetRound(e, 0).AddFlight(3);
    doc.GetRound(e, 0).AddFlight(2);

    CAddFlightDlg flight;
    EXPECT_EQ(Run(flight, e, 0, [&](CDialog& d) {
                  EXPECT_EQ(d.GetWindowText(), CString("Add Flight"));
                  EXPECT_EQ(d.GetDlgItemText(CAddFlightDlg::IdInfo), CString("Long Jump Women:\nRound 1: Add Flight 4"));
                  EXPECT_TRUE(CHeadlessBackend::Item(&d, CAddFlightDlg::IdAddFinal)->IsWindowVisible());
                  ui.Click(&d, CAddFlightDlg::IdAddFlight);
              }),
              IDOK);
    // Add Flight and Add Final leave different values in m_choice, and Cancel leaves -1.
    EXPECT_EQ(flight.m_choice, 1389);

    // A final sorted last does not count for the next number.
    doc.GetRound(e, 0).AddFlight(FinalFlightNumber);
    // A final is added, yet the next number stays 4.
    CAddFlightDlg final;
    EXPECT_EQ(Run(final, e, 0, [&](CDialog& d) {
                  EXPECT_EQ(d.GetDlgItemText(CAddFlightDlg::IdInfo), CString("Long Jump Women:\nRound 1: Add Flight 4"));
                  ui.Click(&d, CAddFlightDlg::IdAddFinal);
              }),
              IDOK);
    EXPECT_EQ(final.m_choice, 1390);

    CAddFlightDlg cancelled;
    EXPECT_EQ(Run(cancelled, e, 0, [&](CDialog& d) { ui.Click(&d, IDCANCEL); }), IDCANCEL);
    EXPECT_EQ(cancelled.m_choice, -1);
}

TEST_F(AddFlight, AHeightRoundOffersNoFinal)
{
    // A nameless event gives an empty name before the colon. Enter acts as Add Flight and gives
    // the same choice as clicking it.
    const int e = doc.AddEvent(4, 2, 1);
    doc.GetRound(e, 0).m_eventType = EventHighJump;
    CAddFlightDlg dlg;
    EXPECT_EQ(Run(dlg, e, 0, [&](CDialog& d) {
                  EXPECT_EQ(d.GetDlgItemText(CAddFlightDlg::IdInfo), CString(":\nRound 2: Add Flight 2"));
                  EXPECT_FALSE(CHeadlessBackend::Item(&d, CAddFlightDlg::IdAddFinal)->IsWindowVisible());
                  ui.PressKey(&d, VK_RETURN);
              }),
              IDOK);
    EXPECT_EQ(dlg.m_choice, 1389);
}

} // namespace
