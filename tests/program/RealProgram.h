// Starts the program as built, in a program folder of its own with a fresh home, runtime folder
// and data folder below the given one, for tests of the real program on a virtual X server.
#pragma once

#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vxtest {

// The child's pid. Below dir: program/ (the executable, its plug-ins and splash bitmap; a plug-in
// not built is stood in for, so no box waits for an answer at start-up), home/, run/ and data/.
// A silent program's output goes nowhere, so it cannot keep the test's pipes open should it
// outlive the test.
inline pid_t StartRealProgram(const std::filesystem::path& dir, bool silent)
{
    namespace fs = std::filesystem;
    const fs::path program = dir / "program";
    const fs::path runtime = dir / "run";
    fs::create_directories(program);
    fs::create_directories(runtime);
    chmod(runtime.c_str(), 0700);
    fs::copy_file(fs::path(VX_PROGRAM_DIR) / "VextraLite", program / "VextraLite");
    for (const char* file : {"libVXScoreboard.so", "libVXTacheon.so", "libVXWind.so", "VextraLite.bmp"}) {
        const fs::path built = fs::path(VX_PROGRAM_DIR) / file;
        if (fs::exists(built))
            fs::copy_file(built, program / file);
        else if (fs::exists(fs::path(VX_FAKE_PLUGIN_DIR) / "full" / file))
            fs::copy_file(fs::path(VX_FAKE_PLUGIN_DIR) / "full" / file, program / file);
    }
    const pid_t child = fork();
    if (child == 0) {
        if (silent) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
        }
        setenv("HOME", (dir / "home").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        setenv("VX_DATA_FOLDER", (dir / "data").c_str(), 1);
        const std::string exe = (program / "VextraLite").string();
        execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return child;
}

} // namespace vxtest
