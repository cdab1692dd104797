// The scoreboard driver as the host sees it. The host keeps the objects in a KList, calls the
// virtual operations below in their slot order, and writes the members of the host-side block
// directly inside its cycle, under its lock. The plug-in's driver derives from this class and adds
// everything else after it.
#pragma once

#include <cstdint>

#include "foundation/CSortedArray.h"
#include "foundation/KList.h"

class CVXEvent;
class CVXFlight;
class CVXRound;
class KRBool;
class KRGroup;
class KRInt;
class KSparseArray;
class OVBPage;

// Mode of a scoreboard object and kind of a snapshot.
enum ScoreboardMode : int {
    ScoreboardModeNone = 0,
    ScoreboardModeStandings = 1,
    ScoreboardModeResults = 2,
    ScoreboardModeAthleteTimer = 3,
};

// The show-now byte of a post: whether a board shows it at once or as its own settings say (Auto
// Display Mark for a new mark, Auto Display Next otherwise).
enum ScoreboardShowNow : uint8_t {
    ScoreboardShowBySettings = 0,
    ScoreboardShowAtOnce = 1,
    // At once on a board that shows posts by itself (Auto Display Mark or Next); a board that shows
    // results only when it is sent them keeps what it shows.
    ScoreboardShowIfAutomatic = 2,
};

// Why a board cannot be reached. The serial port's failures keep their SerialFailure values
// (NoDevice 1 ... Other 7); the others are the board's own.
enum ScoreboardLinkFault : int {
    ScoreboardLinkReachable = 0,
    ScoreboardLinkOtherDevice = 100, // another adapter is under the board's COM number now
    ScoreboardLinkStalled = 101,     // the line takes nothing (flow control holds it back)
    // A network board the program connects to:
    ScoreboardLinkRefused = 102,      // the peer refuses the connection
    ScoreboardLinkNoRoute = 103,      // no route to the peer's address
    ScoreboardLinkTimedOut = 104,     // the peer does not answer
    ScoreboardLinkConnectFails = 105, // the connection fails otherwise
    // A board on a listen link: the board that connected went, and none is connected now.
    ScoreboardLinkNoBoard = 106,
    // A listen link whose port cannot be opened: another program listens there, or the system
    // refuses the port. The board tries it again each cycle.
    ScoreboardLinkPortTaken = 107,
    ScoreboardLinkCannotListen = 108,
};

// A board's link as the host's UI side sees it: copied out under the board's own small lock,
// never while the board writes.
struct ScoreboardLinkReport {
    bool up = false;       // bytes sent now reach the board
    int port = 0;          // COM number of a serial board, 0 for none or a network link (its
                           // address is in its link text)
    int fault = ScoreboardLinkReachable;
    unsigned outage = 0;   // counts the times the board became unreachable (0: never)
    unsigned reached = 0;  // counts the times the link came up (0: the board was never reached)
    char device[256] = {};   // the device the COM number reaches now
    char identity[256] = {}; // the device the board had and looks for (SerialDeviceIdentity)
    char found[256] = {};    // the identity found under its number instead (ScoreboardLinkOtherDevice)
};

// What a board showed and owed when its host went, as one value: made by the board of the host
// that goes, taken by the board built again in its place.
struct ScoreboardShown {
    // Not reached (out, or back and not yet sent what it missed): it is handed the posts again as a
    // board that is out takes them.
    bool owes = false;
    // The page its paging had reached on the results it shows last, when it owes.
    bool hasPage = false;
    int pageIndex = -1;
    int pageNumber = -1;
};

class CVXScoreboardBase : public KListItem {
public:
    CVXScoreboardBase() = default;
    CVXScoreboardBase(const CVXScoreboardBase&) = delete;
    CVXScoreboardBase& operator=(const CVXScoreboardBase&) = delete;

    // Slots after those of KListItem, in this order.
    virtual bool Init(KRGroup* settings) = 0;
    virtual void Update() = 0;
    virtual void SetEventContext(int units, uint8_t markFlag, uint8_t showNow, int mode, uint8_t flightFlag,
                                 uint8_t wholeInch, int attempt) = 0;
    virtual void InvalidateDisplay() = 0;
    virtual int GetMode() = 0;
    virtual void SetAthleteTimer(int low, int high, int mode) = 0;
    virtual void SendMessageLines(int first, int count, int section) = 0;
    virtual void SetMessagePending(const uint8_t* pending) = 0;
    virtual void SetNextAthlete(int reference) = 0;
    virtual void SetAttemptOverride(int number) = 0;
    virtual KSparseArray* GetSection(int number) = 0;
    virtual void Close() = 0;
    virtual void SendInitialization() = 0;
    virtual void SendSection(int number) = 0;
    virtual OVBPage* GetPageItem() = 0;
    virtual void SetPageItem(OVBPage* page) = 0;
    // The link's state and, while it is down, why; answers at once from any thread. Up: bytes sent
    // now reach the board (the serial port open and taking bytes, a TCP link connected, the UDP
    // socket open).
    virtual void GetLinkReport(ScoreboardLinkReport* report) = 0;
    // The device a board built again must find under its number before it opens it (the identity
    // its predecessor had); empty or null: whatever is there.
    virtual void KeepDeviceIdentity(const char* identity) = 0;
    // Whether the next updates have something to send that this board has not had yet: a request,
    // a frame that failed, or a post it shows. Asked under the host's lock.
    virtual bool HasPendingOutput() = 0;
    // Whether an exit waits for this board: it has output pending that its link may still take in
    // the wait. Asked under the host's lock.
    virtual bool HoldsExit() = 0;
    // While held, the updates take what they are handed unseen, as on a board that is out: a host
    // built again hands a board that was out (or back, not yet sent what it was owed) the posts its
    // predecessor had taken. Let go, the board owes again the latest it took that way.
    virtual void HoldUnseen(bool hold) = 0;
    // What it showed and owed, for the board built again in its place: whether it was reached,
    // and the page its paging had reached on the results it shows (or took unseen) last.
    virtual void CarryShown(ScoreboardShown* shown) = 0;
    // What its predecessor showed and owed: one that owed is held, on the page the predecessor had
    // reached, and once let go shows again what it took unseen there.
    virtual void TakeShown(const ScoreboardShown* shown) = 0;
    // Whether it is held (HoldUnseen): the board alone keeps the word of it.
    virtual bool IsHeld() = 0;

    // ---- Host side: written by the host inside its cycle, under the host mutex. ----
    uint32_t m_hostTick = 0;
    uint8_t m_initRequested = 0;
    uint8_t m_messagePending = 0;
    CVXEvent* m_event = nullptr;
    CVXRound* m_round = nullptr;
    CVXFlight* m_flight = nullptr;
    CSortedArray<int> m_athleteRefs;
    KRInt* m_resultsModeNode = nullptr;
    KRInt* m_resultsAllowNode = nullptr;
    KRBool* m_athleteTimerNode = nullptr;
    // ---- End of the host side. ----
};
