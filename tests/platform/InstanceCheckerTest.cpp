/*
 * Checks CInstanceChecker with two checkers sharing one name inside a fresh private runtime folder
 * for each test. The first to check for a previous instance takes a lock that others with the same
 * name then see, until the first is destroyed. After TrackFirstInstanceRunning, the first also
 * listens on a socket, and a later checker hands it a file name through ActivatePreviousInstance,
 * which waits up to its time limit for a listener. The tests also show that a forked process can
 * hand over a name and that StopTracking removes the socket file while the lock stays held.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/CInstanceChecker.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

namespace {

const CString kName("{TEST-GUARD}");

class InstanceChecker : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder is made owner-only before it becomes the runtime folder.
        chmod(m_dir.path().c_str(), 0700);
        CInstanceChecker::SetRuntimeFolderOverride(m_dir.path().string());
    }
    // An empty string clears the override, so later tests are not left pointing at a deleted
    // folder.
    void TearDown() override { CInstanceChecker::SetRuntimeFolderOverride(std::string()); }

    vxtest::TempDir m_dir;
};

TEST_F(InstanceChecker, FirstTakesTheLockSecondSeesIt)
{
    CInstanceChecker first(kName);
    EXPECT_FALSE(first.PreviousInstanceRunning());
    EXPECT_TRUE(first.OwnsLock());
    CInstanceChecker second(kName);
    EXPECT_TRUE(second.PreviousInstanceRunning());
    EXPECT_FALSE(second.OwnsLock());
}

TEST_F(InstanceChecker, LockIsFreedWhenTheFirstEnds)
{
    {
        CInstanceChecker first(kName);
        ASSERT_FALSE(first.PreviousInstanceRunning());
    }
    CInstanceChecker again(kName);
    EXPECT_FALSE(again.PreviousInstanceRunning());
}

TEST_F(InstanceChecker, SecondHandsOverItsFileName)
{
    CInstanceChecker first(kName);
    ASSERT_FALSE(first.PreviousInstanceRunning());
    std::mutex lock;
    std::vector<std::string> received;
    // The callback runs on another thread, so the received list is guarded by the mutex and read
    // through WaitUntil.
    ASSERT_TRUE(first.TrackFirstInstanceRunning([&](const CString& name) {
        std::lock_guard<std::mutex> hold(lock);
        received.push_back(name.ToUtf8());
    }));
    struct stat st {};
    ASSERT_EQ(stat(first.SocketPath().c_str(), &st), 0);
    // No group or other permission bits may be set on the socket.
    EXPECT_EQ(st.st_mode & 077, 0u);

    CInstanceChecker second(kName);
    ASSERT_TRUE(second.PreviousInstanceRunning());
    EXPECT_TRUE(second.ActivatePreviousInstance(CString("meet.dat"), 30000));
    // An empty name is handed over too and arrives as "".
    EXPECT_TRUE(second.ActivatePreviousInstance(CString(), 30000));
    ASSERT_TRUE(vxtest::WaitUntil([&] {
        std::lock_guard<std::mutex> hold(lock);
        return received.size() == 2;
    }));
    EXPECT_EQ(received[0], "meet.dat");
    EXPECT_EQ(received[1], "");
}

TEST_F(InstanceChecker, ActivationWaitsForTheWindowThenTimesOut)
{
    CInstanceChecker first(kName);
    ASSERT_FALSE(first.PreviousInstanceRunning());
    CInstanceChecker second(kName);
    ASSERT_TRUE(second.PreviousInstanceRunning());
    // Not tracking yet: nobody answers.
    EXPECT_FALSE(second.ActivatePreviousInstance(CString("x"), 100));

    std::atomic<int> calls{0};
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // Tracking starts about 100 ms late while the second checker is already waiting with a
        // 30000 limit, so it must keep retrying rather than fail at once.
        first.TrackFirstInstanceRunning([&](const CString&) { ++calls; });
    });
    EXPECT_TRUE(second.ActivatePreviousInstance(CString("x"), 30000));
    late.join();
    EXPECT_TRUE(vxtest::WaitUntil([&] { return calls == 1; }));
}

TEST_F(InstanceChecker, AnotherProcessIsTurnedAway)
{
    CInstanceChecker first(kName);
    ASSERT_FALSE(first.PreviousInstanceRunning());
    std::atomic<int> calls{0};
    ASSERT_TRUE(first.TrackFirstInstanceRunning([&](const CString&) { ++calls; }));
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CInstanceChecker second(kName);
        bool running = second.PreviousInstanceRunning();
        // ActivatePreviousInstance is only tried when a previous instance is seen; exit code 0
        // means both steps succeeded.
        bool handed = running && second.ActivatePreviousInstance(CString("other.dat"), 5000);
        // _exit leaves the child without running atexit handlers or static destructors in the
        // forked copy of the test process.
        _exit(running && handed ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(vxtest::WaitUntil([&] { return calls == 1; }));
}

TEST_F(InstanceChecker, StopTrackingRemovesTheSocket)
{
    CInstanceChecker first(kName);
    ASSERT_FALSE(first.PreviousInstanceRunning());
    ASSERT_TRUE(first.TrackFirstInstanceRunning(nullptr));
    // After StopTracking the socket file is gone, yet the first checker still holds the lock, so a
    // second one still sees it running.
    first.StopTracking();
    EXPECT_NE(access(first.SocketPath().c_str(), F_OK), 0);
    CInstanceChecker second(kName);
    EXPECT_TRUE(second.PreviousInstanceRunning());
}

} // namespace
