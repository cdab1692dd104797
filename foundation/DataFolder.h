// Where the program keeps its own data: configuration, log, documents and the ports/ links.
// The documents folder comes from XDG_DOCUMENTS_DIR, else ~/Documents; the data folder is
// "Orvo/VextraLite" below it. VX_DATA_FOLDER in the environment, or SetDataFolderOverride, replaces
// the whole data folder path (tests, portable set-ups).
#pragma once

#include <filesystem>

namespace vx {

// The user's documents folder.
std::filesystem::path DocumentsFolder();

// The data folder (not created here).
std::filesystem::path DataFolder();

// The folder of COMn links that point COM numbers at devices.
std::filesystem::path PortsFolder();

// Replaces the data folder for this process; an empty path restores the normal look-up.
void SetDataFolderOverride(const std::filesystem::path& folder);

} // namespace vx
