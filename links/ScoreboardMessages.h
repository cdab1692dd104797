// The scoreboard message: a list of text lines kept by the scoreboard host and rendered by each
// scoreboard through the message sections of its script.
#pragma once

#include <vector>

#include "foundation/CString.h"
#include "plugins/api/ScoreboardHost.h"

// The lines of a message text: CR, LF, CR LF and LF CR each end one line; empty lines are kept;
// a break at the very end adds no empty line; an empty text has no line.
std::vector<CString> SplitMessageLines(const CString& text);
