#include "plugins/scoreboard/CVXScoreboard.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include "foundation/CStringEx.h"
#include "foundation/KRNode.h"
#include "foundation/KX.h"
#include "foundation/SerialFailureText.h"
#include "foundation/SerialPortList.h"
#include "foundation/SerialSettingsString.h"
#include "plugins/api/ScoreboardHost.h"
#include "model/CAthlete.h"
#include "model/CVXEvent.h"
#include "model/CVXFlight.h"
#include "model/CVXRound.h"
#include "plugins/scoreboard/ScoreboardCodes.h"
#include "plugins/scoreboard/ScriptFile.h"

KRGroup* theScoreboardRoot = nullptr;

namespace {

// A script name must be a bare file name: no folder part can lead outside the program folder.
bool IsBareFileName(const CString& name)
{
    if (name.IsEmpty() || name == "." || name == "..")
        return false;
    return name.Find(u'/') < 0 && name.Find(u'\\') < 0 && name.Find(u'\0') < 0;
}

} // namespace

CVXScoreboard::CVXScoreboard(KRGroup* root, const CString& scriptsFolder, CScoreboardHost* host)
    : m_host(host), m_scriptsFolder(scriptsFolder), m_officialText("Official"), m_unofficialText("Unofficial"),
      m_root(root)
{
    m_foulText = ConfigText("\\Strings\\MarkTypes\\Foul", "X");
    m_noShowText = ConfigText("\\Strings\\MarkTypes\\NoShowTransfer", "DNS");
    m_noHeightText = ConfigText("\\Strings\\MarkTypes\\NoHeight", "NH");
    m_noMarkText = ConfigText("\\Strings\\MarkTypes\\NoMark", "NM");
    m_makeText = ConfigText("\\Strings\\MarkTypes\\Make", "O");
    m_missText = ConfigText("\\Strings\\MarkTypes\\Miss", "X");
    m_passText = ConfigText("\\Strings\\MarkTypes\\Pass", "-");
    m_noWindText = ConfigText("\\Strings\\MarkTypes\\NoWind", "NW");
}

CVXScoreboard::~CVXScoreboard()
{
    {
        KMutexLock lock(m_mutex);
        RestoreSetters();
        ClearSections();
    }
    m_socket.Close();
    m_socket.CloseListener();
}

void CVXScoreboard::InstallSetter(int slot, KRString* node, bool (*setter)(KRString*, const CString&, uintptr_t))
{
    SavedSetter& saved = m_savedSetters[slot];
    if (!node || saved.node)
        return;
    saved.node = node;
    saved.setter = node->m_setter;
    saved.context = node->m_context;
    node->m_setter = setter;
    node->m_context = reinterpret_cast<uintptr_t>(this);
}

void CVXScoreboard::RestoreSetters()
{
    for (SavedSetter& saved : m_savedSetters) {
        if (!saved.node)
            continue;
        if (saved.setter)
            saved.node->m_setter = saved.setter;
        else
            saved.node->SetSetter(nullptr, 0);
        saved.node->m_context = saved.context;
        saved = SavedSetter();
    }
}

CString CVXScoreboard::ConfigText(const char* path, const char* fallback) const
{
    KRString* node = m_root ? m_root->GetStringNode(CString(path)) : nullptr;
    return node ? node->m_value : CString(fallback);
}

int CVXScoreboard::IntSetting(KRInt* node, int fallback) const { return node ? node->m_value : fallback; }
bool CVXScoreboard::BoolSetting(KRBool* node) const { return node && node->m_value != 0; }

bool CVXScoreboard::Init(KRGroup* settings)
{
    KMutexLock lock(m_mutex);
    m_settings = settings;
    if (!settings)
        return false;
    m_metricScriptNode = settings->GetStringNode(CString("MetricScript"));
    if (m_metricScriptNode) {
        InstallSetter(0, m_metricScriptNode, &CVXScoreboard::OnScriptKeyChanged);
        m_scriptNode = m_metricScriptNode;
        m_loadedKind = 0;
        LoadScript(false);
    }
    m_englishScriptNode = settings->GetStringNode(CString("EnglishScript"));
    InstallSetter(1, m_englishScriptNode, &CVXScoreboard::OnScriptKeyChanged);
    m_standingsScriptNode = settings->GetStringNode(CString("StandingsScript"));
    InstallSetter(2, m_standingsScriptNode, &CVXScoreboard::OnScriptKeyChanged);
    if (!m_metricScriptNode)
        return false;

    m_serialPortNode = settings->GetStringNode(CString("SerialPort"));
    if (m_serialPortNode) {
        InstallSetter(3, m_serialPortNode, &CVXScoreboard::OnSerialPortChanged);
        OpenConnection();
    }
    m_charModeNode = settings->GetInt(CString("CharMode"));
    m_minUpdateDelayNode = settings->GetInt(CString("MinUpdateDelay"));
    m_resultsModeNode = settings->GetInt(CString("ResultsMode"));
    m_resultsAllowNode = settings->GetInt(CString("ResultsAllow"));
    m_pageModeNode = settings->GetInt(CString("PageMode"));
    m_pageSizeNode = settings->GetInt(CString("PageSize"));
    m_pageMaxNode = settings->GetInt(CString("PageMax"));
    m_pageTimeNode = settings->GetInt(CString("PageTime"));
    m_includeFirstNode = settings->GetBool(CString("IncludeFirst"));
    m_affilAbbrNode = settings->GetBool(CString("AffilAbbr"));
    m_autoDisplayMarkNode = settings->GetBool(CString("AutoDisplayMark"));
    m_autoDisplayNextNode = settings->GetBool(CString("AutoDisplayNext"));
    m_autoConvertNode = settings->GetBool(CString("AutoConvert"));
    m_autoConvertWaitTimeNode = settings->GetInt(CString("AutoConvertWaitTime"));
    m_outputValidSimNode = settings->GetBool(CString("OutputValidSim"));
    m_athleteTimerNode = settings->GetBool(CString("OutputAthleteTimer"));
    if (BoolSetting(m_athleteTimerNode))
        m_mode = ScoreboardModeAthleteTimer;

    KRString* official = settings->GetStringNode(CString("Official"));
    m_officialText = official ? official->m_value : ConfigText("\\Strings\\Scoreboards\\Official", "");
    KRString* unofficial = settings->GetStringNode(CString("Unofficial"));
    m_unofficialText = unofficial ? unofficial->m_value : ConfigText("\\Strings\\Scoreboards\\Unofficial", "");
    return true;
}

bool CVXScoreboard::OnScriptKeyChanged(KRString* node, const CString& value, uintptr_t context)
{
    KRString::DefaultSetter(node, value, 0);
    auto* self = reinterpret_cast<CVXScoreboard*>(context);
    if (self) {
        KMutexLock lock(self->m_mutex);
        try {
            self->LoadScript(false);
        } catch (const KX&) {
        }
    }
    return true;
}

// The host thread reads the setting to open the port again: it changes under the object mutex.
// A port the official chose is opened whatever device is there.
bool CVXScoreboard::OnSerialPortChanged(KRString* node, const CString& value, uintptr_t context)
{
    auto* self = reinterpret_cast<CVXScoreboard*>(context);
    if (!self) {
        KRString::DefaultSetter(node, value, 0);
        return true;
    }
    KMutexLock lock(self->m_mutex);
    KRString::DefaultSetter(node, value, 0);
    self->m_identityRequired = false;
    self->OpenConnection();
    return true;
}

void CVXScoreboard::SetEventContext(int units, uint8_t markFlag, uint8_t showNow, int mode, uint8_t flightFlag,
                                    uint8_t wholeInch, int attempt)
{
    KMutexLock lock(m_mutex);
    m_units = units;
    m_markFlag = markFlag;
    m_showNow = showNow;
    m_mode = mode;
    m_flightFlag = flightFlag;
    m_wholeInch = wholeInch;
    m_attempt = attempt;
    m_postOrder = ++m_order;
    m_link.Posted();
    m_event = nullptr;
    m_round = nullptr;
    m_flight = nullptr;
    m_lastStamp = 0;
    m_pageIndex = 0;
    m_pageItem = nullptr;
    m_converted = false;
    m_convertTime = 0;
    m_pagingStopped = false;
    m_convertPending = false;
}

void CVXScoreboard::InvalidateDisplay()
{
    KMutexLock lock(m_mutex);
    m_lastStamp = -1;
}

int CVXScoreboard::GetMode() { return m_mode; }

void CVXScoreboard::SetAthleteTimer(int low, int high, int mode)
{
    m_mode = mode;
    m_timerValue[0] = low;
    m_timerValue[1] = high;
    m_timerSet = true;
}

void CVXScoreboard::SetMessagePending(const uint8_t* pending)
{
    if (pending)
        m_messagePending = *pending;
}

void CVXScoreboard::SetNextAthlete(int reference) { m_nextAthlete = reference; }
void CVXScoreboard::SetAttemptOverride(int number) { m_attemptOverride = number; }
KSparseArray* CVXScoreboard::GetSection(int number) { return m_sections.Get(number); }
OVBPage* CVXScoreboard::GetPageItem() { return m_pageItem; }

void CVXScoreboard::GetLinkReport(ScoreboardLinkReport* report)
{
    if (!report)
        return;
    std::lock_guard<std::mutex> lock(m_reportLock);
    *report = m_report;
    report->up = m_linkUp;
}

void CVXScoreboard::KeepDeviceIdentity(const char* identity)
{
    KMutexLock lock(m_mutex);
    m_identity = identity ? identity : "";
    m_identityRequired = !m_identity.empty();
}
void CVXScoreboard::SetPageItem(OVBPage* page) { m_pageItem = page; }

bool CVXScoreboard::HasPendingOutput()
{
    KMutexLock lock(m_mutex);
    // A board with no link open takes nothing until one is, and a listen link may get no board.
    if (m_link.TakesNothing())
        return false;
    if (m_initRequested || m_messagePending || m_link.FrameUnconfirmed())
        return true;
    // A resend owes something only while there is a post or a message to show again: after the
    // boards were stopped a board back gets nothing older.
    if (m_link.OwesResend(m_event != nullptr))
        return true;
    if (!m_event || m_lastStamp == m_event->m_changeStamp)
        return false;
    return m_resultsModeNode && m_resultsModeNode->m_value != 0 && ShowsPosts();
}

void CVXScoreboard::HoldUnseen(bool hold)
{
    KMutexLock lock(m_mutex);
    m_link.Hold(hold);
}

bool CVXScoreboard::IsHeld()
{
    KMutexLock lock(m_mutex);
    return m_link.Held();
}

void CVXScoreboard::CarryShown(ScoreboardShown* shown)
{
    KMutexLock lock(m_mutex);
    if (shown)
        *shown = m_link.CarriedShown(m_linkUp);
}

void CVXScoreboard::TakeShown(const ScoreboardShown* shown)
{
    KMutexLock lock(m_mutex);
    if (shown)
        m_link.TakeShown(*shown);
}

bool CVXScoreboard::HoldsExit()
{
    KMutexLock lock(m_mutex);
    return m_link.MayTakeInTheWait() && HasPendingOutput();
}

// A result posted after the message the board showed, which it shows by its settings: a board
// back on its line gets that, not the message again.
bool CVXScoreboard::NewPostToShow() const
{
    return m_resultsModeNode && m_resultsModeNode->m_value != 0 && m_event && !m_link.ResultsBehindMessage() &&
           m_lastStamp != -1 && m_lastStamp != m_event->m_changeStamp && ShowsPosts();
}

bool CVXScoreboard::ShowsPosts() const
{
    const int allow = IntSetting(m_resultsAllowNode, -1);
    if (m_mode == ScoreboardModeResults) {
        if (allow != 0 && allow != 2)
            return false;
        const bool autoMark = BoolSetting(m_autoDisplayMarkNode);
        const bool autoNext = BoolSetting(m_autoDisplayNextNode);
        if (m_showNow == ScoreboardShowIfAutomatic)
            return autoMark || autoNext;
        return m_showNow || (autoMark && m_markFlag) || (autoNext && !m_markFlag);
    }
    return allow == 1 || allow == 2;
}

void CVXScoreboard::Close()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    if (m_transport < 0) {
        m_socket.Close();
        m_socket.CloseListener();
    } else if (m_serialPort.IsOpen()) {
        m_serialPort.Close();
    }
    m_messagePending = 0;
    m_messageNoted = false;
    NoteLinkState();
}

// ---- Scripts ----

void CVXScoreboard::ClearSections()
{
    m_pageItem = nullptr;
    m_sections.Clear();
}

void CVXScoreboard::ParseScript(const std::function<bool(CString&)>& nextLine)
{
    KMutexLock lock(m_mutex);
    m_pageItem = nullptr;
    m_sections.Parse(nextLine);
}

bool CVXScoreboard::LoadScript(bool force)
{
    if (!m_scriptNode || !m_settings)
        return false;
    const char* key = nullptr;
    int kind = 0;
    switch (m_mode) {
    case ScoreboardModeStandings:
        key = "StandingsScript";
        kind = 1;
        break;
    case ScoreboardModeResults:
        if (m_units == 0) {
            key = "MetricScript";
            kind = 2;
        } else if (m_units == 1) {
            key = "EnglishScript";
            kind = 3;
        }
        break;
    case ScoreboardModeAthleteTimer:
        key = "MetricScript";
        kind = 2;
        break;
    case ScoreboardModeNone:
        if (force) {
            key = "MetricScript";
            kind = 2;
        }
        break;
    default:
        break;
    }
    if (!key)
        return m_mode == ScoreboardModeNone;
    KRString* node = m_settings->GetStringNode(CString(key));
    if (!node)
        return m_mode == ScoreboardModeNone;
    if (m_loadedKind == kind && m_scriptFile == node->m_value)
        return m_mode == ScoreboardModeNone;
    m_scriptNode = node;
    m_scriptFile = node->m_value;
    m_loadedKind = kind;
    bool parsed = false;
    if (IsBareFileName(m_scriptFile)) {
        ScriptFile file;
        if (file.Open(m_scriptsFolder, m_scriptFile)) {
            ParseScript([&](CString& line) { return file.ReadLine(line); });
            parsed = true;
        }
    }
    return m_mode == ScoreboardModeNone || parsed;
}

// ---- Links ----

bool CVXScoreboard::IsLinkOpen() const
{
    if (m_byteSink)
        return true;
    return m_serialPort.IsOpen() || m_socket.HasDataSocket() || m_socket.HasListener();
}

void CVXScoreboard::OpenConnection()
{
    if (!m_serialPortNode)
        return;
    KMutexLock lock(m_mutex);
    const CString text = m_serialPortNode->m_value;
    CString first;
    int32_t transport = -1;
    CStringEx(text).GetField(first, 0, u',');
    CStringEx number(first);
    if (!number.ParseInt(transport, 0))
        transport = -1;
    m_transport = transport;
    LinkState::Kind kind = LinkState::Kind::OtherNetwork;
    if (transport > 0)
        kind = LinkState::Kind::Serial;
    else if (transport == 0)
        kind = LinkState::Kind::Unlinked;
    else if (transport == CWinTcpSocket::TcpClient)
        kind = LinkState::Kind::Connect;
    else if (transport == CWinTcpSocket::TcpServer)
        kind = LinkState::Kind::Listen;
    m_link.Opened(kind, m_socket.GetLinkCount());
    if (m_transport > 0)
        OpenSerialBoard(text);
    else if (OpenTransport(text) != 0 && m_transport == CWinTcpSocket::TcpServer)
        NoteListenFault();
    else if (m_transport <= 0)
        NoteReachable(); // no serial port: nothing to report
    NoteLinkState();
}

void CVXScoreboard::NoteLinkFacts()
{
    m_link.BytesTakenHere(static_cast<bool>(m_byteSink));
    if (m_serialPort.IsOpen() || m_socket.HasDataSocket() || m_socket.HasListener())
        m_link.LinkOpen();
    else
        m_link.NoLink();
    if (m_socket.GetState() == CWinTcpSocket::Connected)
        m_link.BoardConnected();
    else
        m_link.NoBoardConnected();
}

void CVXScoreboard::NoteLinkState()
{
    NoteLinkFacts();
    const bool wasUp = m_linkUp;
    m_linkUp = m_link.Up();
    if (m_linkUp && !wasUp) {
        std::lock_guard<std::mutex> lock(m_reportLock);
        ++m_report.reached;
    }
}

void CVXScoreboard::NoteReachable()
{
    std::lock_guard<std::mutex> lock(m_reportLock);
    m_report.fault = ScoreboardLinkReachable;
    m_report.found[0] = '\0';
}

// A new outage is counted when a reachable board (or one never reached) becomes unreachable.
void CVXScoreboard::NoteFault(int fault, const std::string& found)
{
    const std::string device = m_transport > 0 ? SerialDeviceShown(m_transport).string() : std::string();
    std::lock_guard<std::mutex> lock(m_reportLock);
    if (m_report.fault == ScoreboardLinkReachable)
        ++m_report.outage;
    m_report.fault = fault;
    m_report.port = std::max(m_transport, 0);
    auto copy = [](char* out, const std::string& text) {
        const size_t n = std::min(text.size(), sizeof(ScoreboardLinkReport::device) - 1);
        text.copy(out, n);
        out[n] = '\0';
    };
    copy(m_report.device, device);
    copy(m_report.identity, m_identity);
    copy(m_report.found, found);
}

void CVXScoreboard::DropSerialLink()
{
    m_serialPort.Close();
    m_link.SerialLineLost();
    m_identityRequired = !m_identity.empty();
    m_linkUp = false;
    NoteFault(static_cast<int>(SerialFailure::LineLost));
}

// A device with another identity under the board's number (adapters plugged in another order) is
// someone else's line: it is not opened, not even for a moment.
int CVXScoreboard::OpenSerialBoard(const CString& text)
{
    if (m_identityRequired) {
        const std::string found = SerialDeviceIdentity(CSerialPort::DevicePath(m_transport));
        if (!found.empty() && found != m_identity) {
            if (m_serialPort.IsOpen())
                m_serialPort.Close();
            NoteFault(ScoreboardLinkOtherDevice, found);
            return 1000;
        }
    }
    return OpenTransport(text);
}

void CVXScoreboard::KeepSerialLink()
{
    if (m_byteSink || m_transport <= 0 || !m_serialPortNode)
        return;
    if (m_serialPort.IsOpen()) {
        if (m_serialPort.IsLineLost()) {
            DropSerialLink();
        } else if (m_link.Stalled()) {
            // The failed frame goes again once the line takes bytes.
            if (m_serialPort.IsWritable()) {
                m_link.Released();
                NoteReachable();
            }
            return;
        } else {
            return;
        }
    }
    // The paging went on while the line was down: the page it is on stays across the reopening.
    OVBPage* page = m_pageItem;
    const bool opened = OpenSerialBoard(m_serialPortNode->m_value) == 0;
    m_pageItem = page;
    if (!opened)
        return;
    // The board may have been off for any number of posts: it gets the latest again, whole.
    m_link.SerialLineBack();
    m_lastTimerText.Empty();
}

namespace {

int NetworkFault(int error)
{
    switch (error) {
    case ECONNREFUSED:
        return ScoreboardLinkRefused;
    case ENETUNREACH:
    case EHOSTUNREACH:
    case EHOSTDOWN:
    case ENETDOWN:
        return ScoreboardLinkNoRoute;
    case ETIMEDOUT:
        return ScoreboardLinkTimedOut;
    default:
        return ScoreboardLinkConnectFails;
    }
}

} // namespace

void CVXScoreboard::NoteListenFault()
{
    NoteFault(m_socket.GetLastError() == EADDRINUSE ? ScoreboardLinkPortTaken : ScoreboardLinkCannotListen);
}

void CVXScoreboard::KeepNetworkLink()
{
    if (m_byteSink || m_transport >= 0)
        return;
    // The port could not be opened (another program had it): once it is free the board waits there.
    if (m_transport == CWinTcpSocket::TcpServer && !m_socket.HasListener()) {
        if (m_socket.Open(m_serialPortNode->m_value))
            NoteReachable();
        else
            NoteListenFault();
        return;
    }
    const bool up = m_socket.PollLink();
    if (up) {
        m_link.Answered(m_socket.GetLinkCount(), m_frameLink);
        NoteReachable();
        return;
    }
    m_link.PeerGone();
    if (m_transport == CWinTcpSocket::TcpServer && m_socket.HasListener() && m_link.BoardGone())
        NoteFault(ScoreboardLinkNoBoard);
    if (m_transport != CWinTcpSocket::TcpClient || !m_socket.HasDataSocket())
        return;
    m_link.AttemptStarted(m_hostTick);
    if (const int error = m_socket.GetConnectError()) {
        const int fault = NetworkFault(error);
        NoteFault(fault);
        // The wait for an answer counts from the attempt after this one.
        m_link.AttemptEnded(m_hostTick, fault != ScoreboardLinkTimedOut);
    } else if (m_link.AttemptUnanswered(m_hostTick, kConnectWaitMs)) {
        NoteFault(ScoreboardLinkTimedOut);
        m_socket.Connect(m_socket.GetPeerAddress(), m_socket.GetPeerPort());
        m_link.AttemptEnded(m_hostTick, false);
    }
}

int CVXScoreboard::OpenTransport(const CString& text)
{
    m_pageItem = nullptr;
    if (m_serialPort.IsOpen())
        m_serialPort.Close();
    m_socket.Close();
    m_socket.CloseListener();
    if (m_transport < 0)
        return m_socket.Open(text) ? 0 : 1;
    try {
        OpenSerialPortFromSettings(m_serialPort, text, false);
        m_serialPort.ClearError();
        // Reads return at once; a write the line does not take soon means a stalled board.
        m_serialPort.Set0Timeout();
        CSerialPort::Timeouts timeouts;
        m_serialPort.GetTimeouts(timeouts);
        timeouts.WriteTotalConstant = kStallWriteMs;
        m_serialPort.SetTimeouts(timeouts);
    } catch (const CSerialException& e) {
        m_serialPort.Close();
        if (m_transport > 0)
            NoteFault(static_cast<int>(e.GetFailure()));
        return 1000;
    }
    if (m_transport > 0) {
        m_identity = SerialDeviceIdentity(CSerialPort::DevicePath(m_transport));
        // A line flow control holds back from the start (the board sent XOFF before) takes
        // nothing: the board is stalled as if a write had found it so, in the same outage.
        if (m_serialPort.IsWritable()) {
            NoteReachable();
        } else {
            m_link.HeldBack();
            NoteFault(ScoreboardLinkStalled);
        }
    }
    return 0;
}

// A character goes out only on the link its frame began on: a client that reconnected, or a server
// that took a new peer, would otherwise hand the board the frame's tail without its head. The poll
// (which is where a link gets replaced) comes before the send and apart from it, so a new link is
// known before any byte of the character could reach it.
bool CVXScoreboard::SendOnFrameLink(const uint8_t* bytes, int count)
{
    m_socket.PollLink();
    return m_socket.SendOnLink(m_frameLink, bytes, count, 1000) == count;
}

void CVXScoreboard::SendText(const CString& text)
{
    for (int i = 0; i < text.GetLength(); ++i) {
        if (m_sendFailed)
            return; // the rest of a broken frame is held back for its resend
        const char16_t ch = text.GetAt(i);
        const uint8_t bytes[2] = {static_cast<uint8_t>(ch & 0xFF), static_cast<uint8_t>(ch >> 8)};
        const int count = IntSetting(m_charModeNode, 0) != 0 ? 2 : 1;
        if (m_byteSink) {
            m_byteSink(bytes, count);
        } else if (m_transport < 0) {
            if (SendOnFrameLink(bytes, count))
                m_frameBytes = true;
            else
                m_sendFailed = true;
        } else {
            SendOnSerialPort(bytes, count);
        }
    }
}

// A write the line does not take whole holds the frame back for its resend. An error from the
// line (EIO, ENXIO: the adapter pulled, the board off) closes the port rather than writing into
// a dead line for ever; KeepSerialLink opens it again.
void CVXScoreboard::SendOnSerialPort(const uint8_t* bytes, int count)
{
    if (!m_serialPort.IsOpen()) {
        m_sendFailed = true;
        return;
    }
    try {
        if (m_serialPort.Write(bytes, static_cast<size_t>(count)) != static_cast<size_t>(count)) {
            m_sendFailed = true;
            m_link.HeldBack();
            NoteFault(ScoreboardLinkStalled);
        }
    } catch (const CSerialException&) {
        DropSerialLink();
        m_sendFailed = true;
    }
}

// ---- Update cycle ----

void CVXScoreboard::Update()
{
    KMutexLock lock(m_mutex);
    if (!lock.Held())
        return;
    if (m_messagePending && !m_messageNoted) {
        m_messageNoted = true;
        m_messageOrder = ++m_order;
    }
    KeepSerialLink();
    KeepNetworkLink();
    NoteLinkFacts();
    UpdateOnLink();
    NoteLinkState();
}

void CVXScoreboard::UpdateOnLink()
{
    const bool away = m_link.Away();
    if (!away && (!m_link.Writable() || m_link.Stalled()))
        return;
    const uint32_t delay = static_cast<uint32_t>(IntSetting(m_minUpdateDelayNode, 0));
    if (delay > 0) {
        if (m_hostTick - m_updateStamp < delay)
            return;
        m_updateStamp = m_hostTick;
    }
    if (away) {
        PageUnseen();
        return;
    }
    // A network link is polled again first: a client may have reconnected, a server taken a newer
    // board.
    if (m_transport < 0 && !m_byteSink) {
        m_socket.PollLink();
        NoteLinkFacts();
    }
    if (m_link.Up())
        m_link.StartResend();
    // The frame of this update goes on the link that is up now, or not at all.
    m_sendFailed = false;
    m_frameBytes = false;
    m_frameLink = m_socket.GetLinkCount();
    try {
        // An initialisation that waited for the line took its update unseen, as the boards that
        // stayed had it: this update goes on to what it brings them, which may be a post of its own.
        bool initOnly = false;
        if (m_initRequested) {
            initOnly = !m_link.InitTakenUnseen();
            LoadScript(true);
            SendInitialization();
            if (!m_sendFailed) {
                m_initRequested = 0;
                m_link.InitSent();
            }
        }
        // Otherwise the initialisation is all of this update.
        if (!initOnly && !m_sendFailed)
            SendWhatTheUpdateBrings();
    } catch (const KX&) {
    }
    if (m_sendFailed)
        m_link.Missed();
    // Whether the peer had it shows only once the link is polled again.
    else if (m_frameBytes && CWinTcpSocket::IsStreamType(m_transport))
        m_link.FrameWent();
    if (m_transport == CWinTcpSocket::Udp && !m_byteSink && (m_frameBytes || m_sendFailed))
        m_link.DatagramsTaken(!m_sendFailed);
}

// The message, the results or the athlete timer, as the board's settings and requests have it.
void CVXScoreboard::SendWhatTheUpdateBrings()
{
    if (m_messagePending || (m_link.ReshowPending() && m_link.ShowsMessage() && !NewPostToShow())) {
        m_mode = ScoreboardModeResults;
        LoadScript(false);
        SendMessage(0, -1);
        if (!m_sendFailed) {
            MessageShown();
            // The link may have come up within this update: the board has whole what a resend
            // would give it again.
            m_link.ResendDone();
        }
    } else if (m_resultsModeNode && m_resultsModeNode->m_value != 0) {
        LoadScript(false);
        if (ShowsPosts())
            PageResults();
        else if (m_link.ReshowPending())
            ReshowShownPost();
    } else if (BoolSetting(m_athleteTimerNode)) {
        LoadScript(false);
        SendTimer();
        if (m_sendFailed)
            m_lastTimerText.Empty(); // so that the same time goes out again
    }
}

// A board whose line is down or stalled (a network board: not connected) pages on unseen, as the
// boards that stayed do, so that it comes back on the page they show and turns pages with them.
// An initialisation waits for the line and takes one update unseen, as on the boards that stayed,
// and the paging goes on after it: the board back gets the initialisation first, then what they
// show.
// A message counts as shown, as on the boards that stayed: their next page turn covers it.
void CVXScoreboard::PageUnseen()
{
    if (!m_resultsModeNode || m_resultsModeNode->m_value == 0)
        return;
    if (m_initRequested && m_link.TakeInitUnseen())
        return;
    m_link.BeginUnseen();
    try {
        if (m_messagePending) {
            m_mode = ScoreboardModeResults;
            LoadScript(false);
            MessageShown();
            // Counted as shown, so it is still to be shown once the board is back.
            m_link.Missed();
        } else {
            LoadScript(false);
            if (ShowsPosts())
                PageResults();
        }
    } catch (const KX&) {
    }
    m_link.EndUnseen();
}

void CVXScoreboard::MessageShown()
{
    // A board that was away ends on the message, not on the result posted before it.
    bool afterTheResult = m_link.ResultsBehindMessage();
    if (m_messagePending) {
        m_messagePending = 0;
        m_messageNoted = false;
        afterTheResult = m_messageOrder > m_postOrder;
    }
    m_link.MessageShown(afterTheResult);
}
