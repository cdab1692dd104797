// The preferences dialog (292): a tab strip over five child pages, one shown at a time. It is a
// plain modal dialog, not a property sheet: OK asks each page to save in a fixed order and stays
// open when one refuses; before that it refuses, naming both, two devices set to one serial port
// (no page offers a port another page's device is set to, but a stored configuration may hold
// such a pair); Cancel tells each page and restores nothing (some controls write into
// the configuration as soon as they change).
//
// Hooking up a page: make it a CPreferencesPage (links/CPreferencesPage.h) with its template at
// the page place given there, and give it the member of its tab below.
#pragma once

#include "links/CPreferencesDatabaseGeneralPage.h"
#include "links/CPreferencesGeneralPage.h"
#include "links/CPreferencesPage.h"
#include "links/CPreferencesScoreboardGeneralPage.h"
#include "links/CPreferencesTacheonGeneralPage.h"
#include "links/CPreferencesWindGeneralPage.h"
#include "platform/CDialog.h"
#include "platform/Controls.h"

class CVextraDoc;

// The tab the dialog opens on; kept for the process only (start-up sets the General tab).
extern int PreferencesActiveTab;

class CPreferencesSheet : public CDialog, public CPreferencesPortHolders {
public:
    enum { IDD = 292, IdTab = 1021 };
    enum { TabDatabase = 0, TabTacheon = 1, TabGeneral = 2, TabScoreboard = 3, TabWind = 4, TabCount = 5 };

    CPreferencesSheet(const CString& caption, CVextraDoc* doc, CWnd* parent = nullptr);

    static void ResetActivePage();
    void ShowActivePage();

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;

    // Whether a device of another page is set to the port now.
    bool HeldByAnotherPage(const CPreferencesPage* asking, int port) const override;

    CTabCtrl& Tab() { return m_tab; }
    // The page of a tab.
    CPreferencesPage* Page(int tab);

    // Members in their order of construction.
    CPreferencesDatabaseGeneralPage m_databasePage;
    CPreferencesTacheonGeneralPage m_tacheonPage;
    CPreferencesGeneralPage m_generalPage;
    CPreferencesWindGeneralPage m_windPage;
    CPreferencesScoreboardGeneralPage m_scoreboardPage;

private:
    void OnTabChanged(NMHDR* hdr, LRESULT* result);
    // The pages in the order they are saved and cancelled.
    CPreferencesPage* SaveOrder(int i);
    const CPreferencesPage* SaveOrder(int i) const { return const_cast<CPreferencesSheet*>(this)->SaveOrder(i); }
    // Two devices set to one port: says which and returns true.
    bool RefusePortTwice() const;

    CTabCtrl m_tab;
    CVextraDoc* m_pDoc;
    CString m_caption;
};
