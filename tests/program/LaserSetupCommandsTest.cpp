// The mark-data window's commands that open the jump-board chooser and the laser set-up.
#include <gtest/gtest.h>

#include "program/CLiteMarkDataDlg.h"
#include "links/CSelectJumpBoardDlg.h"
#include "links/CSetupTacheonDlg.h"
#include "model/JumpBoards.h"
#include "tests/links/transfer/TransferFixture.h"
#include "tests/program/MarkDataFixture.h"

namespace {

class MarkDataLaserCommands : public vxtest::MarkDataFixture {
protected:
    MarkDataLaserCommands() { CacheJumpBoardGroup(ConfigRoot); }
    ~MarkDataLaserCommands() override { ForgetJumpBoardGroup(); }
};

TEST_F(MarkDataLaserCommands, JumpBoardStoresTheChoiceAndRelabelsTheButton)
{
    GetJumpBoard(3)->GetFloat(u"Offset")->m_value = 0.405;
    auto dlg = Open();
    ui.Select(dlg.get(), CLiteMarkDataDlg::IdEventType, 2); // long jump
    ASSERT_TRUE(dlg->GetDlgItem(CLiteMarkDataDlg::IdJumpBoard)->GetShownFlag());
    EXPECT_EQ(dlg->GetDlgItemText(CLiteMarkDataDlg::IdJumpBoard), CString(u"Board 1"));

    ui.ExpectDialog(CSelectJumpBoardDlg::IDD, [&](CDialog& chooser) {
        EXPECT_EQ(static_cast<CSelectJumpBoardDlg&>(chooser).m_list.GetCurSel(), 0);
        ui.Select(&chooser, CSelectJumpBoardDlg::IdList, 3);
        ui.Click(&chooser, IDOK);
    });
    ui.Click(dlg.get(), CLiteMarkDataDlg::IdJumpBoard);
    EXPECT_EQ(doc.GetAthlete(0, 0, 0, 0).m_jumpBoard, 3);
    EXPECT_EQ(dlg->GetDlgItemText(CLiteMarkDataDlg::IdJumpBoard), CString(u"Board 4 (+0.405)"));

    // Cancel keeps the board and the label.
    ui.ExpectDialog(CSelectJumpBoardDlg::IDD, [&](CDialog& chooser) {
        ui.Select(&chooser, CSelectJumpBoardDlg::IdList, 1);
        ui.PressKey(&chooser, VK_ESCAPE);
    });
    ui.Click(dlg.get(), CLiteMarkDataDlg::IdJumpBoard);
    EXPECT_EQ(doc.GetAthlete(0, 0, 0, 0).m_jumpBoard, 3);
    EXPECT_EQ(dlg->GetDlgItemText(CLiteMarkDataDlg::IdJumpBoard), CString(u"Board 4 (+0.405)"));
    dlg->DestroyWindow();
}

// The set-up opened from the window, with the transfer tests' drivers bound.
class SetupMeasure : public vxtest::WithMarkDataWindow<vxtest::TransferFixture> {
protected:
    SetupMeasure() { app.m_tacheonModule = &app; }
    ~SetupMeasure() override { app.m_tacheonModule = nullptr; }
};

TEST_F(SetupMeasure, TheMarkWindowsSetUpButtonOpensTheSetUp)
{
    auto window = Open();
    ASSERT_TRUE(window->GetDlgItem(CLiteMarkDataDlg::IdSetupLaser)->GetShownFlag());
    ui.ExpectDialog(CSetupTacheonDlg::IDD, [&](CDialog& setup) {
        EXPECT_EQ(setup.GetDlgItemText(CSetupTacheonDlg::IdEventLine), CString(u"Discus Men (7,1,1)"));
        ui.Click(&setup, CSetupTacheonDlg::IdFinish);
    });
    ui.Click(window.get(), CLiteMarkDataDlg::IdSetupLaser);
    window->DestroyWindow();
}

// The set-up works on the event the window shows: the number and name typed over the stored ones
// are stored before it opens, so its event line names them.
TEST_F(SetupMeasure, TheSetUpShowsTheEventAsTyped)
{
    auto window = Open();
    ui.Type(window.get(), CLiteMarkDataDlg::IdEventNumber, u"3");
    ui.Type(window.get(), CLiteMarkDataDlg::IdEventName, u"Men SP");
    ui.ExpectDialog(CSetupTacheonDlg::IDD, [&](CDialog& setup) {
        EXPECT_EQ(setup.GetDlgItemText(CSetupTacheonDlg::IdEventLine), CString(u"Men SP (3,1,1)"));
        ui.Click(&setup, CSetupTacheonDlg::IdFinish);
    });
    ui.Click(window.get(), CLiteMarkDataDlg::IdSetupLaser);
    EXPECT_EQ(doc.GetEvent(0).m_name, CString(u"Men SP"));
    window->DestroyWindow();
}

} // namespace
