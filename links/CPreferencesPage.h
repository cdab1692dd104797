// What every page of the preferences dialog shares: the document it edits for, its save and
// cancel operations (called only by the sheet, never through OK or Cancel of the page itself),
// and small helpers for the texts, fonts and states of its controls.
//
// A page's template is a child dialog placed below the sheet's tab strip: x = PageX, y = PageY,
// at most PageCx by PageCy dialog units.
#pragma once

#include <vector>

#include "foundation/CString.h"
#include "platform/CDialog.h"

class CPreferencesPage;
class CVextraDoc;

// A serial port that a device of a page is set to in this opening of the preferences.
struct PreferencesHeldPort {
    int port = 0;
    CString device; // as the official knows it: "Tacheon", "Scoreboard 1"
};

// What the sheet knows across its pages: the ports the other pages' devices are set to, chosen
// in this opening and not stored yet.
class CPreferencesPortHolders {
public:
    virtual bool HeldByAnotherPage(const CPreferencesPage* asking, int port) const = 0;

protected:
    ~CPreferencesPortHolders() = default;
};

class CPreferencesPage : public CDialog {
public:
    enum { PageX = 12, PageY = 26, PageCx = 340, PageCy = 206 };

    explicit CPreferencesPage(UINT templateId) : CDialog(templateId) {}

    void SetDocument(CVextraDoc* doc) { m_pDoc = doc; }
    CVextraDoc* GetDocument() const { return m_pDoc; }

    // False keeps the sheet open (a control could not be read).
    virtual bool SaveSettings() { return true; }
    virtual bool CancelSettings() { return true; }
    // The sheet shows this page (its tab chosen): lists that depend on other pages are made again.
    virtual void OnPageShown() {}
    // The ports this page's devices are set to now (chosen in this opening or stored).
    virtual void HeldPorts(std::vector<PreferencesHeldPort>& /*out*/) const {}
    void SetPortHolders(const CPreferencesPortHolders* holders) { m_holders = holders; }

    // A page never ends a modal run of its own: Enter and Escape belong to the sheet.
    void OnOK() override;
    void OnCancel() override;

protected:
    // The text of a "\Strings\..." key on a control, with ":" after it for labels.
    void SetItemText(int id, const CString& key, const CString& fallback, bool label = false);
    void ShowItem(int id, bool show);
    void EnableItem(int id, bool enable);
    // NormalFont on every control of the page, and the program's icon.
    void ApplyPageLook();
    // Whether a port may be offered to a device of this page: no device holds it as stored (the
    // document's port-in-use test), and no other page's device is set to it in this opening.
    bool PortOffered(int port) const;

    CVextraDoc* m_pDoc = nullptr;
    const CPreferencesPortHolders* m_holders = nullptr;
};

// An empty page for a tab whose page is not there.
class CPreferencesBlankPage : public CPreferencesPage {
public:
    enum { IDD = 29299 };
    CPreferencesBlankPage();
};
