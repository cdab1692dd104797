// The help viewer: names of the pages, only existing pages shown, Previous and Next follow the
// neighbouring pages, the missing folder, the layout on resize, and the pictures the build draws.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "links/CSetupTacheonHelpDlg.h"
#include "tests/links/lasersetup/LaserSetupFixture.h"

namespace {

namespace fs = std::filesystem;

// Drives the help viewer dialog against pictures copied into a per-test Help folder and checks
// which pages it finds, which one it shows, and how its buttons and layout react. AddPicture fills
// that folder from the built program's Help folder at BuiltHelp. Run opens the viewer modally and
// hands the open dialog to a script registered with ui.ExpectDialog. Shown and Enabled read the
// result back inside that script. The built pictures are both the copy sources and the subject of
// the last test, which needs no fixture.
const fs::path BuiltHelp = fs::path(VX_PROGRAM_DIR) / "Help";

class SetupHelp : public vxtest::LaserSetupFixture {
protected:
    // The folder the viewer searches in these tests: when it is removed, the viewer gives the
    // no-files alert, so pictures must be placed here to be found.
    fs::path HelpDir() { return m_dir / "bin" / "Help"; }
    // A real picture under the given name in the test's program folder.
    void AddPicture(const std::string& name, const std::string& source = "Discus_01.jpg")
    {
        // Recreated on each call, because a test may have removed the whole folder with remove_all
        // before adding files.
        fs::create_directories(HelpDir());
        // The content always comes from a built picture (Discus_01.jpg unless another is given),
        // so only the target name decides which page the viewer takes it for. For example,
        // AddPicture("Hammer_01.jpg") makes a Hammer page that holds a discus image. Without
        // overwrite_existing, copy_file would throw when a looped test reuses a name.
        fs::copy_file(BuiltHelp / source, HelpDir() / name, fs::copy_options::overwrite_existing);
    }
    // Opens the viewer for event 0 and round 0 of the fixture's document and returns what DoModal
    // returns. The script is registered before DoModal so that it runs on the open dialog. It must
    // close the dialog, and every test that calls Run does so with Close.
    intptr_t Run(std::function<void(CSetupTacheonHelpDlg&)> script)
    {
        CSetupTacheonHelpDlg dlg;
        dlg.m_pDoc = &doc;
        dlg.m_event = 0;
        dlg.m_round = 0;
        ui.ExpectDialog(CSetupTacheonHelpDlg::IDD,
                        [&](CDialog& d) { script(static_cast<CSetupTacheonHelpDlg&>(d)); });
        return dlg.DoModal();
    }
    static bool Enabled(CDialog& dlg, int id) { return dlg.GetDlgItem(id)->IsWindowEnabled(); }
    static std::string Shown(CSetupTacheonHelpDlg& dlg)
    {
        // Only the file name of the loaded picture is returned, so checks don't depend on the test
        // folder. The name keeps the case it has on disk, for example "LONGTRIPLE_01.JPG".
        return fs::path(dlg.m_picture.Path().ToUtf8()).filename().string();
    }
};

// Long jump and triple jump share the LongTriple pictures, and event kinds with no pictures get an
// empty base name.
TEST_F(SetupHelp, BaseNamesAndPageNames)
{
    const struct {
        uint32_t code;
        const char* base;
    } cases[] = {{EventLongJump, "LongTriple"}, {EventTripleJump, "LongTriple"}, {EventDiscusThrow, "Discus"},
                 {EventHammerThrow, "Hammer"},  {EventJavelinThrow, "Javelin"},  {EventShotPut, "Shotput"},
                 {EventWeightThrow, "Weight"},  {EventHighJump, ""},             {EventPoleVault, ""},
                 {EventOtherThrow, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(CSetupTacheonHelpDlg::BaseName(c.code).ToUtf8(), c.base) << std::hex << c.code;
    // Page numbers are padded to two digits but never cut: 0 gives "_00", 1 gives "_01" and 100
    // gives "_100".
    EXPECT_EQ(CSetupTacheonHelpDlg::PageFileName(u"Discus", 1), CString(u"Discus_01.jpg"));
    EXPECT_EQ(CSetupTacheonHelpDlg::PageFileName(u"Discus", 0), CString(u"Discus_00.jpg"));
    EXPECT_EQ(CSetupTacheonHelpDlg::PageFileName(u"Weight", 12), CString(u"Weight_12.jpg"));
    EXPECT_EQ(CSetupTacheonHelpDlg::PageFileName(u"Hammer", 100), CString(u"Hammer_100.jpg"));
    // An empty base still yields a name; the high-jump test depends on this one.
    EXPECT_EQ(CSetupTacheonHelpDlg::PageFileName(u"", 1), CString(u"_01.jpg"));
}

TEST_F(SetupHelp, PagesForwardAndBack)
{
    SetEventType(EventDiscusThrow);
    AddPicture("Discus_01.jpg");
    AddPicture("Discus_02.jpg", "Discus_02.jpg");
    // A Hammer page sits next to the two Discus pages, and the Discus viewer must not count it.
    AddPicture("Hammer_01.jpg");
    CString caption;
    Run([&](CSetupTacheonHelpDlg& dlg) {
        // The caption is read inside the script while the window exists, and checked after DoModal
        // has returned.
        caption = dlg.GetWindowText();
        // Two pages are found, Discus_01 and Discus_02, and it opens on page 1.
        EXPECT_EQ(dlg.m_names.GetSize(), 2);
        EXPECT_EQ(Shown(dlg), "Discus_01.jpg");
        EXPECT_TRUE(dlg.m_picture.HasPicture());
        EXPECT_EQ(dlg.m_picture.PictureFormat(), CPictureCtrl::Format::Jpeg);
        // On the first of two pages only Next is enabled. Next swaps the two states, and Previous
        // swaps them back.
        EXPECT_TRUE(Enabled(dlg, CSetupTacheonHelpDlg::IdNext));
        EXPECT_FALSE(Enabled(dlg, CSetupTacheonHelpDlg::IdPrevious));
        ui.Click(&dlg, CSetupTacheonHelpDlg::IdNext);
        EXPECT_EQ(dlg.m_page, 2);
        EXPECT_EQ(Shown(dlg), "Discus_02.jpg");
        EXPECT_FALSE(Enabled(dlg, CSetupTacheonHelpDlg::IdNext));
        EXPECT_TRUE(Enabled(dlg, CSetupTacheonHelpDlg::IdPrevious));
        ui.Click(&dlg, CSetupTacheonHelpDlg::IdPrevious);
        EXPECT_EQ(dlg.m_page, 1);
        EXPECT_EQ(Shown(dlg), "Discus_01.jpg");
        EXPECT_TRUE(Enabled(dlg, CSetupTacheonHelpDlg::IdNext));
        EXPECT_FALSE(Enabled(dlg, CSetupTacheonHelpDlg::IdPrevious));
        EXPECT_EQ(dlg.GetDlgItemText(CSetupTacheonHelpDlg::IdClose), CString(u"Close"));
        ui.Click(&dlg, CSetupTacheonHelpDlg::IdClose);
    });
    EXPECT_EQ(caption, CString(u"Help"));
}

TEST_F(SetupHelp, AGapEndsThePagesAndNamesMatchWithoutCase)
{
    SetEventType(EventLongJump);
    // An upper-case name still counts as LongTriple page 1, because names match without regard to
    // case.
    AddPicture("LONGTRIPLE_01.JPG");
    AddPicture("longtriple_02.jpg");
    // Page 3 is missing, so the search stops after page 2 and page 4 is never reached, even though
    // its name matches.
    AddPicture("LongTriple_04.jpg");
    Run([&](CSetupTacheonHelpDlg& dlg) {
        EXPECT_EQ(Shown(dlg), "LONGTRIPLE_01.JPG");
        ui.Click(&dlg, CSetupTacheonHelpDlg::IdNext);
        EXPECT_EQ(Shown(dlg), "longtriple_02.jpg");
        EXPECT_FALSE(Enabled(dlg, CSetupTacheonHelpDlg::IdNext));
        ui.Click(&dlg, CSetupTacheonHelpDlg::IdClose);
    });
}

TEST_F(SetupHelp, PageZeroMakesPreviousAvailableOnPageOne)
{
    SetEventType(EventHammerThrow);
    AddPicture("Hammer_00.jpg");
    AddPicture("Hammer_01.jpg");
    Run([&](CSetupTacheonHelpDlg& dlg) {
        // The viewer opens on page 1 even though page 0 exists; page 0 only makes Previous
        // available there.
        EXPECT_EQ(Shown(dlg), "Hammer_01.jpg");
        EXPECT_TRUE(Enabled(dlg, CSetupTacheonHelpDlg::IdPrevious));
        EXPECT_FALSE(Enabled(dlg, CSetupTacheonHelpDlg::IdNext));
        ui.Click(&dlg, CSetupTacheonHelpDlg::IdPrevious);
        // Previous from page 1 goes down to page 0, where Previous goes off and Next comes back
        // on.
        EXPECT_EQ(dlg.m_page, 0);
        EXPECT_EQ(Shown(dlg), "Hammer_00.jpg");
        EXPECT_FALSE(Enabled(dlg, CSetupTacheonHelpDlg::IdPrevious));
        EXPECT_TRUE(Enabled(dlg, CSetupTacheonHelpDlg::IdNext));
        ui.Click(&dlg, CSetupTacheonHelpDlg::IdClose);
    });
}

TEST_F(SetupHelp, HighJumpFindsOnlyNamesThatBeginWithTheUnderscore)
{
    SetEventType(EventHighJump);
    AddPicture("Discus_01.jpg");
    AddPicture("_01.jpg");
    Run([&](CSetupTacheonHelpDlg& dlg) {
        // High jump has an empty base name, so page names are just "_NN.jpg". Only a name that
        // begins with the underscore matches, and Discus_01 is skipped.
        EXPECT_EQ(dlg.m_baseName, CString());
        EXPECT_EQ(Shown(dlg), "_01.jpg");
        ui.Click(&dlg, CSetupTacheonHelpDlg::IdClose);
    });
}

TEST_F(SetupHelp, NoPageOneClosesAtOnceWithTheAlert)
{
    struct Case {
        const char* what;
        uint32_t code;
        std::vector<std::string> files;
    };
    // In each case the event has no page 1: there is no folder, only a page 2, only pages of other
    // kinds, or no underscore name for high jump.
    const Case cases[] = {
        {"no Help folder", EventDiscusThrow, {}},
        {"only page 2", EventDiscusThrow, {"Discus_02.jpg"}},
        {"other kinds only", EventJavelinThrow, {"Discus_01.jpg", "Hammer_01.jpg"}},
        {"high jump without underscore names", EventHighJump, {"Discus_01.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no folder at all; AddPicture recreates it when the case has files.
        fs::remove_all(HelpDir());
        for (const std::string& f : c.files)
            AddPicture(f);
        SetEventType(c.code);
        // The records are cleared so that the single-box check counts only this case's alert.
        ui.ClearRecords();
        // The alert is answered with IDOK. No dialog script is registered, because the viewer ends
        // by itself after the alert.
        ui.ExpectBox(IDOK, u"No Tacheon help files were found in the Help directory.");
        CSetupTacheonHelpDlg dlg;
        dlg.m_pDoc = &doc;
        // Here DoModal returns 0, which is neither IDOK nor IDCANCEL.
        EXPECT_EQ(dlg.DoModal(), 0);
        // ASSERT stops the loop at the first case that shows no box or more than one.
        ASSERT_EQ(ui.Boxes().size(), 1u);
    }
}

TEST_F(SetupHelp, EnlargingKeepsTheButtonsAtTheBottomAndGrowsThePicture)
{
    SetEventType(EventShotPut);
    AddPicture("Shotput_01.jpg");
    Run([&](CSetupTacheonHelpDlg& dlg) {
        CRect client;
        dlg.GetClientRect(&client);
        const CRect picture = dlg.m_picture.PlaceInParent();
        const CRect close = dlg.GetDlgItem(CSetupTacheonHelpDlg::IdClose)->PlaceInParent();
        const CRect next = dlg.GetDlgItem(CSetupTacheonHelpDlg::IdNext)->PlaceInParent();
        const CRect previous = dlg.GetDlgItem(CSetupTacheonHelpDlg::IdPrevious)->PlaceInParent();
        // Close's left edge as a share of the client width, which the layout keeps. For example,
        // 160 of 400 gives 0.4, so a client 600 wide puts Close at int(600 * 0.4) = 240.
        const double fraction = double(close.left) / client.Width();

        CRect window;
        dlg.GetWindowRect(&window);
        // The window grows by 200 by 120 and then shrinks by 100 by 40. Because window
        // accumulates, the second step starts from the grown size, and each step is compared with
        // the layout just before it.
        for (CSize grow : {CSize(200, 120), CSize(-100, -40)}) {
            CRect before;
            dlg.GetClientRect(&before);
            const CRect pictureBefore = dlg.m_picture.PlaceInParent();
            window.right += grow.cx;
            window.bottom += grow.cy;
            dlg.MoveWindow(window);
            CRect now;
            dlg.GetClientRect(&now);
            const CRect p = dlg.m_picture.PlaceInParent();
            // The picture stays anchored at the top left and takes the whole change in client size
            // in both directions.
            EXPECT_EQ(p.left, 0);
            EXPECT_EQ(p.top, 0);
            EXPECT_EQ(p.Width(), pictureBefore.Width() + now.Width() - before.Width());
            EXPECT_EQ(p.Height(), pictureBefore.Height() + now.Height() - before.Height());
            const CRect c = dlg.GetDlgItem(CSetupTacheonHelpDlg::IdClose)->PlaceInParent();
            EXPECT_EQ(c.left, int(now.Width() * fraction));
            // Close keeps its distance from the bottom edge and its own size.
            EXPECT_EQ(now.Height() - c.top, client.Height() - close.top);
            EXPECT_EQ(c.Width(), close.Width());
            EXPECT_EQ(c.Height(), close.Height());
            const CRect n = dlg.GetDlgItem(CSetupTacheonHelpDlg::IdNext)->PlaceInParent();
            // Next keeps its gap to the right of Close and Previous keeps its gap to the left,
            // both on Close's row, so the three buttons move as a group.
            EXPECT_EQ(n.left - c.right, next.left - close.right);
            EXPECT_EQ(n.top, c.top);
            EXPECT_EQ(n.Width(), next.Width());
            const CRect v = dlg.GetDlgItem(CSetupTacheonHelpDlg::IdPrevious)->PlaceInParent();
            EXPECT_EQ(c.left - v.right, close.left - previous.right);
            EXPECT_EQ(v.top, c.top);
            EXPECT_EQ(v.Width(), previous.Width());
        }
        (void)picture;
        ui.Click(&dlg, CSetupTacheonHelpDlg::IdClose);
    });
}

// No fixture is needed, since the test reads the built Help folder directly. The six kinds are the
// ones that got a non-empty base name above, checked for pages 1 and 2.
TEST(SetupHelpPictures, TheBuildDrawsTwoPagesPerEventKind)
{
    for (const char* kind : {"LongTriple", "Discus", "Hammer", "Shotput", "Weight", "Javelin"})
        for (const char* page : {"_01.jpg", "_02.jpg"}) {
            const fs::path file = BuiltHelp / (std::string(kind) + page);
            ASSERT_TRUE(fs::exists(file)) << file;
            CPictureCtrl picture;
            // ASSERT is used so that the format and size checks never run on a picture that failed
            // to load.
            ASSERT_TRUE(picture.Load(CString::FromUtf8(file.string()))) << file;
            EXPECT_EQ(picture.PictureFormat(), CPictureCtrl::Format::Jpeg);
            // Every built page must be 640 by 520 pixels.
            EXPECT_EQ(picture.PictureWidth(), 640);
            EXPECT_EQ(picture.PictureHeight(), 520);
        }
}

} // namespace
