// The mark-data window's scoreboard message command opens the message dialog.
#include <gtest/gtest.h>

#include "program/CLiteMarkDataDlg.h"
#include "tests/links/scoreboardprefs/MessageDialogFixture.h"
#include "tests/program/MarkDataFixture.h"
#include "tests/support/HeadlessTest.h"

namespace {

using Msg = CScoreboardMessageDlg;

class MessageDialog : public vxtest::WithMarkDataWindow<prefstest::MessageDialog> {};

TEST_F(MessageDialog, TheMarkDataWindowsMessageCommandOpensIt)
{
    MakeHost();
    app.PretendScoreboardLoaded();
    auto dlg = Open();
    // The handler is registered before the menu command below opens the dialog; inside it the
    // message is typed, sent, and the dialog closed with OK.
    ui.ExpectDialog(Msg::IDD, [&](CDialog& d) {
        ui.Type(&d, Msg::IdMessage, u"Lane 3");
        ui.Click(&d, Msg::IdSend);
        ui.Click(&d, IDOK);
    });
    ui.ChooseMenu(dlg.get(), CLiteMarkDataDlg::CmdScoreboardMessage);
    // The single send yields exactly one line, the text typed, and raises the host's message
    // request.
    EXPECT_EQ((std::vector<std::string>{"Lane 3"}), Lines());
    EXPECT_TRUE(theScoreboards->m_messageRequest);
    dlg->DestroyWindow();
}

} // namespace
