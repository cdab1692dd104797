// Fonts as the screens describe them: a logical-font record (height in pixels, negative for the
// character height, weight, face). Backends map the record to what they can draw.
#pragma once

#include "foundation/CString.h"
#include "platform/WinTypes.h"

constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
constexpr int LF_FACESIZE = 32;

struct LOGFONT {
    int32_t lfHeight = 0;
    int32_t lfWidth = 0;
    int32_t lfEscapement = 0;
    int32_t lfOrientation = 0;
    int32_t lfWeight = FW_NORMAL;
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = 1;
    uint8_t lfOutPrecision = 0;
    uint8_t lfClipPrecision = 0;
    uint8_t lfQuality = 0;
    uint8_t lfPitchAndFamily = 0;
    // At most LF_FACESIZE - 1 characters; longer names are cut when the font is made.
    CString lfFaceName;
};

class CFont {
public:
    CFont() = default;
    // Keeps a copy of the record; the face name is cut to LF_FACESIZE - 1 characters.
    bool CreateFontIndirect(const LOGFONT* lf);
    // Point size (tenths of a point) at the screen resolution, as the dialog templates give it.
    bool CreatePointFont(int tenthsOfPoint, const CString& face);
    bool GetLogFont(LOGFONT* lf) const;
    bool IsCreated() const { return m_created; }
    void DeleteObject() { m_created = false; m_lf = LOGFONT(); }
    const LOGFONT& Log() const { return m_lf; }
    // Character height in pixels (positive), whatever sign the record's height has.
    int PixelHeight() const;

private:
    LOGFONT m_lf;
    bool m_created = false;
};
