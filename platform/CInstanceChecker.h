// Keeps the program to one running instance per user. The first instance holds a lock file and,
// once its main window exists, listens on a local socket beside it; a later start finds the lock
// taken, connects, hands over its file name and ends. Both files live in XDG_RUNTIME_DIR, or in a
// private folder of the user's own under the temp folder.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "foundation/CString.h"

class CInstanceChecker {
public:
    // Called on the listener thread with the file name that a later start handed over (possibly
    // empty); the receiver posts it to its own thread.
    using ActivateHandler = std::function<void(const CString& fileName)>;

    explicit CInstanceChecker(const CString& name);
    ~CInstanceChecker();
    CInstanceChecker(const CInstanceChecker&) = delete;
    CInstanceChecker& operator=(const CInstanceChecker&) = delete;

    // True when another instance holds the lock. Otherwise this instance takes it and keeps it
    // until it is destroyed.
    bool PreviousInstanceRunning();
    // Asks the running instance to come to the front, handing over the file name; waits up to
    // timeoutMs for it to take the request. False when no instance answered in time.
    bool ActivatePreviousInstance(const CString& fileName, int timeoutMs);
    // Starts answering later instances (the owner's window now exists). Needs the lock.
    bool TrackFirstInstanceRunning(ActivateHandler handler);
    // Stops answering; the lock is kept.
    void StopTracking();

    bool OwnsLock() const { return m_lockFd >= 0; }
    // The folder the two files live in (created private when it is the temp-folder fallback).
    static std::string RuntimeFolder();
    // Replaces the folder for this process (tests); empty restores the normal choice.
    static void SetRuntimeFolderOverride(const std::string& folder);
    std::string LockPath() const;
    std::string SocketPath() const;

private:
    void Listen(int listenFd);

    std::string m_name;
    int m_lockFd = -1;
    int m_listenFd = -1;
    int m_stopPipe[2] = {-1, -1};
    std::thread m_thread;
    ActivateHandler m_handler;
};
