// The application object of the program: start-up and exit in their fixed order, the instance
// guard, the program's message boxes and the about command. The files, folders and plug-ins are
// its window-free half, CVextraAppBase.
#pragma once

#include <memory>
#include <vector>

#include "app/CVextraAppBase.h"
#include "platform/CInstanceChecker.h"
#include "platform/CWinApp.h"

class CMainFrame;
class CSplashThread;
class CVextraDoc;
class CVextraView;

class CVextraApp : public CWinApp, public CVextraAppBase {
public:
    // The name of the instance guard.
    static const char16_t* const InstanceName;

    CVextraApp();
    ~CVextraApp() override;

    // The command line, as the program got it (without the program name).
    void SetCommandLine(std::vector<CString> args) { m_args = std::move(args); }
    // The pause that lets the splash screen be read (3000 ms; tests and measurements shorten it).
    void SetSplashPause(int ms) { m_splashPauseMs = ms; }

    bool InitInstance() override;
    int ExitInstance() override;
    bool OnIdle(long count) override;
    int DoMessageBox(const CString& text, UINT type, UINT helpId) override;
    int ShowMessage(const CString& text, unsigned type) override;
    void LogHandlerException(const CString& what) override;
    void LogBoxOfTheClose(const CString& text) override;
    // A close from outside closes the frame as File > Exit does; when it cut a command short, or
    // came while start-up ran, the document file keeps what was last written.
    void OnCloseFromOutside(bool cutShort) override;
    void OnAppAbout();

    // The window that later starts bring to the front (the frame, then the working window).
    void SetActivateWindow(CWnd* wnd) { m_activateWindow = wnd; }
    CWnd* GetActivateWindow() const { return m_activateWindow; }

    CVextraDoc* GetDocument() const { return m_doc.get(); }
    CMainFrame* GetFrame() const { return m_frame.get(); }
    CVextraView* GetView() const { return m_view.get(); }
    CInstanceChecker& InstanceGuard() { return m_instanceChecker; }

private:
    bool Start();
    void Activate();

    CInstanceChecker m_instanceChecker;
    // Set while unreachable boards are being told: the box runs idle work of its own.
    bool m_tellingBoards = false;
    std::vector<CString> m_args;
    int m_splashPauseMs = 3000;
    std::unique_ptr<CSplashThread> m_splash;
    std::unique_ptr<CVextraDoc> m_doc;
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<CVextraView> m_view;
    CWnd* m_activateWindow = nullptr;
    bool m_typesRegistered = false;
};
