// The built libVXWind.so as the program loads it: by full path from the program folder, through its
// exports only, reading the program's own configuration tree.
#include <cerrno>
#include <dlfcn.h>

#include <string>

#include <gtest/gtest.h>

#include "foundation/CWinTcpSocket.h"
#include "foundation/KRNode.h"
#include "foundation/SocketError.h"
#include "plugins/api/CVXWind.h"

TEST(WindPlugin, DriverThroughTheExports)
{
    std::string path = std::string(VX_PROGRAM_DIR) + "/libVXWind.so";
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    auto create = reinterpret_cast<CreateWindFunc>(dlsym(handle, "CreateWind"));
    auto destroy = reinterpret_cast<DeleteWindFunc>(dlsym(handle, "DeleteWind"));
    ASSERT_NE(create, nullptr);
    ASSERT_NE(destroy, nullptr);
    EXPECT_EQ(dlsym(handle, "_ZN13CVXWindDriver4OpenEv"), nullptr);
    destroy(nullptr);
    // The driver has the link slot (and an IsOpen that answers for TCP): the program may rely on them.
    auto level = reinterpret_cast<WindContractLevelExport>(dlsym(handle, "WindContractLevel"));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level(), PLUGIN_CONTRACT_LINK);

    KRRegisterTypes();
    KRegistry root;
    for (const char* group : {"Wind\\:=", "Strings\\:=", "Strings\\Dialogs\\:=", "Strings\\Dialogs\\Preferences\\:=",
                              "Strings\\Dialogs\\Preferences\\Wind\\:="})
        root.AddLine(group);
    root.AddLine("Wind\\ModuleType:Int=2");
    root.AddLine("Strings\\Dialogs\\Preferences\\Wind\\Orvo:String=AER-Orvo");
    CVXWind* w = create(&root);
    ASSERT_NE(w, nullptr);
    CString s;
    w->GetVersion(&s);
    EXPECT_EQ(s, "1.23");
    w->GetModuleTypeName(2, &s);
    EXPECT_EQ(s, "AER-Orvo");
    w->GetModuleTypeName(3, &s);
    EXPECT_EQ(s, "");
    int n = 0;
    w->GetModuleTypeCount(&n);
    EXPECT_EQ(n, 4);
    // The module type is the program's node, read at every call: a streaming gauge averages its window.
    char complete = 0, got = 0;
    double value = 5;
    EXPECT_EQ(w->ReadWind(&n, &complete, &got, &value), 0);
    EXPECT_TRUE(complete && got);
    EXPECT_EQ(value, 0.0);
    root.GetInt("\\Wind\\ModuleType")->m_value = 0;
    complete = 1;
    EXPECT_EQ(w->ReadWind(&n, &complete, &got, &value), 0);
    EXPECT_FALSE(complete);
    destroy(w);
}

// The plug-in carries its own copy of the socket code, yet its sockets count with the program's and
// the error its link met is the one the program reads on that thread.
TEST(WindPlugin, ItsSocketsAndSocketErrorsAreThoseOfTheProcess)
{
    std::string path = std::string(VX_PROGRAM_DIR) + "/libVXWind.so";
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    auto create = reinterpret_cast<CreateWindFunc>(dlsym(handle, "CreateWind"));
    auto destroy = reinterpret_cast<DeleteWindFunc>(dlsym(handle, "DeleteWind"));
    ASSERT_TRUE(create && destroy);

    const int before = CWinTcpSocket::GetLiveCount();
    CVXWind* w = create(nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(before + 1, CWinTcpSocket::GetLiveCount());

    // A gauge on TCP without a host: the link fails at once with "invalid argument".
    vx::SetLastSocketError(0);
    const int tcp = -1;
    const CString noHost;
    const int port = 1950;
    w->SetConnectionType(&tcp);
    w->SetNetworkSettings(&noHost, &port);
    EXPECT_NE(w->Open(), 0);
    EXPECT_EQ(EINVAL, vx::LastSocketError());
    EXPECT_EQ(10022, vx::LastSocketErrorCode());

    destroy(w);
    EXPECT_EQ(before, CWinTcpSocket::GetLiveCount());
}
