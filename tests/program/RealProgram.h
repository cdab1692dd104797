// Starts the program as built, in a program folder of its own with a fresh home, runtime folder
// and data folder below the given one, for tests of the real program on a virtual X server.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/WaitUntil.h"
#include "tests/support/XClient.h"

namespace vxtest {

// The caption of the program's working window.
inline constexpr const char* MainCaption = "VextraLite  v1.92";

// The user a program run as a plain user is, when the tests run as root: the folders' permissions
// hold for it as they hold for an official.
inline constexpr uid_t PlainUserId = 65534;

// Where a silent program's output goes: a file beside its folders, which keeps no pipe of the
// test's open should the program outlive the test, and tells what a sanitizer reported.
inline std::filesystem::path OutputFile(const std::filesystem::path& dir) { return dir / "output.txt"; }

// The sanitizers' options for a program run as the plain user: a file an option names (the leak
// checker's suppressions, which CI keeps in the checkout) may lie in a folder that user cannot
// enter, and a sanitizer that cannot read it ends the program. Each such file is copied into dir
// (the plain user's own) and the option names the copy. The variables to set, as name and value.
inline std::vector<std::pair<std::string, std::string>> SanitizerOptionsReadableFrom(const std::filesystem::path& dir)
{
    namespace fs = std::filesystem;
    std::vector<std::pair<std::string, std::string>> out;
    for (const char* variable : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"}) {
        const char* value = std::getenv(variable);
        if (!value)
            continue;
        std::string options = value;
        bool changed = false;
        size_t at = 0;
        while (at <= options.size()) {
            const size_t end = std::min(options.find(':', at), options.size());
            const std::string option = options.substr(at, end - at);
            const std::string key = "suppressions=";
            if (option.rfind(key, 0) == 0 && option.size() > key.size()) {
                const fs::path file = option.substr(key.size());
                const fs::path copy = dir / (std::string(variable) + ".supp");
                std::error_code ec;
                fs::copy_file(file, copy, fs::copy_options::overwrite_existing, ec);
                if (!ec) {
                    const std::string replaced = key + copy.string();
                    options.replace(at, end - at, replaced);
                    changed = true;
                    at += replaced.size() + 1;
                    continue;
                }
            }
            at = end + 1;
        }
        if (changed)
            out.emplace_back(variable, options);
    }
    return out;
}

// The child's pid. Below dir: program/ (the executable, its libraries and splash bitmap; a plug-in
// not built is stood in for, so no box waits for an answer at start-up), home/, run/ and data/.
// A silent program's output goes to OutputFile(dir). As a plain user it runs as PlainUserId when
// the tests run as root, the whole of dir then its own.
inline pid_t StartRealProgram(const std::filesystem::path& dir, bool silent, bool plainUser = false)
{
    namespace fs = std::filesystem;
    const fs::path program = dir / "program";
    const fs::path runtime = dir / "run";
    fs::create_directories(program);
    fs::create_directories(runtime);
    chmod(runtime.c_str(), 0700);
    // A start again in the same folder (a restart) finds the files there already.
    const auto copy = fs::copy_options::overwrite_existing;
    fs::copy_file(fs::path(VX_PROGRAM_DIR) / "VextraLite", program / "VextraLite", copy);
    for (const char* file :
         {"libVXProcess.so", "libVXScoreboard.so", "libVXTacheon.so", "libVXWind.so", "VextraLite.bmp"}) {
        const fs::path built = fs::path(VX_PROGRAM_DIR) / file;
        if (fs::exists(built))
            fs::copy_file(built, program / file, copy);
        else if (fs::exists(fs::path(VX_FAKE_PLUGIN_DIR) / "full" / file))
            fs::copy_file(fs::path(VX_FAKE_PLUGIN_DIR) / "full" / file, program / file, copy);
    }
    const bool drop = plainUser && getuid() == 0;
    std::vector<std::pair<std::string, std::string>> sanitizerOptions;
    if (drop) {
        fs::create_directories(dir / "home");
        fs::create_directories(dir / "data");
        sanitizerOptions = SanitizerOptionsReadableFrom(dir / "program");
        std::error_code ec;
        if (chown(dir.c_str(), PlainUserId, PlainUserId) != 0)
            return -1;
        for (const auto& entry : fs::recursive_directory_iterator(dir, ec))
            if (lchown(entry.path().c_str(), PlainUserId, PlainUserId) != 0)
                return -1;
    }
    const pid_t child = fork();
    if (child == 0) {
        if (silent) {
            const int out = open(OutputFile(dir).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            dup2(out, 1);
            dup2(out, 2);
        }
        if (drop && (setgroups(0, nullptr) != 0 || setgid(PlainUserId) != 0 || setuid(PlainUserId) != 0))
            _exit(126);
        for (const auto& [variable, options] : sanitizerOptions)
            setenv(variable.c_str(), options.c_str(), 1);
        setenv("HOME", (dir / "home").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        setenv("VX_DATA_FOLDER", (dir / "data").c_str(), 1);
        const std::string exe = (program / "VextraLite").string();
        execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return child;
}

// The program started as StartRealProgram does, for the length of a test: when the test ends
// first (a failed check, or a program the test leaves running), the program is killed, so that
// none is left behind waiting on a box. A program that ended before must have ended as the test
// expects: with exit code 0 (a sanitizer's report in it ends it otherwise), or by the signal the
// test says it sends (ExpectEndedBy).
class RealProgram {
public:
    RealProgram(const std::filesystem::path& dir, bool silent, bool plainUser = false)
        : m_pid(StartRealProgram(dir, silent, plainUser)), m_output(silent ? OutputFile(dir) : std::filesystem::path())
    {
    }
    ~RealProgram()
    {
        if (m_pid > 0 && !Ended()) {
            kill(m_pid, SIGKILL);
            int status = 0;
            waitpid(m_pid, &status, 0);
        } else if (m_pid > 0) {
            EXPECT_EQ(EndingText(m_status), EndingText(m_expectedSignal ? ExpectedSignalStatus() : 0))
                << "the program did not end as the test expects; its output:\n" << OutputTail();
        }
    }
    RealProgram(const RealProgram&) = delete;
    RealProgram& operator=(const RealProgram&) = delete;

    // Not above 0 when it could not be started.
    pid_t Pid() const { return m_pid; }

    // Whether it has ended; WaitStatus() then holds what wait reported.
    bool Ended()
    {
        if (!m_ended && m_pid > 0 && waitpid(m_pid, &m_status, WNOHANG) == m_pid)
            m_ended = true;
        return m_ended;
    }
    int WaitStatus() const { return m_status; }

    // The test ends the program with the signal (kill -9): that is the end it expects, not exit 0.
    void ExpectEndedBy(int signal) { m_expectedSignal = signal; }

    // How a wait status reads: "exit 0", "signal 9".
    static std::string EndingText(int status)
    {
        if (WIFEXITED(status))
            return "exit " + std::to_string(WEXITSTATUS(status));
        if (WIFSIGNALED(status))
            return "signal " + std::to_string(WTERMSIG(status));
        return "wait status " + std::to_string(status);
    }

    // Waits until its working window is shown or it has ended, false when neither came within the
    // time. The splash pause comes first: the default allows for it.
    bool WaitForWindowOrEnd(XClient& x, int timeoutMs = 30000)
    {
        return WaitUntil(
            [&] {
                auto w = x.Find(MainCaption);
                return (w && w->viewable) || Ended();
            },
            timeoutMs);
    }

    // Started, its working window shown and holding the keyboard (keys typed before the window
    // manager hands it over go elsewhere), and the program still running a second later, settled.
    bool WaitUntilWorking(XClient& x)
    {
        if (m_pid <= 0 || !WaitForWindowOrEnd(x) || Ended())
            return false;
        const bool held = WaitUntil(
            [&] {
                auto w = x.Find(MainCaption);
                return (w && w->viewable && x.KeyboardWindow() == w->id) || Ended();
            },
            30000);
        if (!held || Ended())
            return false;
        WaitUntil([] { return false; }, 1000);
        return !Ended();
    }

    // Asks it to end, as the system does when the session ends, and waits until it has.
    void Terminate()
    {
        if (m_pid > 0)
            kill(m_pid, SIGTERM);
    }
    bool WaitForEnd(int timeoutMs = 30000)
    {
        return WaitUntil([&] { return Ended(); }, timeoutMs);
    }

private:
    int ExpectedSignalStatus() const { return m_expectedSignal & 0x7f; }
    // The end of a silent program's output, where a sanitizer's report is.
    std::string OutputTail() const
    {
        std::string text;
        if (FILE* f = m_output.empty() ? nullptr : std::fopen(m_output.c_str(), "rb")) {
            char buffer[4096];
            size_t n = 0;
            while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
                text.append(buffer, n);
            std::fclose(f);
        }
        constexpr size_t kTail = 8000;
        return text.size() > kTail ? text.substr(text.size() - kTail) : text;
    }
    pid_t m_pid;
    std::filesystem::path m_output;
    bool m_ended = false;
    int m_status = 0;
    int m_expectedSignal = 0;
};

// Alt with a menu title's letter, and the menu open: the first shown window that was not there
// before and that where() takes (any, when not given); none within the bound.
inline std::optional<XClient::Window> OpenMenuWithAlt(XClient& input, const std::string& letter,
                                                      const std::function<bool(const XClient::Window&)>& where = {})
{
    std::vector<unsigned long> before;
    for (const XClient::Window& w : input.Windows())
        before.push_back(w.id);
    input.KeyWith("Alt_L", letter);
    std::optional<XClient::Window> menu;
    WaitUntil(
        [&] {
            for (const XClient::Window& w : input.Windows())
                if (w.viewable && std::find(before.begin(), before.end(), w.id) == before.end() &&
                    (!where || where(w))) {
                    menu = w;
                    return true;
                }
            return false;
        },
        30000);
    return menu;
}

} // namespace vxtest
