/*
 * Carries text between the results server and the message processor. SendText turns each UTF-16
 * character into one or two bytes and retries a send that would block. OnReceive reads one chunk,
 * decodes it with the connection's decoder, appends it to the reply buffer, and passes each
 * complete frame, in arrival order, through FindFrame and then ProcessReply. The buffer and
 * decoder persist between receives, so a frame split across several reads is handled once its end
 * arrives.
 */
#include "results/CConnectSocket.h"

#include <poll.h>

#include <cerrno>
#include <exception>
#include <string>

#include "foundation/SingleByte.h"
#include "foundation/SocketError.h"
#include "model/CVextraDoc.h"
#include "platform/CWinApp.h"
#include "results/CCommandProcessor.h"

CConnectSocket::CConnectSocket() = default;

CConnectSocket::CConnectSocket(CVextraDoc* document) : m_document(document) {}

CConnectSocket::~CConnectSocket() = default;

int CConnectSocket::SendText(const char16_t* text, int byteCount, int flags, bool narrow)
{
    const bool twoBytes = !narrow && results::CurrentCharMode() != results::CharModeSingleByte;
    int total = 0;
    // (byteCount + 1) / 2 rounds up: a byteCount of 5 sends 3 characters, so an odd count still
    // sends its last character.
    for (int i = 0; i < (byteCount + 1) / 2; ++i) {
        const char16_t c = text[i];
        // In single-byte mode only the converted low byte goes out, and bytes[1] is left unsent.
        const char low = static_cast<char>(twoBytes ? c & 0xFF : vx::SingleByte(c));
        const char bytes[2] = {low, static_cast<char>(c >> 8)};
        int sent = Send(bytes, twoBytes ? 2 : 1, flags);
        // A full send buffer is waited out (briefly) rather than losing the character.
        for (int tries = 0; sent < 0 && tries < 100 && IsOpen() &&
                            (vx::LastSocketError() == EAGAIN || vx::LastSocketError() == EWOULDBLOCK);
             ++tries) {
            pollfd p{m_socket, POLLOUT, 0};
            ::poll(&p, 1, 20);
            sent = Send(bytes, twoBytes ? 2 : 1, flags);
        }
        total += sent;
    }
    return total;
}

int CConnectSocket::ReceiveText(char16_t* destination, int count, int flags)
{
    const int mode = results::CurrentCharMode();
    std::string bytes(static_cast<size_t>(count > 0 ? count : 0), '\0');
    const int n = Receive(bytes.data(), count, flags);
    if (n < 0) {
        // Nothing waiting is not a failure of the link.
        if (vx::LastSocketError() == EAGAIN || vx::LastSocketError() == EWOULDBLOCK)
            return 0;
        if (mode == results::CharModeSingleByte)
            AfxMessageBox(CString(u"Receive Failed"), MB_OK);
        return -1;
    }
    if (n == 0)
        return 0;
    CString chars = m_decoder.Decode(bytes.data(), n, mode);
    for (int i = 0; i < chars.GetLength(); ++i)
        destination[i] = chars.GetAt(i);
    return chars.GetLength();
}

void CConnectSocket::OnConnect(int errorCode)
{
    if (errorCode == 0)
        m_connected = 1;
    else
        m_connectError = errorCode;
}

void CConnectSocket::OnClose(int) { m_linkLost = true; }

void CConnectSocket::OnReceive(int)
{
    // An exception from decoding or from the processor's handlers is reported to the application
    // instead of leaving the socket callback.
    try {
        char16_t piece[1025] = {};
        const int n = ReceiveText(piece, 1024, 0);
        if (n <= 0)
            return;
        m_buffer.Append(CString(piece, n));
        if (m_buffer.Overflowed()) {
            // A peer that never ends its frame is cut off rather than followed without bound.
            m_buffer.Clear();
            m_decoder.Reset();
            m_linkLost = true;
            Close();
            return;
        }
        CString frame;
        // IsOpen is tested on each pass, so no further frame is handled once the connection has
        // closed.
        while (IsOpen() && m_buffer.TakeFrame(frame)) {
            // Without a processor, the frame taken from the buffer is dropped unhandled.
            if (!m_processor)
                continue;
            CString command;
            if (m_processor->FindFrame(command, frame))
                m_processor->ProcessReply(command, frame);
        }
    } catch (const std::exception&) {
        if (CWinApp* app = CWinApp::Current())
            app->ReportHandlerException();
    }
}

// Null when the document holds no socket, or one of another type.
CConnectSocket* DocumentSocket(const CVextraDoc& doc) { return dynamic_cast<CConnectSocket*>(doc.m_socket); }
