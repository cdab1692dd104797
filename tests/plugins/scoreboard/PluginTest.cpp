/*
 * Loads the built scoreboard library as the program does and works it only through its exported
 * entry points: what it exports, that Init fails without a metric script, that a board renders
 * over UDP and gives back the registry setters it took, and that its serial port is registered
 * where the program's port list looks. The Driver tests use the in-process fixture to check script
 * reloading, the refusal of script names with a path, and that a repeat post in the same units
 * does not parse again.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "foundation/CSerialPort.h"
#include "tests/plugins/scoreboard/ScoreboardFixture.h"
#include "tests/support/FakeUdpReceiver.h"
#include "tests/support/MadeUpIdentities.h"
#include "tests/support/PtyPair.h"

namespace {

class Plugin : public ::testing::Test {
protected:
    void SetUp() override
    {
        // RTLD_NOW resolves every symbol at load, so a missing import fails here; RTLD_LOCAL keeps
        // the library's symbols out of the global scope, so every lookup goes through m_handle.
        m_handle = dlopen(VX_PROGRAM_DIR "/libVXScoreboard.so", RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(nullptr, m_handle) << dlerror();
        m_create = reinterpret_cast<CreateScoreboardProc>(dlsym(m_handle, "CreateScoreboard"));
        m_delete = reinterpret_cast<DeleteScoreboardProc>(dlsym(m_handle, "DeleteScoreboard"));
        m_version = reinterpret_cast<VersionScoreboardProc>(dlsym(m_handle, "VersionScoreboard"));
        ASSERT_TRUE(m_create && m_delete && m_version);
        // The parent key is added before group 1, whose node each test passes to Init.
        m_root.AddLine(CString("Scoreboards\\:="));
        m_group = static_cast<KRGroup*>(m_root.AddLine(CString("Scoreboards\\1\\:=")));
    }
    // The library stays loaded, as in the program.

    void* m_handle = nullptr;
    CreateScoreboardProc m_create = nullptr;
    DeleteScoreboardProc m_delete = nullptr;
    VersionScoreboardProc m_version = nullptr;
    KRegistry m_root;
    KRGroup* m_group = nullptr;
    vxtest::TempDir m_dir;
};

// VersionScoreboard overwrites the string it is given, the contract level must match the header's,
// and neither the class's Init nor the root object may be visible from outside. Deleting a null
// board is expected to do nothing.
TEST_F(Plugin, ExportsOnlyItsThreeFunctionsAndItsDriverTable)
{
    CString version("x");
    m_version(&version);
    EXPECT_EQ(CString("1.53"), version);
    auto level = reinterpret_cast<ScoreboardContractLevelExport>(dlsym(m_handle, "ScoreboardContractLevel"));
    ASSERT_NE(nullptr, level);
    EXPECT_EQ(kScoreboardContractLevel, level());
    EXPECT_EQ(nullptr, dlsym(m_handle, "_ZN13CVXScoreboard4InitEP7KRGroup"));
    EXPECT_EQ(nullptr, dlsym(m_handle, "theScoreboardRoot"));
    m_delete(nullptr);
}

TEST_F(Plugin, GroupWithoutMetricScriptFailsInit)
{
    CString folder(m_dir.path().string());
    // The folder is an empty temporary directory and the group names no MetricScript, so Init must
    // return false; the board is still deleted through the library.
    auto* board = static_cast<CVXScoreboard*>(m_create(&m_root, &folder, nullptr));
    ASSERT_NE(nullptr, board);
    EXPECT_FALSE(board->Init(m_group));
    m_delete(board);
}

TEST_F(Plugin, RendersAcrossTheModuleBoundaryAndGivesSettersBack)
{
    vxtest::FakeUdpReceiver receiver;
    vxtest::WriteBytes(m_dir / "metric.ovb", std::string(";;Initialization\n") + R"(\100OK\0d)" + "\n");
    m_group->AddLine(CString("MetricScript:String=metric.ovb"));
    // A port of -3 followed by a host and a port sends the output as UDP datagrams to the local
    // receiver.
    m_group->AddLine(CString("SerialPort:String=-3,127.0.0.1," + std::to_string(receiver.Port())));
    KRString* script = m_group->GetStringNode(CString("MetricScript"));
    KRString* port = m_group->GetStringNode(CString("SerialPort"));
    ASSERT_TRUE(script && port);

    CString folder(m_dir.path().string());
    auto* board = static_cast<CVXScoreboard*>(m_create(&m_root, &folder, nullptr));
    ASSERT_TRUE(board->Init(m_group));
    EXPECT_NE(&KRString::DefaultSetter, script->m_setter);
    board->m_initRequested = 1;
    board->m_hostTick = 1000;
    board->Update();
    // The \0d in the Initialization line arrives as a carriage return, and sending it clears
    // m_initRequested.
    ASSERT_TRUE(receiver.WaitForDatagrams(3));
    EXPECT_EQ("OK\r", receiver.Received().Text());
    EXPECT_EQ(0, board->m_initRequested);

    // After delete both keys have the default setter again and the port key still takes a value,
    // so nothing left in the registry calls into the freed board.
    m_delete(board);
    EXPECT_EQ(&KRString::DefaultSetter, script->m_setter);
    EXPECT_EQ(&KRString::DefaultSetter, port->m_setter);
    EXPECT_TRUE(port->Set(CString("0,9600,8,N,1.0,0")));
    EXPECT_EQ(CString("0,9600,8,N,1.0,0"), port->m_value);
}

// The plug-in carries its own copy of the serial-port code, yet a board it opens is held where the
// program looks: the program's port list shows the board's port with its device, not bare. The board
// finds its port in the program's data folder, and its own adapter by the program's device records.
TEST_F(Plugin, ABoardsPortIsHeldWhereTheProgramLooks)
{
    sbtest::OwnDataFolder data;
    vxtest::MadeUpIdentities udev;
    vxtest::PtyPair com5;
    udev.Give(com5, "usb-FTDI_Board_B5");
    com5.LinkAs(5, vx::PortsFolder());
    vxtest::WriteBytes(m_dir / "metric.ovb", std::string(";;Initialization\n") + R"(\100OK\0d)" + "\n");
    m_group->AddLine(CString("MetricScript:String=metric.ovb"));
    m_group->AddLine(CString("SerialPort:String=5,9600,8,N,1.0,0"));

    CString folder(m_dir.path().string());
    auto* board = static_cast<CVXScoreboard*>(m_create(&m_root, &folder, nullptr));
    // The board finds its adapter by the identity the made-up device records give the pty linked
    // as port 5.
    board->KeepDeviceIdentity("id:usb-FTDI_Board_B5");
    ASSERT_TRUE(board->Init(m_group));
    board->m_initRequested = 1;
    board->m_hostTick = 1000;
    board->Update();
    EXPECT_EQ("OK\r", com5.ReadExactly(3));

    EXPECT_TRUE(CSerialPort::IsHeldHere(5));
    RefreshSerialPortList();
    CString label;
    FormatComPortLabel(5, label);
    // substr(5) drops the leading /dev/ of the pty's path, so the label names the device.
    EXPECT_EQ("COM5 (" + com5.SlavePath().substr(5) + ")", label.ToUtf8());
    FreeSerialPortList();

    m_delete(board);
    EXPECT_FALSE(CSerialPort::IsHeldHere(5));
}

TEST(Driver, SettingAScriptKeyReloads)
{
    sbtest::Board board({{"metric.ovb", ";;Initialization\n" R"(\100M)" "\n"},
                         {"other.ovb", ";;Initialization\n" R"(\100O)" "\n"}},
                        std::vector<std::string>{});
    board->m_initRequested = 1;
    board.Step(100);
    EXPECT_EQ("M", board.Take());
    // Setting the key through its node makes the next init load other.ovb and send O.
    board.Group()->GetStringNode(CString("MetricScript"))->Set(CString("other.ovb"));
    board->m_initRequested = 1;
    board.Step(200);
    EXPECT_EQ("O", board.Take());
}

TEST(Driver, ScriptNamesAreBareFileNames)
{
    sbtest::Board board({{"metric.ovb", ";;Initialization\n" R"(\100M)" "\n"}},
                        std::vector<std::string>{"MetricScript:String=../metric.ovb"});
    board->m_initRequested = 1;
    board.Step(100);
    // A name with a path part is refused: nothing is sent and no Initialization section is loaded.
    EXPECT_EQ("", board.Take());
    EXPECT_EQ(nullptr, board->GetSection(OVB_Initialization));
}

TEST(Driver, PostingTwiceInSameUnitsDoesNotReparse)
{
    sbtest::Board board({{"metric.ovb", ";;Results\n" R"(\1430)" "\n"}}, {"ResultsMode:Int=1", "ResultsAllow:Int=2"});
    board->SetEventContext(0, 1, 1, ScoreboardModeResults, 0, 0, 0);
    EXPECT_TRUE(board->LoadScript(false));
    KSparseArray* first = board->GetSection(OVB_Results);
    ASSERT_NE(nullptr, first);
    board->SetEventContext(0, 1, 1, ScoreboardModeResults, 0, 0, 0);
    // The repeat LoadScript with the same context returns false and keeps the same section object.
    EXPECT_FALSE(board->LoadScript(false)); // nothing parsed in this call
    EXPECT_EQ(first, board->GetSection(OVB_Results));
}

} // namespace
