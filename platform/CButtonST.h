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
    enum Align { ST_ALIGN_HORIZ = 0, ST_ALIGN_VERT = 1, ST_ALIGN_HORIZ_RIGHT = 2, ST_ALIGN_OVERLAP = 3 };

    CButtonST();
    WndKind Kind() const override { return WndKind::IconButton; }

    // Icon resource shown in the normal state and (optionally) while the mouse is over it.
    void SetIcon(int iconIn, int iconOut = 0);
    int GetIcon() const { return m_iconIn; }
    void SetColor(int index, COLORREF colour, bool repaint = true);
    COLORREF GetColor(int index) const;
    void SetDefaultColors(bool repaint = true);
    void SetFlat(bool flat = true, bool repaint = true);
    bool IsFlat() const { return m_flat; }
    void SetAlign(int align, bool repaint = true);
    int GetAlign() const { return m_align; }
    void SetTooltipText(const CString& text);
    CString GetTooltipText() const { return m_tooltip; }
    void DrawBorder(bool on = true, bool repaint = true);
    // Background colour for what the button shows now (focused or not; hot when mouseInside).
    COLORREF CurrentBackground(bool mouseInside) const;

private:
    int m_iconIn = 0, m_iconOut = 0;
    COLORREF m_colors[BTNST_MAX_COLORS];
    bool m_flat = true;
    bool m_border = true;
    int m_align = ST_ALIGN_VERT;
    CString m_tooltip;
};
