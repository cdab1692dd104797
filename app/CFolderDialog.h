// Folder chooser: a browser of the file system's folders in a tree, starting at a given folder,
// with its caption and button texts from the "\Strings\" group. The browser tells this object
// what happens through notifications (initialised, selection changed, a typed name that does
// not exist, interface); each notification retitles the browser and localises its buttons.
#pragma once

#include <set>

#include "platform/CCommonDialog.h"
#include "platform/CTreeCtrl.h"

// Browse flags.
constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001;
constexpr UINT BIF_STATUSTEXT = 0x0004;
constexpr UINT BIF_EDITBOX = 0x0010;
constexpr UINT BIF_VALIDATE = 0x0020;
constexpr UINT BIF_NEWDIALOGSTYLE = 0x0040;

// Browser notifications.
constexpr UINT BFFM_INITIALIZED = 1;
constexpr UINT BFFM_SELCHANGED = 2;
constexpr UINT BFFM_VALIDATEFAILED = 4;
constexpr UINT BFFM_IUNKNOWN = 5;

class CFolderBrowserDlg;

class CFolderDialog : public CCommonDialog {
public:
    enum : int { IDD = 0x7F10, IDC_TITLE = 14146, IDC_TREE = 14145, IDC_EDIT = 14148, IDC_STATUS = 14147 };

    CFolderDialog(const CString& title, const CString* initialFolder, CWnd* parent, UINT flags);
    ~CFolderDialog() override;

    // 1 with a chosen folder, 2 when the choice has no file-system path, -1 when cancelled.
    intptr_t DoModal() override;
    CString GetFolderPath() const { return m_chosen; }

    virtual void OnInitialized();
    virtual void OnSelChanged(const CString& path);
    virtual int OnValidateFailed(const CString& typed);
    virtual void OnIUnknown(void* unknown);

    // Requests to the browser; only while a notification is handled.
    void SetExpanded(const CString& path);
    void SetOkText(const CString& text);
    void SetStatusText(const CString& text);

    // The browser's notification entry.
    static int BrowseCallback(CWnd* browser, UINT notification, LPARAM param, CFolderDialog* dialog);

    CWnd* m_browser = nullptr;
    CString m_initial;
    CString m_chosen;
    CString m_title;
    UINT m_flags;
};

// The browser window itself (a tree of folders, an optional edit box and status line, OK and
// Cancel), run modally by CFolderDialog::DoModal.
class CFolderBrowserDlg : public CDialog {
public:
    CFolderBrowserDlg(CFolderDialog* owner, CWnd* parent);
    bool OnInitDialog() override;
    void OnOK() override;
    // Selects a folder by path, opening its parents; false when it does not exist.
    bool SelectPath(const CString& path, bool expand);
    bool ExpandPath(const CString& path);
    CString SelectedPath() const;
    CString PathOf(HTREEITEM item) const;

    CTreeCtrl m_tree;
    CString m_result;

private:
    void OnTreeSelChanged(NMHDR* hdr, LRESULT* result);
    void OnTreeExpanded(NMHDR* hdr, LRESULT* result);
    void LoadChildren(HTREEITEM item);
    HTREEITEM m_root = nullptr;
    std::set<HTREEITEM> m_loaded;
    CFolderDialog* m_owner;
};
