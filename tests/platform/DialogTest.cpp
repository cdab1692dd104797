// A small demo dialog with every control kind, driven headlessly.
#include <vector>

#include <gtest/gtest.h>

#include "platform/CButtonST.h"
#include "platform/CDialog.h"
#include "platform/CGridCtrl.h"
#include "platform/CListCtrl.h"
#include "platform/CPictureCtrl.h"
#include "platform/CTreeCtrl.h"
#include "tests/support/HeadlessTest.h"

namespace {

// Control ids for the demo template. kIcon - kName is also used in RegisterDemo as a row index
// into the template table.
enum : int {
    kDemo = 9001,
    kName = 100,
    kGroup = 101,
    kLabel = 102,
    kMetric = 103,
    kEnglish = 104,
    kCheck = 105,
    kType = 106,
    kList = 107,
    kMulti = 108,
    kGrid = 109,
    kTree = 110,
    kTab = 111,
    kScroll = 112,
    kProgress = 113,
    kIconBtn = 114,
    kPicture = 115,
    kReport = 116,
    kFind = 117,
    kIcon = 118,
};

// Registers the demo template. Positions and sizes are in dialog units and become pixels when the
// dialog is made, as the placement test checks.
void RegisterDemo()
{
    DialogTemplate t;
    t.id = kDemo;
    t.caption = "Demo";
    t.cx = 400;
    t.cy = 300;
    // Each row gives id, kind, text, x, y, width, height and, where present, style flags.
    t.items = {
        {kGroup, WndKind::GroupBox, "Event", 7, 3, 285, 148},
        {kLabel, WndKind::Static, "Name:", 11, 15, 75, 15},
        {kName, WndKind::Edit, "", 90, 14, 50, 14},
        {kMetric, WndKind::RadioButton, "Metric", 93, 95, 88, 15, WS_GROUP},
        {kEnglish, WndKind::RadioButton, "English", 93, 112, 88, 15},
        {kCheck, WndKind::CheckBox, "Wind", 11, 40, 60, 12},
        {kType, WndKind::ComboBox, "", 94, 129, 180, 143},
        {kList, WndKind::ListBox, "", 300, 10, 80, 60},
        {kMulti, WndKind::ListBox, "", 300, 80, 80, 60, LBS_EXTENDEDSEL},
        {kGrid, WndKind::Grid, "", 302, 150, 90, 51},
        {kTree, WndKind::Tree, "", 10, 160, 80, 60},
        {kTab, WndKind::Tab, "", 100, 160, 100, 20},
        {kScroll, WndKind::ScrollBar, "", 210, 160, 10, 60, SBS_VERT},
        {kProgress, WndKind::Progress, "", 10, 230, 200, 14, PBS_SMOOTH},
        {kIconBtn, WndKind::IconButton, "", 230, 160, 48, 48},
        {kPicture, WndKind::Picture, "", 300, 210, 80, 60},
        {kReport, WndKind::ListCtrl, "", 10, 250, 200, 40, LVS_OWNERDATA},
        {kFind, WndKind::PushButton, "Find", 182, 14, 50, 15},
        {kIcon, WndKind::Icon, "", 250, 14, 20, 20},
        {IDOK, WndKind::PushButton, "OK", 230, 270, 50, 14},
        {IDCANCEL, WndKind::PushButton, "Cancel", 290, 270, 50, 14},
    };
    // kIcon - kName is 18, which is the kIcon row only because of where that row sits in the
    // table; moving rows breaks this. The list test reads the icon back with GetIcon.
    t.items[kIcon - kName].icon = 253;
    // Row 19 is the OK button; it is made the default button.
    t.items[19].defaultButton = true;
    CResources::AddDialog(t);
}

// Demo dialog that wires each control kind's notification to a counter or a member, so the tests
// can see what arrived.
class CDemoDlg : public CDialog {
public:
    // Commands, control notifications and WM_NOTIFY codes are bound by control id. kMetric and
    // kEnglish share OnUnits, so a click on either radio re-reads the members.
    CDemoDlg() : CDialog(kDemo)
    {
        MapCommand(kFind, &CDemoDlg::OnFind);
        MapControl(CBN_SELCHANGE, kType, &CDemoDlg::OnTypeChanged);
        MapControl(EN_CHANGE, kName, &CDemoDlg::OnNameChanged);
        MapCommand(kMetric, &CDemoDlg::OnUnits);
        MapCommand(kEnglish, &CDemoDlg::OnUnits);
        MapCommand(kIconBtn, &CDemoDlg::OnIconButton);
        MapNotify(NM_CLICK, kGrid, &CDemoDlg::OnGridClick);
        MapNotify(TVN_SELCHANGED, kTree, &CDemoDlg::OnTreeSel);
        MapNotify(TCN_SELCHANGE, kTab, &CDemoDlg::OnTab);
        MapNotify(LVN_GETDISPINFO, kReport, &CDemoDlg::OnDispInfo);
        MapControl(LBN_SELCHANGE, kMulti, &CDemoDlg::OnMulti);
    }

    // After Create the controls show these members ("start", English checked), and
    // UpdateData(true) reads the controls back into them. DDX_Control binds the members to the
    // dialog's own controls, so GetDlgItem(kGrid) returns &m_grid. DDX_Radio maps the group that
    // starts at kMetric to an index: 0 is Metric and 1 is English.
    void DoDataExchange(CDataExchange* pDX) override
    {
        CDialog::DoDataExchange(pDX);
        DDX_Control(pDX, kGrid, m_grid);
        DDX_Control(pDX, kIconBtn, m_iconButton);
        DDX_Control(pDX, kTree, m_tree);
        DDX_Text(pDX, kName, m_name);
        DDX_Radio(pDX, kMetric, m_units);
        DDX_Check(pDX, kCheck, m_wind);
    }

    // Sets the contents each test starts from: combo at its last entry, a grid with one header
    // row, a two-level tree, two tabs, scroll range 0..10 and a three-row virtual report.
    bool OnInitDialog() override
    {
        CDialog::OnInitDialog();
        auto* type = static_cast<CComboBox*>(GetDlgItem(kType));
        type->AddString("Pole Vault");
        type->AddString("High Jump");
        type->AddString("Long Jump");
        // Index 2 is "Long Jump", the last of the three entries; the arrow test starts from here.
        type->SetCurSel(2);
        auto* list = static_cast<CListBox*>(GetDlgItem(kList));
        list->AddString("one");
        list->AddString("two");
        auto* multi = static_cast<CListBox*>(GetDlgItem(kMulti));
        for (const char* s : {"a", "b", "c"})
            multi->AddString(s);
        // The grid has two rows and the first is fixed as a header, so row 1 is the only row a
        // click can select.
        m_grid.SetRowCount(2);
        m_grid.SetColumnCount(3);
        m_grid.SetFixedRowCount(1);
        m_grid.SetItemText(0, 0, "#");
        m_grid.SetItemText(0, 1, "Mark");
        m_grid.SetItemText(0, 2, "Wind");
        for (int c = 0; c < 3; ++c)
            m_grid.SetItemData(1, c, static_cast<LPARAM>(0x80000000u | 0));
        m_grid.SetColumnWidth(0, 20);
        m_grid.SetColumnWidth(1, 50);
        m_grid.SetColumnWidth(2, 40);
        // The set widths total 20 + 50 + 40 = 110. ExpandColumnsToFit widens the columns until the
        // virtual width equals the grid's client width, which the list test checks.
        m_grid.ExpandColumnsToFit();
        // "Round 1" is a child of "Event 1"; the tree test selects it by its text.
        HTREEITEM ev = m_tree.InsertItem("Event 1");
        m_tree.InsertItem("Round 1", ev);
        auto* tab = static_cast<CTabCtrl*>(GetDlgItem(kTab));
        tab->InsertItem(0, "Database");
        tab->InsertItem(1, "General");
        auto* scroll = static_cast<CScrollBar*>(GetDlgItem(kScroll));
        scroll->SetScrollRange(0, 10);
        auto* report = static_cast<CListCtrl*>(GetDlgItem(kReport));
        report->InsertColumn(0, "Name");
        // With LVS_OWNERDATA the report holds only a count of three. Its texts come from
        // OnDispInfo whenever they are asked for.
        report->SetItemCount(3);
        m_iconButton.SetIcon(256);
        // The icon and background colour are only stored here; the list test reads them back.
        m_iconButton.SetColor(CButtonST::BTNST_COLOR_BK_IN, RGB(0, 255, 0));
        return true;
    }

    // SB_LINEUP raises the position by one and SB_LINEDOWN lowers it, so two line-up scrolls from
    // 0 leave 2. Every other code is ignored.
    void OnVScroll(UINT code, UINT, CWnd* bar) override
    {
        auto* sb = static_cast<CScrollBar*>(bar);
        if (code == SB_LINEUP)
            sb->SetScrollPos(sb->GetScrollPos() + 1);
        else if (code == SB_LINEDOWN)
            sb->SetScrollPos(sb->GetScrollPos() - 1);
    }

    // Counts the click, then copies the controls into the members. This is how the data-exchange
    // test sees the typed and clicked values.
    void OnFind()
    {
        ++finds;
        UpdateData(true);
    }
    void OnTypeChanged() { typeChanges++; }
    void OnNameChanged() { nameChanges++; }
    // A click on either units radio refreshes every bound member, m_units included.
    void OnUnits() { UpdateData(true); }
    // The icon button's only effect is a progress position of 40, which the list test looks for.
    void OnIconButton() { static_cast<CProgressCtrl*>(GetDlgItem(kProgress))->SetPos(40); }
    // Every click is recorded, including one on the fixed header row; whether the selection moves
    // is left to the grid.
    void OnGridClick(NMHDR* hdr, LRESULT*)
    {
        auto* nm = reinterpret_cast<NM_GRIDVIEW*>(hdr);
        clickedRow = nm->iRow;
        clickedCol = nm->iColumn;
    }
    void OnTreeSel(NMHDR* hdr, LRESULT*)
    {
        auto* nm = reinterpret_cast<NMTREEVIEW*>(hdr);
        // Reads the text of the newly selected item through the bound tree.
        treeText = m_tree.GetItemText(nm->itemNew.hItem);
    }
    // Takes the tab index from the control itself, not from the notification.
    void OnTab(NMHDR*, LRESULT*) { tab = static_cast<CTabCtrl*>(GetDlgItem(kTab))->GetCurSel(); }
    // Builds each report cell's text from its row and column, so item 2, column 0 reads "row 2 col
    // 0".
    void OnDispInfo(NMHDR* hdr, LRESULT*)
    {
        auto* info = reinterpret_cast<NMLVDISPINFO*>(hdr);
        info->item.text = CString::Formatted("row %d col %d", info->item.iItem, info->item.iSubItem);
    }
    void OnMulti() { multiChanges++; }

    CGridCtrl m_grid;
    CButtonST m_iconButton;
    CTreeCtrl m_tree;
    // Starts as "start", m_units 1 (English) and m_wind 0 (Wind unchecked), which the controls
    // show after Create.
    CString m_name = "start";
    int m_units = 1;
    int m_wind = 0;
    int finds = 0, typeChanges = 0, nameChanges = 0, multiChanges = 0;
    // -1 means that no grid click or tab change has been reported yet.
    int clickedRow = -1, clickedCol = -1, tab = -1;
    CString treeText;
};

// Every test in this fixture has the demo template registered before it makes its dialog.
class DialogTest : public vxtest::HeadlessTest {
protected:
    DialogTest() { RegisterDemo(); }
};

TEST_F(DialogTest, ControlsArePlacedFromTheTableInDialogUnits)
{
    CDemoDlg dlg;
    ASSERT_TRUE(dlg.Create(kDemo));
    // 4 horizontal units are 6 pixels, 8 vertical units 13 pixels.
    EXPECT_EQ(dlg.GetDlgItem(kName)->PlaceInParent(), CRect(135, 23, 210, 46));
    // The group box at 7, 3, 285 by 148 units gives 7 × 1.5 = 10.5 → 11, 3 × 13 / 8 ≈ 4.9 → 5, 292
    // × 1.5 = 438 and 151 × 13 / 8 ≈ 245.4 → 245: each edge is rounded to the nearest pixel.
    EXPECT_EQ(dlg.GetDlgItem(kGroup)->PlaceInParent(), CRect(11, 5, 438, 245));
    CRect client;
    dlg.GetClientRect(&client);
    // 400 by 300 units make 600 by 487.5 pixels, and the height is rounded to 488.
    EXPECT_EQ(client, CRect(0, 0, 600, 488));
    EXPECT_EQ(dlg.GetWindowText(), "Demo");
    EXPECT_EQ(dlg.GetFont()->Log().lfFaceName, "Tahoma");
    EXPECT_TRUE(dlg.IsWindowVisible());
}

TEST_F(DialogTest, DataExchangeFillsControlsAndReadsThemBack)
{
    CDemoDlg dlg;
    ASSERT_TRUE(dlg.Create(kDemo));
    EXPECT_EQ(dlg.GetDlgItemText(kName), "start");
    EXPECT_EQ(dlg.IsDlgButtonChecked(kEnglish), BST_CHECKED);
    EXPECT_EQ(dlg.IsDlgButtonChecked(kMetric), BST_UNCHECKED);
    // Bound members are the controls themselves.
    EXPECT_EQ(dlg.GetDlgItem(kGrid), &dlg.m_grid);

    // Each rig action returns false when the rig refuses it, so the ASSERTs stop the test before
    // the member checks.
    ASSERT_TRUE(ui.Type(&dlg, kName, "Smith"));
    ASSERT_TRUE(ui.Click(&dlg, kMetric));
    ASSERT_TRUE(ui.Click(&dlg, kCheck));
    // Find's UpdateData(true) copies the typed name, the Metric choice and the Wind check into the
    // members; the Metric click had already re-read them through OnUnits.
    ASSERT_TRUE(ui.Click(&dlg, kFind));
    EXPECT_EQ(dlg.finds, 1);
    EXPECT_EQ(dlg.m_name, "Smith");
    EXPECT_EQ(dlg.m_units, 0);
    EXPECT_EQ(dlg.m_wind, 1);
    EXPECT_EQ(dlg.IsDlgButtonChecked(kEnglish), BST_UNCHECKED);
    // More than one change notification for the typed text is allowed.
    EXPECT_GE(dlg.nameChanges, 1);
}

TEST_F(DialogTest, ListsGridTreeTabScrollAndButtonsReportToTheDialog)
{
    CDemoDlg dlg;
    ASSERT_TRUE(dlg.Create(kDemo));

    // SelectText chooses by entry text. "High Jump" is index 1, and one CBN_SELCHANGE reaches
    // OnTypeChanged.
    ASSERT_TRUE(ui.SelectText(&dlg, kType, "High Jump"));
    auto* type = static_cast<CComboBox*>(dlg.GetDlgItem(kType));
    EXPECT_EQ(type->GetCurSel(), 1);
    EXPECT_EQ(type->GetWindowText(), "High Jump");
    EXPECT_EQ(dlg.typeChanges, 1);

    ASSERT_TRUE(ui.Select(&dlg, kList, 1));
    EXPECT_EQ(static_cast<CListBox*>(dlg.GetDlgItem(kList))->GetCurSel(), 1);

    auto* multi = static_cast<CListBox*>(dlg.GetDlgItem(kMulti));
    // Select makes row 0 the selection, and ToggleSelect adds row 2 in this extended-selection
    // list. Each raises LBN_SELCHANGE, which gives two changes.
    ASSERT_TRUE(ui.Select(&dlg, kMulti, 0));
    ASSERT_TRUE(ui.ToggleSelect(&dlg, kMulti, 2));
    EXPECT_EQ(multi->SelectedIndexes(), (std::vector<int>{0, 2}));
    EXPECT_EQ(multi->GetSelCount(), 2);
    EXPECT_EQ(dlg.multiChanges, 2);

    // Row 1, column 2 is a body cell, so it becomes both the whole selection and the focus cell.
    ASSERT_TRUE(ui.ClickCell(&dlg, kGrid, 1, 2));
    EXPECT_EQ(dlg.clickedRow, 1);
    EXPECT_EQ(dlg.clickedCol, 2);
    EXPECT_EQ(dlg.m_grid.GetSelectedCellRange(), CCellRange(1, 2, 1, 2));
    EXPECT_EQ(dlg.m_grid.GetFocusCell(), CCellID(1, 2));
    // The click leaves the cell's item data from OnInitDialog as it was.
    EXPECT_EQ(static_cast<uint32_t>(dlg.m_grid.GetItemData(1, 2)), 0x80000000u);
    // The header row is fixed: a click there is told but selects nothing.
    ASSERT_TRUE(ui.ClickCell(&dlg, kGrid, 0, 1));
    EXPECT_EQ(dlg.clickedRow, 0);
    EXPECT_EQ(dlg.m_grid.GetSelectedCellRange(), CCellRange(1, 2, 1, 2));
    // The columns fill the grid's width.
    CRect rc;
    dlg.m_grid.GetClientRect(&rc);
    EXPECT_EQ(dlg.m_grid.GetVirtualWidth(), rc.Width());

    ASSERT_TRUE(ui.SelectTreeItem(&dlg, kTree, "Round 1"));
    EXPECT_EQ(dlg.treeText, "Round 1");

    ASSERT_TRUE(ui.Select(&dlg, kTab, 1));
    EXPECT_EQ(dlg.tab, 1);

    ASSERT_TRUE(ui.Scroll(&dlg, kScroll, SB_LINEUP));
    ASSERT_TRUE(ui.Scroll(&dlg, kScroll, SB_LINEUP));
    // Starting from 0, two line-up scrolls through OnVScroll leave 2.
    EXPECT_EQ(static_cast<CScrollBar*>(dlg.GetDlgItem(kScroll))->GetScrollPos(), 2);

    ASSERT_TRUE(ui.Click(&dlg, kIconBtn));
    EXPECT_EQ(static_cast<CProgressCtrl*>(dlg.GetDlgItem(kProgress))->GetPos(), 40);
    EXPECT_EQ(dlg.m_iconButton.GetIcon(), 256);
    EXPECT_EQ(dlg.m_iconButton.GetColor(CButtonST::BTNST_COLOR_BK_IN), RGB(0, 255, 0));
    EXPECT_EQ(static_cast<CStatic*>(dlg.GetDlgItem(kIcon))->GetIcon(), 253);

    auto* report = static_cast<CListCtrl*>(dlg.GetDlgItem(kReport));
    EXPECT_EQ(report->GetItemCount(), 3);
    // The control stores no text, so this text comes from OnDispInfo.
    EXPECT_EQ(report->GetItemText(2, 0), "row 2 col 0");
    ASSERT_TRUE(ui.Select(&dlg, kReport, 1));
    // Searching from -1 with LVNI_SELECTED finds the first selected row.
    EXPECT_EQ(report->GetNextItem(-1, LVNI_SELECTED), 1);
}

TEST_F(DialogTest, HiddenOrDisabledControlsRefuseInput)
{
    CDemoDlg dlg;
    ASSERT_TRUE(dlg.Create(kDemo));
    std::vector<std::string> failures;
    // Collects the rig's failure reports instead of failing the test, so each refused click can be
    // counted.
    ui.SetFailureHandler([&](const std::string& f) { failures.push_back(f); });
    dlg.GetDlgItem(kFind)->ShowWindow(SW_HIDE);
    // A hidden Find button is refused: Click returns false and one failure is reported.
    EXPECT_FALSE(ui.Click(&dlg, kFind));
    dlg.GetDlgItem(kFind)->ShowWindow(SW_SHOW);
    dlg.GetDlgItem(kFind)->EnableWindow(false);
    // Shown again but disabled, Find is refused the same way. OnFind never runs, so finds stays 0.
    EXPECT_FALSE(ui.Click(&dlg, kFind));
    EXPECT_EQ(dlg.finds, 0);
    EXPECT_EQ(failures.size(), 2u);
    EXPECT_FALSE(dlg.GetDlgItem(kFind)->IsWindowEnabled());
}

TEST_F(DialogTest, ClickAtAPointHitsTheControlPlacedThere)
{
    CDemoDlg dlg;
    ASSERT_TRUE(dlg.Create(kDemo));
    CRect r = dlg.GetDlgItem(kFind)->PlaceInParent();
    // Three pixels in from the Find button's top-left corner lies inside it, so the click reaches
    // Find.
    ASSERT_TRUE(ui.ClickAt(&dlg, CPoint(r.left + 3, r.top + 3)));
    EXPECT_EQ(dlg.finds, 1);
}

TEST_F(DialogTest, PictureControlReadsBmpAndJpegHeaders)
{
    // 2 x 3 pixel, 24-bit BMP header (the pixels do not matter to the probe).
    std::vector<uint8_t> bmp(54 + 24, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    bmp[14] = 40;
    bmp[18] = 2;
    bmp[22] = 3;
    bmp[28] = 24;
    CPictureCtrl::Format f;
    int w = 0, h = 0;
    ASSERT_TRUE(CPictureCtrl::Probe(bmp, f, w, h));
    EXPECT_EQ(f, CPictureCtrl::Format::Bmp);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 3);
    // JPEG: SOI, an APP0 segment, then SOF0 with height 480 and width 640.
    std::vector<uint8_t> jpg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0x00, 0x00, 0xFF, 0xC0, 0x00, 0x0B,
                                0x08, 0x01, 0xE0, 0x02, 0x80, 0x01, 0x01, 0x11, 0x00};
    ASSERT_TRUE(CPictureCtrl::Probe(jpg, f, w, h));
    EXPECT_EQ(f, CPictureCtrl::Format::Jpeg);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    // Four bytes of a GIF signature are not a format Probe accepts, so it returns false.
    std::vector<uint8_t> junk = {'G', 'I', 'F', '8'};
    EXPECT_FALSE(CPictureCtrl::Probe(junk, f, w, h));
    CPictureCtrl pic;
    // Loading a file that does not exist fails and leaves the control with no picture.
    EXPECT_FALSE(pic.Load("/nonexistent/picture.jpg"));
    EXPECT_FALSE(pic.HasPicture());
}

// Up and Down (Left and Right too) on a focused drop-down list step its choice and tell the
// dialog as a choice with the mouse does; at either end nothing changes. The focus stays put.
TEST_F(DialogTest, ArrowsStepAFocusedDropDownList)
{
    CDemoDlg dlg;
    ASSERT_TRUE(dlg.Create(kDemo));
    auto* type = static_cast<CComboBox*>(dlg.GetDlgItem(kType));
    // The arrow keys act on the focused control, so the combo must hold the focus.
    type->SetFocus();
    struct Step {
        UINT key;
        int chosen; // starts at 2 (of 0..2)
        int changes;
    };
    // Each row gives the key, the index it should leave and the change count so far. Up twice from
    // 2 reaches 0, and a third Up at 0 changes nothing and sends no notification. Down and Right
    // step to 2, Down at 2 does nothing, and Left goes back to 1.
    const Step steps[] = {
        {VK_UP, 1, 1}, {VK_UP, 0, 2}, {VK_UP, 0, 2}, {VK_DOWN, 1, 3}, {VK_RIGHT, 2, 4},
        {VK_DOWN, 2, 4}, {VK_LEFT, 1, 5},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key);
        ui.PressKey(&dlg, s.key);
        EXPECT_EQ(type->GetCurSel(), s.chosen);
        EXPECT_EQ(dlg.typeChanges, s.changes);
        // The focus stays on the combo after every step.
        EXPECT_EQ(app.Focus(), type);
    }
    // The steps end on index 1, so its entry's text is shown.
    EXPECT_EQ(type->GetWindowText(), "High Jump");
    // With nothing chosen yet, the first step takes the first entry.
    type->SetCurSel(-1);
    // With nothing chosen (-1), Down takes index 0.
    ui.PressKey(&dlg, VK_DOWN);
    EXPECT_EQ(type->GetCurSel(), 0);
}

// Ids for the tab-sheet dialog and its two page templates. Both pages use the same control ids, so
// either page's controls are found by the same id.
enum : int {
    kSheet = 9002,
    kPageA = 9003,
    kPageB = 9004,
    kStrip = 120,
    kFirst = 121,
    kSecond = 122,
    kChoice = 123,
    kHidden = 124,
    kGreyed = 125,
    kCaption = 126,
};

// A dialog holding two pages under a tab strip, the pages right after the strip in window order.
class CSheetDlg : public CDialog {
public:
    CSheetDlg() : CDialog(kSheet) {}
    // Page A is shown and page B hidden, so only A's controls take part in the Tab walk until the
    // test swaps them.
    bool OnInitDialog() override
    {
        CDialog::OnInitDialog();
        CWnd* strip = GetDlgItem(kStrip);
        for (CDialog* page : {&m_b, &m_a}) {
            // CreateChild makes the page from its own template as a child of this dialog.
            page->CreateChild(page == &m_a ? kPageA : kPageB, this);
            page->SetWindowPosAfter(strip);
            page->ShowWindow(page == &m_a ? SW_SHOW : SW_HIDE);
        }
        return true;
    }
    CDialog m_a, m_b;
};

// Registers the sheet template and both page templates.
void RegisterSheet()
{
    DialogTemplate sheet;
    sheet.id = kSheet;
    sheet.cx = 200;
    sheet.cy = 150;
    sheet.items = {{kStrip, WndKind::Tab, "", 5, 5, 190, 120, WS_TABSTOP},
                   {IDOK, WndKind::PushButton, "OK", 90, 130, 50, 14, WS_TABSTOP},
                   {IDCANCEL, WndKind::PushButton, "Cancel", 145, 130, 50, 14, WS_TABSTOP}};
    CResources::AddDialog(sheet);
    for (int id : {kPageA, kPageB}) {
        DialogTemplate page;
        page.id = id;
        // At 10, 20 units and 180 by 100 the page ends at 190, 120, inside the strip's rectangle
        // of 5, 5 to 195, 125.
        page.x = 10;
        page.y = 20;
        page.cx = 180;
        page.cy = 100;
        // Only kFirst, kSecond and kChoice are Tab stops the walk can reach. The static has no tab
        // stop, and the flags below make kHidden hidden and kGreyed disabled.
        page.items = {{kCaption, WndKind::Static, "Name:", 5, 5, 40, 10},
                      {kFirst, WndKind::Edit, "", 50, 5, 60, 12, WS_TABSTOP},
                      {kHidden, WndKind::Edit, "", 50, 20, 60, 12, WS_TABSTOP},
                      {kSecond, WndKind::CheckBox, "Wind", 5, 35, 60, 12, WS_TABSTOP},
                      {kGreyed, WndKind::Edit, "", 50, 50, 60, 12, WS_TABSTOP},
                      {kChoice, WndKind::ComboBox, "", 5, 65, 80, 50, WS_TABSTOP}};
        // Row 2 is kHidden and row 4 is kGreyed.
        page.items[2].hidden = true;
        page.items[4].disabled = true;
        CResources::AddDialog(page);
    }
}

// Tab walks the strip, then the shown page's controls in their order (hidden, disabled and plain
// texts left out), then the dialog's buttons, and round again; Shift+Tab walks back. Another page
// shown puts its controls in the walk instead.
TEST_F(DialogTest, TabWalksTheControlsOfTheShownPageWithTheDialogsOwn)
{
    // The fixture registers only the demo template, so the sheet templates are registered here.
    RegisterSheet();
    CSheetDlg dlg;
    ASSERT_TRUE(dlg.Create(kSheet));
    CWnd* strip = dlg.GetDlgItem(kStrip);
    // Once the dialog is made, the strip holds the focus as the sheet's first tab stop.
    EXPECT_EQ(app.Focus(), strip);
    // Presses Tab six times with the given modifiers and records the focus after each press. There
    // are six stops (strip, three page controls, OK and Cancel), so one walk ends back on the
    // strip.
    auto walk = [&](unsigned mods) {
        std::vector<CWnd*> seen;
        for (int i = 0; i < 6; ++i) {
            ui.PressKey(&dlg, VK_TAB, mods);
            seen.push_back(app.Focus());
        }
        return seen;
    };
    CWnd* ok = dlg.GetDlgItem(IDOK);
    CWnd* cancel = dlg.GetDlgItem(IDCANCEL);
    CDialog& a = dlg.m_a;
    // Forward from the strip the walk goes through A's three stops, then the two buttons, then
    // back to the strip.
    EXPECT_EQ(walk(0), (std::vector<CWnd*>{a.GetDlgItem(kFirst), a.GetDlgItem(kSecond), a.GetDlgItem(kChoice), ok,
                                           cancel, strip}));
    EXPECT_EQ(walk(1), (std::vector<CWnd*>{cancel, ok, a.GetDlgItem(kChoice), a.GetDlgItem(kSecond),
                                           a.GetDlgItem(kFirst), strip}));
    // Keys in a page's control still reach the dialog: Up on the page's list steps it.
    auto* choice = static_cast<CComboBox*>(a.GetDlgItem(kChoice));
    choice->AddString("one");
    choice->AddString("two");
    choice->SetCurSel(0);
    choice->SetFocus();
    // The key is sent to the sheet dialog yet reaches the page's focused combo, which steps from 0
    // to 1.
    ui.PressKey(&dlg, VK_DOWN);
    EXPECT_EQ(choice->GetCurSel(), 1);
    EXPECT_EQ(app.Focus(), choice);

    // After the swap, B's first edit follows the strip in the walk in place of A's.
    a.ShowWindow(SW_HIDE);
    dlg.m_b.ShowWindow(SW_SHOW);
    strip->SetFocus();
    ui.PressKey(&dlg, VK_TAB);
    EXPECT_EQ(app.Focus(), dlg.m_b.GetDlgItem(kFirst));
}

enum : int {
    kRadios = 9005,
    kOff = 130,
    kManual = 131,
    kAuto = 132,
    kBoard = 133,
    kPaging = 134,
    kSingle = 135,
    kDouble = 136,
};

// Two groups of radio buttons, each started by a control with the group style: the first with
// its middle button checked, the second with none checked. Every click on a radio is counted.
class CRadiosDlg : public CDialog {
public:
    // Builds its template in the constructor and hands it over with SetTemplate, without
    // registering it. WS_GROUP starts a group at kOff, kBoard, kSingle and IDOK, so Off, Manual
    // and Auto form one radio group, and Single and Double form another.
    CRadiosDlg() : CDialog(kRadios)
    {
        DialogTemplate t;
        t.id = kRadios;
        t.cx = 200;
        t.cy = 120;
        t.items = {{kOff, WndKind::RadioButton, "Off", 5, 5, 50, 10, WS_GROUP | WS_TABSTOP},
                   {kManual, WndKind::RadioButton, "Manual", 60, 5, 50, 10},
                   {kAuto, WndKind::RadioButton, "Auto", 115, 5, 50, 10},
                   {kBoard, WndKind::Edit, "", 5, 20, 80, 12, WS_GROUP | WS_TABSTOP},
                   {kPaging, WndKind::CheckBox, "Paging", 5, 35, 80, 10, WS_TABSTOP},
                   {kSingle, WndKind::RadioButton, "Single", 5, 50, 50, 10, WS_GROUP | WS_TABSTOP},
                   {kDouble, WndKind::RadioButton, "Double", 60, 50, 50, 10},
                   {IDOK, WndKind::PushButton, "OK", 75, 100, 50, 14, WS_GROUP | WS_TABSTOP}};
        SetTemplate(t);
    }
    bool OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // Manual is checked here, after the base call, and the test expects the first focus on it
        // rather than on kOff.
        CheckDlgButton(kManual, BST_CHECKED);
        return true;
    }
    bool OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // Any id from kOff to kDouble is recorded, and that range also covers the edit and the
        // check box between the groups. The command is then passed to the base class, so normal
        // handling still runs.
        if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) >= kOff && LOWORD(wParam) <= kDouble)
            clicks.push_back(LOWORD(wParam));
        return CDialog::OnCommand(wParam, lParam);
    }
    std::vector<int> clicks;
};

// A group of radio buttons is one Tab stop: the dialog's first focus and Tab from either side go
// to its checked button (its first when none is checked); the arrows move within the group, round
// from end to end past hidden buttons, and check the button they reach with a click's notification.
TEST_F(DialogTest, ARadioGroupIsOneTabStopAndTheArrowsChooseWithinIt)
{
    CRadiosDlg dlg;
    ASSERT_TRUE(dlg.Create(kRadios));
    // Returns the id of the focused control, or -1 when nothing has the focus.
    auto id = [&] { return app.Focus() ? app.Focus()->GetDlgCtrlID() : -1; };
    EXPECT_EQ(id(), kManual) << "the first focus is not on the checked button";
    struct Step {
        UINT key;
        unsigned mods;
        int focused;
        std::vector<int> clicks; // all so far
    };
    // Tab stops on Manual, the checked button of its group, and on Single, the first button of a
    // group with none checked. The arrows move and wrap within a group, each adding one click:
    // Down goes Manual→Auto, Right wraps Auto→Off, Up wraps Off→Auto and Left goes Auto→Manual.
    // Down from Single then checks Double, so Shift+Tab later returns to Double.
    const Step steps[] = {
        {VK_TAB, 0, kBoard, {}},
        {VK_TAB, 0, kPaging, {}},
        {VK_TAB, 0, kSingle, {}},
        {VK_TAB, 0, IDOK, {}},
        {VK_TAB, 0, kManual, {}},
        {VK_TAB, 1, IDOK, {}},
        {VK_TAB, 1, kSingle, {}},
        {VK_TAB, 1, kPaging, {}},
        {VK_TAB, 1, kBoard, {}},
        {VK_TAB, 1, kManual, {}},
        {VK_DOWN, 0, kAuto, {kAuto}},
        {VK_RIGHT, 0, kOff, {kAuto, kOff}},
        {VK_UP, 0, kAuto, {kAuto, kOff, kAuto}},
        {VK_LEFT, 0, kManual, {kAuto, kOff, kAuto, kManual}},
        {VK_TAB, 0, kBoard, {kAuto, kOff, kAuto, kManual}},
        {VK_TAB, 1, kManual, {kAuto, kOff, kAuto, kManual}},
        {VK_TAB, 1, IDOK, {kAuto, kOff, kAuto, kManual}},
        {VK_TAB, 1, kSingle, {kAuto, kOff, kAuto, kManual}},
        {VK_DOWN, 0, kDouble, {kAuto, kOff, kAuto, kManual, kDouble}},
        {VK_TAB, 0, IDOK, {kAuto, kOff, kAuto, kManual, kDouble}},
        {VK_TAB, 1, kDouble, {kAuto, kOff, kAuto, kManual, kDouble}},
    };
    for (const Step& s : steps) {
        // Names the key, any Shift and the expected focus, so a failing step can be found.
        SCOPED_TRACE(testing::Message() << (s.mods ? "Shift+" : "") << s.key << " to " << s.focused);
        ui.PressKey(&dlg, s.key, s.mods);
        EXPECT_EQ(id(), s.focused);
        EXPECT_EQ(dlg.clicks, s.clicks);
        // Tab only moves the focus (into a group with none checked too); an arrow checks.
        if (s.key != VK_TAB) {
            EXPECT_EQ(dlg.IsDlgButtonChecked(s.focused), BST_CHECKED);
        } else if (s.focused == kSingle) {
            EXPECT_EQ(dlg.IsDlgButtonChecked(kSingle), BST_UNCHECKED);
        }
    }
    // After the last arrow in the first group, Manual is its checked button.
    EXPECT_EQ(dlg.IsDlgButtonChecked(kManual), BST_CHECKED);
    // The two checked states add up to BST_UNCHECKED only when Off and Auto are both unchecked.
    EXPECT_EQ(dlg.IsDlgButtonChecked(kOff) + dlg.IsDlgButtonChecked(kAuto), BST_UNCHECKED);
    EXPECT_EQ(dlg.IsDlgButtonChecked(kSingle), BST_UNCHECKED);

    // A hidden button is passed over; a group with one button left keeps it.
    dlg.GetDlgItem(kAuto)->ShowWindow(SW_HIDE);
    dlg.GetDlgItem(kManual)->SetFocus();
    // Down from Manual passes the hidden Auto and wraps to Off, checking it.
    ui.PressKey(&dlg, VK_DOWN);
    EXPECT_EQ(id(), kOff);
    EXPECT_EQ(dlg.IsDlgButtonChecked(kOff), BST_CHECKED);
    dlg.GetDlgItem(kManual)->ShowWindow(SW_HIDE);
    const size_t before = dlg.clicks.size();
    // With Auto and Manual hidden only Off is left, so Up keeps the focus there and sends no
    // click.
    ui.PressKey(&dlg, VK_UP);
    EXPECT_EQ(id(), kOff);
    EXPECT_EQ(dlg.clicks.size(), before);
}

} // namespace
