// Binding the three plug-in libraries: loaded by full path from the program folder (never through
// the library search path), every export looked up by name, each missing one reported. The laser and
// wind libraries' optional contract level is looked up as well; an earlier library lacks it quietly.
// The scoreboard library must declare the driver table the host is built to.
#include <filesystem>
#include <system_error>

#include "app/CVextraAppBase.h"
#include "app/PluginExports.h"
#include "foundation/KRNode.h"
#include "platform/DynamicLibrary.h"

PluginExports thePluginExports;
CVXTacheon* theTacheon = nullptr;
CVXWind* theWind = nullptr;
int theTacheonContract = PLUGIN_CONTRACT_ORIGINAL;
int theWindContract = PLUGIN_CONTRACT_ORIGINAL;

namespace {
bool thePluginLoaded = false;

// The level a bound library declares through its optional export; an earlier library without the
// export has the original table.
int ContractLevel(void* module, const char* exportName)
{
    auto level = reinterpret_cast<int (*)()>(FindLibrarySymbol(module, exportName));
    return level ? level() : PLUGIN_CONTRACT_ORIGINAL;
}
} // namespace

// The host calls every slot of the scoreboard driver: a library of another table is refused.
bool CVextraAppBase::HasScoreboardContract(void* module)
{
    auto level = reinterpret_cast<ScoreboardContractLevelExport>(FindLibrarySymbol(module, "ScoreboardContractLevel"));
    if (!level) {
        ShowMessage(u"Missing Scoreboard DLL Function: 'ScoreboardContractLevel'.  Possible incorrect DLL version", BoxOk);
        return false;
    }
    const int declared = level();
    if (declared == kScoreboardContractLevel)
        return true;
    ShowMessage(CString::Formatted(u"The Scoreboard DLL was built to driver contract %d, this program to %d.  "
                                   u"Possible incorrect DLL version",
                                   declared, kScoreboardContractLevel),
                BoxOk);
    return false;
}

void SetScoreboardPluginLoaded(bool loaded) { thePluginLoaded = loaded; }
bool IsScoreboardPluginLoaded() { return thePluginLoaded; }

struct CVextraAppBase::PluginSpec {
    const char* file;
    const char16_t* cantLoadKey;
    const char16_t* cantLoadText;
    const char16_t* kind; // as the missing-export texts name the library
    struct Export {
        const char* name;
        void** slot;
    };
    Export exports[3];
    int exportCount;
};

void* CVextraAppBase::LoadPlugin(const PluginSpec& spec)
{
    const CString path = m_programFolder + u"/" + CString(spec.file);
    const std::string systemPath = CFileEx::SystemPath(path).ToUtf8();
    void* module = LoadDynamicLibrary(systemPath);
    if (module) {
        void* handle = module;
        for (int i = 0; i < spec.exportCount; ++i) {
            void* symbol = FindLibrarySymbol(handle, spec.exports[i].name);
            *spec.exports[i].slot = symbol;
            if (!symbol) {
                ShowMessage(CString::Formatted(u"Missing %s DLL Function: '%s'.  Possible incorrect DLL version",
                                               spec.kind, spec.exports[i].name),
                            BoxOk);
                module = nullptr; // counts as absent; the library itself stays loaded
            }
        }
        return module;
    }
    std::error_code ec;
    if (!std::filesystem::exists(systemPath, ec))
        ShowMessage(StringText(CString(u"Alerts\\") + spec.cantLoadKey, spec.cantLoadText), BoxOk);
    return nullptr;
}

void CVextraAppBase::LoadScoreboardPlugin()
{
    const PluginSpec spec{"libVXScoreboard.so",
                          u"CantLoadSBDLL",
                          u"",
                          u"Scoreboard",
                          {{"CreateScoreboard", reinterpret_cast<void**>(&thePluginExports.CreateScoreboard)},
                           {"DeleteScoreboard", reinterpret_cast<void**>(&thePluginExports.DeleteScoreboard)},
                           {"VersionScoreboard", reinterpret_cast<void**>(&thePluginExports.VersionScoreboard)}},
                          3};
    m_scoreboardModule = LoadPlugin(spec);
    if (m_scoreboardModule && !HasScoreboardContract(m_scoreboardModule))
        m_scoreboardModule = nullptr; // counts as absent; the library itself stays loaded
    // The document's posts ask this before they reach the host.
    SetScoreboardPluginLoaded(m_scoreboardModule != nullptr);
}

void CVextraAppBase::LoadTacheonPlugin()
{
    const PluginSpec spec{"libVXTacheon.so",
                          u"CantLoadQZDLL",
                          u"",
                          u"Tacheon",
                          {{"CreateTacheon", reinterpret_cast<void**>(&thePluginExports.CreateTacheon)},
                           {"DeleteTacheon", reinterpret_cast<void**>(&thePluginExports.DeleteTacheon)},
                           {nullptr, nullptr}},
                          2};
    m_tacheonModule = LoadPlugin(spec);
    if (m_tacheonModule && thePluginExports.CreateTacheon) {
        theTacheonContract = ContractLevel(m_tacheonModule, "TacheonContractLevel");
        theTacheon = thePluginExports.CreateTacheon(ConfigRoot);
    }
}

void CVextraAppBase::LoadWindPlugin()
{
    const PluginSpec spec{"libVXWind.so",
                          u"CantLoadWGDLL",
                          u"",
                          u"Wind",
                          {{"CreateWind", reinterpret_cast<void**>(&thePluginExports.CreateWind)},
                           {"DeleteWind", reinterpret_cast<void**>(&thePluginExports.DeleteWind)},
                           {nullptr, nullptr}},
                          2};
    m_windModule = LoadPlugin(spec);
    if (m_windModule && thePluginExports.CreateWind) {
        theWindContract = ContractLevel(m_windModule, "WindContractLevel");
        theWind = thePluginExports.CreateWind(ConfigRoot);
    }
}

void CVextraAppBase::DeletePluginObjects()
{
    if (m_tacheonModule && thePluginExports.DeleteTacheon && theTacheon) {
        thePluginExports.DeleteTacheon(theTacheon);
        theTacheon = nullptr;
        theTacheonContract = PLUGIN_CONTRACT_ORIGINAL;
    }
    if (m_windModule && thePluginExports.DeleteWind && theWind) {
        thePluginExports.DeleteWind(theWind);
        theWind = nullptr;
        theWindContract = PLUGIN_CONTRACT_ORIGINAL;
    }
}
