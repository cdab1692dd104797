/*
 * Works out the program's folders from an override, then the environment, then the home folder,
 * without creating or checking any of them.
 */
#include "foundation/DataFolder.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

#include "foundation/process/ProcessState.h"

namespace vx {

namespace {

std::filesystem::path HomeFolder()
{
    // An empty HOME counts as unset; then the password entry, then /tmp.
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return "/tmp";
}

} // namespace

std::filesystem::path DocumentsFolder()
{
    // The variable is taken as written, with no expansion.
    if (const char* docs = std::getenv("XDG_DOCUMENTS_DIR"); docs && *docs)
        return docs;
    return HomeFolder() / "Documents";
}

std::filesystem::path DataFolder()
{
    // One setting for the whole process: a plug-in's serial port finds the ports/ folder the program uses.
    if (std::filesystem::path folder = process::DataFolderOverride(); !folder.empty())
        return folder;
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
    process::SetDataFolderOverride(folder);
}

} // namespace vx
