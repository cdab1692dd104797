// The Scoreboard tab and the message dialog as real windows on a virtual X server: the page below
// the tab strip with its labels and the groups drawn, and a message of several lines shown as
// lines.
#include <algorithm>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Input.H>

#include "app/CVextraAppBase.h"
#include "app/ProgramArt.h"
#include "foundation/BuiltInDefaults.h"
#include "foundation/DataFolder.h"
#include "foundation/KRNode.h"
#include "links/CPreferencesSheet.h"
#include "links/CScoreboardMessageDlg.h"
#include "links/CScoreboards.h"
#include "links/LinksServices.h"
#include "links/ScoreboardConfig.h"
#include "model/CVextraDoc.h"
#include "model/ModelServices.h"
#include "platform/CWinApp.h"
#include "platform/fltk/FltkBackend.h"
#include "plugins/scoreboard/CVXScoreboard.h"
#include "tests/support/ConfigHome.h"
#include "tests/support/FltkTestWindows.h"
#include "tests/support/FltkTextFit.h"
#include "tests/support/TestFiles.h"
#include "tests/support/XvfbDisplay.h"

namespace {

using vxtest::OnScreen;
using vxtest::SaveShot;
using vxtest::WidgetOf;

class ShellApp : public CWinApp, public CVextraAppBase {
public:
    void PretendScoreboardLoaded() { m_scoreboardModule = this; }
};

// One virtual server for the whole program: the toolkit keeps its connection once made.
vxtest::XvfbDisplay& Display()
{
    static vxtest::XvfbDisplay x(1024, 768);
    return x;
}

CVXScoreboardBase* CreateBoard(KRGroup* root, CString* folder, CScoreboardHost* host)
{
    return new CVXScoreboard(root, folder ? *folder : CString(), host);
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
    void OnOpenSheet(const std::function<void(CPreferencesSheet&, vxtest::XvfbDisplay&)>& body)
    {
        vxtest::XvfbDisplay& x = Display();
        if (!x.Running())
            GTEST_SKIP() << x.Error();
        CFltkBackend backend;
        CVextraDoc doc;
        doc.SetDataFolder((m_dir / "data").string());
        CPreferencesSheet sheet(u"Options", &doc);
        struct Script {
            CPreferencesSheet* sheet;
            vxtest::XvfbDisplay* x;
            const std::function<void(CPreferencesSheet&, vxtest::XvfbDisplay&)>* body;
            bool ran = false;
        } script{&sheet, &x, &body};
        Fl::add_timeout(
            0.3,
            [](void* data) {
                auto* s = static_cast<Script*>(data);
                s->ran = true;
                (*s->body)(*s->sheet, *s->x);
                s->sheet->EndDialog(IDCANCEL);
            },
            &script);
        EXPECT_EQ(IDCANCEL, sheet.DoModal());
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
        CFltkBackend::Flush();
        vxtest::XvfbDisplay::Image shot;
        ASSERT_TRUE(x.Screenshot(shot)) << x.Error();
        SaveShot(shot, "preferences_scoreboard.ppm");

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

TEST_F(FltkScoreboardTab, MessageOfSeveralLinesIsShownAsLines)
{
    vxtest::XvfbDisplay& x = Display();
    if (!x.Running())
        GTEST_SKIP() << x.Error();
    CFltkBackend backend;
    theScoreboards = new CScoreboards(&CreateBoard, ConfigRoot, false);
    theScoreboards->SetMessages(u"Long jump\r\nfinal");
    CScoreboardMessageDlg dlg;
    struct Script {
        CScoreboardMessageDlg* dlg;
        bool ran = false;
    } script{&dlg};
    Fl::add_timeout(
        0.3,
        [](void* data) {
            auto* s = static_cast<Script*>(data);
            s->ran = true;
            CFltkBackend::Flush();
            auto* input = dynamic_cast<Fl_Input*>(WidgetOf(&s->dlg->m_messageEdit));
            ASSERT_NE(nullptr, input);
            EXPECT_EQ(FL_MULTILINE_INPUT, input->input_type());
            EXPECT_STREQ("Long jump\nfinal\n", input->value());
            // A line typed in the window reaches the edit with CR LF line ends.
            input->value("Wind\nbreak");
            input->do_callback();
            EXPECT_EQ(CString(u"Wind\r\nbreak"), s->dlg->m_messageEdit.GetWindowText());
            s->dlg->SendMessage(WM_COMMAND, IDOK, 0);
        },
        &script);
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
        CFltkBackend::Flush();
        vxtest::XvfbDisplay::Image shot;
        ASSERT_TRUE(x.Screenshot(shot)) << x.Error();
        SaveShot(shot, "preferences_scoreboard_new_network.ppm");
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

} // namespace
