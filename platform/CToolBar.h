// Tool bars: a row (or column) of icon buttons with tool tips, docked at one side of a window
// or placed in a floating window. Clicks go to the owner as WM_COMMAND with the button's id; at
// idle the buttons take their enabled and checked states from the owner's update handlers; tool
// tips are asked of the owner with TTN_NEEDTEXT.
#pragma once

#include <vector>

#include "platform/Controls.h"

// Alignment and style bits of a control bar.
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
constexpr DWORD CBRS_BORDER_ANY = 0x0F00;
constexpr DWORD CBRS_GRIPPER = 0x00400000;
constexpr DWORD CBRS_TOOLTIPS = 0x0010;
constexpr DWORD CBRS_FLYBY = 0x0020;
constexpr DWORD CBRS_SIZE_FIXED = 0x0004;
constexpr DWORD TBSTYLE_FLAT = 0x0800;
constexpr UINT AFX_IDW_TOOLBAR = 0xE800;

// TTN_NEEDTEXT parameter: the owner fills text for the command in hdr.idFrom.
struct NMTTDISPINFO {
    NMHDR hdr;
    CString text;
};

class CToolBar : public CWnd {
public:
    struct Button {
        UINT id = 0; // 0: separator
        int icon = 0;
        bool enabled = true;
        bool checked = false;
    };

    CToolBar();
    WndKind Kind() const override { return WndKind::ToolBar; }

    bool CreateEx(CWnd* parent, DWORD ctrlStyle, DWORD style, UINT id = AFX_IDW_TOOLBAR);
    bool LoadToolBar(int resourceId);
    int GetCount() const { return static_cast<int>(m_buttons.size()); }
    UINT GetItemID(int index) const;
    int CommandToIndex(UINT id) const;
    const std::vector<Button>& Buttons() const { return m_buttons; }
    const Button* FindButton(UINT id) const;
    CSize ImageSize() const { return m_imageSize; }

    DWORD GetBarStyle() const { return m_barStyle; }
    void SetBarStyle(DWORD style);
    // The side a docked bar sits on (one CBRS_ALIGN_ bit, 0 when not docked): a bar allowed on
    // several sides takes the first of top, bottom, left, right.
    DWORD DockedSide() const;
    // Buttons run in a row unless the bar stands at the left or right edge.
    bool IsHorizontal() const { return !(DockedSide() & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)); }
    // Size of the bar laid out in one row (horizontal) or one column.
    CSize CalcFixedLayout(bool stretch, bool horizontal) const;
    // Rectangle of a button in the bar's client coordinates.
    CRect GetItemRect(int index) const;
    // Index of the button under a point, or -1 (a separator or the background).
    int HitTest(CPoint pt) const;

    // Refreshes the buttons' states from the target's update handlers. disableIfNoHandler: a
    // button whose command has no handler at all is disabled.
    void OnUpdateCmdUI(CWnd* target, bool disableIfNoHandler);
    // The tool tip of a button, asked of the owner (TTN_NEEDTEXT).
    CString GetToolTipText(UINT id);

    // The user clicks a button: enabled buttons send their command to the owner.
    bool UserClick(UINT id);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    std::vector<Button> m_buttons;
    CSize m_buttonSize{23, 22};
    CSize m_imageSize{16, 15};
    DWORD m_barStyle = 0;
};

// Lays out the visible docked tool bars among the window's children along the window's edges
// (top, bottom, left, right in that order) and returns the client area they leave free. With
// queryOnly nothing is moved.
CRect RepositionBars(CWnd* wnd, bool queryOnly = false);
