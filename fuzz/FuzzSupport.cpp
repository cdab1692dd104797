/*
 * Holds the registry of fuzz targets and the scratch-file helpers the bodies share. TempFolder
 * creates one unique folder for the process on first use and removes it at exit. FreshFolder
 * empties a named subfolder of it for each input.
 */
#include "fuzz/FuzzTarget.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;

namespace vxfuzz {

std::vector<Target>& Targets()
{
    // This is a function-local static, so registrations made by other files' static initializers
    // find it constructed, whatever order those initializers run in.
    static std::vector<Target> targets;
    return targets;
}

namespace {

fs::path& Folder()
{
    static fs::path folder;
    return folder;
}

void RemoveFolder()
{
    std::error_code ec;
    if (!Folder().empty())
        fs::remove_all(Folder(), ec);
}

} // namespace

const fs::path& TempFolder()
{
    if (Folder().empty()) {
        std::error_code ec;
        // Falls back to /tmp when the system reports no temporary folder.
        fs::path base = fs::temp_directory_path(ec);
        if (ec)
            base = "/tmp";
        std::string pattern = (base / "vxfuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        Folder() = pattern;
        std::atexit(&RemoveFolder);
    }
    return Folder();
}

fs::path FreshFolder(const char* name)
{
    fs::path folder = TempFolder() / name;
    std::error_code ec;
    // Clears what the previous input left; create_directories throws if the folder cannot be made.
    fs::remove_all(folder, ec);
    fs::create_directories(folder);
    return folder;
}

void WriteFile(const fs::path& path, const uint8_t* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out)
        Fail("cannot write a scratch file", __FILE__, __LINE__);
}

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) { WriteFile(path, bytes.data(), bytes.size()); }

std::vector<uint8_t> ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing or unreadable file yields an empty vector.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Fail(const char* what, const char* file, int line)
{
    std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", what, file, line);
    std::fflush(stderr);
    std::abort();
}

} // namespace vxfuzz
