// The plug-in's two exports; everything else in the library stays hidden.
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

static_assert(std::is_same_v<decltype(&CreateWind), CreateWindExport>);
static_assert(std::is_same_v<decltype(&DeleteWind), DeleteWindExport>);
