// The preferences dialog: its tabs and pages, OK and Cancel, the tab it opens on, and the document's
// command with the configuration file.
#include <gtest/gtest.h>

#include "links/CPreferencesSheet.h"
#include "tests/links/prefs/PrefsFixture.h"

namespace fs = std::filesystem;

namespace {

using vxtest::PrefsFixture;

// Adds nothing to the fixture, so each test starts from fresh folders, the built-in configuration,
// a new document and the active tab reset to General.
class Sheet : public PrefsFixture {};

TEST_F(Sheet, OpensWithCaptionTabsAndTheGeneralPageAlone)
{
    // The script runs while the modal sheet is open, and every check happens there; it ends with
    // Cancel, so nothing is written.
    RunDocumentCommand([&](CPreferencesSheet& sheet) {
        EXPECT_EQ(CString(u"Options"), sheet.GetWindowText());
        // This is an ASSERT so the name loop below never reads a tab the control does not have.
        ASSERT_EQ(5, sheet.Tab().GetItemCount());
        const char16_t* names[] = {u"Database", u"Tacheon", u"General", u"Scoreboard", u"Wind"};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(CString(names[i]), sheet.Tab().GetItemText(i));
        EXPECT_EQ(CPreferencesSheet::TabGeneral, sheet.Tab().GetCurSel());
        // All five pages already exist when the sheet opens, not when their tab is first chosen;
        // only General is shown, and each page belongs to this sheet and to the fixture's
        // document.
        for (int tab = 0; tab < 5; ++tab) {
            ASSERT_TRUE(sheet.Page(tab)->IsCreated()) << tab;
            EXPECT_EQ(tab == CPreferencesSheet::TabGeneral, sheet.Page(tab)->GetShownFlag()) << tab;
            EXPECT_EQ(&sheet, sheet.Page(tab)->GetParent());
            EXPECT_EQ(&doc, sheet.Page(tab)->GetDocument());
        }
        EXPECT_EQ(CString(u"OK"), sheet.GetDlgItemText(IDOK));
        EXPECT_EQ(CString(u"Cancel"), sheet.GetDlgItemText(IDCANCEL));
        // The pages lie directly above the tab control, so the strip never covers them.
        const auto& children = sheet.Children();
        // The ASSERT guards the tab + 1 read below, which would otherwise step past the end of the
        // list.
        auto tab = std::find(children.begin(), children.end(), &sheet.Tab());
        ASSERT_NE(children.end(), tab);
        EXPECT_EQ(sheet.Page(0), *(tab + 1));

        // Choosing a tab swaps which page is shown, so only one page is visible at a time.
        ui.Select(&sheet, CPreferencesSheet::IdTab, CPreferencesSheet::TabWind);
        EXPECT_TRUE(sheet.Page(CPreferencesSheet::TabWind)->GetShownFlag());
        EXPECT_FALSE(sheet.Page(CPreferencesSheet::TabGeneral)->GetShownFlag());
        ui.Click(&sheet, IDCANCEL);
    });
}

// PreferencesActiveTab is state shared between openings: OK copies the current tab into it, Cancel
// leaves it alone, and ResetActivePage puts General back. The fixture's constructor calls
// ResetActivePage so one test's tab cannot leak into the next.
TEST_F(Sheet, OkRemembersTheTabForTheNextOpeningAndCancelDoesNot)
{
    RunDocumentCommand([&](CPreferencesSheet& sheet) {
        ui.Select(&sheet, CPreferencesSheet::IdTab, CPreferencesSheet::TabWind);
        ui.Click(&sheet, IDOK);
    });
    EXPECT_EQ(CPreferencesSheet::TabWind, PreferencesActiveTab);
    RunDocumentCommand([&](CPreferencesSheet& sheet) {
        EXPECT_EQ(CPreferencesSheet::TabWind, sheet.Tab().GetCurSel());
        EXPECT_TRUE(sheet.Page(CPreferencesSheet::TabWind)->GetShownFlag());
        ui.Select(&sheet, CPreferencesSheet::IdTab, CPreferencesSheet::TabDatabase);
        ui.Click(&sheet, IDCANCEL);
    });
    EXPECT_EQ(CPreferencesSheet::TabWind, PreferencesActiveTab);
    // This is the same reset the fixture does, checked here on its own.
    CPreferencesSheet::ResetActivePage();
    EXPECT_EQ(CPreferencesSheet::TabGeneral, PreferencesActiveTab);
}

TEST_F(Sheet, TheDocumentCommandWritesTheConfigurationOnOkOnly)
{
    // Cancel leaves no configuration file, and a zero count of wait cursors shows that no write
    // was even started.
    RunDocumentCommand([&](CPreferencesSheet& sheet) { ui.Click(&sheet, IDCANCEL); });
    EXPECT_FALSE(fs::exists(ConfigFile()));
    EXPECT_EQ(0, ui.WaitCursorShown());

    RunDocumentCommand([&](CPreferencesSheet& sheet) {
        // Clicking the General page's wind box toggles its built-in default; the checks below
        // expect true in both the tree and the file.
        ui.Click(sheet.Page(CPreferencesSheet::TabGeneral), CPreferencesGeneralPage::IdEnterWind);
        ui.Click(&sheet, IDOK);
    });
    ASSERT_TRUE(fs::exists(ConfigFile()));
    EXPECT_TRUE(Bool(u"\\General\\EnterWindWithMark"));
    const auto lines = vxtest::TextLines(ConfigFile());
    // The whole line must match exactly as written, so a change to the line format breaks this
    // test.
    EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "\\General\\EnterWindWithMark:Bool,1=1"));
    EXPECT_GT(ui.WaitCursorShown(), 0);
    // A depth of zero means every wait cursor started for the write was also ended.
    EXPECT_EQ(0, app.WaitCursorDepth());
}

TEST_F(Sheet, EnterInAPageConfirmsTheSheet)
{
    RunDocumentCommand([&](CPreferencesSheet& sheet) {
        ui.Select(&sheet, CPreferencesSheet::IdTab, CPreferencesSheet::TabDatabase);
        // Enter in an edit acts like OK. The page's value reaches both the tree and the file, so
        // pages hand over their values before the sheet closes.
        ui.Type(&sheet.m_databasePage, CPreferencesDatabaseGeneralPage::IdInputFolder, u"/meet");
        ui.PressKey(sheet.m_databasePage.GetDlgItem(CPreferencesDatabaseGeneralPage::IdInputFolder), VK_RETURN);
        EXPECT_EQ(IDOK, sheet.ModalResult());
    });
    EXPECT_EQ(CString(u"/meet"), Str(u"\\General\\InputDirectory"));
    EXPECT_TRUE(fs::exists(ConfigFile()));
}

TEST_F(Sheet, EscapeAndTheCloseBoxCancel)
{
    RunDocumentCommand([&](CPreferencesSheet& sheet) { ui.PressKey(&sheet, VK_ESCAPE); });
    RunDocumentCommand([&](CPreferencesSheet& sheet) { ui.CloseBox(&sheet); });
    EXPECT_FALSE(fs::exists(ConfigFile()));
}

TEST_F(Sheet, AFailedConfigurationWriteIsReportedAndTheOldFileKept)
{
    // An existing file is written first, so the test can prove that a failed write leaves it byte
    // for byte as it was.
    vxtest::WriteBytes(ConfigFile(), std::string("Registry Version: 1.00\r\n"));
    const vxtest::Bytes before = vxtest::ReadBytes(ConfigFile());
    // A file where the data folder was, and no program folder to fall back on.
    app.SetAppFolder(CString::FromUtf8((m_dir / "nowhere").string()));
    // The data folder is renamed and a plain file takes its path, so the data folder cannot be
    // written.
    fs::rename(DataFolder(), m_dir / "moved");
    vxtest::WriteBytes(DataFolder(), std::string("not a folder"));
    RunDocumentCommand([&](CPreferencesSheet& sheet) {
        // The error box is expected and answered with OK. The check after the dialog closes shows
        // the wait cursor is ended on this failure path too.
        ui.ExpectBox(IDOK, u"Error writing registry file.");
        ui.Click(&sheet, IDOK);
    });
    // The placeholder file is removed first, because renaming a directory onto an existing file
    // fails.
    fs::remove(DataFolder());
    fs::rename(m_dir / "moved", DataFolder());
    EXPECT_TRUE(vxtest::SameBytes(before, vxtest::ReadBytes(ConfigFile())));
    EXPECT_EQ(0, app.WaitCursorDepth());
}

TEST_F(Sheet, PortInUseTest)
{
    // Four devices hold ports 1, 2, 3 and 5: the database, the laser, the laser's encoder and the
    // wind module.
    Set("Database\\Communication\\Serial\\ComPort:Int=1");
    Set("Tacheon\\Communication\\Serial\\ComPort:Int=2");
    Set("Tacheon\\Encoder\\Communication\\Serial\\ComPort:Int=3");
    Set("Wind\\Communication\\Serial\\ComPort:Int=5");
    struct Case {
        int port;
        bool free;
    };
    // Ports 4 and 6 are held by no device. Port 0 counts as free here only because all four
    // devices were given nonzero ports above.
    for (Case c : {Case{1, false}, Case{2, false}, Case{3, false}, Case{5, false}, Case{4, true}, Case{6, true},
                   Case{0, true}}) {
        // A local copy goes in by address, so c.port stays as it was for the failure message.
        int port = c.port;
        EXPECT_EQ(c.free, doc.IsComPortFree(&port)) << c.port;
    }
    // Port 0 is held as long as any device keeps its default.
    Set("Wind\\Communication\\Serial\\ComPort:Int=0");
    int zero = 0;
    EXPECT_FALSE(doc.IsComPortFree(&zero));
}

} // namespace
