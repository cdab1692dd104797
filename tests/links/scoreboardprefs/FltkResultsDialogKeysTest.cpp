// The results dialog of the Scoreboard tab under a window manager, reached with real clicks (the
// board's row, then Settings) and driven with real keys: the Results radios are one Tab stop at
// the checked one, so Space there never turns a board's results off. Screenshots are kept under
// the build folder.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "app/CVextraAppBase.h"
#include "app/ProgramArt.h"
#include "foundation/BuiltInDefaults.h"
#include "foundation/DataFolder.h"
#include "foundation/KRNode.h"
#include "links/CPreferencesScoreboardResultsDlg.h"
#include "links/CPreferencesSheet.h"
#include "links/CScoreboards.h"
#include "links/LinksServices.h"
#include "links/ScoreboardConfig.h"
#include "model/CVextraDoc.h"
#include "model/ModelServices.h"
#include "platform/CGridCtrl.h"
#include "platform/CWinApp.h"
#include "platform/fltk/FltkBackend.h"
#include "tests/support/ConfigHome.h"
#include "tests/support/TestFiles.h"
#include "tests/support/XClient.h"
#include "tests/support/XvfbDisplay.h"

// The toolkit's headers come last: X11 defines macros (None) that our names use.
#include "tests/support/FltkTestWindows.h"
#include "tests/support/FltkTextFit.h"
#include <FL/Fl.H>

namespace {

using Dlg = CPreferencesScoreboardResultsDlg;
using Page = CPreferencesScoreboardGeneralPage;
using vxtest::Middle;
using vxtest::ModalScript;
using vxtest::OnScreen;
using vxtest::Pump;
using vxtest::Settle;
using vxtest::Shoot;
using vxtest::WidgetOf;

class ShellApp : public CWinApp, public CVextraAppBase {
public:
    void PretendScoreboardLoaded() { m_scoreboardModule = this; }
};

// The results dialog when it is the innermost modal window, else null.
Dlg* ShownResults()
{
    return dynamic_cast<Dlg*>(CWinApp::Current()->InnermostModal());
}

class FltkResultsDialogKeys : public ::testing::Test {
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
        // One board whose results are shown by hand.
        for (const char* line : {"Scoreboards\\1\\:=", "Scoreboards\\1\\Name:String=Field board",
                                 "Scoreboards\\1\\SerialPort:String=0,9600,8,N,1.0,0",
                                 "Scoreboards\\1\\ResultsMode:Int=1"})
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

    int ResultsMode() const
    {
        const KRInt* node = ConfigRoot->GetInt(u"\\Scoreboards\\1\\ResultsMode");
        return node ? node->m_value : -1;
    }

    vxtest::TempDir m_dir;
    ShellApp app;
};

// The dialog opens with the focus on the checked Manual; Space there keeps Manual; Tab leaves the
// group and Shift+Tab comes back to Manual; the arrows choose within the group. OK stores what
// the keys left checked.
TEST_F(FltkResultsDialogKeys, TheResultsRadiosOpenAtTheCheckedOneAndSpaceKeepsIt)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(x, input, wm, 1024, 768);
    CFltkBackend backend;
    vxtest::UseProgramFonts();
    ASSERT_EQ(ResultsMode(), 1);
    CVextraDoc doc;
    doc.SetDataFolder((m_dir / "data").string());
    CPreferencesSheet sheet(u"Options", &doc);

    struct Seen {
        int focusAtOpen = -1;
        bool toolkitAgrees = false;
        std::string steps; // after each key: the focused control / the checked Results radio
    } seen;
    ModalScript results;
    results.ready = [] { return ShownResults() && ShownResults()->GetShownFlag(); };
    results.run = [&] {
        Dlg* d = ShownResults();
        auto checked = [](Dlg* dlg) {
            for (int id : {Dlg::IdResultsOff, Dlg::IdResultsManual})
                if (dlg->IsDlgButtonChecked(id) == BST_CHECKED)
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
                          std::to_string(now ? now->GetDlgCtrlID() : -1) + "/" +
                          std::to_string(checked(d));
        }
        Shoot(x, "scoreboard_results_after_keys.ppm");
        input.Key("Return");
    };

    struct Body {
        std::function<void()> run;
        bool ran = false;
        static void Go(void* data)
        {
            auto* b = static_cast<Body*>(data);
            b->ran = true;
            b->run();
        }
    } body;
    body.run = [&] {
        Page& page = sheet.m_scoreboardPage;
        sheet.Tab().UserSelect(CPreferencesSheet::TabScoreboard);
        Settle(app);
        // The board's row, then Settings, with the mouse.
        CRect cell;
        ASSERT_TRUE(page.m_grid.GetCellRect(1, 0, &cell));
        CRect grid = OnScreen(&page.m_grid);
        input.Click(grid.left + (cell.left + cell.right) / 2, grid.top + (cell.top + cell.bottom) / 2);
        ASSERT_TRUE(Pump(app, [&] { return page.m_grid.IsCellSelected(1, 0); }));
        results.Arm();
        CPoint at = Middle(page.GetDlgItem(Page::IdSettings));
        input.Click(at.x, at.y);
        EXPECT_TRUE(Pump(app, [&] { return results.ran && !ShownResults(); }, 10000));
        sheet.EndDialog(IDCANCEL);
    };
    Fl::add_timeout(0.3, Body::Go, &body);
    sheet.DoModal();
    Fl::remove_timeout(Body::Go, &body);
    ASSERT_TRUE(body.ran);
    EXPECT_TRUE(results.ran) << "the results dialog never opened";
    EXPECT_EQ(seen.focusAtOpen, Dlg::IdResultsManual) << "the focus opens on a radio that is not checked";
    EXPECT_TRUE(seen.toolkitAgrees) << "the focus ring is elsewhere";
    const std::string manual = std::to_string(Dlg::IdResultsManual), off = std::to_string(Dlg::IdResultsOff),
                      paging = std::to_string(Dlg::IdPaging);
    EXPECT_EQ(seen.steps, "space:" + manual + "/" + manual + ", Tab:" + paging + "/" + manual + ", Shift+Tab:" +
                              manual + "/" + manual + ", Left:" + off + "/" + off + ", Right:" + manual + "/" +
                              manual);
    EXPECT_EQ(ResultsMode(), 1) << "the keys turned the board's results off";
}

} // namespace
