#include <cstdlib>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "app/AppFonts.h"
#include "app/CDataEntryEngine.h"
#include "app/CDistanceSelectorDlg.h"
#include "program/CAboutDlg.h"
#include "program/CLiteMarkDataDlg.h"
#include "program/CLiteMarkDataSetAttemptNumberDlg.h"
#include "program/CMainFrame.h"
#include "program/CVextraApp.h"
#include "program/CVextraView.h"
#include "app/PluginExports.h"
#include "foundation/DataFolder.h"
#include "foundation/KRNode.h"
#include "links/CScoreboards.h"
#include "links/CTransferDlg.h"
#include "model/CVextraDoc.h"
#include "platform/CToolBar.h"
#include "platform/Headless.h"
#include "tests/program/MarkDataDocument.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> TextLines(const fs::path& file)
{
    vxtest::Bytes bytes = vxtest::ReadBytes(file);
    std::vector<std::string> lines;
    std::string line;
    for (uint8_t b : bytes) {
        if (b == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (b != '\r') {
            line += static_cast<char>(b);
        }
    }
    return lines;
}

// The program started headless over a temporary home.
class Startup : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(Program());
        fs::create_directories(Runtime());
        chmod(Runtime().c_str(), 0700);
        setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
        vx::SetDataFolderOverride(Data());
        CInstanceChecker::SetRuntimeFolderOverride(Runtime().string());
        thePluginExports = PluginExports{};
        theTacheon = nullptr;
        theWind = nullptr;
    }
    void TearDown() override
    {
        vx::SetDataFolderOverride({});
        CInstanceChecker::SetRuntimeFolderOverride({});
    }
    fs::path Program() const { return m_dir / "program"; }
    fs::path Data() const { return m_dir / "docs" / "Orvo" / "VextraLite"; }
    fs::path Runtime() const { return m_dir / "run"; }

    // Makes the application and its backend; the three plug-ins are missing unless installed.
    void Make(std::vector<CString> args = {})
    {
        app = std::make_unique<CVextraApp>();
        ui = std::make_unique<CHeadlessBackend>();
        ui->SetFailureHandler([](const std::string& what) { ADD_FAILURE() << what; });
        app->SetAppFolder(CString::FromUtf8(Program().string()));
        app->SetSplashPause(0);
        app->SetCommandLine(std::move(args));
    }
    void ExpectMissingPlugins()
    {
        ui->ExpectBox(IDOK, CString("The Scoreboard DLL could not be found."));
        ui->ExpectBox(IDOK, CString("The Tacheon DLL could not be found."));
        ui->ExpectBox(IDOK, CString("The Wind Gauge DLL could not be found."));
    }
    void CloseAndExit()
    {
        app->m_pMainWnd->SendMessage(WM_CLOSE);
        app->PumpPending();
        EXPECT_TRUE(app->QuitPosted());
        app->ExitInstance();
        ui->VerifyAllUsed();
    }

    vxtest::TempDir m_dir;
    std::unique_ptr<CVextraApp> app;
    std::unique_ptr<CHeadlessBackend> ui;
};

TEST_F(Startup, StartsAndExitsOverAnEmptyHome)
{
    Make();
    ExpectMissingPlugins();
    ASSERT_TRUE(app->InitInstance());
    ASSERT_NE(ConfigRoot, nullptr);
    EXPECT_EQ(ConfigRoot->GetString(u"\\Language\\Choice"), CString("en_US"));
    EXPECT_FALSE(app->IsScoreboardLoaded());
    EXPECT_EQ(theScoreboards, nullptr);

    // The frame: titled, no size, no menu.
    CWnd* frame = app->m_pMainWnd;
    ASSERT_EQ(frame, app->GetFrame());
    EXPECT_EQ(frame->GetWindowText(), CString("VextraLite  v1.92"));
    CRect rect;
    frame->GetWindowRect(&rect);
    EXPECT_EQ(rect.Width(), 0);
    EXPECT_EQ(rect.Height(), 0);
    EXPECT_EQ(frame->GetMenu(), nullptr);
    EXPECT_EQ(NormalFont.Log().lfHeight, -16);
    EXPECT_EQ(NormalFont.Log().lfFaceName, CString("Arial"));

    // The one-shot timer opens the mark-data window 250 ms later, once.
    ui->Advance(249);
    EXPECT_EQ(app->GetView()->WorkWindow(), nullptr);
    ui->Advance(1);
    CWnd* work = app->GetView()->WorkWindow();
    ASSERT_NE(work, nullptr);
    EXPECT_TRUE(work->IsWindowVisible());
    EXPECT_EQ(work->GetParent(), nullptr);
    EXPECT_EQ(app->GetActivateWindow(), work);
    app->GetView()->OnTimer(CVextraView::StartTimerId);
    EXPECT_EQ(app->GetView()->WorkWindow(), work);

    auto log = TextLines(Data() / "VextraLite.log");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find(" Vextra Started"), std::string::npos);

    CloseAndExit();
    EXPECT_EQ(ConfigRoot, nullptr);
    log = TextLines(Data() / "VextraLite.log");
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[1].find(" Vextra Exited"), std::string::npos);
    vxtest::Bytes cfg = vxtest::ReadBytes(Data() / "VextraLite.cfg");
    ASSERT_GE(cfg.size(), 2u);
    EXPECT_EQ(cfg[0], 0xFF);
    EXPECT_EQ(cfg[1], 0xFE);
}

TEST_F(Startup, TheSecondRunKeepsTheStoredChoiceAndTheFileMode)
{
    fs::create_directories(Data());
    vxtest::WriteBytes(Data() / "VextraLite.cfg",
                       std::string("Registry Version: 1.00\r\n\\Language\\Choice:String=de_DE\r\n"));
    vxtest::WriteBytes(Program() / "de.lng", std::string("Deutsch,de_DE\r\nRegistry Version: 1.00\r\n"
                                                         "Strings\\Info\\VextraOpen:String=Gestartet\r\n"
                                                         "Strings\\Info\\VextraClose:String=Beendet\r\n"));
    Make({CString("-AutoRun"), CString("meet.dat")});
    ExpectMissingPlugins();
    ASSERT_TRUE(app->InitInstance());
    EXPECT_TRUE(app->m_autorun);
    // With autorun the hidden menu's Exit is disabled.
    CCmdUI exitItem;
    exitItem.m_nID = 32785;
    EXPECT_TRUE(app->GetView()->OnCmdUpdate(&exitItem));
    EXPECT_FALSE(exitItem.m_enabled);
    EXPECT_EQ(exitItem.m_text, CString("Exit"));
    EXPECT_EQ(ConfigRoot->GetString(u"\\Language\\Choice"), CString("de_DE"));
    CloseAndExit();
    auto log = TextLines(Data() / "VextraLite.log");
    ASSERT_EQ(log.size(), 2u);
    // The start is logged before the language file is read.
    EXPECT_NE(log[0].find(" Vextra Started"), std::string::npos);
    EXPECT_NE(log[1].find(" Beendet"), std::string::npos);
    vxtest::Bytes cfg = vxtest::ReadBytes(Data() / "VextraLite.cfg");
    EXPECT_EQ(std::string(cfg.begin(), cfg.begin() + 22), "Registry Version: 1.00");
    // A bare file name on the command line never takes the competition's place.
    EXPECT_FALSE(fs::exists(Program() / "meet.dat"));
}

TEST_F(Startup, AFailedConfigurationWriteAtExitIsReported)
{
    Make();
    ExpectMissingPlugins();
    ASSERT_TRUE(app->InitInstance());
    // Neither the data folder nor the program folder can take the file now.
    fs::remove_all(Data());
    vxtest::WriteBytes(Data(), std::string("a file where the folder was"));
    app->SetAppFolder(CString::FromUtf8((m_dir / "gone").string()));
    ui->ExpectBox(IDOK, CString("Error writing registry file."));
    CloseAndExit();
}

// A close from outside that lands after the main loop has ended (File > Exit, the configuration
// cannot be written and its box is up): the box ends unanswered and the exit goes on to its end,
// the log's closing line and the configuration torn down; nothing leaves the loop.
TEST_F(Startup, ACloseFromOutsideDuringTheExitsBoxEndsTheBoxAndTheExitGoesOn)
{
    Make();
    ExpectMissingPlugins();
    ASSERT_TRUE(app->InitInstance());
    // The configuration file's place is taken by a folder: its write at exit fails.
    fs::remove(Data() / "VextraLite.cfg");
    fs::create_directories(Data() / "VextraLite.cfg" / "taken");
    app->m_pMainWnd->SendMessage(WM_CLOSE);
    ASSERT_TRUE(app->QuitPosted());
    const vxtest::Bytes file = vxtest::ReadBytes(Data() / "VextraLite.dat");
    CString boxText;
    ui->ExpectDialog(0, [&](CDialog& box) {
        CString caption;
        UINT type = 0;
        box.DescribeAsBox(boxText, caption, type);
        // SIGTERM, as the session's end sends it while the official looks at the box.
        app->RequestCloseFromOutside();
    });
    int code = -1;
    EXPECT_NO_THROW(code = app->Run());
    EXPECT_EQ(code, 0);
    EXPECT_EQ(boxText, CString("Error writing registry file."));
    EXPECT_EQ(ConfigRoot, nullptr);
    const auto log = TextLines(Data() / "VextraLite.log");
    ASSERT_GE(log.size(), 2u);
    EXPECT_NE(log.back().find(" Vextra Exited"), std::string::npos) << log.back();
    // The box the close ended, which the official may not have read, is in the log.
    EXPECT_NE(log[log.size() - 2].find(" Error writing registry file."), std::string::npos) << log[log.size() - 2];
    EXPECT_TRUE(vxtest::SameBytes(file, vxtest::ReadBytes(Data() / "VextraLite.dat")));
    ui->VerifyAllUsed();
}

// Whether the log has a line with the text, before its last line.
bool LoggedBeforeTheEnd(const std::vector<std::string>& log, const std::string& text)
{
    for (size_t i = 0; i + 1 < log.size(); ++i)
        if (log[i].find(text) != std::string::npos)
            return true;
    return false;
}

// A close from outside with nothing open, the document and the configuration file both unwritable
// (folders in their places): the close's box and the exit's box answer themselves unseen, what
// they said is logged before the closing line, and the exit goes on to its end.
TEST_F(Startup, ACloseFromOutsideLogsTheFailedWritesOfTheCloseAndTheExitWithoutShowingThem)
{
    Make();
    ExpectMissingPlugins();
    ASSERT_TRUE(app->InitInstance());
    for (const char* name : {"VextraLite.cfg", "VextraLite.dat"}) {
        fs::remove(Data() / name);
        fs::create_directories(Data() / name / "taken");
    }
    const size_t boxes = ui->Boxes().size();
    const size_t dialogs = ui->Dialogs().size();
    app->RequestCloseFromOutside();
    int code = -1;
    EXPECT_NO_THROW(code = app->Run());
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ConfigRoot, nullptr);
    EXPECT_EQ(ui->Boxes().size(), boxes);
    EXPECT_EQ(ui->Dialogs().size(), dialogs);
    const auto log = TextLines(Data() / "VextraLite.log");
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find(" Vextra Exited"), std::string::npos) << log.back();
    EXPECT_TRUE(LoggedBeforeTheEnd(log, " Failure during application data save."));
    EXPECT_TRUE(LoggedBeforeTheEnd(log, " Error writing registry file."));
    ui->VerifyAllUsed();
}

// A close from outside that comes while start-up runs (held, as the program's entry holds it) over
// a configuration file and a document file that both break off: start-up goes on to its end with
// no box shown, each answering as its default button does and logged, the close is made once it
// has ended, and the exit writes back neither file, which the official was never shown to be
// damaged: both stay as they were.
TEST_F(Startup, ACloseFromOutsideDuringStartUpShowsNoBoxAndWritesBackNothingReadInPart)
{
    fs::create_directories(Data());
    vxtest::Bytes cfg = {0xFF, 0xFE};
    const vxtest::Bytes body = vxtest::Utf16LE(u"Registry Version: 1.00\r\nGeneral\\FontSize:Int=20\r\n");
    cfg.insert(cfg.end(), body.begin(), body.end());
    cfg.push_back('Y'); // half a character: the read stops here
    vxtest::WriteBytes(Data() / "VextraLite.cfg", cfg);
    ASSERT_TRUE(vxtest::SaveDeeDunnsLongJump(Data()));
    vxtest::Bytes doc = vxtest::ReadBytes(Data() / "VextraLite.dat");
    doc.resize(doc.size() / 2);
    vxtest::WriteBytes(Data() / "VextraLite.dat", doc);

    Make();
    app->HoldCloseFromOutside();
    app->RequestCloseFromOutside();
    ASSERT_TRUE(app->InitInstance());
    EXPECT_EQ(ConfigRoot->GetInt(u"\\General\\FontSize")->m_value, 20);
    app->ReleaseCloseFromOutside();
    int code = -1;
    EXPECT_NO_THROW(code = app->Run());
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ui->Boxes().empty());
    EXPECT_TRUE(ui->Dialogs().empty());
    EXPECT_TRUE(vxtest::SameBytes(cfg, vxtest::ReadBytes(Data() / "VextraLite.cfg")));
    EXPECT_TRUE(vxtest::SameBytes(doc, vxtest::ReadBytes(Data() / "VextraLite.dat")));
    const auto log = TextLines(Data() / "VextraLite.log");
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find(" Vextra Exited"), std::string::npos) << log.back();
    EXPECT_TRUE(LoggedBeforeTheEnd(log, " The configuration file could not be read completely."));
    EXPECT_TRUE(LoggedBeforeTheEnd(log, " There was a problem loading the application data file (.dat)."));
    EXPECT_TRUE(LoggedBeforeTheEnd(log, " The Scoreboard DLL could not be found."));
    ui->VerifyAllUsed();
}

// A document member whose service is missing is a fault of the program's set-up: the loop shows
// its error box and the log says which member it was.
TEST_F(Startup, AMissingDocumentServiceIsShownAndLogged)
{
    Make();
    ExpectMissingPlugins();
    ASSERT_TRUE(app->InitInstance());
    CDocumentLinks* links = GetDocumentLinks();
    ASSERT_NE(links, nullptr);
    SetDocumentLinks(nullptr);
    ui->ExpectBox(IDOK, CString("Internal application error."));
    app->RunInput([&] { app->GetDocument()->OnPreferences(); });
    SetDocumentLinks(links);
    auto log = TextLines(Data() / "VextraLite.log");
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[1].find(" Internal application error: CVextraDoc::OnPreferences: "), std::string::npos) << log[1];
    EXPECT_NE(log[1].find("not installed"), std::string::npos) << log[1];
    CloseAndExit();
}

TEST_F(Startup, ASecondStartHandsOverAndEnds)
{
    Make();
    ExpectMissingPlugins();
    ASSERT_TRUE(app->InitInstance());
    {
        CVextraApp second;
        second.SetAppFolder(CString::FromUtf8(Program().string()));
        second.SetSplashPause(0);
        second.SetCommandLine({CString("other.dat")});
        EXPECT_FALSE(second.InitInstance());
        second.ExitInstance();
    }
    ASSERT_TRUE(vxtest::WaitUntil([&] {
        app->PumpPending();
        return !ui->Raised().empty();
    }));
    EXPECT_EQ(ui->Raised()[0], app->m_pMainWnd);
    CloseAndExit();
    // The second start wrote nothing.
    EXPECT_EQ(TextLines(Data() / "VextraLite.log").size(), 2u);
}

TEST_F(Startup, LeftoversOfInterruptedSavesAreRemovedAndNothingElse)
{
    fs::create_directories(Data());
    const char* const leftovers[] = {".VextraLite.dat.tmp-4242-0-17", ".VextraLite.cfg.tmp-4242-1-65535",
                                     ".VextraLite.dat.damaged.tmp-7-0-1"};
    const char* const others[] = {".VextraLite.dat.tmp-4242-0", ".VextraLite.cfg.tmp-x-1-2", "VextraLite.dat.tmp-1-2-3",
                                  ".VextraLite.log.tmp-1-2-3", ".VextraLite.cfg.tmp-1-2-3.keep", ".Other.dat.tmp-1-2-3"};
    for (const char* name : leftovers)
        vxtest::WriteBytes(Data() / name, std::string("half"));
    for (const char* name : others)
        vxtest::WriteBytes(Data() / name, std::string("keep"));
    // The program folder is not the data folder: nothing there is touched.
    vxtest::WriteBytes(Program() / ".VextraLite.dat.tmp-1-2-3", std::string("keep"));
    Make();
    ExpectMissingPlugins();
    ASSERT_TRUE(app->InitInstance());
    for (const char* name : leftovers)
        EXPECT_FALSE(fs::exists(Data() / name)) << name;
    for (const char* name : others)
        EXPECT_TRUE(fs::exists(Data() / name)) << name;
    EXPECT_TRUE(fs::exists(Program() / ".VextraLite.dat.tmp-1-2-3"));

    // A second start while this one runs hands over and removes nothing, not even what looks
    // like a save under way.
    vxtest::WriteBytes(Data() / ".VextraLite.dat.tmp-4243-5-6", std::string("saving"));
    {
        CVextraApp second;
        second.SetAppFolder(CString::FromUtf8(Program().string()));
        second.SetSplashPause(0);
        EXPECT_FALSE(second.InitInstance());
        second.ExitInstance();
    }
    EXPECT_TRUE(fs::exists(Data() / ".VextraLite.dat.tmp-4243-5-6"));
    ASSERT_TRUE(vxtest::WaitUntil([&] {
        app->PumpPending();
        return !ui->Raised().empty();
    }));
    CloseAndExit();
}

TEST_F(Startup, AboutBoxListsTheLoadedPlugins)
{
    for (const char* file : {"libVXScoreboard.so", "libVXWind.so"})
        fs::copy_file(fs::path(VX_FAKE_PLUGIN_DIR) / "full" / file, Program() / file);
    Make();
    ui->ExpectBox(IDOK, CString("The Tacheon DLL could not be found."));
    ASSERT_TRUE(app->InitInstance());
    EXPECT_TRUE(app->IsScoreboardLoaded());
    // The scoreboard plug-in brings the host.
    EXPECT_NE(theScoreboards, nullptr);
    // The stand-in wind object is no real driver: take it out of the list's reach.
    CVXWind* wind = theWind;
    theWind = nullptr;
    std::vector<CString> lines;
    CString caption, version;
    ui->ExpectDialog(CAboutDlg::IDD, [&](CDialog& dlg) {
        caption = dlg.GetWindowText();
        version = dlg.GetDlgItemText(1031);
        auto* list = static_cast<CListBox*>(dlg.GetDlgItem(1173));
        for (int i = 0; i < list->GetCount(); ++i)
            lines.push_back(list->GetText(i));
        ui->Click(&dlg, IDOK);
    });
    app->OnAppAbout();
    theWind = wind;
    EXPECT_EQ(caption, CString("About VextraLite"));
    EXPECT_EQ(version, CString("Version: 1.92"));
    EXPECT_EQ(lines, std::vector<CString>{CString("Scoreboard (7.01)")});
    CloseAndExit();
    EXPECT_EQ(theScoreboards, nullptr);
}

// The number typed is stored; a text that is no number as typed is refused with a box, the stored
// number shown again, and the dialog stays until Cancel.
TEST_F(Startup, SetAttemptNumberStoresTheNumberTypedOrRefusesIt)
{
    Make();
    ExpectMissingPlugins();
    ASSERT_TRUE(app->InitInstance());
    CVextraDoc* doc = app->GetDocument();
    int e = doc->AddEvent(1, 1, 1);
    CVXFlight& flight = doc->GetFlight(e, 0, 0);
    flight.m_athletes[flight.AddAthlete()].m_marks.Add(CMark());
    struct Case {
        const char* typed;
        int stored;
        bool refused;
    };
    for (Case c : {Case{"3", 3, false}, Case{"12abc", 3, true}, Case{"-2", -2, false}, Case{"  +7", 7, false},
                   Case{"abc", 7, true}, Case{"", 0, false}}) {
        CLiteMarkDataSetAttemptNumberDlg dlg;
        dlg.m_pDoc = doc;
        CString shownAfterRefusal;
        ui->ExpectDialog(CLiteMarkDataSetAttemptNumberDlg::IDD, [&](CDialog& d) {
            EXPECT_EQ(d.GetWindowText(), CString("Set Attempt Number"));
            ui->Type(&d, 1451, CString(c.typed));
            if (c.refused)
                ui->ExpectBox(IDOK, CString(u"Attempt # cannot be \"") + CString(c.typed) + u"\".");
            ui->Click(&d, IDOK);
            if (c.refused) {
                shownAfterRefusal = d.GetDlgItemText(1451);
                ui->Click(&d, IDCANCEL);
            }
        });
        EXPECT_EQ(dlg.DoModal(), c.refused ? IDCANCEL : IDOK) << c.typed;
        EXPECT_EQ(doc->GetAthlete(e, 0, 0, 0).m_marks[0].m_attemptNumber, c.stored) << c.typed;
        if (c.refused) {
            EXPECT_EQ(shownAfterRefusal, CString::Formatted(u"%d", c.stored)) << c.typed;
        }
    }
    CloseAndExit();
}

TEST_F(Startup, TheTransferDialogUpdatesTheProgramsView)
{
    Make();
    ExpectMissingPlugins();
    ASSERT_TRUE(app->InitInstance());
    CVextraDoc* doc = app->GetDocument();
    doc->GetEvent(doc->AddEvent(12, 1, 1)).m_name = CString("Shot Put");
    CTreeCtrl& tree = app->GetView()->Tree();
    EXPECT_EQ(tree.GetRootItem(), nullptr);
    CTransferDlg dlg;
    dlg.m_pDoc = doc;
    dlg.m_updateViews = 1;
    dlg.UpdateViews();
    ASSERT_NE(tree.GetRootItem(), nullptr);
    EXPECT_EQ(tree.GetItemText(tree.GetRootItem()), CString("Shot Put  (12)"));
    CloseAndExit();
}

TEST_F(Startup, ViewTreeTexts)
{
    Make();
    ExpectMissingPlugins();
    ASSERT_TRUE(app->InitInstance());
    CVextraDoc* doc = app->GetDocument();
    int e = doc->AddEvent(12, 1, 2);
    doc->GetEvent(e).m_name = CString("Shot Put");
    doc->GetRound(e, 0).AddFlight(0x4001);
    doc->GetRound(e, 0).AddFlight(FinalFlightNumber);
    doc->GetFlight(e, 0, 0).m_resultsLoaded = 1;
    CVextraView* view = app->GetView();
    view->OnUpdate();
    CTreeCtrl& tree = view->Tree();
    HTREEITEM event = tree.GetRootItem();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(tree.GetItemText(event), CString("Shot Put  (12)"));
    HTREEITEM round = tree.GetChildItem(event);
    EXPECT_EQ(tree.GetItemText(round), CString("Round 1"));
    std::vector<CString> flights;
    for (HTREEITEM f = tree.GetChildItem(round); f; f = tree.GetNextSiblingItem(f))
        flights.push_back(tree.GetItemText(f));
    EXPECT_EQ(flights, (std::vector<CString>{CString("Flight 2*"), CString("Final"), CString("Jump-Off 2")}));

    // Deleting with a round selected refuses; with the event selected and Yes it goes.
    tree.SelectItem(round);
    ui->ExpectBox(IDOK, CString("Please Select An Event"));
    view->OnDeleteSelected();
    EXPECT_EQ(doc->m_events.GetSize(), 1);
    tree.SelectItem(tree.GetRootItem());
    ui->ExpectBox(IDYES, CString("Shot Put\n\nDelete this event?"));
    view->OnDeleteSelected();
    EXPECT_EQ(doc->m_events.GetSize(), 0);
    EXPECT_EQ(tree.GetRootItem(), nullptr);

    // Tool tips by command id: the table's texts, nothing for others, at most 79 characters.
    auto tip = [&](UINT id) {
        NMTTDISPINFO info;
        info.hdr.idFrom = id;
        info.hdr.code = TTN_NEEDTEXT;
        info.text = CString("untouched");
        LRESULT result = 1;
        bool handled = view->OnNotify(id, reinterpret_cast<LPARAM>(&info.hdr), &result);
        return std::make_pair(handled, info.text);
    };
    EXPECT_EQ(tip(1061), std::make_pair(true, CString("Add a round to the currently selected event")));
    EXPECT_EQ(tip(1062), std::make_pair(true, CString()));
    EXPECT_FALSE(tip(0).first);
    ConfigRoot->GetStringNode(u"\\Strings\\ToolTips\\Event\\AddEvent")->m_value = CString(std::u16string(100, u'x'));
    EXPECT_EQ(tip(1060).second.GetLength(), 79);

    // No help file: the path is named.
    ui->ExpectBox(IDOK, CString("Cannot locate help file: "));
    view->OnHelpIndex();
    CloseAndExit();
}

// The help file goes to the desktop's viewer as one argument; without a viewer the official is told.
TEST_F(Startup, HelpFileOpensInTheDesktopViewer)
{
    Make();
    ExpectMissingPlugins();
    ASSERT_TRUE(app->InitInstance());
    CVextraView* view = app->GetView();
    vxtest::WriteBytes(Program() / "VextraLite.chm", vxtest::Bytes{'I', 'T', 'S', 'F'});

    const fs::path bin = m_dir / "bin";
    const fs::path record = m_dir / "viewer-args";
    fs::create_directories(bin);
    {
        std::string script = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + record.string() + "'; done\n";
        vxtest::WriteBytes(bin / "xdg-open", vxtest::Bytes(script.begin(), script.end()));
        chmod((bin / "xdg-open").c_str(), 0755);
    }
    const std::string savedPath = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", bin.c_str(), 1);
    view->OnHelpContents();
    ASSERT_TRUE(vxtest::WaitUntil([&] { return fs::exists(record) && TextLines(record).size() == 1; }));
    EXPECT_EQ(TextLines(record), std::vector<std::string>{(Program() / "VextraLite.chm").string()});

    // No viewer on the path: a box names the file.
    const fs::path empty = m_dir / "nobin";
    fs::create_directories(empty);
    setenv("PATH", empty.c_str(), 1);
    ui->ExpectBox(IDOK, CString("Cannot start a program to show the help file: "));
    view->OnHelpIndex();
    setenv("PATH", savedPath.c_str(), 1);
    CloseAndExit();
}

} // namespace

namespace {

// A start and an end with no command between them store nothing: the document file keeps its bytes,
// whatever the event, its units and what is recorded. The document is the one the program wrote
// itself in a meeting before (the event type chosen, the units, athlete 101 and his result; in a
// height the bar then cleared by a change of units over his slots, which keeps them; in a throw the
// circle radius set on the laser set-up's selector), and two starts follow it, each opening the
// mark-data window and ending.
class StartsOverAMeeting : public Startup {
protected:
    CLiteMarkDataDlg& Window()
    {
        ui->Advance(250);
        auto* dlg = dynamic_cast<CLiteMarkDataDlg*>(app->GetView()->WorkWindow());
        EXPECT_NE(dlg, nullptr);
        return *dlg;
    }
    // The keypad comes up over the cell clicked (or the button) and gets the text and Enter.
    void OnKeypad(const char16_t* text)
    {
        ui->ExpectDialog(190, [this, text](CDialog& pad) {
            for (int i = 0; i < 8; ++i)
                ui->Click(&pad, KeyBackspace);
            ui->TypeChars(&pad, text);
            ui->Click(&pad, KeyEnter);
        });
    }
    void ClickUnits(CLiteMarkDataDlg& dlg, bool english)
    {
        ui->Click(&dlg, english ? CLiteMarkDataDlg::IdEnglish : CLiteMarkDataDlg::IdMetric);
    }
};

TEST_F(StartsOverAMeeting, AStartWithNoCommandLeavesTheDocumentsBytesAsTheyWere)
{
    struct Type {
        int entry; // in the event-type list
        const char* name;
        bool height;
        const char16_t* metric;  // the result (a height's bar) in metres
        const char16_t* english; // and in feet
    };
    const Type types[] = {
        {0, "pole vault", true, u"4.50", u"14'09"},     {1, "high jump", true, u"1.75", u"5'09"},
        {2, "long jump", false, u"6.90", u"22'07.75"},  {3, "triple jump", false, u"14.20", u"46'07"},
        {4, "shot put", false, u"15.55", u"51'00.25"},  {5, "hammer throw", false, u"60.12", u"197'03"},
        {6, "discus throw", false, u"50.30", u"165'00"}, {7, "javelin throw", false, u"70.45", u"231'01"},
        {8, "weight throw", false, u"20.10", u"65'11.50"},
    };
    for (const Type& type : types)
        for (bool english : {false, true})
            for (bool unitsChangedOver : {false, true}) {
                const std::string what = std::string(type.name) + (english ? ", English" : ", metric") +
                                         (unitsChangedOver ? (type.height ? ", slots kept over a cleared bar"
                                                                          : ", the mark discarded by the units")
                                                           : "");
                SCOPED_TRACE(what);
                fs::remove_all(m_dir / "docs");
                fs::remove_all(m_dir / "config");

                // The meeting: made in the other units when they change over the result after it.
                Make();
                ExpectMissingPlugins();
                ASSERT_TRUE(app->InitInstance());
                {
                    CLiteMarkDataDlg& dlg = Window();
                    ui->Select(&dlg, CLiteMarkDataDlg::IdEventType, type.entry);
                    const bool madeInEnglish = english != unitsChangedOver;
                    ClickUnits(dlg, madeInEnglish);
                    ui->Type(&dlg, CLiteMarkDataDlg::IdAthleteId, u"101");
                    ui->Type(&dlg, 1091, u"Lee");
                    OnKeypad(madeInEnglish ? type.english : type.metric);
                    if (type.height) {
                        ui->ClickCell(&dlg, CLiteMarkDataDlg::IdGrid, 1, 0);
                        ui->Click(&dlg, 1448); // X
                        ui->Click(&dlg, 1447); // O
                    } else {
                        ui->ClickCell(&dlg, CLiteMarkDataDlg::IdGrid, 1, 1);
                        ui->Click(&dlg, 1425);
                    }
                    if (unitsChangedOver) {
                        ui->ExpectBox(IDYES, english ? CString("Change to English") : CString("Change to Metric"));
                        ClickUnits(dlg, english);
                    }
                    if (type.entry >= 4) {
                        // A throw's circle radius made 2 cm (or 2 inches) larger on the
                        // laser set-up's selector: the official's, not the type's default.
                        const double radius = app->GetDocument()->GetFlight(0, 0, 0).m_horizontal.m_circleRadius;
                        CDistanceSelectorDlg selector;
                        selector.m_selection.m_pDoc = app->GetDocument();
                        selector.m_selection.m_mode = CDistanceSelection::ModeCircleRadius;
                        ui->ExpectDialog(200, [this](CDialog& sel) {
                            ui->Click(&sel, 1072);
                            ui->Scroll(&sel, 1262, SB_LINEUP);
                            ui->Scroll(&sel, 1262, SB_LINEUP);
                            ui->Click(&sel, IDOK);
                        });
                        ASSERT_EQ(selector.DoModal(), IDOK);
                        ASSERT_GT(app->GetDocument()->GetFlight(0, 0, 0).m_horizontal.m_circleRadius, radius);
                    }
                }
                CloseAndExit();
                const vxtest::Bytes written = vxtest::ReadBytes(Data() / "VextraLite.dat");
                {
                    CVextraDoc back;
                    back.SetDataFolder(Data().string());
                    ASSERT_TRUE(back.LoadDataFile());
                    ASSERT_EQ(back.m_events.GetSize(), 1);
                    ASSERT_EQ(back.GetFlight(0, 0, 0).m_units, english ? UnitsImperial : UnitsMetric);
                    const CMark& mark = back.GetAthlete(0, 0, 0, 0).m_marks[0];
                    if (type.height) {
                        ASSERT_EQ(mark.m_attempts[1], AttemptClear);
                        ASSERT_EQ(back.GetFlight(0, 0, 0).m_vertical.m_barHeights[0] == 0, unitsChangedOver);
                    } else
                        ASSERT_EQ(mark.m_value != 0, !unitsChangedOver);
                }

                for (int start = 1; start <= 2; ++start) {
                    SCOPED_TRACE("start " + std::to_string(start));
                    Make();
                    ExpectMissingPlugins();
                    ASSERT_TRUE(app->InitInstance());
                    Window();
                    CloseAndExit();
                    EXPECT_TRUE(vxtest::SameBytes(written, vxtest::ReadBytes(Data() / "VextraLite.dat")));
                }
            }
}

} // namespace
