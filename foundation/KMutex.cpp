#include "foundation/KMutex.h"

#include <cerrno>
#include <ctime>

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
    if (rc == 0)
        return true;
    if (rc == EOWNERDEAD) {
        pthread_mutex_consistent(&m_mutex);
        return true;
    }
    return false;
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
    return Acquired(pthread_mutex_clocklock(&m_mutex, CLOCK_MONOTONIC, &until));
}

bool KMutex::Unlock()
{
    return m_handle && pthread_mutex_unlock(&m_mutex) == 0;
}
