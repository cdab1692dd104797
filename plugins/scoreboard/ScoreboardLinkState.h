// A board's link as one state, and the results it keeps with it: what the board showed last
// and what it was rendered with, so a board back on its line gets it again.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/CSortedArray.h"
#include "plugins/api/ScoreboardDriver.h"

class CVXEvent;
class CVXFlight;
class CVXRound;

// Everything a results frame is rendered with besides the post's copies the host hands over: a
// board keeps it whole with what it showed, so a field added here goes with it.
struct CVXScoreboardRendering {
    int m_units = 0;
    uint8_t m_markFlag = 0;
    uint8_t m_showNow = 0;
    int m_mode = ScoreboardModeNone;
    uint8_t m_flightFlag = 0;
    uint8_t m_wholeInch = 0;
    int m_attempt = 0;
    int m_nextAthlete = -1;
    int m_attemptOverride = 0;
    int m_pageIndex = -1;
};

// What a results frame is rendered from: the post's event, round, flight and athletes (not
// owned) and the context it came with.
struct ScoreboardPostState {
    CVXEvent* event = nullptr;
    CVXRound* round = nullptr;
    CVXFlight* flight = nullptr;
    CSortedArray<int> refs;
    CVXScoreboardRendering rendering;
};

// The results the board last showed or was due to show, with what they were rendered by: a board
// back on its line gets them again, also when the posts after them were not for it (a new mark
// on a board that shows marks only when they are sent). Its own copies, as the host frees a
// snapshot once a later post replaces it.
struct ScoreboardShownPost {
    std::unique_ptr<CVXEvent> event;
    std::unique_ptr<CVXRound> round;
    std::unique_ptr<CVXFlight> flight;
    ScoreboardPostState state; // pointing at the copies above
    int pageNumber = -1; // the page of the section it was on, when it had one

    ScoreboardShownPost();
    ~ScoreboardShownPost();
};

// A board's link as one state, the same on every transport: out or not and why (the report
// holds the fault and counts the outages, which the host tells once each), what the board
// showed last, and what it still owes once it takes bytes again. Every change is one of the
// moves below; the questions the updates and the exit ask are answered here.
class ScoreboardLinkState {
public:
    // What the board's setting makes of its link (Unlinked: `<none>`).
    enum class Kind { Unlinked, Serial, Connect, Listen, OtherNetwork };

    // ---- Moves ----
    // The link (re)opened from its setting: nothing found out on it yet.
    void Opened(Kind kind, unsigned linkCount)
    {
        m_kind = kind;
        m_stalled = false;
        m_downNoted = false;
        m_openedLink = linkCount;
    }
    // What the link is now, as the driver finds it after every step that may change it: nothing
    // open on it (a `<none>` link, a serial port closed or never opened, a network link that
    // could not be opened) or something open, and on a network link a board connected or not.
    void NoLink() { m_open = false; }
    void LinkOpen() { m_open = true; }
    void BoardConnected() { m_connected = true; }
    void NoBoardConnected() { m_connected = false; }
    // Tests and measurements take the bytes in place of the link, or give it back.
    void BytesTakenHere(bool here) { m_bytesTakenHere = here; }
    // The serial line took nothing (flow control holds it back): no output until it takes
    // bytes again; the frame that failed goes again then.
    void HeldBack() { m_stalled = true; }
    // The held line takes bytes again.
    void Released() { m_stalled = false; }
    // The serial line is gone: its port closed, to be opened again.
    void SerialLineLost()
    {
        m_stalled = false;
        m_open = false;
    }
    // A serial line opened again: the board may have been off for any number of posts, so it
    // gets the latest again, whole.
    void SerialLineBack() { m_resendPending = true; }
    // A network link found up, on the socket's link number `link`: another connection than the
    // one the board last had may have lost what it showed (switched off, or another board
    // connected), so it gets the latest again; a frame sent on this link met no closed link
    // since, so it arrived.
    void Answered(unsigned link, unsigned frameLink)
    {
        if (link != m_reachedLink) {
            if (m_reachedLink != 0 && ShowsSomething())
                m_resendPending = true;
            m_reachedLink = link;
        }
        if (m_frameUnconfirmed && frameLink == link)
            m_frameUnconfirmed = false;
        m_downNoted = false;
        m_turnedAway = false;
    }
    // A network link found down: a frame it took just before it went is owed again (the board
    // may never have had it).
    void PeerGone()
    {
        if (m_frameUnconfirmed) {
            m_frameUnconfirmed = false;
            m_resendPending = true;
        }
    }
    // A connection attempt under way: the wait for an answer starts unless it runs already.
    void AttemptStarted(uint32_t tick)
    {
        if (!m_downNoted) {
            m_downNoted = true;
            m_downSince = tick;
        }
    }
    // An attempt ended (refused: the board said no; timed out: it may still answer), or a fresh
    // one began because the last went unanswered: the wait counts from now.
    void AttemptEnded(uint32_t tick, bool refused)
    {
        m_downSince = tick;
        m_turnedAway = refused;
    }
    // A datagram frame went whole, or met no one (refused).
    void DatagramsTaken(bool taken) { m_turnedAway = !taken; }
    // A post came: the result is the board's latest, not one behind the message.
    void Posted() { m_resultsBehindMessage = false; }
    // Held (the host hands it what it is owed: taken as while away) or let go: it shows again
    // what it took unseen, on the page the boards that stayed reached; a board that took
    // nothing owes nothing.
    void Hold(bool hold)
    {
        const bool wasHeld = m_held;
        m_held = hold;
        if (!wasHeld || hold)
            return;
        if (m_keptPage && m_shownPost) {
            m_shownPost->state.rendering.m_pageIndex = m_keptPageIndex;
            m_shownPost->pageNumber = m_keptPageNumber;
        }
        m_keptPage = false;
        if (ShowsSomething())
            m_resendPending = true;
    }
    // What its predecessor showed and owed: one that owed is held (the host hands it what the
    // predecessor was handed, taken as while away), on the page the predecessor's paging had
    // reached.
    void TakeShown(const ScoreboardShown& shown)
    {
        if (!shown.owes || m_held)
            return;
        Hold(true);
        if (shown.hasPage) {
            m_keptPage = true;
            m_keptPageIndex = shown.pageIndex;
            m_keptPageNumber = shown.pageNumber;
        }
    }
    // An update while the board is away: what it takes is taken unseen.
    void BeginUnseen() { m_unseen = true; }
    void EndUnseen() { m_unseen = false; }
    // The initialisation waiting for the line takes this update unseen, as on the boards that
    // stayed: true when it does (the first update only).
    bool TakeInitUnseen()
    {
        if (m_initTakenUnseen)
            return false;
        m_initTakenUnseen = true;
        return true;
    }
    // The initialisation went out.
    void InitSent() { m_initTakenUnseen = false; }
    // Taken unseen, or a frame of it failed: still to be shown once the board is back.
    void Missed() { m_resendPending = true; }
    // An update on a link up: a resend owed is this update's, once, on the page it is on.
    void StartResend()
    {
        if (m_resendPending) {
            m_resendPending = false;
            m_reshowPending = true;
        }
    }
    // A frame went whole on a stream link: whether the peer had it shows only once the link is
    // polled again.
    void FrameWent() { m_frameUnconfirmed = true; }
    // The message shown (or taken as shown, unseen); behindResults: it came after the latest
    // result, which the board does not show over it.
    void MessageShown(bool afterTheResult)
    {
        m_resultsBehindMessage = afterTheResult;
        m_reshowPending = false;
        m_showsMessage = true;
    }
    // Shown whole: a resend owed from a link that came up within this update has nothing to add.
    void ResendDone() { m_resendPending = false; }
    // A result the board shows (or takes unseen), unless taken as shown behind the message.
    void ResultShown() { m_showsMessage = false; }
    // The result behind the message was taken: true when there was one.
    bool TakeResultsBehindMessage()
    {
        const bool behind = m_resultsBehindMessage;
        m_resultsBehindMessage = false;
        return behind;
    }
    // The resend of this update: true when there was one.
    bool TakeReshow()
    {
        const bool reshow = m_reshowPending;
        m_reshowPending = false;
        return reshow;
    }
    // What it shows now kept, with the page it is on.
    void KeepShown(std::unique_ptr<ScoreboardShownPost> post) { m_shownPost = std::move(post); }
    void ShownOnPage(int index, int number)
    {
        m_shownPost->state.rendering.m_pageIndex = index;
        m_shownPost->pageNumber = number;
    }

    // ---- Questions ----
    // Something takes the bytes written now: a link open, or the bytes taken here.
    bool Writable() const { return m_bytesTakenHere || m_open; }
    // The board takes nothing now (its serial line down or held back, its stream link not
    // connected) or is held: what it is handed is taken unseen.
    bool Away() const
    {
        if (m_held)
            return true;
        if (m_bytesTakenHere)
            return false;
        if (m_kind == Kind::Serial)
            return !m_open || m_stalled;
        return (m_kind == Kind::Connect || m_kind == Kind::Listen) && !m_connected;
    }
    // Bytes sent now reach the board: the serial line open and taking bytes, a network link
    // connected.
    bool Up() const
    {
        if (m_bytesTakenHere)
            return true;
        if (IsNetwork())
            return m_connected;
        return m_open && !m_stalled;
    }
    // Nobody waits for it, whatever it owes: no link open (its link `<none>`, as the Scoreboard
    // page's New leaves it, a serial line down, a network link that could not be opened), or a
    // listen link with no board connected, where none may come.
    bool TakesNothing() const
    {
        if (m_bytesTakenHere)
            return false;
        return !m_open || (m_kind == Kind::Listen && !m_connected);
    }
    // An exit waits for it: it may take what it owes in the wait. A board whose side says no
    // (a connection refused, a datagram no one receives) takes nothing in that time; one that
    // does not answer yet may still take it.
    bool MayTakeInTheWait() const { return !(IsNetwork() && !m_bytesTakenHere && m_turnedAway); }
    // The serial line takes nothing now.
    bool Stalled() const { return m_stalled; }
    bool Held() const { return m_held; }
    bool Unseen() const { return m_unseen; }
    // The board's side said no: its connection refused or unroutable, or a datagram of it
    // received by no one. It takes nothing until it answers, so nothing waits for it.
    bool TurnedAway() const { return m_turnedAway; }
    // A listen board with no board connected now, where one had connected since the link was
    // opened: it is out. One that never came may yet come and is not out.
    bool BoardGone() const { return m_reachedLink > m_openedLink; }
    // The attempt under way went unanswered for the whole wait.
    bool AttemptUnanswered(uint32_t tick, uint32_t waitMs) const
    {
        return m_downNoted && tick - m_downSince >= waitMs;
    }
    // An initialisation waiting for the line took its update unseen.
    bool InitTakenUnseen() const { return m_initTakenUnseen; }
    // What it owes: a network frame whose arrival is not known yet, or the latest again (a
    // frame failed, a new link) while there is something to show again (hasPost: the host has
    // a post for it; after the boards were stopped a board back gets nothing older).
    bool FrameUnconfirmed() const { return m_frameUnconfirmed; }
    bool ResendPending() const { return m_resendPending; }
    bool OwesResend(bool hasPost) const { return m_resendPending && (hasPost || m_showsMessage); }
    bool ReshowPending() const { return m_reshowPending; }
    // What it showed last: the message, or else the results kept here.
    bool ShowsMessage() const { return m_showsMessage; }
    bool ResultsBehindMessage() const { return m_resultsBehindMessage; }
    const ScoreboardShownPost* Shown() const { return m_shownPost.get(); }
    // What it showed and owed, for the board built again in its place; up: bytes sent now
    // reach it.
    ScoreboardShown CarriedShown(bool up) const
    {
        ScoreboardShown shown;
        shown.owes = !up;
        if (shown.owes && m_shownPost) {
            shown.hasPage = true;
            shown.pageIndex = m_shownPost->state.rendering.m_pageIndex;
            shown.pageNumber = m_shownPost->pageNumber;
        }
        return shown;
    }
    bool ShowsSomething() const { return m_shownPost || m_showsMessage; }

private:
    bool IsNetwork() const
    {
        return m_kind == Kind::Connect || m_kind == Kind::Listen || m_kind == Kind::OtherNetwork;
    }

    Kind m_kind = Kind::Unlinked;
    bool m_open = false;           // something open on the link (port, socket or listener)
    bool m_connected = false;      // a network link: a board connected
    bool m_bytesTakenHere = false; // a byte sink in place of the link
    bool m_stalled = false;
    bool m_downNoted = false;   // a network link found down at m_downSince (host ticks)
    uint32_t m_downSince = 0;   // also: when the connection attempt under way began
    unsigned m_reachedLink = 0; // the socket's link count when the board was last found connected
    bool m_turnedAway = false;
    bool m_unseen = false;      // the paging runs while the board is away: nothing is written
    bool m_held = false;
    bool m_keptPage = false;
    int m_keptPageIndex = -1;
    int m_keptPageNumber = -1;
    bool m_initTakenUnseen = false;
    bool m_showsMessage = false;
    std::unique_ptr<ScoreboardShownPost> m_shownPost;
    bool m_resendPending = false;        // the latest again, whole: a frame failed, or a new link
    bool m_reshowPending = false;        // this update: the page the paging is on, once, unturned
    bool m_resultsBehindMessage = false; // the result pending was posted before the message sent
    bool m_frameUnconfirmed = false;     // a network frame went out; its link not polled since
    unsigned m_openedLink = 0; // the socket's link count when the link was last opened
};
