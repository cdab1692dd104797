// What the official learns about a scoreboard that cannot be reached: the short reason the
// preferences show beside "Not Running", and the box a post raises once per outage, naming the
// board, its port and device (a network board: its address and port) and why, as the station's
// box does.
#pragma once

#include "foundation/CString.h"
#include "links/CScoreboards.h"

// A word or two the Status column holds: "in use", "no device", ...; empty while the board is
// reachable.
CString ScoreboardFaultReason(const ScoreboardLinkReport& report);

// The box's text for one board.
CString ScoreboardUnreachableText(const UnreachableBoard& board);

// One box for each board that became unreachable since it was last told about. UI thread: the
// host thread only records the outage, and the box never holds it up.
void TellUnreachableBoards(CScoreboards& host);
// Idle work of the UI thread: tells them when a post or the host asked for it.
void TellUnreachableBoardsWhenDue(CScoreboards& host);
