// The load-event dialog end to end: its transfers talk to a simulated results server on loopback.
#include <gtest/gtest.h>

#include "links/CTransferDlg.h"
#include "results/CGetEventInfoDlg.h"
#include "tests/results/eventadmin/EventAdminFixture.h"
#include "tests/support/FakeResultsServer.h"

namespace {

// Points the program's communication settings at the fake server on loopback before any test opens
// the dialog.
class LoadEventServer : public vxtest::EventAdminFixture {
protected:
    LoadEventServer()
    {
        ConfigRoot->AddLine(CString(u"Database\\Communication\\ConnectionType:Int=-1"));
        ConfigRoot->AddLine(CString(u"Database\\Communication\\Network\\IPAddress:String=127.0.0.1"));
        ConfigRoot->AddLine(
            CString::Formatted(u"Database\\Communication\\Network\\Port:Int=%d", static_cast<int>(server.Port())));
    }
    // Collects the payloads of the requests sent with one command, in the order the server
    // received them.
    std::vector<std::string> Payloads(const std::string& command)
    {
        std::vector<std::string> out;
        for (const auto& r : server.Requests())
            if (r.command == command)
                out.push_back(r.payload);
        return out;
    }

    vxtest::FakeResultsServer server;
};

TEST_F(LoadEventServer, ScheduleThenAFlightOfIt)
{
    // Answers are queued per command and given in order: two schedule entries, then an empty
    // answer that ends the schedule walk, then the chosen flight.
    server.Queue("SRQ", server.Frame("SRP", "5,1,1,Shot Put\n"));
    server.Queue("SRQ", server.Frame("SRP", "12,1,2,Long Jump\n"));
    server.Queue("SRQ", server.Frame("SRP", ""));
    server.Queue("SRQ", server.Frame("SRP", "12,1,2,Long Jump,LJ1\n\t101,1,Doe,Jane,Club\n"));

    CGetEventInfoDlg dlg;
    dlg.m_pDoc = &doc;
    ui.ExpectDialog(CGetEventInfoDlg::IDD, [&](CDialog& d) {
        ui.Click(&d, CGetEventInfoDlg::IdLoadSchedule);
        auto* list = static_cast<CListBox*>(CHeadlessBackend::Item(&d, CGetEventInfoDlg::IdSchedule));
        ASSERT_EQ(list->GetCount(), 2);
        // Each schedule line reads "name(event,round,flight)".
        EXPECT_EQ(list->GetText(1), CString("Long Jump(12,1,2)"));
        ui.Select(&d, CGetEventInfoDlg::IdSchedule, 1);
        ui.Click(&d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);

    // The schedule requests each carry the numbers of the last entry received plus "+", starting
    // from zeros; the last request, without "+", loads the selected flight.
    EXPECT_EQ(Payloads("SRQ"), (std::vector<std::string>{"0,0,0,+", "5,1,1,+", "12,1,2,+", "12,1,2"}));
    ASSERT_EQ(doc.m_events.GetSize(), 1);
    EXPECT_EQ(doc.GetEvent(0).m_number, 12);
    EXPECT_EQ(doc.GetFlight(0, 0, 0).m_number, 2);
    EXPECT_EQ(doc.GetFlight(0, 0, 0).m_athletes[0].m_lastName, CString("Doe"));
    // Loading the flight keeps the two schedule entries and adds one event whose first flight is
    // numbered 2.
    EXPECT_EQ(doc.m_schedule.GetSize(), 2);
}

TEST_F(LoadEventServer, AllByNumberWalksTheFlights)
{
    server.Queue("SRQ", server.Frame("SRP", "7,1,1,Discus,D1\n\t701,1,Roe,Ann,Club\n"));
    server.Queue("SRQ", server.Frame("SRP", "7,1,2,Discus,D1\n\t702,1,Poe,Bea,Club\n"));
    // Any SRQ request beyond the two queued ones gets an empty answer.
    server.SetDefault("SRQ", server.Frame("SRP", ""));

    CGetEventInfoDlg dlg;
    dlg.m_pDoc = &doc;
    ui.ExpectDialog(CGetEventInfoDlg::IDD, [&](CDialog& d) {
        ui.Type(&d, CGetEventInfoDlg::IdEvent, u"7");
        ui.Type(&d, CGetEventInfoDlg::IdRound, u"1");
        ui.Click(&d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // With All checked, flights are requested 1, 2, 3 in turn; the empty answer to flight 3 stops
    // the walk after two loaded flights.
    EXPECT_EQ(Payloads("SRQ"), (std::vector<std::string>{"7,1,1", "7,1,2", "7,1,3"}));
    ASSERT_EQ(doc.m_events.GetSize(), 1);
    EXPECT_EQ(doc.GetRound(0, 0).GetFlightCount(), 2);
}

} // namespace
