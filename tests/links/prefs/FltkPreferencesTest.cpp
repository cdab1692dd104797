// The preferences dialog as a real window on a virtual X server: it opens on the General page
// with its texts drawn above the tab strip, a tab click shows the Wind page alone, and OK
// closes it with the settings stored.
#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include <FL/Fl.H>

#include "app/CVextraAppBase.h"
#include "app/PluginExports.h"
#include "app/ProgramArt.h"
#include "foundation/BuiltInDefaults.h"
#include "foundation/DataFolder.h"
#include "foundation/KRNode.h"
#include "links/CPreferencesSheet.h"
#include "links/LinksServices.h"
#include "model/CVextraDoc.h"
#include "model/ModelServices.h"
#include "platform/CWinApp.h"
#include "platform/fltk/FltkBackend.h"
#include "plugins/wind/CVXWindDriver.h"
#include "tests/support/ConfigHome.h"
#include "tests/support/FltkTestWindows.h"
#include "tests/support/TestFiles.h"
#include "tests/support/XvfbDisplay.h"

namespace {

using vxtest::ClickControl;
using vxtest::OnScreen;
using vxtest::SaveShot;

class ShellApp : public CWinApp, public CVextraAppBase {
};

// Every shown label of the page has text pixels at its left end.
void ExpectLabelsDrawn(CWnd* page, const vxtest::XvfbDisplay::Image& shot)
{
    int labels = 0;
    EXPECT_EQ(vxtest::LabelsNotDrawn(page, shot, &labels), std::vector<std::string> {});
    EXPECT_GT(labels, 0);
}

class FltkPreferences : public ::testing::Test {
protected:
    void SetUp() override
    {
        vxtest::UseDataFolderIn(m_dir);
        vxtest::LoadDefaultConfig();
        SetModelConfigRoot(ConfigRoot);
        RegisterProgramIcons();
        CPreferencesSheet::ResetActivePage();
    }
    void TearDown() override
    {
        SetModelConfigRoot(nullptr);
        vxtest::DropConfigAndDataFolder();
    }

    vxtest::TempDir m_dir;
    ShellApp app;
};

TEST_F(FltkPreferences, GeneralPageThenWindPageThenOk)
{
    vxtest::XvfbDisplay x(1024, 768);
    if (!x.Running())
        GTEST_SKIP() << x.Error();
    CFltkBackend backend;
    InstallLinksDocumentServices();
    CVextraDoc doc;
    doc.SetDataFolder((m_dir / "data").string());
    // The wind plug-in is there and the gauge is on a serial port: the Wind page is live.
    app.m_windModule = &app;
    CVXWindDriver wind(ConfigRoot);
    theWind = &wind;
    ConfigRoot->AddLine(u"Wind\\Communication\\ConnectionType:Int=1");
    ConfigRoot->AddLine(u"Wind\\Communication\\Serial\\ComPort:Int=1");
    CPreferencesSheet sheet(u"Options", &doc);

    struct Script {
        CPreferencesSheet* sheet;
        vxtest::XvfbDisplay* x;
        bool ran = false;
        bool okClicked = false;
    } script{&sheet, &x};
    Fl::add_timeout(
        0.3,
        [](void* data) {
            auto* s = static_cast<Script*>(data);
            s->ran = true;
            CPreferencesSheet& sheet = *s->sheet;
            CFltkBackend::Flush();
            vxtest::XvfbDisplay::Image general;
            ASSERT_TRUE(s->x->Screenshot(general)) << s->x->Error();
            SaveShot(general, "preferences_general.ppm");
            // The General page lies below the strip: its first control starts under the tabs.
            CRect tab = OnScreen(&sheet.Tab());
            CRect button = OnScreen(sheet.m_generalPage.GetDlgItem(CPreferencesGeneralPage::IdLanguageButton));
            EXPECT_GE(button.top, tab.top + CTabCtrl::StripHeight());
            ExpectLabelsDrawn(&sheet.m_generalPage, general);
            CRect box = OnScreen(sheet.m_generalPage.GetDlgItem(CPreferencesGeneralPage::IdEnterWind));
            EXPECT_GT(general.CountDark(box.left, box.top, box.right, box.bottom), 10) << "check box not drawn";

            sheet.Tab().UserSelect(CPreferencesSheet::TabWind);
            CFltkBackend::Flush();
            vxtest::XvfbDisplay::Image wind;
            ASSERT_TRUE(s->x->Screenshot(wind)) << s->x->Error();
            SaveShot(wind, "preferences_wind.ppm");
            EXPECT_FALSE(sheet.m_generalPage.GetShownFlag());
            ExpectLabelsDrawn(&sheet.m_windPage, wind);
            // The module list shows the chosen module's name.
            CRect module = OnScreen(sheet.m_windPage.GetDlgItem(CPreferencesWindGeneralPage::IdModule));
            EXPECT_GT(wind.CountDark(module.left, module.top, module.right - 20, module.bottom), 10);
            s->okClicked = ClickControl(sheet.GetDlgItem(IDOK));
        },
        &script);
    const intptr_t result = sheet.DoModal();
    EXPECT_TRUE(script.ran);
    EXPECT_TRUE(script.okClicked);
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(CPreferencesSheet::TabWind, PreferencesActiveTab);
    theWind = nullptr;
    CFltkBackend::Flush();
}

} // namespace
