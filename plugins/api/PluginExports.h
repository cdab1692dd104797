// The plug-ins' exported functions, bound by name from the libraries in the program folder. The
// host and every plug-in build these types from this one declaration.
#pragma once

class CScoreboardHost;
class CString;
class CVXScoreboardBase;
class CVXTacheon;
class CVXWind;
class KRGroup;
class KRegistry;

extern "C" {
// The create export gets the host's snapshot surface, never the host object itself.
using CreateScoreboardExport = CVXScoreboardBase* (*)(KRGroup* root, CString* scriptsFolder, CScoreboardHost* host);
using DeleteScoreboardExport = void (*)(CVXScoreboardBase* scoreboard);
using VersionScoreboardExport = void (*)(CString* version);
using CreateTacheonExport = CVXTacheon* (*)(KRegistry* root);
using DeleteTacheonExport = void (*)(CVXTacheon* tacheon);
using CreateWindExport = CVXWind* (*)(KRGroup* root);
using DeleteWindExport = void (*)(CVXWind* wind);
// Optional, looked up after the exports above: how far the driver table of the library's object
// goes (a PluginContractLevel). A library without it has the original table only, and an earlier
// library may lack it: its absence is no missing export.
using TacheonContractLevelExport = int (*)();
using WindContractLevelExport = int (*)();
// Not optional: the scoreboard driver table the library was built to (kScoreboardContractLevel).
using ScoreboardContractLevelExport = int (*)();
}

// The scoreboard driver table the host is built to (ScoreboardDriver.h). The host calls every slot
// of it, those past the original operations too, so it binds only a library that declares this
// table: one of an earlier build has no declaration and is refused, as is one of another table.
// Raise it with every change to the driver's slots, its host-side block or the meaning of the values
// the host passes (the show-now byte's values among them).
constexpr int kScoreboardContractLevel = 3;

// What a ...ContractLevel export reports. The host calls a slot past the original operations only
// for an object whose library declared a level that has it: calling one on an earlier table would
// run whatever lies past its end.
enum PluginContractLevel : int {
    PLUGIN_CONTRACT_ORIGINAL = 1, // the original operations only (also: no ...ContractLevel export)
    PLUGIN_CONTRACT_LINK = 2,     // and the link slots at the end (see CVXTacheon.h and CVXWind.h)
};

inline bool HasLinkSlots(int contractLevel)
{
    return contractLevel >= PLUGIN_CONTRACT_LINK;
}

// The names the drivers' own code uses for the same types.
using CreateScoreboardProc = CreateScoreboardExport;
using DeleteScoreboardProc = DeleteScoreboardExport;
using VersionScoreboardProc = VersionScoreboardExport;
using CreateTacheonFunc = CreateTacheonExport;
using DeleteTacheonFunc = DeleteTacheonExport;
using CreateWindFunc = CreateWindExport;
using DeleteWindFunc = DeleteWindExport;
