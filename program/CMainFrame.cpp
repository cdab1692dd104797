/*
 * Provides the hidden frame that holds the document and view. LoadFrame creates the window, runs
 * OnCreate and then creates the view. OnClose either writes or empties the document, depending on
 * m_writeDocumentOnClose. A posted activation message is passed to a callback.
 */
#include "program/CMainFrame.h"

#include "app/AppFonts.h"
#include "program/CVextraView.h"
#include "model/CVextraDoc.h"
#include "platform/CMenu.h"

CMainFrame::CMainFrame()
{
    // The activation message calls m_onActivateRequest, and does nothing when no callback is set.
    MapMessage(WM_ACTIVATE_INSTANCE, &CMainFrame::OnActivateInstance);
}

LRESULT CMainFrame::OnActivateInstance(WPARAM, LPARAM)
{
    if (m_onActivateRequest)
        m_onActivateRequest();
    return 0;
}
CMainFrame::~CMainFrame() = default;

bool CMainFrame::LoadFrame(CVextraDoc* doc, CVextraView* view)
{
    m_pDoc = doc;
    m_pView = view;
    // The title is exactly what start-up sets: no document name is added.
    if (!CreateEx(WndKind::Window, CString(), 0, CRect(0, 0, 640, 480), nullptr, 0))
        return false;
    // OnCreate is run here after CreateEx. A nonzero result fails the load before the view is
    // made.
    if (OnCreate() != 0)
        return false;
    if (view && !view->Create(this, doc))
        return false;
    return true;
}

int CMainFrame::OnCreate()
{
    // The menu is static: it is loaded once a run, and only while it has no items.
    static CMenu menu;
    if (menu.GetMenuItemCount() == 0)
        menu.LoadMenu(127);
    SetMenu(&menu);
    // Never seen: the official works in the mark-data window.
    MoveWindow(0, 0, 0, 0, true);
    // The menu is taken off again after the move, so the frame keeps no menu bar.
    SetMenu(nullptr);
    return 0;
}

void CMainFrame::OnClose()
{
    if (m_pDoc) {
        // OnCloseDocument writes the document; DeleteContents only empties it.
        if (m_writeDocumentOnClose)
            m_pDoc->OnCloseDocument();
        else
            m_pDoc->DeleteContents();
    }
    DestroyWindow();
}

bool CMainFrame::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    const UINT id = header ? static_cast<UINT>(header->idFrom) : static_cast<UINT>(wParam);
    // The id comes from the header's idFrom, or from wParam when lParam holds no header. Either
    // way, default handling still runs.
    if (id == 32785) {
        if (CWnd* child = GetDlgItem(32785)) {
            child->SetFont(&NormalFont);
            child->Invalidate();
        }
    }
    return CWnd::OnNotify(wParam, lParam, result);
}
