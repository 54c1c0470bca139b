// How long an advisory lock (AdvisoryLock, runtime/platform/file_layer.h) is waited for, apart
// from the lock itself, so that code that only sets a wait needs nothing more.
#ifndef QUOR_RUNTIME_PLATFORM_LOCK_WAIT_H
#define QUOR_RUNTIME_PLATFORM_LOCK_WAIT_H

#include "quor/types.h"

namespace quor {

// How long a lock that another holder keeps is waited for: at most rounds waits of at most
// round_ms each, before_round (when set) running before each with the round's number from 1. A
// wait ends the moment the lock is had. The wait is bounded, so that a holder that never lets go
// (a stopped or hung process, another user's lock on a folder) holds up no one: a lock is for
// keeping writes apart, not for stopping the program.
struct LockWait {
  u32 rounds;
  u32 round_ms;
  void (*before_round)(u32 round);
};
// The usual wait: about three seconds.
constexpr LockWait kLockWait = {1, 3000, nullptr};

}  // namespace quor

#endif
