// Icon push buttons: an icon (with or without text), the text, a font, and background and text
// colours for the normal (mouse outside), hot (mouse inside) and focused states.
#pragma once

#include "platform/Controls.h"

class CButtonST : public CButton {
public:
    enum ColorIndex {
        BTNST_COLOR_BK_IN = 0,
        BTNST_COLOR_FG_IN = 1,
        BTNST_COLOR_BK_OUT = 2,
        BTNST_COLOR_FG_OUT = 3,
        BTNST_COLOR_BK_FOCUS = 4,
        BTNST_COLOR_FG_FOCUS = 5,
        BTNST_MAX_COLORS = 6,
    };

    CButtonST();
    WndKind Kind() const override { return WndKind::IconButton; }

    // Icon resource shown in the normal state and (optionally) while the mouse is over it.
    void SetIcon(int iconIn, int iconOut = 0);
    int GetIcon() const { return m_iconIn; }
    void SetColor(int index, COLORREF colour, bool repaint = true);
    COLORREF GetColor(int index) const;
    // Background colour for what the button shows now (focused or not; hot when mouseInside).
    COLORREF CurrentBackground(bool mouseInside) const;

private:
    int m_iconIn = 0, m_iconOut = 0;
    COLORREF m_colors[BTNST_MAX_COLORS];
};
