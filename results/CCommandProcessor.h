// The message layer of the results-server link: builds and sends framed commands, recognises a
// complete reply frame and dispatches it: the reply's command and text go to the document, the
// start-list and results importers run, and a status word tells the conversation what happened.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>

#include "foundation/CArrayEx.h"
#include "foundation/CString.h"
#include "model/CVextraDoc.h"

class CConnectSocket;
class CTransferDlg;

// Status word of the message processor.
enum ReplyStatus : int {
    ReplyNothing = 0,
    ReplyNothingFound = 5,
    ReplyDeclined = 11,
    ReplyWaiting = 12,
    ReplyNoResults = 13,
    ReplyCannotOverwrite = 14,
};

class CCommandProcessor {
public:
    CCommandProcessor() = default;
    virtual ~CCommandProcessor();
    CCommandProcessor(const CCommandProcessor&) = delete;
    // Copies the link, document, status, connection type and owner; not the result flight, the
    // spare index or the schedule.
    CCommandProcessor& operator=(const CCommandProcessor& other);

    // The program's one processor, made on the first call with create set; it lives until exit.
    static CCommandProcessor* Shared(bool create = true);

    void SetSocket(CConnectSocket* socket);
    // A serial link: frames are built but nothing transmits them.
    void SetSerial(void* serialPort, int value);

    // Builds the frame and sends it over the socket (connection type 1 only).
    void SendCommand(const CString& command, const CString& payload, bool withSize, bool withChecksum);
    // Command of the frame in the buffer; true once an EOT has arrived.
    bool FindFrame(CString& command, const CString& buffer);
    // Handles one received frame.
    void ProcessReply(const CString& command, const CString& buffer);
    // "event,round,flight[,+|-]" of a request text; false when one of the three numbers is missing.
    bool ParseRequest(const CString& text, CEventInfo& info, char16_t* sign);
    // hhmmssDDMMYYYY to a local time.
    bool ParseTimeStamp(const CString& text, time_t& out);

    CConnectSocket* m_socket = nullptr;
    void* m_serialPort = nullptr;
    int m_serialValue = 0;
    CVextraDoc* m_document = nullptr;
    int m_status = ReplyNothing;
    int m_resultFlight = -1;
    int m_connectionType = 0;
    CArrayEx<CEventInfo> m_schedule;
    CTransferDlg* m_owner = nullptr;
};
