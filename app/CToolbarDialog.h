// A dialog with a tool bar of icon buttons docked at one side: the dialog grows and moves its
// controls to make room for the bar. A floating window and a drag protocol take the bar out of
// the dialog and back; a dialog acts on drags only while its bar floats, so a dialog built
// docked keeps its bar docked for its whole life.
#pragma once

#include <cstdint>

#include "platform/CDialog.h"
#include "platform/CToolBar.h"

class CToolbarDialog;

// Bar positions.
constexpr DWORD TBD_POS_NONE = 0;
constexpr DWORD TBD_POS_FLOATING = 1;
constexpr DWORD TBD_POS_LEFT = 0x1000;
constexpr DWORD TBD_POS_TOP = 0x2000;
constexpr DWORD TBD_POS_RIGHT = 0x4000;
constexpr DWORD TBD_POS_BOTTOM = 0x8000;
constexpr DWORD TBD_POS_ANY = 0xF000;

// Messages to the dialog; the point (x in the low, y in the high word of lParam) is in the
// dialog's client coordinates.
constexpr UINT TBD_DRAGSTART = WM_USER + 1;
constexpr UINT TBD_DRAGMOVE = WM_USER + 2;
constexpr UINT TBD_DRAGEND = WM_USER + 3;
constexpr UINT TBD_CLOSE = WM_USER + 4;
constexpr UINT TBD_COMMAND = WM_USER + 5;

class CSmartToolbar : public CToolBar {
public:
    // A flat bar, child of the dialog, with tool tips; docked positions become its alignment,
    // other positions give it a gripper.
    bool CreateBar(CToolbarDialog* dialog, UINT resourceId);
    void SetAlignment(DWORD position);
    DWORD Alignment() const { return m_alignment; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    DWORD m_alignment = 0;
    bool m_buttonPressed = false;
    bool m_dragging = false;
    CToolbarDialog* m_owner = nullptr;
};

class CFloatToolbarDlg : public CWnd {
public:
    // A hidden tool window titled "Toolbar", owned by the dialog, sized for the bar.
    bool CreateFloat(CToolbarDialog* dialog, CSmartToolbar* bar);
    void ShowFloat(int cmd);
    // The user presses the caption at a point (screen coordinates): the drag starts.
    void OnCaptionPress(CPoint screen);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnClose() override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;
    bool OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    CSmartToolbar* m_bar = nullptr;
    bool m_dragging = false;
    CToolbarDialog* m_dialog = nullptr;
};

class CToolbarDialog : public CDialog {
public:
    CToolbarDialog(UINT templateId, CWnd* parent, UINT barResourceId, DWORD position);
    ~CToolbarDialog() override;

    bool OnInitDialog() override;
    void OnDestroy() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Every command that comes from the bar; nothing in the base.
    virtual int OnToolbarCommand(UINT id);
    void SetBarPosition(DWORD position);

    DWORD BarPosition() const { return m_position; }
    CSmartToolbar& Bar() { return m_bar; }
    CFloatToolbarDlg& FloatWindow() { return m_float; }
    CRect DragRect() const { return m_dragRect; }
    int LeftInset() const { return m_left; }
    int TopInset() const { return m_top; }
    int WidthTaken() const { return m_width; }
    int HeightTaken() const { return m_height; }
    // The 8 x 8 one-bit pattern of the drag frame (a diagonal hatch).
    static const uint8_t DragPattern[8];

protected:
    LRESULT OnDragStart(WPARAM wParam, LPARAM lParam);
    LRESULT OnDragMove(WPARAM wParam, LPARAM lParam);
    LRESULT OnDragEnd(WPARAM wParam, LPARAM lParam);
    LRESULT OnBarClose(WPARAM wParam, LPARAM lParam);
    LRESULT OnBarCommand(WPARAM wParam, LPARAM lParam);
    void TrackDrag(CPoint pt);

    CSmartToolbar m_bar;
    UINT m_barId;
    DWORD m_position;
    CFloatToolbarDlg m_float;
    int m_left = 0, m_top = 0, m_width = 0, m_height = 0;
    CRect m_dragRect;
};
