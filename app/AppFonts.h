// The five application fonts, built once at start-up from the configuration. Every screen gives
// its controls NormalFont; the other four are built and kept.
#pragma once

#include "platform/CFont.h"

class KRGroup;

extern CFont NormalFont;
extern CFont SmallFont;
extern CFont MediumFont;
extern CFont LargeFont;
extern CFont ExtraLargeFont;

// The logical-font record of one size key ("\General\FontSize", ...) at the screen's vertical
// pixels per inch.
LOGFONT AppFontRecord(const KRGroup* root, const CString& sizeKey, int fallbackSize, int pixelsPerInch);
void BuildAppFonts(const KRGroup* root, int pixelsPerInch);
