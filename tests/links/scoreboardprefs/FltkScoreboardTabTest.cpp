// The Scoreboard tab and the message dialog as real windows on a virtual X server: the page below
// the tab strip with its labels and the groups drawn, and a message of several lines shown as
// lines. Then, under a window manager with real clicks and keys, what an official meets on the
// page in the program's own font: a new board's status, the network link, the framed board
// name of the results dialog, and its Results radios as one Tab stop at the checked one.
#include <algorithm>
#include <dlfcn.h>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Table.H>

#include "app/PluginExports.h"
#include "app/ProgramArt.h"
#include "foundation/BuiltInDefaults.h"
#include "foundation/CSerialPort.h"
#include "foundation/DataFolder.h"
#include "foundation/KRNode.h"
#include "links/CPreferencesScoreboardResultsDlg.h"
#include "links/CPreferencesSheet.h"
#include "links/CScoreboardMessageDlg.h"
#include "links/CScoreboards.h"
#include "links/LinksServices.h"
#include "links/ScoreboardConfig.h"
#include "model/CVextraDoc.h"
#include "model/ModelServices.h"
#include "platform/CWinApp.h"
#include "platform/fltk/FltkBackend.h"
#include "plugins/api/PluginExports.h"
#include "plugins/scoreboard/CVXScoreboard.h"
#include "tests/app/ShellApp.h"
#include "tests/support/ConfigHome.h"
#include "tests/support/FltkTestWindows.h"
#include "tests/support/FakeTcpPeer.h"
#include "tests/support/FltkTextFit.h"
#include "tests/support/PtyPair.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/XClient.h"
#include "tests/support/XvfbDisplay.h"

namespace {

using vxtest::Middle;
using vxtest::OnScreen;
using vxtest::Pump;
using vxtest::Settle;
using vxtest::Shoot;
using vxtest::WidgetOf;
using vxtest::ShellApp;

CVXScoreboardBase* CreateBoard(KRGroup* root, CString* folder, CScoreboardHost* host)
{
    return new CVXScoreboard(root, folder ? *folder : CString(), host);
}

// The misfits of the sheet that name the control.
std::vector<std::string> MisfitsOf(CWnd* top, int id)
{
    std::vector<std::string> out;
    for (const vxtest::TextMisfit& m : vxtest::TextThatDoesNotFit(top))
        if (m.where.find(" " + std::to_string(id) + " ") != std::string::npos)
            out.push_back(m.Describe());
    return out;
}

class FltkScoreboardTab : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallLinksDocumentServices();
        vxtest::UseDataFolderIn(m_dir);
        vxtest::LoadDefaultConfig();
        SetModelConfigRoot(ConfigRoot);
        RegisterProgramIcons();
        CPreferencesSheet::ResetActivePage();
        vxtest::WriteBytes(m_dir / "board.ovb", ";;Results\n");
        for (const char* line : {"Scoreboards\\1\\:=", "Scoreboards\\1\\Name:String=Field board",
                                 "Scoreboards\\1\\SerialPort:String=0,9600,8,N,1.0,0",
                                 "Scoreboards\\2\\:=", "Scoreboards\\2\\Name:String=Video wall",
                                 "Scoreboards\\2\\SerialPort:String=-1,10.0.0.7,1950"})
            ConfigRoot->AddLine(CString(line));
        LoadScoreboardConfig(CString::FromUtf8(m_dir.path().string()), ConfigRoot);
        app.PretendScoreboardLoaded();
    }
    void TearDown() override
    {
        CScoreboards::DeleteHost();
        ForgetScoreboardConfig();
        SetModelConfigRoot(nullptr);
        vxtest::DropConfigAndDataFolder();
    }

    // Opens the preferences sheet as a real window, runs the body once it is shown, then cancels.
    // With okByBody the body ends the sheet itself, with its OK.
    void OnOpenSheet(const std::function<void(CPreferencesSheet&, vxtest::XvfbDisplay&)>& body, bool okByBody = false)
    {
        VX_SHARED_SCREEN(x, 1024, 768);
        CFltkBackend backend;
        vxtest::UseProgramFonts();
        CVextraDoc doc;
        doc.SetDataFolder((m_dir / "data").string());
        CPreferencesSheet sheet(u"Options", &doc);
        vxtest::ModalScript script;
        script.ready = [&] { return vxtest::ModalShown(app, &sheet); };
        script.run = [&] {
            body(sheet, x);
            if (!okByBody || sheet.ModalResult() != IDOK)
                sheet.EndDialog(IDCANCEL);
        };
        script.Arm();
        EXPECT_EQ(okByBody ? IDOK : IDCANCEL, sheet.DoModal());
        EXPECT_TRUE(script.ran);
        CFltkBackend::Flush();
    }

    vxtest::TempDir m_dir;
    ShellApp app;
};

TEST_F(FltkScoreboardTab, PageBelowTheStripWithItsLabelsAndGroups)
{
    OnOpenSheet([](CPreferencesSheet& sheet, vxtest::XvfbDisplay& x) {
        CPreferencesScoreboardGeneralPage& page = sheet.m_scoreboardPage;
        sheet.Tab().UserSelect(CPreferencesSheet::TabScoreboard);
        page.m_grid.UserClick(2, 0);
        const vxtest::XvfbDisplay::Image shot = Shoot(x, "preferences_scoreboard.ppm");
        ASSERT_FALSE(shot.rgb.empty()) << x.Error();

        CRect tab = OnScreen(&sheet.Tab());
        CRect grid = OnScreen(&page.m_grid);
        EXPECT_GE(grid.top, tab.top + CTabCtrl::StripHeight());
        // The group names are drawn in the grid.
        EXPECT_GT(shot.CountDark(grid.left, grid.top, grid.right, grid.bottom), 50);
        int labels = 0;
        EXPECT_EQ(vxtest::LabelsNotDrawn(&page, shot, &labels), std::vector<std::string> {});
        EXPECT_GT(labels, 3);
        // A network group shows its address and port, not the serial lists.
        EXPECT_TRUE(page.GetDlgItem(CPreferencesScoreboardGeneralPage::IdAddress)->IsWindowVisible());
        EXPECT_FALSE(page.GetDlgItem(CPreferencesScoreboardGeneralPage::IdBaud)->IsWindowVisible());
    });
}

// A board whose port another program holds says why beside "Not Running", and while the sheet is
// open the Status follows its link: freed, the board says "Running".
TEST_F(FltkScoreboardTab, TheStatusFollowsTheBoardsLinkWithTheReason)
{
    vxtest::PtyPair pty;
    pty.LinkAs(7, vx::PortsFolder());
    auto holder = std::make_unique<CSerialPort>();
    holder->Open(7);
    for (const char* line : {"Scoreboards\\1\\MetricScript:String=board.ovb",
                             "Scoreboards\\1\\SerialPort:String=7,9600,8,N,1.0,0"})
        ConfigRoot->AddLine(CString(line));
    theScoreboards = new CScoreboards(&CreateBoard, ConfigRoot, true);
    OnOpenSheet([&](CPreferencesSheet& sheet, vxtest::XvfbDisplay& x) {
        CPreferencesScoreboardGeneralPage& page = sheet.m_scoreboardPage;
        sheet.Tab().UserSelect(CPreferencesSheet::TabScoreboard);
        const CString held(u"Not Running\n(in use)");
        EXPECT_TRUE(vxtest::Pump(app, [&] { return page.m_grid.GetItemText(1, 1) == held; }))
            << page.m_grid.GetItemText(1, 1).ToUtf8();
        vxtest::Settle(app);
        Shoot(x, "preferences_scoreboard_held.ppm");
        EXPECT_EQ(MisfitsOf(&sheet, CPreferencesScoreboardGeneralPage::IdGrid), std::vector<std::string>{});
        holder.reset();
        EXPECT_TRUE(vxtest::Pump(app, [&] { return page.m_grid.GetItemText(1, 1) == CString(u"Running"); }))
            << page.m_grid.GetItemText(1, 1).ToUtf8();
        vxtest::Settle(app);
        Shoot(x, "preferences_scoreboard_freed.ppm");
    });
}

// A board the scoreboard plug-in runs, loaded as the program loads it, holds its port where the page
// looks: its own port is offered with its device, like every other port, not by its bare number.
TEST_F(FltkScoreboardTab, ARunningBoardsPortIsListedWithItsDevice)
{
    void* plugin = dlopen(VX_PROGRAM_DIR "/libVXScoreboard.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, plugin) << dlerror();
    auto create = reinterpret_cast<CreateScoreboardExport>(dlsym(plugin, "CreateScoreboard"));
    ASSERT_NE(nullptr, create);
    vxtest::PtyPair pty;
    pty.LinkAs(5, vx::PortsFolder());
    for (const char* line : {"Scoreboards\\1\\MetricScript:String=board.ovb",
                             "Scoreboards\\1\\SerialPort:String=5,9600,8,N,1.0,0"})
        ConfigRoot->AddLine(CString(line));
    theScoreboards = new CScoreboards(create, ConfigRoot, true);
    // The board has opened its port: the port no longer opens for anyone else.
    ASSERT_TRUE(vxtest::WaitUntil([] { return !CSerialPort::Probe(5); }, 30000));
    OnOpenSheet([&](CPreferencesSheet& sheet, vxtest::XvfbDisplay& x) {
        CPreferencesScoreboardGeneralPage& page = sheet.m_scoreboardPage;
        sheet.Tab().UserSelect(CPreferencesSheet::TabScoreboard);
        page.m_grid.UserClick(1, 0);
        EXPECT_TRUE(vxtest::Pump(app, [&] { return page.m_grid.GetItemText(1, 1) == CString(u"Running"); }))
            << page.m_grid.GetItemText(1, 1).ToUtf8();
        const std::string own = "COM5 (" + pty.SlavePath().substr(5) + ")";
        const int chosen = page.m_linkList.GetCurSel();
        ASSERT_GE(chosen, 0);
        EXPECT_EQ(own, page.m_linkList.GetLBText(chosen).ToUtf8());
        EXPECT_EQ(-1, page.m_linkList.FindStringExact(-1, CString(u"COM5")));
        vxtest::Settle(app);
        Shoot(x, "preferences_scoreboard_running_port.ppm");
        EXPECT_EQ(MisfitsOf(&sheet, CPreferencesScoreboardGeneralPage::IdLink), std::vector<std::string>{});
    });
}

// The grid's scroll bars, shown or not.
struct GridBars : Fl_Table {
    static bool Vertical(Fl_Widget* w) { return static_cast<GridBars*>(w)->vscrollbar->visible(); }
    static bool Horizontal(Fl_Widget* w) { return static_cast<GridBars*>(w)->hscrollbar->visible(); }
};

// Three boards that cannot be reached, each saying why below "Not Running", and one that runs: the
// list shows every status whole, with no scroll bar. Boards added beyond what the list can show
// bring a vertical scroll bar only, and the status stays whole beside it.
TEST_F(FltkScoreboardTab, ThreeBoardsDownShowTheirStatusWholeWithoutScrollBars)
{
    vxtest::FakeTcpPeer running;
    const std::string lines[] = {
        "Scoreboards\\1\\SerialPort:String=-1,127.0.0.1," + std::to_string(vxtest::UnusedTcpPort()),
        "Scoreboards\\2\\SerialPort:String=-1,127.0.0.1," + std::to_string(vxtest::UnusedTcpPort()),
        "Scoreboards\\3\\:=",
        "Scoreboards\\3\\Name:String=Infield",
        "Scoreboards\\3\\SerialPort:String=-1,127.0.0.1," + std::to_string(vxtest::UnusedTcpPort()),
        "Scoreboards\\4\\:=",
        "Scoreboards\\4\\Name:String=Stand",
        "Scoreboards\\4\\SerialPort:String=-1,127.0.0.1," + std::to_string(running.Port()),
    };
    for (const std::string& line : lines)
        ConfigRoot->AddLine(CString::FromUtf8(line));
    for (const char* group : {"1", "2", "3", "4"})
        ConfigRoot->AddLine(CString::FromUtf8(std::string("Scoreboards\\") + group + "\\MetricScript:String=board.ovb"));
    theScoreboards = new CScoreboards(&CreateBoard, ConfigRoot, true);
    OnOpenSheet([&](CPreferencesSheet& sheet, vxtest::XvfbDisplay& x) {
        using Page = CPreferencesScoreboardGeneralPage;
        Page& page = sheet.m_scoreboardPage;
        sheet.Tab().UserSelect(CPreferencesSheet::TabScoreboard);
        const CString refused(u"Not Running\n(refused)");
        EXPECT_TRUE(vxtest::Pump(app, [&] {
            for (int row = 1; row <= 3; ++row)
                if (page.m_grid.GetItemText(row, 1) != refused)
                    return false;
            return page.m_grid.GetItemText(4, 1) == CString(u"Running");
        }, 30000)) << page.m_grid.GetItemText(3, 1).ToUtf8() << ", " << page.m_grid.GetItemText(4, 1).ToUtf8();
        auto* table = static_cast<Fl_Table*>(WidgetOf(&page.m_grid));
        ASSERT_NE(nullptr, table);
        struct Case {
            int added; // boards added with New, each "Not Loaded"
            bool vertical;
            const char* shot;
        };
        for (const Case& c : {Case{0, false, "preferences_scoreboard_three_down.ppm"},
                              Case{3, true, "preferences_scoreboard_three_down_more.ppm"}}) {
            SCOPED_TRACE(c.shot);
            for (int i = 0; i < c.added; ++i)
                ASSERT_TRUE(vxtest::ClickControl(page.GetDlgItem(Page::IdNew)));
            ASSERT_TRUE(Pump(app, [&] { return table->rows() == 5 + c.added; }));
            ASSERT_TRUE(vxtest::CaughtUp(app));
            const vxtest::XvfbDisplay::Image shot = Shoot(x, c.shot);
            ASSERT_FALSE(shot.rgb.empty()) << x.Error();
            EXPECT_EQ(MisfitsOf(&sheet, Page::IdGrid), std::vector<std::string>{});
            EXPECT_EQ(c.vertical, GridBars::Vertical(table));
            EXPECT_FALSE(GridBars::Horizontal(table));
            // The columns fit what the frame and a vertical bar leave.
            int columnsWide = 0;
            for (int col = 0; col < table->cols(); ++col)
                columnsWide += table->col_width(col);
            EXPECT_LE(columnsWide, table->w() - Fl::box_dw(table->box()) - (c.vertical ? Fl::scrollbar_size() : 0));
        }
    });
}

TEST_F(FltkScoreboardTab, MessageOfSeveralLinesIsShownAsLines)
{
    VX_SHARED_SCREEN(x, 1024, 768);
    CFltkBackend backend;
    theScoreboards = new CScoreboards(&CreateBoard, ConfigRoot, false);
    theScoreboards->SetMessages(u"Long jump\r\nfinal");
    CScoreboardMessageDlg dlg;
    vxtest::ModalScript script;
    script.ready = [&] { return vxtest::ModalShown(app, &dlg); };
    script.run = [&] {
        CFltkBackend::Flush();
        auto* input = dynamic_cast<Fl_Input*>(WidgetOf(&dlg.m_messageEdit));
        ASSERT_NE(nullptr, input);
        EXPECT_EQ(FL_MULTILINE_INPUT, input->input_type());
        EXPECT_STREQ("Long jump\nfinal\n", input->value());
        // A line typed in the window reaches the edit with CR LF line ends.
        input->value("Wind\nbreak");
        input->do_callback();
        EXPECT_EQ(CString(u"Wind\r\nbreak"), dlg.m_messageEdit.GetWindowText());
        dlg.SendMessage(WM_COMMAND, IDOK, 0);
    };
    script.Arm();
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_TRUE(script.ran);
    std::vector<std::string> lines;
    for (const MessageText* line = theScoreboards->NextMessage(nullptr); line; line = theScoreboards->NextMessage(line))
        lines.push_back(line->m_text.ToUtf8());
    EXPECT_EQ((std::vector<std::string>{"Wind", "break"}), lines);
    CFltkBackend::Flush();
}

TEST_F(FltkScoreboardTab, NewNetworkConnectGroupShowsTheDefaultAddressAndPort)
{
    OnOpenSheet([](CPreferencesSheet& sheet, vxtest::XvfbDisplay& x) {
        CPreferencesScoreboardGeneralPage& page = sheet.m_scoreboardPage;
        using Page = CPreferencesScoreboardGeneralPage;
        sheet.Tab().UserSelect(CPreferencesSheet::TabScoreboard);
        CFltkBackend::Flush();
        ASSERT_TRUE(vxtest::ClickControl(page.GetDlgItem(Page::IdNew)));
        ASSERT_EQ(3, CountScoreboardConfigs());
        const int connect = page.m_linkList.FindStringExact(-1, CString(u"network (connect)"));
        ASSERT_GE(connect, 0);
        ASSERT_TRUE(page.m_linkList.UserSelect(connect));
        const vxtest::XvfbDisplay::Image shot = Shoot(x, "preferences_scoreboard_new_network.ppm");
        ASSERT_FALSE(shot.rgb.empty()) << x.Error();
        // With the network controls shown, every caption and the chosen link still fit.
        for (const vxtest::TextMisfit& m : vxtest::TextThatDoesNotFit(&sheet))
            ADD_FAILURE() << m.Describe();

        struct Field {
            int id;
            const char* text;
        };
        for (const Field& field : {Field {Page::IdAddress, "192.168.1.30"}, Field {Page::IdPort, "1950"}}) {
            const int id = field.id;
            const char* text = field.text;
            CWnd* edit = page.GetDlgItem(id);
            auto* input = dynamic_cast<Fl_Input*>(WidgetOf(edit));
            ASSERT_NE(nullptr, input) << id;
            EXPECT_TRUE(input->visible_r()) << id;
            EXPECT_STREQ(text, input->value()) << id;
            // The text is drawn in the field.
            CRect r = OnScreen(edit);
            EXPECT_GT(shot.CountDark(r.left + 2, r.top + 2, r.right - 2, r.bottom - 2), 10) << id;
        }
    });
}

// The sheet under a window manager, the Scoreboard tab chosen and a board added with a real
// click on New; the body runs from inside the sheet's loop.
#define VX_REAL_INPUT(input, wm)                                                                                     \
    VX_SHARED_SCREEN(screen, 1024, 768);                                                                              \
    VX_WINDOW_MANAGER(wm);                                                                                            \
    VX_INPUT(input)

// A dropped list the keys never reached is closed with a click away from it, so that the test
// ends instead of waiting for ever.
void DismissOpenList(void* input)
{
    if (Fl::grab())
        static_cast<vxtest::XClient*>(input)->Click(2, 2);
}

// The results dialog once it is shown.
CPreferencesScoreboardResultsDlg* OpenResultsDialog()
{
    for (CWnd* top : CWinApp::Current()->TopLevelWindows())
        if (auto* d = dynamic_cast<CPreferencesScoreboardResultsDlg*>(top); d && d->GetShownFlag())
            return d;
    return nullptr;
}

// The link list dropped down with a click, walked with the arrow keys to the entry named and
// taken with Enter: once down it holds the pointer and the keys and runs its own loop.
void ChooseLinkWithKeys(CWinApp& app, CPreferencesScoreboardGeneralPage& page, vxtest::XClient& input,
                        const char16_t* name)
{
    const int wanted = page.m_linkList.FindStringExact(-1, CString(name));
    ASSERT_GE(wanted, 0);
    const int downs = wanted - std::max(0, page.m_linkList.GetCurSel());
    vxtest::ModalScript keys;
    keys.ready = [] { return Fl::grab() != nullptr; };
    keys.run = [&] {
        for (int i = 0; i < downs; ++i)
            input.Key("Down");
        input.Key("Return");
        Fl::add_timeout(2.0, DismissOpenList, &input);
    };
    keys.Arm();
    // The closed box is the top line of the list's place, which holds the dropped list too.
    const CRect box = OnScreen(&page.m_linkList);
    input.Click((box.left + box.right) / 2, box.top + WidgetOf(&page.m_linkList)->h() / 2);
    const bool sent = Pump(app, [&] { return keys.ran; }, 30000);
    Fl::remove_timeout(DismissOpenList, &input);
    ASSERT_TRUE(sent) << "the list never dropped down";
    ASSERT_TRUE(Pump(app, [&] { return page.m_linkList.GetCurSel() == wanted; }, 30000))
        << "chosen: " << page.m_linkList.GetCurSel();
}

void AddBoardByClick(CWinApp& app, CPreferencesSheet& sheet, vxtest::XClient& input)
{
    using Page = CPreferencesScoreboardGeneralPage;
    Page& page = sheet.m_scoreboardPage;
    sheet.Tab().UserSelect(CPreferencesSheet::TabScoreboard);
    // A loaded machine may take long to map the sheet and hand it the keyboard: the click goes
    // once the sheet takes input and is drawn, and counts once its release has been handled.
    ASSERT_TRUE(vxtest::ReadyForInput(app, &sheet));
    ASSERT_TRUE(Pump(app, [&] { return page.GetDlgItem(Page::IdNew)->IsWindowVisible(); }, 30000));
    const int before = CountScoreboardConfigs();
    ASSERT_TRUE(vxtest::ClickTaken(app, input, Middle(page.GetDlgItem(Page::IdNew))));
    ASSERT_TRUE(Pump(app, [&] { return CountScoreboardConfigs() == before + 1; }, 30000));
    ASSERT_TRUE(vxtest::CaughtUp(app));
}

TEST_F(FltkScoreboardTab, ANewBoardShowsItsWholeStatus)
{
    VX_REAL_INPUT(input, wm);
    OnOpenSheet([&](CPreferencesSheet& sheet, vxtest::XvfbDisplay& x) {
        using Page = CPreferencesScoreboardGeneralPage;
        Page& page = sheet.m_scoreboardPage;
        AddBoardByClick(app, sheet, input);
        EXPECT_EQ(CString(u"Not Loaded"), page.m_grid.GetItemText(3, 1));
        const vxtest::XvfbDisplay::Image shot = Shoot(x, "preferences_scoreboard_new_board.ppm");
        ASSERT_FALSE(shot.rgb.empty()) << x.Error();
        EXPECT_EQ(MisfitsOf(&sheet, Page::IdGrid), std::vector<std::string>{});
        // Every status the page can show fits the status column, each reason below "Not Running".
        for (const char16_t* status :
             {u"Not Loaded", u"Running", u"Not Running", u"Not Running\n(no device)", u"Not Running\n(no access)",
              u"Not Running\n(in use)", u"Not Running\n(refused)", u"Not Running\n(line lost)",
              u"Not Running\n(not serial)", u"Not Running\n(fails)", u"Not Running\n(not its own)",
              u"Not Running\n(stalled)", u"Not Running\n(no route)", u"Not Running\n(timed out)",
              u"Not Running\n(no board)", u"Not Running\n(port in use)", u"Not Running\n(port denied)"}) {
            page.m_grid.SetItemText(3, 1, CString(status));
            page.m_grid.AutoSizeRow(3);
            CFltkBackend::Flush();
            EXPECT_EQ(MisfitsOf(&sheet, Page::IdGrid), std::vector<std::string>{});
        }
        ASSERT_FALSE(Shoot(x, "preferences_scoreboard_port_denied.ppm").rgb.empty()) << x.Error();
    });
}

// A new board's Name typed with real keys: the list names it as it is typed.
TEST_F(FltkScoreboardTab, TheListFollowsANewBoardsNameTypedWithKeys)
{
    VX_REAL_INPUT(input, wm);
    OnOpenSheet([&](CPreferencesSheet& sheet, vxtest::XvfbDisplay& x) {
        using Page = CPreferencesScoreboardGeneralPage;
        Page& page = sheet.m_scoreboardPage;
        AddBoardByClick(app, sheet, input);
        ASSERT_EQ(CString(u"Scoreboard"), page.m_grid.GetItemText(3, 0));
        // The whole name selected, then typed over.
        const CPoint at = Middle(&page.m_name);
        input.Click(at.x, at.y);
        ASSERT_TRUE(Pump(app, [&] { return CWnd::GetFocus() == &page.m_name; }));
        input.KeyWith("Control_L", "a");
        input.Type("Infield");
        ASSERT_TRUE(Pump(app, [&] { return page.m_name.GetWindowText() == CString(u"Infield"); }))
            << page.m_name.GetWindowText().ToUtf8();
        Settle(app);
        EXPECT_EQ(CString(u"Infield"), page.m_grid.GetItemText(3, 0));
        EXPECT_EQ(CString(u"Video wall"), page.m_grid.GetItemText(2, 0));
        const vxtest::XvfbDisplay::Image shot = Shoot(x, "preferences_scoreboard_new_board_named.ppm");
        ASSERT_FALSE(shot.rgb.empty()) << x.Error();
        EXPECT_EQ(MisfitsOf(&sheet, Page::IdGrid), std::vector<std::string>{});
    });
}

TEST_F(FltkScoreboardTab, TheNetworkLinkChosenWithKeysShowsWhole)
{
    VX_REAL_INPUT(input, wm);
    OnOpenSheet([&](CPreferencesSheet& sheet, vxtest::XvfbDisplay& x) {
        using Page = CPreferencesScoreboardGeneralPage;
        Page& page = sheet.m_scoreboardPage;
        AddBoardByClick(app, sheet, input);
        ASSERT_NO_FATAL_FAILURE(ChooseLinkWithKeys(app, page, input, u"network (connect)"));
        ASSERT_TRUE(vxtest::CaughtUp(app));
        const vxtest::XvfbDisplay::Image shot = Shoot(x, "preferences_scoreboard_network_by_keys.ppm");
        ASSERT_FALSE(shot.rgb.empty()) << x.Error();
        EXPECT_EQ(MisfitsOf(&sheet, Page::IdLink), std::vector<std::string>{});
        EXPECT_EQ(CString(u"network (connect)"), page.m_linkList.GetLBText(page.m_linkList.GetCurSel()));
    });
}

// A board set up from its page with real clicks and keys as "network (listen)" on a port, the page
// keeping the default network board's address: the board that connects from this machine runs,
// the page says so, and once the sheet is confirmed the board gets the result posted.
TEST_F(FltkScoreboardTab, AListenBoardSetUpOnItsPageGetsTheResults)
{
    vxtest::WriteBytes(m_dir / "board.ovb", ";;Results\n\\143<ID %s>\n");
    for (const char* line : {"Scoreboards\\1\\MetricScript:String=board.ovb",
                             "Scoreboards\\1\\EnglishScript:String=board.ovb", "Scoreboards\\1\\PageMode:Int=0",
                             "Scoreboards\\1\\ResultsMode:Int=1", "Scoreboards\\1\\ResultsAllow:Int=2"})
        ConfigRoot->AddLine(CString(line));
    // The board runs in the plug-in, loaded as the program loads it.
    void* plugin = dlopen(VX_PROGRAM_DIR "/libVXScoreboard.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, plugin) << dlerror();
    auto create = reinterpret_cast<CreateScoreboardExport>(dlsym(plugin, "CreateScoreboard"));
    ASSERT_NE(nullptr, create);
    theScoreboards = new CScoreboards(create, ConfigRoot, true);
    const uint16_t port = vxtest::UnusedTcpPort();
    std::unique_ptr<vxtest::FakeTcpClient> board;
    VX_REAL_INPUT(input, wm);
    OnOpenSheet([&](CPreferencesSheet& sheet, vxtest::XvfbDisplay& x) {
        using Page = CPreferencesScoreboardGeneralPage;
        Page& page = sheet.m_scoreboardPage;
        sheet.Tab().UserSelect(CPreferencesSheet::TabScoreboard);
        ASSERT_TRUE(vxtest::ReadyForInput(app, &sheet));
        {
            // The first board's row, by its place below the heading.
            const CRect grid = OnScreen(&page.m_grid);
            auto* table = static_cast<Fl_Table*>(WidgetOf(&page.m_grid));
            const int y = grid.top + Fl::box_dy(table->box()) + table->row_height(0) + table->row_height(1) / 2;
            ASSERT_TRUE(vxtest::ClickTaken(app, input, CPoint(grid.left + 20, y)));
        }
        ASSERT_TRUE(Pump(app, [&] { return page.SelectedRow() == 1; }, 30000)) << page.SelectedRow();

        ASSERT_NO_FATAL_FAILURE(ChooseLinkWithKeys(app, page, input, u"network (listen)"));
        ASSERT_TRUE(Pump(app, [&] { return page.m_portEdit.IsWindowVisible(); }, 30000));
        EXPECT_FALSE(page.m_addressEdit.IsWindowVisible());

        // The port typed over with real keys.
        ASSERT_TRUE(vxtest::ClickTaken(app, input, Middle(&page.m_portEdit)));
        ASSERT_TRUE(Pump(app, [&] { return CWnd::GetFocus() == &page.m_portEdit; }, 30000));
        input.KeyWith("Control_L", "a");
        input.Type(std::to_string(port));
        ASSERT_TRUE(Pump(app, [&] { return page.m_portEdit.GetWindowText() == CString::FromUtf8(std::to_string(port)); },
                         30000))
            << page.m_portEdit.GetWindowText().ToUtf8();
        ASSERT_TRUE(vxtest::CaughtUp(app));
        Shoot(x, "preferences_scoreboard_listen_set.ppm");
        EXPECT_EQ(MisfitsOf(&sheet, Page::IdLink), std::vector<std::string>{});

        // Another row picked: the board's link is written and it listens at once, keeping the
        // address the page holds; the board that connects runs.
        {
            const CRect grid = OnScreen(&page.m_grid);
            auto* table = static_cast<Fl_Table*>(WidgetOf(&page.m_grid));
            const int y = grid.top + Fl::box_dy(table->box()) + table->row_height(0) + table->row_height(1) +
                          table->row_height(2) / 2;
            ASSERT_TRUE(vxtest::ClickTaken(app, input, CPoint(grid.left + 20, y)));
        }
        ASSERT_TRUE(Pump(app, [&] { return page.SelectedRow() == 2; }, 30000)) << page.SelectedRow();
        EXPECT_EQ("-2,192.168.1.30," + std::to_string(port),
                  ConfigRoot->GetString(CString(u"\\Scoreboards\\1\\SerialPort")).ToUtf8());
        board = std::make_unique<vxtest::FakeTcpClient>(port, "127.0.0.1", "127.0.0.1");
        ASSERT_TRUE(board->IsConnected());
        EXPECT_TRUE(Pump(app, [&] { return page.m_grid.GetItemText(1, 1) == CString(u"Running"); }, 30000))
            << page.m_grid.GetItemText(1, 1).ToUtf8();
        ASSERT_TRUE(vxtest::CaughtUp(app));
        Shoot(x, "preferences_scoreboard_listen_running.ppm");

        // OK, and the board keeps its link.
        const CPoint ok = Middle(sheet.GetDlgItem(IDOK));
        input.Click(ok.x, ok.y);
        ASSERT_TRUE(Pump(app, [&] { return sheet.ModalResult() == IDOK; }, 30000)) << "OK not taken";
    }, true);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ("-2,192.168.1.30," + std::to_string(port),
              ConfigRoot->GetString(CString(u"\\Scoreboards\\1\\SerialPort")).ToUtf8());

    ScoreboardLinkReport report;
    ASSERT_TRUE(vxtest::WaitUntil([&] {
        return theScoreboards->GetLinkReport(ScoreboardConfigAt(0), report) && report.up;
    }, 30000));
    CVextraDoc doc;
    doc.SetDataFolder((m_dir / "data").string());
    doc.AddEvent(5, 1, 1);
    doc.GetRound(0, 0).m_eventType = EventLongJump;
    CVXFlight& flight = doc.GetFlight(0, 0, 0);
    CAthlete& athlete = flight.m_athletes[flight.AddAthlete()];
    athlete.m_id = "108";
    athlete.m_status = StatusCompeting;
    SetScoreboardPluginLoaded(true); // as the program has it with the plug-in loaded
    doc.SendMarkToScoreboards(0, 1, 0, 0, 0, 0);
    EXPECT_TRUE(board->Received().WaitForText("<ID 108>", 30000)) << board->Received().Text();
    SetScoreboardPluginLoaded(false);
    EXPECT_FALSE(board->PeerClosed());
    if (const std::string shots = vxtest::ShotDir(); !shots.empty())
        vxtest::WriteBytes(std::filesystem::path(shots) / "preferences_scoreboard_listen_board.bin",
                           board->Received().Text());
}

TEST_F(FltkScoreboardTab, TheResultsDialogFramesTheBoardName)
{
    VX_REAL_INPUT(input, wm);
    OnOpenSheet([&](CPreferencesSheet& sheet, vxtest::XvfbDisplay& x) {
        using Page = CPreferencesScoreboardGeneralPage;
        Page& page = sheet.m_scoreboardPage;
        AddBoardByClick(app, sheet, input);
        struct Seen {
            int edges[4] = {0, 0, 0, 0};
            int lengths[4] = {0, 0, 0, 0};
            int inside = 0;
        } seen;
        vxtest::ModalScript look;
        look.ready = [] { return OpenResultsDialog() != nullptr; };
        look.run = [&] {
            CPreferencesScoreboardResultsDlg* dlg = OpenResultsDialog();
            Settle(app);
            const vxtest::XvfbDisplay::Image shot = Shoot(x, "scoreboard_results_by_click.ppm");
            if (!shot.rgb.empty()) {
                // The label's outermost pixels, side by side: top, bottom, left, right.
                CRect r = OnScreen(dlg->GetDlgItem(CPreferencesScoreboardResultsDlg::IdName));
                seen.edges[0] = shot.CountDark(r.left, r.top, r.right, r.top + 1);
                seen.edges[1] = shot.CountDark(r.left, r.bottom - 1, r.right, r.bottom);
                seen.edges[2] = shot.CountDark(r.left, r.top, r.left + 1, r.bottom);
                seen.edges[3] = shot.CountDark(r.right - 1, r.top, r.right, r.bottom);
                seen.lengths[0] = seen.lengths[1] = r.Width();
                seen.lengths[2] = seen.lengths[3] = r.Height();
                // Inside the frame only the name is dark, not a second line.
                seen.inside = shot.CountDark(r.left + 1, r.top + 1, r.left + 3, r.bottom - 1);
            }
            dlg->EndDialog(IDCANCEL);
        };
        look.Arm();
        CPoint at = Middle(page.GetDlgItem(Page::IdSettings));
        input.Click(at.x, at.y);
        ASSERT_TRUE(Pump(app, [&] { return look.ran; }, 30000));
        Settle(app);
        const char* sides[] = {"top", "bottom", "left", "right"};
        for (int i = 0; i < 4; ++i)
            EXPECT_GE(seen.edges[i], seen.lengths[i] * 9 / 10) << "no border line on the " << sides[i];
        EXPECT_EQ(seen.inside, 0);
    });
}

// The Results radios are one Tab stop entered at the checked one: the dialog opens with the focus on
// the checked Manual, Space there keeps it, Tab leaves the group and Shift+Tab comes back to
// Manual, the arrows choose within the group; OK stores what the keys left checked.
TEST_F(FltkScoreboardTab, TheResultsRadiosOpenAtTheCheckedOneAndSpaceKeepsIt)
{
    using Dlg = CPreferencesScoreboardResultsDlg;
    ConfigRoot->AddLine(CString(u"Scoreboards\\1\\ResultsMode:Int=1"));
    auto resultsMode = [] {
        const KRInt* node = ConfigRoot->GetInt(u"\\Scoreboards\\1\\ResultsMode");
        return node ? node->m_value : -1;
    };
    ASSERT_EQ(resultsMode(), 1);
    VX_REAL_INPUT(input, wm);
    struct Seen {
        int focusAtOpen = -1;
        bool toolkitAgrees = false;
        std::string steps; // after each key: the focused control / the checked Results radio
    } seen;
    OnOpenSheet([&](CPreferencesSheet& sheet, vxtest::XvfbDisplay& x) {
        using Page = CPreferencesScoreboardGeneralPage;
        Page& page = sheet.m_scoreboardPage;
        sheet.Tab().UserSelect(CPreferencesSheet::TabScoreboard);
        Settle(app);
        // The board's row, then Settings, with the mouse.
        CRect cell;
        ASSERT_TRUE(page.m_grid.GetCellRect(1, 0, &cell));
        CRect grid = OnScreen(&page.m_grid);
        input.Click(grid.left + (cell.left + cell.right) / 2, grid.top + (cell.top + cell.bottom) / 2);
        ASSERT_TRUE(Pump(app, [&] { return page.m_grid.IsCellSelected(1, 0); }));
        vxtest::ModalScript results;
        results.ready = [] { return OpenResultsDialog() != nullptr; };
        results.run = [&] {
            Dlg* d = OpenResultsDialog();
            auto checked = [d] {
                for (int id : {Dlg::IdResultsOff, Dlg::IdResultsManual})
                    if (d->IsDlgButtonChecked(id) == BST_CHECKED)
                        return id;
                return 0;
            };
            Settle(app);
            CWnd* focus = app.Focus();
            seen.focusAtOpen = focus ? focus->GetDlgCtrlID() : -1;
            seen.toolkitAgrees = focus && Fl::focus() == WidgetOf(focus);
            Shoot(x, "scoreboard_results_focus_at_open.ppm");
            struct Key {
                const char* name;
                bool shift;
            };
            for (const Key& k : {Key{"space", false}, Key{"Tab", false}, Key{"Tab", true}, Key{"Left", false},
                                 Key{"Right", false}}) {
                if (k.shift)
                    input.KeyWith("Shift_L", k.name);
                else
                    input.Key(k.name);
                Settle(app, 150);
                CWnd* now = app.Focus();
                seen.steps += std::string(seen.steps.empty() ? "" : ", ") + (k.shift ? "Shift+" : "") + k.name + ":" +
                              std::to_string(now ? now->GetDlgCtrlID() : -1) + "/" + std::to_string(checked());
            }
            Shoot(x, "scoreboard_results_after_keys.ppm");
            input.Key("Return");
        };
        results.Arm();
        CPoint at = Middle(page.GetDlgItem(Page::IdSettings));
        input.Click(at.x, at.y);
        EXPECT_TRUE(Pump(app, [&] { return results.ran && !OpenResultsDialog(); }, 10000));
        EXPECT_TRUE(results.ran) << "the results dialog never opened";
    });
    EXPECT_EQ(seen.focusAtOpen, Dlg::IdResultsManual) << "the focus opens on a radio that is not checked";
    EXPECT_TRUE(seen.toolkitAgrees) << "the focus ring is elsewhere";
    const std::string manual = std::to_string(Dlg::IdResultsManual), off = std::to_string(Dlg::IdResultsOff),
                      paging = std::to_string(Dlg::IdPaging);
    EXPECT_EQ(seen.steps, "space:" + manual + "/" + manual + ", Tab:" + paging + "/" + manual + ", Shift+Tab:" +
                              manual + "/" + manual + ", Left:" + off + "/" + off + ", Right:" + manual + "/" +
                              manual);
    EXPECT_EQ(resultsMode(), 1) << "the keys turned the board's results off";
}

} // namespace
