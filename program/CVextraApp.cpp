#include "program/CVextraApp.h"

#include <csignal>
#include <exception>

#include "app/AppFonts.h"
#include "program/CAboutDlg.h"
#include "program/CMainFrame.h"
#include "app/CMessageBoxDlg.h"
#include "program/CSplashThread.h"
#include "app/ProgramArt.h"
#include "program/CVextraCommandLineInfo.h"
#include "app/PluginExports.h"
#include "program/CVextraView.h"
#include "foundation/BuiltInDefaults.h"
#include "foundation/KRNode.h"
#include "foundation/SerialPortList.h"
#include "links/CTransferDlg.h"
#include "links/CPreferencesSheet.h"
#include "links/CScoreboards.h"
#include "links/ScoreboardConfig.h"
#include "links/ScoreboardReach.h"
#include "model/CVextraDoc.h"
#include "model/JumpBoards.h"
#include "model/ModelServices.h"
#include "results/ResultsServices.h"

const char16_t* const CVextraApp::InstanceName = u"{5B7E2C61-0F3A-4D9E-A1B4-7C26E8F95D03}";

namespace {

// The model's alerts and wait cursor, through the application.
class AppModelServices : public CModelServices {
public:
    explicit AppModelServices(CVextraApp* app) : m_app(app) {}
    int Alert(const CString& text, unsigned style) override { return m_app->DoMessageBox(text, style, 0); }
    void BeginWaitCursor() override { m_app->BeginWaitCursor(); }
    void EndWaitCursor() override { m_app->EndWaitCursor(); }

private:
    CVextraApp* m_app;
};

std::unique_ptr<AppModelServices> g_modelServices;

// The program's one view shows the document's tree.
void UpdateProgramView(CVextraDoc* doc)
{
    auto* app = dynamic_cast<CVextraApp*>(AfxGetApp());
    CVextraView* view = app ? app->GetView() : nullptr;
    if (view && view->IsCreated() && view->GetDocument() == doc)
        view->OnUpdate();
}

} // namespace

CVextraApp::CVextraApp() : CWinApp(CString(VextraProgramName)), m_instanceChecker(CString(InstanceName))
{
    CTransferDlg::SetProgramViewUpdater(&UpdateProgramView);
}

CVextraApp::~CVextraApp()
{
    if (GetModelServices() == g_modelServices.get())
        SetModelServices(nullptr);
}

int CVextraApp::DoMessageBox(const CString& text, UINT type, UINT helpId)
{
    // Once the configuration is there, boxes are the program's own, in the chosen language.
    if (m_configSetUp && ConfigRoot)
        return CMessageBoxDlg::Run(text, type, helpId);
    return CWinApp::DoMessageBox(text, type, helpId);
}

int CVextraApp::ShowMessage(const CString& text, unsigned type)
{
    return DoMessageBox(text, type, 0);
}

void CVextraApp::LogHandlerException(const CString& what)
{
    CWinApp::LogHandlerException(what);
    AppendLogLine(CString(u"Internal application error: ") + what);
}

void CVextraApp::LogBoxOfTheClose(const CString& text)
{
    AppendLogLine(text);
}

void CVextraApp::OnCloseFromOutside(bool cutShort)
{
    // A command cut short may leave the document half changed (a measurement under way, a wind
    // emptied for its reading, an ID stored before its keypad): none of it reaches the file. Nor
    // does a document that start-up, closed unattended, may have read only in part: the official
    // has changed nothing in it.
    if ((cutShort || StartUpClosedFromOutside()) && m_frame)
        m_frame->m_writeDocumentOnClose = false;
    CWinApp::OnCloseFromOutside(cutShort);
}

void CVextraApp::OnAppAbout()
{
    CAboutDlg about(this, m_pMainWnd);
    about.DoModal();
}

bool CVextraApp::InitInstance()
{
    try {
        return Start();
    } catch (const std::exception&) {
        // Reported as the framework reports a failure; the program goes on with what was built.
        ReportHandlerException();
        return true;
    }
}

bool CVextraApp::Start()
{
    // 1. One instance: a later start hands its file name over and ends.
    if (m_instanceChecker.PreviousInstanceRunning()) {
        CCommandLineInfo info;
        info.ParseCommandLine(m_args);
        m_instanceChecker.ActivatePreviousInstance(info.m_strFileName, 30000);
        return false;
    }
    // 2. Sockets need no start-up here; a peer that hangs up must never end the program.
    std::signal(SIGPIPE, SIG_IGN);
    // 3. The profile store.
    SetRegistryKey(CString(u"Orvo"));
    // What saves killed mid-way left behind; no other instance can be saving now.
    RemoveLeftoverSaves();
    // The program's own icons, before any window asks for one.
    RegisterProgramIcons();
    // 4, 5. The splash screen, and a pause to read it.
    m_splash = std::make_unique<CSplashThread>();
    m_splash->SetTextRect(CRect(10, 232, 285, 261));
    m_splash->SetText1(CString(u"Version: ") + VextraVersion + VextraVersionSuffix);
    m_splash->SetText2(CString(u"Released: ") + VextraReleaseText());
    m_splash->SetText3(CString(VextraRightsLine));
    m_splash->SetBitmapFile(GetAppFolder() + u"/VextraLite.bmp");
    if (!m_splash->ResumeThread()) {
        PlainMessageBox(nullptr, CString(u"Failed to create splash screen"), MB_OK | MB_ICONERROR,
                        CString(VextraProgramName));
        return false;
    }
    // The splash stays drawn through the pause, repainted whenever it is uncovered.
    if (m_splashPauseMs > 0)
        Pause(static_cast<unsigned>(m_splashPauseMs));
    // 6, 7. The configuration tree from the built-in defaults.
    KRRegisterTypes();
    m_typesRegistered = true;
    RegisterAppDefaultLines();
    ConfigRoot = new KRegistry(DefaultConfigLines());
    SetModelConfigRoot(ConfigRoot);
    g_modelServices = std::make_unique<AppModelServices>(this);
    SetModelServices(g_modelServices.get());
    // 8. The configuration file.
    LoadConfiguration();
    // 9. The log line.
    AppendLogLine(StringText(u"Info\\VextraOpen"));
    // 10 - 12. Languages.
    RegisterLanguages();
    if (!m_configLoaded) {
        if (KRString* choice = ConfigRoot->GetStringNode(u"\\Language\\Choice"))
            choice->Set(CString(u"en_US"));
    }
    LoadLanguage();
    // 13. Plug-ins.
    LoadScoreboardPlugin();
    LoadTacheonPlugin();
    LoadWindPlugin();
    // 14. Document, frame and view; the command line. A file name on it never replaces the
    // competition: the document always loads its own file.
    CVextraCommandLineInfo info(&m_autorun);
    info.ParseCommandLine(m_args);
    RegisterFrameResources();
    InstallResultsServices();
    m_doc = std::make_unique<CVextraDoc>();
    m_doc->SetDataFolder(GetDataFolder().ToUtf8());
    m_doc->SetProgramFolder(GetAppFolder().ToUtf8());
    m_doc->OnNewDocument();
    m_frame = std::make_unique<CMainFrame>();
    m_view = std::make_unique<CVextraView>();
    m_view->SetApp(this);
    if (!m_frame->LoadFrame(m_doc.get(), m_view.get()))
        return false;
    m_pMainWnd = m_frame.get();
    m_view->OnInitialUpdate();
    // 15. Serial ports, jump boards and the scoreboard scripts of the program folder.
    EnumerateSerialPorts();
    CacheJumpBoardGroup(ConfigRoot);
    CPreferencesSheet::ResetActivePage();
    LoadScoreboardConfig(GetAppFolder(), ConfigRoot);
    // 16. The scoreboard host, with the scoreboard plug-in only.
    if (IsScoreboardLoaded() && thePluginExports.CreateScoreboard)
        theScoreboards = new CScoreboards(thePluginExports.CreateScoreboard, ConfigRoot);
    // 17. Fonts at the screen's resolution.
    BuildAppFonts(ConfigRoot, ScreenDpi());
    // 18. The splash screen goes.
    m_splash->HideSplash();
    // 19. The frame's title; it shows, at no size.
    m_frame->ShowWindow(SW_HIDE);
    m_frame->SetWindowText(CString::Formatted(u"%s  v%s%s", VextraProgramName, VextraVersion, VextraVersionSuffix));
    m_frame->ShowWindow(SW_SHOW);
    m_frame->UpdateWindow();
    // 20. From now on later starts bring this instance forward.
    m_activateWindow = m_frame.get();
    m_frame->m_onActivateRequest = [this] { Activate(); };
    m_instanceChecker.TrackFirstInstanceRunning([this](const CString&) {
        if (m_frame)
            Post(m_frame.get(), CMainFrame::WM_ACTIVATE_INSTANCE, 0, 0);
    });
    return true;
}

void CVextraApp::Activate()
{
    if (m_activateWindow && IsAlive(m_activateWindow) && Backend()) {
        if (m_activateWindow->ShowCmd() == SW_MINIMIZE)
            m_activateWindow->ShowWindow(SW_RESTORE);
        Backend()->BringToFront(m_activateWindow);
    }
}

bool CVextraApp::OnIdle(long count)
{
    const bool more = CWinApp::OnIdle(count);
    // A board that cannot take the result posted: told once the posting command has ended (and
    // written the document), also when the board was found lost only while sending it.
    if (count == 0 && !m_tellingBoards && theScoreboards) {
        // Also when its box is cut short by a close from outside.
        struct Telling {
            bool& flag;
            explicit Telling(bool& f) : flag(f) { flag = true; }
            ~Telling() { flag = false; }
        } telling(m_tellingBoards);
        TellUnreachableBoardsWhenDue(*theScoreboards);
    }
    return more;
}

int CVextraApp::ExitInstance()
{
    m_instanceChecker.StopTracking();
    // A start that ended at the instance guard built nothing and tears nothing down.
    if (!m_typesRegistered)
        return CWinApp::ExitInstance();
    if (m_configSetUp && ConfigRoot) {
        // A file start-up read in part, with no official to see its box, is not replaced by the
        // part that was read: it stays as it was.
        const bool readUnseen = m_configReadInPart && StartUpClosedFromOutside();
        if (!readUnseen && !SaveConfiguration())
            DoMessageBox(StringText(u"Alerts\\ErrWriteReg"), MB_OK, 0);
        if (m_writeLanguage)
            SaveLanguage();
        AppendLogLine(StringText(u"Info\\VextraClose"));
    }
    // What was stored on the way out reaches the boards before their host goes.
    CScoreboards::SendPendingAndDeleteHost();
    ForgetScoreboardConfig();
    ForgetJumpBoardGroup();
    FreeSerialPortList();
    SetModelConfigRoot(nullptr);
    delete ConfigRoot;
    ConfigRoot = nullptr;
    KRUnregisterTypes();
    m_typesRegistered = false;
    DeletePluginObjects();
    if (GetModelServices() == g_modelServices.get())
        SetModelServices(nullptr);
    return CWinApp::ExitInstance();
}
