/*
 * Builds the event-selection dialog's template and registers it with CResources once, during
 * static initialization. When the dialog opens, it gives the OK button its configured caption. It
 * applies the application's normal font and icon 127. No code here fills the event list or reads a
 * selection from it.
 */
#include "fulledition/CMarkConversionUtilityDlg.h"

#include "app/AppFonts.h"
#include "app/MarkDataShell.h"

namespace {

// The lambda runs once when the program is statically initialized, so the template is registered
// before any dialog is constructed. The constructor only reads Registered.
const bool Registered = [] {
    DialogTemplate t;
    t.id = CMarkConversionUtilityDlg::IDD;
    t.caption = "Mark Conversion Utility";
    t.cx = 186;
    t.cy = 150;
    t.items = {
        {CMarkConversionUtilityDlg::IdLabel, WndKind::Static, "Select Event:", 7, 7, 172, 10},
        {CMarkConversionUtilityDlg::IdEvents, WndKind::ListBox, "", 7, 19, 172, 100,
         WS_TABSTOP | WS_BORDER | WS_VSCROLL},
        {IDOK, WndKind::PushButton, "OK", 68, 127, 50, 15, WS_TABSTOP},
    };
    t.items.back().defaultButton = true;
    CResources::AddDialog(t);
    return true;
}();

} // namespace

CMarkConversionUtilityDlg::CMarkConversionUtilityDlg(CWnd* parent) : CDialog(IDD, parent)
{
    (void)Registered;
}

bool CMarkConversionUtilityDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDOK, ConfigText(u"\\Strings\\General\\OK", u"OK"));
    // The font is applied only if NormalFont has been created. Otherwise the controls keep the
    // template's default font.
    if (NormalFont.IsCreated())
        for (int id : {int(IdLabel), int(IdEvents), int(IDOK)})
            if (CWnd* item = GetDlgItem(id))
                item->SetFont(&NormalFont);
    SetIcon(127, false);
    return true;
}
