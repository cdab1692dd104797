/*
 * Implements what all preferences pages share. OK and Cancel of a page are sent on to the parent
 * sheet as WM_COMMAND, so only the sheet ends the dialog. The helpers set texts, visibility and
 * the enabled state of controls by their ID, and skip any ID the page lacks. PortOffered joins the
 * document's port test with the ports held by other pages. The blank page's empty template is
 * registered at static initialisation.
 */
#include "links/CPreferencesPage.h"

#include "app/AppFonts.h"
#include "app/MarkDataShell.h"
#include "links/PreferencesLinkLists.h"
#include "model/CVextraDoc.h"

namespace {

const bool BlankRegistered = [] {
    DialogTemplate t;
    t.id = CPreferencesBlankPage::IDD;
    t.x = CPreferencesPage::PageX;
    t.y = CPreferencesPage::PageY;
    t.cx = CPreferencesPage::PageCx;
    t.cy = CPreferencesPage::PageCy;
    CResources::AddDialog(t);
    return true;
}();

} // namespace

void CPreferencesPage::OnOK()
{
    if (CWnd* sheet = GetParent())
        sheet->SendMessage(WM_COMMAND, IDOK, 0);
}

void CPreferencesPage::OnCancel()
{
    if (CWnd* sheet = GetParent())
        sheet->SendMessage(WM_COMMAND, IDCANCEL, 0);
}

// For example, the key "...\Rulebook" with label set shows "Rulebook:" when the key is missing.
void CPreferencesPage::SetItemText(int id, const CString& key, const CString& fallback, bool label)
{
    CString text = ConfigText(key, fallback);
    if (label)
        text += u":";
    SetDlgItemText(id, text);
}

void CPreferencesPage::ShowItem(int id, bool show)
{
    if (CWnd* item = GetDlgItem(id))
        item->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CPreferencesPage::EnableItem(int id, bool enable)
{
    if (CWnd* item = GetDlgItem(id))
        item->EnableWindow(enable);
}

void CPreferencesPage::ApplyPageLook()
{
    // Controls keep their template font when NormalFont has not been created.
    if (NormalFont.IsCreated()) {
        for (CWnd* child : Children())
            child->SetFont(&NormalFont);
    }
    SetIcon(127, false);
}

bool CPreferencesPage::PortOffered(int port) const
{
    // Without a document, the stored configuration is asked instead. Then a port is refused when
    // another page holds it, and only if the sheet has set the holders.
    const bool free = m_pDoc ? m_pDoc->IsComPortFree(&port) : ComPortFreeInConfig(port);
    return free && !(m_holders && m_holders->HeldByAnotherPage(this, port));
}

CPreferencesBlankPage::CPreferencesBlankPage() : CPreferencesPage(IDD) { (void)BlankRegistered; }
