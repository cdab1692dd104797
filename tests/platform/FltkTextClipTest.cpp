// Text stays inside its control, in a real window under a window manager: a label whose text wraps
// starts at its top (a centred one too) and is cut at its rectangle, framed or not; a caption
// longer than its button or check box is cut at the control's edges. A screenshot of the dialog
// is kept under the build folder.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/CDialog.h"
#include "platform/CWinApp.h"
#include "platform/Resources.h"
#include "platform/fltk/FltkBackend.h"
#include "tests/support/XClient.h"
#include "tests/support/XvfbDisplay.h"

// The toolkit's headers come last: X11 defines macros (None) that our names use.
#include "tests/support/FltkTestWindows.h"
#include <FL/fl_draw.H>

namespace {

using Image = vxtest::XvfbDisplay::Image;
using vxtest::FirstInkRow;
using vxtest::Ink;

enum : int {
    kDialog = 9501,
    kCentred = 10,
    kFramed,
    kLeft,
    kRoomy,
    kButton,
    kCheck,
    kOneLine,
};

constexpr const char* kLongName = "Field board beside the long jump pit at the north end of the stadium";

// The controls are far apart, so that whatever a control draws outside its rectangle lands on the
// dialog's bare face.
void RegisterDialog()
{
    DialogTemplate t;
    t.id = kDialog;
    t.caption = "Text inside its control";
    t.cx = 330;
    t.cy = 230;
    t.items = {
        {kCentred, WndKind::Static, kLongName, 20, 30, 100, 12, SS_CENTER},
        {kFramed, WndKind::Static, kLongName, 180, 30, 130, 12, SS_CENTER | WS_BORDER},
        {kLeft, WndKind::Static, kLongName, 20, 90, 100, 12},
        {kRoomy, WndKind::Static, "Two words", 180, 90, 130, 40, SS_CENTER},
        {kButton, WndKind::PushButton, "Tachymeter einrichten...", 20, 170, 60, 14, WS_TABSTOP},
        {kCheck, WndKind::CheckBox, "Tachymeter einrichten und testen", 180, 170, 70, 10, WS_TABSTOP},
        {kOneLine, WndKind::Static, "Paging gjpqy", 20, 205, 100, 10},
    };
    CResources::AddDialog(t);
}

TEST(FltkTextClip, TextStaysInsideItsControl)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(x, input, wm, 1024, 768);
    RegisterDialog();
    CWinApp app;
    CFltkBackend backend;
    CDialog dlg(kDialog);
    ASSERT_TRUE(dlg.Create(kDialog));
    // A label exactly one font size high: its letters fit, its descenders do not.
    CWnd* oneLine = dlg.GetDlgItem(kOneLine);
    Fl_Widget* oneLineWidget = vxtest::WidgetOf(oneLine);
    ASSERT_NE(oneLineWidget, nullptr);
    CRect place = oneLine->PlaceInParent();
    place.bottom = place.top + oneLineWidget->labelsize();
    oneLine->MoveWindow(place);
    fl_font(oneLineWidget->labelfont(), oneLineWidget->labelsize());
    const int descent = fl_height() - oneLineWidget->labelsize();
    ASSERT_GT(descent, 0);
    ASSERT_TRUE(vxtest::ShownWithKeyboard(app, input, &dlg));
    const Image shot = vxtest::Shoot(x, "textclip_dialog.ppm");
    ASSERT_GT(shot.width, 0) << x.Error();

    CRect client;
    dlg.GetWindowRect(&client);
    const uint32_t face = shot.At(client.left + 4, client.top + 4);

    // Each label wraps to more lines than its height holds.
    struct Band {
        int id;
        const char* name;
    };
    for (const Band& c : std::vector<Band>{{kCentred, "centred label"}, {kFramed, "framed centred label"},
                                           {kLeft, "left label"}}) {
        SCOPED_TRACE(c.name);
        const CRect r = vxtest::OnScreen(dlg.GetDlgItem(c.id));
        EXPECT_GT(Ink(shot, r, face), 0) << "nothing drawn";
        EXPECT_EQ(Ink(shot, CRect(r.left - 6, r.top - 16, r.right + 6, r.top), face), 0) << "text above the label";
        EXPECT_EQ(Ink(shot, CRect(r.left - 6, r.bottom, r.right + 6, r.bottom + 16), face), 0)
            << "text below the label";
        // The first line at the top, as a label draws it (inside the frame of a framed one).
        const int inset = c.id == kFramed ? 1 : 0;
        const int first =
            FirstInkRow(shot, CRect(r.left + inset, r.top + inset, r.right - inset, r.bottom - inset), face);
        EXPECT_GE(first, 0);
        EXPECT_LE(first, 4) << "the text does not start at the label's top";
    }
    // A centred label with room for more lines than its text has keeps its text at the top too.
    {
        SCOPED_TRACE("centred label with room");
        const CRect r = vxtest::OnScreen(dlg.GetDlgItem(kRoomy));
        const int first = FirstInkRow(shot, r, face);
        EXPECT_GE(first, 0) << "nothing drawn";
        EXPECT_LE(first, 4) << "the text does not start at the label's top";
        EXPECT_EQ(Ink(shot, CRect(r.left, r.top + r.Height() / 2, r.right, r.bottom), face), 0)
            << "the text is not at the top";
    }
    // A caption wider than its button is cut at both edges, one wider than its check box at its
    // right edge.
    {
        SCOPED_TRACE("button");
        const CRect r = vxtest::OnScreen(dlg.GetDlgItem(kButton));
        EXPECT_GT(vxtest::DarkerThan(shot, CRect(r.left + 3, r.top + 3, r.right - 3, r.bottom - 3), 80), 0)
            << "no caption in the button";
        EXPECT_EQ(Ink(shot, CRect(r.left - 30, r.top, r.left, r.bottom), face), 0) << "caption past the left edge";
        EXPECT_EQ(Ink(shot, CRect(r.right, r.top, r.right + 30, r.bottom), face), 0) << "caption past the right edge";
    }
    {
        SCOPED_TRACE("check box");
        const CRect r = vxtest::OnScreen(dlg.GetDlgItem(kCheck));
        EXPECT_GT(vxtest::DarkerThan(shot, r, 80), 0) << "no caption in the check box";
        EXPECT_EQ(Ink(shot, CRect(r.right, r.top, r.right + 60, r.bottom), face), 0) << "caption past the right edge";
    }
    // A line whose letters fit keeps its g, j, p, q and y whole.
    {
        SCOPED_TRACE("label one font size high");
        const CRect r = vxtest::OnScreen(oneLine);
        EXPECT_GT(Ink(shot, r, face), 0) << "nothing drawn";
        EXPECT_GT(Ink(shot, CRect(r.left, r.bottom, r.right, r.bottom + descent), face), 0)
            << "the descenders are cut off";
    }
    dlg.DestroyWindow();
}

} // namespace
