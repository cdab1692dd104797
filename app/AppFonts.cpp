/*
 * Builds the five application fonts from configuration. Each size key is read as a point size,
 * with a built-in size used when the root or the key is absent. All five fonts share one
 * configured face name, which is Arial when none is set. BuildAppFonts must run with the screen's
 * pixels per inch before any screen sets these fonts.
 */
#include "app/AppFonts.h"

#include "foundation/KRNode.h"
#include "foundation/MulDivRound.h"

CFont NormalFont;
CFont SmallFont;
CFont MediumFont;
CFont LargeFont;
CFont ExtraLargeFont;

LOGFONT AppFontRecord(const KRGroup* root, const CString& sizeKey, int fallbackSize, int pixelsPerInch)
{
    int size = fallbackSize;
    CString face(u"Arial");
    if (root) {
        if (const KRInt* node = root->GetInt(sizeKey))
            size = node->m_value;
        if (const KRString* node = root->GetStringNode(u"\\General\\FontName"))
            face = node->m_value;
    }
    LOGFONT lf;
    // Converts points to pixels at 72 points an inch, and the negative height asks for the
    // character height. For size 12 at 96 pixels per inch, MulDivRound(12, 96, 72) = 16, so the
    // height is -16.
    lf.lfHeight = -MulDivRound(size, pixelsPerInch, 72);
    lf.lfWidth = 0;
    lf.lfEscapement = 0;
    lf.lfOrientation = 0;
    lf.lfWeight = FW_NORMAL;
    lf.lfItalic = 0;
    lf.lfUnderline = 0;
    lf.lfStrikeOut = 0;
    lf.lfCharSet = 1;
    lf.lfOutPrecision = 0;
    lf.lfClipPrecision = 0;
    lf.lfQuality = 0;
    lf.lfPitchAndFamily = 0x20;
    // The record holds 31 characters of the face name.
    lf.lfFaceName = face.Left(LF_FACESIZE - 1);
    return lf;
}

void BuildAppFonts(const KRGroup* root, int pixelsPerInch)
{
    struct Entry {
        CFont* font;
        const char16_t* key;
        int fallback;
    };
    const Entry entries[] = {{&NormalFont, u"\\General\\FontSize", 12},
                             {&SmallFont, u"\\General\\SmallFontSize", 24},
                             {&MediumFont, u"\\General\\MediumFontSize", 32},
                             {&LargeFont, u"\\General\\LargeFontSize", 64},
                             {&ExtraLargeFont, u"\\General\\ExtraLargeFontSize", 164}};
    for (const Entry& e : entries) {
        LOGFONT lf = AppFontRecord(root, CString(e.key), e.fallback, pixelsPerInch);
        // Deleting first lets BuildAppFonts run again, with each call replacing the previous font.
        e.font->DeleteObject();
        e.font->CreateFontIndirect(&lf);
    }
}
