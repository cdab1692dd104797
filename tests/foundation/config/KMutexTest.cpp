/*
 * Tests KMutex as a recursive lock with a timeout: -1 waits without limit, 0 tries once, and a
 * positive value waits up to that many milliseconds. Ownership belongs to a thread, so probes run
 * on a fresh thread through OnOtherThread, and Unlock succeeds only on the owning thread. The
 * tests also check that a mutex left held by a finished thread can be taken over, and that a copy
 * gets its own unowned mutex.
 */
#include "foundation/KMutex.h"

#include <atomic>
#include <future>
#include <thread>

#include <gtest/gtest.h>

namespace {

// Runs fn on another thread and returns its result.
template <typename Fn>
bool OnOtherThread(Fn fn)
{
    // std::launch::async forces a new thread, so the probe never runs on the caller's thread,
    // where the recursive lock would simply succeed.
    return std::async(std::launch::async, fn).get();
}

} // namespace

TEST(KMutex, OwnerMayLockAgainAndNeedsOneUnlockPerLock)
{
    KMutex m;
    ASSERT_TRUE(m.Lock(-1));
    ASSERT_TRUE(m.Lock(0));
    ASSERT_TRUE(m.Lock(100));
    EXPECT_TRUE(m.Unlock());
    EXPECT_TRUE(m.Unlock());
    // Three Locks against two Unlocks leave one hold, so another thread still fails.
    EXPECT_FALSE(OnOtherThread([&] { return m.Lock(0); })) << "still held once";
    EXPECT_TRUE(m.Unlock());
    EXPECT_TRUE(OnOtherThread([&] { bool ok = m.Lock(0); return ok && m.Unlock(); }));
    EXPECT_FALSE(m.Unlock()) << "not held any more";
}

TEST(KMutex, ZeroAndShortTimeOutsFailWhileAnotherThreadHoldsIt)
{
    KMutex m;
    ASSERT_TRUE(m.Lock(-1));
    EXPECT_FALSE(OnOtherThread([&] { return m.Lock(0); }));
    EXPECT_FALSE(OnOtherThread([&] { return m.Lock(20); }));
    EXPECT_FALSE(OnOtherThread([&] { return m.Unlock(); })) << "only the owner releases";
    EXPECT_TRUE(m.Unlock());
}

TEST(KMutex, NegativeTimeOutWaitsUntilReleased)
{
    KMutex m;
    ASSERT_TRUE(m.Lock(-1));
    std::atomic<bool> released {false};
    auto waiter = std::async(std::launch::async, [&] {
        bool ok = m.Lock(-1);
        bool sawRelease = released.load();
        m.Unlock();
        return ok && sawRelease;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    released = true;
    m.Unlock();
    EXPECT_TRUE(waiter.get());
}

TEST(KMutex, PositiveTimeOutAcquiresOnceReleased)
{
    KMutex m;
    ASSERT_TRUE(m.Lock(-1));
    auto waiter = std::async(std::launch::async, [&] {
        bool ok = m.Lock(60000);
        if (ok)
            m.Unlock();
        return ok;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    m.Unlock();
    EXPECT_TRUE(waiter.get());
}

TEST(KMutex, AbandonedByItsOwnerIsAcquired)
{
    KMutex m;
    // The thread ends while still holding the mutex, leaving it abandoned for the next Lock to
    // take.
    std::thread([&] { m.Lock(-1); }).join();
    EXPECT_TRUE(m.Lock(0));
    EXPECT_TRUE(m.Unlock());
}

TEST(KMutex, AbandonedWhileHeldTwiceNeedsOneUnlockFromItsNewOwner)
{
    KMutex m;
    std::thread([&] {
        m.Lock(-1);
        m.Lock(100);
    }).join();
    // The old owner had locked twice, yet the new owner starts with a single hold, so one Unlock
    // frees the mutex.
    ASSERT_TRUE(m.Lock(0));
    EXPECT_FALSE(OnOtherThread([&] { return m.Unlock(); }));
    EXPECT_TRUE(m.Unlock());
    EXPECT_FALSE(m.Unlock()) << "released by its one Unlock";
    EXPECT_TRUE(OnOtherThread([&] { bool ok = m.Lock(0); return ok && m.Unlock(); }));
}

TEST(KMutex, CopyHasItsOwnUnownedMutex)
{
    KMutex a;
    ASSERT_TRUE(a.Lock(-1));
    // Neither copy construction nor assignment carries a's hold, so b can be locked from another
    // thread while a stays held.
    KMutex b(a);
    EXPECT_TRUE(OnOtherThread([&] { bool ok = b.Lock(0); return ok && b.Unlock(); }));
    b = a;
    EXPECT_TRUE(OnOtherThread([&] { bool ok = b.Lock(0); return ok && b.Unlock(); }));
    EXPECT_TRUE(a.Unlock());
}
