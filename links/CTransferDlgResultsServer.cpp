// The results-server conversation of the transfer dialog: connect, say hello, then load start
// lists, walk the schedule, send results or fetch results, one step per tick of timer 1224; at the
// end report, close the link and save the document.
#include <memory>

#include "app/CVextraAppBase.h"
#include "app/MarkDataShell.h"
#include "foundation/CStringEx.h"
#include "links/CTransferDlg.h"
#include "model/CVextraDoc.h"
#include "model/Ranking.h"
#include "results/CCommandProcessor.h"
#include "results/CConnectSocket.h"
#include "results/ResultsProtocol.h"
#include "results/ResultsText.h"

using namespace results;

namespace {

// Steps of the conversation (30, report and end, is shared with the other machines).
enum : int {
    // Steps 2, 4, 6, 9 and 10 wait for the server (see IsWaitingStep). The other steps each send
    // or decide once and move on.
    StepConnect = 1,
    StepConnecting = 2,
    StepHello = 3,
    StepHelloReply = 4,
    StepRequestStartList = 5,
    StepStartListReply = 6,
    StepSendResults = 7,
    StepRequestResults = 8,
    StepResultsReply = 9,
    StepSendReply = 10,
};

// Error codes of this machine.
enum : int {
    // These codes fill the numbers around TransferErrorConnect and TransferErrorBadReply.
    // ReportDatabaseError turns each one into its alert.
    ErrorTooManyClients = 4,
    ErrorEventNotFound = 5,
    ErrorChecksum = 7,
    ErrorServer = 8,
    ErrorBadCommand = 9,
    ErrorResultsNotFound = 13,
    ErrorCannotOverwrite = 14,
    ErrorNoReply = 15,
};

// -1, which is also the default, is the only connection type for which this machine creates,
// connects and sends on the document's own socket.
int ConnectionType() { return ConfigInt(u"\\Database\\Communication\\ConnectionType", -1); }
CString ServerAddress() { return ConfigText(u"\\Database\\Communication\\Network\\IPAddress", u"192.168.1.10"); }
int ServerPort() { return ConfigInt(u"\\Database\\Communication\\Network\\Port", 1950); }

CString Text(const char16_t* key, const char16_t* fallback) { return CVextraAppBase::StringText(key, fallback); }

void Alert(const CString& text) { AfxMessageBox(text, MB_OK); }

// Before the step runs, waiting steps pump the socket with 2 and all other steps with 0.
bool IsWaitingStep(int step)
{
    return step == StepConnecting || step == StepHelloReply || step == StepStartListReply ||
           step == StepResultsReply || step == StepSendReply;
}

// A reply that has not come after this many seconds is not coming.
constexpr int ReplyTimeoutSeconds = 30;

// Called once a connect succeeds or is pending, and again when a pending connect completes. It
// dereferences the document's socket, so the document must hold one.
void BindResultsSocket(CTransferDlg& dlg)
{
    CCommandProcessor* processor = CCommandProcessor::Shared();
    CConnectSocket* socket = DocumentSocket(*dlg.m_pDoc);
    socket->SetProcessor(processor);
    processor->m_owner = &dlg;
    processor->SetSocket(socket);
}

// While a step waits for its reply: true to go on waiting; false (step 30 set) when the server
// hung up or has let the time-out pass.
bool WaitForReply(CTransferDlg& dlg)
{
    CConnectSocket* socket = DocumentSocket(*dlg.m_pDoc);
    // Gives up on a missing, lost or closed socket, or after more than 30 seconds. A wait that
    // started at second 100 still waits at 130 and fails at 131.
    if (!socket || socket->IsLinkLost() || !socket->IsOpen() ||
        CTransferDlg::Clock().Seconds() - dlg.m_replyWaitStart > ReplyTimeoutSeconds) {
        dlg.m_error = ErrorNoReply;
        dlg.m_step = TransferStepReport;
        return false;
    }
    return true;
}

// The event, round and flight the request asks for.
CString RequestedEntry(const CTransferDlg& dlg)
{
    // Event 3, round 1, flight 2 give "3,1,2".
    return CString::Formatted(u"%d,%d,%d", dlg.m_request.m_eventNumber, dlg.m_request.m_roundNumber,
                              dlg.m_request.m_flightNumber);
}

// Sends a request and moves on to the step that waits for its reply.
void SendRequest(CTransferDlg& dlg, CCommandProcessor& processor, const char16_t* command, const CString& payload,
                 int replyStep)
{
    processor.SendCommand(CString(command), payload, true, false);
    // The wait starts at the send, so WaitForReply's time-out counts from here.
    dlg.m_replyWaitStart = CTransferDlg::Clock().Seconds();
    dlg.m_step = replyStep;
}

// True while the request's reply has not come: the step waits, or gives up through WaitForReply.
bool NoReplyYet(CTransferDlg& dlg, const CString& reply, const CCommandProcessor& processor)
{
    // An empty reply while the processor's status is ReplyWaiting keeps waiting with no time-out
    // check. Any other status goes through WaitForReply, which may move to step 30.
    if (!reply.IsEmpty())
        return false;
    if (processor.m_status != ReplyWaiting)
        WaitForReply(dlg);
    return true;
}

// Declared here because its body follows StepDatabase.
void ReportDatabaseError(CTransferDlg& dlg);

} // namespace

// Prepares the conversation before the first tick: it sets the window title from the mode, hides
// Start, resets the step to StepConnect and clears the schedule walk. It always returns true.
bool CTransferDlg::StartDatabase()
{
    // The schedule walk has no known length, so the progress bar and percent label are hidden.
    if (m_mode & TransferLoadSchedule) {
        if (CWnd* w = GetDlgItem(IdProgress))
            w->ShowWindow(SW_HIDE);
        if (CWnd* w = GetDlgItem(IdSpinner))
            w->ShowWindow(SW_HIDE);
    }
    CString title;
    if (m_mode & (TransferSendFlight | TransferSendRound))
        title = Text(u"Dialogs\\Transfer\\SendResults", u"Send Results");
    else if (m_mode & TransferLoadSchedule)
        title = Text(u"Dialogs\\Transfer\\LoadSchedule", u"Load Schedule");
    else if (m_mode & (TransferLoadFlight | TransferLoadEvent))
        title = Text(u"Dialogs\\Transfer\\AddEvent", u"Load Event");
    else if (m_mode & (TransferGetResults | TransferGetAllResults))
        title = Text(u"Dialogs\\Transfer\\GetResults", u"Get Results");
    SetWindowText(title);
    if (CWnd* start = GetDlgItem(IdStart))
        start->ShowWindow(SW_HIDE);
    m_step = StepConnect;
    m_reporting = false;
    m_walked.clear();
    // Send modes keep the round, so StepSendReply can look for the next flight after each reply.
    if (m_mode & (TransferSendFlight | TransferSendRound))
        m_pRound = &m_pDoc->GetRound(m_eventIndex, m_roundIndex);
    // Any earlier socket of the document is deleted before the new one takes its place, so the
    // document holds a single socket for this conversation.
    if (ConnectionType() == -1) {
        delete m_pDoc->m_socket;
        auto* socket = new CConnectSocket(m_pDoc);
        socket->m_owner = this;
        m_pDoc->m_socket = socket;
    }
    return true;
}

void CTransferDlg::StepDatabase()
{
    // Redraws the current progress, which also lets a held Cancel button raise the prompt.
    SetProgress(m_progress);
    CCommandProcessor& processor = *CCommandProcessor::Shared();
    // The shared processor is pointed at this document on every tick.
    processor.m_document = m_pDoc;
    // The timer is stopped while the step runs and re-armed at the end. The report step ends the
    // dialog and returns without re-arming.
    KillTimer(TimerId);

    // What the server sent since the last tick is handled before the step looks at it.
    if (CConnectSocket* socket = DocumentSocket(*m_pDoc); socket && socket->IsOpen())
        socket->PumpNotifications(IsWaitingStep(m_step) ? 2 : 0);

    // This is a reference, so emptying it clears the document's stored reply for the next tick.
    CString& reply = m_pDoc->m_replyCommand;
    switch (m_step) {
    case StepConnect: {
        SetStatusText(CString::Formatted(u"%s %s:%ld", Text(u"Info\\Connecting", u"Connecting..."), ServerAddress(),
                                         ServerPort()));
        // Only the network connection type with a document socket goes on. Otherwise the tick ends
        // without changing the step.
        if (ConnectionType() != -1 || !m_pDoc->m_socket)
            break;
        CConnectSocket* socket = DocumentSocket(*m_pDoc);
        // A failed create ends at step 30 with TransferErrorCreateSocket, which shows the
        // cannot-create alert.
        if (!socket->Create(0, CAsyncSocket::NotifyAll)) {
            m_error = TransferErrorCreateSocket;
            m_step = TransferStepReport;
            break;
        }
        m_connectStartTime = Clock().Seconds();
        if (socket->Connect(ServerAddress(), static_cast<UINT>(ServerPort()))) {
            m_step = StepHello;
            BindResultsSocket(*this);
        } else if (CAsyncSocket::GetLastError() == 10035) {
            BindResultsSocket(*this);
            m_step = StepConnecting;
        } else {
            // Refused or unreachable at once: no use waiting for it.
            m_socketError = CAsyncSocket::GetLastError();
            m_error = TransferErrorConnect;
            m_step = TransferStepReport;
        }
        break;
    }
    // A pending connect has a little over 3 seconds: one started at second 100 fails at 104. A
    // reported connect error is kept in m_socketError, so the alert names its code.
    case StepConnecting: {
        CConnectSocket* socket = DocumentSocket(*m_pDoc);
        if (!socket) {
            m_error = TransferErrorConnect;
            m_step = TransferStepReport;
        } else if (socket->m_connected) {
            m_step = StepHello;
            BindResultsSocket(*this);
        } else if (socket->m_connectError != 0) {
            m_socketError = socket->m_connectError;
            m_error = TransferErrorConnect;
            m_step = TransferStepReport;
        } else if (Clock().Seconds() - m_connectStartTime > 3) {
            m_error = TransferErrorConnect;
            m_step = TransferStepReport;
        }
        break;
    }
    case StepHello: {
        processor.m_status = ReplyNothing;
        reply.Empty(); // a reply left from an earlier conversation is not this server's answer
        CString hello;
        // The hello is framed by hand (SOH, command, STX, payload, ETX, EOT) and sent raw rather
        // than through the processor's SendCommand.
        hello += SOH;
        hello += HelloCommand;
        hello += STX;
        hello += HelloPayload;
        hello += ETX;
        hello += EOT;
        SendRaw(hello);
        m_replyWaitStart = Clock().Seconds();
        m_step = StepHelloReply;
        break;
    }
    case StepHelloReply:
        // One reply text means the server is full, and only the other accepted text lets the
        // conversation go on. Any further text is a bad command.
        if (reply == u"TCC") {
            m_error = ErrorTooManyClients;
            m_step = TransferStepReport;
        } else if (reply.IsEmpty()) {
            WaitForReply(*this);
        } else if (reply != u"HMM") {
            m_error = ErrorBadCommand;
            m_step = TransferStepReport;
        } else {
            reply.Empty();
            // The hello text is kept for CheckServerVersion, which Get All Results relies on.
            m_helloText = m_pDoc->m_replyText;
            if (m_mode & TransferLoadSchedule) {
                // The schedule walk starts from entry 0,0,0.
                m_request.m_eventNumber = 0;
                m_request.m_roundNumber = 0;
                m_request.m_flightNumber = 0;
                m_step = StepRequestStartList;
            } else if (m_mode & (TransferSendFlight | TransferSendRound)) {
                m_step = StepSendResults;
            } else if (m_mode & (TransferGetResults | TransferGetAllResults)) {
                m_step = StepRequestResults;
            } else {
                m_step = StepRequestStartList;
            }
        }
        break;
    case StepRequestStartList: {
        processor.m_status = ReplyNothing;
        const bool schedule = (m_mode & TransferLoadSchedule) != 0;
        SetStatusText(schedule ? Text(u"Info\\LoadSchedule", u"Loading Schedule...")
                               : Text(u"Info\\LoadStartList", u"Loading Start List..."));
        m_pDoc->m_parseStartList = schedule ? 1 : 0;
        CString payload = RequestedEntry(*this);
        // A schedule request is sent like "0,0,0,+" and is remembered in m_walked. The walk can
        // then tell when it comes back to an entry it has asked for.
        if (schedule) {
            payload += u",+";
            m_walked.push_back(m_request);
        }
        if (CurrentCharMode() == CharModeSingleByte)
            payload = AddTextOffset(payload);
        SendRequest(*this, processor, u"SRQ", payload, StepStartListReply);
        break;
    }
    case StepStartListReply:
        if (NoReplyYet(*this, reply, processor))
            break;
        switch (processor.m_status) {
        case ReplyNothingFound:
            reply.Empty();
            // Load Event asks for flights one by one, from the requested one upward. Nothing at
            // flight 3, after 1 and 2 arrived, ends with a view update. Nothing at a first-asked
            // flight 1 reports event-not-found instead, and nothing at flight 0 ends quietly.
            if ((m_mode & TransferLoadEvent) && m_request.m_flightNumber > 1) {
                m_updateViews = 1;
                m_step = TransferStepReport;
            } else if ((m_mode & TransferLoadEvent) && m_request.m_flightNumber < 1) {
                m_step = TransferStepReport;
            } else if (m_mode & TransferLoadSchedule) {
                m_step = TransferStepReport;
            } else {
                m_error = ErrorEventNotFound;
                m_step = TransferStepReport;
            }
            break;
        case ReplyWaiting:
            break;
        case ReplyDeclined:
            reply.Empty();
            m_step = TransferStepReport;
            break;
        default:
            reply.Empty();
            if (m_mode & TransferLoadEvent) {
                ++m_request.m_flightNumber;
                m_step = StepRequestStartList;
            } else if (m_mode & TransferLoadSchedule) {
                // The next schedule request continues from the last entry now in the document's
                // schedule. With an empty schedule the request stays as it was, is found in
                // m_walked, and the walk ends.
                if (m_pDoc->m_schedule.GetSize() > 0) {
                    const CEventInfo& last = m_pDoc->m_schedule[m_pDoc->m_schedule.GetSize() - 1];
                    m_request.m_eventNumber = last.m_eventNumber;
                    m_request.m_roundNumber = last.m_roundNumber;
                    m_request.m_flightNumber = last.m_flightNumber;
                }
                // A walk that would ask for an entry it has asked for already has come to its end.
                bool seen = false;
                for (const auto& w : m_walked)
                    seen = seen || (w.m_eventNumber == m_request.m_eventNumber &&
                                    w.m_roundNumber == m_request.m_roundNumber &&
                                    w.m_flightNumber == m_request.m_flightNumber);
                m_step = seen ? static_cast<int>(TransferStepReport) : static_cast<int>(StepRequestStartList);
            } else {
                // A single-flight load ends after one start list, with a view update.
                m_updateViews = 1;
                m_step = TransferStepReport;
            }
            break;
        }
        break;
    case StepSendResults:
        processor.m_status = ReplyNothing;
        SetStatusText(Text(u"Info\\SendResults", u"Sending Results..."));
        // A false return (no athletes, or a declined question) goes straight to step 30 with no
        // error set. Only SendResults' own alert or question is shown.
        m_step = SendResults(&processor) ? static_cast<int>(StepSendReply) : static_cast<int>(TransferStepReport);
        m_replyWaitStart = Clock().Seconds();
        break;
    case StepSendReply:
        // One reply text is a checksum error, and an empty reply keeps waiting.
        if (reply == u"NOK") {
            m_error = ErrorChecksum;
            m_step = TransferStepReport;
        } else if (reply.IsEmpty()) {
            WaitForReply(*this);
        } else if (m_mode & TransferSendRound) {
            if (reply == u"NSR")
                Alert(Text(u"Alerts\\ServerError", u"The server is unable to save the event results."));
            reply.Empty();
            // A half-second pause comes before the next flight's results go out.
            Clock().Sleep(500);
            const int current = m_pRound->m_flights[m_flightIndex].m_number;
            int next = -1;
            // The next flight is the first by index whose number is above the current one and is
            // neither final nor jump-off. With numbers 1, 2, 3 and the current flight at index 0,
            // index 1 goes next; after index 2 the round ends.
            for (int k = 0; k < m_pRound->m_flights.GetSize() && next < 0; ++k) {
                const int number = m_pRound->m_flights[k].m_number;
                if (k != m_flightIndex && number != FinalFlightNumber && number != JumpOffFlag && number > current)
                    next = k;
            }
            if (next >= 0) {
                m_flightIndex = next;
                m_step = StepSendResults;
            } else {
                m_step = TransferStepReport;
            }
        } else if (reply == u"NSR") {
            m_error = ErrorServer;
            m_step = TransferStepReport;
        } else {
            reply.Empty();
            m_step = TransferStepReport;
        }
        break;
    case StepRequestResults: {
        processor.m_status = ReplyNothing;
        SetStatusText(Text(u"Info\\GetResults", u"Getting Results..."));
        m_pDoc->m_parseStartList = 0;
        CString payload = RequestedEntry(*this);
        // Get All Results checks the server's version first. A refusal has already shown its
        // alert, so the transfer ends with no error.
        if (m_mode & TransferGetAllResults) {
            if (!CheckServerVersion()) {
                m_error = 0;
                m_step = TransferStepReport;
                break;
            }
            // The payload becomes, for example, "3,1,2,+".
            payload += u",+";
        }
        SendRequest(*this, processor, u"RFQ", payload, StepResultsReply);
        break;
    }
    case StepResultsReply:
        if (NoReplyYet(*this, reply, processor))
            break;
        switch (processor.m_status) {
        // No results end quietly for Get All Results, but report results-not-found for a single
        // flight.
        case ReplyNoResults:
            reply.Empty();
            if (m_mode & TransferGetAllResults)
                m_step = TransferStepReport;
            else {
                m_error = ErrorResultsNotFound;
                m_step = TransferStepReport;
            }
            break;
        case ReplyCannotOverwrite:
            reply.Empty();
            // The flight the server names is kept for the caller. Its alert is shown only outside
            // Get All Results (see ReportDatabaseError).
            m_resultFlight = processor.m_resultFlight;
            m_error = ErrorCannotOverwrite;
            m_step = TransferStepReport;
            break;
        case ReplyWaiting:
            break;
        case ReplyDeclined:
            reply.Empty();
            m_step = TransferStepReport;
            break;
        default:
            reply.Empty();
            // Only Get All Results takes the result flight from the processor. Every success asks
            // for a view update.
            if (m_mode & TransferGetAllResults)
                m_resultFlight = processor.m_resultFlight;
            m_updateViews = 1;
            m_step = TransferStepReport;
            break;
        }
        break;
    case TransferStepReport:
        // Keeps the report from running again while its alert is up.
        if (m_reporting)
            break;
        if (m_error != 0) {
            m_reporting = true;
            ReportDatabaseError(*this);
            m_reporting = false;
        }
        // Every end, with or without an error, closes the link, updates the views when asked,
        // saves the data file and ends with IDOK. Returning here skips the timer's re-arm.
        CloseLink();
        UpdateViews();
        m_pDoc->SaveDataFile();
        EndDialog(IDOK);
        return;
    default:
        break;
    }
    // Every step except the report re-arms the timer, so the next step runs one period later.
    m_timerId = SetTimer(TimerId, static_cast<UINT>(m_period));
}

namespace {

void ReportDatabaseError(CTransferDlg& dlg)
{
    // Codes with no case here, including 0 and the device machines' codes, show nothing.
    switch (dlg.m_error) {
    case TransferErrorCreateSocket:
        Alert(Text(u"Alerts\\CantCreateSocket", u"Cannot create Windows Socket"));
        break;
    case TransferErrorConnect:
        dlg.ReportConnectFailure();
        break;
    case ErrorTooManyClients:
        Alert(Text(u"Alerts\\TooManyConnects", u"The data server is unable to handle more clients at this time.  "
                                                u"Please contact the administrator."));
        break;
    case ErrorEventNotFound:
        Alert(Text(u"Alerts\\EventNotFound", u"A non-field event was requested, or there is no event with that "
                                              u"event, round, and flight number."));
        break;
    case ErrorChecksum:
        Alert(Text(u"Alerts\\CheckSumError", u"A Checksum error has occurred.  Please try to resend the data."));
        break;
    case ErrorServer:
        Alert(Text(u"Alerts\\ServerError", u"The server is unable to save the event results."));
        break;
    case ErrorBadCommand:
        Alert(Text(u"Alerts\\BadCommand", u"A bad command was received from the database."));
        break;
    case ErrorResultsNotFound:
        Alert(Text(u"Alerts\\ResultsNotFound", u"Results for the specified flight were not found."));
        break;
    case ErrorCannotOverwrite:
        if (!(dlg.m_mode & TransferGetAllResults))
            Alert(Text(u"Alerts\\ResultsCantOver",
                       u"The results for the specified flight were generated by this Vextra computer and cannot be "
                       u"overwritten by results generated on another Vextra computer."));
        break;
    case ErrorNoReply:
        Alert(Text(u"Alerts\\ServerNoReply", u"The data server did not answer.  Please try again."));
        break;
    default:
        break;
    }
}

} // namespace

void CTransferDlg::SendRaw(const CString& text)
{
    // Sends the text's UTF-16 units as bytes, two per character, so a 10-character text is 20
    // bytes. Another connection type or a missing socket sends nothing.
    if (ConnectionType() == -1 && m_pDoc->m_socket)
        DocumentSocket(*m_pDoc)->SendText(text.c_str(), text.GetLength() * 2, 0, false);
}

bool CTransferDlg::CheckServerVersion()
{
    const CString refusal = Text(u"Alerts\\LoadNeedsQuaxel", u"'Load All Results' requires the use of Quaxel v3.22 or greater.");
    // The version is the text after the searched marker, up to the first 'b'. "3.25b4" gives 3.25
    // and passes, while "3.1b2" gives 3.1 and is refused. Text that does not parse counts as 0 and
    // is refused.
    const int at = m_helloText.Find(CString(u"Quaxel v"));
    if (at < 0) {
        Alert(refusal);
        return false;
    }
    // 8 is the length of the searched marker, so Mid starts right after it.
    CString version = m_helloText.Mid(at + 8);
    const int b = version.Find(u'b');
    if (b >= 0)
        version = version.Left(b);
    CStringEx number(version);
    float value = 0;
    if (!number.ParseFloat(value))
        value = 0;
    if (static_cast<double>(value) < 3.22) {
        Alert(refusal);
        return false;
    }
    return true;
}

bool CTransferDlg::SendResults(CCommandProcessor* processor)
{
    // Ranks the flight, writes its results text and sends it. Returns false when the flight has no
    // athletes or a resend of loaded results is declined.
    CVXEvent& event = m_pDoc->GetEvent(m_eventIndex);
    CVXRound& round = m_pDoc->GetRound(m_eventIndex, m_roundIndex);
    CVXFlight& flight = m_pDoc->GetFlight(m_eventIndex, m_roundIndex, m_flightIndex);
    if (flight.CountAthletes(ClassAll) == 0) {
        Alert(Text(u"Alerts\\NoAthletes", u"There are no athletes in this event."));
        return false;
    }

    const EventTypeCode code = round.m_eventType;
    const int e = m_eventIndex, r = m_roundIndex, f = m_flightIndex;
    // Collects the round's athletes, skipping final flights and, unless withJumpOffs is set,
    // jump-offs. Each ref is built by MakeAthleteRef from the event, round, flight and athlete
    // indexes.
    auto roundRefs = [&](bool withJumpOffs) {
        CArrayEx<int> refs;
        for (int k = 0; k < round.m_flights.GetSize(); ++k) {
            const CVXFlight& other = round.m_flights[k];
            if (other.IsFinal() || (!withJumpOffs && other.IsJumpOff()))
                continue;
            for (int a = 0; a < other.m_athletes.GetSize(); ++a)
                refs.Add(MakeAthleteRef(e, r, k, a));
        }
        return refs;
    };
    auto flightRefs = [&] {
        CArrayEx<int> refs;
        for (int a = 0; a < flight.m_athletes.GetSize(); ++a)
            refs.Add(MakeAthleteRef(e, r, f, a));
        return refs;
    };
    // Places over the round are ranked first, except for a height event's jump-off flight. The
    // flight's own refs are then ranked with RankSecondPlaces.
    if (!(IsHeightEvent(code) && flight.IsJumpOff())) {
        CArrayEx<int> all = roundRefs(false);
        if (all.GetSize() > 0)
            RankAthleteRefs(all, static_cast<unsigned>(all.GetSize()), RankPlaces, code, true, m_pDoc, e, r, f);
    }
    CArrayEx<int> refs = flightRefs();
    RankAthleteRefs(refs, static_cast<unsigned>(refs.GetSize()), RankSecondPlaces, code, true, m_pDoc, e, r, f);
    // Height events, and horizontal flights with both prelim and final attempts, rank the round
    // again including jump-offs. They also rebuild the flight refs before the last flight ranking.
    if (IsHeightEvent(code) || (flight.m_horizontal.m_prelimAttempts > 0 && flight.m_horizontal.m_finalAttempts > 0)) {
        CArrayEx<int> all = roundRefs(true);
        if (all.GetSize() > 0)
            RankAthleteRefs(all, static_cast<unsigned>(all.GetSize()), RankPlaces, code, true, m_pDoc, e, r, f);
        refs = flightRefs();
    }
    RankAthleteRefs(refs, static_cast<unsigned>(refs.GetSize()), RankSecondPlaces, code, true, m_pDoc, e, r, f);

    // The send order is the athletes in the order refs hold after the last ranking.
    std::vector<int> order;
    for (int i = 0; i < refs.GetSize(); ++i)
        order.push_back(AthleteRefAthlete(refs[i]));
    const int count = static_cast<int>(order.size());
    // Progress rises per athlete written: with 4 athletes it shows 25, 50, 75 and 100.
    CString text = WriteResultsText(event, round, flight, order, ResultsTextOptions::FromConfiguration(m_pDoc->m_wholeInch != 0),
                                    [&](int i) { SetProgress((i + 1) * 100 / count); });

    const bool loaded = flight.m_resultsLoaded != 0;
    if (loaded) {
        bool confirmed = false;
        // The question is asked only when this setting is on, and it is off by default. Otherwise
        // loaded results are sent without a question, and the prefix gets confirmed as false.
        if (ConfigBool(u"\\Database\\AllowSendingLoadedResults", false)) {
            const CString question = Text(u"Alerts\\SendLoadedResultsWarning",
                                          u"Sending loaded results back to Quaxel can cause a loss of data if results "
                                          u"are sent from another source.  Are you sure you want to do this?");
            if (AfxMessageBox(question, MB_YESNO | MB_ICONWARNING) != IDYES)
                return false;
            confirmed = true;
        }
        text = ResultsNamePrefix(flight.m_resultsName, confirmed) + text;
    }
    if (CurrentCharMode() == CharModeSingleByte)
        text = AddTextOffset(text);
    // Loaded results go under one command and fresh results under the other.
    processor->SendCommand(CString(loaded ? u"RFT" : u"RFF"), text, false, true);
    return true;
}

void CTransferDlg::CloseDatabaseSocket()
{
    // Holds a socket whose close came from inside its own notification. It is freed on a later
    // call, once that notification has returned.
    static std::unique_ptr<CConnectSocket> closing; // closed inside its own notification
    if (closing && !closing->InNotification())
        closing.reset();
    if (ConnectionType() == -1 && m_pDoc && m_pDoc->m_socket) {
        CConnectSocket* socket = DocumentSocket(*m_pDoc);
        if (socket->InNotification()) {
            // Deleted on the next close, once its notification has returned.
            socket->Close();
            if (closing && closing->InNotification())
                (void)closing.release(); // still busy as well: left alone rather than freed under it
            closing.reset(socket);
        } else {
            delete socket;
        }
        // The document and the shared processor drop their pointers to the socket whether it was
        // deleted now or deferred.
        m_pDoc->m_socket = nullptr;
        if (CCommandProcessor* processor = CCommandProcessor::Shared(false); processor && processor->m_socket)
            processor->m_socket = nullptr;
    }
}
