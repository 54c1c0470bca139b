// How long an advisory lock (AdvisoryLock, runtime/platform/file_layer.h) is waited for, apart
// from the lock itself, so that code that only sets a wait needs nothing more.
#ifndef QUOR_RUNTIME_PLATFORM_LOCK_WAIT_H
#define QUOR_RUNTIME_PLATFORM_LOCK_WAIT_H

#include "quor/types.h"

namespace quor {

// How long a lock that other holders keep is waited for. The wait gives up once the lock has
// stayed in one holder's hands for bound_ms: each time the lock is seen to change hands the bound
// starts again, so that a waiter waits on while other holders come and go, however long they take
// together, and only a holder that keeps the lock (a stopped or hung process, another user's lock
// on a folder) makes it give up: a lock is for keeping writes apart, not for stopping the program.
// A bound of 0 gives up at once. before_try (when set) runs in the waiting thread before each try
// of the wait, with the try's number from 1.
struct LockWait {
  u32 bound_ms;
  void (*before_try)(u32 tries);
};
// The usual wait: about three seconds in one holder's hands.
constexpr LockWait kLockWait = {3000, nullptr};

}  // namespace quor

#endif
