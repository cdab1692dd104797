// The plug-in's exports; everything else in the library stays hidden.
#include <new>
#include <type_traits>

#include "plugins/api/ContractLayout.h"
#include "plugins/wind/CVXWindDriver.h"

namespace {

// The host's configuration root, kept for the life of the library.
KRGroup* g_configRoot = nullptr;

} // namespace

extern "C" __attribute__((visibility("default"))) CVXWind* CreateWind(KRGroup* root)
{
    g_configRoot = root;
    return new (std::nothrow) CVXWindDriver(g_configRoot);
}

extern "C" __attribute__((visibility("default"))) void DeleteWind(CVXWind* wind)
{
    delete wind;
}

// The driver's table has the link slot, and its IsOpen answers for TCP: the host may rely on both.
extern "C" __attribute__((visibility("default"))) int WindContractLevel()
{
    return PLUGIN_CONTRACT_LINK;
}

static_assert(std::is_same_v<decltype(&CreateWind), CreateWindExport>);
static_assert(std::is_same_v<decltype(&DeleteWind), DeleteWindExport>);
static_assert(std::is_same_v<decltype(&WindContractLevel), WindContractLevelExport>);
