// The text a jump-board button shows for an athlete's take-off board.
#pragma once

#include "foundation/CString.h"
#include "model/ModelCodes.h"

// The board's name and, past board 0, its offset from board 1 in the flight's unit: "Name (+x)".
// Empty when there is no such board.
CString JumpBoardLabel(int board, EventTypeCode eventType, int units);
