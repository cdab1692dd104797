// The laser page and the link lists it shares with the Wind page: model and method names from
// the driver, the connection list written at once, the serial lists' value mapping, the enable
// rule, and OK without the plug-in leaving everything as it was.
#include <gtest/gtest.h>

#include "links/CPreferencesTacheonGeneralPage.h"
#include "links/PreferencesLinkLists.h"
#include "tests/links/prefs/PrefsFixture.h"

namespace {

using P = CPreferencesTacheonGeneralPage;

// Opens the sheet, switches to the laser tab, runs the script on that page, and closes with OK
// unless another button is given.
class TacheonPage : public vxtest::PrefsFixture {
protected:
    void OnPage(std::function<void(P&)> script, int end = IDOK)
    {
        // Capturing by reference is fine here, because the modal dialog runs and ends inside
        // doc.OnPreferences, before OnPage returns.
        RunDocumentCommand([&](CPreferencesSheet& sheet) {
            ui.Select(&sheet, CPreferencesSheet::IdTab, CPreferencesSheet::TabTacheon);
            script(sheet.m_tacheonPage);
            ui.Click(&sheet, end);
        });
    }
    static CString Selected(CWnd* page, int id)
    {
        CComboBox* list = Combo(page, id);
        return list->GetCurSel() < 0 ? CString(u"(none)") : list->GetLBText(list->GetCurSel());
    }
};

TEST(LinkLists, ValueMappingBothWays)
{
    // stored is the configuration value, shown is the list index, and saved is what that index
    // writes back.
    struct Case {
        int stored, shown, saved;
    };
    // Baud rates are checked only for the round trip: 300, 9600, 14400 and 115200 come back
    // unchanged. 4000 is not in the list, so it lands on the 9600 entry and saves as 9600, and
    // index -1 also gives 9600.
    for (Case c : {Case{300, 0, 300}, Case{9600, 5, 9600}, Case{14400, 6, 14400}, Case{115200, 10, 115200},
                   Case{4000, 5, 9600}})
        EXPECT_EQ(c.saved, BaudRateAt(BaudRateIndex(c.stored))) << c.stored;
    EXPECT_EQ(9600, BaudRateAt(-1));
    // Data bits 7 and 8 sit at indexes 0 and 1. An unknown 5 falls to index 1 and saves as 8.
    for (Case c : {Case{7, 0, 7}, Case{8, 1, 8}, Case{5, 1, 8}}) {
        EXPECT_EQ(c.shown, DataBitsIndex(c.stored));
        EXPECT_EQ(c.saved, DataBitsAt(c.shown));
    }
    // Parity 2 sits at index 0 and parity 0 at index 1. An unknown 3 falls to index 1 and saves as
    // 0.
    for (Case c : {Case{2, 0, 2}, Case{0, 1, 0}, Case{3, 1, 0}}) {
        EXPECT_EQ(c.shown, ParityIndex(c.stored));
        EXPECT_EQ(c.saved, ParityAt(c.shown));
    }
    // Stop bits 0 sits at index 0 and 2 at index 1. A stored 1 falls to index 1 and saves as 2.
    for (Case c : {Case{0, 0, 0}, Case{2, 1, 2}, Case{1, 1, 2}}) {
        EXPECT_EQ(c.shown, StopBitsIndex(c.stored));
        EXPECT_EQ(c.saved, StopBitsAt(c.shown));
    }
    // Flow control 0, 1 and 5 sit at indexes 0 to 2. An unknown 3 falls to index 2 and saves as 5.
    for (Case c : {Case{0, 0, 0}, Case{1, 1, 1}, Case{5, 2, 5}, Case{3, 2, 5}}) {
        EXPECT_EQ(c.shown, FlowControlIndex(c.stored));
        EXPECT_EQ(c.saved, FlowControlAt(c.shown));
    }
}

TEST(LinkLists, ConnectionChoices)
{
    struct Case {
        int position;
        const char16_t* text;
        int type;
        bool setsPort;
        int port;
    };
    for (Case c : {Case{0, u"<none>", 0, true, 0}, Case{4, u"network (connect)", -1, false, 0},
                   Case{4, u"network (listen)", -2, false, 0}, Case{4, u"network (UDP)", -3, false, 0},
                   Case{2, u"COM3", 3, true, 3}, Case{2, u"COM12", 12, true, 12}, Case{2, u"CO", 0, true, 0}}) {
        ConnectionChoice choice = ConnectionChoiceFor(c.position, c.text);
        EXPECT_EQ(c.type, choice.connectionType) << CString(c.text).ToUtf8();
        EXPECT_EQ(c.setsPort, choice.setsPort) << CString(c.text).ToUtf8();
        EXPECT_EQ(c.port, choice.comPort) << CString(c.text).ToUtf8();
    }
}

TEST(LinkLists, DecimalReading)
{
    // Text with no leading digits, and the empty string, read as 0. Reading stops at the first
    // non-digit, so "42x" gives 42.
    EXPECT_EQ(0, ReadDecimal(u"abc"));
    EXPECT_EQ(0, ReadDecimal(u""));
    EXPECT_EQ(42, ReadDecimal(u"42x"));
    // A leading space and minus sign are accepted, and "010" reads as ten, not as octal.
    EXPECT_EQ(-7, ReadDecimal(u" -7"));
    EXPECT_EQ(10, ReadDecimal(u"010"));
}

// No LoadDevices call here, so the laser plug-in counts as not loaded.
TEST_F(TacheonPage, WithoutThePlugInThePageIsDisabledAndOkChangesNothing)
{
    Set("Tacheon\\TransferTimer:Int=77");
    Set("Tacheon\\PromptJump:Bool=0");
    Set("Tacheon\\Communication\\Serial\\BaudRate:Int=4000");
    OnPage([&](P& page) {
        EXPECT_EQ(0, Combo(&page, P::IdModel)->GetCount());
        EXPECT_EQ(0, Combo(&page, P::IdMethod)->GetCount());
        EXPECT_FALSE(Shown(&page, P::IdDisable));
        EXPECT_FALSE(Enabled(&page, P::IdDisable));
        for (int id : {P::IdModel, P::IdMethod, P::IdConnection, P::IdPromptJump, P::IdTimer})
            EXPECT_FALSE(Enabled(&page, id)) << id;
        // The timer still shows the configured value even though every control is disabled.
        EXPECT_EQ(CString(u"77"), ItemText(&page, P::IdTimer));
    });
    EXPECT_EQ(77, Int(u"\\Tacheon\\TransferTimer"));
    EXPECT_FALSE(Bool(u"\\Tacheon\\PromptJump"));
    // Without the plug-in, OK writes nothing back: 4000 is not remapped to 9600 as it is when the
    // page is live.
    EXPECT_EQ(4000, Int(u"\\Tacheon\\Communication\\Serial\\BaudRate"));
}

TEST_F(TacheonPage, ModelAndMethodNamesComeFromTheDriver)
{
    LoadDevices();
    int models = 0;
    theTacheon->GetLaserTypeCount(&models);
    // More than two laser types are needed so that index 2, set below, exists.
    ASSERT_GT(models, 2);
    Set("Tacheon\\LaserType:Int=2");
    OnPage([&](P& page) {
        EXPECT_EQ(models, Combo(&page, P::IdModel)->GetCount());
        CString name;
        theTacheon->GetLaserTypeName(2, &name);
        EXPECT_EQ(name, Selected(&page, P::IdModel));
        EXPECT_EQ((std::vector<CString>{u"Triangular", u"Point To Point"}), ComboTexts(&page, P::IdMethod));
        EXPECT_EQ(0, Combo(&page, P::IdMethod)->GetCurSel());
        EXPECT_TRUE(Enabled(&page, P::IdModel));
        EXPECT_EQ(CString(u"Laser:"), ItemText(&page, P::IdModelLabel));
        EXPECT_EQ(CString(u"Data Transfer Timer (ms):"), ItemText(&page, P::IdTimerLabel));
        ui.Select(&page, P::IdModel, 1);
        ui.Select(&page, P::IdMethod, 1);
        // Nothing sets PromptJump beforehand, so one click clears the default and OK saves false.
        ui.Click(&page, P::IdPromptJump);
        ui.Type(&page, P::IdTimer, u"120");
    });
    EXPECT_EQ(1, Int(u"\\Tacheon\\LaserType"));
    EXPECT_EQ(1, Int(u"\\Tacheon\\MeasureType"));
    EXPECT_FALSE(Bool(u"\\Tacheon\\PromptJump"));
    EXPECT_EQ(120, Int(u"\\Tacheon\\TransferTimer"));
}

TEST_F(TacheonPage, PortsHeldByOtherDevicesAreLeftOutAndItsOwnIsKept)
{
    LoadDevices();
    FakePorts({1, 2, 3, 4});
    Set("Wind\\Communication\\Serial\\ComPort:Int=2");
    Set("Tacheon\\Communication\\ConnectionType:Int=3");
    Set("Tacheon\\Communication\\Serial\\ComPort:Int=3");
    OnPage([&](P& page) {
        // The wind module holds COM2, so COM2 is left out of the list, while the laser's own COM3
        // stays and is selected. Only "network (connect)" is offered among the network entries.
        EXPECT_EQ((std::vector<CString>{u"<none>", Com(1), Com(3), Com(4), u"network (connect)"}),
                  ComboTexts(&page, P::IdConnection));
        EXPECT_EQ(Com(3), Selected(&page, P::IdConnection));
    }, IDCANCEL);
}

TEST_F(TacheonPage, ConnectionSelectionAndTheControlsItShows)
{
    LoadDevices();
    FakePorts({1, 3});
    struct Case {
        int type, port;
        CString selected;
        bool serialShown, serialEnabled, addressShown, portShown;
    };
    // A configured port whose device is missing (COM9) stays shown by its number.
    for (Case c : {Case{0, 0, u"<none>", true, false, false, false}, Case{3, 3, Com(3), true, true, false, false},
                   Case{9, 9, u"COM9", true, true, false, false},
                   Case{-1, 0, u"network (connect)", false, true, true, true},
                   Case{-2, 0, u"(none)", false, true, false, true}, Case{-3, 0, u"(none)", false, true, true, true}}) {
        // For a serial link the type equals the COM number, so each case sets type and port
        // together; Cancel ends each run.
        Set(CString::Formatted(u"Tacheon\\Communication\\ConnectionType:Int=%d", c.type).ToUtf8().c_str());
        Set(CString::Formatted(u"Tacheon\\Communication\\Serial\\ComPort:Int=%d", c.port).ToUtf8().c_str());
        OnPage([&](P& page) {
            EXPECT_EQ(c.selected, Selected(&page, P::IdConnection)) << c.type;
            for (int id : {P::IdBaud, P::IdFlow, P::IdBaudLabel})
                EXPECT_EQ(c.serialShown, Shown(&page, id)) << c.type;
            // Whether the serial lists are enabled is checked only when they are shown.
            if (c.serialShown) {
                EXPECT_EQ(c.serialEnabled, Enabled(&page, P::IdBaud)) << c.type;
            }
            EXPECT_EQ(c.addressShown, Shown(&page, P::IdAddress)) << c.type;
            EXPECT_EQ(c.portShown, Shown(&page, P::IdPort)) << c.type;
        }, IDCANCEL);
    }
}

TEST_F(TacheonPage, TheConnectionListWritesAtOnceAndCancelKeepsIt)
{
    LoadDevices();
    FakePorts({3});
    OnPage([&](P& page) {
        // Each pick in the connection list is written to the tree at once, before OK or Cancel.
        ui.SelectText(&page, P::IdConnection, Com(3));
        EXPECT_EQ(3, Int(u"\\Tacheon\\Communication\\ConnectionType"));
        EXPECT_EQ(3, Int(u"\\Tacheon\\Communication\\Serial\\ComPort"));
        EXPECT_TRUE(Enabled(&page, P::IdBaud));
        ui.SelectText(&page, P::IdConnection, u"network (connect)");
        EXPECT_EQ(-1, Int(u"\\Tacheon\\Communication\\ConnectionType"));
        // A network pick changes only the type and keeps the last COM port.
        EXPECT_EQ(3, Int(u"\\Tacheon\\Communication\\Serial\\ComPort"));
        EXPECT_FALSE(Shown(&page, P::IdBaud));
        EXPECT_TRUE(Shown(&page, P::IdAddress));
        ui.SelectText(&page, P::IdConnection, u"<none>");
        EXPECT_EQ(0, Int(u"\\Tacheon\\Communication\\ConnectionType"));
        EXPECT_EQ(0, Int(u"\\Tacheon\\Communication\\Serial\\ComPort"));
        ui.SelectText(&page, P::IdConnection, Com(3));
    }, IDCANCEL);
    // Cancel does not undo the writes made at once, so the last pick, COM3, stays.
    EXPECT_EQ(3, Int(u"\\Tacheon\\Communication\\ConnectionType"));
    EXPECT_EQ(3, Int(u"\\Tacheon\\Communication\\Serial\\ComPort"));
}

TEST_F(TacheonPage, SerialListsShowAndSaveTheMappedValues)
{
    LoadDevices();
    FakePorts({3});
    Set("Tacheon\\Communication\\ConnectionType:Int=3");
    Set("Tacheon\\Communication\\Serial\\ComPort:Int=3");
    Set("Tacheon\\Communication\\Serial\\BaudRate:Int=4000");
    Set("Tacheon\\Communication\\Serial\\DataBits:Int=7");
    Set("Tacheon\\Communication\\Serial\\Parity:Int=3");
    Set("Tacheon\\Communication\\Serial\\StopBits:Int=1");
    Set("Tacheon\\Communication\\Serial\\FlowControl:Int=1");
    Set("Tacheon\\Communication\\Network\\IPAddress:String=10.0.0.9");
    Set("Tacheon\\Communication\\Network\\Port:Int=4001");
    // Every value shown is the mapped one: 4000 shows 9600, parity 3 shows Even, and stop bits 1
    // shows 2. OK then saves these mapped values even though nothing was touched.
    OnPage([&](P& page) {
        EXPECT_EQ(CString(u"9600"), Selected(&page, P::IdBaud));
        EXPECT_EQ(CString(u"7"), Selected(&page, P::IdDataBits));
        EXPECT_EQ(CString(u"Even"), Selected(&page, P::IdParity));
        EXPECT_EQ(CString(u"2"), Selected(&page, P::IdStopBits));
        EXPECT_EQ(CString(u"RTS/CTS"), Selected(&page, P::IdFlow));
        EXPECT_EQ(11, Combo(&page, P::IdBaud)->GetCount());
        EXPECT_EQ((std::vector<CString>{u"None", u"RTS/CTS", u"XOn/XOff"}), ComboTexts(&page, P::IdFlow));
        EXPECT_EQ(CString(u"10.0.0.9"), ItemText(&page, P::IdAddress));
        EXPECT_EQ(CString(u"4001"), ItemText(&page, P::IdPort));
    });
    EXPECT_EQ(9600, Int(u"\\Tacheon\\Communication\\Serial\\BaudRate"));
    EXPECT_EQ(7, Int(u"\\Tacheon\\Communication\\Serial\\DataBits"));
    EXPECT_EQ(0, Int(u"\\Tacheon\\Communication\\Serial\\Parity"));
    EXPECT_EQ(2, Int(u"\\Tacheon\\Communication\\Serial\\StopBits"));
    EXPECT_EQ(1, Int(u"\\Tacheon\\Communication\\Serial\\FlowControl"));
    // The network values survive OK even though the link is serial.
    EXPECT_EQ(CString(u"10.0.0.9"), Str(u"\\Tacheon\\Communication\\Network\\IPAddress"));
    EXPECT_EQ(4001, Int(u"\\Tacheon\\Communication\\Network\\Port"));

    OnPage([&](P& page) {
        // Index 6 saves 14400, parity index 0 saves 2, and flow index 2 saves 5.
        ui.Select(&page, P::IdBaud, 6);
        ui.Select(&page, P::IdParity, 0);
        ui.Select(&page, P::IdFlow, 2);
    });
    EXPECT_EQ(14400, Int(u"\\Tacheon\\Communication\\Serial\\BaudRate"));
    EXPECT_EQ(2, Int(u"\\Tacheon\\Communication\\Serial\\Parity"));
    EXPECT_EQ(5, Int(u"\\Tacheon\\Communication\\Serial\\FlowControl"));
}

TEST_F(TacheonPage, TheNetworkEditsAreSavedAsTyped)
{
    LoadDevices();
    Set("Tacheon\\Communication\\ConnectionType:Int=-1");
    OnPage([&](P& page) {
        ui.Type(&page, P::IdAddress, u"192.168.7.7");
        ui.Type(&page, P::IdPort, u"2100");
        // An empty timer field is saved as 0.
        ui.Type(&page, P::IdTimer, u"");
    });
    EXPECT_EQ(CString(u"192.168.7.7"), Str(u"\\Tacheon\\Communication\\Network\\IPAddress"));
    EXPECT_EQ(2100, Int(u"\\Tacheon\\Communication\\Network\\Port"));
    EXPECT_EQ(0, Int(u"\\Tacheon\\TransferTimer"));
}

} // namespace
