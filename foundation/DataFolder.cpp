#include "foundation/DataFolder.h"

#include <cstdlib>
#include <mutex>
#include <pwd.h>
#include <unistd.h>

namespace vx {

namespace {

std::mutex g_lock;
std::filesystem::path g_override;

std::filesystem::path HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return "/tmp";
}

} // namespace

std::filesystem::path DocumentsFolder()
{
    if (const char* docs = std::getenv("XDG_DOCUMENTS_DIR"); docs && *docs)
        return docs;
    return HomeFolder() / "Documents";
}

std::filesystem::path DataFolder()
{
    {
        std::lock_guard<std::mutex> hold(g_lock);
        if (!g_override.empty())
            return g_override;
    }
    if (const char* forced = std::getenv("VX_DATA_FOLDER"); forced && *forced)
        return forced;
    return DocumentsFolder() / "Orvo" / "VextraLite";
}

std::filesystem::path PortsFolder()
{
    return DataFolder() / "ports";
}

void SetDataFolderOverride(const std::filesystem::path& folder)
{
    std::lock_guard<std::mutex> hold(g_lock);
    g_override = folder;
}

} // namespace vx
