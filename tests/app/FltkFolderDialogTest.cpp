// The folder chooser as a real window on a virtual X server: the folder it opens on is selected
// and scrolled into the tree's view, however deep and far down the list it lies.
#include <filesystem>

#include <gtest/gtest.h>

#include "app/CFolderDialog.h"
#include "foundation/BuiltInDefaults.h"
#include "foundation/KRNode.h"
#include "platform/CWinApp.h"
#include "platform/fltk/FltkBackend.h"
#include "tests/support/TestFiles.h"
#include "tests/support/XvfbDisplay.h"

// The toolkit's headers come last: X11 defines macros (None) that our names use.
#include "tests/support/FltkTestWindows.h"
#include <FL/Fl.H>
#include <FL/Fl_Tree.H>

namespace {

namespace fs = std::filesystem;
using vxtest::OnScreen;

CFolderBrowserDlg* OpenBrowser()
{
    for (CWnd* top : CWinApp::Current()->TopLevelWindows())
        if (top->Kind() == WndKind::Dialog && static_cast<CDialog*>(top)->TemplateId() == CFolderDialog::IDD &&
            top->GetShownFlag())
            return static_cast<CFolderBrowserDlg*>(top);
    return nullptr;
}

// The colour the tree fills a selected row with.
bool SelectionFill(uint32_t rgb, Fl_Color colour)
{
    unsigned char r = 0, g = 0, b = 0;
    Fl::get_color(colour, r, g, b);
    return std::abs(static_cast<int>((rgb >> 16) & 0xFF) - r) < 8 &&
           std::abs(static_cast<int>((rgb >> 8) & 0xFF) - g) < 8 && std::abs(static_cast<int>(rgb & 0xFF) - b) < 8;
}

TEST(FltkFolderDialog, TheInitialFolderIsSelectedAndInView)
{
    VX_SCREEN(x, 1024, 768);
    KRRegisterTypes();
    ConfigRoot = new KRegistry(DefaultConfigLines());
    // A long list of clubs deep below the temporary folder; the last but one is the start.
    vxtest::TempDir dir;
    for (int i = 0; i < 80; ++i)
        fs::create_directories(dir / "meets" / "2024" / "clubs" / ("club" + std::to_string(100 + i)));
    const CString start = CString::FromUtf8(fs::canonical(dir / "meets" / "2024" / "clubs" / "club178").string());
    {
        CWinApp app;
        CFltkBackend backend;
        struct Seen {
            CString selected;
            int selectedRows = -1;
            int treeArea = 0;
        } seen;
        vxtest::ModalScript script;
        script.ready = [] { return OpenBrowser() != nullptr; };
        script.run = [&] {
            CFolderBrowserDlg* browser = OpenBrowser();
            CFltkBackend::Flush();
            seen.selected = browser->SelectedPath();
            CWnd* treeWnd = browser->GetDlgItem(CFolderDialog::IDC_TREE);
            auto* tree = dynamic_cast<Fl_Tree*>(vxtest::WidgetOf(treeWnd));
            const vxtest::XvfbDisplay::Image shot = vxtest::Shoot(x, "folder_dialog_deep.ppm");
            if (tree && !shot.rgb.empty()) {
                CRect r = OnScreen(browser, treeWnd);
                seen.treeArea = r.Width() * r.Height();
                const Fl_Color fill = tree->selection_color();
                seen.selectedRows = shot.Count(r.left, r.top, r.right, r.bottom,
                                               [fill](uint32_t p) { return SelectionFill(p, fill); });
            }
            browser->EndDialog(IDCANCEL);
        };
        script.Arm();
        CFolderDialog dlg(CString("Select the input folder"), &start, nullptr, 0x51);
        EXPECT_EQ(dlg.DoModal(), -1);
        ASSERT_TRUE(script.ran);
        EXPECT_EQ(seen.selected, start);
        // The selected row is drawn inside the tree: a band of the selection's fill.
        EXPECT_GT(seen.selectedRows, 300) << "the selected folder is out of view";
        EXPECT_LT(seen.selectedRows, seen.treeArea / 4);
    }
    delete ConfigRoot;
    ConfigRoot = nullptr;
    KRUnregisterTypes();
}

} // namespace
