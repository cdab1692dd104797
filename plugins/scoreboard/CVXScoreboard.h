// The scoreboard driver of the plug-in. The host sees only its base (plugins/api/ScoreboardDriver.h):
// the virtual slots and the host-side block; everything declared here is the plug-in's own.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "foundation/CSerialPort.h"
#include "foundation/CSortedArray.h"
#include "foundation/CString.h"
#include "foundation/CWinTcpSocket.h"
#include "foundation/KList.h"
#include "foundation/KMutex.h"
#include "plugins/api/PluginExports.h"
#include "plugins/api/ScoreboardDriver.h"
#include "plugins/scoreboard/OVBScript.h"
#include "plugins/scoreboard/ScoreboardLinkState.h"

class CAthlete;
class CScoreboardHost;
class CVXEvent;
class CVXFlight;
class CVXRound;
class KRBool;
class KRGroup;
class KRInt;
class KRString;
class MessageText;

// Record kinds of script lines.
enum OVBRecordKind : int {
    OVBKindInitialization = 16,
    OVBKindAthleteTimer = 17,
    OVBKindNothing = 18,
    OVBKindEvent = 19,
    OVBKindAthlete = 20,
    OVBKindHeaderTrailer = 21,
    OVBKindMessage = 22,
    OVBKindNothingToo = 23,
};

// What one page is rendered with.
struct OVBRenderContext {
    OVBPage* page = nullptr;
    int kind = 0;
    CVXEvent* event = nullptr;
    CVXRound* round = nullptr;
    CVXFlight* flight = nullptr;
    CAthlete* athlete = nullptr;
    CAthlete* next = nullptr;
    bool hasTimer = false;
    int64_t timerValue = 0;
    MessageText* message = nullptr;
    int units = -1;
    int attempt = -1;
};

class CVXScoreboard : public CVXScoreboardBase, public CVXScoreboardRendering {
public:
    CVXScoreboard(KRGroup* root, const CString& scriptsFolder, CScoreboardHost* host);
    CVXScoreboard(const CVXScoreboard&) = delete;
    CVXScoreboard& operator=(const CVXScoreboard&) = delete;
    ~CVXScoreboard() override;

    bool Init(KRGroup* settings) override;
    void Update() override;
    void SetEventContext(int units, uint8_t markFlag, uint8_t showNow, int mode, uint8_t flightFlag, uint8_t wholeInch,
                         int attempt) override;
    void InvalidateDisplay() override;
    int GetMode() override;
    void SetAthleteTimer(int low, int high, int mode) override;
    void SendMessageLines(int first, int count, int section) override;
    void SetMessagePending(const uint8_t* pending) override;
    void SetNextAthlete(int reference) override;
    void SetAttemptOverride(int number) override;
    KSparseArray* GetSection(int number) override;
    void Close() override;
    void SendInitialization() override;
    void SendSection(int number) override;
    OVBPage* GetPageItem() override;
    void SetPageItem(OVBPage* page) override;
    void GetLinkReport(ScoreboardLinkReport* report) override;
    void KeepDeviceIdentity(const char* identity) override;
    bool HasPendingOutput() override;
    bool HoldsExit() override;
    void HoldUnseen(bool hold) override;
    void CarryShown(ScoreboardShown* shown) override;
    void TakeShown(const ScoreboardShown* shown) override;
    bool IsHeld() override;

    // Script handling.
    bool LoadScript(bool force);
    // Reads the lines of an open script; a read error leaves what was parsed, without fallbacks.
    void ParseScript(const std::function<bool(CString&)>& nextLine);
    void ClearSections();

    // Output.
    void OpenConnection();
    int OpenTransport(const CString& text);
    void SendText(const CString& text);
    void PageResults();
    void SendAthleteLines(const CSortedArray<int>& refs, int first, int rows, int limit, int attempt, OVBPage* page);
    void SendMessage(int first, int count);
    void SendHeaderTrailer(int section);
    void SendTimer();

    // Rendering.
    void RenderPage(const OVBRenderContext& context);
    void MarkText(const OVBRenderContext& context, CAthlete* athlete, int units, int attempt, bool converted,
                  bool blank, bool codes, bool list, CString& out);
    void HeightCodesText(const OVBRenderContext& context, CAthlete* athlete, int attempt, CString& out);
    void WindText(const OVBRenderContext& context, CAthlete* athlete, int attempt, bool list, CString& out);
    void ApplyControlCodes(const CString& input, CString& output);

    // Setters installed on the host's nodes.
    static bool OnScriptKeyChanged(KRString* node, const CString& value, uintptr_t context);
    static bool OnSerialPortChanged(KRString* node, const CString& value, uintptr_t context);

    // True when a link is open (or a byte sink replaces it).
    bool IsLinkOpen() const;
    // A serial board whose port is not open (lost, or absent at start) tries to open it again at
    // every update; a line found lost is closed first, and a line that took nothing is left alone
    // until it takes bytes again.
    void KeepSerialLink();
    // Closes a serial port whose line is gone; from then on only the device it had is opened again.
    void DropSerialLink();
    // A write the line does not take within this time means the board stopped reading (flow
    // control holds the line back): the frame fails and the board counts as not reachable.
    static constexpr uint32_t kStallWriteMs = 250;
    // A board the program connects to over the network: an attempt the system ends (refused, no
    // route, timed out) is an outage, and so is a link not up for kConnectWaitMs of host ticks,
    // told like a serial board's; the socket keeps trying, and the board counts as back once it
    // is connected. An attempt unanswered for that wait is given up for a fresh one: the system
    // would keep it for minutes, asking again ever more rarely, and a board switched on again
    // would stay dark until its next try.
    void KeepNetworkLink();
    static constexpr uint32_t kConnectWaitMs = 5000;

    CScoreboardHost* m_host = nullptr;
    CString m_scriptsFolder;
    KRGroup* m_settings = nullptr;
    KMutex m_mutex;

    OVBSections m_sections;
    KRString* m_scriptNode = nullptr;
    CString m_scriptFile;
    int m_loadedKind = 0;
    KRString* m_metricScriptNode = nullptr;
    KRString* m_englishScriptNode = nullptr;
    KRString* m_standingsScriptNode = nullptr;

    KRString* m_serialPortNode = nullptr;
    int m_transport = 0;
    CSerialPort m_serialPort;
    CWinTcpSocket m_socket;
    std::atomic<bool> m_linkUp{false}; // the report's up, set under the object mutex
    std::string m_identity;        // the device the serial port had when it last opened
    bool m_identityRequired = false; // only a device with m_identity is opened (after a loss)
    // Why the board is not reachable, for the UI thread; its lock is never held across a write.
    mutable std::mutex m_reportLock;
    ScoreboardLinkReport m_report;
    // Posts and message requests in the order they came, so a board that was away ends on the
    // later one.
    unsigned m_order = 0;
    unsigned m_postOrder = 0;
    unsigned m_messageOrder = 0;
    bool m_messageNoted = false;

    KRInt* m_charModeNode = nullptr;
    KRInt* m_minUpdateDelayNode = nullptr;
    KRInt* m_pageModeNode = nullptr;
    KRInt* m_pageSizeNode = nullptr;
    KRInt* m_pageMaxNode = nullptr;
    KRInt* m_pageTimeNode = nullptr;
    KRBool* m_includeFirstNode = nullptr;
    KRBool* m_affilAbbrNode = nullptr;
    KRBool* m_autoDisplayMarkNode = nullptr;
    KRBool* m_autoDisplayNextNode = nullptr;
    KRBool* m_autoConvertNode = nullptr;
    KRInt* m_autoConvertWaitTimeNode = nullptr;
    KRBool* m_outputValidSimNode = nullptr;

    int m_lastStamp = 0;
    int m_section = -1;
    OVBPage* m_pageItem = nullptr;
    uint32_t m_nextPageTime = 0;
    bool m_converted = false;
    uint32_t m_convertTime = 0;
    bool m_pagingStopped = false;
    bool m_convertPending = false;
    uint32_t m_updateStamp = 0;

    int32_t m_registers[10] = {};

    int m_timerValue[2] = {0, 0};
    bool m_timerSet = false;
    CString m_lastTimerText;

    CString m_officialText;
    CString m_unofficialText;
    CString m_foulText;
    CString m_noShowText;
    CString m_noHeightText;
    CString m_noMarkText;
    CString m_makeText;
    CString m_missText;
    CString m_passText;
    CString m_noWindText;

    // The setters found on the four nodes before ours went on, given back when the object goes (the
    // program's own default function, not this module's copy of it).
    struct SavedSetter {
        KRString* node = nullptr;
        bool (*setter)(KRString*, const CString&, uintptr_t) = nullptr;
        uintptr_t context = 0;
    };
    SavedSetter m_savedSetters[4];

    // What one update sends is one frame. A frame that cannot wholly reach the board (a character
    // that did not go out, or the link replaced while it went) stops there and is sent again whole
    // once the link is back: the board never gets a frame's tail without its head.
    bool m_sendFailed = false;
    unsigned m_frameLink = 0; // the socket's link count when the frame began
    bool m_frameBytes = false; // a byte of the frame went out on the network link

    // The results a frame is rendered from and the ones kept with the link (ScoreboardLinkState.h).
    using PostState = ScoreboardPostState;
    using ShownPost = ScoreboardShownPost;
    using LinkState = ScoreboardLinkState;
    LinkState m_link;
    // Tests and measurements may take the bytes here instead of a link.
    std::function<void(const uint8_t* bytes, int count)> m_byteSink;

private:
    int IntSetting(KRInt* node, int fallback) const;
    bool BoolSetting(KRBool* node) const;
    CString ConfigText(const char* path, const char* fallback) const;
    void FieldValue(const OVBRenderContext& context, int kind, int field, CString& value);
    void AthleteField(const OVBRenderContext& context, int field, CString& value);
    void NextAthleteField(const OVBRenderContext& context, CAthlete& next, int field, CString& value);
    void ShownAthleteField(const OVBRenderContext& context, CAthlete& a, int field, CString& value);
    void AttemptNumberText(const OVBRenderContext& context, CAthlete& a, CString& value);
    void MarkListText(const OVBRenderContext& context, CAthlete& a, CString& value);
    void WindListText(const OVBRenderContext& context, CAthlete& a, CString& value);
    void EventField(const OVBRenderContext& context, int field, CString& value);
    void FormatValue(const OVBRenderContext& context, double value, int units, bool converted, bool list, CString& out);
    void SendPage(int section, OVBPage* page, int kind);
    void InstallSetter(int slot, KRString* node, bool (*setter)(KRString*, const CString&, uintptr_t));
    void RestoreSetters();
    bool Started() const;
    bool FirstShownMarkRefuses() const;
    // Whether the board shows the results or standings it was handed, by its settings and the post's flags.
    bool ShowsPosts() const;
    bool NewPostToShow() const;
    void SwitchUnits();
    bool SendOnFrameLink(const uint8_t* bytes, int count);
    void SendOnSerialPort(const uint8_t* bytes, int count);
    void NoteLinkState();
    // Tells the link's state what the port and the socket are now.
    void NoteLinkFacts();
    void UpdateOnLink();
    void SendWhatTheUpdateBrings();
    void PageUnseen();
    void MessageShown();
    // Opens the serial port of the setting unless another device is under its number.
    int OpenSerialBoard(const CString& text);
    void NoteReachable();
    void NoteFault(int fault, const std::string& found = std::string());
    // The listen link's port could not be opened: why, as the socket said.
    void NoteListenFault();

    // The steps of one paging pass.
    struct PagingPass;
    int ResultsBody() const;
    void RestorePage(const PagingPass& pass);
    int PagingLimit() const;
    void ArmConversion(const PagingPass& pass);
    void PageUntimed(PagingPass& pass, int stamp);
    void PageTimed(PagingPass& pass, int stamp);
    bool ConvertAtLastPage(PagingPass& pass, bool converting, OVBPage*& nextPage);
    void TurnPage(const PagingPass& pass, OVBPage* nextPage, int limit);
    void SendResults(PagingPass& pass);
    void SendResultsFrame(int body);
    PostState CurrentPostState() const;
    void SetPostState(const PostState& state);
    void KeepShownPost();
    // A board back on its line whose latest post is not for it: it gets what it showed before.
    void ReshowShownPost();

    KRGroup* m_root = nullptr;
};

// The module's configuration root, set by every CreateScoreboard.
extern KRGroup* theScoreboardRoot;
