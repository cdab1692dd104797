#include "foundation/KMutex.h"

#include <cerrno>
#include <ctime>
#include <unistd.h>

// clang 14's ThreadSanitizer runtime does not intercept pthread_mutex_clocklock.
#if defined(__has_feature) && defined(__clang_major__)
#if __has_feature(thread_sanitizer) && __clang_major__ < 15
#define VX_TSAN_CLOCKLOCK 1
#include <sanitizer/tsan_interface.h>
#endif
#endif

namespace {

// Not cached: a forked child's thread must not carry its parent's id.
pid_t ThisThread()
{
    return gettid();
}

} // namespace

KMutex::KMutex()
{
    m_handle = Create();
}

KMutex::KMutex(const KMutex&)
{
    m_handle = Create();
}

KMutex::~KMutex()
{
    if (m_handle) {
        pthread_mutex_destroy(&m_mutex);
        m_handle = false;
    }
}

bool KMutex::Create()
{
    pthread_mutexattr_t attr;
    if (pthread_mutexattr_init(&attr) != 0)
        return false;
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    // Robust: a thread that ends while holding the mutex leaves it to the next locker (abandoned).
    pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
    const bool ok = pthread_mutex_init(&m_mutex, &attr) == 0;
    pthread_mutexattr_destroy(&attr);
    return ok;
}

bool KMutex::Acquired(int rc)
{
    if (rc == EOWNERDEAD) {
        // The previous owner ended holding it, however often: this thread now holds it once.
        pthread_mutex_consistent(&m_mutex);
        m_depth = 0;
    } else if (rc != 0) {
        return false;
    }
    if (m_depth++ == 0)
        m_owner.store(ThisThread(), std::memory_order_relaxed);
    return true;
}

bool KMutex::Lock(int timeoutMs)
{
    if (!m_handle)
        return false;
    if (timeoutMs < 0)
        return Acquired(pthread_mutex_lock(&m_mutex));
    if (timeoutMs == 0)
        return Acquired(pthread_mutex_trylock(&m_mutex));
    timespec until {};
    clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_sec += timeoutMs / 1000;
    until.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1000000L;
    if (until.tv_nsec >= 1000000000L) {
        until.tv_nsec -= 1000000000L;
        ++until.tv_sec;
    }
#ifdef VX_TSAN_CLOCKLOCK
    // The clock-based wait is told to ThreadSanitizer as a try-lock.
    __tsan_mutex_pre_lock(&m_mutex, __tsan_mutex_try_lock);
    const int rc = pthread_mutex_clocklock(&m_mutex, CLOCK_MONOTONIC, &until);
    const bool got = rc == 0 || rc == EOWNERDEAD;
    __tsan_mutex_post_lock(&m_mutex, got ? __tsan_mutex_try_lock : __tsan_mutex_try_lock_failed, 0);
    return Acquired(rc);
#else
    return Acquired(pthread_mutex_clocklock(&m_mutex, CLOCK_MONOTONIC, &until));
#endif
}

bool KMutex::Unlock()
{
    if (!m_handle || m_owner.load(std::memory_order_relaxed) != ThisThread() || m_depth <= 0)
        return false;
    if (--m_depth == 0)
        m_owner.store(0, std::memory_order_relaxed);
    if (pthread_mutex_unlock(&m_mutex) == 0)
        return true;
    if (m_depth++ == 0)
        m_owner.store(ThisThread(), std::memory_order_relaxed);
    return false;
}
