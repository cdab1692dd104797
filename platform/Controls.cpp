/*
 * Implements the standard controls' state and the operations a user performs on them. Each setter
 * stores its state and calls Changed with the kind of change, so backends can redraw; these
 * program calls send no notifications, except SetText and ReplaceSel on an edit. Every User*
 * method first checks that the control is created, visible and enabled. It then updates the state
 * through the same setters and tells the parent with WM_COMMAND, WM_NOTIFY or a scroll message.
 * Combo and list boxes share the ListItem vector and the helpers for sorted insertion and wrapping
 * search; each TakeOverFrom copies its control's own state after the base class has copied its
 * part.
 */
#include "platform/Controls.h"

#include <algorithm>

#include "platform/CWinApp.h"

// The control id goes in the low word of wParam, the notification code in the high word, and the
// control pointer in lParam. A control without a parent sends nothing.
void NotifyParentCommand(CWnd* control, UINT code)
{
    if (!control || !control->GetParent())
        return;
    control->GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(control->GetDlgCtrlID()), code),
                                      reinterpret_cast<LPARAM>(control));
}

// The header is written through before sending, so callers must pass a real one. Without a parent
// the result is 0, which the tab strip reads as permission to change.
LRESULT NotifyParent(CWnd* control, NMHDR* hdr, UINT code)
{
    if (!control || !control->GetParent())
        return 0;
    hdr->hwndFrom = control;
    hdr->idFrom = static_cast<UINT_PTR>(control->GetDlgCtrlID());
    hdr->code = code;
    return control->GetParent()->SendMessage(WM_NOTIFY, static_cast<WPARAM>(control->GetDlgCtrlID()),
                                             reinterpret_cast<LPARAM>(hdr));
}

namespace {

// A null window is refused. Creation, visibility and the enabled state must all hold.
bool UsableByUser(const CWnd* w) { return w && w->IsCreated() && w->IsWindowVisible() && w->IsWindowEnabled(); }

// Sorted lists insert before the first entry that compares greater, ignoring case.
int SortedPosition(const std::vector<ListItem>& items, const CString& text)
{
    // The new entry goes before the first entry that compares greater, ignoring case, so it lands
    // after any equal entries. For example, "banana" in ["apple", "Cherry"] lands at 1.
    int i = 0;
    for (; i < static_cast<int>(items.size()); ++i)
        if (items[i].text.CompareNoCase(text) > 0)
            break;
    return i;
}

bool StartsWithNoCase(const CString& text, const CString& prefix)
{
    return text.GetLength() >= prefix.GetLength() && text.Left(prefix.GetLength()).CompareNoCase(prefix) == 0;
}

template <class Pred>
int FindFrom(const std::vector<ListItem>& items, int startAfter, Pred pred)
{
    int n = static_cast<int>(items.size());
    if (n == 0)
        return -1;
    // The search starts just after startAfter and wraps round once; a startAfter of -1 or out of
    // range starts at 0. For example, with 4 entries and startAfter 2, the order is 3, 0, 1, 2.
    int start = (startAfter < 0 || startAfter >= n) ? 0 : startAfter + 1;
    for (int k = 0; k < n; ++k) {
        int i = (start + k) % n;
        if (pred(items[i].text))
            return i;
    }
    return -1;
}

} // namespace

// ---- CStatic

void CStatic::SetIcon(int iconId)
{
    m_icon = iconId;
    Changed(ChangeIcon);
}

void CStatic::UserClick()
{
    if (UsableByUser(this))
        NotifyParentCommand(this, STN_CLICKED);
}

void CStatic::TakeOverFrom(CWnd& old)
{
    CWnd::TakeOverFrom(old);
    // The icon is copied only when the old window was a static too.
    if (auto* s = dynamic_cast<CStatic*>(&old))
        m_icon = s->m_icon;
}

// ---- CButton

void CButton::SetCheck(int check)
{
    // Setting the same state again returns early, so no change is reported.
    if (m_check == check)
        return;
    m_check = check;
    Changed(ChangeState);
}

void CButton::SetDefault(bool on)
{
    m_default = on;
    Changed(ChangeState);
}

std::vector<CButton*> CButton::RadioGroup()
{
    CWnd* p = GetParent();
    // A button that is not a radio button, or has no parent, forms a group of one.
    if (!p || Kind() != WndKind::RadioButton)
        return {this};
    const auto& kids = p->Children();
    auto me = std::find(kids.begin(), kids.end(), this);
    if (me == kids.end())
        return {this};
    // The group runs from the control with the group style at or before this one (the first
    // control when none has it) up to the next control with the group style.
    auto first = me;
    // The walk back stops on a control with WS_GROUP, which may be this button itself, or at the
    // first child.
    while (first != kids.begin() && !((*first)->GetStyle() & WS_GROUP))
        --first;
    std::vector<CButton*> group;
    // Controls of other kinds inside the range are skipped but do not end the group. For example,
    // with children [R1 (group), R2, Edit, R3, R4 (group)], clicking R3 gives the group R1, R2,
    // R3.
    for (auto it = first; it != kids.end(); ++it) {
        if (it != first && ((*it)->GetStyle() & WS_GROUP))
            break;
        if ((*it)->Kind() == WndKind::RadioButton)
            group.push_back(static_cast<CButton*>(*it));
    }
    return group;
}

bool CButton::UserClick()
{
    if (!UsableByUser(this))
        return false;
    // A check box in the indeterminate state becomes checked. Push buttons change nothing and fall
    // through to focus and BN_CLICKED, while group boxes refuse the click.
    if (Kind() == WndKind::CheckBox) {
        SetCheck(m_check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    } else if (Kind() == WndKind::RadioButton) {
        // Only the buttons whose state differs report a change, because SetCheck skips equal
        // values.
        for (CButton* b : RadioGroup())
            b->SetCheck(b == this ? BST_CHECKED : BST_UNCHECKED);
    } else if (Kind() == WndKind::GroupBox) {
        return false;
    }
    SetFocus();
    NotifyParentCommand(this, BN_CLICKED);
    return true;
}

void CButton::TakeOverFrom(CWnd& old)
{
    CWnd::TakeOverFrom(old);
    if (auto* b = dynamic_cast<CButton*>(&old)) {
        m_check = b->m_check;
        m_default = b->m_default;
    }
}

// ---- CEdit

// A text given to the edit shows from its start: the caret goes before its first character.
void CEdit::SetWindowText(const CString& text) { SetText(text, 0); }

void CEdit::SetText(const CString& text, int caret)
{
    // The selection collapses to the caret. Notifications go out only once the edit is created, so
    // text filled in before creation is silent.
    m_text = text;
    m_selStart = m_selEnd = caret;
    Changed(ChangeText);
    if (m_created) {
        NotifyParentCommand(this, EN_UPDATE);
        NotifyParentCommand(this, EN_CHANGE);
    }
}

void CEdit::SetSel(int start, int end, bool)
{
    // A negative start puts the caret at the end. An end that is negative or past the text selects
    // to the end, and an end before the start is raised to the start. With 5 characters, (2, 10)
    // gives 2..5 and (7, 3) gives 5..5.
    int n = m_text.GetLength();
    if (start < 0) {
        m_selStart = m_selEnd = n;
    } else {
        if (end < 0 || end > n)
            end = n;
        m_selStart = std::min(start, n);
        m_selEnd = std::max(m_selStart, end);
    }
    Changed(ChangeState);
}

void CEdit::GetSel(int& start, int& end) const
{
    start = m_selStart;
    end = m_selEnd;
}

void CEdit::ReplaceSel(const CString& text, bool)
{
    int n = m_text.GetLength();
    // The selection is ordered and clamped before splicing, and the caret lands after the inserted
    // text. For example, "hello" with 1..3 selected and "XY" gives "hXYlo" with the caret at 3.
    int a = std::clamp(std::min(m_selStart, m_selEnd), 0, n);
    int b = std::clamp(std::max(m_selStart, m_selEnd), 0, n);
    m_text = m_text.Left(a) + text + m_text.Mid(b);
    m_selStart = m_selEnd = a + text.GetLength();
    Changed(ChangeText);
    NotifyParentCommand(this, EN_UPDATE);
    NotifyParentCommand(this, EN_CHANGE);
}

bool CEdit::Accepts(char16_t ch) const
{
    // The digit rule comes first, so number edits refuse line breaks too. Other control characters
    // below 0x20 are refused everywhere.
    if ((m_style & ES_NUMBER) && (ch < '0' || ch > '9'))
        return false;
    // Line breaks belong in multi-line edits only.
    if (ch == u'\r' || ch == u'\n')
        return (m_style & ES_MULTILINE) != 0;
    return ch >= 0x20;
}

bool CEdit::UserSetText(const CString& text)
{
    // The whole text is refused if any character or its length is refused; nothing is partly
    // applied. A limit of 0 means no limit.
    if (!UsableByUser(this) || IsReadOnly())
        return false;
    for (int i = 0; i < text.GetLength(); ++i)
        if (!Accepts(text.GetAt(i)))
            return false;
    if (m_limit > 0 && text.GetLength() > m_limit)
        return false;
    SetFocus();
    // What the official typed leaves the caret after it.
    SetText(text, text.GetLength());
    return true;
}

void CEdit::OnChar(UINT ch, UINT, UINT)
{
    // Only the read-only and enabled states are checked here, not visibility.
    if (IsReadOnly() || !IsWindowEnabled())
        return;
    if (ch == VK_BACK) {
        // Backspace with no selection selects the one character before the caret and deletes it.
        // At the start of the text it does nothing.
        if (m_selStart == m_selEnd) {
            if (m_selStart == 0)
                return;
            m_selStart -= 1;
        }
        ReplaceSel(CString());
        return;
    }
    if (!Accepts(static_cast<char16_t>(ch)))
        return;
    // The length after typing is the current length minus the selection plus one. With a limit of
    // 5 and "abcde", typing is refused with nothing selected (6) but taken with 2 selected (4).
    int selected = std::abs(m_selEnd - m_selStart);
    if (m_limit > 0 && m_text.GetLength() - selected + 1 > m_limit)
        return;
    ReplaceSel(CString(static_cast<char16_t>(ch)));
}

void CEdit::OnSetFocus(CWnd*) { NotifyParentCommand(this, EN_SETFOCUS); }

void CEdit::OnKillFocus(CWnd*) { NotifyParentCommand(this, EN_KILLFOCUS); }

void CEdit::TakeOverFrom(CWnd& old)
{
    CWnd::TakeOverFrom(old);
    // The inherited text keeps its value but the selection restarts at 0.
    m_selStart = m_selEnd = 0;
}

// ---- CComboBox

int CComboBox::AddString(const CString& text)
{
    // The selection index shifts up when an entry goes in at or before it, so it keeps naming the
    // same entry. A selection of -1 never shifts, since pos is never negative.
    int pos = IsSorted() ? SortedPosition(m_items, text) : GetCount();
    m_items.insert(m_items.begin() + pos, ListItem{text, 0, false});
    if (m_sel >= pos)
        ++m_sel;
    Changed(ChangeContent);
    return pos;
}

int CComboBox::InsertString(int index, const CString& text)
{
    // An index of -1 or past the end appends.
    if (index < 0 || index > GetCount())
        index = GetCount();
    m_items.insert(m_items.begin() + index, ListItem{text, 0, false});
    if (m_sel >= index)
        ++m_sel;
    Changed(ChangeContent);
    return index;
}

void CComboBox::ResetContent()
{
    m_items.clear();
    m_sel = -1;
    // The edit text of the combo is cleared along with the entries.
    m_text.Empty();
    Changed(ChangeContent);
}

int CComboBox::SetCurSel(int index)
{
    // Any index out of range, -1 included, clears the selection and the text and returns CB_ERR.
    if (index < 0 || index >= GetCount()) {
        m_sel = -1;
        m_text.Empty();
        Changed(ChangeState);
        return CB_ERR;
    }
    m_sel = index;
    m_text = m_items[index].text;
    Changed(ChangeState);
    return index;
}

void CComboBox::GetLBText(int index, CString& text) const { text = GetLBText(index); }

CString CComboBox::GetLBText(int index) const
{
    return index >= 0 && index < GetCount() ? m_items[index].text : CString();
}

int CComboBox::FindString(int startAfter, const CString& prefix) const
{
    return FindFrom(m_items, startAfter, [&](const CString& t) { return StartsWithNoCase(t, prefix); });
}

int CComboBox::FindStringExact(int startAfter, const CString& text) const
{
    return FindFrom(m_items, startAfter, [&](const CString& t) { return t.CompareNoCase(text) == 0; });
}

int CComboBox::SelectString(int startAfter, const CString& prefix)
{
    int i = FindString(startAfter, prefix);
    if (i < 0)
        return CB_ERR;
    return SetCurSel(i);
}

int CComboBox::SetItemData(int index, DWORD_PTR data)
{
    if (index < 0 || index >= GetCount())
        return CB_ERR;
    m_items[index].data = data;
    return 0;
}

DWORD_PTR CComboBox::GetItemData(int index) const
{
    return index >= 0 && index < GetCount() ? m_items[index].data : static_cast<DWORD_PTR>(CB_ERR);
}

bool CComboBox::UserSelect(int index)
{
    // SetCurSel updates the text and reports the change before the two notifications go out.
    if (!UsableByUser(this) || index < 0 || index >= GetCount())
        return false;
    SetFocus();
    SetCurSel(index);
    NotifyParentCommand(this, CBN_SELCHANGE);
    NotifyParentCommand(this, CBN_SELENDOK);
    return true;
}

// ---- CListBox

int CListBox::AddString(const CString& text)
{
    // Insertion goes through InsertString, so the selection shift applies here too.
    int pos = (m_style & LBS_SORT) ? SortedPosition(m_items, text) : GetCount();
    return InsertString(pos, text);
}

int CListBox::InsertString(int index, const CString& text)
{
    if (index < 0 || index > GetCount())
        index = GetCount();
    m_items.insert(m_items.begin() + index, ListItem{text, 0, false});
    // Only the single selection shifts. Multiple-selection flags travel with their items, while
    // the caret index is not moved.
    if (m_sel >= index)
        ++m_sel;
    Changed(ChangeContent);
    return index;
}

void CListBox::ResetContent()
{
    m_items.clear();
    m_sel = -1;
    m_caret = 0;
    Changed(ChangeContent);
}

int CListBox::GetCurSel() const
{
    // In multiple-selection lists, the caret entry counts as current only while it is selected.
    if (!IsMultiSel())
        return m_sel;
    return m_caret < GetCount() && m_items[m_caret].selected ? m_caret : LB_ERR;
}

int CListBox::SetCurSel(int index)
{
    if (IsMultiSel())
        return LB_ERR;
    // An index out of range clears the selection. The caret follows only a valid selection, and
    // any bad index other than -1 gives LB_ERR.
    m_sel = (index >= 0 && index < GetCount()) ? index : -1;
    if (m_sel >= 0)
        m_caret = m_sel;
    Changed(ChangeState);
    return m_sel < 0 && index != -1 ? LB_ERR : m_sel;
}

int CListBox::GetSel(int index) const
{
    if (index < 0 || index >= GetCount())
        return LB_ERR;
    return IsMultiSel() ? (m_items[index].selected ? 1 : 0) : (m_sel == index ? 1 : 0);
}

int CListBox::SetSel(int index, bool select)
{
    if (!IsMultiSel())
        return LB_ERR;
    // An index of -1 sets every entry without moving the caret.
    if (index == -1) {
        for (auto& it : m_items)
            it.selected = select;
    } else if (index >= 0 && index < GetCount()) {
        m_items[index].selected = select;
        m_caret = index;
    } else {
        return LB_ERR;
    }
    Changed(ChangeState);
    return 0;
}

int CListBox::GetSelCount() const
{
    if (!IsMultiSel())
        return LB_ERR;
    return static_cast<int>(std::count_if(m_items.begin(), m_items.end(), [](const ListItem& i) { return i.selected; }));
}

std::vector<int> CListBox::SelectedIndexes() const
{
    std::vector<int> out;
    for (int i = 0; i < GetCount(); ++i)
        if (GetSel(i) > 0)
            out.push_back(i);
    return out;
}

int CListBox::GetText(int index, CString& text) const
{
    if (index < 0 || index >= GetCount())
        return LB_ERR;
    text = m_items[index].text;
    return text.GetLength();
}

CString CListBox::GetText(int index) const { return index >= 0 && index < GetCount() ? m_items[index].text : CString(); }

int CListBox::FindString(int startAfter, const CString& prefix) const
{
    return FindFrom(m_items, startAfter, [&](const CString& t) { return StartsWithNoCase(t, prefix); });
}

int CListBox::FindStringExact(int startAfter, const CString& text) const
{
    return FindFrom(m_items, startAfter, [&](const CString& t) { return t.CompareNoCase(text) == 0; });
}

int CListBox::SelectString(int startAfter, const CString& prefix)
{
    int i = FindString(startAfter, prefix);
    // Multiple-selection lists refuse this even when an entry matches.
    if (i < 0 || IsMultiSel())
        return LB_ERR;
    return SetCurSel(i);
}

int CListBox::SetItemData(int index, DWORD_PTR data)
{
    if (index < 0 || index >= GetCount())
        return LB_ERR;
    m_items[index].data = data;
    return 0;
}

DWORD_PTR CListBox::GetItemData(int index) const
{
    return index >= 0 && index < GetCount() ? m_items[index].data : static_cast<DWORD_PTR>(LB_ERR);
}

bool CListBox::UserSelect(int index, bool toggle)
{
    if (!UsableByUser(this) || index < 0 || index >= GetCount())
        return false;
    SetFocus();
    if (IsMultiSel()) {
        // A toggle or a LBS_MULTIPLESEL list flips the entry; an extended list without toggle
        // selects only the clicked entry. LBN_SELCHANGE goes out even if nothing changed.
        if (toggle || (m_style & LBS_MULTIPLESEL)) {
            m_items[index].selected = !m_items[index].selected;
        } else {
            for (int i = 0; i < GetCount(); ++i)
                m_items[i].selected = i == index;
        }
        m_caret = index;
        Changed(ChangeState);
    } else {
        SetCurSel(index);
    }
    NotifyParentCommand(this, LBN_SELCHANGE);
    return true;
}

bool CListBox::UserDoubleClick(int index)
{
    // A refused selection sends no LBN_DBLCLK.
    if (!UserSelect(index))
        return false;
    NotifyParentCommand(this, LBN_DBLCLK);
    return true;
}

// ---- CScrollBar

void CScrollBar::SetScrollRange(int minPos, int maxPos, bool)
{
    m_min = minPos;
    m_max = maxPos;
    // The range may run either way, so the position is clamped between the smaller and the larger
    // bound. With a range of 10..0, position 20 becomes 10.
    m_pos = std::clamp(m_pos, std::min(m_min, m_max), std::max(m_min, m_max));
    Changed(ChangeState);
}

void CScrollBar::GetScrollRange(int* minPos, int* maxPos) const
{
    if (minPos)
        *minPos = m_min;
    if (maxPos)
        *maxPos = m_max;
}

int CScrollBar::SetScrollPos(int pos, bool)
{
    int old = m_pos;
    m_pos = std::clamp(pos, std::min(m_min, m_max), std::max(m_min, m_max));
    Changed(ChangeState);
    return old;
}

bool CScrollBar::UserScroll(UINT code, int thumbPos)
{
    // The bar's own position is left for the parent to move; the thumb position travels in the
    // high word of wParam, as MAKEWPARAM packs it.
    if (!UsableByUser(this) || !GetParent())
        return false;
    GetParent()->SendMessage(IsVertical() ? WM_VSCROLL : WM_HSCROLL,
                             MAKEWPARAM(code, static_cast<unsigned>(thumbPos)), reinterpret_cast<LPARAM>(this));
    return true;
}

// ---- CProgressCtrl

void CProgressCtrl::SetRange32(int lower, int upper)
{
    // Only the bounds change here; SetPos clamps to them afterwards.
    m_lo = lower;
    m_hi = upper;
    Changed(ChangeState);
}

int CProgressCtrl::SetPos(int pos)
{
    int old = m_pos;
    m_pos = std::clamp(pos, std::min(m_lo, m_hi), std::max(m_lo, m_hi));
    Changed(ChangeState);
    return old;
}

int CProgressCtrl::SetStep(int step)
{
    // The step is stored without a change report and the old step is returned.
    int old = m_step;
    m_step = step;
    return old;
}

// ---- CTabCtrl

int CTabCtrl::InsertItem(int index, const CString& text)
{
    if (index < 0 || index > GetItemCount())
        index = GetItemCount();
    m_items.insert(m_items.begin() + index, Tab{text});
    // The first tab inserted becomes selected. Later inserts at or before the selected tab shift
    // it, so with tabs A, B and B selected, inserting at 0 makes the selection 2.
    if (m_sel < 0)
        m_sel = 0;
    else if (m_sel >= index && GetItemCount() > 1)
        ++m_sel;
    Changed(ChangeContent);
    return index;
}

bool CTabCtrl::DeleteAllItems()
{
    m_items.clear();
    m_sel = -1;
    Changed(ChangeContent);
    return true;
}

int CTabCtrl::SetCurSel(int index)
{
    // An index out of range changes nothing and returns -1; otherwise the previous selection is
    // returned.
    if (index < 0 || index >= GetItemCount())
        return -1;
    int old = m_sel;
    m_sel = index;
    Changed(ChangeState);
    return old;
}

CString CTabCtrl::GetItemText(int index) const
{
    return index >= 0 && index < GetItemCount() ? m_items[index].text : CString();
}

bool CTabCtrl::SetItemText(int index, const CString& text)
{
    if (index < 0 || index >= GetItemCount())
        return false;
    m_items[index].text = text;
    Changed(ChangeContent);
    return true;
}

bool CTabCtrl::UserSelect(int index)
{
    if (!UsableByUser(this) || index < 0 || index >= GetItemCount())
        return false;
    NMHDR h;
    // A non-zero answer to TCN_SELCHANGING keeps the old tab. Without a parent the answer is 0 and
    // the change goes ahead.
    if (NotifyParent(this, &h, TCN_SELCHANGING) != 0)
        return false;
    SetCurSel(index);
    NMHDR h2;
    NotifyParent(this, &h2, TCN_SELCHANGE);
    return true;
}
