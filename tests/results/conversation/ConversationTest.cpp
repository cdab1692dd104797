// The whole results-server conversation: the transfer dialog, run headless, against a simulated
// server on loopback.
#include <ctime>
#include <filesystem>

#include <gtest/gtest.h>

#include "links/CTransferDlg.h"
#include "results/CCommandProcessor.h"
#include "results/CConnectSocket.h"
#include "results/ResultsServices.h"
#include "tests/app/ShellFixture.h"
#include "tests/support/FakeResultsServer.h"
#include "tests/support/FakeTcpPeer.h"

namespace {

using vxtest::FakeResultsServer;

// Real seconds (the server answers in real time) or the backend's virtual ones; the steps' pauses
// are counted, not slept.
class ConversationClock : public CTransferClock {
public:
    // Keeps the headless backend so that virtual seconds follow its clock, which tests advance.
    explicit ConversationClock(CHeadlessBackend& ui) : m_ui(ui) {}
    int64_t Seconds() override
    {
        // Virtual time is a fixed base plus the backend's whole seconds, e.g. NowMs 2500 gives
        // 1000002; otherwise wall-clock time, because the fake server answers in real time.
        return m_virtual ? 1000000 + static_cast<int64_t>(m_ui.NowMs() / 1000) : static_cast<int64_t>(std::time(nullptr));
    }
    // Records each requested pause instead of sleeping, so tests can compare them, e.g. {500, 500}
    // for two sent flights.
    void Sleep(int ms) override { m_sleeps.push_back(ms); }
    bool m_virtual = false;
    std::vector<int> m_sleeps;

private:
    CHeadlessBackend& m_ui;
};

// A free counter, because the dialog takes a plain function pointer for view updates; the fixture
// resets it to 0 for each test.
int g_viewUpdates = 0;
void CountViewUpdate(CVextraDoc*) { ++g_viewUpdates; }

class ConversationTest : public vxtest::ShellFixture {
protected:
    ConversationTest() : m_clock(ui)
    {
        InstallResultsServices();
        // The clock and updater are static settings of CTransferDlg; the destructor clears both so
        // no later test reaches this fixture's destroyed clock.
        CTransferDlg::SetClock(&m_clock);
        CTransferDlg::SetViewUpdater(&CountViewUpdate);
        g_viewUpdates = 0;
        // -1 makes the dialog open a TCP link to the address and port below;
        // OtherConnectionTypesOnlyShowConnecting shows that 1 makes no connection.
        Set(u"Database\\Communication\\ConnectionType:Int=-1");
        Set(u"Database\\Communication\\Network\\IPAddress:String=127.0.0.1");
        // Some tests call ServerAt again with another port, and the dialog then connects to that
        // later port.
        ServerAt(m_server.Port());
    }
    ~ConversationTest() override
    {
        CTransferDlg::SetClock(nullptr);
        CTransferDlg::SetViewUpdater(nullptr);
    }

    void Set(const char16_t* line) { ConfigRoot->AddLine(CString(line)); }
    void ServerAt(uint16_t port)
    {
        ConfigRoot->AddLine(CString::Formatted(u"Database\\Communication\\Network\\Port:Int=%d", static_cast<int>(port)));
    }

    // Runs one transfer modally and copies the title, status text, result flight and progress
    // after DoModal returns, while the dialog object still exists. Index arguments default to -1
    // and numbers to 0, for modes that use only one of the two.
    int Run(int mode, int eventIndex = -1, int roundIndex = -1, int flightIndex = -1, int eventNumber = 0,
            int roundNumber = 0, int flightNumber = 0)
    {
        CTransferDlg dlg;
        dlg.m_pDoc = &doc;
        dlg.m_mode = mode;
        dlg.m_eventIndex = eventIndex;
        dlg.m_roundIndex = roundIndex;
        dlg.m_flightIndex = flightIndex;
        // Every run passes an empty string and 0 after the three numbers.
        dlg.SetEventNumbers(eventNumber, roundNumber, flightNumber, CString(), 0);
        const int result = static_cast<int>(dlg.DoModal());
        m_title = dlg.GetWindowText();
        m_status = dlg.GetDlgItemText(CTransferDlg::IdStatus);
        m_resultFlight = dlg.m_resultFlight;
        m_progress = dlg.m_progress;
        return result;
    }

    // Records which controls the started dialog shows (the conversation then runs on by itself).
    void CaptureControls()
    {
        // Must be called before Run: the handler is queued for the next dialog and only reads the
        // shown flags of two controls, leaving the conversation to proceed on its own.
        ui.ExpectDialog(CTransferDlg::IDD, [&](CDialog& dlg) {
            m_progressShown = dlg.GetDlgItem(CTransferDlg::IdProgress)->GetShownFlag();
            m_startShown = dlg.GetDlgItem(CTransferDlg::IdStart)->GetShownFlag();
        });
    }

    std::vector<std::string> Payloads(const std::string& command)
    {
        std::vector<std::string> out;
        // Requests are kept in arrival order, so the result lists a command's payloads in the
        // order they were sent.
        for (const auto& r : m_server.Requests())
            if (r.command == command)
                out.push_back(r.payload);
        return out;
    }
    // Tests expect the document's data file to exist after a run, including after a time-out, a
    // refused connection or an unknown flight.
    bool Saved() { return std::filesystem::exists(doc.GetDataFilePath()); }

    // A round of a distance event with the given flights, two athletes each with a mark.
    void DistanceRound(std::initializer_list<int> flights)
    {
        // The first flight number goes to AddEvent, and any later number equal to it is skipped.
        // The event is looked up as index 0, so the document must hold no event yet.
        doc.AddEvent(12, 1, *flights.begin());
        doc.GetEvent(0).m_name = "Long Jump";
        doc.GetRound(0, 0).m_eventType = EventLongJump;
        for (int number : flights)
            if (number != *flights.begin())
                doc.GetRound(0, 0).AddFlight(number);
        for (int f = 0; f < doc.GetRound(0, 0).m_flights.GetSize(); ++f) {
            CVXFlight& flight = doc.GetFlight(0, 0, f);
            for (int a = 0; a < 2; ++a) {
                CAthlete& athlete = flight.m_athletes[flight.AddAthlete()];
                // Ids join the flight number, a 0 and the athlete's place: flight 1 gives 101 and
                // 102, flight 2 gives 201 and 202.
                athlete.m_id = CString::Formatted(u"%d0%d", flight.m_number, a + 1);
                athlete.m_order = a + 1;
                athlete.m_lastName = "Runner";
                athlete.m_firstName = "Ann";
                athlete.m_affiliation = "Club";
                athlete.m_status = StatusCompeting;
                CMark mark;
                // Athlete 1 gets 6.0 and athlete 2 gets 7.0; the sent payload lists 102 with 7.00
                // before 101 with 6.00.
                mark.m_value = 6.0 + a;
                athlete.m_marks.Add(mark);
            }
        }
    }

    ConversationClock m_clock;
    FakeResultsServer m_server;
    CString m_title;
    CString m_status;
    int m_resultFlight = -1;
    int m_progress = -1;
    bool m_progressShown = true;
    bool m_startShown = true;
};

} // namespace

TEST_F(ConversationTest, HelloAndOneStartList)
{
    // One queued reply answers the single SRQ that load-flight mode sends.
    m_server.Queue("SRQ", m_server.Frame("SRP", "12,1,1,Long Jump,LJ1\n\t101,1,Doe,Jane,Club\n"));
    CaptureControls();
    EXPECT_EQ(Run(TransferLoadFlight, -1, -1, -1, 12, 1, 1), IDOK);

    // The hello HVX goes before the SRQ.
    ASSERT_EQ(m_server.Commands(), (std::vector<std::string>{"HVX", "SRQ"}));
    const auto requests = m_server.Requests();
    EXPECT_EQ(requests[0].raw, std::string("\x01HVX\x02VextraLite Version: 1.92\x03\x04"));
    EXPECT_EQ(requests[1].payload, "12,1,1");
    // The SRQ frame carries a size field and no checksum, the reverse of the RFF frames in
    // SendRoundFlightByFlight.
    EXPECT_TRUE(requests[1].hadSize);
    EXPECT_EQ(requests[1].size, 9);
    EXPECT_FALSE(requests[1].hadChecksum);
    EXPECT_EQ(m_title, CString(u"Load Event"));
    ASSERT_EQ(doc.m_events.GetSize(), 1);
    EXPECT_EQ(doc.GetFlight(0, 0, 0).m_athletes[0].m_id, CString(u"101"));
    // One view update for the loaded flight; the schedule walk and a declined overwrite give none.
    EXPECT_EQ(g_viewUpdates, 1);
    EXPECT_EQ(m_progress, 42 * 100 / 44); // the lines read of the payload with its ETX and EOT
    EXPECT_TRUE(m_progressShown);
    // In this mode the progress bar is shown and the start button is hidden.
    EXPECT_FALSE(m_startShown);
    EXPECT_TRUE(Saved());
    // After the run the document holds no socket, and the server sees the client gone.
    EXPECT_EQ(doc.m_socket, nullptr);
    EXPECT_TRUE(m_server.WaitForNoClient());
}

TEST_F(ConversationTest, StartListInTheTwoByteCodeSetArrivingInPieces)
{
    // A second server on its own port, to which ServerAt points the dialog in place of the
    // fixture's server.
    FakeResultsServer server(1);
    ServerAt(server.Port());
    Set(u"Database\\CharMode:Int=1");
    server.Queue("SRQ", FakeResultsServer::Split(server.Frame("SRP", "12,1,1,Hürde,LJ1\n\t101,1,Müller,Jane,Club\n"), 7));
    EXPECT_EQ(Run(TransferLoadFlight, -1, -1, -1, 12, 1, 1), IDOK);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].payload, "12,1,1");
    // The same six-character payload is declared with size 15 here, against 9 in the single-byte
    // set.
    EXPECT_EQ(requests[1].size, 15);
    ASSERT_EQ(doc.m_events.GetSize(), 1);
    // Non-ASCII names arrive intact in the two-byte set, even though the reply came in pieces.
    EXPECT_EQ(doc.GetEvent(0).m_name, CString(u"Hürde"));
    EXPECT_EQ(doc.GetFlight(0, 0, 0).m_athletes[0].m_lastName, CString(u"Müller"));
}

TEST_F(ConversationTest, LoadEventWalksFlightsUntilNothingIsFound)
{
    m_server.Queue("SRQ", m_server.Frame("SRP", "12,1,1,Long Jump,LJ1\n\t101,1,Doe,Jane,Club\n"));
    m_server.Queue("SRQ", m_server.Frame("SRP", "12,1,2,Long Jump,LJ1\n\t201,1,Roe,Ann,Club\n"));
    // After the two queued replies, every SRQ gets an empty SRP.
    m_server.SetDefault("SRQ", m_server.Frame("SRP", ""));
    EXPECT_EQ(Run(TransferLoadEvent, -1, -1, -1, 12, 1, 1), IDOK);
    // The flight number rises by one per request, and the empty reply for flight 3 ends the load
    // without a box.
    EXPECT_EQ(Payloads("SRQ"), (std::vector<std::string>{"12,1,1", "12,1,2", "12,1,3"}));
    EXPECT_EQ(doc.GetRound(0, 0).m_flights.GetSize(), 2);
    EXPECT_EQ(g_viewUpdates, 1);
    EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(ConversationTest, UnknownFirstFlightIsReported)
{
    m_server.SetDefault("SRQ", m_server.Frame("SRP", ""));
    // An empty reply for the very first flight is reported, unlike the empty reply that ends a
    // walk.
    ui.ExpectBox(IDOK, "there is no event with that event, round, and flight number");
    EXPECT_EQ(Run(TransferLoadEvent, -1, -1, -1, 99, 1, 1), IDOK);
    EXPECT_TRUE(Saved());
}

TEST_F(ConversationTest, ScheduleWalk)
{
    m_server.Queue("SRQ", m_server.Frame("SRP", "5,1,1,Shot Put\n"));
    m_server.Queue("SRQ", m_server.Frame("SRP", "6,2,1,Discus\n"));
    m_server.SetDefault("SRQ", m_server.Frame("SRP", ""));
    CaptureControls();
    EXPECT_EQ(Run(TransferLoadSchedule), IDOK);
    // The walk starts from 0,0,0, and each later request repeats the last reply's first three
    // fields, with a trailing + on every request.
    EXPECT_EQ(Payloads("SRQ"), (std::vector<std::string>{"0,0,0,+", "5,1,1,+", "6,2,1,+"}));
    ASSERT_EQ(doc.m_schedule.GetSize(), 2);
    EXPECT_EQ(doc.m_schedule[1].m_name, CString(u"Discus"));
    EXPECT_EQ(m_title, CString(u"Load Schedule"));
    // Schedule mode hides the progress bar and updates no view.
    EXPECT_FALSE(m_progressShown);
    EXPECT_EQ(g_viewUpdates, 0);
}

TEST_F(ConversationTest, ScheduleWalkThatDoesNotAdvanceStops)
{
    m_server.Queue("SRQ", m_server.Frame("SRP", "5,1,1,Shot Put\n"));
    // The default reply holds no numbers, so the walk cannot advance and stops after the second
    // request instead of repeating it.
    m_server.SetDefault("SRQ", m_server.Frame("SRP", "no entry here\n"));
    EXPECT_EQ(Run(TransferLoadSchedule), IDOK);
    EXPECT_EQ(Payloads("SRQ"), (std::vector<std::string>{"0,0,0,+", "5,1,1,+"}));
}

TEST_F(ConversationTest, SendRoundFlightByFlight)
{
    // Three flights, the last with FinalFlightNumber; only flights 1 and 2 are sent, as the
    // command list shows.
    DistanceRound({1, 2, FinalFlightNumber});
    m_server.SetDefault("RFF", m_server.Frame("ROK"));
    EXPECT_EQ(Run(TransferSendRound, 0, 0, 0), IDOK);
    const auto requests = m_server.Requests();
    ASSERT_EQ(m_server.Commands(), (std::vector<std::string>{"HVX", "RFF", "RFF"}));
    // Each RFF payload opens with the event, round and flight numbers, the event name and Metric,
    // ended by a carriage return: 24 bytes for these values.
    EXPECT_EQ(requests[1].payload.substr(0, 24), "12,1,1,Long Jump,Metric\r");
    EXPECT_NE(requests[1].payload.find(",101,1,"), std::string::npos) << requests[1].payload;
    EXPECT_NE(requests[1].payload.find(",102,2,"), std::string::npos) << requests[1].payload;
    EXPECT_EQ(requests[2].payload.substr(0, 24), "12,1,2,Long Jump,Metric\r");
    for (int i : {1, 2}) {
        EXPECT_TRUE(requests[i].hadChecksum);
        EXPECT_TRUE(requests[i].checksumOk);
        EXPECT_FALSE(requests[i].hadSize);
    }
    EXPECT_EQ(m_title, CString(u"Send Results"));
    // One 500 ms pause is recorded per sent flight, counted rather than slept.
    EXPECT_EQ(m_clock.m_sleeps, (std::vector<int>{500, 500}));
    EXPECT_TRUE(Saved());
}

TEST_F(ConversationTest, SendRoundGoesOnAfterTheServerCouldNotSave)
{
    DistanceRound({1, 2});
    // NSR for the first flight shows a box, but the round goes on and the second flight is still
    // sent.
    m_server.Queue("RFF", m_server.Frame("NSR"));
    m_server.SetDefault("RFF", m_server.Frame("ROK"));
    ui.ExpectBox(IDOK, "The server is unable to save the event results.");
    EXPECT_EQ(Run(TransferSendRound, 0, 0, 0), IDOK);
    EXPECT_EQ(Payloads("RFF").size(), 2u);
}

// In the single-byte code set a name beyond Latin-1 reaches the server as its base letters, and the
// frame's checksum matches the bytes sent.
TEST_F(ConversationTest, SentResultsCarryBaseLettersInTheSingleByteCodeSet)
{
    DistanceRound({1});
    CAthlete& athlete = doc.GetFlight(0, 0, 0).m_athletes[0];
    athlete.m_lastName = "Šimić";
    athlete.m_firstName = "Țuțea";
    athlete.m_affiliation = "Łódź – Club";
    m_server.SetDefault("RFF", m_server.Frame("ROK"));
    EXPECT_EQ(Run(TransferSendFlight, 0, 0, 0), IDOK);
    const auto requests = m_server.Requests();
    ASSERT_EQ(m_server.Commands(), (std::vector<std::string>{"HVX", "RFF"}));
    const std::string& payload = requests[1].payload;
    EXPECT_NE(payload.find("Simic"), std::string::npos) << payload;
    EXPECT_NE(payload.find("Tutea"), std::string::npos) << payload;
    // Letters within Latin-1 such as ó stay, others lose their marks, and the dash becomes a
    // hyphen; the checksum is checked against the bytes after this change.
    EXPECT_NE(payload.find("Lódz - Club"), std::string::npos) << payload;
    EXPECT_TRUE(requests[1].hadChecksum);
    EXPECT_TRUE(requests[1].checksumOk);
    EXPECT_TRUE(ui.Boxes().empty());
}

// Greek and Cyrillic names reach the server in Latin letters, as a board and the log spell them.
TEST_F(ConversationTest, SentResultsSpellGreekAndCyrillicInLatinLetters)
{
    DistanceRound({1});
    CAthlete& athlete = doc.GetFlight(0, 0, 0).m_athletes[0];
    athlete.m_lastName = CString(u"Παπαδόπουλος");
    athlete.m_firstName = CString(u"Иван");
    m_server.SetDefault("RFF", m_server.Frame("ROK"));
    EXPECT_EQ(Run(TransferSendFlight, 0, 0, 0), IDOK);
    const auto requests = m_server.Requests();
    ASSERT_EQ(m_server.Commands(), (std::vector<std::string>{"HVX", "RFF"}));
    // Last name then first name, each spelled in Latin letters.
    EXPECT_NE(requests[1].payload.find("Papadopoulos,Ivan,"), std::string::npos) << requests[1].payload;
    EXPECT_TRUE(requests[1].checksumOk);
}

// A stand-in that is a comma is quoted like a comma of the name's own, so the server reads the
// fields the official entered; low quotes arrive as quotes.
TEST_F(ConversationTest, SentResultsQuoteTheCommasOfStandIns)
{
    DistanceRound({1});
    CAthlete& athlete = doc.GetFlight(0, 0, 0).m_athletes[0];
    athlete.m_lastName = CString(u"Li，Wei");
    athlete.m_affiliation = CString(u"„Dinamo” București");
    m_server.SetDefault("RFF", m_server.Frame("ROK"));
    EXPECT_EQ(Run(TransferSendFlight, 0, 0, 0), IDOK);
    const auto requests = m_server.Requests();
    ASSERT_EQ(m_server.Commands(), (std::vector<std::string>{"HVX", "RFF"}));
    // The full-width comma becomes a comma inside a quoted field, the low and closing quotes
    // arrive as plain quotes in an unquoted field, and the higher mark is listed first.
    EXPECT_EQ(requests[1].payload, "12,1,1,Long Jump,Metric\r"
                                   "0,102,2,0,Runner,Ann,Club,7.00,-0.0\r"
                                   "0,101,1,0,\"Li,Wei\",Ann,\"Dinamo\" Bucuresti,6.00,-0.0\r");
    EXPECT_TRUE(requests[1].checksumOk);
}

TEST_F(ConversationTest, SendFlightAnswers)
{
    DistanceRound({1});
    // Three sends on the same fixture: NOK and NSR each give their own box, and ROK gives none.
    m_server.Queue("RFF", m_server.Frame("NOK"));
    ui.ExpectBox(IDOK, "A Checksum error has occurred.");
    Run(TransferSendFlight, 0, 0, 0);

    m_server.Queue("RFF", m_server.Frame("NSR"));
    ui.ExpectBox(IDOK, "The server is unable to save the event results.");
    Run(TransferSendFlight, 0, 0, 0);

    m_server.Queue("RFF", m_server.Frame("ROK"));
    Run(TransferSendFlight, 0, 0, 0);
    EXPECT_EQ(Payloads("RFF").size(), 3u);
    EXPECT_EQ(ui.Boxes().size(), 2u);
}

TEST_F(ConversationTest, LoadedResultsGoBackAsRftWithTheirName)
{
    DistanceRound({1});
    // A flight with loaded results goes back as RFT, its payload starting with the stored results
    // name.
    doc.GetFlight(0, 0, 0).m_resultsLoaded = 1;
    doc.GetFlight(0, 0, 0).m_resultsName = "MEET0042";
    m_server.SetDefault("RFT", m_server.Frame("ROK"));
    Run(TransferSendFlight, 0, 0, 0);
    ASSERT_EQ(Payloads("RFT").size(), 1u);
    EXPECT_EQ(Payloads("RFT")[0].substr(0, 16), "MEET0042,12,1,1,");

    // With sending of loaded results allowed, a confirmation comes first. Yes sends RFT starting
    // with MEET2100 instead of the stored name, and No sends nothing.
    Set(u"Database\\AllowSendingLoadedResults:Bool=1");
    ui.ExpectBox(IDYES, "Are you sure you want to do this?");
    Run(TransferSendFlight, 0, 0, 0);
    ASSERT_EQ(Payloads("RFT").size(), 2u);
    EXPECT_EQ(Payloads("RFT")[1].substr(0, 16), "MEET2100,12,1,1,");

    ui.ExpectBox(IDNO, "Are you sure you want to do this?");
    Run(TransferSendFlight, 0, 0, 0);
    EXPECT_EQ(Payloads("RFT").size(), 2u);
}

TEST_F(ConversationTest, NoAthletesNothingSent)
{
    doc.AddEvent(12, 1, 1);
    // A flight without athletes stops before any RFF; only the hello reaches the server.
    ui.ExpectBox(IDOK, "There are no athletes in this event.");
    Run(TransferSendFlight, 0, 0, 0);
    EXPECT_EQ(m_server.Commands(), (std::vector<std::string>{"HVX"}));
}

TEST_F(ConversationTest, GetResults)
{
    // The RRP body holds a header line with the results name and the event numbers, then one
    // result line.
    m_server.Queue("RFQ", m_server.Frame("RRP", "MEET0001,20,1,1,Shot Put,Metric\n1,101,1,1,Doe,Jane,Club,12.00,-0.0\n"));
    EXPECT_EQ(Run(TransferGetResults, -1, -1, -1, 20, 1, 1), IDOK);
    EXPECT_EQ(Payloads("RFQ"), (std::vector<std::string>{"20,1,1"}));
    ASSERT_EQ(doc.m_events.GetSize(), 1);
    // Loaded this way, the flight is marked with the same flag that makes SendFlight use RFT.
    EXPECT_TRUE(doc.GetFlight(0, 0, 0).m_resultsLoaded);
    EXPECT_EQ(m_title, CString(u"Get Results"));
    EXPECT_EQ(g_viewUpdates, 1);

    m_server.Queue("RFQ", m_server.Frame("NLR"));
    ui.ExpectBox(IDOK, "Results for the specified flight were not found.");
    Run(TransferGetResults, -1, -1, -1, 20, 1, 2);

    // With the flag cleared, a second RRP for flight 1 meets a box saying it cannot be
    // overwritten, and m_resultFlight reports 1.
    doc.GetFlight(0, 0, 0).m_resultsLoaded = 0;
    m_server.Queue("RFQ", m_server.Frame("RRP", "MEET0001,20,1,1,Shot Put,Metric\n1,101,1,1,Doe,Jane,Club,13.00,-0.0\n"));
    ui.ExpectBox(IDOK, "cannot be overwritten");
    Run(TransferGetResults, -1, -1, -1, 20, 1, 1);
    EXPECT_EQ(m_resultFlight, 1);
}

TEST_F(ConversationTest, LoadAllResultsNeedsTheServerVersion)
{
    // A hello reply naming a version below the required one stops the all-results mode after HVX,
    // with one box.
    m_server.SetDefault("HVX", m_server.Frame("HMM", "Quaxel v3.21"));
    ui.ExpectBox(IDOK, "requires the use of Quaxel v3.22 or greater");
    Run(TransferGetAllResults, -1, -1, -1, 20, 1, 1);
    EXPECT_EQ(m_server.Commands(), (std::vector<std::string>{"HVX"}));
    ASSERT_EQ(ui.Boxes().size(), 1u);

    // A version string with text around it and a suffix passes the check.
    m_server.SetDefault("HVX", m_server.Frame("HMM", "Welcome to Quaxel v3.22b4"));
    m_server.Queue("RFQ", m_server.Frame("NLR"));
    Run(TransferGetAllResults, -1, -1, -1, 20, 1, 1);
    // All-results requests end with ,+, and an NLR here ends without a box, unlike in GetResults.
    EXPECT_EQ(Payloads("RFQ"), (std::vector<std::string>{"20,1,1,+"}));
    EXPECT_EQ(ui.Boxes().size(), 1u);
}

TEST_F(ConversationTest, HelloRefused)
{
    // TCC and an unknown reply to the hello each end the run with their own box, and no request
    // follows either one.
    m_server.Queue("HVX", m_server.Frame("TCC"));
    ui.ExpectBox(IDOK, "unable to handle more clients");
    Run(TransferLoadFlight, -1, -1, -1, 1, 1, 1);
    m_server.Queue("HVX", m_server.Frame("XYZ"));
    ui.ExpectBox(IDOK, "A bad command was received from the database.");
    Run(TransferLoadFlight, -1, -1, -1, 1, 1, 1);
    EXPECT_EQ(m_server.Commands(), (std::vector<std::string>{"HVX", "HVX"}));
}

TEST_F(ConversationTest, GarbageAndASecondFrameInOnePiece)
{
    // The hello reply comes with noise before it and the start list right behind it.
    const std::string hello = m_server.Frame("HMM", "Quaxel v3.22").bytes;
    // Raw sends the bytes without framing, so the leading noise is something the reader must skip.
    m_server.Queue("HVX", FakeResultsServer::Raw("\r\nnoise" + hello));
    m_server.Queue("SRQ", m_server.Frame("SRP", "12,1,1,Long Jump,LJ1\n\t101,1,Doe,Jane,Club\n"));
    EXPECT_EQ(Run(TransferLoadFlight, -1, -1, -1, 12, 1, 1), IDOK);
    EXPECT_EQ(doc.m_events.GetSize(), 1);
}

TEST_F(ConversationTest, ReplyThatNeverComesEndsWithATimeOut)
{
    // With virtual seconds, the reply time-out passes on the backend's clock.
    m_clock.m_virtual = true;
    // Silence sends nothing for SRQ, so only the time-out ends the wait.
    m_server.SetDefault("SRQ", FakeResultsServer::Silence());
    ui.ExpectBox(IDOK, "The data server did not answer.");
    EXPECT_EQ(Run(TransferLoadFlight, -1, -1, -1, 12, 1, 1), IDOK);
    EXPECT_TRUE(Saved());
    EXPECT_EQ(doc.m_socket, nullptr);
}

TEST_F(ConversationTest, ServerHangingUpEndsTheConversation)
{
    // Hangup closes the connection instead of replying and is reported with the same box as a
    // time-out.
    m_server.SetDefault("SRQ", FakeResultsServer::Hangup());
    ui.ExpectBox(IDOK, "The data server did not answer.");
    EXPECT_EQ(Run(TransferLoadFlight, -1, -1, -1, 12, 1, 1), IDOK);
}

TEST_F(ConversationTest, OversizeFrameClosesTheLink)
{
    std::string endless = "\x01SRP\x02";
    // A frame body of 1,048,586 bytes with no end marker; the link closes and nothing is loaded.
    endless += std::string((1 << 20) + 10, 'a');
    m_server.SetDefault("SRQ", FakeResultsServer::Raw(endless));
    ui.ExpectBox(IDOK, "The data server did not answer.");
    EXPECT_EQ(Run(TransferLoadFlight, -1, -1, -1, 12, 1, 1), IDOK);
    EXPECT_EQ(doc.m_events.GetSize(), 0);
}

TEST_F(ConversationTest, RefusedConnectionIsReported)
{
    // A port with no listener makes the connect fail, and the data file is still saved.
    ServerAt(vxtest::UnusedTcpPort());
    ui.ExpectBox(IDOK, "The attempt to connect was rejected.");
    EXPECT_EQ(Run(TransferLoadFlight, -1, -1, -1, 12, 1, 1), IDOK);
    EXPECT_TRUE(Saved());
}

TEST_F(ConversationTest, CancelWhileWaitingClosesTheLink)
{
    m_server.SetDefault("HVX", FakeResultsServer::Silence());
    ui.ExpectDialog(CTransferDlg::IDD, [&](CDialog& dlg) {
        // Advances backend time 50 ms at a time until the server holds the hello, so the cancel
        // lands while the reply is awaited.
        ASSERT_TRUE(vxtest::WaitUntil([&] {
            ui.Advance(50);
            return m_server.Requests().size() == 1;
        }));
        // Cancel asks for confirmation; Yes ends the dialog with IDCANCEL, releases the socket and
        // lets the server see the client leave.
        ui.ExpectBox(IDYES, "Are you sure?");
        ui.Click(&dlg, IDCANCEL);
    });
    EXPECT_EQ(Run(TransferLoadFlight, -1, -1, -1, 12, 1, 1), IDCANCEL);
    EXPECT_EQ(doc.m_socket, nullptr);
    EXPECT_TRUE(m_server.WaitForNoClient());
}

TEST_F(ConversationTest, OtherConnectionTypesOnlyShowConnecting)
{
    // Connection type 1 opens no TCP connection: the status only begins with Connecting... and the
    // server counts none.
    Set(u"Database\\Communication\\ConnectionType:Int=1");
    ui.ExpectDialog(CTransferDlg::IDD, [&](CDialog& dlg) {
        ui.Advance(1000);
        EXPECT_EQ(dlg.GetDlgItemText(CTransferDlg::IdStatus).Left(14), CString(u"Connecting... "));
        ui.ExpectBox(IDYES, "Are you sure?");
        ui.Click(&dlg, IDCANCEL);
    });
    EXPECT_EQ(Run(TransferLoadFlight, -1, -1, -1, 12, 1, 1), IDCANCEL);
    EXPECT_EQ(m_server.Connections(), 0);
}

TEST_F(ConversationTest, ExistingFlightDeclinedEndsQuietlyAndYesReplacesIt)
{
    doc.AddEvent(12, 1, 1);
    doc.GetFlight(0, 0, 0).m_athletes[doc.GetFlight(0, 0, 0).AddAthlete()].m_id = "old";
    const char* list = "12,1,1,Long Jump,LJ1\n\t101,1,Doe,Jane,Club\n";
    m_server.SetDefault("SRQ", m_server.Frame("SRP", list));
    // Declining the overwrite keeps the old athlete, shows no further box and updates no view, and
    // the run still returns IDOK.
    ui.ExpectBox(IDNO, "Do you wish to overwrite it?");
    EXPECT_EQ(Run(TransferLoadFlight, -1, -1, -1, 12, 1, 1), IDOK);
    EXPECT_EQ(doc.GetFlight(0, 0, 0).m_athletes[0].m_id, CString(u"old"));
    EXPECT_EQ(g_viewUpdates, 0);
    EXPECT_EQ(ui.Boxes().size(), 1u);

    // Yes replaces the flight's athletes with the single one from the list.
    ui.ExpectBox(IDYES, "Do you wish to overwrite it?");
    EXPECT_EQ(Run(TransferLoadFlight, -1, -1, -1, 12, 1, 1), IDOK);
    ASSERT_EQ(doc.GetFlight(0, 0, 0).m_athletes.GetSize(), 1);
    EXPECT_EQ(doc.GetFlight(0, 0, 0).m_athletes[0].m_id, CString(u"101"));
    EXPECT_EQ(g_viewUpdates, 1);
}

TEST_F(ConversationTest, LoadAllResultsReportsTheFlightWithoutAMessage)
{
    doc.AddEvent(20, 1, 3);
    // AddEvent(20, 1, 3) already made flight 3, and the reply for it is not loaded: m_resultFlight
    // is 3, there is no box, and the flight keeps 0 athletes.
    m_server.Queue("RFQ", m_server.Frame("RRP", "MEET0001,20,1,3,Shot Put,Metric\n1,101,1,1,Doe,Jane,Club,12.00,-0.0\n"));
    Run(TransferGetAllResults, -1, -1, -1, 20, 1, 3);
    EXPECT_EQ(m_resultFlight, 3);
    EXPECT_TRUE(ui.Boxes().empty());
    EXPECT_EQ(doc.GetFlight(0, 0, 0).m_athletes.GetSize(), 0);

    // A reply for flight 4, which the round does not have yet, adds a second flight and one view
    // update.
    m_server.Queue("RFQ", m_server.Frame("RRP", "MEET0001,20,1,4,Shot Put,Metric\n1,101,1,1,Doe,Jane,Club,12.00,-0.0\n"));
    Run(TransferGetAllResults, -1, -1, -1, 20, 1, 3);
    EXPECT_EQ(m_resultFlight, 4);
    EXPECT_EQ(doc.GetRound(0, 0).m_flights.GetSize(), 2);
    EXPECT_EQ(g_viewUpdates, 1);
}

TEST_F(ConversationTest, StartListLongerThanTheFirstBufferArrivesWhole)
{
    std::string list;
    for (int flight = 1; flight <= 2; ++flight) {
        list += "12,1," + std::to_string(flight) + ",Long Jump,LJ1\n";
        for (int a = 1; a <= 200; ++a)
            list += "\t" + std::to_string(flight * 1000 + a) + "," + std::to_string(a) + ",Lastname,Firstname,Club\n";
    }
    // The list is 13,426 bytes: per flight, a 21-byte header plus 200 lines of 31 bytes each and
    // the place digits, which add 492 bytes for places 1 to 200.
    ASSERT_GT(list.size(), 8192u);
    m_server.Queue("SRQ", m_server.Frame("SRP", list));
    EXPECT_EQ(Run(TransferLoadFlight, -1, -1, -1, 12, 1, 1), IDOK);
    ASSERT_EQ(doc.GetRound(0, 0).m_flights.GetSize(), 2);
    EXPECT_EQ(doc.GetFlight(0, 0, 1).m_athletes.GetSize(), 200);
    // The last athlete of flight 2 has id 2 * 1000 + 200 = 2200.
    EXPECT_EQ(doc.GetFlight(0, 0, 1).m_athletes[199].m_id, CString(u"2200"));
}
