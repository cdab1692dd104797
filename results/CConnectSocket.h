// The results-server connection: an asynchronous TCP socket owned by the document while a
// conversation runs. It sends text character by character in the code set in use, gathers what
// arrives, and hands every complete frame to the message processor.
#pragma once

#include <cstdint>

#include "foundation/CString.h"
#include "model/DocumentServices.h"
#include "platform/CAsyncSocket.h"
#include "results/ResultsProtocol.h"

class CCommandProcessor;
class CTransferDlg;
class CVextraDoc;

class CConnectSocket : public CAsyncSocket, public CDocumentLink {
public:
    CConnectSocket();
    explicit CConnectSocket(CVextraDoc* document);
    ~CConnectSocket() override;

    void SetProcessor(CCommandProcessor* processor) { m_processor = processor; }
    CCommandProcessor* GetProcessor() const { return m_processor; }

    // Sends byteCount / 2 characters, one send call per character: both bytes (low first) when
    // narrow is false and the code set is not single-byte, else one byte (vx::SingleByte). Returns
    // the sum of the send results (-1 for each failed send).
    int SendText(const char16_t* text, int byteCount, int flags, bool narrow);
    // One receive call of at most count bytes into characters; returns the number of characters,
    // 0 when nothing was read, -1 on failure ("Receive Failed" is shown in the single-byte code set).
    int ReceiveText(char16_t* destination, int count, int flags);

    // The connect finished (error 0) or failed.
    void OnConnect(int errorCode) override;
    // The server closed the connection: noted, so that a conversation waiting for a reply can end.
    void OnClose(int errorCode) override;
    void OnReceive(int errorCode) override;

    // The connection is gone: closed by the server, or cut off for a frame beyond the largest.
    bool IsLinkLost() const { return m_linkLost; }
    // Characters received and not yet part of a handled frame.
    const results::CReplyBuffer& Buffer() const { return m_buffer; }

    uint8_t m_connected = 0;
    CCommandProcessor* m_processor = nullptr;
    CVextraDoc* m_document = nullptr;
    CTransferDlg* m_owner = nullptr;
    int m_connectError = 0; // numbered code of a failed connect, 0 when none

private:
    results::CReplyBuffer m_buffer;
    results::CReplyDecoder m_decoder;
    bool m_linkLost = false;
};

// The connection the document keeps between transfers, or null.
CConnectSocket* DocumentSocket(const CVextraDoc& doc);
