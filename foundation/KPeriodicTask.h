// A worker thread that calls Run once per period while the task is running. Subclasses stop the
// task in their own destructor, before their members go; the base destructor stops it as well.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <pthread.h>

// The system's millisecond tick counter (monotonic; wraps after 49.7 days like a 32-bit counter).
uint32_t KGetTickCount();

class KPeriodicTask {
public:
    enum State : int32_t { Stopped = 0, Running = 1, Paused = 2 };

    KPeriodicTask();
    KPeriodicTask(const KPeriodicTask&) = delete;
    KPeriodicTask& operator=(const KPeriodicTask&) = delete;
    ~KPeriodicTask();

    // From the stopped state only: starts the thread paused. A negative period waits without limit
    // between wake-ups. Priority -15 (idle) to 15 (time critical). The stack is never smaller than
    // the platform's default. True when the task is no longer stopped.
    bool Start(int32_t periodMs, int32_t priority, int32_t stackSize);
    bool Resume();
    bool Pause();
    // Ends the thread and waits for it; a cycle in progress finishes first. Never from Run itself.
    bool Stop();

    int32_t GetState() const { return m_state.load(); }
    int32_t GetPeriod() const { return m_period; }
    int32_t GetThreadId() const { return m_threadId.load(); }
    int32_t GetPriority() const { return m_priority; }
    size_t GetStackSize() const { return m_stackSize; }

    // Maps the caller's priority to the thread priority scale.
    static int32_t MapPriority(int32_t priority);

protected:
    // One cycle on the worker thread; tickCount is KGetTickCount() at the call.
    virtual void Run(uint32_t tickCount) = 0;

private:
    struct WakeEvent {
        std::mutex lock;
        std::condition_variable cond;
        bool signalled = false;
    };

    static void* ThreadMain(void* self);
    void Work();

    int32_t m_period = -1;
    std::atomic<int32_t> m_state {Stopped};
    pthread_t m_thread {};
    bool m_hasThread = false;
    std::atomic<int32_t> m_threadId {-1};
    std::unique_ptr<WakeEvent> m_event;
    int32_t m_priority = 0;
    size_t m_stackSize = 0;
};
