/*
 * Starts a child with posix_spawn, with its output and error sent to /dev/null and its signal mask
 * and dispositions reset. EndSpawned asks it to stop with SIGTERM, sends SIGKILL after ten
 * seconds, and reaps it.
 */
#include "tests/support/SpawnQuiet.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace vxtest {

pid_t SpawnQuiet(const std::vector<std::string>& args, std::string* error)
{
    // The copy gives mutable char buffers, which the argv array that posix_spawn takes must point
    // at.
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (auto& a : copy)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    // Without these flags the empty mask and the default set would be ignored, and the child would
    // inherit the signals the test program blocks or ignores.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &fa, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        if (error)
            *error = std::strerror(rc);
        return -1;
    }
    return pid;
}

void EndSpawned(pid_t pid, const char* what)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    constexpr auto kGrace = std::chrono::seconds(10);
    const auto end = std::chrono::steady_clock::now() + kGrace;
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        const pid_t r = waitpid(pid, &status, WNOHANG);
        // Returns once the child is collected, or when waitpid fails for a reason other than
        // interruption, such as the pid not being a child.
        if (r == pid || (r < 0 && errno != EINTR))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::fprintf(stderr, "%s (pid %d) did not end within %lld s of SIGTERM: killed\n", what, static_cast<int>(pid),
                 static_cast<long long>(kGrace.count()));
    kill(pid, SIGKILL);
    // After SIGKILL the wait blocks until the child is reaped, retrying only on EINTR.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace vxtest
