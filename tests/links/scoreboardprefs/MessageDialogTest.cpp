// The scoreboard message dialog, on its own and from the preferences page.
#include <gtest/gtest.h>

#include "tests/links/scoreboardprefs/MessageDialogFixture.h"
#include "tests/support/HeadlessTest.h"

namespace {

using Msg = CScoreboardMessageDlg;
using prefstest::MessageDialog;

TEST_F(MessageDialog, OpensWithTheHostsLinesAndTheFocusInTheText)
{
    // MakeHost creates theScoreboards, so it must run before SetMessages.
    MakeHost();
    // The empty middle line is kept as a line of its own. The dialog shows each line ended by
    // CRLF, which is why the last line gains one.
    theScoreboards->SetMessages(u"Wind\r\n\r\nbreak");
    Run([&](CDialog& d) {
        EXPECT_EQ(CString(u"Scoreboard Message"), d.GetWindowText());
        EXPECT_EQ(CString(u"Enter Scoreboard Message:"), d.GetDlgItemText(Msg::IdLabel));
        EXPECT_EQ(CString(u"Send"), d.GetDlgItemText(Msg::IdSend));
        EXPECT_EQ(CString(u"OK"), d.GetDlgItemText(IDOK));
        EXPECT_EQ(CString(u"Wind\r\n\r\nbreak\r\n"), d.GetDlgItemText(Msg::IdMessage));
        EXPECT_EQ(d.GetDlgItem(Msg::IdMessage), CWnd::GetFocus());
        ui.PressKey(&d, VK_ESCAPE);
    });
}

TEST_F(MessageDialog, SendStoresTheLinesAndAsksForThemEachTime)
{
    MakeHost();
    Run([&](CDialog& d) {
        ui.Type(&d, Msg::IdMessage, u"A\r\n\r\nB");
        // Send stores the typed lines, split at CRLF, and sets m_messageRequest. A host RunCycle
        // clears the request again.
        ui.Click(&d, Msg::IdSend);
        EXPECT_EQ((std::vector<std::string>{"A", "", "B"}), Lines());
        EXPECT_TRUE(theScoreboards->m_messageRequest);
        theScoreboards->RunCycle(100);
        EXPECT_FALSE(theScoreboards->m_messageRequest);
        // A second Send with unchanged text still sets the request again.
        ui.Click(&d, Msg::IdSend);
        EXPECT_TRUE(theScoreboards->m_messageRequest);
        theScoreboards->RunCycle(200);
        // OK keeps an edited text for a later Send, without asking for it.
        ui.Type(&d, Msg::IdMessage, u"Final\r\n");
        ui.Click(&d, IDOK);
    });
    // Only "Final" remains, since its trailing CRLF adds no empty line, and no request is pending
    // after OK.
    EXPECT_EQ((std::vector<std::string>{"Final"}), Lines());
    EXPECT_FALSE(theScoreboards->m_messageRequest);
}

TEST_F(MessageDialog, CancelKeepsTheOldLines)
{
    MakeHost();
    theScoreboards->SetMessages(u"Old");
    // Escape ends the dialog with IDCANCEL, and the typed "New" never reaches the host.
    EXPECT_EQ(IDCANCEL, Run([&](CDialog& d) {
        ui.Type(&d, Msg::IdMessage, u"New");
        ui.PressKey(&d, VK_ESCAPE);
    }));
    EXPECT_EQ((std::vector<std::string>{"Old"}), Lines());
}

TEST_F(MessageDialog, WithoutAHostTheTextIsEmptyAndNothingIsStored)
{
    // No host is made in this test. The dialog still opens, and Send and OK both return without
    // storing anything.
    ASSERT_EQ(nullptr, theScoreboards);
    EXPECT_EQ(IDOK, Run([&](CDialog& d) {
        EXPECT_EQ(CString(), d.GetDlgItemText(Msg::IdMessage));
        ui.Type(&d, Msg::IdMessage, u"Hello");
        ui.Click(&d, Msg::IdSend);
        ui.Click(&d, IDOK);
    }));
}

TEST_F(MessageDialog, ThePagesMessageButtonOpensIt)
{
    MakeHost();
    // This group gives the page a row to select before its Message button is clicked.
    AddLines({"Scoreboards\\1\\:=", "Scoreboards\\1\\Name:String=Board",
              "Scoreboards\\1\\SerialPort:String=0,9600,8,N,1.0,0"});
    OpenPage();
    ClickRow(1);
    // The expectation is armed before the click so that the script runs inside the modal dialog
    // the button opens.
    ui.ExpectDialog(Msg::IDD, [&](CDialog& d) {
        ui.Type(&d, Msg::IdMessage, u"From the page");
        ui.Click(&d, Msg::IdSend);
        ui.Click(&d, IDOK);
    });
    ui.Click(page.get(), CPreferencesScoreboardGeneralPage::IdMessage);
    EXPECT_EQ((std::vector<std::string>{"From the page"}), Lines());
    EXPECT_TRUE(theScoreboards->m_messageRequest);
}

} // namespace
