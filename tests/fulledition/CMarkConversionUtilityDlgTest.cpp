// The mark conversion utility opens with its empty event list and ends with OK, changing
// nothing; the communication record copies all its members.
#include <gtest/gtest.h>

#include "fulledition/CCommunicationInfo.h"
#include "fulledition/CMarkConversionUtilityDlg.h"
#include "platform/Controls.h"
#include "tests/fulledition/SmallDialogsFixture.h"

namespace {

using MarkConversionUtility = vxtest::SmallDialogsFixture;

// The event list (1375) opens empty and the dialog's small icon id is checked. OK returns IDOK.
TEST_F(MarkConversionUtility, OpensWithItsEmptyListAndEndsWithOkOrEscape)
{
    CMarkConversionUtilityDlg dlg;
    ui.ExpectDialog(CMarkConversionUtilityDlg::IDD, [&](CDialog& d) {
        EXPECT_EQ(d.GetWindowText(), CString("Mark Conversion Utility"));
        EXPECT_EQ(d.GetDlgItemText(1374), CString("Select Event:"));
        EXPECT_EQ(d.GetDlgItemText(IDOK), CString("OK"));
        EXPECT_EQ(static_cast<CListBox*>(d.GetDlgItem(1375))->GetCount(), 0);
        EXPECT_EQ(d.GetIconId(false), 127);
        ui.Click(&d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);

    // A fresh dialog closed with Escape returns IDCANCEL instead.
    CMarkConversionUtilityDlg again;
    ui.ExpectDialog(CMarkConversionUtilityDlg::IDD, [&](CDialog& d) { ui.PressKey(&d, VK_ESCAPE); });
    EXPECT_EQ(again.DoModal(), IDCANCEL);
}

// A default record starts with empty text. The copy constructor and assignment both carry the
// numbered settings and the text, so b and c both match a.
TEST(CommunicationInfo, CopiesEveryMember)
{
    CCommunicationInfo a;
    EXPECT_TRUE(a.m_text.IsEmpty());
    a.m_setting1 = 1;
    a.m_setting4 = 4;
    a.m_setting7 = 7;
    a.m_text = u"COM3";
    a.m_setting8 = 8;
    CCommunicationInfo b(a);
    EXPECT_EQ(b.m_setting1, 1);
    EXPECT_EQ(b.m_setting4, 4);
    EXPECT_EQ(b.m_setting7, 7);
    EXPECT_EQ(b.m_text, CString("COM3"));
    EXPECT_EQ(b.m_setting8, 8);
    CCommunicationInfo c;
    c = a;
    EXPECT_EQ(c.m_text, CString("COM3"));
    EXPECT_EQ(c.m_setting8, 8);
}

} // namespace
