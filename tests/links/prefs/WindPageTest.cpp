// The Wind page: module names from the driver, the module's serial defaults written at once,
// the Manual/Custom pair, and the settings written on OK.
#include <gtest/gtest.h>

#include "links/CPreferencesWindGeneralPage.h"
#include "tests/links/prefs/PrefsFixture.h"

namespace {

using P = CPreferencesWindGeneralPage;

// Same as the laser helper, but it opens the Wind tab and hands over the wind page.
class WindPage : public vxtest::PrefsFixture {
protected:
    void OnPage(std::function<void(P&)> script, int end = IDOK)
    {
        RunDocumentCommand([&](CPreferencesSheet& sheet) {
            ui.Select(&sheet, CPreferencesSheet::IdTab, CPreferencesSheet::TabWind);
            script(sheet.m_windPage);
            ui.Click(&sheet, end);
        });
    }
    static CString Selected(CWnd* page, int id)
    {
        CComboBox* list = Combo(page, id);
        return list->GetCurSel() < 0 ? CString(u"(none)") : list->GetLBText(list->GetCurSel());
    }
};

TEST_F(WindPage, OpensWithTheModulesModeAndInterval)
{
    LoadDevices();
    Set("Wind\\Interval:Int=12");
    OnPage([&](P& page) {
        // The module names come from the driver, with "Off" first. Index 2 is chosen with no
        // module set here, and the last test shows 2 is the built-in ModuleType.
        EXPECT_EQ((std::vector<CString>{u"Off", u"AER-Breeze", u"AER-Orvo", u"AER-Orvo Controller"}),
                  ComboTexts(&page, P::IdModule));
        EXPECT_EQ(2, Combo(&page, P::IdModule)->GetCurSel());
        // Manual ticked is saved as DefaultMode 0 on OK.
        EXPECT_EQ(BST_CHECKED, Checked(&page, P::IdManual));
        EXPECT_EQ(BST_UNCHECKED, Checked(&page, P::IdCustom));
        EXPECT_EQ(CString(u"12"), ItemText(&page, P::IdInterval));
        EXPECT_TRUE(Enabled(&page, P::IdInterval)); // follows the page's state when it opens
        EXPECT_FALSE(Shown(&page, P::IdDisable));
        EXPECT_EQ(CString(u"Module:"), ItemText(&page, P::IdModuleLabel));
        EXPECT_EQ(CString(u"Seconds"), ItemText(&page, P::IdSeconds));
        // No link by default: the serial lists are shown but disabled.
        EXPECT_EQ(CString(u"<none>"), Selected(&page, P::IdConnection));
        EXPECT_TRUE(Shown(&page, P::IdBaud));
        EXPECT_FALSE(Enabled(&page, P::IdBaud));
    });
    EXPECT_EQ(0, Int(u"\\Wind\\DefaultMode"));
    EXPECT_EQ(12, Int(u"\\Wind\\Interval"));
}

// A click on either box flips it and sets the other box to the opposite, so exactly one stays
// ticked. The interval is enabled only while Custom is ticked.
TEST_F(WindPage, ManualAndCustomStayExclusive)
{
    LoadDevices();
    OnPage([&](P& page) {
        ui.Click(&page, P::IdManual); // clearing Manual ticks Custom
        EXPECT_EQ(BST_UNCHECKED, Checked(&page, P::IdManual));
        EXPECT_EQ(BST_CHECKED, Checked(&page, P::IdCustom));
        EXPECT_TRUE(Enabled(&page, P::IdInterval));
        ui.Click(&page, P::IdManual);
        EXPECT_EQ(BST_CHECKED, Checked(&page, P::IdManual));
        EXPECT_EQ(BST_UNCHECKED, Checked(&page, P::IdCustom));
        EXPECT_FALSE(Enabled(&page, P::IdInterval));
        ui.Click(&page, P::IdCustom);
        EXPECT_EQ(BST_UNCHECKED, Checked(&page, P::IdManual));
        EXPECT_TRUE(Enabled(&page, P::IdInterval));
        ui.Click(&page, P::IdCustom); // clearing Custom ticks Manual
        EXPECT_EQ(BST_CHECKED, Checked(&page, P::IdManual));
        EXPECT_FALSE(Enabled(&page, P::IdInterval));
        ui.Click(&page, P::IdCustom);
        // The run ends with Custom ticked and non-numeric text typed, so OK saves DefaultMode 1
        // and an interval of 0.
        ui.Type(&page, P::IdInterval, u"soon");
    });
    EXPECT_EQ(1, Int(u"\\Wind\\DefaultMode"));
    EXPECT_EQ(0, Int(u"\\Wind\\Interval"));
}

TEST_F(WindPage, AModuleOnASerialLinkWritesItsSerialDefaultsAtOnce)
{
    LoadDevices();
    FakePorts({5});
    // A serial link on COM5, with a baud rate and flow control that differ from module 1's
    // defaults.
    Set("Wind\\Communication\\ConnectionType:Int=5");
    Set("Wind\\Communication\\Serial\\ComPort:Int=5");
    Set("Wind\\Communication\\Serial\\BaudRate:Int=19200");
    Set("Wind\\Communication\\Serial\\FlowControl:Int=1");
    OnPage([&](P& page) {
        // Choosing a module writes its serial defaults to the tree at once: module 1 gives 9600
        // baud, 7 data bits, parity 0, stop bits 0 and no flow control.
        ui.Select(&page, P::IdModule, 1);
        EXPECT_EQ(9600, Int(u"\\Wind\\Communication\\Serial\\BaudRate"));
        EXPECT_EQ(7, Int(u"\\Wind\\Communication\\Serial\\DataBits"));
        EXPECT_EQ(0, Int(u"\\Wind\\Communication\\Serial\\Parity"));
        EXPECT_EQ(0, Int(u"\\Wind\\Communication\\Serial\\StopBits"));
        EXPECT_EQ(0, Int(u"\\Wind\\Communication\\Serial\\FlowControl"));
        EXPECT_EQ(CString(u"9600"), Selected(&page, P::IdBaud));
        EXPECT_EQ(CString(u"7"), Selected(&page, P::IdDataBits));
        EXPECT_EQ(CString(u"Even"), Selected(&page, P::IdParity));
        // Stop bits 0 is shown as "1", and parity 0 as "Even".
        EXPECT_EQ(CString(u"1"), Selected(&page, P::IdStopBits));
        EXPECT_EQ(CString(u"None"), Selected(&page, P::IdFlow));
        // Module 2 changes data bits to 8 and parity to 2. Module 3 then brings data bits back to
        // 7, as the check after Cancel shows.
        ui.Select(&page, P::IdModule, 2);
        EXPECT_EQ(8, Int(u"\\Wind\\Communication\\Serial\\DataBits"));
        EXPECT_EQ(2, Int(u"\\Wind\\Communication\\Serial\\Parity"));
        ui.Select(&page, P::IdModule, 3);
    }, IDCANCEL);
    // Written at once, so Cancel keeps them; the module itself waits for OK.
    EXPECT_EQ(7, Int(u"\\Wind\\Communication\\Serial\\DataBits"));
    EXPECT_EQ(2, Int(u"\\Wind\\ModuleType"));
    // Choosing Off and pressing OK saves ModuleType 0, and data bits stay at 7.
    OnPage([&](P& page) { ui.Select(&page, P::IdModule, 0); });
    EXPECT_EQ(0, Int(u"\\Wind\\ModuleType"));
    EXPECT_EQ(7, Int(u"\\Wind\\Communication\\Serial\\DataBits"));
}

TEST_F(WindPage, AModuleOnANetworkLinkChangesNothingElse)
{
    LoadDevices();
    // On a network link, choosing a module leaves the stored data bits of 8 alone, hides the
    // serial lists and shows the address.
    Set("Wind\\Communication\\ConnectionType:Int=-1");
    Set("Wind\\Communication\\Serial\\DataBits:Int=8");
    OnPage([&](P& page) {
        ui.Select(&page, P::IdModule, 1);
        EXPECT_EQ(8, Int(u"\\Wind\\Communication\\Serial\\DataBits"));
        EXPECT_FALSE(Shown(&page, P::IdBaud));
        EXPECT_TRUE(Shown(&page, P::IdAddress));
    }, IDCANCEL);
}

TEST_F(WindPage, PortsHeldByTheLaserOrAScoreboardAreNotOffered)
{
    LoadDevices();
    // The laser holds COM2, so the Wind list offers COM1 and COM6. Choosing COM6 writes type and
    // port 6 at once and enables the serial lists.
    FakePorts({1, 2, 6});
    Set("Tacheon\\Communication\\Serial\\ComPort:Int=2");
    OnPage([&](P& page) {
        EXPECT_EQ((std::vector<CString>{u"<none>", Com(1), Com(6), u"network (connect)"}),
                  ComboTexts(&page, P::IdConnection));
        ui.SelectText(&page, P::IdConnection, Com(6));
        EXPECT_EQ(6, Int(u"\\Wind\\Communication\\ConnectionType"));
        EXPECT_EQ(6, Int(u"\\Wind\\Communication\\Serial\\ComPort"));
        EXPECT_TRUE(Enabled(&page, P::IdBaud));
    }, IDCANCEL);
}

TEST_F(WindPage, WithoutThePlugInThePageIsEmptyAndOkChangesNothing)
{
    // No LoadDevices call, so the wind plug-in counts as not loaded.
    Set("Wind\\DefaultMode:Int=1");
    Set("Wind\\Interval:Int=9");
    Set("Wind\\Communication\\Serial\\BaudRate:Int=4000");
    OnPage([&](P& page) {
        EXPECT_EQ(0, Combo(&page, P::IdModule)->GetCount());
        // Both boxes show unticked and the interval shows empty, even though DefaultMode is 1.
        EXPECT_EQ(BST_UNCHECKED, Checked(&page, P::IdManual));
        EXPECT_EQ(BST_UNCHECKED, Checked(&page, P::IdCustom));
        EXPECT_EQ(CString(), ItemText(&page, P::IdInterval));
        EXPECT_FALSE(Enabled(&page, P::IdModule));
        EXPECT_FALSE(Enabled(&page, P::IdConnection));
    });
    // OK leaves every value as configured, including the unmapped 4000 baud and the built-in
    // ModuleType 2.
    EXPECT_EQ(1, Int(u"\\Wind\\DefaultMode"));
    EXPECT_EQ(9, Int(u"\\Wind\\Interval"));
    EXPECT_EQ(4000, Int(u"\\Wind\\Communication\\Serial\\BaudRate"));
    EXPECT_EQ(2, Int(u"\\Wind\\ModuleType"));
}

} // namespace
