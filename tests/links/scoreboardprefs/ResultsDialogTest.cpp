// The results, paging and display options of one scoreboard group, opened from the page.
#include <gtest/gtest.h>

#include "links/CPreferencesScoreboardResultsDlg.h"
#include "tests/links/scoreboardprefs/PrefsFixture.h"
#include "tests/support/HeadlessTest.h"

namespace {

using Dlg = CPreferencesScoreboardResultsDlg;
using Page = CPreferencesScoreboardGeneralPage;

// Group 1 stores every option the dialog shows. Group 2 lacks most keys and is used to check which
// ones OK creates.
class ResultsDialog : public prefstest::PrefsFixture {
protected:
    ResultsDialog()
    {
        AddLines({"Scoreboards\\1\\:=",
                  "Scoreboards\\1\\Name:String=Field board",
                  "Scoreboards\\1\\SerialPort:String=0,9600,8,N,1.0,0",
                  "Scoreboards\\1\\ResultsMode:Int=1",
                  "Scoreboards\\1\\ResultsAllow:Int=1",
                  "Scoreboards\\1\\PageMode:Int=1",
                  "Scoreboards\\1\\PageSize:Int=3",
                  "Scoreboards\\1\\PageMax:Int=-1",
                  "Scoreboards\\1\\PageTime:Int=5000",
                  "Scoreboards\\1\\IncludeFirst:Bool=1",
                  "Scoreboards\\1\\AffilAbbr:Bool=0",
                  "Scoreboards\\1\\AutoDisplayMark:Bool=1",
                  "Scoreboards\\1\\AutoDisplayNext:Bool=1",
                  "Scoreboards\\1\\AutoConvert:Bool=0",
                  "Scoreboards\\1\\OutputValidSim:Bool=0",
                  "Scoreboards\\1\\AutoConvertWaitTime:Int=3000",
                  "Scoreboards\\1\\OutputAthleteTimer:Bool=1"});
        // A group that lacks the two keys the dialog creates.
        AddLines({"Scoreboards\\2\\:=", "Scoreboards\\2\\Name:String=Bare",
                  "Scoreboards\\2\\SerialPort:String=0,9600,8,N,1.0,0", "Scoreboards\\2\\ResultsMode:Int=1"});
    }
    // Runs the dialog from the page's Settings button for the group in the row.
    void RunFor(int row, std::function<void(CDialog&)> script)
    {
        // The page is opened only on the first call, so later calls reuse it and its selection.
        if (!page)
            OpenPage();
        ClickRow(row);
        // The expectation must be armed before the Settings click, which opens the dialog modally
        // for the selected row's group.
        ui.ExpectDialog(Dlg::IDD, std::move(script));
        ui.Click(page.get(), Page::IdSettings);
    }
    bool Bool(const char* path)
    {
        // A missing key reads as false, the same as a stored 0.
        const KRBool* node = ConfigRoot->GetBool(CString(path));
        return node && node->m_value;
    }
};

TEST_F(ResultsDialog, ShowsTheGroupsSettings)
{
    RunFor(1, [&](CDialog& d) {
        EXPECT_EQ(CString(u"Results"), d.GetWindowText());
        EXPECT_EQ(CString(u"Field board"), d.GetDlgItemText(Dlg::IdName));
        EXPECT_EQ(CString(u"Results:"), d.GetDlgItemText(Dlg::IdResultsLabel));
        EXPECT_EQ(BST_CHECKED, d.IsDlgButtonChecked(Dlg::IdResultsManual));
        EXPECT_EQ(BST_CHECKED, d.IsDlgButtonChecked(Dlg::IdAllowStandings));
        EXPECT_EQ(BST_CHECKED, d.IsDlgButtonChecked(Dlg::IdPaging));
        // PageTime 5000 ms is shown as "5.0", and PageMax -1 is shown as an empty Max box.
        EXPECT_EQ(CString(u"3"), d.GetDlgItemText(Dlg::IdSize));
        EXPECT_EQ(CString(u"5.0"), d.GetDlgItemText(Dlg::IdTime));
        EXPECT_EQ(CString(), d.GetDlgItemText(Dlg::IdMax));
        EXPECT_EQ(BST_CHECKED, d.IsDlgButtonChecked(Dlg::IdIncludeFirst));
        EXPECT_EQ(BST_UNCHECKED, d.IsDlgButtonChecked(Dlg::IdAffilAbbr));
        EXPECT_EQ(BST_CHECKED, d.IsDlgButtonChecked(Dlg::IdAutoDisplayMark));
        EXPECT_EQ(BST_CHECKED, d.IsDlgButtonChecked(Dlg::IdAutoDisplayNext));
        EXPECT_EQ(BST_UNCHECKED, d.IsDlgButtonChecked(Dlg::IdOutputValid));
        EXPECT_EQ(BST_CHECKED, d.IsDlgButtonChecked(Dlg::IdOutputAthleteTimer));
        // AutoConvert is off, so its wait box shows "3.0" from 3000 ms but stays disabled.
        EXPECT_EQ(CString(u"3.0"), d.GetDlgItemText(Dlg::IdConvertTime));
        EXPECT_FALSE(d.GetDlgItem(Dlg::IdConvertTime)->IsWindowEnabled());
        EXPECT_TRUE(d.GetDlgItem(Dlg::IdSize)->IsWindowEnabled());
        // These controls are hidden even though ResultsAllow, AutoDisplayNext and
        // OutputAthleteTimer all hold values.
        for (int id : {Dlg::IdAllowLabel, Dlg::IdAllowIndividual, Dlg::IdAllowStandings, Dlg::IdAllowBoth,
                       Dlg::IdAutoDisplayNext, Dlg::IdOutputAthleteTimer})
            EXPECT_FALSE(d.GetDlgItem(id)->GetShownFlag()) << id;

        // Unchecking paging disables size, time and max, and checking auto-convert enables its
        // wait box.
        ui.Click(&d, Dlg::IdPaging);
        for (int id : {Dlg::IdSize, Dlg::IdTime, Dlg::IdMax})
            EXPECT_FALSE(d.GetDlgItem(id)->IsWindowEnabled()) << id;
        ui.Click(&d, Dlg::IdAutoConvert);
        EXPECT_TRUE(d.GetDlgItem(Dlg::IdConvertTime)->IsWindowEnabled());
        ui.PressKey(&d, VK_ESCAPE);
    });
    // Cancel writes nothing.
    EXPECT_EQ(1, Int("Scoreboards\\1\\PageMode"));
    // AutoConvert stays false although its box was checked before Escape.
    EXPECT_FALSE(Bool("Scoreboards\\1\\AutoConvert"));
}

TEST_F(ResultsDialog, OkWritesEveryOptionBack)
{
    RunFor(1, [&](CDialog& d) {
        ui.Type(&d, Dlg::IdSize, u"4");
        // Times typed in seconds are stored in milliseconds: 2.75 gives 2750, and 0.0004 is cut to
        // 0.
        ui.Type(&d, Dlg::IdTime, u"2.75");
        ui.Type(&d, Dlg::IdMax, u"12");
        ui.Click(&d, Dlg::IdAffilAbbr);
        ui.Click(&d, Dlg::IdAutoConvert);
        ui.Type(&d, Dlg::IdConvertTime, u"0.0004");
        ui.Click(&d, Dlg::IdOutputValid);
        // Manual unchecks the hidden athlete-timer box.
        ui.Click(&d, Dlg::IdResultsManual);
        ui.Click(&d, IDOK);
    });
    // ResultsMode stays 1 because Manual was already chosen. Its click cleared only the hidden
    // timer box, so OutputAthleteTimer becomes false.
    EXPECT_EQ(1, Int("Scoreboards\\1\\ResultsMode"));
    EXPECT_EQ(1, Int("Scoreboards\\1\\ResultsAllow"));
    // PageMode is still 1 since paging was never clicked in this script.
    EXPECT_EQ(1, Int("Scoreboards\\1\\PageMode"));
    EXPECT_EQ(4, Int("Scoreboards\\1\\PageSize"));
    EXPECT_EQ(2750, Int("Scoreboards\\1\\PageTime"));
    EXPECT_EQ(12, Int("Scoreboards\\1\\PageMax"));
    EXPECT_TRUE(Bool("Scoreboards\\1\\IncludeFirst"));
    EXPECT_TRUE(Bool("Scoreboards\\1\\AffilAbbr"));
    EXPECT_TRUE(Bool("Scoreboards\\1\\AutoDisplayMark"));
    EXPECT_TRUE(Bool("Scoreboards\\1\\AutoDisplayNext"));
    EXPECT_TRUE(Bool("Scoreboards\\1\\AutoConvert"));
    EXPECT_EQ(0, Int("Scoreboards\\1\\AutoConvertWaitTime"));
    EXPECT_TRUE(Bool("Scoreboards\\1\\OutputValidSim"));
    EXPECT_FALSE(Bool("Scoreboards\\1\\OutputAthleteTimer"));
}

TEST_F(ResultsDialog, EmptyMaxAndOffAndTextThatIsNoNumber)
{
    RunFor(1, [&](CDialog& d) {
        // An empty Max box is written as -1, and the size text "many" is written as 0.
        ui.Type(&d, Dlg::IdMax, u"");
        ui.Type(&d, Dlg::IdSize, u"many");
        // Choosing Off writes ResultsMode 0.
        ui.Click(&d, Dlg::IdResultsOff);
        EXPECT_EQ(BST_CHECKED, d.IsDlgButtonChecked(Dlg::IdResultsOff));
        ui.Click(&d, IDOK);
    });
    EXPECT_EQ(-1, Int("Scoreboards\\1\\PageMax"));
    EXPECT_EQ(0, Int("Scoreboards\\1\\PageSize"));
    EXPECT_EQ(0, Int("Scoreboards\\1\\ResultsMode"));
    // The hidden timer box went through unchanged.
    EXPECT_TRUE(Bool("Scoreboards\\1\\OutputAthleteTimer"));
}

TEST_F(ResultsDialog, TheAthleteTimerTurnsResultsOff)
{
    // The dialog is built here with m_group and m_name set by hand, not through the Settings
    // button.
    OpenPage();
    ClickRow(1);
    Dlg dlg;
    dlg.m_group = Group("1");
    dlg.m_name = u"Field board";
    ui.ExpectDialog(Dlg::IDD, [&](CDialog& d) {
        auto& results = static_cast<Dlg&>(d);
        // Hidden in this edition; reached here as the program would.
        results.CheckDlgButton(Dlg::IdOutputAthleteTimer, BST_UNCHECKED);
        results.CheckDlgButton(Dlg::IdOutputAthleteTimer, BST_CHECKED);
        // OnAthleteTimer with the box checked sets m_resultsMode to 0 and checks the Off button.
        results.OnAthleteTimer();
        EXPECT_EQ(0, results.m_resultsMode);
        EXPECT_EQ(BST_CHECKED, d.IsDlgButtonChecked(Dlg::IdResultsOff));
        ui.Click(&d, IDOK);
    });
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(0, Int("Scoreboards\\1\\ResultsMode"));
    // The timer flag checked in the script is written back along with ResultsMode 0.
    EXPECT_TRUE(Bool("Scoreboards\\1\\OutputAthleteTimer"));
}

TEST_F(ResultsDialog, OkWithoutChangesKeepsTimesThatAreNotWholeTenths)
{
    // These times are not whole tenths, so they test that the shown text keeps every digit and
    // that OK writes back the same milliseconds.
    ConfigRoot->GetInt(u"Scoreboards\\1\\PageTime")->m_value = 2750;
    ConfigRoot->GetInt(u"Scoreboards\\1\\AutoConvertWaitTime")->m_value = 1234;
    RunFor(1, [&](CDialog& d) {
        EXPECT_EQ(CString(u"2.75"), d.GetDlgItemText(Dlg::IdTime));
        EXPECT_EQ(CString(u"1.234"), d.GetDlgItemText(Dlg::IdConvertTime));
        ui.Click(&d, IDOK);
    });
    EXPECT_EQ(2750, Int("Scoreboards\\1\\PageTime"));
    EXPECT_EQ(1234, Int("Scoreboards\\1\\AutoConvertWaitTime"));
}

TEST_F(ResultsDialog, MissingKeysAreCreatedWithTheBoxesAsShown)
{
    // Group 2 has neither OutputValidSim nor OutputAthleteTimer. The dialog shows valid checked
    // and timer unchecked, and OK creates both keys with those values.
    RunFor(2, [&](CDialog& d) {
        EXPECT_EQ(BST_CHECKED, d.IsDlgButtonChecked(Dlg::IdOutputValid));
        EXPECT_EQ(BST_UNCHECKED, d.IsDlgButtonChecked(Dlg::IdOutputAthleteTimer));
        ui.Click(&d, IDOK);
    });
    const KRBool* valid = ConfigRoot->GetBool(u"Scoreboards\\2\\OutputValidSim");
    const KRBool* timer = ConfigRoot->GetBool(u"Scoreboards\\2\\OutputAthleteTimer");
    ASSERT_NE(nullptr, valid);
    ASSERT_NE(nullptr, timer);
    EXPECT_EQ(1, valid->m_value);
    EXPECT_EQ(0, timer->m_value);
    // Keys the group lacks otherwise stay missing.
    EXPECT_EQ(nullptr, ConfigRoot->GetInt(u"Scoreboards\\2\\PageSize"));
    EXPECT_EQ(nullptr, ConfigRoot->GetBool(u"Scoreboards\\2\\IncludeFirst"));
}

} // namespace
