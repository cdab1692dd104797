/*
 * Builds a message box as an ordinary dialog. The constructor turns the style bits and the message
 * into a dialog template: an optional icon, the text, and a centred row of buttons, all in dialog
 * units. ButtonsOf and DefaultButtonIndex decode the same style again while the box runs. So each
 * button ends the dialog with the id the style chose, closing falls back to Cancel or a lone
 * button, and the As-Box methods read or give an answer without a click.
 */
#include "platform/PlainMessageBox.h"

#include <algorithm>

#include "platform/MessageBoxFit.h"

namespace {
constexpr int kTemplateId = 0x7F00;
constexpr int kTextId = 0xFFFF;
constexpr int kIconId = 0xFFFE;
} // namespace

std::vector<int> CPlainMessageBoxDlg::ButtonsOf(UINT type)
{
    // Only the low four bits pick the set; MB_OK and any value there not listed give a lone OK.
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    default:
        return {IDOK};
    }
}

CString CPlainMessageBoxDlg::ButtonText(int id)
{
    switch (id) {
    case IDOK:
        return "OK";
    case IDCANCEL:
        return "Cancel";
    case IDABORT:
        return "&Abort";
    case IDRETRY:
        return "&Retry";
    case IDIGNORE:
        return "&Ignore";
    case IDYES:
        return "&Yes";
    case IDNO:
        return "&No";
    default:
        return CString();
    }
}

CPlainMessageBoxDlg::CPlainMessageBoxDlg(const CString& text, const CString& caption, UINT type, CWnd* parent)
    : m_message(text), m_caption(caption), m_type(type)
{
    m_pParentWnd = parent;
    // IDOK through IDNO are the answers 1 to 7, so every button id of every set reaches OnButton.
    MapCommandRange(IDOK, IDNO, &CPlainMessageBoxDlg::OnButton);
    // Lay the box out for its text: about four dialog units per character, wrapped at 240.
    int longest = 0, lines = 1, run = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text.GetAt(i) == '\n') {
            ++lines;
            run = 0;
        } else {
            longest = std::max(longest, ++run);
        }
    }
    // Worked: one line of 100 characters gives 400, clamped to 240, and 400 / 240 adds one wrapped
    // line, so textH is 2 * 9 = 18.
    int textW = std::clamp(longest * 4, 80, 240);
    lines += (longest * 4) / 240;
    int textH = lines * 9;
    std::vector<int> buttons = ButtonsOf(type);
    int buttonsW = static_cast<int>(buttons.size()) * 55;
    bool icon = (type & MB_ICONMASK) != 0;
    int left = icon ? 40 : 10;
    int width = std::max(left + textW + 10, buttonsW + 20);
    int textBottom = std::max(10 + textH, icon ? 30 : 0);
    DialogTemplate t;
    t.id = kTemplateId;
    t.caption = caption;
    t.cx = width;
    t.cy = textBottom + 30;
    if (icon) {
        DlgItem i{kIconId, WndKind::Icon, CString(), 10, 8, 21, 20};
        UINT ic = type & MB_ICONMASK;
        i.icon = ic == MB_ICONSTOP ? IDI_BOX_STOP
                 : ic == MB_ICONQUESTION ? IDI_BOX_QUESTION
                 : ic == MB_ICONWARNING ? IDI_BOX_WARNING
                                        : IDI_BOX_INFORMATION;
        t.items.push_back(i);
    }
    t.items.push_back({kTextId, WndKind::Static, text, left, 10, textW, textH});
    // With an icon and three buttons (165 wide), that text makes width max(40 + 240 + 10, 185) =
    // 290, and the first button starts at (290 - 165) / 2 + 2 = 64.
    int x = (width - buttonsW) / 2 + 2;
    size_t defaultIndex = DefaultButtonIndex(type);
    for (size_t n = 0; n < buttons.size(); ++n) {
        DlgItem b{buttons[n], WndKind::PushButton, ButtonText(buttons[n]), x, textBottom + 10, 50, 14};
        b.defaultButton = n == defaultIndex;
        t.items.push_back(b);
        x += 55;
    }
    SetTemplate(t);
}

size_t CPlainMessageBoxDlg::DefaultButtonIndex(UINT type)
{
    // Bits 8 to 11 shifted down give the index, so MB_DEFBUTTON2 is 1, the second button;
    // MB_DEFBUTTON3 with MB_YESNO gives 2, past its two buttons, so the first is used.
    size_t index = (type & MB_DEFMASK) >> 8;
    return index < ButtonsOf(type).size() ? index : 0;
}

bool CPlainMessageBoxDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    FitBoxToMessage(*this, kTextId, m_message);
    // The default button also takes the focus, so Enter presses it whichever way it is read.
    if (CWnd* def = GetDlgItem(GetDefID())) {
        GotoDlgCtrl(def);
        return false;
    }
    return true;
}

void CPlainMessageBoxDlg::OnButton(UINT id)
{
    auto b = ButtonsOf(m_type);
    if (std::find(b.begin(), b.end(), static_cast<int>(id)) != b.end())
        EndDialog(static_cast<int>(id));
    else
        OnClose(); // Escape in a box without Cancel
}

void CPlainMessageBoxDlg::OnClose()
{
    auto b = ButtonsOf(m_type);
    if (std::find(b.begin(), b.end(), IDCANCEL) != b.end())
        EndDialog(IDCANCEL);
    else if (b.size() == 1)
        EndDialog(b[0]);
    // Yes/No and Abort/Retry/Ignore boxes cannot be closed without an answer.
}

bool CPlainMessageBoxDlg::DescribeAsBox(CString& text, CString& caption, UINT& type) const
{
    text = m_message;
    caption = m_caption;
    type = m_type;
    return true;
}

// ButtonsOf never returns an empty set and DefaultButtonIndex stays below its size, so the index
// is always in range.
int CPlainMessageBoxDlg::DefaultAnswerAsBox() const { return ButtonsOf(m_type)[DefaultButtonIndex(m_type)]; }

void CPlainMessageBoxDlg::AnswerAsBox(int answer)
{
    // A button that is present gets the same WM_COMMAND a click sends, so the answer takes the
    // click's path; an id with no button here is handled as closing the box.
    if (CWnd* b = GetDlgItem(answer))
        SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(answer), BN_CLICKED), reinterpret_cast<LPARAM>(b));
    else
        OnClose();
}
