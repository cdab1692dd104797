// The results-server conversation of the transfer dialog: connect, say hello, then load start
// lists, walk the schedule, send results or fetch results, one step per tick of timer 1224; at the
// end report, close the link and save the document.
#include "results/ResultsServerTransfer.h"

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
    // Each value is stored in dlg.m_step and picked by the switch in Step; every handler sets the
    // step for the next tick. The steps that wait on the server (Connecting and the Reply steps)
    // are the ones IsWaitingStep lists.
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
    // These values are kept in dlg.m_error, next to the dialog's own TransferErrorCreateSocket and
    // TransferErrorConnect, and ReportDatabaseError turns each of them into its alert.
    ErrorTooManyClients = 4,
    ErrorEventNotFound = 5,
    ErrorChecksum = 7,
    ErrorServer = 8,
    ErrorBadCommand = 9,
    ErrorResultsNotFound = 13,
    ErrorCannotOverwrite = 14,
    ErrorNoReply = 15,
};

// Only a connection type of -1 makes this machine create, connect, write to and close the
// document's socket. Any other value leaves Start, Connect, SendRaw and Close without socket work.
int ConnectionType() { return ConfigInt(u"\\Database\\Communication\\ConnectionType", -1); }
CString ServerAddress() { return ConfigText(u"\\Database\\Communication\\Network\\IPAddress", u"192.168.1.10"); }
int ServerPort() { return ConfigInt(u"\\Database\\Communication\\Network\\Port", 1950); }

CString Text(const char16_t* key, const char16_t* fallback) { return CVextraAppBase::StringText(key, fallback); }

void Alert(const CString& text) { AfxMessageBox(text, MB_OK); }

// Step pumps socket notifications with 2 for these steps and with 0 for all others.
bool IsWaitingStep(int step)
{
    return step == StepConnecting || step == StepHelloReply || step == StepStartListReply ||
           step == StepResultsReply || step == StepSendReply;
}

// A reply that has not come after this many seconds is not coming.
constexpr int ReplyTimeoutSeconds = 30;

// Links the shared command processor and the document's socket both ways and records the dialog as
// the processor's owner. Connect and AwaitConnection call it once a connection has succeeded or is
// pending, before any command is sent.
void BindResultsSocket(CTransferDlg& dlg)
{
    CCommandProcessor* processor = CCommandProcessor::Shared();
    CConnectSocket* socket = DocumentSocket(*dlg.m_pDoc);
    socket->SetProcessor(processor);
    processor->m_owner = &dlg;
    processor->SetSocket(socket);
}

// The event, round and flight the request asks for.
CString RequestedEntry(const CTransferDlg& dlg)
{
    // For example, event 3, round 1, flight 2 gives "3,1,2". Schedule requests and all-results
    // requests then append ",+".
    return CString::Formatted(u"%d,%d,%d", dlg.m_request.m_eventNumber, dlg.m_request.m_roundNumber,
                              dlg.m_request.m_flightNumber);
}

// Declared here because Report, lower in the file, calls it.
void ReportDatabaseError(CTransferDlg& dlg);

} // namespace

// While a step waits for its reply: true to go on waiting; false (step 30 set) when the server
// hung up or has let the time-out pass.
bool CResultsServerTransfer::WaitForReply(CTransferDlg& dlg)
{
    // Gives up when the socket is gone, the link is lost, the socket is closed, or more than 30
    // seconds have passed since m_replyWaitStart. For example, a request sent at second 100 still
    // waits at 130 and fails at 131.
    CConnectSocket* socket = DocumentSocket(*dlg.m_pDoc);
    if (!socket || socket->IsLinkLost() || !socket->IsOpen() ||
        CTransferDlg::Clock().Seconds() - m_replyWaitStart > ReplyTimeoutSeconds) {
        dlg.m_error = ErrorNoReply;
        dlg.m_step = TransferStepReport;
        return false;
    }
    return true;
}

// Sends a request and moves on to the step that waits for its reply.
void CResultsServerTransfer::SendRequest(CTransferDlg& dlg, CCommandProcessor& processor, const char16_t* command,
                                         const CString& payload, int replyStep)
{
    // The send time is taken here, so WaitForReply measures the time-out from this request.
    processor.SendCommand(CString(command), payload, true, false);
    m_replyWaitStart = CTransferDlg::Clock().Seconds();
    dlg.m_step = replyStep;
}

// True while the request's reply has not come: the step waits, or gives up through WaitForReply.
bool CResultsServerTransfer::NoReplyYet(CTransferDlg& dlg, const CString& reply,
                                        const CCommandProcessor& processor)
{
    // A non-empty reply ends the wait, and the caller's handler reads it. While the processor
    // reports ReplyWaiting, the time-out and link checks are skipped, but the step still waits.
    if (!reply.IsEmpty())
        return false;
    if (processor.m_status != ReplyWaiting)
        WaitForReply(dlg);
    return true;
}

bool CResultsServerTransfer::Start(CTransferDlg& dlg)
{
    // Schedule loads hide the progress bar and the spinner.
    if (dlg.m_mode & TransferLoadSchedule) {
        if (CWnd* w = dlg.GetDlgItem(CTransferDlg::IdProgress))
            w->ShowWindow(SW_HIDE);
        if (CWnd* w = dlg.GetDlgItem(CTransferDlg::IdSpinner))
            w->ShowWindow(SW_HIDE);
    }
    CString title;
    // The first matching group of mode bits picks the title. If no bit matches, the title stays
    // empty.
    if (dlg.m_mode & (TransferSendFlight | TransferSendRound))
        title = Text(u"Dialogs\\Transfer\\SendResults", u"Send Results");
    else if (dlg.m_mode & TransferLoadSchedule)
        title = Text(u"Dialogs\\Transfer\\LoadSchedule", u"Load Schedule");
    else if (dlg.m_mode & (TransferLoadFlight | TransferLoadEvent))
        title = Text(u"Dialogs\\Transfer\\AddEvent", u"Load Event");
    else if (dlg.m_mode & (TransferGetResults | TransferGetAllResults))
        title = Text(u"Dialogs\\Transfer\\GetResults", u"Get Results");
    dlg.SetWindowText(title);
    if (CWnd* start = dlg.GetDlgItem(CTransferDlg::IdStart))
        start->ShowWindow(SW_HIDE);
    // Every conversation starts at StepConnect. m_walked is emptied so that a schedule walk from
    // an earlier run cannot end this one early.
    dlg.m_step = StepConnect;
    dlg.m_reporting = false;
    m_dlg = &dlg;
    m_walked.clear();
    if (dlg.m_mode & (TransferSendFlight | TransferSendRound))
        dlg.m_pRound = &dlg.m_pDoc->GetRound(dlg.m_eventIndex, dlg.m_roundIndex);
    // Any existing socket is deleted, and a fresh one owned by this dialog replaces it.
    if (ConnectionType() == -1) {
        delete dlg.m_pDoc->m_socket;
        auto* socket = new CConnectSocket(dlg.m_pDoc);
        socket->m_owner = &dlg;
        dlg.m_pDoc->m_socket = socket;
    }
    return true;
}

void CResultsServerTransfer::Step(CTransferDlg& dlg)
{
    // The timer is stopped while a step runs and set again at the end. A step that shows a message
    // box is therefore not entered again by later ticks.
    dlg.SetProgress(dlg.m_progress);
    CCommandProcessor& processor = *CCommandProcessor::Shared();
    processor.m_document = dlg.m_pDoc;
    dlg.KillTimer(CTransferDlg::TimerId);

    // What the server sent since the last tick is handled before the step looks at it.
    if (CConnectSocket* socket = DocumentSocket(*dlg.m_pDoc); socket && socket->IsOpen())
        socket->PumpNotifications(IsWaitingStep(dlg.m_step) ? 2 : 0);

    // The reply is a reference to the document's last reply command. Handlers empty it once they
    // have used it, so the next step does not read an old answer.
    CString& reply = dlg.m_pDoc->m_replyCommand;
    switch (dlg.m_step) {
    case StepConnect:
        Connect(dlg);
        break;
    case StepConnecting:
        AwaitConnection(dlg);
        break;
    case StepHello:
        SayHello(dlg, processor, reply);
        break;
    case StepHelloReply:
        HelloReply(dlg, reply);
        break;
    case StepRequestStartList:
        RequestStartList(dlg, processor);
        break;
    case StepStartListReply:
        if (!NoReplyYet(dlg, reply, processor))
            StartListReply(dlg, processor, reply);
        break;
    case StepSendResults:
        SendFlight(dlg, processor);
        break;
    case StepSendReply:
        SendReply(dlg, reply);
        break;
    case StepRequestResults:
        RequestResults(dlg, processor);
        break;
    case StepResultsReply:
        if (!NoReplyYet(dlg, reply, processor))
            ResultsReply(dlg, processor, reply);
        break;
    // While Report shows an alert, m_reporting is set, so any tick that arrives then does nothing.
    // Report itself ends the dialog, so the timer is not set again.
    case TransferStepReport:
        if (dlg.m_reporting)
            break;
        Report(dlg);
        return;
    default:
        break;
    }
    // The timer is set again for the next step, m_period milliseconds later.
    dlg.m_timerId = dlg.SetTimer(CTransferDlg::TimerId, static_cast<UINT>(dlg.m_period));
}

void CResultsServerTransfer::Connect(CTransferDlg& dlg)
{
    // The status line shows the configured address and port, whatever the connection type.
    dlg.SetStatusText(CString::Formatted(u"%s %s:%ld", Text(u"Info\\Connecting", u"Connecting..."), ServerAddress(),
                                         ServerPort()));
    if (ConnectionType() != -1 || !dlg.m_pDoc->m_socket)
        return;
    CConnectSocket* socket = DocumentSocket(*dlg.m_pDoc);
    if (!socket->Create(0, CAsyncSocket::NotifyAll)) {
        dlg.m_error = TransferErrorCreateSocket;
        dlg.m_step = TransferStepReport;
        return;
    }
    // AwaitConnection measures its 3-second limit from this moment.
    m_connectStartTime = CTransferDlg::Clock().Seconds();
    // An immediate success goes straight to the hello. Error 10035 leaves the connection to finish
    // in AwaitConnection. Any other error is reported with its socket error code.
    if (socket->Connect(ServerAddress(), static_cast<UINT>(ServerPort()))) {
        dlg.m_step = StepHello;
        BindResultsSocket(dlg);
    } else if (CAsyncSocket::GetLastError() == 10035) {
        BindResultsSocket(dlg);
        dlg.m_step = StepConnecting;
    } else {
        // Refused or unreachable at once: no use waiting for it.
        dlg.m_socketError = CAsyncSocket::GetLastError();
        dlg.m_error = TransferErrorConnect;
        dlg.m_step = TransferStepReport;
    }
}

void CResultsServerTransfer::AwaitConnection(CTransferDlg& dlg)
{
    // Polls the flags the socket sets. A connection started at second 50 that is neither connected
    // nor failed gives up at second 54, the first whole second more than 3 later.
    CConnectSocket* socket = DocumentSocket(*dlg.m_pDoc);
    if (!socket) {
        dlg.m_error = TransferErrorConnect;
        dlg.m_step = TransferStepReport;
    } else if (socket->m_connected) {
        dlg.m_step = StepHello;
        BindResultsSocket(dlg);
    } else if (socket->m_connectError != 0) {
        dlg.m_socketError = socket->m_connectError;
        dlg.m_error = TransferErrorConnect;
        dlg.m_step = TransferStepReport;
    } else if (CTransferDlg::Clock().Seconds() - m_connectStartTime > 3) {
        dlg.m_error = TransferErrorConnect;
        dlg.m_step = TransferStepReport;
    }
}

void CResultsServerTransfer::SayHello(CTransferDlg& dlg, CCommandProcessor& processor, CString& reply)
{
    // The processor status is reset before the hello, because later reply steps read it.
    processor.m_status = ReplyNothing;
    reply.Empty(); // a reply left from an earlier conversation is not this server's answer
    CString hello;
    // The hello is framed as SOH, command, STX, payload, ETX, EOT. It is sent raw, not through the
    // processor.
    hello += SOH;
    hello += HelloCommand;
    hello += STX;
    hello += HelloPayload;
    hello += ETX;
    hello += EOT;
    SendRaw(dlg, hello);
    // WaitForReply counts the hello's time-out from here.
    m_replyWaitStart = CTransferDlg::Clock().Seconds();
    dlg.m_step = StepHelloReply;
}

void CResultsServerTransfer::HelloReply(CTransferDlg& dlg, CString& reply)
{
    // "TCC" means too many clients. An empty reply keeps waiting. Anything other than "HMM" is a
    // bad command. "HMM" keeps the reply text for CheckServerVersion and then branches on the
    // mode.
    if (reply == u"TCC") {
        dlg.m_error = ErrorTooManyClients;
        dlg.m_step = TransferStepReport;
    } else if (reply.IsEmpty()) {
        WaitForReply(dlg);
    } else if (reply != u"HMM") {
        dlg.m_error = ErrorBadCommand;
        dlg.m_step = TransferStepReport;
    } else {
        reply.Empty();
        m_helloText = dlg.m_pDoc->m_replyText;
        if (dlg.m_mode & TransferLoadSchedule) {
            // A schedule walk starts from entry 0,0,0.
            dlg.m_request.m_eventNumber = 0;
            dlg.m_request.m_roundNumber = 0;
            dlg.m_request.m_flightNumber = 0;
            dlg.m_step = StepRequestStartList;
        } else if (dlg.m_mode & (TransferSendFlight | TransferSendRound)) {
            dlg.m_step = StepSendResults;
        } else if (dlg.m_mode & (TransferGetResults | TransferGetAllResults)) {
            dlg.m_step = StepRequestResults;
        } else {
            // The remaining modes, load flight and load event, fetch a start list.
            dlg.m_step = StepRequestStartList;
        }
    }
}

void CResultsServerTransfer::RequestStartList(CTransferDlg& dlg, CCommandProcessor& processor)
{
    processor.m_status = ReplyNothing;
    // The document's parse flag is 1 for schedule requests and 0 for start lists.
    const bool schedule = (dlg.m_mode & TransferLoadSchedule) != 0;
    dlg.SetStatusText(schedule ? Text(u"Info\\LoadSchedule", u"Loading Schedule...")
                               : Text(u"Info\\LoadStartList", u"Loading Start List..."));
    dlg.m_pDoc->m_parseStartList = schedule ? 1 : 0;
    CString payload = RequestedEntry(dlg);
    if (schedule) {
        payload += u",+";
        // Each requested schedule entry is recorded, so NextScheduleEntry can see when the walk
        // repeats itself.
        m_walked.push_back(dlg.m_request);
    }
    if (CurrentCharMode() == CharModeSingleByte)
        payload = AddTextOffset(payload);
    SendRequest(dlg, processor, u"SRQ", payload, StepStartListReply);
}

void CResultsServerTransfer::StartListReply(CTransferDlg& dlg, const CCommandProcessor& processor, CString& reply)
{
    // In load-event mode, "nothing found" after flight 1 ends the load well. For example, when
    // flights 1 and 2 have loaded and flight 3 is not found, 3 > 1 and the views are updated. If
    // flight 1 itself is not found, it is neither above nor below 1, so it falls through to
    // ErrorEventNotFound.
    switch (processor.m_status) {
    case ReplyNothingFound:
        reply.Empty();
        if ((dlg.m_mode & TransferLoadEvent) && dlg.m_request.m_flightNumber > 1) {
            dlg.m_updateViews = 1;
            dlg.m_step = TransferStepReport;
        } else if ((dlg.m_mode & TransferLoadEvent) && dlg.m_request.m_flightNumber < 1) {
            dlg.m_step = TransferStepReport;
        } else if (dlg.m_mode & TransferLoadSchedule) {
            dlg.m_step = TransferStepReport;
        } else {
            dlg.m_error = ErrorEventNotFound;
            dlg.m_step = TransferStepReport;
        }
        break;
    // The reply is kept and read again on the next tick.
    case ReplyWaiting:
        break;
    case ReplyDeclined:
        reply.Empty();
        dlg.m_step = TransferStepReport;
        break;
    default:
        // On success, load event asks for the next flight number, a schedule walk moves to its
        // next entry, and a single start list ends with the views updated.
        reply.Empty();
        if (dlg.m_mode & TransferLoadEvent) {
            ++dlg.m_request.m_flightNumber;
            dlg.m_step = StepRequestStartList;
        } else if (dlg.m_mode & TransferLoadSchedule) {
            NextScheduleEntry(dlg);
        } else {
            dlg.m_updateViews = 1;
            dlg.m_step = TransferStepReport;
        }
        break;
    }
}

void CResultsServerTransfer::NextScheduleEntry(CTransferDlg& dlg)
{
    // The next request copies the numbers of the document's last schedule entry. If the schedule
    // is empty, the request keeps the numbers just recorded in m_walked, so the walk ends.
    if (dlg.m_pDoc->m_schedule.GetSize() > 0) {
        const CEventInfo& last = dlg.m_pDoc->m_schedule[dlg.m_pDoc->m_schedule.GetSize() - 1];
        dlg.m_request.m_eventNumber = last.m_eventNumber;
        dlg.m_request.m_roundNumber = last.m_roundNumber;
        dlg.m_request.m_flightNumber = last.m_flightNumber;
    }
    // A walk that would ask for an entry it has asked for already has come to its end.
    bool seen = false;
    // For example, with (0,0,0) and (2,1,1) walked, a last schedule entry of (2,1,1) ends the walk
    // with the report.
    for (const auto& w : m_walked)
        seen = seen || (w.m_eventNumber == dlg.m_request.m_eventNumber &&
                        w.m_roundNumber == dlg.m_request.m_roundNumber &&
                        w.m_flightNumber == dlg.m_request.m_flightNumber);
    dlg.m_step = seen ? static_cast<int>(TransferStepReport) : static_cast<int>(StepRequestStartList);
}

void CResultsServerTransfer::SendFlight(CTransferDlg& dlg, CCommandProcessor& processor)
{
    processor.m_status = ReplyNothing;
    dlg.SetStatusText(Text(u"Info\\SendResults", u"Sending Results..."));
    // When SendResults declines (no athletes, or the user says no), m_error stays unset. Report
    // then adds no alert to the one SendResults may have shown.
    dlg.m_step = SendResults(dlg, &processor) ? static_cast<int>(StepSendReply) : static_cast<int>(TransferStepReport);
    m_replyWaitStart = CTransferDlg::Clock().Seconds();
}

void CResultsServerTransfer::SendReply(CTransferDlg& dlg, CString& reply)
{
    // "NOK" is a checksum error, and an empty reply keeps waiting. In round mode, "NSR" only
    // alerts, and after a 500 ms pause the next flight is sent. In flight mode, "NSR" is a server
    // error. Any other reply ends the send.
    if (reply == u"NOK") {
        dlg.m_error = ErrorChecksum;
        dlg.m_step = TransferStepReport;
    } else if (reply.IsEmpty()) {
        WaitForReply(dlg);
    } else if (dlg.m_mode & TransferSendRound) {
        if (reply == u"NSR")
            Alert(Text(u"Alerts\\ServerError", u"The server is unable to save the event results."));
        reply.Empty();
        CTransferDlg::Clock().Sleep(500);
        NextFlightToSend(dlg);
    } else if (reply == u"NSR") {
        dlg.m_error = ErrorServer;
        dlg.m_step = TransferStepReport;
    } else {
        reply.Empty();
        dlg.m_step = TransferStepReport;
    }
}

void CResultsServerTransfer::NextFlightToSend(CTransferDlg& dlg)
{
    // Takes the first flight in array order whose number is above the current one, skipping final
    // and jump-off flights. For example, with numbers [1,2,3] and current index 0, index 1 is sent
    // next. When none is left, the conversation reports.
    const int current = dlg.m_pRound->m_flights[dlg.m_flightIndex].m_number;
    int next = -1;
    for (int k = 0; k < dlg.m_pRound->m_flights.GetSize() && next < 0; ++k) {
        const int number = dlg.m_pRound->m_flights[k].m_number;
        if (k != dlg.m_flightIndex && number != FinalFlightNumber && number != JumpOffFlag && number > current)
            next = k;
    }
    if (next >= 0) {
        dlg.m_flightIndex = next;
        dlg.m_step = StepSendResults;
    } else {
        dlg.m_step = TransferStepReport;
    }
}

void CResultsServerTransfer::RequestResults(CTransferDlg& dlg, CCommandProcessor& processor)
{
    processor.m_status = ReplyNothing;
    dlg.SetStatusText(Text(u"Info\\GetResults", u"Getting Results..."));
    // Results replies are parsed as results, not as a start list.
    dlg.m_pDoc->m_parseStartList = 0;
    CString payload = RequestedEntry(dlg);
    if (dlg.m_mode & TransferGetAllResults) {
        // Fetching all results needs a recent enough server. CheckServerVersion shows the refusal
        // itself, and m_error 0 keeps Report from adding a second alert.
        if (!CheckServerVersion()) {
            dlg.m_error = 0;
            dlg.m_step = TransferStepReport;
            return;
        }
        payload += u",+";
    }
    SendRequest(dlg, processor, u"RFQ", payload, StepResultsReply);
}

void CResultsServerTransfer::ResultsReply(CTransferDlg& dlg, const CCommandProcessor& processor, CString& reply)
{
    switch (processor.m_status) {
    // In all-results mode a missing result simply ends the fetch. For a single flight it is an
    // error.
    case ReplyNoResults:
        reply.Empty();
        if (dlg.m_mode & TransferGetAllResults)
            dlg.m_step = TransferStepReport;
        else {
            dlg.m_error = ErrorResultsNotFound;
            dlg.m_step = TransferStepReport;
        }
        break;
    // The flight the processor names is kept in dlg.m_resultFlight. In all-results mode,
    // ReportDatabaseError shows no alert for this code.
    case ReplyCannotOverwrite:
        reply.Empty();
        dlg.m_resultFlight = processor.m_resultFlight;
        dlg.m_error = ErrorCannotOverwrite;
        dlg.m_step = TransferStepReport;
        break;
    case ReplyWaiting:
        break;
    case ReplyDeclined:
        reply.Empty();
        dlg.m_step = TransferStepReport;
        break;
    default:
        // On success, all-results mode also takes the processor's result flight, and the views are
        // updated.
        reply.Empty();
        if (dlg.m_mode & TransferGetAllResults)
            dlg.m_resultFlight = processor.m_resultFlight;
        dlg.m_updateViews = 1;
        dlg.m_step = TransferStepReport;
        break;
    }
}

namespace {

void ReportDatabaseError(CTransferDlg& dlg)
{
    // Connection failures are left to the dialog's own report. Codes not listed here show nothing.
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

void CResultsServerTransfer::Report(CTransferDlg& dlg)
{
    // m_reporting is held across the alert so that ticks during the message box do nothing. After
    // that the link is closed, the views are updated, the data file is saved and the dialog ends
    // with IDOK, even after an error.
    if (dlg.m_error != 0) {
        dlg.m_reporting = true;
        ReportDatabaseError(dlg);
        dlg.m_reporting = false;
    }
    dlg.CloseLink();
    dlg.UpdateViews();
    dlg.m_pDoc->SaveDataFile();
    dlg.EndDialog(IDOK);
}

void CResultsServerTransfer::SendRaw(CTransferDlg& dlg, const CString& text)
{
    // The byte count is twice the character count, because each character is a two-byte unit.
    if (ConnectionType() == -1 && dlg.m_pDoc->m_socket)
        DocumentSocket(*dlg.m_pDoc)->SendText(text.c_str(), text.GetLength() * 2, 0, false);
}

bool CResultsServerTransfer::CheckServerVersion()
{
    const CString refusal = Text(u"Alerts\\LoadNeedsQuaxel", u"'Load All Results' requires the use of Quaxel v3.22 or greater.");
    // The version is the text after the marker's eight characters, cut at any 'b'. For example,
    // "…v3.25b2" gives "3.25", and 3.25 ≥ 3.22 passes. If the marker is missing or the number is
    // unreadable, the value stays 0 and the request is refused.
    const int at = m_helloText.Find(CString(u"Quaxel v"));
    if (at < 0) {
        Alert(refusal);
        return false;
    }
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

bool CResultsServerTransfer::SendResults(CTransferDlg& dlg, CCommandProcessor* processor)
{
    CVXEvent& event = dlg.m_pDoc->GetEvent(dlg.m_eventIndex);
    CVXRound& round = dlg.m_pDoc->GetRound(dlg.m_eventIndex, dlg.m_roundIndex);
    CVXFlight& flight = dlg.m_pDoc->GetFlight(dlg.m_eventIndex, dlg.m_roundIndex, dlg.m_flightIndex);
    // A flight without athletes is not sent, and the caller goes to the report.
    if (flight.CountAthletes(ClassAll) == 0) {
        Alert(Text(u"Alerts\\NoAthletes", u"There are no athletes in this event."));
        return false;
    }

    const EventTypeCode code = round.m_eventType;
    const int e = dlg.m_eventIndex, r = dlg.m_roundIndex, f = dlg.m_flightIndex;
    // Collects references to every athlete in the round's flights except final flights, and except
    // jump-offs unless asked for them.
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
    // Round-wide places are ranked first, except for jump-off flights of height events, and then
    // the flight's second places. Height events, and horizontal flights with both preliminary and
    // final attempts, are ranked again across the round including jump-offs. The flight's
    // references are rebuilt before the last ranking, whose order becomes the sending order.
    if (!(IsHeightEvent(code) && flight.IsJumpOff())) {
        CArrayEx<int> all = roundRefs(false);
        if (all.GetSize() > 0)
            RankAthleteRefs(all, static_cast<unsigned>(all.GetSize()), RankPlaces, code, true, dlg.m_pDoc, e, r, f);
    }
    CArrayEx<int> refs = flightRefs();
    RankAthleteRefs(refs, static_cast<unsigned>(refs.GetSize()), RankSecondPlaces, code, true, dlg.m_pDoc, e, r, f);
    if (IsHeightEvent(code) || (flight.m_horizontal.m_prelimAttempts > 0 && flight.m_horizontal.m_finalAttempts > 0)) {
        CArrayEx<int> all = roundRefs(true);
        if (all.GetSize() > 0)
            RankAthleteRefs(all, static_cast<unsigned>(all.GetSize()), RankPlaces, code, true, dlg.m_pDoc, e, r, f);
        refs = flightRefs();
    }
    RankAthleteRefs(refs, static_cast<unsigned>(refs.GetSize()), RankSecondPlaces, code, true, dlg.m_pDoc, e, r, f);

    std::vector<int> order;
    for (int i = 0; i < refs.GetSize(); ++i)
        order.push_back(AthleteRefAthlete(refs[i]));
    const int count = static_cast<int>(order.size());
    // Progress is the share of athletes written. For example, with 4 athletes, index 1 shows
    // (1+1)*100/4 = 50.
    const ResultsTextOptions options = ResultsTextOptions::FromConfiguration(dlg.m_pDoc->m_wholeInch != 0);
    CString text = WriteResultsText(event, round, flight, order, options,
                                    [&](int i) { dlg.SetProgress((i + 1) * 100 / count); });

    // Loaded results go out as "RFT", with the results-name prefix in front. When the
    // configuration allows re-sending loaded results, the user must confirm, and a "no" cancels
    // the send. Otherwise the name is used unchanged. New results go out as "RFF".
    const bool loaded = flight.m_resultsLoaded != 0;
    if (loaded) {
        bool confirmed = false;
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
    // The single-byte character mode needs the text offset, as the start-list requests do.
    if (CurrentCharMode() == CharModeSingleByte)
        text = AddTextOffset(text);
    processor->SendCommand(CString(loaded ? u"RFT" : u"RFF"), text, false, true);
    return true;
}

CResultsServerTransfer::~CResultsServerTransfer()
{
    // The connection is closed only while the document's socket still belongs to the dialog this
    // machine started with.
    const CConnectSocket* socket = m_dlg && m_dlg->m_pDoc ? DocumentSocket(*m_dlg->m_pDoc) : nullptr;
    if (socket && socket->m_owner == m_dlg)
        Close(*m_dlg);
}

void CResultsServerTransfer::Close(CTransferDlg& dlg)
{
    // A socket closed inside its own notification cannot be deleted there. It is kept here and
    // freed by a later Close, once its notification has returned.
    static std::unique_ptr<CConnectSocket> closing; // closed inside its own notification
    if (closing && !closing->InNotification())
        closing.reset();
    if (ConnectionType() == -1 && dlg.m_pDoc && dlg.m_pDoc->m_socket) {
        CConnectSocket* socket = DocumentSocket(*dlg.m_pDoc);
        if (socket->InNotification()) {
            // Deleted on the next close, once its notification has returned.
            socket->Close();
            if (closing && closing->InNotification())
                (void)closing.release(); // still busy as well: left alone rather than freed under it
            closing.reset(socket);
        } else {
            delete socket;
        }
        // The document and the shared processor both drop the socket, so neither keeps a pointer
        // to the closed socket.
        dlg.m_pDoc->m_socket = nullptr;
        if (CCommandProcessor* processor = CCommandProcessor::Shared(false); processor && processor->m_socket)
            processor->m_socket = nullptr;
    }
}

// InstallResultsServices hands this factory to the transfer dialog.
std::unique_ptr<CTransferMachine> MakeResultsServerTransfer() { return std::make_unique<CResultsServerTransfer>(); }
