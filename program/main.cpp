// The program's entry: the application object, the screen backend, start-up, the message loop
// and exit. A termination request (logout, SIGTERM, Ctrl+C) is a close from outside: whatever
// modal window or menu is up ends as cancelled and its command goes no further, then the main
// window closes and the program ends as at any other exit (CVextraApp::OnCloseFromOutside). One
// that comes during start-up is made once start-up has ended. From the first one on no box waits
// for an answer, at start-up, in the close or in the exit: each gives its default answer unseen
// and what it said goes to the log, for the session that sent it kills what is left.
#include <atomic>
#include <cerrno>
#include <csignal>
#include <thread>
#include <unistd.h>

#include "foundation/DeviceWaits.h"
#include "program/CVextraApp.h"
#include "platform/WinTypes.h"
#ifdef VX_HAVE_FLTK
#include "platform/fltk/FltkBackend.h"
#else
#include "platform/Headless.h"
#endif

namespace {

int g_signalPipe[2] = {-1, -1};

void OnTerminate(int)
{
    // The code the main thread reads after a failed call stays what that call left.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] ssize_t n = write(g_signalPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

int main(int argc, char** argv)
{
    // The handlers come first, before the backend opens the display: a request that comes from
    // here on waits in the pipe until the watcher makes it, under the hold below.
    const bool piped = pipe(g_signalPipe) == 0;
    if (piped) {
        std::signal(SIGTERM, OnTerminate);
        std::signal(SIGINT, OnTerminate);
    }

    // The backend outlives the application object, so the windows the application still owns at
    // exit are torn down through it and free their toolkit widgets.
#ifdef VX_HAVE_FLTK
    CFltkBackend backend;
#else
    CHeadlessBackend backend;
#endif
    CVextraApp app;
    std::vector<CString> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(CString::FromUtf8(argv[i]));
    app.SetCommandLine(args);
    app.SetBackend(&backend);

    // A close from outside during start-up (the splash) ends the program as at any exit too,
    // held until start-up has built what the exit writes.
    app.HoldCloseFromOutside();
    std::thread watcher;
    if (piped) {
        // Each request is made.
        watcher = std::thread([&app] {
            char byte = 0;
            while (read(g_signalPipe[0], &byte, 1) == 1 && byte == 1) {
                // A device driver's pause under way on the window's thread ends too.
                vx::EndDeviceWaits();
                app.RequestCloseFromOutside();
            }
        });
    }
    int code = 0;
    if (!app.InitInstance()) {
        if (app.m_pMainWnd)
            app.m_pMainWnd->DestroyWindow();
        code = app.Exit();
    } else {
        app.ReleaseCloseFromOutside();
        code = app.Run();
    }
    if (watcher.joinable()) {
        const char stop = 2;
        [[maybe_unused]] ssize_t n = write(g_signalPipe[1], &stop, 1);
        watcher.join();
    }
    return code;
}
