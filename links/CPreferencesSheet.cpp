/*
 * Registers the preferences dialog's template, sized from the page geometry, and creates every
 * page as a child of it when the dialog opens. A tab change shows one page and calls its
 * OnPageShown. The active tab lives in PreferencesActiveTab between openings. On OK, the sheet
 * first refuses a serial port claimed twice, then asks the pages to save in SaveOrder, which puts
 * Wind before Scoreboard. The sheet also answers pages that ask whether another page's device
 * holds a port.
 */
#include "links/CPreferencesSheet.h"

#include <algorithm>
#include <vector>

#include "app/AppFonts.h"
#include "app/MarkDataShell.h"
#include "foundation/SerialPortList.h"

// Starts on General; only a completed OK stores the tab that was current, and Cancel leaves the
// value as it was.
int PreferencesActiveTab = CPreferencesSheet::TabGeneral;

namespace {

const bool Registered = [] {
    DialogTemplate t;
    t.id = CPreferencesSheet::IDD;
    t.caption = "Dialog";
    // The tab strip frames the pages with a margin of 6; OK and Cancel sit at its right end.
    t.cx = CPreferencesPage::PageX + CPreferencesPage::PageCx + 12;
    t.cy = 262;
    t.items.push_back({CPreferencesSheet::IdTab, WndKind::Tab, "", 6, 6, t.cx - 12, 230, WS_TABSTOP});
    DlgItem ok{IDOK, WndKind::PushButton, "OK", t.cx - 114, 242, 50, 14, WS_TABSTOP};
    ok.defaultButton = true;
    t.items.push_back(ok);
    t.items.push_back({IDCANCEL, WndKind::PushButton, "Cancel", t.cx - 56, 242, 50, 14, WS_TABSTOP});
    CResources::AddDialog(t);
    return true;
}();

struct TabText {
    const char16_t* key;
    const char16_t* fallback;
};

// Indexed by the tab constants: InsertItem uses the same index, so the order must match the Tab
// enum.
const TabText kTabTexts[CPreferencesSheet::TabCount] = {
    {u"\\Strings\\Dialogs\\Preferences\\Database\\Title", u"Database"},
    {u"\\Strings\\Dialogs\\Preferences\\Tacheon\\Title", u"Tacheon"},
    {u"\\Strings\\Dialogs\\Preferences\\General\\Title", u"General"},
    {u"\\Strings\\Dialogs\\Preferences\\Scoreboard\\Title", u"Scoreboard"},
    {u"\\Strings\\Dialogs\\Preferences\\Wind\\Title", u"Wind"},
};

} // namespace

CPreferencesSheet::CPreferencesSheet(const CString& caption, CVextraDoc* doc, CWnd* parent)
    : CDialog(IDD, parent), m_pDoc(doc), m_caption(caption)
{
    (void)Registered;
    MapNotify(TCN_SELCHANGE, IdTab, &CPreferencesSheet::OnTabChanged);
}

void CPreferencesSheet::ResetActivePage() { PreferencesActiveTab = TabGeneral; }

CPreferencesPage* CPreferencesSheet::Page(int tab)
{
    // Any index outside 0 to TabCount - 1 gives nullptr; ShowActivePage relies on that when the
    // tab has no selection.
    switch (tab) {
    case TabDatabase:
        return &m_databasePage;
    case TabTacheon:
        return &m_tacheonPage;
    case TabGeneral:
        return &m_generalPage;
    case TabScoreboard:
        return &m_scoreboardPage;
    case TabWind:
        return &m_windPage;
    default:
        return nullptr;
    }
}

CPreferencesPage* CPreferencesSheet::SaveOrder(int i)
{
    // Maps a save position to a tab, so i = 3 gives TabWind; i must lie in 0 to TabCount - 1.
    static const int order[TabCount] = {TabDatabase, TabTacheon, TabGeneral, TabWind, TabScoreboard};
    return Page(order[i]);
}

void CPreferencesSheet::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IdTab, m_tab);
}

bool CPreferencesSheet::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The platform's themed tab-page background has no counterpart here: pages draw as dialogs.
    SetWindowText(m_caption);

    // The ports there are now: an adapter plugged in or a port freed since the last opening shows.
    RefreshSerialPortList();
    // Created in tab order; each page reads the configuration as it is created.
    for (int tab = 0; tab < TabCount; ++tab) {
        CPreferencesPage* page = Page(tab);
        // The document and the port holder are set before CreateChild, so the page already has
        // them while it initialises.
        page->SetDocument(m_pDoc);
        page->SetPortHolders(this);
        page->CreateChild(page->TemplateId(), this);
    }

    if (NormalFont.IsCreated())
        m_tab.SetFont(&NormalFont);
    for (int tab = 0; tab < TabCount; ++tab)
        m_tab.InsertItem(tab, ConfigText(kTabTexts[tab].key, kTabTexts[tab].fallback));

    // Directly after the tab control in the window order, so they lie above it.
    for (int tab = TabCount - 1; tab >= 0; --tab) {
        CPreferencesPage* page = Page(tab);
        if (page->IsCreated()) {
            page->SetWindowPosAfter(&m_tab);
            page->ShowWindow(SW_SHOW);
        }
    }

    SetDlgItemText(IDOK, ConfigText(u"\\Strings\\General\\OK", u"OK"));
    SetDlgItemText(IDCANCEL, ConfigText(u"\\Strings\\General\\Cancel", u"Cancel"));
    if (NormalFont.IsCreated()) {
        for (int id : {IDOK, IDCANCEL})
            if (CWnd* button = GetDlgItem(id))
                button->SetFont(&NormalFont);
    }

    // Setting the selection in code sends no TCN_SELCHANGE, so ShowActivePage is called here
    // directly.
    m_tab.SetCurSel(PreferencesActiveTab);
    ShowActivePage();
    return true;
}

void CPreferencesSheet::ShowActivePage()
{
    // With no selection, GetCurSel gives -1; every page is hidden and Page returns nullptr, so
    // OnPageShown is skipped.
    const int current = m_tab.GetCurSel();
    for (int tab = 0; tab < TabCount; ++tab) {
        CPreferencesPage* page = Page(tab);
        if (page->IsCreated())
            page->ShowWindow(tab == current ? SW_SHOW : SW_HIDE);
    }
    // Only the page now shown is told, so a page rebuilds its port lists each time the user
    // switches to it.
    if (CPreferencesPage* page = Page(current); page && page->IsCreated())
        page->OnPageShown();
}

void CPreferencesSheet::OnTabChanged(NMHDR*, LRESULT*) { ShowActivePage(); }

bool CPreferencesSheet::HeldByAnotherPage(const CPreferencesPage* asking, int port) const
{
    // Every page except the asking one adds its held ports; an empty result means the port is
    // free.
    std::vector<PreferencesHeldPort> held;
    for (int i = 0; i < TabCount; ++i)
        if (SaveOrder(i) != asking)
            SaveOrder(i)->HeldPorts(held);
    return std::any_of(held.begin(), held.end(), [port](const PreferencesHeldPort& h) { return h.port == port; });
}

bool CPreferencesSheet::RefusePortTwice() const
{
    std::vector<PreferencesHeldPort> held;
    for (int i = 0; i < TabCount; ++i)
        SaveOrder(i)->HeldPorts(held);
    // Each pair is compared once, in save order, and only the first duplicate found is reported.
    for (size_t a = 0; a < held.size(); ++a) {
        for (size_t b = a + 1; b < held.size(); ++b) {
            if (held[a].port != held[b].port)
                continue;
            CString port;
            FormatComPortLabel(held[a].port, port);
            const CString text = ConfigText(u"\\Strings\\Alerts\\PortSetTwice",
                                            u"%s and %s are both set to %s. A serial port serves one device "
                                            u"only: choose another port for one of them.");
            AfxMessageBox(CString::Formatted(text, held[a].device, held[b].device, port),
                          MB_OK | MB_ICONEXCLAMATION);
            return true;
        }
    }
    return false;
}

void CPreferencesSheet::OnOK()
{
    // Before any page writes: refused, the sheet stays open as it was.
    if (RefusePortTwice())
        return;
    for (int i = 0; i < TabCount; ++i) {
        // A refusing page stops the loop and keeps the dialog open, but the pages before it in
        // SaveOrder have already saved.
        if (!SaveOrder(i)->SaveSettings())
            return;
    }
    PreferencesActiveTab = m_tab.GetCurSel();
    EndDialog(IDOK);
}

void CPreferencesSheet::OnCancel()
{
    // Each page is told in save order; their results are ignored, and the dialog closes anyway.
    for (int i = 0; i < TabCount; ++i)
        SaveOrder(i)->CancelSettings();
    EndDialog(IDCANCEL);
}
