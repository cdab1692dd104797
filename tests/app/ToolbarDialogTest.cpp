// The dialog with a docked tool bar: room for the bar, commands from it, drags ignored while
// docked, and the floating window of a dialog built floating.
#include <gtest/gtest.h>

#include "app/CToolbarDialog.h"
#include "tests/support/HeadlessTest.h"

namespace {

// The three command values only need to match between the toolbar template and the MapCommand
// calls.
enum : int { kDlg = 9401, kBar = 9402, kEdit = 10, kConvert = 32874, kSend = 32876, kPrefs = 32875 };

// Records the commands along two routes: OnToolbarCommand logs each command that comes from the
// bar, and the mapped handlers log each command dispatched through the command map.
class CBarDlg : public CToolbarDialog {
public:
    explicit CBarDlg(DWORD position) : CToolbarDialog(kDlg, nullptr, kBar, position)
    {
        MapCommand(kConvert, &CBarDlg::OnConvert);
        MapCommand(kSend, &CBarDlg::OnSend);
        MapCommand(kPrefs, &CBarDlg::OnPrefs);
    }
    int OnToolbarCommand(UINT id) override
    {
        barCommands.push_back(id);
        return 0;
    }
    void OnConvert() { handled.push_back(kConvert); }
    void OnSend() { handled.push_back(kSend); }
    void OnPrefs() { handled.push_back(kPrefs); }
    std::vector<UINT> barCommands, handled;
};

class ToolbarDialogTest : public vxtest::HeadlessTest {
protected:
    ToolbarDialogTest()
    {
        // A 200 by 100 dialog-unit template with a single edit at (10, 10); the docked bar's
        // height is added above these controls.
        DialogTemplate t;
        t.id = kDlg;
        t.caption = "Marks";
        t.cx = 200;
        t.cy = 100;
        t.items = {{kEdit, WndKind::Edit, "", 10, 10, 60, 14}};
        CResources::AddDialog(t);
        ToolbarTemplate bar;
        bar.id = kBar;
        bar.imageCx = bar.imageCy = 64;
        // The 0 entry has item ID 0 and is skipped by the hit-test loop below; kSend therefore
        // sits at item index 2.
        bar.buttons = {kConvert, 0, kSend, kPrefs};
        CResources::AddToolbar(bar);
    }
    // MAKEWPARAM puts x in the low word and y in the high word, the layout a mouse message's
    // lParam uses.
    static LPARAM Pt(int x, int y) { return static_cast<LPARAM>(MAKEWPARAM(x, y)); }
};

// Each time the dialog's window is made: closed and made again, it makes room for its bar again.
TEST_F(ToolbarDialogTest, ADockedBarSitsAtTheTopAndPushesTheControlsDown)
{
    // TBD_POS_TOP and TBD_POS_ANY both dock the bar at the top.
    for (DWORD pos : {TBD_POS_TOP, TBD_POS_ANY}) {
        CBarDlg dlg(pos);
        for (int opening = 1; opening <= 2; ++opening) {
            SCOPED_TRACE(opening);
            if (opening > 1)
                dlg.DestroyWindow();
            ASSERT_TRUE(dlg.Create(kDlg));
            int barH = dlg.Bar().CalcFixedLayout(false, true).cy;
            // With 64-pixel images the bar is 75 pixels tall.
            EXPECT_EQ(barH, 64 + 7 + 4);
            EXPECT_EQ(dlg.Bar().PlaceInParent().top, 0);
            EXPECT_TRUE(dlg.Bar().IsWindowVisible());
            CRect edit = DialogUnitsToPixels(10, 10, 60, 14);
            // The edit moves down by exactly the bar's height in pixels, with its size unchanged.
            edit.OffsetRect(0, barH);
            EXPECT_EQ(dlg.GetDlgItem(kEdit)->PlaceInParent(), edit);
            CRect client;
            dlg.GetClientRect(&client);
            // The client area grows by the bar's height rather than squeezing the controls into
            // the template's height.
            EXPECT_EQ(client.Height(), DialogUnitsToPixelsY(100) + barH);
            EXPECT_EQ(client.Width(), DialogUnitsToPixelsX(200));
            EXPECT_EQ(dlg.TopInset(), barH);
            EXPECT_EQ(dlg.HeightTaken(), barH);
            // The floating window already exists while the bar is docked, but it stays hidden and
            // has the caption Toolbar.
            EXPECT_FALSE(dlg.FloatWindow().GetShownFlag());
            EXPECT_EQ(dlg.FloatWindow().GetWindowText(), "Toolbar");
        }
    }
}

TEST_F(ToolbarDialogTest, ADockedBarLaysItsButtonsInARowInsideItself)
{
    for (DWORD pos : {TBD_POS_TOP, TBD_POS_ANY}) {
        CBarDlg dlg(pos);
        ASSERT_TRUE(dlg.Create(kDlg));
        EXPECT_TRUE(dlg.Bar().IsHorizontal());
        EXPECT_EQ(dlg.Bar().DockedSide(), CBRS_ALIGN_TOP);
        CRect bar;
        dlg.Bar().GetClientRect(&bar);
        int right = 0;
        for (int i = 0; i < dlg.Bar().GetCount(); ++i) {
            CRect b = dlg.Bar().GetItemRect(i);
            EXPECT_TRUE(b.left >= bar.left && b.right <= bar.right && b.top >= bar.top && b.bottom <= bar.bottom)
                << "button " << i << " of bar at " << pos;
            // On the first button right is still 0, so any left edge is accepted; after that each
            // button must start where the previous one ended.
            EXPECT_EQ(b.left, right == 0 ? b.left : right);
            right = b.right;
            // Only items with a nonzero ID are hit-tested at their centre.
            if (dlg.Bar().GetItemID(i)) {
                EXPECT_EQ(dlg.Bar().HitTest(CPoint((b.left + b.right) / 2, (b.top + b.bottom) / 2)), i);
            }
        }
    }
}

TEST_F(ToolbarDialogTest, AButtonOfTheBarGivesItsCommandToTheDialog)
{
    CBarDlg dlg(TBD_POS_ANY);
    ASSERT_TRUE(dlg.Create(kDlg));
    // ClickToolbar returns true only when it found a button with that command.
    ASSERT_TRUE(ui.ClickToolbar(&dlg, kSend));
    EXPECT_EQ(dlg.barCommands, (std::vector<UINT>{kSend}));
    EXPECT_EQ(dlg.handled, (std::vector<UINT>{kSend}));
    // A press on a button starts no drag.
    CRect b = dlg.Bar().GetItemRect(2);
    // The press lands inside the kSend button and the drag goes far outside it, yet the position
    // stays the same and no drag rectangle is started.
    dlg.Bar().SendMessage(WM_LBUTTONDOWN, 1, Pt(b.left + 2, b.top + 2));
    dlg.Bar().SendMessage(WM_MOUSEMOVE, 1, Pt(300, 300));
    dlg.Bar().SendMessage(WM_LBUTTONUP, 0, Pt(300, 300));
    EXPECT_EQ(dlg.BarPosition(), TBD_POS_ANY);
    EXPECT_TRUE(dlg.DragRect().IsRectEmpty());
}

TEST_F(ToolbarDialogTest, DraggingADockedBarChangesNothing)
{
    CBarDlg dlg(TBD_POS_ANY);
    ASSERT_TRUE(dlg.Create(kDlg));
    CRect before = dlg.GetDlgItem(kEdit)->PlaceInParent();
    // A press on the background (after the last button) and a drag into the middle.
    CSize s = dlg.Bar().CalcFixedLayout(false, true);
    // s.cx + 20 is past the bar's fixed width, so the press falls on the bar's background.
    dlg.Bar().SendMessage(WM_LBUTTONDOWN, 1, Pt(s.cx + 20, 5));
    dlg.Bar().SendMessage(WM_MOUSEMOVE, 1, Pt(150, 120));
    dlg.Bar().SendMessage(WM_LBUTTONUP, 0, Pt(150, 120));
    EXPECT_EQ(dlg.BarPosition(), TBD_POS_ANY);
    EXPECT_EQ(dlg.GetDlgItem(kEdit)->PlaceInParent(), before);
    EXPECT_FALSE(dlg.FloatWindow().GetShownFlag());
    // The bar is still a child of the dialog, so the drag did not undock it.
    EXPECT_EQ(dlg.Bar().GetParent(), &dlg);
}

TEST_F(ToolbarDialogTest, ABarBuiltFloatingLivesInTheFloatingWindow)
{
    CBarDlg dlg(TBD_POS_FLOATING);
    ASSERT_TRUE(dlg.Create(kDlg));
    // A bar built floating belongs to the floating window, which is shown, and the dialog reserves
    // no space at the top for it.
    EXPECT_EQ(dlg.Bar().GetParent(), &dlg.FloatWindow());
    EXPECT_TRUE(dlg.FloatWindow().GetShownFlag());
    EXPECT_EQ(dlg.TopInset(), 0);
    // Commands from the floating bar reach the dialog's bar-command handler.
    dlg.FloatWindow().SendMessage(WM_COMMAND, MAKEWPARAM(kConvert, BN_CLICKED), 0);
    EXPECT_EQ(dlg.barCommands, (std::vector<UINT>{kConvert}));
    // Dragged to the top edge of the dialog it docks there.
    dlg.SendMessage(TBD_DRAGSTART, 0, Pt(100, 100));
    EXPECT_EQ(dlg.BarPosition(), TBD_POS_FLOATING);
    EXPECT_FALSE(dlg.DragRect().IsRectEmpty());
    // A move to y = 10, near the dialog's top edge, docks the bar during the move itself.
    dlg.SendMessage(TBD_DRAGMOVE, 0, Pt(100, 10));
    EXPECT_EQ(dlg.BarPosition(), TBD_POS_TOP);
    // Once docked the dialog ignores the rest of the drag (left open by the design).
    dlg.SendMessage(TBD_DRAGEND, 0, Pt(100, 10));
    EXPECT_EQ(dlg.Bar().GetParent(), &dlg.FloatWindow());
    // The floating window's close box leaves it open.
    dlg.FloatWindow().SendMessage(WM_CLOSE);
    EXPECT_TRUE(dlg.FloatWindow().IsCreated());
}

TEST_F(ToolbarDialogTest, DragPatternIsADiagonalHatch)
{
    const uint8_t expected[8] = {0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88};
    // std::equal reads eight bytes from DragPattern, so the pattern must hold at least that many.
    EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), CToolbarDialog::DragPattern));
}

} // namespace
