// Which of this program's own devices holds a serial device, named as the official knows them:
// two COM numbers may reach one device, and then the open of the second one is refused.
#pragma once

#include "foundation/CString.h"

// A board by its row on the Scoreboard page: "Scoreboard 1"; a name of its own follows in
// parentheses ("Scoreboard 2 (Infield)").
CString ScoreboardBoardName(int row, const CString& ownName);

// Who in this program holds the device the COM number reaches, as "in use by" goes on: the device
// with the number it opened it by, "Scoreboard 1 (COM5) of this program", "Wind (COM34) of this
// program"; empty when this program holds none.
CString SerialPortHolderText(int port);
