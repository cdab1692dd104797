// The standard controls: static text and icons, buttons (push, default, check, radio, group
// box), edit, drop-down list, list box, scroll bar, progress bar and tab strip.
//
// Each control keeps its contents itself and tells its parent what the user did with the usual
// notifications (WM_COMMAND with BN_CLICKED, EN_CHANGE, CBN_SELCHANGE, LBN_SELCHANGE; WM_NOTIFY
// with TCN_SELCHANGE; WM_HSCROLL/WM_VSCROLL). Calls that change a control from the program send
// no notification, except SetWindowText on an edit (EN_CHANGE), as the platform does.
//
// The User* operations are what a user does; the backends and the headless tests call them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/CWnd.h"

using DWORD_PTR = uintptr_t;
constexpr int CB_ERR = -1;
constexpr int LB_ERR = -1;

constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;
constexpr int BST_INDETERMINATE = 2;

// Sends the parent WM_COMMAND with the control's id and a notification code.
void NotifyParentCommand(CWnd* control, UINT code);
// Sends the parent WM_NOTIFY with a header filled from the control; returns the parent's result.
LRESULT NotifyParent(CWnd* control, NMHDR* hdr, UINT code);

class CStatic : public CWnd {
public:
    WndKind Kind() const override { return m_kind == WndKind::Icon ? WndKind::Icon : WndKind::Static; }
    // Icon statics show an icon resource.
    void SetIcon(int iconId);
    int GetIcon() const { return m_icon; }
    // A click on a static that asks for notifications.
    void UserClick();

protected:
    void TakeOverFrom(CWnd& old) override;

private:
    int m_icon = 0;
    friend class CDialog;
};

class CButton : public CWnd {
public:
    WndKind Kind() const override { return m_kind; }
    int GetCheck() const { return m_check; }
    void SetCheck(int check);
    int GetState() const { return m_check; }
    bool IsDefault() const { return m_default; }
    void SetDefault(bool on);
    // The user's click: check boxes toggle, radio buttons check themselves and clear the others
    // of their group, then the parent gets BN_CLICKED. Hidden or disabled buttons ignore it.
    virtual bool UserClick();
    // The radio buttons of this one's group, this one included: the siblings from the control with
    // WS_GROUP at or before it up to the next control with WS_GROUP.
    std::vector<CButton*> RadioGroup();

protected:
    void TakeOverFrom(CWnd& old) override;
    int m_check = 0;
    bool m_default = false;
    friend class CDialog;
};

class CEdit : public CWnd {
public:
    WndKind Kind() const override { return WndKind::Edit; }
    void SetWindowText(const CString& text) override;
    void SetSel(int start, int end, bool noScroll = false);
    void GetSel(int& start, int& end) const;
    void ReplaceSel(const CString& text, bool canUndo = false);
    bool IsReadOnly() const { return (m_style & ES_READONLY) != 0; }
    void LimitText(int max = 0) { m_limit = max; }
    // The user replaces the whole text (as a paste over everything would).
    bool UserSetText(const CString& text);

    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    void OnSetFocus(CWnd* old) override;
    void OnKillFocus(CWnd* next) override;

protected:
    void TakeOverFrom(CWnd& old) override;
    // The text set with the caret at the place, the parent told of the change.
    void SetText(const CString& text, int caret);
    int m_selStart = 0, m_selEnd = 0;
    int m_limit = 0; // 0: no limit of our own
    bool Accepts(char16_t ch) const;
};

// Shared list of items with texts and item data, for combo and list boxes.
struct ListItem {
    CString text;
    DWORD_PTR data = 0;
    bool selected = false;
};

class CComboBox : public CWnd {
public:
    WndKind Kind() const override { return WndKind::ComboBox; }
    int AddString(const CString& text);
    int InsertString(int index, const CString& text);
    void ResetContent();
    int GetCount() const { return static_cast<int>(m_items.size()); }
    int GetCurSel() const { return m_sel; }
    int SetCurSel(int index);
    void GetLBText(int index, CString& text) const;
    CString GetLBText(int index) const;
    int FindString(int startAfter, const CString& prefix) const;
    int FindStringExact(int startAfter, const CString& text) const;
    int SelectString(int startAfter, const CString& prefix);
    int SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;
    bool IsSorted() const { return (m_style & CBS_SORT) != 0; }
    const std::vector<ListItem>& Items() const { return m_items; }
    // The user picks an entry: selection, CBN_SELCHANGE, then CBN_SELENDOK.
    bool UserSelect(int index);

protected:
    std::vector<ListItem> m_items;
    int m_sel = -1;
};

class CListBox : public CWnd {
public:
    WndKind Kind() const override { return WndKind::ListBox; }
    bool IsMultiSel() const { return (m_style & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL)) != 0; }
    int AddString(const CString& text);
    int InsertString(int index, const CString& text);
    void ResetContent();
    int GetCount() const { return static_cast<int>(m_items.size()); }
    int GetCurSel() const;
    int SetCurSel(int index);
    int GetSel(int index) const;
    int SetSel(int index, bool select = true); // index -1: all
    int GetSelCount() const;
    std::vector<int> SelectedIndexes() const;
    int GetText(int index, CString& text) const;
    CString GetText(int index) const;
    int FindString(int startAfter, const CString& prefix) const;
    int FindStringExact(int startAfter, const CString& text) const;
    int SelectString(int startAfter, const CString& prefix);
    int SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;
    int GetCaretIndex() const { return m_caret; }
    const std::vector<ListItem>& Items() const { return m_items; }
    // The user clicks an entry (with Ctrl in extended lists: toggles it), then LBN_SELCHANGE.
    bool UserSelect(int index, bool toggle = false);
    bool UserDoubleClick(int index);

protected:
    std::vector<ListItem> m_items;
    int m_sel = -1; // single selection
    int m_caret = 0;
};

class CScrollBar : public CWnd {
public:
    WndKind Kind() const override { return WndKind::ScrollBar; }
    bool IsVertical() const { return (m_style & SBS_VERT) != 0; }
    void SetScrollRange(int minPos, int maxPos, bool redraw = true);
    void GetScrollRange(int* minPos, int* maxPos) const;
    int SetScrollPos(int pos, bool redraw = true);
    int GetScrollPos() const { return m_pos; }
    // The user scrolls: the parent gets WM_VSCROLL or WM_HSCROLL with the code; the parent moves
    // the thumb itself, as with the platform's scroll bars.
    bool UserScroll(UINT code, int thumbPos = 0);

private:
    int m_min = 0, m_max = 100, m_pos = 0;
};

class CProgressCtrl : public CWnd {
public:
    WndKind Kind() const override { return WndKind::Progress; }
    void SetRange(short lower, short upper) { SetRange32(lower, upper); }
    void SetRange32(int lower, int upper);
    void GetRange(int& lower, int& upper) const { lower = m_lo; upper = m_hi; }
    int SetPos(int pos);
    int GetPos() const { return m_pos; }
    int SetStep(int step);

private:
    int m_lo = 0, m_hi = 100, m_pos = 0, m_step = 10;
};

class CTabCtrl : public CWnd {
public:
    WndKind Kind() const override { return WndKind::Tab; }
    int InsertItem(int index, const CString& text);
    bool DeleteAllItems();
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    int GetCurSel() const { return m_sel; }
    int SetCurSel(int index);
    CString GetItemText(int index) const;
    bool SetItemText(int index, const CString& text);
    // Height of the strip of tabs, in pixels.
    static int StripHeight() { return 24; }
    // The user picks a tab: TCN_SELCHANGING (a non-zero answer keeps the old tab), then
    // TCN_SELCHANGE.
    bool UserSelect(int index);

private:
    struct Tab {
        CString text;
    };
    std::vector<Tab> m_items;
    int m_sel = -1;
};
