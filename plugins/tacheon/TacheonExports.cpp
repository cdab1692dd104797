// The plug-in's exports; everything else in the library stays hidden.
#include <new>
#include <type_traits>

#include "plugins/api/ContractLayout.h"
#include "plugins/tacheon/CVXTacheonDriver.h"

namespace {

// The host's configuration root, kept for the life of the library; the driver reads nothing from it.
KRegistry* g_configRoot = nullptr;

} // namespace

extern "C" __attribute__((visibility("default"))) CVXTacheon* CreateTacheon(KRegistry* root)
{
    g_configRoot = root;
    return new (std::nothrow) CVXTacheonDriver();
}

extern "C" __attribute__((visibility("default"))) void DeleteTacheon(CVXTacheon* tacheon)
{
    delete tacheon;
}

// The driver's table has the link slots: the host may call them.
extern "C" __attribute__((visibility("default"))) int TacheonContractLevel()
{
    return PLUGIN_CONTRACT_LINK;
}

static_assert(std::is_same_v<decltype(&CreateTacheon), CreateTacheonExport>);
static_assert(std::is_same_v<decltype(&DeleteTacheon), DeleteTacheonExport>);
static_assert(std::is_same_v<decltype(&TacheonContractLevel), TacheonContractLevelExport>);
