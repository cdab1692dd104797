// The scoreboard page on the preferences dialog's Scoreboard tab, and the ports it offers.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "foundation/DataFolder.h"
#include "links/CPreferencesSheet.h"
#include "model/ModelServices.h"
#include "tests/links/scoreboardprefs/MessageDialogFixture.h"
#include "tests/links/scoreboardprefs/PrefsFixture.h"
#include "tests/support/HeadlessTest.h"
#include "tests/support/PtyPair.h"

namespace {

using Page = CPreferencesScoreboardGeneralPage;

class ScoreboardTab : public prefstest::PrefsFixture {
protected:
    ScoreboardTab()
    {
        // The destructor hands the root back as nullptr, so each test gets its own model
        // configuration.
        SetModelConfigRoot(ConfigRoot);
        // After a Cancel the active tab is expected to be the General tab, so each test starts
        // from the reset state rather than from a tab an earlier test chose.
        CPreferencesSheet::ResetActivePage();
        // Group 1 holds COM3 and group 2 holds COM4; with the wind gauge on COM2, only COM1 and
        // COM5 are left free.
        AddLines({"Scoreboards\\1\\:=", "Scoreboards\\1\\Name:String=Field board",
                  "Scoreboards\\1\\MetricScript:String=b.ovb", "Scoreboards\\1\\SerialPort:String=3,9600,8,N,1.0,0",
                  "Scoreboards\\1\\CharMode:Int=0"});
        AddLines({"Scoreboards\\2\\:=", "Scoreboards\\2\\Name:String=Infield",
                  "Scoreboards\\2\\SerialPort:String=4,9600,8,N,1.0,0"});
        // The wind gauge holds COM2.
        ConfigRoot->GetInt(u"\\Wind\\Communication\\Serial\\ComPort")->m_value = 2;
        // The preferences list the ports when they open: devices behind ports/ links, and none of
        // the machine's own.
        SetTtyDeviceLister([] { return std::vector<TtyDevice>{}; });
        // This links five pseudo-terminals as COM1 to COM5 in the ports folder, so every COM
        // number the groups and the wind gauge use exists as a device.
        for (int n = 1; n <= 5; ++n) {
            m_ports[n] = std::make_unique<vxtest::PtyPair>();
            m_ports[n]->LinkAs(n, vx::PortsFolder());
        }
    }
    ~ScoreboardTab() override
    {
        SetTtyDeviceLister(nullptr);
        SetModelConfigRoot(nullptr);
    }
    // How the list shows one of those ports: "COM3 (pts/7)".
    std::string Com(int n) const { return "COM" + std::to_string(n) + " (" + m_ports.at(n)->SlavePath().substr(5) + ")"; }
    // Keyed by COM number; the pairs stay open for the whole test so the links keep pointing at
    // live devices.
    std::map<int, std::unique_ptr<vxtest::PtyPair>> m_ports;

    // This loads the groups into ConfigRoot before the sheet is built, then runs the script inside
    // DoModal once the sheet's dialog is up, and returns IDOK or IDCANCEL. Every script here ends
    // by clicking OK or Cancel.
    int RunSheet(std::function<void(CPreferencesSheet&, Page&)> script)
    {
        LoadScoreboardConfig(CString::FromUtf8(m_dir.path().string()), ConfigRoot);
        app.PretendScoreboardLoaded();
        CPreferencesSheet sheet(u"Options", &doc, nullptr);
        ui.ExpectDialog(CPreferencesSheet::IDD, [&](CDialog& d) {
            auto& s = static_cast<CPreferencesSheet&>(d);
            script(s, s.m_scoreboardPage);
        });
        return static_cast<int>(sheet.DoModal());
    }
};

// There are two groups and three rows, so row 1 is group 1. The Unicode click turns CharMode from
// 0 to 1, and OK saves it along with the typed name and the tab that was showing.
TEST_F(ScoreboardTab, ThePageSitsOnTabThreeAndOkWritesTheGroupShown)
{
    EXPECT_EQ(IDOK, RunSheet([&](CPreferencesSheet& sheet, Page& page) {
        EXPECT_EQ(&page, sheet.Page(CPreferencesSheet::TabScoreboard));
        EXPECT_EQ(&doc, page.GetDocument());
        // The page is only marked shown once its tab is selected.
        EXPECT_FALSE(page.GetShownFlag());
        ui.Select(&sheet, CPreferencesSheet::IdTab, CPreferencesSheet::TabScoreboard);
        EXPECT_TRUE(page.IsWindowVisible());
        EXPECT_EQ(3, page.m_grid.GetRowCount());
        ui.ClickCell(&page, Page::IdGrid, 1, 0);
        ui.Type(&page, Page::IdName, u"North stand");
        ui.Click(&page, Page::IdUnicode);
        ui.Click(&sheet, IDOK);
    }));
    EXPECT_EQ(CString(u"North stand"), Value("Scoreboards\\1\\Name"));
    EXPECT_EQ(1, Int("Scoreboards\\1\\CharMode"));
    EXPECT_EQ(CPreferencesSheet::TabScoreboard, PreferencesActiveTab);
}

// Cancel drops the typed name, and the remembered tab stays General even though the Scoreboard tab
// was open.
TEST_F(ScoreboardTab, CancelWritesNothing)
{
    EXPECT_EQ(IDCANCEL, RunSheet([&](CPreferencesSheet& sheet, Page& page) {
        ui.Select(&sheet, CPreferencesSheet::IdTab, CPreferencesSheet::TabScoreboard);
        ui.ClickCell(&page, Page::IdGrid, 1, 0);
        ui.Type(&page, Page::IdName, u"North stand");
        ui.Click(&sheet, IDCANCEL);
    }));
    EXPECT_EQ(CString(u"Field board"), Value("Scoreboards\\1\\Name"));
    EXPECT_EQ(CPreferencesSheet::TabGeneral, PreferencesActiveTab);
}

// For group 1 the list holds the free ports (1 and 5) plus its own port, COM3. It never holds
// COM2, which the wind gauge uses, or COM4, which group 2 uses.
TEST_F(ScoreboardTab, PortsOfOtherDevicesAndBoardsAreLeftOutButAGroupKeepsItsOwn)
{
    RunSheet([&](CPreferencesSheet& sheet, Page& page) {
        ui.Select(&sheet, CPreferencesSheet::IdTab, CPreferencesSheet::TabScoreboard);
        ui.ClickCell(&page, Page::IdGrid, 1, 0);
        std::vector<std::string> entries;
        for (const ListItem& item : page.m_linkList.Items())
            entries.push_back(item.text.ToUtf8());
        EXPECT_EQ((std::vector<std::string>{"<none>", Com(1), Com(3), Com(5), "network (connect)",
                                            "network (listen)", "network (UDP)"}),
                  entries);

        // A new group is offered neither board's port.
        ui.Click(&page, Page::IdNew);
        entries.clear();
        for (const ListItem& item : page.m_linkList.Items())
            entries.push_back(item.text.ToUtf8());
        EXPECT_EQ((std::vector<std::string>{"<none>", Com(1), Com(5), "network (connect)", "network (listen)",
                                            "network (UDP)"}),
                  entries);
        ui.Click(&sheet, IDCANCEL);
    });
    // What the page wrote stays: the new group is in the tree.
    EXPECT_NE(nullptr, Group("3"));
}

// Running boards hold their ports open; each is still listed with its device, as the other ports are.
TEST_F(ScoreboardTab, ARunningBoardsPortIsListedWithItsDevice)
{
    // Building the boards before the sheet opens lets them hold COM3 and COM4 open; report.up
    // confirms that the first board is running.
    LoadScoreboardConfig(CString::FromUtf8(m_dir.path().string()), ConfigRoot);
    theScoreboards = new CScoreboards(&prefstest::CreateBoard, ConfigRoot, false);
    ScoreboardLinkReport report;
    ASSERT_TRUE(theScoreboards->GetLinkReport(ScoreboardConfigAt(0), report));
    ASSERT_TRUE(report.up);
    RunSheet([&](CPreferencesSheet& sheet, Page& page) {
        ui.Select(&sheet, CPreferencesSheet::IdTab, CPreferencesSheet::TabScoreboard);
        for (int row : {1, 2}) {
            ui.ClickCell(&page, Page::IdGrid, row, 0);
            // Row 1 is group 1 on COM3, and row 2 is group 2 on COM4. Each row's list must show
            // its own open port and select it.
            const int own = row == 1 ? 3 : 4;
            std::vector<std::string> entries;
            for (const ListItem& item : page.m_linkList.Items())
                entries.push_back(item.text.ToUtf8());
            EXPECT_EQ((std::vector<std::string>{"<none>", Com(1), Com(own), Com(5), "network (connect)",
                                                "network (listen)", "network (UDP)"}),
                      entries);
            ASSERT_GE(page.m_linkList.GetCurSel(), 0);
            EXPECT_EQ(Com(own), page.m_linkList.GetLBText(page.m_linkList.GetCurSel()).ToUtf8());
        }
        ui.Click(&sheet, IDCANCEL);
    });
    // This tears down the boards that the test created, so they do not outlive the fixture.
    CScoreboards::DeleteHost();
}

} // namespace
