// A real window under a virtual X server: laid out from the same control table, clicked by the
// place of its button, checked on a screenshot.
#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include "platform/CButtonST.h"
#include "platform/CDialog.h"
#include "platform/CGridCtrl.h"
#include "platform/CListCtrl.h"
#include "platform/CToolBar.h"
#include "platform/CTreeCtrl.h"
#include "platform/CWinApp.h"
#include "platform/fltk/FltkBackend.h"
#include "tests/support/XvfbDisplay.h"

namespace {

// Ids that tie the test to its own tables: kWindow names the dialog template, kPress, kMark and
// kLabel name its three controls, and kMagentaIcon names the icon the tests register.
enum : int { kWindow = 9301, kPress = 10, kMark = 11, kLabel = 12, kMagentaIcon = 9302 };

// Screenshot pixels are compared with this value, with red in bits 16 to 23, the same layout the
// PPM writer below splits into bytes.
constexpr uint32_t kMagenta = 0xFF00FF;

// Each test calls this before its template refers to kMagentaIcon, so the icon is registered
// whichever test runs first.
void RegisterMagentaIcon()
{
    CResources::AddIcon(kMagentaIcon, [] {
        CImageData img;
        img.width = img.height = 32;
        // All 1024 pixels get the same value, so wherever the icon is drawn it reads as one colour
        // in the screenshot.
        img.rgba.assign(32 * 32, 0xFFFF00FFu);
        return img;
    });
}

// The press handler makes the hidden icon control visible and relabels the static, so both a
// screenshot and a text read can show that the click arrived.
class CShotDlg : public CDialog {
public:
    CShotDlg() : CDialog(kWindow) { MapCommand(kPress, &CShotDlg::OnPress); }
    void OnPress()
    {
        ++presses;
        // The icon control starts hidden (items[1].hidden), so magenta at its place can only come
        // from this call.
        GetDlgItem(kMark)->ShowWindow(SW_SHOW);
        SetDlgItemText(kLabel, "Pressed");
    }
    // Checked to be exactly 1 after one synthetic push and release.
    int presses = 0;
};

TEST(FltkWindow, ShowsTheTableAndTakesAClickByPlace)
{
    // Gives the test a 1024 by 768 screen, x, to take screenshots from.
    VX_SHARED_SCREEN(x, 1024, 768);

    RegisterMagentaIcon();
    DialogTemplate t;
    t.id = kWindow;
    t.caption = "Screenshot";
    t.cx = 300;
    t.cy = 160;
    // Each entry is {id, kind, text, left, top, width, height}; the test later converts the same
    // numbers to pixels, so its checks follow the table.
    t.items = {{kPress, WndKind::PushButton, "Press", 20, 20, 60, 20},
               {kMark, WndKind::Icon, "", 150, 20, 40, 40},
               {kLabel, WndKind::Static, "Waiting", 20, 100, 120, 12}};
    // Index 1 is the kMark entry, the second in the list above.
    t.items[1].icon = kMagentaIcon;
    t.items[1].hidden = true;
    CResources::AddDialog(t);

    // The app and the backend exist before the dialog is created and outlive it.
    CWinApp app;
    CFltkBackend backend;
    CShotDlg dlg;
    ASSERT_TRUE(dlg.Create(kWindow));
    // Flushed so the window is drawn before the first screenshot.
    CFltkBackend::Flush();

    CRect client;
    // The left and top of this rectangle are used as the origin that control places are offset by
    // to get screen points.
    dlg.GetWindowRect(&client);
    CRect mark = DialogUnitsToPixels(150, 20, 40, 40);
    CRect press = DialogUnitsToPixels(20, 20, 60, 20);

    vxtest::XvfbDisplay::Image before;
    ASSERT_TRUE(x.Screenshot(before)) << x.Error();
    // The icon's centre on screen; for example, a mark from 100 to 160 across with client.left 200
    // gives cx = 200 + 130 = 330.
    int cx = client.left + (mark.left + mark.right) / 2, cy = client.top + (mark.top + mark.bottom) / 2;
    // Before the press the icon is hidden, so its centre must not be magenta yet.
    EXPECT_NE(before.At(cx, cy), kMagenta);

    // Press the button where the table puts it.
    Fl_Window* win = Fl::first_window();
    ASSERT_NE(win, nullptr);
    // e_x and e_y are relative to the window, while e_x_root and e_y_root add the window's origin
    // to give the screen point.
    Fl::e_x = (press.left + press.right) / 2;
    Fl::e_y = (press.top + press.bottom) / 2;
    Fl::e_x_root = client.left + Fl::e_x;
    Fl::e_y_root = client.top + Fl::e_y;
    // Marks the event as the first mouse button, held in e_state during the push.
    Fl::e_keysym = FL_Button + 1;
    Fl::e_state = FL_BUTTON1;
    Fl::e_is_click = 1;
    Fl::handle(FL_PUSH, win);
    // The button state is cleared before the release, so the release ends the click that the push
    // began.
    Fl::e_state = 0;
    Fl::handle(FL_RELEASE, win);
    // Pending work is run before presses is read, so the check sees what the click caused.
    app.PumpPending();
    EXPECT_EQ(dlg.presses, 1);
    CFltkBackend::Flush();

    vxtest::XvfbDisplay::Image after;
    ASSERT_TRUE(x.Screenshot(after)) << x.Error();
    // Not blank: the window's face, text and frames give several colours.
    std::vector<uint32_t> seen;
    // Every third pixel in both directions is sampled, and each distinct colour is kept once.
    for (int y = client.top; y < client.bottom; y += 3)
        for (int xx = client.left; xx < client.right; xx += 3)
            if (std::find(seen.begin(), seen.end(), after.At(xx, y)) == seen.end())
                seen.push_back(after.At(xx, y));
    EXPECT_GE(seen.size(), 3u);
    // The icon control shows now, inside the rectangle the table gives it and not outside.
    EXPECT_EQ(after.At(cx, cy), kMagenta);
    // Points 4 pixels left of, right of and below the icon's rectangle must stay free of magenta,
    // so the icon is not drawn larger or shifted.
    EXPECT_NE(after.At(client.left + mark.left - 4, cy), kMagenta);
    EXPECT_NE(after.At(client.left + mark.right + 4, cy), kMagenta);
    EXPECT_NE(after.At(cx, client.top + mark.bottom + 4), kMagenta);
    EXPECT_EQ(dlg.GetDlgItemText(kLabel), "Pressed");
    // For a look by eye: VX_SCREENSHOT_DIR=/some/folder keeps the screenshot as a PPM file.
    if (const char* dir = std::getenv("VX_SCREENSHOT_DIR")) {
        // Only written when the variable is set; the file is binary P6: a header with the width,
        // the height and a maximum of 255, then three bytes per pixel.
        std::ofstream out(std::string(dir) + "/fltk_window.ppm", std::ios::binary);
        out << "P6\n" << after.width << " " << after.height << "\n255\n";
        for (uint32_t p : after.rgb) {
            // Red, green and blue are taken from bits 16, 8 and 0 of each pixel; static_cast<char>
            // keeps the low byte of each shift.
            char rgb[3] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p)};
            out.write(rgb, 3);
        }
    }
    // Destroyed and flushed so the next test's screenshot does not show this window.
    dlg.DestroyWindow();
    CFltkBackend::Flush();
}

} // namespace

namespace {

// Every control kind, a menu bar and a tool bar in a real window: made, filled, changed and
// destroyed without trouble, and drawn.
TEST(FltkWindow, EveryControlKindIsShown)
{
    VX_SHARED_SCREEN(x, 1024, 768);
    RegisterMagentaIcon();
    // The menu is registered under 9310, which the template names through menuId so the dialog
    // gets a menu bar.
    CResources::AddMenu(9310, {MenuPopup("&File", {MenuItem("E&xit", 32785)}),
                               MenuPopup("&Mark", {MenuItem("&Laser Measure\tAlt+R", 1426), MenuSeparator(),
                                                   MenuItem("C&onversion Table...", 32884)})});
    ToolbarTemplate bar;
    bar.id = 9311;
    bar.imageCx = bar.imageCy = 32;
    // The second entry is 0 in both buttons and icons, so the two lists stay paired by index.
    bar.buttons = {32874, 0, 32876};
    bar.icons = {kMagentaIcon, 0, kMagentaIcon};
    CResources::AddToolbar(bar);
    DialogTemplate t;
    t.id = 9312;
    t.caption = "All controls";
    t.cx = 420;
    t.cy = 300;
    t.menuId = 9310;
    // The eighth field, where given, carries style flags such as WS_GROUP, LVS_OWNERDATA or
    // SBS_VERT.
    t.items = {{1, WndKind::GroupBox, "Event", 5, 5, 200, 120},
               {2, WndKind::Static, "Name:", 10, 20, 40, 10},
               {3, WndKind::Edit, "abc", 55, 18, 80, 14},
               {4, WndKind::RadioButton, "Metric", 10, 40, 60, 12, WS_GROUP},
               {5, WndKind::RadioButton, "English", 10, 55, 60, 12},
               {6, WndKind::CheckBox, "Wind", 80, 40, 60, 12},
               {7, WndKind::ComboBox, "", 10, 75, 120, 80},
               {8, WndKind::ListBox, "", 220, 5, 90, 60},
               {9, WndKind::ListCtrl, "", 320, 5, 90, 60, LVS_OWNERDATA},
               {10, WndKind::ScrollBar, "", 220, 70, 10, 60, SBS_VERT},
               {11, WndKind::Progress, "", 240, 70, 100, 12},
               {12, WndKind::Tab, "", 240, 90, 170, 40},
               {13, WndKind::Tree, "", 5, 130, 100, 80},
               {14, WndKind::IconButton, "Go", 110, 130, 48, 48},
               {15, WndKind::Picture, "", 170, 130, 60, 60},
               {16, WndKind::Grid, "", 240, 140, 170, 60},
               {IDOK, WndKind::PushButton, "OK", 300, 270, 50, 14}};
    // Index 16 is the last entry, the OK button.
    t.items[16].defaultButton = true;
    CResources::AddDialog(t);

    CWinApp app;
    CFltkBackend backend;
    CDialog dlg(9312);
    ASSERT_TRUE(dlg.Create(9312));
    CToolBar tb;
    // The bar is made a child of the dialog, visible and aligned to the top; RepositionBars then
    // lays it out inside the dialog.
    tb.CreateEx(&dlg, TBSTYLE_FLAT, WS_VISIBLE | CBRS_ALIGN_TOP);
    tb.LoadToolBar(9311);
    RepositionBars(&dlg);
    // These casts rely on the control kinds in the table: id 7 is the ComboBox, id 8 the ListBox,
    // and so on.
    auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(7));
    combo->AddString("Long Jump");
    combo->AddString("Shot/Put & more");
    combo->SetCurSel(1);
    auto* list = static_cast<CListBox*>(dlg.GetDlgItem(8));
    list->AddString("one@two");
    list->SetCurSel(0);
    auto* report = static_cast<CListCtrl*>(dlg.GetDlgItem(9));
    report->InsertColumn(0, "Name", LVCFMT_LEFT, 80);
    // The list control has LVS_OWNERDATA, so its rows come from this count rather than from
    // inserted items.
    report->SetItemCount(2);
    static_cast<CScrollBar*>(dlg.GetDlgItem(10))->SetScrollRange(0, 10);
    static_cast<CProgressCtrl*>(dlg.GetDlgItem(11))->SetPos(50);
    auto* tab = static_cast<CTabCtrl*>(dlg.GetDlgItem(12));
    tab->InsertItem(0, "Database");
    tab->InsertItem(1, "General");
    auto* tree = static_cast<CTreeCtrl*>(dlg.GetDlgItem(13));
    HTREEITEM ev = tree->InsertItem("Event 1");
    // "Round 1" is inserted under "Event 1" and then selected.
    tree->SelectItem(tree->InsertItem("Round 1", ev));
    static_cast<CButtonST*>(dlg.GetDlgItem(14))->SetIcon(kMagentaIcon);
    auto* grid = static_cast<CGridCtrl*>(dlg.GetDlgItem(16));
    grid->SetRowCount(2);
    grid->SetColumnCount(3);
    grid->SetFixedRowCount(1);
    grid->SetItemText(0, 1, "Mark");
    grid->SetItemText(1, 1, "7.45");
    grid->SetItemFgColour(1, 1, RGB(255, 0, 0));
    LOGFONT bold;
    bold.lfWeight = FW_BOLD;
    grid->SetItemFont(1, 1, &bold);
    grid->ExpandColumnsToFit();
    grid->AutoSizeRows();
    grid->SetSelectedRange(1, 1, 1, 1);
    CFltkBackend::Flush();
    // Change things while shown.
    dlg.GetDlgItem(3)->SetWindowText("changed");
    dlg.GetDlgItem(6)->EnableWindow(false);
    dlg.GetDlgItem(4)->ShowWindow(SW_HIDE);
    dlg.GetDlgItem(8)->MoveWindow(CRect(330, 10, 460, 100));
    dlg.GetMenu()->EnableMenuItem(1426, MF_GRAYED);
    CFltkBackend::Flush();
    vxtest::XvfbDisplay::Image shot;
    ASSERT_TRUE(x.Screenshot(shot)) << x.Error();
    CRect r;
    dlg.GetWindowRect(&r);
    std::vector<uint32_t> seen;
    // Every fourth pixel is sampled; a drawn window with all these controls must give at least
    // five colours.
    for (int y = r.top; y < r.bottom; y += 4)
        for (int xx = r.left; xx < r.right; xx += 4)
            if (std::find(seen.begin(), seen.end(), shot.At(xx, y)) == seen.end())
                seen.push_back(shot.At(xx, y));
    EXPECT_GE(seen.size(), 5u);
    // The tool bar's icon buttons sit at the top of the client area.
    CRect b0 = tb.GetItemRect(0);
    int mx = r.left + (b0.left + b0.right) / 2, my = r.top + (b0.top + b0.bottom) / 2;
    EXPECT_EQ(shot.At(mx, my), kMagenta);
    if (const char* dir = std::getenv("VX_SCREENSHOT_DIR")) {
        std::ofstream out(std::string(dir) + "/fltk_all.ppm", std::ios::binary);
        out << "P6\n" << shot.width << " " << shot.height << "\n255\n";
        for (uint32_t p : shot.rgb) {
            char rgb[3] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p)};
            out.write(rgb, 3);
        }
    }
    // The bar is destroyed before the dialog it is placed in.
    tb.DestroyWindow();
    dlg.DestroyWindow();
    CFltkBackend::Flush();
}

} // namespace

namespace {

enum : int { kBarDlg = 9320, kBar = 9321, kConvert = 32874, kSend = 32876, kPrefs = 32875 };

class CBarDlg : public CDialog {
public:
    // Only kConvert gets a handler; kSend and kPrefs have none, which the update below turns into
    // disabled buttons.
    CBarDlg() : CDialog(kBarDlg) { MapCommand(kConvert, &CBarDlg::OnConvert); }
    void OnConvert() {}
};

// A bar allowed on any side docks at the top with its buttons in a row inside it; nothing of it
// paints over the dialog below; a disabled button shows its picture greyed.
TEST(FltkWindow, ADockedBarShowsItsPicturesInARowAndGreysDisabledButtons)
{
    VX_SHARED_SCREEN(x, 1024, 768);
    RegisterMagentaIcon();
    ToolbarTemplate bar;
    bar.id = kBar;
    bar.imageCx = bar.imageCy = 64;
    // Four entries with 0 at index 1, so the picture checks below use indexes 0, 2 and 3.
    bar.buttons = {kConvert, 0, kSend, kPrefs};
    bar.icons = {kMagentaIcon, 0, kMagentaIcon, kMagentaIcon};
    CResources::AddToolbar(bar);
    DialogTemplate t;
    t.id = kBarDlg;
    t.caption = "Bar";
    t.cx = 300;
    t.cy = 260;
    CResources::AddDialog(t);

    CWinApp app;
    CFltkBackend backend;
    CBarDlg dlg;
    ASSERT_TRUE(dlg.Create(kBarDlg));
    CToolBar tb;
    ASSERT_TRUE(tb.CreateEx(&dlg, TBSTYLE_FLAT, WS_VISIBLE | CBRS_ALIGN_ANY));
    ASSERT_TRUE(tb.LoadToolBar(kBar));
    RepositionBars(&dlg);
    // Only the convert command has a handler: the other two go grey.
    tb.OnUpdateCmdUI(&dlg, true);
    ASSERT_TRUE(tb.FindButton(kConvert)->enabled);
    ASSERT_FALSE(tb.FindButton(kSend)->enabled);
    CFltkBackend::Flush();

    vxtest::XvfbDisplay::Image shot;
    ASSERT_TRUE(x.Screenshot(shot)) << x.Error();
    CRect win, place = tb.PlaceInParent();
    dlg.GetWindowRect(&win);
    // The bar's place within the dialog, shifted by the window's screen origin.
    CRect onScreen(win.left + place.left, win.top + place.top, win.left + place.right, win.top + place.bottom);
    auto magenta = [](uint32_t p) { return p == kMagenta; };
    int inBar = shot.Count(onScreen.left, onScreen.top, onScreen.right, onScreen.bottom, magenta);
    int inWindow = shot.Count(win.left, win.top, win.right, win.bottom, magenta);
    // More than half of one 64 by 64 picture (2048 pixels) must be magenta inside the bar, and the
    // whole window must hold no more than the bar does.
    EXPECT_GT(inBar, 64 * 64 / 2);
    EXPECT_EQ(inWindow, inBar) << "bar buttons painted outside the bar";
    // The bar's face, right of the last button.
    uint32_t face = shot.At(onScreen.right - 10, (onScreen.top + onScreen.bottom) / 2);
    for (int i : {0, 2, 3}) {
        CRect b = tb.GetItemRect(i);
        b.OffsetRect(onScreen.left, onScreen.top);
        int shown = shot.Count(b.left, b.top, b.right, b.bottom, magenta);
        // Pixels that differ from the bar's face; a greyed picture still counts here even with no
        // magenta left in it.
        int picture = shot.CountOther(b.left, b.top, b.right, b.bottom, face);
        EXPECT_GT(picture, 64 * 64 / 2) << "button " << i << " shows no picture";
        if (i == 0) {
            EXPECT_GT(shown, 64 * 64 / 2) << "an enabled button shows its picture as it is";
        } else {
            EXPECT_EQ(shown, 0) << "a disabled button " << i << " shows its picture greyed";
        }
    }
    if (const char* dir = std::getenv("VX_SCREENSHOT_DIR"))
        shot.SavePpm(std::string(dir) + "/fltk_bar.ppm");
    tb.DestroyWindow();
    dlg.DestroyWindow();
    CFltkBackend::Flush();
}

// A group box's caption sits on its top frame line, clear of the controls inside the frame, and
// the labels inside show their text.
TEST(FltkWindow, AGroupCaptionSitsOnTheFrameLine)
{
    VX_SHARED_SCREEN(x, 1024, 768);
    DialogTemplate t;
    t.id = 9330;
    t.caption = "Groups";
    t.cx = 200;
    t.cy = 120;
    t.items = {{1, WndKind::GroupBox, "Athlete", 5, 5, 150, 100}, {2, WndKind::Static, "ID:", 10, 25, 40, 10}};
    CResources::AddDialog(t);

    CWinApp app;
    CFltkBackend backend;
    CDialog dlg(9330);
    ASSERT_TRUE(dlg.Create(9330));
    CFltkBackend::Flush();
    vxtest::XvfbDisplay::Image shot;
    ASSERT_TRUE(x.Screenshot(shot)) << x.Error();

    CRect win;
    dlg.GetWindowRect(&win);
    CRect group = dlg.GetDlgItem(1)->PlaceInParent();
    group.OffsetRect(win.left, win.top);
    CRect label = dlg.GetDlgItem(2)->PlaceInParent();
    label.OffsetRect(win.left, win.top);
    // The caption's width and height, asked of the backend with the arguments 13 and false.
    CSize text = backend.TextExtent(CString("Athlete"), 13, false);
    ASSERT_GT(text.cy, 8);
    // The label must begin below the caption's height plus 6 pixels, so the band checked for dark
    // pixels below holds no label text.
    ASSERT_GT(label.top, group.top + text.cy + 6);
    // The caption's horizontal span; for example, text.cx 50 gives left = group.left + 4 and right
    // = group.left + 66.
    int left = group.left + 4, right = group.left + 12 + text.cx + 4;
    // The caption's upper half lies above the frame line, all of it within its own line.
    EXPECT_GT(shot.CountDark(left, group.top, right, group.top + text.cy / 2 - 1), 0);
    EXPECT_EQ(shot.CountDark(left, group.top + text.cy, right, label.top), 0);
    // The frame line runs through the caption's middle, right of the caption.
    uint32_t face = shot.At(group.right + 5, group.top + text.cy / 2);
    // A band 3 pixels tall around the caption's middle, from 10 pixels right of the caption to 10
    // before the box's right edge, must differ from the face on more than half the box's width.
    EXPECT_GT(shot.CountOther(right + 10, group.top + text.cy / 2 - 1, group.right - 10, group.top + text.cy / 2 + 2,
                              face),
              group.Width() / 2);
    EXPECT_GT(shot.CountDark(label.left, label.top, label.right, label.bottom), 0);
    if (const char* dir = std::getenv("VX_SCREENSHOT_DIR"))
        shot.SavePpm(std::string(dir) + "/fltk_group.ppm");
    dlg.DestroyWindow();
    CFltkBackend::Flush();
}

} // namespace
