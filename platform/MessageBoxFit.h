// A message box grown to show its whole message: the text is wrapped to the width of its place, a
// path or other word wider than a line broken inside, and the place, the box and the controls
// below the text grow with it, up to the monitor the box is on. Shared by the program's box and
// the plain box.
#pragma once

#include <functional>
#include <vector>

#include "platform/CDialog.h"

// The text as lines each no wider than the width by the measure: broken at the blank before the
// first word that does not fit; a word wider than a line (a path) starts a line and is broken
// after the last '/' or '\' that fits, else after a '-', '_', '.', ',' or ':', else after the last
// letter that fits. The text's own line ends stay.
std::vector<CString> WrapToWidth(const CString& text, int width, const std::function<int(const CString&)>& measure);

// At most the count of lines: the first and the last ones kept, the ones between given up for a
// line "…" (the end of a message says what to do, so it stays readable).
std::vector<CString> KeepEnds(const std::vector<CString>& lines, size_t most);

// Sets the box's message control (one static placed above the buttons) to the message wrapped to
// its place, in the control's font as the backend measures it. When the lines need more height,
// the control grows down, the controls below it move down and the box grows, and is centred again
// over its owner. When the monitor is too low for that, the box grows wider first; a message that
// still does not fit keeps its first and last lines.
void FitBoxToMessage(CDialog& box, int messageId, const CString& message);
