// The plug-ins' exports as the program binds them, and the two driver objects made at load time.
// The program links against none of the plug-ins: these pointers are filled by name from the
// libraries in the program folder and stay null for a plug-in that is absent.
#pragma once

class CScoreboards;
class CString;
class CVXScoreboard;
class CVXTacheon;
class CVXWind;
class KRGroup;
class KRegistry;

extern "C" {
using CreateScoreboardExport = CVXScoreboard* (*)(KRGroup* root, CString* scriptsFolder, CScoreboards* host);
using DeleteScoreboardExport = void (*)(CVXScoreboard* scoreboard);
using VersionScoreboardExport = void (*)(CString* version);
using CreateTacheonExport = CVXTacheon* (*)(KRegistry* root);
using DeleteTacheonExport = void (*)(CVXTacheon* tacheon);
using CreateWindExport = CVXWind* (*)(KRGroup* root);
using DeleteWindExport = void (*)(CVXWind* wind);
}

struct PluginExports {
    CreateScoreboardExport CreateScoreboard = nullptr;
    DeleteScoreboardExport DeleteScoreboard = nullptr;
    VersionScoreboardExport VersionScoreboard = nullptr;
    CreateTacheonExport CreateTacheon = nullptr;
    DeleteTacheonExport DeleteTacheon = nullptr;
    CreateWindExport CreateWind = nullptr;
    DeleteWindExport DeleteWind = nullptr;
};

// The seven export pointers of the process.
extern PluginExports thePluginExports;
// The laser and wind driver objects, made by the plug-ins at load time; null when absent.
extern CVXTacheon* theTacheon;
extern CVXWind* theWind;
