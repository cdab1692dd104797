#include "app/CMessageBoxDlg.h"

#include "app/AppFonts.h"
#include "foundation/KRNode.h"
#include "platform/CWinApp.h"
#include "platform/MessageBoxFit.h"

namespace {

const CString& Text(const char16_t* path)
{
    static const CString empty;
    return ConfigRoot ? ConfigRoot->GetString(CString(path)) : empty;
}

} // namespace

void RegisterMessageBoxTemplate()
{
    static const bool done = [] {
        DialogTemplate t;
        t.id = CMessageBoxDlg::IDD;
        t.cx = 260;
        t.cy = 84;
        t.items = {
            {CMessageBoxDlg::IDC_MESSAGE, WndKind::Static, CString(), 40, 8, 212, 46, SS_CENTER},
            {IDOK, WndKind::PushButton, CString("OK"), 72, 62, 55, 15},
            {IDNO, WndKind::PushButton, CString("No"), 133, 62, 55, 15},
            {IDCANCEL, WndKind::PushButton, CString("Cancel"), 133, 62, 55, 15},
            {CMessageBoxDlg::IDC_WARNING, WndKind::Icon, CString(), 10, 10, 21, 20},
            {CMessageBoxDlg::IDC_QUESTION, WndKind::Icon, CString(), 10, 10, 21, 20},
            {CMessageBoxDlg::IDC_INFORMATION, WndKind::Icon, CString(), 10, 10, 21, 20},
        };
        t.items[1].defaultButton = true;
        // The third button, No between Yes and Cancel, only in a question with three answers; it
        // comes between them in the template too, so Tab walks the row from left to right.
        t.items[2].hidden = true;
        t.items[4].icon = CMessageBoxDlg::IDI_WARNING;
        t.items[5].icon = CMessageBoxDlg::IDI_QUESTION;
        t.items[6].icon = CMessageBoxDlg::IDI_INFORMATION;
        CResources::AddDialog(t);
        return true;
    }();
    (void)done;
}

CMessageBoxDlg::CMessageBoxDlg(const CString* text, UINT type, UINT helpId, CWnd* parent)
    : CNotFullScreenDialog(IDD, parent), m_text(text), m_type(type), m_helpId(helpId)
{
    RegisterMessageBoxTemplate();
    MapCommand(IDNO, &CMessageBoxDlg::OnNo);
}

void CMessageBoxDlg::OnNo() { EndDialog(IDNO); }

bool CMessageBoxDlg::OnInitDialog()
{
    // 1.
    CNotFullScreenDialog::OnInitDialog();
    // 2.
    SetDlgItemText(IDC_MESSAGE, m_text ? *m_text : CString());
    SetDlgItemText(IDOK, Text(u"\\Strings\\General\\OK"));
    SetDlgItemText(IDCANCEL, Text(u"\\Strings\\General\\Cancel"));
    // 3. The program's base font.
    CFont font;
    LOGFONT lf = AppFontRecord(ConfigRoot, CString(u"\\General\\FontSize"), 12, CWinApp::ScreenDpi());
    font.CreateFontIndirect(&lf);
    for (int id : {static_cast<int>(IDC_MESSAGE), IDOK, IDCANCEL, IDNO})
        if (CWnd* w = GetDlgItem(id))
            w->SetFont(&font, true);
    SetFont(&font, true);
    // 4.
    SetIcon(IDI_APP, false);
    // 5. Icon and caption by the icon bits.
    for (int id : {static_cast<int>(IDC_WARNING), static_cast<int>(IDC_QUESTION), static_cast<int>(IDC_INFORMATION)})
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(SW_HIDE);
    UINT icon = m_type & MB_ICONMASK;
    int shown = IDC_WARNING;
    const char16_t* caption = u"\\Strings\\General\\Warning";
    if (icon == MB_ICONQUESTION) {
        shown = IDC_QUESTION;
        caption = u"\\Strings\\General\\Question";
    } else if (icon == MB_ICONINFORMATION) {
        shown = IDC_INFORMATION;
        caption = u"\\Strings\\General\\Information";
    }
    if (CWnd* w = GetDlgItem(shown))
        w->ShowWindow(SW_SHOW);
    SetWindowText(Text(caption));
    // 6. Buttons by the button bits.
    UINT buttons = m_type & MB_TYPEMASK;
    if (buttons == MB_YESNO) {
        SetDlgItemText(IDOK, Text(u"\\Strings\\General\\Yes"));
        SetDlgItemText(IDCANCEL, Text(u"\\Strings\\General\\No"));
    } else if (buttons == MB_YESNOCANCEL) {
        // Yes, No, Cancel side by side, centred as the pair is.
        SetDlgItemText(IDOK, Text(u"\\Strings\\General\\Yes"));
        SetDlgItemText(IDNO, Text(u"\\Strings\\General\\No"));
        CWnd* yes = GetDlgItem(IDOK);
        CWnd* no = GetDlgItem(IDNO);
        CWnd* cancel = GetDlgItem(IDCANCEL);
        if (yes && no && cancel) {
            const CRect first = yes->PlaceInParent();
            const CRect second = cancel->PlaceInParent();
            const int step = second.left - first.left;
            CRect r = first;
            r.OffsetRect(-step / 2, 0);
            yes->MoveWindow(r, true);
            r.OffsetRect(step, 0);
            no->MoveWindow(r, true);
            r.OffsetRect(step, 0);
            cancel->MoveWindow(r, true);
            no->ShowWindow(SW_SHOW);
        }
    } else if (buttons != MB_OKCANCEL) {
        if (CWnd* w = GetDlgItem(IDCANCEL))
            w->ShowWindow(SW_HIDE);
    }
    // The whole message shown: the box grows with it.
    FitBoxToMessage(*this, IDC_MESSAGE, m_text ? *m_text : CString());
    // 7. The first button takes the focus, unless the type makes another the default (a
    // question whose safe answer is No, or Cancel of three): it then takes the mark and the focus,
    // so Enter keeps.
    const int defaultButton = DefaultButton(m_type);
    CWnd* other = defaultButton != IDOK ? GetDlgItem(defaultButton) : nullptr;
    if (other && other->GetShownFlag()) {
        SetDefID(defaultButton);
        GotoDlgCtrl(other);
        return false;
    }
    return true;
}

int CMessageBoxDlg::DefaultButton(UINT type)
{
    const UINT buttons = type & MB_TYPEMASK;
    const UINT defaultBits = type & MB_DEFMASK;
    if (buttons == MB_YESNOCANCEL)
        return defaultBits == MB_DEFBUTTON2 ? IDNO : defaultBits == MB_DEFBUTTON3 ? IDCANCEL : IDOK;
    // The second button shows in a box of two only.
    if (defaultBits == MB_DEFBUTTON2 && (buttons == MB_YESNO || buttons == MB_OKCANCEL))
        return IDCANCEL;
    return IDOK;
}

int CMessageBoxDlg::Run(const CString& text, UINT type, UINT helpId)
{
    CMessageBoxDlg dlg(&text, type, helpId, nullptr);
    auto result = dlg.DoModal();
    // Three answers: Cancel, Esc and the close box answer Cancel.
    if ((type & MB_TYPEMASK) == MB_YESNOCANCEL)
        return result == IDOK ? IDYES : result == IDNO ? IDNO : IDCANCEL;
    if (result == IDOK)
        return IDYES;
    if (result == IDCANCEL)
        return IDNO;
    return static_cast<int>(result);
}

bool CMessageBoxDlg::DescribeAsBox(CString& text, CString& caption, UINT& type) const
{
    // As the caller gave it: the control holds it wrapped to its lines.
    text = m_text ? *m_text : CString();
    caption = GetWindowText();
    type = m_type;
    return true;
}

void CMessageBoxDlg::AnswerAsBox(int answer)
{
    int button = (answer == IDOK || answer == IDYES) ? IDOK : IDCANCEL;
    if ((m_type & MB_TYPEMASK) == MB_YESNOCANCEL && answer == IDNO)
        button = IDNO;
    CWnd* b = GetDlgItem(button);
    if (b && b->IsWindowVisible())
        static_cast<CButton*>(b)->UserClick();
    else
        SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
}

bool LocaliseDialogButtons(CWnd* window, LPARAM)
{
    if (!window)
        return true;
    CString text = window->GetWindowText();
    if (text.GetLength() > 255)
        text = text.Left(255);
    static const struct {
        const char16_t* caption;
        const char16_t* key;
    } names[] = {
        {u"OK", u"\\Strings\\Dialogs\\General\\OK"},         {u"Cancel", u"\\Strings\\Dialogs\\General\\Cancel"},
        {u"Yes", u"\\Strings\\Dialogs\\General\\Yes"},       {u"&Yes", u"\\Strings\\Dialogs\\General\\Yes"},
        {u"No", u"\\Strings\\Dialogs\\General\\No"},         {u"&No", u"\\Strings\\Dialogs\\General\\No"},
        {u"Abort", u"\\Strings\\Dialogs\\General\\Abort"},   {u"Retry", u"\\Strings\\Dialogs\\General\\Retry"},
        {u"Ignore", u"\\Strings\\Dialogs\\General\\Ignore"},
    };
    for (const auto& n : names) {
        if (text == CString(n.caption)) {
            window->SetWindowText(Text(n.key));
            break;
        }
    }
    return true;
}
