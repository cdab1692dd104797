// The plug-in's entry points: the three exports and the driver table it was built to; nothing
// else leaves the library.

#include <type_traits>

#include "plugins/api/ContractLayout.h"
#include "plugins/api/PluginExports.h"
#include "plugins/scoreboard/CVXScoreboard.h"

#define VX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Sockets here never raise SIGPIPE (sends use MSG_NOSIGNAL), so the library needs no start-up of
// its own beyond what its objects do.
const char* const kVersion = "1.53";

} // namespace

VX_EXPORT CVXScoreboardBase* CreateScoreboard(KRGroup* root, CString* scriptsFolder, CScoreboardHost* host)
{
    theScoreboardRoot = root;
    return new CVXScoreboard(root, scriptsFolder ? *scriptsFolder : CString(), host);
}

VX_EXPORT void DeleteScoreboard(CVXScoreboardBase* scoreboard)
{
    delete scoreboard;
}

VX_EXPORT void VersionScoreboard(CString* version)
{
    if (version)
        *version = kVersion;
}

VX_EXPORT int ScoreboardContractLevel()
{
    return kScoreboardContractLevel;
}

static_assert(std::is_same_v<decltype(&CreateScoreboard), CreateScoreboardExport>);
static_assert(std::is_same_v<decltype(&DeleteScoreboard), DeleteScoreboardExport>);
static_assert(std::is_same_v<decltype(&VersionScoreboard), VersionScoreboardExport>);
static_assert(std::is_same_v<decltype(&ScoreboardContractLevel), ScoreboardContractLevelExport>);
