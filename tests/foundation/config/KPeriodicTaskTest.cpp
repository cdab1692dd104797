/*
 * Tests the KPeriodicTask life cycle. Start creates the thread in the Paused state, Resume lets
 * Run be called once per period on that thread, Pause holds it, and Stop ends the thread and
 * resets the period and thread id to -1. CountingTask records how many cycles ran, whether any ran
 * on the creating thread, and whether a cycle is under way; WaitFor blocks on a condition variable
 * rather than sleeping for a fixed time. Further tests cover stack size, priority mapping,
 * destruction while running, and Stop called from inside Run.
 */
#include "foundation/KPeriodicTask.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <pthread.h>

#include <gtest/gtest.h>

namespace {

class CountingTask final : public KPeriodicTask {
public:
    // Stop runs in the destructor body, before the mutex, condition variable and counters that Run
    // touches are destroyed.
    ~CountingTask() { Stop(); }

    int Count() const { return m_count.load(); }
    // Waits (without a fixed time limit that could fail on a slow machine) for count >= n.
    void WaitFor(int n)
    {
        std::unique_lock<std::mutex> hold(m_lock);
        // The predicate is checked under m_lock, and Run increments under the same lock before
        // notify_all, so a notification between the check and the wait cannot be lost.
        m_cond.wait(hold, [&] { return m_count.load() >= n; });
    }

    std::atomic<int> cycleDelayMs {0};
    std::atomic<bool> inCycle {false};
    std::atomic<bool> onOtherThread {true};

protected:
    void Run(uint32_t) override
    {
        inCycle = true;
        // m_creator is captured when the object is built on the test thread, so any cycle run on
        // that thread clears onOtherThread.
        if (pthread_equal(pthread_self(), m_creator))
            onOtherThread = false;
        if (cycleDelayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(cycleDelayMs.load()));
        {
            std::lock_guard<std::mutex> hold(m_lock);
            ++m_count;
        }
        m_cond.notify_all();
        inCycle = false;
    }

private:
    pthread_t m_creator = pthread_self();
    std::atomic<int> m_count {0};
    std::mutex m_lock;
    std::condition_variable m_cond;
};

// Sleeps n periods of periodMs milliseconds each; Periods(6, 5) is 30 ms.
void Periods(int n, int periodMs)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(n * periodMs));
}

} // namespace

TEST(KPeriodicTask, NewTaskIsStopped)
{
    CountingTask t;
    EXPECT_EQ(t.GetState(), KPeriodicTask::Stopped);
    EXPECT_EQ(t.GetPeriod(), -1);
    EXPECT_EQ(t.GetThreadId(), -1);
    EXPECT_FALSE(t.Resume());
    EXPECT_FALSE(t.Pause());
    EXPECT_TRUE(t.Stop());
    EXPECT_EQ(t.GetState(), KPeriodicTask::Stopped);
}

TEST(KPeriodicTask, StartPausesResumeRunsPauseHoldsStopEnds)
{
    CountingTask t;
    ASSERT_TRUE(t.Start(5, 1, 32768));
    EXPECT_EQ(t.GetState(), KPeriodicTask::Paused);
    EXPECT_EQ(t.GetPeriod(), 5);
    Periods(6, 5);
    EXPECT_EQ(t.Count(), 0) << "a paused task never runs";

    // A second Start returns true but changes nothing: the period stays 5 and the state stays
    // Paused.
    EXPECT_TRUE(t.Start(50, 0, 0)) << "already started";
    EXPECT_EQ(t.GetPeriod(), 5);
    EXPECT_EQ(t.GetState(), KPeriodicTask::Paused);

    EXPECT_TRUE(t.Resume());
    EXPECT_TRUE(t.Resume());
    EXPECT_EQ(t.GetState(), KPeriodicTask::Running);
    t.WaitFor(3);
    EXPECT_TRUE(t.onOtherThread);
    EXPECT_NE(t.GetThreadId(), -1);

    EXPECT_TRUE(t.Start(50, 0, 0));
    EXPECT_EQ(t.GetState(), KPeriodicTask::Running);

    EXPECT_TRUE(t.Pause());
    EXPECT_TRUE(t.Pause());
    // This wait lets a cycle begun before the Pause finish before the count is sampled; the next
    // six periods must then add nothing.
    Periods(4, 5); // a cycle begun before the pause may still end
    const int held = t.Count();
    Periods(6, 5);
    EXPECT_EQ(t.Count(), held);

    EXPECT_TRUE(t.Resume());
    t.WaitFor(held + 2);

    EXPECT_TRUE(t.Stop());
    EXPECT_EQ(t.GetState(), KPeriodicTask::Stopped);
    EXPECT_EQ(t.GetPeriod(), -1);
    EXPECT_EQ(t.GetThreadId(), -1);
    const int ended = t.Count();
    Periods(4, 5);
    EXPECT_EQ(t.Count(), ended);
    // Stop on a task that is already stopped still returns true.
    EXPECT_TRUE(t.Stop());

    // A stopped task starts again.
    ASSERT_TRUE(t.Start(5, 0, 0));
    EXPECT_TRUE(t.Resume());
    t.WaitFor(ended + 1);
    EXPECT_TRUE(t.Stop());
}

TEST(KPeriodicTask, StopEndsAPausedThreadWithoutWaitingForItsPeriod)
{
    // With an hour's period, only the wake event can end the wait; a hang here fails the test.
    CountingTask t;
    ASSERT_TRUE(t.Start(3600 * 1000, 0, 0));
    EXPECT_TRUE(t.Stop());
    EXPECT_EQ(t.Count(), 0);
    // A period of -1 is accepted by Start, and that thread too ends on Stop.
    ASSERT_TRUE(t.Start(-1, 0, 0));
    EXPECT_TRUE(t.Resume());
    EXPECT_TRUE(t.Stop());
}

TEST(KPeriodicTask, StackIsNeverBelowThePlatformDefault)
{
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    size_t platformDefault = 0;
    pthread_attr_getstacksize(&attr, &platformDefault);
    pthread_attr_destroy(&attr);

    CountingTask t;
    // A 32768-byte request is raised to at least the platform default; a request above the default
    // is used exactly.
    ASSERT_TRUE(t.Start(1000, 1, 32768));
    EXPECT_GE(t.GetStackSize(), platformDefault);
    EXPECT_TRUE(t.Stop());
    ASSERT_TRUE(t.Start(1000, 1, static_cast<int32_t>(platformDefault * 2)));
    EXPECT_EQ(t.GetStackSize(), platformDefault * 2);
    EXPECT_TRUE(t.Stop());
}

TEST(KPeriodicTask, StopLetsTheCycleInProgressFinish)
{
    CountingTask t;
    t.cycleDelayMs = 50;
    ASSERT_TRUE(t.Start(1, 0, 0));
    ASSERT_TRUE(t.Resume());
    // Spins until Run is inside its 50 ms sleep, so Stop arrives mid-cycle. inCycle being false
    // afterwards shows that Stop waited for that cycle to end.
    while (!t.inCycle)
        std::this_thread::yield();
    EXPECT_TRUE(t.Stop());
    EXPECT_FALSE(t.inCycle);
    EXPECT_GE(t.Count(), 1);
}

TEST(KPeriodicTask, DestructorStopsARunningTask)
{
    auto t = std::make_unique<CountingTask>();
    ASSERT_TRUE(t->Start(1, 0, 0));
    ASSERT_TRUE(t->Resume());
    t->WaitFor(2);
    t.reset();
    SUCCEED();
}

TEST(KPeriodicTask, PriorityMapping)
{
    // Pairs of {argument, expected}: -2 to 2 map to themselves, anything below -2 maps to -15, and
    // anything above 2 maps to 15.
    const int cases[][2] = {{-100, -15}, {-3, -15}, {-2, -2}, {-1, -1}, {0, 0}, {1, 1}, {2, 2}, {3, 15}, {99, 15}};
    for (const auto& c : cases)
        EXPECT_EQ(KPeriodicTask::MapPriority(c[0]), c[1]) << c[0];
}

namespace {

class SelfStoppingTask : public KPeriodicTask {
public:
    ~SelfStoppingTask() { Stop(); }
    std::atomic<int> runs {0};

protected:
    void Run(uint32_t) override
    {
        ++runs;
        // Stop is called on the task's own thread, inside a cycle.
        Stop();
    }
};

} // namespace

TEST(KPeriodicTask, StopFromRunEndsTheThreadAfterThatCycle)
{
    SelfStoppingTask t;
    ASSERT_TRUE(t.Start(1, 0, 0));
    ASSERT_TRUE(t.Resume());
    // Stop from Run sets the state to Stopped after one cycle; the outer Stop then still returns
    // true and clears the thread id.
    while (t.GetState() != KPeriodicTask::Stopped)
        std::this_thread::yield();
    EXPECT_TRUE(t.Stop());
    EXPECT_EQ(t.runs.load(), 1);
    EXPECT_EQ(t.GetThreadId(), -1);
    ASSERT_TRUE(t.Start(1, 0, 0)) << "a collected task starts again";
    ASSERT_TRUE(t.Resume());
    while (t.GetState() != KPeriodicTask::Stopped)
        std::this_thread::yield();
    // Start works whether or not an outer Stop followed the Stop made inside Run, and leaves the
    // task Paused.
    ASSERT_TRUE(t.Start(1, 0, 0)) << "an uncollected one too";
    EXPECT_EQ(t.GetState(), KPeriodicTask::Paused);
    EXPECT_TRUE(t.Stop());
    EXPECT_EQ(t.runs.load(), 2);
}
