// A stand-in plug-in library: the exports of one kind (chosen at build time, some left out on
// purpose, the contract level only when given; a complete scoreboard library declares the one the
// program is built to) and counters the tests read back.
#include "app/PluginExports.h"
#include "foundation/CString.h"

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
// Stands for the driver object; the program only hands it back to the delete export. The exports
// keep the program's exact signatures, as calls through another function type are undefined.
struct Token {
    int kind;
};
int g_created = 0;
int g_deleted = 0;
void* g_root = nullptr;
template <typename T>
T* AsObject(Token* token)
{
    return reinterpret_cast<T*>(token);
}
template <typename T>
void DeleteToken(T* object)
{
    ++g_deleted;
    delete reinterpret_cast<Token*>(object);
}
} // namespace

FAKE_EXPORT int FakeCreated() { return g_created; }
FAKE_EXPORT int FakeDeleted() { return g_deleted; }
FAKE_EXPORT void* FakeLastRoot() { return g_root; }

#if defined(FAKE_SCOREBOARD)
#ifndef FAKE_NO_CREATE
FAKE_EXPORT CVXScoreboardBase* CreateScoreboard(KRGroup* root, CString*, CScoreboardHost*)
{
    g_root = root;
    ++g_created;
    return AsObject<CVXScoreboardBase>(new Token{1});
}
#endif
#ifndef FAKE_NO_DELETE
FAKE_EXPORT void DeleteScoreboard(CVXScoreboardBase* object)
{
    DeleteToken(object);
}
#endif
#ifndef FAKE_NO_VERSION
FAKE_EXPORT void VersionScoreboard(CString* version)
{
    *version = "7.01";
}
#endif
#ifdef FAKE_CONTRACT_LEVEL
FAKE_EXPORT int ScoreboardContractLevel()
{
    return FAKE_CONTRACT_LEVEL;
}
#endif
#elif defined(FAKE_TACHEON)
#ifndef FAKE_NO_CREATE
FAKE_EXPORT CVXTacheon* CreateTacheon(KRegistry* root)
{
    g_root = root;
    ++g_created;
    return AsObject<CVXTacheon>(new Token{2});
}
#endif
#ifndef FAKE_NO_DELETE
FAKE_EXPORT void DeleteTacheon(CVXTacheon* object)
{
    DeleteToken(object);
}
#endif
#ifdef FAKE_CONTRACT_LEVEL
FAKE_EXPORT int TacheonContractLevel()
{
    return FAKE_CONTRACT_LEVEL;
}
#endif
#elif defined(FAKE_WIND)
#ifndef FAKE_NO_CREATE
FAKE_EXPORT CVXWind* CreateWind(KRGroup* root)
{
    g_root = root;
    ++g_created;
    return AsObject<CVXWind>(new Token{3});
}
#endif
#ifndef FAKE_NO_DELETE
FAKE_EXPORT void DeleteWind(CVXWind* object)
{
    DeleteToken(object);
}
#endif
#ifdef FAKE_CONTRACT_LEVEL
FAKE_EXPORT int WindContractLevel()
{
    return FAKE_CONTRACT_LEVEL;
}
#endif
#endif
