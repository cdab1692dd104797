/*
 * Registers the scoreboard message dialog template and runs the dialog against the global
 * scoreboard host, theScoreboards. OnInitDialog loads the host's current message lines into the
 * multi-line edit. Send and OK both pull the edit back and store it as the host's lines, and Send
 * also requests a message while the dialog stays open. Every host call is skipped when
 * theScoreboards is null.
 */
#include "links/CScoreboardMessageDlg.h"

#include "app/AppFonts.h"
#include "app/MarkDataShell.h"
#include "links/CScoreboards.h"

namespace {

const bool Registered = [] {
    DialogTemplate t;
    t.id = CScoreboardMessageDlg::IDD;
    t.caption = "Scoreboard Message";
    t.cx = 220;
    t.cy = 132;
    t.items = {
        {CScoreboardMessageDlg::IdLabel, WndKind::Static, "Enter Scoreboard Message:", 7, 7, 206, 10},
        {CScoreboardMessageDlg::IdMessage, WndKind::Edit, "", 7, 19, 206, 84,
         WS_TABSTOP | WS_BORDER | WS_VSCROLL | ES_MULTILINE},
        {CScoreboardMessageDlg::IdSend, WndKind::PushButton, "Send", 53, 110, 50, 14, WS_TABSTOP},
        {IDOK, WndKind::PushButton, "OK", 117, 110, 50, 14, WS_TABSTOP},
    };
    t.items.back().defaultButton = true;
    CResources::AddDialog(t);
    return true;
}();

} // namespace

CScoreboardMessageDlg::CScoreboardMessageDlg(CWnd* parent) : CDialog(IDD, parent)
{
    (void)Registered;
    MapCommand(IdSend, &CScoreboardMessageDlg::OnSend);
}

void CScoreboardMessageDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IdMessage, m_messageEdit);
    DDX_Text(pDX, IdMessage, m_message);
}

bool CScoreboardMessageDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(ConfigText(u"\\Strings\\Dialogs\\ScoreboardMessage\\Title", u"Scoreboard Message"));
    // The colon is appended after the lookup, to the configured text and the default alike.
    SetDlgItemText(IdLabel,
                   ConfigText(u"\\Strings\\Dialogs\\ScoreboardMessage\\EnterMessage", u"Enter Scoreboard Message") +
                       u":");
    SetDlgItemText(IdSend, ConfigText(u"\\Strings\\Dialogs\\ScoreboardMessage\\Send", u"Send"));
    SetDlgItemText(IDOK, ConfigText(u"\\Strings\\General\\OK", u"OK"));
    for (int id : {static_cast<int>(IdLabel), static_cast<int>(IdMessage), static_cast<int>(IdSend), IDOK})
        if (CWnd* item = GetDlgItem(id))
            item->SetFont(&NormalFont);
    SetIcon(127, false);

    // Cleared first because GetMessages appends to its string, adding each line with a CR LF.
    m_message.Empty();
    if (theScoreboards)
        theScoreboards->GetMessages(&m_message);
    UpdateData(false);
    m_messageEdit.SetFocus();
    // The focus stays in the message.
    return false;
}

void CScoreboardMessageDlg::OnSend()
{
    // The dialog stays open after Send; a failed exchange sends nothing.
    if (!UpdateData(true))
        return;
    if (theScoreboards) {
        theScoreboards->SetMessages(m_message);
        theScoreboards->RequestMessage();
    }
}

void CScoreboardMessageDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    // Without a host, OK still closes the dialog and the edited text is dropped.
    if (theScoreboards)
        theScoreboards->SetMessages(m_message);
    EndDialog(IDOK);
}
