// The built libVXTacheon.so as the program loads it: by full path from the program folder, through
// its exports only.
#include <dlfcn.h>

#include <string>

#include <gtest/gtest.h>

#include "model/CTacheonComponent.h"
#include "plugins/api/CVXTacheon.h"
#include "tests/support/FakeTcpPeer.h"

namespace {

// Loads the library and looks up its two exports before each test, and fails the test at once if
// any step fails.
class TacheonPlugin : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string path = std::string(VX_PROGRAM_DIR) + "/libVXTacheon.so";
        // RTLD_NOW resolves every symbol at load time, so a missing dependency fails here rather
        // than on first call. RTLD_LOCAL keeps the library's symbols out of the global namespace,
        // as the program would load it.
        m_handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_handle, nullptr) << dlerror();
        // dlerror is only reported for dlopen. For these lookups a null function pointer is the
        // failure signal.
        m_create = reinterpret_cast<CreateTacheonFunc>(dlsym(m_handle, "CreateTacheon"));
        m_delete = reinterpret_cast<DeleteTacheonFunc>(dlsym(m_handle, "DeleteTacheon"));
        ASSERT_NE(m_create, nullptr);
        ASSERT_NE(m_delete, nullptr);
    }
    // Plug-ins stay loaded until the process ends.
    void* m_handle = nullptr;
    // These hold the create and delete entry points; every driver made by m_create is released
    // through m_delete.
    CreateTacheonFunc m_create = nullptr;
    DeleteTacheonFunc m_delete = nullptr;
};

} // namespace

// The library says its driver has the link slots, so the program may call them.
TEST_F(TacheonPlugin, DeclaresTheLinkSlots)
{
    // The contract level comes from a third export. It must equal PLUGIN_CONTRACT_LINK, and
    // HasLinkSlots must accept it, before the program calls the link functions.
    auto level = reinterpret_cast<TacheonContractLevelExport>(dlsym(m_handle, "TacheonContractLevel"));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level(), PLUGIN_CONTRACT_LINK);
    EXPECT_TRUE(HasLinkSlots(level()));
}

TEST_F(TacheonPlugin, ExportsOnlyItsEntryPoints)
{
    // Two internal C++ symbols must not be reachable by dlsym, so the library exposes only its C
    // entry points.
    EXPECT_EQ(dlsym(m_handle, "_ZN16CVXTacheonDriver4OpenEv"), nullptr);
    EXPECT_EQ(dlsym(m_handle, "_ZN7tacheon18ParseDistanceReplyEiSt17basic_string_viewIcSt11char_traitsIcEEi"), nullptr);
    // DeleteTacheon must accept a null pointer.
    m_delete(nullptr);
}

TEST_F(TacheonPlugin, DriverThroughTheInterface)
{
    // The driver is created with a null argument and then used only through the CVXTacheon
    // interface.
    CVXTacheon* t = m_create(nullptr);
    ASSERT_NE(t, nullptr);
    CString s;
    t->GetVersion(&s);
    EXPECT_EQ(s, "1.20");
    int n = 0;
    t->GetLaserTypeCount(&n);
    EXPECT_EQ(n, 9);
    t->GetLaserTypeName(0, &s);
    EXPECT_EQ(s, "Leica TCRA703");
    t->GetLaserTypeName(9, &s);
    EXPECT_EQ(s, "");
    t->GetModeName(0, &s);
    EXPECT_EQ(s, "Triangular");
    EXPECT_EQ(t->GetLaserTypeFlags(0), 15);

    // One measurement over TCP, the shot copied into the program's own component object.
    vxtest::PeerScript script;
    // The script expects type 4's distance command and answers with a metric reply. The reply's
    // value is 12.345 and its height comes out as 0.
    script.Expect("Eb\r\n").Reply("Eb 0 01,a,b,c,12.345,x\r\n");
    vxtest::FakeTcpPeer peer(script);
    int connection = -1, port = peer.Port();
    CString host("127.0.0.1");
    t->SetConnectionType(&connection);
    t->SetNetworkSettings(&host, &port);
    // SetLaserType(4) picks the model whose distance command is the one the script expects.
    t->SetLaserType(4);
    ASSERT_EQ(t->Open(), 0);
    t->TriggerDistance();
    char complete = 0, ok = 0;
    double value = 0;
    int count = 0;
    // The reading arrives over the socket asynchronously, so ReadDistance is polled up to 20 times
    // until it reports complete.
    for (int i = 0; i < 20 && !complete; ++i)
        t->ReadDistance(0, &count, &complete, &ok, &value);
    EXPECT_TRUE(complete);
    EXPECT_TRUE(ok);
    EXPECT_DOUBLE_EQ(value, 12.345);
    CTacheonComponent shot;
    // The height is preset to 5 to prove that GetComponent overwrites every field it reports. For
    // this reply the height becomes 0.
    shot.m_heightDiff = 5;
    t->GetComponent(&shot);
    EXPECT_DOUBLE_EQ(shot.m_horizDist, 12.345);
    EXPECT_EQ(shot.m_heightDiff, 0.0);
    t->Close();
    m_delete(t);
}

// The link's failures reach the program through the driver, from the library's own socket code.
TEST_F(TacheonPlugin, LinkFailuresThroughTheInterface)
{
    CVXTacheon* t = m_create(nullptr);
    ASSERT_NE(t, nullptr);
    int connection = -1, port = vxtest::UnusedTcpPort();
    CString host("127.0.0.1");
    t->SetConnectionType(&connection);
    t->SetNetworkSettings(&host, &port);
    t->SetLaserType(1);
    // No peer listens on the unused port, so Open fails and returns the code 10061. That same code
    // is then kept as the link error.
    EXPECT_EQ(t->Open(), 10061);
    EXPECT_FALSE(t->CheckLinkAndDropIfLost());
    EXPECT_EQ(t->GetLinkError(), 10061);

    // This peer waits for type 1's distance command and then closes the connection.
    vxtest::FakeTcpPeer peer(vxtest::PeerScript().Expect("b").Hangup());
    port = peer.Port();
    t->SetNetworkSettings(&host, &port);
    ASSERT_EQ(t->Open(), 0);
    EXPECT_TRUE(t->CheckLinkAndDropIfLost());
    EXPECT_EQ(t->GetLinkError(), 0);
    t->TriggerDistance();
    // The peer must have dropped the client before the driver can see the link go.
    ASSERT_TRUE(peer.WaitForNoClient());
    // The loss is noticed on a later check, not at once, so the test polls until
    // CheckLinkAndDropIfLost reports it.
    EXPECT_TRUE(vxtest::WaitUntil([&] { return !t->CheckLinkAndDropIfLost(); }));
    EXPECT_EQ(t->GetLinkError(), 10054);
    t->Close();
    m_delete(t);
}
