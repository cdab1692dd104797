/*
 * Keeps the icon ids and six state colours of an icon button, and reports each change through
 * Changed so the window layer can redraw. All colours start at CLR_DEFAULT.
 */
#include "platform/CButtonST.h"

#include "platform/CWinApp.h"

CButtonST::CButtonST()
{
    m_kind = WndKind::IconButton;
    for (auto& c : m_colors)
        c = CLR_DEFAULT;
}

void CButtonST::SetIcon(int iconIn, int iconOut)
{
    m_iconIn = iconIn;
    m_iconOut = iconOut;
    Changed(ChangeIcon);
}

void CButtonST::SetColor(int index, COLORREF colour, bool)
{
    // An index outside 0 to 5 is ignored, and no change is reported.
    if (index < 0 || index >= BTNST_MAX_COLORS)
        return;
    m_colors[index] = colour;
    Changed(ChangeColour);
}

COLORREF CButtonST::GetColor(int index) const
{
    return index >= 0 && index < BTNST_MAX_COLORS ? m_colors[index] : CLR_DEFAULT;
}

COLORREF CButtonST::CurrentBackground(bool mouseInside) const
{
    // The focus colour wins only when it has been set; otherwise a mouse inside picks BK_IN and a
    // mouse outside picks BK_OUT.
    if (GetFocus() == this && m_colors[BTNST_COLOR_BK_FOCUS] != CLR_DEFAULT)
        return m_colors[BTNST_COLOR_BK_FOCUS];
    return m_colors[mouseInside ? BTNST_COLOR_BK_IN : BTNST_COLOR_BK_OUT];
}
