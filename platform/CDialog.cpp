#include "platform/CDialog.h"

#include <cmath>
#include <cstdlib>

#include "platform/CButtonST.h"
#include "platform/CGridCtrl.h"
#include "platform/CListCtrl.h"
#include "platform/CPictureCtrl.h"
#include "platform/CToolBar.h"
#include "platform/CTreeCtrl.h"
#include "platform/CWinApp.h"

// ---- CDataExchange

void CDataExchange::Fail()
{
    if (CWnd* w = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(m_idLastControl) : nullptr) {
        w->SetFocus();
        if (m_bEditLastControl && w->Kind() == WndKind::Edit)
            static_cast<CEdit*>(w)->SetSel(0, -1);
    }
    throw CDataExchangeFailure();
}

CWnd* CDataExchange::PrepareCtrl(int id)
{
    m_idLastControl = id;
    m_bEditLastControl = false;
    return m_pDlgWnd ? m_pDlgWnd->GetDlgItem(id) : nullptr;
}

CWnd* CDataExchange::PrepareEditCtrl(int id)
{
    CWnd* w = PrepareCtrl(id);
    m_bEditLastControl = true;
    return w;
}

// ---- CDialog

namespace {

bool Focusable(CWnd* c);
void TabOrder(const CWnd* parent, std::vector<CWnd*>& order, CWnd* from = nullptr);
CWnd* StopOf(CWnd* c);
CButton* RadioStep(CButton* from, bool back);

// An initialisation that returns true leaves the focus to the dialog: it goes to the first
// control in tab order (a group of radio buttons at its checked one), whatever the
// initialisation focused. False keeps the focus it set.
void InitialFocus(CDialog& dlg, bool initResult)
{
    if (!initResult)
        return;
    std::vector<CWnd*> order;
    TabOrder(&dlg, order);
    if (!order.empty())
        dlg.GotoDlgCtrl(order.front());
}

} // namespace

CDialog::CDialog()
{
    m_kind = WndKind::Dialog;
    MapCommand(IDOK, &CDialog::OnOK);
    MapCommand(IDCANCEL, &CDialog::OnCancel);
}

CDialog::CDialog(UINT templateId, CWnd* parent) : CDialog()
{
    m_nIDTemplate = templateId;
    m_pParentWnd = parent;
}

CDialog::~CDialog()
{
    m_map.clear();
    if (m_created)
        CDialog::DestroyWindow();
}

std::unique_ptr<CWnd> CDialog::MakeControl(WndKind kind)
{
    switch (kind) {
    case WndKind::Static:
    case WndKind::Icon:
        return std::make_unique<CStatic>();
    case WndKind::GroupBox:
    case WndKind::PushButton:
    case WndKind::CheckBox:
    case WndKind::RadioButton:
        return std::make_unique<CButton>();
    case WndKind::IconButton:
        return std::make_unique<CButtonST>();
    case WndKind::Edit:
        return std::make_unique<CEdit>();
    case WndKind::ComboBox:
        return std::make_unique<CComboBox>();
    case WndKind::ListBox:
        return std::make_unique<CListBox>();
    case WndKind::ListCtrl:
        return std::make_unique<CListCtrl>();
    case WndKind::ScrollBar:
        return std::make_unique<CScrollBar>();
    case WndKind::Progress:
        return std::make_unique<CProgressCtrl>();
    case WndKind::Tab:
        return std::make_unique<CTabCtrl>();
    case WndKind::Tree:
        return std::make_unique<CTreeCtrl>();
    case WndKind::Picture:
        return std::make_unique<CPictureCtrl>();
    case WndKind::Grid:
        return std::make_unique<CGridCtrl>();
    case WndKind::ToolBar:
        return std::make_unique<CToolBar>();
    default:
        return std::make_unique<CWnd>();
    }
}

bool CDialog::CreateFromTemplate(const DialogTemplate& tmpl, CWnd* parent, bool child)
{
    // Dialog units in the template font's measured size.
    const CSize base = DialogBaseUnits(tmpl.fontFace, tmpl.fontPoints);
    CRect r = DialogUnitsToPixels(base, child ? tmpl.x : 0, child ? tmpl.y : 0, tmpl.cx, tmpl.cy);
    DWORD style = child ? WS_CHILD : (WS_POPUP | WS_CAPTION | WS_SYSMENU | tmpl.style);
    if (!CreateEx(WndKind::Dialog, tmpl.caption, style, r, parent, child ? tmpl.id : 0))
        return false;
    if (!child) {
        // Centred on the screen (or the visible owner) before it is first shown.
        CenterWindow();
    }
    CFont f;
    f.CreatePointFont(tmpl.fontPoints * 10, tmpl.fontFace);
    m_fontCopy = f;
    m_hasFont = true;
    if (tmpl.menuId && m_templateMenu.LoadMenu(tmpl.menuId))
        SetMenu(&m_templateMenu);
    for (const DlgItem& item : tmpl.items) {
        auto ctl = MakeControl(item.kind);
        DWORD s = item.style | WS_CHILD;
        if (!item.hidden)
            s |= WS_VISIBLE;
        if (item.disabled)
            s |= WS_DISABLED;
        CRect cr = DialogUnitsToPixels(base, item.x, item.y, item.cx, item.cy);
        ctl->CreateEx(item.kind, item.text, s, cr, this, static_cast<UINT>(item.id));
        if (item.kind == WndKind::PushButton || item.kind == WndKind::IconButton) {
            auto* b = static_cast<CButton*>(ctl.get());
            if (item.defaultButton) {
                b->SetDefault(true);
                m_defId = item.id;
            }
        }
        if (item.icon) {
            if (item.kind == WndKind::Icon || item.kind == WndKind::Static)
                static_cast<CStatic*>(ctl.get())->SetIcon(item.icon);
            else if (item.kind == WndKind::IconButton)
                static_cast<CButtonST*>(ctl.get())->SetIcon(item.icon);
        }
        m_ownedControls.push_back(std::move(ctl));
    }
    return true;
}

void CDialog::SetTemplate(const DialogTemplate& tmpl)
{
    m_ownTemplate = std::make_unique<DialogTemplate>(tmpl);
    m_nIDTemplate = static_cast<UINT>(tmpl.id);
}

intptr_t CDialog::DoModal()
{
    const DialogTemplate* tmpl =
        m_ownTemplate ? m_ownTemplate.get() : CResources::Dialog(static_cast<int>(m_nIDTemplate));
    CWinApp* app = CWinApp::Current();
    if (!tmpl || !app || m_created)
        return -1;
    // A close from outside with no handler left to cut short (start-up, the close itself, the
    // exit): nothing opens, a box answers as its default button does and its words are logged.
    if (app->ClosingUnattended()) {
        m_nModalResult = AnsweredByTheClose(*app);
        return m_nModalResult;
    }
    // One under way: no window opens, and the caller goes no further.
    if (app->CutShortIfClosingFromOutside()) {
        m_nModalResult = IDCANCEL;
        return IDCANCEL;
    }
    CWnd* owner = m_pParentWnd ? m_pParentWnd->GetTopLevelParent() : nullptr;
    if (!owner)
        owner = app->InnermostModal() ? app->InnermostModal() : app->m_pMainWnd;
    if (owner == this)
        owner = nullptr;
    m_modal = true;
    m_endedEarly = false;
    m_nModalResult = -1;
    if (!CreateFromTemplate(*tmpl, owner, false)) {
        m_modal = false;
        return -1;
    }
    bool ownerWasEnabled = owner && owner->IsWindowEnabled();
    if (ownerWasEnabled)
        owner->EnableWindow(false);
    CWnd* oldFocus = app->Focus();
    // The window goes, the owner takes input again and the focus goes back, also when a box opened
    // by the initialisation was cut short by a close from outside.
    auto end = [&] {
        if (ownerWasEnabled && app->IsAlive(owner))
            owner->EnableWindow(true);
        if (m_created) {
            ShowWindow(SW_HIDE);
            DestroyWindow();
        }
        if (oldFocus && app->IsAlive(oldFocus))
            oldFocus->SetFocus();
        m_modal = false;
    };
    int result = m_nModalResult;
    try {
        bool initResult = SendMessage(WM_INITDIALOG, 0, 0) != 0;
        if (!m_endedEarly && app->IsAlive(this))
            InitialFocus(*this, initResult);
        result = m_nModalResult;
        if (!m_endedEarly && app->IsAlive(this)) {
            ShowWindow(SW_SHOW);
            result = app->RunModalLoop(this);
            if (m_nModalResult != -1 || result == -1)
                result = m_nModalResult;
        }
    } catch (const CModalCutShort&) {
        end();
        throw;
    }
    // Ended by a close from outside, not by an answer: a box's words go to the log (the official
    // may never have read them), and with no handler left to cut short it answers as its default
    // button does.
    if (m_nModalResult == -1 && result == IDCANCEL &&
        (app->CloseFromOutsidePending() || app->ClosingUnattended()))
        result = AnsweredByTheClose(*app);
    m_nModalResult = result;
    end();
    // Ended by a close from outside (or answered as it came): the caller does not go on.
    app->CutShortIfClosingFromOutside();
    return m_nModalResult;
}

int CDialog::AnsweredByTheClose(CWinApp& app) const
{
    CString text, caption;
    UINT type = 0;
    if (!DescribeAsBox(text, caption, type))
        return IDCANCEL;
    app.LogBoxOfTheClose(text);
    return app.ClosingUnattended() ? DefaultAnswerAsBox() : IDCANCEL;
}

bool CDialog::Create(UINT templateId, CWnd* parent)
{
    m_nIDTemplate = templateId;
    m_pParentWnd = parent;
    const DialogTemplate* tmpl =
        m_ownTemplate && m_ownTemplate->id == static_cast<int>(templateId) ? m_ownTemplate.get()
                                                                           : CResources::Dialog(static_cast<int>(templateId));
    if (!tmpl || m_created)
        return false;
    m_modal = false;
    if (!CreateFromTemplate(*tmpl, parent ? parent->GetTopLevelParent() : nullptr, false))
        return false;
    InitialFocus(*this, SendMessage(WM_INITDIALOG, 0, 0) != 0);
    if (m_created && !(m_style & WS_DISABLED))
        ShowWindow(SW_SHOW);
    return m_created;
}

bool CDialog::CreateChild(UINT templateId, CWnd* parent)
{
    m_nIDTemplate = templateId;
    m_pParentWnd = parent;
    const DialogTemplate* tmpl = CResources::Dialog(static_cast<int>(templateId));
    if (!tmpl || !parent || m_created)
        return false;
    if (!CreateFromTemplate(*tmpl, parent, true))
        return false;
    SendMessage(WM_INITDIALOG, 0, 0);
    return m_created;
}

bool CDialog::DestroyWindow()
{
    bool r = CWnd::DestroyWindow();
    if (m_menu == &m_templateMenu)
        m_menu = nullptr;
    // Controls made from the template go with the window; bound members stay with their owner.
    for (auto& c : m_ownedControls)
        c->Unlink();
    m_ownedControls.clear();
    for (CWnd* c : std::vector<CWnd*>(m_children))
        c->Unlink();
    return r;
}

bool CDialog::OnInitDialog()
{
    UpdateData(false);
    return true;
}

void CDialog::OnOK()
{
    if (!UpdateData(true))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DoDataExchange(CDataExchange*) {}

bool CDialog::UpdateData(bool saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const CDataExchangeFailure&) {
        return false;
    }
    return true;
}

void CDialog::EndDialog(int result)
{
    m_nModalResult = result;
    CWinApp* app = CWinApp::Current();
    if (m_modal) {
        if (app && app->InModalLoop(this))
            app->EndModalLoop(this, result);
        else
            m_endedEarly = true;
    } else {
        ShowWindow(SW_HIDE);
    }
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        for (auto it = m_map.rbegin(); it != m_map.rend(); ++it)
            if (it->type == MsgMapEntry::Type::Message && it->message == message && it->message_)
                return it->message_(wParam, lParam);
        return OnInitDialog() ? 1 : 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

bool CDialog::PreTranslateMessage(MSG* msg)
{
    // Child dialogs (pages) leave the dialog keys to their top-level dialog.
    if (m_parent)
        return false;
    if (msg->hwnd != this && !IsChild(msg->hwnd))
        return false;
    return IsDialogMessage(msg);
}

bool CDialog::IsDialogMessage(MSG* msg)
{
    if (msg->message != WM_KEYDOWN)
        return false;
    CWnd* focus = GetFocus();
    bool focusInside = focus && (focus == this || IsChild(focus));
    switch (msg->wParam) {
    case VK_RETURN: {
        // A multi-line edit keeps the key that starts a new line: Enter when it asks for it,
        // Ctrl+Enter always.
        if (focusInside && focus->Kind() == WndKind::Edit && (focus->GetStyle() & ES_MULTILINE) &&
            ((focus->GetStyle() & ES_WANTRETURN) || GetKeyState(VK_CONTROL) < 0))
            return false;
        if (focusInside && (focus->Kind() == WndKind::PushButton || focus->Kind() == WndKind::IconButton)) {
            static_cast<CButton*>(focus)->UserClick();
            return true;
        }
        int def = GetDefID();
        CWnd* ctl = nullptr;
        for (CWnd* c : m_children)
            if (c->GetDlgCtrlID() == def)
                ctl = c;
        if (!ctl) {
            // Look inside child dialogs too (pages carry no default button of their own).
            ctl = GetDlgItem(def);
        }
        if (ctl && (!ctl->IsWindowEnabled() || !ctl->IsWindowVisible())) {
            MessageBeep(0);
            return true;
        }
        SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(def), BN_CLICKED), reinterpret_cast<LPARAM>(ctl));
        return true;
    }
    case VK_ESCAPE: {
        CWnd* ctl = GetDlgItem(IDCANCEL);
        if (ctl && !ctl->IsWindowEnabled())
            return true;
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(ctl));
        return true;
    }
    case VK_TAB:
        if (GetKeyState(VK_SHIFT) < 0)
            PrevDlgCtrl();
        else
            NextDlgCtrl();
        return true;
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT: {
        const bool back = msg->wParam == VK_UP || msg->wParam == VK_LEFT;
        CWnd* ctl = msg->hwnd;
        if (!ctl || !IsChild(ctl))
            return false;
        // In a group of radio buttons the arrows move to the next button and check it, as a click
        // on it does (the same notification); they never leave the group. A button hidden or
        // disabled while it has the focus takes no keys: the arrows change nothing then.
        if (ctl->Kind() == WndKind::RadioButton) {
            if (CButton* to = ctl->TakesKeys() ? RadioStep(static_cast<CButton*>(ctl), back) : nullptr)
                to->UserClick();
            return true;
        }
        // A closed drop-down list steps its choice, as a choice with the mouse does (the same
        // notifications); the arrows never take the focus out of it.
        if (ctl->Kind() != WndKind::ComboBox)
            return false;
        auto* combo = static_cast<CComboBox*>(ctl);
        const int cur = combo->GetCurSel();
        const int next = cur < 0 ? 0 : cur + (back ? -1 : 1);
        if (next != cur && next >= 0 && next < combo->GetCount())
            combo->UserSelect(next);
        return true;
    }
    case VK_SPACE:
        if (focusInside && focus != this &&
            (focus->Kind() == WndKind::PushButton || focus->Kind() == WndKind::IconButton ||
             focus->Kind() == WndKind::CheckBox || focus->Kind() == WndKind::RadioButton)) {
            static_cast<CButton*>(focus)->UserClick();
            return true;
        }
        return false;
    default:
        return false;
    }
}

void CDialog::OnClose()
{
    // The close box acts as Cancel.
    CWnd* ctl = GetDlgItem(IDCANCEL);
    SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(ctl));
}

void CDialog::OnSysCommand(UINT id, LPARAM lParam)
{
    if ((id & 0xFFF0) == SC_CLOSE) {
        SendMessage(WM_CLOSE);
        return;
    }
    CWnd::OnSysCommand(id, lParam);
}

int CDialog::GetDefID() const { return m_defId; }

void CDialog::SetDefID(int id)
{
    for (CWnd* c : m_children)
        if (c->Kind() == WndKind::PushButton || c->Kind() == WndKind::IconButton)
            static_cast<CButton*>(c)->SetDefault(c->GetDlgCtrlID() == id);
    m_defId = id;
}

void CDialog::GotoDlgCtrl(CWnd* ctl)
{
    if (!ctl)
        return;
    ctl->SetFocus();
    if (ctl->Kind() == WndKind::Edit)
        static_cast<CEdit*>(ctl)->SetSel(0, -1);
}

namespace {

bool Focusable(CWnd* c)
{
    switch (c->Kind()) {
    case WndKind::Static:
    case WndKind::Icon:
    case WndKind::GroupBox:
    case WndKind::Picture:
    case WndKind::Progress:
    case WndKind::ToolBar:
    case WndKind::Dialog:
        return false;
    default:
        return c->GetShownFlag() && c->IsWindowEnabled();
    }
}

// Where Tab stops in a group of radio buttons: its checked button, else its first one that can
// take the focus (null when none can).
CWnd* GroupStop(CWnd* radio)
{
    CWnd* first = nullptr;
    for (CButton* b : static_cast<CButton*>(radio)->RadioGroup()) {
        if (!Focusable(b))
            continue;
        if (b->GetCheck() == BST_CHECKED)
            return b;
        if (!first)
            first = b;
    }
    return first;
}

// The stop Tab counts the control as: a radio button stands for its group.
CWnd* StopOf(CWnd* c)
{
    if (c && c->Kind() == WndKind::RadioButton)
        if (CWnd* stop = GroupStop(c))
            return stop;
    return c;
}

// The controls Tab walks, in window order. A shown child dialog (a page under a tab strip) takes
// its place in the order with its own controls, so they are reached like the dialog's own. A
// group of radio buttons is one stop, at its checked button: the arrows move within it. The
// control Tab starts from stands at its own place even when it cannot take the focus (hidden or
// disabled while it had it, or on a page hidden meanwhile), so that Tab goes on from there.
void TabOrder(const CWnd* parent, std::vector<CWnd*>& order, CWnd* from)
{
    for (CWnd* c : parent->Children()) {
        if (c->Kind() == WndKind::Dialog && (c->GetStyle() & WS_CHILD)) {
            if (c->GetShownFlag() && c->IsWindowEnabled())
                TabOrder(c, order, from);
            else if (from && c->IsChild(from))
                order.push_back(from);
        } else if (c == from || (Focusable(c) && StopOf(c) == c)) {
            order.push_back(c);
        }
    }
}

// Up or Left (back) and Down or Right (on) from a radio button to the next one of its group that
// can take the focus, round from the last to the first; null when it is the only one.
CButton* RadioStep(CButton* from, bool back)
{
    std::vector<CButton*> group;
    for (CButton* b : from->RadioGroup())
        if (b == from || Focusable(b))
            group.push_back(b);
    const auto n = static_cast<long>(group.size());
    const long at = std::find(group.begin(), group.end(), from) - group.begin();
    if (n < 2 || at >= n)
        return nullptr;
    return group[static_cast<size_t>((at + (back ? n - 1 : 1)) % n)];
}

} // namespace

void CDialog::NextDlgCtrl() { GotoDlgCtrl(TabStep(false)); }

void CDialog::PrevDlgCtrl() { GotoDlgCtrl(TabStep(true)); }

CWnd* CDialog::TabStep(bool back)
{
    CWnd* focus = GetFocus();
    CWnd* from = focus && IsChild(focus) ? StopOf(focus) : nullptr;
    std::vector<CWnd*> order;
    TabOrder(this, order, from);
    if (order.empty())
        return nullptr;
    auto it = std::find(order.begin(), order.end(), from);
    CWnd* to = nullptr;
    if (back)
        to = (it == order.end() || it == order.begin()) ? order.back() : *(it - 1);
    else
        to = (it == order.end() || it + 1 == order.end()) ? order.front() : *(it + 1);
    // Only the control that can no longer take the focus was in the walk: it keeps it.
    return Focusable(to) ? to : nullptr;
}

void CDialog::CheckDlgButton(int id, int check)
{
    CWnd* w = GetDlgItem(id);
    if (w && (w->Kind() == WndKind::CheckBox || w->Kind() == WndKind::RadioButton ||
              w->Kind() == WndKind::PushButton || w->Kind() == WndKind::IconButton))
        static_cast<CButton*>(w)->SetCheck(check);
}

int CDialog::IsDlgButtonChecked(int id) const
{
    CWnd* w = GetDlgItem(id);
    if (w && (w->Kind() == WndKind::CheckBox || w->Kind() == WndKind::RadioButton))
        return static_cast<CButton*>(w)->GetCheck();
    return 0;
}

int CDialog::GetCheckedRadioButton(int first, int last) const
{
    for (int id = first; id <= last; ++id)
        if (IsDlgButtonChecked(id) == BST_CHECKED)
            return id;
    return 0;
}

// ---- data exchange

void DDX_Control(CDataExchange* pDX, int id, CWnd& control)
{
    if (control.IsCreated())
        return;
    CWnd* dlg = pDX->m_pDlgWnd;
    if (!dlg || !control.SubclassDlgItem(static_cast<UINT>(id), dlg))
        throw std::logic_error("DDX_Control: no control with that id");
}

void DDX_Text(CDataExchange* pDX, int id, CString& value)
{
    CWnd* w = pDX->PrepareEditCtrl(id);
    if (!w)
        return;
    if (pDX->m_bSaveAndValidate)
        value = w->GetWindowText();
    else
        w->SetWindowText(value);
}

namespace {

bool ParseLong(const CString& text, long long& out)
{
    CString t = text;
    t.Trim();
    std::string s = t.ToUtf8();
    if (s.empty())
        return false;
    size_t i = 0;
    bool neg = false;
    if (s[0] == '-' || s[0] == '+') {
        neg = s[0] == '-';
        i = 1;
    }
    if (i >= s.size())
        return false;
    long long v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        v = v * 10 + (s[i] - '0');
        if (v > 0x7FFFFFFFFFFFLL)
            return false;
    }
    out = neg ? -v : v;
    return true;
}

template <class T>
void IntText(CDataExchange* pDX, int id, T& value, long long lo, long long hi)
{
    CWnd* w = pDX->PrepareEditCtrl(id);
    if (!w)
        return;
    if (pDX->m_bSaveAndValidate) {
        long long v = 0;
        if (!ParseLong(w->GetWindowText(), v) || v < lo || v > hi) {
            AfxMessageBox(CString("Please enter an integer."), MB_ICONEXCLAMATION);
            pDX->Fail();
        }
        value = static_cast<T>(v);
    } else {
        w->SetWindowText(CString::Formatted(std::is_signed_v<T> ? "%lld" : "%llu", static_cast<long long>(value)));
    }
}

} // namespace

void DDX_Text(CDataExchange* pDX, int id, int& value) { IntText(pDX, id, value, INT32_MIN, INT32_MAX); }
void DDX_Text(CDataExchange* pDX, int id, unsigned& value) { IntText(pDX, id, value, 0, UINT32_MAX); }
void DDX_Text(CDataExchange* pDX, int id, long& value) { IntText(pDX, id, value, INT32_MIN, INT32_MAX); }

void DDX_Text(CDataExchange* pDX, int id, double& value)
{
    CWnd* w = pDX->PrepareEditCtrl(id);
    if (!w)
        return;
    if (pDX->m_bSaveAndValidate) {
        CString t = w->GetWindowText();
        t.Trim();
        std::string s = t.ToUtf8();
        // Locale-free: only digits, one point, a sign and an exponent are accepted.
        bool ok = !s.empty() && s.find_first_not_of("0123456789.+-eE") == std::string::npos;
        char* end = nullptr;
        double v = ok ? std::strtod(s.c_str(), &end) : 0;
        if (!ok || !end || *end != '\0' || !std::isfinite(v)) {
            AfxMessageBox(CString("Please enter a number."), MB_ICONEXCLAMATION);
            pDX->Fail();
        }
        value = v;
    } else {
        w->SetWindowText(CString::Formatted("%.15g", value));
    }
}

void DDX_Check(CDataExchange* pDX, int id, int& value)
{
    CWnd* w = pDX->PrepareCtrl(id);
    if (!w)
        return;
    auto* b = static_cast<CButton*>(w);
    if (pDX->m_bSaveAndValidate)
        value = b->GetCheck();
    else
        b->SetCheck(value);
}

void DDX_Radio(CDataExchange* pDX, int id, int& value)
{
    CWnd* w = pDX->PrepareCtrl(id);
    if (!w || w->Kind() != WndKind::RadioButton)
        return;
    auto group = static_cast<CButton*>(w)->RadioGroup();
    if (pDX->m_bSaveAndValidate) {
        value = -1;
        for (size_t i = 0; i < group.size(); ++i)
            if (group[i]->GetCheck() == BST_CHECKED)
                value = static_cast<int>(i);
    } else {
        for (size_t i = 0; i < group.size(); ++i)
            group[i]->SetCheck(static_cast<int>(i) == value ? BST_CHECKED : BST_UNCHECKED);
    }
}

void DDX_CBIndex(CDataExchange* pDX, int id, int& index)
{
    CWnd* w = pDX->PrepareCtrl(id);
    if (!w || w->Kind() != WndKind::ComboBox)
        return;
    auto* c = static_cast<CComboBox*>(w);
    if (pDX->m_bSaveAndValidate)
        index = c->GetCurSel();
    else
        c->SetCurSel(index);
}
