/*
 * Headless tests of the Load Event dialog with no server involved. ExpectTransfer catches each
 * transfer dialog the load dialog opens, records its mode and numbers as a Request, optionally
 * runs a step that stands in for the server's work, and ends it with IDOK. Each test compares the
 * recorded requests with the ones it expects. Schedule fills the document's schedule before the
 * dialog opens, which the dialog lists as "name(event,round,flight)" lines. In these tests, mode
 * 0x01 loads one flight, 0x02 loads a round starting at flight 1, and 0x04 loads the schedule.
 */
#include <gtest/gtest.h>

#include "links/CTransferDlg.h"
#include "results/CGetEventInfoDlg.h"
#include "tests/results/eventadmin/EventAdminFixture.h"

namespace {

struct Request {
    int mode;
    int event;
    int round;
    int flight;
    // The defaulted equality lets EXPECT_EQ compare whole vectors of requests.
    friend bool operator==(const Request&, const Request&) = default;
};

class LoadEvent : public vxtest::EventAdminFixture {
protected:
    // The next transfer dialog records its request, runs `during` and ends.
    void ExpectTransfer(std::function<void()> during = {})
    {
        // Each call queues one expectation, so a test that loads two flights calls it twice.
        ui.ExpectDialog(CTransferDlg::IDD, [this, during](CDialog& d) {
            auto& transfer = static_cast<CTransferDlg&>(d);
            EXPECT_EQ(transfer.m_pDoc, &doc);
            requests.push_back({transfer.m_mode, transfer.m_request.m_eventNumber, transfer.m_request.m_roundNumber,
                                transfer.m_request.m_flightNumber});
            // during runs while the transfer is open, so it can change the document as an answer
            // would.
            if (during)
                during();
            transfer.EndDialog(IDOK);
        });
    }
    int Run(CGetEventInfoDlg& dlg, std::function<void(CDialog&)> script)
    {
        dlg.m_pDoc = &doc;
        ui.ExpectDialog(CGetEventInfoDlg::IDD, std::move(script));
        return static_cast<int>(dlg.DoModal());
    }
    void Schedule(const char* name, int event, int round, int flight)
    {
        CEventInfo entry;
        entry.m_name = CString(name);
        entry.m_eventNumber = event;
        entry.m_roundNumber = round;
        entry.m_flightNumber = flight;
        doc.m_schedule.Add(entry);
    }
    static CListBox* List(CDialog& d) { return static_cast<CListBox*>(CHeadlessBackend::Item(&d, CGetEventInfoDlg::IdSchedule)); }
    static std::vector<CString> Lines(CDialog& d)
    {
        std::vector<CString> lines;
        for (int i = 0; i < List(d)->GetCount(); ++i)
            lines.push_back(List(d)->GetText(i));
        return lines;
    }
    static bool Checked(CDialog& d) { return static_cast<CButton*>(CHeadlessBackend::Item(&d, CGetEventInfoDlg::IdAll))->GetCheck() == BST_CHECKED; }
    static bool FlightEnabled(CDialog& d) { return CHeadlessBackend::Item(&d, CGetEventInfoDlg::IdFlight)->IsWindowEnabled(); }

    // Requests are kept in the order the transfers were opened.
    std::vector<Request> requests;
};

TEST_F(LoadEvent, OpensWithAllCheckedAndAnEmptySchedule)
{
    CGetEventInfoDlg dlg;
    EXPECT_EQ(Run(dlg, [&](CDialog& d) {
                  EXPECT_EQ(d.GetWindowText(), CString("Load Event"));
                  EXPECT_EQ(d.GetDlgItemText(CGetEventInfoDlg::IdEventLabel), CString("Event #:"));
                  EXPECT_EQ(d.GetDlgItemText(CGetEventInfoDlg::IdRoundLabel), CString("Round #:"));
                  EXPECT_EQ(d.GetDlgItemText(CGetEventInfoDlg::IdFlightLabel), CString("Flight #:"));
                  EXPECT_EQ(d.GetDlgItemText(CGetEventInfoDlg::IdHelp),
                            CString("(Use CTRL or SHIFT keys to select multiple events)"));
                  // The dialog opens with All checked, so the flight box stays disabled until All
                  // is cleared.
                  EXPECT_TRUE(Checked(d));
                  EXPECT_FALSE(FlightEnabled(d));
                  // An empty schedule shows one "no data" line, and the list is disabled.
                  EXPECT_EQ(Lines(d), std::vector<CString>{CString("*** No Data ***")});
                  EXPECT_FALSE(List(d)->IsWindowEnabled());
                  EXPECT_EQ(CWnd::GetFocus(), CHeadlessBackend::Item(&d, CGetEventInfoDlg::IdEvent));
                  ui.Click(&d, CGetEventInfoDlg::IdAll);
                  EXPECT_TRUE(FlightEnabled(d));
                  // Unchecking All enables the flight box and moves focus into it.
                  EXPECT_EQ(CWnd::GetFocus(), CHeadlessBackend::Item(&d, CGetEventInfoDlg::IdFlight));
                  ui.Click(&d, CGetEventInfoDlg::IdAll);
                  EXPECT_FALSE(FlightEnabled(d));
                  ui.Click(&d, IDCANCEL);
              }),
              IDCANCEL);
    // Cancel starts no transfer.
    EXPECT_TRUE(requests.empty());
}

TEST_F(LoadEvent, ByNumberAsksForTheMissingOnes)
{
    CGetEventInfoDlg dlg;
    EXPECT_EQ(Run(dlg, [&](CDialog& d) {
                  // OK checks event, then round, then flight, and the flight is asked for only
                  // once All is unchecked.
                  ui.ExpectBox(IDOK, u"Please enter an Event Number.");
                  ui.Click(&d, IDOK);
                  ui.Type(&d, CGetEventInfoDlg::IdEvent, u"12");
                  ui.ExpectBox(IDOK, u"Please enter a Round Number.");
                  ui.Click(&d, IDOK);
                  ui.Type(&d, CGetEventInfoDlg::IdRound, u"2");
                  ui.Click(&d, CGetEventInfoDlg::IdAll);
                  ui.ExpectBox(IDOK, u"Please enter a Flight Number.");
                  ui.Click(&d, IDOK);
                  // Only emptiness is checked: a text that is no number loads as 0.
                  ui.Type(&d, CGetEventInfoDlg::IdFlight, u"x3");
                  ExpectTransfer();
                  ui.Click(&d, IDOK);
              }),
              IDOK);
    // Mode 0x01 with flight 0, as the "x3" typed above loads.
    EXPECT_EQ(requests, (std::vector<Request>{{0x01, 12, 2, 0}}));
}

TEST_F(LoadEvent, AllLoadsTheEventFromFlightOne)
{
    CGetEventInfoDlg dlg;
    Run(dlg, [&](CDialog& d) {
        ui.Type(&d, CGetEventInfoDlg::IdEvent, u"7");
        ui.Type(&d, CGetEventInfoDlg::IdRound, u"1");
        ExpectTransfer();
        ui.Click(&d, IDOK);
    });
    // With All checked, the round is loaded from flight 1 under mode 0x02, and the document's
    // socket is null once the transfer has ended.
    EXPECT_EQ(requests, (std::vector<Request>{{0x02, 7, 1, 1}}));    EXPECT_EQ(doc.m_socket, nullptr) << "the transfer's connection goes with its dialog";
}

TEST_F(LoadEvent, ScheduleLinesFillTheNumbersAndLoadOneByOne)
{
    Schedule("Long Jump", 5, 1, 1);
    Schedule("Shot (M)", 6, 1, 2);
    Schedule("High Jump", 7, 2, 3);
    CGetEventInfoDlg dlg;
    Run(dlg, [&](CDialog& d) {
        EXPECT_EQ(Lines(d), (std::vector<CString>{CString("Long Jump(5,1,1)"), CString("Shot (M)(6,1,2)"),
                                                  CString("High Jump(7,2,3)")}));
        EXPECT_TRUE(List(d)->IsWindowEnabled());
        // Selecting a line copies its numbers into the fields and unchecks All.
        ui.Select(&d, CGetEventInfoDlg::IdSchedule, 1);
        EXPECT_EQ(d.GetDlgItemText(CGetEventInfoDlg::IdEvent), CString("6"));
        EXPECT_EQ(d.GetDlgItemText(CGetEventInfoDlg::IdRound), CString("1"));
        EXPECT_EQ(d.GetDlgItemText(CGetEventInfoDlg::IdFlight), CString("2"));
        EXPECT_FALSE(Checked(d));
        EXPECT_TRUE(FlightEnabled(d));
        ui.ToggleSelect(&d, CGetEventInfoDlg::IdSchedule, 2);
        // After adding a second line to the selection, the fields show that line's numbers.
        EXPECT_EQ(d.GetDlgItemText(CGetEventInfoDlg::IdEvent), CString("7"));
        ExpectTransfer();
        ExpectTransfer();
        ui.Click(&d, IDOK);
    });
    // OK loads every selected line, one transfer each, in list order.
    EXPECT_EQ(requests, (std::vector<Request>{{0x01, 6, 1, 2}, {0x01, 7, 2, 3}}));
}

TEST_F(LoadEvent, AllWithTwoScheduleLinesLoadsBothEventsFromFlightOne)
{
    Schedule("Long Jump", 5, 1, 4);
    Schedule("Shot", 6, 1, 2);
    CGetEventInfoDlg dlg;
    Run(dlg, [&](CDialog& d) {
        ui.Select(&d, CGetEventInfoDlg::IdSchedule, 0);
        ui.ToggleSelect(&d, CGetEventInfoDlg::IdSchedule, 1);
        ui.Click(&d, CGetEventInfoDlg::IdAll);
        ExpectTransfer();
        ExpectTransfer();
        ui.Click(&d, IDOK);
    });
    // With All checked, each selected event loads from flight 1, whatever flight its line gives (4
    // and 2 here).
    EXPECT_EQ(requests, (std::vector<Request>{{0x02, 5, 1, 1}, {0x02, 6, 1, 1}}));
}

TEST_F(LoadEvent, LoadingTheScheduleTwiceKeepsOneCopy)
{
    Schedule("Old", 1, 1, 1);
    CGetEventInfoDlg dlg;
    Run(dlg, [&](CDialog& d) {
        auto serverSchedule = [this] {
            // The schedule is emptied before each transfer, so loading twice shows the two server
            // lines once, not four.
            EXPECT_EQ(doc.m_schedule.GetSize(), 0);
            Schedule("Pole Vault", 3, 1, 1);
            Schedule("Discus", 4, 1, 1);
        };
        for (int k = 0; k < 2; ++k) {
            ExpectTransfer(serverSchedule);
            ui.Click(&d, CGetEventInfoDlg::IdLoadSchedule);
            EXPECT_EQ(Lines(d), (std::vector<CString>{CString("Pole Vault(3,1,1)"), CString("Discus(4,1,1)")}));
        }
        // An empty answer leaves the "no data" line.
        ExpectTransfer();
        ui.Click(&d, CGetEventInfoDlg::IdLoadSchedule);
        EXPECT_EQ(Lines(d), std::vector<CString>{CString("*** No Data ***")});
        EXPECT_FALSE(List(d)->IsWindowEnabled());
        ui.Click(&d, IDCANCEL);
    });
    // Schedule requests carry no numbers: event, round and flight are all 0.
    EXPECT_EQ(requests, (std::vector<Request>{{0x04, 0, 0, 0}, {0x04, 0, 0, 0}, {0x04, 0, 0, 0}}));
}

} // namespace
