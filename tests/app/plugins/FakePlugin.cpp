// A stand-in plug-in library: the exports of one kind (chosen at build time, some left out on
// purpose) and counters the tests read back.
#include "foundation/CString.h"

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
struct Token {
    int kind;
};
int g_created = 0;
int g_deleted = 0;
void* g_root = nullptr;
} // namespace

FAKE_EXPORT int FakeCreated() { return g_created; }
FAKE_EXPORT int FakeDeleted() { return g_deleted; }
FAKE_EXPORT void* FakeLastRoot() { return g_root; }

#if defined(FAKE_SCOREBOARD)
#ifndef FAKE_NO_CREATE
FAKE_EXPORT void* CreateScoreboard(void* root, CString*, void*)
{
    g_root = root;
    ++g_created;
    return new Token{1};
}
#endif
#ifndef FAKE_NO_DELETE
FAKE_EXPORT void DeleteScoreboard(void* object)
{
    ++g_deleted;
    delete static_cast<Token*>(object);
}
#endif
#ifndef FAKE_NO_VERSION
FAKE_EXPORT void VersionScoreboard(CString* version)
{
    *version = "7.01";
}
#endif
#elif defined(FAKE_TACHEON)
#ifndef FAKE_NO_CREATE
FAKE_EXPORT void* CreateTacheon(void* root)
{
    g_root = root;
    ++g_created;
    return new Token{2};
}
#endif
#ifndef FAKE_NO_DELETE
FAKE_EXPORT void DeleteTacheon(void* object)
{
    ++g_deleted;
    delete static_cast<Token*>(object);
}
#endif
#elif defined(FAKE_WIND)
#ifndef FAKE_NO_CREATE
FAKE_EXPORT void* CreateWind(void* root)
{
    g_root = root;
    ++g_created;
    return new Token{3};
}
#endif
#ifndef FAKE_NO_DELETE
FAKE_EXPORT void DeleteWind(void* object)
{
    ++g_deleted;
    delete static_cast<Token*>(object);
}
#endif
#endif
