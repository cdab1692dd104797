// The main window of the document structure. It exists because the view and the document need a
// frame, but it hides itself: no size, no menu. Closing it closes the document (which writes the
// document file, unless a close from outside cut a command short) and ends the program.
#pragma once

#include <functional>

#include "platform/CWnd.h"

class CVextraDoc;
class CVextraView;

class CMainFrame : public CWnd {
public:
    CMainFrame();
    ~CMainFrame() override;

    // Creates the frame and its view for the document.
    bool LoadFrame(CVextraDoc* doc, CVextraView* view);
    // The frame's creation: no place, no menu; false when the window could not be made.
    int OnCreate();
    void OnClose() override;
    bool OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT OnActivateInstance(WPARAM, LPARAM);

    // A later start of the program asks for this instance to come forward (posted from the
    // instance guard's thread).
    static constexpr UINT WM_ACTIVATE_INSTANCE = WM_USER + 0x3A1;
    std::function<void()> m_onActivateRequest;

    CVextraDoc* m_pDoc = nullptr;
    CVextraView* m_pView = nullptr;
    // False once a close from outside has cut a command short: the document is emptied without
    // writing what the command left half done.
    bool m_writeDocumentOnClose = true;
};
