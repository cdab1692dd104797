// The last socket error of the calling thread, as the link code and its reports expect it:
// socket classes record the errno of every failed call here, and readers get either the errno
// or the classic numbered socket code (connection refused 10061, timed out 10060, ...).
#pragma once

namespace vx {

void SetLastSocketError(int err);
// errno of the last failed socket call on this thread (0 when none).
int LastSocketError();
// The numbered socket code of an errno value (0 stays 0; a value without one is returned as is).
int SocketErrorCode(int err);
// SocketErrorCode(LastSocketError()).
int LastSocketErrorCode();

} // namespace vx
