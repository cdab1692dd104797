// A recursive mutex with a time-out on Lock: the lock that the model's snapshot copies, the scoreboard
// host and every scoreboard object carry.
#pragma once

#include <atomic>

#include <pthread.h>
#include <sys/types.h>

class KMutex {
public:
    KMutex();
    // A copy gets a mutex of its own, made unowned; the source's lock state is never copied.
    KMutex(const KMutex&);
    // Assignment keeps this object's own mutex.
    KMutex& operator=(const KMutex&) { return *this; }
    ~KMutex();

    // Negative time-out: wait without limit; 0: try once; else wait up to that many milliseconds.
    // True when acquired, also when the previous owner ended while holding it. The owner may lock
    // again; each Lock needs its Unlock.
    bool Lock(int timeoutMs = -1);
    // False when the calling thread does not hold the mutex.
    bool Unlock();

private:
    bool Create();
    bool Acquired(int rc);

    pthread_mutex_t m_mutex;
    bool m_handle = false; // the mutex exists
    // Unlock answers a thread that does not hold the mutex itself, without asking the system: the
    // owner's thread id, and how often it holds the mutex (changed only by the owner).
    std::atomic<pid_t> m_owner {0};
    int m_depth = 0;
};

// Holds a mutex, waiting without limit, for the rest of a scope.
class KMutexLock {
public:
    explicit KMutexLock(KMutex& mutex) : m_mutex(mutex), m_held(mutex.Lock(-1)) {}
    ~KMutexLock()
    {
        if (m_held)
            m_mutex.Unlock();
    }
    KMutexLock(const KMutexLock&) = delete;
    KMutexLock& operator=(const KMutexLock&) = delete;
    bool Held() const { return m_held; }

private:
    KMutex& m_mutex;
    bool m_held;
};
