// The mark-data window on screens of every shape: on one taller than wide (or square) the Mark
// group with the grid, the entry buttons and the jump-board button sits under the Athlete group
// and the window takes the size that holds it; on a wide one the template's layout and size. The
// layout follows the screen while the window is open.
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/program/MarkDataDocument.h"
#include "tests/program/MarkDataFixture.h"
#include "tests/support/Rects.h"

namespace {

// The Mark group and what it holds: grid, the nine entry buttons, the jump-board button.
const int MarkControls[] = {1450, 1423, 1425, 1426, 1430, 1447, 1448, 1427, 1428, 1449, 1429, 1538};

using vxtest::Inside;
using vxtest::RectText;

struct Layout {
    CRect window; // the client area on the screen
    std::map<int, CRect> places;
};

Layout LayoutOf(CLiteMarkDataDlg& dlg)
{
    Layout out;
    dlg.GetWindowRect(&out.window);
    for (CWnd* c : dlg.Children())
        if (c->Kind() != WndKind::ToolBar)
            out.places[c->GetDlgCtrlID()] = c->PlaceInParent();
    return out;
}

class MarkDataPortrait : public vxtest::MarkDataFixture {
protected:
    MarkDataPortrait()
    {
        vxtest::AddLongJump(doc);
        // The template's layout, as the window opens on a wide screen.
        ui.SetScreenSize(CSize(1920, 1080));
        auto dlg = Open();
        m_template = LayoutOf(*dlg);
        dlg->DestroyWindow();
        CLiteMarkDataDlg::ForgetPlacementRestored();
    }

    // The template's size and places, wherever the window is.
    void ExpectTemplateLayout(CLiteMarkDataDlg& dlg)
    {
        Layout now = LayoutOf(dlg);
        EXPECT_EQ(now.window.Width(), m_template.window.Width());
        EXPECT_EQ(now.window.Height(), m_template.window.Height());
        for (const auto& [id, place] : m_template.places)
            EXPECT_EQ(RectText(now.places[id]), RectText(place)) << "control " << id;
        EXPECT_TRUE(dlg.GetDlgItem(1427)->IsWindowVisible());
        EXPECT_TRUE(dlg.GetDlgItem(1538)->IsWindowVisible());
    }

    // The Mark group and all it holds under the Athlete group, the rest where the template has it,
    // every control inside a window that fits the screen.
    void ExpectPortraitLayout(CLiteMarkDataDlg& dlg, CSize screen)
    {
        Layout now = LayoutOf(dlg);
        const CRect athlete = now.places[1436];
        const CRect group = now.places[1450];
        EXPECT_EQ(group.TopLeft(), CPoint(athlete.left, athlete.bottom));
        const int dx = group.left - m_template.places[1450].left;
        const int dy = group.top - m_template.places[1450].top;
        for (int id : MarkControls) {
            CRect expected = m_template.places[id];
            expected.OffsetRect(dx, dy);
            EXPECT_EQ(RectText(now.places[id]), RectText(expected)) << "control " << id;
            EXPECT_TRUE(Inside(now.places[id], group)) << "control " << id << " at " << RectText(now.places[id]);
        }
        for (const auto& [id, place] : m_template.places) {
            bool moves = false;
            for (int m : MarkControls)
                moves = moves || m == id;
            if (!moves) {
                EXPECT_EQ(RectText(now.places[id]), RectText(place)) << "control " << id;
            }
        }
        // Narrower and taller, with every control inside and the template's margins.
        const CRect client(0, 0, now.window.Width(), now.window.Height());
        EXPECT_LT(client.Width(), m_template.window.Width());
        EXPECT_GT(client.Height(), m_template.window.Height());
        for (const auto& [id, place] : now.places)
            EXPECT_TRUE(Inside(place, client)) << "control " << id << " at " << RectText(place) << " outside "
                                               << RectText(client);
        const int rightMargin = m_template.window.Width() - m_template.places[1450].right;
        EXPECT_EQ(client.right - athlete.right, rightMargin);
        EXPECT_TRUE(Inside(now.window, CRect(0, 0, screen.cx, screen.cy))) << RectText(now.window);
        EXPECT_TRUE(dlg.GetDlgItem(1427)->IsWindowVisible());
        EXPECT_TRUE(dlg.GetDlgItem(1538)->IsWindowVisible());
    }

    Layout m_template;
};

struct Screen {
    const char* name;
    CSize size;
    bool portrait;
};
const Screen Screens[] = {
    {"wide 1920x1080", {1920, 1080}, false},
    {"wide 1280x1024", {1280, 1024}, false},
    {"tall 900x1200", {900, 1200}, true},
    {"tall 1080x1920", {1080, 1920}, true},
    {"square 1200x1200", {1200, 1200}, true},
};

TEST_F(MarkDataPortrait, TheWindowOpensLaidOutForTheScreen)
{
    for (const Screen& s : Screens) {
        SCOPED_TRACE(s.name);
        CLiteMarkDataDlg::ForgetPlacementRestored();
        ui.SetScreenSize(s.size);
        auto dlg = Open();
        if (s.portrait)
            ExpectPortraitLayout(*dlg, s.size);
        else
            ExpectTemplateLayout(*dlg);
        // Centred on the screen at the size it took.
        CRect r;
        dlg->GetWindowRect(&r);
        EXPECT_LE(std::abs(r.left + r.right - s.size.cx), 1) << RectText(r);
        if (s.portrait) {
            EXPECT_LE(std::abs(r.top + r.bottom - s.size.cy), 1) << RectText(r);
        }
        dlg->DestroyWindow();
    }
}

TEST_F(MarkDataPortrait, TheLayoutFollowsTheScreenWhileTheWindowIsOpen)
{
    ui.SetScreenSize(CSize(1920, 1080));
    auto dlg = Open();
    for (const Screen& s : {Screens[2], Screens[0], Screens[4], Screens[3], Screens[1], Screens[2], Screens[1]}) {
        SCOPED_TRACE(s.name);
        // Only the screen changes: the window hears of it by itself.
        ui.SetScreenSize(s.size);
        if (s.portrait)
            ExpectPortraitLayout(*dlg, s.size);
        else
            ExpectTemplateLayout(*dlg);
    }
}

// The template's size comes back on a wide screen even when the last run ended on a tall one and
// saved its tall window's placement.
TEST_F(MarkDataPortrait, APlacementSavedOnATallScreenOpensWithTheTemplateSizeOnAWideOne)
{
    ui.SetScreenSize(CSize(900, 1200));
    {
        auto dlg = Open();
        ui.CloseBox(dlg.get());
    }
    std::vector<uint8_t> saved;
    ASSERT_TRUE(app.GetProfileBinary(u"", u"WindowPlacement", saved));
    CLiteMarkDataDlg::ForgetPlacementRestored();
    ui.SetScreenSize(CSize(1920, 1080));
    auto dlg = Open();
    ExpectTemplateLayout(*dlg);
}

// A window near the screen's edge that grows comes back inside the screen.
TEST_F(MarkDataPortrait, AWindowThatGrowsPastTheScreenComesBackInside)
{
    ui.SetScreenSize(CSize(1200, 1000));
    auto dlg = Open();
    dlg->MoveWindow(300, 500, m_template.window.Width(), m_template.window.Height());
    ui.SetScreenSize(CSize(900, 1200));
    ExpectPortraitLayout(*dlg, CSize(900, 1200));
    CRect r;
    dlg->GetWindowRect(&r);
    EXPECT_EQ(r.left, 300);
    EXPECT_EQ(r.bottom, 1200);
}

} // namespace
