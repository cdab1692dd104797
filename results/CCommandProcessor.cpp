/*
 * Keeps one connection, either a socket or a serial port, plus the document, and handles the
 * results protocol. SendCommand frames a command and sends it only over a socket. ProcessReply
 * resets the status and then acts on the reply's command: a hello stores its text and clears the
 * schedule, start lists and results are parsed into the document with progress shown on the owner,
 * and "no results" sets a status. ParseRequest and ParseTimeStamp are text helpers for request
 * fields and fixed-position time stamps. One instance is shared through Shared.
 */
#include "results/CCommandProcessor.h"

#include "app/CVextraAppBase.h"
#include "foundation/CStringEx.h"
#include "links/CTransferDlg.h"
#include "results/CConnectSocket.h"
#include "results/ResultsProtocol.h"

CCommandProcessor::~CCommandProcessor() { m_schedule.RemoveAll(); }

// The instance is created only on a call with create set; before that, Shared(false) returns null.
CCommandProcessor* CCommandProcessor::Shared(bool create)
{
    static std::unique_ptr<CCommandProcessor> processor;
    if (!processor && create)
        processor = std::make_unique<CCommandProcessor>();
    return processor.get();
}

// Copies the connection, document, status and owner, but neither m_schedule nor m_resultFlight.
CCommandProcessor& CCommandProcessor::operator=(const CCommandProcessor& other)
{
    if (this == &other)
        return *this;
    m_socket = other.m_socket;
    m_serialPort = other.m_serialPort;
    m_serialValue = other.m_serialValue;
    m_document = other.m_document;
    m_status = other.m_status;
    m_connectionType = other.m_connectionType;
    m_owner = other.m_owner;
    return *this;
}

void CCommandProcessor::SetSocket(CConnectSocket* socket)
{
    m_socket = socket;
    m_serialPort = nullptr;
    // Type 1 marks a socket connection; SetSerial uses 3 with a port and 2 without.
    m_connectionType = 1;
}

void CCommandProcessor::SetSerial(void* serialPort, int value)
{
    m_serialPort = serialPort;
    m_serialValue = value;
    m_socket = nullptr;
    m_connectionType = serialPort ? 3 : 2;
}

void CCommandProcessor::SendCommand(const CString& command, const CString& payload, bool withSize, bool withChecksum)
{
    const CString frame = results::BuildFrame(command, payload, withSize, withChecksum, results::CurrentCharMode());
    // Only socket connections transmit here; the length is doubled to give the byte count of the
    // UTF-16 text.
    if (m_connectionType == 1 && m_socket)
        m_socket->SendText(frame.c_str(), frame.GetLength() * 2, 0, false);
}

bool CCommandProcessor::FindFrame(CString& command, const CString& buffer)
{
    return results::FindReplyFrame(command, buffer);
}

void CCommandProcessor::ProcessReply(const CString& command, const CString& buffer)
{
    // The status and result flight are reset before the document check, so a reply without a
    // document still clears them.
    m_status = ReplyNothing;
    m_resultFlight = -1;
    if (!m_document)
        return;
    m_document->m_replyCommand = command;
    m_document->m_replyText.Empty();

    if (command == u"HMM") {
        const int s = buffer.Find(results::STX);
        const int e = buffer.Find(results::ETX);
        CString text;
        // Text is taken only when at least one character lies between STX and ETX: "<STX>ABC<ETX>"
        // gives s 0, e 4 and Mid(1, 3).
        if (e >= 0 && e > s + 1)
            text = results::UnshiftHello(buffer.Mid(s + 1, e - s - 1));
        m_document->m_replyText = text;
        m_schedule.RemoveAll();
    } else if (command == u"SRP" || command == u"RRP") {
        // Without an STX, start becomes 0, so the parse starts at the buffer's first character.
        const int start = buffer.Find(results::STX) + 1;
        const int e = buffer.Find(results::ETX);
        // A missing ETX or an empty body gives ReplyNothingFound and no parse.
        if (e < 0 || start == e) {
            m_status = ReplyNothingFound;
            return;
        }
        const bool startList = command == u"SRP";
        if (m_owner) {
            m_owner->SetStatusText(startList
                                       ? CVextraAppBase::StringText(u"Info\\ParseStartList", u"Parsing Start List...")
                                       : CVextraAppBase::StringText(u"Info\\ParseResults", u"Parsing Results..."));
            m_owner->SetProgress(0);
        }
        // Everything after the STX, the ETX included, goes to the parser.
        const CString payload = buffer.Mid(start);
        if (startList)
            m_document->ParseStartList(payload, m_document->m_parseStartList != 0, m_owner, this);
        else
            m_document->ParseResults(payload, m_owner, this, &m_resultFlight);
    } else if (command == u"NLR") {
        m_status = ReplyNoResults;
    }
}

bool CCommandProcessor::ParseRequest(const CString& text, CEventInfo& info, char16_t* sign)
{
    // Reads the first three comma-separated fields, with '"' as the quote, as decimal event, round
    // and flight numbers. A missing or non-numeric field becomes -1 and makes the call fail.
    // "12,1,2,+" gives 12, 1, 2 and sign '+'.
    const CStringEx line(text);
    int* numbers[3] = {&info.m_eventNumber, &info.m_roundNumber, &info.m_flightNumber};
    for (int i = 0; i < 3; ++i) {
        CString field;
        CStringEx number;
        int32_t value = -1;
        if (line.GetField(field, i, u',', u'"')) {
            number = field;
            if (!number.ParseInt(value, 10))
                value = -1;
        }
        *numbers[i] = value;
    }
    if (info.m_eventNumber == -1 || info.m_roundNumber == -1 || info.m_flightNumber == -1)
        return false;
    if (sign) {
        *sign = u' ';
        CString field;
        if (line.GetField(field, 3, u',', u'"') && (field == u"+" || field == u"-"))
            *sign = field.GetAt(0);
    }
    return true;
}

bool CCommandProcessor::ParseTimeStamp(const CString& text, time_t& out)
{
    // Reads count characters from a fixed position and skips non-digits, so a short or partly
    // non-numeric field yields a smaller value rather than a failure.
    auto number = [&](int first, int count) {
        int value = 0;
        for (int i = first; i < first + count && i < text.GetLength(); ++i) {
            const char16_t c = text.GetAt(i);
            if (c >= u'0' && c <= u'9')
                value = value * 10 + (c - u'0');
        }
        return value;
    };
    std::tm t{};
    // The layout is HHMMSS, then DD, MM and YYYY, at character positions 0 to 13.
    t.tm_hour = number(0, 2);
    t.tm_min = number(2, 2);
    t.tm_sec = number(4, 2);
    int day = number(6, 2);
    int month = number(8, 2);
    int year = number(10, 4);
    // An out-of-range day or month becomes 1, and a year below 1900 becomes 1980.
    t.tm_mday = day >= 1 && day <= 31 ? day : 1;
    t.tm_mon = (month >= 1 && month <= 12 ? month : 1) - 1;
    t.tm_year = (year < 1900 ? 1980 : year) - 1900;
    // -1 lets mktime decide daylight saving itself; the function returns true in every case.
    t.tm_isdst = -1;
    out = std::mktime(&t);
    return true;
}
