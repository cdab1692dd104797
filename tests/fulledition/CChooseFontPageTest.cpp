// The font page: point sizes and heights, the lists filled from the screen and the description,
// the settings written as the lists change, the preview, and OK rebuilding the normal font.
#include <gtest/gtest.h>

#include "app/AppFonts.h"
#include "foundation/KRNode.h"
#include "fulledition/CChooseFontPage.h"
#include "tests/fulledition/SmallDialogsFixture.h"

namespace {

// Fixture: three installed faces and a bold, 16-pixel Arial description given to the page. The
// global NormalFont is saved here and restored on teardown, because OK rebuilds it.
class ChooseFontPage : public vxtest::SmallDialogsFixture {
protected:
    ChooseFontPage() : m_savedNormal(NormalFont)
    {
        ui.SetFontFamilies({u"Tahoma", u"Arial", u"DejaVu Sans"});
        description.lfFaceName = u"Arial";
        description.lfHeight = -16;
        description.lfWeight = FW_BOLD;
        page.m_description = &description;
    }
    ~ChooseFontPage() override { NormalFont = m_savedNormal; }

    // Fetches a control as a combo box; the id must name a combo on the page.
    CComboBox& Combo(CDialog& d, int id) { return *static_cast<CComboBox*>(d.GetDlgItem(id)); }
    // The user types into a list's edit field.
    void TypeInto(CDialog& d, int id, const CString& text)
    {
        // Clearing the selection first makes the page read the edit text rather than a list entry.
        // The CBN_EDITCHANGE notification is then sent inside RunInput, as real typing would send
        // it.
        CComboBox& combo = Combo(d, id);
        combo.SetCurSel(-1);
        combo.SetWindowText(text);
        app.RunInput([&] { NotifyParentCommand(&combo, CBN_EDITCHANGE); });
    }
    // These read back the settings that the page writes as the lists change.
    CString FontName() { return ConfigRoot->GetStringNode(u"\\General\\FontName")->m_value; }
    int FontSize() { return ConfigRoot->GetInt(u"\\General\\FontSize")->m_value; }

    CFont m_savedNormal;
    LOGFONT description;
    CChooseFontPage page;
};

TEST(ChooseFontSizes, PointSizesAndHeights)
{
    // The height is minus the rounded pixel count of points * dpi / 72, so 12 pt at 96 dpi is 16
    // px and gives -16. PointsOfHeight inverts it.
    EXPECT_EQ(CChooseFontPage::HeightOfPoints(12, 96), -16);
    EXPECT_EQ(CChooseFontPage::PointsOfHeight(-16, 96), 12);
    EXPECT_EQ(CChooseFontPage::HeightOfPoints(11, 96), -15); // 14.67 rounds up
    EXPECT_EQ(CChooseFontPage::PointsOfHeight(-15, 96), 11); // 11.25 rounds down
    // At 120 dpi, 9 pt is 9 * 120 / 72 = 15 px exactly, so both directions round-trip.
    EXPECT_EQ(CChooseFontPage::HeightOfPoints(9, 120), -15);
    EXPECT_EQ(CChooseFontPage::PointsOfHeight(-15, 120), 9);
}

TEST_F(ChooseFontPage, OpensOnTheDescriptionWithTheScreensFaces)
{
    ui.ExpectDialog(CChooseFontPage::IDD, [&](CDialog& d) {
        EXPECT_EQ(d.GetWindowText(), CString("Font"));
        EXPECT_EQ(d.GetDlgItemText(1417), CString("Font:"));
        EXPECT_EQ(d.GetDlgItemText(1418), CString("Size:"));
        EXPECT_EQ(d.GetDlgItemText(236), CString("Preview"));
        CComboBox& faces = Combo(d, 229);
        // The faces list is sorted, so Arial comes first and is selected as the description's
        // face.
        ASSERT_EQ(faces.GetCount(), 3);
        EXPECT_EQ(faces.GetLBText(0), CString("Arial")); // sorted
        EXPECT_EQ(faces.GetLBText(faces.GetCurSel()), CString("Arial"));
        CComboBox& sizes = Combo(d, 230);
        // The sizes list has eleven fixed entries. The description's -16 px selects the 12 entry.
        ASSERT_EQ(sizes.GetCount(), 11);
        EXPECT_EQ(sizes.GetLBText(sizes.GetCurSel()), CString("12"));
        // Five controls on this page stay hidden.
        for (int id : {231, 232, 233, 234, 237})
            EXPECT_FALSE(d.GetDlgItem(id)->GetShownFlag()) << id;
        // The bold description still ticks the hidden box.
        EXPECT_EQ(d.IsDlgButtonChecked(232), BST_CHECKED);
        // The labels use an 11-pixel Tahoma font, while the preview (236) takes the description's
        // own face and height.
        EXPECT_EQ(page.LabelFont().Log().lfFaceName, CString("Tahoma"));
        EXPECT_EQ(page.LabelFont().Log().lfHeight, -11);
        EXPECT_EQ(d.GetDlgItem(235)->GetFont()->Log().lfFaceName, CString("Tahoma"));
        EXPECT_EQ(d.GetDlgItem(235)->GetFont()->Log().lfHeight, -11);
        EXPECT_EQ(d.GetDlgItem(236)->GetFont()->Log().lfFaceName, CString("Arial"));
        EXPECT_EQ(d.GetDlgItem(236)->GetFont()->Log().lfHeight, -16);
        ui.PressKey(&d, VK_ESCAPE);
    });
    EXPECT_EQ(page.DoModal(), IDCANCEL);
}

TEST_F(ChooseFontPage, AFaceThatIsNotInstalledLeavesTheListWithoutASelection)
{
    // A face missing from the screen leaves the list unselected and shows the name in its edit
    // field.
    description.lfFaceName = u"Nowhere Sans";
    description.lfHeight = -13; // 9.75 points: shown as 10
    ui.ExpectDialog(CChooseFontPage::IDD, [&](CDialog& d) {
        EXPECT_EQ(Combo(d, 229).GetCurSel(), -1);
        EXPECT_EQ(Combo(d, 229).GetWindowText(), CString("Nowhere Sans"));
        EXPECT_EQ(Combo(d, 230).GetLBText(Combo(d, 230).GetCurSel()), CString("10"));
        ui.PressKey(&d, VK_ESCAPE);
    });
    page.DoModal();

    // A height whose point size has no list entry leaves the size list unselected, with the size
    // written into its edit field.
    CChooseFontPage odd;
    LOGFONT large = description;
    large.lfHeight = -53; // 40 points: no such entry
    odd.m_description = &large;
    ui.ExpectDialog(CChooseFontPage::IDD, [&](CDialog& d) {
        EXPECT_EQ(Combo(d, 230).GetCurSel(), -1);
        EXPECT_EQ(Combo(d, 230).GetWindowText(), CString("40"));
        ui.PressKey(&d, VK_ESCAPE);
    });
    odd.DoModal();
}

TEST_F(ChooseFontPage, TheListsChangeTheDescriptionAndTheSettingsAtOnce)
{
    ui.ExpectDialog(CChooseFontPage::IDD, [&](CDialog& d) {
        // Choosing a face writes the description, the FontName setting and the preview face at
        // once. A typed face updates the description and the setting the same way.
        ui.SelectText(&d, 229, u"Tahoma");
        EXPECT_EQ(description.lfFaceName, CString("Tahoma"));
        EXPECT_EQ(FontName(), CString("Tahoma"));
        EXPECT_EQ(page.PreviewFont().Log().lfFaceName, CString("Tahoma"));
        TypeInto(d, 229, u"Typed Face");
        EXPECT_EQ(description.lfFaceName, CString("Typed Face"));
        EXPECT_EQ(FontName(), CString("Typed Face"));

        // A chosen 20 pt gives -27, since 20 * 96 / 72 = 26.67 rounds to 27. The FontSize setting
        // and the preview follow.
        ui.SelectText(&d, 230, u"20");
        EXPECT_EQ(description.lfHeight, -27);
        EXPECT_EQ(FontSize(), 20);
        EXPECT_EQ(page.PreviewFont().Log().lfHeight, -27);
        // A typed size changes the description but not the setting; nonsense changes nothing.
        TypeInto(d, 230, u"18");
        // 18 pt is 18 * 96 / 72 = 24 px exactly.
        EXPECT_EQ(description.lfHeight, -24);
        EXPECT_EQ(FontSize(), 20);
        // A size of 0 and a size that is not a number both leave the height at -24.
        TypeInto(d, 230, u"0");
        EXPECT_EQ(description.lfHeight, -24);
        TypeInto(d, 230, u"big");
        EXPECT_EQ(description.lfHeight, -24);
        ui.PressKey(&d, VK_ESCAPE);
    });
    EXPECT_EQ(page.DoModal(), IDCANCEL);
    // Cancel keeps what the lists did; the normal font itself is untouched.
    EXPECT_EQ(FontSize(), 20);
    // NormalFont's created state still matches the saved copy after Cancel.
    EXPECT_EQ(NormalFont.IsCreated(), m_savedNormal.IsCreated());
}

TEST_F(ChooseFontPage, OkRebuildsTheNormalFontInNormalWeight)
{
    ui.ExpectDialog(CChooseFontPage::IDD, [&](CDialog& d) {
        // 14 pt is 18.67 px, which rounds to 19. OK then builds NormalFont from the description's
        // face and height, but with normal weight although the description is bold.
        ui.SelectText(&d, 230, u"14");
        d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(page.DoModal(), IDOK);
    ASSERT_TRUE(NormalFont.IsCreated());
    EXPECT_EQ(NormalFont.Log().lfFaceName, CString("Arial"));
    EXPECT_EQ(NormalFont.Log().lfHeight, -19);
    EXPECT_EQ(NormalFont.Log().lfWeight, FW_NORMAL);
}

} // namespace
