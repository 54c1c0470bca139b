// How long an advisory lock (AdvisoryLock, runtime/platform/file_layer.h) is waited for, apart
// from the lock itself, so that code that only sets a wait needs nothing more.
#ifndef QUOR_RUNTIME_PLATFORM_LOCK_WAIT_H
#define QUOR_RUNTIME_PLATFORM_LOCK_WAIT_H

#include "quor/types.h"

namespace quor {

// How long a lock is waited for: at most attempts tries (the first at once), pause running
// between two of them with the count of tries made so far. The wait is bounded, so that a holder
// that never lets go (a stopped or hung process, another user's lock on a folder) holds up no
// one: a lock is for keeping writes apart, not for stopping the program.
struct LockWait {
  u32 attempts;
  void (*pause)(u32 tried);
};
// Sleeps kLockPauseMs, the pause of kLockWait.
void PauseBeforeLockAttempt(u32 tried);
constexpr u32 kLockPauseMs = 2;
// The usual wait: about three seconds, a try every kLockPauseMs. The pause is short because a
// waiter that polls gets the lock only between two locks of a holder that writes again and again.
constexpr LockWait kLockWait = {1500, PauseBeforeLockAttempt};

}  // namespace quor

#endif
