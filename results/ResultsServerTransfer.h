// The transfer dialog's results-server conversation: connect, say hello, then load start lists,
// walk the schedule, send results or fetch results; at the end report, close the link and save
// the document. InstallResultsServices() hands it to the dialog.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/CString.h"
#include "links/TransferMachine.h"
#include "model/CVextraDoc.h"

class CCommandProcessor;

class CResultsServerTransfer final : public CTransferMachine {
public:
    // A dialog ended other than through its steps still closes the connection it opened.
    ~CResultsServerTransfer() override;

    const char16_t* PeriodKey() const override { return u"\\Database\\TransferTimer"; }
    bool Start(CTransferDlg& dlg) override;
    void Step(CTransferDlg& dlg) override;
    void Close(CTransferDlg& dlg) override;
    void Report(CTransferDlg& dlg) override;

private:
    // One function per group of steps: connect, hello, start list, send, get results.
    void Connect(CTransferDlg& dlg);
    void AwaitConnection(CTransferDlg& dlg);
    void SayHello(CTransferDlg& dlg, CCommandProcessor& processor, CString& reply);
    void HelloReply(CTransferDlg& dlg, CString& reply);
    void RequestStartList(CTransferDlg& dlg, CCommandProcessor& processor);
    void StartListReply(CTransferDlg& dlg, const CCommandProcessor& processor, CString& reply);
    void NextScheduleEntry(CTransferDlg& dlg);
    void SendFlight(CTransferDlg& dlg, CCommandProcessor& processor);
    void SendReply(CTransferDlg& dlg, CString& reply);
    void NextFlightToSend(CTransferDlg& dlg);
    void RequestResults(CTransferDlg& dlg, CCommandProcessor& processor);
    void ResultsReply(CTransferDlg& dlg, const CCommandProcessor& processor, CString& reply);

    void SendRaw(CTransferDlg& dlg, const CString& text);
    bool CheckServerVersion();
    bool SendResults(CTransferDlg& dlg, CCommandProcessor* processor);
    bool WaitForReply(CTransferDlg& dlg);
    void SendRequest(CTransferDlg& dlg, CCommandProcessor& processor, const char16_t* command, const CString& payload,
                     int replyStep);
    bool NoReplyYet(CTransferDlg& dlg, const CString& reply, const CCommandProcessor& processor);

    CTransferDlg* m_dlg = nullptr;     // the dialog that started the conversation
    int64_t m_connectStartTime = 0;
    CString m_helloText;
    int64_t m_replyWaitStart = 0;      // when the request now awaiting its reply went out
    std::vector<CEventInfo> m_walked;  // schedule entries asked for so far
};

std::unique_ptr<CTransferMachine> MakeResultsServerTransfer();
