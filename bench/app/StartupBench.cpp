// Start-up time of the program, without the splash screen's fixed 3000 ms pause:
//   StartupInProcess   the start-up sequence (InitInstance) on the headless backend, pause set to
//                      0; it ends with the view's 250 ms timer set, before the working window opens.
//   ProcessToWindow    a real process (from the program folder, plug-ins included) on a virtual X
//                      server, from fork to the map of the working window (the mark-data window,
//                      titled like the frame; the frame itself is never mapped), with the 3000 ms
//                      pause taken off the measured time. The view's 250 ms timer, which opens the
//                      working window after start-up, is part of the time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <poll.h>
#include <thread>
#include <unistd.h>

#include "program/CVextraApp.h"
#include "foundation/DataFolder.h"
#include "platform/Headless.h"
#include "tests/support/TestFiles.h"
#include "tests/support/XvfbDisplay.h"

// Last: its macros clash with names above.
#include <X11/Xlib.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

void StartupInProcess(benchmark::State& state)
{
    vxtest::TempDir dir;
    fs::create_directories(dir / "run");
    chmod((dir / "run").c_str(), 0700);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    vx::SetDataFolderOverride(dir / "data");
    CInstanceChecker::SetRuntimeFolderOverride((dir / "run").string());
    for (auto _ : state) {
        CVextraApp app;
        CHeadlessBackend ui;
        // The same plug-ins as the real program folder; boxes for missing ones are answered.
        app.SetAppFolder(CString(VX_PROGRAM_DIR));
        app.SetSplashPause(0);
        for (int i = 0; i < 3; ++i)
            ui.ExpectBox(IDOK);
        auto start = Clock::now();
        bool started = app.InitInstance();
        auto end = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (!started)
            state.SkipWithError("start-up failed");
        app.m_pMainWnd->SendMessage(WM_CLOSE);
        app.PumpPending();
        app.ExitInstance();
    }
    vx::SetDataFolderOverride({});
    CInstanceChecker::SetRuntimeFolderOverride({});
}
BENCHMARK(StartupInProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Waits for the X server to map the top-level window with the program's title (the working
// window); false on time-out.
bool WaitForWorkingWindowMapped(Display* x, Clock::time_point deadline)
{
    const int fd = ConnectionNumber(x);
    while (Clock::now() < deadline) {
        while (XPending(x) > 0) {
            XEvent event;
            XNextEvent(x, &event);
            if (event.type != MapNotify)
                continue;
            char* name = nullptr;
            bool ours = XFetchName(x, event.xmap.window, &name) && name && std::string(name) == "VextraLite  v1.92";
            if (name)
                XFree(name);
            if (ours)
                return true;
        }
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, 20);
    }
    return false;
}

void ProcessToWindow(benchmark::State& state)
{
    vxtest::XvfbDisplay display;
    if (!display.Running()) {
        state.SkipWithError("no virtual X server");
        return;
    }
    Display* x = XOpenDisplay(display.Name().c_str());
    if (!x) {
        state.SkipWithError("cannot open the virtual X server");
        return;
    }
    XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
    XSync(x, False);
    vxtest::TempDir dir;
    fs::create_directories(dir / "run");
    chmod((dir / "run").c_str(), 0700);
    // The program with its plug-ins; a plug-in not built yet is stood in for, so that no box
    // waits for an answer.
    fs::create_directories(dir / "program");
    fs::copy_file(fs::path(VX_PROGRAM_DIR) / "VextraLite", dir / "program" / "VextraLite");
    for (const char* file : {"libVXScoreboard.so", "libVXTacheon.so", "libVXWind.so"}) {
        fs::path real = fs::path(VX_PROGRAM_DIR) / file;
        fs::copy_file(fs::exists(real) ? real : fs::path(VX_FAKE_PLUGIN_DIR) / "full" / file, dir / "program" / file);
    }
    const std::string exe = (dir / "program" / "VextraLite").string();
    for (auto _ : state) {
        auto start = Clock::now();
        pid_t child = fork();
        if (child == 0) {
            setenv("HOME", (dir / "home").c_str(), 1);
            setenv("XDG_RUNTIME_DIR", (dir / "run").c_str(), 1);
            setenv("VX_DATA_FOLDER", (dir / "data").c_str(), 1);
            execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        if (!WaitForWorkingWindowMapped(x, start + std::chrono::seconds(30)))
            state.SkipWithError("the window never showed");
        auto end = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count() - 3.0);
        kill(child, SIGTERM);
        int status = 0;
        waitpid(child, &status, 0);
    }
    XCloseDisplay(x);
}
BENCHMARK(ProcessToWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
