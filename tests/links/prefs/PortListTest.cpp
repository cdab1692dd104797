// The COM lists of the preferences: built each time the preferences open, each port shown with its
// device, a configured port kept by its number when its device is missing, and the station and
// the gauge never offered the port the other holds.
#include <gtest/gtest.h>

#include "links/CPreferencesScoreboardGeneralPage.h"
#include "links/CPreferencesTacheonGeneralPage.h"
#include "links/CPreferencesWindGeneralPage.h"
#include "foundation/SerialSettingsString.h"
#include "links/ScoreboardConfig.h"
#include "tests/links/prefs/PrefsFixture.h"

namespace {

using Sheet = CPreferencesSheet;
using Laser = CPreferencesTacheonGeneralPage;
using Gauge = CPreferencesWindGeneralPage;
using Board = CPreferencesScoreboardGeneralPage;

class PortLists : public vxtest::PrefsFixture {
protected:
    ~PortLists() override { ForgetScoreboardConfig(); }
    std::vector<CString> LaserList(Sheet& sheet) { return ComboTexts(&sheet.m_tacheonPage, Laser::IdConnection); }
    std::vector<CString> GaugeList(Sheet& sheet) { return ComboTexts(&sheet.m_windPage, Gauge::IdConnection); }
    static CString Selected(CWnd* page, int id)
    {
        CComboBox* list = Combo(page, id);
        return list->GetCurSel() < 0 ? CString(u"(none)") : list->GetLBText(list->GetCurSel());
    }

    // The station, the gauge and the scoreboards, as the official reaches each on its page.
    enum Device { Station, Gauge_, Board1, Board2 };
    static const char* Name(Device d)
    {
        static const char* const names[] = {"station", "gauge", "board 1", "board 2"};
        return names[d];
    }
    // Boards set to these links, the plug-ins of all three kinds loaded.
    void Boards(const std::vector<const char*>& links)
    {
        LoadDevices();
        for (size_t i = 0; i < links.size(); ++i) {
            const std::string g = "Scoreboards\\" + std::to_string(i + 1) + "\\";
            for (const std::string& line : {g + ":=", g + "Name:String=" + (i == 0 ? "Field board" : "Infield"),
                                            g + "SerialPort:String=" + links[i], g + "CharMode:Int=0"})
                Set(line.c_str());
        }
        LoadScoreboardConfig(CString::FromUtf8(ProgramFolder().string()), ConfigRoot);
        app.PretendScoreboardLoaded();
    }
    // Brings the device's page (and a board's row) to the front.
    void Show(Sheet& sheet, Device d)
    {
        const int tab = d == Station ? Sheet::TabTacheon : d == Gauge_ ? Sheet::TabWind : Sheet::TabScoreboard;
        ui.Select(&sheet, Sheet::IdTab, tab);
        if (d == Board1 || d == Board2) {
            const int row = d == Board1 ? 1 : 2;
            if (sheet.m_scoreboardPage.SelectedRow() != row) {
                ASSERT_TRUE(ui.ClickCell(&sheet.m_scoreboardPage, Board::IdGrid, row, 0));
            }
        }
    }
    static CWnd* PageOf(Sheet& sheet, Device d)
    {
        return d == Station ? static_cast<CWnd*>(&sheet.m_tacheonPage)
               : d == Gauge_ ? static_cast<CWnd*>(&sheet.m_windPage)
                             : static_cast<CWnd*>(&sheet.m_scoreboardPage);
    }
    static int ListId(Device d)
    {
        return d == Station ? static_cast<int>(Laser::IdConnection)
               : d == Gauge_ ? static_cast<int>(Gauge::IdConnection)
                             : static_cast<int>(Board::IdLink);
    }
    std::vector<CString> ListOf(Sheet& sheet, Device d)
    {
        Show(sheet, d);
        return ComboTexts(PageOf(sheet, d), ListId(d));
    }
    void Choose(Sheet& sheet, Device d, const CString& entry)
    {
        Show(sheet, d);
        ASSERT_TRUE(ui.SelectText(PageOf(sheet, d), ListId(d), entry)) << Name(d) << " " << entry.ToUtf8();
    }
    // The COM port the device is stored with (0: none).
    int StoredPort(Device d)
    {
        if (d == Station || d == Gauge_) {
            const CString group = d == Station ? u"\\Tacheon\\Communication\\" : u"\\Wind\\Communication\\";
            const int type = ConfigRoot->GetInt(group + u"ConnectionType")->m_value;
            return type > 0 ? ConfigRoot->GetInt(group + u"Serial\\ComPort")->m_value : 0;
        }
        int port = 0;
        ParseSerialPortNumber(Str(d == Board1 ? u"\\Scoreboards\\1\\SerialPort" : u"\\Scoreboards\\2\\SerialPort"), port);
        return port;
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

// One opening of the preferences: a port one device is set to, stored or only chosen so far (a
// board's link is written on OK), is offered to no other device, whichever page comes first.
TEST_F(PortLists, APortChosenForOneDeviceIsOfferedToNoOtherInThatOpening)
{
    FakePorts({5, 7});
    Boards({"0,9600,8,N,1.0,0"});
    struct Case {
        Device first, second;
        bool secondShownBefore; // the second's page was in front before the first chose
    };
    const Case cases[] = {
        {Board1, Station, false}, {Board1, Gauge_, false}, {Station, Board1, false}, {Gauge_, Board1, false},
        {Station, Gauge_, false}, {Gauge_, Station, false}, {Station, Board1, true}, {Board1, Station, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Name(c.first)) + " then " + Name(c.second) + (c.secondShownBefore ? ", shown before" : ""));
        for (Device d : {Station, Gauge_, Board1})
            ASSERT_EQ(0, StoredPort(d));
        RunDocumentCommand([&](Sheet& sheet) {
            if (c.secondShownBefore)
                Show(sheet, c.second);
            Choose(sheet, c.first, Com(7));
            const std::vector<CString> offered = ListOf(sheet, c.second);
            EXPECT_EQ(offered.end(), std::find(offered.begin(), offered.end(), Com(7)));
            EXPECT_NE(offered.end(), std::find(offered.begin(), offered.end(), Com(5)));
            Choose(sheet, c.second, Com(5));
            // The first keeps its own.
            const std::vector<CString> own = ListOf(sheet, c.first);
            EXPECT_NE(own.end(), std::find(own.begin(), own.end(), Com(7)));
            EXPECT_EQ(own.end(), std::find(own.begin(), own.end(), Com(5)));
            ui.Click(&sheet, IDOK);
            EXPECT_EQ(IDOK, sheet.ModalResult());
        });
        EXPECT_EQ(7, StoredPort(c.first));
        EXPECT_EQ(5, StoredPort(c.second));
        EXPECT_TRUE(ui.Boxes().empty());
        // Both let go again for the next case.
        RunDocumentCommand([&](Sheet& sheet) {
            for (Device d : {c.first, c.second})
                Choose(sheet, d, u"<none>");
            ui.Click(&sheet, IDOK);
        });
    }
}

// Two devices stored on one port (a file from before, or written by hand): each page keeps its own,
// and OK says which two and which port, writes nothing, and leaves the sheet open for another port.
TEST_F(PortLists, OkRefusesTwoDevicesOnOnePortAndNamesBoth)
{
    FakePorts({5, 7});
    struct Case {
        Device a, b;
        const char* box;
    };
    const Case cases[] = {
        {Station, Board1, "Tacheon and Scoreboard 1 (Field board) are both set to "},
        {Gauge_, Board2, "Wind and Scoreboard 2 (Infield) are both set to "},
        {Station, Gauge_, "Tacheon and Wind are both set to "},
        {Board1, Board2, "Scoreboard 1 (Field board) and Scoreboard 2 (Infield) are both set to "},
    };
    Boards({"0,9600,8,N,1.0,0", "0,9600,8,N,1.0,0"});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Name(c.a)) + " and " + Name(c.b));
        for (Device d : {c.a, c.b}) {
            if (d == Station || d == Gauge_) {
                const std::string group = d == Station ? "Tacheon" : "Wind";
                Set((group + "\\Communication\\ConnectionType:Int=7").c_str());
                Set((group + "\\Communication\\Serial\\ComPort:Int=7").c_str());
            } else {
                Set(d == Board1 ? "Scoreboards\\1\\SerialPort:String=7,9600,8,N,1.0,0"
                                : "Scoreboards\\2\\SerialPort:String=7,9600,8,N,1.0,0");
            }
        }
        RunDocumentCommand([&](Sheet& sheet) {
            for (Device d : {c.a, c.b}) {
                Show(sheet, d);
                EXPECT_EQ(Com(7), Selected(PageOf(sheet, d), ListId(d))) << Name(d);
            }
            // A change on another page that OK would write.
            ui.Select(&sheet, Sheet::IdTab, Sheet::TabDatabase);
            ui.Type(&sheet.m_databasePage, CPreferencesDatabaseGeneralPage::IdInputFolder, u"/meet");
            ui.ExpectBox(IDOK, CString::FromUtf8(std::string(c.box) + Com(7).ToUtf8() + "."));
            ui.Click(&sheet, IDOK);
            EXPECT_EQ(1u, ui.Boxes().size());
            EXPECT_EQ(-1, sheet.ModalResult()) << "the sheet stays open";
            EXPECT_NE(CString(u"/meet"), Str(u"\\General\\InputDirectory"));
            EXPECT_FALSE(std::filesystem::exists(ConfigFile()));

            Choose(sheet, c.b, Com(5));
            ui.Click(&sheet, IDOK);
            EXPECT_EQ(IDOK, sheet.ModalResult());
        });
        EXPECT_EQ(7, StoredPort(c.a));
        EXPECT_EQ(5, StoredPort(c.b));
        EXPECT_EQ(CString(u"/meet"), Str(u"\\General\\InputDirectory"));
        ui.ClearRecords();
        RunDocumentCommand([&](Sheet& sheet) {
            for (Device d : {c.a, c.b})
                Choose(sheet, d, u"<none>");
            ui.Click(&sheet, IDOK);
        });
        Set("General\\InputDirectory:String=");
        std::filesystem::remove(ConfigFile());
    }
}

// The box's words are read from the language file; the built-in English is the default text.
TEST_F(PortLists, TheTwoDevicesBoxIsReadFromTheLanguageFile)
{
    FakePorts({7});
    Boards({});
    EXPECT_EQ(CString(u"%s and %s are both set to %s. A serial port serves one device only: choose another port "
                      u"for one of them."),
              Str(u"\\Strings\\Alerts\\PortSetTwice"));
    Set("Strings\\Alerts\\PortSetTwice:String=%s und %s: beide auf %s.");
    for (const char* group : {"Tacheon", "Wind"}) {
        Set((std::string(group) + "\\Communication\\ConnectionType:Int=7").c_str());
        Set((std::string(group) + "\\Communication\\Serial\\ComPort:Int=7").c_str());
    }
    RunDocumentCommand([&](Sheet& sheet) {
        for (Device d : {Station, Gauge_})
            Show(sheet, d);
        ui.ExpectBox(IDOK);
        ui.Click(&sheet, IDOK);
        EXPECT_EQ(-1, sheet.ModalResult());
        ASSERT_EQ(1u, ui.Boxes().size());
        EXPECT_EQ(CString(u"Tacheon und Wind: beide auf ") + Com(7) + CString(u"."), ui.Boxes()[0].text);
        ui.Click(&sheet, IDCANCEL);
    });
}

// The station and board 1 stored on COM7; the official settles it in the same opening: the station
// moved to the network (its COM number stays stored, unused), or board 1 deleted. OK takes it.
TEST_F(PortLists, OkTakesTwoDevicesOnOnePortOnceOneLetsItGo)
{
    FakePorts({7});
    Boards({"7,9600,8,N,1.0,0"});
    for (const bool deleteBoard : {false, true}) {
        SCOPED_TRACE(deleteBoard ? "board 1 deleted" : "station on the network");
        Set("Tacheon\\Communication\\ConnectionType:Int=7");
        Set("Tacheon\\Communication\\Serial\\ComPort:Int=7");
        RunDocumentCommand([&](Sheet& sheet) {
            if (deleteBoard) {
                Show(sheet, Board1);
                ui.Click(&sheet.m_scoreboardPage, Board::IdDelete);
            } else {
                Choose(sheet, Station, u"network (connect)");
            }
            ui.Click(&sheet, IDOK);
            EXPECT_EQ(IDOK, sheet.ModalResult());
        });
        EXPECT_TRUE(ui.Boxes().empty());
        EXPECT_EQ(deleteBoard ? 7 : 0, StoredPort(Station));
        ui.ClearRecords();
    }
}

} // namespace
