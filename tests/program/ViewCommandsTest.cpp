/*
 * Drives the view's command handlers the way the menu does, by sending WM_COMMAND to a CVextraView
 * built over the fixture's document. Each test checks both the document and the tree the view
 * shows. The expected dialog or message box is queued on the headless ui before each command,
 * because the dialog runs modally inside the handler and the queued callback fills it in and
 * closes it. Tests that change the document directly call FillTree again, so the tree mirrors the
 * document before items are selected. Child and Children address tree items by position, so the
 * expectations depend on the order in which FillTree inserts items.
 */
#include <memory>

#include <gtest/gtest.h>

#include "program/CVextraView.h"
#include "links/CTransferDlg.h"
#include "results/CAddEventDlg.h"
#include "results/CAddFlightDlg.h"
#include "results/CCheckInRoundDlg.h"
#include "results/CGetEventInfoDlg.h"
#include "tests/results/eventadmin/EventAdminFixture.h"

namespace {

// The view inside a plain frame window, over the fixture's document.
class ViewCommands : public vxtest::EventAdminFixture {
protected:
    ViewCommands()
    {
        // Serves only as the parent window the view is created in.
        frame.CreateEx(WndKind::Window, CString(), WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0);
        view = std::make_unique<CVextraView>();
        // Create takes the fixture's document, so the document must outlive the view; the
        // destructor releases the view first.
        view->Create(&frame, &doc);
        // Fills the tree once from the document as the fixture set it up; later direct edits to
        // the document need another FillTree.
        view->FillTree();
    }
    ~ViewCommands() override
    {
        // The view goes first, while the frame it was created in still exists.
        view.reset();
        frame.DestroyWindow();
    }
    // The command id goes in the low word of wParam and BN_CLICKED in the high word, with no
    // control handle, so the handler sees an ordinary menu-style command.
    void Command(UINT id) { view->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    CTreeCtrl& Tree() { return view->Tree(); }
    // Texts of the children of an item (the top level for null).
    std::vector<CString> Children(HTREEITEM parent)
    {
        std::vector<CString> texts;
        // A null parent starts at the root item, and the walk ends when GetNextSiblingItem returns
        // null, so an item with no children gives an empty vector.
        for (HTREEITEM i = parent ? Tree().GetChildItem(parent) : Tree().GetRootItem(); i; i = Tree().GetNextSiblingItem(i))
            texts.push_back(Tree().GetItemText(i));
        return texts;
    }
    HTREEITEM Child(HTREEITEM parent, int n)
    {
        HTREEITEM i = parent ? Tree().GetChildItem(parent) : Tree().GetRootItem();
        // Steps n siblings from the first child; an n past the last child yields null, e.g.
        // Child(nullptr, 1) with one top-level item returns null.
        while (i && n-- > 0)
            i = Tree().GetNextSiblingItem(i);
        return i;
    }

    CWnd frame;
    std::unique_ptr<CVextraView> view;
};

TEST_F(ViewCommands, AddEventPutsTheNewEventInTheTree)
{
    // Queued before the command because the dialog runs modally inside the handler; the callback
    // picks type index 4, types the number and name, and presses OK.
    ui.ExpectDialog(CAddEventDlg::IDD, [&](CDialog& d) {
        ui.Select(&d, CAddEventDlg::IdTypeList, 4);
        ui.Type(&d, CAddEventDlg::IdNumber, u"12");
        ui.Type(&d, CAddEventDlg::IdName, u"Shot Put Men");
        ui.Click(&d, IDOK);
    });
    // 1060 is the command this test shows opening the add-event dialog.
    Command(1060);
    // The event item's text is the name, two spaces, then the number in parentheses.
    EXPECT_EQ(Children(nullptr), std::vector<CString>{CString("Shot Put Men  (12)")});
    // A new event gets one round with one flight, shown as Round 1 and Flight 1.
    EXPECT_EQ(Children(Child(nullptr, 0)), std::vector<CString>{CString("Round 1")});
    EXPECT_EQ(Children(Child(Child(nullptr, 0), 0)), std::vector<CString>{CString("Flight 1")});

    // A round made for an existing event rebuilds the tree.
    doc.GetEvent(0).RemoveRound(0);
    ui.ExpectDialog(CAddEventDlg::IDD, [&](CDialog& d) {
        ui.Select(&d, CAddEventDlg::IdTypeList, 0);
        ui.Type(&d, CAddEventDlg::IdNumber, u"12");
        // The typed name is not applied to the existing event, as the unchanged item text below
        // shows.
        ui.Type(&d, CAddEventDlg::IdName, u"ignored");
        ui.Click(&d, IDOK);
    });
    Command(1060);
    EXPECT_EQ(Children(nullptr), std::vector<CString>{CString("Shot Put Men  (12)")});
    EXPECT_EQ(Children(Child(nullptr, 0)), std::vector<CString>{CString("Round 1")});

    // Cancel changes nothing.
    ui.ExpectDialog(CAddEventDlg::IDD, [&](CDialog& d) { ui.Click(&d, IDCANCEL); });
    Command(1060);
    // Still only the one event made by the first dialog.
    EXPECT_EQ(doc.m_events.GetSize(), 1);
}

TEST_F(ViewCommands, AddFlightRunsTheChoiceDialog)
{
    // AddEvent returns the new event's index, which every later lookup uses.
    const int e = doc.AddEvent(3, 1, 1);
    doc.GetEvent(e).m_name = CString("Long Jump");
    doc.GetRound(e, 0).m_eventType = EventLongJump;
    doc.GetRound(e, 0).AddFlight(2);
    // Final attempts of 6 are set only on the second flight; the new flight is expected to come
    // with the same 6.
    doc.GetFlight(e, 0, 1).m_horizontal.m_finalAttempts = 6;
    view->FillTree();

    // An event item is not a round.
    Tree().SelectItem(Child(nullptr, 0));
    // With an event item selected, command 1063 shows this box and opens no dialog.
    ui.ExpectBox(IDOK, u"Please Select A Round");
    Command(1063);

    HTREEITEM round = Child(Child(nullptr, 0), 0);
    Tree().SelectItem(round);
    ui.ExpectDialog(CAddFlightDlg::IDD, [&](CDialog& d) {
        // The info text names the event, the round and the next flight number, 3 after flights 1
        // and 2.
        EXPECT_EQ(d.GetDlgItemText(CAddFlightDlg::IdInfo), CString("Long Jump:\nRound 1: Add Flight 3"));
        ui.Click(&d, CAddFlightDlg::IdAddFlight);
    });
    Command(1063);
    ASSERT_EQ(doc.GetRound(e, 0).GetFlightCount(), 3);
    EXPECT_EQ(doc.GetFlight(e, 0, 2).m_number, 3);
    EXPECT_EQ(doc.GetFlight(e, 0, 2).m_horizontal.m_finalAttempts, 6);
    EXPECT_EQ(Children(round), (std::vector<CString>{CString("Flight 1"), CString("Flight 2"), CString("Flight 3")}));

    // Cancel adds nothing; a final on an unprepared round is refused.
    ui.ExpectDialog(CAddFlightDlg::IDD, [&](CDialog& d) { ui.Click(&d, IDCANCEL); });
    Command(1063);
    // Add Final on this round is refused with a box, so neither the round nor the tree gains a
    // flight.
    ui.ExpectDialog(CAddFlightDlg::IDD, [&](CDialog& d) { ui.Click(&d, CAddFlightDlg::IdAddFinal); });
    ui.ExpectBox(IDOK, u"Invalid Round Selected.");
    Command(1063);
    EXPECT_EQ(doc.GetRound(e, 0).GetFlightCount(), 3);
    EXPECT_EQ(Children(round).size(), 3u);
}

TEST_F(ViewCommands, CheckInOpensForTheSelectedRound)
{
    // An event at index 0 is added first so the tested event has index 1, making the dialog's
    // event index a real check.
    doc.AddEvent(1, 1, 1);
    const int e = doc.AddEvent(2, 1, 1);
    // A second round, index 1, whose first flight receives the one athlete below.
    doc.GetEvent(e).AddRound(2, 1);
    CVXFlight& flight = doc.GetFlight(e, 1, 0);
    // AddAthlete returns the new athlete's index.
    flight.m_athletes[flight.AddAthlete()].m_lastName = CString("Lane");
    view->FillTree();

    // Nothing without a round item: an event item or a flight item.
    HTREEITEM event = Child(nullptr, 1);
    Tree().SelectItem(event);
    Command(32787);
    // The first flight item of the second round: a flight item, which command 32787 also ignores.
    Tree().SelectItem(Child(Child(event, 1), 0));
    Command(32787);

    Tree().SelectItem(Child(event, 1));
    ui.ExpectDialog(CCheckInRoundDlg::IDD, [&](CDialog& d) {
        auto& checkIn = static_cast<CCheckInRoundDlg&>(d);
        EXPECT_EQ(checkIn.m_eventIndex, e);
        EXPECT_EQ(checkIn.m_roundIndex, 1);
        // A click on grid cell (1, 1) followed by OK is expected to mark the athlete as competing.
        ui.ClickCell(&d, CCheckInRoundDlg::IdGrid, 1, 1);
        ui.Click(&d, IDOK);
    });
    Command(32787);
    EXPECT_EQ(flight.m_athletes[0].m_status, StatusCompeting);
}

TEST_F(ViewCommands, LoadEventRunsTheDialog)
{
    ui.ExpectDialog(CGetEventInfoDlg::IDD, [&](CDialog& d) {
        EXPECT_EQ(static_cast<CGetEventInfoDlg&>(d).m_pDoc, &doc);
        ui.Click(&d, IDCANCEL);
    });
    Command(1059);
}

TEST_F(ViewCommands, SendRoundStartsWithTheLowestFlight)
{
    // Round 0 is made with flight number 3, and flights 1 and 2 are added after it; the second
    // round is made with flight 5.
    const int e = doc.AddEvent(4, 1, 3);
    doc.GetRound(e, 0).AddFlight(1);
    doc.GetRound(e, 0).AddFlight(2);
    doc.GetEvent(e).AddRound(2, 5);
    view->FillTree();

    // Nothing without a round item.
    Tree().SelectItem(Child(nullptr, 0));
    Command(1064);
    // The second flight item of round 0, a flight rather than a round.
    Tree().SelectItem(Child(Child(Child(nullptr, 0), 0), 1));
    Command(1064);

    // For each round the dialog must start at flight index 0, which must hold that round's lowest
    // number: 1 in round 0 although 3 was made first, and 5 in round 1.
    for (int r = 0; r < 2; ++r) {
        Tree().SelectItem(Child(Child(nullptr, 0), r));
        ui.ExpectDialog(CTransferDlg::IDD, [&](CDialog& d) {
            auto& transfer = static_cast<CTransferDlg&>(d);
            EXPECT_EQ(transfer.m_pDoc, &doc);
            EXPECT_EQ(transfer.m_mode, 0x10);
            EXPECT_EQ(transfer.m_eventIndex, e);
            EXPECT_EQ(transfer.m_roundIndex, r);
            EXPECT_EQ(transfer.m_flightIndex, 0);
            EXPECT_EQ(doc.GetFlight(e, r, transfer.m_flightIndex).m_number, r == 0 ? 1 : 5);
            // The request's event and flight numbers stay 0 for this command; only the indices
            // above name what to send.
            EXPECT_EQ(transfer.m_request.m_eventNumber, 0);
            EXPECT_EQ(transfer.m_request.m_flightNumber, 0);
            // Ending with IDOK closes the modal dialog at once, so no transfer runs in this test.
            transfer.EndDialog(IDOK);
        });
        Command(1064);
    }
}

} // namespace
