/*
 * Runs a subclass's Run on its own pthread, woken through a condition variable whose wait times
 * out after the period. Start creates the thread in the Paused state. Resume and Pause switch the
 * atomic state by compare-exchange, and Work calls Run only while the state reads Running. Stop
 * sets Stopped, signals the wake event so a waiting thread returns at once, joins the thread and
 * only then frees the event, so the worker's reference to it stays valid for the thread's whole
 * life.
 */
#include "foundation/KPeriodicTask.h"

#include <chrono>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

uint32_t KGetTickCount()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Example: tv_sec 5 and tv_nsec 250000000 give 5250 ms; the cast to 32 bits keeps only the low
    // bits, which is where the wrap comes from.
    const uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

KPeriodicTask::KPeriodicTask() = default;

KPeriodicTask::~KPeriodicTask()
{
    Stop();
}

int32_t KPeriodicTask::MapPriority(int32_t priority)
{
    // Values from -2 to 2 pass through unchanged; anything lower becomes -15 and anything from 3
    // up becomes 15, so 7 gives 15 and -9 gives -15.
    if (priority < -2)
        return -15;
    if (priority >= 3)
        return 15;
    return priority;
}

bool KPeriodicTask::Start(int32_t periodMs, int32_t priority, int32_t stackSize)
{
    // Called while Running or Paused, Start reports success and leaves period, priority and thread
    // untouched.
    if (m_state.load() != Stopped)
        return true;
    if (m_hasThread)
        Stop(); // a thread that stopped itself is collected first
    // Paused is set before the thread exists, so the worker's loop, which ends once it reads
    // Stopped, does not end on its first pass.
    m_state = Paused;
    m_period = periodMs;
    m_priority = MapPriority(priority);
    m_event = std::make_unique<WakeEvent>();

    pthread_attr_t attr;
    bool ok = pthread_attr_init(&attr) == 0;
    if (ok) {
        size_t platformDefault = 0;
        pthread_attr_getstacksize(&attr, &platformDefault);
        // Example: a 16384-byte request against an 8 MiB default gives 8 MiB; zero or a negative
        // size also gives the default.
        size_t wanted = stackSize > 0 ? static_cast<size_t>(stackSize) : 0;
        if (wanted < platformDefault)
            wanted = platformDefault;
        ok = pthread_attr_setstacksize(&attr, wanted) == 0;
        m_stackSize = wanted;
        if (ok)
            ok = pthread_create(&m_thread, &attr, &KPeriodicTask::ThreadMain, this) == 0;
        pthread_attr_destroy(&attr);
    }
    // Every field goes back to its stopped value, so a later Start can try again.
    if (!ok) {
        m_event.reset();
        m_hasThread = false;
        m_threadId = -1;
        m_state = Stopped;
        m_period = -1;
        return false;
    }
    m_hasThread = true;
    return true;
}

bool KPeriodicTask::Resume()
{
    int32_t expected = Paused;
    // Only Paused moves to Running: from Stopped this returns false, and from Running it returns
    // true without changing anything.
    m_state.compare_exchange_strong(expected, Running);
    return m_state.load() == Running;
}

bool KPeriodicTask::Pause()
{
    int32_t expected = Running;
    m_state.compare_exchange_strong(expected, Paused);
    return m_state.load() == Paused;
}

bool KPeriodicTask::Stop()
{
    if (m_state.load() == Stopped && !m_hasThread)
        return true;
    m_state = Stopped;
    // From Run itself the thread cannot wait for its own end: it ends after this cycle, and the
    // next Stop from another thread (or the destructor) collects it.
    if (m_hasThread && pthread_equal(pthread_self(), m_thread))
        return true;
    // The flag is set under the event's lock so the worker cannot miss it between checking its
    // predicate and waiting. It is never cleared, so every later wait returns at once.
    if (m_event) {
        std::lock_guard<std::mutex> hold(m_event->lock);
        m_event->signalled = true;
        m_event->cond.notify_all();
    }
    if (m_hasThread) {
        pthread_join(m_thread, nullptr);
        m_hasThread = false;
    }
    m_event.reset();
    m_threadId = -1;
    m_period = -1;
    return true;
}

void* KPeriodicTask::ThreadMain(void* self)
{
    static_cast<KPeriodicTask*>(self)->Work();
    return nullptr;
}

void KPeriodicTask::Work()
{
    const auto tid = static_cast<pid_t>(syscall(SYS_gettid));
    m_threadId = static_cast<int32_t>(tid);
    // Thread priorities map onto the thread's nice value; raising it needs privileges, so a refusal
    // leaves the thread at normal priority.
    const int nice = m_priority <= -15 ? 19 : m_priority >= 15 ? -20 : -5 * m_priority;
    if (nice != 0)
        setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice);

    WakeEvent& event = *m_event;
    // The event and period are read once. Stop frees the event only after joining this thread, so
    // the reference stays valid.
    const int32_t period = m_period;
    do {
        {
            std::unique_lock<std::mutex> hold(event.lock);
            // The wait starts after the previous Run returns, so one cycle takes the period plus
            // the time Run took.
            if (period < 0)
                event.cond.wait(hold, [&] { return event.signalled; });
            else
                event.cond.wait_for(hold, std::chrono::milliseconds(period), [&] { return event.signalled; });
        }
        // A paused task still wakes each period but skips Run. After Stop's signal the loop
        // condition ends the thread.
        if (m_state.load() == Running)
            Run(KGetTickCount());
    } while (m_state.load() != Stopped);
}
