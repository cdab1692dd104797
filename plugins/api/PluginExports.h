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
}

// The names the drivers' own code uses for the same types.
using CreateScoreboardProc = CreateScoreboardExport;
using DeleteScoreboardProc = DeleteScoreboardExport;
using VersionScoreboardProc = VersionScoreboardExport;
using CreateTacheonFunc = CreateTacheonExport;
using DeleteTacheonFunc = DeleteTacheonExport;
using CreateWindFunc = CreateWindExport;
using DeleteWindFunc = DeleteWindExport;
