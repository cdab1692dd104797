// The scoreboard preferences page: the grid of groups, the fields of the selected group, the
// writes into the groups, adding and deleting, link kinds and the code set.
#include <algorithm>

#include <gtest/gtest.h>

#include "app/PluginExports.h"
#include "foundation/DataFolder.h"
#include "links/ScoreboardReach.h"
#include "tests/links/scoreboardprefs/MessageDialogFixture.h"
#include "tests/links/scoreboardprefs/PrefsFixture.h"
#include "tests/support/FakeTcpPeer.h"
#include "tests/support/HeadlessTest.h"
#include "tests/support/MadeUpIdentities.h"
#include "tests/support/PtyPair.h"
#include "tests/support/UnansweringPort.h"
#include "tests/support/WaitUntil.h"

namespace {

using Page = CPreferencesScoreboardGeneralPage;
using prefstest::PrefsFixture;

std::vector<std::string> GroupLines(const char* n, const char* name, const char* link, int charMode = 0)
{
    const std::string g = std::string("Scoreboards\\") + n + "\\";
    return {g + ":=",
            g + "Name:String=" + name,
            g + "MetricScript:String=b.ovb",
            g + "EnglishScript:String=c.ovb",
            g + "StandingsScript:String=",
            g + "SerialPort:String=" + link,
            g + "CharMode:Int=" + std::to_string(charMode),
            g + "ResultsMode:Int=1",
            g + "ResultsAllow:Int=2"};
}

class ScoreboardPage : public PrefsFixture {
protected:
    void ThreeGroups()
    {
        AddLines(GroupLines("1", "Field board", "3,19200,7,E,2.0,1", 1));
        AddLines(GroupLines("2", "Infield", "0,9600,8,N,1.0,0"));
        AddLines(GroupLines("3", "Video", "-1,10.0.0.7,1950"));
    }
    CGridCtrl& Grid() { return page->m_grid; }
};

TEST_F(ScoreboardPage, GridListsEveryGroupWithItsState)
{
    ThreeGroups();
    AddLines(GroupLines("4", "Old", "4,9600,8,N,1.0,0"));
    InstallSetter("1");
    InstallSetter("2");
    Group("4")->KSetFlag(KRSTATE_HIDDEN, true);
    OpenPage();

    ASSERT_EQ(5, Grid().GetRowCount());
    EXPECT_EQ(1, Grid().GetFixedRowCount());
    EXPECT_EQ(CString(u"Scoreboard"), Grid().GetItemText(0, 0));
    EXPECT_EQ(CString(u"Status"), Grid().GetItemText(0, 1));
    // No board object holds group 1's link here (the setter is the test's): nothing reaches a board.
    const char16_t* expected[][2] = {{u"Field board", u"Not Running"},
                                     {u"Infield", u"Not Running"},
                                     {u"Video", u"Not Loaded"},
                                     {u"Old", u"Not Loaded"}};
    for (int row = 1; row <= 4; ++row) {
        EXPECT_EQ(CString(expected[row - 1][0]), Grid().GetItemText(row, 0));
        EXPECT_EQ(CString(expected[row - 1][1]), Grid().GetItemText(row, 1));
        EXPECT_TRUE(Grid().GetItemState(row, 0) & GVIS_READONLY);
    }
    // The deleted group is grey; the others keep the default colour.
    EXPECT_EQ(RGB(150, 150, 150), Grid().GetItemFgColour(4, 0));
    EXPECT_EQ(RGB(150, 150, 150), Grid().GetItemFgColour(4, 1));
    EXPECT_EQ(CLR_DEFAULT, Grid().GetItemFgColour(1, 0));

    CRect client;
    Grid().GetClientRect(&client);
    EXPECT_EQ(client.Width() * 60 / 100, Grid().GetColumnWidth(0));
    EXPECT_EQ(client.Width() * 40 / 100, Grid().GetColumnWidth(1));

    // Nothing selected yet: only New and the grid can be used.
    EXPECT_TRUE(Enabled(Page::IdNew));
    EXPECT_TRUE(Grid().IsWindowEnabled());
    for (int id : {Page::IdDelete, Page::IdSettings, Page::IdMessage, Page::IdName, Page::IdLink, Page::IdBaud,
                   Page::IdMetric})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_FALSE(Shown(Page::IdStandings));
    EXPECT_FALSE(Shown(Page::IdStandingsLabel));
    EXPECT_EQ(CString(u"Scoreboard"), page->GetWindowText());
    EXPECT_EQ(CString(u"Name:"), page->GetDlgItemText(Page::IdNameLabel));
    EXPECT_EQ(CString(u" Standings Script:"), page->GetDlgItemText(Page::IdStandingsLabel));
    EXPECT_EQ(CString(u"Single Byte"), page->GetDlgItemText(Page::IdSingleByte));
    EXPECT_EQ(CString(u"Message..."), page->GetDlgItemText(Page::IdMessage));
}

TEST_F(ScoreboardPage, SelectingAGroupFillsTheFields)
{
    ThreeGroups();
    Ports({1, 3, 4});
    OpenPage();
    EXPECT_EQ((std::vector<std::string>{"a.ovb", "b.ovb", "c.ovb"}), Entries(Page::IdMetric));

    ClickRow(1);
    EXPECT_EQ(1, page->SelectedRow());
    EXPECT_EQ(Group("1"), page->CurrentGroup());
    EXPECT_EQ(CString(u"Field board"), page->GetDlgItemText(Page::IdName));
    EXPECT_EQ(CString(u"b.ovb"), Selected(Page::IdMetric));
    EXPECT_EQ(CString(u"c.ovb"), Selected(Page::IdEnglish));
    EXPECT_EQ(BST_CHECKED, page->IsDlgButtonChecked(Page::IdUnicode));
    EXPECT_EQ(BST_UNCHECKED, page->IsDlgButtonChecked(Page::IdSingleByte));
    EXPECT_EQ((std::vector<std::string>{"<none>", "COM1", "COM3", "COM4", "network (connect)", "network (listen)",
                                        "network (UDP)"}),
              Entries(Page::IdLink));
    EXPECT_EQ(CString(u"COM3"), Selected(Page::IdLink));
    EXPECT_EQ(CString(u"19200"), Selected(Page::IdBaud));
    EXPECT_EQ(CString(u"7"), Selected(Page::IdDataBits));
    EXPECT_EQ(CString(u"Even"), Selected(Page::IdParity));
    EXPECT_EQ(CString(u"2"), Selected(Page::IdStopBits));
    EXPECT_EQ(CString(u"RTS/CTS"), Selected(Page::IdFlow));
    for (int id : {Page::IdDelete, Page::IdSettings, Page::IdMessage, Page::IdName, Page::IdLink, Page::IdBaud,
                   Page::IdFlow, Page::IdMetric})
        EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_TRUE(Shown(Page::IdBaud));
    EXPECT_FALSE(Shown(Page::IdPort));
    EXPECT_FALSE(Shown(Page::IdAddress));
    // The row stays selected across both columns after the grid is refilled.
    EXPECT_EQ(CCellRange(1, 0, 1, 1), Grid().GetSelectedCellRange());
}

TEST_F(ScoreboardPage, ClickingARowWritesTheGroupShownBeforeThroughItsSetters)
{
    ThreeGroups();
    Ports({3});
    InstallSetter("1");
    OpenPage();
    ClickRow(1);
    EXPECT_TRUE(setterCalls.empty());

    ui.Type(page.get(), Page::IdName, u"North");
    ui.Click(page.get(), Page::IdSingleByte);
    ui.SelectText(page.get(), Page::IdMetric, u"a.ovb");
    ui.SelectText(page.get(), Page::IdBaud, u"9600");
    ClickRow(2);
    EXPECT_EQ(CString(u"North"), Value("Scoreboards\\1\\Name"));
    EXPECT_EQ(CString(u"a.ovb"), Value("Scoreboards\\1\\MetricScript"));
    EXPECT_EQ(CString(u"c.ovb"), Value("Scoreboards\\1\\EnglishScript"));
    EXPECT_EQ(0, Int("Scoreboards\\1\\CharMode"));
    EXPECT_EQ(CString(u"3,9600,7,E,2.0,1"), Value("Scoreboards\\1\\SerialPort"));
    ASSERT_EQ(1u, setterCalls.size());
    EXPECT_EQ("3,9600,7,E,2.0,1", setterCalls[0]);
    EXPECT_EQ(CString(u"North"), Grid().GetItemText(1, 0));

    // Without any change the setter still runs.
    ClickRow(1);
    ClickRow(2);
    EXPECT_EQ(2u, setterCalls.size());
    EXPECT_EQ("3,9600,7,E,2.0,1", setterCalls.back());
}

TEST_F(ScoreboardPage, NewAddsAGroupAndSelectsIt)
{
    AddLines(GroupLines("1", "Field board", "3,19200,7,E,2.0,1"));
    AddLines(GroupLines("3", "Infield", "0,9600,8,N,1.0,0"));
    Ports({3});
    OpenPage();
    ClickRow(1);
    ui.Type(page.get(), Page::IdName, u"Renamed");

    ui.Click(page.get(), Page::IdNew);
    ASSERT_NE(nullptr, Group("4"));
    EXPECT_EQ(CString(u"Renamed"), Value("Scoreboards\\1\\Name"));
    ASSERT_EQ(4, Grid().GetRowCount());
    EXPECT_EQ(3, page->SelectedRow());
    EXPECT_EQ(Group("4"), page->CurrentGroup());
    EXPECT_EQ(CString(u"Scoreboard"), Grid().GetItemText(3, 0));
    EXPECT_EQ(CString(u"Not Loaded"), Grid().GetItemText(3, 1));
    EXPECT_EQ(CString(u"Scoreboard"), page->GetDlgItemText(Page::IdName));
    EXPECT_EQ(CString(u"<none>"), Selected(Page::IdLink));
    // A link of none leaves only the link list to change.
    EXPECT_TRUE(Enabled(Page::IdLink));
    EXPECT_TRUE(Shown(Page::IdBaud));
    EXPECT_FALSE(Enabled(Page::IdBaud));
    EXPECT_FALSE(Enabled(Page::IdBaudLabel));
}

TEST_F(ScoreboardPage, BuiltInLinkDefaultsAreAPrivateAddressAndTheUsualSerialSettings)
{
    EXPECT_EQ(CString(u"0,9600,8,N,1.0,5"), Value("\\Scoreboards\\DefaultSerialPort"));
    const CString network = Value("\\Scoreboards\\DefaultNetworkPort");
    EXPECT_EQ(CString(u"-1,192.168.1.30,1950"), network);
    // Only numbered groups are scoreboards: the two keys add none.
    EXPECT_EQ(0, CountScoreboardConfigs());
    ScoreboardLinkSettings link;
    link.ReadDefaults(Value("\\Scoreboards\\DefaultSerialPort"), network);
    EXPECT_EQ(9600, link.baud);
    EXPECT_EQ(8, link.dataBits);
    EXPECT_EQ(5, link.flow);
    EXPECT_EQ(CString(u"192.168.1.30"), link.address);
    EXPECT_EQ(1950, link.port);
}

TEST_F(ScoreboardPage, ANewGroupSetToNetworkConnectShowsTheDefaultAddressAndPort)
{
    Ports({3});
    OpenPage();
    ui.Click(page.get(), Page::IdNew);
    ASSERT_NE(nullptr, Group("1"));
    ui.SelectText(page.get(), Page::IdLink, u"network (connect)");
    EXPECT_EQ(-1, page->LinkSettings().type);
    EXPECT_TRUE(Shown(Page::IdAddress));
    EXPECT_TRUE(Shown(Page::IdPort));
    EXPECT_EQ(CString(u"192.168.1.30"), page->GetDlgItemText(Page::IdAddress));
    EXPECT_EQ(CString(u"1950"), page->GetDlgItemText(Page::IdPort));
    // Leaving the group writes the link as shown.
    ui.Click(page.get(), Page::IdNew);
    EXPECT_EQ(CString(u"-1,192.168.1.30,1950"), Value("Scoreboards\\1\\SerialPort"));
}

// A board added after a network board shown is offered the default network address and port, not
// those of the board before, whose port that board holds.
TEST_F(ScoreboardPage, ANewBoardIsOfferedTheDefaultNetworkLinkNotThatOfTheBoardBefore)
{
    struct Case {
        const char* group;
        const char* before;
        const char16_t* chosen;
        bool address;
    };
    const Case cases[] = {
        {"1", "-2,10.0.0.7,2001", u"network (listen)", false},
        {"2", "-1,10.0.0.8,2002", u"network (connect)", true},
        {"3", "-3,10.0.0.9,2003", u"network (UDP)", true},
    };
    for (const Case& c : cases)
        AddLines(GroupLines(c.group, "Video", c.before));
    OpenPage();
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        ClickRow(++row);
        ASSERT_EQ(CString::FromUtf8(std::string(c.before).substr(std::string(c.before).rfind(',') + 1)),
                  page->GetDlgItemText(Page::IdPort));
        ui.Click(page.get(), Page::IdNew);
        ASSERT_NE(nullptr, page->CurrentGroup());
        ASSERT_EQ(Grid().GetRowCount() - 1, page->SelectedRow());
        ui.SelectText(page.get(), Page::IdLink, c.chosen);
        EXPECT_EQ(CString(u"1950"), page->GetDlgItemText(Page::IdPort));
        EXPECT_EQ(c.address, Shown(Page::IdAddress));
        EXPECT_EQ(CString(u"192.168.1.30"), page->GetDlgItemText(Page::IdAddress));
        // The board before keeps its own.
        EXPECT_EQ(std::string(c.before), Value((std::string("Scoreboards\\") + c.group + "\\SerialPort").c_str()).ToUtf8());
    }
}

TEST_F(ScoreboardPage, DeleteMarksTheGroupWhichTheFileThenLeavesOut)
{
    ThreeGroups();
    OpenPage();
    ClickRow(2);
    ui.Click(page.get(), Page::IdDelete);
    EXPECT_TRUE(Group("2")->GetState() & KRSTATE_HIDDEN);
    EXPECT_EQ(4, Grid().GetRowCount());
    EXPECT_EQ(CString(u"Infield"), Grid().GetItemText(2, 0));
    EXPECT_EQ(RGB(150, 150, 150), Grid().GetItemFgColour(2, 0));
    EXPECT_EQ(3, CountScoreboardConfigs());

    // The refilled grid has no selection: Delete and Settings ask for one.
    ui.ExpectBox(IDOK, u"Please make a selection.");
    ui.Click(page.get(), Page::IdDelete);
    ui.ExpectBox(IDOK, u"Please make a selection.");
    ui.Click(page.get(), Page::IdSettings);

    std::vector<std::string> lines;
    ConfigRoot->EmitLines([](const CString& line, void* out) {
        static_cast<std::vector<std::string>*>(out)->push_back(line.ToUtf8());
    }, &lines, CString());
    bool hasOne = false, hasTwo = false;
    for (const std::string& line : lines) {
        hasOne = hasOne || line.rfind("\\Scoreboards\\1\\", 0) == 0;
        hasTwo = hasTwo || line.rfind("\\Scoreboards\\2\\", 0) == 0;
    }
    EXPECT_TRUE(hasOne);
    EXPECT_FALSE(hasTwo);
}

TEST_F(ScoreboardPage, LinkKindsShowTheirControls)
{
    ThreeGroups();
    Ports({3, 5});
    OpenPage();
    ClickRow(3);
    EXPECT_EQ(CString(u"network (connect)"), Selected(Page::IdLink));
    EXPECT_EQ(CString(u"10.0.0.7"), page->GetDlgItemText(Page::IdAddress));
    EXPECT_EQ(CString(u"1950"), page->GetDlgItemText(Page::IdPort));
    EXPECT_TRUE(Shown(Page::IdAddress) && Shown(Page::IdAddressLabel));
    EXPECT_TRUE(Shown(Page::IdPort) && Shown(Page::IdPortLabel));
    for (int id : {Page::IdBaud, Page::IdBaudLabel, Page::IdDataBits, Page::IdParity, Page::IdStopBits, Page::IdFlow,
                   Page::IdFlowLabel})
        EXPECT_FALSE(Shown(id)) << id;

    ui.SelectText(page.get(), Page::IdLink, u"network (listen)");
    EXPECT_EQ(-2, page->LinkSettings().type);
    EXPECT_FALSE(Shown(Page::IdAddress));
    EXPECT_FALSE(Shown(Page::IdAddressLabel));
    EXPECT_TRUE(Shown(Page::IdPort));
    EXPECT_FALSE(Shown(Page::IdBaud));

    ui.SelectText(page.get(), Page::IdLink, u"network (UDP)");
    EXPECT_TRUE(Shown(Page::IdAddress));
    EXPECT_TRUE(Shown(Page::IdPort));

    ui.SelectText(page.get(), Page::IdLink, u"<none>");
    EXPECT_EQ(0, page->LinkSettings().type);
    EXPECT_TRUE(Shown(Page::IdBaud));
    EXPECT_FALSE(Enabled(Page::IdBaud));
    EXPECT_FALSE(Enabled(Page::IdParityLabel));
    EXPECT_FALSE(Shown(Page::IdPort));
    EXPECT_FALSE(Shown(Page::IdAddress));

    // COM3 belongs to the first board and is not offered here.
    EXPECT_EQ((std::vector<std::string>{"<none>", "COM5", "network (connect)", "network (listen)", "network (UDP)"}),
              Entries(Page::IdLink));
    ui.SelectText(page.get(), Page::IdLink, u"COM5");
    EXPECT_EQ(5, page->LinkSettings().type);
    EXPECT_TRUE(Enabled(Page::IdBaud));

    ui.SelectText(page.get(), Page::IdLink, u"network (listen)");
    ui.Type(page.get(), Page::IdPort, u"2001");
    ClickRow(1);
    EXPECT_EQ(CString(u"-2,10.0.0.7,2001"), Value("Scoreboards\\3\\SerialPort"));
}

TEST_F(ScoreboardPage, SerialValuesOfTheGroupBeforeCarryIntoANetworkGroup)
{
    ThreeGroups();
    Ports({3, 4});
    OpenPage();
    ClickRow(1);
    ClickRow(3);
    ui.SelectText(page.get(), Page::IdLink, u"COM4");
    EXPECT_EQ(CString(u"19200"), Selected(Page::IdBaud));
    EXPECT_EQ(CString(u"Even"), Selected(Page::IdParity));
    ClickRow(2);
    EXPECT_EQ(CString(u"4,19200,7,E,2.0,1"), Value("Scoreboards\\3\\SerialPort"));
}

TEST_F(ScoreboardPage, UnlistedSerialValuesAreShownAtTheirNearestEntryAndWrittenBackSo)
{
    AddLines(GroupLines("1", "Odd", "3,2000,8,O,1.5,5"));
    AddLines(GroupLines("2", "Plain", "0,9600,8,N,1.0,0"));
    Ports({3});
    OpenPage();
    ClickRow(1);
    EXPECT_EQ(CString(u"9600"), Selected(Page::IdBaud));
    EXPECT_EQ(CString(u"8"), Selected(Page::IdDataBits));
    EXPECT_EQ(CString(u"Even"), Selected(Page::IdParity));
    EXPECT_EQ(CString(u"2"), Selected(Page::IdStopBits));
    EXPECT_EQ(CString(u"XOn/XOff"), Selected(Page::IdFlow));
    ClickRow(2);
    EXPECT_EQ(CString(u"3,9600,8,E,2.0,5"), Value("Scoreboards\\1\\SerialPort"));
}

TEST_F(ScoreboardPage, AGroupKeepsItsOwnPortEvenWhenTheMachineDoesNotListIt)
{
    AddLines(GroupLines("1", "Gone", "7,9600,8,N,1.0,0"));
    Ports({3});
    OpenPage();
    ClickRow(1);
    // COM7 is not among the machine's ports: it stays shown by its number, and the group keeps it.
    EXPECT_EQ((std::vector<std::string>{"<none>", "COM3", "COM7", "network (connect)", "network (listen)",
                                        "network (UDP)"}),
              Entries(Page::IdLink));
    EXPECT_EQ(CString(u"COM7"), Selected(Page::IdLink));
    EXPECT_TRUE(page->SaveSettings());
    EXPECT_EQ(CString(u"7,9600,8,N,1.0,0"), Value("Scoreboards\\1\\SerialPort"));
}

TEST_F(ScoreboardPage, CodeSetAndSaveWriteTheGroupShown)
{
    ThreeGroups();
    OpenPage();
    ClickRow(2);
    EXPECT_EQ(BST_CHECKED, page->IsDlgButtonChecked(Page::IdSingleByte));
    ui.Click(page.get(), Page::IdUnicode);
    ui.SelectText(page.get(), Page::IdEnglish, u"a.ovb");
    EXPECT_TRUE(page->SaveSettings());
    EXPECT_EQ(1, Int("Scoreboards\\2\\CharMode"));
    EXPECT_EQ(CString(u"a.ovb"), Value("Scoreboards\\2\\EnglishScript"));
    EXPECT_TRUE(page->CancelSettings());
}

TEST_F(ScoreboardPage, WithoutThePluginTheGroupsAreListedButNothingCanBeUsed)
{
    ThreeGroups();
    OpenPage(false);
    EXPECT_EQ(4, Grid().GetRowCount());
    EXPECT_FALSE(Grid().IsWindowEnabled());
    for (int id : {Page::IdNew, Page::IdDelete, Page::IdSettings, Page::IdMessage, Page::IdName, Page::IdLink})
        EXPECT_FALSE(Enabled(id)) << id;
}

// "Running" says that what is recorded reaches the board: only while the board's link is open.
// A board that cannot be reached says why beside "Not Running".
TEST_F(ScoreboardPage, RunningOnlyWhileTheBoardsLinkIsOpen)
{
    vxtest::TempDir data;
    vx::SetDataFolderOverride(data.path());
    auto pty = std::make_unique<vxtest::PtyPair>();
    pty->LinkAs(7, vx::PortsFolder());
    AddLines(GroupLines("1", "Field board", "7,9600,8,N,1.0,0"));
    AddLines(GroupLines("2", "Infield", "120,9600,8,N,1.0,0")); // no device behind COM120
    LoadScoreboardConfig(CString::FromUtf8(m_dir.path().string()), ConfigRoot);
    theScoreboards = new CScoreboards(&prefstest::CreateBoard, ConfigRoot, false);
    OpenPage();
    EXPECT_EQ(CString(u"Running"), Grid().GetItemText(1, 1));
    EXPECT_EQ(CString(u"Not Running\n(no device)"), Grid().GetItemText(2, 1));

    // While the page is open its timer follows the link.
    pty.reset(); // the board's line is gone
    theScoreboards->RunCycle(1000);
    page->OnTimer(Page::StatusTimerId);
    EXPECT_EQ(CString(u"Not Running\n(no device)"), Grid().GetItemText(1, 1)); // gone, and not back yet

    pty = std::make_unique<vxtest::PtyPair>();
    pty->LinkAs(7, vx::PortsFolder());
    theScoreboards->RunCycle(1100);
    page->OnTimer(Page::StatusTimerId);
    EXPECT_EQ(CString(u"Running"), Grid().GetItemText(1, 1));
    EXPECT_EQ(CString(u"Not Running\n(no device)"), Grid().GetItemText(2, 1));
    CScoreboards::DeleteHost();
    vx::SetDataFolderOverride({});
}

// The list names a board as its Name is typed, a new board too, not once another row is picked;
// a redraw of the list (a board deleted) keeps the name typed, and the group gets it when stored.
TEST_F(ScoreboardPage, TheListFollowsTheNameAsItIsTyped)
{
    AddLines(GroupLines("1", "Field board", "3,19200,7,E,2.0,1"));
    Ports({3});
    OpenPage();
    ui.Click(page.get(), Page::IdNew);
    ASSERT_EQ(3, Grid().GetRowCount());
    EXPECT_EQ(CString(u"Scoreboard"), Grid().GetItemText(2, 0));
    ui.Type(page.get(), Page::IdName, u"Infield");
    EXPECT_EQ(CString(u"Infield"), Grid().GetItemText(2, 0));
    EXPECT_EQ(CString(u"Field board"), Grid().GetItemText(1, 0));
    ui.Click(page.get(), Page::IdDelete);
    EXPECT_EQ(CString(u"Infield"), Grid().GetItemText(2, 0));

    ClickRow(1);
    EXPECT_EQ(CString(u"Infield"), Value("Scoreboards\\2\\Name"));
    EXPECT_EQ(CString(u"Infield"), Grid().GetItemText(2, 0));
    EXPECT_EQ(CString(u"Field board"), Grid().GetItemText(1, 0));
    EXPECT_EQ(CString(u"Field board"), page->GetDlgItemText(Page::IdName));
    ui.Type(page.get(), Page::IdName, u"North");
    EXPECT_EQ(CString(u"North"), Grid().GetItemText(1, 0));
    EXPECT_EQ(CString(u"Infield"), Grid().GetItemText(2, 0));
}

// The reason beside "Not Running" is read from the language file, each with its built-in English.
TEST_F(ScoreboardPage, TheReasonsAreReadFromTheLanguageFile)
{
    struct Case {
        int fault;
        const char* key;
        const char* english;
    };
    const Case cases[] = {
        {static_cast<int>(SerialFailure::NoDevice), "NoDevice", "no device"},
        {static_cast<int>(SerialFailure::NoPermission), "NoAccess", "no access"},
        {static_cast<int>(SerialFailure::InUse), "InUse", "in use"},
        {static_cast<int>(SerialFailure::SettingRefused), "Refused", "refused"},
        {static_cast<int>(SerialFailure::LineLost), "LineLost", "line lost"},
        {static_cast<int>(SerialFailure::NotSerial), "NotSerial", "not serial"},
        {static_cast<int>(SerialFailure::Other), "Fails", "fails"},
        {ScoreboardLinkOtherDevice, "NotItsOwn", "not its own"},
        {ScoreboardLinkStalled, "Stalled", "stalled"},
        {ScoreboardLinkRefused, "ConnectRefused", "refused"},
        {ScoreboardLinkNoRoute, "NoRoute", "no route"},
        {ScoreboardLinkTimedOut, "TimedOut", "timed out"},
        {ScoreboardLinkNoBoard, "NoBoard", "no board"},
        {ScoreboardLinkPortTaken, "PortInUse", "port in use"},
        {ScoreboardLinkCannotListen, "CannotListen", "port denied"},
    };
    const std::string group = "Strings\\Dialogs\\Preferences\\Scoreboard\\Reasons\\";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(std::string(c.english), Value(("\\" + group + c.key).c_str()).ToUtf8());
        ScoreboardLinkReport report;
        report.fault = c.fault;
        EXPECT_EQ(std::string(c.english), ScoreboardFaultReason(report).ToUtf8());
        AddLines({group + c.key + ":String=<" + c.key + ">"});
        EXPECT_EQ("<" + std::string(c.key) + ">", ScoreboardFaultReason(report).ToUtf8());
    }

    // On the page, below the words of "Not Running".
    vxtest::TempDir data;
    vx::SetDataFolderOverride(data.path());
    AddLines({"Strings\\Dialogs\\Preferences\\Scoreboard\\NotRunning:String=Steht"});
    AddLines(GroupLines("1", "Infield", "120,9600,8,N,1.0,0")); // no device behind COM120
    LoadScoreboardConfig(CString::FromUtf8(m_dir.path().string()), ConfigRoot);
    theScoreboards = new CScoreboards(&prefstest::CreateBoard, ConfigRoot, false);
    OpenPage();
    EXPECT_EQ(CString(u"Steht\n(<NoDevice>)"), Grid().GetItemText(1, 1));
    CScoreboards::DeleteHost();
    vx::SetDataFolderOverride({});
}

// A link the official picks, written through the setter, is what the status speaks of at once:
// the Infield, whose COM120 had no device, moved to a network peer that refuses, says so and
// nothing of a serial port; the Field board, whose adapter was pulled, moved to COM8 where another
// adapter sits, runs there without waiting for OK.
TEST_F(ScoreboardPage, TheStatusSpeaksOfTheLinkJustPicked)
{
    vxtest::TempDir data;
    vx::SetDataFolderOverride(data.path());
    vxtest::MadeUpIdentities udev;
    auto own = std::make_unique<vxtest::PtyPair>();
    udev.Give(*own, "usb-FTDI_Board_A1");
    own->LinkAs(7, vx::PortsFolder());
    AddLines(GroupLines("1", "Field board", "7,9600,8,N,1.0,0"));
    AddLines(GroupLines("2", "Infield", "120,9600,8,N,1.0,0"));
    LoadScoreboardConfig(CString::FromUtf8(m_dir.path().string()), ConfigRoot);
    theScoreboards = new CScoreboards(&prefstest::CreateBoard, ConfigRoot, false);
    OpenPage();
    own.reset();
    theScoreboards->RunCycle(1000);
    page->OnTimer(Page::StatusTimerId);
    EXPECT_EQ(CString(u"Not Running\n(no device)"), Grid().GetItemText(1, 1));
    EXPECT_EQ(CString(u"Not Running\n(no device)"), Grid().GetItemText(2, 1));

    Group("2")->GetStringNode(u"SerialPort")->Set(CString::FromUtf8("-1,127.0.0.1," +
                                                                     std::to_string(vxtest::UnusedTcpPort())));
    vxtest::PtyPair other;
    udev.Give(other, "usb-FTDI_Board_B2");
    other.LinkAs(8, vx::PortsFolder());
    Group("1")->GetStringNode(u"SerialPort")->Set(CString(u"8,9600,8,N,1.0,0"));
    theScoreboards->RunCycle(1100);
    page->OnTimer(Page::StatusTimerId);
    EXPECT_EQ(CString(u"Running"), Grid().GetItemText(1, 1));
    EXPECT_EQ(CString(u"Not Running\n(refused)"), Grid().GetItemText(2, 1));
    CScoreboards::DeleteHost();
    vx::SetDataFolderOverride({});
}


// A board set to "network (listen)" on the page keeps the address the page holds for network links
// (the default board's, 192.168.1.30): the board that connects from this machine is served and
// gets the result posted, and the page says it runs.
TEST_F(ScoreboardPage, AListenBoardServesTheBoardThatConnects)
{
    for (const char* name : {"b.ovb", "c.ovb"})
        vxtest::WriteBytes(m_dir / name, ";;Results\n\\143<%s>\n");
    doc.AddEvent(5, 1, 1);
    doc.GetRound(0, 0).m_eventType = EventLongJump;
    CVXFlight& flight = doc.GetFlight(0, 0, 0);
    CAthlete& athlete = flight.m_athletes[flight.AddAthlete()];
    athlete.m_id = "108";
    athlete.m_status = StatusCompeting;
    AddLines(GroupLines("1", "Infield", "0,9600,8,N,1.0,0"));
    LoadScoreboardConfig(CString::FromUtf8(m_dir.path().string()), ConfigRoot);
    theScoreboards = new CScoreboards(&prefstest::CreateBoard, ConfigRoot, false);
    OpenPage();
    ClickRow(1);
    ui.SelectText(page.get(), Page::IdLink, u"network (listen)");
    EXPECT_FALSE(Shown(Page::IdAddress));
    const uint16_t port = vxtest::UnusedTcpPort();
    ui.Type(page.get(), Page::IdPort, CString::FromUtf8(std::to_string(port)));
    page->SaveSettings();
    ASSERT_EQ("-2,192.168.1.30," + std::to_string(port), Value("Scoreboards\\1\\SerialPort").ToUtf8());

    vxtest::FakeTcpClient board(port, "127.0.0.1", "127.0.0.1");
    ASSERT_TRUE(board.IsConnected());
    uint32_t tick = 1000;
    ASSERT_TRUE(vxtest::WaitUntil([&] {
        theScoreboards->RunCycle(tick += 100);
        page->OnTimer(Page::StatusTimerId);
        return Grid().GetItemText(1, 1) == CString(u"Running");
    })) << Grid().GetItemText(1, 1).ToUtf8();
    SetScoreboardPluginLoaded(true); // as the program has it with the plug-in loaded
    doc.SendMarkToScoreboards(0, 1, 0, 0, 0, 0);
    EXPECT_TRUE(vxtest::WaitUntil([&] {
        theScoreboards->RunCycle(tick += 100);
        return board.Received().Text().find("<108>") != std::string::npos;
    })) << board.Received().Text();
    EXPECT_FALSE(board.PeerClosed());
    CScoreboards::DeleteHost();
}

// A listen board says "Not Running" with no reason while no board has connected to it yet (one may
// connect later), "Running" while one is connected, and why once the board that was connected went.
TEST_F(ScoreboardPage, AListenBoardWhoseBoardWentSaysThereIsNone)
{
    const uint16_t port = vxtest::UnusedTcpPort();
    AddLines(GroupLines("1", "Infield", ("-2,127.0.0.1," + std::to_string(port)).c_str()));
    LoadScoreboardConfig(CString::FromUtf8(m_dir.path().string()), ConfigRoot);
    theScoreboards = new CScoreboards(&prefstest::CreateBoard, ConfigRoot, false);
    OpenPage();
    uint32_t tick = 1000;
    auto status = [&] {
        theScoreboards->RunCycle(tick += 100);
        page->OnTimer(Page::StatusTimerId);
        return Grid().GetItemText(1, 1);
    };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(CString(u"Not Running"), status());
    for (int outage = 1; outage <= 2; ++outage) {
        auto board = std::make_unique<vxtest::FakeTcpClient>(port);
        EXPECT_TRUE(vxtest::WaitUntil([&] { return status() == CString(u"Running"); }))
            << Grid().GetItemText(1, 1).ToUtf8();
        board.reset();
        EXPECT_TRUE(vxtest::WaitUntil([&] { return status() == CString(u"Not Running\n(no board)"); }))
            << Grid().GetItemText(1, 1).ToUtf8();
    }
    CScoreboards::DeleteHost();
}

// The reason follows the fault: a network board whose peer refused, and which then hangs (the
// connection is never answered), shows "timed out" once nothing has answered for the wait, not the
// refusal of the attempts before.
TEST_F(ScoreboardPage, TheReasonShownFollowsTheFaultFromRefusedToTimedOut)
{
    const uint16_t port = vxtest::UnusedTcpPort();
    AddLines(GroupLines("1", "Video", ("-1,127.0.0.1," + std::to_string(port)).c_str()));
    LoadScoreboardConfig(CString::FromUtf8(m_dir.path().string()), ConfigRoot);
    theScoreboards = new CScoreboards(&prefstest::CreateBoard, ConfigRoot, false);
    OpenPage();
    uint32_t tick = 1000;
    auto status = [&] {
        theScoreboards->RunCycle(tick += 100);
        page->OnTimer(Page::StatusTimerId);
        return Grid().GetItemText(1, 1);
    };
    const CString refused(u"Not Running\n(refused)"), timedOut(u"Not Running\n(timed out)");
    ASSERT_TRUE(vxtest::WaitUntil([&] { return status() == refused; })) << Grid().GetItemText(1, 1).ToUtf8();
    // Refused for longer than the wait: every attempt is answered, with a refusal.
    tick += CVXScoreboard::kConnectWaitMs;
    EXPECT_EQ(refused, status());

    vxtest::UnansweringPort hanging(port);
    ASSERT_EQ(port, hanging.Port());
    // Not timed out before the wait for the attempt after the last refusal is over: it may yet be
    // answered.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(refused, status());
    tick += CVXScoreboard::kConnectWaitMs;
    EXPECT_TRUE(vxtest::WaitUntil([&] { return status() == timedOut; })) << Grid().GetItemText(1, 1).ToUtf8();
    CScoreboards::DeleteHost();
}

} // namespace
