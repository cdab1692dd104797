// The Database page: the results-server settings shown disabled and written back as they were,
// the data source and the input folder.
#include <gtest/gtest.h>

#include "app/CFolderDialog.h"
#include "links/CPreferencesDatabaseGeneralPage.h"
#include "tests/links/prefs/PrefsFixture.h"

namespace fs = std::filesystem;

namespace {

using P = CPreferencesDatabaseGeneralPage;

class DatabasePage : public vxtest::PrefsFixture {
protected:
    // Runs script on the Database page of a preferences sheet opened through RunDocumentCommand,
    // then closes the sheet with the button end; the lambda takes script and end by reference, so
    // both must stay alive while the command runs.
    void OnPage(std::function<void(P&)> script, int end = IDOK)
    {
        RunDocumentCommand([&](CPreferencesSheet& sheet) {
            // The Database tab is chosen before script runs, so the script finds the Database page
            // as the shown page.
            ui.Select(&sheet, CPreferencesSheet::IdTab, CPreferencesSheet::TabDatabase);
            script(sheet.m_databasePage);
            // With IDOK the tests below find the page's values in the settings; with IDCANCEL they
            // check what a page wrote before closing.
            ui.Click(&sheet, end);
        });
    }
};

// Every results-server value is preset to something other than a default, so the later reads prove
// that OK wrote back what was loaded, even though the page disables those controls.
TEST_F(DatabasePage, ServerSettingsAreShownDisabledAndWrittenBackUnchanged)
{
    // UpdateMode 2 picks the third of Never, Each and Round, so the Round button is expected to be
    // checked.
    Set("Database\\UpdateMode:Int=2");
    Set("Database\\UpdateAllFlights:Bool=1");
    Set("Database\\LoadResults:Bool=1");
    // CharMode 1 picks the second of Single Byte and Unicode, so the Unicode button is expected to
    // be checked.
    Set("Database\\CharMode:Int=1");
    Set("Database\\AllowSendingLoadedResults:Bool=1");
    Set("Database\\Communication\\Network\\IPAddress:String=10.1.2.3");
    Set("Database\\Communication\\Network\\Port:Int=2001");
    OnPage([&](P& page) {
        for (int id : {P::IdConnectionLabel, P::IdConnection, P::IdAddressLabel, P::IdAddress, P::IdPortLabel,
                       P::IdPort, P::IdUpdateLabel, P::IdUpdateNever, P::IdUpdateEach, P::IdUpdateRound,
                       P::IdUpdateAllFlights, P::IdLoadResults, P::IdCharModeLabel, P::IdSingleByte, P::IdUnicode,
                       P::IdAllowSending})
            EXPECT_FALSE(Enabled(&page, id)) << id;
        for (int id : {P::IdDataSourceLabel, P::IdFiles, P::IdInputLabel, P::IdInputFolder, P::IdBrowse})
            EXPECT_TRUE(Enabled(&page, id)) << id;
        // The serial data source is hidden, yet TheHiddenDataSourceIsKept shows that its stored
        // value still survives OK.
        EXPECT_FALSE(Shown(&page, P::IdSerialSource));
        EXPECT_EQ(BST_CHECKED, Checked(&page, P::IdUpdateRound));
        EXPECT_EQ(BST_CHECKED, Checked(&page, P::IdUnicode));
        EXPECT_EQ(BST_CHECKED, Checked(&page, P::IdAllowSending));
        EXPECT_EQ(BST_CHECKED, Checked(&page, P::IdUpdateAllFlights));
        EXPECT_EQ(CString(u"10.1.2.3"), ItemText(&page, P::IdAddress));
        EXPECT_EQ(CString(u"2001"), ItemText(&page, P::IdPort));
        EXPECT_EQ(CString(u"Database Update:"), ItemText(&page, P::IdUpdateLabel));
        EXPECT_EQ(CString(u"Single Byte"), ItemText(&page, P::IdSingleByte));
        EXPECT_EQ(CString(u"Serial:"), ItemText(&page, P::IdConnectionLabel));
        EXPECT_EQ(CString(u"Port Number:"), ItemText(&page, P::IdPortLabel));
        // Default connection: network (connect), listed after "<none>".
        EXPECT_EQ((std::vector<CString>{u"<none>", u"network (connect)"}), ComboTexts(&page, P::IdConnection));
        // Index 1 is the network entry: no ConnectionType was set, and the later read finds -1,
        // the value the network entry stands for in ConnectionSelectionByStoredType.
        EXPECT_EQ(1, Combo(&page, P::IdConnection)->GetCurSel());
    });
    EXPECT_EQ(2, Int(u"\\Database\\UpdateMode"));
    EXPECT_TRUE(Bool(u"\\Database\\UpdateAllFlights"));
    EXPECT_TRUE(Bool(u"\\Database\\LoadResults"));
    EXPECT_EQ(1, Int(u"\\Database\\CharMode"));
    EXPECT_TRUE(Bool(u"\\Database\\AllowSendingLoadedResults"));
    EXPECT_EQ(CString(u"10.1.2.3"), Str(u"\\Database\\Communication\\Network\\IPAddress"));
    EXPECT_EQ(2001, Int(u"\\Database\\Communication\\Network\\Port"));
    // ConnectionType was never set in this test, so -1 here is the default, written back unchanged
    // by OK.
    EXPECT_EQ(-1, Int(u"\\Database\\Communication\\ConnectionType"));
}

// Nothing is preset: the default update mode is Never, and Cancel leaves the settings untouched.
TEST_F(DatabasePage, UpdateModeNeverKeepsTheFlightBoxesDisabled)
{
    OnPage([&](P& page) {
        EXPECT_EQ(BST_CHECKED, Checked(&page, P::IdUpdateNever));
        EXPECT_FALSE(Enabled(&page, P::IdUpdateAllFlights));
        EXPECT_FALSE(Enabled(&page, P::IdLoadResults));
    }, IDCANCEL);
}

TEST_F(DatabasePage, ConnectionSelectionByStoredType)
{
    struct Case {
        const char* type;
        const char* port;
        int selection;
        bool addressShown;
    };
    for (Case c : {Case{"-1", "0", 1, true}, Case{"-2", "0", -1, false}, Case{"-3", "0", -1, true},
                   Case{"0", "0", 0, true}, Case{"0", "4", -1, true}}) {
        // Set runs before each OnPage, so every case starts from its own stored type and port
        // rather than from what the previous case's OK wrote.
        Set((std::string("Database\\Communication\\ConnectionType:Int=") + c.type).c_str());
        Set((std::string("Database\\Communication\\Serial\\ComPort:Int=") + c.port).c_str());
        OnPage([&](P& page) {
            EXPECT_EQ(c.selection, Combo(&page, P::IdConnection)->GetCurSel()) << c.type << "/" << c.port;
            EXPECT_EQ(c.addressShown, Shown(&page, P::IdAddress)) << c.type;
            EXPECT_TRUE(Shown(&page, P::IdPort)) << c.type;
        });
    }
}

TEST_F(DatabasePage, TheConnectionListWritesAtOnceEvenOnCancel)
{
    OnPage([&](P& page) {
        CComboBox* list = Combo(&page, P::IdConnection);
        list->SetCurSel(0);
        // The notification is sent by hand, as a user's choice would send it; the page writes
        // ConnectionType when it handles it, before any OK.
        NotifyParentCommand(list, CBN_SELCHANGE);
        EXPECT_EQ(0, Int(u"\\Database\\Communication\\ConnectionType"));
        EXPECT_FALSE(Enabled(&page, P::IdAddress));
        list->SetCurSel(1);
        NotifyParentCommand(list, CBN_SELCHANGE);
        EXPECT_EQ(-1, Int(u"\\Database\\Communication\\ConnectionType"));
        list->SetCurSel(0);
        NotifyParentCommand(list, CBN_SELCHANGE);
    }, IDCANCEL);
    // The last choice, index 0, is written as type 0 and stays after Cancel.
    EXPECT_EQ(0, Int(u"\\Database\\Communication\\ConnectionType"));
}

TEST_F(DatabasePage, TheHiddenDataSourceIsKept)
{
    // DataSource 1 checks the hidden serial button and unchecks Files; OK keeps that value.
    Set("Database\\DataSource:Int=1");
    OnPage([&](P& page) {
        EXPECT_EQ(BST_CHECKED, Checked(&page, P::IdSerialSource));
        EXPECT_EQ(BST_UNCHECKED, Checked(&page, P::IdFiles));
    });
    EXPECT_EQ(1, Int(u"\\Database\\DataSource"));
    // Clicking Files and closing with OK writes DataSource 0.
    OnPage([&](P& page) { ui.Click(&page, P::IdFiles); });
    EXPECT_EQ(0, Int(u"\\Database\\DataSource"));
}

TEST_F(DatabasePage, AnEmptyInputFolderShowsAndStoresTheProgramFolder)
{
    const CString program = CString::FromUtf8(ProgramFolder().string());
    // An empty InputDirectory is shown as the program folder, and OK stores that folder in its
    // place.
    Set("General\\InputDirectory:String=");
    OnPage([&](P& page) { EXPECT_EQ(program, ItemText(&page, P::IdInputFolder)); });
    EXPECT_EQ(program, Str(u"\\General\\InputDirectory"));
}

TEST_F(DatabasePage, TheInputFolderIsTypedOrBrowsed)
{
    const CString meet = CString::FromUtf8((m_dir / "meet").string());
    fs::create_directories(m_dir / "meet" / "day1");
    Set("General\\InputDirectory:String=");
    OnPage([&](P& page) {
        ui.Type(&page, P::IdInputFolder, meet);
        // Cancel in the folder chooser changes nothing.
        ui.ExpectDialog(CFolderDialog::IDD, [&](CDialog& d) { ui.Click(&d, IDCANCEL); });
        ui.Click(&page, P::IdBrowse);
        EXPECT_EQ(meet, ItemText(&page, P::IdInputFolder));
        // The second Browse starts at the typed folder; typing day1 in its edit box and pressing
        // OK gives the path meet/day1.
        ui.ExpectDialog(CFolderDialog::IDD, [&](CDialog& d) {
            auto& browser = static_cast<CFolderBrowserDlg&>(d);
            EXPECT_EQ(meet, browser.SelectedPath());
            EXPECT_EQ(CString(u"Input Directory:"), d.GetDlgItemText(CFolderDialog::IDC_TITLE));
            ui.Type(&d, CFolderDialog::IDC_EDIT, u"day1");
            ui.Click(&d, IDOK);
        });
        ui.Click(&page, P::IdBrowse);
        EXPECT_EQ(meet + u"/day1", ItemText(&page, P::IdInputFolder));
        EXPECT_EQ(BST_CHECKED, Checked(&page, P::IdFiles));
    });
    EXPECT_EQ(meet + u"/day1", Str(u"\\General\\InputDirectory"));
}

TEST_F(DatabasePage, TheDefaultInputFolderLiesInTheDocumentsFolder)
{
    const CString folder = Str(u"\\General\\InputDirectory");
    // No folder is set, so the fixture's default is read; the 22 characters compared are the whole
    // last part of the default folder's name.
    EXPECT_TRUE(folder.Right(22) == CString(u"VextraLite Sample Data")) << folder.ToUtf8();
}

} // namespace
