/*
 * Shows an event type's metric-to-English conversion table in an owner-data list. The list stores
 * no rows: it asks for each visible cell through LVN_GETDISPINFO, and OnGetDispInfo answers from
 * ConversionCellText. The dialog template is registered once during static initialization.
 * m_eventType must be set before the dialog opens, because OnInitDialog sets the row count from
 * it.
 */
#include "app/CConversionDlg.h"

#include "app/AppFonts.h"
#include "app/ConversionTableText.h"
#include "app/MarkDataShell.h"

namespace {

const bool Registered = [] {
    DialogTemplate t;
    t.id = CConversionDlg::IDD;
    t.caption = "Conversion Table";
    t.cx = 250;
    t.cy = 260;
    t.items.push_back({CConversionDlg::IdList, WndKind::ListCtrl, "", 7, 7, 236, 222,
                       WS_TABSTOP | WS_BORDER | WS_VSCROLL | LVS_OWNERDATA | LVS_SINGLESEL});
    DlgItem ok{IDOK, WndKind::PushButton, "OK", 100, 237, 50, 15, WS_TABSTOP};
    ok.defaultButton = true;
    t.items.push_back(ok);
    CResources::AddDialog(t);
    return true;
}();

} // namespace

CConversionDlg::CConversionDlg(CWnd* parent) : CDialog(IDD, parent)
{
    (void)Registered;
    MapNotify(LVN_GETDISPINFO, IdList, &CConversionDlg::OnGetDispInfo);
}

void CConversionDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IdList, m_list);
}

bool CConversionDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (NormalFont.IsCreated()) {
        m_list.SetFont(&NormalFont);
        if (CWnd* ok = GetDlgItem(IDOK))
            ok->SetFont(&NormalFont);
    }
    SetWindowText(ConfigText(u"\\Strings\\Dialogs\\ConversionTable\\Title", u"Metric - English Conversion Table"));
    CRect client;
    m_list.GetClientRect(&client);
    m_list.InsertColumn(0, u"Metric", LVCFMT_LEFT, client.Width() / 2);
    // The two columns take 8/16 and 7/16 of the client width, so a 400-pixel list gives columns of
    // 200 and 175.
    m_list.InsertColumn(1, u"English (Converted)", LVCFMT_LEFT, client.Width() * 7 / 16);
    m_list.SetItemCount(ConversionRowCount(m_eventType));
    return true;
}

void CConversionDlg::OnGetDispInfo(NMHDR* hdr, LRESULT*)
{
    NMLVDISPINFO* info = reinterpret_cast<NMLVDISPINFO*>(hdr);
    // Only text requests are answered, and the row and column come straight from the notification.
    if (info->item.mask & LVIF_TEXT)
        info->item.text = ConversionCellText(m_eventType, info->item.iItem, info->item.iSubItem);
}
