/*
 * Keeps each thread's last socket errno in the process state and maps errno values to numbered
 * socket codes through a fixed table searched in order.
 */
#include "foundation/SocketError.h"

#include <cerrno>

#include "foundation/process/ProcessState.h"

namespace vx {

namespace {

struct CodeEntry {
    int err;
    int code;
};

// Pairs of errno and socket code; EPIPE and ESHUTDOWN both give 10058.
constexpr CodeEntry kCodes[] = {
    {EINTR, 10004},        {EBADF, 10009},         {EACCES, 10013},        {EFAULT, 10014},
    {EINVAL, 10022},       {EMFILE, 10024},        {EWOULDBLOCK, 10035},   {EINPROGRESS, 10036},
    {EALREADY, 10037},     {ENOTSOCK, 10038},      {EDESTADDRREQ, 10039},  {EMSGSIZE, 10040},
    {EPROTOTYPE, 10041},   {ENOPROTOOPT, 10042},   {EPROTONOSUPPORT, 10043}, {ESOCKTNOSUPPORT, 10044},
    {EOPNOTSUPP, 10045},   {EPFNOSUPPORT, 10046},  {EAFNOSUPPORT, 10047},  {EADDRINUSE, 10048},
    {EADDRNOTAVAIL, 10049}, {ENETDOWN, 10050},     {ENETUNREACH, 10051},   {ENETRESET, 10052},
    {ECONNABORTED, 10053}, {ECONNRESET, 10054},    {ENOBUFS, 10055},       {EISCONN, 10056},
    {ENOTCONN, 10057},     {EPIPE, 10058},         {ESHUTDOWN, 10058},     {ETIMEDOUT, 10060},
    {ECONNREFUSED, 10061}, {EHOSTDOWN, 10064},     {EHOSTUNREACH, 10065},
};

} // namespace

void SetLastSocketError(int err)
{
    // Set in a plug-in, read by the program: one per thread of the process.
    process::LastSocketError() = err;
}

int LastSocketError()
{
    return process::LastSocketError();
}

int SocketErrorCode(int err)
{
    // A linear search where the first match wins. An errno with no entry, 0 included, is returned
    // unchanged, so ECONNREFUSED gives 10061 while ENOENT stays as it is.
    for (const CodeEntry& e : kCodes)
        if (e.err == err)
            return e.code;
    return err;
}

int LastSocketErrorCode()
{
    return SocketErrorCode(process::LastSocketError());
}

} // namespace vx
