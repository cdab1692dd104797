// The preferences dialog as a real window on a virtual X server: it opens on the General page
// with its texts drawn above the tab strip, a tab click shows the Wind page alone, OK closes it
// with the settings stored, and the Wind page stays drawn when its tab is clicked again (and when a
// module is chosen with the mouse).
// With real key presses: Tab walks the shown page's controls with the dialog's own, and the arrows
// step a drop-down list, closed or open, without leaving it. A port chosen for the station, the
// gauge or a board is offered to none of the others, and OK refuses two devices on one port.
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <FL/Fl.H>

#include "app/AppFonts.h"
#include "app/PluginExports.h"
#include "app/ProgramArt.h"
#include "foundation/BuiltInDefaults.h"
#include "foundation/DataFolder.h"
#include "foundation/KRNode.h"
#include "foundation/SerialPortList.h"
#include "foundation/SerialSettingsString.h"
#include "links/CPreferencesSheet.h"
#include "links/LinksServices.h"
#include "links/ScoreboardConfig.h"
#include "model/CVextraDoc.h"
#include "model/ModelServices.h"
#include "platform/CWinApp.h"
#include "platform/fltk/FltkBackend.h"
#include "plugins/tacheon/CVXTacheonDriver.h"
#include "plugins/wind/CVXWindDriver.h"
#include "tests/app/ShellApp.h"
#include "tests/support/ConfigHome.h"
#include "tests/support/FltkTestWindows.h"
#include "tests/support/ManagedScreen.h"
#include "tests/support/PtyPair.h"
#include "tests/support/TestFiles.h"
#include "tests/support/XClient.h"
#include "tests/support/XvfbDisplay.h"

// The toolkit's drawing header comes last: X11 defines macros (MapNotify) that our names use.
#include <FL/Fl_Menu_.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

namespace {

using vxtest::ClickControl;
using vxtest::OnScreen;
using vxtest::Pump;
using vxtest::Settle;
using vxtest::Shoot;
using vxtest::ShellApp;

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
    VX_SCREEN(x, 1024, 768);
    CFltkBackend backend;
    InstallLinksDocumentServices();
    CVextraDoc doc;
    doc.SetDataFolder((m_dir / "data").string());
    // The wind plug-in is there and the gauge is on a serial port: the Wind page is live.
    app.PretendWindLoaded();
    CVXWindDriver wind(ConfigRoot);
    theWind = &wind;
    ConfigRoot->AddLine(u"Wind\\Communication\\ConnectionType:Int=1");
    ConfigRoot->AddLine(u"Wind\\Communication\\Serial\\ComPort:Int=1");
    CPreferencesSheet sheet(u"Options", &doc);

    bool okClicked = false;
    vxtest::ModalScript script;
    script.ready = [&] { return vxtest::ModalShown(app, &sheet); };
    script.run = [&] {
        vxtest::XvfbDisplay::Image general = Shoot(x, "preferences_general.ppm");
        ASSERT_FALSE(general.rgb.empty()) << x.Error();
        // The General page lies below the strip: its first control starts under the tabs.
        CRect tab = OnScreen(&sheet.Tab());
        CRect button = OnScreen(sheet.m_generalPage.GetDlgItem(CPreferencesGeneralPage::IdLanguageButton));
        EXPECT_GE(button.top, tab.top + CTabCtrl::StripHeight());
        ExpectLabelsDrawn(&sheet.m_generalPage, general);
        CRect box = OnScreen(sheet.m_generalPage.GetDlgItem(CPreferencesGeneralPage::IdEnterWind));
        EXPECT_GT(general.CountDark(box.left, box.top, box.right, box.bottom), 10) << "check box not drawn";

        sheet.Tab().UserSelect(CPreferencesSheet::TabWind);
        vxtest::XvfbDisplay::Image wind = Shoot(x, "preferences_wind.ppm");
        ASSERT_FALSE(wind.rgb.empty()) << x.Error();
        EXPECT_FALSE(sheet.m_generalPage.GetShownFlag());
        ExpectLabelsDrawn(&sheet.m_windPage, wind);
        // The module list shows the chosen module's name.
        CRect module = OnScreen(sheet.m_windPage.GetDlgItem(CPreferencesWindGeneralPage::IdModule));
        EXPECT_GT(wind.CountDark(module.left, module.top, module.right - 20, module.bottom), 10);
        okClicked = ClickControl(sheet.GetDlgItem(IDOK));
    };
    script.Arm();
    const intptr_t result = sheet.DoModal();
    EXPECT_TRUE(script.ran);
    EXPECT_TRUE(okClicked);
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(CPreferencesSheet::TabWind, PreferencesActiveTab);
    theWind = nullptr;
    CFltkBackend::Flush();
}

// The shown controls of the page with nothing of them on the screen (only the background's
// colour where they lie), described by id; a drop-down counts by its closed box.
std::vector<std::string> ControlsNotDrawn(CWnd* page, const vxtest::XvfbDisplay::Image& shot, int* shown)
{
    unsigned char r = 0, g = 0, b = 0;
    Fl::get_color(FL_BACKGROUND_COLOR, r, g, b);
    const uint32_t background = (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
    std::vector<std::string> missing;
    int count = 0;
    for (CWnd* c : page->Children()) {
        if (!c->GetShownFlag() || (c->Kind() == WndKind::Static && c->GetWindowText().IsEmpty()))
            continue;
        CRect place = vxtest::OnScreen(c);
        if (c->Kind() == WndKind::ComboBox)
            place.bottom = std::min(place.bottom, place.top + 20);
        ++count;
        if (shot.CountOther(place.left, place.top, place.right, place.bottom, background) < 10)
            missing.push_back(std::to_string(c->GetDlgCtrlID()));
    }
    if (shown)
        *shown = count;
    return missing;
}

// The middle of a tab of the strip on the screen: the tabs sit side by side from the left, each
// as wide as its text and a margin, as the strip draws them.
CPoint TabOnScreen(CTabCtrl& tabs, int index)
{
    Fl_Widget* strip = vxtest::WidgetOf(&tabs);
    CRect r = OnScreen(&tabs);
    fl_font(strip->labelfont(), strip->labelsize());
    int left = r.left + 2;
    for (int i = 0; i < index; ++i)
        left += static_cast<int>(fl_width(tabs.GetItemText(i).ToUtf8().c_str())) + 16;
    return CPoint(left + 12, r.top + CTabCtrl::StripHeight() / 2);
}

// The page brought to the front with a real click on its tab; the tab is clicked again while the
// page has not come (a click on a loaded machine may go astray, and a second one on a tab changes
// nothing more). Whether it came within the time.
bool ClickTab(CWinApp& app, vxtest::XClient& input, CPreferencesSheet& sheet, int index, int timeoutMs = 30000)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    do {
        const CPoint at = TabOnScreen(sheet.Tab(), index);
        input.Click(at.x, at.y);
        if (Pump(app, [&] { return sheet.Tab().GetCurSel() == index; }, 5000))
            return true;
    } while (std::chrono::steady_clock::now() < giveUp);
    return false;
}

// A click on the tab the Wind page already has repaints the tab strip alone: every control of the
// page stays drawn, with a serial link (its parameters shown) and with a network link (its address
// and port shown). So does a module chosen in the list with the mouse (the list opened with a
// click, the next entry clicked).
TEST_F(FltkPreferences, WindPageStaysDrawnWhenItsTabIsClickedAgain)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(x, input, wm, 1024, 768);
    CFltkBackend backend;
    InstallLinksDocumentServices();
    BuildAppFonts(ConfigRoot, 96);
    app.PretendWindLoaded();
    CVXWindDriver wind(ConfigRoot);
    theWind = &wind;
    enum class Action { ChooseModule, ClickCurrentTab };
    struct Case {
        const char* name;
        int connection;
        std::vector<int> mustShow;
        Action action;
    };
    const std::vector<int> serial = {CPreferencesWindGeneralPage::IdBaud, CPreferencesWindGeneralPage::IdFlow};
    const std::vector<int> network = {CPreferencesWindGeneralPage::IdAddress, CPreferencesWindGeneralPage::IdPort};
    const Case cases[] = {
        {"serial", 1, serial, Action::ChooseModule},
        {"network", -1, network, Action::ChooseModule},
        {"serial_tab_again", 1, serial, Action::ClickCurrentTab},
        {"network_tab_again", -1, network, Action::ClickCurrentTab},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigRoot->AddLine(CString(u"Wind\\Communication\\ConnectionType:Int=") +
                            CString::FromUtf8(std::to_string(c.connection).c_str()));
        ConfigRoot->AddLine(u"Wind\\Communication\\Serial\\ComPort:Int=1");
        ConfigRoot->AddLine(u"Wind\\ModuleType:Int=1");
        CVextraDoc doc;
        doc.SetDataFolder((m_dir / "data").string());
        CPreferencesSheet sheet(u"Options", &doc);
        struct Seen {
            bool ran = false;
            int moduleBefore = -1, moduleAfter = -1;
            std::vector<std::string> labelsMissing, controlsMissing;
            int labels = 0, controls = 0;
            std::vector<int> hidden;
        } seen;
        vxtest::ModalScript script;
        script.ready = [&] {
            // This sheet's own window, placed and given the keyboard: the last case's sheet of the
            // same name may still be on the screen while it goes.
            return vxtest::ModalShown(app, &sheet) && vxtest::HoldsKeyboard(app, input, &sheet);
        };
        script.run = [&] {
            seen.ran = true;
            CPreferencesWindGeneralPage& page = sheet.m_windPage;
            CFltkBackend::Flush();
            ClickTab(app, input, sheet, CPreferencesSheet::TabWind);
            Settle(app, 300);
            const CPoint wind = TabOnScreen(sheet.Tab(), CPreferencesSheet::TabWind);
            auto* module = static_cast<CComboBox*>(page.GetDlgItem(CPreferencesWindGeneralPage::IdModule));
            seen.moduleBefore = module->GetCurSel();
            if (c.action == Action::ClickCurrentTab) {
                input.Click(wind.x, wind.y);
                Settle(app, 500);
            }
            CRect box = OnScreen(module);
            // The list opens with the chosen entry over the box; the next entry is a row below
            // (a row is the entries' text height and the menu's leading).
            auto* list = static_cast<Fl_Menu_*>(vxtest::WidgetOf(module));
            fl_font(list->textfont(), list->textsize());
            const CPoint next(box.left + 20, box.top + 8 + fl_height() + 4);
            if (c.action == Action::ChooseModule) {
                // The list runs a loop of its own: the second click comes once it is open.
                vxtest::InputToAnOpenMenu choice(input, list->top_window());
                choice.Click(next);
                choice.OpenWith(CPoint(box.left + 20, box.top + 8));
                Pump(app, [&] { return choice.Done() && module->GetCurSel() != seen.moduleBefore; }, 30000);
                Settle(app, 300);
            }
            seen.moduleAfter = module->GetCurSel();
            // What the official sees, not a fresh drawing of everything.
            vxtest::XvfbDisplay::Image shot;
            if (x.Screenshot(shot)) {
                vxtest::SaveShot(shot, (std::string("preferences_wind_page_") + c.name + ".ppm").c_str());
                seen.labelsMissing = vxtest::LabelsNotDrawn(&page, shot, &seen.labels);
                seen.controlsMissing = ControlsNotDrawn(&page, shot, &seen.controls);
            }
            for (int id : c.mustShow)
                if (!page.GetDlgItem(id)->GetShownFlag())
                    seen.hidden.push_back(id);
            sheet.EndDialog(IDCANCEL);
        };
        script.Arm();
        sheet.DoModal();
        ASSERT_TRUE(seen.ran);
        if (c.action == Action::ChooseModule) {
            EXPECT_NE(seen.moduleAfter, seen.moduleBefore) << "no module was chosen";
        }
        EXPECT_EQ(seen.hidden, std::vector<int> {});
        EXPECT_GT(seen.labels, 5);
        EXPECT_EQ(seen.labelsMissing, std::vector<std::string> {});
        EXPECT_GT(seen.controls, 10);
        EXPECT_EQ(seen.controlsMissing, std::vector<std::string> {});
    }
    theWind = nullptr;
    CFltkBackend::Flush();
}

class FltkPreferencesKeys : public FltkPreferences, protected vxtest::ManagedScreen {
protected:
    // The focused control's id, "toolkit elsewhere" when the toolkit's focus is not its widget.
    std::string FocusNow()
    {
        CWnd* focus = app.Focus();
        if (!focus)
            return "none";
        if (Fl::focus() != vxtest::WidgetOf(focus))
            return "toolkit elsewhere";
        return std::to_string(focus->GetDlgCtrlID());
    }
    // The focus as FocusNow tells it, once it is the expected one or after ten seconds without.
    std::string FocusOnceAt(const std::string& expected)
    {
        Pump(app, [&] { return FocusNow() == expected; }, 10000);
        return FocusNow();
    }
    // Opens the drop-down list with a click on its box and gives the open list the keys; back once
    // the list has taken them and closed (or the time ran out).
    void KeysToTheOpenList(CComboBox* list, std::vector<std::string> keys)
    {
        vxtest::InputToAnOpenMenu open(*m_input, vxtest::WidgetOf(list)->top_window());
        open.Keys(std::move(keys));
        CRect box = OnScreen(list);
        open.OpenWith(CPoint(box.left + 20, box.top + 8));
        Pump(app, [&] { return open.Done(); }, 30000);
        EXPECT_TRUE(open.Done()) << "the list never opened";
        EXPECT_EQ(open.ClosedLeftOpen(), 0) << "the list stayed open after the keys";
    }
    // The Wind page shown with a real click on its tab.
    void ClickTheWindTab(CPreferencesSheet& sheet)
    {
        ClickTab(app, *m_input, sheet, CPreferencesSheet::TabWind);
        vxtest::Settle(app);
    }
    void TearDown() override
    {
        theWind = nullptr;
        FltkPreferences::TearDown();
    }
};

// The sheet's screen under a window manager, with the program's fonts, the wind plug-in's driver
// (the Wind page is live) and a document.
#define VX_SHEET_SCREEN(x, input)                                                                                     \
    VX_MANAGED_SCREEN_OF_SIZE(x, input, 1024, 768);                                                                   \
    InstallLinksDocumentServices();                                                                                   \
    BuildAppFonts(ConfigRoot, 96);                                                                                    \
    app.PretendWindLoaded();                                                                                          \
    CVXWindDriver wind(ConfigRoot);                                                                                   \
    theWind = &wind;                                                                                                  \
    CVextraDoc doc;                                                                                                   \
    doc.SetDataFolder((m_dir / "data").string())

// From the tab strip, Tab walks every control of the shown page in its order (the General page
// shows the language list and the wind box; its language button is greyed without language
// files), then OK and Cancel, and comes round to the strip; Shift+Tab walks the same way back.
// With the Wind page shown, Tab from the strip goes to its module list.
TEST_F(FltkPreferencesKeys, TabWalksTheShownPagesControlsWithTheSheetsOwn)
{
    VX_SHEET_SCREEN(x, input);
    ConfigRoot->AddLine(u"Wind\\Communication\\ConnectionType:Int=1");
    CPreferencesSheet sheet(u"Options", &doc);
    using G = CPreferencesGeneralPage;
    const std::vector<std::string> forward = {std::to_string(G::IdLanguage), std::to_string(G::IdEnterWind),
                                              std::to_string(IDOK), std::to_string(IDCANCEL),
                                              std::to_string(CPreferencesSheet::IdTab)};
    std::vector<std::string> back(forward.rbegin() + 1, forward.rend());
    back.push_back(forward.back());
    const std::string module = std::to_string(CPreferencesWindGeneralPage::IdModule);
    // Each key's focus is waited for, not read after a fixed time: a loaded machine is slow.
    std::string first, onWindPage;
    std::vector<std::string> walked, walkedBack;
    vxtest::ModalScript script;
    script.ready = [&] { return app.InnermostModal() == &sheet && HasKeyboard(&sheet, 50); };
    script.run = [&] {
        first = FocusOnceAt(std::to_string(CPreferencesSheet::IdTab));
        for (size_t i = 0; i < forward.size(); ++i) {
            input.Key("Tab");
            walked.push_back(FocusOnceAt(forward[i]));
            if (i == 3)
                vxtest::Shoot(x, "preferences_tab_in_page.ppm");
        }
        for (size_t i = 0; i < back.size(); ++i) {
            input.KeyWith("Shift_L", "Tab");
            walkedBack.push_back(FocusOnceAt(back[i]));
        }
        ClickTheWindTab(sheet);
        input.Key("Tab");
        onWindPage = FocusOnceAt(module);
        vxtest::Shoot(x, "preferences_tab_in_wind_page.ppm");
        input.Key("Escape");
    };
    script.Arm();
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    ASSERT_TRUE(script.ran);
    EXPECT_EQ(first, std::to_string(CPreferencesSheet::IdTab));
    EXPECT_EQ(walked, forward);
    EXPECT_EQ(walkedBack, back);
    EXPECT_EQ(onWindPage, module);
    CFltkBackend::Flush();
}

// With the tab strip focused, Right and Left choose the tab beside the current one and the focus
// stays on the strip; at the last tab Right changes nothing.
TEST_F(FltkPreferencesKeys, ArrowsOnTheFocusedTabStripChooseTheNextPage)
{
    VX_SHEET_SCREEN(x, input);
    CPreferencesSheet sheet(u"Options", &doc);
    using S = CPreferencesSheet;
    std::vector<int> pages;
    std::string focus;
    vxtest::ModalScript script;
    script.ready = [&] { return app.InnermostModal() == &sheet && HasKeyboard(&sheet, 50); };
    script.run = [&] {
        vxtest::Settle(app, 100);
        pages.push_back(sheet.Tab().GetCurSel());
        for (const char* key : {"Right", "Right", "Right", "Left", "Left", "Left"}) {
            input.Key(key);
            vxtest::Settle(app, 100);
            pages.push_back(sheet.Tab().GetCurSel());
        }
        focus = FocusNow();
        vxtest::Shoot(x, "preferences_tab_by_arrows.ppm");
        input.Key("Escape");
    };
    script.Arm();
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    ASSERT_TRUE(script.ran);
    EXPECT_EQ(pages, (std::vector<int>{S::TabGeneral, S::TabScoreboard, S::TabWind, S::TabWind, S::TabScoreboard,
                                       S::TabGeneral, S::TabTacheon}));
    EXPECT_EQ(focus, std::to_string(S::IdTab));
    CFltkBackend::Flush();
}

// The Wind page's module list: with the list open, Down and Enter take the next module and Esc
// closes the list alone, the dialog staying open each time; closed, Down and Up step the module as
// a choice with the mouse does, and the focus stays on the list.
TEST_F(FltkPreferencesKeys, ArrowsStepTheModuleListAndAnOpenListTakesEnterAndEsc)
{
    VX_SHEET_SCREEN(x, input);
    ConfigRoot->AddLine(u"Wind\\Communication\\ConnectionType:Int=1");
    ConfigRoot->AddLine(u"Wind\\Communication\\Serial\\ComPort:Int=1");
    ConfigRoot->AddLine(u"Wind\\ModuleType:Int=0");
    CPreferencesSheet sheet(u"Options", &doc);
    struct Seen {
        int count = 0, start = -1;
        int afterOpenEnter = -1, afterOpenEsc = -1, afterDown = -1, afterSecondDown = -1, afterUp = -1;
        bool openAfterEnter = false, openAfterEsc = false, openAfterArrows = false;
        std::string focusAfterEsc, focusAfterArrows;
        std::vector<std::string> controlsMissing;
    } seen;
    vxtest::ModalScript script;
    script.ready = [&] { return app.InnermostModal() == &sheet && HasKeyboard(&sheet, 50); };
    script.run = [&] {
        CPreferencesWindGeneralPage& page = sheet.m_windPage;
        ClickTheWindTab(sheet);
        auto* module = static_cast<CComboBox*>(page.GetDlgItem(CPreferencesWindGeneralPage::IdModule));
        seen.count = module->GetCount();
        seen.start = module->GetCurSel();
        // The open list: Down then Enter.
        KeysToTheOpenList(module, {"Down", "Return"});
        vxtest::Settle(app);
        seen.afterOpenEnter = module->GetCurSel();
        seen.openAfterEnter = sheet.ModalResult() == -1 && app.InnermostModal() == &sheet;
        // The open list: Down then Esc.
        KeysToTheOpenList(module, {"Down", "Escape"});
        vxtest::Settle(app);
        seen.afterOpenEsc = module->GetCurSel();
        seen.openAfterEsc = sheet.ModalResult() == -1 && app.InnermostModal() == &sheet;
        seen.focusAfterEsc = FocusNow();
        // The closed list.
        input.Key("Down");
        vxtest::Settle(app);
        seen.afterDown = module->GetCurSel();
        input.Key("Down");
        vxtest::Settle(app);
        seen.afterSecondDown = module->GetCurSel();
        vxtest::Shoot(x, "preferences_wind_module_keys.ppm");
        input.Key("Up");
        vxtest::Settle(app);
        seen.afterUp = module->GetCurSel();
        seen.focusAfterArrows = FocusNow();
        seen.openAfterArrows = sheet.ModalResult() == -1 && app.InnermostModal() == &sheet;
        vxtest::XvfbDisplay::Image shot = vxtest::Shoot(x, "preferences_wind_module_keys_up.ppm");
        seen.controlsMissing = ControlsNotDrawn(&page, shot, nullptr);
        sheet.EndDialog(IDCANCEL);
    };
    script.Arm();
    sheet.DoModal();
    ASSERT_TRUE(script.ran);
    ASSERT_GE(seen.count, 4);
    EXPECT_EQ(seen.start, 0);
    EXPECT_EQ(seen.afterOpenEnter, 1);
    EXPECT_TRUE(seen.openAfterEnter) << "Enter in the open list reached the dialog";
    EXPECT_EQ(seen.afterOpenEsc, 1);
    EXPECT_TRUE(seen.openAfterEsc) << "Esc in the open list reached the dialog";
    const std::string moduleId = std::to_string(CPreferencesWindGeneralPage::IdModule);
    EXPECT_EQ(seen.focusAfterEsc, moduleId);
    EXPECT_EQ(seen.afterDown, 2);
    EXPECT_EQ(seen.afterSecondDown, 3);
    EXPECT_EQ(seen.afterUp, 2);
    EXPECT_EQ(seen.focusAfterArrows, moduleId);
    EXPECT_TRUE(seen.openAfterArrows);
    EXPECT_EQ(seen.controlsMissing, std::vector<std::string> {});
    CFltkBackend::Flush();
}

// An adapter plugged in while the program runs (here a COMn link in the data folder's ports/
// folder to a pseudo-terminal) is in the Wind page's port list the next time the preferences open,
// shown with its device, and can be chosen there with the mouse and keys.
TEST_F(FltkPreferencesKeys, AnAdapterAddedWhileTheProgramRunsIsListedTheNextTimeThePreferencesOpen)
{
    VX_SHEET_SCREEN(x, input);
    ConfigRoot->AddLine(u"Wind\\ModuleType:Int=0");
    using Wind = CPreferencesWindGeneralPage;
    auto entries = [](CPreferencesSheet& sheet) {
        std::vector<std::string> out;
        for (const ListItem& item :
             static_cast<CComboBox*>(sheet.m_windPage.GetDlgItem(Wind::IdConnection))->Items())
            out.push_back(item.text.ToUtf8());
        return out;
    };
    std::vector<std::string> before;
    {
        CPreferencesSheet sheet(u"Options", &doc);
        vxtest::ModalScript script;
        script.ready = [&] { return app.InnermostModal() == &sheet; };
        script.run = [&] {
            before = entries(sheet);
            sheet.EndDialog(IDCANCEL);
        };
        script.Arm();
        sheet.DoModal();
        ASSERT_TRUE(script.ran);
    }
    vxtest::PtyPair adapter;
    adapter.LinkAs(33, vx::PortsFolder());
    const std::string label = "COM33 (" + adapter.SlavePath().substr(5) + ")";
    EXPECT_EQ(std::find(before.begin(), before.end(), label), before.end());

    std::vector<std::string> after;
    std::string chosen;
    CPreferencesSheet sheet(u"Options", &doc);
    vxtest::ModalScript script;
    script.ready = [&] { return app.InnermostModal() == &sheet && HasKeyboard(&sheet, 50); };
    script.run = [&] {
        ClickTheWindTab(sheet);
        after = entries(sheet);
        auto* list = static_cast<CComboBox*>(sheet.m_windPage.GetDlgItem(Wind::IdConnection));
        const int at = list->FindStringExact(-1, CString::FromUtf8(label));
        if (at < 0)
            return sheet.EndDialog(IDCANCEL);
        // The list opened with a click, walked down to the adapter, taken with Enter.
        std::vector<std::string> keys(static_cast<size_t>(std::max(0, at - std::max(0, list->GetCurSel()))), "Down");
        keys.push_back("Return");
        KeysToTheOpenList(list, keys);
        vxtest::Settle(app);
        chosen = list->GetCurSel() < 0 ? std::string() : list->GetLBText(list->GetCurSel()).ToUtf8();
        vxtest::XvfbDisplay::Image shot = vxtest::Shoot(x, "preferences_wind_adapter_added.ppm");
        EXPECT_FALSE(shot.rgb.empty()) << x.Error();
        CRect shown = OnScreen(list);
        EXPECT_GT(shot.CountDark(shown.left, shown.top, shown.right - 20, shown.top + 20), 10) << "no text in the box";
        sheet.EndDialog(IDCANCEL);
    };
    script.Arm();
    sheet.DoModal();
    ASSERT_TRUE(script.ran);
    EXPECT_NE(std::find(after.begin(), after.end(), label), after.end()) << "listed: " << ::testing::PrintToString(after);
    EXPECT_EQ(label, chosen);
    // The choice is written at once: the stored setting is the COM number.
    EXPECT_EQ(33, ConfigRoot->GetInt(u"\\Wind\\Communication\\ConnectionType")->m_value);
    EXPECT_EQ(33, ConfigRoot->GetInt(u"\\Wind\\Communication\\Serial\\ComPort")->m_value);
}

// The station, the gauge and a board, each on its page, chosen with real clicks and keys; the
// ports are pseudo-terminals behind COMn links, and none of the machine's own.
class FltkPortChoice : public FltkPreferencesKeys {
protected:
    enum Device { Station, Gauge, Board };
    static const char* Name(Device d) { return d == Station ? "station" : d == Gauge ? "gauge" : "board"; }
    void SetUp() override
    {
        FltkPreferencesKeys::SetUp();
        SetTtyDeviceLister([] { return std::vector<TtyDevice>{}; });
        for (int n : {5, 7}) {
            m_ports[n] = std::make_unique<vxtest::PtyPair>();
            m_ports[n]->LinkAs(n, vx::PortsFolder());
        }
        for (const char* line : {"Scoreboards\\1\\:=", "Scoreboards\\1\\Name:String=Field board",
                                 "Scoreboards\\1\\SerialPort:String=0,9600,8,N,1.0,0", "Scoreboards\\1\\CharMode:Int=0"})
            ConfigRoot->AddLine(CString(line));
        app.PretendTacheonLoaded();
        app.PretendScoreboardLoaded();
        theTacheon = &m_tacheon;
    }
    void TearDown() override
    {
        theTacheon = nullptr;
        ForgetScoreboardConfig();
        FreeSerialPortList();
        SetTtyDeviceLister(nullptr);
        FltkPreferencesKeys::TearDown();
    }
    // "COM7 (pts/3)"
    CString Com(int n) const
    {
        return CString::FromUtf8("COM" + std::to_string(n) + " (" + m_ports.at(n)->SlavePath().substr(5) + ")");
    }
    static CComboBox* ListOf(CPreferencesSheet& sheet, Device d)
    {
        if (d == Board)
            return &sheet.m_scoreboardPage.m_linkList;
        CPreferencesPage* page = d == Station ? static_cast<CPreferencesPage*>(&sheet.m_tacheonPage) : &sheet.m_windPage;
        return static_cast<CComboBox*>(page->GetDlgItem(d == Station ? static_cast<int>(CPreferencesTacheonGeneralPage::IdConnection)
                                                                     : static_cast<int>(CPreferencesWindGeneralPage::IdConnection)));
    }
    static std::vector<std::string> Entries(CComboBox* list)
    {
        std::vector<std::string> out;
        for (const ListItem& item : list->Items())
            out.push_back(item.text.ToUtf8());
        return out;
    }
    // The device's page brought to the front with a click on its tab, and the board's row clicked.
    void Show(CPreferencesSheet& sheet, Device d)
    {
        const int tab = d == Station ? CPreferencesSheet::TabTacheon
                        : d == Gauge ? CPreferencesSheet::TabWind
                                     : CPreferencesSheet::TabScoreboard;
        ASSERT_TRUE(ClickTab(app, *m_input, sheet, tab)) << Name(d);
        Settle(app);
        if (d != Board)
            return;
        CPreferencesScoreboardGeneralPage& page = sheet.m_scoreboardPage;
        CRect cell;
        ASSERT_TRUE(page.m_grid.GetCellRect(1, 0, &cell));
        const CRect grid = OnScreen(&page.m_grid);
        m_input->Click(grid.left + (cell.left + cell.right) / 2, grid.top + (cell.top + cell.bottom) / 2);
        ASSERT_TRUE(Pump(app, [&] { return page.SelectedRow() == 1; }, 20000));
        Settle(app);
    }
    // The device's list opened with a click and shot while it is down; the arrows walk to the entry
    // and Return takes it (Escape leaves it closed unchanged when there is no such entry).
    void Pick(vxtest::XvfbDisplay& x, CPreferencesSheet& sheet, Device d, const CString& entry, const std::string& shot)
    {
        CComboBox* list = ListOf(sheet, d);
        const int at = list->FindStringExact(-1, entry);
        const int from = std::max(0, list->GetCurSel());
        Fl_Window* owner = vxtest::WidgetOf(list)->window();
        vxtest::ModalScript keys;
        const CRect box = OnScreen(list);
        const CPoint opener(box.left + 20, box.top + vxtest::WidgetOf(list)->h() / 2);
        keys.ready = vxtest::MenuDrawnOrNone(owner, [&] { m_input->Click(opener.x, opener.y); });
        keys.run = [&] {
            if (!vxtest::OpenPopup(owner))
                return;
            Shoot(x, shot.c_str());
            if (at < 0) {
                m_input->Key("Escape");
                return;
            }
            for (int i = from; i < at; ++i)
                m_input->Key("Down");
            for (int i = at; i < from; ++i)
                m_input->Key("Up");
            m_input->Key("Return");
        };
        keys.Arm();
        m_input->Click(opener.x, opener.y);
        ASSERT_TRUE(Pump(app, [&] { return keys.ran; }, 30000)) << "the list never dropped down";
        if (at >= 0) {
            ASSERT_TRUE(Pump(app, [&] { return list->GetCurSel() == at; }, 20000))
                << Name(d) << " never took " << entry.ToUtf8();
        }
        Pump(app, [owner] { return !vxtest::OpenPopup(owner); }, 20000);
        Settle(app);
    }
    void ClickOk(CPreferencesSheet& sheet)
    {
        const CPoint at = vxtest::Middle(sheet.GetDlgItem(IDOK));
        m_input->Click(at.x, at.y);
    }
    // The device's COM port as stored (0: none).
    static int StoredPort(Device d)
    {
        if (d == Board) {
            int port = 0;
            ParseSerialPortNumber(ConfigRoot->GetString(u"\\Scoreboards\\1\\SerialPort"), port);
            return port;
        }
        const CString group = d == Station ? u"\\Tacheon\\Communication\\" : u"\\Wind\\Communication\\";
        return ConfigRoot->GetInt(group + u"ConnectionType")->m_value > 0
                   ? ConfigRoot->GetInt(group + u"Serial\\ComPort")->m_value
                   : 0;
    }

    CVXTacheonDriver m_tacheon;
    std::map<int, std::unique_ptr<vxtest::PtyPair>> m_ports;
};

// Whichever device takes COM7 first, the other's list, dropped down, does not hold it; each keeps
// its own on OK.
TEST_F(FltkPortChoice, APortTakenOnOnePageIsNotOfferedOnAnother)
{
    VX_SHEET_SCREEN(x, input);
    struct Case {
        Device first, second;
    };
    for (const Case c : {Case{Board, Station}, Case{Station, Board}, Case{Board, Gauge}, Case{Gauge, Board}}) {
        const std::string name = std::string(Name(c.first)) + "_then_" + Name(c.second);
        SCOPED_TRACE(name);
        ConfigRoot->AddLine(u"Scoreboards\\1\\SerialPort:String=0,9600,8,N,1.0,0");
        for (const char* group : {"Tacheon", "Wind"})
            for (const char* key : {"ConnectionType", "Serial\\ComPort"})
                ConfigRoot->AddLine(CString::FromUtf8(std::string(group) + "\\Communication\\" + key + ":Int=0"));
        ForgetScoreboardConfig();
        LoadScoreboardConfig(CString::FromUtf8(m_dir.path().string()), ConfigRoot);
        CPreferencesSheet sheet(u"Options", &doc);
        std::vector<std::string> secondOffered;
        vxtest::ModalScript script;
        script.ready = [&] { return vxtest::ModalShown(app, &sheet) && vxtest::HoldsKeyboard(app, input, &sheet); };
        script.run = [&] {
            Show(sheet, c.first);
            Pick(x, sheet, c.first, Com(7), "preferences_ports_" + name + "_first.ppm");
            Show(sheet, c.second);
            secondOffered = Entries(ListOf(sheet, c.second));
            Pick(x, sheet, c.second, Com(5), "preferences_ports_" + name + "_second_open.ppm");
            Shoot(x, ("preferences_ports_" + name + "_second.ppm").c_str());
            ClickOk(sheet);
        };
        script.Arm();
        EXPECT_EQ(IDOK, sheet.DoModal());
        ASSERT_TRUE(script.ran);
        EXPECT_EQ(std::find(secondOffered.begin(), secondOffered.end(), Com(7).ToUtf8()), secondOffered.end())
            << ::testing::PrintToString(secondOffered);
        EXPECT_NE(std::find(secondOffered.begin(), secondOffered.end(), Com(5).ToUtf8()), secondOffered.end());
        EXPECT_EQ(7, StoredPort(c.first));
        EXPECT_EQ(5, StoredPort(c.second));
        CFltkBackend::Flush();
    }
}

// The station and the board stored on one port: OK gives a box that names both and the port, the
// sheet stays open with nothing saved, and another port chosen for the board lets OK close it.
TEST_F(FltkPortChoice, OkRefusesTheStationAndABoardOnOnePort)
{
    VX_SHEET_SCREEN(x, input);
    ConfigRoot->AddLine(u"Tacheon\\Communication\\ConnectionType:Int=7");
    ConfigRoot->AddLine(u"Tacheon\\Communication\\Serial\\ComPort:Int=7");
    ConfigRoot->AddLine(u"Scoreboards\\1\\SerialPort:String=7,9600,8,N,1.0,0");
    ConfigRoot->AddLine(u"General\\EnterWindWithMark:Bool=0");
    LoadScoreboardConfig(CString::FromUtf8(m_dir.path().string()), ConfigRoot);
    CPreferencesSheet sheet(u"Options", &doc);
    AnsweredBox box;
    bool openAfterBox = false, windStoredAfterBox = true;
    vxtest::ModalScript script;
    script.ready = [&] { return vxtest::ModalShown(app, &sheet) && vxtest::HoldsKeyboard(app, input, &sheet); };
    script.run = [&] {
        // A change OK would store: the General page's wind box.
        ClickMiddleOf(sheet.m_generalPage.GetDlgItem(CPreferencesGeneralPage::IdEnterWind));
        Settle(app);
        Show(sheet, Board);
        AnswerTheBox(box, [&] { Shoot(x, "preferences_ports_refused_box.ppm"); });
        box.script.Arm();
        ClickOk(sheet);
        if (!Pump(app, [&] { return box.script.ran; }, 10000))
            return sheet.EndDialog(IDCANCEL);
        ASSERT_TRUE(HasKeyboard(&sheet, 8000));
        Settle(app);
        openAfterBox = sheet.ModalResult() == -1 && app.InnermostModal() == &sheet;
        windStoredAfterBox = ConfigRoot->GetBool(u"\\General\\EnterWindWithMark")->m_value != 0;
        Shoot(x, "preferences_ports_refused_sheet.ppm");
        Pick(x, sheet, Board, Com(5), "preferences_ports_refused_pick.ppm");
        ClickOk(sheet);
    };
    script.Arm();
    EXPECT_EQ(IDOK, sheet.DoModal());
    ASSERT_TRUE(script.ran);
    EXPECT_EQ(CString(u"Tacheon and Scoreboard 1 (Field board) are both set to ") + Com(7) +
                  CString(u". A serial port serves one device only: choose another port for one of them."),
              box.text);
    EXPECT_TRUE(openAfterBox) << "the sheet closed with the box";
    EXPECT_FALSE(windStoredAfterBox) << "a page was saved on the refused OK";
    EXPECT_EQ(7, StoredPort(Station));
    EXPECT_EQ(5, StoredPort(Board));
    EXPECT_TRUE(ConfigRoot->GetBool(u"\\General\\EnterWindWithMark")->m_value != 0);
    CFltkBackend::Flush();
}

} // namespace
