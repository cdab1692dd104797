/*
 * Implements a folder chooser on top of a tree of the file system rooted at "/".
 * CFolderDialog::DoModal runs a CFolderBrowserDlg, which builds its own template from the flags
 * and loads each tree node's subfolders on first need. Events in the browser go through the static
 * BrowseCallback, which points m_browser at the browser only while a notification is being
 * handled. The virtual On* hooks, and requests such as SetStatusText, therefore reach the window
 * only during that time. When OK is pressed the browser stores its choice in m_result, and DoModal
 * copies it into m_chosen.
 */
#include "app/CFolderDialog.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "app/CMessageBoxDlg.h"
#include "foundation/KRNode.h"
#include "platform/CWinApp.h"

namespace fs = std::filesystem;

namespace {

// Keeps at most 259 characters, so a path of length 300 comes back as its first 259.
CString Cut260(const CString& s) { return s.GetLength() > 259 ? s.Left(259) : s; }

} // namespace

// ---- CFolderDialog

CFolderDialog::CFolderDialog(const CString& title, const CString* initialFolder, CWnd* parent, UINT flags)
    : CCommonDialog(parent), m_initial(initialFolder ? Cut260(*initialFolder) : CString()), m_title(title),
      m_flags(flags)
{
}

CFolderDialog::~CFolderDialog() = default;

intptr_t CFolderDialog::DoModal()
{
    // Cleared first so that a cancelled run leaves GetFolderPath empty rather than returning the
    // previous choice.
    m_chosen.Empty();
    CFolderBrowserDlg browser(this, m_pParentWnd);
    intptr_t r = browser.DoModal();
    if (r != IDOK)
        return -1;
    // An OK with an empty result returns 2 and leaves m_chosen empty.
    if (browser.m_result.IsEmpty())
        return 2;
    m_chosen = Cut260(browser.m_result);
    return 1;
}

void CFolderDialog::OnInitialized()
{
    // m_browser is set only inside BrowseCallback, so this takes effect when called for
    // BFFM_INITIALIZED; the stored folder is selected without being expanded.
    if (!m_initial.IsEmpty() && m_browser)
        static_cast<CFolderBrowserDlg*>(m_browser)->SelectPath(m_initial, false);
}

void CFolderDialog::OnSelChanged(const CString& path)
{
    if (m_flags & BIF_STATUSTEXT)
        SetStatusText(path);
}

int CFolderDialog::OnValidateFailed(const CString&)
{
    MessageBeep(MB_ICONHAND);
    // A nonzero return tells the browser's OnOK to stay open after the typed name was rejected.
    return 1;
}

void CFolderDialog::OnIUnknown(void*) {}

void CFolderDialog::SetExpanded(const CString& path)
{
    if (m_browser)
        static_cast<CFolderBrowserDlg*>(m_browser)->ExpandPath(path);
}

void CFolderDialog::SetOkText(const CString& text)
{
    if (m_browser)
        m_browser->SetDlgItemText(IDOK, text);
}

void CFolderDialog::SetStatusText(const CString& text)
{
    if (m_browser)
        m_browser->SetDlgItemText(IDC_STATUS, text);
}

int CFolderDialog::BrowseCallback(CWnd* browser, UINT notification, LPARAM param, CFolderDialog* dialog)
{
    int result = 0;
    // Points m_browser at the browser for the duration of this call only; it is reset to null
    // before returning, so the Set* requests do nothing outside a notification.
    dialog->m_browser = browser;
    // Every notification retitles the browser and relabels its standard buttons, not only the
    // first one.
    if (ConfigRoot)
        browser->SetWindowText(ConfigRoot->GetString(CString(u"\\Strings\\Dialogs\\Browse\\Title")));
    EnumChildWindows(browser, LocaliseDialogButtons, 0);
    switch (notification) {
    case BFFM_INITIALIZED:
        dialog->OnInitialized();
        break;
    case BFFM_SELCHANGED: {
        // For BFFM_SELCHANGED and BFFM_VALIDATEFAILED, param is the address of a CString owned by
        // the caller in CFolderBrowserDlg, valid only during this call.
        CString path = *reinterpret_cast<const CString*>(param);
        dialog->OnSelChanged(path);
        // Loads and opens the newly selected folder, so its subfolders appear as soon as it is
        // clicked.
        dialog->SetExpanded(path);
        break;
    }
    case BFFM_VALIDATEFAILED:
        result = dialog->OnValidateFailed(*reinterpret_cast<const CString*>(param));
        break;
    case BFFM_IUNKNOWN:
        dialog->OnIUnknown(reinterpret_cast<void*>(param));
        break;
    default:
        break;
    }
    dialog->m_browser = nullptr;
    return result;
}

// ---- CFolderBrowserDlg

CFolderBrowserDlg::CFolderBrowserDlg(CFolderDialog* owner, CWnd* parent) : m_owner(owner)
{
    m_pParentWnd = parent;
    MapNotify(TVN_SELCHANGED, CFolderDialog::IDC_TREE, &CFolderBrowserDlg::OnTreeSelChanged);
    MapNotify(TVN_ITEMEXPANDED, CFolderDialog::IDC_TREE, &CFolderBrowserDlg::OnTreeExpanded);
    // The edit box and status line exist only when their flags are set; the tree shrinks or moves
    // to make room for them.
    bool edit = (owner->m_flags & BIF_EDITBOX) != 0;
    bool status = (owner->m_flags & BIF_STATUSTEXT) != 0;
    DialogTemplate t;
    t.id = CFolderDialog::IDD;
    t.caption = "Browse For Folder";
    t.cx = 230;
    t.cy = 230;
    int y = 6;
    t.items.push_back({CFolderDialog::IDC_TITLE, WndKind::Static, owner->m_title, 7, y, 216, 18});
    y += 20;
    if (status) {
        t.items.push_back({CFolderDialog::IDC_STATUS, WndKind::Static, CString(), 7, y, 216, 10});
        y += 12;
    }
    // Example: with both flags set, the status line puts the tree's top at y = 38 and the edit box
    // keeps its bottom at 170, for a height of 132.
    int treeBottom = edit ? 170 : 190;
    t.items.push_back({CFolderDialog::IDC_TREE, WndKind::Tree, CString(), 7, y, 216, treeBottom - y});
    if (edit)
        t.items.push_back({CFolderDialog::IDC_EDIT, WndKind::Edit, CString(), 7, 176, 216, 14});
    DlgItem ok{IDOK, WndKind::PushButton, CString("OK"), 112, 206, 53, 15};
    ok.defaultButton = true;
    t.items.push_back(ok);
    t.items.push_back({IDCANCEL, WndKind::PushButton, CString("Cancel"), 170, 206, 53, 15});
    SetTemplate(t);
}

bool CFolderBrowserDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_tree.SubclassDlgItem(CFolderDialog::IDC_TREE, this);
    // The root item stands for "/"; PathOf stops at it, so it adds no name of its own to a path.
    m_root = m_tree.InsertItem("/");
    LoadChildren(m_root);
    m_tree.Expand(m_root, TVE_EXPAND);
    // The initialised notification comes only after the root is loaded, so OnInitialized can
    // already select a path.
    CFolderDialog::BrowseCallback(this, BFFM_INITIALIZED, 0, m_owner);
    return true;
}

CString CFolderBrowserDlg::PathOf(HTREEITEM item) const
{
    if (!item)
        return CString();
    std::vector<CString> parts;
    // Collects names from the item up to, but not including, the root, then joins them in reverse
    // order. Example: item "b" under "a" gives "/a/b", and the root itself gives "/".
    for (HTREEITEM h = item; h && h != m_root; h = m_tree.GetParentItem(h))
        parts.push_back(m_tree.GetItemText(h));
    CString path;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it)
        path += CString("/") + *it;
    return path.IsEmpty() ? CString("/") : path;
}

CString CFolderBrowserDlg::SelectedPath() const { return PathOf(m_tree.GetSelectedItem()); }

void CFolderBrowserDlg::LoadChildren(HTREEITEM item)
{
    // m_loaded makes loading happen once per item, so expanding a node again does not insert
    // duplicate children.
    if (!item || m_loaded.count(item))
        return;
    m_loaded.insert(item);
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code overloads and skip_permission_denied keep unreadable folders from throwing;
    // such folders simply show no children. Symbolic links are left out and the names are sorted
    // before insertion.
    for (const auto& e : fs::directory_iterator(PathOf(item).ToUtf8(), fs::directory_options::skip_permission_denied, ec))
        if (e.is_directory(ec) && !e.is_symlink(ec))
            names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    for (const auto& n : names)
        m_tree.InsertItem(CString::FromUtf8(n), item);
}

bool CFolderBrowserDlg::SelectPath(const CString& path, bool expand)
{
    std::error_code ec;
    // Resolves "." and ".." and any links, then gives up on anything that is not an existing
    // directory.
    fs::path p = fs::weakly_canonical(fs::path(path.ToUtf8()), ec);
    if (ec || !fs::is_directory(p, ec))
        return false;
    HTREEITEM at = m_root;
    // Walks the path one component at a time from the root. Example: "/home/user" loads the root's
    // children, finds "home", expands it, then finds "user" inside it.
    for (const auto& part : p.relative_path()) {
        LoadChildren(at);
        HTREEITEM next = nullptr;
        // The search does not stop at the first hit, so if several siblings match, the last one is
        // taken.
        for (HTREEITEM h = m_tree.GetChildItem(at); h; h = m_tree.GetNextSiblingItem(h))
            if (m_tree.GetItemText(h) == CString::FromUtf8(part.string()))
                next = h;
        if (!next)
            return false;
        m_tree.Expand(at, TVE_EXPAND);
        at = next;
    }
    m_tree.SelectItem(at);
    if (expand)
        ExpandPath(PathOf(at));
    return true;
}

bool CFolderBrowserDlg::ExpandPath(const CString& path)
{
    HTREEITEM sel = m_tree.GetSelectedItem();
    // Acts only when the selected item's path equals the given path, so it cannot expand any other
    // item.
    if (!sel || PathOf(sel) != path)
        return false;
    LoadChildren(sel);
    m_tree.Expand(sel, TVE_EXPAND);
    return true;
}

void CFolderBrowserDlg::OnTreeSelChanged(NMHDR*, LRESULT*)
{
    CString path = SelectedPath();
    if (m_owner->m_flags & BIF_EDITBOX)
        SetDlgItemText(CFolderDialog::IDC_EDIT, m_tree.GetItemText(m_tree.GetSelectedItem()));
    CFolderDialog::BrowseCallback(this, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(&path), m_owner);
}

void CFolderBrowserDlg::OnTreeExpanded(NMHDR* hdr, LRESULT*)
{
    auto* nm = reinterpret_cast<NMTREEVIEW*>(hdr);
    LoadChildren(nm->itemNew.hItem);
}

void CFolderBrowserDlg::OnOK()
{
    HTREEITEM sel = m_tree.GetSelectedItem();
    CString chosen = sel ? SelectedPath() : CString();
    if (m_owner->m_flags & BIF_EDITBOX) {
        CString typed = GetDlgItemText(CFolderDialog::IDC_EDIT);
        typed.Trim();
        // A typed name is looked at only when it is non-empty and differs from the selected item's
        // name. Example: with "/usr" selected, typing "lib" tests "/usr/lib".
        if (!typed.IsEmpty() && (!sel || typed != m_tree.GetItemText(sel))) {
            // A typed name is taken within the selected folder (or as a path of its own).
            fs::path p(typed.ToUtf8());
            if (p.is_relative())
                p = fs::path((sel ? PathOf(sel) : CString("/")).ToUtf8()) / p;
            std::error_code ec;
            if (fs::is_directory(p, ec)) {
                chosen = CString::FromUtf8(p.lexically_normal().string());
            } else if (m_owner->m_flags & BIF_VALIDATE) {
                // When validation is on and the typed name is not a directory, the owner's
                // OnValidateFailed decides: nonzero keeps the browser open. Without the flag, the
                // choice stays the selected folder.
                if (CFolderDialog::BrowseCallback(this, BFFM_VALIDATEFAILED, reinterpret_cast<LPARAM>(&typed),
                                                  m_owner) != 0)
                    return; // the browser stays open
            }
        }
    }
    // With nothing selected and no valid typed folder, OK does nothing and the browser stays open.
    if (!sel && chosen.IsEmpty())
        return;
    m_result = chosen;
    EndDialog(IDOK);
}
