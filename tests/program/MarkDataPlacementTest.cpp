// The mark-data window reopens where the last run left it, whole: a window on any monitor stays
// there, even on the second of two; one that would leave every monitor is moved onto the one it
// covers most, or the nearest; and "whole" counts the window manager's frame (title bar and
// borders) around the client area.
#include <vector>

#include <gtest/gtest.h>

#include "tests/program/MarkDataDocument.h"
#include "tests/program/MarkDataFixture.h"
#include "tests/support/Rects.h"

namespace {

using vxtest::Inside;
using vxtest::RectText;

// A title bar of 20 pixels and borders of 1, as the window manager of the real-window tests draws.
const CRect Frame(1, 20, 1, 1);

const CRect Primary(0, 0, 1920, 1080);
const CRect Second(1920, 0, 3200, 1024);
const CRect Wide(0, 0, 1280, 1024);
const CRect Tall(0, 0, 900, 1200);

CRect Whole(const CRect& client)
{
    return CRect(client.left - Frame.left, client.top - Frame.top, client.right + Frame.right,
                 client.bottom + Frame.bottom);
}

struct Case {
    const char* name;
    std::vector<CRect> monitors;
    CPoint saved;  // top-left corner of the client area the last run left
    CRect monitor; // where the whole window is to be
    bool stays;    // at the saved corner
};

const Case Cases[] = {
    {"on the second monitor", {Primary, Second}, {2000, 200}, Second, true},
    {"at the second monitor's far corner", {Primary, Second}, {2380, 460}, Second, true},
    {"across both monitors", {Primary, Second}, {1500, 200}, CRect(0, 0, 3200, 1024), true},
    {"on the primary of two", {Primary, Second}, {300, 500}, Primary, true},
    {"off every monitor, right of them", {Primary, Second}, {3400, 200}, Second, false},
    {"below the second monitor", {Primary, Second}, {2400, 1040}, Second, false},
    {"across both, partly below the second", {Primary, Second}, {1300, 600}, Primary, false},
    {"left of the desktop", {Primary, Second}, {-900, 100}, Primary, false},
    {"low on one wide screen", {Wide}, {100, 440}, Wide, true},
    {"its title bar above one wide screen", {Wide}, {100, 10}, Wide, false},
};

class MarkDataPlacement : public vxtest::MarkDataFixture {
protected:
    MarkDataPlacement()
    {
        vxtest::AddLongJump(doc);
        ui.SetWindowFrame(Frame);
    }

    void SavePlacement(CPoint corner)
    {
        CWnd::Placement p;
        p.rcNormal = CRect(corner.x, corner.y, corner.x + 600, corner.y + 400);
        app.WriteProfileBinary(u"", u"WindowPlacement", PlacementBytes(p));
    }
};

TEST_F(MarkDataPlacement, TheWindowReopensWhereItWasOrWholeOnTheMonitorItCoversMost)
{
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.name);
        ui.SetMonitors(c.monitors);
        SavePlacement(c.saved);
        CLiteMarkDataDlg::ForgetPlacementRestored();
        auto dlg = Open();
        CRect r;
        dlg->GetWindowRect(&r);
        EXPECT_TRUE(Inside(Whole(r), c.monitor))
            << "the whole window at " << RectText(Whole(r)) << ", not inside " << RectText(c.monitor);
        if (c.stays) {
            EXPECT_EQ(r.TopLeft(), c.saved) << RectText(r);
        } else {
            // Moved no further than onto the monitor: it touches the edge it came in over.
            const CRect w = Whole(r);
            EXPECT_TRUE(w.left == c.monitor.left || w.right == c.monitor.right || w.top == c.monitor.top ||
                        w.bottom == c.monitor.bottom)
                << RectText(w);
        }
        dlg->DestroyWindow();
    }
}

// Closed low on a wide screen, the window reopens on a tall one laid out taller: it rises just so
// far that its frame's bottom border is on the screen, title bar and all.
TEST_F(MarkDataPlacement, AWindowClosedLowOnAWideScreenFitsATallOneFrameIncluded)
{
    ui.SetScreenSize(CSize(Wide.Width(), Wide.Height()));
    {
        auto dlg = Open();
        CRect r;
        dlg->GetWindowRect(&r);
        dlg->MoveWindow(100, Wide.bottom - Frame.bottom - r.Height(), r.Width(), r.Height());
        ui.CloseBox(dlg.get());
    }
    CLiteMarkDataDlg::ForgetPlacementRestored();
    ui.SetScreenSize(CSize(Tall.Width(), Tall.Height()));
    auto dlg = Open();
    CRect r;
    dlg->GetWindowRect(&r);
    EXPECT_GT(r.Height(), r.Width()) << "not laid out for the tall screen";
    EXPECT_TRUE(Inside(Whole(r), Tall)) << "the whole window at " << RectText(Whole(r));
    EXPECT_EQ(Whole(r).bottom, Tall.bottom) << RectText(Whole(r));
    EXPECT_EQ(r.left, 100);
}

// The screen turns while the window is open low on it: the window taller now stays whole.
TEST_F(MarkDataPlacement, AWindowLowOnAScreenThatTurnsStaysWhole)
{
    ui.SetScreenSize(CSize(Wide.Width(), Wide.Height()));
    auto dlg = Open();
    CRect r;
    dlg->GetWindowRect(&r);
    dlg->MoveWindow(100, Wide.bottom - Frame.bottom - r.Height(), r.Width(), r.Height());
    ui.SetScreenSize(CSize(Tall.Width(), Tall.Height()));
    dlg->GetWindowRect(&r);
    EXPECT_GT(r.Height(), r.Width()) << "not laid out for the tall screen";
    EXPECT_TRUE(Inside(Whole(r), Tall)) << "the whole window at " << RectText(Whole(r));
    EXPECT_EQ(Whole(r).bottom, Tall.bottom) << RectText(Whole(r));
}

} // namespace
