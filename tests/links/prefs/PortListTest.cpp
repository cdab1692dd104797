// The COM lists of the preferences: built each time the preferences open, each port shown with its
// device, a configured port kept by its number when its device is missing, and the station and
// the gauge never offered the port the other holds.
#include <gtest/gtest.h>

#include "links/CPreferencesTacheonGeneralPage.h"
#include "links/CPreferencesWindGeneralPage.h"
#include "tests/links/prefs/PrefsFixture.h"

namespace {

using Sheet = CPreferencesSheet;
using Laser = CPreferencesTacheonGeneralPage;
using Gauge = CPreferencesWindGeneralPage;

class PortLists : public vxtest::PrefsFixture {
protected:
    std::vector<CString> LaserList(Sheet& sheet) { return ComboTexts(&sheet.m_tacheonPage, Laser::IdConnection); }
    std::vector<CString> GaugeList(Sheet& sheet) { return ComboTexts(&sheet.m_windPage, Gauge::IdConnection); }
    static CString Selected(CWnd* page, int id)
    {
        CComboBox* list = Combo(page, id);
        return list->GetCurSel() < 0 ? CString(u"(none)") : list->GetLBText(list->GetCurSel());
    }
};

TEST_F(PortLists, AnAdapterAddedWhileTheProgramRunsShowsTheNextTimeThePreferencesOpen)
{
    LoadDevices();
    FakePorts({3}); // the list as the program built it at start
    RunDocumentCommand([&](Sheet& sheet) {
        EXPECT_EQ((std::vector<CString>{u"<none>", Com(3), u"network (connect)"}), LaserList(sheet));
        ui.Click(&sheet, IDCANCEL);
    });
    // Plugged in now: nothing else builds the list again.
    m_ports[33] = std::make_unique<vxtest::PtyPair>();
    m_ports[33]->LinkAs(33, vx::PortsFolder());
    // And COM3 gone.
    Unplug(3);
    RunDocumentCommand([&](Sheet& sheet) {
        EXPECT_EQ((std::vector<CString>{u"<none>", Com(33), u"network (connect)"}), LaserList(sheet));
        EXPECT_EQ((std::vector<CString>{u"<none>", Com(33), u"network (connect)"}), GaugeList(sheet));
        EXPECT_NE(sheet.m_scoreboardPage.m_linkList.FindStringExact(-1, Com(33)), -1);
        ui.Click(&sheet, IDCANCEL);
    });
    EXPECT_EQ(CString(u"COM33 (") + CString::FromUtf8(m_ports[33]->SlavePath().substr(5)) + CString(u")"), Com(33));
}

TEST_F(PortLists, AConfiguredPortWhoseDeviceIsMissingStaysShownByItsNumber)
{
    LoadDevices();
    FakePorts({1, 6});
    Set("Wind\\Communication\\ConnectionType:Int=5");
    Set("Wind\\Communication\\Serial\\ComPort:Int=5");
    RunDocumentCommand([&](Sheet& sheet) {
        ui.Select(&sheet, Sheet::IdTab, Sheet::TabWind);
        EXPECT_EQ((std::vector<CString>{u"<none>", Com(1), u"COM5", Com(6), u"network (connect)"}), GaugeList(sheet));
        EXPECT_EQ(CString(u"COM5"), Selected(&sheet.m_windPage, Gauge::IdConnection));
        // The other pages list only the ports there are.
        EXPECT_EQ((std::vector<CString>{u"<none>", Com(1), Com(6), u"network (connect)"}), LaserList(sheet));
        ui.Click(&sheet, IDOK);
    });
    EXPECT_EQ(5, Int(u"\\Wind\\Communication\\ConnectionType"));
    EXPECT_EQ(5, Int(u"\\Wind\\Communication\\Serial\\ComPort"));
}

TEST_F(PortLists, TheStationAndTheGaugeDoNotOfferThePortTheOtherTook)
{
    LoadDevices();
    FakePorts({1, 3});
    RunDocumentCommand([&](Sheet& sheet) {
        ui.Select(&sheet, Sheet::IdTab, Sheet::TabTacheon);
        ASSERT_TRUE(ui.SelectText(&sheet.m_tacheonPage, Laser::IdConnection, Com(3)));
        ui.Select(&sheet, Sheet::IdTab, Sheet::TabWind);
        EXPECT_EQ((std::vector<CString>{u"<none>", Com(1), u"network (connect)"}), GaugeList(sheet));
        ASSERT_TRUE(ui.SelectText(&sheet.m_windPage, Gauge::IdConnection, Com(1)));
        ui.Select(&sheet, Sheet::IdTab, Sheet::TabTacheon);
        EXPECT_EQ((std::vector<CString>{u"<none>", Com(3), u"network (connect)"}), LaserList(sheet));
        EXPECT_EQ(Com(3), Selected(&sheet.m_tacheonPage, Laser::IdConnection));
        // The gauge lets COM1 go again: the station is offered it.
        ui.Select(&sheet, Sheet::IdTab, Sheet::TabWind);
        ASSERT_TRUE(ui.SelectText(&sheet.m_windPage, Gauge::IdConnection, u"<none>"));
        ui.Select(&sheet, Sheet::IdTab, Sheet::TabTacheon);
        EXPECT_EQ((std::vector<CString>{u"<none>", Com(1), Com(3), u"network (connect)"}), LaserList(sheet));
        ui.Click(&sheet, IDOK);
    });
    EXPECT_EQ(3, Int(u"\\Tacheon\\Communication\\Serial\\ComPort"));
    EXPECT_EQ(0, Int(u"\\Wind\\Communication\\Serial\\ComPort"));
}

} // namespace
