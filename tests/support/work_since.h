// The work a library counter has counted since a starting point, for tests that bound the work
// of a call by a count rather than by a time (which a loaded machine stretches).
#ifndef QUOR_TESTS_SUPPORT_WORK_SINCE_H
#define QUOR_TESTS_SUPPORT_WORK_SINCE_H

#include "runtime/core/work_counter.h"

namespace quor_test {

class WorkSince {
 public:
  explicit WorkSince(const quor::WorkCounter& counter)
      : counter_(counter), start_(counter.Count()) {}
  // The count since construction or the last Restart.
  u64 Done() const { return counter_.Count() - start_; }
  void Restart() { start_ = counter_.Count(); }

 private:
  const quor::WorkCounter& counter_;
  u64 start_;
};

}  // namespace quor_test

#endif
