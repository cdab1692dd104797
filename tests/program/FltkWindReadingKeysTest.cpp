// A wind read from a simulated streaming gauge in the real mark-data window, under a window
// manager with real clicks and key presses: the official selects the wind cell, presses Wind and
// Start, confirms the reading on the keypad with Enter, and types on. The Wind button, which had
// the focus, gives way to Laser; the digits typed then must land in no field, and Alt with a menu
// title's letter still opens that menu. Keeps screenshots under the build folder.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/CDataEntryDlg.h"
#include "app/CDataEntryEngine.h"
#include "app/PluginExports.h"
#include "foundation/KRNode.h"
#include "links/CTransferDlg.h"
#include "model/CVextraDoc.h"
#include "platform/CGridCtrl.h"
#include "platform/CWinApp.h"
#include "platform/PlainMessageBox.h"
#include "platform/fltk/FltkBackend.h"
#include "plugins/wind/CVXWindDriver.h"
#include "plugins/wind/WindFrames.h"
#include "program/CLiteMarkDataDlg.h"
#include "tests/program/FltkMenuByLetter.h"
#include "tests/program/FltkProgramFixture.h"
#include "tests/support/FakeTcpPeer.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/XClient.h"
#include "tests/support/XvfbDisplay.h"

// The toolkit's headers come last: X11 defines macros (None) that our names use.
#include "tests/support/FltkTestWindows.h"
#include "tests/support/ManagedScreen.h"
#include <FL/Fl.H>

namespace {

using vxtest::ModalScript;
using vxtest::Pump;
using vxtest::Settle;
using vxtest::Shoot;
using vxtest::WidgetOf;
using vxtest::WindowOf;
using vxtest::Modal;

// A streaming gauge sends a reading every fifth of a second, for as long as the link is open.
vxtest::PeerScript StreamingGauge()
{
    const std::string frame = std::string("\x02") + "WG+01.20,-00.50" + "\x03";
    vxtest::PeerScript script;
    for (int i = 0; i < 100; ++i)
        script.Pause(200).Reply(frame);
    return script;
}

class FltkWindReadingKeys : public vxtest::FltkLongJumpFixture, protected vxtest::ManagedScreen {
protected:
    void SetUp() override
    {
        FltkLongJumpFixture::SetUp();
        doc.GetEvent(0).m_number = 7;
        app.PretendTacheonLoaded();
        app.PretendWindLoaded();
        m_wind = std::make_unique<CVXWindDriver>(ConfigRoot);
        theWind = m_wind.get();
        theWindContract = PLUGIN_CONTRACT_LINK; // our own driver
    }
    void TearDown() override
    {
        theWind = nullptr;
        theWindContract = PLUGIN_CONTRACT_ORIGINAL;
        m_wind.reset();
        FltkLongJumpFixture::TearDown();
    }
    void GaugeAt(uint16_t port)
    {
        ConfigRoot->GetInt(u"\\Wind\\Communication\\ConnectionType")->m_value = -1;
        ConfigRoot->GetStringNode(u"\\Wind\\Communication\\Network\\IPAddress")->m_value = "127.0.0.1";
        ConfigRoot->GetInt(u"\\Wind\\Communication\\Network\\Port")->m_value = port;
        ConfigRoot->GetInt(u"\\Wind\\ModuleType")->m_value = 2;
    }
    // The official selects the wind cell, presses Wind, then Start, and confirms the gauge's reading
    // on the keypad with Enter. The Wind button, which had the focus, gives way to Laser and keeps it.
    void ConfirmAWindReading(CLiteMarkDataDlg& dlg, vxtest::XClient& input)
    {
        CWnd* wind = ClickCell(dlg, 2, CLiteMarkDataDlg::IdWind);
        ASSERT_TRUE(wind) << "the Wind button never showed";

        ModalScript start;
        ClickOnceShown<CTransferDlg>(start, CTransferDlg::IdStart);
        CString shownOnKeypad;
        ModalScript confirm;
        confirm.ready = [&] { return ModalWithKeyboard<CDataEntryDlg>() != nullptr; };
        confirm.run = [&] {
            Settle(app);
            shownOnKeypad = Modal<CDataEntryDlg>()->Engine().GetEntry();
            input.Key("Return");
        };
        start.Arm();
        confirm.Arm();
        ClickMiddleOf(wind);
        ASSERT_TRUE(Pump(app, [&] { return confirm.ran && !app.InnermostModal() && !wind->GetShownFlag(); }, 20000))
            << "start " << start.ran << ", keypad " << confirm.ran;
        EXPECT_EQ(shownOnKeypad.ToUtf8(), "+1.20");
        EXPECT_DOUBLE_EQ(doc.GetAthlete(0, 0, 0, 0).m_marks[0].m_wind, 1.2);
        EXPECT_TRUE(dlg.GetDlgItem(CLiteMarkDataDlg::IdLaser)->GetShownFlag());
        ASSERT_TRUE(HasKeyboard(&dlg, 8000)) << "the window never had the keyboard back";
        Settle(app);
        EXPECT_EQ(app.Focus(), wind) << "the focus left the Wind button";
    }
    // The texts of the window's edit fields, in window order.
    static std::vector<std::string> Fields(CLiteMarkDataDlg& dlg)
    {
        std::vector<std::string> out;
        for (CWnd* c : dlg.Children())
            if (c->Kind() == WndKind::Edit)
                out.push_back(c->GetWindowText().ToUtf8());
        return out;
    }

    std::unique_ptr<CVXWindDriver> m_wind;
};

TEST_F(FltkWindReadingKeys, DigitsTypedAfterAConfirmedWindReadingReachNoField)
{
    vxtest::FakeTcpPeer gauge(StreamingGauge());
    GaugeAt(gauge.Port());
    VX_MANAGED_SCREEN(x, input);
    CLiteMarkDataDlg dlg;
    Open(dlg, doc);
    ASSERT_EQ(dlg.GetDlgItemText(CLiteMarkDataDlg::IdEventNumber).ToUtf8(), "7");

    ASSERT_NO_FATAL_FAILURE(ConfirmAWindReading(dlg, input));

    const std::vector<std::string> before = Fields(dlg);
    ASSERT_TRUE(input.Type("9"));
    Settle(app);
    EXPECT_EQ(dlg.GetDlgItemText(CLiteMarkDataDlg::IdEventNumber).ToUtf8(), "7");
    EXPECT_EQ(Fields(dlg), before);
    Shoot(x, "windreading_digit_typed.ppm");

    // Tab goes on from the Wind button's place: the Foul button after it.
    ASSERT_TRUE(input.Key("Tab"));
    CWnd* foul = dlg.GetDlgItem(CLiteMarkDataDlg::IdFoul);
    EXPECT_TRUE(Pump(app, [&] { return app.Focus() == foul && Fl::focus() == WidgetOf(foul); }))
        << "Tab went to " << (app.Focus() ? app.Focus()->GetDlgCtrlID() : 0);
    EXPECT_EQ(Fields(dlg), before);
    // The confirmed wind went to the gauge.
    EXPECT_TRUE(vxtest::WaitUntil(
        [&] { return gauge.Received().Text().find(wind::ShowWindFrame("+01.20")) != std::string::npos; }));
    dlg.DestroyWindow();
    CFltkBackend::Flush();
}

// A gauge that refuses the connection: the official reads the report and answers it with Return;
// the wind cell then shows the wind the document still holds, the one confirmed before.
TEST_F(FltkWindReadingKeys, ARefusedGaugeLeavesTheConfirmedWindShown)
{
    GaugeAt(vxtest::UnusedTcpPort());
    VX_MANAGED_SCREEN(x, input);
    CLiteMarkDataDlg dlg;
    Open(dlg, doc);
    CWnd* wind = ClickCell(dlg, 2, CLiteMarkDataDlg::IdWind);
    ASSERT_TRUE(wind) << "the Wind button never showed";
    ASSERT_EQ(dlg.Grid().GetItemText(1, 2).ToUtf8(), "+1.2");

    AnsweredBox report;
    AnswerTheBox(report);
    report.script.Arm();
    ClickMiddleOf(wind);
    ASSERT_TRUE(Pump(app, [&] { return report.script.ran && !app.InnermostModal(); }, 20000)) << "no report came";
    EXPECT_NE(report.text.ToUtf8().find("The attempt to connect was rejected."), std::string::npos) << report.text.ToUtf8();
    Settle(app);
    const CMark& mark = doc.GetAthlete(0, 0, 0, 0).m_marks[0];
    EXPECT_DOUBLE_EQ(mark.m_wind, 1.2);
    EXPECT_EQ(dlg.Grid().GetItemText(1, 2).ToUtf8(), "+1.2");
    EXPECT_EQ(dlg.Grid().GetItemText(1, 1).ToUtf8(), "7.45");
    Shoot(x, "windreading_refused_gauge.ppm");
    dlg.DestroyWindow();
    CFltkBackend::Flush();
}

// With the focus still on the hidden Wind button, Alt with a title's letter opens that menu on its
// first item and Enter runs it, as from any control; the digits typed after still reach no field.
TEST_F(FltkWindReadingKeys, AltWithATitlesLetterOpensItsMenuAfterAConfirmedWindReading)
{
    vxtest::FakeTcpPeer gauge(StreamingGauge());
    GaugeAt(gauge.Port());
    VX_MANAGED_SCREEN(x, input);
    CLiteMarkDataDlg dlg;
    Open(dlg, doc);
    ASSERT_NO_FATAL_FAILURE(ConfirmAWindReading(dlg, input));
    CWnd* wind = dlg.GetDlgItem(CLiteMarkDataDlg::IdWind);
    const std::vector<std::string> before = Fields(dlg);

    struct Case {
        const char* letter;
        const char* name; // of the screenshot with the menu open
        const char* dialog;
    };
    const Case cases[] = {
        {"h", "help_after_wind_reading", "about box"},
        {"p", "options_after_wind_reading", "preferences"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("Alt+") + c.letter);
        const vxtest::MenuByLetter menu = vxtest::PressAltWith(app, x, input, WindowOf(&dlg), c.letter, c.name);
        vxtest::ExpectHighlightedRow(menu, 0);
        vxtest::ExpectEnterRan(menu, c.dialog);
        ASSERT_TRUE(HasKeyboard(&dlg, 8000)) << "the window never had the keyboard back";
        Settle(app);
        EXPECT_EQ(app.Focus(), wind) << "the focus left the Wind button";
        ASSERT_TRUE(input.Type("9"));
        Settle(app);
        EXPECT_EQ(Fields(dlg), before);
    }
    dlg.DestroyWindow();
    CFltkBackend::Flush();
}

} // namespace
