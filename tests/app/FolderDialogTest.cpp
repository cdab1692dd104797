// The folder chooser: the initial folder selected and opened, texts from the configuration,
// typed names, validation and cancel.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/CFolderDialog.h"
#include "foundation/BuiltInDefaults.h"
#include "foundation/KRNode.h"
#include "tests/support/HeadlessTest.h"
#include "tests/support/TestFiles.h"

namespace {

// Exercises the folder chooser headlessly: each test constructs a CFolderDialog, registers with
// ui.ExpectDialog a callback that inspects and drives the dialog once it opens, then checks what
// DoModal returns and what GetFolderPath holds. The fixture installs a configuration built from
// the default lines and creates a temporary tree holding meet/day1 and other. Its destructor
// deletes that configuration before unregistering the types. ExpectDialog has to be called before
// DoModal, because the callback runs while the modal dialog is open.
class FolderDialogTest : public vxtest::HeadlessTest {
protected:
    FolderDialogTest()
    {
        KRRegisterTypes();
        // Each test gets a fresh registry built from the default lines, so texts rewritten by one
        // test, as in the language test, are back at their defaults in the next.
        ConfigRoot = new KRegistry(DefaultConfigLines());
        std::filesystem::create_directories(m_dir / "meet" / "day1");
        std::filesystem::create_directories(m_dir / "other");
        // canonical resolves symbolic links and relative parts, so m_meet is in the resolved form
        // that the selected path is compared against.
        m_meet = CString::FromUtf8(std::filesystem::canonical(m_dir / "meet").string());
    }
    ~FolderDialogTest() override
    {
        // The registry is deleted and the pointer cleared before the types are unregistered, the
        // reverse of the constructor's order.
        delete ConfigRoot;
        ConfigRoot = nullptr;
        KRUnregisterTypes();
    }
    vxtest::TempDir m_dir;
    CString m_meet;
};

TEST_F(FolderDialogTest, OpensOnTheInitialFolderAndReturnsTheChoice)
{
    CFolderDialog dlg("Choose the input folder", &m_meet, nullptr, 0x51);
    ui.ExpectDialog(CFolderDialog::IDD, [&](CDialog& d) {
        auto& b = static_cast<CFolderBrowserDlg&>(d);
        EXPECT_EQ(b.SelectedPath(), m_meet);
        EXPECT_TRUE(b.m_tree.GetItemState(b.m_tree.GetSelectedItem(), TVIS_EXPANDED));
        EXPECT_EQ(d.GetDlgItemText(CFolderDialog::IDC_TITLE), "Choose the input folder");
        EXPECT_EQ(d.GetWindowText(), "Browse");
        // The edit box holds only the last part of the initial path, not the whole path.
        EXPECT_EQ(d.GetDlgItemText(CFolderDialog::IDC_EDIT), "meet");
        ui.Click(&d, IDOK);
    });
    // In these tests DoModal returns 1 after OK and -1 after Cancel.
    EXPECT_EQ(dlg.DoModal(), 1);
    EXPECT_EQ(dlg.GetFolderPath(), m_meet);
}

TEST_F(FolderDialogTest, ATypedSubfolderIsChosen)
{
    CFolderDialog dlg("Folder", &m_meet, nullptr, 0x51);
    ui.ExpectDialog(CFolderDialog::IDD, [&](CDialog& d) {
        ui.Type(&d, CFolderDialog::IDC_EDIT, "day1");
        ui.Click(&d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), 1);
    // The typed name is joined to the opened folder with a '/', giving m_meet + "/day1".
    EXPECT_EQ(dlg.GetFolderPath(), m_meet + "/day1");
}

TEST_F(FolderDialogTest, CancelLeavesNothingChosen)
{
    CFolderDialog dlg("Folder", &m_meet, nullptr, 0x51);
    ui.ExpectDialog(CFolderDialog::IDD, [&](CDialog& d) { ui.Click(&d, IDCANCEL); });
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_TRUE(dlg.GetFolderPath().IsEmpty());
}

TEST_F(FolderDialogTest, CaptionAndButtonsFollowTheLanguage)
{
    ConfigRoot->GetStringNode(CString("\\Strings\\Dialogs\\Browse\\Title"))->m_value = CString("Ordner");
    ConfigRoot->GetStringNode(CString("\\Strings\\Dialogs\\General\\OK"))->m_value = CString("Gut");
    ConfigRoot->GetStringNode(CString("\\Strings\\Dialogs\\General\\Cancel"))->m_value = CString("Abbrechen");
    // The caption and button texts come from the registry nodes set above, not from the title
    // passed here; with the defaults the caption reads Browse.
    CFolderDialog dlg("Folder", nullptr, nullptr, 0x51);
    ui.ExpectDialog(CFolderDialog::IDD, [&](CDialog& d) {
        EXPECT_EQ(d.GetWindowText(), "Ordner");
        EXPECT_EQ(d.GetDlgItemText(IDOK), "Gut");
        EXPECT_EQ(d.GetDlgItemText(IDCANCEL), "Abbrechen");
        ui.Click(&d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), -1);
}

TEST_F(FolderDialogTest, AValidatingBrowserBeepsAtAMissingNameAndStaysOpen)
{
    // With validation on, a typed name that matches no folder makes OK beep once and leaves the
    // dialog open; the status line shows the current folder's full path.
    CFolderDialog dlg("Folder", &m_meet, nullptr, BIF_EDITBOX | BIF_VALIDATE | BIF_STATUSTEXT);
    ui.ExpectDialog(CFolderDialog::IDD, [&](CDialog& d) {
        EXPECT_EQ(d.GetDlgItemText(CFolderDialog::IDC_STATUS), m_meet);
        ui.Type(&d, CFolderDialog::IDC_EDIT, "nothere");
        ui.Click(&d, IDOK);
        EXPECT_TRUE(d.IsWindowVisible());
        EXPECT_EQ(ui.Beeps(), 1);
        ui.Click(&d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), -1);
}

} // namespace
