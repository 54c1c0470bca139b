// Another process's advisory lock on a file or folder, for tests of what meets it: a child
// process takes the lock (flock, exclusive or shared, as the file layer's locks are) and keeps it
// until the test lets it go. The child is another program that only locks, or the library's own
// AdvisoryLock, which marks its turn as every holder of this library does. A child whose test does
// not let go ends by itself after kLongestHoldMs, far longer than any bounded wait for the lock:
// code that waits for the holder instead (the fault such tests look for) then goes on, and
// HeldThroughout() tells.
#ifndef QUOR_TEST_LOCK_HOLDER_H
#define QUOR_TEST_LOCK_HOLDER_H

#include <sys/types.h>

#include <string>

namespace quor_test {

constexpr int kLongestHoldMs = 60000;

// Who holds the lock: a program that takes it and marks nothing (another program, an older
// build), or the library's AdvisoryLock.
enum class Holder { kOtherProgram, kLibrary };

class LockHolder {
 public:
  // Takes the lock on path without waiting for it.
  LockHolder(const std::string& path, bool exclusive, Holder holder = Holder::kOtherProgram);
  // Lets the lock go and collects the child.
  ~LockHolder();
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  // The child took the lock.
  bool Took() const { return took_; }
  // The child took the lock and has not let it go by itself: what ran meanwhile did not wait for
  // it to end.
  bool HeldThroughout() const;
  // Lets the lock go; returns once the child has (at once when it never took it).
  void Release();

 private:
  pid_t pid_ = -1;
  int command_ = -1;  // closed: let go
  int answer_ = -1;   // 'L' once taken, 'U' once let go
  bool took_ = false;
  bool released_ = false;
};

}  // namespace quor_test

#endif
