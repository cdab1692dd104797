/*
 * Stores a logical-font record and turns point sizes into pixel heights at the screen's
 * resolution. GetLogFont answers only after a create call has succeeded.
 */
#include "platform/CFont.h"

#include "platform/CWinApp.h"

bool CFont::CreateFontIndirect(const LOGFONT* lf)
{
    if (!lf)
        return false;
    m_lf = *lf;
    if (m_lf.lfFaceName.GetLength() > LF_FACESIZE - 1)
        m_lf.lfFaceName = m_lf.lfFaceName.Left(LF_FACESIZE - 1);
    m_created = true;
    return true;
}

bool CFont::CreatePointFont(int tenthsOfPoint, const CString& face)
{
    LOGFONT lf;
    // For 90 tenths of a point at 96 dpi: -((8640 + 360) / 720) = -12.
    int dpi = CWinApp::ScreenDpi();
    // Rounded like the templates: tenths of a point at the screen's pixels per inch.
    lf.lfHeight = -((tenthsOfPoint * dpi + 360) / 720);
    lf.lfFaceName = face;
    return CreateFontIndirect(&lf);
}

bool CFont::GetLogFont(LOGFONT* lf) const
{
    if (!lf || !m_created)
        return false;
    *lf = m_lf;
    return true;
}

int CFont::PixelHeight() const
{
    int h = m_lf.lfHeight < 0 ? -m_lf.lfHeight : m_lf.lfHeight;
    // A record of height 0 answers 13 pixels.
    return h == 0 ? 13 : h;
}
