// Text from outside (a file, an instrument, a document) on its way to a board line, a log line or
// an edit: a control character in it could frame, end or scramble what a peer receives.
#pragma once

#include "foundation/CString.h"

namespace vx {

// The text without control characters (below U+0020, and U+007F): a tab or a line break becomes a
// space, so the words it separated stay apart; any other is dropped.
CString WithoutControlCharacters(const CString& text);

} // namespace vx
